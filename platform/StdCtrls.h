// The standard controls of the class library: labels (windowless), push
// buttons, check boxes, edits, memos, combo boxes and group boxes. The
// windowed ones are the system's controls under our class names.
//
// Setting Text or ItemIndex from code fires no OnChange; only the user's
// typing or choosing does. A choice from a combo box's list sets Text
// before OnChange runs.
//
// Threads: the user-interface thread.
#pragma once

#include "Controls.h"
#include "Forms.h"

class TCustomMemo;

// ---- TLabel --------------------------------------------------------------------------

enum TTextLayout { tlTop, tlCenter, tlBottom };

class TLabel : public TGraphicControl {
    PLATFORM_CLASS(TLabel, TGraphicControl)
public:
    explicit TLabel(TComponent* owner);

    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment value);
    // The label takes the size of its text (the right edge stays put for a
    // right-aligned label).
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool value);
    // Without it the label fills its rectangle with Color first.
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool value);
    bool WordWrap() const { return wordWrap_; }
    void SetWordWrap(bool value);
    // "&" marks the next character as the accelerator, shown underlined
    // ("&&" shows one "&"); without it every "&" shows as it is.
    bool ShowAccelChar() const { return showAccelChar_; }
    void SetShowAccelChar(bool value);
    // Where the text stands in a label higher than it: top, centre, bottom.
    TTextLayout Layout() const { return layout_; }
    void SetLayout(TTextLayout value);
    // The control that Alt and the accelerator give the focus to.
    TWinControl* FocusControl() const { return focusControl_; }
    void SetFocusControl(TWinControl* value) { ChangeWatched(focusControl_, value); }
    void Loaded() override;
    void Dispatch(TMessage& message) override;

    static void Publish(TClassBuilder<TLabel>& c);

protected:
    void Paint() override;
    void Notification(TComponent* component, TOperation operation) override;

private:
    void AdjustBounds();
    UINT TextFlags() const;
    // Alt and the caption's accelerator: the focus goes to FocusControl.
    bool DialogChar(WPARAM key);

    TAlignment alignment_ = taLeftJustify;
    bool autoSize_ = true;
    bool transparent_ = false;
    bool wordWrap_ = false;
    bool showAccelChar_ = true;
    TTextLayout layout_ = tlTop;
    TWinControl* focusControl_ = nullptr;
};

// ---- buttons and check boxes -----------------------------------------------------------

class TButton : public TWinControl {
    PLATFORM_CLASS(TButton, TWinControl)
public:
    explicit TButton(TComponent* owner);

    // Enter clicks the default button unless another button has the focus;
    // the button Enter clicks shows the default look.
    bool Default() const { return default_; }
    void SetDefault(bool value);
    // Escape clicks the cancel button.
    bool Cancel() const { return cancel_; }
    void SetCancel(bool value) { cancel_ = value; }
    // A click sets the form's ModalResult to this value.
    TModalResult ModalResult() const { return modalResult_; }
    void SetModalResult(TModalResult value) { modalResult_ = value; }

    void Click() override;
    void Dispatch(TMessage& message) override;

    static void Publish(TClassBuilder<TButton>& c);

protected:
    void CreateParams(TCreateParams& params) override;
    // Shows the button as the default button or as a plain one.
    virtual void SetButtonStyle(bool isDefault);

private:
    bool default_ = false;
    bool cancel_ = false;
    TModalResult modalResult_ = mrNone;
};

enum TButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };

// The picture settings of buttons with a glyph: Glyph holds NumGlyphs
// pictures side by side (up, disabled, down, exclusive); Margin is the gap
// between the edge and the glyph (-1: centred with the caption), Spacing
// the gap between glyph and caption (-1: shared out). The button draws
// them (ButtonGlyph.h) unless a skin does.
class TButtonGlyphProps {
public:
    TButtonGlyphProps() : glyph_(std::make_unique<TBitmap>())
    {
        glyph_->OnChange = TNotifyEvent(this, &TButtonGlyphProps::GlyphBitmapChanged);
    }
    virtual ~TButtonGlyphProps() = default;

