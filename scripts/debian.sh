#!/usr/bin/env bash
# A Debian system of a given release kept in the cache, for what needs that
# release's own packages: Debian 13 builds Qt 6.8 for Windows
# (scripts/windows-sdk.sh) and the programs built against it, and every
# release runs the Linux suite with its own Qt, compiler and compositors
# (scripts/test-debian.sh).
#   debian.sh RELEASE path            prints the system's folder, making it first
#   debian.sh RELEASE run [-C DIR] [--bind DIR]... -- CMD
#                                     runs CMD in it (as root, in DIR)
# RELEASE: bookworm (or 12), trixie (or 13), testing.
# Made with debootstrap from the Debian mirror this machine's apt uses, checked
# against Debian's keyring; remade when missing or older than a week. The
# cache folder (${XDG_CACHE_HOME:-~/.cache}/zykgen) and the folder the command
# is started from are bound into it at the same paths, so builds see the same
# file names inside and out. Needs root (chroot, mounts in a namespace of its
# own: nothing stays mounted on the machine). Inside, ZYK_DEBIAN_SYSTEM names
# the release.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cache="${XDG_CACHE_HOME:-$HOME/.cache}/zykgen"
max_age_days=7

say() { echo "debian: $*" >&2; }

release="${1:-}"
case "$release" in
12 | bookworm) release=bookworm ;;
13 | trixie) release=trixie ;;
testing) ;;
*) say "unknown release '$release' (bookworm, trixie, testing)"; exit 2 ;;
esac
shift
system="$cache/debian-$release"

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
    command -v debootstrap >/dev/null || bash "$root/scripts/install-deps.sh" debian
    local url partial="$system.partial" log="$cache/debian-$release-debootstrap.log"
    url="$(mirror)"
    mkdir -p "$cache"
    say "making a Debian $release system from $url (a few minutes)"
    rm -rf "$partial"
    mkdir -p "$partial"
    # Bookworm's debootstrap knows testing by sid's script.
    local script=()
    [ "$release" = testing ] && script=(/usr/share/debootstrap/scripts/sid)
    debootstrap --variant=minbase --keyring=/usr/share/keyrings/debian-archive-keyring.gpg \
        "$release" "$partial" "$url" ${script[@]+"${script[@]}"} >"$log" 2>&1 \
        || { tail -20 "$log" >&2; return 1; }
    if [ "$release" = testing ]; then
        # Security fixes reach testing through testing itself. A mirror that is
        # a snapshot serves a Release file past its Valid-Until; its signature
        # still holds, and only testing is let off that date.
        echo "deb $url testing main" >"$partial/etc/apt/sources.list"
        echo 'Acquire::Check-Valid-Until "false";' >"$partial/etc/apt/apt.conf.d/91zykgen-testing"
    else
        cat >"$partial/etc/apt/sources.list" <<EOF
deb $url $release main
deb $url $release-updates main
deb ${url%/debian}/debian-security $release-security main
EOF
    fi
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

# The date of the index the system was made from, for the log.
index_date() {
    local list
    list="$(ls "$system"/var/lib/apt/lists/*_dists_"$release"_InRelease 2>/dev/null | head -1)"
    [ -n "$list" ] && sed -n 's/^Date: //p' "$list" | head -1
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
            LANG=C.UTF-8 ZYK_DEBIAN_SYSTEM='"$release"' XDG_CACHE_HOME="'"${cache%/zykgen}"'" ${SOURCE_DATE_EPOCH:+SOURCE_DATE_EPOCH=$SOURCE_DATE_EPOCH} \
            ${ZYK_JOBS:+ZYK_JOBS=$ZYK_JOBS} ${CI:+CI=$CI} \
            bash -c "cd \"\$0\" && exec \"\$@\"" "$dir" "$@"
    ' in_system "$system" "$dir" "${binds[@]}" -- "$@"
}

fresh || make_system
[ "$release" != testing ] || say "Debian testing, index of $(index_date || echo "an unknown date")"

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
