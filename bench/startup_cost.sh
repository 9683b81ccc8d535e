#!/usr/bin/env bash
# The start-up cost of an offline render: CPU time (user + system) and peak
# resident memory of belvantine-render on a file of one short note, so nearly
# all of it is the instance's creation and its data loading. Two builds are
# run in turn on one pinned core; medians are printed.
#   bench/startup_cost.sh BUILD [OTHER_BUILD]
# Environment: CPU (the core, default the last one), RUNS (runs per build,
# default 7). Both read the first build's data set (built when missing)
# through a data folder of this script's own without an option file
# (bench/own_data_folder.sh), so light-load mode is off.
set -euo pipefail
cd "$(dirname "$0")/.."
builds=("$@")
[ ${#builds[@]} -ge 1 ] || { echo "usage: bench/startup_cost.sh BUILD [OTHER_BUILD]" >&2; exit 2; }
cpu=${CPU:-$(($(nproc) - 1))}
runs=${RUNS:-7}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
registry=${builds[0]}/data/belvantine.reg
[ -f "$registry" ] || "${builds[0]}/belvantine-dataset" --out "${builds[0]}/data" --size full >/dev/null
# One quarter note of middle C at 120 beats a minute.
printf 'MThd\0\0\0\6\0\0\0\1\1\340MTrk\0\0\0\15\0\220\74\144\203\140\200\74\0\0\377\57\0' >"$work/note.mid"
for run in $(seq "$runs"); do
  for k in "${!builds[@]}"; do
    build=${builds[$k]}
    own=$(bash bench/own_data_folder.sh "$registry" "$work/data")
    /usr/bin/time -f "%U %S %M" -o "$work/time" taskset -c "$cpu" "$build/belvantine-render" \
      --plugin "$build/belvantine.so" --registry "$own" --quiet --tail 0 "$work/note.mid" "$work/out.wav" 2>/dev/null
    cat "$work/time" >>"$work/runs.$k"
  done
done
for k in "${!builds[@]}"; do
  python3 - "${builds[$k]}" "$work/runs.$k" <<'PY'
import statistics
import sys

rows = [line.split() for line in open(sys.argv[2])]
cpu = statistics.median(float(user) + float(system) for user, system, _ in rows)
peak = statistics.median(int(kb) for _, _, kb in rows) / 1024
print(f"{sys.argv[1]}: start-up {cpu * 1000:.0f} ms CPU, peak resident memory {peak:.1f} MB (medians of {len(rows)})")
PY
done
