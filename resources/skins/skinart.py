"""Drawing helpers for the skin bitmaps: shapes drawn at a multiple of their
size and reduced (so every edge is anti-aliased), soft shadows, gradients,
captions in the Liberation fonts, and the colour-key treatment of the
bitmaps that controls draw over the panel face.

Coordinates are always in final pixels; floats are fine.
"""
import os
import random

from PIL import Image, ImageChops, ImageDraw, ImageFilter, ImageFont

KEY = (0, 0, 255)          # the editor's transparent colour
BLACK_KEY = (0, 0, 0)      # the spin arrows' transparent colour
FONT_DIR = "/usr/share/fonts/truetype/liberation"

SANS = "LiberationSans-Regular"
SANS_BOLD = "LiberationSans-Bold"
SERIF_BOLD = "LiberationSerif-Bold"

_fonts = {}


def font(name, size):
    """A Liberation face at a pixel size. The basic layout engine keeps the
    output the same whether or not the machine has a shaping library."""
    key = (name, size)
    if key not in _fonts:
        _fonts[key] = ImageFont.truetype(os.path.join(FONT_DIR, name + ".ttf"), size,
                                         layout_engine=ImageFont.Layout.BASIC)
    return _fonts[key]


def mix(a, b, t):
    """The colour t of the way from a to b."""
    return tuple(int(round(x + (y - x) * t)) for x, y in zip(a, b))


def lighter(c, t):
    return mix(c, (255, 255, 255), t)


def darker(c, t):
    return mix(c, (0, 0, 0), t)


# ---- contrast ----------------------------------------------------------------

def _channel(v):
    v /= 255.0
    return v / 12.92 if v <= 0.03928 else ((v + 0.055) / 1.055) ** 2.4


def luminance(c):
    r, g, b = (_channel(v) for v in c[:3])
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def contrast(a, b):
    la, lb = luminance(a), luminance(b)
    if la < lb:
        la, lb = lb, la
    return (la + 0.05) / (lb + 0.05)


MIN_CONTRAST = 4.5


