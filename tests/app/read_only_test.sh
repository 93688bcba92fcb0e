#!/usr/bin/env bash
# Browse, locate and a full scan over a disk image, or over a loop device
# attached read-write to one, by the command line and by the main window,
# all under strace. Fails when anything opened the image or the device for
# writing, or when their bytes changed.
#
#   read_only_test.sh image|loop CLI DRIVER SAMPLE_IMAGE
set -euo pipefail
export LC_ALL=C
export PATH="$PATH:/usr/sbin:/sbin"

kind=$1 cli=$2 driver=$3 sample=$4

fail() {
    echo "FAIL: $*" >&2
    exit 1
}
skip() {
    echo "SKIP: $*"
    exit 77
}

command -v strace >/dev/null || skip "strace is not installed"
strace -f -qq -o /dev/null true 2>/dev/null || skip "strace cannot trace here"
[ -f "$sample" ] || fail "no sample image at $sample (the sample_disk target makes it)"

work=$(mktemp -d)
loop=
cleanup() {
    if [ -n "$loop" ]; then losetup -d "$loop" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT

image=$work/disk.img
cp --sparse=always "$sample" "$image"
target=$image
if [ "$kind" = loop ]; then
    [ "$(id -u)" -eq 0 ] || skip "attaching a loop device needs root"
    command -v losetup >/dev/null || skip "losetup is not installed"
    # Attached read-write, as any fixture would be: only the tool must not write.
    loop=$(losetup --find --show "$image" 2>"$work/losetup.err") ||
        skip "losetup failed: $(cat "$work/losetup.err")"
    target=$loop
fi

hashes() {
    sha256sum "$image" | cut -d' ' -f1
    if [ "$target" != "$image" ]; then sha256sum "$target" | cut -d' ' -f1; fi
}
before=$(hashes)

# LeakSanitizer stops the process with ptrace at exit, which a process that
# strace already traces cannot do; leaks are the long runs' business.
if [ -n "${ASAN_OPTIONS+set}" ]; then export ASAN_OPTIONS="$ASAN_OPTIONS:detect_leaks=0"; fi

# seccomp-bpf stops only at the traced calls, which keeps the GUI run quick.
strace_options=(-f -qq -e 'trace=open,openat,openat2,creat,truncate')
if strace --seccomp-bpf -f -qq -o /dev/null true 2>/dev/null; then
    strace_options=(--seccomp-bpf "${strace_options[@]}")
fi

# traced NAME COMMAND...: runs COMMAND under strace; its trace, output and
# errors land in $work/NAME.trace, .out and .err.
traced() {
    local name=$1 status=0
    shift
    strace "${strace_options[@]}" -o "$work/$name.trace" "$@" \
        >"$work/$name.out" 2>"$work/$name.err" || status=$?
    if [ $status -ne 0 ]; then
        cat "$work/$name.err" >&2
        fail "$name exited with $status"
    fi
}

traced drives "$cli" drives "$target"
traced dump_first "$cli" dump --lba 0 --count 4 "$target"
traced dump_last "$cli" dump --chs 15,254,63 "$target"
traced scan "$cli" scan "$target"
traced window "$driver" --steps 3000 --locate --scan "$target"

[ -s "$work/scan.out" ] || fail "the scan found no boot signature"
grep -q '^hits [1-9]' "$work/window.out" ||
    fail "the window's scan found nothing: $(cat "$work/window.out")"
grep -qx 'boxes 0' "$work/window.out" || fail "the window showed a box: $(cat "$work/window.err")"

# Every open of the image or the device, by every process and thread.
cat "$work"/*.trace >"$work/all.trace"
grep -F -e "\"$image\"" -e "\"$target\"" "$work/all.trace" >"$work/opens" || true
for name in drives dump_first dump_last scan window; do
    grep -q -F "\"$target\"" "$work/$name.trace" ||
        fail "$name never opened $target: the trace proves nothing"
done
write_flags='O_WRONLY|O_RDWR|O_CREAT|O_TRUNC|O_APPEND'
if grep -E "$write_flags|^[0-9]+ +(creat|truncate)\(" "$work/opens"; then
    fail "$target was opened for writing (above)"
fi
# Nor any other disk of the machine.
disks='"/dev/(loop|sd|vd|hd|xvd|nvme|mmcblk)[^"]*"'
if grep -E "$disks, [^)]*($write_flags)" "$work/all.trace"; then
    fail "a block device was opened for writing (above)"
fi
echo "$(wc -l <"$work/opens") opens of $target, all read-only"

after=$(hashes)
[ "$before" = "$after" ] || fail "the bytes changed: $before before, $after after"
echo "unchanged: $before"
