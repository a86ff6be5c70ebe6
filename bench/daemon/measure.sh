#!/usr/bin/env bash
# kelvaned on a fake desktop hwmon tree (a Super I/O chip with seven pwm outputs and fans, a CPU
# temperature chip, two NVMe drives, a GPU with pwm1) at 1 s ticks, in a private mount namespace
# on a private bus (as root). Prints:
#   - resident memory (peak) after SECONDS of running          target: <= 6 MB
#   - CPU time per minute of running                            target: <= 30 ms
#   - files opened per tick, and what they are                  target: each attribute read once
#   - delay from a temperature step to the pwm file changing    target: within one tick
#
#   bench/daemon/measure.sh [BUILD_FOLDER] [SECONDS]    (default build-release, 60)
# KELVANED_BENCH_SMAPS=FILE keeps a copy of the daemon's /proc/PID/smaps, to see where memory goes.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build-release}
seconds=${2:-60}
[ "$(id -u)" = 0 ] || { echo "measure.sh: needs root (a private mount namespace)" >&2; exit 2; }
if [ "${KELVANED_BENCH_INSIDE:-}" != 1 ]; then
  exec env KELVANED_BENCH_INSIDE=1 unshare -m --propagation private "$0" "$build" "$seconds"
fi

work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null; wait 2>/dev/null; rm -rf "$work"' EXIT
mount -t tmpfs kelvane-bench /sys/class
sys=/sys/class

chip() {  # chip NUMBER NAME SUBSYSTEM DEVICE
  local folder=$sys/hwmon/hwmon$1
  mkdir -p "$folder" "$sys/devices/$3/$4" "$sys/bus/$3"
  [ -L "$sys/devices/$3/$4/subsystem" ] || ln -s "../../../bus/$3" "$sys/devices/$3/$4/subsystem"
  ln -s "../../devices/$3/$4" "$folder/device"
  echo "$2" > "$folder/name"
  echo "$folder"
}
superio=$(chip 3 nct6798 platform nct6775.656)
for i in 1 2 3; do echo $((30000 + i * 2000)) > "$superio/temp${i}_input"; echo 80000 > "$superio/temp${i}_max"; done
for i in $(seq 7); do
  echo $((800 + i * 50)) > "$superio/fan${i}_input"; echo 200 > "$superio/fan${i}_min"
  echo $((100 + i)) > "$superio/pwm$i"; echo 5 > "$superio/pwm${i}_enable"
done
cpu=$(chip 1 k10temp pci 0000:00:18.3); echo 45000 > "$cpu/temp1_input"; echo Tctl > "$cpu/temp1_label"
for n in 1 2; do d=$(chip $((3 + n)) nvme pci 0000:0$n:00.0); echo 40000 > "$d/temp1_input"; echo 84850 > "$d/temp1_crit"; done
gpu=$(chip 2 amdgpu pci 0000:03:00.0)
echo 52000 > "$gpu/temp1_input"; echo 1100 > "$gpu/fan1_input"; echo 90 > "$gpu/pwm1"; echo 2 > "$gpu/pwm1_enable"

dbus-daemon --config-file="$root/tests/daemon/data/private-bus.conf" --address="unix:path=$work/bus" --nofork --nopidfile &
export DBUS_SYSTEM_BUS_ADDRESS=unix:path=$work/bus
for _ in $(seq 100); do [ -S "$work/bus" ] && break; sleep 0.05; done

"$build/bin/kelvaned" --config /dev/null --state-dir "$work/state" --run-dir "$work/run" --tick-ms 1000 2>"$work/log" &
daemon=$!
for _ in $(seq 100); do "$build/bin/kelvanectl" controls >/dev/null 2>&1 && break; sleep 0.05; done
sleep 2  # outputs taken, start-up done

# Time on the CPU in nanoseconds (schedstat), finer than the clock ticks of /proc/PID/stat.
cpu_ns() { awk '{print $1}' "/proc/$daemon/schedstat"; }
start=$(cpu_ns)
sleep "$seconds"
used=$(( $(cpu_ns) - start ))
status() { awk -v key="$1:" '$1 == key {print $2, $3}' "/proc/$daemon/status"; }
echo "resident memory: $(status VmRSS) (peak $(status VmHWM); heap and stacks $(status RssAnon), mapped files $(status RssFile))"
if [ -n "${KELVANED_BENCH_SMAPS:-}" ]; then cp "/proc/$daemon/smaps" "$KELVANED_BENCH_SMAPS"; fi
echo "CPU per minute: $(( used * 60 / seconds / 1000000 )) ms ($(( used / 1000000 )) ms in $seconds s)"

strace -f -qq -o "$work/opens" -p "$daemon" &
tracer=$!
sleep 5.5
kill "$tracer"; wait "$tracer" 2>/dev/null || true
opens=$(grep -c 'openat(\|open(' "$work/opens" || true)
echo "system calls in 5 ticks: $(grep -vc 'resumed>' "$work/opens"): $(grep -v 'resumed>' "$work/opens" | sed 's/^[0-9]* *//; s/(.*//' | sort | uniq -c | sort -rn | tr -s ' ' | tr '\n' ',')"
echo "files opened in 5 ticks: $opens ($(( opens / 5 )) per tick): $(grep 'openat(\|open(' "$work/opens" | grep -o '"[^"]*"'  | sort | uniq -c | awk '{print $2}' | sed 's|/sys/class/hwmon/||' | tr '\n' ' ' | cut -c1-400)"

before=$(cat "$superio/pwm1")
echo 75000 > "$cpu/temp1_input"
t0=$(date +%s%N)
while [ "$(cat "$superio/pwm1")" = "$before" ]; do sleep 0.002; done
echo "temperature step to the pwm file: $(( ($(date +%s%N) - t0) / 1000000 )) ms (tick 1000 ms; pwm1 $before -> $(cat "$superio/pwm1"))"

kill -TERM "$daemon"; wait "$daemon" || true
echo "given back: pwm1 $(cat "$superio/pwm1") mode $(cat "$superio/pwm1_enable") (laid out as 101, mode 5)"
