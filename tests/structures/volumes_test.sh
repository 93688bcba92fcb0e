#!/usr/bin/env bash
# volumes_test.sh CLI IMAGES CASE: what 'sectorview-cli parts' and 'explain'
# name of the volumes make_volume_images.sh made (xfs, btrfs, LUKS1 and 2,
# LVM2, swap, ISO 9660, bcache, md), against blkid -p on the same sectors:
# type, label, UUID and version; and what they say when the sectors a probe
# needs cannot be read.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh" "$@" blkid jq
[ -f "$IMAGES/ready" ] || fail "no images in $IMAGES (the structure_images fixture)"
[ -f "$IMAGES/volumes.img" ] || skip "no volumes image: $(cat "$IMAGES/volumes-skipped.txt" 2>/dev/null)"

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

# run COMMAND ARGS...: sectorview-cli with a time limit, its output in $WORK/out.
run() {
    local status=0
    timeout 60 "$CLI" "$@" >"$WORK/out" 2>"$WORK/err" || status=$?
    [ $status -ne 124 ] || fail "$* hangs"
    [ $status -eq 0 ] || fail "$*: exit $status: $(cat "$WORK/err")"
}

# blkid_says IMAGE START SECTORS: blkid -p's TYPE, LABEL, UUID and VERSION of
# the sectors given, as one JSON object (null where it says nothing).
blkid_says() {
    local image=$1 start=$2 sectors=$3 tag values=()
    for tag in TYPE LABEL UUID VERSION; do
        values+=("$(blkid -p -O $((start * 512)) -S $((sectors * 512)) -s "$tag" -o value \
            "$image" || true)")
    done
    jq -n -c --arg type "${values[0]}" --arg lbl "${values[1]}" --arg uuid "${values[2]}" \
        --arg version "${values[3]}" \
        '{type: $type, "label": $lbl, uuid: $uuid, version: $version}
         | with_entries(.value |= if . == "" then null else . end)'
}

# ours FILTER: the type, label, uuid and version of the object FILTER picks
# from $WORK/out, or all null when it is null.
ours() {
    jq -c "$1"' | {type: .type, "label": .label, uuid: .uuid, version: .version}' "$WORK/out"
}

# The machine name explain gives a volume's start, from blkid's TYPE.
kind_of() {
    case $1 in
    crypto_LUKS) echo luks ;;
    LVM2_member) echo lvm2-pv ;;
    linux_raid_member) echo linux-raid ;;
    null) echo unknown ;;
    *) echo "$1" | tr 'A-Z_' 'a-z-' ;;
    esac
}

readonly DISK=$IMAGES/volumes.img

case $case_name in
partitions_as_blkid)
    # Each partition's file system in parts --json is blkid -p's, and every
    # kind made is named.
    run parts --json "$DISK"
    jq -c '.partitiontable.partitions[] | [.number, .start, .size]' "$WORK/out" >"$WORK/parts"
    named=0
    while IFS=, read -r number start size; do
        number=${number#[} size=${size%]}
        theirs=$(blkid_says "$DISK" "$start" "$size")
        mine=$(ours ".partitiontable.partitions[] | select(.number == $number) | .filesystem")
        [ "$mine" = "$theirs" ] || fail "partition $number: blkid -p says $theirs, parts $mine"
        [ "$(jq -r .type <<<"$theirs")" = null ] || named=$((named + 1))
    done <"$WORK/parts"
    made=$(($(wc -l <"$WORK/parts") - $(wc -l <"$IMAGES/volumes-skipped.txt" 2>/dev/null || echo 0)))
    [ "$named" -eq "$made" ] || fail "$named partitions named, $made volumes made"
    # An empty partition is null, not a file system of no name.
    if [ -s "$IMAGES/volumes-skipped.txt" ]; then
        jq -e '[.partitiontable.partitions[] | select(.filesystem == null)] | length > 0' \
            "$WORK/out" >/dev/null || fail "no partition is null"
    fi
    ;;
text_table)
    # The text table names them too, LUKS by blkid's name and label.
    run parts "$DISK"
    grep -qE '^4 +911360 +976895 +65536 +32\.0 MiB +Linux filesystem +vol-luks2 +crypto_LUKS +luks2vol$' \
        "$WORK/out" || fail "the LUKS2 row: $(cat "$WORK/out")"
    grep -qE '^1 .* +vol-xfs +xfs +xfsvol$' "$WORK/out" || fail "the xfs row: $(cat "$WORK/out")"
    ;;
