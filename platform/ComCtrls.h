// The common controls of the class library: the page control with its tab
// sheets, the rich edit used as a coloured log, the states a custom-drawn
// toolbar button is drawn in, the header control, and the up-down,
// progress and track bars.
//
// Threads: the user-interface thread.
#pragma once

#include "Forms.h"
#include "StdCtrls.h"

#include <vector>

class TPageControl;

// What a custom-draw event says about the item it draws.
enum TCustomDrawStateItem {
    cdsSelected,
    cdsGrayed,
    cdsDisabled,
    cdsChecked,
    cdsFocused,
    cdsDefault,
    cdsHot,
    cdsMarked,
    cdsIndeterminate,
};
using TCustomDrawState = Set<TCustomDrawStateItem>;

class TTabSheet : public TCustomControl {
    PLATFORM_CLASS(TTabSheet, TCustomControl)
public:
    explicit TTabSheet(TComponent* owner);
    ~TTabSheet() override;

    TPageControl* PageControl() const { return pageControl_; }
    void SetPageControl(TPageControl* value);
    int PageIndex() const;
    bool TabVisible() const { return tabVisible_; }
    void SetTabVisible(bool value);

    void SetParentComponent(TComponent* parent) override;
    static void Publish(TClassBuilder<TTabSheet>& c);

protected:
    void SetTextCore(const AnsiString& value) override;

private:
    friend class TPageControl;
    TPageControl* pageControl_ = nullptr;
    bool tabVisible_ = true;
};

enum TTabStyle { tsTabs, tsButtons, tsFlatButtons };
using TTabChangingEvent = TClosure<void(TObject* Sender, bool& AllowChange)>;

enum TTabPosition { tpTop, tpBottom, tpLeft, tpRight };

// The ancestor that the class library's tab controls share: where the tabs
// stand.
class TCustomTabControl : public TWinControl {
    PLATFORM_CLASS(TCustomTabControl, TWinControl)
public:
    using TWinControl::TWinControl;

    TTabPosition TabPosition() const { return tabPosition_; }
    // A new position needs a new window.
    void SetTabPosition(TTabPosition value);

    static void Publish(TClassBuilder<TCustomTabControl>& c);

protected:
    // The tab control's style bits of the position.
    DWORD TabPositionStyle() const;

private:
    TTabPosition tabPosition_ = tpTop;
};

class TPageControl : public TCustomTabControl {
    PLATFORM_CLASS(TPageControl, TCustomTabControl)
public:
    explicit TPageControl(TComponent* owner);
    ~TPageControl() override;

    int PageCount() const { return static_cast<int>(pages_.size()); }
    TTabSheet* Pages(int index) const;
    TTabSheet* ActivePage() const { return activePage_; }
    // Shows the page without firing OnChange.
    void SetActivePage(TTabSheet* page);
    int ActivePageIndex() const;
    void SetActivePageIndex(int index);
    TTabStyle Style() const { return style_; }
    void SetStyle(TTabStyle value);
    // Where the pages stand, in the control's client coordinates.
    TRect DisplayRect();
    // The next (or previous) visible page after the current one, round
    // the end, as the user's choice (OnChanging may refuse it).
    void SelectNextPage(bool forward);

    void Dispatch(TMessage& message) override;

    // After the user chose another tab.
    TNotifyEvent OnChange;
    TTabChangingEvent OnChanging;

    static void Publish(TClassBuilder<TPageControl>& c);

protected:
    void CreateParams(TCreateParams& params) override;
    void CreateWnd() override;

private:
    friend class TTabSheet;
    void InsertPage(TTabSheet* page);
    void RemovePage(TTabSheet* page);
    void UpdateTabs();
    void ShowActivePage();
    void LayoutPages();
    int TabIndexOf(TTabSheet* page) const;
    TTabSheet* PageOfTab(int tab) const;

    std::vector<TTabSheet*> pages_;
    TTabSheet* activePage_ = nullptr;
    TTabStyle style_ = tsTabs;
};

