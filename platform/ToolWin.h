// The tool windows of the class library: the toolbar with its buttons, and
// the cool bar with its bands. Both are the system's own common controls
// (a toolbar and a rebar window) copied under the class names "TToolBar"
// and "TCoolBar".
//
// A tool button is a window-less control on its toolbar; the toolbar keeps
// one system button per tool button, in the order the buttons joined it,
// and sets each tool button's bounds to its system button's rectangle. The
// toolbar window takes the mouse itself and reports clicks, drop-down
// arrows and custom drawing, which it hands to the tool buttons and to its
// two custom-draw events.
//
// Threads: the user-interface thread.
#pragma once

#include "ComCtrls.h"
#include "Menus.h"

#include <memory>
#include <vector>

class TImageList;
struct _NMTBCUSTOMDRAW;
class TToolBar;

enum TToolButtonStyle { tbsButton, tbsCheck, tbsDropDown, tbsSeparator, tbsDivider };

class TToolButton : public TGraphicControl {
    PLATFORM_CLASS(TToolButton, TGraphicControl)
public:
    explicit TToolButton(TComponent* owner);
    ~TToolButton() override;

    // -1: no image.
    int ImageIndex() const { return imageIndex_; }
    void SetImageIndex(int value);
    TToolButtonStyle Style() const { return style_; }
    void SetStyle(TToolButtonStyle value);
    // A check button that is pressed in.
    bool Down() const;
    void SetDown(bool value);
    // Shown under the button when its arrow (a drop-down button) or the
    // button itself (any other) is clicked.
    TPopupMenu* DropdownMenu() const { return dropdownMenu_; }
    void SetDropdownMenu(TPopupMenu* value);
    // The menu item the button stands for: a click runs the item, or shows
    // its sub-items as a drop-down when it has some.
    TMenuItem* MenuItem() const { return menuItem_; }
    void SetMenuItem(TMenuItem* value);
    // The toolbar the button is on; nullptr when none.
    TToolBar* ToolBar() const { return toolBar_; }
    // Position among the toolbar's buttons; -1 when on none.
    int Index() const;

    void SetParent(TWinControl* parent) override;
    void SetEnabled(bool value) override;
    void SetVisible(bool value) override;
    void Click() override;

    static void Publish(TClassBuilder<TToolButton>& c);

protected:
    void SetTextCore(const AnsiString& value) override;
    void Notification(TComponent* component, TOperation operation) override;

private:
    friend class TToolBar;
    void Changed();

    TToolBar* toolBar_ = nullptr;
    int imageIndex_ = -1;
    TToolButtonStyle style_ = tbsButton;
    bool down_ = false;
    TPopupMenu* dropdownMenu_ = nullptr;
    TMenuItem* menuItem_ = nullptr;
};

using TTBCustomDrawEvent = TClosure<void(TToolBar* Sender, const TRect& ARect, bool& DefaultDraw)>;
using TTBCustomDrawBtnEvent =
    TClosure<void(TToolBar* Sender, TToolButton* Button, TCustomDrawState State, bool& DefaultDraw)>;

class TToolBar : public TWinControl {
    PLATFORM_CLASS(TToolBar, TWinControl)
public:
    explicit TToolBar(TComponent* owner);
    ~TToolBar() override;

    int ButtonCount() const { return static_cast<int>(buttons_.size()); }
    TToolButton* Buttons(int index) const;
    // Buttons without a face until the mouse is over them, on the toolbar's
    // background.
    bool Flat() const { return flat_; }
    void SetFlat(bool value);
    TImageList* Images() const { return images_; }
    void SetImages(TImageList* value);
    // Captions are shown on the buttons only while this is set.
    bool ShowCaptions() const { return showCaptions_; }
    void SetShowCaptions(bool value);
    int ButtonWidth() const { return buttonWidth_; }
    void SetButtonWidth(int value);
    int ButtonHeight() const { return buttonHeight_; }
    void SetButtonHeight(int value);
    // A menu shown as buttons: one button (owned by the toolbar) for each
    // visible item of its top level, standing for that item.
    TMainMenu* Menu() const { return menu_; }
    void SetMenu(TMainMenu* value);
    // Bound to the device context while a custom-draw event runs.
    TCanvas* Canvas() const { return canvas_.get(); }

