#!/usr/bin/env bash
# Start-up time and peak memory of zykgen.exe under Wine against a bare Qt
# window built with the same toolchain (plain, and with one line of text),
# both run from one copy of the deployment folder, on a private X server.
#   bench/startup-wine.sh WINDOWS_BUILD_DIR [RUNS]
# Runs alternate between the two programs (bench/startup.c does the timing:
# from start until the first window is mapped, and the peak resident memory).
set -euo pipefail
build="$(realpath "${1:?Windows build dir}")"
runs="${2:-20}"
source="$(cd "$(dirname "$0")/.." && pwd)"
work="$(mktemp -d)"
cleanup() {
    WINEPREFIX="$work/wine" wineserver -k 2>/dev/null || true
    kill "${xvfb:-}" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# The driver runs on this machine; both programs from the same folder.
cc -O2 -o "$work/bench_startup" "$source/bench/startup.c" $(pkg-config --cflags --libs xcb)
cmake --install "$build" --prefix "$work/deploy" --strip >/dev/null
cp "$build/bare_window.exe" "$build/bare_window_text.exe" "$work/deploy/"
export WINEPREFIX="$work/wine" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
for program in zykgen bare_window bare_window_text; do
    printf '#!/bin/sh\nexec wine "%s"\n' "$work/deploy/$program.exe" >"$work/$program"
    chmod +x "$work/$program"
done

# No window manager: the driver sees each map at once.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$work/display")"
wineboot --init >/dev/null 2>&1
wineserver -w
# One Wine server for all runs, started before them, so no run pays for it.
wineserver -p >/dev/null 2>&1
echo "== zykgen.exe against a bare window (Wine $(wine --version))"
"$work/bench_startup" "$runs" "$work/zykgen" "$work/bare_window"
echo "== zykgen.exe against a bare window with one line of text (fonts loaded)"
"$work/bench_startup" "$runs" "$work/zykgen" "$work/bare_window_text"
