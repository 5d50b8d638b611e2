// The form skin unit. For now it holds the painters every skinned part
// shares: cutting a frame out of an element picture and stretching it by
// its fixed margins (nine-slice), tiling, three-part strips, drawing with the
// transparent key colour, window regions from pictures, the parent's
// background under a control; and the unit's shared state (the off-screen
// bitmap of the menu bar, the log list, the system version).
//
// Element pictures hold frameCount equal frames side by side (frame n,
// counted from 1, begins at x = (n - 1) * width div frameCount), or, when
// stacked, one above the other. Margins are a TRect read as four widths:
// Left, Top, Right and Bottom are the fixed edges of the frame.
//
// Every painter does nothing when the target rectangle has a negative
// width or height.
//
// Threads: the user-interface thread only.
#pragma once

#include <memory>

#include "Graphics.h"

struct HRGN__;
using HRGN = HRGN__*;
class TControl;

// ---- unit state ------------------------------------------------------------------

// GetVersion() as the skin engine started; below 0x80000000 on Windows NT.
extern unsigned WinVersion;

// The off-screen bitmap the menu bar paints through (stretch mode
// COLORONCOLOR on its canvas's DC, which lasts until someone asks the
// bitmap for its Handle), and the log list, which stays empty: SkinAddLog
// records nothing. Both live until the program ends.
TBitmap* SkinSharedBitmap();
TStringList* SkinLogList();
void SkinAddLog(const AnsiString& text);

// ---- painters ----------------------------------------------------------------------

// A new picture of target's size (its position does not count) holding
// frame n stretched by its margins: corners kept, edges stretched along
// their length, the centre stretched or, with tile, tiled. A pair of
// opposite margins wider or taller than the target is dropped.
std::unique_ptr<TBitmap> GetHMap(const TRect& target, TBitmap* source, const TRect& margins, int frame,
                                 int frameCount, bool tile, bool stacked = false);

// GetHMap's picture put at target's top-left: copied, or with trans drawn
// with the key colour see-through.
void DrawRect2(HDC dc, const TRect& target, TBitmap* source, const TRect& margins, int frame, int frameCount,
               bool trans, bool tile, bool stacked = false);

// A three-part strip: the frame's left edge, its centre repeated across,
// its right edge; with trans the key colour is see-through. A frame with
// no centre column (its width not above Left + Right) gets the two edges
// only, and what lies between them on the canvas stays as it was.
void DrawRectTile(TCanvas* canvas, const TRect& target, TBitmap* source, const TRect& margins, int frame,
                  int frameCount, bool trans, bool stacked = false);

// A three-part strip stretched straight onto dc at the target's full
// height; a target narrower than one frame gets the whole frame stretched.
void DrawRectH(HDC dc, const TRect& target, TBitmap* source, const TRect& margins, int frame, int frameCount,
               bool stacked = false);

// Frame n (frames side by side) stretched to the target.
void DrawRect1(HDC dc, const TRect& target, TBitmap* source, int frame, int frameCount, bool trans);

// Frame n at its own size, centred in the target (it may stick out of a
// smaller target).
void DrawRect3(HDC dc, const TRect& target, TBitmap* source, int frame, int frameCount, bool trans);

// sourceRect of source tiled over target from its top-left; the last
// column and row are drawn whole and may pass the target's right and
// bottom edges.
void DrawBGbmp(TCanvas* canvas, const TRect& target, TBitmap* source, const TRect& sourceRect);

// The bitmap drawn from its top-left at the target's top-left, the size of
// the target (no more than the bitmap's), pixels of key left out.
void DrawTranmap(HDC dc, const TRect& target, TBitmap* bitmap, TColor key);

// Frees a region that nobody took over.
struct TRegionDeleter {
    void operator()(HRGN region) const;
};
using TRegion = std::unique_ptr<HRGN__, TRegionDeleter>;

// The region of the bitmap's opaque pixels, shifted by the offsets. A
// pixel is transparent when each of its channels lies between the key's
// channel and that plus the channel's tolerance. The bitmap becomes 32
// bits per pixel. Never null: a picture without opaque pixels gives an
// empty region.
TRegion BitmapToRegion(TBitmap* bitmap, int xOffset, int yOffset, TColor key, unsigned char redTolerance,
                       unsigned char greenTolerance, unsigned char blueTolerance);

// Paints the control's parent's background (erase, then paint) under the
// control into dc, whose origin is the control's top-left. Nothing for a
// control without a parent.
void DrawParentImage(TControl* control, HDC dc);
