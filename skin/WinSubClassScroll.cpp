/*
 * Draws a skin picture over a native scroll bar, either the bar of a scroll-bar control or a
 * window frame's bar. TWScrollbar is a sibling window laid exactly over that bar: AttachTo records
 * the target and orientation, and SetPosition sizes, orders and shows it. Mouse moves set the hot
 * part through the TScrollLayout hit test, and a press is passed on to the native bar, whose own
 * scroll loop runs inside the send. Paint builds a TScrollBarLook from Geometry, asks
 * PaintScrollBarPicture for the image and copies it in. ControlThumb computes thumb bounds for
 * control bars, and DraggedThumbStart follows a dragged frame-bar thumb from the cursor.
 */
#include "WinSubClassScroll.h"

#include <windowsx.h>

#include <algorithm>
#include <cstdlib>

#include "WinSkinData.h"
#include "WinSkinForm.h"
#include "WinSubClass.h"

// ---- layout ------------------------------------------------------------------------------

int TScrollLayout::DrawnArrow() const { return 2 * Arrow > Length ? Length / 2 : Arrow; }

int TScrollLayout::PartAt(int c) const
{
    // Arrows are tested first, so they win where a thumb overlaps them. With Length 100, Arrow 17
    // and the thumb at 40..60: 10 is the first arrow, 30 page-before, 50 the thumb and 90 the
    // second arrow.
    const int arrow = DrawnArrow();
    if (c < arrow)
        return sbpFirstArrow;
    if (c >= Length - arrow)
        return sbpSecondArrow;
    if (c < ThumbStart)
        return sbpPageBefore;
    if (c >= ThumbEnd)
        return sbpPageAfter;
    return sbpThumb;
}

void ControlThumb(int length, int arrow, int min, int max, int page, int position, bool forPicture, int& start,
                  int& end)
{
    int range = max - min;
    // An empty range on the picture path becomes huge, so every MulDiv below stays near zero
    // instead of dividing by zero.
    if (range == 0 && forPicture)
        range = 9999999;
    const int track = length - 2 * arrow;
    int thumb;
    if (page != 0) {
        // Example: length 200, arrow 17, range 0..100, page 10, position 50. The track is 166, the
        // thumb is MulDiv(166, 9, 100) = 15, the start is 83 + 17 = 100 and the end is 115.
        thumb = MulDiv(track, page - 1, range);
        // For the picture, a thumb is at least 8 long, and its start is then scaled over track -
        // 8, so the enlarged thumb still ends inside the track.
        if (forPicture && thumb < 8) {
            thumb = 8;
            start = MulDiv(track - 8, position - min, range) + arrow;
        } else {
            start = MulDiv(track, position - min, range) + arrow;
        }
    } else {
        // Without a page size the thumb is arrow-long and its start is scaled over length - 3 *
        // arrow.
        thumb = arrow;
        start = MulDiv(length - 3 * arrow, position - min, range) + arrow;
    }
    // At the minimum the thumb sits right after the first arrow, whatever the rounding gave.
    if (position == min)
        start = arrow;
    end = start + thumb;
}

int DraggedThumbStart(int pressThumbTop, int travel, int thumbLength, int length, int arrow)
{
    // The upper clamp is applied last, so it wins when the thumb doesn't fit. Thumb top 100,
    // travel 80, thumb 15, length 200, arrow 17: 180 becomes 168.
    int start = std::max(pressThumbTop + travel, arrow);
    return std::min(start, length - arrow - thumbLength);
}

// ---- the picture ---------------------------------------------------------------------------

namespace {

// Frame counts passed to DrawRect1 and DrawRect2 for the Scrollbar picture and the track pictures.
constexpr int kScrollbarFrames = 23;
constexpr int kTrackFrames = 4;

TRect Margins(const TDataSkinObject& element)
{
    return TRect(element.LeftWidth, element.TopHeight, element.RightWidth, element.BottomHeight);
}

}  // namespace

