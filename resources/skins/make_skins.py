#!/usr/bin/env python3
"""Draws the editor's skin bitmaps: one 8-bit RGB PNG per bitmap resource,
named "<resource id>-<name>.png", each exactly at the size the editor expects.

Everything is drawn here with Pillow (python3-pil) and the Liberation fonts
(fonts-liberation); no picture comes from anywhere else. The PNGs are kept in
the repository, so building the editor needs neither.

Pure blue, RGB (0, 0, 255), is the colour the editor treats as transparent.
It appears only where a control drawn colour-keyed over the panel face must
let the face show through (outside a knob's disc, a button's rounded
corners, between a bitmap font's strokes); edges keep a blend with the face
colour they sit on. The two spin arrows key on black and contain none.
Filmstrips are a row of equal frames, frame n at n x frame width.

  make_skins.py [FOLDER]      write the bitmaps (default: beside this script)
  make_skins.py --check       draw everything twice and compare: the bytes of
                              both runs must be equal, and their pixels equal
                              to the committed PNGs
  make_skins.py --sheet FILE  a contact sheet of every bitmap
  make_skins.py --pages DIR   every face with its controls' bitmaps in place
"""
import sys

sys.dont_write_bytecode = True

import io  # noqa: E402
import math  # noqa: E402
import os  # noqa: E402
import tempfile  # noqa: E402

from PIL import Image  # noqa: E402

import layouts  # noqa: E402
import skinart as art  # noqa: E402
from skinart import BLACK_KEY, KEY, Canvas, SANS, SANS_BOLD, SERIF_BOLD, darker, lighter, mix  # noqa: E402
from skinart import text, vgradient  # noqa: E402

# ---- palette -------------------------------------------------------------------

INK = layouts.INK                      # the editor's text colour
CHASSIS_TOP = (200, 204, 213)          # the brushed frame between plates
CHASSIS_BOTTOM = (178, 183, 194)
PLATE = (226, 229, 235)                # where every control sits
PLATE_HI = (248, 249, 252)
PLATE_LO = (160, 166, 181)
GROOVE_DARK = (168, 173, 187)
GROOVE_LIGHT = (246, 247, 250)
CAPTION = INK
SUBCAPTION = (72, 78, 112)
TITLE_TOP = (60, 67, 118)              # title bands
TITLE_BOTTOM = (34, 38, 76)
TITLE_TEXT = (240, 242, 250)
TITLE_MID = mix(TITLE_TOP, TITLE_BOTTOM, 0.5)
WELL = (250, 250, 247)                 # value wells
WELL_RIM = (120, 126, 144)
WELL_SHADE = (214, 216, 222)
DISPLAY = (232, 238, 230)              # name displays and selectors
DISPLAY_RIM = (96, 104, 118)
DISPLAY_SHADE = (204, 212, 204)
KEYCAP_TOP = (252, 252, 253)
KEYCAP_BOTTOM = (212, 216, 225)
KEYCAP_EDGE = (96, 102, 122)
KEYCAP_DOWN_TOP = (194, 199, 211)
KEYCAP_DOWN_BOTTOM = (218, 221, 229)
LIT = (40, 60, 140)                    # a chosen segment of a switch
LIT_TEXT = (250, 250, 255)
KNOB_TRACK = (174, 180, 194)
KNOB_CAP_TOP = (108, 113, 127)
KNOB_CAP_BOTTOM = (40, 43, 52)
KNOB_RIM = (26, 28, 34)
ARC_UNIPOLAR = (236, 142, 30)
ARC_BIPOLAR = (40, 124, 226)
LED_GREEN = ((86, 236, 120), (46, 78, 58))
LED_RED = ((255, 76, 56), (92, 48, 50))
LED_AMBER = ((255, 184, 48), (104, 84, 52))
KEYBED = (44, 40, 46)
ABOUT_TOP = (40, 46, 86)
ABOUT_BOTTOM = (16, 18, 36)
ABOUT_TEXT = layouts.ABOUT_TEXT
GROUP_COLOURS = [(138, 44, 34), (116, 80, 8), (26, 94, 50), (48, 58, 150)]  # strings, brass, winds, keys

CAPTION_SIZE = 8


def caption(img, cx, cy, s, colour=CAPTION, size=CAPTION_SIZE, face=SANS_BOLD, anchor="m"):
    """A panel legend whose capitals are centred on (cx, cy) (anchor "m"), or
    start ("l") or end ("r") there."""
    cap = round(size * 0.72)
    baseline = int(round(cy + cap / 2))
    return text(img, cx, baseline, s, face, size, colour, anchor + "s")


# ---- keyed sprites ---------------------------------------------------------------

def sprite(w, h, bg, draw, after=None, ss=4, key=KEY):
    """One frame of a control drawn over the face colour `bg`; what it leaves
    empty becomes the key colour. `after` adds text at full size."""
    c = Canvas(w, h, bg, ss)
    draw(c)
    img = c.finish_keyed(key)
    if after:
        after(img)
    return img


def opaque(w, h, bg, draw, after=None, ss=4):
    c = Canvas(w, h, bg, ss)
    draw(c)
    img = c.finish()
    if after:
        after(img)
    return img


def keycap(c, x, y, w, h, r, pressed, top=KEYCAP_TOP, bottom=KEYCAP_BOTTOM, edge=KEYCAP_EDGE):
    """A push button's cap in a w x h box: up, it stands one pixel above its
    shadow; down, it sits in the shadow's place, darker and without shine."""
    body_h = h - 1
    if not pressed:
        c.rrect(x, y + 1, w, body_h, r, darker(PLATE_LO, 0.25))
        c.rrect(x, y, w, body_h, r, edge)
        c.rrect(x + 1, y + 1, w - 2, body_h - 2, max(0, r - 1), vgradient(top, bottom, y, y + body_h, c))
        c.rect(x + 1.5, y + 1, w - 3, 0.75, lighter(top, 0.6))
        return
    c.rrect(x, y + 1, w, body_h, r, edge)
    c.rrect(x + 1, y + 2, w - 2, body_h - 2, max(0, r - 1),
            vgradient(darker(KEYCAP_DOWN_TOP, 0.04), KEYCAP_DOWN_BOTTOM, y + 1, y + body_h, c))
    c.rect(x + 1.5, y + 2, w - 3, 0.75, darker(KEYCAP_DOWN_TOP, 0.12))


def push_button(w, h, label, frames=2, r=2.5, size=None, bg=PLATE):
    """Frame 0 released, frame 1 pressed; the caption sinks with the cap."""
    size = size or (9 if h >= 17 else 8 if h >= 12 else 7)

    def frame(n):
        pressed = n % 2 == 1

        def after(img):
            if callable(label):
                label(img, pressed)
            elif label:
                caption(img, w / 2, (h - 1) / 2 + pressed, label, size=size)
        return sprite(w, h, bg, lambda c: keycap(c, 0, 0, w, h, r, pressed), after)
    return art.strip([frame(n) for n in range(frames)])


def icon_button(w, h, icon, r=2.5, bg=PLATE):
    """A push button showing a drawn symbol instead of a caption."""
    def frame(n):
        pressed = n == 1

        def draw(c):
            keycap(c, 0, 0, w, h, r, pressed)
            icon(c, pressed)
        return sprite(w, h, bg, draw)
    return art.strip([frame(0), frame(1)])


def led(c, cx, cy, r, colours, on):
    """A round lamp: a dark bezel, the lens, and when lit its hot centre."""
    lit, dark = colours
    c.disc(cx, cy + 0.3, r, darker(PLATE_LO, 0.3))
    c.disc(cx, cy, r, (54, 58, 68))
    inner = r - max(0.8, r * 0.22)
    if on:
        c.disc(cx, cy, inner, vgradient(lighter(lit, 0.3), lit, cy - inner, cy + inner, c))
        c.disc(cx - inner * 0.25, cy - inner * 0.3, inner * 0.45, lighter(lit, 0.75))
    else:
        c.disc(cx, cy, inner, vgradient(lighter(dark, 0.18), darker(dark, 0.2), cy - inner, cy + inner, c))
        c.disc(cx - inner * 0.3, cy - inner * 0.35, inner * 0.3, lighter(dark, 0.3))


def round_lamp(size, colours, bg=PLATE):
    r = size / 2
    return art.strip([sprite(size, size, bg, lambda c, on=on: led(c, r, r, r, colours, on), ss=8)
                      for on in (False, True)])


def bar_lamp(w, h, colours, bg):
    """A lamp of a bar's shape; with a background it is colour-keyed at its
    rounded corners, without one it fills its whole frame."""
    lit, dark = colours

    def draw(c, on):
        c.rrect(0, 0, w, h, 1.5 if bg else 0, (54, 58, 68))
        colour = (lighter(lit, 0.35), lit) if on else (lighter(dark, 0.15), darker(dark, 0.15))
        c.rrect(1, 1, w - 2, h - 2, 1, vgradient(colour[0], colour[1], 1, h - 1, c))
        if on:
            c.rect(2, 1.2, w - 4, max(0.6, (h - 2) * 0.3), lighter(lit, 0.7))
    if bg is None:
        return art.strip([opaque(w, h, (54, 58, 68), lambda c, on=on: draw(c, on)) for on in (False, True)])
    return art.strip([sprite(w, h, bg, lambda c, on=on: draw(c, on)) for on in (False, True)])


# ---- knobs ------------------------------------------------------------------------

KNOB_SWEEP = 135.0


def knob_angle(n, frames, bipolar):
    """Pointer angle of frame n, degrees clockwise from the top. The bipolar
    knob's middle frame (where the editor shows a centred value) points
    straight up; the two halves share the rest of the sweep."""
    if not bipolar:
        return -KNOB_SWEEP + 2 * KNOB_SWEEP * n / (frames - 1)
    middle = frames // 2
    if n <= middle:
        return -KNOB_SWEEP + KNOB_SWEEP * n / middle
    return KNOB_SWEEP * (n - middle) / (frames - 1 - middle)


