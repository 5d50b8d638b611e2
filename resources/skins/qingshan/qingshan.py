"""Draws the pictures of the "Qingshan" skin: a calm blue-green caption with a
gradient, a light face colour and rounded controls.

usage: qingshan.py OUTPUT_FOLDER

Writes every BMP the skin's INI text names, a copy of that INI text and
preview.png (a mock window made of the pictures) into OUTPUT_FOLDER. The
shapes and sizes are those of tools/skinart/skinparts.py; every colour is in
PALETTE below, which names every key a skin's palette must give. The INI
text (qingshan.ini) carries the margins and frame counts of those sizes.
"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "tools", "skinart"))

import skinparts  # noqa: E402
from skinart import arguments  # noqa: E402

PALETTE = {
    # Caption and window frame, active and inactive. The caption text and
    # the title-button glyphs read on every row of their gradient: white
    # on the deep active one, dark on the pale inactive one.
    "caption_top": (50, 116, 132),
    "caption_bottom": (28, 84, 100),
    "caption_shine": (112, 168, 180),
    "frame_edge": (28, 76, 92),
    "frame_inner": (122, 172, 184),
    "caption_text": (255, 255, 255),
    "inactive_top": (222, 229, 232),
    "inactive_bottom": (196, 207, 212),
    "inactive_shine": (238, 242, 243),
    "inactive_edge": (104, 118, 126),
    "inactive_inner": (186, 198, 203),
    "inactive_text": (52, 64, 70),
    # Title-button glyphs and states.
    "glyph": (244, 250, 251),
    "glyph_inactive": (84, 98, 106),
    "close_hot": (210, 82, 72),
    "close_pressed": (168, 56, 48),
    # The face of windows and controls.
    "face": (238, 242, 243),
    "face_light": (248, 250, 250),
    "window": (255, 255, 255),
    "text": (34, 44, 50),
    "text_disabled": (150, 160, 165),
    "line": (152, 170, 178),
    "line_light": (204, 214, 218),
    "shadow": (160, 174, 180),
    "dark_shadow": (96, 110, 118),
    "accent": (44, 128, 148),
    "accent_dark": (28, 92, 110),
    "accent_light": (158, 208, 216),
    "hot_line": (60, 140, 158),
    # Push buttons: (top, bottom) gradients and borders by state.
    "button_normal": ((252, 253, 253), (224, 231, 234)),
    "button_hot": ((246, 252, 253), (208, 231, 236)),
    "button_pressed": ((196, 218, 224), (218, 232, 236)),
    "button_disabled": ((240, 242, 243), (236, 239, 240)),
    "button_border": (146, 164, 172),
    "button_border_disabled": (200, 208, 212),
    # Menus.
    "menu": (250, 251, 251),
    "menu_select": (214, 236, 240),
    "menu_select_line": (140, 196, 206),
    "menubar_top": (247, 249, 249),
    "menubar_bottom": (234, 239, 240),
    # Scroll bars and tracks.
    "track": (234, 239, 240),
    "track_disabled": (243, 245, 246),
    "thumb": (190, 205, 211),
    "thumb_hot": (160, 188, 196),
    "thumb_pressed": (118, 158, 170),
    "arrow": (104, 122, 130),
    "arrow_disabled": (192, 200, 204),
    "arrow_hot_back": (218, 228, 231),
    "arrow_pressed_back": (192, 208, 214),
    "track_pressed": (224, 231, 233),
    "track_hot": (229, 235, 237),
    "grip_dark": {"normal": (150, 170, 178), "pressed": (86, 126, 140), "hot": (120, 152, 162)},
    "grip_light": {"normal": (222, 230, 233), "pressed": (160, 192, 202), "hot": (196, 214, 220)},
    # Small lights: a button's top shine, the tick, bevels and grips.
    "button_shine": (255, 255, 255),
    "tick": (255, 255, 255),
    "bevel_light": (255, 255, 255),
    # Tabs, progress bars, group box captions, headers.
    "tab_normal": ((236, 241, 242), (222, 230, 233)),
    "tab_hot": ((240, 249, 250), (218, 235, 239)),
    "groove_top": (226, 233, 235),
    "bar_top": (104, 182, 196),
    "bar_shine": (160, 214, 222),
    "label": (228, 236, 238),
    "header_normal": ((252, 253, 253), (234, 239, 241)),
    "header_hot": ((242, 250, 251), (220, 237, 241)),
}


def main(argv):
    folder, = arguments(argv, ["OUTPUT_FOLDER"])
    skinparts.write_skin(folder, PALETTE, os.path.join(HERE, "qingshan.ini"))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
