#!/usr/bin/env bash
# through_udisks_test.sh CLI GUI DRIVER SAMPLE_IMAGE
#
# A user who may not open a disk's node reads it with both programs through
# udisks2, as an administrator's polkit rule allows: the real system bus,
# udevd, udisks2 and polkit, started here on a machine where none runs, and
# stopped again. The command line prints exactly what root's prints, the
# window lists the drive and shows its sector 0, and each run asks udisks2
# once per drive, counted on the bus: a scan reads every track through the
# one descriptor it was given. Without the rule both programs are refused
# within seconds, naming the device, and nobody is asked for a password
# (standard input is no terminal).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR source=../support/system_daemons.sh
# shellcheck source=../support/system_daemons.sh
. "$here/../support/system_daemons.sh"
sysd_become_reaper "$0" "$@"

cli_built=$1 gui_built=$2 driver_built=$3 sample=$4
disk='' disk2=''
[ -f "$sample" ] || sysd_fail "no sample image at $sample (the sample_disk target makes it)"
sysd_require
command -v dbus-monitor >/dev/null || sysd_skip "dbus-monitor is missing (package dbus-bin)"

# A refusal may take this long at most: it takes well under a second, and a
# request that waited for an agent (120 s) or for sd-bus's default timeout
# (25 s) would take longer. The bound of a hang is the timeout of each run.
readonly refusal_bound_ms=15000
export QT_QPA_PLATFORM=offscreen

ms() { date +%s%3N; }

sysd_add_user
# The programs where the user may run them.
install -m 755 "$cli_built" "$SYSD_DIR/sectorview-cli"
install -m 755 "$gui_built" "$SYSD_DIR/sectorview"
install -m 755 "$driver_built" "$SYSD_DIR/sector_view_driver"
cli=$SYSD_DIR/sectorview-cli gui=$SYSD_DIR/sectorview driver=$SYSD_DIR/sector_view_driver
for copy in disk disk2; do
    cp --sparse=always "$sample" "$SYSD_DIR/$copy.img"
    chmod 600 "$SYSD_DIR/$copy.img"
done

