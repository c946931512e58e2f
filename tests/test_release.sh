#!/usr/bin/env bash
# Two releases of this clone's commit, from two clones at different paths,
# at different times, with another time zone, locale and umask, must be
# the same bytes; a third, signed with a throw-away certificate, must carry
# signatures that verify against it, over the very same unsigned files.
#   tests/test_release.sh [WORK-FOLDER]     (default: a temporary folder)
# Each release is a full Linux and Windows build: about 15 minutes on two
# cores, so three of them take long; set ZYK_RELEASE_TEST_SIGNING=0 to skip
# the signed one.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
work="$(realpath -m "${1:-$(mktemp -d)}")"
mkdir -p "$work"
commit="$(git -C "$root" rev-parse HEAD)"
[ -z "$(git -C "$root" status --porcelain)" ] \
    || echo "test_release: uncommitted changes are not tested, only $commit" >&2
bash "$root/scripts/install-deps.sh" build windows release
fail() { echo "test_release: FAIL: $*" >&2; exit 1; }

clone() {  # clone FOLDER: this commit, detached, with nothing else in it
    rm -rf "$1"
    git clone -q "$root" "$1"
    git -C "$1" checkout -q --detach "$commit"
}
# Where the Windows SDK archives are, when the clones cannot find them.
export ZYK_WINDOWS_SDK_ARCHIVES="${ZYK_WINDOWS_SDK_ARCHIVES:-$(realpath -m "$root/../shared/windows-sdk")}"
[ -f "$ZYK_WINDOWS_SDK_ARCHIVES/SHA256SUMS" ] || unset ZYK_WINDOWS_SDK_ARCHIVES

clone "$work/first"
clone "$work/another/path/second-clone"
(umask 022; TZ=UTC LC_ALL=C.UTF-8 bash "$work/first/scripts/release.sh" "$work/out-first")
(umask 077; TZ=Pacific/Kiritimati LC_ALL=POSIX LANG=de_DE.UTF-8 \
    bash "$work/another/path/second-clone/scripts/release.sh" "$work/out-second")

(cd "$work/out-first" && find . -type f | LC_ALL=C sort) > "$work/files-first"
(cd "$work/out-second" && find . -type f | LC_ALL=C sort) > "$work/files-second"
diff "$work/files-first" "$work/files-second" || fail "the releases hold different files"
[ "$(wc -l < "$work/files-first")" -eq 5 ] || fail "expected 5 release files, got: $(cat "$work/files-first")"
different=0
while read -r file; do
    if ! cmp "$work/out-first/$file" "$work/out-second/$file"; then
        different=1
        command -v diffoscope >/dev/null \
            && diffoscope "$work/out-first/$file" "$work/out-second/$file" | head -60 || true
    fi
done < "$work/files-first"
[ "$different" -eq 0 ] || fail "the two releases differ"
(cd "$work/out-first" && sha256sum --quiet -c SHA256SUMS) || fail "SHA256SUMS does not match"
echo "test_release: two releases are identical: $(tr '\n' ' ' < "$work/files-first")"

[ "${ZYK_RELEASE_TEST_SIGNING:-1}" != 0 ] || exit 0
keys="$work/keys"
rm -rf "$keys"
mkdir -p "$keys"
openssl req -x509 -newkey rsa:3072 -nodes -days 2 -subj "/CN=zykgen test signing" \
    -addext "extendedKeyUsage=codeSigning" -addext "keyUsage=digitalSignature" \
    -keyout "$keys/key.pem" -out "$keys/cert.pem" 2>/dev/null
head -c 24 /dev/urandom | base64 > "$keys/password"
openssl pkcs12 -export -inkey "$keys/key.pem" -in "$keys/cert.pem" -out "$keys/cert.p12" \
    -passout "file:$keys/password"
(ZYK_SIGN_PKCS12="$keys/cert.p12" ZYK_SIGN_PASSWORD_FILE="$keys/password" \
    bash "$work/first/scripts/release.sh" "$work/out-signed")

version="$(sed -n 's/^project(zykgen VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")"
verify() {  # verify FILE: signed by the throw-away certificate, SHA-256
    osslsigncode verify -CAfile "$keys/cert.pem" -in "$1" > "$work/verify.txt" 2>&1 \
        || { cat "$work/verify.txt" >&2; fail "$1 is not signed by the test certificate"; }
    grep -qi "sha256" "$work/verify.txt" || fail "$1 is not signed with SHA-256"
}
verify "$work/out-signed/zykgen-$version-win64.exe"
for out in out-first out-signed; do
    rm -rf "$work/unzipped-$out"
    unzip -q "$work/$out/zykgen-$version-win64-portable.zip" -d "$work/unzipped-$out"