    // Shows the button's drop-down under it and runs the item chosen;
    // false when the button has none.
    bool TrackMenu(TToolButton* button);

    void WndProc(TMessage& message) override;
    void Dispatch(TMessage& message) override;

    // Before the toolbar draws itself: its client rectangle; clearing
    // DefaultDraw leaves the toolbar and its buttons undrawn.
    TTBCustomDrawEvent OnCustomDraw;
    // Before each button is drawn, with its state: the event draws the
    // face of a button that is not checked (a checked one keeps the
    // toolbar's checked face), the toolbar then adds its edges, image and
    // caption, in the canvas font's colour. Clearing DefaultDraw leaves the
    // button undrawn.
    TTBCustomDrawBtnEvent OnCustomDrawButton;

    static void Publish(TClassBuilder<TToolBar>& c);

protected:
    void CreateParams(TCreateParams& params) override;
    void CreateWnd() override;
    void Notification(TComponent* component, TOperation operation) override;

private:
    friend class TToolButton;
    void InsertButton(TToolButton* button);
    void RemoveButton(TToolButton* button);
    // The window's buttons made again from the tool buttons, and the tool
    // buttons' bounds taken from them.
    void UpdateButtons();
    void UpdateButtonBounds();
    void MakeMenuButtons();
    void CustomDraw(_NMTBCUSTOMDRAW& draw, LRESULT& result);
    TToolButton* ButtonOfCommand(UINT_PTR command) const;

    std::vector<TToolButton*> buttons_;
    std::unique_ptr<TCanvas> canvas_;
    bool flat_ = false;
    TImageList* images_ = nullptr;
    bool showCaptions_ = false;
    int buttonWidth_ = 23;
    int buttonHeight_ = 22;
    TMainMenu* menu_ = nullptr;
    std::vector<TToolButton*> menuButtons_;
};

// ---- cool bar ------------------------------------------------------------------------

class TCoolBar;

// One band of a cool bar: a control placed in it, a text before the
// control, and the band's background colour (the cool bar's own while
// ParentColor is set; setting Color clears it).
class TCoolBand : public TCollectionItem {
    PLATFORM_CLASS(TCoolBand, TCollectionItem)
public:
    explicit TCoolBand(TCollection* collection);
    ~TCoolBand() override;

    TWinControl* Control() const { return control_; }
    void SetControl(TWinControl* value);
    AnsiString Text() const { return text_; }
    void SetText(const AnsiString& value);
    int Width() const { return width_; }
    void SetWidth(int value);
    int MinHeight() const { return minHeight_; }
    void SetMinHeight(int value);
    // The band starts a new row.
    bool Break() const { return break_; }
    void SetBreak(bool value);
    TColor Color() const;
    void SetColor(TColor value);
    bool ParentColor() const { return parentColor_; }
    void SetParentColor(bool value);

    static void Publish(TClassBuilder<TCoolBand>& c);

private:
    friend class TCoolBar;
    void Changed();
    TCoolBar* CoolBar() const;

    TWinControl* control_ = nullptr;
    AnsiString text_;
    int width_ = 100;
    int minHeight_ = 25;
    bool break_ = true;
    TColor color_ = clBtnFace;
    bool parentColor_ = true;
};

class TCoolBands : public TShownCollection<TCoolBand> {
    PLATFORM_CLASS(TCoolBands, TOwnedCollection)
public:
    explicit TCoolBands(TCoolBar* coolBar);

private:
    friend class TCoolBand;
    void Changed() override;
};

// Bands side by side or in rows; the user may drag a band by its gripper.
class TCoolBar : public TWinControl {
    PLATFORM_CLASS(TCoolBar, TWinControl)
public:
    explicit TCoolBar(TComponent* owner);
    ~TCoolBar() override;

    TCoolBands* Bands() const { return bands_.get(); }

    static void Publish(TClassBuilder<TCoolBar>& c);

protected:
    void CreateParams(TCreateParams& params) override;
    void CreateWnd() override;
    void ColorChanged() override;
    void Notification(TComponent* component, TOperation operation) override;

private:
    friend class TCoolBand;
    friend class TCoolBands;
    // The window's bands made again from the collection.
    void UpdateBands();

    std::unique_ptr<TCoolBands> bands_;
};

void RegisterToolWinClasses();
