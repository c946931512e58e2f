#!/usr/bin/env bash
# Qt and libsodium built for Windows (qt6-win/ and sodium-win/ side by side).
#   windows-sdk.sh              prints their folder, making it first if needed
#   windows-sdk.sh --pack DIR   writes them to DIR as archives, with SHA256SUMS
#                               and a README saying how they were made
# The folder is made
# - from the prebuilt archives in ../shared/windows-sdk (or
#   $ZYK_WINDOWS_SDK_ARCHIVES, or ../shared/windows-sdk of the checkout this
#   one was cloned from), but only when they are the very files pinned below;
# - otherwise from Debian 13's source packages, built inside a Debian 13
#   system (scripts/debian.sh, scripts/windows-sdk-build.sh): 20 to 60
#   minutes on two cores.
# It is a cache outside the repository, named after what it is built from:
# ${XDG_CACHE_HOME:-~/.cache}/zykgen/windows-sdk-qt<version>-<recipe>, or
# $ZYK_WINDOWS_SDK.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

# What the Windows programs are built from.
qt_pin=6.8.2+dfsg-9+deb13u2
sodium_pin=1.0.18-1+deb13u1
# The prebuilt archives of exactly this recipe (windows-sdk.sh --pack).
pinned_sums='6f07bb8e8294dbe8c0a61409ba999ac4880e1b60c22b7cb7dc38876dc46ce876  qt6-6.8.2-mingw-w64-x86_64.tar.xz
fc3d26f0c4a0a92ea00eb9bdf806b271011f7b018356ff1cec1498256284a79a  libsodium-1.0.18-mingw-w64-x86_64.tar.xz'

qt_version="${qt_pin%%+*}"
sodium_version="${sodium_pin%%-*}"
qt_archive="qt6-$qt_version-mingw-w64-x86_64.tar.xz"
sodium_archive="libsodium-$sodium_version-mingw-w64-x86_64.tar.xz"
say() { echo "windows-sdk: $*" >&2; }

# The recipe: the pins, the build script, the toolchain file and our Qt
# patches. Another recipe is another folder, never a stale one.
recipe="$(cd "$root" && {
    echo "$qt_pin $sodium_pin"
    cat scripts/windows-sdk-build.sh cmake/mingw-w64-x86_64.cmake
    cat packaging/qt-patches/*.patch 2>/dev/null || true
} | sha256sum | cut -c1-12)"
cache="${XDG_CACHE_HOME:-$HOME/.cache}/zykgen"
sdk="${ZYK_WINDOWS_SDK:-$cache/windows-sdk-qt$qt_version-$recipe}"

find_archives() {
    local candidates=() candidate origin
    [ -n "${ZYK_WINDOWS_SDK_ARCHIVES:-}" ] && candidates+=("$ZYK_WINDOWS_SDK_ARCHIVES")
    candidates+=("$root/../shared/windows-sdk")
    # The origin counts only when it is a folder on this machine.
    origin="$(git -C "$root" config --get remote.origin.url 2>/dev/null || true)"
    origin="${origin#file://}"
    [ -n "$origin" ] && [ -d "$origin" ] && candidates+=("$origin/../shared/windows-sdk")
    for candidate in "${candidates[@]}"; do
        [ -f "$candidate/$qt_archive" ] && [ -f "$candidate/$sodium_archive" ] && { realpath "$candidate"; return; }
    done
    return 1
}

# Only archives whose hashes are pinned here; a SHA256SUMS lying beside them
# proves nothing.
unpack_prebuilt() {
    local archives work="$1"
    archives="$(find_archives)" || return 1
    if [ -z "$pinned_sums" ]; then
        say "archives in $archives are not pinned by this recipe: not used"
        return 1
    fi
    local name sum
    for name in "$qt_archive" "$sodium_archive"; do
        sum="$(sha256sum "$archives/$name" | cut -d' ' -f1)"
        if ! grep -qx "$sum  $name" <<<"$pinned_sums"; then
            say "$archives/$name is not the pinned archive: not used"
            return 1
        fi
    done
    say "unpacking the pinned Qt $qt_version and libsodium from $archives"
    tar -xJf "$archives/$qt_archive" -C "$work"
    tar -xJf "$archives/$sodium_archive" -C "$work"
}

build_from_source() {
    local work="$1" started=$SECONDS
    say "building Qt $qt_pin and libsodium $sodium_pin for Windows from Debian 13's sources (20 to 60 minutes)"
    bash "$root/scripts/debian.sh" trixie run -C "$root" -- \
        bash scripts/windows-sdk-build.sh "$work" "$qt_pin" "$sodium_pin"
    say "built in $(((SECONDS - started) / 60)) min"
}

make_sdk() {
    [ -f "$sdk/.complete" ] && return
    local work="$sdk.partial"
    rm -rf "$work"
    mkdir -p "$work"
    unpack_prebuilt "$work" || build_from_source "$work"
    touch "$work/.complete"
    rm -rf "$sdk"
    mv "$work" "$sdk"
}

# Archives that are the same bytes for the same SDK: names sorted, one time,
# no owners, xz in one thread.
pack() {
    local dir="$1" epoch
    mkdir -p "$dir"
    epoch="$(sed -n 's/^source-date-epoch //p' "$sdk/qt6-win/share/zykgen-sdk/versions")"
    for part in "qt6-win:$qt_archive" "sodium-win:$sodium_archive"; do
        tar -C "$sdk" --sort=name --mtime="@$epoch" --owner=0 --group=0 --numeric-owner \
            --mode=u+rw,go=rX,go-w --format=gnu -cf - "${part%%:*}" | xz -6 -T1 >"$dir/${part#*:}"
    done
    (cd "$dir" && sha256sum "$qt_archive" "$sodium_archive" >SHA256SUMS)
    cat >"$dir/README.md" <<EOF
# Windows SDK for cross-building zykgen (prebuilt)

| archive | what | unpacks to |
|---|---|---|
| \`$qt_archive\` | Qt $qt_version (qtbase) for Windows x86-64, shared DLLs, Release, from Debian 13's \`qt6-base\` $qt_pin with every Debian patch and zykgen's own (\`packaging/qt-patches/\`) | \`qt6-win/\` |
| \`$sodium_archive\` | libsodium from Debian 13's \`libsodium\` $sodium_pin, static | \`sodium-win/\` |

Made by \`bash scripts/windows-sdk.sh --pack DIR\` (recipe $recipe): the sources come through apt from
the Debian mirror, checked against Debian's signed index, unpacked with \`dpkg-source -x\`, and built
inside a Debian 13 system (\`scripts/debian.sh\`) with its MinGW-w64 and its Qt host tools, by
\`scripts/windows-sdk-build.sh\`, in one fixed folder with one time (the Qt package's changelog), so that
a build from source elsewhere gives the same bytes.
\`scripts/windows-sdk.sh\` uses them only when their hashes are the ones it pins.
EOF
    say "packed into $dir:"
    cat "$dir/SHA256SUMS" >&2
}

make_sdk
case "${1:-}" in
"") echo "$sdk" ;;
--pack) pack "${2:?--pack needs a folder}" ;;
*) say "unknown option '$1' (--pack DIR)"; exit 2 ;;
esac
