// The skin manager: which windows its filters let through, its actions,
// its hook and what is left when a skin component or the manager goes.
// Form skins are stood in for by a recorder that only logs what the
// manager asks of it.
#include "WinSkinDlg.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Forms.h"
#include "GdiSlots.h"
#include "SkinTestPackages.h"
#include "WinSkinData.h"
#include "WinSkinForm.h"
#include "WinSkinMenu.h"

namespace {

const char* const kIni = "[Colours]\nButtonFace=1 2 3\n";

// Shared log of every recorder call as (window, call) pairs, kept in call order. It is a
// function-local static, so it exists before any test touches it. SetUp clears it so each test
// starts from an empty log.
std::vector<std::pair<HWND, std::string>>& Calls()
{
    static std::vector<std::pair<HWND, std::string>> calls;
    return calls;
}

// Keeps only the entries of one window, in their logged order. For example, the log {(A,"create
// X"), (B,"InitDlg"), (A,"InitDlg")} gives {"create X", "InitDlg"} for A.
std::vector<std::string> CallsOf(HWND window)
{
    std::vector<std::string> calls;
    for (auto& [w, call] : Calls())
        if (w == window)
            calls.push_back(call);
    return calls;
}

// Logs every request of the manager; attaches nothing.
class TRecordingFormSkin : public TWinSkinFormBase {
public:
    using TWinSkinFormBase::TWinSkinFormBase;
    // Logs "free" when the manager deletes the form skin. This lets tests tell a form skin that
    // was freed from one that was only undone.
    ~TRecordingFormSkin() override { Log("free"); }
    // Keeps the data as a real form skin would, so tests can read Forms()[i]->SkinData. The tests
    // expect InitTform for a form's window and InitDlg for a plain window.
    void InitTform(TSkinData* data, TWinControl*) override
    {
        SkinData = data;
        Log("InitTform");
    }
    void InitDlg(TSkinData* data) override
    {
        SkinData = data;
        Log("InitDlg");
    }
    void UnSubclass() override { Log("UnSubclass"); }
    void UnSubclass3() override { Log("UnSubclass3"); }
    void DeleteSysbtn() override { Log("DeleteSysbtn"); }
    void InitSkinData() override { Log("InitSkinData"); }
    void SkinChange() override { Log("SkinChange"); }
    void AddControlh(HWND) override { Log("AddControlh"); }
    // With no region, SetMDIMax(true) finds nothing to remove, so maximising adds no calls to the
    // log.
    bool HasRegion() const override { return false; }
    // Returns true and logs, so tests can see when the manager crops an MDI child again on
    // restore.
    bool Cropwindow() override
    {
        Log("Cropwindow");
        return true;
    }
    void Uncropwindow() override { Log("Uncropwindow"); }
    bool Minimised() const override { return false; }
    void SetNormalState() override { Log("SetNormalState"); }

private:
    // Logs under the base class's Hwnd(), so CallsOf(window) finds the calls made on the form skin
    // of that window.
    void Log(const char* call) { Calls().emplace_back(Hwnd(), call); }
};

// SetUp installs this as CreateFormSkin. It logs "create <class>" before building the recorder, so
// each skinned window's log starts with its creation entry and the class name the manager passed
// in.
TWinSkinFormBase* MakeRecorder(TWinControl* form, HWND window, const AnsiString& className)
{
    Calls().emplace_back(window, "create " + std::string(className.c_str()));
    return new TRecordingFormSkin(form, window, className);
}

// Windows of classes registered here answer the skin query with their
// user data.
LRESULT CALLBACK TestWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The filters take an answer of 1 as skinned elsewhere (fsSkinnedElsewhere), while an answer
    // of 2 still gets fsSkin. Windows whose user data was never set answer 0.
    if (message == CN_SkinQuery)
        return GetWindowLongPtrA(window, GWLP_USERDATA);
    return DefWindowProcA(window, message, wParam, lParam);
}

// Tests call this again for classes already registered. RegisterClassExA then fails, and
// GetClassInfoExA is used instead, returning the existing class's atom as its nonzero result.
ATOM TestClass(const char* name)
{
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = TestWindowProc;
    wc.hInstance = myinstance;
    wc.lpszClassName = name;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    ATOM atom = RegisterClassExA(&wc);
    if (!atom)
        atom = static_cast<ATOM>(GetClassInfoExA(myinstance, name, &wc));
    return atom;
}

// Counts OnSkinChanged, which follows every action of the manager.
struct TChangeCounter : TObject {
    // Number of OnSkinChanged calls so far. Tests pump until it reaches the count they expect
    // after each action.
    int count = 0;
    void Changed(TObject*) { ++count; }
};

class SkinManagerTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // ICC_DATE_CLASSES registers SysMonthCal32, which the calendar case of the filter test
        // creates.
        INITCOMMONCONTROLSEX icc{sizeof icc, ICC_DATE_CLASSES};
        InitCommonControlsEx(&icc);
    }
    void SetUp() override
    {
        // Frees any manager left by an earlier test, so that Load creates a fresh one whose only
        // component is this fixture's data.
        FreeSkinManager();
        Calls().clear();
        // The factory is swapped before Load, so every form skin made from here on is a recorder.
        CreateFormSkin = &MakeRecorder;
        // Loading the main window's skin registers it with a new manager.
        ASSERT_TRUE(skin.Load(kIni));
        ASSERT_NE(SkinManager, nullptr);
        ASSERT_EQ(SkinManager->SkinDatas(), std::vector<TSkinData*>{&skin.Data});
    }
    void TearDown() override
    {
        // Destroys windows in the reverse of the order Make created them, so owned and child
        // windows go before their owners and parents.
        for (auto it = windows.rbegin(); it != windows.rend(); ++it)
            DestroyWindow(*it);
        // Forms go before the manager. A form's skin belongs to the form, so it is freed along
        // with it.
        forms.clear();
        FreeSkinManager();
        // Puts the production factory back for suites that do not use this fixture.
        CreateFormSkin = &NewWinSkinForm;
    }

    TSkinManage& Manager() { return *SkinManager; }

    // Every window made here is recorded for TearDown. The defaults give a 120x80 captioned popup
    // of this module's instance.
    HWND Make(const char* className, DWORD style = WS_POPUP | WS_CAPTION, DWORD exStyle = 0, HWND parent = nullptr,
              int width = 120, int height = 80, HINSTANCE instance = myinstance)
    {
        HWND window = CreateWindowExA(exStyle, className, "", style, 10, 10, width, height, parent, nullptr, instance,
                                      nullptr);
        EXPECT_NE(window, nullptr) << className;
        windows.push_back(window);
        return window;
    }
    // Calling Handle() forces the form's window to exist, so the test can pass it to ChooseForm or
    // AddForm at once.
    TForm& MakeForm(int tag = 0)
    {
        forms.push_back(std::make_unique<TForm>(nullptr));
        TForm& form = *forms.back();
        form.SetBounds(30, 30, 200, 150);
        form.SetTag(tag);
        form.Handle();
        return form;
    }

    SkinFixture skin;
    std::vector<HWND> windows;
    std::vector<std::unique_ptr<TForm>> forms;
};

