// Labels, buttons, check boxes, edits, memos, combo boxes and group boxes.
#include "StdCtrls.h"

#include "ButtonGlyph.h"
#include "DragDock.h"
#include "FormReader.h"
#include "Forms.h"

#include <windowsx.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Text of a window in GBK, as sent by message (works for any edit).
void SendText(HWND window, const AnsiString& text) { SendMessageW(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(GbkToWide(text).c_str())); }

// Measures how text lays out in font, using DrawTextW with DT_CALCRECT on the screen's device
// context, and returns the width and height of that layout. A width of 0 lets a single line grow
// as far as it needs. With DT_WORDBREAK in flags, width is the limit the lines wrap at.
TPoint MeasureText(TFont* font, const AnsiString& text, UINT flags, int width)
{
    // The screen's device context is borrowed only to measure. The old font is put back and the
    // context is released before returning.
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font->Handle());
    // An empty text is measured as one space, so an empty caption still gets the height of one
    // line rather than zero.
    std::wstring wide = GbkToWide(text.IsEmpty() ? AnsiString(" ") : text);
    // The rectangle starts at the origin, so the right and bottom that DT_CALCRECT writes back are
    // the text's width and height.
    RECT r{0, 0, width, 0};
    DrawTextW(dc, wide.c_str(), static_cast<int>(wide.size()), &r, flags | DT_CALCRECT);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return {r.right, r.bottom};
}

// Draws text, converted from GBK, in color on dc. The background is left as it is, so the caller
// fills it first when it wants one. The font stays selected in dc afterwards.
void DrawWideText(HDC dc, TFont* font, TColor color, const AnsiString& text, RECT& r, UINT flags)
{
    SelectObject(dc, font->Handle());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, static_cast<COLORREF>(ColorToRGB(color)));
    std::wstring wide = GbkToWide(text);
    DrawTextW(dc, wide.c_str(), static_cast<int>(wide.size()), &r, flags);
}

}  // namespace

// ---- TLabel ----------------------------------------------------------------------------

PLATFORM_CLASS_INFO(TLabel, TGraphicControl)

void TLabel::Publish(TClassBuilder<TLabel>& c)
{
    // Registers the label's published properties by name, with their getters and setters, in the
    // class library's class builder.
    c.Property("Caption", &TLabel::Caption, &TLabel::SetCaption);
    c.Enum("Alignment", "TAlignment", {"taLeftJustify", "taRightJustify", "taCenter"}, &TLabel::Alignment, &TLabel::SetAlignment);
    c.Property("AutoSize", &TLabel::AutoSize, &TLabel::SetAutoSize);
    c.Property("Transparent", &TLabel::Transparent, &TLabel::SetTransparent);
    c.Property("WordWrap", &TLabel::WordWrap, &TLabel::SetWordWrap);
    // ShowAccelChar is registered with a stated default of 1 (on).
    c.Property("ShowAccelChar", &TLabel::ShowAccelChar, &TLabel::SetShowAccelChar).Default(1);
    c.Enum("Layout", "TTextLayout", {"tlTop", "tlCenter", "tlBottom"}, &TLabel::Layout, &TLabel::SetLayout)
        .Default(tlTop);
    c.Property("FocusControl", &TLabel::FocusControl, &TLabel::SetFocusControl);
}

// A new label is 65 by 13 pixels and takes its parent's colour.
TLabel::TLabel(TComponent* owner) : TGraphicControl(owner)
{
    width_ = 65;
    height_ = 13;
    parentColor_ = true;
}

// Only the painting depends on alignment; the size does not (AdjustBounds measures without the
// alignment bits), so a repaint is enough.
void TLabel::SetAlignment(TAlignment value)
{
    if (alignment_ == value)
        return;
    alignment_ = value;
    Invalidate();
}

// There is no check for an unchanged value, so setting AutoSize to true again measures the caption
// once more.
void TLabel::SetAutoSize(bool value)
{
    autoSize_ = value;
    AdjustBounds();
}

void TLabel::SetTransparent(bool value)
{
    if (transparent_ == value)
        return;
    transparent_ = value;
    Invalidate();
}

// Word wrap changes both the measured size and the painted lines, so the bounds are recomputed
// before the repaint.
void TLabel::SetWordWrap(bool value)
{
    if (wordWrap_ == value)
        return;
    wordWrap_ = value;
    AdjustBounds();
    Invalidate();
}

// The prefix setting changes the text's width. With the prefix shown, "&File" is drawn and
// measured as "File" with the F underlined. With it off, DT_NOPREFIX prints the "&" as well.
void TLabel::SetShowAccelChar(bool value)
{
    if (showAccelChar_ == value)
        return;
    showAccelChar_ = value;
    AdjustBounds();
    Invalidate();
}

void TLabel::SetLayout(TTextLayout value)
{
    if (layout_ == value)
        return;
    layout_ = value;
    Invalidate();
}

// Drops the reference when the focus control is removed, so DialogChar never reaches a freed
// control.
void TLabel::Notification(TComponent* component, TOperation operation)
{
    TGraphicControl::Notification(component, operation);
    if (operation == opRemove && component == focusControl_)
        focusControl_ = nullptr;
}

// Handles an accelerator character sent to the label. It succeeds only when there is a focus
// control, the label is enabled, the prefix is shown, the key matches the caption's accelerator
// and the target can take the focus. For example, with the caption "&Name", the key N moves the
// focus to FocusControl and answers true.
bool TLabel::DialogChar(WPARAM key)
{
    if (!focusControl_ || !Enabled() || !showAccelChar_ || !IsAccel(key, Caption()) || !focusControl_->CanFocus())
        return false;
    focusControl_->SetFocus();
    return true;
}

// AdjustBounds does nothing while loading, so it runs here once, after every property has been
// read.
void TLabel::Loaded()
{
    TGraphicControl::Loaded();
    AdjustBounds();
}

// Builds the DrawText flags that measuring and painting share, so the measured size matches what
// Paint draws.
UINT TLabel::TextFlags() const
{
    UINT flags = DT_EXPANDTABS;
    flags |= alignment_ == taRightJustify ? DT_RIGHT : alignment_ == taCenter ? DT_CENTER : DT_LEFT;
    if (wordWrap_)
        flags |= DT_WORDBREAK;
    if (!showAccelChar_)
        flags |= DT_NOPREFIX;
    return flags;
}

// Sizes the label to its caption when AutoSize is on, but not while loading. The alignment bits
// are left out of the flags because they do not change the size. A right-justified label keeps its
// right edge fixed: with left 10, width 65 and a caption 40 wide, the new left is 10 + 65 - 40 =
// 35 and the right edge stays at 75.
void TLabel::AdjustBounds()
{
    if (!autoSize_ || ComponentState().Contains(csLoading))
        return;
    // With word wrap, the current width is the wrap limit. Without it, width 0 lets each line grow
    // freely.
    TPoint size = MeasureText(Font(), Caption(), TextFlags() & ~(DT_RIGHT | DT_CENTER), wordWrap_ ? width_ : 0);
    int left = alignment_ == taRightJustify ? left_ + width_ - size.X : left_;
    SetBounds(left, top_, size.X, size.Y);
}

// CM_DIALOGCHAR is answered here and never reaches the base class; a result of 1 tells the sender
// the character was used.
void TLabel::Dispatch(TMessage& m)
{
    if (m.Msg == CM_DIALOGCHAR) {
        m.Result = DialogChar(m.WParam) ? 1 : 0;
        return;
    }
    TGraphicControl::Dispatch(m);
    // The caption or font has already been updated by the base class when it is measured again
    // here.
    if (m.Msg == CM_TEXTCHANGED || m.Msg == CM_FONTCHANGED)
        AdjustBounds();
}

// Fills the background unless Transparent is set, moves the text down for the layout, and draws
// it. A disabled label is drawn embossed.
void TLabel::Paint()
{
    HDC dc = Canvas()->Handle();
    RECT r = ClientRect();
    if (!transparent_) {
        HBRUSH brush = CreateSolidBrush(static_cast<COLORREF>(ColorToRGB(color_)));
        FillRect(dc, &r, brush);
        DeleteObject(brush);
    }
    // The room left under the text sets the offset: tlCenter moves the text down by half of it,
    // tlBottom by all of it. For a client height of 30 and a text height of 13, the room is 17, so
    // a centred text starts 8 pixels down.
    if (layout_ != tlTop) {
        const int textHeight = MeasureText(Font(), Caption(), TextFlags(), r.right - r.left).Y;
        const int room = (r.bottom - r.top) - textHeight;
        r.top += layout_ == tlCenter ? room / 2 : room;
    }
    if (Enabled()) {
        DrawWideText(dc, Font(), Font()->Color(), Caption(), r, TextFlags());
    } else {
        // The disabled look is drawn in two passes: highlight one pixel down and to the right,
        // then shadow in place on top of it.
        OffsetRect(&r, 1, 1);
        DrawWideText(dc, Font(), clBtnHighlight, Caption(), r, TextFlags());
        OffsetRect(&r, -1, -1);
        DrawWideText(dc, Font(), clBtnShadow, Caption(), r, TextFlags());
    }
}

