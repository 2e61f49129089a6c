"""Reads the running game's accessibility tree from the AT-SPI bus, as a
screen reader does, and checks what a person would hear: names, roles and
states of the controls, the puzzle as its line, menu items without their
shortcut text (the shortcut as the key binding), and that a new puzzle
raises a text-changed event. Prints the tree it read."""
import sys
import time

import pyatspi
from gi.repository import GLib


def find_app(name, seconds=20):
    end = time.time() + seconds
    while time.time() < end:
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.name == name:
                return app
        time.sleep(0.2)
    return None


def walk(node, depth=0, out=None):
    if out is None:
        out = []
    if node is None:
        return out
    out.append((depth, node))
    for i in range(node.childCount):
        walk(node.getChildAtIndex(i), depth + 1, out)
    return out


def text_of(node):
    try:
        t = node.queryText()
        return t.getText(0, t.characterCount)
    except NotImplementedError:
        return None


def main():
    app = find_app("Mixora1")
    if app is None:
        print("the game is not on the bus")
        return 1
    nodes = walk(app)
    failures = []
    by_name = {}
    for depth, node in nodes:
        role = node.getRoleName()
        states = node.getState()
        text = text_of(node)
        keys = ""
        try:
            action = node.queryAction()
            keys = action.getKeyBinding(0) if action.nActions > 0 else ""
        except NotImplementedError:
            pass
        print("%s%s %r%s%s" % ("  " * depth, role, node.name,
                               " text=%r" % text if text else "",
                               " keys=%r" % keys if keys else ""))
        by_name.setdefault(node.name, []).append((node, role, states, text, keys))
        if node.name.startswith("hwnd"):
            failures.append("internal name heard: %s" % node.name)
        if "\t" in node.name:
            failures.append("tab in a name: %r" % node.name)

    def expect(name, role):
        found = [entry for entry in by_name.get(name, []) if entry[1] == role]
        if not found:
            failures.append("no %s named %r" % (role, name))
        return found

    expect("Answer", "text")
    for box in ("Sound", "Verbal Prompt", "Math", "Add", "Subtract", "Multiply", "Divide"):
        expect(box, "check box")
    for pane in ("Right answers", "Wrong answers"):
        expect(pane, "text")
    for node, role, states, text, keys in expect("Score", "status bar"):
        if states.contains(pyatspi.STATE_EDITABLE):
            failures.append("the score line is editable")
        if not text or not text.startswith("Right 0"):
            failures.append("the score line reads %r" % text)
    puzzles = [e for e in by_name.get("Puzzle", []) if e[2].contains(pyatspi.STATE_SHOWING)]
    if len(puzzles) != 1:
        failures.append("%d puzzles showing" % len(puzzles))
    else:
        node, role, states, text, keys = puzzles[0]
        if role != "label" or states.contains(pyatspi.STATE_EDITABLE):
            failures.append("the puzzle is a %s%s" % (role, ", editable" if states.contains(pyatspi.STATE_EDITABLE) else ""))
        if not text or "--" in text or len(text.split()) != 3:
            failures.append("the puzzle reads %r, not as a sum's line" % text)
    for _, role, _, _, keys in expect("Print...", "menu item"):
        if "P" not in keys:
            failures.append("Print... has the key binding %r" % keys)

    # A new puzzle is announced: Skip draws one.
    seen = []
    loop = GLib.MainLoop()

    def on_change(event):
        if event.source is not None and event.source.name == "Puzzle":
            seen.append(event.type)
            loop.quit()

    pyatspi.Registry.registerEventListener(on_change, "object:text-changed")
    skip = expect("Skip", "menu item")
    if skip:
        skip[0][0].queryAction().doAction(0)
    GLib.timeout_add(5000, loop.quit)
    loop.run()
    pyatspi.Registry.deregisterEventListener(on_change, "object:text-changed")
    if not seen:
        failures.append("no text-changed event from the puzzle after Skip")

    for f in failures:
        print("FAIL:", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
