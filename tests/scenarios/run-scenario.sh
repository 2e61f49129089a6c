#!/usr/bin/env bash
# Runs one scenario: run-scenario.sh RUNNER SCRIPT EXPECTED
#
# The runner is started in a fresh temporary directory of its own (it reads
# and writes its files in the current directory) with the script, and its
# standard output is compared byte for byte with EXPECTED.
#
# An EXPECTED file whose first line is "!status 2 line N" stands for a script
# the runner must refuse: exit status 2, nothing on standard output, and a
# message on standard error that names line N. Any other EXPECTED file is the
# exact standard output of a run that ends with exit status 0; in it the
# token {CWD} stands for the run's current directory, which differs per run.
#
# A file NAME.setup beside NAME.script, when there is one, is read by bash in
# the run's directory just before the runner starts there: it puts in place
# what a script cannot write (a FIFO, a link, a directory) or sets limits
# (ulimit) that then hold for the runner alone. The runner's standard output
# goes through a pipe, so that a limit on file sizes does not cut it.
set -u

if [ "$#" -ne 3 ]; then
  echo "usage: run-scenario.sh RUNNER SCRIPT EXPECTED" >&2
  exit 64
fi

runner=$1
script=$2
expected=$3

for f in "$runner" "$script" "$expected"; do
  if [ ! -f "$f" ]; then
    echo "run-scenario: no such file: $f" >&2
    exit 64
  fi
done

# Absolute paths, since the run happens elsewhere.
abspath() { (cd "$(dirname "$1")" && printf '%s/%s\n' "$(pwd -P)" "$(basename "$1")"); }
runner=$(abspath "$runner")
script=$(abspath "$script")
expected=$(abspath "$expected")

work=$(mktemp -d "${TMPDIR:-/tmp}/mixora-scenario.XXXXXX") || exit 70
trap 'rm -rf "$work"' EXIT
mkdir "$work/run"

setup=${script%.script}.setup
(cd "$work/run" && { [ ! -f "$setup" ] || . "$setup"; } && exec "$runner" "$script" 2>"$work/stderr") |
  cat >"$work/stdout"
status=${PIPESTATUS[0]}

name=$(basename "$script")
first_line=$(head -n 1 "$expected")
if [[ "$first_line" =~ ^!status\ 2\ line\ ([0-9]+)$ ]]; then
  line=${BASH_REMATCH[1]}
  failed=0
  if [ "$status" -ne 2 ]; then
    echo "$name: exit status $status, expected 2 for a refused script" >&2
    failed=1
  fi
  if [ -s "$work/stdout" ]; then
    echo "$name: a refused script printed on standard output:" >&2
    cat "$work/stdout" >&2
    failed=1
  fi
  if ! grep -Eq "(^|[^0-9A-Za-z])line $line([^0-9]|\$)" "$work/stderr"; then
    echo "$name: standard error does not name line $line:" >&2
    cat "$work/stderr" >&2
    failed=1
  fi
  exit "$failed"
fi

rundir=$(cd "$work/run" && pwd -P)
sed "s|{CWD}|$rundir|g" "$expected" >"$work/expected"
expected_name=$(basename "$expected")
expected="$work/expected"

failed=0
if [ "$status" -ne 0 ]; then
  echo "$name: exit status $status, expected 0" >&2
  if [ -s "$work/stderr" ]; then cat "$work/stderr" >&2; fi
  failed=1
fi
if ! cmp -s "$expected" "$work/stdout"; then
  echo "$name: output differs from $expected_name (- expected, + actual):" >&2
  diff -u --label expected --label actual "$expected" "$work/stdout" >&2
  failed=1
fi
exit "$failed"