// ---- filters -------------------------------------------------------------------------------

TEST_F(SkinManagerTest, FiltersInTheirOrder)
{
    TestClass("SkinTestPlain");
    TestClass("TPrintPreviewWindow");
    TestClass("TcxPopupEditPopupWindow");
    TestClass("TPopupDBTreeView");
    // Made while the manager is off, so the hook skins none of them.
    Manager().On = false;
    HWND plain = Make("SkinTestPlain");
    HWND answering = Make("SkinTestPlain");
    SetWindowLongPtrA(answering, GWLP_USERDATA, 1);
    HWND answeringOther = Make("SkinTestPlain");
    SetWindowLongPtrA(answeringOther, GWLP_USERDATA, 2);
    HMODULE user32 = GetModuleHandleA("user32.dll");
    HWND otherModule = Make("Static", WS_POPUP | WS_CAPTION, 0, nullptr, 120, 80, user32);
    HWND otherDialog = Make("#32770", WS_POPUP | WS_CAPTION, 0, nullptr, 120, 80, user32);
    // Same dialog class as the line above, but with this module's instance and the extra style
    // bit. The table expects fsBeforeSkin here, not fsSkin.
    HWND centredDialog = Make("#32770", WS_POPUP | WS_CAPTION | 0x200);
    HWND zeroTop = Make("SkinTestPlain", WS_POPUP, 0, nullptr, 0, 0);
    HWND frame = Make("SkinTestPlain", WS_OVERLAPPEDWINDOW);
    // The MDI client needs this structure. Its second field gives 1000 as the ID of the first MDI
    // child.
    CLIENTCREATESTRUCT client{nullptr, 1000};
    HWND mdiClient = CreateWindowExA(0, "MDICLIENT", "", WS_CHILD | WS_VISIBLE, 0, 0, 200, 200, frame, nullptr,
                                     myinstance, &client);
    ASSERT_NE(mdiClient, nullptr);
    // A zero-size MDI child still gets fsSkin, while the zero-size top-level window above gets
    // fsZeroSize.
    HWND zeroChild = Make("SkinTestPlain", WS_CHILD, WS_EX_MDICHILD, mdiClient, 0, 0);
    HWND nested = Make("SkinTestPlain", WS_CHILD, 0, frame);
    HWND preview = Make("TPrintPreviewWindow");
    HWND excluded = Make("TcxPopupEditPopupWindow");
    HWND treeView = Make("TPopupDBTreeView");
    HWND calendar = Make("SysMonthCal32", WS_POPUP | WS_BORDER);
    TForm& tagged = MakeForm(99);
    TForm& taggedOther = MakeForm(7);
    // DisableTag is set to 7, yet the Tag 7 form still gets fsSkin from ChooseForm. Tag 99 is
    // refused whatever DisableTag says.
    skin.Data.SetDisableTag(7);
    Manager().On = true;

    struct Case {
        const char* what;
        HWND window;
        TFormSkinVerdict verdict;
    };
    // Each row pairs a window with the verdict ChooseForm must give it, with all the options of
    // the fixture's data in force.
    const Case cases[] = {
        {"a plain window of ours", plain, fsSkin},
        {"a window that answers the skin query with 1", answering, fsSkinnedElsewhere},
        {"a window that answers it with 2", answeringOther, fsSkin},
        {"a window of another module", otherModule, fsOtherModule},
        {"a dialog of another module", otherDialog, fsSkin},
        {"a dialog with style bit 0x200", centredDialog, fsBeforeSkin},
        {"a zero-size top-level window", zeroTop, fsZeroSize},
        {"a zero-size MDI child", zeroChild, fsSkin},
        {"a child window", nested, fsNested},
        {"a preview class with xoPreview", preview, fsSkin},
        {"a class never skinned", excluded, fsExcludedClass},
        {"the data-aware tree drop-down", treeView, fsBeforeSkin},
        {"the month calendar, refused by DoFormSkin", calendar, fsBeforeSkin},
        {"a form with Tag 99 whatever DisableTag says", tagged.Handle(), fsTag99},
        {"a form with the DisableTag", taggedOther.Handle(), fsSkin},
    };
    for (const Case& c : cases) {
        const TFormSkinChoice choice = Manager().ChooseForm(c.window);
        EXPECT_EQ(choice.Verdict, c.verdict) << c.what;
        // The chosen data is checked only for accepted windows. For refused windows the test makes
        // no claim about it.
        if (c.verdict == fsSkin) {
            EXPECT_EQ(choice.Data, &skin.Data) << c.what;
        }
    }
    EXPECT_EQ(Manager().ChooseForm(tagged.Handle()).Form, &tagged);
    // taggedOther is the last row of the table, so this shows the data was asked about windows up
    // to the final case.
    EXPECT_EQ(skin.Data.LastAskedWindow, taggedOther.Handle()) << "the last window the filters asked about";

    // Without xoPreview a preview class is refused, unless OnFormSkin says
    // otherwise; OnFormSkin also decides for the calendar.
    TSkinOptions options = skin.Data.Options();
    skin.Data.SetOptions(options >> xoPreview);
    EXPECT_EQ(Manager().ChooseForm(preview).Verdict, fsBeforeSkin);
    struct TDecider : TObject {
        std::vector<AnsiString> asked;
        void Decide(TObject*, AnsiString name, bool& doSkin)
        {
            asked.push_back(name);
            // The decider refuses only SkinTestPlain. So the preview class and the calendar flip
            // to fsSkin, plain drops to fsBeforeSkin, and asked records the three class names in
            // the order they were queried.
            doSkin = name != "SkinTestPlain";
        }
    } decider;
    skin.Data.OnFormSkin = TOnFormSkin(&decider, &TDecider::Decide);
    EXPECT_EQ(Manager().ChooseForm(preview).Verdict, fsSkin);
    EXPECT_EQ(Manager().ChooseForm(calendar).Verdict, fsSkin);
    EXPECT_EQ(Manager().ChooseForm(plain).Verdict, fsBeforeSkin);
    EXPECT_EQ(decider.asked, (std::vector<AnsiString>{"TPrintPreviewWindow", "SysMonthCal32", "SkinTestPlain"}));
    // Clears the handler so the checks below see the filters without any OnFormSkin decision.
    skin.Data.OnFormSkin = nullptr;

    // Skinning all looks at child windows too.
    Manager().SkinningAll = true;
    // With SkinningAll set, the child window that got fsNested above now passes.
    EXPECT_EQ(Manager().ChooseForm(nested).Verdict, fsSkin);
    Manager().SkinningAll = false;

    // Skinned once, a window is not skinned again.
    ASSERT_TRUE(Manager().AddForm(plain));
    // AddForm creates the form skin, calls InitDlg for a window that is not a form, and posts
    // CN_SkinActive to it.
    EXPECT_EQ(CallsOf(plain), (std::vector<std::string>{"create SkinTestPlain", "InitDlg"}));
    MSG posted;
    // PM_REMOVE takes the posted message off the queue, so it never reaches the window later in
    // the test.
    EXPECT_TRUE(PeekMessageA(&posted, plain, CN_SkinActive, CN_SkinActive, PM_REMOVE));
    EXPECT_EQ(posted.lParam, SkinActiveLParam);
    // A window already on the manager's list is refused with fsListed, and a second AddForm
    // returns false.
    EXPECT_EQ(Manager().ChooseForm(plain).Verdict, fsListed);
    EXPECT_FALSE(Manager().AddForm(plain));
    ASSERT_TRUE(Manager().AddForm(taggedOther.Handle()));
    // The form's window takes the form path, so its last logged call is InitTform, not InitDlg.
    EXPECT_EQ(CallsOf(taggedOther.Handle()).back(), "InitTform");

    Manager().On = false;
    // With the manager off, fsOff comes before every other filter, even for a class that would
    // otherwise pass.
    EXPECT_EQ(Manager().ChooseForm(preview).Verdict, fsOff);
    // Make did not create mdiClient, so TearDown does not know of it and it is destroyed here.
    DestroyWindow(mdiClient);
}