// ---- TButton ------------------------------------------------------------------------

PLATFORM_CLASS_INFO(TButton, TWinControl)

void TButton::Publish(TClassBuilder<TButton>& c)
{
    // Registers the button's published properties; ModalResult is published under the type name
    // TModalResult.
    c.Property("Caption", &TButton::Caption, &TButton::SetCaption);
    c.Property("Default", &TButton::Default, &TButton::SetDefault);
    c.Property("Cancel", &TButton::Cancel, &TButton::SetCancel);
    c.Property("ModalResult", &TButton::ModalResult, &TButton::SetModalResult, "TModalResult");
}

// A new button is 75 by 25 pixels and is a tab stop. Its clicks arrive as BN_CLICKED through
// CN_COMMAND in Dispatch.
TButton::TButton(TComponent* owner) : TWinControl(owner)
{
    width_ = 75;
    height_ = 25;
    SetTabStop(true);
    clickOnMouseUp_ = false;
}

// Makes a window of the system BUTTON class. The default style is chosen from default_ when the
// window is made; later changes go through SetButtonStyle.
void TButton::CreateParams(TCreateParams& params)
{
    TWinControl::CreateParams(params);
    CreateSubClass(params, L"BUTTON");
    params.Style |= default_ ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
}

// The default look depends on the focus as well as on Default. When the button sits on a form
// other than itself, the form gets CM_FOCUSCHANGED again with its active control, so every button
// works out its look from the same rule (see Dispatch). Otherwise the style is set directly.
void TButton::SetDefault(bool value)
{
    if (default_ == value)
        return;
    default_ = value;
    // The look depends on where the focus is as well.
    auto* form = dynamic_cast<TCustomForm*>(GetParentForm(this));
    if (form && form != static_cast<TWinControl*>(this))
        form->Perform(CM_FOCUSCHANGED, 0, reinterpret_cast<LPARAM>(form->ActiveControl()));
    else
        SetButtonStyle(value);
}

// Sets the default look only when it changes: every move of the focus
// asks each button.
void TButton::SetButtonStyle(bool isDefault)
{
    // Without a window there is nothing to restyle; CreateParams picks the style when the window
    // is made.
    if (!HandleAllocated())
        return;
    const LONG_PTR style = isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
    // Only the type bits of the current style are compared. BM_SETSTYLE with TRUE also redraws the
    // button.
    if ((GetWindowLongPtrW(Handle(), GWL_STYLE) & BS_TYPEMASK) != style)
        SendMessageW(Handle(), BM_SETSTYLE, static_cast<WPARAM>(style), TRUE);
}

// A ModalResult other than mrNone is handed to the parent form before the base Click runs.
void TButton::Click()
{
    if (modalResult_ != mrNone)
        if (auto* form = dynamic_cast<TCustomForm*>(GetParentForm(this)))
            form->SetModalResult(modalResult_);
    TWinControl::Click();
}

// CN_COMMAND is the parent handing the button's own WM_COMMAND back to it.
void TButton::Dispatch(TMessage& m)
{
    switch (m.Msg) {
    case CN_COMMAND:
        if (HIWORD(m.WParam) == BN_CLICKED)
            Click();
        m.Result = 0;
        return;
    case CM_FOCUSCHANGED: {
        // The focused button shows the default look; while the focus is on
        // no button, the Default one does.
        auto* focused = reinterpret_cast<TWinControl*>(m.LParam);
        // For example, when another button gets the focus, this one shows the plain look. When an
        // edit gets it, the look follows this button's own Default.
        SetButtonStyle(focused && focused->InheritsFrom("TButton") ? focused == this : default_);
        TWinControl::Dispatch(m);
        return;
    }
    // Enter clicks the focused button, or the Default button when the focus is on no button at
    // all. Escape clicks a Cancel button wherever the focus is. The button must be able to take
    // the focus. A result of 1 marks the key as used. In either case the message is not passed on
    // to the base class.
    case CM_DIALOGKEY: {
        TWinControl* focused = FocusedControl();
        bool focusOnButton = focused && focused->InheritsFrom("TButton");
        bool active = focused == this || (default_ && !focusOnButton);
        if (((m.WParam == VK_RETURN && active) || (m.WParam == VK_ESCAPE && cancel_)) && CanFocus()) {
            Click();
            m.Result = 1;
        }
        return;
    }
    default:
        TWinControl::Dispatch(m);
    }
}

PLATFORM_CLASS_INFO(TBitBtn, TButton)

TBitBtn::TBitBtn(TComponent* owner) : TButton(owner) {}

// Replaces the push-button type with BS_OWNERDRAW, so the system sends WM_DRAWITEM, which comes
// back to the button as CN_DRAWITEM and is painted by DrawItem.
void TBitBtn::CreateParams(TCreateParams& params)
{
    TButton::CreateParams(params);
    params.Style = (params.Style & ~static_cast<DWORD>(BS_TYPEMASK)) | BS_OWNERDRAW;
}

// An owner-drawn button has no system default style to set. The flag is only remembered, and
// DrawItem reads it on the repaint.
void TBitBtn::SetButtonStyle(bool isDefault)
{
    if (isDefault_ == isDefault)
        return;
    isDefault_ = isDefault;
    Invalidate();
}

void TBitBtn::Dispatch(TMessage& m)
{
    switch (m.Msg) {
    case CN_DRAWITEM:
        DrawItem(*reinterpret_cast<DRAWITEMSTRUCT*>(m.LParam));
        m.Result = TRUE;
        return;
    // An owner-drawn button gets the second press of a quick pair as WM_LBUTTONDBLCLK. Passing it
    // on as a plain press makes that second press push the button too.
    case WM_LBUTTONDBLCLK:
        // A double click is a second press, as on a plain push button.
        m.Msg = WM_LBUTTONDOWN;
        DefaultHandler(m);
        return;
    default:
        TButton::Dispatch(m);
    }
}

// Paints the owner-drawn button in layers. First a black frame when it is focused or default. Then
// either the pressed look (shadow frame and plain face) or a raised push frame. Then the glyph and
// caption, inset 2 pixels and shifted 1 pixel while down. Last, the focus ring.
void TBitBtn::DrawItem(const DRAWITEMSTRUCT& item)
{
    HDC dc = item.hDC;
    RECT r = item.rcItem;
    const bool down = item.itemState & ODS_SELECTED;
    const bool focused = item.itemState & ODS_FOCUS;
    if (focused || isDefault_ || Default()) {
        FrameRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        InflateRect(&r, -1, -1);
    }
    if (down) {
        FrameRect(dc, &r, GetSysColorBrush(COLOR_BTNSHADOW));
        InflateRect(&r, -1, -1);
        FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
    } else {
        DrawFrameControl(dc, &r, DFC_BUTTON, DFCS_BUTTONPUSH);
    }
    // The content inset stays 2 pixels inside whatever frames were drawn. While down, it moves 1
    // pixel right and down, so the face looks pushed in.
    TRect content(r.left + 2, r.top + 2, r.right - 2, r.bottom - 2);
    if (down)
        content = TRect(content.Left + 1, content.Top + 1, content.Right + 1, content.Bottom + 1);
    // A temporary canvas wraps the draw message's device context. Its handle is taken off again on
    // every path, including an exception, because the context belongs to the message.
    TCanvas canvas;
    canvas.SetHandle(dc);
    try {
        DrawButtonGlyph(&canvas, content, *this, Caption(), Font(), !Enabled() ? bsDisabled : down ? bsDown : bsUp);
    } catch (...) {
        canvas.SetHandle(nullptr);
        throw;
    }
    canvas.SetHandle(nullptr);
    if (focused) {
        RECT ring{r.left + 2, r.top + 2, r.right - 2, r.bottom - 2};
        DrawFocusRect(dc, &ring);
    }
}

// ---- TCheckBox ---------------------------------------------------------------------

PLATFORM_CLASS_INFO(TCustomCheckBox, TWinControl)
PLATFORM_CLASS_INFO(TCheckBox, TCustomCheckBox)

void TCheckBox::Publish(TClassBuilder<TCheckBox>& c)
{
    // Registers the check box's published properties; State is published as the enum
    // TCheckBoxState.
    c.Property("Caption", &TCheckBox::Caption, &TCheckBox::SetCaption);
    c.Property("Checked", &TCheckBox::Checked, &TCheckBox::SetChecked);
    c.Enum("State", "TCheckBoxState", {"cbUnchecked", "cbChecked", "cbGrayed"}, &TCheckBox::State, &TCheckBox::SetState);
    c.Property("AllowGrayed", &TCheckBox::AllowGrayed, &TCheckBox::SetAllowGrayed);
}

// A new check box is 97 by 17 pixels and is a tab stop.
TCheckBox::TCheckBox(TComponent* owner) : TCustomCheckBox(owner)
{
    width_ = 97;
    height_ = 17;
    SetTabStop(true);
    clickOnMouseUp_ = false;
}

// BS_3STATE does not change its own check state on a click, so state_ stays the only source of the
// state, and Dispatch moves it on.
void TCheckBox::CreateParams(TCreateParams& params)
{
    TWinControl::CreateParams(params);
    CreateSubClass(params, L"BUTTON");
    params.Style |= BS_3STATE;
}

