// The skin of menus. Every popup menu (a context menu, a drop-down of a
// menu bar, the system menu) is shown in a window of class "#32768"; a
// TWinSkinPopMenu subclasses such a window and paints its 3-pixel frame and
// background from the skin's MenuBackground element. The skins alive are
// kept in a TSkinMenuList, which finds a menu's background by its menu
// handle. A TSkinMenuItems measures and draws the owner-drawn items of a
// skinned window's menus from the skin's MenuItem element, over that
// background, and switches the menus of a window to owner draw.
//
// Threads: the user-interface thread only.
#pragma once

#include <memory>
#include <vector>

#include "ComCtrls.h"
#include "Menus.h"
#include "WinSkinData.h"
#include "WinSubClass.h"

// The DC of a whole window, released at the end of the scope.
class WindowDC {
public:
    explicit WindowDC(HWND window) : window_(window), dc_(GetWindowDC(window)) {}
    ~WindowDC()
    {
        if (dc_)
            ReleaseDC(window_, dc_);
    }
    WindowDC(const WindowDC&) = delete;
    WindowDC& operator=(const WindowDC&) = delete;
    HDC Get() const { return dc_; }

private:
    HWND window_;
    HDC dc_;
};

// ---- the popup-menu window -------------------------------------------------------------

class TWinSkinPopMenu : public TObject {
    PLATFORM_CLASS(TWinSkinPopMenu, TObject)
public:
    // skinningOn is the skin manager's switch: while it is off every message
    // takes its own way, except the skin query, which is still answered.
    explicit TWinSkinPopMenu(const bool& skinningOn);
    // Undoes the subclassing.
    ~TWinSkinPopMenu() override;
    TWinSkinPopMenu(const TWinSkinPopMenu&) = delete;
    TWinSkinPopMenu& operator=(const TWinSkinPopMenu&) = delete;

    // Takes the window over with the skin data's MenuBackground; menu may be
    // 0 until the menu code knows it (SetMenu). Nothing for a window that is
    // already subclassed by this skin.
    void InitSkin(HWND window, TSkinData* skinData, HMENU menu);
    // Gives the window its own procedure back and empties the background.
    // When someone else has subclassed the window since, their procedure
    // stays in place and keeps calling through ours, which from then on
    // only passes every message on.
    void UnSubClass();
    bool Subclassed() const { return link_ != nullptr; }

    HWND Window() const { return window_; }
    TSkinData* SkinData() const { return skinData_; }
    HMENU Menu() const { return menu_; }
    void SetMenu(HMENU menu) { menu_ = menu; }
    // The picture last assembled for the window: frame and background.
    TBitmap* Background() const { return background_.get(); }

private:
    void WinWndProc(TMessage& message);
    // The window's own procedure, which sends the program WM_DRAWITEM and
    // WM_MEASUREITEM: a handler there may free this skin (RemoveSkinData).
    // False when it did; the caller then returns at once.
    [[nodiscard]] bool Default(TMessage& message);
    void NcPaint(TMessage& message);
    void WMERASEBKGND(TMessage& message);
    void WMPrint(TMessage& message);
    void WMPaint(TMessage& message);
    // Whether the skin can paint the window: done loading, with a
    // MenuBackground element whose picture is not empty.
    bool CanPaint() const;
    // The element's frame stretched by its margins over the whole window.
    void AssemblePicture(int width, int height);

    const bool& skinningOn_;
    TSubclassLink* link_ = nullptr;
    // The window's procedure before ours (still called after UnSubClass,
    // which WM_DESTROY runs before passing the message on), and whether it
    // takes wide text.
    WNDPROC oldProc_ = nullptr;
    bool unicode_ = true;
    HWND window_ = nullptr;
    TSkinData* skinData_ = nullptr;
    std::unique_ptr<TBitmap> background_;
    HMENU menu_ = nullptr;
    TLifeMark lifeMark_;
};

// ---- the skins alive -----------------------------------------------------------------------

