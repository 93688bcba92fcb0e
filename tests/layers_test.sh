#!/usr/bin/env bash
# The top folders are layers: each includes only itself and the layers it
# stands on, so no include cycle can form between them; the device layer, the
# core and the command line include no Qt.
#
#   layers_test.sh SOURCE_DIR
set -euo pipefail
export LC_ALL=C
root=$1

# Each layer and the folders it may include besides itself.
declare -A stands_on=(
    [platform]=""
    [disk]="platform"
    [widgets]="disk platform"
    [browser]="widgets disk platform"
    [search]="browser widgets disk platform"
    [structures]="disk platform"
    [cli]="structures disk platform"
    [app]="browser search widgets structures disk platform cli"
)
without_qt="platform disk structures cli"

failures=0
for layer in "${!stands_on[@]}"; do
    allowed=" $layer ${stands_on[$layer]} "
    while IFS= read -r hit; do
        [[ "$hit" =~ ^([^:]+):([0-9]+):[^\"]*\"([a-z_]+)/ ]] || continue
        folder=${BASH_REMATCH[3]}
        if [[ "$allowed" != *" $folder "* ]]; then
            echo "FAIL: ${BASH_REMATCH[1]}:${BASH_REMATCH[2]}: $layer/ includes $folder/, above it or beside it" >&2
            failures=$((failures + 1))
        fi
    done < <(cd "$root" && grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[a-z_]+/' "$layer")
done

for layer in $without_qt; do
    if qt=$(cd "$root" && grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*<Q' "$layer"); then
        echo "FAIL: $layer/ includes Qt:" >&2
        echo "$qt" >&2
        failures=$((failures + 1))
    fi
done

[ "$failures" -eq 0 ] || exit 1
echo "every layer includes only what it stands on"