// A new window gets the current state. The state is sent as its number, so the order cbUnchecked,
// cbChecked, cbGrayed has to match BST_UNCHECKED, BST_CHECKED and BST_INDETERMINATE.
void TCheckBox::CreateWnd()
{
    TWinControl::CreateWnd();
    SendMessageW(handle_, BM_SETCHECK, static_cast<WPARAM>(state_), 0);
}

// Every change fires Click, including a change made by code, except while the form is loading.
void TCheckBox::SetState(TCheckBoxState value)
{
    if (state_ == value)
        return;
    state_ = value;
    if (HandleAllocated())
        SendMessageW(handle_, BM_SETCHECK, static_cast<WPARAM>(value), 0);
    if (!ComponentState().Contains(csLoading))
        Click();
}

// A click moves the state on. Unchecked becomes grayed when AllowGrayed is set, else checked.
// Checked becomes unchecked, and grayed becomes checked. With AllowGrayed, clicks cycle unchecked,
// grayed, checked, unchecked.
void TCheckBox::Dispatch(TMessage& m)
{
    if (m.Msg == CN_COMMAND) {
        if (HIWORD(m.WParam) == BN_CLICKED) {
            switch (state_) {
            case cbUnchecked: SetState(allowGrayed_ ? cbGrayed : cbChecked); break;
            case cbChecked: SetState(cbUnchecked); break;
            case cbGrayed: SetState(cbChecked); break;
            }
        }
        m.Result = 0;
        return;
    }
    TWinControl::Dispatch(m);
}

// ---- TCustomEdit and TEdit ------------------------------------------------------------------

PLATFORM_CLASS_INFO(TCustomEdit, TWinControl)

std::initializer_list<const char*> ImeModeIdentifiers()
{
    // The names are in the order of the TImeMode values. TEdit and TMemo both publish ImeMode from
    // this list.
    static const std::initializer_list<const char*> names = {
        "imDisable", "imClose", "imOpen", "imDontCare", "imSAlpha", "imAlpha",
        "imHira", "imSKata", "imKata", "imChinese", "imSHanguel", "imHanguel",
    };
    return names;
}

void TCustomEdit::Publish(TClassBuilder<TCustomEdit>& c)
{
    // AutoSize is published with a stated default of 1, since edits size their height to the font.
    c.Property("AutoSize", &TCustomEdit::AutoSize, &TCustomEdit::SetAutoSize).Default(1);
    c.Property("MaxLength", &TCustomEdit::MaxLength, &TCustomEdit::SetMaxLength);
    c.Property("ReadOnly", &TCustomEdit::ReadOnly, &TCustomEdit::SetReadOnly);
    c.Event("OnChange", &TCustomEdit::OnChange);
}

// A new edit is 121 by 21 pixels with the window colour, and the brush matches that colour so the
// background agrees.
TCustomEdit::TCustomEdit(TComponent* owner) : TWinControl(owner)
{
    width_ = 121;
    height_ = 21;
    color_ = clWindow;
    Brush()->SetColor(color_);
    SetTabStop(true);
    clickOnMouseUp_ = false;
}

// Makes a window of the system EDIT class. Case, read-only, selection and OEM bits are fixed when
// the window is made, so the setters of those that only live in the style recreate it. The border
// is a sunken client edge with Ctl3D, a flat WS_BORDER without it, and nothing for bsNone.
void TCustomEdit::CreateParams(TCreateParams& params)
{
    TWinControl::CreateParams(params);
    CreateSubClass(params, L"EDIT");
    params.Style |= ES_AUTOHSCROLL | ES_AUTOVSCROLL;
    if (readOnly_)
        params.Style |= ES_READONLY;
    if (charCase_ == ecUpperCase)
        params.Style |= ES_UPPERCASE;
    else if (charCase_ == ecLowerCase)
        params.Style |= ES_LOWERCASE;
    if (!hideSelection_)
        params.Style |= ES_NOHIDESEL;
    if (oemConvert_)
        params.Style |= ES_OEMCONVERT;
    if (borderStyle_ == bsNone)
        return;
    if (Ctl3D())
        params.ExStyle |= WS_EX_CLIENTEDGE;
    else
        params.Style |= WS_BORDER;
}

// Every value other than bsNone is kept as bsSingle. The frame is a window style, so the window is
// made again, and the height is recomputed because the frame counts in it.
void TCustomEdit::SetBorderStyle(TFormBorderStyle value)
{
    const TFormBorderStyle style = value == bsNone ? bsNone : bsSingle;
    if (borderStyle_ == style)
        return;
    borderStyle_ = style;
    if (HandleAllocated())
        RecreateWnd();
    AdjustHeight();
}

// There is no check for an unchanged value; turning AutoSize on sizes the height at once.
void TCustomEdit::SetAutoSize(bool value)
{
    autoSize_ = value;
    AdjustHeight();
}

// AdjustHeight does nothing while loading, so the loaded font and border are applied here once.
void TCustomEdit::Loaded()
{
    TWinControl::Loaded();
    AdjustHeight();
}

void TCustomEdit::FontChanged()
{
    TWinControl::FontChanged();
    AdjustHeight();
}

// Ctl3D switches between the sunken edge and the flat line, which is a window style and a
// different frame thickness.
void TCustomEdit::Ctl3DChanged()
{
    if (HandleAllocated())
        RecreateWnd();
    AdjustHeight();
    TWinControl::Ctl3DChanged();
}

void TCustomEdit::BordersChanged()
{
    TWinControl::BordersChanged();
    AdjustHeight();
}

// Sets the height from the font when AutoSize is on. Where SM_CYEDGE is 2, a line height of 13
// gives 13 + 4 + 4 = 21 (with no extra insets), which is the default height.
void TCustomEdit::AdjustHeight()
{
    if (!autoSize_ || ComponentState().Contains(csLoading))
        return;
    // Two pixels of margin above and below the text, inside the sunken
    // edge (two pixels) or the flat line (one).
    const int frame = borderStyle_ == bsNone ? 0
                      : Ctl3D()              ? 2 * GetSystemMetrics(SM_CYEDGE)
                                             : 2 * GetSystemMetrics(SM_CYBORDER);
    // FrameInsets are added on top of the system frame, at the top and at the bottom.
    const TRect insets = FrameInsets();
    SetHeight(Font()->LineHeight() + 4 + frame + insets.Top + insets.Bottom);
}

// settingText_ is held while the window is made, so the EN_CHANGE caused by the window taking its
// first text does not reach OnChange (see Dispatch). It is cleared on an exception too.
void TCustomEdit::CreateWnd()
{
    settingText_ = true;
    try {
        TWinControl::CreateWnd();
    } catch (...) {
        settingText_ = false;
        throw;
    }
    settingText_ = false;
    // The length limit and the password character live only in the window, so a new window gets
    // them again here. Only a positive length is sent.
    if (maxLength_ > 0)
        ApplyMaxLength();
    // The character goes through unsigned char, so a byte from 128 to 255 is passed as that number
    // and is not sign-extended.
    if (passwordChar_)
        SendMessageW(handle_, EM_SETPASSWORDCHAR, static_cast<unsigned char>(passwordChar_), 0);
}

// The case conversion is a window style, so the window is made again.
void TCustomEdit::SetCharCase(TEditCharCase value)
{
    if (charCase_ == value)
        return;
    charCase_ = value;
    RecreateWnd();
}

void TCustomEdit::SetHideSelection(bool value)
{
    if (hideSelection_ == value)
        return;
    hideSelection_ = value;
    RecreateWnd();
}

void TCustomEdit::SetOEMConvert(bool value)
{
    if (oemConvert_ == value)
        return;
    oemConvert_ = value;
    RecreateWnd();
}

// 0 turns masking off. The existing window gets the change by message, and the repaint shows the
// text masked or plain.
void TCustomEdit::SetPasswordChar(char value)
{
    if (passwordChar_ == value)
        return;
    passwordChar_ = value;
    if (HandleAllocated()) {
        SendMessageW(handle_, EM_SETPASSWORDCHAR, static_cast<unsigned char>(value), 0);
        Invalidate();
    }
}

// The value is always stored. A window that exists gets it now; a later window gets it in
// CreateWnd.
void TCustomEdit::SetMaxLength(int value)
{
    maxLength_ = value;
    if (HandleAllocated())
        ApplyMaxLength();
}

void TCustomEdit::ApplyMaxLength() { SendMessageW(handle_, EM_LIMITTEXT, static_cast<WPARAM>(maxLength_), 0); }

void TCustomEdit::SetReadOnly(bool value)
{
    readOnly_ = value;
    if (HandleAllocated())
        SendMessageW(handle_, EM_SETREADONLY, value, 0);
}

// settingText_ is held while the base sets the text, so an EN_CHANGE caused by code does not fire
// OnChange. Only the user's edits do.
void TCustomEdit::SetTextCore(const AnsiString& value)
{
    settingText_ = true;
    try {
        TWinControl::SetTextCore(value);
    } catch (...) {
        settingText_ = false;
        throw;
    }
    settingText_ = false;
}

