#!/usr/bin/env bash
# udisks_open_test.sh PROBE SAMPLE_IMAGE
#
# A user who may not open a disk's node asks udisks2 for it, with the real
# system bus, udevd, udisks2 and polkit started here on a machine where none
# runs, and stopped again. When a polkit rule allows it, the user reads exactly
# what root reads, through the node, a udev link or a node made elsewhere, and
# while the disk is mounted;
# without the rule, or with a rule that forbids it, the request is refused at
# once and names the device; and on a terminal, one administrator's password
# opens two disks.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR source=../support/system_daemons.sh
# shellcheck source=../support/system_daemons.sh
. "$here/../support/system_daemons.sh"
sysd_become_reaper "$0" "$@"

probe_built=$1 sample=$2
[ -f "$sample" ] || sysd_fail "no sample image at $sample (the sample_disk target makes it)"
sysd_require

ms() { date +%s%3N; }
started=$(ms)
sysd_log "starting from nothing"

# Everything the user meets, from nothing running.
sysd_start_bus
sysd_start_udevd
cp --sparse=always "$sample" "$SYSD_DIR/disk.img"
chmod 600 "$SYSD_DIR/disk.img"
sysd_attach_loop "$SYSD_DIR/disk.img"
disk=$SYSD_LOOP
sysd_add_user
install -m 755 "$probe_built" "$SYSD_DIR/probe"
probe=$SYSD_DIR/probe

# How an administrator lets one user read disks through udisks2 (polkit
# reads the rules when it starts, below).
readonly action=org.freedesktop.udisks2.open-device-system
open_device="action.id == \"org.freedesktop.udisks2.open-device\" ||
         action.id == \"$action\""
allow_rule="// $SYSD_USER may read disks through udisks2, without a password.
polkit.addRule(function(action, subject) {
    if (($open_device) && subject.user == \"$SYSD_USER\") {
        return polkit.Result.YES;
    }
});"
sysd_write_rule 49-sectorview-test-allow "$allow_rule"
sysd_wait_udisks

hex_of() { od -An -v -tx1 | tr -d ' \n'; }
expected="$disk $(head -c 512 "$disk" | hex_of)"

# probe NAME ARGS...: runs the probe as the user, bounded (a hang fails);
# leaves its output, errors, status and duration in $SYSD_DIR/NAME.*.
probe() {
    local name=$1 status=0 begin
    shift
    begin=$(ms)
    sysd_as_user timeout 60 "$probe" "$@" </dev/null >"$SYSD_DIR/$name.out" \
        2>"$SYSD_DIR/$name.err" || status=$?
    echo "$status" >"$SYSD_DIR/$name.status"
    echo $(($(ms) - begin)) >"$SYSD_DIR/$name.ms"
    [ "$status" -ne 124 ] || sysd_fail "$name: the probe hung: $(cat "$SYSD_DIR/$name.err")"
}

# refused NAME LINE ARGS...: the probe exits 1 and says LINE.
refused() {
    local name=$1 line=$2
    shift 2
    probe "$name" "$@"
    [ "$(cat "$SYSD_DIR/$name.status")" -eq 1 ] ||
        sysd_fail "$name: exit $(cat "$SYSD_DIR/$name.status"), not 1: $(cat "$SYSD_DIR/$name.out")"
    grep -q -F "$line" "$SYSD_DIR/$name.err" ||
        sysd_fail "$name: no \"$line\" in: $(cat "$SYSD_DIR/$name.err")"
    sysd_log "$name: refused after $(cat "$SYSD_DIR/$name.ms") ms: $(tail -1 "$SYSD_DIR/$name.err")"
}

# The user cannot open the node itself: what udisks2 gives is the only way.
if sysd_as_user head -c 1 "$disk" >/dev/null 2>"$SYSD_DIR/direct.err"; then
    sysd_fail "$SYSD_USER opens $disk without udisks2; the test proves nothing"
fi
grep -q 'Permission denied' "$SYSD_DIR/direct.err" ||
    sysd_fail "opening $disk failed otherwise: $(cat "$SYSD_DIR/direct.err")"

probe allowed "$disk"
[ "$(cat "$SYSD_DIR/allowed.out")" = "$expected" ] ||
    sysd_fail "the user read $(cat "$SYSD_DIR/allowed.out") $(cat "$SYSD_DIR/allowed.err"), root reads $expected"
first_read=$(($(ms) - started))
sysd_log "first read, from nothing running: $first_read ms (the probe: $(cat "$SYSD_DIR/allowed.ms") ms)"

# A udev link, and a node made elsewhere, reach the same disk.
link=/dev/$(udevadm info -q symlink "$disk" | awk '{print $1}')
[ "$link" != /dev/ ] || sysd_fail "udev made no link to $disk"
mknod "$SYSD_DIR/node" b "$((0x$(stat -c %t "$disk")))" "$((0x$(stat -c %T "$disk")))"
probe other_names "$link" "$SYSD_DIR/node"
if [ "$(wc -l <"$SYSD_DIR/other_names.out")" -ne 2 ] ||
    [ "$(cut -d' ' -f2 "$SYSD_DIR/other_names.out" | sort -u)" != "${expected#* }" ]; then
    sysd_fail "$link and a copy of the node read: $(cat "$SYSD_DIR/other_names.out" "$SYSD_DIR/other_names.err")"
fi