def knob_frame(size, angle, arc_colour, bipolar, bg=PLATE):
    cx = cy = size / 2

    def draw(c):
        ring_r, ring_w = size / 2 - 1.8, 2.4
        c.disc(cx, cy, ring_r + ring_w / 2, bg)
        c.arc(cx, cy, ring_r, ring_w, -KNOB_SWEEP, KNOB_SWEEP, KNOB_TRACK)
        start, end = (0.0, angle) if bipolar and angle >= 0 else (angle, 0.0) if bipolar else (-KNOB_SWEEP, angle)
        if end - start > 0.5:
            c.arc(cx, cy, ring_r, ring_w, start, end, arc_colour)
        if bipolar:
            c.disc(cx, cy - ring_r, 1.1, darker(arc_colour, 0.35))
        cap = size / 2 - 4.8
        c.disc(cx, cy + 0.9, cap + 0.4, darker(PLATE_LO, 0.35))
        c.disc(cx, cy, cap, KNOB_RIM)
        c.disc(cx, cy, cap - 0.7, vgradient(KNOB_CAP_TOP, KNOB_CAP_BOTTOM, cy - cap, cy + cap, c))
        c.arc(cx, cy, cap - 1.3, 0.8, -70, 70, lighter(KNOB_CAP_TOP, 0.25))
        a = math.radians(angle)
        sx, sy = math.sin(a), -math.cos(a)
        c.line(cx + 2.6 * sx, cy + 2.6 * sy, cx + (cap - 1.2) * sx, cy + (cap - 1.2) * sy, 1.9, (252, 252, 252))
        # the ring's end shows the value too
        c.disc(cx + ring_r * sx, cy + ring_r * sy, 1.5, lighter(arc_colour, 0.2))
    return sprite(size, size, bg, draw, ss=8)


def knob_strip(arc_colour, bipolar, frames=64, size=28):
    return art.strip([knob_frame(size, knob_angle(n, frames, bipolar), arc_colour, bipolar)
                      for n in range(frames)])


# ---- small buttons ------------------------------------------------------------------

def triangle(c, cx, cy, size, direction, colour):
    """A filled triangle of `size` pixels across, pointing up, down, left or right."""
    h = size * 0.62
    if direction == "up":
        pts = [(cx - size / 2, cy + h / 2), (cx + size / 2, cy + h / 2), (cx, cy - h / 2)]
    elif direction == "down":
        pts = [(cx - size / 2, cy - h / 2), (cx + size / 2, cy - h / 2), (cx, cy + h / 2)]
    elif direction == "left":
        pts = [(cx + h / 2, cy - size / 2), (cx + h / 2, cy + size / 2), (cx - h / 2, cy)]
    else:
        pts = [(cx - h / 2, cy - size / 2), (cx - h / 2, cy + size / 2), (cx + h / 2, cy)]
    c.polygon(pts, colour)


def arrow_button(w, h, direction, height=None):
    """The tone step and selector arrows; `height` pads the bitmap below the
    frames (the editor's image lists cut the frames from the top)."""
    def icon(c, pressed):
        triangle(c, w / 2, (h - 1) / 2 + pressed, 6, direction, INK)
    img = icon_button(w, h, icon, r=2)
    if height and height > h:
        padded = Image.new("RGB", (img.width, height), KEY)
        padded.paste(img, (0, 0))
        return padded
    return img


def help_icon(img, pressed):
    caption(img, 6, 5.5 + pressed, "?", size=9)


def browse_icon(c, pressed):
    """A short list and a magnifying glass: look through the tones."""
    d = pressed
    for i, y in enumerate((6, 9, 12)):
        c.rect(4, y + d, 7 if i < 2 else 5, 1.3, INK)
    c.ring(13, 11 + d, 3.6, 2.3, INK)
    c.line(15.4, 13.6 + d, 17.4, 15.8 + d, 1.8, INK)


def close_button():
    """The close cross on the title band."""
    def frame(n):
        pressed = n == 1

        def draw(c):
            base = lighter(TITLE_MID, 0.18) if not pressed else darker(TITLE_MID, 0.25)
            c.rrect(0, 0, 10, 10, 2, darker(TITLE_MID, 0.45))
            c.rrect(0.8, 0.8, 8.4, 8.4, 1.5, vgradient(lighter(base, 0.12), base, 0, 10, c))
            d = 0.5 if pressed else 0
            c.line(3.2, 3.2 + d, 6.8, 6.8 + d, 1.3, TITLE_TEXT)
            c.line(6.8, 3.2 + d, 3.2, 6.8 + d, 1.3, TITLE_TEXT)
        return sprite(10, 10, TITLE_MID, draw, ss=8)
    return art.strip([frame(0), frame(1)])


def blank_cap(c, pressed):
    """A plain key: its purpose is written on the face beside it."""
    c.rrect(11, 7.2 + pressed, 11, 1.6, 0.8, (140, 146, 162))


def window_icon(c, pressed):
    """A small window: the button opens a panel named on the face."""
    d = pressed
    c.rrect(10, 4 + d, 13, 8, 1, INK)
    c.rect(11, 6.5 + d, 11, 4.5, WELL)


def cycle_button(w, h, off_caption, on_caption, size=7):
    """Frames: off, off pressed, on, on pressed; a lamp on the cap shows the
    state and the caption says it."""
    def frame(n):
        on, pressed = n >= 2, n % 2 == 1
        lamp_r = min(2.2, (h - 5) / 2)

        def draw(c):
            keycap(c, 0, 0, w, h, 2, pressed)
            led(c, 3 + lamp_r + 0.5, (h - 1) / 2 + pressed, lamp_r + 0.6, LED_GREEN, on)

        def after(img):
            left = 4 + 2 * lamp_r
            caption(img, left + (w - left) / 2, (h - 1) / 2 + pressed, on_caption if on else off_caption,
                    size=size)
        return sprite(w, h, PLATE, draw, after, ss=8)
    return art.strip([frame(n) for n in range(4)])


def flip_button():
    """Frame per state of the stereo switch: 0 the tone has no stereo (flat,
    cannot be pressed), 1 mono, 2 stereo (lit)."""
    w, h = 33, 10

    def frame(n):
        def draw(c):
            if n == 0:
                c.rrect(0, 0, w, h, 2, (170, 175, 188))
                c.rrect(1, 1, w - 2, h - 2, 1.5, (214, 217, 224))
            elif n == 1:
                keycap(c, 0, 0, w, h, 2, False)
            else:
                c.rrect(0, 0, w, h - 1, 2, darker(LIT, 0.3))
                c.rrect(1, 1, w - 2, h - 3, 1.5, vgradient(lighter(LIT, 0.25), LIT, 1, h - 2, c))

        def after(img):
            colour = LIT_TEXT if n == 2 else INK
            caption(img, w / 2, (h - 1) / 2, "STEREO" if n == 2 else "MONO", colour, size=7)
        return sprite(w, h, PLATE, draw, after)
    return art.strip([frame(n) for n in range(3)])


def check_box():
    def frame(on):
        def draw(c):
            c.rrect(0, 0, 9, 9, 1.5, WELL_RIM)
            c.rrect(1, 1, 7, 7, 1, vgradient(WELL_SHADE, WELL, 1, 8, c))
            if on:
                c.line(2.2, 4.6, 3.8, 6.4, 1.5, INK)
                c.line(3.8, 6.4, 6.9, 2.3, 1.5, INK)
        return sprite(9, 9, PLATE, draw, ss=8)
    return art.strip([frame(False), frame(True)])


def menu_button(w, h, label):
    def after_label(img, pressed):
        caption(img, (w - 9) / 2 + 1, (h - 1) / 2 + pressed, label, size=9)

    def frame(n):
        pressed = n == 1

        def draw(c):
            keycap(c, 0, 0, w, h, 2.5, pressed)
            triangle(c, w - 8, (h - 1) / 2 + pressed, 5, "down", INK)
        return sprite(w, h, PLATE, draw, lambda img: after_label(img, pressed))
    return art.strip([frame(0), frame(1)])


def dropdown_face():
    """The button end of a popup text: the well it closes sits on the face."""
    w, h = 17, 14

    def frame(n):
        pressed = n == 1

        def draw(c):
            c.rrect(-3, 0, w + 3, h, 2, DISPLAY_RIM)
            top, bottom = (KEYCAP_TOP, KEYCAP_BOTTOM) if not pressed else (KEYCAP_DOWN_TOP, KEYCAP_DOWN_BOTTOM)
            c.rrect(1, 1, w - 2, h - 2, 1.5, vgradient(top, bottom, 1, h - 1, c))
            triangle(c, w / 2, h / 2 + pressed * 0.7, 6, "down", INK)
        return sprite(w, h, PLATE, draw)
    return art.strip([frame(0), frame(1)])


def spin_arrow(direction):
    """The spin boxes' arrows, 7 x 6, drawn whole: black is their key colour,
    so they hold none."""
    w, h = 7, 6

    def frame(n):
        pressed = n == 1

        def draw(c):
            c.rect(0, 0, w, h, WELL_RIM)
            top, bottom = (KEYCAP_TOP, KEYCAP_BOTTOM) if not pressed else (KEYCAP_DOWN_TOP, KEYCAP_DOWN_BOTTOM)
            inner_y = 1 if direction == "up" else 0
            c.rect(0, inner_y, w - 1, h - 1, vgradient(top, bottom, inner_y, inner_y + h - 1, c))
            triangle(c, (w - 1) / 2, inner_y + (h - 1) / 2 + pressed * 0.5, 4, direction, INK)
        img = opaque(w, h, PLATE, draw, ss=8)
        return img
    return art.strip([frame(0), frame(1)])


# ---- faders ---------------------------------------------------------------------------

def fader_track():
    """The master fader's slot with its scale; the thumb's centre runs from
    row 19 (maximum) to row 138 (minimum)."""
    w, h = 20, 157

    def draw(c):
        c.rrect(7, 14, 6, 130, 3, GROOVE_LIGHT)
        c.rrect(7, 13, 6, 130, 3, darker(PLATE_LO, 0.2))
        c.rrect(8, 14, 4, 128, 2, vgradient((40, 42, 52), (70, 74, 86), 14, 142, c))
        for i in range(9):
            y = 19 + (138 - 19) * i / 8
            long_tick = i % 4 == 0
            c.rect(0.5 if long_tick else 2, y - 0.5, 4.5 if long_tick else 3, 1, SUBCAPTION)
            c.rect(15 if long_tick else 15, y - 0.5, 4.5 if long_tick else 3, 1, SUBCAPTION)
    return opaque(w, h, PLATE, draw)


THUMB_TOP, THUMB_BOTTOM = (104, 108, 122), (46, 49, 58)