class TRichEdit;

// Character format of a rich edit: its default format, or the format of
// the selection (which is what newly added text gets).
class TTextAttributes : public TPersistent {
    PLATFORM_CLASS(TTextAttributes, TPersistent)
public:
    enum Kind { atDefault, atSelected };
    TTextAttributes(TRichEdit* edit, Kind kind) : edit_(edit), kind_(kind) {}
    TColor Color() const { return color_; }
    void SetColor(TColor value);
    // Applies this format to the control's window.
    void Apply();

private:
    friend class TRichEdit;
    TRichEdit* edit_;
    Kind kind_;
    TColor color_ = clWindowText;
};

// The rich edit's events: text marked protected is about to change (clear
// AllowChange to refuse); the content wants another size; the control goes
// while the clipboard holds its data (clear SaveClipboard to drop it); the
// wheel turned (set Handled to keep the control from scrolling).
using TRichEditProtectChange = TClosure<void(TObject* Sender, int StartPos, int EndPos, bool& AllowChange)>;
using TRichEditResizeEvent = TClosure<void(TObject* Sender, TRect Rect)>;
using TRichEditSaveClipboard = TClosure<void(TObject* Sender, int NumObjects, int NumChars, bool& SaveClipboard)>;
using TMouseWheelEvent =
    TClosure<void(TObject* Sender, TShiftState Shift, int WheelDelta, TPoint MousePos, bool& Handled)>;
using TMouseWheelUpDownEvent = TClosure<void(TObject* Sender, TShiftState Shift, TPoint MousePos, bool& Handled)>;

class TRichEdit : public TCustomMemo {
    PLATFORM_CLASS(TRichEdit, TCustomMemo)
public:
    explicit TRichEdit(TComponent* owner);
    ~TRichEdit() override;

    // Text given to the control (Text, Lines) is taken as it is; without
    // it a text that begins "{\rtf" is read as rich text.
    bool PlainText() const { return plainText_; }
    void SetPlainText(bool value) { plainText_ = value; }
    // Without it, a scroll bar whose content fits is shown disabled.
    bool HideScrollBars() const { return hideScrollBars_; }
    void SetHideScrollBars(bool value);
    // The selection's text, its line breaks as CR LF.
    AnsiString SelText();

    TNotifyEvent OnSelectionChange;
    TRichEditProtectChange OnProtectChange;
    TRichEditResizeEvent OnResizeRequest;
    TRichEditSaveClipboard OnSaveClipboard;
    // OnMouseWheel first; unless it handles the turn, OnMouseWheelDown
    // (towards the user) or OnMouseWheelUp. MousePos is in screen
    // coordinates.
    TMouseWheelEvent OnMouseWheel;
    TMouseWheelUpDownEvent OnMouseWheelDown;
    TMouseWheelUpDownEvent OnMouseWheelUp;

    // Lines->Add appends a line at the end in SelAttributes' colour and
    // scrolls it into view; lines added in one go reach the window together
    // when the message loop comes round or the text is read.
    // Empties the control at once: lines not yet written are dropped, and
    // the text is not read back first (as a text compared before it is set
    // would be, which writes the waiting lines and reads all of them).
    void Clear();
    TTextAttributes* SelAttributes() const { return selAttributes_.get(); }
    TTextAttributes* DefAttributes() const { return defAttributes_.get(); }

    void Dispatch(TMessage& message) override;
    static void Publish(TClassBuilder<TRichEdit>& c);

protected:
    void CreateParams(TCreateParams& params) override;
    void CreateWnd() override;
    AnsiString GetText() const override;
    void SetTextCore(const AnsiString& value) override;
    void FontChanged() override;
    void ColorChanged() override;
    // MaxLength 0 leaves the text unbounded: the window's own bound (32K
    // characters, 64K once told 0) would stop a log early.
    void ApplyMaxLength() override;
    // Every paragraph takes the alignment.
    void AlignmentChanged() override;

private:
    friend class TTextAttributes;
    void ApplyAlignment();
    class RichStrings;
    RichStrings* RichLines() const;
    void ApplyDefaultFormat();
    // A notification of the control's own (EN_...); false for others.
    bool Notified(TMessage& message);
    // True when a handler took the turn.
    bool MouseWheel(const TMessage& message);
    bool plainText_ = false;
    bool hideScrollBars_ = true;

