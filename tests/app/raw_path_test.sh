#!/usr/bin/env bash
# raw_path_test.sh GUI IMAGE: the window opens an image whose name is not
# valid UTF-8, by the bytes the command line gave; a name it cannot open is
# told on stderr with those bytes.
set -euo pipefail
gui=$1 image=$2

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
odd=$work/$'bad\xff\xfename.img'
cp --sparse=always "$image" "$odd"
before=$(sha256sum <"$odd")

# run PATH: the window on PATH for three seconds; stderr in $work/err.
run() {
    set +e
    QT_QPA_PLATFORM=offscreen timeout 3 "$gui" "$1" 2>"$work/err"
    status=$?
    set -e
    [ $status -eq 124 ] || fail "the window did not stay open (exit $status): $(cat "$work/err")"
}

run "$odd"
! grep -q "cannot" "$work/err" || fail "the window could not open its image: $(cat "$work/err")"

# The check can see a failure: the same kind of name, missing.
run "$work/gone$'\xff'.img"
grep -qF "cannot open $work/gone$'\xff'.img" "$work/err" ||
    fail "a missing odd name is not told: $(cat "$work/err")"

[ "$(sha256sum <"$odd")" = "$before" ] || fail "the image changed"
echo "ok: the window opens a name that is not UTF-8"
