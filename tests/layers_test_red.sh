#!/usr/bin/env bash
# The layers test turns red on a wrong include and stays green on a right one:
# each case is a one-file tree of the real layout, checked by the real test.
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
    'platform/probe.cpp|#include "platform/udisks/udisks_open.h"|green'
    'platform/probe.cpp|#include "platform/media/medium.h"|green'
    'platform/udisks/probe.cpp|#include "platform/udisks/privileged_open.h"|green'
    'disk/probe.cpp|#include "platform/media/medium.h"|green'
    'app/probe.cpp|#include "search/seek_form.h"|green'
    'find/probe.cpp|#include "search/seek_form.h"|red'
    'search/probe.cpp|#include "find/find_form.h"|red'
    'find/probe.cpp|#include "cli/commands.h"|red'
    'find/probe.cpp|#include "browser/find_window.h"|green'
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

failures=0
for entry in "${cases[@]}"; do
    IFS='|' read -r file include expected <<<"$entry"
    rm -rf "${tree:?}"/*
    mkdir -p "$tree"/{platform/media,platform/udisks,disk,widgets,browser,search,find,inspect,cli,app} \
        "$tree"/structures/{model,volumes/probe,partitions}
    printf '%s\n' "$include" >"$tree/$file"
    if bash "$layers_test" "$tree" >/dev/null 2>&1; then got=green; else got=red; fi
    if [ "$got" != "$expected" ]; then
        echo "FAIL: $file with $include: $got, expected $expected" >&2
        failures=$((failures + 1))
    fi
done
[ "$failures" -eq 0 ] || exit 1
echo "the layers test tells every wrong include from a right one"
