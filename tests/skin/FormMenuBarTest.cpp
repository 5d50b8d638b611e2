// The menu bar in the skinned frame, on real windows with the probe skin:
// where the bar and its buttons are drawn, which clicks and keys run or open
// what, how menu mode moves between drop-downs and ends, and what a window
// without a bar does with Alt.
#include "WinSkinFormMenu.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <cstring>

#include <algorithm>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "Forms.h"
#include "Menus.h"
#include "OlderSystem.h"
#include "ProbePixels.h"
#include "TypInfo.h"
#include "WindowsTestSupport.h"
#include "WinSkinData.h"
#include "WinSkinDlg.h"

// While a test holds this on, memory given back by delete is filled with
// 0xDD and never reused: whatever reads a freed object afterwards reads
// garbage, not the values it had.
namespace {
bool poisonFreed = false;
}

void operator delete(void* p) noexcept
{
    if (!p)
        return;
    if (poisonFreed) {
        std::memset(p, 0xDD, _msize(p));
        return;
    }
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept { operator delete(p); }

namespace {

const char* const kClass = "FormMenuBarTestWindow";

// The commands the test windows received, in order.
std::vector<UINT> commands;

LRESULT CALLBACK RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND && lParam == 0)
        commands.push_back(LOWORD(wParam));
    return DefWindowProcA(window, message, wParam, lParam);
}

TSkinData& FrameSkin()
{
    TSkinData& data = ProbeData();
    data.SetSkinControls(data.SkinControls() << xcMainMenu);
    return data;
}

// The bar of the test menu, by button.
enum { btFile, btEdit, btHelp, btTools, btGone };
enum : UINT { cmOpen = 101, cmClose = 102, cmCopy = 201, cmDeep = 211, cmHelp = 300, cmOptions = 401, cmGone = 500 };

HMENU Popup(std::initializer_list<std::pair<UINT, const char*>> items)
{
    HMENU menu = CreatePopupMenu();
    for (const auto& [id, text] : items)
        AppendMenuA(menu, MF_STRING, id, text);
    return menu;
}

// File and Edit open drop-downs (Edit with a nested one), Help is a command
// item, Tools a disabled drop-down, Gone a disabled command item.
HMENU TestMenu()
{
    HMENU bar = CreateMenu();
    AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(Popup({{cmOpen, "&Open"}, {cmClose, "&Close"}})), "&File");
    HMENU edit = Popup({{cmCopy, "&Copy"}});
    AppendMenuA(edit, MF_POPUP, reinterpret_cast<UINT_PTR>(Popup({{cmDeep, "&Deep"}})), "&More");
    AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(edit), "&Edit");
    AppendMenuA(bar, MF_STRING, cmHelp, "&Help");
    AppendMenuA(bar, MF_POPUP | MF_GRAYED, reinterpret_cast<UINT_PTR>(Popup({{cmOptions, "&Options"}})), "&Tools");
    AppendMenuA(bar, MF_STRING | MF_GRAYED, cmGone, "&Gone");
    return bar;
}

// The popup-menu windows shown now, and their menus.
std::vector<HWND> OpenMenuWindows()
{
    std::vector<HWND> windows;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM found) -> BOOL {
            char name[16] = {};
            GetClassNameA(window, name, sizeof name);
            if (std::string(name) == "#32768" && IsWindowVisible(window))
                reinterpret_cast<std::vector<HWND>*>(found)->push_back(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&windows));
    return windows;
}

std::vector<HMENU> OpenMenus()
{
    std::vector<HMENU> menus;
    for (HWND window : OpenMenuWindows())
        menus.push_back(reinterpret_cast<HMENU>(SendMessageA(window, MN_GETHMENU, 0, 0)));
    return menus;
}

// Steps run one after the other by a thread timer, inside whatever modal
// menu loop is running then; a menu still open after the last is closed.
class MenuScript {
public:
    explicit MenuScript(std::vector<std::function<void()>> steps) : steps_(std::move(steps))
    {
        current_ = this;
        timer_ = SetTimer(nullptr, 0, 250, Tick);
    }
    ~MenuScript()
    {
        KillTimer(nullptr, timer_);
        current_ = nullptr;
    }
    bool Done() const { return next_ > steps_.size(); }

private:
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD)
    {
        if (!current_ || current_->Done())
            return;
        MenuScript& s = *current_;
        if (s.next_ < s.steps_.size())
            s.steps_[s.next_]();
        else if (!OpenMenus().empty())
            EndMenu();
        ++s.next_;
    }
    static inline MenuScript* current_ = nullptr;
    std::vector<std::function<void()>> steps_;
    std::size_t next_ = 0;
    UINT_PTR timer_;
};

class FormMenuBarTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        WNDCLASSEXA wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = RecordingProc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
        wc.lpszClassName = kClass;
        RegisterClassExA(&wc);
    }

    void SetUp() override
    {
        commands.clear();
        // The manager's hook skins the drop-downs; the test attaches its own
        // form skins.
        CreateFormSkin = nullptr;
        TSkinManage* manager = NeedSkinManager();
        manager->AddSkinData(&FrameSkin());
        manager->InstallHook();
        manager->On = true;
    }

    void TearDown() override
    {
        for (HWND w : windows_)
            if (IsWindow(w))
                DestroyWindow(w);
        for (TWinSkinForm* s : skins_)
            delete s;
        PumpFor(20);
        FreeSkinManager();
        CreateFormSkin = &NewWinSkinForm;
    }

    HWND Make(HMENU menu, const char* caption = "Menu bar", DWORD style = WS_OVERLAPPEDWINDOW)
    {
        HWND w = CreateWindowExA(WS_EX_TOPMOST, kClass, caption, style, 40, 40, 460, 260, nullptr, menu,
                                 GetModuleHandleA(nullptr), nullptr);
        windows_.push_back(w);
        ShowWindow(w, SW_SHOW);
        SetForegroundWindow(w);
        PumpFor(50);
        return w;
    }

    TWinSkinForm* Skin(HWND w)
    {
        auto* skin = new TWinSkinForm(nullptr, w, kClass);
        skins_.push_back(skin);
        skin->InitDlg(&FrameSkin());
        PostMessageA(w, CN_SkinActive, 0, SkinActiveLParam);
        EXPECT_TRUE(PumpUntil([&] { return skin->FormState == 1; }));
        PumpFor(50);
        return skin;
    }

    // A shown class-library form skinned with the frame skin, owned by the
    // form.
    static TWinSkinForm* SkinForm(TForm& form)
    {
        auto* skin = new TWinSkinForm(&form, form.Handle(), "TForm");
        skin->InitTform(&FrameSkin(), &form);
        PostMessageA(form.Handle(), CN_SkinActive, 0, SkinActiveLParam);
        EXPECT_TRUE(PumpUntil([&] { return skin->FormState == 1; }));
        PumpFor(50);
        return skin;
    }

    static TMenuBtn& Button(TWinSkinForm* skin, int index)
    {
        return *skin->MenuBar()->Buttons()[static_cast<std::size_t>(index)];
    }

    static POINT ScreenCentre(TWinSkinForm* skin, int index)
    {
        RECT w{};
        GetWindowRect(skin->Hwnd(), &w);
        const TRect& r = Button(skin, index).Rect;
        return {w.left + (r.Left + r.Right) / 2, w.top + (r.Top + r.Bottom) / 2};
    }

    static void ClickBar(TWinSkinForm* skin, int index)
    {
        const POINT p = ScreenCentre(skin, index);
        UserClickAt(p.x, p.y);
    }

    // Runs the steps while the script goes, then waits for menu mode to end.
    static void RunScript(TWinSkinForm* skin, MenuScript& script, const std::function<void()>& start)
    {
        start();
        EXPECT_TRUE(PumpUntil([&] { return script.Done() && !skin->MenuTracking(); }, 8000));
        PumpFor(50);
    }

    std::vector<HWND> windows_;
    std::vector<TWinSkinForm*> skins_;
};

// ---- layout, without a window ----------------------------------------------------------------

TEST(MenuBarLayout, WhereTheFirstButtonBegins)
{
    struct Case {
        const char* what;
        int barWidth;
        bool element;
        int left, right;
        bool rightToLeft;
        int offset;
    };
    const Case cases[] = {
        {"no element", 300, false, 40, 40, false, 6},
        {"left margin + 4", 300, true, 2, 9, false, 6},
        {"right to left: right margin + 8", 300, true, 2, 9, true, 17},
        {"a margin wider than the bar", 30, true, 40, 0, false, 12},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MenuBarOffset(c.barWidth, c.element, c.left, c.right, c.rightToLeft), c.offset) << c.what;
}

TEST(MenuBarLayout, ButtonsFollowOneAnotherAndInvisibleOnesAreEmpty)
{
    const TRect bar = Rect(4, 30, 204, 49);
    const std::vector<TRect> ltr = LayoutMenuBar(bar, {20, -1, 0, 30}, 6, false);
    EXPECT_EQ(ltr[0], Rect(10, 30, 40, 48));
    EXPECT_EQ(ltr[1], TRect());
    EXPECT_EQ(ltr[2], Rect(40, 30, 40, 48));
    EXPECT_EQ(ltr[3], Rect(40, 30, 80, 48));
    const std::vector<TRect> rtl = LayoutMenuBar(bar, {20, 30}, 6, true);
    EXPECT_EQ(rtl[0], Rect(168, 30, 198, 48));
    EXPECT_EQ(rtl[1], Rect(128, 30, 168, 48));
}

// ---- the bar in the frame ----------------------------------------------------------------

TEST_F(FormMenuBarTest, BarDrawnBelowTheCaptionInTheSkinsColoursAndTheClientKeepsItsSize)
{
    HWND w = Make(TestMenu());
    const TRect client = ClientOf(w);
    RECT outer{};
    GetWindowRect(w, &outer);
    TWinSkinForm* skin = Skin(w);

    EXPECT_EQ(GetMenu(w), nullptr) << "the system no longer draws the bar";
    ASSERT_NE(skin->MenuBar(), nullptr);
    ASSERT_EQ(skin->MenuBar()->Buttons().size(), 5u);
    EXPECT_EQ(ClientOf(w).Width(), client.Width());
    EXPECT_EQ(ClientOf(w).Height(), client.Height());
    RECT r{};
    GetWindowRect(w, &r);
    const int barHeight = GetSystemMetrics(SM_CYMENU);
    EXPECT_EQ(r.bottom - r.top, client.Height() + 34 + barHeight);

    // The bar between the caption (30 high) and the client area.
    const int width = r.right - r.left;
    const ProbeSkin::TProbeHit bar = ProbeSkin::Decode(ScreenPixel(w, width - 20, 30 + barHeight / 2));
    EXPECT_EQ(bar.Id, 5) << "MenuBar element";
    EXPECT_EQ(bar.Frame, 1);
    EXPECT_NE(ProbeSkin::Decode(ScreenPixel(w, width - 20, 29)).Id, 5);
    POINT below{0, 0};
    ClientToScreen(w, &below);
    EXPECT_EQ(below.y - r.top, 30 + barHeight);

    // Captions: enabled in the bar's text colour, disabled in the system's
    // shadow colour.
    auto count = [&](int index, TColor colour) {
        const TRect& b = Button(skin, index).Rect;
        const COLORREF wanted = ColorToRGB(colour);
        int found = 0;
        HDC dc = GetWindowDC(w);
        for (int y = b.Top; y < b.Bottom; ++y)
            for (int x = b.Left; x < b.Right; ++x)
                found += GetPixel(dc, x, y) == wanted;
        ReleaseDC(w, dc);
        return found;
    };
    const TColor text = ProbeData().Colors[csMenuBarText];
    EXPECT_GT(count(btFile, text), 5);
    EXPECT_EQ(count(btFile, clBtnShadow), 0);
    EXPECT_GT(count(btGone, clBtnShadow), 5);
    EXPECT_EQ(count(btGone, text), 0);

    SendMessageA(w, WM_NCACTIVATE, FALSE, 0);
    EXPECT_EQ(ProbeSkin::Decode(ScreenPixel(w, width - 20, 30 + barHeight / 2)).Frame, 2) << "inactive";

    // Opened once, the drop-down's items were made owner-drawn for the skin.
    HMENU file = Button(skin, btFile).Submenu;
    auto ownerDrawn = [&](UINT position) {
        MENUITEMINFOA info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_FTYPE;
        GetMenuItemInfoA(file, position, TRUE, &info);
        return (info.fType & MFT_OWNERDRAW) != 0;
    };
    MenuScript script({[] {}});
    RunScript(skin, script, [&] { ClickBar(skin, btFile); });
    EXPECT_TRUE(ownerDrawn(0));
    EXPECT_TRUE(ownerDrawn(1));

    // Meanwhile the application puts an owner-drawn item of its own first.
    InsertMenuA(file, 0, MF_BYPOSITION | MF_OWNERDRAW, 150, nullptr);
    skin->UnSubclass();
    PumpFor(30);
    EXPECT_NE(GetMenu(w), nullptr) << "the menu is given back";
    EXPECT_TRUE(ownerDrawn(0)) << "the application's own item keeps its owner drawing";
    EXPECT_FALSE(ownerDrawn(1) || ownerDrawn(2)) << "with the skin's items drawn by the system again";
    DeleteMenu(file, 0, MF_BYPOSITION);
    EXPECT_EQ(ClientOf(w).Width(), client.Width());
    EXPECT_EQ(ClientOf(w).Height(), client.Height());
    GetWindowRect(w, &r);
    EXPECT_EQ(r.bottom - r.top, outer.bottom - outer.top);
}

