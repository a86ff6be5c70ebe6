#!/usr/bin/env bash
# The Debian packages as a user gets them: every file the install promises is in them, the
# desktop entry and the metainfo validate, and the program unpacked from the package (not the
# build folder) starts on the demo world and draws its first frame on a private X server.
# Usage: package_test.sh PACKAGE_DIR DEMO_DIR
set -euo pipefail
packages=$(realpath "$1") demo=$(realpath "$2")
x11_tools="Xvfb xwininfo dpkg-deb desktop-file-validate appstreamcli"
source "$(dirname "$0")/../support/x11_session.sh"

window_deb=$(ls "$packages"/kelvane_*.deb)
contents=$(dpkg-deb -c "$window_deb" | awk '{print $6}' | sed 's|^\./|/|')
for path in /usr/bin/kelvane /usr/lib/kelvane/kelvane /usr/lib/kelvane/libquillmon.so \
  /usr/lib/kelvane/libnoracpi.so /usr/lib/kelvane/libboardquery.so \
  /usr/lib/kelvane/libfancontrolservice.so /usr/lib/kelvane/resource \
  /usr/share/kelvane/resource/big_bg001.png /usr/share/kelvane/LangFiles/NorMultiLang.ini \
  /usr/share/kelvane/ModelStore.xml /usr/share/kelvane/AppSetup.ini \
  /usr/share/applications/org.kelvane.Kelvane.desktop \
  /usr/share/metainfo/org.kelvane.Kelvane.metainfo.xml \
  /usr/share/icons/hicolor/48x48/apps/kelvane.png /usr/share/icons/hicolor/256x256/apps/kelvane.png \
  /usr/share/icons/hicolor/scalable/apps/kelvane.svg /usr/share/man/man1/kelvane.1.gz; do
  check "the window's package holds $path" grep -qx -- "$path" <<<"$contents"
done
check "the window's package holds no test or build tool" \
  test -z "$(grep -E 'kelvane-play|xshot|skingen|_tests$' <<<"$contents" || true)"

daemon_deb=$(ls "$packages"/kelvaned_*.deb)
contents=$(dpkg-deb -c "$daemon_deb" | awk '{print $6}' | sed 's|^\./|/|')
for path in /usr/sbin/kelvaned /usr/bin/kelvanectl /lib/systemd/system/kelvaned.service \
  /usr/share/dbus-1/system.d/org.kelvane.FanControl1.conf \
  /usr/share/dbus-1/system-services/org.kelvane.FanControl1.service \
  /usr/share/dbus-1/interfaces/org.kelvane.FanControl1.xml \
  /usr/share/polkit-1/actions/org.kelvane.fancontrol.policy \
  /usr/share/man/man1/kelvanectl.1.gz /usr/share/man/man8/kelvaned.8.gz \
  /usr/bin/kelvane-notify /etc/xdg/autostart/kelvane-notify.desktop \
  /usr/lib/systemd/user/kelvane-notify.service /usr/share/man/man1/kelvane-notify.1.gz; do
  check "the daemon's package holds $path" grep -qx -- "$path" <<<"$contents"
done
agent_unit=$(dpkg-deb --fsys-tarfile "$daemon_deb" | tar -xO ./usr/lib/systemd/user/kelvane-notify.service)
check "the notification agent's user unit starts the installed agent" \
  grep -qx 'ExecStart=/usr/bin/kelvane-notify' <<<"$agent_unit"
# The unit is enabled and started on install, and stopped (every output given back) on removal.
scripts=$(dpkg-deb -I "$daemon_deb" postinst prerm)
check "installing the daemon enables its unit" \
  grep -q "deb-systemd-helper enable 'kelvaned.service'" <<<"$scripts"
check "installing the daemon starts its unit" \
  grep -q "_dh_action=start" <<<"$scripts"
check "removing the daemon stops its unit" \
  grep -q "deb-systemd-invoke stop 'kelvaned.service'" <<<"$scripts"
unit=$(dpkg-deb --fsys-tarfile "$daemon_deb" | tar -xO ./lib/systemd/system/kelvaned.service)
check "the unit starts the installed daemon and gives the outputs back after every stop" \
  grep -qx 'ExecStopPost=/usr/sbin/kelvaned --restore' <<<"$unit"

root="$work/root"
dpkg-deb -x "$window_deb" "$root"
check "the desktop entry validates" \
  desktop-file-validate "$root/usr/share/applications/org.kelvane.Kelvane.desktop"
daemon_root="$work/daemon-root"
dpkg-deb -x "$daemon_deb" "$daemon_root"
check "the notification agent's autostart entry validates" \
  desktop-file-validate "$daemon_root/etc/xdg/autostart/kelvane-notify.desktop"
check "the AppStream metainfo validates" \
  appstreamcli validate --no-net "$root/usr/share/metainfo/org.kelvane.Kelvane.metainfo.xml"

log="$work/kelvane.log"
KELVANE_TRACE_FIRST_FRAME=1 "$root/usr/bin/kelvane" 2>"$log" &
pids+=($!)
first_frame() { grep -q '^kelvane-first-frame ' "$log"; }
wait_for 20 first_frame || { cat "$log"; fail "the unpacked program drew no first frame"; }
echo "ok: the program unpacked from the package draws its first frame"
