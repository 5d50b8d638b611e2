// What a form skin keeps pointing at while the application changes things
// under it: a skin component that reloads, a main menu freed or replaced,
// a window re-created by a property setter, menu items with handlers of
// their own. Real windows skinned by the manager's hook with the probe
// skin; freed memory is filled with a pattern (FreedMemoryWatch), so what
// reads it afterwards reads garbage, not the values it had.
#include "WinSkinForm.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "DialogTemplate.h"
#include "Forms.h"
#include "FreedMemoryWatch.h"
#include "Menus.h"
#include "ProbePixels.h"
#include "WindowsTestSupport.h"
#include "WinSkinData.h"
#include "WinSkinDlg.h"
#include "WinSkinFormMenu.h"

namespace {

// The probe package in a component of the test's own.
void LoadProbe(TSkinData& data)
{
    TMemoryStream package;
    package.LoadFromFile(PROBE_PACKAGE);
    data.LoadFromStream(package);
}

// A manager with its hook: windows shown and activated get their form
// skins from the components it knows.
class FormSkinLifeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetCursorPos(0, 0);
        FreeSkinManager();
        manager = NeedSkinManager();
        manager->On = true;
        manager->State = 1;
        manager->InstallHook();
    }
    void TearDown() override
    {
        PumpFor(20);
        FreeSkinManager();
    }

    // A component of the kind, with the skin loaded and drawing frames.
    static void Prepare(TSkinData& data, TSkinFormType kind)
    {
        data.SetSkinFormtype(kind);
        data.SetSkinControls(data.SkinControls() << xcMainMenu);
        LoadProbe(data);
        PumpFor(300);  // the reload's skin change, with nothing skinned yet
    }
    // The window in front, skinned by the hook; nullptr when it was not.
    TWinSkinForm* SkinnedByTheHook(HWND window)
    {
        ShowWindow(window, SW_SHOW);
        SetForegroundWindow(window);
        TWinSkinForm* skin = nullptr;
        PumpUntil([&] {
            skin = dynamic_cast<TWinSkinForm*>(manager->FindSkinForm(window));
            return skin && skin->FormState == 1;
        });
        PumpFor(50);
        return skin;
    }

    TSkinManage* manager = nullptr;
};

// The frame painted at once and the mouse moved over every title button.
void PaintAndHoverTheTitleButtons(HWND window, TWinSkinForm& skin)
{
    RedrawWindow(window, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
    const TRect w = WindowOf(window);
    for (const auto& button : skin.SysButtons()) {
        const TRect& r = button->Rect;
        const LPARAM at = MAKELPARAM(w.Left + (r.Left + r.Right) / 2, w.Top + (r.Top + r.Bottom) / 2);
        SendMessageA(window, WM_NCMOUSEMOVE, HTCAPTION, at);
    }
    SendMessageA(window, WM_NCMOUSEMOVE, HTCAPTION, MAKELPARAM(w.Left + 1, w.Bottom - 1));
}

// Where the visible title buttons are, with their actions.
std::vector<std::pair<int, TRect>> VisibleButtons(const TWinSkinForm& skin)
{
    std::vector<std::pair<int, TRect>> shown;
    for (const auto& button : skin.SysButtons())
        if (button->Visible)
            shown.emplace_back(button->Data->Action, button->Rect);
    return shown;
}

bool AmongTheDefinitions(const TWinSysButton& button, const TSkinData& data)
{
    return std::any_of(data.SysButtons.begin(), data.SysButtons.end(),
                       [&](const auto& definition) { return definition.get() == button.Data; });
}

INT_PTR CALLBACK PlainDialog(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

// A component that is not the main one reloads its skin while a window it
// skins is on the screen: the window's title buttons are built again from
// the new definitions, and the next frame paint and mouse move read none
// of the old ones.
TEST_F(FormSkinLifeTest, TitleButtonsFollowAReloadOfANonMainComponent)
{
    struct Case {
        const char* what;
        TSkinFormType kind;
    };
    for (const Case& c : {Case{"a form's own component", sfOnlyThisForm}, Case{"the dialogs' component", sfDialog}}) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<TForm> form;
        std::unique_ptr<TSkinData> dialogData;
        HWND window = nullptr;
        TSkinData* data = nullptr;
        if (c.kind == sfOnlyThisForm) {
            form = std::make_unique<TForm>(nullptr);
            form->SetBounds(80, 80, 360, 240);
            form->SetCaption("Own skin");
            data = new TSkinData(form.get());
            window = form->Handle();
        } else {
            dialogData = std::make_unique<TSkinData>(nullptr);
            data = dialogData.get();
            window = MakeButtonDialog(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 200, 100,
                                      {{BS_PUSHBUTTON, 10, 10, 50, 14, IDOK}}, PlainDialog);
        }
        Prepare(*data, c.kind);
        manager->AddSkinData(data);
        TWinSkinForm* skin = SkinnedByTheHook(window);
        ASSERT_NE(skin, nullptr);
        ASSERT_EQ(skin->SkinData, data);
        ASSERT_FALSE(skin->SysButtons().empty());
        const auto shown = VisibleButtons(*skin);
        {
            FreedMemoryWatch watch;
            LoadProbe(*data);
            PaintAndHoverTheTitleButtons(window, *skin);
            EXPECT_GT(watch.KeptBlocks(), 0) << "the old definitions were freed";
            EXPECT_EQ(watch.WrittenBlocks(), 0) << "freed objects were written to";
        }
        ASSERT_FALSE(skin->SysButtons().empty()) << "the buttons are there again";
        EXPECT_EQ(VisibleButtons(*skin), shown) << "in their places";
        for (const auto& button : skin->SysButtons())
            EXPECT_TRUE(AmongTheDefinitions(*button, *data));
        if (c.kind == sfDialog) {
            DestroyWindow(window);
            PumpFor(20);
            manager->RemoveSkinData(data);
        }
    }
}

}  // namespace
