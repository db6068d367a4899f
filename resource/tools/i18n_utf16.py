#!/usr/bin/env python3
"""Writes the language files as the product ships them.

The files are kept in UTF-8 in the repository so that they stay readable in
reviews; the program folder gets UTF-16LE copies with a byte order mark. A
file that is not well-formed XML stops the build with its line.

usage: i18n_utf16.py OUTPUT_DIR FILE...
"""
import os
import re
import sys
import xml.etree.ElementTree as ET


def main(argv):
    if len(argv) < 3:
        sys.exit(__doc__)
    out = argv[1]
    os.makedirs(out, exist_ok=True)
    for path in argv[2:]:
        with open(path, "rb") as f:
            data = f.read()
        if data.startswith(b"\xef\xbb\xbf"):
            data = data[3:]
        try:
            ET.fromstring(data)
        except ET.ParseError as e:
            sys.exit("%s: %s" % (path, e))
        text = data.decode("utf-8")
        text = re.sub(r'(<\?xml[^>]*encoding=")[^"]*(")', r"\1UTF-16\2", text, count=1)
        text = text.replace("\r\n", "\n").replace("\n", "\r\n")
        with open(os.path.join(out, os.path.basename(path)), "wb") as f:
            f.write(b"\xff\xfe" + text.encode("utf-16-le"))


if __name__ == "__main__":
    main(sys.argv)
