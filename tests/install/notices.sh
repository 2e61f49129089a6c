#!/bin/sh
# notices.sh SOURCE: the word list's notice in data/WORDLIST-NOTICE.txt is
# the whole copyright and permission notice that SCOWL's Debian package
# carries, from its first line to its last ("as is" without express or
# implied warranty). Exit 77 (skipped) without the package scowl.
set -eu
source=$1
copyright=/usr/share/doc/scowl/copyright
if [ ! -f "$copyright" ]; then
  echo "skipped: $copyright is not installed (Debian package scowl)" >&2
  exit 77
fi
# The notice: from "The collective work" to the line that ends in "warranty.".
notice() {
  sed -n '/^The collective work is Copyright/,/warranty\.$/p' "$1" | sed 's/[[:space:]]*$//'
}
expected=$(notice "$copyright")
[ -n "$expected" ] || { echo "FAILED: no notice found in $copyright" >&2; exit 1; }
shipped=$(notice "$source/data/WORDLIST-NOTICE.txt")
if [ "$shipped" != "$expected" ]; then
  echo "FAILED: data/WORDLIST-NOTICE.txt does not give SCOWL's notice whole" >&2
  printf '%s\n' "$expected" >"${TMPDIR:-/tmp}/notice.expected.$$"
  printf '%s\n' "$shipped" | diff -u "${TMPDIR:-/tmp}/notice.expected.$$" - >&2 || true
  rm -f "${TMPDIR:-/tmp}/notice.expected.$$"
  exit 1
fi
# The recordings' notice names the voice and keeps its conditions.
for line in 'Carnegie Mellon University' '"rms" voice' 'Any modifications must be clearly marked as such.'; do
  grep -qF "$line" "$source/resources/RECORDINGS-NOTICE.txt" ||
    { echo "FAILED: resources/RECORDINGS-NOTICE.txt lacks: $line" >&2; exit 1; }
done
echo "ok: both notices whole"
