#!/usr/bin/env bash
# Runs one Windows program of the build under Wine:
#   wine-run.sh PREFIX DLL-FOLDERS PROGRAM.exe [ARGUMENTS...]
# PREFIX is the build's own Wine prefix (made here if missing); DLL-FOLDERS
# (Linux paths, ":"-separated) go on the program's PATH, so that it finds
# Qt's and the compiler's DLLs without a deployment folder.
set -euo pipefail
export WINEPREFIX="$1"
WINEPATH=""
IFS=: read -ra folders <<<"$2"
for folder in "${folders[@]}"; do
    WINEPATH+="Z:${folder//\//\\};"
done
export WINEPATH
shift 2
export WINEDEBUG=-all
source "$(dirname "${BASH_SOURCE[0]}")/wine_fonts.sh"
# Qt's offscreen platform on Windows reads fonts from one folder, not from
# the system: the same font set.
export QT_QPA_FONTDIR="${QT_QPA_FONTDIR:-Z:$zyk_wine_fonts}"
# Wine keeps the host's QT_* variables from Windows programs and hands them
# WINEQT_* under the plain name instead (QT_QPA_PLATFORM=offscreen, …).
while IFS= read -r name; do
    export "WINE$name=${!name}"
done < <(compgen -e | grep '^QT_' || true)
# No Mono or Gecko installer dialogs, and no menu entries or icons written
# into the real home folder for the Start menu shortcuts made here.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
# Tests run side by side: one of them makes the prefix, the others wait.
mkdir -p "$(dirname "$WINEPREFIX")"
(
    flock 9
    [ -f "$WINEPREFIX/system.reg" ] || { wineboot --init && wineserver -w; } >/dev/null 2>&1
) 9>"$WINEPREFIX.lock"

case "$(basename "$1")" in
tst_*.exe)
    # Wine's printer bridge asks the host's CUPS, through the Unix side's
    # environment: a test's own CUPS_SERVER does not reach it, so no test
    # meets the printers of the machine it runs on.
    export CUPS_SERVER=/nonexistent/zykgen-test/cups.sock
    # QtTest writes to the debugger, not to stdout, when the process has no
    # console window (as under Wine with a pipe for stdout): log to a file.
    log="$(mktemp --tmpdir zykgen-wine-XXXXXX.txt)"
    trap 'rm -f "$log"' EXIT
    status=0
    wine "$1" -o "Z:$log,txt" "${@:2}" || status=$?
    cat "$log"
    exit "$status"
    ;;
esac
exec wine "$@"
