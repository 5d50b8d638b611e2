#include "WinSkinFormMenu.h"

#include <algorithm>

#include "Forms.h"
#include "Menus.h"
#include "WinSkinData.h"
#include "WinSkinDlg.h"
#include "WinSkinMenu.h"

// ---- the caption ----------------------------------------------------------------------------

void MyDrawCaption(TCanvas* canvas, const TRect& r, const std::wstring& text, bool enabled, TAlignment alignment)
{
    // Indexed by the alignment's ordinal, so its order must follow TAlignment: left, right,
    // centre.
    static const UINT kAlign[] = {DT_LEFT, DT_RIGHT, DT_CENTER};
    const UINT flags = kAlign[alignment] | DT_SINGLELINE | DT_EXPANDTABS;
    HDC dc = canvas->Handle();
    // A transparent background lets the bar image show behind the text; the old mode is put back
    // at the end.
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    canvas->Brush()->SetStyle(bsClear);
    // The style is cleared before measuring, so the measured box matches the text drawn with the
    // same font.
    canvas->Font()->SetStyle(TFontStyles());
    if (!enabled)
        canvas->Font()->SetColor(clBtnShadow);
    // Reading Handle again after the brush and font changes lets the canvas select them into the
    // DC before it measures and draws.
    dc = canvas->Handle();
    TRect box = r;
    // DT_CALCRECT only measures: box gets the text's extent and nothing is drawn.
    Tnt_DrawTextW(dc, text, box, flags | DT_CALCRECT | DT_NOCLIP);
    // The measured size is placed inside r by CaptionBox, which centres it only for taCenter.
    box = CaptionBox(r, box.Width(), box.Height(), alignment == taCenter, 0);
    Tnt_DrawTextW(dc, text, box, flags);
    SetBkMode(dc, oldMode);
}

// ---- layout -----------------------------------------------------------------------------------

int MenuBarOffset(int barWidth, bool element, int leftMargin, int rightMargin, bool rightToLeft)
{
    // Without a skin element for the bar, the first caption starts 6 pixels in.
    if (!element)
        return 6;
    // Example: a left margin of 20 gives 24; a right margin of 20 gives 28 when laid out from the
    // right. A bar narrower than that offset falls back to 12.
    const int offset = rightToLeft ? rightMargin + 8 : leftMargin + 4;
    return offset > barWidth ? 12 : offset;
}

std::vector<TRect> LayoutMenuBar(const TRect& bar, const std::vector<int>& captionWidths, int offset,
                                 bool rightToLeft)
{
    std::vector<TRect> rects;
    // x counts from the bar's left edge. From the right, it starts at width minus offset and moves
    // left; for example, bar width 300 with offset 28 starts at 272.
    int x = rightToLeft ? bar.Width() - offset : offset;
    for (const int width : captionWidths) {
        // A negative width marks a hidden button: it gets an empty rect and x does not move, which
        // keeps rects[i] matching buttons[i].
        if (width < 0) {
            rects.push_back(TRect());
            continue;
        }
        // Each caption gets 10 extra pixels. Example: bar.Left 4, offset 6 and width 30 give the
        // rect 10..50, and the next x is 46. A zero width gives a zero-width rect.
        const int w = width > 0 ? width + 10 : 0;
        if (rightToLeft) {
            // The rect stops one row above the bar's bottom.
            rects.push_back(Rect(bar.Left + x - w, bar.Top, bar.Left + x, bar.Bottom - 1));
            x -= w;
        } else {
            rects.push_back(Rect(bar.Left + x, bar.Top, bar.Left + x + w, bar.Bottom - 1));
            x += w;
        }
    }
    return rects;
}

