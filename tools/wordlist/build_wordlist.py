#!/usr/bin/env python3
"""Rebuilds data/mixora.txt, the game's word file, from its sources.

Needs the Debian package "scowl" (size-graded English word lists in
/usr/share/dict/scowl):

    apt-get install -y scowl
    python3 tools/wordlist/build_wordlist.py            # writes data/mixora.txt
    python3 tools/wordlist/build_wordlist.py --check    # exit 1 if it is stale
    python3 tools/wordlist/build_wordlist.py --explain  # also list what the
                                                        # blocklist and the
                                                        # puzzle rules removed

Python 3.11 standard library only. The same sources always give the same
file, byte for byte.

Sources, in the order the words are taken:
  1. tools/wordlist/allowlist.txt: curated child-friendly words, in the
     order written. Each must be a dictionary word of size 50 or below
     (catches typing mistakes) and must not be blocked.
  2. The fill: the dictionary words of sizes 10 and 20 (the most common
     words), size 10 first. Within one size the words are ordered by their
     SHA-256 digest, so that a pool that fills up part-way through a size
     still gets words from the whole alphabet.
The dictionary is english-words.N (spellings shared by all variants) plus
american-words.N. Only lines made wholly of the letters a-z are words: a
capital marks a name and an apostrophe a possessive or contraction, and both
are dropped, as are accented words and words of fewer than 3 letters.
tools/wordlist/blocklist.txt removes unsuitable words (its header gives the
rules).

Two puzzle rules then leave out words that would let the child down:
  - A word whose letters, in another order, spell another word. The game
    accepts only the word it drew, so for "spin" the answer "snip" would be
    judged wrong. "Another word" means any word of the wide list: every
    spelling's lists (files *-words.N) of sizes 10, 20 and 35, lines made of
    the letters a-z only, together with the allowlist and the words offered
    from the fill. tests/data reads the same lists.
  - A word whose first and last letters are the same. When the shuffle
    happens to give the word back unchanged, the game swaps its first and
    last letters; for such a word ("noon") that leaves the puzzle solved.

The game sorts the file's words, in file order, into four pools by length;
a pool takes a word while it has room and skips it once full. This script
runs the same rule over the candidates and writes exactly those that enter
at least one pool, so that every pool ends up as full as the candidates
allow. It then checks each pool's word count against its minimum.
"""

from __future__ import annotations

import argparse
import hashlib
import os
import re
import sys
from dataclasses import dataclass, field

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(os.path.dirname(HERE))

DEFAULT_DICT_DIR = "/usr/share/dict/scowl"
DEFAULT_FILL_SIZES = (10, 20)
DEFAULT_CHECK_SIZES = (10, 20, 35, 40, 50)
DEFAULT_WIDE_SIZES = (10, 20, 35)
DEFAULT_SPELLING = "american"

WORD_RE = re.compile(r"[a-z]+\Z")
VOWELS = set("aeiou")


@dataclass
class Pool:
    """One of the game's word pools: words of lo..hi letters in a buffer of
    `capacity` bytes. Each word costs its length plus a leading blank, and
    the text must leave room for a terminator and one spare byte."""

    name: str
    lo: int
    hi: int  # 0: no upper bound
    capacity: int
    minimum: int
    length: int = 0
    count: int = 0

    def takes(self, word: str) -> bool:
        n = len(word)
        return n >= self.lo and (self.hi == 0 or n <= self.hi)

    def offer(self, word: str) -> bool:
        n = len(word)
        if self.takes(word) and self.length + n + 2 < self.capacity:
            self.length += n + 1
            self.count += 1
            return True
        return False


def game_pools(minimums=(500, 700, 900, 1200)) -> list[Pool]:
    return [
        Pool("beginner", 3, 4, 2900, minimums[0]),
        Pool("easy", 4, 5, 5500, minimums[1]),
        Pool("medium", 6, 7, 9500, minimums[2]),
        Pool("difficult", 7, 0, 17000, minimums[3]),
    ]


def read_tokens(path: str) -> list[str]:
    """The blank-separated entries of a list file, '#' comments removed."""
    tokens = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            tokens.extend(line.split("#", 1)[0].split())
    return tokens


def inflections(entry: str) -> set[str]:
    """The regular forms a plain blocklist entry blocks (see blocklist.txt)."""
    forms = {entry}
    for suffix in ("s", "ed", "ing", "er", "ers", "est", "y", "ly"):
        forms.add(entry + suffix)
    if entry.endswith(("s", "x", "z", "ch", "sh", "o")):
        forms.add(entry + "es")
    if entry.endswith("e"):
        forms.add(entry + "d")
        forms.add(entry[:-1] + "ing")
    if (len(entry) >= 3 and entry[-1] not in VOWELS and entry[-1] not in "wxy"
            and entry[-2] in VOWELS and entry[-3] not in VOWELS):
        forms.add(entry + entry[-1] + "ed")
        forms.add(entry + entry[-1] + "ing")
    return forms