// The bar answers hit tests as the menu, on its buttons and beside them;
// the caption above it stays the caption, the client below the client.
TEST_F(FormMenuBarTest, TheBarAnswersHitTestsAsTheMenu)
{
    HWND w = Make(TestMenu());
    TWinSkinForm* skin = Skin(w);
    const TRect r = WindowOf(w);
    const int barMiddle = skin->SkinBorder(1) + skin->MenuBarHeight() / 2;
    const TRect& file = Button(skin, btFile).Rect;
    struct Case {
        const char* what;
        int x, y;
        LRESULT code;
    };
    const Case cases[] = {
        {"a button", (file.Left + file.Right) / 2, (file.Top + file.Bottom) / 2, HTMENU},
        {"the bar beside the buttons", r.Width() - 20, barMiddle, HTMENU},
        {"the bar's first row", r.Width() / 2, skin->SkinBorder(1) + 1, HTMENU},
        {"the caption", r.Width() / 2, 15, HTCAPTION},
        {"the client", r.Width() / 2, skin->SkinBorder(1) + skin->MenuBarHeight() + 30, HTCLIENT},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SendMessageA(w, WM_NCHITTEST, 0, MAKELPARAM(r.Left + c.x, r.Top + c.y)), c.code) << c.what;
}

// A window without a caption gets no skinned frame: the system keeps
// drawing its menu bar.
TEST_F(FormMenuBarTest, AWindowWithoutACaptionKeepsTheSystemsMenuBar)
{
    HMENU menu = TestMenu();
    HWND w = Make(menu, "No caption", WS_POPUP | WS_THICKFRAME);
    const TRect client = ClientOf(w);
    TWinSkinForm* skin = Skin(w);
    EXPECT_EQ(skin->Border(), sbsNone);
    EXPECT_EQ(skin->MenuBar(), nullptr);
    EXPECT_EQ(GetMenu(w), menu);
    EXPECT_EQ(ClientOf(w).Height(), client.Height());
}

TEST_F(FormMenuBarTest, ButtonUnderTheMouseIsFramedInTheHighlightColour)
{
    HWND w = Make(TestMenu());
    TWinSkinForm* skin = Skin(w);
    const POINT p = ScreenCentre(skin, btEdit);
    SendMessageA(w, WM_NCMOUSEMOVE, HTMENU, MAKELPARAM(p.x, p.y));
    const TRect& b = Button(skin, btEdit).Rect;
    const COLORREF hilight = ColorToRGB(ProbeData().Colors[csButtonHilight]);
    EXPECT_EQ(Button(skin, btEdit).MouseState, 3);
    EXPECT_EQ(skin->HotObject(), &Button(skin, btEdit));
    EXPECT_EQ(ScreenPixel(w, b.Left, b.Top + 2), hilight);
    EXPECT_EQ(ScreenPixel(w, b.Right - 1, b.Top + 2), hilight);

    const POINT q = ScreenCentre(skin, btFile);
    SendMessageA(w, WM_NCMOUSEMOVE, HTMENU, MAKELPARAM(q.x, q.y));
    EXPECT_EQ(Button(skin, btEdit).MouseState, 1);
    EXPECT_NE(ScreenPixel(w, b.Right - 1, b.Top + 2), hilight);
}

// A class-library form keeps its main menu: the bar shows the items'
// captions, a click on a command item runs its OnClick once, a changed menu
// is taken off again and rebuilt, and the menu is back on the form after.
int aboutClicks = 0;
void CountAboutClick(TObject*) { ++aboutClicks; }

