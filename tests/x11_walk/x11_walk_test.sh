#!/usr/bin/env bash
# A new user's first walk through Kelvane on a real X server (Xvfb), driven by xdotool, on the
# demo chain as scripts/run starts it (a private bus, kelvaned on the simulated board, the window
# as its client): hover and click hot-spots on every level, open each read-out page, switch an
# alert off and on, open a fan's "Setting", pick another fan and the user profile, drag a curve
# point, link a weight, Apply, then "Full Speed" and Apply (the daemon's duty for that fan goes to
# 100 %), rename the fan by typing in the dialog, Back, find the fan's rpm changed in the fan
# read-outs, close. After every step the window's frame is
# compared with the committed reference frame of that step; a frame further from it than the
# tolerance below fails the test (its difference picture lands in OUT_DIR).
#
# KELVANE_UPDATE_REFERENCES=1 rewrites the reference frames from this run instead of comparing.
# Usage: x11_walk_test.sh BIN_DIR DEMO_DIR COMPARE_TOOL REFERENCE_DIR OUT_DIR
set -euo pipefail
bin=$1 demo=$2 compare=$3 references=$4 out=$5

# A channel may move by this much (blending, text antialiasing); this share of a frame may differ
# beyond it: the LED read-outs and the values in hints move with the simulated sensors, which
# refresh every three seconds whatever the walk's pace.
channel_tolerance=24
max_share=0.01

x11_tools="Xvfb xdotool xwininfo"
x11_chain=1
source "$(dirname "$0")/../support/x11_session.sh"
source "$(dirname "$0")/walk_steps.sh"

read -r button_w button_h < <(png_size "$bin/resource/button/button01_n.png")

# --- what the walk looks at --------------------------------------------------------------------
other_windows() { xdotool search --onlyvisible --class '^Kelvane$' 2>/dev/null | grep -vx "$window" || true; }
first_other_window() { dialog=$(other_windows | head -n1); [ -n "$dialog" ]; }
no_other_window() { [ -z "$(other_windows)" ]; }
state_has() { grep -q -- "$2" "$KELVANE_STATE_DIR/$1" 2>/dev/null; }
state_lacks() { ! state_has "$@"; }
daemon_state_has() { grep -q -- "$1" "$work/world/daemon/state/kelvaned.state" 2>/dev/null; }
# The daemon's duty (percent) and rpm of a control, by its display name, from kelvanectl.
daemon_reading() { "$bin/kelvanectl" controls 2>/dev/null | grep -F -- "$1" | grep -o '[0-9]*%  *[0-9.]* rpm' | tr -d '%' | awk '{print $1, $2}'; }
daemon_duty_is() { [ "$(daemon_reading "$1" | awk '{print $1}')" = "$2" ]; }
# Every fan's rpm moves by at most 20 over a second: the simulated fans, started from rest with the
# daemon, have spun up.
fans_settled() {
  local before after
  before=$("$bin/kelvanectl" controls 2>/dev/null | grep -o '[0-9.]* rpm') || return 1
  sleep 1
  after=$("$bin/kelvanectl" controls 2>/dev/null | grep -o '[0-9.]* rpm') || return 1
  awk 'NR == FNR {rpm[FNR] = $1; next} {d = $1 - rpm[FNR]; if (d > 20 || d < -20) moving = 1} END {exit moving}' \
    <(echo "$before") <(echo "$after")
}
# Chassis Fan 2's rpm digits in the fan read-outs (its row is the third, as in 04-fan-page), in
# window coordinates.
fan_row="690 154 60 20"
fan_row_changed() {
  grab "$window" "$work/fan-page.png"
  ! "$compare" --channel-tolerance "$channel_tolerance" --max-share 0.1 --region $fan_row \
    "$work/fan-page.png" "$out/04-fan-page.png" >/dev/null
}

# --- the walk ------------------------------------------------------------------------------------
start_walk
# The read-outs show the fans once the daemon has spun them up and a refresh tick (3 s) has come.
check "the daemon's simulated fans spin up" wait_for 20 fans_settled
sleep 3.5
settle "$window"
step 01-start

