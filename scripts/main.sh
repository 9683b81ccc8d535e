#!/usr/bin/env bash
# The main job: installs, builds, builds the default data set and renders the
# demo MIDI file through the plug-in to out/demo.wav.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DBELVANTINE_TESTS=OFF
cmake --build build -j "$(nproc)"
build/belvantine-dataset --out build/data --size full
mkdir -p out
build/belvantine-render --plugin build/belvantine.so --registry build/data/belvantine.reg \
  resources/demo/demo.mid out/demo.wav
echo "wrote out/demo.wav"