def thumb_cap(c, x, y, w, h, r):
    """A fader's dark cap with its shadow, in the box (x, y, w, h)."""
    c.rrect(x, y + 1, w, h, r, darker(PLATE_LO, 0.35))
    c.rrect(x, y, w, h, r, (22, 24, 30))
    c.rrect(x + 1, y + 1, w - 2, h - 2, r - 0.5, vgradient(THUMB_TOP, THUMB_BOTTOM, y + 1, y + h - 1, c))


def fader_thumb():
    """Grip lines across the cap and a white line at its middle, where the
    level reads."""
    def draw(c):
        thumb_cap(c, 1, 0, 18, 37, 3)
        for dy in (-10, -7, -4, 4, 7, 10):
            c.rect(3.5, 18 + dy, 13, 1, (30, 32, 40))
            c.rect(3.5, 19 + dy, 13, 0.6, (128, 132, 146))
        c.rect(2.5, 17.5, 15, 2, (250, 250, 250))
    return sprite(20, 38, PLATE, draw)


def slider_track():
    """A part's volume slot: the thumb's centre runs from column 13 (0) to
    113 (127); ticks under it every eighth of the way, longer at the ends."""
    w, h = 127, 13

    def draw(c):
        c.rrect(10, 5, 107, 4, 2, GROOVE_LIGHT)
        c.rrect(10, 4, 107, 4, 2, darker(PLATE_LO, 0.2))
        c.rrect(11, 4.8, 105, 2.6, 1.3, (44, 46, 56))
        for i in range(9):
            x = 13.5 + 100 * i / 8
            long_tick = i in (0, 8)
            c.rect(x - 0.5, 10 if not long_tick else 9.5, 1, 2.5 if not long_tick else 3, SUBCAPTION)
    return opaque(w, h, PLATE, draw)


def slider_thumb():
    def draw(c):
        thumb_cap(c, 3, 0, 21, 12, 2.5)
        for dx in (-6, -3.5, 3.5, 6):
            c.rect(13 + dx, 2.5, 0.9, 7, (30, 32, 40))
        c.rect(12.5, 1.5, 2, 9, (250, 250, 250))
    return sprite(27, 13, PLATE, draw)


# ---- meters -----------------------------------------------------------------------------

def meter_colour(position, lit):
    """LED colour at a meter position (100 a step of 12 dB, 500 full scale)."""
    if position >= 475:
        colour = (255, 70, 48) if lit else (84, 44, 44)
    elif position >= 400:
        colour = (255, 206, 50) if lit else (84, 76, 40)
    else:
        colour = (70, 226, 110) if lit else (40, 70, 52)
    return colour


METER_TROUGH = (28, 30, 38)


def vertical_meter_frame(lit):
    """A master meter: 10 x 176, position 0 at row 174 and 500 at row 5."""
    w, h = 10, 176
    img = Image.new("RGB", (w, h), METER_TROUGH)
    px = img.load()
    for y in range(5, 175):
        if (174 - y) % 3 == 2:
            continue
        position = (174 - y) * 500 / 169
        colour = meter_colour(position, lit)
        for x in range(2, 8):
            px[x, y] = colour
    for y in range(h):
        px[0, y] = px[w - 1, y] = (60, 64, 76)
    for x in range(w):
        px[x, 0] = px[x, h - 1] = (60, 64, 76)
    return img


def horizontal_meter_frame(lit):
    """A part meter: 118 x 4, position 0 at column 1 and 500 at column 115."""
    w, h = 118, 4
    img = Image.new("RGB", (w, h), METER_TROUGH)
    px = img.load()
    for x in range(1, 117):
        if (x - 1) % 3 == 2:
            continue
        position = (x - 1) * 500 / 114
        colour = meter_colour(position, lit)
        for y in (1, 2):
            px[x, y] = colour
    return img


# ---- part badges and switches -----------------------------------------------------------

def part_badge(number):
    """Frame per tone group of the part (strings, brass, winds, keys and
    percussion): the part's number on the group's colour. Frames are 18 wide;
    the switch shows their first 16 columns."""
    def frame(group):
        colour = GROUP_COLOURS[group]

        def draw(c):
            c.rrect(0, 0.6, 16, 15.4, 3, darker(PLATE_LO, 0.3))
            c.rrect(0, 0, 16, 15.4, 3, darker(colour, 0.45))
            c.rrect(0.8, 0.8, 14.4, 13.8, 2.4, vgradient(lighter(colour, 0.16), colour, 0.8, 14.6, c))
            c.rect(2, 1.3, 12, 0.8, lighter(colour, 0.5))

        def after(img):
            caption(img, 8, 7.5, str(number), (255, 255, 255), size=9)
        img = opaque(18, 16, PLATE, draw, after)
        return img
    return art.strip([frame(g) for g in range(4)])


def segment_switch(w, h, cells, labels, keyed=False, size=7):
    """Frame per choice: every cell a key, the chosen one lit. Keyed switches
    let the face show around and between their cells."""
    def frame(n):
        def draw(c):
            for i, (x0, x1) in enumerate(cells):
                if i == n:
                    c.rrect(x0, 0, x1 - x0, h, 2, darker(LIT, 0.35))
                    c.rrect(x0 + 1, 1, x1 - x0 - 2, h - 2, 1.5, vgradient(lighter(LIT, 0.3), LIT, 1, h - 1, c))
                else:
                    c.rrect(x0, 0, x1 - x0, h, 2, KEYCAP_EDGE)
                    c.rrect(x0 + 1, 1, x1 - x0 - 2, h - 2, 1.5, vgradient(KEYCAP_TOP, KEYCAP_BOTTOM, 1, h - 1, c))

        def after(img):
            for i, ((x0, x1), label) in enumerate(zip(cells, labels)):
                caption(img, (x0 + x1) / 2, (h - 1) / 2, label, LIT_TEXT if i == n else INK, size=size)
        return sprite(w, h, PLATE, draw, after) if keyed else opaque(w, h, PLATE, draw, after)
    return art.strip([frame(n) for n in range(len(cells))])


def stacked_switch(w, h, labels, size=7):
    """The chorus filter: three choices stacked, one lit."""
    rows = len(labels)
    rh = h / rows

    def frame(n):
        def draw(c):
            c.rrect(0, 0, w, h, 2, KEYCAP_EDGE)
            for i in range(rows):
                top, bottom = (lighter(LIT, 0.3), LIT) if i == n else (KEYCAP_TOP, KEYCAP_BOTTOM)
                c.rect(1, i * rh + (1 if i == 0 else 0.5), w - 2, rh - (1.5 if i in (0, rows - 1) else 1),
                       vgradient(top, bottom, i * rh, (i + 1) * rh, c))

        def after(img):
            for i, label in enumerate(labels):
                caption(img, w / 2, i * rh + (rh - 1) / 2 + 0.5, label, LIT_TEXT if i == n else INK, size=size)
        return opaque(w, h, PLATE, draw, after)
    return art.strip([frame(n) for n in range(rows)])


def output_pairs():
    """Four round selectors 10 wide at 12-pixel steps, one lit per frame."""
    def frame(n):
        def draw(c):
            for i in range(4):
                cx = 12 * i + 5
                c.disc(cx, 5.8, 5, darker(PLATE_LO, 0.25))
                c.disc(cx, 5.5, 5, KEYCAP_EDGE if i != n else darker(LIT, 0.3))
                top, bottom = (lighter(LIT, 0.35), LIT) if i == n else (KEYCAP_TOP, KEYCAP_BOTTOM)
                c.disc(cx, 5.5, 4.1, vgradient(top, bottom, 1.4, 9.6, c))

        def after(img):
            for i in range(4):
                caption(img, 12 * i + 5.2, 5, str(i + 1), LIT_TEXT if i == n else INK, size=7)
        return sprite(46, 11, PLATE, draw, after, ss=8)
    return art.strip([frame(n) for n in range(4)])


# ---- bitmap fonts ---------------------------------------------------------------------------

# Glyphs drawn at the left of their cells; a cell is the glyph's advance (the
# widths the editor's font table gives), its last column the gap. The small
# font's digits keep within four columns, so that "P-4" fits its 14-pixel
# label whole.
SMALL_FONT = [  # 5 rows: "-", "0".."6", "P", "U"
    ("-", [".....", ".....", ".###.", ".....", "....."]),
    ("0", [".##.", "#..#", "#..#", "#..#", ".##."]),
    ("1", [".#.", "##.", ".#.", ".#.", "###"]),
    ("2", ["###.", "...#", ".##.", "#...", "####"]),
    ("3", ["###.", "...#", ".##.", "...#", "###."]),
    ("4", ["#..#.", "#..#.", "####.", "...#.", "...#."]),
    ("5", ["####", "#...", "###.", "...#", "###."]),
    ("6", [".##.", "#...", "###.", "#..#", ".##."]),
    ("P", ["###.", "#..#", "###.", "#...", "#..."]),
    ("U", ["#..#", "#..#", "#..#", "#..#", ".##."]),
]
SMALL_FONT_WIDTHS = [5, 5, 4, 5, 5, 6, 5, 5, 5, 5]
DIGIT_FONT = [  # 6 rows: "0".."9"
    [".##.", "#..#", "#..#", "#..#", "#..#", ".##."],
    [".#", "##", ".#", ".#", ".#", ".#"],
    [".##.", "#..#", "..#.", ".#..", "#...", "####"],
    ["###.", "...#", ".##.", "...#", "...#", "###."],
    ["..#.", ".##.", "#.#.", "####", "..#.", "..#."],
    ["####", "#...", "###.", "...#", "...#", "###."],
    [".##.", "#...", "###.", "#..#", "#..#", ".##."],
    ["####", "...#", "..#.", ".#..", ".#..", ".#.."],
    [".##.", "#..#", ".##.", "#..#", "#..#", ".##."],
    [".##.", "#..#", "#..#", ".###", "...#", ".##."],
]
DIGIT_FONT_WIDTHS = [5, 3, 5, 5, 5, 5, 5, 5, 5, 5]


def bitmap_font(glyphs, widths, height):
    img = Image.new("RGB", (sum(widths), height), KEY)
    px = img.load()
    x = 0
    for rows, width in zip(glyphs, widths):
        assert len(rows) == height and all(len(r) < width or r[width - 1:] == "." for r in rows)
        for j, row in enumerate(rows):
            for i, ch in enumerate(row):
                if ch == "#":
                    px[x + i, j] = INK
        x += width
    return img


# ---- keyboards ----------------------------------------------------------------------------

