"""Draws the pictures of the "Yemo" skin (夜墨, ink at night): a dark skin with
light text on dark faces, an ink-blue caption and amber accents.

usage: yemo.py OUTPUT_FOLDER

Writes every BMP the skin's INI text names, a copy of that INI text and
preview.png into OUTPUT_FOLDER. The shapes and sizes are those of
tools/skinart/skinparts.py, as for our first skin; every colour is in
PALETTE below. The INI text (yemo.ini) carries the same margins and frame
counts as the first skin's and this skin's own colours.
"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "tools", "skinart"))

import skinparts  # noqa: E402
from skinart import arguments  # noqa: E402

PALETTE = {
    # Caption and window frame, active and inactive.
    "caption_top": (46, 58, 84),
    "caption_bottom": (22, 28, 44),
    "caption_shine": (84, 100, 134),
    "frame_edge": (8, 10, 16),
    "frame_inner": (62, 72, 92),
    "caption_text": (236, 240, 248),
    "inactive_top": (52, 56, 62),
    "inactive_bottom": (38, 41, 46),
    "inactive_shine": (72, 76, 84),
    "inactive_edge": (20, 22, 26),
    "inactive_inner": (58, 62, 70),
    "inactive_text": (168, 174, 184),
    # Title-button glyphs and states.
    "glyph": (232, 236, 244),
    "glyph_inactive": (150, 156, 166),
    "close_hot": (196, 64, 56),
    "close_pressed": (150, 40, 34),
    # The face of windows and controls.
    "face": (36, 39, 45),
    "face_light": (48, 52, 60),
    "window": (24, 26, 31),
    "text": (226, 230, 236),
    "text_disabled": (112, 118, 128),
    "line": (84, 90, 102),
    "line_light": (60, 65, 75),
    "shadow": (18, 20, 24),
    "dark_shadow": (6, 7, 9),
    "accent": (230, 168, 60),
    "accent_dark": (176, 120, 32),
    "accent_light": (120, 96, 52),
    "hot_line": (214, 156, 64),
    # Push buttons: (top, bottom) gradients and borders by state.
    "button_normal": ((64, 69, 80), (46, 50, 58)),
    "button_hot": ((78, 82, 92), (56, 60, 68)),
    "button_pressed": ((30, 32, 38), (44, 47, 54)),
    "button_disabled": ((42, 45, 51), (40, 43, 49)),
    "button_border": (96, 102, 116),
    "button_border_disabled": (62, 66, 74),
    # Menus.
    "menu": (32, 35, 41),
    "menu_select": (74, 62, 40),
    "menu_select_line": (170, 124, 52),
    "menubar_top": (44, 48, 56),
    "menubar_bottom": (34, 37, 43),
    # Scroll bars and tracks.
    "track": (30, 33, 38),
    "track_disabled": (34, 36, 41),
    "thumb": (78, 84, 96),
    "thumb_hot": (100, 106, 118),
    "thumb_pressed": (150, 112, 52),
    "arrow": (170, 176, 188),
    "arrow_disabled": (74, 78, 88),
    "arrow_hot_back": (52, 56, 64),
    "arrow_pressed_back": (70, 60, 42),
    "track_pressed": (40, 43, 50),
    "track_hot": (36, 39, 45),
    "grip_dark": {"normal": (50, 54, 62), "pressed": (96, 70, 30), "hot": (64, 68, 78)},
    "grip_light": {"normal": (120, 126, 138), "pressed": (220, 170, 90), "hot": (150, 156, 168)},
    # Small lights: a button's top shine, the tick, bevels and grips.
    "button_shine": (88, 94, 106),
    "tick": (24, 26, 31),
    "bevel_light": (70, 75, 86),
    # Tabs, progress bars, group box captions, headers.
    "tab_normal": ((44, 48, 56), (36, 39, 45)),
    "tab_hot": ((58, 62, 72), (44, 48, 56)),
    "groove_top": (22, 24, 28),
    "bar_top": (246, 196, 104),
    "bar_shine": (252, 222, 160),
    "label": (48, 52, 60),
    "header_normal": ((56, 60, 70), (42, 45, 52)),
    "header_hot": ((70, 66, 58), (54, 50, 44)),
}


def main(argv):
    folder, = arguments(argv, ["OUTPUT_FOLDER"])
    skinparts.write_skin(folder, PALETTE, os.path.join(HERE, "yemo.ini"))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
