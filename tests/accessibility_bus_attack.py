#!/usr/bin/env python3
"""zykgen as any program of the user may talk to it on the accessibility
bus: every method of every interface its objects list, sent to every object
and to made-up ones, with arguments out of range and of the wrong type.
Each call must be answered (a result or an error) within REPLY_MS, and
zykgen must be alive after and still answer a reader's ordinary question.

    accessibility_bus_attack.py ZYKGEN

Runs on a session bus of its own (accessibility_bus.sh) with zykgen's
windows on $DISPLAY. The exit status is the number of faults.
"""
import os
import subprocess
import sys
import tempfile
import time
import xml.etree.ElementTree as ElementTree

from gi.repository import Gio, GLib

REPLY_MS = 3000
ROOT = "/org/a11y/atspi/accessible/root"
PROPERTIES = "org.freedesktop.DBus.Properties"
# Paths nobody handed out, below Qt's and elsewhere.
MADE_UP_PATHS = [
    "/org/a11y/atspi/accessible/4294967295",
    "/org/a11y/atspi/accessible/0",
    "/org/a11y/atspi/accessible/_1",
    "/org/a11y/atspi/accessible/root/1",
    "/org/a11y/atspi/accessible/nichts",
    "/org/a11y/atspi/accessible",
    "/org/a11y/atspi/null",
    "/org/a11y/atspi/cache",
    "/",
]
MADE_UP_INTERFACES = ["org.a11y.atspi.Nothing", "org.a11y.atspi.Table", ""]
# Out of range for any index, offset, count or coordinate type.
EDGES = {
    "i": [-1, 2**31 - 1, -(2**31), 1000],
    "n": [-1, 2**15 - 1, -(2**15)],
    "u": [2**32 - 1, 3],
    "q": [2**16 - 1],
    "x": [-1, 2**63 - 1],
    "t": [2**64 - 1],
    "y": [255],
    "d": [float("nan"), -1e300, float("inf")],
    "s": ["x" * 100000, "\u00e4\U0001F600"],
}
faults = []


def fault(what):
    faults.append(what)
    print("FAIL:", what, flush=True)


def complete_types(signature):
    """Splits a D-Bus signature into its complete types."""
    types, i = [], 0
    while i < len(signature):
        start = i
        while signature[i] == "a":
            i += 1
        if signature[i] in "({":
            depth = 0
            while True:
                depth += signature[i] in "({"
                depth -= signature[i] in ")}"
                i += 1
                if depth == 0:
                    break
        else:
            i += 1
        types.append(signature[start:i])
    return types


def ordinary(kind):
    """A harmless value of a complete type, as Python gives it to GLib."""
    if kind.startswith("a{"):
        return {}
    if kind.startswith("a"):
        return []
    if kind.startswith("("):
        return tuple(ordinary(t) for t in complete_types(kind[1:-1]))
    return {"b": False, "s": "", "o": "/", "g": "", "v": GLib.Variant("i", 0), "d": 0.0, "h": 0}.get(kind, 0)


def argument_sets(signature, member):
    """(signature, values) pairs: each argument at its edges in turn, then
    the wrong number and the wrong types of arguments."""
    types = complete_types(signature)
    base = [ordinary(t) for t in types]
    sets = [] if member == "DoAction" else [(signature, base)]  # a valid action would really act
    for position, kind in enumerate(types):
        for edge in EDGES.get(kind, []):
            values = list(base)
            values[position] = edge
            sets.append((signature, values))
        if kind == "v":
            for inner in (GLib.Variant("s", "x"), GLib.Variant("(ii)", (1, 2)), GLib.Variant("ad", [])):
                values = list(base)
                values[position] = inner
                sets.append((signature, values))
    sets.append(("", []))
    sets.append((signature + "i", base + [0]))
    sets.append(("(" + signature + ")" if signature else "s", [tuple(base)] if signature else ["x"]))
    for position, kind in enumerate(types):
        wrong = "s" if kind != "s" else "i"
        values = list(base)
        values[position] = ordinary(wrong)
        sets.append(("".join(types[:position] + [wrong] + types[position + 1:]), values))
    return sets


class Zykgen:
    def __init__(self, bus, name, program):
        self.bus, self.name, self.program = bus, name, program
        self.calls = 0

    def call(self, path, interface, member, signature="", values=(), timeout=REPLY_MS):
        """The reply's values; a GLib.Error for an error reply. A call left
        unanswered raises TimeoutError."""
        self.calls += 1
        parameters = GLib.Variant("(" + signature + ")", tuple(values)) if signature else None
        try:
            reply = self.bus.call_sync(self.name, path, interface or None, member, parameters, None,
                                       Gio.DBusCallFlags.NONE, timeout, None)
            return reply.unpack()
        except GLib.Error as error:
            if error.matches(Gio.io_error_quark(), Gio.IOErrorEnum.TIMED_OUT) or "NoReply" in error.message:
                raise TimeoutError(error.message)
            return error

    def alive(self):
        return self.program.poll() is None


