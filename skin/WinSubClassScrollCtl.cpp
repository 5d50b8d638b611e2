/*
 * Keeps the drawn bars of the control skins in step with the controls under them. Each skin makes
 * its TWScrollbar windows when it attaches. It places them again through SetPosition on size,
 * position, visibility, switch and skin changes, repaints them on scroll and wheel messages, and
 * hands WM_ENABLE on to them. The skins of frame bars fill the square between two shown bars, and
 * TSkinScrollbar draws a two-line border where the native edge would be. Switched off, a skin only
 * hides its bars; it frees them with itself, through TWScrollbar::Free.
 */
#include "WinSubClassScrollCtl.h"

#include "TypInfo.h"
#include "WinSkinData.h"
#include "WinSkinDlg.h"
#include "WinSubClassHeader.h"

#include <commctrl.h>

namespace {

// Counts only a FixedColor property of integer type, so controls without one, and a null control,
// are left alone.
bool HasIntegerFixedColor(TControl* control) { return control && PropType(control, "FixedColor") == tkInteger; }

void InvalidateIfShown(TWScrollbar* bar)
{
    if (bar && bar->Shown())
        bar->Invalidate();
}

void HideEach(std::initializer_list<TWScrollbar*> bars)
{
    for (TWScrollbar* bar : bars)
        if (bar)
            bar->HideScrollbar();
}

// The pointer is cleared after Free so that later hiding, placing or repainting by the skin sees
// no bar and skips it.
void DeleteBar(TWScrollbar*& bar)
{
    TWScrollbar::Free(bar);
    bar = nullptr;
}

// The bar a scroll message concerns shows the part being pressed: the
// scroll code is the low word; the high word carries the thumb's position.
void BarsFollowEnabled(HWND window, std::initializer_list<TWScrollbar*> bars)
{
    // Each bar present takes the window's enabled state; null entries are skipped.
    for (TWScrollbar* bar : bars)
        if (bar)
            bar->FollowEnabled(window);
}

void ShowScrolledPart(const TMessage& message, TWScrollbar* horizontal, TWScrollbar* vertical)
{
    // WM_HSCROLL goes to the horizontal bar and any other message to the vertical one. A null bar
    // is skipped. Example: a low word of SB_PAGEDOWN (3) makes sbpPageAfter the hot part, so the
    // track after the thumb is drawn as pressed.
    if (TWScrollbar* bar = message.Msg == WM_HSCROLL ? horizontal : vertical) {
        bar->SetHotPart(LOWORD(message.WParam));
        bar->Invalidate();
    }
}

// Only with both bars shown is there a corner square between them to fill.
bool BothShown(const TWScrollbar* vertical, const TWScrollbar* horizontal)
{
    return vertical && horizontal && vertical->Shown() && horizontal->Shown();
}

// A shown bar is repainted; a hidden one is placed again when its window
// has the bar's style now (the bar may just have appeared).
void RefreshBar(TWScrollbar* bar, HWND window, LONG_PTR style, LONG_PTR barStyle)
{
    if (!bar)
        return;
    if (bar->Shown())
        bar->Invalidate();
    else if (style & barStyle)
        bar->SetPosition(window);
}

// The control's window was made anew: the drawn bars lie over the new one
// with pictures of the old, so they go at once (the form skin gives the
// control a fresh skin for its new window, TSkinControl::HandleMessage).
void WindowRecreated(std::initializer_list<TWScrollbar*> bars)
{
    HideEach(bars);
}

}  // namespace

// Takes its left and right from the vertical bar and its top and bottom from the horizontal bar.
// Example: the window's left edge is at screen x 100 and its client origin is at 102, so dx is 2.
// A vertical bar at client x 180..197 then gives a corner at window x 182..199.
TRect ScrollCorner(HWND window, const TWScrollbar& vertical, const TWScrollbar& horizontal)
{
    RECT frame{};
    GetWindowRect(window, &frame);
    POINT client{0, 0};
    ClientToScreen(window, &client);
    const int dx = client.x - frame.left;
    const int dy = client.y - frame.top;
    return TRect(vertical.BarRect().Left + dx, horizontal.BarRect().Top + dy, vertical.BarRect().Right + dx,
                 horizontal.BarRect().Bottom + dy);
}

