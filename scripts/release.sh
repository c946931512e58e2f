#!/usr/bin/env bash
# Makes every file users download, from this clone's commit, so that anyone
# who runs it on the same commit gets the same bytes:
#   OUTDIR/zykgen_VERSION_amd64.deb
#   OUTDIR/zykgen-VERSION-win64.exe            the setup program
#   OUTDIR/zykgen-VERSION-win64-portable.zip
#   OUTDIR/zykgen-VERSION.spdx.json            what they carry (SPDX 2.3)
#   OUTDIR/SHA256SUMS
#   scripts/release.sh OUTDIR
# Builds in fresh folders under build-release/ in the clone. The clock, time
# zone, locale and umask of the machine do not matter: every time is the
# commit's (SOURCE_DATE_EPOCH).
# Signing: with ZYK_SIGN_PKCS12 (a PKCS#12 file) and ZYK_SIGN_PASSWORD_FILE,
# zykgen.exe, zykgen-cli.exe, zykgen-printing.dll and the setup program are
# signed (Authenticode, SHA-256), time-stamped by ZYK_SIGN_TIMESTAMP_URL when
# given. Signatures carry the signing time: signed files are not
# reproducible, what they sign is.
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: scripts/release.sh OUTDIR" >&2; exit 2; }
root="$(cd "$(dirname "$0")/.." && pwd)"
out="$(realpath -m "$1")"
if [ -n "$(git -C "$root" status --porcelain)" ]; then
    echo "release.sh: the clone has changes; a release is made of a commit only:" >&2
    git -C "$root" status --short >&2
    exit 1
fi
bash "$root/scripts/install-deps.sh" build windows release

export SOURCE_DATE_EPOCH="$(git -C "$root" log -1 --format=%ct)"
export TZ=UTC LC_ALL=C.UTF-8 LANG=C.UTF-8
umask 022
# A compiler cache would hand back objects of another build: each release is
# compiled here.
unset CMAKE_CXX_COMPILER_LAUNCHER CMAKE_C_COMPILER_LAUNCHER
export ZYK_JOBS="${ZYK_JOBS:-$(nproc)}"
if [ -n "${ZYK_SIGN_PKCS12:-}" ] && [ -z "${ZYK_SIGN_PASSWORD_FILE:-}" ]; then
    echo "release.sh: ZYK_SIGN_PKCS12 needs ZYK_SIGN_PASSWORD_FILE" >&2
    exit 2
fi

version="$(sed -n 's/^project(zykgen VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")"
work="$root/build-release"
rm -rf "$work"
mkdir -p "$work" "$out"

# Linux: CPack makes the package (packaging/deb-without-ldconfig.cmake drops
# the ldconfig calls it adds); it is then packed again with fixed owners,
# modes and times.
linux="$work/linux"
cmake -G Ninja -S "$root" -B "$linux" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
    -DZYK_REPRODUCIBLE=ON >/dev/null
cmake --build "$linux" -j"$ZYK_JOBS"
cpack --config "$linux/CPackConfig.cmake" -B "$linux/packages" >/dev/null
deb="$(cd "$linux/packages" && ls zykgen_*.deb)"
tree="$linux/deb-tree"
dpkg-deb -R "$linux/packages/$deb" "$tree"
find "$tree" -type d -exec chmod 0755 {} +
find "$tree" -type f -perm /111 -exec chmod 0755 {} +
find "$tree" -type f ! -perm /111 -exec chmod 0644 {} +
find "$tree" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
dpkg-deb --root-owner-group -Zxz -z9 --threads-max=1 --build "$tree" "$out/$deb" >/dev/null
lintian --tag-display-limit 0 "$out/$deb" | tee "$work/lintian.txt" >&2 || true
if grep -qE '^(E|W):' "$work/lintian.txt"; then
    echo "release.sh: lintian finds errors or warnings in $deb" >&2
    exit 1
fi

# Windows: the files are signed (when asked) and given their fixed times and
# modes in CPack's staging folder (packaging/windows/cpack-stage.cmake).
windows="$work/windows"
bash "$root/scripts/build-windows.sh" "$windows" -DBUILD_TESTING=OFF -DZYK_REPRODUCIBLE=ON >/dev/null
setup="zykgen-$version-win64.exe"
portable="zykgen-$version-win64-portable"
cp "$windows/packages/$setup" "$out/$setup"
if [ -n "${ZYK_SIGN_PKCS12:-}" ]; then
    bash "$root/scripts/sign-windows.sh" "$out/$setup"
fi
# zip itself, not CPack's archive: members sorted, no extra fields (owners,
# Unix times); the DOS times are the commit's in UTC.
staged="$windows/packages/_CPack_Packages/win64/ZIP"
rm -f "$out/$portable.zip"
(cd "$staged" && find "$portable" -print | LC_ALL=C sort | zip -X -D -9 -q "$out/$portable.zip" -@)

python3 "$root/scripts/sbom.py" --version "$version" --commit "$(git -C "$root" rev-parse HEAD)" \
    --deb "$out/$deb" --windows "$staged/$portable" \
    --windows-sdk "$(bash "$root/scripts/windows-sdk.sh")" --toolchain "$windows/toolchain-versions" \
    --download "$out/$deb" --download "$out/$setup" --download "$out/$portable.zip" \
    > "$out/zykgen-$version.spdx.json"
(cd "$out" && sha256sum "$deb" "$setup" "$portable.zip" "zykgen-$version.spdx.json" > SHA256SUMS)
echo "$out"
(cd "$out" && cat SHA256SUMS)
