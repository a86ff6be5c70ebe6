#!/usr/bin/env bash
# The demo chain under a program that ends badly: demo-chain hands on the program's exit status
# (also a crash's) and a SIGTERM, and stops the daemon and the bus; when demo-chain itself or a
# `kelvane-play --chain` is killed outright, the daemon and the bus still stop (the daemon giving
# its outputs back) and nothing is left running.
# Usage: chain_stops_test.sh BIN_DIR DEMO_DIR SCRIPT_DIR
set -euo pipefail
bin=$(realpath "$1") demo=$(realpath "$2") scripts=$(realpath "$3")

work=$(mktemp -d)
started=()
cleanup() {
  for pid in "${started[@]}"; do kill -KILL "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }
ok() { echo "ok: $*"; }
wait_for() {  # SECONDS COMMAND...: polls every 50 ms
  local tries=$(($1 * 20)); shift
  for _ in $(seq "$tries"); do "$@" && return 0; sleep 0.05; done
  return 1
}
gone() { ! kill -0 "$1" 2>/dev/null; }
chain_of() {  # the bus and the daemon started by process $1
  bus=$(pgrep -P "$1" -x dbus-daemon || true)
  daemon=$(pgrep -P "$1" -x kelvaned || true)
  [ -n "$bus" ] && [ -n "$daemon" ]
}
expect_chain_gone() {  # WHAT WORLD
  wait_for 10 gone "$daemon" || fail "$1: kelvaned $daemon still runs"
  wait_for 5 gone "$bus" || fail "$1: the bus $bus still runs"
  grep -q "giving every output back" "$2/daemon/kelvaned.log" || fail "$1: kelvaned did not give its outputs back"
  ok "$1: kelvaned gave its outputs back and stopped, and so did the bus"
}
new_world() { eval "$("$demo/prepare-world" "VANTARA VKA R2.0" "$work/$1")"; world="$work/$1"; }

# The program's exit status, a crash's included, is demo-chain's; the chain is stopped after it.
new_world exits
status=0
"$demo/demo-chain" "$world" sh -c "$bin/kelvanectl controls | grep -q 'CPU Fan' && exit 7" || status=$?
[ "$status" = 7 ] || fail "the program's status 7 came back as $status"
ok "the program reached the daemon, and its exit status came back"
[ ! -e "$world/daemon/bus" ] || fail "the bus socket was left behind"
status=0
"$demo/demo-chain" "$world" sh -c 'kill -SEGV $$' 2>/dev/null || status=$?
[ "$status" = $((128 + 11)) ] || fail "a crashing program's status came back as $status"
ok "a crashing program's status came back as 139"
[ ! -e "$world/daemon/bus" ] || fail "the bus socket was left behind after the crash"

# SIGTERM to demo-chain goes to the program; once it ends, the chain stops.
new_world terminated
"$demo/demo-chain" "$world" sleep 60 &
chain=$!
started+=("$chain")
wait_for 10 chain_of "$chain" || fail "demo-chain did not start the bus and the daemon"
wait_for 5 pgrep -P "$chain" -x sleep >/dev/null || fail "the program did not start"
kill -TERM "$chain"
status=0
wait "$chain" || status=$?
[ "$status" = $((128 + 15)) ] || fail "SIGTERM: status $status, not 143 from the program"
expect_chain_gone "SIGTERM to demo-chain" "$world"

# demo-chain killed outright: nothing of it runs any more, yet the chain stops.
new_world killed
"$demo/demo-chain" "$world" sleep 60 &
chain=$!
started+=("$chain")
wait_for 10 chain_of "$chain" || fail "demo-chain did not start the bus and the daemon"
wait_for 5 pgrep -P "$chain" -x sleep >/dev/null || fail "the program did not start"
program=$(pgrep -P "$chain" -x sleep)
started+=("$program")
kill -KILL "$chain"
wait "$chain" 2>/dev/null || true
expect_chain_gone "SIGKILL to demo-chain" "$world"

# The scenario player on the chain, killed in the middle of a script (its run folder, world and
# all, goes to $work through TMPDIR).
cd "$work"
TMPDIR="$work" "$bin/kelvane-play" --chain "$scripts/long-wait.play" >"$work/play.log" 2>&1 &
player=$!
started+=("$player")
wait_for 10 chain_of "$player" || fail "kelvane-play --chain did not start the chain: $(cat "$work/play.log")"
player_world=$(ls -d "$work"/kelvane-play-*/world)
answers() { DBUS_SYSTEM_BUS_ADDRESS="unix:path=$player_world/daemon/bus" "$bin/kelvanectl" controls >/dev/null 2>&1; }
wait_for 10 answers || fail "the player's daemon does not answer"
kill -KILL "$player"
wait "$player" 2>/dev/null || true
expect_chain_gone "SIGKILL to kelvane-play --chain" "$player_world"
echo "all chain stop checks passed"
