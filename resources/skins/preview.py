"""Pictures for looking at the skins: a contact sheet of every bitmap, and
every face with its controls' bitmaps set in place as the editor draws them
(knobs, buttons, lamps, meters, switches and sample texts), so that captions,
wells and grooves can be judged around real controls.

Used by make_skins.py --sheet and --pages.
"""
from PIL import Image, ImageDraw

import layouts
import skinart as art
from skinart import KEY

SHEET_BG = (150, 154, 164)
# The editor's fonts by its font codes: (face, pixel height).
GDI_FONTS = {1: (art.SANS, 9), 2: (art.SERIF_BOLD, 12), 5: (art.SANS_BOLD, 12), 6: (art.SANS, 10),
             7: (art.SERIF_BOLD, 11), 8: (art.SERIF_BOLD, 11)}


def keyed_over(img, bg_img, at=(0, 0), key=KEY):
    """Pastes `img` over `bg_img` at `at`, leaving the key colour out."""
    mask = Image.eval(img.convert("RGB"), lambda v: v).convert("RGB")
    r, g, b = mask.split()
    is_key = Image.merge("RGB", (r.point(lambda v: 255 if v == key[0] else 0),
                                 g.point(lambda v: 255 if v == key[1] else 0),
                                 b.point(lambda v: 255 if v == key[2] else 0))).convert("L")
    is_key = is_key.point(lambda v: 255 if v == 255 else 0)
    keep = is_key.point(lambda v: 0 if v else 255)
    bg_img.paste(img, at, keep)


def frame_of(img, n, frames, frame_w=None, frame_h=None):
    fw = frame_w or img.width // frames
    fh = frame_h or img.height
    n = max(0, min(frames - 1, n))
    return img.crop((n * fw, 0, (n + 1) * fw, fh))


# ---- contact sheet -----------------------------------------------------------------

