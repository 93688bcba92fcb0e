#!/usr/bin/env bash
# The kept translations are what lupdate makes of the decoders' phrases now: a
# phrase added or changed in a decoder without the .ts following, or a phrase
# the .ts holds without its Chinese, fails here. lupdate works on a copy; the
# kept .ts is never written.
#
#   translations_current_test.sh LUPDATE KEPT_TS [LUPDATE_OPTION…] -- SOURCE…
set -euo pipefail
lupdate=$1 kept=$2
shift 2
options=()
while [ $# -gt 0 ] && [ "$1" != -- ]; do
    options+=("$1")
    shift
done
[ $# -gt 0 ] && shift
[ $# -gt 0 ] || { echo "no sources given" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
copy=$work/current.ts
cp "$kept" "$copy"
if ! "$lupdate" "${options[@]}" "$@" -ts "$copy" >"$work/lupdate.log" 2>&1; then
    cat "$work/lupdate.log" >&2
    exit 1
fi

failed=0
if grep -n -B2 'type="unfinished"' "$copy" >"$work/unfinished"; then
    echo "phrases without their Chinese (run the update_translations target and translate):" >&2
    cat "$work/unfinished" >&2
    failed=1
fi
if ! diff -u "$kept" "$copy" >"$work/diff"; then
    echo "the kept .ts is not what lupdate makes of the decoders now:" >&2
    cat "$work/diff" >&2
    failed=1
fi
exit "$failed"
