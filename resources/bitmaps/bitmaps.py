"""Draws the program's own bitmap resources.

usage: bitmaps.py OUTPUT_FOLDER

- TRACK.bmp (16 x 4) and TRACKVERT.bmp (4 x 16): the sunken groove of track
  bars when a skin has none, 16-colour bitmaps with exactly the rows below.
- ZAZUROVIDOR.bmp (64 x 16): four 16 x 16 menu glyphs, restore, maximise,
  minimise and close. It is loaded with white as the mask colour, so white
  is the see-through background and no glyph pixel is white.
"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tools", "skinart"))

from skinart import Canvas, arguments, write_bmp4, write_bmp24  # noqa: E402

# The standard 16-colour palette; the grooves use silver (S), grey (D) and
# white (L).
PALETTE16 = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128), (0, 128, 128),
    (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0), (0, 0, 255),
    (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
GROOVE_INDEX = {"S": 7, "D": 8, "L": 15}

TRACK_ROWS = [
    "SSDDDDDDDDDDDDLL",
    "SSLLLLLLLLLLLLLL",
    "DSLLLLLLLLLLLLLL",
    "SSLLLLLLLLLLLLLL",
]
TRACKVERT_ROWS = ["SSDS", "SSSS"] + ["DLLL"] * 12 + ["LLLL"] * 2

MASK = (255, 255, 255)
GLYPH = (44, 62, 72)        # slate, for restore, maximise and minimise
CLOSE = (168, 56, 48)       # a muted red for close

# Each glyph as rectangles (x0, y0, x1, y1), end exclusive, in its 16 x 16
# cell.
GLYPHS = [
    ("restore", GLYPH, [
        (6, 3, 13, 5), (12, 5, 13, 10), (10, 9, 12, 10), (6, 5, 7, 6),   # the window behind
        (3, 6, 10, 8), (3, 8, 4, 13), (9, 8, 10, 13), (3, 12, 10, 13),   # the window in front
    ]),
    ("maximise", GLYPH, [(3, 3, 13, 5), (3, 5, 4, 13), (12, 5, 13, 13), (3, 12, 13, 13)]),
    ("minimise", GLYPH, [(4, 10, 12, 12)]),
    ("close", CLOSE, [(3 + i, 3 + i, 5 + i, 4 + i) for i in range(9)] +
                     [(11 - i, 3 + i, 13 - i, 4 + i) for i in range(9)]),
]


def groove(rows):
    return [[GROOVE_INDEX[ch] for ch in row] for row in rows]


def menu_glyphs():
    c = Canvas(16 * len(GLYPHS), 16, MASK)
    for cell, (_, colour, rects) in enumerate(GLYPHS):
        for x0, y0, x1, y1 in rects:
            c.fill(cell * 16 + x0, y0, cell * 16 + x1, y1, colour)
    return c


def main(argv):
    folder, = arguments(argv, ["OUTPUT_FOLDER"])
    os.makedirs(folder, exist_ok=True)
    write_bmp4(os.path.join(folder, "TRACK.bmp"), groove(TRACK_ROWS), PALETTE16)
    write_bmp4(os.path.join(folder, "TRACKVERT.bmp"), groove(TRACKVERT_ROWS), PALETTE16)
    write_bmp24(os.path.join(folder, "ZAZUROVIDOR.bmp"), menu_glyphs())
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
