#!/usr/bin/env bash
# Renders the demo and a dense 16-channel file through a candidate build and
# prints the largest per-sample difference from a reference render, for
# changes that must not change the sound (at most 1e-6 of full scale).
#   bench/render_difference.sh REFERENCE CANDIDATE_BUILD [seconds of dense music]
# REFERENCE is either a build folder (its plug-in renders the same files now)
# or a folder holding demo.wav and dense.wav rendered earlier by this script
# (KEEP=FOLDER keeps this run's renders there, to compare against later).
# Both builds read the same data set: the candidate's build/data, built when
# missing, through a data folder of this script's own without an option file
# (bench/own_data_folder.sh, made afresh for every render), so both render
# with light-load off at the host's rate. Exits 1 when a difference is above 1e-6.
set -euo pipefail
cd "$(dirname "$0")/.."
reference=${1:?reference build or render folder}
candidate=${2:?candidate build folder}
seconds=${3:-60}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

registry=$candidate/data/belvantine.reg
[ -f "$registry" ] || "$candidate/belvantine-dataset" --out "$candidate/data" --size full >/dev/null
python3 bench/make_dense_midi.py "$work/dense.mid" "$seconds"

# All four output pairs, so a part routed away from the first pair counts too.
render() {  # build, midi, out
  local own
  own=$(bash bench/own_data_folder.sh "$registry" "$work/data")
  "$1/belvantine-render" --plugin "$1/belvantine.so" --registry "$own" --quiet --pairs all "$2" "$3" >/dev/null 2>&1
}

status=0
for name in demo dense; do
  midi=resources/demo/demo.mid
  [ "$name" = dense ] && midi=$work/dense.mid
  render "$candidate" "$midi" "$work/$name.wav"
  if [ -f "$reference/belvantine.so" ]; then
    render "$reference" "$midi" "$work/$name.reference.wav"
    expected=$work/$name.reference.wav
  else
    expected=$reference/$name.wav
  fi
  python3 bench/wav_difference.py "$expected" "$work/$name.wav" 1e-6 || status=1
done
if [ -n "${KEEP:-}" ]; then
  mkdir -p "$KEEP"
  cp "$work/demo.wav" "$work/dense.wav" "$KEEP/"
fi
exit $status
