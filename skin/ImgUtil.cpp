/*
 * Bitmap and colour helpers for drawing. Mirroring and rotating go through Rearrange, which copies
 * each pixel of a new bitmap from a mapped position in the old one and assigns the result back.
 * GradFill draws a gradient as one-pixel bands whose colours come from a small round-robin cache
 * of ramps shared through GradientRamps, so repeated fills of the same length and colours reuse
 * one table. The remaining functions blend colours, estimate saturation and pick a text colour by
 * the contrast ratio of relative luminances.
 */
#include "ImgUtil.h"

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// TColor keeps red in the low byte, green in the next and blue in the third; Rgb masks each
// channel to 8 bits, so out-of-range values wrap.
int Red(TColor c) { return c & 0xFF; }
int Green(TColor c) { return (c >> 8) & 0xFF; }
int Blue(TColor c) { return (c >> 16) & 0xFF; }
TColor Rgb(int r, int g, int b) { return (r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16); }

// Bytes per pixel of a picture about to be rearranged pixel by pixel: 3
// or 4; a monochrome picture is made 24-bit first.
int PixelBytes(TBitmap* bitmap)
{
    // This changes the bitmap itself, so even a simple mirror leaves a bitmap that was in another
    // format at 24 bits.
    if (bitmap->PixelFormat() != pf24bit && bitmap->PixelFormat() != pf32bit)
        bitmap->SetPixelFormat(pf24bit);
    return bitmap->PixelFormat() == pf24bit ? 3 : 4;
}

unsigned char* PixelAt(TBitmap* bitmap, int x, int y, int bytes)
{
    // ScanLine gives the row start, and x times bytes steps to the pixel.
    return static_cast<unsigned char*>(bitmap->ScanLine(y)) + static_cast<std::size_t>(x) * bytes;
}

// Rebuilds the picture as newWidth x newHeight where pixel (x, y) comes
// from the old pixel source(x, y).
template <class SourceOf>
void Rearrange(TBitmap* bitmap, int newWidth, int newHeight, SourceOf source)
{
    if (!bitmap || bitmap->Empty())
        return;
    const int bytes = PixelBytes(bitmap);
    TBitmap copy;
    copy.SetPixelFormat(bitmap->PixelFormat());
    copy.SetSize(newWidth, newHeight);
    for (int y = 0; y < newHeight; ++y) {
        for (int x = 0; x < newWidth; ++x) {
            // source must return positions inside the old bitmap; each caller maps the new size
            // back onto the old one.
            const auto [sx, sy] = source(x, y);
            std::memcpy(PixelAt(&copy, x, y, bytes), PixelAt(bitmap, sx, sy, bytes), static_cast<std::size_t>(bytes));
        }
    }
    // Assign replaces the old contents, including the size, with the copy.
    bitmap->Assign(&copy);
}

}  // namespace

void ChangeTrans(TBitmap* bitmap, TColor color)
{
    if (!bitmap)
        return;
    // Forcing 24 bits makes each pixel exactly three bytes at row + 3x.
    bitmap->SetPixelFormat(pf24bit);
    color = ColorToRGB(color);
    for (int y = 0; y < bitmap->Height(); ++y) {
        auto* row = static_cast<unsigned char*>(bitmap->ScanLine(y));
        for (int x = 0; x < bitmap->Width(); ++x) {
            unsigned char* p = row + 3 * x;  // blue, green, red
            // Only pure magenta (255, 0, 255) is replaced; every other pixel stays as it is.
            if (p[2] > 254 && p[1] == 0 && p[0] > 254) {
                p[0] = static_cast<unsigned char>(Blue(color));
                p[1] = static_cast<unsigned char>(Green(color));
                p[2] = static_cast<unsigned char>(Red(color));
            }
        }
    }
}

void SpiegelnHorizontal(TBitmap* bitmap)
{
    if (!bitmap)
        return;
    const int w = bitmap->Width();
    // Column x takes old column w - 1 - x.
    Rearrange(bitmap, w, bitmap->Height(), [w](int x, int y) { return std::pair{w - 1 - x, y}; });
}

