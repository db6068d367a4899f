#!/usr/bin/env python3
"""Draws the skin pictures of the product resource library.

Every picture named in resource.ini's [RESOURCEID] section is drawn here from
simple shapes (anti-aliased by 4x4 supersampling) and written as a PNG with
Python's standard library only. The script also writes the resource script
that windres turns into ovraresource.dll.

usage: genimages.py [--cache DIR] SOURCE_DIR OUTPUT_DIR
       genimages.py [--cache DIR] --setup OUTPUT_DIR   (the installer's own pictures)
       genimages.py [--cache DIR] --refitter OUTPUT_DIR   (the update installer's and the uninstaller's)

The resource scripts name every file relative to OUTPUT_DIR (the pictures)
or SOURCE_DIR (the index and the layouts): windres finds them through its
include folders. With --cache, the pictures drawn by this very generator are
kept in DIR, so that the next build tree copies them instead of drawing.
"""
import configparser
import hashlib
import math
import multiprocessing
import os
import shutil
import struct
import sys
import tempfile
import zlib

SS = 4  # samples per pixel side


class Canvas:
    def __init__(self, w, h):
        self.w, self.h = w, h
        # premultiplied-free RGBA floats, 0..1
        self.px = [[0.0, 0.0, 0.0, 0.0] for _ in range(w * h)]

    def blend(self, x, y, rgb, alpha):
        """Source-over of a colour with the given alpha onto one pixel."""
        if alpha <= 0 or not (0 <= x < self.w and 0 <= y < self.h):
            return
        p = self.px[y * self.w + x]
        a0 = p[3]
        a = alpha + a0 * (1 - alpha)
        if a <= 0:
            return
        for i in range(3):
            p[i] = (rgb[i] * alpha + p[i] * a0 * (1 - alpha)) / a
        p[3] = a

    def fill(self, inside, colour, box=None):
        """Fills the shape inside(x, y) -> bool; colour is (r, g, b, a) 0..255."""
        rgb = tuple(c / 255.0 for c in colour[:3])
        opacity = colour[3] / 255.0 if len(colour) > 3 else 1.0
        x0, y0, x1, y1 = box or (0, 0, self.w, self.h)
        x0, y0 = max(0, int(x0) - 1), max(0, int(y0) - 1)
        x1, y1 = min(self.w, int(x1) + 2), min(self.h, int(y1) + 2)
        offs = [(i + 0.5) / SS for i in range(SS)]
        for y in range(y0, y1):
            ys = [y + oy for oy in offs]
            for x in range(x0, x1):
                xs = [x + ox for ox in offs]
                n = 0
                for py in ys:
                    for px in xs:
                        if inside(px, py):
                            n += 1
                if n:
                    self.blend(x, y, rgb, opacity * n / (SS * SS))

    def set_alpha(self, x, y, rgb, alpha):
        self.px[y * self.w + x] = [rgb[0] / 255.0, rgb[1] / 255.0, rgb[2] / 255.0, alpha]

    def png(self):
        raw = bytearray()
        for y in range(self.h):
            raw.append(0)
            for x in range(self.w):
                raw.extend([byte_of(c) for c in self.px[y * self.w + x]])

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

        return (b"\x89PNG\r\n\x1a\n"
                + chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 6, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(bytes(raw), 9))
                + chunk(b"IEND", b""))


def byte_of(c):
    """A channel 0..1 as 0..255, clamped as max(0.0, min(1.0, c)) would."""
    c = c if c < 1.0 else 1.0
    return int(round((c if c > 0.0 else 0.0) * 255))


# ---- shapes -----------------------------------------------------------------

def rrect(l, t, r, b, rad):
    # Most of the drawing's time is spent here: the corners' centres are
    # worked out once, and the clamps without calls.
    cl, cr, ct, cb, rad2 = l + rad, r - rad, t + rad, b - rad, rad * rad

    def inside(x, y):
        if x < l or x > r or y < t or y > b:
            return False
        cx = x if x >= cl else cl
        if cx > cr:
            cx = cr
        cy = y if y >= ct else ct
        if cy > cb:
            cy = cb
        return (x - cx) ** 2 + (y - cy) ** 2 <= rad2
    return inside, (l, t, r, b)


def circle(cx, cy, rad):
    return (lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= rad * rad), (cx - rad, cy - rad, cx + rad, cy + rad)


def ring(cx, cy, r_out, r_in):
    def inside(x, y):
        d = (x - cx) ** 2 + (y - cy) ** 2
        return r_in * r_in <= d <= r_out * r_out
    return inside, (cx - r_out, cy - r_out, cx + r_out, cy + r_out)


def line(x0, y0, x1, y1, width):
    """A segment with round ends."""
    hw = width / 2.0
    dx, dy = x1 - x0, y1 - y0
    ll = dx * dx + dy * dy or 1e-9

    def inside(x, y):
        t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / ll))
        px, py = x0 + t * dx, y0 + t * dy
        return (x - px) ** 2 + (y - py) ** 2 <= hw * hw
    return inside, (min(x0, x1) - hw, min(y0, y1) - hw, max(x0, x1) + hw, max(y0, y1) + hw)


def frame(l, t, r, b, width, rad=0.0):
    outer, box = rrect(l, t, r, b, rad)
    inner, _ = rrect(l + width, t + width, r - width, b - width, max(0.0, rad - width))
    return (lambda x, y: outer(x, y) and not inner(x, y)), box


def shifted(shape, dx, dy):
    inside, (l, t, r, b) = shape
    return (lambda x, y: inside(x - dx, y - dy)), (l + dx, t + dy, r + dx, b + dy)


def draw(c, shape, colour):
    c.fill(shape[0], colour, shape[1])


# A 5x7 pixel font for the few capitals the word mark needs.
GLYPHS = {
    "V": ["10001", "10001", "10001", "10001", "01010", "01010", "00100"],
    "E": ["11111", "10000", "10000", "11110", "10000", "10000", "11111"],
    "L": ["10000", "10000", "10000", "10000", "10000", "10000", "11111"],
    "M": ["10001", "11011", "10101", "10101", "10001", "10001", "10001"],
    "O": ["01110", "10001", "10001", "10001", "10001", "10001", "01110"],
    "R": ["11110", "10001", "10001", "11110", "10100", "10010", "10001"],
    "A": ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
}


def text(c, s, x, y, cell, colour):
    for ch in s:
        rows = GLYPHS[ch]
        for j, row in enumerate(rows):
            for i, bit in enumerate(row):
                if bit == "1":
                    draw(c, rrect(x + i * cell, y + j * cell, x + (i + 1) * cell, y + (j + 1) * cell, 0), colour)
        x += 6 * cell


# ---- colours ----------------------------------------------------------------

BLUE = (43, 111, 214, 255)
BLUE_HOT = (66, 133, 235, 255)
BLUE_DOWN = (30, 88, 176, 255)
WHITE = (255, 255, 255, 255)
GREY = (153, 153, 153, 255)
LIGHT = (220, 224, 230, 255)
RED = (214, 44, 28, 255)


def strip(frame_w, frame_h, frames, paint):
    """A state strip: paint(canvas, x_offset, state) for normal, hot, pushed, disabled."""
    c = Canvas(frame_w * frames, frame_h)
    for state in range(frames):
        paint(c, state * frame_w, state)
    return c


# ---- pictures ---------------------------------------------------------------

def skin_shadow():
    # Corners of 8 pixels around a transparent centre; the shadow window
    # stretches the edges.
    size, s = 24, 8
    c = Canvas(size, size)
    for y in range(size):
        for x in range(size):
            dx = max(s - x - 0.5, 0, x + 0.5 - (size - s))
            dy = max(s - y - 0.5, 0, y + 0.5 - (size - s))
            d = (dx * dx + dy * dy) ** 0.5
            a = 0.0 if d == 0 else max(0.0, 1 - d / s) ** 2 * 0.35
            c.set_alpha(x, y, (0, 0, 0), a)
    return c


def logo_mark(c, x, y, size):
    draw(c, rrect(x, y, x + size, y + size, size * 0.22), WHITE)
    k = size / 20.0
    draw(c, line(x + 5 * k, y + 5 * k, x + 10 * k, y + 15 * k, 2.6 * k), BLUE)
    draw(c, line(x + 10 * k, y + 15 * k, x + 15 * k, y + 5 * k, 2.6 * k), BLUE)


def main_title():
    c = Canvas(110, 20)
    logo_mark(c, 0, 1, 18)
    text(c, "VELMORA", 24, 3, 2, WHITE)
    return c


def run_title():
    c = Canvas(110, 20)
    logo_mark(c, 0, 1, 18)
    text(c, "VELMORA", 24, 3, 2, (220, 232, 250, 255))
    return c


def login_logo():
    c = Canvas(180, 48)
    draw(c, rrect(0, 4, 40, 44, 9), BLUE)
    draw(c, line(10, 14, 20, 34, 5), WHITE)
    draw(c, line(20, 34, 30, 14, 5), WHITE)
    text(c, "VELMORA", 48, 14, 3, BLUE)
    return c


def title_button(glyph, close=False):
    def paint(c, ox, state):
        if state == 1:
            draw(c, rrect(ox, 0, ox + 28, 28, 3), RED if close else (255, 255, 255, 50))
        elif state == 2:
            draw(c, rrect(ox, 0, ox + 28, 28, 3), (160, 30, 20, 255) if close else (0, 0, 0, 50))
        colour = (255, 255, 255, 110) if state == 3 else WHITE
        glyph(c, ox, colour)
    return strip(28, 28, 4, paint)


def g_menu(c, ox, col):
    for y in (9, 14, 19):
        draw(c, line(ox + 8, y, ox + 20, y, 1.6), col)


def g_switch(c, ox, col):
    draw(c, frame(ox + 7, 7, ox + 18, 16, 1.5), col)
    draw(c, frame(ox + 11, 12, ox + 22, 21, 1.5), col)


def g_split(c, ox, col):
    draw(c, frame(ox + 5, 9, ox + 13, 19, 1.5), col)
    draw(c, frame(ox + 15, 9, ox + 23, 19, 1.5), col)


def g_min(c, ox, col):
    draw(c, line(ox + 8, 15, ox + 20, 15, 1.6), col)


def g_max(c, ox, col):
    draw(c, frame(ox + 8, 8, ox + 20, 20, 1.5), col)


def g_restore(c, ox, col):
    draw(c, frame(ox + 7, 10, ox + 18, 21, 1.5), col)
    draw(c, line(ox + 10, 7.75, ox + 21.25, 7.75, 1.5), col)
    draw(c, line(ox + 20.5, 7, ox + 20.5, 18, 1.5), col)


def g_close(c, ox, col):
    draw(c, line(ox + 9, 9, ox + 19, 19, 1.7), col)
    draw(c, line(ox + 19, 9, ox + 9, 19, 1.7), col)


def dialog_min():
    def paint(c, ox, state):
        if state in (1, 2):
            draw(c, rrect(ox, 0, ox + 24, 24, 3), (0, 0, 0, 20 if state == 1 else 40))
        col = (102, 102, 102, 110) if state == 3 else (102, 102, 102, 255)
        draw(c, line(ox + 7, 12.5, ox + 17, 12.5, 1.6), col)
    return strip(24, 24, 4, paint)


def dialog_close():
    def paint(c, ox, state):
        if state in (1, 2):
            draw(c, rrect(ox, 0, ox + 24, 24, 3), RED if state == 1 else (160, 30, 20, 255))
        col = WHITE if state in (1, 2) else ((102, 102, 102, 110) if state == 3 else (102, 102, 102, 255))
        draw(c, line(ox + 7.5, 7.5, ox + 16.5, 16.5, 1.6), col)
        draw(c, line(ox + 16.5, 7.5, ox + 7.5, 16.5, 1.6), col)
    return strip(24, 24, 4, paint)


def push_button(w, h, primary):
    def paint(c, ox, state):
        if primary:
            fill = [BLUE, BLUE_HOT, BLUE_DOWN, (170, 190, 220, 255)][state]
            draw(c, rrect(ox + 0.5, 0.5, ox + w - 0.5, h - 0.5, 4), fill)
        else:
            fill = [WHITE, (240, 245, 252, 255), (225, 232, 242, 255), (245, 245, 245, 255)][state]
            border = [(200, 204, 210, 255), BLUE_HOT, BLUE_DOWN, (225, 225, 225, 255)][state]
            draw(c, rrect(ox + 0.5, 0.5, ox + w - 0.5, h - 0.5, 4), border)
            draw(c, rrect(ox + 1.5, 1.5, ox + w - 1.5, h - 1.5, 3), fill)
    return strip(w, h, 4, paint)


def tip_icon():
    c = Canvas(48, 48)
    draw(c, circle(24, 24, 22), BLUE)
    draw(c, circle(24, 14, 3), WHITE)
    draw(c, line(24, 21, 24, 35, 5), WHITE)
    return c


def crash_report_icon():
    c = Canvas(48, 48)
    draw(c, circle(24, 24, 22), RED)
    draw(c, line(24, 11, 24, 29, 5), WHITE)
    draw(c, circle(24, 36, 3.2), WHITE)
    return c


def error_info_icon():
    c = Canvas(14, 14)
    draw(c, circle(7, 7, 6.5), RED)
    draw(c, line(7, 3.5, 7, 8, 1.8), WHITE)
    draw(c, circle(7, 10.5, 1.1), WHITE)
    return c


def default_head():
    c = Canvas(84, 84)
    draw(c, circle(42, 42, 42), (198, 216, 240, 255))
    draw(c, circle(42, 33, 15), WHITE)
    body_inside, _ = circle(42, 78, 28)
    clip, _ = circle(42, 42, 42)
    draw(c, ((lambda x, y: body_inside(x, y) and clip(x, y)), (14, 50, 70, 84)), WHITE)
    return c


def head_mask():
    # Opaque outside the circle, transparent inside: drawn over a square
    # portrait it leaves a round picture on the panel's white.
    c = Canvas(84, 84)
    inside, _ = circle(42, 42, 41)
    c.fill(lambda x, y: not inside(x, y), WHITE)
    draw(c, ring(42, 42, 42, 40.5), LIGHT)
    return c


def clear_account():
    def paint(c, ox, state):
        col = [(170, 170, 170, 255), RED, (160, 30, 20, 255), (210, 210, 210, 255)][state]
        draw(c, circle(ox + 7, 7, 7), col)
        draw(c, line(ox + 4.5, 4.5, ox + 9.5, 9.5, 1.4), WHITE)
        draw(c, line(ox + 9.5, 4.5, ox + 4.5, 9.5, 1.4), WHITE)
    return strip(14, 14, 4, paint)


def public_edit():
    # normal, hot, focused, disabled frames of 201 x 33.
    def paint(c, ox, state):
        border = [(200, 204, 210, 255), (140, 170, 215, 255), BLUE, (225, 225, 225, 255)][state]
        fill = WHITE if state != 3 else (245, 245, 245, 255)
        draw(c, rrect(ox + 0.5, 0.5, ox + 200.5, 32.5, 3), border)
        draw(c, rrect(ox + 1.5, 1.5, ox + 199.5, 31.5, 2), fill)
    return strip(201, 33, 4, paint)


def check_box(checked):
    def paint(c, ox, state):
        border = [(170, 176, 186, 255), BLUE_HOT, BLUE_DOWN, (215, 215, 215, 255)][state]
        if checked:
            fill = [BLUE, BLUE_HOT, BLUE_DOWN, (170, 190, 220, 255)][state]
            draw(c, rrect(ox + 1, 1, ox + 15, 15, 2.5), fill)
            draw(c, line(ox + 4.5, 8.2, ox + 7, 10.8, 1.7), WHITE)
            draw(c, line(ox + 7, 10.8, ox + 11.7, 5.2, 1.7), WHITE)
        else:
            draw(c, rrect(ox + 1, 1, ox + 15, 15, 2.5), border)
            draw(c, rrect(ox + 2.2, 2.2, ox + 13.8, 13.8, 1.5), WHITE)
    return strip(16, 16, 4, paint)


def radio(checked):
    def paint(c, ox, state):
        border = [(170, 176, 186, 255), BLUE_HOT, BLUE_DOWN, (215, 215, 215, 255)][state]
        if checked:
            border = [BLUE, BLUE_HOT, BLUE_DOWN, (170, 190, 220, 255)][state]
        draw(c, circle(ox + 8, 8, 7), border)
        draw(c, circle(ox + 8, 8, 5.8), WHITE)
        if checked:
            draw(c, circle(ox + 8, 8, 3.5), border)
    return strip(16, 16, 4, paint)


def combo_arrow():
    def paint(c, ox, state):
        col = [(120, 120, 120, 255), BLUE_HOT, BLUE_DOWN, (200, 200, 200, 255)][state]
        draw(c, line(ox + 5, 8, ox + 9, 12, 1.6), col)
        draw(c, line(ox + 9, 12, ox + 13, 8, 1.6), col)
    return strip(18, 20, 4, paint)


def right_icon():
    c = Canvas(24, 24)
    draw(c, circle(12, 12, 11), (46, 160, 67, 255))
    draw(c, line(6.5, 12.5, 10.5, 16.5, 2.4), WHITE)
    draw(c, line(10.5, 16.5, 17.5, 8, 2.4), WHITE)
    return c


def account_drop_down():
    c = Canvas(24, 23)
    col = (120, 120, 120, 255)
    draw(c, line(7, 9, 12, 14, 1.6), col)
    draw(c, line(12, 14, 17, 9, 1.6), col)
    return c


def login_dot():
    c = Canvas(4, 1)
    c.set_alpha(0, 0, (190, 196, 205), 1.0)
    c.set_alpha(1, 0, (190, 196, 205), 1.0)
    return c


def login_animate():
    # Ten 32 x 32 frames of a spinner: eight dots, the bright one moving on.
    c = Canvas(320, 32)
    import math
    for f in range(10):
        for i in range(8):
            age = (f * 8 / 10.0 - i) % 8
            alpha = int(255 * max(0.18, 1 - age / 8.0))
            ang = 2 * math.pi * i / 8 - math.pi / 2
            draw(c, circle(f * 32 + 16 + 10 * math.cos(ang), 16 + 10 * math.sin(ang), 2.6),
                 (BLUE[0], BLUE[1], BLUE[2], alpha))
    return c


def step_flag(icon):
    # Four 144 x 75 frames: waiting, busy, failed, done; the step's name is
    # drawn by the layout below the badge.
    colours = [(190, 196, 205, 255), BLUE, RED, (46, 160, 67, 255)]

    def paint(c, ox, state):
        cx, cy = ox + 72, 26
        draw(c, circle(cx, cy, 22), colours[state])
        icon(c, cx, cy)
    return strip(144, 75, 4, paint)


def i_check_version(c, cx, cy):
    draw(c, ring(cx - 3, cy - 3, 9, 6.5), WHITE)
    draw(c, line(cx + 4, cy + 4, cx + 10, cy + 10, 3), WHITE)


def i_download(c, cx, cy):
    draw(c, line(cx, cy - 11, cx, cy + 5, 3), WHITE)
    draw(c, line(cx - 7, cy - 2, cx, cy + 5, 3), WHITE)
    draw(c, line(cx + 7, cy - 2, cx, cy + 5, 3), WHITE)
    draw(c, line(cx - 10, cy + 11, cx + 10, cy + 11, 3), WHITE)


def i_install(c, cx, cy):
    draw(c, frame(cx - 11, cy - 11, cx + 11, cy + 11, 2.6, 3), WHITE)
    draw(c, line(cx - 6, cy, cx - 1.5, cy + 5, 3), WHITE)
    draw(c, line(cx - 1.5, cy + 5, cx + 7, cy - 5, 3), WHITE)


def latest_version():
    c = Canvas(64, 64)
    draw(c, circle(32, 32, 30), (46, 160, 67, 255))
    draw(c, line(18, 33, 28, 43, 5), WHITE)
    draw(c, line(28, 43, 46, 22, 5), WHITE)
    return c


def progress_bar(fore):
    c = Canvas(40, 8)
    draw(c, rrect(0, 0, 40, 8, 4), BLUE if fore else (225, 229, 235, 255))
    return c


def menu_check(colour=None):
    c = Canvas(16, 16)
    draw(c, line(3.5, 8.5, 6.5, 11.5, 1.8), colour or BLUE)
    draw(c, line(6.5, 11.5, 12.5, 4.5, 1.8), colour or BLUE)
    return c


def tab_badge(more):
    """The unread badge of a chat tab: a red disc, with three dots for a count over 99."""
    c = Canvas(15, 15)
    draw(c, circle(7.5, 7.5, 7.2), RED)
    if more:
        for x in (4.0, 7.5, 11.0):
            draw(c, circle(x, 7.5, 1.2), WHITE)
    return c


def tab_close(colour):
    """The close cross of a chat tab (normal, hot, pushed, disabled), in the colour that stands out on the
    tab's background."""
    def paint(c, ox, state):
        col = colour if state != 3 else colour[:3] + (110,)
        if state in (1, 2):
            draw(c, circle(ox + 7.5, 7.5, 7.2), (255, 255, 255, 60) if colour == WHITE else (43, 111, 214, 40))
        draw(c, line(ox + 4, 4, ox + 11, 11, 1.5), col)
        draw(c, line(ox + 11, 4, ox + 4, 11, 1.5), col)
    return strip(15, 15, 4, paint)


PICTURES = {
    "IDB_UNLOOK_MSG_COUNT_BK": lambda: tab_badge(False),
    "IDB_UNLOOK_MSG_COUNT_MORE_BK": lambda: tab_badge(True),
    "IDB_BTN_CHAT_TITLE_CLOSE_BLUE_BK": lambda: tab_close(BLUE),
    "IDB_BTN_CHAT_TITLE_CLOSE_BLACK_BK": lambda: tab_close(WHITE),
    "IDB_SKIN_SHADOW": skin_shadow,
    "IDB_LOGIN_LOGO": login_logo,
    "IDB_MAIN_TITLE": main_title,
    "IDB_RUN_TITLE": run_title,
    "IDB_BTN_TITLE_MENU": lambda: title_button(g_menu),
    "IDB_BTN_SWITCH": lambda: title_button(g_switch),
    "IDB_PUBLIC_BTN_SWITCH_THREE": lambda: title_button(g_switch),
    "IDB_PUBLIC_BTN_SPLIT_FOUR": lambda: title_button(g_split),
    "IDB_BTN_MIN": lambda: title_button(g_min),
    "IDB_BTN_MAX": lambda: title_button(g_max),
    "IDB_BTN_RESTORE": lambda: title_button(g_restore),
    "IDB_BTN_CLOSE": lambda: title_button(g_close, close=True),
    "IDB_BTN_DLG_CLOSE": dialog_close,
    "IDB_BTN_DLG_MIN": dialog_min,
    "IDB_PUBLIC_BTN": lambda: push_button(99, 32, True),
    "IDB_PUBLIC_BTN_WHITE": lambda: push_button(99, 32, False),
    "IDB_LOGIN_BTN": lambda: push_button(200, 36, True),
    "IDB_PUBLIC_TIP_ICON": tip_icon,
    "IDB_CRASH_REPORT": crash_report_icon,
    "IDB_ERROR_INFO_ICON": error_info_icon,
    "IDB_DEFAULT_HEAD_ICON": default_head,
    "IDB_LOGIN_HEAD_MASK": head_mask,
    "IDB_BTN_CLEAR_ACCOUNT": clear_account,
    "IDB_PUBLIC_EDIT": public_edit,
    "IDB_CHECKBOX": lambda: check_box(False),
    "IDB_CHECKBOX_SEL": lambda: check_box(True),
    "IDB_RADIO": lambda: radio(False),
    "IDB_RADIO_SEL": lambda: radio(True),
    "IDB_COMBO_ARROW": combo_arrow,
    "IDB_LOGIN_DOT": login_dot,
    "IDB_RIGHT_ICON": right_icon,
    "IDB_BTN_ACCOUNT_DROP_DOWN": account_drop_down,
    "IDB_LOGIN_ANIMATE": login_animate,
    "IDB_VERSION_CHECK_FLAG": lambda: step_flag(i_check_version),
    "IDB_DOWNLOAD_FLAG": lambda: step_flag(i_download),
    "IDB_INSTALL_FLAG": lambda: step_flag(i_install),
    "IDB_ALREADY_LATEST_VER": latest_version,
    "IDB_PROGRESS_BK": lambda: progress_bar(False),
    "IDB_PROGRESS_FORE": lambda: progress_bar(True),
    "IDB_MENU_CHECK": menu_check,
    "IDB_MENU_HOVER_CHECK": lambda: menu_check(WHITE),
}


def menu_item_bk(colour):
    # Stretched over a whole menu row by the edit's context menu.
    c = Canvas(16, 32)
    c.fill(lambda x, y: True, colour)
    return c


PICTURES.update({
    "IDB_MENU_ITEM_NORMAL_BK": lambda: menu_item_bk(WHITE),
    "IDB_MENU_ITEM_HOT_BK": lambda: menu_item_bk(BLUE),
})


# ---- device notices -----------------------------------------------------------

def device_tip(kind, missing):
    # 34 by 28: the device's outline in blue, crossed out in red when missing.
    c = Canvas(34, 28)
    col = GREY if missing else BLUE
    if kind == "mic":
        draw(c, rrect(13, 2, 21, 16, 4), col)
        draw(c, frame(9, 8, 25, 20, 1.8, 7), col)
        draw(c, line(17, 20, 17, 25, 1.8), col)
        draw(c, line(12, 25.5, 22, 25.5, 1.8), col)
    elif kind == "speaker":
        draw(c, rrect(6, 10, 12, 18, 1), col)
        c.fill(lambda x, y: 11 <= x <= 19 and abs(y - 14) <= (x - 11) * 0.9 + 4, col[:3] + (255,), (10, 3, 20, 25))
        draw(c, ring(19, 14, 9, 7.4), col)
    elif kind == "cam":
        draw(c, circle(17, 12, 9), col)
        draw(c, circle(17, 12, 4.5), WHITE)
        draw(c, circle(17, 12, 2.5), col)
        draw(c, rrect(10, 22, 24, 26, 2), col)
    else:
        for i, x in enumerate((7, 17, 27)):
            draw(c, circle(x, 14, 4), GREY)
    if missing:
        draw(c, line(5, 25, 29, 3, 2.6), RED)
    return c


def slider_track(fore):
    c = Canvas(270, 27)
    draw(c, rrect(0.5, 11.5, 269.5, 15.5, 2), BLUE if fore else LIGHT)
    return c


def slider_thumb():
    c = Canvas(16, 16)
    draw(c, circle(8, 8, 7.5), BLUE)
    draw(c, circle(8, 8, 4), WHITE)
    return c


PICTURES.update({
    "IDB_MIC_TIP_ICON": lambda: device_tip("mic", False),
    "IDB_NO_MIC_TIP_ICON": lambda: device_tip("mic", True),
    "IDB_SPEAKER_TIP_ICON": lambda: device_tip("speaker", False),
    "IDB_NO_SPEAKER_TIP_ICON": lambda: device_tip("speaker", True),
    "IDB_CAMERA_TIP_ICON": lambda: device_tip("cam", False),
    "IDB_NO_CAM_TIP_ICON": lambda: device_tip("cam", True),
    "IDB_NO_MORE_TIP_ICON": lambda: device_tip("more", True),
    "IDB_SLIDER_BK": lambda: slider_track(False),
    "IDB_SLIDER_FORE": lambda: slider_track(True),
    "IDB_SLIDER_THUMB": slider_thumb,
})


# ---- main panel -----------------------------------------------------------------

def t_contact(c, ox, col):
    draw(c, circle(ox + 33, 14, 5), col)
    body, _ = circle(ox + 33, 30, 10)
    draw(c, ((lambda x, y: body(x, y) and y < 28), (ox + 22, 19, ox + 44, 28)), col)


def t_conference(c, ox, col):
    draw(c, frame(ox + 22, 11, ox + 38, 27, 1.8, 2), col)
    c.fill(lambda x, y: ox + 39 <= x <= ox + 45 and abs(y - 19) <= (x - ox - 39) * 0.9 + 1.5, col, (ox + 38, 10, ox + 46, 28))


