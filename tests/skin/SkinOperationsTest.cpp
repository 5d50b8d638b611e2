// What the skin component offers applications besides its properties:
// switching skinning and the manager's hook, a library's own skin, nested
// forms, controls and menus changed after a form was skinned, taking the
// skin off a window-less control, and two small helpers. Real forms with
// the probe skin, skinned by the manager's hook.
#include "WinSkinData.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ExtCtrls.h"
#include "Menus.h"
#include "SkinFormTest.h"
#include "StdCtrls.h"
#include "WinSkinFormMenu.h"

namespace {

TEST(SkinDataHelpers, FileNameAndEnumerationPropertyByName)
{
    const std::pair<const char*, const char*> names[] = {
        {"Qingshan.skn", "Qingshan"}, {"a.b.c", "a"}, {"plain", "plain"}, {".hidden", ""}, {"", ""}};
    for (const auto& [name, before] : names)
        EXPECT_STREQ(TSkinData::GetFileName(name).c_str(), before) << name;

    TPanel panel(nullptr);
    EXPECT_TRUE(TSkinData::ChangeProperty(&panel, "BevelOuter", "bvRaised"));
    EXPECT_EQ(panel.BevelOuter(), bvRaised);
    struct Refused {
        const char* what;
        TObject* object;
        const char* name;
        const char* value;
    };
    const Refused refused[] = {
        {"an identifier of no value", &panel, "BevelOuter", "bvSideways"},
        {"an integer property", &panel, "Tag", "5"},
        {"a missing property", &panel, "Bevel", "bvNone"},
        {"no object", nullptr, "BevelOuter", "bvNone"},
    };
    for (const Refused& r : refused)
        EXPECT_FALSE(TSkinData::ChangeProperty(r.object, r.name, r.value)) << r.what;
    EXPECT_EQ(panel.BevelOuter(), bvRaised);
    EXPECT_EQ(panel.Tag(), 0);

    ProbeData().DoDebug("anything");
    EXPECT_EQ(SkinLogList()->Count(), 0) << "DoDebug records nothing";
}

// A button on the control, at y = top.
TButton* AddButton(TWinControl& parent, int top)
{
    auto* button = new TButton(&parent);
    button->SetParent(&parent);
    button->SetBounds(10, top, 90, 26);
    return button;
}

// A manager of the test's own with the probe skin and its hook; forms
// shown and activated get their form skins from it.
class SkinOperationsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetCursorPos(0, 0);
        data = &ProbeData();
        data->SetSkinControls(data->SkinControls() << xcMainMenu << xcPopupMenu << xcSpeedButton);
        FreeSkinManager();
        TSkinManage* manager = NeedSkinManager();
        manager->AddSkinData(data);
        manager->On = true;
        manager->State = 1;
        manager->InstallHook();
    }
    void TearDown() override
    {
        forms.clear();
        PumpFor(20);
        data->UpdateMainMenu(true);
        if (SkinManager)
            SkinManager->RemoveSkinData(data);
        FreeSkinManager();
    }

    TForm& NewForm()
    {
        forms.push_back(std::make_unique<TForm>(nullptr));
        TForm& form = *forms.back();
        form.SetBounds(60 + 20 * static_cast<int>(forms.size()), 60, 360, 240);
        return form;
    }
    // Shows the form in front: the hook sees it activated.
    static void Show(TForm& form)
    {
        form.Show();
        SetForegroundWindow(form.Handle());
        PumpFor(80);
    }
    static TWinSkinForm* FormSkinOf(TWinControl& form)
    {
        return SkinManager ? dynamic_cast<TWinSkinForm*>(SkinManager->FindSkinForm(form.Handle())) : nullptr;
    }
    // The form's skin once it has finished attaching; nullptr when the form
    // was left alone.
    static TWinSkinForm* Skinned(TWinControl& form)
    {
        TWinSkinForm* skin = FormSkinOf(form);
        if (skin) {
            EXPECT_TRUE(PumpUntil([&] { return skin->FormState == 1; }));
        }
        return skin;
    }

    TSkinData* data = nullptr;
    std::vector<std::unique_ptr<TForm>> forms;
};

