# shellcheck shell=bash
# Real system daemons for a test on a machine where none run (a fresh Debian
# machine or container that does not boot with systemd): the system bus, udevd,
# and udisks2 and polkit started by the bus on demand; with a test user, polkit
# rules and read-only loop devices. Everything started or made here is
# recorded and undone by sysd_cleanup, daemons stopped by their pids; it is the
# EXIT trap that sysd_require installs, so it runs on failure and on skip too.
#
#   . tests/support/system_daemons.sh
#   sysd_become_reaper "$0" "$@"  first: reaps the daemons the bus starts
#   sysd_require                  root, loop devices and the packages, or skip (77)
#   sysd_start_bus                a system bus; skips when one runs already
#   sysd_start_udevd              udevd (one that runs already is used and kept)
#   sysd_attach_loop IMAGE        a read-only loop device, known to udev: $SYSD_LOOP
#   sysd_mount_ro DEVICE          its file system mounted read-only (skips if impossible)
#   sysd_wait_udisks              starts udisks2 (and through it polkit) on the bus, if
#                                 no request did yet
#   sysd_add_user                 a user without the group disk: $SYSD_USER
#   sysd_as_user COMMAND...       runs COMMAND as that user
#   sysd_write_rule NAME TEXT     a polkit rule file; sysd_remove_rule NAME
#   sysd_wait_polkit ACTION CODE  until polkit answers pkcheck's CODE for the user
#   sysd_watch_bus FILE MATCH...  the bus's messages that MATCH selects, into FILE
#   sysd_mark NAME                a mark NAME in that FILE, after all answered before
#
# $SYSD_DIR is a scratch folder every user may enter; it goes at the end.
# Daemon logs (the activated services write into the bus's) are printed when
# the test fails.

export LC_ALL=C
export PATH="$PATH:/usr/sbin:/sbin"
unset DBUS_SYSTEM_BUS_ADDRESS

readonly SYSD_BUS_SOCKET=/run/dbus/system_bus_socket
SYSD_DIR=
SYSD_LOOP=
SYSD_USER=
SYSD_BUS_PID=
SYSD_UDEVD_PID=
SYSD_MONITOR_PID=
SYSD_MONITOR_FILE=
SYSD_LOOPS=()
SYSD_MOUNTS=()
SYSD_RULES=()
SYSD_SERVICE_PIDS=()
SYSD_MADE_DIRS=()  # removed at the end, last made first

sysd_skip() {
    echo "SKIP: $*"
    exit 77
}

sysd_fail() {
    echo "FAIL: $*" >&2
    exit 1
}

sysd_log() { echo "[$(date +%T.%3N)] $*"; }

# sysd_wait_for SECONDS COMMAND...: true once COMMAND succeeds, false when
# SECONDS pass first.
sysd_wait_for() {
    local deadline=$((SECONDS + $1))
    shift
    until "$@" >/dev/null 2>&1; do
        [ $SECONDS -lt "$deadline" ] || return 1
        sleep 0.05
    done
}

# sysd_note_dir PATH: PATH will be removed at the end if it does not exist now.
sysd_note_dir() {
    [ -e "$1" ] || SYSD_MADE_DIRS+=("$1")
}

sysd_udevd_path() {
    local candidate
    for candidate in /lib/systemd/systemd-udevd /usr/lib/systemd/systemd-udevd; do
        [ -x "$candidate" ] && { echo "$candidate"; return; }
    done
}

# sysd_become_reaper "$0" "$@", first thing in a test: the services the bus
# starts are orphaned, and where pid 1 does not reap them (a container's init)
# they would stay behind as zombies; the test runs again as their reaper
# (PR_SET_CHILD_SUBREAPER, kept across exec), and bash reaps what it adopts.
sysd_become_reaper() {
    [ -n "${SYSD_REAPER:-}" ] && return
    export SYSD_REAPER=$$
    exec python3 -c '
import ctypes, os, sys
PR_SET_CHILD_SUBREAPER = 36
if ctypes.CDLL(None, use_errno=True).prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0) != 0:
    sys.exit("prctl(PR_SET_CHILD_SUBREAPER): " + os.strerror(ctypes.get_errno()))
os.execvp("bash", ["bash"] + sys.argv[1:])
' "$@"
}

