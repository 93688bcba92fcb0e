#!/usr/bin/env bash
# help_test.sh CLI IMAGE ARGS...: a help request prints the usage of the
# program or command on stdout and exits 0.
source "$(dirname "$0")/lib.sh"

run_cli "$@"
[ $status -eq 0 ] || fail "exit $status"
[ ! -s "$WORK/err" ] || fail "stderr: $(cat "$WORK/err")"
command=""
[ "$1" = "${1#-}" ] && command=" $1"
head -n 1 "$WORK/out" | grep -q "^Usage: sectorview-cli$command " ||
    fail "no usage line: $(head -n 1 "$WORK/out")"
