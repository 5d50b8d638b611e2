/*
 * Skins combo boxes and their lists. TSkinComBox draws the skin's border and drop button over the
 * native painting. It picks a frame from focus, the enabled state and the hot and pressed bits
 * that its message hooks keep in mouseState_. After Init, Attached also skins the list: a
 * CBS_SIMPLE box's child list gets a TSkinScrollbarH, and a drop-down box's list gets a
 * TComboxScrollBar, which paints the vertical bar itself and drags its thumb in a private message
 * loop. A non-Unicode box has its top child subclassed so that the child's paints and clicks reach
 * the skin. Unsubclass removes the base hook, then that link, then the list skins.
 */
#include "WinSubClassCombo.h"

#include <windowsx.h>

#include <algorithm>

#include "WinSkinData.h"
#include "WinSkinForm.h"
#include "WinSubClassEdit.h"
#include "WinSubClassScroll.h"
#include "WinSubClassScrollCtl.h"

int ComboFrame(bool focused, bool pressed, bool hot, bool enabled)
{
    // Later tests win: focused gives 4, pressed gives 2 over it, hot gives 4 when not pressed, and
    // disabled gives 3 over all. For example, a focused and pressed but disabled box is 3.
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
    // Here disabled is tested first, so focus, a press or hover still override it: a disabled,
    // hovered box shows 4.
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
    // The four edge widths are packed into a TRect; it is not a rectangle.
    return Rect(element.LeftWidth, element.TopHeight, element.RightWidth, element.BottomHeight);
}

// The pictures for a button on the left are the right-hand ones mirrored as
// a whole strip, so their frames lie in reverse order.
int MirroredFrame(int frame, int frames) { return frames - frame + 1; }

}  // namespace

// ---- the drop-down list's bar -----------------------------------------------------------------

int DraggedListPosition(int offset, int track, int thumb, const SCROLLINFO& info)
{
    // A negative offset, with the thumb dragged above the track, counts as 0.
    offset = std::max(offset, 0);
    const int room = track - thumb;
    const int page = static_cast<int>(info.nPage);
    int position = info.nMin;
    // With a page, the thumb's free travel (track minus thumb) maps onto nMax - nMin - page.
    // Example with nMin 0, nMax 99, page 10, track 100 and thumb 10: room is 90, and offset 90
    // gives MulDiv(90, 89, 90) = 89. That reaches nMax - page, so it snaps to 90.
    if (page) {
        offset = std::min(offset, room + 1);
        // A thumb filling the track (room 0 or less) leaves the position at nMin.
        if (room > 0)
            position = MulDiv(offset, info.nMax - info.nMin - page, room) + info.nMin;
        if (position >= info.nMax - page)
            position = info.nMax - page + 1;
    } else {
        // Without a page, the offset scales over the whole track and is capped at nMax.
        offset = std::min(offset, room);
        if (track > 0)
            position = std::min(MulDiv(offset, info.nMax - info.nMin, track) + info.nMin, info.nMax);
    }
    return std::max(position, info.nMin);
}

PLATFORM_CLASS_INFO(TComboxScrollBar, TSkinControl)

TComboxScrollBar::TComboxScrollBar(TComponent* owner)
    : TSkinControl(owner), arrowSize_(GetSystemMetrics(SM_CXHSCROLL))
{
}

bool TComboxScrollBar::HasPicture() const { return HasScrollbarPicture(skinData_); }

bool TComboxScrollBar::BeforeProc(TMessage& message)
{
    switch (message.Msg) {
    case WM_NCPAINT:
        // The list paints its frame; the bar goes over it afterwards.
        return true;
    case WM_NCMOUSEMOVE:
        // Mouse moves over either scroll bar are withheld from the list; all others pass.
        return message.WParam != HTHSCROLL && message.WParam != HTVSCROLL;
    case WM_NCLBUTTONDOWN:
        // A press that the drag loop handled is withheld; any other press goes on to the list.
        return !NCLButtonDown(message);
    default:
        return inherited::BeforeProc(message);
    }
}

void TComboxScrollBar::AfterProc(TMessage& message)
{
    switch (message.Msg) {
    // After the list repaints its frame or scrolls, the bar is redrawn at once over it.
    case WM_NCPAINT:
    case WM_HSCROLL:
    case WM_VSCROLL:
    case 0x01AE:
        PaintControl(nullptr);
        break;
    default:
        inherited::AfterProc(message);
        break;
    }
}

void TComboxScrollBar::DrawControl(HDC dc, const TRect&) { PaintScrollbar(dc); }

