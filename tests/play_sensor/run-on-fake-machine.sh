#!/bin/bash
# run-on-fake-machine.sh MACHINE KELVANE_PLAY SCRIPT: plays SCRIPT with the read-outs taken
# through libsensors from the fake hwmon tree of MACHINE (tests/support/fake-hwmon-machines.sh),
# mounted over /sys/class in a private mount namespace of its own. The host's /sys is not touched.
# Exits 77 (skipped) where no private mount namespace can be made.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
machine=$1 player=$2 script=$3

if [ "${KELVANE_FAKE_MACHINE_INSIDE:-}" != 1 ]; then
  if [ "$(id -u)" != 0 ] || ! unshare -m --propagation private true 2>/dev/null; then
    echo "run-on-fake-machine.sh: needs root and mount namespaces; skipped" >&2
    exit 77
  fi
  exec env KELVANE_FAKE_MACHINE_INSIDE=1 unshare -m --propagation private "$0" "$@"
fi

mount -t tmpfs kelvane-fake-machine /sys/class
# shellcheck source=../support/fake-hwmon-machines.sh
. "$here/../support/fake-hwmon-machines.sh"
lay_out_machine "$machine" /sys/class
KELVANE_PLAY_SENSOR_SOURCE=sensors exec "$player" "$script"
