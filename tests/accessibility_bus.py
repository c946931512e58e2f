#!/usr/bin/env python3
"""zykgen as a screen reader meets it: over AT-SPI, on the session bus this
script runs on, with zykgen's windows on $DISPLAY.

    accessibility_bus.py ZYKGEN

Every check that fails is listed; the exit status is the number of them.
The text queries run in a child process under a time limit, so a program
that never answers fails the check instead of hanging the suite.
"""
import os
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

TEXT_QUERY_SECONDS = 20
BOUNDARIES = {
    "char": pyatspi.TEXT_BOUNDARY_CHAR,
    "word start": pyatspi.TEXT_BOUNDARY_WORD_START,
    "word end": pyatspi.TEXT_BOUNDARY_WORD_END,
    "sentence start": pyatspi.TEXT_BOUNDARY_SENTENCE_START,
    "sentence end": pyatspi.TEXT_BOUNDARY_SENTENCE_END,
    "line start": pyatspi.TEXT_BOUNDARY_LINE_START,
    "line end": pyatspi.TEXT_BOUNDARY_LINE_END,
}

failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL:", what, flush=True)
    return condition


def pump(seconds):
    """Lets events arrive for a while."""
    context = GLib.MainContext.default()
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        while context.iteration(False):
            pass
        time.sleep(0.02)


def descendants(node):
    for child in node:
        if child is None:
            continue
        yield child
        yield from descendants(child)


def find_app(pid, seconds=15):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        for app in pyatspi.Registry.getDesktop(0):
            try:
                if app is not None and app.get_process_id() == pid and app.childCount > 0:
                    return app
            except Exception:
                pass
        time.sleep(0.2)
    return None


def window_named(app, prefix, seconds=10):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        for window in app:
            if window is not None and window.name.startswith(prefix) and window.getState().contains(
                pyatspi.STATE_SHOWING
            ):
                return window
        time.sleep(0.1)
    return None


def named(root, name, role=None):
    for node in descendants(root):
        if node.name == name and (role is None or node.getRole() == role):
            return node
    return None


def press(node):
    """Presses node through its action; whether the program answered."""
    action = node.queryAction()
    for i in range(action.nActions):
        if action.getName(i) == "Press":
            try:
                action.doAction(i)
                return True
            except GLib.GError as error:
                return check(False, "pressing %r answered: %s" % (node.name, error.message))
    return check(False, "%r has a Press action" % node.name)


def text_controls(main):
    """The password box and the length box's field, by their names."""
    password = named(main, "Das erstellte Passwort", pyatspi.ROLE_TEXT)
    length_box = next((n for n in descendants(main) if n.getRole() == pyatspi.ROLE_COMBO_BOX), None)
    field = None
    if length_box is not None:
        field = next((c for c in length_box if c is not None and c.getRole() == pyatspi.ROLE_TEXT), None)
    return {"password box": password, "length field": field}


def query_all_texts(pid):
    """Child process: every text query on every text control; prints its
    faults and exits with their count."""
    app = find_app(pid)
    main = window_named(app, "ZYK") if app else None
    if main is None:
        print("FAIL: no main window")
        return 1
    for label, node in text_controls(main).items():
        if not check(node is not None, "%s found" % label):
            continue
        text = node.queryText()
        if label == "length field":
            # a length of two digits: words and characters then differ
            node.queryEditableText().setTextContents("12")
        full = text.getText(0, -1)
        length = text.characterCount
        check(length == len(full) and length > 0, "%s: %d characters, text %r" % (label, length, full))
        # First, as a reader does on focus: one run of attributes from every character, and together the
        # runs cover the whole text.
        covered = set()
        for offset in range(length):
            _, start, end = text.getAttributeRun(offset, False)
            check(start <= offset < end, "%s: attribute run at %d is [%d, %d)" % (label, offset, start, end))
            covered.update(range(max(start, 0), min(end, length)))
        check(covered == set(range(length)), "%s: attribute runs cover %d of %d" % (label, len(covered), length))
        if label == "password box":
            # What the box looks like, as the bridge hands it on: bold, red, centred.
            attributes = dict(a.split(":", 1) for a in text.getAttributeRun(0, False)[0])
            for name, value in (("weight", "700"), ("fg-color", "255,0,0"), ("justification", "center"),
                                ("style", "normal"), ("size", "18")):
                check(attributes.get(name) == value, "password box: %s %r, not %r, in %r"
                      % (name, attributes.get(name), value, attributes))
        for bname, boundary in BOUNDARIES.items():
            for offset in range(0, length + 2):
                for query in ("getTextAtOffset", "getTextBeforeOffset", "getTextAfterOffset"):
                    try:
                        piece, start, end = getattr(text, query)(offset, boundary)
                    except GLib.GError as error:
                        check(False, "%s: %s(%d, %s) answered: %s" % (label, query, offset, bname, error.message))
                        return len(failures)
                    where = "%s: %s(%d, %s) = %r [%d, %d)" % (label, query, offset, bname, piece, start, end)
                    if start >= 0:
                        check(piece == full[start:end], where + " is not the text there")
                    if query == "getTextAtOffset" and offset < length:
                        check(start <= offset < end, where + " does not hold the offset")
                    if query == "getTextBeforeOffset" and start >= 0 and end > start:
                        check(end <= offset, where + " is not before the offset")
                    if query == "getTextAfterOffset" and start >= 0 and end > start:
                        check(start > offset or (start == offset == 0), where + " is not after the offset")
    return len(failures)