namespace {

// NT 4 draws the menus of an MDI frame itself and prepares a drop-down's
// items by itself. This x64 program never runs there; the paths are kept
// as written and tested by setting WinVersion.
bool WinNT4() { return WinNT() && WinMajorVersion() == 4; }

// NT before 5 and the 4.0 systems (95 and NT 4) build the bar from the
// class library's main menu rather than from the window's menu; never run
// by this x64 program, tested by setting WinVersion.
bool BarFromTheMainMenu() { return WinNTBefore5() || (WinMajorVersion() == 4 && WinMinorVersion() == 0); }

// Falls back to the stock GUI font when there is no Screen object.
HFONT MenuFont()
{
    return Screen ? Screen->MenuFont()->Handle() : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

// A canvas over a DC it does not own, unbound before it goes.
class TBoundCanvas {
public:
    explicit TBoundCanvas(HDC dc) { canvas_.SetHandle(dc); }
    ~TBoundCanvas() { canvas_.SetHandle(nullptr); }
    // Without copies, only one object ever binds and unbinds the DC.
    TBoundCanvas(const TBoundCanvas&) = delete;
    TBoundCanvas& operator=(const TBoundCanvas&) = delete;
    TCanvas* operator->() { return &canvas_; }
    TCanvas* Get() { return &canvas_; }

private:
    TCanvas canvas_;
};

}  // namespace

// ---- the buttons ------------------------------------------------------------------------------

void TMenuBtn::BecomeCurrent()
{
    // The previous hot object is told to leave first, so only one object is drawn as hot.
    if (TNCObject* previous = Form->HotObject(); previous && previous != this)
        previous->MouseLeave();
    Form->SetHotObject(this);
}

void TMenuBtn::MouseEnter()
{
    // Entering again while already hot does nothing, avoiding a redraw.
    if (Form->HotObject() == this)
        return;
    // A hidden button still takes the hover away from the previous hot object, but does not become
    // hot itself.
    if (!Visible) {
        if (TNCObject* previous = Form->HotObject())
            previous->MouseLeave();
        return;
    }
    BecomeCurrent();
    // MouseUp sets the same state 3 and MouseDown sets 2; DrawButton frames the button in either
    // state.
    MouseState = 3;
    Draw();
}

void TMenuBtn::MouseDown()
{
    // Unlike MouseEnter, this runs even when the button is already hot, so a press always redraws
    // in state 2.
    if (TNCObject* previous = Form->HotObject(); previous && previous != this)
        previous->MouseLeave();
    if (!Visible)
        return;
    Form->SetHotObject(this);
    MouseState = 2;
    Draw();
}

void TMenuBtn::MouseUp()
{
    if (!Visible)
        return;
    // The cursor is still over the button after release, so it goes back to state 3, not 1.
    MouseState = 3;
    Draw();
}

void TMenuBtn::MouseLeave()
{
    if (!Visible)
        return;
    // The form's hot object is cleared only if it is this button, so one that took over meanwhile
    // is kept.
    if (Form->HotObject() == this)
        Form->SetHotObject(nullptr);
    MouseState = 1;
    Draw();
    Form->HintReset();
}

// The bar holds the saved background, so it draws the button.
void TMenuBtn::Draw() { Bar->DrawButton(*this); }

// ---- the bar ------------------------------------------------------------------------------------

TWinSkinMenu::TWinSkinMenu(TWinSkinForm* form, TSkinData* skinData, HMENU menu, TCustomForm* classForm)
    : form_(form), skinData_(skinData), menu_(menu), classForm_(classForm), background_(std::make_unique<TBitmap>())
{
}

// The buttons and background_ are held by smart pointers and freed with the bar.
TWinSkinMenu::~TWinSkinMenu() = default;

// Null for a bare window that has no class-library form.
TMainMenu* TWinSkinMenu::MainMenu() const { return classForm_ ? classForm_->Menu() : nullptr; }

// menu_ belonged to the freed main menu, so it must not be read again.
void TWinSkinMenu::MenuGone()
{
    ClearButtons();
    menu_ = nullptr;
}

void TWinSkinMenu::ClearButtons()
{
    // The hot object may be one of them: it must not outlive them.
    if (dynamic_cast<TMenuBtn*>(form_->HotObject()))
        form_->SetHotObject(nullptr);
    // Destroys the buttons; any pointer to one must already have been dropped.
    buttons_.clear();
}

bool TWinSkinMenu::RightToLeft() const
{
    TMainMenu* mainMenu = MainMenu();
    // Right-to-left follows only the main menu; a bare window is always laid out left to right.
    return mainMenu && mainMenu->IsRightToLeft();
}

void TWinSkinMenu::UpdataBtn()
{
    // Build removes the menu from the window, so a later GetMenu may return null. In that case the
    // menu_ kept from before is used.
    if (HMENU current = GetMenu(form_->Hwnd()))
        menu_ = current;
    // A bare window has no main menu to read: its window's menu is read on
    // every system.
    if (TMainMenu* mainMenu = MainMenu(); mainMenu && BarFromTheMainMenu()) {
        // On those systems, the bar comes only from the main menu and the window's menu is not
        // read.
        BuildFromMainMenu(mainMenu);
        return;
    }
    if (!menu_)
        return;
    // true: every item is checked against the main menu, which also supplies submenus.
    Build(menu_, true);
}

void TWinSkinMenu::BuildFromMainMenu(TMainMenu* mainMenu)
{
    // Buttons are indexed by item position, hidden items included, so Index matches the main
    // menu's positions.
    ClearButtons();
    TMenuItem* items = mainMenu->Items();
    for (int i = 0; i < items->Count(); ++i) {
        TMenuItem* item = items->Items(i);
        auto button = std::make_unique<TMenuBtn>(form_, this, i);
        button->Visible = item->Visible();
        button->Enabled = item->Enabled();
        button->Command = item->Command();
        button->Caption = StrToWideStr(item->Caption());
        // An item without children becomes a command button with no drop-down.
        button->Submenu = item->Count() > 0 ? item->Handle() : nullptr;
        buttons_.push_back(std::move(button));
    }
    // The window's menu is taken away so the system draws no bar in the frame the skin paints.
    SetWindowMenu(form_->Hwnd(), nullptr);
}

// Unlike UpdataBtn, this never builds from the main menu alone, consults it only for empty
// captions, and lays out again at once.
void TWinSkinMenu::UpdataBtn2(HMENU)
{
    if (HMENU current = GetMenu(form_->Hwnd()))
        menu_ = current;
    if (!menu_)
        return;
    Build(menu_, false);
    SetMenuRect();
}

void TWinSkinMenu::Build(HMENU menu, bool fromMainMenuAlways)
{
    ClearButtons();
    TMainMenu* mainMenu = MainMenu();
    // An invalid handle makes GetMenuItemCount return -1, so the loop does not run and count > 0
    // keeps the window's menu.
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        // cch leaves one slot of the 80 for the terminator; longer captions are cut.
        wchar_t text[80] = {};
        MENUITEMINFOW info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_STATE | MIIM_ID | MIIM_SUBMENU | MIIM_TYPE;
        info.dwTypeData = text;
        info.cch = static_cast<UINT>(std::size(text) - 1);
        // A failed item is skipped, and Index uses buttons_.size(), so indexes stay contiguous
        // even though they may differ from item positions.
        if (!GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &info))
            continue;
        auto button = std::make_unique<TMenuBtn>(form_, this, static_cast<int>(buttons_.size()));
        button->Submenu = info.hSubMenu;
        button->Command = info.wID;
        button->Enabled = !(info.fState & (MFS_GRAYED | MFS_DISABLED));
        button->Visible = true;
        // Bitmap, owner-drawn and separator items get no text, and FindBtn never hits a button
        // with an empty caption.
        button->Caption = (info.fType & (MFT_BITMAP | MFT_OWNERDRAW | MFT_SEPARATOR)) ? std::wstring() : text;
        // The class library's item of the same command holds the truth.
        const bool consult = fromMainMenuAlways || button->Caption.empty();
        // Example: an owner-drawn item with command 40 and an empty caption takes its caption,
        // enabled and visible state from the main menu's item 40.
        if (TMenuItem* item = consult && mainMenu ? mainMenu->FindItem(info.wID, TMenu::fkCommand) : nullptr) {
            button->Caption = StrToWideStr(item->Caption());
            button->Enabled = item->Enabled();
            button->Visible = item->Visible();
            // Only in the full mode is the submenu replaced by the class item's own handle, or
            // cleared when the item has no children.
            if (fromMainMenuAlways)
                button->Submenu = item->Count() > 0 ? item->Handle() : nullptr;
        }
        buttons_.push_back(std::move(button));
    }
    // Only a menu that produced items is removed from the window.
    if (count > 0)
        SetWindowMenu(form_->Hwnd(), nullptr);
}

// The bar is in window coordinates. Example: a window 400 wide with SkinBorder values 4, 30 and 4
// gives left 4, top 30, right 396, and a height of MenuBarHeight.
TRect TWinSkinMenu::CurrentBar() const
{
    const HWND window = form_->Hwnd();
    RECT w{};
    GetWindowRect(window, &w);
    const int left = form_->SkinBorder(0), top = form_->SkinBorder(1);
    return Rect(left, top, (w.right - w.left) - form_->SkinBorder(2), top + form_->MenuBarHeight());
}

// Lays out only: the shared bitmap supplies a DC to measure with, and nothing is drawn.
void TWinSkinMenu::SetMenuRect()
{
    const TRect bar = CurrentBar();
    // A bar with no width or height keeps the button rects it had before.
    if (bar.Width() < 1 || bar.Height() < 1)
        return;
    TBitmap* shared = SkinSharedBitmap();
    shared->SetSize(bar.Width(), bar.Height());
    Layout(shared->Canvas()->Handle(), bar);
}

