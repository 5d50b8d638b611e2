// The validating edit: its inner edit's filtering and the frame.
#include "ValidateEdit.h"

#include "Clipbrd.h"
#include "Forms.h"

#include <windowsx.h>

#include <algorithm>
#include <cstring>

namespace {

// clDefault means the built-in colour given by the caller; any other value is used as it stands.
TColor Fallback(TColor color, TColor builtIn) { return color == clDefault ? builtIn : color; }

// base moved part of the way toward target, channel by channel.
TColor Blend(TColor base, TColor target, int parts)
{
    // Colours are resolved to RGB first, so system colours such as clBtnFace blend by their
    // current values.
    const TColor from = ColorToRGB(base);
    const TColor to = ColorToRGB(target);
    TColor result = 0;
    // Shifts 0, 8 and 16 take the three colour bytes; the top byte of the result stays zero.
    for (int shift : {0, 8, 16}) {
        int a = (from >> shift) & 0xFF;
        int b = (to >> shift) & 0xFF;
        // Each channel moves 1/parts of the way, truncated toward zero: a = 255, b = 0, parts = 5
        // gives 255 + (-255)/5 = 204.
        result |= (a + (b - a) / parts) << shift;
    }
    return result;
}

// A raised or sunken pair of lines: a along the left and top, b along the
// right and bottom.
void Bevel(TCanvas* canvas, int left, int top, int right1, int bottom1, TColor a, TColor b)
{
    // The pen starts at the bottom-left, so colour a runs up the left edge and along the top, then
    // colour b runs down the right edge and back along the bottom.
    canvas->MoveTo(left, bottom1);
    canvas->Pen()->SetColor(a);
    canvas->LineTo(left, top);
    canvas->LineTo(right1, top);
    canvas->Pen()->SetColor(b);
    canvas->LineTo(right1, bottom1);
    canvas->LineTo(left, bottom1);
}

TColor Rgb(int r, int g, int b) { return static_cast<TColor>(RGB(r, g, b)); }

// A lone UTF-16 surrogate half cannot be converted by itself, so WM_CHAR refuses it.
bool IsSurrogate(WPARAM c) { return c >= 0xD800 && c <= 0xDFFF; }

}  // namespace

// ---- TValidateEditColors ------------------------------------------------------------

PLATFORM_CLASS_INFO(TValidateEditColors, TPersistent)

void TValidateEditColors::Publish(TClassBuilder<TValidateEditColors>& c)
{
    using C = TValidateEditColors;
    c.Property("DefaultColor", &C::DefaultColor, &C::SetDefaultColor, "TColor").Default(clDefault);
    c.Property("DisabledColor", &C::DisabledColor, &C::SetDisabledColor, "TColor").Default(clDefault);
    c.Property("FocusedColor", &C::FocusedColor, &C::SetFocusedColor, "TColor").Default(clDefault);
    c.Property("HotColor", &C::HotColor, &C::SetHotColor, "TColor").Default(clDefault);
}

// Slots 0 to 3 are default, disabled, focused and hot; an index outside 0..3 reads as clDefault.
TColor TValidateEditColors::fGetVEColor(int index) const { return index >= 0 && index < 4 ? colors_[index] : clDefault; }

void TValidateEditColors::fSetVEColor(int index, TColor color)
{
    if (index < 0 || index >= 4)
        return;
    colors_[index] = color;
    // Every stored change goes through Changed, which notifies and repaints.
    Changed();
}

void TValidateEditColors::Changed()
{
    // OnChange runs before the owner repaints; the frame uses it to recolour a disabled inner
    // edit.
    if (OnChange)
        OnChange(this);
    owner_->Invalidate();
}

void TValidateEditColors::Assign(TPersistent* source)
{
    auto* other = dynamic_cast<TValidateEditColors*>(source);
    if (!other)
        return;
    // All four colours are copied at once and reported with a single Changed; any source other
    // than a TValidateEditColors, null included, is ignored.
    std::copy(std::begin(other->colors_), std::end(other->colors_), std::begin(colors_));
    Changed();
}

// ---- TInplaceLink ----------------------------------------------------------------------

