"""Where the editor places each control on each face, by layout type code,
so that the art puts wells, grooves and captions around the controls and the
preview can set the controls' own bitmaps in place.

Each face is a list of (type code, x, y) in the face's client coordinates,
in the order of the editor's layout tables.
"""

# The size of a control of each type code, and the bitmap it draws with
# (None: drawn from text only). Frame sizes are the image lists' frames.
CONTROL_SIZES = {
    101: (28, 28), 102: (28, 28),
    301: (20, 157), 302: (127, 13),
    401: (34, 14), 402: (31, 14), 403: (20, 20), 404: (12, 12), 405: (73, 14), 406: (33, 17),
    408: (33, 17), 409: (14, 13), 410: (14, 13), 411: (42, 13), 412: (42, 13), 413: (42, 13),
    414: (10, 10), 415: (40, 12), 416: (32, 12), 417: (25, 11), 418: (14, 53), 419: (30, 82),
    420: (30, 82), 421: (30, 82), 422: (33, 10), 423: (35, 12), 424: (35, 12), 425: (35, 12),
    426: (41, 18), 427: (41, 18), 428: (46, 18), 429: (9, 9),
    501: (30, 6), 502: (8, 8), 503: (8, 8), 504: (6, 6), 505: (8, 12),
    701: (123, 13),
    801: (22, 13), 802: (22, 13), 803: (14, 6), 804: (16, 7), 805: (24, 9), 806: (129, 12),
    917: (102, 11), 918: (414, 15), 919: (168, 11), 920: (122, 11), 921: (38, 30), 922: (46, 11),
    923: (365, 185),
    1001: (59, 27), 1002: (30, 12), 1003: (36, 12), 1004: (42, 12), 1005: (200, 15),
    1101: (10, 176), 1102: (118, 4),
    1201: (414, 180),
    1401: (103, 14), 1402: (117, 14), 1403: (131, 14),
}
CONTROL_SIZES.update({901 + p: (16, 16) for p in range(16)})

BUTTON_BITMAPS = {
    401: 381, 402: 380, 403: 382, 404: 383, 405: 388, 406: 390, 408: 384, 409: 375, 410: 398,
    411: 419, 412: 421, 413: 417, 414: 418, 415: 422, 416: 426, 417: 428, 418: 439, 419: 436,
    420: 438, 421: 437, 422: 429, 423: 481, 424: 491, 425: 488, 426: 498, 427: 499, 428: 500,
    429: 493,
}
LAMP_BITMAPS = {501: 397, 502: 387, 503: 386, 504: 374, 505: 399}
SWITCH_BITMAPS = {917: 420, 918: 416, 919: 474, 920: 476, 921: 475, 922: 482, 923: 512}
SWITCH_BITMAPS.update({901 + p: b for p, b in enumerate(
    [415, 408, 409, 410, 411, 412, 413, 414, 400, 401, 402, 403, 404, 405, 406, 407])})

# Text rectangles of the text controls inside the control (left, top, w, h),
# with the colour the editor draws them in.
INK = (34, 30, 93)
BLACK = (0, 0, 0)
ABOUT_TEXT = (242, 242, 242)
TEXT_RECTS = {
    701: [((0, 0, 123, 13), INK)],
    801: [((0, 0, 22, 13), INK)], 802: [((0, 0, 22, 13), INK)],
    803: [((0, 0, 14, 6), INK)], 804: [((0, 0, 16, 7), INK)],
    805: [((0, 0, 24, 9), INK)], 806: [((0, 0, 129, 12), BLACK)],
    1001: [((12, 8, 20, 13), INK)],
    1002: [((2, 2, 20, 9), INK)], 1003: [((2, 2, 26, 9), INK)], 1004: [((2, 2, 32, 9), INK)],
    1005: [((3, 1, 123, 13), INK)],
    1201: [((0, 0, 414, 180), BLACK)],
    1401: [((2, 2, 79, 11), INK)], 1402: [((4, 2, 92, 11), INK)], 1403: [((4, 2, 108, 11), INK)],
}
# The two spin arrows of the selectors: (bitmap, x, y, frame w, frame h).
SELECTOR_ARROWS = {
    1001: [(398, 45, 0, 14, 13), (375, 45, 13, 14, 13)],
    1002: [(430, 23, 0, 7, 6), (427, 23, 6, 7, 6)],
    1003: [(430, 29, 0, 7, 6), (427, 29, 6, 7, 6)],
    1004: [(430, 35, 0, 7, 6), (427, 35, 6, 7, 6)],
    1005: [(434, 185, 1, 14, 13), (435, 170, 1, 14, 13)],
}
# The popup text buttons' face (bitmap 391, 17 x 14) position.
POPUP_FACE_AT = {1401: 85, 1402: 100, 1403: 114}


