#!/usr/bin/env bash
# Compares the CPU time of a whole-file render through Belvantine with
# FluidSynth's, on one pinned core, on a dense 16-channel MIDI file, reverb
# and chorus off on both, start-up timed apart from the render, the two
# synthesizers run in turn. For each voice limit it prints FluidSynth's CPU
# time divided by ours (above 1: we take less):
# - at equal notes: the same file, the same number of frames;
# - at equal sounding voices: the time per voice-frame, each synthesizer's
#   sounding voices counted after every host block (ours counts sample
#   streams, which like FluidSynth's voices play one mono sample each);
# and the nanoseconds per voice-frame of both.
#   bench/compare_fluidsynth.sh [build folder] [seconds of music]
# Environment: CPU (the core to pin both to, default the last one), POLYPHONY
# (the voice limits to measure, both synthesizers alike, default "48 128"),
# RUNS (pairs of runs per limit, default 3, taken in turn; medians are
# printed). Belvantine runs from a data folder of this script's own, without
# an option file (bench/own_data_folder.sh), so light-load mode is off
# whatever the data set's option file says; belvantine-fileperf also refuses
# to measure with it on. The build needs belvantine-fileperf (a Release build
# with the benchmarks). FluidSynth is the speed peer: it comes from the
# distribution's packages (fluidsynth, fluid-soundfont-gm), installed here
# when missing; nothing else needs it.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-release}
seconds=${2:-60}
cpu=${CPU:-$(($(nproc) - 1))}
polyphonies=${POLYPHONY:-48 128}
runs=${RUNS:-3}
soundfont=/usr/share/sounds/sf2/FluidR3_GM.sf2
if [ ! -e /usr/lib/x86_64-linux-gnu/libfluidsynth.so.3 ] || [ ! -f "$soundfont" ]; then
  DEBIAN_FRONTEND=noninteractive apt-get install -y fluidsynth fluid-soundfont-gm >/dev/null
fi
[ -x "$build/bench/belvantine-fileperf" ] || { echo "$build/bench/belvantine-fileperf is missing" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 bench/make_dense_midi.py "$work/dense.mid" "$seconds"
registry=${BELVANTINE_REGISTRY:-$build/data/belvantine.reg}
[ -f "$registry" ] || "$build/belvantine-dataset" --out "$build/data" --size full >/dev/null

for polyphony in $polyphonies; do
  for run in $(seq "$runs"); do
    # Made afresh for every run: an instance writes its option file at close.
    own=$(bash bench/own_data_folder.sh "$registry" "$work/data")
    BELVANTINE_REGISTRY=$own taskset -c "$cpu" "$build/bench/belvantine-fileperf" --voices "$polyphony" \
      --no-effects "$work/dense.mid" 2>"$work/ours.err" | grep '^fileperf: ' >"$work/ours.$polyphony.$run" ||
      { cat "$work/ours.err" >&2; exit 1; }
    frames=$(sed -n 's/^fileperf: frames=//p' "$work/ours.$polyphony.$run")
    taskset -c "$cpu" python3 bench/fluidsynth_perf.py --polyphony "$polyphony" "$soundfont" "$work/dense.mid" \
      "$frames" >"$work/theirs.$polyphony.$run"
  done
done

python3 - "$work" "$runs" "$cpu" "$polyphonies" <<'PY'
import statistics
import sys

work, runs, cpu, polyphonies = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4].split()


def read(path):
    values = {}
    for line in open(path):
        key, value = line.removeprefix("fileperf: ").strip().split("=")
        values[key] = float(value)
    return values


def medians(name, polyphony):
    reports = [read(f"{work}/{name}.{polyphony}.{run}") for run in range(1, runs + 1)]
    table = {key: statistics.median(r[key] for r in reports) for key in reports[0]}
    table["ns_per_voice_frame"] = statistics.median(r["render_cpu_seconds"] * 1e9 / r["stream_frames"] for r in reports)
    return table, reports


for polyphony in polyphonies:
    ours, our_runs = medians("ours", polyphony)
    theirs, their_runs = medians("theirs", polyphony)
    pairs = list(zip(our_runs, their_runs))
    notes = statistics.median(t["render_cpu_seconds"] / o["render_cpu_seconds"] for o, t in pairs)
    voices = statistics.median((t["render_cpu_seconds"] / t["stream_frames"]) / (o["render_cpu_seconds"] / o["stream_frames"])
                               for o, t in pairs)
    frames = ours["frames"]
    print(f"{frames / 44100:.1f} s of music, core {cpu}, voice limit {polyphony} on both, medians of {runs} pairs of runs")
    for name, r in (("belvantine", ours), ("fluidsynth", theirs)):
        print(f"  {name:11s} start-up {r['startup_cpu_seconds']:6.3f} s CPU, render {r['render_cpu_seconds']:6.3f} s CPU, "
              f"{r['stream_frames'] / frames:6.1f} voices sounding on average (peak {r['peak_streams']:.0f}), "
              f"{r['ns_per_voice_frame']:5.2f} ns per voice-frame")
    print(f"  FluidSynth's render CPU / ours, at equal notes:          {notes:.2f}")
    print(f"  FluidSynth's render CPU / ours, at equal sounding voices: {voices:.2f}")
PY
