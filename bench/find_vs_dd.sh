#!/usr/bin/env bash
# The find against dd over one cached 1 GiB image of random bytes, in one
# run: dd reading it in 1 MiB blocks, a find of a 4-byte pattern, ripgrep
# counting the same 4 bytes (read(2), one thread, as the find does) and a
# find at one offset of every sector. Then an all-zero 2-byte pattern over a
# sparse zero image with growing --max-hits: peak memory stays flat and the
# time grows with the hits. Every file it makes lies under BUILD_DIR.
#
# usage: bench/find_vs_dd.sh BUILD_DIR
set -euo pipefail

if [[ $# -ne 1 ]]; then
    echo "usage: $0 BUILD_DIR" >&2
    exit 2
fi
build=$1
cli=$build/sectorview-cli
img=$build/bench-find-1g.img
zero=$build/bench-find-zero.img
rounds=3
readonly image_bytes=$((1 << 30))

if [[ ! -x $cli ]]; then
    echo "$0: $cli not found; build first" >&2
    exit 1
fi
if ! command -v rg >/dev/null; then
    echo "$0: rg not found; install ripgrep (scripts/install-deps.sh)" >&2
    exit 1
fi

# The images are fixtures of this script, made once and reused.
if [[ ! -f $img || $(stat -c %s "$img") -ne $image_bytes ]]; then
    echo "making $img (1 GiB of random bytes)"
    head -c 1G /dev/urandom >"$img.part"
    mv "$img.part" "$img"
fi
if [[ ! -f $zero || $(stat -c %s "$zero") -ne $image_bytes ]]; then
    rm -f "$zero"
    truncate -s $image_bytes "$zero"
fi

# Both sides read from the page cache, so the figures compare the programs,
# not the disk under them.
cat "$img" >/dev/null

# Runs one command with its output thrown away and leaves the seconds it took
# in $elapsed; a command that fails ends the script.
time_run() {
    local start end
    start=$EPOCHREALTIME
    if ! "$@" >/dev/null 2>&1; then
        echo "$0: failed: $*" >&2
        exit 1
    fi
    end=$EPOCHREALTIME
    elapsed=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.6f", b - a }')
}

# ripgrep's count of the lines holding the 4 bytes of the find, taken as
# bytes, not UTF-8: (?-u) makes \xNN one byte. No line found is no failure.
rg_count() {
    rg --no-mmap -j1 -a "$@" '(?-u)\x4E\x54\x46\x53' "$img" || [[ $? -eq 1 ]]
}

median() {
    printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}

# The find and ripgrep agree on the hits before their times are compared.
find_hits=$("$cli" find --hex "4E 54 46 53" "$img" | wc -l)
rg_hits=$(rg_count --count-matches)
if [[ $find_hits -ne ${rg_hits:-0} ]]; then
    echo "$0: the find found $find_hits hits, ripgrep ${rg_hits:-0}" >&2
    exit 1
fi

dd_times=()
find_times=()
rg_times=()
at_times=()
for ((round = 1; round <= rounds; ++round)); do
    time_run dd if="$img" of=/dev/null bs=1M
    dd_times+=("$elapsed")
    time_run "$cli" find --hex "4E 54 46 53" "$img"
    find_times+=("$elapsed")
    time_run rg_count -c
    rg_times+=("$elapsed")
    time_run "$cli" find --hex "55 AA" --at 510 "$img"
    at_times+=("$elapsed")
    echo "round $round: dd ${dd_times[-1]} s, find ${find_times[-1]} s, rg ${rg_times[-1]} s," \
        "find --at ${at_times[-1]} s"
done

awk -v b="$image_bytes" -v dd="$(median "${dd_times[@]}")" \
    -v f="$(median "${find_times[@]}")" -v rg="$(median "${rg_times[@]}")" \
    -v at="$(median "${at_times[@]}")" 'BEGIN {
    printf "dd bs=1M:                     median %.3f s, %.0f MB/s\n", dd, b / dd / 1e6
    printf "find --hex \"4E 54 46 53\":     median %.3f s, %.0f MB/s\n", f, b / f / 1e6
    printf "rg --no-mmap -j1 of the same: median %.3f s, %.0f MB/s\n", rg, b / rg / 1e6
    printf "find --hex \"55 AA\" --at 510:  median %.3f s, %.0f MB/s\n", at, b / at / 1e6
    printf "find / dd throughput: %.2f (target \xe2\x89\xa5 0.9)\n", dd / f
    printf "find / rg throughput: %.2f (target > 1)\n", rg / f
    printf "find --at / dd throughput: %.2f (target \xe2\x89\xa5 0.9)\n", dd / at
}'

# Every place of 00 00 over zeros is a hit: the hits are written as found,
# never kept, so peak memory stays that of one read buffer, and the time
# grows with the hits written.
if [[ -x /usr/bin/time ]]; then
    for hits in 10000 100000 1000000; do
        out=$(mktemp -p "$build")
        /usr/bin/time -f "%e %M" -o "$out" "$cli" find --hex "00 00" --max-hits $hits "$zero" \
            >"$build/bench-find-hits.txt"
        read -r seconds kib <"$out"
        rm -f "$out"
        lines=$(wc -l <"$build/bench-find-hits.txt")
        awk -v n="$hits" -v l="$lines" -v s="$seconds" -v k="$kib" 'BEGIN {
            printf "00 00 over zeros, --max-hits %7d: %7d lines, %.2f s, %.2f us per hit, peak RSS %d KiB\n",
                n, l, s, s * 1e6 / n, k
        }'
    done
    rm -f "$build/bench-find-hits.txt"
else
    echo "peak RSS: skipped (/usr/bin/time not installed; Debian package 'time')"
fi
