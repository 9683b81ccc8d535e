#!/usr/bin/env python3
"""Instructions per voice-frame of the stream renderer, counted by callgrind.

    bench/callgrind_per_voice_frame.py [BUILD] [BENCHMARK ...]

Runs the Google Benchmark binary BUILD/bench/belvantine-bench (BUILD defaults
to build-release) under valgrind --tool=callgrind, once per benchmark name
(default: the SSE and 3DNow! renderers and mixes at 128 generators, filter on
and off, and the whole plug-in's block with 128 voices), counting only inside
the renderer's decode and block pass (for the plug-in: inside its
processReplacing). The count is divided by the calls of the block pass and by
the voice-frames of one block (two streams per generator, 128 frames; the
plug-in's 128 mono voices), so it does not depend on how many iterations the
benchmark chose. Instruction counts are the stable figure on a
shared machine; wall time is not.

Each benchmark runs for MIN_TIME seconds of its own clock (default 2; under
callgrind that is a few thousand blocks, so the full refills of the set-up
weigh under 1%). A voice-frame is one sample stream for one frame. The breakdown lists the
functions (inclusive) that took at least 0.5 instructions per voice-frame.
"""
import os
import re
import subprocess
import sys
import tempfile

DEFAULT = [
    "StreamRendererSse/generators:128/filter:1/moving:0",
    "StreamRendererSse/generators:128/filter:0/moving:0",
    "StreamRendererSse/generators:128/filter:1/moving:1",
    "StreamMixSse/generators:128/filter:1/moving:0",
    "StreamRenderer3dNow/generators:128/filter:1/moving:0",
    "BM_BlockWith128Voices",
]
BLOCK_PASS = "CStreamRendererBase::RenderBlockInto"
DECODERS = ["CStreamRendererSse::DecodeStreams", "CStreamRenderer3dNow::DecodeStreams"]
# The whole plug-in: one host call of one engine block with 128 mono voices.
PLUGIN_CALL = "CSynthPlugin::processReplacing"
PLUGIN_VOICE_FRAMES = 128 * 128


def parse(path):
    """Self cost per function, calls and inclusive cost of called functions (uncompressed names)."""
    self_cost, calls, inclusive = {}, {}, {}
    fn = None
    pending_call = None
    with open(path) as f:
        for line in f:
            if line.startswith("fn="):
                fn = line[3:].strip()
            elif line.startswith("cfn="):
                callee = line[4:].strip()
                pending_call = callee
            elif line.startswith("calls="):
                count = int(line.split("=", 1)[1].split()[0])
                calls[pending_call] = calls.get(pending_call, 0) + count
                pending_call = (pending_call, "cost")
            elif line and (line[0].isdigit() or line[0] in "+-*"):
                parts = line.split()
                cost = int(parts[1]) if len(parts) > 1 else 0
                if isinstance(pending_call, tuple):
                    callee = pending_call[0]
                    if callee != fn:
                        inclusive[callee] = inclusive.get(callee, 0) + cost
                    pending_call = None
                elif fn is not None:
                    self_cost[fn] = self_cost.get(fn, 0) + cost
    return self_cost, calls, inclusive


def short(name):
    name = re.sub(r"\(.*", "", name)
    name = name.replace("(anonymous namespace)::", "")
    return name


def run(binary, benchmark):
    if benchmark == "BM_BlockWith128Voices":
        counted, toggles, voice_frames_per_block = PLUGIN_CALL, [PLUGIN_CALL], PLUGIN_VOICE_FRAMES
    else:
        match = re.search(r"generators:(\d+)", benchmark)
        if not match:
            raise SystemExit(f"{benchmark}: no generator count in the name")
        counted, toggles = BLOCK_PASS, [BLOCK_PASS] + DECODERS
        voice_frames_per_block = 2 * int(match.group(1)) * 128
    with tempfile.TemporaryDirectory() as work:
        out = os.path.join(work, "callgrind.out")
        command = [
            "valgrind", "--tool=callgrind", "--collect-atstart=no", "--compress-strings=no", "--compress-pos=no",
            f"--callgrind-out-file={out}",
        ] + [f"--toggle-collect={t}*" for t in toggles] + [
            binary, f"--benchmark_filter=^{re.escape(benchmark)}$", "--benchmark_min_time=" + os.environ.get("MIN_TIME", "2"),
        ]
        subprocess.run(command, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self_cost, calls, inclusive = parse(out)
    blocks = sum(n for name, n in calls.items() if name.startswith(counted))
    if blocks == 0:
        raise SystemExit(f"{benchmark}: the block pass never ran")
    total = sum(self_cost.values())
    per = voice_frames_per_block * blocks
    print(f"{benchmark}: {total / per:.2f} instructions per voice-frame ({blocks} blocks)")
    rows = {}
    for name, cost in inclusive.items():
        rows[short(name)] = rows.get(short(name), 0) + cost
    for name, cost in sorted(rows.items(), key=lambda kv: -kv[1]):
        if cost / per >= 0.5 and cost < 0.99 * total:
            print(f"    {cost / per:6.2f}  {name}")


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build-release"
    benchmarks = sys.argv[2:] or DEFAULT
    binary = os.path.join(build, "bench", "belvantine-bench")
    if not os.access(binary, os.X_OK):
        raise SystemExit(f"{binary}: no benchmark binary (configure a Release build with the benchmarks)")
    for benchmark in benchmarks:
        run(binary, benchmark)


if __name__ == "__main__":
    main()