void TComboxScrollBar::PaintScrollbar(HDC dc)
{
    SCROLLBARINFO bar{};
    // Nothing is drawn when the skin data can't report the vertical bar or the bar is hidden.
    if (!skinData_->GetScrollBarInfo(handle_, OBJID_VSCROLL, bar) || (bar.rgstate[0] & STATE_SYSTEM_INVISIBLE))
        return;
    const TRect r = bar.rcScrollBar;
    TScrollBarLook look;
    look.Orientation = 1;
    // The look is vertical, sized from the bar rectangle, with the system arrow size and the
    // thumb's span taken from SCROLLBARINFO.
    look.Bar = TPoint{r.Width(), r.Height()};
    look.Window = TPoint{windowRect_.Width(), windowRect_.Height()};
    look.Arrow = arrowSize_;
    look.ThumbStart = bar.xyThumbTop;
    look.ThumbEnd = bar.xyThumbBottom;
    look.Enabled = (bar.rgstate[0] & STATE_SYSTEM_UNAVAILABLE) == 0;
    const std::unique_ptr<TBitmap> picture = PaintScrollBarPicture(*skinData_, look);
    // The bar rectangle is in screen coordinates; subtracting windowRect_'s corner gives its place
    // in the DC.
    if (picture)
        BitBlt(dc, r.Left - windowRect_.Left, r.Top - windowRect_.Top, picture->Width(), picture->Height(),
               picture->Canvas()->Handle(), 0, 0, SRCCOPY);
}

namespace {

// How long the drag loop waits for a message before it looks again whether
// it still has the capture and the list.
constexpr DWORD kDragWait = 50;

}  // namespace

bool TComboxScrollBar::NCLButtonDown(const TMessage& message)
{
    SCROLLBARINFO bar{};
    // Only a press on the vertical bar is handled here.
    if (message.WParam != HTVSCROLL || !skinData_->GetScrollBarInfo(handle_, OBJID_VSCROLL, bar))
        return false;
    // The press's y, taken relative to the bar top (both in screen coordinates), must fall on the
    // thumb. Presses on the arrows and the track go to the list.
    const int at = GET_Y_LPARAM(message.LParam) - bar.rcScrollBar.top;
    if (at < bar.xyThumbTop || at > bar.xyThumbBottom)
        return false;

    // Only locals from here on: what the loop dispatches may free the skin.
    const HWND list = handle_;
    // Capture keeps mouse moves and the release arriving while the cursor is off the bar.
    SetCapture(list);
    POINT start{};
    GetCursorPos(&start);
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    GetScrollInfo(list, SB_VERT, &info);
    // offset0 is the thumb's distance below the top arrow, and track is the bar's length minus
    // both arrows. The thumb follows offset0 plus the cursor's vertical travel since start.
    const int offset0 = bar.xyThumbTop - arrowSize_;
    const int track = bar.rcScrollBar.bottom - bar.rcScrollBar.top - 2 * arrowSize_;
    const int thumb = bar.xyThumbBottom - bar.xyThumbTop;
    int last = info.nPos;

    // The loop ends when the list goes away, the capture is lost, the button is released or a quit
    // arrives.
    while (IsWindow(list) && GetCapture() == list) {
        MSG msg;
        if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            // With no message waiting, it waits up to kDragWait, then tests the window and the
            // capture again.
            MsgWaitForMultipleObjects(0, nullptr, FALSE, kDragWait, QS_ALLINPUT);
            continue;
        }
        if (msg.message == WM_QUIT) {
            // The program's own loop must still see it.
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (msg.message == WM_NCLBUTTONUP || msg.message == WM_LBUTTONUP) {
            // The release ends the drag at the last tracked position with SB_THUMBPOSITION; the
            // release itself is not dispatched.
            SendMessageW(list, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, last), 0);
            break;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
        // Every other message is dispatched normally; only mouse moves recompute the position.
        if (msg.message != WM_MOUSEMOVE && msg.message != WM_NCMOUSEMOVE)
            continue;
        POINT cursor{};
        GetCursorPos(&cursor);
        // Example: thumb top 40 with 17-pixel arrows gives offset0 23, and a 10-pixel move down
        // asks DraggedListPosition for offset 33.
        const int position = DraggedListPosition(offset0 + cursor.y - start.y, track, thumb, info);
        // Only a changed position is sent, and only to a list that still exists.
        if (position != last && IsWindow(list)) {
            SendMessageW(list, WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, position), 0);
            last = position;
        }
    }
    // However the drag ended (the button let go, the capture taken, a
    // quit), the list hears that the scroll is over.
    if (IsWindow(list))
        PostMessageW(list, WM_VSCROLL, SB_ENDSCROLL, 0);
    // Capture is released only if this loop still holds it.
    if (GetCapture() == list)
        ReleaseCapture();
    // Returning true marks the press as consumed.
    return true;
}

