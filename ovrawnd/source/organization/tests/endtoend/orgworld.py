#!/usr/bin/env python3
"""The demo world with an organisation from genworld.py in place of its own
(Chinese names, one large department 2), so that demo1 logs in on the demo
servers and meets a company of any size.

    orgworld.py DEMO_WORLD GENWORLD_FOLDER OUT DEPARTMENTS PEOPLE LARGE
"""
import json
import sys


def main():
    demo, tools, out = sys.argv[1:4]
    departments, people, large = (int(v) for v in sys.argv[4:7])
    sys.path.insert(0, tools)
    import genworld
    with open(demo, encoding="utf-8") as f:
        world = json.load(f)
    world["organisation"] = genworld.build(departments, people, 7, "unused", True, large)["organisation"]
    with open(out, "w", encoding="utf-8") as f:
        json.dump(world, f, ensure_ascii=False)


if __name__ == "__main__":
    main()