int ScrollbarFrame(int orientation, int part, bool pressed, bool hot)
{
    if (part == sbpThumb) {
        // Thumb grips: 17 or 20 normal, +1 pressed, +2 hot. Pressed wins when both are set.
        const int normal = orientation == 0 ? 17 : 20;
        return normal + (pressed ? 1 : hot ? 2 : 0);
    }
    // Arrows: base 1 for orientation 0, otherwise 9, plus 4 for the second arrow, then +1 pressed
    // or +3 hot. A vertical second arrow that is hot gives 9 + 4 + 3 = 16.
    const int normal = (orientation == 0 ? 1 : 9) + (part == sbpSecondArrow ? 4 : 0);
    return normal + (pressed ? 1 : hot ? 3 : 0);
}

bool HasScrollbarPicture(const TSkinData* data) { return data && HasMap(data->Scrollbar.get()); }

std::unique_ptr<TBitmap> PaintScrollBarPicture(const TSkinData& data, const TScrollBarLook& look)
{
    if (!HasScrollbarPicture(&data))
        return nullptr;
    // A negative bar, or a window smaller than its bar, gives no picture; the caller then draws
    // nothing.
    if (look.Bar.X < 0 || look.Bar.Y < 0 || look.Window.X < look.Bar.X || look.Window.Y < look.Bar.Y)
        return nullptr;
    const bool vertical = look.Orientation == 1;
    TBitmap* arrows = data.Scrollbar->Map.get();
    const TScrollLayout layout{vertical ? look.Bar.Y : look.Bar.X, look.Arrow, look.ThumbStart, look.ThumbEnd};
    // The picture is as thick as the arrow picture unless that differs from the arrow size by more
    // than 2. For example, height 17 against arrow 21 uses 21.
    int thickness = arrows->Height();
    if (std::abs(thickness - look.Arrow) > 2)
        thickness = look.Arrow;
    auto along = [&](int from, int to) {
        return vertical ? TRect(0, from, thickness, to) : TRect(from, 0, to, thickness);
    };

    auto picture = std::make_unique<TBitmap>();
    const TRect whole = along(0, layout.Length);
    picture->SetSize(whole.Right, whole.Bottom);
    HDC dc = picture->Canvas()->Handle();
    SetStretchBltMode(dc, COLORONCOLOR);
    FillColor(dc, whole, data.Colors[csButtonFace]);

    const auto& track = vertical ? data.VertScroll : data.HorzScroll;
    // The track spans between full-size arrows, even when the arrows drawn below are shrunk. It
    // uses frame 1 of 4 when enabled and 3 when disabled.
    if (HasMap(track.get()))
        DrawRect2(dc, along(look.Arrow, layout.Length - look.Arrow), track->Map.get(), Margins(*track),
                  look.Enabled ? 1 : 3, kTrackFrames, track->Trans == 1, track->Tile != 0);

    const int arrow = layout.DrawnArrow();
    for (int part : {sbpFirstArrow, sbpSecondArrow}) {
        const bool hot = look.HotPart == part;
        const TRect r = part == sbpFirstArrow ? along(0, arrow) : along(layout.Length - arrow, layout.Length);
        DrawRect1(dc, r, arrows, ScrollbarFrame(look.Orientation, part, hot && look.Pressed, hot && !look.Pressed),
                  kScrollbarFrames, true);
    }
    // A disabled bar shows no thumb or grip.
    if (!look.Enabled)
        return picture;

    // A thumb goes between the arrows as drawn, and inside the window.
    const int room = std::min(vertical ? look.Window.Y : look.Window.X, layout.Length - arrow);
    const bool onThumb = look.HotPart == sbpThumb;
    const auto& thumb = vertical ? data.VertScrollThumb : data.HorzScrollThumb;
    if (HasMap(thumb.get()) && look.ThumbStart >= arrow && look.ThumbEnd <= room)
        DrawRect2(dc, along(look.ThumbStart, look.ThumbEnd), thumb->Map.get(), Margins(*thumb),
                  onThumb ? (look.Pressed ? 2 : 3) : 1, thumb->Frame, thumb->Trans == 1, false);
    const int grip = arrows->Height();
    const int thumbLength = look.ThumbEnd - look.ThumbStart;
    // The grip is as long as the arrow picture is high, centred in the thumb. Thumb 40..80 with
    // grip 17 starts it at 40 + 23 / 2 = 51.
    const int gripStart = look.ThumbStart + (thumbLength - grip) / 2;
    // The grip is left out when the thumb isn't longer than grip - 2 or the grip would leave
    // arrow..room.
    if (thumbLength + 2 > grip && gripStart >= arrow && gripStart + grip <= room)
        DrawRect1(dc, along(gripStart, gripStart + grip), arrows,
                  ScrollbarFrame(look.Orientation, sbpThumb, onThumb && look.Pressed, onThumb && !look.Pressed),
                  kScrollbarFrames, true);
    return picture;
}

