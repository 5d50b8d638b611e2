#include "WinSubClassCombo.h"

#include <windowsx.h>

#include "WinSkinData.h"
#include "WinSkinForm.h"
#include "WinSubClassEdit.h"

int ComboFrame(bool focused, bool pressed, bool hot, bool enabled)
{
    int frame = 1;
    if (focused)
        frame = 4;
    if (pressed)
        frame = 2;
    else if (hot)
        frame = 4;
    if (!enabled)
        frame = 3;
    return frame;
}

int FlatComboFrame(bool focused, bool pressed, bool hot, bool enabled)
{
    int frame = 1;
    if (!enabled)
        frame = 3;
    if (focused)
        frame = 4;
    if (pressed)
        frame = 2;
    else if (hot)
        frame = 4;
    return frame;
}

namespace {

TRect Margins(const TDataSkinObject& element)
{
    return Rect(element.LeftWidth, element.TopHeight, element.RightWidth, element.BottomHeight);
}

bool HasPicture(const TDataSkinObject* element) { return element && !element->Map->Empty(); }

// The pictures for a button on the left are the right-hand ones mirrored as
// a whole strip, so their frames lie in reverse order.
int MirroredFrame(int frame, int frames) { return frames - frame + 1; }

}  // namespace

PLATFORM_CLASS_INFO(TSkinComBox, TSkinControl)

TSkinComBox::TSkinComBox(TComponent* owner) : TSkinControl(owner) {}

TSkinComBox::~TSkinComBox() { ReleaseButton(); }

void TSkinComBox::Init(TWinSkinFormBase* skinForm, TSkinData* data, TCanvas* canvas, bool useSkinColor)
{
    if (Initialized())
        return;
    inherited::Init(skinForm, data, canvas, useSkinColor);
    if (control_)
        Attached();
}

void TSkinComBox::Inithwnd(HWND window, TSkinData* data, TCanvas* canvas, TWinSkinFormBase* skinForm)
{
    if (Initialized())
        return;
    inherited::Inithwnd(window, data, canvas, skinForm);
    if (Initialized())
        Attached();
}

void TSkinComBox::Attached()
{
    style_ = GetWindowLongEx(GWL_STYLE);
    if ((style_ & 3) == CBS_SIMPLE) {
        COMBOBOXINFO info{};
        if (skinData_->GetComboBoxInfo(handle_, info))
            listWindow_ = info.hwndList;
        return;
    }
    if (!IsWindowUnicode(handle_))
        FindBtn();
}

void TSkinComBox::Unsubclass()
{
    inherited::Unsubclass();
    ReleaseButton();
}

void TSkinComBox::FindBtn()
{
    buttonWindow_ = GetTopWindow(handle_);
    if (buttonWindow_)
        buttonLink_ = new TSubclassLink(buttonWindow_, TWndMethod(this, &TSkinComBox::ButtonProc));
}

void TSkinComBox::ReleaseButton()
{
    TSubclassLink::Release(buttonLink_);
    buttonLink_ = nullptr;
}

void TSkinComBox::SetMouse(unsigned char bit, bool on)
{
    if (on)
        mouseState_ |= bit;
    else
        mouseState_ &= static_cast<unsigned char>(~bit);
    Invalidate();
}

void TSkinComBox::ButtonProc(TMessage& message)
{
    message.Result = buttonLink_->CallOld(message);
    // The combo's look goes back over whatever the child painted.
    if (message.Msg == WM_PAINT)
        PaintControl(nullptr);
    else
        TrackPress(message);
}

bool TSkinComBox::TrackPress(const TMessage& message)
{
    switch (message.Msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        SetMouse(msPressed, true);
        return true;
    case WM_LBUTTONUP:
        SetMouse(msPressed, false);
        return true;
    default:
        return false;
    }
}

void TSkinComBox::AfterProc(TMessage& message)
{
    if (TrackPress(message))
        return;
    switch (message.Msg) {
    case WM_MOUSEMOVE: {
        const bool hot = (mouseState_ & msHot) != 0;
        const bool over = buttonRect_.Contains(TPoint{GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam)});
        if (hot != over && drawEnabled_)
            SetMouse(msHot, over);
        break;
    }
    case CM_MOUSELEAVE:
        if (mouseState_ & msHot)
            SetMouse(msHot, false);
        break;
    case WM_DRAWITEM:
    case WM_NCPAINT:
        Invalidate();
        break;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        break;
    default:
        inherited::AfterProc(message);
        break;
    }
}

