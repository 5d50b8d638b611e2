// Menu items as components, built into system menus on demand and rebuilt
// after a change; shortcuts, owner draw and the pop-up list window.
#include "Menus.h"

#include "FormReader.h"
#include "Forms.h"
#include "ImgList.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

// Shared counter for each new item's command number. WM_COMMAND carries only 16 bits of it, so it
// wraps back to 1 after 0xFFFF.
UINT nextCommand = 1;

// Holds every live pop-up menu: each registers in its constructor and leaves in its destructor, so
// the shared list window can offer each message to them all.
std::vector<TPopupMenu*>& PopupMenus()
{
    // Never freed: menus still go while the program's statics are destroyed.
    static auto* menus = new std::vector<TPopupMenu*>;
    return *menus;
}

// Window procedure of the hidden owner of every tracked pop-up. Each command, draw or measure
// message is offered to the registered pop-ups in turn, and the first one that claims it ends the
// search.
LRESULT CALLBACK PopupListProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam)
{
    try {
        switch (msg) {
        case WM_COMMAND:
            for (TPopupMenu* menu : PopupMenus())
                if (menu->DispatchCommand(LOWORD(wParam)))
                    return 0;
            break;
        case WM_DRAWITEM:
            for (TPopupMenu* menu : PopupMenus())
                if (menu->DrawItemMessage(*reinterpret_cast<DRAWITEMSTRUCT*>(lParam)))
                    return TRUE;
            break;
        case WM_MEASUREITEM:
            for (TPopupMenu* menu : PopupMenus())
                if (menu->MeasureItemMessage(*reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)))
                    return TRUE;
            break;
        default:
            break;
        }
    } catch (...) {
        // Exceptions stop here and go to HandleLayerException instead of travelling out through
        // the system's callback.
        HandleLayerException(nullptr);
        return 0;
    }
    return DefWindowProcW(window, msg, wParam, lParam);
}

}  // namespace

void SetWindowMenu(HWND window, HMENU menu)
{
    // Setting a window's menu can take the mouse capture away. When it does, the window that held
    // it gets it back if it still exists.
    HWND capture = GetCapture();
    ::SetMenu(window, menu);
    if (capture && !GetCapture() && IsWindow(capture))
        SetCapture(capture);
}

HWND PopupListWindow()
{
    // Registered and created once, on the first call, as a zero-size pop-up tool window that is
    // not shown.
    static HWND window = [] {
        WNDCLASSW wc{};
        wc.lpfnWndProc = PopupListProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"TPopupList";
        RegisterClassW(&wc);
        return CreateWindowExW(WS_EX_TOOLWINDOW, L"TPopupList", L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                               wc.hInstance, nullptr);
    }();
    return window;
}

TShortCut ShortCut(WORD key, TShiftState shift)
{
    // The key takes the low byte and each modifier adds its own flag bit, so keys above 0xFF lose
    // their high bits.
    TShortCut result = key & 0xFF;
    if (shift.Contains(ssShift)) result |= scShift;
    if (shift.Contains(ssCtrl)) result |= scCtrl;
    if (shift.Contains(ssAlt)) result |= scAlt;
    return result;
}

AnsiString ShortCutToText(TShortCut shortCut)
{
    // Example: VK_F5 with scShift and scCtrl gives "Shift+Ctrl+F5". Modifiers always come in the
    // order Shift, Ctrl, Alt.
    WORD key = shortCut & 0xFF;
    AnsiString name;
    if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9'))
        name = AnsiString(static_cast<char>(key));
    else if (key >= VK_F1 && key <= VK_F24)
        name = Format("F%d", key - VK_F1 + 1);
    else {
        switch (key) {
        case VK_DELETE: name = "Del"; break;
        case VK_INSERT: name = "Ins"; break;
        case VK_RETURN: name = "Enter"; break;
        case VK_ESCAPE: name = "Esc"; break;
        case VK_SPACE: name = "Space"; break;
        case VK_TAB: name = "Tab"; break;
        case VK_BACK: name = "BkSp"; break;
        // A key with no name answers an empty text even when modifiers are set.
        default: return "";
        }
    }
    AnsiString text;
    if (shortCut & scShift) text += "Shift+";
    if (shortCut & scCtrl) text += "Ctrl+";
    if (shortCut & scAlt) text += "Alt+";
    return text + name;
}