def introspection(zykgen, path):
    """{interface: {"methods": {name: in-signature}, "properties": {name: (type, access)}}}"""
    answer = zykgen.call(path, "org.freedesktop.DBus.Introspectable", "Introspect")
    if isinstance(answer, GLib.Error):
        return {}
    interfaces = {}
    for node in ElementTree.fromstring(answer[0]).findall("interface"):
        methods = {m.get("name"): "".join(a.get("type") for a in m.findall("arg") if a.get("direction", "in") == "in")
                   for m in node.findall("method")}
        properties = {p.get("name"): (p.get("type"), p.get("access")) for p in node.findall("property")}
        interfaces[node.get("name")] = {"methods": methods, "properties": properties}
    return interfaces


def walk(zykgen, limit=400):
    """Every object from the root down, by the children each one names."""
    seen, queue = [], [ROOT]
    while queue and len(seen) < limit:
        path = queue.pop(0)
        if path in seen:
            continue
        seen.append(path)
        children = zykgen.call(path, "org.a11y.atspi.Accessible", "GetChildren")
        if isinstance(children, GLib.Error):
            fault("%s: GetChildren answered %s" % (path, children.message))
            continue
        queue.extend(child[1] for child in children[0] if child[0] == zykgen.name)
    return seen


def attempt(zykgen, path, interface, member, signature, values):
    """One call; whether zykgen is still there to take the next."""
    what = "%s %s.%s(%s) %s" % (path, interface, member, signature, repr(values)[:80])
    try:
        zykgen.call(path, interface, member, signature, values)
    except TimeoutError:
        try:
            zykgen.program.wait(timeout=2)  # an error for the caller may come before the end
        except subprocess.TimeoutExpired:
            fault("no answer within %d ms to %s" % (REPLY_MS, what))
            raise TimeoutError(what)
    if not zykgen.alive():
        fault("zykgen ended by " + what)
        return False
    return True


def attack_object(zykgen, path, interfaces):
    """The properties, then every listed method with its argument sets."""
    names = [i for i in interfaces if not i.startswith("org.freedesktop.DBus.")] + MADE_UP_INTERFACES
    for interface in names:
        properties = interfaces.get(interface, {"properties": {}})["properties"]
        calls = [("GetAll", "s", [interface])]
        for name in list(properties) + ["Nichts"]:
            calls.append(("Get", "ss", [interface, name]))
            for value in (GLib.Variant("s", "x"), GLib.Variant("i", -1), GLib.Variant("(ii)", (1, 2))):
                calls.append(("Set", "ssv", [interface, name, value]))
        calls += [("Get", "s", [interface]), ("Get", "", []), ("GetAll", "", []), ("GetAll", "i", [1]),
                  ("GetAll", "ss", [interface, "x"]), ("Set", "ss", [interface, "Name"]), ("Nichts", "", [])]
        for member, signature, values in calls:
            try:
                if not attempt(zykgen, path, PROPERTIES, member, signature, values):
                    return False
            except TimeoutError:
                pass
    for interface, parts in interfaces.items():
        if interface in ("org.freedesktop.DBus.Introspectable", "org.freedesktop.DBus.Peer", PROPERTIES):
            continue
        for member, signature in parts["methods"].items():
            try:
                for call_signature, values in argument_sets(signature, member):
                    if not attempt(zykgen, path, interface, member, call_signature, values):
                        return False
            except TimeoutError:
                continue  # counted once; the other sets would only wait as long again
    return True


def press(zykgen, paths, name):
    """Presses the button called name through its action."""
    for path in paths:
        answer = zykgen.call(path, PROPERTIES, "Get", "ss", ["org.a11y.atspi.Accessible", "Name"])
        if not isinstance(answer, GLib.Error) and answer[0] == name:
            return not isinstance(zykgen.call(path, "org.a11y.atspi.Action", "DoAction", "i", [0]), GLib.Error)
    fault("no button %r to press" % name)
    return False


def windows_become(zykgen, count, seconds=10):
    """Waits for count windows below the root."""
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        answer = zykgen.call(ROOT, PROPERTIES, "Get", "ss", ["org.a11y.atspi.Accessible", "ChildCount"])
        if not isinstance(answer, GLib.Error) and answer[0] == count:
            return True
        time.sleep(0.1)
    fault("%d windows, not %r" % (count, answer))
    return False


