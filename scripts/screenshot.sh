#!/usr/bin/env bash
# Starts zykgen on a private X server with a window manager and saves a
# screenshot of the main window: scripts/screenshot.sh OUT.png [unfold]
# Needs a built tree (build/zykgen).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="$(realpath -m "${1:-$root/docs/zykgen.png}")"
for tool in Xvfb openbox import xdotool; do
    command -v "$tool" >/dev/null || { apt-get install -y -qq xvfb openbox imagemagick xdotool >/dev/null; break; }
done
display=":$((RANDOM % 400 + 100))"
Xvfb "$display" -screen 0 1024x768x24 >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null' EXIT
sleep 1
export DISPLAY="$display"
openbox >/dev/null 2>&1 &
sleep 1
"$root/build/zykgen" >/dev/null 2>&1 &
app=$!
trap 'kill $app $xvfb 2>/dev/null' EXIT
window="$(xdotool search --sync --name 'ZYK  Veltrano')"
sleep 1
if [ "${2:-}" = unfold ]; then
    xdotool key --window "$window" alt+i
    sleep 1
fi
mkdir -p "$(dirname "$out")"
import -window "$window" -frame "$out" 2>/dev/null || import -window root "$out"
echo "$out"