TShortCut TextToShortCut(const AnsiString& text)
{
    // Matching ignores case. Prefixes are stripped in any order and repeatedly, but only when text
    // follows them, so "Ctrl+" alone keeps its prefix and then matches no key.
    AnsiString rest = text.LowerCase();
    TShortCut modifiers = 0;
    const std::pair<const char*, TShortCut> prefixes[] = {{"shift+", scShift}, {"ctrl+", scCtrl}, {"alt+", scAlt}};
    for (bool found = true; found;) {
        found = false;
        for (const auto& [prefix, bit] : prefixes) {
            const int length = static_cast<int>(std::strlen(prefix));
            if (rest.Length() > length && rest.SubString(1, length) == prefix) {
                modifiers |= bit;
                rest = rest.SubString(length + 1, rest.Length() - length);
                found = true;
            }
        }
    }
    // The key is found by naming every byte value and comparing. "Ctrl+S" leaves scCtrl with rest
    // "s", which matches 'S' and gives 'S' | scCtrl; text that matches nothing answers 0.
    for (WORD key = 1; key <= 0xFF; ++key)
        if (!rest.IsEmpty() && ShortCutToText(key).LowerCase() == rest)
            return static_cast<TShortCut>(key | modifiers);
    return 0;
}

// ---- TMenuItem -------------------------------------------------------------------

PLATFORM_CLASS_INFO(TMenuItem, TComponent)

void TMenuItem::Publish(TClassBuilder<TMenuItem>& c)
{
    c.Property("Caption", &TMenuItem::Caption, &TMenuItem::SetCaption);
    c.Property("Checked", &TMenuItem::Checked, &TMenuItem::SetChecked);
    c.Property("RadioItem", &TMenuItem::RadioItem, &TMenuItem::SetRadioItem);
    c.Property("Enabled", &TMenuItem::Enabled, &TMenuItem::SetEnabled);
    c.Property("Visible", &TMenuItem::Visible, &TMenuItem::SetVisible);
    c.Property("ShortCut", &TMenuItem::ShortCut, &TMenuItem::SetShortCut, "TShortCut");
    c.Property("Hint", &TMenuItem::Hint, &TMenuItem::SetHint);
    c.Property("ImageIndex", &TMenuItem::ImageIndex, &TMenuItem::SetImageIndex);
    c.Property("Default", &TMenuItem::Default, &TMenuItem::SetDefault);
    c.Property("GroupIndex", &TMenuItem::GroupIndex, &TMenuItem::SetGroupIndex);
    c.Event("OnClick", &TMenuItem::OnClick);
    c.Event("OnDrawItem", &TMenuItem::OnDrawItem, "TMenuDrawItemEvent");
    c.Event("OnMeasureItem", &TMenuItem::OnMeasureItem, "TMenuMeasureItemEvent");
}

// Each item takes a command number at construction, which WM_COMMAND and owner-draw messages use
// to find it again.
TMenuItem::TMenuItem(TComponent* owner) : TComponent(owner), command_(nextCommand++)
{
    if (nextCommand > 0xFFFF)
        nextCommand = 1;
}

TMenuItem::~TMenuItem()
{
    // Marked as destroying first, so the children's removals below do not signal a change each
    // time.
    Destroying();
    // Each child's destructor removes it from items_ through Remove, which shortens the list and
    // so ends this loop.
    while (!items_.empty())
        delete items_.back();
    if (parent_)
        parent_->Remove(this);
}

TMenuItem* TMenuItem::Items(int index) const
{
    if (index < 0 || index >= Count())
        throw EListError(Format("List index out of bounds (%d)", index));
    return items_[static_cast<std::size_t>(index)];
}

void TMenuItem::Add(TMenuItem* item) { Insert(Count(), item); }

void TMenuItem::Insert(int index, TMenuItem* item)
{
    // An item has one parent, so it is taken from the old one first. The index is held to
    // 0..Count(), so any index past the end appends.
    if (item->parent_)
        item->parent_->Remove(item);
    index = std::clamp(index, 0, Count());
    items_.insert(items_.begin() + index, item);
    item->parent_ = this;
    Changed();
}

void TMenuItem::Remove(TMenuItem* item)
{
    auto it = std::find(items_.begin(), items_.end(), item);
    if (it == items_.end())
        return;
    items_.erase(it);
    item->parent_ = nullptr;
    // Its drop-downs belonged to this menu's system menu.
    item->ReleaseHandle();
    // While this item is being destroyed, removing children signals no change.
    if (!ComponentState().Contains(csDestroying))
        Changed();
}