def t_arch(c, ox, col):
    draw(c, rrect(ox + 29, 9, ox + 37, 15, 1), col)
    draw(c, rrect(ox + 21, 23, ox + 29, 29, 1), col)
    draw(c, rrect(ox + 37, 23, ox + 45, 29, 1), col)
    draw(c, line(ox + 33, 15, ox + 33, 19, 1.5), col)
    draw(c, line(ox + 25, 19, ox + 41, 19, 1.5), col)
    draw(c, line(ox + 25, 19, ox + 25, 23, 1.5), col)
    draw(c, line(ox + 41, 19, ox + 41, 23, 1.5), col)


def t_more(c, ox, col):
    for y in (13, 19, 25):
        for x in (27, 33, 39):
            draw(c, circle(ox + x, y, 1.8), col)


def t_template(c, ox, col):
    draw(c, frame(ox + 25, 9, ox + 41, 29, 1.6, 1), col)
    for y in (15, 19, 23):
        draw(c, line(ox + 28, y, ox + 38, y, 1.4), col)


def tab_button(glyph, disabled_look=False):
    # normal, hot, pushed, disabled; the current tab is the disabled one and
    # shows in blue with a bar beneath, unless the tab is refused outright.
    def paint(c, ox, state):
        if state in (1, 2):
            draw(c, rrect(ox + 2, 2, ox + 64, 38, 3), (232, 240, 252, 255) if state == 1 else (214, 228, 248, 255))
        if disabled_look:
            col = (200, 204, 210, 255)
        elif state == 3:
            col = BLUE
            draw(c, rrect(ox + 16, 36, ox + 50, 39, 1), BLUE)
        else:
            col = (110, 116, 126, 255) if state == 0 else BLUE_HOT
        glyph(c, ox, col)
    return strip(66, 40, 4, paint)


def warning_icon():
    c = Canvas(14, 14)
    c.fill(lambda x, y: y <= 13 and abs(x - 7) <= (y - 0.5) * 0.55, (236, 156, 24, 255))
    draw(c, line(7, 4.5, 7, 9, 1.6), WHITE)
    draw(c, circle(7, 11.2, 1), WHITE)
    return c


def state_arrow():
    def paint(c, ox, state):
        col = [GREY, BLUE_HOT, BLUE_DOWN, LIGHT][state]
        c.fill(lambda x, y: 6 <= y <= 10 and abs(x - ox - 8) <= (10 - y) * 1.0, col, (ox + 2, 5, ox + 14, 11))
    return strip(16, 16, 4, paint)


PICTURES.update({
    "IDB_TAB_CONTACT": lambda: tab_button(t_contact),
    "IDB_TAB_CONFERENCE": lambda: tab_button(t_conference),
    "IDB_TAB_ARCH": lambda: tab_button(t_arch),
    "IDB_TAB_MORE": lambda: tab_button(t_more),
    "IDB_TAB_TEMPLATE": lambda: tab_button(t_template),
    "IDB_BTN_ARCH_DISABLE": lambda: tab_button(t_arch, True),
    "IDB_BTN_CONFERENCE_TEMPLATE_DISABLE_V4": lambda: tab_button(t_template, True),
    "IDB_BUTTOM_WARNING_ICON": warning_icon,
    "IDB_BTN_CHANGE_STATE": state_arrow,
})


# ---- first-start guide --------------------------------------------------------

def solid(c, l, t, r, b, colour):
    """An axis-aligned block on whole pixels; no sampling needed."""
    rgb = tuple(v / 255.0 for v in colour[:3])
    a = colour[3] / 255.0
    for y in range(max(0, t), min(c.h, b)):
        for x in range(max(0, l), min(c.w, r)):
            c.blend(x, y, rgb, a)


def guide_indicator(page):
    # Four dots, the current page's one long and blue.
    c = Canvas(85, 19)
    x = 6.0
    for i in range(4):
        if i == page:
            draw(c, rrect(x, 6.5, x + 22, 12.5, 3), BLUE)
            x += 22 + 9
        else:
            draw(c, circle(x + 3, 9.5, 3), (200, 206, 214, 255))
            x += 6 + 9
    return c


def guide_page_button(forward):
    def paint(c, ox, state):
        ring_col = [(200, 206, 214, 255), BLUE_HOT, BLUE_DOWN, (230, 232, 236, 255)][state]
        draw(c, ring(ox + 13, 13, 12.5, 11), ring_col)
        if state in (1, 2):
            draw(c, circle(ox + 13, 13, 11), (240, 245, 252, 255))
        col = [GREY, BLUE_HOT, BLUE_DOWN, (215, 215, 215, 255)][state]
        tip, back = (16, 10) if forward else (10, 16)
        draw(c, line(ox + back, 8, ox + tip, 13, 1.8), col)
        draw(c, line(ox + tip, 13, ox + back, 18, 1.8), col)
    return strip(26, 26, 4, paint)


def guide_experience():
    # A round button; the text sits on it, black, and white on the hot fill.
    def paint(c, ox, state):
        if state in (1, 2):
            draw(c, circle(ox + 24, 24, 23.5), BLUE_HOT if state == 1 else BLUE_DOWN)
        else:
            col = (230, 232, 236, 255) if state == 3 else BLUE
            draw(c, ring(ox + 24, 24, 23.5, 22), col)
    return strip(48, 48, 4, paint)


def public_close():
    def paint(c, ox, state):
        if state in (1, 2):
            draw(c, rrect(ox, 0, ox + 35, 35, 0), RED if state == 1 else (160, 30, 20, 255))
        col = WHITE if state in (1, 2) else ((153, 153, 153, 110) if state == 3 else (153, 153, 153, 255))
        draw(c, line(ox + 12.5, 12.5, ox + 22.5, 22.5, 1.6), col)
        draw(c, line(ox + 22.5, 12.5, ox + 12.5, 22.5, 1.6), col)
    return strip(35, 35, 4, paint)


