#!/usr/bin/env bash
# Long runs, each bounded: 100 000 scroll steps of the main window and full
# scans of a large sparse image. Memory must stay flat (resident size after
# the last step against after the first tenth; peak of a scan of the large
# image against one of a small image), LeakSanitizer must find no leak in the
# main window's run and valgrind's memcheck none in the command line's scan.
#
#   scripts/soak.sh
#   SOAK_STEPS (100000), SOAK_IMAGE_GIB (8), SOAK_FLAT_KIB (1024) tune it.
set -euo pipefail
export LC_ALL=C
cd "$(dirname "$0")/.."
build=build
asan="build-asan"
steps=${SOAK_STEPS:-100000}
image_gib=${SOAK_IMAGE_GIB:-8}
flat_kib=${SOAK_FLAT_KIB:-1024}
export QT_QPA_PLATFORM=offscreen

fail() {
    echo "FAIL: $*" >&2
    exit 1
}
command -v valgrind >/dev/null || fail "valgrind is not installed (make deps)"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cmake --build "$build" --target sector_view_driver sectorview-cli sample_disk
[ -f "$asan/build.ninja" ] || cmake --preset asan >/dev/null
cmake --build "$asan" -j2 --target sector_view_driver sample_disk
sample=$build/sample-disk.img

# sparse_image GIB PATH: a sparse image of GIB GiB, zero but for three boot
# signatures: in the first sector, in the middle and in the last sector of
# the last whole cylinder (the scan reads whole cylinders of 255 x 63 sectors).
sparse_image() {
    local gib=$1 path=$2
    local cylinder_sectors=$((255 * 63))
    local last=$(((gib * 1024 * 1024 * 2 / cylinder_sectors) * cylinder_sectors - 1))
    truncate -s "${gib}G" "$path"
    for sector in 0 $((last / 2)) $last; do
        printf '\x55\xaa' | dd of="$path" bs=1 seek=$((sector * 512 + 510)) conv=notrunc status=none
    done
}
big=$work/big.img
sparse_image "$image_gib" "$big"
small=$work/small.img
sparse_image 1 "$small"

# elapsed COMMAND...: runs COMMAND and says how long it took.
elapsed() {
    local start=$SECONDS
    "$@"
    echo "  ($((SECONDS - start)) s)"
}

echo "== $steps scroll steps of the main window: resident memory"
scroll() {
    "$build/sector_view_driver" --steps "$steps" --rss-every $((steps / 10)) "$sample" \
        >"$work/rss.out" || fail "the main window's run failed: $(cat "$work/rss.out")"
}
elapsed scroll
first=$(awk '$1 == "rss" { print $3; exit }' "$work/rss.out")
final=$(awk '$1 == "rss" { v = $3 } END { print v }' "$work/rss.out")
echo "  VmRSS after $((steps / 10)) steps: $first KiB, after $steps: $final KiB"
[ $((final - first)) -le "$flat_kib" ] || fail "memory grew by $((final - first)) KiB"

echo "== $steps scroll steps, locates and a scan under LeakSanitizer"
reports=$PWD/$asan/soak-reports
rm -rf "$reports"
mkdir -p "$reports"
leak_run() {
    (
        # shellcheck source=sanitizer-env.sh
        source scripts/sanitizer-env.sh "$reports"
        # Nothing here throws through Qt, so no suppression needs whole
        # stacks; the quick unwinder makes the run seven times faster.
        export ASAN_OPTIONS="$ASAN_OPTIONS:fast_unwind_on_malloc=1"
        "$asan/sector_view_driver" --steps "$steps" --locate --scan "$sample" >"$work/lsan.out"
    ) || fail "the sanitized run failed: $(cat "$work/lsan.out" "$reports"/* 2>/dev/null)"
}
elapsed leak_run
if compgen -G "$reports/*" >/dev/null; then
    cat "$reports"/*
    fail "sanitizer reports (above)"
fi

echo "== scan of a ${image_gib} GiB sparse image: peak memory against a 1 GiB one"
peak_kib() {
    /usr/bin/time -f '%M' -o "$work/peak" "$build/sectorview-cli" scan "$1" >"$work/hits" ||
        fail "the scan of $1 failed"
    cat "$work/peak"
}
small_peak=$(peak_kib "$small")
big_peak=$(peak_kib "$big")
echo "  peak resident: $small_peak KiB (1 GiB), $big_peak KiB (${image_gib} GiB)"
[ $((big_peak - small_peak)) -le "$flat_kib" ] || fail "the scan's memory grows with the disk"

echo "== the same scan under valgrind memcheck"
memcheck() {
    valgrind -q --leak-check=full --errors-for-leak-kinds=definite,indirect --error-exitcode=1 \
        "$build/sectorview-cli" scan "$big" >"$work/hits" 2>"$work/valgrind.err" || {
        cat "$work/valgrind.err" >&2
        fail "valgrind found errors or leaks (above)"
    }
}
elapsed memcheck
[ "$(wc -l <"$work/hits")" -eq 3 ] || fail "expected 3 hits, got: $(cat "$work/hits")"

echo "== the main window's scan of the same image under LeakSanitizer"
big_scan() {
    (
        # shellcheck source=sanitizer-env.sh
        source scripts/sanitizer-env.sh "$reports"
        export ASAN_OPTIONS="$ASAN_OPTIONS:fast_unwind_on_malloc=1"
        "$asan/sector_view_driver" --scan "$big" >"$work/big.out"
    ) || fail "the sanitized scan failed: $(cat "$work/big.out" "$reports"/* 2>/dev/null)"
}
elapsed big_scan
grep -qx 'hits 3' "$work/big.out" || fail "expected 3 hits: $(cat "$work/big.out")"
if compgen -G "$reports/*" >/dev/null; then
    cat "$reports"/*
    fail "sanitizer reports (above)"
fi
echo "soak: no leak, flat memory"
