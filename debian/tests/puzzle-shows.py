"""puzzle-shows.py WORDFILE: reads the running game's puzzle over AT-SPI, as
a screen reader does, and checks that it is one word of WORDFILE with its
letters mixed: the same letters, in another order."""
import sys
import time

import pyatspi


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


def nodes(node):
    if node is None:
        return
    yield node
    for i in range(node.childCount):
        yield from nodes(node.getChildAtIndex(i))


def main():
    words = set()
    with open(sys.argv[1], "rb") as f:
        for line in f:
            words.update(w.decode("latin-1").lower() for w in line.split())
    app = find_app("Mixora1")
    if app is None:
        print("FAILED: the game is not on the accessibility bus")
        return 1
    end = time.time() + 10
    while time.time() < end:
        for node in nodes(app):
            if node.name != "Puzzle" or not node.getState().contains(pyatspi.STATE_SHOWING):
                continue
            text = node.queryText()
            shown = "".join(text.getText(0, text.characterCount).split()).lower()
            matches = [w for w in words if sorted(w) == sorted(shown)]
            if shown and matches and shown not in words:
                print("puzzle: %r, the word %r mixed" % (shown, matches[0]))
                return 0
            if shown:
                print("FAILED: the puzzle %r is no word of %s mixed" % (shown, sys.argv[1]))
                return 1
        time.sleep(0.2)
    print("FAILED: no puzzle shows")
    return 1


if __name__ == "__main__":
    sys.exit(main())
