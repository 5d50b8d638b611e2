/*
 * Turns a check box's or radio button's state into a frame of the skin's picture and paints it.
 * CheckBoxFrame and RadioButtonFrame read the window's button state and, for a class-library
 * control, its published properties. CheckFrameWithin then fits the result to the picture's frame
 * count. TSkinCheckRadio hooks the window's messages, and in DrawControl it asks its subclass for
 * Picture, PictureFrames and CurrentFrame. CurrentFrame also caches the focus and enabled flags
 * that the caption drawing reads. TSkinCheckBox remembers the last BM_SETCHECK so that a control
 * with a DataField shows the value set last.
 */
#include "WinSubClassCheck.h"

#include <algorithm>

#include "TypInfo.h"
#include "WinSkinData.h"
#include "WinSkinForm.h"

namespace {

// Some class-library check boxes send it when their look changes.
constexpr UINT CM_LookChanged = 0xB0D0;

// The other frame order of the larger pictures.
int MovedFrame(int frame)
{
    // Example: a disabled ticked box, 2 + 2 = 4, moves to 8, and a disabled clear one, 3, moves to
    // 4; every other value comes back unchanged.
    switch (frame) {
    case 2: return 5;
    case 3: return 4;
    case 4: return 8;
    default: return frame;
    }
}

}  // namespace

int CheckFrameWithin(int frame, bool enabled, int frames)
{
    // Only a disabled frame past the picture drops by two. With a 2-frame picture, a disabled
    // ticked box (4) shows frame 2 and a disabled clear one (3) shows frame 1. Frame 6 with 2
    // frames does not drop, and the clamp gives 2.
    if (!enabled && frame > frames && (frame == 3 || frame == 4))
        frame -= 2;
    return std::clamp(frame, 1, frames);
}

int CheckBoxFrame(TObject* control, UINT buttonState, int lastSetCheck, bool enabled, int frames)
{
    // Starts from the window's BST_CHECKED bit; a class-library control's properties below may
    // replace it.
    int frame = (buttonState & BST_CHECKED) ? 2 : 1;
    if (control) {
        if (IsPublishedProp(control, "State")) {
            // The enum name is lower-cased and searched. A name holding "uncheck" also holds
            // "check", so that test must come first. A name matching none keeps the frame taken
            // from the button state.
            const AnsiString state = LowerCase(GetEnumProperty(control, "State"));
            if (state.Pos("uncheck") > 0)
                frame = 1;
            else if (state.Pos("check") > 0)
                frame = 2;
            else if (state.Pos("gray") > 0)
                frame = 4;
        } else if (IsPublishedProp(control, "Checked")) {
            // A control without State is ticked or clear, never disabled
            // by its Checked alone.
            frame = LowerCase(GetEnumProperty(control, "Checked")) == "true" ? 2 : 1;
        }
        // With a DataField, the value last sent by BM_SETCHECK wins once there has been one: 1
        // stays 1, 2 stays 2, and 3 (indeterminate) becomes 4.
        if (IsPublishedProp(control, "DataField") && lastSetCheck != 0)
            frame = lastSetCheck == 3 ? 4 : lastSetCheck;
        // A DataBinding control always starts from the clear frame, whatever came before.
        if (IsPublishedProp(control, "DataBinding"))
            frame = 1;
    }
    // Disabled shifts 1 to 3 and 2 to 4; a grayed 4 becomes 6, which is left for CheckFrameWithin
    // to fit.
    if (!enabled)
        frame += 2;
    const bool indeterminate = (buttonState & BST_INDETERMINATE) != 0;
    // The window's own indeterminate bit overrides everything above, enabled or not.
    if (indeterminate)
        frame = 4;
    if (frames == 12)
        frame = indeterminate ? (enabled ? 9 : 12) : MovedFrame(frame);
    return CheckFrameWithin(frame, enabled, frames);
}

int RadioButtonFrame(TObject* control, bool ticked, bool enabled, int frames)
{
    int frame = ticked ? 2 : 1;
    // A published Checked replaces BM_GETCHECK's answer; its text is compared lower-cased with
    // "true".
    if (control && IsPublishedProp(control, "Checked"))
        frame = LowerCase(GetEnumProperty(control, "Checked")) == "true" ? 2 : 1;
    if (!enabled)
        frame += 2;
    // Example: an 8-frame picture shows a disabled clear radio (1 + 2 = 3) at frame 4.
    if (frames == 8)
        frame = MovedFrame(frame);
    return CheckFrameWithin(frame, enabled, frames);
}

// ---- TSkinCheckRadio -----------------------------------------------------------------------

PLATFORM_CLASS_INFO(TSkinCheckRadio, TSkinControl)

TSkinCheckRadio::TSkinCheckRadio(TComponent* owner) : TSkinControl(owner), buffer_(std::make_unique<TBitmap>()) {}

TSkinCheckRadio::~TSkinCheckRadio() = default;

