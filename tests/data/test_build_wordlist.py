#!/usr/bin/env python3
"""Tests of tools/wordlist/build_wordlist.py on small word lists of its own:
the blocklist rules, the puzzle rules, the dictionary filter, the allowlist
checks, the pool filling and the byte-for-byte repeatability of the output."""

import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(os.path.dirname(HERE))
TOOL = os.path.join(REPO, "tools", "wordlist", "build_wordlist.py")
sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.dirname(TOOL))

import build_wordlist as bw  # noqa: E402


class BlocklistRules(unittest.TestCase):
    # (entries, word, blocked by, or None when the word stays)
    CASES = [
        (["kill"], "kill", "kill"),
        (["kill"], "kills", "kill"),
        (["kill"], "killed", "kill"),
        (["kill"], "killing", "kill"),
        (["kill"], "killer", "kill"),
        (["kill"], "killers", "kill"),
        (["kill"], "skill", None),            # an inflection only adds at the end
        (["kill"], "killjoys", None),
        (["rape"], "raped", "rape"),          # final e: +d
        (["rape"], "raping", "rape"),         # final e dropped before -ing
        (["rape"], "grape", None),
        (["stab"], "stabbed", "stab"),        # short vowel: consonant doubled
        (["stab"], "stabbing", "stab"),
        (["stab"], "stable", None),
        (["bet"], "betting", "bet"),
        (["bet"], "better", None),            # no doubling before -er
        (["fox"], "foxes", "fox"),            # +es after s x z ch sh o
        (["con"], "cones", None),             # ... and not after other letters
        (["sex"], "sexy", "sex"),
        (["dead"], "deadly", "dead"),
        (["=butt"], "butt", "=butt"),         # '=' blocks the word alone
        (["=butt"], "butts", None),
        (["=butt"], "butter", None),
        (["murder*"], "murder", "murder*"),   # '*' blocks every continuation
        (["murder*"], "murderous", "murder*"),
        (["murder*"], "amurder", None),
        (["Gun"], "guns", "gun"),             # entries fold to lower case
        (["kill", "kiss"], "kisses", "kiss"),
        ([], "kill", None),
    ]

    def test_table(self):
        for entries, word, expected in self.CASES:
            with self.subTest(entries=entries, word=word):
                self.assertEqual(bw.Blocklist(entries).match(word), expected)

    def test_file_format(self):
        with tempfile.TemporaryDirectory() as d:
            path = os.path.join(d, "block.txt")
            with open(path, "w", encoding="utf-8") as f:
                f.write("# comment gun\nkill  war # trailing words are a comment: sex\n\n\tdrug*\n")
            bl = bw.Blocklist.from_file(path)
        self.assertEqual(bl.match("killed"), "kill")
        self.assertEqual(bl.match("wars"), "war")
        self.assertEqual(bl.match("drugstore"), "drug*")
        self.assertIsNone(bl.match("gun"))
        self.assertIsNone(bl.match("sex"))


class PuzzleRuleCases(unittest.TestCase):
    WIDE = ["spin", "snip", "pins", "cat", "act", "noon", "dad", "tree", "stone", "kitten", "a"]
    # (word, reason, or None when the word makes a good puzzle)
    CASES = [
        ("spin", "letters also spell pins snip"),
        ("cat", "letters also spell act"),
        ("tac", "letters also spell act cat"),   # a word not in the list itself
        ("noon", "first and last letters are the same"),
        ("dad", "first and last letters are the same"),
        ("tree", None),
        ("stone", None),                          # notes/tones are not in this list
        ("kitten", None),
        ("dog", None),
    ]

    def test_table(self):
        rules = bw.PuzzleRules(self.WIDE)
        for word, expected in self.CASES:
            with self.subTest(word=word):
                self.assertEqual(rules.reason(word), expected)

    def test_wide_list_reads_every_spelling_of_the_sizes_asked(self):
        with tempfile.TemporaryDirectory() as d:
            files = {"english-words.10": "cat\nParis\ncat's\n", "british-words.35": "colour\n",
                     "british_z-words.20": "organise\n", "american-words.40": "snip\n",
                     "english-upper.10": "Spin\n", "english-words.35": "caf\u00e9\n"}
            for name, text in files.items():
                with open(os.path.join(d, name), "w", encoding="utf-8") as f:
                    f.write(text)
            self.assertEqual(bw.read_wide_list(d, [10, 20, 35]), {"cat", "colour", "organise"})
            with self.assertRaises(SystemExit):
                bw.read_wide_list(d, [10, 50])