# Looks of the keyboard's four rows: (white top, white bottom, black top face, black body).
KEY_LOOKS = [
    ((255, 255, 252), (226, 224, 216), (70, 70, 80), (20, 20, 26)),       # normal
    ((190, 208, 246), (150, 176, 232), (92, 120, 200), (40, 58, 120)),    # pressed
    ((196, 198, 204), (176, 178, 186), (112, 114, 124), (84, 86, 96)),    # greyed
    ((168, 182, 214), (146, 162, 202), (104, 120, 170), (70, 84, 130)),   # greyed and pressed
]
KEY_BORDER = (78, 78, 90)


def keyboard_sheet():
    """Four rows of 35: normal, pressed, greyed, greyed and pressed. Across:
    the black key (5 wide, top 22 rows) at 0, then the nine white key shapes
    A0, C, D, E, F, G, A, B and C8 at 5, 12 .. 61, 8 wide and 7 apart, so that
    neighbours share their border column. The keyboard copies only the parts
    of a white shape that no black key covers; the rest is left dark."""
    img = Image.new("RGB", (69, 140), KEY_LOOKS[0][3])
    for row, (white_top, white_bottom, black_top, black_body) in enumerate(KEY_LOOKS):
        y0 = row * 35
        pressed = row % 2 == 1
        key = Canvas(5, 22, black_body, 4)
        key.rect(0, 0, 5, 22, black_body)
        face_end = 19 if not pressed else 20.5
        key.rrect(0.9, -1, 3.2, face_end + 1, 0.8, vgradient(black_top, darker(black_top, 0.35), 0, face_end, key))
        key.rect(0.9, face_end - 0.2, 3.2, 0.8, lighter(black_top, 0.35))
        img.paste(key.finish(), (0, y0))
        white = Canvas(8, 35, KEY_BORDER, 4)
        white.rect(1, 0, 6, 34, vgradient(white_top, white_bottom, 0, 34, white))
        if pressed:
            white.rect(1, 0, 6, 2, darker(white_top, 0.12))
        else:
            white.rect(1, 31.5, 6, 1.5, darker(white_bottom, 0.12))
        white_img = white.finish()
        for shape in range(9):
            img.paste(white_img, (5 + 7 * shape, y0))
        hidden = [x for x in range(5, 69) if x not in KEY_TOPS_SHOWN]
        for x in hidden:
            img.paste(KEY_NOTCH, (x, y0, x + 1, y0 + 22))
    return img


# Columns of the sheet whose top 22 rows some white key shows: for each shape
# (at 5 + 7 n) the columns from its left offset over its top width (A0 shows
# 6, C8 all 8). The others lie under black keys and are never copied.
KEY_TOP_PARTS = [(0, 6), (0, 4), (2, 4), (4, 3), (0, 4), (2, 3), (3, 3), (4, 3), (0, 8)]
KEY_TOPS_SHOWN = {5 + 7 * n + offset + i for n, (offset, width) in enumerate(KEY_TOP_PARTS) for i in range(width)}
KEY_NOTCH = (12, 10, 14)  # a colour the keyboard never shows


def scale_key(w, h, notch_left, notch_right, black):
    """The scale tune's key buttons, released and pressed; a white key's
    notches, where the black keys stand, are left to the face."""
    def frame(n):
        pressed = n == 1

        def draw(c):
            if black:
                body = (40, 58, 120) if pressed else (22, 22, 28)
                top = (92, 120, 200) if pressed else (72, 72, 84)
                c.rrect(0, -3, w, h + 3, 2.5, body)
                end = h - (4 if not pressed else 2.5)
                c.rrect(1.5, -2, w - 3, end + 2, 2, vgradient(top, darker(top, 0.4), 0, end, c))
                c.rect(2, end - 0.5, w - 4, 1, lighter(top, 0.3))
                return
            top, bottom = ((190, 208, 246), (150, 176, 232)) if pressed else ((255, 255, 252), (222, 220, 212))
            c.polygon(white_outline(w, h, notch_left, notch_right, 0), KEY_BORDER)
            c.polygon(white_outline(w, h, notch_left, notch_right, 1), vgradient(top, bottom, 0, h, c))
            if not pressed:
                c.rect(1 + 1, h - 5, w - 4, 2, darker(bottom, 0.12))
        return sprite(w, h, KEYBED, draw)
    return art.strip([frame(0), frame(1)])


def white_outline(w, h, left, right, inset):
    """A white key's outline with its notches (black keys reach row 55)."""
    notch_y = 55
    r = 2.5
    pts = []
    pts.append(((left + inset) if left else inset, inset))
    pts.append(((w - right - inset) if right else w - inset, inset))
    if right:
        pts += [(w - right - inset, notch_y + inset), (w - inset, notch_y + inset)]
    pts += [(w - inset, h - r - inset), (w - r - inset, h - inset), (r + inset, h - inset), (inset, h - r - inset)]
    if left:
        pts += [(inset, notch_y + inset), (left + inset, notch_y + inset)]
    return pts


# ---- template pictures ----------------------------------------------------------------------

STAGE = (238, 233, 221)
STAGE_BOARD = (226, 219, 204)
SECTION_COLOURS = {
    "Strings": (168, 64, 46), "Basses": (112, 44, 34), "Woodwinds": (36, 118, 66), "Brass": (176, 122, 14),
    "Horns": (140, 96, 20), "Percussion": (70, 80, 170), "Keyboard": (96, 60, 150), "Soloist": (200, 40, 110),
}
TEMPLATE_NAMES = ["Full Orchestra 1", "Full Orchestra 2", "Full Orchestra 3", "Full Orchestra 4", "Baroque",
                  "Classic", "Concerto", "String Trio", "String Quartet", "Piano Quintet", "Wood Winds Quintet",
                  "Flute Quartet", "Flute Ensemble", "Marching Band"]
# Orchestral seatings: (section, row, first and last fraction of the arc, seats).
ORCHESTRA = {
    0: [("Strings", 0, 0.0, 1.0, 12), ("Strings", 1, 0.0, 1.0, 16), ("Basses", 2, 0.78, 1.0, 5),
        ("Woodwinds", 2, 0.25, 0.75, 10), ("Horns", 3, 0.1, 0.4, 5), ("Brass", 3, 0.42, 0.75, 6),
        ("Percussion", 3, 0.8, 1.0, 3)],
    1: [("Strings", 0, 0.0, 1.0, 12), ("Strings", 1, 0.0, 1.0, 16), ("Basses", 2, 0.0, 0.2, 5),
        ("Woodwinds", 2, 0.25, 0.75, 10), ("Horns", 3, 0.6, 0.9, 5), ("Brass", 3, 0.25, 0.58, 6),
        ("Percussion", 3, 0.0, 0.2, 3)],
    2: [("Strings", 0, 0.0, 1.0, 12), ("Strings", 1, 0.0, 1.0, 16), ("Keyboard", 2, 0.0, 0.18, 2),
        ("Woodwinds", 2, 0.22, 0.78, 10), ("Basses", 2, 0.82, 1.0, 4), ("Horns", 3, 0.1, 0.38, 4),
        ("Brass", 3, 0.4, 0.72, 6), ("Percussion", 3, 0.78, 1.0, 3)],
    3: [("Strings", 0, 0.0, 1.0, 14), ("Strings", 1, 0.0, 1.0, 18), ("Basses", 2, 0.8, 1.0, 6),
        ("Woodwinds", 2, 0.2, 0.76, 12), ("Horns", 3, 0.05, 0.35, 6), ("Brass", 3, 0.37, 0.8, 9),
        ("Percussion", 3, 0.84, 1.0, 4)],
    4: [("Strings", 0, 0.05, 0.95, 8), ("Strings", 1, 0.1, 0.9, 8), ("Keyboard", 0, 0.45, 0.55, 1),
        ("Woodwinds", 2, 0.3, 0.7, 4), ("Basses", 2, 0.78, 0.95, 2)],
    5: [("Strings", 0, 0.0, 1.0, 10), ("Strings", 1, 0.05, 0.95, 12), ("Basses", 2, 0.8, 1.0, 3),
        ("Woodwinds", 2, 0.28, 0.72, 6), ("Horns", 3, 0.3, 0.5, 2), ("Percussion", 3, 0.55, 0.65, 1)],
    6: [("Strings", 1, 0.0, 1.0, 12), ("Strings", 2, 0.0, 1.0, 16), ("Basses", 3, 0.8, 1.0, 4),
        ("Woodwinds", 3, 0.25, 0.75, 8), ("Brass", 3, 0.05, 0.22, 4)],
}
# Chamber groups: (section, x, y, label) on the stage, centred at the front.
CHAMBER = {
    7: [("Strings", -60, 0, "Vn"), ("Strings", 0, -18, "Va"), ("Strings", 60, 0, "Vc")],
    8: [("Strings", -75, 4, "Vn 1"), ("Strings", -25, -16, "Vn 2"), ("Strings", 25, -16, "Va"),
        ("Strings", 75, 4, "Vc")],
    9: [("Keyboard", 0, -30, "Pf"), ("Strings", -90, 6, "Vn 1"), ("Strings", -45, 14, "Vn 2"),
        ("Strings", 45, 14, "Va"), ("Strings", 90, 6, "Vc")],
    10: [("Woodwinds", -90, 6, "Fl"), ("Woodwinds", -45, -14, "Ob"), ("Horns", 0, -24, "Hn"),
         ("Woodwinds", 45, -14, "Cl"), ("Woodwinds", 90, 6, "Fg")],
    11: [("Woodwinds", -75, 4, "Fl"), ("Strings", -25, -16, "Vn"), ("Strings", 25, -16, "Va"),
         ("Strings", 75, 4, "Vc")],
}


def stage_floor(c, w, h):
    c.rect(0, 0, w, h, STAGE)
    for i in range(0, h, 12):
        c.rect(0, i, w, 0.7, STAGE_BOARD)
    c.rect(0, 146, w, 39, (214, 207, 192))
    c.rect(0, 146, w, 1, (190, 182, 166))


def seat(c, x, y, colour, r=3.6):
    c.disc(x, y + 0.7, r, darker(colour, 0.5))
    c.disc(x, y, r, vgradient(lighter(colour, 0.35), colour, y - r, y + r, c))


def orchestra_seats(c, plan, cx, cy):
    for section, row, first, last, count in plan:
        radius = 34 + 27 * row
        for s in range(count):
            t = first + (last - first) * (s + 0.5) / count
            a = math.pi * (0.06 + 0.88 * t)
            seat(c, cx - radius * math.cos(a) * 1.25, cy - radius * math.sin(a), SECTION_COLOURS[section])


