#!/usr/bin/env python3
"""Draws the chat faces and tip pictures of the program folder's Face\\ folder.

Faces 0.gif to 57.gif are 24x24 placeholders (every fifth one blinks, so the
animation path has pictures to play); PicRecving.gif (animated) and
PicRecvErr.gif stand for a received picture in transfer and one that never
came; SuccessPic.png, FailurePic.png, InfoPic.png and LzMsgRecv.png are the
tip lines' icons. Drawn with genimages' shapes, written with the standard
library only.

usage: genfaces.py OUTPUT_DIR
"""
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import genimages as g  # noqa: E402

LEVELS = 6
TRANSPARENT = LEVELS ** 3


def palette():
    out = bytearray()
    for i in range(256):
        if i < TRANSPARENT:
            r, gg, b = i // 36, (i // 6) % 6, i % 6
            out += bytes((r * 51, gg * 51, b * 51))
        else:
            out += b"\xff\xff\xff"
    return bytes(out)


def indices(c):
    """Each pixel onto white, to the nearest of 216 colours; clear ones transparent."""
    out = bytearray()
    for p in c.px:
        a = p[3]
        if a < 0.35:
            out.append(TRANSPARENT)
            continue
        rgb = [p[i] * a + 1.0 * (1 - a) for i in range(3)]
        q = [int(round(max(0.0, min(1.0, v)) * (LEVELS - 1))) for v in rgb]
        out.append(q[0] * 36 + q[1] * 6 + q[2])
    return bytes(out)


def lzw(data, min_size=8):
    clear, end = 1 << min_size, (1 << min_size) + 1
    table = {bytes([i]): i for i in range(clear)}
    size, next_code = min_size + 1, end + 1
    bits, nbits, out = 0, 0, bytearray()

    def emit(code):
        nonlocal bits, nbits
        bits |= code << nbits
        nbits += size
        while nbits >= 8:
            out.append(bits & 0xFF)
            bits >>= 8
            nbits -= 8

    emit(clear)
    w = b""
    for ch in data:
        wc = w + bytes([ch])
        if wc in table:
            w = wc
            continue
        emit(table[w])
        if next_code < 4096:
            table[wc] = next_code
            next_code += 1
            if next_code > (1 << size) and size < 12:
                size += 1
        else:
            emit(clear)
            table = {bytes([i]): i for i in range(clear)}
            size, next_code = min_size + 1, end + 1
        w = bytes([ch])
    if w:
        emit(table[w])
    emit(end)
    if nbits:
        out.append(bits & 0xFF)
    blocks = bytearray([min_size])
    for i in range(0, len(out), 255):
        part = out[i:i + 255]
        blocks.append(len(part))
        blocks += part
    blocks.append(0)
    return bytes(blocks)


def gif(frames, delay_cs=40):
    w, h = frames[0].w, frames[0].h
    out = bytearray(b"GIF89a")
    out += struct.pack("<HHBBB", w, h, 0xF7, TRANSPARENT, 0)
    out += palette()
    if len(frames) > 1:
        out += b"\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00"
    for c in frames:
        out += struct.pack("<BBBBHBB", 0x21, 0xF9, 4, 0x09, delay_cs, TRANSPARENT, 0)
        out += struct.pack("<BHHHHB", 0x2C, 0, 0, w, h, 0)
        out += lzw(indices(c))
    out += b"\x3B"
    return bytes(out)


HUES = [(255, 205, 64), (255, 170, 80), (250, 140, 140), (150, 200, 255), (160, 220, 150), (210, 170, 240)]