// OnChange is held back while the control is loading or being destroyed.
void TCustomEdit::Change()
{
    if (OnChange && !ComponentState().Contains(csLoading) && !ComponentState().Contains(csDestroying))
        OnChange(this);
}

void TCustomEdit::Dispatch(TMessage& m)
{
    switch (m.Msg) {
    case CN_COMMAND:
        if (HIWORD(m.WParam) == EN_CHANGE && !settingText_)
            Change();
        m.Result = 0;
        return;
    // pressed_ marks a mouse press in progress. If that press gives the edit the focus,
    // WM_SETFOCUS then leaves the caret where the user clicked instead of selecting everything.
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        // The press places the caret; it takes the focus meanwhile.
        pressed_ = true;
        try {
            TWinControl::Dispatch(m);
        } catch (...) {
            pressed_ = false;
            throw;
        }
        pressed_ = false;
        return;
    case WM_SETFOCUS:
        TWinControl::Dispatch(m);
        // AutoSelect selects the whole text when the focus arrives other than by a press, such as
        // by Tab. Multi-line edits are left out.
        if (autoSelect_ && !pressed_ && HandleAllocated() && !(GetWindowLongW(handle_, GWL_STYLE) & ES_MULTILINE))
            SelectAll();
        return;
    default:
        TWinControl::Dispatch(m);
        return;
    }
}

// EM_GETSEL writes the start of the selection, in the window's UTF-16 characters, through the
// WPARAM pointer.
int TCustomEdit::SelStart()
{
    DWORD start = 0;
    SendMessageW(Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), 0);
    return static_cast<int>(start);
}

// Sending the same value as start and end puts the caret there with nothing selected.
void TCustomEdit::SetSelStart(int value) { SendMessageW(Handle(), EM_SETSEL, static_cast<WPARAM>(value), value); }

// The length is counted in the window's UTF-16 characters, not in GBK bytes.
int TCustomEdit::SelLength()
{
    DWORD start = 0;
    DWORD end = 0;
    SendMessageW(Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return static_cast<int>(end - start);
}

// Keeps the start and moves the end: a start of 3 and a length of 4 select characters 3 to 7.
void TCustomEdit::SetSelLength(int value)
{
    int start = SelStart();
    SendMessageW(Handle(), EM_SETSEL, static_cast<WPARAM>(start), start + value);
}

// The window's offsets count UTF-16 characters, so the text is converted to wide before the cut
// and back to GBK after. A Chinese character counts as one here, though it takes more than one
// byte in GBK.
AnsiString TCustomEdit::SelText()
{
    std::wstring text = GbkToWide(Text());
    DWORD start = 0;
    DWORD end = 0;
    SendMessageW(Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    // The end is capped at the text's length and the start at the end, so substr is never given a
    // start past the text.
    end = std::min<DWORD>(end, static_cast<DWORD>(text.size()));
    start = std::min(start, end);
    return WideToGbk(text.substr(start, end - start));
}

void TCustomEdit::SetSelText(const AnsiString& value)
{
    // TRUE lets the user undo the replacement.
    SendMessageW(Handle(), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(GbkToWide(value).c_str()));
}

// A start of 0 and an end of -1 select the whole text.
void TCustomEdit::SelectAll() { SendMessageW(Handle(), EM_SETSEL, 0, -1); }

PLATFORM_CLASS_INFO(TEdit, TCustomEdit)

void TEdit::Publish(TClassBuilder<TEdit>& c)
{
    // TEdit publishes the edit's properties; ImeMode uses the shared name list with imDontCare as
    // its stated default.
    c.Property("Text", &TEdit::Text, &TEdit::SetText);
    c.Enum("BorderStyle", "TBorderStyle", {"bsNone", "bsSingle"}, &TEdit::BorderStyle, &TEdit::SetBorderStyle)
        .Default(bsSingle);
    c.Property("AutoSelect", &TEdit::AutoSelect, &TEdit::SetAutoSelect).Default(1);
    c.Enum("CharCase", "TEditCharCase", {"ecNormal", "ecUpperCase", "ecLowerCase"}, &TEdit::CharCase, &TEdit::SetCharCase)
        .Default(ecNormal);
    c.Property("HideSelection", &TEdit::HideSelection, &TEdit::SetHideSelection).Default(1);
    c.Enum("ImeMode", "TImeMode", ImeModeIdentifiers(), &TEdit::ImeMode, &TEdit::SetImeMode).Default(imDontCare);
    c.Property("ImeName", &TEdit::ImeName, &TEdit::SetImeName);
    c.Property("OEMConvert", &TEdit::OEMConvert, &TEdit::SetOEMConvert).Default(0);
    c.Property("PasswordChar", &TEdit::PasswordChar, &TEdit::SetPasswordChar).Default(0);
}

TEdit::TEdit(TComponent* owner) : TCustomEdit(owner) {}

// ---- TCustomMemo and TMemo -------------------------------------------------------------------

AnsiString AdjustLineBreaks(const AnsiString& text)
{
    // Turns each CR, each LF and each CR LF pair into CR LF, the line break a multi-line edit
    // shows. For example, "a\nb\rc\r\nd" becomes "a\r\nb\r\nc\r\nd", and "\n\r" counts as two
    // breaks. The result may be longer than the reserved size.
    std::string out;
    out.reserve(static_cast<std::size_t>(text.Length()));
    std::string_view s = text.view();
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\r' || s[i] == '\n') {
            out += "\r\n";
            // A CR followed by LF is one break: the LF is skipped so the pair is not doubled.
            if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n')
                ++i;
        } else {
            out += s[i];
        }
    }
    return AnsiString(std::move(out));
}

namespace {

// The lines of a memo, read from and written to its text.
class MemoStrings : public TStrings {
public:
    // Keeps no lines of its own. Each read splits the memo's current text again, and each change
    // rebuilds the whole text and sets it back. So every access costs a pass over the text.
    explicit MemoStrings(TCustomMemo* memo) : memo_(memo) {}

    int Count() const override { return static_cast<int>(Split().size()); }
    AnsiString Strings(int index) const override
    {
        auto lines = Split();
        CheckIndex(index, static_cast<int>(lines.size()));
        return lines[static_cast<std::size_t>(index)];
    }
    void Insert(int index, const AnsiString& s) override
    {
        auto lines = Split();
        // An index equal to the count is allowed here, which appends a line.
        CheckIndex(index, static_cast<int>(lines.size()) + 1);
        lines.insert(lines.begin() + index, s);
        // Whether the text ended with a break is kept, so inserting or deleting a line does not
        // add or drop the final break.
        Join(lines, EndsWithBreak());
    }
    void Delete(int index) override
    {
        auto lines = Split();
        CheckIndex(index, static_cast<int>(lines.size()));
        lines.erase(lines.begin() + index);
        Join(lines, EndsWithBreak());
    }
    void Clear() override { memo_->SetText(""); }
    // The window's text as it is, so saving writes it byte for byte.
    AnsiString Text() const override { return memo_->Text(); }
    // Breaks are turned into CR LF first, so the multi-line edit shows each line.
    void SetText(const AnsiString& text) override { memo_->SetText(AdjustLineBreaks(text)); }

private:
    // Looks at the last character; indexing counts from 1, so text[Length()] is the last one. An
    // empty text has no final break.
    bool EndsWithBreak() const
    {
        AnsiString text = memo_->Text();
        return text.Length() > 0 && (text[text.Length()] == '\n' || text[text.Length()] == '\r');
    }
    // TStringList's SetText does the splitting into lines.
    std::vector<AnsiString> Split() const
    {
        TStringList list;
        list.SetText(memo_->Text());
        std::vector<AnsiString> lines;
        for (int i = 0; i < list.Count(); ++i)
            lines.push_back(list.Strings(i));
        return lines;
    }
    // Puts CR LF between lines, and one more after the last when finalBreak is set. For example,
    // {"a", "b"} becomes "a\r\nb\r\n" with a final break and "a\r\nb" without one.
    void Join(const std::vector<AnsiString>& lines, bool finalBreak)
    {
        AnsiString text;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            text += lines[i];
            if (i + 1 < lines.size() || finalBreak)
                text += "\r\n";
        }
        memo_->SetText(text);
    }
    // The memo this object reads and writes; the memo holds this object through lines_.
    TCustomMemo* memo_;
};

}  // namespace

PLATFORM_CLASS_INFO(TCustomMemo, TCustomEdit)

void TCustomMemo::Publish(TClassBuilder<TCustomMemo>& c)
{
    // A memo holds many lines: its height is its own.
    c.Property("AutoSize", &TCustomMemo::AutoSize, &TCustomMemo::SetAutoSize).Default(0);
}

// A new memo is 185 by 89 pixels. AutoSize is off, so AdjustHeight never shrinks it to one line.
TCustomMemo::TCustomMemo(TComponent* owner) : TCustomEdit(owner), lines_(std::make_unique<MemoStrings>(this))
{
    width_ = 185;
    height_ = 89;
    autoSize_ = false;
}

TCustomMemo::~TCustomMemo() = default;

