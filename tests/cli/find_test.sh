#!/usr/bin/env bash
# find_test.sh CLI IMAGE CASE: find against grep -obUaP and a Python search
# of the same bytes, against the scan, on an NTFS image made by mkfs.ntfs and
# on a loop device of 4096-byte sectors; Ctrl-C and the progress bar.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
case_name=$1

# Every place (overlapping ones too) where a hex pattern with ?? occurs in
# FILE, as "LBA OFFSET" in sectors of SECTOR bytes, optionally only at byte
# AT of a sector: Python's own regular expressions over the file.
python_find() {
    python3 - "$@" <<'PY'
import mmap, re, sys
path, pattern, sector = sys.argv[1], sys.argv[2], int(sys.argv[3])
at = int(sys.argv[4]) if len(sys.argv) > 4 else None
parts = [b"." if p == "??" else re.escape(bytes.fromhex(p)) for p in pattern.split()]
regex = re.compile(b"(?=" + b"".join(parts) + b")", re.DOTALL)
with open(path, "rb") as f, mmap.mmap(f.fileno(), 0, access=mmap.ACCESS_READ) as data:
    for m in regex.finditer(data):
        if at is None or m.start() % sector == at:
            print(m.start() // sector, m.start() % sector)
PY
}

# The find's hits as "LBA OFFSET", from its JSON lines.
find_hits() {
    run_cli find --json "$@"
    [ "$status" -eq 0 ] || fail "find $*: exit $status: $(cat "$WORK/err")"
    python3 -c '
import json, sys
for line in sys.stdin:
    hit = json.loads(line)
    assert hit["byte"] == hit["lba"] * int(sys.argv[1]) + hit["offset"]
    print(hit["lba"], hit["offset"])' "${SECTOR:-512}" <"$WORK/out"
}

# Byte offsets of grep's matches of a Perl pattern, as "LBA OFFSET".
grep_hits() {
    local pattern=$1 file=$2
    { grep -obUaP "$pattern" "$file" || true; } | sed -n 's/^\([0-9][0-9]*\):.*/\1/p' |
        awk -v s=512 '{ printf "%d %d\n", int($1 / s), $1 % s }'
}

# plant OFFSET BYTES FILE: writes the bytes (printf escapes) at a byte offset.
plant() {
    # shellcheck disable=SC2059
    printf "$2" | dd of="$3" bs=1 seek="$1" conv=notrunc status=none
}

readonly MIB=1048576

case $case_name in
text_matches_grep)
    # The sample disk with text planted across a sector boundary and across
    # the first three 1 MiB boundaries, in each encoding.
    disk=$WORK/find.img
    cp "$IMAGE" "$disk"
    plant $((100 * 512 - 4)) 'SectorView' "$disk"
    plant $((MIB - 5)) 'SectorView' "$disk"
    plant $((2 * MIB - 1)) 'sECTORvIEW' "$disk"
    plant $((3 * MIB - 7)) 'S\0e\0c\0t\0o\0r\0V\0i\0e\0w\0' "$disk"
    plant $((4 * MIB - 3)) '\xc9\xc8\xc7\xf8\xca\xfd\xbe\xdd' "$disk" # 扇区数据 in GBK
    plant $((5 * MIB - 1)) '\xe9t\xe9' "$disk"                        # été in Latin-1
    [ "$(grep_hits SectorView "$disk" | wc -l)" -eq 2 ] || fail "grep does not see the planted copies"
    expect_same "UTF-8" "$(grep_hits 'SectorView' "$disk")" "$(find_hits --text SectorView "$disk")"
    expect_same "ignoring case" "$(grep_hits '(?i)sectorview' "$disk")" \
        "$(find_hits --text sectorVIEW --ignore-case "$disk")"
    expect_same "UTF-16LE" "$(grep_hits 'S\x00e\x00c\x00t\x00o\x00r\x00V\x00i\x00e\x00w\x00' "$disk")" \
        "$(find_hits --text SectorView --encoding utf-16le "$disk")"
    expect_same "GBK" "$(grep_hits '\xc9\xc8\xc7\xf8\xca\xfd\xbe\xdd' "$disk")" \
        "$(find_hits --text 扇区数据 --encoding gbk "$disk")"
    expect_same "Latin-1" "$(grep_hits '\xe9t\xe9' "$disk")" \
        "$(find_hits --text été --encoding latin-1 "$disk")"
    expect_same "a text of the sample's own" "$(grep_hits 'mkfs.fat' "$disk")" \
        "$(find_hits --text mkfs.fat "$disk")"
    # The planted places are among them: across sectors and reads.
    found=$(find_hits --text SectorView --ignore-case "$disk")
    for place in "99 508" "2047 507" "4095 511"; do
        grep -qx "$place" <<<"$found" || fail "no hit at $place: $found"
    done
    ;;
