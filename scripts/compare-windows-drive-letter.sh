#!/usr/bin/env bash
# The Windows command line under wine reading through a drive letter, byte
# for byte against the Linux one on the same image: a letter over the
# image's folder (R:\disk.img), and, as root, a letter over a read-only loop
# device of the image (\\.\Q:, wine's "q::" in dosdevices). Run by
# scripts/run-windows-tests.sh, with its wineserver and WINEPREFIX up; the
# letters and the loop device are removed however it ends.
#
# Wine opens \\.\Q: over the device and reads it, but refuses its geometry,
# length and partition requests and gives it a file size of 0; the backend
# then finds its size where its reads end and describes it as Linux does a
# device without firmware geometry (512-byte sectors, the firmware's
# geometry for that size), so both sides read the same sectors.
#
#   scripts/compare-windows-drive-letter.sh LINUX_CLI WINDOWS_CLI IMAGE
set -euo pipefail

if [ $# -ne 3 ]; then
    echo "usage: $0 LINUX_CLI WINDOWS_CLI IMAGE" >&2
    exit 2
fi
linux_cli=$(realpath "$1")
windows_cli=$(realpath "$2")
image=$(realpath "$3")
dosdevices="${WINEPREFIX:?the wine prefix of the tests}/dosdevices"
scratch=$(mktemp -d)
loop=""
cleanup() {
    rm -f "$dosdevices/q::" "$dosdevices/r:"
    [ -n "$loop" ] && losetup -d "$loop"
    rm -rf "$scratch"
}
trap cleanup EXIT
cp --sparse=always "$image" "$scratch/disk.img"
# Both sides in zh_CN.GBK, as compare-windows-cli.sh runs them: Linux writes
# the locale's charset and wine takes its ANSI code page (936) from it.
localedef -i zh_CN -f GBK "$scratch/zh_CN.GBK" 2>/dev/null || [ -d "$scratch/zh_CN.GBK" ] ||
    { echo "$0: localedef made no zh_CN.GBK (the locales package)" >&2; exit 2; }
in_gbk=(env LC_ALL=zh_CN.GBK LANG=zh_CN.GBK LOCPATH="$scratch")

commands=("dump --lba 0" "dump --lba 63 --count 3" "scan" "scan --json")
failed=0
# compare LABEL WINDOWS_PATH LINUX_PATH COMMAND...
compare() {
    local label=$1 windows_path=$2 linux_path=$3
    shift 3
    local linux_status=0 windows_status=0
    "${in_gbk[@]}" "$linux_cli" "$@" "$linux_path" >"$scratch/linux.out" 2>"$scratch/linux.err" ||
        linux_status=$?
    "${in_gbk[@]}" wine "$windows_cli" "$@" "$windows_path" >"$scratch/windows.out" 2>"$scratch/windows.err" ||
        windows_status=$?
    if [ "$linux_status" -ne "$windows_status" ] || ! cmp -s "$scratch/linux.out" "$scratch/windows.out"; then
        echo "DIFFERS: $label (exit $linux_status on Linux, $windows_status on Windows)"
        head -3 "$scratch/windows.err"
        failed=1
    else
        echo "same: $label ($(wc -c <"$scratch/linux.out") bytes, exit $linux_status)"
    fi
}

ln -sfn "$scratch" "$dosdevices/r:"
for command in "${commands[@]}"; do
    read -ra words <<<"$command"
    compare "R:\\disk.img: $command" 'R:\disk.img' "$scratch/disk.img" "${words[@]}"
done

if [ "$(id -u)" -ne 0 ] || ! command -v losetup >/dev/null; then
    echo "$0: not root (or no losetup): \\\\.\\Q: over a loop device is not compared"
    exit "$failed"
fi
if ! loop=$(losetup --read-only --find --show "$scratch/disk.img" 2>/dev/null); then
    loop=""
    echo "$0: no loop device could be set up: \\\\.\\Q: over a loop device is not compared"
    exit "$failed"
fi
ln -sfn "$loop" "$dosdevices/q::"
# The drive's columns: device, path, cylinders, heads, sectors, sector size, ...
listed=$(wine "$windows_cli" drives '\\.\Q:' 2>&1 || true)
sector_size=$(printf '%s\n' "$listed" | cut -f6 | head -1)
if [ "$sector_size" = "0" ] || [ -z "$sector_size" ]; then
    echo "DIFFERS: \\\\.\\Q: over $loop answers no geometry (drives shows: $listed)"
    exit 1
fi
# The geometry columns, as Linux gives them for the loop device.
linux_geometry=$("$linux_cli" drives "$loop" 2>/dev/null | cut -f3-7 | head -1)
windows_geometry=$(printf '%s\n' "$listed" | cut -f3-7 | head -1)
if [ "$linux_geometry" = "$windows_geometry" ]; then
    echo "same: \\\\.\\Q: over $loop: drives' geometry ($windows_geometry)"
else
    echo "DIFFERS: \\\\.\\Q: over $loop: drives' geometry ($linux_geometry on Linux, $windows_geometry on Windows)"
    failed=1
fi
for command in "${commands[@]}"; do
    read -ra words <<<"$command"
    compare "\\\\.\\Q: over $loop: $command" '\\.\Q:' "$loop" "${words[@]}"
done
exit "$failed"