TEST_F(SkinManagerTest, WithoutAUsableSkinNothingIsSkinned)
{
    TestClass("SkinTestPlain");
    Manager().On = false;
    HWND plain = Make("SkinTestPlain");
    Manager().On = true;
    // The only component's only package was refused: it stays loading.
    Manager().RemoveSkinData(&skin.Data);
    SkinFixture refused;
    // An empty stream is refused. The component stays in its loading state, and the refusal is
    // shown as a message box that the fixture's Dialogs collects.
    EXPECT_FALSE(refused.Data.LoadFromStream(*std::make_unique<TMemoryStream>()));
    ASSERT_TRUE(refused.Data.Loading());
    const auto boxes = refused.Dialogs.Take();
    ASSERT_EQ(boxes.size(), 1u) << "the empty package is refused with its message";
    EXPECT_EQ(boxes[0].Text, SkinReadMessage(refused.Data.LoadResult()));
    Manager().AddSkinData(&refused.Data);
    // A component that is still loading is no usable skin, so the plain window gets fsNoSkinData.
    EXPECT_EQ(Manager().ChooseForm(plain).Verdict, fsNoSkinData);
    // FindSkindata also writes its result into its first argument (see found below). With no
    // component left, it returns null.
    TSkinData* none = nullptr;
    Manager().RemoveSkinData(&refused.Data);
    EXPECT_EQ(Manager().FindSkindata(none, plain), nullptr);
    EXPECT_EQ(Manager().ChooseForm(plain).Verdict, fsNoSkinData);
}

TEST_F(SkinManagerTest, FindSkindataPrefersTheFormsOwnThenDialogThenMainComponent)
{
    TestClass("SkinTestPlain");
    Manager().On = false;
    HWND plain = Make("SkinTestPlain");
    HWND dialog = Make("#32770");
    TForm& form = MakeForm();
    // ownData is owned by the form and set to sfOnlyThisForm, dialogData is set to sfDialog, and
    // secondMain keeps its default form type.
    TSkinData dialogData(nullptr), ownData(&form), secondMain(nullptr);
    dialogData.SetSkinFormtype(sfDialog);
    ownData.SetSkinFormtype(sfOnlyThisForm);
    for (TSkinData* d : {&dialogData, &ownData, &secondMain})
        Manager().AddSkinData(d);
    // MainSkinData gives the first main component, while FindSkindata for a plain window gives the
    // last one added (secondMain).
    EXPECT_EQ(Manager().MainSkinData(), &skin.Data) << "the first main component";
    TSkinData* found = nullptr;
    EXPECT_EQ(Manager().FindSkindata(found, form.Handle()), &ownData);
    EXPECT_EQ(found, &ownData);
    EXPECT_EQ(Manager().FindSkindata(found, dialog), &dialogData);
    EXPECT_EQ(Manager().FindSkindata(found, plain), &secondMain) << "the last main component";
    Manager().RemoveSkinData(&secondMain);
    Manager().RemoveSkinData(&skin.Data);
    EXPECT_EQ(Manager().MainSkinData(), nullptr);
    // With no main component left, a plain window falls back to the first component in the list,
    // which is dialogData.
    EXPECT_EQ(Manager().FindSkindata(found, plain), &dialogData) << "the first of the list";
}

// ---- actions ---------------------------------------------------------------------------------

TEST_F(SkinManagerTest, SkinAllBeforeTheFirstActivationOnlyTurnsOn)
{
    TestClass("SkinTestPlain");
    // State 0 means no window has been activated since the manager was made.
    ASSERT_EQ(Manager().State, 0);
    // Before the first activation, SetActive(true) only switches the manager on and sets State to
    // 1. No action is scheduled.
    skin.Data.SetActive(true);
    EXPECT_TRUE(Manager().On);
    EXPECT_FALSE(Manager().ActionPending()) << "nothing is scheduled before the first activation";
    EXPECT_EQ(Manager().State, 1) << "switching on marks the manager running";
    // Pumps for 400 ms so any scheduled action would run. The log stays empty because nothing was
    // scheduled.
    PumpFor(400);
    EXPECT_TRUE(Calls().empty());

    // From now on the hook skins each window as it is activated.
    HWND window = Make("SkinTestPlain");
    ShowWindow(window, SW_SHOW);
    SetActiveWindow(window);
    EXPECT_EQ(CallsOf(window), (std::vector<std::string>{"create SkinTestPlain", "InitDlg"}));
    ASSERT_EQ(Manager().Forms().size(), 1u);
}

