#!/usr/bin/env bash
# Builds the Windows programs with the MinGW-w64 cross compiler and makes
# what goes to Windows users:
#   BUILD-FOLDER/deploy/   everything zykgen needs on a Windows machine with
#                          nothing else installed;
#   BUILD-FOLDER/packages/zykgen-VERSION-win64.exe            the setup program;
#   BUILD-FOLDER/packages/zykgen-VERSION-win64-portable.zip   the same folder.
#   scripts/build-windows.sh [BUILD-FOLDER [CMAKE-OPTION...]]   (default: build-win)
# Qt for Windows is Debian 13's (scripts/windows-sdk.sh); the build runs in the
# Debian 13 system (scripts/debian.sh), whose compiler built that Qt and
# whose moc, rcc and uic are of the same version. Needs root there.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(realpath -m "${1:-$root/build-win}")"
shift || true

if [ "${ZYK_DEBIAN_SYSTEM:-}" != trixie ]; then
    bash "$root/scripts/install-deps.sh" debian
    sdk="$(bash "$root/scripts/windows-sdk.sh")"
    mkdir -p "$build"
    # Signing (scripts/sign-windows.sh, run by CPack) happens in there too:
    # its settings go along and its files are bound in.
    binds=(--bind "$build")
    settings=(ZYK_WINDOWS_SDK="$sdk")
    for name in ZYK_SIGN_PKCS12 ZYK_SIGN_PASSWORD_FILE; do
        [ -n "${!name:-}" ] || continue
        file="$(realpath "${!name}")"
        binds+=(--bind "$(dirname "$file")")
        settings+=("$name=$file")
    done
    [ -z "${ZYK_SIGN_TIMESTAMP_URL:-}" ] || settings+=("ZYK_SIGN_TIMESTAMP_URL=$ZYK_SIGN_TIMESTAMP_URL")
    exec bash "$root/scripts/debian.sh" trixie run -C "$root" "${binds[@]}" -- \
        env "${settings[@]}" bash scripts/build-windows.sh "$build" "$@"
fi

bash "$root/scripts/install-deps.sh" cross >/dev/null
sdk="${ZYK_WINDOWS_SDK:-$(bash "$root/scripts/windows-sdk.sh")}"
cmake -G Ninja -S "$root" -B "$build" \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" -DZYK_WINDOWS_SDK="$sdk" \
    -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
cmake --build "$build" -j"${ZYK_JOBS:-$(nproc)}"
rm -rf "$build/deploy" "$build/packages"
cmake --install "$build" --prefix "$build/deploy" --strip >/dev/null
cpack --config "$build/CPackConfig.cmake" -B "$build/packages" >/dev/null
# What the shipped run-time DLLs come from, for the SBOM.
dpkg-query -W -f='${Package} ${Version}\n' gcc-mingw-w64-x86-64-posix mingw-w64-x86-64-dev \
    >"$build/toolchain-versions"
echo "$build/deploy"
ls "$build"/packages/zykgen-*
