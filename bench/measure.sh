# Shared by the benchmark scripts: measure LABEL COMMAND... runs the command under GNU
# time and prints its seconds and peak memory; the script sets $work, a scratch folder.
measure() {
  local label=$1
  shift
  /usr/bin/time -f "%e %M" -o "$work/time" "$@" >/dev/null 2>"$work/errors" || {
    echo "$label failed:" >&2
    cat "$work/errors" >&2
    return 1
  }
  read -r seconds kilobytes <"$work/time"
  awk -v label="$label" -v s="$seconds" -v k="$kilobytes" 'BEGIN { printf "  %-36s %7.2f s %9.1f MB\n", label, s, k / 1024 }'
}
