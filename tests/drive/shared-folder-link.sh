#!/usr/bin/env bash
# A game folder that every user may write into (mode 0777, no sticky bit):
# another user puts "Mixora.prt" there as a link to a file in the child's
# own home. The child then plays there and prints the report. The linked
# file must come through untouched: neither emptied at start nor filled with
# result lines; the journal counts as one that cannot be opened (the report
# shows its message box over the header page).
#
# Run as root, the two players are two real users (uids of their own,
# switched to with setpriv), so the kernel's own rules on links and files
# of others hold as on a family's machine. Run as anyone else, one user
# plays both parts: a link of the player's own is refused all the same.
#
# usage: shared-folder-link.sh MIXORA-DRIVE
set -u

drive=$1
link_owner=''
work=$(mktemp -d "${TMPDIR:-/tmp}/mixora-shared-link.XXXXXX") || exit 70
trap 'rm -rf "$work"' EXIT
chmod 0755 "$work"

fail() {
  echo "shared-folder-link: $*" >&2
  exit 1
}

# The game runs from a copy that every user may run.
cp "$drive" "$work/mixora-drive" && chmod 0755 "$work/mixora-drive" || fail "cannot copy $drive"

if [ "$(id -u)" -eq 0 ]; then
  command -v setpriv >/dev/null || fail "setpriv is needed to play as two users"
  # Two uids that no account of this machine has.
  child=''
  other=''
  for uid in $(seq 61000 61100); do
    getent passwd "$uid" >/dev/null && continue
    if [ -z "$child" ]; then child=$uid; else other=$uid; break; fi
  done
  [ -n "$other" ] || fail "no free uids"
  as() { local uid=$1; shift; setpriv --reuid="$uid" --regid="$uid" --clear-groups -- "$@"; }
  if as "$child" /bin/sh -c "cd '$work' && test -x ./mixora-drive" 2>/dev/null; then
    echo "playing as uid $child, the link made by uid $other"
  else
    # A folder above this one is closed to other users (a system root
    # made in a private folder): root plays the child, and the link is a
    # file of another owner.
    link_owner=$other
    child=0
    as() { shift; "$@"; }
    echo "other users cannot reach $work: root plays, the link belongs to uid $other"
  fi
else
  child=$(id -u)
  other=$child
  as() { shift; "$@"; }
  echo "not root: one user plays both parts"
fi

home=$work/home
shared=$work/shared
mkdir "$home" "$shared"
chmod 0777 "$shared"  # writable by all, no sticky bit
homework="I wrote this myself. My spelling words: friend, because, said."
printf '%s\n' "$homework" >"$home/homework.txt"
chmod 0644 "$home/homework.txt"
if [ "$(id -u)" -eq 0 ]; then chown -R "$child:$child" "$home"; fi

as "$other" ln -s "$home/homework.txt" "$shared/Mixora.prt" || fail "the other user cannot make the link"
[ -z "$link_owner" ] || chown -h "$link_owner:$link_owner" "$shared/Mixora.prt" || fail "cannot give the link away"
[ -L "$shared/Mixora.prt" ] || fail "no link in place"

cat >"$work/play.script" <<'EOF'
write mixora.txt "frog tree stone"
write Mixora.INI "[Mixora]\r\nSound=0\r\nVerbal=0\r\nMath=0\r\n"
now 914300000
start
type "stone"
key Enter
type "qqq"
key Enter
key Ctrl+P
EOF
chmod 0644 "$work/play.script"

out=$(cd "$shared" && as "$child" env HOME="$home" "$work/mixora-drive" "$work/play.script" 2>"$work/stderr")
status=$?
[ "$status" -eq 0 ] || fail "the game ended with status $status: $(cat "$work/stderr")"

[ "$(cat "$home/homework.txt")" = "$homework" ] || fail "the linked file was changed: $(od -c "$home/homework.txt" | head)"
[ -L "$shared/Mixora.prt" ] || fail "the link is gone"
[ "$(readlink "$shared/Mixora.prt")" = "$home/homework.txt" ] || fail "the link was changed"
grep -qxF '@0 messagebox "Kid'\''s Mixora" "There was a problem printing from mixora.prt"' <<<"$out" ||
  fail "the report did not show the journal's message box:
$out"
if grep '^@0 textout' <<<"$out" | grep -qv 'Right:'; then
  fail "the report printed lines of the linked file:
$out"
fi
echo "the linked file is as it was; the report showed the message box"
exit 0