    TBitmap* Glyph() const { return glyph_.get(); }
    void SetGlyph(TBitmap* value) { glyph_->Assign(value); }
    int NumGlyphs() const { return numGlyphs_; }
    void SetNumGlyphs(int value) { Change(numGlyphs_, value); }
    TButtonLayout Layout() const { return layout_; }
    void SetLayout(TButtonLayout value) { Change(layout_, value); }
    int Margin() const { return margin_; }
    void SetMargin(int value) { Change(margin_, value); }
    int Spacing() const { return spacing_; }
    void SetSpacing(int value) { Change(spacing_, value); }

    template <class T>
    static void Publish(TClassBuilder<T>& c)
    {
        c.Property("Glyph", &T::Glyph, &T::SetGlyph);
        c.Property("NumGlyphs", &T::NumGlyphs, &T::SetNumGlyphs);
        c.Enum("Layout", "TButtonLayout", {"blGlyphLeft", "blGlyphRight", "blGlyphTop", "blGlyphBottom"}, &T::Layout,
               &T::SetLayout);
        c.Property("Margin", &T::Margin, &T::SetMargin);
        c.Property("Spacing", &T::Spacing, &T::SetSpacing);
    }

protected:
    // The picture or a setting changed: the button paints again.
    virtual void GlyphChanged() {}

private:
    void GlyphBitmapChanged(TObject*) { GlyphChanged(); }
    template <class V>
    void Change(V& field, V value)
    {
        if (field == value)
            return;
        field = value;
        GlyphChanged();
    }

    std::unique_ptr<TBitmap> glyph_;
    int numGlyphs_ = 1;
    TButtonLayout layout_ = blGlyphLeft;
    int margin_ = -1;
    int spacing_ = 4;
};

// A push button with a picture, drawn by the button itself (owner-drawn):
// frame, glyph of its state and caption.
class TBitBtn : public TButton, public TButtonGlyphProps {
    PLATFORM_CLASS(TBitBtn, TButton)
public:
    explicit TBitBtn(TComponent* owner);

    void Dispatch(TMessage& message) override;
    static void Publish(TClassBuilder<TBitBtn>& c) { TButtonGlyphProps::Publish(c); }

protected:
    void CreateParams(TCreateParams& params) override;
    // An owner-drawn button keeps its style: the default look is drawn.
    void SetButtonStyle(bool isDefault) override;
    void GlyphChanged() override { Invalidate(); }

private:
    void DrawItem(const DRAWITEMSTRUCT& item);
    bool isDefault_ = false;
};

// A window-less tool button with a picture: drawn on its parent, clicked on
// mouse up. Down keeps it pressed; a Flat one shows no edge.
class TSpeedButton : public TGraphicControl, public TButtonGlyphProps {
    PLATFORM_CLASS(TSpeedButton, TGraphicControl)
public:
    explicit TSpeedButton(TComponent* owner);

    bool Down() const { return down_; }
    void SetDown(bool value);
    bool Flat() const { return flat_; }
    void SetFlat(bool value);

    void Dispatch(TMessage& message) override;
    static void Publish(TClassBuilder<TSpeedButton>& c);

protected:
    void Paint() override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void GlyphChanged() override { Invalidate(); }

private:
    bool down_ = false;
    bool flat_ = false;
    // The left button is held on it.
    bool pressed_ = false;
};

enum TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };

// The ancestor that the class library's check boxes share; the skin engine
// recognises them by it.
class TCustomCheckBox : public TWinControl {
    PLATFORM_CLASS(TCustomCheckBox, TWinControl)
public:
    using TWinControl::TWinControl;
};

class TCheckBox : public TCustomCheckBox {
    PLATFORM_CLASS(TCheckBox, TCustomCheckBox)
public:
    explicit TCheckBox(TComponent* owner);

    TCheckBoxState State() const { return state_; }
    // A new state shows at once and fires OnClick (not while the form is
    // being read).
    void SetState(TCheckBoxState value);
    bool Checked() const { return state_ == cbChecked; }
    void SetChecked(bool value) { SetState(value ? cbChecked : cbUnchecked); }
    bool AllowGrayed() const { return allowGrayed_; }
    void SetAllowGrayed(bool value) { allowGrayed_ = value; }

    void Dispatch(TMessage& message) override;
    static void Publish(TClassBuilder<TCheckBox>& c);

protected:
    void CreateParams(TCreateParams& params) override;
    void CreateWnd() override;

private:
    TCheckBoxState state_ = cbUnchecked;
    bool allowGrayed_ = false;
};

// ---- edits ---------------------------------------------------------------------------

