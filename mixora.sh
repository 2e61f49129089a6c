#!/usr/bin/env bash
# Set-up and build entry point. Each command first installs the Debian
# packages it needs that are missing, and no more.
#   ./mixora.sh play   build the game and start it
#   ./mixora.sh test   build everything and run every test
#   ./mixora.sh sanitize   the same tests built with AddressSanitizer and UBSan
#   ./mixora.sh fuzz [SECONDS]   each fuzz harness for SECONDS (30) under the sanitizers
#   ./mixora.sh package   the Debian package kids-mixora_VERSION_ARCH.deb, here
set -euo pipefail
cd "$(dirname "$0")"

# What building and running the game needs.
play_packages=(cmake g++ make pkgconf qt6-base-dev libsdl2-dev libxcb1-dev libsqlite3-dev libfontconfig-dev)
# What the tests add: GoogleTest, the word list tool and its dictionaries,
# the X, Wayland and accessibility servers and tools the tests start and
# drive, the desktop's validators, what looks at screens and pages, and the
# clock set back for sittings played in past weeks.
test_packages=(libgtest-dev libgmock-dev python3 scowl
               xvfb xauth xdotool x11-utils openbox xfwm4 weston qt6-wayland fonts-dejavu-core
               at-spi2-core python3-pyatspi dbus desktop-file-utils appstream libglib2.0-bin
               poppler-utils imagemagick faketime)
# The benchmarks, built by the test command.
bench_packages=(libbenchmark-dev)
# The fuzz harnesses are built with clang and libFuzzer, which comes with
# the runtime of the release's own clang: clang depends on clang-N, whose
# runtime is libclang-rt-N-dev (see fuzz_runtime below).
fuzz_packages=(clang)
# Making the Debian package (its build runs the tests, without benchmarks;
# it needs no root, and so no fakeroot).
package_packages=(debhelper dpkg-dev)

# Installed, or installed and waiting for its triggers to run.
is_installed() {
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null |
    grep -Eq '^[a-z]+ ok (installed|triggers-pending|triggers-awaited)$'
}

install_missing() {  # install_missing PACKAGE...
  local missing=()
  for p in "$@"; do
    is_installed "$p" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  # Another install running (a desktop's updates) holds the package
  # manager's lock: wait for it rather than fail.
  # apt-get install waits itself; apt-get update does not, and is tried again.
  local wait=(-o DPkg::Lock::Timeout=600) tries=0 out
  until out=$("${sudo[@]}" apt-get "${wait[@]}" update 2>&1); do
    printf '%s\n' "$out" >&2
    case "$out" in
      *"Could not get lock"*) ;;
      *) return 1 ;;
    esac
    tries=$((tries + 1))
    [ $tries -lt 120 ] || return 1
    echo "Waiting for the other install to finish..." >&2
    sleep 5
  done
  printf '%s\n' "$out"
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get "${wait[@]}" install -y "${missing[@]}"
}

# The package of libFuzzer for this release's clang: from the installed
# clang, else from the package lists.
fuzz_runtime() {
  local depends n
  if is_installed clang; then
    depends=$(dpkg-query -W -f='${Depends}' clang)
  else
    depends=$(apt-cache depends clang 2>/dev/null | sed -n 's/^ *Depends: //p')
  fi
  n=$(printf '%s\n' "$depends" | tr ',' '\n' | sed -n 's/^ *clang-\([0-9][0-9]*\)\( .*\)\{0,1\}$/\1/p' | head -n 1)
  if [ -z "$n" ]; then
    echo "$0: no clang-N that clang depends on is known here (apt-get update reads the package lists)" >&2
    return 1
  fi
  echo "libclang-rt-$n-dev"
}

build() {  # build DIR [cmake options...]
  local dir=$1; shift
  cmake -S . -B "$dir" "$@"
  cmake --build "$dir" -j"$(nproc)"
}

run_tests() {  # run_tests DIR
  ctest --test-dir "$1" --output-on-failure -j"$(nproc)"
}

