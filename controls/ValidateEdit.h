// The validating edit: a one-line edit that lets in only what its
// validation type allows (integers, decimals, hexadecimal digits or a
// custom set of characters), typed or pasted, inside a frame of its own
// drawing with four border styles and hot and focus colours.
//
// It is two windows: the outer control draws the frame, is the tab stop
// and the form's focused control; a borderless edit inside it holds the
// real input focus and does the editing. The frame part (TKvEditFrame) is
// shared with the framed rich edit.
//
// Threads: the user-interface thread.
#pragma once

#include "StdCtrls.h"
#include "ValidateFilter.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

enum TKvEditBorderStyle : unsigned char { ebsNone, ebsNormal, ebsFlat, ebsUltraFlat };

// Up to size - 1 characters of text and a closing zero; nothing at all for
// a size below 1. Answers the characters copied.
template <class Char>
int CopyToBuffer(const std::basic_string<Char>& text, Char* buffer, long long size)
{
    if (!buffer || size < 1)
        return 0;
    auto n = static_cast<std::size_t>(std::min<long long>(size - 1, static_cast<long long>(text.size())));
    std::memcpy(buffer, text.data(), n * sizeof(Char));
    buffer[n] = 0;
    return static_cast<int>(n);
}

// The frame colours; clDefault in a slot means the built-in colour named
// where it is drawn.
class TValidateEditColors : public TPersistent {
    PLATFORM_CLASS(TValidateEditColors, TPersistent)
public:
    explicit TValidateEditColors(TControl* owner) : owner_(owner) {}

    // The slot, or clDefault outside 0..3.
    TColor fGetVEColor(int index) const;
    // Stores a slot (0..3 only) and repaints the owner.
    void fSetVEColor(int index, TColor color);
    // From another frame colour set; any other source is ignored.
    void Assign(TPersistent* source) override;

    TColor DefaultColor() const { return fGetVEColor(0); }
    void SetDefaultColor(TColor color) { fSetVEColor(0, color); }
    TColor DisabledColor() const { return fGetVEColor(1); }
    void SetDisabledColor(TColor color) { fSetVEColor(1, color); }
    TColor FocusedColor() const { return fGetVEColor(2); }
    void SetFocusedColor(TColor color) { fSetVEColor(2, color); }
    TColor HotColor() const { return fGetVEColor(3); }
    void SetHotColor(TColor color) { fSetVEColor(3, color); }

    static void Publish(TClassBuilder<TValidateEditColors>& c);

    // After a slot changed, before the owner repaints.
    TNotifyEvent OnChange;

private:
    void Changed();
    TControl* owner_;
    TColor colors_[4] = {clDefault, clDefault, clDefault, clDefault};
};

// What an inner edit tells its frame: the pointer coming and going, and
// the focus arriving and leaving (the frame learns it as CM_ENTER and
// CM_EXIT; the form records the frame as its focused control).
class TInplaceLink {
public:
    bool MouseIn() const { return mouseIn_; }
    // Handles CM_MOUSEENTER, CM_MOUSELEAVE, WM_SETFOCUS and WM_KILLFOCUS
    // of edit, and WM_CONTEXTMENU when the frame takes it; true when it
    // handled the message.
    bool Dispatch(TWinControl* edit, TMessage& message);
    // The frame that owns edit, which drags and drops stand for.
    static TControl* Whole(TControl* edit);

    TNotifyEvent OnMouseEnter;
    TNotifyEvent OnMouseLeave;

private:
    bool mouseIn_ = false;
};

class TKvCustomInplaceEdit : public TCustomEdit {
    PLATFORM_CLASS(TKvCustomInplaceEdit, TCustomEdit)
public:
    using TValidateType = ::TValidateType;

    explicit TKvCustomInplaceEdit(TComponent* owner);