def guide_photo(page):
    # A light card with a stylised screen showing what the page is about.
    c = Canvas(312, 300)
    solid(c, 0, 0, 312, 300, (238, 243, 250, 255))
    draw(c, circle(250, 60, 80), (226, 235, 248, 255))
    draw(c, rrect(46, 70, 266, 210, 8), (52, 60, 72, 255))
    solid(c, 56, 80, 256, 200, (255, 255, 255, 255))
    draw(c, rrect(136, 210, 176, 228, 2), (52, 60, 72, 255))
    draw(c, rrect(106, 226, 206, 234, 4), (52, 60, 72, 255))
    if page == 0:
        # New skin: a title bar, a side list and content blocks in the skin's blue.
        solid(c, 56, 80, 256, 98, BLUE[:3] + (255,))
        solid(c, 56, 98, 110, 200, (228, 236, 248, 255))
        for i in range(4):
            draw(c, circle(70, 112 + i * 22, 6), (160, 190, 235, 255))
            solid(c, 80, 109 + i * 22, 104, 115 + i * 22, (190, 205, 228, 255))
        solid(c, 120, 108, 246, 150, (210, 225, 246, 255))
        solid(c, 120, 158, 180, 190, (226, 234, 246, 255))
        solid(c, 186, 158, 246, 190, (226, 234, 246, 255))
    elif page == 1:
        # Network: three signal arcs over a node.
        cx, cy = 156, 172
        for r in (60, 42, 24):
            arc, box = ring(cx, cy, r, r - 7)
            draw(c, ((lambda x, y, f=arc: f(x, y) and y < cy - abs(x - cx) * 0.6), box), BLUE)
        draw(c, circle(cx, cy, 8), BLUE)
    elif page == 2:
        # Audio and video: a camera with a sound wave.
        draw(c, rrect(90, 112, 170, 168, 8), BLUE)
        draw(c, ((lambda x, y: x >= 170 and x <= 200 and abs(y - 140) <= (x - 166) * 0.9),
                 (170, 112, 200, 168)), BLUE)
        for i, h in enumerate((14, 30, 46, 30, 14)):
            solid(c, 212 + i * 8, 140 - h // 2, 217 + i * 8, 140 + h // 2, (120, 160, 220, 255))
    else:
        # Templates: a stack of cards, the front one with a check mark.
        draw(c, rrect(112, 104, 212, 176, 6), (190, 205, 228, 255))
        draw(c, rrect(102, 114, 202, 186, 6), (160, 190, 235, 255))
        draw(c, rrect(92, 124, 192, 196, 6), BLUE)
        draw(c, line(122, 160, 136, 174, 5), WHITE)
        draw(c, line(136, 174, 164, 144, 5), WHITE)
    return c


# ---- pictures the main program's image cache holds --------------------------

def group_icon(size, persistent, selected):
    c = Canvas(size, size)
    k = size / 16.0
    if selected:
        col = WHITE
    else:
        col = BLUE if persistent else (120, 160, 220, 255)
    draw(c, circle(6 * k, 5.5 * k, 2.8 * k), col)
    draw(c, circle(11 * k, 6 * k, 2.3 * k), col)
    body, _ = circle(6 * k, 15 * k, 5.5 * k)
    draw(c, ((lambda x, y: body(x, y) and y < 14 * k), (0, 9 * k, 12 * k, 14 * k)), col)
    body2, _ = circle(11 * k, 14.5 * k, 4.3 * k)
    draw(c, ((lambda x, y: body2(x, y) and y < 14 * k), (6 * k, 9 * k, 16 * k, 14 * k)), col)
    if not persistent:
        # A temporary group wears a small clock.
        draw(c, circle(12.5 * k, 12.5 * k, 3.3 * k), WHITE if not selected else BLUE)
        draw(c, ring(12.5 * k, 12.5 * k, 3.3 * k, 2.4 * k), col)
        draw(c, line(12.5 * k, 11 * k, 12.5 * k, 12.7 * k, 0.8 * k), col)
    return c


def meeting_icon(size, selected):
    c = Canvas(size, size)
    k = size / 16.0
    col = WHITE if selected else (46, 160, 110, 255)
    draw(c, rrect(1 * k, 4 * k, 11 * k, 12 * k, 1.5 * k), col)
    draw(c, ((lambda x, y: 11 * k <= x <= 15 * k and abs(y - 8 * k) <= (x - 10 * k) * 0.9),
             (11 * k, 4 * k, 15 * k, 12 * k)), col)
    return c


def row_icon(glyph):
    c = Canvas(16, 16)
    glyph(c, (136, 146, 160, 255))
    return c


def r_name(c, col):
    draw(c, circle(8, 5, 3), col)
    body, _ = circle(8, 15, 6)
    draw(c, ((lambda x, y: body(x, y) and y < 14.5), (2, 9, 14, 14.5)), col)


def r_number(c, col):
    for x in (6, 10):
        draw(c, line(x, 2.5, x - 1.5, 13.5, 1.4), col)
    for y in (6, 10):
        draw(c, line(2.5, y, 13.5, y, 1.4), col)


def r_phone(c, col):
    draw(c, rrect(2, 9, 14, 14, 1.5), col)
    draw(c, rrect(1.5, 3, 14.5, 6.5, 2), col)
    draw(c, rrect(6, 6, 10, 9, 0), col)


def r_mobile(c, col):
    draw(c, frame(4, 1.5, 12, 14.5, 1.4, 1.5), col)
    draw(c, circle(8, 12.3, 0.9), col)


def r_email(c, col):
    draw(c, frame(1.5, 3.5, 14.5, 12.5, 1.3, 1), col)
    draw(c, line(2.5, 4.5, 8, 8.5, 1.3), col)
    draw(c, line(8, 8.5, 13.5, 4.5, 1.3), col)


def r_department(c, col):
    draw(c, rrect(6, 1.5, 10, 5, 0.5), col)
    draw(c, line(8, 5, 8, 8, 1.2), col)
    draw(c, line(3, 8, 13, 8, 1.2), col)
    for x in (3, 13):
        draw(c, line(x, 8, x, 10.5, 1.2), col)
        draw(c, rrect(x - 2, 10.5, x + 2, 14, 0.5), col)


def r_brief(c, col):
    draw(c, frame(2.5, 1.5, 13.5, 14.5, 1.3, 1), col)
    for y in (5, 8, 11):
        draw(c, line(5, y, 11, y, 1.2), col)


def r_position(c, col):
    draw(c, frame(1.5, 5, 14.5, 14, 1.3, 1.2), col)
    draw(c, frame(5.5, 2, 10.5, 5.5, 1.2, 0.5), col)
    draw(c, line(2, 9, 14, 9, 1.2), col)


def r_company(c, col):
    draw(c, frame(3, 1.5, 13, 14.5, 1.3), col)
    for y in (4.5, 7.5, 10.5):
        for x in (6, 10):
            draw(c, rrect(x - 0.9, y - 0.9, x + 0.9, y + 0.9, 0), col)


def r_alias(c, col):
    draw(c, line(3, 13, 11.5, 4.5, 2.2), col)
    draw(c, line(12.5, 3.5, 13.5, 2.5, 2.2), col)
    draw(c, line(2.5, 14.5, 7, 14.5, 1.2), col)


def r_ip(c, col):
    draw(c, ring(8, 8, 6.5, 5.3), col)
    draw(c, line(1.5, 8, 14.5, 8, 1.1), col)
    ell, _ = ring(8, 8, 6.5, 5.3)
    draw(c, ((lambda x, y: abs((x - 8) / 3.0) ** 2 + ((y - 8) / 6.5) ** 2 <= 1.0
              and abs((x - 8) / 2.0) ** 2 + ((y - 8) / 5.4) ** 2 >= 1.0), (4, 1, 12, 15)), col)


def r_satellite(c, col):
    draw(c, rrect(6, 6, 10, 10, 0.8), col)
    draw(c, rrect(0.5, 6.5, 5, 9.5, 0.5), col)
    draw(c, rrect(11, 6.5, 15.5, 9.5, 0.5), col)
    draw(c, line(8, 10, 8, 13, 1.1), col)
    draw(c, ring(8, 15.5, 3.5, 2.4), col)


STATE_COLOURS = {
    "online": (46, 180, 70, 255),
    "leave": (245, 180, 0, 255),
    "meeting": (0, 150, 220, 255),
    "busy": RED,
    "offline": (170, 175, 182, 255),
}


def state_icon(state):
    c = Canvas(16, 16)
    draw(c, circle(8, 8, 7.5), WHITE)
    draw(c, circle(8, 8, 6), STATE_COLOURS[state])
    if state == "leave":
        draw(c, line(8, 4.5, 8, 8.5, 1.4), WHITE)
        draw(c, line(8, 8.5, 10.5, 10, 1.4), WHITE)
    elif state == "busy":
        draw(c, line(5, 8, 11, 8, 1.8), WHITE)
    elif state == "meeting":
        draw(c, rrect(4.5, 6, 9.5, 10, 0.8), WHITE)
        draw(c, ((lambda x, y: 9.5 <= x <= 11.8 and abs(y - 8) <= (x - 9) * 0.9), (9.5, 6, 12, 10)), WHITE)
    elif state == "offline":
        draw(c, ring(8, 8, 3, 1.8), WHITE)
    return c


def head_background(size):
    # A pale round plate the head picture sits on, with a thin edge.
    c = Canvas(size, size)
    r = size / 2.0
    draw(c, circle(r, r, r - 0.25), (214, 222, 232, 255))
    draw(c, circle(r, r, r - max(1.0, size / 40.0)), (240, 244, 249, 255))
    return c


def head_frame(size):
    # Drawn over a round head picture: a thin edge around a see-through centre.
    c = Canvas(size, size)
    r = size / 2.0
    draw(c, ring(r, r, r - 0.25, r - max(1.0, size / 40.0)), (214, 222, 232, 255))
    return c


def tile_mask(colour, selected):
    # A frame around a see-through centre that the tile stretches over its
    # video; hover adds a faint tint, selection a heavier frame.
    c = Canvas(160, 120)
    if not selected:
        solid(c, 0, 0, 160, 120, colour[:3] + (40,))
    draw(c, frame(0, 0, 160, 120, 3 if selected else 2), colour)
    return c


GUIDE_PICTURES = {
    "IDB_PUBLIC_BTN_CLOSE": public_close,
    "IDB_BTN_START_PRE_PAGE": lambda: guide_page_button(False),
    "IDB_BTN_START_NEXT_PAGE": lambda: guide_page_button(True),
    "IDB_BTN_START_EXPERIENCE": guide_experience,
}
for _page in range(4):
    GUIDE_PICTURES["IDB_START_IMAGE_%d" % (_page + 1)] = (lambda p=_page: guide_indicator(p))
    GUIDE_PICTURES["IDB_START_DLG_PHOTO_%d" % (_page + 1)] = (lambda p=_page: guide_photo(p))

CACHE_PICTURES = {
    "IDB_CHAT_GROUP_PRES_SMALL": lambda: group_icon(16, True, False),
    "IDB_CHAT_GROUP_TEMP_SMALL": lambda: group_icon(16, False, False),
    "IDB_MEETING_SMALL": lambda: meeting_icon(16, False),
    "IDB_CHAT_GROUP_PRES_CHAT_TITLE": lambda: group_icon(20, True, False),
    "IDB_CHAT_GROUP_TEMP_CHAT_TITLE": lambda: group_icon(20, False, False),
    "IDB_CONF_GROUP_CHAT_TITLE": lambda: meeting_icon(20, False),
    "IDB_CHAT_GROUP_PRES_CHAT_TITLE_SEL": lambda: group_icon(20, True, True),
    "IDB_CHAT_GROUP_TEMP_CHAT_TITLE_SEL": lambda: group_icon(20, False, True),
    "IDB_CONF_GROUP_CHAT_TITLE_SEL": lambda: meeting_icon(20, True),
    "IDB_CHAT_GROUP_PRES_SEL_SMALL": lambda: group_icon(16, True, True),
    "IDB_CHAT_GROUP_TEMP_SEL_SMALL": lambda: group_icon(16, False, True),
    "IDB_MEETING_SEL_SMALL": lambda: meeting_icon(16, True),
    "IDB_CONTACT_INFO_SATELLITE_ICON": lambda: row_icon(r_satellite),
    "IDB_CONTACT_INFO_NAME_ICON": lambda: row_icon(r_name),
    "IDB_CONTACT_INFO_E164_ICON": lambda: row_icon(r_number),
    "IDB_CONTACT_INFO_PHONE_ICON": lambda: row_icon(r_phone),
    "IDB_CONTACT_INFO_MOBILE_ICON": lambda: row_icon(r_mobile),
    "IDB_CONTACT_INFO_EMAIL_ICON": lambda: row_icon(r_email),
    "IDB_CONTACT_INFO_DEPARTMENT_ICON": lambda: row_icon(r_department),
    "IDB_CONTACT_INFO_BRIEF_ICON": lambda: row_icon(r_brief),
    "IDB_CONTACT_INFO_POSITION_ICON": lambda: row_icon(r_position),
    "IDB_CONTACT_INFO_COMPANY_ICON": lambda: row_icon(r_company),
    "IDB_CONTACT_INFO_ALIAS_ICON": lambda: row_icon(r_alias),
    "IDB_CONTACT_INFO_IP_ICON": lambda: row_icon(r_ip),
    "IDB_BTN_ONLINE": lambda: state_icon("online"),
    "IDB_BTN_LEAVE": lambda: state_icon("leave"),
    "IDB_BTN_MEETING": lambda: state_icon("meeting"),
    "IDB_BTN_NO_DISTURB": lambda: state_icon("busy"),
    "IDB_BTN_OFFLINE": lambda: state_icon("offline"),
    "IDB_CONTACT_ICON_BK": lambda: head_background(40),
    "IDB_CONTACT_ICON_BK_128": lambda: head_frame(128),
    "IDB_CHS_VIEW_HOVE_MASK": lambda: tile_mask(BLUE_HOT, False),
    "IDB_CHS_VIEW_SELT_MASK": lambda: tile_mask(BLUE, True),
    "IDB_POLL_HOVE_MASK": lambda: tile_mask((46, 180, 70, 255), False),
    "IDB_POLL_SELT_MASK": lambda: tile_mask((46, 180, 70, 255), True),
}

PICTURES.update(GUIDE_PICTURES)


def group_list_icon(persistent, shielded):
    """The 32 x 32 tile of a chat-group row; a screened group wears a struck bell."""
    c = Canvas(32, 32)
    draw(c, rrect(0.5, 0.5, 31.5, 31.5, 7), BLUE if persistent else (88, 150, 214, 255))
    inner = group_icon(20, persistent, True)
    for y in range(20):
        for x in range(20):
            r, g, b, a = inner.px[y * 20 + x]
            if a > 0:
                c.blend(x + 6, y + 5, (r, g, b), a)
    if shielded:
        draw(c, circle(25, 25, 6.5), WHITE)
        draw(c, circle(25, 25, 5.2), RED)
        draw(c, line(21.5, 25, 28.5, 25, 1.8), WHITE)
    return c


def group_creator_mark():
    """The creator's crown beside a member's name."""
    c = Canvas(17, 17)
    gold = (235, 160, 20, 255)
    draw(c, ((lambda x, y: 4 <= y <= 12 and (y >= 9 or abs(x - 8.5) <= (y - 3) * 0.6
                                           or abs(x - 3) <= (y - 4) * 0.5 or abs(x - 14) <= (y - 4) * 0.5)
              and 2 <= x <= 15), (2, 4, 15, 13)), gold)
    draw(c, rrect(2, 12, 15, 14.5, 0.8), gold)
    return c


def warning_tip():
    """The 18 x 18 warning sign before an error text."""
    c = Canvas(18, 18)
    draw(c, ((lambda x, y: 2 <= y <= 16 and abs(x - 9) <= (y - 1) * 0.5), (1, 1, 17, 17)), (213, 48, 32, 255))
    draw(c, line(9, 6.5, 9, 11, 1.8), WHITE)
    draw(c, circle(9, 13.6, 1.1), WHITE)
    return c


def wb_canvas_tile():
    """The whiteboard's paper, tiled behind every board: opaque, with a faint grid."""
    c = Canvas(40, 40)
    for y in range(40):
        for x in range(40):
            grid = x == 39 or y == 39
            c.set_alpha(x, y, (228, 232, 238) if grid else (252, 252, 250), 1.0)
    return c


def search_glass():
    """A 16 x 16 magnifier for a search button."""
    c = Canvas(16, 16)
    grey = (120, 128, 140, 255)
    draw(c, ring(6.5, 6.5, 5, 3.6), grey)
    draw(c, line(10, 10, 14.5, 14.5, 2), grey)
    return c


def search_close_small():
    """A 16 x 16 cross that ends a search."""
    c = Canvas(16, 16)
    grey = (120, 128, 140, 255)
    draw(c, line(4, 4, 12, 12, 1.8), grey)
    draw(c, line(12, 4, 4, 12, 1.8), grey)
    return c


def tab_six_state():
    """The active contacts tab of the create-group dialog: six frames (normal, hot, pushed, disabled, arrow hot,
    arrow pushed) of a white tab open at the bottom, with the arrow that opens the contact-group menu."""
    w, h = 145, 32
    border = (208, 213, 220, 255)
    grey = (120, 128, 140, 255)

    def paint(c, ox, state):
        fill = [WHITE, (246, 249, 253, 255), (236, 241, 248, 255), WHITE, WHITE, WHITE][state]
        draw(c, rrect(ox, 0, ox + w, h, 0), border)
        draw(c, rrect(ox + 1, 1, ox + w - 1, h, 0), fill)
        if state in (4, 5):
            draw(c, rrect(ox + w - 28, 7, ox + w - 10, 25, 2), [(232, 240, 252, 255), (214, 226, 246, 255)][state - 4])
        draw(c, ((lambda x, y: 13 <= y <= 18 and abs(x - (ox + w - 19)) <= (18 - y) * 0.9),
                 (ox + w - 25, 12, ox + w - 13, 19)), grey)
    return strip(w, h, 6, paint)


def contact_name_bk():
    """The blue strip under a contact's portrait in the details dialog, under white text; 9-grid stretched."""
    c = Canvas(20, 34)
    draw(c, rrect(0, 0, 20, 34, 4), (43, 111, 214, 255))
    return c


def warning_icon_large():
    """A 32 x 32 warning triangle for the removal dialogs."""
    c = Canvas(32, 32)
    draw(c, (lambda x, y: 3 <= y <= 29 and abs(x - 16) <= (y - 3) * 0.5 + 0.5, (0, 0, 32, 32)), (246, 166, 35, 255))
    draw(c, line(16, 11, 16, 21, 2.6), WHITE)
    draw(c, circle(16, 25.2, 1.6), WHITE)
    return c


GROUP_PICTURES = {
    "IDB_BTN_SEARCH_SMALL": search_glass,
    "IDB_BTN_REMOTE_CAM_SEARCH": search_glass,
    "IDB_BTN_REMOTE_CAM_SEARCH_CLOSE": search_close_small,
    "IDB_BTN_TAB_SIX_STATUE": tab_six_state,
    "IDB_CHAT_GROUP_PERS_ICON": lambda: group_list_icon(True, False),
    "IDB_CHAT_GROUP_PERS_ICON_SHIELD": lambda: group_list_icon(True, True),
    "IDB_CHAT_GROUP_TEMP_ICON": lambda: group_list_icon(False, False),
    "IDB_CHAT_GROUP_TEMP_ICON_SHIELD": lambda: group_list_icon(False, True),
    "IDB_GROUP_CREATER": group_creator_mark,
    "IDB_WARNING_TIP": warning_tip,
    "IDB_CONTACT_NAME_BK": contact_name_bk,
    "IDB_DEL_WARNING_ICON": warning_icon_large,
    "IDB_WB_CANVAS_BK": wb_canvas_tile,
}
PICTURES.update(GROUP_PICTURES)
PICTURES.update(CACHE_PICTURES)


# ---- calendar ------------------------------------------------------------------

def cal_arrow(forward, double):
    """A chevron (two for a year step) on an 18 x 18 button."""
    c = Canvas(18, 18)
    offsets = (-3, 3) if double else (0,)
    for dx in offsets:
        tip, back = (12 + dx, 5 + dx) if forward else (6 + dx, 13 + dx)
        draw(c, line(back, 5, tip, 9, 1.6), GREY)
        draw(c, line(tip, 9, back, 13, 1.6), GREY)
    return c


def cal_day_mark(kind):
    """The 26 x 26 marks behind a day number: a chosen day, a day with records, today."""
    c = Canvas(26, 26)
    if kind == "selected":
        draw(c, circle(13, 13, 12), BLUE)
    elif kind == "record":
        draw(c, circle(13, 13, 12), (214, 232, 250, 255))
    else:
        draw(c, ring(13, 13, 12, 10.5), (0, 140, 205, 255))
    return c


# ---- self check ------------------------------------------------------------------

GREEN = (46, 160, 67, 255)


def net_test():
    # A screen with a signal arc and a check mark.
    c = Canvas(56, 57)
    draw(c, rrect(3, 6, 53, 40, 4), BLUE)
    draw(c, rrect(6, 9, 50, 37, 2), WHITE)
    draw(c, rrect(24, 40, 32, 48, 0), (150, 155, 165, 255))
    draw(c, rrect(14, 48, 42, 52, 2), (150, 155, 165, 255))
    draw(c, ring(28, 33, 17, 14.5), (120, 160, 220, 255))
    draw(c, ring(28, 33, 10, 7.5), (120, 160, 220, 255))
    draw(c, circle(44, 45, 10), GREEN)
    draw(c, line(39.5, 45, 43, 48.5, 2.2), WHITE)
    draw(c, line(43, 48.5, 49, 41.5, 2.2), WHITE)
    return c


def check_result():
    # Left half: a problem was found; right half: passed.
    c = Canvas(34, 17)
    draw(c, circle(8.5, 8.5, 8), RED)
    draw(c, line(8.5, 4, 8.5, 9.5, 2.2), WHITE)
    draw(c, circle(8.5, 12.8, 1.3), WHITE)
    draw(c, circle(25.5, 8.5, 8), GREEN)
    draw(c, line(21.5, 8.8, 24.5, 11.8, 2), WHITE)
    draw(c, line(24.5, 11.8, 29.5, 5.5, 2), WHITE)
    return c


def check_progress(fore):
    c = Canvas(40, 10)
    draw(c, rrect(0, 0, 40, 10, 5), GREEN if fore else (225, 229, 235, 255))
    return c


# The file-transfer row's progress bar, 153 x 5: a grey track and its blue fill.
def transfer_progress(fore):
    c = Canvas(153, 5)
    draw(c, rrect(0, 0, 153, 5, 2.5), BLUE if fore else (225, 229, 235, 255))
    return c


PICTURES.update({
    "IDB_FILE_TRANSPORT_GROGRESS_BK": lambda: transfer_progress(False),
    "IDB_FILE_TRANSPORT_GROGRESS_FORE": lambda: transfer_progress(True),
})


# ---- conference resource gauge and presence strip --------------------------------
# The gauge paints its pie between the back disc and the two ring pictures, so
# both rings leave the band from radius 24 to 44 (of 100) clear.
def gauge_back():
    c = Canvas(100, 100)
    draw(c, circle(50, 50, 49), LIGHT)
    return c


def gauge_mid():
    c = Canvas(44, 44)
    draw(c, circle(22, 22, 21.5), WHITE)
    draw(c, ring(22, 22, 21.5, 20.5), GREY)
    return c


def gauge_fore():
    c = Canvas(100, 100)
    draw(c, ring(50, 50, 49.5, 46), (255, 255, 255, 255))
    draw(c, ring(50, 50, 46.5, 45.5), GREY)
    return c


def state_strip():
    """Five 8 x 8 presence dots: on-line, away, in a conference, do not disturb, off-line."""
    c = Canvas(40, 8)
    colours = [(46, 180, 70, 255), (245, 180, 0, 255), (0, 150, 220, 255), RED, GREY]
    for i, colour in enumerate(colours):
        draw(c, circle(i * 8 + 4, 4, 3.5), colour)
    return c


def contact_group_mark():
    """The contact list's group mark, 11 x 11 each: opened (pointing down), then closed (pointing right)."""
    c = Canvas(22, 11)
    dark = (110, 110, 110, 255)
    draw(c, (lambda x, y: 3.0 <= y <= 8.0 and abs(x - 5.5) <= (8.0 - y) * 0.9, (0, 2, 11, 9)), dark)
    draw(c, (lambda x, y: 14.5 <= x <= 19.5 and abs(y - 5.5) <= (19.5 - x) * 0.85, (14, 0, 22, 11)), dark)
    return c


def satellite_mark():
    """A satellite beside a contact's name, 14 x 14: the body, two panels and the dish."""
    c = Canvas(14, 14)
    draw(c, rrect(5, 5, 9, 9, 1), BLUE)
    draw(c, line(1.5, 1.5, 4.5, 4.5, 2.4), BLUE)
    draw(c, line(9.5, 9.5, 12.5, 12.5, 2.4), BLUE)
    draw(c, ring(10, 4, 3.2, 2.0), BLUE)
    return c


PICTURES.update({
    "IDB_BTN_BACK_YEAR": lambda: cal_arrow(False, True),
    "IDB_BTN_BACK_MONTH": lambda: cal_arrow(False, False),
    "IDB_BTN_FRONT_MONTH": lambda: cal_arrow(True, False),
    "IDB_BTN_FRONT_YEAR": lambda: cal_arrow(True, True),
    "IDB_CAL_SELECTED_DATE": lambda: cal_day_mark("selected"),
    "IDB_CALENDER_HAVE_RECORD": lambda: cal_day_mark("record"),
    "IDB_CAL_TODAY": lambda: cal_day_mark("today"),
    "IDB_NET_TEST": net_test,
    "IDB_CK_RESULT_NORMAL": check_result,
    "IDB_CK_PROGRESS_BK": lambda: check_progress(False),
    "IDB_CK_PROGRESS_FORE": lambda: check_progress(True),
    "IDB_PUBLIC_BTN_OK": lambda: push_button(99, 32, True),
    "IDB_BK_CONF_RES_POOL_CYCLE_BACK": gauge_back,
    "IDB_BK_CONF_RES_POOL_CYCLE_MID": gauge_mid,
    "IDB_BK_CONF_RES_POOL_CYCLE_FORE": gauge_fore,
    "IDB_STATE_ICON": state_strip,
    "IDB_GROUP_ICON": contact_group_mark,
    "IDB_SATELLITE_ONLINE": satellite_mark,
})


# ---- the organisation page ---------------------------------------------------------

def arch_operate_button(glyph):
    """A button of an employee row's hover strip, 30 x 30 a state: normal, hot,
    pressed; a round back and a white glyph in the middle."""
    def paint(c, ox, state):
        draw(c, circle(ox + 15, 15, 12.5), [BLUE, BLUE_HOT, BLUE_DOWN][state])
        glyph(c, ox)
    return strip(30, 30, 3, paint)


def g_video(c, ox):
    draw(c, rrect(ox + 8, 11, ox + 18, 19, 1.5), WHITE)
    draw(c, (lambda x, y: ox + 18 <= x <= ox + 23 and abs(y - 15) <= (x - ox - 18) * 0.8 + 1, (ox + 18, 10, ox + 23, 20)),
         WHITE)


def g_audio(c, ox):
    draw(c, line(ox + 10, 10, ox + 20, 20, 3.2), WHITE)
    draw(c, line(ox + 9, 9, ox + 12.5, 9, 3.4), WHITE)
    draw(c, line(ox + 21, 17.5, ox + 21, 21, 3.4), WHITE)


def g_chat(c, ox):
    draw(c, rrect(ox + 8, 9, ox + 22, 19, 3), WHITE)
    draw(c, (lambda x, y: ox + 11 <= x <= ox + 15 and 18 <= y <= 18 + (ox + 15 - x), (ox + 11, 18, ox + 15, 23)), WHITE)


def g_info(c, ox):
    """A card: the head and two text lines."""
    draw(c, rrect(ox + 8, 9, ox + 22, 21, 2), WHITE)
    draw(c, circle(ox + 12, 13.5, 2), BLUE)
    draw(c, line(ox + 15.5, 13, ox + 20, 13, 1.4), BLUE)
    draw(c, line(ox + 11, 17.5, ox + 20, 17.5, 1.4), BLUE)


def g_add(c, ox):
    draw(c, line(ox + 15, 9, ox + 15, 21, 2.6), WHITE)
    draw(c, line(ox + 9, 15, ox + 21, 15, 2.6), WHITE)


def g_hover(c, ox):
    for x in (10, 15, 20):
        draw(c, circle(ox + x, 15, 1.8), WHITE)


PICTURES.update({
    "IDB_ARCH_OPERATE_VIDEO": lambda: arch_operate_button(g_video),
    "IDB_ARCH_OPERATE_AUDIO": lambda: arch_operate_button(g_audio),
    "IDB_ARCH_OPERATE_CHAT": lambda: arch_operate_button(g_chat),
    "IDB_ARCH_OPERATE_ADD": lambda: arch_operate_button(g_add),
    "IDB_ARCH_OPERATE_HOVER": lambda: arch_operate_button(g_hover),
    "IDB_SEARCH_VIEW_INFO": lambda: arch_operate_button(g_info),
})


def arch_refresh_button():
    """The organisation page's refresh button, 26 x 26 a state: normal, hot, pressed.
    A round arrow that almost closes, its head at the top pointing on round."""
    def paint(c, ox, state):
        if state:
            draw(c, rrect(ox + 1, 1, ox + 25, 25, 4), [None, (232, 239, 250, 255), (214, 226, 245, 255)][state])
        col = [BLUE, BLUE_HOT, BLUE_DOWN][state]
        arc, box = ring(ox + 13, 13, 7.5, 5.5)
        draw(c, (lambda x, y: arc(x, y) and not (x > ox + 13 and y < 13), box), col)
        draw(c, (lambda x, y: ox + 12.5 <= x <= ox + 18 and abs(y - 6.5) <= (ox + 18 - x) * 0.8, (ox + 12, 2, ox + 19, 11)),
             col)
    return strip(26, 26, 3, paint)


def menu_item_bk_line():
    c = Canvas(16, 1)
    c.fill(lambda x, y: True, LIGHT)
    return c


def parent_menu_item_bk(colour, arrow):
    """A menu row that opens sub-items: its back and, in the last 20 pixels that
    the corner keeps unstretched, a small arrow pointing right."""
    c = Canvas(40, 32)
    c.fill(lambda x, y: True, colour)
    draw(c, (lambda x, y: 26.5 <= x <= 31.5 and abs(y - 16) <= (31.5 - x) * 0.9, (26, 11, 32, 21)), arrow)
    return c


def satellite_account_icon():
    """The account-type mark of the member pickers, 17 x 17 a cell: a satellite
    account, then the same greyed."""
    c = Canvas(34, 17)
    for i, col in enumerate([BLUE, GREY]):
        ox = i * 17
        draw(c, rrect(ox + 6, 6, ox + 11, 11, 1), col)
        draw(c, line(ox + 1.5, 1.5, ox + 5.5, 5.5, 2.4), col)
        draw(c, line(ox + 11.5, 11.5, ox + 15.5, 15.5, 2.4), col)
        draw(c, ring(ox + 12, 5, 3.5, 2.2), col)
    return c


PICTURES.update({
    "IDB_BTN_REFRESH_ARCH": arch_refresh_button,
    "IDB_PARENT_MENU_ITEM_NORMAL_BK": lambda: parent_menu_item_bk(WHITE, GREY),
    "IDB_PARENT_MENU_ITEM_HOT_BK": lambda: parent_menu_item_bk(BLUE, WHITE),
    # The 1-pixel line between groups of menu items, stretched over the row.
    "IDB_MENU_SEPERATOR_LINE": lambda: menu_item_bk_line(),
    "IDB_SATELLITE_ACCOUNT_ICON": satellite_account_icon,
})

# ---- conference creation -------------------------------------------------------

def handset(c, ox, oy, scale, col):
    """A telephone receiver, drawn in a 21 x 20 box scaled by scale."""
    k = scale
    draw(c, line(ox + 5 * k, oy + 4 * k, ox + 16 * k, oy + 15 * k, 4.2 * k), col)
    draw(c, rrect(ox + 2 * k, oy + 2 * k, ox + 8 * k, oy + 7 * k, 2 * k), col)
    draw(c, rrect(ox + 13 * k, oy + 13 * k, ox + 19 * k, oy + 18 * k, 2 * k), col)


def camera(c, ox, oy, scale, col):
    """A video camera, drawn in a 21 x 20 box scaled by scale."""
    k = scale
    draw(c, rrect(ox + 1 * k, oy + 5 * k, ox + 14 * k, oy + 15 * k, 2 * k), col)
    draw(c, (lambda x, y: ox + 14 * k <= x <= ox + 20 * k and abs(y - (oy + 10 * k)) <= 1.5 * k + (x - ox - 14 * k) * 0.6,
             (ox + 14 * k, oy + 4 * k, ox + 20 * k, oy + 16 * k)), col)


def call_kind_icon(glyph, hot):
    """The call-kind items of a selected member: grey at 21 x 20, blue and larger when hot."""
    if hot:
        c = Canvas(24, 24)
        glyph(c, 0.5, 1.5, 1.1, BLUE)
    else:
        c = Canvas(21, 20)
        glyph(c, 0, 0, 1.0, (120, 128, 140, 255))
    return c


def call_type_box():
    """The call-kind box of a selected member, 42 x 22 a state: a rounded field
    with a small arrow, normal, hot, pressed and disabled."""
    def paint(c, ox, state):
        back = [WHITE, (236, 242, 251, 255), (220, 230, 246, 255), (240, 240, 240, 255)][state]
        edge = [(201, 206, 214, 255), BLUE_HOT, BLUE_DOWN, LIGHT][state]
        draw(c, rrect(ox + 0.5, 0.5, ox + 41.5, 21.5, 3), edge)
        draw(c, rrect(ox + 1.5, 1.5, ox + 40.5, 20.5, 2), back)
        col = [(120, 120, 120, 255), BLUE_HOT, BLUE_DOWN, (200, 200, 200, 255)][state]
        draw(c, line(ox + 31, 9, ox + 34, 12, 1.5), col)
        draw(c, line(ox + 34, 12, ox + 37, 9, 1.5), col)
    return strip(42, 22, 4, paint)


def call_meeting_contact_tab(arrow):
    """The contacts tab of the add-member dialog, 145 x 32: the blue line under
    the active tab and, for the active contacts tab, the group menu's arrow."""
    c = Canvas(145, 32)
    draw(c, rrect(0, 30, 145, 32, 0), BLUE)
    if arrow:
        draw(c, line(124, 14, 128, 18, 1.6), GREY)
        draw(c, line(128, 18, 132, 14, 1.6), GREY)
    return c


def public_combo_button():
    """The arrow end of the conference dialog's combo boxes: four 35 x 30 frames
    (normal, hot, pushed, disabled) the box draws at its right end."""
    def paint(c, ox, state):
        grey = [(120, 120, 120, 255), (43, 111, 214, 255), (30, 86, 170, 255), (190, 190, 190, 255)][state]
        draw(c, line(ox + 12, 12, ox + 17, 17, 1.8), grey)
        draw(c, line(ox + 17, 17, ox + 22, 12, 1.8), grey)
    return strip(35, 30, 4, paint)


def switch_button(on):
    """The data-collaboration switch: four 40 x 20 frames (normal, hot, pushed,
    disabled), as a button's picture strip is."""
    def paint(c, ox, state):
        track = [BLUE, (36, 98, 196, 255), (30, 86, 170, 255), (160, 186, 228, 255)] if on else \
            [(200, 204, 210, 255), (184, 189, 197, 255), (170, 175, 184, 255), (224, 227, 231, 255)]
        draw(c, rrect(ox + 0.5, 0.5, ox + 39.5, 19.5, 9.5), track[state])
        draw(c, circle(ox + (29.5 if on else 10.5), 10, 7.5), WHITE)
    return strip(40, 20, 4, paint)


PICTURES.update({
    "IDB_CMB_CALL_TYPE_BK": call_type_box,
    "IDB_PHONE_CONTACT_ICON": lambda: call_kind_icon(handset, False),
    "IDB_PHONE_CONTACT_HOT_ICON": lambda: call_kind_icon(handset, True),
    "IDB_VIDEO_CONTACT_ICON": lambda: call_kind_icon(camera, False),
    "IDB_VIDEO_CONTACT_HOT_ICON": lambda: call_kind_icon(camera, True),
    "IDB_BTN_CALL_MEETING_CONTACT_TAB": lambda: call_meeting_contact_tab(True),
    "IDB_BTN_CALL_MEETING_TAB_LINE": lambda: call_meeting_contact_tab(False),
    "IDB_PUBLIC_COMBOX_BTN_34_33": public_combo_button,
    "IDB_BTN_VMP_STYLE_OFF": lambda: switch_button(False),
    "IDB_BTN_VMP_STYLE_ON": lambda: switch_button(True),
})


def call_meeting_row_button(glyph, back, ringed=False):
    """A button of a pick-list row's hover panel: four 30 x 30 frames (normal, hot,
    pushed, disabled), a round back and a white glyph; the single-video button
    has a white ring as well."""
    def paint(c, ox, state):
        r, g, b, a = back
        tone = [1.0, 1.15, 0.8, 0.55][state]
        col = tuple(min(255, int(v * tone)) for v in (r, g, b)) + (a,)
        draw(c, circle(ox + 15, 15, 12.5), col)
        if ringed:
            draw(c, ring(ox + 15, 15, 11.5, 10.3), WHITE)
        glyph(c, ox)
    return strip(30, 30, 4, paint)


PICTURES.update({
    "IDB_BTN_CALL_MEETING_EDGE": lambda: call_meeting_row_button(g_hover, (120, 140, 170, 255)),
    "IDB_BTN_CALL_MEETING_VIDEO": lambda: call_meeting_row_button(g_video, BLUE),
    "IDB_BTN_SIN_CALL_MEETING_VIDEO": lambda: call_meeting_row_button(g_video, BLUE, True),
    "IDB_BTN_CALL_MEETING_PHONE": lambda: call_meeting_row_button(g_audio, (46, 160, 67, 255)),
})


# ---- the composition preview of the screen-layout dialogs ---------------------------

VMP_CELL_SIZES = [(61, 34), (61, 52), (73, 51), (74, 42), (74, 52), (93, 51), (94, 52), (127, 70), (127, 71),
                  (127, 109), (153, 89), (153, 109), (192, 108), (193, 109), (232, 136), (257, 147), (259, 147),
                  (292, 166), (391, 223)]


def flat_box(w, h, fill, edge, edge_w):
    """A rectangle of one colour with a square edge, drawn pixel by pixel (the cells are large)."""
    c = Canvas(w, h)
    for y in range(h):
        for x in range(w):
            on_edge = x < edge_w or y < edge_w or x >= w - edge_w or y >= h - edge_w
            c.set_alpha(x, y, edge if on_edge else fill, 1.0)
    return c


def vmp_cell(w, h, selected):
    """A preview cell: dark with a grey edge; chosen or under a dragged member, lighter with a green edge."""
    if selected:
        return flat_box(w, h, (58, 66, 78), (9, 167, 6), 2)
    return flat_box(w, h, (38, 42, 50), (92, 98, 110), 1)


def vmp_close_button():
    """A cell's close button, 16 x 16 in its four states."""
    fills = [(214, 64, 52, 255), (236, 88, 74, 255), (176, 44, 36, 255), (150, 150, 150, 255)]

    def paint(c, ox, state):
        draw(c, circle(ox + 8, 8, 7.5), fills[state])
        draw(c, line(ox + 5, 5, ox + 11, 11, 1.6), WHITE)
        draw(c, line(ox + 11, 5, ox + 5, 11, 1.6), WHITE)
    return strip(16, 16, 4, paint)


def vmp_name_bar():
    """The strip under a cell's member name, stretched to the cell's width."""
    c = Canvas(8, 18)
    for y in range(18):
        for x in range(8):
            c.set_alpha(x, y, (0, 0, 0), 0.55)
    return c


PICTURES.update({
    "IDB_VMP_STYLE_OPTION_BK": lambda: flat_box(403, 235, (226, 230, 236), (200, 205, 214), 1),
    "IDB_BTN_VMP_STYLE_CLOSE": vmp_close_button,
    "IDB_VMP_STYLE_SUB_OPT_NAME_BK": vmp_name_bar,
})
for _w, _h in VMP_CELL_SIZES:
    PICTURES["IDB_VMP_STYLE_OPT_BK_NOR_%d_%d" % (_w, _h)] = (lambda w=_w, h=_h: vmp_cell(w, h, False))
    PICTURES["IDB_VMP_STYLE_OPT_BK_SEL_%d_%d" % (_w, _h)] = (lambda w=_w, h=_h: vmp_cell(w, h, True))


# The style buttons of the screen-layout dialogs: each layout's cells in small (the preview's 403 x 235
# scaled), a 40 x 30 normal half and a selected half beside it. The automatic one is a frame for its text.
VMP_STYLE_BUTTONS = {
    "AUTO": [(7, 7, 391, 223)],
    "ONE": [(7, 7, 391, 223)],
    "TWO": [(7, 64, 193, 109), (205, 64, 193, 109)],
    "TWO_EX": [(7, 7, 391, 223), (270, 158, 127, 71)],
    "THREE": [(113, 7, 193, 109), (7, 121, 193, 109), (205, 121, 193, 109)],
    "THREE_EX": [(7, 64, 193, 109), (205, 7, 193, 109), (205, 121, 193, 109)],
    "FOUR": [(7, 7, 193, 109), (205, 7, 193, 109), (7, 121, 193, 109), (205, 121, 193, 109)],
    "FIVE": [(55, 7, 292, 166), (7, 178, 94, 52), (106, 178, 94, 52), (205, 178, 94, 52), (304, 178, 94, 52)],
    "SIX": [(7, 7, 259, 147), (271, 7, 127, 71), (271, 83, 127, 71), (271, 159, 127, 71), (139, 159, 127, 71), (7, 159, 127, 71)],
    "SEVEN": [(7, 7, 193, 109), (205, 7, 193, 109), (7, 121, 193, 109), (205, 121, 94, 52), (304, 121, 94, 52), (205, 178, 94, 52), (304, 178, 94, 52)],
    "EIGHT": [(7, 7, 292, 166), (304, 7, 94, 52), (304, 64, 94, 52), (304, 121, 94, 52), (304, 178, 94, 52), (205, 178, 94, 52), (106, 178, 94, 52), (7, 178, 94, 52)],
    "NINE": [(7, 7, 127, 71), (139, 7, 127, 71), (271, 7, 127, 71), (7, 83, 127, 71), (139, 83, 127, 71), (271, 83, 127, 71), (7, 159, 127, 71), (139, 159, 127, 71), (271, 159, 127, 71)],
    "TEN": [(7, 64, 193, 109), (205, 64, 193, 109), (7, 7, 94, 52), (106, 7, 94, 52), (205, 7, 94, 52), (304, 7, 94, 52), (7, 178, 94, 52), (106, 178, 94, 52), (205, 178, 94, 52), (304, 178, 94, 52)],
    "ELEVEN": [(84, 4, 232, 136), (7, 144, 74, 42), (85, 144, 74, 42), (163, 144, 74, 42), (241, 144, 74, 42), (319, 144, 74, 42), (7, 190, 74, 42), (85, 190, 74, 42), (163, 190, 74, 42), (241, 190, 74, 42), (319, 190, 74, 42)],
    "TWELVE": [(7, 7, 193, 109), (205, 7, 193, 109), (7, 121, 193, 109), (205, 121, 61, 34), (271, 121, 61, 34), (337, 121, 61, 34), (205, 160, 61, 34), (271, 160, 61, 34), (337, 160, 61, 34), (205, 199, 61, 34), (271, 199, 61, 34), (337, 199, 61, 34)],
    "THIRTEEN": [(106, 64, 193, 109), (7, 7, 94, 52), (106, 7, 94, 52), (205, 7, 94, 52), (304, 7, 94, 52), (7, 64, 94, 52), (304, 64, 94, 52), (7, 121, 94, 52), (304, 121, 94, 52), (7, 178, 94, 52), (106, 178, 94, 52), (205, 178, 94, 52), (304, 178, 94, 52)],
    "FOURTEEN": [(7, 7, 153, 109), (165, 7, 153, 109), (323, 7, 74, 52), (323, 64, 74, 52), (7, 121, 74, 52), (86, 121, 74, 52), (165, 121, 74, 52), (244, 121, 74, 52), (323, 121, 74, 52), (7, 178, 74, 52), (86, 178, 74, 52), (165, 178, 74, 52), (244, 178, 74, 52), (323, 178, 74, 52)],
    "FIFTEEN": [(7, 7, 127, 109), (139, 7, 127, 109), (271, 7, 127, 109), (7, 121, 61, 52), (73, 121, 61, 52), (139, 121, 61, 52), (205, 121, 61, 52), (271, 121, 61, 52), (337, 121, 61, 52), (7, 178, 61, 52), (73, 178, 61, 52), (139, 178, 61, 52), (205, 178, 61, 52), (271, 178, 61, 52), (337, 178, 61, 52)],
    "SIXTEEN": [(7, 7, 94, 52), (106, 7, 94, 52), (205, 7, 94, 52), (304, 7, 94, 52), (7, 64, 94, 52), (106, 64, 94, 52), (205, 64, 94, 52), (304, 64, 94, 52), (7, 121, 94, 52), (106, 121, 94, 52), (205, 121, 94, 52), (304, 121, 94, 52), (7, 178, 94, 52), (106, 178, 94, 52), (205, 178, 94, 52), (304, 178, 94, 52)],
    "SEVENTEEN": [(7, 3, 232, 136), (244, 3, 74, 42), (323, 3, 74, 42), (244, 50, 74, 42), (323, 50, 74, 42), (244, 97, 74, 42), (323, 97, 74, 42), (7, 144, 74, 42), (86, 144, 74, 42), (165, 144, 74, 42), (244, 144, 74, 42), (323, 144, 74, 42), (7, 191, 74, 42), (86, 191, 74, 42), (165, 191, 74, 42), (244, 191, 74, 42), (323, 191, 74, 42)],
    "EIGHTEEN": [(7, 43, 127, 71), (139, 43, 127, 71), (271, 43, 127, 71), (7, 119, 127, 71), (139, 119, 127, 71), (271, 119, 127, 71), (7, 4, 61, 34), (73, 4, 61, 34), (139, 4, 61, 34), (205, 4, 61, 34), (271, 4, 61, 34), (337, 4, 61, 34), (7, 195, 61, 34), (73, 195, 61, 34), (139, 195, 61, 34), (205, 195, 61, 34), (271, 195, 61, 34), (337, 195, 61, 34)],
    "NINETEEN": [(7, 4, 153, 89), (165, 4, 153, 89), (323, 4, 74, 42), (323, 50, 74, 42), (7, 96, 74, 42), (86, 96, 74, 42), (165, 96, 74, 42), (244, 96, 74, 42), (323, 96, 74, 42), (7, 142, 74, 42), (86, 142, 74, 42), (165, 142, 74, 42), (244, 142, 74, 42), (323, 142, 74, 42), (7, 188, 74, 42), (86, 188, 74, 42), (165, 188, 74, 42), (244, 188, 74, 42), (323, 188, 74, 42)],
    "TWENTY_EX": [(7, 4, 193, 109), (205, 4, 193, 109), (7, 118, 61, 34), (73, 118, 61, 34), (139, 118, 61, 34), (205, 118, 61, 34), (271, 118, 61, 34), (337, 118, 61, 34), (7, 157, 61, 34), (73, 157, 61, 34), (139, 157, 61, 34), (205, 157, 61, 34), (271, 157, 61, 34), (337, 157, 61, 34), (7, 196, 61, 34), (73, 196, 61, 34), (139, 196, 61, 34), (205, 196, 61, 34), (271, 196, 61, 34), (337, 196, 61, 34)],
    "TWENTY_ONE": [(73, 44, 259, 147), (7, 5, 61, 34), (73, 5, 61, 34), (139, 5, 61, 34), (205, 5, 61, 34), (271, 5, 61, 34), (337, 5, 61, 34), (7, 43, 61, 34), (337, 43, 61, 34), (7, 81, 61, 34), (337, 81, 61, 34), (7, 119, 61, 34), (337, 119, 61, 34), (7, 157, 61, 34), (337, 157, 61, 34), (7, 195, 61, 34), (73, 195, 61, 34), (139, 195, 61, 34), (205, 195, 61, 34), (271, 195, 61, 34), (337, 195, 61, 34)],
    "TWENTY_TWO": [(7, 4, 153, 89), (165, 4, 74, 42), (244, 4, 74, 42), (323, 4, 74, 42), (165, 51, 74, 42), (244, 51, 74, 42), (323, 51, 74, 42), (7, 98, 74, 42), (86, 98, 74, 42), (165, 98, 74, 42), (244, 98, 74, 42), (323, 98, 74, 42), (7, 145, 74, 42), (86, 145, 74, 42), (165, 145, 74, 42), (244, 145, 74, 42), (323, 145, 74, 42), (7, 192, 74, 42), (86, 192, 74, 42), (165, 192, 74, 42), (244, 192, 74, 42), (323, 192, 74, 42)],
    "TWENTY_FOUR": [(73, 43, 127, 71), (205, 43, 127, 71), (73, 119, 127, 71), (205, 119, 127, 71), (7, 4, 61, 34), (73, 4, 61, 34), (139, 4, 61, 34), (205, 4, 61, 34), (271, 4, 61, 34), (337, 4, 61, 34), (7, 42, 61, 34), (337, 42, 61, 34), (7, 80, 61, 34), (337, 80, 61, 34), (7, 118, 61, 34), (337, 118, 61, 34), (7, 156, 61, 34), (337, 156, 61, 34), (7, 194, 61, 34), (73, 194, 61, 34), (139, 194, 61, 34), (205, 194, 61, 34), (271, 194, 61, 34), (337, 194, 61, 34)],
    "TWENTY_FIVE": [(7, 4, 74, 42), (86, 4, 74, 42), (165, 4, 74, 42), (244, 4, 74, 42), (323, 4, 74, 42), (7, 50, 74, 42), (86, 50, 74, 42), (165, 50, 74, 42), (244, 50, 74, 42), (323, 50, 74, 42), (7, 96, 74, 42), (86, 96, 74, 42), (165, 96, 74, 42), (244, 96, 74, 42), (323, 96, 74, 42), (7, 142, 74, 42), (86, 142, 74, 42), (165, 142, 74, 42), (244, 142, 74, 42), (323, 142, 74, 42), (7, 188, 74, 42), (86, 188, 74, 42), (165, 188, 74, 42), (244, 188, 74, 42), (323, 188, 74, 42)],
    "FOUR_EX": [(6, 44, 257, 147), (270, 6, 127, 70), (270, 81, 127, 70), (270, 156, 127, 70)],
    "TEN_EX": [(6, 6, 192, 108), (204, 6, 93, 51), (303, 6, 93, 51), (204, 63, 93, 51), (303, 63, 93, 51), (6, 120, 192, 108), (204, 120, 93, 51), (303, 120, 93, 51), (204, 177, 93, 51), (303, 177, 93, 51)],
    "THIRTEEN_EX": [(6, 6, 192, 108), (204, 6, 93, 51), (303, 6, 93, 51), (204, 63, 93, 51), (303, 63, 93, 51), (6, 120, 93, 51), (105, 120, 93, 51), (204, 120, 93, 51), (303, 120, 93, 51), (6, 177, 93, 51), (105, 177, 93, 51), (204, 177, 93, 51), (303, 177, 93, 51)],
    "TWENTY": [(7, 6, 73, 51), (86, 6, 73, 51), (165, 6, 73, 51), (244, 6, 73, 51), (323, 6, 73, 51), (7, 63, 73, 51), (86, 63, 73, 51), (165, 63, 73, 51), (244, 63, 73, 51), (323, 63, 73, 51), (7, 120, 73, 51), (86, 120, 73, 51), (165, 120, 73, 51), (244, 120, 73, 51), (323, 120, 73, 51), (7, 177, 73, 51), (86, 177, 73, 51), (165, 177, 73, 51), (244, 177, 73, 51), (323, 177, 73, 51)],
}


def vmp_style_button(cells):
    c = Canvas(80, 30)
    sx, sy = 32.0 / 403, 20.0 / 235
    for half, (back, cell) in enumerate([((236, 239, 243), (150, 160, 176)), ((43, 111, 214), (255, 255, 255))]):
        ox = half * 40
        for y in range(30):
            for x in range(40):
                c.set_alpha(ox + x, y, back, 1.0)
        for (x0, y0, w, h) in cells:
            left, top = 4 + int(round(x0 * sx)), 5 + int(round(y0 * sy))
            right, bottom = max(left, 4 + int(round((x0 + w) * sx)) - 1), max(top, 5 + int(round((y0 + h) * sy)) - 1)
            for y in range(top, bottom):
                for x in range(left, right):
                    c.set_alpha(ox + x, y, cell, 1.0)
    return c


def vmp_auto_button():
    c = Canvas(80, 30)
    for half, (back, edge) in enumerate([((236, 239, 243), (150, 160, 176)), ((43, 111, 214), (255, 255, 255))]):
        for y in range(30):
            for x in range(40):
                on_edge = x in (2, 37) or y in (3, 26)
                inside = 2 <= x <= 37 and 3 <= y <= 26
                c.set_alpha(half * 40 + x, y, edge if on_edge and inside else back, 1.0)
    return c


def vmp_role_mark(chair, speak):
    """A member row's role mark, 23 x 22: orange for the chairman, green for the speaker, split for both."""
    c = Canvas(23, 22)
    orange, green = (240, 140, 30, 255), (46, 160, 67, 255)
    if chair and speak:
        draw(c, rrect(0.5, 0.5, 22.5, 21.5, 4), orange)
        draw(c, ((lambda x, y: x + y > 22), (0, 0, 23, 22)), green)
    else:
        draw(c, rrect(0.5, 0.5, 22.5, 21.5, 4), orange if chair else green)
    if chair:
        draw(c, line(6, 15, 6, 8, 1.8), WHITE)
        draw(c, line(6, 8, 11.5, 12, 1.8), WHITE)
        draw(c, line(11.5, 12, 17, 8, 1.8), WHITE)
        draw(c, line(17, 8, 17, 15, 1.8), WHITE)
        draw(c, line(6, 15, 17, 15, 1.8), WHITE)
    else:
        draw(c, rrect(9, 4, 14, 13, 2.5), WHITE)
        draw(c, line(11.5, 13, 11.5, 18, 1.6), WHITE)
    return c


for _name, _cells in VMP_STYLE_BUTTONS.items():
    PICTURES["IDB_BTN_VMP_STYLE_" + _name] = (lambda cells=_cells: vmp_style_button(cells))
PICTURES["IDB_BTN_VMP_STYLE_AUTO"] = vmp_auto_button
PICTURES.update({
    "IDB_LABEL_VMP_STYLE_CHAIR": lambda: vmp_role_mark(True, False),
    "IDB_LABEL_VMP_STYLE_SPEAK": lambda: vmp_role_mark(False, True),
    "IDB_LABEL_VMP_STYLE_SPEAK_AND_CHAIR": lambda: vmp_role_mark(True, True),
})


# ---- the "more" pages' buttons ---------------------------------------------------

def m_person(c, cx, cy, col, scale=1.0):
    draw(c, circle(cx, cy - 5 * scale, 4.2 * scale), col)
    body, _ = circle(cx, cy + 9 * scale, 8.5 * scale)
    draw(c, ((lambda x, y: body(x, y) and y < cy + 6 * scale),
             (cx - 9 * scale, cy - 1 * scale, cx + 9 * scale, cy + 6 * scale)), col)


def m_add_contact(c, cx, cy, col):
    m_person(c, cx - 3, cy, col)
    draw(c, line(cx + 8, cy - 6, cx + 8, cy + 2, 2.2), col)
    draw(c, line(cx + 4, cy - 2, cx + 12, cy - 2, 2.2), col)


def m_create_conf(c, cx, cy, col):
    draw(c, rrect(cx - 11, cy - 7, cx + 4, cy + 7, 2), col)
    c.fill(lambda x, y: cx + 5 <= x <= cx + 11 and abs(y - cy) <= (x - cx - 5) * 0.9 + 2, col,
           (cx + 4, cy - 9, cx + 12, cy + 9))


def m_screenshot(c, cx, cy, col):
    draw(c, line(cx - 7, cy - 11, cx - 7, cy + 7, 2.2), col)
    draw(c, line(cx - 11, cy - 7, cx + 7, cy - 7, 2.2), col)
    draw(c, line(cx + 7, cy - 7, cx + 7, cy + 11, 2.2), col)
    draw(c, line(cx - 7, cy + 7, cx + 11, cy + 7, 2.2), col)


def m_group(c, cx, cy, col):
    m_person(c, cx + 5, cy - 1, col, 0.8)
    m_person(c, cx - 4, cy + 1, col)


def m_temp_group(c, cx, cy, col):
    m_person(c, cx - 4, cy + 1, col)
    draw(c, ring(cx + 7, cy - 5, 5.5, 4), col)
    draw(c, line(cx + 7, cy - 8, cx + 7, cy - 5, 1.4), col)
    draw(c, line(cx + 7, cy - 5, cx + 9, cy - 4, 1.4), col)


def m_messages(c, cx, cy, col):
    draw(c, frame(cx - 11, cy - 9, cx + 11, cy + 6, 2, 3), col)
    c.fill(lambda x, y: cy + 5 <= y <= cy + 10 and cx - 6 <= x <= cx - 6 + (cy + 10 - y), col,
           (cx - 7, cy + 4, cx, cy + 11))
    for dy in (-4, 0):
        draw(c, line(cx - 6, cy + dy, cx + 6, cy + dy, 1.6), col)


def m_confdesk(c, cx, cy, col):
    draw(c, frame(cx - 11, cy - 9, cx + 11, cy + 10, 2, 2), col)
    draw(c, rrect(cx - 11, cy - 9, cx + 11, cy - 4, 2), col)
    for dx in (-6, 0, 6):
        for dy in (1, 6):
            draw(c, rrect(cx + dx - 1.6, cy + dy - 1.6, cx + dx + 1.6, cy + dy + 1.6, 0.5), col)


def m_setting(c, cx, cy, col):
    draw(c, ring(cx, cy, 7.5, 3.2), col)
    for i in range(8):
        a = i * math.pi / 4
        draw(c, line(cx + 7 * math.cos(a), cy + 7 * math.sin(a), cx + 10.5 * math.cos(a), cy + 10.5 * math.sin(a),
                     3.2), col)


def m_whiteboard(c, cx, cy, col):
    draw(c, frame(cx - 11, cy - 9, cx + 11, cy + 6, 2, 1), col)
    draw(c, line(cx - 5, cy + 6, cx - 8, cy + 11, 2), col)
    draw(c, line(cx + 5, cy + 6, cx + 8, cy + 11, 2), col)
    draw(c, line(cx - 6, cy + 1, cx + 5, cy - 4, 1.8), col)


def m_tray_arrow(c, cx, cy, col, up):
    draw(c, line(cx - 10, cy + 3, cx - 10, cy + 10, 2.2), col)
    draw(c, line(cx - 10, cy + 10, cx + 10, cy + 10, 2.2), col)
    draw(c, line(cx + 10, cy + 10, cx + 10, cy + 3, 2.2), col)
    draw(c, line(cx, cy - 11, cx, cy + 5, 2.2), col)
    tip = cy - 11 if up else cy + 5
    back = 6 if up else -6
    draw(c, line(cx, tip, cx - 5, tip + back, 2.2), col)
    draw(c, line(cx, tip, cx + 5, tip + back, 2.2), col)


def more_button(glyph, tile):
    # 68 x 78, normal, hot, pushed, disabled: a coloured tile with the white
    # glyph in the upper part; the text sits below it.
    def paint(c, ox, state):
        if state in (1, 2):
            draw(c, rrect(ox + 1, 1, ox + 67, 77, 4), (236, 242, 252, 255) if state == 1 else (220, 230, 247, 255))
        col = (196, 200, 207, 255) if state == 3 else tile
        if state == 2:
            col = tuple(int(v * 0.85) for v in col[:3]) + (255,)
        draw(c, rrect(ox + 16, 6, ox + 52, 42, 9), col)
        glyph(c, ox + 34, 24, WHITE)
    return strip(68, 78, 4, paint)


TEAL = (22, 160, 150, 255)
ORANGE = (238, 138, 32, 255)
GREEN = (60, 168, 80, 255)
PURPLE = (124, 92, 206, 255)
SLATE = (98, 116, 140, 255)

PICTURES.update({
    "IDB_MORE_ADD_CONTACT": lambda: more_button(m_add_contact, BLUE),
    "IDB_MORE_CREATE_CONF": lambda: more_button(m_create_conf, GREEN),
    "IDB_MORE_SCREENSHOT": lambda: more_button(m_screenshot, TEAL),
    "IDB_MORE_PERSIST_GROUP": lambda: more_button(m_group, BLUE),
    "IDB_MORE_TEMP_GROUP": lambda: more_button(m_temp_group, ORANGE),
    "IDB_MORE_MSG_MANAGE": lambda: more_button(m_messages, PURPLE),
    "IDB_MORE_CONFDESK": lambda: more_button(m_confdesk, GREEN),
    "IDB_MORE_SETTING": lambda: more_button(m_setting, SLATE),
    "IDB_MORE_WHITEBOARD": lambda: more_button(m_whiteboard, TEAL),
    "IDB_MORE_IMPORT": lambda: more_button(lambda c, cx, cy, col: m_tray_arrow(c, cx, cy, col, False), BLUE),
    "IDB_MORE_EXPORT": lambda: more_button(lambda c, cx, cy, col: m_tray_arrow(c, cx, cy, col, True), ORANGE),
})

# ---- the chat pane's More and audio menus: rows with their glyph --------------

MENU_ROW_HOT = (232, 240, 252, 255)


def g_menu_shield(c, cx, cy, col, slashed):
    c.fill(lambda x, y: cy - 8 <= y <= cy + 9 and abs(x - cx) <= (7 if y < cy + 1 else 7 - (y - cy - 1) * 0.85),
           col, (cx - 8, cy - 9, cx + 8, cy + 10))
    if slashed:
        draw(c, line(cx - 9, cy + 9, cx + 9, cy - 9, 2.4), WHITE)
        draw(c, line(cx - 9, cy + 9, cx + 9, cy - 9, 1.2), col)


def g_menu_envelope(c, cx, cy, col):
    draw(c, frame(cx - 9, cy - 6, cx + 9, cy + 7, 1.8, 1), col)
    draw(c, line(cx - 8, cy - 5, cx, cy + 1, 1.6), col)
    draw(c, line(cx, cy + 1, cx + 8, cy - 5, 1.6), col)


def g_menu_picture(c, cx, cy, col):
    draw(c, frame(cx - 9, cy - 7, cx + 9, cy + 7, 1.8, 1), col)
    c.fill(lambda x, y: y <= cy + 6 and y >= cy + 5 - (6 - abs(x - (cx - 2))), col, (cx - 8, cy - 2, cx + 5, cy + 6))
    draw(c, circle(cx + 4, cy - 3, 2), col)


def g_menu_quit(c, cx, cy, col):
    draw(c, frame(cx - 9, cy - 8, cx + 1, cy + 8, 1.8, 1), col)
    draw(c, line(cx - 3, cy, cx + 9, cy, 2), col)
    draw(c, line(cx + 5, cy - 4, cx + 9, cy, 2), col)
    draw(c, line(cx + 5, cy + 4, cx + 9, cy, 2), col)


def g_menu_destroy(c, cx, cy, col):
    draw(c, ring(cx, cy, 9, 7), col)
    draw(c, line(cx - 4, cy - 4, cx + 4, cy + 4, 2), col)
    draw(c, line(cx - 4, cy + 4, cx + 4, cy - 4, 2), col)


MENU_ROW_GLYPHS = {
    "FONTSET": lambda c, cx, cy: text(c, "A", cx - 7, cy - 8, 2.4, BLUE),
    "SENDPIC": lambda c, cx, cy: g_menu_picture(c, cx, cy, BLUE),
    "CREATEGROUP": lambda c, cx, cy: m_group(c, cx, cy + 2, BLUE),
    "ADDCONTACT": lambda c, cx, cy: m_add_contact(c, cx, cy + 2, BLUE),
    "SHIELDGROUP": lambda c, cx, cy: g_menu_shield(c, cx, cy, BLUE, False),
    "UNSHIELDGROUP": lambda c, cx, cy: g_menu_shield(c, cx, cy, BLUE, True),
    "SHIELDGROUP_TEMP": lambda c, cx, cy: g_menu_shield(c, cx, cy, ORANGE, False),
    "UNSHIELDGROUP_TEMP": lambda c, cx, cy: g_menu_shield(c, cx, cy, ORANGE, True),
    "INVITE": lambda c, cx, cy: g_menu_envelope(c, cx, cy, BLUE),
    "DESTROYGROUP": lambda c, cx, cy: g_menu_destroy(c, cx, cy, RED),
    "QUITGROUP": lambda c, cx, cy: g_menu_quit(c, cx, cy, BLUE),
    "AUDIOCALL": lambda c, cx, cy: handset(c, cx - 8, cy - 8, 0.8, GREEN),
}


def menu_row_picture(kind, selected):
    """A 163 x 32 menu row: its glyph in the left 40 pixels, a sub-menu arrow for the group item."""
    c = Canvas(163, 32)
    if selected:
        draw(c, rrect(0, 0, 163, 32, 0), MENU_ROW_HOT)
    MENU_ROW_GLYPHS[kind](c, 20, 16)
    if kind == "CREATEGROUP":
        c.fill(lambda x, y: 148 <= x <= 153 and abs(y - 16) <= (153 - x) * 0.9, GREY, (147, 10, 154, 22))
    return c


for _kind in MENU_ROW_GLYPHS:
    PICTURES["IDB_MENU_%s_NORMAL" % _kind] = (lambda k=_kind: menu_row_picture(k, False))
    PICTURES["IDB_MENU_%s_SELECTED" % _kind] = (lambda k=_kind: menu_row_picture(k, True))

# ---- the chat pane's info tip: outgoing call and the peer typing -------------

def info_tip_icon(kind):
    """16 x 16 glyphs before the info tip's text."""
    c = Canvas(16, 16)
    if kind == "audio":
        handset(c, -1, -1, 0.86, GREEN)
    elif kind == "video":
        camera(c, 0, 1, 0.76, BLUE)
    else:
        # A pencil over a writing line.
        draw(c, line(4, 12, 12, 4, 3), GREY)
        draw(c, line(12, 4, 13.5, 2.5, 3), ORANGE)
        draw(c, rrect(1, 14, 15, 15, 0.5), GREY)
    return c


PICTURES.update({
    "IDB_CHATDLG_AUDIO_CALL_ICON": lambda: info_tip_icon("audio"),
    "IDB_CHATDLG_VIDEO_CALL_ICON": lambda: info_tip_icon("video"),
    "IDB_CHATDLG_INPUT_ICON": lambda: info_tip_icon("input"),
})

# ---- about box, app dialog and the update's busy animation --------------------

def velmora_logo():
    """The logo of the about box: the mark and the name, 121 x 27."""
    c = Canvas(121, 27)
    draw(c, rrect(0, 1, 25, 26, 6), BLUE)
    draw(c, line(6.5, 7.5, 12.5, 19.5, 3.2), WHITE)
    draw(c, line(12.5, 19.5, 18.5, 7.5, 3.2), WHITE)
    text(c, "VELMORA", 31, 7, 2, BLUE)
    return c


def copy_right():
    """The rights mark that opens the about box's notice: a ringed C."""
    c = Canvas(14, 14)
    draw(c, ring(7, 7, 6.5, 5.3), (56, 57, 57, 255))
    arc, box = ring(7, 7, 3.6, 2.4)
    draw(c, ((lambda x, y: arc(x, y) and not (x > 7.8 and abs(y - 7) < 1.6)), box), (56, 57, 57, 255))
    return c


def qr_code(seed):
    """A QR-like code of 25 x 25 modules: the three finder squares and modules from the seed."""
    c = Canvas(103, 103)
    draw(c, rrect(0, 0, 103, 103, 0), WHITE)
    n, cell, off = 25, 4, 1.5
    dark = (34, 34, 34, 255)

    def finder(mx, my):
        return mx < 8 and my < 8 or mx >= n - 8 and my < 8 or mx < 8 and my >= n - 8

    state = seed
    for my in range(n):
        for mx in range(n):
            if finder(mx, my):
                fx = mx if mx < 8 else mx - (n - 7)
                fy = my if my < 8 else my - (n - 7)
                on = 0 <= fx < 7 and 0 <= fy < 7 and (fx in (0, 6) or fy in (0, 6) or (2 <= fx <= 4 and 2 <= fy <= 4))
            else:
                state = (state * 1103515245 + 12345) & 0x7FFFFFFF
                on = (state >> 16) & 1
            if on:
                x, y = off + mx * cell, off + my * cell
                draw(c, rrect(x, y, x + cell, y + cell, 0), dark)
    return c


def tray_setting_picture(step, english):
    """One step of the tray tip's pictures, 447 x 161: the notification area
    with its overflow arrow, the product's icon moving from the hidden part
    into view; the English set draws its highlight in another tone."""
    c = Canvas(447, 161)
    draw(c, rrect(0, 0, 447, 161, 0), (244, 246, 249, 255))
    draw(c, rrect(0, 121, 447, 161, 0), (38, 44, 56, 255))
    draw(c, line(300, 133, 306, 127, 2.2), WHITE)
    draw(c, line(306, 127, 312, 133, 2.2), WHITE)
    draw(c, rrect(250, 30, 370, 112, 4), WHITE)
    mark = (230, 150, 30, 255) if english else BLUE
    # The icon rises from the overflow box (steps 1 to 4) down into the bar (5 to 8).
    x = 268 + (step - 1) * 4
    y = 50 + (step - 1) * 10 if step <= 4 else 128
    draw(c, rrect(x, y, x + 22, y + 22, 5), mark)
    draw(c, rrect(20 + (step - 1) * 26, 20, 40 + (step - 1) * 26, 28, 3), mark)
    return c


PICTURES.update({"IDB_TRAY_SETTING_PIC_%d" % n: (lambda n=n: tray_setting_picture(n, False)) for n in range(1, 9)})
PICTURES.update({"IDB_TRAY_SETTING_PIC_ENG_%d" % n: (lambda n=n: tray_setting_picture(n, True)) for n in range(2, 8)})


PICTURES.update({
    "IDB_VELMORA_LOGO": velmora_logo,
    "IDB_VELMORA_COPY_RIGHT": copy_right,
    "IDB_PNG_IOS_QR": lambda: qr_code(17),
    "IDB_PNG_ANDROID_QR": lambda: qr_code(29),
})


def gif_file(frames, delay_cs, background=WHITE):
    """An animated GIF89a of canvases of one size, each pre-blended onto the
    background; nearly transparent pixels stay transparent (index 0)."""
    w, h = frames[0].w, frames[0].h
    palette = [(0, 0, 0)]
    lookup = {}

    def index(rgb):
        if rgb not in lookup:
            if len(palette) >= 16:
                # the nearest colour kept so far
                return min(range(1, len(palette)), key=lambda i: sum((a - b) ** 2 for a, b in zip(palette[i], rgb)))
            lookup[rgb] = len(palette)
            palette.append(rgb)
        return lookup[rgb]

    indexed = []
    for c in frames:
        pix = []
        for p in c.px:
            if p[3] < 0.06:
                pix.append(0)
                continue
            a = p[3] / 0.25 // 1 * 0.25 if p[3] < 1 else 1.0
            rgb = tuple(int(round(background[i] * (1 - a) + p[i] * 255 * a)) for i in range(3))
            pix.append(index(rgb))
        indexed.append(pix)
    while len(palette) < 16:
        palette.append((0, 0, 0))

    def lzw(pix):
        # Literal codes only, with a clear code before the table would widen
        # the codes: 5-bit codes throughout for a minimum code size of 4.
        clear, end = 16, 17
        out, acc, nbits = bytearray(), 0, 0
        codes = []
        for i, v in enumerate(pix):
            if i % 13 == 0:
                codes.append(clear)
            codes.append(v)
        codes.append(end)
        for code in codes:
            acc |= code << nbits
            nbits += 5
            while nbits >= 8:
                out.append(acc & 0xFF)
                acc >>= 8
                nbits -= 8
        if nbits:
            out.append(acc & 0xFF)
        blocks = bytearray([4])
        for i in range(0, len(out), 255):
            part = out[i:i + 255]
            blocks += bytes([len(part)]) + part
        return bytes(blocks + b"\x00")

    data = bytearray(b"GIF89a") + struct.pack("<HHBBB", w, h, 0xF3, 0, 0)
    for rgb in palette:
        data += bytes(rgb)
    data += b"\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00"
    for pix in indexed:
        data += b"\x21\xF9\x04" + struct.pack("<BHBB", 0x09, delay_cs, 0, 0)
        data += b"\x2C" + struct.pack("<HHHHB", 0, 0, w, h, 0)
        data += lzw(pix)
    return bytes(data + b"\x3B")


def busy_frames():
    """Eight frames of 18 x 18: a ring of dots whose bright head walks around."""
    import math
    frames = []
    for f in range(8):
        c = Canvas(18, 18)
        for d in range(8):
            ang = math.pi * 2 * d / 8 - math.pi / 2
            age = (f - d) % 8
            alpha = [255, 200, 150, 110, 80, 60, 45, 35][age]
            draw(c, circle(9 + 6 * math.cos(ang), 9 + 6 * math.sin(ang), 1.8), BLUE[:3] + (alpha,))
        frames.append(c)
    return frames


# GIF resources of the library: (number, name, frames, delay in 1/100 s).
GIFS = [
    (1886, "update_busy", busy_frames, 8),
]


# ---- program icons -------------------------------------------------------------
# Velmora.exe carries these as its own icon resources (the application icon
# 496, the tray's state icons and the chat-group icons); the generator writes
# them with a resource script the program's build adds to its sources.

def icon_image(size, state=None, grey=False, transparent=False, group=None):
    c = Canvas(size, size)
    if transparent:
        return c
    k = size / 32.0
    if group is not None:
        col = BLUE if group == "persist" else (120, 160, 220, 255)
        draw(c, circle(12 * k, 11 * k, 5.5 * k), col)
        draw(c, circle(22 * k, 12 * k, 4.5 * k), col)
        body, _ = circle(12 * k, 30 * k, 11 * k)
        draw(c, ((lambda x, y: body(x, y) and y < 28 * k), (0, 17 * k, 24 * k, 28 * k)), col)
        body2, _ = circle(22 * k, 29 * k, 8.5 * k)
        draw(c, ((lambda x, y: body2(x, y) and y < 28 * k), (13 * k, 19 * k, 31 * k, 28 * k)), col)
        return c
    tile = (150, 155, 165, 255) if grey else BLUE
    draw(c, rrect(1 * k, 1 * k, 31 * k, 31 * k, 7 * k), tile)
    draw(c, line(9 * k, 9 * k, 16 * k, 23 * k, 3.6 * k), WHITE)
    draw(c, line(16 * k, 23 * k, 23 * k, 9 * k, 3.6 * k), WHITE)
    dots = {"online": (46, 180, 70, 255), "away": (245, 180, 0, 255), "busy": RED, "conf": (0, 150, 220, 255)}
    if state in dots:
        draw(c, circle(25 * k, 25 * k, 6.5 * k), WHITE)
        draw(c, circle(25 * k, 25 * k, 5 * k), dots[state])
    return c


def login_frame_image(size, frame):
    """One of the tray's login-animation frames: the off-line tile with a dot going round."""
    c = icon_image(size, grey=True)
    k = size / 32.0
    a = 2 * math.pi * frame / 10.0
    x, y = 16 * k + 10 * k * math.sin(a), 16 * k - 10 * k * math.cos(a)
    draw(c, circle(x, y, 4 * k), WHITE)
    draw(c, circle(x, y, 2.8 * k), BLUE)
    return c


def ico_file(images):
    """An ICO holding 32-bit DIB entries, and a PNG entry for 256 pixels."""
    blobs = []
    for c in images:
        if c.w >= 256:
            blobs.append(c.png())
            continue
        head = struct.pack("<IiiHHIIiiII", 40, c.w, c.h * 2, 1, 32, 0, 0, 0, 0, 0, 0)
        pixels = bytearray()
        for y in range(c.h - 1, -1, -1):
            for x in range(c.w):
                r, g, b, a = (int(round(max(0.0, min(1.0, v)) * 255)) for v in c.px[y * c.w + x])
                pixels += bytes((b, g, r, a))
        mask_row = ((c.w + 31) // 32) * 4
        blobs.append(head + bytes(pixels) + bytes(mask_row * c.h))
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for c, blob in zip(images, blobs):
        out += struct.pack("<BBBBHHII", c.w % 256, c.h % 256, 0, 0, 1, 32, len(blob), offset)
        offset += len(blob)
    return out + b"".join(blobs)


def icon_set(sizes, **kw):
    return ico_file([icon_image(n, **kw) for n in sizes])


ICONS = [
    (496, "velmora", lambda: icon_set((16, 24, 32, 48, 256))),
    (502, "transparent", lambda: icon_set((16,), transparent=True)),
    (572, "state_online", lambda: icon_set((16, 32), state="online")),
    (590, "state_away", lambda: icon_set((16, 32), state="away")),
    (588, "state_busy", lambda: icon_set((16, 32), state="busy")),
    (589, "state_conf", lambda: icon_set((16, 32), state="conf")),
    (676, "state_offline", lambda: icon_set((16, 32), grey=True)),
    (592, "group_persist", lambda: icon_set((16, 32), group="persist")),
    (594, "group_temp", lambda: icon_set((16, 32), group="temp")),
] + [
    (number, "login_frame_%d" % i, (lambda i=i: ico_file([login_frame_image(n, i) for n in (16, 32)])))
    for i, number in enumerate((617, 619, 620, 621, 623, 624, 625, 626, 627, 628))
]


# confdesk.exe's window icons: 107 the small one, 108 the large one.
CONFDESK_ICONS = [
    (107, "confdesk_small", lambda: icon_set((16, 24, 32))),
    (108, "confdesk_large", lambda: icon_set((32, 48, 256))),
]

# vlplayer.exe's window icon, 101.
PLAYER_ICONS = [
    (101, "vlplayer", lambda: icon_set((16, 24, 32, 48, 256))),
]


def icon_files(jobs, icons=ICONS, rc_name="icons.rc", whose="the main program's"):
    lines = ["// Generated by genimages.py: %s icon resources." % whose, ""]
    for number, name, make in icons:
        rel = "icons/%d_%s.ico" % (number, name)
        jobs.append((rel, make))
        lines.append('%d ICON "%s"' % (number, rel))
    return rc_name, lines


# ---- the installer's pictures ---------------------------------------------------
# velmora_setup.exe carries its own pictures, numbered as its layouts name
# them; "genimages.py --setup OUTPUT_DIR" draws them and writes setup_images.rc.

def gradient(c, top, bottom):
    """A vertical gradient over the whole canvas, pixel by pixel."""
    for y in range(c.h):
        t = y / max(1, c.h - 1)
        rgb = tuple(int(top[i] + (bottom[i] - top[i]) * t) for i in range(3))
        for x in range(c.w):
            c.set_alpha(x, y, rgb, 1.0)


def state_strip(w, h, frames, paint):
    return strip(w, h, frames, paint)


def setup_button(w, h, fill_states, text_col=None):
    def paint(c, ox, state):
        draw(c, rrect(ox + 0.5, 0.5, ox + w - 0.5, h - 0.5, 3), fill_states[state])
    return strip(w, h, 4, paint)


BLUE_SET = [BLUE, BLUE_HOT, BLUE_DOWN, (170, 190, 220, 255)]
GREY_SET = [(140, 150, 165, 255), (160, 170, 185, 255), (115, 125, 140, 255), (205, 210, 218, 255)]


def setup_shadow():
    w, h = 179, 105
    c = Canvas(w, h)
    s = 8
    for y in range(h):
        for x in range(w):
            dx = max(s - x - 0.5, 0, x + 0.5 - (w - s))
            dy = max(s - y - 0.5, 0, y + 0.5 - (h - s))
            d = (dx * dx + dy * dy) ** 0.5
            a = 0.0 if d == 0 else max(0.0, 1 - d / s) ** 2 * 0.35
            c.set_alpha(x, y, (0, 0, 0), a)
    return c


def setup_logo():
    c = Canvas(24, 24)
    draw(c, rrect(0, 0, 24, 24, 5), BLUE)
    draw(c, line(6, 6, 12, 18, 2.6), WHITE)
    draw(c, line(12, 18, 18, 6, 2.6), WHITE)
    return c


def setup_logo_with_name():
    c = Canvas(82, 102)
    draw(c, rrect(9, 0, 73, 64, 14), BLUE)
    draw(c, line(25, 16, 41, 48, 6), WHITE)
    draw(c, line(41, 48, 57, 16, 6), WHITE)
    text(c, "VELMORA", 1, 80, 2, BLUE)
    return c


def setup_finish():
    c = Canvas(70, 70)
    draw(c, circle(35, 35, 34), (46, 170, 90, 255))
    draw(c, line(19, 36, 30, 47, 6), WHITE)
    draw(c, line(30, 47, 51, 24, 6), WHITE)
    return c


def setup_line():
    c = Canvas(430, 1)
    solid(c, 0, 0, 430, 1, (200, 206, 214, 255))
    return c


def setup_progress(fore):
    c = Canvas(515, 4)
    solid(c, 0, 0, 515, 4, BLUE if fore else (226, 230, 236, 255))
    return c


def setup_lang_combo():
    def paint(c, ox, state):
        border = [(200, 204, 210, 255), BLUE_HOT, BLUE_DOWN, (225, 225, 225, 255)][state]
        draw(c, rrect(ox + 0.5, 0.5, ox + 225.5, 21.5, 2), border)
        draw(c, rrect(ox + 1.5, 1.5, ox + 224.5, 20.5, 1.5), WHITE if state != 3 else (245, 245, 245, 255))
        col = GREY if state != 1 else BLUE_HOT
        draw(c, line(ox + 207, 9, ox + 211, 13, 1.6), col)
        draw(c, line(ox + 211, 13, ox + 215, 9, 1.6), col)
    return strip(226, 22, 4, paint)


def setup_tip_icon():
    c = Canvas(26, 26)
    draw(c, circle(13, 13, 12.5), BLUE)
    draw(c, circle(13, 7.5, 1.8), WHITE)
    draw(c, line(13, 11.5, 13, 19.5, 3), WHITE)
    return c


def setup_close_35():
    def paint(c, ox, state):
        if state in (1, 2):
            draw(c, rrect(ox, 0, ox + 35, 35, 0), RED if state == 1 else (160, 30, 20, 255))
        col = WHITE if state in (1, 2) else ((153, 153, 153, 110) if state == 3 else (120, 120, 120, 255))
        draw(c, line(ox + 12.5, 12.5, ox + 22.5, 22.5, 1.6), col)
        draw(c, line(ox + 22.5, 12.5, ox + 12.5, 22.5, 1.6), col)
    return strip(35, 35, 4, paint)


def setup_check_box():
    # Six 18-pixel frames: unchecked and checked, normal, hot and disabled.
    def frame_at(c, ox, checked, row):
        border = [(170, 176, 186, 255), BLUE_HOT, (210, 214, 220, 255)][row]
        if checked:
            fill = [BLUE, BLUE_HOT, (170, 190, 220, 255)][row]
            draw(c, rrect(ox + 1.5, 1.5, ox + 16.5, 16.5, 2.5), fill)
            draw(c, line(ox + 5, 9, ox + 8, 12, 1.8), WHITE)
            draw(c, line(ox + 8, 12, ox + 13, 6, 1.8), WHITE)
        else:
            draw(c, frame(ox + 1.5, 1.5, ox + 16.5, 16.5, 1.2, 2.5), border)
    c = Canvas(108, 18)
    for i in range(6):
        frame_at(c, i * 18, i % 2 == 1, i // 2)
    return c


def setup_title_glyph(close):
    def paint(c, ox, state):
        col = [(120, 120, 120, 255), BLUE_HOT if not close else RED, BLUE_DOWN if not close else (160, 30, 20, 255),
               (200, 200, 200, 255)][state]
        if close:
            draw(c, line(ox + 3, 3, ox + 12, 12, 1.6), col)
            draw(c, line(ox + 12, 3, ox + 3, 12, 1.6), col)
        else:
            draw(c, line(ox + 3, 10, ox + 12, 10, 1.6), col)
    return strip(15, 15, 4, paint)


def setup_sel_path():
    def paint(c, ox, state):
        col = [(120, 128, 140, 255), BLUE_HOT, BLUE_DOWN, (200, 204, 210, 255)][state]
        draw(c, rrect(ox + 9, 15, ox + 33, 32, 2), col)
        draw(c, rrect(ox + 9, 11, ox + 19, 17, 2), col)
        draw(c, rrect(ox + 11, 18, ox + 31, 30, 1), WHITE)
    return strip(42, 42, 4, paint)


def installing_picture(scene, lang):
    """A scene of what the product does; each language's set has its own tint."""
    tints = {"chinese": (43, 111, 214), "japanese": (120, 84, 200), "english": (18, 140, 150)}
    base = tints[lang]
    c = Canvas(598, 234)
    gradient(c, tuple(min(255, v + 150) for v in base), tuple(min(255, v + 200) for v in base))
    accent = base + (255,)
    soft = tuple(min(255, v + 90) for v in base) + (255,)
    # A screen, drawn on whole pixels.
    solid(c, 189, 36, 409, 176, (255, 255, 255, 255))
    solid(c, 189, 36, 409, 52, accent)
    solid(c, 279, 176, 319, 192, (200, 206, 214, 255))
    solid(c, 249, 192, 349, 198, (200, 206, 214, 255))
    if scene == 0:      # chat
        for i, (x, w) in enumerate(((199, 120), (269, 130), (199, 90))):
            solid(c, x, 64 + i * 34, x + w, 88 + i * 34, soft if i != 1 else accent)
    elif scene == 1:    # conference: four video panes
        for i in range(4):
            x, y = 199 + (i % 2) * 102, 60 + (i // 2) * 56
            solid(c, x, y, x + 96, y + 50, soft)
            draw(c, circle(x + 48, y + 20, 9), accent)
            draw(c, rrect(x + 34, y + 32, x + 62, y + 50, 8), accent)
    elif scene == 2:    # whiteboard
        draw(c, line(209, 150, 259, 80, 4), accent)
        draw(c, line(259, 80, 309, 140, 4), accent)
        draw(c, ring(349, 110, 28, 24), (214, 44, 28, 255))
    else:               # directory
        for i in range(4):
            y = 62 + i * 28
            draw(c, circle(212, y + 10, 9), accent)
            solid(c, 230, y + 4, 380, y + 16, soft)
    # Progress dots: which of the four scenes this is.
    for i in range(4):
        draw(c, circle(275 + i * 16, 216, 4), accent if i == scene else (255, 255, 255, 200))
    text(c, "VELMORA", 34, 20, 3, accent)
    return c


SETUP_PICTURES = [
    (113, setup_shadow),
    (114, setup_logo),
    (115, setup_logo_with_name),
    (116, setup_finish),
    (117, setup_line),
    (118, lambda: setup_progress(False)),
    (119, lambda: setup_progress(True)),
    (120, setup_lang_combo),
    (121, setup_tip_icon),
    (122, setup_close_35),
    (123, setup_check_box),
    (124, lambda: setup_button(99, 32, BLUE_SET)),
    (125, lambda: setup_button(99, 32, GREY_SET)),
    (126, lambda: setup_button(80, 28, GREY_SET)),
    (127, lambda: setup_button(80, 28, BLUE_SET)),
    (128, lambda: setup_button(80, 28, GREY_SET)),
    (129, lambda: setup_title_glyph(False)),
    (130, lambda: setup_title_glyph(True)),
    (131, setup_sel_path),
] + [(135 + i, (lambda i=i: installing_picture(i, "chinese"))) for i in range(4)] \
  + [(139 + i, (lambda i=i: installing_picture(i, "english"))) for i in range(4)] \
  + [(143 + i, (lambda i=i: installing_picture(i, "japanese"))) for i in range(4)]


def write_setup_images(out, cache):
    jobs = [("images/setup_%d.png" % number, png_of(make)) for number, make in SETUP_PICTURES]
    produce(out, jobs, os.path.getmtime(__file__), cache, "setup")
    # The installer's scripts include this one by its full name and carry its
    # other files so too: the pictures are named in full here as well.
    lines = ["// Generated by genimages.py --setup: the installer's pictures.", ""]
    lines += ['%d PNG "%s"' % (number, full_name(out, rel)) for (number, _), (rel, _) in zip(SETUP_PICTURES, jobs)]
    write_rc(out, "setup_images.rc", lines)


# ---- the update installer's and the uninstaller's pictures ------------------------
# refitter.exe and remover.exe carry their own pictures too; "genimages.py
# --refitter OUTPUT_DIR" draws them and writes refitter_images.rc and
# remover_images.rc.

GREEN = (46, 170, 90, 255)


def step_flag(glyph):
    """Four 144 x 75 states: waiting, in progress, failed, done."""
    fills = [(176, 184, 196, 255), BLUE, RED, GREEN]

    def paint(c, ox, state):
        draw(c, rrect(ox + 2.5, 2.5, ox + 141.5, 72.5, 6), fills[state])
        cx, cy = ox + 72, 59
        if state == 3:
            draw(c, line(cx - 6, cy, cx - 2, cy + 4, 2.2), WHITE)
            draw(c, line(cx - 2, cy + 4, cx + 6, cy - 5, 2.2), WHITE)
        elif state == 2:
            draw(c, line(cx - 5, cy - 5, cx + 5, cy + 5, 2.2), WHITE)
            draw(c, line(cx + 5, cy - 5, cx - 5, cy + 5, 2.2), WHITE)
        elif state == 0:
            glyph(c, cx, cy)
    return strip(144, 75, 4, paint)


def glyph_check(c, cx, cy):
    draw(c, ring(cx, cy, 7, 5.4), WHITE)


def glyph_download(c, cx, cy):
    draw(c, line(cx, cy - 7, cx, cy + 4, 2), WHITE)
    draw(c, line(cx - 5, cy, cx, cy + 5, 2), WHITE)
    draw(c, line(cx + 5, cy, cx, cy + 5, 2), WHITE)


def glyph_install(c, cx, cy):
    draw(c, rrect(cx - 7, cy - 6, cx + 7, cy + 6, 2), WHITE)
    draw(c, rrect(cx - 5, cy - 4, cx + 5, cy + 4, 1), fills_waiting())


def fills_waiting():
    return (176, 184, 196, 255)


def refitter_progress(fore):
    c = Canvas(449, 29)
    draw(c, rrect(0.5, 8.5, 448.5, 20.5, 6), BLUE if fore else (226, 230, 236, 255))
    return c


def refitter_spinner_frames():
    """Eight frames of a ring of dots, the bright one going round, on the in-progress blue."""
    frames = []
    for f in range(8):
        c = Canvas(18, 18)
        solid(c, 0, 0, 18, 18, (24, 141, 51, 255))
        for i in range(8):
            a = math.pi * 2 * i / 8
            bright = (i - f) % 8
            col = (255, 255, 255, 255) if bright == 0 else (255, 255, 255, int(255 * (0.25 + 0.6 * (bright == 7))))
            draw(c, circle(9 + 6 * math.sin(a), 9 - 6 * math.cos(a), 1.8), col)
        frames.append(c)
    return frames


def remover_button(fill_states):
    return setup_button(99, 32, fill_states)


REFITTER_PICTURES = [
    (129, lambda: step_flag(glyph_download)),
    (130, lambda: step_flag(glyph_check)),
    (131, lambda: step_flag(glyph_install)),
    (132, lambda: refitter_progress(False)),
    (133, lambda: refitter_progress(True)),
    (134, setup_close_35),
    (135, lambda: setup_button(99, 32, BLUE_SET)),
    (136, lambda: setup_button(99, 32, GREY_SET)),
    (139, setup_shadow),
]

REMOVER_PICTURES = [
    (121, setup_tip_icon),
    (122, setup_close_35),
    (124, lambda: setup_button(99, 32, BLUE_SET)),
    (125, lambda: setup_button(99, 32, GREY_SET)),
    (130, lambda: setup_button(99, 32, BLUE_SET)),
    (131, lambda: setup_button(99, 32, GREY_SET)),
    (139, setup_shadow),
]


def picture_rc(out, jobs, word, pictures, extra_lines=()):
    lines = ["// Generated by genimages.py --refitter: the %s's pictures." % word, ""]
    for number, make in pictures:
        rel = "images/%s_%d.png" % (word, number)
        jobs.append((rel, png_of(make)))
        lines.append('%d PNG "%s"' % (number, full_name(out, rel)))
    lines.extend(extra_lines)
    return "%s_images.rc" % word, lines


def refitter_gif():
    # Eight hundredths of a second: the window shows every frame at least 100 ms.
    return gif_file(refitter_spinner_frames(), 8, background=(24, 141, 51, 255))


def write_refitter_images(out, cache):
    # The programs' scripts include these by their full names, as they name
    # their other files: the pictures are named in full here as well.
    jobs = [("images/refitter_137.gif", refitter_gif)]
    scripts = [picture_rc(out, jobs, "refitter", REFITTER_PICTURES,
                          ['137 GIF "%s"' % full_name(out, "images/refitter_137.gif")]),
               picture_rc(out, jobs, "remover", REMOVER_PICTURES)]
    produce(out, jobs, os.path.getmtime(__file__), cache, "refitter")
    for name, lines in scripts:
        write_rc(out, name, lines)


def write_if_changed(path, data):
    if os.path.exists(path):
        with open(path, "rb") as f:
            if f.read() == data:
                return
    with open(path, "wb") as f:
        f.write(data)


def write_rc(out, name, lines):
    with open(os.path.join(out, name), "wb") as f:
        f.write(("\n".join(lines) + "\n").encode("utf-8"))


def full_name(out, rel):
    return os.path.join(out, rel).replace("\\", "/")


def png_of(make):
    return lambda: make().png()


# ---- drawing once: the worker processes and the cache ----------------------------
# Drawing is pure Python and takes minutes on one core; the pictures are the
# same in every build tree and flavour.

_jobs = []


def _draw(i):
    rel, make = _jobs[i]
    return rel, make()


def draw_all(jobs):
    """(relative name, bytes) of every job, drawn over the processors this process may use."""
    global _jobs
    try:
        cpus = len(os.sched_getaffinity(0))
    except AttributeError:
        cpus = os.cpu_count() or 1
    cpus = min(cpus, len(jobs))
    if cpus < 2 or "fork" not in multiprocessing.get_all_start_methods():
        return [(rel, make()) for rel, make in jobs]
    _jobs = jobs
    try:
        # The workers take the makers from the parent by forking: they are
        # closures that cannot be sent.
        with multiprocessing.get_context("fork").Pool(cpus) as pool:
            return list(pool.imap_unordered(_draw, range(len(jobs))))
    finally:
        _jobs = []


def cache_entry(cache, kind, extra=b""):
    """The cache folder of this generator's pictures of one kind: named after
    the generator's own text, the other inputs, and the Python and zlib that
    encode them."""
    h = hashlib.sha256()
    with open(os.path.abspath(__file__), "rb") as f:
        h.update(f.read())
    for part in (kind.encode(), extra, sys.version.encode(), zlib.ZLIB_RUNTIME_VERSION.encode()):
        h.update(len(part).to_bytes(8, "little") + part)
    return os.path.join(cache, "%s-%s" % (kind, h.hexdigest()[:40]))


KEEP_ENTRIES = 4  # of each kind: a few branches of the generator at once


def store(cache, entry, out, rels):
    """Keeps the files in the cache; a tree that stores the same entry at
    the same time loses the race harmlessly."""
    os.makedirs(cache, exist_ok=True)
    tmp = tempfile.mkdtemp(prefix=".new-", dir=cache)
    try:
        for rel in rels:
            os.makedirs(os.path.dirname(os.path.join(tmp, rel)), exist_ok=True)
            shutil.copyfile(os.path.join(out, rel), os.path.join(tmp, rel))
        try:
            os.rename(tmp, entry)
        except OSError:
            if not os.path.isdir(entry):
                raise
            if not all(os.path.isfile(os.path.join(entry, rel)) for rel in rels):
                # An entry that lost files is replaced, not kept.
                spoilt = tempfile.mkdtemp(prefix=".old-", dir=cache)
                os.rename(entry, os.path.join(spoilt, "entry"))
                shutil.rmtree(spoilt, ignore_errors=True)
                os.rename(tmp, entry)
    finally:
        shutil.rmtree(tmp, ignore_errors=True)
    kind = os.path.basename(entry).rsplit("-", 1)[0]
    others = [os.path.join(cache, n) for n in os.listdir(cache) if n.rsplit("-", 1)[0] == kind]
    others.sort(key=lambda p: os.path.getmtime(p), reverse=True)
    for old in others[KEEP_ENTRIES:]:
        shutil.rmtree(old, ignore_errors=True)


def produce(out, jobs, newest_input, cache, kind, extra=b""):
    """Writes each job's file below out where it is missing or older than the
    generator: copied from the cache when it holds them, drawn otherwise."""
    stale = [(rel, make) for rel, make in jobs
             if not os.path.exists(os.path.join(out, rel)) or os.path.getmtime(os.path.join(out, rel)) < newest_input]
    if not stale:
        return
    for rel, _ in stale:
        os.makedirs(os.path.dirname(os.path.join(out, rel)), exist_ok=True)
    entry = cache_entry(cache, kind, extra) if cache else None
    if entry and all(os.path.isfile(os.path.join(entry, rel)) for rel, _ in stale):
        for rel, _ in stale:
            with open(os.path.join(entry, rel), "rb") as f:
                write_if_changed(os.path.join(out, rel), f.read())
            os.utime(os.path.join(out, rel))
        os.utime(entry)
        return
    for rel, data in draw_all(stale):
        write_if_changed(os.path.join(out, rel), data)
        os.utime(os.path.join(out, rel))
    if entry:
        store(cache, entry, out, [rel for rel, _ in jobs])


# ---- the conference notify bar --------------------------------------------

def notify_camera(colour):
    """The bar's 20 x 20 icon: a camera body with its lens flap."""
    c = Canvas(20, 20)
    draw(c, rrect(2, 6, 13, 15, 2), colour)
    draw(c, (lambda x, y: 13 <= x <= 18 and abs(y - 10.5) <= (x - 12) * 0.9, (13, 5, 19, 16)), colour)
    return c


def notify_headset(colour):
    """The audio form of the bar's icon: a headset's arc and ear cups."""
    c = Canvas(20, 20)
    arc, box = ring(10, 11, 7.5, 5.8)
    draw(c, (lambda x, y: arc(x, y) and y <= 11, box), colour)
    draw(c, rrect(2, 10, 6, 17, 1.5), colour)
    draw(c, rrect(14, 10, 18, 17, 1.5), colour)
    return c


def notify_state_dot(colour):
    """Live or programme state: a ring around a filled dot."""
    c = Canvas(20, 20)
    arc, box = ring(10, 10, 8, 6.5)
    draw(c, (arc, box), colour)
    draw(c, circle(10, 10, 4), colour)
    return c


def call_down_button(w):
    """A round red hang-up button with a white handset bar; four states: normal, hot, pressed, disabled."""
    reds = [RED, (232, 66, 50, 255), (176, 30, 18, 255), (200, 200, 200, 255)]

    def paint(c, ox, state):
        r = w / 2.0
        draw(c, circle(ox + r, r, r - 0.5), reds[state])
        draw(c, rrect(ox + r - w * 0.3, r - 1.6, ox + r + w * 0.3, r + 2.2, 1.6), WHITE)
    return strip(w, w, 4, paint)


PICTURES.update({
    "IDB_MEETING_NOTIFY_ICON": lambda: notify_camera(BLUE),
    "IDB_MEETING_NOTIFY_AUDIO_ICON": lambda: notify_headset(BLUE),
    "IDB_LIVE_STATE_ICON": lambda: notify_state_dot(RED),
    "IDB_PLAY_STATE_ICON": lambda: notify_state_dot(BLUE),
    "IDB_BTN_CALL_DOWN": lambda: call_down_button(21),
    "IDB_BTN_SMALL_QUITE_LIVE": lambda: call_down_button(21),
})


def padlock_icon():
    """16 x 16: the conference asks for a password."""
    c = Canvas(16, 16)
    arc, box = ring(8, 6.5, 4.5, 3)
    draw(c, (lambda x, y: arc(x, y) and y <= 7, box), GREY)
    draw(c, rrect(3, 7, 13, 15, 1.5), GREY)
    return c


def badge_icon(colour, bars):
    """16 x 16: an encryption badge, a shield with one to three bars."""
    c = Canvas(16, 16)
    draw(c, (lambda x, y: 2 <= x <= 14 and 1 <= y <= 15 and (y <= 9 or abs(x - 8) <= (15 - y) * 1.1), (2, 1, 14, 15)),
         colour)
    for i in range(bars):
        draw(c, rrect(5, 4 + 3 * i, 11, 5.6 + 3 * i, 0.6), WHITE)
    return c


PICTURES.update({
    "IDB_MEETING_PWD_ICON": padlock_icon,
    "IDB_MEETING_AES_ICON": lambda: badge_icon((46, 160, 67, 255), 1),
    "IDB_MEETING_SM1_ICON": lambda: badge_icon((230, 140, 20, 255), 2),
    "IDB_MEETING_SM4_ICON": lambda: badge_icon((130, 70, 190, 255), 3),
})


def meeting_row_icon(colour, glyph, satellite=False):
    """32 x 32: a meeting row's kind, a white glyph on a round tile; a satellite meeting adds a dish mark."""
    c = Canvas(32, 32)
    draw(c, circle(16, 16, 15.5), colour)
    if glyph == "camera":
        draw(c, rrect(7, 11, 20, 21, 2), WHITE)
        draw(c, (lambda x, y: 20 <= x <= 25 and abs(y - 16) <= (x - 20) * 0.9 + 1.5, (20, 10, 25, 22)), WHITE)
    elif glyph == "calendar":
        draw(c, frame(8, 9, 24, 24, 1.6, 1.5), WHITE)
        draw(c, rrect(8, 9, 24, 13, 1.5), WHITE)
        for x in (12, 20):
            draw(c, rrect(x - 0.8, 6.5, x + 0.8, 10.5, 0.6), WHITE)
        for i in range(3):
            draw(c, rrect(11 + 4 * i, 16, 13 + 4 * i, 18, 0.3), WHITE)
    elif glyph == "room":
        draw(c, frame(9, 8, 23, 25, 1.6, 1), WHITE)
        draw(c, rrect(12, 11, 20, 25, 0.5), WHITE)
        draw(c, circle(18, 18.5, 1), colour)
    else:
        draw(c, frame(8, 8, 24, 24, 1.6, 2), WHITE)
        draw(c, rrect(12, 15, 20, 17, 0.8), WHITE)
    if satellite:
        draw(c, circle(26, 26, 5.5), WHITE)
        draw(c, circle(26, 26, 4), (230, 140, 20, 255))
    return c


MEETING_BLUE = (43, 111, 214, 255)
MEETING_GREEN = (46, 160, 67, 255)
MEETING_TEAL = (22, 150, 160, 255)

PICTURES.update({
    "IDB_NORMAL_MEETING_ICON": lambda: meeting_row_icon(MEETING_BLUE, "camera"),
    "IDB_SATELLITE_NORMAL_MEETING_ICON": lambda: meeting_row_icon(MEETING_BLUE, "camera", True),
    "IDB_IDLE_MEETING_ICON": lambda: meeting_row_icon(GREY, "idle"),
    "IDB_VIRTUAL_MEETING_ICON": lambda: meeting_row_icon(MEETING_TEAL, "room"),
    "IDB_BOOK_MEETING_ICON": lambda: meeting_row_icon(MEETING_GREEN, "calendar"),
    "IDB_SATELLITE_BOOK_MEETING_ICON": lambda: meeting_row_icon(MEETING_GREEN, "calendar", True),
})


def history_detail_icon(kind, outgoing=None, missed=False):
    """20 x 20: a history detail row's kind: a camera or a handset with the call's direction, a bubble for a
    message, two bubbles for a group message; a missed call is red."""
    c = Canvas(20, 20)
    colour = RED if missed else (46, 160, 67, 255) if outgoing is not None else BLUE
    if kind == "video":
        draw(c, rrect(1.5, 7, 11.5, 15, 1.5), colour)
        draw(c, (lambda x, y: 11.5 <= x <= 15 and abs(y - 11) <= (x - 11.5) * 0.9 + 1.2, (11, 6, 15, 16)), colour)
    elif kind == "audio":
        draw(c, line(3.5, 8.5, 10.5, 15.5, 3.2), colour)
        draw(c, rrect(1.5, 6, 5.5, 10, 1.5), colour)
        draw(c, rrect(9, 13.5, 13, 17.5, 1.5), colour)
    elif kind == "group":
        draw(c, rrect(6, 2, 19, 11, 3), (88, 150, 214, 255))
        draw(c, rrect(1, 7, 14, 16, 3), colour)
        draw(c, (lambda x, y: 3 <= x <= 7 and 15 <= y <= 19 - (x - 3), (3, 15, 7, 19)), colour)
    else:
        draw(c, rrect(2, 3, 18, 14, 3.5), colour)
        draw(c, (lambda x, y: 5 <= x <= 9 and 13 <= y <= 18 - (x - 5), (5, 13, 9, 18)), colour)
        for x in (6.5, 10, 13.5):
            draw(c, circle(x, 8.5, 1.1), WHITE)
    if outgoing is not None:
        # The direction: an arrow leaving up and right, or coming in down and left.
        x0, y0, x1, y1 = (14, 7, 18.5, 2.5) if outgoing else (18.5, 2.5, 14, 7)
        draw(c, line(x0, y0, x1, y1, 1.6), colour)
        draw(c, line(x1, y1, x1 + (-3 if outgoing else 3), y1, 1.6), colour)
        draw(c, line(x1, y1, x1, y1 + (3 if outgoing else -3), 1.6), colour)
    return c


def history_fold_arrow(unfold_shown):
    """16 x 16: the arrow of a history row; pointing down while the details are folded, up while shown."""
    c = Canvas(16, 16)
    if unfold_shown:
        draw(c, line(4, 10, 8, 6, 1.8), GREY)
        draw(c, line(8, 6, 12, 10, 1.8), GREY)
    else:
        draw(c, line(4, 6, 8, 10, 1.8), GREY)
        draw(c, line(8, 10, 12, 6, 1.8), GREY)
    return c


PICTURES.update({
    "IDB_VIDEO_CALLOUT": lambda: history_detail_icon("video", True),
    "IDB_VIDEO_ANSWER": lambda: history_detail_icon("video", False),
    "IDB_VIDEO_UNACCEPT": lambda: history_detail_icon("video", False, True),
    "IDB_AUDIO_CALLOUT": lambda: history_detail_icon("audio", True),
    "IDB_AUDIO_ANSWER": lambda: history_detail_icon("audio", False),
    "IDB_AUDIO_UNACCEPT": lambda: history_detail_icon("audio", False, True),
    "IDB_MESSAGE": lambda: history_detail_icon("message"),
    "IDB_GROUP_MESSAGE": lambda: history_detail_icon("group"),
    "IDB_SHOW_HISTORY_DETAIL": lambda: history_fold_arrow(False),
    "IDB_HIDE_HISTORY_DETAIL": lambda: history_fold_arrow(True),
})


def share_desk_overlay(hover):
    """The desktop choice of the share chooser, 303 x 229: a blue frame over the miniature when the pointer is on
    it (hover), a tinted frame with a tick in the corner when chosen (mask)."""
    c = Canvas(303, 229)
    blue = (43, 111, 214, 255)
    draw(c, frame(0, 0, 303, 229, 3 if hover else 4), blue)
    if not hover:
        draw(c, rrect(0, 0, 303, 229, 0), (43, 111, 214, 40))
        draw(c, circle(281, 207, 14), blue)
        draw(c, line(274, 207, 279, 212, 2.6), (255, 255, 255, 255))
        draw(c, line(279, 212, 288, 201, 2.6), (255, 255, 255, 255))
    return c


def share_border(vertical):
    """One strip of the frame around a shared window, 8 pixels thick and 108 long, its middle opaque."""
    w, h = (8, 108) if vertical else (108, 8)
    c = Canvas(w, h)
    draw(c, rrect(0, 0, w, h, 3), (46, 160, 67, 230))
    return c


def share_bar_anim():
    """The share bar's sliding light, 18 frames of 342 x 4 side by side."""
    c = Canvas(342 * 18, 4)
    for i in range(18):
        x0 = i * 342
        draw(c, rrect(x0, 0, x0 + 342, 4, 0), (20, 90, 190, 255))
        cx = x0 + 19 * (i + 0.5)
        draw(c, rrect(cx - 30, 0, cx + 30, 4, 2), (120, 190, 255, 255))
    return c


HISTORY_STATES = [(110, 120, 135, 255), BLUE_HOT, BLUE_DOWN, (205, 210, 218, 255)]


def history_search_button(clear):
    """26 x 26 strip of four (normal, hot, pushed, disabled): the history window's search button, a magnifier,
    or the cross that clears the search."""
    def paint(c, ox, state):
        if state in (1, 2):
            draw(c, rrect(ox, 0, ox + 26, 26, 2), (232, 240, 252, 255))
        col = HISTORY_STATES[state]
        if clear:
            draw(c, line(ox + 8, 8, ox + 18, 18, 1.8), col)
            draw(c, line(ox + 18, 8, ox + 8, 18, 1.8), col)
        else:
            draw(c, ring(ox + 11.5, 11.5, 5, 3.6), col)
            draw(c, line(ox + 15, 15, ox + 19.5, 19.5, 2), col)
    return strip(26, 26, 4, paint)


def history_calendar():
    """28 x 28 strip of four: the history window's calendar button, a page of a desk calendar."""
    def paint(c, ox, state):
        if state in (1, 2):
            draw(c, rrect(ox, 0, ox + 28, 28, 2), (232, 240, 252, 255))
        col = BLUE if state != 3 else HISTORY_STATES[3]
        draw(c, frame(ox + 7, 8, ox + 21, 21, 1.4, 1.5), col)
        draw(c, rrect(ox + 7, 8, ox + 21, 12, 1.5), col)
        for x in (11, 17):
            draw(c, rrect(ox + x - 0.8, 6, ox + x + 0.8, 10, 0.5), col)
        for i in range(3):
            for j in range(2):
                draw(c, rrect(ox + 10 + 3 * i, 14 + 3 * j, ox + 12 + 3 * i, 16 + 3 * j, 0.3), col)
    return strip(28, 28, 4, paint)


def history_page_button(kind):
    """20 x 20 strip of four (normal, hot, pushed, disabled): first, previous, next or last page."""
    def paint(c, ox, state):
        col = HISTORY_STATES[state]
        if kind in ("prev", "first"):
            tri = (lambda x, y, ox=ox: ox + 7 <= x <= ox + 13 and abs(y - 10) <= (x - ox - 7) * 0.85,
                   (ox + 6, 4, ox + 14, 16))
        else:
            tri = (lambda x, y, ox=ox: ox + 7 <= x <= ox + 13 and abs(y - 10) <= (ox + 13 - x) * 0.85,
                   (ox + 6, 4, ox + 14, 16))
        draw(c, tri, col)
        if kind == "first":
            draw(c, rrect(ox + 4.5, 5, ox + 6.2, 15, 0.4), col)
        if kind == "last":
            draw(c, rrect(ox + 13.8, 5, ox + 15.5, 15, 0.4), col)
    return strip(20, 20, 4, paint)


def face_toolbar_button(kind):
    """20 x 20 strip of four: a white glyph on a dark round tile, the picture toolbar's view, save and add."""
    tiles = [(60, 66, 78, 220), (43, 111, 214, 240), (30, 88, 176, 240), (150, 155, 165, 200)]

    def paint(c, ox, state):
        draw(c, rrect(ox + 0.5, 0.5, ox + 19.5, 19.5, 4), tiles[state])
        if kind == "view":
            draw(c, ring(ox + 9, 9, 5, 3.5), WHITE)
            draw(c, line(ox + 12.5, 12.5, ox + 16, 16, 1.8), WHITE)
        elif kind == "save":
            draw(c, line(ox + 10, 4, ox + 10, 12, 1.8), WHITE)
            draw(c, (lambda x, y, ox=ox: ox + 6 <= x <= ox + 14 and 10 <= y <= 14 and abs(x - ox - 10) <= 14 - y,
                     (ox + 6, 10, ox + 14, 14)), WHITE)
            draw(c, rrect(ox + 5, 15, ox + 15, 16.5, 0.5), WHITE)
        else:
            draw(c, rrect(ox + 9.1, 4.5, ox + 10.9, 15.5, 0.6), WHITE)
            draw(c, rrect(ox + 4.5, 9.1, ox + 15.5, 10.9, 0.6), WHITE)
    return strip(20, 20, 4, paint)


def im_bottom_search_box():
    """60 x 24: the IM panel's search box, a rounded field with a light border; stretched between its ends."""
    c = Canvas(60, 24)
    draw(c, rrect(0, 0, 60, 24, 11), (208, 213, 220, 255))
    draw(c, rrect(1, 1, 59, 23, 10), WHITE)
    return c


def im_bottom_more():
    """33 x 33 a state (normal, hot, pushed, disabled): the IM panel's "more" button, three dots."""
    def paint(c, ox, state):
        if state in (1, 2):
            draw(c, rrect(ox + 1, 1, ox + 32, 32, 4), (232, 236, 242, 255) if state == 1 else (220, 225, 232, 255))
        for x in (10, 16.5, 23):
            draw(c, ring(ox + x, 16.5, 2, 0), LIGHT if state == 3 else GREY)
    return strip(33, 33, 4, paint)


PICTURES.update({
    "IDB_BTN_IM_BOTTOM_SEARCH_NOR": lambda: history_search_button(False),
    "IDB_EDIT_IM_BOTTOM_SEARCH_NOR": im_bottom_search_box,
    "IDB_BTN_IM_BOTTOM_MORE": im_bottom_more,
    "IDB_BTN_CHAT_RECORD_BOTTOM_SEARCH_NOR": lambda: history_search_button(False),
    "IDB_BTN_IM_BOTTOM_SEARCH_DEL": lambda: history_search_button(True),
    "IDB_CHAT_RECORD_CALENDAR": history_calendar,
    "IDB_BTN_CHAT_RECORD_FIRST": lambda: history_page_button("first"),
    "IDB_BTN_CHAT_RECORD_PREV": lambda: history_page_button("prev"),
    "IDB_BTN_CHAT_RECORD_NEXT": lambda: history_page_button("next"),
    "IDB_BTN_CHAT_RECORD_LAST": lambda: history_page_button("last"),
    "IDB_BTN_TOOLBAR_VIEW_PIC": lambda: face_toolbar_button("view"),
    "IDB_BTN_TOOLBAR_SAVEAS": lambda: face_toolbar_button("save"),
    "IDB_BTN_TOOLBAR_ADD_FACE": lambda: face_toolbar_button("add"),
})


# ---- the chat pane's tool bar ------------------------------------------------

def chat_tool_button(glyph, arrow=False, tint=None):
    """A grey glyph turning blue under the pointer, 28 x 28 frames of normal,
    hot, pushed and disabled. A button whose right 18 pixels open a menu is
    46 wide with an arrow there and two more frames: hot and pushed over the
    arrow, which light the arrow's part alone."""
    normal = tint or (107, 118, 134, 255)
    hot = tint or BLUE
    width = 46 if arrow else 28

    def paint(c, ox, state):
        lit = {1: (0, width), 2: (0, width), 4: (28, width), 5: (28, width)}.get(state)
        if lit:
            shade = (220, 230, 247, 255) if state in (2, 5) else (236, 242, 252, 255)
            draw(c, rrect(ox + lit[0] + 1, 1, ox + lit[1] - 1, 27, 3), shade)
        if arrow and state in (1, 2, 4, 5):
            draw(c, line(ox + 28, 5, ox + 28, 23, 1), (200, 212, 232, 255))
        col = (190, 194, 200, 255) if state == 3 else (hot if state in (1, 2) else normal)
        glyph(c, ox + 14, 14, col)
        if arrow:
            arrow_col = (190, 194, 200, 255) if state == 3 else (hot if state in (1, 2, 4, 5) else normal)
            draw(c, ((lambda x, y, ox=ox: 12 <= y <= 16.5 and abs(x - ox - 37) <= 16.5 - y),
                     (ox + 32, 11, ox + 42, 17)), arrow_col)
    return strip(width, 28, 6 if arrow else 4, paint)


def ct_face(c, cx, cy, col):
    draw(c, ring(cx, cy, 7.5, 6), col)
    for dx in (-2.6, 2.6):
        draw(c, circle(cx + dx, cy - 1.8, 1.2), col)
    smile, _ = ring(cx, cy + 0.2, 4.4, 3.1)
    draw(c, ((lambda x, y: smile(x, y) and y > cy + 1.2), (cx - 5, cy, cx + 5, cy + 5)), col)


def ct_picture(c, cx, cy, col):
    draw(c, frame(cx - 8, cy - 6, cx + 8, cy + 6, 1.5, 1.5), col)
    draw(c, ((lambda x, y: y <= cy + 4.5 and y >= cy + 4.5 - (5.5 - abs(x - (cx - 2)) * 0.9)),
             (cx - 7, cy - 2, cx + 4, cy + 5)), col)
    draw(c, circle(cx + 3.5, cy - 2, 1.6), col)


def ct_screenshot(c, cx, cy, col):
    for shape in (line(cx - 4, cy - 8, cx - 4, cy + 4, 1.7), line(cx - 8, cy - 4, cx + 4, cy - 4, 1.7),
                  line(cx + 4, cy - 4, cx + 4, cy + 8, 1.7), line(cx - 4, cy + 4, cx + 8, cy + 4, 1.7)):
        draw(c, shape, col)


def ct_shake(c, cx, cy, col):
    draw(c, frame(cx - 4.5, cy - 6, cx + 4.5, cy + 6, 1.5, 1.5), col)
    for dx in (-7.5, 7.5):
        draw(c, line(cx + dx, cy - 3.5, cx + dx, cy + 3.5, 1.4), col)


def ct_file(c, cx, cy, col):
    draw(c, frame(cx - 5.5, cy - 7.5, cx + 5.5, cy + 7.5, 1.5, 1.5), col)
    for dy in (-3, 0, 3):
        draw(c, line(cx - 2.5, cy + dy, cx + 2.5, cy + dy, 1.2), col)


def ct_more(c, cx, cy, col):
    for dx in (-5.5, 0, 5.5):
        draw(c, circle(cx + dx, cy, 1.8), col)


def ct_video(c, cx, cy, col):
    draw(c, frame(cx - 8, cy - 5, cx + 3, cy + 5, 1.5, 1.5), col)
    draw(c, ((lambda x, y: cx + 4 <= x <= cx + 8.5 and abs(y - cy) <= 1.5 + (x - cx - 4) * 0.8),
             (cx + 4, cy - 6, cx + 9, cy + 6)), col)


def ct_hang_up(c, cx, cy, col):
    draw(c, line(cx - 6, cy - 1, cx + 6, cy - 1, 3.2), col)
    for dx in (-6, 6):
        draw(c, line(cx + dx, cy - 1, cx + dx * 1.1, cy + 3, 3), col)


def ct_record(c, cx, cy, col):
    draw(c, ring(cx, cy, 7.5, 6), col)
    draw(c, line(cx, cy, cx, cy - 4, 1.5), col)
    draw(c, line(cx, cy, cx + 3, cy + 2, 1.5), col)


PICTURES.update({
    "IDB_BTN_CHAT_TOOL_FACE": lambda: chat_tool_button(ct_face),
    "IDB_BTN_CHAT_TOOL_PICTURE": lambda: chat_tool_button(ct_picture),
    "IDB_BTN_CHAT_TOOL_SCREENSHOT": lambda: chat_tool_button(ct_screenshot, arrow=True),
    "IDB_BTN_CHAT_TOOL_SHAKE": lambda: chat_tool_button(ct_shake),
    "IDB_BTN_CHAT_TOOL_FILE": lambda: chat_tool_button(ct_file, arrow=True),
    "IDB_BTN_CHAT_TOOL_MORE": lambda: chat_tool_button(ct_more),
    "IDB_BTN_CHAT_TOOL_VIDEO": lambda: chat_tool_button(ct_video, arrow=True, tint=BLUE),
    "IDB_BTN_CHAT_TOOL_HANG_UP": lambda: chat_tool_button(ct_hang_up, tint=(229, 75, 75, 255)),
    "IDB_BTN_CHAT_TOOL_RECORD": lambda: chat_tool_button(ct_record),
})


def list_row_bk(colour):
    """8 x 8 row background of the message manager's lists, stretched over the row."""
    c = Canvas(8, 8)
    draw(c, rrect(0, 0, 8, 8, 0), colour)
    return c


def quit_group_icon():
    """32 x 32: a group the user has left, a grey group tile with a leaving arrow."""
    c = Canvas(32, 32)
    grey = (150, 156, 166, 255)
    draw(c, circle(16, 16, 15.5), (228, 231, 236, 255))
    draw(c, circle(12, 11, 4), grey)
    draw(c, circle(20, 12, 3.3), grey)
    body, _ = circle(12, 25, 8)
    draw(c, ((lambda x, y: body(x, y) and y < 23), (4, 16, 20, 23)), grey)
    draw(c, line(19, 24, 27, 24, 2), (214, 44, 28, 255))
    draw(c, (lambda x, y: 25 <= x <= 29 and abs(y - 24) <= (29 - x) * 1.0 + 0.2, (25, 20, 29, 28)), (214, 44, 28, 255))
    return c


def recent_face_bk(rows):
    """The recent-faces panel: a white square framed in grey with a grid of 41-pixel cells, 4 wide and rows high."""
    c = Canvas(165, 165)
    white, grid, edge = (255, 255, 255), (239, 239, 239), (208, 213, 220)
    for y in range(165):
        for x in range(165):
            c.set_alpha(x, y, white, 1.0)
    bottom = 41 * rows
    for k in range(rows + 1):
        for x in range(165):
            c.set_alpha(x, min(41 * k, 164), grid, 1.0)
    for k in range(5):
        for y in range(bottom + 1):
            c.set_alpha(min(41 * k, 164), min(y, 164), grid, 1.0)
    for i in range(165):
        for x, y in ((i, 0), (i, 164), (0, i), (164, i)):
            c.set_alpha(x, y, edge, 1.0)
    return c


def font_option_selected():
    """The pressed look of the font bar's bold, italic and underline buttons."""
    c = Canvas(37, 28)
    draw(c, rrect(2, 2, 35, 26, 3), (226, 236, 250, 255))
    draw(c, frame(2, 2, 35, 26, 1, 3), (43, 111, 214, 255))
    return c


PICTURES.update({
    "IDB_BK_SHARE_DESK_HOVE": lambda: share_desk_overlay(True),
    "IDB_BK_SHARE_DESK_MASK": lambda: share_desk_overlay(False),
    "IDB_CONFIG_LEFT_BORDER_BKIMAGE": lambda: share_border(True),
    "IDB_CONFIG_RIGHT_BORDER_BKIMAGE": lambda: share_border(True),
    "IDB_CONFIG_TOP_BORDER_BKIMAGE": lambda: share_border(False),
    "IDB_CONFIG_BOTTOM_BORDER_BKIMAGE": lambda: share_border(False),
    "IDB_SHARE_DESKTOP_SUSP_ANIM": share_bar_anim,
    "IDB_LIST_HOT_GROUP_ITEM": lambda: list_row_bk((240, 244, 250, 255)),
    "IDB_LIST_SELECTED_GROUP_ITEM": lambda: list_row_bk((226, 234, 246, 255)),
    "IDB_LIST_HOT_ITEM": lambda: list_row_bk((232, 240, 252, 255)),
    "IDB_LIST_SELECTED_ITEM": lambda: list_row_bk((214, 228, 250, 255)),
    "IDB_QUIT_GROUP_ICON": quit_group_icon,
})



# ---- the conference page ------------------------------------------------------------

def tab2_line():
    c = Canvas(16, 1)
    c.fill(lambda x, y: True, (227, 230, 235, 255))
    return c


def small_strip_button(glyph):
    """26 x 14 a state (normal, hot, pressed) for the row above the meeting list:
    a round arrow, or a chevron pointing down or up."""
    def paint(c, ox, state):
        if state:
            draw(c, rrect(ox + 1, 0, ox + 25, 14, 3), [None, (232, 239, 250, 255), (214, 226, 245, 255)][state])
        col = [BLUE, BLUE_HOT, BLUE_DOWN][state]
        if glyph == "refresh":
            arc, box = ring(ox + 13, 7, 5, 3.5)
            draw(c, (lambda x, y: arc(x, y) and not (x > ox + 13 and y < 7), box), col)
            draw(c, (lambda x, y: ox + 12.5 <= x <= ox + 16.5 and abs(y - 2.7) <= (ox + 16.5 - x) * 0.7,
                     (ox + 12, 0, ox + 17, 6)), col)
        else:
            up = glyph == "up"
            def chevron(x, y, ox=ox, up=up):
                dx = abs(x - (ox + 13))
                yy = (4.5 + dx * 0.8) if up else (9.5 - dx * 0.8)
                return dx <= 5 and abs(y - yy) <= 0.9
            draw(c, (chevron, (ox + 7, 2, ox + 19, 12)), col)
    return strip(26, 14, 3, paint)


def conf_list_null_icon():
    """64 x 64: no meeting to join, an empty calendar sheet."""
    c = Canvas(64, 64)
    draw(c, circle(32, 32, 31), (237, 241, 247, 255))
    draw(c, frame(18, 19, 46, 46, 2, 3), (160, 172, 190, 255))
    draw(c, rrect(18, 19, 46, 26, 3), (160, 172, 190, 255))
    for x in (25, 39):
        draw(c, rrect(x - 1.2, 15, x + 1.2, 22, 1), (160, 172, 190, 255))
    draw(c, rrect(26, 34, 38, 36.5, 1), (160, 172, 190, 255))
    return c


def create_conf_icon():
    """20 x 20 a state, four states: a white plus on the create button."""
    def paint(c, ox, state):
        col = WHITE if state != 3 else (220, 224, 230, 255)
        draw(c, frame(ox + 2, 2, ox + 18, 18, 1.5, 3), col)
        draw(c, rrect(ox + 9.2, 6, ox + 10.8, 14, 0.5), col)
        draw(c, rrect(ox + 6, 9.2, ox + 14, 10.8, 0.5), col)
    return strip(20, 20, 4, paint)


def meeting_history_tip_icon():
    """54 x 54: no conference held yet, a clock face."""
    c = Canvas(54, 54)
    draw(c, circle(27, 27, 26), (237, 241, 247, 255))
    draw(c, ring(27, 27, 15, 12.5), (160, 172, 190, 255))
    draw(c, rrect(25.8, 17, 28.2, 28, 1), (160, 172, 190, 255))
    draw(c, rrect(26, 25.8, 35, 28.2, 1), (160, 172, 190, 255))
    return c


def res_dot(colour):
    c = Canvas(8, 8)
    draw(c, circle(4, 4, 3.5), colour)
    return c


def meeting_hover_button(glyph):
    """30 x 30 a state (normal, hot, pushed, disabled): a call button on a hovered
    meeting row, or the row's edge marker."""
    def paint(c, ox, state):
        if glyph == "edge":
            draw(c, rrect(ox + 22, 7, ox + 25, 23, 1.5), (190, 200, 215, 255))
            return
        draw(c, circle(ox + 15, 15, 13), [BLUE, BLUE_HOT, BLUE_DOWN, LIGHT][state])
        if glyph == "chat":
            draw(c, rrect(ox + 7, 8.5, ox + 23, 19.5, 3), WHITE)
            draw(c, (lambda x, y: ox + 10 <= x <= ox + 15 and 19 <= y <= 19 + (15 - (x - ox)) * 0.8,
                     (ox + 10, 19, ox + 15, 24)), WHITE)
            return
        if glyph == "play":
            draw(c, (lambda x, y: ox + 11.5 <= x <= ox + 22 and abs(y - 15) <= (ox + 22 - x) * 0.62,
                     (ox + 11, 8, ox + 23, 22)), WHITE)
            return
        if glyph == "video":
            draw(c, rrect(ox + 7, 10.5, ox + 17, 19.5, 1.5), WHITE)
            draw(c, (lambda x, y: ox + 17 <= x <= ox + 23 and abs(y - 15) <= (x - ox - 17) * 0.75 + 1.5,
                     (ox + 17, 9, ox + 23, 21)), WHITE)
        else:
            arc, box = ring(ox + 15, 15, 7.5, 5)
            draw(c, (lambda x, y: arc(x, y) and y > 13.5, box), WHITE)
            draw(c, rrect(ox + 7.5, 11, ox + 11, 17, 1.5), WHITE)
            draw(c, rrect(ox + 19, 11, ox + 22.5, 17, 1.5), WHITE)
    return strip(30, 30, 4, paint)


def live_menu_mark(hot):
    """25 x 25: the tick of a shown source in the live view's source menu."""
    c = Canvas(25, 25)
    col = WHITE if hot else (156, 200, 255, 255)
    draw(c, line(7.0, 12.8, 10.6, 16.4, 2.2), col)
    draw(c, line(10.6, 16.4, 18.0, 8.4, 2.2), col)
    return c


def room_list_icon(kind):
    """32 x 32: a live room (a camera lens with its broadcast waves) or a recorded programme (a play mark)."""
    c = Canvas(32, 32)
    if kind == "live":
        draw(c, circle(16, 16, 15.5), (232, 76, 61, 255))
        draw(c, ring(16, 16, 10.5, 8.8), WHITE)
        draw(c, circle(16, 16, 4.5), WHITE)
    else:
        draw(c, circle(16, 16, 15.5), (43, 111, 214, 255))
        draw(c, play_mark((12.0, 9.0), (12.0, 23.0), (23.5, 16.0)), WHITE)
    return c


def play_mark(a, b, c):
    """The triangle a, b, c as a shape with its bounding box."""
    def inside(x, y):
        (ax, ay), (bx, by), (cx, cy) = a, b, c
        d1 = (x - bx) * (ay - by) - (ax - bx) * (y - by)
        d2 = (x - cx) * (by - cy) - (bx - cx) * (y - cy)
        d3 = (x - ax) * (cy - ay) - (cx - ax) * (y - ay)
        return (d1 <= 0 and d2 <= 0 and d3 <= 0) or (d1 >= 0 and d2 >= 0 and d3 >= 0)
    xs, ys = (a[0], b[0], c[0]), (a[1], b[1], c[1])
    return inside, (min(xs), min(ys), max(xs) + 1, max(ys) + 1)

def vod_head_icon():
    """128 x 128: the programme's play mark, large, on a rounded blue tile."""
    c = Canvas(128, 128)
    draw(c, rrect(0.5, 0.5, 127.5, 127.5, 14), (43, 111, 214, 255))
    draw(c, ring(64, 64, 40, 35), WHITE)
    draw(c, play_mark((52.0, 42.0), (52.0, 86.0), (88.0, 64.0)), WHITE)
    return c


PICTURES.update({
    "IDB_TAB2_LINE": tab2_line,
    "IDB_BTN_REFRESH_MEETING": lambda: small_strip_button("refresh"),
    "IDB_BTN_CONF_RES_POOL_LOT_DW_PER": lambda: small_strip_button("down"),
    "IDB_BTN_CONF_RES_POOL_LOT_UP": lambda: small_strip_button("up"),
    "IDB_CONF_LIST_NULL_ICON": conf_list_null_icon,
    "IDB_LIVE_LIST_ICON": lambda: room_list_icon("live"),
    "IDB_LIVE_MENU_ITEM_NORMAL_BK": lambda: live_menu_mark(False),
    "IDB_LIVE_MENU_ITEM_HOT_BK": lambda: live_menu_mark(True),
    "IDB_VODPLAY_LIST_ICON": lambda: room_list_icon("vod"),
    "IDB_VODPLAY_ICON_HEAD": vod_head_icon,
    "IDB_MEETING_NORMAL_LINE": tab2_line,
    "IDB_BTN_CREATE_CONF_ICON": create_conf_icon,
    "IDB_MEETING_HISTORY_TIP_ICON": meeting_history_tip_icon,
    "IDB_CONF_RES_SUFF": lambda: res_dot((44, 141, 197, 255)),
    "IDB_CONF_RES_INSUFF": lambda: res_dot((207, 10, 10, 255)),
    "IDB_CONF_RES_USED": lambda: res_dot((180, 188, 200, 255)),
    "IDB_ITEM_EDGE_HOVER": lambda: meeting_hover_button("edge"),
    "IDB_BTN_MEET_ITEM_AUDIO": lambda: meeting_hover_button("audio"),
    "IDB_BTN_MEET_ITEM_VIDEO": lambda: meeting_hover_button("video"),
    "IDB_BTN_OPEN_LIVE": lambda: meeting_hover_button("play"),
    "IDB_FUNC_BTN_VIDEO_CALL": lambda: meeting_hover_button("video"),
    "IDB_FUNC_BTN_AUDIO_CALL": lambda: meeting_hover_button("audio"),
    "IDB_FUNC_BTN_CHAT": lambda: meeting_hover_button("chat"),
})

PICTURES.update({
    "IDB_FONTBAR_SELECTED": font_option_selected,
    "IDB_RECENT_FACE_3": lambda: recent_face_bk(3),
    "IDB_RECENT_FACE": lambda: recent_face_bk(4),
})


def conf_ctrl_button(glyph, on):
    """22 x 22 a state (normal, hot, pushed, disabled): a member row's microphone, speaker or hang-up button;
    on is blue, off red with a slash, the hang-up a red disc."""
    def paint(c, ox, state):
        back = [BLUE, BLUE_HOT, BLUE_DOWN, LIGHT][state] if on else \
            [RED, (232, 70, 54, 255), (180, 34, 22, 255), (236, 190, 186, 255)][state]
        draw(c, circle(ox + 11, 11, 10.5), back)
        if glyph == "micro":
            draw(c, rrect(ox + 8.5, 4.5, ox + 13.5, 13, 2.5), WHITE)
            arc, box = ring(ox + 11, 10.5, 6, 4.8)
            draw(c, (lambda x, y: arc(x, y) and y > 10.5, box), WHITE)
            draw(c, rrect(ox + 10.4, 16, ox + 11.6, 18.5, 0.5), WHITE)
        elif glyph == "speak":
            draw(c, rrect(ox + 5, 8.5, ox + 9, 13.5, 1), WHITE)
            draw(c, (lambda x, y: ox + 8 <= x <= ox + 14 and abs(y - 11) <= (x - ox - 8) * 0.9 + 2.5,
                     (ox + 8, 3, ox + 14, 19)), WHITE)
            if on:
                arc, box = ring(ox + 13, 11, 6, 4.8)
                draw(c, (lambda x, y: arc(x, y) and x > ox + 15, box), WHITE)
        else:
            arc, box = ring(ox + 11, 12.5, 6.5, 4.5)
            draw(c, (lambda x, y: arc(x, y) and y < 12, box), WHITE)
            draw(c, rrect(ox + 4, 11, ox + 7.5, 14.5, 1), WHITE)
            draw(c, rrect(ox + 14.5, 11, ox + 18, 14.5, 1), WHITE)
        if glyph != "down" and not on:
            draw(c, line(ox + 5, 17, ox + 17, 5, 1.6), WHITE)
    return strip(22, 22, 4, paint)


def conf_ctrl_data_oper(w, on, frames):
    """The collaboration mark of a member row, w x 22 a frame: a pen on blue when the member operates the
    whiteboard, on grey when not; the chairman's button has the four states of a button."""
    def paint(c, ox, state):
        back = [BLUE, BLUE_HOT, BLUE_DOWN, LIGHT][state] if on else \
            [(190, 196, 204, 255), (175, 182, 192, 255), (160, 167, 178, 255), (225, 228, 232, 255)][state]
        draw(c, rrect(ox + 0.5, 0.5, ox + w - 0.5, 21.5, 4), back)
        cx = ox + w / 2.0
        draw(c, line(cx - 5, 16, cx + 4, 7, 2.4), WHITE)
        draw(c, rrect(cx - 7, 16, cx - 3, 18, 0.5), WHITE)
    return strip(w, 22, frames, paint)


def conf_ctrl_header_sep():
    c = Canvas(4, 28)
    draw(c, rrect(1.5, 6, 2.5, 22, 0), (190, 196, 204, 255))
    return c


def conf_dual_icon():
    """22 x 22: the member sends the content stream, a green screen."""
    c = Canvas(22, 22)
    draw(c, rrect(2, 4, 20, 16, 2), (46, 160, 67, 255))
    draw(c, rrect(4, 6, 18, 14, 1), WHITE)
    draw(c, rrect(7, 17, 15, 19, 1), (46, 160, 67, 255))
    return c


def conf_tele_icon(side, disc):
    """A telephone: side x side, on a grey disc (the avatar) or alone (the kind mark)."""
    c = Canvas(side, side)
    k = side / 22.0
    if disc:
        draw(c, circle(side / 2.0, side / 2.0, side / 2.0 - 0.5), (200, 206, 214, 255))
    col = WHITE if disc else (90, 100, 115, 255)
    arc, box = ring(11 * k, 12.5 * k, 6.5 * k, 4.5 * k)
    draw(c, (lambda x, y: arc(x, y) and y < 12 * k, box), col)
    draw(c, rrect(4 * k, 11 * k, 7.5 * k, 14.5 * k, 1), col)
    draw(c, rrect(14.5 * k, 11 * k, 18 * k, 14.5 * k, 1), col)
    return c


def default_edit(disabled):
    """40 x 30: the role box of a member row, stretched between 6-px ends."""
    c = Canvas(40, 30)
    draw(c, rrect(0.5, 0.5, 39.5, 29.5, 3), (205, 210, 218, 255))
    draw(c, rrect(1.5, 1.5, 38.5, 28.5, 2), (240, 242, 245, 255) if disabled else WHITE)
    return c


def combo_box_arrow():
    """132 x 30: a box's drop-down arrow at its right end."""
    c = Canvas(132, 30)
    draw(c, (lambda x, y: 114 <= x <= 124 and 12 <= y <= 12 + (5 - abs(x - 119)), (114, 12, 124, 18)),
         (110, 118, 130, 255))
    return c


def video_bar_icon(glyph, look="normal", level=0):
    """42 x 42 a state, four states (normal, hot, pushed, disabled): a white glyph of the conference button
    bar on a round light that shows the hot and pushed states."""
    one = video_bar_glyph(glyph, look, level)
    c = Canvas(42 * 4, 42)
    for state in range(4):
        ox = state * 42
        if state in (1, 2):
            draw(c, rrect(ox + 1, 1, ox + 41, 41, 8), (255, 255, 255, 40 if state == 1 else 70))
        for y in range(42):
            for x in range(42):
                r, g, b, a = one.px[y * 42 + x]
                if a > 0:
                    if state == 3:
                        a *= 0.4
                    c.blend(ox + x, y, (r, g, b), a)
    return c


def video_bar_glyph(glyph, look="normal", level=0):
    """42 x 42: one state of a conference bar button. "off" strikes it through in red, "err" greys it
    with a red mark, "level" fills the microphone to level tenths in green."""
    c = Canvas(42, 42)
    col = (150, 156, 166, 255) if look == "err" else WHITE
    if glyph == "mic":
        draw(c, frame(16, 7, 26, 25, 2, 5), col)
        if look == "level" and level > 0:
            top = 23 - 14 * level / 10.0
            draw(c, rrect(18, top, 24, 23, 2), (72, 200, 96, 255))
        draw(c, (lambda x, y: 12 <= x <= 30 and 17 <= y <= 29 and abs(((x - 21) ** 2 + (y - 20) ** 2) ** 0.5 - 9) <= 1
                 and y >= 20, (12, 17, 30, 30)), col)
        draw(c, rrect(20, 29, 22, 34, 0.5), col)
        draw(c, rrect(15, 33, 27, 35, 1), col)
    elif glyph == "speaker":
        draw(c, rrect(9, 16, 15, 26, 1), col)
        draw(c, (lambda x, y: 14 <= x <= 23 and abs(y - 21) <= 5 + (x - 14) * 0.9, (14, 10, 23, 32)), col)
        for r in (5, 10):
            draw(c, (lambda x, y, r=r: x > 25 and abs(((x - 23) ** 2 + (y - 21) ** 2) ** 0.5 - r) <= 1.1, (24, 9, 35, 33)),
                 col)
    elif glyph == "volume":
        for i, h in enumerate((6, 11, 16, 21)):
            draw(c, rrect(11 + i * 6, 31 - h, 15 + i * 6, 31, 1), col)
    elif glyph in ("cam", "cam_off"):
        draw(c, rrect(7, 13, 27, 29, 3), col)
        draw(c, (lambda x, y: 27 <= x <= 35 and abs(y - 21) <= 2 + (x - 27) * 0.6, (27, 14, 35, 28)), col)
        if glyph == "cam_off":
            draw(c, line(8, 32, 34, 10, 2.4), RED)
    elif glyph in ("manager", "member"):
        draw(c, circle(21, 14, 6), col)
        draw(c, (lambda x, y: y >= 23 and (x - 21) ** 2 / 121.0 + (y - 33) ** 2 / 100.0 <= 1 and y <= 32,
                 (10, 23, 32, 33)), col)
        if glyph == "manager":
            draw(c, (lambda x, y: abs(x - 21) <= 2.2 - (y - 23) * 0.2 and 23 <= y <= 30, (18, 23, 24, 30)), BLUE)
    elif glyph in ("dataoper", "dataoper_stop"):
        draw(c, frame(8, 9, 34, 29, 2, 2), col)
        draw(c, line(12, 24, 18, 17, 2), col)
        draw(c, line(18, 17, 23, 21, 2), col)
        draw(c, line(23, 21, 30, 13, 2), col)
        draw(c, rrect(20, 29, 22, 34, 0.5), col)
        if glyph == "dataoper_stop":
            draw(c, rrect(26, 26, 36, 36, 2), RED)
    elif glyph in ("dual", "dual_stop"):
        draw(c, frame(7, 9, 35, 29, 2, 2), col)
        draw(c, rrect(16, 32, 26, 34, 1), col)
        if glyph == "dual":
            draw(c, line(21, 25, 21, 14, 2.4), col)
            draw(c, line(16, 18, 21, 13, 2.4), col)
            draw(c, line(26, 18, 21, 13, 2.4), col)
        else:
            draw(c, rrect(16, 14, 26, 24, 1.5), RED)
    elif glyph == "more":
        for x in (12, 21, 30):
            draw(c, circle(x, 21, 2.6), col)
    elif glyph == "calldown":
        draw(c, circle(21, 21, 20), RED)
        draw(c, (lambda x, y: 9 <= x <= 33 and 18 <= y <= 26 and (abs(((x - 21) ** 2 + (y - 30) ** 2) ** 0.5 - 11) <= 2.2
                 or (x <= 13.5 or x >= 28.5) and y >= 20), (9, 17, 33, 27)), WHITE)
    elif glyph == "diagnose":
        draw(c, ring(21, 21, 13, 11), col)
        draw(c, line(11, 22, 16, 22, 2), col)
        draw(c, line(16, 22, 19, 15, 2), col)
        draw(c, line(19, 15, 23, 28, 2), col)
        draw(c, line(23, 28, 26, 22, 2), col)
        draw(c, line(26, 22, 31, 22, 2), col)
    elif glyph == "fullscreen":
        for (x0, y0, dx, dy) in ((9, 9, 1, 1), (33, 9, -1, 1), (9, 33, 1, -1), (33, 33, -1, -1)):
            draw(c, line(x0, y0, x0 + 8 * dx, y0, 2.4), col)
            draw(c, line(x0, y0, x0, y0 + 8 * dy, 2.4), col)
    elif glyph in ("record", "record_stop"):
        draw(c, ring(21, 21, 12, 10), col)
        if glyph == "record":
            draw(c, circle(21, 21, 6), RED)
        else:
            draw(c, rrect(16, 16, 26, 26, 1.5), RED)
    elif glyph in ("pip", "pip_close"):
        draw(c, frame(7, 10, 35, 32, 2, 2), col)
        draw(c, rrect(21, 20, 32, 29, 1), col if glyph == "pip" else (120, 126, 136, 255))
    elif glyph == "chat":
        draw(c, rrect(8, 10, 34, 28, 5), col)
        draw(c, (lambda x, y: 13 <= x <= 20 and 27 <= y <= 34 - (x - 13), (13, 27, 20, 34)), col)
        for x in (15, 21, 27):
            draw(c, circle(x, 19, 1.8), (36, 39, 45, 255))
    if look == "off":
        draw(c, line(9, 33, 33, 9, 2.6), RED)
    elif look == "err":
        draw(c, circle(32, 32, 7), RED)
        draw(c, rrect(31, 27, 33, 33, 0.8), WHITE)
        draw(c, circle(32, 35.5, 1.1), WHITE)
    return c


PICTURES.update({
    "IDB_CONF_CTRL_HEADER_SEP": conf_ctrl_header_sep,
    "IDB_BTN_CONF_CTRL_MICRO_ON": lambda: conf_ctrl_button("micro", True),
    "IDB_BTN_CONF_CTRL_MICRO_OFF": lambda: conf_ctrl_button("micro", False),
    "IDB_BTN_CONF_CTRL_SPEAK_ON": lambda: conf_ctrl_button("speak", True),
    "IDB_BTN_CONF_CTRL_SPEAK_OFF": lambda: conf_ctrl_button("speak", False),
    "IDB_BTN_CONF_CTRL_CALL_DOWN": lambda: conf_ctrl_button("down", False),
    "IDB_BTN_CONF_CTRL_DATA_OPER_ON_MGR": lambda: conf_ctrl_data_oper(45, True, 4),
    "IDB_BTN_CONF_CTRL_DATA_OPER_OFF_MGR": lambda: conf_ctrl_data_oper(45, False, 4),
    "IDB_BTN_CONF_CTRL_DATA_OPER_ON": lambda: conf_ctrl_data_oper(23, True, 1),
    "IDB_BTN_CONF_CTRL_DATA_OPER_OFF": lambda: conf_ctrl_data_oper(23, False, 1),
    "IDB_ICON_CONF_DUAL": conf_dual_icon,
    "IDB_ICON_CONT_TELE_AVATAR": lambda: conf_tele_icon(32, True),
    "IDB_ICON_CONF_TYPE_TELE": lambda: conf_tele_icon(22, False),
    "IDB_DEFAULT_EDIT": lambda: default_edit(False),
    "IDB_DISABLED_DEFAULT_EDIT": lambda: default_edit(True),
    "IDB_PUBLIC_COMBOX_BTN": combo_box_arrow,
})


def conf_tab_strip():
    """572 x 37, four 143-px frames; the last is the chosen tab: a blue bar along its foot."""
    c = Canvas(572, 37)
    draw(c, rrect(429, 0, 572, 37, 0), (240, 245, 252, 255))
    draw(c, rrect(429, 34, 572, 37, 0), BLUE)
    return c


def conf_tab_separate(first):
    """650 x 1: the line under the polling tabs, blue under the chosen one."""
    c = Canvas(650, 1)
    draw(c, rrect(0, 0, 650, 1, 0), (208, 213, 220, 255))
    draw(c, rrect(0 if first else 143, 0, 143 if first else 286, 1, 0), BLUE)
    return c


PICTURES.update({
    "IDB_CONF_BTN_TAB": conf_tab_strip,
    "IDB_CONF_TAB_SEPERATE_FIRST": lambda: conf_tab_separate(True),
    "IDB_CONF_TAB_SEPERATE_SECOND": lambda: conf_tab_separate(False),
})


PICTURES.update({
    "IDB_BTN_VIDEO_MIC": lambda: video_bar_icon("mic"),
    "IDB_BTN_VIDEO_MIC_FORBIDEN": lambda: video_bar_icon("mic", "off"),
    "IDB_BTN_VIDEO_MIC_POWER_ERR": lambda: video_bar_icon("mic", "err"),
    "IDB_BTN_VIDEO_SPEAK": lambda: video_bar_icon("speaker"),
    "IDB_BTN_VIDEO_SPEAK_FORBIDEN": lambda: video_bar_icon("speaker", "off"),
    "IDB_BTN_VIDEO_SPK_POWER_ERR": lambda: video_bar_icon("speaker", "err"),
    "IDB_BTN_VIDEO_VOLUME": lambda: video_bar_icon("volume"),
    "IDB_BTN_VIDEO_OPEN_CAM": lambda: video_bar_icon("cam_off"),
    "IDB_BTN_VIDEO_CLOSE_CAM": lambda: video_bar_icon("cam"),
    "IDB_BTN_VIDEO_ERR_CAM": lambda: video_bar_icon("cam", "err"),
    "IDB_BTN_VIDEO_MANAGER": lambda: video_bar_icon("manager"),
    "IDB_BTN_VIDEO_MEMBER": lambda: video_bar_icon("member"),
    "IDB_BTN_VIDEO_DATA_OPER": lambda: video_bar_icon("dataoper"),
    "IDB_BTN_VIDEO_STOP_DATA_OPER": lambda: video_bar_icon("dataoper_stop"),
    "IDB_BTN_VIDEO_START_DUAL": lambda: video_bar_icon("dual"),
    "IDB_BTN_VIDEO_STOP_DUAL": lambda: video_bar_icon("dual_stop"),
    "IDB_BTN_VIDEO_MORE": lambda: video_bar_icon("more"),
    "IDB_BTN_VIDEO_CALL_DOWN": lambda: video_bar_icon("calldown"),
    "IDB_BTN_VIDEO_DIAGNOSE": lambda: video_bar_icon("diagnose"),
    "IDB_BTN_VIDEO_DIA_ABNOMAL": lambda: video_bar_icon("diagnose", "err"),
    "IDB_BTN_VIDEO_FULLSCREEN": lambda: video_bar_icon("fullscreen"),
    "IDB_BTN_VIDEO_SOUND_RECORD": lambda: video_bar_icon("record"),
    "IDB_BTN_VIDEO_STOP_RECORD": lambda: video_bar_icon("record_stop"),
    "IDB_BTN_VIDEO_OPEN_PIP": lambda: video_bar_icon("pip"),
    "IDB_BTN_VIDEO_CLOSE_PIP": lambda: video_bar_icon("pip_close"),
    "IDB_BTN_VIDEO_CHAT": lambda: video_bar_icon("chat"),
})
for _level in range(11):
    PICTURES["IDB_BTN_VIDEO_MIC_POWER_%d" % _level] = (lambda n=_level: video_bar_icon("mic", "level", n))


# ---- conference status bar -------------------------------------------------------

def signal_bars(level):
    """85 x 24: five rising bars, the first level of them lit green, the rest dim."""
    c = Canvas(85, 24)
    for i in range(5):
        h = 5 + i * 3
        col = (60, 190, 90, 255) if i < level else (70, 74, 82, 255)
        draw(c, rrect(4 + i * 6, 20 - h, 8 + i * 6, 20, 0.6), col)
    return c


def video_info_button():
    """48 x 16, three 16-px frames (normal, hot, pushed): a round "i"."""
    c = Canvas(48, 16)
    for state, col in enumerate(((150, 150, 150, 255), (220, 224, 230, 255), BLUE)):
        ox = state * 16
        draw(c, ring(ox + 8, 8, 7.5, 6), col)
        draw(c, circle(ox + 8, 4.5, 1.2), col)
        draw(c, rrect(ox + 7, 6.5, ox + 9, 12, 0.5), col)
    return c


def shield_flag(colour, mark):
    """16 x 16: a shield with a light mark, the encryption flags."""
    c = Canvas(16, 16)
    shape = (lambda x, y: 2 <= x <= 14 and 1 <= y <= 15 and (y <= 9 or abs(x - 8) <= (15 - y) * 1.0), (2, 1, 14, 15))
    draw(c, shape, colour)
    if mark == "a":
        draw(c, line(5.5, 11, 8, 4.5, 1.4), WHITE)
        draw(c, line(8, 4.5, 10.5, 11, 1.4), WHITE)
        draw(c, line(6.5, 9, 9.5, 9, 1.2), WHITE)
    else:
        draw(c, ring(8, 7.5, 3.5, 2.2), WHITE)
        draw(c, rrect(8, 7, 11.5, 8.4, 0.3), WHITE)
    return c


def lock_flag():
    """16 x 16: a padlock, the conference has a password."""
    c = Canvas(16, 16)
    draw(c, ring(8, 6.5, 4.2, 2.8), (230, 180, 60, 255))
    draw(c, rrect(3, 7, 13, 15, 1.5), (230, 180, 60, 255))
    draw(c, circle(8, 10.5, 1.4), (36, 39, 45, 255))
    return c


def lz_flag():
    """28 x 16: a rounded tag with two bars."""
    c = Canvas(28, 16)
    draw(c, rrect(1, 2, 27, 14, 3), (120, 92, 206, 255))
    draw(c, rrect(6, 5, 12, 11, 0.5), WHITE)
    draw(c, rrect(15, 5, 22, 11, 0.5), WHITE)
    return c


def status_bar_bk():
    """16 x 31: the status bar's black with a faint line along its foot."""
    c = Canvas(16, 31)
    draw(c, rrect(0, 0, 16, 31, 0), (0, 0, 0, 255))
    draw(c, rrect(0, 30, 16, 31, 0), (40, 44, 52, 255))
    return c


def record_blue_icon():
    """23 x 23: a blue round notice mark, in front of the notice text in full screen."""
    c = Canvas(23, 23)
    draw(c, circle(11.5, 11.5, 9), BLUE)
    draw(c, rrect(10.5, 6, 12.5, 13, 0.6), WHITE)
    draw(c, circle(11.5, 16, 1.3), WHITE)
    return c


PICTURES.update({
    "IDB_BTN_VIDEO_INFO": video_info_button,
    "IDB_CONF_GM_IMG": lambda: shield_flag((46, 160, 67, 255), "g"),
    "IDB_CONF_AES_IMG": lambda: shield_flag(BLUE, "a"),
    "IDB_CONF_NEED_PWD": lock_flag,
    "IDB_CONF_LZ_IMG": lz_flag,
    "IDB_CONF_RECORD_BLUE_ICON": record_blue_icon,
    "IDB_STATUS_BAR_BK": status_bar_bk,
})
for _level in range(6):
    PICTURES["IDB_SINGNAL%d" % _level] = (lambda n=_level: signal_bars(n))


# ---- the screen capture -------------------------------------------------------

def catch_label_bk(w, h):
    """The dark, slightly see-through plate behind the capture's size texts."""
    c = Canvas(w, h)
    draw(c, rrect(0, 0, w, h, 3), (32, 36, 42, 220))
    return c


def catch_enlarge_bk():
    """122 x 120: the magnifier's frame around its 116 x 84 picture, a plate for two text lines below."""
    c = Canvas(122, 120)
    draw(c, rrect(0, 0, 122, 120, 3), (32, 36, 42, 225))
    draw(c, frame(2, 2, 120, 88, 1), (255, 255, 255, 255))
    return c


def catch_triangle(a, b, c):
    def side(p, q, x, y):
        return (q[0] - p[0]) * (y - p[1]) - (q[1] - p[1]) * (x - p[0])

    def inside(x, y):
        s1, s2, s3 = side(a, b, x, y), side(b, c, x, y), side(c, a, x, y)
        return (s1 >= 0 and s2 >= 0 and s3 >= 0) or (s1 <= 0 and s2 <= 0 and s3 <= 0)
    xs, ys = [a[0], b[0], c[0]], [a[1], b[1], c[1]]
    return inside, (min(xs), min(ys), max(xs), max(ys))


def catch_tool_button(glyph):
    """30 x 30 a state (normal, hot, pushed, disabled): a tool of the capture's tool bar; a
    selected tool shows the hot frame."""
    def paint(c, ox, state):
        if state in (1, 2):
            draw(c, rrect(ox + 2, 2, ox + 28, 28, 3), [None, (226, 236, 250, 255), (210, 224, 245, 255)][state])
            draw(c, frame(ox + 2, 2, ox + 28, 28, 1, 3), BLUE)
        col = [(70, 76, 86, 255), BLUE, BLUE_DOWN, (190, 196, 204, 255)][state]
        if glyph == "rectangle":
            draw(c, frame(ox + 8, 9, ox + 22, 21, 1.6), col)
        elif glyph == "ellipse":
            draw(c, ring(ox + 15, 15, 7.5, 5.9), col)
        elif glyph == "arrow":
            draw(c, line(ox + 8, 22, ox + 20, 10, 1.6), col)
            draw(c, catch_triangle((ox + 22, 8), (ox + 14, 10), (ox + 20, 16)), col)
        elif glyph == "curve":
            for i in range(12):
                x0, x1 = 7 + i * 1.33, 7 + (i + 1) * 1.33
                y0 = 15 + 5 * math.sin(i * 0.55)
                y1 = 15 + 5 * math.sin((i + 1) * 0.55)
                draw(c, line(ox + x0, y0, ox + x1, y1, 1.6), col)
        elif glyph == "text":
            draw(c, rrect(ox + 8, 8, ox + 22, 10, 0.5), col)
            draw(c, rrect(ox + 14, 8, ox + 16, 22, 0.5), col)
        elif glyph == "undo":
            arc, box = ring(ox + 16, 16, 6.5, 4.9)
            draw(c, (lambda x, y, arc=arc: arc(x, y) and not (x < ox + 16 and y > 16), box), col)
            draw(c, (lambda x, y, ox=ox: abs(x - ox - 9.5) <= (y - 9) * 0.6 and 9 <= y <= 15,
                     (ox + 5, 8, ox + 14, 16)), col)
        elif glyph == "save":
            draw(c, frame(ox + 8, 8, ox + 22, 22, 1.5, 1.5), col)
            draw(c, rrect(ox + 11, 8, ox + 19, 13, 0.5), col)
            draw(c, rrect(ox + 11, 17, ox + 19, 19, 0.5), col)
        elif glyph == "quit":
            red = (214, 44, 28, 255) if state != 3 else col
            draw(c, line(ox + 9, 9, ox + 21, 21, 1.8), red)
            draw(c, line(ox + 21, 9, ox + 9, 21, 1.8), red)
        else:
            green = (46, 160, 67, 255) if state != 3 else col
            draw(c, line(ox + 8, 15.5, ox + 13, 20.5, 2), green)
            draw(c, line(ox + 13, 20.5, ox + 22, 10, 2), green)
    return strip(30, 30, 4, paint)


PICTURES.update({
    "IDB_CATCH_CUT_SIZE_BK": lambda: catch_label_bk(80, 20),
    "IDB_CATCH_ENLARGE_AREA_BK": catch_enlarge_bk,
    "IDB_CATCH_BTN_RECTANGLE": lambda: catch_tool_button("rectangle"),
    "IDB_CATCH_BTN_ELLIPSE": lambda: catch_tool_button("ellipse"),
    "IDB_CATCH_BTN_ARROW": lambda: catch_tool_button("arrow"),
    "IDB_CATCH_BTN_CURVE": lambda: catch_tool_button("curve"),
    "IDB_CATCH_BTN_TEXT": lambda: catch_tool_button("text"),
    "IDB_CATCH_BTN_UNDO": lambda: catch_tool_button("undo"),
    "IDB_CATCH_BTN_SAVE": lambda: catch_tool_button("save"),
    "IDB_CATCH_BTN_QUIT": lambda: catch_tool_button("quit"),
    "IDB_CATCH_BTN_COMPLETE": lambda: catch_tool_button("complete"),
})


# ---- the whiteboard's tool bar ----------------------------------------------------
# Each tool picture holds two 41 x 35 states side by side: the glyph on the black
# bar, then the same glyph on the selection tile.

WB_GLYPH = (214, 218, 224, 255)
WB_SEL_TILE = (43, 111, 214, 255)


def wb_glyph(kind, c, ox, col):
    cx, cy = ox + 20.5, 17.5
    if kind == "pencil":
        draw(c, line(cx - 7, cy + 7, cx + 5, cy - 5, 4), col)
        draw(c, line(cx + 6, cy - 6, cx + 8, cy - 8, 4), col)
        draw(c, line(cx - 9, cy + 9, cx - 8, cy + 8, 2), col)
    elif kind == "line":
        draw(c, line(cx - 8, cy + 8, cx + 8, cy - 8, 2.2), col)
    elif kind == "ellipse":
        draw(c, ring(cx, cy, 9, 7.2), col)
    elif kind == "rect":
        draw(c, frame(cx - 9, cy - 7, cx + 9, cy + 7, 1.8), col)
    elif kind == "rect_erase":
        draw(c, rrect(cx - 9, cy - 2, cx + 1, cy + 7, 1.5), col)
        draw(c, frame(cx - 2, cy - 8, cx + 9, cy + 3, 1.6, 1.5), col)
    elif kind == "clean_screen":
        draw(c, frame(cx - 9, cy - 8, cx + 9, cy + 8, 1.6, 1.5), col)
        draw(c, line(cx - 4, cy - 3, cx + 4, cy + 5, 1.8), col)
        draw(c, line(cx + 4, cy - 3, cx - 4, cy + 5, 1.8), col)
    elif kind.startswith("width_"):
        w = int(kind[6:])
        draw(c, line(cx - 9, cy, cx + 9, cy, max(1.5, w * 0.9)), col)
    elif kind.startswith("colour_"):
        rgb = WB_COLOURS[kind[7:]]
        draw(c, circle(cx, cy, 9), col)
        if rgb is None:
            for i, part in enumerate(((255, 0, 0, 255), (0, 166, 4, 255), (0, 174, 255, 255), (255, 240, 0, 255))):
                a0 = i * math.pi / 2
                draw(c, ((lambda x, y, a0=a0: (x - cx) ** 2 + (y - cy) ** 2 <= 7.5 ** 2 and
                          (math.atan2(y - cy, x - cx) - a0) % (2 * math.pi) < math.pi / 2),
                         (cx - 8, cy - 8, cx + 8, cy + 8)), part)
        else:
            draw(c, circle(cx, cy, 7.5), rgb + (255,))
    elif kind == "hand":
        draw(c, rrect(cx - 6, cy - 2, cx + 6, cy + 9, 3), col)
        for i, h in enumerate((7, 9, 9, 7)):
            x = cx - 5 + i * 3.4
            draw(c, line(x, cy, x, cy - h, 2.4), col)
        draw(c, line(cx - 6, cy + 2, cx - 9, cy - 2, 2.4), col)
    elif kind in ("undo", "redo"):
        s = -1 if kind == "undo" else 1
        draw(c, ((lambda x, y: 6.0 ** 2 <= (x - cx) ** 2 + (y - cy - 2) ** 2 <= 8.0 ** 2 and y <= cy + 2
                  or 6.0 ** 2 <= (x - cx) ** 2 + (y - cy - 2) ** 2 <= 8.0 ** 2 and s * (x - cx) < 0),
                 (cx - 9, cy - 7, cx + 9, cy + 11)), col)
        tip = cx + s * 7
        draw(c, line(tip, cy + 2, tip - s * 3.5, cy - 2, 2), col)
        draw(c, line(tip, cy + 2, tip + s * 3.5, cy - 2, 2), col)
    elif kind == "sel_pic":
        for i in range(6):
            t = -9 + i * 3.4
            draw(c, line(cx + t, cy - 8, cx + t + 1.4, cy - 8, 1.4), col)
            draw(c, line(cx + t, cy + 8, cx + t + 1.4, cy + 8, 1.4), col)
        for i in range(5):
            t = -8 + i * 3.4
            draw(c, line(cx - 9, cy + t, cx - 9, cy + t + 1.4, 1.4), col)
            draw(c, line(cx + 9, cy + t, cx + 9, cy + t + 1.4, 1.4), col)
        draw(c, line(cx - 1, cy - 1, cx + 5, cy + 5, 1.8), col)
    elif kind == "insert_pic":
        draw(c, frame(cx - 9, cy - 7, cx + 9, cy + 7, 1.6, 1), col)
        draw(c, ((lambda x, y: y <= cy + 5 and y >= cy + 5 - (7 - abs(x - cx + 2))), (cx - 9, cy - 3, cx + 5, cy + 5)), col)
        draw(c, circle(cx + 4, cy - 2.5, 2), col)
    elif kind == "zoom":
        draw(c, frame(ox + 2, 5, ox + 39, 30, 1.2, 3), col)
    elif kind == "display_all":
        for dx, dy in ((-1, -1), (1, -1), (-1, 1), (1, 1)):
            x, y = cx + dx * 8, cy + dy * 7
            draw(c, line(x, y, x - dx * 4, y, 1.8), col)
            draw(c, line(x, y, x, y - dy * 4, 1.8), col)
    elif kind == "req_oper":
        draw(c, circle(cx, cy - 5, 4), col)
        draw(c, ((lambda x, y: (x - cx) ** 2 + (y - cy - 9) ** 2 <= 8.5 ** 2 and y <= cy + 8),
                 (cx - 9, cy, cx + 9, cy + 9)), col)
        draw(c, line(cx + 7, cy - 9, cx + 7, cy - 3, 1.8), col)
        draw(c, line(cx + 4, cy - 6, cx + 10, cy - 6, 1.8), col)
    elif kind == "delete":
        draw(c, rrect(cx - 6, cy - 4, cx + 6, cy + 9, 1.5), col)
        draw(c, line(cx - 8, cy - 6, cx + 8, cy - 6, 2), col)
        draw(c, line(cx - 2, cy - 9, cx + 2, cy - 9, 2), col)


WB_COLOURS = {"white": (255, 255, 255), "red": (255, 0, 0), "brown": (191, 85, 0), "yellow": (255, 240, 0),
              "green": (0, 166, 4), "blue": (0, 174, 255), "purple": (201, 80, 251), "custom": None}


def wb_tool(kind):
    c = Canvas(82, 35)
    wb_glyph(kind, c, 0, WB_GLYPH)
    draw(c, rrect(43, 2, 80, 33, 4), WB_SEL_TILE)
    wb_glyph(kind, c, 41, WHITE)
    return c


def wb_bar_title():
    # The grip the bar is dragged by.
    c = Canvas(47, 11)
    c.fill(lambda x, y: True, (32, 32, 34, 255))
    for i in range(5):
        draw(c, circle(15.5 + i * 4, 5.5, 1.1), (150, 150, 156, 255))
    return c


def wb_bar_arrow(down):
    c = Canvas(47, 20)
    y0, y1 = (7, 13) if down else (13, 7)
    draw(c, line(17.5, y0, 23.5, y1, 2), WB_GLYPH)
    draw(c, line(23.5, y1, 29.5, y0, 2), WB_GLYPH)
    return c


PICTURES.update({"IDB_BTN_WB_TOOL_%s" % kind.upper(): (lambda kind=kind: wb_tool(kind)) for kind in (
    "pencil", "line", "ellipse", "rect", "rect_erase", "clean_screen", "hand", "undo", "redo", "sel_pic",
    "insert_pic", "zoom", "display_all", "req_oper", "delete")})
PICTURES.update({"IDB_BTN_WB_TOOL_LINE_WIDTH_%d" % w: (lambda w=w: wb_tool("width_%d" % w)) for w in (2, 6, 9)})
PICTURES.update({"IDB_BTN_WB_TOOL_COLOR_%s" % name.upper(): (lambda name=name: wb_tool("colour_" + name))
                 for name in WB_COLOURS})
PICTURES.update({
    "IDB_WB_BAR_TITLE": wb_bar_title,
    "IDB_BTN_WB_SHOW_TOOL": lambda: wb_bar_arrow(True),
    "IDB_BTN_WB_HIDE_TOOL": lambda: wb_bar_arrow(False),
})


def wb_head_button(kind):
    """A button of the whiteboard's tab row (normal, hot, pushed, disabled) on the black row."""
    def paint(c, ox, state):
        if state in (1, 2):
            draw(c, rrect(ox + 1, 1, ox + 26, 26, 3), (255, 255, 255, 40 if state == 1 else 70))
        col = (90, 90, 96, 255) if state == 3 else WB_GLYPH
        cx, cy = ox + 13.5, 13.5
        if kind == "new":
            draw(c, line(cx, cy - 7, cx, cy + 7, 2), col)
            draw(c, line(cx - 7, cy, cx + 7, cy, 2), col)
        elif kind == "save":
            draw(c, frame(cx - 7, cy - 7, cx + 7, cy + 7, 1.6, 1.5), col)
            draw(c, rrect(cx - 4, cy - 7, cx + 4, cy - 2, 0.5), col)
            draw(c, rrect(cx - 4, cy + 2, cx + 4, cy + 5, 0.5), col)
        elif kind == "member":
            draw(c, circle(cx, cy - 3.5, 3.5), col)
            draw(c, ((lambda x, y: (x - cx) ** 2 + (y - cy - 8) ** 2 <= 7.5 ** 2 and y <= cy + 7),
                     (cx - 8, cy, cx + 8, cy + 7)), col)
        elif kind == "del_all":
            draw(c, rrect(cx - 5, cy - 3, cx + 5, cy + 8, 1.5), col)
            draw(c, line(cx - 7, cy - 5, cx + 7, cy - 5, 1.8), col)
            draw(c, line(cx - 2, cy - 8, cx + 2, cy - 8, 1.8), col)
    return strip(27, 27, 4, paint)


def wb_tab_bk():
    # The selected tab: a dark tile, stretched over the tab.
    c = Canvas(16, 31)
    draw(c, rrect(0, 2, 16, 33, 3), (58, 58, 64, 255))
    return c


def wb_tab_close():
    c = Canvas(14, 14)
    draw(c, circle(7, 7, 6.5), (90, 90, 96, 255))
    draw(c, line(4.5, 4.5, 9.5, 9.5, 1.4), WHITE)
    draw(c, line(9.5, 4.5, 4.5, 9.5, 1.4), WHITE)
    return c


PICTURES.update({
    "IDB_BTN_WB_NEW": lambda: wb_head_button("new"),
    "IDB_BTN_WB_SAVE": lambda: wb_head_button("save"),
    "IDB_BTN_WB_MEMBER": lambda: wb_head_button("member"),
    "IDB_BTN_WB_DEL_ALL": lambda: wb_head_button("del_all"),
    "IDB_BK_WB_TAB": wb_tab_bk,
    "IDB_BTN_WB_TAB_CLOSE": wb_tab_close,
})


# ---- inkpanel.dll's own icon and cursors --------------------------------------------
# The whiteboard window library carries its window icon 101 and the cursors of
# its tools (110 to 121); the generator writes them with inkpanel_res.rc.

def cur_file(c, hot_x, hot_y):
    """A CUR holding one 32-bit DIB with its hot spot."""
    head = struct.pack("<IiiHHIIiiII", 40, c.w, c.h * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    pixels = bytearray()
    for y in range(c.h - 1, -1, -1):
        for x in range(c.w):
            r, g, b, a = (int(round(max(0.0, min(1.0, v)) * 255)) for v in c.px[y * c.w + x])
            pixels += bytes((b, g, r, a))
    mask_row = ((c.w + 31) // 32) * 4
    blob = head + bytes(pixels) + bytes(mask_row * c.h)
    return (struct.pack("<HHH", 0, 2, 1) + struct.pack("<BBBBHHII", c.w, c.h, 0, 0, hot_x, hot_y, len(blob), 22)
            + blob)


BLACK = (0, 0, 0, 255)


def outlined(c, segments, width=2.0):
    """Segments drawn black over a white outline, so that they show on any page."""
    for x0, y0, x1, y1 in segments:
        draw(c, line(x0, y0, x1, y1, width + 2.4), WHITE)
    for x0, y0, x1, y1 in segments:
        draw(c, line(x0, y0, x1, y1, width), BLACK)


def arrow_segments(cx, cy, dx, dy, n=9.0, head=3.5):
    """A two-headed arrow through the centre along (dx, dy)."""
    ax, ay, bx, by = cx - dx * n, cy - dy * n, cx + dx * n, cy + dy * n
    px, py = -dy, dx
    segs = [(ax, ay, bx, by)]
    for ex, ey, s in ((ax, ay, 1), (bx, by, -1)):
        segs.append((ex, ey, ex + s * (dx + px) * head, ey + s * (dy + py) * head))
        segs.append((ex, ey, ex + s * (dx - px) * head, ey + s * (dy - py) * head))
    return segs


def wb_cursor(kind):
    c = Canvas(32, 32)
    if kind == "pencil":
        outlined(c, [(3, 28, 22, 9)], 4)
        draw(c, line(22, 9, 25, 6, 4), (43, 111, 214, 255))
        return cur_file(c, 2, 29)
    if kind == "cross":
        outlined(c, [(16, 5, 16, 27), (5, 16, 27, 16)], 1.6)
        return cur_file(c, 16, 16)
    if kind == "erase":
        draw(c, rrect(8, 8, 24, 24, 1), BLACK)
        draw(c, rrect(9.5, 9.5, 22.5, 22.5, 0.5), WHITE)
        return cur_file(c, 16, 16)
    if kind == "highlighter":
        draw(c, line(5, 27, 21, 11, 7), WHITE)
        draw(c, line(5, 27, 21, 11, 5), (245, 200, 0, 255))
        draw(c, line(21, 11, 25, 7, 5), BLACK)
        return cur_file(c, 3, 28)
    if kind in ("grab", "hand"):
        draw(c, rrect(8, 13, 24, 28, 5), BLACK)
        draw(c, rrect(9.5, 14.5, 22.5, 26.5, 4), WHITE)
        lengths = (4, 5, 5, 4) if kind == "grab" else (9, 11, 11, 9)
        for i, n in enumerate(lengths):
            x = 11 + i * 3.4
            draw(c, line(x, 15, x, 15 - n, 3.6), BLACK)
            draw(c, line(x, 15, x, 15 - n, 1.8), WHITE)
        return cur_file(c, 16, 16)
    if kind == "move":
        outlined(c, arrow_segments(16, 16, 1, 0) + arrow_segments(16, 16, 0, 1)[1:] + [(16, 7, 16, 25)], 1.6)
        return cur_file(c, 16, 16)
    d = {"nwse": (0.7071, 0.7071), "nesw": (0.7071, -0.7071), "we": (1, 0), "ns": (0, 1)}[kind]
    outlined(c, arrow_segments(16, 16, d[0], d[1]), 1.6)
    return cur_file(c, 16, 16)


INKPANEL_CURSORS = [
    (110, "pencil"), (111, "cross"), (112, "erase"), (113, "highlighter"), (114, "grab"), (115, "hand"),
    (116, "move"), (117, "nwse"), (118, "nesw"), (119, "we"), (120, "ns"), (121, "move"),
]


def inkpanel_files(jobs):
    lines = ["// Generated by genimages.py: inkpanel.dll's icon and cursor resources.", ""]
    items = [(101, "ICON", "101_inkpanel.ico", lambda: icon_set((16, 32)))]
    items += [(number, "CURSOR", "%d_%s.cur" % (number, kind), (lambda kind=kind: wb_cursor(kind)))
              for number, kind in INKPANEL_CURSORS]
    for number, word, name, make in items:
        jobs.append(("icons/" + name, make))
        lines.append('%d %s "icons/%s"' % (number, word, name))
    return "inkpanel_res.rc", lines



# ---- the conference view: picture-in-picture buttons, audio blocks, welcome pictures ----

def pip_button(glyph):
    """47 x 38 a state, four states (normal, hot, pushed, disabled): a button of the picture-in-picture
    window's bar, a white glyph on a dark round plate that lightens under the mouse."""
    c = Canvas(47 * 4, 38)
    plates = (150, 200, 230, 90)
    for state in range(4):
        ox = state * 47
        draw(c, rrect(ox + 3, 2, ox + 44, 36, 6), (0, 0, 0, plates[state]) if state != 1 else (70, 76, 88, 230))
        ink = WHITE if state != 3 else (255, 255, 255, 100)
        if glyph == "switch":
            draw(c, frame(ox + 12, 9, ox + 30, 23, 2, 2), ink)
            draw(c, rrect(ox + 21, 17, ox + 36, 29, 2), ink)
            draw(c, rrect(ox + 23, 19, ox + 34, 27, 1), (60, 64, 72, 255))
        else:
            draw(c, line(ox + 17, 12, ox + 30, 26, 2.6), ink)
            draw(c, line(ox + 30, 12, ox + 17, 26, 2.6), ink)
    return c


def audio_member_bk():
    """40 x 40: an audio member's block, a dark plate with a lighter top edge."""
    c = Canvas(40, 40)
    draw(c, rrect(0, 0, 40, 40, 0), (40, 44, 52, 255))
    draw(c, rrect(0, 0, 40, 2, 0), (62, 68, 80, 255))
    return c


def audio_member_name_bk():
    """40 x 39: the strip under an audio member's name."""
    c = Canvas(40, 39)
    draw(c, rrect(0, 0, 40, 39, 0), (0, 0, 0, 140))
    return c


def conf_record_bar_back():
    """16 x 32: the strip of the status bar over the full-screen video."""
    c = Canvas(16, 32)
    draw(c, rrect(0, 0, 16, 32, 0), (0, 0, 0, 190))
    return c


def welcome_back(n):
    """480 x 270: one of the three pictures the idle video area rotates, a dusk gradient with the mark."""
    w, h = 480, 270
    tops = {1: (22, 40, 74), 2: (18, 58, 60), 3: (52, 30, 70)}
    feet = {1: (10, 14, 24), 2: (8, 20, 22), 3: (18, 10, 26)}
    top, foot = tops[n], feet[n]
    c = Canvas(w, h)
    for y in range(h):
        t = y / float(h - 1)
        rgb = tuple(int(top[i] * (1 - t) + foot[i] * t) for i in range(3))
        for x in range(w):
            c.set_alpha(x, y, rgb, 1.0)
    # soft rings whose place differs per picture
    cx = {1: 340, 2: 140, 3: 240}[n]
    for r, a in ((120, 22), (80, 30), (44, 40)):
        draw(c, ring(cx, 130, r, r - 3), (255, 255, 255, a))
    logo_mark(c, 218, 206, 44)
    return c


PICTURES.update({
    "IDB_BTN_PIP_SWITCH": lambda: pip_button("switch"),
    "IDB_BTN_PIP_CLOSE": lambda: pip_button("close"),
    "IDB_AUDIO_MEMBER_BK": audio_member_bk,
    "IDB_AUDIO_MEMBER_NAME_BK": audio_member_name_bk,
    "IDB_CONF_RECORD_BAR_BACK": conf_record_bar_back,
    "IDB_WELCOME_BACK_1": lambda: welcome_back(1),
    "IDB_WELCOME_BACK_2": lambda: welcome_back(2),
    "IDB_WELCOME_BACK_3": lambda: welcome_back(3),
})

# ---- the recording bar ----------------------------------------------------------

def record_bar_button(glyph):
    """41 x 32 a state, three states (normal, hot, pushed): a glyph of the recording bar on its black strip."""
    def paint(c, ox, state):
        if state:
            draw(c, rrect(ox + 4, 3, ox + 37, 29, 4), (255, 255, 255, 40 if state == 1 else 70))
        ink = WHITE
        cx, cy = ox + 20.5, 16
        if glyph == "pause":
            draw(c, rrect(cx - 5, cy - 7, cx - 1.5, cy + 7, 0.8), ink)
            draw(c, rrect(cx + 1.5, cy - 7, cx + 5, cy + 7, 0.8), ink)
        elif glyph == "start":
            draw(c, catch_triangle((cx - 5, cy - 7), (cx + 7, cy), (cx - 5, cy + 7)), ink)
        elif glyph == "stop":
            draw(c, rrect(cx - 6, cy - 6, cx + 6, cy + 6, 1.5), (230, 60, 50, 255))
        else:
            # a folder
            draw(c, rrect(cx - 9, cy - 7, cx - 1, cy - 3, 1.2), ink)
            draw(c, rrect(cx - 9, cy - 5, cx + 9, cy + 7, 1.5), ink)
            draw(c, rrect(cx - 7.5, cy - 2, cx + 7.5, cy + 5.5, 1), (0, 0, 0, 255))
            draw(c, rrect(cx - 7.5, cy - 0.5, cx + 7.5, cy + 5.5, 1), (255, 205, 90, 255))
    return strip(41, 32, 3, paint)


def vod_bar_button(glyph):
    """34 x 34 a state, three states: the player's progress bar play and pause buttons on black."""
    def paint(c, ox, state):
        if state:
            draw(c, rrect(ox + 1, 1, ox + 33, 33, 5), (255, 255, 255, 40 if state == 1 else 70))
        cx, cy = ox + 17, 17
        if glyph == "pause":
            draw(c, rrect(cx - 6, cy - 8, cx - 2, cy + 8, 1), WHITE)
            draw(c, rrect(cx + 2, cy - 8, cx + 6, cy + 8, 1), WHITE)
        else:
            draw(c, catch_triangle((cx - 5, cy - 9), (cx + 8, cy), (cx - 5, cy + 9)), WHITE)
    return strip(34, 34, 3, paint)


def record_text_button():
    """80 x 32 a state, three states: the plate of the disk tip's text buttons."""
    def paint(c, ox, state):
        fills = ((60, 64, 72, 255), (82, 88, 100, 255), (44, 48, 56, 255))
        draw(c, rrect(ox + 4, 5, ox + 76, 27, 3), fills[state])
    return strip(80, 32, 3, paint)


def record_split_line():
    """1 x 32: the separator between the bar's groups."""
    c = Canvas(1, 32)
    draw(c, rrect(0, 8, 1, 24, 0), (90, 90, 90, 255))
    return c


def record_red_icon():
    """20 x 20: the red warning mark in front of the disk and finished texts."""
    c = Canvas(20, 20)
    draw(c, circle(10, 10, 9), RED)
    draw(c, rrect(9, 4.5, 11, 12, 0.8), WHITE)
    draw(c, circle(10, 15, 1.3), WHITE)
    return c


def record_big_red_dot():
    """10 x 10: the dot in front of the running time."""
    c = Canvas(10, 10)
    draw(c, circle(5, 5, 4.5), (235, 40, 30, 255))
    return c


def record_icon_strip(fw, fh):
    """Four frames fw x fh: the bar shrunk to its recording mark, a red dot that pulses beside a grey plate."""
    c = Canvas(fw * 4, fh)
    k = fh / 20.0
    for i in range(4):
        ox = i * fw
        draw(c, rrect(ox, 0, ox + fw, fh, 4 * k), (0, 0, 0, 200))
        r = (4.0 + (1.0, 2.0, 1.0, 0.0)[i]) * k
        draw(c, circle(ox + 11 * k, fh / 2.0, r), (235, 40, 30, 255))
        for j in range(3):
            x = ox + (22 + j * 12) * k
            draw(c, rrect(x, 7 * k, x + 8 * k, 13 * k, 1.2 * k), (255, 255, 255, 200 if j <= i % 3 else 90))
    return c


PICTURES.update({
    "IDB_CONF_RECORD_PAUSE": lambda: record_bar_button("pause"),
    "IDB_CONF_RECORD_START": lambda: record_bar_button("start"),
    "IDB_CONF_RECORD_STOP": lambda: record_bar_button("stop"),
    "IDB_CONF_RECORD_FILE": lambda: record_bar_button("file"),
    "IDB_BTN_VOD_PLAY": lambda: vod_bar_button("play"),
    "IDB_BTN_VOD_PAUSE": lambda: vod_bar_button("pause"),
    "IDB_CONF_RECORD_DEFAULT": record_text_button,
    "IDB_CONF_RECORD_SPLIT_LINE": record_split_line,
    "IDB_CONF_RECORD_RED_ICON": record_red_icon,
    "IDB_CONF_RECORD_BIG_RED_DOT": record_big_red_dot,
    "IDB_CONF_RECORD_BIT_ICON": lambda: record_icon_strip(65, 20),
    "IDB_CONF_RECORD_ICON": lambda: record_icon_strip(97, 30),
})


def list_vscroll_thumb():
    """A list's slim scroll thumb, 8 x 40 a state (normal, hot, pressed): a rounded grey bar whose
    4-pixel ends stay whole when the bar is stretched to the thumb's length."""
    def paint(c, ox, state):
        draw(c, rrect(ox + 1, 0, ox + 7, 40, 3), [(200, 204, 210, 255), (168, 174, 182, 255),
                                                  (140, 147, 156, 255)][state])
    return strip(8, 40, 3, paint)


PICTURES["IDB_LIST_VSCROLL_THUMB"] = list_vscroll_thumb


def triangle(pts):
    (ax, ay), (bx, by), (cx, cy) = pts

    def side(px, py, qx, qy, x, y):
        return (qx - px) * (y - py) - (qy - py) * (x - px)

    def inside(x, y):
        d1, d2, d3 = side(ax, ay, bx, by, x, y), side(bx, by, cx, cy, x, y), side(cx, cy, ax, ay, x, y)
        return not ((d1 < 0 or d2 < 0 or d3 < 0) and (d1 > 0 or d2 > 0 or d3 > 0))
    return inside, (min(ax, bx, cx), min(ay, by, cy), max(ax, bx, cx), max(ay, by, cy))


# The scroll bar every list and edit field shares: a pale track, grey arrow buttons that darken when hot and
# pressed, and a grey thumb inset from the track's sides.
SCROLL_TRACK = (240, 240, 240, 255)
SCROLL_BUTTON = [SCROLL_TRACK, (218, 218, 218, 255), (96, 96, 96, 255)]
SCROLL_ARROW = [(96, 96, 96, 255), (48, 48, 48, 255), (255, 255, 255, 255)]
SCROLL_THUMB = [(192, 192, 192, 255), (166, 166, 166, 255), (128, 128, 128, 255)]


def scrollbar_track():
    c = Canvas(16, 16)
    draw(c, rrect(0, 0, 16, 16, 0), SCROLL_TRACK)
    return c


def scrollbar_arrows():
    """16 x 16 cells: up, down, left, right, each normal, hot and pressed."""
    tips = [[(8, 5), (3.5, 10.5), (12.5, 10.5)], [(8, 11), (3.5, 5.5), (12.5, 5.5)],
            [(5, 8), (10.5, 3.5), (10.5, 12.5)], [(11, 8), (5.5, 3.5), (5.5, 12.5)]]
    c = Canvas(16 * 12, 16)
    for d, tip in enumerate(tips):
        for state in range(3):
            ox = (d * 3 + state) * 16
            draw(c, rrect(ox, 0, ox + 16, 16, 0), SCROLL_BUTTON[state])
            draw(c, triangle([(x + ox, y) for x, y in tip]), SCROLL_ARROW[state])
    return c


def scrollbar_thumb(horizontal):
    """40 long and 16 thick a state (normal, hot, pressed); 5-pixel ends stay whole when stretched."""
    if horizontal:
        return strip(40, 16, 3, lambda c, ox, st: draw(c, rrect(ox + 1, 3, ox + 39, 13, 3), SCROLL_THUMB[st]))
    return strip(16, 40, 3, lambda c, ox, st: draw(c, rrect(ox + 3, 1, ox + 13, 39, 3), SCROLL_THUMB[st]))


PICTURES.update({
    "IDB_SCROLLBAR_TRACK": scrollbar_track,
    "IDB_SCROLLBAR_ARROWS": scrollbar_arrows,
    "IDB_SCROLLBAR_VTHUMB": lambda: scrollbar_thumb(False),
    "IDB_SCROLLBAR_HTHUMB": lambda: scrollbar_thumb(True),
})


def main(argv):
    cache = None
    if len(argv) > 2 and argv[1] == "--cache":
        cache = os.path.abspath(argv[2])
        argv = argv[:1] + argv[3:]
    if len(argv) == 3 and argv[1] == "--setup":
        write_setup_images(argv[2], cache)
        return
    if len(argv) == 3 and argv[1] == "--refitter":
        write_refitter_images(argv[2], cache)
        return
    if len(argv) != 3:
        sys.exit(__doc__)
    src, out = argv[1], argv[2]
    index = configparser.ConfigParser()
    index.optionxform = str  # keys are case-sensitive names
    index.read(os.path.join(src, "resource.ini"), encoding="ascii")
    ids = {name: int(value) for name, value in index["RESOURCEID"].items()}

    missing = sorted(set(ids) - set(PICTURES))
    unused = sorted(set(PICTURES) - set(ids))
    if missing or unused:
        sys.exit("genimages: pictures without a drawing: %s; drawings without an index entry: %s"
                 % (missing, unused))
    if len(set(ids.values())) != len(ids):
        sys.exit("genimages: two pictures share a resource number")

    with open(os.path.join(src, "resource.ini"), "rb") as f:
        index_text = f.read()
    newest_input = max(os.path.getmtime(__file__), os.path.getmtime(os.path.join(src, "resource.ini")))
    lines = ["// Generated by genimages.py; do not edit.", ""]
    lines.append('RESOURCE_INI INI "resource.ini"')
    for name in sorted(os.listdir(os.path.join(src, "layout"))):
        number = name.split("_", 1)[0]
        if name.endswith(".xml") and number.isdigit():
            lines.append('%s XML "layout/%s"' % (number, name))
    jobs = []
    for name, number in sorted(ids.items(), key=lambda kv: kv[1]):
        # A layout edit alone need not draw everything again.
        jobs.append(("images/%s.png" % name, png_of(PICTURES[name])))
        lines.append('%d PNG "images/%s.png"' % (number, name))
    for number, name, make, delay in GIFS:
        jobs.append(("images/%s.gif" % name, (lambda make=make, delay=delay: gif_file(make(), delay))))
        lines.append('%d GIF "images/%s.gif"' % (number, name))
    scripts = [icon_files(jobs),
               icon_files(jobs, CONFDESK_ICONS, "confdesk_icons.rc", "confdesk.exe's"),
               icon_files(jobs, PLAYER_ICONS, "vlplayer_icons.rc", "vlplayer.exe's"),
               inkpanel_files(jobs)]
    produce(out, jobs, newest_input, cache, "skin", index_text)
    for name, icon_lines in scripts:
        write_rc(out, name, icon_lines)
    # Written every time: windres does not see the layouts it includes, so a
    # fresh script is what makes it build the library again.
    write_rc(out, "ovraresource.rc", lines)


if __name__ == "__main__":
    main(sys.argv)
