#!/usr/bin/env bash
# The Windows zip on a machine with nothing else installed: unpacked into a
# fresh wine prefix of its own (removed after), both programs answer
# --version and --help from the unpacked folder, and the folder holds the
# README, the program's source and a licence for each library linked in.
#
#   windows_zip_test.sh ZIP VERSION
set -euo pipefail
zip=$1
version=$2
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
command -v wine >/dev/null || { echo "SKIP: no wine (scripts/install-windows-deps.sh)"; exit 77; }
[ -f "$zip" ] || fail "no $zip"

work=$(mktemp -d /tmp/sectorview-zip.XXXXXX)
export WINEPREFIX=$work/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
cleanUp() {
    wineserver -k 2>/dev/null || true
    rm -rf "$work"
}
trap cleanUp EXIT
mkdir -p "$WINEPREFIX"
# This prefix's own server, outside the test's output pipe.
wineserver -p </dev/null >/dev/null 2>&1
wine wineboot -i </dev/null >/dev/null 2>&1

(cd "$work" && unzip -q "$zip")
folder=$work/SectorView-$version-win64
for file in sectorview.exe sectorview-cli.exe README.txt "SectorView-$version-source.tar.gz" \
    licences/qt6-base-dev.txt licences/LGPL-3.txt licences/sleuthkit.txt \
    licences/libewf-dev.txt licences/gcc-mingw-w64-base.txt; do
    [ -s "$folder/$file" ] || fail "the zip lacks $file"
done
# Nothing but the programs' own folder: no DLL beside them, none of the build's.
cd "$folder"
for program in sectorview sectorview-cli; do
    out=$(wine "$program.exe" --version </dev/null 2>&1) || fail "$program --version exits $?: $out"
    [ "$(printf '%s' "$out" | tr -d '\r')" = "$program $version" ] ||
        fail "$program --version says '$out'"
    out=$(wine "$program.exe" --help </dev/null 2>&1) || fail "$program --help exits $?: $out"
    [[ "$out" == *"Usage: $program"* ]] || fail "$program --help says '${out:0:200}'"
done
# The source packed in builds the same programs: it holds their entry points.
tar -tzf "SectorView-$version-source.tar.gz" >"$work/source-files"
grep -qx "SectorView-$version/app/main.cpp" "$work/source-files" ||
    fail "the source in the zip lacks app/main.cpp"
echo "the zip runs in a fresh prefix: both programs answer --version and --help"
