/*
 * Paints flat skin frames over edits and date-time pickers and gives pickers a drawn drop-down
 * button. TSkinEdit paints its client through WMPaintUnder and draws its frame after the native
 * one, or in place of it when the native frame is only a two-pixel border. After WM_PRINT it draws
 * the frame again into the printed DC. The first child that looks like a spin control gets a
 * TSkinUpDown that the edit holds. TSkinDateTime creates a TArrowButton in Init, moves it each
 * time the frame is drawn and lets it go on Unsubclass; the button posts its clicks on to the
 * picker at the matching point.
 */
#include "WinSubClassEdit.h"

#include <windowsx.h>

#include "WinSkinData.h"
#include "WinSkinDlg.h"
#include "WinSkinForm.h"
#include "WinSubClassRange.h"

namespace {

// FrameRect with a solid brush of the colour, made and deleted here.
void FrameColour(HDC dc, const TRect& r, TColor colour)
{
    HBRUSH brush = CreateSolidBrush(static_cast<COLORREF>(ColorToRGB(colour)));
    const RECT rect{r.Left, r.Top, r.Right, r.Bottom};
    FrameRect(dc, &rect, brush);
    DeleteObject(brush);
}

// A negative amount shrinks the rectangle: Inflated((0,0,100,20), -1) gives (1,1,99,19).
TRect Inflated(const TRect& r, int by) { return Rect(r.Left - by, r.Top - by, r.Right + by, r.Bottom + by); }

RECT ClientOf(HWND window)
{
    // Stays all zeros when GetClientRect fails.
    RECT client{};
    GetClientRect(window, &client);
    return client;
}

}  // namespace

void DrawFlatFrame(HDC dc, HWND window, const TRect& r, TColor shadow, int whiteRings)
{
    const RECT client = ClientOf(window);
    // A client area as wide or as tall as the window means no border on that side, so nothing is
    // drawn. Example: a 100x20 window with a 96x16 client gets the shadow line on (0,0,100,20),
    // ring 1 on (1,1,99,19) and ring 2 on (2,2,98,18).
    if (client.right == r.Right || client.bottom == r.Bottom)
        return;
    FrameColour(dc, r, shadow);
    for (int ring = 1; ring <= whiteRings; ++ring)
        FrameColour(dc, Inflated(r, -ring), clWhite);
}

// ---- TSkinEdit -------------------------------------------------------------------------------

PLATFORM_CLASS_INFO(TSkinEdit, TSkinControl)

TSkinEdit::TSkinEdit(TComponent* owner) : TSkinControl(owner) {}

bool TSkinEdit::BeforeProc(TMessage& message)
{
    // The edit's own printing leaves its clip region on the caller's DC;
    // the frame goes outside it.
    if (message.Msg == WM_PRINT && message.WParam)
        printState_ = SaveDC(reinterpret_cast<HDC>(message.WParam));
    if (message.Msg == WM_PAINT) {
        WMPaintUnder(message);
        return false;
    }
    // A frame of two pixels and nothing else outside the client is all
    // covered by the skin's frame: the native one is not drawn first.
    if (message.Msg == WM_NCPAINT && FrameOnlyOutside()) {
        PaintControl(nullptr);
        return false;
    }
    return inherited::BeforeProc(message);
}

bool TSkinEdit::FrameOnlyOutside() const
{
    // Scroll bars sit in the non-client area, so the skin's frame alone would leave them
    // unpainted.
    if (GetWindowLongEx(GWL_STYLE) & (WS_HSCROLL | WS_VSCROLL))
        return false;
    // A total of 4 pixels each way is a 2-pixel border on every side, which the shadow line plus
    // two white rings cover.
    const TPoint frame = NonClientSize();
    return frame.X == 4 && frame.Y == 4;
}