explain_starts)
    # explain at each partition's first sector names the volume as blkid does.
    run parts --json "$DISK"
    jq -c '.partitiontable.partitions[] | [.start, .size]' "$WORK/out" >"$WORK/parts"
    while IFS=, read -r start size; do
        start=${start#[} size=${size%]}
        theirs=$(blkid_says "$DISK" "$start" "$size")
        run explain --json --lba "$start" "$DISK"
        kind=$(jq -r .kind "$WORK/out")
        [ "$kind" = "$(kind_of "$(jq -r .type <<<"$theirs")")" ] ||
            fail "sector $start: kind $kind, blkid -p says $theirs"
        [ "$kind" = unknown ] && continue
        mine=$(ours .volume)
        [ "$mine" = "$theirs" ] || fail "sector $start: blkid -p says $theirs, explain $mine"
        # The sector after it is no volume's start.
        run explain --json --lba $((start + 1)) "$DISK"
        [ "$(jq -r .kind "$WORK/out")" = unknown ] || fail "sector $((start + 1)): $(cat "$WORK/out")"
    done <"$WORK/parts"
    # Where the signature lies in the first sector, it is a field of its bytes.
    run explain --json --lba 2048 "$DISK"
    [ "$(jq -c '[.fields[] | {name, offset, raw}]' "$WORK/out")" = \
        '[{"name":"SBMAGIC","offset":0,"raw":"58 46 53 42"}]' ] || fail "xfs: $(cat "$WORK/out")"
    ;;
whole_drive)
    # A volume on a drive without a partition table: the table's own
    # filesystem, the text's one line, and explain at sector 0.
    for image in swap.img iso.img; do
        [ -f "$IMAGES/$image" ] || skip "no $image: $(cat "$IMAGES/volumes-skipped.txt")"
        disk=$IMAGES/$image
        sectors=$(($(stat -c %s "$disk") / 512))
        theirs=$(blkid_says "$disk" 0 "$sectors")
        run parts --json "$disk"
        [ "$(ours .partitiontable.filesystem)" = "$theirs" ] ||
            fail "$image: blkid -p says $theirs, parts $(jq -c .partitiontable "$WORK/out")"
        [ "$(jq -c '.partitiontable | [.label, .partitions]' "$WORK/out")" = '[null,[]]' ] ||
            fail "$image: $(cat "$WORK/out")"
        run parts "$disk"
        line="Whole-drive volume: $(jq -r '.type + ", label \"" + .label + "\", UUID " + .uuid +
            (if .version then ", version " + .version else "" end)' <<<"$theirs")"
        grep -qxF "$line" "$WORK/out" || fail "$image: no line '$line': $(cat "$WORK/out")"
        run explain --json --lba 0 "$disk"
        [ "$(ours .volume)" = "$theirs" ] || fail "$image sector 0: $(cat "$WORK/out")"
    done
    ;;
head_unreadable)
    # A bad sector in the xfs partition's first 2 MiB: nothing is guessed,
    # the sectors are named, in the JSON, the notes, the table and explain.
    SECTORVIEW_FAULTS="bad=2100" run parts --json "$DISK"
    jq -e '.partitiontable.partitions[0].filesystem
           | .type == null and (.problem | test("^sectors 2048 to 6143 cannot be read: a bad sector"))' \
        "$WORK/out" >/dev/null || fail "the xfs partition: $(jq -c .partitiontable.partitions[0] "$WORK/out")"
    jq -r '.partitiontable.notes[]' "$WORK/out" | grep -q '^partition 1: sectors 2048 to 6143' ||
        fail "no note: $(jq -c .partitiontable.notes "$WORK/out")"
    SECTORVIEW_FAULTS="bad=2100" run parts "$DISK"
    grep -qE '^1 .* vol-xfs +\?$' "$WORK/out" || fail "the row: $(cat "$WORK/out")"
    SECTORVIEW_FAULTS="bad=2100" run explain --json --lba 2048 "$DISK"
    jq -e '.kind == "unknown" and (.notes | any(test("sectors 2048 to 6143 cannot be read")))' \
        "$WORK/out" >/dev/null || fail "explain: $(cat "$WORK/out")"
    ;;
tail_unreadable)
    # A bad sector in the xfs partition's last MiB: xfs is named from its
    # head, and the unread tail (where an md superblock would lie) is said.
    SECTORVIEW_FAULTS="bad=616000" run parts --json "$DISK"
    jq -e '.partitiontable.partitions[0].filesystem
           | .type == "xfs" and (.problem | test("^sectors 614400 to 616447 cannot be read"))' \
        "$WORK/out" >/dev/null || fail "the xfs partition: $(jq -c .partitiontable.partitions[0] "$WORK/out")"
    ;;
through_qcow2)
    # Read inside a QCOW2 image, whose bytes libblkid could not read itself:
    # the same volumes, through our own reads of the container.
    command -v qemu-img >/dev/null || skip "qemu-img not found (make deps)"
    qemu-img convert -O qcow2 "$DISK" "$WORK/volumes.qcow2"
    run parts --json "$DISK"
    jq -c '[.partitiontable.partitions[].filesystem]' "$WORK/out" >"$WORK/raw"
    run parts --json "$WORK/volumes.qcow2"
    jq -c '[.partitiontable.partitions[].filesystem]' "$WORK/out" | cmp -s - "$WORK/raw" ||
        fail "in QCOW2: $(jq -c '[.partitiontable.partitions[].filesystem.type]' "$WORK/out")"
    run explain --json --lba 911360 "$WORK/volumes.qcow2"
    [ "$(jq -r .kind "$WORK/out")" = luks ] || fail "the LUKS2 start in QCOW2: $(cat "$WORK/out")"
    ;;
*) fail "unknown case $case_name" ;;
esac
echo "ok: $case_name"
