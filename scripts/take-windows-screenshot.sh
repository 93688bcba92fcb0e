#!/usr/bin/env bash
# The main window on the sample disk under Xvfb twice, side by side in
# OUT_DIR (default docs/screenshots): main-window-1.png from the Linux build
# and main-window-wine-1.png from the Windows build under wine (which also
# checks that the window's shortcuts open their windows there).
#
#   scripts/take-windows-screenshot.sh [BUILD_DIR] [WINDOWS_BUILD_DIR] [OUT_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
windows_build=${2:-build-windows}
out=${3:-docs/screenshots}
mkdir -p "$out"

# The Linux one as scripts/take-screenshots.sh takes it, at scale 1.
xvfb-run -a -s "-screen 0 1600x1200x24" bash -s "$build" "$out" <<'SHOT'
set -euo pipefail
build=$1 out=$2
"$build/sectorview" "$build/sample-disk.img" 2>/dev/null &
app=$!
trap 'kill $app 2>/dev/null || true' EXIT
main=$(xdotool search --sync --name '^磁盘扇区数据浏览工具$' | head -1)
sleep 1
import -window "$main" "$out/main-window-1.png"
SHOT

bash tests/app/windows_window_test.sh "$windows_build/sectorview.exe" \
    "$windows_build/sample-disk.img" "$out/main-window-wine-1.png" >/dev/null
echo "$out/main-window-1.png $out/main-window-wine-1.png"