def closes_by(app, window, title, button_name):
    """Presses the window's button and sees the window go."""
    button = named(window, button_name, pyatspi.ROLE_PUSH_BUTTON)
    if check(button is not None, "%r has a button %r" % (title, button_name)):
        press(button)
        end = time.monotonic() + 5
        while time.monotonic() < end and window_named(app, title, seconds=0) is not None:
            time.sleep(0.1)
        check(window_named(app, title, seconds=0) is None, "%r closes by %r" % (title, button_name))


def opened_by(app, opener, title):
    """Presses opener and finds the modal window it opens."""
    press(opener)
    window = window_named(app, title)
    if check(window is not None, "%r opens by its button's action" % title):
        check(window.getRole() == pyatspi.ROLE_DIALOG, "%r is a dialog, not %s" % (title, window.getRoleName()))
    return window


def interface_of(node, query, what):
    try:
        return query(node)
    except NotImplementedError:
        check(False, "%r offers the %s interface" % (node.name, what))
        return None


def image_checks(node):
    """The picture through Image: what it shows, where and how large,
    inside the box's two-pixel border."""
    image = interface_of(node, pyatspi.Accessible.queryImage, "Image")
    if image is None:
        return
    check(image.imageDescription == node.name,
          "picture %r described as %r" % (node.name, image.imageDescription))
    width, height = image.getImageSize()
    check(width > 0 and height > 0, "picture %r has a size, not %dx%d" % (node.name, width, height))
    box = node.queryComponent()
    for coords in (pyatspi.DESKTOP_COORDS, pyatspi.WINDOW_COORDS):
        frame = box.getExtents(coords)
        extents = image.getImageExtents(coords)
        expected = (frame.x + 2, frame.y + 2, width, height)
        check((extents.x, extents.y, extents.width, extents.height) == expected,
              "picture %r's extents %s in coordinates %d, expected %s"
              % (node.name, (extents.x, extents.y, extents.width, extents.height), coords, expected))
        check(tuple(image.getImagePosition(coords)) == expected[:2],
              "picture %r's position in coordinates %d" % (node.name, coords))


def hyperlink_checks(node, address):
    """The link through Hyperlink: its address, one anchor, itself."""
    link = interface_of(node, pyatspi.Accessible.queryHyperlink, "Hyperlink")
    if link is None:
        return
    check(link.getURI(0) == address, "link %r leads to %r, not %r" % (node.name, link.getURI(0), address))
    check(link.nAnchors == 1, "link %r has %d anchors" % (node.name, link.nAnchors))
    check(link.isValid(), "link %r is valid" % node.name)
    anchor = link.getObject(0)
    check(anchor is not None and anchor.name == node.name and anchor.getRole() == pyatspi.ROLE_LINK,
          "link %r's anchor object is the link itself" % node.name)
    check((link.startIndex, link.endIndex) == (0, len(node.name)),
          "link %r spans %d..%d" % (node.name, link.startIndex, link.endIndex))


