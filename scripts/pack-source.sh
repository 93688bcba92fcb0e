#!/usr/bin/env bash
# Packs the program's own source as it stands in this clone, changes not yet
# committed included, so the Windows zip carries the source it was built from.
#
#   scripts/pack-source.sh OUTPUT.tar.gz PREFIX/
set -euo pipefail
if [ $# -ne 2 ]; then
    echo "usage: $0 OUTPUT.tar.gz PREFIX/" >&2
    exit 2
fi
cd "$(dirname "$0")/.."
# A commit of the working tree when it differs from HEAD; HEAD itself when not.
tree=$(git stash create)
git archive --format=tar.gz --prefix="$2" -o "$1" "${tree:-HEAD}"
