// Every control skin the engine attaches, freed by the program inside a
// call the skin makes into it. The program's code is reached through the
// control's WindowProc (or a bare window's procedure) that the program set
// before the skin came, the procedures of the control's own windows that a
// skin gives skins of their own (a combo box's list, a spin, a header), the
// form's WindowProc, and the control's events. For each action (mouse,
// click, keys, focus, close, paint, and the attaching with its first
// paint) the program frees the control's skins at its first entry, then at
// its second, and so on until the action runs to its end without reaching
// the program that often: so every call out of every path the action
// takes is once the one that frees the skin. Freed memory is filled with a
// pattern and kept (FreedMemoryWatch): a skin that touches itself after
// such a call writes into it, or jumps through it and crashes. A new skin
// class joins the table by one row.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ComCtrls.h"
#include "ExtCtrls.h"
#include "FreedMemoryWatch.h"
#include "MPlayer.h"
#include "Menus.h"
#include "OtherLibraryControls.h"
#include "SkinFormTest.h"
#include "StdCtrls.h"
#include "Tabs.h"
#include "ToolWin.h"
#include "WinSkinAttach.h"
#include "WinSkinData.h"
#include "WinSubClassEdit.h"
#include "WinSubClassMedia.h"
#include "WinSubClassTab.h"

namespace {

// The program: it counts its entries while an action runs and frees the
// skin at the chosen one.
struct Program {
    TWinSkinFormBase* formSkin = nullptr;
    TControl* control = nullptr;
    HWND window = nullptr;
    // The window of the control's own that the row runs.
    HWND part = nullptr;
    bool armed = false;
    int entries = 0;
    int freeAt = 0;
    bool freed = false;
    // How many skins the free freed (none while attaching had not listed one).
    std::size_t skinsFreed = 0;

    TSkinControl* CurrentSkin() const
    {
        if (part)
            return formSkin->Lookupcontrol(part);
        if (control)
            return SkinOf(formSkin, control);
        return formSkin->Lookupcontrol(window);
    }
    void Enter()
    {
        if (!armed || freed)
            return;
        if (++entries != freeAt)
            return;
        // The form's control skins are undone, as unskinning does.
        skinsFreed = formSkin->ControlSkins().size();
        formSkin->DeleteControls();
        freed = true;
    }

    // Where the program's code is reached.
    TWndMethod controlSaved, formSaved, childSaved;
    void ControlProc(TMessage& message)
    {
        Enter();
        controlSaved(message);
    }
    void FormProc(TMessage& message)
    {
        Enter();
        formSaved(message);
    }
    // A window-less child the skin paints with its control.
    void ChildProc(TMessage& message)
    {
        if (armed && message.Msg == WM_PAINT)
            ++childPaints;
        Enter();
        childSaved(message);
    }
    int panelsDrawnAfterFree = 0;
    void DrawPanel(TCustomStatusBar*, TStatusPanel*, const TRect&)
    {
        if (freed)
            ++panelsDrawnAfterFree;
        if (armed)
            ++panelsDrawn;
        Enter();
    }
    // What the skin asked the program to paint.
    int childPaints = 0;
    int panelsDrawn = 0;
    void Notify(TObject*) { Enter(); }
    void Mouse(TObject*, TMouseButton, TShiftState, int, int) { Enter(); }
    void Key(TObject*, WORD&, TShiftState) { Enter(); }
};

Program program;

WNDPROC bareSaved = nullptr;
LRESULT CALLBACK BareProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam)
{
    program.Enter();
    return CallWindowProcW(bareSaved, window, msg, wParam, lParam);
}
// The procedures of windows of the control's own.
std::map<HWND, WNDPROC> innerSaved;
LRESULT CALLBACK InnerProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam)
{
    program.Enter();
    return CallWindowProcW(innerSaved[window], window, msg, wParam, lParam);
}
void HookInner(HWND window)
{
    if (window && !innerSaved.count(window))
        innerSaved[window] =
            reinterpret_cast<WNDPROC>(SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&InnerProc)));
}

// Where the mouse goes: a window and a point in its client area; no window
// for a window-less control (the messages are performed on it).
struct Spot {
    HWND window = nullptr;
    TPoint at;
    // Where the keys and the focus go; the mouse's window when unset.
    HWND focus = nullptr;
};

