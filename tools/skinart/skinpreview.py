"""Composes a preview of one of our skins: a mock window built from the
skin's pictures the way the skin engine cuts and stretches them (caption
and frame, menu bar, title buttons, tabs, push buttons in their states,
check and radio boxes, a group box, edits, a progress bar, scroll bars, a
header, a status bar and a popup menu), and a smaller inactive window below.
Text is shown as grey bars: the preview is for the pictures, not the fonts.
"""

import types

from skinart import Canvas, frame_of, nine_slice, rounded_rect

DESKTOP = (196, 204, 208)
TEXT_BAR = (150, 162, 168)


def _piece(art, name, index, frames, width, height, margins=(0, 0, 0, 0), stacked=False):
    return nine_slice(frame_of(art[name], index, frames, stacked), width, height, *margins)


def _text(canvas, x, y, width, colour=TEXT_BAR):
    """A stand-in for a line of text."""
    canvas.shape(rounded_rect(x, y, x + width, y + 5, 2), colour)


def _window(canvas, art, skin, x, y, width, height, active):
    """Frame, caption, title buttons and menu bar of a window at (x, y);
    returns the client rectangle."""
    f = 1 if active else 2
    b, cap = skin.BORDER, skin.CAPTION
    ends = (skin.TOP_END, 0, skin.TOP_END, 0)
    side = (0, cap, 0, b)
    parts = [
        (_piece(art, "left.bmp", f, 2, b, height, side), 0, 0),
        (_piece(art, "right.bmp", f, 2, b, height, side), width - b, 0),
        (_piece(art, "top.bmp", f, 2, width - 2 * b, cap, ends, True), b, 0),
        (_piece(art, "bottom.bmp", f, 2, width - 2 * b, b, ends, True), b, height - b),
    ]
    for picture, px, py in parts:
        canvas.paste(picture, x + px, y + py, transparent=True)
    # The window icon stands where the system-menu button is.
    canvas.shape(rounded_rect(x + 8, y + 7, x + 24, y + 23, 3), (236, 246, 248))
    canvas.shape(rounded_rect(x + 11, y + 10, x + 21, y + 20, 2), (44, 128, 148))
    _text(canvas, x + 32, y + 12, 150, (246, 250, 251) if active else (236, 240, 242))
    buttons = [("titleclose.bmp", 36), ("titlemaximise.bmp", 64), ("titleminimise.bmp", 92)]
    for name, xcoord in buttons:
        frame = 1 if active else 4
        if active and name == "titleclose.bmp":
            frame = 3  # shown hot, as under the mouse
        canvas.paste(frame_of(art[name], frame, 4), x + width - xcoord, y + skin.TITLE_BUTTON_Y)
    menu_h = skin.MENUBAR[1]
    canvas.paste(_piece(art, "menubar.bmp", f, 2, width - 2 * b, menu_h, (2, 0, 2, 0), True), x + b, y + cap)
    for i, w in enumerate((28, 40, 28)):
        _text(canvas, x + b + 10 + i * 52, y + cap + 8, w)
    client = (x + b, y + cap + menu_h, x + width - b, y + height - b)
    canvas.fill(*client, skin.PALETTE["face"])
    return client


