/*
 * Skins a window's frame. It subclasses the window (and, for an MDI frame, its MDI client), sizes
 * the non-client area to the skin's borders and menu bar, paints that frame from the skin's
 * bitmaps, and cuts a window region out of the key-coloured pixels. Messages enter WinWndProc and
 * pass through Stage1, Stage2 and Stage3, which answer them, hand them to the old procedure
 * through Default, or do both. FormState ties these together: 0 before Activate has run, 5 during
 * the first resize, 1 when skinned, 3 while a new skin is applied, 4 and then 6 as the window is
 * destroyed. Any step that sends a message or runs the program's handlers goes through CallOut,
 * and a false result means this object may be gone, so the caller returns without touching
 * members.
 */
#include "WinSkinForm.h"

#include <windows.h>

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <utility>
#include <vector>

#include "Controls.h"
#include "ExtCtrls.h"
#include "Forms.h"
#include "ImgUtil.h"
#include "SkinLimits.h"
#include "Menus.h"
#include "WinSkinAttach.h"
#include "WinSkinData.h"
#include "WinSkinFormMenu.h"
#include "WinSkinMenu.h"

namespace {

// A window's icon, the small one or else the big one; the window's
// procedure answers.
HICON AskWindowIcon(HWND window)
{
    // Asked through SendMessage, so the window's own procedure runs; callers that may lose the
    // skin wrap this in CallOut. A null small icon falls back to the big one, and null from both
    // means the window has none.
    if (auto icon = reinterpret_cast<HICON>(SendMessageA(window, WM_GETICON, ICON_SMALL, 0)))
        return icon;
    return reinterpret_cast<HICON>(SendMessageA(window, WM_GETICON, ICON_BIG, 0));
}

// A new w x h picture whose canvas stretches by dropping pixels, so a key
// colour never blends into its neighbours.
std::unique_ptr<TBitmap> NewPicture(int width, int height)
{
    auto picture = std::make_unique<TBitmap>();
    picture->SetSize(width, height);
    SetStretchBltMode(picture->Canvas()->Handle(), COLORONCOLOR);
    return picture;
}

}  // namespace

// Cuts frame number frame (1-based) out of a picture holding frameCount equal frames side by side,
// or top to bottom when stacked. With a 90 x 20 picture, 3 frames and frame 2, not stacked, the
// width is 30 and the result (30, 0, 60, 20); frame 5 or 0 gives (0, 0, 30, 20).
TRect FrameRect(TBitmap* source, int frame, int frameCount, bool stacked)
{
    // A zero or negative count is read as one frame, which also keeps the divisions below from
    // dividing by zero.
    frameCount = std::max(frameCount, 1);
    // A state the picture has no frame for shows the normal one, never
    // pixels from outside the picture.
    if (frame < 1 || frame > frameCount)
        frame = 1;
    if (stacked) {
        // Integer division drops the remainder: a 31-pixel-high picture in 3 stacked frames gives
        // frames 10 high, and its last row is never used.
        const int height = source->Height() / frameCount;
        return Bounds(0, (frame - 1) * height, source->Width(), height);
    }
    const int width = source->Width() / frameCount;
    return Bounds((frame - 1) * width, 0, width, source->Height());
}

namespace {

bool NegativeSize(const TRect& r) { return r.Width() < 0 || r.Height() < 0; }

// Margins as a painter may use them: each within the frame, so that no
// coordinate made from them leaves the frame or the target.
TRect MarginsWithin(const TRect& margins, const TRect& frame)
{
    return TRect(ClampMargin(margins.Left, frame.Width()), ClampMargin(margins.Top, frame.Height()),
                 ClampMargin(margins.Right, frame.Width()), ClampMargin(margins.Bottom, frame.Height()));
}

bool NothingToDraw(TBitmap* source) { return !source || source->Empty(); }

// Copies the whole of picture to target at one-to-one scale; with trans, pixels of SkinKeyColor
// leave the destination as it was.
void Put(HDC dc, const TRect& target, TBitmap* picture, bool trans)
{
    if (trans)
        DrawTranmap(dc, target, picture, SkinKeyColor);
    else
        BitBlt(dc, target.Left, target.Top, target.Width(), target.Height(), picture->Canvas()->Handle(), 0, 0,
               SRCCOPY);
}

// A DC's state kept for one scope: SaveDC now, RestoreDC at the end.
class SavedDC {
public:
    // The index SaveDC returns is the one RestoreDC gets back, so any SaveDC nested inside the
    // scope is unwound too.
    explicit SavedDC(HDC dc) : dc_(dc), saved_(SaveDC(dc)) {}
    ~SavedDC() { RestoreDC(dc_, saved_); }
    SavedDC(const SavedDC&) = delete;
    SavedDC& operator=(const SavedDC&) = delete;

private:
    HDC dc_;
    int saved_;
};

}  // namespace

// ---- unit state ----------------------------------------------------------------------

// Never freed: windows still paint while the program's exit destroys them,
// after the statics of this unit may have gone; the system takes the
// bitmap back with the process.
TBitmap* SkinSharedBitmap()
{
    // The lambda runs once, on the first call, so every caller shares one bitmap whose canvas
    // already stretches by dropping pixels.
    static TBitmap* const bitmap = [] {
        auto* b = new TBitmap;
        SetStretchBltMode(b->Canvas()->Handle(), COLORONCOLOR);
        return b;
    }();
    return bitmap;
}

TStringList* SkinLogList()
{
    // A function-local static, built on first use, so no order of static initialisation between
    // units matters.
    static TStringList log;
    return &log;
}

void SkinAddLog(const AnsiString&) {}

// ---- painters --------------------------------------------------------------------------

namespace {

// One piece of a picture GetHMap makes: where it goes, where it comes from
// in the element's picture, and whether it is tiled rather than stretched.
struct THMapPiece {
    // Dest is in the coordinates of the new picture, whose top-left is (0, 0); Source is in the
    // element's whole bitmap, so it already includes the frame's offset.
    TRect Dest;
    TRect Source;
    bool Tiled;
};

// The pieces of a w x h picture of the frame f, in drawing order: corners as
// they are, edges stretched along their length, the centre stretched or
// tiled.
std::vector<THMapPiece> HMapPieces(int w, int h, const TRect& f, const TRect& margins, bool tile)
{
    // MarginsWithin keeps each margin inside the frame, so source rectangles stay in the picture;
    // the fit checks below test the margins as given.
    const TRect m = MarginsWithin(margins, f);
    int left = m.Left, right = m.Right, top = m.Top, bottom = m.Bottom;
    // When the two margins don't fit the target's width, both are dropped: no corner or side
    // column is drawn, and the centre piece spans the full width, taking the frame's whole width
    // as its source.
    if (!EdgesFit(margins.Left, margins.Right, w))
        left = right = 0;
    if (!EdgesFit(margins.Top, margins.Bottom, h))
        top = bottom = 0;

    std::vector<THMapPiece> pieces;
    auto piece = [&](const TRect& dest, const TRect& src, bool tiled = false) { pieces.push_back({dest, src, tiled}); };
    // Frame columns and rows of the edges, and the matching picture ones.
    const int fx0 = f.Left, fx1 = f.Left + left, fx2 = f.Right - right, fx3 = f.Right;
    const int fy0 = f.Top, fy1 = f.Top + top, fy2 = f.Bottom - bottom, fy3 = f.Bottom;
    // Example: w 100, h 40, frame (0, 0, 30, 30), margins 5 each: picture columns 0, 5, 95, 100
    // and rows 0, 5, 35, 40 match frame columns and rows 0, 5, 25, 30, and the centre stretches 20
    // x 20 to 90 x 30.
    const int x1 = left, x2 = w - right, y1 = top, y2 = h - bottom;

    // A corner is copied at its own size, left by top, so each corner pixel of the frame lands on
    // exactly one pixel of the picture; it is drawn only when both of its margins are non-zero.
    if (left * top > 0)
        piece(Rect(0, 0, x1, y1), Rect(fx0, fy0, fx1, fy1));
    if (left * bottom > 0)
        piece(Rect(0, y2, x1, h), Rect(fx0, fy2, fx1, fy3));
    if (right * top > 0)
        piece(Rect(x2, 0, w, y1), Rect(fx2, fy0, fx3, fy1));
    if (left > 0)
        piece(Rect(0, y1, x1, y2), Rect(fx0, fy1, fx1, fy2));
    if (top > 0)
        piece(Rect(x1, 0, x2, y1), Rect(fx1, fy0, fx2, fy1));
    // A tiled centre may pass its right and bottom ends; the pieces drawn
    // after it cover that.
    piece(Rect(x1, y1, x2, y2), Rect(fx1, fy1, fx2, fy2), tile);
    if (right * bottom > 0)
        piece(Rect(x2, y2, w, h), Rect(fx2, fy2, fx3, fy3));
    if (right > 0)
        piece(Rect(x2, y1, w, y2), Rect(fx2, fy1, fx3, fy2));
    if (bottom > 0)
        piece(Rect(x1, y2, x2, h), Rect(fx1, fy2, fx2, fy3));
    return pieces;
}

}  // namespace

// Builds a target-sized picture of one frame of source from HMapPieces' pieces: corners copied
// one-to-one, edges stretched with CopyRect, the centre stretched or tiled with DrawBGbmp. The
// caller owns the result; an empty target or source gives a blank picture of the target's size.
std::unique_ptr<TBitmap> GetHMap(const TRect& target, TBitmap* source, const TRect& margins, int frame,
                                 int frameCount, bool tile, bool stacked)
{
    // A negative extent is taken as zero, which makes the picture empty and returns it before any
    // drawing.
    const int w = std::max(target.Width(), 0);
    const int h = std::max(target.Height(), 0);
    auto picture = NewPicture(w, h);
    if (NothingToDraw(source) || picture->Empty())
        return picture;
    TCanvas* to = picture->Canvas();
    for (const THMapPiece& piece : HMapPieces(w, h, FrameRect(source, frame, frameCount, stacked), margins, tile)) {
        if (piece.Tiled)
            DrawBGbmp(to, piece.Dest, source, piece.Source);
        else
            to->CopyRect(piece.Dest, source->Canvas(), piece.Source);
    }
    return picture;
}

// Draws one frame of source nine-sliced to target; the picture is built whole first and put on the
// DC in one step, so the screen never shows a half-drawn frame.
void DrawRect2(HDC dc, const TRect& target, TBitmap* source, const TRect& margins, int frame, int frameCount,
               bool trans, bool tile, bool stacked)
{
    if (NegativeSize(target) || NothingToDraw(source))
        return;
    auto picture = GetHMap(target, source, margins, frame, frameCount, tile, stacked);
    Put(dc, target, picture.get(), trans);
}

// Three-column drawing: the left and right margin columns are copied as they are (their height
// stretched to h), and the centre column is repeated at its own width across the rest.
void DrawRectTile(TCanvas* canvas, const TRect& target, TBitmap* source, const TRect& margins, int frame,
                  int frameCount, bool trans, bool stacked)
{
    if (NegativeSize(target) || NothingToDraw(source))
        return;
    const int w = target.Width();
    const int h = target.Height();
    const TRect f = FrameRect(source, frame, frameCount, stacked);
    const TRect m = MarginsWithin(margins, f);
    const int left = m.Left, right = m.Right;
    // The width of one repeat; it is zero or less when the margins take the whole frame.
    const int centre = f.Width() - left - right;

    auto picture = NewPicture(w, h);
    TCanvas* to = picture->Canvas();
    TCanvas* from = source->Canvas();
    if (centre <= 0 && trans) {
        // Between the edges is nothing to draw: leave it see-through.
        to->Brush()->SetColor(SkinKeyColor);
        to->FillRect(Rect(0, 0, w, h));
    }
    to->CopyRect(Rect(0, 0, left, h), from, Rect(f.Left, f.Top, f.Left + left, f.Bottom));
    // Example: frame 20 wide, margins 4 and 4, centre 12; with w 50 the repeats start at 4, 16, 28
    // and 40, the last reaching 52, and the right edge copied next at 46 covers the spill. Without
    // the centre > 0 test a zero step would never end.
    for (int x = left; centre > 0 && x < w - right; x += centre)
        to->CopyRect(Rect(x, 0, x + centre, h), from, Rect(f.Left + left, f.Top, f.Left + left + centre, f.Bottom));
    to->CopyRect(Rect(w - right, 0, w, h), from, Rect(f.Right - right, f.Top, f.Right, f.Bottom));

    if (trans) {
        // The see-through path draws through the canvas with SkinKeyColor as the transparent
        // colour, so key pixels, including a middle filled above, show what lies beneath.
        picture->SetTransparent(true);
        picture->SetTransparentColor(SkinKeyColor);
        canvas->Draw(target.Left, target.Top, picture.get());
        return;
    }
    HDC dc = canvas->Handle();
    HDC pictureDC = to->Handle();
    // With no centre and no transparency only the two edge columns are blitted; the middle of the
    // target keeps what it had.
    if (centre > 0) {
        BitBlt(dc, target.Left, target.Top, w, h, pictureDC, 0, 0, SRCCOPY);
    } else {
        BitBlt(dc, target.Left, target.Top, left, h, pictureDC, 0, 0, SRCCOPY);
        BitBlt(dc, target.Left + w - right, target.Top, right, h, pictureDC, w - right, 0, SRCCOPY);
    }
}

// Draws one frame of source stretched into target in three columns: left margin, centre and right
// margin, each stretched to h high and the centre also across. A target narrower than the frame
// gets the whole frame squeezed into it instead.
void DrawRectH(HDC dc, const TRect& target, TBitmap* source, const TRect& margins, int frame, int frameCount,
               bool stacked)
{
    if (NegativeSize(target) || NothingToDraw(source))
        return;
    const TRect f = FrameRect(source, frame, frameCount, stacked);
    HDC from = source->Canvas()->Handle();
    const int w = target.Width(), h = target.Height();
    if (w < f.Width()) {
        StretchBlt(dc, target.Left, target.Top, w, h, from, f.Left, f.Top, f.Width(), f.Height(), SRCCOPY);
        return;
    }
    const TRect m = MarginsWithin(margins, f);
    const int left = m.Left, right = m.Right;
    StretchBlt(dc, target.Left, target.Top, left, h, from, f.Left, f.Top, left, f.Height(), SRCCOPY);
    StretchBlt(dc, target.Left + left, target.Top, w - left - right, h, from, f.Left + left, f.Top,
               f.Width() - left - right, f.Height(), SRCCOPY);
    StretchBlt(dc, target.Left + w - right, target.Top, right, h, from, f.Right - right, f.Top, right, f.Height(),
               SRCCOPY);
}

// One frame of a side-by-side strip, stretched to the whole target.
void DrawRect1(HDC dc, const TRect& target, TBitmap* source, int frame, int frameCount, bool trans)
{
    if (NegativeSize(target) || NothingToDraw(source))
        return;
    auto picture = NewPicture(target.Width(), target.Height());
    picture->Canvas()->CopyRect(Rect(0, 0, target.Width(), target.Height()), source->Canvas(),
                                FrameRect(source, frame, frameCount, false));
    Put(dc, target, picture.get(), trans);
}

// One frame at its own size, centred in target: a 40 x 30 target at (10, 10) and a 16 x 16 frame
// put the picture at (22, 17). A frame larger than the target is still drawn whole and reaches
// past the target on each side.
void DrawRect3(HDC dc, const TRect& target, TBitmap* source, int frame, int frameCount, bool trans)
{
    if (NegativeSize(target) || NothingToDraw(source))
        return;
    const TRect f = FrameRect(source, frame, frameCount, false);
    auto picture = NewPicture(f.Width(), f.Height());
    picture->Canvas()->CopyRect(Rect(0, 0, f.Width(), f.Height()), source->Canvas(), f);
    const int x = target.Left + (target.Width() - f.Width()) / 2;
    const int y = target.Top + (target.Height() - f.Height()) / 2;
    Put(dc, Bounds(x, y, f.Width(), f.Height()), picture.get(), trans);
}

// Tiles sourceRect of source over target from its top-left corner. Tiles are drawn whole, so the
// last column and row may reach past target's right and bottom by up to one tile less a pixel.
void DrawBGbmp(TCanvas* canvas, const TRect& target, TBitmap* source, const TRect& sourceRect)
{
    const int w = sourceRect.Width(), h = sourceRect.Height();
    if (NegativeSize(target) || NothingToDraw(source) || w <= 0 || h <= 0)
        return;
    // Copying the tile once into its own bitmap lets each Draw take the whole bitmap instead of a
    // part of source.
    auto tile = NewPicture(w, h);
    tile->Canvas()->CopyRect(Rect(0, 0, w, h), source->Canvas(), sourceRect);
    for (int x = target.Left; x < target.Right; x += w)
        for (int y = target.Top; y < target.Bottom; y += h)
            canvas->Draw(x, y, tile.get());
}

