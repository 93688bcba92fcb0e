#!/usr/bin/env bash
# Screenshots of the windows on the sample disk under Xvfb, at each scale
# factor given (default 1 and 2), into OUT_DIR (default docs/screenshots):
# main-window-<scale>.png, structure-window-<scale>.png (sector 0, the
# second partition entry marked), partition-window-<scale>.png,
# files-window-<scale>.png (partition 2, lost+found selected) and
# search-window-<scale>.png.
#
#   scripts/take-screenshots.sh [BUILD_DIR] [OUT_DIR] [SCALE ...]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
out=${2:-docs/screenshots}
shift $(($# < 2 ? $# : 2))
scales=("${@:-1}")
[ $# -gt 0 ] || scales=(1 2)

missing=()
for p in xdotool imagemagick; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    sudo_cmd=()
    [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
    "${sudo_cmd[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
mkdir -p "$out"

for scale in "${scales[@]}"; do
    xvfb-run -a -s "-screen 0 2400x1600x24" bash -s "$build" "$out" "$scale" <<'SHOT'
set -euo pipefail
build=$1 out=$2 scale=$3
QT_SCALE_FACTOR=$scale "$build/sectorview" "$build/sample-disk.img" 2>/dev/null &
app=$!
trap 'kill $app 2>/dev/null || true' EXIT
main=$(xdotool search --sync --name '^磁盘扇区数据浏览工具$' | head -1)
sleep 1
import -window "$main" "$out/main-window-$scale.png"
eval "$(xdotool getwindowgeometry --shell "$main")"
at() { awk -v o="$1" -v p="$2" -v s="$scale" 'BEGIN { print int(o + p * s) }'; }

# The structure window by its shortcut; a click on byte 0x1CF (row 1C0, byte
# 15 of the hex column) selects a field of the second partition entry, and
# Left goes up to the entry itself.
xdotool key --window "$main" ctrl+t
structure=$(xdotool search --sync --name '^结构$' | head -1)
sleep 0.5
xdotool mousemove "$(at "$X" 510)" "$(at "$Y" 538)" click 1
sleep 0.5
xdotool windowfocus --sync "$structure"
xdotool key Left
sleep 1
import -window "$structure" "$out/structure-window-$scale.png"
xdotool windowfocus --sync "$main"
xdotool key ctrl+p
partitions=$(xdotool search --sync --name '^分区$' | head -1)
sleep 1
import -window "$partitions" "$out/partition-window-$scale.png"

# The files window by its shortcut; a click on the band's second segment
# (x 270, y 518 at 96 DPI) shows partition 2, an ext4 one, and a click on its
# first row (x 70, y 62) selects lost+found, whose runs it lists and marks.
xdotool windowfocus --sync "$main"
xdotool key ctrl+l
files=$(xdotool search --sync --name '^文件$' | head -1)
sleep 1
xdotool mousemove --window "$files" "$(at 0 270)" "$(at 0 518)" click 1
sleep 1
xdotool mousemove --window "$files" "$(at 0 70)" "$(at 0 62)" click 1
sleep 1
import -window "$files" "$out/files-window-$scale.png"

# The search button, as laid out at 96 DPI: x 707..885, y 521..557.
xdotool mousemove "$(awk -v x="$X" -v s="$scale" 'BEGIN { print int(x + 796 * s) }')" \
    "$(awk -v y="$Y" -v s="$scale" 'BEGIN { print int(y + 539 * s) }')" click 1
search=$(xdotool search --sync --name '^系统标志扇区搜索$' | head -1)
sleep 0.5
xdotool key --window "$search" alt+s
sleep 2
import -window "$search" "$out/search-window-$scale.png"
SHOT
    echo "$out/main-window-$scale.png $out/structure-window-$scale.png $out/partition-window-$scale.png $out/files-window-$scale.png $out/search-window-$scale.png"
done
