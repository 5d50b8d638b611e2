/*
 * Draws three kinds of common control entirely from the skin's pictures, with plain drawing
 * wherever a picture is missing. The spin skin catches button and paint messages, draws both
 * buttons into an off-screen bitmap and copies it to the window. Each draw stores where the
 * buttons lay and which way, and the mouse-move hit test in AfterProc reads those, so it needs a
 * draw to have run first. The progress skin draws the bar lying in a 24-bit buffer and turns it
 * for a vertical bar. The track bar skin answers the bar's own custom-draw notifications for
 * channel and thumb.
 */
#include "WinSubClassRange.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>

#include "ImgUtil.h"
#include "WinSkinData.h"
#include "WinSkinDlg.h"
#include "WinSkinForm.h"

void DrawArrow(TCanvas* canvas, int x, int y, int direction)
{
    struct Segment {
        int x1, y1, x2, y2;
    };
    // Segment ends are pixel offsets from (x, y); both vertical arrows reach from one pixel above
    // the point to four below it.
    static const Segment up[] = {{0, 0, 0, -1}, {1, 1, 4, 4},   {0, 1, 3, 4},  {0, 2, 2, 4},
                                 {-1, 1, -4, 4}, {0, 2, -3, 4}, {0, 1, -2, 4}};
    static const Segment down[] = {{0, 3, 0, 4},  {1, 2, 4, -1},  {0, 2, 3, -1}, {0, 1, 2, 0},
                                   {-1, 2, -4, -1}, {0, 2, -3, -1}, {0, 1, -2, 0}};
    switch (direction) {
    case 0:
    case 1:
        for (const Segment& s : direction == 0 ? up : down) {
            canvas->MoveTo(x + s.x1, y + s.y1);
            canvas->LineTo(x + s.x2, y + s.y2);
        }
        break;
    case 2:
    case 3: {
        // d flips the same five points, so left and right are mirror images spanning x - 1 to x +
        // 1 and y - 2 to y + 2.
        const int d = direction == 2 ? 1 : -1;
        canvas->Polyline({TPoint(x, y), TPoint(x + d, y + 2), TPoint(x + d, y - 2), TPoint(x - d, y),
                          TPoint(x + d, y + 2)});
        break;
    }
    default:
        break;
    }
}

int ProgressFillWidth(int width, int position, int min, int max)
{
    // An empty or reversed range, or no width, fills nothing; this also keeps MulDiv from dividing
    // by zero.
    if (max <= min || width <= 0)
        return 0;
    // Clamping keeps the result within 0..width. For example, width 100 and range 0..60 give 50 at
    // position 30, and 100 at position 70 after clamping it to 60.
    position = std::clamp(position, min, max);
    return MulDiv(width, position - min, max - min);
}

namespace {

// The picture at the target's top-left: with the key colour see-through,
// or copied.
void PutPicture(HDC dc, const TRect& target, TBitmap* picture, bool trans)
{
    // The transparent path leaves pixels of the key colour showing what is already in the DC; the
    // copy path takes target's size from the picture's top-left corner.
    if (trans)
        DrawTranmap(dc, target, picture, SkinKeyColor);
    else
        BitBlt(dc, target.Left, target.Top, target.Width(), target.Height(), picture->Canvas()->Handle(), 0, 0,
               SRCCOPY);
}

TRect MarginsOf(const TDataSkinObject& element)
{
    // The TRect carries the four edge widths as margins, not as a rectangle: Left = LeftWidth, Top
    // = TopHeight, Right = RightWidth, Bottom = BottomHeight.
    return TRect(element.LeftWidth, element.TopHeight, element.RightWidth, element.BottomHeight);
}

}  // namespace

// ---- TSkinUpDown -------------------------------------------------------------------------

PLATFORM_CLASS_INFO(TSkinUpDown, TSkinControl)

