# Sourced by the scripts that run the real program on a private X server (the X11 tests and the
# X11 benchmarks). Skips (exit 77) when one of the tools in $x11_tools (default "Xvfb xwininfo")
# is missing; starts Xvfb (1280 x 800) on a display it picks itself, so parallel runs never meet;
# lays out a demo world of board $x11_board (default "VANTARA VKA R2.0") with
# $demo/prepare-world when $demo is set (without it the caller points the program at the machine
# it runs on); exports what the program needs.
# Sets $work (a private folder, removed at exit) and $pids (killed at exit; add the programs you
# start), and $kelvane_command, how to start the program: on the demo chain ($demo/demo-chain:
# a private bus and kelvaned on the simulated board, as scripts/run starts it) when $x11_chain is
# 1, else (when $bin is set) alone, on the in-process demo world when there is one. Gives fail,
# check, wait_for and png_size.
for needed in ${x11_tools:-Xvfb xwininfo}; do
  command -v "$needed" >/dev/null || { echo "SKIP: $needed is not installed"; exit 77; }
done

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

fail() { echo "FAIL: $*"; exit 1; }
check() { local what=$1; shift; if "$@"; then echo "ok: $what"; else fail "$what"; fi; }
# Polls a command every 50 ms for up to $1 seconds; true as soon as it succeeds.
wait_for() {
  local seconds=$1; shift
  local tries=$((seconds * 20))
  for _ in $(seq "$tries"); do "$@" && return 0; sleep 0.05; done
  return 1
}
# Width and height of a PNG, from its header.
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{print $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8}'; }

screen_w=1280 screen_h=800
Xvfb -displayfd 3 -screen 0 "${screen_w}x${screen_h}x24" -nolisten tcp -noreset \
  3>"$work/display" >"$work/xvfb.log" 2>&1 &
pids+=($!)
wait_for 10 test -s "$work/display" || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=":$(head -n1 "$work/display")"
wait_for 5 xwininfo -root >/dev/null 2>&1 || fail "Xvfb does not answer on $DISPLAY"

export XDG_RUNTIME_DIR="$work/run"
mkdir -m 700 -p "$XDG_RUNTIME_DIR"
if [ -n "${demo:-}" ]; then
  eval "$("$demo/prepare-world" "${x11_board:-VANTARA VKA R2.0}" "$work/world")"
fi
export KELVANE_REGISTRY="$work/registry"
unset KELVANE_HEADLESS
if [ "${x11_chain:-0}" = 1 ]; then
  kelvane_command=("$demo/demo-chain" "$work/world" "$bin/kelvane")
  # kelvanectl in the test reaches the chain's daemon on the chain's bus.
  export DBUS_SYSTEM_BUS_ADDRESS="unix:path=$work/world/daemon/bus"
elif [ -n "${bin:-}" ]; then
  kelvane_command=("$bin/kelvane")
fi
