// The form skin on windows of its own, with the probe skin: the frame it
// paints (borders, caption, title text, title buttons) in the active and
// the inactive look, the client area it keeps, what it gives back when it
// lets go, and what many skinned windows leave behind.
#include "WinSkinForm.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "DialogTemplate.h"
#include "FencedObject.h"
#include "FreedMemoryWatch.h"
#include "OlderSystem.h"
#include "Forms.h"
#include "GdiSlots.h"
#include "Grids.h"
#include "ImgUtil.h"
#include "Menus.h"
#include "MPlayer.h"
#include "ProbePixels.h"
#include "SkinPackageBuilder.h"
#include "SkinTestPackages.h"
#include "StdCtrls.h"
#include "WindowsTestSupport.h"
#include "WinSkinData.h"
#include "WinSkinFormMenu.h"
#include "WinSkinMenu.h"
#include "WinSubClassMedia.h"

namespace {

const char* const kClass = "FormSkinTestWindow";

// A window class of the test module with the arrow cursor.
void RegisterTestClass(const char* name, WNDPROC proc)
{
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = proc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = name;
    RegisterClassExA(&wc);
}

TSkinData& FrameSkin()
{
    TSkinData& data = ProbeData();
    data.SetSkinControls(data.SkinControls() << xcMainMenu);
    return data;
}

// Element ids of the probe skin (their place in its table, from 1).
enum ProbeId { idTop = 1, idBottom, idLeft, idRight, idMenuBar, idClose, idMaximise, idRestore, idMinimise };

struct Hit {
    int Id;
    int Frame;
};

Hit HitAt(HWND window, int x, int y)
{
    HDC dc = GetWindowDC(window);
    const COLORREF colour = GetPixel(dc, x, y);
    ReleaseDC(window, dc);
    const ProbeSkin::TProbeHit hit = ProbeSkin::Decode(colour);
    return {hit.Id, hit.Frame};
}

class FormSkinTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        RegisterTestClass(kClass, DefWindowProcA);
    }

    void TearDown() override
    {
        for (HWND w : windows_)
            if (IsWindow(w))
                DestroyWindow(w);
        for (TWinSkinForm* s : skins_)
            delete s;
        PumpFor(20);
    }

    HWND Make(const char* caption = "Probe caption", DWORD style = WS_OVERLAPPEDWINDOW, int width = 400,
              int height = 240, const char* className = kClass)
    {
        HWND w = CreateWindowExA(WS_EX_TOPMOST, className, caption, style, 40, 40, width, height, nullptr, nullptr,
                                 GetModuleHandleA(nullptr), nullptr);
        windows_.push_back(w);
        ShowWindow(w, SW_SHOW);
        SetForegroundWindow(w);
        PumpFor(50);
        return w;
    }

    TWinSkinForm* Skin(HWND w, const AnsiString& className = kClass, TSkinData& data = FrameSkin())
    {
        auto* skin = new TWinSkinForm(nullptr, w, className);
        skins_.push_back(skin);
        skin->InitDlg(&data);
        PostMessageA(w, CN_SkinActive, 0, SkinActiveLParam);
        EXPECT_TRUE(PumpUntil([&] { return skin->FormState == 1; }));
        PumpFor(50);
        return skin;
    }

    std::vector<HWND> windows_;
    std::vector<TWinSkinForm*> skins_;
};

TEST_F(FormSkinTest, ClientAreaKeepsItsSizeWhenSkinnedAndUnskinned)
{
    HWND w = Make();
    const TRect client = ClientOf(w);
    const TRect outer = WindowOf(w);

    TWinSkinForm* skin = Skin(w);
    EXPECT_EQ(ClientOf(w).Width(), client.Width());
    EXPECT_EQ(ClientOf(w).Height(), client.Height());
    // The probe skin's borders: 4 left, 30 top, 4 right, 4 bottom.
    EXPECT_EQ(WindowOf(w).Width(), client.Width() + 8);
    EXPECT_EQ(WindowOf(w).Height(), client.Height() + 34);

    skin->UnSubclass();
    PumpFor(30);
    EXPECT_FALSE(skin->Subclassed());
    EXPECT_EQ(ClientOf(w).Width(), client.Width());
    EXPECT_EQ(ClientOf(w).Height(), client.Height());
    EXPECT_EQ(WindowOf(w).Width(), outer.Width());
    EXPECT_EQ(WindowOf(w).Height(), outer.Height());
    EXPECT_NE(GetWindowLongPtrA(w, GWL_STYLE) & WS_SYSMENU, 0);
}

TEST_F(FormSkinTest, AWindowWithoutCaptionKeepsItsSizeAndGetsNoBorders)
{
    HWND w = Make("No caption", WS_POPUP | WS_THICKFRAME);
    const TRect outer = WindowOf(w);
    TWinSkinForm* skin = Skin(w);
    EXPECT_EQ(skin->Border(), sbsNone);
    for (int side = 0; side < 4; ++side)
        EXPECT_EQ(skin->SkinBorder(side), 0) << side;
    EXPECT_EQ(WindowOf(w).Width(), outer.Width());
    EXPECT_EQ(WindowOf(w).Height(), outer.Height());
}

TEST_F(FormSkinTest, OnlyTheFirstWindowSkinnedAfterAskingIsHiddenMeanwhile)
{
    TSkinManage* manager = NeedSkinManager();
    manager->HideWhileSkinning = true;
    HWND first = Make("First");
    HWND second = Make("Second");
    auto attach = [&](HWND w) {
        auto* skin = new TWinSkinForm(nullptr, w, kClass);
        skins_.push_back(skin);
        skin->InitDlg(&FrameSkin());
        return skin;
    };
    TWinSkinForm* firstSkin = attach(first);
    EXPECT_FALSE(GetWindowLongPtrA(first, GWL_STYLE) & WS_VISIBLE) << "hidden while being skinned";
    SendMessageA(first, CN_SkinActive, 0, SkinActiveLParam);
    EXPECT_EQ(firstSkin->FormState, 1u);
    EXPECT_TRUE(GetWindowLongPtrA(first, GWL_STYLE) & WS_VISIBLE);
    EXPECT_FALSE(manager->HideWhileSkinning);
    attach(second);
    EXPECT_TRUE(GetWindowLongPtrA(second, GWL_STYLE) & WS_VISIBLE);
    for (TWinSkinForm* skin : skins_)
        skin->UnSubclass();
    FreeSkinManager();
}

TEST_F(FormSkinTest, FramePixelsInTheActiveAndTheInactiveLook)
{
    HWND w = Make();
    TWinSkinForm* skin = Skin(w);
    ASSERT_TRUE(skin->Active());
    const int W = WindowOf(w).Width(), H = WindowOf(w).Height();

    struct Probe {
        const char* what;
        int x, y, id;
    };
    const Probe probes[] = {
        {"left border", 1, H / 2, idLeft},
        {"right border", W - 2, H / 2, idRight},
        {"bottom border", W / 2, H - 2, idBottom},
        {"caption", W / 2, 2, idTop},
        {"close button", W - 36 + 14, 5 + 10, idClose},
        {"maximise button", W - 64 + 14, 5 + 10, idMaximise},
        {"minimise button", W - 92 + 14, 5 + 10, idMinimise},
    };
    for (const Probe& p : probes) {
        const Hit hit = HitAt(w, p.x, p.y);
        EXPECT_EQ(hit.Id, p.id) << p.what << " active";
        EXPECT_EQ(hit.Frame, 1) << p.what << " active";
    }

    HWND other = Make("Other");
    SetWindowPos(other, HWND_TOPMOST, 600, 400, 100, 100, SWP_SHOWWINDOW);
    SetForegroundWindow(other);
    ASSERT_TRUE(PumpUntil([&] { return !skin->Active(); }));
    PumpFor(30);
    for (const Probe& p : probes) {
        const Hit hit = HitAt(w, p.x, p.y);
        EXPECT_EQ(hit.Id, p.id) << p.what << " inactive";
        // Borders show their second frame, title buttons their fourth.
        EXPECT_EQ(hit.Frame, p.id >= idClose ? 4 : 2) << p.what << " inactive";
    }
}

TEST_F(FormSkinTest, TitleTextInTheSkinsColours)
{
    HWND w = Make("MMMMMMMM WWWWWWWW");
    TWinSkinForm* skin = Skin(w);
    auto countColour = [&](COLORREF wanted) {
        const TRect t = skin->TextRect();
        HDC dc = GetWindowDC(w);
        int found = 0;
        for (int y = t.Top; y < t.Bottom; ++y)
            for (int x = t.Left; x < t.Right; ++x)
                found += GetPixel(dc, x, y) == wanted;
        ReleaseDC(w, dc);
        return found;
    };
    EXPECT_GT(skin->TextRect().Width(), 0);
    EXPECT_GT(countColour(RGB(255, 255, 255)), 10);

    SendMessageA(w, WM_NCACTIVATE, FALSE, 0);
    EXPECT_GT(countColour(RGB(240, 244, 245)), 10);
    EXPECT_EQ(countColour(RGB(255, 255, 255)), 0);
}

TEST_F(FormSkinTest, RestoreButtonOnlyWhenMaximised)
{
    HWND w = Make();
    TWinSkinForm* skin = Skin(w);
    std::vector<bool> visible;
    for (std::size_t i = 0; i < 5; ++i)
        visible.push_back(skin->SysBtnVisible(static_cast<int>(i)));
    // Close, Maximize, Restore, Minimize, SysMenu as the skin lists them.
    EXPECT_EQ(visible, (std::vector<bool>{true, true, false, true, true}));
    // The buttons the loader adds for a maximised MDI child stay hidden.
    for (std::size_t i = 5; i < skin->SysButtons().size(); ++i)
        EXPECT_FALSE(skin->SysBtnVisible(static_cast<int>(i))) << i;

    ShowWindow(w, SW_MAXIMIZE);
    PumpFor(50);
    EXPECT_EQ(skin->WindowState(), swsMax);
    EXPECT_FALSE(skin->SysBtnVisible(1));
    EXPECT_TRUE(skin->SysBtnVisible(2));
}

TEST_F(FormSkinTest, SetTextStoresTheTextAndKeepsTheSkinnedFrame)
{
    HWND w = Make();
    Skin(w);
    SetWindowTextA(w, "A new caption");
    PumpFor(30);
    char text[64]{};
    GetWindowTextA(w, text, sizeof text);
    EXPECT_STREQ(text, "A new caption");
    EXPECT_TRUE(IsWindowVisible(w));
    const int W = WindowOf(w).Width();
    EXPECT_EQ(HitAt(w, W / 2, 2).Id, idTop);
    EXPECT_EQ(HitAt(w, W - 36 + 14, 15).Id, idClose);
}

TEST_F(FormSkinTest, BeforeActivationNothingIsPaintedButDeactivationGoesOn)
{
    HWND w = Make();
    auto* skin = new TWinSkinForm(nullptr, w, kClass);
    skins_.push_back(skin);
    skin->InitDlg(&FrameSkin());
    EXPECT_EQ(skin->FormState, 0u);
    EXPECT_NE(SendMessageA(w, WM_NCACTIVATE, FALSE, 0), 0);
    EXPECT_EQ(SendMessageA(w, WM_NCPAINT, 1, 0), 0);
}

TEST_F(FormSkinTest, CalcSizeWithoutValidRectsTurnsTheWindowRectangleIntoTheClient)
{
    HWND w = Make();
    Skin(w);
    RECT r{100, 100, 300, 250};
    EXPECT_EQ(SendMessageA(w, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&r)), 0);
    EXPECT_EQ(r.left, 104);
    EXPECT_EQ(r.top, 130);
    EXPECT_EQ(r.right, 296);
    EXPECT_EQ(r.bottom, 246);
}

TEST_F(FormSkinTest, FreeingTheTitleButtonsForgetsTheHotOne)
{
    HWND w = Make();
    TWinSkinForm* skin = Skin(w);
    ASSERT_FALSE(skin->SysButtons().empty());
    skin->SetHotObject(skin->SysButtons().front().get());
    skin->InitSkinData();
    EXPECT_EQ(skin->HotObject(), nullptr);
    skin->SetHotObject(skin->SysButtons().front().get());
    skin->DeleteSysbtn();
    EXPECT_EQ(skin->HotObject(), nullptr);
}

TEST_F(FormSkinTest, TheCaptionIconIsCopiedOnce)
{
    ASSERT_TRUE(Application && Application->Handle());
    HICON icon = LoadIcon(nullptr, IDI_APPLICATION);
    SendMessageA(Application->Handle(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
    HWND w = Make();
    TWinSkinForm* skin = Skin(w);
    const HICON first = skin->CaptionIconCopy();
    ASSERT_NE(first, nullptr);
    for (int i = 0; i < 5; ++i)
        skin->UpdateNc(nullptr);
    EXPECT_EQ(skin->CaptionIconCopy(), first);
    SendMessageA(Application->Handle(), WM_SETICON, ICON_SMALL, 0);
}

// A dialog narrower than its caption is widened and its children moved;
// they keep their order, which is the dialog's tab order.
TEST_F(FormSkinTest, ADialogKeepsItsButtonsOrder)
{
    std::vector<TDialogButton> buttons;
    for (short i = 0; i < 3; ++i)
        buttons.push_back({BS_PUSHBUTTON, static_cast<short>(2 + i * 18), 20, 16, 12, static_cast<WORD>(100 + i)});
    HWND dialog = MakeButtonDialog(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 60, 40, buttons,
                                   [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return FALSE; });
    ASSERT_NE(dialog, nullptr);
    windows_.push_back(dialog);
    SetWindowTextA(dialog, "A caption far wider than the little dialog under it");
    ShowWindow(dialog, SW_SHOW);
    PumpFor(30);

    // Each child's id and left edge in the client area.
    auto children = [&] {
        std::vector<std::pair<int, LONG>> order;
        for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
            RECT r{};
            GetWindowRect(c, &r);
            MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
            order.emplace_back(GetDlgCtrlID(c), r.left);
        }
        return order;
    };
    const auto before = children();
    ASSERT_EQ(before.size(), 3u);
    const int clientBefore = ClientOf(dialog).Width();
    TWinSkinForm* skin = Skin(dialog, "#32770");
    EXPECT_EQ(skin->Border(), sbsDialog);
    const auto after = children();
    ASSERT_EQ(after.size(), 3u);
    // Widened so that the caption fits: the client area gained the added
    // width, and every child moved right by half of it.
    const int added = ClientOf(dialog).Width() - clientBefore;
    EXPECT_GT(added, 20);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(after[i].first, before[i].first);
        EXPECT_EQ(after[i].second - before[i].second, added / 2) << "child " << i;
    }
}

