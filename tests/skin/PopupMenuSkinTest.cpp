// The popup-menu window skin on real popup menus: a CBT hook of the test
// attaches a skin to every popup-menu window when it is created and removes
// it when the window is destroyed, as the skin manager does.
#include "WinSkinMenu.h"

#include <windows.h>

#include "Forms.h"
#include "FreedMemoryWatch.h"
#include "GdiSlots.h"
#include "ProbePixels.h"
#include "WinSkinDlg.h"
#include "WindowsTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// Skins the popup-menu windows of this thread while it lives.
class MenuWindowCatcher {
public:
    // The hook only covers the calling thread. current_ is static because the hook procedure
    // receives no object pointer, so only one catcher may be alive at a time.
    MenuWindowCatcher(TSkinMenuList& menus, TSkinData* data) : menus_(menus), data_(data)
    {
        current_ = this;
        hook_ = SetWindowsHookExW(WH_CBT, Proc, nullptr, GetCurrentThreadId());
    }
    ~MenuWindowCatcher()
    {
        // The hook is removed before current_ is cleared, so Proc never runs with a null current_.
        UnhookWindowsHookEx(hook_);
        current_ = nullptr;
    }
    // Created counts the menu windows skinned by the hook. Last is the most recent of them, which
    // the tests probe while the menu is open.
    int Created = 0;
    HWND Last = nullptr;

private:
    // At HCBT_CREATEWND the window exists but is not shown yet, so the skin attaches before the
    // first paint.
    static LRESULT CALLBACK Proc(int code, WPARAM wParam, LPARAM lParam)
    {
        auto window = reinterpret_cast<HWND>(wParam);
        if (code == HCBT_CREATEWND) {
            // "#32768" is the popup-menu window class. Sixteen characters hold that name, and
            // GetClassNameW truncates longer ones.
            wchar_t name[16] = {};
            GetClassNameW(window, name, 16);
            const auto* create = reinterpret_cast<CBT_CREATEWNDW*>(lParam)->lpcs;
            // Child windows and windows that already answer as skinned are skipped, so no window
            // gets two skins.
            if (std::wstring(name) == L"#32768" && !(create->style & WS_CHILD) && !SkinnedAlready(window)) {
                current_->menus_.Add(window, current_->data_);
                current_->Last = window;
                ++current_->Created;
            }
        } else if (code == HCBT_DESTROYWND) {
            // The list is asked to delete an entry for every window this thread destroys, whether
            // or not it was a menu window.
            current_->menus_.Delete(window);
        }
        // The call is always passed on, so the hook never blocks creation or destruction.
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }

    static inline MenuWindowCatcher* current_ = nullptr;
    TSkinMenuList& menus_;
    TSkinData* data_;
    HHOOK hook_ = nullptr;
};

// Records where each item was drawn and draws it with the skin.
struct DrawRecorder {
    TSkinMenuItems* items;
    std::vector<TRect> rects;
    // The rectangle is stored before drawing. The first test then samples inside the first item as
    // it was really laid out.
    void Draw(TObject* sender, TCanvas* canvas, TRect r, bool selected)
    {
        rects.push_back(r);
        items->DrawMenuItem(sender, canvas, r, selected);
    }
};

class PopupMenuSkin : public testing::Test {
protected:
    // The menu has two items with a separator between them. Only the first item's OnDrawItem is
    // routed through the recorder.
    void SetUp() override
    {
        ASSERT_FALSE(ProbeData().Loading());
        popup = new TPopupMenu(form.get());
        for (const char* caption : {"Open", "-", "Close"}) {
            auto* item = new TMenuItem(form.get());
            item->SetCaption(caption);
            popup->Items()->Add(item);
        }
        items.InitPopMenu(form.get(), true);
        recorder.items = &items;
        popup->Items()->Items(0)->OnDrawItem = TMenuDrawItemEvent(&recorder, &DrawRecorder::Draw);
    }

    // Members are built in declaration order. on comes before menus, which is built from it, and
    // menus comes before items, which is built from it. One test sets on to false after
    // construction.
    bool on = true;
    TSkinMenuList menus{on};
    TSkinMenuItems items{&ProbeData(), &menus};
    std::unique_ptr<TForm> form = std::make_unique<TForm>(Application);
    TPopupMenu* popup = nullptr;
    DrawRecorder recorder;
};

