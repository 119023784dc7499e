#!/usr/bin/env bash
# folio-bind's time and peak memory, side by side with a pipeline of standard tools doing
# the same conversion (iconv to code page 437, fold at 79, CR LF line ends), on inputs
# made here in a temporary folder and removed at the end:
#   a UTF-8 text of TEXT_MB megabytes (words, accented letters, curly quotes, dashes);
#   a Markdown text of a tenth of that (headings, emphasis, code spans and blocks, lists,
#   tables), which md4c reads whole;
#   MEMORY_MB megabytes of text, of one line, and of line ends alone, for peak memory;
#   800 KB of short heading lines between lines of 8000 bytes, split at expressions that
#   take a backtracking engine seconds (nested and stacked repetitions).
# Usage: bind_bench.sh FOLIO-BIND [TEXT_MB [MEMORY_MB]]
set -euo pipefail
bind=$1
text_mb=${2:-100}
memory_mb=${3:-1024}
work=$(mktemp -d "${TMPDIR:-/tmp}/folio-bind-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT

# Makes a file of the given megabytes by repeating a block of about 1 MiB.
make_input() {
  python3 - "$1" "$2" "$3" <<'PYTHON'
import random, sys
kind, megabytes, path = sys.argv[1], int(sys.argv[2]), sys.argv[3]
random.seed(7)
if kind == "text":
    words = ("the harbour tide came over flats boats lifted one after another first dinghies "
             "heavy ferry café crème naïve “quoted” words — dashes… Zürich señor").split()
    lines, size = [], 0
    while size < 1 << 20:
        paragraph = " ".join(random.choice(words) for _ in range(random.randint(20, 160)))
        lines.append(paragraph + "\n\n")
        size += len(paragraph.encode()) + 2
    block = "".join(lines).encode()
elif kind == "markdown":
    words = ("the harbour *tide* came over `flats` boats **lifted** one after [another](x.html) "
             "first dinghies heavy ferry café naïve “quoted” 2*3 words").split()
    parts, size, chapter = [], 0, 0
    while size < 1 << 20:
        chapter += 1
        part = "# Chapter %d\n\n" % chapter
        for _ in range(40):
            part += " ".join(random.choice(words) for _ in range(random.randint(20, 120))) + "\n\n"
        part += "- one item\n- another `item`\n\n```\ncode line = 1\n```\n\n| a | b |\n|---|---|\n| 1 | 2 |\n\n"
        parts.append(part)
        size += len(part.encode())
    block = "".join(parts).encode()
elif kind == "runs":
    block = ("aaaa\n\n" + "a" * 7990 + "!\n").encode() * 100
elif kind == "line":
    block = ("word " * (1 << 18)).encode()[: 1 << 20]
else:
    block = b"\n" * (1 << 20)
with open(path, "wb") as out:
    for _ in range(megabytes):
        out.write(block)
PYTHON
}

source "$(dirname "$0")/measure.sh"

pipeline() {
  iconv -f UTF-8 -t CP437//TRANSLIT "$1" | fold -s -w 79 | sed 's/$/\r/' >"$work/pipeline.txt"
}
export -f pipeline

echo "folio-bind against iconv | fold | sed (seconds, peak memory of the largest process)"
make_input text "$text_mb" "$work/text.txt"
echo "${text_mb} MB of UTF-8 text:"
measure "folio-bind" "$bind" --force -o "$work/book" "$work/text.txt"
measure "iconv | fold -s -w 79 | sed" bash -c 'pipeline "$0"' "$work/text.txt"
rm -f "$work/text.txt" "$work/pipeline.txt"
rm -rf "$work/book"

markdown_mb=$(( (text_mb + 9) / 10 ))
make_input markdown "$markdown_mb" "$work/notes.md"
echo "${markdown_mb} MB of Markdown:"
measure "folio-bind" "$bind" --force -o "$work/book" "$work/notes.md"
rm -rf "$work/notes.md" "$work/book"

echo "folio-bind --split-at, 800 KB of long lines:"
make_input runs 1 "$work/runs.txt"
for expression in '(a+)+$' '(.*)(.*)(.*)(.*)(.*)x|aaaa'; do
  measure "--split-at '$expression'" "$bind" --force -o "$work/book" --split-at "$expression" "$work/runs.txt"
done
rm -rf "$work/runs.txt" "$work/book"

echo "peak memory of folio-bind, ${memory_mb} MB inputs:"
for kind in text line ends; do
  make_input "$kind" "$memory_mb" "$work/$kind.txt"
  measure "folio-bind, $kind" "$bind" --force -o "$work/book" "$work/$kind.txt"
  rm -rf "$work/$kind.txt" "$work/book"
done
