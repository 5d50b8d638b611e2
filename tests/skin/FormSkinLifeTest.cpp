// What a form skin keeps pointing at while the application changes things
// under it: a skin component that reloads (or refuses a package), a main
// menu freed or replaced,
// a window re-created by a property setter, menu items with handlers of
// their own. Real windows skinned by the manager's hook with the probe
// skin; freed memory is filled with a pattern (FreedMemoryWatch), so what
// reads it afterwards reads garbage, not the values it had.
#include "WinSkinForm.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "DialogTemplate.h"
#include "ExtCtrls.h"
#include "Forms.h"
#include "Grids.h"
#include "FencedObject.h"
#include "FreedMemoryWatch.h"
#include "Menus.h"
#include "ProbePixels.h"
#include "SkinPackageBuilder.h"
#include "SkinTestPackages.h"
#include "StdCtrls.h"
#include "Tabs.h"
#include "WindowsTestSupport.h"
#include "WinSkinData.h"
#include "WinSkinDlg.h"
#include "WinSkinFormMenu.h"
#include "WinSkinMenu.h"
#include "WinSkinStore.h"
#include "WinSubClassTab.h"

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

    // A component of the kind, with the skin loaded and drawing frames (or
    // drawing what the controls say).
    static void Prepare(TSkinData& data, TSkinFormType kind, TSkinControlTypes controls = {xcMainMenu})
    {
        data.SetSkinFormtype(kind);
        data.SetSkinControls(controls);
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

    // The form shown and skinned by the hook with data as the main
    // component; the form skin, or nullptr.
    TWinSkinForm* SkinnedAsMain(TForm& form, TSkinData& data)
    {
        Prepare(data, sfMainform);
        manager->AddSkinData(&data);
        return SkinnedByTheHook(form.Handle());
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

// Components of other kinds loaded while windows are skinned (a form
// made at run time with its own component or the dialogs' one) leave the
// manager running as it was: a reload of the main component afterwards
// builds its windows' title buttons again.
TEST_F(FormSkinLifeTest, ComponentsLoadedLaterLeaveTheMainComponentsReloadWorking)
{
    auto form = std::make_unique<TForm>(nullptr);
    form->SetBounds(80, 80, 360, 240);
    form->SetCaption("Main skin");
    TSkinData data(nullptr);
    TWinSkinForm* skin = SkinnedAsMain(*form, data);
    ASSERT_NE(skin, nullptr);
    const auto shown = VisibleButtons(*skin);
    ASSERT_FALSE(shown.empty());

    std::vector<std::unique_ptr<TSkinData>> later;
    for (TSkinFormType kind : {sfDialog, sfOnlyThisForm, sfDialog}) {
        later.push_back(std::make_unique<TSkinData>(nullptr));
        later.back()->SetSkinFormtype(kind);
        later.back()->Loaded();
    }
    EXPECT_EQ(manager->State, 1) << "running, and not taken for a manager being destroyed";

    LoadProbe(data);
    PumpFor(400);
    EXPECT_EQ(VisibleButtons(*skin), shown) << "the title buttons are built again";
}

// What the frame shows when it is painted anew: the window is covered with
// black first, so a frame the skin no longer paints shows black. The
// pixels of the title bar's middle and of the close button's centre.
std::pair<COLORREF, COLORREF> FramePaintedAnew(HWND window, const TWinSkinForm& skin)
{
    const TRect w = WindowOf(window);
    HDC dc = GetWindowDC(window);
    const RECT all{0, 0, w.Width(), w.Height()};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    ReleaseDC(window, dc);
    RedrawWindow(window, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
    TPoint close{-1, -1};
    for (const auto& button : skin.SysButtons())
        if (button->Visible && button->Data->Action == 0)
            close = {(button->Rect.Left + button->Rect.Right) / 2, (button->Rect.Top + button->Rect.Bottom) / 2};
    return {ScreenPixel(window, w.Width() / 2, 2), ScreenPixel(window, close.X, close.Y)};
}

// A package in place of the skin that the component refuses (damaged, of
// an old version, without INI text), given by each way a package is
// given (or written into SkinStream and loaded by the program), while a
// window is skinned with the component: its message is
// shown once and nothing else changes. The window keeps its title buttons
// and its frame is painted as before; the component keeps its package and
// stays loaded, so the skin change that follows a good package comes as
// ever.
TEST_F(FormSkinLifeTest, ARefusedPackageChangesNothing)
{
    const std::string probe = FileBytes(PROBE_PACKAGE);
    const SkinEntries entries = EntriesOf(probe);
    SkinEntries withoutIni;
    for (const auto& entry : entries)
        if (entry.first.find(".ini") == std::string::npos)
            withoutIni.push_back(entry);
    struct Package {
        const char* what;
        std::string bytes;
        TSkinReadResult result;
    };
    const Package packages[] = {
        {"damaged", probe.substr(0, probe.size() / 2), srMalformed},
        {"of an old version", PackBytes(Unpacked(PartsOf(entries, 10000))), srOldVersion},
        {"without INI text", PackBytes(Unpacked(PartsOf(withoutIni))), srNoIni},
    };
    using Load = std::function<bool(TSkinData&, const std::string&)>;
    const std::pair<const char*, Load> paths[] = {
        {"LoadFromFile",
         [](TSkinData& data, const std::string& bytes) {
             TMemoryStream file;
             SetBytes(file, bytes);
             file.SaveToFile("refused-package.skn");
             const bool loaded = data.LoadFromFile("refused-package.skn");
             std::remove("refused-package.skn");
             return loaded;
         }},
        {"LoadFromStream",
         [](TSkinData& data, const std::string& bytes) {
             TMemoryStream stream;
             SetBytes(stream, bytes);
             return data.LoadFromStream(stream);
         }},
        {"LoadFromCollection",
         [](TSkinData& data, const std::string& bytes) {
             TSkinStore store(nullptr);
             SetBytes(store.Store()->Add()->Data(), bytes);
             return data.LoadFromCollection(&store, 0);
         }},
        {"LoadSkin",
         [](TSkinData& data, const std::string& bytes) {
             // The program writes SkinStream itself, and puts back the
             // package it had once the load is refused.
             const std::string had = BytesOf(*data.SkinStream());
             SetBytes(*data.SkinStream(), bytes);
             const bool loaded = data.LoadSkin();
             SetBytes(*data.SkinStream(), had);
             return loaded;
         }},
    };

    RecordingDialogs dialogs;
    auto form = std::make_unique<TForm>(nullptr);
    form->SetBounds(80, 80, 400, 240);
    form->SetCaption("Refused package");
    TSkinData data(nullptr);
    const HWND window = form->Handle();
    TWinSkinForm* skin = SkinnedAsMain(*form, data);
    ASSERT_NE(skin, nullptr);
    ASSERT_EQ(skin->SkinData, &data);
    const auto shown = VisibleButtons(*skin);
    ASSERT_FALSE(shown.empty());
    const std::string stream = BytesOf(*data.SkinStream());
    const auto frame = FramePaintedAnew(window, *skin);
    ASSERT_EQ(ProbeSkin::Decode(frame.first).Id, 1) << "the title bar is the skin's";
    ASSERT_NE(ProbeSkin::Decode(frame.second).Id, 0) << "so is the close button";

    for (const auto& [path, load] : paths)
        for (const Package& package : packages) {
            SCOPED_TRACE(std::string(path) + ", " + package.what);
            EXPECT_FALSE(load(data, package.bytes));
            const auto boxes = dialogs.Take();
            ASSERT_EQ(boxes.size(), 1u) << "refused with its message, once";
            EXPECT_EQ(boxes[0].Text, SkinReadMessage(package.result));
            PumpFor(400);  // past the moment the manager would apply a new skin
            EXPECT_FALSE(data.Loading());
            EXPECT_TRUE(BytesOf(*data.SkinStream()) == stream) << "the package it had";
            EXPECT_EQ(VisibleButtons(*skin), shown) << "the title buttons in their places";
            EXPECT_EQ(FramePaintedAnew(window, *skin), frame);
        }
    skin->UnSubclass();
    manager->RemoveSkinData(&data);
}

// The program behind a form's skin: the first time the window is asked
// for its icon, it runs its action.
struct IconAskedHook {
    TWndMethod saved;
    std::function<void()> onIcon;
    void Proc(TMessage& message)
    {
        if (message.Msg == WM_GETICON && onIcon)
            std::exchange(onIcon, nullptr)();
        saved(message);
    }
};

// A reload builds the skinned forms' title buttons again as its last step,
// and a form asks its window for its icon then: a program that frees the
// component there has it touched no more, by each way a package is given.
// The component lies on memory put out of reach when freed, so a touch of
// it faults.
TEST_F(FormSkinLifeTest, AComponentFreedWhileItsReloadBuildsTheTitleButtonsIsNotTouchedAfter)
{
    using Load = std::function<bool(TSkinData&, TMemoryStream&)>;
    const std::pair<const char*, Load> paths[] = {
        {"LoadFromStream", [](TSkinData& data, TMemoryStream& package) { return data.LoadFromStream(package); }},
        {"LoadFromFile",
         [](TSkinData& data, TMemoryStream&) { return data.LoadFromFile(PROBE_PACKAGE); }},
        {"LoadSkin",
         [](TSkinData& data, TMemoryStream& package) {
             SetBytes(*data.SkinStream(), BytesOf(package));
             return data.LoadSkin();
         }},
    };
    TMemoryStream package;
    package.LoadFromFile(PROBE_PACKAGE);
    for (const auto& [path, load] : paths) {
        SCOPED_TRACE(path);
        auto form = std::make_unique<TForm>(nullptr);
        form->SetBounds(80, 80, 400, 240);
        form->SetCaption("Freed by its icon");
        IconAskedHook hook;
        hook.saved = form->WindowProc;
        form->WindowProc = TWndMethod(&hook, &IconAskedHook::Proc);
        TSkinData* data = new Fenced<TSkinData>(nullptr);
        ASSERT_NE(SkinnedAsMain(*form, *data), nullptr);

        FreedMemoryWatch watch;
        hook.onIcon = [&] { delete data; };
        EXPECT_TRUE(load(*data, package)) << "the package was taken in";
        EXPECT_FALSE(hook.onIcon) << "the window was asked for its icon";
        PumpFor(50);
        EXPECT_EQ(watch.Faults(), 0);
        EXPECT_EQ(manager->FindSkinForm(form->Handle()), nullptr) << "the form skin went with its component";
        form->WindowProc = hook.saved;
    }
}

// A main menu of the form with top-level items of the captions, each with
// one item below it.
TMainMenu* AddMainMenu(TForm& form, std::initializer_list<const char*> captions)
{
    auto* menu = new TMainMenu(&form);
    for (const char* caption : captions) {
        auto* top = new TMenuItem(&form);
        top->SetCaption(caption);
        menu->Items()->Add(top);
        auto* below = new TMenuItem(&form);
        below->SetCaption("Item");
        top->Add(below);
    }
    return menu;
}

// The window's menu items measured and drawn as the system asks for them.
void MeasureAndDraw(HWND window, UINT command)
{
    MEASUREITEMSTRUCT measure{};
    measure.CtlType = ODT_MENU;
    measure.itemID = command;
    SendMessageA(window, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&measure));
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 120, 30);
    const HGDIOBJ old = SelectObject(dc, bitmap);
    DRAWITEMSTRUCT draw{};
    draw.CtlType = ODT_MENU;
    draw.itemID = command;
    draw.hDC = dc;
    draw.rcItem = {0, 0, 120, 30};
    SendMessageA(window, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&draw));
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
}

