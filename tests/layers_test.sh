#!/usr/bin/env bash
# The top folders are layers, and platform/ has rooms of its own: each
# includes only itself and what it stands on, so no include cycle can form
# between them; the device layer, the core and the command line include no Qt.
# Inside a layer, no file includes itself round a circle of others
# (include_circles.py, beside this script).
#
#   layers_test.sh SOURCE_DIR
set -euo pipefail
export LC_ALL=C
root=$1

# Each layer or room and what it may include besides itself. A layer that
# stands on platform stands on its rooms too; within platform/, media/ (what
# a drive's bytes come from) and udisks/ (the disk service) stand on result/
# (the one answer of what can fail), which stands on nothing.
# Within structures/, model/ (the decoded shape) holds up volumes/ (boot
# structures), which holds up partitions/ (the maps naming each volume); the
# top of structures/ describes a sector with them all.
declare -A stands_on=(
    [platform/result]=""
    [platform/media]="platform/result"
    [platform/udisks]="platform/result"
    [platform]="platform/media platform/udisks platform/result"
    [disk]="platform"
    [widgets]="disk platform"
    [host]="widgets disk platform"
    [browser]="host widgets disk platform"
    [search]="host widgets disk platform"
    [find]="host widgets disk platform"
    [inspect]="host widgets files structures disk platform"
    [structures/model]="disk platform"
    [structures/volumes/probe]="structures/model"
    [structures/volumes]="structures/volumes/probe structures/model disk platform"
    [structures/partitions]="structures/volumes structures/model disk platform"
    [structures]="structures/partitions structures/volumes structures/model disk platform"
    [files]="structures disk platform"
    [cli]="files structures disk platform"
    [app]="browser search find inspect host widgets files structures disk platform cli"
)
without_qt="platform disk structures files cli"

# The room a folder belongs to: the longest room that is the folder or holds it.
room_of() {
    local folder=$1 room best=""
    for room in "${!stands_on[@]}"; do
        if [[ "$folder" == "$room" || "$folder" == "$room"/* ]] && [ ${#room} -gt ${#best} ]; then
            best=$room
        fi
    done
    echo "$best"
}

# Whether room may include target: itself, what it stands on, and the rooms
# of what it stands on (platform/media for a layer on platform).
may_include() {
    local room=$1 target=$2 allowed
    for allowed in "$room" ${stands_on[$room]}; do
        [[ "$target" == "$allowed" ]] && return 0
        [[ "$room" != "$allowed" && "$target" == "$allowed"/* ]] && return 0
    done
    return 1
}

mapfile -t layers < <(printf '%s\n' "${!stands_on[@]}" | grep -v /)
failures=0
while IFS= read -r hit; do
    [[ "$hit" =~ ^([^:]+):([0-9]+):[^\"]*\"([a-z_/]+)/[^/\"]+\" ]] || continue
    file=${BASH_REMATCH[1]} line=${BASH_REMATCH[2]}
    room=$(room_of "$(dirname "$file")")
    target=$(room_of "${BASH_REMATCH[3]}")
    [ -n "$target" ] || target=${BASH_REMATCH[3]%%/*}
    if ! may_include "$room" "$target"; then
        echo "FAIL: $file:$line: $room/ includes $target/, above it or beside it" >&2
        failures=$((failures + 1))
    fi
done < <(cd "$root" && grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[a-z_]+/' "${layers[@]}")

for layer in $without_qt; do
    if qt=$(cd "$root" && grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*<Q' "$layer"); then
        echo "FAIL: $layer/ includes Qt:" >&2
        echo "$qt" >&2
        failures=$((failures + 1))
    fi
done

if ! python3 "$(dirname "${BASH_SOURCE[0]}")/include_circles.py" "$root"; then
    failures=$((failures + 1))
fi

[ "$failures" -eq 0 ] || exit 1
echo "every layer includes only what it stands on, and no file itself"
