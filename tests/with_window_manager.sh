#!/usr/bin/env bash
# Runs a command on the current X display with openbox managing its windows,
# as on a desktop: with_window_manager.sh COMMAND [ARGUMENTS...]
set -uo pipefail
openbox >/dev/null 2>&1 &
wm=$!
# openbox has taken over once it has set its supporting-window property.
for _ in $(seq 50); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
done
"$@"
status=$?
kill "$wm" 2>/dev/null
wait "$wm" 2>/dev/null
exit "$status"