// ---- TSkinScrollbar --------------------------------------------------------------------------

PLATFORM_CLASS_INFO(TSkinScrollbar, TSkinControl)
PLATFORM_CLASS_INFO(TSkinListView, TSkinScrollbar)

TSkinScrollbar::TSkinScrollbar(TComponent* owner) : TSkinControl(owner) {}

// Goes through Free rather than Unsubclass, so a bar whose own message is still running is not
// pulled away under it.
TSkinScrollbar::~TSkinScrollbar() { FreeBars(); }

void TSkinScrollbar::InitScrollbar(TWinControl* control, TSkinData* data, TCanvas* canvas,
                                   TWinSkinFormBase* skinForm)
{
    // A second call, or a call for a control other than the skin's owner, changes nothing; the
    // bars are made once.
    if (horizontal_ || control != Owner())
        return;
    Init(skinForm, data, canvas, false);
    // The skin draws the border only for a framed control that is not a TImageScrollBox, and only
    // when the skin's Kind is not 1.
    border_ = GetEnumProperty(control, "BorderStyle").LowerCase() != "bsnone" &&
              control->ClassName() != "TImageScrollBox" && Kind != 1;
    TakeFixedColor();
    horizontal_ = new TWScrollbar(this);
    horizontal_->Attach(this, control, ssFrameHorizontal);
    vertical_ = new TWScrollbar(this);
    vertical_->Attach(this, control, ssFrameVertical);
    // The bars are made even for a hidden control, and hidden at once; CM_VISIBLECHANGED places
    // them when the control shows.
    if (!control->Visible())
        HideBars();
}

void TSkinScrollbar::TakeFixedColor()
{
    // A second skin keeps the colour saved from before the first one.
    if (!HasIntegerFixedColor(control_) || fixedColorSaved_)
        return;
    // The value from before the skin is kept so that Unsubclass can give it back; clBtnFace is the
    // fallback read.
    savedFixedColor_ = static_cast<TColor>(GetOrdProp(control_, "FixedColor", clBtnFace));
    fixedColorSaved_ = true;
    SetOrdProp(control_, "FixedColor", skinData_->Colors[csButtonFace]);
}

void TSkinScrollbar::SkinChange()
{
    // Only a lent colour follows the skin: one that let go lends no more.
    if (fixedColorSaved_ && HasIntegerFixedColor(control_))
        SetOrdProp(control_, "FixedColor", skinData_->Colors[csButtonFace]);
    TSkinControl::SkinChange();
    // Standing aside without the picture, the skin heard of no change: the
    // bars are placed and take the control's enabled state anew.
    SetScrollbarPos();
}

bool TSkinScrollbar::HasPicture() const { return HasScrollbarPicture(skinData_); }

void TSkinScrollbar::ActiveChanged() { SetScrollbarPos(); }

// The colour goes back only while the control still lives. The flag is cleared either way, so a
// later attach saves the colour anew.
void TSkinScrollbar::Unsubclass()
{
    if (fixedColorSaved_ && ControlAlive())
        SetOrdProp(control_, "FixedColor", savedFixedColor_);
    fixedColorSaved_ = false;
    TSkinControl::Unsubclass();
    HideBars();
}

void TSkinScrollbar::FreeBars()
{
    DeleteBar(horizontal_);
    DeleteBar(vertical_);
}

void TSkinScrollbar::HideBars() { HideEach({horizontal_, vertical_}); }

void TSkinScrollbar::SetScrollbarPos()
{
    for (TWScrollbar* bar : {horizontal_, vertical_})
        if (bar)
            bar->SetPosition(handle_);
}

