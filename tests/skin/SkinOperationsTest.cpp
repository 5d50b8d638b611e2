// What the skin component offers applications besides its properties:
// switching skinning and the manager's hook, a library's own skin, nested
// forms, controls and menus changed after a form was skinned, taking the
// skin off a window-less control, and two small helpers. Real forms with
// the probe skin, skinned by the manager's hook.
#include "WinSkinData.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "ComCtrls.h"
#include "ExtCtrls.h"
#include "Grids.h"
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
public:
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

// A form with a button, put inside a panel of a skinned host form as an
// application embedding it would (the class library here makes forms
// top-level), with its caption and the child window identifier given.
TForm& NestedForm(SkinOperationsTest& test, TButton*& button, LONG_PTR identifier = 0)
{
    TForm& host = test.NewForm();
    auto* panel = new TPanel(&host);
    panel->SetParent(&host);
    panel->SetBounds(10, 10, 300, 160);
    test.Show(host);
    EXPECT_NE(test.Skinned(host), nullptr);

    TForm& nested = test.NewForm();
    button = AddButton(nested, 10);
    const HWND inner = nested.Handle();
    SetWindowLongPtrA(inner, GWL_STYLE, (GetWindowLongPtrA(inner, GWL_STYLE) & ~WS_POPUP) | WS_CHILD);
    ::SetParent(inner, panel->Handle());
    SetWindowLongPtrA(inner, GWLP_ID, identifier);
    SetWindowPos(inner, nullptr, 0, 0, 280, 140, SWP_NOZORDER | SWP_FRAMECHANGED | SWP_SHOWWINDOW);
    PumpFor(80);
    return nested;
}

TEST_F(SkinOperationsTest, ANestedFormIsSkinnedOnlyWhenAsked)
{
    TButton* button = nullptr;
    TForm& nested = NestedForm(*this, button);
    EXPECT_EQ(SkinManager->ChooseForm(nested.Handle()).Verdict, fsNested);
    EXPECT_EQ(FormSkinOf(nested), nullptr);

    data->AddNestForm(&nested);
    TWinSkinForm* skin = Skinned(nested);
    ASSERT_NE(skin, nullptr);
    EXPECT_TRUE(PumpUntil([&] { return SkinOf(skin, button) != nullptr; })) << "its controls get their skins";
}

bool HasRegion(HWND window)
{
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    const bool has = GetWindowRgn(window, region) != ERROR;
    DeleteObject(region);
    return has;
}