    std::unique_ptr<TTextAttributes> selAttributes_;
    std::unique_ptr<TTextAttributes> defAttributes_;
    bool clearing_ = false;
};

// ---- header control ---------------------------------------------------------------

class TCustomHeaderControl;
class TImageList;

// The items a control shows in its window: adding, deleting and clearing
// them, like a change to one item, show there at once.
template <class Item>
class TShownCollection : public TOwnedCollection {
public:
    explicit TShownCollection(TPersistent* owner) : TOwnedCollection(owner, &TCollection::CreateItem<Item>) {}

    Item* Add()
    {
        auto* item = static_cast<Item*>(TCollection::Add());
        Changed();
        return item;
    }
    void Delete(int index)
    {
        TCollection::Delete(index);
        Changed();
    }
    void Clear()
    {
        TCollection::Clear();
        Changed();
    }
    Item* Items(int index) const { return static_cast<Item*>(TCollection::Items(index)); }

protected:
    // Shows the items in the owner's window.
    virtual void Changed() = 0;
};

// One column of a header control: its text, width, alignment and image.
class THeaderSection : public TCollectionItem {
    PLATFORM_CLASS(THeaderSection, TCollectionItem)
public:
    explicit THeaderSection(TCollection* collection) : TCollectionItem(collection) {}

    AnsiString Text() const { return text_; }
    void SetText(const AnsiString& value);
    int Width() const { return width_; }
    void SetWidth(int value);
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment value);
    // -1: no image.
    int ImageIndex() const { return imageIndex_; }
    void SetImageIndex(int value);

private:
    friend class TCustomHeaderControl;
    void Changed();

    AnsiString text_;
    int width_ = 50;
    TAlignment alignment_ = taLeftJustify;
    int imageIndex_ = -1;
};

class THeaderSections : public TShownCollection<THeaderSection> {
    PLATFORM_CLASS(THeaderSections, TOwnedCollection)
public:
    explicit THeaderSections(TCustomHeaderControl* header);

private:
    friend class THeaderSection;
    void Changed() override;
};

using TSectionNotifyEvent = TClosure<void(TCustomHeaderControl* HeaderControl, THeaderSection* Section)>;

// A row of column headers on the system header control: a click on a
// section fires OnSectionClick, dragging a divider resizes the section
// (OnSectionResize when the drag ends).
class TCustomHeaderControl : public TWinControl {
    PLATFORM_CLASS(TCustomHeaderControl, TWinControl)
public:
    explicit TCustomHeaderControl(TComponent* owner);
    ~TCustomHeaderControl() override;

    THeaderSections* Sections() const { return sections_.get(); }
    TImageList* Images() const { return images_; }
    void SetImages(TImageList* value);

    void Dispatch(TMessage& message) override;

    TSectionNotifyEvent OnSectionClick;
    TSectionNotifyEvent OnSectionResize;

protected:
    void CreateParams(TCreateParams& params) override;
    void CreateWnd() override;

private:
    friend class THeaderSection;
    friend class THeaderSections;
    // The window's items made again from the sections.
    void UpdateSections();
    void Notify(const NMHDR& header);

    std::unique_ptr<THeaderSections> sections_;
    TImageList* images_ = nullptr;
};

class THeaderControl : public TCustomHeaderControl {
    PLATFORM_CLASS(THeaderControl, TCustomHeaderControl)
public:
    using TCustomHeaderControl::TCustomHeaderControl;
};

// ---- up-down, progress bar and track bar --------------------------------------------
//
// Thin wrappers of the system controls.

