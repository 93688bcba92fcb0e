#!/usr/bin/env bash
# drives_test.sh CLI IMAGE CASE: the drive list against the image sizes.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

# The line drives prints for drive N backed by FILE, from the file size alone:
# an image file has no model, and its whole size ends the line in binary
# units.
expected_line() {
    local n=$1 file=$2
    local size cylinders
    size=$(stat -c %s "$file")
    cylinders=$((size / CYLINDER_BYTES))
    printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\traw\t-\t%s\n' "\\\\.\\PhysicalDrive$n" "$file" \
        "$cylinders" $HEADS $SECTORS_PER_TRACK $SECTOR_BYTES $((cylinders * CYLINDER_BYTES)) \
        "$(awk -v b="$size" 'BEGIN { split("KiB MiB GiB TiB", u, " "); v = b / 1024; i = 1
            while (v >= 1024 && i < 4) { v /= 1024; i++ }
            printf "%.1f %s", v, u[i] }')"
}

case $1 in
sample_geometry)
    # The sample is made of exactly 16 whole cylinders.
    [ "$(stat -c %s "$IMAGE")" -eq $((16 * CYLINDER_BYTES)) ] || fail "sample is not 16 cylinders"
    run_cli drives "$IMAGE"
    [ $status -eq 0 ] || fail "exit $status"
    expect_same "drive list" "$(expected_line 0 "$IMAGE")" "$(cat "$WORK/out")"
    ;;
skips_missing_drive)
    # Drive 1 does not exist: the list goes on with drive 2, whose image
    # ends inside its third cylinder, which does not count.
    small="$WORK/small.img"
    truncate -s $((2 * CYLINDER_BYTES + 3 * SECTOR_BYTES)) "$small"
    run_cli drives "$IMAGE" "$WORK/missing.img" "$small"
    [ $status -eq 0 ] || fail "exit $status"
    expect_same "drive list" "$(expected_line 0 "$IMAGE"; expected_line 2 "$small")" \
        "$(cat "$WORK/out")"
    ;;
none_answer)
    # Named, and none answers: no success, and the reason for each.
    run_cli drives "$WORK/missing.img"
    [ $status -eq 1 ] || fail "exit $status"
    grep -qF "cannot read \\\\.\\PhysicalDrive0 ($WORK/missing.img): No such file or directory" \
        "$WORK/err" || fail "no reason on stderr: $(cat "$WORK/err")"
    [ ! -s "$WORK/out" ] || fail "stdout is not empty: $(cat "$WORK/out")"
    grep -q "no drive answered" "$WORK/err" || fail "no note on stderr: $(cat "$WORK/err")"
    ;;
json_columns)
    # drives --json: the text's columns, one JSON object per drive, under names.
    command -v jq >/dev/null || { echo "skipped: jq not found"; exit 77; }
    small="$WORK/small.img"
    truncate -s $((2 * CYLINDER_BYTES)) "$small"
    run_cli drives "$IMAGE" "$small"
    cp "$WORK/out" "$WORK/text"
    run_cli drives --json "$IMAGE" "$small"
    [ $status -eq 0 ] || fail "exit $status"
    # The text's size column is in binary units; the JSON's length is in bytes.
    expect_same "drives --json as columns" "$(cut -f1-9 "$WORK/text")" "$(jq -r '[.device, .path,
        .cylinders, .heads, .sectorspertrack, .sectorsize, .size, .format, (.model // "-")]
        | map(tostring) | join("\t")' "$WORK/out")"
    expect_same "drives --json lengths" "$(stat -c %s "$IMAGE" "$small")" \
        "$(jq -r .length "$WORK/out")"
    ;;
*)
    fail "unknown case $1"
    ;;
esac
