// The menus unit of the class library: menu items kept as components and
// built into system menus, the form's main menu and pop-up menus.
// Shortcuts (Ctrl+A ...) are checked by the application's message loop,
// not by an accelerator table. Owner-drawn items are drawn and measured by
// their OnDrawItem and OnMeasureItem events. Pop-up menus report their
// commands to one hidden window of the layer (the pop-up list).
//
// Threads: the user-interface thread.
#pragma once

#include "Controls.h"

#include <vector>

class TMenu;
class TImageList;

// Key code in the low byte, scShift, scCtrl and scAlt above it
// (Ctrl+A is 16449).
using TShortCut = WORD;
constexpr TShortCut scShift = 0x2000;
constexpr TShortCut scCtrl = 0x4000;
constexpr TShortCut scAlt = 0x8000;
TShortCut ShortCut(WORD key, TShiftState shift);
AnsiString ShortCutToText(TShortCut shortCut);
// The shortcut a text names as ShortCutToText writes it ("Shift+", "Ctrl+"
// and "Alt+" before the key's name), in any case ("ALT+F4"); 0 for a text
// that names no key.
TShortCut TextToShortCut(const AnsiString& text);

using TMenuDrawItemEvent = TClosure<void(TObject* Sender, TCanvas* ACanvas, TRect ARect, bool Selected)>;
using TMenuMeasureItemEvent = TClosure<void(TObject* Sender, TCanvas* ACanvas, int& Width, int& Height)>;

class TMenuItem : public TComponent {
    PLATFORM_CLASS(TMenuItem, TComponent)
public:
    explicit TMenuItem(TComponent* owner);
    // Frees the sub-items too, as the parent item frees its children.
    ~TMenuItem() override;

    AnsiString Caption() const { return caption_; }
    void SetCaption(const AnsiString& value);
    bool Checked() const { return checked_; }
    // Checking a radio item clears the other radio items of its parent.
    void SetChecked(bool value);
    // Checked, shown with a round mark; one of the radio items of a parent
    // is checked at a time.
    bool RadioItem() const { return radioItem_; }
    void SetRadioItem(bool value);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool value);
    bool Visible() const { return visible_; }
    void SetVisible(bool value);
    TShortCut ShortCut() const { return shortCut_; }
    void SetShortCut(TShortCut value);
    AnsiString Hint() const { return hint_; }
    void SetHint(const AnsiString& value) { hint_ = value; }
    // The item's picture in its image list; -1 for none.
    int ImageIndex() const { return imageIndex_; }
    void SetImageIndex(int value);
    // The menu's default item: shown bold, chosen by a double click.
    bool Default() const { return default_; }
    void SetDefault(bool value);
    // Where a top-level item goes when an MDI child's menu is merged into
    // its frame's: a child's item takes the place of the frame's items of
    // the same group, or its place among the groups.
    int GroupIndex() const { return groupIndex_; }
    void SetGroupIndex(int value);

    int Count() const { return static_cast<int>(items_.size()); }
    TMenuItem* Items(int index) const;
    void Add(TMenuItem* item);
    void Insert(int index, TMenuItem* item);
    void Remove(TMenuItem* item);
    TMenuItem* Parent() const { return parent_; }
    int MenuIndex() const;
    // The menu this item belongs to, through its parents.
    TMenu* GetParentMenu() const;
    // Where the item's picture comes from: its menu's Images (nullptr when
    // none).
    TImageList* GetImageList() const;
    // The command id that WM_COMMAND reports for this item.
    UINT Command() const { return command_; }
    // The item's own drop-down, for an item with sub-items; the menu's own
    // handle for its top level (Items).
    HMENU Handle() const { return handle_; }

    virtual void Click();
    // Paints or measures the item: the events when assigned, else plain text.
    void DrawItem(TCanvas* canvas, const TRect& r, bool selected);
    void MeasureItem(TCanvas* canvas, int& width, int& height);

    TComponent* GetParentComponent() const override;
    void SetParentComponent(TComponent* parent) override;

    TNotifyEvent OnClick;
    TMenuDrawItemEvent OnDrawItem;
    TMenuMeasureItemEvent OnMeasureItem;

    static void Publish(TClassBuilder<TMenuItem>& c);

private:
    friend class TMenu;
    friend class TMainMenu;
    void Changed();
    void AppendTo(HMENU menu, bool ownerDraw);
    void ReleaseHandle();

    AnsiString caption_;
    AnsiString hint_;
    bool checked_ = false;
    bool radioItem_ = false;
    bool enabled_ = true;
    bool visible_ = true;
    bool default_ = false;
    int imageIndex_ = -1;
    int groupIndex_ = 0;
    TShortCut shortCut_ = 0;
    UINT command_;
    HMENU handle_ = nullptr;
    TMenuItem* parent_ = nullptr;
    TMenu* menu_ = nullptr;
    std::vector<TMenuItem*> items_;
};