// The popup-menu skins of the process, oldest first. The skin manager keeps
// one; the item drawing asks it for a menu's background.
class TSkinMenuList {
public:
    explicit TSkinMenuList(const bool& skinningOn);
    // Frees every skin, undoing its subclassing.
    ~TSkinMenuList();
    TSkinMenuList(const TSkinMenuList&) = delete;
    TSkinMenuList& operator=(const TSkinMenuList&) = delete;

    // Skins a popup-menu window (its menu handle not known yet).
    TWinSkinPopMenu* Add(HWND window, TSkinData* skinData);
    // Undoes and frees the skin of the window; false when it has none. When
    // the last skin goes, MenuKind is back to 0.
    bool Delete(HWND window);
    TWinSkinPopMenu* Find(HWND window) const;
    // Undoes and frees every skin that paints from the component.
    void DeleteUsing(TSkinData* skinData);
    int Count() const { return static_cast<int>(menus_.size()); }
    void Clear();

    // Gives the menu handle to the newest skin that has none yet.
    void SetHMenu(HMENU menu);
    // The background of the skin showing that menu; nullptr when none does.
    TBitmap* GetMenuBg(HMENU menu) const;

    // What the next popup-menu window belongs to: 0 a popup menu, 1 a
    // drop-down of a skinned menu bar, 2 the system menu.
    int MenuKind = 0;

private:
    const bool& skinningOn_;
    std::vector<std::unique_ptr<TWinSkinPopMenu>> menus_;
};

// ---- menu items ----------------------------------------------------------------------------

// Menu items switched to a skin's item drawing, and menus switched to
// owner drawing, with what the program had given each: given back when
// they are switched off, and when this goes. Each item and menu tells it
// when it is freed.
//
// Several of these may hold one item (a form's skin takes over the popup
// menus of the forms it owns, which their own skins then take too), and
// the program may give an item handlers of its own at any time. So what is
// kept is always the program's own: a handler that a living one of these
// gave is read through to what that one kept, and is never kept as the
// program's. And each handler goes back on its own, only while it is still
// the one this gave: whatever else the item holds by then (the program's
// handler, another skin's) stays.
class TSkinnedMenuItems : public TComponent {
    PLATFORM_CLASS(TSkinnedMenuItems, TComponent)
public:
    TSkinnedMenuItems();
    ~TSkinnedMenuItems() override;

    // The item draws with draw and, unless measure is empty, measures with
    // measure.
    void Switch(TMenuItem* item, const TMenuDrawItemEvent& draw, const TMenuMeasureItemEvent& measure);
    // The menu is owner-drawn.
    void SwitchOwnerDraw(TMenu* menu);
    // Every handler that is still the one given goes back to the program's
    // own, and every menu gets the program's owner drawing back.
    void Restore();

    // The item's handlers and the menu's owner drawing as the program gave
    // them, whatever skins hold them now.
    static TMenuDrawItemEvent OwnDraw(TMenuItem* item);
    static TMenuMeasureItemEvent OwnMeasure(TMenuItem* item);
    static bool OwnOwnerDraw(TMenu* menu);

protected:
    void Notification(TComponent* component, TOperation operation) override;

private:
    struct SavedItem {
        TMenuItem* Item;
        // The program's own handlers.
        TMenuDrawItemEvent Draw;
        TMenuMeasureItemEvent Measure;
        // What this gave the item (an empty measure: none).
        TMenuDrawItemEvent GivenDraw;
        TMenuMeasureItemEvent GivenMeasure;
    };
    struct SavedMenu {
        TMenu* Menu;
        bool OwnerDraw;
    };
    const SavedItem* Saved(const TMenuItem* item) const;
    const SavedMenu* Saved(const TMenu* menu) const;

    std::vector<SavedItem> items_;
    std::vector<SavedMenu> menus_;
};

// How the menu items of one skinned window are measured and drawn. The
// form skin of the window owns it and hands its handlers to the window's
// menu items. Every item is drawn into a picture of its own size first and
// then copied onto the menu in one piece.
class TSkinMenuItems {
public:
    // skinData: whose MenuItem element, colours and settings are used
    // (nullptr: none; items are then drawn plainly in the platform's
    // colours, MeasureItemPop adds nothing and InitPopMenu switches none).
    // menus: where the menu backgrounds are found (may be nullptr: items
    // then lie on the skin's menu colour).
    TSkinMenuItems(TSkinData* skinData, TSkinMenuList* menus);