class Blocklist:
    def __init__(self, entries: list[str]):
        self.blocked: dict[str, str] = {}  # word -> the entry that blocks it
        self.prefixes: list[str] = []
        for entry in entries:
            entry = entry.lower()
            if entry.endswith("*"):
                self.prefixes.append(entry[:-1])
            elif entry.startswith("="):
                self.blocked.setdefault(entry[1:], entry)
            else:
                for form in sorted(inflections(entry)):
                    self.blocked.setdefault(form, entry)
        self.prefixes.sort()

    @classmethod
    def from_file(cls, path: str) -> "Blocklist":
        return cls(read_tokens(path))

    def match(self, word: str) -> str | None:
        """The entry that blocks `word`, or None."""
        if word in self.blocked:
            return self.blocked[word]
        for prefix in self.prefixes:
            if word.startswith(prefix):
                return prefix + "*"
        return None


def read_dictionary(directory: str, spelling: str, sizes) -> dict[str, int]:
    """Maps each plain lower-case word of the given sizes to the smallest
    size it appears in."""
    words: dict[str, int] = {}
    for size in sorted(sizes):
        found = False
        for category in ("english", spelling):
            path = os.path.join(directory, f"{category}-words.{size}")
            if not os.path.exists(path):
                continue
            found = True
            with open(path, encoding="utf-8", errors="replace") as f:
                for line in f:
                    word = line.strip()
                    if WORD_RE.match(word):
                        words.setdefault(word, size)
        if not found:
            raise SystemExit(f"error: no word list of size {size} in {directory}")
    return words


def read_wide_list(directory: str, sizes) -> set[str]:
    """The plain lower-case words of every spelling's lists (english-words.N,
    american-words.N, british-words.N, ...) of the given sizes."""
    words: set[str] = set()
    for size in sorted(sizes):
        names = sorted(n for n in os.listdir(directory) if n.endswith(f"-words.{size}"))
        if not names:
            raise SystemExit(f"error: no word list of size {size} in {directory}")
        for name in names:
            with open(os.path.join(directory, name), encoding="utf-8", errors="replace") as f:
                for line in f:
                    word = line.strip()
                    if WORD_RE.match(word):
                        words.add(word)
    return words


def letters_key(word: str) -> str:
    return "".join(sorted(word))


class PuzzleRules:
    """Leaves out the words that make a poor puzzle: those whose letters spell
    another word of `wide` in another order, and those whose first and last
    letters are the same."""

    def __init__(self, wide):
        self.spellings: dict[str, set[str]] = {}
        for word in wide:
            self.spellings.setdefault(letters_key(word), set()).add(word)

    def reason(self, word: str) -> str | None:
        """Why `word` is left out, or None when it makes a good puzzle."""
        others = self.spellings.get(letters_key(word), set()) - {word}
        if others:
            return "letters also spell " + " ".join(sorted(others))
        if word[0] == word[-1]:
            return "first and last letters are the same"
        return None


def digest(word: str) -> str:
    return hashlib.sha256(word.encode("ascii")).hexdigest()


def candidates(allow: list[str], dictionary: dict[str, int], blocklist: Blocklist,
               fill_sizes, rules: PuzzleRules | None = None,
               left_out: dict[str, str] | None = None) -> tuple[list[str], list[str]]:
    """The words in the order they are offered to the pools, and the errors
    found in the allowlist. Words the puzzle rules leave out are not offered;
    each is recorded in `left_out` with the reason."""
    if left_out is None:
        left_out = {}

    def good_puzzle(word: str) -> bool:
        reason = rules.reason(word) if rules else None
        if reason:
            left_out[word] = reason
        return reason is None

    errors = []
    order: list[str] = []
    seen: set[str] = set()
    for word in allow:
        if word in seen:
            continue
        seen.add(word)
        if not WORD_RE.match(word) or len(word) < 3:
            errors.append(f"allowlist: '{word}' is not a word of 3 or more letters a-z")
        elif word not in dictionary:
            errors.append(f"allowlist: '{word}' is not in the dictionary lists")
        elif blocklist.match(word):
            errors.append(f"allowlist: '{word}' is blocked by '{blocklist.match(word)}'")
        elif good_puzzle(word):
            order.append(word)
    for size in fill_sizes:
        level = sorted((w for w, s in dictionary.items() if s == size and w not in seen),
                       key=lambda w: (digest(w), w))
        for word in level:
            seen.add(word)
            if len(word) >= 3 and not blocklist.match(word) and good_puzzle(word):
                order.append(word)
    return order, errors