class PoolFilling(unittest.TestCase):
    def test_game_pools_follow_the_loader(self):
        pools = bw.game_pools()
        self.assertEqual([(p.lo, p.hi, p.capacity) for p in pools],
                         [(3, 4, 2900), (4, 5, 5500), (6, 7, 9500), (7, 0, 17000)])
        # Classes overlap at 4 and 7 letters; 1 and 2 letters go nowhere.
        kept = bw.fill(["at", "tree", "stone", "bridge", "seventh", "elephants"], pools)
        self.assertEqual(kept, ["tree", "stone", "bridge", "seventh", "elephants"])
        self.assertEqual([p.count for p in pools], [1, 2, 2, 2])
        self.assertEqual([p.length for p in pools], [5, 11, 15, 18])

    def test_a_full_pool_skips_longer_words_but_takes_shorter_ones(self):
        # Capacity 12: the text may grow while length + n + 2 < 12.
        pool = bw.Pool("small", 3, 0, 12, 0)
        kept = bw.fill(["cat", "dog", "bird", "owl", "ox", "emu"], [pool])
        # cat -> 4, dog -> 8; bird needs 8 + 4 + 2 = 14, not below 12; owl
        # needs 13, also not; ox is too short.
        self.assertEqual(kept, ["cat", "dog"])
        self.assertEqual(pool.length, 8)
        pool = bw.Pool("small", 3, 0, 14, 0)
        self.assertEqual(bw.fill(["cat", "dog", "bird", "owl", "emu"], [pool]), ["cat", "dog", "owl"])
        self.assertEqual(pool.length, 12)  # at most capacity - 2 characters


