// The tab set and its scroller.
#include "Tabs.h"

#include <commctrl.h>

#include <algorithm>

// ---- TScroller ---------------------------------------------------------------------

PLATFORM_CLASS_INFO(TScroller, TWinControl)

TScroller::TScroller(TComponent* owner) : TWinControl(owner)
{
    // The default size of the arrows before the tab set places them.
    width_ = 16;
    height_ = 17;
}

void TScroller::CreateParams(TCreateParams& params)
{
    // The up-down window class is registered once per process, before the first scroller window is
    // created.
    static const bool registered = [] {
        INITCOMMONCONTROLSEX init{sizeof(INITCOMMONCONTROLSEX), ICC_UPDOWN_CLASS};
        return InitCommonControlsEx(&init) != FALSE;
    }();
    (void)registered;
    TWinControl::CreateParams(params);
    CreateSubClass(params, UPDOWN_CLASSW);
    // UDS_HORZ gives left and right arrows, which move FirstIndex.
    params.Style |= UDS_HORZ;
}

int TScroller::Position() const
{
    // Without a window there is no position, so 0 is reported.
    return HandleAllocated() ? static_cast<int>(SendMessageW(handle_, UDM_GETPOS32, 0, 0)) : 0;
}

void TScroller::SetRange(int min, int max, int position)
{
    // Handle() creates the window if needed. The range is set before the position so that the
    // position is not clamped to an old range.
    SendMessageW(Handle(), UDM_SETRANGE32, static_cast<WPARAM>(min), max);
    SendMessageW(Handle(), UDM_SETPOS32, 0, position);
}

void TScroller::Dispatch(TMessage& m)
{
    if (m.Msg == CN_HSCROLL) {
        // Only the end of a change raises OnChange. The tab set then reads Position() and moves
        // FirstIndex.
        if (LOWORD(m.WParam) == SB_THUMBPOSITION && OnChange)
            OnChange(this);
        m.Result = 0;
        return;
    }
    TWinControl::Dispatch(m);
}

// ---- TTabSet --------------------------------------------------------------------------

PLATFORM_CLASS_INFO(TTabSet, TCustomControl)

void TTabSet::Publish(TClassBuilder<TTabSet>& c)
{
    c.Property("Tabs", &TTabSet::Tabs, &TTabSet::SetTabs);
    c.Property("TabIndex", &TTabSet::TabIndex, &TTabSet::SetTabIndex);
    c.Property("FirstIndex", &TTabSet::FirstIndex, &TTabSet::SetFirstIndex);
    c.Property("StartMargin", &TTabSet::StartMargin, &TTabSet::SetStartMargin);
    c.Property("EndMargin", &TTabSet::EndMargin, &TTabSet::SetEndMargin);
}

TTabSet::TTabSet(TComponent* owner)
    : TCustomControl(owner), tabs_(std::make_unique<TStringList>()), scroller_(new TScroller(this))
{
    width_ = 185;
    height_ = 21;
    color_ = clBtnFace;
    // The scroller stays hidden until UpdateScroller finds that the tabs overflow.
    scroller_->SetVisible(false);
    scroller_->SetParent(this);
    scroller_->OnChange = TNotifyEvent(this, &TTabSet::ScrollerChanged);
    // Every edit of the tab list passes through TabsChanged, which keeps TabIndex valid and the
    // arrows up to date.
    tabs_->OnChange = TNotifyEvent(this, &TTabSet::TabsChanged);
}

// tabs_ is destroyed after this body runs, so its handler is removed first to keep it from calling
// TabsChanged on a half-destroyed tab set.
TTabSet::~TTabSet() { tabs_->OnChange = nullptr; }

void TTabSet::SetTabs(TStrings* value) { tabs_->Assign(value); }

void TTabSet::SetTabIndex(int value)
{
    // Invalid values are silently ignored. Setting the index in code never raises OnChange; only
    // MouseDown does.
    if (value < -1 || value >= tabs_->Count() || value == tabIndex_)
        return;
    tabIndex_ = value;
    Invalidate();
}

void TTabSet::SetFirstIndex(int value)
{
    // Example: with 3 tabs, 7 becomes 2; with no tabs, any value becomes 0.
    value = std::clamp(value, 0, std::max(0, tabs_->Count() - 1));
    if (value == firstIndex_)
        return;
    firstIndex_ = value;
    UpdateScroller();
    Invalidate();
}