bool TInplaceLink::Dispatch(TWinControl* edit, TMessage& m)
{
    // The frame is the edit's owner; it is null when the owner is not a windowed control, and each
    // case below allows for that.
    auto* frame = dynamic_cast<TWinControl*>(edit->Owner());
    switch (m.Msg) {
    // LParam holds the screen position; -1 means the menu was asked for from the keyboard, which
    // is passed as the second argument.
    case WM_CONTEXTMENU:
        // The frame's menu and its OnContextPopup come before the edit's
        // own menu.
        if (auto* owner = dynamic_cast<TKvEditFrame*>(frame);
            owner && owner->EditContextPopup({GET_X_LPARAM(m.LParam), GET_Y_LPARAM(m.LParam)}, m.LParam == -1)) {
            // Answering true keeps the edit's own handling, and with it its own menu, from
            // running.
            m.Result = 1;
            return true;
        }
        // A declined request goes on to the edit, which may pass it up; TKvEditFrame::Dispatch
        // then sends it on to the parent.
        return false;
    case CM_MOUSEENTER:
        // mouseIn_ makes a repeated enter count once, so the handler and the repaint run once per
        // entry.
        if (!mouseIn_) {
            mouseIn_ = true;
            // The frame's hover reaches the program, which may free the
            // frame and with it this edit.
            if (OnMouseEnter && !edit->LifeMark().CallOut([&] { OnMouseEnter(edit); }))
                return true;
            edit->Invalidate();
        }
        // Hover messages are always consumed, whether or not the state changed.
        return true;
    case CM_MOUSELEAVE:
        if (mouseIn_) {
            mouseIn_ = false;
            if (OnMouseLeave && !edit->LifeMark().CallOut([&] { OnMouseLeave(edit); }))
                return true;
            edit->Invalidate();
        }
        return true;
    case WM_SETFOCUS:
        // The form records the frame, not the inner edit, as focused.
        if (auto* form = dynamic_cast<TCustomForm*>(GetParentForm(edit)); form && frame)
            form->SetFocusedControl(frame);
        // The edit takes the focus first; CM_ENTER then marks the frame focused, and the frame's
        // focused_ test keeps DoEnter to one call per entry.
        edit->DefaultHandler(m);
        if (frame)
            frame->Perform(CM_ENTER);
        return true;
    case WM_KILLFOCUS: {
        edit->DefaultHandler(m);
        // WParam names the window gaining the focus and may be null.
        auto next = reinterpret_cast<HWND>(m.WParam);
        // Focus moving to the frame itself or to any window inside it is no exit: tabbing from the
        // edit to the frame sends no CM_EXIT.
        bool staysInside = frame && frame->HandleAllocated() && next &&
                           (next == frame->Handle() || IsChild(frame->Handle(), next));
        if (frame && !staysInside)
            frame->Perform(CM_EXIT);
        return true;
    }
    default:
        return false;
    }
}

// A drag started on the inner edit moves its owning control when there is one, else the edit
// alone.
TControl* TInplaceLink::Whole(TControl* edit)
{
    auto* frame = dynamic_cast<TControl*>(edit->Owner());
    return frame ? frame : edit;
}

// ---- TKvCustomInplaceEdit ----------------------------------------------------------------

PLATFORM_CLASS_INFO(TKvCustomInplaceEdit, TCustomEdit)

TKvCustomInplaceEdit::TKvCustomInplaceEdit(TComponent* owner) : TCustomEdit(owner)
{
    SetTabStop(false);
    // Its clicks go to the frame, which also places and sizes it.
    clickOnMouseUp_ = true;
    // The frame sets the edit's bounds in EdgeWidthAdj, so the edit does not size itself.
    autoSize_ = false;
    // The frame draws the border, whatever the Ctl3D.
    SetBorderStyle(bsNone);
}

// Any type but vtCustom drops the custom string, so setting vtInteger leaves ValidateString empty.
void TKvCustomInplaceEdit::fSetVType(TValidateType value)
{
    vType_ = value;
    if (value != vtCustom)
        vString_ = AnsiString();
}

void TKvCustomInplaceEdit::fSetVString(const AnsiString& value)
{
    vString_ = value;
    // A non-empty string switches the type to vtCustom; an empty one leaves the type as it is.
    if (!value.IsEmpty())
        vType_ = vtCustom;
}