void TSkinCheckRadio::Init(TWinSkinFormBase* skinForm, TSkinData* data, TCanvas* canvas, bool useSkinColor)
{
    inherited::Init(skinForm, data, canvas, useSkinColor);
    // Without a class-library control, Kind and transparent_ are not set here.
    if (!control_)
        return;
    // Kind is 1 only when the skin has the picture, so whole-control painting never runs without
    // one.
    Kind = Picture() ? 1 : 0;
    transparent_ = ParentBackground(control_);
}

void TSkinCheckRadio::SkinChange()
{
    // Kind is recomputed before the base reacts, so the base handling already sees the new mode.
    if (control_)
        Kind = Picture() ? 1 : 0;
    inherited::SkinChange();
}

bool TSkinCheckRadio::BeforeProc(TMessage& message)
{
    // A message the base consumes goes no further.
    if (!inherited::BeforeProc(message))
        return false;
    // In Kind 1, both paint messages are drawn by WMPaint, and returning false keeps them from the
    // window's own painting.
    if ((message.Msg == WM_PAINT || message.Msg == WM_PRINTCLIENT) && Kind == 1) {
        WMPaint(message);
        return false;
    }
    // A transparent control's background erase is handled here as well, instead of by the window.
    if (message.Msg == WM_ERASEBKGND && transparent_) {
        WMERASEBKGND(message);
        return false;
    }
    return true;
}

void TSkinCheckRadio::AfterProc(TMessage& message)
{
    switch (message.Msg) {
    case BM_SETCHECK:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case CM_EXIT:
    case CM_LookChanged:
        // These change the tick, the press or the look, so the whole control is invalidated for a
        // repaint.
        Invalidate();
        break;
    // The system button paints its pressed look and focus cues straight
    // onto the window, outside WM_PAINT.
    case BM_SETSTATE:
    case WM_UPDATEUISTATE:
        PaintControl(nullptr);
        break;
    default:
        inherited::AfterProc(message);
        break;
    }
}

void TSkinCheckRadio::DrawControl(HDC dc, const TRect& r)
{
    TBitmap* picture = Picture();
    if (!picture)
        return;
    const int frames = PictureFrames();
    const int frame = CurrentFrame();
    // Frames lie side by side: a 64-pixel-wide picture of 4 frames gives 16-pixel boxes at full
    // picture height.
    const int boxWidth = picture->Width() / frames, boxHeight = picture->Height();
    const bool leftText = (GetWindowLongEx(GWL_STYLE) & BS_LEFTTEXT) != 0;
    // Centred vertically: a 20-pixel-high rectangle and a 16-pixel box give boxTop = r.Top + 2.
    // BS_LEFTTEXT moves the box to the right edge.
    const int boxTop = r.Top + (r.Height() - boxHeight) / 2;
    const int boxLeft = leftText ? r.Right - boxWidth : r.Left;
    const TRect box(boxLeft, boxTop, boxLeft + boxWidth, boxTop + boxHeight);
    // Kind 0 draws only the box, straight onto the window's DC, over its native painting.
    if (Kind != 1) {
        DrawRect1(dc, box, picture, frame, frames, true);
        return;
    }
    const TRect area(0, 0, r.Width(), r.Height());
    // The buffer is resized to r on every paint and drawn from its own origin.
    buffer_->SetSize(area.Right, area.Bottom);
    HDC buffer = buffer_->Canvas()->Handle();
    if (transparent_)
        DrawParentImage(control_, buffer);
    else
        FillBG(buffer, area);
    // The box is moved into buffer coordinates by subtracting r's corner.
    const TRect boxAt(box.Left - r.Left, box.Top - r.Top, box.Right - r.Left, box.Bottom - r.Top);
    DrawRect1(buffer, boxAt, picture, frame, frames, true);
    // The caption takes the rest of the width on the text side, 2 pixels from the box.
    const TRect text = leftText ? TRect(0, 0, boxAt.Left - 2, area.Bottom) : TRect(boxAt.Right + 2, 0, area.Right, area.Bottom);
    DrawBoxCaption(buffer, text, drawEnabled_);
    BitBlt(dc, r.Left, r.Top, area.Right, area.Bottom, buffer, 0, 0, SRCCOPY);
}