int TSkinUpDown::ButtonFrame(bool overButton, bool pressed, bool hot, bool enabled)
{
    // The checks run in order: pressed beats hot, and disabled overrides both. A pressed, hot
    // button over a disabled spin gives 3.
    int frame = 1;
    if (overButton && pressed)
        frame = 2;
    else if (overButton && hot)
        frame = 4;
    if (!enabled)
        frame = 3;
    return frame;
}

bool TSkinUpDown::BeforeProc(TMessage& message)
{
    switch (message.Msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_LBUTTONUP: {
        // A step changes the buddy's text and tells the parent: an
        // application's handler there may free the skin.
        const bool down = message.Msg != WM_LBUTTONUP;
        // The flag is cleared before the native handler runs, so a repaint triggered inside it
        // already shows the released frame.
        if (!down)
            mouseState_ &= ~msPressed;
        // A false result from Default ends the handling here, before any member of this skin is
        // touched again.
        if (!Default(message))
            return false;
        // The press is marked only after the native step, then the whole control is repainted in
        // its new state.
        if (down)
            mouseState_ |= msPressed;
        PaintControl(nullptr);
        return false;
    }
    case WM_PAINT:
        WMPaint(message);
        return false;
    case WM_ERASEBKGND:
        DrawBackGround(message);
        // Reports the background as erased, so the system does not paint over it.
        message.Result = 1;
        return false;
    default:
        return inherited::BeforeProc(message);
    }
}

void TSkinUpDown::AfterProc(TMessage& message)
{
    switch (message.Msg) {
    case WM_MOUSEMOVE: {
        // Repainted only when the pointer comes in or crosses to the other
        // button.
        const int x = GET_X_LPARAM(message.LParam) - area_.Left, y = GET_Y_LPARAM(message.LParam) - area_.Top;
        // The hit test uses area_ and vertical_ from the last draw. With a drawn area 20 high, y =
        // 12 is in the lower half, so over is 1, the second button.
        const int over = vertical_ ? (y < area_.Height() / 2 ? 0 : 1) : (x < area_.Width() / 2 ? 0 : 1);
        const bool wasHot = (mouseState_ & msHot) != 0;
        mouseState_ |= msHot;
        skinData_->DoTrackMouse(handle_);
        // hotButton_ only decides whether to repaint; DrawControl reads the cursor itself.
        if (!wasHot || over != hotButton_) {
            hotButton_ = over;
            PaintControl(nullptr);
        }
        break;
    }
    case WM_MOUSELEAVE:
    case CM_MOUSELEAVE:
        mouseState_ &= ~msHot;
        hotButton_ = -1;
        PaintControl(nullptr);
        break;
    default:
        inherited::AfterProc(message);
        break;
    }
}

void TSkinUpDown::DrawBackGround(TMessage& message)
{
    // With control_ set nothing is erased here, and the erase still counts as done.
    if (control_)
        return;
    RECT client{};
    GetClientRect(handle_, &client);
    FillColor(reinterpret_cast<HDC>(message.WParam), TRect(client.left, client.top, client.right, client.bottom),
              clWhite);
}

