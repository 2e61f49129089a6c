# Sourced by the test scripts. `missing_tool WHAT` ends a test that cannot
# run without WHAT: skipped (77) on a developer's machine, failed under CI
# (CI set), where every tool the tests need is installed and a missing one
# is a missing install step.
missing_tool() {
  if [ -n "${CI:-}" ]; then
    echo "FAILED: $1 is not installed (CI installs every tool the tests need)" >&2
    exit 1
  fi
  echo "skipped: $1 is not installed" >&2
  exit 77
}