int TMenuItem::MenuIndex() const
{
    if (!parent_)
        return -1;
    auto& list = parent_->items_;
    return static_cast<int>(std::find(list.begin(), list.end(), this) - list.begin());
}

// Climbs to the root item; the root item a TMenu creates has menu_ pointing back at that menu.
TMenu* TMenuItem::GetParentMenu() const
{
    const TMenuItem* item = this;
    while (item->parent_)
        item = item->parent_;
    return item->menu_;
}

TImageList* TMenuItem::GetImageList() const
{
    TMenu* menu = GetParentMenu();
    return menu ? menu->Images() : nullptr;
}

// Top items report the TMenu itself as their parent rather than its root item; deeper items report
// their parent item.
TComponent* TMenuItem::GetParentComponent() const
{
    if (parent_ && parent_->menu_)
        return parent_->menu_;
    return parent_;
}

// A TMenu parent adds the item under its root item, a TMenuItem parent adds it as a child, and any
// other kind leaves it unattached.
void TMenuItem::SetParentComponent(TComponent* parent)
{
    if (auto* menu = dynamic_cast<TMenu*>(parent))
        menu->Items()->Add(this);
    else if (auto* item = dynamic_cast<TMenuItem*>(parent))
        item->Add(this);
}

// Any change to an item drops the built system menu of the menu it lies in, so the next Handle()
// rebuilds it. Items outside a menu change nothing.
void TMenuItem::Changed()
{
    if (TMenu* menu = GetParentMenu())
        menu->MenuChanged();
}

void TMenuItem::SetCaption(const AnsiString& value)
{
    if (caption_ == value)
        return;
    caption_ = value;
    Changed();
}

void TMenuItem::SetChecked(bool value)
{
    if (checked_ == value)
        return;
    checked_ = value;
    // Checking a radio item unchecks every other radio item under the same parent, whatever its
    // GroupIndex. The siblings' own SetChecked(false) calls do not cascade further.
    if (checked_ && radioItem_ && parent_)
        for (TMenuItem* sibling : parent_->items_)
            if (sibling != this && sibling->radioItem_)
                sibling->SetChecked(false);
    Changed();
}

void TMenuItem::SetRadioItem(bool value)
{
    if (radioItem_ == value)
        return;
    radioItem_ = value;
    Changed();
}

void TMenuItem::SetEnabled(bool value)
{
    if (enabled_ == value)
        return;
    enabled_ = value;
    Changed();
}

void TMenuItem::SetVisible(bool value)
{
    if (visible_ == value)
        return;
    visible_ = value;
    Changed();
}

void TMenuItem::SetImageIndex(int value)
{
    if (imageIndex_ == value)
        return;
    imageIndex_ = value;
    Changed();
}

void TMenuItem::SetDefault(bool value)
{
    if (default_ == value)
        return;
    default_ = value;
    Changed();
}

void TMenuItem::SetGroupIndex(int value)
{
    if (groupIndex_ == value)
        return;
    groupIndex_ = value;
    Changed();
}

void TMenuItem::SetShortCut(TShortCut value)
{
    if (shortCut_ == value)
        return;
    shortCut_ = value;
    Changed();
}

void TMenuItem::Click()
{
    // No click handler runs once destruction has begun.
    if (OnClick && !ComponentState().Contains(csDestroying))
        OnClick(this);
}

void TMenuItem::AppendTo(HMENU menu, bool ownerDraw)
{
    // Hidden items are left out of the system menu, so their commands cannot arrive from it.
    if (!visible_)
        return;
    AnsiString text = caption_;
    if (shortCut_)
        text += "\t" + ShortCutToText(shortCut_);
    std::wstring wide = GbkToWide(text);
    MENUITEMINFOW mii{};
    mii.cbSize = sizeof(mii);
    mii.fMask = MIIM_ID | MIIM_STATE | MIIM_FTYPE | MIIM_STRING | MIIM_DATA;
    mii.wID = command_;
    // A caption of "-" makes a separator. The shortcut text goes after a tab, which the system
    // aligns in its own column.
    mii.fType = caption_ == "-" ? MFT_SEPARATOR : MFT_STRING;
    if (radioItem_)
        mii.fType |= MFT_RADIOCHECK;
    if (ownerDraw)
        mii.fType |= MFT_OWNERDRAW;
    mii.fState = (enabled_ ? MFS_ENABLED : MFS_GRAYED) | (checked_ ? MFS_CHECKED : 0) | (default_ ? MFS_DEFAULT : 0);
    mii.dwTypeData = wide.data();
    mii.dwItemData = reinterpret_cast<ULONG_PTR>(this);
    if (!items_.empty()) {
        // An item with children builds its drop-down now and keeps it in handle_. The drop-down is
        // destroyed along with the menu it is inserted into, which is why ReleaseHandle only
        // forgets it.
        handle_ = CreatePopupMenu();
        for (TMenuItem* item : items_)
            item->AppendTo(handle_, ownerDraw);
        mii.fMask |= MIIM_SUBMENU;
        mii.hSubMenu = handle_;
    }
    // Appended at the end of the target menu, so the caller's order becomes the displayed order.
    InsertMenuItemW(menu, static_cast<UINT>(GetMenuItemCount(menu)), TRUE, &mii);
}

