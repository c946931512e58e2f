#!/usr/bin/env bash
# Start-up time and peak memory of zykgen against a bare Qt window built in
# the same tree (plain, and with one line of text), in the three sessions
# users have, each on a private X server and a D-Bus session of its own:
#   X11 with a session bus; X11 with Qt's accessibility on and the AT-SPI bus
#   up (as with a screen reader running); weston (Qt's wayland plug-in).
#   bench/startup.sh BUILD_DIR [RUNS]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$(realpath "${1:?build dir}")"
runs="${2:-30}"
if [ -z "${ZYK_BENCH_ON_DISPLAY:-}" ]; then
    # Again, on an X server of its own, in a D-Bus session of its own.
    export ZYK_BENCH_ON_DISPLAY=1
    exec bash "$here/../tests/private_display.sh" --screen 1280x1024x24 \
        dbus-run-session -- bash "$0" "$build" "$runs"
fi
runtime="$(mktemp -d)"
pids=()
finish() {
    [ ${#pids[@]} -gt 0 ] && kill "${pids[@]}" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$runtime"
}
trap finish EXIT
export XDG_RUNTIME_DIR="$runtime"
summary=()
compare() {  # compare SESSION [--wayland]: zykgen against both bare windows
    local session="$1" baseline ratio
    shift
    echo "== $session"
    for baseline in bare_window bare_window_text; do
        "$build/bench/bench_startup" "$@" "$runs" "$build/zykgen" "$build/bench/$baseline" | tee "$runtime/out"
        ratio="$(sed -n 's/^ratio time *//p' "$runtime/out")"
        summary+=("$(printf '%-34s %-18s %s' "$session" "$baseline" "$ratio")")
    done
}

QT_QPA_PLATFORM=xcb compare "X11, session bus"
QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 compare "X11, accessibility on (AT-SPI bus)"

if command -v weston >/dev/null \
    && ls /usr/lib/*/qt6/plugins/platforms/libqwayland-generic.so >/dev/null 2>&1; then
    export WAYLAND_DISPLAY=zykgen-bench
    weston --backend=x11-backend.so --socket="$WAYLAND_DISPLAY" --width=1024 --height=768 --idle-time=0 \
        >"$runtime/weston.log" 2>&1 &
    pids+=($!)
    for _ in $(seq 300); do
        [ -S "$runtime/$WAYLAND_DISPLAY" ] && break
        sleep 0.1
    done
    if [ -S "$runtime/$WAYLAND_DISPLAY" ]; then
        compare "weston" --wayland
    else
        echo "== weston did not come up:"; cat "$runtime/weston.log"
    fi
else
    echo "== weston: not measured (weston or Qt's wayland plug-in is not installed)"
fi

echo "== time ratio zykgen / bare window, side by side (median of $runs)"
printf '%s\n' "${summary[@]}"
