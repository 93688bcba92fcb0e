# shellcheck shell=bash
# installMissing PACKAGE...: installs, of the Debian packages named, only those
# this machine lacks. apt-get update runs only when the install cannot find a
# package. No service starts while installing (udev's init script would
# start udevd for good on a machine that does not boot with systemd; the
# tests start and stop their own), unless the machine has its own rule for
# that already.
#
#   source scripts/install-missing.sh && installMissing cmake ninja-build

installMissing() {
    local missing=() p
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0

    local sudo_cmd=()
    [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
    echo "installing: ${missing[*]}"
    local guarded=false
    if [ ! -e /usr/sbin/policy-rc.d ]; then
        "${sudo_cmd[@]}" sh -c 'printf "#!/bin/sh\nexit 101\n" >/usr/sbin/policy-rc.d'
        "${sudo_cmd[@]}" chmod 755 /usr/sbin/policy-rc.d
        guarded=true
    fi
    local status=0
    if ! DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"; then
        "${sudo_cmd[@]}" apt-get update -qq &&
            DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" ||
            status=$?
    fi
    if "$guarded"; then "${sudo_cmd[@]}" rm -f /usr/sbin/policy-rc.d; fi
    return "$status"
}