// Draws the top-left w x h of bitmap at target without stretching, w and h being the smaller of
// the target's and the bitmap's sizes; wherever the bitmap has the key colour the destination
// keeps its pixels.
void DrawTranmap(HDC dc, const TRect& target, TBitmap* bitmap, TColor key)
{
    if (NegativeSize(target) || NothingToDraw(bitmap))
        return;
    const int w = std::min(target.Width(), bitmap->Width());
    const int h = std::min(target.Height(), bitmap->Height());
    HDC from = bitmap->Canvas()->Handle();
    // The system's colour-to-monochrome copy turns exactly the pixels of the
    // source's background colour white: the key pixels.
    HBITMAP mask = CreateBitmap(w, h, 1, 1, nullptr);
    HDC maskDC = CreateCompatibleDC(dc);
    HGDIOBJ oldMask = SelectObject(maskDC, mask);
    // The background colour decides which pixels become 1 in the monochrome copy; ColorToRGB
    // resolves a system-colour TColor, and the mask clears the top byte so only the RGB is
    // compared.
    const COLORREF oldKey = SetBkColor(from, ColorToRGB(key) & 0xFFFFFF);
    BitBlt(maskDC, 0, 0, w, h, from, 0, 0, SRCCOPY);
    // The bitmap's canvas gets its old background colour back before anything else uses it.
    SetBkColor(from, oldKey);
    // Destination xor picture, and-ed with the mask (white keeps, black
    // clears), xor picture again. Three plain blits: Wine's MaskBlt takes
    // ten times as long.
    const COLORREF oldBack = SetBkColor(dc, RGB(255, 255, 255));
    const COLORREF oldText = SetTextColor(dc, RGB(0, 0, 0));
    BitBlt(dc, target.Left, target.Top, w, h, from, 0, 0, SRCINVERT);
    BitBlt(dc, target.Left, target.Top, w, h, maskDC, 0, 0, SRCAND);
    BitBlt(dc, target.Left, target.Top, w, h, from, 0, 0, SRCINVERT);
    SetTextColor(dc, oldText);
    SetBkColor(dc, oldBack);
    // The mask bitmap is deselected before it is deleted, and the DC goes before the bitmap.
    SelectObject(maskDC, oldMask);
    DeleteDC(maskDC);
    DeleteObject(mask);
}

void TRegionDeleter::operator()(HRGN region) const
{
    DeleteObject(region);
}

namespace {

// Rectangles of opaque runs, handed to the system in batches.
class RegionBuilder {
public:
    RegionBuilder() { rects_.reserve(kGrowth); }

    void Add(const RECT& r)
    {
        // Capacity grows by kGrowth rectangles at a time rather than by the vector's own growth.
        if (rects_.size() == rects_.capacity())
            rects_.reserve(rects_.size() + kGrowth);
        rects_.push_back(r);
        // bounds_ is the union of the rectangles since the last flush, which ExtCreateRegion takes
        // as the header's bounding box.
        bounds_.left = std::min(bounds_.left, r.left);
        bounds_.top = std::min(bounds_.top, r.top);
        bounds_.right = std::max(bounds_.right, r.right);
        bounds_.bottom = std::max(bounds_.bottom, r.bottom);
        // At kBatch rectangles the batch becomes a region at once, so no single ExtCreateRegion
        // call gets more than 2000 rectangles.
        if (rects_.size() == kBatch)
            Flush();
    }

    // Flushes what is left and hands the region over; with no rectangles at all it gives an empty
    // region rather than null, so callers can always combine with it. The builder holds no region
    // afterwards.
    TRegion Finish()
    {
        Flush();
        if (!result_)
            result_.reset(CreateRectRgn(0, 0, 0, 0));
        return std::move(result_);
    }

private:
    static constexpr std::size_t kGrowth = 500;
    static constexpr std::size_t kBatch = 2000;

    // Packs the batch as RGNDATA: the header followed directly by the rectangles, in one byte
    // buffer sized for both.
    void Flush()
    {
        if (rects_.empty())
            return;
        std::vector<unsigned char> data(sizeof(RGNDATAHEADER) + rects_.size() * sizeof(RECT));
        auto* header = reinterpret_cast<RGNDATAHEADER*>(data.data());
        header->dwSize = sizeof(RGNDATAHEADER);
        header->iType = RDH_RECTANGLES;
        header->nCount = static_cast<DWORD>(rects_.size());
        header->rcBound = bounds_;
        std::copy(rects_.begin(), rects_.end(), reinterpret_cast<RECT*>(data.data() + sizeof(RGNDATAHEADER)));
        TRegion part(ExtCreateRegion(nullptr, static_cast<DWORD>(data.size()), reinterpret_cast<RGNDATA*>(data.data())));
        // A batch ExtCreateRegion refuses is dropped; the first good batch becomes the result, and
        // later ones are OR-ed into it.
        if (part) {
            if (result_)
                CombineRgn(result_.get(), result_.get(), part.get(), RGN_OR);
            else
                result_ = std::move(part);
        }
        rects_.clear();
        bounds_ = kNoBounds;
    }

    // Left and top start at the largest int so the first rectangle's min sets them; right and
    // bottom start at 0.
    static constexpr RECT kNoBounds{0x7FFFFFFF, 0x7FFFFFFF, 0, 0};
    std::vector<RECT> rects_;
    RECT bounds_ = kNoBounds;
    TRegion result_;
};

}  // namespace

// The region of every pixel whose colour lies outside the key's tolerance box, moved by xOffset
// and yOffset, built row by row from runs of non-key pixels. Each run becomes a rectangle one
// pixel high, so a 100 x 50 bitmap with no key pixels gives 50 rectangles.
TRegion BitmapToRegion(TBitmap* bitmap, int xOffset, int yOffset, TColor key, unsigned char redTolerance,
                       unsigned char greenTolerance, unsigned char blueTolerance)
{
    RegionBuilder builder;
    if (NothingToDraw(bitmap))
        return builder.Finish();
    // A TColor holds red in its low byte, then green, then blue. Tolerance widens only upward:
    // with key red 200 and redTolerance 10, reds 200 to 210 count as key, and each high end stops
    // at 255.
    const int lowRed = key & 0xFF, lowGreen = (key >> 8) & 0xFF, lowBlue = (key >> 16) & 0xFF;
    const int highRed = std::min(255, lowRed + redTolerance);
    const int highGreen = std::min(255, lowGreen + greenTolerance);
    const int highBlue = std::min(255, lowBlue + blueTolerance);
    auto transparent = [&](const unsigned char* p) {  // blue, green, red, unused
        return p[2] >= lowRed && p[2] <= highRed && p[1] >= lowGreen && p[1] <= highGreen && p[0] >= lowBlue &&
               p[0] <= highBlue;
    };

    // At 32 bits a pixel every pixel is four bytes, which the row + 4 * x indexing relies on; this
    // changes the caller's bitmap.
    bitmap->SetPixelFormat(pf32bit);
    const int width = bitmap->Width();
    for (int y = 0; y < bitmap->Height(); ++y) {
        const auto* row = static_cast<const unsigned char*>(bitmap->ScanLine(y));
        int x = 0;
        while (x < width) {
            const int x0 = x;
            while (x < width && !transparent(row + 4 * x))
                ++x;
            if (x > x0)
                builder.Add(RECT{x0 + xOffset, y + yOffset, x + xOffset, y + 1 + yOffset});
            // Steps over the key pixel that ended the run, or past the end of the row; the next
            // turn starts a new run after it.
            ++x;
        }
    }
    return builder.Finish();
}

// Paints the part of control's parent that lies under control into dc, a DC of the control: the
// viewport moves by the control's position so the parent's coordinates land on the control, and
// clipping to the control's bounds in the parent's coordinates keeps the rest of the parent out.
void DrawParentImage(TControl* control, HDC dc)
{
    if (!control || !control->Parent())
        return;
    // SavedDC puts the viewport origin and the clip region back when the function returns.
    SavedDC saved(dc);
    POINT origin{};
    GetViewportOrgEx(dc, &origin);
    SetViewportOrgEx(dc, origin.x - control->Left(), origin.y - control->Top(), nullptr);
    const TRect bounds = control->BoundsRect();
    IntersectClipRect(dc, bounds.Left, bounds.Top, bounds.Right, bounds.Bottom);
    TWinControl* parent = control->Parent();
    // Erase before paint, as the parent's own painting would go, so its background lies under what
    // it paints.
    parent->Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    parent->Perform(WM_PAINT, reinterpret_cast<WPARAM>(dc), 0);
}

// ---- decisions of the frame ---------------------------------------------------------------

bool SysBtnRule(int value, bool second, const TSysBtnContext& c)
{
    // Decides one of a title button's two visibility rules; second tells which. The first rule of
    // 6, 8 and 10 is stricter, and 1000 to 2000 as a first rule is false here because
    // SysBtnVisible asks the program instead. Values 201 to 999 always pass; unlisted ones, such
    // as 5, fail.
    const bool minOrMax = c.Icons.Contains(sbiMin) || c.Icons.Contains(sbiMax);
    switch (value) {
    case 0:
        return true;
    case 1:
        return c.WindowState == swsMax;
    case 2:
        return c.WindowState != swsMax;
    case 3:
        return c.Active;
    case 4:
        return !c.Active;
    case 6:
    case 8:
        // As a first rule, 6 and 8 also need the system menu; as a second they need only a
        // minimise or a maximise box.
        return second ? minOrMax : minOrMax && c.Icons.Contains(sbisystem);
    case 7:
        return !c.Icons.Contains(sbiMax);
    case 9:
        return !c.Icons.Contains(sbiMin);
    case 10:
        // As a first rule, 10 shows a help button only where there is neither a minimise nor a
        // maximise box.
        return second ? c.Icons.Contains(sbiHelp) : c.Icons.Contains(sbiHelp) && !minOrMax;
    case 100:
        return c.MDIChildMaxWithMenu;
    case 200:
        return c.Border == sbsDialog && !c.DialogClass;
    default:
        if (value >= 201 && value <= 999)
            return true;
        return second && value >= 1000 && value <= 2000;
    }
}

// Top-left of a w x h title button from its Align: 0 from the window's left, 1 XCoord in from the
// right edge (400-wide window, XCoord 30: x 370), 2 and 8 just left of the caption, 3 and 9 just
// right of it, 100 in the menu bar. Any other Align puts it at (0, 0).
TPoint SysBtnOrigin(const TDataSkinSysButton& d, int w, int h, int windowWidth, const TRect& caption,
                    const int borders[4], int menuBarHeight, int menuBarLeft)
{
    switch (d.Align) {
    case 0:
        return {d.XCoord, d.YCoord};
    case 1:
        return {windowWidth - d.XCoord, d.YCoord};
    case 2:
    case 8:
        return {caption.Left - w - d.XCoord, d.YCoord};
    case 3:
    case 9:
        return {caption.Right + d.XCoord, d.YCoord};
    case 100:
        // Menu bar buttons: x from the right, inside the right border and the bar's left width; y
        // centred in the bar below the top border, so top 30, bar 20 and a button 16 high give y
        // 32.
        return {windowWidth - d.XCoord - borders[2] - menuBarLeft, borders[1] + (menuBarHeight - h) / 2};
    default:
        return {0, 0};
    }
}

// Places the caption's box inside the title rectangle. Example: title (0, 0, 300, 24), text 100 x
// 16, text backs 5 and 5: the box is 110 wide; centred, dx is (300 - 110) / 2 = 95, and dy is (24
// - 16) / 2 = 4 plus half of TopHeight.
TRect LayoutCaption(const TCaptionLayout& l)
{
    const TRect& r = l.Title;
    TRect t = Bounds(r.Left, r.Top, l.TextSize.Width(), l.TextSize.Height());
    // The box includes the text back's left and right parts, which DrawLine later insets before it
    // draws the text.
    t.Right += l.TXTBackleft + l.TXTBackRight;
    const int tw = t.Width(), rw = r.Width();
    int dx = 0;
    switch (l.TextAlignment) {
    case 0:
        dx = l.LeftWidth;
        break;
    case 1:
        dx = (rw - tw) / 2;
        break;
    case 2:
        dx = rw - l.RightWidth - tw;
        break;
    default:
        break;
    }
    // Right-to-left mirrors the alignments: left-aligned text goes to the right, before the
    // buttons' space, and right-aligned text to the left.
    if (l.RightToLeft) {
        if (l.TextAlignment == 0)
            dx = rw - l.RightButtonSpace - tw;
        else if (l.TextAlignment == 1)
            dx = (rw - tw - l.RightButtonSpace) / 2;
        else if (l.TextAlignment == 2)
            dx = l.LeftWidth;
    }
    const int dy = (r.Height() - t.Height()) / 2 + l.TopHeight / 2;
    t = Bounds(t.Left + dx, t.Top + dy, t.Width(), t.Height());
    // A right-to-left box pushed to or past the title's left edge starts at LeftWidth instead.
    if (l.RightToLeft && dx <= 0)
        t.Left = l.LeftWidth;
    // After placing, right-to-left boxes move 10 pixels right; other boxes are cut at the right,
    // ordinary windows at the title's right part and popups at the buttons' space plus 5 pixels
    // when that space is above 5.
    if (l.RightToLeft)
        t = Bounds(t.Left + 10, t.Top, t.Width(), t.Height());
    else if (!l.Popup)
        t.Right = std::min(t.Right, r.Right - l.RightWidth);
    else if (l.RightButtonSpace > 5)
        t.Right = std::min(t.Right, r.Right - l.RightButtonSpace - 5);
    if (l.Dialog && l.TextAlignment == 0)
        t.Left -= 16;
    return t;
}

// Window size that leaves clientWidth x clientHeight of client inside the skin's borders (left,
// top, right, bottom) and menu bar: client 200 x 100, borders 4, 30, 4, 4 and bar 20 give 208 x
// 154.
TPoint SkinnedWindowSize(int clientWidth, int clientHeight, const int borders[4], int menuBarHeight)
{
    return {clientWidth + borders[0] + borders[2], clientHeight + borders[1] + borders[3] + menuBarHeight};
}

// ---- the form skin -------------------------------------------------------------------------

PLATFORM_CLASS_INFO(TWinSkinForm, TWinSkinFormBase)

TRect WindowRectOf(HWND window)
{
    RECT r{};
    GetWindowRect(window, &r);
    return Rect(r.left, r.top, r.right, r.bottom);
}

TRect WorkAreaOf(HWND window)
{
    MONITORINFO info{};
    info.cbSize = sizeof info;
    // When the monitor's information can't be had, the primary work area from the system
    // parameters is used.
    if (!GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &info))
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &info.rcWork, 0);
    return Rect(info.rcWork.left, info.rcWork.top, info.rcWork.right, info.rcWork.bottom);
}

TRect ClientRectOf(HWND window)
{
    RECT r{};
    GetClientRect(window, &r);
    return Rect(r.left, r.top, r.right, r.bottom);
}

namespace {

AnsiString ClassOf(HWND window)
{
    char name[100];
    // A failed read gives length 0 and so an empty string; a longer name is cut to 99 characters.
    const int length = GetClassNameA(window, name, sizeof name);
    return AnsiString(name, std::max(length, 0));
}

TDataSkinObject* BorderElement(TSkinData* data, int side)
{
    // 1 is left, 2 right, 3 top; any other side, 4 as used here, is the bottom.
    switch (side) {
    case 1:
        return data->BorderLeft.get();
    case 2:
        return data->BorderRight.get();
    case 3:
        return data->BorderTop.get();
    default:
        return data->BorderBottom.get();
    }
}

TRect MarginsOf(const TDataSkinObject& element)
{
    // The skin's four margins packed into a TRect: its fields hold widths, not coordinates.
    return TRect(element.LeftWidth, element.TopHeight, element.RightWidth, element.BottomHeight);
}

int FrameWidth(TDataSkinObject* element, bool horizontal)
{
    // Border thickness. Top and bottom pictures hold their frames stacked, so thickness is height
    // over Frame (a 200 x 60 top picture with 2 frames gives 30); left and right hold them side by
    // side, so it is width over Frame. No picture gives 0.
    if (!element || !element->Map || element->Map->Empty())
        return 0;
    return (horizontal ? element->Map->Height() : element->Map->Width()) / element->Frame;
}

// Asks a themed window to draw its caption; a skinned one draws its own.
constexpr UINT UahDrawCaption = 0x00AE;

TColor CaptionColour(TSkinData* data, bool active)
{
    // clNone in the title's own colours means unset, and the skin's colour table decides.
    const TColor given = active ? data->Title->ActiveText : data->Title->InActiveText;
    if (given != clNone)
        return given;
    return data->Colors[active ? csTitleTextActive : csTitleTextNoActive];
}

}  // namespace