// The application replaces a skinned form's main menu (and has the bar
// built again), frees the old one, then frees the new one too: the frame's
// menu bar follows the form's menu as it is now, and its paints, hit tests
// and item drawing read nothing of a freed menu.
TEST_F(FormSkinLifeTest, TheMenuBarFollowsTheFormsMainMenuWhenItIsReplacedOrFreed)
{
    auto form = std::make_unique<TForm>(nullptr);
    form->SetBounds(80, 80, 420, 240);
    TMainMenu* first = AddMainMenu(*form, {"&File", "&Edit"});
    form->SetMenu(first);
    auto* data = new TSkinData(form.get());
    Prepare(*data, sfOnlyThisForm);
    manager->AddSkinData(data);
    TWinSkinForm* skin = SkinnedByTheHook(form->Handle());
    ASSERT_NE(skin, nullptr);
    ASSERT_NE(skin->MenuBar(), nullptr);
    ASSERT_EQ(skin->MenuBar()->Buttons().size(), 2u);
    const UINT oldCommand = first->Items()->Items(0)->Items(0)->Command();
    const TRect firstButton = skin->MenuBar()->Buttons()[0]->Rect;
    const HWND window = form->Handle();
    auto use = [&] {
        RedrawWindow(window, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
        const TRect w = WindowOf(window);
        SendMessageA(window, WM_NCHITTEST, 0, MAKELPARAM(w.Left + firstButton.Left + 4, w.Top + firstButton.Top + 4));
        MeasureAndDraw(window, oldCommand);
    };
    {
        FreedMemoryWatch watch;
        TMainMenu* second = AddMainMenu(*form, {"&Tools"});
        form->SetMenu(second);
        data->UpdateMenu(form.get());
        delete first;
        use();
        EXPECT_EQ(skin->MenuBar()->MainMenu(), second);
        ASSERT_EQ(skin->MenuBar()->Buttons().size(), 1u);
        EXPECT_EQ(skin->MenuBar()->Buttons()[0]->Rect.Left, firstButton.Left) << "laid out left to right";
        PumpFor(30);

        delete second;
        use();
        EXPECT_EQ(skin->MenuBar()->MainMenu(), nullptr);
        EXPECT_TRUE(skin->MenuBar()->Buttons().empty()) << "the freed menu's buttons went with it";
        EXPECT_GT(watch.KeptBlocks(), 0);
        EXPECT_EQ(watch.WrittenBlocks(), 0) << "freed objects were written to";
    }
    PumpFor(30);
    EXPECT_EQ(skin->MenuBar(), nullptr) << "the bar went with the form's menu, once the freeing was over";
    skin->UnSubclass();
    EXPECT_EQ(GetMenu(window), nullptr) << "no menu handle of a freed menu is given back";
}

// A skinned form whose main-menu items are drawn by the skin, re-created
// by a property setter: the new form skin draws the items, none of them
// keeps a handler of the freed one, and the form keeps its own colour.
TEST_F(FormSkinLifeTest, AFormReCreatedByAPropertySetterIsSkinnedAfreshWithItsOwnColour)
{
    auto form = std::make_unique<TForm>(nullptr);
    form->SetBounds(80, 80, 420, 240);
    const TColor ownColour = form->Color();
    TMainMenu* menu = AddMainMenu(*form, {"&File"});
    form->SetMenu(menu);
    TMenuItem* item = menu->Items()->Items(0)->Items(0);
    auto* data = new TSkinData(form.get());
    Prepare(*data, sfOnlyThisForm, {xcMenuItem});
    manager->AddSkinData(data);
    TWinSkinForm* first = SkinnedByTheHook(form->Handle());
    ASSERT_NE(first, nullptr);
    ASSERT_NE(form->Color(), ownColour) << "the skin's colour differs from the form's";
    auto drawsWith = [&](TWinSkinForm* skin) {
        return item->OnDrawItem == TMenuDrawItemEvent(&skin->MenuItems(), &TSkinMenuItems::DrawMenuItem);
    };
    ASSERT_TRUE(drawsWith(first));

    TWinSkinForm* second = nullptr;
    {
        FreedMemoryWatch watch;
        const HWND before = form->Handle();
        form->SetBorderStyle(bsSingle);
        ASSERT_NE(form->Handle(), before) << "the window was re-created";
        second = SkinnedByTheHook(form->Handle());
        ASSERT_NE(second, nullptr);
        manager->DeleteDeleted();
        EXPECT_TRUE(drawsWith(second)) << "the item draws through the new form skin";
        TBitmap picture;
        picture.SetSize(1, 1);
        int width = 0, height = 0;
        item->MeasureItem(picture.Canvas(), width, height);
        EXPECT_GT(width, 0);
        EXPECT_GT(watch.KeptBlocks(), 0) << "the first form skin was freed";
        EXPECT_EQ(watch.WrittenBlocks(), 0) << "freed objects were written to";
    }
    second->UnSubclass();
    EXPECT_EQ(form->Color(), ownColour) << "the colour given back is the form's own";
    EXPECT_FALSE(static_cast<bool>(item->OnDrawItem));
}

// The controls of a form re-created by a property setter are re-created
// too, and their new skins must save the program's colours, not the face
// the old skins gave them: unskinned, the form shows the program's colours.
TEST_F(FormSkinLifeTest, ControlsOfAReCreatedFormGetTheirOwnColoursBackWhenUnskinned)
{
    auto form = std::make_unique<TForm>(nullptr);
    form->SetBounds(80, 80, 480, 300);
    auto* panel = new TPanel(form.get());
    panel->SetParent(form.get());
    panel->SetBounds(10, 10, 140, 80);
    panel->SetColor(static_cast<TColor>(0x3060C0));
    auto* group = new TGroupBox(form.get());
    group->SetParent(form.get());
    group->SetBounds(160, 10, 140, 80);
    group->SetColor(static_cast<TColor>(0x40A040));
    auto* grid = new TStringGrid(form.get());
    grid->SetParent(form.get());
    grid->SetBounds(10, 100, 300, 120);
    grid->SetFixedColor(static_cast<TColor>(0xC08030));
    const TColor panelColour = panel->Color(), groupColour = group->Color(), fixedColour = grid->FixedColor();

    auto* data = new TSkinData(form.get());
    Prepare(*data, sfOnlyThisForm, {xcPanel, xcGroupBox, xcScrollbar});
    manager->AddSkinData(data);
    ASSERT_NE(SkinnedByTheHook(form->Handle()), nullptr);
    ASSERT_NE(panel->Color(), panelColour) << "the panel shows the skin's face";
    ASSERT_NE(grid->FixedColor(), fixedColour);

    const HWND panelBefore = panel->Handle(), gridBefore = grid->Handle();
    form->SetBorderStyle(bsSingle);
    ASSERT_NE(panel->Handle(), panelBefore) << "the children were re-created with the form";
    ASSERT_NE(grid->Handle(), gridBefore);
    TWinSkinForm* skin = SkinnedByTheHook(form->Handle());
    ASSERT_NE(skin, nullptr);
    manager->DeleteDeleted();
    PumpFor(100);
    EXPECT_NE(panel->Color(), panelColour) << "skinned again";

    skin->UnSubclass();
    PumpFor(50);
    EXPECT_EQ(panel->Color(), panelColour);
    EXPECT_EQ(group->Color(), groupColour);
    EXPECT_EQ(grid->FixedColor(), fixedColour);
    EXPECT_EQ(ClientPixel(panel->Handle(), 70, 60), static_cast<COLORREF>(ColorToRGB(panelColour)))
        << "the panel shows the program's colour";
}

// The tab set's skin hooks the window's own procedure and never hears of
// CM_RECREATEWND; no setter of the tab set re-creates its window, and a form
// re-created by a property setter re-creates the tab set's window with its
// own: the new form skin gives that window a skin of its own.
TEST_F(FormSkinLifeTest, ATabSetOfAReCreatedFormIsSkinnedOnItsNewWindow)
{
    auto form = std::make_unique<TForm>(nullptr);
    form->SetBounds(80, 80, 480, 300);
    auto* tabSet = new TTabSet(form.get());
    tabSet->SetParent(form.get());
    tabSet->SetBounds(10, 10, 300, 24);
    tabSet->Tabs()->Add("串口设置");
    auto* data = new TSkinData(form.get());
    Prepare(*data, sfOnlyThisForm, {xcTab});
    manager->AddSkinData(data);
    TWinSkinForm* skin = SkinnedByTheHook(form->Handle());
    ASSERT_NE(skin, nullptr);
    ASSERT_TRUE(dynamic_cast<TSkinTab31*>(skin->Lookupcontrol(tabSet->Handle())));

    const HWND before = tabSet->Handle();
    form->SetBorderStyle(bsSingle);
    ASSERT_NE(tabSet->Handle(), before) << "the tab set was re-created with the form";
    skin = SkinnedByTheHook(form->Handle());
    ASSERT_NE(skin, nullptr);
    manager->DeleteDeleted();
    PumpFor(100);
    auto* tabSkin = dynamic_cast<TSkinTab31*>(skin->Lookupcontrol(tabSet->Handle()));
    ASSERT_NE(tabSkin, nullptr);
    EXPECT_EQ(tabSkin->Handle(), tabSet->Handle());
    EXPECT_EQ(SendMessageW(tabSet->Handle(), CN_SkinQuery, 0, 0), 1) << "the new window answers as skinned";
}

// The program's own WindowProc, put on a form before its skin: records the
// messages that reach it and hands them on.
struct ProgramsWindowProc {
    void Proc(TMessage& message)
    {
        seen.push_back(message.Msg);
        old(message);
    }
    TWndMethod old;
    std::vector<UINT> seen;
};

// A form freed while its skin draws its frame: the window goes first, and
// its last messages reach the form's own procedure, none the skin that has
// let go of the form.
TEST_F(FormSkinLifeTest, AFormFreedWhileSkinnedGetsItsLastMessagesItself)
{
    auto* form = new TForm(nullptr);
    form->SetBounds(80, 80, 420, 240);
    ProgramsWindowProc program{form->WindowProc, {}};
    form->WindowProc = TWndMethod(&program, &ProgramsWindowProc::Proc);
    auto* data = new TSkinData(form);
    Prepare(*data, sfOnlyThisForm);
    manager->AddSkinData(data);
    ASSERT_NE(SkinnedByTheHook(form->Handle()), nullptr);

    FreedMemoryWatch watch;
    program.seen.clear();
    delete form;
    EXPECT_EQ(watch.Faults(), 0) << "access violations while the form went";
    EXPECT_EQ(watch.WrittenBlocks(), 0) << "freed objects were written to";
    EXPECT_EQ(std::count(program.seen.begin(), program.seen.end(), UINT(WM_NCDESTROY)), 1)
        << "the form's own procedure got WM_NCDESTROY";
}

// ---- menu items' handlers ----

// The program's own item handlers.
struct ProgramsHandlers {
    void Draw(TObject*, TCanvas*, TRect, bool) { ++draws; }
    void Measure(TObject*, TCanvas*, int&, int&) { ++measures; }
    int draws = 0, measures = 0;
};

// A form skin of the test's own on the form, shown and activated as the
// manager would do it; unskinning undoes it and frees it.
TWinSkinForm* SkinOn(TForm& form, TSkinData& data)
{
    form.Show();
    SetForegroundWindow(form.Handle());
    PumpFor(30);
    auto* skin = new TWinSkinForm(&form, form.Handle(), "TForm");
    skin->InitTform(&data, &form);
    PostMessageA(form.Handle(), CN_SkinActive, 0, SkinActiveLParam);
    EXPECT_TRUE(PumpUntil([&] { return skin->FormState == 1; }));
    return skin;
}

void Unskin(TWinSkinForm* skin)
{
    skin->UnSubclass();
    delete skin;
}

// The item measured and drawn, as its menu would ask for it.
void MeasureAndDrawItem(TMenuItem* item)
{
    TBitmap picture;
    picture.SetSize(120, 24);
    int width = 0, height = 0;
    item->MeasureItem(picture.Canvas(), width, height);
    item->DrawItem(picture.Canvas(), Rect(0, 0, 120, 24), true);
}

// The skins' menu-item handlers are given back each on its own, and only
// while the item still holds the one the skin gave: a program that sets its
// own drawing, measuring or both after skinning keeps what it set and gets
// back the rest; a measuring (and on a main menu, a drawing) of its own set
// before skinning goes on being called under the skin, also when the window
// is asked; a popup menu of a form owned by another skinned form is taken
// by both skins, and whichever is unskinned first, no item and no menu is
// left with a handler of a freed skin, and the program's own handlers and
// owner drawing are what remains.
TEST_F(FormSkinLifeTest, MenuHandlersGoBackToTheProgramOnlyWhileTheSkinStillHoldsThem)
{
    enum Kind { kPopup, kMain, kOwnedPopup };
    enum Own { kNone = 0, kDraw = 1, kMeasure = 2 };
    struct Case {
        const char* what;
        Kind kind;
        int own;            // what the program sets after skinning
        bool ownerFirst;    // an owned form's popup: the owner is unskinned first
        bool ownBefore = false;  // the program's own handlers were set before skinning
    };
    const Case cases[] = {
        {"popup, own drawing", kPopup, kDraw, false},
        {"popup, own measuring", kPopup, kMeasure, false},
        {"popup, both", kPopup, kDraw | kMeasure, false},
        {"main menu, own drawing", kMain, kDraw, false},
        {"main menu, own measuring", kMain, kMeasure, false},
        {"main menu, both", kMain, kDraw | kMeasure, false},
        {"owned form's popup, owner unskinned first", kOwnedPopup, kNone, true},
        {"owned form's popup, owned form unskinned first", kOwnedPopup, kNone, false},
        {"popup, own measuring before skinning", kPopup, kMeasure, false, true},
        {"main menu, own measuring before skinning", kMain, kMeasure, false, true},
        {"main menu, own drawing before skinning", kMain, kDraw, false, true},
        {"main menu, both before skinning", kMain, kDraw | kMeasure, false, true},
    };
    TSkinData data(nullptr);
    data.SetSkinControls({xcMainMenu, xcPopupMenu, xcMenuItem});
    LoadProbe(data);
    PumpFor(300);  // the reload's skin change, with nothing skinned yet
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto owner = std::make_unique<TForm>(nullptr);
        owner->SetBounds(60, 60, 360, 240);
        TForm* owned = new TForm(owner.get());
        owned->SetBounds(140, 140, 300, 200);
        TMenuItem* item = nullptr;
        TMenu* menu = nullptr;
        if (c.kind == kMain) {
            TMainMenu* main = AddMainMenu(*owner, {"&File"});
            owner->SetMenu(main);
            item = main->Items()->Items(0)->Items(0);
            menu = main;
        } else {
            TForm& holder = c.kind == kPopup ? *owner : *owned;
            auto* popup = new TPopupMenu(&holder);
            item = new TMenuItem(&holder);
            item->SetCaption("Copy");
            popup->Items()->Add(item);
            menu = popup;
        }
        ProgramsHandlers programs;
        const TMenuDrawItemEvent ownDraw(&programs, &ProgramsHandlers::Draw);
        const TMenuMeasureItemEvent ownMeasure(&programs, &ProgramsHandlers::Measure);

        FreedMemoryWatch watch;
        std::vector<const void*> freedSkins;
        // Neither handler is bound to a freed skin's item drawing.
        auto boundToNoFreedSkin = [&] {
            for (const void* freed : freedSkins)
                if (item->OnDrawItem.Data() == freed || item->OnMeasureItem.Data() == freed)
                    return false;
            return true;
        };
        auto unskin = [&](TWinSkinForm* skin) {
            freedSkins.push_back(&skin->MenuItems());
            Unskin(skin);
            EXPECT_TRUE(boundToNoFreedSkin());
            if (boundToNoFreedSkin())
                MeasureAndDrawItem(item);
        };

        if (c.ownBefore && (c.own & kDraw))
            item->OnDrawItem = ownDraw;
        if (c.ownBefore && (c.own & kMeasure))
            item->OnMeasureItem = ownMeasure;
        // Under the skin a main-menu item is also measured and drawn through
        // its window, as the system asks for it.
        const int callsWhileSkinned = c.kind == kMain ? 2 : 1;
        TWinSkinForm* ownerSkin = SkinOn(*owner, data);
        ASSERT_NE(ownerSkin, nullptr);
        if (!(c.ownBefore && (c.own & kDraw))) {
            ASSERT_TRUE(item->OnDrawItem ==
                        TMenuDrawItemEvent(&ownerSkin->MenuItems(), &TSkinMenuItems::DrawMenuItem))
                << "the owner's skin draws the item";
        }
        if (c.kind == kOwnedPopup) {
            TWinSkinForm* ownedSkin = SkinOn(*owned, data);
            ASSERT_TRUE(item->OnDrawItem ==
                        TMenuDrawItemEvent(&ownedSkin->MenuItems(), &TSkinMenuItems::DrawMenuItem))
                << "the owned form's skin takes the item over";
            unskin(c.ownerFirst ? ownerSkin : ownedSkin);
            EXPECT_TRUE(menu->OwnerDraw()) << "the skin still on draws the menu";
            unskin(c.ownerFirst ? ownedSkin : ownerSkin);
        } else if (c.ownBefore) {
            MeasureAndDrawItem(item);
            if (c.kind == kMain)
                MeasureAndDraw(owner->Handle(), item->Command());
            EXPECT_EQ(programs.measures, (c.own & kMeasure) ? callsWhileSkinned : 0)
                << "the program's own measuring goes on under the skin";
            EXPECT_EQ(programs.draws, (c.own & kDraw) ? callsWhileSkinned : 0)
                << "the program's own drawing goes on under the skin";
            unskin(ownerSkin);
        } else {
            if (c.own & kDraw)
                item->OnDrawItem = ownDraw;
            if (c.own & kMeasure)
                item->OnMeasureItem = ownMeasure;
            unskin(ownerSkin);
        }
        EXPECT_TRUE(item->OnDrawItem == ((c.own & kDraw) ? ownDraw : TMenuDrawItemEvent()));
        EXPECT_TRUE(item->OnMeasureItem == ((c.own & kMeasure) ? ownMeasure : TMenuMeasureItemEvent()));
        EXPECT_FALSE(menu->OwnerDraw()) << "the program's owner drawing is back";
        const int callsAtTheEnd = c.ownBefore ? callsWhileSkinned + 1 : 1;
        EXPECT_EQ(programs.draws, (c.own & kDraw) ? callsAtTheEnd : 0);
        EXPECT_EQ(programs.measures, (c.own & kMeasure) ? callsAtTheEnd : 0);
        EXPECT_GT(watch.KeptBlocks(), 0) << "the skins were freed";
        EXPECT_EQ(watch.WrittenBlocks(), 0) << "freed objects were written to";
    }
}

}  // namespace
