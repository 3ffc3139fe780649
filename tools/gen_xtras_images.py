#!/usr/bin/env python3
"""Draws the images of the resource library and writes them as C++ byte arrays.

The pictures are pixel art below; the output is resources/xtras_images.inc, which
resources/jov_xtras.cpp includes: the toolbar strip as a 16-colour BMP file and as a PNG file
with alpha, and the column-header button strip as a PNG file with alpha.

Run from the repository root: tools/gen_xtras_images.py
"""
import struct
import zlib

# Pixel letters: '.' is the background (transparent), the others are colours of the standard
# 16-colour palette, so the bitmap needs no other colours.
PALETTE16 = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128), (0, 128, 128),
    (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0), (0, 0, 255),
    (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
# letter -> palette index; the background is magenta, the toolbar's transparent colour.
LETTERS = {'.': 13, 'k': 0, 'b': 12, 'n': 4, 'r': 9, 'g': 8, 'y': 11, 'w': 15}

SORT_A_TO_Z = [
    "................",
    "..k.........n...",
    ".k.k........n...",
    "k...k.......n...",
    "kkkkk.......n...",
    "k...k.......n...",
    "k...k.......n...",
    "............n...",
    "kkkkk.......n...",
    "...k........n...",
    "..k.......n.n.n.",
    ".k.........nnn..",
    "kkkkk.......n...",
    "................",
    "................",
    "................",
]
SORT_Z_TO_A = [
    "................",
    "kkkkk.......n...",
    "...k........n...",
    "..k.........n...",
    ".k..........n...",
    "kkkkk.......n...",
    "............n...",
    "..k.........n...",
    ".k.k........n...",
    "k...k.......n...",
    "kkkkk.....n.n.n.",
    "k...k......nnn..",
    "k...k.......n...",
    "................",
    "................",
    "................",
]
CLEAR_FILTER = [
    "................",
    "kkkkkkkkkk......",
    "kyyyyyyyyk......",
    ".kyyyyyyk.......",
    "..kyyyyk........",
    "...kyyk.........",
    "...kyyk.........",
    "...kyyk.........",
    "...kyyk..r...r..",
    "...kyyk...r.r...",
    "...kyyk....r....",
    "...kyyk...r.r...",
    "....kkk..r...r..",
    "................",
    "................",
    "................",
]
SET_FILTER = [
    "................",
    "kkkkkkkkkk......",
    "kyyyyyyyyk......",
    ".kyyyyyyk.......",
    "..kyyyyk........",
    "...kyyk.........",
    "...kyyk.........",
    "...kyyk.........",
    "...kyyk....n....",
    "...kyyk....n....",
    "...kyyk..nnnnn..",
    "...kyyk....n....",
    "....kkk....n....",
    "................",
    "................",
    "................",
]

# Column-header buttons, 12x12: the menu button, sorted up, sorted down, filtered, filtered and
# sorted up, filtered and sorted down.
MENU_BUTTON = [
    "............",
    "............",
    "............",
    "............",
    "..kkkkkkk...",
    "...kkkkk....",
    "....kkk.....",
    ".....k......",
    "............",
    "............",
    "............",
    "............",
]
SORTED_UP = [
    "............",
    "............",
    ".....k......",
    "....kkk.....",
    "...kkkkk....",
    "..kkkkkkk...",
    "............",
    "..kkkkkkk...",
    "...kkkkk....",
    "....kkk.....",
    ".....k......",
    "............",
]
SORTED_DOWN = [
    "............",
    "............",
    ".....k......",
    "....kkk.....",
    "...kkkkk....",
    "............",
    "..kkkkkkk...",
    "..kkkkkkk...",
    "...kkkkk....",
    "....kkk.....",
    ".....k......",
    "............",
]
FILTERED = [
    "............",
    ".kkkkkkkkk..",
    ".kbbbbbbbk..",
    "..kbbbbbk...",
    "...kbbbk....",
    "....kbk.....",
    "....kbk.....",
    "....kbk.....",
    "....kbk.....",
    "....kbk.....",
    ".....kk.....",
    "............",
]
FILTERED_UP = [
    "............",
    "kkkkkkk.....",
    "kbbbbbk...k.",
    ".kbbbk...kkk",
    "..kbk...kkkk",
    "..kbk.......",
    "..kbk...kkkk",
    "..kbk....kkk",
    "..kbk.....k.",
    "..kbk.......",
    "...kk.......",
    "............",
]
FILTERED_DOWN = [
    "............",
    "kkkkkkk.....",
    "kbbbbbk...k.",
    ".kbbbk...kkk",
    "..kbk...kkkk",
    "..kbk.......",
    "..kbk...kkkk",
    "..kbk...kkkk",
    "..kbk....kkk",
    "..kbk.....k.",
    "...kk.......",
    "............",
]


def strip(images, size):
    rows = []
    for y in range(size):
        row = ""
        for image in images:
            assert len(image) == size and all(len(r) == size for r in image), image
            row += image[y]
        rows.append(row)
    return rows


def bmp4(rows):
    """A bottom-up 4-bit BMP file (BITMAPINFOHEADER, 16-colour palette)."""
    width, height = len(rows[0]), len(rows)
    stride = ((width * 4 + 31) // 32) * 4
    pixels = b""
    for row in reversed(rows):
        line = bytearray()
        for x in range(0, width, 2):
            hi = LETTERS[row[x]]
            lo = LETTERS[row[x + 1]] if x + 1 < width else 0
            line.append(hi << 4 | lo)
        pixels += bytes(line) + b"\0" * (stride - len(line))
    palette = b"".join(bytes((b, g, r, 0)) for (r, g, b) in PALETTE16)
    offset = 14 + 40 + len(palette)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 4, 0, len(pixels), 2835, 2835, 16, 0)
    header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    return header + info + palette + pixels


def png_rgba(rows):
    """An 8-bit RGBA PNG file; the background letter is fully transparent."""
    width, height = len(rows[0]), len(rows)
    raw = b""
    for row in rows:
        raw += b"\0"
        for ch in row:
            if ch == '.':
                raw += bytes((0, 0, 0, 0))
            else:
                raw += bytes(PALETTE16[LETTERS[ch]]) + b"\xff"

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    ihdr = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def array(name, data):
    lines = [f"constexpr std::uint8_t {name}[] = {{"]
    for i in range(0, len(data), 16):
        lines.append("    " + ", ".join(f"0x{b:02x}" for b in data[i:i + 16]) + ",")
    lines.append("};")
    return "\n".join(lines)


def main():
    toolbar = strip([SORT_A_TO_Z, SORT_Z_TO_A, CLEAR_FILTER, SET_FILTER], 16)
    header = strip([MENU_BUTTON, SORTED_UP, SORTED_DOWN, FILTERED, FILTERED_UP, FILTERED_DOWN], 12)
    out = [
        "// Written by tools/gen_xtras_images.py from its pixel art; run it again after changing a picture.",
        array("kToolbarBitmapFile", bmp4(toolbar)),
        array("kToolbarPngFile", png_rgba(toolbar)),
        array("kHeaderButtonsPngFile", png_rgba(header)),
        "",
    ]
    with open("resources/xtras_images.inc", "w") as f:
        f.write("\n\n".join(out))


if __name__ == "__main__":
    main()