void TWinSkinMenu::Layout(HDC dc, const TRect& frameBar)
{
    TDataSkinObject* element = skinData_->MenuBar.get();
    const bool rightToLeft = RightToLeft();
    // Laid out from the right, the buttons stop short of a maximised MDI
    // child's control buttons.
    TRect bar = frameBar;
    // The right edge becomes the smallest of each qualifying system button's left edge minus 5.
    if (rightToLeft && form_->MDIChildMax())
        for (const auto& sysButton : form_->SysButtons())
            if (sysButton->Data->Visibility == 100 && form_->SysBtnSize(*sysButton).X > 0 && sysButton->Visible)
                bar.Right = std::min(bar.Right, sysButton->Rect.Left - 5);
    // Margins are taken from the skin's bar element only when it exists.
    const int offset = MenuBarOffset(bar.Width(), element != nullptr, element ? element->LeftWidth : 0,
                                     element ? element->RightWidth : 0, rightToLeft);
    // The menu font is selected only to measure and is restored, so the shared DC is left as it
    // was found.
    const HGDIOBJ oldFont = SelectObject(dc, MenuFont());
    std::vector<int> widths;
    for (const auto& button : buttons_) {
        if (!button->Visible) {
            widths.push_back(-1);
            continue;
        }
        TRect measured = Rect(0, 0, 0, 0);
        Tnt_DrawTextW(dc, button->Caption, measured, DT_CALCRECT | DT_NOCLIP);
        // Measured from an empty rect that DT_CALCRECT widens. Clamping at 0 keeps a measured
        // width from being read as the hidden marker -1.
        widths.push_back(std::max(0, measured.Width()));
    }
    SelectObject(dc, oldFont);
    const std::vector<TRect> rects = LayoutMenuBar(bar, widths, offset, rightToLeft);
    // widths has one entry per button, so rects has as many entries as buttons_.
    for (std::size_t i = 0; i < buttons_.size(); ++i)
        buttons_[i]->Rect = rects[i];
}

// dx and dy move the window-coordinate rect into the target DC: DrawMenu passes minus the bar's
// origin for its bitmap, and DrawButton passes 0 for the window DC.
void TWinSkinMenu::DrawCaptionOf(HDC dc, const TMenuBtn& button, int dx, int dy)
{
    TBoundCanvas canvas(dc);
    canvas->Font()->SetHandle(MenuFont());
    // MyDrawCaption replaces this colour only for a disabled button.
    canvas->Font()->SetColor(skinData_->Colors[button.Enabled ? csMenuBarText : csButtonShadow]);
    const TRect& r = button.Rect;
    MyDrawCaption(canvas.Get(), Rect(r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy), button.Caption,
                  button.Enabled, taCenter);
}

void TWinSkinMenu::DrawMenu(HDC dc, const TRect& bar)
{
    // An empty bar draws nothing and leaves barRect_ and background_ unchanged.
    if (bar.Width() < 1 || bar.Height() < 1)
        return;
    TBitmap* shared = SkinSharedBitmap();
    shared->SetSize(bar.Width(), bar.Height());
    TCanvas* canvas = shared->Canvas();
    const TRect local = Rect(0, 0, bar.Width(), bar.Height());
    TDataSkinObject* element = skinData_->MenuBar.get();
    if (element && !element->Map->Empty()) {
        // Image frame 1 is used while the form is active, frame 2 otherwise.
        const int frame = form_->Active() ? 1 : 2;
        const TRect margins(element->LeftWidth, element->TopHeight, element->RightWidth, element->BottomHeight);
        // A Tile value of 1 paints with DrawRect2; any other value uses DrawRectTile.
        if (element->Tile == 1)
            DrawRect2(canvas->Handle(), local, element->Map.get(), margins, frame, 2, false, false, true);
        else
            DrawRectTile(canvas, local, element->Map.get(), margins, frame, 2, false, true);
    } else {
        // Without a bar image, the bar is filled with the skin's flat bar colour.
        canvas->Brush()->SetColor(skinData_->Colors[csMenuBar]);
        canvas->FillRect(local);
    }
    // barRect_ and background_ are saved before any caption is drawn, so DrawButton can restore a
    // button's plain background before redrawing its caption.
    barRect_ = bar;
    background_->SetSize(bar.Width(), bar.Height());
    BitBlt(background_->Canvas()->Handle(), 0, 0, bar.Width(), bar.Height(), canvas->Handle(), 0, 0, SRCCOPY);

    // Laid out on every paint, so the rects follow the current frame width.
    Layout(canvas->Handle(), bar);
    for (const auto& button : buttons_)
        if (button->Visible)
            DrawCaptionOf(canvas->Handle(), *button, -bar.Left, -bar.Top);

    // The control buttons of a maximised MDI child live in the bar.
    if (form_->MDIChildMax()) {
        for (const auto& sysButton : form_->SysButtons()) {
            const TDataSkinSysButton& d = *sysButton->Data;
            if (d.Visibility != 100 || form_->SysBtnSize(*sysButton).X <= 0 || !sysButton->Visible)
                continue;
            if (d.Map->Empty()) {
                // The system's look, drawn as the title buttons are, at the
                // button's window place shifted into the bar's bitmap.
                POINT oldOrigin;
                // PaintSysbtn draws at window coordinates; moving the origin to the bar's corner
                // lands the button inside the bitmap. The old origin is restored after.
                SetWindowOrgEx(canvas->Handle(), bar.Left, bar.Top, &oldOrigin);
                form_->PaintSysbtn(canvas->Handle(), *sysButton, 1);
                SetWindowOrgEx(canvas->Handle(), oldOrigin.x, oldOrigin.y, nullptr);
                continue;
            }
            const TRect& b = sysButton->Rect;
            // The system button's window rect is shifted into the bitmap's coordinates.
            const TRect r = Rect(b.Left - bar.Left, b.Top - bar.Top, b.Right - bar.Left, b.Bottom - bar.Top);
            DrawRect1(canvas->Handle(), r, d.Map.get(), 1, d.Frame, true);
        }
        // The manager is told only when it does not already know a child is maximised.
        if (SkinManager && !SkinManager->MDIMax)
            SkinManager->SetMDIMax(true);
    }
    // One blit copies the finished bar into the frame at its place.
    BitBlt(dc, bar.Left, bar.Top, bar.Width(), bar.Height(), canvas->Handle(), 0, 0, SRCCOPY);
}

