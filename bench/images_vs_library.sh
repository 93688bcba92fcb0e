#!/usr/bin/env bash
# Image containers read by SectorView against each format's own library
# reading the same image, side by side in one run.
#
# 1. The scan: `sectorview-cli scan IMAGE >/dev/null`, the whole program
#    (backend, probe, core scan), against library_read, a process that opens
#    the image through its library alone, reads the same bytes (the whole
#    cylinders) in aligned 1 MiB chunks, as the scan asks its medium for
#    them, and tests each sector for 55 AA as the limit scanner does; the
#    target is at least 0.9. Rounds
#    alternate the two over every image; the median time of each is taken.
# 2. The media alone, in process (image_read_bench): sequential track reads
#    (63 × 512 = 32256 bytes) through the container media against the library
#    in 64 KiB chunks, and the library asked for the tracks directly, which
#    is what the chunk cache saves.
#
# The images hold a copy of the sample disk whose free space is filled with
# compressible text (scripts/fill-free-space.sh), so compressed formats have
# real clusters to inflate. They are made once under BUILD_DIR/bench-images
# and reused; every side reads them from the page cache. With COPIES=N the
# disk is N such copies one after another (under bench-images-xN): on the
# sample disk alone a run takes a tenth of a second, and the programs'
# start-up counts as much as their reading.
#
# VARIANTS="ewf qcow2 ..." measures those folders only (libvhdi reads a
# dynamic VHD at some 35 MB/s, so a gigabyte of it takes half a minute a run).
#
# usage: [COPIES=N] [VARIANTS=...] bench/images_vs_library.sh BUILD_DIR [ROUNDS]
set -euo pipefail