// Min, Max and Position of a system range control: kept here until the
// window exists; after that the window holds the position (the user moves
// it there) and every change goes to the window at once.
class TRangeProps {
public:
    int Min() const { return min_; }
    void SetMin(int value);
    int Max() const { return max_; }
    void SetMax(int value);
    int Position() const { return ReadPosition(); }
    void SetPosition(int value);

    template <class T>
    static void Publish(TClassBuilder<T>& c)
    {
        c.Property("Min", &T::Min, &T::SetMin);
        c.Property("Max", &T::Max, &T::SetMax);
        c.Property("Position", &T::Position, &T::SetPosition);
    }

protected:
    explicit TRangeProps(int max) : max_(max) {}
    virtual ~TRangeProps() = default;
    // To the window, when there is one.
    virtual void SendRange() = 0;
    virtual void SendPosition() = 0;
    // The window's position, or the kept one before there is a window.
    virtual int ReadPosition() const = 0;
    // Takes the window's position before the window is made again.
    void KeepPosition() { position_ = ReadPosition(); }
    // A new orientation needs a new window, which keeps the position.
    template <class Orientation>
    void Reorient(TWinControl& control, Orientation& field, Orientation value)
    {
        if (field == value)
            return;
        KeepPosition();
        field = value;
        if (control.HandleAllocated())
            control.RecreateWnd();
    }

    int min_ = 0;
    int max_;
    int position_ = 0;
};

enum TUDOrientation { udHorizontal, udVertical };

// Spin arrows; with an Associate the arrows sit at its right edge and write
// the position into its text.
class TUpDown : public TWinControl, public TRangeProps {
    PLATFORM_CLASS(TUpDown, TWinControl)
public:
    explicit TUpDown(TComponent* owner);
    ~TUpDown() override;

    TWinControl* Associate() const { return associate_; }
    void SetAssociate(TWinControl* value);
    TUDOrientation Orientation() const { return orientation_; }
    void SetOrientation(TUDOrientation value);

    static void Publish(TClassBuilder<TUpDown>& c);

protected:
    void CreateParams(TCreateParams& params) override;
    void CreateWnd() override;
    void Notification(TComponent* component, TOperation operation) override;
    void SendRange() override;
    void SendPosition() override;
    int ReadPosition() const override;

private:
    TWinControl* associate_ = nullptr;
    TUDOrientation orientation_ = udVertical;
};

enum TProgressBarOrientation { pbHorizontal, pbVertical };

class TProgressBar : public TWinControl, public TRangeProps {
    PLATFORM_CLASS(TProgressBar, TWinControl)
public:
    explicit TProgressBar(TComponent* owner);

    TProgressBarOrientation Orientation() const { return orientation_; }
    void SetOrientation(TProgressBarOrientation value);

    static void Publish(TClassBuilder<TProgressBar>& c);

protected:
    void CreateParams(TCreateParams& params) override;
    void CreateWnd() override;
    void SendRange() override;
    void SendPosition() override;
    int ReadPosition() const override;

private:
    TProgressBarOrientation orientation_ = pbHorizontal;
};

enum TTrackBarOrientation { trHorizontal, trVertical };

// A slider; the user drags its thumb or moves it with the arrow keys.
class TTrackBar : public TWinControl, public TRangeProps {
    PLATFORM_CLASS(TTrackBar, TWinControl)
public:
    explicit TTrackBar(TComponent* owner);

    TTrackBarOrientation Orientation() const { return orientation_; }
    void SetOrientation(TTrackBarOrientation value);

    static void Publish(TClassBuilder<TTrackBar>& c);

protected:
    void CreateParams(TCreateParams& params) override;
    void CreateWnd() override;
    void SendRange() override;
    void SendPosition() override;
    int ReadPosition() const override;

private:
    TTrackBarOrientation orientation_ = trHorizontal;
};

// ---- status bar ---------------------------------------------------------------------

