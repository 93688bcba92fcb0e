#!/usr/bin/env bash
# failure_test.sh CLI IMAGE [--says TEXT] EXIT ARGS...: a command line that
# must fail at once with exit code EXIT and a message on stderr (one short
# line holding TEXT, when given), print nothing on stdout, and leave the
# image as it was. In ARGS, @IMAGE@ stands for the sample image, @MISSING@
# for a path that does not exist, @FIFO@ for a FIFO no one writes to,
# @FOLDER@ for a folder, @JUNK@ for a file of random bytes and @LONGWORD@
# for a text file whose one line is a word of 512 letters.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

says=
if [ "$1" = --says ]; then
    says=$2
    shift 2
fi
expected_status=$1
shift
mkfifo "$WORK/fifo"
mkdir "$WORK/folder"
head -c 65536 /dev/urandom >"$WORK/junk"
printf '%0512d\n' 0 | tr 0 x >"$WORK/longword"
args=()
for arg in "$@"; do
    arg=${arg//@IMAGE@/$IMAGE}
    arg=${arg//@FIFO@/$WORK/fifo}
    arg=${arg//@FOLDER@/$WORK/folder}
    arg=${arg//@JUNK@/$WORK/junk}
    arg=${arg//@LONGWORD@/$WORK/longword}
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
if [ -n "$says" ]; then
    message=$(grep -m1 '^sectorview-cli: ' "$WORK/err")
    [[ $message == *"$says"* ]] || fail "the message does not say '$says': $message"
    [ ${#message} -le 300 ] || fail "the message is ${#message} characters long: $message"
fi