# The Debian package from debian/, built in build-package/ from a copy of
# the sources (the files git knows of and new ones it does not ignore; all
# but the build folders outside a git checkout), so that the tree stays as
# it is; the .deb is put here. DEB_BUILD_OPTIONS=nocheck skips the tests.
make_package() {
  local version arch stage
  version=$(dpkg-parsechangelog -S Version)
  arch=$(dpkg --print-architecture)
  stage="build-package"
  rm -rf "$stage"
  mkdir -p "$stage/kids-mixora-$version"
  if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git ls-files -z --cached --others --exclude-standard |
      while IFS= read -r -d '' f; do [ -e "$f" ] && printf '%s\0' "$f"; done |
      tar --null -T - -cf - | tar -x -C "$stage/kids-mixora-$version"
  else
    tar --exclude='./build*' --exclude='./*.deb' -cf - . | tar -x -C "$stage/kids-mixora-$version"
  fi
  case " ${DEB_BUILD_OPTIONS:-} " in
    *" parallel="*) ;;
    *) export DEB_BUILD_OPTIONS="${DEB_BUILD_OPTIONS:+$DEB_BUILD_OPTIONS }parallel=$(nproc)" ;;
  esac
  (cd "$stage/kids-mixora-$version" && dpkg-buildpackage -us -uc)
  cp "$stage/kids-mixora_${version}_$arch.deb" .
  echo "Made kids-mixora_${version}_$arch.deb (install it with: sudo apt install ./kids-mixora_${version}_$arch.deb)"
}

case "${1:-}" in
  play)
    install_missing "${play_packages[@]}"
    # Only the game itself is built, not the tests and benchmarks.
    cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMIXORA_TESTS=OFF -DMIXORA_BENCHMARKS=OFF
    cmake --build build -j"$(nproc)" --target Mixora1
    # The game starts in the folder that holds it, beside the shipped word
    # and help files, so that Add Icon/Start Menu names this program.
    ln -sf ../data/mixora.txt ../data/readme.txt build/
    cd build && exec ./Mixora1
    ;;
  test)
    install_missing "${play_packages[@]}" "${test_packages[@]}" "${bench_packages[@]}"
    build build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMIXORA_TESTS=ON -DMIXORA_BENCHMARKS=ON
    run_tests build
    ;;
  sanitize)
    install_missing "${play_packages[@]}" "${test_packages[@]}"
    build build-sanitize -DCMAKE_BUILD_TYPE=Debug -DMIXORA_SANITIZE=ON -DMIXORA_BENCHMARKS=OFF
    ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 run_tests build-sanitize
    ;;
  fuzz)
    install_missing "${play_packages[@]}" "${test_packages[@]}" "${fuzz_packages[@]}"
    runtime=$(fuzz_runtime)
    install_missing "$runtime"
    cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DMIXORA_FUZZ=ON -DMIXORA_SANITIZE=ON -DMIXORA_BENCHMARKS=OFF
    cmake --build build-fuzz -j"$(nproc)" --target mixora_fuzzers
    tests/fuzz/run-fuzzers.sh build-fuzz "${2:-30}"
    ;;
  package)
    install_missing "${play_packages[@]}" "${test_packages[@]}" "${package_packages[@]}"
    make_package
    ;;
  packages)
    # The packages a command installs, one a line (CI installs these).
    case "${2:-}" in
      play) printf '%s\n' "${play_packages[@]}" ;;
      test) printf '%s\n' "${play_packages[@]}" "${test_packages[@]}" "${bench_packages[@]}" ;;
      build-depends) printf '%s\n' "${play_packages[@]}" "${test_packages[@]}" ;;
      all) runtime=$(fuzz_runtime)
           printf '%s\n' "${play_packages[@]}" "${test_packages[@]}" "${bench_packages[@]}" \
             "${fuzz_packages[@]}" "$runtime" "${package_packages[@]}" ;;
      *) echo "usage: $0 packages play|test|build-depends|all" >&2; exit 2 ;;
    esac
    ;;
  *)
    echo "usage: $0 play|test|sanitize|fuzz [SECONDS]|package" >&2
    exit 2
    ;;
esac
