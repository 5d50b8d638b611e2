// The menu bar of a skinned frame. When the form skin draws the frame, the
// system no longer draws the window's menu bar: the form skin takes the menu
// off the window and a TWinSkinMenu draws one button per top-level item in
// the frame, below the caption. A button with a drop-down opens it with
// TrackPopupMenu; while it is open a message-filter hook lets the arrow keys
// and the mouse move to the other buttons (the open menu is ended and the
// next one opened), and Alt or Esc end menu mode. A button without a
// drop-down is a command item: its own click or its Alt+letter accelerator
// runs it, nothing else does. A disabled button does nothing.
//
// Threads: the user-interface thread only; one menu bar is tracked at a time.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "WinSkinForm.h"

class TCustomForm;
class TMainMenu;
class TMenuItem;
class TWinSkinMenu;

// A caption on one line in r, placed by alignment (taLeftJustify,
// taRightJustify, taCenter) and centred vertically, "&" marking the
// accelerator; a disabled caption is drawn in clBtnShadow.
void MyDrawCaption(TCanvas* canvas, const TRect& r, const std::wstring& text, bool enabled, TAlignment alignment);

// One top-level item of the window's menu, as a button of the bar. Rect is
// in window coordinates.
class TMenuBtn : public TNCObject {
public:
    TMenuBtn(TWinSkinForm* form, TWinSkinMenu* bar, int index) : Form(form), Bar(bar), Index(index) {}
    void MouseDown() override;
    void MouseUp() override;
    void MouseEnter() override;
    void MouseLeave() override;
    void Draw() override;
    // Visible, enabled and with a drop-down: the only buttons menu mode
    // moves to.
    bool Opens() const { return Visible && Enabled && Submenu; }

    TWinSkinForm* Form;
    TWinSkinMenu* Bar;
    int Index;
    // The text shown, with its "&" accelerator marker.
    std::wstring Caption;
    HMENU Submenu = nullptr;
    UINT Command = 0;

private:
    void BecomeCurrent();
};

// Where the first button of a bar begins: with a MenuBar element its left
// margin + 4 (right to left: its right margin + 8), but 12 when that
// exceeds the bar; without the element 6.
int MenuBarOffset(int barWidth, bool element, int leftMargin, int rightMargin, bool rightToLeft);

// The buttons' rectangles in a bar (window coordinates), from the widths of
// their captions; a negative width is an invisible button, which gets an
// empty rectangle. A caption of positive width gets 10 pixels more.
std::vector<TRect> LayoutMenuBar(const TRect& bar, const std::vector<int>& captionWidths, int offset,
                                 bool rightToLeft);

// The message-filter hook of menu mode is in: only while a drop-down of a
// bar is open.
bool MenuFilterHookInstalled();

class TWinSkinMenu {
public:
    // menu: the window's menu; classForm: the class-library form whose main
    // menu is behind it (nullptr for a bare window).
    TWinSkinMenu(TWinSkinForm* form, TSkinData* skinData, HMENU menu, TCustomForm* classForm);
    ~TWinSkinMenu();
    TWinSkinMenu(const TWinSkinMenu&) = delete;
    TWinSkinMenu& operator=(const TWinSkinMenu&) = delete;

    // Rebuilds the buttons from the window's menu (or the one given last)
    // and takes the menu off the window. NT before 5 and the 4.0 systems
    // read a form's main menu instead, its hidden items too.
    void UpdataBtn();
    // The same for the menu an MDI client sets, then lays the buttons out.
    void UpdataBtn2(HMENU menu);
    // Lays the buttons out without painting.
    void SetMenuRect();
    // Lays out and paints the whole bar (bar in window coordinates) through
    // the shared off-screen bitmap, in one copy onto dc.
    void DrawMenu(HDC dc, const TRect& bar);
    // Repaints one button in its state straight on the window.
    void DrawButton(TMenuBtn& button);
    // The first button under a point (window coordinates) with a caption.
    TMenuBtn* FindBtn(const TPoint& p) const;

    const std::vector<std::unique_ptr<TMenuBtn>>& Buttons() const { return buttons_; }
    HMENU Menu() const { return menu_; }
    void SetMenu(HMENU menu) { menu_ = menu; }
    // The form's main menu as it is now: the application may free or
    // replace it at any time, so it is never kept.
    TMainMenu* MainMenu() const;
    // The main menu behind the bar is going: its buttons and its menu
    // handle go with it.
    void MenuGone();
    bool RightToLeft() const;

private:
    void Build(HMENU menu, bool fromMainMenuAlways);
    void BuildFromMainMenu(TMainMenu* mainMenu);
    void ClearButtons();
    TRect CurrentBar() const;
    void Layout(HDC dc, const TRect& bar);
    // The caption of a button in its rectangle (moved by dx, dy) on dc.
    void DrawCaptionOf(HDC dc, const TMenuBtn& button, int dx, int dy);

    TWinSkinForm* form_;
    TSkinData* skinData_;
    HMENU menu_;
    TCustomForm* classForm_;
    std::vector<std::unique_ptr<TMenuBtn>> buttons_;
    TRect barRect_;
    // The bar as last painted, without captions.
    std::unique_ptr<TBitmap> background_;
};
