#!/usr/bin/env bash
# image_test.sh CLI RAW CASE FOLDER FILE EXPECTED...: an image container made by
# its format's own tool from the raw disk RAW (tests/support/
# make_sample_images.sh), given to the program as FOLDER/FILE beside RAW.
#   same_as_raw: drives, dump and scan of the container equal those of RAW
#     byte for byte, but for the path and the format column of drives, which
#     must say EXPECTED.
#   refused: dump --lba 0 and drives exit 1, without a crash, with nothing on
#     stdout and a line on stderr naming the file and holding each EXPECTED
#     part of the reason.
# Either way no file of FOLDER changes.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

mode=$1
folder=$(dirname "$IMAGE")/$2
container=$folder/$3
shift 3
expected=("$@")
[ ${#expected[@]} -gt 0 ] || fail "nothing expected"
if [ ! -f "$(dirname "$IMAGE")/ready" ]; then
    echo "SKIP: the sample images were not made (a tool is missing; make deps)"
    exit 77
fi
[ -f "$container" ] || fail "no container at $container"

hashes() {
    (cd "$folder" && sha256sum -- *)
}
before=$(hashes)

# on_both NAME ARGS...: runs the CLI with ARGS and the raw disk, then with
# ARGS and the container; each side's stdout, stderr and exit status land in
# $WORK/NAME.raw.* and $WORK/NAME.container.*.
on_both() {
    local name=$1 side path
    shift
    for side in raw container; do
        path=$IMAGE
        [ $side = container ] && path=$container
        run_cli "$@" "$path"
        [ $status -lt 128 ] || fail "$* $path: killed by signal $((status - 128))"
        mv "$WORK/out" "$WORK/$name.$side.out"
        mv "$WORK/err" "$WORK/$name.$side.err"
        echo $status >"$WORK/$name.$side.status"
    done
}

# same NAME WHAT: the two sides of on_both NAME agree byte for byte, on
# stderr once the container's path reads as the raw disk's; WHAT says what
# was compared.
same() {
    local name=$1 what=$2
    [ "$(cat "$WORK/$name.raw.status")" -eq 0 ] ||
        fail "$what of the raw disk: exit $(cat "$WORK/$name.raw.status"): $(cat "$WORK/$name.raw.err")"
    expect_same "the exit status of $what" "$(cat "$WORK/$name.raw.status")" \
        "$(cat "$WORK/$name.container.status")"
    cmp "$WORK/$name.raw.out" "$WORK/$name.container.out" >&2 ||
        fail "$what differs from the raw disk's"
    local err
    err=$(cat "$WORK/$name.container.err")
    expect_same "stderr of $what" "$(cat "$WORK/$name.raw.err")" "${err//"$container"/"$IMAGE"}"
}

same_as_raw() {
    # drives: the raw disk's line with the container's path and format.
    on_both drives drives
    [ "$(cat "$WORK/drives.container.status")" -eq 0 ] ||
        fail "drives: exit $(cat "$WORK/drives.container.status"): $(cat "$WORK/drives.container.err")"
    [ "$(cut -f 8 "$WORK/drives.raw.out")" = raw ] ||
        fail "the raw disk's format column: $(cat "$WORK/drives.raw.out")"
    expect_same "drives" \
        "$(awk -v path="$container" -v format="${expected[0]}" 'BEGIN { FS = OFS = "\t" }
            { $2 = path; $8 = format; print }' "$WORK/drives.raw.out")" \
        "$(cat "$WORK/drives.container.out")"
    expect_same "stderr of drives" "$(cat "$WORK/drives.raw.err")" \
        "$(cat "$WORK/drives.container.err")"

    # dump: the MBR, every partition's first sector (boot sectors and the
    # extended partition's first record), every sector the scan of the raw
    # disk finds (the other boot records and backups), a stretch of the text
    # that fills the free space across a 256 KiB boundary (where the media's
    # chunks and the formats' grains end), and the last sector.
    local sectors last middle lba count
    sectors=$(($(stat -c %s "$IMAGE") / SECTOR_BYTES))
    last=$((sectors - 1))
    middle=$((sectors / 2 / 512 * 512 - 5))
    run_cli scan "$IMAGE"
    [ $status -eq 0 ] || fail "scan of the raw disk: exit $status"
    {
        echo "0 1"
        partitions | awk '{ print $2, 1 }'
        hits_as_lba <"$WORK/out" | awk '{ print $1, 1 }'
        echo "$middle 10"
        echo "$last 1"
    } | sort -n -u >"$WORK/dumps"
    [ "$(wc -l <"$WORK/dumps")" -ge 10 ] || fail "too few sectors to dump: $(cat "$WORK/dumps")"
    while read -r lba count; do
        on_both dump dump --lba "$lba" --count "$count"
        same dump "dump --lba $lba --count $count"
    done <"$WORK/dumps"
    # The stretch in the middle lies in the text that fills the free space,
    # so a compressed container had real data to give back there.
    # (Through a file: grep -q leaving a pipe early would kill dd, and
    # pipefail would take that for a fault.)
    dd if="$IMAGE" of="$WORK/middle" bs=$SECTOR_BYTES skip="$middle" count=10 status=none
    grep -qa 'SectorView sample line' "$WORK/middle" ||
        fail "no filling text in the middle of the raw disk"

    # scan: every hit, in order.
    on_both scan scan
    same scan "scan"
    [ -s "$WORK/scan.container.out" ] || fail "the scan found nothing"
}

refused() {
    local args part
    for args in "dump --lba 0" drives; do
        # shellcheck disable=SC2086 # the words of the command
        run_cli $args "$container"
        [ $status -lt 128 ] || fail "$args: killed by signal $((status - 128))"
        [ $status -eq 1 ] || fail "$args: exit $status, not 1: $(cat "$WORK/err")"
        [ ! -s "$WORK/out" ] || fail "$args: stdout is not empty: $(head -c 300 "$WORK/out")"
        grep -F -- "($container): " "$WORK/err" >"$WORK/named" ||
            fail "$args: no line names $container: $(cat "$WORK/err")"
        for part in "${expected[@]}"; do
            grep -qF -- "$part" "$WORK/named" ||
                fail "$args: the line naming $container does not say '$part': $(cat "$WORK/named")"
        done
    done
}

case $mode in
same_as_raw | refused) "$mode" ;;
*) fail "unknown case $mode" ;;
esac

after=$(hashes)
expect_same "the files of $folder (sha256)" "$before" "$after"
