#!/usr/bin/env bash
# The Linux suite once more on another Debian release, in that release's
# system kept in the cache (scripts/debian.sh): its own packages installed by
# install-deps.sh as on any machine, zykgen built with warnings as errors,
# every test run there (X, the AT-SPI bus, the Wayland compositors, CUPS).
#   scripts/test-debian.sh RELEASE [BUILD-FOLDER]   (default: build-RELEASE)
# RELEASE: trixie (Debian 13, Qt 6.8, GCC 14) or testing (what rolling
# distributions ship). A testing whose packages cannot be installed at all
# (a transition in progress) skips its stage, loudly; anything after the
# installation fails as on any other release.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
release="${1:?test-debian.sh needs a release (trixie, testing)}"
build="$(realpath -m "${2:-$root/build-$release}")"
if [ "${ZYK_DEBIAN_SYSTEM:-}" != "$release" ]; then
    bash "$root/scripts/install-deps.sh" debian
    mkdir -p "$build"
    exec bash "$root/scripts/debian.sh" "$release" run -C "$root" --bind "$build" -- \
        bash scripts/test-debian.sh "$release" "$build"
fi

if ! bash "$root/scripts/install-deps.sh" build test >"$build/install-deps.log" 2>&1; then
    tail -30 "$build/install-deps.log"
    if [ "$release" = testing ]; then
        echo
        echo "##############################################################################"
        echo "# test-debian: SKIPPED: Debian testing's packages cannot be installed now"
        echo "# (a transition in progress?); see $build/install-deps.log"
        echo "##############################################################################"
        exit 0
    fi
    exit 1
fi
version() { dpkg-query -W -f='${Version}' "$1" 2>/dev/null || echo none; }
echo "test-debian: Debian $(cat /etc/debian_version) ($release), Qt $(version qt6-base-dev)," \
    "$(gcc --version | head -1), $(cmake --version | head -1), mutter $(version mutter)," \
    "kwin $(version kwin-wayland)"
export QT_QPA_PLATFORM=offscreen
unset DISPLAY WAYLAND_DISPLAY
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
cmake --build "$build" -j"${ZYK_JOBS:-$(nproc)}"
ctest --test-dir "$build" --output-on-failure -j"${ZYK_JOBS:-$(nproc)}"