// The filters judge a key or a paste against the text and the selection it would replace.
TEditContent TKvCustomInplaceEdit::Content() { return {Text(), SelStart(), SelLength()}; }

void TKvCustomInplaceEdit::fProcessKey(char& key)
{
    // FilterKey answers the accepted text; an empty answer refuses the key, which becomes 0 so
    // that KeyPress drops it.
    AnsiString accepted = FilterKey(vType_, vString_, Content(), AnsiString(key));
    // Only the first character of the answer is kept (AnsiString counts from 1).
    key = accepted.IsEmpty() ? 0 : accepted[1];
}

void TKvCustomInplaceEdit::KeyPress(char& key)
{
    fProcessKey(key);
    if (key)
        TCustomEdit::KeyPress(key);
}

int TKvCustomInplaceEdit::GetSelTextBuf(char* buffer, int size) { return CopyToBuffer(SelText().str(), buffer, size); }

void TKvCustomInplaceEdit::Paste(TMessage& m)
{
    // A paste that brings nothing (every character refused, or an empty
    // clipboard) leaves the selection: the user's text is not lost to it.
    const AnsiString kept = FilterPaste(vType_, vString_, Content(), Clipboard()->AsText());
    if (!kept.IsEmpty())
        SetSelText(kept);
    // The paste is handled here, so the edit's own paste never runs.
    m.Result = 0;
}

void TKvCustomInplaceEdit::Dispatch(TMessage& m)
{
    switch (m.Msg) {
    case WM_CHAR:
        // Keys from 0x80 arrive as wide characters; one is judged as the
        // whole GBK character it is (ASCII keys go through KeyPress).
        if (m.WParam > 0x7F && vType_ != vtNone) {
            // A character that does not convert to GBK gives an empty key and is refused like a
            // filtered one.
            AnsiString key = IsSurrogate(m.WParam) ? AnsiString() : WideToGbk(std::wstring(1, static_cast<wchar_t>(m.WParam)));
            if (key.IsEmpty() || FilterKey(vType_, vString_, Content(), key).IsEmpty()) {
                // Returning before any dispatch swallows the character.
                m.Result = 0;
                return;
            }
        }
        break;
    case WM_PASTE:
        // A read-only edit, or one without validation, pastes the normal way.
        if (!ReadOnly() && vType_ != vtNone) {
            Paste(m);
            return;
        }
        break;
    case WM_SETFOCUS:
        // Whatever brought the focus: a press on the text selects it too.
        if (AutoSelect()) {
            // The whole text is selected on every focus gain, not only on a keyboard entry.
            SetSelStart(0);
            SetSelLength(GetWindowTextLengthW(handle_));
        }
        break;
    default:
        break;
    }
    // Every message that reaches this point goes through the link, which handles focus, hover and
    // the context menu for the frame, before the edit sees it.
    if (!link_.Dispatch(this, m))
        TCustomEdit::Dispatch(m);
}

// ---- TKvEditFrame ------------------------------------------------------------------------------

PLATFORM_CLASS_INFO(TKvEditFrame, TCustomControl)

void TKvEditFrame::Publish(TClassBuilder<TKvEditFrame>& c)
{
    using C = TKvEditFrame;
    c.Enum("BorderStyle", "TKvEditBorderStyle", {"ebsNone", "ebsNormal", "ebsFlat", "ebsUltraFlat"}, &C::BorderStyle,
           &C::fSetBorderStyle)
        .Default(ebsNormal);
    c.Property("Colors", &C::Colors, &C::fSetColors);
    c.Property("Color", &C::Color, &C::SetColor, "TColor").Default(clWindow);
    // The constructor sets it false: declared so, a saved control keeps its
    // colour when it is read back.
    c.Property("ParentColor", &C::ParentColor, &C::SetParentColor).Default(false);
    c.Property("TabStop", &C::TabStop, &C::SetTabStop).Default(true);
    c.Property("Text", &C::Text, &C::SetText);
    c.Property("MaxLength", &C::MaxLength, &C::SetMaxLength).Default(0);
    c.Property("ReadOnly", &C::ReadOnly, &C::SetReadOnly).Default(false);
    c.Property("HideSelection", &C::HideSelection, &C::SetHideSelection).Default(true);
    c.Property("OnChange", &C::GetOnChange, &C::SetOnChange);
    c.Property("OnKeyDown", &C::GetOnKeyDown, &C::SetOnKeyDown, "TKeyEvent");
    c.Property("OnKeyPress", &C::GetOnKeyPress, &C::SetOnKeyPress, "TKeyPressEvent");
    c.Property("OnKeyUp", &C::GetOnKeyUp, &C::SetOnKeyUp, "TKeyEvent");
}