TEST_F(SkinManagerTest, LoadedOfTheMainComponentPutsTheHookInAndSkinsOnFirstActivation)
{
    // Frees the fixture's manager, so Loaded below has to create one itself.
    FreeSkinManager();
    ASSERT_FALSE(SkinHookInstalled());
    skin.Data.SetActive(true);
    // Loaded on the active main component installs the hook, stores WinVersion and switches the
    // manager on. State stays 0 until a window is activated.
    skin.Data.Loaded();
    ASSERT_NE(SkinManager, nullptr);
    EXPECT_TRUE(SkinHookInstalled());
    EXPECT_EQ(WinVersion, GetVersion());
    EXPECT_TRUE(Manager().On);
    EXPECT_EQ(Manager().State, 0);
    EXPECT_EQ(Manager().MainSkinData(), &skin.Data);

    TForm& form = MakeForm();
    form.Show();
    SetActiveWindow(form.Handle());
    // The form's first activation is what moves State to 1 and lets the hook skin the form.
    EXPECT_EQ(Manager().State, 1) << "the first activation";
    EXPECT_EQ(CallsOf(form.Handle()), (std::vector<std::string>{"create TForm", "InitTform"}));
    ASSERT_EQ(Manager().Forms().size(), 1u);
    EXPECT_EQ(Manager().Forms()[0]->Owner(), &form) << "a form's skin belongs to the form";
    // Destroying the form frees its form skin, which removes itself from the manager's list.
    forms.clear();
    EXPECT_TRUE(Manager().Forms().empty()) << "freed with its form, it leaves the list";
}

TEST_F(SkinManagerTest, UnskinAllAndReapplyAChangedSkin)
{
    TestClass("SkinTestPlain");
    HWND first = Make("SkinTestPlain");
    HWND second = Make("SkinTestPlain");
    HWND third = Make("SkinTestPlain");
    // On and State are set directly, so AddForm works and scheduled actions run without waiting
    // for an activation.
    Manager().On = true;
    Manager().State = 1;
    ASSERT_TRUE(Manager().AddForm(first));
    ASSERT_TRUE(Manager().AddForm(second));
    ASSERT_TRUE(Manager().AddForm(third));
    TSkinData other(nullptr);
    // The middle form skin is moved to another component, so actions aimed at skin.Data pass it
    // by.
    Manager().Forms()[1]->SkinData = &other;
    TChangeCounter counter;
    // A reference to the counter, so the PumpUntil lambdas see each new count.
    const int& changed = counter.count;
    skin.Data.OnSkinChanged = TNotifyEvent(&counter, &TChangeCounter::Changed);
    Calls().clear();

    // A changed skin: every form skin of the component drops its title
    // buttons and re-reads its metrics, then each re-applies the skin.
    skin.Data.UpdateSkin();
    // UpdateSkin drops the title buttons right away. The rest of the work is scheduled, which is
    // why an action is pending now.
    EXPECT_EQ(CallsOf(first), std::vector<std::string>{"DeleteSysbtn"}) << "UpdateSkin drops the buttons at once";
    ASSERT_TRUE(Manager().ActionPending());
    // Pumps until the scheduled action has run and the event has fired exactly once.
    ASSERT_TRUE(PumpUntil([&] { return !Manager().ActionPending() && changed == 1; }));
    for (HWND w : {first, third})
        EXPECT_EQ(CallsOf(w), (std::vector<std::string>{"DeleteSysbtn", "DeleteSysbtn", "InitSkinData", "SkinChange"}));
    EXPECT_TRUE(CallsOf(second).empty()) << "another component's form skin";
    EXPECT_EQ(Manager().RequestingData, nullptr);
    ASSERT_EQ(Calls().size(), 8u);
    EXPECT_EQ(Calls()[5], std::make_pair(third, std::string("InitSkinData")));
    EXPECT_EQ(Calls()[6], std::make_pair(first, std::string("SkinChange")))
        << "re-applied only once all have re-read their metrics";

    // Unskin all: every form skin, whatever its component, is undone,
    // repainted and freed, oldest first. The newest request wins.
    Calls().clear();
    // Two requests back to back. Only the later one, switching off, is carried out, so the event
    // count rises by one, to 2.
    skin.Data.SetActive(true);
    skin.Data.SetActive(false);
    ASSERT_TRUE(PumpUntil([&] { return !Manager().ActionPending() && changed == 2; }));
    EXPECT_FALSE(Manager().On);
    EXPECT_TRUE(Manager().Forms().empty());
    for (HWND w : {first, second, third})
        EXPECT_EQ(CallsOf(w), (std::vector<std::string>{"UnSubclass", "free"}));
    // Oldest first: the first form's calls open the log and the third's close it.
    EXPECT_EQ(Calls().front().first, first);
    EXPECT_EQ(Calls().back().first, third);
}

TEST_F(SkinManagerTest, AGoneWindowsFormSkinIsFreedByTheNextLook)
{
    TestClass("SkinTestPlain");
    HWND window = Make("SkinTestPlain");
    Manager().On = true;
    ASSERT_TRUE(Manager().AddForm(window));
    // FormState 6 marks the form skin's window as gone. DeleteDeleted then frees it without
    // calling UnSubclass.
    Manager().Forms()[0]->FormState = 6;
    Calls().clear();
    Manager().DeleteDeleted();
    EXPECT_TRUE(Manager().Forms().empty());
    EXPECT_EQ(CallsOf(window), std::vector<std::string>{"free"}) << "not undone: its window is gone";
}