def about_checks(app, opener):
    window = opened_by(app, opener, "Copyright")
    if window is None:
        return
    for heading in ("ZYK Veltrano", "Version 1.0", "Lizenz: FREEWARE"):
        check(named(window, heading, pyatspi.ROLE_HEADING) is not None, "about window's heading %r" % heading)
    for picture in ("Programmsymbol", "Logo von Quorvin"):
        node = named(window, picture, pyatspi.ROLE_IMAGE)
        if check(node is not None, "picture %r an image" % picture):
            image_checks(node)
    rules = [n for n in descendants(window) if n.getRole() == pyatspi.ROLE_SEPARATOR]
    check(len(rules) == 2, "two rules as separators, found %d" % len(rules))
    links = {n.name: n for n in descendants(window) if n.getRole() == pyatspi.ROLE_LINK}
    for name, address in (("https://www.quorvin.example/", "https://www.quorvin.example/"),
                          ("support@quorvin.example", "mailto:support@quorvin.example")):
        link = links.get(name)
        if not check(link is not None, "link %r" % name):
            continue
        check(link.description == "", "link %r described as %r" % (name, link.description))
        hyperlink_checks(link, address)
    closes_by(app, window, "Copyright", "Okay")


def order_checks(app, opener):
    window = opened_by(app, opener, "Weitere Programme")
    if window is None:
        return
    box = next((n for n in descendants(window) if n.getRole() == pyatspi.ROLE_TEXT), None)
    if check(box is not None, "order form's text"):
        text = box.queryText()
        length = text.characterCount
        check(length > 1000, "order form's text has %d characters" % length)
        # Its own end, where line edits used to hang.
        for offset in (length - 1, length, length + 1):
            for boundary in BOUNDARIES.values():
                text.getTextAtOffset(offset, boundary)
                text.getTextBeforeOffset(offset, boundary)
                text.getTextAfterOffset(offset, boundary)
    closes_by(app, window, "Weitere Programme", "Zurück")


# How a reader is told something without the focus moving: Qt 6.8 and later
# send an announcement; before, a notification comes into view.
NOTICE_EVENTS = ("object:announcement", "object:state-changed:showing")


def told(event):
    """The text a reader is told by this event, or None."""
    if event.type == "object:announcement":
        return event.any_data if ANNOUNCEMENTS else None
    if (event.type == "object:state-changed:showing" and event.detail1 == 1
            and event.source.getRole() == pyatspi.ROLE_NOTIFICATION):
        return None if ANNOUNCEMENTS else event.source.name
    return None


ANNOUNCEMENTS = False