// Forgets the drop-down handles of this item and its descendants without destroying them.
void TMenuItem::ReleaseHandle()
{
    handle_ = nullptr;
    for (TMenuItem* item : items_)
        item->ReleaseHandle();
}

// A handler replaces all default drawing. Otherwise the item is filled with the menu or highlight
// colour and its caption is drawn 16 pixels in and 2 down.
void TMenuItem::DrawItem(TCanvas* canvas, const TRect& r, bool selected)
{
    if (OnDrawItem) {
        OnDrawItem(this, canvas, r, selected);
        return;
    }
    canvas->Brush()->SetColor(selected ? clHighlight : clMenu);
    canvas->FillRect(r);
    canvas->Font()->SetColor(selected ? clHighlightText : clMenuText);
    canvas->Brush()->SetStyle(bsClear);
    canvas->TextOut(r.Left + 16, r.Top + 2, caption_);
}

// Defaults: a separator is 10 by 8, and a text item is its text extent plus 32 wide and plus 4
// high. OnMeasureItem then receives these values and may change them.
void TMenuItem::MeasureItem(TCanvas* canvas, int& width, int& height)
{
    if (caption_ == "-") {
        width = 10;
        height = 8;
    } else {
        TPoint size = canvas->TextExtent(caption_);
        width = size.X + 32;
        height = size.Y + 4;
    }
    if (OnMeasureItem)
        OnMeasureItem(this, canvas, width, height);
}

// ---- TMenu -------------------------------------------------------------------------

PLATFORM_CLASS_INFO(TMenu, TComponent)

void TMenu::Publish(TClassBuilder<TMenu>& c)
{
    c.Property("OwnerDraw", &TMenu::OwnerDraw, &TMenu::SetOwnerDraw);
    c.Property("Images", &TMenu::Images, &TMenu::SetImages);
    c.Enum("BiDiMode", "TBiDiMode", {"bdLeftToRight", "bdRightToLeft", "bdRightToLeftNoAlign", "bdRightToLeftReadingOnly"},
           &TMenu::BiDiMode, &TMenu::SetBiDiMode);
}

// The root item has no owner and lives as long as the menu; its menu_ lets GetParentMenu find this
// menu from any item.
TMenu::TMenu(TComponent* owner) : TComponent(owner), items_(std::make_unique<TMenuItem>(nullptr)) { items_->menu_ = this; }

TMenu::~TMenu()
{
    Destroying();
    // The menu and its root item are both marked as destroying, so deleting the tree triggers no
    // rebuild. With items_ already reset, DestroyMenuHandle then only destroys the system menu.
    items_->Destroying();
    items_.reset();
    DestroyMenuHandle();
}

// Built lazily: the system menu is created, the root item takes its handle, and each top item is
// appended with its drop-downs. TopItems lets a main menu mix in merged items.
HMENU TMenu::Handle()
{
    if (!handle_) {
        handle_ = CreateMenuHandle();
        items_->handle_ = handle_;
        for (TMenuItem* item : TopItems())
            item->AppendTo(handle_, ownerDraw_);
    }
    return handle_;
}

// The handles in the item tree are forgotten first, because DestroyMenu also frees the drop-downs
// inside this menu.
void TMenu::DestroyMenuHandle()
{
    if (!handle_)
        return;
    if (items_)
        items_->ReleaseHandle();
    DestroyMenu(handle_);
    handle_ = nullptr;
}

void TMenu::SetOwnerDraw(bool value)
{
    if (ownerDraw_ == value)
        return;
    ownerDraw_ = value;
    MenuChanged();
}

void TMenu::SetImages(TImageList* value)
{
    if (ChangeWatched(images_, value))
        MenuChanged();
}