TEST_F(SkinManagerTest, AComponentOfAnotherKindTurnsTheManagerOnAndSkinsItsForm)
{
    // The form's window is created and shown before any manager exists.
    TForm& form = MakeForm();
    form.Show();
    // Frees the manager so that the sfOnlyThisForm component starts one of its own.
    FreeSkinManager();
    TSkinData* data = new TSkinData(&form);
    data->SetSkinFormtype(sfOnlyThisForm);
    SkinFixture own;
    // This fixture is loaded only for its skin stream. Load creates a manager, so it is freed
    // again right after, leaving Loaded below to make the one under test.
    ASSERT_TRUE(own.Load(kIni));
    FreeSkinManager();
    ASSERT_TRUE(data->LoadFromStream(*own.Data.SkinStream()));
    data->SetActive(true);
    // For a component that is not a main component, Loaded installs no hook, sets State to 1 at
    // once and skins its own form immediately.
    data->Loaded();
    ASSERT_NE(SkinManager, nullptr);
    EXPECT_FALSE(SkinHookInstalled());
    EXPECT_TRUE(Manager().On);
    EXPECT_EQ(Manager().State, 1);
    EXPECT_EQ(CallsOf(form.Handle()), (std::vector<std::string>{"create TForm", "InitTform"}));
    ASSERT_EQ(Manager().Forms().size(), 1u);
    EXPECT_EQ(Manager().Forms()[0]->SkinData, data);

    // Switched off, it unskins only its own form.
    Calls().clear();
    // Switching off unskins only the form skins of this component and turns the manager off.
    data->SetActive(false);
    ASSERT_TRUE(PumpUntil([&] { return !Manager().ActionPending(); }));
    EXPECT_EQ(CallsOf(form.Handle()), (std::vector<std::string>{"UnSubclass", "free"}));
    EXPECT_FALSE(Manager().On);
}

TEST_F(SkinManagerTest, MDIChildrenLoseTheirRegionWhenMaximisedAndGetItBackWhenRestored)
{
    TestClass("SkinTestPlain");
    Manager().On = false;
    HWND frame = Make("SkinTestPlain", WS_OVERLAPPEDWINDOW);
    CLIENTCREATESTRUCT client{nullptr, 1000};
    HWND mdiClient = CreateWindowExA(0, "MDICLIENT", "", WS_CHILD | WS_VISIBLE, 0, 0, 200, 200, frame, nullptr,
                                     myinstance, &client);
    // The 60x40 MDI child is made while the manager is off, so only the AddForm calls below skin
    // it.
    HWND child = Make("SkinTestPlain", WS_CHILD, WS_EX_MDICHILD, mdiClient, 60, 40);
    Manager().On = true;
    ASSERT_TRUE(Manager().AddForm(frame));
    ASSERT_TRUE(Manager().AddForm(child));
    Calls().clear();

    // The recorder reports no region, so maximising adds no calls to the log.
    Manager().SetMDIMax(true);
    EXPECT_TRUE(Manager().MDIMax);
    EXPECT_TRUE(Calls().empty()) << "the recorder has no region to remove";
    // Setting true again adds nothing. Restoring then calls SetNormalState and Cropwindow on the
    // MDI child only.
    Manager().SetMDIMax(true);
    Manager().SetMDIMax(false);
    EXPECT_EQ(CallsOf(child), (std::vector<std::string>{"SetNormalState", "Cropwindow"}));
    EXPECT_TRUE(CallsOf(frame).empty()) << "only MDI children";

    Calls().clear();
    // With xoMDIChildBorder set, neither maximising nor restoring touches the form skins.
    skin.Data.SetOptions(skin.Data.Options() << xoMDIChildBorder);
    Manager().SetMDIMax(true);
    Manager().SetMDIMax(false);
    EXPECT_TRUE(Calls().empty()) << "MDI children keep the system's frame";
    // These two were not made by Make, so they are destroyed here, before TearDown destroys the
    // frame.
    DestroyWindow(child);
    DestroyWindow(mdiClient);
}

TEST_F(SkinManagerTest, TheComponentsOwnRequests)
{
    TestClass("SkinTestPlain");
    Manager().On = false;
    HWND frame = Make("SkinTestPlain");
    // A visible 40x30 child of the frame. It would get fsNested from the filters, yet SkinForm
    // skins it.
    HWND nested = Make("SkinTestPlain", WS_CHILD | WS_VISIBLE, 0, frame, 40, 30);
    Manager().On = true;
    Manager().State = 1;
    TChangeCounter counter;
    const int& changed = counter.count;
    skin.Data.OnSkinChanged = TNotifyEvent(&counter, &TChangeCounter::Changed);

    // SkinForm skins a window now, nested or not.
    skin.Data.SkinForm(nested);
    // SkinForm skins the window at once, without going through SkinningAll.
    EXPECT_EQ(CallsOf(nested), (std::vector<std::string>{"create SkinTestPlain", "InitDlg"}));
    EXPECT_FALSE(Manager().SkinningAll);

    // Uninstall is carried out by a scheduled action. The event marks when it has unskinned every
    // form skin and turned the manager off.
    skin.Data.Uninstall();
    ASSERT_TRUE(PumpUntil([&] { return changed == 1; }));
    EXPECT_FALSE(Manager().On);
    EXPECT_TRUE(Manager().Forms().empty());
    skin.Data.Install();
    ASSERT_TRUE(PumpUntil([&] { return changed == 2; }));
    EXPECT_TRUE(Manager().On);

    // Action 7 is no action of the manager's: only the event follows.
    Calls().clear();
    TForm& form = MakeForm();
    // ChangeForm requests action 7. The manager carries out nothing for it, but OnSkinChanged
    // still fires, raising the count to 3.
    skin.Data.ChangeForm(&form);
    ASSERT_TRUE(PumpUntil([&] { return changed == 3; }));
    EXPECT_TRUE(Calls().empty());
}

TEST_F(SkinManagerTest, ADialogComponentTurnsTheManagerOnWithoutAHook)
{
    FreeSkinManager();
    TSkinData dialogData(nullptr);
    dialogData.SetSkinFormtype(sfDialog);
    // Loaded on a dialog component switches the manager on with State 1, installs no hook and sets
    // no main component.
    dialogData.Loaded();
    ASSERT_NE(SkinManager, nullptr);
    EXPECT_TRUE(Manager().On);
    EXPECT_EQ(Manager().State, 1);
    EXPECT_FALSE(SkinHookInstalled());
    EXPECT_EQ(Manager().MainSkinData(), nullptr);
    // SetActive on a dialog component only stores the flag, so nothing is pending afterwards.
    dialogData.SetActive(true);
    EXPECT_FALSE(Manager().ActionPending()) << "a dialog's component only stores Active";
}

// ---- the hook ----------------------------------------------------------------------------------

TEST_F(SkinManagerTest, ASizeGripIsHandedToItsWindowsFormSkin)
{
    TestClass("SkinTestPlain");
    // With the component active, the hook watches child windows created in skinned windows.
    skin.Data.SetActive(true);
    HWND window = Make("SkinTestPlain", WS_OVERLAPPEDWINDOW);
    ASSERT_TRUE(Manager().AddForm(window));
    Calls().clear();
    // Only the scroll bar with SBS_SIZEGRIP is passed to the form skin through AddControlh. The
    // plain vertical bar is not.
    HWND grip = CreateWindowExA(0, "ScrollBar", "", WS_CHILD | SBS_SIZEGRIP, 0, 0, 16, 16, window, nullptr, myinstance,
                                nullptr);
    HWND bar = CreateWindowExA(0, "ScrollBar", "", WS_CHILD | SBS_VERT, 0, 0, 16, 60, window, nullptr, myinstance,
                               nullptr);
    EXPECT_EQ(CallsOf(window), std::vector<std::string>{"AddControlh"}) << "only the grip";
    DestroyWindow(grip);
    DestroyWindow(bar);
}