void TSkinEdit::AfterProc(TMessage& message)
{
    switch (message.Msg) {
    case WM_NCPAINT:
        // A frame repainted alone (the frame changed) comes without a
        // WM_PAINT after it.
        PaintControl(nullptr);
        break;
    case WM_PRINT:
        // Restored only when BeforeProc saved a level, so a WM_PRINT without a DC is left alone.
        if (printState_) {
            RestoreDC(reinterpret_cast<HDC>(message.WParam), printState_);
            printState_ = 0;
        }
        PaintControl1(reinterpret_cast<HDC>(message.WParam));
        break;
    case CN_SkinPaintClient:
        // The native edit paints its client area into the caller's DC.
        if (!AnswerSkinCookie(message, [this](HDC dc) {
                // WM_PAINT with a DC in WParam makes the native edit paint into that DC rather
                // than into its window.
                TMessage paint{WM_PAINT, reinterpret_cast<WPARAM>(dc), 0, 0};
                (void)Default(paint);
            }))
            inherited::AfterProc(message);
        break;
    default:
        inherited::AfterProc(message);
        break;
    }
}

void TSkinEdit::DrawControl(HDC dc, const TRect& r)
{
    // The spin control is looked for on every draw until one is found, and only when the skin
    // lists xcSpin.
    if (!spin_ && skinData_->SkinControls().Contains(xcSpin))
        FindUPDown(handle_, skinData_, canvas_);
    // The second white ring lies on the outermost pixels of the client
    // area: an edit with bevels or a border band has them there, inside its
    // own edge, and they stay as the edit drew them.
    DrawFlatFrame(dc, handle_, r, skinData_->Colors[csButtonShadow], HasFrameInside() ? 1 : 2);
}

bool TSkinEdit::HasFrameInside() const
{
    const auto* control = dynamic_cast<const TWinControl*>(control_);
    // False when control_ is not a TWinControl, which gives two white rings.
    return control && !(control->FrameInsets() == TRect());
}

void TSkinEdit::FindUPDown(HWND window, TSkinData* data, TCanvas* canvas)
{
    // Children are walked from the top of the Z order; only the first match gets a skin.
    for (HWND child = GetTopWindow(window); child; child = GetWindow(child, GW_HWNDNEXT)) {
        char name[101] = {};
        // The class name is cut to 100 characters and lowercased, so "MySpinButton" matches
        // through "spin".
        GetClassNameA(child, name, sizeof name);
        const AnsiString lower = LowerCase(AnsiString(name));
        if (lower != "msctls_updown32" && lower.Pos("spin") == 0 && lower.Pos("updown") == 0)
            continue;
        // The spin skin lives as long as this one.
        auto* spin = new TSkinUpDown(this);
        spin_ = AttachHeld(spin, [&] { spin->Inithwnd(child, data, canvas, skinForm_); });
        // AttachHeld may give nullptr; Inset is set only on a skin that attached. The search still
        // stops after the first match either way.
        if (spin_)
            spin_->Inset = true;
        return;
    }
}

void TSkinEdit::Notification(TComponent* component, TOperation operation)
{
    inherited::Notification(component, operation);
    // Drops the pointer when the spin skin is freed, so later draws look for a spin control again.
    if (operation == opRemove && component == spin_)
        spin_ = nullptr;
}

void TSkinEdit::ActiveChanged() { SwitchAlong(spin_); }

void TSkinEdit::PaintControl1(HDC dc)
{
    RECT screen{};
    if (!GetWindowRect(handle_, &screen))
        return;
    // The screen rectangle is kept, while drawing uses the same size placed at the origin.
    windowRect_ = Rect(screen.left, screen.top, screen.right, screen.bottom);
    const TRect r = Rect(0, 0, screen.right - screen.left, screen.bottom - screen.top);
    if (dc) {
        DrawControl1(dc, r);
        return;
    }
    // A window DC is used because the frame lies outside the client area.
    HDC window = GetWindowDC(handle_);
    if (!window)
        return;
    DrawControl1(window, r);
    ReleaseDC(handle_, window);
}