def face(n, blink=False):
    c = g.Canvas(24, 24)
    skin = HUES[n % len(HUES)] + (255,)
    ink = (70, 50, 30, 255)
    g.draw(c, g.circle(12, 12, 10.5), skin)
    g.draw(c, g.ring(12, 12, 10.8, 10.0), (150, 110, 40, 255))
    eyes = (n // len(HUES)) % 3
    if blink:
        g.draw(c, g.line(6.5, 9.5, 10, 9.5, 1.3), ink)
        g.draw(c, g.line(14, 9.5, 17.5, 9.5, 1.3), ink)
    elif eyes == 0:
        g.draw(c, g.circle(8.5, 9.5, 1.6), ink)
        g.draw(c, g.circle(15.5, 9.5, 1.6), ink)
    elif eyes == 1:
        g.draw(c, g.line(6.5, 10.5, 8.5, 8.5, 1.2), ink)
        g.draw(c, g.line(8.5, 8.5, 10.5, 10.5, 1.2), ink)
        g.draw(c, g.line(13.5, 10.5, 15.5, 8.5, 1.2), ink)
        g.draw(c, g.line(15.5, 8.5, 17.5, 10.5, 1.2), ink)
    else:
        g.draw(c, g.circle(8.5, 9.5, 2.2), (255, 255, 255, 255))
        g.draw(c, g.circle(15.5, 9.5, 2.2), (255, 255, 255, 255))
        g.draw(c, g.circle(8.8, 9.8, 1.1), ink)
        g.draw(c, g.circle(15.8, 9.8, 1.1), ink)
    mouth = (n // (len(HUES) * 3)) % 4
    if mouth == 0:
        g.draw(c, g.line(8, 15, 12, 17.5, 1.4), ink)
        g.draw(c, g.line(12, 17.5, 16, 15, 1.4), ink)
    elif mouth == 1:
        g.draw(c, g.circle(12, 16, 2.4), (160, 40, 40, 255))
    elif mouth == 2:
        g.draw(c, g.line(8, 17, 12, 14.8, 1.4), ink)
        g.draw(c, g.line(12, 14.8, 16, 17, 1.4), ink)
    else:
        g.draw(c, g.line(8.5, 16, 15.5, 16, 1.4), ink)
    return c


def tip_icon(kind):
    c = g.Canvas(16, 16)
    colour = {"success": (46, 180, 70, 255), "failure": (229, 75, 75, 255),
              "info": (43, 111, 214, 255), "recv": (43, 111, 214, 255)}[kind]
    white = (255, 255, 255, 255)
    if kind == "recv":
        g.draw(c, g.rrect(3, 1.5, 13, 14.5, 1.5), colour)
        g.draw(c, g.line(8, 4.5, 8, 10.5, 1.6), white)
        g.draw(c, g.line(5.5, 8.5, 8, 11, 1.6), white)
        g.draw(c, g.line(10.5, 8.5, 8, 11, 1.6), white)
        return c
    g.draw(c, g.circle(8, 8, 7.2), colour)
    if kind == "success":
        g.draw(c, g.line(4.5, 8.5, 7, 11, 1.8), white)
        g.draw(c, g.line(7, 11, 11.5, 5.5, 1.8), white)
    elif kind == "failure":
        g.draw(c, g.line(5.2, 5.2, 10.8, 10.8, 1.8), white)
        g.draw(c, g.line(10.8, 5.2, 5.2, 10.8, 1.8), white)
    else:
        g.draw(c, g.circle(8, 4.8, 1.2), white)
        g.draw(c, g.line(8, 7.5, 8, 11.8, 1.8), white)
    return c


def receiving(step):
    c = g.Canvas(32, 32)
    g.draw(c, g.rrect(1, 1, 31, 31, 3), (240, 243, 247, 255))
    for i in range(8):
        import math
        a = (i / 8.0) * 2 * math.pi
        x, y = 16 + 9 * math.cos(a), 16 + 9 * math.sin(a)
        shade = 90 + ((i - step) % 8) * 20
        g.draw(c, g.circle(x, y, 2), (shade, shade, shade, 255))
    return c


def receive_error():
    c = g.Canvas(32, 32)
    g.draw(c, g.rrect(1, 1, 31, 31, 3), (240, 243, 247, 255))
    g.draw(c, g.frame(6, 8, 26, 24, 1.5, 1), (150, 150, 150, 255))
    g.draw(c, g.line(9, 21, 14, 15, 1.5), (150, 150, 150, 255))
    g.draw(c, g.line(14, 15, 17, 19, 1.5), (150, 150, 150, 255))
    g.draw(c, g.line(20, 10, 28, 18, 2), (229, 75, 75, 255))
    g.draw(c, g.line(28, 10, 20, 18, 2), (229, 75, 75, 255))
    return c


def main():
    out = os.path.join(sys.argv[1])
    os.makedirs(out, exist_ok=True)

    def write(name, data):
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)

    for n in range(58):
        frames = [face(n)] + ([face(n, blink=True)] if n % 5 == 0 else [])
        write("%d.gif" % n, gif(frames, 60))
    write("PicRecving.gif", gif([receiving(s) for s in range(4)], 15))
    write("PicRecvErr.gif", gif([receive_error()]))
    for name, kind in (("SuccessPic.png", "success"), ("FailurePic.png", "failure"),
                       ("InfoPic.png", "info"), ("LzMsgRecv.png", "recv")):
        write(name, tip_icon(kind).png())


if __name__ == "__main__":
    main()
