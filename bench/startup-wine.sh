#!/usr/bin/env bash
# Start-up time and peak memory of zykgen.exe under Wine against a bare Qt
# window built with the same toolchain (plain, and with one line of text),
# both run from one copy of the deployment folder, on the X server in
# DISPLAY (the build's bench_startup_run gives it one of its own, with no
# window manager, so the driver sees each map at once):
#   bash tests/private_display.sh bash bench/startup-wine.sh WINDOWS_BUILD_DIR [RUNS]
# Runs alternate between the two programs (bench/startup.c does the timing:
# from start until the first window is mapped, and the peak resident memory).
set -euo pipefail
: "${DISPLAY:?no X server: run it through tests/private_display.sh}"
build="$(realpath "${1:?Windows build dir}")"
runs="${2:-20}"
source="$(cd "$(dirname "$0")/.." && pwd)"
work="$(mktemp -d)"
cleanup() {
    WINEPREFIX="$work/wine" wineserver -k 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# The driver runs on this machine; both programs from the same folder.
cc -O2 -o "$work/bench_startup" "$source/bench/startup.c" $(pkg-config --cflags --libs xcb)
cmake --install "$build" --prefix "$work/deploy" --strip >/dev/null
cp "$build/bare_window.exe" "$build/bare_window_text.exe" "$work/deploy/"
export WINEPREFIX="$work/wine" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
# The tests' font set, not the machine's fonts: Wine's DirectWrite opens each
# font it is given at every start, so the figures would measure the machine.
source "$source/tests/windows/wine_fonts.sh"
for program in zykgen bare_window bare_window_text; do
    printf '#!/bin/sh\nexec wine "%s"\n' "$work/deploy/$program.exe" >"$work/$program"
    chmod +x "$work/$program"
done

wineboot --init >/dev/null 2>&1
wineserver -w
# One Wine server for all runs, started before them, so no run pays for it.
wineserver -p >/dev/null 2>&1
echo "== font set (tests/windows/wine_fonts.sh), besides Wine's own fonts:"
fc-list --format '%{family[0]} %{style[0]}\t%{file}\n' | sort | while IFS=$'\t' read -r face file; do
    echo "   $face: $(readlink -f "$file")"
done
echo "== zykgen.exe against a bare window (Wine $(wine --version))"
"$work/bench_startup" "$runs" "$work/zykgen" "$work/bare_window"
echo "== zykgen.exe against a bare window with one line of text (fonts loaded)"
"$work/bench_startup" "$runs" "$work/zykgen" "$work/bare_window_text"