done
portable="zykgen-$version-win64-portable"
for file in zykgen.exe zykgen-cli.exe zykgen-printing.dll; do
    signed="$work/unzipped-out-signed/$portable/$file"
    verify "$signed"
    # What was signed is the reproducible file: without its signature it is
    # the unsigned release's, but for what signing changes beyond the
    # signature: the PE checksum, and zero bytes that align the end to 8.
    rm -f "$work/unsigned-$file"
    osslsigncode remove-signature -in "$signed" -out "$work/unsigned-$file" >/dev/null
    python3 - "$work/unzipped-out-first/$portable/$file" "$work/unsigned-$file" <<'PY' \
        || fail "$file without its signature differs from the unsigned one"
import struct, sys
original, removed = (bytearray(open(p, "rb").read()) for p in sys.argv[1:])
padding = removed[len(original):]
if len(padding) < 8 and not any(padding):
    del removed[len(original):]
for data in (original, removed):
    checksum = struct.unpack_from("<I", data, 0x3C)[0] + 88
    data[checksum:checksum + 4] = bytes(4)
sys.exit(original != removed)
PY
done
# Each Windows download holds the very files its SBOM names, with the SBOM's
# hashes: the setup program as much as the zip.
sbom_files() {  # sbom_files SBOM: "SHA256  path" of every shipped Windows file
    python3 - "$1" <<'PY'
import json, sys
for p in json.load(open(sys.argv[1]))["packages"]:
    if p["SPDXID"].startswith("SPDXRef-win64-"):
        sha256 = next(c["checksumValue"] for c in p["checksums"] if c["algorithm"] == "SHA256")
        print(f"{sha256}  {p['packageFileName']}")
PY
}
folder_files() {  # folder_files FOLDER: the same for the files in it
    (cd "$1" && find . -type f ! -name uninstall.exe ! -path './$PLUGINSDIR/*' -printf '%P\0' \
        | xargs -0 sha256sum)
}
for out in out-first out-signed; do
    sbom_files "$work/$out/zykgen-$version.spdx.json" | LC_ALL=C sort -k2 > "$work/sbom-$out"
    [ -s "$work/sbom-$out" ] || fail "the SBOM of $out names no Windows file"
    rm -rf "$work/setup-$out"
    7z x -y -o"$work/setup-$out" "$work/$out/zykgen-$version-win64.exe" >/dev/null
    for download in "setup-$out" "unzipped-$out/$portable"; do
        diff "$work/sbom-$out" <(folder_files "$work/$download" | LC_ALL=C sort -k2) \
            || fail "$download: its files are not the ones the SBOM names"
    done
done
# The SBOM names the Qt source package, Debian's patches and ours, and what
# Qt compiled in; a shipped file of unknown origin stops it.
python3 - "$work/out-first/zykgen-$version.spdx.json" <<'PY' || fail "the SBOM does not say what Qt is made of"
import json, sys
packages = {p["SPDXID"]: p for p in json.load(open(sys.argv[1]))["packages"]}
qt = packages["SPDXRef-qt6-base"]
assert "+deb13u" in qt["versionInfo"], qt["versionInfo"]
assert "cve-2025-3512" in qt["comment"] and "windows-print-engine-report-refused-job" in qt["comment"], qt["comment"]
names = {p["name"] for p in packages.values()}
for bundled in ("BundledHarfbuzz", "BundledFreetype", "BundledLibpng", "BundledPcre2", "BundledZLIB"):
    assert bundled in names, bundled
assert not any("system-3rdparty" in i for i in packages), "system libraries listed as compiled in"
PY
staged="$work/first/build-release/windows/packages/_CPack_Packages/win64/ZIP/$portable"
touch "$staged/stray.dll"
# It must refuse because of that file, not for any other reason.
if refusal=$(python3 "$work/first/scripts/sbom.py" --version "$version" --commit "$commit" \
    --deb "$work/out-first/zykgen_${version}_amd64.deb" --windows "$staged" \
    --windows-sdk "$(bash "$work/first/scripts/windows-sdk.sh")" \
    --toolchain "$work/first/build-release/windows/toolchain-versions" 2>&1 >/dev/null); then
    fail "the SBOM was written for a shipped file of unknown origin"
fi
[[ "$refusal" == *"ship stray.dll, whose origin is not known"* ]] \
    || fail "sbom.py did not name the shipped file of unknown origin: $refusal"
rm "$staged/stray.dll"

# The uninstaller, which the setup program writes, is signed inside it.
verify "$work/setup-out-signed/uninstall.exe"

# Unsigned files stay unsigned.
if osslsigncode verify -CAfile "$keys/cert.pem" -in "$work/out-first/zykgen-$version-win64.exe" \
    >/dev/null 2>&1; then
    fail "the release made without a certificate is signed"
fi
echo "test_release: signatures verify; the signed files are the unsigned ones"