// A caption wider than the screen widens its dialog to the work area at
// most, and the dialog moves left so that it ends within it: its buttons
// stay on the screen.
TEST_F(FormSkinTest, ADialogIsWidenedForItsCaptionNoFurtherThanTheWorkArea)
{
    HWND dialog = MakeButtonDialog(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 80, 40,
                                   {{BS_PUSHBUTTON, 10, 20, 50, 14, IDOK}},
                                   [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return FALSE; });
    ASSERT_NE(dialog, nullptr);
    windows_.push_back(dialog);
    const TRect work = WorkAreaOf(dialog);
    SetWindowTextA(dialog, std::string(200, 'W').c_str());
    SetWindowPos(dialog, nullptr, work.Right - 300, work.Top + 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    ShowWindow(dialog, SW_SHOW);
    PumpFor(30);
    const int before = WindowOf(dialog).Width();
    Skin(dialog, "#32770");
    const TRect after = WindowOf(dialog);
    EXPECT_GT(after.Width(), before) << "widened";
    EXPECT_LE(after.Width(), work.Width());
    EXPECT_GE(after.Left, work.Left);
    EXPECT_LE(after.Right, work.Right);
    const TRect button = WindowOf(GetDlgItem(dialog, IDOK));
    EXPECT_GE(button.Left, work.Left);
    EXPECT_LE(button.Right, work.Right) << "the button stays on the screen";
}

// The probe skin's border frames have key-colour corner pixels.
TEST_F(FormSkinTest, TheKeyColourCornersAreOutsideTheRegionWhateverTheSize)
{
    HWND w = Make();
    TWinSkinForm* skin = Skin(w);
    auto inside = [&](int x, int y) {
        HRGN region = CreateRectRgn(0, 0, 0, 0);
        const bool in = GetWindowRgn(w, region) != ERROR && PtInRegion(region, x, y);
        DeleteObject(region);
        return in;
    };
    auto check = [&](const char* when) {
        const int W = WindowOf(w).Width(), H = WindowOf(w).Height();
        EXPECT_FALSE(inside(0, 0)) << when;
        EXPECT_FALSE(inside(W - 1, 0)) << when;
        EXPECT_FALSE(inside(0, H - 1)) << when;
        EXPECT_FALSE(inside(W - 1, H - 1)) << when;
        EXPECT_TRUE(inside(1, H / 2)) << when;
        EXPECT_TRUE(inside(W / 2, H / 2)) << when;
        EXPECT_TRUE(inside(W / 2, 1)) << when;
        EXPECT_TRUE(inside(W - 2, H - 2)) << when;
        EXPECT_FALSE(inside(W, H / 2)) << when;
    };
    EXPECT_TRUE(skin->HasRegion());
    check("skinned");
    SetWindowPos(w, nullptr, 0, 0, 520, 300, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    PumpFor(30);
    EXPECT_EQ(WindowOf(w).Width(), 520);
    check("resized");
    ShowWindow(w, SW_MAXIMIZE);
    PumpFor(50);
    check("maximised");

    skin->UnSubclass();
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(GetWindowRgn(w, region), ERROR);
    DeleteObject(region);
    EXPECT_FALSE(skin->HasRegion());
}

// What the test window is asked to paint: frame paints, and the client
// area's paints in client coordinates.
int framePaints = 0;
std::vector<RECT> clientPaints;

LRESULT CALLBACK CountFramePaints(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HC_ACTION && reinterpret_cast<const CWPSTRUCT*>(lParam)->message == WM_NCPAINT)
        ++framePaints;
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

LRESULT CALLBACK RecordingPaintProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_PAINT)
        return DefWindowProcA(window, message, wParam, lParam);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    clientPaints.push_back(ps.rcPaint);
    FillRect(dc, &ps.rcPaint, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    EndPaint(window, &ps);
    return 0;
}

// A resize step paints the frame once, at the new size and inside the new
// region: the region follows the size without a repaint of its own. Wine
// repaints the whole client area of a window that grows (skinned or not),
// none of a window that shrinks.
TEST_F(FormSkinTest, AResizeStepPaintsTheFrameOnce)
{
    RegisterTestClass("FormSkinPaintRecorder", RecordingPaintProc);
    HWND w = CreateWindowExA(WS_EX_TOPMOST, "FormSkinPaintRecorder", "Probe caption", WS_OVERLAPPEDWINDOW, 40, 40,
                             400, 240, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    windows_.push_back(w);
    ShowWindow(w, SW_SHOW);
    SetForegroundWindow(w);
    PumpFor(50);
    Skin(w, "FormSkinPaintRecorder");
    HHOOK hook = SetWindowsHookExA(WH_CALLWNDPROC, CountFramePaints, nullptr, GetCurrentThreadId());
    for (const int step : {30, -20, 1, -1}) {
        framePaints = 0;
        clientPaints.clear();
        const TRect outer = WindowOf(w);
        SetWindowPos(w, nullptr, 0, 0, outer.Width() + step, outer.Height() + step,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        UpdateWindow(w);
        PumpFor(30);
        EXPECT_EQ(framePaints, 1) << "step " << step;
        if (step < 0) {
            EXPECT_TRUE(clientPaints.empty()) << "step " << step;
        }
        const int W = WindowOf(w).Width(), H = WindowOf(w).Height();
        EXPECT_EQ(HitAt(w, 1, H / 2).Id, idLeft) << "step " << step;
        EXPECT_EQ(HitAt(w, W - 2, H / 2).Id, idRight) << "step " << step;
        EXPECT_EQ(HitAt(w, W / 2, H - 2).Id, idBottom) << "step " << step;
        EXPECT_EQ(HitAt(w, W / 2, 2).Id, idTop) << "step " << step;
        EXPECT_EQ(HitAt(w, W - 36 + 14, 5 + 10).Id, idClose) << "step " << step;
    }
    UnhookWindowsHookEx(hook);
}

int skinFormEvents = 0;
void CountSkinFormEvent(TObject*, HWND, AnsiString) { ++skinFormEvents; }

// A class-library form: its WindowProc answers the skin's cookie messages
// while it is skinned, its colour follows the skin, and it gets all of it
// back when the skin lets go.
TEST_F(FormSkinTest, AFormIsSkinnedThroughItsWindowProcAndGetsItBack)
{
    auto form = std::make_unique<TForm>(nullptr);
    form->SetBounds(60, 60, 360, 220);
    form->SetCaption("A form");
    form->Show();
    PumpFor(50);
    const HWND w = form->Handle();
    const TRect client = ClientOf(w);
    const TColor colour = form->Color();
    TSkinData& data = FrameSkin();
    data.OnBeforeSkinForm = TOnSkinForm(&CountSkinFormEvent);
    data.OnAfterSkinForm = TOnSkinForm(&CountSkinFormEvent);
    skinFormEvents = 0;

    auto* skin = new TWinSkinForm(form.get(), w, "TForm");
    skin->InitTform(&data, form.get());
    EXPECT_EQ(form->Color(), data.Colors[csButtonFace]);
    PostMessageA(w, CN_SkinActive, 0, SkinActiveLParam);
    ASSERT_TRUE(PumpUntil([&] { return skin->FormState == 1; }));
    EXPECT_EQ(skinFormEvents, 2);
    EXPECT_EQ(ClientOf(w).Width(), client.Width());
    EXPECT_EQ(ClientOf(w).Height(), client.Height());

    const int W = WindowOf(w).Width(), H = WindowOf(w).Height();
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, W, H);
    HGDIOBJ old = SelectObject(memory, bitmap);
    EXPECT_EQ(SendMessageA(w, CN_SkinPaintFrame, reinterpret_cast<WPARAM>(memory), SkinCookie), SkinCookie);
    EXPECT_EQ(ProbeSkin::Decode(GetPixel(memory, 1, H / 2)).Id, idLeft);
    EXPECT_EQ(ProbeSkin::Decode(GetPixel(memory, W / 2, 2)).Id, idTop);
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    EXPECT_EQ(SendMessageA(w, CN_SkinPing, 0, SkinCookie), SkinCookie);
    EXPECT_EQ(SendMessageA(w, CN_SkinPing, 0, 0), 1);

    // A changed skin is re-applied without the client area moving.
    SendMessageA(w, CN_SkinChange, 0, 0);
    EXPECT_EQ(skin->FormState, 1u);
    EXPECT_EQ(skinFormEvents, 3);
    EXPECT_EQ(ClientOf(w).Height(), client.Height());

    skin->UnSubclass();
    PumpFor(30);
    EXPECT_EQ(form->Color(), colour);
    EXPECT_EQ(SendMessageA(w, CN_SkinPing, 0, SkinCookie), 0);
    EXPECT_EQ(ClientOf(w).Width(), client.Width());
    EXPECT_EQ(ClientOf(w).Height(), client.Height());
    data.OnBeforeSkinForm = TOnSkinForm();
    data.OnAfterSkinForm = TOnSkinForm();
}

TWinSkinForm* skinToFree = nullptr;
void UnskinAndFree(TObject*, HWND, AnsiString)
{
    if (TWinSkinForm* skin = std::exchange(skinToFree, nullptr)) {
        skin->UnSubclass();
        delete skin;
    }
}
void UnskinAndFreeForControl(TComponent*, TSkinData*, TControl*, TControl*, AnsiString, TComponent*&)
{
    UnskinAndFree(nullptr, nullptr, AnsiString());
}
void UnskinAndFreeOnResize(TObject*) { UnskinAndFree(nullptr, nullptr, AnsiString()); }
// The program's own skin for a media player, built in its choice of a
// control's skin, with a hook of the program on the form that unskins the
// window at the first message the form gets after: the skin's set-up makes
// its button panel, a child of the form.
struct UnskinningHook {
    TWndMethod saved;
    bool armed = false;
    void Proc(TMessage& message)
    {
        if (std::exchange(armed, false))
            UnskinAndFree(nullptr, nullptr, AnsiString());
        saved(message);
    }
};
UnskinningHook formHook;
void BuildSkinThatUnskinsInItsSetUp(TComponent*, TSkinData*, TControl* parent, TControl* control, AnsiString,
                                    TComponent*& skinned)
{
    if (!dynamic_cast<TMediaPlayer*>(control))
        return;
    formHook.saved = parent->WindowProc;
    parent->WindowProc = TWndMethod(&formHook, &UnskinningHook::Proc);
    formHook.armed = true;
    skinned = new TSkinMP(control);
}
// The form's main menu: "&File" with one item under it, returned.
TMenuItem* FileMenuOn(TForm& form, const char* itemCaption)
{
    auto* menu = new TMainMenu(&form);
    auto* file = new TMenuItem(&form);
    file->SetCaption("&File");
    menu->Items()->Add(file);
    auto* item = new TMenuItem(&form);
    item->SetCaption(itemCaption);
    file->Add(item);
    form.SetMenu(menu);
    return item;
}

void UnskinAndFreeForMeasure(TObject*, TCanvas*, int&, int&) { UnskinAndFree(nullptr, nullptr, AnsiString()); }
// The command of the main-menu item whose measuring frees the skin.
UINT measuredCommand = 0;

TSkinData& ApplicationButtonSkin();
TSkinData& IconButtonSkin();

// A window procedure that frees the form skin (through the handler above)
// when it gets freeingMessage: a bare window's own, or one the program
// put over another window's after skinning (hookSaved).
UINT freeingMessage = 0;
LRESULT CALLBACK FreeingTheSkin(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == freeingMessage)
        UnskinAndFree(nullptr, window, AnsiString());
    return DefWindowProcA(window, message, wParam, lParam);
}
// A bare child of the window at x, of the window class, with a control
// skin of its own.
TSkinControl* SkinnedBareChild(HWND frame, const char* windowClass, int x, TWinSkinFormBase* formSkin)
{
    HWND child = CreateWindowExA(0, windowClass, "", WS_CHILD | WS_VISIBLE, x, 20, 60, 40, frame, nullptr,
                                 GetModuleHandleA(nullptr), nullptr);
    auto* skin = new TSkinControl(nullptr);
    skin->Inithwnd(child, &FrameSkin(), formSkin->ControlCanvas(), formSkin);
    return skin;
}
// The pointer comes onto the middle of a bare child.
void MoveOnto(HWND child)
{
    const TRect r = WindowOf(child);
    SetCursorPos((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    SendMessageA(child, WM_MOUSEMOVE, 0, MAKELPARAM(30, 20));
}
const char* const kFreeingClass = "FormSkinTestFreeing";
// A bare child whose procedure frees the form skin, which the mouse came
// onto: the form skin's hot control.
void HotFreeingChild(HWND frame, int x)
{
    MoveOnto(SkinnedBareChild(frame, kFreeingClass, x, skinToFree)->Handle());
}
const char* const kMDIChildClass = "FormSkinTestMDIChild";
void MakeMDIClient(HWND frame)
{
    CLIENTCREATESTRUCT client{};
    CreateWindowExA(0, "MDICLIENT", nullptr, WS_CHILD | WS_VISIBLE, 0, 0, 100, 100, frame, nullptr,
                    GetModuleHandleA(nullptr), &client);
}
WNDPROC hookSaved = nullptr;
LRESULT CALLBACK FreeingHook(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == freeingMessage)
        UnskinAndFree(nullptr, window, AnsiString());
    return CallWindowProcW(hookSaved, window, message, wParam, lParam);
}
// An MDI client that the program hooked before the skin came.
void MakeHookedMDIClient(HWND frame)
{
    MakeMDIClient(frame);
    HWND client = FindWindowExA(frame, nullptr, "MDICLIENT", nullptr);
    hookSaved =
        reinterpret_cast<WNDPROC>(SetWindowLongPtrW(client, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&FreeingHook)));
}

// The form skin's call-outs into the program, each with a handler that
// unskins the window inside it (directly, or through a modal box while an
// unskin is pending): the skin does not touch itself after the call-out.
// The form skin lies on memory that is put out of reach when it is freed,
// so a read of it afterwards faults as well as a write.
TEST_F(FormSkinTest, AHandlerThatFreesTheFormSkinInsideACallOutIsNotFollowedIntoIt)
{
    const char* const freeingClass = kFreeingClass;
    RegisterTestClass(freeingClass, FreeingTheSkin);
    RegisterTestClass(kMDIChildClass, DefMDIChildProcA);
    // Who frees the skin: a handler of the program on the skin component,
    // or a window procedure at freeAt.
    enum class Freer {
        AfterSkinHandler,
        SkinControlHandler,
        ProgramsSkinSetUp,
        MeasureHandler,
        ResizeHandler,
        WindowProcedure
    };
    struct Case {
        const char* callOut;
        Freer freer;
        UINT freeAt;
        // Skinned and activated before the call-out is made.
        bool skinnedFirst;
        TSkinData& (*data)();
        void (*trigger)(HWND);
        // Made in the bare window before it is skinned.
        void (*prepare)(HWND) = nullptr;
        // The window the program hooks after skinning; else the bare
        // window's own procedure frees.
        HWND (*hooked)(HWND) = nullptr;
    };
    const auto activate = [](HWND w) { PostMessageA(w, CN_SkinActive, 0, SkinActiveLParam); };
    const auto repaintFrame = [](HWND w) {
        RedrawWindow(w, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
    };
    const auto makeAndDestroyMDIChild = [](HWND w) {
        HWND client = FindWindowExA(w, nullptr, "MDICLIENT", nullptr);
        HWND child = CreateMDIWindowA(kMDIChildClass, "child", WS_VISIBLE, 0, 0, 120, 80, client,
                                      GetModuleHandleA(nullptr), 0);
        SendMessageA(client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(child), 0);
    };
    const Case cases[] = {
        {"after-skin handler at activation", Freer::AfterSkinHandler, 0, false, FrameSkin, activate},
        {"after-skin handler at a skin change", Freer::AfterSkinHandler, 0, true, FrameSkin,
         [](HWND w) { SendMessageA(w, CN_SkinChange, 0, 0); }},
        {"the title-button question while the frame paints", Freer::WindowProcedure, CN_SkinButtonVisible, true,
         ApplicationButtonSkin, repaintFrame},
        {"the program's choice of a control's skin at activation", Freer::SkinControlHandler, 0, false, FrameSkin,
         activate},
        {"the set-up of a skin the program built in its choice", Freer::ProgramsSkinSetUp, 0, false, FrameSkin,
         activate},
        {"the program's measuring of a main-menu item", Freer::MeasureHandler, 0, true, FrameSkin,
         [](HWND w) {
             MEASUREITEMSTRUCT measure{};
             measure.CtlType = ODT_MENU;
             measure.itemID = measuredCommand;
             SendMessageA(w, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&measure));
         }},
        {"the window's icon at activation", Freer::WindowProcedure, WM_GETICON, false, FrameSkin, activate},
        {"the application's icon while the frame paints", Freer::WindowProcedure, WM_GETICON, true, IconButtonSkin,
         repaintFrame, nullptr, [](HWND) { return Application->Handle(); }},
        {"the window's caption at activation", Freer::WindowProcedure, WM_GETTEXT, false, FrameSkin, activate},
        {"the window's caption while the frame paints", Freer::WindowProcedure, WM_GETTEXT, true, FrameSkin,
         repaintFrame},
        {"the MDI client told of the frame's activation", Freer::WindowProcedure, WM_NCACTIVATE, true, FrameSkin,
         [](HWND w) { SendMessageA(w, WM_NCACTIVATE, FALSE, 0); }, MakeMDIClient,
         [](HWND w) { return FindWindowExA(w, nullptr, "MDICLIENT", nullptr); }},
        // The program hooked the client before the skin came.
        {"the MDI client destroying a child", Freer::WindowProcedure, WM_MDIDESTROY, true, FrameSkin,
         makeAndDestroyMDIChild, MakeHookedMDIClient},
        {"the window sized to the skin's frame at activation", Freer::WindowProcedure, WM_WINDOWPOSCHANGED, false,
         FrameSkin, activate},
        {"the form's resize handler as its layout is stepped at a skin change", Freer::ResizeHandler, 0, true,
         FrameSkin, [](HWND w) { SendMessageA(w, CN_SkinChange, 0, 0); }},
        // A bare window's skin is changed by the manager.
        {"the window sized to the frame of a changed skin", Freer::WindowProcedure, WM_WINDOWPOSCHANGED, true,
         FrameSkin, [](HWND) { skinToFree->SkinChange(); }},
        {"the MDI client asked for its active child while the frame paints", Freer::WindowProcedure,
         WM_MDIGETACTIVE, true, FrameSkin, repaintFrame, MakeHookedMDIClient},
        {"the MDI client asked for its active child after one is destroyed", Freer::WindowProcedure,
         WM_MDIGETACTIVE, true, FrameSkin, makeAndDestroyMDIChild, MakeHookedMDIClient},
        // A bare control is told that the mouse left it.
        {"the hot control told it was left as the window deactivates", Freer::WindowProcedure, CM_MOUSELEAVE, true,
         FrameSkin,
         [](HWND w) {
             HotFreeingChild(w, 20);
             SendMessageA(w, WM_NCACTIVATE, FALSE, 0);
         }},
        {"the hot control told it was left as the hover timer finds the pointer outside", Freer::WindowProcedure,
         CM_MOUSELEAVE, true, FrameSkin,
         [](HWND w) {
             HotFreeingChild(w, 20);
             POINT away{200, 150};
             ClientToScreen(w, &away);
             SetCursorPos(away.x, away.y);
             PumpUntil([] { return skinToFree == nullptr; }, 1000);
         }},
        {"the hot control told it was left as another control takes the mouse", Freer::WindowProcedure,
         CM_MOUSELEAVE, true, FrameSkin,
         [](HWND w) {
             HotFreeingChild(w, 20);
             HotFreeingChild(w, 120);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.callOut);
        TSkinData& data = c.data();
        std::unique_ptr<TForm> form;
        HWND w = nullptr;
        TWinSkinForm* skin = nullptr;
        if (c.freer != Freer::WindowProcedure) {
            form = std::make_unique<TForm>(nullptr);
            form->SetBounds(60, 60, 360, 220);
            auto* button = new TButton(form.get());
            button->SetParent(form.get());
            if (c.freer == Freer::ProgramsSkinSetUp) {
                auto* player = new TMediaPlayer(form.get());
                player->SetParent(form.get());
                player->SetBounds(10, 60, 240, 30);
            }
            if (c.freer == Freer::MeasureHandler) {
                TMenuItem* measured = FileMenuOn(*form, "Open");
                measured->OnMeasureItem = TMenuMeasureItemEvent(&UnskinAndFreeForMeasure);
                measuredCommand = measured->Command();
            }
            form->Show();
            PumpFor(50);
            w = form->Handle();
            skin = new Fenced<TWinSkinForm>(form.get(), w, "TForm");
            skin->InitTform(&data, form.get());
        } else {
            w = Make("Freeing", WS_OVERLAPPEDWINDOW, 400, 240, c.hooked ? kClass : freeingClass);
            if (c.prepare)
                c.prepare(w);
            skin = new Fenced<TWinSkinForm>(nullptr, w, c.hooked ? kClass : freeingClass);
            skin->InitDlg(&data);
        }
        if (c.skinnedFirst) {
            PostMessageA(w, CN_SkinActive, 0, SkinActiveLParam);
            ASSERT_TRUE(PumpUntil([&] { return skin->FormState == 1; }));
            PumpFor(50);
        }
        if (c.freer == Freer::AfterSkinHandler)
            data.OnAfterSkinForm = TOnSkinForm(&UnskinAndFree);
        if (c.freer == Freer::SkinControlHandler)
            data.OnSkinControl = TOnSkinControl(&UnskinAndFreeForControl);
        if (c.freer == Freer::ResizeHandler)
            form->OnResize = TNotifyEvent(&UnskinAndFreeOnResize);
        if (c.freer == Freer::ProgramsSkinSetUp)
            data.OnSkinControl = TOnSkinControl(&BuildSkinThatUnskinsInItsSetUp);
        const HWND hooked = c.hooked ? c.hooked(w) : nullptr;
        if (hooked)
            hookSaved = reinterpret_cast<WNDPROC>(
                SetWindowLongPtrW(hooked, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&FreeingHook)));
        freeingMessage = c.freeAt;
        skinToFree = skin;
        int written = 0, faults = 0;
        {
            FreedMemoryWatch watch;
            c.trigger(w);
            PumpFor(50);
            written = watch.WrittenBlocks();
            faults = watch.Faults();
        }
        if (hooked)
            SetWindowLongPtrW(hooked, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(hookSaved));
        data.OnAfterSkinForm = TOnSkinForm();
        data.OnSkinControl = TOnSkinControl();
        if (form)
            form->OnResize = TNotifyEvent();
        freeingMessage = 0;
        EXPECT_EQ(skinToFree, nullptr) << "the handler ran";
        EXPECT_EQ(written, 0) << "freed objects were written to";
        EXPECT_EQ(faults, 0) << "freed memory was read";
        EXPECT_EQ(SendMessageA(w, CN_SkinPing, 0, SkinCookie), 0) << "the window is unskinned";
        // A hook the program put on a window of this case goes with it.
        if (!form)
            DestroyWindow(w);
    }
}

// The frame-painting number without the cookie is not the skin's: the
// form's own procedure gets it and nothing is painted.
TEST_F(FormSkinTest, APaintFrameWithoutTheCookieGoesOnToTheFormsOwnProcedure)
{
    WindowProcRecorder recorder;
    auto form = std::make_unique<TForm>(nullptr);
    form->SetBounds(60, 60, 360, 220);
    form->Show();
    PumpFor(50);
    recorder.saved = form->WindowProc;
    form->WindowProc = TWndMethod(&recorder, &WindowProcRecorder::Proc);
    const HWND w = form->Handle();
    auto* skin = new TWinSkinForm(form.get(), w, "TForm");
    skin->InitTform(&FrameSkin(), form.get());
    PostMessageA(w, CN_SkinActive, 0, SkinActiveLParam);
    ASSERT_TRUE(PumpUntil([&] { return skin->FormState == 1; }));

    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 40, 40);
    HGDIOBJ old = SelectObject(memory, bitmap);
    const RECT all{0, 0, 40, 40};
    FillRect(memory, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    auto seen = [&] { return std::count(recorder.seen.begin(), recorder.seen.end(), CN_SkinPaintFrame); };

    SendMessageA(w, CN_SkinPaintFrame, reinterpret_cast<WPARAM>(memory), 0);
    EXPECT_EQ(seen(), 1) << "without the cookie";
    EXPECT_EQ(GetPixel(memory, 1, 20), RGB(0, 0, 0)) << "and nothing painted";
    EXPECT_EQ(SendMessageA(w, CN_SkinPaintFrame, 0, SkinCookie), SkinCookie);
    EXPECT_EQ(seen(), 1) << "the cookie without a DC is answered, not passed on";

    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    form.reset();
}

// ---- the hot control skin of a bare window ----

std::map<HWND, int> mouseLeaves;
// When set, the program takes the skins off its controls at the next leave.
TWinSkinFormBase* unskinnedAtLeave = nullptr;

LRESULT CALLBACK CountingMouseLeaves(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == CM_MOUSELEAVE) {
        ++mouseLeaves[window];
        if (unskinnedAtLeave)
            std::exchange(unskinnedAtLeave, nullptr)->DeleteControls();
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// Nothing tells a bare child window that the mouse left it: the form skin
// tells the control skin that last had the mouse, when the window
// deactivates, when its timer finds the pointer outside, and when another
// control takes the mouse; a skin freed meanwhile is forgotten.
TEST_F(FormSkinTest, TheHotControlOfABareWindowLeavesOnDeactivationAndOnTheTimer)
{
    const char* const childClass = "FormSkinTestHotChild";
    RegisterTestClass(childClass, CountingMouseLeaves);
    HWND w = Make();
    TWinSkinForm* formSkin = Skin(w);
    TSkinControl* const firstSkin = SkinnedBareChild(w, childClass, 20, formSkin);
    TSkinControl* const secondSkin = SkinnedBareChild(w, childClass, 120, formSkin);
    const HWND first = firstSkin->Handle(), second = secondSkin->Handle();
    mouseLeaves.clear();

    MoveOnto(first);
    EXPECT_EQ(formSkin->HotControl(), firstSkin);
    SendMessageA(w, WM_NCACTIVATE, FALSE, 0);
    EXPECT_EQ(mouseLeaves[first], 1) << "deactivated";
    EXPECT_EQ(formSkin->HotControl(), nullptr);

    SendMessageA(w, WM_NCACTIVATE, TRUE, 0);
    MoveOnto(first);
    PumpFor(400);
    EXPECT_EQ(mouseLeaves[first], 1) << "the pointer is still on it";
    MoveOnto(second);
    EXPECT_EQ(mouseLeaves[first], 2) << "another control took the mouse";
    EXPECT_EQ(formSkin->HotControl(), secondSkin);
    SetCursorPos(5, 5);
    EXPECT_TRUE(PumpUntil([&] { return mouseLeaves[second] == 1; }, 1000)) << "the timer";
    EXPECT_EQ(formSkin->HotControl(), nullptr);

    MoveOnto(second);
    delete secondSkin;
    EXPECT_EQ(formSkin->HotControl(), nullptr) << "a freed skin is forgotten";
    SendMessageA(w, WM_NCACTIVATE, FALSE, 0);
    EXPECT_EQ(mouseLeaves[second], 1);
}

// The program takes the skins off the window's controls as the hot control
// hears that the mouse left it for another: the other's skin, freed, does
// not become the hot one (its timer would tell the freed skin to leave).
TEST_F(FormSkinTest, AControlUnskinnedAsTheHotOneLeavesIsNotMadeHot)
{
    const char* const childClass = "FormSkinTestHotChild";
    RegisterTestClass(childClass, CountingMouseLeaves);
    HWND w = Make();
    TWinSkinForm* formSkin = Skin(w);
    const HWND first = SkinnedBareChild(w, childClass, 20, formSkin)->Handle();
    const HWND second = SkinnedBareChild(w, childClass, 120, formSkin)->Handle();
    MoveOnto(first);
    ASSERT_NE(formSkin->HotControl(), nullptr);
    unskinnedAtLeave = formSkin;
    FreedMemoryWatch watch;
    MoveOnto(second);
    EXPECT_EQ(unskinnedAtLeave, nullptr) << "the program took the skins off";
    EXPECT_TRUE(formSkin->ControlSkins().empty());
    EXPECT_EQ(formSkin->HotControl(), nullptr);
    SetCursorPos(5, 5);
    PumpFor(400);
    EXPECT_EQ(watch.WrittenBlocks(), 0);
    EXPECT_EQ(watch.Faults(), 0);
}

// A probe skin of its own, with the menu bar, menu items and popup menus
// skinned.
std::unique_ptr<TSkinData> NewMenuSkin()
{
    auto data = std::make_unique<TSkinData>(nullptr);
    data->LoadFromFile(PROBE_PACKAGE);
    data->SetSkinControls(data->SkinControls() << xcMainMenu << xcMenuItem << xcPopupMenu);
    return data;
}

TSkinData& MenuSkin()
{
    static TSkinData* data = NewMenuSkin().release();
    return *data;
}

bool InWindowRegion(HWND window, int x, int y)
{
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    const bool inside = GetWindowRgn(window, region) != ERROR && PtInRegion(region, x, y);
    DeleteObject(region);
    return inside;
}

// A new skin whose window size stays as it was still gets its region and
// reaches the popup menus the form gained meanwhile.
TEST_F(FormSkinTest, ASkinChangeAtTheSameSizeRebuildsTheRegionAndSkinsThePopupMenus)
{
    // This test changes its skin's pictures: a copy of its own, which
    // outlives the form and its skin.
    const std::unique_ptr<TSkinData> changing = NewMenuSkin();
    TSkinData& data = *changing;
    auto form = std::make_unique<TForm>(nullptr);
    form->SetBounds(60, 60, 360, 220);
    form->Show();
    PumpFor(50);
    const HWND w = form->Handle();
    auto* skin = new TWinSkinForm(form.get(), w, "TForm");
    skin->InitTform(&data, form.get());
    PostMessageA(w, CN_SkinActive, 0, SkinActiveLParam);
    ASSERT_TRUE(PumpUntil([&] { return skin->FormState == 1; }));
    const TRect before = WindowOf(w);
    const int x = before.Width() / 2, y = 3;
    ASSERT_TRUE(skin->HasRegion());
    EXPECT_TRUE(InWindowRegion(w, x, y)) << "the title bar is part of the window";
    auto* popup = new TPopupMenu(form.get());
    auto* item = new TMenuItem(form.get());
    item->SetCaption("Copy");
    popup->Items()->Add(item);
    EXPECT_FALSE(popup->OwnerDraw());

    // The new title picture is all key colour: see-through.
    TBitmap* top = data.BorderTop->Map.get();
    top->Canvas()->Brush()->SetColor(SkinKeyColor);
    top->Canvas()->FillRect(Rect(0, 0, top->Width(), top->Height()));
    SendMessageA(w, CN_SkinChange, 0, 0);
    PumpFor(50);
    EXPECT_EQ(WindowOf(w), before) << "the same size";
    EXPECT_FALSE(InWindowRegion(w, x, y)) << "the region follows the new title picture";
    EXPECT_TRUE(popup->OwnerDraw()) << "the popup menu is drawn by the skin";
    EXPECT_TRUE(static_cast<bool>(item->OnDrawItem));
}

// A skin change gives a grid's fixed cells and an inner form the skin's
// colour, whether or not the grid has a scrolling skin of its own; when
// the skin lets go each gets its own colour back, and a grid freed in
// between is not touched.
TEST_F(FormSkinTest, ASkinChangeColoursGridsAndInnerFormsAndUnskinningGivesTheirColoursBack)
{
    for (bool scrolling : {false, true}) {
        SCOPED_TRACE(scrolling ? "with the scrolling skins" : "without the scrolling skins");
        const std::unique_ptr<TSkinData> data = NewMenuSkin();
        data->SetSkinControls(scrolling ? data->SkinControls() << xcScrollbar : data->SkinControls() >> xcScrollbar);
        const TColor face = data->Colors[csButtonFace];
        auto form = std::make_unique<TForm>(nullptr);
        form->SetBounds(60, 60, 360, 240);
        auto grid = [&](int top) {
            auto* g = new TStringGrid(form.get());
            g->SetParent(form.get());
            g->SetBounds(10, top, 300, 80);
            g->SetFixedColor(clRed);
            return g;
        };
        TStringGrid* kept = grid(10);
        TStringGrid* freed = grid(100);
        auto* inner = new TForm(form.get());
        inner->SetColor(clLime);
        form->Show();
        PumpFor(50);
        const HWND w = form->Handle();
        auto* skin = new TWinSkinForm(form.get(), w, "TForm");
        skin->InitTform(data.get(), form.get());
        PostMessageA(w, CN_SkinActive, 0, SkinActiveLParam);
        ASSERT_TRUE(PumpUntil([&] { return skin->FormState == 1; }));
        EXPECT_EQ(kept->FixedColor(), scrolling ? face : clRed) << "before the skin changes";

        SendMessageA(w, CN_SkinChange, 0, 0);
        EXPECT_EQ(kept->FixedColor(), face);
        EXPECT_EQ(freed->FixedColor(), face);
        EXPECT_EQ(inner->Color(), face);
        {
            FreedMemoryWatch watch;
            delete freed;
            skin->UnSubclass();
            EXPECT_EQ(watch.WrittenBlocks(), 0) << "freed objects were written to";
        }
        EXPECT_EQ(kept->FixedColor(), clRed);
        EXPECT_EQ(inner->Color(), clLime);
    }
}

// While a form is skinned its scroll bars are off and its main menu's
// items are drawn by the skin; unskinned, the items draw themselves again.
TEST_F(FormSkinTest, AFormsScrollBarsGoAndItsMainMenuIsDrawnByTheSkin)
{
    auto form = std::make_unique<TForm>(nullptr);
    TMenuItem* open = FileMenuOn(*form, "&Open");
    TMainMenu* menu = form->Menu();
    form->SetBounds(60, 60, 360, 220);
    form->SetAutoScroll(true);
    form->Show();
    PumpFor(50);

    auto* skin = new TWinSkinForm(form.get(), form->Handle(), "TForm");
    skin->InitTform(&MenuSkin(), form.get());
    PostMessageA(form->Handle(), CN_SkinActive, 0, SkinActiveLParam);
    ASSERT_TRUE(PumpUntil([&] { return skin->FormState == 1; }));
    EXPECT_FALSE(form->AutoScroll());
    EXPECT_TRUE(menu->OwnerDraw());
    EXPECT_TRUE(static_cast<bool>(open->OnDrawItem));
    ASSERT_NE(skin->MenuBar(), nullptr);
    EXPECT_EQ(GetMenu(form->Handle()), nullptr) << "the rebuilt menu is still drawn in the frame";

    skin->UnSubclass();
    PumpFor(30);
    EXPECT_FALSE(menu->OwnerDraw());
    EXPECT_FALSE(static_cast<bool>(open->OnDrawItem));
    EXPECT_EQ(GetMenu(form->Handle()), menu->Handle());
}

// A form whose window menu is not its Menu gets no bar from the skin: its
// frame stays the system's, which shows that menu above the client area,
// and the menu stays on the window while skinned and after.
TEST_F(FormSkinTest, AFormsWindowMenuWithoutItsMenuStaysShownByTheSystem)
{
    auto form = std::make_unique<TForm>(nullptr);
    form->SetBounds(60, 60, 360, 220);
    form->Show();
    PumpFor(50);
    const HWND w = form->Handle();
    HMENU windowMenu = CreateMenu();
    AppendMenuA(windowMenu, MF_STRING, 42, "&Window");
    ASSERT_TRUE(SetMenu(w, windowMenu));
    PumpFor(30);
    const TRect clientBefore = ClientOf(w);

    auto* skin = new TWinSkinForm(form.get(), w, "TForm");
    skin->InitTform(&MenuSkin(), form.get());
    PostMessageA(w, CN_SkinActive, 0, SkinActiveLParam);
    ASSERT_TRUE(PumpUntil([&] { return skin->FormState == 1; }));
    PumpFor(50);
    EXPECT_EQ(skin->MenuBar(), nullptr) << "no bar without the form's Menu";
    EXPECT_FALSE(skin->FrameFlag()) << "the system's frame";
    EXPECT_EQ(GetMenu(w), windowMenu);
    EXPECT_EQ(ClientOf(w), clientBefore);
    MENUBARINFO bar{};
    bar.cbSize = sizeof bar;
    ASSERT_TRUE(GetMenuBarInfo(w, OBJID_MENU, 0, &bar));
    POINT clientTop{0, 0};
    ClientToScreen(w, &clientTop);
    // The bar's rectangle takes the line under it, the client's first row.
    EXPECT_GE(bar.rcBar.bottom - bar.rcBar.top, GetSystemMetrics(SM_CYMENU));
    EXPECT_LE(bar.rcBar.bottom - 1, clientTop.y) << "the menu bar lies above the client area";
    EXPECT_GE(bar.rcBar.top, WindowOf(w).Top);

    skin->UnSubclass();
    PumpFor(30);
    EXPECT_EQ(GetMenu(w), windowMenu);
    EXPECT_EQ(ClientOf(w), clientBefore);
}

// A form without a caption has no skinned frame to draw a bar in: the
// system keeps drawing its menu, also after the menu changed.
TEST_F(FormSkinTest, AFormWithoutACaptionKeepsItsMenuWhenTheMenuChanges)
{
    auto form = std::make_unique<TForm>(nullptr);
    auto* menu = new TMainMenu(form.get());
    auto* file = new TMenuItem(form.get());
    file->SetCaption("&File");
    menu->Items()->Add(file);
    form->SetMenu(menu);
    form->SetBorderStyle(bsNone);
    form->SetBounds(60, 60, 360, 220);
    form->Show();
    PumpFor(50);
    const HWND w = form->Handle();
    ASSERT_NE(GetMenu(w), nullptr);

    auto* skin = new TWinSkinForm(form.get(), w, "TForm");
    skin->InitTform(&MenuSkin(), form.get());
    PostMessageA(w, CN_SkinActive, 0, SkinActiveLParam);
    ASSERT_TRUE(PumpUntil([&] { return skin->FormState == 1; }));
    EXPECT_EQ(skin->Border(), sbsNone);
    EXPECT_EQ(skin->MenuBar(), nullptr);
    EXPECT_EQ(GetMenu(w), menu->Handle());

    file->SetCaption("&Document");
    PumpFor(30);
    EXPECT_NE(GetMenu(w), nullptr) << "the changed menu stays on the window";
    EXPECT_EQ(GetMenu(w), menu->Handle());
    skin->UnSubclass();
}

TEST_F(FormSkinTest, TheCaptionIsReadWideAndAsTheWindowsAnsiText)
{
    HWND w = Make("参数设置");
    EXPECT_EQ(GetFormCaption(w), L"参数设置");
    EXPECT_EQ(GetFormCaptionA(w), AnsiString("参数设置"));
    // The ANSI reading stops at its 1000-byte buffer.
    const std::string longCaption(1500, 'x');
    SetWindowTextA(w, longCaption.c_str());
    EXPECT_EQ(GetFormCaption(w).size(), 1500u);
    EXPECT_EQ(GetFormCaptionA(w).Length(), 999);
}

TEST(MDIChildBand, KeepsTheSystemsCaptionHeight)
{
    EXPECT_EQ(MDIChildBand(18, 4, 30), 0) << "a higher skin title";
    EXPECT_EQ(MDIChildBand(18, 4, 22), 0);
    EXPECT_EQ(MDIChildBand(18, 4, 15), 7);
}

// ---- MDI ----

class MDIFormSkinTest : public FormSkinTest {
protected:
    void SetUp() override
    {
        RegisterTestClass("FormSkinTestMDIChild", DefMDIChildProcA);
        frame = Make("MDI frame");
        CLIENTCREATESTRUCT ccs{nullptr, 1000};
        client = CreateWindowExA(0, "MDICLIENT", "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 300, 150, frame,
                                 nullptr, GetModuleHandleA(nullptr), &ccs);
        ASSERT_NE(client, nullptr);
    }

    HWND NewChild(DWORD style = WS_OVERLAPPEDWINDOW | WS_VISIBLE)
    {
        MDICREATESTRUCTA create{"FormSkinTestMDIChild", "Child", GetModuleHandleA(nullptr), 0, 0, 160, 100,
                                style, 0};
        return reinterpret_cast<HWND>(SendMessageA(client, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&create)));
    }

    HWND frame = nullptr;
    HWND client = nullptr;
};

TEST_F(MDIFormSkinTest, TheClientIsSubclassedWhileTheFrameIsSkinned)
{
    const LONG_PTR clientProc = GetWindowLongPtrA(client, GWLP_WNDPROC);
    TSkinData& data = FrameSkin();
    data.SetMenuUpdate(true);
    TWinSkinForm* skin = Skin(frame);
    EXPECT_NE(GetWindowLongPtrA(client, GWLP_WNDPROC), clientProc);

    // The client loses its scroll bars while it is framed by the skin.
    SetWindowLongPtrA(client, GWL_STYLE, GetWindowLongPtrA(client, GWL_STYLE) | WS_HSCROLL);
    SetWindowPos(client, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
    EXPECT_EQ(GetWindowLongPtrA(client, GWL_STYLE) & WS_HSCROLL, 0);

    // Menu updates stand still while a child is created, and come back
    // once no child is left.
    HWND child = NewChild();
    ASSERT_NE(child, nullptr);
    EXPECT_FALSE(data.MenuUpdate());
    SendMessageA(client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(child), 0);
    EXPECT_TRUE(data.MenuUpdate());

    skin->UnSubclass();
    EXPECT_EQ(GetWindowLongPtrA(client, GWLP_WNDPROC), clientProc);
}

TEST_F(MDIFormSkinTest, AMaximisedChildPostsNothingWithoutAClientToRedraw)
{
    NeedSkinManager()->MDIClient = nullptr;
    HWND child = NewChild(WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_MAXIMIZE);
    ASSERT_NE(child, nullptr);
    MSG stray{};
    while (PeekMessageA(&stray, reinterpret_cast<HWND>(-1), CN_SkinMDIRedraw, CN_SkinMDIRedraw, PM_REMOVE)) {
    }
    // Activated by a sent message, so no pump takes a stray thread message
    // away before it is looked for.
    auto* skin = new TWinSkinForm(nullptr, child, "FormSkinTestMDIChild");
    skins_.push_back(skin);
    skin->InitDlg(&FrameSkin());
    SendMessageA(child, CN_SkinActive, 0, SkinActiveLParam);
    EXPECT_EQ(skin->FormState, 1u);
    EXPECT_EQ(skin->WindowState(), swsMax);
    EXPECT_FALSE(PeekMessageA(&stray, reinterpret_cast<HWND>(-1), CN_SkinMDIRedraw, CN_SkinMDIRedraw, PM_REMOVE));
    skin->UnSubclass();
    FreeSkinManager();
}

// ---- input on the title bar ----

LPARAM ScreenAt(HWND window, int x, int y)
{
    const TRect r = WindowOf(window);
    return MAKELPARAM(r.Left + x, r.Top + y);
}

// The pointer really rests there (the hover timer reads it) and the frame
// gets the mouse messages for that point.
void MoveTo(HWND window, int x, int y)
{
    const TRect r = WindowOf(window);
    SetCursorPos(r.Left + x, r.Top + y);
    SendMessageA(window, WM_NCMOUSEMOVE, HTCAPTION, ScreenAt(window, x, y));
}

void Press(HWND window, int x, int y) { SendMessageA(window, WM_NCLBUTTONDOWN, HTCAPTION, ScreenAt(window, x, y)); }
void Release(HWND window, int x, int y) { SendMessageA(window, WM_NCLBUTTONUP, HTCAPTION, ScreenAt(window, x, y)); }

void Click(HWND window, int x, int y)
{
    MoveTo(window, x, y);
    Press(window, x, y);
    Release(window, x, y);
}

// Centres of the probe skin's right-anchored buttons in a window W wide.
int CloseX(int W) { return W - 36 + 14; }
int MaximiseX(int W) { return W - 64 + 14; }
int MinimiseX(int W) { return W - 92 + 14; }
constexpr int ButtonY = 15;

TEST_F(FormSkinTest, TheCaptionAnswersHitTestsAsCaption)
{
    HWND w = Make();
    Skin(w);
    const int W = WindowOf(w).Width();
    struct Case {
        int x, y;
        LRESULT code;
    };
    const Case cases[] = {
        {W / 2, 15, HTCAPTION},
        {CloseX(W), ButtonY, HTCAPTION},
        {MaximiseX(W), ButtonY, HTCAPTION},
        {MinimiseX(W), ButtonY, HTCAPTION},
        {W / 2, 60, HTCLIENT},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SendMessageA(w, WM_NCHITTEST, 0, ScreenAt(w, c.x, c.y)), c.code) << c.x << "," << c.y;
}

TEST_F(FormSkinTest, TitleButtonsLightUpPressAndLeave)
{
    HWND w = Make();
    TWinSkinForm* skin = Skin(w);
    const int W = WindowOf(w).Width();

    MoveTo(w, CloseX(W), ButtonY);
    EXPECT_EQ(HitAt(w, CloseX(W), ButtonY).Frame, 3) << "hot";
    Press(w, CloseX(W), ButtonY);
    EXPECT_EQ(HitAt(w, CloseX(W), ButtonY).Frame, 2) << "pressed";
    // Released elsewhere: nothing happens; the button goes back once the
    // pointer has left it.
    MoveTo(w, W / 2, ButtonY);
    Release(w, W / 2, ButtonY);
    PumpFor(100);
    EXPECT_TRUE(IsWindow(w));
    EXPECT_EQ(skin->HotObject(), nullptr);
    EXPECT_EQ(HitAt(w, CloseX(W), ButtonY).Frame, 1);

    // The timer sees the pointer leave without a message from the frame.
    MoveTo(w, MaximiseX(W), ButtonY);
    EXPECT_EQ(HitAt(w, MaximiseX(W), ButtonY).Frame, 3);
    SetCursorPos(5, 5);
    EXPECT_TRUE(PumpUntil([&] { return skin->HotObject() == nullptr; }, 1000));
    EXPECT_EQ(HitAt(w, MaximiseX(W), ButtonY).Frame, 1);
}

// A title button acts on the release of its own press, and on nothing
// else: not on a press slid onto it from another button, not on a release
// without a press on the frame, not on a press from before the window lost
// the activation.
TEST_F(FormSkinTest, ATitleButtonActsOnlyOnTheReleaseOfItsOwnPress)
{
    struct Case {
        const char* what;
        void (*gesture)(HWND w, int W);
        bool closed;
    };
    const Case cases[] = {
        {"pressed and released on Close",
         [](HWND w, int W) {
             MoveTo(w, CloseX(W), ButtonY);
             Press(w, CloseX(W), ButtonY);
             Release(w, CloseX(W), ButtonY);
         },
         true},
        {"pressed on Minimise, slid onto Close and released",
         [](HWND w, int W) {
             MoveTo(w, MinimiseX(W), ButtonY);
             Press(w, MinimiseX(W), ButtonY);
             MoveTo(w, CloseX(W), ButtonY);
             Release(w, CloseX(W), ButtonY);
         },
         false},
        {"released on Close without a press",
         [](HWND w, int W) {
             MoveTo(w, CloseX(W), ButtonY);
             Release(w, CloseX(W), ButtonY);
         },
         false},
        {"released on Close after its press was released elsewhere",
         [](HWND w, int W) {
             MoveTo(w, CloseX(W), ButtonY);
             Press(w, CloseX(W), ButtonY);
             MoveTo(w, W / 2, ButtonY);
             Release(w, W / 2, ButtonY);
             MoveTo(w, CloseX(W), ButtonY);
             Release(w, CloseX(W), ButtonY);
         },
         false},
        {"pressed on Close, released there after the window was inactive",
         [](HWND w, int W) {
             MoveTo(w, CloseX(W), ButtonY);
             Press(w, CloseX(W), ButtonY);
             SendMessageA(w, WM_NCACTIVATE, FALSE, 0);
             SendMessageA(w, WM_NCACTIVATE, TRUE, 0);
             MoveTo(w, CloseX(W), ButtonY);
             Release(w, CloseX(W), ButtonY);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HWND w = Make();
        Skin(w);
        c.gesture(w, WindowOf(w).Width());
        PumpFor(150);
        EXPECT_EQ(!IsWindow(w), c.closed);
        if (IsWindow(w)) {
            EXPECT_FALSE(IsIconic(w)) << "nothing minimised";
            DestroyWindow(w);
        }
    }
}

// An untouched window wakes the program for nothing: the hover timer runs
// only while a title button is hot.
TEST_F(FormSkinTest, TheHoverTimerRunsOnlyWhileSomethingIsHot)
{
    HWND w = Make();
    TWinSkinForm* skin = Skin(w);
    const int W = WindowOf(w).Width();
    SetCursorPos(5, 5);
    PumpFor(300);
    EXPECT_FALSE(skin->TimerEnabled());

    MoveTo(w, MaximiseX(W), ButtonY);
    ASSERT_NE(skin->HotObject(), nullptr);
    EXPECT_TRUE(skin->TimerEnabled());

    SetCursorPos(5, 5);
    EXPECT_TRUE(PumpUntil([&] { return skin->HotObject() == nullptr; }, 1000));
    EXPECT_TRUE(PumpUntil([&] { return !skin->TimerEnabled(); }, 1000));
}

TEST_F(FormSkinTest, AnInactiveWindowLightsNoButton)
{
    HWND w = Make();
    TWinSkinForm* skin = Skin(w);
    const int W = WindowOf(w).Width();
    SendMessageA(w, WM_NCACTIVATE, FALSE, 0);
    MoveTo(w, CloseX(W), ButtonY);
    EXPECT_EQ(skin->HotObject(), nullptr);
    EXPECT_EQ(HitAt(w, CloseX(W), ButtonY).Frame, 4);
}

struct ButtonCase {
    const char* what;
    DWORD style;
    int (*x)(int);
    bool greyClose;
    bool closed, maximised, minimised;
};

class TitleButtonActionTest : public FormSkinTest, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(TitleButtonActionTest, ClickActsOnlyWhenEnabled)
{
    const ButtonCase& c = GetParam();
    HWND w = Make("Buttons", c.style);
    Skin(w);
    if (c.greyClose)
        EnableMenuItem(GetSystemMenu(w, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
    const int W = WindowOf(w).Width();
    Click(w, c.x(W), ButtonY);
    PumpFor(150);
    EXPECT_EQ(!IsWindow(w), c.closed);
    if (IsWindow(w)) {
        EXPECT_EQ(IsZoomed(w) != FALSE, c.maximised);
        EXPECT_EQ(IsIconic(w) != FALSE, c.minimised);
    }
}

constexpr DWORD kNoMaximise = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX;

INSTANTIATE_TEST_SUITE_P(
    Buttons, TitleButtonActionTest,
    ::testing::Values(ButtonCase{"close", WS_OVERLAPPEDWINDOW, CloseX, false, true, false, false},
                      ButtonCase{"close greyed", WS_OVERLAPPEDWINDOW, CloseX, true, false, false, false},
                      ButtonCase{"maximise", WS_OVERLAPPEDWINDOW, MaximiseX, false, false, true, false},
                      ButtonCase{"maximise disabled", kNoMaximise, MaximiseX, false, false, false, false},
                      ButtonCase{"minimise", WS_OVERLAPPEDWINDOW, MinimiseX, false, false, false, true}),
    [](const auto& info) {
        std::string name = info.param.what;
        for (char& ch : name)
            if (ch == ' ')
                ch = '_';
        return name;
    });

TEST_F(FormSkinTest, MaximiseThenRestoreFromTheSamePlace)
{
    HWND w = Make();
    TWinSkinForm* skin = Skin(w);
    Click(w, MaximiseX(WindowOf(w).Width()), ButtonY);
    ASSERT_TRUE(PumpUntil([&] { return IsZoomed(w) != FALSE; }));
    PumpFor(50);
    const int W = WindowOf(w).Width();
    EXPECT_EQ(HitAt(w, MaximiseX(W), ButtonY).Id, idRestore);
    Click(w, MaximiseX(W), ButtonY);
    EXPECT_TRUE(PumpUntil([&] { return !IsZoomed(w); }));
    EXPECT_EQ(skin->WindowState(), swsNormal);
}

// Off the title buttons a double click anywhere on the frame maximises a
// window with a maximise box and restores it again; on a button it does
// not, and a window without the box stays as it is.
TEST_F(FormSkinTest, ADoubleClickOnTheFrameOffTheButtonsMaximisesAndRestores)
{
    struct Case {
        const char* where;
        WPARAM code;
        TPoint (*at)(int W, int H);
    };
    const Case cases[] = {
        {"caption", HTCAPTION, [](int W, int) { return TPoint{W / 2, 15}; }},
        {"left border", HTLEFT, [](int, int H) { return TPoint{1, H / 2}; }},
        {"bottom border", HTBOTTOM, [](int W, int H) { return TPoint{W / 2, H - 2}; }},
        {"top edge", HTTOP, [](int W, int) { return TPoint{W / 2, 1}; }},
    };
    for (const Case& c : cases) {
        HWND w = Make();
        Skin(w);
        auto doubleClick = [&] {
            const TRect r = WindowOf(w);
            const TPoint p = c.at(r.Width(), r.Height());
            SendMessageA(w, WM_NCLBUTTONDBLCLK, c.code, ScreenAt(w, p.X, p.Y));
        };
        doubleClick();
        EXPECT_TRUE(PumpUntil([&] { return IsZoomed(w) != FALSE; })) << c.where;
        doubleClick();
        EXPECT_TRUE(PumpUntil([&] { return !IsZoomed(w); })) << c.where;
        DestroyWindow(w);
    }

    HWND w = Make();
    Skin(w);
    SendMessageA(w, WM_NCLBUTTONDBLCLK, HTCAPTION, ScreenAt(w, MinimiseX(WindowOf(w).Width()), ButtonY));
    HWND fixed = Make("Fixed", kNoMaximise);
    Skin(fixed);
    SendMessageA(fixed, WM_NCLBUTTONDBLCLK, HTCAPTION, ScreenAt(fixed, WindowOf(fixed).Width() / 2, 15));
    PumpFor(150);
    EXPECT_FALSE(IsZoomed(w)) << "on a title button";
    EXPECT_FALSE(IsIconic(w)) << "on a title button";
    EXPECT_FALSE(IsZoomed(fixed)) << "without a maximise box";
}

// The window's scroll bars and the menu bar's buttons are not the frame a
// double click maximises from.
TEST_F(FormSkinTest, ADoubleClickOnAScrollBarOrAMenuBarButtonDoesNotMaximise)
{
    HWND w = Make("Scrolling", WS_OVERLAPPEDWINDOW | WS_VSCROLL);
    HMENU bar = CreateMenu();
    AppendMenuA(bar, MF_STRING, 100, "&Help");
    SetMenu(w, bar);
    TWinSkinForm* skin = Skin(w);
    ASSERT_NE(skin->MenuBar(), nullptr);
    const TRect window = WindowOf(w);
    POINT onBar{ClientOf(w).Right + GetSystemMetrics(SM_CXVSCROLL) / 2, ClientOf(w).Bottom / 2};
    ClientToScreen(w, &onBar);
    // The system's answer is a modal scroll that ends with the button's
    // release.
    PostMessageA(w, WM_LBUTTONUP, 0, 0);
    SendMessageA(w, WM_NCLBUTTONDBLCLK, HTVSCROLL, MAKELPARAM(onBar.x, onBar.y));
    const TRect& button = skin->MenuBar()->Buttons().front()->Rect;
    SendMessageA(w, WM_NCLBUTTONDBLCLK, HTMENU,
                 ScreenAt(w, (button.Left + button.Right) / 2, (button.Top + button.Bottom) / 2));
    PumpFor(150);
    EXPECT_FALSE(IsZoomed(w));
    EXPECT_EQ(WindowOf(w).Width(), window.Width());
}

TEST_F(FormSkinTest, APressWithASystemButtonCodeLeavesTheSkinnedFrame)
{
    HWND w = Make();
    Skin(w);
    const int W = WindowOf(w).Width();
    // Where the system would have its buttons, left of the skin's.
    const int x = W - 120;
    for (WPARAM code : {HTCLOSE, HTMAXBUTTON, HTMINBUTTON}) {
        EXPECT_EQ(SendMessageA(w, WM_NCLBUTTONDOWN, code, ScreenAt(w, x, 10)), 0);
        EXPECT_EQ(HitAt(w, x, 10).Id, idTop) << code;
    }
    PumpFor(50);
    EXPECT_TRUE(IsWindow(w));
    EXPECT_FALSE(IsZoomed(w));
}

TEST_F(FormSkinTest, RestingOnATitleButtonShowsItsHintOnceAndHidesIt)
{
    HWND w = Make();
    Skin(w);
    TSkinData& data = FrameSkin();
    ASSERT_TRUE(data.Options().Contains(xoCaptionButtonHint));
    Application->SetHintPause(150);
    Application->SetHintHidePause(600);
    const DWORD start = GetTickCount();
    MoveTo(w, CloseX(WindowOf(w).Width()), ButtonY);
    EXPECT_TRUE(PumpUntil([&] { return data.IsHint(); }, 2000));
    EXPECT_GE(GetTickCount() - start, 250u) << "twice the hint pause";
    EXPECT_TRUE(PumpUntil([&] { return !data.IsHint(); }, 2000));
    PumpFor(400);
    EXPECT_FALSE(data.IsHint()) << "once";
    SetCursorPos(5, 5);
    PumpFor(300);
    EXPECT_EQ(data.HintCounter, 0);
    Application->SetHintPause(500);
    Application->SetHintHidePause(2500);
}

TEST(SysBtnHint, ByAction)
{
    const std::pair<int, const char*> cases[] = {{0, "Close"},    {9, "Close"},    {62, "Close"},    {1, "Maximize"},
                                                 {22, "Maximize"}, {2, "Minimize"}, {7, "Minimize"}, {23, "Minimize"},
                                                 {60, "Minimize"}, {8, "Restore"},  {61, "Restore"},  {3, ""},
                                                 {50, ""}};
    for (const auto& [action, hint] : cases)
        EXPECT_STREQ(GetSysBtnHint(action).c_str(), hint) << action;
}

// The system menu is a modal menu: a timer of the thread looks for it and
// ends it.
bool systemMenuSeen = false;
void CALLBACK EndTheMenu(HWND, UINT, UINT_PTR id, DWORD)
{
    HWND menu = FindWindowA("#32768", nullptr);
    systemMenuSeen = menu && IsWindowVisible(menu);
    EndMenu();
    KillTimer(nullptr, id);
}

TEST_F(FormSkinTest, TheSystemMenuOpensByAltSpaceAndOnTheCaption)
{
    HWND w = Make();
    Skin(w);
    const int W = WindowOf(w).Width();
    auto opened = [&](auto&& open) {
        systemMenuSeen = false;
        SetTimer(nullptr, 0, 200, EndTheMenu);
        open();
        PumpFor(50);
        return systemMenuSeen;
    };
    EXPECT_TRUE(opened([&] { SendMessageA(w, WM_SYSCOMMAND, SC_KEYMENU, ' '); }));
    PumpFor(600);  // past the double-click time
    EXPECT_TRUE(opened([&] { SendMessageA(w, WM_NCRBUTTONDOWN, HTCAPTION, ScreenAt(w, W / 2, 15)); }));
    EXPECT_TRUE(IsWindow(w));
}

TEST_F(FormSkinTest, AMenuAboutToOpenIsTheSystemMenuOrTheMenuBars)
{
    TSkinManage* manager = NeedSkinManager();
    HWND w = Make();
    Skin(w);
    HMENU other = CreatePopupMenu();
    SendMessageA(w, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(GetSystemMenu(w, FALSE)), MAKELPARAM(0, TRUE));
    EXPECT_EQ(manager->Menus().MenuKind, mkSystemMenu);
    SendMessageA(w, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(other), 0);
    EXPECT_EQ(manager->Menus().MenuKind, mkMenuBar);
    DestroyMenu(other);
    skins_.back()->UnSubclass();
    FreeSkinManager();
}

// The commands the window's own procedure gets: (message, wParam).
std::vector<std::pair<UINT, WPARAM>> commandsSeen;

LRESULT CALLBACK RecordingCommands(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND || message == WM_SYSCOMMAND)
        commandsSeen.emplace_back(message, wParam);
    return DefWindowProcA(window, message, wParam, lParam);
}

TEST_F(FormSkinTest, ASystemCommandAsAMenuCommandActsThroughTheSystemCommand)
{
    const char* const commandClass = "FormSkinTestCommands";
    RegisterTestClass(commandClass, RecordingCommands);
    HWND w = Make("Commands", WS_OVERLAPPEDWINDOW, 400, 240, commandClass);
    Skin(w, commandClass);
    using Seen = std::vector<std::pair<UINT, WPARAM>>;
    commandsSeen.clear();
    SendMessageA(w, WM_COMMAND, 1000, 0);
    PumpFor(50);
    EXPECT_EQ(commandsSeen, (Seen{{WM_COMMAND, 1000}})) << "an ordinary command id passes on unchanged, alone";
    commandsSeen.clear();
    SendMessageA(w, WM_COMMAND, SC_MAXIMIZE, 0);
    EXPECT_TRUE(PumpUntil([&] { return IsZoomed(w) != FALSE; }));
    EXPECT_EQ(commandsSeen, (Seen{{WM_SYSCOMMAND, SC_MAXIMIZE}})) << "as the system command only";
    SendMessageA(w, WM_COMMAND, SC_CLOSE, 0);
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(w); }));
}

// The manager's "unskin all": the frame the window had before it was skinned
// comes back, pixel for pixel, around a client area of the same size.
TEST_F(FormSkinTest, UnskinningEveryWindowBringsTheNativeFrameBack)
{
    TSkinManage* manager = NeedSkinManager();
    manager->AddSkinData(&FrameSkin());
    manager->On = true;
    manager->State = 1;
    HWND w = Make();
    const TRect client = ClientOf(w), outer = WindowOf(w);
    const int W = outer.Width(), H = outer.Height();
    const POINT points[] = {{W / 2, 4}, {W / 2, 12}, {1, H / 2}, {W - 2, H / 2}, {W / 2, H - 2}, {W - 20, 12}};
    auto pixels = [&] {
        std::vector<COLORREF> seen;
        HDC dc = GetWindowDC(w);
        for (const POINT& p : points)
            seen.push_back(GetPixel(dc, p.x, p.y));
        ReleaseDC(w, dc);
        return seen;
    };
    const std::vector<COLORREF> native = pixels();
    EXPECT_EQ(ProbeSkin::Decode(native[0]).Id, 0) << "the native caption is none of the skin's colours";

    ASSERT_TRUE(manager->AddForm(w));
    TWinSkinFormBase* skin = manager->FindSkinForm(w);
    ASSERT_TRUE(PumpUntil([&] { return skin->FormState == 1; }));
    PumpFor(50);
    EXPECT_EQ(HitAt(w, WindowOf(w).Width() / 2, 4).Id, idTop) << "skinned";

    manager->RequestingData = &FrameSkin();
    manager->SetAction(2, 10);
    ASSERT_TRUE(PumpUntil([&] { return !manager->ActionPending() && manager->Forms().empty(); }));
    PumpFor(100);
    EXPECT_FALSE(manager->On);
    EXPECT_EQ(WindowOf(w).Width(), outer.Width());
    EXPECT_EQ(WindowOf(w).Height(), outer.Height());
    EXPECT_EQ(ClientOf(w).Width(), client.Width());
    EXPECT_EQ(ClientOf(w).Height(), client.Height());
    const std::vector<COLORREF> after = pixels();
    for (std::size_t i = 0; i < native.size(); ++i)
        EXPECT_EQ(after[i], native[i]) << "at " << points[i].x << "," << points[i].y;
    manager->RemoveSkinData(&FrameSkin());
    FreeSkinManager();
}

TEST(SysMenuItems, EnabledAsWindowsOffersThemAndNeverWhenGreyed)
{
    const TSkinFormIcons both = TSkinFormIcons() << sbiMax << sbiMin;
    const TSkinFormIcons none;
    struct Case {
        UINT command;
        UINT menuState;
        TSkinWindowState state;
        TSkinFormIcons icons;
        bool sizeable;
        bool enabled;
    };
    const Case cases[] = {
        {SC_RESTORE, 0, swsNormal, both, true, false},
        {SC_RESTORE, 0, swsMax, both, true, true},
        {SC_RESTORE, 0, swsMin, both, true, true},
        {SC_MOVE, 0, swsNormal, both, true, true},
        {SC_MOVE, 0, swsMax, both, true, false},
        {SC_MOVE, 0, swsMin, both, true, true},
        {SC_SIZE, 0, swsNormal, both, true, true},
        {SC_SIZE, 0, swsNormal, both, false, false},
        {SC_SIZE, 0, swsMax, both, true, false},
        {SC_SIZE, 0, swsMin, both, true, false},
        {SC_MINIMIZE, 0, swsNormal, both, true, true},
        {SC_MINIMIZE, 0, swsNormal, none, true, false},
        {SC_MINIMIZE, 0, swsMin, both, true, false},
        {SC_MAXIMIZE, 0, swsNormal, both, true, true},
        {SC_MAXIMIZE, 0, swsNormal, none, true, false},
        {SC_MAXIMIZE, 0, swsMax, both, true, false},
        {SC_CLOSE, 0, swsNormal, both, true, true},
        {SC_CLOSE, 0, swsMax, none, false, true},
        // Greyed or disabled alone is enough, not only both together.
        {SC_CLOSE, MFS_GRAYED, swsNormal, both, true, false},
        {SC_CLOSE, MFS_DISABLED, swsNormal, both, true, false},
        {SC_CLOSE, MFS_GRAYED | MFS_DISABLED, swsNormal, both, true, false},
        {SC_MAXIMIZE, MFS_GRAYED, swsNormal, both, true, false},
        {SC_CLOSE, MFS_CHECKED, swsNormal, both, true, true},
        {0xF200, 0, swsNormal, none, false, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SysMenuItemEnabled(c.command, c.menuState, c.state, c.icons, c.sizeable), c.enabled)
            << std::hex << c.command << " state " << c.menuState << " window " << c.state;
    const std::pair<UINT, int> images[] = {
        {SC_RESTORE, 0}, {SC_MAXIMIZE, 1}, {SC_MINIMIZE, 2}, {SC_CLOSE, 3}, {SC_MOVE, -1}, {SC_SIZE, -1}};
    for (const auto& [command, image] : images)
        EXPECT_EQ(SysMenuItemImage(command), image) << std::hex << command;
}

// A skin manager with the probe skin and its hook, so that popup-menu
// windows get their skin. The test attaches its own form skins, which stay
// outside the manager's list, unless it lets the manager make them.
class ManagedFormSkinTest : public FormSkinTest {
protected:
    void SetUp() override
    {
        CreateFormSkin = nullptr;
        manager = NeedSkinManager();
        manager->AddSkinData(&FrameSkin());
        manager->On = true;
        manager->InstallHook();
    }
    void TearDown() override
    {
        FormSkinTest::TearDown();
        manager->RemoveSkinData(&FrameSkin());
        FreeSkinManager();
        CreateFormSkin = &NewWinSkinForm;
    }

    // Opens the system menu, with Alt+Space unless `open` does it; `look`
    // runs once it is shown and painted, then the menu is ended unless
    // `look` chose an item.
    void WhileOpen(HWND w, const std::function<void(HWND menuWindow)>& look,
                   const std::function<void()>& open = nullptr)
    {
        current = this;
        pending = look;
        SetTimer(nullptr, 0, 250, Look);
        if (open)
            open();
        else
            SendMessageA(w, WM_SYSCOMMAND, SC_KEYMENU, ' ');
        PumpFor(100);
        current = nullptr;
    }

    // Clicks the item at a position of the open menu as the user does.
    static void ClickItem(HMENU menu, int position)
    {
        RECT r{};
        ASSERT_TRUE(GetMenuItemRect(nullptr, menu, static_cast<UINT>(position), &r));
        UserClickAt((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }

    static int Position(TPopupMenu* popup, UINT command)
    {
        for (int i = 0; i < popup->Items()->Count(); ++i)
            if (popup->Items()->Items(i)->Tag() == static_cast<int>(command))
                return i;
        return -1;
    }

    TSkinManage* manager = nullptr;

private:
    static void CALLBACK Look(HWND, UINT, UINT_PTR id, DWORD)
    {
        KillTimer(nullptr, id);
        HWND menu = FindWindowA("#32768", nullptr);
        if (current && current->pending && menu && IsWindowVisible(menu)) {
            auto look = std::move(current->pending);
            look(menu);
            // A chosen item closes the menu; a refused one leaves it open.
            SetTimer(nullptr, 0, 250, Look);
            return;
        }
        EndMenu();
    }
    static inline ManagedFormSkinTest* current = nullptr;
    std::function<void(HWND)> pending;
};

TEST_F(ManagedFormSkinTest, TheSystemMenuIsAPopupDrawnByTheSkinWithTheWindowsItemStates)
{
    HWND w = Make();
    TWinSkinForm* skin = Skin(w);
    struct Seen {
        bool skinned = false;
        std::string left, item;
        int kind = -1;
    } seen;
    WhileOpen(w, [&](HWND menu) {
        seen.skinned = manager->Menus().Find(menu) != nullptr;
        seen.kind = manager->Menus().MenuKind;
        RECT r{};
        GetWindowRect(menu, &r);
        HDC dc = GetWindowDC(menu);
        seen.left = Probe(GetPixel(dc, 1, (r.bottom - r.top) / 2));
        RECT item{};
        GetMenuItemRect(nullptr, skin->SysPopup()->Handle(), 0, &item);
        seen.item = Probe(GetPixel(dc, item.right - r.left - 10, (item.top + item.bottom) / 2 - r.top));
        ReleaseDC(menu, dc);
    });
    EXPECT_TRUE(seen.skinned);
    EXPECT_EQ(seen.kind, mkSystemMenu);
    EXPECT_EQ(seen.left, "MenuBackground 1 left");
    EXPECT_EQ(seen.item, "MenuItem 1 centre");
    EXPECT_EQ(manager->Menus().Count(), 0) << "its skin goes with the menu window";

    TPopupMenu* popup = skin->SysPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->Tag(), 33333);
    EXPECT_TRUE(popup->OwnerDraw());
    EXPECT_EQ(popup->Images(), FrameSkin().MenuImages());
    HMENU system = GetSystemMenu(w, FALSE);
    ASSERT_EQ(popup->Items()->Count(), GetMenuItemCount(system));
    const std::pair<UINT, bool> states[] = {{SC_RESTORE, false}, {SC_MOVE, true},     {SC_SIZE, true},
                                            {SC_MINIMIZE, true}, {SC_MAXIMIZE, true}, {SC_CLOSE, true}};
    for (const auto& [command, enabled] : states) {
        const int at = Position(popup, command);
        ASSERT_GE(at, 0) << std::hex << command;
        EXPECT_EQ(popup->Items()->Items(at)->Enabled(), enabled) << std::hex << command;
        EXPECT_EQ(popup->Items()->Items(at)->ImageIndex(), SysMenuItemImage(command));
    }
}

TEST_F(ManagedFormSkinTest, ASystemMenuItemActsWhenEnabledAndNotWhenGreyed)
{
    HWND w = Make();
    TWinSkinForm* skin = Skin(w);
    EnableMenuItem(GetSystemMenu(w, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
    WhileOpen(w, [&](HWND) {
        TPopupMenu* popup = skin->SysPopup();
        ClickItem(popup->Handle(), Position(popup, SC_CLOSE));
    });
    PumpFor(150);
    ASSERT_TRUE(IsWindow(w)) << "greyed Close";
    EXPECT_FALSE(skin->SysPopup()->Items()->Items(Position(skin->SysPopup(), SC_CLOSE))->Enabled());

    PumpFor(600);  // past the double-click time
    WhileOpen(w, [&](HWND) {
        TPopupMenu* popup = skin->SysPopup();
        ClickItem(popup->Handle(), Position(popup, SC_MAXIMIZE));
    });
    EXPECT_TRUE(PumpUntil([&] { return IsZoomed(w) != FALSE; }));
}

// A message box is a dialog of user32: the manager's hook gives it a form
// skin of its own, attached as a bare window, which draws the skinned
// frame, keeps the buttons in their order and goes with the box.
struct MessageBoxLook {
    bool skinned = false;
    unsigned state = 0;
    bool dialogBorder = false;
    int captionId = 0;
    std::vector<int> buttonOrder;
};
MessageBoxLook messageBoxLook;

void CALLBACK LookAtTheMessageBox(HWND, UINT, UINT_PTR id, DWORD)
{
    HWND box = FindWindowA("#32770", "Skinned box");
    if (!box)
        return;
    KillTimer(nullptr, id);
    auto* skin = dynamic_cast<TWinSkinForm*>(SkinManager->FindSkinForm(box));
    messageBoxLook.skinned = skin != nullptr;
    if (skin) {
        messageBoxLook.state = skin->FormState;
        messageBoxLook.dialogBorder = skin->Border() == sbsDialog;
        messageBoxLook.captionId = HitAt(box, WindowOf(box).Width() / 2, 2).Id;
    }
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (const int id = GetDlgCtrlID(child); id == IDYES || id == IDNO)
            messageBoxLook.buttonOrder.push_back(id);
    PostMessageA(box, WM_COMMAND, IDNO, 0);
}

TEST_F(ManagedFormSkinTest, AMessageBoxGetsTheSkinnedFrameThroughTheHook)
{
    CreateFormSkin = &NewWinSkinForm;
    messageBoxLook = {};
    const UINT_PTR timer = SetTimer(nullptr, 0, 150, LookAtTheMessageBox);
    EXPECT_EQ(MessageBoxA(nullptr, "Text of the box", "Skinned box", MB_YESNO), IDNO);
    KillTimer(nullptr, timer);
    EXPECT_TRUE(messageBoxLook.skinned);
    EXPECT_EQ(messageBoxLook.state, 1u);
    EXPECT_TRUE(messageBoxLook.dialogBorder);
    EXPECT_EQ(messageBoxLook.captionId, idTop);
    EXPECT_EQ(messageBoxLook.buttonOrder, (std::vector<int>{IDYES, IDNO})) << "the tab order stays";
    manager->DeleteDeleted();
    EXPECT_TRUE(manager->Forms().empty()) << "its form skin went with it";
}

TEST_F(FormSkinTest, ADisabledCloseIsNotReachedThroughTheIcon)
{
    HWND w = Make();
    TWinSkinForm* skin = Skin(w);
    EnableMenuItem(GetSystemMenu(w, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
    // The probe skin's system-menu button sits at (8, 7), 16 pixels wide.
    const int x = 16, y = 15;
    SendMessageA(w, WM_NCLBUTTONDBLCLK, HTCAPTION, ScreenAt(w, x, y));
    PumpFor(100);
    EXPECT_TRUE(IsWindow(w)) << "double click on the icon";

    // The second of two quick clicks on the icon: the first opened the
    // menu (ended at once), the second would close.
    MoveTo(w, x, y);
    ASSERT_NE(skin->HotObject(), nullptr);
    SetTimer(nullptr, 0, 100, EndTheMenu);
    skin->PopSysmenu({0, 0});
    MoveTo(w, x, y);
    skin->PopSysmenu({0, 0});
    PumpFor(100);
    EXPECT_TRUE(IsWindow(w)) << "second click on the icon";

    EnableMenuItem(GetSystemMenu(w, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_ENABLED);
    PumpFor(600);
    SendMessageA(w, WM_NCLBUTTONDBLCLK, HTCAPTION, ScreenAt(w, x, y));
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(w); })) << "enabled again, the double click closes";
}

// Two clicks on the icon within the double-click time: the first opens the
// system menu (ended at once here), the second closes the window; two
// clicks further apart open the menu twice.
TEST_F(FormSkinTest, ASecondClickOnTheIconWithinTheDoubleClickTimeCloses)
{
    // The probe skin's system-menu button sits at (8, 7), 16 pixels wide.
    const int x = 16, y = 15;
    for (bool quick : {false, true}) {
        SCOPED_TRACE(quick ? "quick" : "slow");
        HWND w = Make();
        Skin(w);
        systemMenuSeen = false;
        SetTimer(nullptr, 0, 100, EndTheMenu);
        Click(w, x, y);
        ASSERT_TRUE(systemMenuSeen) << "the first click opens the system menu";
        if (!quick)
            PumpFor(GetDoubleClickTime() + 100);
        systemMenuSeen = false;
        SetTimer(nullptr, 0, 100, EndTheMenu);
        Click(w, x, y);
        PumpFor(150);
        EXPECT_EQ(!IsWindow(w), quick);
        EXPECT_EQ(systemMenuSeen, !quick) << "the second click opens it again";
        if (IsWindow(w))
            DestroyWindow(w);
    }
}

// The probe skin with its minimise button made the application's own:
// action 50, shown as the window answers (Visibility 1500).
// The probe skin whose minimise button shows the window's icon instead.
TSkinData& IconButtonSkin()
{
    static TSkinData* data = [] {
        SkinEntries entries = EntriesOf(FileBytes(PROBE_PACKAGE));
        std::string& ini = IniOf(entries);
        ini = WithIniValue(ini, "Button.Minimize", "Action", "3");
        auto* d = new TSkinData(nullptr);
        EXPECT_TRUE(LoadFrameSkin(*d, PackBytes(Unpacked(PartsOf(entries)))));
        return d;
    }();
    return *data;
}

TSkinData& ApplicationButtonSkin()
{
    static TSkinData* data = [] {
        SkinEntries entries = EntriesOf(FileBytes(PROBE_PACKAGE));
        std::string& ini = IniOf(entries);
        ini = WithIniValue(ini, "Button.Minimize", "Action", "50");
        ini = WithIniValue(ini, "Button.Minimize", "Visibility", "1500");
        auto* d = new TSkinData(nullptr);
        EXPECT_TRUE(LoadFrameSkin(*d, PackBytes(Unpacked(PartsOf(entries)))));
        return d;
    }();
    return *data;
}

// What the window answers when asked whether a title button shows, what it
// was asked (Visibility, Action), and the title-button actions posted to it.
LRESULT buttonAnswer = 0;
std::vector<std::pair<WPARAM, LPARAM>> buttonQuestions;
std::vector<WPARAM> buttonActions;

LRESULT CALLBACK AnsweringTitleButtons(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == CN_SkinButtonVisible) {
        buttonQuestions.emplace_back(wParam, lParam);
        return buttonAnswer;
    }
    if (message == CN_SkinTitleButton)
        buttonActions.push_back(wParam);
    return DefWindowProcA(window, message, wParam, lParam);
}

// A title button of the application's own is shown as the window says and
// posts its action to the window when clicked.
TEST_F(FormSkinTest, AnApplicationsTitleButtonShowsAsTheWindowSaysAndPostsItsAction)
{
    const char* const answeringClass = "FormSkinTestTitleButtons";
    RegisterTestClass(answeringClass, AnsweringTitleButtons);
    TSkinData& data = ApplicationButtonSkin();
    for (LRESULT answer : {0, 1}) {
        SCOPED_TRACE(answer);
        buttonAnswer = answer;
        buttonQuestions.clear();
        buttonActions.clear();
        HWND w = Make("Own button", WS_OVERLAPPEDWINDOW, 400, 240, answeringClass);
        TWinSkinForm* skin = Skin(w, answeringClass, data);
        const auto own = std::find_if(skin->SysButtons().begin(), skin->SysButtons().end(),
                                      [](const auto& button) { return button->Data->Action == 50; });
        ASSERT_NE(own, skin->SysButtons().end());
        EXPECT_EQ((*own)->Visible, answer > 0);
        ASSERT_FALSE(buttonQuestions.empty()) << "the window is asked";
        EXPECT_EQ(buttonQuestions.front(), (std::pair<WPARAM, LPARAM>{1500, 50}));
        const int W = WindowOf(w).Width();
        EXPECT_EQ(HitAt(w, MinimiseX(W), ButtonY).Id, answer > 0 ? idMinimise : idTop);
        // A press where no button shows is the caption's: the system would
        // start moving the window.
        if (answer > 0) {
            Click(w, MinimiseX(W), ButtonY);
            PumpFor(50);
            EXPECT_EQ(buttonActions, std::vector<WPARAM>{50});
            EXPECT_FALSE(IsIconic(w)) << "its own action, not the system's";
        }
        DestroyWindow(w);
    }
}

// Skinned through the manager's hook, closed and destroyed: nothing stays listed
// and no handles are left.
TEST_F(FormSkinTest, ManyWindowsLeaveNothingBehind)
{
    TSkinManage* manager = NeedSkinManager();
    manager->AddSkinData(&FrameSkin());
    manager->On = true;
    manager->InstallHook();
    auto cycle = [&] {
        HWND w = CreateWindowExA(0, kClass, "Many", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 120, nullptr,
                                 nullptr, GetModuleHandleA(nullptr), nullptr);
        // The manager's hook saw the window's activation.
        TWinSkinFormBase* skin = manager->FindSkinForm(w);
        ASSERT_NE(skin, nullptr);
        EXPECT_TRUE(PumpUntil([&] { return skin->FormState == 1; }, 1000));
        SendMessageA(w, WM_CLOSE, 0, 0);
        EXPECT_FALSE(IsWindow(w));
        EXPECT_EQ(skin->FormState, 6u);
        manager->DeleteDeleted();
        EXPECT_EQ(manager->FindSkinForm(w), nullptr);
        PumpFor(5);
    };
    auto threadWindows = [] {
        int count = 0;
        EnumThreadWindows(
            GetCurrentThreadId(), [](HWND, LPARAM p) { return ++*reinterpret_cast<int*>(p), TRUE; },
            reinterpret_cast<LPARAM>(&count));
        return count;
    };
    cycle();
    PumpFor(20);
    const int gdi = FreeGdiSlots(), windows = threadWindows();
    for (int i = 0; i < 200; ++i)
        cycle();
    PumpFor(20);
    EXPECT_TRUE(manager->Forms().empty());
    EXPECT_EQ(FreeGdiSlots(), gdi);
    EXPECT_EQ(threadWindows(), windows);
    manager->RemoveSkinData(&FrameSkin());
    FreeSkinManager();
}

// ---- older systems ----
//
// This x64 program never runs on the 9x family, NT 4 or systems before
// Vista; the form skin's paths for them read the version from WinVersion
// alone, so a test plays each system by setting it.

TEST(OlderSystems, TheVersionIsReadFromWinVersion)
{
    struct Case {
        unsigned version;
        bool nt, nineX, ntBefore5;
        int major, minor;
    };
    const Case cases[] = {{kWin98, false, true, false, 4, 10},
                          {kNT4, true, false, true, 4, 0},
                          {kWin2000, true, false, false, 5, 0},
                          {kVista, true, false, false, 6, 0}};
    for (const Case& c : cases) {
        OlderSystem system(c.version);
        EXPECT_EQ(WinNT(), c.nt) << std::hex << c.version;
        EXPECT_EQ(Win9x(), c.nineX) << std::hex << c.version;
        EXPECT_EQ(WinNTBefore5(), c.ntBefore5) << std::hex << c.version;
        EXPECT_EQ(WinMajorVersion(), c.major) << std::hex << c.version;
        EXPECT_EQ(WinMinorVersion(), c.minor) << std::hex << c.version;
    }
}

// Systems before Vista refuse the non-client metrics with the padded
// border width: the caption font asks with 340 bytes there.
TEST(OlderSystems, TheNonClientMetricsSizeFollowsTheSystem)
{
    const std::pair<unsigned, UINT> cases[] = {{kWin98, 340}, {kNT4, 340}, {kWinXP, 340}, {kVista, 344}};
    for (const auto& [version, size] : cases) {
        OlderSystem system(version);
        EXPECT_EQ(NonClientMetricsSize(), size) << std::hex << version;
        NONCLIENTMETRICSA metrics{};
        metrics.cbSize = NonClientMetricsSize();
        EXPECT_TRUE(SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, metrics.cbSize, &metrics, 0));
        EXPECT_NE(metrics.lfCaptionFont.lfFaceName[0], 0) << std::hex << version;
    }
}

// The 9x family cannot draw the skinned system menu: skinning a window
// there switches it off in the skin; elsewhere it stays.
TEST_F(FormSkinTest, On9xTheSkinnedSystemMenuIsSwitchedOff)
{
    const std::pair<unsigned, bool> cases[] = {{kWin98, false}, {kNT4, true}, {kWin2000, true}, {WinVersion, true}};
    for (const auto& [version, kept] : cases) {
        OlderSystem system(version);
        const std::unique_ptr<TSkinData> data = NewMenuSkin();
        data->SetSkinControls(data->SkinControls() << xcSystemMenu);
        HWND w = Make();
        auto skin = std::make_unique<TWinSkinForm>(nullptr, w, kClass);
        skin->InitDlg(data.get());
        EXPECT_EQ(data->SkinControls().Contains(xcSystemMenu), kept) << std::hex << version;
        skin->UnSubclass();
    }
}

// Windows 2000 alone gives a window without an owner the caption icon.
TEST_F(FormSkinTest, OnlyWindows2000GivesAnUnownedWindowTheCaptionIcon)
{
    const std::pair<unsigned, bool> cases[] = {{kWin2000, true}, {kWinXP, false}, {kNT4, false}, {WinVersion, false}};
    for (const auto& [version, caption] : cases) {
        OlderSystem system(version);
        HWND w = Make();
        auto skin = std::make_unique<TWinSkinForm>(nullptr, w, kClass);
        skin->InitDlg(&FrameSkin());
        EXPECT_EQ(skin->Icons().Contains(sbicaption), caption) << std::hex << version;
        skin->UnSubclass();
    }
}

// Gives the window a bar with File, whose drop-down holds Open (42).
HMENU GiveFileMenu(HWND window)
{
    HMENU bar = CreateMenu();
    HMENU file = CreatePopupMenu();
    AppendMenuA(file, MF_STRING, 42, "&Open");
    AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), "&File");
    SetMenu(window, bar);
    return file;
}

// Items of a bare window's menu measured by their text: the 9x family
// draws them 4 pixels higher; a separator stays 8 high everywhere.
TEST_F(FormSkinTest, On9xMenuItemsAreMeasuredHigher)
{
    HWND w = Make();
    GiveFileMenu(w);
    Skin(w);
    const int text = GetSystemMetrics(SM_CYMENU) + 4;
    struct Case {
        unsigned version;
        UINT item;
        UINT height;
    };
    const Case cases[] = {{kWin98, 42, static_cast<UINT>(text + 4)},
                          {kWin98, 43, 8},
                          {kNT4, 42, static_cast<UINT>(text)},
                          {WinVersion, 42, static_cast<UINT>(text)},
                          {WinVersion, 43, 8}};
    for (const Case& c : cases) {
        OlderSystem system(c.version);
        MEASUREITEMSTRUCT measure{ODT_MENU, 0, c.item, 0, 0, 0};
        EXPECT_TRUE(SendMessageA(w, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&measure)));
        EXPECT_EQ(measure.itemHeight, c.height) << std::hex << c.version << " item " << std::dec << c.item;
    }
}

// NT 4 draws the menus of an MDI frame itself: the skin leaves WM_DRAWITEM
// to the window's own procedure there, and draws the item elsewhere.
TEST_F(MDIFormSkinTest, OnNT4AnMDIFramesMenuItemsAreLeftToTheSystem)
{
    HMENU file = GiveFileMenu(frame);
    Skin(frame);
    const std::pair<unsigned, bool> cases[] = {{kNT4, false}, {kWin2000, true}, {WinVersion, true}};
    for (const auto& [version, drawn] : cases) {
        OlderSystem system(version);
        HDC screen = GetDC(nullptr);
        HDC memory = CreateCompatibleDC(screen);
        HBITMAP bitmap = CreateCompatibleBitmap(screen, 80, 20);
        ReleaseDC(nullptr, screen);
        const HGDIOBJ old = SelectObject(memory, bitmap);
        RECT all{0, 0, 80, 20};
        FillRect(memory, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        DRAWITEMSTRUCT draw{ODT_MENU, 0, 42, ODA_DRAWENTIRE, 0, reinterpret_cast<HWND>(file), memory, all, 0};
        const LRESULT result = SendMessageA(frame, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&draw));
        EXPECT_EQ(result != 0, drawn) << std::hex << version;
        EXPECT_EQ(GetPixel(memory, 40, 2) != RGB(255, 255, 255), drawn) << std::hex << version;
        SelectObject(memory, old);
        DeleteObject(bitmap);
        DeleteDC(memory);
    }
}

// NT 4 has no system menu to copy: the skin shows a fixed one, Restore,
// Maximize and Minimize as the window has their boxes, and Close with
// Alt+F4, each with its picture of the skin's menu images.
TEST_F(ManagedFormSkinTest, OnNT4TheSystemMenuIsTheFixedOne)
{
    OlderSystem system(kNT4);
    struct Case {
        DWORD style;
        std::vector<std::string> captions;
    };
    const Case cases[] = {
        {WS_OVERLAPPEDWINDOW, {" Restore ", " Maximize ", " Minimize ", "-", " Close "}},
        {WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, {" Restore ", " Minimize ", "-", " Close "}},
        {WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU, {" Restore ", "-", " Close "}},
    };
    for (const Case& c : cases) {
        HWND w = Make("Probe caption", c.style);
        TWinSkinForm* skin = Skin(w);
        bool shown = false;
        WhileOpen(w, [&](HWND) { shown = true; });
        EXPECT_TRUE(shown);
        TPopupMenu* popup = skin->SysPopup();
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->Tag(), 33333);
        EXPECT_TRUE(popup->OwnerDraw());
        std::vector<std::string> captions;
        for (int i = 0; i < popup->Items()->Count(); ++i) {
            TMenuItem* item = popup->Items()->Items(i);
            captions.emplace_back(item->Caption().c_str());
            EXPECT_EQ(item->ImageIndex(), item->Tag());
            EXPECT_EQ(item->ShortCut(), item->Tag() == 3 ? ShortCut(VK_F4, TShiftState() << ssAlt) : 0)
                << item->Caption().c_str();
        }
        EXPECT_EQ(captions, c.captions) << std::hex << c.style;
    }
}