// ---- the combo box ------------------------------------------------------------------------------

PLATFORM_CLASS_INFO(TSkinComBox, TSkinControl)

TSkinComBox::TSkinComBox(TComponent* owner) : TSkinControl(owner) {}

// The destructor drops the button subclass link.
TSkinComBox::~TSkinComBox() { ReleaseButton(); }

void TSkinComBox::Init(TWinSkinFormBase* skinForm, TSkinData* data, TCanvas* canvas, bool useSkinColor)
{
    // A second Init or Inithwnd is ignored.
    if (Initialized())
        return;
    inherited::Init(skinForm, data, canvas, useSkinColor);
    // Only a class-library control gets its list skinned.
    if (control_)
        Attached(true);
}

void TSkinComBox::Inithwnd(HWND window, TSkinData* data, TCanvas* canvas, TWinSkinFormBase* skinForm)
{
    if (Initialized())
        return;
    inherited::Inithwnd(window, data, canvas, skinForm);
    // A bare window is attached without list skins, and only if the base Inithwnd took it.
    if (Initialized())
        Attached(false);
}

void TSkinComBox::Attached(bool listSkins)
{
    style_ = GetWindowLongEx(GWL_STYLE);
    // The low two style bits give the type: CBS_SIMPLE is 1, CBS_DROPDOWN 2 and CBS_DROPDOWNLIST
    // 3.
    if ((style_ & 3) == CBS_SIMPLE) {
        COMBOBOXINFO info{};
        if (!skinData_->GetComboBoxInfo(handle_, info))
            return;
        listWindow_ = info.hwndList;
        // The simple box's list is skinned only when list skins are asked for and the list is a
        // non-popup child window. listWindow_ stays set either way.
        if (!listSkins || IsPopupWindow(listWindow_) || !(GetWindowLongPtrW(listWindow_, GWL_STYLE) & WS_CHILD))
            return;
        auto* list = new TSkinScrollbarH(this);
        listSkin_ = AttachHeld(list, [&] { list->Inithwnd(listWindow_, skinData_, nullptr, skinForm_); });
        return;
    }
    // For drop-down boxes, the list skin comes first, then the top child's subclass for a
    // non-Unicode window; listWindow_ is cleared.
    if (listSkins)
        SkinDropList();
    if (!IsWindowUnicode(handle_))
        FindBtn();
    listWindow_ = nullptr;
}

void TSkinComBox::SkinDropList()
{
    COMBOBOXINFO info{};
    // CBS_DROPDOWN's bit is 2. It is set in both drop-down types (2 and 3) and clear in CBS_SIMPLE
    // (1).
    if (!(style_ & CBS_DROPDOWN) || !skinData_->GetComboBoxInfo(handle_, info))
        return;
    auto* list = new TComboxScrollBar(this);
    dropList_ = AttachHeld(list, [&] { list->Inithwnd(info.hwndList, skinData_, nullptr, skinForm_); });
}

void TSkinComBox::FreeListSkins()
{
    // Each skin is unsubclassed from its window before it is freed.
    for (TSkinControl* skin : {listSkin_, static_cast<TSkinControl*>(dropList_)}) {
        if (!skin)
            continue;
        skin->Unsubclass();
        TSkinControl::Free(skin);
    }
    listSkin_ = nullptr;
    dropList_ = nullptr;
}

void TSkinComBox::Notification(TComponent* component, TOperation operation)
{
    inherited::Notification(component, operation);
    if (operation != opRemove)
        return;
    // A skin freed elsewhere is forgotten here, so FreeListSkins and ActiveChanged don't reach it.
    if (component == listSkin_)
        listSkin_ = nullptr;
    if (component == dropList_)
        dropList_ = nullptr;
}

void TSkinComBox::ActiveChanged()
{
    // Both list skins are passed to SwitchAlong whenever the combo's active state changes.
    SwitchAlong(listSkin_);
    SwitchAlong(dropList_);
}

void TSkinComBox::Unsubclass()
{
    // The base unsubclass comes first, then the button link and the list skins are removed.
    inherited::Unsubclass();
    ReleaseButton();
    FreeListSkins();
}

HWND TSkinComBox::ExtendedChild() const
{
    // Only a top child whose class is ComboBox, compared case-insensitively, counts; any other
    // child, or none, gives nullptr.
    HWND child = GetTopWindow(handle_);
    char name[16] = {};
    if (!child || !GetClassNameA(child, name, sizeof name) || lstrcmpiA(name, "ComboBox") != 0)
        return nullptr;
    return child;
}