void TTabSet::SetStartMargin(int value)
{
    startMargin_ = value;
    Invalidate();
}

void TTabSet::SetEndMargin(int value)
{
    endMargin_ = value;
    UpdateScroller();
    Invalidate();
}

void TTabSet::TabsChanged(TObject*)
{
    // Example: shrinking from 5 tabs to 2 moves index 4 to 1; emptying the list gives -1; adding
    // the first tab to an empty set selects it.
    if (tabIndex_ >= tabs_->Count())
        tabIndex_ = tabs_->Count() - 1;
    if (tabIndex_ < 0 && tabs_->Count() > 0)
        tabIndex_ = 0;
    UpdateScroller();
    Invalidate();
}

// The arrows' position is the first tab shown, clamped by SetFirstIndex.
void TTabSet::ScrollerChanged(TObject*) { SetFirstIndex(scroller_->Position()); }

void TTabSet::CreateWnd()
{
    TCustomControl::CreateWnd();
    // UpdateScroller does nothing without a window, so it runs again once the window exists.
    UpdateScroller();
}

void TTabSet::Resize()
{
    TCustomControl::Resize();
    UpdateScroller();
}

// Measuring with the control's canvas means the result depends on the current font.
int TTabSet::TabWidth(int index) { return Canvas()->TextWidth(tabs_->Strings(index)) + 9; }

int TTabSet::TabsEnd() const { return width_ - endMargin_ - (scroller_->Visible() ? 12 : 0); }

int TTabSet::TabAt(int x, int y)
{
    if (y < 0 || y >= height_)
        return -1;
    int left = startMargin_;
    // Uses the same layout as Paint, starting at firstIndex_ and stopping at the first tab that
    // passes TabsEnd. The two must stay in step, or clicks would hit tabs other than the ones
    // drawn.
    for (int i = firstIndex_; i < tabs_->Count(); ++i) {
        const int right = left + TabWidth(i);
        if (right > TabsEnd())
            break;
        if (x >= left && x < right)
            return i;
        left = right;
    }
    return -1;
}

void TTabSet::UpdateScroller()
{
    if (!HandleAllocated())
        return;
    // Widths are summed from tab 0, not from firstIndex_, to tell whether the whole row fits.
    int total = startMargin_;
    for (int i = 0; i < tabs_->Count(); ++i)
        total += TabWidth(i);
    // The arrows also stay while firstIndex_ > 0, so the user can scroll back. Example: width 185
    // and end margin 5 leave 180 pixels, so 190 pixels of tabs need the arrows.
    const bool needed = total > width_ - endMargin_ || firstIndex_ > 0;
    if (needed) {
        // The arrows sit at the right edge, one pixel in, at full height.
        scroller_->SetBounds(width_ - scroller_->Width() - 1, 0, scroller_->Width(), height_);
        scroller_->SetRange(0, std::max(0, tabs_->Count() - 1), firstIndex_);
    }
    scroller_->SetVisible(needed);
}

void TTabSet::Paint()
{
    TCanvas* canvas = Canvas();
    canvas->Brush()->SetColor(color_);
    canvas->FillRect(TRect(0, 0, width_, height_));
    canvas->Pen()->SetColor(clBtnShadow);
    canvas->MoveTo(0, 0);
    canvas->LineTo(width_, 0);
    int left = startMargin_;
    for (int i = firstIndex_; i < tabs_->Count(); ++i) {
        const int right = left + TabWidth(i);
        if (right > TabsEnd())
            break;
        // The selected tab starts one pixel higher and is drawn in the window colour, which makes
        // it stand out from the rest.
        const TRect tab(left, i == tabIndex_ ? 0 : 1, right, height_ - 2);
        canvas->Brush()->SetColor(i == tabIndex_ ? clWindow : color_);
        canvas->Rectangle(tab);
        canvas->TextOut(left + 4, tab.Top + 2, tabs_->Strings(i));
        left = right;
    }
}

void TTabSet::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    TCustomControl::MouseDown(button, shift, x, y);
    if (button != mbLeft)
        return;
    const int tab = TabAt(x, y);
    // A click on empty space or on the current tab changes nothing and raises no event.
    if (tab < 0 || tab == tabIndex_)
        return;
    SetTabIndex(tab);
    if (OnChange)
        OnChange(this);
}
