#!/usr/bin/env bash
# A Debian 13 ("trixie") system kept in the cache, for what needs Debian 13's
# own packages: Qt 6.8 for Windows (scripts/windows-sdk.sh) and the programs
# built against it.
#   debian13.sh path                  prints the system's folder, making it first
#   debian13.sh run [-C DIR] [--bind DIR]... -- CMD
#                                     runs CMD in it (as root, in DIR)
# Made with debootstrap from the Debian mirror this machine's apt uses, checked
# against Debian's keyring; remade when missing or older than a week. The
# cache folder (${XDG_CACHE_HOME:-~/.cache}/zykgen) and the folder the command
# is started from are bound into it at the same paths, so builds see the same
# file names inside and out. Needs root (chroot, mounts in a namespace of its
# own: nothing stays mounted on the machine).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cache="${XDG_CACHE_HOME:-$HOME/.cache}/zykgen"
system="$cache/debian13"
max_age_days=7

say() { echo "debian13: $*" >&2; }

[ "$(id -u)" -eq 0 ] || { say "needs root (debootstrap, chroot)"; exit 1; }

mirror() {
    local url
    url="$(cat /etc/apt/sources.list.d/*.sources 2>/dev/null |
        sed -n 's|^URIs:[[:space:]]*\(http[^[:space:]]*/debian\)/*[[:space:]]*$|\1|p' | head -1)"
    [ -n "$url" ] || url="$(sed -n 's|^deb[[:space:]]\+\(http[^[:space:]]*/debian\)/*[[:space:]].*|\1|p' \
        /etc/apt/sources.list 2>/dev/null | head -1)"
    echo "${url:-http://deb.debian.org/debian}"
}

fresh() {
    [ -f "$system/.complete" ] || return 1
    [ -z "$(find "$system/.complete" -mtime +"$max_age_days")" ]
}

make_system() {
    command -v debootstrap >/dev/null || bash "$root/scripts/install-deps.sh" debian13
    local url partial="$system.partial"
    url="$(mirror)"
    say "making a Debian 13 system from $url (a few minutes)"
    rm -rf "$partial"
    mkdir -p "$partial"
    debootstrap --variant=minbase --keyring=/usr/share/keyrings/debian-archive-keyring.gpg \
        trixie "$partial" "$url" >"$cache/debian13-debootstrap.log" 2>&1 \
        || { tail -20 "$cache/debian13-debootstrap.log" >&2; return 1; }
    local security="${url%/debian}/debian-security"
    cat >"$partial/etc/apt/sources.list" <<EOF
deb $url trixie main
deb $url trixie-updates main
deb $security trixie-security main
EOF
    # Only what is asked for: the stages list everything they need.
    printf 'APT::Install-Recommends "false";\nAPT::Install-Suggests "false";\n' \
        >"$partial/etc/apt/apt.conf.d/90zykgen"
    cp /etc/resolv.conf "$partial/etc/resolv.conf" 2>/dev/null || true
    rm -rf "$system"
    mv "$partial" "$system"
    in_system / apt-get update -qq
    in_system / env DEBIAN_FRONTEND=noninteractive apt-get -y -qq dist-upgrade >/dev/null
    date -u +%F >"$system/.complete"
}

# in_system DIR CMD...: CMD in the system, in a mount namespace of its own.
extra_binds=()
in_system() {
    local dir="$1"
    shift
    local binds=("$cache" ${extra_binds[@]+"${extra_binds[@]}"})
    local here
    here="$(pwd -P)"
    case "$here" in /) ;; *) binds+=("$here") ;; esac
    [ "$dir" = / ] || binds+=("$dir")
    unshare --mount --propagation private -- bash -euc '
        system="$1"; dir="$2"; shift 2
        binds=()
        while [ "$1" != -- ]; do binds+=("$1"); shift; done
        shift
        mount -t proc proc "$system/proc"
        mount --rbind /dev "$system/dev"
        mount --rbind /sys "$system/sys"
        mount -t tmpfs tmpfs "$system/tmp"
        mkdir -p -m 1777 "$system/tmp/.X11-unix"
        # The host'"'"'s displays, where it has any yet (a new machine has none).
        [ ! -d /tmp/.X11-unix ] || mount --bind /tmp/.X11-unix "$system/tmp/.X11-unix"
        for b in "${binds[@]}"; do
            mkdir -p "$system$b"
            mount --rbind "$b" "$system$b"
        done
        cp /etc/resolv.conf "$system/etc/resolv.conf" 2>/dev/null || true
        exec chroot "$system" /usr/bin/env -i HOME=/root PATH=/usr/local/bin:/usr/bin:/bin:/usr/sbin:/sbin \
            LANG=C.UTF-8 XDG_CACHE_HOME="'"${cache%/zykgen}"'" ${SOURCE_DATE_EPOCH:+SOURCE_DATE_EPOCH=$SOURCE_DATE_EPOCH} \
            ${ZYK_JOBS:+ZYK_JOBS=$ZYK_JOBS} ${CI:+CI=$CI} \
            bash -c "cd \"\$0\" && exec \"\$@\"" "$dir" "$@"
    ' in_system "$system" "$dir" "${binds[@]}" -- "$@"
}

fresh || make_system

case "${1:-path}" in
path) echo "$system" ;;
run)
    shift
    dir="$(pwd -P)"
    while [ $# -gt 0 ] && [ "$1" != -- ]; do
        case "$1" in
        -C) dir="$(cd "$2" && pwd -P)"; shift 2 ;;
        --bind) mkdir -p "$2"; extra_binds+=("$(cd "$2" && pwd -P)"); shift 2 ;;
        *) break ;;
        esac
    done
    [ "${1:-}" = -- ] && shift
    in_system "$dir" "$@"
    ;;
*) say "unknown command '$1' (path, run)"; exit 2 ;;
esac