void TSkinComBox::FindBtn()
{
    // Whatever child is on top is subclassed; with no children there is no link.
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
    // Sets or clears one bit of mouseState_ and invalidates, so a hot or pressed change is
    // repainted.
    if (on)
        mouseState_ |= bit;
    else
        mouseState_ &= static_cast<unsigned char>(~bit);
    Invalidate();
}

void TSkinComBox::ButtonProc(TMessage& message)
{
    // The child's procedure may reach an application's handler (focus,
    // change) that frees the skin.
    if (!CallOut([&] { message.Result = buttonLink_->CallOld(message); }))
        return;
    // Switched off, the skin leaves the box as the system draws it.
    if (StandsAside())
        return;
    // The combo's look goes back over whatever the child painted.
    if (message.Msg == WM_PAINT)
        PaintControl(nullptr);
    else
        TrackPress(message);
}

bool TSkinComBox::TrackPress(const TMessage& message)
{
    switch (message.Msg) {
    // Presses and releases set or clear msPressed; returning true tells AfterProc the message is
    // dealt with.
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

bool TSkinComBox::HasFrame() const
{
    // A combo box with zero non-client size in both directions has no frame.
    const TPoint frame = NonClientSize();
    return frame.X != 0 || frame.Y != 0;
}

bool TSkinComBox::PaintsUnderSkin() const
{
    // Off-screen painting is used only for non-extended, non-simple boxes without a ComboBox
    // child.
    return !ExtendedCombo && (GetWindowLongEx(GWL_STYLE) & 3) != CBS_SIMPLE && !ExtendedChild();
}

bool TSkinComBox::HasPicture() const { return skinData_ && HasMap(skinData_->ComboButton.get()); }

bool TSkinComBox::BeforeProc(TMessage& message)
{
    // Such a box is painted whole off-screen, and the native WM_PAINT is withheld.
    if (message.Msg == WM_PAINT && PaintsUnderSkin()) {
        WMPaintOffscreen(message);
        return false;
    }
    return inherited::BeforeProc(message);
}

void TSkinComBox::AfterProc(TMessage& message)
{
    // Presses and releases are handled first and stop here.
    if (TrackPress(message))
        return;
    switch (message.Msg) {
    case WM_MOUSEMOVE: {
        const bool hot = (mouseState_ & msHot) != 0;
        const bool over = buttonRect_.Contains(TPoint{GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam)});
        // msHot follows the cursor entering or leaving buttonRect_. It changes only while enabled,
        // and only when the state differs.
        if (hot != over && drawEnabled_)
            SetMouse(msHot, over);
        break;
    }
    case CM_MOUSELEAVE:
        if (mouseState_ & msHot)
            SetMouse(msHot, false);
        break;
    case WM_DRAWITEM:
        // An extended combo box has just drawn its child's item: the look
        // goes back around it. Erasing the box would wipe the item out.
        PaintControl(nullptr);
        break;
    case WM_NCPAINT:
        // A frame repainted alone comes without a WM_PAINT: the skin goes
        // back over it. A combo box without a frame has nothing to redo,
        // and a repaint that comes with a WM_PAINT is drawn once there.
        if (!PaintsUnderSkin())
            Invalidate();
        else if (HasFrame())
            PaintControl(nullptr);
        break;
    case WM_PAINT:
        inherited::AfterProc(message);
        // The box's paint covers an extended combo box's child combo,
        // which draws its item only when it paints itself.
        if (HWND child = ExtendedChild())
            RedrawWindow(child, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        break;
    case WM_SETFOCUS:
    // Focus changes skip the base AfterProc.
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
    // Without the ComboButton picture, the native look stays.
    if (!HasMap(button))
        return;
    style_ = GetWindowLongEx(GWL_STYLE);
    exStyle_ = GetWindowLongEx(GWL_EXSTYLE);
    COMBOBOXINFO info{};
    // When the system can report the box, its button rectangle is taken. A hidden button leaves
    // everything native.
    if (skinData_->GetComboBoxInfo(handle_, info)) {
        buttonRect_ = info.rcButton;
        if (info.stateButton & STATE_SYSTEM_INVISIBLE)
            return;
    }
    // Button style 1 is the flat look drawn by DrawControl1.
    if (button->Style == 1) {
        DrawControl1(dc, r);
        return;
    }
    drawFocused_ = GetFocus() == handle_;
    drawEnabled_ = (style_ & WS_DISABLED) == 0;
    // One frame drives the edge, button and glyph pictures alike.
    const int frame = ComboFrame(drawFocused_, mouseState_ & msPressed, mouseState_ & msHot, drawEnabled_);
    const int bw = GetSystemMetrics(SM_CXHSCROLL);
    const bool leftButton = (exStyle_ & WS_EX_LEFTSCROLLBAR) != 0;

    // An extended box gets only a flat border and its arrow.
    if (ExtendedCombo) {
        DrawBorder(dc, r);
        DrawArrow(dc, frame);
        return;
    }
    if (button->Style == 2) {
        // One picture of the whole box, its text area see-through.
        if (leftButton && skinData_->SunkEdge) {
            const TDataSkinObject& mirrored = *skinData_->SunkEdge;
            DrawSliced(dc, r, mirrored.Map.get(), Margins(mirrored), MirroredFrame(frame, mirrored.Frame),
                       mirrored.Frame, true, false);
        } else {
            DrawSliced(dc, r, button->Map.get(), Margins(*button), frame, button->Frame, true, false);
        }
        return;
    }
    const TDataSkinObject* edge = skinData_->SunkEdge.get();
    TRect text, drawn, glyph;
    if (!leftButton) {
        // Example with a right button, bw 17, and r 0..120 wide and 0..24 high: the text area is
        // 2..99 by 2..22, the button column 101..120 and the glyph 101..118.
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
    // Clipping out the text area keeps the edge and button pictures off the native text until
    // RestoreDC.
    ExcludeClipRect(dc, text.Left, text.Top, text.Right, text.Bottom);
    if (edge)
        DrawSkinMap(dc, r, edge, frame, edge->Frame);
    if (leftButton)
        DrawRect1(dc, drawn, button->Map2.get(), MirroredFrame(frame, button->Frame), button->Frame, true);
    else
        DrawRect1(dc, drawn, button->Map.get(), frame, button->Frame, true);
    // The drawn button becomes the hot-tracking area.
    buttonRect_ = drawn;
    DrawGlyph(dc, glyph, frame);
    RestoreDC(dc, saved);
}

void TSkinComBox::DrawGlyph(HDC dc, const TRect& area, int frame)
{
    const TDataSkinObject* images = skinData_->ExtraImages.get();
    if (!HasMap(images))
        return;
    // Glyph frames lie side by side: a 64-wide, 4-frame strip gives 16-pixel glyphs, centred in
    // area.
    const int fw = images->Map->Width() / images->Frame, fh = images->Map->Height();
    const int x = area.Left + (area.Width() - fw) / 2, y = area.Top + (area.Height() - fh) / 2;
    DrawRect1(dc, Rect(x, y, x + fw, y + fh), images->Map.get(), frame, images->Frame, true);
}

void TSkinComBox::DrawControl1(HDC dc, const TRect& area)
{
    const TDataSkinBorder& picture = *skinData_->ComboButton;
    // Coordinates start at 0,0 and span area's size.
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
    // The DC's current brush paints over the native 3-D edge (a ring one pixel in) and over the
    // button strip, sw wide, inside it.
    FrameRect(dc, &ring, brush);
    const RECT inner{r.Left + 2, r.Top + 2, r.Right - 2, r.Bottom - 2};
    const RECT strip = leftButton ? RECT{inner.left, inner.top, inner.left + sw, inner.bottom}
                                  : RECT{inner.right - sw, inner.top, inner.right, inner.bottom};
    FillRect(dc, &strip, brush);

    TRect drawn = leftButton ? Rect(inner.left, inner.top, inner.left + fw, inner.bottom)
                             : Rect(inner.right - fw, inner.top, inner.right, inner.bottom);
    // A picture shorter than sw keeps its own height at the top instead of filling the strip.
    if (fh < sw)
        drawn.Bottom = drawn.Top + fh;
    // The outermost pixel ring gets the skin's button-shadow colour; the brush is deleted right
    // after use.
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
    // Nothing is drawn unless the button child exists and both window rectangles are known.
    if (!buttonWindow_ || !GetWindowRect(handle_, &combo) || !GetWindowRect(buttonWindow_, &child))
        return;
    // The child's rectangle, in the combo's window coordinates, is filled with the button face,
    // then covered by the arrow picture when the skin has one.
    const TRect r = Rect(child.left - combo.left, child.top - combo.top, child.right - combo.left,
                         child.bottom - combo.top);
    FillColor(dc, r, skinData_->Colors[csButtonFace]);
    if (HasMap(arrow))
        DrawRect1(dc, r, arrow->Map.get(), frame, arrow->Frame, true);
}
