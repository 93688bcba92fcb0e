#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (the fuzz preset, into build-fuzz)
# and runs each for FUZZ_SECONDS seconds (default 60), two at a time, on a
# fresh copy of its committed corpus in fuzz/corpus/TARGET. A crash leaves
# its input in BUILD_DIR/artifacts/TARGET/ and fails the run: add that input
# to the corpus, where the replay tests of the ordinary build keep it.
#
#   FUZZ_SECONDS=45 scripts/run-fuzzers.sh
set -euo pipefail
self=$(realpath "$0")
cd "$(dirname "$self")/.."
build="build-fuzz"
seconds=${FUZZ_SECONDS:-60}
mapfile -t targets <fuzz/targets.txt
# A folder claiming more than its volume is no longer opened (the files
# layer walks each folder itself), but The Sleuth Kit still reads a damaged
# ext inode's symbolic link whole, into memory of the size the inode claims
# (gigabytes, in seconds), whenever it loads that inode for a folder's entry:
# inside the library, before anything outside it sees the inode. The file
# systems' target replays its corpus in every build, but is not fuzzed on a
# clock until the library bounds that.
replay_only=(fuzz_file_systems)
for skipped in "${replay_only[@]}"; do
    for i in "${!targets[@]}"; do
        [ "${targets[$i]}" = "$skipped" ] && unset 'targets[i]'
    done
done
targets=("${targets[@]}")

# run_one TARGET: one bounded fuzzing run; its log is BUILD_DIR/logs/TARGET.log.
run_one() {
    local target=$1
    local corpus=$build/corpus/$target artifacts=$build/artifacts/$target
    rm -rf "$corpus" "$artifacts"
    mkdir -p "$corpus" "$artifacts" "$build/logs"
    cp fuzz/corpus/"$target"/* "$corpus"/
    # Memory the image libraries lose on their own failure paths is named in
    # lsan.supp, as for the sanitized suite.
    if ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=0 \
        LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0" \
        UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
        "$build/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$artifacts/" "$corpus" \
        >"$build/logs/$target.log" 2>&1; then
        echo "$target: $(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' \
            "$build/logs/$target.log" | grep -o '[0-9]*$') runs in ${seconds}s, no crash," \
            "corpus $(ls "$corpus" | wc -l) inputs"
    else
        echo "$target: FAILED; the last lines of $build/logs/$target.log:" >&2
        tail -n 60 "$build/logs/$target.log" >&2
        ls -l "$artifacts" >&2
        return 1
    fi
}

if [ "${1:-}" = --one ]; then
    build=$2
    seconds=$3
    run_one "$4"
    exit
fi

command -v clang++ >/dev/null || { echo "clang++ is not installed (make deps)" >&2; exit 1; }
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

printf '%s\n' "${targets[@]}" | xargs -P 2 -I{} "$self" --one "$build" "$seconds" {}
