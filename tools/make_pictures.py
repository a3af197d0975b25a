#!/usr/bin/env python3
"""Draws the program's pictures as PNG files (no imaging library needed):

  Resources/Plus.png, Resources/Minus.png   16 x 16 add and remove button pictures
  Resources/Logo.png                         400 x 140 logo of the About box
  packaging/starlume.png                     128 x 128 desktop icon
  packaging/starlume-48.png                  48 x 48 desktop icon

The motif is what the program looks at: a star's zero-order image beside its spectrum, a
rainbow streak crossed by the dark Balmer lines of an A star.

Usage: tools/make_pictures.py [--root DIR]   (default: this checkout)
"""
import argparse
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)

SUPERSAMPLE = 4  # coverage of shape edges is estimated on a 4 x 4 grid per pixel


class Canvas:
    """RGBA picture with straight (non-premultiplied) alpha and 'over' compositing."""

    def __init__(self, width, height, rgba=(0, 0, 0, 0)):
        self.width = width
        self.height = height
        self.pixels = [list(rgba) for _ in range(width * height)]

    def blend(self, x, y, rgb, alpha):
        if alpha <= 0.0 or not (0 <= x < self.width and 0 <= y < self.height):
            return
        alpha = min(alpha, 1.0)
        p = self.pixels[y * self.width + x]
        dst_a = p[3] / 255.0
        out_a = alpha + dst_a * (1.0 - alpha)
        for c in range(3):
            p[c] = int(round((rgb[c] * alpha + p[c] * dst_a * (1.0 - alpha)) / out_a))
        p[3] = int(round(out_a * 255.0))

    def fill(self, inside, colour, box=None, alpha=1.0):
        """Paints colour where inside(x, y) holds, x and y in pixel units (pixel centres at
        +0.5), anti-aliased by supersampling. colour may be a function of (x, y)."""
        x0, y0, x1, y1 = box if box else (0, 0, self.width, self.height)
        n = SUPERSAMPLE
        for py in range(max(0, int(y0)), min(self.height, int(math.ceil(y1)))):
            for px in range(max(0, int(x0)), min(self.width, int(math.ceil(x1)))):
                hits = 0
                for sy in range(n):
                    for sx in range(n):
                        if inside(px + (sx + 0.5) / n, py + (sy + 0.5) / n):
                            hits += 1
                if hits:
                    rgb = colour(px + 0.5, py + 0.5) if callable(colour) else colour
                    self.blend(px, py, rgb, alpha * hits / (n * n))

    def png(self):
        raw = bytearray()
        for y in range(self.height):
            raw.append(0)  # filter type: none
            for x in range(self.width):
                raw.extend(self.pixels[y * self.width + x])

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

        header = struct.pack(">IIBBBBB", self.width, self.height, 8, 6, 0, 0, 0)  # 8-bit RGBA
        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
                + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))

    def save(self, path):
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(self.png())
        print("wrote", os.path.relpath(path, ROOT))


def rounded_rect(x0, y0, x1, y1, r):
    def inside(x, y):
        if not (x0 <= x <= x1 and y0 <= y <= y1):
            return False
        cx = min(max(x, x0 + r), x1 - r)
        cy = min(max(y, y0 + r), y1 - r)
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    return inside