// Destroys the cached copy, if any, and forgets its source, so the next DrawIcon makes a fresh
// copy.
void TWinSkinForm::TIconCopy::Reset()
{
    if (Copy)
        DestroyIcon(Copy);
    Copy = nullptr;
    Source = nullptr;
}

TWinSkinForm::TWinSkinForm(TComponent* owner, HWND window, const AnsiString& className)
    : TWinSkinFormBase(owner, window, className), captionFont_(std::make_unique<TFont>()),
      icon_(std::make_unique<TBitmap>()), titleBitmap_(std::make_unique<TBitmap>())
{
    // The caption font comes from the system's non-client metrics; the small icon width and the
    // double-click time are read once and kept.
    CreateCaptionFont();
    iconSize_ = GetSystemMetrics(SM_CXSMICON);
    doubleClickTime_ = GetDoubleClickTime();
}

TWinSkinForm::~TWinSkinForm()
{
    // The buttons and the menu bar go first; the window links are released only if InitSkin made
    // them.
    DeleteSysbtn();
    FreeMenuBar(true);
    UnSubclassMDI();
    if (link_) {
        RestoreForm();
        ReleaseSubclass();
    }
}

UINT NonClientMetricsSize()
{
    // Systems before Vista refuse the structure with its last field (the
    // padded border width). This x64 program never runs there; the path
    // is kept as written and tested by setting WinVersion.
    static_assert(offsetof(NONCLIENTMETRICSA, iPaddedBorderWidth) == 340);
    return WinMajorVersion() < 6 ? offsetof(NONCLIENTMETRICSA, iPaddedBorderWidth) : sizeof(NONCLIENTMETRICSA);
}

void TWinSkinForm::CreateCaptionFont()
{
    NONCLIENTMETRICSA metrics{};
    metrics.cbSize = NonClientMetricsSize();
    // Without the metrics the caption font stays as it was.
    if (!SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, metrics.cbSize, &metrics, 0))
        return;
    platform_detail::GdiObject font(CreateFontIndirectA(&metrics.lfCaptionFont));
    // Only a font that was created replaces the handle.
    if (font)
        captionFont_->SetHandle(static_cast<HFONT>(font.Get()));
}

// ---- attaching -----------------------------------------------------------------------------

void TWinSkinForm::InitTform(TSkinData* data, TWinControl* form)
{
    // form_ is set before the OnBeforeSkinForm call-out; if the skin is lost during it, InitTform
    // returns at once and SkinData stays unset.
    form_ = form;
    if (data->OnBeforeSkinForm && !lifeMark_.CallOut([&] { data->OnBeforeSkinForm(form, Hwnd(), form->Name()); }))
        return;
    SkinData = data;
    // Scroll bars of the form would lie inside the skinned frame.
    const bool menuItems = data->SkinControls().Contains(xcMenuItem);
    if (menuItems)
        SetProperty(form, "AutoScroll", "False");
    if (!InitSkin())
        return;
    // Only a frame the skin draws needs the form's own procedure linked; NewWndProc answers the
    // skin's frame messages there.
    if (frameFlag_) {
        formProcLink_ = new TWindowProcLink(form, TWndMethod(this, &TWinSkinForm::NewWndProc));
        formProcLink_->FreeNotification(this);
    }
    // The form's colour is kept for UnSubclass to give back and replaced by the skin's button
    // face.
    savedColor_ = form->Color();
    form->SetColor(data->Colors[csButtonFace]);
    if (menuItems)
        MenuItems().InitMainMenu(form, true);
}

void TWinSkinForm::InitDlg(TSkinData* data)
{
    // For a window without a form; nothing follows InitSkin here, so its result is dropped.
    SkinData = data;
    (void)InitSkin();
}

bool TWinSkinForm::InitSkin()
{
    // A second call finds the link in place and does nothing.
    if (link_)
        return true;
    const HWND window = Hwnd();
    if (SkinManager)
        SkinManager->State = 1;
    // The timer starts off; WakeTimer turns it on, every 250 ms, while something is hot and the
    // window is active.
    timer_ = std::make_unique<TTimer>(nullptr);
    timer_->SetEnabled(false);
    timer_->SetInterval(250);
    timer_->OnTimer = TNotifyEvent(this, &TWinSkinForm::OnTimer);
    // frameFlag_ starts from whether the skin covers main menus; every check below can only clear
    // it.
    frameFlag_ = SkinData->SkinControls().Contains(xcMainMenu);
    savedStyle_ = GetWindowLongPtrA(window, GWL_STYLE);
    const LONG_PTR exStyle = GetWindowLongPtrA(window, GWL_EXSTYLE);
    rightToLeft_ = (exStyle & WS_EX_LEFTSCROLLBAR) != 0;
    childFlag_ = (savedStyle_ & WS_CHILD) != 0;
    owner_ = GetWindow(window, GW_OWNER);

    // Icons start empty and gain one flag for each title-bar feature the styles ask for.
    icons_ = TSkinFormIcons();
    if ((savedStyle_ & WS_SYSMENU) || systemMenu_)
        icons_ << sbisystem;
    if (savedStyle_ & WS_MINIMIZEBOX)
        icons_ << sbiMin;
    if (savedStyle_ & WS_MAXIMIZEBOX)
        icons_ << sbiMax;
    if (exStyle & WS_EX_CONTEXTHELP)
        icons_ << sbiHelp;
    ReadWindowState();
    sizeable_ = (savedStyle_ & WS_THICKFRAME) != 0;

    formStyle_ = sfsNormal;
    // Only an MDI frame has a child of class mdiclient; GetTopWindow and GW_HWNDNEXT walk its
    // direct children.
    for (HWND child = GetTopWindow(window); child; child = GetWindow(child, GW_HWNDNEXT))
        if (ClassOf(child).LowerCase() == "mdiclient") {
            formStyle_ = sfsMDIform;
            mdiClient_ = child;
            if (SkinManager) {
                SkinManager->MDIClient = child;
                SkinManager->MDIMainForm = form_;
            }
            break;
        }
    if (exStyle & WS_EX_MDICHILD) {
        formStyle_ = sfsMDIChild;
        if (SkinData->Options().Contains(xoMDIChildBorder))
            frameFlag_ = false;
    }
    // A window inside another (a nested form) lies within its host's frame:
    // the skin draws no frame of its own for it, sizes it to none and cuts
    // no region from one, whatever its style says.
    if (childFlag_ && formStyle_ != sfsMDIChild)
        frameFlag_ = false;

    // WS_CAPTION is two bits; a style with only one of them counts as having no caption and so no
    // skinned border.
    border_ = sbsSingle;
    if ((savedStyle_ & WS_CAPTION) != WS_CAPTION)
        border_ = sbsNone;
    else if (savedStyle_ & WS_THICKFRAME)
        border_ = sbsSizeable;
    else if (savedStyle_ & DS_MODALFRAME)
        border_ = sbsDialog;
    // A dialog-frame extended style wins over what the styles above gave.
    if (exStyle & WS_EX_DLGMODALFRAME)
        border_ = sbsDialog;

    if (WinMajorVersion() == 5 && WinMinorVersion() == 0 &&
        (((exStyle & WS_EX_APPWINDOW) && WinNT()) || (!owner_ && formStyle_ != sfsMDIChild)))
        icons_ << sbicaption;

    // A form's bar is drawn from its Menu: one whose window menu is not its
    // Menu gets no bar, and its frame stays the system's, which shows that
    // menu, where a skinned frame would cover it.
    auto* customForm = dynamic_cast<TCustomForm*>(form_);
    if (customForm && !customForm->Menu() && GetMenu(window) && formStyle_ != sfsMDIChild && border_ != sbsNone)
        frameFlag_ = false;

    // Default later calls the old procedure with the matching Unicode or ANSI function.
    unicode_ = IsWindowUnicode(window) != FALSE;
    // #32770 is the system's dialog class.
    if (WindowClassName() == "#32770" || WindowClassName() == "TMessageForm") {
        border_ = sbsDialog;
        dialogFlag_ = true;
    }
    // StopUpdate hides the window, if the manager asks for it, before its frame changes;
    // Activate's BeginUpdate shows it again.
    StopUpdate();
    // The 9x family cannot draw the skinned system menu. This x64 program
    // never runs there; the path is kept as written and tested by setting
    // WinVersion.
    if (Win9x())
        SkinData->SetSkinControls(SkinData->SkinControls() >> xcSystemMenu);
    if (formStyle_ == sfsMDIform) {
        menuUpdate_ = SkinData->MenuUpdate();
        SubclassMDI();
    }

    // From here every message of the window reaches WinWndProc first; OldProc is what Default
    // hands messages on to.
    link_ = new TSubclassLink(window, TWndMethod(this, &TWinSkinForm::WinWndProc));
    ownProc_ = link_->OwnProc();
    oldProc_ = link_->OldProc();

    if (frameFlag_) {
        CreateMenuBar();
        // A false ReadSkinData means the skin was lost while the window's icon was asked for, so
        // InitSkin returns at once.
        if (!ReadSkinData())
            return false;
    } else {
        // An unframed window has nothing to resize or paint, so it counts as skinned at once.
        FormState = 1;
    }
    // A child maximised when it is attached tells the manager, which keeps whether the MDI
    // children are maximised.
    if (formStyle_ == sfsMDIChild && windowState_ == swsMax && SkinManager && !SkinManager->MDIMax)
        SkinManager->SetMDIMax(true);
    return true;
}

// Extra band above an MDI child's client: what the system's caption and frame would take beyond
// the skin's top border, never negative. Caption 23, frame 4 and a top border of 20 give 7.
int MDIChildBand(int cyCaption, int cyFrame, int topBorder) { return std::max(0, cyCaption + cyFrame - topBorder); }

void TWinSkinForm::InitSkinData() { (void)ReadSkinData(); }

bool TWinSkinForm::ReadSkinData()
{
    // While the skin data loads nothing is read, and the call counts as a success.
    if (!SkinData || SkinData->Loading())
        return true;
    if (border_ == sbsNone) {
        std::fill(std::begin(borders_), std::end(borders_), 0);
        menuBarHeight_ = 0;
    } else {
        borders_[0] = FrameWidth(SkinData->BorderLeft.get(), false);
        borders_[1] = FrameWidth(SkinData->BorderTop.get(), true);
        borders_[2] = FrameWidth(SkinData->BorderRight.get(), false);
        borders_[3] = FrameWidth(SkinData->BorderBottom.get(), true);
        // A child's client area stays where the system's caption would
        // put it.
        if (formStyle_ == sfsMDIChild)
            menuBarHeight_ =
                MDIChildBand(GetSystemMetrics(SM_CYCAPTION), GetSystemMetrics(SM_CYFRAME), borders_[1]);
    }
    // The buttons are rebuilt each time, since they hold pointers into the skin's button
    // definitions.
    return BuildSysbtn();
}

void TWinSkinForm::CreateSysbtn()
{
    // Only a frame the skin draws has title buttons.
    if (frameFlag_ && link_ && SkinData && !SkinData->Loading())
        (void)BuildSysbtn();
}

bool TWinSkinForm::BuildSysbtn()
{
    // Deleting first also clears the hot and pressed pointers, which may point at the old buttons.
    DeleteSysbtn();
    const auto& definitions = SkinData->SysButtons;
    const bool showsIcon = std::any_of(definitions.begin(), definitions.end(),
                                       [](const auto& definition) { return IsIconAction(definition->Action); });
    // Icon buttons draw from icon_, so the window's icon must be read first; a false GetIcon means
    // the skin was lost.
    if (showsIcon && !GetIcon())
        return false;
    for (auto& definition : definitions) {
        sysButtons_.push_back(std::make_unique<TWinSysButton>(this, definition.get()));
        if (IsIconAction(definition->Action)) {
            // An icon button without its own picture takes the window's icon, and Frame 1 then
            // makes SysBtnSize take the picture's whole width as one frame.
            if (definition->Map->Empty())
                definition->Map->Assign(icon_.get());
            if (SkinData->AppIcon() && SkinData->AppIcon()->Empty())
                SkinData->AppIcon()->Assign(icon_.get());
            definition->Frame = 1;
        }
    }
    return true;
}

void TWinSkinForm::DeleteSysbtn()
{
    // The hot and the pressed object may be among them: neither may
    // outlive them.
    hotObject_ = nullptr;
    pressedButton_ = nullptr;
    sysButtons_.clear();
}

void TWinSkinForm::AddControlh(HWND control) { TSkinAttach(*this).AddControlh(control); }

void TWinSkinForm::SwitchPopupMenus(TWinControl* container, bool on)
{
    if (container)
        MenuItems().InitPopMenu(container, on);
}

void TWinSkinForm::ReadWindowState()
{
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    // If the placement can't be read, the last known state stays.
    if (!GetWindowPlacement(Hwnd(), &placement))
        return;
    switch (placement.showCmd) {
    case SW_SHOWMAXIMIZED:
        windowState_ = swsMax;
        break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
        windowState_ = swsMin;
        break;
    default:
        windowState_ = swsNormal;
        break;
    }
}

void TWinSkinForm::StopUpdate()
{
    // Hides only a window whose frame the skin draws, and only by changing the style bit, so no
    // show or hide messages are sent.
    if (!SkinManager || !SkinManager->HideWhileSkinning || childFlag_ || !frameFlag_ || border_ == sbsNone)
        return;
    SetWindowLongPtrA(Hwnd(), GWL_STYLE, GetWindowLongPtrA(Hwnd(), GWL_STYLE) & ~WS_VISIBLE);
}

void TWinSkinForm::BeginUpdate()
{
    if (!SkinManager || !SkinManager->HideWhileSkinning)
        return;
    // The first form to get here clears the manager's flag; until it is set again, StopUpdate
    // hides no further window.
    SkinManager->HideWhileSkinning = false;
    const LONG_PTR style = GetWindowLongPtrA(Hwnd(), GWL_STYLE);
    if (!(style & WS_VISIBLE))
        SetWindowLongPtrA(Hwnd(), GWL_STYLE, style | WS_VISIBLE);
}

void TWinSkinForm::GetBorderSize()
{
    // Read in Activate before the resize: systemFrame_ then holds the system frame's total
    // thickness (a 316 x 238 window around a 300 x 200 client gives 16 x 38), which UnSubclass
    // uses to give the window its old size back.
    clientRect_ = ClientRectOf(Hwnd());
    const TRect w = WindowRectOf(Hwnd());
    // The system's menu bar, taken off the window, still counts as frame.
    clientRect_.Bottom -= systemMenuBarHeight_;
    systemFrame_ = Rect(0, 0, w.Width() - clientRect_.Width(), w.Height() - clientRect_.Height());
}

