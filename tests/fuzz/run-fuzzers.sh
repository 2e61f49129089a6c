#!/usr/bin/env bash
# Runs the fuzz harnesses: run-fuzzers.sh BUILD_DIR SECONDS [HARNESS...]
#
# BUILD_DIR was configured with MIXORA_FUZZ=ON (clang); each harness named
# (all of them by default: word_loader profile help journal_report
# wave_image script program_group) runs for SECONDS under the sanitizers it
# was built with. Its corpus lives in BUILD_DIR/fuzz/corpus/NAME and grows
# from run to run; seeds come from data/, the recordings and the tests. An
# input that fails a check, crashes, leaks or takes over 10 s is kept in
# BUILD_DIR/fuzz/findings/ and the run ends with status 1. Prints, for each
# harness, its runs, runs per second and coverage (edges, features).
set -u
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
if [ "$#" -lt 2 ]; then
  echo "usage: run-fuzzers.sh BUILD_DIR SECONDS [HARNESS...]" >&2
  exit 64
fi
build=$(cd "$1" && pwd)
seconds=$2
shift 2
harnesses=("$@")
[ ${#harnesses[@]} -gt 0 ] || harnesses=(word_loader profile help journal_report wave_image script program_group)

findings=$build/fuzz/findings
mkdir -p "$findings"

# Seeds: files of the repository and a few made here.
seed() {  # seed NAME: fills $build/fuzz/seeds/NAME
  local dir=$build/fuzz/seeds/$1
  rm -rf "$dir" && mkdir -p "$dir"
  case $1 in
    word_loader)
      # First byte below 0x80: the rest is the file; otherwise the rest is
      # placed just before the 64 KiB piece boundary.
      { printf '\0'; cat "$root/data/mixora.txt"; } >"$dir/shipped"
      { printf '\0'; head -c 3000 "$root/data/mixora.txt"; } >"$dir/shipped-head"
      { printf '\x80\x05'; head -c 2000 "$root/data/mixora.txt"; } >"$dir/boundary-words"
      { printf '\x80\x80'; head -c 300 /dev/zero | tr '\0' 'q'; printf ' tree\r\nStone\x1a after'; } >"$dir/boundary-long-run"
      { printf '\x81\xff'; printf 'Cat, DOG; sun. tree seventh bridge elephants at I don'"'"'t abc123def top_hat a\xfcb\r\n'; } >"$dir/boundary-classes"
      ;;
    profile)
      printf 'Mixora\0Sound\0001\0[Mixora]\r\nSound=0\r\nVerbal=1\r\nMath=1\r\nLevel=111\r\n' >"$dir/settings"
      printf ' mixora \0 level \0 112 \0[Other]\nLevel=3\n\n[MIXORA]\nlevel=7' >"$dir/other-section"
      printf 'Mixora\0Math\0000\0' >"$dir/new-file"
      printf 'Mixora\0Key\0=x\0[Mixora\r\nKey\r\n[Mixora]\r\n\r\n' >"$dir/odd-lines"
      ;;
    help)
      for topic in Description "Hot Keys" Installation Options Requirements; do
        { printf '%s\0' "$topic"; cat "$root/data/readme.txt"; } >"$dir/shipped-${topic// /-}"
      done
      printf 'Options\0Description:\r\nType.\r\nFor sound see Options:\r\nboth.\r\nOptions:\r\nx' >"$dir/colon-inside"
      ;;
    journal_report)
      # W, H, right, wrong, skip (2 bytes each), FULL, N, N lines, the file.
      printf '\x19\0\x32\0\x01\0\x01\0\0\0\0\x02   olhel hello\r\n\0X  forg qqq\r\n\0   old line\r\n' >"$dir/lines"
      { printf '\x19\0\x32\0\xc8\0\x01\0\x03\0\0\0'; for i in $(seq 1 75); do printf '   q%d a%d\r\n' "$i" "$i"; done; } >"$dir/two-pages"
      printf '\x01\x80\xff\x7f\xff\x7f\x01\x80\0\0\0\x01X  60 \xf7 3 = 19\r\n\0\r\n\n\0x' >"$dir/odd-font"
      { printf '\x19\0\x32\0\x04\0\x01\0\0\0\x03\x0c'; for i in $(seq 1 12); do printf '   q%d a%d\0' "$i" "$i"; done; printf '   old\r\n'; } >"$dir/full-disk"
      ;;
    wave_image)
      for f in 0 E PLUS DIVIDED; do cp "$root/resources/recordings/$f.wav" "$dir/$f.wav"; done
      # 16-bit stereo at 44100 Hz, a chunk to skip before "fmt ", half a frame at the end.
      printf 'RIFF\x3a\0\0\0WAVELIST\x04\0\0\0abcdfmt \x10\0\0\0\x01\0\x02\0\x44\xac\0\0\x10\xb1\x02\0\x04\0\x10\0data\x0a\0\0\0\1\2\3\4\5\6\7\x08\x09\x0a' \
        >"$dir/stereo-list"
      ;;
    script)
      cp "$root"/tests/scenarios/*.script "$dir/"
      ;;
    program_group)
      printf '/home/kid/games' >"$dir/plain"
      printf '/' >"$dir/root"
      printf '/x)][DeleteGroup(Mixora)][AddItem(y' >"$dir/brackets"
      printf '/a,b "c"' >"$dir/quote"
      ;;
  esac
}

status=0
summary=()
for name in "${harnesses[@]}"; do
  bin=$build/tests/fuzz/fuzz_$name
  if [ ! -x "$bin" ]; then
    echo "run-fuzzers: no harness $bin (configure with -DMIXORA_FUZZ=ON)" >&2
    status=1
    continue
  fi
  seed "$name"
  corpus=$build/fuzz/corpus/$name
  mkdir -p "$corpus"
  max_len=4096
  [ "$name" = word_loader ] && max_len=8192
  log=$build/fuzz/$name.log
  echo "== fuzz_$name for ${seconds}s"
  # Through a pipe, so that the file size limit the journal harness sets for
  # a moment never cuts its log.
  "$bin" -max_total_time="$seconds" -max_len="$max_len" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$findings/$name-" "$corpus" "$build/fuzz/seeds/$name" 2>&1 | cat >"$log"
  rc=${PIPESTATUS[0]}
  done_line=$(grep -E '^#[0-9]+[[:space:]]+DONE' "$log" | tail -n 1)
  if [ "$rc" -ne 0 ] || [ -z "$done_line" ]; then
    echo "fuzz_$name FAILED (status $rc); see $log and $findings:" >&2
    grep -E 'ERROR|fuzz check|SUMMARY|Test unit written' "$log" | head -n 20 >&2
    status=1
    summary+=("fuzz_$name: FAILED")
    continue
  fi
  runs=${done_line%%[[:space:]]*}
  cov=$(sed -E 's/.* cov: ([0-9]+).*/\1/' <<<"$done_line")
  ft=$(sed -E 's/.* ft: ([0-9]+).*/\1/' <<<"$done_line")
  corp=$(sed -E 's/.* corp: ([^ ]+).*/\1/' <<<"$done_line")
  rate=$(sed -E 's/.* exec\/s: ([0-9]+).*/\1/' <<<"$done_line")
  summary+=("fuzz_$name: ${runs#\#} runs, $rate runs/s, cov $cov edges, ft $ft, corpus $corp")
done
echo "== summary"
printf '%s\n' "${summary[@]}"
exit "$status"