bool TSkinScrollbar::BeforeProc(TMessage& message)
{
    // The region is the window's rectangle in screen coordinates, shrunk by FrameWidth on each
    // side. Example: a window at 100..300 gives 102..298. A WParam above 1 is a real update region
    // and is intersected; 1 stands for the whole window. If Default fails, no border is drawn.
    if (message.Msg == WM_NCPAINT && border_) {
        // The system paints the frame's bars, not the ring the skin's
        // frame covers: Wine puts a busy window's drawing on the screen as
        // it goes, and the native edge showed there now and then.
        RECT window{};
        GetWindowRect(handle_, &window);
        const platform_detail::GdiObject inside(CreateRectRgn(
            window.left + FrameWidth, window.top + FrameWidth, window.right - FrameWidth, window.bottom - FrameWidth));
        const auto region = static_cast<HRGN>(inside.Get());
        if (message.WParam > 1)
            CombineRgn(region, region, reinterpret_cast<HRGN>(message.WParam), RGN_AND);
        TMessage limited = message;
        limited.WParam = reinterpret_cast<WPARAM>(region);
        if (!Default(limited))
            return false;
        message.Result = limited.Result;
        HDC dc = GetWindowDC(handle_);
        BENCPAINT(dc);
        ReleaseDC(handle_, dc);
        return false;
    }
    return TSkinControl::BeforeProc(message);
}

void TSkinScrollbar::AfterProc(TMessage& message)
{
    switch (message.Msg) {
    case WM_SIZE:
    case WM_WINDOWPOSCHANGED:
        SetScrollbarPos();
        break;
    // A wheel scroll moves the thumb, so both shown bars repaint.
    case WM_MOUSEWHEEL:
        InvalidateIfShown(vertical_);
        InvalidateIfShown(horizontal_);
        break;
    case WM_HSCROLL:
    case WM_VSCROLL:
        ShowScrolledPart(message, horizontal_, vertical_);
        break;
    case CM_VISIBLECHANGED:
        // A nonzero WParam means the control became visible.
        if (message.WParam)
            SetScrollbarPos();
        else
            HideBars();
        break;
    case WM_ENABLE:
        BarsFollowEnabled(handle_, {horizontal_, vertical_});
        // The bars follow first, then the base class handles the message as usual.
        TSkinControl::AfterProc(message);
        break;
    case CM_RECREATEWND:
        // The base class does not see this message here.
        WindowRecreated({horizontal_, vertical_});
        break;
    case CN_SkinPaintFrame:
        // The border is painted into the DC the cookie message supplies.
        AnswerSkinCookie(message, [this](HDC dc) { BENCPAINT(dc); });
        break;
    default:
        TSkinControl::AfterProc(message);
        break;
    }
}

void TSkinScrollbar::BENCPAINT(HDC dc)
{
    RECT r{};
    if (!GetWindowRect(handle_, &r))
        return;
    // The DC covers the whole window, so the rectangle starts at 0,0 and has the window's size.
    DrawBorder(dc, Rect(0, 0, r.right - r.left, r.bottom - r.top));
}

// The outer line is csButtonShadow and the inner line is csButtonFace, each one pixel wide.
// Together they make the two pixels of FrameWidth that the clipped WM_NCPAINT leaves for the skin
// to draw.
void TSkinScrollbar::DrawBorder(HDC dc, const TRect& r)
{
    const RECT outer{r.Left, r.Top, r.Right, r.Bottom};
    const RECT inner{r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1};
    HBRUSH shadow = CreateSolidBrush(ColorToRGB(skinData_->Colors[csButtonShadow]));
    FrameRect(dc, &outer, shadow);
    DeleteObject(shadow);
    HBRUSH face = CreateSolidBrush(ColorToRGB(skinData_->Colors[csButtonFace]));
    FrameRect(dc, &inner, face);
    DeleteObject(face);
}

