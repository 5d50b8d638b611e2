"""Drawing helpers shared by the generators of the skins and of the program's
own bitmaps: an RGB canvas with anti-aliased shapes, writers for 24-bit and
16-colour BMP files and for PNG previews, and the nine-slice stretch the skin
engine applies to a frame (for previews). Python standard library only, and
deterministic: the same input always gives the same bytes.
"""

import os
import struct
import sys
import zlib

# Pixels of this colour are see-through wherever a skin picture is drawn
# with transparency.
KEY = (255, 0, 255)

# Sub-pixel samples per axis for anti-aliased shapes.
_SAMPLES = 4


def blend(under, over, amount):
    """`over` laid on `under` with coverage `amount` (0..1), rounded."""
    return tuple(int(u + (o - u) * amount + 0.5) for u, o in zip(under, over))


def mix(a, b, t):
    """The colour a fraction t of the way from a to b."""
    return blend(a, b, t)


class Canvas:
    """A width x height picture of (r, g, b) tuples, origin top-left."""

    def __init__(self, width, height, colour=(0, 0, 0)):
        self.width = width
        self.height = height
        self.pixels = [colour] * (width * height)

    def get(self, x, y):
        return self.pixels[y * self.width + x]

    def put(self, x, y, colour):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.pixels[y * self.width + x] = colour

    def fill(self, x0, y0, x1, y1, colour):
        """Fills the rectangle [x0, x1) x [y0, y1)."""
        for y in range(max(y0, 0), min(y1, self.height)):
            for x in range(max(x0, 0), min(x1, self.width)):
                self.pixels[y * self.width + x] = colour

    def vgradient(self, x0, y0, x1, y1, top, bottom):
        """Top-to-bottom gradient over [x0, x1) x [y0, y1)."""
        rows = max(y1 - y0 - 1, 1)
        for y in range(y0, y1):
            self.fill(x0, y, x1, y + 1, mix(top, bottom, (y - y0) / rows))

    def hline(self, x0, x1, y, colour):
        self.fill(x0, y, x1, y + 1, colour)

    def vline(self, x, y0, y1, colour):
        self.fill(x, y0, x + 1, y1, colour)

    def _box(self, inside):
        """The pixels a point test can touch: its bounds when it has them."""
        box = getattr(inside, "box", None)
        if box is None:
            return 0, 0, self.width, self.height
        x0, y0, x1, y1 = box
        return int(x0) - 1, int(y0) - 1, int(x1) + 2, int(y1) + 2

    def shape(self, inside, colour):
        """Lays `colour` over every pixel in proportion to the share of it
        that `inside(x, y)` (a point test in pixel coordinates) covers."""
        self.shade(inside, lambda x, y: colour)

    def shade(self, inside, colour_at):
        """As shape, with a colour that depends on the pixel: colour_at(x, y)."""
        x0, y0, x1, y1 = self._box(inside)
        for y in range(max(y0, 0), min(y1, self.height)):
            for x in range(max(x0, 0), min(x1, self.width)):
                cover = coverage(inside, x, y)
                if cover > 0:
                    i = y * self.width + x
                    self.pixels[i] = blend(self.pixels[i], colour_at(x, y), cover)

    def key_outside(self, inside, threshold=0.0):
        """Turns every pixel that `inside` covers no more than `threshold`
        of (by default: not at all) into the key colour, so it is
        see-through when the picture is drawn."""
        for y in range(self.height):
            for x in range(self.width):
                if coverage(inside, x, y) <= threshold:
                    self.pixels[y * self.width + x] = KEY

    def paste(self, other, dx, dy, transparent=False):
        """Copies `other` with its top-left at (dx, dy); with `transparent`
        its key-colour pixels are left out."""
        for y in range(other.height):
            for x in range(other.width):
                c = other.pixels[y * other.width + x]
                if not (transparent and c == KEY):
                    self.put(dx + x, dy + y, c)

    def crop(self, x0, y0, width, height):
        out = Canvas(width, height)
        for y in range(height):
            for x in range(width):
                out.pixels[y * width + x] = self.get(x0 + x, y0 + y)
        return out


