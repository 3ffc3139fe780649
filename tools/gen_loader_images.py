#!/usr/bin/env python3
"""Draws the add-in loader's icon and writes it as a C++ byte array.

The Help button of the ribbon shows icon 211 of the loader library: a blue disc with a white
question mark, drawn below at 32 by 32 pixels. The output is addin-loader/loader_images.inc,
which addin-loader/loader_resources.cpp includes. The PNG writer is the resource library's.

Run from the repository root: tools/gen_loader_images.py
"""
import os
import sys

sys.dont_write_bytecode = True  # the tree stays as checked out
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gen_xtras_images import array, png_rgba  # noqa: E402

SIZE = 32

# The question mark, white on the disc; '.' lets the disc show through.
QUESTION_MARK = [
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "............wwwwwwww............",
    "...........wwwwwwwwww...........",
    "..........wwww....wwww..........",
    "..........www......www..........",
    "....................www.........",
    "....................www.........",
    "...................wwww.........",
    "..................wwww..........",
    ".................wwww...........",
    "................wwww............",
    "...............wwww.............",
    "...............www..............",
    "...............www..............",
    "...............www..............",
    "................................",
    "................................",
    "...............www..............",
    "...............www..............",
    "...............www..............",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
]


def help_icon():
    rows = []
    centre = (SIZE - 1) / 2
    for y in range(SIZE):
        row = ""
        for x in range(SIZE):
            distance = ((x - centre) ** 2 + (y - centre) ** 2) ** 0.5
            if QUESTION_MARK[y][x] == "w" and distance < 14:
                row += "w"
            elif distance < 13.5:
                row += "b"
            elif distance < 15.5:
                row += "n"
            else:
                row += "."
        rows.append(row)
    return rows


def main():
    out = [
        "// Written by tools/gen_loader_images.py from its drawing; run it again after changing the picture.",
        array("kHelpIconPngFile", png_rgba(help_icon())),
        "",
    ]
    with open("addin-loader/loader_images.inc", "w") as f:
        f.write("\n\n".join(out))


if __name__ == "__main__":
    main()