void TMenu::Notification(TComponent* component, TOperation operation)
{
    TComponent::Notification(component, operation);
    // A freed image list is dropped from images_ here.
    if (operation == opRemove && component == images_)
        SetImages(nullptr);
}

// Drops only the built menu; the rebuild waits for the next Handle().
void TMenu::MenuChanged()
{
    if (!ComponentState().Contains(csDestroying))
        DestroyMenuHandle();
}

namespace {
TMenuItem* FindIn(TMenuItem* item, UINT value, TMenu::TFindItemKind kind)
{
    for (int i = 0; i < item->Count(); ++i) {
        TMenuItem* child = item->Items(i);
        // Searches depth-first, a parent before its children, and the first match wins. A zero
        // shortcut or a null drop-down never matches, so a value of 0 cannot find items that lack
        // one.
        bool match = (kind == TMenu::fkCommand && child->Command() == value) ||
                     (kind == TMenu::fkHandle && child->Handle() && reinterpret_cast<UINT_PTR>(child->Handle()) == value) ||
                     (kind == TMenu::fkShortCut && child->ShortCut() && child->ShortCut() == value);
        if (match)
            return child;
        if (TMenuItem* found = FindIn(child, value, kind))
            return found;
    }
    return nullptr;
}
}  // namespace

TMenuItem* TMenu::FindItem(UINT value, TFindItemKind kind) const
{
    if (TMenuItem* found = FindIn(items_.get(), value, kind))
        return found;
    // An item not found here is searched for in a main menu's merged menu, so merged items'
    // commands and shortcuts reach them.
    auto* mainMenu = dynamic_cast<const TMainMenu*>(this);
    return mainMenu && mainMenu->Merged() ? mainMenu->Merged()->FindItem(value, kind) : nullptr;
}

std::vector<TMenuItem*> TMenu::TopItems() const
{
    std::vector<TMenuItem*> items;
    for (int i = 0; i < items_->Count(); ++i)
        items.push_back(items_->Items(i));
    return items;
}

// Answers whether this menu or its merged menu has an item with the command, and clicks it if so.
// PopupListProc stops at the first pop-up that answers true.
bool TMenu::DispatchCommand(UINT command)
{
    TMenuItem* item = FindItem(command, fkCommand);
    if (!item)
        return false;
    item->Click();
    return true;
}

bool TMenu::IsShortCut(WORD key, TShiftState shift)
{
    TMenuItem* item = FindItem(::ShortCut(key, shift), fkShortCut);
    // A disabled or hidden item does not take the key, which leaves it for other handling.
    if (!item || !item->Enabled() || !item->Visible())
        return false;
    item->Click();
    return true;
}

bool TMenu::DrawItemMessage(const DRAWITEMSTRUCT& draw)
{
    TMenuItem* item = FindItem(draw.itemID, fkCommand);
    if (!item)
        return false;
    TCanvas canvas;
    // The canvas borrows the system's DC with the menu font and lets it go before the canvas
    // leaves scope.
    canvas.SetHandle(draw.hDC);
    canvas.SetFont(Screen->MenuFont());
    item->DrawItem(&canvas, draw.rcItem, (draw.itemState & ODS_SELECTED) != 0);
    canvas.SetHandle(nullptr);
    return true;
}

bool TMenu::MeasureItemMessage(MEASUREITEMSTRUCT& measure)
{
    TMenuItem* item = FindItem(measure.itemID, fkCommand);
    if (!item)
        return false;
    // Measuring uses a screen DC, which is released after the item's sizes are read.
    HDC dc = GetDC(nullptr);
    TCanvas canvas;
    canvas.SetHandle(dc);
    canvas.SetFont(Screen->MenuFont());
    int width = 0;
    int height = 0;
    item->MeasureItem(&canvas, width, height);
    canvas.SetHandle(nullptr);
    ReleaseDC(nullptr, dc);
    measure.itemWidth = static_cast<UINT>(width);
    measure.itemHeight = static_cast<UINT>(height);
    return true;
}

// ---- TMainMenu and TPopupMenu ---------------------------------------------------------

PLATFORM_CLASS_INFO(TMainMenu, TMenu)

TMainMenu::TMainMenu(TComponent* owner) : TMenu(owner) {}

// A main menu builds a menu bar; a pop-up menu builds a pop-up.
HMENU TMainMenu::CreateMenuHandle() { return CreateMenu(); }

TMainMenu::~TMainMenu()
{
    Destroying();
    // Unmerges in both directions, so neither menu keeps a pointer to this one.
    Merge(nullptr);
    if (mergedInto_)
        mergedInto_->Merge(nullptr);
}

