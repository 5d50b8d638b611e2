"""Draws the pictures of the probe skin, a skin for tests: every frame of
every element is painted in flat colours that tell which element, frame and
slice a pixel came from, so a test that reads a pixel off the screen knows
what the engine drew there.

usage: probe.py OUTPUT_FOLDER HEADER

Writes every BMP that probe.ini names and a copy of probe.ini into
OUTPUT_FOLDER, and HEADER, a C++ header with the element table below and
the colour code, for the tests.

The colour code (r, g, b) of a pixel of element `id`, frame `f` (from 1):
  r = 16 + 4 id, g = 8 + 10 f, b = the slice: 32 centre, 64 top edge,
  96 bottom edge, 128 left edge, 160 right edge.
The corner slices (inside two margins) are the key colour 0xFF00FF; a frame
without corner slices has its four corner pixels in the key colour.
"""

import os
import shutil
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "tools", "skinart"))

from skinart import KEY, Canvas, arguments, strip, touch, write_pictures  # noqa: E402

SLICES = (("Centre", 32), ("Top", 64), ("Bottom", 96), ("Left", 128), ("Right", 160))

# Every picture of the skin: INI section and key that name it, file, frame
# count, frame width and height, margins (left, top, right, bottom) as the
# engine applies them, and whether its frames lie one above the other. The
# margins equal those probe.ini gives the element. The id of an element is
# its place in this table, from 1.
ELEMENTS = [
    ("Personality", "Top", "top.bmp", 2, 64, 30, (8, 0, 8, 0), True),
    ("Personality", "Bottom", "bottom.bmp", 2, 64, 4, (8, 0, 8, 0), True),
    ("Personality", "Left", "left.bmp", 2, 4, 46, (0, 30, 0, 4), False),
    ("Personality", "Right", "right.bmp", 2, 4, 46, (0, 30, 0, 4), False),
    ("Personality", "menuBar", "menubar.bmp", 2, 32, 19, (2, 0, 2, 0), True),
    ("Button.Close", "ButtonImage", "titleclose.bmp", 4, 28, 20, (0, 0, 0, 0), False),
    ("Button.Maximize", "ButtonImage", "titlemaximise.bmp", 4, 28, 20, (0, 0, 0, 0), False),
    ("Button.Restore", "ButtonImage", "titlerestore.bmp", 4, 28, 20, (0, 0, 0, 0), False),
    ("Button.Minimize", "ButtonImage", "titleminimise.bmp", 4, 28, 20, (0, 0, 0, 0), False),
    ("Button.SysMenu", "ButtonImage", "titlemenu.bmp", 1, 16, 16, (0, 0, 0, 0), False),
    ("Buttons", "Bitmap", "button.bmp", 5, 30, 24, (5, 5, 5, 5), False),
    ("Buttons", "CheckButton", "checkbox.bmp", 5, 13, 13, (0, 0, 0, 0), False),
    ("Buttons", "RadioButton", "radio.bmp", 4, 13, 13, (0, 0, 0, 0), False),
    ("Tabs", "Image", "tabs.bmp", 5, 24, 24, (4, 4, 4, 3), False),
    ("Tabs", "Border", "tabborder.bmp", 1, 16, 16, (4, 4, 4, 4), False),
    ("Tab.Pane", "Image", "tabpane.bmp", 1, 16, 16, (4, 4, 4, 4), False),
    ("SunkEdge", "Image", "sunkedge.bmp", 4, 16, 16, (2, 2, 2, 2), False),
    ("ComboButton", "Image", "combobutton.bmp", 4, 18, 20, (3, 3, 3, 3), False),
    ("ExtraImages", "Image", "extraimages.bmp", 5, 12, 12, (0, 0, 0, 0), False),
    ("Scrollbar", "Image", "scrollbar.bmp", 23, 17, 17, (0, 0, 0, 0), False),
    ("HorzScroll", "Image", "horzscroll.bmp", 4, 17, 17, (2, 1, 2, 0), False),
    ("VertScroll", "Image", "vertscroll.bmp", 4, 17, 17, (1, 2, 0, 2), False),
    ("HorzScrollThumb", "Image", "horzthumb.bmp", 3, 20, 17, (6, 4, 6, 4), False),
    ("VertScrollThumb", "Image", "vertthumb.bmp", 3, 17, 20, (4, 6, 4, 6), False),
    ("MenuItem", "Image", "menuitem.bmp", 5, 24, 20, (4, 4, 4, 4), False),
    ("MenuBackground", "Image", "menubackground.bmp", 1, 20, 20, (3, 3, 3, 3), False),
    ("Progress", "Bitmap", "progress.bmp", 2, 20, 14, (4, 4, 4, 4), False),
    ("Progress.Chunk", "Image", "progresschunk.bmp", 1, 8, 10, (0, 0, 0, 0), False),
    ("GroupBox", "Image", "groupbox.bmp", 1, 24, 18, (6, 6, 6, 6), False),
    ("GroupBoxEdge", "Image", "groupboxedge.bmp", 2, 16, 16, (4, 4, 4, 4), False),
    ("StatusBarEdges", "Image", "statusbar.bmp", 3, 16, 20, (2, 2, 2, 2), False),
    ("Headerbar", "Image", "headerbar.bmp", 2, 20, 22, (2, 2, 2, 3), False),
    ("UpDown.Vert", "Image", "updownvert.bmp", 8, 16, 11, (0, 0, 0, 0), False),
    ("UpDown.Vert", "GlyphImage", "updownvertglyph.bmp", 8, 7, 4, (0, 0, 0, 0), False),
    ("UpDown.Horz", "Image", "updownhorz.bmp", 8, 11, 16, (0, 0, 0, 0), False),
    ("UpDown.Horz", "GlyphImage", "updownhorzglyph.bmp", 8, 4, 7, (0, 0, 0, 0), False),
    ("Trackbar.ThumbHorz", "Image", "trackthumbhorz.bmp", 5, 11, 20, (0, 0, 0, 0), False),
    ("Trackbar.ThumbVert", "Image", "trackthumbvert.bmp", 5, 20, 11, (0, 0, 0, 0), False),
    ("Trackbar.ThumbLeft", "Image", "trackthumbleft.bmp", 5, 20, 11, (0, 0, 0, 0), False),
    ("Trackbar.ThumbRight", "Image", "trackthumbright.bmp", 5, 20, 11, (0, 0, 0, 0), False),
    ("Trackbar.ThumbUp", "Image", "trackthumbup.bmp", 5, 11, 20, (0, 0, 0, 0), False),
    ("Trackbar.ThumbDown", "Image", "trackthumbdown.bmp", 5, 11, 20, (0, 0, 0, 0), False),
    ("Track", "Image", "track.bmp", 1, 30, 6, (6, 0, 6, 0), False),
    ("TRACKVERT", "Image", "trackvert.bmp", 1, 6, 30, (0, 6, 0, 6), False),
    # A maximised document's minimise, restore and close buttons: frames
    # 1-4, 5-8 and 9-12.
    ("MDICONTROLS", "Image", "mdicontrols.bmp", 12, 16, 15, (0, 0, 0, 0), False),
]


