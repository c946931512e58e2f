#!/usr/bin/env bash
# Renders the PNG sizes and the Windows .ico from zykgen.svg, the one drawing
# of the icon. Needs librsvg2-bin and icoutils; run it after editing the SVG.
set -euo pipefail
cd "$(dirname "$0")"
for size in 16 32 48 64 128 256; do
    rsvg-convert -w "$size" -h "$size" zykgen.svg -o "zykgen-$size.png"
done
icotool -c -o zykgen.ico zykgen-16.png zykgen-32.png zykgen-48.png zykgen-256.png
