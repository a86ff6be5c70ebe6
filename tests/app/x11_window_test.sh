#!/usr/bin/env bash
# The real program on a real X server (Xvfb): window size and centring, click-through corners,
# dragging, the window buttons, a second start and the private window messages.
# Usage: x11_window_test.sh BIN_DIR TOOLS_DIR DEMO_DIR OUT_DIR
set -euo pipefail
bin=$1 tools=$2 demo=$3 out=$4
x11_tools="Xvfb xdotool xwininfo xprop"
source "$(dirname "$0")/../support/x11_session.sh"
mkdir -p "$out"

# The background picture's size.
read -r bg_w bg_h < <(png_size "$bin/resource/big_bg001.png")

start_kelvane() {
  "$bin/kelvane" >"$work/kelvane.log" 2>&1 &
  kelvane_pid=$!
  pids+=("$kelvane_pid")
  window=""
  for _ in $(seq 200); do
    window=$(xdotool search --onlyvisible --name '^Kelvane$' 2>/dev/null | head -n1 || true)
    [ -n "$window" ] && break
    sleep 0.05
  done
  [ -n "$window" ] || { cat "$work/kelvane.log"; fail "the window did not appear"; }
  sleep 0.3
}

geometry() {  # prints X Y W H of $window
  xwininfo -id "$window" | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4}
    /Width:/{w=$2} /Height:/{h=$2} END{print x, y, w, h}'
}
map_state() { xwininfo -id "$window" | awk '/Map State/{print $3}'; }
running() { kill -0 "$kelvane_pid" 2>/dev/null; }
wait_exit() {
  for _ in $(seq 100); do running || return 0; sleep 0.05; done
  return 1
}
drag() {  # drag from (x, y) by (dx, dy), screen coordinates
  xdotool mousemove "$1" "$2" mousedown 1
  sleep 0.1
  xdotool mousemove "$(($1 + $3 / 2))" "$(($2 + $4 / 2))"
  sleep 0.05
  xdotool mousemove "$(($1 + $3))" "$(($2 + $4))"
  sleep 0.1
  xdotool mouseup 1
  sleep 0.3
}

start_kelvane
read -r x y w h < <(geometry)
check "window is as large as the background (${bg_w}x${bg_h}, got ${w}x${h})" \
  test "$w" -eq "$bg_w" -a "$h" -eq "$bg_h"
check "window is centred (got $x,$y)" \
  test "$x" -eq $(((screen_w - w) / 2)) -a "$y" -eq $(((screen_h - h) / 2))
"$bin/xshot" "$out/x11-start.png" >/dev/null && echo "screenshot: $out/x11-start.png"

# What window managers, task bars and task managers read of the window.
props=$(xprop -id "$window" _NET_WM_PID WM_CLIENT_MACHINE WM_CLASS)
check "_NET_WM_PID is the program's pid ($kelvane_pid)" \
  grep -qx "_NET_WM_PID(CARDINAL) = $kelvane_pid" <<<"$props"
check "WM_CLIENT_MACHINE names this machine" \
  grep -qx "WM_CLIENT_MACHINE(STRING) = \"$(hostname)\"" <<<"$props"
check "WM_CLASS matches the desktop entry's StartupWMClass" \
  grep -qx 'WM_CLASS(STRING) = "kelvane", "Kelvane"' <<<"$props"
# 16, 32, 48 and 64 pixels: 2 + n * n values each.
icon_values=$(xprop -id "$window" -notype 32c _NET_WM_ICON | tr ',' '\n' | grep -c '[0-9]')
check "_NET_WM_ICON carries the four icon sizes (got $icon_values values)" \
  test "$icon_values" -eq $((4 * 2 + 16 * 16 + 32 * 32 + 48 * 48 + 64 * 64))

drag "$((x + 1))" "$((y + 1))" 60 40
read -r x2 y2 _ _ < <(geometry)
check "a press on the transparent corner does not reach the window" test "$x2,$y2" = "$x,$y"

drag "$((x + 600))" "$((y + 25))" 40 30
read -r x3 y3 _ _ < <(geometry)
check "dragging the background moves the window (got $x3,$y3)" \
  test "$x3" -eq $((x + 40)) -a "$y3" -eq $((y + 30))

"$tools/kelvane-send" 1024 84
sleep 0.3
check "message 1024 with wParam 84 does not close" running
check "the suspend notice (536, 4) is delivered and handled" "$tools/kelvane-send" 536 4
check "the program goes on after a suspend notice" running

xdotool mousemove "$((x3 + 795 + 8))" "$((y3 + 11 + 8))" click 1
sleep 0.5
check "the minimise button iconifies the window" test "$(map_state)" != "IsViewable"

"$bin/kelvane" >"$work/second.log" 2>&1 && second=$? || second=$?
check "a second start exits 0" test "$second" -eq 0
sleep 0.5
check "a second start brings the first window back" test "$(map_state)" = "IsViewable"

"$tools/kelvane-send" 1024 0x155 || true
check "message 1024 with wParam 0x155 closes the program" wait_exit

start_kelvane
read -r x y _ _ < <(geometry)
xdotool mousemove "$((x + 823 + 8))" "$((y + 11 + 8))" click 1
check "the close button ends the program" wait_exit
echo "all X11 window checks passed"
