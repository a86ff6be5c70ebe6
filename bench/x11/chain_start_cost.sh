#!/usr/bin/env bash
# What the demo chain adds to a start: start → first frame of the program on the in-process demo
# world and as the daemon's client on the demo chain (its hardware monitor and fan control service
# libraries connecting to kelvaned over the private bus), in turns, RUNS starts each (default 15),
# then both medians and their difference. The chain is started once, before the timed starts, as
# the system's daemon runs before the window does.
# Usage: bench/x11/chain_start_cost.sh BIN_DIR DEMO_DIR   (e.g. build-release/bin build-release/demo)
set -euo pipefail
bin=$(realpath "$1") demo=$(realpath "$2")
source "$(dirname "$0")/x11_session.sh"
start_demo_chain

runs=${RUNS:-15}
in_process=() on_chain=() cpu_in_process=() cpu_on_chain=()
for run in $(seq "$runs"); do
  read -r alone cpu_alone < <(first_frame) || exit 1
  read -r chained cpu_chained < <(first_frame "${chain_env[@]}") || exit 1
  echo "run $run: in-process ${alone} ms (${cpu_alone} ms CPU), on the chain ${chained} ms (${cpu_chained} ms CPU)"
  in_process+=("$alone")
  on_chain+=("$chained")
  cpu_in_process+=("$cpu_alone")
  cpu_on_chain+=("$cpu_chained")
done
summary() {  # WHAT IN_PROCESS... -- ON_CHAIN...
  local what=$1; shift
  local -a alone=() chained=()
  while [ "$1" != -- ]; do alone+=("$1"); shift; done
  shift
  chained=("$@")
  local a b
  a=$(printf '%s\n' "${alone[@]}" | median)
  b=$(printf '%s\n' "${chained[@]}" | median)
  awk -v w="$what" -v a="$a" -v b="$b" -v n="$runs" 'BEGIN{
    printf "%s, medians of %d: in-process %.1f ms, on the demo chain %.1f ms: the bus adds %.1f ms\n", w, n, a, b, b - a}'
}
summary "start to first frame" "${in_process[@]}" -- "${on_chain[@]}"
summary "CPU time by the first frame" "${cpu_in_process[@]}" -- "${cpu_on_chain[@]}"