def contact_sheet(drawn, width=1100):
    tiles = []
    for resource, (name, img) in sorted(drawn.items()):
        shown = img
        if img.width > width - 20:
            per_row = (width - 20) // (img.height if resource in (378, 379) else 414)
            fw = img.height if resource in (378, 379) else (414 if resource == 416 else 365)
            frames = img.width // fw
            rows = (frames + per_row - 1) // per_row
            shown = Image.new("RGB", (per_row * fw, rows * img.height), SHEET_BG)
            for n in range(frames):
                shown.paste(img.crop((n * fw, 0, (n + 1) * fw, img.height)),
                            ((n % per_row) * fw, (n // per_row) * img.height))
        tile = Image.new("RGB", (shown.width + 8, shown.height + 22), SHEET_BG)
        keyed_over(shown, tile, (4, 18))
        ImageDraw.Draw(tile).text((4, 3), "%d %s" % (resource, name), fill=(0, 0, 0),
                                  font=art.font(art.SANS_BOLD, 11))
        tiles.append(tile)
    rows, row, x = [], [], 0
    for t in tiles:
        if x + t.width > width and row:
            rows.append(row)
            row, x = [], 0
        row.append(t)
        x += t.width
    rows.append(row)
    height = sum(max(t.height for t in r) for r in rows)
    sheet = Image.new("RGB", (width, height), SHEET_BG)
    y = 0
    for r in rows:
        x = 0
        for t in r:
            sheet.paste(t, (x, y))
            x += t.width
        y += max(t.height for t in r)
    return sheet


# ---- pages with their controls ---------------------------------------------------------

SAMPLE_TEXT = {701: "Violin Ens. 1", 801: " 12", 802: " 31", 805: "100", 806: "Strings 1",
               1002: "+12", 1003: "+63", 1004: "440.0", 1401: "Chorus 2", 1402: "Kirnberger - F#",
               1403: "Full Orchestra 1", 1005: "C 2 : Kick Drum 1"}
TEXT_FONTS = {701: 2, 801: 5, 802: 5, 805: 1, 806: 7, 1002: 1, 1003: 1, 1004: 1, 1001: 5, 1005: 8,
              1401: 6, 1402: 6, 1403: 6}


def draw_gdi_text(img, box, s, code, colour, align):
    face, size = GDI_FONTS[TEXT_FONTS[code]]
    f = art.font(face, size)
    d = ImageDraw.Draw(img)
    l, t, r, b = box
    w = d.textlength(s, font=f)
    x = l if align == "l" else r - w if align == "r" else (l + r - w) / 2
    d.text((round(x), b), s, font=f, fill=colour, anchor="ld" if align != "v" else "lm")


def draw_bitmap_text(img, drawn, bitmap, widths, first, at, s):
    glyphs = drawn[bitmap][1]
    x = at[0]
    for ch in s:
        i = ord(ch) - first
        if i < 0 or i >= len(widths) or widths[i] == 0:
            continue
        left = sum(widths[:i])
        keyed_over(glyphs.crop((left, 0, left + widths[i], glyphs.height)), img, (x, at[1]))
        x += widths[i]


SMALL_WIDTHS = {"-": 5, "0": 5, "1": 4, "2": 5, "3": 5, "4": 6, "5": 5, "6": 5, "P": 5, "U": 5}


def draw_small_text(img, drawn, at, s, limit):
    glyphs = drawn[502][1]
    order = "-0123456PU"
    x = at[0]
    for ch in s:
        i = order.index(ch)
        left = sum(SMALL_WIDTHS[c] for c in order[:i])
        w = min(SMALL_WIDTHS[ch], at[0] + limit - x)
        if w > 0:
            keyed_over(glyphs.crop((left, 0, left + w, 5)), img, (x, at[1]))
        x += SMALL_WIDTHS[ch]


def place_controls(img, drawn, face_id, seed=0):
    bitmap = {r: v[1] for r, v in drawn.items()}
    for i, (code, x, y) in enumerate(layouts.FACES[face_id]()):
        k = i + seed
        if code in (101, 102):
            keyed_over(frame_of(bitmap[378 if code == 101 else 379], (k * 23) % 64, 64), img, (x, y))
        elif code in layouts.BUTTON_BITMAPS:
            b = bitmap[layouts.BUTTON_BITMAPS[code]]
            w, h = layouts.CONTROL_SIZES[code]
            frames = b.width // w
            n = {405: 2, 417: 2 * (k % 2), 422: k % 3}.get(code, 0)
            keyed_over(frame_of(b, n, frames, w, h), img, (x, y))
        elif code in layouts.LAMP_BITMAPS:
            keyed_over(frame_of(bitmap[layouts.LAMP_BITMAPS[code]], k % 2, 2), img, (x, y))
        elif code in layouts.SWITCH_BITMAPS:
            b = bitmap[layouts.SWITCH_BITMAPS[code]]
            w, h = layouts.CONTROL_SIZES[code]
            frames = {923: 14}.get(code, b.width // (18 if code < 917 else w))
            fw = 18 if code < 917 else w
            f = frame_of(b, k % frames, frames, fw, h).crop((0, 0, w, h))
            keyed_over(f, img, (x, y))
        elif code == 1101:
            lit = frame_of(bitmap[385], 1, 2)
            edge = 40 + (k * 37) % 100
            img.paste(lit.crop((0, edge, 10, 176)), (x, y + edge))
        elif code == 1102:
            lit = frame_of(bitmap[389], 1, 2)
            edge = 20 + (k * 29) % 90
            img.paste(lit.crop((0, 0, edge, 4)), (x, y))
        elif code == 301:
            img.paste(bitmap[394], (x, y))
            keyed_over(bitmap[393], img, (x, y + 30))
        elif code == 302:
            img.paste(bitmap[396], (x, y))
            keyed_over(bitmap[395], img, (x + (k * 13) % 100, y))
        elif code in layouts.SELECTOR_ARROWS:
            for b, ax, ay, fw, fh in layouts.SELECTOR_ARROWS[code]:
                key = (0, 0, 0) if b in (427, 430) else KEY
                keyed_over(frame_of(bitmap[b], 0, 2, fw, fh), img, (x + ax, y + ay), key)
        elif code in layouts.POPUP_FACE_AT:
            keyed_over(frame_of(bitmap[391], 0, 2, 17, 14), img, (x + layouts.POPUP_FACE_AT[code], y))
        place_text(img, drawn, code, x, y, k)


def place_text(img, drawn, code, x, y, k):
    for (l, t, w, h), colour in layouts.TEXT_RECTS.get(code, []):
        box = (x + l, y + t, x + l + w, y + t + h)
        if code == 803:
            draw_small_text(img, drawn, (box[0], box[1]), "P-%d" % (1 + k % 6) if k % 3 else "U-4", 14)
        elif code == 804:
            draw_bitmap_text(img, drawn, 501, [5, 3, 5, 5, 5, 5, 5, 5, 5, 5], 48, (box[0], box[1]),
                             "%d" % (1 + (k * 7) % 128))
        elif code == 1001:
            draw_gdi_text(img, box, "%02d" % (1 + k % 16), code, colour, "c")
        elif code == 1201:
            continue
        elif code in SAMPLE_TEXT:
            align = "r" if code in (801, 802) else "l" if code in (701, 806, 1005, 1401, 1402, 1403) else "c"
            draw_gdi_text(img, box, SAMPLE_TEXT[code], code, colour, align)


def keyboard(drawn):
    """The part edit keyboard as its painter draws it: all keys normal."""
    sheet = drawn[424][1]
    img = Image.new("RGB", (365, 35))
    steps = [7, 4, 3, 6, 1, 7, 4, 3, 5, 2, 6, 1]
    shapes = {0: (12, 0, 4), 2: (19, 2, 4), 4: (26, 4, 3), 5: (33, 0, 4), 7: (40, 2, 3), 9: (47, 3, 3),
              11: (54, 4, 3)}
    x = 0
    for key in range(21, 109):
        if key > 21:
            x += steps[key % 12]
        semitone = key % 12
        if key == 108:
            img.paste(sheet.crop((61, 0, 69, 35)), (x, 0))
        elif key == 21:
            img.paste(sheet.crop((5, 0, 11, 22)), (x, 0))
            img.paste(sheet.crop((5, 22, 13, 35)), (x, 22))
        elif semitone in shapes:
            sx, offset, width = shapes[semitone]
            img.paste(sheet.crop((sx + offset, 0, sx + offset + width, 22)), (x + offset, 0))
            img.paste(sheet.crop((sx, 22, sx + 8, 35)), (x, 22))
        else:
            img.paste(sheet.crop((0, 0, 5, 22)), (x, 0))
    return img


def tone_list_text(img, x, y):
    d = ImageDraw.Draw(img)
    f = art.font(art.SERIF_BOLD, 11)
    names = ["Violin Ens. %d" % i for i in range(1, 13)] + ["Viola Ens."] * 12 + ["- - -"] * 12
    for i, name in enumerate(names):
        col, row = i // 12, i % 12
        d.text((x + col * 138 + 5, y + row * 15 + 8), name, font=f, fill=(0, 0, 0), anchor="lm")
    d.rectangle([x + 138 + 1, y + 3 * 15 + 1, x + 276 - 2, y + 4 * 15 - 2], outline=(250, 100, 50), width=2)


ABOUT_SAMPLES = ["Belvantine Series", "JX Software Synthesizer", "Copyright (C) TALVEN.\nAll rights reserved.",
                 "Interface design: TALVEN", "VST is a trademark of its owner.",
                 "Copying or distributing this software without permission is prohibited by law."]


def labels(img, rects, texts, colour):
    """Static labels as the editor draws them: word-wrapped, bottom-aligned."""
    f = art.font(art.SANS, 12)
    d = ImageDraw.Draw(img)
    for (x, y, w, h), s in zip(rects, texts):
        lines = []
        for paragraph in s.split("\n"):
            line = ""
            for word in paragraph.split(" "):
                trial = (line + " " + word).strip()
                if d.textlength(trial, font=f) > w and line:
                    lines.append(line)
                    line = word
                else:
                    line = trial
            lines.append(line)
        for i, line in enumerate(reversed(lines)):
            d.text((x, y + h - 14 * i), line, font=f, fill=colour, anchor="ld")


def pages(drawn):
    out = {}
    for face_id in layouts.FACES:
        img = drawn[face_id][1].copy()
        place_controls(img, drawn, face_id)
        if face_id == 423:
            tone_list_text(img, 14, 84)
        if face_id == 433:
            img.paste(keyboard(drawn), layouts.KEYBOARD_AT)
        if face_id == 483:
            labels(img, [r[:4] for r in layouts.OPTION_LABELS], [r[4] for r in layouts.OPTION_LABELS], (0, 0, 0))
        if face_id == 487:
            labels(img, layouts.ABOUT_TEXTS, ABOUT_SAMPLES, layouts.ABOUT_TEXT)
        out[face_id] = img
    main = out[376]
    main.paste(out[377], layouts.MINI_PANEL_AT)
    out[484].paste(out[486], layouts.SETTINGS_PAGES_AT)
    return out
