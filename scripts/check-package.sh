#!/usr/bin/env bash
# Installs BUILD_DIR's sectorview .deb on a fresh minimal Debian bookworm and
# runs both programs there: the package must bring everything they need.
#
#   scripts/check-package.sh BUILD_DIR
#
# Needs root (it re-runs itself through sudo) and Debian's archive, reached
# through the mirror this machine's apt uses. The minimal system is made once
# with debootstrap under BUILD_DIR/package-check and reused; every run works
# on a fresh copy of it, so a run never sees what an earlier one installed.
# Downloaded packages are kept there too.
set -euo pipefail

[ $# -eq 1 ] || { echo "usage: $0 BUILD_DIR" >&2; exit 2; }
[ "$(id -u)" -eq 0 ] || exec sudo -- "$0" "$@"

started=$SECONDS
suite=bookworm
build=$(realpath "$1")
source=$(cd "$(dirname "$0")/.." && pwd)
cache=$build/package-check
pristine=$cache/$suite-minbase
root=$cache/root
archives=$cache/apt-archives
image=$build/sample-disk.img
mounts=(proc sys dev var/cache/apt/archives)

say() { echo "check-package: $*"; }
die() { echo "check-package: $*" >&2; exit 1; }

command -v debootstrap >/dev/null || die "debootstrap is not installed (make deps)"
debs=("$build"/sectorview_*.deb)
if [ ${#debs[@]} -ne 1 ] || [ ! -f "${debs[0]}" ]; then
    die "want exactly one sectorview_*.deb in $build (make package), found: ${debs[*]}"
fi
deb=${debs[0]}
[ -f "$image" ] || die "no sample disk at $image (the sample_disk target makes it)"
version=$(dpkg-deb -f "$deb" Version)

# The first Debian archive this machine's apt reads the suite from: the URIs
# of a deb822 stanza naming it, else a one-line "deb" entry; failing both,
# the first archive of any suite.
mirror_of_this_machine() {
    local sources=/etc/apt/sources.list.d/debian.sources list=/etc/apt/sources.list uri=""
    local wanted
    for wanted in "$suite" ""; do
        if [ -f "$sources" ]; then
            uri=$(awk -v suite="$wanted" '
                BEGIN { RS = ""; FS = "\n" }
                {
                    uris = ""; suites = ""; types = ""; enabled = 1
                    for (i = 1; i <= NF; i++) {
                        if ($i ~ /^URIs:/) { uris = $i; sub(/^URIs:[ \t]*/, "", uris) }
                        else if ($i ~ /^Suites:/) suites = $i " "
                        else if ($i ~ /^Types:/) types = $i " "
                        else if ($i ~ /^Enabled:[ \t]*no/) enabled = 0
                    }
                    if (enabled && uris != "" && types ~ /[ \t]deb[ \t]/ &&
                        (suite == "" || suites ~ "[ \t]" suite "[ \t]")) {
                        split(uris, first, /[ \t]+/)
                        print first[1]
                        exit
                    }
                }' "$sources")
        fi
        if [ -z "$uri" ] && [ -f "$list" ]; then
            uri=$(awk -v suite="$wanted" '
                $1 == "deb" {
                    i = 2
                    if ($i ~ /^\[/) { while (i < NF && $i !~ /\]$/) i++; i++ }
                    if (suite == "" || $(i + 1) == suite) { print $i; exit }
                }' "$list")
        fi
        [ -n "$uri" ] && break
    done
    [ -n "$uri" ] || die "no Debian archive in $sources or $list"
    echo "${uri%/}"
}

# Refuses to delete a tree while anything is mounted inside it.
remove_tree() {
    local tree=$1
    [ -e "$tree" ] || return 0
    if awk -v t="$tree" '$2 == t || index($2, t "/") == 1 { found = 1 } END { exit !found }' \
        /proc/self/mounts; then
        die "$tree still has mounts; not removing it"
    fi
    rm -rf --one-file-system "$tree"
}

# Ends what this run started inside the copy, then unmounts it.
cleanup() {
    local pid m
    for pid in /proc/[0-9]*; do
        [ "$(readlink "$pid/root" 2>/dev/null)" = "$root" ] && kill -KILL "${pid#/proc/}" 2>/dev/null
    done
    for ((m = ${#mounts[@]} - 1; m >= 0; m--)); do
        if mountpoint -q "$root/${mounts[m]}" 2>/dev/null; then
            umount "$root/${mounts[m]}" 2>/dev/null || umount -l "$root/${mounts[m]}"
        fi
    done
}

mirror=$(mirror_of_this_machine)
mkdir -p "$cache" "$archives/partial"
# Paths as /proc/self/mounts shows them, for the mount checks.
cache=$(realpath "$cache")
pristine=$cache/$suite-minbase
root=$cache/root
archives=$cache/apt-archives

# The minimal system, made once. The marker is written last, so a run that
# was cut short is made again.
if [ -f "$pristine.complete" ]; then
    say "reusing the minimal $suite in $pristine"
else
    say "debootstrap --variant=minbase $suite from the mirror apt uses here"
    step=$SECONDS
    remove_tree "$pristine"
    debootstrap --variant=minbase "$suite" "$pristine" "$mirror" >"$cache/debootstrap.log" 2>&1 ||
        { tail -n 30 "$cache/debootstrap.log" >&2; die "debootstrap failed (log: $cache/debootstrap.log)"; }
    touch "$pristine.complete"
    say "debootstrap took $((SECONDS - step)) s"
fi

step=$SECONDS
trap cleanup EXIT
remove_tree "$root"
cp -a "$pristine" "$root"
echo "deb $mirror $suite main" >"$root/etc/apt/sources.list"
rm -f "$root/etc/apt/sources.list.d/"*
cp -L /etc/resolv.conf "$root/etc/resolv.conf"
cp "$deb" "$image" "$root/"
# The sample disk in a container of each image library's format, made here by
# the formats' own tools: the installed program reads them only when Depends
# brought the libraries.
mkdir -p "$root/containers"
"$source/scripts/make-container-images.sh" "$image" "$root/containers" \
    ewf qcow2-zlib vmdk-stream vhd-dynamic vhdx >/dev/null ||
    die "cannot pack the sample disk into containers (make deps)"
mount -t proc proc "$root/proc"
mount --bind /sys "$root/sys"
mount --bind /dev "$root/dev"
mount --bind "$archives" "$root/var/cache/apt/archives"
for m in sys dev var/cache/apt/archives; do mount --make-private "$root/$m"; done
say "fresh copy ready in $((SECONDS - step)) s"

in_root() {
    env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 \
        DEBIAN_FRONTEND=noninteractive chroot "$root" "$@"
}

# apt resolves the package's dependencies from the archive; recommended
# packages stay out, so Depends alone must be enough.
step=$SECONDS
apt_options=(-o APT::Sandbox::User=root -o Dpkg::Use-Pty=0 -o Acquire::Languages=none)
say "apt-get install ./$(basename "$deb")"
if ! in_root sh -c "apt-get ${apt_options[*]} update &&
        cd / && apt-get ${apt_options[*]} install -y --no-install-recommends ./$(basename "$deb")" \
        >"$cache/apt.log" 2>&1; then
    tail -n 30 "$cache/apt.log" >&2
    die "installing the package failed (log: $cache/apt.log)"
fi
say "installed in $((SECONDS - step)) s"

# The checks run inside the fresh system; each prints its PASS or FAIL line.
cat >"$root/check-inside.sh" <<'INNER'
#!/bin/bash
version=$1
failures=0
pass() { echo "PASS: $*"; }
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
# check NAME COMMAND...: runs COMMAND with its output in /tmp/out and /tmp/err.
check() {
    local name=$1
    shift
    echo "--- $name: $*"
    "$@" >/tmp/out 2>/tmp/err
}

if check "cli help" sectorview-cli --help && head -n 1 /tmp/out | grep -q '^Usage: sectorview-cli '; then
    pass "sectorview-cli --help"
else fail "sectorview-cli --help: $(head -n 3 /tmp/out /tmp/err)"; fi

if check "cli version" sectorview-cli --version && [ "$(cat /tmp/out)" = "sectorview-cli $version" ]; then
    pass "sectorview-cli --version: $(cat /tmp/out)"
else fail "sectorview-cli --version: $(cat /tmp/out /tmp/err)"; fi

if check "gui version" sectorview --version && [ "$(cat /tmp/out)" = "sectorview $version" ]; then
    pass "sectorview --version: $(cat /tmp/out)"
else fail "sectorview --version: $(cat /tmp/out /tmp/err)"; fi

if check "drives" sectorview-cli drives /sample-disk.img && [ "$(wc -l </tmp/out)" -eq 1 ] &&
    [ "$(cut -f 3 /tmp/out)" = 16 ]; then
    pass "sectorview-cli drives: one drive of 16 cylinders"
else fail "sectorview-cli drives: $(cat /tmp/out /tmp/err)"; fi

# The first hit also shows that GBK text converts on this system.
if check "scan" sectorview-cli scan /sample-disk.img && [ "$(wc -l </tmp/out)" -eq 9 ] &&
    [ "$(head -n 1 /tmp/out)" = "柱面号:       0  磁道号:    0  扇区号:    1" ]; then
    pass "sectorview-cli scan: 9 hits"
else fail "sectorview-cli scan: $(cat /tmp/out /tmp/err)"; fi

# Each container reads as the sample disk, through the library Depends brought.
expected_hits=$(sectorview-cli scan /sample-disk.img 2>/dev/null)
for image in /containers/*/disk.E01 /containers/*/disk.qcow2 /containers/*/disk.vmdk \
    /containers/*/disk.vhd /containers/*/disk.vhdx; do
    format=${image##*.}
    case $format in E01) format=ewf ;; vhdx | vhd | vmdk | qcow2) ;; esac
    if check "$format" sectorview-cli drives "$image" && [ "$(cut -f 8 /tmp/out)" = "$format" ] &&
        [ "$(cut -f 3 /tmp/out)" = 16 ] && check "$format scan" sectorview-cli scan "$image" &&
        [ "$(cat /tmp/out)" = "$expected_hits" ]; then
        pass "$image reads as the sample disk ($format)"
    else fail "$image: $(cat /tmp/out /tmp/err)"; fi
done

if check "font" fc-list ':lang=zh' family && grep -q 'AR PL UMing CN' /tmp/out; then
    pass "the CJK font that stands in for 宋体 is installed"
else fail "no AR PL UMing: $(cat /tmp/out /tmp/err)"; fi

echo "--- gui: QT_QPA_PLATFORM=offscreen sectorview /sample-disk.img (3 s)"
QT_QPA_PLATFORM=offscreen sectorview /sample-disk.img >/tmp/gui.out 2>/tmp/gui.err &
gui=$!
sleep 3
if kill -0 $gui 2>/dev/null; then
    running=1
    kill $gui
else
    running=0
fi
wait $gui 2>/dev/null
missing='error while loading shared libraries|cannot open shared object|platform plugin|'
missing+='Cannot load library|failed to start because|Fontconfig error'
if [ -s /tmp/gui.err ]; then sed 's/^/    stderr: /' /tmp/gui.err; fi
if [ $running -eq 1 ] && ! grep -Eqi "$missing" /tmp/gui.err; then
    pass "sectorview runs offscreen on the sample disk"
elif [ $running -eq 0 ]; then
    fail "sectorview ended within 3 s"
else
    fail "sectorview reports something missing"
fi
exit $failures
INNER

# The package itself: what it holds and what it pulls in.
status=0
expected_files=$(printf '%s\n' ./usr/bin/sectorview ./usr/bin/sectorview-cli \
    ./usr/share/applications/sectorview.desktop \
    ./usr/share/icons/hicolor/scalable/apps/sectorview.svg \
    ./usr/share/man/man1/sectorview-cli.1.gz ./usr/share/man/man1/sectorview.1.gz)
depends=$(dpkg-deb -f "$deb" Depends)
recommends=$(dpkg-deb -f "$deb" Recommends)
echo "--- package: $(basename "$deb"), Depends: $depends, Recommends: $recommends"
if [ "$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sort)" = "$expected_files" ]; then
    echo "PASS: the package holds the programs, menu entry, icon and manual pages only"
else
    echo "FAIL: the package holds: $(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }')"
    status=1
fi
for package in fonts-arphic-uming libewf2 libqcow1 libvmdk1 libvhdi1; do
    named=", ${package}[ ,]"  # the package, with or without a version
    if [[ ", $depends," =~ $named ]]; then
        echo "PASS: Depends names $package"
    else
        echo "FAIL: Depends lacks $package"
        status=1
    fi
done
# What lets a user read a disk without root; installed by default, not needed.
if [[ ", $recommends," == *", udisks2,"* && ", $recommends," == *", polkitd,"* ]]; then
    echo "PASS: Recommends names udisks2 and polkitd"
else
    echo "FAIL: Recommends lacks udisks2 or polkitd"
    status=1
fi

in_root bash /check-inside.sh "$version" || status=1
cleanup
trap - EXIT

if [ $status -eq 0 ]; then
    remove_tree "$root"
    say "PASS in $((SECONDS - started)) s"
else
    say "FAIL in $((SECONDS - started)) s; the system is left in $root"
fi
exit $status
