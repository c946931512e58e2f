#!/usr/bin/env bash
# Runs a command on an X server of its own, optionally with openbox managing
# its windows as on a desktop:
#   private_display.sh [--window-manager] [--screen WxHxD] COMMAND [ARGUMENTS...]
# Xvfb picks a free display number itself (-displayfd), so tests started at
# the same moment each get their own. A server or window manager that does
# not come up is a failure that says so and shows its log, not a test that
# waits in vain for frames.
set -uo pipefail

window_manager=false
screen=1280x1024x24
while [ $# -gt 0 ]; do
    case "$1" in
    --window-manager) window_manager=true; shift ;;
    --screen) screen="$2"; shift 2 ;;
    *) break ;;
    esac
done

work="$(mktemp -d)"
pids=()
finish() {
    [ ${#pids[@]} -gt 0 ] && kill "${pids[@]}" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap finish EXIT

# Starts a server (COMMAND, its output in LOG) until READY says it is up:
# up to 30 s each time, as a loaded build machine starts servers slowly, and
# three times, as one that fell over once may well come up the next time.
start_until_up() {  # start_until_up NAME LOG READY -- COMMAND...
    local name="$1" log="$2" ready="$3"
    shift 4
    for attempt in 1 2 3; do
        "$@" >"$log" 2>&1 &
        local pid=$!
        for _ in $(seq 300); do
            if "$ready"; then
                pids+=("$pid")
                return 0
            fi
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.1
        done
        kill "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
        echo "private_display.sh: $name did not come up (attempt $attempt of 3):" >&2
        cat "$log" >&2
    done
    return 1
}

display_named() { test -s "$work/display"; }
start_until_up Xvfb "$work/xvfb.log" display_named -- \
    Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp 3>"$work/display" || exit 1
export DISPLAY=":$(head -1 "$work/display")"
unset XAUTHORITY WAYLAND_DISPLAY

# openbox has taken over once it owns the window manager selection and has
# named its supporting window and what it supports.
managing() {
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' &&
        xprop -root _NET_SUPPORTED 2>/dev/null | grep -q _NET_FRAME_EXTENTS
}
if $window_manager; then
    start_until_up openbox "$work/openbox.log" managing -- openbox || exit 1
fi

"$@"
status=$?
exit "$status"