void TWinSkinMenu::DrawButton(TMenuBtn& button)
{
    // Needs a painted bar first: DrawMenu must have filled background_ and barRect_, and FormState
    // must be nonzero.
    if (!button.Visible || form_->FormState == 0 || background_->Empty() || barRect_.Width() < 1)
        return;
    // A window DC reaches the frame, where the bar and the button rects, in window coordinates,
    // lie.
    WindowDC dc(form_->Hwnd());
    if (!dc.Get())
        return;
    const TRect& r = button.Rect;
    // Restores the button's strip from the saved copy. Example: bar left 4 and button 10..50 copy
    // 40 columns from x 6, over the full bar height.
    BitBlt(dc.Get(), r.Left, barRect_.Top, r.Width(), barRect_.Height(), background_->Canvas()->Handle(),
           r.Left - barRect_.Left, 0, SRCCOPY);
    if (button.MouseState == 2 || button.MouseState == 3) {
        const RECT frame = r;
        // The brush wrapper releases the brush when it goes out of scope.
        platform_detail::GdiObject brush(CreateSolidBrush(ColorToRGB(skinData_->Colors[csButtonHilight])));
        FrameRect(dc.Get(), &frame, static_cast<HBRUSH>(brush.Get()));
    }
    DrawCaptionOf(dc.Get(), button, 0, 0);
}

TMenuBtn* TWinSkinMenu::FindBtn(const TPoint& p) const
{
    for (const auto& button : buttons_) {
        const TRect& r = button->Rect;
        // The test is half-open on both axes and the first match wins; buttons without a caption
        // never match.
        if (!button->Caption.empty() && p.X >= r.Left && p.X < r.Right && p.Y >= r.Top && p.Y < r.Bottom)
            return button.get();
    }
    return nullptr;
}

// ---- tracking a drop-down ------------------------------------------------------------------------

namespace {

// What is known while a drop-down of a bar is open.
struct TMenuTracking {
    // Non-null while the hook is installed.
    HHOOK Hook = nullptr;
    // Set by CheckMenu for the length of its loop. While it is set, any form's CheckMenu refuses
    // to start.
    TWinSkinForm* Form = nullptr;
    // Position in the bar's buttons of the button whose drop-down is open.
    int OpenIndex = -1;
    HMENU OpenMenu = nullptr;
    // The item last selected in the open menu (from WM_MENUSELECT).
    bool ItemKnown = false;
    HMENU ItemParent = nullptr;
    HMENU ItemSubmenu = nullptr;
    POINT LastCursor{};
    // Set just before ending the menu to switch. While it holds, WMMenuSelect's close report does
    // not cancel tracking; the next item report, Return or Escape clears it.
    bool Switching = false;
    // Makes the down-arrow in FilterMessage be posted only once per drop-down.
    bool FirstMessage = false;
    // The button to open once the open menu has closed; -1 for none.
    int SwitchTo = -1;
};
// A single record for the whole program, so only one drop-down is tracked at a time.
TMenuTracking tracking;

// The next (step 1) or previous (step -1) button that opens a drop-down,
// wrapping around; -1 when no other does.
int NeighbourThatOpens(const std::vector<std::unique_ptr<TMenuBtn>>& buttons, int from, int step)
{
    const int count = static_cast<int>(buttons.size());
    for (int n = 1; n < count; ++n) {
        // The double modulo keeps a negative step in range. Example: count 5, from 0, step -1:
        // ((0-1)%5+5)%5 = 4. n stops below count, so the start button itself is never returned.
        const int i = ((from + step * n) % count + count) % count;
        if (buttons[static_cast<std::size_t>(i)]->Opens())
            return i;
    }
    return -1;
}

// The menu in the tree under root that has sub as one of its submenus;
// nullptr when none has.
HMENU MenuHolding(HMENU root, HMENU sub)
{
    // A depth-first search in item order; the first holder found is returned.
    const int count = GetMenuItemCount(root);
    for (int i = 0; i < count; ++i) {
        HMENU child = GetSubMenu(root, i);
        if (child == sub)
            return root;
        if (HMENU found = child ? MenuHolding(child, sub) : nullptr)
            return found;
    }
    return nullptr;
}

// The target of a key or mouse move in the open menu; -1 for none.
int SwitchTarget(const MSG& msg, TWinSkinMenu& bar)
{
    const auto& buttons = bar.Buttons();
    switch (msg.message) {
    case WM_KEYDOWN: {
        WPARAM key = msg.wParam;
        // In a right-to-left bar, left and right swap, but only once an item has been reported.
        if (tracking.ItemKnown && bar.RightToLeft() && (key == VK_LEFT || key == VK_RIGHT))
            key = key == VK_LEFT ? VK_RIGHT : VK_LEFT;
        if (key == VK_RETURN || key == VK_ESCAPE)
            tracking.Switching = false;
        // Right moves to the next button unless the selected item has a submenu, which Right then
        // opens instead.
        if (key == VK_RIGHT && (!tracking.ItemKnown || !tracking.ItemSubmenu))
            return NeighbourThatOpens(buttons, tracking.OpenIndex, 1);
        // Left moves to the previous button when nothing is reported, or the selection is at the
        // open drop-down's top level, or on the drop-down itself.
        if (key == VK_LEFT && (!tracking.ItemKnown || tracking.ItemParent == tracking.OpenMenu ||
                               tracking.ItemSubmenu == tracking.OpenMenu))
            return NeighbourThatOpens(buttons, tracking.OpenIndex, -1);
        if (key == VK_LEFT) {
            // The nested menu closes and its item in the menu above is the
            // current one again, which the system may not report.
            tracking.ItemSubmenu = tracking.ItemParent;
            // Tracking moves up one level: the old parent becomes the selected submenu and its
            // holder is found from the open menu.
            tracking.ItemParent = MenuHolding(tracking.OpenMenu, tracking.ItemParent);
        }
        return -1;
    }
    case WM_MOUSEMOVE: {
        // A move to the same screen point as before is ignored. The first point is the one stored
        // when the hook was installed, so only real movement can switch.
        if (msg.pt.x == tracking.LastCursor.x && msg.pt.y == tracking.LastCursor.y)
            return -1;
        tracking.LastCursor = msg.pt;
        // Screen coordinates are turned into the window coordinates the button rects use.
        const TPoint p = tracking.Form->GetWinXY(msg.pt.x, msg.pt.y);
        TMenuBtn* button = bar.FindBtn(p);
        return button && button->Opens() ? button->Index : -1;
    }
    default:
        return -1;
    }
}

LRESULT FilterMessage(int code, WPARAM wParam, LPARAM lParam)
{
    // Later hooks run first; if they return nonzero, or this is not a menu-loop message, their
    // result stands.
    const LRESULT next = CallNextHookEx(tracking.Hook, code, wParam, lParam);
    if (next || code != MSGF_MENU || !tracking.Form || !tracking.Form->MenuBar())
        return next;
    const MSG& msg = *reinterpret_cast<const MSG*>(lParam);
    if (!tracking.FirstMessage) {
        // The drop-down opens with its first item selected.
        tracking.FirstMessage = true;
        // Posted to the message's window, or to the form when the message has none.
        PostMessageA(msg.hwnd ? msg.hwnd : tracking.Form->Hwnd(), WM_KEYDOWN, VK_DOWN, 0);
    }
    // Alt ends the whole menu with nothing to switch to, and returning 1 swallows the key.
    if (msg.message == WM_SYSKEYDOWN && msg.wParam == VK_MENU) {
        tracking.Form->CancelMenu();
        tracking.SwitchTo = -1;
        EndMenu();
        return 1;
    }
    const int target = SwitchTarget(msg, *tracking.Form->MenuBar());
    // A mouse move over the already open button is not a switch.
    if (target < 0 || target == tracking.OpenIndex)
        return next;
    // SwitchTo is read by CheckMenu once TrackPopupMenu returns; Switching must be set before
    // EndMenu so the close report is not taken as a cancel.
    tracking.Switching = true;
    tracking.SwitchTo = target;
    EndMenu();
    // A key that switched is used up; the mouse goes on as it would.
    return msg.message == WM_KEYDOWN ? 1 : next;
}

// The hook is a boundary: an exception is reported, never passed on.
LRESULT CALLBACK MenuFilterHook(int code, WPARAM wParam, LPARAM lParam)
{
    try {
        return FilterMessage(code, wParam, lParam);
    } catch (...) {
        if (ApplicationHandleException)
            ApplicationHandleException(nullptr);
        // 0 lets the message be processed as if the hook had not acted.
        return 0;
    }
}

void InstallMenuHook()
{
    // The state is reset for every drop-down, but the hook itself is installed only when none is
    // present.
    tracking.Switching = false;
    tracking.FirstMessage = false;
    tracking.SwitchTo = -1;
    GetCursorPos(&tracking.LastCursor);
    if (!tracking.Hook)
        tracking.Hook = SetWindowsHookExA(WH_MSGFILTER, MenuFilterHook, nullptr, GetCurrentThreadId());
}

void RemoveMenuHook()
{
    if (tracking.Hook)
        UnhookWindowsHookEx(tracking.Hook);
    // SwitchTo is left alone here because CheckMenu reads it after this call.
    tracking.Hook = nullptr;
    tracking.ItemKnown = false;
    tracking.OpenIndex = -1;
    tracking.OpenMenu = nullptr;
    tracking.FirstMessage = false;
}

}  // namespace