// ES_AUTOHSCROLL is taken out and added back only when lines must not wrap, that is without word
// wrap or with a horizontal bar; a multi-line edit without it wraps. ES_WANTRETURN makes Enter
// start a new line even where a dialog would take the key.
void TCustomMemo::CreateParams(TCreateParams& params)
{
    TCustomEdit::CreateParams(params);
    params.Style &= ~static_cast<DWORD>(ES_AUTOHSCROLL);
    params.Style |= ES_MULTILINE | ES_WANTRETURN;
    params.Style |= alignment_ == taRightJustify ? ES_RIGHT : alignment_ == taCenter ? ES_CENTER : ES_LEFT;
    if (!wordWrap_ || scrollBars_ == ssHorizontal || scrollBars_ == ssBoth)
        params.Style |= ES_AUTOHSCROLL;
    if (scrollBars_ == ssVertical || scrollBars_ == ssBoth)
        params.Style |= WS_VSCROLL;
    if (scrollBars_ == ssHorizontal || scrollBars_ == ssBoth)
        params.Style |= WS_HSCROLL;
}

// Scroll bars are window styles, so the window is made again.
void TCustomMemo::SetScrollBars(TScrollStyle value)
{
    if (scrollBars_ == value)
        return;
    scrollBars_ = value;
    RecreateWnd();
}

void TCustomMemo::SetWordWrap(bool value)
{
    if (wordWrap_ == value)
        return;
    wordWrap_ = value;
    RecreateWnd();
}

// The change goes through the virtual AlignmentChanged, so a derived class can apply it its own
// way.
void TCustomMemo::SetAlignment(TAlignment value)
{
    if (alignment_ == value)
        return;
    alignment_ = value;
    AlignmentChanged();
}

// The ES_ alignment bits are fixed when the window is made, so the window is made again.
void TCustomMemo::AlignmentChanged() { RecreateWnd(); }

// Enter without WantReturns types nothing: a rich edit types it as the key
// goes down, a memo as its character comes.
bool TCustomMemo::DoKeyDown(TMessage& m)
{
    if (TCustomEdit::DoKeyDown(m))
        return true;
    // Only a plain Enter without WantReturns is taken; with Ctrl held (GetKeyState below 0), the
    // key goes on.
    return m.Msg == WM_KEYDOWN && m.WParam == VK_RETURN && !wantReturns_ && GetKeyState(VK_CONTROL) >= 0;
}

// Without WantReturns, the CR character is cleared so nothing is typed.
void TCustomMemo::KeyPress(char& key)
{
    TCustomEdit::KeyPress(key);
    if (key == '\r' && !wantReturns_)
        key = 0;
}

void TCustomMemo::Dispatch(TMessage& m)
{
    // Answers whether the memo keeps Enter and Tab for itself. Answering 0 leaves them to the
    // form, so Enter reaches the default button and Tab moves the focus.
    if (m.Msg == CM_WANTSPECIALKEY) {
        m.Result = (m.WParam == VK_RETURN && wantReturns_) || (m.WParam == VK_TAB && wantTabs_) ? 1 : 0;
        return;
    }
    TCustomEdit::Dispatch(m);
}

PLATFORM_CLASS_INFO(TMemo, TCustomMemo)

void TMemo::Publish(TClassBuilder<TMemo>& c)
{
    // TMemo publishes the memo's properties, Lines among them, with the stated defaults
    // WantReturns on and WantTabs off.
    c.Property("Lines", &TMemo::Lines, &TMemo::SetLines);
    c.Enum("ScrollBars", "TScrollStyle", {"ssNone", "ssHorizontal", "ssVertical", "ssBoth"}, &TMemo::ScrollBars, &TMemo::SetScrollBars);
    c.Property("WordWrap", &TMemo::WordWrap, &TMemo::SetWordWrap);
    c.Property("WantReturns", &TMemo::WantReturns, &TMemo::SetWantReturns).Default(1);
    c.Property("WantTabs", &TMemo::WantTabs, &TMemo::SetWantTabs).Default(0);
    c.Enum("BorderStyle", "TBorderStyle", {"bsNone", "bsSingle"}, &TMemo::BorderStyle, &TMemo::SetBorderStyle)
        .Default(bsSingle);
    c.Enum("Alignment", "TAlignment", {"taLeftJustify", "taRightJustify", "taCenter"}, &TMemo::Alignment, &TMemo::SetAlignment)
        .Default(taLeftJustify);
    c.Property("HideSelection", &TMemo::HideSelection, &TMemo::SetHideSelection).Default(1);
    c.Enum("ImeMode", "TImeMode", ImeModeIdentifiers(), &TMemo::ImeMode, &TMemo::SetImeMode).Default(imDontCare);
    c.Property("ImeName", &TMemo::ImeName, &TMemo::SetImeName);
    c.Property("OEMConvert", &TMemo::OEMConvert, &TMemo::SetOEMConvert).Default(0);
}

TMemo::TMemo(TComponent* owner) : TCustomMemo(owner) {}

// ---- TComboBox ------------------------------------------------------------------------------

// The items, kept by the control and mirrored into its window.
class TComboBox::ItemStrings : public TStrings {
public:
    // The strings and their objects are kept in list_ and the window is given the same changes at
    // the same indexes, so the two stay in step. Load refills a new window.
    explicit ItemStrings(TComboBox* combo) : combo_(combo) {}

    int Count() const override { return list_.Count(); }
    AnsiString Strings(int index) const override { return list_.Strings(index); }
    TObject* Objects(int index) const override { return list_.Objects(index); }
    void SetObjects(int index, TObject* object) override { list_.SetObjects(index, object); }
    void Insert(int index, const AnsiString& s) override
    {
        // The list changes first; the window gets the same insert only when it exists.
        list_.Insert(index, s);
        if (combo_->HandleAllocated())
            SendMessageW(combo_->handle_, CB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(GbkToWide(s).c_str()));
    }
    void Delete(int index) override
    {
        list_.Delete(index);
        if (combo_->HandleAllocated())
            SendMessageW(combo_->handle_, CB_DELETESTRING, static_cast<WPARAM>(index), 0);
    }
    // The typed text stays, as the user left it.
    void Clear() override
    {
        // itemIndex_ goes back to -1. The typed text is read before CB_RESETCONTENT and put back
        // afterwards for the styles with an edit part; list styles have no free text to keep.
        list_.Clear();
        combo_->itemIndex_ = -1;
        if (!combo_->HandleAllocated())
            return;
        AnsiString text = combo_->Text();
        SendMessageW(combo_->handle_, CB_RESETCONTENT, 0, 0);
        if (!combo_->IsListStyle())
            combo_->SetTextCore(text);
    }
    // Fills the new window.
    void Load()
    {
        // Adds each string in order, to a window that has just been made by CreateWnd.
        for (int i = 0; i < list_.Count(); ++i)
            SendMessageW(combo_->handle_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(GbkToWide(list_.Strings(i)).c_str()));
    }

private:
    TComboBox* combo_;
    TStringList list_;
};

PLATFORM_CLASS_INFO(TCustomComboBox, TWinControl)
PLATFORM_CLASS_INFO(TComboBox, TCustomComboBox)

void TComboBox::Publish(TClassBuilder<TComboBox>& c)
{
    c.Enum("Style", "TComboBoxStyle", {"csDropDown", "csSimple", "csDropDownList", "csOwnerDrawFixed", "csOwnerDrawVariable"},
           &TComboBox::Style, &TComboBox::SetStyle);
    c.Property("Items", &TComboBox::Items, &TComboBox::SetItems);
    c.Property("ItemIndex", &TComboBox::ItemIndex, &TComboBox::SetItemIndex);
    c.Property("Text", &TComboBox::Text, &TComboBox::SetText);
    c.Property("ItemHeight", &TComboBox::ItemHeight, &TComboBox::SetItemHeight);
    c.Property("DropDownCount", &TComboBox::DropDownCount, &TComboBox::SetDropDownCount);
    c.Event("OnChange", &TComboBox::OnChange);
    c.Event("OnDropDown", &TComboBox::OnDropDown);
    c.Event("OnCloseUp", &TComboBox::OnCloseUp);
    c.Event("OnDrawItem", &TComboBox::OnDrawItem, "TDrawItemEvent");
}

// canvas_ is the canvas that owner-drawn items are painted on.
TComboBox::TComboBox(TComponent* owner)
    : TCustomComboBox(owner), items_(std::make_unique<ItemStrings>(this)), canvas_(std::make_unique<TCanvas>())
{
    width_ = 145;
    height_ = 21;
    color_ = clWindow;
    Brush()->SetColor(color_);
    SetTabStop(true);
    clickOnMouseUp_ = false;
}

// Destroying comes first, so Change, which checks csDestroying, stays quiet while the window goes.
TComboBox::~TComboBox()
{
    // The edit part's procedure calls into this object until the window
    // goes: it goes while the object is still whole.
    Destroying();
    DestroyHandle();
}