def colour(element_id, frame, slice_index):
    return (16 + 4 * element_id, 8 + 10 * frame, SLICES[slice_index][1])


def slice_at(x, y, width, height, margins):
    """Index into SLICES of pixel (x, y) of a frame, or None in a corner."""
    left, top, right, bottom = margins
    column = "left" if x < left else ("right" if x >= width - right else None)
    row = "top" if y < top else ("bottom" if y >= height - bottom else None)
    if column and row:
        return None
    if row:
        return 1 if row == "top" else 2
    if column:
        return 3 if column == "left" else 4
    return 0


def has_corners(margins):
    left, top, right, bottom = margins
    return (left or right) and (top or bottom)


def draw_frame(element_id, frame, width, height, margins):
    c = Canvas(width, height)
    for y in range(height):
        for x in range(width):
            s = slice_at(x, y, width, height, margins)
            c.put(x, y, KEY if s is None else colour(element_id, frame, s))
    if not has_corners(margins):
        for x, y in ((0, 0), (width - 1, 0), (0, height - 1), (width - 1, height - 1)):
            c.put(x, y, KEY)
    return c


def pictures():
    out = {}
    for element_id, (_, _, name, frames, w, h, margins, stacked) in enumerate(ELEMENTS, 1):
        out[name] = strip([draw_frame(element_id, f, w, h, margins) for f in range(1, frames + 1)], stacked)
    return out