bool MenuFilterHookInstalled() { return tracking.Hook != nullptr; }

bool TWinSkinForm::CheckMenu(TMenuBtn* button)
{
    // Refuses when there is no button or bar, or when any form is already tracking a drop-down.
    if (!button || !menuBar_ || tracking.Form)
        return false;
    bool tracked = false;
    int index = button->Index;
    // The bar is checked on each pass because the menu loop can rebuild or free it.
    while (index >= 0 && menuBar_ && index < static_cast<int>(menuBar_->Buttons().size())) {
        TMenuBtn& open = *menuBar_->Buttons()[static_cast<std::size_t>(index)];
        // A button without a drop-down ends the chain of switches.
        if (!open.Submenu)
            break;
        tracking.Form = this;
        tracking.OpenIndex = index;
        tracking.OpenMenu = open.Submenu;
        // Items are made owner-drawn before the menu opens, so the skin measures and paints them.
        if (!WinNT4())
            WMInitMenu(open.Submenu);
        menuTracking_ = true;
        const TRect w = WindowRectOf(Hwnd());
        // Screen position: the window's origin plus the button's bottom-left corner, or
        // bottom-right with right alignment for a right-to-left bar.
        const int x = (rightToLeft_ ? open.Rect.Right : open.Rect.Left) + w.Left;
        const int y = open.Rect.Bottom + w.Top;
        const UINT flags = TPM_NONOTIFY | TPM_RIGHTBUTTON | (rightToLeft_ ? TPM_RIGHTALIGN : 0);
        if (SkinManager)
            SkinManager->Menus().MenuKind = mkMenuBar;
        trackedMenu_ = open.Submenu;
        InstallMenuHook();
        if (hotObject_ != &open) {
            if (hotObject_)
                hotObject_->MouseLeave();
            hotObject_ = &open;
        }
        // State 2 keeps the button drawn as pressed while its drop-down is open.
        open.MouseState = 2;
        open.Draw();
        // The menu loop may free this form skin (its window unskinned or
        // gone).
        bool alive = true;
        // A disabled button shows no drop-down, yet it still goes through the tidy-up below and
        // counts as tracked.
        if (open.Enabled)
            alive = lifeMark_.CallOut([&] { TrackPopupMenu(open.Submenu, flags, x, y, 0, Hwnd(), nullptr); });
        RemoveMenuHook();
        tracking.Form = nullptr;
        // When CallOut reports false, no member of this form is touched again.
        if (!alive) {
            tracking.SwitchTo = -1;
            return true;
        }
        menuTracking_ = false;
        trackedMenu_ = nullptr;
        tracked = true;
        // The target is read before SwitchTo is reset; -1 ends the loop.
        const int next = tracking.SwitchTo;
        tracking.SwitchTo = -1;
        // The bar may have been rebuilt meanwhile.
        if (menuBar_ && index < static_cast<int>(menuBar_->Buttons().size())) {
            TMenuBtn& closed = *menuBar_->Buttons()[static_cast<std::size_t>(index)];
            if (hotObject_ == &closed)
                hotObject_ = nullptr;
            closed.MouseState = 1;
            closed.Draw();
        }
        index = next;
    }
    return tracked;
}

void TWinSkinForm::PressMenuButton(TMenuBtn* button)
{
    // A disabled button does nothing, whether it opens or runs a command.
    if (!button->Enabled)
        return;
    if (button->Submenu)
        CheckMenu(button);
    else
        PostMessageA(Hwnd(), WM_COMMAND, button->Command, 0);
}

// Only the flag is cleared; ending the menu itself is left to the menu loop or to EndMenu callers.
void TWinSkinForm::CancelMenu() { menuTracking_ = false; }

void TWinSkinForm::ClickButton(TMenuBtn* button)
{
    const TRect w = WindowRectOf(Hwnd());
    // A frame press is posted one pixel inside the button's top-left corner, in screen coordinates
    // (window origin plus button rect).
    PostMessageA(Hwnd(), WM_NCLBUTTONDOWN, HTCLIENT,
                 MAKELPARAM(w.Left + button->Rect.Left + 1, w.Top + button->Rect.Top + 1));
}

