#!/usr/bin/env bash
# Builds the image libraries the Windows command line reads containers with:
# libewf, libqcow, libvmdk and libvhdi, from Debian's own source packages at
# the versions Debian ships for Linux, cross-built with mingw-w64 as static
# libraries (zlib from libz-mingw-w64-dev). Only the libraries and their
# headers: no tools, no Python bindings, no FUSE.
#
# The result is cached outside the clone, in one prefix named after the four
# versions and a hash of the options; a stamp written last marks it whole, so
# a second run builds nothing. The four builds run side by side, each with a
# log of its own beside the prefix. The last line on stdout is the prefix.
set -euo pipefail

cache="${SECTORVIEW_CACHE:-$HOME/.cache/sectorview}/windows"
host=x86_64-w64-mingw32
libraries=(libewf libqcow libvmdk libvhdi)

# The version of each source package, as the Linux build's -dev package has it.
versions=()
for library in "${libraries[@]}"; do
    versions+=("$(dpkg-query -W -f='${source:Version}' "$library-dev")")
done

# Every optional library that the build machine may have for Linux is turned
# off: with a cross compiler they would only be found by mistake. The
# libraries bring their own copies of libcerror, libbfio and the others.
options=(
    "--host=$host"
    --enable-static
    --disable-shared
    --enable-python=no
    --enable-python2=no
    --enable-python3=no
    --with-libfuse=no
    --with-openssl=no
    --with-libcrypto=no
    --with-bzip2=no
    --with-libuuid=no
    --enable-multi-threading-support=no
)
hash=$( (
    printf '%s\n' "${libraries[@]}" "${versions[@]}" "${options[@]}"
    sed -n '/^forwardingHeaders()/,/^}/p;/^buildLibrary()/,/^}/p' "${BASH_SOURCE[0]}"
) | sha256sum | cut -c1-12)
label=$(for i in "${!libraries[@]}"; do printf '%s-%s_' "${libraries[$i]#lib}" "${versions[$i]%%-*}"; done)
prefix="$cache/libyal-${label}$hash"
stamp="$prefix/.sectorview-built"

if [ -f "$stamp" ]; then
    echo "$prefix"
    exit 0
fi

mkdir -p "$cache"
echo "building ${libraries[*]} for Windows into $prefix" >&2


# apt-get source needs a deb-src entry (ensureDebSrc).
# shellcheck source=scripts/deb-src.sh
source "$(dirname "$0")/deb-src.sh"

# Some of their sources include Windows headers with capitals (<Windows.h>)
# that mingw installs in lower case; on a case-sensitive file system a header
# of each such name that includes the lower-case one lets them compile.
forwardingHeaders() {
    local sources=$1 folder=$2 mingw_include=/usr/$host/include
    mkdir -p "$folder"
    grep -rhoE '^[[:space:]]*#[[:space:]]*include[[:space:]]*<[A-Za-z0-9_]+\.h>' \
        --include='*.[ch]' "$sources" | sed -E 's/.*<(.*)>/\1/' | sort -u |
        while read -r name; do
            local lower=${name,,}
            if [ "$name" != "$lower" ] && [ ! -e "$mingw_include/$name" ] &&
                [ -e "$mingw_include/$lower" ]; then
                printf '#include <%s>\n' "$lower" >"$folder/$name"
            fi
        done
}

# One library: its source unpacked beside the cache, configured for mingw,
# and only its library folders built (the tools and bindings need more than
# a static library has), then the library and its headers installed.
buildLibrary() {
    local library=$1 version=$2
    local source_root="$cache/src/$library-$version"
    if [ ! -f "$source_root/.unpacked" ]; then
        rm -rf "$source_root"
        mkdir -p "$source_root"
        (cd "$source_root" && apt-get source -qq "$library=$version")
        touch "$source_root/.unpacked"
    fi
    local source_dir
    source_dir=$(find "$source_root" -mindepth 1 -maxdepth 1 -type d -name "$library-*" | head -n1)
    local build_dir="$cache/build/$library-$version-$hash"
    rm -rf "$build_dir"
    cp -a "$source_dir" "$build_dir"
    cd "$build_dir"
    # Debian's patches to configure.ac (finding pkg-config when cross-building)
    # leave it newer than configure, and make would then ask for automake; the
    # shipped configure finds mingw's pkg-config files all the same (below).
    touch aclocal.m4
    touch configure
    find . -name Makefile.in -exec touch {} + -o -name config.h.in -exec touch {} +
    forwardingHeaders "$build_dir" "$build_dir/sectorview-forwarding"
    # Only mingw's own pkg-config files: the host's would name Linux libraries.
    PKG_CONFIG_LIBDIR=/usr/$host/lib/pkgconfig PKG_CONFIG_PATH='' \
        CPPFLAGS="-I$build_dir/sectorview-forwarding" \
        nice ./configure --prefix="$prefix" "${options[@]}"
    # The folders that make the library, in the order the top Makefile has them.
    local folders
    folders=$(sed -n '/^SUBDIRS *=/,/^$/p' Makefile.am | tr -d '\\' | tr ' \t' '\n\n' |
        grep -E '^(include|common|lib[a-z]+)$')
    local folder
    for folder in $folders; do
        nice make -C "$folder" -j"$(nproc)"
    done
    make -C include install
    make -C "$library" install
    cd /
    rm -rf "$build_dir"
}

ensureDebSrc >"$prefix.log" 2>&1
rm -rf "$prefix"
pids=()
for i in "${!libraries[@]}"; do
    buildLibrary "${libraries[$i]}" "${versions[$i]}" >"$prefix-${libraries[$i]}.log" 2>&1 &
    pids+=($!)
done
failed=0
for i in "${!libraries[@]}"; do
    if ! wait "${pids[$i]}"; then
        log="$prefix-${libraries[$i]}.log"
        echo "${libraries[$i]} failed to build for Windows; the end of $log:" >&2
        tail -n 20 "$log" >&2
        failed=1
    fi
done
[ "$failed" -eq 0 ] || exit 1

date -u +%FT%TZ >"$stamp"
echo "$prefix"