TEST_F(SkinOperationsTest, TheSwitchAndTheHookDecideWhetherNewFormsGetASkin)
{
    TForm& first = NewForm();
    Show(first);
    ASSERT_NE(Skinned(first), nullptr);

    data->EnableSkin(false);
    TForm& whileOff = NewForm();
    Show(whileOff);
    EXPECT_EQ(FormSkinOf(whileOff), nullptr) << "switched off";
    EXPECT_NE(FormSkinOf(first), nullptr) << "a skinned form keeps its skin";
    data->EnableSkin(true);

    data->UnInstallThread();
    EXPECT_FALSE(SkinHookInstalled());
    TForm& unhooked = NewForm();
    Show(unhooked);
    EXPECT_EQ(FormSkinOf(unhooked), nullptr) << "no hook sees it";

    data->InstallThread();
    EXPECT_TRUE(SkinHookInstalled());
    TForm& hooked = NewForm();
    Show(hooked);
    EXPECT_NE(Skinned(hooked), nullptr);
}

TEST_F(SkinOperationsTest, ALibrarysComponentGetsAManagerAndItsHook)
{
    FreeSkinManager();
    ASSERT_FALSE(SkinHookInstalled());
    {
        TSkinData library(nullptr);
        library.SetSkinFormtype(sfDLL);
        library.SkinDll();
        ASSERT_NE(SkinManager, nullptr);
        EXPECT_EQ(SkinManager->SkinDatas(), std::vector<TSkinData*>{&library});
        EXPECT_TRUE(SkinHookInstalled());
    }
    EXPECT_TRUE(SkinManager->SkinDatas().empty()) << "it unregisters when it goes";
}

TEST_F(SkinOperationsTest, ANestedFormIsSkinnedOnlyWhenAsked)
{
    TForm& host = NewForm();
    auto* panel = new TPanel(&host);
    panel->SetParent(&host);
    panel->SetBounds(10, 10, 300, 160);
    Show(host);
    ASSERT_NE(Skinned(host), nullptr);

    TForm& nested = NewForm();
    TButton* button = AddButton(nested, 10);
    // The class library here makes forms top-level; the form is put
    // inside the panel as an application embedding it would.
    const HWND inner = nested.Handle();
    SetWindowLongPtrA(inner, GWL_STYLE, (GetWindowLongPtrA(inner, GWL_STYLE) & ~WS_POPUP) | WS_CHILD);
    ::SetParent(inner, panel->Handle());
    SetWindowPos(inner, nullptr, 0, 0, 280, 140, SWP_NOZORDER | SWP_FRAMECHANGED | SWP_SHOWWINDOW);
    PumpFor(80);
    EXPECT_EQ(SkinManager->ChooseForm(nested.Handle()).Verdict, fsNested);
    EXPECT_EQ(FormSkinOf(nested), nullptr);

    data->AddNestForm(&nested);
    TWinSkinForm* skin = Skinned(nested);
    ASSERT_NE(skin, nullptr);
    EXPECT_NE(SkinOf(skin, button), nullptr) << "its controls get their skins";
}

TEST_F(SkinOperationsTest, ControlsAddedAfterSkinningGetTheirSkinsWhenAsked)
{
    TForm& form = NewForm();
    TButton* first = AddButton(form, 10);
    Show(form);
    TWinSkinForm* skin = Skinned(form);
    ASSERT_NE(skin, nullptr);
    TSkinControl* firstSkin = SkinOf(skin, first);
    ASSERT_NE(firstSkin, nullptr);

    TButton* later = AddButton(form, 50);
    PumpFor(50);
    EXPECT_EQ(SkinOf(skin, later), nullptr);
    const std::size_t before = skin->ControlSkins().size();

    data->UpdateSkinControl(&form);
    EXPECT_NE(SkinOf(skin, later), nullptr);
    EXPECT_EQ(SkinOf(skin, first), firstSkin) << "a skinned control keeps its skin";
    EXPECT_EQ(skin->ControlSkins().size(), before + 1);
}