    TValidateType fGetVType() const { return vType_; }
    // Any type but vtCustom also empties the validation string.
    void fSetVType(TValidateType value);
    AnsiString fGetVString() const { return vString_; }
    // A string that is not empty also makes the type vtCustom.
    void fSetVString(const AnsiString& value);
    // The key as the type lets it in (hex letters converted), 0 when
    // refused.
    void fProcessKey(char& key);
    // The selected text into buffer with a closing zero, at most size - 1
    // bytes; nothing for a size below 1. Answers the bytes copied.
    int GetSelTextBuf(char* buffer, int size);

    TInplaceLink& Link() { return link_; }
    TControl* DragWhole() override { return TInplaceLink::Whole(this); }

    void Dispatch(TMessage& message) override;

protected:
    void KeyPress(char& key) override;

private:
    TEditContent Content();
    void Paste(TMessage& message);

    TValidateType vType_ = vtNone;
    AnsiString vString_;
    TInplaceLink link_;
};

// The frame around an inner edit: border styles, colours, hover and focus
// reporting, the text messages, and the inner edit placed inside.
class TKvEditFrame : public TCustomControl {
    PLATFORM_CLASS(TKvEditFrame, TCustomControl)
public:
    ~TKvEditFrame() override;

    TKvEditBorderStyle BorderStyle() const { return borderStyle_; }
    void fSetBorderStyle(TKvEditBorderStyle value);
    TValidateEditColors* Colors() const { return colors_.get(); }
    void fSetColors(TValidateEditColors* value);
    bool Focused() const override { return focused_; }
    // Bit 0: the pointer is over the inner edit; bit 15 (0x8000): over
    // the frame.
    int MouseIn() const { return mouseIn_; }

    AnsiString SelText() { return edit_->SelText(); }
    void SetSelText(const AnsiString& value) { edit_->SetSelText(value); }
    virtual void Clear() { edit_->Clear(); }
    int MaxLength() const { return edit_->MaxLength(); }
    void SetMaxLength(int value) { edit_->SetMaxLength(value); }
    bool ReadOnly() const { return edit_->ReadOnly(); }
    void SetReadOnly(bool value) { edit_->SetReadOnly(value); }
    bool HideSelection() const { return edit_->HideSelection(); }
    void SetHideSelection(bool value) { edit_->SetHideSelection(value); }
    TNotifyEvent GetOnChange() const { return edit_->OnChange; }
    void SetOnChange(TNotifyEvent value) { edit_->OnChange = value; }
    TKeyEvent GetOnKeyDown() const { return edit_->OnKeyDown; }
    void SetOnKeyDown(TKeyEvent value) { edit_->OnKeyDown = value; }
    TKeyPressEvent GetOnKeyPress() const { return edit_->OnKeyPress; }
    void SetOnKeyPress(TKeyPressEvent value) { edit_->OnKeyPress = value; }
    TKeyEvent GetOnKeyUp() const { return edit_->OnKeyUp; }
    void SetOnKeyUp(TKeyEvent value) { edit_->OnKeyUp = value; }

    // The height follows the font: a line of text, one pixel above and
    // below it, inside the frame.
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool value);

    // ebsNone 0, ebsNormal 2, ebsFlat 1, ebsUltraFlat 2.
    virtual int GetBorderWidth();
    // Places the inner edit inside the border (one pixel more than the
    // border width when there is a border).
    virtual void EdgeWidthAdj();
    // Hover as the outer control reports it: an enter when the pointer
    // comes over frame or edit, a leave when it has left both.
    virtual void EvMouseEnter();
    virtual void EvMouseLeave();

    void Loaded() override;
    void SetEnabled(bool value) override;
    void Click() override;
    void Dispatch(TMessage& message) override;
    // A context menu asked for on the inner edit: this control's
    // OnContextPopup and PopupMenu; false when neither takes it (the
    // edit's own menu shows then).
    bool EditContextPopup(const TPoint& screen, bool byKey) { return ContextPopup(screen, byKey); }

    static void Publish(TClassBuilder<TKvEditFrame>& c);