enum class Action { Mouse, Click, Keys, Focus, Close, Paint, Attach };
const char* const actionNames[] = {"mouse", "click", "keys", "focus", "close", "paint", "attach"};
constexpr int kActions = 7;

struct Row {
    const char* name;
    // The skin the engine gives the control.
    const char* skinClass;
    // A class-library control on the form, or else a bare child window.
    std::function<TControl*(TForm*)> control;
    std::function<HWND(TForm*)> bare;
    // A Skin3rd line in force while the control is attached.
    const char* skin3rd = nullptr;
    // Where the mouse goes; the control's middle when unset.
    std::function<Spot(TControl*, TSkinControl*)> spot;
    // Actions left out of the row while a fault they find is still open
    // (each is named in docs/skin-engine.md, "Calls out of a skin").
    std::vector<Action> leftOut;
    // A window-less child in the control, which the skin paints with it:
    // the paint action must reach the child's painting.
    bool paintedChild = false;
    // A window of the control's own (a combo box's list) that the row
    // runs, with the skin the control's skin gives it: the program hooks
    // the window's procedure before the skin comes, the actions go to it,
    // and skinClass is its skin's.
    std::function<HWND(TWinControl*)> part;
    // Another window of the control's own (a spin, a header) whose
    // procedure the program hooks before the skin comes.
    std::function<HWND(TWinControl*)> inner;
};

template <class T>
T* Placed(TForm* form, int width = 160, int height = 60)
{
    auto* control = new T(form);
    control->SetParent(form);
    control->SetBounds(20, 20, width, height);
    return control;
}

template <class T>
T* Captioned(TForm* form, const char* caption)
{
    T* control = Placed<T>(form);
    control->SetCaption(caption);
    return control;
}

HWND BareChild(TForm* form, const wchar_t* windowClass, DWORD style)
{
    return CreateWindowExW(0, windowClass, L"甲", WS_CHILD | WS_VISIBLE | style, 20, 20, 160, 60, form->Handle(),
                           nullptr, nullptr, nullptr);
}

TPageControl* Pages(TForm* form, TTabStyle style, int tag)
{
    auto* pages = Placed<TPageControl>(form, 300, 160);
    pages->SetTag(tag);
    pages->SetStyle(style);
    for (const char* caption : {"串口", "网络"}) {
        auto* page = new TTabSheet(form);
        page->SetPageControl(pages);
        page->SetCaption(caption);
    }
    return pages;
}

TStatusBar* DrawnByTheProgram(TForm* form)
{
    auto* bar = Placed<TStatusBar>(form);
    for (const char* text : {"COM3", "9600"}) {
        TStatusPanel* panel = bar->Panels()->Add();
        panel->SetText(text);
        panel->SetWidth(60);
        panel->SetStyle(psOwnerDraw);
    }
    bar->OnDrawPanel = TDrawPanelEvent(&program, &Program::DrawPanel);
    return bar;
}

TComboBox* Combo(TForm* form, TComboBoxStyle style)
{
    auto* combo = Placed<TComboBox>(form, 160, style == csSimple ? 100 : 60);
    combo->SetStyle(style);
    // Enough items for the list to scroll.
    for (int i = 0; i < 20; ++i)
        combo->Items()->Add(IntToStr(i));
    return combo;
}

// The list of a combo box, which its skin skins with a skin of the list's
// own.
HWND ListOf(TWinControl* combo)
{
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    GetComboBoxInfo(combo->Handle(), &info);
    return info.hwndList;
}

// The spin inside a control, which its skin skins with a skin of its own.
HWND SpinIn(TWinControl* control) { return FindWindowExW(control->Handle(), nullptr, UPDOWN_CLASSW, nullptr); }
HWND AddSpin(TWinControl* control, int x)
{
    return CreateWindowExW(0, UPDOWN_CLASSW, L"", WS_CHILD | WS_VISIBLE, x, 2, 16, 20, control->Handle(), nullptr,
                           nullptr, nullptr);
}