# A disk in use, held the way a mounted file system holds it (exclusively),
# is still read: nothing asks udisks2 for an exclusive open.
truncate -s 8M "$SYSD_DIR/fs.img"
mkfs.ext4 -q "$SYSD_DIR/fs.img"
chmod 600 "$SYSD_DIR/fs.img"
sysd_attach_loop "$SYSD_DIR/fs.img"
mounted=$SYSD_LOOP
sysd_mount_ro "$mounted"
probe mounted "$mounted"
[ "$(cat "$SYSD_DIR/mounted.out")" = "$mounted $(head -c 512 "$mounted" | hex_of)" ] ||
    sysd_fail "the mounted $mounted: $(cat "$SYSD_DIR/mounted.out" "$SYSD_DIR/mounted.err")"

# Block device numbers that no device has.
mknod "$SYSD_DIR/ghost" b "$((0x$(stat -c %t "$disk")))" 1048575
refused unknown "cannot open $SYSD_DIR/ghost through udisks2: udisks2 does not know this device" \
    "$SYSD_DIR/ghost"

# The rule gone, polkit's defaults apply: an administrator must authenticate,
# and nobody is asked: not the call that may not ask, not the one that may
# but finds no agent, nor the command line without a terminal.
sysd_remove_rule 49-sectorview-test-allow
sysd_wait_polkit "$action" 2
refused no_rule "cannot open $disk through udisks2: it needs an administrator's authentication, which was not asked for" "$disk"
refused no_rule_no_agent "cannot open $disk through udisks2: it needs an administrator's authentication, and no authentication agent could ask for it" --desktop "$disk"
refused no_rule_no_terminal "cannot open $disk through udisks2: it needs an administrator's authentication, which was not asked for" --interactive "$disk"
grep -q 'no password prompt: standard input is not a terminal' "$SYSD_DIR/no_rule_no_terminal.err" ||
    sysd_fail "no word that nobody was asked: $(cat "$SYSD_DIR/no_rule_no_terminal.err")"

# An administrator forbids it.
sysd_write_rule 49-sectorview-test-deny "// $SYSD_USER may not read disks through udisks2.
polkit.addRule(function(action, subject) {
    if (($open_device) && subject.user == \"$SYSD_USER\") {
        return polkit.Result.NO;
    }
});"
sysd_wait_polkit "$action" 1
refused denied "cannot open $disk through udisks2: polkit does not allow this user to read it" "$disk"
sysd_remove_rule 49-sectorview-test-deny

# On a terminal, as the command line will: polkit's text agent asks for an
# administrator's password once, and polkit keeps the authorization for the
# run (auth_admin_keep, as for an active desktop session), so one password
# opens a second disk too. Here the user is that administrator.
password=Sv-$RANDOM-$RANDOM
echo "$SYSD_USER:$password" | chpasswd
sysd_write_rule 49-sectorview-test-password "// $SYSD_USER administers this machine, and reads disks with a password.
polkit.addAdminRule(function(action, subject) {
    if (subject.user == \"$SYSD_USER\") {
        return [\"unix-user:$SYSD_USER\"];
    }
});
polkit.addRule(function(action, subject) {
    if (($open_device) && subject.user == \"$SYSD_USER\") {
        return polkit.Result.AUTH_ADMIN_KEEP;
    }
});"
sysd_wait_polkit "$action" 2
cp --sparse=always "$sample" "$SYSD_DIR/disk2.img"
chmod 600 "$SYSD_DIR/disk2.img"
sysd_attach_loop "$SYSD_DIR/disk2.img"
disk2=$SYSD_LOOP

# terminal NAME PASSWORD ARGS...: the probe on a terminal of its own, the
# password typed at each prompt.
terminal() {
    local name=$1 typed=$2 status=0
    shift 2
    python3 "$here/type_password.py" "$typed" 60 runuser -u "$SYSD_USER" -- "$probe" "$@" \
        >"$SYSD_DIR/$name.out" 2>"$SYSD_DIR/$name.err" || status=$?
    [ "$status" -ne 124 ] || sysd_fail "$name: the probe hung: $(cat "$SYSD_DIR/$name.out")"
    echo "$status" >"$SYSD_DIR/$name.status"
}

terminal password "$password" --interactive "$disk" "$disk2"
[ "$(cat "$SYSD_DIR/password.status")" -eq 0 ] ||
    sysd_fail "with the password: exit $(cat "$SYSD_DIR/password.status"): $(cat "$SYSD_DIR/password.out")"
grep -qx 'prompts 1' "$SYSD_DIR/password.err" ||
    sysd_fail "asked $(tail -1 "$SYSD_DIR/password.err") times, not once: $(cat "$SYSD_DIR/password.out")"
if ! grep -qx "$expected" "$SYSD_DIR/password.out" ||
    ! grep -qx "$disk2 ${expected#* }" "$SYSD_DIR/password.out"; then
    sysd_fail "after the password the user read: $(cat "$SYSD_DIR/password.out")"
fi
grep -q 'Authentication is required to open' "$SYSD_DIR/password.out" ||
    sysd_fail "the prompt did not say why: $(cat "$SYSD_DIR/password.out")"
sysd_log "one password on the terminal opened $disk and $disk2"

# A wrong password: refused, and the run goes on.
terminal wrong_password "not-$password" --interactive "$disk"
if [ "$(cat "$SYSD_DIR/wrong_password.status")" -ne 1 ] ||
    ! grep -q -F "cannot open $disk through udisks2: not authorized (polkit refused, or the authentication failed)" \
        "$SYSD_DIR/wrong_password.out"; then
    sysd_fail "with a wrong password: $(cat "$SYSD_DIR/wrong_password.out")"
fi
sysd_log "a wrong password: refused"

sysd_log "all cases passed; $(($(ms) - started)) ms in all, first read after $first_read ms"
