#!/usr/bin/env python3
"""Writes a dense 16-channel Standard MIDI File for whole-file render comparisons.

Every channel plays a steady pattern of overlapping notes (chords and runs) for
the given length, so the synthesizer works near its polyphony limit throughout.
"""
import struct
import sys


def var_len(value):
    out = [value & 0x7F]
    value >>= 7
    while value:
        out.insert(0, 0x80 | (value & 0x7F))
        value >>= 7
    return bytes(out)


def track(events, end):
    events.sort(key=lambda e: (e[0], e[1]))
    data = bytearray()
    now = 0
    for tick, _order, message in events:
        data += var_len(tick - now) + message
        now = tick
    data += var_len(end - now) + b"\xff\x2f\x00"
    return b"MTrk" + struct.pack(">I", len(data)) + data


def main():
    path = sys.argv[1] if len(sys.argv) > 1 else "dense.mid"
    seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 60.0
    ppq, tempo = 480, 500000  # 120 beats per minute
    ticks = int(seconds * 1e6 / tempo * ppq)
    end = ticks + ppq
    tracks = [track([(0, 0, b"\xff\x51\x03" + tempo.to_bytes(3, "big"))], end)]
    for channel in range(16):
        events = []
        program = (channel * 7) % 128
        if channel != 9:
            events.append((0, 0, bytes([0xC0 | channel, program])))
        events.append((0, 0, bytes([0xB0 | channel, 7, 100])))
        step = ppq // 4 if channel % 2 else ppq // 2
        base = 36 + (channel * 5) % 36
        i = 0
        for start in range(0, ticks, step):
            for voice in range(2):
                key = base + ((i * 7 + voice * 4) % 24) if channel != 9 else 35 + (i + voice * 3) % 47
                events.append((start, 1, bytes([0x90 | channel, key, 70 + (i * 13) % 50])))
                events.append((start + step * 2, 0, bytes([0x80 | channel, key, 64])))
            i += 1
        # Close every channel cleanly so both renderers end on the same tick.
        last = ticks + step * 2 if step * 2 < ppq else ticks + ppq
        events.append((last, 2, bytes([0xB0 | channel, 123, 0])))
        events.append((last, 2, bytes([0xB0 | channel, 120, 0])))
        tracks.append(track(events, end))
    header = b"MThd" + struct.pack(">IHHH", 6, 1, len(tracks), ppq)
    with open(path, "wb") as f:
        f.write(header + b"".join(tracks))


if __name__ == "__main__":
    main()