// ---- TWScrollbar -----------------------------------------------------------------------------

PLATFORM_CLASS_INFO(TWScrollbar, TCustomControl)

TWScrollbar::TWScrollbar(TComponent* owner)
    : TSkinOwnedWindow<TCustomControl>(owner), arrowSize_(GetSystemMetrics(SM_CXHSCROLL))
{
    // The overlay never takes keyboard focus.
    SetTabStop(false);
    // Shown only once it lies over its bar.
    visible_ = false;
    // The click goes to the native bar, which takes the capture itself.
    clickOnMouseUp_ = false;
}

void TWScrollbar::CreateParams(TCreateParams& params)
{
    TCustomControl::CreateParams(params);
    // Replaces every other extended style rather than adding to them.
    params.ExStyle = WS_EX_TOOLWINDOW;
}

void TWScrollbar::Attach(TSkinControl* skin, TWinControl* control, TScrollSource source)
{
    // The background colour is the skin's parent colour, falling back to the button face.
    SetColor(skin->GetParentColor(skin->SkinData()->Colors[csButtonFace]));
    AttachTo(skin, control, control->Handle(), source);
}

void TWScrollbar::AttachHwnd(TSkinControl* skin, HWND window, TScrollSource source)
{
    // With no control object, a control-kind source has no geometry, so SetPosition keeps the
    // overlay hidden.
    AttachTo(skin, nullptr, window, source);
}

void TWScrollbar::AttachTo(TSkinControl* skin, TWinControl* control, HWND window, TScrollSource source)
{
    ownerSkin_ = skin;
    targetControl_ = control;
    target_ = window;
    source_ = source;
    // Frame bars take their orientation from the source. A control reads its Kind property,
    // compared in lower case: "sbhorizontal" is 0, anything else 1.
    orientation_ = source == ssFrameVertical ? 1 : 0;
    if (source == ssControl && control)
        orientation_ = GetEnumProperty(control, "Kind").LowerCase() == "sbhorizontal" ? 0 : 1;
    // Making it a child of the target's parent lets it sit over the target as a sibling.
    SetParentWindow(GetParent(window));
    SetPosition(window);
}

void TWScrollbar::HideScrollbar() { SetVisible(false); }

void TWScrollbar::FollowEnabled(HWND target)
{
    const bool enabled = IsWindowEnabled(target) != FALSE;
    // Repaints only when the enabled state actually changes.
    if (enabled == Enabled())
        return;
    SetEnabled(enabled);
    Invalidate();
}

bool TWScrollbar::GetControlInfo2(SCROLLBARINFO& info) const
{
    // Painting geometry for control bars: the control's bounds in its parent's coordinates and the
    // native bar's own scroll info, with the thumb from ControlThumb on its picture path.
    if (!targetControl_)
        return false;
    info = SCROLLBARINFO{};
    info.cbSize = sizeof(info);
    const TRect bounds = targetControl_->BoundsRect();
    info.rcScrollBar = RECT{bounds.Left, bounds.Top, bounds.Right, bounds.Bottom};
    SCROLLINFO scroll{};
    scroll.cbSize = sizeof(scroll);
    scroll.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS;
    GetScrollInfo(target_, SB_CTL, &scroll);
    const int length = orientation_ == 1 ? bounds.Height() : bounds.Width();
    int start = 0;
    int end = 0;
    // nPage is unsigned in SCROLLINFO; the cast brings it into ControlThumb's int parameters.
    ControlThumb(length, arrowSize_, scroll.nMin, scroll.nMax, static_cast<int>(scroll.nPage), scroll.nPos, true,
                 start, end);
    info.xyThumbTop = start;
    info.xyThumbBottom = end;
    return true;
}