// Closes the message box of the thread once it is up.
VOID CALLBACK CloseMessageBox(HWND, UINT, UINT_PTR id, DWORD)
{
    // The box is found by its caption. The timer is killed only once the box is found, so the
    // callback keeps polling every 100 ms until then.
    HWND box = FindWindowA("#32770", "manager test");
    if (box) {
        PostMessageA(box, WM_COMMAND, IDOK, 0);
        KillTimer(nullptr, id);
    }
}

TEST_F(SkinManagerTest, TheHookCatchesAMessageBox)
{
    skin.Data.SetActive(true);
    ASSERT_TRUE(SkinHookInstalled());
    // A thread timer with no window still fires inside MessageBoxA's modal loop, which is how the
    // box gets closed.
    UINT_PTR timer = SetTimer(nullptr, 0, 100, CloseMessageBox);
    MessageBoxA(nullptr, "text", "manager test", MB_OK);
    KillTimer(nullptr, timer);
    std::vector<std::string> boxCalls;
    for (auto& [w, call] : Calls())
        boxCalls.push_back(call);
    // The hook has created a form skin for the box's dialog window and called InitDlg on it.
    ASSERT_GE(boxCalls.size(), 2u);
    EXPECT_EQ(boxCalls[0], "create #32770");
    EXPECT_EQ(boxCalls[1], "InitDlg");
    // Its form skin would have been told that its window went (state 6).
    Manager().Forms()[0]->FormState = 6;
    Manager().DeleteDeleted();
    EXPECT_TRUE(Manager().Forms().empty());
}

TEST_F(SkinManagerTest, AWindowClassGivenAsAnAtomIsReadByName)
{
    // The atom is kept so the child below can be created by atom instead of by name.
    const ATOM atom = TestClass("SkinTestAtomClass");
    skin.Data.SetActive(true);
    // With State 1, the hook skins the MDI child as soon as it is created.
    Manager().State = 1;
    HWND frame = Make("SkinTestAtomClass", WS_OVERLAPPEDWINDOW);
    CLIENTCREATESTRUCT client{nullptr, 1000};
    HWND mdiClient = CreateWindowExA(0, "MDICLIENT", "", WS_CHILD | WS_VISIBLE, 0, 0, 200, 200, frame, nullptr,
                                     myinstance, &client);
    // Clears the log so that the child's creation entry is the first one.
    Calls().clear();
    // An MDI child is skinned when it is created; its class comes as an atom.
    HWND child = CreateWindowExA(WS_EX_MDICHILD, reinterpret_cast<LPCSTR>(static_cast<ULONG_PTR>(atom)), "", WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, mdiClient,
                                 nullptr, myinstance, nullptr);
    ASSERT_NE(child, nullptr);
    ASSERT_FALSE(Calls().empty());
    // The recorder logged the class name, not the atom, so the manager resolved the atom to its
    // name.
    EXPECT_EQ(Calls()[0], std::make_pair(child, std::string("create SkinTestAtomClass")));
    DestroyWindow(child);
    DestroyWindow(mdiClient);
}

TEST_F(SkinManagerTest, AnExceptionInTheHookIsReportedAndTheWindowComesUp)
{
    TestClass("SkinTestPlain");
    skin.Data.SetActive(true);
    struct TThrower : TObject {
        // Throws from inside OnFormSkin, which the hook calls while it filters the activated
        // window.
        void Decide(TObject*, AnsiString, bool&) { throw Exception("refused loudly"); }
    } thrower;
    skin.Data.OnFormSkin = TOnFormSkin(&thrower, &TThrower::Decide);
    // Static because the captureless lambda below cannot capture a local variable.
    static std::vector<AnsiString> reported;
    reported.clear();
    auto previous = ApplicationHandleException;
    // Rethrows the exception being handled so its message can be read. This works only when the
    // handler is called from inside a catch block.
    ApplicationHandleException = [](TObject*) {
        try {
            throw;
        } catch (const Exception& e) {
            reported.push_back(e.Message);
        }
    };
    HWND window = Make("SkinTestPlain");
    ShowWindow(window, SW_SHOW);
    SetActiveWindow(window);
    ApplicationHandleException = previous;
    skin.Data.OnFormSkin = nullptr;
    // The exception is reported, the window still comes up, and no form skin is left for it.
    EXPECT_TRUE(IsWindowVisible(window));
    ASSERT_FALSE(reported.empty());
    EXPECT_EQ(reported[0], "refused loudly");
    EXPECT_TRUE(Manager().Forms().empty());
}

// ---- the component goes, then the manager ------------------------------------------------------

// What a test saw of the popup-menu window while its menu was open.
struct TMenuLook {
    // count stays -1 when no manager existed at the time of the look.
    HWND window = nullptr;
    bool skinned = false;
    LRESULT query = 0;
    int count = -1;
};

// These are globals because the timer callbacks below receive no user pointer and cannot capture.
TMenuLook menuLook;
std::function<void()> whileMenuOpen;