void TMainMenu::Merge(TMainMenu* menu)
{
    if (merged_ == menu)
        return;
    if (merged_) {
        merged_->mergedInto_ = nullptr;
        RemoveFreeNotification(merged_);
        // Its items' drop-downs go with this menu's system menu.
        merged_->Items()->ReleaseHandle();
    }
    merged_ = menu;
    if (merged_) {
        // The merged menu's own system menu is dropped, because its items are built into this
        // menu's system menu from now on.
        merged_->DestroyMenuHandle();
        merged_->mergedInto_ = this;
        // Asks to be told when the merged menu is freed; Notification then unmerges it.
        FreeNotification(merged_);
    }
    MenuChanged();
}

void TMainMenu::Notification(TComponent* component, TOperation operation)
{
    TMenu::Notification(component, operation);
    if (operation == opRemove && component == merged_)
        Merge(nullptr);
}

std::vector<TMenuItem*> TMainMenu::TopItems() const
{
    std::vector<TMenuItem*> items = TMenu::TopItems();
    if (!merged_)
        return items;
    // Each merged top item replaces this menu's own items of the same GroupIndex and goes before
    // the first item of a higher group. Own groups 0, 1, 3 with merged groups 1, 2 give 0, merged
    // 1, merged 2, 3.
    for (TMenuItem* add : merged_->TMenu::TopItems()) {
        const int group = add->GroupIndex();
        // Items from the merged menu are never removed here, so two merged items with one group
        // both stay.
        std::erase_if(items, [&](TMenuItem* item) { return item->GroupIndex() == group && item->GetParentMenu() != merged_; });
        auto place = std::find_if(items.begin(), items.end(), [&](TMenuItem* item) { return item->GroupIndex() > group; });
        items.insert(place, add);
    }
    return items;
}

void TMainMenu::MenuChanged()
{
    // A merged menu shows in the frame's.
    if (mergedInto_) {
        mergedInto_->MenuChanged();
        return;
    }
    // Without a built menu there is nothing to replace; the next Handle() builds from the current
    // items.
    if (ComponentState().Contains(csDestroying) || !handle_)
        return;
    // The form shows the new menu before the old one is destroyed.
    HMENU old = handle_;
    // Both item trees forget their drop-downs, which go away with the old system menu.
    Items()->ReleaseHandle();
    if (merged_)
        merged_->Items()->ReleaseHandle();
    handle_ = nullptr;
    // handle_ is null by now, so a Handle() call made while CM_MENUCHANGED is handled builds a new
    // menu.
    if (window_ && IsWindow(window_))
        SendMessageW(window_, CM_MENUCHANGED, 0, 0);
    DestroyMenu(old);
}

PLATFORM_CLASS_INFO(TPopupMenu, TMenu)

void TPopupMenu::Publish(TClassBuilder<TPopupMenu>& c) { c.Event("OnPopup", &TPopupMenu::OnPopup); }

TPopupMenu::TPopupMenu(TComponent* owner) : TMenu(owner) { PopupMenus().push_back(this); }

TPopupMenu::~TPopupMenu()
{
    auto& menus = PopupMenus();
    menus.erase(std::remove(menus.begin(), menus.end(), this), menus.end());
}

HMENU TPopupMenu::CreateMenuHandle() { return CreatePopupMenu(); }

void TPopupMenu::Popup(int x, int y)
{
    // OnPopup runs through the life mark. When the handler frees this menu, Popup returns at once
    // without touching it.
    if (OnPopup && !lifeMark_.CallOut([&] { OnPopup(this); }))
        return;
    HWND list = PopupListWindow();
    // The hidden list window owns the tracked menu, so the menu's command and owner-draw messages
    // reach PopupListProc and, from there, this menu.
    TrackPopupMenu(Handle(), TPM_LEFTALIGN | TPM_RIGHTBUTTON, x, y, 0, list, nullptr);
    // Posting an empty message to the owner after tracking ends lets the next pop-up close
    // properly when the user clicks away.
    PostMessageW(list, WM_NULL, 0, 0);
}

// Makes the menu event types and the menu classes known by name.
void RegisterMenusClasses()
{
    RegisterFormEventType<TMenuDrawItemEvent>();
    RegisterFormEventType<TMenuMeasureItemEvent>();
    RegisterClass(TMenuItem::StaticClassInfo());
    RegisterClass(TMainMenu::StaticClassInfo());
    RegisterClass(TPopupMenu::StaticClassInfo());
}