if [[ $# -lt 1 || $# -gt 2 ]]; then
    echo "usage: $0 BUILD_DIR [ROUNDS]" >&2
    exit 2
fi
build=$(realpath "$1")
rounds=${2:-9}
root=$(cd "$(dirname "$0")/.." && pwd)
cli=$build/sectorview-cli
bench=$build/bench/image_read_bench
library_read=$build/bench/library_read
sample=$build/sample-disk.img
copies=${COPIES:-1}
base=$build/bench-images
work=$base
[[ $copies -gt 1 ]] && work=$build/bench-images-x$copies
filled=$work/filled.img
export PATH="$PATH:/usr/local/sbin:/usr/sbin:/sbin"
export LC_ALL=C

for file in "$cli" "$bench" "$library_read" "$sample"; do
    [[ -e $file ]] || { echo "$0: $file not found; build first" >&2; exit 1; }
done
for tool in mcopy mdir debugfs sfdisk ewfacquire qemu-img; do
    command -v "$tool" >/dev/null || { echo "$0: $tool not found (make deps)" >&2; exit 1; }
done

# One folder per variant (scripts/make-container-images.sh), and the file
# given to the programs in it.
read -ra variants <<<"${VARIANTS:-ewf qcow2 qcow2-zlib vmdk-sparse vmdk-stream vmdk-flat vhdx vhd-dynamic vhd-fixed}"
image_of() {
    local files=("$work/$1"/disk.{E01,qcow2,vmdk,vhdx,vhd})
    local file
    for file in "${files[@]}"; do [[ -f $file ]] && { echo "$file"; return; }; done
}

if [[ ! -f $base/filled.img || $base/filled.img -ot $sample ]]; then
    echo "filling the free space of a copy of $sample"
    rm -rf "$base"
    mkdir -p "$base"
    "$root/scripts/fill-free-space.sh" "$sample" "$base/filled.img.part"
    mv "$base/filled.img.part" "$base/filled.img"
fi
if [[ ! -f $filled || $filled -ot $base/filled.img ]]; then
    echo "putting $copies copies of it one after another"
    rm -rf "$work"
    mkdir -p "$work"
    for ((copy = 0; copy < copies; ++copy)); do cat "$base/filled.img"; done >"$filled.part"
    mv "$filled.part" "$filled"
fi
missing=()
for variant in "${variants[@]}"; do [[ -d $work/$variant ]] || missing+=("$variant"); done
if [[ ${#missing[@]} -gt 0 ]]; then
    echo "packing it into: ${missing[*]}"
    SEGMENT_BYTES=$((16 * 1048576)) "$root/scripts/make-container-images.sh" "$filled" "$work" \
        "${missing[@]}"
fi

images=()
echo "raw disk: $(stat -c %s "$filled") bytes; containers:"
for variant in "${variants[@]}"; do
    images+=("$(image_of "$variant")")
    echo "  ${images[-1]#"$work"/}: $(du -cb "$work/$variant"/* | tail -1 | cut -f1) bytes"
done
cat "$work"/*/* >/dev/null

# seconds COMMAND...: runs it with its output thrown away and prints the
# seconds it took, on the clock and on the processor (user and system); a
# command that fails ends the benchmark.
seconds() {
    local TIMEFORMAT='%3R %3U %3S' status=0
    { time "$@" >/dev/null 2>"$work/stderr"; } 2>"$work/time" || status=$?
    if [[ $status -ne 0 ]]; then
        echo "$0: failed: $* ($(cat "$work/stderr"))" >&2
        exit 1
    fi
    awk '{ printf "%s %.3f\n", $1, $2 + $3 }' "$work/time"
}

median() {
    sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}

echo
echo "1. scan (sectorview-cli scan) against the library in 1 MiB chunks (library_read),"
echo "   whole processes, $rounds alternating rounds, median"
times=$(mktemp)
trap 'rm -f "$times" "$work/stderr" "$work/time"' EXIT
# measure IMAGE SIDE COMMAND...: one run of COMMAND, noted as SIDE's for IMAGE.
measure() {
    local image=$1 side=$2 measured
    shift 2
    measured=$(seconds "$@")
    echo "$image $side $measured" >>"$times"
}
for ((round = 1; round <= rounds; ++round)); do
    for image in "${images[@]}"; do
        # Which side goes first changes every round.
        if ((round % 2)); then
            measure "$image" library "$library_read" "$image"
            measure "$image" scan "$cli" scan "$image"
        else
            measure "$image" scan "$cli" scan "$image"
            measure "$image" library "$library_read" "$image"
        fi
    done
done
# side IMAGE SIDE COLUMN: the median of SIDE's times for IMAGE, column 3 on
# the clock, 4 on the processor.
side() {
    awk -v i="$1" -v s="$2" -v c="$3" '$1 == i && $2 == s { print $c }' "$times" | median
}
printf '%-24s %-6s %8s %8s %8s %8s %8s %8s\n' image format scan library scan library \
    "scan/" "scan/"
printf '%-24s %-6s %8s %8s %8s %8s %8s %8s\n' "" "" "s" "s" "MB/s" "MB/s" library "library"
printf '%-24s %-6s %8s %8s %8s %8s %8s %8s\n' "" "" "" "" "" "" "" "(CPU)"
worst=
for image in "${images[@]}"; do
    bytes=$("$library_read" "$image" | cut -d' ' -f1)
    format=$("$cli" drives "$image" | cut -f 8)
    line=$(awk -v n="${image#"$work"/}" -v f="$format" -v b="$bytes" -v s="$(side "$image" scan 3)" \
        -v l="$(side "$image" library 3)" -v sc="$(side "$image" scan 4)" \
        -v lc="$(side "$image" library 4)" \
        'BEGIN { printf "%-24s %-6s %8.3f %8.3f %8.0f %8.0f %8.2f %8.2f", n, f, s, l,
                 b / s / 1e6, b / l / 1e6, l / s, lc / sc }')
    echo "$line"
    ratio=$(awk '{ print $(NF - 1) }' <<<"$line")
    worst=$(printf '%s\n%s\n' "$worst" "$ratio" | sed '/^$/d' | sort -g | head -n 1)
done
echo "target: scan / library >= 0.90 for every format; lowest: $worst"

echo
echo "2. track reads through the media against the library, in process"
"$bench" --rounds 5 "${images[@]}"
echo "target: medium / lib 64K >= 0.80 for every format"