TEST_F(FormMenuBarTest, AFormsMainMenuBecomesTheBar)
{
    auto form = std::make_unique<TForm>(nullptr);
    auto* menu = new TMainMenu(form.get());
    auto* about = new TMenuItem(form.get());
    about->SetCaption("关于");
    about->OnClick = TNotifyEvent(&CountAboutClick);
    menu->Items()->Add(about);
    form->SetMenu(menu);
    form->SetBounds(60, 60, 360, 220);
    form->Show();
    PumpFor(50);
    const HWND w = form->Handle();
    const TRect client = ClientOf(w);
    aboutClicks = 0;

    TWinSkinForm* skin = SkinForm(*form);
    ASSERT_EQ(skin->FormState, 1u);
    EXPECT_EQ(GetMenu(w), nullptr);
    ASSERT_NE(skin->MenuBar(), nullptr);
    ASSERT_EQ(skin->MenuBar()->Buttons().size(), 1u);
    EXPECT_EQ(Button(skin, 0).Caption, L"关于");
    EXPECT_EQ(Button(skin, 0).Command, about->Command());
    EXPECT_EQ(ClientOf(w).Width(), client.Width());
    EXPECT_EQ(ClientOf(w).Height(), client.Height());

    ClickBar(skin, 0);
    PumpFor(150);
    EXPECT_EQ(aboutClicks, 1);

    auto* more = new TMenuItem(form.get());
    more->SetCaption("&More");
    menu->Items()->Add(more);
    PumpFor(30);
    EXPECT_EQ(GetMenu(w), nullptr) << "a changed menu is taken off again";
    EXPECT_EQ(skin->MenuBar()->Buttons().size(), 2u);
    EXPECT_EQ(ClientOf(w).Height(), client.Height());

    skin->UnSubclass();
    PumpFor(30);
    EXPECT_EQ(GetMenu(w), menu->Handle());
    EXPECT_EQ(ClientOf(w).Height(), client.Height());
}

TEST_F(FormMenuBarTest, ABareWindowsMenuGoesWithTheWindow)
{
    HMENU menu = TestMenu();
    HWND w = Make(menu);
    Skin(w);
    EXPECT_EQ(GetMenu(w), nullptr);
    ASSERT_TRUE(IsMenu(menu));
    DestroyWindow(w);
    PumpFor(20);
    EXPECT_FALSE(IsMenu(menu)) << "destroyed as the window's own menu";
}

// An MDI client that sets the frame's menu hands it to the bar, which takes
// it off the frame again.
TEST_F(FormMenuBarTest, AMenuSetThroughTheMDIClientBecomesTheBar)
{
    HWND frame = Make(TestMenu(), "MDI frame");
    CLIENTCREATESTRUCT ccs{nullptr, 1000};
    HWND client = CreateWindowExA(0, "MDICLIENT", "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 300, 150,
                                  frame, nullptr, GetModuleHandleA(nullptr), &ccs);
    ASSERT_NE(client, nullptr);
    TWinSkinForm* skin = Skin(frame);
    ASSERT_NE(skin->MenuBar(), nullptr);
    EXPECT_EQ(skin->MenuBar()->Buttons().size(), 5u);

    HMENU other = CreateMenu();
    AppendMenuA(other, MF_POPUP, reinterpret_cast<UINT_PTR>(Popup({{cmOpen, "&Open"}})), "&Window");
    AppendMenuA(other, MF_STRING, cmHelp, "&Help");
    SendMessageA(client, WM_MDISETMENU, reinterpret_cast<WPARAM>(other), 0);
    EXPECT_EQ(GetMenu(frame), nullptr);
    ASSERT_EQ(skin->MenuBar()->Buttons().size(), 2u);
    EXPECT_EQ(Button(skin, 0).Caption, L"&Window");
    EXPECT_GT(Button(skin, 1).Rect.Left, Button(skin, 0).Rect.Left) << "laid out";
    skin->UnSubclass();
    EXPECT_EQ(GetMenu(frame), other);
}

