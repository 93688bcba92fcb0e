# shellcheck shell=bash
# ensureDebSrc: apt-get source needs a deb-src entry. When the machine has
# none, one is added for the suites and components of its deb entry, in a
# file of its own, and the lists are read again.
#
#   source scripts/deb-src.sh && ensureDebSrc

ensureDebSrc() {
    # shellcheck disable=SC2016 # apt's own field syntax, not the shell's
    if apt-get indextargets --format '$(IDENTIFIER)' 2>/dev/null | grep -qx Sources; then
        return
    fi
    local as_root=()
    [ "$(id -u)" -ne 0 ] && as_root=(sudo)
    local existing=/etc/apt/sources.list.d/debian.sources
    local added=/etc/apt/sources.list.d/sectorview-deb-src.sources
    if [ -f "$existing" ]; then
        sed 's/^Types:.*/Types: deb-src/' "$existing" | "${as_root[@]}" tee "$added" >/dev/null
    else
        grep -E '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' |
            "${as_root[@]}" tee "${added%.sources}.list" >/dev/null
    fi
    "${as_root[@]}" apt-get update -qq
}
