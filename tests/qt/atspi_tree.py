"""Reads the running game's accessibility tree from the AT-SPI bus, as a
screen reader does, and checks what a person would hear: names, roles and
states of the controls, the puzzle as its line, menu items without their
shortcut text (the shortcut as the key binding), no hidden control in the
tree, that a new puzzle and a new score raise one text change each, with
the text as read, and a new title one name change; that each puzzle asked
is told once on the answer entry and the focus comes back to it after a
command by its letter on the menu bar; that the menu bar stays in the
window where the desktop offers a global menu; and, the window given a
client area smaller than the layout, that every control is inside it.
Prints the tree it read. Argument: the game's X window."""
import subprocess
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


def spoken(shown, word):
    """The puzzle as the child is to hear it, from its view's text as read."""
    if word:
        return " ".join(c for c in shown if not c.isspace())
    signs = {"*": "\u00d7", "-": "\u2212"}
    return " ".join(signs.get(part, part) for part in shown.split())


def follow_the_game(window, loop):
    failures = []
    heard = []

    def on_event(event):
        source = event.source
        if source is None:
            return
        kind = event.type
        if kind.startswith("object:property-change:accessible-description"):
            heard.append(("puzzle", source.name, source.getRoleName(), source.description))
        elif kind.startswith("object:announcement"):
            heard.append(("puzzle", source.name, source.getRoleName(), str(event.any_data)))
        elif kind.startswith("object:state-changed:focused") and event.detail1 == 1:
            heard.append(("focus", source.name, source.getRoleName(), None))

    kinds = ["object:property-change:accessible-description", "object:state-changed:focused"]
    try:
        pyatspi.Registry.registerEventListener(on_event, "object:announcement")
        kinds.append("object:announcement")
    except Exception:  # an older bus without announcements
        pass
    for kind in kinds[:2]:
        pyatspi.Registry.registerEventListener(on_event, kind)

    def puzzle_now():
        shown = [n for _, n in walk(find_app("Mixora1")) if n.name == "Puzzle"]
        if len(shown) != 1:
            return None
        text = text_of(shown[0]) or ""
        return spoken(text, len(text.split()) == 1)

    for keys in ("Return", "alt+s", "alt+b", "alt+t"):
        del heard[:]
        subprocess.run(["xdotool", "windowfocus", "--sync", window, "key", keys], check=True)
        GLib.timeout_add(2000, loop.quit)
        loop.run()
        said = [h for h in heard if h[0] == "puzzle"]
        focus = [h for h in heard if h[0] == "focus"]
        expected = puzzle_now()
        print("after %s, a reader hears the puzzle %r; the focus goes to %r" % (
            keys, [h[3] for h in said], [(h[1], h[2]) for h in focus]))
        if len(said) != 1:
            failures.append("after %s the puzzle is told %d times, not once" % (keys, len(said)))
        for _, name, role, text in said:
            if (name, role) != ("Answer", "text"):
                failures.append("after %s the puzzle is told on the %s %r, not on the answer" % (keys, role, name))
            if text != expected:
                failures.append("after %s a reader hears %r, the puzzle is %r" % (keys, text, expected))
        if focus and (focus[-1][1], focus[-1][2]) != ("Answer", "text"):
            failures.append("after %s the focus a reader knows is the %s %r, not the answer" % (keys, focus[-1][2], focus[-1][1]))
    for kind in kinds:
        pyatspi.Registry.deregisterEventListener(on_event, kind)
    return failures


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
    # The hidden view and the loading text are not in the tree at all.
    puzzles = by_name.get("Puzzle", [])
    if len(puzzles) != 1:
        failures.append("%d puzzles in the tree" % len(puzzles))
    else:
        node, role, states, text, keys = puzzles[0]
        if role != "label" or states.contains(pyatspi.STATE_EDITABLE):
            failures.append("the puzzle is a %s%s" % (role, ", editable" if states.contains(pyatspi.STATE_EDITABLE) else ""))
        if not text or "--" in text or len(text.split()) != 3:
            failures.append("the puzzle reads %r, not as a sum's line" % text)
    for name in by_name:
        if name and "loading" in name:
            failures.append("the loading text is in the tree: %r" % name)
    # The menus are the window's own, on its menu bar, also where the
    # desktop offers a global menu.
    bars = [node for _, node in nodes if node.getRoleName() == "menu bar"]
    if len(bars) != 1 or not bars[0].getState().contains(pyatspi.STATE_SHOWING):
        failures.append("the window shows %d menu bars of %d" % (
            sum(1 for bar in bars if bar.getState().contains(pyatspi.STATE_SHOWING)), len(bars)))
    for _, role, _, _, keys in expect("Print...", "menu item"):
        if "P" not in keys:
            failures.append("Print... has the key binding %r" % keys)

    # A new puzzle is announced once, as it is read: Skip draws one and
    # rewrites the score line.
    changes = []
    loop = GLib.MainLoop()

    def on_change(event):
        if event.source is not None:
            changes.append((event.source.name, event.source.getRoleName(), event.type, event.any_data))

    def collect(action, seconds):
        del changes[:]
        action()
        GLib.timeout_add(int(seconds * 1000), loop.quit)
        loop.run()
        return list(changes)

    for kind in ("object:text-changed", "object:property-change:accessible-name"):
        pyatspi.Registry.registerEventListener(on_change, kind)
    skip = expect("Skip", "menu item")
    toggle = expect("Toggle Math", "menu item")
    if skip:
        seen = collect(lambda: skip[0][0].queryAction().doAction(0), 2)
        for name in ("Puzzle", "Score"):
            inserts = [c for c in seen if c[0] == name and c[2].endswith(":insert")]
            deletes = [c for c in seen if c[0] == name and c[2].endswith(":delete")]
            print("after Skip, %s: %r" % (name, [(c[2], c[3]) for c in seen if c[0] == name]))
            if len(inserts) != 1 or len(deletes) > 1:
                failures.append("%s: %d insertions and %d deletions after Skip, not one change" % (name, len(inserts), len(deletes)))
            for c in inserts + deletes:
                if "\u2029" in c[3] or "\n" in c[3] or "--" in c[3] or "  " in c[3]:
                    failures.append("%s changed with its text as laid out: %r" % (name, c[3]))
    if toggle:
        # A new title is the window's new name.
        seen = collect(lambda: toggle[0][0].queryAction().doAction(0), 2)
        names = [c for c in seen if c[2].startswith("object:property-change:accessible-name") and c[1] == "frame"]
        print("after Toggle Math, the window's name changes: %r" % [c[0] for c in names])
        if len(names) != 1 or "Word Mixoras" not in names[0][0]:
            failures.append("the window's name changed %d times after Toggle Math" % len(names))
        # Now the word view: still one puzzle in the tree.
        after = walk(find_app("Mixora1"))
        shown = [n for _, n in after if n.name == "Puzzle"]
        if len(shown) != 1 or text_of(shown[0]) is None or " " in text_of(shown[0]).strip():
            failures.append("after Toggle Math the tree holds %d puzzles" % len(shown))
    for kind in ("object:text-changed", "object:property-change:accessible-name"):
        pyatspi.Registry.deregisterEventListener(on_change, kind)

    # What a reader hears as the game goes on: each time a puzzle is asked
    # (a new one, or the same one again after Enter on an empty answer), the
    # puzzle once, as the child is to hear it, on the answer entry; and after
    # a command from the menu bar by its letter, the focus on the answer
    # entry again, where the keys go.
    if len(sys.argv) > 1:
        failures.extend(follow_the_game(sys.argv[1], loop))

    # A client area smaller than the layout (as a frame with a wide shadow
    # leaves): the content is made smaller to fit, nothing is cut.
    frames = [n for _, n in walk(find_app("Mixora1")) if n.getRoleName() == "frame"]
    if len(sys.argv) > 1 and frames:
        ext = frames[0].queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        small = (int(ext.width * 0.75), int(ext.height * 0.75))
        subprocess.run(["xdotool", "windowsize", sys.argv[1], str(small[0]), str(small[1])], check=True)
        time.sleep(1.5)
        ext = frames[0].queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        print("window made %dx%d: it is %dx%d" % (small[0], small[1], ext.width, ext.height))
        inside = 0
        for _, node in walk(find_app("Mixora1")):
            if node.getRoleName() not in ("check box", "text", "label", "status bar", "panel", "image"):
                continue
            if not node.getState().contains(pyatspi.STATE_SHOWING):
                continue
            e = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            if e.width <= 0 or e.height <= 0:
                continue
            inside += 1
            if e.x < ext.x or e.y < ext.y or e.x + e.width > ext.x + ext.width or e.y + e.height > ext.y + ext.height:
                failures.append("%s %r (%d,%d %dx%d) is cut by the window (%d,%d %dx%d)" % (
                    node.getRoleName(), node.name, e.x, e.y, e.width, e.height, ext.x, ext.y, ext.width, ext.height))
        if inside < 10:
            failures.append("only %d controls looked at in the smaller window" % inside)

    for f in failures:
        print("FAIL:", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