// A form skinned while it has no menu gets its bar when a menu is given to
// it afterwards, by its setter or its published property: the bar shows
// below the caption, its drop-down button opens the drop-down and its
// command item runs. The window keeps its size, as with the system's bar.
// Another menu in its place is the bar's; taken away, the bar goes and the client area has its height back; given
// again and unskinned, the window gets the menu back around the same client.
TEST_F(FormMenuBarTest, AMenuGivenAfterSkinningBecomesTheBarAndGoesWhenTakenAway)
{
    const struct {
        const char* how;
        void (*give)(TForm&, TMainMenu*);
    } cases[] = {
        {"SetMenu", [](TForm& form, TMainMenu* menu) { form.SetMenu(menu); }},
        {"the Menu property", [](TForm& form, TMainMenu* menu) { SetObjectProp(&form, "Menu", menu); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        auto form = std::make_unique<TForm>(nullptr);
        form->SetBounds(60, 60, 360, 220);
        form->Show();
        PumpFor(50);
        const HWND w = form->Handle();
        TWinSkinForm* skin = SkinForm(*form);
        ASSERT_EQ(skin->FormState, 1u);
        ASSERT_EQ(skin->MenuBar(), nullptr);
        const TRect client = ClientOf(w);
        const TRect outer = WindowOf(w);
        const int barMiddle = skin->SkinBorder(1) + GetSystemMetrics(SM_CYMENU) / 2;
        auto barShown = [&] { return ProbeSkin::Decode(ScreenPixel(w, outer.Width() - 20, barMiddle)).Id == 5; };
        ASSERT_FALSE(barShown());

        auto* menu = new TMainMenu(form.get());
        auto* file = new TMenuItem(form.get());
        file->SetCaption("&File");
        auto* open = new TMenuItem(form.get());
        open->SetCaption("&Open");
        file->Add(open);
        auto* about = new TMenuItem(form.get());
        about->SetCaption("&About");
        about->OnClick = TNotifyEvent(&CountAboutClick);
        menu->Items()->Add(file);
        menu->Items()->Add(about);
        c.give(*form, menu);
        PumpFor(50);

        ASSERT_NE(skin->MenuBar(), nullptr) << "a bar for the menu given";
        ASSERT_EQ(skin->MenuBar()->Buttons().size(), 2u);
        EXPECT_EQ(GetMenu(w), nullptr) << "the system no longer draws the menu under the frame";
        EXPECT_TRUE(barShown()) << "MenuBar element below the caption";
        EXPECT_EQ(WindowOf(w).Height(), outer.Height());
        EXPECT_EQ(ClientOf(w).Height(), client.Height() - skin->MenuBarHeight());

        std::vector<HMENU> seen;
        MenuScript script({[&] { seen = OpenMenus(); }});
        RunScript(skin, script, [&] { ClickBar(skin, 0); });
        EXPECT_EQ(seen, std::vector<HMENU>{file->Handle()}) << "the drop-down opened";
        aboutClicks = 0;
        ClickBar(skin, 1);
        PumpFor(150);
        EXPECT_EQ(aboutClicks, 1) << "the command item ran";

        auto* other = new TMainMenu(form.get());
        auto* tools = new TMenuItem(form.get());
        tools->SetCaption("&Tools");
        other->Items()->Add(tools);
        c.give(*form, other);
        PumpFor(50);
        ASSERT_NE(skin->MenuBar(), nullptr);
        ASSERT_EQ(skin->MenuBar()->Buttons().size(), 1u) << "a menu given in place of another";
        EXPECT_EQ(Button(skin, 0).Caption, L"&Tools");
        EXPECT_EQ(GetMenu(w), nullptr);

        c.give(*form, nullptr);
        PumpFor(50);
        EXPECT_EQ(skin->MenuBar(), nullptr) << "the bar went with the menu";
        EXPECT_FALSE(barShown());
        EXPECT_EQ(ClientOf(w).Height(), client.Height());
        EXPECT_EQ(GetMenu(w), nullptr);

        c.give(*form, menu);
        PumpFor(50);
        ASSERT_NE(skin->MenuBar(), nullptr);
        const TRect skinnedClient = ClientOf(w);
        skin->UnSubclass();
        PumpFor(30);
        EXPECT_EQ(GetMenu(w), menu->Handle()) << "the menu is back on the window";
        EXPECT_EQ(ClientOf(w).Height(), skinnedClient.Height());
        EXPECT_EQ(ClientOf(w).Width(), skinnedClient.Width());
    }
}

// ---- clicks -------------------------------------------------------------------------------

TEST_F(FormMenuBarTest, ClickOnACommandItemRunsItOnceAndOnADisabledOneNothing)
{
    HWND w = Make(TestMenu());
    TWinSkinForm* skin = Skin(w);
    ClickBar(skin, btHelp);
    PumpFor(150);
    EXPECT_EQ(commands, std::vector<UINT>{cmHelp});
    EXPECT_FALSE(skin->MenuTracking());

    commands.clear();
    ClickBar(skin, btGone);
    PumpFor(150);
    EXPECT_TRUE(commands.empty());
}

TEST_F(FormMenuBarTest, ClickOnADropDownButtonOpensItsMenuSkinnedAndRunsNothing)
{
    HWND w = Make(TestMenu());
    TWinSkinForm* skin = Skin(w);
    HMENU file = Button(skin, btFile).Submenu;
    std::vector<HMENU> seen;
    bool skinned = false, tracking = false, hooked = false;
    std::string item;
    RECT shown{};
    MenuScript script({[&] {
        seen = OpenMenus();
        const std::vector<HWND> windows = OpenMenuWindows();
        skinned = windows.size() == 1 && SkinManager->FindSkinMenu(windows.front());
        tracking = skin->MenuTracking();
        hooked = MenuFilterHookInstalled();
        // The second item, not selected, lies on the skin's item picture.
        RECT r{};
        if (windows.size() == 1 && GetMenuItemRect(nullptr, file, 1, &r) && GetWindowRect(windows.front(), &shown))
            item = Probe(ScreenPixel(windows.front(), r.left - shown.left + 2, (r.top + r.bottom) / 2 - shown.top));
    }});
    RunScript(skin, script, [&] { ClickBar(skin, btFile); });
    EXPECT_EQ(seen, std::vector<HMENU>{file});
    EXPECT_TRUE(skinned);
    EXPECT_EQ(item, "MenuItem 1 left") << "items are owner-drawn by the skin";
    // Below the button, at its left edge.
    RECT outer{};
    GetWindowRect(w, &outer);
    EXPECT_EQ(shown.left, outer.left + Button(skin, btFile).Rect.Left);
    EXPECT_EQ(shown.top, outer.top + Button(skin, btFile).Rect.Bottom);
    EXPECT_TRUE(tracking);
    EXPECT_TRUE(hooked) << "the message-filter hook is in while the drop-down is open";
    EXPECT_FALSE(MenuFilterHookInstalled()) << "and out once it closed";
    EXPECT_TRUE(commands.empty()) << "opening a drop-down runs no command";
}

// The skin's menu-select message opens the drop-down under a screen point;
// a command item there is not run.
TEST_F(FormMenuBarTest, TheMenuSelectMessageOpensTheDropDownUnderThePoint)
{
    HWND w = Make(TestMenu());
    TWinSkinForm* skin = Skin(w);
    for (const int index : {btEdit, btHelp}) {
        std::vector<HMENU> seen{nullptr};
        MenuScript script({[&] { seen = OpenMenus(); }});
        RunScript(skin, script, [&] {
            const POINT p = ScreenCentre(skin, index);
            PostMessageA(w, CN_SkinMenuSelect, MAKEWPARAM(p.x, p.y), 0);
        });
        if (index == btEdit)
            EXPECT_EQ(seen, std::vector<HMENU>{Button(skin, btEdit).Submenu});
        else
            EXPECT_TRUE(seen.empty());
    }
    PumpFor(100);
    EXPECT_TRUE(commands.empty());
}

TEST_F(FormMenuBarTest, ItemChosenInADropDownRunsOnce)
{
    HWND w = Make(TestMenu());
    TWinSkinForm* skin = Skin(w);
    // The drop-down opens with its first item selected.
    MenuScript script({[] { UserKey(VK_RETURN); }});
    RunScript(skin, script, [&] { ClickBar(skin, btFile); });
    PumpFor(100);
    EXPECT_EQ(commands, std::vector<UINT>{cmOpen});
}

TEST_F(FormMenuBarTest, ADisabledDropDownShowsNothing)
{
    HWND w = Make(TestMenu());
    TWinSkinForm* skin = Skin(w);
    std::vector<HMENU> seen{nullptr};
    MenuScript script({[&] { seen = OpenMenus(); }});
    RunScript(skin, script, [&] { ClickBar(skin, btTools); });
    EXPECT_TRUE(seen.empty());
    EXPECT_TRUE(commands.empty());
}

// The form skin freed while a drop-down of its bar is tracked (its window
// unskinned from the menu loop): the loop returns to nothing of it.
TEST_F(FormMenuBarTest, FreeingTheFormSkinWhileADropDownIsOpenTouchesNothingOfIt)
{
    HWND w = Make(TestMenu());
    TWinSkinForm* skin = Skin(w);
    bool freed = false;
    MenuScript script({[&] {
        poisonFreed = true;
        skins_.erase(std::find(skins_.begin(), skins_.end(), skin));
        delete skin;
        freed = true;
    }});
    ClickBar(skin, btFile);
    EXPECT_TRUE(PumpUntil([&] { return script.Done() && freed; }, 8000));
    PumpFor(100);
    poisonFreed = false;
    EXPECT_TRUE(OpenMenus().empty());
    EXPECT_FALSE(MenuFilterHookInstalled());
    EXPECT_NE(GetMenu(w), nullptr) << "the window has its menu back";
    EXPECT_TRUE(commands.empty());
}

// ---- menu mode -------------------------------------------------------------------------------

TEST_F(FormMenuBarTest, ArrowKeysMoveBetweenTheDropDownsAndWrapAround)
{
    HWND w = Make(TestMenu());
    TWinSkinForm* skin = Skin(w);
    HMENU file = Button(skin, btFile).Submenu, edit = Button(skin, btEdit).Submenu;
    std::vector<std::vector<HMENU>> seen;
    auto look = [&] { seen.push_back(OpenMenus()); };
    MenuScript script({
        look,
        [] { UserKey(VK_RIGHT); },
        look,
        // Help (a command item), Tools and Gone (disabled) open nothing:
        // the next one that does is File again.
        [] { UserKey(VK_RIGHT); },
        look,
        [] { UserKey(VK_LEFT); },
        look,
    });
    RunScript(skin, script, [&] { ClickBar(skin, btFile); });
    const std::vector<std::vector<HMENU>> expected{{file}, {edit}, {file}, {edit}};
    EXPECT_EQ(seen, expected);
    EXPECT_TRUE(commands.empty());
}

TEST_F(FormMenuBarTest, ArrowKeysInANestedMenuStayInTheMenuUntilItsTopLevel)
{
    HWND w = Make(TestMenu());
    TWinSkinForm* skin = Skin(w);
    HMENU file = Button(skin, btFile).Submenu;
    std::vector<std::size_t> counts;
    std::vector<HMENU> last;
    auto look = [&] {
        const std::vector<HMENU> open = OpenMenus();
        counts.push_back(open.size());
        last = open;
    };
    MenuScript script({
        [] { UserKey(VK_DOWN); },  // to "More", which has a menu of its own
        [] { UserKey(VK_RIGHT); },  // opens it: the bar stays on Edit
        look,
        [] { UserKey(VK_LEFT); },  // closes it
        look,
        [] { UserKey(VK_LEFT); },  // the top level: on to File
        look,
    });
    RunScript(skin, script, [&] { ClickBar(skin, btEdit); });
    ASSERT_EQ(counts.size(), 3u);
    EXPECT_EQ(counts[0], 2u) << "Edit and its nested menu";
    EXPECT_EQ(counts[1], 1u);
    EXPECT_EQ(last, std::vector<HMENU>{file});
}

TEST_F(FormMenuBarTest, MovingTheMouseOverAnotherDropDownButtonSwitchesToIt)
{
    HWND w = Make(TestMenu());
    TWinSkinForm* skin = Skin(w);
    HMENU edit = Button(skin, btEdit).Submenu;
    std::vector<HMENU> afterHelp, afterEdit;
    MenuScript script({
        [&] {
            const POINT p = ScreenCentre(skin, btHelp);
            SetCursorPos(p.x, p.y);
        },
        [&] { afterHelp = OpenMenus(); },
        [&] {
            const POINT p = ScreenCentre(skin, btEdit);
            SetCursorPos(p.x, p.y);
        },
        [&] { afterEdit = OpenMenus(); },
    });
    RunScript(skin, script, [&] { ClickBar(skin, btFile); });
    EXPECT_EQ(afterHelp, std::vector<HMENU>{Button(skin, btFile).Submenu}) << "a command item opens nothing";
    EXPECT_EQ(afterEdit, std::vector<HMENU>{edit});
    EXPECT_TRUE(commands.empty());
}

TEST_F(FormMenuBarTest, EscAndAltEndMenuMode)
{
    for (const WORD key : {VK_ESCAPE, VK_MENU}) {
        HWND w = Make(TestMenu());
        TWinSkinForm* skin = Skin(w);
        std::vector<HMENU> open, after{nullptr};
        MenuScript script({
            [&] { open = OpenMenus(); },
            [key] { UserKey(key); },
            [&] { after = OpenMenus(); },
        });
        RunScript(skin, script, [&] { ClickBar(skin, btFile); });
        EXPECT_EQ(open.size(), 1u) << key;
        EXPECT_TRUE(after.empty()) << key;
        EXPECT_FALSE(skin->MenuTracking()) << key;
        PumpFor(200);
        EXPECT_TRUE(OpenMenus().empty()) << key << ": nothing opens again";
        EXPECT_TRUE(commands.empty()) << key;
    }
}

// ---- Alt ------------------------------------------------------------------------------------

TEST_F(FormMenuBarTest, AltWithALetterOpensOrRunsItsButton)
{
    struct Case {
        const char* what;
        WORD letter;
        int opened;  // the button whose drop-down opens, -1 for none
        std::vector<UINT> commands;
    };
    const Case cases[] = {
        {"Alt+E opens Edit", 'E', btEdit, {}},
        {"Alt+F opens File", 'F', btFile, {}},
        {"Alt+H runs the command item", 'H', -1, {cmHelp}},
        {"Alt+T: a disabled drop-down", 'T', -1, {}},
        {"Alt+G: a disabled command item", 'G', -1, {}},
    };
    HWND w = Make(TestMenu());
    TWinSkinForm* skin = Skin(w);
    for (const Case& c : cases) {
        commands.clear();
        std::vector<HMENU> seen;
        MenuScript script({[&] { seen = OpenMenus(); }});
        RunScript(skin, script, [&] { UserAltKey(c.letter); });
        PumpFor(100);
        if (c.opened >= 0)
            EXPECT_EQ(seen, std::vector<HMENU>{Button(skin, c.opened).Submenu}) << c.what;
        else
            EXPECT_TRUE(seen.empty()) << c.what;
        EXPECT_EQ(commands, c.commands) << c.what;
    }
}

TEST_F(FormMenuBarTest, AltAloneOpensTheFirstDropDownButNeverRunsACommandItem)
{
    HWND w = Make(TestMenu());
    TWinSkinForm* skin = Skin(w);
    std::vector<HMENU> seen;
    MenuScript script({[&] { seen = OpenMenus(); }});
    RunScript(skin, script, [&] { UserKey(VK_MENU); });
    EXPECT_EQ(seen, std::vector<HMENU>{Button(skin, btFile).Submenu});

    // A bar whose first button is a command item, like the main window's.
    HMENU about = CreateMenu();
    AppendMenuA(about, MF_STRING, cmHelp, "关于");
    HWND other = Make(about, "About bar");
    TWinSkinForm* otherSkin = Skin(other);
    commands.clear();
    MenuScript again({[&] { seen = OpenMenus(); }});
    RunScript(otherSkin, again, [&] { UserKey(VK_MENU); });
    EXPECT_TRUE(seen.empty());
    EXPECT_TRUE(commands.empty());
}

INT_PTR CALLBACK PlainDialogProc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

// A modeless dialog without controls, made from a template in memory.
HWND MakeDialog()
{
    alignas(4) WORD words[32] = {};
    const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_VISIBLE;
    words[0] = LOWORD(style);
    words[1] = HIWORD(style);
    words[7] = 200;  // cx, cy in dialog units; no menu, the dialog class
    words[8] = 100;
    const wchar_t title[] = L"Dialog";
    std::copy(std::begin(title), std::end(title), reinterpret_cast<wchar_t*>(&words[11]));
    HWND dialog = CreateDialogIndirectParamW(GetModuleHandleW(nullptr), reinterpret_cast<LPCDLGTEMPLATEW>(words),
                                             nullptr, PlainDialogProc, 0);
    SetForegroundWindow(dialog);
    PumpFor(50);
    return dialog;
}

TEST_F(FormMenuBarTest, AWindowOrDialogWithoutAMenuIsUnaffectedByAlt)
{
    for (const bool dialog : {false, true}) {
        HWND w = dialog ? MakeDialog() : Make(nullptr, "No menu");
        ASSERT_NE(w, nullptr);
        windows_.push_back(w);
        auto* skin = new TWinSkinForm(nullptr, w, dialog ? "#32770" : kClass);
        skins_.push_back(skin);
        skin->InitDlg(&FrameSkin());
        PostMessageA(w, CN_SkinActive, 0, SkinActiveLParam);
        ASSERT_TRUE(PumpUntil([&] { return skin->FormState == 1; }));
        EXPECT_EQ(skin->MenuBar(), nullptr) << dialog;
        EXPECT_EQ(skin->MenuBarHeight(), 0) << dialog;
        std::vector<HMENU> seen;
        MenuScript script({[&] { seen = OpenMenus(); }});
        RunScript(skin, script, [&] {
            UserKey(VK_MENU);
            UserAltKey('F');
        });
        EXPECT_TRUE(seen.empty()) << dialog;
        EXPECT_TRUE(commands.empty()) << dialog;
        EXPECT_EQ(skin->FormState, 1u) << dialog;
        EXPECT_TRUE(IsWindow(w)) << dialog;
    }
}

// ---- older systems ----

// NT before 5 and the 4.0 systems build the bar from the form's main menu
// itself, its hidden items too (as buttons that take no room); the others
// read the window's menu, which holds only the items shown.
TEST_F(FormMenuBarTest, OnNTBefore5AndThe40SystemsTheBarIsReadFromTheMainMenu)
{
    auto form = std::make_unique<TForm>(nullptr);
    auto* menu = new TMainMenu(form.get());
    TMenuItem* file = nullptr;
    for (const char* caption : {"&File", "&Hidden", "&Help"}) {
        auto* top = new TMenuItem(form.get());
        top->SetCaption(caption);
        menu->Items()->Add(top);
        if (top->Caption() == "&Help")
            continue;
        auto* below = new TMenuItem(form.get());
        below->SetCaption("&Open");
        top->Add(below);
        if (!file)
            file = top;
    }
    menu->Items()->Items(1)->SetVisible(false);
    form->SetMenu(menu);
    form->SetBounds(60, 60, 360, 220);
    form->Show();
    PumpFor(50);
    TWinSkinForm* skin = SkinForm(*form);
    ASSERT_NE(skin->MenuBar(), nullptr);
    struct Case {
        unsigned version;
        std::vector<std::wstring> captions;
        std::vector<bool> visible;
    };
    const Case cases[] = {
        {kNT4, {L"&File", L"&Hidden", L"&Help"}, {true, false, true}},
        {kWin95, {L"&File", L"&Hidden", L"&Help"}, {true, false, true}},
        {kWin98, {L"&File", L"&Help"}, {true, true}},
        {kWin2000, {L"&File", L"&Help"}, {true, true}},
        {WinVersion, {L"&File", L"&Help"}, {true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.version);
        {
            OlderSystem system(c.version);
            skin->MenuBar()->UpdataBtn();
        }
        std::vector<std::wstring> captions;
        std::vector<bool> visible;
        for (const auto& button : skin->MenuBar()->Buttons()) {
            captions.push_back(button->Caption);
            visible.push_back(button->Visible);
        }
        EXPECT_EQ(captions, c.captions);
        EXPECT_EQ(visible, c.visible);
        ASSERT_FALSE(skin->MenuBar()->Buttons().empty());
        EXPECT_EQ(Button(skin, 0).Command, file->Command());
        EXPECT_EQ(Button(skin, 0).Submenu, file->Handle());
        EXPECT_EQ(skin->MenuBar()->Buttons().back()->Submenu, nullptr) << "a command item opens nothing";
        EXPECT_EQ(GetMenu(form->Handle()), nullptr) << "the menu stays off the window";
    }
    skin->UnSubclass();
    EXPECT_EQ(GetMenu(form->Handle()), menu->Handle()) << "and comes back after";
}

bool OwnerDrawn(HMENU menu, UINT position)
{
    MENUITEMINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_FTYPE;
    return GetMenuItemInfoW(menu, position, TRUE, &info) && (info.fType & MFT_OWNERDRAW);
}

// The bar makes a drop-down's items owner-drawn as it opens it, so that
// the skin draws them; NT 4 prepares them itself, and there they are left
// as they are.
TEST_F(FormMenuBarTest, OnNT4TheBarLeavesADropDownsItemsAsTheyAre)
{
    const std::pair<unsigned, bool> cases[] = {{kNT4, false}, {kWin2000, true}, {WinVersion, true}};
    for (const auto& [version, ownerDrawn] : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << version);
        HWND w = Make(TestMenu());
        TWinSkinForm* skin = Skin(w);
        HMENU file = Button(skin, btFile).Submenu;
        ASSERT_FALSE(OwnerDrawn(file, 0)) << "not before it opens";
        bool shown = false, drawnByTheSkin = false;
        {
            OlderSystem system(version);
            MenuScript script({[&] {
                shown = OpenMenus() == std::vector<HMENU>{file};
                drawnByTheSkin = OwnerDrawn(file, 0);
            }});
            RunScript(skin, script, [&] { ClickBar(skin, btFile); });
        }
        EXPECT_TRUE(shown);
        EXPECT_EQ(drawnByTheSkin, ownerDrawn);
    }
}

}  // namespace

// A menu bar set or taken away while the user sizes the form by its corner
// (the skin coming on or going from a timer, the program's new menu) leaves
// the size loop the mouse: the button's release ends it. Under Wine the
// system's SetMenu let the capture go, and the release, over the frame,
// left the window following the pointer with the button up.
TEST_F(FormMenuBarTest, AMenuBarSetDuringASizeLeavesTheReleaseEndingIt)
{
    const struct {
        const char* what;
        bool skinnedBefore;
        std::function<void(TForm&, TWinSkinForm*&)> act;
    } cases[] = {
        {"the skin takes the menu into its frame", false, [](TForm& form, TWinSkinForm*& skin) { skin = SkinForm(form); }},
        {"the skin goes and gives the menu back", true, [](TForm&, TWinSkinForm*& skin) { skin->UnSubclass(); }},
        {"the program gives the form another menu", false,
         [](TForm& form, TWinSkinForm*&) { form.SetMenu(new TMainMenu(&form)); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto form = std::make_unique<TForm>(nullptr);
        auto* menu = new TMainMenu(form.get());
        auto* file = new TMenuItem(form.get());
        file->SetCaption("&File");
        menu->Items()->Add(file);
        form->SetMenu(menu);
        form->SetBounds(60, 60, 360, 220);
        form->Show();
        PumpFor(50);
        TWinSkinForm* skin = c.skinnedBefore ? SkinForm(*form) : nullptr;
        RECT r;
        GetWindowRect(form->Handle(), &r);
        bool sizing = false, sizingAtChange = false, stuck = false;
        MenuScript script({
            [&] {
                GUITHREADINFO thread{};
                thread.cbSize = sizeof thread;
                sizingAtChange = sizing && GetGUIThreadInfo(GetCurrentThreadId(), &thread) &&
                                 (thread.flags & GUI_INMOVESIZE);
                c.act(*form, skin);
            },
            [] {
                INPUT up{};
                up.type = INPUT_MOUSE;
                up.mi.dwFlags = MOUSEEVENTF_LEFTUP;
                SendInput(1, &up, sizeof up);
            },
            [&] {
                // Still in the loop after the release: ended here, so that
                // the test goes on.
                stuck = sizing;
                if (stuck)
                    PostMessageW(form->Handle(), WM_KEYDOWN, VK_ESCAPE, 0);
            },
        });
        SetCursorPos(r.right - 2, r.bottom - 2);
        sizing = true;
        UserMouseButton(MOUSEEVENTF_LEFTDOWN);
        sizing = false;
        EXPECT_TRUE(PumpUntil([&] { return script.Done(); }, 3000));
        EXPECT_TRUE(sizingAtChange) << "the change did not come inside the size loop";
        EXPECT_FALSE(stuck) << "the size loop went on after the button's release";
        if (skin && skin->FormState == 1)
            skin->UnSubclass();
        delete skin;
        form.reset();
        PumpFor(30);
    }
}
