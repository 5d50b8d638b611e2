"""Draws the button pictures of the skinned media player.

usage: mediaplayer.py OUTPUT_FOLDER

Writes 27 bitmaps, one per button and state, named STATE_BUTTON.bmp: the
states EN (enabled), DI (disabled) and CL (coloured), the buttons MPPLAY,
MPPAUSE, MPSTOP, MPNEXT, MPPREV, MPSTEP, MPBACK, MPRECORD and MPEJECT. Each
is 16 x 14, its background olive (128, 128, 0), the colour the player's
panel leaves see-through; no glyph pixel is olive. Shapes are sampled at
pixel centres without smoothing, so no edge pixel mixes with the olive.
"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tools", "skinart"))

from skinart import Canvas, arguments, disc, polygon, union, write_bmp24  # noqa: E402

WIDTH, HEIGHT = 16, 14
SEE_THROUGH = (128, 128, 0)

ENABLED = (24, 32, 40)           # near black
DISABLED = (128, 128, 128)       # grey, over a white copy one pixel right and down
DISABLED_LIGHT = (255, 255, 255)
GREEN, AMBER, RED, BLUE, PURPLE = (0, 140, 40), (220, 170, 0), (200, 30, 30), (30, 80, 200), (110, 40, 160)


def box(x0, y0, x1, y1):
    """Rectangle [x0, x1) x [y0, y1)."""
    return polygon([(x0, y0), (x1, y0), (x1, y1), (x0, y1)])


def right(x0, y0, x1, y1):
    """Triangle pointing right inside [x0, x1) x [y0, y1)."""
    return polygon([(x0, y0), (x1, (y0 + y1) / 2), (x0, y1)])


def left(x0, y0, x1, y1):
    return polygon([(x1, y0), (x0, (y0 + y1) / 2), (x1, y1)])


# Each button: its resource name, its shape, and its colour when coloured.
BUTTONS = [
    ("MPPLAY", right(5, 2, 12, 12), GREEN),
    ("MPPAUSE", union(box(4, 2, 7, 12), box(9, 2, 12, 12)), AMBER),
    ("MPSTOP", box(4, 3, 12, 11), RED),
    ("MPNEXT", union(right(3, 2, 10, 12), box(10, 2, 12, 12)), BLUE),
    ("MPPREV", union(box(4, 2, 6, 12), left(6, 2, 13, 12)), BLUE),
    ("MPSTEP", union(box(3, 3, 5, 11), right(7, 2, 13, 12)), BLUE),
    ("MPBACK", union(left(3, 2, 9, 12), box(11, 3, 13, 11)), BLUE),
    ("MPRECORD", disc(8, 7, 4.5), RED),
    ("MPEJECT", union(polygon([(3, 8), (8, 2), (13, 8)]), box(3, 10, 13, 12)), PURPLE),
]


def glyph(shape, colour, light=None):
    c = Canvas(WIDTH, HEIGHT, SEE_THROUGH)
    if light:
        for y in range(HEIGHT):
            for x in range(WIDTH):
                if shape(x + 0.5 - 1, y + 0.5 - 1):
                    c.put(x, y, light)
    for y in range(HEIGHT):
        for x in range(WIDTH):
            if shape(x + 0.5, y + 0.5):
                c.put(x, y, colour)
    return c


def pictures():
    out = {}
    for name, shape, coloured in BUTTONS:
        out["EN_" + name] = glyph(shape, ENABLED)
        out["DI_" + name] = glyph(shape, DISABLED, DISABLED_LIGHT)
        out["CL_" + name] = glyph(shape, coloured)
    return out


def main(argv):
    folder, = arguments(argv, ["OUTPUT_FOLDER"])
    os.makedirs(folder, exist_ok=True)
    for name, canvas in pictures().items():
        write_bmp24(os.path.join(folder, name + ".bmp"), canvas)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