def marching_seats(c):
    ranks = [("Woodwinds", 8), ("Woodwinds", 8), ("Brass", 8), ("Brass", 8), ("Horns", 6), ("Percussion", 6)]
    for r, (section, count) in enumerate(ranks):
        for s in range(count):
            x = 182.5 + (s - (count - 1) / 2) * 22
            seat(c, x, 28 + r * 20, SECTION_COLOURS[section], 4)
    seat(c, 182.5, 14, SECTION_COLOURS["Soloist"], 4.4)


def template_picture(n):
    """A stage plan seen from above, one dot per player coloured by section,
    the template's name and a key to the colours."""
    w, h = 365, 185
    c = Canvas(w, h, STAGE, 4)
    stage_floor(c, w, h)
    cx, cy = 182.5, 140
    labels = []
    if n in ORCHESTRA:
        c.rrect(cx - 9, cy - 4, 18, 8, 2, (120, 110, 96))
        plan = ORCHESTRA[n]
        if n == 6:
            c.disc(cx, cy - 26, 9, (60, 50, 40))
            seat(c, cx, cy - 26, SECTION_COLOURS["Keyboard"], 6)
            plan = plan + [("Keyboard", 0, 0.5, 0.5, 0)]
        orchestra_seats(c, plan, cx, cy)
        sections = [p[0] for p in plan]
    elif n in CHAMBER:
        for section, dx, dy, label in CHAMBER[n]:
            big = 14 if section == "Keyboard" else 9
            seat(c, cx + dx * 1.15, 92 + dy * 1.3, SECTION_COLOURS[section], big)
            labels.append((cx + dx * 1.15, 92 + dy * 1.3 + big + 8, label))
        sections = [p[0] for p in CHAMBER[n]]
    elif n == 12:
        for row, count in ((0, 5), (1, 7)):
            for s in range(count):
                a = math.pi * (0.12 + 0.76 * (s + 0.5) / count)
                radius = 46 + 30 * row
                seat(c, cx - radius * math.cos(a) * 1.3, cy - radius * math.sin(a), SECTION_COLOURS["Woodwinds"], 5)
        sections = ["Woodwinds"]
    else:
        marching_seats(c)
        sections = ["Soloist", "Woodwinds", "Brass", "Horns", "Percussion"]
    img = c.finish()
    caption(img, 10, 10, "%d" % (n + 1), SUBCAPTION, size=10, anchor="l")
    text(img, 28, 15, TEMPLATE_NAMES[n], SERIF_BOLD, 13, INK, "ls")
    for x, y, label in labels:
        caption(img, x, y, label, INK, size=9)
    legend(img, [s for i, s in enumerate(sections) if s not in sections[:i]])
    return img


def legend(img, sections):
    names = {"Soloist": "Drum major"} if "Soloist" in sections and "Keyboard" not in sections else {}
    widths = [art.text_width(names.get(s, s), SANS, 8) + 12 for s in sections]
    gap = min(14, (341 - sum(widths)) / max(1, len(sections) - 1))
    x = 12.0
    for section, width in zip(sections, widths):
        c = Canvas(10, 10, (214, 207, 192), 4)
        seat(c, 5, 5, SECTION_COLOURS[section], 3.6)
        img.paste(c.finish(), (int(x), 160))
        caption(img, int(x) + 12, 165, names.get(section, section), INK, size=8, face=SANS, anchor="l")
        x += width + gap


def template_pictures():
    return art.strip([template_picture(n) for n in range(14)])


# ---- faces: shared parts ------------------------------------------------------------------------

SS = 4


def chassis(w, h, seed, top=CHASSIS_TOP, bottom=CHASSIS_BOTTOM):
    """A canvas of brushed metal, ready for plates."""
    base = Image.new("RGB", (w, h))
    column = Image.new("RGB", (1, h))
    for y in range(h):
        column.putpixel((0, y), mix(top, bottom, y / max(1, h - 1)))
    base.paste(column.resize((w, h), Image.NEAREST))
    art.brushed(base, (0, 0, w, h), seed, 7)
    c = Canvas(w, h, top, SS)
    c.img = base.resize((w * SS, h * SS), Image.NEAREST)
    return c


def window_frame(c, w, h):
    """The panel's outer edge: a dark line and a light one inside it."""
    c.rect(0, 0, w, 1, (70, 76, 96))
    c.rect(0, h - 1, w, 1, (70, 76, 96))
    c.rect(0, 0, 1, h, (70, 76, 96))
    c.rect(w - 1, 0, 1, h, (70, 76, 96))
    c.rect(1, 1, w - 2, 0.75, (236, 238, 244))
    c.rect(1, 1, 0.75, h - 2, (228, 231, 238))


def plate(c, x, y, w, h, r=3, colour=PLATE):
    """A raised plate with a soft shadow: the surface controls sit on."""
    c.shadow(x, y, w, h, r, 1.6, 0.45, dy=1.2)
    c.rrect(x, y, w, h, r, PLATE_LO)
    c.rrect(x + 0.75, y + 0.75, w - 1.5, h - 1.5, max(0, r - 0.75), PLATE_HI)
    c.rrect(x + 1.5, y + 1.5, w - 2.25, h - 2.25, max(0, r - 1.5), colour)


def title_band(c, w, h=27):
    c.rect(1, 1, w - 2, h, vgradient(TITLE_TOP, TITLE_BOTTOM, 1, h + 1, c))
    c.rect(1, 1, w - 2, 0.75, lighter(TITLE_TOP, 0.35))
    c.rect(1, h + 1, w - 2, 1, (18, 20, 42))
    c.shadow(1, h + 1, w - 2, 1, 0, 1.2, 0.5, dy=0.8)


def title_text(img, s, x=12, y=15):
    caption(img, x, y, s, TITLE_TEXT, size=12, anchor="l")


def well(c, x, y, w, h, fill=WELL, rim=WELL_RIM, shade=WELL_SHADE, r=1.5):
    """A sunken field that a value is written in."""
    c.rrect(x, y + 0.75, w, h, r, PLATE_HI)
    c.rrect(x, y, w, h, r, rim)
    c.rrect(x + 1, y + 1, w - 2, h - 2, max(0, r - 1), fill)
    c.rect(x + 1.5, y + 1, w - 3, 1, shade)


def display(c, x, y, w, h):
    """A darker-rimmed sunken window for names: tone names, presets, keys."""
    well(c, x, y, w, h, DISPLAY, DISPLAY_RIM, DISPLAY_SHADE, 2)


def groove(c, x, y, length, vertical=True):
    """An engraved divider between groups of controls."""
    if vertical:
        c.rect(x, y, 1, length, GROOVE_DARK)
        c.rect(x + 1, y, 1, length, GROOVE_LIGHT)
    else:
        c.rect(x, y, length, 1, GROOVE_DARK)
        c.rect(x, y + 1, length, 1, GROOVE_LIGHT)


def spin_well(c, x, y, code):
    """The well of a spin box (its arrows stand at its right end)."""
    w = layouts.CONTROL_SIZES[code][0]
    well(c, x, y, w - 6, 12)


def value_well(c, x, y, code):
    """Wells of the plain value texts, a little larger than the text."""
    w, h = layouts.CONTROL_SIZES[code]
    well(c, x - 2, y - 1, w + 3, h + 2)


def popup_well(c, x, y, code):
    display(c, x, y, layouts.POPUP_FACE_AT[code] + 3, 14)


def part_selector(c, x, y):
    display(c, x + 9, y + 7, 27, 16)


def decorate(c, face_id):
    """Wells under every text control of a face, from its layout."""
    for code, x, y in layouts.FACES[face_id]():
        if code in (1002, 1003, 1004):
            spin_well(c, x, y, code)
        elif code in (801, 802, 805):
            value_well(c, x, y, code)
        elif code == 806:
            well(c, x - 3, y - 1, 134, 14)
        elif code in (1401, 1402, 1403):
            popup_well(c, x, y, code)
        elif code == 1001:
            part_selector(c, x, y)
        elif code == 1005:
            display(c, x + 1, y, 126, 15)


def paste_tracks(img, face_id):
    """Meters' unlit bars and the sliders' tracks, as the controls draw them."""
    for code, x, y in layouts.FACES[face_id]():
        if code == 1101:
            img.paste(vertical_meter_frame(False), (x, y))
        elif code == 1102:
            img.paste(horizontal_meter_frame(False), (x, y))
        elif code == 301:
            img.paste(fader_track(), (x, y))
        elif code == 302:
            img.paste(slider_track(), (x, y))


def frame_of(img, n, frames):
    w = img.width // frames
    return img.crop((n * w, 0, (n + 1) * w, img.height))


def paste_keyed(img, picture, at, key=KEY):
    """Pastes a keyed picture, leaving its key-coloured pixels out."""
    mask = Image.new("L", picture.size, 255)
    px, mp = picture.load(), mask.load()
    for y in range(picture.height):
        for x in range(picture.width):
            if px[x, y] == key:
                mp[x, y] = 0
    img.paste(picture, at, mask)


def check_texts(img, face_id):
    """The editor's own texts must reach 4.5:1 on the face under them."""
    for l, t, r, b, colour in layouts.text_rects(face_id):
        art.check_contrast(img, (l, t, r, b), colour, "face %d text at %d,%d" % (face_id, l, t))


def knob_caption(img, x, y, s, size=8):
    caption(img, x + 14, y - 4.5, s, size=size)


def finish_face(c, face_id):
    img = c.finish()
    paste_tracks(img, face_id)
    return img


# ---- the mixer page -----------------------------------------------------------------------------------

def part_row(c, y):
    """One part's strip: the display of its bank, program and tone name, and
    the wells of its volume and pan."""
    plate(c, 3, y + 0.5, 527, 33.5, 2)
    display(c, 36, y + 9, 161, 19)
    groove(c, 67, y + 11, 15)
    groove(c, 201, y + 5, 25)
    groove(c, 251, y + 5, 25)
    groove(c, 419, y + 5, 25)
    groove(c, 489, y + 5, 25)


