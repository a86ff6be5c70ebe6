#!/usr/bin/env bash
# kelvane-notify at rest, as a desktop runs it: on a private system bus (no alerts coming) and a
# private session bus with the tests' fake notification server. Prints:
#   - resident memory after start-up                       target: <= 4 MB
#   - CPU time and wake-ups over SECONDS of idling         target: 0 ms, 0 wake-ups (no polling)
#
#   bench/notify/memory_idle_cpu.sh [BUILD_FOLDER] [SECONDS]    (default build-release, 60)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build-release}
seconds=${2:-60}
agent=$build/bin/kelvane-notify
server=$build/tests/kelvane_fake_notification_server
[ -x "$agent" ] || { echo "memory_idle_cpu.sh: no $agent; build the target kelvane-notify" >&2; exit 2; }

work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null; wait 2>/dev/null; rm -rf "$work"' EXIT
wait_for_socket() { for _ in $(seq 100); do [ -S "$1" ] && return; sleep 0.05; done; echo "no bus at $1" >&2; exit 1; }

dbus-daemon --config-file="$root/tests/daemon/data/private-bus.conf" --address="unix:path=$work/system" --nofork --nopidfile &
dbus-daemon --config-file="$root/tests/notify/data/private-session-bus.conf" --address="unix:path=$work/session" --nofork --nopidfile &
wait_for_socket "$work/system"
wait_for_socket "$work/session"
export DBUS_SYSTEM_BUS_ADDRESS=unix:path=$work/system DBUS_SESSION_BUS_ADDRESS=unix:path=$work/session
if [ -x "$server" ]; then
  "$server" >/dev/null &
else
  echo "(no fake notification server in $build/tests: measuring without one)"
fi

"$agent" 2>"$work/log" &
pid=$!
for _ in $(seq 100); do grep -q "listening" "$work/log" && break; sleep 0.05; done
sleep 2  # start-up done

# Time on the CPU in nanoseconds and the number of times it ran (schedstat), over all threads.
schedstat() { cat /proc/$pid/task/*/schedstat | awk '{ns += $1; runs += $3} END {print ns, runs}'; }
read -r ns0 runs0 < <(schedstat)
sleep "$seconds"
read -r ns1 runs1 < <(schedstat)
status() { awk -v key="$1:" '$1 == key {print $2, $3}' "/proc/$pid/status"; }
echo "resident memory: $(status VmRSS) (peak $(status VmHWM); heap and stacks $(status RssAnon), mapped files $(status RssFile); its share of pages shared with other programs, Pss: $(awk '$1 == "Pss:" {print $2, $3}' "/proc/$pid/smaps_rollup"))"
echo "idle CPU over $seconds s: $(( (ns1 - ns0) / 1000000 )) ms, $(( runs1 - runs0 )) wake-ups"
