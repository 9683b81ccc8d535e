#!/usr/bin/env python3
"""Draws the editor's skin bitmaps: one 8-bit RGB PNG per bitmap resource,
named "<resource id>-<name>.png", each exactly at the size the editor expects.

Everything is drawn here from rectangles, circles and a small pixel font; no
image comes from anywhere else. Pure blue, RGB (0, 0, 255), is the colour the
editor treats as transparent, so it appears only where a control must let the
panel behind it show through (and the two selector arrows key on black).
Filmstrips are a row of equal frames, frame n at n x frame width.

Run from anywhere: python3 make_skins.py [output folder]
"""
import math
import os
import struct
import sys
import zlib

KEY = (0, 0, 255)
BLACK_KEY = (0, 0, 0)
INK = (34, 30, 93)            # the skins' text colour
FACE = (224, 228, 238)        # panel face
FACE_LIGHT = (244, 246, 250)
FACE_SHADE = (204, 210, 226)
BAND = (196, 204, 226)        # title bands and strip headers
EDGE = (96, 102, 140)         # outlines
EDGE_LIGHT = (252, 252, 255)
WELL = (250, 251, 253)        # text wells
WELL_EDGE = (150, 156, 184)
ACCENT = (86, 104, 172)
ACCENT_LIGHT = (150, 166, 214)
BUTTON = (236, 239, 246)
BUTTON_DOWN = (188, 198, 224)
RED_ON, RED_OFF = (236, 56, 40), (118, 70, 74)
GREEN_ON, GREEN_OFF = (60, 200, 96), (70, 110, 84)
AMBER_ON, AMBER_OFF = (250, 170, 40), (120, 100, 76)
GROUP_COLOURS = [(150, 156, 184), (86, 140, 206), (206, 120, 70), (98, 168, 104)]

# A pixel font of our own: 5 rows, "#" lit. Lower case draws as upper case.
GLYPHS = {
    "A": [".#.", "#.#", "###", "#.#", "#.#"], "B": ["##.", "#.#", "##.", "#.#", "##."],
    "C": [".##", "#..", "#..", "#..", ".##"], "D": ["##.", "#.#", "#.#", "#.#", "##."],
    "E": ["###", "#..", "##.", "#..", "###"], "F": ["###", "#..", "##.", "#..", "#.."],
    "G": [".##", "#..", "#.#", "#.#", ".##"], "H": ["#.#", "#.#", "###", "#.#", "#.#"],
    "I": ["###", ".#.", ".#.", ".#.", "###"], "J": ["..#", "..#", "..#", "#.#", ".#."],
    "K": ["#.#", "#.#", "##.", "#.#", "#.#"], "L": ["#..", "#..", "#..", "#..", "###"],
    "M": ["#...#", "##.##", "#.#.#", "#...#", "#...#"], "N": ["#..#", "##.#", "#.##", "#..#", "#..#"],
    "O": [".#.", "#.#", "#.#", "#.#", ".#."], "P": ["##.", "#.#", "##.", "#..", "#.."],
    "Q": [".#.", "#.#", "#.#", "##.", ".##"], "R": ["##.", "#.#", "##.", "#.#", "#.#"],
    "S": [".##", "#..", ".#.", "..#", "##."], "T": ["###", ".#.", ".#.", ".#.", ".#."],
    "U": ["#.#", "#.#", "#.#", "#.#", "###"], "V": ["#.#", "#.#", "#.#", "#.#", ".#."],
    "W": ["#...#", "#...#", "#.#.#", "##.##", "#...#"], "X": ["#.#", "#.#", ".#.", "#.#", "#.#"],
    "Y": ["#.#", "#.#", ".#.", ".#.", ".#."], "Z": ["###", "..#", ".#.", "#..", "###"],
    "0": ["###", "#.#", "#.#", "#.#", "###"], "1": [".#.", "##.", ".#.", ".#.", "###"],
    "2": ["##.", "..#", ".#.", "#..", "###"], "3": ["##.", "..#", ".#.", "..#", "##."],
    "4": ["#.#", "#.#", "###", "..#", "..#"], "5": ["###", "#..", "##.", "..#", "##."],
    "6": [".##", "#..", "###", "#.#", "###"], "7": ["###", "..#", ".#.", ".#.", ".#."],
    "8": ["###", "#.#", "###", "#.#", "###"], "9": ["###", "#.#", "###", "..#", "##."],
    "-": ["...", "...", "###", "...", "..."], ".": [".", ".", ".", ".", "#"],
    "/": ["..#", "..#", ".#.", "#..", "#.."], "?": ["##.", "..#", ".#.", "...", ".#."],
    "+": ["...", ".#.", "###", ".#.", "..."], ":": [".", "#", ".", "#", "."],
    "'": ["#", "#", ".", ".", "."], " ": ["..", "..", "..", "..", ".."],
    "#": ["#.#", "###", "#.#", "###", "#.#"],
}

# The two bitmap fonts: glyph rows per character; a glyph is drawn at the left
# of its cell, whose width is the glyph's advance (the glyph width + 1 column).
SMALL_FONT = [  # 5 rows: "-", "0".."6", "P", "U"
    ("-", ["....", "....", "####", "....", "...."]),
    ("0", [".##.", "#..#", "#..#", "#..#", ".##."]),
    ("1", [".#.", "##.", ".#.", ".#.", "###"]),
    ("2", ["###.", "...#", ".##.", "#...", "####"]),
    ("3", ["###.", "...#", ".##.", "...#", "###."]),
    ("4", ["..##.", ".#.#.", "#..#.", "#####", "...#."]),
    ("5", ["####", "#...", "###.", "...#", "###."]),
    ("6", [".##.", "#...", "###.", "#..#", ".##."]),
    ("P", ["###.", "#..#", "###.", "#...", "#..."]),
    ("U", ["#..#", "#..#", "#..#", "#..#", ".##."]),
]
DIGIT_FONT = [  # 6 rows: "0".."9"
    [".##.", "#..#", "#..#", "#..#", "#..#", ".##."],
    [".#", "##", ".#", ".#", ".#", ".#"],
    [".##.", "#..#", "..#.", ".#..", "#...", "####"],
    ["###.", "...#", ".##.", "...#", "...#", "###."],
    ["#..#", "#..#", "####", "...#", "...#", "...#"],
    ["####", "#...", "###.", "...#", "...#", "###."],
    [".##.", "#...", "###.", "#..#", "#..#", ".##."],
    ["####", "...#", "..#.", ".#..", ".#..", ".#.."],
    [".##.", "#..#", ".##.", "#..#", "#..#", ".##."],
    [".##.", "#..#", "#..#", ".###", "...#", ".##."],
]


