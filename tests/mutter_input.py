#!/usr/bin/env python3
"""Real keys and pointer for a headless mutter, through its remote-desktop
interface on the session bus: the way GNOME's own remote desktop sends input,
into the compositor's seat as a person's would arrive.

Reads one command a line on standard input and answers each with "ok" (or
"error: ...") once mutter has taken it:
    key SPEC        xdotool's spelling: alt+g, ctrl+Insert, shift+Delete, alt+F4
    move X Y        the pointer to X, Y on the (only) monitor
    click BUTTON    1 left, 2 middle, 3 right
The session lives as long as this process: mutter ends it when its caller
leaves the bus.
"""
import sys

from gi.repository import Gio, GLib

BUS_NAME = "org.gnome.Mutter.RemoteDesktop"
MODIFIERS = {"alt": 0xFFE9, "ctrl": 0xFFE3, "control": 0xFFE3, "shift": 0xFFE1, "super": 0xFFEB}
NAMED = {
    "Insert": 0xFF63, "Delete": 0xFFFF, "Return": 0xFF0D, "Escape": 0xFF1B, "Tab": 0xFF09,
    "BackSpace": 0xFF08, "space": 0x20, "Home": 0xFF50, "End": 0xFF57,
    "Left": 0xFF51, "Up": 0xFF52, "Right": 0xFF53, "Down": 0xFF54,
}
NAMED.update({"F%d" % n: 0xFFBE + n - 1 for n in range(1, 13)})
# evdev's button codes
BUTTONS = {1: 0x110, 2: 0x112, 3: 0x111}


def keysym(name):
    if name in MODIFIERS:
        return MODIFIERS[name]
    if name in NAMED:
        return NAMED[name]
    if len(name) == 1 and 0x20 <= ord(name) < 0x7F:
        return ord(name.lower())
    raise ValueError("unknown key %r" % name)


class Seat:
    def __init__(self):
        self.bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
        reply = self.call("/org/gnome/Mutter/RemoteDesktop", BUS_NAME, "CreateSession", None, "(o)")
        self.session = reply.unpack()[0]
        self.call(self.session, BUS_NAME + ".Session", "Start", None, None)
        # mutter makes the virtual keyboard and pointer with their first
        # event; until then its seat has neither, and windows that start
        # then see no keyboard to be given. A Shift alone and no motion.
        self.key("shift")
        self.notify("NotifyPointerMotionRelative", "(dd)", 0.0, 0.0)

    def call(self, path, interface, method, args, reply_type):
        return self.bus.call_sync(BUS_NAME, path, interface, method, args,
                                  GLib.VariantType.new(reply_type) if reply_type else None,
                                  Gio.DBusCallFlags.NONE, 10000, None)

    def notify(self, method, signature, *args):
        self.call(self.session, BUS_NAME + ".Session", method, GLib.Variant(signature, args), None)

    def key(self, spec):
        syms = [keysym(part) for part in spec.split("+")]
        for sym in syms:
            self.notify("NotifyKeyboardKeysym", "(ub)", sym, True)
        for sym in reversed(syms):
            self.notify("NotifyKeyboardKeysym", "(ub)", sym, False)

    def move(self, x, y):
        # Absolute motion wants a screen-cast stream; relative motion does
        # not. Into the top left corner first, where the pointer stops, then
        # to the place.
        self.notify("NotifyPointerMotionRelative", "(dd)", -100000.0, -100000.0)
        self.notify("NotifyPointerMotionRelative", "(dd)", float(x), float(y))

    def click(self, button):
        code = BUTTONS[button]
        self.notify("NotifyPointerButton", "(ib)", code, True)
        self.notify("NotifyPointerButton", "(ib)", code, False)


def main():
    try:
        seat = Seat()
    except GLib.Error as error:
        print("error: no remote-desktop session: %s" % error.message, flush=True)
        return 1
    print("ok", flush=True)
    for line in sys.stdin:
        words = line.split()
        if not words:
            continue
        try:
            if words[0] == "key" and len(words) == 2:
                seat.key(words[1])
            elif words[0] == "move" and len(words) == 3:
                seat.move(int(words[1]), int(words[2]))
            elif words[0] == "click" and len(words) == 2:
                seat.click(int(words[1]))
            else:
                raise ValueError("unknown command %r" % line.strip())
            print("ok", flush=True)
        except (ValueError, KeyError, GLib.Error) as error:
            print("error: %s" % error, flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
