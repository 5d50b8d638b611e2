// Whole-bitmap helpers of the skin engine: recolouring the key colour,
// mirroring and rotating, mixing two colours, gradient fills with a small
// cache of colour ramps, and a saturation figure. The skin loader uses them
// to derive pictures once per load; painters use the gradient fill.
//
// Threads: the user-interface thread only (the ramp cache has no lock).
#pragma once

#include <array>
#include <vector>

#include "Graphics.h"

// The transparent colour of every skin picture whose Trans is 1: magenta.
constexpr TColor SkinKeyColor = 0xFF00FF;

// Makes the bitmap 24 bits per pixel and gives every pixel of the key
// colour (red and blue 255, green 0) the given colour; a system colour is
// resolved first.
void ChangeTrans(TBitmap* bitmap, TColor color);

// Mirror the picture in place, left to right and top to bottom.
void SpiegelnHorizontal(TBitmap* bitmap);
void SpiegelnVertikal(TBitmap* bitmap);
// Turn the picture in place by 90 degrees clockwise, or by 270 (90
// counter-clockwise); width and height swap.
void Drehen90Grad(TBitmap* bitmap);
void Drehen270Grad(TBitmap* bitmap);
// Mirroring and turning keep a 24- or 32-bit picture's format; a monochrome
// one becomes 24 bits per pixel first.

// Mixes c1 and c2, system colours resolved first. A weight below 100 is a
// percentage of c1, any other is per mille (150 gives 15 % of c1).
TColor Blend(TColor c1, TColor c2, int weight);

enum TGradientDirection { gdLeftToRight = 0, gdTopToBottom = 1 };

// Fills r on dc from startColor to endColor (system colours resolved),
// one-pixel bands across the gradient; only the bands inside the DC's clip
// box are painted, each with the colour it has in the whole gradient.
void GradFill(HDC dc, const TRect& r, TColor startColor, TColor endColor, int direction);

// The colour ramps GradFill paints with: the last 16 built are kept, and a
// new one takes the slot of the oldest.
class TColorRampCache {
public:
    static constexpr int SlotCount = 16;
    using TRamp = std::vector<TColor>;

    // The ramp of length entries (at least 1) from start to end, both RGB.
    const TRamp& Ramp(int length, TColor start, TColor end);
    // The slot holding that ramp, -1 when none does. A one-entry ramp holds
    // only the mid colour, so it is found only when start equals end.
    int Find(int length, TColor start, TColor end) const;
    // Entry k of the ramp of length entries, computed.
    static TColor RampColor(int length, int k, TColor start, TColor end);

private:
    std::array<TRamp, SlotCount> slots_;
    int next_ = 0;
};

// The cache GradFill uses.
TColorRampCache& GradientRamps();

// A 0-255 saturation figure: (max - min) / max of the red, green and blue
// bytes, times 255, rounded (ties to even); but 200 when all three bytes
// are below 160. A system colour is resolved first.
int GetHSV(TColor color);

// How far apart two colours lie in lightness (system colours resolved):
// from 1, the same, to 21, black on white; the ratio the accessibility
// guidelines for the web measure text by.
double ContrastRatio(TColor a, TColor b);
// The colour for text meant in wanted on behind: wanted when it reaches
// minimum there, else the one of wanted and instead that stands out more
// (wanted on a tie).
TColor ReadableColour(TColor wanted, TColor behind, double minimum, TColor instead);