enum TEditCharCase { ecNormal, ecUpperCase, ecLowerCase };
// Kept for the input method of the user's choice; no input method runs here.
enum TImeMode { imDisable, imClose, imOpen, imDontCare, imSAlpha, imAlpha, imHira, imSKata, imKata, imChinese, imSHanguel, imHanguel };
// Their identifiers in form descriptions, in value order.
std::initializer_list<const char*> ImeModeIdentifiers();

class TCustomEdit : public TWinControl {
    PLATFORM_CLASS(TCustomEdit, TWinControl)
public:
    explicit TCustomEdit(TComponent* owner);

    int MaxLength() const { return maxLength_; }
    void SetMaxLength(int value);
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool value);
    // Typed letters become upper or lower case.
    TEditCharCase CharCase() const { return charCase_; }
    void SetCharCase(TEditCharCase value);
    // The selection disappears while the edit has no focus.
    bool HideSelection() const { return hideSelection_; }
    void SetHideSelection(bool value);
    bool OEMConvert() const { return oemConvert_; }
    void SetOEMConvert(bool value);
    // Shown for every character when not 0.
    char PasswordChar() const { return passwordChar_; }
    void SetPasswordChar(char value);
    // bsSingle: the edit's frame (sunken, or a line without Ctl3D); bsNone:
    // no frame at all.
    TFormBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TFormBorderStyle value);
    // A one-line edit selects its whole text when the focus arrives other
    // than by a press of the mouse on it.
    bool AutoSelect() const { return autoSelect_; }
    void SetAutoSelect(bool value) { autoSelect_ = value; }
    TImeMode ImeMode() const { return imeMode_; }
    void SetImeMode(TImeMode value) { imeMode_ = value; }
    AnsiString ImeName() const { return imeName_; }
    void SetImeName(const AnsiString& value) { imeName_ = value; }
    void Clear() { SetText(""); }
    // The height follows the font: one line of text with its margins and
    // the frame round it.
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool value);
    void Loaded() override;
    // Selection in characters of the window's text.
    int SelStart();
    void SetSelStart(int value);
    int SelLength();
    void SetSelLength(int value);
    AnsiString SelText();
    void SetSelText(const AnsiString& value);
    void SelectAll();

    TNotifyEvent OnChange;
    void Dispatch(TMessage& message) override;
    static void Publish(TClassBuilder<TCustomEdit>& c);

protected:
    void CreateParams(TCreateParams& params) override;
    void CreateWnd() override;
    void SetTextCore(const AnsiString& value) override;
    virtual void Change();
    void FontChanged() override;
    void Ctl3DChanged() override;
    void BordersChanged() override;
    // Sets the height that AutoSize asks for (nothing without it).
    virtual void AdjustHeight();
    // Gives the window the limit MaxLength asks for (0: none).
    virtual void ApplyMaxLength();
    // Set while code changes the text, so that no OnChange fires.
    bool settingText_ = false;
    bool autoSize_ = true;

private:
    int maxLength_ = 0;
    bool readOnly_ = false;
    TEditCharCase charCase_ = ecNormal;
    bool hideSelection_ = true;
    bool oemConvert_ = false;
    char passwordChar_ = 0;
    TFormBorderStyle borderStyle_ = bsSingle;
    bool autoSelect_ = true;
    TImeMode imeMode_ = imDontCare;
    AnsiString imeName_;
    // Set while a press of the left button is handled.
    bool pressed_ = false;
};

class TEdit : public TCustomEdit {
    PLATFORM_CLASS(TEdit, TCustomEdit)
public:
    explicit TEdit(TComponent* owner);
    static void Publish(TClassBuilder<TEdit>& c);
};

enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };

// Every line break turned into CR LF (LF, CR and CR LF alike).
AnsiString AdjustLineBreaks(const AnsiString& text);

class TCustomMemo : public TCustomEdit {
    PLATFORM_CLASS(TCustomMemo, TCustomEdit)
public:
    explicit TCustomMemo(TComponent* owner);
    ~TCustomMemo() override;

