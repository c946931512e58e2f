#!/usr/bin/env bash
# Builds the Windows programs on Linux with the MinGW-w64 cross compiler and
# makes what goes to Windows users:
#   BUILD-FOLDER/deploy/   everything zykgen needs on a Windows machine with
#                          nothing else installed;
#   BUILD-FOLDER/packages/zykgen-VERSION-win64.exe            the setup program;
#   BUILD-FOLDER/packages/zykgen-VERSION-win64-portable.zip   the same folder.
#   scripts/build-windows.sh [BUILD-FOLDER [CMAKE-OPTION...]]   (default: build-win)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(realpath -m "${1:-$root/build-win}")"
shift || true
bash "$root/scripts/install-deps.sh" build windows
sdk="$(bash "$root/scripts/windows-sdk.sh")"

cmake -G Ninja -S "$root" -B "$build" \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" -DZYK_WINDOWS_SDK="$sdk" \
    -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
cmake --build "$build" -j"${ZYK_JOBS:-$(nproc)}"
rm -rf "$build/deploy" "$build/packages"
cmake --install "$build" --prefix "$build/deploy" --strip >/dev/null
cpack --config "$build/CPackConfig.cmake" -B "$build/packages" >/dev/null
echo "$build/deploy"
ls "$build"/packages/zykgen-*