void SpiegelnVertikal(TBitmap* bitmap)
{
    if (!bitmap)
        return;
    const int h = bitmap->Height();
    Rearrange(bitmap, bitmap->Width(), h, [h](int x, int y) { return std::pair{x, h - 1 - y}; });
}

void Drehen90Grad(TBitmap* bitmap)
{
    if (!bitmap)
        return;
    const int h = bitmap->Height();
    // The new picture is h wide and w tall, and new (x, y) comes from old (y, h - 1 - x). The old
    // bottom-left becomes the new top-left, a clockwise turn, and a 2 x 3 picture becomes 3 x 2.
    Rearrange(bitmap, h, bitmap->Width(), [h](int x, int y) { return std::pair{y, h - 1 - x}; });
}

void Drehen270Grad(TBitmap* bitmap)
{
    if (!bitmap)
        return;
    const int w = bitmap->Width();
    // New (x, y) comes from old (w - 1 - y, x), so the old top-right becomes the new top-left, a
    // counter-clockwise turn.
    Rearrange(bitmap, bitmap->Height(), w, [w](int x, int y) { return std::pair{w - 1 - y, x}; });
}

TColor Blend(TColor c1, TColor c2, int weight)
{
    // A negative colour is taken as a system colour whose low byte is the GetSysColor index.
    if (c1 < 0)
        c1 = static_cast<TColor>(GetSysColor(c1 & 0xFF));
    if (c2 < 0)
        c2 = static_cast<TColor>(GetSysColor(c2 & 0xFF));
    // Weights below 100 are percentages of c1, and from 100 on they are tenths of a percent. For
    // example, weight 25 with red 200 and 0 gives (5000 + 50) / 100 = 50.
    const int scale = weight < 100 ? 100 : 1000;
    auto mix = [&](int a, int b) { return (a * weight + b * (scale - weight) + scale / 2) / scale; };
    return Rgb(mix(Red(c1), Red(c2)), mix(Green(c1), Green(c2)), mix(Blue(c1), Blue(c2)));
}

TColor TColorRampCache::RampColor(int length, int k, TColor start, TColor end)
{
    // A ramp of one entry is the midpoint of the two colours.
    if (length <= 1)
        return Rgb(Red(start) + (Red(end) - Red(start)) / 2, Green(start) + (Green(end) - Green(start)) / 2,
                   Blue(start) + (Blue(end) - Blue(start)) / 2);
    // For example, red 0 to 255 over 3 entries has d = 2 and half = 1, giving 0, (255 + 1) / 2 =
    // 128, and 255.
    const int d = length - 1;
    const int half = d / 2;
    // Rounded to the nearest step, a falling channel the same way as a
    // rising one, so the last entry is the end colour either way.
    auto channel = [&](int a, int b) {
        const int rise = (b - a) * k;
        return rise >= 0 ? a + (rise + half) / d : a - (half - rise) / d;
    };
    return Rgb(channel(Red(start), Red(end)), channel(Green(start), Green(end)), channel(Blue(start), Blue(end)));
}

int TColorRampCache::Find(int length, TColor start, TColor end) const
{
    for (int slot = SlotCount - 1; slot >= 0; --slot) {
        const TRamp& ramp = slots_[static_cast<std::size_t>(slot)];
        // Slots are matched by length and end colours only; the length > 0 test keeps slots that
        // were never filled from matching.
        if (static_cast<int>(ramp.size()) == length && length > 0 && ramp.front() == start && ramp.back() == end)
            return slot;
    }
    return -1;
}

const TColorRampCache::TRamp& TColorRampCache::Ramp(int length, TColor start, TColor end)
{
    // Lengths below one are built as a single midpoint entry.
    length = std::max(length, 1);
    const int found = Find(length, start, end);
    if (found >= 0)
        return slots_[static_cast<std::size_t>(found)];
    // On a miss, the next slot in round-robin order is rebuilt in place, so a reference returned
    // earlier can change after later misses.
    TRamp& ramp = slots_[static_cast<std::size_t>(next_)];
    next_ = (next_ + 1) % SlotCount;
    ramp.resize(static_cast<std::size_t>(length));
    for (int k = 0; k < length; ++k)
        ramp[static_cast<std::size_t>(k)] = RampColor(length, k, start, end);
    return ramp;
}