TEST_F(PopupMenuSkin, AContextMenuGetsTheSkinsFrameAndBackgroundAndIsCleanedUpAfterClose)
{
    // The catcher lives for the whole test, so the popup opened below is skinned as its window is
    // created.
    MenuWindowCatcher catcher(menus, &ProbeData());
    struct Look {
        HWND window = nullptr;
        RECT windowRect{}, clientRect{};
        std::string corner, left, top, right, bottom, firstItem;
        bool subclassed = false;
        int skins = 0;
        HMENU known = nullptr;
    } seen;
    // The lambda runs while the menu is still open. Everything is read into seen there, because
    // the window no longer exists once Popup returns.
    WhileMenuOpen open([&] {
        seen.window = catcher.Last;
        seen.skins = menus.Count();
        TWinSkinPopMenu* skin = menus.Find(seen.window);
        seen.subclassed = skin && skin->Subclassed();
        seen.known = skin ? skin->Menu() : nullptr;
        GetWindowRect(seen.window, &seen.windowRect);
        GetClientRect(seen.window, &seen.clientRect);
        const int w = seen.windowRect.right - seen.windowRect.left;
        const int h = seen.windowRect.bottom - seen.windowRect.top;
        HDC dc = GetWindowDC(seen.window);
        seen.corner = Probe(GetPixel(dc, 0, 0));
        // Points one pixel in from each edge, and at w − 2 and h − 2 on the far sides, fall inside
        // the frame's border slices. Each edge is sampled at its midpoint.
        seen.left = Probe(GetPixel(dc, 1, h / 2));
        seen.top = Probe(GetPixel(dc, w / 2, 1));
        seen.right = Probe(GetPixel(dc, w - 2, h / 2));
        seen.bottom = Probe(GetPixel(dc, w / 2, h - 2));
        if (!recorder.rects.empty()) {
            const TRect r = recorder.rects.front();
            // The sample is 10 pixels left of the first item's right edge, at its vertical middle.
            // That is inside the item, where the item picture's centre slice is expected.
            seen.firstItem = Probe(GetPixel(dc, r.Right - 10, (r.Top + r.Bottom) / 2));
        }
        ReleaseDC(seen.window, dc);
    });
    // Popup returns only after the menu has closed.
    popup->Popup(100, 100);
    ASSERT_TRUE(open.Ran);

    EXPECT_EQ(catcher.Created, 1);
    EXPECT_EQ(seen.skins, 1);
    EXPECT_TRUE(seen.subclassed);
    EXPECT_EQ(seen.known, popup->Handle()) << "the item drawing told the skin its menu";
    EXPECT_EQ(seen.corner, "key");
    EXPECT_EQ(seen.left, "MenuBackground 1 left");
    EXPECT_EQ(seen.top, "MenuBackground 1 top");
    EXPECT_EQ(seen.right, "MenuBackground 1 right");
    EXPECT_EQ(seen.bottom, "MenuBackground 1 bottom");
    EXPECT_EQ(seen.firstItem, "MenuItem 1 centre");
    ASSERT_FALSE(recorder.rects.empty());
    std::printf("popup window %ldx%ld, client %ldx%ld, first item at (%d,%d)-(%d,%d)\n",
                seen.windowRect.right - seen.windowRect.left, seen.windowRect.bottom - seen.windowRect.top,
                seen.clientRect.right, seen.clientRect.bottom, recorder.rects[0].Left, recorder.rects[0].Top,
                recorder.rects[0].Right, recorder.rects[0].Bottom);

    // Closed: the window is gone and so is its skin.
    EXPECT_FALSE(IsWindow(seen.window));
    EXPECT_EQ(menus.Count(), 0);
    // With the menu closed, the list holds no skins and its MenuKind is back to 0.
    EXPECT_EQ(menus.MenuKind, 0);
}

// The skin's call outs while a popup menu paints: the program's draw
// handler removes the skin data, which frees the popup's skin inside the
// menu's own procedure. This stands beside the call-out table of the
// control skins (test_skin_call_out), whose rows are control skins on a
// skinned form: a popup-menu skin lives in the manager's menu list and is
// reached only through an open menu's modal loop.
struct SkinRemover {
    TSkinMenuList* menus;
    TSkinMenuItems* items;
    // armed is only true during the forced redraw, and removed stops the removal from happening
    // twice. The skin data is therefore removed once, at the first item drawn inside that redraw.
    bool armed = false;
    bool removed = false;
    void Draw(TObject* sender, TCanvas* canvas, TRect r, bool selected)
    {
        if (armed && !removed) {
            removed = true;
            menus->DeleteUsing(&ProbeData());
        }
        // The item is still drawn after the removal, with the items object that outlives the
        // popup's skin.
        items->DrawMenuItem(sender, canvas, r, selected);
    }
};