TKvEditFrame::TKvEditFrame(TComponent* owner) : TCustomControl(owner), colors_(std::make_unique<TValidateEditColors>(this))
{
    // The frame starts with the window colour instead of its parent's.
    parentColor_ = false;
    color_ = clWindow;
    Brush()->SetColor(color_);
    SetTabStop(true);
    // A colour change reaches ColorsChanged, which recolours the inner edit while the frame is
    // disabled.
    colors_->OnChange = TNotifyEvent(this, &TKvEditFrame::ColorsChanged);
}

TKvEditFrame::~TKvEditFrame() = default;

void TKvEditFrame::AttachEdit(TCustomEdit* edit, TInplaceLink& link)
{
    // edit_ must be set before EdgeWidthAdj below places it; the frame's other methods dereference
    // edit_, so a derived constructor calls AttachEdit before anything else uses it.
    edit_ = edit;
    // The frame lights up while the pointer is over the inner edit.
    edit->ListenToMouseEnterLeave(true);
    edit->SetParent(this);
    // The inner edit follows the frame's colour until the frame is disabled.
    edit->SetParentColor(true);
    // The edit's mouse events reach the frame's own handlers, shifted into frame coordinates.
    edit->OnMouseDown = TMouseEvent(this, &TKvEditFrame::_EditMouseDown);
    edit->OnMouseMove = TMouseMoveEvent(this, &TKvEditFrame::_EditMouseMove);
    edit->OnMouseUp = TMouseEvent(this, &TKvEditFrame::_EditMouseUp);
    link.OnMouseEnter = TNotifyEvent(this, &TKvEditFrame::_EditMouseEnter);
    link.OnMouseLeave = TNotifyEvent(this, &TKvEditFrame::_EditMouseLeave);
    EdgeWidthAdj();
}

void TKvEditFrame::fSetBorderStyle(TKvEditBorderStyle value)
{
    borderStyle_ = value;
    // The height is set first, then the edit is placed inside the resulting client area.
    AdjustHeight();
    EdgeWidthAdj();
    Invalidate();
}

void TKvEditFrame::SetAutoSize(bool value)
{
    autoSize_ = value;
    AdjustHeight();
}

void TKvEditFrame::FontChanged()
{
    TCustomControl::FontChanged();
    AdjustHeight();
}

void TKvEditFrame::BordersChanged()
{
    TCustomControl::BordersChanged();
    AdjustHeight();
    EdgeWidthAdj();
}

void TKvEditFrame::AdjustHeight()
{
    // Nothing is done while the form is loading; Loaded calls it again once every property is
    // read.
    if (!autoSize_ || ComponentState().Contains(csLoading))
        return;
    const int border = GetBorderWidth();
    // A non-zero border gets one pixel of space inside it: ebsNormal's 2 gives an inset of 3, so a
    // 13-pixel line with no window insets makes 13 + 2 + 6 = 21.
    const int inset = border ? border + 1 : 0;
    const TRect window = FrameInsets();
    SetHeight(Font()->LineHeight() + 2 + 2 * inset + window.Top + window.Bottom);
}

void TKvEditFrame::fSetColors(TValidateEditColors* value)
{
    // The frame repaints even when the source is not an edit colour set and nothing was copied.
    colors_->Assign(value);
    Invalidate();
}

int TKvEditFrame::GetBorderWidth()
{
    switch (borderStyle_) {
    case ebsNormal:
    case ebsUltraFlat:
        // ebsNormal draws two one-pixel bevels; ebsUltraFlat reserves the same two pixels for its
        // rings.
        return 2;
    case ebsFlat:
        return 1;
    default:
        return 0;
    }
}

