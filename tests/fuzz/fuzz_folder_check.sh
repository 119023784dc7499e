#!/usr/bin/env bash
# A fuzzer whose inputs run in a private folder, run from another directory with its
# corpus given by a relative path: every input of the corpus is read and the run ends
# well, and no folder is left in the temporary folder.
# Usage: fuzz_folder_check.sh FUZZER CORPUS
set -euo pipefail
fuzzer=$1
corpus=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/folio-fuzz-check.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/temporary" "$work/run"
cp -r "$corpus" "$work/run/corpus"
cd "$work/run"
if ! TMPDIR="$work/temporary" "$fuzzer" -runs=200 corpus >"$work/log" 2>&1; then
  cat "$work/log"
  echo "$(basename "$fuzzer"): the run on a relative corpus failed" >&2
  exit 1
fi
left=$(ls -A "$work/temporary")
if [[ -n "$left" ]]; then
  echo "$(basename "$fuzzer"): left in the temporary folder: $left" >&2
  exit 1
fi
echo "$(basename "$fuzzer"): a relative corpus read, nothing left in the temporary folder"