// A simple combo box shows its list within its own height; the others keep
// room below for the list they drop down.
int TComboBox::WindowHeight() const
{
    // Gives the window room for the dropped list. With a height of 21, DropDownCount 8 and an
    // ItemHeight of 16, it is 21 + 8 * 18 + 4 = 169. A count below 1 still leaves room for one
    // row.
    return style_ == csSimple ? height_ : height_ + std::max(dropDownCount_, 1) * (itemHeight_ + 2) + 4;
}

// Makes a window of the system COMBOBOX class. The owner-drawn styles are drop-down lists with
// CBS_HASSTRINGS, so the window keeps the strings although the items are painted by
// DrawItemMessage.
void TComboBox::CreateParams(TCreateParams& params)
{
    TWinControl::CreateParams(params);
    CreateSubClass(params, L"COMBOBOX");
    params.Style |= WS_VSCROLL | CBS_AUTOHSCROLL;
    switch (style_) {
    case csDropDown: params.Style |= CBS_DROPDOWN; break;
    case csSimple: params.Style |= CBS_SIMPLE; break;
    case csDropDownList: params.Style |= CBS_DROPDOWNLIST; break;
    case csOwnerDrawFixed: params.Style |= CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS; break;
    case csOwnerDrawVariable: params.Style |= CBS_DROPDOWNLIST | CBS_OWNERDRAWVARIABLE | CBS_HASSTRINGS; break;
    }
}

// settingText_ covers making the window, loading the items and restoring the choice, so none of
// the notifications these cause reach OnChange. It is cleared on an exception too.
void TComboBox::CreateWnd()
{
    settingText_ = true;
    try {
        TWinControl::CreateWnd();
        static_cast<ItemStrings*>(items_.get())->Load();
        // The stored choice wins. Without one, a style with an edit part gets the stored text
        // instead.
        if (itemIndex_ >= 0)
            SendMessageW(handle_, CB_SETCURSEL, static_cast<WPARAM>(itemIndex_), 0);
        else if (!IsListStyle())
            SendText(handle_, text_);
    } catch (...) {
        settingText_ = false;
        throw;
    }
    settingText_ = false;
    // The edit part exists only after the window is made, so it is subclassed last.
    SubclassEdit();
}

// Lays EditWndProc over the procedure of the combo box's Edit child, keeping the previous
// procedure in defEditProc_ to pass messages on. List styles have no edit part.
void TComboBox::SubclassEdit()
{
    if (IsListStyle())
        return;
    // Asking for the parent's window in CreateWnd may have made this
    // window, edit part and all, already: a second procedure of ours over
    // the first would call itself.
    HWND edit = FindWindowExW(handle_, nullptr, L"Edit", nullptr);
    if (!edit || edit == editHandle_)
        return;
    editHandle_ = edit;
    editInstance_ = MakeObjectInstance(TWndMethod(this, &TComboBox::EditWndProc));
    defEditProc_ = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(editHandle_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(editInstance_)));
}

// The edit part went before the combo box's last message: its procedures,
// ours among them (a skin may have laid its own over it), are called no more.
void TComboBox::WindowEnded()
{
    TCustomComboBox::WindowEnded();
    FreeObjectInstance(editInstance_);
    editInstance_ = nullptr;
    defEditProc_ = nullptr;
    editHandle_ = nullptr;
}

// Handle and procedure are copied before anything else, because the callout may free this control
// and its members could not be read afterwards.
void TComboBox::EditWndProc(TMessage& m)
{
    HWND edit = editHandle_;
    const WNDPROC editProc = defEditProc_;
    if (m.Msg == WM_LBUTTONDOWN || m.Msg == WM_MOUSEMOVE || m.Msg == WM_LBUTTONUP) {
        // The edit part reports mouse positions in its own client coordinates; the drag wants
        // screen coordinates.
        POINT screen{GET_X_LPARAM(m.LParam), GET_Y_LPARAM(m.LParam)};
        ::ClientToScreen(edit, &screen);
        // The drag's start calls the program, which may free this control.
        if (!LifeMark().CallOut([&] { TDragOperation::Mouse(DragWhole(), m.Msg, m.WParam, {screen.x, screen.y}); })
            || !IsWindow(edit))
            return;
    }
    // Every message that is not cut short here goes on to the procedure that was there before.
    m.Result = CallWindowProcW(editProc, edit, m.Msg, m.WParam, m.LParam);
}

void TComboBox::SetStyle(TComboBoxStyle value)
{
    if (style_ == value)
        return;
    style_ = value;
    RecreateWnd();
}

// The value is always stored for WindowHeight and CN_MEASUREITEM; only the owner-drawn styles take
// it by message.
void TComboBox::SetItemHeight(int value)
{
    itemHeight_ = value;
    if (HandleAllocated() && (style_ == csOwnerDrawFixed || style_ == csOwnerDrawVariable))
        SendMessageW(handle_, CB_SETITEMHEIGHT, 0, value);
}

// With a window, the window's selection is read, which is -1 when nothing is chosen. Without one,
// the stored index is returned.
int TComboBox::ItemIndex() const
{
    if (!handle_)
        return itemIndex_;
    return static_cast<int>(SendMessageW(handle_, CB_GETCURSEL, 0, 0));
}

// An index out of range clears the choice: with 5 items, 7 becomes -1 and the text becomes empty.
// text_ follows the chosen item, so GetText without a window returns it.
void TComboBox::SetItemIndex(int value)
{
    if (value < -1 || value >= items_->Count())
        value = -1;
    itemIndex_ = value;
    text_ = value >= 0 ? items_->Strings(value) : AnsiString();
    if (!handle_)
        return;
    // Any notification the selection causes is ignored in Dispatch while settingText_ is held.
    settingText_ = true;
    SendMessageW(handle_, CB_SETCURSEL, static_cast<WPARAM>(value), 0);
    settingText_ = false;
}

AnsiString TComboBox::GetText() const
{
    if (!handle_)
        return text_;
    return TWinControl::GetText();
}

// A list style has no free text, so the text picks the item that equals it. With items "Red" and
// "Blue", "Blue" chooses index 1, and "Green" clears the choice.
void TComboBox::SetTextCore(const AnsiString& value)
{
    if (IsListStyle()) {
        SetItemIndex(items_->IndexOf(value));
        return;
    }
    text_ = value;
    if (!handle_)
        return;
    settingText_ = true;
    SendText(handle_, value);
    settingText_ = false;
}

bool TComboBox::Focused() const
{
    HWND focus = GetFocus();
    // The focus in the edit part counts as focus on the combo box.
    return handle_ && focus && (focus == handle_ || IsChild(handle_, focus));
}

bool TComboBox::DroppedDown() const { return handle_ && SendMessageW(handle_, CB_GETDROPPEDSTATE, 0, 0) != 0; }

void TComboBox::Change()
{
    if (OnChange && !ComponentState().Contains(csLoading) && !ComponentState().Contains(csDestroying))
        OnChange(this);
}

void TComboBox::Dispatch(TMessage& m)
{
    switch (m.Msg) {
    case CN_COMMAND:
        // Notifications caused by code are dropped while settingText_ is held.
        if (settingText_) {
            m.Result = 0;
            return;
        }
        switch (HIWORD(m.WParam)) {
        case CBN_SELCHANGE: {
            // The edit part shows the choice only after this notification;
            // OnChange must already see it.
            int index = ItemIndex();
            // The stored index follows the user's choice, so it survives the window being made
            // again.
            itemIndex_ = index;
            if (index >= 0) {
                settingText_ = true;
                SendText(handle_, items_->Strings(index));
                settingText_ = false;
            }
            Change();
            break;
        }
        // Text typed into the edit part also counts as a change.
        case CBN_EDITCHANGE:
            Change();
            break;
        case CBN_DROPDOWN:
            if (OnDropDown)
                OnDropDown(this);
            break;
        case CBN_CLOSEUP:
            if (OnCloseUp)
                OnCloseUp(this);
            break;
        case CBN_SETFOCUS:
            // With an edit part the focus is in that system window, which
            // never reaches this control as WM_SETFOCUS.
            if (!IsListStyle())
                FocusEntered();
            break;
        case CBN_KILLFOCUS:
            if (!IsListStyle())
                FocusLeft();
            break;
        default:
            break;
        }
        m.Result = 0;
        return;
    case CN_MEASUREITEM:
        // Every item is given the same height, the variable style included.
        reinterpret_cast<MEASUREITEMSTRUCT*>(m.LParam)->itemHeight = static_cast<UINT>(itemHeight_);
        m.Result = TRUE;
        return;
    case CN_DRAWITEM:
        DrawItemMessage(*reinterpret_cast<DRAWITEMSTRUCT*>(m.LParam));
        m.Result = TRUE;
        return;
    case CM_WANTSPECIALKEY:
        // While the list is dropped, the combo box keeps Enter and Escape for closing it, so they
        // do not reach the form's default or cancel button.
        m.Result = (m.WParam == VK_RETURN || m.WParam == VK_ESCAPE) && DroppedDown() ? 1 : 0;
        return;
    default:
        TWinControl::Dispatch(m);
    }
}