// Press geometry: the client area in screen coordinates and the Min, Max, PageSize and Position
// properties, without the picture path's 8-pixel minimum.
bool TWScrollbar::GetControlInfo(SCROLLBARINFO& info) const
{
    if (!targetControl_)
        return false;
    info = SCROLLBARINFO{};
    info.cbSize = sizeof(info);
    const TRect client = targetControl_->ClientRect();
    const TPoint origin = targetControl_->ClientOrigin();
    info.rcScrollBar = RECT{origin.X, origin.Y, origin.X + client.Width(), origin.Y + client.Height()};
    const int length = orientation_ == 1 ? client.Height() : client.Width();
    int start = 0;
    int end = 0;
    ControlThumb(length, arrowSize_, GetIntProperty(targetControl_, "Min"), GetIntProperty(targetControl_, "Max"),
                 GetIntProperty(targetControl_, "PageSize"), GetIntProperty(targetControl_, "Position"), false, start,
                 end);
    info.xyThumbTop = start;
    info.xyThumbBottom = end;
    return true;
}

bool TWScrollbar::Geometry(SCROLLBARINFO& info, bool forPress) const
{
    if (source_ == ssControl)
        return forPress ? GetControlInfo(info) : GetControlInfo2(info);
    if (!ownerSkin_ || !ownerSkin_->SkinData())
        return false;
    info = SCROLLBARINFO{};
    // Frame bars take the skin data's scroll-bar info for the window's horizontal or vertical bar.
    return ownerSkin_->SkinData()->GetScrollBarInfo(target_, source_ == ssFrameHorizontal ? OBJID_HSCROLL : OBJID_VSCROLL,
                                                    info);
}

void TWScrollbar::SetPosition(HWND target)
{
    FollowEnabled(target);
    SCROLLBARINFO info;
    // The overlay hides when the skin is gone or stands aside, when there is no geometry, when the
    // target's own WS_VISIBLE bit is off, or when the bar is reported invisible.
    if (!ownerSkin_ || ownerSkin_->StandsAside() || !Geometry(info, false) ||
        !(GetWindowLongPtrW(target, GWL_STYLE) & WS_VISIBLE) ||
        (info.rgstate[0] & STATE_SYSTEM_INVISIBLE)) {
        HideScrollbar();
        return;
    }
    const RECT& bar = info.rcScrollBar;
    TPoint corner(bar.left, bar.top);
    // A control's bounds are already in parent coordinates. A frame bar's screen rectangle is
    // mapped once into the target's coordinates for barRect_ and once into the parent's client for
    // the overlay's corner.
    if (source_ == ssControl) {
        barRect_ = Rect(0, 0, bar.right - bar.left, bar.bottom - bar.top);
    } else {
        POINT corners[2] = {{bar.left, bar.top}, {bar.right, bar.bottom}};
        MapWindowPoints(nullptr, target, corners, 2);
        barRect_ = Rect(corners[0].x, corners[0].y, corners[1].x, corners[1].y);
        POINT inParent{bar.left, bar.top};
        ::ScreenToClient(GetParent(target), &inParent);
        corner = TPoint(inParent.x, inParent.y);
    }
    length_ = orientation_ == 0 ? bar.right - bar.left : bar.bottom - bar.top;
    // For frame bars this is the bar's screen origin, which WMLButtonDown and WMLButtonUp add to
    // local points.
    barOrigin_ = TPoint(bar.left, bar.top);
    SetVisible(true);
    HWND window = Handle();
    // Inserting after the window above the target puts the overlay directly above the target, or
    // at the top when nothing is above it; the order is left alone when it is already there.
    HWND before = GetWindow(target, GW_HWNDPREV);
    UINT flags = SWP_NOACTIVATE;
    if (before == window)
        flags |= SWP_NOZORDER;
    SetWindowPos(window, before ? before : HWND_TOP, corner.X, corner.Y, bar.right - bar.left, bar.bottom - bar.top,
                 flags);
    // MoveWindow repeats the placement with a repaint.
    MoveWindow(window, corner.X, corner.Y, bar.right - bar.left, bar.bottom - bar.top, TRUE);
}

