#!/usr/bin/env bash
# folio on a text piped to it: the time and peak memory of copying standard input into
# the cache and making its book (folio --check -), for a text of TEXT_MB megabytes, and
# for `yes` without end, which is refused once the copy passes the cache's 1 GiB, with
# nothing left behind. The cache is a temporary folder, removed at the end.
# Usage: input_bench.sh FOLIO [TEXT_MB]
set -euo pipefail
folio=$(realpath "${1:?usage: input_bench.sh FOLIO [TEXT_MB]}")
text_mb=${2:-200}
work=$(mktemp -d "${TMPDIR:-/tmp}/folio-input-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
source "$(dirname "$0")/measure.sh"
export XDG_CACHE_HOME="$work/cache" folio text_mb

echo "input_bench: standard input copied into the cache"
measure "text of ${text_mb} MB, made into a book" bash -c \
  'yes "the harbour tide came over the flats and the boats lifted" | head -c "${text_mb}M" | "$folio" --check -'
# Refused: the status is 1, which measure would take for a failure.
measure "yes without end, refused at 1 GiB" bash -c \
  'yes | "$folio" --check - 2>&1 | grep -q "longer than the 1 GiB"'
left=$(find "$XDG_CACHE_HOME" -name '.input-*' | wc -l)
echo "  copies of standard input left: $left"
