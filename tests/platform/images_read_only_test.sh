#!/usr/bin/env bash
# The image container module has no code path that can write: outside
# comments and string literals its sources name no write call of the system
# or of an image library, no write access flag, no open flag but O_RDONLY, and
# every library open passes the library's read access flags.
#
#   images_read_only_test.sh SOURCE_DIR
set -euo pipefail
export LC_ALL=C
root=$1

forbidden='\b(write|pwrite|pwrite64|writev|fwrite|ftruncate|truncate|fallocate|creat|fopen|'\
'fdopen|mmap)[[:space:]]*\(|\bO_(RDWR|WRONLY|CREAT|TRUNC|APPEND)\b|\b(ofstream|fstream|FILE)\b|'\
'\blib(ewf|qcow|vmdk|vhdi)_[a-z_]*write[a-z_]*\b|\bLIB(EWF|QCOW|VMDK|VHDI)_(OPEN|ACCESS_FLAG)_'\
'(WRITE|READ_WRITE|WRITE_RESUME|RESUME)\b'

# The code of a C++ file without comments and with empty string literals.
code_of() {
    sed -E -e '/^[[:space:]]*#[[:space:]]*include/d' -e 's://.*$::' -e 's:/\*[^*]*\*/::g' \
        -e 's:"([^"\\]|\\.)*":"":g' "$1"
}

# problems FILE: prints each line that could write.
problems() {
    code_of "$1" | grep -n -E "$forbidden" || true
    code_of "$1" | grep -n -E '\bopen[[:space:]]*\(' | grep -v 'O_RDONLY' || true
    # Each statement opening an image through a library passes its read flags.
    code_of "$1" | tr '\n' ' ' | sed 's/;/;\n/g' |
        grep -E '\blib(ewf_handle|qcow_file|vmdk_handle|vhdi_file)_open[[:space:]]*\(' |
        grep -v -E 'get_access_flags_read\(\)' || true
}

# The check must see what it looks for.
probe=$(mktemp)
trap 'rm -f "$probe"' EXIT
for lines in 'libqcow_file_open(file, path, LIBQCOW_OPEN_READ_WRITE, &error);' \
    'libewf_handle_write_random(handle, buffer, size, offset, &error);' \
    'flags = libvhdi_get_access_flags_read_write();' 'int fd = ::open(path, O_RDWR);' \
    'libvmdk_handle_open(handle, path, 3, &error);'; do
    printf '// only a comment: libewf_handle_write_buffer(h)\n%s\nnext();\n' "$lines" >"$probe"
    [ -n "$(problems "$probe")" ] || { echo "FAIL: the check misses: $lines" >&2; exit 1; }
done
printf 'libqcow_file_open(file.get(), path.c_str(), libqcow_get_access_flags_read(),\n    error.out());\n' >"$probe"
[ -z "$(problems "$probe")" ] || { echo "FAIL: the check refuses a read-only open" >&2; exit 1; }

status=0
files=("$root"/platform/medium.h "$root"/platform/image_format.* "$root"/platform/chunked_medium.*
    "$root"/platform/library_error.* "$root"/platform/open_container.*
    "$root"/platform/container_openers.h "$root"/platform/*_medium.cpp)
for file in "${files[@]}"; do
    found=$(problems "$file")
    if [ -n "$found" ]; then
        echo "FAIL: ${file#"$root"/} could write:" >&2
        echo "$found" >&2
        status=1
    fi
done
[ $status -eq 0 ] && echo "${#files[@]} files of the image module checked: no write path"
exit $status
