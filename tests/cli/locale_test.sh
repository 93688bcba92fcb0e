#!/usr/bin/env bash
# locale_test.sh CLI IMAGE CASE: what the command line writes, as a terminal
# of the user's locale shows it.
#   gbk: under LANG=zh_CN.GBK (a locale made here with localedef) the scan's
#     lines are GBK, byte for byte the UTF-8 lines of the C.UTF-8 locale
#     converted by iconv; a reason's em dash is GBK too.
#   gbk_names: a file named in GBK, under that locale and under UTF-8: the
#     JSON of parts and drives is valid UTF-8 with the name's own bytes in
#     hex beside it, and find --text typed in GBK finds the text.
#   control_characters: a file name holding a newline and an escape
#     sequence keeps the drives line whole and reaches no terminal raw.
source "$(dirname "$0")/lib.sh"
case_name=$1

case $case_name in
gbk | gbk_names)
    command -v localedef >/dev/null && [ -f /usr/share/i18n/locales/zh_CN ] ||
        { echo "skipped: no localedef or zh_CN locale source (the locales package)"; exit 77; }
    localedef -i zh_CN -f GBK "$WORK/zh_CN.GBK" 2>/dev/null ||
        [ -d "$WORK/zh_CN.GBK" ] || fail "localedef made no zh_CN.GBK"
    in_gbk() {
        LC_ALL='' LANG=zh_CN.GBK LOCPATH=$WORK "$CLI" "$@"
    }
    ;;&
gbk_names)
    command -v jq >/dev/null || { echo "skipped: no jq"; exit 77; }
    zhongwen_gbk=$(printf '\326\320\316\304')  # 中文
    name=$WORK/${zhongwen_gbk}.img
    cp "$IMAGE" "$name"
    name_hex=$(printf '%s' "$name" | od -A n -t x1 | tr -d ' \n')
    # "device" read in the locale: Chinese under GBK, each stray byte \xHH under UTF-8.
    for locale in gbk utf8; do
        if [ $locale = gbk ]; then
            in_gbk parts --json "$name" >"$WORK/parts.json" || fail "parts --json under GBK"
            expected_name=$WORK/中文.img
        else
            LC_ALL=C.UTF-8 "$CLI" parts --json "$name" >"$WORK/parts.json" ||
                fail "parts --json under UTF-8"
            expected_name="$WORK/\\xd6\\xd0\\xce\\xc4.img"
        fi
        jq -e . "$WORK/parts.json" >/dev/null || fail "$locale: parts --json is no JSON"
        expect_same "$locale: the device" "$expected_name" \
            "$(jq -r .partitiontable.device "$WORK/parts.json")"
        expect_same "$locale: the device's bytes" "$name_hex" \
            "$(jq -r .partitiontable.devicebytes "$WORK/parts.json")"
    done
    in_gbk drives --json "$name" >"$WORK/drives.json" || fail "drives --json under GBK"
    expect_same "drives --json path" "$WORK/中文.img" "$(jq -r .path "$WORK/drives.json")"
    # A UTF-8 name under UTF-8 is its own bytes: no hex beside it.
    cp "$IMAGE" "$WORK/中文.img"
    LC_ALL=C.UTF-8 "$CLI" drives --json "$WORK/中文.img" >"$WORK/drives.json"
    expect_same "a UTF-8 name" "$WORK/中文.img null" \
        "$(jq -r '.path + " " + (.pathbytes | tostring)' "$WORK/drives.json")"

    # The text typed in GBK, found as GBK bytes where they were planted.
    at=$((3 * 512 + 100))
    printf '%s' "$zhongwen_gbk" | dd of="$name" bs=1 seek=$at conv=notrunc status=none
    in_gbk find --text "$zhongwen_gbk" --encoding gbk --json "$name" >"$WORK/hits" ||
        fail "find --text in GBK: $(cat "$WORK/hits")"
    expect_same "the GBK text's places" "$(grep -obUaP '\xd6\xd0\xce\xc4' "$name" | cut -d: -f1)" \
        "$(jq -r .byte "$WORK/hits")"
    ;;
gbk)
    in_gbk scan "$IMAGE" >"$WORK/gbk"
    LC_ALL=C.UTF-8 "$CLI" scan "$IMAGE" >"$WORK/utf8"
    iconv -f UTF-8 -t GBK "$WORK/utf8" >"$WORK/expected"
    cmp "$WORK/expected" "$WORK/gbk" || fail "the GBK lines differ from the UTF-8 ones converted"
    grep -q "$(printf '\326\371\303\346\272\305')" "$WORK/gbk" || fail "no 柱面号 in GBK"
    ! cmp -s "$WORK/gbk" "$WORK/utf8" || fail "the lines stayed UTF-8"

    # A reason with an em dash: a node the user may not read, as nobody.
    if [ "$(id -u)" -eq 0 ] && command -v setpriv >/dev/null; then
        cp "$IMAGE" "$WORK/private.img"
        chmod 600 "$WORK/private.img"
        chmod 755 "$WORK"
        status=0
        LC_ALL='' LANG=zh_CN.GBK LOCPATH=$WORK setpriv --reuid=nobody --regid=nogroup --clear-groups \
            "$CLI" drives "$WORK/private.img" >/dev/null 2>"$WORK/err" || status=$?
        [ $status -eq 1 ] || fail "drives of an unreadable image: exit $status"
        grep -q "Permission denied $(printf '\241\252') run it" "$WORK/err" ||
            fail "the em dash is not GBK: $(od -c "$WORK/err" | head -5)"
    fi
    ;;
control_characters)
    name=$WORK/$'new\nline\e[31m.img'
    cp "$IMAGE" "$name"
    run_cli drives "$name"
    [ $status -eq 0 ] || fail "drives: exit $status: $(cat "$WORK/err")"
    [ "$(wc -l <"$WORK/out")" -eq 1 ] || fail "the line is split: $(cat -A "$WORK/out")"
    expect_same "the path shown" "$WORK/new\\nline\\033[31m.img" "$(cut -f2 "$WORK/out")"
    missing=$WORK/$'gone\e]0;title\a'
    run_cli dump --lba 0 "$missing"
    [ $status -eq 1 ] || fail "dump of a missing file: exit $status"
    if grep -q $'\e' "$WORK/err" || grep -q $'\a' "$WORK/err"; then
        fail "a control character reaches the terminal: $(cat -A "$WORK/err")"
    fi
    grep -qF 'gone\033]0;title\a' "$WORK/err" || fail "the name is not escaped: $(cat -A "$WORK/err")"
    ;;
*) fail "unknown case $case_name" ;;
esac
