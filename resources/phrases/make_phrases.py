#!/usr/bin/env python3
"""Writes the audition phrases: one short Standard MIDI File (format 0, one
track, division 480) per instrument group, named "<resource id>-<group>.mid".

Each phrase begins with a track-name meta event naming its group and a tempo
event at tick 0; its end-of-track event sits at the phrase length. The note
count, the note range, the length and the controllers of each phrase are
fixed by the table below; the melodies themselves are simple scale figures.

Run from anywhere: python3 make_phrases.py [output folder]
"""
import math
import os
import sys

DIVISION = 480
MAJOR = (0, 2, 4, 5, 7, 9, 11)
MINOR = (0, 2, 3, 5, 7, 8, 10)
CHROMATIC = tuple(range(12))

# id, group, note-ons, lowest, highest, length in ticks, controllers, style,
# scale, tempo in microseconds per quarter note.
#   controllers: "" none, "expr" controller 11, "cello" the RPN set-up then 11,
#   "bass" 1, 11 and one bend, "pedal" controller 64.
#   style: "line" one note at a time, "chordN" N notes at once, "short" short notes.
PHRASES = [
    (440, "violins", 26, 64, 81, 7680, "expr", "line", MAJOR, 500000),
    (443, "violas", 87, 55, 75, 15360, "expr", "line", MINOR, 500000),
    (444, "cellos", 19, 40, 59, 13440, "cello", "line", MINOR, 600000),
    (445, "contrabasses", 30, 34, 46, 11520, "bass", "line", MINOR, 500000),
    (446, "violins pizzicato", 53, 66, 84, 9600, "", "short", MAJOR, 500000),
    (447, "violas pizzicato", 53, 54, 72, 9600, "", "short", MAJOR, 500000),
    (448, "cellos pizzicato", 53, 42, 60, 9600, "", "short", MAJOR, 500000),
    (449, "contrabasses pizzicato", 53, 37, 55, 9600, "", "short", MAJOR, 500000),
    (450, "string ensemble", 20, 50, 82, 7680, "expr", "chord4", MAJOR, 500000),
    (451, "harp", 29, 48, 96, 3840, "pedal", "short", MAJOR, 500000),
    (452, "trumpets", 71, 62, 76, 7680, "", "short", MAJOR, 500000),
    (453, "trombones", 40, 42, 69, 7680, "", "chord2", MAJOR, 500000),
    (454, "tuba and bass trombone", 20, 34, 41, 11520, "", "line", MINOR, 500000),
    (455, "French horns", 78, 55, 79, 7680, "", "chord2", MAJOR, 500000),
    (457, "brass effect", 1, 67, 67, 3840, "", "line", MAJOR, 500000),
    (458, "piccolo", 29, 91, 108, 3840, "", "short", MAJOR, 500000),
    (459, "flute", 82, 60, 84, 7680, "", "short", MAJOR, 500000),
    (460, "low flutes", 11, 57, 71, 9600, "expr", "line", MINOR, 500000),
    (461, "clarinet", 67, 50, 82, 11520, "expr", "line", MAJOR, 500000),
    (462, "bass clarinet", 43, 40, 48, 11520, "expr", "line", MINOR, 500000),
    (463, "oboe", 16, 67, 78, 7680, "expr", "line", MAJOR, 500000),
    (464, "English horn", 22, 61, 77, 19200, "", "line", MINOR, 500000),
    (465, "bassoon", 26, 43, 55, 7680, "", "line", MAJOR, 500000),
    (466, "piano", 136, 37, 95, 15360, "pedal", "chord4", MAJOR, 500000),
    (467, "harpsichord", 98, 43, 81, 8640, "", "chord2", MAJOR, 500000),
    (468, "celesta", 19, 60, 96, 1920, "pedal", "line", MAJOR, 500000),
    (469, "mallets", 30, 58, 72, 5760, "", "short", MAJOR, 500000),
    (470, "glockenspiel", 30, 80, 96, 3840, "", "short", MAJOR, 500000),
    (471, "tubular bells", 8, 67, 76, 5760, "", "line", MAJOR, 500000),
    (472, "timpani", 13, 43, 48, 7680, "", "short", CHROMATIC, 500000),
    (508, "timpani roll", 7, 47, 76, 9600, "", "line", CHROMATIC, 500000),
    (509, "percussion kit", 72, 30, 51, 15360, "", "short", CHROMATIC, 500000),
    (510, "marching percussion", 249, 30, 72, 16320, "", "short", CHROMATIC, 500000),
]

# The piano phrase slows down over its last bars: this many tempo events in all.
PIANO_TEMPO_EVENTS = 27


def vlq(value):
    out = [value & 0x7F]
    value >>= 7
    while value:
        out.append(0x80 | (value & 0x7F))
        value >>= 7
    return bytes(reversed(out))


def scale_notes(lowest, highest, scale):
    notes = [n for n in range(lowest, highest + 1) if (n - lowest) % 12 in scale]
    if highest not in notes:
        notes.append(highest)
    return notes


def ping_pong(count, span):
    """Indices 0..span-1 up and down again, count of them."""
    if span <= 1:
        return [0] * count
    cycle = list(range(span)) + list(range(span - 2, 0, -1))
    return [cycle[i % len(cycle)] for i in range(count)]


