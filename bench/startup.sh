#!/usr/bin/env bash
# Start-up time and peak memory of zykgen against a bare Qt window built in
# the same tree (plain, and with one line of text), on a private X server: bench/startup.sh BUILD_DIR [RUNS]
set -euo pipefail
build="$(realpath "${1:?build dir}")"
runs="${2:-30}"
display=":$((RANDOM % 400 + 500))"
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null' EXIT
for _ in $(seq 100); do
    [ -S "/tmp/.X11-unix/X${display#:}" ] && break
    sleep 0.1
done
runtime="$(mktemp -d)"
trap 'kill $xvfb 2>/dev/null; rm -rf "$runtime"' EXIT
export DISPLAY="$display" QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$runtime"
echo "== zykgen against a bare window"
"$build/bench/bench_startup" "$runs" "$build/zykgen" "$build/bench/bare_window"
echo "== zykgen against a bare window with one line of text (fonts loaded)"
"$build/bench/bench_startup" "$runs" "$build/zykgen" "$build/bench/bare_window_text"