void TKvEditFrame::EdgeWidthAdj()
{
    int border = GetBorderWidth();
    int inset = border ? border + 1 : 0;
    const TRect client = ClientRect();
    // With ebsFlat the inset is 2: a 121 by 21 client puts the edit at (2, 2), 117 by 17.
    edit_->SetBounds(inset, inset, client.Width() - 2 * inset, client.Height() - 2 * inset);
}

void TKvEditFrame::Loaded()
{
    TCustomControl::Loaded();
    AdjustHeight();
    EdgeWidthAdj();
}

void TKvEditFrame::Resize()
{
    TCustomControl::Resize();
    EdgeWidthAdj();
}

void TKvEditFrame::DoEnter()
{
    // focused_ is set before the repaint so the ultra-flat rings take the focus colour.
    focused_ = true;
    Invalidate();
    TCustomControl::DoEnter();
}

void TKvEditFrame::DoExit()
{
    focused_ = false;
    Invalidate();
    TCustomControl::DoExit();
}

void TKvEditFrame::SetEnabled(bool value)
{
    // A disabled edit shows DisabledColor (clBtnFace when default); enabling it makes it follow
    // the frame's colour again.
    if (!value)
        ShowDisabledColour();
    else
        edit_->SetParentColor(true);
    Invalidate();
    TCustomControl::SetEnabled(value);
}

void TKvEditFrame::ShowDisabledColour() { edit_->SetColor(Fallback(colors_->DisabledColor(), clBtnFace)); }

// A DisabledColor given while disabled (a description may give Enabled
// first) reaches the inner edit too, not only the frame's rings.
void TKvEditFrame::ColorsChanged(TObject*)
{
    // edit_ is still null before AttachEdit, and an enabled frame keeps the edit on its parent's
    // colour.
    if (!Enabled() && edit_)
        ShowDisabledColour();
}

void TKvEditFrame::Click()
{
    // When OnClick frees the frame, nothing more runs; otherwise a click on the frame's border
    // gives it the focus, which its WM_SETFOCUS passes to the edit.
    if (!LifeMark().CallOut([&] { TCustomControl::Click(); }))
        return;
    if (HandleAllocated() && GetFocus() != edit_->Handle() && CanFocus())
        ::SetFocus(Handle());
}

void TKvEditFrame::EvMouseEnter()
{
    // mouseIn_ holds bit 1 for the inner edit and 0x8000 for the frame itself; moving from the
    // frame onto the edit keeps it non-zero, so OnMouseEnter fires once for the pair.
    if (mouseIn_ == 0 || mouseInReported_ != 0)
        return;
    ReportHover(OnMouseEnter);
}

void TKvEditFrame::EvMouseLeave()
{
    // A leave is reported only once both bits are clear and an enter was reported.
    if (mouseInReported_ == 0 || mouseIn_ != 0)
        return;
    ReportHover(OnMouseLeave);
}

// The hover state counts as reported and the frame repaints in its new
// colour even when the user's handler fails.
void TKvEditFrame::ReportHover(const TNotifyEvent& handler)
{
    // The handler may free the frame.
    TLifeWatch watch(LifeMark());
    try {
        if (handler)
            handler(this);
    } catch (...) {
        if (!watch.Gone()) {
            // The reported state is brought up to date before rethrowing, so the next enter or
            // leave is judged correctly.
            mouseInReported_ = mouseIn_;
            Invalidate();
        }
        throw;
    }
    // If the handler freed the frame, no member is touched.
    if (watch.Gone())
        return;
    mouseInReported_ = mouseIn_;
    Invalidate();
}

void TKvEditFrame::_EditMouseEnter(TObject*)
{
    mouseIn_ |= 1;
    EvMouseEnter();
}

void TKvEditFrame::_EditMouseLeave(TObject*)
{
    mouseIn_ &= ~1;
    EvMouseLeave();
}

void TKvEditFrame::_EditMouseDown(TObject*, TMouseButton button, TShiftState shift, int x, int y)
{
    // A press at (5, 4) in an edit placed at (3, 3) reaches MouseDown as (8, 7).
    MouseDown(button, shift, x + edit_->Left(), y + edit_->Top());
}