// A page control of another library, with its spin, which the skin skins
// at its first paint.
TAdvPageStandIn* OtherLibrarysPages(TForm* form)
{
    auto* pages = Placed<TAdvPageStandIn>(form, 200, 30);
    AddSpin(pages, 170);
    return pages;
}

// A tool button standing for a menu item.
TToolButton* MenuToolButton(TForm* form)
{
    auto* bar = Placed<TToolBar>(form, 200, 30);
    auto* popup = new TPopupMenu(bar);
    auto* item = new TMenuItem(popup);
    item->SetCaption("发送");
    popup->Items()->Add(item);
    auto* button = new TToolButton(form);
    button->SetParent(bar);
    button->SetMenuItem(item);
    return button;
}

const Row rows[] = {
    {"push button", "TSkinButton", [](TForm* f) { return Captioned<TButton>(f, "按钮"); }},
    {"picture button", "TSkinBitButton", [](TForm* f) { return Captioned<TBitBtn>(f, "图片"); }},
    {"menu button", "TSkinMenuButton", [](TForm* f) { return Captioned<TButton>(f, "菜单"); }, {}, "TButton=menubtn"},
    {"speed button", "TSkinSpeedButton", [](TForm* f) { return Captioned<TSpeedButton>(f, "快"); }},
    {"label", "TSkinLabel", [](TForm* f) { return Captioned<TLabel>(f, "标签"); }},
    {"check box", "TSkinCheckBox", [](TForm* f) { return Captioned<TCheckBox>(f, "选中"); }},
    {"radio button", "TSkinRadioButton", [](TForm* f) { return Captioned<TRadioButton>(f, "单选"); }},
    {"group box", "TSkinGroupBox", [](TForm* f) { return Captioned<TGroupBox>(f, "分组"); }},
    {"panel", "TSkinBox", [](TForm* f) { return Captioned<TPanel>(f, "面板"); }},
    {"status bar", "TSkinStatusBar", [](TForm* f) { return Placed<TStatusBar>(f); }},
    {"status bar drawn by the program", "TSkinStatusBar", DrawnByTheProgram, {}, nullptr, {}, {}, true},
    {"group box with a child", "TSkinGroupBox", [](TForm* f) { return Captioned<TGroupBox>(f, "分组"); }, {}, nullptr,
     {}, {}, true},
    {"progress bar", "TSkinProgress", [](TForm* f) { return Placed<TProgressBar>(f); }},
    {"track bar", "TSkinTrackBar", [](TForm* f) { return Placed<TTrackBar>(f); }},
    {"up-down", "TSkinUpDown", [](TForm* f) { return Placed<TUpDown>(f, 20, 40); }},
    {"combo box", "TSkinComBox", [](TForm* f) { return Combo(f, csDropDown); }},
    {"combo box's drop-down list", "TComboxScrollBar", [](TForm* f) { return Combo(f, csDropDownList); }, {}, nullptr,
     {}, {}, false, ListOf},
    {"simple combo box's list", "TSkinScrollbarH", [](TForm* f) { return Combo(f, csSimple); }, {}, nullptr, {}, {},
     false, ListOf},
    {"edit", "TSkinEdit", [](TForm* f) { return Captioned<TEdit>(f, "文字"); }},
    {"edit with a spin", "TSkinEdit",
     [](TForm* f) {
         auto* edit = Captioned<TEdit>(f, "12");
         AddSpin(edit, 120);
         return edit;
     },
     {}, nullptr, {}, {}, false, {}, SpinIn},
    {"memo", "TSkinScrollbar",
     [](TForm* f) {
         auto* memo = Placed<TMemo>(f, 160, 80);
         memo->SetScrollBars(ssBoth);
         return memo;
     }},
    {"list view", "TSkinListView",
     [](TForm* f) {
         auto* list = Placed<TListView>(f, 200, 100);
         list->SetViewStyle(vsReport);
         list->AddColumn("名称", 80);
         return list;
     },
     {}, nullptr, {}, {}, false, {},
     [](TWinControl* list) { return reinterpret_cast<HWND>(SendMessageW(list->Handle(), LVM_GETHEADER, 0, 0)); }},
    {"scroll bar", "TSkinScControl", [](TForm* f) { return Placed<TScrollBar>(f, 160, 20); }},
    {"date picker", "TSkinDateTime", [](TForm* f) { return Placed<TDateTimePicker>(f, 160, 24); }, {}, nullptr,
     [](TControl* control, TSkinControl* skin) {
         // The skin's own arrow button, whose click moves the focus to the
         // picker.
         TArrowButton* arrow = static_cast<TSkinDateTime*>(skin)->ArrowButton();
         return Spot{arrow->Handle(), TPoint(arrow->Width() / 2, arrow->Height() / 2),
                     static_cast<TWinControl*>(control)->Handle()};
     }},
    {"page control with crosses", "TSkinTab", [](TForm* f) { return Pages(f, tsTabs, 7777); }, {}, nullptr,
     [](TControl* control, TSkinControl*) {
         auto* pages = static_cast<TPageControl*>(control);
         RECT tab{};
         SendMessageW(pages->Handle(), TCM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&tab));
         const TRect cross = TSkinTab::CloseRect(TRect(tab));
         return Spot{pages->Handle(), TPoint(cross.Left + 3, cross.Top + 3)};
     }},
    {"page control with arrows", "TSkinTab",
     [](TForm* f) {
         TPageControl* pages = Pages(f, tsTabs, 0);
         for (int i = 0; i < 12; ++i) {
             auto* page = new TTabSheet(f);
             page->SetPageControl(pages);
             page->SetCaption("页" + IntToStr(i));
         }
         return pages;
     },
     {}, nullptr, {}, {}, false, {}, SpinIn},
    {"button-style page control", "TSkinTabBtn", [](TForm* f) { return Pages(f, tsButtons, 0); }},
    {"tab sheet", "TSkinTabSheet", [](TForm* f) { return Pages(f, tsTabs, 0)->Pages(0); }},
    {"tab sheet with a child", "TSkinTabSheet", [](TForm* f) { return Pages(f, tsTabs, 0)->Pages(0); }, {}, nullptr,
     {}, {}, true},
    {"tab set", "TSkinTab31",
     [](TForm* f) {
         auto* tabs = Placed<TTabSet>(f, 200, 24);
         tabs->Tabs()->Add("甲");
         tabs->Tabs()->Add("乙");
         return tabs;
     },
     {}, nullptr, {}, {}, false, {},
     [](TWinControl* tabs) {
         // Its scroller, the first of its components.
         auto* scroller = dynamic_cast<TWinControl*>(tabs->Components(0));
         return scroller ? scroller->Handle() : nullptr;
     }},
    {"header", "TSkinHeader",
     [](TForm* f) {
         auto* header = Placed<THeaderControl>(f, 200, 24);
         header->Sections()->Add()->SetText("名称");
         return header;
     }},
    {"media player", "TSkinMP", [](TForm* f) { return Placed<TMediaPlayer>(f, 240, 30); }, {}, nullptr,
     [](TControl*, TSkinControl* skin) {
         TWMediaPlayer* panel = static_cast<TSkinMP*>(skin)->Panel();
         return Spot{panel->Handle(), TPoint(panel->ButtonWidth() / 2 + 1, 10)};
     }},
    {"tool bar", "TSkinToolBar",
     [](TForm* f) {
         auto* bar = Placed<TToolBar>(f, 200, 30);
         auto* button = new TToolButton(f);
         button->SetParent(bar);
         button->SetCaption("工具");
         return bar;
     }},
    {"cool bar", "TSkinCoolBar", [](TForm* f) { return Placed<TCoolBar>(f, 200, 30); }},
    {"menu tool button", "TSkinToolButton", MenuToolButton},
    {"other library's check box", "TSkinObjImage", [](TForm* f) { return Captioned<TRzCheckBox>(f, "选中"); }},
    {"other library's page control", "TSkinAdvPage", OtherLibrarysPages, {}, "TAdvPageStandIn=advpagecontrol", {}, {},
     false, {}, SpinIn},
    {"bare push button", "TSkinButton", {}, [](TForm* f) { return BareChild(f, L"button", BS_PUSHBUTTON); }},
    {"bare edit", "TSkinEdit", {}, [](TForm* f) { return BareChild(f, L"edit", WS_BORDER); }},
    {"bare combo box", "TSkinComBox", {}, [](TForm* f) { return BareChild(f, L"combobox", CBS_DROPDOWNLIST); }},
    {"bare tab control", "TSkinTab", {},
     [](TForm* f) {
         HWND tabs = BareChild(f, WC_TABCONTROLW, 0);
         TCITEMW item{};
         item.mask = TCIF_TEXT;
         item.pszText = const_cast<wchar_t*>(L"甲");
         SendMessageW(tabs, TCM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
         return tabs;
     }},
    {"size grip", "TSkinSizer", {}, [](TForm* f) { return BareChild(f, L"scrollbar", SBS_SIZEGRIP); }},
    {"bare tool bar", "TSkinBoxH", {}, [](TForm* f) { return BareChild(f, TOOLBARCLASSNAMEW, CCS_NORESIZE); }},
};