    // The menu of the window's menu bar: the menu of an item that has no
    // menu of its own.
    TMenu* MainMenu = nullptr;

    // OnDrawItem of the items of skinned main, popup and toolbar menus.
    void DrawMenuItem(TObject* Sender, TCanvas* ACanvas, TRect ARect, bool Selected);
    // OnMeasureItem of main-menu and toolbar-menu items: the item's own
    // size, as the program's own OnMeasureItem (kept while the skin's stands
    // in for it) makes it, widened for the glyph column.
    void MeasureItem(TObject* Sender, TCanvas* ACanvas, int& Width, int& Height);
    // OnMeasureItem of popup-menu items: the incoming width, widened.
    void MeasureItemPop(TObject* Sender, TCanvas* ACanvas, int& Width, int& Height);
    // An item known only through its menu handle (never a separator).
    void DrawHMenuItem2(HMENU menu, TMenuItem* item, TCanvas* canvas, const TRect& r, bool selected);
    // An item of a skin without a MenuItem element.
    void DefaultMenuItem(TMenuItem* item, TCanvas* canvas, const TRect& r, bool selected);
    // The glyph column (image or check mark), the caption and the shortcut.
    void DrawItemText(TMenuItem* item, TCanvas* canvas, const TRect& r, bool selected);
    // One text run in the item's colour; with DT_CALCRECT r becomes its
    // extent. "-" is an etched line 4 pixels below r's top.
    void DoDrawText(TMenuItem* item, TCanvas* canvas, const AnsiString& text, TRect& r, bool selected, UINT flags);
    // The separator: frame 2 of MenuItem stretched across the row.
    void DrawMenuCaption(TCanvas* canvas, const TRect& r);

    // A toolbar's background and buttons, called from its custom-draw
    // events with the toolbar's canvas. The background is the Toolbar
    // element stretched over r (not with xoToolbarBK); a button gets a frame
    // of the Buttons element inside its bounds by its state (see
    // ToolBarButtonFrame) and the toolbar's font the skin's text colour for
    // that frame (an unchecked button without a frame: the skin's
    // button-text colour while the font keeps the system's default), only
    // while the form skin is in its skinned state and without
    // xoToolbarButton. The toolbar then draws image and caption.
    void ToolBarDrawBackground(TCanvas* canvas, const TRect& r);
    void ToolBarDrawButton(TCanvas* canvas, const TRect& bounds, TCustomDrawState state, bool formSkinned);
    // The Buttons frame of a toolbar button's state: 2 selected, 4 hot or
    // focused, 1 default, 0 (none) otherwise and when greyed or disabled.
    static int ToolBarButtonFrame(TCustomDrawState state);

    // Switch the items of the window's menus to these handlers (on) or
    // back to their own drawing (off). On keeps what the items and menus
    // had; off gives it back to every one switched on, wherever it is (for
    // InitToolbarMenu: every toolbar menu item switched by this).
    void InitToolbarMenu(TMenuItem* item, bool on);
    // The item and its sub-items at every depth draw and measure with these
    // handlers, kept in switched (a toolbar's skin keeps its own).
    void SwitchToolbarTree(TSkinnedMenuItems& switched, TMenuItem* item);
    void InitPopMenu(TWinControl* container, bool on);
    void InitMainMenu(TWinControl* container, bool on);

private:
    TColor Colour(TShemeColor slot) const;
    TDataSkinObject* MenuItemElement() const;
    // Draws the item picture: background, then the MenuItem frame and the
    // texts, or the separator.
    void DrawItem(TMenuItem* item, TCanvas* canvas, const TRect& r, bool selected, TBitmap* background,
                  bool separatorAllowed);
    // The width the glyph column adds to an item's own.
    int GlyphColumn(TMenuItem* item, int imageListWidth) const;

    TSkinData* skinData_;
    TSkinMenuList* menus_;
    TSkinnedMenuItems popupItems_;
    TSkinnedMenuItems mainItems_;
    TSkinnedMenuItems toolbarItems_;
};
