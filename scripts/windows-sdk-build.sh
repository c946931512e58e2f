#!/usr/bin/env bash
# Builds Qt (qtbase) and libsodium for Windows x86-64 from Debian's own source
# packages, every Debian patch applied and then ours (packaging/qt-patches/),
# with the MinGW-w64 cross compiler, and installs them into OUT/qt6-win and
# OUT/sodium-win. scripts/windows-sdk.sh runs it inside the Debian 13 system
# (scripts/debian.sh), whose Qt host tools (moc, rcc, uic) are of the same
# Qt version.
#   windows-sdk-build.sh OUT QT6-BASE-VERSION LIBSODIUM-VERSION
# Built in one fixed folder, with SOURCE_DATE_EPOCH from the Qt package's
# changelog and no time stamps in the DLLs, so that two builds give the same
# files wherever and whenever they run.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="$1" qt_pin="$2" sodium_pin="$3"
jobs="${ZYK_JOBS:-$(nproc)}"
say() { echo "windows-sdk: $*" >&2; }

bash "$root/scripts/install-deps.sh" sdk >/dev/null
work=/build/zykgen-sdk
rm -rf "$work"
mkdir -p "$work/src" "$work/apt/lists/partial" "$work/apt/archives/partial" "$work/apt/sources.list.d"

# Debian's source packages through an apt state of our own: nothing under
# /etc changes; apt still checks every file against Debian's signed index.
apt="$work/apt"
sed -n 's/^deb \(.*\)/deb-src \1/p' /etc/apt/sources.list >"$apt/sources.list"
options=(-o "Dir::Etc::SourceList=$apt/sources.list" -o "Dir::Etc::SourceParts=$apt/sources.list.d"
    -o "Dir::State::Lists=$apt/lists" -o "Dir::Cache=$apt" -o "Dir::Cache::archives=$apt/archives"
    -o Debug::NoLocking=true -o APT::Sandbox::User=root)
apt-get "${options[@]}" update -qq >&2
(cd "$work/src" && apt-get "${options[@]}" source -qq --download-only \
    "qt6-base=$qt_pin" "libsodium=$sodium_pin" >&2)
(cd "$work/src" && for dsc in *.dsc; do dpkg-source -q -x "$dsc" >&2; done)
qt_src="$(echo "$work"/src/qt6-base-*/)"
sodium_src="$(echo "$work"/src/libsodium-*/)"
qt_version="${qt_pin%%+*}"

# Ours after Debian's.
for patch in "$root"/packaging/qt-patches/*.patch; do
    [ -f "$patch" ] || continue
    say "applying $(basename "$patch")"
    patch -s -d "$qt_src" -p1 --no-backup-if-mismatch <"$patch"
done

export SOURCE_DATE_EPOCH
SOURCE_DATE_EPOCH="$(cd "$qt_src" && dpkg-parsechangelog -S Timestamp)"
export TZ=UTC LC_ALL=C.UTF-8
umask 022
# No build paths and no link time in what ships.
flags="-ffile-prefix-map=$work=. -ffile-prefix-map=$work/src=."
ldflags="-Wl,--no-insert-timestamp"

say "libsodium $sodium_pin"
(
    cd "$sodium_src"
    # Debian's source carries no generated configure script.
    [ -x configure ] || ./autogen.sh -s >/dev/null 2>&1
    ./configure -q --host=x86_64-w64-mingw32 --prefix="$work/sodium-win" \
        --disable-shared --enable-static CC=x86_64-w64-mingw32-gcc-posix \
        CFLAGS="-O2 $flags" >/dev/null
    make -s -j"$jobs" >/dev/null 2>&1
    make -s install >/dev/null
)
mkdir -p "$work/qt6-win"
# Qt's build writes down the toolchain file's path: one inside the SDK, the
# same wherever the clone lies, and kept with it.
toolchain="$work/qt6-win/share/zykgen-sdk/mingw-w64-x86_64.cmake"
mkdir -p "$(dirname "$toolchain")"
cp "$root/cmake/mingw-w64-x86_64.cmake" "$toolchain"

# Leave out what zykgen does not use. tabletevent: Debian's repacked source
# lacks the Wacom header.
say "Qt $qt_pin (qtbase) — the long part"
started=$SECONDS
ZYK_WINDOWS_SDK="$work" cmake -G Ninja -S "$qt_src" -B "$work/qt-build" \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DZYK_WINDOWS_SDK="$work" \
    -DCMAKE_INSTALL_PREFIX="$work/qt6-win" -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON \
    -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
    -DCMAKE_SHARED_LINKER_FLAGS="$ldflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" \
    -DCMAKE_MODULE_LINKER_FLAGS="$ldflags" \
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
    -DFEATURE_sql=OFF -DFEATURE_dbus=OFF -DFEATURE_opengl=OFF -DFEATURE_dynamicgl=OFF \
    -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF -DFEATURE_network=OFF \
    -DFEATURE_system_zlib=OFF -DFEATURE_tabletevent=OFF >"$work/qt-configure.log" 2>&1 \
    || { tail -40 "$work/qt-configure.log" >&2; exit 1; }
cmake --build "$work/qt-build" --parallel "$jobs" >"$work/qt-build.log" 2>&1 \
    || { grep -m20 -B2 -A8 'error' "$work/qt-build.log" >&2; exit 1; }
cmake --install "$work/qt-build" >/dev/null
say "Qt built in $(((SECONDS - started) / 60)) min"

# What went into the DLLs, for the SBOM: Debian's patches in the order
# applied, ours, and the third-party code Qt's build used. Not configure's
# log: it times its steps, and the archive would differ from build to build.
info="$work/qt6-win/share/zykgen-sdk"
mkdir -p "$info"
{
    echo "qt6-base $qt_pin"
    echo "libsodium $sodium_pin"
    echo "source-date-epoch $SOURCE_DATE_EPOCH"
    echo "mingw-w64-gcc $(dpkg-query -W -f='${Version}' g++-mingw-w64-x86-64-posix)"
    echo "mingw-w64-runtime $(dpkg-query -W -f='${Version}' mingw-w64-x86-64-dev)"
    echo "qt6-host-tools $(dpkg-query -W -f='${Version}' qt6-base-dev-tools)"
} >"$info/versions"
grep -v '^\s*#' "$qt_src/debian/patches/series" | sed '/^\s*$/d' >"$info/debian-patches"
: >"$info/own-patches"
for patch in "$root"/packaging/qt-patches/*.patch; do
    [ -f "$patch" ] && basename "$patch" >>"$info/own-patches"
done
cp "$work/qt-build/config.summary" "$info/config.summary"
mkdir -p "$info/attribution"
(cd "$qt_src/src" && find . -name qt_attribution.json | sort | while read -r file; do
    dir="${file#./}"
    cp "$file" "$info/attribution/$(dirname "$dir" | tr / _).json"
done)

# Qt's German texts for the standard dialogs: Debian 13's, same version.
mkdir -p "$work/qt6-win/translations"
cp /usr/share/qt6/translations/qtbase_de.qm "$work/qt6-win/translations/"

rm -rf "$out/qt6-win" "$out/sodium-win"
mkdir -p "$out"
cp -a "$work/qt6-win" "$work/sodium-win" "$out/"
rm -rf "$work"
