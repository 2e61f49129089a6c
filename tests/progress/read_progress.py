"""Reads the progress window over AT-SPI, as a screen reader does, after the
sittings of played-sittings.sh, and compares it with the history file read
on its own with SQL: the weeks' table has each sitting's week with its
words and sums at Beginner, answers and share right as the file has them,
the chart says the same, and the lists of the most missed name the word and
the sum missed most, how often, and the last wrong answer typed. Prints
what it read. Argument: the history file."""
import datetime
import os
import sqlite3
import sys

import pyatspi

# The game's own reader: finding a program on the bus, walking its tree.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "qt"))
from atspi_tree import find_app, walk  # noqa: E402


def named(nodes, name, role=None):
    for n in nodes:
        if n.name == name and (role is None or n.getRole() == role):
            return n
    return None


def cells(table_node):
    table = table_node.queryTable()
    headers = []
    for c in range(table.nColumns):
        h = table.getColumnHeader(c)
        headers.append(h.name if h is not None else table.getColumnDescription(c))
    rows = []
    for r in range(table.nRows):
        rows.append([table.getAccessibleAt(r, c).name for c in range(table.nColumns)])
    return headers, rows


def expected(path):
    """Per (Monday "m-d", kind): [judged, right]; the most missed per kind:
    (puzzle, misses, last wrong typed)."""
    db = sqlite3.connect("file:%s?mode=ro" % path, uri=True)
    db.row_factory = sqlite3.Row
    weeks = {}
    missed = {}
    for r in db.execute("SELECT * FROM answers ORDER BY id"):
        r = dict(r)
        when = datetime.datetime.fromtimestamp(r["when_utc"] + r["utc_offset"], datetime.timezone.utc)
        monday = when.date() - datetime.timedelta(days=when.weekday())
        key = ("%d-%d" % (monday.month, monday.day), r["kind"])
        judged, right = weeks.get(key, (0, 0))
        if r["outcome"] != "skipped":
            judged += 1
        if r["outcome"] == "right":
            right += 1
        weeks[key] = (judged, right)
        if r["outcome"] != "right":
            puzzle = r["answer"] if r["kind"] == "word" else r["puzzle"]
            m = missed.setdefault((r["kind"], puzzle), [0, "", 0])
            m[0] += 1
            m[2] = r["when_utc"]
            if r["outcome"] == "wrong":
                m[1] = r["typed"]
    most = {}
    for kind in ("word", "sum"):
        rows = [(k[1], v[0], v[1], v[2]) for k, v in missed.items() if k[0] == kind]
        rows.sort(key=lambda x: (-x[1], -x[3], x[0]))
        most[kind] = rows[0][:3] if rows else None
    return weeks, most


def cell(judged, right):
    return "%d (%d%% right)" % (judged, (200 * right + judged) // (2 * judged))


def main():
    weeks_of, most = expected(sys.argv[1])
    print("the history file says:", weeks_of, most)
    app = find_app("MixoraProgress")
    if app is None:
        print("no MixoraProgress on the AT-SPI bus")
        return 1
    nodes = [node for _, node in walk(app)]
    problems = []
    weeks = named(nodes, "Answers each week by kind and level", pyatspi.ROLE_TABLE)
    if weeks is None:
        print("no weeks table")
        return 1
    headers, rows = cells(weeks)
    print("weeks table:", headers)
    for row in rows:
        print("  ", row)
    words = headers.index("Words Beginner")
    sums = headers.index("Sums Beginner")
    played = [r for r in rows if r[words] != "\u2013"]
    if len(played) != 4:
        problems.append("%d weeks with words, not 4" % len(played))
    chart = named(nodes, "Chart of the answers each week")
    said = chart.description if chart is not None else ""
    print("chart says:", said)
    for r in rows:
        for column, kind in ((words, "word"), (sums, "sum")):
            want = weeks_of.get((r[0], kind))
            shown = cell(*want) if want else "\u2013"
            if r[column] != shown:
                problems.append("week %s %ss: shown %s, the file has %s" % (r[0], kind, r[column], shown))
        want = weeks_of.get((r[0], "word"))
        if want and ("week of %s: %d words, %d%% right" % (r[0], want[0], (200 * want[1] + want[0]) // (2 * want[0]))) not in said:
            problems.append("the chart does not say week %s's words" % r[0])
    for name, kind in (("Words missed most", "word"), ("Sums missed most", "sum")):
        node = named(nodes, name, pyatspi.ROLE_TABLE)
        if node is None:
            problems.append("no table " + name)
            continue
        h, rs = cells(node)
        print(name + ":", h)
        for r in rs:
            print("  ", r)
        first = rs[0] if rs else []
        want = most[kind]
        if want is None or len(first) < 4:
            problems.append(name + ": nothing to compare")
            continue
        if first[0] != want[0] or first[1] != str(want[1]) or (want[2] and first[2] != want[2]) or first[3] != "Beginner":
            problems.append("%s: shown %r, the file has %r" % (name, first, want))
    for p in problems:
        print("PROBLEM:", p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