void TSkinEdit::DrawControl1(HDC dc, const TRect& r)
{
    const RECT client = ClientOf(handle_);
    // The window must be at least 3 pixels wider and taller than its client. Example: a 100-wide
    // window with a 98-wide client gives 98 >= 98, so nothing is drawn.
    if (client.right >= r.Right - 2 || client.bottom >= r.Bottom - 2)
        return;
    const TRect inner = Inflated(r, -1);
    const RECT innerRect{inner.Left, inner.Top, inner.Right, inner.Bottom};
    // The inner line takes the DC's current brush; the shadow line is drawn around it afterwards.
    FrameRect(dc, &innerRect, static_cast<HBRUSH>(GetCurrentObject(dc, OBJ_BRUSH)));
    FrameColour(dc, r, skinData_->Colors[csButtonShadow]);
}

// ---- TSkinDateTime ----------------------------------------------------------------------------

PLATFORM_CLASS_INFO(TSkinDateTime, TSkinControl)

TSkinDateTime::TSkinDateTime(TComponent* owner) : TSkinControl(owner) {}

TSkinDateTime::~TSkinDateTime() { TArrowButton::Free(arrow_); }

void TSkinDateTime::Init(TWinSkinFormBase* skinForm, TSkinData* data, TCanvas* canvas, bool useSkinColor)
{
    // A second Init is ignored, so only one arrow button is ever created.
    if (Initialized())
        return;
    inherited::Init(skinForm, data, canvas, useSkinColor);
    // Without a TWinControl there is no window to parent the arrow to, so the picker keeps its own
    // button.
    auto* picker = dynamic_cast<TWinControl*>(control_);
    if (!picker)
        return;
    arrow_ = new TArrowButton(this);
    arrow_->Attach(this, picker);
}

void TSkinDateTime::Unsubclass()
{
    inherited::Unsubclass();
    // A picker's window that went took the button's with it.
    if (arrow_ && State() != 6)
        arrow_->LetGo();
}

void TSkinDateTime::ActiveChanged()
{
    // Hidden while the skin stands aside, so the picker's own button shows.
    if (arrow_)
        arrow_->SetVisible(!StandsAside());
}

void TSkinDateTime::AfterProc(TMessage& message)
{
    // On a resize the button repaints, and on WM_NCPAINT the frame is drawn after the native one.
    if (message.Msg == WM_SIZE && arrow_)
        arrow_->Repaint();
    else if (message.Msg == WM_NCPAINT)
        PaintControl(nullptr);
    else
        inherited::AfterProc(message);
}

void TSkinDateTime::DrawControl(HDC dc, const TRect& r)
{
    // The button is moved first so that it follows the picker's current width.
    if (arrow_)
        arrow_->MoveArrow(r);
    DrawFlatFrame(dc, handle_, r, skinData_->Colors[csButtonShadow], 1);
}

// ---- TArrowButton -----------------------------------------------------------------------------

PLATFORM_CLASS_INFO(TArrowButton, TCustomControl)

TArrowButton::TArrowButton(TComponent* owner)
    : TSkinOwnedWindow<TCustomControl>(owner), buttonWidth_(GetSystemMetrics(SM_CXHSCROLL))
{
    SetTabStop(false);
    // The arrow lights up under the pointer.
    ListenToMouseEnterLeave(true);
}

bool TArrowButton::RightToLeft() const
{
    // With WS_EX_LEFTSCROLLBAR the button sits at the picker's left edge.
    return (GetWindowLongPtrW(pickerWindow_, GWL_EXSTYLE) & WS_EX_LEFTSCROLLBAR) != 0;
}