def disc(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def wavelength_rgb(nm):
    """Approximate visible colour of a wavelength in nanometres (380-750), 0..255 each."""
    if nm < 440:
        r, g, b = -(nm - 440) / 60.0, 0.0, 1.0
    elif nm < 490:
        r, g, b = 0.0, (nm - 440) / 50.0, 1.0
    elif nm < 510:
        r, g, b = 0.0, 1.0, -(nm - 510) / 20.0
    elif nm < 580:
        r, g, b = (nm - 510) / 70.0, 1.0, 0.0
    elif nm < 645:
        r, g, b = 1.0, -(nm - 645) / 65.0, 0.0
    else:
        r, g, b = 1.0, 0.0, 0.0
    if nm < 420:
        fade = 0.3 + 0.7 * (nm - 380) / 40.0
    elif nm > 700:
        fade = 0.3 + 0.7 * (750 - nm) / 50.0
    else:
        fade = 1.0
    return tuple(int(round(255 * (max(c, 0.0) * fade) ** 0.8)) for c in (r, g, b))


BALMER_NM = (656.28, 486.13, 434.05, 410.17)


def spectrum_streak(canvas, x0, x1, yc, half_height, line_width):
    """A rainbow streak from 390 nm at x0 to 720 nm at x1, Gaussian across, with dark
    Balmer lines."""
    def nm_at(x):
        return 390.0 + (x - x0) / (x1 - x0) * 330.0

    def colour(x, y):
        nm = nm_at(x)
        rgb = wavelength_rgb(nm)
        depth = 0.0
        for line in BALMER_NM:
            d = (nm - line) / line_width
            depth = max(depth, 0.85 * math.exp(-0.5 * d * d))
        return tuple(int(c * (1.0 - depth)) for c in rgb)

    def inside(x, y):
        return x0 <= x <= x1 and abs(y - yc) <= half_height

    n = SUPERSAMPLE
    for py in range(int(yc - half_height) - 1, int(yc + half_height) + 2):
        for px in range(int(x0), int(math.ceil(x1))):
            hits = sum(1 for sy in range(n) for sx in range(n)
                       if inside(px + (sx + 0.5) / n, py + (sy + 0.5) / n))
            if hits:
                t = (py + 0.5 - yc) / half_height
                profile = math.exp(-2.5 * t * t)
                edge = min(1.0, (px + 0.5 - x0) / 6.0, (x1 - px - 0.5) / 6.0)
                canvas.blend(px, py, colour(px + 0.5, py + 0.5),
                             profile * max(edge, 0.0) * hits / (n * n))


def star(canvas, cx, cy, radius):
    """A zero-order star image: a soft white core with four diffraction spikes."""
    for py in range(int(cy - radius) - 1, int(cy + radius) + 2):
        for px in range(int(cx - radius) - 1, int(cx + radius) + 2):
            dx, dy = px + 0.5 - cx, py + 0.5 - cy
            r = math.hypot(dx, dy) / radius
            core = math.exp(-12.0 * r * r)
            spike = max(math.exp(-abs(dx) * 6.0 / radius * 4.0), math.exp(-abs(dy) * 6.0 / radius * 4.0))
            spike *= max(0.0, 1.0 - r)
            a = min(1.0, core * 1.6 + spike * 0.9)
            canvas.blend(px, py, (255, 250, 235), a)


FONT = {  # 5 x 7 block letters of the program's name
    "S": [".###.", "#...#", "#....", ".###.", "....#", "#...#", ".###."],
    "T": ["#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."],
    "A": [".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    "R": ["####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"],
    "L": ["#....", "#....", "#....", "#....", "#....", "#....", "#####"],
    "U": ["#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
    "M": ["#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"],
    "E": ["#####", "#....", "#....", "####.", "#....", "#....", "#####"],
}


def text(canvas, word, x, y, cell, colour):
    for k, letter in enumerate(word):
        glyph = FONT[letter]
        left = x + k * 6 * cell
        for row, bits in enumerate(glyph):
            for col, bit in enumerate(bits):
                if bit == "#":
                    cx0, cy0 = left + col * cell, y + row * cell
                    canvas.fill(rounded_rect(cx0, cy0, cx0 + cell, cy0 + cell, 0.0), colour,
                                (cx0 - 1, cy0 - 1, cx0 + cell + 1, cy0 + cell + 1))


def button(sign):
    c = Canvas(16, 16)
    fill = (46, 160, 67) if sign == "+" else (200, 55, 50)
    c.fill(disc(8, 8, 7.5), fill)
    c.fill(rounded_rect(3.5, 7, 12.5, 9, 0.5), (255, 255, 255))
    if sign == "+":
        c.fill(rounded_rect(7, 3.5, 9, 12.5, 0.5), (255, 255, 255))
    return c


def logo():
    w, h = 400, 140
    c = Canvas(w, h)
    c.fill(rounded_rect(0, 0, w, h, 14), (18, 22, 44))
    text(c, "STARLUME", 56, 20, 6, (240, 240, 250))
    star(c, 40, 103, 24)
    spectrum_streak(c, 110, 380, 103, 11, 1.6)
    return c


def icon(size):
    c = Canvas(size, size)
    s = size / 128.0
    c.fill(rounded_rect(2 * s, 2 * s, size - 2 * s, size - 2 * s, 22 * s), (18, 22, 44))
    star(c, 30 * s, 64 * s, 22 * s)
    spectrum_streak(c, 52 * s, 118 * s, 64 * s, 14 * s, 6.0)
    return c


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", default=ROOT)
    args = parser.parse_args()
    resources = os.path.join(args.root, "Resources")
    button("+").save(os.path.join(resources, "Plus.png"))
    button("-").save(os.path.join(resources, "Minus.png"))
    logo().save(os.path.join(resources, "Logo.png"))
    icon(128).save(os.path.join(args.root, "packaging", "starlume.png"))
    icon(48).save(os.path.join(args.root, "packaging", "starlume-48.png"))


if __name__ == "__main__":
    main()