TEST_F(PopupMenuSkin, ADrawHandlerThatRemovesTheSkinWhileThePopupPaintsLeavesTheFreedSkinAlone)
{
    MenuWindowCatcher catcher(menus, &ProbeData());
    SkinRemover remover{&menus, &items};
    popup->Items()->Items(0)->OnDrawItem = TMenuDrawItemEvent(&remover, &SkinRemover::Draw);
    int written = -1, kept = 0, faults = -1, skinsLeft = -1;
    {
        FreedMemoryWatch watch;
        WhileMenuOpen open([&] {
            remover.armed = true;
            // RDW_UPDATENOW paints synchronously. The draw handler therefore runs, and removes the
            // skin, inside this call, within the menu window's own procedure.
            RedrawWindow(catcher.Last, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW);
            remover.armed = false;
            skinsLeft = menus.Count();
            // The counters are read while the watch still exists and the menu is still open. They
            // are checked after the scope closes.
            written = watch.WrittenBlocks();
            kept = watch.KeptBlocks();
            faults = watch.Faults();
        });
        popup->Popup(100, 100);
        ASSERT_TRUE(open.Ran);
    }
    EXPECT_TRUE(remover.removed) << "the paint never reached the program's handler";
    EXPECT_EQ(skinsLeft, 0);
    EXPECT_GT(kept, 0);
    EXPECT_EQ(written, 0) << "the freed popup skin was written to";
    EXPECT_EQ(faults, 0) << "the freed popup skin was read through";
}

TEST_F(PopupMenuSkin, WithTheManagerOffTheWindowPaintsItselfButStillSaysItIsSkinned)
{
    // on is cleared before the menu opens, so the list sees the manager as off when the window is
    // created.
    on = false;
    MenuWindowCatcher catcher(menus, &ProbeData());
    std::string left;
    LRESULT query = 0;
    WhileMenuOpen open([&] {
        // Even with the manager off, the window answers the skin query with 1.
        query = SendMessageW(catcher.Last, CN_SkinQuery, 0, 0);
        RECT r{};
        GetWindowRect(catcher.Last, &r);
        HDC dc = GetWindowDC(catcher.Last);
        left = Probe(GetPixel(dc, 1, (r.bottom - r.top) / 2));
        ReleaseDC(catcher.Last, dc);
    });
    popup->Popup(100, 100);
    ASSERT_TRUE(open.Ran);
    EXPECT_EQ(query, 1);
    EXPECT_NE(left, "MenuBackground 1 left");
    EXPECT_EQ(menus.Count(), 0);
}

TEST_F(PopupMenuSkin, FiveHundredMenusLeaveNoSkinsAndNoObjectsBehind)
{
    MenuWindowCatcher catcher(menus, &ProbeData());
    auto openAndClose = [&] {
        WhileMenuOpen open([] {}, true, 1);
        popup->Popup(100, 100);
        return open.Ran;
    };
    // A first open and close runs before the counts are taken, so any one-time allocations are not
    // counted as leaks.
    ASSERT_TRUE(openAndClose());
    const int gdiBefore = FreeGdiSlots();
    const int userBefore = FreeUserSlots();
    const DWORD start = GetTickCount();
    int opened = 0;
    for (int i = 0; i < 500; ++i)
        opened += openAndClose() ? 1 : 0;
    const DWORD took = GetTickCount() - start;
    EXPECT_EQ(opened, 500);
    // The 501 counts the warm-up menu plus the 500 in the loop, one skinned window each.
    EXPECT_EQ(catcher.Created, 501);
    EXPECT_EQ(menus.Count(), 0);
    // The numbers of free GDI and USER slots must be the same as before the loop, so no menu
    // leaves an object behind.
    EXPECT_EQ(FreeGdiSlots(), gdiBefore);
    EXPECT_EQ(FreeUserSlots(), userBefore);
    std::printf("500 skinned menus opened and closed in %lu ms; %d GDI and %d USER slots free\n", took, gdiBefore,
                userBefore);
}