void TSkinCheckRadio::DrawBoxCaption(HDC dc, const TRect& area, bool enabled)
{
    // Caption and Font are read as published properties. Without a Font, the DC's current font and
    // clWindowText are used.
    const std::wstring caption = GetStringProp(control_, "Caption");
    auto* font = dynamic_cast<TFont*>(GetObjProp(control_, "Font", &TFont::StaticClassInfo()));
    const bool leftText = (GetWindowLongEx(GWL_STYLE) & BS_LEFTTEXT) != 0;
    UINT flags = DT_WORDBREAK | DT_EXPANDTABS;
    // With left text, right alignment and RTL reading are added only when CheckBiDi returns
    // nonzero for no flags. Otherwise, CheckBiDi's result replaces the flags.
    if (leftText)
        flags |= CheckBiDi(0) ? DT_RTLREADING | DT_RIGHT : 0;
    else
        flags = CheckBiDi(flags);
    HGDIOBJ oldFont = font ? SelectObject(dc, font->Handle()) : nullptr;
    const COLORREF oldText = SetTextColor(
        dc, ColorToRGB(enabled ? ControlTextColour(font ? font->Color() : clWindowText, skinData_->Colors[csButtonText])
                               : DisabledTextColour()));
    const COLORREF oldBack = SetBkColor(dc, ColorToRGB(skinData_->Colors[csButtonFace]));
    const int oldMode = SetBkMode(dc, TRANSPARENT);

    RECT box{area.Left, area.Top, area.Right, area.Bottom};
    // DT_CALCRECT only measures: box comes back sized to the wrapped caption. That size is then
    // centred vertically within area, at area's full width.
    DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &box, flags | DT_CALCRECT | DT_NOCLIP);
    const int height = box.bottom - box.top, width = box.right - box.left;
    box.top = area.Top + (area.Height() - height) / 2;
    box.bottom = box.top + height;
    box.left = area.Left;
    box.right = area.Right;
    // The focus rectangle needs a focused control, a non-empty caption and IsVista.
    if (drawFocused_ && !caption.empty() && IsVista) {
        RECT focus = box;
        // It hugs the measured text on its aligned side, grows 2 pixels across and 1 up and down,
        // and is clipped to the buffer's size.
        if (flags & DT_RIGHT)
            focus.left = focus.right - width;
        else
            focus.right = focus.left + width;
        InflateRect(&focus, 2, 1);
        const RECT limit{0, 0, buffer_->Width(), buffer_->Height()};
        IntersectRect(&focus, &focus, &limit);
        DrawFocusRect(dc, &focus);
    }
    DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &box, flags);

    // The DC's previous mode, colours and font are put back in reverse order.
    SetBkMode(dc, oldMode);
    SetBkColor(dc, oldBack);
    SetTextColor(dc, oldText);
    if (oldFont)
        SelectObject(dc, oldFont);
}

// ---- TSkinCheckBox -------------------------------------------------------------------------

PLATFORM_CLASS_INFO(TSkinCheckBox, TSkinCheckRadio)

void TSkinCheckBox::Init(TWinSkinFormBase* skinForm, TSkinData* data, TCanvas* canvas, bool useSkinColor)
{
    // Reset first, so no BM_SETCHECK value from before this Init reaches CheckBoxFrame.
    checkState_ = 0;
    inherited::Init(skinForm, data, canvas, useSkinColor);
}

void TSkinCheckBox::AfterProc(TMessage& message)
{
    if (message.Msg == BM_SETCHECK)
        checkState_ = static_cast<int>(message.WParam) + 1;
    inherited::AfterProc(message);
}

TBitmap* TSkinCheckBox::Picture() const
{
    const TDataSkinButton* element = skinData_ ? skinData_->Buttons.get() : nullptr;
    // An empty check map counts as no picture, as does missing skin data.
    return element && !element->CheckMap->Empty() ? element->CheckMap.get() : nullptr;
}

int TSkinCheckBox::PictureFrames() const { return skinData_->Buttons->CheckFrame; }

int TSkinCheckBox::CurrentFrame()
{
    // The focus and enabled flags are cached here for DrawControl and DrawBoxCaption, which read
    // them after this call.
    drawFocused_ = GetFocus() == handle_;
    drawEnabled_ = IsWindowEnabled(handle_) != FALSE;
    // BM_GETSTATE carries the checked and indeterminate bits that CheckBoxFrame tests.
    const auto state = static_cast<UINT>(SendMessageW(handle_, BM_GETSTATE, 0, 0));
    return CheckBoxFrame(control_, state, checkState_, drawEnabled_, PictureFrames());
}

// ---- TSkinRadioButton ----------------------------------------------------------------------

PLATFORM_CLASS_INFO(TSkinRadioButton, TSkinCheckRadio)

TBitmap* TSkinRadioButton::Picture() const
{
    const TDataSkinButton* element = skinData_ ? skinData_->Buttons.get() : nullptr;
    return element && !element->RadioMap->Empty() ? element->RadioMap.get() : nullptr;
}

int TSkinRadioButton::PictureFrames() const { return skinData_->Buttons->RadioFrame; }

int TSkinRadioButton::CurrentFrame()
{
    drawFocused_ = GetFocus() == handle_;
    drawEnabled_ = IsWindowEnabled(handle_) != FALSE;
    // Only an answer of exactly BST_CHECKED counts as ticked.
    const bool ticked = SendMessageW(handle_, BM_GETCHECK, 0, 0) == BST_CHECKED;
    return RadioButtonFrame(control_, ticked, drawEnabled_, PictureFrames());
}