def main_checks(zykgen):
    global ANNOUNCEMENTS
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb")
    program = subprocess.Popen([zykgen], env=env)
    try:
        app = find_app(program.pid)
        if not check(app is not None, "zykgen on the accessibility bus"):
            return
        qt = tuple(int(part) for part in app.toolkitVersion.split(".")[:2])
        ANNOUNCEMENTS = qt >= (6, 8)
        main = window_named(app, "ZYK")
        if not check(main is not None, "main window shown"):
            return
        check(main.getRole() == pyatspi.ROLE_FRAME, "main window is a frame, not %s" % main.getRoleName())
        length_box = next((n for n in descendants(main) if n.getRole() == pyatspi.ROLE_COMBO_BOX), None)
        check(length_box is not None and length_box.name == "Passwortlänge",
              "length box named 'Passwortlänge', not %r" % (length_box and length_box.name))
        for heading in ("ZYK Veltrano", "Informationen"):
            check(named(main, heading, pyatspi.ROLE_HEADING) is not None, "heading %r" % heading)

        about = named(main, "Copyright", pyatspi.ROLE_PUSH_BUTTON)
        if check(about is not None, "button 'Copyright'"):
            about_checks(app, about)

        # Generate by its action alone, then read the password as text.
        generate = named(main, "Passwort generieren", pyatspi.ROLE_PUSH_BUTTON)
        check(generate is not None, "button 'Passwort generieren'")
        password = text_controls(main)["password box"]
        if generate is not None and password is not None:
            # Told the password without moving the focus: a notification
            # that comes into view.
            notices = []

            def listen(event):
                notice = told(event)
                if notice is not None:
                    notices.append(notice)

            pyatspi.Registry.registerEventListener(listen, *NOTICE_EVENTS)
            pump(0.5)
            for _ in range(2):
                press(generate)
                pump(0.5)
                shown = password.queryText().getText(0, -1)
                check(len(shown) == 6 and shown.isalnum(), "generated password read as text: %r" % shown)
                check(notices[-1:] == ["Das erstellte Passwort: " + shown], "told %r; notices %r" % (shown, notices))
            pyatspi.Registry.deregisterEventListener(listen, *NOTICE_EVENTS)

        # Folding: the new caption arrives as text, and, as the focus is
        # elsewhere, as a notification too.
        fold = named(main, "Information öffnen", pyatspi.ROLE_PUSH_BUTTON)
        if check(fold is not None, "button 'Information öffnen'"):
            said = []
            notices = []

            def listen(event):
                notice = told(event)
                if notice is not None:
                    notices.append(notice)
                elif event.source == fold and isinstance(event.any_data, str):
                    said.append(event.any_data)

            events = ("object:text-changed:insert", "object:property-change:accessible-name") + NOTICE_EVENTS
            pyatspi.Registry.registerEventListener(listen, *events)
            pump(0.5)
            panel = []
            for name, role in (("Copyright", pyatspi.ROLE_PUSH_BUTTON), ("Informationen", pyatspi.ROLE_HEADING)):
                node = named(main, name, role)
                if check(node is not None, "%r in the information panel" % name):
                    panel.append(node)
            for caption in ("Information schließen", "Information öffnen"):
                folded = caption == "Information öffnen"
                press(fold)
                pump(1.0)
                # Folded away, the panel is out of sight for readers too.
                for node in panel:
                    states = node.getState()
                    for state in (pyatspi.STATE_SHOWING, pyatspi.STATE_VISIBLE):
                        check(states.contains(state) != folded, "%r %s %s with the panel %s" % (
                            node.name, "is" if folded else "is not", pyatspi.stateToString(state),
                            "folded" if folded else "unfolded"))
                check(caption in said, "fold button's new caption %r as text; events carried %r" % (caption, said))
                check(notices[-1:] == [caption], "fold told %r; notices %r" % (caption, notices))
                check(fold.name == caption, "fold button named %r, not %r" % (caption, fold.name))
            pyatspi.Registry.deregisterEventListener(listen, *events)

        copy = named(main, "Passwort kopieren", pyatspi.ROLE_PUSH_BUTTON)
        if check(copy is not None, "button 'Passwort kopieren'") and password is not None:
            press(copy)
            pump(0.5)
            pasted = subprocess.run(["xclip", "-o", "-selection", "clipboard"], capture_output=True, timeout=5)
            check(pasted.stdout.decode() == password.queryText().getText(0, -1) + "\r\n",
                  "copied by its action: %r" % pasted.stdout)

        order = named(main, "Weitere Programme von uns", pyatspi.ROLE_PUSH_BUTTON)
        if check(order is not None, "button 'Weitere Programme von uns'"):
            order_checks(app, order)

        try:
            child = subprocess.run(
                [sys.executable, __file__, "--texts", str(program.pid)], timeout=TEXT_QUERY_SECONDS
            )
            check(child.returncode == 0, "text queries: %d faults" % child.returncode)
        except subprocess.TimeoutExpired:
            check(False, "text queries answered within %d s" % TEXT_QUERY_SECONDS)

        leave = named(main, "Programm beenden", pyatspi.ROLE_PUSH_BUTTON)
        if check(leave is not None, "button 'Programm beenden'") and press(leave):
            try:
                check(program.wait(timeout=5) == 0, "zykgen ends with 0 by 'Programm beenden'")
            except subprocess.TimeoutExpired:
                check(False, "zykgen ends by 'Programm beenden'")
    finally:
        program.kill()
        program.wait()


if __name__ == "__main__":
    if sys.argv[1] == "--texts":
        sys.exit(min(query_all_texts(int(sys.argv[2])), 125))
    main_checks(sys.argv[1])
    print("%d failed checks" % len(failures))
    sys.exit(min(len(failures), 125))