// ---- the skin on a window of its own ----------------------------------------------------------

LRESULT CALLBACK CountingProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // WM_USER + 1 hands over the counter's address in lParam. WM_USER + 2 increments it, and only
    // once an address is known.
    static int* seen = nullptr;
    if (msg == WM_USER + 1)
        seen = reinterpret_cast<int*>(lParam);
    else if (msg == WM_USER + 2 && seen)
        ++*seen;
    return DefWindowProcW(window, msg, wParam, lParam);
}

// OverProc forwards every message to this procedure, which is the one it replaced.
WNDPROC below = nullptr;

LRESULT CALLBACK OverProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return CallWindowProcW(below, window, msg, wParam, lParam);
}

TEST(PopupMenuWindowSkin, IsUndoneOnlyWhenItsProcedureIsStillTheWindows)
{
    bool on = true;
    HWND window = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 60, 40, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(window);
    // The window procedure is replaced first, so the test can tell whether the skin passes
    // messages down to the window's own procedure.
    SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(CountingProc));
    int seen = 0;
    SendMessageW(window, WM_USER + 1, 0, reinterpret_cast<LPARAM>(&seen));

    {
        TWinSkinPopMenu skin(on);
        skin.InitSkin(window, &ProbeData(), nullptr);
        // InitSkin puts the skin's procedure in front of CountingProc.
        EXPECT_NE(GetWindowLongPtrW(window, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(CountingProc));
        EXPECT_TRUE(SkinnedAlready(window));
        SendMessageW(window, WM_USER + 2, 0, 0);
        EXPECT_EQ(seen, 1) << "other messages reach the window's own procedure";
        skin.UnSubClass();
        // UnSubClass puts CountingProc back, clears the skinned answer and empties the background
        // picture.
        EXPECT_EQ(GetWindowLongPtrW(window, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(CountingProc));
        EXPECT_FALSE(SkinnedAlready(window));
        EXPECT_TRUE(skin.Background()->Empty());
        // A second UnSubClass on a skin already undone is called again here.
        skin.UnSubClass();
    }

    // Someone subclasses the window after the skin: their procedure stays,
    // and messages still reach the window's own one after the skin is gone.
    {
        TWinSkinPopMenu skin(on);
        skin.InitSkin(window, &ProbeData(), nullptr);
        // OverProc is installed above the skin's procedure. At the end of this scope the skin goes
        // away while its procedure is no longer the window's.
        below = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(OverProc)));
    }
    // The later procedure is still in place after the skin is gone.
    EXPECT_EQ(GetWindowLongPtrW(window, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(OverProc));
    SendMessageW(window, WM_USER + 2, 0, 0);
    // The count rising to 2 shows the message still passed through the skin's procedure on its way
    // down to CountingProc.
    EXPECT_EQ(seen, 2);
    EXPECT_FALSE(SkinnedAlready(window)) << "the skin left behind passes everything on";
    DestroyWindow(window);
}

// A shown stand-in for a menu window, black all over until painted.
class ShownWindow {
public:
    ShownWindow()
    {
        // The window is topmost and shown without activation, so its pixels can be read back from
        // the screen.
        window_ = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, L"STATIC", L"", WS_POPUP, 300, 300, 60, 40, nullptr,
                                  nullptr, nullptr, nullptr);
        ShowWindow(window_, SW_SHOWNOACTIVATE);
        PumpFor(100);
        Blacken();
    }
    ~ShownWindow() { DestroyWindow(window_); }
    HWND Get() const { return window_; }
    void Blacken()
    {
        HDC dc = GetWindowDC(window_);
        // BLACKNESS fills the whole 60×40 window black. Any other colour read later was painted by
        // the skin.
        PatBlt(dc, 0, 0, 60, 40, BLACKNESS);
        ReleaseDC(window_, dc);
    }
    std::string At(int x, int y) const
    {
        HDC dc = GetWindowDC(window_);
        const COLORREF colour = GetPixel(dc, x, y);
        ReleaseDC(window_, dc);
        return Probe(colour);
    }

private:
    HWND window_;
};

