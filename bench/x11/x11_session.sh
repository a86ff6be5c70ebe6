# Sourced by the X11 benchmarks: a private Xvfb, a fresh demo world of one board
# ($KELVANE_BENCH_BOARD, default "VANTARA VKA R2.0") and the environment the program needs.
# Expects $bin (program folder) and $demo (folder with prepare-world); sets $work and $pids.
[ -x "$bin/kelvane" ] || { echo "no program at $bin/kelvane" >&2; exit 2; }
[ -x "$demo/prepare-world" ] || { echo "no $demo/prepare-world" >&2; exit 2; }
x11_board=${KELVANE_BENCH_BOARD:-VANTARA VKA R2.0}
source "$(dirname "${BASH_SOURCE[0]}")/../../tests/support/x11_session.sh"

# Stops one started program and waits until it is gone (the next start must not find it).
stop_program() {
  kill "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
}
