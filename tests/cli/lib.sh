# shellcheck shell=bash
# Its variables are read by the tests that source it.
# shellcheck disable=SC2034
# Shared by the sectorview-cli tests: sourced with the CLI and the sample
# image as the first two arguments, which it takes off.
set -euo pipefail
export LC_ALL=C
export PATH="$PATH:/usr/sbin:/sbin"

CLI=$1
IMAGE=$2
shift 2

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

[ -x "$CLI" ] || fail "no sectorview-cli at $CLI"
[ -f "$IMAGE" ] || fail "no sample image at $IMAGE (the sample_disk target makes it)"

readonly HEADS=255 SECTORS_PER_TRACK=63 SECTOR_BYTES=512
readonly CYLINDER_BYTES=$((HEADS * SECTORS_PER_TRACK * SECTOR_BYTES))

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

# run_cli ARGS...: runs the CLI; sets status, leaves stdout in $WORK/out and
# stderr in $WORK/err.
run_cli() {
    set +e
    "$CLI" "$@" >"$WORK/out" 2>"$WORK/err"
    status=$?
    set -e
}

# One line "NUMBER START SIZE TYPE" per partition of the image, as sfdisk reads it.
partitions() {
    # "/path/sample-disk.img5 : start=  200704, size=   16384, type=1"
    local name='^.*[^0-9]([0-9]+) *: *'
    local fields='start= *([0-9]+), *size= *([0-9]+), *type= *([0-9a-fA-F]+).*$'
    sfdisk --dump "$IMAGE" | sed -n -E "s/$name$fields/\1 \2 \3 \4/p"
}

partition_start() {
    partitions | awk -v n="$1" '$1 == n { print $2 }'
}

# The first partition of the given type (sfdisk's hex type, e.g. 5 or c).
start_of_type() {
    partitions | awk -v t="$1" '$4 == t { print $2; exit }'
}

# le_number OFFSET BYTES: the little-endian unsigned number at a byte offset
# of the image.
le_number() {
    od -A n -t "u$2" -j "$1" -N "$2" "$IMAGE" | tr -d ' '
}

# The hex dump sectorview-cli prints for COUNT sectors from LBA, made from
# od's reading of the same bytes: a 12-digit offset and a colon, 16 bytes in
# upper-case hex with "- " after the eighth, then the bytes 0x20..0x7F as
# themselves and '.' for the rest. od counts its offsets from the start of
# the image; its offsets are taken in hex as text, so they stay exact past
# 2^32.
expected_dump() {
    local lba=$1 count=$2
    od -A x -t x1 -v -w16 -j $((lba * SECTOR_BYTES)) -N $((count * SECTOR_BYTES)) "$IMAGE" |
        awk '
            BEGIN { for (i = 0; i < 256; i++) value[sprintf("%02x", i)] = i }
            NF == 17 {
                hex = ""; text = ""
                for (i = 2; i <= 17; i++) {
                    hex = hex toupper($i) " "
                    if (i == 9) hex = hex "- "
                    b = value[$i]
                    text = text (b >= 32 && b <= 127 ? sprintf("%c", b) : ".")
                }
                # The offset in hex, as text: numbers in awk lose bits past 2^32.
                offset = toupper($1)
                while (length(offset) < 12) offset = "0" offset
                printf "%s: %s %s\n", substr(offset, length(offset) - 11), hex, text
            }'
}

# Sectors whose last two bytes are 55 AA among the first COUNT sectors of
# FILE, read with od. Runs of identical lines that od folds into "*" repeat
# the line before them.
signature_sectors() {
    local file=$1 count=$2
    od -A d -t x1 -w$SECTOR_BYTES -N $((count * SECTOR_BYTES)) "$file" |
        awk -v size=$SECTOR_BYTES '
            $1 == "*" { repeated = 1; next }
            {
                if (repeated && lastHit) for (a = last + size; a < $1; a += size) print a / size
                repeated = 0
                lastHit = NF == size + 1 && $(size) == "55" && $(size + 1) == "aa"
                if (lastHit) print $1 / size
                last = $1
            }'
}

# Scan hits as absolute sectors, one per line, from the scan's result lines
# (cylinder, head and sector are the three numbers of each line).
hits_as_lba() {
    # Integer arithmetic of the shell: awk would print large numbers rounded.
    local c h s
    tr -c '0-9\n' ' ' | while read -r c h s; do
        [ -n "$s" ] && echo $(((c * HEADS + h) * SECTORS_PER_TRACK + s - 1))
    done
}

# Fails with both texts when they differ.
expect_same() {
    local what=$1 expected=$2 actual=$3
    if [ "$expected" != "$actual" ]; then
        diff <(printf '%s\n' "$expected") <(printf '%s\n' "$actual") >&2 || true
        fail "$what differs (< expected, > actual)"
    fi
}
