#!/usr/bin/env bash
# Start → first frame on an X server: starts the program RUNS times (default 7) under a private
# Xvfb on the demo world and prints each time from exec to the first frame having reached the
# server, then the median. The program reports that moment itself when KELVANE_TRACE_FIRST_FRAME
# is set (after XPutImage and XSync of its first frame); the start is taken by this shell just
# before exec, so the figure includes loading the program and its libraries.
# Usage: bench/x11/first_frame.sh BIN_DIR DEMO_DIR   (e.g. build-release/bin build-release/demo)
set -euo pipefail
bin=$(realpath "$1") demo=$(realpath "$2")
source "$(dirname "$0")/x11_session.sh"

runs=${RUNS:-7}
times=()
for run in $(seq "$runs"); do
  log="$work/first-frame-$run.log"
  ( start=$EPOCHREALTIME; echo "$start" >"$log.start"
    KELVANE_TRACE_FIRST_FRAME=1 exec "$bin/kelvane" 2>"$log" ) &
  pid=$!
  for _ in $(seq 200); do grep -q '^kelvane-first-frame ' "$log" 2>/dev/null && break; sleep 0.05; done
  stop_program "$pid"
  shown=$(awk '/^kelvane-first-frame /{print $2; exit}' "$log")
  cpu=$(awk '/^kelvane-first-frame /{printf "%.1f", $3 * 1000; exit}' "$log")
  [ -n "$shown" ] || { echo "run $run: no first frame within 10 s" >&2; cat "$log" >&2; exit 1; }
  ms=$(awk -v a="$(cat "$log.start")" -v b="$shown" 'BEGIN{printf "%.1f", (b - a) * 1000}')
  echo "run $run: ${ms} ms (${cpu} ms of CPU on all threads)"
  times+=("$ms")
done
printf '%s\n' "${times[@]}" | sort -n | awk '{v[NR]=$1} END{printf "start to first frame, median of %d: %.1f ms\n", NR, v[int((NR+1)/2)]}'