void TSkinUpDown::DrawControl(HDC dc, const TRect& r)
{
    TRect area = r;
    // Only the top, bottom and right edges are pulled in, each so that it ends up 3 pixels inside
    // the parent's window rectangle. For example, a top 1 pixel below the parent's gives area.Top
    // += 2, and a bottom flush with the parent's gives area.Bottom -= 3.
    if (Inset) {
        RECT client{};
        GetClientRect(handle_, &client);
        FillColor(dc, TRect(client.left, client.top, client.right, client.bottom), clWhite);
        RECT p{}, s{};
        GetWindowRect(GetParent(handle_), &p);
        GetWindowRect(handle_, &s);
        if (s.top - p.top < 3)
            area.Top += p.top - s.top + 3;
        if (p.bottom - s.bottom < 3)
            area.Bottom += (p.bottom - s.bottom) - 3;
        if (p.right - s.right < 3)
            area.Right += (p.right - s.right) - 3;
    }
    const int w = area.Width(), h = area.Height();
    // Insetting can leave no room; nothing is drawn then.
    if (w <= 0 || h <= 0)
        return;
    TBitmap work;
    work.SetSize(w, h);
    HDC buffer = work.Canvas()->Handle();
    FillColor(buffer, TRect(0, 0, w, h), skinData_->Colors[csButtonFace]);

    POINT cursor{};
    GetCursorPos(&cursor);
    // The cursor is read at draw time, so a repaint from any cause shows the button currently
    // under the pointer.
    ScreenToClient(handle_, &cursor);
    const int cx = cursor.x - area.Left, cy = cursor.y - area.Top;
    const bool inside = cx >= 0 && cx < w && cy >= 0 && cy < h;
    drawEnabled_ = (GetWindowLongEx(GWL_STYLE) & WS_DISABLED) == 0;
    const bool vertical = (GetWindowLongEx(GWL_STYLE) & UDS_HORZ) == 0 && HorizontalMode != 1;
    // Stored for AfterProc's hit test on later mouse moves.
    area_ = area;
    vertical_ = vertical;

    TRect first, second;
    bool overFirst, overSecond;
    if (vertical) {
        // An odd size gives the extra pixel to the second button: with h = 21, the first button is
        // rows 0..10 and the second is rows 10..21.
        const int half = h / 2;
        first = TRect(0, 0, w, half);
        second = TRect(0, half, w, h);
        overFirst = inside && cy < half;
        overSecond = inside && cy >= half;
    } else {
        const int half = w / 2;
        first = TRect(0, 0, half, h);
        second = TRect(half, 0, w, h);
        overFirst = inside && cx < half;
        overSecond = inside && cx >= half;
    }
    const bool pressed = (mouseState_ & msPressed) != 0, hot = (mouseState_ & msHot) != 0;
    // Button numbers 0 and 1 are vertical, 2 and 3 horizontal; the same number chooses the
    // picture, the frame offset and the arrow direction.
    const int firstButton = vertical ? 0 : 2;
    const TDataSkinBorder* element = vertical ? skinData_->UpDownVert.get() : skinData_->UpDownHorz.get();
    const struct {
        TRect rect;
        int button;
        int frame;
    } buttons[] = {{first, firstButton, ButtonFrame(overFirst, pressed, hot, drawEnabled_)},
                   {second, firstButton + 1, ButtonFrame(overSecond, pressed, hot, drawEnabled_)}};
    for (const auto& b : buttons) {
        if (HasMap(element))
            DrawSkinButton(buffer, b.rect, b.button, b.frame);
        else
            DrawButton(work.Canvas(), b.rect, b.button, b.frame);
    }
    // Copying the finished buffer in one step keeps the half-drawn state off the screen.
    BitBlt(dc, area.Left, area.Top, w, h, buffer, 0, 0, SRCCOPY);
}

void TSkinUpDown::DrawSkinButton(HDC dc, const TRect& r, int button, int frame)
{
    const TDataSkinBorder* element = button < 2 ? skinData_->UpDownVert.get() : skinData_->UpDownHorz.get();
    // The second button's frames follow the first button's four. For example, the down button
    // pressed gives (1 % 2) * 4 + 2 = 6.
    const int n = (button % 2) * 4 + frame;
    DrawRect1(dc, r, element->Map.get(), n, element->Frame, true);
    TBitmap* glyph = element->Map2.get();
    if (glyph->Empty())
        return;
    // One glyph frame is the picture's width divided by element->Frame. The glyph is centred in
    // the button and uses the same frame number as the body.
    const int gw = glyph->Width() / element->Frame, gh = glyph->Height();
    const TRect at = Bounds(r.Left + (r.Width() - gw) / 2, r.Top + (r.Height() - gh) / 2, gw, gh);
    DrawRect1(dc, at, glyph, n, element->Frame, true);
}