enum TStatusPanelBevel { pbNone, pbLowered, pbRaised };
enum TStatusPanelStyle { psText, psOwnerDraw };

class TCustomStatusBar;

class TStatusPanel : public TCollectionItem {
    PLATFORM_CLASS(TStatusPanel, TCollectionItem)
public:
    explicit TStatusPanel(TCollection* collection) : TCollectionItem(collection) {}

    AnsiString Text() const { return text_; }
    void SetText(const AnsiString& value);
    int Width() const { return width_; }
    void SetWidth(int value);
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment value);
    TStatusPanelBevel Bevel() const { return bevel_; }
    void SetBevel(TStatusPanelBevel value);
    // An owner-drawn panel is drawn by the bar's OnDrawPanel.
    TStatusPanelStyle Style() const { return style_; }
    void SetStyle(TStatusPanelStyle value);

    static void Publish(TClassBuilder<TStatusPanel>& c);

private:
    void Changed();

    AnsiString text_;
    int width_ = 50;
    TAlignment alignment_ = taLeftJustify;
    TStatusPanelBevel bevel_ = pbLowered;
    TStatusPanelStyle style_ = psText;
};

class TStatusPanels : public TShownCollection<TStatusPanel> {
    PLATFORM_CLASS(TStatusPanels, TOwnedCollection)
public:
    explicit TStatusPanels(TCustomStatusBar* bar);

private:
    friend class TStatusPanel;
    void Changed() override;
};

using TDrawPanelEvent = TClosure<void(TCustomStatusBar* StatusBar, TStatusPanel* Panel, const TRect& Rect)>;

// The system status bar: panels of the given widths side by side (the last
// one to the right edge), or one simple panel showing SimpleText; a size
// grip in the bottom-right corner while SizeGrip is set. It keeps the
// bounds it is given.
class TCustomStatusBar : public TWinControl {
    PLATFORM_CLASS(TCustomStatusBar, TWinControl)
public:
    explicit TCustomStatusBar(TComponent* owner);
    ~TCustomStatusBar() override;

    TStatusPanels* Panels() const { return panels_.get(); }
    bool SimplePanel() const { return simplePanel_; }
    void SetSimplePanel(bool value);
    AnsiString SimpleText() const { return simpleText_; }
    void SetSimpleText(const AnsiString& value);
    bool SizeGrip() const { return sizeGrip_; }
    void SetSizeGrip(bool value);
    // The canvas OnDrawPanel draws on (bound to the DC while it runs).
    TCanvas* Canvas() const { return canvas_.get(); }

    void Dispatch(TMessage& message) override;
    static void Publish(TClassBuilder<TCustomStatusBar>& c);

    TDrawPanelEvent OnDrawPanel;

protected:
    void CreateParams(TCreateParams& params) override;
    void CreateWnd() override;

private:
    friend class TStatusPanels;
    // The window's parts made again from the panels.
    void UpdatePanels();

    std::unique_ptr<TStatusPanels> panels_;
    std::unique_ptr<TCanvas> canvas_;
    bool simplePanel_ = false;
    AnsiString simpleText_;
    bool sizeGrip_ = true;
};

class TStatusBar : public TCustomStatusBar {
    PLATFORM_CLASS(TStatusBar, TCustomStatusBar)
public:
    using TCustomStatusBar::TCustomStatusBar;
};

// ---- list view ---------------------------------------------------------------------------

enum TViewStyle { vsIcon, vsSmallIcon, vsList, vsReport };

// The system's list view with captions only: columns (shown in the report
// style, under the list view's header) and items, kept by the control so
// that a new window gets them again. BorderStyle bsSingle is a sunken
// edge; any other value none.
class TCustomListView : public TWinControl {
    PLATFORM_CLASS(TCustomListView, TWinControl)
public:
    explicit TCustomListView(TComponent* owner);