// Turns the ODS_ flags into TOwnerDrawState and prepares canvas_ with the control's font and the
// highlight colours for a selected item. Then it draws the item, or just fills the rectangle when
// the item number is out of range. A focus rectangle goes on top after OnDrawItem too.
void TComboBox::DrawItemMessage(const DRAWITEMSTRUCT& draw)
{
    TOwnerDrawState state;
    if (draw.itemState & ODS_SELECTED) state << odSelected;
    if (draw.itemState & ODS_GRAYED) state << odGrayed;
    if (draw.itemState & ODS_DISABLED) state << odDisabled;
    if (draw.itemState & ODS_FOCUS) state << odFocused;
    if (draw.itemState & ODS_COMBOBOXEDIT) state << odComboBoxEdit;
    canvas_->SetHandle(draw.hDC);
    canvas_->SetFont(Font());
    if (state.Contains(odSelected)) {
        canvas_->Brush()->SetColor(clHighlight);
        canvas_->Font()->SetColor(clHighlightText);
    } else {
        canvas_->Brush()->SetColor(color_);
    }
    try {
        // itemID is unsigned; the -1 the system sends for an empty list comes out as -1 here and
        // is only filled.
        int index = static_cast<int>(draw.itemID);
        if (index >= 0 && index < items_->Count())
            DrawItem(index, draw.rcItem, state);
        else
            canvas_->FillRect(draw.rcItem);
        if (state.Contains(odFocused))
            canvas_->DrawFocusRect(draw.rcItem);
    } catch (...) {
        canvas_->SetHandle(nullptr);
        throw;
    }
    // The handle is taken off canvas_ on every path, because the device context belongs to the
    // draw message.
    canvas_->SetHandle(nullptr);
}

// An assigned OnDrawItem replaces the default drawing entirely, on a canvas whose brush and font
// are already set. Otherwise the item is filled and its text drawn 2 pixels in, on a clear brush
// so no box shows behind the letters.
void TComboBox::DrawItem(int index, const TRect& r, TOwnerDrawState state)
{
    if (OnDrawItem) {
        OnDrawItem(this, index, r, state);
        return;
    }
    canvas_->FillRect(r);
    canvas_->Brush()->SetStyle(bsClear);
    canvas_->TextOut(r.Left + 2, r.Top, items_->Strings(index));
}

// ---- TGroupBox ----------------------------------------------------------------------------

PLATFORM_CLASS_INFO(TCustomGroupBox, TCustomControl)
PLATFORM_CLASS_INFO(TGroupBox, TCustomGroupBox)

void TGroupBox::Publish(TClassBuilder<TGroupBox>& c) { c.Property("Caption", &TGroupBox::Caption, &TGroupBox::SetCaption); }

// A new group box is 185 by 105 pixels.
TGroupBox::TGroupBox(TComponent* owner) : TCustomGroupBox(owner)
{
    width_ = 185;
    height_ = 105;
}

// Moves the frame's top down by half the caption's height, so the etched line runs through the
// middle of the caption. For a caption 13 high, the line is at 6. The caption sits 8 pixels in, on
// a patch of the control's colour that hides the line behind it. An empty caption leaves only the
// frame.
void TGroupBox::Paint()
{
    HDC dc = Canvas()->Handle();
    RECT r = ClientRect();
    AnsiString caption = Caption();
    TPoint size = MeasureText(Font(), caption, DT_SINGLELINE, 0);
    r.top += size.Y / 2;
    DrawEdge(dc, &r, EDGE_ETCHED, BF_RECT);
    if (caption.IsEmpty())
        return;
    RECT text{8, 0, 8 + size.X, size.Y};
    HBRUSH brush = CreateSolidBrush(static_cast<COLORREF>(ColorToRGB(color_)));
    FillRect(dc, &text, brush);
    DeleteObject(brush);
    // A disabled group box shows its caption in clGrayText.
    DrawWideText(dc, Font(), Enabled() ? Font()->Color() : clGrayText, caption, text, DT_SINGLELINE | DT_LEFT);
}

PLATFORM_CLASS_INFO(TSpeedButton, TGraphicControl)

TSpeedButton::TSpeedButton(TComponent* owner) : TGraphicControl(owner) { SetBounds(0, 0, 23, 22); }

// A held-down button paints differently, so a change needs a repaint.
void TSpeedButton::SetDown(bool value)
{
    if (down_ == value)
        return;
    down_ = value;
    Invalidate();
}

void TSpeedButton::SetFlat(bool value)
{
    if (flat_ == value)
        return;
    flat_ = value;
    Invalidate();
}

// The button looks sunk while held down or while being pressed. The dithered face shows only while
// it is held and not being pressed. A flat button draws an edge only while sunk.
void TSpeedButton::Paint()
{
    HDC dc = Canvas()->Handle();
    RECT r{0, 0, width_, height_};
    const bool sunk = down_ || pressed_;
    if (down_ && !pressed_) {
        // Held down: the face is dithered with the highlight colour.
        Canvas()->Brush()->SetBitmap(AllocPatternBitmap(clBtnFace, clBtnHighlight));
        Canvas()->FillRect(TRect(r));
        Canvas()->Brush()->SetBitmap(nullptr);
    } else {
        FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
    }
    if (!flat_ || sunk)
        DrawEdge(dc, &r, sunk ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
    TRect content(2, 2, width_ - 2, height_ - 2);
    if (sunk)
        content = TRect(3, 3, width_ - 1, height_ - 1);
    // Disabled wins, then a press in progress (bsDown), then held down (bsExclusive), then up.
    const TButtonState state = !Enabled() ? bsDisabled : pressed_ ? bsDown : down_ ? bsExclusive : bsUp;
    DrawButtonGlyph(Canvas(), content, *this, Caption(), Font(), state);
}

void TSpeedButton::Dispatch(TMessage& m)
{
    // A drag took the press: no release will come.
    if (m.Msg == CM_CANCELMODE && pressed_) {
        // The message is used up here only when a press is in progress; otherwise it goes on to
        // the base class.
        pressed_ = false;
        Invalidate();
        return;
    }
    TGraphicControl::Dispatch(m);
}

void TSpeedButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    // Only the left button of an enabled button presses it; the base class still gets every press.
    if (button == mbLeft && Enabled()) {
        pressed_ = true;
        Invalidate();
    }
    TGraphicControl::MouseDown(button, shift, x, y);
}

void TSpeedButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    // The release ends only a press this button started; the base class still gets every release.
    if (button == mbLeft && pressed_) {
        pressed_ = false;
        Invalidate();
    }
    TGraphicControl::MouseUp(button, shift, x, y);
}

void TSpeedButton::Publish(TClassBuilder<TSpeedButton>& c)
{
    c.Property("Caption", &TSpeedButton::Caption, &TSpeedButton::SetCaption);
    // TButtonGlyphProps::Publish adds the glyph's properties shared with other glyph buttons.
    TButtonGlyphProps::Publish(c);
    c.Property("Down", &TSpeedButton::Down, &TSpeedButton::SetDown);
    c.Property("Flat", &TSpeedButton::Flat, &TSpeedButton::SetFlat);
}

// ---- TRadioButton --------------------------------------------------------------------------

PLATFORM_CLASS_INFO(TRadioButton, TWinControl)

void TRadioButton::Publish(TClassBuilder<TRadioButton>& c)
{
    c.Property("Caption", &TRadioButton::Caption, &TRadioButton::SetCaption);
    c.Property("Checked", &TRadioButton::Checked, &TRadioButton::SetChecked);
}

// A new radio button is 113 by 17 pixels. It is a tab stop only while checked (see SetChecked).
TRadioButton::TRadioButton(TComponent* owner) : TWinControl(owner)
{
    width_ = 113;
    height_ = 17;
    clickOnMouseUp_ = false;
}

// BS_RADIOBUTTON does not check itself, so SetChecked alone decides the state and clears the
// others.
void TRadioButton::CreateParams(TCreateParams& params)
{
    TWinControl::CreateParams(params);
    CreateSubClass(params, L"BUTTON");
    params.Style |= BS_RADIOBUTTON;
}

// A new window gets the current check.
void TRadioButton::CreateWnd()
{
    TWinControl::CreateWnd();
    SendMessageW(handle_, BM_SETCHECK, checked_ ? BST_CHECKED : BST_UNCHECKED, 0);
}

// Checking makes this the tab stop of its group and unchecks every other TRadioButton with the
// same parent; controls of other kinds are left alone. An unchecked sibling stops at the early
// return, so only the newly checked button fires Click, and not while loading. For example, with A
// checked among A, B and C, checking C unchecks A and fires C's Click.
void TRadioButton::SetChecked(bool value)
{
    if (checked_ == value)
        return;
    checked_ = value;
    SetTabStop(value);
    if (HandleAllocated())
        SendMessageW(handle_, BM_SETCHECK, value ? BST_CHECKED : BST_UNCHECKED, 0);
    if (!value)
        return;
    if (parent_)
        for (int i = 0; i < parent_->ControlCount(); ++i)
            if (auto* sibling = dynamic_cast<TRadioButton*>(parent_->Controls(i)); sibling && sibling != this)
                sibling->SetChecked(false);
    if (!ComponentState().Contains(csLoading))
        Click();
}