// #32768 is the system class of popup-menu windows. The search keeps the last visible one of this
// thread; longer class names are cut to 15 characters and so never match.
HWND ShownMenuWindow()
{
    HWND found = nullptr;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND w, LPARAM p) {
            char name[16] = {};
            GetClassNameA(w, name, sizeof name);
            if (std::string(name) == "#32768" && IsWindowVisible(w))
                *reinterpret_cast<HWND*>(p) = w;
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

TMenuLook LookAtMenuWindow()
{
    TMenuLook look;
    look.window = ShownMenuWindow();
    // The && keeps FindSkinMenu from being called when no manager exists.
    look.skinned = SkinManager && SkinManager->FindSkinMenu(look.window);
    // A skinned menu window answers 1 (as the next test checks). One whose own procedure is back
    // answers something else.
    look.query = SendMessageA(look.window, CN_SkinQuery, 0, 0);
    look.count = SkinManager ? SkinManager->Menus().Count() : -1;
    return look;
}

// Runs inside TrackPopupMenu's modal loop. Until the menu window is visible it returns and waits
// for the next tick. Once it is visible, it kills the timer, so the menu is looked at only once,
// runs the extra step while the menu is still open, and ends the menu.
VOID CALLBACK LookAndEndTheMenu(HWND, UINT, UINT_PTR id, DWORD)
{
    if (!ShownMenuWindow())
        return;
    KillTimer(nullptr, id);
    menuLook = LookAtMenuWindow();
    if (whileMenuOpen)
        whileMenuOpen();
    EndMenu();
}

// Opens a context menu, looks at its window and closes it.
TMenuLook OpenMenuAndLook(HWND owner, std::function<void()> whileOpen = nullptr)
{
    // Reset first, so if the menu never comes up, the result has a null window and skinned is
    // false.
    menuLook = TMenuLook();
    whileMenuOpen = std::move(whileOpen);
    HMENU menu = CreatePopupMenu();
    AppendMenuA(menu, MF_STRING, 1, "one");
    AppendMenuA(menu, MF_STRING, 2, "two");
    const UINT_PTR timer = SetTimer(nullptr, 0, 20, LookAndEndTheMenu);
    // TPM_RETURNCMD means no WM_COMMAND goes to the owner. The call blocks until EndMenu in the
    // timer callback closes the menu.
    TrackPopupMenu(menu, TPM_RETURNCMD, 20, 20, 0, owner, nullptr);
    KillTimer(nullptr, timer);
    DestroyMenu(menu);
    // Cleared so that a later menu does not run this step again.
    whileMenuOpen = nullptr;
    return menuLook;
}

TEST_F(SkinManagerTest, TheHookSkinsAContextMenuAndLetsItGoWhenItCloses)
{
    TestClass("SkinTestPlain");
    skin.Data.SetActive(true);
    HWND owner = Make("SkinTestPlain", WS_POPUP | WS_CAPTION | WS_VISIBLE);
    const TMenuLook look = OpenMenuAndLook(owner);
    ASSERT_NE(look.window, nullptr);
    EXPECT_TRUE(look.skinned);
    EXPECT_EQ(look.query, 1) << "a skinned menu window says so";
    // Exactly one menu skin while the menu is open, and none once its window has gone.
    EXPECT_EQ(look.count, 1);
    EXPECT_EQ(Manager().Menus().Count(), 0) << "freed when its window went";
    EXPECT_FALSE(Manager().FindSkinMenu(look.window));

    // The menu code hands the menu's handle to the newest skin without one.
    Manager().SetHMenu(reinterpret_cast<HMENU>(0x1234));
    // No menu skin is alive now, so the handle just set is not found and the lookup returns null.
    EXPECT_EQ(Manager().GetMenuBg(reinterpret_cast<HMENU>(0x1234)), nullptr) << "no menu skin alive";
}

TEST_F(SkinManagerTest, AMenuIsSkinnedOnlyWhenTheComponentSkinsItsKind)
{
    TestClass("SkinTestPlain");
    skin.Data.SetActive(true);
    HWND owner = Make("SkinTestPlain", WS_POPUP | WS_CAPTION | WS_VISIBLE);
    struct Case {
        TSkinControlTypes kinds;
        int menuKind;
        bool skinned;
    };
    const Case cases[] = {
        {{xcPopupMenu}, mkPopupMenu, true},
        {{xcMainMenu, xcMenuItem, xcSystemMenu}, mkPopupMenu, false},
        {{xcMainMenu}, mkMenuBar, true},
        {{xcMenuItem}, mkMenuBar, true},
        {{xcPopupMenu, xcSystemMenu}, mkMenuBar, false},
        {{xcSystemMenu}, mkSystemMenu, true},
        {{xcPopupMenu, xcMainMenu}, mkSystemMenu, false},
        {{}, 5, true},
    };
    for (const Case& c : cases) {
        skin.Data.SetSkinControls(c.kinds);
        // Each row sets the kind of menu about to open and the control kinds the component skins.
        // The menu is skinned only when its matching kind is in the set. The last row, kind 5 with
        // an empty set, is still skinned.
        Manager().Menus().MenuKind = c.menuKind;
        const TMenuLook look = OpenMenuAndLook(owner);
        ASSERT_NE(look.window, nullptr);
        EXPECT_EQ(look.skinned, c.skinned) << "kinds " << c.kinds.Bits() << ", menu kind " << c.menuKind;
        EXPECT_EQ(Manager().Menus().Count(), 0);
        if (c.skinned) {
            // Once the last menu skin has gone, MenuKind returns to 0, the popup-menu kind.
            EXPECT_EQ(Manager().Menus().MenuKind, 0) << "back to a popup menu once the last menu skin went";
        }
    }
}

TEST_F(SkinManagerTest, DestroyingTheComponentUndoesTheMenuSkinsItPaints)
{
    TestClass("SkinTestPlain");
    skin.Data.SetActive(true);
    HWND owner = Make("SkinTestPlain", WS_POPUP | WS_CAPTION | WS_VISIBLE);
    // A second component, built from the fixture's stream, takes the fixture's place in the
    // manager, so this test can destroy it while a menu is open.
    auto data = std::make_unique<TSkinData>(nullptr);
    ASSERT_TRUE(data->LoadFromStream(*skin.Data.SkinStream()));
    Manager().RemoveSkinData(&skin.Data);
    Manager().AddSkinData(data.get());
    TMenuLook afterwards;
    const TMenuLook look = OpenMenuAndLook(owner, [&] {
        // Destroying the component while the menu is open undoes the menu skin it painted right
        // away, before the menu closes.
        data.reset();
        afterwards = LookAtMenuWindow();
    });
    ASSERT_TRUE(look.skinned);
    EXPECT_FALSE(afterwards.skinned);
    EXPECT_NE(afterwards.query, 1) << "the window has its own procedure back";
    EXPECT_EQ(afterwards.count, 0);
    // With no component left, the next menu comes up unskinned.
    EXPECT_FALSE(OpenMenuAndLook(owner).skinned) << "no usable component left";
}

TEST_F(SkinManagerTest, DestroyingTheComponentLeavesNothingPointingAtIt)
{
    TestClass("SkinTestPlain");
    auto data = std::make_unique<TSkinData>(nullptr);
    ASSERT_TRUE(data->LoadFromStream(*skin.Data.SkinStream()));
    Manager().RemoveSkinData(&skin.Data);
    Manager().AddSkinData(data.get());
    data->SetActive(true);
    ASSERT_EQ(Manager().MainSkinData(), data.get());
    HWND skinned = Make("SkinTestPlain");
    ShowWindow(skinned, SW_SHOW);
    SetActiveWindow(skinned);
    ASSERT_EQ(Manager().Forms().size(), 1u);
    // Switching off schedules an unskin-all that is still pending when the component is destroyed.
    data->SetActive(false);
    ASSERT_TRUE(Manager().ActionPending());
    Calls().clear();

    data.reset();
    // Destruction undoes and frees the component's form skin at once, without pumping.
    EXPECT_EQ(CallsOf(skinned), (std::vector<std::string>{"UnSubclass", "free"}));
    EXPECT_TRUE(Manager().Forms().empty());
    EXPECT_EQ(Manager().MainSkinData(), nullptr);
    // Every reference to the component is cleared, including the one held for the pending request.
    EXPECT_EQ(Manager().RequestingData, nullptr);
    EXPECT_TRUE(Manager().SkinDatas().empty());
    // The action that was still pending runs during this pump, after its component has gone.
    PumpFor(400);

    // Windows and menus now pass unskinned.
    Manager().On = true;
    Calls().clear();
    HWND later = Make("SkinTestPlain");
    ShowWindow(later, SW_SHOW);
    SetActiveWindow(later);
    EXPECT_FALSE(OpenMenuAndLook(later).skinned);
    EXPECT_EQ(Manager().ChooseForm(later).Verdict, fsNoSkinData);
    EXPECT_TRUE(Calls().empty());
    EXPECT_TRUE(Manager().Forms().empty());

    // After the manager is freed, the hook is gone and neither windows nor menus are skinned.
    FreeSkinManager();
    EXPECT_FALSE(SkinHookInstalled());
    HWND afterwards = Make("SkinTestPlain");
    ShowWindow(afterwards, SW_SHOW);
    SetActiveWindow(afterwards);
    EXPECT_FALSE(OpenMenuAndLook(afterwards).skinned);
    EXPECT_TRUE(Calls().empty());
}

TEST_F(SkinManagerTest, TheManagerGoesAfterTheFormsItSkinned)
{
    TestClass("SkinTestPlain");
    HWND window = Make("SkinTestPlain");
    Manager().On = true;
    ASSERT_TRUE(Manager().AddForm(window));
    Calls().clear();
    FreeSkinManager();
    // Freeing the manager calls UnSubclass3, not UnSubclass, on each form skin before freeing it,
    // and removes the hook.
    EXPECT_EQ(CallsOf(window), (std::vector<std::string>{"UnSubclass3", "free"}));
    EXPECT_FALSE(SkinHookInstalled());
}

// ---- start-up values ---------------------------------------------------------------------------

TEST(SkinManagerUnit, StartUpValues)
{
    EXPECT_EQ(myinstance, GetModuleHandleW(nullptr));
    EXPECT_EQ(PropName, ControlAtomName());
    ASSERT_NE(ControlAtom, 0);
    char name[64] = {};
    GlobalGetAtomNameA(ControlAtom, name, sizeof name);
    EXPECT_EQ(AnsiString(name), PropName);
    // Registered window messages always lie at 0xC000 or above.
    EXPECT_EQ(RM_GetObjectInstance, RegisterWindowMessageA(PropName.c_str()));
    EXPECT_GE(RM_GetObjectInstance, 0xC000u);
    OSVERSIONINFOW info{};
    info.dwOSVersionInfoSize = sizeof info;
    GetVersionExW(&info);
    EXPECT_EQ(IsVista, info.dwMajorVersion != 6);
    EXPECT_EQ(Win32PlatformIsUnicode, info.dwPlatformId == VER_PLATFORM_WIN32_NT);
}

// ---- many windows and menus ----------------------------------------------------------------------

TEST(SkinManagerHandles, ManyWindowsAndMenusLeaveNothingBehind)
{
    // This suite has no fixture, so it frees any leftover manager and sets the factory itself.
    FreeSkinManager();
    CreateFormSkin = nullptr;
    SkinFixture skin;
    ASSERT_TRUE(skin.Load(kIni));
    skin.Data.SetActive(true);
    TestClass("SkinTestPlain");
    // Counts this thread's windows, to check that a cycle leaves no windows behind.
    auto threadWindows = [] {
        int count = 0;
        EnumThreadWindows(
            GetCurrentThreadId(), [](HWND, LPARAM p) { return ++*reinterpret_cast<int*>(p), TRUE; },
            reinterpret_cast<LPARAM>(&count));
        return count;
    };
    int shownMenus = 0, skinnedMenus = 0;
    // One cycle: create an owner, activate and destroy the given number of owned windows, open and
    // close the given number of menus on the owner, then destroy it and pump briefly.
    auto cycle = [&](int windows, int menus) {
        HWND owner = CreateWindowExA(0, "SkinTestPlain", "", WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, 0, 100, 80,
                                     nullptr, nullptr, myinstance, nullptr);
        for (int i = 0; i < windows; ++i) {
            HWND w = CreateWindowExA(0, "SkinTestPlain", "", WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, 0, 100, 80, owner,
                                     nullptr, myinstance, nullptr);
            SetActiveWindow(w);
            DestroyWindow(w);
        }
        for (int i = 0; i < menus; ++i)
        {
            const TMenuLook look = OpenMenuAndLook(owner);
            shownMenus += look.window != nullptr;
            skinnedMenus += look.skinned;
        }
        DestroyWindow(owner);
        PumpFor(20);
    };
    // A warm-up cycle, so allocations made the first time round happen before the baseline is
    // measured.
    cycle(1, 1);
    const int gdiBefore = FreeGdiSlots();
    const int userBefore = FreeUserSlots();
    const int windowsBefore = threadWindows();
    // After 100 windows and 500 menus, the free GDI slots, free USER slots and the window count
    // must all match the baseline.
    cycle(100, 500);
    EXPECT_EQ(FreeGdiSlots(), gdiBefore);
    EXPECT_EQ(FreeUserSlots(), userBefore);
    EXPECT_EQ(threadWindows(), windowsBefore);
    EXPECT_TRUE(SkinManager->Forms().empty());
    // Under Wine the first menu after a burst of activations may not come
    // up at all; every one that does is skinned.
    EXPECT_GE(shownMenus, 490);
    EXPECT_EQ(skinnedMenus, shownMenus);
    EXPECT_EQ(SkinManager->Menus().Count(), 0);
    FreeSkinManager();
    // Puts back the production factory, which TearDown would otherwise restore for the fixture's
    // tests.
    CreateFormSkin = &NewWinSkinForm;
}

}  // namespace
