#!/usr/bin/env bash
# windows_names_test.sh CLI.EXE IMAGE CASE: the Windows command line under
# wine (run by scripts/run-windows-tests.sh, its wineserver up) on an image
# named 测试 盘.img, Chinese characters and a space.
#   code_page: in a GBK locale wine's ANSI code page is 936; the name comes
#     in as UTF-16, the image opens, and the name printed into a pipe is
#     code page 936, which iconv reads as GBK.
#   console: on a console (a pseudo-terminal under script) the name is
#     written as UTF-16 and shows whole, though the ANSI code page (1252)
#     lacks its characters, which into a pipe are each a '?'.
#   map: scan --map writes the ddrescue mapfile under a Chinese name too.
source "$(dirname "$0")/lib.sh"
case_name=$1
command -v wine >/dev/null || { echo "skipped: no wine"; exit 77; }
CLI=$(realpath "$CLI")
name_utf8='测试 盘.img'
cd "$WORK" || exit 1

in_gbk() {
    command -v localedef >/dev/null && [ -f /usr/share/i18n/locales/zh_CN ] ||
        { echo "skipped: no localedef or zh_CN locale source (the locales package)"; exit 77; }
    [ -d "$WORK/zh_CN.GBK" ] || localedef -i zh_CN -f GBK "$WORK/zh_CN.GBK" 2>/dev/null ||
        [ -d "$WORK/zh_CN.GBK" ] || fail "localedef made no zh_CN.GBK"
    LC_ALL=zh_CN.GBK LANG=zh_CN.GBK LOCPATH=$WORK "$@"
}

case $case_name in
code_page)
    # Under a GBK locale wine names Unix files in GBK.
    name_gbk=$(printf '%s' "$name_utf8" | iconv -f UTF-8 -t GBK)
    cp "$IMAGE" "$name_gbk"
    in_gbk wine "$CLI" drives "$name_gbk" >out 2>err || fail "drives: $(cat err)"
    printed=$(cut -f 2 out | head -n 1)
    [ "$printed" = "$name_gbk" ] || fail "drives named $(od -c <<<"$printed" | head -3)"
    [ "$(printf '%s' "$printed" | iconv -f GBK -t UTF-8)" = "$name_utf8" ] ||
        fail "the name is no GBK of $name_utf8"
    in_gbk wine "$CLI" dump --lba 0 "$name_gbk" >out 2>err || fail "dump: $(cat err)"
    grep -q '55 AA' out || fail "the MBR read shows no 55 AA"
    ;;
console)
    command -v script >/dev/null || { echo "skipped: no script (util-linux)"; exit 77; }
    cp "$IMAGE" "$name_utf8"
    LC_ALL=C.UTF-8 wine "$CLI" drives "$name_utf8" >out 2>err || fail "drives: $(cat err)"
    [ "$(cut -f 2 out | head -n 1)" = '?? ?.img' ] ||
        fail "into a pipe under code page 1252: $(head -n 1 out)"
    LC_ALL=C.UTF-8 script -qec "wine '$CLI' drives '$name_utf8'" /dev/null </dev/null >console ||
        fail "drives on a console: $(tr -d '\033' <console | head -c 300)"
    grep -qF "$name_utf8" console || fail "the console shows $(tr -d '\033' <console | head -c 300)"
    ;;
map)
    name_gbk=$(printf '%s' "$name_utf8" | iconv -f UTF-8 -t GBK)
    map_gbk=$(printf '%s' '扫描.map' | iconv -f UTF-8 -t GBK)
    cp "$IMAGE" "$name_gbk"
    in_gbk wine "$CLI" scan --map "$map_gbk" "$name_gbk" >out 2>err || fail "scan --map: $(cat err)"
    [ -f "$map_gbk" ] || fail "no mapfile under its Chinese name: $(ls)"
    size=$(printf '0x%08X' "$(stat -c %s "$IMAGE")")
    grep -q "^0x00000000  $size  +$" "$map_gbk" || fail "the map says $(cat "$map_gbk")"
    ;;
*)
    fail "no case $case_name"
    ;;
esac
