#!/usr/bin/env bash
# folio-bind on the input kinds beside plain text, on inputs made here in a temporary
# folder and removed at the end: the time to bind an EPUB of about EPUB_MB megabytes (60
# chapters, so that they are joined into 20 parts), the peak memory of an HTML file of
# HTML_MB megabytes in one p element and of 100,000 nested elements, and both for each
# of the shapes epub_shapes.py makes (entities, long spines, many attributes, a long NCX),
# at half and at full size: what they cost grows with their size, no faster.
# Usage: epub_bench.sh FOLIO-BIND [EPUB_MB [HTML_MB]]
set -euo pipefail
bind=$1
epub_mb=${2:-1}
html_mb=${3:-512}
work=$(mktemp -d "${TMPDIR:-/tmp}/folio-bind-epub-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT

python3 - "$epub_mb" "$work/book.epub" <<'PYTHON'
import random, sys, zipfile
megabytes, path = float(sys.argv[1]), sys.argv[2]
random.seed(11)
# A vocabulary of made-up words, drawn as often as words of real prose are (Zipf), with
# entities for accents, quotes and dashes: it deflates about as real text does, to a third.
letters = "eeeeeeeeeeeetttttttttaaaaaaaaooooooooiiiiiiinnnnnnnsssssshhhhhhrrrrrrddddlllluuucccmmmwwffggyyppbbvk"
vocabulary = ["".join(random.choice(letters) for _ in range(random.randint(1, 10))) for _ in range(6000)]
vocabulary += ["caf&#233;", "&#8220;quoted&#8221;", "&#8212;", "na&#239;ve", "Z&#252;rich"]
weights = [1.0 / (rank + 1) for rank in range(len(vocabulary))]
def words_of(count):
    return random.choices(vocabulary, weights, k=count)
chapters = 60
def chapter(number, size):
    paragraphs, length = [], 0
    while length < size:
        text = " ".join(words_of(random.randint(30, 150)))
        paragraphs.append("<p>" + text + "</p>\n")
        length += len(text)
    return ('<?xml version="1.0" encoding="utf-8"?>\n<html xmlns="http://www.w3.org/1999/xhtml"><head>'
            "<title>c</title></head><body><h1>Chapter %d</h1>\n%s</body></html>\n" % (number, "".join(paragraphs)))
with zipfile.ZipFile(path, "w") as book:
    book.writestr(zipfile.ZipInfo("mimetype"), "application/epub+zip", zipfile.ZIP_STORED)
    book.writestr("META-INF/container.xml", '<?xml version="1.0"?><container version="1.0" '
                  'xmlns="urn:oasis:names:tc:opendocument:xmlns:container"><rootfiles>'
                  '<rootfile full-path="book.opf" media-type="application/oebps-package+xml"/></rootfiles></container>')
    items = "".join('<item id="c%d" href="c%d.xhtml" media-type="application/xhtml+xml"/>' % (k, k) for k in range(chapters))
    spine = "".join('<itemref idref="c%d"/>' % k for k in range(chapters))
    book.writestr("book.opf", '<?xml version="1.0"?><package xmlns="http://www.idpf.org/2007/opf" version="3.0">'
                  '<metadata xmlns:dc="http://purl.org/dc/elements/1.1/"><dc:title>Bench Book</dc:title></metadata>'
                  "<manifest>%s</manifest><spine>%s</spine></package>" % (items, spine), zipfile.ZIP_DEFLATED)
    # Each chapter's share of the wanted size, three times over.
    for k in range(chapters):
        book.writestr("c%d.xhtml" % k, chapter(k + 1, int(megabytes * 3 * 1024 * 1024 / chapters)), zipfile.ZIP_DEFLATED)
PYTHON

source "$(dirname "$0")/measure.sh"

echo "folio-bind on EPUB and HTML (seconds, peak memory)"
size=$(stat -c %s "$work/book.epub")
measure "EPUB of $((size / 1024)) KiB, 60 chapters" "$bind" --force -o "$work/book" "$work/book.epub"
rm -rf "$work/book"
python3 - "$html_mb" "$work/one.html" "$work/deep.html" <<'PYTHON'
import sys
megabytes, one, deep = int(sys.argv[1]), sys.argv[2], sys.argv[3]
block = ("wordy " * 174763)[: 1 << 20]
with open(one, "w") as out:
    out.write("<html><body><p>")
    for _ in range(megabytes):
        out.write(block)
    out.write("</p></body></html>\n")
with open(deep, "w") as out:
    out.write("<html><body>" + "<div><blockquote><ul><li>" * 25000 + "deep" + "</li></ul></blockquote></div>" * 25000)
PYTHON
measure "HTML, one p of ${html_mb} MB" "$bind" --force -o "$work/book" "$work/one.html"
rm -rf "$work/book" "$work/one.html"
measure "HTML, 100,000 levels of nesting" "$bind" --force -o "$work/book" "$work/deep.html"
for scale in 0.5 1; do
  mkdir "$work/shapes"
  python3 "$(dirname "$0")/epub_shapes.py" "$work/shapes" "$scale"
  for shape in entities_title.epub entities_properties.epub spine.epub attributes.epub attributes.html ncx.epub; do
    size=$(stat -c %s "$work/shapes/$shape")
    measure "$shape x$scale, $((size / 1024)) KiB" "$bind" --force -o "$work/book" "$work/shapes/$shape"
    rm -rf "$work/book"
  done
  rm -rf "$work/shapes"
done
