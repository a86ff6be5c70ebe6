#!/usr/bin/env bash
# What history costs kelvaned on the fake AMD desktop hwmon tree (tests/support/HwmonFixtures:
# amd-desktop) at 1 s ticks, with 30 days of one-minute history laid down beforehand, in a
# private mount namespace (the runner's) on a private bus, its state folder on a tmpfs (as root).
# Prints:
#   - sensors and controls recorded, and the start with 30 days of files to check
#   - resident memory after SECONDS of running                   target: <= 8 MB
#   - CPU time per minute of running                              target: <= 40 ms
#   - bytes written per day (one block a minute)                  target: <= 2 MB
#   - a 30-day graph of one sensor, asked for over the bus        target: <= 20 ms
#     (the daemon's read of the files alone, and 1000 or 10000 points asked)
#   - 20 graphs asked for at once: the longest gap between ticks  target: the tick (1000 ms)
#
#   bench/history/measure.sh [BUILD_FOLDER] [SECONDS]    (default build-release, 60)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build-release}
seconds=${2:-60}
[ "$(id -u)" = 0 ] || { echo "measure.sh: needs root (a private mount namespace)" >&2; exit 2; }
if [ "${KELVANED_HISTORY_BENCH_INSIDE:-}" != 1 ]; then
  exec "$build/tests/kelvane-fake-hwmon" amd-desktop -- \
    env KELVANED_HISTORY_BENCH_INSIDE=1 "$0" "$build" "$seconds"
fi

work=$(mktemp -d)
mount -t tmpfs kelvane-history-bench "$work"
trap 'kill $(jobs -p) 2>/dev/null; wait 2>/dev/null; umount -l "$work"; rm -rf "$work"' EXIT

dbus-daemon --config-file="$root/tests/daemon/data/private-bus.conf" --address="unix:path=$work/bus" --nofork --nopidfile &
export DBUS_SYSTEM_BUS_ADDRESS=unix:path=$work/bus
for _ in $(seq 100); do [ -S "$work/bus" ] && break; sleep 0.05; done

daemon=
start_daemon() {
  "$build/bin/kelvaned" --config /dev/null --state-dir "$work/state" --run-dir "$work/run" \
    --tick-ms 1000 2>>"$work/log" &
  daemon=$!
  for _ in $(seq 400); do "$build/bin/kelvanectl" controls >/dev/null 2>&1 && return; sleep 0.025; done
  echo "measure.sh: kelvaned did not answer:" >&2; cat "$work/log" >&2; exit 1
}
stop_daemon() { kill -TERM "$daemon"; wait "$daemon" || true; }

# The machine's series, as the daemon names them.
start_daemon
identities() { "$build/bin/kelvanectl" "$1" --json | grep -o '"identity":"[^"]*"' | cut -d'"' -f4; }
mapfile -t sensors < <(identities sensors)
mapfile -t controls < <(identities controls)
stop_daemon
echo "series: ${#sensors[@]} sensors, ${#controls[@]} controls"

rm -rf "$work/state/history"
t0=$(date +%s%N)
# Blocks as large as the figures' desktop makes them (45 sensors and 8 controls), whatever the
# fixture has: spare series fill the rest.
spares=()
for i in $(seq $(( 53 - ${#sensors[@]} - ${#controls[@]} ))); do spares+=("spare/series$i"); done
"$build/bench/history_probe" fill "$work/state/history" 30 "${sensors[@]}" "${controls[@]}" "${spares[@]}"
echo "30 days laid down in $(( ($(date +%s%N) - t0) / 1000000 )) ms: $(du -sh "$work/state/history" | cut -f1) in $(ls "$work/state/history" | wc -l) files"

t0=$(date +%s%N)
start_daemon
echo "start with 30 days to check: answers after $(( ($(date +%s%N) - t0) / 1000000 )) ms"
sleep 2

cpu_ns() { awk '{print $1}' "/proc/$daemon/schedstat"; }
written() { awk '$1 == "wchar:" {print $2}' "/proc/$daemon/io"; }
size() { du -sb "$work/state/history" | cut -f1; }
cpu0=$(cpu_ns); wchar0=$(written); size0=$(size)
sleep "$seconds"
cpu=$(( $(cpu_ns) - cpu0 )); wchar=$(( $(written) - wchar0 )); grown=$(( $(size) - size0 ))
status() { awk -v key="$1:" '$1 == key {print $2, $3}' "/proc/$daemon/status"; }
echo "resident memory: $(status VmRSS) (peak $(status VmHWM); heap and stacks $(status RssAnon), mapped files $(status RssFile))"
echo "CPU per minute: $(( cpu * 60 / seconds / 1000000 )) ms ($(( cpu / 1000000 )) ms in $seconds s)"
block=$(( 16 + 16 + 20 * 53 ))
echo "written: $wchar bytes in $seconds s (history grew $grown bytes); a block of 53 series is $block bytes, $(( block * 1440 )) bytes a day"

sensor=${sensors[0]}
"$build/bench/history_probe" read "$work/state/history" "$sensor"
# A graph asks for about its width in points; 10000 is the most an answer holds.
"$build/bench/history_probe" query "$sensor" $(( 30 * 86400 )) 20 1000
"$build/bench/history_probe" query "$sensor" $(( 30 * 86400 )) 20 10000
"$build/bench/history_probe" query "$sensor" 3600 20 1000

stop_daemon
grep -i "history\|skipped" "$work/log" || true
