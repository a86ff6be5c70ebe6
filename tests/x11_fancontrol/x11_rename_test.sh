#!/usr/bin/env bash
# Renaming a fan on a real X server (Xvfb): from the sensor scene's "Setting" into the fan
# control scene, Rename opens the dialog, a name typed with xdotool and Save put the name into the
# fan list and into the fan control service's display name.
# Usage: x11_rename_test.sh BIN_DIR DEMO_DIR OUT_DIR
set -euo pipefail
bin=$1 demo=$2 out=$3
x11_tools="Xvfb xdotool xwininfo" x11_board="VANTARA VKB"
source "$(dirname "$0")/../support/x11_session.sh"
mkdir -p "$out"

read -r button_w button_h < <(png_size "$bin/resource/button/button01_n.png")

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
read -r x y < <(xwininfo -id "$window" | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4} END{print x, y}')

click() {  # window coordinates
  xdotool mousemove "$((x + $1))" "$((y + $2))"
  sleep 0.1
  xdotool click 1
  sleep "${3:-0.4}"
}

# Sensor scene: level 2 shows the fan headers, the CPU fan's hot-spot opens its information panel
# and its "Setting" switches to the fan control scene with the CPU fan selected.
click 160 484 1.5
click 360 270 1.5
click 450 442 2
"$bin/xshot" --window "$window" "$out/x11-fan-control.png" >/dev/null || true

# The program's windows other than the main window (its dialogs have no title).
other_windows() { xdotool search --onlyvisible --class '^Kelvane$' 2>/dev/null | grep -vx "$window" || true; }

# Rename sits at (160, 490); it opens the rename dialog over the main window.
click $((160 + button_w / 2)) $((490 + button_h / 2)) 0.8
dialog=""
for _ in $(seq 100); do
  dialog=$(other_windows | head -n1)
  [ -n "$dialog" ] && break
  sleep 0.05
done
[ -n "$dialog" ] || { cat "$work/kelvane.log"; fail "Rename did not open the dialog"; }
echo "ok: Rename opens the dialog"
"$bin/xshot" --window "$dialog" "$out/x11-rename-dialog.png" >/dev/null || true
read -r dx dy < <(xwininfo -id "$dialog" | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4} END{print x, y}')

xdotool mousemove "$((dx + 37 + 60))" "$((dy + 70 + 9))" click 1
sleep 0.2
xdotool key ctrl+a
xdotool type --delay 30 "Intake"
sleep 0.2
# Save sits at (179, 124) in the dialog.
xdotool mousemove "$((dx + 179 + button_w / 2))" "$((dy + 124 + button_h / 2))"
sleep 0.1
xdotool click 1
sleep 0.8
check "Save closes the dialog" test -z "$(other_windows)"
"$bin/xshot" --window "$window" "$out/x11-renamed.png" >/dev/null || true

check "the service keeps the new display name" grep -q "Intake" "$KELVANE_STATE_DIR/fancontrol.state"
check "the program goes on" kill -0 "$kelvane_pid"
echo "all X11 rename checks passed (frames in $out)"