void TWinSkinForm::CMDialogChar(TMessage& message)
{
    // Nothing more happens when FormProc fails or has already handled the key.
    if (!FormProc(message) || message.Result)
        return;
    // GetKeyState is negative while a key is down, so only Alt, without Shift or Ctrl, counts.
    const bool onlyAlt = GetKeyState(VK_MENU) < 0 && GetKeyState(VK_SHIFT) >= 0 && GetKeyState(VK_CONTROL) >= 0;
    if (TMenuBtn* button = FindButtonFromAccel(static_cast<wchar_t>(message.WParam)); button && onlyAlt) {
        ClickButton(button);
        message.Result = 1;
        return;
    }
    // A form without the button hands the key to the bar of the window
    // that holds the program's menu.
    auto* form = dynamic_cast<TCustomForm*>(form_);
    TWinControl* other = nullptr;
    // An MDI child passes the key to the MDI main form; any other non-modal form that is not the
    // main form passes it to the main form.
    if (formStyle_ == sfsMDIChild)
        other = SkinManager ? SkinManager->MDIMainForm : nullptr;
    else if (form && Application && Application->MainForm() != form && !form->Modal())
        other = Application->MainForm();
    // Never sent back to this same form, which would loop.
    if (other && other != form_)
        other->Perform(CM_DIALOGCHAR, message.WParam, message.LParam);
    message.Result = 0;
}

TMenuBtn* TWinSkinForm::FindButtonFromAccel(wchar_t key)
{
    if (!menuBar_)
        return nullptr;
    for (const auto& button : menuBar_->Buttons())
        if (button->Enabled && button->Visible && IsAccel(key, button->Caption))
            return button.get();
    return nullptr;
}

bool TWinSkinForm::KeyMenu(wchar_t key)
{
    // Key 0 stands for Alt pressed alone.
    if (key == 0) {
        // Alt alone opens the first button's drop-down; it never runs a
        // command item.
        if (!menuBar_ || menuBar_->Buttons().empty())
            return false;
        TMenuBtn* first = menuBar_->Buttons().front().get();
        if (first->Opens())
            CheckMenu(first);
        // The key is used up even when the first button opens nothing.
        return true;
    }
    TMenuBtn* button = FindButtonFromAccel(key);
    if (!button)
        return false;
    PressMenuButton(button);
    return true;
}

void TWinSkinForm::MenuSelect(TMessage& message)
{
    message.Result = 0;
    const TPoint p =
        GetWinXY(static_cast<short>(LOWORD(message.WParam)), static_cast<short>(HIWORD(message.WParam)));
    // When one of the form's own frame objects lies at the point, the bar is not asked.
    if (FindBtn(p) || !menuBar_)
        return;
    if (TMenuBtn* button = menuBar_->FindBtn(p))
        CheckMenu(button);
}

void TWinSkinForm::WMMenuSelect(TMessage& message)
{
    // Only reports for this form's own drop-down are kept; every message still goes to Default.
    if (tracking.Form == this) {
        const auto menu = reinterpret_cast<HMENU>(message.LParam);
        // A high word of 0xFFFF with no menu is the system's report that the menu closed.
        if (HIWORD(message.WParam) == 0xFFFF && !menu) {
            if (!tracking.Switching)
                CancelMenu();
        } else {
            tracking.Switching = false;
            tracking.ItemKnown = true;
            tracking.ItemParent = menu;
            tracking.ItemSubmenu =
                (HIWORD(message.WParam) & MF_POPUP) ? GetSubMenu(menu, LOWORD(message.WParam)) : nullptr;
        }
    }
    (void)Default(message);
}

// ---- owner-drawn items of the bar's drop-downs --------------------------------------------------

namespace {

// The command and drop-down of each item of a menu, by position.
std::vector<std::pair<UINT, HMENU>> ItemKeys(HMENU menu)
{
    std::vector<std::pair<UINT, HMENU>> keys;
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        MENUITEMINFOW info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_ID | MIIM_SUBMENU;
        // A failed call leaves the key as command 0 with no submenu, which still keeps positions
        // aligned.
        GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &info);
        keys.emplace_back(info.wID, info.hSubMenu);
    }
    return keys;
}

// How many items before the position have the same command and drop-down.
int OrderOf(const std::vector<std::pair<UINT, HMENU>>& keys, std::size_t position)
{
    // Example: keys (5,a), (7,b), (5,a) give order 1 at position 2, which tells duplicates apart
    // after items move.
    return static_cast<int>(std::count(keys.begin(), keys.begin() + static_cast<std::ptrdiff_t>(position), keys[position]));
}

}  // namespace

void TWinSkinForm::WMInitMenu(HMENU menu)
{
    const std::vector<std::pair<UINT, HMENU>> keys = ItemKeys(menu);
    for (std::size_t i = 0; i < keys.size(); ++i) {
        MENUITEMINFOW info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_FTYPE;
        if (!GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &info))
            continue;
        // Only items not already owner-drawn are changed and recorded, so UndoOwnerDraw never
        // clears a flag the program set itself.
        if (!(info.fType & MFT_OWNERDRAW)) {
            info.fType |= MFT_OWNERDRAW;
            if (SetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &info))
                ownerDrawn_.push_back({menu, keys[i].first, keys[i].second, OrderOf(keys, i)});
        }
        // Nested drop-downs are marked too, including those under items that were already
        // owner-drawn.
        if (keys[i].second)
            WMInitMenu(keys[i].second);
    }
}

void TWinSkinForm::UndoOwnerDraw()
{
    for (const TOwnerDrawnItem& drawn : ownerDrawn_) {
        // Records for menus destroyed meanwhile are skipped.
        if (!IsMenu(drawn.Menu))
            continue;
        const std::vector<std::pair<UINT, HMENU>> keys = ItemKeys(drawn.Menu);
        for (std::size_t i = 0; i < keys.size(); ++i) {
            if (keys[i] != std::make_pair(drawn.Id, drawn.Submenu) || OrderOf(keys, i) != drawn.Order)
                continue;
            MENUITEMINFOW info{};
            info.cbSize = sizeof info;
            info.fMask = MIIM_FTYPE;
            if (GetMenuItemInfoW(drawn.Menu, static_cast<UINT>(i), TRUE, &info)) {
                info.fType &= ~MFT_OWNERDRAW;
                SetMenuItemInfoW(drawn.Menu, static_cast<UINT>(i), TRUE, &info);
            }
            // Only the first matching item is restored for each record.
            break;
        }
    }
    // All records are dropped, including any whose item was not found.
    ownerDrawn_.clear();
}