protected:
    explicit TKvEditFrame(TComponent* owner);
    // The descendant's constructor makes the inner edit (owned by and
    // placed in this control) and hands it over.
    void AttachEdit(TCustomEdit* edit, TInplaceLink& link);
    void Paint() override;
    void Resize() override;
    void FontChanged() override;
    void BordersChanged() override;
    void DoEnter() override;
    void DoExit() override;
    AnsiString GetText() const override { return edit_->Text(); }
    void SetTextCore(const AnsiString& value) override { edit_->SetText(value); }
    // The ultra-flat frame's third ring (the rich edit draws two).
    virtual bool UltraFlatInnerRing() const { return true; }
    // Mouse events of the inner edit, reported in frame coordinates.
    void _EditMouseDown(TObject* sender, TMouseButton button, TShiftState shift, int x, int y);
    void _EditMouseMove(TObject* sender, TShiftState shift, int x, int y);
    void _EditMouseUp(TObject* sender, TMouseButton button, TShiftState shift, int x, int y);

    TCustomEdit* edit_;

private:
    void _EditMouseEnter(TObject*);
    void _EditMouseLeave(TObject*);
    // A disabled inner edit shows the disabled colour in effect.
    void ColorsChanged(TObject*);
    void ShowDisabledColour();
    void ReportHover(const TNotifyEvent& handler);
    void PaintUltraFlat(const TRect& r);
    void TextMessage(TMessage& message);
    void AdjustHeight();

    bool autoSize_ = false;
    TKvEditBorderStyle borderStyle_ = ebsNormal;
    std::unique_ptr<TValidateEditColors> colors_;
    bool focused_ = false;
    int mouseIn_ = 0;
    int mouseInReported_ = 0;
};

class TCustomValidateEdit : public TKvEditFrame {
    PLATFORM_CLASS(TCustomValidateEdit, TKvEditFrame)
public:
    explicit TCustomValidateEdit(TComponent* owner);

    TKvCustomInplaceEdit* InplaceEdit() const { return inplace_; }
    TValidateType ValidateType() const { return inplace_->fGetVType(); }
    void SetValidateType(TValidateType value) { inplace_->fSetVType(value); }
    AnsiString ValidateString() const { return inplace_->fGetVString(); }
    void SetValidateString(const AnsiString& value) { inplace_->fSetVString(value); }
    int GetSelTextBuf(char* buffer, int size) { return inplace_->GetSelTextBuf(buffer, size); }

    bool AutoSelect() const { return inplace_->AutoSelect(); }
    void SetAutoSelect(bool value) { inplace_->SetAutoSelect(value); }
    TEditCharCase CharCase() const { return inplace_->CharCase(); }
    void SetCharCase(TEditCharCase value) { inplace_->SetCharCase(value); }
    TImeMode ImeMode() const { return inplace_->ImeMode(); }
    void SetImeMode(TImeMode value) { inplace_->SetImeMode(value); }
    AnsiString ImeName() const { return inplace_->ImeName(); }
    void SetImeName(const AnsiString& value) { inplace_->SetImeName(value); }
    bool OEMConvert() const { return inplace_->OEMConvert(); }
    void SetOEMConvert(bool value) { inplace_->SetOEMConvert(value); }
    char PasswordChar() const { return inplace_->PasswordChar(); }
    void SetPasswordChar(char value) { inplace_->SetPasswordChar(value); }

private:
    void _EditOnClick(TObject*) { Click(); }
    void _EditOnDblClick(TObject*);

    TKvCustomInplaceEdit* inplace_;
};

class TValidateEdit : public TCustomValidateEdit {
    PLATFORM_CLASS(TValidateEdit, TCustomValidateEdit)
public:
    explicit TValidateEdit(TComponent* owner) : TCustomValidateEdit(owner) {}
    static void Publish(TClassBuilder<TValidateEdit>& c);
};

// Puts TValidateEdit on the palette page "Tamrik".
void RegisterValidateEdit();