hex_matches_python)
    disk=$WORK/find.img
    cp "$IMAGE" "$disk"
    plant $((MIB - 1)) '\x55\xaa\x00\x00' "$disk"
    plant $((7 * 512 - 2)) '\xeb\x3c\x90\x00' "$disk"
    for pattern in "55 AA" "00 55 AA" "EB ?? 90" "55 ?? ?? 00" "F8 FF FF 0F" "00 00 00 00 00 00 00 01"; do
        expect_same "--hex '$pattern'" "$(python_find "$disk" "$pattern" 512)" \
            "$(find_hits --hex "$pattern" "$disk")"
    done
    expect_same "--hex 'EB ?? 90' --at 0" "$(python_find "$disk" "EB ?? 90" 512 0)" \
        "$(find_hits --hex "EB ?? 90" --at 0 "$disk")"
    grep -qx "2047 511" <<<"$(find_hits --hex "55 AA 00" "$disk")" ||
        fail "55 AA 00 across the first MiB not found"
    ;;
at_510_equals_scan)
    run_cli scan "$IMAGE"
    [ "$status" -eq 0 ] || fail "scan: exit $status"
    expect_same "--hex '55 AA' --at 510 against scan" "$(hits_as_lba <"$WORK/out")" \
        "$(find_hits --hex "55 AA" --at 510 "$IMAGE" | cut -d' ' -f1)"
    ;;
ntfs_at_3)
    # A volume made by mkfs.ntfs: its boot sector at sector 0 and its backup
    # in the volume's last sector, which lies past the last whole cylinder.
    command -v mkfs.ntfs >/dev/null || { echo "skipped: mkfs.ntfs (ntfs-3g) not installed"; exit 77; }
    disk=$WORK/ntfs.img
    truncate -s 32M "$disk"
    mkfs.ntfs -F -Q -q "$disk" >/dev/null 2>&1 || fail "mkfs.ntfs failed"
    last=$(($(stat -c %s "$disk") / 512 - 1))
    expect_same "--text NTFS --at 3" "$(printf '0 3\n%s 3' "$last")" \
        "$(find_hits --text NTFS --at 3 "$disk")"
    expect_same "against Python" "$(python_find "$disk" "4E 54 46 53 20 20 20 20" 512 3)" \
        "$(find_hits --text "NTFS    " --at 3 "$disk")"
    run_cli explain --json --lba "$last" "$disk"
    kind=$(python3 -c 'import json,sys; s=json.load(sys.stdin); print(s["kind"], s["copy"])' <"$WORK/out")
    expect_same "the last hit" "ntfs backup" "$kind"
    run_cli find --text NTFS --at 3 "$disk"
    expect_same "a hit past the cylinders" "LBA $last, offset 3, byte $((last * 512 + 3)), C/H/S -" \
        "$(tail -n 1 "$WORK/out")"
    ;;
gpt_disk)
    # The GPT disk of the structure tests (sgdisk, mkfs.ntfs): EFI PART finds
    # both GPT headers, NTFS at byte 3 the NTFS boot sector and its backup,
    # each as explain names it.
    gpt=${STRUCTURE_IMAGES:?}/gpt.img
    [ -f "$gpt" ] || { echo "skipped: no $gpt"; exit 77; }
    kinds() {
        local lba
        find_hits "$@" "$gpt" | while read -r lba _; do
            run_cli explain --json --lba "$lba" "$gpt"
            python3 -c 'import json,sys; s=json.load(sys.stdin); print(s["lba"], s["kind"], s["copy"])' <"$WORK/out"
        done
    }
    last=$(($(stat -c %s "$gpt") / 512 - 1))
    expect_same "EFI PART" "$(printf '1 gpt-header primary\n%s gpt-header backup' "$last")" \
        "$(kinds --text "EFI PART" --at 0)"
    expect_same "NTFS at 3" "$(printf '534528 ntfs primary\n567295 ntfs backup')" \
        "$(kinds --text NTFS --at 3)"
    ;;
