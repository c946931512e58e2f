#!/usr/bin/env bash
# Run on an X server of its own (private_display.sh): starts PROGRAM, opens the order
# form with Alt+W, copies its whole text and compares it with EXPECTED (UTF-8,
# LF line ends). Usage: order_form_through_link.sh PROGRAM EXPECTED
set -euo pipefail
program="$1" expected="$2"
export QT_QPA_PLATFORM=xcb
"$program" >/dev/null 2>&1 &
pid=$!
trap 'kill $pid 2>/dev/null || true' EXIT

main="$(timeout 20 xdotool search --sync --onlyvisible --name '^ZYK  Veltrano')"
xdotool windowfocus --sync "$main"
xdotool key alt+w
form="$(timeout 20 xdotool search --sync --onlyvisible --name '^Weitere Programme von Quorvin$')"
xdotool windowfocus --sync "$form"
# The text box has the focus when the window opens.
xdotool key ctrl+a ctrl+c
for _ in $(seq 50); do
    xclip -o -selection clipboard >"$expected.got" 2>/dev/null && [ -s "$expected.got" ] && break
    sleep 0.1
done
# The box and the file may differ only in a final line end.
diff <(sed -e :a -e '/^\n*$/{$d;N;ba' -e '}' "$expected") \
     <(sed -e :a -e '/^\n*$/{$d;N;ba' -e '}' "$expected.got")
