"""The pictures of a whole skin, drawn from a palette: the window frame and
menu bar, title buttons, push buttons, check and radio boxes, tabs, edits
and combo boxes, scroll bars, menus, progress bars, group boxes, status bars,
headers, up-downs and track-bar thumbs. Our skins share these shapes and
sizes and differ in their palettes (resources/skins/qingshan/qingshan.py
lists every key); their INI texts carry the margins and frame counts that
match the sizes below.
"""

import os
import shutil
import sys

import skinpreview
from skinart import (KEY, Canvas, blend, disc, mix, polygon, rounded_rect, segment, strip,
                     touch, union, write_pictures, write_png)

# The palette of the skin being drawn (set by pictures()).
_palette = {}

# Geometry: sizes in pixels, shared with the margins in qingshan.ini.
BORDER = 4           # left, right and bottom border thickness
CAPTION = 30         # caption height (the top border)
CORNER = 7           # radius of the window's top corners
TOP_END = 8          # fixed ends of the top and bottom border pictures
TOP_WIDTH = 64
SIDE_MIDDLE = 12     # stretched middle of the side borders
MENUBAR = (32, 19)    # SM_CYMENU under Wine here: no row is dropped or doubled
MDI_BUTTON = (16, 15)  # a maximised document's buttons, centred in the menu bar
TITLE_BUTTON = (28, 20)
TITLE_BUTTON_Y = 5
BUTTON = (30, 24)
CHECK = 13
TAB = (24, 24)
SCROLL = 17


def gradient_at(top, bottom, y0, y1):
    """colour_at(x, y) of a top-to-bottom gradient over rows y0..y1."""
    return lambda x, y: mix(top, bottom, min(max((y - y0) / max(y1 - y0 - 1, 1), 0), 1))


# ---- Window frame -------------------------------------------------------

def window_corner_art(active):
    """The frame of a small window (its top with the caption, one band of
    the sides, the bottom), from which the four border pictures are cut."""
    p = _palette
    top, bottom, shine, edge, inner = (
        (p["caption_top"], p["caption_bottom"], p["caption_shine"], p["frame_edge"], p["frame_inner"])
        if active else
        (p["inactive_top"], p["inactive_bottom"], p["inactive_shine"], p["inactive_edge"], p["inactive_inner"]))
    w = BORDER + TOP_WIDTH + BORDER
    h = CAPTION + SIDE_MIDDLE + BORDER
    art = Canvas(w, h, edge)
    outline = rounded_rect(0, 0, w, h, CORNER, "tl tr")
    caption = gradient_at(top, bottom, 1, CAPTION)

    def body(x, y):
        if y == 1:
            return shine
        return caption(x, y) if y < CAPTION else bottom
    art.shade(rounded_rect(1, 1, w - 1, h - 1, CORNER - 1, "tl tr"), body)
    # A light line around the client area sets it off from the frame.
    art.vline(BORDER - 1, CAPTION, h - BORDER + 1, inner)
    art.vline(w - BORDER, CAPTION, h - BORDER + 1, inner)
    art.hline(BORDER - 1, w - BORDER + 1, h - BORDER, inner)
    # The window region is cut where the key colour is, pixel by pixel:
    # half-covered pixels go with the side they mostly belong to.
    art.key_outside(outline, 0.5)
    return art


def borders():
    """left.bmp, right.bmp (two frames side by side), top.bmp and
    bottom.bmp (two frames one above the other): active, then inactive."""
    arts = [window_corner_art(True), window_corner_art(False)]
    w, h = arts[0].width, arts[0].height
    left = strip([a.crop(0, 0, BORDER, h) for a in arts])
    right = strip([a.crop(w - BORDER, 0, BORDER, h) for a in arts])
    top = strip([a.crop(BORDER, 0, TOP_WIDTH, CAPTION) for a in arts], stacked=True)
    bottom = strip([a.crop(BORDER, h - BORDER, TOP_WIDTH, BORDER) for a in arts], stacked=True)
    return {"left.bmp": left, "right.bmp": right, "top.bmp": top, "bottom.bmp": bottom}


