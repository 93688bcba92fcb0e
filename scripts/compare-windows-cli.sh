#!/usr/bin/env bash
# The Windows command line under wine against the Linux one, byte for byte,
# on the same disk image: what each command writes, and its exit status.
# Run by scripts/run-windows-tests.sh, with its wineserver up.
#
#   scripts/compare-windows-cli.sh LINUX_CLI WINDOWS_CLI IMAGE
set -euo pipefail

if [ $# -ne 3 ]; then
    echo "usage: $0 LINUX_CLI WINDOWS_CLI IMAGE" >&2
    exit 2
fi
linux_cli=$(realpath "$1")
windows_cli=$(realpath "$2")
image=$(realpath "$3")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# The image under one name that both programs read the same way: wine maps
# the Unix root to Z:, and the drives' listing names the path it was given.
cp --sparse=always "$image" "$scratch/disk.img"
cd "$scratch"

commands=(
    "drives --json"
    "dump --lba 0"
    "dump --lba 63 --count 3"
    "scan"
    "scan --json"
    "parts --json"
    "explain --json --lba 0"
    "explain --json --lba 2048"
    "find --hex 55AA"
    "find --text FAT32"
)
failed=0
for command in "${commands[@]}"; do
    read -ra words <<<"$command"
    linux_status=0
    windows_status=0
    LC_ALL=C.UTF-8 "$linux_cli" "${words[@]}" disk.img >linux.out 2>linux.err || linux_status=$?
    wine "$windows_cli" "${words[@]}" disk.img >windows.out 2>windows.err || windows_status=$?
    if [ "$linux_status" -ne "$windows_status" ] || ! cmp -s linux.out windows.out; then
        echo "DIFFERS: $command (exit $linux_status on Linux, $windows_status on Windows)"
        diff <(head -c 4000 linux.out) <(head -c 4000 windows.out) | head -20 || true
        head -3 windows.err
        failed=1
    else
        echo "same: $command ($(wc -c <linux.out) bytes, exit $linux_status)"
    fi
done
exit "$failed"
