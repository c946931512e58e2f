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

# Up to 30 s: a loaded build machine starts servers slowly.
wait_for() {  # wait_for PID CONDITION...
    local pid="$1"; shift
    for _ in $(seq 300); do
        "$@" && return 0
        kill -0 "$pid" 2>/dev/null || return 1
        sleep 0.1
    done
    return 1
}

Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
pids+=("$!")
if ! wait_for "${pids[0]}" test -s "$work/display"; then
    echo "private_display.sh: Xvfb did not start" >&2
    cat "$work/xvfb.log" >&2
    exit 1
fi
export DISPLAY=":$(head -1 "$work/display")"
unset XAUTHORITY WAYLAND_DISPLAY

if $window_manager; then
    openbox >"$work/openbox.log" 2>&1 &
    pids+=("$!")
    # openbox has taken over once it owns the window manager selection and
    # has named its supporting window.
    managing() {
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' &&
            xprop -root _NET_SUPPORTED 2>/dev/null | grep -q _NET_FRAME_EXTENTS
    }
    if ! wait_for "${pids[1]}" managing; then
        echo "private_display.sh: openbox did not take over $DISPLAY" >&2
        cat "$work/openbox.log" >&2
        exit 1
    fi
fi

"$@"
status=$?
exit "$status"