// A frame pixel of the window, read off the window's DC.
COLORREF FramePixel(HWND window, int x, int y)
{
    HDC dc = GetWindowDC(window);
    const COLORREF colour = GetPixel(dc, x, y);
    ReleaseDC(window, dc);
    return colour;
}

TEST_F(SkinOperationsTest, MenusChangedBehindTheSkinsBackAreTakenUpWhenAsked)
{
    TForm& form = NewForm();
    auto* menu = new TMainMenu(&form);
    auto* file = new TMenuItem(menu);
    file->SetCaption("File");
    menu->Items()->Add(file);
    form.SetMenu(menu);
    Show(form);
    TWinSkinForm* skin = Skinned(form);
    ASSERT_NE(skin, nullptr);
    ASSERT_NE(skin->MenuBar(), nullptr);
    const HMENU bar = skin->MenuBar()->Menu();
    ASSERT_EQ(skin->MenuBar()->Buttons().size(), 1u);

    // Items put on the menu's handle by code tell nobody; a popup menu made
    // after skinning is drawn by the system.
    AppendMenuA(bar, MF_STRING, 7001, "Edit");
    auto* popup = new TPopupMenu(&form);
    auto* item = new TMenuItem(popup);
    item->SetCaption("Copy");
    popup->Items()->Add(item);
    EXPECT_EQ(skin->MenuBar()->Buttons().size(), 1u);
    EXPECT_FALSE(popup->OwnerDraw());
    data->UpdateMenu(&form);
    EXPECT_EQ(skin->MenuBar()->Buttons().size(), 2u);
    EXPECT_TRUE(popup->OwnerDraw());

    // While menus are rebuilt the frames are not painted; afterwards every
    // menu bar is built again.
    const HWND w = form.Handle();
    const int H = WindowOf(w).Height();
    const COLORREF skinned = FramePixel(w, 1, H / 2);
    data->UpdateMainMenu(false);
    EXPECT_FALSE(data->MenuBarUpdate());
    HDC dc = GetWindowDC(w);
    const RECT left{0, 0, 3, H};
    FillRect(dc, &left, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    ReleaseDC(w, dc);
    SendMessageA(w, WM_NCPAINT, 1, 0);
    EXPECT_EQ(FramePixel(w, 1, H / 2), RGB(0, 0, 0)) << "not painted meanwhile";
    AppendMenuA(bar, MF_STRING, 7002, "Help");
    data->UpdateMainMenu(true);
    EXPECT_EQ(skin->MenuBar()->Buttons().size(), 3u);
    EXPECT_EQ(FramePixel(w, 1, H / 2), skinned) << "painted again";
}

TEST_F(SkinOperationsTest, AWindowlessControlLosesItsSkinWhenAsked)
{
    TForm& form = NewForm();
    auto* speed = new TSpeedButton(&form);
    speed->SetParent(&form);
    speed->SetBounds(10, 10, 60, 26);
    TButton* button = AddButton(form, 50);
    Show(form);
    TWinSkinForm* skin = Skinned(form);
    ASSERT_NE(skin, nullptr);
    ASSERT_NE(SkinOf(skin, speed), nullptr);
    ASSERT_NE(SkinOf(skin, button), nullptr);
    EXPECT_EQ(speed->Perform(CN_SkinQuery, 0, 0), 1);

    data->DeleteGraphicControl(speed);
    EXPECT_EQ(SkinOf(skin, speed), nullptr);
    EXPECT_EQ(speed->Perform(CN_SkinQuery, 0, 0), 0) << "its own procedure is back";
    form.Repaint();
    PumpFor(50);

    data->DeleteGraphicControl(speed);
    data->DeleteGraphicControl(button);
    EXPECT_NE(SkinOf(skin, button), nullptr) << "a windowed control keeps its skin";
}

}  // namespace