// A nested form with a caption lies within its host's frame: the skin
// draws no frame of its own for it. It keeps its size through skin changes
// and unskinning, gets no region and no menu bar, also with a child window
// identifier (which the system reports as the window's menu).
TEST_F(SkinOperationsTest, ANestedFormWithACaptionKeepsTheSystemsFrame)
{
    for (LONG_PTR identifier : {0, 5}) {
        SCOPED_TRACE(identifier);
        TButton* button = nullptr;
        TForm& nested = NestedForm(*this, button, identifier);
        const HWND inner = nested.Handle();
        ASSERT_EQ(GetWindowLongPtrA(inner, GWL_STYLE) & WS_CAPTION, WS_CAPTION);
        const TRect size = WindowOf(inner);

        data->AddNestForm(&nested);
        TWinSkinForm* skin = Skinned(nested);
        ASSERT_NE(skin, nullptr);
        ASSERT_TRUE(PumpUntil([&] { return SkinOf(skin, button) != nullptr; })) << "activated";
        EXPECT_FALSE(skin->FrameFlag());
        EXPECT_EQ(skin->MenuBar(), nullptr);
        EXPECT_EQ(WindowOf(inner), size);
        for (int change = 1; change <= 2; ++change) {
            skin->SkinChange();
            PumpFor(30);
            EXPECT_EQ(WindowOf(inner), size) << "skin change " << change;
            EXPECT_FALSE(HasRegion(inner)) << "skin change " << change;
        }
        skin->UnSubclass();
        PumpFor(30);
        EXPECT_EQ(WindowOf(inner), size) << "unskinned";
    }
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

// The form's main menu, of one item "File".
TMenuItem* GiveFileMenu(TForm& form)
{
    auto* menu = new TMainMenu(&form);
    auto* file = new TMenuItem(menu);
    file->SetCaption("File");
    menu->Items()->Add(file);
    form.SetMenu(menu);
    return file;
}

TEST_F(SkinOperationsTest, MenusChangedBehindTheSkinsBackAreTakenUpWhenAsked)
{
    TForm& form = NewForm();
    GiveFileMenu(form);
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

// A form without a caption keeps the system's menu bar (the skin has no
// frame to draw one in). Whenever its frame was left unpainted, while the
// class library put a changed menu on the window or while menus were
// rebuilt, the system is asked to paint it again afterwards: the bar shows
// the menu, not what was there before.
TEST_F(SkinOperationsTest, AFormWithoutACaptionShowsItsMenuAgainAfterItChanged)
{
    TForm& form = NewForm();
    TMenuItem* file = GiveFileMenu(form);
    form.SetBorderStyle(bsNone);
    Show(form);
    TWinSkinForm* skin = Skinned(form);
    ASSERT_NE(skin, nullptr);
    ASSERT_EQ(skin->MenuBar(), nullptr);
    const HWND w = form.Handle();
    // The bar's far right, where no item lies.
    auto barPixel = [&] {
        MENUBARINFO bar{};
        bar.cbSize = sizeof bar;
        EXPECT_TRUE(GetMenuBarInfo(w, OBJID_MENU, 0, &bar));
        const TRect window = WindowOf(w);
        return FramePixel(w, bar.rcBar.right - 4 - window.Left, (bar.rcBar.top + bar.rcBar.bottom) / 2 - window.Top);
    };
    const COLORREF shown = barPixel();
    ASSERT_NE(shown, RGB(0, 0, 0));
    auto blacken = [&] {
        HDC dc = GetWindowDC(w);
        const RECT all{0, 0, WindowOf(w).Width(), WindowOf(w).Height()};
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        ReleaseDC(w, dc);
        ASSERT_EQ(barPixel(), RGB(0, 0, 0));
    };
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"a caption changed", [&] { file->SetCaption("Document"); }},
        {"menus rebuilt",
         [&] {
             data->UpdateMainMenu(false);
             SendMessageA(w, WM_NCPAINT, 1, 0);
             data->UpdateMainMenu(true);
         }},
    };
    for (const Case& c : cases) {
        blacken();
        c.change();
        PumpFor(50);
        EXPECT_EQ(barPixel(), shown) << c.what;
    }
    EXPECT_EQ(GetMenu(w), form.Menu()->Handle());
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

// Answers the form's close query, and counts the questions.
struct TCloseQuestion : TObject {
    int Asked = 0;
    bool Allow = true;
    void CloseQuery(TObject*, bool& canClose)
    {
        ++Asked;
        canClose = Allow;
    }
};

template <typename T>
T* Placed(TForm& form, int left, int top, int width, int height)
{
    auto* control = new T(&form);
    control->SetParent(&form);
    control->SetBounds(left, top, width, height);
    return control;
}

TComboBox* Combo(TForm& form, TComboBoxStyle style)
{
    auto* combo = Placed<TComboBox>(form, 10, 10, 160, style == csSimple ? 80 : 24);
    combo->SetStyle(style);
    combo->Items()->Add("one");
    combo->Items()->Add("two");
    return combo;
}

// Alt+F4 as the user presses it closes a skinned form whatever control has
// the focus, after asking the form whether it may close; a form that says
// no stays. Each kind of control the skin engine skins (and the form
// itself) holds the focus in turn.
TEST_F(SkinOperationsTest, AltF4ClosesASkinnedFormWhateverHasTheFocus)
{
    struct Kind {
        const char* what;
        TWinControl* (*place)(TForm& form);
    };
    const Kind kinds[] = {
        {"the form itself", [](TForm&) -> TWinControl* { return nullptr; }},
        {"a push button", [](TForm& f) -> TWinControl* { return Placed<TButton>(f, 10, 10, 90, 26); }},
        {"a check box", [](TForm& f) -> TWinControl* { return Placed<TCheckBox>(f, 10, 10, 120, 20); }},
        {"a radio button", [](TForm& f) -> TWinControl* { return Placed<TRadioButton>(f, 10, 10, 120, 20); }},
        {"an edit", [](TForm& f) -> TWinControl* { return Placed<TEdit>(f, 10, 10, 120, 24); }},
        {"a memo", [](TForm& f) -> TWinControl* { return Placed<TMemo>(f, 10, 10, 160, 80); }},
        {"a rich edit", [](TForm& f) -> TWinControl* { return Placed<TRichEdit>(f, 10, 10, 160, 80); }},
        {"a drop-down combo box", [](TForm& f) -> TWinControl* { return Combo(f, csDropDown); }},
        {"a drop-down list", [](TForm& f) -> TWinControl* { return Combo(f, csDropDownList); }},
        {"a simple combo box", [](TForm& f) -> TWinControl* { return Combo(f, csSimple); }},
        {"an extended combo box", [](TForm& f) -> TWinControl* { return Placed<TComboBoxEx>(f, 10, 10, 160, 24); }},
        {"a list box", [](TForm& f) -> TWinControl* { return Placed<TListBox>(f, 10, 10, 160, 80); }},
        {"a list view", [](TForm& f) -> TWinControl* { return Placed<TListView>(f, 10, 10, 160, 80); }},
        {"a grid", [](TForm& f) -> TWinControl* { return Placed<TStringGrid>(f, 10, 10, 200, 100); }},
        {"a date picker", [](TForm& f) -> TWinControl* { return Placed<TDateTimePicker>(f, 10, 10, 160, 24); }},
        {"a track bar", [](TForm& f) -> TWinControl* { return Placed<TTrackBar>(f, 10, 10, 160, 30); }},
        {"an up-down", [](TForm& f) -> TWinControl* { return Placed<TUpDown>(f, 10, 10, 17, 24); }},
        {"a scroll bar", [](TForm& f) -> TWinControl* { return Placed<TScrollBar>(f, 10, 10, 160, 17); }},
        {"a tab control",
         [](TForm& f) -> TWinControl* {
             auto* tabs = Placed<TTabControl>(f, 10, 10, 200, 100);
             tabs->Tabs()->Add("One");
             tabs->Tabs()->Add("Two");
             return tabs;
         }},
        {"a page control",
         [](TForm& f) -> TWinControl* {
             auto* pages = Placed<TPageControl>(f, 10, 10, 200, 100);
             auto* page = new TTabSheet(&f);
             page->SetPageControl(pages);
             page->SetCaption("One");
             return pages;
         }},
    };
    for (const Kind& kind : kinds)
        for (bool allow : {true, false}) {
            SCOPED_TRACE(std::string(kind.what) + (allow ? ", closing allowed" : ", closing refused"));
            TForm& form = NewForm();
            TWinControl* control = kind.place(form);
            TCloseQuestion question;
            question.Allow = allow;
            form.OnCloseQuery = TCloseQueryEvent(&question, &TCloseQuestion::CloseQuery);
            Show(form);
            ASSERT_NE(Skinned(form), nullptr);
            if (control)
                control->SetFocus();
            PumpFor(30);
            const HWND focus = GetFocus();
            ASSERT_TRUE(focus == form.Handle() || IsChild(form.Handle(), focus));
            if (control)
                ASSERT_TRUE(focus == control->Handle() || IsChild(control->Handle(), focus));
            UserAltKey(VK_F4);
            PumpFor(100);
            EXPECT_EQ(question.Asked, 1);
            EXPECT_EQ(form.Visible(), !allow);
            form.OnCloseQuery = TCloseQueryEvent();
            forms.pop_back();
            PumpFor(20);
        }
}

}  // namespace