def main_page():
    w, h = 700, 566
    c = chassis(w, h, 376)
    window_frame(c, w, h)
    for p in range(16):
        part_row(c, layouts.part_row_y(p))
    # right-hand column
    c.rect(531.5, 1, 1, h - 2, (120, 126, 146))
    c.rect(532.5, 1, 1, h - 2, (236, 238, 243))
    c.shadow(538, 4, 157, 38, 3, 1.6, 0.5, dy=1.2)
    c.rrect(538, 4, 157, 38, 3, (20, 22, 44))
    c.rrect(539, 5, 155, 36, 2.5, vgradient(TITLE_TOP, TITLE_BOTTOM, 5, 41, c))
    c.rect(540, 5.5, 153, 0.75, lighter(TITLE_TOP, 0.35))
    plate(c, 538, 45, 157, 36)
    plate(c, 558, 86, 139, 158)
    c.rrect(561, 103, 136, 136, 2, (110, 116, 134))
    plate(c, 558, 249, 139, 80)
    plate(c, 558, 333, 139, 230)
    decorate(c, 376)
    # the master meters' bezel
    c.rrect(657, 367, 29, 182, 2, (110, 116, 134))
    c.rect(658, 368, 27, 180, METER_TROUGH)
    img = finish_face(c, 376)
    for p in range(16):
        y = layouts.part_row_y(p)
        caption(img, 270, y + 10.5, "VOL")
        caption(img, 471, y + 10.5, "PAN")
    text(img, 616.5, 26, "Belvantine", SERIF_BOLD, 20, TITLE_TEXT, "ms")
    caption(img, 616.5, 35, "16-PART ORCHESTRAL SYNTHESIZER", (196, 202, 228), size=6)
    caption(img, 547, 50, "HELP", size=7)
    for s, cx in (("TEMPLATE", 585.5), ("OUTPUT", 629.5), ("SETTINGS", 674.5)):
        caption(img, cx, 52, s, size=7)
    caption(img, 566, 95, "EFFECTS", size=7, anchor="l")
    caption(img, 566, 258, "VOICES", size=7, anchor="l")
    caption(img, 615, 288.5, "PLAYING", SUBCAPTION, size=7, anchor="r")
    caption(img, 615, 300.5, "PEAK", SUBCAPTION, size=7, anchor="r")
    caption(img, 671, 270, "POLYPHONY", SUBCAPTION, size=7)
    caption(img, 566, 343, "MASTER", size=7, anchor="l")
    caption(img, 578, 384, "MIDI", SUBCAPTION, size=7)
    caption(img, 631, 368, "VOLUME", SUBCAPTION, size=7)
    caption(img, 665, 553, "L", SUBCAPTION, size=7)
    caption(img, 678, 553, "R", SUBCAPTION, size=7)
    caption(img, 589.5, 475, "RESET ALL", SUBCAPTION, size=7)
    caption(img, 589.5, 517, "RESET FX", SUBCAPTION, size=7)
    for i in range(6):
        y = 375 + 169 * i / 5
        caption(img, 690.5, y, "%d" % (12 * i) if i else "0", SUBCAPTION, size=6)
    caption(img, 690.5, 362, "dB", SUBCAPTION, size=6)
    check_texts(img, 376)
    return img


# ---- the effect pages of the mixer ---------------------------------------------------------------------

TAB_OFF = (198, 202, 212)


def tabs(c, cells, chosen, height, body_top):
    """A row of tabs over a page body; the chosen one is joined to the body."""
    for i, (x0, x1) in enumerate(cells):
        if i == chosen:
            continue
        c.rrect(x0 + 1, 1, x1 - x0 - 2, height + 2, 2, PLATE_LO)
        c.rrect(x0 + 2, 2, x1 - x0 - 4, height + 1, 1.5, vgradient(lighter(TAB_OFF, 0.2), TAB_OFF, 2, height, c))
    x0, x1 = cells[chosen]
    c.rrect(x0, 0, x1 - x0, body_top + 3, 2.5, PLATE_LO)
    c.rrect(x0 + 0.75, 0.75, x1 - x0 - 1.5, body_top + 3, 2, PLATE_HI)
    c.rrect(x0 + 1.5, 1.5, x1 - x0 - 3, body_top + 3, 1.5, PLATE)


def mini_page(page):
    w, h = 132, 132
    c = Canvas(w, h, (110, 116, 134), SS)
    c.rect(0, 24, w, h - 24, PLATE_LO)
    c.rect(0.75, 24.75, w - 1.5, h - 25.5, PLATE_HI)
    c.rect(1.5, 25.5, w - 2.25, h - 26.25, PLATE)
    tabs(c, [(0, 68), (68, 132)], page, 22, 24)
    c.rect(1.5, 24, w - 3, 3, PLATE)
    c.rect(0, 0, w, 0.75, (110, 116, 134))
    display(c, 11, 53, 100, 14)
    decorate(c, 392 if page else 377)
    groove(c, 4, 75, w - 8, vertical=False)
    img = finish_face(c, 392 if page else 377)
    caption(img, 34, 7.5, "CHORUS", size=7, colour=INK if page == 0 else SUBCAPTION)
    caption(img, 100, 7.5, "REVERB", size=7, colour=INK if page == 1 else SUBCAPTION)
    if page == 0:
        knob_caption(img, 20, 83, "REV SEND")
        knob_caption(img, 83, 83, "LEVEL")
    else:
        knob_caption(img, 53, 83, "LEVEL")
    check_texts(img, 392 if page else 377)
    return img


# ---- the part edit pages ----------------------------------------------------------------------------

def panel_base(w, h, seed, title):
    """A movable panel: brushed frame, window edge and title band."""
    c = chassis(w, h, seed)
    window_frame(c, w, h)
    title_band(c, w)
    return c


def part_edit_head(c, rhythm):
    plate(c, 4, 31, 424, 28)
    display(c, 81, 39, 159, 18)
    groove(c, 71, 34, 22)
    groove(c, 244 if rhythm else 289, 34, 22)
    groove(c, 337, 34, 22)
    plate(c, 4, 61, 424, 35)
    groove(c, 43, 65, 27)
    groove(c, 218, 65, 27)


def part_edit_head_captions(img, rhythm):
    caption(img, 29.5, 38, "PART", size=7)
    caption(img, 360, 37, "PREVIEW", SUBCAPTION, size=7)
    caption(img, 17, 86, "MIDI", SUBCAPTION, size=7)
    caption(img, 66, 70.5, "VOL")
    caption(img, 272, 70.5, "PAN")
    caption(img, 338, 70.5, "REVERB")
    caption(img, 405, 70.5, "CHORUS")


def group_label(img, x0, x1, y, name):
    """A name over a group of controls, with a rule on either side."""
    box = caption(img, (x0 + x1) / 2, y, name, SUBCAPTION, size=7)
    draw = art.ImageDraw.Draw(img)
    for a, b in ((x0, box[0] - 3), (box[2] + 3, x1)):
        if b > a:
            draw.line([(a, int(y)), (b, int(y))], fill=GROOVE_DARK)
            draw.line([(a, int(y) + 1), (b, int(y) + 1)], fill=GROOVE_LIGHT)


def tone_page():
    w, h = 432, 432
    c = panel_base(w, h, 433, "PART EDIT")
    part_edit_head(c, False)
    for top, bottom in ((100, 171), (175, 235), (239, 303), (307, 370)):
        plate(c, 4, top, 424, bottom - top)
    for x, top, length in ((113, 104, 63), (181, 104, 63), (318, 104, 63), (110, 179, 54), (224, 179, 54),
                           (120, 243, 56), (300, 243, 56), (113, 311, 55), (182, 311, 55), (248, 311, 55),
                           (314, 311, 55)):
        groove(c, x, top, length)
    plate(c, 22, 375, 388, 51, 3)
    c.rrect(28, 380, 376, 41, 2, KEYBED)
    c.rect(29, 381, 368, 1.5, (150, 40, 40))
    decorate(c, 433)
    img = finish_face(c, 433)
    title_text(img, "PART EDIT")
    part_edit_head_captions(img, False)
    for knob, x, y, box, bx, by, name in layouts.TONE_KNOBS:
        knob_caption(img, x, y, name)
    for x, y, name in layouts.TONE_SWITCHES:
        caption(img, x + 12.5, y - 5, name)
    caption(img, 364.5, 321.5, "SCALE TUNE")
    for x0, x1, y, name in ((190, 298, 107, "ENVELOPE"), (130, 198, 180, "FILTER"), (239, 386, 180, "EQUALIZER"),
                            (149, 277, 245, "VIBRATO"), (330, 398, 245, "RANDOM MOD")):
        group_label(img, x0, x1, y, name)
    check_texts(img, 433)
    return img


def rhythm_page():
    w, h = 432, 258
    c = panel_base(w, h, 432, "RHYTHM EDIT")
    part_edit_head(c, True)
    plate(c, 4, 100, 262, 71)
    plate(c, 270, 100, 158, 71)
    plate(c, 4, 175, 424, 76)
    groove(c, 262, 181, 66)
    decorate(c, 432)
    img = finish_face(c, 432)
    title_text(img, "RHYTHM EDIT")
    part_edit_head_captions(img, True)
    caption(img, 19, 127.5, "INSTRUMENT KEY", anchor="l")
    caption(img, 238.5, 127.5, "FOLLOW")
    caption(img, 287.5, 127.5, "EQ")
    for knob, x, y, box, bx, by, name in layouts.RHYTHM_KNOBS:
        knob_caption(img, x, y, name)
    check_texts(img, 432)
    return img


# ---- the tone browser ----------------------------------------------------------------------------------

LIST_CELL = (250, 250, 246)
LIST_STRIPE = (240, 242, 238)


def tone_browser():
    w, h = 490, 280
    c = panel_base(w, h, 423, "TONE BROWSER")
    plate(c, 4, 31, 482, 246)
    decorate(c, 423)
    # the tone list: three columns of twelve under the group tabs
    c.rect(12, 83, 418, 183, WELL_RIM)
    for row in range(12):
        c.rect(14, 84 + 15 * row, 414, 15, LIST_CELL if row % 2 == 0 else LIST_STRIPE)
    for col in (1, 2):
        c.rect(14 + 138 * col - 1, 84, 1, 180, (200, 204, 214))
    c.rect(14, 84, 414, 1, WELL_SHADE)
    groove(c, 432, 37, 226)
    img = finish_face(c, 423)
    title_text(img, "TONE BROWSER")
    caption(img, 41.5, 40, "PART", size=7)
    caption(img, 89, 38.5, "BANK", size=7, anchor="l")
    caption(img, 456, 131, "PREVIEW", SUBCAPTION, size=7)
    caption(img, 221, 270, "Click a tone to hear it on the part, double-click to keep it.", SUBCAPTION,
            size=8, face=SANS)
    check_texts(img, 423)
    return img