void TSkinUpDown::DrawButton(TCanvas* canvas, const TRect& r, int button, int frame)
{
    canvas->Brush()->SetStyle(bsSolid);
    // Normal and disabled buttons use the face colour; pressed and hot buttons use the shadow
    // colour.
    canvas->Brush()->SetColor(skinData_->Colors[frame == 1 || frame == 3 ? csButtonFace : csButtonShadow]);
    canvas->Pen()->SetColor(skinData_->Colors[csButtonDkshadow]);
    canvas->Rectangle(r);
    // The vertical arrows extend from y - 1 to y + 4, so raising them 2 pixels centres them; the
    // horizontal ones are already centred.
    const int lift = button < 2 ? 2 : 0;
    DrawArrow(canvas, r.Left + r.Width() / 2, r.Top + r.Height() / 2 - lift, button);
}

// ---- TSkinProgress -----------------------------------------------------------------------

PLATFORM_CLASS_INFO(TSkinProgress, TSkinControl)

bool TSkinProgress::HasPicture() const { return skinData_ && HasMap(skinData_->Progress.get()); }

bool TSkinProgress::BeforeProc(TMessage& message)
{
    switch (message.Msg) {
    case WM_PAINT:
        WMPaint(message);
        // The paint draws the whole bar, so the erase is answered as done without drawing.
        message.Result = 0;
        return false;
    case WM_ERASEBKGND:
        message.Result = 1;
        return false;
    default:
        return inherited::BeforeProc(message);
    }
}

void TSkinProgress::DrawControl(HDC dc, const TRect& r)
{
    const TDataSkinBorder* element = skinData_->Progress.get();
    if (!HasMap(element) || r.Width() <= 0 || r.Height() <= 0)
        return;
    const bool vertical = (GetWindowLongEx(GWL_STYLE) & PBS_VERTICAL) != 0;
    // r0 is the bar lying down: for a vertical bar the width and height are swapped, so the fill
    // always grows from the left of the buffer.
    const TRect r0 = vertical ? TRect(0, 0, r.Height(), r.Width()) : TRect(0, 0, r.Width(), r.Height());
    TBitmap work;
    work.SetPixelFormat(pf24bit);
    work.SetSize(r0.Right, r0.Bottom);
    HDC buffer = work.Canvas()->Handle();
    FillColor(buffer, r0, skinData_->Colors[csButtonFace]);

    // PBM_GETRANGE with TRUE fills both ends of the range into the struct.
    const int position = static_cast<int>(SendMessageW(handle_, PBM_GETPOS, 0, 0));
    PBRANGE range{};
    SendMessageW(handle_, PBM_GETRANGE, TRUE, reinterpret_cast<LPARAM>(&range));
    const int filled = ProgressFillWidth(r0.Width(), position, range.iLow, range.iHigh);

    TBitmap* map = element->Map.get();
    // Style 1 uses the whole picture as one background frame and draws the fill as chunks.
    // Otherwise the picture is split into two frames: 1 is the background, 2 is the fill, cut to
    // filled pixels from the left.
    if (element->Style == 1) {
        auto background = GetHMap(r0, map, MarginsOf(*element), 1, 1, false);
        DrawTranmap(buffer, r0, background.get(), SkinKeyColor);
        DrawChunks(&work, r0, filled);
    } else {
        const bool tile = element->Tile != 0;
        auto background = GetHMap(r0, map, MarginsOf(*element), 1, 2, tile);
        DrawTranmap(buffer, r0, background.get(), SkinKeyColor);
        if (filled > 0) {
            const TRect part(0, 0, filled, r0.Bottom);
            auto fill = GetHMap(part, map, MarginsOf(*element), 2, 2, tile);
            DrawTranmap(buffer, part, fill.get(), SkinKeyColor);
        }
    }
    // Turning the lying buffer puts its left end at the bottom, so a vertical bar fills upward;
    // the buffer then has r's size again.
    if (vertical)
        Drehen270Grad(&work);
    BitBlt(dc, r.Left, r.Top, r.Width(), r.Height(), work.Canvas()->Handle(), 0, 0, SRCCOPY);
}

