#!/usr/bin/env bash
# Runs accessibility_bus.py against ZYKGEN on a D-Bus session of its own,
# which starts its own accessibility bus when asked: no reader or program
# of the desktop takes part.
#   accessibility_bus.sh ZYKGEN
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
# The system Python, which has the AT-SPI bindings.
exec dbus-run-session -- /usr/bin/python3 "$here/accessibility_bus.py" "$1"
