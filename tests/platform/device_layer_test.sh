#!/usr/bin/env bash
# The device layer has no code path that can write: outside comments and
# string literals its sources name no write call, no open flag but O_RDONLY,
# no output file stream and no ioctl but the two size queries; the image
# libraries are opened with their read flags and asked for no write; and the
# udisks2 client names no call of udisks2 but those that read, and no access
# mode but "r". The Win32 backend likewise names no write call, no write
# access, no creating disposition and no request that changes a disk; and
# every file it opens, it opens through the one CreateFileW of
# win32_system_calls.cpp, whose access can only be ReadAccess's.
#
#   device_layer_test.sh SOURCE_DIR
set -euo pipefail
export LC_ALL=C
root=$1

forbidden='\b(write|pwrite|pwrite64|writev|pwritev|pwritev2|fwrite|fputs|fputc|fprintf|'\
'ftruncate|truncate|fallocate|creat|fopen|fdopen|mmap|sync_file_range|copy_file_range|'\
'sendfile|splice)[[:space:]]*\(|\bO_(RDWR|WRONLY|CREAT|TRUNC|APPEND)\b|'\
'\b(ofstream|fstream|FILE)\b|\bBLK[A-Z]*(DISCARD|ZEROOUT|RRPART|PG|BSZSET|FLSBUF|ROSET)\b|'\
'\blib(ewf|qcow|vmdk|vhdi)_[a-z_]*write[a-z_]*\b|\bLIB(EWF|QCOW|VMDK|VHDI)_(OPEN|ACCESS_FLAG)_'\
'(WRITE|READ_WRITE|WRITE_RESUME|RESUME)\b|'\
'\b(WriteFile|WriteFileEx|WriteFileGather|SetEndOfFile|DeleteFileW?|DeleteFileA)[[:space:]]*\(|'\
'\b(GENERIC_WRITE|GENERIC_ALL|FILE_GENERIC_WRITE|FILE_WRITE_DATA|FILE_APPEND_DATA|'\
'CREATE_ALWAYS|CREATE_NEW|OPEN_ALWAYS|TRUNCATE_EXISTING)\b|'\
'\bIOCTL_DISK_(SET|DELETE|FORMAT|REASSIGN|GROW|UPDATE|VERIFY)[A-Z_]*\b|\bFSCTL_[A-Z_]*\b'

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
    # Each statement opening an image through its library passes its read flags.
    code_of "$1" | tr '\n' ' ' | sed 's/;/;\n/g' |
        grep -E '\blib(ewf_handle|qcow_file|vmdk_handle|vhdi_file)_open[[:space:]]*\(' |
        grep -v -E 'get_access_flags_read\(\)' || true
}

# win32_open_problems FILE: prints each open of the system's outside the
# one wrapper, and in the wrapper, a CreateFileW whose access is not
# ReadAccess's or any second one.
win32_open_problems() {
    local others='\b(CreateFile[A2]?|OpenFile|ReOpenFile|_wopen|_wsopen|_wfopen|_open|_sopen)[[:space:]]*\('
    code_of "$1" | grep -n -E "$others" |
        grep -v -E '(DeviceHandle[[:space:]]+(Win32DeviceApi::)?|\.|->)CreateFile[[:space:]]*\(' || true
    if [[ "$1" == */win32_system_calls.cpp ]]; then
        code_of "$1" | tr '\n' ' ' | sed 's/;/;\n/g' | grep -E '\bCreateFileW[[:space:]]*\(' |
            grep -v -E 'CreateFileW[[:space:]]*\([^,]*,[[:space:]]*static_cast<DWORD>\(access\)[[:space:]]*,' || true
        [ "$(code_of "$1" | grep -c -E '\bCreateFileW[[:space:]]*\(')" -le 1 ] ||
            echo "more than one CreateFileW"
    else
        code_of "$1" | grep -n -E '\bCreateFileW[[:space:]]*\(' || true
    fi
}

