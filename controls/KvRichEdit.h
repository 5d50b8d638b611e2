// The framed rich edit: a multi-line rich edit inside the validating edit's
// frame (border styles, colours, hover and focus), whose scroll bars can
// take the normal, flat or Encarta style of the common-control library's
// flat scroll bars. No key filtering.
//
// Threads: the user-interface thread.
#pragma once

#include "ComCtrls.h"
#include "ValidateEdit.h"

enum TKvScrollBarStyle : unsigned char { sbsNormalScrollBar, sbsFlatScrollBar, sbsEncartaScrollBar };

class TKvCustomInplaceRichEdit : public TRichEdit {
    PLATFORM_CLASS(TKvCustomInplaceRichEdit, TRichEdit)
public:
    explicit TKvCustomInplaceRichEdit(TComponent* owner);

    // The style the scroll bars have: normal until the window exists, and
    // normal when the system cannot give them another.
    TKvScrollBarStyle ScrollBarStyle() const { return HandleAllocated() ? style_ : wanted_; }
    void fSetScrollBarStyle(TKvScrollBarStyle value);

    // Whether a flat bar is enabled, from the state word of the edit's own
    // bar: visible, with HideScrollBars; not unavailable, without it.
    static bool BarUsable(bool hideScrollBars, DWORD state);

    TInplaceLink& Link() { return link_; }
    TControl* DragWhole() override { return TInplaceLink::Whole(this); }

    void WndProc(TMessage& message) override;
    void Dispatch(TMessage& message) override;

protected:
    void CreateWnd() override;

private:
    void ApplyScrollBarStyle();
    // Gives the flat bars the control's state: enabled and shown as its
    // own bars are (when enable), then range and position.
    void fProcessScrollBar(bool enable, bool force);
    void _fEnableScrollBars(bool force);
    void _fSetScrollBarInfo();

    TInplaceLink link_;
    HWND styledWindow_ = nullptr;
    bool busy_ = false;
    bool hBarUsable_ = false;
    bool vBarUsable_ = false;
    TKvScrollBarStyle style_ = sbsNormalScrollBar;
    TKvScrollBarStyle wanted_ = sbsNormalScrollBar;
};

class TCustomKvRichEdit : public TKvEditFrame {
    PLATFORM_CLASS(TCustomKvRichEdit, TKvEditFrame)
public:
    explicit TCustomKvRichEdit(TComponent* owner);

    TKvCustomInplaceRichEdit* InplaceEdit() const { return inplace_; }
    // ebsNone 0, ebsNormal 2, ebsFlat 1, ebsUltraFlat 1.
    int GetBorderWidth() override;

    TAlignment Alignment() const { return inplace_->Alignment(); }
    void SetAlignment(TAlignment value) { inplace_->SetAlignment(value); }
    TStrings* Lines() const { return inplace_->Lines(); }
    void SetLines(TStrings* value) { inplace_->SetLines(value); }
    TScrollStyle ScrollBars() const { return inplace_->ScrollBars(); }
    void SetScrollBars(TScrollStyle value) { inplace_->SetScrollBars(value); }
    bool WordWrap() const { return inplace_->WordWrap(); }
    void SetWordWrap(bool value) { inplace_->SetWordWrap(value); }
    bool WantReturns() const { return inplace_->WantReturns(); }
    void SetWantReturns(bool value) { inplace_->SetWantReturns(value); }
    bool WantTabs() const { return inplace_->WantTabs(); }
    void SetWantTabs(bool value) { inplace_->SetWantTabs(value); }
    bool HideScrollBars() const { return inplace_->HideScrollBars(); }
    void SetHideScrollBars(bool value) { inplace_->SetHideScrollBars(value); }
    TKvScrollBarStyle ScrollBarStyle() const { return inplace_->ScrollBarStyle(); }
    void SetScrollBarStyle(TKvScrollBarStyle value) { inplace_->fSetScrollBarStyle(value); }
    TImeMode ImeMode() const { return inplace_->ImeMode(); }
    void SetImeMode(TImeMode value) { inplace_->SetImeMode(value); }
    AnsiString ImeName() const { return inplace_->ImeName(); }
    void SetImeName(const AnsiString& value) { inplace_->SetImeName(value); }
    bool PlainText() const { return inplace_->PlainText(); }
    void SetPlainText(bool value) { inplace_->SetPlainText(value); }
    AnsiString SelText() { return inplace_->SelText(); }
    // The selected text (line breaks as CR LF) into buffer with a closing
    // zero, at most size - 1 bytes; nothing for a size below 1. Answers
    // the bytes copied.
    int GetSelTextBuf(char* buffer, int size);

    // The inner edit's events.
    TNotifyEvent GetOnSelectionChange() const { return inplace_->OnSelectionChange; }
    void SetOnSelectionChange(TNotifyEvent value) { inplace_->OnSelectionChange = value; }
    TRichEditProtectChange GetOnProtectChange() const { return inplace_->OnProtectChange; }
    void SetOnProtectChange(TRichEditProtectChange value) { inplace_->OnProtectChange = value; }
    TRichEditResizeEvent GetOnResizeRequest() const { return inplace_->OnResizeRequest; }
    void SetOnResizeRequest(TRichEditResizeEvent value) { inplace_->OnResizeRequest = value; }
    TRichEditSaveClipboard GetOnSaveClipboard() const { return inplace_->OnSaveClipboard; }
    void SetOnSaveClipboard(TRichEditSaveClipboard value) { inplace_->OnSaveClipboard = value; }
    TMouseWheelEvent GetOnMouseWheel() const { return inplace_->OnMouseWheel; }
    void SetOnMouseWheel(TMouseWheelEvent value) { inplace_->OnMouseWheel = value; }
    TMouseWheelUpDownEvent GetOnMouseWheelDown() const { return inplace_->OnMouseWheelDown; }
    void SetOnMouseWheelDown(TMouseWheelUpDownEvent value) { inplace_->OnMouseWheelDown = value; }
    TMouseWheelUpDownEvent GetOnMouseWheelUp() const { return inplace_->OnMouseWheelUp; }
    void SetOnMouseWheelUp(TMouseWheelUpDownEvent value) { inplace_->OnMouseWheelUp = value; }

protected:
    bool UltraFlatInnerRing() const override { return false; }

private:
    TKvCustomInplaceRichEdit* inplace_;
};

class TKvRichEdit : public TCustomKvRichEdit {
    PLATFORM_CLASS(TKvRichEdit, TCustomKvRichEdit)
public:
    explicit TKvRichEdit(TComponent* owner) : TCustomKvRichEdit(owner) {}
    static void Publish(TClassBuilder<TKvRichEdit>& c);
};

// Puts TKvRichEdit on the palette page "Tamrik".
void RegisterKvRichEdit();