void TSkinProgress::DrawChunks(TBitmap* work, const TRect& r0, int filled)
{
    const TDataSkinObject* chunk = skinData_->ProgressChunk.get();
    // Nothing is drawn for an empty fill or when there is no chunk picture.
    if (!HasMap(chunk) || filled <= 0)
        return;
    TBitmap* picture = chunk->Map.get();
    const int cw = picture->Width(), ch = picture->Height();
    const int yoff = (r0.Height() - ch) / 2;
    HDC buffer = work->Canvas()->Handle();
    TBitmap part;
    if (chunk->Tile == 1) {
        part.SetSize(filled, ch);
        // Copies go side by side until filled is covered; the last copy is cut off by the bitmap's
        // edge. With filled 25 and cw 10, copies start at 0, 10 and 20, and the third keeps 5
        // pixels.
        for (int i = 0; i <= filled / cw; ++i)
            BitBlt(part.Canvas()->Handle(), i * cw, 0, cw, ch, picture->Canvas()->Handle(), 0, 0, SRCCOPY);
        // The repeated strip starts LeftWidth + 2 pixels in and is centred vertically in the bar.
        PutPicture(buffer, Bounds(chunk->LeftWidth + 2, r0.Top + yoff, filled, ch), &part, chunk->Trans == 1);
    } else {
        // The stretched form keeps a 2-pixel inset above and below and is placed at (2, 2).
        const int height = r0.Bottom - 4;
        if (height <= 0)
            return;
        part.SetSize(filled, height);
        DrawRectH(part.Canvas()->Handle(), TRect(0, 0, filled, height), picture, MarginsOf(*chunk), 1, 1);
        PutPicture(buffer, Bounds(2, 2, filled, height), &part, chunk->Trans == 1);
    }
}

// ---- TSkinTrackBar -----------------------------------------------------------------------

PLATFORM_CLASS_INFO(TSkinTrackBar, TSkinControl)

TRect TSkinTrackBar::UprightChannel(const RECT& c, bool vertical)
{
    // Coordinates are swapped only for a vertical bar whose channel is wider than tall. For
    // example, (10, 4, 110, 8) becomes (4, 10, 8, 110).
    const bool lying = c.right - c.left > c.bottom - c.top;
    if (vertical && lying)
        return TRect(c.top, c.left, c.bottom, c.right);
    return TRect(c.left, c.top, c.right, c.bottom);
}

void TSkinTrackBar::SkinChange() { inherited::SkinChange(); }

bool TSkinTrackBar::Vertical() const { return (GetWindowLongEx(GWL_STYLE) & TBS_VERT) != 0; }

bool TSkinTrackBar::BeforeProc(TMessage& message)
{
    if (message.Msg != WM_NOTIFY && message.Msg != CN_NOTIFY)
        return inherited::BeforeProc(message);
    // Skinning code sends small cookies where a header would be.
    if (static_cast<ULONG_PTR>(message.LParam) < 0x10000)
        return true;
    const auto* header = reinterpret_cast<const NMHDR*>(message.LParam);
    // Only the bar's own custom-draw notifications are answered; anything else passes on.
    if (header->code != NM_CUSTOMDRAW || header->hwndFrom != handle_)
        return true;
    message.Result = CustomDraw(*reinterpret_cast<const NMCUSTOMDRAW*>(message.LParam));
    return false;
}

LRESULT TSkinTrackBar::CustomDraw(const NMCUSTOMDRAW& draw)
{
    // Asking for item notifications at pre-paint is what makes the bar report the thumb and
    // channel separately.
    if (draw.dwDrawStage == CDDS_PREPAINT)
        return CDRF_NOTIFYITEMDRAW;
    if (draw.dwDrawStage != CDDS_ITEMPREPAINT)
        return CDRF_DODEFAULT;
    switch (draw.dwItemSpec) {
    // The thumb is always skipped natively: Drawthumb draws a plain rectangle when there is no
    // thumb picture.
    case TBCD_THUMB:
        Drawthumb(draw);
        return CDRF_SKIPDEFAULT;
    case TBCD_CHANNEL:
        return DrawTrack(draw) ? CDRF_SKIPDEFAULT : CDRF_DODEFAULT;
    // Tick marks and other items stay native.
    default:
        return CDRF_DODEFAULT;
    }
}