def part_row_y(p):
    """Top of part p's row on the mixer page: four groups of four rows."""
    return 35 * p + 2 * (p // 4)


def main_page():
    rows = []
    for p in range(16):
        y = part_row_y(p)
        rows += [(901 + p, 11, 9 + y), (803, 40, 12 + y), (804, 40, 18 + y), (505, 58, 12 + y),
                 (701, 70, 12 + y), (410, 205, 4 + y), (409, 205, 17 + y), (403, 225, 7 + y),
                 (805, 258, 18 + y), (302, 287, 15 + y), (1102, 284, 9 + y), (504, 406, 8 + y),
                 (102, 426, 3 + y), (805, 459, 18 + y), (402, 494, 10 + y)]
    return rows + [
        (404, 541, 54), (408, 569, 58), (408, 613, 58), (408, 658, 58),
        (801, 620, 282), (802, 620, 294), (101, 657, 277), (805, 660, 311),
        (301, 621, 375), (805, 619, 541), (1101, 660, 370), (1101, 673, 370),
        (503, 661, 358), (503, 674, 358), (502, 574, 370), (406, 573, 481), (406, 573, 523),
    ]


MINI_PANEL_AT = (563, 105)


def mini_page(page):
    head = [(501, 19, 14), (501, 83, 14)]
    if page == 0:
        return head + [(405, 6, 32), (401, 89, 32), (505, 13, 54), (1401, 22, 53),
                       (101, 20, 83), (805, 23, 117), (101, 83, 83), (805, 86, 117)]
    return head + [(405, 6, 32), (401, 89, 32), (505, 13, 54), (1401, 22, 53),
                   (101, 53, 83), (805, 55, 117)]


def part_edit_head(rhythm):
    rows = [(1001, 7, 34), (803, 85, 42), (804, 85, 48), (505, 105, 42), (701, 115, 42)]
    if not rhythm:
        rows.append((422, 251, 42))
    rows += [(410, 296, 34), (409, 296, 47), (403, 314, 37), (415, 340, 41), (416, 387, 41),
             (414, 408, 14), (502, 13, 72), (302, 83, 74), (1002, 53, 76), (1102, 80, 68),
             (504, 202, 67), (102, 225, 63), (1002, 257, 79), (101, 291, 63), (1002, 323, 79),
             (101, 358, 63), (1002, 390, 79)]
    return rows


# Tone page knobs: (knob type, knob x, knob y, box type, box x, box y, caption).
TONE_KNOBS = [
    (102, 130, 126, 1003, 129, 155, "VEL SW"), (102, 190, 126, 1002, 193, 155, "ATTACK"),
    (102, 230, 126, 1002, 233, 155, "DECAY"), (102, 270, 126, 1002, 273, 155, "RELEASE"),
    (102, 330, 126, 1002, 333, 155, "VEL ATK"), (102, 370, 126, 1002, 373, 155, "VEL DYN"),
    (102, 50, 192, 1002, 52, 221, "CHARACTER"), (102, 130, 192, 1002, 131, 221, "CUTOFF"),
    (102, 170, 192, 1002, 171, 221, "RESO"), (102, 278, 192, 1002, 281, 221, "LOW"),
    (102, 318, 192, 1002, 321, 221, "MID"), (102, 358, 192, 1002, 361, 221, "HIGH"),
    (102, 30, 258, 1002, 32, 287, "FINE"), (102, 70, 258, 1002, 71, 287, "COARSE"),
    (102, 149, 258, 1002, 152, 287, "RATE"), (102, 199, 258, 1002, 202, 287, "DEPTH"),
    (102, 249, 258, 1002, 252, 287, "DELAY"), (102, 330, 258, 1002, 331, 287, "RATE"),
    (102, 370, 258, 1002, 373, 287, "DEPTH"),
    (101, 70, 324, 1002, 73, 353, "TIME"), (102, 134, 324, 1002, 137, 353, "PAN KF"),
    (101, 200, 324, 1002, 203, 353, "MOD DEPTH"), (101, 267, 324, 1002, 270, 353, "BEND"),
]
# Tone page switches: (x, y, caption).
TONE_SWITCHES = [(32, 133, "SOLO"), (72, 133, "RETRIG"), (239, 199, "EQ"), (31, 331, "PORTA")]
KEYBOARD_AT = (31, 383)


def tone_page():
    rows = part_edit_head(False)
    for x, y, _ in TONE_SWITCHES[:2]:
        rows.append((417, x, y))
    for k in TONE_KNOBS:
        rows += [(k[0], k[1], k[2]), (k[3], k[4], k[5])]
    rows += [(417, 239, 199), (417, 31, 331), (406, 348, 329)]
    return rows


RHYTHM_KNOBS = [
    (101, 23, 195, 1002, 25, 224, "LEVEL"), (102, 63, 195, 1002, 65, 224, "PAN"),
    (102, 103, 195, 1002, 105, 224, "COARSE"), (102, 143, 195, 1002, 145, 224, "FINE"),
    (101, 182, 195, 1002, 184, 224, "REV"), (101, 221, 195, 1002, 223, 224, "CHO"),
    (102, 310, 126, 1002, 312, 155, "LOW"), (102, 347, 126, 1002, 349, 155, "MID"),
    (102, 384, 126, 1002, 386, 155, "HIGH"), (102, 329, 195, 1002, 331, 224, "VEL DYN"),
]


def rhythm_page():
    rows = part_edit_head(True)
    rows += [(1005, 16, 135), (422, 144, 137), (417, 226, 133)]
    for k in RHYTHM_KNOBS:
        rows += [(k[0], k[1], k[2]), (k[3], k[4], k[5])]
    rows.append((417, 275, 133))
    return rows


def tone_browser():
    return [(1001, 12, 36), (917, 89, 44), (414, 466, 14), (918, 13, 69), (1201, 14, 84),
            (411, 435, 69), (412, 435, 86), (413, 435, 103), (415, 436, 138)]


# Scale tune: per note (key type, key x, knob x, knob y, box x, box y).
SCALE_NOTES = [
    (419, 22, 14, 234, 22, 170), (418, 46, 32, 203, 37, 59), (420, 54, 49, 234, 54, 170),
    (418, 78, 67, 203, 71, 59), (421, 86, 84, 234, 86, 170), (419, 118, 119, 234, 118, 170),
    (418, 142, 135, 203, 133, 59), (420, 150, 154, 234, 150, 170), (418, 174, 170, 203, 167, 59),
    (420, 182, 189, 234, 182, 170), (418, 206, 205, 203, 201, 59), (421, 214, 224, 234, 214, 170),
]
NOTE_NAMES = ["C", "C#", "D", "Eb", "E", "F", "F#", "G", "G#", "A", "Bb", "B"]
SCALE_KEYS_Y = 80


def scale_tune():
    rows = [(414, 244, 14), (1402, 87, 38)]
    for key, kx, nx, ny, bx, by in SCALE_NOTES:
        rows += [(key, kx, SCALE_KEYS_Y), (102, nx, ny), (1002, bx, by)]
    return rows


# Reverb: (knob x, box type, box x, caption); knobs at y 85, boxes at y 114.
REVERB_KNOBS = [
    (21, 1003, 20, "PRE DLY"), (65, 1002, 67, "TIME"), (110, 1002, 112, "SIZE"),
    (155, 1004, 152, "HI CUT"), (202, 1002, 204, "DENSITY"), (249, 1002, 251, "DIFFUSE"),
    (304, 1003, 303, "FREQ"), (345, 1002, 347, "GAIN"), (400, 1004, 396, "FREQ"),
    (440, 1002, 442, "GAIN"), (495, 1002, 498, "LEVEL"),
]


def reverb():
    rows = [(919, 15, 41), (505, 368, 41), (1401, 377, 40), (416, 493, 41), (414, 523, 13)]
    for x, box, bx, _ in REVERB_KNOBS:
        rows += [(101, x, 85), (box, bx, 114)]
    return rows


CHORUS_KNOBS = [
    (25, 1003, 24, "PRE DLY"), (81, 1004, 76, "RATE"), (138, 1002, 139, "DEPTH"),
    (195, 1002, 197, "PHASE"), (253, 1002, 255, "FEEDBACK"), (383, 1003, 383, "CUTOFF"),
]
DELAY_KNOBS = [
    (25, 1003, 25, "LEFT"), (76, 1003, 76, "CENTER"), (128, 1003, 128, "RIGHT"),
    (188, 1002, 189, "LEFT"), (228, 1002, 229, "CENTER"), (269, 1002, 269, "RIGHT"),
    (329, 1002, 331, "FEEDBACK"), (383, 1004, 379, "HF DAMP"),
]
EFFECT_SENDS = [(442, 1002, 442, "REV SEND"), (492, 1002, 493, "LEVEL")]


def chorus(delay):
    rows = [(920, 15, 42), (505, 367, 42), (1401, 376, 41), (416, 493, 42), (414, 523, 14)]
    knobs = (DELAY_KNOBS if delay else CHORUS_KNOBS) + EFFECT_SENDS
    for x, box, bx, caption in knobs:
        knob = 102 if delay and caption == "FEEDBACK" else 101
        rows += [(knob, x, 86), (box, bx, 115)]
    if not delay:
        rows.append((921, 320, 93))
    return rows


def output_row_y(p):
    """Top of part p's (0..15) tone name on the output assign panel."""
    return 91 + 19 * (p % 8)


def output_assign():
    rows = [(414, 416, 14), (417, 133, 47), (423, 385, 44)]
    for p in range(16):
        name_x, pair_x = (36, 168) if p < 8 else (245, 378)
        rows += [(806, name_x, output_row_y(p)), (922, pair_x, output_row_y(p) + 1)]
    return rows


SETTINGS_PAGES_AT = (9, 35)


def settings():
    return [(414, 302, 14)]


def tuning_page():
    return [(102, 49, 63), (1004, 43, 92), (102, 99, 63), (1002, 102, 92), (417, 218, 72)]


FILE_ROWS = [(32, "USER TONES"), (55, "PERFORMANCE"), (79, "REVERB PRESETS"), (103, "CHORUS PRESETS")]


def files_page():
    rows = []
    for y, _ in FILE_ROWS:
        rows += [(424, 166, y), (425, 210, y)]
    return rows


# Static labels of the options page: (x, y, w, h, text of the string table).
OPTION_LABELS = [
    (30, 30, 150, 15, "Control Change Map"), (55, 53, 220, 15, "Tone Remain"),
    (55, 71, 200, 15, "Enable Phrase Preview"), (55, 89, 200, 15, "Record Panel Operations"),
    (55, 107, 180, 15, "Light Load Mode"),
]


def options_page():
    return [(426, 186, 26), (427, 230, 26), (429, 35, 55), (429, 35, 73), (429, 35, 91),
            (429, 35, 109), (428, 250, 105)]


# The about panel's texts: the registry lines and the four labels (x, y, w, h).
ABOUT_TEXTS = [(30, 60, 250, 15), (30, 75, 250, 15), (30, 100, 250, 30), (30, 150, 250, 15),
               (30, 180, 375, 30), (40, 238, 350, 50)]


def about():
    return [(414, 413, 14)]


def templates():
    return [(1403, 63, 42), (415, 211, 43), (412, 363, 43), (414, 398, 13), (923, 25, 85)]


FACES = {
    376: main_page, 377: lambda: mini_page(0), 392: lambda: mini_page(1), 423: tone_browser,
    431: scale_tune, 432: rhythm_page, 433: tone_page, 477: reverb, 478: lambda: chorus(True),
    479: lambda: chorus(False), 480: output_assign, 483: options_page, 484: settings,
    485: files_page, 486: tuning_page, 487: about, 511: templates,
}


def text_rects(face_id):
    """Every place on a face where the editor draws text, with its colour:
    (left, top, right, bottom, colour)."""
    out = []
    for code, x, y in FACES[face_id]():
        for (l, t, w, h), colour in TEXT_RECTS.get(code, []):
            out.append((x + l, y + t, x + l + w, y + t + h, colour))
    if face_id == 483:
        out += [(x, y, x + w, y + h, BLACK) for x, y, w, h, _ in OPTION_LABELS]
    if face_id == 487:
        out += [(x, y, x + w, y + h, ABOUT_TEXT) for x, y, w, h in ABOUT_TEXTS]
    return out
