#!/usr/bin/env bash
# Compares the CPU time of a whole-file render through Belvantine with
# FluidSynth's, on one pinned core, on a dense 16-channel MIDI file, reverb
# and chorus off on both, start-up timed apart from the render. Prints two
# ratios:
# - at equal notes: the same file, the same number of frames;
# - at equal sounding voices: the time per voice-frame, each synthesizer's
#   sounding voices counted after every host block (ours counts sample
#   streams, which like FluidSynth's voices play one mono sample each).
#   bench/compare_fluidsynth.sh [build folder] [seconds of music]
# Environment: CPU (the core to pin both to, default the last one), POLYPHONY
# (both voice limits, default 128), RUNS (pairs of runs, default 3, taken in
# turn; medians are printed). The build needs belvantine-fileperf (a Release
# build with the benchmarks). FluidSynth is the speed peer: it comes from the
# distribution's packages (fluidsynth, fluid-soundfont-gm), installed here when
# missing; nothing else needs it.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-release}
seconds=${2:-60}
cpu=${CPU:-$(($(nproc) - 1))}
polyphony=${POLYPHONY:-128}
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

for run in $(seq "$runs"); do
  BELVANTINE_REGISTRY=$registry taskset -c "$cpu" "$build/bench/belvantine-fileperf" --voices "$polyphony" \
    --no-effects "$work/dense.mid" 2>/dev/null | grep '^fileperf: ' >"$work/ours.$run"
  frames=$(sed -n 's/^fileperf: frames=//p' "$work/ours.$run")
  taskset -c "$cpu" python3 bench/fluidsynth_perf.py --polyphony "$polyphony" "$soundfont" "$work/dense.mid" \
    "$frames" >"$work/theirs.$run"
done

python3 - "$work" "$runs" "$cpu" "$polyphony" <<'PY'
import statistics
import sys

work, runs, cpu, polyphony = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4]


def read(path):
    values = {}
    for line in open(path):
        key, value = line.removeprefix("fileperf: ").strip().split("=")
        values[key] = float(value)
    return values


def medians(name):
    reports = [read(f"{work}/{name}.{run}") for run in range(1, runs + 1)]
    keys = reports[0].keys()
    table = {key: statistics.median(r[key] for r in reports) for key in keys}
    table["ns_per_voice_frame"] = statistics.median(
        r["render_cpu_seconds"] * 1e9 / r["stream_frames"] for r in reports)
    return table, reports


ours, our_runs = medians("ours")
theirs, their_runs = medians("theirs")
notes = statistics.median(o["render_cpu_seconds"] / t["render_cpu_seconds"] for o, t in zip(our_runs, their_runs))
voices = statistics.median((o["render_cpu_seconds"] / o["stream_frames"]) / (t["render_cpu_seconds"] / t["stream_frames"])
                           for o, t in zip(our_runs, their_runs))
frames = ours["frames"]
print(f"{frames / 44100:.1f} s of music, core {cpu}, voice limit {polyphony} on both, medians of {runs} pairs of runs")
for name, r in (("belvantine", ours), ("fluidsynth", theirs)):
    print(f"{name:11s} start-up {r['startup_cpu_seconds']:6.3f} s CPU, render {r['render_cpu_seconds']:6.3f} s CPU, "
          f"{r['stream_frames'] / frames:6.1f} voices sounding on average (peak {r['peak_streams']:.0f}), "
          f"{r['ns_per_voice_frame']:5.2f} ns per voice-frame")
print(f"ratio at equal notes (ours / fluidsynth, render CPU time):       {notes:.2f}")
print(f"ratio at equal sounding voices (ours / fluidsynth, per voice-frame): {voices:.2f}")
PY
