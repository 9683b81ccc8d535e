#!/usr/bin/env bash
# Compares the whole-file render time of a dense 16-channel MIDI file through
# the plug-in (offline host) with FluidSynth's, same length, reverb and chorus
# off on both. Prints both times and their ratio.
#   bench/compare_fluidsynth.sh [build folder] [seconds of music]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
seconds=${2:-60}
# FluidSynth 2.3's fast render never ends once it has to steal voices, so it runs
# with room to spare; the plug-in keeps its own limit (48 by default).
polyphony=${POLYPHONY:-128}
soundfont=/usr/share/sounds/sf2/FluidR3_GM.sf2
if ! command -v fluidsynth >/dev/null || [ ! -f "$soundfont" ]; then
  DEBIAN_FRONTEND=noninteractive apt-get install -y fluidsynth fluid-soundfont-gm >/dev/null
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 bench/make_dense_midi.py "$work/dense.mid" "$seconds"

now() { date +%s.%N; }
start=$(now)
registry=${BELVANTINE_REGISTRY:-$build/data/belvantine.reg}
[ -f "$registry" ] || "$build/belvantine-dataset" --out "$build/data" --size full >/dev/null
# The rhythm loader lists its keys on standard output; keep only the figures.
"$build/belvantine-render" --plugin "$build/belvantine.so" --registry "$registry" --quiet \
  "$work/dense.mid" "$work/belvantine.wav" >/dev/null 2>&1
mid=$(now)
fluidsynth -ni -q -o synth.reverb.active=0 -o synth.chorus.active=0 \
  -o synth.sample-rate=44100 -o synth.polyphony="$polyphony" \
  -F "$work/fluidsynth.wav" "$soundfont" "$work/dense.mid" >/dev/null 2>&1
end=$(now)

python3 - "$start" "$mid" "$end" <<'PY'
import sys
start, mid, end = map(float, sys.argv[1:])
ours, theirs = mid - start, end - mid
print(f"belvantine-render: {ours:.2f} s")
print(f"fluidsynth:        {theirs:.2f} s")
print(f"ratio (ours / fluidsynth): {ours / theirs:.2f}")
PY
