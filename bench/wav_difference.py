#!/usr/bin/env python3
"""Prints the largest per-sample difference between two float WAV renders.

    bench/wav_difference.py REFERENCE.wav CANDIDATE.wav [LIMIT]

Both files must be 32-bit float WAVs of the same channel count (as
belvantine-render writes them). A render that is shorter or longer than the
reference counts the missing samples as differing by their full value. Exits 1
when the largest difference is above LIMIT (default 1e-6 of full scale).
"""
import array
import struct
import sys


def read_float_wav(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:4] != b"RIFF" or data[8:12] != b"WAVE":
        raise SystemExit(f"{path}: not a RIFF WAVE file")
    channels = None
    samples = None
    at = 12
    while at + 8 <= len(data):
        kind, size = data[at:at + 4], struct.unpack_from("<I", data, at + 4)[0]
        body = data[at + 8:at + 8 + size]
        if kind == b"fmt ":
            tag, channels, _rate, _bytes, _align, bits = struct.unpack_from("<HHIIHH", body)
            if bits != 32 or tag not in (3, 0xFFFE):
                raise SystemExit(f"{path}: not 32-bit float")
        elif kind == b"data":
            samples = array.array("f")
            samples.frombytes(body[: len(body) // 4 * 4])
        at += 8 + size + (size & 1)
    if channels is None or samples is None:
        raise SystemExit(f"{path}: no fmt or data chunk")
    return channels, samples


def main():
    if len(sys.argv) < 3:
        raise SystemExit(__doc__)
    limit = float(sys.argv[3]) if len(sys.argv) > 3 else 1e-6
    ref_channels, ref = read_float_wav(sys.argv[1])
    new_channels, new = read_float_wav(sys.argv[2])
    if ref_channels != new_channels:
        raise SystemExit(f"channel counts differ: {ref_channels} and {new_channels}")
    common = min(len(ref), len(new))
    largest, where = 0.0, -1
    for i in range(common):
        d = abs(ref[i] - new[i])
        if d > largest:
            largest, where = d, i
    for i in range(common, max(len(ref), len(new))):
        d = abs(ref[i] if i < len(ref) else new[i])
        if d > largest:
            largest, where = d, i
    frames = max(len(ref), len(new)) // ref_channels
    at = f" at frame {where // ref_channels}, channel {where % ref_channels}" if where >= 0 else ""
    print(f"{sys.argv[2]}: {frames} frames x {ref_channels} channels, largest difference {largest:.3g}{at}")
    if len(ref) != len(new):
        print(f"  lengths differ: {len(ref) // ref_channels} and {len(new) // ref_channels} frames")
    sys.exit(1 if largest > limit else 0)


if __name__ == "__main__":
    main()