void TSkinScrollbar::DrawControl(HDC dc, const TRect&)
{
    const LONG_PTR style = GetWindowLongEx(GWL_STYLE);
    // A bar that is hidden while its style bit is set is placed again; a shown bar is only
    // repainted.
    RefreshBar(vertical_, handle_, style, WS_VSCROLL);
    RefreshBar(horizontal_, handle_, style, WS_HSCROLL);
    // The corner is filled only after both bars are brought up to date, since BothShown reads
    // their current visibility.
    if (BothShown(vertical_, horizontal_))
        FillBG(dc, ScrollCorner(handle_, *vertical_, *horizontal_));
}

// ---- TSkinListView ----------------------------------------------------------------------------

void TSkinListView::InitScrollbar(TWinControl* control, TSkinData* data, TCanvas* canvas, TWinSkinFormBase* skinForm)
{
    // The bars are attached first. The header skin is made only once, and only when the skin
    // attached.
    TSkinScrollbar::InitScrollbar(control, data, canvas, skinForm);
    if (header_ || !Initialized())
        return;
    HWND headerWindow = reinterpret_cast<HWND>(SendMessageW(handle_, LVM_GETHEADER, 0, 0));
    // LVM_GETHEADER returns zero for a list view without a header window.
    if (!headerWindow)
        return;
    auto* header = new TSkinHeader(control);
    // The form skin frees the header skin on its own, with its list.
    header->FreeNotification(this);
    header_ = AttachHeld(header, [&] { header->Inithwnd(headerWindow, data, canvas, skinForm); });
}

void TSkinListView::ActiveChanged()
{
    inherited::ActiveChanged();
    // The header skin is switched on and off together with the list view's skin.
    SwitchAlong(header_);
}

void TSkinListView::Notification(TComponent* component, TOperation operation)
{
    inherited::Notification(component, operation);
    if (operation == opRemove && component == header_)
        header_ = nullptr;
}

// ---- TSkinScrollbarH -------------------------------------------------------------------------

PLATFORM_CLASS_INFO(TSkinScrollbarH, TSkinControl)

TSkinScrollbarH::~TSkinScrollbarH() { FreeBars(); }

void TSkinScrollbarH::Inithwnd(HWND window, TSkinData* data, TCanvas* canvas, TWinSkinFormBase* skinForm)
{
    // Bars already made mean the window is already covered; the call does nothing.
    if (horizontal_)
        return;
    TSkinControl::Inithwnd(window, data, canvas, skinForm);
    // If the base attach failed, no bars are made.
    if (!Initialized())
        return;
    horizontal_ = new TWScrollbar(this);
    horizontal_->AttachHwnd(this, window, ssFrameHorizontal);
    vertical_ = new TWScrollbar(this);
    vertical_->AttachHwnd(this, window, ssFrameVertical);
}

void TSkinScrollbarH::Unsubclass()
{
    TSkinControl::Unsubclass();
    HideEach({horizontal_, vertical_});
}

void TSkinScrollbarH::SkinChange()
{
    TSkinControl::SkinChange();
    PlaceBars();
}

void TSkinScrollbarH::ActiveChanged() { PlaceBars(); }

void TSkinScrollbarH::PlaceBars()
{
    for (TWScrollbar* bar : {horizontal_, vertical_})
        if (bar)
            bar->SetPosition(handle_);
}

bool TSkinScrollbarH::HasPicture() const { return HasScrollbarPicture(skinData_); }

void TSkinScrollbarH::FreeBars()
{
    DeleteBar(horizontal_);
    DeleteBar(vertical_);
}

