"""Draws the gallery's pictures: menu and button glyphs, the image buttons'
frames, the images of the image panel and the background picture.

usage: art.py OUTPUT_FOLDER

Every file is a 24-bit BMP named after the resource the gallery loads:
- GLYPHS.bmp (64 x 16): four 16 x 16 glyphs for the menus' image list
  (open, save, more, copy) on white, the list's mask colour.
- BITBTN.bmp (16 x 16): the bit button's glyph; its bottom-left pixel
  (magenta) is the see-through colour, as for every button glyph.
- SPEED1.bmp .. SPEED3.bmp (16 x 16): bold, italic and underline marks for
  the group of speed buttons.
- IMBTN.bmp (80 x 20): the image buttons' four frames side by side
  (normal, disabled, pushed, hot).
- IMBTNFULL.bmp (110 x 136): the full-picture image button's four frames of
  110 x 34, one above the other.
- IMAGE1.bmp .. IMAGE3.bmp (100 x 70): the image panel's pictures.
- BACKDROP.bmp (380 x 150): a landscape under the transparent panel.
"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tools", "skinart"))

from skinart import (KEY, Canvas, arguments, disc, mix, polygon, rounded_rect,  # noqa: E402
                     segment, strip, write_pictures)

WHITE = (255, 255, 255)
INK = (40, 56, 70)
TEAL = (38, 128, 132)
AMBER = (214, 150, 40)
RED = (176, 62, 52)


def glyph(draw, background=WHITE):
    c = Canvas(16, 16, background)
    draw(c)
    return c


def folder(c):
    c.shape(polygon([(1, 4), (6, 4), (7, 6), (15, 6), (15, 14), (1, 14)]), AMBER)
    c.hline(1, 15, 13, INK)


def disk(c):
    c.shape(rounded_rect(1, 1, 15, 15, 2), TEAL)
    c.fill(4, 2, 12, 7, WHITE)
    c.fill(4, 10, 12, 15, INK)


def arrow(c):
    c.shape(polygon([(4, 2), (12, 8), (4, 14)]), RED)


def copy(c):
    c.fill(2, 1, 10, 11, INK)
    c.fill(3, 2, 9, 10, WHITE)
    c.fill(6, 5, 14, 15, INK)
    c.fill(7, 6, 13, 14, WHITE)


def tick(c):
    c.shape(segment(2, 9, 6, 13, 2.4), TEAL)
    c.shape(segment(6, 13, 14, 3, 2.4), TEAL)


def letter_bold(c):
    c.fill(4, 2, 7, 14, INK)
    c.shape(rounded_rect(6, 2, 12, 8, 3), INK)
    c.shape(rounded_rect(6, 7, 13, 14, 3), INK)
    c.fill(7, 4, 10, 6, KEY)
    c.fill(7, 9, 11, 12, KEY)


def letter_italic(c):
    c.shape(segment(9, 2, 6, 14, 2.2), INK)
    c.hline(6, 13, 2, INK)
    c.hline(3, 10, 13, INK)


def letter_underline(c):
    c.fill(4, 2, 6, 10, INK)
    c.fill(10, 2, 12, 10, INK)
    c.fill(5, 9, 11, 11, INK)
    c.hline(3, 13, 13, INK)


def image_button_frames(width, height, stacked):
    looks = [(TEAL, WHITE), ((170, 170, 170), (230, 230, 230)), (INK, AMBER), (AMBER, WHITE)]
    frames = []
    for back, mark in looks:
        f = Canvas(width, height, back)
        f.vgradient(0, 0, width, height, mix(back, WHITE, 0.35), back)
        f.shape(disc(height / 2, height / 2, height * 0.3), mark)
        frames.append(f)
    return strip(frames, stacked)


def scene(width, height, sky_top, sky_bottom, hill, sun):
    c = Canvas(width, height)
    c.vgradient(0, 0, width, height, sky_top, sky_bottom)
    c.shape(disc(width * 0.75, height * 0.3, height * 0.13), sun)
    c.shape(polygon([(0, height), (0, height * 0.7), (width * 0.3, height * 0.45), (width * 0.6, height * 0.72),
                     (width * 0.8, height * 0.55), (width, height * 0.68), (width, height)]), hill)
    return c


def main():
    (out,) = arguments(sys.argv, ["OUTPUT_FOLDER"])
    pictures = {
        "GLYPHS.bmp": strip([glyph(folder), glyph(disk), glyph(arrow), glyph(copy)]),
        "BITBTN.bmp": glyph(tick, KEY),
        "SPEED1.bmp": glyph(letter_bold, KEY),
        "SPEED2.bmp": glyph(letter_italic, KEY),
        "SPEED3.bmp": glyph(letter_underline, KEY),
        "IMBTN.bmp": image_button_frames(20, 20, False),
        "IMBTNFULL.bmp": image_button_frames(110, 34, True),
        "IMAGE1.bmp": scene(100, 70, (150, 196, 220), (226, 236, 240), (70, 130, 90), (250, 220, 120)),
        "IMAGE2.bmp": scene(100, 70, (60, 70, 120), (200, 120, 110), (50, 60, 80), (250, 190, 120)),
        "IMAGE3.bmp": scene(100, 70, (230, 200, 150), (250, 240, 220), (150, 110, 70), (255, 250, 230)),
        "BACKDROP.bmp": scene(380, 150, (120, 170, 200), (220, 232, 238), (60, 110, 90), (250, 226, 150)),
    }
    write_pictures(out, pictures)


if __name__ == "__main__":
    main()
