#!/usr/bin/env bash
# udisks_open_failures_test.sh PROBE
#
# Asking udisks2 for a disk fails soon and says why, naming the device, when
# there is no system bus, when the bus has no udisks2, when the bus never
# greets, and when udisks2 never answers: a private bus daemon stands in for
# the system bus (any user).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR source=../support/system_daemons.sh
# shellcheck source=../support/system_daemons.sh
. "$here/../support/system_daemons.sh"
sysd_become_reaper "$0" "$@"
probe=$1

command -v dbus-daemon >/dev/null || sysd_skip "dbus-daemon is missing (scripts/install-deps.sh)"
# Any block device will do: the requests never reach an open.
device=$(find /dev -maxdepth 1 -type b -print -quit)
[ -n "$device" ] || sysd_skip "no block device node under /dev"

work=$(mktemp -d)
bus_pid=
service_pid_file=$work/stuck-service.pid
cleanup() {
    local status=$? pid
    set +e
    [ -s "$service_pid_file" ] && pid=$(cat "$service_pid_file") && sysd_stop_pid "$pid" stuck-service
    [ -n "$bus_pid" ] && sysd_stop_pid "$bus_pid" dbus-daemon
    rm -rf "$work"
    exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# A bus of our own; udisks2's name is started on request by a program that
# never takes it (it writes its pid, to be stopped at the end).
mkdir "$work/services"
cat >"$work/services/org.freedesktop.UDisks2.service" <<EOF
[D-BUS Service]
Name=org.freedesktop.UDisks2
Exec=/bin/sh -c 'echo \$\$ >$service_pid_file; exec sleep 60'
EOF
cat >"$work/bus.conf" <<EOF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <listen>unix:path=$work/bus</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*"/>
    <allow receive_sender="*"/>
    <allow own="*"/>
  </policy>
</busconfig>
EOF
cp "$work/bus.conf" "$work/bus-with-stuck-udisks.conf"
sed -i "s|<auth>|<servicedir>$work/services</servicedir>\n  <auth>|" "$work/bus-with-stuck-udisks.conf"
# A bus that lets nothing reach its clients, so no greeting ever comes back.
grep -v receive_sender "$work/bus.conf" >"$work/mute-bus.conf"

start_bus() {
    rm -f "$work/address"
    dbus-daemon --config-file="$1" --nofork --nopidfile --print-address=3 3>"$work/address" \
        >"$work/bus.log" 2>&1 &
    bus_pid=$!
    # It prints its address once it listens.
    sysd_wait_for 10 test -s "$work/address" ||
        sysd_fail "the bus did not start: $(cat "$work/bus.log")"
}

# refused NAME ADDRESS LINE ARGS...: the probe, with ADDRESS as the system
# bus, exits 1 saying LINE; still running after 10 s, it hangs, and fails.
refused() {
    local name=$1 address=$2 line=$3 status=0 begin
    shift 3
    begin=$(date +%s%3N)
    DBUS_SYSTEM_BUS_ADDRESS=$address timeout 10 "$probe" "$@" </dev/null >"$work/out" \
        2>"$work/err" || status=$?
    [ "$status" -eq 1 ] || sysd_fail "$name: exit $status, not 1: $(cat "$work/out" "$work/err")"
    grep -q -F "$line" "$work/err" || sysd_fail "$name: no \"$line\" in: $(cat "$work/err")"
    echo "$name: refused after $(($(date +%s%3N) - begin)) ms: $(cat "$work/err")"
}

refused no_bus "unix:path=$work/bus" \
    "cannot open $device through udisks2: no system bus (No such file or directory)" "$device"

# On a terminal, as the command line asks, the password prompt cannot start
# without polkit's agent, nor register without a bus: the request goes on,
# without one, and says so.
terminal() {
    local name=$1 line=$2 status=0
    shift 2
    python3 "$here/type_password.py" unused 20 "$@" "$device" >"$work/out" 2>/dev/null ||
        status=$?
    [ "$status" -eq 1 ] || sysd_fail "$name: exit $status, not 1: $(cat "$work/out")"
    grep -q -F "no password prompt: $line" "$work/out" ||
        sysd_fail "$name: no \"$line\" in: $(cat "$work/out")"
    grep -q -F "cannot open $device through udisks2: no system bus" "$work/out" ||
        sysd_fail "$name: the request did not go on: $(cat "$work/out")"
    echo "$name: $(head -1 "$work/out")"
}
terminal no_agent "cannot start pkttyagent (package polkitd): No such file or directory" \
    env PATH=/nonexistent DBUS_SYSTEM_BUS_ADDRESS="unix:path=$work/bus" "$probe" --interactive
terminal agent_without_bus "pkttyagent could not register" \
    env DBUS_SYSTEM_BUS_ADDRESS="unix:path=$work/bus" "$probe" --interactive

start_bus "$work/bus.conf"
refused no_udisks "unix:path=$work/bus" \
    "cannot open $device through udisks2: udisks2 is not available on the system bus" "$device"
sysd_stop_pid "$bus_pid" dbus-daemon

start_bus "$work/mute-bus.conf"
refused mute_bus "unix:path=$work/bus" \
    "cannot open $device through udisks2: no answer within 1500 ms" --timeout-ms 1500 "$device"
sysd_stop_pid "$bus_pid" dbus-daemon

start_bus "$work/bus-with-stuck-udisks.conf"
refused stuck "unix:path=$work/bus" \
    "cannot open $device through udisks2: no answer within 1500 ms" --timeout-ms 1500 "$device"
refused stuck_interactive "unix:path=$work/bus" \
    "cannot open $device through udisks2: no answer within 2 s" --desktop --timeout-ms 2000 "$device"