def header_text():
    lines = [
        "// Generated by resources/skins/probe/probe.py; change that script, not this file.",
        "// The probe skin's pictures: which element each is, its frames and slices,",
        "// and the colour code that tells a test which element, frame and slice a",
        "// pixel on the screen came from.",
        "#pragma once",
        "",
        "#include <cstdint>",
        "",
        "namespace ProbeSkin {",
        "",
        "enum TProbeSlice { " + ", ".join("psl" + name for name, _ in SLICES) + ", pslCorner };",
        "",
        "struct TProbeElement {",
        "    const char* Section;  // INI section and key that name the picture",
        "    const char* Key;",
        "    const char* File;",
        "    int Frames;",
        "    int FrameWidth;",
        "    int FrameHeight;",
        "    int Left, Top, Right, Bottom;  // margins as the engine applies them",
        "    bool Stacked;                  // frames one above the other",
        "};",
        "",
        "// Element ids count from 1 in this order.",
        "inline constexpr TProbeElement Elements[] = {",
    ]
    for section, key, name, frames, w, h, (l, t, r, b), stacked in ELEMENTS:
        lines.append('    {"%s", "%s", "%s", %d, %d, %d, %d, %d, %d, %d, %s},'
                     % (section, key, name, frames, w, h, l, t, r, b, "true" if stacked else "false"))
    lines += [
        "};",
        "inline constexpr int ElementCount = static_cast<int>(sizeof(Elements) / sizeof(Elements[0]));",
        "",
        "// Colours as TColor values (0x00BBGGRR).",
        "inline constexpr std::uint32_t KeyColour = 0xFF00FF;",
        "",
        "inline constexpr std::uint32_t SliceBlue(TProbeSlice slice)",
        "{",
        "    constexpr std::uint32_t blue[] = {" + ", ".join(str(v) for _, v in SLICES) + "};",
        "    return blue[slice];",
        "}",
        "",
        "// The colour of element `id` (from 1), frame `frame` (from 1), slice `slice`",
        "// (not a corner: corners are the key colour).",
        "inline constexpr std::uint32_t Colour(int id, int frame, TProbeSlice slice)",
        "{",
        "    return static_cast<std::uint32_t>(16 + 4 * id) | static_cast<std::uint32_t>(8 + 10 * frame) << 8 |",
        "           SliceBlue(slice) << 16;",
        "}",
        "",
        "struct TProbeHit {",
        "    int Id = 0;  // 0: not a colour of the probe skin",
        "    int Frame = 0;",
        "    TProbeSlice Slice = pslCorner;",
        "};",
        "",
        "// What drew a pixel of colour `colour`: a hit with Id 0 when no element did.",
        "inline constexpr TProbeHit Decode(std::uint32_t colour)",
        "{",
        "    const int r = static_cast<int>(colour & 0xFF), g = static_cast<int>(colour >> 8 & 0xFF);",
        "    const std::uint32_t b = colour >> 16 & 0xFF;",
        "    TProbeHit hit;",
        "    if ((colour & 0xFF000000) != 0 || r < 20 || (r - 16) % 4 != 0 || g < 18 || (g - 8) % 10 != 0)",
        "        return hit;",
        "    const int id = (r - 16) / 4, frame = (g - 8) / 10;",
        "    if (id > ElementCount || frame > Elements[id - 1].Frames)",
        "        return hit;",
        "    for (int s = pslCentre; s < pslCorner; ++s) {",
        "        if (SliceBlue(static_cast<TProbeSlice>(s)) == b) {",
        "            hit.Id = id;",
        "            hit.Frame = frame;",
        "            hit.Slice = static_cast<TProbeSlice>(s);",
        "        }",
        "    }",
        "    return hit;",
        "}",
        "",
        "}  // namespace ProbeSkin",
        "",
    ]
    return "\n".join(lines)


def main(argv):
    folder, header = arguments(argv, ["OUTPUT_FOLDER", "HEADER"])
    write_pictures(folder, pictures())
    shutil.copyfile(os.path.join(HERE, "probe.ini"), os.path.join(folder, "probe.ini"))
    os.makedirs(os.path.dirname(os.path.abspath(header)), exist_ok=True)
    with open(header, "w", newline="\n") as f:
        f.write(header_text())
    touch(os.path.join(folder, "generated.stamp"))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