class EndToEnd(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.dir = self.tmp.name
        self.dict = os.path.join(self.dir, "dict")
        os.mkdir(self.dict)
        self.write("dict/english-words.10",
                   "cat\ncat's\nParis\ncaf\u00e9\nat\nkill\nkiller\nhorse\nelephant\n"
                   "rabbit\nzebra\nowl\nmoon\n")
        self.write("dict/american-words.10", "color\n")
        self.write("dict/english-words.20", "apple\nbanana\ncat\nkitten\nwinter\n")
        self.write("dict/british-words.10", "colour\n")
        self.write("dict/english-words.35", "")
        self.write("allow.txt", "# first\nzebra owl\nkitten zebra\n")
        self.write("block.txt", "kill\n")
        self.out = os.path.join(self.dir, "out", "mixora.txt")

    def tearDown(self):
        self.tmp.cleanup()

    def write(self, name, text):
        with open(os.path.join(self.dir, name), "w", encoding="utf-8") as f:
            f.write(text)

    def run_tool(self, *extra):
        args = [sys.executable, TOOL, "--dict-dir", self.dict, "--fill-sizes", "10,20",
                "--check-sizes", "10,20", "--allowlist", os.path.join(self.dir, "allow.txt"),
                "--blocklist", os.path.join(self.dir, "block.txt"), "--output", self.out,
                "--minimums", "0,0,0,0", *extra]
        return subprocess.run(args, capture_output=True, text=True)

    def output_words(self):
        with open(self.out, "rb") as f:
            data = f.read()
        self.assertTrue(data.endswith(b"\n"))
        self.assertNotIn(b"\r", data)
        return data.decode("ascii").split("\n")[:-1]

    def test_writes_allowlist_then_fill_by_size(self):
        r = self.run_tool()
        self.assertEqual(r.returncode, 0, r.stderr)
        words = self.output_words()
        # The allowlist comes first in its own order, once each.
        self.assertEqual(words[:3], ["zebra", "owl", "kitten"])
        # Then size 10 before size 20, each size in digest order.
        size10 = sorted(["cat", "horse", "elephant", "rabbit", "moon", "color"], key=bw.digest)
        size20 = sorted(["apple", "banana", "winter"], key=bw.digest)
        self.assertEqual(words[3:], size10 + size20)
        # Names, possessives, accented and short words, blocked words and
        # other spellings are not there.
        for gone in ("Paris", "paris", "cat's", "cats", "caf", "at", "kill", "killer", "colour"):
            self.assertNotIn(gone, words)

    def test_output_is_repeatable_and_check_detects_changes(self):
        self.assertEqual(self.run_tool().returncode, 0)
        with open(self.out, "rb") as f:
            first = f.read()
        self.assertEqual(self.run_tool().returncode, 0)
        with open(self.out, "rb") as f:
            self.assertEqual(f.read(), first)
        self.assertEqual(self.run_tool("--check").returncode, 0)
        with open(self.out, "ab") as f:
            f.write(b"kill\n")
        r = self.run_tool("--check")
        self.assertEqual(r.returncode, 1)
        with open(self.out, "rb") as f:
            self.assertEqual(f.read(), first + b"kill\n")  # --check writes nothing

    def test_allowlist_mistakes_stop_the_build(self):
        cases = [
            ("tigger\n", "'tigger' is not in the dictionary lists"),
            ("killer\n", "'killer' is blocked by 'kill'"),
            ("Zebra\n", "'Zebra' is not a word of 3 or more letters a-z"),
            ("ox\n", "'ox' is not a word of 3 or more letters a-z"),
        ]
        for allow, message in cases:
            with self.subTest(allow=allow):
                self.write("allow.txt", allow)
                r = self.run_tool()
                self.assertEqual(r.returncode, 2)
                self.assertIn(message, r.stderr)
                self.assertFalse(os.path.exists(self.out))

    def test_a_pool_below_its_minimum_stops_the_build(self):
        r = self.run_tool("--minimums", "0,0,0,5")
        self.assertEqual(r.returncode, 2)
        self.assertIn("difficult", r.stdout)
        self.assertIn("BELOW MINIMUM", r.stdout)
        self.assertFalse(os.path.exists(self.out))

    def test_puzzle_rules_leave_out_anagrams_and_solved_words(self):
        # spin: snip is only in another spelling's list of size 35, which the
        # fill never reads. tea: eat comes from the fill. noon: first and last
        # letters. owl: low is in a list of size 40, beyond the wide list.
        self.write("dict/british-words.35", "snip\n")
        self.write("dict/english-words.20", "eat\nwinter\n")
        self.write("dict/english-words.40", "low\n")
        self.write("allow.txt", "spin tea noon owl zebra\n")
        self.write("dict/english-words.10", "spin\ntea\nnoon\nowl\nzebra\ncat\n")
        self.write("dict/american-words.10", "")
        r = self.run_tool("--explain")
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(self.output_words(), ["owl", "zebra", "cat", "winter"])
        for line in ("left out spin (letters also spell snip)",
                     "left out tea (letters also spell eat)",
                     "left out eat (letters also spell tea)",
                     "left out noon (first and last letters are the same)"):
            self.assertIn(line, r.stderr)
        self.assertIn("3 anagrams, 1 with the same first and last letter", r.stdout)
        # The wide list's sizes are an option; size 40 then catches owl.
        r = self.run_tool("--wide-sizes", "10,20,35,40")
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(self.output_words(), ["zebra", "cat", "winter"])

    def test_a_missing_size_is_an_error(self):
        for option in ("--fill-sizes", "--wide-sizes"):
            with self.subTest(option=option):
                r = self.run_tool(option, "10,40")
                self.assertNotEqual(r.returncode, 0)
                self.assertIn("no word list of size 40", r.stderr)


if __name__ == "__main__":
    unittest.main()