# ---- the scale tune -----------------------------------------------------------------------------------

def scale_tune():
    w, h = 270, 286
    c = panel_base(w, h, 431, "SCALE TUNE")
    plate(c, 4, 31, 262, 251)
    decorate(c, 431)
    c.rrect(17, 75, 232, 92, 3, PLATE_LO)
    c.rrect(18, 76, 230, 90, 2.5, KEYBED)
    c.rect(19, 77, 228, 1.5, (150, 40, 40))
    for note, (key, kx, nx, ny, bx, by) in enumerate(layouts.SCALE_NOTES):
        if key != 418:
            c.rrect(kx, 80, 30, 82, 2.5, (14, 12, 16))
    img = finish_face(c, 431)
    # The black keys stand on the face too, so that a white key's window,
    # which lets the face show in its notches, never hides one.
    black = frame_of(scale_key(14, 53, 0, 0, True), 0, 2)
    for key, kx, nx, ny, bx, by in layouts.SCALE_NOTES:
        if key == 418:
            paste_keyed(img, black, (kx, layouts.SCALE_KEYS_Y))
    title_text(img, "SCALE TUNE")
    caption(img, 82, 45, "TEMPERAMENT", size=7, anchor="r")
    for note, (key, kx, nx, ny, bx, by) in enumerate(layouts.SCALE_NOTES):
        name = layouts.NOTE_NAMES[note]
        y = ny + 34 if key != 418 else ny - 6
        caption(img, nx + 14, y, name, size=8)
    check_texts(img, 431)
    return img


# ---- the chorus and reverb panels --------------------------------------------------------------------

def effect_panel(face_id, w, h, title, knobs, knob_y, box_y, head_y, groups):
    c = panel_base(w, h, face_id, title)
    plate(c, 4, 31, w - 8, 26)
    plate(c, 4, 61, w - 8, h - 65)
    display(c, head_y[0] - 2, head_y[1], 99, 14)
    for x in groups:
        groove(c, x, 66, h - 75)
    decorate(c, face_id)
    img = finish_face(c, face_id)
    title_text(img, title)
    for x, box, bx, name in knobs:
        knob_caption(img, x, knob_y, name)
    return img


def reverb():
    img = effect_panel(477, 546, 140, "REVERB", layouts.REVERB_KNOBS, 85, 114, (368, 40), (293, 384, 480))
    caption(img, 362, 47, "PRESET", size=7, anchor="r")
    caption(img, 338, 71, "LF DAMP", SUBCAPTION, size=7)
    caption(img, 432, 71, "HF DAMP", SUBCAPTION, size=7)
    check_texts(img, 477)
    return img


def chorus(delay):
    face_id = 478 if delay else 479
    knobs = (layouts.DELAY_KNOBS if delay else layouts.CHORUS_KNOBS) + layouts.EFFECT_SENDS
    groups = (173, 314, 430) if delay else (312, 430)
    img = effect_panel(face_id, 546, 141, "DELAY" if delay else "CHORUS", knobs, 86, 115, (367, 41), groups)
    caption(img, 361, 48, "PRESET", size=7, anchor="r")
    if delay:
        caption(img, 92, 72, "DELAY TIME", SUBCAPTION, size=7)
        caption(img, 243, 72, "DELAY LEVEL", SUBCAPTION, size=7)
    else:
        caption(img, 339, 81.5, "FILTER")
    check_texts(img, face_id)
    return img


# ---- output assign -------------------------------------------------------------------------------------

def output_assign():
    w, h = 439, 256
    c = panel_base(w, h, 480, "OUTPUT ASSIGN")
    plate(c, 4, 31, 431, 30)
    plate(c, 4, 65, 431, 186)
    groove(c, 219, 70, 176)
    decorate(c, 480)
    img = finish_face(c, 480)
    title_text(img, "OUTPUT ASSIGN")
    caption(img, 126, 52.5, "OUTPUT ROUTING", size=7, anchor="r")
    caption(img, 378, 50, "ASSIGNMENTS", SUBCAPTION, size=7, anchor="r")
    for column, (name_x, pair_x) in enumerate(((36, 168), (245, 378))):
        caption(img, name_x, 80, "TONE", SUBCAPTION, size=7, anchor="l")
        for i in range(4):
            caption(img, pair_x + 12 * i + 5, 80, str(i + 1), SUBCAPTION, size=7)
        for row in range(8):
            y = layouts.output_row_y(row)
            caption(img, name_x - 7, y + 6, str(column * 8 + row + 1), size=8, anchor="r")
    check_texts(img, 480)
    return img


# ---- settings ----------------------------------------------------------------------------------------

def settings_panel():
    w, h = 325, 178
    c = panel_base(w, h, 484, "SETTINGS")
    plate(c, 4, 31, 317, 143)
    x, y = layouts.SETTINGS_PAGES_AT
    c.rrect(x - 2, y - 2, 310, 138, 2, PLATE_LO)
    img = finish_face(c, 484)
    title_text(img, "SETTINGS")
    return img


def settings_page(page):
    w, h = 306, 134
    face_id = (486, 485, 483)[page]
    c = Canvas(w, h, PLATE_LO, SS)
    c.rect(0, 14, w, h - 14, PLATE_LO)
    c.rect(0.75, 14.75, w - 1.5, h - 15.5, PLATE_HI)
    c.rect(1.5, 15.5, w - 2.25, h - 16.25, PLATE)
    tabs(c, [(0, 102), (102, 204), (204, 306)], page, 13, 15)
    c.rect(1.5, 15, w - 3, 2, PLATE)
    decorate(c, face_id)
    if page == 1:
        for y, _ in layouts.FILE_ROWS:
            groove(c, 20, y + 15, 266, vertical=False)
    if page == 2:
        groove(c, 20, 48, 266, vertical=False)
    img = finish_face(c, face_id)
    for i, name in enumerate(("TUNING", "FILES", "OPTIONS")):
        caption(img, 51 + 102 * i, 7, name, INK if i == page else SUBCAPTION, size=7)
    if page == 0:
        group_label(img, 36, 140, 42, "MASTER")
        knob_caption(img, 49, 63, "TUNING")
        knob_caption(img, 99, 63, "KEY SHIFT")
        caption(img, 230.5, 64, "SCALE TUNING", size=7)
        caption(img, 64, 112, "Hz", SUBCAPTION, size=7)
        caption(img, 116.5, 112, "semitones", SUBCAPTION, size=7, face=SANS)
    elif page == 1:
        for y, name in layouts.FILE_ROWS:
            caption(img, 20, y + 6, name, size=8, anchor="l")
    check_texts(img, face_id)
    return img


# ---- about --------------------------------------------------------------------------------------------

def about_panel():
    """Dark, for the light texts the editor writes on it."""
    w, h = 436, 319
    c = Canvas(w, h, ABOUT_TOP, SS)
    c.rect(0, 0, w, h, vgradient(ABOUT_TOP, ABOUT_BOTTOM, 0, h, c))
    window_frame(c, w, h)
    c.rect(1, 1, w - 2, 0.75, (90, 98, 150))
    title_band(c, w)
    # an emblem of sound: rings spreading from a point
    cx, cy = 360, 92
    for i, r in enumerate((46, 38, 30, 22, 14)):
        c.ring(cx, cy, r, r - 1.6, mix((90, 110, 190), (200, 170, 90), i / 4))
    c.disc(cx, cy, 7, (220, 186, 96))
    c.rect(24, 95, 276, 1, (80, 88, 140))
    c.rect(24, 300, 388, 1, (80, 88, 140))
    img = c.finish()
    title_text(img, "ABOUT")
    text(img, 30, 52, "Belvantine", SERIF_BOLD, 22, ABOUT_TEXT, "ls")
    check_texts(img, 487)
    return img


# ---- templates ----------------------------------------------------------------------------------------

def templates_panel():
    w, h = 421, 300
    c = panel_base(w, h, 511, "PERFORMANCE TEMPLATES")
    plate(c, 4, 31, 413, 265)
    decorate(c, 511)
    c.rrect(21, 81, 373, 193, 3, PLATE_LO)
    c.rect(23, 83, 369, 189, (60, 56, 50))
    img = finish_face(c, 511)
    title_text(img, "PERFORMANCE TEMPLATES")
    caption(img, 58, 49, "TEMPLATE", size=7, anchor="r")
    caption(img, 231, 37, "DEMO", SUBCAPTION, size=7)
    caption(img, 357, 49.5, "APPLY TO ALL PARTS", size=7, anchor="r")
    check_texts(img, 511)
    return img


# ---- the table of bitmaps ------------------------------------------------------------------------------

def part_number(resource):
    """The part whose badge a bitmap is: 415 is part 1, 408-414 parts 2-8
    and 400-407 parts 9-16 (the switch codes 901-916 name them so)."""
    if resource == 415:
        return 1
    return resource - 406 if resource >= 408 else resource - 391


