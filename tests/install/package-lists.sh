#!/bin/sh
# package-lists.sh SOURCE: the Debian package's Build-Depends are the
# packages the play and test commands install (less the benchmarks' library,
# which a package build leaves out, and the compilers and make that
# build-essential brings), and no Qt dependency is written by hand.
set -eu
source=$1
control="$source/debian/control"
# The names in the Build-Depends field, one a line, sorted.
depends=$(sed -n '/^Build-Depends:/,/^[^ ]/p' "$control" | sed '1s/^Build-Depends://; /^[^ ]/d' |
  tr ',' '\n' | sed 's/[[:space:]]*<.*//; s/[[:space:]]*(.*//; s/^[[:space:]]*//; s/[[:space:]]*$//' |
  grep -v '^$' | grep -v '^debhelper-compat$' | sort)
lists=$("$source/mixora.sh" packages build-depends | grep -v -x -e g++ -e make | sort)
if [ "$depends" != "$lists" ]; then
  echo "FAILED: debian/control's Build-Depends and mixora.sh's lists differ:" >&2
  printf '%s\n' "$lists" >"${TMPDIR:-/tmp}/lists.$$"
  printf '%s\n' "$depends" | diff -u "${TMPDIR:-/tmp}/lists.$$" - >&2 || true
  rm -f "${TMPDIR:-/tmp}/lists.$$"
  exit 1
fi
# The test command installs at least what the package build does, and the
# play command no tool of the tests alone.
for p in clang weston openbox imagemagick xvfb libgtest-dev libbenchmark-dev; do
  if "$source/mixora.sh" packages play | grep -qx "$p"; then
    echo "FAILED: the play command installs $p, which only tests, benchmarks or fuzzing use" >&2
    exit 1
  fi
done
# Qt's own packages say what the game needs of them (dpkg-shlibdeps, from
# their symbols files): a Qt dependency written by hand asks for a package
# one release or another does not have.
if grep -Eq 'qt6-base(-private)?-abi' "$control" "$source/debian/rules"; then
  echo "FAILED: debian/ writes a Qt ABI dependency by hand" >&2
  exit 1
fi
echo "ok: $(printf '%s\n' "$depends" | wc -l) build dependencies, the lists of mixora.sh"
