#!/usr/bin/env bash
# output_failure_test.sh CLI IMAGE: output that cannot be written fails every
# command with the reason on stderr and exit status 1: standard output on a
# full device (/dev/full) and closed (>&-). Nothing reads as success.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

commands=(
    "--help"
    "--version"
    "scan --help"
    "drives $IMAGE"
    "dump --lba 0 --count 10000 $IMAGE"
    "scan $IMAGE"
)
for command in "${commands[@]}"; do
    for target in full closed; do
        set +e
        if [ $target = full ]; then
            # shellcheck disable=SC2086
            "$CLI" $command >/dev/full 2>"$WORK/err"
        else
            # shellcheck disable=SC2086
            "$CLI" $command >&- 2>"$WORK/err"
        fi
        status=$?
        set -e
        reason="No space left on device"
        [ $target = full ] || reason="Bad file descriptor"
        [ $status -eq 1 ] || fail "$command to a $target output: exit $status"
        grep -qx "sectorview-cli: cannot write to standard output: $reason" "$WORK/err" ||
            fail "$command to a $target output: $(cat "$WORK/err")"
    done
done
echo "ok: every command fails on a full and on a closed output"
