#!/usr/bin/env bash
# The real program on a private X server (Xvfb), driven by xdotool, on a workstation with 44
# temperatures, 18 voltages and 7 fans whose board is not in the model store: the program reads
# the fake hwmon tree of fixture intel-44 through libsensors and shows the generic board under
# the board's DMI names. The walk: the first frame with the board's name on the banner; the
# temperature page turned down with the wheel, then its scroll bar's thumb dragged to the end so
# that the last temperature shows; the voltage page scrolled to its end; back on the temperatures,
# still at their end; the CPU spot's hint and panel; close. Every step's frame is compared with
# the committed reference frame of that step in REFERENCE_DIR (KELVANE_UPDATE_REFERENCES=1
# rewrites them instead).
#
# Runs inside the private mount namespace of kelvane-fake-hwmon, whose /sys/class is a tmpfs
# holding the fake tree; the board's DMI names are written there. Skipped (exit 77) where Xvfb or
# xdotool is missing, or (by the runner) where no private mount namespace can be made.
# Usage: kelvane-fake-hwmon intel-44 -- x11_machine_walk_test.sh BIN_DIR COMPARE_TOOL
#        REFERENCE_DIR OUT_DIR
set -euo pipefail
bin=$1 compare=$2 references=$3 out=$4

# The fake tree's readings never move, so a frame may differ from its reference only by text
# antialiasing.
channel_tolerance=8
max_share=0.001

x11_tools="Xvfb xdotool xwininfo"
source "$(dirname "$0")/../support/x11_session.sh"
source "$(dirname "$0")/walk_steps.sh"

# Never the host's /sys: the DMI names go only onto the runner's private tmpfs.
[ "$(stat -f -c %T /sys/class)" = tmpfs ] && [ -d /sys/class/hwmon ] ||
  fail "/sys/class is not a private fake tree: run this under kelvane-fake-hwmon intel-44"
mkdir -p /sys/class/dmi/id
echo "Tessera Computing" >/sys/class/dmi/id/board_vendor
echo "TX-W790 Workstation" >/sys/class/dmi/id/board_name

unset KELVANE_SYSFS_ROOT NORACPI_STORE KELVANE_HEADLESS
export QUILLMON_SOURCE=sensors KELVANE_FAN_SERVICE=local KELVANE_STATE_DIR="$work/state"
mkdir -p "$KELVANE_STATE_DIR"
# Nothing reaches the host's system bus.
export DBUS_SYSTEM_BUS_ADDRESS="unix:path=$work/no-system-bus"

# --- the walk ------------------------------------------------------------------------------------
start_walk
settle "$window"; step 01-start

# The temperature page: the read-out panel shows y 42 .. 394 of the window, the page's header and
# then twelve of its 44 rows (23 px from y 104); the scroll bar stands at x 820 .. 828.
wheel_down 650 250 3; changed; step 02-temperatures-wheel
# The thumb dragged to the end of its track: the last temperature is the last row in view.
drag 824 195 824 500; changed; step 03-temperatures-end

# The lower closed header (y 457 .. 519) opens the voltage page; the wheel takes it to its end.
click 684 487; changed
wheel_down 650 250 10; changed; step 04-voltages-end
# The upper closed header (y 395 .. 457) is the temperature page again, still at its end.
click 684 425; changed; step 05-temperatures-back

# The CPU spot: its hint and panel name the package sensor.
open_hot_spot 345 218 06-cpu
close_panel; step 07-cpu-closed

end_walk
echo "all X11 walk checks on the 44-temperature workstation passed (frames in $out)"