def worst_background(img, box, colour):
    """The colour in `box` of `img` that gives `colour` the least contrast,
    ignoring the tenth of the pixels that are lines and edges."""
    x0, y0, x1, y1 = (int(round(v)) for v in box)
    x0, y0 = max(0, x0), max(0, y0)
    x1, y1 = min(img.width, x1), min(img.height, y1)
    if x1 <= x0 or y1 <= y0:
        return None
    pixels = list(img.crop((x0, y0, x1, y1)).getdata())
    pixels.sort(key=lambda p: contrast(p, colour))
    return pixels[len(pixels) // 10]


def check_contrast(img, box, colour, what):
    """Fails the generator when text of `colour` in `box` would not reach
    4.5:1 against the face under it."""
    bg = worst_background(img, box, colour)
    if bg is None:
        return
    ratio = contrast(bg, colour)
    if ratio < MIN_CONTRAST:
        raise ValueError("%s: contrast %.2f of %s on %s" % (what, ratio, colour, bg))


# ---- text --------------------------------------------------------------------

def text(img, x, y, s, face, size, colour, anchor="la", check=True):
    """Draws a caption on a finished (full-size) picture, hinted at its pixel
    size, and checks its contrast against what lies under it."""
    f = font(face, size)
    draw = ImageDraw.Draw(img)
    box = draw.textbbox((x, y), s, font=f, anchor=anchor)
    if check:
        check_contrast(img, box, colour, "caption %r" % s)
    draw.text((x, y), s, font=f, fill=colour, anchor=anchor)
    return box


def text_width(s, face, size):
    return font(face, size).getlength(s)


# ---- the supersampled canvas ---------------------------------------------------

class Canvas:
    """A picture drawn at `ss` times its size. `mask` records what was drawn
    (coverage), for the pictures whose empty parts become the key colour."""

    def __init__(self, w, h, bg, ss=4):
        self.w, self.h, self.ss = w, h, ss
        self.img = Image.new("RGB", (w * ss, h * ss), bg)
        self.mask = Image.new("L", (w * ss, h * ss), 0)

    def S(self, v):
        return int(round(v * self.ss))

    def _paint(self, box, shape, paint, cover):
        """Fills the shape (drawn by `shape` into a mask of the scaled box)
        with a colour or a picture of the box's size."""
        x0, y0, x1, y1 = box
        X0, Y0 = self.S(x0) - 2, self.S(y0) - 2
        X1, Y1 = self.S(x1) + 2, self.S(y1) + 2
        w, h = X1 - X0, Y1 - Y0
        if w <= 0 or h <= 0:
            return
        m = Image.new("L", (w, h), 0)
        shape(ImageDraw.Draw(m), lambda px, py: (px * self.ss - X0, py * self.ss - Y0))
        if callable(paint):
            paint = paint(w, h, Y0)
        if isinstance(paint, Image.Image):
            self.img.paste(paint, (X0, Y0), m)
        else:
            self.img.paste(paint, (X0, Y0, X1, Y1), m)
        if cover:
            self.mask.paste(255, (X0, Y0, X1, Y1), m)

    # shapes -------------------------------------------------------------

    def rect(self, x, y, w, h, paint, cover=True):
        def shape(d, t):
            d.rectangle([t(x, y), _minus1(t(x + w, y + h))], fill=255)
        self._paint((x, y, x + w, y + h), shape, paint, cover)

    def rrect(self, x, y, w, h, r, paint, cover=True):
        def shape(d, t):
            d.rounded_rectangle([t(x, y), _minus1(t(x + w, y + h))], radius=r * self.ss, fill=255)
        self._paint((x, y, x + w, y + h), shape, paint, cover)

    def ellipse(self, cx, cy, rx, ry, paint, cover=True):
        def shape(d, t):
            d.ellipse([t(cx - rx, cy - ry), _minus1(t(cx + rx, cy + ry))], fill=255)
        self._paint((cx - rx, cy - ry, cx + rx, cy + ry), shape, paint, cover)

    def disc(self, cx, cy, r, paint, cover=True):
        self.ellipse(cx, cy, r, r, paint, cover)

    def ring(self, cx, cy, r_outer, r_inner, paint, cover=True):
        def shape(d, t):
            d.ellipse([t(cx - r_outer, cy - r_outer), _minus1(t(cx + r_outer, cy + r_outer))], fill=255)
            d.ellipse([t(cx - r_inner, cy - r_inner), _minus1(t(cx + r_inner, cy + r_inner))], fill=0)
        self._paint((cx - r_outer, cy - r_outer, cx + r_outer, cy + r_outer), shape, paint, cover)

    def arc(self, cx, cy, r, width, start, end, paint, cover=True):
        """A stroke along the circle of radius r (its centre line) from angle
        `start` to `end`, in degrees clockwise from the top."""
        outer = r + width / 2

        def shape(d, t):
            box = [t(cx - outer, cy - outer), _minus1(t(cx + outer, cy + outer))]
            d.arc(box, start - 90, end - 90, fill=255, width=int(round(width * self.ss)))
        if end > start:
            self._paint((cx - outer, cy - outer, cx + outer, cy + outer), shape, paint, cover)

    def polygon(self, points, paint, cover=True):
        xs = [p[0] for p in points]
        ys = [p[1] for p in points]

        def shape(d, t):
            d.polygon([t(px, py) for px, py in points], fill=255)
        self._paint((min(xs), min(ys), max(xs), max(ys)), shape, paint, cover)

    def line(self, x0, y0, x1, y1, width, paint, cover=True, caps=True):
        half = width / 2

        def shape(d, t):
            d.line([t(x0, y0), t(x1, y1)], fill=255, width=max(1, int(round(width * self.ss))))
            if caps:
                for px, py in ((x0, y0), (x1, y1)):
                    d.ellipse([t(px - half, py - half), _minus1(t(px + half, py + half))], fill=255)
        self._paint((min(x0, x1) - half, min(y0, y1) - half, max(x0, x1) + half, max(y0, y1) + half),
                    shape, paint, cover)

    # effects ------------------------------------------------------------

    def shadow(self, x, y, w, h, r, blur, strength, dx=0, dy=1, colour=(0, 0, 0)):
        """A soft shadow of a rounded rectangle, darkening what is under it."""
        pad = blur * 3 + 2
        X0, Y0 = self.S(x + dx - pad), self.S(y + dy - pad)
        X1, Y1 = self.S(x + dx + w + pad), self.S(y + dy + h + pad)
        m = Image.new("L", (X1 - X0, Y1 - Y0), 0)
        ImageDraw.Draw(m).rounded_rectangle(
            [self.S(x + dx) - X0, self.S(y + dy) - Y0, self.S(x + dx + w) - X0 - 1, self.S(y + dy + h) - Y0 - 1],
            radius=r * self.ss, fill=int(255 * strength))
        m = m.filter(ImageFilter.GaussianBlur(blur * self.ss))
        self.img.paste(colour, (X0, Y0, X1, Y1), m)

    # result -------------------------------------------------------------

    def finish(self):
        """The picture at its own size."""
        return self.img.reduce(self.ss) if self.ss > 1 else self.img.copy()

    def finish_keyed(self, key=KEY, threshold=80):
        """The picture at its own size with the key colour wherever less than
        about a third of a pixel was covered; edges keep the blend with the
        background colour the canvas started with (the face under them)."""
        img = self.finish()
        coverage = self.mask.reduce(self.ss) if self.ss > 1 else self.mask
        empty = coverage.point(lambda v: 255 if v < threshold else 0)
        img.paste(key, (0, 0, img.width, img.height), empty)
        return img


def _minus1(p):
    return (p[0] - 1, p[1] - 1)


# ---- paints ------------------------------------------------------------------

def vgradient(top, bottom, y0, y1, canvas):
    """A paint: a vertical gradient from `top` at y0 to `bottom` at y1 (final
    pixels), whatever the box it fills."""
    def paint(w, h, Y0):
        column = Image.new("RGB", (1, h))
        span = max(1e-6, (y1 - y0) * canvas.ss)
        for j in range(h):
            t = min(1.0, max(0.0, (Y0 + j - y0 * canvas.ss) / span))
            column.putpixel((0, j), mix(top, bottom, t))
        return column.resize((w, h), Image.NEAREST)
    return paint


# ---- textures ----------------------------------------------------------------

def brushed(img, box, seed, amount):
    """Fine horizontal grain, as of brushed metal, over `box` of a finished
    picture. The same seed gives the same grain on every run."""
    x0, y0, x1, y1 = box
    w, h = x1 - x0, y1 - y0
    rng = random.Random(seed)
    small_w = max(1, w // 12)
    noise = Image.frombytes("L", (small_w, h), rng.randbytes(small_w * h))
    noise = noise.resize((w, h), Image.BILINEAR)
    fine = Image.frombytes("L", (w, h), rng.randbytes(w * h))
    noise = Image.blend(noise, fine, 0.35)
    up = noise.point(lambda v: max(0, v - 128) * amount // 128).convert("RGB")
    down = noise.point(lambda v: max(0, 128 - v) * amount // 128).convert("RGB")
    region = img.crop(box)
    region = ImageChops.subtract(ImageChops.add(region, up), down)
    img.paste(region, box)


def strip(frames):
    """Frames side by side, frame n at n x frame width."""
    w, h = frames[0].size
    out = Image.new("RGB", (w * len(frames), h))
    for n, f in enumerate(frames):
        out.paste(f, (n * w, 0))
    return out
