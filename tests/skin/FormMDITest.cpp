// Multi-document frames with the skinned frame: a maximised child's
// minimise, restore and close buttons in the frame's menu bar, and Alt with
// a letter in a child reaching the frame's bar.
#include <gtest/gtest.h>

#include <functional>

#include "MDIFrameTest.h"
#include "Menus.h"
#include "ProbePixels.h"
#include "SkinTestPackages.h"
#include "WinSkinData.h"
#include "WinSkinDlg.h"
#include "WinSkinForm.h"
#include "WinSkinFormMenu.h"
#include "WindowsTestSupport.h"

namespace {

// The three control buttons of a maximised child, by action.
enum { mdiMinimise = 60, mdiRestore = 61, mdiClose = 62 };
const int kActions[] = {mdiMinimise, mdiRestore, mdiClose};

// Frame f of the button of action a: a flat colour of its own.
COLORREF ButtonColour(int action, int frame) { return RGB(250, 3 * (action - 50), 50 * frame); }

// The probe skin with the control buttons a skin gives for maximised MDI
// children: in the menu bar, right-anchored, four frames each.
TSkinData& MDISkin()
{
    static TSkinData* data = [] {
        auto* d = new TSkinData(nullptr);
        d->LoadFromFile(PROBE_PACKAGE);
        d->SetSkinControls(d->SkinControls() << xcMainMenu);
        // In place of the probe skin's own, which sit where these do.
        std::erase_if(d->SysButtons, [](const auto& button) { return button->Visibility == 100; });
        int x = 20;
        for (const int action : kActions) {
            auto button = std::make_unique<TDataSkinSysButton>("Button.MDI");
            button->Action = action;
            button->Align = 100;
            button->XCoord = x;
            button->Visibility = 100;
            button->Frame = 4;
            button->Map->SetSize(4 * 14, 12);
            for (int f = 1; f <= 4; ++f) {
                button->Map->Canvas()->Brush()->SetColor(static_cast<TColor>(ButtonColour(action, f)));
                button->Map->Canvas()->FillRect(Rect((f - 1) * 14, 0, f * 14, 12));
            }
            d->SysButtons.push_back(std::move(button));
            x += 18;
        }
        return d;
    }();
    return *data;
}

class FormMDITest : public MDIFrameTest {
protected:
    void SetUp() override
    {
        MDIFrameTest::SetUp();
        CreateFormSkin = nullptr;
        TSkinManage* manager = NeedSkinManager();
        manager->AddSkinData(&Skin());
        manager->InstallHook();
        manager->On = true;

        auto* menu = new TMainMenu(frame);
        auto* file = new TMenuItem(frame);
        file->SetCaption("&File");
        menu->Items()->Add(file);
        auto* open = new TMenuItem(frame);
        open->SetCaption("&Open");
        file->Add(open);
        auto* help = new TMenuItem(frame);
        help->SetCaption("&Help");
        help->OnClick = TNotifyEvent(this, &FormMDITest::HelpClick);
        menu->Items()->Add(help);
        frame->SetMenu(menu);
        ShowFrame();
        frameSkin = SkinForm(frame);
    }
    void TearDown() override
    {
        MDIFrameTest::TearDown();
        FreeSkinManager();
        CreateFormSkin = &NewWinSkinForm;
    }
    // The skin the frame and its children are drawn with.
    virtual TSkinData& Skin() { return MDISkin(); }
    // A form skin owned by the form, attached and activated.
    TWinSkinForm* SkinForm(TForm* form)
    {
        auto* skin = new TWinSkinForm(form, form->Handle(), "TForm");
        skin->InitTform(&Skin(), form);
        PostMessageA(form->Handle(), CN_SkinActive, 0, SkinActiveLParam);
        EXPECT_TRUE(PumpUntil([&] { return skin->FormState == 1; }));
        PumpFor(50);
        return skin;
    }
    TWinSysButton* ControlButton(int action) const
    {
        for (const auto& button : frameSkin->SysButtons())
            if (button->Data->Action == action)
                return button.get();
        return nullptr;
    }
    // The colour at the middle of the button's place in the frame.
    COLORREF AtButton(int action) const
    {
        const TRect& r = ControlButton(action)->Rect;
        return ScreenPixel(frame->Handle(), (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    }
    POINT ScreenCentre(int action) const
    {
        const TRect w = WindowOf(frame->Handle());
        const TRect& r = ControlButton(action)->Rect;
        return {w.Left + (r.Left + r.Right) / 2, w.Top + (r.Top + r.Bottom) / 2};
    }
    void HelpClick(TObject*) { ++helpClicks; }

    TWinSkinForm* frameSkin = nullptr;
    int helpClicks = 0;
};

TEST_F(FormMDITest, AMaximisedChildsButtonsShowInTheFramesMenuBarAndAct)
{
    TForm* child = AddChild("Doc");
    SkinForm(child);
    ASSERT_NE(frameSkin->MenuBar(), nullptr);
    for (int i = 0; i < static_cast<int>(frameSkin->SysButtons().size()); ++i) {
        if (frameSkin->SysButtons()[static_cast<std::size_t>(i)]->Data->Visibility == 100) {
            EXPECT_FALSE(frameSkin->SysBtnVisible(i)) << i << ": hidden while no child is maximised";
        }
    }

    struct Case {
        int action;
        const char* what;
        std::function<bool()> done;
    };
    const Case cases[] = {
        {mdiRestore, "restore", [&] { return child->WindowState() == wsNormal; }},
        {mdiMinimise, "minimise", [&] { return child->WindowState() == wsMinimized; }},
        {mdiClose, "close (a document closes to an icon)", [&] { return child->WindowState() == wsMinimized; }},
    };
    for (const Case& c : cases) {
        child->SetWindowState(wsMaximized);
        PumpFor(100);
        ASSERT_TRUE(IsZoomed(child->Handle())) << c.what;
        // In the bar, right-anchored, below the caption, each in frame 1.
        const int barTop = frameSkin->SkinBorder(1);
        for (const int action : kActions) {
            const TRect& r = ControlButton(action)->Rect;
            EXPECT_TRUE(ControlButton(action)->Visible) << c.what << " " << action;
            EXPECT_GE(r.Top, barTop) << action;
            EXPECT_LE(r.Bottom, barTop + frameSkin->MenuBarHeight()) << action;
            EXPECT_EQ(AtButton(action), ButtonColour(action, 1)) << c.what << " " << action;
        }
        // The pointer over one shows its frame 4 (not the hot frame 3).
        const POINT p = ScreenCentre(c.action);
        SendMessageA(frame->Handle(), WM_NCMOUSEMOVE, HTMENU, MAKELPARAM(p.x, p.y));
        EXPECT_EQ(AtButton(c.action), ButtonColour(c.action, 4)) << c.what;

        // A hidden button has no place: where it was is read before.
        const TRect place = ControlButton(c.action)->Rect;
        UserClickAt(p.x, p.y);
        EXPECT_TRUE(PumpUntil(c.done)) << c.what;
        PumpFor(100);
        EXPECT_FALSE(ControlButton(c.action)->Visible) << c.what << ": gone with the maximised child";
        const ProbeSkin::TProbeHit bar = ProbeSkin::Decode(
            ScreenPixel(frame->Handle(), (place.Left + place.Right) / 2, (place.Top + place.Bottom) / 2));
        EXPECT_EQ(bar.Id, ProbeElementId("Personality", "menuBar")) << c.what << ": the bar shows there again";
        EXPECT_EQ(bar.Frame, 1) << c.what;
        child->SetWindowState(wsNormal);
        PumpFor(50);
    }
}

// The probe skin without the picture of a maximised child's buttons.
class FormMDIWithoutButtonPictureTest : public FormMDITest {
protected:
    TSkinData& Skin() override
    {
        static SkinFixture* skin = [] {
            auto* fixture = new SkinFixture;
            SkinEntries entries = EntriesOf(FileBytes(PROBE_PACKAGE));
            IniOf(entries) = WithoutIniSection(IniOf(entries), "MDICONTROLS");
            EXPECT_TRUE(LoadFrameSkin(fixture->Data, PackedSkin(IniOf(entries), entries)));
            return fixture;
        }();
        return skin->Data;
    }
    // The shown button of the action's place in the frame; empty for none.
    TRect ShownRect(int action) const
    {
        const TWinSysButton* button = ControlButton(action);
        return button && button->Visible ? button->Rect : TRect();
    }
    std::vector<COLORREF> Shows(const TRect& inWindow) const { return WindowAreaPixels(frame->Handle(), inWindow); }
    // Counts the child's close requests in closeRequests.
    void WatchCloses(TForm* child) { child->OnClose = TCloseEvent(this, &FormMDIWithoutButtonPictureTest::ChildClose); }
    void ChildClose(TObject*, TCloseAction&) { ++closeRequests; }

    int closeRequests = 0;
};

// Without their picture a maximised child's minimise, restore and close
// show in the system's look where pictured ones would go, push under a
// press, and act: the user can still restore or close the document.
TEST_F(FormMDIWithoutButtonPictureTest, TheChildsButtonsShowInTheSystemsLookAndAct)
{
    enum { minimise = 7, restore = 8, close = 9 };
    TForm* child = AddChild("Doc");
    WatchCloses(child);
    SkinForm(child);
    const TPoint size{GetSystemMetrics(SM_CXSIZE) - 2, GetSystemMetrics(SM_CYSIZE) - 4};
    struct Case {
        int action;
        unsigned glyph;
        const char* what;
        std::function<bool()> done;
    };
    const Case cases[] = {
        {minimise, DFCS_CAPTIONMIN, "minimise",
         [&] { return child->WindowState() == wsMinimized && closeRequests == 0; }},
        {restore, DFCS_CAPTIONRESTORE, "restore", [&] { return child->WindowState() == wsNormal; }},
        {close, DFCS_CAPTIONCLOSE, "close", [&] { return closeRequests == 1; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        child->SetWindowState(wsMaximized);
        PumpFor(100);
        ASSERT_TRUE(IsZoomed(child->Handle()));
        RepaintedFromSmudge(frame->Handle());
        PumpFor(60);
        // Right-anchored in the bar, left to right minimise, restore, close,
        // each the system's size and 4 apart, centred in the bar's height.
        const int W = WindowOf(frame->Handle()).Width();
        const int barLeft = Skin().MenuBar ? Skin().MenuBar->LeftWidth : 0;
        const int barTop = frameSkin->SkinBorder(1);
        for (const int action : {minimise, restore, close}) {
            const int x = W - (close - action + 1) * (size.X + 4) - frameSkin->SkinBorder(2) - barLeft;
            const TRect r = Bounds(x, barTop + (frameSkin->MenuBarHeight() - size.Y) / 2, size.X, size.Y);
            const TRect shown = ShownRect(action);
            EXPECT_TRUE(std::tuple(shown.Left, shown.Top, shown.Right, shown.Bottom) ==
                        std::tuple(r.Left, r.Top, r.Right, r.Bottom))
                << action << ": the bar shows no such button there";
            const unsigned glyph = cases[action - minimise].glyph;
            EXPECT_EQ(DifferingPixels(Shows(r), SystemCaptionButton(glyph, size.X, size.Y)), 0u)
                << action << ": pixels unlike the system's button";
        }

        const TRect r = ShownRect(c.action);
        const TRect w = WindowOf(frame->Handle());
        SetCursorPos(w.Left + (r.Left + r.Right) / 2, w.Top + (r.Top + r.Bottom) / 2);
        PumpFor(40);
        UserMouseButton(MOUSEEVENTF_LEFTDOWN);
        EXPECT_EQ(DifferingPixels(Shows(r), SystemCaptionButton(c.glyph | DFCS_PUSHED, size.X, size.Y)), 0u)
            << "pixels unlike the system's pushed button";
        UserMouseButton(MOUSEEVENTF_LEFTUP);
        EXPECT_TRUE(PumpUntil(c.done));
        PumpFor(100);
        child->SetWindowState(wsNormal);
        PumpFor(50);
    }
}

// Tiling or cascading the children ends the maximised look: the manager
// forgets the maximised child and the frame's bar drops its buttons.
TEST_F(FormMDITest, TileAndCascadeClearTheMaximisedChildState)
{
    TForm* child = AddChild("Doc");
    SkinForm(child);
    HWND client = FindWindowExA(frame->Handle(), nullptr, "MDIClient", nullptr);
    ASSERT_NE(client, nullptr);
    for (const UINT arrange : {WM_MDITILE, WM_MDICASCADE}) {
        SCOPED_TRACE(arrange == WM_MDITILE ? "tile" : "cascade");
        child->SetWindowState(wsMaximized);
        PumpFor(100);
        ASSERT_TRUE(IsZoomed(child->Handle()));
        ASSERT_TRUE(SkinManager->MDIMax);
        SendMessageA(client, arrange, 0, 0);
        PumpFor(100);
        EXPECT_FALSE(IsZoomed(child->Handle()));
        EXPECT_FALSE(SkinManager->MDIMax);
        EXPECT_FALSE(ControlButton(mdiClose)->Visible) << "the child's buttons left the bar";
    }
}

// With xoMDIChildBorder a child keeps the system's frame: no skinned
// border, no region, its size as it was; without it the child is framed
// and cut by the skin.
TEST_F(FormMDITest, TheMDIChildBorderOptionLeavesAChildTheSystemsFrame)
{
    TSkinData& data = MDISkin();
    const TSkinOptions options = data.Options();
    for (const bool keepBorder : {true, false}) {
        SCOPED_TRACE(keepBorder ? "xoMDIChildBorder" : "skinned border");
        TSkinOptions changed = options;
        data.SetOptions(keepBorder ? changed << xoMDIChildBorder : changed >> xoMDIChildBorder);
        TForm* child = AddChild("Doc");
        const TRect window = WindowOf(child->Handle());
        TWinSkinForm* skin = SkinForm(child);
        EXPECT_EQ(skin->FrameFlag(), !keepBorder);
        EXPECT_EQ(skin->HasRegion(), !keepBorder);
        const TRect after = WindowOf(child->Handle());
        if (keepBorder) {
            EXPECT_EQ(after, window) << "the system's frame keeps its size";
        }
        const ProbeSkin::TProbeHit caption = ProbeSkin::Decode(ScreenPixel(child->Handle(), after.Width() / 2, 3));
        EXPECT_EQ(caption.Id == ProbeElementId("Personality", "Top"), !keepBorder);
        delete child;
        PumpFor(30);
    }
    data.SetOptions(options);
}

TEST_F(FormMDITest, AltWithALetterInAChildReachesTheFramesMenuBar)
{
    TForm* child = AddChild("Doc");
    SkinForm(child);
    SetFocus(child->Handle());
    PumpFor(30);

    UserAltKey('H');
    EXPECT_TRUE(PumpUntil([&] { return helpClicks > 0; }));
    PumpFor(100);
    EXPECT_EQ(helpClicks, 1) << "the command item runs once";

    // Alt+F opens the frame's File drop-down.
    bool tracked = false;
    WhileMenuOpen look([&] { tracked = frameSkin->MenuTracking() && MenuFilterHookInstalled(); });
    UserAltKey('F');
    EXPECT_TRUE(PumpUntil([&] { return look.Ran; }));
    PumpFor(50);
    EXPECT_TRUE(tracked);
    EXPECT_EQ(helpClicks, 1);
}

}  // namespace