void TArrowButton::Attach(TSkinDateTime* skin, TWinControl* picker)
{
    skin_ = skin;
    picker_ = picker;
    pickerWindow_ = picker->Handle();
    RECT window{};
    GetWindowRect(pickerWindow_, &window);
    // Example: a 120-wide picker with buttonWidth_ 17 places the button at 120 - 17 - 4 = 99; its
    // height is the picker's minus 4.
    const int left = RightToLeft() ? 2 : window.right - window.left - buttonWidth_ - 4;
    SetBounds(left, 0, buttonWidth_, picker->Height() - 4);
    SetParentWindow(pickerWindow_);
    const LONG_PTR style = GetWindowLongPtrW(pickerWindow_, GWL_STYLE);
    // Records whether WS_CLIPCHILDREN was added, so that LetGo removes only a style the picker did
    // not have before.
    clipChildrenAdded_ = !(style & WS_CLIPCHILDREN);
    SetWindowLongPtrW(pickerWindow_, GWL_STYLE, style | WS_CLIPCHILDREN);
}

void TArrowButton::LetGo()
{
    SetVisible(false);
    // The picker's window may already be destroyed by this point, so it is checked before its
    // style is changed.
    if (clipChildrenAdded_ && IsWindow(pickerWindow_))
        SetWindowLongPtrW(pickerWindow_, GWL_STYLE, GetWindowLongPtrW(pickerWindow_, GWL_STYLE) & ~WS_CLIPCHILDREN);
    clipChildrenAdded_ = false;
}

void TArrowButton::MoveArrow(const TRect& r)
{
    // Uses the same placement as Attach, taking the width from r.
    SetLeft(RightToLeft() ? 2 : r.Right - buttonWidth_ - 4);
}

void TArrowButton::Dispatch(TMessage& message)
{
    // Its skin is gone.
    if (Released()) {
        inherited::Dispatch(message);
        return;
    }
    switch (message.Msg) {
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE:
        // A disabled picker never shows the hot look.
        if (picker_ && picker_->Enabled()) {
            hot_ = message.Msg == CM_MOUSEENTER;
            Invalidate();
        }
        break;
    case WM_LBUTTONDOWN: {
        inherited::Dispatch(message);
        // The picker opens its calendar as if the click had been on its own
        // button at the same place.
        const LPARAM at = MAKELPARAM(GET_X_LPARAM(message.LParam) + Left(), GET_Y_LPARAM(message.LParam) + Top());
        PostMessageW(pickerWindow_, WM_LBUTTONDOWN, message.WParam, at);
        PostMessageW(pickerWindow_, WM_LBUTTONUP, message.WParam, at);
        Invalidate();
        return;
    }
    case WM_LBUTTONUP:
        inherited::Dispatch(message);
        ::SetFocus(pickerWindow_);
        return;
    default:
        break;
    }
    inherited::Dispatch(message);
}

void TArrowButton::Paint()
{
    // There is nothing to draw before Attach or after the skin has let go.
    if (!picker_ || Released())
        return;
    const TSkinData* data = skin_->skinData_;
    // Has the same height as in SetBounds, the picker's height minus 4.
    const TRect target = Rect(0, 0, Width(), picker_->Height() - 4);
    TCanvas* canvas = Canvas();
    canvas->Brush()->SetColor(data->Colors[csButtonFace]);
    canvas->FillRect(target);
    const TDataSkinObject* arrow = data->ComboxArrow.get();
    if (!arrow || arrow->Map->Empty()) {
        // Without the picture: a small arrow on the face.
        const int x = target.Width() / 2, y = target.Height() / 2 - 1;
        canvas->Pen()->SetColor(data->Colors[csButtonShadow]);
        for (int row = 0; row < 3; ++row) {
            canvas->MoveTo(x - 2 + row, y + row);
            canvas->LineTo(x + 3 - row, y + row);
        }
        return;
    }
    // Frame 4 while hot, frame 1 otherwise; FrameRect cuts it from the ComboxArrow picture's Frame
    // frames.
    const int frame = hot_ ? 4 : 1;
    canvas->CopyRect(target, arrow->Map->Canvas(), FrameRect(arrow->Map.get(), frame, arrow->Frame, false));
}
