#!/usr/bin/env bash
# packaging_test.sh CASE BUILD_DIR SOURCE_DIR: what `cmake --install` puts on
# a machine, checked in a scratch DESTDIR. EXPECTED_VERSION is the project's
# version.
set -euo pipefail
export LC_ALL=C.UTF-8

case_name=$1
build=$2
source=$3
version=${EXPECTED_VERSION:?}

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
root=$WORK/root
DESTDIR=$root cmake --install "$build" --prefix /usr >"$WORK/install.log" ||
    fail "cmake --install: $(cat "$WORK/install.log")"

# Exactly the programs, the menu entry, the icon and the manual pages: no
# library, test, benchmark or fuzz target.
installed_files() {
    local expected actual
    expected=$(printf '%s\n' \
        usr/bin/sectorview \
        usr/bin/sectorview-cli \
        usr/share/applications/sectorview.desktop \
        usr/share/icons/hicolor/scalable/apps/sectorview.svg \
        usr/share/man/man1/sectorview-cli.1.gz \
        usr/share/man/man1/sectorview.1.gz)
    actual=$(cd "$root" && find . ! -type d | sed 's|^\./||' | sort)
    [ "$expected" = "$actual" ] || {
        diff <(echo "$expected") <(echo "$actual") >&2 || true
        fail "installed files differ (< expected, > installed)"
    }
    for program in sectorview sectorview-cli; do
        [ -x "$root/usr/bin/$program" ] || fail "$program is not executable"
    done
}

# The programs carry no test double: no message-box recorder, no in-memory
# drive. The installed programs are not stripped, so their symbols tell.
no_test_doubles() {
    local program symbols
    for program in sectorview sectorview-cli; do
        symbols=$(nm -C "$root/usr/bin/$program")
        [ -n "$symbols" ] || fail "$program has no symbols to look at"
        ! grep -E 'RecordingAppService|FakeDeviceApi|FakeDrive' <<<"$symbols" ||
            fail "$program carries a test double (above)"
    done
}

# Each page: a gzip without name or time stamp, rendered by man without a
# warning, named after its program and version, with every section of its
# include file (help2man drops text before the first section silently).
man_pages() {
    local page program sections
    for program in sectorview sectorview-cli; do
        page=$root/usr/share/man/man1/$program.1.gz
        gzip -t "$page" || fail "$program.1.gz is not a good gzip file"
        [ "$(od -A n -t x1 -j 3 -N 5 "$page" | tr -d ' ')" = 0000000000 ] ||
            fail "$program.1.gz keeps a file name or time stamp"
        zcat "$page" | grep -q "^\.TH \"\?${program^^}\"\? \"\?1\"\? .*\"$program $version\"" ||
            fail "$program.1: no title line with '$program $version'"
        MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 "$page" >/dev/null 2>"$WORK/warnings" ||
            fail "man cannot render $program.1: $(cat "$WORK/warnings")"
        [ ! -s "$WORK/warnings" ] || fail "$program.1 renders with warnings: $(cat "$WORK/warnings")"
        MANWIDTH=80 man -l "$page" >"$WORK/page" 2>/dev/null
        include=$source/man/$program.h2m
        # Not through head: an include longer than a pipe's first read would
        # kill the grep feeding it, and pipefail would take that for a fault.
        [[ $(grep -m 1 -v '^$' "$include") == \[* ]] ||
            fail "$program.h2m has text before its first section"
        sections=$(sed -n 's/^\[[<>=]\?\(.*\)\]$/\1/p' "$include" | tr ' ' _)
        [ "$program" = sectorview-cli ] && sections+=" COMMANDS"
        for section in NAME SYNOPSIS DESCRIPTION OPTIONS $sections; do
            grep -q "^${section//_/ }\$" "$WORK/page" || fail "$program.1 has no ${section//_/ }"
        done
        grep -q -- "--version" "$WORK/page" || fail "$program.1 does not list --version"
    done
    zcat "$root/usr/share/man/man1/sectorview.1.gz" | grep -q SECTORVIEW_FAULTS ||
        fail "sectorview.1 does not explain SECTORVIEW_FAULTS"
    zcat "$root/usr/share/man/man1/sectorview.1.gz" | grep -q PhysicalDrive0 ||
        fail "sectorview.1 does not explain the drives"
    # Every command's own options, from its --help.
    MANWIDTH=200 man -l "$root/usr/share/man/man1/sectorview-cli.1.gz" >"$WORK/cli-page" 2>/dev/null
    for option in "--lba N" "--chs C,H,S" "--count K" "--from C,H" "--drive N"; do
        grep -q -- "^ *$option\$" "$WORK/cli-page" || fail "sectorview-cli.1 does not list $option"
    done
}

# The menu entry starts an installed program and names an installed icon.
desktop_entry_resolves() {
    local entry=$root/usr/share/applications/sectorview.desktop exec icon
    exec=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")
    icon=$(sed -n 's/^Icon=//p' "$entry")
    [ -x "$root/usr/bin/$exec" ] || fail "Exec=$exec is not an installed program"
    [ -f "$root/usr/share/icons/hicolor/scalable/apps/$icon.svg" ] ||
        fail "Icon=$icon is not an installed icon"
}

# --help and --version of the window's program need no display (help2man
# and package checks run them on machines without one).
gui_answers_without_display() {
    local gui=$root/usr/bin/sectorview
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$gui" --version >"$WORK/out" 2>"$WORK/err" ||
        fail "sectorview --version failed: $(cat "$WORK/err")"
    [ "$(cat "$WORK/out")" = "sectorview $version" ] || fail "version line: $(cat "$WORK/out")"
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$gui" --help >"$WORK/out" 2>"$WORK/err" ||
        fail "sectorview --help failed: $(cat "$WORK/err")"
    head -n 1 "$WORK/out" | grep -q '^Usage: sectorview ' || fail "usage line: $(head -n 1 "$WORK/out")"
    [ ! -s "$WORK/err" ] || fail "stderr: $(cat "$WORK/err")"
}

"$case_name"
