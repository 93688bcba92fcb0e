#!/usr/bin/env bash
# help_test.sh CLI IMAGE ARGS...: a help request prints the usage of the
# program or command on stdout and exits 0; --version prints the program's
# name and EXPECTED_VERSION (the project's version) on one line.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

run_cli "$@"
[ $status -eq 0 ] || fail "exit $status"
[ ! -s "$WORK/err" ] || fail "stderr: $(cat "$WORK/err")"
if [ "$1" = --version ]; then
    expect_same "version" "sectorview-cli ${EXPECTED_VERSION:?}" "$(cat "$WORK/out")"
    exit 0
fi
command=""
[ "$1" = "${1#-}" ] && command=" $1"
head -n 1 "$WORK/out" | grep -q "^Usage: sectorview-cli$command " ||
    fail "no usage line: $(head -n 1 "$WORK/out")"