    // The text as lines. Loading turns every line break into CR LF; the
    // text reads back (and saves) byte for byte as the window holds it.
    TStrings* Lines() const { return lines_.get(); }
    void SetLines(TStrings* value) { lines_->Assign(value); }
    TScrollStyle ScrollBars() const { return scrollBars_; }
    void SetScrollBars(TScrollStyle value);
    bool WordWrap() const { return wordWrap_; }
    void SetWordWrap(bool value);
    // Without it Enter types no line break; the form may take the key for
    // its default button.
    bool WantReturns() const { return wantReturns_; }
    void SetWantReturns(bool value) { wantReturns_ = value; }
    // With it Tab types a tab instead of moving the focus on.
    bool WantTabs() const { return wantTabs_; }
    void SetWantTabs(bool value) { wantTabs_ = value; }
    // The lines' alignment, for the text there is and the text to come.
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment value);

    void Dispatch(TMessage& message) override;
    static void Publish(TClassBuilder<TCustomMemo>& c);

protected:
    void CreateParams(TCreateParams& params) override;
    bool DoKeyDown(TMessage& message) override;
    void KeyPress(char& key) override;
    // Gives the window the new alignment (the memo makes it anew).
    virtual void AlignmentChanged();
    std::unique_ptr<TStrings> lines_;

private:
    TScrollStyle scrollBars_ = ssNone;
    bool wordWrap_ = true;
    bool wantReturns_ = true;
    bool wantTabs_ = false;
    TAlignment alignment_ = taLeftJustify;
};

class TMemo : public TCustomMemo {
    PLATFORM_CLASS(TMemo, TCustomMemo)
public:
    explicit TMemo(TComponent* owner);
    static void Publish(TClassBuilder<TMemo>& c);
};

// ---- combo box ------------------------------------------------------------------------

enum TComboBoxStyle { csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable };
enum TOwnerDrawStateItem { odSelected, odGrayed, odDisabled, odChecked, odFocused, odDefault, odHotLight, odInactive, odNoAccel, odNoFocusRect, odReserved1, odReserved2, odComboBoxEdit };
using TOwnerDrawState = Set<TOwnerDrawStateItem>;
using TDrawItemEvent = TClosure<void(TWinControl* Control, int Index, TRect Rect, TOwnerDrawState State)>;

// The ancestor that the class library's combo boxes share.
class TCustomComboBox : public TWinControl {
    PLATFORM_CLASS(TCustomComboBox, TWinControl)
public:
    using TWinControl::TWinControl;
};

class TComboBox : public TCustomComboBox {
    PLATFORM_CLASS(TComboBox, TCustomComboBox)
public:
    explicit TComboBox(TComponent* owner);
    ~TComboBox() override;

    TStrings* Items() const { return items_.get(); }
    void SetItems(TStrings* value) { items_->Assign(value); }
    // -1 when nothing is chosen. Setting it shows that item's text.
    int ItemIndex() const;
    void SetItemIndex(int value);
    TComboBoxStyle Style() const { return style_; }
    void SetStyle(TComboBoxStyle value);
    // Height of a list item for the owner-drawn style.
    int ItemHeight() const { return itemHeight_; }
    void SetItemHeight(int value);
    int DropDownCount() const { return dropDownCount_; }
    void SetDropDownCount(int value) { dropDownCount_ = value; }
    bool DroppedDown() const;
    // The focus is in the combo box or in its edit part.
    bool Focused() const override;
    // The drawing surface of OnDrawItem.
    TCanvas* Canvas() const { return canvas_.get(); }

    void Dispatch(TMessage& message) override;

    TNotifyEvent OnChange;
    TNotifyEvent OnDropDown;
    TNotifyEvent OnCloseUp;
    TDrawItemEvent OnDrawItem;

    static void Publish(TClassBuilder<TComboBox>& c);

protected:
    void CreateParams(TCreateParams& params) override;
    void CreateWnd() override;
    void WindowEnded() override;
    int WindowHeight() const override;
    AnsiString GetText() const override;
    void SetTextCore(const AnsiString& value) override;
    virtual void Change();
    virtual void DrawItem(int index, const TRect& r, TOwnerDrawState state);

private:
    class ItemStrings;
    friend class ItemStrings;
    void DrawItemMessage(const DRAWITEMSTRUCT& draw);
    bool IsListStyle() const { return style_ != csDropDown && style_ != csSimple; }
    // The edit part is a system window of its own: its mouse reaches the
    // drag as the combo box's, then the edit.
    void SubclassEdit();
    void EditWndProc(TMessage& m);

