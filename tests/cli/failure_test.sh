#!/usr/bin/env bash
# failure_test.sh CLI IMAGE EXIT ARGS...: a command line that must fail with
# exit code EXIT and a message on stderr, print nothing on stdout, and leave
# the image as it was. In ARGS, @IMAGE@ stands for the sample image and
# @MISSING@ for a path that does not exist.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

expected_status=$1
shift
args=()
for arg in "$@"; do
    arg=${arg//@IMAGE@/$IMAGE}
    args+=("${arg//@MISSING@/$WORK/missing.img}")
done

before=$(sha256sum <"$IMAGE")
run_cli "${args[@]}"
after=$(sha256sum <"$IMAGE")

[ $status -lt 128 ] || fail "killed by signal $((status - 128))"
[ $status -eq "$expected_status" ] || fail "exit $status, not $expected_status"
grep -q '^sectorview-cli: ' "$WORK/err" || fail "no message on stderr: $(cat "$WORK/err")"
[ ! -s "$WORK/out" ] || fail "stdout is not empty: $(head -c 300 "$WORK/out")"
[ "$before" = "$after" ] || fail "the image changed"
