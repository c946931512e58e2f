#!/usr/bin/env bash
# Prints the folder that holds Qt and libsodium built for Windows (qt6-win/
# and sodium-win/ side by side), making it first if it is not there yet:
# - unpacked from the prebuilt archives in ../shared/windows-sdk (or
#   $ZYK_WINDOWS_SDK_ARCHIVES, or ../shared/windows-sdk of the checkout this
#   one was cloned from) when they are there and their checksums hold;
# - otherwise built from Debian's own source packages of qt6-base and
#   libsodium with the MinGW-w64 cross compiler (about 20 minutes on two cores).
# The folder is a cache outside the repository:
# ${XDG_CACHE_HOME:-~/.cache}/zykgen/windows-sdk-qt<version>, or $ZYK_WINDOWS_SDK.
# Needs the packages of `scripts/install-deps.sh build windows`; runs as any user.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

# The cross build runs the machine's moc/rcc/uic: Qt for Windows must be the
# very same version.
qt_version="$(dpkg-query -W -f='${Version}' qt6-base-dev-tools | sed 's/[+~-].*//')"
sdk="${ZYK_WINDOWS_SDK:-${XDG_CACHE_HOME:-$HOME/.cache}/zykgen/windows-sdk-qt$qt_version}"
# The team keeps the archives in shared/windows-sdk beside the project; a
# clone made elsewhere finds them beside the checkout it was cloned from.
archives="${ZYK_WINDOWS_SDK_ARCHIVES:-}"
if [ -z "$archives" ]; then
    # The origin counts only when it is a folder on this machine (a path or a
    # file:// address), not a server.
    origin="$(git -C "$root" config --get remote.origin.url 2>/dev/null || true)"
    origin="${origin#file://}"
    candidates=("$root/../shared/windows-sdk")
    [ -n "$origin" ] && [ -d "$origin" ] && candidates+=("$origin/../shared/windows-sdk")
    for candidate in "${candidates[@]}"; do
        if [ -f "$candidate/SHA256SUMS" ]; then
            archives="$(realpath "$candidate")"
            break
        fi
    done
fi
jobs="$(nproc)"

say() { echo "windows-sdk: $*" >&2; }

if [ -f "$sdk/.complete" ]; then
    echo "$sdk"
    exit 0
fi

work="$sdk.partial"
rm -rf "$work"
mkdir -p "$work"

unpack_prebuilt() {
    local qt_archive="$archives/qt6-$qt_version-mingw-w64-x86_64.tar.xz"
    [ -f "$qt_archive" ] && [ -f "$archives/SHA256SUMS" ] || return 1
    if ! (cd "$archives" && sha256sum --quiet --strict -c SHA256SUMS >&2); then
        say "checksums of $archives do not match: not used"
        return 1
    fi
    say "unpacking the prebuilt Qt $qt_version and libsodium from $archives"
    tar -xJf "$qt_archive" -C "$work"
    tar -xJf "$archives"/libsodium-*-mingw-w64-x86_64.tar.xz -C "$work"
}

# Debian's source packages through an apt state of our own in the cache:
# nothing of the system's apt set-up changes and no root is needed; apt still
# checks every file against Debian's signed index.
fetch_sources() {
    local apt="$work/apt"
    mkdir -p "$apt/lists/partial" "$apt/archives/partial" "$apt/sources.list.d"
    : >"$apt/sources.list"
    # The machine's own Debian mirrors (deb822 stanzas and one-line entries),
    # as deb-src.
    local file
    for file in /etc/apt/sources.list.d/*.sources; do
        [ -f "$file" ] || continue
        awk -v RS= -v ORS='\n\n' '/URIs:[^\n]*debian/ && /Types:[^\n]*deb/ {
            sub(/Types:[^\n]*/, "Types: deb-src"); print }' "$file" >>"$apt/sources.list.d/debian.sources"
    done
    for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -f "$file" ] || continue
        sed -n 's/^deb \(.*debian.*\)/deb-src \1/p' "$file" >>"$apt/sources.list"
    done
    if ! grep -q . "$apt/sources.list" "$apt/sources.list.d/debian.sources" 2>/dev/null; then
        printf '%s\n' "deb-src http://deb.debian.org/debian bookworm main" \
            "deb-src http://deb.debian.org/debian-security bookworm-security main" >"$apt/sources.list"
    fi
    local options=(-o "Dir::Etc::SourceList=$apt/sources.list" -o "Dir::Etc::SourceParts=$apt/sources.list.d"
        -o "Dir::State::Lists=$apt/lists" -o "Dir::Cache=$apt" -o "Dir::Cache::archives=$apt/archives"
        -o Debug::NoLocking=true -o APT::Sandbox::User="$(id -un)")
    apt-get "${options[@]}" update -qq >&2
    mkdir -p "$work/src"
    (cd "$work/src" && apt-get "${options[@]}" source --download-only -qq qt6-base libsodium >&2)
}

build_from_source() {
    say "no prebuilt archives: building Qt $qt_version and libsodium for Windows from Debian's sources"
    local started=$SECONDS toolchain="$root/cmake/mingw-w64-x86_64.cmake"
    fetch_sources
    local src="$work/src"
    tar -xJf "$src"/qt6-base_"$qt_version"*.orig.tar.xz -C "$src"
    tar -xzf "$src"/libsodium_*.orig.tar.gz -C "$src"

    # libsodium first: the toolchain file wants both folders to exist.
    say "libsodium"
    (
        cd "$src"/libsodium-*/
        ./autogen.sh -s >/dev/null
        ./configure -q --host=x86_64-w64-mingw32 --prefix="$work/sodium-win" \
            --disable-shared --enable-static CC=x86_64-w64-mingw32-gcc-posix >/dev/null
        make -s -j"$jobs" >/dev/null 2>&1
        make -s install >/dev/null
    )

    # Leave out what zykgen does not use. tabletevent: Debian's repacked
    # source lacks the Wacom header; dynamicgl: Qt 6.4 turns it on for
    # Windows even with OpenGL off, and then fails to compile.
    say "Qt $qt_version (qtbase) — the long part"
    mkdir -p "$work/qt6-win"
    ZYK_WINDOWS_SDK="$work" cmake -G Ninja -S "$src/qtbase-everywhere-src-$qt_version" -B "$src/qt-build" \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DZYK_WINDOWS_SDK="$work" \
        -DCMAKE_INSTALL_PREFIX="$work/qt6-win" -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON \
        -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF \
        -DFEATURE_sql=OFF -DFEATURE_dbus=OFF -DFEATURE_opengl=OFF -DFEATURE_dynamicgl=OFF \
        -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF -DFEATURE_network=OFF \
        -DFEATURE_system_zlib=OFF -DFEATURE_tabletevent=OFF >"$src/qt-configure.log" 2>&1 \
        || { tail -40 "$src/qt-configure.log" >&2; return 1; }
    cmake --build "$src/qt-build" --parallel "$jobs" >"$src/qt-build.log" 2>&1 \
        || { grep -m20 -B2 -A8 'error' "$src/qt-build.log" >&2; return 1; }
    cmake --install "$src/qt-build" >/dev/null
    rm -rf "$src"
    say "built in $(((SECONDS - started) / 60)) min"
}

unpack_prebuilt || build_from_source

# Qt's translations are not part of qtbase's source; .qm files are the same on
# every platform, so the machine's own (same version) go where Qt looks.
mkdir -p "$work/qt6-win/translations"
cp /usr/share/qt6/translations/qtbase_de.qm "$work/qt6-win/translations/"

touch "$work/.complete"
rm -rf "$sdk"
mv "$work" "$sdk"
echo "$sdk"