void PrintTo(const Row& row, std::ostream* out) { *out << row.name; }


class SkinCallOutTest : public SkinFormTest, public ::testing::WithParamInterface<Row> {
protected:
    void SetUp() override
    {
        SkinFormTest::SetUp();
        program = Program();
        // The program hooks its form before the skin comes.
        program.formSaved = form->WindowProc;
        form->WindowProc = TWndMethod(&program, &Program::FormProc);
        formSkin = ActivateFormSkinOnEmptyForm();
        program.formSkin = formSkin;
    }
    void TearDown() override
    {
        ProbeData().Skin3rd()->Clear();
        SkinFormTest::TearDown();
    }
    TWinSkinForm* ActivateFormSkinOnEmptyForm()
    {
        ShowAndSettle();
        auto* skin = new TWinSkinForm(form, form->Handle(), "TForm");
        skin->InitTform(&ProbeData(), form);
        PostMessageA(form->Handle(), CN_SkinActive, 0, SkinActiveLParam);
        EXPECT_TRUE(PumpUntil([&] { return skin->FormState == 1; }));
        PumpFor(50);
        return skin;
    }

    // Makes the row's control with the program's hooks under the skin the
    // engine then attaches, the program armed while it attaches when asked;
    // the skin, or nullptr.
    TSkinControl* MakeSkinned(const Row& row, bool armedWhileAttaching = false)
    {
        ProbeData().Skin3rd()->Clear();
        if (row.skin3rd)
            ProbeData().Skin3rd()->Add(row.skin3rd);
        program.control = nullptr;
        program.window = nullptr;
        program.part = nullptr;
        if (row.control) {
            TControl* control = row.control(form);
            program.control = control;
            if (row.paintedChild)
                AddPaintedChild(static_cast<TWinControl*>(control));
            program.controlSaved = control->WindowProc;
            control->WindowProc = TWndMethod(&program, &Program::ControlProc);
            control->OnClick = TNotifyEvent(&program, &Program::Notify);
            control->OnMouseDown = TMouseEvent(&program, &Program::Mouse);
            control->OnMouseUp = TMouseEvent(&program, &Program::Mouse);
            if (auto* windowed = dynamic_cast<TWinControl*>(control)) {
                windowed->OnEnter = TNotifyEvent(&program, &Program::Notify);
                windowed->OnExit = TNotifyEvent(&program, &Program::Notify);
                windowed->OnKeyDown = TKeyEvent(&program, &Program::Key);
                windowed->OnKeyUp = TKeyEvent(&program, &Program::Key);
                windowed->HandleNeeded();
                if (row.part)
                    HookInner(program.part = row.part(windowed));
                if (row.inner) {
                    const HWND inner = row.inner(windowed);
                    EXPECT_NE(inner, nullptr) << "the control has no such window";
                    HookInner(inner);
                }
            }
            program.armed = armedWhileAttaching;
            EXPECT_TRUE(TSkinAttach(*formSkin).AddComp(control, control->Parent()));
        } else {
            HWND window = row.bare(form);
            program.window = window;
            bareSaved = reinterpret_cast<WNDPROC>(
                SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&BareProc)));
            program.armed = armedWhileAttaching;
            TSkinAttach(*formSkin).AddControlh(window);
        }
        // The first paint, which skins some windows of the control's own.
        PumpFor(10);
        program.armed = false;
        return program.CurrentSkin();
    }
    static void AddPaintedChild(TWinControl* container)
    {
        auto* child = new TLabel(container);
        child->SetParent(container);
        child->SetBounds(4, 4, 40, 16);
        child->SetCaption("子");
        program.childSaved = child->WindowProc;
        child->WindowProc = TWndMethod(&program, &Program::ChildProc);
    }
    void FreeControl()
    {
        if (program.control) {
            TControl* control = program.control;
            // A tab sheet goes with its page control.
            if (auto* sheet = dynamic_cast<TTabSheet*>(control))
                control = sheet->PageControl();
            delete control;
        } else if (program.window) {
            DestroyWindow(program.window);
        }
        program.control = nullptr;
        program.window = nullptr;
        // Those windows went with the control.
        innerSaved.clear();
    }

    void Run(Action action, const Row& row, TSkinControl* skin)
    {
        Spot spot;
        if (program.part) {
            spot = Spot{program.part, TPoint(10, 8)};
        } else if (row.spot) {
            spot = row.spot(program.control, skin);
        } else if (program.control) {
            auto* windowed = dynamic_cast<TWinControl*>(program.control);
            spot.window = windowed ? windowed->Handle() : nullptr;
            spot.at = TPoint(program.control->Width() / 2, program.control->Height() / 2);
        } else {
            RECT r{};
            GetClientRect(program.window, &r);
            spot.window = program.window;
            spot.at = TPoint(r.right / 2, r.bottom / 2);
        }
        TControl* control = program.control;
        const auto sendTo = [&](HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
            if (window)
                SendMessageW(window, msg, wParam, lParam);
            else if (control)
                control->Perform(msg, wParam, lParam);
        };
        const auto send = [&](UINT msg, WPARAM wParam, LPARAM lParam) { sendTo(spot.window, msg, wParam, lParam); };
        const LPARAM at = MAKELPARAM(spot.at.X, spot.at.Y);
        HWND own = program.control ? (spot.window ? spot.window : nullptr) : program.window;
        if (spot.focus)
            own = spot.focus;
        switch (action) {
        case Action::Mouse:
            send(WM_MOUSEMOVE, 0, at);
            send(CM_MOUSEENTER, 0, 0);
            // The control's own loops wait for the user: a list view's
            // press waits for a release or a move, and an edit's release
            // opens its context menu. Each ends on a message waiting in the
            // queue, skinned or not.
            if (spot.window)
                PostMessageW(spot.window, WM_RBUTTONUP, 0, at);
            send(WM_RBUTTONDOWN, MK_RBUTTON, at);
            if (spot.window)
                PostMessageW(spot.window, WM_CANCELMODE, 0, 0);
            send(WM_RBUTTONUP, 0, at);
            send(WM_MOUSELEAVE, 0, 0);
            send(CM_MOUSELEAVE, 0, 0);
            break;
        case Action::Click:
            // A press may start the system's tracking loop (a scroll bar's),
            // which ends on a release waiting in the queue.
            for (const UINT press : {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}) {
                if (spot.window)
                    PostMessageW(spot.window, WM_LBUTTONUP, 0, at);
                send(press, MK_LBUTTON, at);
                send(WM_LBUTTONUP, 0, at);
            }
            break;
        case Action::Keys:
            for (const WPARAM key : {VK_SPACE, VK_RIGHT, VK_DOWN}) {
                sendTo(own, WM_KEYDOWN, key, 0);
                if (key == VK_SPACE)
                    sendTo(own, WM_CHAR, ' ', 0);
                sendTo(own, WM_KEYUP, key, 0);
            }
            break;
        case Action::Focus:
            if (own) {
                SetFocus(own);
                SetFocus(form->Handle());
            }
            break;
        case Action::Close:
            if (auto* windowed = dynamic_cast<TWinControl*>(control); windowed && windowed->HandleAllocated())
                windowed->RecreateWnd();
            else if (!control)
                SendMessageW(program.window, WM_CLOSE, 0, 0);
            break;
        case Action::Paint: {
            // The control painted now, and the window of its part the mouse
            // goes to.
            constexpr UINT now = RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW | RDW_ALLCHILDREN;
            if (auto* windowed = dynamic_cast<TWinControl*>(control))
                RedrawWindow(windowed->Handle(), nullptr, nullptr, now);
            else if (control)
                control->Repaint();
            else
                RedrawWindow(program.window, nullptr, nullptr, now);
            if (spot.window)
                RedrawWindow(spot.window, nullptr, nullptr, now);
            break;
        }
        }
        PumpFor(5);
    }

    TWinSkinForm* formSkin = nullptr;
};

