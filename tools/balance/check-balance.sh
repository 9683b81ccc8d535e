#!/usr/bin/env bash
# Prints how loud every rhythm key and tone of the default data set sits
# against the General MIDI reference (FluidSynth with the FluidR3 soundfont),
# relative to a string section at key 60. Run it again whenever the waves or
# the builder's levels change, and set the levels from its differences.
#   tools/balance/check-balance.sh [build folder] [--measure-reference]
# With --measure-reference it renders the reference again (FluidSynth needed:
# apt-get install fluidsynth fluid-soundfont-gm) and stores its loudness in
# tools/balance/fluidr3-reference.txt, which the tests read.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=build
if [ $# -gt 0 ] && [ "${1#--}" = "$1" ]; then
  build=$1
  shift
fi
cmake --build "$build" --target belvantine belvantine-render belvantine-dataset belvantine-balance >/dev/null
rm -rf "$build/data"
"$build/belvantine-dataset" --out "$build/data" >/dev/null
if [ "${1:-}" = "--measure-reference" ]; then
  exec "$build/belvantine-balance" --build "$build" --measure-reference \
    --write-reference tools/balance/fluidr3-reference.txt
fi
exec "$build/belvantine-balance" --build "$build"
