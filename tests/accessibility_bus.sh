#!/usr/bin/env bash
# Runs a script of ours (accessibility_bus.py unless named) against ZYKGEN
# on a D-Bus session of its own, which starts its own accessibility bus when
# asked: no reader or program of the desktop takes part.
#   accessibility_bus.sh ZYKGEN [SCRIPT]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
# The system Python, which has the AT-SPI bindings.
exec dbus-run-session -- /usr/bin/python3 "$here/${2:-accessibility_bus.py}" "$1"
