#!/usr/bin/env bash
# Builds The Sleuth Kit's library for the Windows programs: Debian's own
# sleuthkit source, at the version the Linux build's libtsk-dev has,
# cross-built with mingw-w64 as one static libtsk.a (zlib from
# libz-mingw-w64-dev for NTFS's and HFS's compressed files). Only the parts
# files/ reads through: the base, the image layer's core (its openers are
# files/'s own), the volume systems, the file systems, the pools and their
# helpers; no tools, no hash databases, no case database, no image libraries.
#
# The result is cached outside the clone, in a prefix named after the version
# and a hash of the options and of this script's build steps; a stamp written
# last marks it whole, so a second run builds nothing. The build's output goes
# to a log beside the prefix. The last line on stdout is the prefix.
set -euo pipefail

cache="${SECTORVIEW_CACHE:-$HOME/.cache/sectorview}/windows"
host=x86_64-w64-mingw32
version=$(dpkg-query -W -f='${source:Version}' libtsk-dev)
parts=(base img vs fs pool util)

# The image libraries and AFFLIB are off (files/ reads the drive itself); the
# regex check is for a tool left unbuilt, so it is answered without looking.
options=(
    "--host=$host"
    --enable-static
    --disable-shared
    --disable-java
    --disable-cppunit
    --without-afflib
    --without-libewf
    --without-libvhdi
    --without-libvmdk
    "--with-zlib=/usr/$host"
)
hash=$( (
    printf '%s\n' "$version" "${parts[@]}" "${options[@]}"
    sed -n '/^buildTsk()/,/^}/p' "${BASH_SOURCE[0]}"
) | sha256sum | cut -c1-12)
prefix="$cache/tsk-${version%%+*}-$hash"
stamp="$prefix/.sectorview-built"

if [ -f "$stamp" ]; then
    echo "$prefix"
    exit 0
fi

mkdir -p "$cache"
echo "building The Sleuth Kit $version for Windows into $prefix" >&2

# apt-get source needs a deb-src entry (ensureDebSrc).
# shellcheck source=scripts/deb-src.sh
source "$(dirname "$0")/deb-src.sh"

buildTsk() {
    local source_root="$cache/src/sleuthkit-$version"
    if [ ! -f "$source_root/.unpacked" ]; then
        rm -rf "$source_root"
        mkdir -p "$source_root"
        (cd "$source_root" && apt-get source -qq "sleuthkit=$version")
        touch "$source_root/.unpacked"
    fi
    local source_dir
    source_dir=$(find "$source_root" -mindepth 1 -maxdepth 1 -type d -name 'sleuthkit-*' | head -n1)
    local build_dir="$cache/build/tsk-$version-$hash"
    rm -rf "$build_dir"
    cp -a "$source_dir" "$build_dir"
    cd "$build_dir"
    # Debian's patches leave configure.ac newer than configure; make would
    # then ask for automake. The shipped configure is the one to run.
    touch aclocal.m4 configure
    find . -name Makefile.in -exec touch {} + -o -name tsk_config.h.in -exec touch {} +
    # Only mingw's own pkg-config files: the host's would name Linux libraries.
    PKG_CONFIG_LIBDIR=/usr/$host/lib/pkgconfig PKG_CONFIG_PATH='' \
        ac_cv_search_regexec='none required' \
        nice ./configure --prefix="$prefix" "${options[@]}"
    local part archives=()
    for part in "${parts[@]}"; do
        nice make -C "tsk/$part" -j"$(nproc)"
        archives+=("tsk/$part/.libs/libtsk$part.a")
    done
    # The pools' and APFS's GUIDs are kept in the case database's folder.
    nice make -C tsk/auto guid.lo
    # One archive of the parts, as the Linux libtsk.a is one.
    mkdir -p "$prefix/lib" "$prefix/include"
    {
        echo "create $prefix/lib/libtsk.a"
        printf 'addlib %s\n' "${archives[@]}"
        echo "addmod tsk/auto/guid.o"
        echo save
        echo end
    } | $host-ar -M
    $host-ranlib "$prefix/lib/libtsk.a"
    # Every header, where libtsk.h looks for them (tsk/<part>/...).
    find tsk -name '*.h' -o -name '*.hpp' | while read -r header; do
        install -D -m 644 "$header" "$prefix/include/$header"
    done
    # Its licences, for the zip: Debian's copyright file and the texts it names.
    install -D -m 644 debian/copyright "$prefix/share/doc/sleuthkit/copyright"
    cp -a licenses "$prefix/share/doc/sleuthkit/licenses"
    cd /
    rm -rf "$build_dir"
}

rm -rf "$prefix"
ensureDebSrc >"$prefix.log" 2>&1
# In the background and waited for, so that set -e holds inside it.
buildTsk >>"$prefix.log" 2>&1 &
if ! wait $!; then
    echo "The Sleuth Kit failed to build for Windows; the end of $prefix.log:" >&2
    tail -n 20 "$prefix.log" >&2
    exit 1
fi

date -u +%FT%TZ >"$stamp"
echo "$prefix"