# udisks_problems FILE: prints each string a udisks2 client could send to
# get more than a read-only descriptor: a method or property name (a
# capitalised word) that is not one of those that only read or resolve, or
# an access mode other than "r".
udisks_problems() {
    local line literal
    sed -E -e '/^[[:space:]]*#[[:space:]]*include/d' -e 's://.*$::' -e 's:/\*[^*]*\*/::g' "$1" |
        grep -n -o -E '"([^"\\]|\\.)*"' | while IFS=: read -r line literal; do
        case "$literal" in
        '"ResolveDevice"' | '"GetBlockDevices"' | '"Get"' | '"Device"' | '"OpenDevice"' | \
            '"OpenForBackup"' | '"r"') ;;
        *)
            if [[ "$literal" =~ ^\"[A-Z][A-Za-z]*\"$ ]]; then
                echo "$line: $literal is no call that only reads"
            elif [[ "$literal" =~ ^\"[rwa+]+\"$ ]]; then
                echo "$line: $literal is not the read-only mode"
            fi
            ;;
        esac
    done
}

# The checks must see what they look for.
probe=$(mktemp)
trap 'rm -f "$probe"' EXIT
for line in '::pwrite(fd, buffer, n, offset);' 'int fd = ::open(path, O_RDWR);' \
    'ioctl(fd, BLKDISCARD, range);' 'std::ofstream out(path);' 'write (fd, b, 1);' \
    'libqcow_file_open(file, path, LIBQCOW_OPEN_READ_WRITE, &error);' \
    'libewf_handle_write_random(handle, buffer, size, offset, &error);' \
    'flags = libvhdi_get_access_flags_read_write();' \
    'libvmdk_handle_open(handle, path, 3, &error);' \
    'WriteFile(handle, buffer, size, &written, nullptr);' \
    'CreateFileW(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);' \
    'DeviceIoControl(disk, IOCTL_DISK_SET_DRIVE_LAYOUT_EX, &layout, n, nullptr, 0, &r, nullptr);' \
    'DeviceIoControl(volume, FSCTL_LOCK_VOLUME, nullptr, 0, nullptr, 0, &r, nullptr);'; do
    printf '// only a comment: write(fd)\n%s\nnext();\n' "$line" >"$probe"
    [ -n "$(problems "$probe")" ] || { echo "FAIL: the check misses: $line" >&2; exit 1; }
done
printf 'libqcow_file_open(file.get(), path.c_str(), libqcow_get_access_flags_read(),\n    error.out());\n' >"$probe"
[ -z "$(problems "$probe")" ] || { echo "FAIL: the check refuses a read-only open" >&2; exit 1; }
for line in 'HANDLE disk = CreateFileW(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, 0);' \
    'int fd = _wopen(path, _O_RDONLY);' 'HANDLE h = CreateFileA(name, 0, 0, nullptr, 3, 0, 0);'; do
    printf '// only a comment: CreateFileW(x)\nDeviceHandle Win32DeviceApi::CreateFile(const char* p) {\n%s\n' "$line" >"$probe"
    [ -n "$(win32_open_problems "$probe")" ] || { echo "FAIL: the check misses: $line" >&2; exit 1; }
done
wrapperDir=$(mktemp -d)
wrapper="$wrapperDir/win32_system_calls.cpp"
trap 'rm -rf "$probe" "$wrapperDir"' EXIT
printf 'HANDLE file = CreateFileW(path.c_str(),\n    static_cast<DWORD>(access), share, nullptr, OPEN_EXISTING, flags, nullptr);\n' >"$wrapper"
[ -z "$(win32_open_problems "$wrapper")" ] || { echo "FAIL: the check refuses the wrapper" >&2; exit 1; }
printf 'HANDLE file = CreateFileW(path.c_str(), static_cast<DWORD>(access) | GENERIC_ALL, 0, nullptr, 3, 0, 0);\n' >"$wrapper"
[ -n "$(win32_open_problems "$wrapper")" ] || { echo "FAIL: the check misses a wrapper asking more" >&2; exit 1; }
rm -rf "$wrapperDir"
for line in 'openCall(objectPath, "OpenForRestore", error, reply);' \
    'sd_bus_message_append(message, "s", "rw");' 'constexpr const char* kMode = "w";'; do
    printf '// only a comment: "OpenForRestore"\nnewCall(path, "OpenDevice");\n%s\n' "$line" >"$probe"
    [ -n "$(udisks_problems "$probe")" ] || { echo "FAIL: the check misses: $line" >&2; exit 1; }
done

status=0
files=("$root"/platform/linux_device_api.cpp "$root"/platform/linux_device_api.h
    "$root"/platform/device_api.h "$root"/platform/drive_map.cpp "$root"/platform/drive_medium.*
    "$root"/platform/win32_*.cpp "$root"/platform/win32_*.h "$root"/cli/win32_*.cpp
    "$root"/platform/media/*.cpp "$root"/platform/media/*.h
    "$root"/platform/udisks/*.cpp "$root"/platform/udisks/*.h
    "$root"/disk/*.cpp "$root"/disk/*.h)
for file in "${files[@]}"; do
    # The command line's output: its writes go to the standard handles it
    # was given, never to a handle the device layer opened.
    [[ "$file" == */cli/win32_text_sink.cpp ]] && continue
    found=$(
        problems "$file"
        if [[ "$file" == */udisks_open.cpp ]]; then udisks_problems "$file"; fi
        if [[ "$file" == */win32_* ]]; then win32_open_problems "$file"; fi
    )
    if [ -n "$found" ]; then
        echo "FAIL: ${file#"$root"/} could write:" >&2
        echo "$found" >&2
        status=1
    fi
done
[ $status -eq 0 ] && echo "${#files[@]} files of the device layer checked: no write path"
exit $status