TEST_P(SkinCallOutTest, ASkinFreedInsideAnyCallOutTouchesNothingOfItself)
{
    const Row& row = GetParam();
    constexpr int kMostEntries = 250;
    for (int a = 0; a < kActions; ++a) {
        const auto action = static_cast<Action>(a);
        if (std::find(row.leftOut.begin(), row.leftOut.end(), action) != row.leftOut.end())
            continue;
        bool ranToItsEnd = false;
        for (int k = 1; k <= kMostEntries && !ranToItsEnd; ++k) {
            SCOPED_TRACE(std::string(row.name) + ", " + actionNames[a] + ", freed at entry " + std::to_string(k));
            program.entries = 0;
            program.freeAt = k;
            program.freed = false;
            program.skinsFreed = 0;
            program.childPaints = 0;
            program.panelsDrawn = 0;
            {
                FreedMemoryWatch watch;
                if (action == Action::Attach) {
                    // The skin's attaching and its first paint.
                    TSkinControl* skin = MakeSkinned(row, true);
                    if (!program.freed)
                        ASSERT_NE(skin, nullptr);
                } else {
                    TSkinControl* skin = MakeSkinned(row);
                    ASSERT_NE(skin, nullptr);
                    ASSERT_EQ(std::string(skin->ClassName().c_str()), row.skinClass);
                    program.armed = true;
                    Run(action, row, skin);
                    program.armed = false;
                }
                EXPECT_EQ(watch.WrittenBlocks(), 0) << "the freed skin was written to";
                if (program.skinsFreed > 0)
                    EXPECT_GT(watch.KeptBlocks(), 0);
            }
            ranToItsEnd = !program.freed;
            if (ranToItsEnd && k == 1 && action != Action::Focus && action != Action::Close)
                ADD_FAILURE() << "the action never reached the program";
            // A row that names a painting of the program's is run through it.
            if (ranToItsEnd && action == Action::Paint) {
                if (row.paintedChild)
                    EXPECT_GT(program.childPaints, 0) << "the skin never painted the child";
                if (auto* bar = dynamic_cast<TCustomStatusBar*>(program.control); bar && bar->OnDrawPanel)
                    EXPECT_GT(program.panelsDrawn, 0) << "the skin never asked the program to draw a panel";
            }
            FreeControl();
            PumpFor(5);
        }
        EXPECT_TRUE(ranToItsEnd) << row.name << ", " << actionNames[a] << ": more than " << kMostEntries
                                 << " calls into the program";
    }
}

