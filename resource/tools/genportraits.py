#!/usr/bin/env python3
"""Draws the default head pictures of the program folder's pic\\ folder.

default.jpg (a person), graydefault.jpg (the same in grey, for those offline),
defaultmonitor.jpg (a terminal) and phonedefault.jpg (a phone contact), 96x96
each, which the installer carries into the data folder's pic\\. Drawn with
genimages' shapes and written as baseline JPEG with the standard library only.

usage: genportraits.py OUTPUT_DIR
"""
import math
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import genimages as g  # noqa: E402

SIZE = 96
QUANT = 3  # one flat table: near-lossless for flat artwork


def zigzag():
    order = []
    for s in range(15):
        cells = [(i, s - i) for i in range(8) if 0 <= s - i < 8]
        order += cells if s % 2 else cells[::-1]
    return [r * 8 + c for r, c in order]


ZIGZAG = zigzag()
COS = [[math.cos((2 * x + 1) * u * math.pi / 16) for x in range(8)] for u in range(8)]
SCALE = [math.sqrt(0.5) if u == 0 else 1.0 for u in range(8)]


def dct(block):
    rows = [[sum(block[y * 8 + x] * COS[u][x] for x in range(8)) for u in range(8)] for y in range(8)]
    return [0.25 * SCALE[u] * SCALE[v] * sum(rows[y][u] * COS[v][y] for y in range(8))
            for v in range(8) for u in range(8)]


# Canonical codes of one length for every symbol a table can carry: valid
# JPEG, and simple to write, at a few bytes more than the usual tables.
DC_SYMBOLS = list(range(12))
AC_SYMBOLS = [0x00, 0xF0] + [(run << 4) | size for run in range(16) for size in range(1, 11)]


def table(symbols, length):
    return {s: (i, length) for i, s in enumerate(symbols)}


DC_CODES = table(DC_SYMBOLS, 4)
AC_CODES = table(AC_SYMBOLS, 8)


class Bits:
    def __init__(self):
        self.out = bytearray()
        self.acc = 0
        self.n = 0

    def put(self, value, length):
        for i in range(length - 1, -1, -1):
            self.acc = (self.acc << 1) | ((value >> i) & 1)
            self.n += 1
            if self.n == 8:
                self.out.append(self.acc)
                if self.acc == 0xFF:
                    self.out.append(0)
                self.acc = self.n = 0

    def flush(self):
        while self.n:
            self.put(1, 1)
        return bytes(self.out)


def category(v):
    return 0 if v == 0 else abs(v).bit_length()


def amplitude(v, cat):
    return v if v >= 0 else v + (1 << cat) - 1


def encode_block(bits, coeffs, previous_dc):
    q = [int(round(coeffs[i] / QUANT)) for i in ZIGZAG]
    diff = q[0] - previous_dc
    cat = category(diff)
    bits.put(*DC_CODES[cat])
    bits.put(amplitude(diff, cat), cat)
    run = 0
    for v in q[1:]:
        if v == 0:
            run += 1
            continue
        while run > 15:
            bits.put(*AC_CODES[0xF0])
            run -= 16
        cat = category(v)
        bits.put(*AC_CODES[(run << 4) | cat])
        bits.put(amplitude(v, cat), cat)
        run = 0
    if run:
        bits.put(*AC_CODES[0x00])
    return q[0]


def segment(marker, body):
    return struct.pack(">BBH", 0xFF, marker, len(body) + 2) + body


def huffman_segment(cls_id, symbols, length):
    counts = [0] * 16
    counts[length - 1] = len(symbols)
    return bytes([cls_id]) + bytes(counts) + bytes(symbols)


def jpeg(c):
    """The canvas over white as a 4:4:4 baseline JPEG."""
    w, h = c.w, c.h
    planes = [[0.0] * (w * h) for _ in range(3)]
    for i, p in enumerate(c.px):
        r, gg, b = (255 * (p[k] * p[3] + (1 - p[3])) for k in range(3))
        planes[0][i] = 0.299 * r + 0.587 * gg + 0.114 * b - 128
        planes[1][i] = -0.168736 * r - 0.331264 * gg + 0.5 * b
        planes[2][i] = 0.5 * r - 0.418688 * gg - 0.081312 * b
    bits = Bits()
    dc = [0, 0, 0]
    for by in range(0, h, 8):
        for bx in range(0, w, 8):
            for k in range(3):
                block = [planes[k][min(by + y, h - 1) * w + min(bx + x, w - 1)] for y in range(8) for x in range(8)]
                dc[k] = encode_block(bits, dct(block), dc[k])
    out = b"\xFF\xD8"
    out += segment(0xE0, b"JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00")
    out += segment(0xDB, b"\x00" + bytes([QUANT] * 64))
    out += segment(0xC0, struct.pack(">BHHB", 8, h, w, 3) + b"".join(bytes((k + 1, 0x11, 0)) for k in range(3)))
    out += segment(0xC4, huffman_segment(0x00, DC_SYMBOLS, 4) + huffman_segment(0x10, AC_SYMBOLS, 8))
    out += segment(0xDA, bytes([3]) + b"".join(bytes((k + 1, 0x00)) for k in range(3)) + b"\x00\x3F\x00")
    return out + bits.flush() + b"\xFF\xD9"


def person(c, figure):
    g.m_person(c, SIZE / 2, SIZE / 2 + 4, figure, 3.6)


def monitor(c, figure):
    for shape in (g.frame(22, 24, 74, 60, 5, 4), g.rrect(44, 60, 52, 70, 1), g.rrect(32, 69, 64, 74, 2)):
        g.draw(c, shape, figure)


def phone(c, figure):
    for shape in (g.frame(33, 18, 63, 78, 4, 6), g.rrect(43, 24, 53, 27, 1.5), g.circle(48, 70, 3)):
        g.draw(c, shape, figure)


def portrait(glyph, tile, figure):
    """The glyph in the figure's colour on a square tile."""
    c = g.Canvas(SIZE, SIZE)
    g.draw(c, g.rrect(0, 0, SIZE, SIZE, 0), tile)
    glyph(c, figure)
    return c


TILE = (214, 226, 242, 255)
FIGURE = (118, 146, 186, 255)
GREY_TILE = (226, 227, 229, 255)
GREY_FIGURE = (160, 163, 168, 255)

PORTRAITS = {
    "default.jpg": lambda: portrait(person, TILE, FIGURE),
    "graydefault.jpg": lambda: portrait(person, GREY_TILE, GREY_FIGURE),
    "defaultmonitor.jpg": lambda: portrait(monitor, TILE, FIGURE),
    "phonedefault.jpg": lambda: portrait(phone, TILE, FIGURE),
}


def main(argv):
    out = argv[1]
    os.makedirs(out, exist_ok=True)
    for name, make in PORTRAITS.items():
        g.write_if_changed(os.path.join(out, name), jpeg(make()))


if __name__ == "__main__":
    main(sys.argv)