class Image:
    def __init__(self, width, height, colour=FACE):
        self.width, self.height = width, height
        self.pixels = bytearray(bytes(colour) * (width * height))

    def set(self, x, y, colour):
        if 0 <= x < self.width and 0 <= y < self.height:
            i = (y * self.width + x) * 3
            self.pixels[i:i + 3] = bytes(colour)

    def get(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.pixels[i:i + 3])

    def fill(self, x, y, w, h, colour):
        x0, y0 = max(0, x), max(0, y)
        x1, y1 = min(self.width, x + w), min(self.height, y + h)
        if x1 <= x0 or y1 <= y0:
            return
        row = bytes(colour) * (x1 - x0)
        for yy in range(y0, y1):
            i = (yy * self.width + x0) * 3
            self.pixels[i:i + len(row)] = row

    def frame(self, x, y, w, h, colour):
        self.fill(x, y, w, 1, colour)
        self.fill(x, y + h - 1, w, 1, colour)
        self.fill(x, y, 1, h, colour)
        self.fill(x + w - 1, y, 1, h, colour)

    def bevel(self, x, y, w, h, light, dark):
        self.fill(x, y, w, 1, light)
        self.fill(x, y, 1, h, light)
        self.fill(x, y + h - 1, w, 1, dark)
        self.fill(x + w - 1, y, 1, h, dark)

    def disc(self, cx, cy, r, colour):
        for y in range(int(cy - r) - 1, int(cy + r) + 2):
            for x in range(int(cx - r) - 1, int(cx + r) + 2):
                if (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 <= r * r:
                    self.set(x, y, colour)

    def line(self, x0, y0, x1, y1, colour, width=1.0):
        """A straight stroke: every pixel whose centre lies near the segment."""
        length2 = (x1 - x0) ** 2 + (y1 - y0) ** 2 or 1e-9
        for y in range(int(min(y0, y1) - width) - 1, int(max(y0, y1) + width) + 2):
            for x in range(int(min(x0, x1) - width) - 1, int(max(x0, x1) + width) + 2):
                px, py = x + 0.5, y + 0.5
                t = max(0.0, min(1.0, ((px - x0) * (x1 - x0) + (py - y0) * (y1 - y0)) / length2))
                dx, dy = px - (x0 + t * (x1 - x0)), py - (y0 + t * (y1 - y0))
                if dx * dx + dy * dy <= (width / 2) ** 2:
                    self.set(x, y, colour)

    def pattern(self, x, y, rows, colour, scale=1):
        for j, row in enumerate(rows):
            for i, c in enumerate(row):
                if c == "#":
                    self.fill(x + i * scale, y + j * scale, scale, scale, colour)

    def paste(self, other, x, y):
        for j in range(other.height):
            src = other.pixels[j * other.width * 3:(j + 1) * other.width * 3]
            if 0 <= y + j < self.height:
                i = ((y + j) * self.width + x) * 3
                self.pixels[i:i + len(src)] = src


def text_width(text, scale=1):
    glyphs = [GLYPHS.get(c.upper(), GLYPHS["?"]) for c in text]
    return sum((len(g[0]) + 1) * scale for g in glyphs) - scale if glyphs else 0


def text(img, x, y, s, colour=INK, scale=1, centre=False):
    if centre:
        x -= text_width(s, scale) // 2
    for c in s:
        glyph = GLYPHS.get(c.upper(), GLYPHS["?"])
        img.pattern(x, y, glyph, colour, scale)
        x += (len(glyph[0]) + 1) * scale


def well(img, x, y, w, h):
    """A sunken white field behind a text control."""
    img.fill(x, y, w, h, WELL)
    img.fill(x, y, w, 1, WELL_EDGE)
    img.fill(x, y, 1, h, WELL_EDGE)


def groove(img, x, y, w, h):
    img.frame(x, y, w, h, FACE_SHADE)
    img.frame(x + 1, y + 1, w, h, EDGE_LIGHT)
    img.frame(x, y, w, h, (176, 182, 204))


def rounded_box(img, x, y, w, h, fill, edge, key=KEY):
    img.fill(x, y, w, h, fill)
    img.frame(x, y, w, h, edge)
    for cx, cy in ((x, y), (x + w - 1, y), (x, y + h - 1), (x + w - 1, y + h - 1)):
        img.set(cx, cy, key)


def button_face(img, x, y, w, h, pressed, key=KEY):
    rounded_box(img, x, y, w, h, BUTTON_DOWN if pressed else BUTTON, EDGE, key)
    if pressed:
        img.fill(x + 1, y + 1, w - 2, 1, (160, 170, 204))
    else:
        img.fill(x + 1, y + 1, w - 2, 1, EDGE_LIGHT)
        img.fill(x + 1, y + h - 2, w - 2, 1, FACE_SHADE)


def strip(frames, fw, fh, draw, background=KEY, height=None):
    img = Image(frames * fw, height or fh, background)
    for n in range(frames):
        draw(img, n * fw, n)
    return img


def push_button(w, h, label, frames=2, key=KEY, height=None):
    """Frame 0 up, frame 1 pressed; the label moves one pixel when pressed."""
    def draw(img, ox, n):
        pressed = n % 2 == 1
        button_face(img, ox, 0, w, h, pressed, key)
        if callable(label):
            label(img, ox + pressed, pressed)
        else:
            text(img, ox + w // 2 + pressed, (h - 5) // 2 + pressed, label, INK, 1, True)
    return strip(frames, w, h, draw, key, height)


def arrow(img, cx, cy, direction, colour, size=3):
    """A filled triangle pointing up, down, left or right around (cx, cy)."""
    for i in range(size):
        if direction in ("up", "down"):
            row = cy - size // 2 + i if direction == "up" else cy + size // 2 - i
            img.fill(cx - i, row, 2 * i + 1, 1, colour)
        else:
            col = cx - size // 2 + i if direction == "left" else cx + size // 2 - i
            img.fill(col, cy - i, 1, 2 * i + 1, colour)


def lamp(w, h, on_colour, off_colour, shape="round"):
    def draw(img, ox, n):
        colour = on_colour if n else off_colour
        if shape == "round":
            img.disc(ox + w / 2, h / 2, min(w, h) / 2, EDGE)
            img.disc(ox + w / 2, h / 2, min(w, h) / 2 - 1, colour)
            if n:
                img.set(ox + w // 2 - 1, h // 2 - 1, (255, 236, 220))
        else:
            rounded_box(img, ox, 0, w, h, colour, EDGE)
            if n:
                img.fill(ox + 2, 1, w - 4, 1, tuple(min(255, c + 60) for c in colour))
    return strip(2, w, h, draw)


# ---- knobs, sliders, meters --------------------------------------------------

def knob_strip(body, rim, pointer, frames=64, size=28):
    centre = size / 2
    def draw(img, ox, n):
        for angle in (-135, -90, -45, 0, 45, 90, 135):   # scale ticks
            a = math.radians(angle)
            img.line(ox + centre + 11.5 * math.sin(a), centre - 11.5 * math.cos(a),
                     ox + centre + 13.2 * math.sin(a), centre - 13.2 * math.cos(a), EDGE, 1.2)
        img.disc(ox + centre, centre, 10.5, rim)
        for y in range(size):        # body lit from the top left
            for x in range(size):
                dx, dy = x + 0.5 - centre, y + 0.5 - centre
                if dx * dx + dy * dy <= 9.5 * 9.5:
                    shade = 1.0 - 0.018 * (dx + dy)
                    img.set(ox + x, y, tuple(max(0, min(254, int(c * shade))) for c in body))
        a = math.radians(-135 + 270 * n / (frames - 1))
        img.line(ox + centre + 2.5 * math.sin(a), centre - 2.5 * math.cos(a),
                 ox + centre + 9.0 * math.sin(a), centre - 9.0 * math.cos(a), pointer, 2.2)
    return strip(frames, size, size, draw)


def vertical_track(w, h):
    img = Image(w, h, FACE)
    centre = w // 2
    for y in range(19, h - 18, 12):     # scale marks along the thumb's travel
        img.fill(2, y, 4, 1, EDGE)
        img.fill(w - 6, y, 4, 1, EDGE)
    img.fill(centre - 2, 6, 4, h - 12, (60, 64, 96))
    img.fill(centre - 1, 7, 2, h - 14, (30, 32, 52))
    img.fill(centre + 2, 6, 1, h - 12, EDGE_LIGHT)
    return img


def vertical_thumb(w, h):
    img = Image(w, h, KEY)
    rounded_box(img, 1, 0, w - 2, h, BUTTON, EDGE)
    for y in range(3, h - 3):
        tone = 250 - abs(y - h // 2) * 3
        img.fill(2, y, w - 4, 1, (tone - 12, tone - 8, tone))
    img.fill(2, h // 2 - 1, w - 4, 2, INK)
    for y in (h // 2 - 6, h // 2 + 5):
        img.fill(4, y, w - 8, 1, EDGE)
    return img


def horizontal_track(w, h):
    img = Image(w, h, FACE)
    for x in range(13, w - 12, 10):
        img.fill(x, 0, 1, 2, EDGE)
        img.fill(x, h - 2, 1, 2, EDGE)
    img.fill(8, h // 2 - 2, w - 16, 4, (60, 64, 96))
    img.fill(9, h // 2 - 1, w - 18, 2, (30, 32, 52))
    img.fill(8, h // 2 + 2, w - 16, 1, EDGE_LIGHT)
    return img


def horizontal_thumb(w, h):
    img = Image(w, h, KEY)
    rounded_box(img, 0, 0, w, h, BUTTON, EDGE)
    for x in range(2, w - 2):
        tone = 250 - abs(x - w // 2) * 3
        img.fill(x, 2, 1, h - 4, (tone - 12, tone - 8, tone))
    img.fill(w // 2 - 1, 2, 2, h - 4, INK)
    return img


def meter_colour(fraction, lit):
    if fraction > 0.86:
        colour = (236, 60, 44)
    elif fraction > 0.66:
        colour = (240, 200, 40)
    else:
        colour = (64, 204, 96)
    return colour if lit else tuple(c // 3 + 40 for c in colour)


def vertical_meter(w, h, top, bottom):
    """Frame 0 dark segments, frame 1 lit; the gaps are transparent."""
    def draw(img, ox, n):
        img.fill(ox + 1, top - 2, w - 2, bottom - top + 5, (40, 44, 70))
        for y in range(bottom, top - 1, -3):
            fraction = (bottom - y) / (bottom - top)
            img.fill(ox + 2, y - 1, w - 4, 2, meter_colour(fraction, n == 1))
    return strip(2, w, h, draw)


def horizontal_meter(w, h, left, right):
    def draw(img, ox, n):
        img.fill(ox, 0, w, h, (40, 44, 70))
        for x in range(left, right + 1, 3):
            fraction = (x - left) / (right - left)
            img.fill(ox + x, 1, 2, h - 2, meter_colour(fraction, n == 1))
    return strip(2, w, h, draw)


# ---- switches ----------------------------------------------------------------

def segment_switch(w, h, cells, labels, key=None):
    """One frame per choice; the chosen cell is drawn pressed and lit."""
    def draw(img, ox, n):
        if key is None:
            img.fill(ox, 0, w, h, FACE)
        for i, ((x0, x1), label) in enumerate(zip(cells, labels)):
            chosen = i == n
            img.fill(ox + x0, 0, x1 - x0, h, ACCENT if chosen else BUTTON)
            img.frame(ox + x0, 0, x1 - x0, h, EDGE)
            colour = EDGE_LIGHT if chosen else INK
            text(img, ox + (x0 + x1) // 2, (h - 5) // 2, label, colour, 1, True)
    return strip(len(cells), w, h, draw, key or FACE)


def part_label(number):
    """Part number badge, one frame per tone group (colour of the badge)."""
    def draw(img, ox, n):
        img.fill(ox, 0, 18, 16, FACE)
        rounded_box(img, ox, 0, 16, 16, GROUP_COLOURS[n], EDGE, FACE)
        img.fill(ox + 1, 1, 14, 1, tuple(min(255, c + 50) for c in GROUP_COLOURS[n]))
        text(img, ox + 8, 3, str(number), EDGE_LIGHT, 1, True)
        # one dot per tone group under the number
        for g in range(3):
            img.fill(ox + 4 + g * 3, 11, 2, 2, EDGE_LIGHT if g < n else tuple(c // 2 for c in GROUP_COLOURS[n]))
    return strip(4, 18, 16, draw, FACE)


# ---- bitmap fonts ------------------------------------------------------------

def bitmap_font(glyphs, advances, height):
    img = Image(sum(advances), height, KEY)
    x = 0
    for rows, advance in zip(glyphs, advances):
        assert len(rows[0]) < advance and len(rows) == height
        img.pattern(x, 0, rows, INK)
        x += advance
    return img


# ---- keyboards ---------------------------------------------------------------

def keyboard_sheet():
    """Four rows of 35: normal, pressed, greyed, greyed and pressed. Across:
    the black key (5 wide, top 22 rows) at 0, then the nine white key shapes
    A0, C, D, E, F, G, A, B and C8 at 5, 12 .. 61, 8 wide and 7 apart, so that
    neighbours share their border column. A white shape shows its notches (the
    columns its black neighbours cover) cut out in the face colour: the
    keyboard never copies them, and they make each shape tell itself apart."""
    img = Image(69, 140, FACE)
    looks = [((250, 250, 252), (24, 24, 34)), ((180, 196, 240), (90, 110, 190)),
             ((208, 210, 216), (120, 122, 132)), ((170, 180, 206), (120, 130, 170))]
    # Columns of each white shape hidden under a black key, in the top 22 rows.
    notches = [(6, 7), (4, 5, 6, 7), (0, 1, 6, 7), (0, 1, 2, 3), (4, 5, 6, 7),
               (0, 1, 5, 6, 7), (0, 1, 2, 6, 7), (0, 1, 2, 3), ()]
    for row, (white, black) in enumerate(looks):
        y = row * 35
        img.fill(0, y, 5, 22, black)
        img.fill(1, y + 18, 3, 3, tuple(min(255, c + 70) for c in black))
        img.fill(0, y + 21, 5, 1, (12, 12, 20))
        for shape, covered in enumerate(notches):
            x = 5 + shape * 7
            img.fill(x, y, 8, 35, white)
            img.fill(x, y, 1, 35, EDGE)
            img.fill(x + 7, y, 1, 35, EDGE)
            img.fill(x, y + 34, 8, 1, EDGE)
            img.fill(x + 1, y + 31, 6, 1, tuple(c - 24 for c in white))
            for column in covered:
                img.fill(x + column, y, 1, 22, FACE)
    return img


def scale_key(w, h, notch_left, notch_right, black):
    def draw(img, ox, n):
        pressed = n == 1
        if black:
            colour = (96, 110, 170) if pressed else (30, 30, 44)
            rounded_box(img, ox, 0, w, h, colour, (10, 10, 16))
            img.fill(ox + 2, h - 6, w - 4, 3, tuple(min(255, c + 60) for c in colour))
            return
        colour = (186, 200, 240) if pressed else (252, 252, 254)
        rounded_box(img, ox, 0, w, h, colour, EDGE)
        img.fill(ox + 1, h - 4, w - 2, 2, tuple(c - 26 for c in colour))
        if notch_left:
            img.fill(ox, 0, notch_left, 54, KEY)
            img.fill(ox + notch_left, 0, 1, 54, EDGE)
            img.fill(ox, 54, notch_left + 1, 1, EDGE)
        if notch_right:
            img.fill(ox + w - notch_right, 0, notch_right, 54, KEY)
            img.fill(ox + w - notch_right - 1, 0, 1, 54, EDGE)
            img.fill(ox + w - notch_right - 1, 54, notch_right + 1, 1, EDGE)
    return strip(2, w, h, draw)


# ---- panel faces -------------------------------------------------------------

def panel(w, h, title=None, band=30):
    img = Image(w, h, FACE)
    img.bevel(0, 0, w, h, EDGE_LIGHT, EDGE)
    img.bevel(1, 1, w - 2, h - 2, FACE_LIGHT, FACE_SHADE)
    if title:
        img.fill(4, 4, w - 8, band - 6, BAND)
        img.fill(4, band - 3, w - 8, 1, EDGE)
        img.fill(4, 4, w - 8, 1, EDGE_LIGHT)
        text(img, 12, 10, title, INK, 2)
    return img


def labels(img, rows):
    """Captions: (text, centre x, y)."""
    for caption, cx, y in rows:
        text(img, cx, y, caption, INK, 1, True)


def knob_caption(img, caption, knob_x, knob_y):
    text(img, knob_x + 14, knob_y - 7, caption, INK, 1, True)


def spin_well(img, x, y, width):
    well(img, x, y, width - 8, 12)


def tab_row(img, tabs, chosen, height):
    for i, (x0, x1, caption) in enumerate(tabs):
        if i == chosen:
            img.fill(x0, 0, x1 - x0, height, FACE)
            img.fill(x0, 0, x1 - x0, 1, EDGE)
            img.fill(x0, 0, 1, height, EDGE)
            img.fill(x1 - 1, 0, 1, height, EDGE)
        else:
            img.fill(x0, 0, x1 - x0, height, BAND)
            img.frame(x0, 0, x1 - x0, height, EDGE)
        text(img, (x0 + x1) // 2, (height - 5) // 2, caption, INK if i == chosen else EDGE, 1, True)


# ---- the pictures ------------------------------------------------------------

def part_row_y(p):
    return 35 * p + 2 * (p // 4)


def main_page():
    img = Image(700, 566, FACE)
    img.bevel(0, 0, 700, 566, EDGE_LIGHT, EDGE)
    for p in range(16):
        y = part_row_y(p)
        img.fill(2, y + 1, 528, 33, FACE_LIGHT if p % 2 == 0 else FACE)
        img.fill(2, y + 34, 528, 1, FACE_SHADE)
        if p % 4 == 3 and p < 15:
            img.fill(2, y + 35, 528, 2, BAND)
        well(img, 38, y + 10, 19, 16)          # bank and program
        well(img, 68, y + 10, 127, 17)         # tone name
        well(img, 256, y + 17, 27, 11)         # volume
        well(img, 457, y + 17, 27, 11)         # pan
        text(img, 270, y + 4, "VOL", INK, 1, True)
        text(img, 298, y + 4, "LEVEL", INK, 1, False)
        text(img, 471, y + 4, "PAN", INK, 1, True)
    img.fill(530, 0, 2, 566, EDGE)
    img.fill(532, 0, 1, 566, EDGE_LIGHT)
    # the right-hand column
    img.fill(536, 6, 158, 38, BAND)
    img.frame(536, 6, 158, 38, EDGE)
    text(img, 615, 12, "BELVANTINE", INK, 2, True)
    text(img, 615, 32, "ORCHESTRAL SYNTHESIZER", ACCENT, 1, True)
    labels(img, [("HELP", 547, 47), ("TEMPLATE", 585, 50), ("OUTPUT", 629, 50), ("SETTING", 674, 50)])
    groove(img, 559, 101, 139, 140)
    groove(img, 559, 250, 139, 80)
    labels(img, [("VOICES", 594, 286), ("PEAK", 594, 298), ("POLYPHONY", 671, 258)])
    well(img, 618, 281, 26, 14)
    well(img, 618, 293, 26, 14)
    well(img, 658, 310, 27, 11)
    groove(img, 559, 338, 139, 220)
    labels(img, [("MASTER", 631, 346), ("MIDI", 578, 360), ("L", 665, 548), ("R", 678, 548),
                 ("RESET ALL", 589, 473), ("RESET FX", 589, 515)])
    well(img, 617, 540, 27, 11)
    return img


def effect_mini(page):
    img = Image(132, 132, FACE)
    img.bevel(0, 0, 132, 132, EDGE_LIGHT, EDGE)
    tab_row(img, [(0, 68, ""), (68, 132, "")], page, 24)
    text(img, 34, 4, "CHORUS", INK, 1, True)
    text(img, 100, 4, "REVERB", INK, 1, True)
    img.fill(0, 24, 132, 1, EDGE)
    if page == 0:
        knob_caption(img, "REV SEND", 20, 83)
        knob_caption(img, "LEVEL", 83, 83)
        well(img, 21, 116, 28, 11)
        well(img, 84, 116, 28, 11)
    else:
        knob_caption(img, "LEVEL", 53, 83)
        well(img, 53, 116, 28, 11)
    return img


def tone_browser():
    img = panel(490, 280, "TONE BROWSER")
    labels(img, [("PART", 38, 64), ("BANK", 72, 47)])
    img.frame(13, 83, 416, 190, EDGE)
    labels(img, [("PREVIEW", 456, 130)])
    return img


def part_edit(rhythm):
    img = panel(432, 258 if rhythm else 432, "RHYTHM EDIT" if rhythm else "PART EDIT")
    well(img, 83, 40, 19, 16)
    well(img, 113, 40, 127, 17)
    labels(img, [("PREVIEW", 360, 33), ("STORE", 403, 33)])
    groove(img, 6, 60, 420, 52)
    labels(img, [("VOLUME", 68, 65), ("MIDI", 17, 83)])
    for caption, x, y, bx, by in (("PAN", 225, 63, 257, 79), ("REV SEND", 291, 63, 323, 79),
                                  ("CHO SEND", 358, 63, 390, 79)):
        text(img, bx + 11, by - 8, caption, INK, 1, True)
        spin_well(img, bx, by, 30)
    spin_well(img, 53, 76, 30)
    if rhythm:
        groove(img, 6, 120, 420, 130)
        labels(img, [("KEY", 40, 126), ("STEREO", 160, 128), ("FOLLOW", 238, 126), ("EQ", 287, 126)])
        rows = (("LEVEL", 23, 195), ("PAN", 63, 195), ("COARSE", 103, 195), ("FINE", 143, 195),
                ("REV", 182, 195), ("CHORUS", 221, 195), ("LOW", 310, 126), ("MID", 347, 126),
                ("HIGH", 384, 126), ("VEL DYN", 329, 195))
        for caption, x, y in rows:
            knob_caption(img, caption, x, y)
            spin_well(img, x + 2, y + 29, 30)
        return img
    for top, height in ((118, 62), (184, 62), (250, 62), (316, 62)):
        groove(img, 6, top, 420, height)
    labels(img, [("SOLO", 44, 124), ("RETRIG", 84, 124), ("EQ", 251, 190), ("PORTA", 43, 322),
                 ("SCALE TUNE", 364, 320)])
    rows = (("VEL SW", 130, 126), ("ATTACK", 190, 126), ("DECAY", 230, 126), ("RELEASE", 270, 126),
            ("VEL ATK", 330, 126), ("VEL DYN", 370, 126), ("CHARACT", 50, 192), ("CUTOFF", 130, 192),
            ("RESO", 170, 192), ("LOW", 278, 192), ("MID", 318, 192), ("HIGH", 358, 192),
            ("FINE", 30, 258), ("COARSE", 70, 258), ("VIB RATE", 149, 258), ("VIB DEP", 199, 258),
            ("VIB DLY", 249, 258), ("RND RATE", 330, 258), ("RND DEP", 370, 258),
            ("TIME", 70, 324), ("PAN KF", 134, 324), ("MOD DEP", 200, 324), ("BEND", 267, 324))
    for caption, x, y in rows:
        knob_caption(img, caption, x, y)
        spin_well(img, x + 2, y + 29, 30)
    groove(img, 28, 380, 371, 41)     # under the keyboard
    return img


def scale_tune():
    img = panel(270, 286, "SCALE TUNE")
    labels(img, [("TEMPERAMENT", 48, 42)])
    img.frame(18, 76, 230, 90, EDGE)
    names = ["C", "C#", "D", "EB", "E", "F", "F#", "G", "G#", "A", "BB", "B"]
    knobs = [14, 32, 49, 67, 84, 119, 135, 154, 170, 189, 205, 224]
    for i, name in enumerate(names):
        y = 226 if i in (0, 2, 4, 5, 7, 9, 11) else 195
        text(img, knobs[i] + 14, y, name, INK, 1, True)
    return img


SPIN_WIDTHS = {1002: 30, 1003: 36, 1004: 42}


def effect_knobs(img, rows, knob_y, box_y):
    """Captions over the knobs and wells under their value boxes:
    (caption, knob x, box type, box x)."""
    for caption, x, box, box_x in rows:
        knob_caption(img, caption, x, knob_y)
        spin_well(img, box_x, box_y, SPIN_WIDTHS[box])


def reverb_panel():
    img = panel(546, 140, "REVERB")
    labels(img, [("PRESET", 420, 32)])
    text(img, 15, 33, "REVERB TYPE", INK)
    groove(img, 8, 62, 530, 70)
    effect_knobs(img, (("PRE DLY", 21, 1003, 20), ("TIME", 65, 1002, 67), ("SIZE", 110, 1002, 112),
                       ("HI CUT", 155, 1004, 152), ("DENSITY", 202, 1002, 204),
                       ("DIFFUSE", 249, 1002, 251), ("LF FREQ", 304, 1003, 303),
                       ("LF GAIN", 345, 1002, 347), ("HF FREQ", 400, 1004, 396),
                       ("HF GAIN", 440, 1002, 442), ("LEVEL", 495, 1002, 498)), 85, 114)
    return img


def chorus_panel(delay):
    img = panel(546, 141, "DELAY" if delay else "CHORUS")
    labels(img, [("PRESET", 420, 33)])
    text(img, 15, 34, "TYPE", INK)
    groove(img, 8, 62, 530, 72)
    if delay:
        rows = (("TIME L", 25, 1003, 25), ("TIME C", 76, 1003, 76), ("TIME R", 128, 1003, 128),
                ("LEVEL L", 188, 1002, 189), ("LEVEL C", 228, 1002, 229), ("LEVEL R", 269, 1002, 269),
                ("FEEDBACK", 329, 1002, 331), ("HF DAMP", 383, 1004, 379))
    else:
        rows = (("PRE DLY", 25, 1003, 24), ("RATE", 81, 1004, 76), ("DEPTH", 138, 1002, 139),
                ("PHASE", 195, 1002, 197), ("FEEDBACK", 253, 1002, 255), ("CUTOFF", 383, 1003, 383))
        text(img, 339, 86, "FILTER", INK, 1, True)
    effect_knobs(img, rows + (("REV SEND", 442, 1002, 442), ("LEVEL", 492, 1002, 493)), 86, 115)
    return img


def output_assign():
    img = panel(439, 256, "OUTPUT ASSIGN")
    text(img, 36, 50, "OUTPUT ROUTING", INK)
    for column, (name_x, pair_x) in enumerate(((36, 168), (245, 378))):
        text(img, name_x + 64, 98, "TONE", EDGE, 1, True)
        for i in range(4):
            text(img, pair_x + 12 * i + 4, 100, str(i + 1), INK)
        for part in range(1, 9):
            y = 91 + 19 * part
            text(img, name_x - 8, y + 4, str(column * 8 + part), INK, 1, True)
            well(img, name_x - 2, y - 1, 133, 14)
    return img


def settings_panel():
    img = panel(325, 178, "SETTINGS")
    img.frame(8, 34, 308, 136, EDGE)
    return img


def settings_page(page):
    img = Image(306, 134, FACE)
    tab_row(img, [(0, 102, "TUNING"), (102, 204, "FILES"), (204, 306, "OPTIONS")], page, 15)
    if page == 0:
        knob_caption(img, "TUNING", 49, 63)
        knob_caption(img, "KEY SHIFT", 99, 63)
        text(img, 230, 62, "SCALE TUNE", INK, 1, True)
        spin_well(img, 43, 92, 42)
        spin_well(img, 102, 92, 30)
    elif page == 1:
        for caption, y in (("USER TONES", 32), ("PERFORMANCE", 55), ("REVERB PRESETS", 79),
                           ("CHORUS PRESETS", 103)):
            text(img, 30, y + 4, caption, INK)
            img.fill(100, y + 6, 60, 1, FACE_SHADE)
    return img


def about_panel():
    img = panel(436, 319, "ABOUT")
    text(img, 218, 46, "BELVANTINE", ACCENT, 4, True)
    text(img, 218, 72, "ORCHESTRAL SAMPLE SYNTHESIZER", INK, 1, True)
    img.fill(30, 92, 376, 1, EDGE)
    return img


def templates_panel():
    img = panel(421, 300, "TEMPLATES")
    labels(img, [("TEMPLATE", 38, 46), ("DEMO", 231, 33)])
    img.frame(23, 83, 369, 189, EDGE)
    return img


def template_pictures():
    """Fourteen stage plans seen from above: rows of seats, one colour per
    section, a different seating for every template."""
    sections = [(86, 140, 206), (206, 120, 70), (98, 168, 104), (170, 110, 190), (200, 170, 60)]

    def draw(img, ox, n):
        img.fill(ox, 0, 365, 185, (236, 232, 222))
        img.fill(ox, 150, 365, 35, (210, 200, 180))
        text(img, ox + 182, 162, "TEMPLATE %d" % (n + 1), INK, 2, True)
        cx, cy = 182.5, 150
        img.fill(ox + 170, 138, 25, 8, INK)          # the conductor's stand
        rows = 2 + n % 4
        for r in range(rows):
            radius = 28 + r * (110 // rows)
            seats = 7 + r * 4 + (n % 3) * 2
            for s in range(seats):
                a = math.pi * (0.08 + 0.84 * s / max(1, seats - 1))
                x = cx - radius * math.cos(a)
                y = cy - radius * math.sin(a) * 1.1
                # Sections are sectors of the stage, two rows deep.
                fraction = s / max(1, seats - 1)
                section = (int(fraction * (2 + n % 3) * 0.999) + r // 2 + n) % len(sections)
                img.disc(ox + x, y, 3.2, sections[section])
    return strip(14, 365, 185, draw, FACE)


def face_button(w, h, caption):
    return push_button(w, h, caption)


def browse_icon(img, ox, pressed):
    """A little list with a magnifier: the tone browser."""
    for y in (6, 9, 12):
        img.fill(ox + 4, y, 8, 1, INK)
    img.disc(ox + 13, 12, 3.5, INK)
    img.disc(ox + 13, 12, 2.2, BUTTON_DOWN if pressed else BUTTON)
    img.line(ox + 15, 14, ox + 17, 16, INK, 1.6)


def cycle_button(w, h, off_caption, on_caption, frames=4):
    """Frames: off, off pressed, on, on pressed; a lamp shows the state."""
    def draw(img, ox, n):
        on, pressed = n >= 2, n % 2 == 1
        button_face(img, ox, 0, w, h, pressed)
        img.fill(ox + 3 + pressed, h // 2 - 1 + pressed, 4, 3, GREEN_ON if on else GREEN_OFF)
        text(img, ox + 8 + (w - 8) // 2 + pressed, (h - 5) // 2 + pressed,
             on_caption if on else off_caption, INK, 1, True)
    return strip(frames, w, h, draw)


def flip_button():
    def draw(img, ox, n):
        button_face(img, ox, 0, 33, 10, False)
        if n == 0:
            img.fill(ox + 3, 1, 27, 8, FACE_SHADE)
            text(img, ox + 16, 2, "---", EDGE, 1, True)
        else:
            text(img, ox + 16, 2, "MONO" if n == 1 else "STEREO", INK, 1, True)
    return strip(3, 33, 10, draw)


def check_box():
    def draw(img, ox, n):
        img.fill(ox, 0, 9, 9, WELL)
        img.frame(ox, 0, 9, 9, EDGE)
        if n:
            img.line(ox + 2, 4, ox + 4, 6.5, INK, 1.5)
            img.line(ox + 4, 6.5, ox + 7.5, 1.5, INK, 1.5)
    return strip(2, 9, 9, draw)


def close_button():
    def draw(img, ox, n):
        button_face(img, ox, 0, 10, 10, n == 1)
        d = n
        img.line(ox + 2.5 + d, 2.5 + d, ox + 7.5 + d, 7.5 + d, INK, 1.3)
        img.line(ox + 7.5 + d, 2.5 + d, ox + 2.5 + d, 7.5 + d, INK, 1.3)
    return strip(2, 10, 10, draw)


def arrow_button(w, h, direction, key=KEY, frame_h=None):
    fh = frame_h or h
    def draw(img, ox, n):
        button_face(img, ox, 0, w, fh, n == 1, key)
        arrow(img, ox + w // 2 + n, fh // 2 + n, direction, INK, 4 if w > 10 else 3)
    return strip(2, w, fh, draw, key, h)


def small_arrow(direction):
    """The spin arrows, keyed on black."""
    def draw(img, ox, n):
        img.fill(ox, 0, 7, 6, BUTTON_DOWN if n else BUTTON)
        img.frame(ox, 0, 7, 6, EDGE)
        arrow(img, ox + 3, 3 if direction == "up" else 2, direction, INK, 3)
    return strip(2, 7, 6, draw, BLACK_KEY)


def menu_button(w, h, caption):
    def draw(img, ox, pressed):
        text(img, ox + (w - 8) // 2, (h - 5) // 2 + pressed, caption, INK, 1, True)
        arrow(img, ox + w - 8, h // 2 + pressed, "down", INK, 3)
    return push_button(w, h, draw)


def output_pairs():
    """Four round selectors 10 wide at 12-pixel steps; one lit per frame."""
    def draw(img, ox, n):
        for i in range(4):
            x = ox + 12 * i
            img.disc(x + 5, 5.5, 5, EDGE)
            img.disc(x + 5, 5.5, 4, ACCENT if i == n else WELL)
            text(img, x + 4, 3, str(i + 1), EDGE_LIGHT if i == n else INK, 1, False)
    return strip(4, 46, 11, draw)


def filter_switch():
    """Three stacked choices, 10 rows each."""
    def draw(img, ox, n):
        img.fill(ox, 0, 38, 30, FACE)
        for i, caption in enumerate(("OFF", "LPF", "HPF")):
            chosen = i == n
            img.fill(ox, 10 * i, 38, 10, ACCENT if chosen else BUTTON)
            img.frame(ox, 10 * i, 38, 10, EDGE)
            text(img, ox + 19, 10 * i + 2, caption, EDGE_LIGHT if chosen else INK, 1, True)
    return strip(3, 38, 30, draw, FACE)


def dropdown_face():
    def draw(img, ox, n):
        button_face(img, ox, 0, 17, 14, n == 1)
        arrow(img, ox + 8 + n, 7 + n, "down", INK, 4)
    return strip(2, 17, 14, draw)


BITMAPS = [
    (374, "part-peak-lamp", lambda: lamp(6, 6, RED_ON, RED_OFF)),
    (375, "arrow-down", lambda: arrow_button(14, 14, "down", frame_h=13)),
    (376, "main-page", main_page),
    (377, "chorus-mini-page", lambda: effect_mini(0)),
    (378, "knob-light", lambda: knob_strip((232, 234, 242), EDGE, INK)),
    (379, "knob-blue", lambda: knob_strip((110, 128, 196), (46, 52, 96), (250, 250, 255))),
    (380, "part-edit-button", lambda: face_button(31, 14, "EDIT")),
    (381, "effect-edit-button", lambda: face_button(34, 14, "EDIT")),
    (382, "browse-button", lambda: push_button(20, 20, browse_icon)),
    (383, "help-button", lambda: face_button(12, 12, "?")),
    (384, "open-button", lambda: face_button(33, 17, "OPEN")),
    (385, "master-meter", lambda: vertical_meter(10, 176, 5, 174)),
    (386, "master-peak-lamp", lambda: lamp(8, 8, RED_ON, RED_OFF)),
    (387, "midi-lamp", lambda: lamp(8, 8, GREEN_ON, GREEN_OFF)),
    (388, "effect-switch", lambda: cycle_button(73, 14, "OFF", "ON")),
    (389, "part-meter", lambda: horizontal_meter(118, 4, 1, 115)),
    (390, "reset-button", lambda: face_button(33, 17, "RESET")),
    (391, "dropdown", dropdown_face),
    (392, "reverb-mini-page", lambda: effect_mini(1)),
    (393, "fader-thumb", lambda: vertical_thumb(20, 38)),
    (394, "fader-track", lambda: vertical_track(20, 157)),
    (395, "slider-thumb", lambda: horizontal_thumb(27, 13)),
    (396, "slider-track", lambda: horizontal_track(127, 13)),
    (397, "effect-lamp", lambda: lamp(30, 6, GREEN_ON, GREEN_OFF, "bar")),
    (398, "arrow-up", lambda: arrow_button(14, 13, "up")),
    (399, "modified-lamp", lambda: lamp(8, 12, AMBER_ON, AMBER_OFF, "bar")),
] + [
    # Part badges: the switch of part p shows bitmap 415 for part 1, 408-414
    # for parts 2-8 and 400-407 for parts 9-16.
    (400 + i, "part-%d" % (i + 9 if i < 8 else (i - 6 if i < 15 else 1)),
     (lambda n: lambda: part_label(n))(i + 9 if i < 8 else (i - 6 if i < 15 else 1)))
    for i in range(16)
] + [
    (416, "bank-tabs", lambda: segment_switch(
        414, 15, [(0, 60), (60, 120), (120, 180), (180, 239), (239, 298), (298, 357), (357, 414)],
        ["GROUP 1", "GROUP 2", "GROUP 3", "GROUP 4", "GROUP 5", "GROUP 6", "RHYTHM"])),
    (417, "cancel-button", lambda: face_button(42, 13, "CANCEL")),
    (418, "close-button", close_button),
    (419, "ok-button", lambda: face_button(42, 13, "OK")),
    (420, "preset-user-switch", lambda: segment_switch(102, 11, [(0, 51), (63, 102)],
                                                       ["PRESET", "USER"], KEY)),
    (421, "apply-button", lambda: face_button(42, 13, "APPLY")),
    (422, "play-button", lambda: face_button(40, 12, "PLAY")),
    (423, "tone-browser", tone_browser),
    (424, "keyboard", keyboard_sheet),
    (426, "store-button", lambda: face_button(32, 12, "STORE")),
    (427, "spin-down", lambda: small_arrow("down")),
    (428, "on-off-button", lambda: cycle_button(25, 11, "OFF", "ON")),
    (429, "stereo-button", flip_button),
    (430, "spin-up", lambda: small_arrow("up")),
    (431, "scale-tune", scale_tune),
    (432, "rhythm-edit", lambda: part_edit(True)),
    (433, "part-edit", lambda: part_edit(False)),
    (434, "arrow-right", lambda: arrow_button(14, 13, "right")),
    (435, "arrow-left", lambda: arrow_button(14, 13, "left")),
    (436, "scale-key-c", lambda: scale_key(30, 82, 0, 6, False)),
    (437, "scale-key-e", lambda: scale_key(30, 82, 6, 0, False)),
    (438, "scale-key-d", lambda: scale_key(30, 82, 6, 6, False)),
    (439, "scale-key-black", lambda: scale_key(14, 53, 0, 0, True)),
    (474, "reverb-type", lambda: segment_switch(168, 11, [(0, 59), (59, 116), (116, 168)],
                                                ["TYPE 1", "TYPE 2", "TYPE 3"])),
    (475, "filter-type", filter_switch),
    (476, "chorus-delay", lambda: segment_switch(122, 11, [(0, 66), (66, 122)], ["CHORUS", "DELAY"])),
    (477, "reverb", reverb_panel),
    (478, "delay", lambda: chorus_panel(True)),
    (479, "chorus", lambda: chorus_panel(False)),
    (480, "output-assign", output_assign),
    (481, "reset-small-button", lambda: face_button(35, 12, "RESET")),
    (482, "output-pair", output_pairs),
    (483, "options-page", lambda: settings_page(2)),
    (484, "settings", settings_panel),
    (485, "files-page", lambda: settings_page(1)),
    (486, "tuning-page", lambda: settings_page(0)),
    (487, "about", about_panel),
    (488, "save-button", lambda: face_button(35, 12, "SAVE")),
    (490, "wide-button", lambda: face_button(37, 20, "OK")),
    (491, "load-button", lambda: face_button(35, 12, "LOAD")),
    (493, "check-box", check_box),
    (498, "map-menu-button", lambda: menu_button(41, 18, "MAP")),
    (499, "map-save-button", lambda: face_button(41, 18, "SAVE")),
    (500, "about-button", lambda: face_button(46, 18, "ABOUT")),
    (501, "digit-font", lambda: bitmap_font(DIGIT_FONT, [3 if d == 1 else 5 for d in range(10)], 6)),
    (502, "small-font", lambda: bitmap_font([g for _, g in SMALL_FONT],
                                            [5, 5, 4, 5, 5, 6, 5, 5, 5, 5], 5)),
    (511, "templates", templates_panel),
    (512, "template-pictures", template_pictures),
]

SIZES = {
    374: (12, 6), 375: (28, 14), 376: (700, 566), 377: (132, 132), 378: (1792, 28),
    379: (1792, 28), 380: (62, 14), 381: (68, 14), 382: (40, 20), 383: (24, 12), 384: (66, 17),
    385: (20, 176), 386: (16, 8), 387: (16, 8), 388: (292, 14), 389: (236, 4), 390: (66, 17),
    391: (34, 14), 392: (132, 132), 393: (20, 38), 394: (20, 157), 395: (27, 13), 396: (127, 13),
    397: (60, 6), 398: (28, 13), 399: (16, 12), 416: (2898, 15), 417: (84, 13), 418: (20, 10),
    419: (84, 13), 420: (204, 11), 421: (84, 13), 422: (80, 12), 423: (490, 280), 424: (69, 140),
    426: (64, 12), 427: (14, 6), 428: (100, 11), 429: (99, 10), 430: (14, 6), 431: (270, 286),
    432: (432, 258), 433: (432, 432), 434: (28, 13), 435: (28, 13), 436: (60, 82), 437: (60, 82),
    438: (60, 82), 439: (28, 53), 474: (504, 11), 475: (114, 30), 476: (244, 11), 477: (546, 140),
    478: (546, 141), 479: (546, 141), 480: (439, 256), 481: (70, 12), 482: (184, 11),
    483: (306, 134), 484: (325, 178), 485: (306, 134), 486: (306, 134), 487: (436, 319),
    488: (70, 12), 490: (74, 20), 491: (70, 12), 493: (18, 9), 498: (82, 18), 499: (82, 18),
    500: (92, 18), 501: (48, 6), 502: (50, 5), 511: (421, 300), 512: (5110, 185),
}
SIZES.update({400 + i: (72, 16) for i in range(16)})


# ---- PNG ---------------------------------------------------------------------

def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def filter_row(kind, row, prior):
    """One scan line under filter `kind` (0 none .. 4 Paeth), 3 bytes per pixel."""
    if kind == 0:
        return row
    out = bytearray(len(row))
    for i, x in enumerate(row):
        a = row[i - 3] if i >= 3 else 0
        b = prior[i]
        c = prior[i - 3] if i >= 3 else 0
        if kind == 1:
            predictor = a
        elif kind == 2:
            predictor = b
        elif kind == 3:
            predictor = (a + b) >> 1
        else:
            predictor = paeth(a, b, c)
        out[i] = (x - predictor) & 0xFF
    return bytes(out)


def encode_png(img):
    stride = img.width * 3
    prior = bytes(stride)
    raw = bytearray()
    for y in range(img.height):
        row = bytes(img.pixels[y * stride:(y + 1) * stride])
        # The usual choice: the filter whose bytes, read as signed, sum smallest.
        best = None
        for kind in range(5):
            data = filter_row(kind, row, prior)
            score = sum(v if v < 128 else 256 - v for v in data)
            if best is None or score < best[0]:
                best = (score, kind, data)
        raw.append(best[1])
        raw += best[2]
        prior = row

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", img.width, img.height, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    for old in os.listdir(folder):
        if old.endswith(".png") and old[:3].isdigit():
            os.remove(os.path.join(folder, old))
    for resource, name, draw in BITMAPS:
        img = draw()
        assert (img.width, img.height) == SIZES[resource], (resource, img.width, img.height)
        with open(os.path.join(folder, "%d-%s.png" % (resource, name)), "wb") as out:
            out.write(encode_png(img))
    assert sorted(r for r, _, _ in BITMAPS) == sorted(SIZES)


if __name__ == "__main__":
    main()
