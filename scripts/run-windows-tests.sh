#!/usr/bin/env bash
# Runs the Windows build's tests under wine: a wine prefix of its own under
# build-windows/, one wineserver started here, outside any pipe (a server
# that the first test started would inherit ctest's output and keep the run
# from ending), then ctest, then the same commands of the Windows and the
# Linux command line compared byte for byte on the sample disk, when the
# Linux build is there, by path and through a drive letter. The server is stopped at the end, however it ends.
#
#   scripts/run-windows-tests.sh [CTEST ARGS...]
set -euo pipefail
cd "$(dirname "$0")/.."

build="build-windows"
export WINEPREFIX="$PWD/$build/wine"
export WINEDEBUG=-all
# No wine window asks to install Mono or Gecko.
export WINEDLLOVERRIDES="mscoree,mshtml="
mkdir -p "$WINEPREFIX"

wineserver -k 2>/dev/null || true
wineserver -p </dev/null >/dev/null 2>&1
trap 'wineserver -k 2>/dev/null || true' EXIT
wine wineboot -i </dev/null >/dev/null 2>&1

# The window tests draw on the offscreen platform, which finds fonts only in
# its font folder. Wine hands no QT_* variable on to a Windows program, so the
# folder is set in the prefix's registry.
if grep -q '^SECTORVIEW_QT_PREFIX:PATH=.' "$build/CMakeCache.txt"; then
    fonts="$PWD/$build/fonts"
    mkdir -p "$fonts"
    # The Ming face that stands in for SimSun, as on Linux, and the Latin faces.
    cp /usr/share/fonts/truetype/arphic/uming.ttc /usr/share/fonts/truetype/wqy/wqy-zenhei.ttc \
        /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf \
        /usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf "$fonts/"
    wine reg add 'HKCU\Environment' /v QT_QPA_FONTDIR /d "$(winepath -w "$fonts")" /f \
        </dev/null >/dev/null 2>&1
fi

ctest --preset windows "$@"

linux_cli=build/sectorview-cli
windows_cli=$build/sectorview-cli.exe
sample=$build/sample-disk.img
if [ ! -x "$linux_cli" ]; then
    echo "$0: no $linux_cli: the byte-for-byte comparison with Linux is skipped (make build)"
    exit 0
fi
# The file systems' commands when this build reads them through The Sleuth Kit.
if grep -q '^SECTORVIEW_TSK_PREFIX:PATH=.' "$build/CMakeCache.txt"; then
    export FILE_SYSTEMS=1
else
    echo "$0: this Windows build reads no file systems (no SECTORVIEW_TSK_PREFIX): owner, files and file are not compared"
fi
# The containers too, when this build reads them through the image libraries.
status=0
if grep -q '^SECTORVIEW_LIBYAL_PREFIX:PATH=.' "$build/CMakeCache.txt"; then
    containers="$build/containers"
    rm -rf "$containers"
    scripts/make-container-images.sh "$sample" "$containers" >/dev/null
    scripts/compare-windows-cli.sh "$linux_cli" "$windows_cli" "$sample" "$containers" || status=1
else
    echo "$0: this Windows build reads no containers (no SECTORVIEW_LIBYAL_PREFIX): they are not compared"
    scripts/compare-windows-cli.sh "$linux_cli" "$windows_cli" "$sample" || status=1
fi
# Through a drive letter of the prefix: over the image's folder, and as root
# over a loop device of it.
scripts/compare-windows-drive-letter.sh "$linux_cli" "$windows_cli" "$sample" || status=1
exit "$status"