    std::unique_ptr<TStrings> items_;
    std::unique_ptr<TCanvas> canvas_;
    TComboBoxStyle style_ = csDropDown;
    int itemIndex_ = -1;
    int itemHeight_ = 16;
    int dropDownCount_ = 8;
    bool settingText_ = false;
    HWND editHandle_ = nullptr;
    WNDPROC editInstance_ = nullptr;
    WNDPROC defEditProc_ = nullptr;
};

// ---- group box ----------------------------------------------------------------------------

// The ancestor that the class library's group boxes share.
class TCustomGroupBox : public TCustomControl {
    PLATFORM_CLASS(TCustomGroupBox, TCustomControl)
public:
    using TCustomControl::TCustomControl;
};

class TGroupBox : public TCustomGroupBox {
    PLATFORM_CLASS(TGroupBox, TCustomGroupBox)
public:
    explicit TGroupBox(TComponent* owner);
    static void Publish(TClassBuilder<TGroupBox>& c);

protected:
    void Paint() override;
};

// ---- radio button ------------------------------------------------------------------------

// One choice of several: checking it clears the other radio buttons of the
// same parent. Only the checked one is a Tab stop; the arrow keys move
// among the buttons of a parent, and a button the focus comes to by key is
// checked.
class TRadioButton : public TWinControl {
    PLATFORM_CLASS(TRadioButton, TWinControl)
public:
    explicit TRadioButton(TComponent* owner);

    bool Checked() const { return checked_; }
    // A newly checked button shows at once and fires OnClick (not while the
    // form is being read).
    void SetChecked(bool value);

    void Dispatch(TMessage& message) override;
    static void Publish(TClassBuilder<TRadioButton>& c);

protected:
    void CreateParams(TCreateParams& params) override;
    void CreateWnd() override;

private:
    bool checked_ = false;
};

// ---- scroll bar ------------------------------------------------------------------------------

enum TScrollBarKind { sbHorizontal, sbVertical };

// A stand-alone scroll bar: the system's bar control, whose thumb the
// control moves itself when the bar reports a scroll (SmallChange for the
// arrows, LargeChange for the page areas, the thumb's own position for a
// drag). Position stays within Min and Max less the page.
class TScrollBar : public TWinControl {
    PLATFORM_CLASS(TScrollBar, TWinControl)
public:
    explicit TScrollBar(TComponent* owner);

    TScrollBarKind Kind() const { return kind_; }
    void SetKind(TScrollBarKind value);
    int Position() const { return position_; }
    void SetPosition(int value);
    int Min() const { return min_; }
    void SetMin(int value) { SetParams(position_, value, max_); }
    int Max() const { return max_; }
    void SetMax(int value) { SetParams(position_, min_, value); }
    int PageSize() const { return pageSize_; }
    void SetPageSize(int value);
    int SmallChange() const { return smallChange_; }
    void SetSmallChange(int value) { smallChange_ = value; }
    int LargeChange() const { return largeChange_; }
    void SetLargeChange(int value) { largeChange_ = value; }
    void SetParams(int position, int min, int max);

    void Dispatch(TMessage& message) override;

    TNotifyEvent OnChange;

    static void Publish(TClassBuilder<TScrollBar>& c);

protected:
    void CreateParams(TCreateParams& params) override;
    void CreateWnd() override;

private:
    void Scroll(int code, int thumbPosition);
    void UpdateWindowInfo();
    int LastPosition() const;

    TScrollBarKind kind_ = sbHorizontal;
    int position_ = 0;
    int min_ = 0;
    int max_ = 100;
    int pageSize_ = 0;
    int smallChange_ = 1;
    int largeChange_ = 1;
};

// ---- list box ----------------------------------------------------------------------------

// The system's list box with text items, kept by the control so that a new
// window gets them again; a vertical bar shows when they do not fit.
class TListBox : public TWinControl {
    PLATFORM_CLASS(TListBox, TWinControl)
public:
    explicit TListBox(TComponent* owner);
    ~TListBox() override;

    TStrings* Items() const { return items_.get(); }
    void SetItems(TStrings* value) { items_->Assign(value); }
    // -1: none chosen.
    int ItemIndex() const;
    void SetItemIndex(int value);

    static void Publish(TClassBuilder<TListBox>& c);

protected:
    void CreateParams(TCreateParams& params) override;
    void CreateWnd() override;

private:
    void ItemsChanged(TObject*);

    std::unique_ptr<TStringList> items_;
    int itemIndex_ = -1;
};

void RegisterStdCtrlsClasses();