# How an administrator lets one user read disks through udisks2; polkit
# reads it when it starts.
action=org.freedesktop.udisks2.open-device-system
rule_name=49-sectorview-test-read-disks
sysd_write_rule "$rule_name" "// $SYSD_USER may read disks through udisks2, without a password.
polkit.addRule(function(action, subject) {
    if ((action.id == \"org.freedesktop.udisks2.open-device\" ||
         action.id == \"$action\") && subject.user == \"$SYSD_USER\") {
        return polkit.Result.YES;
    }
});"

# From nothing running: the bus, watched for every request for a disk that
# reaches udisks2 and every question udisks2 puts to polkit; udevd and the
# disks. The first request starts udisks2, and udisks2 polkit.
started=$(ms)
sysd_log "starting from nothing"
sysd_start_bus
sysd_watch_bus "$SYSD_DIR/bus-watch" \
    "type='method_call',interface='org.freedesktop.UDisks2.Block'" \
    "type='method_call',interface='org.freedesktop.PolicyKit1.Authority',member='CheckAuthorization'"
sysd_start_udevd
for copy in disk disk2; do
    sysd_attach_loop "$SYSD_DIR/$copy.img"
    printf -v "$copy" %s "$SYSD_LOOP"
done

# run NAME WHO COMMAND...: COMMAND as root or as the user, without a
# terminal, bounded (a hang fails); its output, errors, status and duration
# land in $SYSD_DIR/NAME.*, and the bus watch gets the mark NAME.
run() {
    local name=$1 who=$2 status=0 begin
    shift 2
    local as=()
    [ "$who" = user ] && as=(runuser -u "$SYSD_USER" --)
    begin=$(ms)
    "${as[@]}" timeout 60 "$@" </dev/null >"$SYSD_DIR/$name.out" 2>"$SYSD_DIR/$name.err" ||
        status=$?
    ms >"$SYSD_DIR/$name.end"
    echo $(($(cat "$SYSD_DIR/$name.end") - begin)) >"$SYSD_DIR/$name.ms"
    echo "$status" >"$SYSD_DIR/$name.status"
    sysd_mark "$name"
}

status_of() { cat "$SYSD_DIR/$1.status"; }
ms_of() { cat "$SYSD_DIR/$1.ms"; }
said() { cat "$SYSD_DIR/$1.out" "$SYSD_DIR/$1.err"; }

# requests NAME: "OPENS CHECKS" seen on the bus during the run NAME: the
# descriptors asked of udisks2, and the questions it asked polkit.
requests() {
    awk -v name="$1" '
        /member=Mark$/ { mark = 1; next }
        mark && $1 == "string" {
            mark = 0
            gsub(/"/, "", $2)
            if ($2 == name) { print opens + 0, checks + 0; done = 1; exit }
            opens = 0; checks = 0
            next
        }
        { mark = 0 }
        /member=Open(Device|ForBackup)$/ { opens++ }
        /member=CheckAuthorization$/ { checks++ }
        END { if (!done) print "none none" }' "$SYSD_DIR/bus-watch"
}

# asked_once NAME DRIVES: the run NAME asked udisks2 once for each of its
# DRIVES, and polkit was asked as often.
asked_once() {
    local seen
    seen=$(requests "$1")
    [ "$seen" = "$2 $2" ] ||
        sysd_fail "$1: udisks2 was asked for a disk and polkit for a right $seen times, not $2 $2"
    sysd_log "$1: $2 request(s) to udisks2 and $2 to polkit, one per drive, in $(ms_of "$1") ms"
}

# The user cannot open the node itself: what udisks2 gives is the only way.
for node in "$disk" "$disk2"; do
    if sysd_as_user head -c 1 "$node" >/dev/null 2>"$SYSD_DIR/direct.err"; then
        sysd_fail "$SYSD_USER opens $node without udisks2; the test proves nothing"
    fi
    grep -q 'Permission denied' "$SYSD_DIR/direct.err" ||
        sysd_fail "opening $node failed otherwise: $(cat "$SYSD_DIR/direct.err")"
done

# same_as_root NAME DRIVES ARGS...: sectorview-cli ARGS as the user prints,
# byte for byte, what it prints as root, and succeeds, asking udisks2 once
# for each of the DRIVES it reads.
same_as_root() {
    local name=$1 drives=$2
    shift 2
    run "$name" user "$cli" "$@"
    run "$name.root" root "$cli" "$@"
    [ "$(status_of "$name.root")" -eq 0 ] || sysd_fail "$name as root: $(said "$name.root")"
    [ -s "$SYSD_DIR/$name.root.out" ] || sysd_fail "$name as root printed nothing"
    [ "$(status_of "$name")" -eq 0 ] ||
        sysd_fail "$name as $SYSD_USER: exit $(status_of "$name"): $(said "$name")"
    cmp "$SYSD_DIR/$name.root.out" "$SYSD_DIR/$name.out" ||
        sysd_fail "$name: the user's output differs from root's: $(diff "$SYSD_DIR/$name.root.out" "$SYSD_DIR/$name.out" | head -20)"
    asked_once "$name" "$drives"
}

same_as_root drives 1 drives "$disk"
first_read=$(($(cat "$SYSD_DIR/drives.end") - started))
sysd_log "first read, from nothing running: $first_read ms (the command itself, starting udisks2 and polkit: $(ms_of drives) ms)"
sysd_wait_udisks
same_as_root drives_of_two 2 drives "$disk" "$disk2"
same_as_root dump_lba 1 dump --lba 0 --count 3 "$disk"
same_as_root dump_chs 1 dump --chs 15,254,63 --count 1 "$disk"
same_as_root scan 1 scan "$disk"
same_as_root scan_of_drive_1 1 scan --drive 1 "$disk" "$disk2"
[ "$(wc -l <"$SYSD_DIR/scan.out")" -ge 2 ] || sysd_fail "the scan found too little: $(said scan)"

# The window, as the user, asking udisks2 as the window does: it lists the
# drive and shows its sector 0, as the command line dumps it, and its scan
# reads every track; all exactly as for root.
run window.root root "$driver" --show --scan "$disk"
run window user "$driver" --udisks --show --scan "$disk"
[ "$(status_of window.root)" -eq 0 ] || sysd_fail "the window as root: $(said window.root)"
[ "$(status_of window)" -eq 0 ] ||
    sysd_fail "the window as $SYSD_USER: exit $(status_of window): $(said window)"
cmp "$SYSD_DIR/window.root.out" "$SYSD_DIR/window.out" ||
    sysd_fail "the window shows the user otherwise than root: $(diff "$SYSD_DIR/window.root.out" "$SYSD_DIR/window.out" | head -20)"
grep -qxF 'drive \\.\PhysicalDrive0' "$SYSD_DIR/window.out" ||
    sysd_fail "the window lists no drive: $(said window)"
grep -qx 'sector 0' "$SYSD_DIR/window.out" || sysd_fail "the window shows no sector 0: $(said window)"
run sector0.root root "$cli" dump --lba 0 "$disk"
sed -n 's/^row //p' "$SYSD_DIR/window.out" | tr '\t' ' ' >"$SYSD_DIR/window.rows"
cmp "$SYSD_DIR/sector0.root.out" "$SYSD_DIR/window.rows" ||
    sysd_fail "the window's rows are not sector 0: $(diff "$SYSD_DIR/sector0.root.out" "$SYSD_DIR/window.rows" | head -20)"
asked_once window 1

# The program itself, for a few seconds: the drive is opened, nothing refused.
run program user timeout 5 "$gui" "$disk"
[ "$(status_of program)" -eq 124 ] ||
    sysd_fail "sectorview as $SYSD_USER did not stay open (exit $(status_of program)): $(said program)"
! grep -F 'cannot open' "$SYSD_DIR/program.err" ||
    sysd_fail "sectorview as $SYSD_USER could not open the disk (above)"
asked_once program 1

# The rule gone, polkit's defaults apply: an administrator would have to
# authenticate, and nobody is asked.
sysd_remove_rule "$rule_name"
sysd_wait_polkit "$action" 2
sysd_mark rule_removed  # pkcheck's questions to polkit come before

# refused NAME LINE COMMAND...: COMMAND as the user exits 1 within the bound,
# saying LINE, after asking once.
refused() {
    local name=$1 line=$2
    shift 2
    run "$name" user "$@"
    [ "$(status_of "$name")" -eq 1 ] ||
        sysd_fail "$name without the rule: exit $(status_of "$name"), not 1: $(said "$name")"
    grep -q -F "$line" "$SYSD_DIR/$name.err" ||
        sysd_fail "$name without the rule: no \"$line\" in: $(said "$name")"
    [ "$(ms_of "$name")" -lt "$refusal_bound_ms" ] ||
        sysd_fail "$name without the rule: refused after $(ms_of "$name") ms"
    asked_once "$name" 1
    sysd_log "$name: refused after $(ms_of "$name") ms: $(grep -F "$line" "$SYSD_DIR/$name.err" | head -1)"
}

refused drives_refused "cannot open $disk through udisks2: it needs an administrator's authentication" \
    "$cli" drives "$disk"
refused scan_refused "cannot open $disk through udisks2" "$cli" scan "$disk"
refused window_refused "cannot open $disk (\\\\.\\PhysicalDrive0): Permission denied; cannot open $disk through udisks2" \
    "$driver" --udisks --show "$disk"

sysd_log "all cases passed; $(($(ms) - started)) ms in all, first read after $first_read ms"