void TSkinScrollbarH::AfterProc(TMessage& message)
{
    // Whatever the message, an invisible window keeps no drawn bars showing.
    if (!IsWindowVisible(handle_))
        HideEach({horizontal_, vertical_});
    switch (message.Msg) {
    case WM_SIZE:
    // Both placing and repainting follow each frame paint, since the native bars may have changed.
    case WM_NCPAINT:
        PlaceBars();
        Invalidate();
        break;
    case WM_HSCROLL:
    case WM_VSCROLL:
        ShowScrolledPart(message, horizontal_, vertical_);
        break;
    case WM_ENABLE:
        BarsFollowEnabled(handle_, {horizontal_, vertical_});
        TSkinControl::AfterProc(message);
        break;
    default:
        TSkinControl::AfterProc(message);
        break;
    }
}

void TSkinScrollbarH::DrawControl(HDC dc, const TRect&)
{
    // Only repaints shown bars; a hidden bar is placed again only on WM_SIZE, WM_NCPAINT, a skin
    // change or a switch.
    InvalidateIfShown(vertical_);
    InvalidateIfShown(horizontal_);
    if (BothShown(vertical_, horizontal_))
        FillBG(dc, ScrollCorner(handle_, *vertical_, *horizontal_));
}

// ---- TSkinScControl --------------------------------------------------------------------------

PLATFORM_CLASS_INFO(TSkinScControl, TSkinControl)

TSkinScControl::~TSkinScControl() { FreeBar(); }

void TSkinScControl::InitScrollbar(TWinControl* control, TSkinData* data, TCanvas* canvas,
                                   TWinSkinFormBase* skinForm)
{
    if (bar_ || control != Owner())
        return;
    Init(skinForm, data, canvas, false);
    bar_ = new TWScrollbar(this);
    // The drawn bar covers the whole control and takes the mouse, so it carries the control's
    // hint.
    bar_->SetShowHint(control->ShowHint());
    bar_->SetHint(control->Hint());
    bar_->Attach(this, control, ssControl);
    if (!control->Visible())
        bar_->HideScrollbar();
}

void TSkinScControl::Unsubclass()
{
    TSkinControl::Unsubclass();
    HideEach({bar_});
}

void TSkinScControl::SkinChange()
{
    TSkinControl::SkinChange();
    PlaceBar();
}

void TSkinScControl::ActiveChanged() { PlaceBar(); }

void TSkinScControl::PlaceBar()
{
    if (bar_)
        bar_->SetPosition(handle_);
}

bool TSkinScControl::HasPicture() const { return HasScrollbarPicture(skinData_); }

void TSkinScControl::FreeBar() { DeleteBar(bar_); }

void TSkinScControl::AfterProc(TMessage& message)
{
    // Recreation is handled even before a bar exists, and it is not passed to the base class.
    if (message.Msg == CM_RECREATEWND) {
        WindowRecreated({bar_});
        return;
    }
    if (!bar_) {
        TSkinControl::AfterProc(message);
        return;
    }
    switch (message.Msg) {
    case SBM_SETSCROLLINFO:
    // A new range, page or position, or a scroll, moves the thumb, so the bar repaints.
    case CN_HSCROLL:
    case CN_VSCROLL:
        bar_->Invalidate();
        break;
    case WM_WINDOWPOSCHANGED:
        bar_->SetPosition(handle_);
        break;
    case WM_NCPAINT:
        // The handle is read again from the control before placing, in case the control's window
        // was made anew.
        handle_ = static_cast<TWinControl*>(control_)->Handle();
        bar_->SetPosition(handle_);
        break;
    case CM_VISIBLECHANGED:
        if (message.WParam)
            bar_->SetPosition(handle_);
        else
            bar_->HideScrollbar();
        break;
    case WM_ENABLE:
        BarsFollowEnabled(handle_, {bar_});
        TSkinControl::AfterProc(message);
        break;
    default:
        TSkinControl::AfterProc(message);
        break;
    }
}

void TSkinScControl::DrawControl(HDC, const TRect&)
{
    // The drawn bar covers the whole control, so painting the control means repainting the bar.
    if (bar_)
        bar_->Invalidate();
}