def coverage(inside, x, y):
    """Share (0..1) of pixel (x, y) for which inside(px, py) holds."""
    step = 1.0 / _SAMPLES
    hits = 0
    for j in range(_SAMPLES):
        py = y + (j + 0.5) * step
        for i in range(_SAMPLES):
            if inside(x + (i + 0.5) * step, py):
                hits += 1
    return hits / (_SAMPLES * _SAMPLES)


# Point tests for shapes. Coordinates are continuous: pixel (x, y) spans
# [x, x + 1) x [y, y + 1). Each test carries its bounds as `box`, so that
# drawing it looks at those pixels only.

def _bounded(test, x0, y0, x1, y1):
    test.box = (x0, y0, x1, y1)
    return test


def rounded_rect(x0, y0, x1, y1, radius, corners="tl tr bl br"):
    """Rectangle [x0, x1) x [y0, y1) with the named corners rounded."""
    def inside(px, py):
        if not (x0 <= px < x1 and y0 <= py < y1):
            return False
        if radius <= 0:
            return True
        cx = x0 + radius if px < x0 + radius else (x1 - radius if px > x1 - radius else None)
        cy = y0 + radius if py < y0 + radius else (y1 - radius if py > y1 - radius else None)
        if cx is None or cy is None:
            return True
        corner = ("t" if cy < (y0 + y1) / 2 else "b") + ("l" if cx < (x0 + x1) / 2 else "r")
        if corner not in corners:
            return True
        return (px - cx) ** 2 + (py - cy) ** 2 <= radius * radius
    return _bounded(inside, x0, y0, x1, y1)


def disc(cx, cy, radius):
    return _bounded(lambda px, py: (px - cx) ** 2 + (py - cy) ** 2 <= radius * radius,
                    cx - radius, cy - radius, cx + radius, cy + radius)


def segment(x0, y0, x1, y1, width):
    """A stroke of the given width from (x0, y0) to (x1, y1), round ends."""
    dx, dy = x1 - x0, y1 - y0
    length2 = dx * dx + dy * dy or 1e-9
    half = width / 2.0

    def inside(px, py):
        t = max(0.0, min(1.0, ((px - x0) * dx + (py - y0) * dy) / length2))
        qx, qy = x0 + t * dx, y0 + t * dy
        return (px - qx) ** 2 + (py - qy) ** 2 <= half * half
    return _bounded(inside, min(x0, x1) - half, min(y0, y1) - half, max(x0, x1) + half, max(y0, y1) + half)


def polygon(points):
    """A filled polygon (even-odd rule)."""
    def inside(px, py):
        hit = False
        n = len(points)
        for i in range(n):
            ax, ay = points[i]
            bx, by = points[(i + 1) % n]
            if (ay > py) != (by > py):
                if px < ax + (py - ay) * (bx - ax) / (by - ay):
                    hit = not hit
        return hit
    xs, ys = [p[0] for p in points], [p[1] for p in points]
    return _bounded(inside, min(xs), min(ys), max(xs), max(ys))


def union(*tests):
    boxes = [t.box for t in tests]
    return _bounded(lambda px, py: any(t(px, py) for t in tests),
                    min(b[0] for b in boxes), min(b[1] for b in boxes),
                    max(b[2] for b in boxes), max(b[3] for b in boxes))


def strip(frames, stacked=False):
    """Puts equal frames side by side (or one above the other)."""
    w, h = frames[0].width, frames[0].height
    out = Canvas(w if stacked else w * len(frames), h * len(frames) if stacked else h)
    for i, frame in enumerate(frames):
        out.paste(frame, 0 if stacked else i * w, i * h if stacked else 0)
    return out


def frame_of(picture, index, frames, stacked=False):
    """Frame `index` (counted from 1) of a picture of `frames` frames."""
    if stacked:
        h = picture.height // frames
        return picture.crop(0, (index - 1) * h, picture.width, h)
    w = picture.width // frames
    return picture.crop((index - 1) * w, 0, w, picture.height)


