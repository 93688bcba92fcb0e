#!/usr/bin/env bash
# Builds the static Qt 6 the Windows window program links against: Debian's
# own qt6-base source, at the version Debian ships, cross-built with mingw-w64
# and Debian's host tools (moc, uic, rcc are not rebuilt). Only what the window
# needs: Core, Gui, Widgets, Test and the windows and offscreen platforms.
#
# The result is cached outside the clone, in a folder named after the version
# and a hash of the configure options; a stamp written last marks it whole, so
# a second run builds nothing. The last line on stdout is always the prefix;
# the build's output goes to a log beside it.
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
toolchain="$repo/cmake/windows/mingw-w64.cmake"
cache="${SECTORVIEW_CACHE:-$HOME/.cache/sectorview}/windows"

debian_version=$(dpkg-query -W -f='${Version}' qt6-base-dev)
qt_version=${debian_version%%+*}
qt_version=${qt_version%%-*}

# Everything the window does not use is switched off: fewer modules to build,
# a smaller cache, nothing to keep up to date. Text stays whole: the bundled
# HarfBuzz shapes it and the Windows font database (DirectWrite/GDI) draws it;
# the bundled FreeType is there because the offscreen platform, on which the
# tests run, is built only with it. Tablet events are off: Debian's source
# leaves out the Wintab header the Windows platform needs for them. OpenGL
# stays on, loaded only when asked for: the Windows platform of this version
# does not compile without it. The DirectWrite 3 font database is built only
# with Direct2D, so it is off with it; the default GDI one lists the fonts.
options=(
    -G Ninja
    -DCMAKE_BUILD_TYPE=Release
    -DBUILD_SHARED_LIBS=OFF
    -DQT_HOST_PATH=/usr
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
    -DQT_BUILD_EXAMPLES=OFF
    -DQT_BUILD_TESTS=OFF
    -DQT_BUILD_BENCHMARKS=OFF
    -DQT_BUILD_MANUAL_TESTS=OFF
    -DFEATURE_network=OFF
    -DFEATURE_sql=OFF
    -DFEATURE_xml=OFF
    -DFEATURE_dbus=OFF
    -DFEATURE_concurrent=OFF
    -DFEATURE_printsupport=OFF
    -DFEATURE_vulkan=OFF
    -DFEATURE_direct2d=OFF
    -DFEATURE_directwrite3=OFF
    -DFEATURE_jpeg=OFF
    -DFEATURE_gif=OFF
    -DFEATURE_tabletevent=OFF
    -DFEATURE_system_zlib=OFF
    -DFEATURE_system_pcre2=OFF
    -DFEATURE_system_harfbuzz=OFF
    -DFEATURE_system_png=OFF
    -DFEATURE_system_freetype=OFF
    -DFEATURE_freetype=ON
    -DFEATURE_fontconfig=OFF
    -DFEATURE_testlib=ON
    -DFEATURE_widgets=ON
    -DFEATURE_gui=ON
    -DFEATURE_accessibility=ON
)
hash=$( (
    printf '%s\n' "$debian_version" "${options[@]}"
    cat "$toolchain"
) | sha256sum | cut -c1-12)
prefix="$cache/qt-$qt_version-$hash"
stamp="$prefix/.sectorview-built"
log="$prefix.log"

if [ -f "$stamp" ]; then
    echo "$prefix"
    exit 0
fi

mkdir -p "$cache"
: >"$log"
echo "building Qt $qt_version for Windows into $prefix (log: $log)" >&2


# apt-get source needs a deb-src entry (ensureDebSrc).
# shellcheck source=scripts/deb-src.sh
source "$repo/scripts/deb-src.sh"

source_root="$cache/src/qt6-base-$debian_version"
if [ ! -f "$source_root/.unpacked" ]; then
    ensureDebSrc >>"$log" 2>&1
    rm -rf "$source_root"
    mkdir -p "$source_root"
    (cd "$source_root" && apt-get source -qq "qt6-base=$debian_version") >>"$log" 2>&1
    touch "$source_root/.unpacked"
fi
source_dir=$(find "$source_root" -mindepth 1 -maxdepth 1 -type d -name 'qt6-base-*' | head -n1)

build_dir="$cache/build/qt-$qt_version-$hash"
rm -rf "$build_dir" "$prefix"
mkdir -p "$build_dir"
# Chained with && because set -e does not stop a group that is tested by ||.
{
    nice cmake -S "$source_dir" -B "$build_dir" \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DCMAKE_INSTALL_PREFIX="$prefix" \
        "${options[@]}" &&
        nice cmake --build "$build_dir" --parallel "$(nproc)" &&
        cmake --install "$build_dir"
} >>"$log" 2>&1 || {
    echo "Qt build failed; the end of $log:" >&2
    tail -n 30 "$log" >&2
    exit 1
}
rm -rf "$build_dir"

date -u +%FT%TZ >"$stamp"
echo "$prefix"