TColorRampCache& GradientRamps()
{
    static TColorRampCache cache;
    return cache;
}

void GradFill(HDC dc, const TRect& r, TColor startColor, TColor endColor, int direction)
{
    RECT area = r;
    // Nothing is drawn when the rectangle lies wholly outside the clip region.
    if (!RectVisible(dc, &area))
        return;
    startColor = ColorToRGB(startColor);
    endColor = ColorToRGB(endColor);
    RECT clip{};
    GetClipBox(dc, &clip);

    // Any direction other than gdTopToBottom draws left to right.
    const bool vertical = direction == gdTopToBottom;
    const int n = vertical ? r.Height() : r.Width();
    if (n < 1)
        return;
    int first = 0;
    int last = n - 1;
    const int clipStart = vertical ? clip.top : clip.left;
    const int clipEnd = vertical ? clip.bottom : clip.right;
    const int rectStart = vertical ? r.Top : r.Left;
    const int rectEnd = vertical ? r.Bottom : r.Right;
    // Bands outside the clip box are skipped, but the ramp spans the whole rectangle, so the
    // visible colours match an unclipped fill. For example, top 0, bottom 100 and a clip of 30-60
    // draw bands 30 to 59.
    if (clipStart > rectStart)
        first += clipStart - rectStart;
    if (clipEnd < rectEnd)
        last -= rectEnd - clipEnd;

    const TColorRampCache::TRamp& ramp = GradientRamps().Ramp(n, startColor, endColor);
    RECT band = vertical ? RECT{r.Left, r.Top + first, r.Right, r.Top + first + 1}
                         : RECT{r.Left + first, r.Top, r.Left + first + 1, r.Bottom};
    for (int k = first; k <= last; ++k) {
        // Each band gets its own solid brush, held by GdiObject for that fill.
        const platform_detail::GdiObject brush(CreateSolidBrush(static_cast<COLORREF>(ramp[static_cast<std::size_t>(k)])));
        FillRect(dc, &band, static_cast<HBRUSH>(brush.Get()));
        OffsetRect(&band, vertical ? 0 : 1, vertical ? 1 : 0);
    }
}

int GetHSV(TColor color)
{
    color = ColorToRGB(color);
    const int r = Red(color), g = Green(color), b = Blue(color);
    // When every channel is below 160, the function returns the fixed value 200 rather than a
    // saturation.
    if (r < 160 && g < 160 && b < 160)
        return 200;
    const int max = std::max({r, g, b});
    const int min = std::min({r, g, b});
    // (max - min) * 255 / max rounded exactly, ties to the even neighbour.
    const int numerator = (max - min) * 255;
    // For example, (200, 160, 160) gives 40 * 255 / 200 = 51 exactly.
    int result = numerator / max;
    const int twiceRest = 2 * (numerator % max);
    if (twiceRest > max || (twiceRest == max && result % 2 == 1))
        ++result;
    return result;
}

namespace {

double Lightness(TColor colour)
{
    colour = ColorToRGB(colour);
    auto channel = [](int value) {
        const double c = value / 255.0;
        // Each sRGB channel is decoded to linear light before weighting.
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(Red(colour)) + 0.7152 * channel(Green(colour)) + 0.0722 * channel(Blue(colour));
}

}  // namespace

double ContrastRatio(TColor a, TColor b)
{
    const double la = Lightness(a), lb = Lightness(b);
    // The ratio runs from 1 for equal lightness to 21 for black on white, and the order of a and b
    // does not matter.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TColor ReadableColour(TColor wanted, TColor behind, double minimum, TColor instead)
{
    // When neither reaches the minimum, the one that comes closer still reads
    // best; a tie keeps the colour meant.
    const double wantedRatio = ContrastRatio(wanted, behind);
    if (wantedRatio >= minimum)
        return wanted;
    return ContrastRatio(instead, behind) > wantedRatio ? instead : wanted;
}