class TMenu : public TComponent {
    PLATFORM_CLASS(TMenu, TComponent)
public:
    explicit TMenu(TComponent* owner);
    ~TMenu() override;

    // The top level; its sub-items are the menu's entries.
    TMenuItem* Items() const { return items_.get(); }
    // The system menu, built on first use and rebuilt after changes.
    HMENU Handle();
    bool HandleAllocated() const { return handle_ != nullptr; }
    bool OwnerDraw() const { return ownerDraw_; }
    void SetOwnerDraw(bool value);
    TBiDiMode BiDiMode() const { return biDiMode_; }
    void SetBiDiMode(TBiDiMode value) { biDiMode_ = value; }
    bool IsRightToLeft() const { return biDiMode_ != bdLeftToRight; }
    // The pictures of the items' ImageIndex; not owned. Freeing the list
    // takes it off the menu.
    TImageList* Images() const { return images_; }
    void SetImages(TImageList* value);

    enum TFindItemKind { fkCommand, fkHandle, fkShortCut };
    // Searches the merged menu's items too.
    TMenuItem* FindItem(UINT value, TFindItemKind kind) const;
    // Clicks the item of the command; false when it has none.
    bool DispatchCommand(UINT command);
    // Clicks the enabled item of this shortcut; false when none has it.
    bool IsShortCut(WORD key, TShiftState shift);
    // An owner-drawn item's WM_DRAWITEM / WM_MEASUREITEM; false when the
    // item is not this menu's.
    bool DrawItemMessage(const DRAWITEMSTRUCT& draw);
    bool MeasureItemMessage(MEASUREITEMSTRUCT& measure);

    static void Publish(TClassBuilder<TMenu>& c);

protected:
    friend class TMenuItem;
    void Notification(TComponent* component, TOperation operation) override;
    // The menu's items changed: rebuild the system menu if there is one.
    virtual void MenuChanged();
    virtual HMENU CreateMenuHandle() = 0;
    void DestroyMenuHandle();
    // The items of the top level as the system menu shows them.
    virtual std::vector<TMenuItem*> TopItems() const;
    HMENU handle_ = nullptr;

private:
    std::unique_ptr<TMenuItem> items_;
    bool ownerDraw_ = false;
    TImageList* images_ = nullptr;
    TBiDiMode biDiMode_ = bdLeftToRight;
};

// The menu bar of a form (the form's Menu property attaches it).
class TMainMenu : public TMenu {
    PLATFORM_CLASS(TMainMenu, TMenu)
public:
    explicit TMainMenu(TComponent* owner);
    // The form window that shows this menu; told of changes with
    // CM_MENUCHANGED.
    void SetWindowHandle(HWND window) { window_ = window; }
    HWND WindowHandle() const { return window_; }
    // Shows menu's items among this menu's by their GroupIndex (an MDI
    // frame with its active child's menu); nullptr takes them out again.
    // The merged menu keeps no system menu of its own meanwhile.
    void Merge(TMainMenu* menu);
    TMainMenu* Merged() const { return merged_; }
    ~TMainMenu() override;

protected:
    void MenuChanged() override;
    HMENU CreateMenuHandle() override;
    std::vector<TMenuItem*> TopItems() const override;
    void Notification(TComponent* component, TOperation operation) override;

private:
    HWND window_ = nullptr;
    TMainMenu* merged_ = nullptr;
    TMainMenu* mergedInto_ = nullptr;
};

enum TPopupAlignment { paLeft, paRight, paCenter };

class TPopupMenu : public TMenu {
    PLATFORM_CLASS(TPopupMenu, TMenu)
public:
    explicit TPopupMenu(TComponent* owner);
    ~TPopupMenu() override;
    // Shows the menu at a screen point and runs the chosen item.
    virtual void Popup(int x, int y);
    TComponent* PopupComponent = nullptr;
    TNotifyEvent OnPopup;
    static void Publish(TClassBuilder<TPopupMenu>& c);

protected:
    HMENU CreateMenuHandle() override;

private:
    // OnPopup may free the menu (see TLifeMark).
    TLifeMark lifeMark_;
};

// Gives a window its menu bar, or takes it away, as SetMenu does, and keeps
// the mouse capture of the thread: Wine's SetMenu releases it, also when a
// move or size loop holds it, and the loop then takes the button's release
// over the frame for a message of no concern and goes on following the
// pointer with the button up.
void SetWindowMenu(HWND window, HMENU menu);

// The hidden window that owns every pop-up menu while it is shown and
// passes its commands and owner-draw messages to the menu.
HWND PopupListWindow();

void RegisterMenusClasses();