def menubar():
    """The menu bar under the caption: active and inactive, stacked."""
    p = _palette
    frames = []
    for active in (True, False):
        w, h = MENUBAR
        c = Canvas(w, h)
        top = p["menubar_top"] if active else p["face"]
        c.vgradient(0, 0, w, h - 1, top, p["menubar_bottom"])
        c.hline(0, w, h - 1, p["line_light"])
        frames.append(c)
    return strip(frames, stacked=True)


# ---- Title buttons ------------------------------------------------------

def title_glyph(c, kind, colour, ox, oy):
    """A 10 x 10 glyph with its top-left at (ox, oy)."""
    if kind == "close":
        c.shape(segment(ox + 0.5, oy + 0.5, ox + 9.5, oy + 9.5, 1.6), colour)
        c.shape(segment(ox + 9.5, oy + 0.5, ox + 0.5, oy + 9.5, 1.6), colour)
    elif kind == "maximise":
        c.fill(ox, oy, ox + 10, oy + 2, colour)
        c.fill(ox, oy, ox + 1, oy + 10, colour)
        c.fill(ox + 9, oy, ox + 10, oy + 10, colour)
        c.fill(ox, oy + 9, ox + 10, oy + 10, colour)
    elif kind == "restore":
        c.fill(ox + 3, oy, ox + 10, oy + 2, colour)
        c.fill(ox + 9, oy, ox + 10, oy + 7, colour)
        c.fill(ox + 7, oy + 6, ox + 10, oy + 7, colour)
        c.fill(ox, oy + 3, ox + 7, oy + 5, colour)
        c.fill(ox, oy + 3, ox + 1, oy + 10, colour)
        c.fill(ox + 6, oy + 3, ox + 7, oy + 10, colour)
        c.fill(ox, oy + 9, ox + 7, oy + 10, colour)
        c.fill(ox + 3, oy, ox + 4, oy + 3, colour)
    elif kind == "minimise":
        c.fill(ox, oy + 7, ox + 10, oy + 9, colour)
    elif kind == "menu":
        for row in (1, 4, 7):
            c.fill(ox, oy + row, ox + 10, oy + row + 2, colour)


def caption_strip(width, height, y0, active):
    """The caption's gradient as it lies under a button at row y0."""
    p = _palette
    top, bottom, shine = ((p["caption_top"], p["caption_bottom"], p["caption_shine"]) if active else
                          (p["inactive_top"], p["inactive_bottom"], p["inactive_shine"]))
    c = Canvas(width, height)
    colour = gradient_at(top, bottom, 1, CAPTION)
    for y in range(height):
        wy = y0 + y
        c.hline(0, width, y, shine if wy == 1 else colour(0, wy))
    return c


