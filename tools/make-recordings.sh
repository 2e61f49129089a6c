#!/usr/bin/env bash
# Regenerates the spoken recordings in resources/recordings/: one RIFF WAVE
# file per letter, digit and operator word, each PCM, 1 channel, 11025 samples
# a second, 8 bits, with only a 16-byte "fmt " chunk and a "data" chunk.
#
# The voice is flite's "rms", a natural US English man's voice, told to speak
# a little slower than its default so that a child can follow. Its hissing
# sounds (the "s" of "ess", "ex", "see", "six", "plus") lie low enough in
# pitch to be kept at 11025 samples a second; those of the woman's voice
# "slt" lie above what that rate can carry, and its "ess" is heard as "eh".
# Every recording is brought to the same loudness (RMS of the spoken part)
# and ends in a short silence, so that letters spelled one after the other
# are heard one by one.
#
# The voice comes with flite (Carnegie Mellon University); its copyright and
# permission notice, and how the recordings were changed from what it speaks,
# are in resources/RECORDINGS-NOTICE.txt, which is installed with the game.
#
# Needs flite, sox and python3 (Debian: apt-get install -y flite sox python3),
# only to remake the recordings, which are kept in the repository. Running it
# again gives the same bytes.
# Usage: tools/make-recordings.sh [output folder]
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
out="${1:-$here/../resources/recordings}"
mkdir -p "$out"

for tool in flite sox; do
  command -v "$tool" >/dev/null || { echo "make-recordings: $tool is not installed" >&2; exit 1; }
done

voice=rms
stretch=1.15    # lengths of the voice's sounds: 15 % slower than it speaks by default
rate=11025
loudness=-18.5  # RMS of the spoken part, dB of full scale; peaks stay below -1.2 dB
tail=1102       # samples of silence after the spoken part: 100 ms

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Little-endian bytes of a 32-bit or 16-bit number, as printf escapes.
le32() { printf '\\x%02x\\x%02x\\x%02x\\x%02x' $(($1 & 255)) $((($1 >> 8) & 255)) $((($1 >> 16) & 255)) $((($1 >> 24) & 255)); }
le16() { printf '\\x%02x\\x%02x' $(($1 & 255)) $((($1 >> 8) & 255)); }

# A figure of sox's stats effect ("RMS lev dB", "Pk lev dB") for FILE.
stat_of() { sox "$1" -n stats 2>&1 | awk -v key="$2" 'index($0, key) == 1 { print $NF }'; }

# The same for raw unsigned 8-bit samples at the recordings' rate.
stat_of_u8() { sox -t u8 -r "$rate" -c 1 "$1" -n stats 2>&1 | awk -v key="$2" 'index($0, key) == 1 { print $NF }'; }

# Cuts what is silent or all but silent (within one step of 0x80) at both
# ends of a file of unsigned 8-bit samples.
strip_silence() {
  python3 - "$1" <<'PY'
import sys
path = sys.argv[1]
data = open(path, "rb").read()
heard = [i for i, v in enumerate(data) if abs(v - 128) > 1]
open(path, "wb").write(data[heard[0]:heard[-1] + 1] if heard else b"")
PY
}

# record FILE TEXT: speaks TEXT into FILE.wav.
record() {
  local file="$1" text="$2"
  local spoken="$work/spoken.wav" trimmed="$work/trimmed.wav" samples="$work/samples.u8"
  flite -voice "$voice" --setf duration_stretch="$stretch" -t "$text" -o "$spoken"
  # Trim the silence at both ends while still at full resolution (a 0.1 %
  # threshold keeps soft final consonants such as the "s" of "plus") and bring
  # it to 11025 Hz, all without dither (-D) so that the output does not change
  # from run to run.
  sox -D "$spoken" -b 16 "$work/cut.wav" silence 1 0.005 0.1% reverse silence 1 0.005 0.1% reverse
  sox -D "$work/cut.wav" "$work/rated.wav" rate -v "$rate"
  # A fade over the first 3 and last 5 ms starts and ends the sound at
  # silence. Then to the common loudness, in unsigned 8 bits: the quietest
  # ends of the sound become (all but) silence there and are cut, and the
  # loudness is that of what remains, so the gain is found again for what is
  # cut.
  sox -D "$work/rated.wav" "$trimmed" fade h 0.003 -0 0.005
  local gain=0 pass
  for pass in 1 2 3; do
    sox -D "$trimmed" -t u8 -c 1 "$samples" gain "$gain"
    strip_silence "$samples"
    gain=$(awk -v g="$gain" -v want="$loudness" -v have="$(stat_of_u8 "$samples" "RMS lev dB")" \
               'BEGIN { printf "%.3f", g + want - have }')
  done
  sox -D "$trimmed" -t u8 -c 1 "$samples" gain "$gain"
  strip_silence "$samples"
  local peak
  peak=$(stat_of_u8 "$samples" "Pk lev dB")
  if awk -v p="$peak" 'BEGIN { exit !(p > -1.2) }'; then
    echo "make-recordings: $file would peak at $peak dB" >&2
    exit 1
  fi
  # An even number of samples with the silent tail, so the data chunk needs
  # no pad byte. 0x80 is silence in unsigned 8 bits.
  local n
  n=$(stat -c %s "$samples")
  local silence=$tail
  if (((n + silence) % 2 == 1)); then silence=$((silence + 1)); fi
  head -c "$silence" /dev/zero | tr '\0' '\200' >>"$samples"
  n=$((n + silence))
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

# Letters by their names: flite says a lone "a" as the letter and "z" as "zee".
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