def fill(order: list[str], pools: list[Pool]) -> list[str]:
    """Offers the words to the pools in order, as the game reads the file,
    and returns those that entered at least one pool."""
    kept = []
    for word in order:
        entered = False
        for pool in pools:
            entered |= pool.offer(word)
        if entered:
            kept.append(word)
    return kept


def main(argv=None) -> int:
    ap = argparse.ArgumentParser(description=__doc__.split("\n", 1)[0])
    ap.add_argument("--dict-dir", default=DEFAULT_DICT_DIR,
                    help="folder of the size-graded lists (default %(default)s)")
    ap.add_argument("--spelling", default=DEFAULT_SPELLING,
                    help="spelling category besides 'english' (default %(default)s)")
    ap.add_argument("--fill-sizes", default=",".join(map(str, DEFAULT_FILL_SIZES)),
                    help="list sizes of the fill, in order (default %(default)s)")
    ap.add_argument("--check-sizes", default=",".join(map(str, DEFAULT_CHECK_SIZES)),
                    help="list sizes an allowlist word must be in (default %(default)s)")
    ap.add_argument("--wide-sizes", default=",".join(map(str, DEFAULT_WIDE_SIZES)),
                    help="list sizes, all spellings, that a word must not be an anagram "
                         "of (default %(default)s)")
    ap.add_argument("--allowlist", default=os.path.join(HERE, "allowlist.txt"))
    ap.add_argument("--blocklist", default=os.path.join(HERE, "blocklist.txt"))
    ap.add_argument("--output", default=os.path.join(REPO, "data", "mixora.txt"))
    ap.add_argument("--minimums", default="500,700,900,1200",
                    help="least word counts of the four pools (default %(default)s)")
    ap.add_argument("--check", action="store_true",
                    help="write nothing; exit 1 when the output file differs")
    ap.add_argument("--explain", action="store_true",
                    help="list on stderr each fill word the blocklist removed")
    args = ap.parse_args(argv)

    fill_sizes = [int(s) for s in args.fill_sizes.split(",") if s]
    check_sizes = [int(s) for s in args.check_sizes.split(",") if s]
    wide_sizes = [int(s) for s in args.wide_sizes.split(",") if s]
    minimums = [int(s) for s in args.minimums.split(",")]
    if len(minimums) != 4:
        ap.error("--minimums takes four numbers")

    blocklist = Blocklist.from_file(args.blocklist)
    allow = read_tokens(args.allowlist)
    dictionary = read_dictionary(args.dict_dir, args.spelling,
                                 set(fill_sizes) | set(check_sizes))
    # The wide list, and every word that could be offered: a word of the file
    # must not be an anagram of any of them.
    wide = read_wide_list(args.dict_dir, wide_sizes)
    wide.update(w for w in allow if WORD_RE.match(w))
    wide.update(w for w, s in dictionary.items() if s in fill_sizes)
    left_out: dict[str, str] = {}
    order, errors = candidates(allow, dictionary, blocklist, fill_sizes,
                               PuzzleRules(wide), left_out)
    for error in errors:
        print("error:", error, file=sys.stderr)
    if errors:
        return 2

    if args.explain:
        for size in fill_sizes:
            for word in sorted(w for w, s in dictionary.items() if s == size):
                entry = blocklist.match(word)
                if entry:
                    print(f"blocked {word} ({entry})", file=sys.stderr)
        for word, reason in left_out.items():
            print(f"left out {word} ({reason})", file=sys.stderr)

    pools = game_pools(minimums)
    words = fill(order, pools)
    text = "".join(word + "\n" for word in words)

    short = False
    for pool in pools:
        status = "ok" if pool.count >= pool.minimum else "BELOW MINIMUM"
        print(f"{pool.name:10} {pool.count:5} words, {pool.length:5} of "
              f"{pool.capacity - 2} characters (minimum {pool.minimum} words) {status}")
        short |= pool.count < pool.minimum
    anagrams = sum(1 for r in left_out.values() if r.startswith("letters"))
    print(f"left out by the puzzle rules: {anagrams} anagrams, "
          f"{len(left_out) - anagrams} with the same first and last letter")
    print(f"{len(words)} words written")
    if short:
        print("error: a pool is below its minimum", file=sys.stderr)
        return 2

    if args.check:
        try:
            with open(args.output, "rb") as f:
                current = f.read()
        except OSError:
            current = None
        if current != text.encode("ascii"):
            print(f"{args.output} is not up to date; rerun without --check", file=sys.stderr)
            return 1
        print(f"{args.output} is up to date")
        return 0

    os.makedirs(os.path.dirname(os.path.abspath(args.output)), exist_ok=True)
    with open(args.output, "wb") as f:
        f.write(text.encode("ascii"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