def groups_of(notes, count, size):
    """Note groups (chords) of up to `size` distinct notes, `count` notes in all."""
    groups = []
    onsets = (count + size - 1) // size
    top = max(len(notes) - 2 * (size - 1), 1)
    bases = ping_pong(onsets, top)
    left = count
    for base in bases:
        n = min(size, left)
        groups.append(sorted({notes[min(base + 2 * k, len(notes) - 1)] for k in range(n)}))
        # Too few notes for distinct chord tones: fill from the bottom.
        extra = iter(notes)
        while len(groups[-1]) < n:
            candidate = next(extra)
            if candidate not in groups[-1]:
                groups[-1] = sorted(groups[-1] + [candidate])
        left -= n
    return groups


def force_extremes(groups, lowest, highest):
    """Makes the lowest and highest notes of the range sound at least once."""
    flat = [n for g in groups for n in g]
    if lowest not in flat:
        groups[0][0] = lowest
        groups[0].sort()
    flat = [n for g in groups for n in g]
    if highest not in flat:
        middle = groups[len(groups) // 2]
        middle[-1] = highest
        middle.sort()
    return groups


def note_events(count, lowest, highest, length, style, scale):
    """(tick, kind, a, b) with kind 'on' or 'off'."""
    notes = scale_notes(lowest, highest, scale)
    size = int(style[5:]) if style.startswith("chord") else 1
    if size == 1:
        groups = [[notes[i]] for i in ping_pong(count, len(notes))]
    else:
        groups = groups_of(notes, count, size)
    groups = force_extremes(groups, lowest, highest)
    tail = length // 8
    step = max((length - tail) // len(groups), 20) // 10 * 10
    hold = step // 3 if style == "short" else step * 9 // 10
    events = []
    for index, group in enumerate(groups):
        tick = index * step
        accent = 108 if index % 4 == 0 else 84 + (index * 7) % 16
        for k, note in enumerate(group):
            events.append((tick, "on", note, max(40, accent - 6 * k)))
        duration = hold if index + 1 < len(groups) else max(hold, step)
        for note in group:
            events.append((tick + duration, "off", note, 64))
    return events, step, (len(groups) - 1) * step


def controller_events(kind, length, step, last_onset):
    events = []
    if kind == "cello":
        for controller, value in ((101, 0), (100, 0), (6, 2), (38, 0)):
            events.append((0, "cc", controller, value))
        events.append((0, "bend", 0, 64))
        events.append((0, "cc", 1, 0))
    if kind in ("expr", "cello", "bass"):
        # One swell over the phrase, a point every half beat.
        for tick in range(0, length - DIVISION, DIVISION // 2):
            value = int(96 + 31 * math.sin(math.pi * tick / length))
            events.append((tick, "cc", 11, value))
    if kind == "bass":
        for tick in range(0, length // 2, DIVISION):
            events.append((tick, "cc", 1, min(127, tick * 64 // (length // 2))))
        # A slight fall at the end of the last note.
        events.append((last_onset + step // 2, "bend", 0, 56))
    if kind == "pedal":
        # Pedal down with the first note and changed every bar.
        for bar in range(0, length - DIVISION, 4 * DIVISION):
            if bar > 0:
                events.append((bar, "cc", 64, 0))
            events.append((bar + 10, "cc", 64, 127))
        events.append((length - DIVISION // 2, "cc", 64, 0))
    return events


def tempo_events(resource, length, tempo):
    if resource != 466:
        return [(0, "tempo", tempo, 0)]
    events = [(0, "tempo", tempo, 0)]
    start = length - 8 * DIVISION
    changes = PIANO_TEMPO_EVENTS - 1
    for i in range(1, changes + 1):
        tick = start + i * (8 * DIVISION - DIVISION) // changes
        events.append((tick, "tempo", tempo + i * 12000, 0))
    return events


def build(resource, group, count, lowest, highest, length, controls, style, scale, tempo):
    notes, step, last_onset = note_events(count, lowest, highest, length, style, scale)
    events = tempo_events(resource, length, tempo)
    events += controller_events(controls, length, step, last_onset)
    events += notes
    # At one tick: tempo and controllers first, then note offs, then note ons.
    order = {"tempo": 0, "cc": 1, "bend": 2, "off": 3, "on": 4}
    events.sort(key=lambda e: (e[0], order[e[1]]))
    assert events[-1][0] < length, group

    name = group.encode("ascii")
    track = bytearray(vlq(0) + b"\xff\x03" + bytes([len(name)]) + name)
    now = 0
    running = None
    for tick, kind, a, b in events:
        track += vlq(tick - now)
        now = tick
        if kind == "tempo":
            track += b"\xff\x51\x03" + a.to_bytes(3, "big")
            continue
        status = {"on": 0x90, "off": 0x80, "cc": 0xB0, "bend": 0xE0}[kind]
        if status != running:
            track.append(status)
            running = status
        track += bytes([a, b])
    track += vlq(length - now) + b"\xff\x2f\x00"
    header = b"MThd" + (6).to_bytes(4, "big") + (0).to_bytes(2, "big") + (1).to_bytes(2, "big")
    header += DIVISION.to_bytes(2, "big")
    return header + b"MTrk" + len(track).to_bytes(4, "big") + bytes(track)


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    for row in PHRASES:
        resource, group = row[0], row[1]
        name = "%d-%s.mid" % (resource, group.lower().replace(" ", "-"))
        with open(os.path.join(folder, name), "wb") as out:
            out.write(build(*row))


if __name__ == "__main__":
    main()