four_k_loop)
    # A loop device of 4096-byte sectors over a file: places found in its
    # sectors and at one byte of each, as Python finds them in the file.
    [ "$(id -u)" -eq 0 ] || { echo "skipped: needs root for loop devices"; exit 77; }
    disk=$WORK/4k.img
    truncate -s 8M "$disk"
    plant 3 'NTFS    ' "$disk"
    plant $((4096 * 5 + 3)) 'NTFS    ' "$disk"
    plant $((4096 * 9 - 2)) 'NTFS    ' "$disk"
    plant $((MIB - 1)) 'NTFS    ' "$disk"
    plant $((4096 * 700 + 510)) '\x55\xaa' "$disk"
    loop=$(losetup -f --show -r --sector-size 4096 "$disk") || { echo "skipped: no loop device"; exit 77; }
    trap 'losetup -d "$loop" 2>/dev/null; rm -rf "$WORK"' EXIT
    SECTOR=4096
    expect_same "NTFS on 4096-byte sectors" "$(python_find "$disk" "4E 54 46 53" 4096)" \
        "$(find_hits --text NTFS "$loop")"
    expect_same "NTFS at 3" "$(printf '0 3\n5 3')" "$(find_hits --text NTFS --at 3 "$loop")"
    expect_same "55 AA at 510" "700 510" "$(find_hits --hex "55 AA" --at 510 "$loop")"
    run_cli scan "$loop"
    expect_same "the scan's hit" "柱面号:       0  磁道号:   11  扇区号:    8" "$(cat "$WORK/out")"
    ;;
interrupted)
    # Ctrl-C while a find writes hit after hit: it ends at once with status
    # 130, and every hit it wrote is whole, the first ones in order.
    disk=$WORK/zeros.img
    truncate -s 64G "$disk"
    "$CLI" find --json --hex "00 00" "$disk" >"$WORK/hits" 2>"$WORK/err" &
    pid=$!
    for _ in $(seq 600); do
        [ "$(stat -c %s "$WORK/hits")" -gt 1000000 ] && break
        sleep 0.1
    done
    kill -INT $pid
    set +e
    wait $pid
    status=$?
    set -e
    [ $status -eq 130 ] || fail "exit $status after SIGINT: $(cat "$WORK/err")"
    [ "$(tail -c 1 "$WORK/hits" | od -A n -t x1 | tr -d ' ')" = 0a ] || fail "a hit cut short"
    python3 -c '
import json, sys
lines = open(sys.argv[1]).read().splitlines()
assert lines, "no hits"
for n, line in enumerate(lines):
    assert json.loads(line)["byte"] == n, line
print(len(lines), "hits kept")' "$WORK/hits" || fail "the hits kept are not the first ones in order"
    ;;
progress_on_terminal)
    # With stderr on a terminal the bar shows the bytes, the rate and the
    # time left, and is erased at the end; the hits are the same.
    run_cli find --hex "55 AA" "$IMAGE"
    plain=$(cat "$WORK/out")
    script -qec "$(printf '%q find --hex "55 AA" %q >%q' "$CLI" "$IMAGE" "$WORK/out")" /dev/null \
        </dev/null >"$WORK/tty" || fail "find under script failed"
    expect_same "hits with a terminal" "$plain" "$(cat "$WORK/out")"
    grep -aqE $'\r\e\\[K\\[[-#]*\\] [0-9]+% [0-9.]+ [KMG]?i?B of 125.5 MiB, ' "$WORK/tty" ||
        fail "no progress bar: $(od -c "$WORK/tty" | head -n 5)"
    [ "$(tail -c 4 "$WORK/tty" | od -A n -t x1 | tr -d ' ')" = 0d1b5b4b ] ||
        fail "the bar is not erased at the end"
    script -qec "$(printf '%q scan %q >/dev/null' "$CLI" "$IMAGE")" /dev/null </dev/null >"$WORK/tty"
    grep -aqE 'cylinder 0 head 0, [0-9.]+ [KMG]?i?B of 125.5 MiB, ' "$WORK/tty" ||
        fail "the scan's bar has no bytes: $(od -c "$WORK/tty" | head -n 5)"
    ;;
*)
    fail "unknown case $case_name"
    ;;
esac
