#!/usr/bin/env bash
# Start-up time and peak memory of zykgen against a bare Qt window built in
# the same tree (plain, and with one line of text), on a private X server: bench/startup.sh BUILD_DIR [RUNS]
set -euo pipefail
build="$(realpath "${1:?build dir}")"
runs="${2:-30}"
if [ -z "${ZYK_BENCH_ON_DISPLAY:-}" ]; then
    # Again, on an X server of its own.
    export ZYK_BENCH_ON_DISPLAY=1
    exec bash "$(dirname "$0")/../tests/private_display.sh" --screen 1280x1024x24 bash "$0" "$build" "$runs"
fi
runtime="$(mktemp -d)"
trap 'rm -rf "$runtime"' EXIT
export QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$runtime"
echo "== zykgen against a bare window"
"$build/bench/bench_startup" "$runs" "$build/zykgen" "$build/bench/bare_window"
echo "== zykgen against a bare window with one line of text (fonts loaded)"
"$build/bench/bench_startup" "$runs" "$build/zykgen" "$build/bench/bare_window_text"