void TRadioButton::Dispatch(TMessage& m)
{
    if (m.Msg == CN_COMMAND) {
        if (HIWORD(m.WParam) == BN_CLICKED)
            SetChecked(true);
        m.Result = 0;
        return;
    }
    TWinControl::Dispatch(m);
    // A button the focus comes to, other than by the mouse, is chosen
    // (the system button under Wine does not report it).
    if (m.Msg == WM_SETFOCUS && !checked_ && GetKeyState(VK_LBUTTON) >= 0)
        SetChecked(true);
}

// ---- TScrollBar ------------------------------------------------------------------------------

PLATFORM_CLASS_INFO(TScrollBar, TWinControl)

TScrollBar::TScrollBar(TComponent* owner) : TWinControl(owner)
{
    width_ = 121;
    // A new scroll bar is 121 pixels wide and as high as the system's horizontal scroll bar.
    height_ = GetSystemMetrics(SM_CYHSCROLL);
    SetTabStop(true);
}

void TScrollBar::Publish(TClassBuilder<TScrollBar>& c)
{
    c.Enum("Kind", "TScrollBarKind", {"sbHorizontal", "sbVertical"}, &TScrollBar::Kind, &TScrollBar::SetKind);
    c.Property("Position", &TScrollBar::Position, &TScrollBar::SetPosition);
    c.Property("Min", &TScrollBar::Min, &TScrollBar::SetMin);
    c.Property("Max", &TScrollBar::Max, &TScrollBar::SetMax);
    c.Property("PageSize", &TScrollBar::PageSize, &TScrollBar::SetPageSize);
    c.Property("SmallChange", &TScrollBar::SmallChange, &TScrollBar::SetSmallChange);
    c.Property("LargeChange", &TScrollBar::LargeChange, &TScrollBar::SetLargeChange);
    c.Event("OnChange", &TScrollBar::OnChange);
}

void TScrollBar::CreateParams(TCreateParams& params)
{
    TWinControl::CreateParams(params);
    CreateSubClass(params, L"SCROLLBAR");
    params.Style |= kind_ == sbHorizontal ? SBS_HORZ : SBS_VERT;
}

// A new window gets the range, page and position at once.
void TScrollBar::CreateWnd()
{
    TWinControl::CreateWnd();
    UpdateWindowInfo();
}

void TScrollBar::SetKind(TScrollBarKind value)
{
    if (kind_ == value)
        return;
    kind_ = value;
    // The direction is a window style, so an existing window is made again.
    if (handle_)
        RecreateWnd();
}

// The highest position at which a whole page still fits, never below Min. With Min 0, Max 100 and
// a PageSize of 10, it is 91; with PageSize 0, it is 100.
int TScrollBar::LastPosition() const { return std::max(min_, max_ - std::max(pageSize_ - 1, 0)); }

// Throws before anything changes when max is below min. The position is clamped to Min through
// LastPosition, and OnChange fires only when the position actually moved. With Min 0, Max 100 and
// PageSize 10, a position of 95 becomes 91.
void TScrollBar::SetParams(int position, int min, int max)
{
    if (max < min)
        throw EInvalidOperation("Scroll bar property out of range");
    const int before = position_;
    min_ = min;
    max_ = max;
    position_ = std::clamp(position, min_, LastPosition());
    UpdateWindowInfo();
    if (position_ != before && OnChange)
        OnChange(this);
}

void TScrollBar::SetPosition(int value) { SetParams(value, min_, max_); }

// The page is clamped to 0 through the size of the range. With Min 0 and Max 9, a page of 20
// becomes 10, and the position is then clamped again to the new LastPosition, 0.
void TScrollBar::SetPageSize(int value)
{
    pageSize_ = std::clamp(value, 0, max_ - min_ + 1);
    SetParams(position_, min_, max_);
}

// Without a window the values only wait for CreateWnd. TRUE redraws the bar.
void TScrollBar::UpdateWindowInfo()
{
    if (!handle_)
        return;
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMin = min_;
    info.nMax = max_;
    info.nPage = static_cast<UINT>(pageSize_);
    info.nPos = position_;
    SetScrollInfo(handle_, SB_CTL, &info, TRUE);
}

// Works out the new position from the scroll code; codes not listed, such as the end of a scroll,
// change nothing. SB_BOTTOM asks for Max, which SetParams clamps to LastPosition. The move then
// goes through SetPosition, so OnChange fires only on a real change.
void TScrollBar::Scroll(int code, int thumbPosition)
{
    int position = position_;
    switch (code) {
    case SB_LINEUP: position -= smallChange_; break;
    case SB_LINEDOWN: position += smallChange_; break;
    case SB_PAGEUP: position -= largeChange_; break;
    case SB_PAGEDOWN: position += largeChange_; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: position = thumbPosition; break;
    case SB_TOP: position = min_; break;
    case SB_BOTTOM: position = max_; break;
    default: return;
    }
    SetPosition(position);
}

void TScrollBar::Dispatch(TMessage& m)
{
    if (m.Msg == CN_HSCROLL || m.Msg == CN_VSCROLL) {
        // The 16-bit position of the message is too short for a wide range:
        // a drag reads the track position from the bar.
        SCROLLINFO info{};
        info.cbSize = sizeof(info);
        info.fMask = SIF_TRACKPOS;
        GetScrollInfo(handle_, SB_CTL, &info);
        // The low word of WParam is the scroll code. The track position is read for every code,
        // but Scroll uses it only for the thumb codes.
        Scroll(LOWORD(m.WParam), info.nTrackPos);
        m.Result = 0;
        return;
    }
    TWinControl::Dispatch(m);
}

// ---- TListBox --------------------------------------------------------------------------

PLATFORM_CLASS_INFO(TListBox, TWinControl)

void TListBox::Publish(TClassBuilder<TListBox>& c)
{
    c.Property("Items", &TListBox::Items, &TListBox::SetItems);
    c.Property("ItemIndex", &TListBox::ItemIndex, &TListBox::SetItemIndex);
}

// Every change to the items rebuilds the window's list through ItemsChanged.
TListBox::TListBox(TComponent* owner) : TWinControl(owner), items_(std::make_unique<TStringList>())
{
    width_ = 121;
    height_ = 97;
    color_ = clWindow;
    Brush()->SetColor(color_);
    SetTabStop(true);
    clickOnMouseUp_ = false;
    items_->OnChange = TNotifyEvent(this, &TListBox::ItemsChanged);
}

// items_ is freed after this body runs. Taking the handler off first keeps that from calling back
// into the list box.
TListBox::~TListBox() { items_->OnChange = nullptr; }

// LBS_NOTIFY sends selection notifications to the parent. LBS_NOINTEGRALHEIGHT keeps the set
// height instead of rounding it to whole rows.
void TListBox::CreateParams(TCreateParams& params)
{
    TWinControl::CreateParams(params);
    CreateSubClass(params, L"LISTBOX");
    params.Style |= WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT;
    params.ExStyle |= WS_EX_CLIENTEDGE;
}

// A new window gets the items and the stored selection.
void TListBox::CreateWnd()
{
    TWinControl::CreateWnd();
    ItemsChanged(nullptr);
}

// Drops a stored index that is past the new count, then empties the window and adds every string
// again, so each change to the list reloads the whole window. The selection is set again
// afterwards; -1 leaves nothing selected.
void TListBox::ItemsChanged(TObject*)
{
    if (itemIndex_ >= items_->Count())
        itemIndex_ = -1;
    if (!HandleAllocated())
        return;
    SendMessageW(handle_, LB_RESETCONTENT, 0, 0);
    for (int i = 0; i < items_->Count(); ++i)
        SendMessageW(handle_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(GbkToWide(items_->Strings(i)).c_str()));
    SendMessageW(handle_, LB_SETCURSEL, static_cast<WPARAM>(itemIndex_), 0);
}

int TListBox::ItemIndex() const
{
    // With a window, the window's selection is read; without one, the stored index is returned.
    return HandleAllocated() ? static_cast<int>(SendMessageW(handle_, LB_GETCURSEL, 0, 0)) : itemIndex_;
}

void TListBox::SetItemIndex(int value)
{
    // Values out of range are ignored and the selection stays as it was.
    if (value < -1 || value >= items_->Count())
        return;
    itemIndex_ = value;
    if (HandleAllocated())
        SendMessageW(handle_, LB_SETCURSEL, static_cast<WPARAM>(value), 0);
}

void RegisterStdCtrlsClasses()
{
    // Registers the draw-item event type and each control class of this unit with the class
    // library.
    RegisterFormEventType<TDrawItemEvent>();
    for (const TClassInfo* info : {&TLabel::StaticClassInfo(), &TButton::StaticClassInfo(), &TBitBtn::StaticClassInfo(), &TSpeedButton::StaticClassInfo(),
                                   &TCheckBox::StaticClassInfo(), &TEdit::StaticClassInfo(), &TMemo::StaticClassInfo(),
                                   &TComboBox::StaticClassInfo(), &TGroupBox::StaticClassInfo(), &TRadioButton::StaticClassInfo(),
                                   &TScrollBar::StaticClassInfo(), &TListBox::StaticClassInfo()})
        RegisterClass(*info);
}