namespace {

// The text of a menu item by command; "-" for an item without text.
AnsiString MenuText(HMENU menu, UINT command)
{
    char text[81] = {};
    // At most 80 bytes with the terminator; a failed call leaves the buffer empty.
    GetMenuStringA(menu, command, text, 80, MF_BYCOMMAND);
    return text[0] ? AnsiString(text) : AnsiString("-");
}

// An item of a bare menu described for the item painter.
std::unique_ptr<TMenuItem> CreateMenuItem(HMENU menu, UINT command)
{
    auto item = std::make_unique<TMenuItem>(nullptr);
    MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_STATE | MIIM_FTYPE;
    // The item is found by command; a failed call leaves the state zero, which means enabled and
    // unchecked.
    GetMenuItemInfoA(menu, command, FALSE, &info);
    item->SetCaption(MenuText(menu, command));
    item->SetEnabled(!(info.fState & (MFS_GRAYED | MFS_DISABLED)));
    item->SetChecked((info.fState & MFS_CHECKED) != 0);
    return item;
}

}  // namespace

TSkinMenuItems& TWinSkinForm::MenuItems()
{
    // Created on first use and kept.
    if (!menuItems_)
        menuItems_ = std::make_unique<TSkinMenuItems>(SkinData, SkinManager ? &SkinManager->Menus() : nullptr);
    // Refreshed on every call because the bar may have been rebuilt or freed.
    menuItems_->MainMenu = menuBar_ ? menuBar_->MainMenu() : nullptr;
    return *menuItems_;
}

void TWinSkinForm::WMMeasureItem(TMessage& message)
{
    auto& measure = *reinterpret_cast<MEASUREITEMSTRUCT*>(message.LParam);
    // Only menu items are handled, and only while the window has a skinned menu.
    if (measure.CtlType != ODT_MENU || !windowMenu_) {
        (void)Default(message);
        return;
    }
    TMainMenu* mainMenu = menuBar_ ? menuBar_->MainMenu() : nullptr;
    TMenuItem* item = mainMenu ? mainMenu->FindItem(measure.itemID, TMenu::fkCommand) : nullptr;
    if (item && TSkinnedMenuItems::OwnDraw(item)) {
        // An item the program draws itself is measured as it is unskinned.
        (void)Default(message);
        return;
    }
    if (item) {
        WindowDC dc(Hwnd());
        TBoundCanvas canvas(dc.Get());
        canvas->Font()->SetHandle(MenuFont());
        // Copied into ints for MeasureItem's in-out parameters and written back afterwards.
        int width = static_cast<int>(measure.itemWidth), height = static_cast<int>(measure.itemHeight);
        MenuItems().MeasureItem(item, canvas.Get(), width, height);
        measure.itemWidth = static_cast<UINT>(width);
        measure.itemHeight = static_cast<UINT>(height);
        message.Result = TRUE;
        return;
    }
    // A command in this range with a main menu, but no matching class item, is left to default
    // handling.
    if (mainMenu && measure.itemID >= 1 && measure.itemID <= 4095) {
        (void)Default(message);
        return;
    }
    // Measured by its text: the menu it lies in is the one being tracked.
    HMENU menu = trackedMenu_ ? trackedMenu_ : windowMenu_;
    char text[81] = {};
    GetMenuStringA(menu, measure.itemID, text, 80, MF_BYCOMMAND);
    WindowDC dc(Hwnd());
    const HGDIOBJ old = SelectObject(dc.Get(), MenuFont());
    SIZE size{};
    GetTextExtentPoint32A(dc.Get(), text, static_cast<int>(strlen(text)), &size);
    SelectObject(dc.Get(), old);
    // Text width plus 26, plus the skin item's left margin. Example: text 60 wide with LeftWidth
    // 10 gives 96.
    int width = size.cx + 26;
    if (SkinData->MenuItem)
        width += SkinData->MenuItem->LeftWidth;
    measure.itemWidth = static_cast<UINT>(width);
    // An item with text is SM_CYMENU plus 4 high, so 24 for a system value of 20; an item without
    // text is 8 high.
    int height = text[0] ? GetSystemMetrics(SM_CYMENU) + 4 : 8;
    // The 9x family draws its menu items 4 pixels lower. This x64 program
    // never runs there; the path is kept as written and tested by setting
    // WinVersion.
    if (text[0] && Win9x())
        height += 4;
    measure.itemHeight = static_cast<UINT>(height);
    message.Result = TRUE;
}

void TWinSkinForm::WMDrawItem(TMessage& message)
{
    const auto& draw = *reinterpret_cast<const DRAWITEMSTRUCT*>(message.LParam);
    // On NT 4 an MDI frame's items are drawn by the system.
    const bool nt4MDIFrame = formStyle_ == sfsMDIform && WinNT4();
    if (draw.CtlType != ODT_MENU || !windowMenu_ || nt4MDIFrame) {
        (void)Default(message);
        return;
    }
    // For a menu item, hwndItem holds the menu's handle.
    const auto menu = reinterpret_cast<HMENU>(draw.hwndItem);
    if (SkinManager) {
        SkinManager->SetHMenu(menu);
    }
    TMainMenu* mainMenu = menuBar_ ? menuBar_->MainMenu() : nullptr;
    TMenuItem* item = mainMenu ? mainMenu->FindItem(draw.itemID, TMenu::fkCommand) : nullptr;
    if (item && TSkinnedMenuItems::OwnDraw(item)) {
        // An item the program draws itself is drawn by it, as unskinned.
        (void)Default(message);
        return;
    }
    TBoundCanvas canvas(draw.hDC);
    canvas->Font()->SetHandle(MenuFont());
    const TRect r = draw.rcItem;
    const bool selected = (draw.itemState & ODS_SELECTED) != 0;
    if (item) {
        // The skin's item image is used when present; otherwise the default item painter is used.
        if (SkinData->MenuItem)
            MenuItems().DrawMenuItem(item, canvas.Get(), r, selected);
        else
            MenuItems().DefaultMenuItem(item, canvas.Get(), r, selected);
        message.Result = TRUE;
        return;
    }
    if (mainMenu && draw.itemID >= 1 && draw.itemID <= 4095) {
        (void)Default(message);
        return;
    }
    // A bare menu item is described by a temporary TMenuItem that is freed on return.
    const std::unique_ptr<TMenuItem> known = CreateMenuItem(menu, draw.itemID);
    MenuItems().DrawHMenuItem2(menu, known.get(), canvas.Get(), r, selected);
    message.Result = TRUE;
}

// ---- the bar's life in the form skin -------------------------------------------------------

bool TWinSkinForm::FrameHoldsBar() const
{
    // Without a skinned caption there is no frame to draw a bar in, and a
    // child window's "menu" is its identifier.
    return frameFlag_ && !childFlag_ && formStyle_ != sfsMDIChild && border_ != sbsNone;
}

