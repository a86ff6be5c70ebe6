#!/usr/bin/env bash
# The window left alone for a minute: CPU time of all its threads (from /proc/PID/task/*/schedstat,
# nanoseconds) over IDLE_SECONDS (default 60) after a settling stretch of SETTLE_SECONDS (default
# 10), and the resident memory at the start of the idle stretch, on two worlds, each under its own
# private Xvfb:
#   demo     the demo board fed by the simulator in-process (QUILLMON_SOURCE=sim)
#   desktop  the tests' amd-desktop machine (tests/support/HwmonFixtures.h) laid out over
#            /sys/class in a private mount namespace by kelvane-fake-hwmon, read through
#            libsensors (QUILLMON_SOURCE=sensors); the demo board's DMI names the board. Needs
#            root and the tests' build (KELVANE_FAKE_HWMON names the runner elsewhere).
# With STRACE=1 it also counts the files the program opens over five refresh ticks; with
# PERF_DATA=PREFIX it records where the idle stretch's time goes (perf record, PREFIX-WORLD.data;
# the figure then includes perf's own sampling cost).
# Usage: bench/x11/idle_cpu.sh BIN_DIR DEMO_DIR [demo|desktop]...   (default: both)
#   e.g. bench/x11/idle_cpu.sh build-release/bin build-release/demo
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
bin=$(realpath "$1") demo=$(realpath "$2")
shift 2
worlds=("$@")
[ "${#worlds[@]}" -gt 0 ] || worlds=(demo desktop)

if [ "${KELVANE_IDLE_WORLD:-}" = "" ]; then
  for world in "${worlds[@]}"; do
    case $world in
      demo) KELVANE_IDLE_WORLD=demo "$0" "$bin" "$demo" ;;
      desktop)
        [ "$(id -u)" = 0 ] || { echo "idle_cpu.sh: the desktop world needs root (a private mount namespace)" >&2; exit 2; }
        fake=${KELVANE_FAKE_HWMON:-$bin/../tests/kelvane-fake-hwmon}
        [ -x "$fake" ] || { echo "idle_cpu.sh: $fake is missing (build the tests, or set KELVANE_FAKE_HWMON)" >&2; exit 2; }
        "$fake" amd-desktop -- env KELVANE_IDLE_WORLD=desktop "$0" "$bin" "$demo" ;;
      *) echo "idle_cpu.sh: unknown world \"$world\" (demo or desktop)" >&2; exit 2 ;;
    esac
  done
  exit 0
fi

# --- one world, in this process (inside the fake machine's private namespace for the desktop)
world=$KELVANE_IDLE_WORLD
source "$here/x11_session.sh"
export KELVANE_FAN_SERVICE=local
[ "$world" = desktop ] && export QUILLMON_SOURCE=sensors

settle=${SETTLE_SECONDS:-10} idle=${IDLE_SECONDS:-60}
KELVANE_TRACE_FIRST_FRAME=1 "$bin/kelvane" 2>"$work/kelvane.log" &
pid=$!
pids+=("$pid")
# Time on the CPU of every thread, in nanoseconds (finer than the clock ticks of /proc/PID/stat).
cpu_ns() { cat /proc/"$pid"/task/*/schedstat 2>/dev/null | awk '{s += $1} END {printf "%d", s}'; }
sleep "$settle"
kill -0 "$pid" 2>/dev/null || { echo "the program ended early" >&2; cat "$work/kelvane.log" >&2; exit 1; }
rss_kb=$(awk '/^VmRSS:/{print $2}' "/proc/$pid/status")
before=$(cpu_ns)
if [ -n "${PERF_DATA:-}" ]; then
  perf record -q -F 2000 -g -p "$pid" -o "$PERF_DATA-$world.data" -- sleep "$idle" 2>/dev/null
else
  sleep "$idle"
fi
after=$(cpu_ns)
first=$(awk '/^kelvane-first-frame /{printf "%.1f", $3 * 1000; exit}' "$work/kelvane.log")
echo "$world: CPU over ${idle} s idle: $(( (after - before) / 1000000 )) ms;" \
  "resident memory: $((rss_kb / 1024)) MB ($rss_kb kB); CPU to the first frame: ${first:-?} ms"
if [ "${STRACE:-}" = 1 ] && command -v strace >/dev/null; then
  strace -f -qq -o "$work/calls" -p "$pid" &
  tracer=$!
  sleep 15.5
  kill "$tracer"; wait "$tracer" 2>/dev/null || true
  calls() { grep -v 'resumed>' "$work/calls"; }
  echo "$world: system calls over 5 ticks: $(calls | wc -l): $(calls | sed 's/^[0-9]* *//; s/(.*//' | sort | uniq -c | sort -rn | awk '{print $2 " " $1}' | tr '\n' ',' | sed 's/,$//; s/,/, /g')"
  opens=$(calls | grep -c 'open' || true)
  echo "$world: files opened over 5 ticks: $opens: $(calls | grep 'open' | grep -o '"[^"]*"' | sort | uniq -c | sort -rn | awk '{print $1 "x " $2}' | sed 's|/sys/class/hwmon/||' | tr '\n' ' ' | cut -c1-700)"
fi