sysd_require() {
    [ "$(id -u)" -eq 0 ] || sysd_skip "needs root: starts system daemons, adds a user and a loop device"
    local tool
    for tool in dbus-daemon dbus-send udevadm losetup runuser useradd userdel pkcheck pkttyagent \
        /usr/libexec/udisks2/udisksd /usr/lib/polkit-1/polkitd; do
        command -v "$tool" >/dev/null ||
            sysd_skip "$tool is missing (scripts/install-deps.sh installs it)"
    done
    [ -n "$(sysd_udevd_path)" ] || sysd_skip "systemd-udevd is missing (package udev)"
    [ -e /dev/loop-control ] || sysd_skip "no loop devices here (/dev/loop-control is missing)"

    SYSD_DIR=$(mktemp -d)
    chmod 755 "$SYSD_DIR"
    trap sysd_cleanup EXIT
    trap 'exit 130' INT
    trap 'exit 143' TERM

    # Two copies of the harness (two build trees on one machine) would fight
    # over the one system bus: the second waits. The stock bus configuration
    # is a file every copy has and nothing else locks.
    exec {SYSD_LOCK_FD}</usr/share/dbus-1/system.conf
    flock -w 120 "$SYSD_LOCK_FD" || sysd_skip "another test kept the system daemons for 2 minutes"
}

# The pid of the process that owns NAME on the bus, or nothing.
sysd_owner_pid() {
    dbus-send --system --print-reply=literal --reply-timeout=2000 --dest=org.freedesktop.DBus \
        /org/freedesktop/DBus org.freedesktop.DBus.GetConnectionUnixProcessID "string:$1" \
        2>/dev/null | awk '{print $2}'
}

sysd_bus_answers() {
    dbus-send --system --print-reply --reply-timeout=2000 --dest=org.freedesktop.DBus \
        /org/freedesktop/DBus org.freedesktop.DBus.GetId
}

sysd_start_bus() {
    if sysd_bus_answers >/dev/null 2>&1; then
        sysd_skip "a system bus runs already ($SYSD_BUS_SOCKET), not started by this test"
    fi
    sysd_note_dir /run/dbus
    # What udisks2 makes when the bus starts it, at the first request for it.
    sysd_note_dir /run/udisks2
    sysd_note_dir /var/lib/udisks2
    mkdir -p /run/dbus
    # In the foreground of its own, without a pid file: stopped by $! alone.
    # The services it starts inherit its output, so one log holds all three.
    dbus-daemon --system --nofork --nopidfile --print-address=3 3>"$SYSD_DIR/bus.address" \
        >"$SYSD_DIR/bus.log" 2>&1 &
    SYSD_BUS_PID=$!
    sysd_wait_for 10 sysd_bus_answers || sysd_fail "the system bus did not answer within 10 s"
    sysd_log "system bus up: dbus-daemon pid $SYSD_BUS_PID"
}

sysd_start_udevd() {
    if udevadm control --ping -t 1 >/dev/null 2>&1; then
        sysd_log "udevd runs already; using it"
        return
    fi
    sysd_note_dir /run/udev
    sysd_note_dir /dev/disk  # udevd's links to disks
    # udevd applies its rules to every loop device that changes while it runs
    # (other tests' too): their nodes get their owner and mode back at the end.
    stat -c '%n %a %u %g' /dev/loop* >"$SYSD_DIR/loop-nodes" 2>/dev/null || true
    "$(sysd_udevd_path)" >"$SYSD_DIR/udevd.log" 2>&1 &
    SYSD_UDEVD_PID=$!
    sysd_wait_for 10 udevadm control --ping -t 1 || sysd_fail "udevd did not answer within 10 s"
    sysd_log "udevd up: pid $SYSD_UDEVD_PID"
}

# A read-only loop device over IMAGE, announced to udev alone (nothing else
# on the machine is triggered) and settled.
sysd_attach_loop() {
    local loop
    loop=$(losetup -r -f --show "$1" 2>"$SYSD_DIR/losetup.err") ||
        sysd_skip "no loop device: $(cat "$SYSD_DIR/losetup.err")"
    SYSD_LOOPS+=("$loop")
    udevadm trigger --action=add "/sys/class/block/${loop#/dev/}"
    udevadm settle -t 10 || sysd_fail "udev did not settle within 10 s"
    # shellcheck disable=SC2034  # the test's to read
    SYSD_LOOP=$loop
    sysd_log "loop device $loop (read-only) over $1"
}