# Level 1, the sensors: the CPU temperature spot.
open_hot_spot 345 258 02-level1
close_panel; step 03-level1-closed

# The read-out accordion: each roll opens the header below the open page (fans, voltages, then
# temperatures again).
click 684 425; changed; step 04-fan-page
click 684 425; changed; step 05-voltage-page
click 684 425; changed; step 06-temperature-page

# The CPU temperature's alert switch: off, then on again; the monitor keeps each state.
click 803 117; changed; step 07-alert-off
check "the alert switch turns the CPU alert off" wait_for 3 state_has quillmon.state 'alert 0'
click 803 117; changed; step 08-alert-on
check "the alert switch turns it on again" wait_for 3 state_lacks quillmon.state 'alert 0'

# Levels 3 and 4 and their spots.
click 220 480; changed; step 09-level3
open_hot_spot 122 216 10-level3
close_panel
click 300 480; changed; step 11-level4
open_hot_spot 65 196 12-level4
close_panel

# Level 2, the fan headers: the CPU fan's panel and its "Setting".
click 160 484; changed; step 13-level2
open_hot_spot 345 258 14-level2
click 449 443; changed; step 15-fan-control

# Fan control: group CHA, "Chassis Fan 2" from the fan list, the user profile.
click 165 415; changed
click 203 83; changed; step 16-fan-list
click 110 121; changed
click 365 83; changed
click 280 169; changed; step 17-user-profile
# The curve's middle point goes up; the link beside CPU takes its weight to VCORE-2.
drag 198 226 198 204; changed
drag 578 89 640 160; changed; step 18-edited
click 410 503; changed; step 19-applied
# "Full Speed", the first profile, applied: the daemon ramps the fan's output to 100 %.
read -r duty_before rpm_before < <(daemon_reading "Chassis Fan 2")
click 365 83; changed
click 280 105; changed; step 19-full-speed
click 410 503; changed; step 19-full-speed-applied
check "the daemon runs Chassis Fan 2 at 100 % (it ran at $duty_before %)" wait_for 15 daemon_duty_is "Chassis Fan 2" 100

# Rename opens the position dialog for a chassis fan; a name typed there and Save name the fan.
click $((160 + button_w / 2)) $((490 + button_h / 2))
wait_for 5 first_other_window || { cat "$work/kelvane.log"; fail "Rename did not open the dialog"; }
echo "ok: Rename opens the dialog"
read -r dx dy < <(xwininfo -id "$dialog" | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4} END{print x, y}')
# Keys go to the window with the input focus: type only once the dialog has it.
dialog_focused() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$dialog" ]; }
xdotool mousemove "$((dx + 25 + 60))" "$((dy + 62 + 8))" click 1
check "the dialog has the keyboard focus" wait_for 3 dialog_focused
xdotool key ctrl+a
xdotool type --delay 30 "Rear Intake"
settle "$dialog"; step 20-rename-dialog
xdotool mousemove "$((dx + 517 + button_w / 2))" "$((dy + 258 + button_h / 2))" click 1
check "Save closes the dialog" wait_for 5 no_other_window
check "the fan control daemon keeps the new name" wait_for 3 daemon_state_has 'Rear Intake'
settle "$window"; step 21-renamed

# Back to the sensor scene, then the close button.
click 505 504; changed; step 22-back
# Level 2 came back with the fan read-outs open; within a refresh tick or two Chassis Fan 2 (now
# Rear Intake) shows the rpm of full duty.
check "the fan read-out of Chassis Fan 2 changes after Apply" wait_for 10 fan_row_changed
settle "$window"; step 23-fan-page-after-apply
read -r _ rpm_after < <(daemon_reading "Rear Intake")
check "the daemon's rpm for it rose ($rpm_before to $rpm_after)" awk -v a="$rpm_before" -v b="$rpm_after" 'BEGIN{exit !(b > a + 300)}'
end_walk
echo "all X11 walk checks passed (frames in $out)"