void TKvEditFrame::_EditMouseMove(TObject*, TShiftState shift, int x, int y)
{
    MouseMove(shift, x + edit_->Left(), y + edit_->Top());
}

void TKvEditFrame::_EditMouseUp(TObject*, TMouseButton button, TShiftState shift, int x, int y)
{
    MouseUp(button, shift, x + edit_->Left(), y + edit_->Top());
}

void TKvEditFrame::TextMessage(TMessage& m)
{
    switch (m.Msg) {
    case WM_SETTEXT:
        // The text is converted to GBK before it reaches the inner edit; a null LParam empties it.
        edit_->SetText(m.LParam ? WideToGbk(reinterpret_cast<const wchar_t*>(m.LParam)) : AnsiString());
        m.Result = 1;
        break;
    case WM_GETTEXT:
        // WParam is the buffer's size in wide characters; Result is the count that CopyToBuffer
        // answers.
        m.Result = CopyToBuffer(GbkToWide(edit_->Text()), reinterpret_cast<wchar_t*>(m.LParam),
                                static_cast<long long>(m.WParam));
        break;
    default:
        // Only WM_GETTEXTLENGTH reaches here: the length in wide characters of the converted text.
        m.Result = static_cast<LRESULT>(GbkToWide(edit_->Text()).size());
        break;
    }
}

void TKvEditFrame::Dispatch(TMessage& m)
{
    switch (m.Msg) {
    case WM_SETTEXT:
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH:
        TextMessage(m);
        return;
    case WM_SETFOCUS:
        // The focus belongs in the inner edit.
        if (edit_->HandleAllocated() && GetFocus() != edit_->Handle())
            ::SetFocus(edit_->Handle());
        m.Result = 0;
        return;
    case WM_KILLFOCUS:
        // Handing the focus to the inner edit is no exit.
        DefaultHandler(m);
        return;
    case WM_CONTEXTMENU:
        // The inner edit passed on a request the frame has declined
        // already: it goes on to the parent.
        if (edit_->HandleAllocated() && reinterpret_cast<HWND>(m.WParam) == edit_->Handle()) {
            DefaultHandler(m);
            return;
        }
        TCustomControl::Dispatch(m);
        return;
    case CM_ENTER:
        // Both the link and the form can send CM_ENTER; focused_ keeps DoEnter to one call per
        // entry.
        if (!focused_)
            DoEnter();
        return;
    case CM_EXIT:
        if (focused_)
            DoExit();
        return;
    case CM_MOUSEENTER:
        // Bit 0x8000 marks the pointer as over the frame's own area.
        mouseIn_ |= 0x8000;
        EvMouseEnter();
        return;
    case CM_MOUSELEAVE:
        mouseIn_ &= ~0x8000;
        EvMouseLeave();
        return;
    default:
        TCustomControl::Dispatch(m);
        return;
    }
}

void TKvEditFrame::Paint()
{
    TCustomControl::Paint();
    TCanvas* canvas = Canvas();
    const TRect r = ClientRect();
    // Right and Bottom lie just outside the client area, so the last pixel column and row are one
    // less.
    const int right1 = r.Right - 1;
    const int bottom1 = r.Bottom - 1;
    canvas->Pen()->SetWidth(1);
    switch (borderStyle_) {
    case ebsNormal:
        Bevel(canvas, r.Left, r.Top, right1, bottom1, clGray, clWhite);
        // A grey and white outer bevel plus a dark and light inner one give a sunken two-pixel
        // border.
        Bevel(canvas, r.Left + 1, r.Top + 1, right1 - 1, bottom1 - 1, Rgb(64, 64, 64), Rgb(223, 223, 223));
        if (!Enabled()) {
            canvas->Brush()->SetColor(clBtnFace);
            // A disabled frame fills the inside of its rings with clBtnFace.
            canvas->FillRect(Rect(r.Left + 2, r.Top + 2, r.Right - 2, r.Bottom - 2));
        }
        break;
    case ebsFlat:
        Bevel(canvas, r.Left, r.Top, right1, bottom1, clGray, clWhite);
        if (!Enabled()) {
            canvas->Brush()->SetColor(clBtnFace);
            canvas->FillRect(Rect(r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1));
        }
        break;
    case ebsUltraFlat:
        PaintUltraFlat(r);
        break;
    default:
        break;
    }
}

