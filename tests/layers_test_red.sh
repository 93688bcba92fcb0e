#!/usr/bin/env bash
# The layers test turns red on a wrong include and stays green on a right one:
# each case is a one-file tree of the real layout, checked by the real test.
# It names each include circle once: each circle case is a few files, and how
# many circles the test must report in them.
#
#   layers_test_red.sh LAYERS_TEST
set -euo pipefail
layers_test=$1
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT

# file | include line | expected: red or green
cases=(
    'platform/udisks/probe.cpp|#include "platform/media/medium.h"|red'
    'platform/media/probe.cpp|#include "platform/udisks/privileged_open.h"|red'
    'platform/media/probe.cpp|#include "platform/device_api.h"|red'
    'platform/probe.cpp|#include "disk/chs.h"|red'
    'disk/probe.cpp|#include "browser/main_form.h"|red'
    'search/probe.cpp|#include "app/main.h"|red'
    'cli/probe.cpp|#include "widgets/hex_grid.h"|red'
    'disk/probe.cpp|#include "tests/support/temp_files.h"|red'
    'cli/probe.cpp|#include <QString>|red'
    'platform/media/probe.h|#include <QByteArray>|red'
    'platform/result/probe.h|#include "platform/media/medium.h"|red'
    'platform/media/probe.cpp|#include "platform/result/result.h"|green'
    'platform/udisks/probe.cpp|#include "platform/result/result.h"|green'
    'disk/probe.cpp|#include "platform/result/result.h"|green'
    'platform/probe.cpp|#include "platform/udisks/udisks_open.h"|green'
    'platform/probe.cpp|#include "platform/media/medium.h"|green'
    'platform/udisks/probe.cpp|#include "platform/udisks/privileged_open.h"|green'
    'disk/probe.cpp|#include "platform/media/medium.h"|green'
    'app/probe.cpp|#include "search/seek_form.h"|green'
    'find/probe.cpp|#include "search/seek_form.h"|red'
    'search/probe.cpp|#include "find/find_form.h"|red'
    'find/probe.cpp|#include "cli/commands.h"|red'
    'find/probe.cpp|#include "host/beside_host.h"|green'
    'find/probe.cpp|#include "browser/main_form.h"|red'
    'inspect/probe.cpp|#include "browser/main_form.h"|red'
    'host/probe.h|#include "browser/main_form.h"|red'
    'host/probe.h|#include "widgets/hex_grid.h"|green'
    'browser/probe.cpp|#include "host/beside_host.h"|green'
    'app/probe.cpp|#include "find/find_form.h"|green'
    'inspect/probe.cpp|#include "search/seek_form.h"|red'
    'browser/probe.cpp|#include "inspect/structure_window.h"|red'
    'inspect/probe.cpp|#include "structures/describe.h"|green'
    'inspect/probe.cpp|#include "structures/model/structure.h"|green'
    'structures/volumes/probe.cpp|#include "structures/partitions/partition_map.h"|red'
    'structures/model/probe.cpp|#include "structures/volumes/fat_boot.h"|red'
    'structures/partitions/probe.cpp|#include "structures/describe.h"|red'
    'structures/partitions/probe.cpp|#include "structures/volumes/fat_boot.h"|green'
    'structures/volumes/probe/probe.cpp|#include "structures/volumes/fat_boot.h"|red'
    'app/probe.cpp|#include "inspect/structure_window.h"|green'
)

# An empty tree of the real layout.
empty_tree() {
    rm -rf "${tree:?}"/*
    mkdir -p "$tree"/{platform/result,platform/media,platform/udisks,disk,widgets,host,browser,search,find,inspect,cli,app} \
        "$tree"/structures/{model,volumes/probe,partitions}
}

# Writes each "file>included" as an include line in file; what is included
# is there too.
plant() {
    local edge
    for edge in "$@"; do
        printf '#include "%s"\n' "${edge#*>}" >>"$tree/${edge%%>*}"
        touch "$tree/${edge#*>}"
    done
}

failures=0
for entry in "${cases[@]}"; do
    IFS='|' read -r file include expected <<<"$entry"
    empty_tree
    printf '%s\n' "$include" >"$tree/$file"
    if bash "$layers_test" "$tree" >/dev/null 2>&1; then got=green; else got=red; fi
    if [ "$got" != "$expected" ]; then
        echo "FAIL: $file with $include: $got, expected $expected" >&2
        failures=$((failures + 1))
    fi
done

# what | includes, as file>included separated by spaces | circles reported
circle_cases=(
    'two headers include each other|disk/a.h>disk/b.h disk/b.h>disk/a.h|1'
    'a header includes itself|disk/a.h>disk/a.h|1'
    'each source includes the other header|browser/a.cpp>browser/b.h browser/b.cpp>browser/a.h|1'
    'three files round two layers|disk/a.h>platform/b.h platform/b.h>platform/c.h platform/c.h>disk/a.h|1'
    'two circles sharing a file|disk/a.h>disk/b.h disk/b.h>disk/a.h disk/a.cpp>disk/c.h disk/c.h>disk/a.h|2'
    'a diamond|disk/a.h>disk/b.h disk/a.h>disk/c.h disk/b.h>disk/d.h disk/c.h>disk/d.h disk/b.cpp>disk/d.h|0'
    'a source includes its header and another includes both|disk/a.cpp>disk/a.h disk/b.h>disk/a.h disk/b.cpp>disk/b.h disk/b.cpp>disk/a.h|0'
    'a chain across layers|browser/a.h>disk/b.h disk/b.h>platform/c.h disk/b.cpp>platform/c.h|0'
)
for entry in "${circle_cases[@]}"; do
    IFS='|' read -r what edges expected <<<"$entry"
    empty_tree
    read -ra planted <<<"$edges"
    plant "${planted[@]}"
    if bash "$layers_test" "$tree" >/dev/null 2>"$tree/report"; then passed=yes; else passed=no; fi
    reported=$(grep -c 'include circle' "$tree/report" || true)
    if [ "$reported" != "$expected" ] || { [ "$expected" = 0 ] && [ "$passed" = no ]; } ||
        { [ "$expected" != 0 ] && [ "$passed" = yes ]; }; then
        echo "FAIL: $what: passed $passed with $reported circles reported, expected $expected" >&2
        failures=$((failures + 1))
    fi
done

[ "$failures" -eq 0 ] || exit 1
echo "the layers test tells every wrong include from a right one, and names each circle once"