TEST(PopupMenuWindowSkin, TheFramePaintGoesToTheWholeWindowWhateverRegionItIsGiven)
{
    bool on = true;
    ShownWindow shown;
    TWinSkinPopMenu skin(on);
    skin.InitSkin(shown.Get(), &ProbeData(), nullptr);
    // wParam 1: the whole window, no region.
    EXPECT_EQ(SendMessageW(shown.Get(), WM_NCPAINT, 1, 0), 0);
    EXPECT_EQ(shown.At(1, 20), "MenuBackground 1 left");
    EXPECT_EQ(shown.At(58, 20), "MenuBackground 1 right");
    EXPECT_EQ(shown.At(30, 20), "MenuBackground 1 centre");
    skin.UnSubClass();
}

TEST(PopupMenuWindowSkin, WithMenuBackgroundOnErasingPaintsTheWholeWindow)
{
    bool on = true;
    // This is a private copy of the skin data. Adding xoMenuBG to it later leaves the shared
    // ProbeData unchanged.
    TSkinData data(nullptr);
    ASSERT_TRUE(data.LoadFromFile(PROBE_PACKAGE));
    ShownWindow shown;
    TWinSkinPopMenu skin(on);
    skin.InitSkin(shown.Get(), &data, nullptr);
    HDC dc = GetDC(shown.Get());
    EXPECT_EQ(SendMessageW(shown.Get(), WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0), 1);
    EXPECT_EQ(shown.At(30, 20), "-") << "without xoMenuBG the erase is the window's own";
    // The option is added after InitSkin, and the next erase already paints the menu background.
    data.SetOptions(data.Options() << xoMenuBG);
    EXPECT_EQ(SendMessageW(shown.Get(), WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0), 1);
    EXPECT_EQ(shown.At(30, 20), "MenuBackground 1 centre");
    EXPECT_EQ(shown.At(1, 20), "MenuBackground 1 left");
    ReleaseDC(shown.Get(), dc);
    skin.UnSubClass();
}

TEST(PopupMenuWindowSkin, OutlivesItsWindowWhenTheManagerIsOff)
{
    bool on = false;
    HWND window = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 60, 40, nullptr, nullptr, nullptr, nullptr);
    TWinSkinPopMenu skin(on);
    skin.InitSkin(window, &ProbeData(), nullptr);
    // With the manager off, destroying the window does not end the skin. It still reports being
    // subclassed until UnSubClass is called.
    DestroyWindow(window);
    EXPECT_TRUE(skin.Subclassed());
    skin.UnSubClass();
    EXPECT_FALSE(skin.Subclassed());
}

TEST(PopupMenuWindowSkin, PaintsTheFrameIntoAPrint)
{
    bool on = true;
    HWND window = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 60, 40, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(window);
    TWinSkinPopMenu skin(on);
    skin.InitSkin(window, &ProbeData(), nullptr);

    TBitmap print;
    print.SetSize(60, 40);
    print.Canvas()->Brush()->SetColor(clBlack);
    // The print bitmap starts black, so the pixels read afterwards show what WM_PRINT drew.
    print.Canvas()->FillRect(Rect(0, 0, 60, 40));
    SendMessageW(window, WM_PRINT, reinterpret_cast<WPARAM>(print.Canvas()->Handle()), PRF_NONCLIENT | PRF_CLIENT);
    EXPECT_EQ(Probe(static_cast<COLORREF>(print.Canvas()->Pixels(1, 20))), "MenuBackground 1 left");
    // (30, 38) is one pixel above the bottom edge of the 40-high print, so it lies in the bottom
    // border slice.
    EXPECT_EQ(Probe(static_cast<COLORREF>(print.Canvas()->Pixels(30, 38))), "MenuBackground 1 bottom");
    // The skin's background picture has the window's full 60×40 size.
    EXPECT_EQ(skin.Background()->Width(), 60);
    EXPECT_EQ(skin.Background()->Height(), 40);

    // A skin without the element leaves the window to itself.
    TSkinData bare(nullptr);
    TWinSkinPopMenu plain(on);
    HWND other = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 60, 40, nullptr, nullptr, nullptr, nullptr);
    plain.InitSkin(other, &bare, nullptr);
    SendMessageW(other, WM_NCPAINT, 1, 0);
    // Without the element, a frame paint leaves the background picture empty.
    EXPECT_TRUE(plain.Background()->Empty());
    plain.UnSubClass();
    DestroyWindow(other);

    skin.UnSubClass();
    DestroyWindow(window);
}

}  // namespace
