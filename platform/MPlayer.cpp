/*
 * Shows one push button for each member of VisibleButtons, in enum order, split evenly across the
 * client width. A left press and release on the same enabled button becomes OnClick. ButtonAt maps
 * an x position to a button and is shared by MouseDown and MouseUp, and it uses the same layout as
 * Paint. pressed_ carries the held button from MouseDown to MouseUp and tells Paint which button
 * to draw pushed.
 */
#include "MPlayer.h"

PLATFORM_CLASS_INFO(TMediaPlayer, TCustomControl)

namespace {

TButtonSet AllButtons()
{
    // One bit per button: with MPButtonCount 9 this sets the low nine bits, which covers every
    // button.
    return TButtonSet::FromBits((std::uint64_t(1) << MPButtonCount) - 1);
}

}  // namespace

void TMediaPlayer::Publish(TClassBuilder<TMediaPlayer>& c)
{
    // The names follow the enum's order, so name i labels bit i of each published set.
    static const std::initializer_list<const char*> names = {"btPlay", "btPause", "btStop",   "btNext", "btPrev",
                                                             "btStep", "btBack",  "btRecord", "btEject"};
    c.SetProperty(
        "VisibleButtons", "TButtonSet", names, [](TMediaPlayer* p) { return p->VisibleButtons().Bits(); },
        [](TMediaPlayer* p, std::uint64_t bits) { p->SetVisibleButtons(TButtonSet::FromBits(bits)); });
    c.SetProperty(
        "EnabledButtons", "TButtonSet", names, [](TMediaPlayer* p) { return p->EnabledButtons().Bits(); },
        [](TMediaPlayer* p, std::uint64_t bits) { p->SetEnabledButtons(TButtonSet::FromBits(bits)); });
    c.SetProperty(
        "ColoredButtons", "TButtonSet", names, [](TMediaPlayer* p) { return p->ColoredButtons().Bits(); },
        [](TMediaPlayer* p, std::uint64_t bits) { p->SetColoredButtons(TButtonSet::FromBits(bits)); });
    c.Event("OnClick", &TMediaPlayer::OnClick, "TEMPNotify");
}

TMediaPlayer::TMediaPlayer(TComponent* owner)
    : TCustomControl(owner), visible_(AllButtons()), enabled_(AllButtons()), colored_(AllButtons())
{
    width_ = 253;
    height_ = 30;
    clickOnMouseUp_ = false;
}

void TMediaPlayer::SetVisibleButtons(TButtonSet value)
{
    visible_ = value;
    Invalidate();
}

void TMediaPlayer::SetEnabledButtons(TButtonSet value)
{
    enabled_ = value;
    Invalidate();
}

void TMediaPlayer::SetColoredButtons(TButtonSet value)
{
    colored_ = value;
    Invalidate();
}

int TMediaPlayer::VisibleCount() const
{
    int count = 0;
    for (int i = 0; i < MPButtonCount; ++i)
        count += visible_.Contains(static_cast<TMPBtnType>(i));
    return count;
}

int TMediaPlayer::ButtonAt(int x)
{
    const int count = VisibleCount();
    // Each visible button gets ClientWidth / count pixels. A client 253 wide with all 9 buttons
    // visible gives 28 each, so x 60 is slot 2, the third visible button, and x 252 or more finds
    // no slot and answers -1.
    const int width = count ? ClientWidth() / count : 0;
    if (width <= 0 || x < 0)
        return -1;
    int slot = x / width;
    // Skips hidden buttons and counts slot down once per visible one until it reaches the wanted
    // place.
    for (int i = 0; i < MPButtonCount; ++i)
        if (visible_.Contains(static_cast<TMPBtnType>(i)) && slot-- == 0)
            return i;
    return -1;
}

void TMediaPlayer::Paint()
{
    TCanvas* canvas = Canvas();
    const TRect client = ClientRect();
    canvas->Brush()->SetColor(color_);
    canvas->FillRect(client);
    const int count = VisibleCount();
    if (!count)
        return;
    // Uses the same division as ButtonAt, so drawn buttons match hit testing; the leftover pixels
    // on the right stay plain background.
    const int width = client.Width() / count;
    int left = 0;
    for (int i = 0; i < MPButtonCount; ++i) {
        const auto kind = static_cast<TMPBtnType>(i);
        if (!visible_.Contains(kind))
            continue;
        RECT r{left, 0, left + width, client.Height()};
        UINT state = DFCS_BUTTONPUSH;
        if (i == pressed_)
            state |= DFCS_PUSHED;
        if (!enabled_.Contains(kind))
            state |= DFCS_INACTIVE;
        DrawFrameControl(canvas->Handle(), &r, DFC_BUTTON, state);
        left += width;
    }
}

void TMediaPlayer::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    TCustomControl::MouseDown(button, shift, x, y);
    if (button != mbLeft)
        return;
    const int at = ButtonAt(x);
    // Only an enabled button can be held. Capture keeps mouse messages coming to this control even
    // when the release happens outside it.
    pressed_ = at >= 0 && enabled_.Contains(static_cast<TMPBtnType>(at)) ? at : -1;
    if (pressed_ >= 0 && HandleAllocated())
        SetCapture(handle_);
    Invalidate();
}

void TMediaPlayer::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    TCustomControl::MouseUp(button, shift, x, y);
    if (button != mbLeft)
        return;
    if (HandleAllocated() && GetCapture() == handle_)
        ReleaseCapture();
    // Copied because pressed_ is cleared and repainted before the click test.
    const int pressed = pressed_;
    pressed_ = -1;
    Invalidate();
    // A click needs the release over the same button and inside the control's height, so sliding
    // off cancels it.
    if (pressed < 0 || ButtonAt(x) != pressed || y < 0 || y >= height_)
        return;
    bool doDefault = true;
    if (OnClick)
        OnClick(this, static_cast<TMPBtnType>(pressed), doDefault);
}
