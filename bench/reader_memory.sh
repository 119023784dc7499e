#!/usr/bin/env bash
# Peak resident memory of the real reader on a chapter of several hundred megabytes:
# opens it in tmux, goes to its end, pages back, goes home and leaves. The reader's
# memory must not grow with the chapter (aim: under 6 MB, the terminal library included).
# Usage: reader_memory.sh PATH-TO-FOLIO [MEGABYTES]; FOLIO_MEMORY_ENV adds settings
# (e.g. FOLIO_SOUND=off), FOLIO_MEMORY_DETAIL=1 lists the resident memory by mapping.
set -euo pipefail
folio=${1:?usage: reader_memory.sh PATH-TO-FOLIO [MEGABYTES]}
megabytes=${2:-400}
folio=$(realpath "$folio")
work=$(mktemp -d /tmp/folio-memory-XXXXXX)
socket="$work/tmux.sock"
trap 'tmux -S "$socket" kill-server 2>/dev/null || true; rm -rf "$work"' EXIT

lines=$((megabytes * 1000000 / 73))
awk -v n="$lines" 'BEGIN { for (i = 1; i <= n; i++) printf "%09d the quick brown fox jumps over the lazy dog near the harbour wall\r\n", i }' > "$work/long.txt"
printf 'MEMORY\r\n\r\n\r\n\r\n\r\nno sound\r\n\r\nThe long chapter\r\n' > "$work/book.cfg"
for _ in $(seq 9 27); do printf '\r\n' >> "$work/book.cfg"; done
printf 'long.txt\r\n' >> "$work/book.cfg"

tmux -S "$socket" new-session -d -x 80 -y 25 -c "$work" "env FOLIO_PRINTER=$work/printed.txt ${FOLIO_MEMORY_ENV:-} $folio"
# env hands its process over to the reader, so the pane's process is the reader itself.
pid=$(tmux -S "$socket" display-message -p '#{pane_pid}')
wait_for() {  # waits until the pane shows the text, at most 60 s
  for _ in $(seq 1200); do tmux -S "$socket" capture-pane -p | grep -qF "$1" && return 0; sleep 0.05; done
  echo "timed out waiting for: $1" >&2; exit 1
}
wait_for "QUIT"
start=$(date +%s%N)
tmux -S "$socket" send-keys Enter
wait_for "Use arrows"
tmux -S "$socket" send-keys End
last=$(printf '%09d' "$lines")
wait_for "$last"
end_nanoseconds=$(($(date +%s%N) - start))
for _ in $(seq 20); do tmux -S "$socket" send-keys PPage; done
sleep 2
tmux -S "$socket" send-keys Home
wait_for "000000001 the quick"
peak=$(awk '/VmHWM/ { print $2 }' "/proc/$pid/status")
if [ -n "${FOLIO_MEMORY_DETAIL:-}" ]; then  # resident kilobytes by mapping, largest first
  awk '/^[0-9a-f]+-[0-9a-f]+ / { name = $6 } /^Rss:/ { rss[name] += $2 }
       END { for (n in rss) if (rss[n] > 100) print rss[n], n }' "/proc/$pid/smaps" | sort -rn >&2
fi
size=$(du -m "$work/long.txt" | cut -f1)
tmux -S "$socket" send-keys Escape
sleep 0.5
tmux -S "$socket" send-keys Escape
printf 'reader_memory: chapter %d MB, %d lines; open and End in %.2f s; peak resident %.1f MB (aim under 6 MB)\n' \
  "$size" "$lines" "$(awk -v n="$end_nanoseconds" 'BEGIN { print n / 1e9 }')" "$(awk -v k="$peak" 'BEGIN { print k / 1024 }')"
