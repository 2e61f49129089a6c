#!/usr/bin/env bash
# Set-up and build entry point.
#   ./mixora.sh play   install what is missing, build, start the game
#   ./mixora.sh test   install what is missing, build, run every test
#   ./mixora.sh sanitize   the same tests built with AddressSanitizer and UBSan
#   ./mixora.sh fuzz [SECONDS]   each fuzz harness for SECONDS (30) under the sanitizers
set -euo pipefail
cd "$(dirname "$0")"

packages=(cmake g++ make pkg-config libgtest-dev libgmock-dev googletest libbenchmark-dev python3 scowl libsdl2-dev
          qt6-base-dev xvfb xauth xdotool poppler-utils clang libclang-rt-14-dev
          fonts-dejavu-core weston qt6-wayland desktop-file-utils appstream libglib2.0-bin
          libxcb1-dev openbox at-spi2-core python3-pyatspi dbus imagemagick)

install_missing() {
  local missing=()
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  "${sudo[@]}" apt-get update
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y "${missing[@]}"
}

build() {  # build DIR [cmake options...]
  local dir=$1; shift
  cmake -S . -B "$dir" "$@"
  cmake --build "$dir" -j"$(nproc)"
}

run_tests() {  # run_tests DIR
  ctest --test-dir "$1" --output-on-failure -j"$(nproc)"
}

case "${1:-}" in
  play)
    install_missing
    # Only the game itself is built, not the tests and benchmarks.
    cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
    cmake --build build -j"$(nproc)" --target Mixora1
    # The game starts in the folder that holds it, beside the shipped word
    # and help files, so that Add Icon/Start Menu names this program.
    ln -sf ../data/mixora.txt ../data/readme.txt build/
    cd build && exec ./Mixora1
    ;;
  test)
    install_missing
    build build -DCMAKE_BUILD_TYPE=RelWithDebInfo
    run_tests build
    ;;
  sanitize)
    install_missing
    build build-sanitize -DCMAKE_BUILD_TYPE=Debug -DMIXORA_SANITIZE=ON -DMIXORA_BENCHMARKS=OFF
    ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 run_tests build-sanitize
    ;;
  fuzz)
    install_missing
    cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DMIXORA_FUZZ=ON -DMIXORA_SANITIZE=ON -DMIXORA_BENCHMARKS=OFF
    cmake --build build-fuzz -j"$(nproc)" --target mixora_fuzzers
    tests/fuzz/run-fuzzers.sh build-fuzz "${2:-30}"
    ;;
  *)
    echo "usage: $0 play|test|sanitize|fuzz [SECONDS]" >&2
    exit 2
    ;;
esac
