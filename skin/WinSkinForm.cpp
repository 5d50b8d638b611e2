#include "WinSkinForm.h"

#include <windows.h>

#include <algorithm>
#include <vector>

#include "Controls.h"
#include "ImgUtil.h"
#include "WinSkinData.h"

unsigned WinVersion = GetVersion();

namespace {

// A new w x h picture whose canvas stretches by dropping pixels, so a key
// colour never blends into its neighbours.
std::unique_ptr<TBitmap> NewPicture(int width, int height)
{
    auto picture = std::make_unique<TBitmap>();
    picture->SetSize(width, height);
    SetStretchBltMode(picture->Canvas()->Handle(), COLORONCOLOR);
    return picture;
}

// Where frame n lies in an element picture.
TRect FrameRect(TBitmap* source, int frame, int frameCount, bool stacked)
{
    frameCount = std::max(frameCount, 1);
    if (stacked) {
        const int height = source->Height() / frameCount;
        return Bounds(0, (frame - 1) * height, source->Width(), height);
    }
    const int width = source->Width() / frameCount;
    return Bounds((frame - 1) * width, 0, width, source->Height());
}

bool NegativeSize(const TRect& r) { return r.Width() < 0 || r.Height() < 0; }

bool NothingToDraw(TBitmap* source) { return !source || source->Empty(); }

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

TBitmap* SkinSharedBitmap()
{
    static const std::unique_ptr<TBitmap> bitmap = [] {
        auto b = std::make_unique<TBitmap>();
        SetStretchBltMode(b->Canvas()->Handle(), COLORONCOLOR);
        return b;
    }();
    return bitmap.get();
}

TStringList* SkinLogList()
{
    static TStringList log;
    return &log;
}

void SkinAddLog(const AnsiString&) {}

// ---- painters --------------------------------------------------------------------------

std::unique_ptr<TBitmap> GetHMap(const TRect& target, TBitmap* source, const TRect& margins, int frame,
                                 int frameCount, bool tile, bool stacked)
{
    const int w = std::max(target.Width(), 0);
    const int h = std::max(target.Height(), 0);
    auto picture = NewPicture(w, h);
    if (NothingToDraw(source) || picture->Empty())
        return picture;

    const TRect f = FrameRect(source, frame, frameCount, stacked);
    int left = margins.Left, right = margins.Right, top = margins.Top, bottom = margins.Bottom;
    if (left + right > w)
        left = right = 0;
    if (top + bottom > h)
        top = bottom = 0;

    TCanvas* to = picture->Canvas();
    TCanvas* from = source->Canvas();
    auto piece = [&](const TRect& dest, const TRect& src) { to->CopyRect(dest, from, src); };
    // Frame columns and rows of the edges, and the matching picture ones.
    const int fx0 = f.Left, fx1 = f.Left + left, fx2 = f.Right - right, fx3 = f.Right;
    const int fy0 = f.Top, fy1 = f.Top + top, fy2 = f.Bottom - bottom, fy3 = f.Bottom;
    const int x1 = left, x2 = w - right, y1 = top, y2 = h - bottom;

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
    if (tile)
        DrawBGbmp(to, Rect(x1, y1, x2, y2), source, Rect(fx1, fy1, fx2, fy2));
    else
        piece(Rect(x1, y1, x2, y2), Rect(fx1, fy1, fx2, fy2));
    if (right * bottom > 0)
        piece(Rect(x2, y2, w, h), Rect(fx2, fy2, fx3, fy3));
    if (right > 0)
        piece(Rect(x2, y1, w, y2), Rect(fx2, fy1, fx3, fy2));
    if (bottom > 0)
        piece(Rect(x1, y2, x2, h), Rect(fx1, fy2, fx2, fy3));
    return picture;
}

void DrawRect2(HDC dc, const TRect& target, TBitmap* source, const TRect& margins, int frame, int frameCount,
               bool trans, bool tile, bool stacked)
{
    if (NegativeSize(target) || NothingToDraw(source))
        return;
    auto picture = GetHMap(target, source, margins, frame, frameCount, tile, stacked);
    Put(dc, target, picture.get(), trans);
}

void DrawRectTile(TCanvas* canvas, const TRect& target, TBitmap* source, const TRect& margins, int frame,
                  int frameCount, bool trans, bool stacked)
{
    if (NegativeSize(target) || NothingToDraw(source))
        return;
    const int w = target.Width();
    const int h = target.Height();
    const TRect f = FrameRect(source, frame, frameCount, stacked);
    const int left = margins.Left, right = margins.Right;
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
    for (int x = left; centre > 0 && x < w - right; x += centre)
        to->CopyRect(Rect(x, 0, x + centre, h), from, Rect(f.Left + left, f.Top, f.Left + left + centre, f.Bottom));
    to->CopyRect(Rect(w - right, 0, w, h), from, Rect(f.Right - right, f.Top, f.Right, f.Bottom));

    if (trans) {
        picture->SetTransparent(true);
        picture->SetTransparentColor(SkinKeyColor);
        canvas->Draw(target.Left, target.Top, picture.get());
        return;
    }
    HDC dc = canvas->Handle();
    HDC pictureDC = to->Handle();
    if (centre > 0) {
        BitBlt(dc, target.Left, target.Top, w, h, pictureDC, 0, 0, SRCCOPY);
    } else {
        BitBlt(dc, target.Left, target.Top, left, h, pictureDC, 0, 0, SRCCOPY);
        BitBlt(dc, target.Left + w - right, target.Top, right, h, pictureDC, w - right, 0, SRCCOPY);
    }
}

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
    const int left = margins.Left, right = margins.Right;
    StretchBlt(dc, target.Left, target.Top, left, h, from, f.Left, f.Top, left, f.Height(), SRCCOPY);
    StretchBlt(dc, target.Left + left, target.Top, w - left - right, h, from, f.Left + left, f.Top,
               f.Width() - left - right, f.Height(), SRCCOPY);
    StretchBlt(dc, target.Left + w - right, target.Top, right, h, from, f.Right - right, f.Top, right, f.Height(),
               SRCCOPY);
}

