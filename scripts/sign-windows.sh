#!/usr/bin/env bash
# Signs Windows programs and DLLs in place with Authenticode (SHA-256):
#   ZYK_SIGN_PKCS12=cert.p12 ZYK_SIGN_PASSWORD_FILE=pass.txt \
#   [ZYK_SIGN_TIMESTAMP_URL=http://…] scripts/sign-windows.sh FILE...
# The password is read from its file, never passed on a command line.
set -euo pipefail
: "${ZYK_SIGN_PKCS12:?names the PKCS#12 file with the certificate and key}"
: "${ZYK_SIGN_PASSWORD_FILE:?names the file with the PKCS#12 password}"
timestamp=()
[ -z "${ZYK_SIGN_TIMESTAMP_URL:-}" ] || timestamp=(-ts "$ZYK_SIGN_TIMESTAMP_URL")
for file in "$@"; do
    rm -f "$file.signed"
    osslsigncode sign -pkcs12 "$ZYK_SIGN_PKCS12" -readpass "$ZYK_SIGN_PASSWORD_FILE" \
        -h sha256 -n zykgen -i https://www.quorvin.example/ "${timestamp[@]}" \
        -in "$file" -out "$file.signed" >/dev/null
    mv "$file.signed" "$file"
done