void TWScrollbar::RefreshLayout()
{
    SCROLLBARINFO info;
    // Without geometry the last layout stays in use.
    if (!Geometry(info, false))
        return;
    length_ = orientation_ == 0 ? info.rcScrollBar.right - info.rcScrollBar.left
                                : info.rcScrollBar.bottom - info.rcScrollBar.top;
    thumbStart_ = info.xyThumbTop;
    thumbEnd_ = info.xyThumbBottom;
}

int TWScrollbar::GetScrollPos(const TPoint& p) const
{
    const TScrollLayout layout{length_, arrowSize_, thumbStart_, thumbEnd_};
    // Hit tests run along the bar's axis with the last stored layout.
    return layout.PartAt(orientation_ == 1 ? p.Y : p.X);
}

void TWScrollbar::GetThumb(int& start, int& end) const
{
    POINT cursor{};
    GetCursorPos(&cursor);
    // Both points are screen positions, so travel is the cursor's movement along the axis since
    // the press.
    const int travel = orientation_ == 0 ? cursor.x - pressPoint_.X : cursor.y - pressPoint_.Y;
    const int thumbLength = thumbEnd_ - thumbStart_;
    start = DraggedThumbStart(pressThumbTop_, travel, thumbLength, length_, arrowSize_);
    end = start + thumbLength;
}

void TWScrollbar::OwnWndProc(TMessage& m)
{
    TCustomControl::WndProc(m);
    // The press goes on to the native bar last, once the class library
    // has handled it.
    if ((m.Msg == WM_LBUTTONDOWN || m.Msg == WM_LBUTTONDBLCLK) && !Released())
        WMLButtonDown(m);
}

void TWScrollbar::Dispatch(TMessage& m)
{
    // Its skin is gone.
    if (Released()) {
        // Once released, the window runs without any skinning.
        TCustomControl::Dispatch(m);
        return;
    }
    switch (m.Msg) {
    case WM_ERASEBKGND:
        // No erase; Paint covers the window.
        m.Result = 1;
        return;
    case WM_MOUSEMOVE:
        TCustomControl::Dispatch(m);
        WMMouseMove(m);
        return;
    case WM_MOUSELEAVE:
        TCustomControl::Dispatch(m);
        WMMouseLeave();
        return;
    case WM_LBUTTONUP:
        TCustomControl::Dispatch(m);
        WMLButtonUp(m);
        return;
    default:
        TCustomControl::Dispatch(m);
        return;
    }
}

void TWScrollbar::WMMouseMove(TMessage& m)
{
    RefreshLayout();
    const int part = GetScrollPos(TPoint(GET_X_LPARAM(m.LParam), GET_Y_LPARAM(m.LParam)));
    // Repaints only when the hot part changes; mouse tracking is renewed on every move.
    if (part != hotPart_) {
        hotPart_ = part;
        Invalidate();
    }
    if (ownerSkin_ && ownerSkin_->SkinData())
        ownerSkin_->SkinData()->DoTrackMouse(handle_);
}

void TWScrollbar::WMMouseLeave()
{
    // While pressed the native loop has the mouse, so the hot part stays lit.
    if (pressed_)
        return;
    hotPart_ = sbpNone;
    Invalidate();
}

