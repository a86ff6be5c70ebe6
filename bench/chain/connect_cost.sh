#!/usr/bin/env bash
# What the bus adds to a start, measured where it happens: the first contact of the program's two
# outside libraries (the fan control service created and its controls counted, the hardware
# monitor loaded and its temperatures read), in a fresh process each time, RUNS times (default
# 31) in turns on the in-process demo world (QUILLMON_SOURCE=sim, KELVANE_FAN_SERVICE=local) and
# as the daemon's client on the demo chain (started once, before the timed runs, as the system's
# daemon runs before the window). Prints the medians and their difference; the target for the
# difference is at most 10 ms.
# Usage: bench/chain/connect_cost.sh BUILD_DIR   (e.g. build-release)
set -euo pipefail
build=$(realpath "${1:-build-release}")
runs=${RUNS:-31}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
eval "$("$build/demo/prepare-world" "${KELVANE_BENCH_BOARD:-VANTARA VKA R2.0}" "$work/world")"
export KELVANE_REGISTRY="$work/registry" KELVANE_HEADLESS=1

# The timed runs go on inside demo-chain, which hands them the chain's settings; the in-process
# runs put the world's own settings back.
export probe="$build/bench/chain_connect_probe" runs
TMPDIR_RESULTS="$work/results" "$build/demo/demo-chain" "$work/world" bash -c '
  set -euo pipefail
  median() { sort -n | awk "{v[NR]=\$1} END{printf \"%.2f\", v[int((NR+1)/2)]}"; }
  for run in $(seq "$runs"); do
    env QUILLMON_SOURCE=sim KELVANE_FAN_SERVICE=local "$probe" | sed "s/^/in-process /"
    "$probe" | sed "s/^/chain /"
  done >"$TMPDIR_RESULTS"
  for part in fan-service hardware-monitor; do
    column=$([ "$part" = fan-service ] && echo 3 || echo 5)
    a=$(awk -v c="$column" "\$1 == \"in-process\" {print \$c}" "$TMPDIR_RESULTS" | median)
    b=$(awk -v c="$column" "\$1 == \"chain\" {print \$c}" "$TMPDIR_RESULTS" | median)
    awk -v p="$part" -v a="$a" -v b="$b" -v n="$runs" "BEGIN{printf \"%s, medians of %d: in-process %.2f ms, on the demo chain %.2f ms: the bus adds %.2f ms\n\", p, n, a, b, b - a}"
  done
  a=$(awk "\$1 == \"in-process\" {print \$3 + \$5}" "$TMPDIR_RESULTS" | median)
  b=$(awk "\$1 == \"chain\" {print \$3 + \$5}" "$TMPDIR_RESULTS" | median)
  awk -v a="$a" -v b="$b" "BEGIN{printf \"both libraries: in-process %.2f ms, on the demo chain %.2f ms: the bus adds %.2f ms to a start (target: at most 10 ms)\n\", a, b, b - a}"
' 
