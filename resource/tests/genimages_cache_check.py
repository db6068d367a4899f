#!/usr/bin/env python3
"""The picture generator's cache: a second build tree gets byte for byte the
pictures the first one drew, without drawing; an entry a tree cannot use
(another generator, missing files) is drawn again.

usage: genimages_cache_check.py  (exits non-zero on the first fault)
"""
import os
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools"))
import genimages as g  # noqa: E402

# A few pictures of each kind the trees carry: a PNG, an icon, a cursor, a GIF.
JOBS = [
    ("images/IDB_SCROLLBAR_TRACK.png", g.png_of(g.PICTURES["IDB_SCROLLBAR_TRACK"])),
    ("images/IDB_VELMORA_LOGO.png", g.png_of(g.PICTURES["IDB_VELMORA_LOGO"])),
    ("icons/502_transparent.ico", lambda: g.icon_set((16,), transparent=True)),
    ("icons/110_pencil.cur", lambda: g.wb_cursor("pencil")),
    ("images/refitter_137.gif", g.refitter_gif),
]
EXPECTED = {rel: make() for rel, make in JOBS}


def fail(why):
    sys.exit("genimages cache: " + why)


def files(out):
    found = {}
    for rel, _ in JOBS:
        with open(os.path.join(out, rel), "rb") as f:
            found[rel] = f.read()
    return found


def no_drawing(jobs):
    fail("drew %d pictures that the cache holds" % len(jobs))


def main():
    root = tempfile.mkdtemp(prefix="genimages-cache-")
    try:
        cache = os.path.join(root, "cache")
        first, second, third = (os.path.join(root, n) for n in ("first", "second", "third"))

        # The first tree draws (over the worker processes) and keeps the pictures.
        g.produce(first, JOBS, 0, cache, "check")
        if files(first) != EXPECTED:
            fail("the pictures drawn by the workers differ from those drawn in this process")
        entry = g.cache_entry(cache, "check")
        if not os.path.isdir(entry):
            fail("nothing was kept in %s" % cache)

        # The second takes them from the cache alone.
        drawn = g.draw_all
        g.draw_all = no_drawing
        try:
            g.produce(second, JOBS, 0, cache, "check")
        finally:
            g.draw_all = drawn
        if files(second) != EXPECTED:
            fail("the pictures copied from the cache differ from those drawn")

        # Another generator's text or input names another entry.
        if g.cache_entry(cache, "check", b"another index") == entry:
            fail("another input shares the entry")

        # An entry that lost a file is not taken: the missing picture is drawn.
        os.remove(os.path.join(entry, JOBS[0][0]))
        g.produce(third, JOBS, 0, cache, "check")
        if files(third) != EXPECTED:
            fail("a tree beside an incomplete entry got other pictures")
        if not os.path.isfile(os.path.join(entry, JOBS[0][0])):
            fail("the incomplete entry was not mended")
        print("genimages cache: %d pictures drawn, kept and copied alike" % len(JOBS))
    finally:
        shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    main()
