#!/usr/bin/env bash
# Regenerates the spoken recordings in resources/recordings/: one RIFF WAVE
# file per letter, digit and operator word, each PCM, 1 channel, 11025 samples
# a second, 8 bits, with only a 16-byte "fmt " chunk and a "data" chunk.
#
# Needs espeak-ng and sox (Debian: apt-get install -y espeak-ng sox).
# Usage: tools/make-recordings.sh [output folder]
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
out="${1:-$here/../resources/recordings}"
mkdir -p "$out"

for tool in espeak-ng sox; do
  command -v "$tool" >/dev/null || { echo "make-recordings: $tool is not installed" >&2; exit 1; }
done

voice="en-us"   # says "zee" for Z
speed=150       # words a minute: slow enough to be clear to a child
rate=11025

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Little-endian bytes of a 32-bit or 16-bit number, as printf escapes.
le32() { printf '\\x%02x\\x%02x\\x%02x\\x%02x' $(($1 & 255)) $((($1 >> 8) & 255)) $((($1 >> 16) & 255)) $((($1 >> 24) & 255)); }
le16() { printf '\\x%02x\\x%02x' $(($1 & 255)) $((($1 >> 8) & 255)); }

# record FILE TEXT: speaks TEXT into FILE.wav.
record() {
  local file="$1" text="$2"
  local spoken="$work/spoken.wav" samples="$work/samples.u8"
  espeak-ng -v "$voice" -s "$speed" -w "$spoken" -- "$text"
  # Trim the silence at both ends while still at full resolution (a 0.1 %
  # threshold keeps soft final consonants such as the "d" of "divided"), then
  # bring it to 11025 Hz, unsigned 8 bits, without dither (-D) so that the
  # output does not change from run to run.
  sox -D "$spoken" -t u8 -r "$rate" -c 1 "$samples" \
      silence 1 0.005 0.1% reverse silence 1 0.005 0.1% reverse norm -1 rate -v "$rate"
  # An even number of samples, so the data chunk needs no pad byte.
  local n
  n=$(stat -c %s "$samples")
  if ((n % 2 == 1)); then
    printf '\x80' >>"$samples"
    n=$((n + 1))
  fi
  {
    printf 'RIFF'; printf "$(le32 $((4 + 8 + 16 + 8 + n)))"; printf 'WAVE'
    printf 'fmt '; printf "$(le32 16)"
    printf "$(le16 1)"            # PCM
    printf "$(le16 1)"            # 1 channel
    printf "$(le32 "$rate")"      # samples a second
    printf "$(le32 "$rate")"      # bytes a second
    printf "$(le16 1)"            # block alignment
    printf "$(le16 8)"            # bits a sample
    printf 'data'; printf "$(le32 "$n")"
    cat "$samples"
  } >"$out/$file.wav"
}

for letter in {A..Z}; do
  record "$letter" "${letter,,}"
done
for digit in {0..9}; do
  record "$digit" "$digit"
done
record PLUS plus
record MINUS minus
record TIMES times
record DIVIDED divided
record EQUALS equals

echo "make-recordings: 41 recordings in $out"