void TWinSkinForm::CreateMenuBar()
{
    // windowMenu_ is recorded even when no bar is made, which WMMeasureItem and WMDrawItem test.
    windowMenu_ = GetMenu(Hwnd());
    if (!windowMenu_ || !FrameHoldsBar())
        return;
    auto* form = dynamic_cast<TCustomForm*>(form_);
    // The client area grows by the system's menu bar when it goes; the
    // frame keeps it out.
    const int before = ClientRectOf(Hwnd()).Height();
    menuBar_ = std::make_unique<TWinSkinMenu>(this, SkinData, windowMenu_, form);
    // The skinned bar takes the system's single-row menu height.
    menuBarHeight_ = GetSystemMetrics(SM_CYMENU);
    menuBar_->UpdataBtn();
    // Only when UpdataBtn actually took the menu off is the client area's growth recorded as the
    // system bar's height, never below 0.
    if (!GetMenu(Hwnd()))
        systemMenuBarHeight_ = std::max(0, ClientRectOf(Hwnd()).Height() - before);
}

void TWinSkinForm::FreeMenuBar(bool giveBack)
{
    if (!menuBar_)
        return;
    // A drop-down of this form is ended and tracking released before the buttons go.
    if (tracking.Form == this) {
        EndMenu();
        tracking.Form = nullptr;
    }
    // The hot object may be a button about to be destroyed.
    if (dynamic_cast<TMenuBtn*>(hotObject_))
        hotObject_ = nullptr;
    UndoOwnerDraw();
    // The bar's current menu is preferred, falling back to the one the window had at creation.
    HMENU menu = menuBar_->Menu() ? menuBar_->Menu() : windowMenu_;
    menuBar_.reset();
    // The menu is given back only if the handle is still a menu and the window has none, so a
    // newer menu is never replaced.
    if (giveBack && menu && IsMenu(menu) && !GetMenu(Hwnd()))
        SetWindowMenu(Hwnd(), menu);
}

void TWinSkinForm::Notification(TComponent* component, TOperation operation)
{
    // Each removal first goes through the base class and forgets the component's lent colours.
    TWinSkinFormBase::Notification(component, operation);
    if (operation == opRemove)
        ForgetLentColours(component);
    if (operation == opRemove && component == formProcLink_)
        formProcLink_ = nullptr;
    // The form's main menu is freed: the bar and the window's menu handle
    // were its.
    if (operation != opRemove || !menuBar_ || component != menuBar_->MainMenu())
        return;
    // The bar stays, without buttons, until the posted follow-up frees it.
    menuBar_->MenuGone();
    windowMenu_ = nullptr;
    RedrawWindow(Hwnd(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
    // The form has no menu now: its bar goes too, once the freeing is over.
    PostFollowMenu();
}

void TWinSkinForm::UpdateMenuBar()
{
    // The buttons are rebuilt only when a bar exists; the frame is repainted either way.
    if (menuBar_)
        menuBar_->UpdataBtn();
    RepaintFrame();
}

void TWinSkinForm::RepaintFrame()
{
    // The frame paints asked for meanwhile were answered with nothing.
    if (frameFlag_ && border_ != sbsNone)
        (void)UpdateNc(nullptr);
    else
        RedrawWindow(Hwnd(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
}

void TWinSkinForm::MenuChanged(TMessage& message)
{
    // menuChanging_ is set while default handling runs; only a nonzero result goes on and clears
    // it.
    menuChanging_ = true;
    if (!Default(message))
        return;
    menuChanging_ = false;
    HMENU menu = GetMenu(Hwnd());
    // Where the skin draws no bar (a window without a caption), the window
    // keeps its menu and the system draws it, once it is asked again.
    if (!menu || !menuBar_) {
        RepaintFrame();
        return;
    }
    // The skin data decides whether the buttons are rebuilt from the new menu; if not, the old
    // buttons stay.
    if (SkinData->MenuUpdate()) {
        UndoOwnerDraw();
        menuBar_->SetMenu(menu);
        menuBar_->UpdataBtn();
    }
    // The menu is taken off the window in both cases, so the system never draws its bar under the
    // skin.
    SetWindowMenu(Hwnd(), nullptr);
    (void)UpdateNc(nullptr);
}

namespace {

// What the system's menu bar adds to the window's frame.
int SystemMenuBarHeight(HWND window)
{
    const auto style = static_cast<DWORD>(GetWindowLongPtrA(window, GWL_STYLE));
    const auto exStyle = static_cast<DWORD>(GetWindowLongPtrA(window, GWL_EXSTYLE));
    // The 100-pixel client rect is only a base: the result is the difference in height with and
    // without a menu for the window's styles.
    RECT withMenu{0, 0, 100, 100}, without = withMenu;
    AdjustWindowRectEx(&withMenu, style, TRUE, exStyle);
    AdjustWindowRectEx(&without, style, FALSE, exStyle);
    return (withMenu.bottom - withMenu.top) - (without.bottom - without.top);
}

}  // namespace

bool TWinSkinForm::MenuBarBehind() const
{
    // Without a frame that holds a bar, nothing is ever behind.
    if (!FrameHoldsBar())
        return false;
    // A form's bar is drawn from its Menu.
    if (auto* form = dynamic_cast<TCustomForm*>(form_); form && !form->Menu())
        return menuBar_ != nullptr;
    const HMENU shown = GetMenu(Hwnd());
    // Otherwise it is behind when the window shows a menu that the bar does not hold, or that no
    // bar holds.
    return shown && (!menuBar_ || shown != menuBar_->Menu());
}

void TWinSkinForm::PostFollowMenu()
{
    // At most one follow-up message is pending; FollowMenu clears the flag.
    if (followMenuPosted_)
        return;
    followMenuPosted_ = true;
    PostMessageA(Hwnd(), CN_SkinFollowMenu, 0, 0);
}

void TWinSkinForm::FollowMenu()
{
    followMenuPosted_ = false;
    // Acts only in FormState 1 or 3, and only when the bar is out of step.
    if ((FormState != 1 && FormState != 3) || !MenuBarBehind())
        return;
    // systemFrame_ is what unskinning gives back: with the system's menu bar
    // while the window will get a menu back, without it otherwise.
    auto* form = dynamic_cast<TCustomForm*>(form_);
    // The Menu is gone: the bar is freed without giving its menu back, and the system frame loses
    // the menu bar's height.
    if (form && !form->Menu()) {
        FreeMenuBar(false);
        windowMenu_ = nullptr;
        menuBarHeight_ = 0;
        systemFrame_.Bottom -= SystemMenuBarHeight(Hwnd());
    } else if (menuBar_) {
        UndoOwnerDraw();
        menuBar_->UpdataBtn();
    } else {
        // No bar yet: one is made, and the system frame gains the menu bar's height.
        CreateMenuBar();
        systemFrame_.Bottom += SystemMenuBarHeight(Hwnd());
    }
    (void)Refresh();
}