void TKvEditFrame::PaintUltraFlat(const TRect& r)
{
    TColor outer;
    // Hover wins over focus; the built-in ring colours are blue, navy and black.
    if (Enabled() && mouseIn_)
        outer = Fallback(colors_->HotColor(), clBlue);
    else if (focused_)
        outer = Fallback(colors_->FocusedColor(), clNavy);
    else
        outer = Fallback(colors_->DefaultColor(), clBlack);
    const TColor disabled = Fallback(colors_->DisabledColor(), clBtnFace);
    TColor second = Color();
    if (!Enabled())
        second = disabled;
    else if (mouseIn_)
        second = Blend(Color(), outer, 5);
    else if (focused_)
        second = Blend(Color(), outer, 4);
    std::vector<TColor> rings{outer, second};
    // A third ring in the edit's colour is drawn only when UltraFlatInnerRing answers true; the
    // rich edit frame answers false.
    if (UltraFlatInnerRing())
        rings.push_back(Enabled() ? Color() : disabled);
    TCanvas* canvas = Canvas();
    // A clear brush makes Rectangle draw outlines only, leaving the inside as painted.
    canvas->Brush()->SetStyle(bsClear);
    for (std::size_t i = 0; i < rings.size(); ++i) {
        int inset = static_cast<int>(i);
        canvas->Pen()->SetColor(rings[i]);
        // Ring i sits i pixels in from the edge.
        canvas->Rectangle(r.Left + inset, r.Top + inset, r.Right - inset, r.Bottom - inset);
    }
}

// ---- TCustomValidateEdit and TValidateEdit ---------------------------------------------------

PLATFORM_CLASS_INFO(TCustomValidateEdit, TKvEditFrame)

TCustomValidateEdit::TCustomValidateEdit(TComponent* owner) : TKvEditFrame(owner)
{
    width_ = 121;
    height_ = 21;
    inplace_ = new TKvCustomInplaceEdit(this);
    // The inner edit's clicks reach the frame's handlers with the frame as sender.
    inplace_->OnClick = TNotifyEvent(this, &TCustomValidateEdit::_EditOnClick);
    inplace_->OnDblClick = TNotifyEvent(this, &TCustomValidateEdit::_EditOnDblClick);
    AttachEdit(inplace_, inplace_->Link());
}

void TCustomValidateEdit::_EditOnDblClick(TObject*)
{
    if (OnDblClick)
        OnDblClick(this);
}

PLATFORM_CLASS_INFO(TValidateEdit, TCustomValidateEdit)

void TValidateEdit::Publish(TClassBuilder<TValidateEdit>& c)
{
    using C = TValidateEdit;
    c.Enum("ValidateType", "TValidateType",
           {"vtNone", "vtCustom", "vtInteger", "vtIntegerPs", "vtFloat", "vtFloatPs", "vtHex", "vtHexUp", "vtHexLo"},
           &C::ValidateType, &C::SetValidateType)
        .Default(vtNone);
    c.Property("ValidateString", &C::ValidateString, &C::SetValidateString);
    c.Property("AutoSelect", &C::AutoSelect, &C::SetAutoSelect).Default(true);
    c.Enum("CharCase", "TEditCharCase", {"ecNormal", "ecUpperCase", "ecLowerCase"}, &C::CharCase, &C::SetCharCase)
        .Default(ecNormal);
    c.Enum("ImeMode", "TImeMode", ImeModeIdentifiers(), &C::ImeMode, &C::SetImeMode)
        .Default(imDontCare);
    c.Property("ImeName", &C::ImeName, &C::SetImeName);
    c.Property("OEMConvert", &C::OEMConvert, &C::SetOEMConvert).Default(false);
    c.Property("PasswordChar", &C::PasswordChar, &C::SetPasswordChar).Default(0);
    c.Property("AutoSize", &C::AutoSize, &C::SetAutoSize).Default(0);
}

void RegisterValidateEdit() { RegisterComponents("Tamrik", {&TValidateEdit::StaticClassInfo()}); }