// A skin that is gone draws nothing more: the status bar's skin, its
// window unskinned by the program's drawing of its first panel, does not
// ask the program to draw the others over the bar's own look.
using StatusBarDrawTest = SkinCallOutTest;
TEST_F(StatusBarDrawTest, UnskinnedWhileTheProgramDrawsAPanelItAsksForNoMore)
{
    TStatusBar* bar = DrawnByTheProgram(form);
    program.control = bar;
    bar->HandleNeeded();
    ASSERT_TRUE(TSkinAttach(*formSkin).AddComp(bar, form));
    ASSERT_NE(program.CurrentSkin(), nullptr);
    PumpFor(10);
    program.freeAt = 1;
    program.armed = true;
    RedrawWindow(bar->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    PumpFor(10);
    program.armed = false;
    EXPECT_TRUE(program.freed);
    EXPECT_EQ(program.panelsDrawnAfterFree, 0);
    delete bar;
    program.control = nullptr;
}

INSTANTIATE_TEST_SUITE_P(EverySkinClass, SkinCallOutTest, ::testing::ValuesIn(rows),
                         [](const ::testing::TestParamInfo<Row>& info) {
                             std::string name;
                             for (const char* c = info.param.name; *c; ++c)
                                 if (isalnum(static_cast<unsigned char>(*c)))
                                     name += *c;
                             return name;
                         });

}  // namespace
