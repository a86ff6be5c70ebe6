#!/usr/bin/env bash
# Start → first frame on an X server: starts the program RUNS times (default 7) under a private
# Xvfb on the demo world and prints each time from exec to the first frame having reached the
# server, then the median. The program reports that moment itself when KELVANE_TRACE_FIRST_FRAME
# is set (after XPutImage and XSync of its first frame); the start is taken by this shell just
# before exec, so the figure includes loading the program and its libraries.
# KELVANE_BENCH_CHAIN=1 starts the program as the daemon's client on the demo chain.
# Usage: bench/x11/first_frame.sh BIN_DIR DEMO_DIR   (e.g. build-release/bin build-release/demo)
set -euo pipefail
bin=$(realpath "$1") demo=$(realpath "$2")
source "$(dirname "$0")/x11_session.sh"

runs=${RUNS:-7}
times=()
for run in $(seq "$runs"); do
  read -r ms cpu < <(first_frame "${program_env[@]}") || { echo "run $run failed" >&2; exit 1; }
  echo "run $run: ${ms} ms (${cpu} ms of CPU on all threads)"
  times+=("$ms")
done
echo "start to first frame, median of $runs: $(printf '%s\n' "${times[@]}" | median) ms"