# sysd_mount_ro DEVICE: mounts the file system on DEVICE read-only under
# $SYSD_DIR, which claims the device as a mounted disk's is claimed.
sysd_mount_ro() {
    local target=$SYSD_DIR/mount-${#SYSD_MOUNTS[@]}
    mkdir "$target"
    sysd_note_dir /run/mount  # libmount's
    mount -o ro "$1" "$target" 2>"$SYSD_DIR/mount.err" ||
        sysd_skip "cannot mount $1 here: $(cat "$SYSD_DIR/mount.err")"
    SYSD_MOUNTS+=("$target")
    sysd_log "mounted $1 read-only on $target"
}

sysd_udisks_answers() {
    dbus-send --system --print-reply --reply-timeout=5000 --dest=org.freedesktop.UDisks2 \
        /org/freedesktop/UDisks2/Manager org.freedesktop.DBus.Properties.Get \
        string:org.freedesktop.UDisks2.Manager string:Version
}

sysd_polkit_answers() {
    dbus-send --system --print-reply --reply-timeout=5000 --dest=org.freedesktop.PolicyKit1 \
        /org/freedesktop/PolicyKit1/Authority org.freedesktop.DBus.Properties.Get \
        string:org.freedesktop.PolicyKit1.Authority string:BackendName
}

# Remembers the pid behind a bus name, to stop it at the end.
sysd_note_service() {
    local pid
    pid=$(sysd_owner_pid "$1")
    [ -n "$pid" ] && SYSD_SERVICE_PIDS+=("$pid")
}

sysd_wait_udisks() {
    # The first call starts udisksd through the bus; udisksd starts polkitd.
    sysd_wait_for 20 sysd_udisks_answers || sysd_fail "udisks2 did not answer within 20 s"
    sysd_note_service org.freedesktop.UDisks2
    sysd_wait_for 20 sysd_polkit_answers || sysd_fail "polkit did not answer within 20 s"
    sysd_note_service org.freedesktop.PolicyKit1
    sysd_log "udisks2 and polkit up: pids ${SYSD_SERVICE_PIDS[*]}"
}

sysd_add_user() {
    SYSD_USER=sv-udisks-$$
    useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin \
        --user-group "$SYSD_USER" || sysd_fail "useradd $SYSD_USER failed"
    sysd_log "user $SYSD_USER ($(id "$SYSD_USER"))"
}

sysd_as_user() {
    runuser -u "$SYSD_USER" -- "$@"
}

# sysd_write_rule NAME TEXT: /etc/polkit-1/rules.d/NAME.rules; polkit reads it
# when it changes (sysd_wait_polkit tells when).
sysd_write_rule() {
    local file=/etc/polkit-1/rules.d/$1.rules
    SYSD_RULES+=("$file")
    printf '%s\n' "$2" >"$file.tmp"
    chmod 644 "$file.tmp"
    mv "$file.tmp" "$file"
}

sysd_remove_rule() {
    rm -f "/etc/polkit-1/rules.d/$1.rules"
}

# sysd_polkit_answer ACTION: pkcheck's exit code for a process of the test
# user: 0 allowed, 1 not allowed, 2 allowed after authentication.
sysd_polkit_answer() {
    local code=0
    # shellcheck disable=SC2016  # $$ is the user's shell, which pkcheck replaces
    sysd_as_user sh -c 'exec pkcheck --action-id "$1" --process $$' sh "$1" >/dev/null 2>&1 ||
        code=$?
    echo "$code"
}

sysd_polkit_answer_is() {
    [ "$(sysd_polkit_answer "$1")" = "$2" ]
}

# sysd_wait_polkit ACTION CODE: waits until polkit has read the rules as they
# are now, that is until it answers CODE for the test user.
sysd_wait_polkit() {
    sysd_wait_for 10 sysd_polkit_answer_is "$1" "$2" ||
        sysd_fail "polkit still answers $(sysd_polkit_answer "$1") for $1 (wanted $2)"
}

# The marks sysd_mark sends: a signal of an interface nothing else uses.
readonly SYSD_MARK_INTERFACE=org.sectorview.Test
readonly SYSD_MARK_MATCH="type='signal',interface='$SYSD_MARK_INTERFACE',member='Mark'"

# sysd_watch_bus FILE MATCH...: dbus-monitor writes every message of the
# system bus that one of the match rules MATCH selects into FILE, until the
# end; returns once it watches. Root may watch a system bus (BecomeMonitor).
sysd_watch_bus() {
    SYSD_MONITOR_FILE=$1
    shift
    dbus-monitor --system "$SYSD_MARK_MATCH" "$@" >"$SYSD_MONITOR_FILE" 2>&1 &
    SYSD_MONITOR_PID=$!
    sysd_wait_for 10 sysd_marked watching || sysd_fail "dbus-monitor did not watch within 10 s"
}

# sysd_mark NAME: a Mark signal carrying NAME in the watched file, after every
# message the bus passed on before it (a call that was answered before comes
# before the mark). Returns once the mark is there.
sysd_mark() {
    sysd_wait_for 10 sysd_marked "$1" || sysd_fail "the bus monitor missed the mark $1"
}

sysd_marked() {
    dbus-send --system --type=signal /org/sectorview/Test "$SYSD_MARK_INTERFACE.Mark" \
        "string:$1" || return 1
    sleep 0.05
    awk -v name="$1" '
        /member=Mark$/ { mark = 1; next }
        mark && $1 == "string" { gsub(/"/, "", $2); if ($2 == name) found = 1 }
        { mark = 0 }
        END { exit !found }' "$SYSD_MONITOR_FILE"
}

# True while PID runs (a zombie does not).
sysd_alive() {
    local state
    state=$(awk '{print $3}' "/proc/$1/stat" 2>/dev/null) || return 1
    [ -n "$state" ] && [ "$state" != Z ]
}

sysd_gone() { ! sysd_alive "$1"; }

# sysd_stop_pid PID WHAT: SIGTERM, then SIGKILL after 5 s; waits until gone.
sysd_stop_pid() {
    local pid=$1
    sysd_alive "$pid" || return 0
    kill -TERM "$pid" 2>/dev/null
    if ! sysd_wait_for 5 sysd_gone "$pid"; then
        echo "warning: $2 (pid $pid) ignored SIGTERM; killing it" >&2
        kill -KILL "$pid" 2>/dev/null
        sysd_wait_for 5 sysd_gone "$pid"
    fi
}

sysd_cleanup() {
    local status=$?
    set +e
    trap - EXIT INT TERM
    if [ "$status" -ne 0 ] && [ "$status" -ne 77 ] && [ -n "$SYSD_DIR" ]; then
        local log
        for log in "$SYSD_DIR"/bus.log "$SYSD_DIR"/udevd.log; do
            [ -s "$log" ] && { echo "--- ${log##*/}"; cat "$log"; } >&2
        done
    fi
    local rule pid i loop mount node mode uid gid
    for rule in "${SYSD_RULES[@]}"; do rm -f "$rule" "$rule.tmp"; done
    [ -n "$SYSD_MONITOR_PID" ] && sysd_stop_pid "$SYSD_MONITOR_PID" dbus-monitor

    # The services the bus started, by the pids they had and have (polkit may
    # have been started again since), then the bus.
    if [ -n "$SYSD_BUS_PID" ]; then
        sysd_note_service org.freedesktop.UDisks2
        sysd_note_service org.freedesktop.PolicyKit1
        for pid in $(printf '%s\n' "${SYSD_SERVICE_PIDS[@]}" | sort -u); do
            case "$(readlink "/proc/$pid/exe" 2>/dev/null)" in
            */udisksd | */polkitd) sysd_stop_pid "$pid" "${SYSD_SERVICE_PIDS[*]}" ;;
            esac
        done
    fi

    for mount in "${SYSD_MOUNTS[@]}"; do umount "$mount" || umount -l "$mount"; done
    # Loop devices go while udevd still runs, so it drops what it knew of them.
    for loop in "${SYSD_LOOPS[@]}"; do losetup -d "$loop"; done
    if [ -n "$SYSD_UDEVD_PID" ]; then
        udevadm settle -t 10
        sysd_stop_pid "$SYSD_UDEVD_PID" systemd-udevd
        while read -r node mode uid gid; do
            [ "$(stat -c '%a %u %g' "$node" 2>/dev/null)" = "$mode $uid $gid" ] ||
                { chown "$uid:$gid" "$node" && chmod "$mode" "$node"; } 2>/dev/null
        done <"$SYSD_DIR/loop-nodes"
    fi
    [ -n "$SYSD_BUS_PID" ] && sysd_stop_pid "$SYSD_BUS_PID" dbus-daemon
    [ -n "$SYSD_BUS_PID" ] && rm -f "$SYSD_BUS_SOCKET"

    # Qt makes the user's runtime folder itself when it finds none set.
    [ -n "$SYSD_USER" ] && rm -rf "${TMPDIR:-/tmp}/runtime-$SYSD_USER"
    [ -n "$SYSD_USER" ] && userdel "$SYSD_USER"
    for ((i = ${#SYSD_MADE_DIRS[@]} - 1; i >= 0; i--)); do rm -rf "${SYSD_MADE_DIRS[$i]}"; done
    [ -n "$SYSD_DIR" ] && rm -rf --one-file-system "$SYSD_DIR"
    exit "$status"
}
