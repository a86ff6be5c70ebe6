#!/usr/bin/env bash
# Resident memory 10 s after start and CPU time over the idle minute after that: starts the
# program under a private Xvfb on the demo world, reads VmRSS from /proc/PID/status at 10 s,
# then utime + stime from /proc/PID/stat at 10 s and at 70 s (the program only refreshes its
# sensors every 3 s meanwhile). IDLE_SECONDS changes the length of the idle stretch.
# KELVANE_BENCH_CHAIN=1 starts the program as the daemon's client on the demo chain.
# Usage: bench/x11/memory_idle_cpu.sh BIN_DIR DEMO_DIR   (e.g. build-release/bin build-release/demo)
set -euo pipefail
bin=$(realpath "$1") demo=$(realpath "$2")
source "$(dirname "$0")/x11_session.sh"

idle=${IDLE_SECONDS:-60}
env "${program_env[@]}" "$bin/kelvane" 2>"$work/kelvane.log" &
pid=$!
pids+=("$pid")
# utime and stime (fields 14 and 15) in clock ticks; the command name may hold spaces, so count
# from the closing parenthesis.
cpu_ticks() { sed 's/.*) //' "/proc/$pid/stat" | awk '{print $12 + $13}'; }
sleep 10
kill -0 "$pid" 2>/dev/null || { echo "the program ended early" >&2; cat "$work/kelvane.log" >&2; exit 1; }
rss_kb=$(awk '/^VmRSS:/{print $2}' "/proc/$pid/status")
before=$(cpu_ticks)
sleep "$idle"
after=$(cpu_ticks)
hz=$(getconf CLK_TCK)
echo "resident memory 10 s after start: $((rss_kb / 1024)) MB ($rss_kb kB)"
echo "CPU time over ${idle} s idle: $(( (after - before) * 1000 / hz )) ms"