void TWScrollbar::WMLButtonDown(TMessage& m)
{
    POINT cursor{};
    GetCursorPos(&cursor);
    // The screen point and the thumb top are kept for GetThumb while the thumb is dragged.
    pressPoint_ = TPoint(cursor.x, cursor.y);
    SCROLLBARINFO info;
    const bool known = Geometry(info, true);
    if (known)
        pressThumbTop_ = info.xyThumbTop;
    RefreshLayout();
    TPoint point(GET_X_LPARAM(m.LParam), GET_Y_LPARAM(m.LParam));
    hotPart_ = GetScrollPos(point);
    if (source_ != ssControl) {
        if (known)
            barOrigin_ = TPoint(info.rcScrollBar.left, info.rcScrollBar.top);
        // Frame bars expect screen coordinates in non-client messages, so the local point is
        // shifted by the bar's screen origin.
        point = TPoint(point.X + barOrigin_.X, point.Y + barOrigin_.Y);
    }
    pressed_ = true;
    Invalidate();
    // The capture is given up so the native bar can take it for its own loop.
    ReleaseCapture();
    // Returns when the system's own scroll loop ends.
    const LPARAM at = MAKELPARAM(point.X, point.Y);
    if (source_ == ssControl)
        SendMessageW(target_, WM_LBUTTONDOWN, MK_LBUTTON, at);
    else
        SendMessageW(target_, WM_NCLBUTTONDOWN, source_ == ssFrameVertical ? HTVSCROLL : HTHSCROLL, at);
    // The skin may have been released during the loop; nothing of it is touched then.
    if (Released())
        return;
    pressed_ = false;
    ReleaseCapture();
    if (source_ == ssControl)
        Invalidate();
}

void TWScrollbar::WMLButtonUp(TMessage& m)
{
    TPoint point(GET_X_LPARAM(m.LParam), GET_Y_LPARAM(m.LParam));
    if (source_ != ssControl)
        point = TPoint(point.X + barOrigin_.X, point.Y + barOrigin_.Y);
    pressed_ = false;
    ReleaseCapture();
    const LPARAM at = MAKELPARAM(point.X, point.Y);
    if (source_ == ssControl) {
        // Posted rather than sent, so the native bar sees the release after this handler returns.
        PostMessageW(target_, WM_LBUTTONUP, MK_LBUTTON, at);
        Invalidate();
    } else {
        PostMessageW(target_, WM_NCLBUTTONUP, source_ == ssFrameVertical ? HTVSCROLL : HTHSCROLL, at);
    }
}

void TWScrollbar::Paint()
{
    // Without a skin, or once released, nothing is painted.
    TSkinData* data = ownerSkin_ && !Released() ? ownerSkin_->SkinData() : nullptr;
    SCROLLBARINFO info;
    if (!data || !Geometry(info, false) || (info.rgstate[0] & STATE_SYSTEM_INVISIBLE))
        return;
    const RECT& bar = info.rcScrollBar;
    TScrollBarLook look;
    look.Orientation = orientation_;
    look.Bar = TPoint(bar.right - bar.left, bar.bottom - bar.top);
    const TRect client = ClientRect();
    look.Window = TPoint(client.Width(), client.Height());
    look.Arrow = arrowSize_;
    // The native bar's state tells only what EnableScrollBar set: the bars
    // of a disabled window are reported available (Wine).
    look.Enabled = Enabled() && !(info.rgstate[0] & STATE_SYSTEM_UNAVAILABLE);
    look.HotPart = hotPart_;
    look.Pressed = pressed_;
    length_ = orientation_ == 0 ? look.Bar.X : look.Bar.Y;
    // A frame bar's thumb being dragged follows the cursor travel since the press instead of the
    // reported thumb.
    if (pressed_ && hotPart_ == sbpThumb && source_ != ssControl) {
        GetThumb(look.ThumbStart, look.ThumbEnd);
    } else {
        thumbStart_ = look.ThumbStart = info.xyThumbTop;
        thumbEnd_ = look.ThumbEnd = info.xyThumbBottom;
    }
    std::unique_ptr<TBitmap> picture = PaintScrollBarPicture(*data, look);
    if (!picture)
        return;
    HDC dc = Canvas()->Handle();
    HDC source = picture->Canvas()->Handle();
    // A control's picture is stretched to the client area; a frame bar's picture is copied at its
    // own size.
    if (source_ == ssControl)
        StretchBlt(dc, 0, 0, client.Width(), client.Height(), source, 0, 0, picture->Width(), picture->Height(),
                   SRCCOPY);
    else
        StretchBlt(dc, 0, 0, picture->Width(), picture->Height(), source, 0, 0, picture->Width(), picture->Height(),
                   SRCCOPY);
}
