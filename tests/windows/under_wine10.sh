#!/usr/bin/env bash
# Runs a Windows test program of the build under Debian 13's Wine 10, in the
# Debian 13 system (scripts/debian.sh), on an X server of its own with a
# window manager, in a Wine prefix of its own (Wine 8's prefix is not for it):
#   under_wine10.sh BUILD-FOLDER DLL-FOLDERS PROGRAM.exe [ARGUMENTS...]
# For what only Wine 10 has: its UI Automation walks Qt's elements, where
# Wine 8's stops at the first child.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="$(realpath "$1")" dlls="$2" program="$(realpath "$3")"
shift 3

if [ "${ZYK_DEBIAN_SYSTEM:-}" != trixie ]; then
    exec bash "$root/scripts/debian.sh" trixie run -C "$root" --bind "$build" -- \
        bash tests/windows/under_wine10.sh "$build" "$dlls" "$program" "$@"
fi

bash "$root/scripts/install-deps.sh" windows >/dev/null
echo "under $(wine --version) on Debian $(cat /etc/debian_version)"
exec bash "$root/tests/private_display.sh" --window-manager \
    bash "$root/tests/windows/wine-run.sh" "$build/wine10" "$dlls" "$program" "$@"
