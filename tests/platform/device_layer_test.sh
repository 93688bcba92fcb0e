#!/usr/bin/env bash
# The device layer has no code path that can write: outside comments and
# string literals its sources name no write call, no open flag but O_RDONLY,
# no output file stream and no ioctl but the two size queries.
#
#   device_layer_test.sh SOURCE_DIR
set -euo pipefail
export LC_ALL=C
root=$1

forbidden='\b(write|pwrite|pwrite64|writev|pwritev|pwritev2|fwrite|fputs|fputc|fprintf|'\
'ftruncate|truncate|fallocate|creat|fopen|fdopen|mmap|sync_file_range|copy_file_range|'\
'sendfile|splice)[[:space:]]*\(|\bO_(RDWR|WRONLY|CREAT|TRUNC|APPEND)\b|'\
'\b(ofstream|fstream|FILE)\b|\bBLK[A-Z]*(DISCARD|ZEROOUT|RRPART|PG|BSZSET|FLSBUF|ROSET)\b'

# The code of a C++ file without comments and with empty string literals.
code_of() {
    sed -E -e '/^[[:space:]]*#[[:space:]]*include/d' -e 's://.*$::' -e 's:/\*[^*]*\*/::g' \
        -e 's:"([^"\\]|\\.)*":"":g' "$1"
}

# problems FILE: prints each line that could write.
problems() {
    code_of "$1" | grep -n -E "$forbidden" || true
    # Every open is for reading only, every ioctl a size query.
    code_of "$1" | grep -n -E '\bopen[[:space:]]*\(' | grep -v 'O_RDONLY' || true
    code_of "$1" | grep -n -E '\bioctl[[:space:]]*\(' | grep -v -E 'BLKSSZGET|BLKGETSIZE64' || true
}

# The check must see what it looks for.
probe=$(mktemp)
trap 'rm -f "$probe"' EXIT
for line in '::pwrite(fd, buffer, n, offset);' 'int fd = ::open(path, O_RDWR);' \
    'ioctl(fd, BLKDISCARD, range);' 'std::ofstream out(path);' 'write (fd, b, 1);'; do
    printf '// only a comment: write(fd)\n%s\n' "$line" >"$probe"
    [ -n "$(problems "$probe")" ] || { echo "FAIL: the check misses: $line" >&2; exit 1; }
done

status=0
files=("$root"/platform/linux_device_api.cpp "$root"/platform/linux_device_api.h
    "$root"/platform/device_api.h "$root"/platform/drive_map.cpp
    "$root"/disk/*.cpp "$root"/disk/*.h)
for file in "${files[@]}"; do
    found=$(problems "$file")
    if [ -n "$found" ]; then
        echo "FAIL: ${file#"$root"/} could write:" >&2
        echo "$found" >&2
        status=1
    fi
done
[ $status -eq 0 ] && echo "${#files[@]} files of the device layer checked: no write path"
exit $status
