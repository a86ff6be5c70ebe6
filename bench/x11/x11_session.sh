# Sourced by the X11 benchmarks: a private Xvfb, a fresh demo world of one board
# ($KELVANE_BENCH_BOARD, default "VANTARA VKA R2.0") and the environment the program needs.
# Expects $bin (program folder) and $demo (folder with prepare-world and demo-chain); sets $work
# and $pids. Sets $program_env, the settings the benchmarks start the program with: none for the
# in-process demo world, or with KELVANE_BENCH_CHAIN=1 those of the demo chain (start_demo_chain).
[ -x "$bin/kelvane" ] || { echo "no program at $bin/kelvane" >&2; exit 2; }
[ -x "$demo/prepare-world" ] || { echo "no $demo/prepare-world" >&2; exit 2; }
x11_board=${KELVANE_BENCH_BOARD:-VANTARA VKA R2.0}
source "$(dirname "${BASH_SOURCE[0]}")/../../tests/support/x11_session.sh"

# Stops one started program and waits until it is gone (the next start must not find it).
stop_program() {
  kill "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
}

# Time from exec to the first frame on the server, and the CPU time by then, as "MS CPU_MS", of
# one start of the program with the settings given ("NAME=value"...). Uses $work/first-frame.log.
first_frame() {
  local log="$work/first-frame.log" pid shown
  rm -f "$log"
  ( start=$EPOCHREALTIME; echo "$start" >"$log.start"
    KELVANE_TRACE_FIRST_FRAME=1 exec env "$@" "$bin/kelvane" 2>"$log" ) &
  pid=$!
  for _ in $(seq 200); do grep -q '^kelvane-first-frame ' "$log" 2>/dev/null && break; sleep 0.05; done
  stop_program "$pid"
  shown=$(awk '/^kelvane-first-frame /{print $2; exit}' "$log")
  [ -n "$shown" ] || { echo "no first frame within 10 s" >&2; cat "$log" >&2; return 1; }
  awk -v a="$(cat "$log.start")" -v b="$shown" 'BEGIN{printf "%.1f ", (b - a) * 1000}'
  awk '/^kelvane-first-frame /{printf "%.1f\n", $3 * 1000; exit}' "$log"
}
median() { sort -n | awk '{v[NR]=$1} END{printf "%.1f", v[int((NR+1)/2)]}'; }

# The demo chain (a private bus and kelvaned on the simulated board), started once and left
# running while the program is started, as the system's daemon runs before the window does.
# demo-chain runs a placeholder program; its environment gives $chain_env, the settings
# demo-chain hands a program (the bus address and the libraries' sources).
start_demo_chain() {
  local chain_pid placeholder_pid=""
  "$demo/demo-chain" "$work/world" sleep infinity 2>"$work/chain.log" &
  chain_pid=$!
  pids+=("$chain_pid")
  for _ in $(seq 300); do
    placeholder_pid=$(pgrep -P "$chain_pid" -x sleep || true)
    [ -n "$placeholder_pid" ] && break
    sleep 0.05
  done
  [ -n "$placeholder_pid" ] || { cat "$work/chain.log" >&2; echo "the demo chain did not come up" >&2; exit 1; }
  mapfile -t chain_env < <(tr '\0' '\n' <"/proc/$placeholder_pid/environ" |
                             grep -E '^(DBUS_SYSTEM_BUS_ADDRESS|KELVANE_FAN_SERVICE|QUILLMON_SOURCE)=')
}

program_env=()
if [ "${KELVANE_BENCH_CHAIN:-0}" = 1 ]; then
  start_demo_chain
  program_env=("${chain_env[@]}")
  echo "on the demo chain: ${program_env[*]}"
fi