    TViewStyle ViewStyle() const { return viewStyle_; }
    void SetViewStyle(TViewStyle value);
    TFormBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TFormBorderStyle value);
    void AddColumn(const AnsiString& caption, int width);
    void AddItem(const AnsiString& caption);
    int ItemCount() const { return static_cast<int>(items_.size()); }

protected:
    void CreateParams(TCreateParams& params) override;
    void CreateWnd() override;

private:
    void InsertColumn(int index);
    void InsertItem(int index);

    struct Column {
        AnsiString Caption;
        int Width;
    };
    std::vector<Column> columns_;
    std::vector<AnsiString> items_;
    TViewStyle viewStyle_ = vsIcon;
    TFormBorderStyle borderStyle_ = bsSingle;
};

class TListView : public TCustomListView {
    PLATFORM_CLASS(TListView, TCustomListView)
public:
    using TCustomListView::TCustomListView;
    static void Publish(TClassBuilder<TListView>& c);
};

// ---- tab control ---------------------------------------------------------------------

// A row of tabs over one area of its own: no pages, the controls on it stay
// whichever tab is chosen.
class TTabControl : public TCustomTabControl {
    PLATFORM_CLASS(TTabControl, TCustomTabControl)
public:
    explicit TTabControl(TComponent* owner);
    ~TTabControl() override;

    TStrings* Tabs() const { return tabs_.get(); }
    void SetTabs(TStrings* value) { tabs_->Assign(value); }
    // -1: none.
    int TabIndex() const;
    void SetTabIndex(int value);

    void Dispatch(TMessage& message) override;

    // After the user chose another tab.
    TNotifyEvent OnChange;

    static void Publish(TClassBuilder<TTabControl>& c);

protected:
    void CreateParams(TCreateParams& params) override;
    void CreateWnd() override;

private:
    void TabsChanged(TObject*);

    std::unique_ptr<TStringList> tabs_;
    int tabIndex_ = -1;
};

// ---- extended combo box ---------------------------------------------------------------

// The system's extended combo box (a drop-down list in a window of its own
// that holds the combo box as its child) with text items.
class TComboBoxEx : public TCustomComboBox {
    PLATFORM_CLASS(TComboBoxEx, TCustomComboBox)
public:
    explicit TComboBoxEx(TComponent* owner);
    ~TComboBoxEx() override;

    TStrings* Items() const { return items_.get(); }
    void SetItems(TStrings* value) { items_->Assign(value); }
    // -1: none chosen.
    int ItemIndex() const;
    void SetItemIndex(int value);

    static void Publish(TClassBuilder<TComboBoxEx>& c);

protected:
    void CreateParams(TCreateParams& params) override;
    void CreateWnd() override;
    int WindowHeight() const override { return height_ + 160; }

private:
    void ItemsChanged(TObject*);

    std::unique_ptr<TStringList> items_;
    int itemIndex_ = -1;
};

void RegisterComCtrlsClasses();

// ---- date-time picker ---------------------------------------------------------------

enum TDTDateMode { dmComboBox, dmUpDown };
enum TDateTimeKind { dtkDate, dtkTime };

class TCommonCalendar : public TWinControl {
    PLATFORM_CLASS(TCommonCalendar, TWinControl)
public:
    using TWinControl::TWinControl;
};

// The system's date-time picker: a date with a drop-down calendar, or
// (DateMode dmUpDown, or Kind dtkTime) with spin arrows. Changing either
// makes the window again.
class TDateTimePicker : public TCommonCalendar {
    PLATFORM_CLASS(TDateTimePicker, TCommonCalendar)
public:
    explicit TDateTimePicker(TComponent* owner);

    TDTDateMode DateMode() const { return dateMode_; }
    void SetDateMode(TDTDateMode value);
    TDateTimeKind Kind() const { return kind_; }
    void SetKind(TDateTimeKind value);

    static void Publish(TClassBuilder<TDateTimePicker>& c);

protected:
    void CreateParams(TCreateParams& params) override;

private:
    TDTDateMode dateMode_ = dmComboBox;
    TDateTimeKind kind_ = dtkDate;
};