void TSkinComBox::DrawControl(HDC dc, const TRect& r)
{
    const TDataSkinBorder* button = skinData_->ComboButton.get();
    if (!HasPicture(button))
        return;
    style_ = GetWindowLongEx(GWL_STYLE);
    exStyle_ = GetWindowLongEx(GWL_EXSTYLE);
    COMBOBOXINFO info{};
    if (skinData_->GetComboBoxInfo(handle_, info)) {
        buttonRect_ = info.rcButton;
        if (info.stateButton & STATE_SYSTEM_INVISIBLE)
            return;
    }
    if (button->Style == 1) {
        DrawControl1(dc, r);
        return;
    }
    drawFocused_ = GetFocus() == handle_;
    drawEnabled_ = (style_ & WS_DISABLED) == 0;
    const int frame = ComboFrame(drawFocused_, mouseState_ & msPressed, mouseState_ & msHot, drawEnabled_);
    const int bw = GetSystemMetrics(SM_CXHSCROLL);
    const bool leftButton = (exStyle_ & WS_EX_LEFTSCROLLBAR) != 0;

    if (ExtendedCombo) {
        DrawBorder(dc, r);
        DrawArrow(dc, frame);
        return;
    }
    if (button->Style == 2) {
        // One picture of the whole box, its text area see-through.
        if (leftButton && skinData_->SunkEdge) {
            const TDataSkinObject& mirrored = *skinData_->SunkEdge;
            DrawRect2(dc, r, mirrored.Map.get(), Margins(mirrored), MirroredFrame(frame, mirrored.Frame),
                      mirrored.Frame, true, false);
        } else {
            DrawRect2(dc, r, button->Map.get(), Margins(*button), frame, button->Frame, true, false);
        }
        return;
    }
    const TDataSkinObject* edge = skinData_->SunkEdge.get();
    TRect text, drawn, glyph;
    if (!leftButton) {
        text = Rect(r.Left + 2, r.Top + 2, r.Right - bw - 4, r.Bottom - 2);
        drawn = Rect(r.Right - bw - 2, r.Top, r.Right, r.Bottom);
        glyph = Rect(r.Right - bw - 2, r.Top, r.Right - 2, r.Bottom);
    } else {
        text = Rect(r.Left + bw + 4, r.Top + 2, r.Right - 2, r.Bottom - 2);
        drawn = Rect(r.Left, r.Top, r.Left + bw + 2, r.Bottom);
        glyph = Rect(2, r.Top, 2 + bw, r.Bottom);
    }
    // The native text stays: the frame is drawn around it.
    const int saved = SaveDC(dc);
    ExcludeClipRect(dc, text.Left, text.Top, text.Right, text.Bottom);
    if (edge)
        DrawSkinMap(dc, r, edge, frame, edge->Frame);
    if (leftButton)
        DrawRect1(dc, drawn, button->Map2.get(), MirroredFrame(frame, button->Frame), button->Frame, true);
    else
        DrawRect1(dc, drawn, button->Map.get(), frame, button->Frame, true);
    buttonRect_ = drawn;
    DrawGlyph(dc, glyph, frame);
    RestoreDC(dc, saved);
}

void TSkinComBox::DrawGlyph(HDC dc, const TRect& area, int frame)
{
    const TDataSkinObject* images = skinData_->ExtraImages.get();
    if (!HasPicture(images))
        return;
    const int fw = images->Map->Width() / images->Frame, fh = images->Map->Height();
    const int x = area.Left + (area.Width() - fw) / 2, y = area.Top + (area.Height() - fh) / 2;
    DrawRect1(dc, Rect(x, y, x + fw, y + fh), images->Map.get(), frame, images->Frame, true);
}

void TSkinComBox::DrawControl1(HDC dc, const TRect& area)
{
    const TDataSkinBorder& picture = *skinData_->ComboButton;
    const TRect r = Rect(0, 0, area.Width(), area.Height());
    drawFocused_ = GetFocus() == handle_;
    drawEnabled_ = (style_ & WS_DISABLED) == 0;
    const int frame = FlatComboFrame(drawFocused_, mouseState_ & msPressed, mouseState_ & msHot, drawEnabled_);
    const int fw = picture.Map->Width() / picture.Frame, fh = picture.Map->Height();
    const int sw = GetSystemMetrics(SM_CYVTHUMB);
    const bool leftButton = (exStyle_ & WS_EX_LEFTSCROLLBAR) != 0;

    // The DC's own brush (the control's colour) clears the native 3-D edge
    // and the native button.
    auto* brush = static_cast<HBRUSH>(GetCurrentObject(dc, OBJ_BRUSH));
    const RECT ring{r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1};
    FrameRect(dc, &ring, brush);
    const RECT inner{r.Left + 2, r.Top + 2, r.Right - 2, r.Bottom - 2};
    const RECT strip = leftButton ? RECT{inner.left, inner.top, inner.left + sw, inner.bottom}
                                  : RECT{inner.right - sw, inner.top, inner.right, inner.bottom};
    FillRect(dc, &strip, brush);

    TRect drawn = leftButton ? Rect(inner.left, inner.top, inner.left + fw, inner.bottom)
                             : Rect(inner.right - fw, inner.top, inner.right, inner.bottom);
    if (fh < sw)
        drawn.Bottom = drawn.Top + fh;
    HBRUSH shadow = CreateSolidBrush(static_cast<COLORREF>(ColorToRGB(skinData_->Colors[csButtonShadow])));
    const RECT outer{r.Left, r.Top, r.Right, r.Bottom};
    FrameRect(dc, &outer, shadow);
    DeleteObject(shadow);
    buttonRect_ = drawn;
    DrawRect1(dc, drawn, picture.Map.get(), frame, picture.Frame, true);
}

void TSkinComBox::DrawBorder(HDC dc, const TRect& r)
{
    DrawFlatFrame(dc, handle_, r, skinData_->Colors[csButtonShadow], 1);
}

void TSkinComBox::DrawArrow(HDC dc, int frame)
{
    const TDataSkinObject* arrow = skinData_->ComboxArrow.get();
    RECT combo{}, child{};
    if (!buttonWindow_ || !GetWindowRect(handle_, &combo) || !GetWindowRect(buttonWindow_, &child))
        return;
    const TRect r = Rect(child.left - combo.left, child.top - combo.top, child.right - combo.left,
                         child.bottom - combo.top);
    FillColor(dc, r, skinData_->Colors[csButtonFace]);
    if (HasPicture(arrow))
        DrawRect1(dc, r, arrow->Map.get(), frame, arrow->Frame, true);
}
