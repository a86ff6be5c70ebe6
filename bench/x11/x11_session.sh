# Sourced by the X11 benchmarks: a private Xvfb, a fresh demo world of one board and the
# environment the program needs. Expects $bin (program folder) and $demo (folder with
# prepare-world); sets $work and a cleanup trap.
for needed in Xvfb xwininfo; do
  command -v "$needed" >/dev/null || { echo "SKIP: $needed is not installed" >&2; exit 77; }
done
[ -x "$bin/kelvane" ] || { echo "no program at $bin/kelvane" >&2; exit 2; }
[ -x "$demo/prepare-world" ] || { echo "no $demo/prepare-world" >&2; exit 2; }

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

display_number=$((300 + $$ % 400))
Xvfb ":$display_number" -screen 0 1280x800x24 -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
pids+=($!)
export DISPLAY=":$display_number"
for _ in $(seq 100); do xwininfo -root >/dev/null 2>&1 && break; sleep 0.05; done

export XDG_RUNTIME_DIR="$work/run"
mkdir -m 700 -p "$XDG_RUNTIME_DIR"
eval "$("$demo/prepare-world" "${KELVANE_BENCH_BOARD:-VANTARA VKA R2.0}" "$work/world")"
export KELVANE_REGISTRY="$work/registry"
unset KELVANE_HEADLESS

# Stops one started program and waits until it is gone (the next start must not find it).
stop_program() {
  kill "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
}