def nine_slice(frame, width, height, left, top, right, bottom):
    """The frame stretched to width x height with its four margins kept:
    corners as they are, edges stretched one way, the centre both ways
    (nearest pixel, as the engine's stretch copies)."""
    out = Canvas(width, height)
    sw, sh = frame.width, frame.height

    def source(d, size, low, high, src_size):
        if d < low:
            return d
        if d >= size - high:
            return src_size - (size - d)
        inner, src_inner = size - low - high, src_size - low - high
        if src_inner <= 0 or inner <= 0:
            return min(low, src_size - 1)
        return low + (d - low) * src_inner // inner
    xs = [min(max(source(x, width, left, right, sw), 0), sw - 1) for x in range(width)]
    ys = [min(max(source(y, height, top, bottom, sh), 0), sh - 1) for y in range(height)]
    for y in range(height):
        row = ys[y] * sw
        for x in range(width):
            out.pixels[y * width + x] = frame.pixels[row + xs[x]]
    return out


def write_bmp24(path, canvas):
    """A bottom-up 24-bit BMP file."""
    stride = (canvas.width * 3 + 3) & ~3
    rows = []
    for y in range(canvas.height - 1, -1, -1):
        row = bytearray()
        for x in range(canvas.width):
            r, g, b = canvas.get(x, y)
            row += bytes((b, g, r))
        row += b"\0" * (stride - len(row))
        rows.append(bytes(row))
    _write_bmp(path, canvas.width, canvas.height, 24, b"", b"".join(rows))


def write_bmp4(path, rows, palette):
    """A bottom-up 16-colour BMP file from rows of palette indices."""
    assert len(palette) == 16
    width, height = len(rows[0]), len(rows)
    stride = ((width + 1) // 2 + 3) & ~3
    data = bytearray()
    for row in reversed(rows):
        packed = bytearray()
        for x in range(0, width, 2):
            high = row[x]
            low = row[x + 1] if x + 1 < width else 0
            packed.append(high << 4 | low)
        packed += b"\0" * (stride - len(packed))
        data += packed
    table = b"".join(bytes((b, g, r, 0)) for r, g, b in palette)
    _write_bmp(path, width, height, 4, table, bytes(data))


def _write_bmp(path, width, height, bits, colour_table, data):
    offset = 14 + 40 + len(colour_table)
    header = struct.pack("<2sIHHI", b"BM", offset + len(data), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, 0, len(data), 2835, 2835,
                       len(colour_table) // 4, 0)
    with open(path, "wb") as f:
        f.write(header + info + colour_table + data)


def write_png(path, canvas):
    """An 8-bit RGB PNG file (for looking at the art, not for the skin)."""
    raw = bytearray()
    for y in range(canvas.height):
        raw.append(0)
        for x in range(canvas.width):
            raw += bytes(canvas.get(x, y))

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", canvas.width, canvas.height, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def write_pictures(folder, pictures):
    """Writes {file name: Canvas} as 24-bit BMP files into the folder, after
    removing what an earlier run left there (a picture a generator no longer
    makes must not be packed)."""
    os.makedirs(folder, exist_ok=True)
    for name in os.listdir(folder):
        if os.path.splitext(name)[1].lower() in (".bmp", ".ini"):
            os.remove(os.path.join(folder, name))
    for name in sorted(pictures):
        write_bmp24(os.path.join(folder, name), pictures[name])


def arguments(argv, names):
    """The command line's arguments, one for each of `names`; a wrong count
    ends the program with a usage line."""
    if len(argv) != len(names) + 1:
        sys.stderr.write("usage: %s %s\n" % (os.path.basename(argv[0]), " ".join(names)))
        sys.exit(2)
    return argv[1:]


def touch(path):
    with open(path, "w") as f:
        f.write("done\n")


__all__ = ["KEY", "Canvas", "blend", "mix", "coverage", "rounded_rect", "disc", "segment",
           "polygon", "union", "strip", "frame_of", "nine_slice", "write_bmp24", "write_bmp4",
           "write_png", "write_pictures", "arguments", "touch"]