def title_button(kind):
    """Four frames: normal, pressed, hot, inactive or disabled."""
    p = _palette
    w, h = TITLE_BUTTON
    frames = []
    for state in ("normal", "pressed", "hot", "inactive"):
        c = caption_strip(w, h, TITLE_BUTTON_Y, state != "inactive")
        base = c.get(0, h // 2)
        if state == "hot":
            fill = p["close_hot"] if kind == "close" else blend(base, (255, 255, 255), 0.22)
            c.shape(rounded_rect(1, 0, w - 1, h, 4), fill)
        elif state == "pressed":
            fill = p["close_pressed"] if kind == "close" else blend(base, (0, 0, 0), 0.22)
            c.shape(rounded_rect(1, 0, w - 1, h, 4), fill)
        glyph = p["glyph_inactive"] if state == "inactive" else p["glyph"]
        title_glyph(c, kind, glyph, (w - 10) // 2, (h - 10) // 2)
        frames.append(c)
    return strip(frames)


def mdi_controls():
    """The buttons of a maximised document window, drawn in the frame's menu
    bar: minimise, restore and close, side by side, four frames each
    (normal, pressed, hot, and the one shown under the pointer), on the
    rows of the bar's gradient that lie behind them."""
    p = _palette
    w, h = MDI_BUTTON
    bar_rows = MENUBAR[1] - 1
    y0 = (MENUBAR[1] - h) // 2
    frames = []
    for kind in ("minimise", "restore", "close"):
        for state in ("normal", "pressed", "hot", "hot"):
            c = Canvas(w, h)
            for y in range(h):
                c.hline(0, w, y, mix(p["menubar_top"], p["menubar_bottom"], (y0 + y) / (bar_rows - 1)))
            glyph = p["text"]
            if state == "hot":
                c.shape(rounded_rect(0, 0, w, h, 3), p["close_hot"] if kind == "close" else p["menu_select"])
                if kind == "close":
                    glyph = p["glyph"]
            elif state == "pressed":
                c.shape(rounded_rect(0, 0, w, h, 3), p["close_pressed"] if kind == "close" else p["menu_select_line"])
                if kind == "close":
                    glyph = p["glyph"]
            title_glyph(c, kind, glyph, (w - 10) // 2, (h - 10) // 2)
            frames.append(c)
    return strip(frames)


def system_menu_button():
    """Placeholder size of the system-menu button (the window icon is drawn
    in its place): one frame."""
    c = caption_strip(16, 16, 7, True)
    title_glyph(c, "menu", _palette["glyph"], 3, 3)
    return c


# ---- Push buttons, check boxes, radio buttons ---------------------------

def push_button(state):
    p = _palette
    w, h = BUTTON
    c = Canvas(w, h, p["face"])
    outline = rounded_rect(0, 0, w, h, 4)
    border = {"disabled": p["button_border_disabled"], "hot": p["hot_line"],
              "pressed": p["accent_dark"], "focused": p["hot_line"]}.get(state, p["button_border"])
    top, bottom = p["button_" + {"focused": "normal"}.get(state, state)]
    c.shape(outline, border)
    c.shade(rounded_rect(1, 1, w - 1, h - 1, 3), gradient_at(top, bottom, 1, h - 1))
    if state == "focused":
        c.shape(rounded_rect(1, 1, w - 1, h - 1, 3), p["accent_light"])
        c.shade(rounded_rect(2, 2, w - 2, h - 2, 2), gradient_at(top, bottom, 2, h - 2))
    elif state in ("normal", "hot"):
        c.hline(4, w - 4, 1, p["button_shine"])
    c.key_outside(outline)
    return c


def push_buttons():
    """Five frames: normal, pressed, disabled, hot, focused or default."""
    return strip([push_button(s) for s in ("normal", "pressed", "disabled", "hot", "focused")])


def check_box(checked, enabled, grayed=False):
    p = _palette
    c = Canvas(CHECK, CHECK, p["face"])
    outline = rounded_rect(0, 0, CHECK, CHECK, 2)
    c.shape(outline, p["line"] if enabled else p["button_border_disabled"])
    inner = rounded_rect(1, 1, CHECK - 1, CHECK - 1, 1)
    if checked and enabled:
        c.shade(inner, gradient_at(p["hot_line"], p["accent"], 1, CHECK - 1))
    else:
        c.shade(inner, gradient_at(p["window"] if enabled else p["face"], p["face_light"], 1, CHECK - 1))
    if checked:
        tick = p["tick"] if enabled else p["text_disabled"]
        c.shape(segment(3.2, 6.6, 5.4, 8.8, 1.7), tick)
        c.shape(segment(5.4, 8.8, 9.8, 3.8, 1.7), tick)
    if grayed:
        c.shape(rounded_rect(3.5, 3.5, 9.5, 9.5, 1), p["accent_light"])
    c.key_outside(outline)
    return c


def check_boxes():
    """Five frames: clear, ticked, disabled clear, disabled ticked, grayed."""
    return strip([check_box(False, True), check_box(True, True), check_box(False, False),
                  check_box(True, False), check_box(False, True, grayed=True)])


def radio_button(checked, enabled):
    p = _palette
    c = Canvas(CHECK, CHECK, p["face"])
    centre = CHECK / 2.0
    outline = disc(centre, centre, 6.5)
    c.shape(outline, p["line"] if enabled else p["button_border_disabled"])
    c.shade(disc(centre, centre, 5.5),
            gradient_at(p["window"] if enabled else p["face"], p["face_light"], 1, CHECK - 1))
    if checked:
        c.shape(disc(centre, centre, 3.0), p["accent"] if enabled else p["text_disabled"])
    c.key_outside(outline)
    return c


def radio_buttons():
    """Four frames: clear, chosen, disabled clear, disabled chosen."""
    return strip([radio_button(False, True), radio_button(True, True),
                  radio_button(False, False), radio_button(True, False)])


# ---- Tabs ---------------------------------------------------------------

def tab(state):
    p = _palette
    w, h = TAB
    c = Canvas(w, h, p["face"])
    outline = rounded_rect(0, 0, w, h, 3, "tl tr")
    border = p["button_border_disabled"] if state == "disabled" else p["line"]
    c.shape(outline, border)
    fills = {"normal": p["tab_normal"], "current": (p["face_light"], p["face"]),
             "disabled": (p["face"], p["face"]), "hot": p["tab_hot"]}
    top, bottom = fills[state]
    c.shade(rounded_rect(1, 1, w - 1, h, 2, "tl tr"), gradient_at(top, bottom, 1, h))
    if state == "current":
        c.shape(rounded_rect(1, 0, w - 1, 3, 2, "tl tr"), p["accent"])
    else:
        c.hline(0, w, h - 1, border)
    c.key_outside(outline)
    return c


def tabs():
    """Five frames: normal, current, disabled, hot, and normal again."""
    return strip([tab("normal"), tab("current"), tab("disabled"), tab("hot"), tab("normal")])


def tab_pane():
    """The frame around the page of a tab control (the tab border and the
    tab pane use the same picture)."""
    p = _palette
    c = Canvas(16, 16, p["face"])
    c.fill(0, 0, 16, 16, p["line"])
    c.fill(1, 1, 15, 15, p["face"])
    c.hline(1, 15, 1, p["face_light"])
    return c


# ---- Edits and combo boxes ---------------------------------------------

def sunk_edges():
    """Four frames: normal, pressed, disabled, hot or focused."""
    p = _palette
    frames = []
    for border, inside in ((p["line"], p["window"]), (p["hot_line"], p["window"]),
                           (p["button_border_disabled"], p["face_light"]), (p["hot_line"], p["window"])):
        c = Canvas(16, 16, border)
        c.fill(1, 1, 15, 15, inside)
        frames.append(c)
    return strip(frames)


def combo_buttons():
    """Four frames: normal, pressed, disabled, hot; a see-through ring lets
    the edge around the combo box show."""
    p = _palette
    frames = []
    for top, bottom in (p["button_normal"], p["button_pressed"], p["button_disabled"], p["button_hot"]):
        c = Canvas(18, 20, KEY)
        c.vline(0, 1, 19, p["line_light"])
        c.vgradient(1, 1, 17, 19, top, bottom)
        frames.append(c)
    return strip(frames)


def extra_images():
    """Five 12 x 12 frames: the combo arrow normal, pressed, disabled, hot;
    then the size grip of status bars."""
    p = _palette
    frames = []
    chevron = union(segment(2.5, 4.5, 6.0, 8.0, 1.8), segment(6.0, 8.0, 9.5, 4.5, 1.8))
    for colour, (_, under) in zip((p["arrow"], p["accent_dark"], p["arrow_disabled"], p["accent"]),
                                  (p["button_normal"], p["button_pressed"], p["button_disabled"], p["button_hot"])):
        # Edge pixels are blended with the button under the arrow, never
        # with the key colour.
        c = Canvas(12, 12, under)
        c.shape(chevron, colour)
        c.key_outside(chevron)
        frames.append(c)
    grip = Canvas(12, 12, KEY)
    for gy in range(3):
        for gx in range(3):
            if gx + gy >= 2:
                x, y = 3 + gx * 3, 3 + gy * 3
                grip.fill(x + 1, y + 1, x + 3, y + 3, p["bevel_light"])
                grip.fill(x, y, x + 2, y + 2, p["shadow"])
    frames.append(grip)
    return strip(frames)


# ---- Scroll bars --------------------------------------------------------

def arrow_square(direction, state):
    """A 17 x 17 arrow button of the scroll bar."""
    p = _palette
    c = Canvas(SCROLL, SCROLL, p["track"])
    if state == "hot":
        c.shape(rounded_rect(1, 1, SCROLL - 1, SCROLL - 1, 3), p["arrow_hot_back"])
    elif state == "pressed":
        c.shape(rounded_rect(1, 1, SCROLL - 1, SCROLL - 1, 3), p["arrow_pressed_back"])
    colour = {"normal": p["arrow"], "hot": p["accent"], "pressed": p["accent_dark"],
              "disabled": p["arrow_disabled"]}[state]
    m = SCROLL / 2.0
    points = {"up": [(m - 4, m + 2), (m, m - 2), (m + 4, m + 2)],
              "down": [(m - 4, m - 2), (m, m + 2), (m + 4, m - 2)],
              "left": [(m + 2, m - 4), (m - 2, m), (m + 2, m + 4)],
              "right": [(m - 2, m - 4), (m + 2, m), (m - 2, m + 4)]}[direction]
    c.shape(polygon(points), colour)
    return c


def grip(vertical, state):
    """Three short ridges in the middle of a thumb, on the key colour."""
    p = _palette
    c = Canvas(SCROLL, SCROLL, KEY)
    dark = p["grip_dark"][state]
    light = p["grip_light"][state]
    for i in (-3, 0, 3):
        pos = SCROLL // 2 + i - 1
        if vertical:
            c.hline(5, 12, pos, dark)
            c.hline(5, 12, pos + 1, light)
        else:
            c.vline(pos, 5, 12, dark)
            c.vline(pos + 1, 5, 12, light)
    return c


def scrollbar():
    """23 frames: per arrow (left, right, up, down) normal, pressed,
    disabled, hot; the grips of a horizontal and of a vertical thumb
    (normal, pressed, hot); a plain corner."""
    frames = []
    for direction in ("left", "right", "up", "down"):
        frames += [arrow_square(direction, s) for s in ("normal", "pressed", "disabled", "hot")]
    for vertical in (False, True):
        frames += [grip(vertical, s) for s in ("normal", "pressed", "hot")]
    frames.append(Canvas(SCROLL, SCROLL, _palette["track"]))
    return strip(frames)


def track(vertical):
    """Four frames: enabled, pressed, disabled, hot."""
    p = _palette
    frames = []
    for colour in (p["track"], p["track_pressed"], p["track_disabled"], p["track_hot"]):
        c = Canvas(SCROLL, SCROLL, colour)
        if vertical:
            c.vline(0, 0, SCROLL, p["line_light"])
        else:
            c.hline(0, SCROLL, 0, p["line_light"])
        frames.append(c)
    return strip(frames)


def thumb(vertical):
    """Three frames: normal, pressed, hot; a rounded bar on the key colour."""
    p = _palette
    frames = []
    for colour in (p["thumb"], p["thumb_pressed"], p["thumb_hot"]):
        if vertical:
            c = Canvas(SCROLL, 20, p["track"])
            c.shape(rounded_rect(3, 1, SCROLL - 3, 19, 5), colour)
            c.key_outside(rounded_rect(3, 1, SCROLL - 3, 19, 5))
        else:
            c = Canvas(20, SCROLL, p["track"])
            c.shape(rounded_rect(1, 3, 19, SCROLL - 3, 5), colour)
            c.key_outside(rounded_rect(1, 3, 19, SCROLL - 3, 5))
        frames.append(c)
    return strip(frames)


# ---- Menus --------------------------------------------------------------

def menu_items():
    """Five frames: normal, separator, (unused), selected, (unused)."""
    p = _palette
    w, h = 24, 20
    normal = Canvas(w, h, p["menu"])
    separator = Canvas(w, h, p["menu"])
    separator.hline(2, w - 2, 15, p["line_light"])
    separator.hline(2, w - 2, 16, p["bevel_light"])
    selected = Canvas(w, h, p["menu"])
    selected.shape(rounded_rect(1, 1, w - 1, h - 1, 3), p["menu_select_line"])
    selected.shape(rounded_rect(2, 2, w - 2, h - 2, 2), p["menu_select"])
    return strip([normal, separator, normal, selected, normal])


def menu_background():
    p = _palette
    c = Canvas(20, 20, p["line"])
    c.fill(1, 1, 19, 19, p["menu"])
    return c


# ---- Progress, group box, status bar, header ----------------------------

def progress():
    """Two frames: the empty groove and the filled bar."""
    p = _palette
    w, h = 20, 14
    groove = Canvas(w, h, p["face"])
    outline = rounded_rect(0, 0, w, h, 3)
    groove.shape(outline, p["shadow"])
    groove.shade(rounded_rect(1, 1, w - 1, h - 1, 2), gradient_at(p["groove_top"], p["face_light"], 1, h - 1))
    groove.key_outside(outline)
    filled = Canvas(w, h, p["face"])
    filled.shape(outline, p["accent_dark"])
    filled.shade(rounded_rect(1, 1, w - 1, h - 1, 2), gradient_at(p["bar_top"], p["accent"], 1, h - 1))
    filled.hline(3, w - 3, 1, p["bar_shine"])
    filled.key_outside(outline)
    return strip([groove, filled])


def progress_chunk():
    p = _palette
    c = Canvas(8, 10, KEY)
    c.vgradient(0, 0, 7, 10, p["bar_top"], p["accent"])
    return c


def group_box_label():
    """The background behind a group box's caption."""
    p = _palette
    c = Canvas(24, 18, p["face"])
    outline = rounded_rect(0, 0, 24, 18, 6)
    c.shape(outline, p["line_light"])
    c.shape(rounded_rect(1, 1, 23, 17, 5), p["label"])
    c.key_outside(outline)
    return c


def group_box_edges():
    """Two frames: enabled and disabled."""
    p = _palette
    frames = []
    for line in (p["shadow"], p["line_light"]):
        c = Canvas(16, 16, p["face"])
        outline = rounded_rect(0, 0, 16, 16, 3)
        c.shape(outline, line)
        c.shape(rounded_rect(1, 1, 15, 15, 2), p["face"])
        c.key_outside(outline)
        frames.append(c)
    return strip(frames)


def status_bar_edges():
    """Three frames: lowered, raised, no bevel."""
    p = _palette
    frames = []
    for top_left, bottom_right in ((p["shadow"], p["bevel_light"]), (p["bevel_light"], p["shadow"]), (None, None)):
        c = Canvas(16, 20, p["face"])
        if top_left:
            c.hline(0, 16, 0, top_left)
            c.vline(0, 0, 20, top_left)
            c.hline(0, 16, 19, bottom_right)
            c.vline(15, 0, 20, bottom_right)
        frames.append(c)
    return strip(frames)


def header_bar():
    """Two frames: normal and hot."""
    p = _palette
    frames = []
    for (top, bottom), line, thick in ((p["header_normal"], p["line_light"], 1), (p["header_hot"], p["hot_line"], 2)):
        c = Canvas(20, 22)
        c.vgradient(0, 0, 20, 22, top, bottom)
        c.fill(0, 22 - thick, 20, 22, line)
        c.vline(19, 4, 18, p["line_light"])
        frames.append(c)
    return strip(frames)


# ---- Up-down and track-bar thumbs ---------------------------------------

STATES4 = ("normal", "pressed", "disabled", "hot")


def updown_button(w, h, state):
    p = _palette
    c = Canvas(w, h, p["face"])
    outline = rounded_rect(0, 0, w, h, 2)
    border = p["button_border_disabled"] if state == "disabled" else (
        p["hot_line"] if state in ("hot", "pressed") else p["button_border"])
    c.shape(outline, border)
    top, bottom = p["button_" + state]
    c.shade(rounded_rect(1, 1, w - 1, h - 1, 1), gradient_at(top, bottom, 1, h - 1))
    c.key_outside(outline)
    return c


def updown_glyph(direction, state, w, h):
    p = _palette
    c = Canvas(w, h, KEY)
    colour = {"normal": p["arrow"], "pressed": p["accent_dark"], "disabled": p["arrow_disabled"],
              "hot": p["accent"]}[state]
    points = {"up": [(0, h), (w / 2.0, 0), (w, h)], "down": [(0, 0), (w / 2.0, h), (w, 0)],
              "left": [(w, 0), (0, h / 2.0), (w, h)], "right": [(0, 0), (w, h / 2.0), (0, h)]}[direction]
    c.fill(0, 0, w, h, KEY)
    for y in range(h):
        for x in range(w):
            if polygon(points)(x + 0.5, y + 0.5):
                c.put(x, y, colour)
    return c


def updown(vertical):
    """Eight frames (normal, pressed, disabled, hot of the first button, then
    of the second) and the glyphs drawn on them in the same order."""
    size = (16, 11) if vertical else (11, 16)
    glyph_size = (7, 4) if vertical else (4, 7)
    first, second = ("up", "down") if vertical else ("left", "right")
    buttons = [updown_button(*size, s) for s in STATES4] * 2
    glyphs = [updown_glyph(d, s, *glyph_size) for d in (first, second) for s in STATES4]
    return strip(buttons), strip(glyphs)


THUMB_STATES = ("normal", "normal", "disabled", "hot", "pressed")


def track_thumb(shape):
    """Five frames: normal (frame 2 is the one drawn), disabled, hot,
    pressed. `shape` is "horz", "vert" or the direction a pointer points."""
    p = _palette
    w, h = (11, 20) if shape in ("horz", "up", "down") else (20, 11)
    outlines = {
        "horz": rounded_rect(0, 0, w, h, 3), "vert": rounded_rect(0, 0, w, h, 3),
        "down": polygon([(0, 0), (w, 0), (w, h - 5.5), (w / 2.0, h), (0, h - 5.5)]),
        "up": polygon([(0, h), (w, h), (w, 5.5), (w / 2.0, 0), (0, 5.5)]),
        "right": polygon([(0, 0), (w - 5.5, 0), (w, h / 2.0), (w - 5.5, h), (0, h)]),
        "left": polygon([(w, 0), (5.5, 0), (0, h / 2.0), (5.5, h), (w, h)]),
    }
    frames = []
    for state in THUMB_STATES:
        outline = outlines[shape]
        c = Canvas(w, h, p["face"])
        border = {"disabled": p["button_border_disabled"], "hot": p["hot_line"],
                  "pressed": p["accent_dark"]}.get(state, p["button_border"])
        top, bottom = p["button_" + state]
        c.shape(outline, border)
        c.shade(lambda x, y: all(outline(x + dx, y + dy) for dx, dy in ((-1, -1), (1, -1), (-1, 1), (1, 1))),
                gradient_at(top, bottom, 0, h))
        c.key_outside(outline)
        frames.append(c)
    return strip(frames)


# ---- The whole skin -----------------------------------------------------

def pictures(palette):
    """Every BMP entry of a skin drawn in `palette` (the keys of the
    palettes of our skins), by its file name."""
    global _palette
    _palette = palette
    out = dict(borders())
    out["menubar.bmp"] = menubar()
    for kind in ("close", "maximise", "restore", "minimise"):
        out["title%s.bmp" % kind] = title_button(kind)
    out["titlemenu.bmp"] = system_menu_button()
    out["mdicontrols.bmp"] = mdi_controls()
    out["button.bmp"] = push_buttons()
    out["checkbox.bmp"] = check_boxes()
    out["radio.bmp"] = radio_buttons()
    out["tabs.bmp"] = tabs()
    out["tabborder.bmp"] = tab_pane()
    out["tabpane.bmp"] = tab_pane()
    out["sunkedge.bmp"] = sunk_edges()
    out["combobutton.bmp"] = combo_buttons()
    out["extraimages.bmp"] = extra_images()
    out["scrollbar.bmp"] = scrollbar()
    out["horzscroll.bmp"] = track(False)
    out["vertscroll.bmp"] = track(True)
    out["horzthumb.bmp"] = thumb(False)
    out["vertthumb.bmp"] = thumb(True)
    out["menuitem.bmp"] = menu_items()
    out["menubackground.bmp"] = menu_background()
    out["progress.bmp"] = progress()
    out["progresschunk.bmp"] = progress_chunk()
    out["groupbox.bmp"] = group_box_label()
    out["groupboxedge.bmp"] = group_box_edges()
    out["statusbar.bmp"] = status_bar_edges()
    out["headerbar.bmp"] = header_bar()
    out["updownvert.bmp"], out["updownvertglyph.bmp"] = updown(True)
    out["updownhorz.bmp"], out["updownhorzglyph.bmp"] = updown(False)
    for shape in ("horz", "vert", "left", "right", "up", "down"):
        out["trackthumb%s.bmp" % shape] = track_thumb(shape)
    return out


def write_skin(folder, palette, ini):
    """Writes a skin's pictures, a copy of its INI text and preview.png (a
    mock window made of the pictures) into the folder, then the stamp that
    says the folder is complete."""
    art = pictures(palette)
    write_pictures(folder, art)
    shutil.copyfile(ini, os.path.join(folder, os.path.basename(ini)))
    write_png(os.path.join(folder, "preview.png"), skinpreview.compose(art, sys.modules[__name__], palette))
    touch(os.path.join(folder, "generated.stamp"))
