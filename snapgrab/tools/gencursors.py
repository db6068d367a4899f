#!/usr/bin/env python3
"""Draws the capture window's cursors 101-108 (32 x 32) and the resource
script that embeds them in snapgrab.dll.

usage: gencursors.py OUTPUT_DIR
"""
import os
import struct
import sys

N = 32
BLACK, WHITE = (0, 0, 0), (255, 255, 255)


class Cursor:
    def __init__(self, hot):
        self.hot = hot
        self.px = {}

    def dot(self, x, y, c):
        if 0 <= x < N and 0 <= y < N:
            self.px[(x, y)] = c

    def line(self, a, b, c, width=1):
        (x0, y0), (x1, y1) = a, b
        steps = max(abs(x1 - x0), abs(y1 - y0), 1)
        r = width // 2
        for i in range(steps + 1):
            x = round(x0 + (x1 - x0) * i / steps)
            y = round(y0 + (y1 - y0) * i / steps)
            for dx in range(-r, r + 1):
                for dy in range(-r, r + 1):
                    self.dot(x + dx, y + dy, c)

    def stroke(self, segments):
        # A white halo under black lines stays visible on any background.
        for a, b in segments:
            self.line(a, b, WHITE, 3)
        for a, b in segments:
            self.line(a, b, BLACK, 1)

    def fill(self, poly, c):
        for y in range(N):
            for x in range(N):
                inside = False
                for i in range(len(poly)):
                    (xa, ya), (xb, yb) = poly[i], poly[i - 1]
                    if (ya > y + 0.5) != (yb > y + 0.5):
                        if x + 0.5 < xa + (y + 0.5 - ya) * (xb - xa) / (yb - ya):
                            inside = not inside
                if inside:
                    self.dot(x, y, c)

    def cur(self):
        xor = bytearray()
        mask = bytearray()
        for y in reversed(range(N)):
            bits = 0
            for x in range(N):
                c = self.px.get((x, y))
                if c is None:
                    xor += b"\0\0\0\0"
                    bits |= 1 << (31 - x)
                else:
                    xor += bytes((c[2], c[1], c[0], 255))
            mask += struct.pack(">I", bits)
        header = struct.pack("<IiiHHIIiiII", 40, N, N * 2, 1, 32, 0, len(xor) + len(mask), 0, 0, 0, 0)
        body = header + bytes(xor) + bytes(mask)
        return struct.pack("<HHH", 0, 2, 1) + struct.pack("<BBBBHHII", N, N, 0, 0, self.hot[0], self.hot[1],
                                                          len(body), 22) + body


def arrow(tip, back):
    """Shaft from back to tip with a head at the tip."""
    (tx, ty), (bx, by) = tip, back
    dx, dy = (bx > tx) - (bx < tx), (by > ty) - (by < ty)
    if dx and dy:
        wings = [(tx + 5 * dx, ty), (tx, ty + 5 * dy)]
    elif dx:
        wings = [(tx + 4 * dx, ty - 4), (tx + 4 * dx, ty + 4)]
    else:
        wings = [(tx - 4, ty + 4 * dy), (tx + 4, ty + 4 * dy)]
    return [(tip, back)] + [(tip, w) for w in wings]


def double(a, b):
    return arrow(a, b) + arrow(b, a)


def draw_all():
    c = {}
    hand = Cursor((16, 16))
    hand.fill([(9, 14), (9, 26), (13, 30), (23, 30), (25, 24), (25, 12), (9, 12)], WHITE)
    hand.stroke([((9, 14), (9, 26)), ((9, 26), (13, 30)), ((13, 30), (23, 30)), ((23, 30), (25, 24)),
                 ((25, 24), (25, 12))] + [((x, 5), (x, 18)) for x in (12, 16, 20, 24)] + [((5, 17), (9, 22))])
    c[101] = hand
    for rid, (a, b) in {102: ((5, 16), (27, 16)), 103: ((7, 7), (25, 25)), 104: ((25, 7), (7, 25)),
                        105: ((16, 5), (16, 27))}.items():
        cur = Cursor((16, 16))
        cur.stroke(double(a, b))
        c[rid] = cur
    move = Cursor((16, 16))
    move.stroke(double((5, 16), (27, 16)) + double((16, 5), (16, 27)))
    c[106] = move
    cross = Cursor((16, 16))
    cross.stroke([((16, 3), (16, 13)), ((16, 19), (16, 29)), ((3, 16), (13, 16)), ((19, 16), (29, 16)),
                  ((14, 14), (18, 14)), ((18, 14), (18, 18)), ((18, 18), (14, 18)), ((14, 18), (14, 14))])
    c[107] = cross
    pointer = Cursor((2, 4))
    outline = [(2, 4), (2, 21), (6, 17), (9, 24), (12, 23), (9, 16), (14, 16)]
    pointer.fill(outline, WHITE)
    for i in range(len(outline)):
        pointer.line(outline[i - 1], outline[i], BLACK)
    c[108] = pointer
    return c


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    lines = []
    for rid, cur in sorted(draw_all().items()):
        name = "cursor%d.cur" % rid
        with open(os.path.join(out, name), "wb") as f:
            f.write(cur.cur())
        lines.append('%d CURSOR "%s"' % (rid, name))
    with open(os.path.join(out, "snapgrab_cursors.rc"), "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