void TWinSkinForm::Activate()
{
    // GetIcon and ReadCaption may call into the program; a false from either means the skin was
    // lost.
    systemMenu_ = GetSystemMenu(Hwnd(), FALSE);
    if (!GetIcon() || !ReadCaption())
        return;
    GetBorderSize();
    BeginUpdate();
    if (!AttachControls())
        return;
    // Only the first activation resizes; FormState 0 means Activate has not finished before.
    if (FormState == 0) {
        // A normal MDI child, or a top-level bordered window that is not minimised, has its size
        // changed to fit the skin.
        const bool resize = formStyle_ == sfsMDIChild
                                ? windowState_ == swsNormal
                                : !childFlag_ && border_ != sbsNone && windowState_ != swsMin;
        if (frameFlag_ && resize) {
            // FormState 5 during the resize keeps UpdateNc and WMSize's cropping, which act on 1
            // or 3 only, out of the messages the move sends.
            FormState = 5;
            if (!ResizeForm(false))
                return;
            FormState = 1;
            // The repaint below draws the whole window in the new region.
            if (windowState_ == swsMax) {
                if (!Refresh())
                    return;
            } else {
                const TRect w = WindowRectOf(Hwnd());
                if (!Crop(w.Width(), w.Height(), false))
                    return;
            }
        } else if (frameFlag_ && formStyle_ == sfsMDIChild && windowState_ == swsMax && SkinManager &&
                   SkinManager->MDIClient) {
            // A maximised MDI child has no frame of its own to draw here; the MDI client is asked,
            // after the current messages, to redraw it.
            PostMessageA(SkinManager->MDIClient, CN_SkinMDIRedraw, reinterpret_cast<WPARAM>(Hwnd()), 0);
        }
    }
    if (!AfterSkin())
        return;
    FormState = 1;
    if (frameFlag_)
        (void)Redraw(RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
}

bool TWinSkinForm::AttachControls()
{
    // The program's OnSkinControl handler may free this form skin.
    TLifeWatch watch(lifeMark_);
    struct TAttaching {
        bool& flag;
        const TLifeWatch& watch;
        // The flag is a member: it is cleared only if the skin still exists, since writing it
        // after the skin was freed would write into freed memory.
        ~TAttaching()
        {
            if (!watch.Gone())
                flag = false;
        }
    } attaching{attaching_, watch};
    attaching_ = true;
    if (form_)
        return TSkinAttach(*this).InitControls(form_);
    TSkinAttach(*this).InitHwndControls(Hwnd());
    return true;
}

bool TWinSkinForm::AfterSkin()
{
    const HWND window = Hwnd();
    // The window itself hears, with the cookie, that skinning is done; its answer may free the
    // skin.
    if (!lifeMark_.CallOut([&] { SendMessageA(window, CN_SkinNotify, 0, SkinCookie); }))
        return false;
    // Handler, form and name are copied before the call: once the handler runs, the skin and its
    // members may be gone.
    const TOnSkinForm handler = SkinData->OnAfterSkinForm;
    if (!handler)
        return true;
    TWinControl* const form = form_;
    const AnsiString name = form ? form->Name() : AnsiString();
    return lifeMark_.CallOut([&] { handler(form, window, name); });
}

bool TWinSkinForm::ResizeForm(bool keepClient)
{
    // Moving the window sends messages that may ask for this again.
    if (resizing_)
        return true;
    resizing_ = true;
    const bool alive = PlaceInSkin(keepClient);
    // If the skin was lost during the move, resizing_ is not touched, since it no longer exists.
    if (alive)
        resizing_ = false;
    return alive;
}

// Sizes the window so its client keeps its size inside the skin's borders and menu bar; a
// maximised window is only refreshed. keepClient takes the client as it stands now, as a skin
// change does.
bool TWinSkinForm::PlaceInSkin(bool keepClient)
{
    const HWND window = Hwnd();
    if (windowState_ == swsMax)
        return Refresh();
    // Dialogs, and any call during a skin change (FormState 3), read the client afresh; the system
    // menu bar's height is taken off only outside a skin change.
    if (dialogFlag_ || FormState == 3) {
        clientRect_ = ClientRectOf(window);
        if (FormState != 3)
            clientRect_.Bottom -= systemMenuBarHeight_;
    }
    int width = clientRect_.Right + borders_[0] + borders_[2];
    int clientBottom = clientRect_.Bottom;
    if (keepClient) {
        clientRect_ = ClientRectOf(window);
        clientBottom = clientRect_.Bottom;
    } else if (form_) {
        width = form_->ClientWidth() + borders_[0] + borders_[2];
        clientBottom = form_->ClientHeight() - systemMenuBarHeight_;
    }
    // Only the height comes from SkinnedWindowSize; the width was added up above.
    const int height = SkinnedWindowSize(0, clientBottom, borders_, menuBarHeight_).Y;

    // A dialog is widened, never narrowed, to fit its caption.
    if (dialogFlag_ && !keepClient) {
        const std::wstring& text = caption_;
        HDC dc = GetWindowDC(window);
        HGDIOBJ old = SelectObject(dc, captionFont_->Handle());
        SIZE size{};
        GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
        SelectObject(dc, old);
        ReleaseDC(window, dc);
        // Never wider than the screen's work area (a long caption would push
        // the dialog's buttons off the screen); a dialog already wider keeps
        // its width.
        const TRect work = WorkAreaOf(window);
        // Example: width 300, work area 1000 wide, caption needing 500: minimum 500, and each
        // child moves 100 right. A caption needing 1200 is held to 1000; a dialog already 1100
        // wide with that caption gets minimum 1100 and stays as it is.
        const int minimum = std::min(SkinData->Title->LeftWidth + static_cast<int>(size.cx) + SkinData->Title->RightWidth,
                                     std::max(width, work.Width()));
        if (width < minimum) {
            // The children keep their order: a dialog's tab order is its
            // z-order.
            const int shift = (minimum - width) / 2;
            for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
                RECT r{};
                GetWindowRect(child, &r);
                POINT p{r.left, r.top};
                ScreenToClient(window, &p);
                // Each child keeps its y and its size and moves right by shift; a lost skin ends
                // the loop.
                if (!Place(child, p.x + shift, p.y, 0, 0,
                           SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER | SWP_NOSENDCHANGING))
                    return false;
            }
            width = minimum;
            // Widened, it moves left as far as it must to end within the
            // work area.
            const TRect w = WindowRectOf(window);
            // Example: work area 0 to 1000, window at 700 now 500 wide: min(700, 500) is 500, so
            // it moves to 500; the max keeps it from going past the work area's left.
            const int left = std::max(work.Left, std::min(w.Left, work.Right - width));
            if (left != w.Left)
                return Place(window, left, w.Top, width, height, SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
        }
    }
    // The usual case keeps the window where it is and sets only its size.
    return Place(window, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

// Applies a newly loaded skin to a window already skinned: new colours, the controls, a new size
// and region, then the same after-skin notice and redraw as Activate.
void TWinSkinForm::SkinChange()
{
    if (form_) {
        const TColor face = SkinData->Colors[csButtonFace];
        form_->SetColor(face);
        // Inner forms and grids take the face colour as loans, given back when the skin lets go.
        for (int i = 0; i < form_->ComponentCount(); ++i) {
            TComponent* component = form_->Components(i);
            if (component->InheritsFrom("TCustomForm"))
                LendColour(component, "Color", face);
            else if (component->InheritsFrom("TCustomGrid"))
                LendColour(component, "FixedColor", face);
        }
    }
    SkinChangeControls();
    // FormState 3 tells PlaceInSkin, UpdateNc and WMSize that a skin change is running.
    FormState = 3;
    // The region's pieces were the old skin's; the new one's region is due
    // even where the window keeps its size.
    pieceShapes_.clear();
    regionWidth_ = regionHeight_ = 0;
    if (frameFlag_ && form_) {
        SwitchPopupMenus(form_, true);
        if (windowState_ != swsMin) {
            if (!ResizeForm(true))
                return;
            // A step of the height lays the form out again, also when the
            // new skin keeps the size; the form's handlers hear of it.
            TWinControl* const form = form_;
            const int height = form->Height();
            // Through CallOut, because the form's handlers run; a false result means the skin was
            // lost.
            if (!CallOut([&] {
                    form->SetHeight(height + 1);
                    form->SetHeight(height);
                }))
                return;
        }
    } else if (frameFlag_ && windowState_ != swsMin) {
        if (!ResizeForm(true))
            return;
    }
    // With regionWidth_ reset to 0 above, Crop builds the region anew even when the size hasn't
    // changed.
    if (frameFlag_ && windowState_ != swsMin) {
        const TRect w = WindowRectOf(Hwnd());
        if (!Crop(w.Width(), w.Height(), false))
            return;
    }
    if (!AfterSkin())
        return;
    FormState = 1;
    if (frameFlag_)
        (void)Redraw(RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
}

namespace {

// Another skin lends the component its colours and gives them back: an
// inner form's own form skin, a control skin of the form's list.
bool SkinnedByAnother(const TWinSkinForm& formSkin, TComponent* component)
{
    auto* control = dynamic_cast<TWinControl*>(component);
    if (!control || !control->HandleAllocated())
        return false;
    if (component->InheritsFrom("TCustomForm"))
        return SkinManager && SkinManager->FindSkinForm(control->Handle());
    return formSkin.Lookupcontrol(control->Handle()) != nullptr;
}

}  // namespace

// The first loan for a component and property records the value it had, so lending again keeps the
// original; a component another skin colours is set but not recorded, leaving the give-back to
// that skin.
void TWinSkinForm::LendColour(TComponent* component, const char* property, TColor colour)
{
    const bool lent = std::any_of(lentColours_.begin(), lentColours_.end(), [&](const TLentColour& loan) {
        return loan.Component == component && loan.Property == property;
    });
    if (!lent && !SkinnedByAnother(*this, component)) {
        lentColours_.push_back({component, property, static_cast<TColor>(GetOrdProp(component, property))});
        // FreeNotification makes the component tell this skin when it is freed, so its loan can be
        // dropped before a give-back would touch it.
        component->FreeNotification(this);
    }
    SetOrdProp(component, property, colour);
}

void TWinSkinForm::GiveColoursBack()
{
    // The list is emptied before the loop, so loans added or removed while a property is set don't
    // disturb the walk; a component being destroyed is not written to.
    for (const TLentColour& loan : std::exchange(lentColours_, {})) {
        loan.Component->RemoveFreeNotification(this);
        if (!loan.Component->ComponentState().Contains(csDestroying))
            SetOrdProp(loan.Component, loan.Property, loan.Own);
    }
}

// Drops every loan of component without setting anything on it.
void TWinSkinForm::ForgetLentColours(TComponent* component)
{
    lentColours_.erase(std::remove_if(lentColours_.begin(), lentColours_.end(),
                                      [&](const TLentColour& loan) { return loan.Component == component; }),
                       lentColours_.end());
}

// ---- detaching -----------------------------------------------------------------------------

void TWinSkinForm::ReleaseSubclass()
{
    TSubclassLink::Release(link_);
    link_ = nullptr;
    ownProc_ = nullptr;
}

void TWinSkinForm::RestoreForm()
{
    // Also while the form is being destroyed: its window goes before its
    // components, and the link, left in the chain, handed the window's last
    // messages (WM_NCDESTROY) to this skin after it had let go of the form.
    // Should the link go first, it has told this skin (Notification).
    TWindowProcLink::Release(formProcLink_);
    formProcLink_ = nullptr;
}

bool TWinSkinForm::TimerEnabled() const { return timer_ && timer_->Enabled(); }

void TWinSkinForm::SetHotObject(TNCObject* object)
{
    // Only a non-null hot object wakes the timer; clearing it leaves OnTimer to stop the timer.
    hotObject_ = object;
    if (object)
        WakeTimer();
}

bool TWinSkinForm::SetHotControl(TSkinControl* skin)
{
    if (!TWinSkinFormBase::SetHotControl(skin))
        return false;
    if (HotControl())
        WakeTimer();
    return true;
}

void TWinSkinForm::WakeTimer()
{
    // The timer runs only while the window is active; WMNCActive turns it on or off as activation
    // changes.
    if (timer_ && active_)
        timer_->SetEnabled(true);
}

// Takes the skin off a window that lives on: links, control skins and menus go, colours come back,
// and for a framed window the region, style and size the skin changed are put back.
void TWinSkinForm::UnSubclass()
{
    if (timer_)
        timer_->SetEnabled(false);
    if (!link_)
        return;
    const HWND window = Hwnd();
    // The popup, whose items draw through this skin's menu painter, goes first.
    sysPopup_.reset();
    RestoreForm();
    ReleaseSubclass();
    DeleteControls();
    SwitchMenusOff();
    UnSubclassMDI();
    // FormState 4 means the window is being destroyed, and its form's colour is then left alone.
    if (form_ && FormState != 4)
        form_->SetColor(savedColor_);
    // After the control skins: a colour one of them lent under this skin's
    // is given back over it.
    GiveColoursBack();
    if (!frameFlag_) {
        if (form_ && FormState != 4)
            form_->Invalidate();
        return;
    }
    FreeMenuBar(true);
    UpdateStyle(false);
    if (regionSet_) {
        SetWindowRgn(window, nullptr, TRUE);
        regionSet_ = false;
    }
    if (FormState != 4 && (!childFlag_ || formStyle_ == sfsMDIChild) && border_ != sbsNone) {
        const TRect w = WindowRectOf(window);
        // Example: a window 308 wide, skin borders 4 and 4 and a system frame 16 wide: 308 - (8 -
        // 16) gives 316, the width the system's frame needs around the same client.
        const int width = w.Width() - (borders_[0] + borders_[2] - systemFrame_.Width());
        const int height = w.Height() - (borders_[1] + borders_[3] + menuBarHeight_ - systemFrame_.Height());
        SetWindowPos(window, nullptr, 0, 0, width, height,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    }
}

// Teardown at WM_NCDESTROY: no region, style or size is put back, because the window is going.
void TWinSkinForm::UnSubclass3()
{
    if (timer_)
        timer_->SetEnabled(false);
    RestoreForm();
    ReleaseSubclass();
    DeleteControls();
    SwitchMenusOff();
    // The form lives on when only its window goes (a property setter
    // re-creates it): its next form skin must find its own colour.
    if (form_ && !form_->ComponentState().Contains(csDestroying))
        form_->SetColor(savedColor_);
    GiveColoursBack();
    // A bare window's menu goes with the window, as it would have.
    FreeMenuBar(form_ == nullptr);
}

void TWinSkinForm::SwitchMenusOff()
{
    // The items draw through this form skin: they must not outlive it.
    SwitchPopupMenus(form_, false);
    if (form_ && SkinData->SkinControls().Contains(xcMenuItem))
        MenuItems().InitMainMenu(form_, false);
}

// ---- the window procedures -----------------------------------------------------------------

bool TWinSkinForm::Default(TMessage& message)
{
    // Through CallOut, since the old procedure may be the program's and may free this skin; false
    // means it did.
    return lifeMark_.CallOut([&] {
        message.Result = unicode_ ? CallWindowProcW(oldProc_, Hwnd(), message.Msg, message.WParam, message.LParam)
                                  : CallWindowProcA(oldProc_, Hwnd(), message.Msg, message.WParam, message.LParam);
    });
}

bool TWinSkinForm::DefaultHidden(TMessage& message)
{
    // The system's default handling would paint its own frame over ours:
    // while the window is not visible it paints nothing.
    const HWND window = Hwnd();
    const LONG_PTR style = GetWindowLongPtrA(window, GWL_STYLE);
    if (style & WS_VISIBLE)
        SetWindowLongPtrA(window, GWL_STYLE, style & ~WS_VISIBLE);
    const bool alive = Default(message);
    // The window is shown again also when its skin is gone.
    if (style & WS_VISIBLE)
        SetWindowLongPtrA(window, GWL_STYLE, GetWindowLongPtrA(window, GWL_STYLE) | WS_VISIBLE);
    return alive;
}

void TWinSkinForm::WinWndProc(TMessage& message)
{
    // The message's entry: a stage that called out and lost the skin
    // answers that it handled the message.
    if (Stage1(message))
        return;
    // An unframed window gets only Stage1's handling; every other message goes to the old
    // procedure untouched.
    if (!frameFlag_) {
        (void)Default(message);
        return;
    }
    if (Stage2(message))
        return;
    Stage3(message);
}

bool TWinSkinForm::Stage1(TMessage& message)
{
    switch (message.Msg) {
    case WM_NCPAINT:
        // Before Activate has run the system's frame is not painted at all, so it never shows
        // before the skin's.
        if (FormState != 0)
            return false;
        message.Result = 0;
        return true;
    case WM_CTLCOLORSTATIC:
        if (!Default(message))
            return true;
        // Only a bare window, after the default handling, gets see-through static text on the
        // skin's background brush.
        if (!form_) {
            SetBkMode(reinterpret_cast<HDC>(message.WParam), TRANSPARENT);
            message.Result = reinterpret_cast<LRESULT>(SkinData->BGBrush());
        }
        return true;
    case WM_CTLCOLORBTN:
        if (!Default(message))
            return true;
        if (!form_)
            SetBkMode(reinterpret_cast<HDC>(message.WParam), TRANSPARENT);
        return true;
    case CN_SkinActive:
        Activate();
        return true;
    case CN_SkinRecreate:
        (void)TSkinAttach(*this).WMReCreateWnd(reinterpret_cast<HWND>(message.WParam));
        return true;
    // Answers that a skin is attached and, after the current messages, sends the same cookie
    // notice AfterSkin sends.
    case CN_SkinQuery:
        message.Result = 1;
        PostMessageA(Hwnd(), CN_SkinNotify, 0, SkinCookie);
        return true;
    case WM_NCACTIVATE:
        if (FormState != 0 || formStyle_ == sfsMDIChild)
            return false;
        // Nothing is painted yet, but the window may still lose activation.
        message.Result = TRUE;
        return true;
    case WM_ERASEBKGND:
        WMEraseBkgnd(message);
        return true;
    case WM_NCDESTROY:
        // 4 marks the window as going while the skin lets go of it; 6, set only if the skin
        // survives the default handling, makes Crop do nothing afterwards.
        FormState = 4;
        UnSubclass3();
        if (Default(message))
            FormState = 6;
        return true;
    case UahDrawCaption:
        message.Result = 0;
        return true;
    case WM_INITMENUPOPUP:
        // Tells the menu skin about to be made what the menu belongs to.
        if (SkinManager)
            SkinManager->Menus().MenuKind =
                reinterpret_cast<HMENU>(message.WParam) == systemMenu_ ? mkSystemMenu : mkMenuBar;
        (void)Default(message);
        return true;
    case WM_MENUSELECT:
        WMMenuSelect(message);
        return true;
    default:
        return false;
    }
}

bool TWinSkinForm::Stage2(TMessage& message)
{
    if (formStyle_ != sfsMDIChild && childFlag_) {
        (void)Default(message);
        return true;
    }
    switch (message.Msg) {
    case WM_COMMAND:
        // A command whose low word is one of these system command ids is posted as WM_SYSCOMMAND,
        // so it takes the same path as the system's own.
        switch (message.WParamLo()) {
        case SC_SIZE:
        case SC_MOVE:
        case SC_MINIMIZE:
        case SC_MAXIMIZE:
        case SC_NEXTWINDOW:
        case SC_PREVWINDOW:
        case SC_CLOSE:
        case SC_RESTORE:
            PostMessageA(Hwnd(), WM_SYSCOMMAND, message.WParamLo(), 0);
            break;
        default:
            (void)Default(message);
            break;
        }
        return true;
    case WM_SETICON:
        if (Default(message))
            (void)GetIcon();
        return true;
    case WM_SETTEXT:
        WMSetText(message);
        return true;
    case WM_ACTIVATE:
    case WM_NCACTIVATE:
        // Records activation, then lets Stage3 handle the message as well (WMNCActive for
        // WM_NCACTIVATE).
        active_ = LOWORD(message.WParam) != 0;
        return false;
    case WM_WINDOWPOSCHANGING:
        if (Default(message))
            CropAhead(*reinterpret_cast<WINDOWPOS*>(message.LParam));
        return true;
    case WM_WINDOWPOSCHANGED:
        // The state is read before the default handling, which sends WM_SIZE and other messages
        // that look at windowState_.
        ReadWindowState();
        (void)Default(message);
        return true;
    case WM_SIZE:
        WMSize(message);
        return true;
    case WM_GETMINMAXINFO:
        if (Default(message))
            ReadWindowState();
        return true;
    case WM_SYSCOMMAND:
        WMSysCommand(message);
        return true;
    case CN_SkinMenuSelect:
        MenuSelect(message);
        return true;
    case CM_MENUCHANGED:
        MenuChanged(message);
        return true;
    case CN_SkinFollowMenu:
        FollowMenu();
        return true;
    default:
        return false;
    }
}

void TWinSkinForm::Stage3(TMessage& message)
{
    // Before Activate, and for a maximised MDI child, the system handles every non-client message.
    if (FormState == 0 || (formStyle_ == sfsMDIChild && windowState_ == swsMax)) {
        (void)Default(message);
        return;
    }
    switch (message.Msg) {
    case WM_NCACTIVATE:
        WMNCActive(message);
        break;
    case WM_NCCALCSIZE:
        WMNCCalcSize(message);
        break;
    case WM_NCPAINT:
        WMNCPaint(message);
        break;
    case CN_SkinRedrawFrame:
        (void)UpdateNc(nullptr);
        break;
    case WM_NCHITTEST:
        WMNCHitTest(message);
        break;
    case WM_NCMOUSEMOVE:
        WMNCMouseMove(message);
        break;
    case WM_NCLBUTTONDOWN:
        WMNCLButtonDown(message);
        break;
    case WM_NCLBUTTONUP:
        WMNCLButtonUp(message);
        break;
    case WM_NCLBUTTONDBLCLK:
        WMNCLButtonDblClk(message);
        break;
    case WM_NCRBUTTONDOWN:
        WMNCRButtonDown(message);
        break;
    case WM_DRAWITEM:
        WMDrawItem(message);
        break;
    case WM_MEASUREITEM:
        WMMeasureItem(message);
        break;
    default:
        (void)Default(message);
        break;
    }
}

// The form's procedure, linked only for a framed form: skin messages meant for the form are
// answered here, the rest go on to the form's own handling.
void TWinSkinForm::NewWndProc(TMessage& message)
{
    switch (message.Msg) {
    case CN_SkinChange:
        SkinChange();
        return;
    case CN_SkinPaintFrame:
        // Without the cookie the number is someone else's: the form's own
        // procedure gets it like any other message.
        if (!AnswerSkinCookie(message, [&](HDC dc) { (void)UpdateNc(dc); }))
            (void)FormProc(message);
        return;
    case CN_SkinPing:
        message.Result = SkinPingAnswer(message.LParam);
        return;
    case CM_DIALOGCHAR:
        CMDialogChar(message);
        return;
    default:
        (void)FormProc(message);
        return;
    }
}

bool TWinSkinForm::FormProc(TMessage& message)
{
    return lifeMark_.CallOut([&] { formProcLink_->CallOld(message); });
}

void TWinSkinForm::WMEraseBkgnd(TMessage& message)
{
    // A form paints its own background; only a bare window with a skin brush has its client filled
    // after the default erase.
    if (!Default(message) || form_ || !SkinData->BGBrush())
        return;
    RECT r{};
    GetClientRect(Hwnd(), &r);
    FillRect(reinterpret_cast<HDC>(message.WParam), &r, SkinData->BGBrush());
    message.Result = 1;
}

void TWinSkinForm::WMSetText(TMessage& message)
{
    // Visibility is read first, because DefaultHidden clears WS_VISIBLE for the length of the
    // call.
    const bool visible = IsWindowVisible(Hwnd()) != FALSE;
    if (!DefaultHidden(message) || !visible || FormState == 0)
        return;
    // A minimised window shows only its title, which UpdateNc redraws.
    if (windowState_ == swsMin) {
        (void)UpdateNc(nullptr);
        return;
    }
    if (windowState_ == swsMax && formStyle_ == sfsMDIChild && SkinManager && SkinManager->MDIClient)
        PostMessageA(SkinManager->MDIClient, CN_SkinMDIRedraw, reinterpret_cast<WPARAM>(Hwnd()), 0);
    (void)Refresh();
}

void TWinSkinForm::WMSize(TMessage& message)
{
    if (!Default(message))
        return;
    switch (message.WParam) {
    case SIZE_RESTORED:
        windowState_ = swsNormal;
        break;
    case SIZE_MINIMIZED:
        windowState_ = swsMin;
        break;
    case SIZE_MAXIMIZED:
        windowState_ = swsMax;
        break;
    default:
        break;
    }
    if (windowState_ == swsMin)
        return;
    // A maximised MDI child, or any while the manager says children are maximised, gets no region.
    if (formStyle_ == sfsMDIChild && (windowState_ == swsMax || (SkinManager && SkinManager->MDIMax)))
        return;
    // Cropped only when skinned or during a skin change; after the first resize (5) Activate crops
    // itself.
    if (FormState == 1 || FormState == 3)
        (void)Cropwindow();
}

void TWinSkinForm::WMSysCommand(TMessage& message)
{
    const wchar_t key = static_cast<wchar_t>(LOWORD(message.LParam));
    // Alt with a character key, other than space or minus, goes to the skin's menu bar first when
    // no menu is tracked and nothing has the capture; a true KeyMenu means handled.
    if ((message.WParam & 0xFFF0) == SC_KEYMENU && !menuTracking_ && key != L' ' && key != L'-' &&
        !GetCapture() && KeyMenu(key)) {
        message.Result = 1;
        return;
    }
    // Alt+Space opens the skinned system menu at the client's top-left on screen instead of the
    // system's.
    if ((message.WParam & 0xFFF0) == SC_KEYMENU && LOWORD(message.LParam) == ' ') {
        POINT corner{0, 0};
        ClientToScreen(Hwnd(), &corner);
        PopSysmenu({corner.x, corner.y});
        message.Result = 0;
        return;
    }
    // The state is set before the command runs, so painting during it already sees the new state.
    switch (message.WParam & 0xFFF0) {
    case SC_MINIMIZE:
        windowState_ = swsMin;
        break;
    case SC_MAXIMIZE:
        windowState_ = swsMax;
        break;
    case SC_RESTORE:
        windowState_ = swsNormal;
        if (formStyle_ == sfsMDIChild && SkinManager && SkinManager->MDIMax)
            SkinManager->SetMDIMax(false);
        break;
    default:
        break;
    }
    (void)Default(message);
}

void TWinSkinForm::WMNCActive(TMessage& message)
{
    // wParam is the new active state.
    active_ = message.WParam != 0;
    // Whatever the pointer does while the window is inactive, a press from
    // before is not released on a title button.
    if (!active_)
        pressedButton_ = nullptr;
    timer_->SetEnabled(active_ && (hotObject_ || HotControl()));
    // On deactivation a hot control is let go; false means the skin was lost.
    if (!active_ && !LeaveHotControl())
        return;
    // The MDI client's procedure is the program's too.
    if (formStyle_ == sfsMDIform && mdiClient_) {
        const HWND client = mdiClient_;
        if (!lifeMark_.CallOut([&] { SendMessageA(client, WM_NCACTIVATE, message.WParam, 0); }))
            return;
    }
    if (formStyle_ == sfsMDIChild && !DefaultHidden(message))
        return;
    (void)UpdateNc(nullptr);
    message.Result = TRUE;
}

void TWinSkinForm::WMNCCalcSize(TMessage& message)
{
    // The default handling overwrites the rectangle, so the proposal is copied first when wParam
    // is zero.
    RECT proposed{};
    if (!message.WParam)
        proposed = *reinterpret_cast<RECT*>(message.LParam);
    if (!Default(message))
        return;
    if (MenuBarBehind())
        PostFollowMenu();
    // A non-normal MDI child and a borderless window keep the system's calculation.
    const bool keepSystem = (formStyle_ == sfsMDIChild && windowState_ != swsNormal) || border_ == sbsNone;
    if (message.WParam) {
        auto* params = reinterpret_cast<NCCALCSIZE_PARAMS*>(message.LParam);
        // With wParam the client comes from the window's new position: window at (100, 100), 316 x
        // 254, borders 4, 30, 4, 4 and bar 20 give client (104, 150, 412, 350).
        if (!keepSystem && params->lppos) {
            const WINDOWPOS& p = *params->lppos;
            params->rgrc[0] = {p.x + borders_[0], p.y + borders_[1] + menuBarHeight_, p.x + p.cx - borders_[2],
                               p.y + p.cy - borders_[3]};
        }
        // Valid rectangles would have the system copy old client pixels
        // around, which smears the client area.
        message.Result = 0;
        return;
    }
    // Without wParam the rectangle is the window's and becomes its client.
    if (!keepSystem)
        *reinterpret_cast<RECT*>(message.LParam) = {
            proposed.left + borders_[0], proposed.top + borders_[1] + menuBarHeight_, proposed.right - borders_[2],
            proposed.bottom - borders_[3]};
    message.Result = 0;
}

void TWinSkinForm::WMNCPaint(TMessage& message)
{
    // Removes WS_SYSMENU before the frame is painted; UpdateStyle(false) puts it back.
    UpdateStyle(true);
    // While a menu change runs or menu bar updates are off, nothing is painted and the message
    // counts as handled.
    if (menuChanging_ || !SkinData->MenuBarUpdate()) {
        message.Result = 0;
        return;
    }
    if (formStyle_ == sfsMDIChild && windowState_ == swsMax) {
        (void)Default(message);
        return;
    }
    if (border_ == sbsNone) {
        (void)Default(message);
        return;
    }
    (void)UpdateNc(nullptr);
    message.Result = 0;
}

void TWinSkinForm::UpdateStyle(bool strip)
{
    // With sbicaption set, the style is never changed.
    if (icons_.Contains(sbicaption))
        return;
    const LONG_PTR style = GetWindowLongPtrA(Hwnd(), GWL_STYLE);
    LONG_PTR wanted = style;
    // strip takes WS_SYSMENU off; otherwise it goes back on when the window has a system menu.
    if (strip)
        wanted &= ~WS_SYSMENU;
    else if (systemMenu_ || icons_.Contains(sbisystem))
        wanted |= WS_SYSMENU;
    if (wanted != style)
        SetWindowLongPtrA(Hwnd(), GWL_STYLE, wanted);
}

// ---- painting the frame --------------------------------------------------------------------

bool TWinSkinForm::UpdateNc(HDC dc)
{
    // Paints only a skinned, framed, bordered window whose skin has loaded; every other case
    // counts as success without painting.
    if ((FormState != 1 && FormState != 3) || border_ == sbsNone || !frameFlag_ ||
        (formStyle_ == sfsMDIChild && windowState_ == swsMax) || !SkinData || SkinData->Loading())
        return true;
    // Each of these may call into the program; the first false means the skin was lost and nothing
    // more is done.
    if (!AskProgramButtons() || !ReadApplicationIcon() || !ReadCaption() || !ReadMDIChild())
        return false;
    const HWND window = Hwnd();
    // With no dc given, the window DC is taken here and released at the end.
    HDC windowDC = dc ? dc : GetWindowDC(window);
    if (!windowDC)
        return true;
    const TRect w = WindowRectOf(window);
    const int width = w.Width(), height = w.Height();
    if (windowState_ != swsMin) {
        // Left and right run the full height, corners included; the bottom fits between them;
        // DrawFLine draws the top with the title.
        Drawborder(1, Rect(0, 0, borders_[0], height), windowDC);
        Drawborder(2, Rect(width - borders_[2], 0, width, height), windowDC);
        Drawborder(4, Rect(borders_[0], height - borders_[3], width - borders_[2], height), windowDC);
        DrawFLine(windowDC);
        const TRect bar = Rect(borders_[0], borders_[1], width - borders_[2], borders_[1] + menuBarHeight_);
        // A bar height without a menu bar is filled with the skin's background brush.
        if (menuBar_) {
            menuBar_->DrawMenu(windowDC, bar);
        } else if (menuBarHeight_ > 0 && SkinData->BGBrush()) {
            const RECT r = bar;
            FillRect(windowDC, &r, SkinData->BGBrush());
        }
    } else {
        DrawFLine(windowDC);
    }
    // The buttons were drawn afresh: none of them is hot any more.
    if (hotObject_)
        hotObject_->MouseState = 1;
    hotObject_ = nullptr;
    if (!dc)
        ReleaseDC(window, windowDC);
    return true;
}

int TWinSkinForm::BorderFrame(const TDataSkinObject& element) const
{
    // Frame 2 is the inactive look; an element with a single frame always uses frame 1.
    return element.Frame == 1 || active_ ? 1 : 2;
}

void TWinSkinForm::Drawborder(int side, const TRect& rect, HDC dc)
{
    TDataSkinObject* element = BorderElement(SkinData, side);
    if (!element || NegativeSize(rect) || NothingToDraw(element->Map.get()))
        return;
    // Tile 1 means a stretched centre; top and bottom hold their frames stacked. The picture is
    // blitted opaque, and key pixels are left for the window region to cut away.
    auto picture = GetHMap(rect, element->Map.get(), MarginsOf(*element), BorderFrame(*element), element->Frame,
                           element->Tile != 1, side >= 3);
    BitBlt(dc, rect.Left, rect.Top, rect.Width(), rect.Height(), picture->Canvas()->Handle(), 0, 0, SRCCOPY);
}

void TWinSkinForm::DrawFLine(HDC dc)
{
    // The title strip is put together in titleBitmap_ and copied to the window in one blit.
    const TRect w = WindowRectOf(Hwnd());
    const int width = w.Width(), height = w.Height(), top = borders_[1];
    TRect titleElement;
    TCanvas* canvas = titleBitmap_->Canvas();
    // Minimised, the whole window is the title: the bitmap covers it all on the face colour.
    if (windowState_ == swsMin) {
        titleBitmap_->SetSize(width, height);
        canvas->Brush()->SetColor(SkinData->Colors[csButtonFace]);
        canvas->FillRect(Rect(0, 0, width, height));
        titleElement = Rect(0, 0, width, top);
    } else {
        titleBitmap_->SetSize(width, top);
        // Starting from the window's current pixels keeps the corners the side borders just
        // painted, since the title element leaves them out.
        BitBlt(canvas->Handle(), 0, 0, width, top, dc, 0, 0, SRCCOPY);
        titleElement = Rect(borders_[0], 0, width - borders_[2], top);
    }
    Drawborder(3, titleElement, canvas->Handle());
    DrawLine(canvas, titleElement);
    SetSysbtnRect();
    DrawAllSysbtn(canvas);
    BitBlt(dc, 0, 0, titleBitmap_->Width(), titleBitmap_->Height(), canvas->Handle(), 0, 0, SRCCOPY);
    SetBkMode(dc, OPAQUE);
}

std::wstring GetFormCaption(HWND window)
{
    // Room for the terminator; the string is then cut to the count GetWindowTextW returns, 0 on
    // failure.
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

AnsiString GetFormCaptionA(HWND window)
{
    // Captions longer than 999 characters are cut; the zeroed buffer keeps a failed call empty.
    char text[1000] = {};
    SendMessageA(window, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
    return AnsiString(text);
}

bool TWinSkinForm::ReadCaption()
{
    std::wstring text;
    const HWND window = Hwnd();
    const bool unicode = unicode_;
    // WM_GETTEXT reaches the window's procedure, which may be the program's; caption_ changes only
    // if the skin survived.
    if (!lifeMark_.CallOut([&] { text = unicode ? GetFormCaption(window) : StrToWideStr(GetFormCaptionA(window)); }))
        return false;
    caption_ = std::move(text);
    return true;
}

// The space right-anchored buttons take: the largest XCoord among visible, sized buttons with
// Align 1, since XCoord is their distance in from the right edge. Buttons at 30 and 60 give 60.
int TWinSkinForm::RightButtonSpace()
{
    int space = 0;
    for (std::size_t i = 0; i < sysButtons_.size(); ++i) {
        const TDataSkinSysButton& d = *sysButtons_[i]->Data;
        if (d.Align == 1 && SysBtnSize(*sysButtons_[i]).X > 0 && SysBtnVisible(static_cast<int>(i)))
            space = std::max(space, d.XCoord);
    }
    return space;
}

void TWinSkinForm::DrawLine(TCanvas* canvas, const TRect& r)
{
    const UINT format = rightToLeft_ ? DT_RIGHT | DT_RTLREADING | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS
                                     : DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS;
    // Two spaces before and one after pad the caption; both the measuring and the drawing use the
    // padded text.
    const std::wstring text = L"  " + caption_ + L" ";
    const TDataSkinTitle& title = *SkinData->Title;

    canvas->SetFont(captionFont_.get());
    canvas->Font()->SetColor(CaptionColour(SkinData, active_));
    HDC dc = canvas->Handle();
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    TRect measured = r;
    // DT_CALCRECT only measures: measured gets the text's width and height, and nothing is drawn.
    Tnt_DrawTextW(dc, text, measured, DT_CALCRECT | DT_NOPREFIX | DT_NOCLIP);

    TCaptionLayout layout;
    layout.Title = r;
    layout.TextSize = measured;
    layout.TextAlignment = title.TextAlignment;
    layout.LeftWidth = title.LeftWidth;
    layout.TopHeight = title.TopHeight;
    layout.RightWidth = title.RightWidth;
    layout.TXTBackleft = title.TXTBackleft;
    layout.TXTBackRight = title.TXTBackRight;
    layout.RightButtonSpace = RightButtonSpace();
    layout.RightToLeft = rightToLeft_;
    layout.Popup = (GetWindowLongPtrA(Hwnd(), GWL_STYLE) & WS_POPUP) != 0;
    layout.Dialog = border_ == sbsDialog;
    // captionRect_ is kept for the caption-relative buttons SysBtnOrigin places.
    TRect t = LayoutCaption(layout);
    captionRect_ = t;

    // The text's back picture has two frames, active and inactive, drawn under the whole box with
    // its ends kept at TXTBackleft and TXTBackRight.
    if (!NothingToDraw(title.Map.get()))
        DrawRectTile(canvas, Rect(t.Left, r.Top, t.Right, r.Bottom), title.Map.get(),
                     Rect(title.TXTBackleft, 0, title.TXTBackRight, 0), active_ ? 1 : 2, 2, title.Trans == 1);
    t.Left += title.TXTBackleft;
    t.Right -= title.TXTBackRight;
    SetTextColor(dc, ColorToRGB(CaptionColour(SkinData, active_)));
    Tnt_DrawTextW(dc, text, t, format);
    textRect_ = t;
    SetBkMode(dc, oldMode);
}

bool TWinSkinForm::SysBtnVisible(int index)
{
    TWinSysButton& button = *sysButtons_[static_cast<std::size_t>(index)];
    const TDataSkinSysButton& d = *button.Data;
    TSysBtnContext context;
    context.Icons = icons_;
    context.WindowState = windowState_;
    context.Active = active_;
    context.Border = border_;
    context.DialogClass = dialogFlag_;
    context.MDIChildMaxWithMenu = menuBar_ && MDIChildMax();
    bool first;
    // Visibility 1000 to 2000 takes the first rule from the program's last answer, read by
    // AskProgramButtons.
    if (d.Visibility >= 1000 && d.Visibility <= 2000)
        first = button.ProgramShows;
    else
        first = SysBtnRule(d.Visibility, false, context);
    // The second rule uses Visibility1, except that menu bar buttons (Visibility 100) use 100
    // again.
    bool visible = first && SysBtnRule(d.Visibility == 100 ? 100 : d.Visibility1, true, context);
    // Action 0 needs the system menu to show; 1 and 2 stay visible but are enabled only with their
    // box and the system menu; 3, 11 and 12 never show on dialogs.
    switch (d.Action) {
    case 0:
        visible = visible && icons_.Contains(sbisystem);
        break;
    case 1:
        button.Enabled = icons_.Contains(sbiMax) && icons_.Contains(sbisystem);
        break;
    case 2:
        button.Enabled = icons_.Contains(sbiMin) && icons_.Contains(sbisystem);
        break;
    case 3:
    case 11:
    case 12:
        visible = visible && border_ != sbsDialog;
        break;
    default:
        break;
    }
    button.Visible = visible;
    return visible;
}

bool TWinSkinForm::AskProgramButtons()
{
    const HWND window = Hwnd();
    for (std::size_t i = 0; i < sysButtons_.size(); ++i) {
        const TDataSkinSysButton& d = *sysButtons_[i]->Data;
        if (d.Visibility < 1000 || d.Visibility > 2000)
            continue;
        LRESULT answer = 0;
        // Each answer comes from the window's procedure, where the program may free the skin; a
        // positive answer shows the button.
        if (!lifeMark_.CallOut([&] {
                answer = SendMessageA(window, CN_SkinButtonVisible, static_cast<WPARAM>(d.Visibility), d.Action);
            }))
            return false;
        sysButtons_[i]->ProgramShows = answer > 0;
    }
    return true;
}

namespace {

// Whether Align gives a title button a place (SysBtnOrigin's anchors).
bool AnchoredAlign(int align)
{
    return (align >= 0 && align <= 3) || align == 8 || align == 9 || align == 100;
}

}  // namespace

void TWinSkinForm::SetSysbtnRect()
{
    const int width = WindowRectOf(Hwnd()).Width();
    const int menuBarLeft = SkinData->MenuBar ? SkinData->MenuBar->LeftWidth : 0;
    std::vector<std::pair<TWinSysButton*, TPoint>> unplaced;
    for (std::size_t i = 0; i < sysButtons_.size(); ++i) {
        TWinSysButton& button = *sysButtons_[i];
        const TDataSkinSysButton& d = *button.Data;
        const TPoint size = SysBtnSize(button);
        // Every rectangle is cleared first, so hidden buttons can't be hit and PlaceAtRight sees
        // only buttons placed this time.
        button.Rect = TRect();
        if (!SysBtnVisible(static_cast<int>(i)) || size.X <= 0)
            continue;
        const TPoint origin = SysBtnOrigin(d, size.X, size.Y, width, captionRect_, borders_, menuBarHeight_, menuBarLeft);
        const TRect r = Bounds(origin.X, origin.Y, size.X, size.Y);
        const bool inTitleBar = r.Left >= 0 && r.Right <= width && r.Top >= 0 && r.Bottom <= borders_[1];
        // A skin that draws the button places it; one drawn in the system's
        // look must still be within reach.
        if (d.Map->Empty() && d.Visibility != 100 && !(inTitleBar && AnchoredAlign(d.Align)))
            unplaced.emplace_back(&button, size);
        else
            button.Rect = r;
    }
    // Placed after the loop, so they step around every button the skin placed.
    for (const auto& [button, size] : unplaced)
        PlaceAtRight(*button, size, width);
}

void TWinSkinForm::PlaceAtRight(TWinSysButton& button, const TPoint& size, int windowWidth)
{
    const int gap = 2;
    // The height is capped to the top border less 2 pixels above and below: a top border of 30
    // allows 26, centred at (30 - h) / 2.
    const int h = std::min(size.Y, std::max(0, borders_[1] - 2 * gap));
    int right = windowWidth - borders_[2] - gap;
    // Step left past every shown button the place would overlap.
    for (bool moved = true; moved;) {
        moved = false;
        for (const auto& other : sysButtons_) {
            const TRect& r = other->Rect;
            // Hidden buttons, whose rectangles are empty, and buttons below the top border don't
            // block.
            if (r.Width() <= 0 || r.Top >= borders_[1] || r.Right <= right - size.X || r.Left >= right)
                continue;
            // Example: window 400 wide, right border 4: right starts at 394; a 20-wide button
            // overlapping one at 360 to 390 moves right to 358, and the walk starts over.
            right = r.Left - gap;
            moved = true;
        }
    }
    button.Rect = Bounds(right - size.X, (borders_[1] - h) / 2, size.X, h);
}

void TWinSkinForm::DrawAllSysbtn(TCanvas* canvas)
{
    for (auto& button : sysButtons_) {
        // Menu bar buttons (Visibility 100) are not drawn with the title.
        if (!button->Visible || button->Data->Visibility == 100 || SysBtnSize(*button).X <= 0)
            continue;
        // Frame 1 when active, 4 when inactive.
        PaintSysbtn(canvas->Handle(), *button, active_ ? 1 : 4);
    }
}

std::optional<unsigned> SystemCaptionGlyph(int action, bool maximised)
{
    switch (action) {
    case 0:
        return DFCS_CAPTIONCLOSE;
    case 1:
    case 22:
        return maximised ? DFCS_CAPTIONRESTORE : DFCS_CAPTIONMAX;
    case 2:
    case 23:
        return DFCS_CAPTIONMIN;
    case 4:
        return DFCS_CAPTIONHELP;
    case 7:
        return DFCS_CAPTIONMIN;
    case 8:
        return DFCS_CAPTIONRESTORE;
    case 9:
        return DFCS_CAPTIONCLOSE;
    default:
        return std::nullopt;
    }
}

TPoint SystemCaptionButtonSize()
{
    return {GetSystemMetrics(SM_CXSIZE) - 2, GetSystemMetrics(SM_CYSIZE) - 4};
}

TPoint TWinSkinForm::SysBtnSize(const TWinSysButton& button) const
{
    const TDataSkinSysButton& d = *button.Data;
    // A skin picture holds its frames side by side. A button without one takes the system's size
    // only when the system has a glyph for its action; otherwise 0, and it is neither drawn nor
    // placed.
    if (!d.Map->Empty())
        return {d.Map->Width() / d.Frame, d.Map->Height()};
    if (SystemCaptionGlyph(d.Action, false))
        return SystemCaptionButtonSize();
    return {0, 0};
}

void TWinSkinForm::PaintSysbtn(HDC dc, const TWinSysButton& button, int frame)
{
    const TDataSkinSysButton& d = *button.Data;
    // A disabled button always shows frame 4.
    if (!button.Enabled)
        frame = 4;
    if (d.Map->Empty()) {
        RECT r = button.Rect;
        // Drawn as the system's caption button: inactive when disabled, pushed at frame 2; an
        // action without a glyph gets 0.
        const unsigned state = !button.Enabled ? DFCS_INACTIVE : frame == 2 ? DFCS_PUSHED : 0;
        DrawFrameControl(dc, &r, DFC_CAPTION, SystemCaptionGlyph(d.Action, windowState_ == swsMax).value_or(0) | state);
        return;
    }
    // A picture with fewer than 4 frames shows only its first.
    if (d.Frame < 4)
        frame = 1;
    if (IsIconAction(d.Action))
        DrawIcon(dc, button.Rect);
    else
        DrawRect1(dc, button.Rect, d.Map.get(), frame, d.Frame, d.Trans == 1);
}

bool TWinSkinForm::ReadApplicationIcon()
{
    // Cleared first, so DrawIcon falls back to icon_ whenever no icon button exists or there is no
    // application window.
    applicationIcon_ = nullptr;
    const HWND main = Application ? Application->Handle() : nullptr;
    if (!main || std::none_of(sysButtons_.begin(), sysButtons_.end(),
                              [](const auto& button) { return IsIconAction(button->Data->Action); }))
        return true;
    HICON icon = nullptr;
    if (!lifeMark_.CallOut([&] { icon = AskWindowIcon(main); }))
        return false;
    applicationIcon_ = icon;
    return true;
}

void TWinSkinForm::DrawIcon(HDC dc, const TRect& rect)
{
    const HICON source = applicationIcon_;
    // No application icon: the window's own icon picture, key colour see-through.
    if (!source) {
        DrawTranmap(dc, rect, icon_.get(), SkinKeyColor);
        return;
    }
    // The scaled copy is cached per source icon and made again only when the source changes; a
    // failed copy leaves no source, so the next call tries again.
    if (captionIcon_.Source != source) {
        captionIcon_.Reset();
        captionIcon_.Copy =
            static_cast<HICON>(CopyImage(source, IMAGE_ICON, iconSize_, iconSize_, LR_COPYFROMRESOURCE));
        captionIcon_.Source = captionIcon_.Copy ? source : nullptr;
    }
    if (captionIcon_.Copy)
        DrawIconEx(dc, 8, textRect_.Top + (textRect_.Height() - iconSize_) / 2, captionIcon_.Copy, iconSize_,
                   iconSize_, 0, nullptr, DI_NORMAL);
}

bool TWinSkinForm::GetIcon()
{
    HICON source = nullptr;
    const HWND window = Hwnd();
    if (!lifeMark_.CallOut([&] { source = AskWindowIcon(window); }))
        return false;
    const int cx = GetSystemMetrics(SM_CXSMICON), cy = GetSystemMetrics(SM_CYSMICON);
    icon_->SetSize(cx, cy);
    // Filled with the key colour first, so a window without an icon shows nothing, and pixels the
    // icon leaves undrawn stay see-through under DrawTranmap.
    icon_->Canvas()->Brush()->SetColor(SkinKeyColor);
    icon_->Canvas()->FillRect(Rect(0, 0, cx, cy));
    iconSize_ = cx;
    if (!source)
        return true;
    // A copy at small-icon size is drawn and then destroyed; the source icon stays the window's.
    if (HICON copy = static_cast<HICON>(CopyImage(source, IMAGE_ICON, cx, cy, LR_COPYFROMRESOURCE))) {
        DrawIconEx(icon_->Canvas()->Handle(), 0, 0, copy, cx, cy, 0, nullptr, DI_NORMAL);
        DestroyIcon(copy);
    }
    return true;
}

// ---- the MDI client ---------------------------------------------------------------------------

void TWinSkinForm::SubclassMDI()
{
    // Only once, and only for a frame that has an MDI client.
    if (!mdiLink_ && mdiClient_)
        mdiLink_ = new TSubclassLink(mdiClient_, TWndMethod(this, &TWinSkinForm::WinMDIProc));
}

void TWinSkinForm::UnSubclassMDI()
{
    TSubclassLink::Release(mdiLink_);
    mdiLink_ = nullptr;
    // The manager forgets a frame that lets go of its MDI client: a program
    // may close it and open another, whose children start unmaximised.
    if (SkinManager && mdiClient_ && SkinManager->MDIClient == mdiClient_) {
        SkinManager->MDIClient = nullptr;
        SkinManager->MDIMainForm = nullptr;
        SkinManager->MDIMax = false;
    }
}

bool TWinSkinForm::ReadMDIChild()
{
    // Both flags are cleared first, so every return leaves them false unless an active child is
    // found.
    mdiChildActive_ = mdiChildMax_ = false;
    if (formStyle_ != sfsMDIform || !mdiClient_)
        return true;
    const HWND client = mdiClient_;
    BOOL maximised = FALSE;
    LRESULT child = 0;
    // WM_MDIGETACTIVE returns the active child and writes whether it is maximised into the BOOL at
    // lParam.
    if (!CallOut([&] { child = SendMessageA(client, WM_MDIGETACTIVE, 0, reinterpret_cast<LPARAM>(&maximised)); }))
        return false;
    mdiChildActive_ = child != 0;
    mdiChildMax_ = mdiChildActive_ && maximised;
    return true;
}

void TWinSkinForm::WinMDIProc(TMessage& message)
{
    TSubclassLink* link = mdiLink_;
    // The client's own procedure: the program's hooks, and the children's
    // handlers as they are created and destroyed, may free this form skin.
    auto defaultMDI = [&] { return lifeMark_.CallOut([&] { message.Result = link->CallOld(message); }); };
    switch (message.Msg) {
    case WM_NCDESTROY:
        // The client's last message: once it is handled, the link is released and the manager
        // forgets the client.
        if (defaultMDI())
            UnSubclassMDI();
        return;
    case WM_NCCALCSIZE:
        // Scroll bars are taken off the client before its size is calculated, unless the skin's
        // options keep them.
        if (frameFlag_ && !SkinData->Options().Contains(xoMDIScrollbar)) {
            const LONG_PTR style = GetWindowLongPtrA(mdiClient_, GWL_STYLE);
            if (style & (WS_HSCROLL | WS_VSCROLL))
                SetWindowLongPtrA(mdiClient_, GWL_STYLE, style & ~(WS_HSCROLL | WS_VSCROLL));
        }
        (void)defaultMDI();
        return;
    case WM_MDICREATE:
        // Menu updates pause while a child is created; WM_MDIDESTROY restores them once no child
        // is active.
        SkinData->SetMenuUpdate(false);
        (void)defaultMDI();
        return;
    case WM_MDIDESTROY:
        if (!defaultMDI() || !frameFlag_ || !ReadMDIChild())
            return;
        if (SkinManager)
            SkinManager->SetMDIMax(mdiChildMax_);
        if (!mdiChildActive_) {
            SkinData->SetMenuUpdate(menuUpdate_);
            if (menuBar_)
                menuBar_->UpdataBtn();
        }
        return;
    case WM_MDITILE:
    case WM_MDICASCADE:
        if (frameFlag_ && SkinManager && SkinManager->MDIMax)
            SkinManager->SetMDIMax(false);
        (void)defaultMDI();
        return;
    case WM_MDISETMENU:
        if (!defaultMDI() || !frameFlag_)
            return;
        if (message.WParam && menuBar_)
            menuBar_->UpdataBtn2(reinterpret_cast<HMENU>(message.WParam));
        // Once the menu bar has the new menu, the window's own menu is removed so the system shows
        // no bar of its own.
        SetWindowMenu(Hwnd(), nullptr);
        return;
    case CN_SkinMDIRedraw:
        (void)Redraw(RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_FRAME);
        return;
    default:
        (void)defaultMDI();
        return;
    }
}

// ---- the window region ----------------------------------------------------------------------

namespace {

std::vector<RECT> RectsOf(HRGN region)
{
    // The first call asks for the size; the buffer is at least a header long.
    const DWORD size = GetRegionData(region, 0, nullptr);
    std::vector<unsigned char> data(std::max<DWORD>(size, sizeof(RGNDATAHEADER)));
    if (!size || !GetRegionData(region, size, reinterpret_cast<RGNDATA*>(data.data())))
        return {};
    const auto* header = reinterpret_cast<const RGNDATAHEADER*>(data.data());
    // The rectangles start right after the header, at its own dwSize.
    const auto* first = reinterpret_cast<const RECT*>(data.data() + header->dwSize);
    return std::vector<RECT>(first, first + header->nCount);
}

// The opaque runs of the shape's first row (across) or first column drawn
// over the whole target: what stretching a piece whose rows (or columns)
// are all alike gives.
TRegion FirstLineOver(HRGN shape, int width, int height, const TRect& target, bool across)
{
    // Example: across, width 10, first row opaque at 2 to 5 and 7 to 10, target (20, 0, 30, 8):
    // the result is (22, 0, 25, 8) and (27, 0, 30, 8).
    TRegion line(across ? CreateRectRgn(0, 0, width, 1) : CreateRectRgn(0, 0, 1, height));
    CombineRgn(line.get(), line.get(), shape, RGN_AND);
    RegionBuilder builder;
    for (const RECT& r : RectsOf(line.get()))
        builder.Add(across ? RECT{target.Left + r.left, target.Top, target.Left + r.right, target.Bottom}
                           : RECT{target.Left, target.Top + r.top, target.Right, target.Top + r.bottom});
    return builder.Finish();
}

// Scans the piece once and records the shortcuts PieceRegion may take: fully opaque, every row
// alike, every column alike. Tolerance 1 also takes colours one step above the key in each channel
// as key.
TPieceShape ShapeOfPiece(TBitmap* map, const TRect& source)
{
    const int w = source.Width(), h = source.Height();
    auto picture = NewPicture(w, h);
    picture->Canvas()->CopyRect(Rect(0, 0, w, h), map->Canvas(), source);
    TPieceShape shape;
    shape.Region = BitmapToRegion(picture.get(), 0, 0, SkinKeyColor, 1, 1, 1);
    const TRegion whole(CreateRectRgn(0, 0, w, h));
    shape.Opaque = EqualRgn(shape.Region.get(), whole.get());
    const TRect all = Rect(0, 0, w, h);
    // Rows are alike when the first row repeated down the piece gives back its whole shape.
    shape.SameRows = EqualRgn(shape.Region.get(), FirstLineOver(shape.Region.get(), w, h, all, true).get());
    shape.SameColumns = EqualRgn(shape.Region.get(), FirstLineOver(shape.Region.get(), w, h, all, false).get());
    return shape;
}

// The piece's opaque pixels where GetHMap puts it, told from its shape: a
// stretch repeats whole rows and columns of the piece (COLORONCOLOR), a tile
// the whole piece. Null when that depends on which rows or columns the
// stretch repeats.
TRegion PieceRegion(const TPieceShape& shape, const TRect& source, const TRect& dest)
{
    const int w = source.Width(), h = source.Height();
    // An opaque piece fills its destination however it is stretched or tiled.
    if (shape.Opaque)
        return TRegion(CreateRectRgn(dest.Left, dest.Top, dest.Right, dest.Bottom));
    // Drawn at its own size: the shape is moved into place.
    if (dest.Width() == w && dest.Height() == h) {
        TRegion moved(CreateRectRgn(0, 0, 0, 0));
        CombineRgn(moved.get(), shape.Region.get(), nullptr, RGN_COPY);
        OffsetRgn(moved.get(), dest.Left, dest.Top);
        return moved;
    }
    // Stretched only in height with rows alike, or only in width with columns alike, the first
    // line drawn over the destination gives the shape; any other case returns null.
    if (dest.Width() == w && shape.SameRows)
        return FirstLineOver(shape.Region.get(), w, h, dest, true);
    if (dest.Height() == h && shape.SameColumns)
        return FirstLineOver(shape.Region.get(), w, h, dest, false);
    return nullptr;
}

}  // namespace

TRegion TWinSkinForm::StripRegion(int side, const TRect& strip, bool fromPicture)
{
    // A side that is not scanned takes its whole strip.
    if (!fromPicture)
        return TRegion(CreateRectRgn(strip.Left, strip.Top, strip.Right, strip.Bottom));
    // Building from cached piece shapes saves drawing and scanning the strip.
    if (TRegion reused = StripFromPieces(side, strip))
        return reused;
    auto picture = NewPicture(strip.Width(), strip.Height());
    Drawborder(side, Rect(0, 0, strip.Width(), strip.Height()), picture->Canvas()->Handle());
    // Fallback: the strip is drawn as it will be painted and scanned for key pixels.
    return BitmapToRegion(picture.get(), strip.Left, strip.Top, SkinKeyColor, 1, 1, 1);
}

TRegion TWinSkinForm::StripFromPieces(int side, const TRect& strip)
{
    TDataSkinObject* element = BorderElement(SkinData, side);
    if (!element || strip.Width() <= 0 || strip.Height() <= 0 || NothingToDraw(element->Map.get()))
        return nullptr;
    TBitmap* map = element->Map.get();
    // The same frame and pieces Drawborder would use, so the region matches what is painted.
    const TRect frame = FrameRect(map, BorderFrame(*element), element->Frame, side >= 3);
    TRegion region(CreateRectRgn(0, 0, 0, 0));
    for (const THMapPiece& piece :
         HMapPieces(strip.Width(), strip.Height(), frame, MarginsOf(*element), element->Tile != 1)) {
        const TRect& from = piece.Source;
        // An empty piece or source makes the shortcut unusable; the caller then scans the drawn
        // strip.
        if (piece.Dest.Width() <= 0 || piece.Dest.Height() <= 0 || from.Width() <= 0 || from.Height() <= 0)
            return nullptr;
        // Shapes are cached by side and source rectangle, so a resize reuses them; SkinChange
        // clears the cache.
        auto [at, made] = pieceShapes_.try_emplace({side, from.Left, from.Top, from.Right, from.Bottom});
        if (made)
            at->second = ShapeOfPiece(map, from);
        const TRegion part = PieceRegion(at->second, from, piece.Dest);
        if (!part)
            return nullptr;
        CombineRgn(region.get(), region.get(), part.get(), RGN_OR);
    }
    // Pieces are laid out from (0, 0), and the region then moves to the strip's place.
    OffsetRgn(region.get(), strip.Left, strip.Top);
    return region;
}

bool TWinSkinForm::Cropwindow()
{
    const TRect w = WindowRectOf(Hwnd());
    return Crop(w.Width(), w.Height(), true);
}

void TWinSkinForm::CropAhead(const WINDOWPOS& pos)
{
    const LONG_PTR style = GetWindowLongPtrA(Hwnd(), GWL_STYLE);
    // Only a visible, normal, skinned window that is not an MDI child, and whose size is changing,
    // is cropped ahead.
    if ((pos.flags & (SWP_NOSIZE | SWP_NOREDRAW)) || (style & (WS_MINIMIZE | WS_MAXIMIZE)) ||
        !(style & WS_VISIBLE) || FormState != 1 || formStyle_ == sfsMDIChild || windowState_ != swsNormal)
        return;
    (void)Crop(pos.cx, pos.cy, false);
}

bool TWinSkinForm::Crop(int width, int height, bool redraw)
{
    // Nothing is cut after the window's destruction (6), for an unframed window, or without a
    // skin.
    if (FormState == 6 || !frameFlag_ || !link_ || !SkinData)
        return true;
    if (width <= 0 || height <= 0 || (formStyle_ == sfsMDIChild && windowState_ != swsNormal))
        return true;
    // The same size as the region already set changes nothing; MDI children are always cut again.
    if (regionSet_ && width == regionWidth_ && height == regionHeight_ && formStyle_ != sfsMDIChild)
        return true;
    regionSet_ = false;
    auto transparent = [&](int side) {
        TDataSkinObject* element = BorderElement(SkinData, side);
        return element && element->Trans == 1;
    };
    const int left = borders_[0], top = borders_[1], right = borders_[2], bottom = borders_[3];
    TRegion region;
    // No transparent side: the whole window rectangle.
    if (!transparent(1) && !transparent(2) && !transparent(3) && !transparent(4)) {
        region.reset(CreateRectRgn(0, 0, width, height));
    } else {
        // Otherwise the area inside the borders, plus each side's strip.
        region.reset(CreateRectRgn(left, top, width - right, height - bottom));
        if (border_ != sbsNone) {
            const TRect topStrip = Rect(left, 0, width - right, top);
            // Left and right strips run the full height and carry the corners; top and bottom fit
            // between them. A strip is scanned for key pixels only when its side is transparent
            // and large enough; otherwise it is taken whole.
            const TRegion strips[] = {
                StripRegion(1, Rect(0, 0, left, height), transparent(1) && height >= 2),
                StripRegion(2, Rect(width - right, 0, width, height), transparent(2) && height >= 2),
                StripRegion(4, Rect(left, height - bottom, width - right, height), transparent(4) && bottom >= 2),
                StripRegion(3, topStrip,
                            transparent(3) && top >= 2 && topStrip.Width() > 0 && topStrip.Height() > 0),
            };
            for (const TRegion& strip : strips)
                CombineRgn(region.get(), region.get(), strip.get(), RGN_OR);
        }
    }
    regionWidth_ = width;
    regionHeight_ = height;
    // The window owns the region only once the call succeeds; a refused
    // region (the window is gone) is still ours to free. Setting it sends
    // the window's procedure its new shape.
    const HWND window = Hwnd();
    bool owned = false;
    const bool alive = CallOut([&] { owned = SetWindowRgn(window, region.get(), redraw) != 0; });
    if (owned)
        region.release();
    if (alive && owned)
        regionSet_ = true;
    return alive;
}

void TWinSkinForm::Uncropwindow()
{
    if (!regionSet_)
        return;
    regionSet_ = false;
    const HWND window = Hwnd();
    // Only an MDI child is redrawn when its region goes.
    const bool redraw = formStyle_ == sfsMDIChild;
    (void)CallOut([&] { SetWindowRgn(window, nullptr, redraw); });
}

// ---- input on the frame --------------------------------------------------------------------

void TWinSysButton::BecomeHot()
{
    // Already hot: nothing to do.
    if (Form->HotObject() == this)
        return;
    // The previous hot object goes back to its normal look before this one takes over.
    if (TNCObject* previous = Form->HotObject())
        previous->MouseLeave();
    Form->SetHotObject(this);
}

void TWinSysButton::MouseDown()
{
    BecomeHot();
    // MouseState doubles as the frame to draw: 2 pressed, 3 hot, 1 normal.
    MouseState = 2;
    Draw();
}

void TWinSysButton::MouseUp()
{
    MouseState = 3;
    Draw();
}

void TWinSysButton::MouseEnter()
{
    if (Form->HotObject() == this)
        return;
    BecomeHot();
    MouseState = 3;
    Draw();
}

void TWinSysButton::MouseLeave()
{
    MouseState = 1;
    Draw();
}

void TWinSysButton::Draw() { Form->DrawSysbtn(this, MouseState); }

void TWinSkinForm::DrawSysbtn(TWinSysButton* button, int frame)
{
    const TDataSkinSysButton& d = *button->Data;
    // Drawn only when visible, sized and skinned.
    if (!button->Visible || SysBtnSize(*button).X <= 0 || FormState == 0)
        return;
    // A hot menu bar button shows frame 4 rather than 3.
    if (d.Visibility == 100 && frame == 3)
        frame = 4;
    HDC dc = GetWindowDC(Hwnd());
    if (!dc)
        return;
    PaintSysbtn(dc, *button, frame);
    ReleaseDC(Hwnd(), dc);
}

TPoint TWinSkinForm::GetWinXY(int x, int y) const
{
    POINT p{x, y};
    // Client coordinates plus the borders and menu bar give the window coordinates button
    // rectangles use: client (10, 5) with borders 4 and 30 and a bar of 20 gives (14, 55). A
    // minimised MDI child keeps client coordinates.
    ScreenToClient(Hwnd(), &p);
    if (!(formStyle_ == sfsMDIChild && windowState_ == swsMin)) {
        p.x += borders_[0];
        p.y += borders_[1] + menuBarHeight_;
    }
    return {p.x, p.y};
}

TWinSysButton* TWinSkinForm::FindBtn(const TPoint& p)
{
    for (auto& button : sysButtons_) {
        const TRect& r = button->Rect;
        // Buttons with a negative Action are never hit.
        if (button->Visible && button->Data->Action >= 0 && p.X >= r.Left && p.X < r.Right && p.Y >= r.Top &&
            p.Y < r.Bottom)
            return button.get();
    }
    return nullptr;
}

namespace {

TPoint MessagePoint(const TMessage& message)
{
    // Coordinates are signed 16-bit values: points left of or above the primary monitor give
    // negative numbers.
    return {static_cast<short>(LOWORD(message.LParam)), static_cast<short>(HIWORD(message.LParam))};
}

// Hit codes of the system's caption buttons. The skinned frame has none of
// them, and the default handling of a press with one of them paints the
// system's button over the skin.
bool SystemButtonCode(WPARAM code)
{
    return code == HTCLOSE || code == HTMINBUTTON || code == HTMAXBUTTON || code == HTHELP || code == HTSYSMENU;
}

}  // namespace

void TWinSkinForm::WMNCHitTest(TMessage& message)
{
    if (!Default(message))
        return;
    // The system's caption-button hits become caption hits and are then tested like any caption
    // point.
    if (SystemButtonCode(static_cast<WPARAM>(message.Result)))
        message.Result = HTCAPTION;
    if (message.Result != HTNOWHERE && message.Result != HTCAPTION)
        return;
    const TPoint s = MessagePoint(message);
    const TPoint p = GetWinXY(s.X, s.Y);
    // Points more than 3 pixels down count as caption, leaving the top 3 rows with the system's
    // answer; below the top border, with a menu bar, they are the menu. With top 30 and a bar, y 2
    // keeps the system's code, y 20 is caption and y 40 menu.
    if (p.Y > 3)
        message.Result = HTCAPTION;
    if (p.Y > borders_[1] && menuBarHeight_ > 0)
        message.Result = HTMENU;
}

void TWinSkinForm::WMNCMouseMove(TMessage& message)
{
    message.Result = 0;
    // Hover effects only in the active window.
    if (!active_)
        return;
    const TPoint s = MessagePoint(message);
    const TPoint p = GetWinXY(s.X, s.Y);
    TNCObject* object = FindBtn(p);
    // A title button is looked for first, then a menu bar button.
    if (!object && menuBar_)
        object = menuBar_->FindBtn(p);
    if (object) {
        object->MouseEnter();
        return;
    }
    if (hotObject_) {
        hotObject_->MouseLeave();
        hotObject_ = nullptr;
    }
    (void)Default(message);
}

void TWinSkinForm::WMNCLButtonDown(TMessage& message)
{
    const TPoint s = MessagePoint(message);
    SkinData->HideHint();
    const TPoint p = GetWinXY(s.X, s.Y);
    // The pressed button is recorded for WMNCLButtonUp, which acts only on a release over that
    // same button.
    pressedButton_ = FindBtn(p);
    if (TWinSysButton* button = pressedButton_) {
        // A press on an inactive window also brings it forward.
        if (!active_)
            SetForegroundWindow(Hwnd());
        button->MouseDown();
        message.Result = 0;
        return;
    }
    if (TMenuBtn* button = menuBar_ ? menuBar_->FindBtn(p) : nullptr) {
        if (!active_)
            SetForegroundWindow(Hwnd());
        button->MouseDown();
        message.Result = 0;
        PressMenuButton(button);
        return;
    }
    // Presses on the system's caption buttons, which the skinned frame hides, are swallowed.
    if (SystemButtonCode(message.WParam)) {
        message.Result = 0;
        return;
    }
    // A maximised, active window hands HTMENU instead of HTCAPTION to the default handling.
    if (windowState_ == swsMax && active_ && message.WParam == HTCAPTION)
        message.WParam = HTMENU;
    (void)Default(message);
}

void TWinSkinForm::WMNCLButtonUp(TMessage& message)
{
    const TPoint s = MessagePoint(message);
    SkinData->HideHint();
    const TPoint p = GetWinXY(s.X, s.Y);
    TWinSysButton* button = FindBtn(p);
    // The pressed button is cleared whatever the release lands on.
    TWinSysButton* const pressed = std::exchange(pressedButton_, nullptr);
    if (TMenuBtn* menuButton = !button && menuBar_ ? menuBar_->FindBtn(p) : nullptr) {
        if (menuButton == hotObject_)
            menuButton->MouseUp();
        message.Result = 0;
        return;
    }
    if (!button) {
        (void)Default(message);
        return;
    }
    // A button acts only on the release of its own press: a press slid onto
    // another button, or a release without a press here, does nothing.
    if (button == hotObject_ && button == pressed) {
        button->MouseUp();
        SysBtnAction(s.X, s.Y);
    }
    message.Result = 0;
}

void TWinSkinForm::WMNCLButtonDblClk(TMessage& message)
{
    const TPoint s = MessagePoint(message);
    const TPoint p = GetWinXY(s.X, s.Y);
    message.Result = 0;
    if (TWinSysButton* button = FindBtn(p)) {
        // Double-clicking an icon button closes the window; other buttons ignore the double click.
        if (IsIconAction(button->Data->Action))
            PostClose(WM_SYSCOMMAND);
        return;
    }
    if (menuBar_ && menuBar_->FindBtn(p))
        return;
    // The window's scroll bars are not the frame: a double click there
    // scrolls.
    if (message.WParam == HTHSCROLL || message.WParam == HTVSCROLL) {
        (void)Default(message);
        return;
    }
    // Elsewhere on the frame a double click restores a window that isn't normal, or maximises one
    // that has a maximise box.
    if (windowState_ != swsNormal) {
        Restore();
        return;
    }
    if (icons_.Contains(sbiMax)) {
        Maximize();
        return;
    }
    if (SystemButtonCode(message.WParam))
        return;
    (void)Default(message);
}

bool TWinSkinForm::CloseAllowed() const
{
    // Without a system menu nothing can forbid closing.
    if (!systemMenu_)
        return true;
    const UINT state = GetMenuState(systemMenu_, SC_CLOSE, MF_BYCOMMAND);
    // -1 means there is no close item; a greyed or disabled one forbids closing.
    return state != static_cast<UINT>(-1) && !(state & (MF_GRAYED | MF_DISABLED));
}

void TWinSkinForm::SysBtnAction(int x, int y)
{
    // Acts on the hot object, which WMNCLButtonUp has just checked is the released button.
    auto* button = dynamic_cast<TWinSysButton*>(hotObject_);
    if (!button)
        return;
    const HWND window = Hwnd();
    switch (const int action = button->Data->Action) {
    case 0:
        PostClose(WM_SYSCOMMAND);
        break;
    case 1:
    case 22:
        if (button->Enabled)
            Maximize();
        break;
    case 2:
    case 23:
        if (button->Enabled)
            Minimize();
        break;
    case 3:
    case 11:
    case 12:
        // The system menu opens just below and right of the pointer.
        PopSysmenu({x + 1, y + 1});
        break;
    case 4:
        PostMessageA(window, WM_SYSCOMMAND, SC_CONTEXTHELP, 0);
        break;
    case 7:
    case 60:
        // These buttons act on the active MDI child.
        MDIChildAction(SC_MINIMIZE);
        break;
    case 8:
    case 61:
        MDIChildAction(SC_RESTORE);
        break;
    case 9:
    case 62:
        MDIChildAction(SC_CLOSE);
        break;
    default:
        // Other actions are handed to the program as a message carrying the action number.
        PostMessageA(window, CN_SkinTitleButton, static_cast<WPARAM>(action), 0);
        break;
    }
}

void TWinSkinForm::PostClose(UINT message)
{
    if (!CloseAllowed())
        return;
    // The timer stops, so no hover or hint work runs while the close is pending.
    timer_->SetEnabled(false);
    if (message == WM_SYSCOMMAND)
        PostMessageA(Hwnd(), WM_SYSCOMMAND, SC_CLOSE, 0);
    else
        PostMessageA(Hwnd(), WM_CLOSE, 0, 0);
}

// Greyed or disabled items stay off. Otherwise restore needs a window that isn't normal, maximise
// and minimise need their box and another state, move a window not maximised, and size a sizeable
// normal window; other commands are on.
bool SysMenuItemEnabled(UINT command, UINT menuState, TSkinWindowState windowState, TSkinFormIcons icons,
                        bool sizeable)
{
    if (menuState & (MFS_GRAYED | MFS_DISABLED))
        return false;
    switch (command) {
    case SC_RESTORE:
        return windowState != swsNormal;
    case SC_MAXIMIZE:
        return windowState != swsMax && icons.Contains(sbiMax);
    case SC_MINIMIZE:
        return windowState != swsMin && icons.Contains(sbiMin);
    case SC_MOVE:
        return windowState != swsMax;
    case SC_SIZE:
        return sizeable && windowState == swsNormal;
    default:
        return true;
    }
}

// An index into the skin's menu images, or -1 for none.
int SysMenuItemImage(UINT command)
{
    switch (command) {
    case SC_RESTORE:
        return 0;
    case SC_MAXIMIZE:
        return 1;
    case SC_MINIMIZE:
        return 2;
    case SC_CLOSE:
        return 3;
    default:
        return -1;
    }
}

void TWinSkinForm::NewSysPopup()
{
    sysPopup_ = std::make_unique<TPopupMenu>(nullptr);
    sysPopup_->SetTag(33333);
    sysPopup_->SetOwnerDraw(true);
    sysPopup_->SetImages(SkinData->MenuImages());
}

TMenuItem* TWinSkinForm::AddSysPopupItem(const AnsiString& caption, int tag, int image, TNotifyEvent onClick)
{
    // Every item is drawn and measured by the skin's menu item painter.
    TSkinMenuItems& painter = MenuItems();
    // Each item is created with the popup as its owner.
    auto* item = new TMenuItem(sysPopup_.get());
    item->SetCaption(caption);
    item->SetTag(tag);
    item->SetImageIndex(image);
    item->OnClick = onClick;
    item->OnDrawItem = TMenuDrawItemEvent(&painter, &TSkinMenuItems::DrawMenuItem);
    item->OnMeasureItem = TMenuMeasureItemEvent(&painter, &TSkinMenuItems::MeasureItemPop);
    sysPopup_->Items()->Add(item);
    return item;
}

void TWinSkinForm::CreateSysmenu()
{
    NewSysPopup();
    // Tags double as image indexes: 0 restore, 1 maximise, 2 minimise, 3 close; the separator's
    // 100 has no image.
    AddSysMenuitem(" Restore ", 0);
    if (icons_.Contains(sbiMax))
        AddSysMenuitem(" Maximize ", 1);
    if (icons_.Contains(sbiMin))
        AddSysMenuitem(" Minimize ", 2);
    AddSysMenuitem("-", 100);
    AddSysMenuitem(" Close ", 3);
}

void TWinSkinForm::AddSysMenuitem(const AnsiString& caption, int n)
{
    TMenuItem* item = AddSysPopupItem(caption, n, n, TNotifyEvent(this, &TWinSkinForm::DoSysMenu));
    if (n == 3)
        item->SetShortCut(TextToShortCut("ALT+F4"));
}

void TWinSkinForm::DoSysMenu(TObject* sender)
{
    auto* item = dynamic_cast<TMenuItem*>(sender);
    // A sender that isn't a menu item does nothing.
    switch (item ? item->Tag() : -1) {
    case 0:
        Restore();
        break;
    case 1:
        Maximize();
        break;
    case 2:
        Minimize();
        break;
    case 3:
        PostClose(WM_CLOSE);
        break;
    default:
        break;
    }
}

void TWinSkinForm::CreateSysmenu2()
{
    sysPopup_.reset();
    // NT 4 gets a fixed popup. This x64 program never runs there; the path
    // is kept as written and tested by setting WinVersion.
    if (WinNTBefore5()) {
        CreateSysmenu();
        return;
    }
    // Without a system menu there is no popup.
    if (!systemMenu_)
        return;
    NewSysPopup();
    const int count = GetMenuItemCount(systemMenu_);
    // Each system menu item is copied with its command id as tag, its state and its check mark; an
    // item that can't be read is skipped.
    for (int i = 0; i < count; ++i) {
        wchar_t text[80] = {};
        MENUITEMINFOW info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_STATE | MIIM_ID | MIIM_STRING;
        info.dwTypeData = text;
        // Text longer than 79 characters is cut.
        info.cch = static_cast<UINT>(std::size(text));
        if (!GetMenuItemInfoW(systemMenu_, static_cast<UINT>(i), TRUE, &info))
            continue;
        // An item without text becomes a separator.
        TMenuItem* item = AddSysPopupItem(text[0] ? WideToGbk(text) : AnsiString("-"), static_cast<int>(info.wID),
                                          SysMenuItemImage(info.wID), TNotifyEvent(this, &TWinSkinForm::DoSysMenu2));
        item->SetEnabled(SysMenuItemEnabled(info.wID, info.fState, windowState_, icons_, sizeable_));
        item->SetChecked((info.fState & MFS_CHECKED) != 0);
    }
}

void TWinSkinForm::DoSysMenu2(TObject* sender)
{
    // The tag is the system command id, so the item runs as the system's own command.
    if (auto* item = dynamic_cast<TMenuItem*>(sender))
        PostMessageA(Hwnd(), WM_SYSCOMMAND, static_cast<WPARAM>(item->Tag()), 0);
}

void TWinSkinForm::PopSysmenu(const TPoint& p)
{
    const DWORD now = GetTickCount();
    // Unsigned subtraction gives the elapsed time even when the tick count wraps. A second request
    // within the double-click time opens no menu; it closes the window if a title object is hot.
    if (lastPopup_ && now - lastPopup_ <= doubleClickTime_) {
        if (hotObject_)
            PostClose(WM_CLOSE);
        return;
    }
    if (SkinManager)
        SkinManager->Menus().MenuKind = mkSystemMenu;
    lastPopup_ = now;
    // The popup is rebuilt each time, so its items follow the window's current state.
    CreateSysmenu2();
    if (sysPopup_)
        sysPopup_->Popup(p.X, p.Y);
}

void TWinSkinForm::WMNCRButtonDown(TMessage& message)
{
    SkinData->HideHint();
    // Only a right click on the caption of a window that isn't an MDI child opens the skinned
    // menu.
    if (message.WParam != HTCAPTION || formStyle_ == sfsMDIChild) {
        (void)Default(message);
        return;
    }
    PopSysmenu(MessagePoint(message));
    message.Result = 0;
}

void TWinSkinForm::MDIChildAction(int command)
{
    if (formStyle_ != sfsMDIform || !mdiClient_)
        return;
    // The client and its child answer through the program's procedures.
    const HWND client = mdiClient_;
    HWND child = nullptr;
    // No active child: nothing to do.
    if (!CallOut([&] { child = reinterpret_cast<HWND>(SendMessageA(client, WM_MDIGETACTIVE, 0, 0)); }) || !child)
        return;
    (void)CallOut([&] { SendMessageA(child, WM_SYSCOMMAND, static_cast<WPARAM>(command), 0); });
}

void TWinSkinForm::Maximize()
{
    // Maximising a maximised window restores it.
    if (windowState_ == swsMax) {
        Restore();
        return;
    }
    if (formStyle_ == sfsMDIChild && SkinManager)
        SkinManager->SetMDIMax(true);
    // The state is set before the command is posted, so painting in between already sees it.
    windowState_ = swsMax;
    PostMessageA(Hwnd(), WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    hotObject_ = nullptr;
}

void TWinSkinForm::Restore()
{
    windowState_ = swsNormal;
    PostMessageA(Hwnd(), WM_SYSCOMMAND, SC_RESTORE, 0);
}

void TWinSkinForm::Minimize()
{
    if (windowState_ == swsMin) {
        Restore();
        return;
    }
    windowState_ = swsMin;
    // WS_SYSMENU, taken off when the frame was painted, goes back on before the window minimises.
    UpdateStyle(false);
    PostMessageA(Hwnd(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
}

void TWinSkinForm::HintReset()
{
    SkinData->HintCounter = 0;
    SkinData->HideHint();
}

void TWinSkinForm::OnTimer(TObject*)
{
    // Nothing is done while a menu is being tracked.
    if (menuTracking_)
        return;
    // A bare window's hot control is let go once the pointer leaves it; false means the skin was
    // lost.
    if (!form_ && !LeaveHotControlOutside())
        return;
    // Nothing hot, nothing to watch: the timer rests until something in
    // the frame or a bare control becomes hot, so an untouched window costs
    // no wake-ups.
    if (!hotObject_) {
        if (!HotControl())
            timer_->SetEnabled(false);
        return;
    }
    POINT cursor{};
    GetCursorPos(&cursor);
    // The cursor's screen position is turned into frame coordinates to test against the hot
    // object's rectangle.
    const TPoint p = GetWinXY(static_cast<short>(cursor.x), static_cast<short>(cursor.y));
    const TRect& r = hotObject_->Rect;
    if (p.X < r.Left || p.X >= r.Right || p.Y < r.Top || p.Y >= r.Bottom) {
        hotObject_->MouseLeave();
        hotObject_ = nullptr;
        SkinData->HintCounter = 0;
        SkinData->HideHint();
        return;
    }
    auto* button = dynamic_cast<TWinSysButton*>(hotObject_);
    if (!button)
        return;
    // The counter grows by 250 ms a tick while the pointer stays on one title button. With a hint
    // pause of 500 and a hide pause of 2500 the hint shows from 1000 ms and hides from 3500 ms;
    // without an Application those are the values used.
    SkinData->HintCounter += static_cast<int>(timer_->Interval());
    const int show = 2 * (Application ? Application->HintPause() : 500);
    const int hide = show + (Application ? Application->HintHidePause() : 2500);
    if (SkinData->HintCounter >= hide) {
        SkinData->HideHint();
        return;
    }
    if (SkinData->HintCounter < show)
        return;
    const AnsiString text = GetSysBtnHint(button->Data->Action);
    if (!text.IsEmpty()) {
        const TRect w = WindowRectOf(Hwnd());
        // The hint goes at the button's left in screen terms, 24 pixels below the pointer.
        SkinData->ActivateHint(Rect(r.Left + w.Left, static_cast<short>(cursor.y) + 24, 0, 0), text);
    }
}

bool TWinSkinForm::LeaveHotControlOutside()
{
    TSkinControl* skin = HotControl();
    if (!skin)
        return true;
    POINT cursor{};
    GetCursorPos(&cursor);
    // Compared in screen coordinates with the control's window rectangle.
    const TRect r = WindowRectOf(skin->Handle());
    if (cursor.x < r.Left || cursor.x >= r.Right || cursor.y < r.Top || cursor.y >= r.Bottom)
        return LeaveHotControl();
    return true;
}

// Actions sharing a kind of button share its hint; other actions have none.
AnsiString GetSysBtnHint(int action)
{
    switch (action) {
    case 0:
    case 9:
    case 62:
        return "Close";
    case 1:
    case 22:
        return "Maximize";
    case 2:
    case 7:
    case 23:
    case 60:
        return "Minimize";
    case 8:
    case 61:
        return "Restore";
    default:
        return AnsiString();
    }
}

// ---- made by the skin manager --------------------------------------------------------------

TWinSkinFormBase* NewWinSkinForm(TWinControl* form, HWND window, const AnsiString& className)
{
    // The form is passed as the owner, so the form frees the skin with its own components.
    return new TWinSkinForm(form, window, className);
}