// The fixed items act on the window: Maximize and Restore through the
// window's state, Minimize, and Close closes it.
TEST_F(ManagedFormSkinTest, OnNT4TheFixedSystemMenuItemsAct)
{
    OlderSystem system(kNT4);
    struct Case {
        const char* item;
        std::function<bool(HWND)> done;
    };
    const Case cases[] = {
        {" Maximize ", [](HWND w) { return IsZoomed(w) != FALSE; }},
        {" Minimize ", [](HWND w) { return IsIconic(w) != FALSE; }},
        {" Close ", [](HWND w) { return !IsWindow(w); }},
    };
    for (const Case& c : cases) {
        HWND w = Make();
        TWinSkinForm* skin = Skin(w);
        WhileOpen(w, [&](HWND) {
            TPopupMenu* popup = skin->SysPopup();
            for (int i = 0; i < popup->Items()->Count(); ++i)
                if (popup->Items()->Items(i)->Caption() == c.item)
                    ClickItem(popup->Handle(), i);
        });
        EXPECT_TRUE(PumpUntil([&] { return c.done(w); })) << c.item;
    }
    HWND w = Make("Probe caption", WS_OVERLAPPEDWINDOW | WS_MAXIMIZE);
    TWinSkinForm* skin = Skin(w);
    ASSERT_TRUE(IsZoomed(w));
    WhileOpen(w, [&](HWND) { ClickItem(skin->SysPopup()->Handle(), 0); });
    EXPECT_TRUE(PumpUntil([&] { return !IsZoomed(w); })) << " Restore ";
}