def find_zykgen(bus, pid, seconds=20):
    """zykgen's name on the accessibility bus, once its root is there."""
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        names = bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "ListNames",
                              None, None, Gio.DBusCallFlags.NONE, 5000, None).unpack()[0]
        for name in names:
            if not name.startswith(":"):
                continue
            try:
                owner = bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                      "GetConnectionUnixProcessID", GLib.Variant("(s)", (name,)), None,
                                      Gio.DBusCallFlags.NONE, 5000, None).unpack()[0]
            except GLib.Error:
                continue
            if owner == pid:
                return name
        time.sleep(0.2)
    return None


def accessibility_bus():
    session = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    address = session.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", None, None,
                                Gio.DBusCallFlags.NONE, 10000, None).unpack()[0]
    flags = Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION
    return Gio.DBusConnection.new_for_address_sync(address, flags, None, None)


def main(program_path):
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb")
    log = tempfile.TemporaryFile()
    program = subprocess.Popen([program_path], env=env, stderr=log)
    try:
        bus = accessibility_bus()
        name = find_zykgen(bus, program.pid)
        if name is None:
            fault("zykgen on the accessibility bus")
            return
        zykgen = Zykgen(bus, name, program)
        # The window is up once the root names it.
        end = time.monotonic() + 20
        while time.monotonic() < end:
            count = zykgen.call(ROOT, PROPERTIES, "Get", "ss", ["org.a11y.atspi.Accessible", "ChildCount"])
            if not isinstance(count, GLib.Error) and count[0] > 0:
                break
            time.sleep(0.2)
        # GetAll: each listed property, as Get tells it.
        try:
            if not attempt(zykgen, ROOT, PROPERTIES, "GetAll", "s", ["org.a11y.atspi.Accessible"]):
                return
        except TimeoutError:
            return
        everything = zykgen.call(ROOT, PROPERTIES, "GetAll", "s", ["org.a11y.atspi.Accessible"])
        for name in ("Name", "ChildCount", "Parent"):
            one = zykgen.call(ROOT, PROPERTIES, "Get", "ss", ["org.a11y.atspi.Accessible", name])
            if isinstance(everything, GLib.Error) or isinstance(one, GLib.Error) or everything[0].get(name) != one[0]:
                fault("the root's GetAll gives %s as %r, Get as %r" % (name, everything, one))
        done, every = [], {}

        def attack_new():
            """Every object not attacked yet, from the root down."""
            paths = [path for path in walk(zykgen) if path not in done]
            for path in paths:
                interfaces = introspection(zykgen, path)
                if "org.a11y.atspi.Accessible" not in interfaces:
                    fault("%s does not list the Accessible interface" % path)
                for interface, parts in interfaces.items():
                    every.setdefault(interface, {"methods": {}, "properties": {}})
                    every[interface]["methods"].update(parts["methods"])
                    every[interface]["properties"].update(parts["properties"])
                if not attack_object(zykgen, path, interfaces):
                    return False
                done.append(path)
            return True

        if not attack_new():
            return
        if len(done) < 20:
            fault("only %d objects below the root" % len(done))
        # The other two windows too, opened and closed by their buttons.
        for opener, closer in (("Copyright", "Okay"), ("Weitere Programme von uns", "Zurück")):
            if not (press(zykgen, done, opener) and windows_become(zykgen, 2)):
                continue
            before = len(done)
            if not attack_new():
                return
            if press(zykgen, walk(zykgen), closer) and windows_become(zykgen, 1):
                # A reader may still ask about the window that went.
                for path in done[before:before + 3]:
                    if not attack_object(zykgen, path, every):
                        return
        for interface in ("org.a11y.atspi.Hyperlink", "org.a11y.atspi.Image"):
            if interface not in every:
                fault("no object of the about window lists %s" % interface)
        for path in MADE_UP_PATHS:
            if not attack_object(zykgen, path, every):
                return
        print("%d calls to %d objects and %d made-up paths" % (zykgen.calls, len(done), len(MADE_UP_PATHS)))
        # Still there, and a reader's questions still answered.
        time.sleep(0.5)
        if not zykgen.alive():
            fault("zykgen ended after the calls")
            return
        answer = zykgen.call(ROOT, PROPERTIES, "Get", "ss", ["org.a11y.atspi.Accessible", "ChildCount"])
        if isinstance(answer, GLib.Error) or answer[0] < 1:
            fault("the root's ChildCount after the calls: %r" % (answer,))
        children = zykgen.call(ROOT, "org.a11y.atspi.Accessible", "GetChildren")
        if isinstance(children, GLib.Error) or not children[0]:
            fault("the root's children after the calls: %r" % (children,))
    finally:
        if program.poll() is None:
            program.kill()
        elif program.returncode < 0:
            log.seek(0)
            print(log.read().decode(errors="replace")[-3000:])
        program.wait()


if __name__ == "__main__":
    main(sys.argv[1])
    print("%d faults" % len(faults))
    sys.exit(min(len(faults), 125))
