#!/usr/bin/env bash
# The Windows command line under wine against the Linux one, byte for byte,
# on the same disk image: what each command writes, and its exit status.
# FILE_SYSTEMS=1 adds the commands that read file systems.
# Run by scripts/run-windows-tests.sh, with its wineserver up.
#
# Both run in a Chinese locale whose character set is GBK (zh_CN.GBK, made
# here with localedef): Linux writes its text in the locale's charset, and
# wine takes the ANSI code page from the locale too (936, Windows' GBK), so
# the result lines' Chinese labels are the same bytes on both. Under wine's
# default code page, 1252, they are what that page can say of them: a '?'
# for each character, as iconv translates the UTF-8 of Linux.
#
# With CONTAINERS (a folder scripts/make-container-images.sh made of IMAGE),
# each container read by the Windows command line also answers as the Linux
# one does on the raw disk it holds.
#
#   scripts/compare-windows-cli.sh LINUX_CLI WINDOWS_CLI IMAGE [CONTAINERS]
set -euo pipefail

if [ $# -lt 3 ] || [ $# -gt 4 ]; then
    echo "usage: $0 LINUX_CLI WINDOWS_CLI IMAGE [CONTAINERS]" >&2
    exit 2
fi
containers=""
[ $# -eq 4 ] && containers=$(realpath "$4")
linux_cli=$(realpath "$1")
windows_cli=$(realpath "$2")
image=$(realpath "$3")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
localedef -i zh_CN -f GBK "$scratch/zh_CN.GBK" 2>/dev/null || [ -d "$scratch/zh_CN.GBK" ] ||
    { echo "$0: localedef made no zh_CN.GBK (the locales package)" >&2; exit 2; }
in_gbk=(env LC_ALL=zh_CN.GBK LANG=zh_CN.GBK LOCPATH="$scratch")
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
# The file systems too, when the Windows build reads them (FILE_SYSTEMS=1).
if [ "${FILE_SYSTEMS:-0}" = 1 ]; then
    commands+=(
        "owner --lba 2100"
        "owner --json --lba 70000"
        "files --partition 1 /"
        "files --json --partition 2 /"
        "file --partition 6 /lost+found"
    )
fi
failed=0
# compare LABEL LINUX_FOLDER WINDOWS_FOLDER IMAGE COMMAND...: each program
# run in its folder on the file named IMAGE there, so both name one file.
compare() {
    local label=$1 linux_folder=$2 windows_folder=$3 image=$4
    shift 4
    local linux_status=0 windows_status=0
    (cd "$linux_folder" && "${in_gbk[@]}" "$linux_cli" "$@" "$image") \
        >"$scratch/linux.out" 2>"$scratch/linux.err" || linux_status=$?
    (cd "$windows_folder" && "${in_gbk[@]}" wine "$windows_cli" "$@" "$image") \
        >"$scratch/windows.out" 2>"$scratch/windows.err" || windows_status=$?
    if [ "$linux_status" -ne "$windows_status" ] || ! cmp -s linux.out windows.out; then
        echo "DIFFERS: $label (exit $linux_status on Linux, $windows_status on Windows)"
        diff <(head -c 4000 linux.out) <(head -c 4000 windows.out) | head -20 || true
        head -3 windows.err
        failed=1
    else
        echo "same: $label ($(wc -c <linux.out) bytes, exit $linux_status)"
    fi
}

for command in "${commands[@]}"; do
    read -ra words <<<"$command"
    compare "$command" . . disk.img "${words[@]}"
done

# Through a ddrescue mapfile that marks sectors 63 and 2048-2049 bad and
# leaves 4000 untried: those are reported unreadable (exit 3), the rest read.
# A map that does not cover the disk is refused the same way on both.
image_bytes=$(stat -c %s disk.img)
# area FIRST_SECTOR SECTORS STATUS: one line of the map.
area() { printf '0x%08X  0x%08X  %s\n' $(($1 * 512)) $(($2 * 512)) "$3"; }
{
    echo "# Mapfile. Created by GNU ddrescue version 1.27"
    echo "0x00000000     ?               1"
    area 0 63 +
    area 63 1 -
    area 64 1984 +
    area 2048 2 -
    area 2050 1950 +
    area 4000 1 '?'
    area 4001 $((image_bytes / 512 - 4001)) +
} >disk.map
printf '# Mapfile\n0x0 ? 1\n0x0 0x200 +\n' >short.map
mapfile_commands=(
    "scan --mapfile disk.map"
    "scan --json --mapfile disk.map"
    "dump --lba 62 --count 3 --mapfile disk.map"
    "dump --lba 2047 --count 4 --mapfile disk.map"
    "find --hex 55AA --mapfile disk.map"
    "dump --lba 0 --mapfile short.map"
)
for command in "${mapfile_commands[@]}"; do
    read -ra words <<<"$command"
    compare "$command" . . disk.img "${words[@]}"
done

# Code page 1252 has no Chinese: the labels become what iconv makes of them.
LC_ALL=C.UTF-8 "$linux_cli" scan disk.img | iconv -f UTF-8 -t CP1252//TRANSLIT >linux.out
LC_ALL=C.UTF-8 wine "$windows_cli" scan disk.img >windows.out
if grep -q '???' windows.out && cmp -s linux.out windows.out; then
    echo "same: scan in code page 1252 ('?' for each Chinese character, as iconv writes it)"
else
    echo "DIFFERS: scan in code page 1252 against iconv's CP1252 of the UTF-8 lines"
    diff linux.out windows.out | head -5 || true
    failed=1
fi

# Each container against the raw disk it holds (for an overlay or a child,
# what qemu reads through the pair), the raw one under the container's name.
container_commands=("dump --lba 0" "dump --lba 2048 --count 2" "scan --json" "parts --json")
if [ -n "$containers" ]; then
    for folder in "$containers"/*/; do
        folder=${folder%/}
        variant=$(basename "$folder")
        entry=""
        for name in disk.E01 disk.s01 overlay.qcow2 child.vmdk disk.qcow2 disk.vmdk disk.vhdx disk.vhd; do
            if [ -f "$folder/$name" ]; then
                entry=$name
                break
            fi
        done
        [ -n "$entry" ] || continue
        raw="$scratch/disk.img"
        [ -f "$folder/expected.raw" ] && raw="$folder/expected.raw"
        rm -rf "$scratch/raw"
        mkdir "$scratch/raw"
        ln -s "$raw" "$scratch/raw/$entry"
        for command in "${container_commands[@]}"; do
            read -ra words <<<"$command"
            compare "$variant/$entry: $command" "$scratch/raw" "$folder" "$entry" "${words[@]}"
        done
    done
fi
exit "$failed"