// ---- the form skin freed while its system menu is open ----

// The system menu is a modal loop in which the form skin may be freed (its
// window unskinned). Whichever way the menu was opened, nothing of the
// freed form skin is touched once the loop returns.
TEST_F(ManagedFormSkinTest, FreeingTheFormSkinWhileTheSystemMenuIsOpenTouchesNothingOfIt)
{
    struct Case {
        const char* how;
        std::function<void(HWND)> open;
    };
    const Case cases[] = {
        {"Alt+Space", [](HWND w) { SendMessageA(w, WM_SYSCOMMAND, SC_KEYMENU, ' '); }},
        {"right click on the caption",
         [](HWND w) { SendMessageA(w, WM_NCRBUTTONDOWN, HTCAPTION, ScreenAt(w, WindowOf(w).Width() / 2, 10)); }},
        // The probe skin's system-menu button sits at (8, 7), 16 pixels wide.
        {"click on the icon", [](HWND w) { Click(w, 16, 15); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        HWND w = Make();
        TWinSkinForm* skin = Skin(w);
        std::erase(skins_, skin);
        bool freed = false;
        int kept = 0, written = 0;
        {
            FreedMemoryWatch watch;
            WhileOpen(
                w,
                [&](HWND) {
                    skin->UnSubclass();
                    delete skin;
                    freed = true;
                    EndMenu();
                },
                [&] { c.open(w); });
            kept = watch.KeptBlocks();
            written = watch.WrittenBlocks();
        }
        EXPECT_TRUE(freed);
        EXPECT_GT(kept, 0) << "the form skin and its menu were freed";
        EXPECT_EQ(written, 0) << "freed objects were written to";
        EXPECT_TRUE(IsWindow(w));
        EXPECT_EQ(FindWindowA("#32768", nullptr) && IsWindowVisible(FindWindowA("#32768", nullptr)), false);
    }
}

}  // namespace