def _scrollbar(canvas, art, x, y, length, vertical, thumb_at, thumb_len, hot_thumb=False):
    s = 17
    first, second = (9, 13) if vertical else (1, 5)
    track_name, thumb_name = ("vertscroll.bmp", "vertthumb.bmp") if vertical else ("horzscroll.bmp", "horzthumb.bmp")
    if vertical:
        canvas.paste(_piece(art, track_name, 1, 4, s, length - 2 * s, (1, 2, 0, 2)), x, y + s)
        canvas.paste(frame_of(art["scrollbar.bmp"], first, 23), x, y)
        canvas.paste(frame_of(art["scrollbar.bmp"], second + 3, 23), x, y + length - s)
        thumb = _piece(art, thumb_name, 3 if hot_thumb else 1, 3, s, thumb_len, (4, 6, 4, 6))
        canvas.paste(thumb, x, y + s + thumb_at, transparent=True)
        grip = frame_of(art["scrollbar.bmp"], 22 if hot_thumb else 20, 23)
        canvas.paste(grip, x, y + s + thumb_at + (thumb_len - s) // 2, transparent=True)
    else:
        canvas.paste(_piece(art, track_name, 1, 4, length - 2 * s, s, (2, 1, 2, 0)), x + s, y)
        canvas.paste(frame_of(art["scrollbar.bmp"], first, 23), x, y)
        canvas.paste(frame_of(art["scrollbar.bmp"], second, 23), x + length - s, y)
        thumb = _piece(art, thumb_name, 3 if hot_thumb else 1, 3, thumb_len, s, (6, 4, 6, 4))
        canvas.paste(thumb, x + s + thumb_at, y, transparent=True)
        grip = frame_of(art["scrollbar.bmp"], 19 if hot_thumb else 17, 23)
        canvas.paste(grip, x + s + thumb_at + (thumb_len - s) // 2, y, transparent=True)


def _contents(canvas, art, skin, client):
    left, top, right, bottom = client
    # Tabs over a page.
    tx, ty = left + 12, top + 12
    for i, frame in enumerate((2, 1, 4)):
        tab = _piece(art, "tabs.bmp", frame, 5, 84, 24 if frame == 2 else 22, (4, 4, 4, 3))
        canvas.paste(tab, tx + i * 86, ty + (0 if frame == 2 else 2), transparent=True)
        _text(canvas, tx + i * 86 + 20, ty + 11, 44)
    page = (tx, ty + 24, right - 140, bottom - 40)
    canvas.paste(_piece(art, "tabborder.bmp", 1, 1, page[2] - page[0], page[3] - page[1], (4, 4, 4, 4)),
                 page[0], page[1])
    # A group box of check boxes and radio buttons.
    gx, gy, gw, gh = page[0] + 12, page[1] + 14, 170, 178
    canvas.paste(_piece(art, "groupboxedge.bmp", 1, 2, gw, gh, (4, 4, 4, 4)), gx, gy, transparent=True)
    canvas.fill(gx + 8, gy - 3, gx + 70, gy + 4, skin.PALETTE["face"])
    _text(canvas, gx + 12, gy - 2, 54)
    for i in range(5):
        canvas.paste(frame_of(art["checkbox.bmp"], i + 1, 5), gx + 14, gy + 16 + i * 20, transparent=True)
        _text(canvas, gx + 34, gy + 20 + i * 20, 70 + 10 * (i % 3))
    for i in range(2):
        canvas.paste(frame_of(art["radio.bmp"], i + 1, 4), gx + 14, gy + 118 + i * 20, transparent=True)
        _text(canvas, gx + 34, gy + 122 + i * 20, 60)
    # Edits, a combo box, an up-down and a progress bar.
    ex = gx + gw + 16
    canvas.paste(_piece(art, "sunkedge.bmp", 1, 4, 150, 22, (2, 2, 2, 2)), ex, gy)
    _text(canvas, ex + 6, gy + 9, 80, (60, 72, 78))
    canvas.paste(_piece(art, "sunkedge.bmp", 4, 4, 132, 22, (2, 2, 2, 2)), ex, gy + 32)
    _text(canvas, ex + 6, gy + 41, 40, (60, 72, 78))
    for half, frame in ((0, 1), (1, 8)):
        canvas.paste(_piece(art, "updownvert.bmp", frame, 8, 16, 11), ex + 134, gy + 32 + half * 11, transparent=True)
        glyph = frame_of(art["updownvertglyph.bmp"], frame, 8)
        canvas.paste(glyph, ex + 134 + (16 - glyph.width) // 2, gy + 32 + half * 11 + (11 - glyph.height) // 2,
                     transparent=True)
    canvas.paste(_piece(art, "sunkedge.bmp", 1, 4, 150, 22, (2, 2, 2, 2)), ex, gy + 64)
    canvas.paste(_piece(art, "combobutton.bmp", 4, 4, 19, 22, (3, 3, 3, 3)), ex + 131, gy + 64, transparent=True)
    canvas.paste(frame_of(art["extraimages.bmp"], 4, 5), ex + 135, gy + 69, transparent=True)
    _text(canvas, ex + 6, gy + 73, 64, (60, 72, 78))
    canvas.paste(_piece(art, "progress.bmp", 1, 2, 150, 14, (4, 4, 4, 4)), ex, gy + 100, transparent=True)
    canvas.paste(_piece(art, "progress.bmp", 2, 2, 96, 14, (4, 4, 4, 4)), ex, gy + 100, transparent=True)
    # A horizontal track bar with its thumb.
    canvas.fill(ex + 4, gy + 136, ex + 146, gy + 140, (160, 174, 180))
    canvas.fill(ex + 5, gy + 137, ex + 146, gy + 140, (255, 255, 255))
    canvas.paste(frame_of(art["trackthumbdown.bmp"], 2, 5), ex + 60, gy + 128, transparent=True)
    # A list with a header and scroll bars.
    lx, ly, lw, lh = page[0] + 12, gy + gh + 14, page[2] - page[0] - 24, page[3] - gy - gh - 26
    canvas.fill(lx, ly, lx + lw, ly + lh, skin.PALETTE["line"])
    canvas.fill(lx + 1, ly + 1, lx + lw - 1, ly + lh - 1, skin.PALETTE["window"])
    for i, (cw, frame) in enumerate(((120, 1), (110, 2), (lw - 2 - 230 - 17, 1))):
        hx = lx + 1 + sum((120, 110)[:i])
        canvas.paste(_piece(art, "headerbar.bmp", frame, 2, cw, 22, (2, 2, 2, 3)), hx, ly + 1)
        _text(canvas, hx + 8, ly + 9, 40)
    for row in range(3):
        _text(canvas, lx + 9, ly + 32 + row * 16, 90)
        _text(canvas, lx + 129, ly + 32 + row * 16, 70)
    _scrollbar(canvas, art, lx + lw - 18, ly + 23, lh - 24 - 17, True, 8, 30, hot_thumb=True)
    _scrollbar(canvas, art, lx + 1, ly + lh - 18, lw - 19, False, 40, 80)
    # Push buttons in their five looks, down the right-hand side.
    bx = right - 124
    for i in range(5):
        canvas.paste(_piece(art, "button.bmp", i + 1, 5, 108, 28, (5, 5, 5, 5)), bx, top + 40 + i * 38,
                     transparent=True)
        _text(canvas, bx + 30, top + 52 + i * 38, 48,
              (186, 194, 198) if i == 2 else (60, 72, 78))
    # A popup menu over the right of the window.
    mx, my, mw, mh = bx - 10, top + 240, 130, 103
    canvas.paste(_piece(art, "menubackground.bmp", 1, 1, mw, mh, (3, 3, 3, 3)), mx, my)
    rows = [(1, 22), (4, 22), (2, 9), (1, 22), (1, 22)]
    ry = my + 3
    for frame, h in rows:
        item = frame_of(art["menuitem.bmp"], frame, 5)
        if h < item.height:
            item = item.crop(0, item.height - h, item.width, h)
        canvas.paste(nine_slice(item, mw - 6, h, 4, min(4, h // 2), 4, min(4, h // 2)), mx + 3, ry)
        if frame != 2:
            _text(canvas, mx + 26, ry + 8, 60, (40, 70, 80) if frame == 4 else TEXT_BAR)
        ry += h
    # The status bar with two lowered panels and the size grip.
    sy = bottom - 22
    for px, pw in ((left + 2, 200), (left + 204, right - left - 206)):
        canvas.paste(_piece(art, "statusbar.bmp", 1, 3, pw, 20, (2, 2, 2, 2)), px, sy)
        _text(canvas, px + 8, sy + 8, 70)
    canvas.paste(frame_of(art["extraimages.bmp"], 5, 5), right - 13, bottom - 13, transparent=True)


def compose(art, geometry, palette):
    """The preview picture from the skin's pictures (by file name), the
    module of their sizes (`geometry`) and the skin's palette."""
    skin = types.SimpleNamespace(PALETTE=palette, **{name: getattr(geometry, name) for name in (
        "BORDER", "CAPTION", "TOP_END", "TITLE_BUTTON_Y", "MENUBAR")})
    width, height = 640, 470
    canvas = Canvas(width + 40, height + 140, DESKTOP)
    client = _window(canvas, art, skin, 20, 20, width, height, True)
    _contents(canvas, art, skin, client)
    inactive = _window(canvas, art, skin, 20, height + 34, 360, 96, False)
    _text(canvas, inactive[0] + 12, inactive[1] + 14, 120)
    return canvas

