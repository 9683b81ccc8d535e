#!/usr/bin/env python3
"""Writes demo.mid: eight bars for strings, flute, bass and timpani, format 1,
with a tempo change for the closing bars. Our own music; run it again to
rebuild the file after a change."""
import os
import struct

TICKS = 480  # per quarter note


def var_len(value):
    out = [value & 0x7F]
    value >>= 7
    while value:
        out.insert(0, 0x80 | (value & 0x7F))
        value >>= 7
    return bytes(out)


def track(events):
    """events: (tick, bytes) pairs; written with running status."""
    data = bytearray()
    now = 0
    running = None
    for tick, message in sorted(events, key=lambda e: e[0]):
        data += var_len(tick - now)
        now = tick
        status = message[0]
        if status < 0xF0 and status == running:
            data += bytes(message[1:])
        else:
            data += bytes(message)
            running = status if status < 0xF0 else None
    data += var_len(0) + bytes([0xFF, 0x2F, 0x00])
    return b"MTrk" + struct.pack(">I", len(data)) + bytes(data)


def meta(kind, payload):
    return bytes([0xFF, kind]) + var_len(len(payload)) + payload


def notes(channel, items):
    """items: (start beat, length in beats, key, velocity)."""
    out = []
    for start, length, key, velocity in items:
        on = int(start * TICKS)
        off = int((start + length) * TICKS) - 10
        out.append((on, [0x90 | channel, key, velocity]))
        out.append((off, [0x90 | channel, key, 0]))  # note-on with velocity 0 ends it
    return out


def setup(channel, program, volume, pan):
    return [(0, [0xB0 | channel, 0, 0]), (0, [0xB0 | channel, 32, 0]), (0, [0xC0 | channel, program]),
            (0, [0xB0 | channel, 7, volume]), (0, [0xB0 | channel, 10, pan])]


# I - vi - IV - V - I - IV - V - I in D major, one bar each.
CHORDS = [(62, 66, 69), (59, 62, 66), (55, 59, 62), (57, 61, 64),
          (62, 66, 69), (55, 59, 67), (57, 61, 64), (62, 66, 69)]
ROOTS = [38, 35, 43, 45, 38, 43, 45, 38]
MELODY = [(0, 1.5, 74), (1.5, 0.5, 76), (2, 1, 78), (3, 1, 81),
          (4, 2, 79), (6, 1, 78), (7, 1, 76),
          (8, 1, 74), (9, 1, 76), (10, 2, 79),
          (12, 1.5, 78), (13.5, 0.5, 76), (14, 2, 76),
          (16, 1.5, 78), (17.5, 0.5, 79), (18, 1, 81), (19, 1, 83),
          (20, 2, 83), (22, 1, 81), (23, 1, 79),
          (24, 1, 78), (25, 1, 76), (26, 1, 73), (27, 1, 76),
          (28, 4, 74)]


def main():
    tempo = [(0, meta(0x51, struct.pack(">I", 600000)[1:])),       # 100 bpm
             (0, meta(0x58, bytes([4, 2, 24, 8]))),
             (0, meta(0x03, b"Belvantine demo")),
             (24 * TICKS, meta(0x51, struct.pack(">I", 750000)[1:]))]  # broadens to 80 bpm
    strings = setup(0, 48, 90, 40) + notes(0, [(bar * 4, 4, key, 70) for bar, chord in enumerate(CHORDS)
                                                for key in chord])
    flute = setup(1, 73, 100, 80) + notes(1, [(s, l, k, 88) for s, l, k in MELODY])
    bass = setup(2, 43, 100, 64) + notes(2, [(bar * 4 + beat, 1, root, 80 if beat == 0 else 64)
                                             for bar, root in enumerate(ROOTS) for beat in (0, 2)])
    timpani = setup(9, 0, 90, 64) + notes(9, [(bar * 4, 0.5, 41, 90) for bar in range(0, 8, 2)]
                                          + [(31, 0.25, 41, 70), (31.5, 0.25, 41, 90)])
    tracks = [track(tempo), track(strings), track(flute), track(bass), track(timpani)]
    header = b"MThd" + struct.pack(">IHHH", 6, 1, len(tracks), TICKS)
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "demo.mid")
    with open(path, "wb") as f:
        f.write(header + b"".join(tracks))


if __name__ == "__main__":
    main()