def bitmaps():
    """(resource id, file name, drawing) of every skin bitmap."""
    rows = [
        (374, "part-peak-lamp", lambda: round_lamp(6, LED_RED)),
        (375, "arrow-down", lambda: arrow_button(14, 13, "down", height=14)),
        (376, "main-page", main_page),
        (377, "chorus-mini-page", lambda: mini_page(0)),
        (378, "knob-light", lambda: knob_strip(ARC_UNIPOLAR, False)),
        (379, "knob-blue", lambda: knob_strip(ARC_BIPOLAR, True)),
        (380, "part-edit-button", lambda: push_button(31, 14, "EDIT")),
        (381, "effect-edit-button", lambda: push_button(34, 14, "EDIT")),
        (382, "browse-button", lambda: icon_button(20, 20, browse_icon)),
        (383, "help-button", lambda: push_button(12, 12, help_icon, r=5.5)),
        (384, "open-button", lambda: icon_button(33, 17, window_icon)),
        (385, "master-meter", lambda: art.strip([vertical_meter_frame(False), vertical_meter_frame(True)])),
        (386, "master-peak-lamp", lambda: round_lamp(8, LED_RED)),
        (387, "midi-lamp", lambda: round_lamp(8, LED_GREEN)),
        (388, "effect-switch", lambda: cycle_button(73, 14, "OFF", "ON", size=8)),
        (389, "part-meter", lambda: art.strip([horizontal_meter_frame(False), horizontal_meter_frame(True)])),
        (390, "reset-button", lambda: icon_button(33, 17, blank_cap)),
        (391, "dropdown", dropdown_face),
        (392, "reverb-mini-page", lambda: mini_page(1)),
        (393, "fader-thumb", fader_thumb),
        (394, "fader-track", fader_track),
        (395, "slider-thumb", slider_thumb),
        (396, "slider-track", slider_track),
        (397, "effect-lamp", lambda: bar_lamp(30, 6, LED_GREEN, None)),
        (398, "arrow-up", lambda: arrow_button(14, 13, "up")),
        (399, "modified-lamp", lambda: bar_lamp(8, 12, LED_AMBER, DISPLAY)),
    ]
    rows += [(r, "part-%d" % part_number(r), (lambda n: lambda: part_badge(n))(part_number(r)))
             for r in range(400, 416)]
    rows += [
        (416, "bank-tabs", lambda: segment_switch(
            414, 15, [(0, 60), (60, 120), (120, 180), (180, 239), (239, 298), (298, 357), (357, 414)],
            ["Strings", "Solo Strings", "Brass", "Solo Brass", "Woodwinds", "Keys & Perc.", "Rhythm"], size=8)),
        (417, "cancel-button", lambda: push_button(42, 13, "CANCEL")),
        (418, "close-button", close_button),
        (419, "ok-button", lambda: push_button(42, 13, "OK")),
        (420, "preset-user-switch", lambda: segment_switch(102, 11, [(0, 51), (63, 102)], ["PRESET", "USER"],
                                                           keyed=True)),
        (421, "set-button", lambda: push_button(42, 13, "SET")),
        (422, "play-button", lambda: push_button(40, 12, "PLAY")),
        (423, "tone-browser", tone_browser),
        (424, "keyboard", keyboard_sheet),
        (426, "store-button", lambda: push_button(32, 12, "STORE", size=7)),
        (427, "spin-down", lambda: spin_arrow("down")),
        (428, "on-off-button", lambda: cycle_button(25, 11, "OFF", "ON", size=6)),
        (429, "stereo-button", flip_button),
        (430, "spin-up", lambda: spin_arrow("up")),
        (431, "scale-tune", scale_tune),
        (432, "rhythm-edit", rhythm_page),
        (433, "part-edit", tone_page),
        (434, "arrow-right", lambda: arrow_button(14, 13, "right")),
        (435, "arrow-left", lambda: arrow_button(14, 13, "left")),
        (436, "scale-key-c", lambda: scale_key(30, 82, 0, 6, False)),
        (437, "scale-key-e", lambda: scale_key(30, 82, 6, 0, False)),
        (438, "scale-key-d", lambda: scale_key(30, 82, 6, 6, False)),
        (439, "scale-key-black", lambda: scale_key(14, 53, 0, 0, True)),
        (474, "reverb-type", lambda: segment_switch(168, 11, [(0, 59), (59, 116), (116, 168)],
                                                    ["ROOM", "HALL", "PLATE"])),
        (475, "filter-type", lambda: stacked_switch(38, 30, ["OFF", "LPF", "HPF"])),
        (476, "chorus-delay", lambda: segment_switch(122, 11, [(0, 66), (66, 122)], ["CHORUS", "DELAY"])),
        (477, "reverb", reverb),
        (478, "delay", lambda: chorus(True)),
        (479, "chorus", lambda: chorus(False)),
        (480, "output-assign", output_assign),
        (481, "reset-small-button", lambda: push_button(35, 12, "RESET")),
        (482, "output-pair", output_pairs),
        (483, "options-page", lambda: settings_page(2)),
        (484, "settings", settings_panel),
        (485, "files-page", lambda: settings_page(1)),
        (486, "tuning-page", lambda: settings_page(0)),
        (487, "about", about_panel),
        (488, "save-button", lambda: push_button(35, 12, "SAVE")),
        (490, "wide-button", lambda: push_button(37, 20, "OK")),
        (491, "load-button", lambda: push_button(35, 12, "LOAD")),
        (493, "check-box", check_box),
        (498, "map-menu-button", lambda: menu_button(41, 18, "MAP")),
        (499, "map-save-button", lambda: push_button(41, 18, "SAVE")),
        (500, "about-button", lambda: push_button(46, 18, "ABOUT")),
        (501, "digit-font", lambda: bitmap_font(DIGIT_FONT, DIGIT_FONT_WIDTHS, 6)),
        (502, "small-font", lambda: bitmap_font([g for _, g in SMALL_FONT], SMALL_FONT_WIDTHS, 5)),
        (511, "templates", templates_panel),
        (512, "template-pictures", template_pictures),
    ]
    return rows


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

# Bitmaps the editor draws colour-keyed over the face: the only ones that may
# hold the key colour. The spin arrows key on black instead and hold no black.
KEYED = {374, 375, 378, 379, 380, 381, 382, 383, 384, 386, 387, 388, 390, 391, 393, 395, 398, 399,
         417, 418, 419, 420, 421, 422, 426, 428, 429, 434, 435, 436, 437, 438, 439, 481, 482, 488, 490,
         491, 493, 498, 499, 500, 501, 502}
BLACK_KEYED = {427, 430}
FONTS = {501, 502}
# Frames of every bitmap (filmstrips and image lists are rows of equal frames).
FRAMES = {374: 2, 375: 2, 378: 64, 379: 64, 380: 2, 381: 2, 382: 2, 383: 2, 384: 2, 385: 2, 386: 2, 387: 2,
          388: 4, 389: 2, 390: 2, 391: 2, 397: 2, 398: 2, 399: 2, 416: 7, 417: 2, 418: 2, 419: 2, 420: 2,
          421: 2, 422: 2, 426: 2, 427: 2, 428: 4, 429: 3, 430: 2, 434: 2, 435: 2, 436: 2, 437: 2, 438: 2,
          439: 2, 474: 3, 475: 3, 476: 2, 481: 2, 482: 4, 488: 2, 490: 2, 491: 2, 493: 2, 498: 2, 499: 2,
          500: 2, 512: 14}
FRAMES.update({400 + i: 4 for i in range(16)})


def enclosed_key(img, frames):
    """The first key-coloured pixel that no path of key pixels joins to the
    edge of its frame (a hole in the art through which the face would show),
    or None."""
    fw = img.width // frames
    px = img.load()
    for n in range(frames):
        x0 = n * fw
        seen = set()
        todo = [(x, y) for x in range(x0, x0 + fw) for y in (0, img.height - 1)]
        todo += [(x, y) for y in range(img.height) for x in (x0, x0 + fw - 1)]
        todo = [p for p in todo if px[p] == KEY]
        seen.update(todo)
        while todo:
            x, y = todo.pop()
            for q in ((x + 1, y), (x - 1, y), (x, y + 1), (x, y - 1)):
                if x0 <= q[0] < x0 + fw and 0 <= q[1] < img.height and q not in seen and px[q] == KEY:
                    seen.add(q)
                    todo.append(q)
        for y in range(img.height):
            for x in range(x0, x0 + fw):
                if px[x, y] == KEY and (x, y) not in seen:
                    return x, y
    return None


def draw_all():
    """Every bitmap, checked for its size and its key colour: {id: (name, picture)}."""
    out = {}
    for resource, name, draw in bitmaps():
        img = draw()
        assert img.mode == "RGB" and img.size == SIZES[resource], (resource, img.mode, img.size)
        colours = {c for _, c in img.getcolors(img.width * img.height)}
        if resource not in KEYED:
            assert KEY not in colours, "%d holds the key colour" % resource
        if resource in BLACK_KEYED:
            assert BLACK_KEY not in colours, "%d holds its key colour, black" % resource
        if resource in KEYED and resource not in FONTS:
            hole = enclosed_key(img, FRAMES.get(resource, 1))
            assert hole is None, "%d lets the face show through inside its art at %s" % (resource, hole)
        out[resource] = (name, img)
    assert sorted(out) == sorted(SIZES)
    return out


def png_bytes(img):
    """The PNG file of a picture: 8-bit RGB, no metadata, the same bytes for
    the same pixels on every run."""
    buffer = io.BytesIO()
    img.save(buffer, "PNG", compress_level=9, optimize=False)
    return buffer.getvalue()


def write_all(folder, drawn):
    for old in os.listdir(folder):
        if old.endswith(".png") and old[:3].isdigit():
            os.remove(os.path.join(folder, old))
    for resource, (name, img) in sorted(drawn.items()):
        with open(os.path.join(folder, "%d-%s.png" % (resource, name)), "wb") as out:
            out.write(png_bytes(img))


def check(folder):
    """Draws everything twice: the files of both runs must be byte for byte
    the same, and their pixels those of the committed PNGs."""
    with tempfile.TemporaryDirectory() as first, tempfile.TemporaryDirectory() as second:
        write_all(first, draw_all())
        write_all(second, draw_all())
        names = sorted(os.listdir(first))
        failures = []
        if names != sorted(os.listdir(second)):
            failures.append("the two runs wrote different files")
        for name in names:
            a = open(os.path.join(first, name), "rb").read()
            b = open(os.path.join(second, name), "rb").read()
            if a != b:
                failures.append("%s differs between two runs" % name)
            committed = os.path.join(folder, name)
            if not os.path.exists(committed):
                failures.append("%s is not committed" % name)
            elif Image.open(io.BytesIO(a)).tobytes() != Image.open(committed).convert("RGB").tobytes():
                failures.append("%s differs from the committed picture" % name)
        stray = sorted(n for n in os.listdir(folder) if n.endswith(".png") and n not in names)
        failures += ["%s is committed but not drawn" % n for n in stray]
    for f in failures:
        print(f, file=sys.stderr)
    print("%d bitmaps: %s" % (len(names), "mismatch" if failures else "deterministic and up to date"))
    return not failures


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    if argv[:1] == ["--check"]:
        return 0 if check(here) else 1
    if argv[:1] in (["--sheet"], ["--pages"]) and len(argv) == 2:
        import preview
        drawn = draw_all()
        if argv[0] == "--sheet":
            preview.contact_sheet(drawn).save(argv[1])
        else:
            os.makedirs(argv[1], exist_ok=True)
            for face_id, img in preview.pages(drawn).items():
                img.save(os.path.join(argv[1], "%d-%s.png" % (face_id, drawn[face_id][0])))
        return 0
    if argv[:1] and argv[0].startswith("-"):
        print(__doc__, file=sys.stderr)
        return 2
    write_all(argv[0] if argv else here, draw_all())
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