void DrawRect1(HDC dc, const TRect& target, TBitmap* source, int frame, int frameCount, bool trans)
{
    if (NegativeSize(target) || NothingToDraw(source))
        return;
    auto picture = NewPicture(target.Width(), target.Height());
    picture->Canvas()->CopyRect(Rect(0, 0, target.Width(), target.Height()), source->Canvas(),
                                FrameRect(source, frame, frameCount, false));
    Put(dc, target, picture.get(), trans);
}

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

void DrawBGbmp(TCanvas* canvas, const TRect& target, TBitmap* source, const TRect& sourceRect)
{
    const int w = sourceRect.Width(), h = sourceRect.Height();
    if (NegativeSize(target) || NothingToDraw(source) || w <= 0 || h <= 0)
        return;
    auto tile = NewPicture(w, h);
    tile->Canvas()->CopyRect(Rect(0, 0, w, h), source->Canvas(), sourceRect);
    for (int x = target.Left; x < target.Right; x += w)
        for (int y = target.Top; y < target.Bottom; y += h)
            canvas->Draw(x, y, tile.get());
}

void DrawTranmap(HDC dc, const TRect& target, TBitmap* bitmap, TColor key)
{
    if (NegativeSize(target) || NothingToDraw(bitmap))
        return;
    const int w = std::min(target.Width(), bitmap->Width());
    const int h = std::min(target.Height(), bitmap->Height());
    TBitmap mask;
    mask.Assign(bitmap);
    mask.Mask(key);  // key pixels white: they keep the destination
    HBITMAP maskHandle = mask.Handle();
    HDC from = bitmap->Canvas()->Handle();
    if (Win32PlatformIsUnicode &&
        MaskBlt(dc, target.Left, target.Top, w, h, from, 0, 0, maskHandle, 0, 0, MAKEROP4(0x00AA0029, SRCCOPY)))
        return;
    // Without MaskBlt: destination xor picture, and-ed with the mask
    // (white keeps, black clears), xor picture again.
    HDC maskDC = mask.Canvas()->Handle();
    const COLORREF oldBack = SetBkColor(dc, RGB(255, 255, 255));
    const COLORREF oldText = SetTextColor(dc, RGB(0, 0, 0));
    BitBlt(dc, target.Left, target.Top, w, h, from, 0, 0, SRCINVERT);
    BitBlt(dc, target.Left, target.Top, w, h, maskDC, 0, 0, SRCAND);
    BitBlt(dc, target.Left, target.Top, w, h, from, 0, 0, SRCINVERT);
    SetTextColor(dc, oldText);
    SetBkColor(dc, oldBack);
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
        if (rects_.size() == rects_.capacity())
            rects_.reserve(rects_.size() + kGrowth);
        rects_.push_back(r);
        bounds_.left = std::min(bounds_.left, r.left);
        bounds_.top = std::min(bounds_.top, r.top);
        bounds_.right = std::max(bounds_.right, r.right);
        bounds_.bottom = std::max(bounds_.bottom, r.bottom);
        if (rects_.size() == kBatch)
            Flush();
    }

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
        if (part) {
            if (result_)
                CombineRgn(result_.get(), result_.get(), part.get(), RGN_OR);
            else
                result_ = std::move(part);
        }
        rects_.clear();
        bounds_ = kNoBounds;
    }

    static constexpr RECT kNoBounds{0x7FFFFFFF, 0x7FFFFFFF, 0, 0};
    std::vector<RECT> rects_;
    RECT bounds_ = kNoBounds;
    TRegion result_;
};

}  // namespace

TRegion BitmapToRegion(TBitmap* bitmap, int xOffset, int yOffset, TColor key, unsigned char redTolerance,
                       unsigned char greenTolerance, unsigned char blueTolerance)
{
    RegionBuilder builder;
    if (NothingToDraw(bitmap))
        return builder.Finish();
    const int lowRed = key & 0xFF, lowGreen = (key >> 8) & 0xFF, lowBlue = (key >> 16) & 0xFF;
    const int highRed = std::min(255, lowRed + redTolerance);
    const int highGreen = std::min(255, lowGreen + greenTolerance);
    const int highBlue = std::min(255, lowBlue + blueTolerance);
    auto transparent = [&](const unsigned char* p) {  // blue, green, red, unused
        return p[2] >= lowRed && p[2] <= highRed && p[1] >= lowGreen && p[1] <= highGreen && p[0] >= lowBlue &&
               p[0] <= highBlue;
    };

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
            ++x;
        }
    }
    return builder.Finish();
}

void DrawParentImage(TControl* control, HDC dc)
{
    if (!control || !control->Parent())
        return;
    SavedDC saved(dc);
    POINT origin{};
    GetViewportOrgEx(dc, &origin);
    SetViewportOrgEx(dc, origin.x - control->Left(), origin.y - control->Top(), nullptr);
    const TRect bounds = control->BoundsRect();
    IntersectClipRect(dc, bounds.Left, bounds.Top, bounds.Right, bounds.Bottom);
    TWinControl* parent = control->Parent();
    parent->Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    parent->Perform(WM_PAINT, reinterpret_cast<WPARAM>(dc), 0);
}
