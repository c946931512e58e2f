#!/usr/bin/env bash
# The Linux suite once more on Debian 13 (Qt 6.8, GCC 14, CMake 3.31), in the
# Debian 13 system kept in the cache (scripts/debian13.sh): its own packages,
# installed by install-deps.sh as on any machine, zykgen built with warnings
# as errors, every test run there (X, the AT-SPI bus, weston, CUPS).
#   scripts/test-debian13.sh [BUILD-FOLDER]   (default: build-debian13)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(realpath -m "${1:-$root/build-debian13}")"
if ! grep -q '^13\.' /etc/debian_version 2>/dev/null; then
    bash "$root/scripts/install-deps.sh" debian13
    mkdir -p "$build"
    exec bash "$root/scripts/debian13.sh" run -C "$root" --bind "$build" -- \
        bash scripts/test-debian13.sh "$build"
fi

bash "$root/scripts/install-deps.sh" build test >/dev/null
echo "test-debian13: Debian $(cat /etc/debian_version), Qt $(dpkg-query -W -f='${Version}' qt6-base-dev)," \
    "$(gcc --version | head -1), $(cmake --version | head -1)"
export QT_QPA_PLATFORM=offscreen
unset DISPLAY WAYLAND_DISPLAY
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
cmake --build "$build" -j"${ZYK_JOBS:-$(nproc)}"
ctest --test-dir "$build" --output-on-failure -j"${ZYK_JOBS:-$(nproc)}"