bool TSkinTrackBar::DrawTrack(const NMCUSTOMDRAW& draw)
{
    RECT channel{};
    SendMessageW(handle_, TBM_GETCHANNELRECT, 0, reinterpret_cast<LPARAM>(&channel));
    // A vertical bar without a picture of its own takes the horizontal
    // one, drawn the horizontal way over the channel as the bar gives it.
    const bool vertical = Vertical() && HasMap(skinData_->TrackVert.get());
    const TDataSkinObject* element = vertical ? skinData_->TrackVert.get() : skinData_->Track.get();
    if (!HasMap(element))
        return false;
    const TRect r = vertical ? UprightChannel(channel, true)
                             : TRect(channel.left, channel.top, channel.right, channel.bottom);
    TBitmap* map = element->Map.get();
    HDC source = map->Canvas()->Handle();
    const int w = map->Width(), h = map->Height();
    // COLORONCOLOR makes the stretches below drop or repeat pixels instead of blending them.
    SetStretchBltMode(draw.hdc, COLORONCOLOR);
    // A vertical channel takes the picture in three slices: the top cap, the middle stretched to
    // the remaining height, and the bottom cap. It is centred across only when the picture is
    // narrower than the channel.
    if (vertical) {
        const int t = element->TopHeight, b = element->BottomHeight;
        const int x = r.Left + (w < r.Width() ? (r.Width() - w) / 2 : 0);
        StretchBlt(draw.hdc, x, r.Top, w, t, source, 0, 0, w, t, SRCCOPY);
        StretchBlt(draw.hdc, x, r.Top + t, w, r.Height() - t - b, source, 0, t, w, h - t - b, SRCCOPY);
        StretchBlt(draw.hdc, x, r.Bottom - b, w, b, source, 0, h - b, w, b, SRCCOPY);
    } else {
        // A horizontal channel keeps the picture's own height and stretches only its middle along
        // the length, between the left and right caps.
        const int l = element->LeftWidth, rw = element->RightWidth;
        const int y = r.Top + (r.Height() > h ? r.Height() / 2 : 0);
        StretchBlt(draw.hdc, r.Left, y, l, h, source, 0, 0, l, h, SRCCOPY);
        StretchBlt(draw.hdc, r.Left + l, y, r.Width() - l - rw, h, source, l, 0, w - l - rw, h, SRCCOPY);
        StretchBlt(draw.hdc, r.Right - rw, y, rw, h, source, w - rw, 0, rw, h, SRCCOPY);
    }
    return true;
}

void TSkinTrackBar::Drawthumb(const NMCUSTOMDRAW& draw)
{
    if (!IsWindow(handle_))
        return;
    RECT t{};
    SendMessageW(handle_, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&t));
    const TRect thumb(t.left, t.top, t.right, t.bottom);
    const TDataSkinObject* picture = nullptr;
    // A vertical bar without its own thumb picture falls back to the horizontal one.
    if (Vertical() && HasMap(skinData_->TrackThumbVert.get()))
        picture = skinData_->TrackThumbVert.get();
    else if (HasMap(skinData_->TrackThumbHorz.get()))
        picture = skinData_->TrackThumbHorz.get();
    if (picture) {
        // The thumb always uses frame 2 of a five-frame picture, whatever its state.
        DrawRect1(draw.hdc, thumb, picture->Map.get(), 2, 5, true);
        return;
    }
    TCanvas canvas;
    // The canvas only borrows the notification's DC and is detached before it goes out of scope.
    canvas.SetHandle(draw.hdc);
    canvas.Pen()->SetColor(skinData_->Colors[csButtonShadow]);
    canvas.Rectangle(thumb);
    canvas.SetHandle(nullptr);
}
