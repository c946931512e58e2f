#!/usr/bin/env bash
# Starts zykgen on a private X server with a window manager and saves a
# screenshot of the main window: scripts/screenshot.sh OUT.png [unfold]
# Needs a built tree (build/zykgen) and `scripts/install-deps.sh test`.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="$(realpath -m "${1:-$root/docs/zykgen.png}")"
bash "$root/scripts/install-deps.sh" build test
mkdir -p "$(dirname "$out")"
export ZYK_SHOT_OUT="$out" ZYK_SHOT_UNFOLD="${2:-}" ZYK_PROGRAM="$root/build/zykgen"
unset QT_QPA_PLATFORM
exec bash "$root/tests/private_display.sh" --window-manager --screen 1024x768x24 bash -c '
    set -euo pipefail
    "$ZYK_PROGRAM" >/dev/null 2>&1 &
    app=$!
    trap "kill $app 2>/dev/null" EXIT
    window="$(xdotool search --sync --onlyvisible --name "ZYK  Veltrano")"
    # Until the window manager has framed it and the first frame is drawn.
    for _ in $(seq 50); do
        xprop -id "$window" _NET_FRAME_EXTENTS 2>/dev/null | grep -q = && break
        sleep 0.1
    done
    sleep 0.5
    if [ "$ZYK_SHOT_UNFOLD" = unfold ]; then
        xdotool key --window "$window" alt+i
        sleep 1
    fi
    import -window "$window" -frame "$ZYK_SHOT_OUT" 2>/dev/null || import -window root "$ZYK_SHOT_OUT"
    echo "$ZYK_SHOT_OUT"
'
