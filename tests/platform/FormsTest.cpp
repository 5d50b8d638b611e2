// Forms read from a description, modal showing, the application's
// exception box, menus, timers, threads and hidden windows.
#include "ComCtrls.h"
#include "ExtCtrls.h"
#include "FormReader.h"
#include "Forms.h"
#include "ImgList.h"
#include "MDIFrameTest.h"
#include "Menus.h"
#include "StdCtrls.h"
#include "WindowsTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <stdexcept>

namespace {

// A form class whose two handlers are published under string names through Publish, so a form
// description that names them can be bound to them; the two counters let the tests see how often
// each one fired.
class TDescribedForm : public TForm {
    PLATFORM_CLASS(TDescribedForm, TForm)
public:
    using TForm::TForm;
    void ComboChange(TObject*) { ++changes; }
    void AboutClick(TObject*) { ++aboutClicks; }
    // Stays 0 through reading and showing, so setting the combo's values while loading must not
    // fire ComboChange.
    int changes = 0;
    int aboutClicks = 0;
    // Runs when the class info is built; the test registers TDescribedForm with RegisterClass
    // before ReadDescription so that these names can be resolved.
    static void Publish(TClassBuilder<TDescribedForm>& c)
    {
        c.Method("ComboChange", &TDescribedForm::ComboChange);
        c.Method("AboutClick", &TDescribedForm::AboutClick);
    }
};
PLATFORM_CLASS_INFO(TDescribedForm, TForm)


struct Counter {
    // Counts every Tick, modal or not; the timer test waits on it.
    int ticks = 0;
    int clicks = 0;
    // When null, Tick only counts; when set, Tick drives the modal loop from inside with one key
    // press.
    TForm* modal = nullptr;
    TForm* other = nullptr;
    bool otherWasDisabled = false;
    WPARAM key = VK_RETURN;
    // Called by a TTimer on the thread running the modal loop, so the checks below see the state
    // while ShowModal has not yet returned.
    void Tick(TObject* sender)
    {
        ++ticks;
        if (!modal)
            return;
        // Turning the timer off first means at most one key is posted, however long the loop takes
        // to react.
        static_cast<TTimer*>(sender)->SetEnabled(false);
        // Must be sampled here, inside the loop, because ShowModal enables the other window again
        // before it returns.
        otherWasDisabled = other && !IsWindowEnabled(other->Handle());
        // The key goes to whichever window has focus rather than to a button, so Enter and Escape
        // must reach the Default and Cancel buttons through the form's own key handling.
        PostMessageW(GetFocus(), WM_KEYDOWN, key, 0);
    }
    void Click(TObject*) { ++clicks; }
    // The box must show this message exactly as given, as the application test checks.
    void Fail(TObject*) { throw EConvertError("'x' is not a valid integer value"); }
    // A plain standard exception rather than a platform one, whose what() text must still reach
    // the error box.
    void FailOther(TObject*) { throw std::runtime_error("plain"); }
};

}  // namespace

// Reads the form's description, then checks the tree it built in both directions (owner lists and
// parents), the values set on each component, and that the menu works once the window exists.
TEST(FormDescription, BuildsTheComponentTreeWithOwnersParentsAndValues)
{
    RegisterStandardClasses();
    RegisterClass(TDescribedForm::StaticClassInfo());
    // Owned by Application, so the form registers with Screen and its window is owned by the
    // application window.
    auto form = std::make_unique<TDescribedForm>(Application);
    // Returns true only when a description exists for the form's class; a plain TForm returns
    // false in the next test.
    ASSERT_TRUE(form->ReadDescription());

    // Components are listed in description order, non-visual ones included, with nested controls
    // following their containers.
    std::vector<std::pair<const char*, const char*>> expected{
        {"lbl1", "TLabel"}, {"ComboBoxBaud", "TComboBox"}, {"pgc1", "TPageControl"}, {"ts1", "TTabSheet"},
        {"pnlNetChTCP", "TPanel"}, {"ButtonOpen", "TButton"}, {"ts3", "TTabSheet"}, {"mm1", "TMainMenu"},
        {"MenuAbout", "TMenuItem"}, {"tmr1", "TTimer"}, {"SaveDialog1", "TSaveDialog"}};
    ASSERT_EQ(form->ComponentCount(), static_cast<int>(expected.size()));
    for (int i = 0; i < form->ComponentCount(); ++i) {
        TComponent* c = form->Components(i);
        EXPECT_EQ(c->Name(), expected[static_cast<std::size_t>(i)].first);
        EXPECT_EQ(c->ClassName(), expected[static_cast<std::size_t>(i)].second);
        // Every component must have left the loading state once reading is done.
        EXPECT_FALSE(c->ComponentState().Contains(csLoading)) << c->Name();
    }
    // FindComponent returns a TComponent*; the casts rely on the class names already checked in
    // the loop above.
    auto* combo = static_cast<TComboBox*>(form->FindComponent("ComboBoxBaud"));
    auto* pgc = static_cast<TPageControl*>(form->FindComponent("pgc1"));
    auto* ts1 = static_cast<TTabSheet*>(form->FindComponent("ts1"));
    auto* panel = static_cast<TPanel*>(form->FindComponent("pnlNetChTCP"));
    auto* button = static_cast<TButton*>(form->FindComponent("ButtonOpen"));
    auto* menu = static_cast<TMainMenu*>(form->FindComponent("mm1"));
    auto* about = static_cast<TMenuItem*>(form->FindComponent("MenuAbout"));
    auto* save = static_cast<TSaveDialog*>(form->FindComponent("SaveDialog1"));

    EXPECT_EQ(form->Caption(), "Norvath Q740-WNX参数设置软件V1.2");
    EXPECT_EQ(static_cast<TLabel*>(form->FindComponent("lbl1"))->Parent(), form.get());
    EXPECT_EQ(combo->Items()->Count(), 3);
    // Text follows the chosen item: index 1 of the three items yields "9600".
    EXPECT_EQ(combo->ItemIndex(), 1);
    EXPECT_EQ(combo->Text(), "9600");
    EXPECT_EQ(ts1->PageControl(), pgc);
    EXPECT_EQ(panel->Parent(), ts1);
    // A hidden panel keeps its parent and children, and the button below still has it as its
    // parent.
    EXPECT_FALSE(panel->Visible());
    EXPECT_EQ(button->Parent(), panel);
    EXPECT_TRUE(button->Default());
    // The active page is the one the description names, not the first sheet created.
    EXPECT_EQ(pgc->ActivePage(), form->FindComponent("ts3"));
    EXPECT_EQ(form->Menu(), menu);
    EXPECT_EQ(about->GetParentComponent(), menu);
    // 16449 is the value that the menu tests pair with "Ctrl+A", so the Ctrl+A key press below
    // must trigger this item.
    EXPECT_EQ(about->ShortCut(), 16449);
    EXPECT_EQ(save->DefaultExt(), ".txt");
    EXPECT_TRUE(save->Options().Contains(ofOverwritePrompt));
    EXPECT_EQ(form->changes, 0);

    // Show creates the windows, and PumpFor lets the messages queued while they were created run
    // before the checks.
    form->Show();
    PumpFor(100);
    // Creating the combo's window must keep the text chosen while reading.
    EXPECT_EQ(combo->Text(), "9600");
    EXPECT_EQ(form->ClientWidth(), 500);
    EXPECT_EQ(form->ClientHeight(), 300);
    // The menu read from the description is attached to the real window, not only stored as a
    // property.
    EXPECT_NE(GetMenu(form->Handle()), nullptr);
    EXPECT_EQ(form->changes, 0);

    // The menu item answers its command and its shortcut.
    SendMessageW(form->Handle(), WM_COMMAND, about->Command(), 0);
    // WM_COMMAND with the item's command id is routed to AboutClick.
    EXPECT_EQ(form->aboutClicks, 1);
    // The thread's keyboard state is what key-state queries read, so marking Ctrl as down makes
    // the posted 'A' look like Ctrl+A.
    BYTE keys[256];
    GetKeyboardState(keys);
    // 0x80 is the high bit that marks a key as down in a keyboard state array.
    keys[VK_CONTROL] = 0x80;
    SetKeyboardState(keys);
    PostMessageW(form->Handle(), WM_KEYDOWN, 'A', 0);
    PumpFor(50);
    // Ctrl is cleared again so no later test sees it as held.
    keys[VK_CONTROL] = 0;
    SetKeyboardState(keys);
    EXPECT_EQ(form->aboutClicks, 2);
}

// A plain TForm has no description of its own, so nothing is read and no components are created.
TEST(FormDescription, AFormWithoutDescriptionReadsNothing)
{
    TForm form(nullptr);
    EXPECT_FALSE(form.ReadDescription());
    EXPECT_EQ(form.ComponentCount(), 0);
}

TEST(FormDescription, ScreenListsFormsInCreationOrder)
{
    // Other forms may already exist, so positions are counted from this value rather than from 0.
    int before = Screen->FormCount();
    auto first = std::make_unique<TForm>(Application);
    auto second = std::make_unique<TForm>(Application);
    ASSERT_EQ(Screen->FormCount(), before + 2);
    EXPECT_EQ(Screen->Forms(before), first.get());
    EXPECT_EQ(Screen->Forms(before + 1), second.get());
    // Destroying a form removes it from Screen and moves the later ones down by one.
    first.reset();
    EXPECT_EQ(Screen->Forms(before), second.get());
}

// Runs twice: Enter must end the loop with the Default button's mrOk, and Escape with the Cancel
// button's mrCancel.
TEST(ModalForm, DefaultAndCancelButtonsEndTheModalLoopWhileOtherWindowsAreDisabled)
{
    for (auto [key, result] : {std::pair<WPARAM, TModalResult>{VK_RETURN, mrOk}, {VK_ESCAPE, mrCancel}}) {
        // A visible form other than the dialog, which ShowModal has to disable while it runs.
        auto owner = std::make_unique<TForm>(Application);
        owner->Show();
        // Owned by owner, so each dialog and everything on it is freed when owner goes at the end
        // of the pass.
        auto* dialog = new TForm(owner.get());
        Counter counter;
        auto* ok = new TButton(dialog);
        ok->SetParent(dialog);
        ok->SetDefault(true);
        ok->SetModalResult(mrOk);
        auto* edit = new TEdit(dialog);
        edit->SetParent(dialog);
        edit->SetTop(40);
        edit->SetTabOrder(0);
        auto* cancel = new TButton(dialog);
        cancel->SetParent(dialog);
        cancel->SetLeft(100);
        cancel->SetCancel(true);
        cancel->SetModalResult(mrCancel);
        // Owned by the dialog, with a 50 ms interval; its ticks are served by the modal loop
        // itself.
        auto* timer = new TTimer(dialog);
        timer->SetInterval(50);
        counter.modal = dialog;
        counter.other = owner.get();
        counter.key = key;
        timer->OnTimer = TNotifyEvent(&counter, &Counter::Tick);

        // ShowModal returns the ModalResult of the button that ended the loop.
        EXPECT_EQ(dialog->ShowModal(), result);
        EXPECT_TRUE(counter.otherWasDisabled);
        EXPECT_TRUE(IsWindowEnabled(owner->Handle()));
        // Ending the loop hides the dialog; its window still exists, so Handle is still valid.
        EXPECT_FALSE(IsWindowVisible(dialog->Handle()));
        // ShowModal on a form that is already visible throws EInvalidOperation.
        EXPECT_THROW({
            dialog->Show();
            dialog->ShowModal();
        }, EInvalidOperation);
    }
}

// Closing the window while no button has set a ModalResult ends the modal loop with mrCancel.
TEST(ModalForm, ClosingTheWindowCancels)
{
    auto dialog = std::make_unique<TForm>(Application);
    auto* timer = new TTimer(dialog.get());
    timer->SetInterval(30);
    struct Closer {
        TForm* form;
        void Tick(TObject* t)
        {
            // Disabled first so that only one WM_CLOSE is posted.
            static_cast<TTimer*>(t)->SetEnabled(false);
            PostMessageW(form->Handle(), WM_CLOSE, 0, 0);
        }
    } closer{dialog.get()};
    timer->OnTimer = TNotifyEvent(&closer, &Closer::Tick);
    EXPECT_EQ(dialog->ShowModal(), mrCancel);
}

namespace {
// An OnClose handler that counts how often it was asked and writes the chosen action back through
// the reference argument.
struct CloseChoice {
    TCloseAction action = caHide;
    int asked = 0;
    void OnClose(TObject*, TCloseAction& a)
    {
        ++asked;
        a = action;
    }
};
}  // namespace

// Sends WM_CLOSE three times: caNone keeps the form up, caHide hides it, and caFree frees it.
TEST(ModelessForm, OnCloseDecidesWhetherTheFormHidesStaysOrGoes)
{
    // Created with new because caFree frees the form itself; the pointer is not used after the
    // last close.
    auto* form = new TForm(Application);
    CloseChoice choice;
    form->OnClose = TCloseEvent(&choice, &CloseChoice::OnClose);
    form->Show();
    choice.action = caNone;
    SendMessageW(form->Handle(), WM_CLOSE, 0, 0);
    EXPECT_TRUE(IsWindowVisible(form->Handle()));
    choice.action = caHide;
    SendMessageW(form->Handle(), WM_CLOSE, 0, 0);
    EXPECT_FALSE(form->Visible());
    EXPECT_FALSE(IsWindowVisible(form->Handle()));
    form->Show();
    choice.action = caFree;
    // Counted before the close so the check can wait for it to drop by exactly one.
    int forms = Screen->FormCount();
    SendMessageW(form->Handle(), WM_CLOSE, 0, 0);
    // Freeing happens after the close message has been handled, so the test pumps until Screen no
    // longer lists the form.
    ASSERT_TRUE(PumpUntil([&] { return Screen->FormCount() == forms - 1; }));
    EXPECT_EQ(choice.asked, 3);
}

// A property whose setter re-creates the form's window keeps the window
// as it showed: shown stays shown, hidden stays hidden.
TEST(ModelessForm, AWindowReCreatedByAPropertySetterShowsAsBefore)
{
    // Each setter below changes a style that the form can only take on by re-creating its window.
    const struct {
        const char* Setter;
        std::function<void(TForm&)> Set;
    } setters[] = {
        {"BorderStyle", [](TForm& f) { f.SetBorderStyle(bsSingle); }},
        {"FormStyle", [](TForm& f) { f.SetFormStyle(fsStayOnTop); }},
        {"BorderIcons", [](TForm& f) { f.SetBorderIcons(TBorderIcons{biSystemMenu, biMinimize}); }},
    };
    for (const auto& setter : setters)
        for (const bool shown : {true, false}) {
            // Owned by nobody, so each pass destroys it at the end of its scope.
            TForm form(nullptr);
            form.SetBounds(60, 60, 300, 200);
            // Creates the window without showing it, so even the hidden case has a handle to
            // compare against.
            form.HandleNeeded();
            if (shown)
                form.Show();
            const HWND before = form.Handle();
            setter.Set(form);
            // Re-creation must have happened, or the visibility check below would prove nothing.
            ASSERT_NE(form.Handle(), before) << setter.Setter << ": the window was re-created";
            // IsWindowVisible returns a BOOL, which is compared with the bool expectation through
            // != FALSE.
            EXPECT_EQ(IsWindowVisible(form.Handle()) != FALSE, shown) << setter.Setter << (shown ? ", shown" : ", hidden");
        }
}

// The controls' windows go with the form's when it is re-created, and the
// new ones show the text the old ones held, typed or added as lines after
// the window was made.
TEST(ModelessForm, AWindowReCreatedByAPropertySetterKeepsItsControlsText)
{
    // Each maker creates a control parented to the form; the memo and rich edit also get a line
    // added through Lines.
    const struct {
        const char* Kind;
        std::function<TWinControl*(TForm&)> Make;
    } kinds[] = {
        {"edit", [](TForm& f) { auto* c = new TEdit(&f); c->SetParent(&f); return c; }},
        {"memo", [](TForm& f) { auto* c = new TMemo(&f); c->SetParent(&f); c->Lines()->Add("a line"); return c; }},
        {"rich edit", [](TForm& f) { auto* c = new TRichEdit(&f); c->SetParent(&f); c->Lines()->Add("a line"); return c; }},
    };
    for (const auto& kind : kinds) {
        TForm form(nullptr);
        form.SetBounds(60, 60, 300, 200);
        TWinControl* control = kind.Make(form);
        form.Show();
        // Lets the window show and settle before text is typed into it.
        PumpFor(50);
        // Inserts text straight into the window at the caret, bypassing the control's properties,
        // so Text must read back what the window holds.
        SendMessageW(control->Handle(), EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(L"typed"));
        const AnsiString before = control->Text();
        ASSERT_NE(before.str().find("typed"), std::string::npos) << kind.Kind;
        const HWND old = control->Handle();
        // Re-creates the form's window and, with it, the windows of its controls.
        form.SetFormStyle(fsStayOnTop);
        ASSERT_NE(control->Handle(), old) << kind.Kind << ": the window was re-created";
        EXPECT_EQ(control->Text(), before) << kind.Kind;
        // The new window itself holds the text, not only a stored copy; comparing byte length with
        // wide character length works here only because the text is ASCII.
        EXPECT_EQ(GetWindowTextLengthW(control->Handle()), int(before.Length())) << kind.Kind;
    }
}

// An exception thrown from an event handler is shown in a box and does not stop later messages
// from being handled.
TEST(ApplicationObject, ExceptionInAHandlerShowsTheErrorBoxAndTheLoopGoesOn)
{
    // Records message boxes instead of showing them, for the rest of this scope.
    RecordingDialogs dialogs;
    // The title is saved so it can be restored at the end, since it becomes the caption of the
    // error box.
    AnsiString oldTitle = Application->Title();
    Application->SetTitle("Norvath Q740-WNX参数设置软件V1.0");
    auto form = std::make_unique<TForm>(Application);
    Counter counter;
    auto* failing = new TButton(form.get());
    failing->SetParent(form.get());
    failing->OnClick = TNotifyEvent(&counter, &Counter::Fail);
    auto* other = new TButton(form.get());
    other->SetParent(form.get());
    other->SetTop(40);
    other->OnClick = TNotifyEvent(&counter, &Counter::FailOther);
    auto* fine = new TButton(form.get());
    fine->SetParent(form.get());
    fine->SetTop(80);
    fine->OnClick = TNotifyEvent(&counter, &Counter::Click);
    form->Show();

    // The three clicks are queued in order, so the third button's click shows that both failures
    // were handled and the loop kept going.
    PostMessageW(failing->Handle(), BM_CLICK, 0, 0);
    PostMessageW(other->Handle(), BM_CLICK, 0, 0);
    PostMessageW(fine->Handle(), BM_CLICK, 0, 0);
    ASSERT_TRUE(PumpUntil([&] { return counter.clicks == 1; }));
    const auto boxes = dialogs.Take();
    // One box per failing handler: the platform exception and the standard exception each produce
    // one.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].Text, "'x' is not a valid integer value");
    EXPECT_EQ(boxes[0].Caption, "Norvath Q740-WNX参数设置软件V1.0");
    // MB_ICONMASK keeps only the icon bits of the flags, which must be the stop icon.
    EXPECT_EQ(boxes[0].Flags & MB_ICONMASK, static_cast<UINT>(MB_ICONSTOP));
    EXPECT_EQ(boxes[1].Text, "plain");
    Application->SetTitle(oldTitle);
}

TEST(ApplicationObject, MessageDialogsAndFileDialogsGoThroughTheService)
{
    RecordingDialogs dialogs;
    dialogs.Answer = IDYES;
    // The recorder returns its preset Answer, so IDYES comes back even though only the OK button
    // was asked for.
    EXPECT_EQ(MessageDlg("about", mtCustom, {mbOK}, 0), IDYES);
    const auto boxes = dialogs.Take();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Caption, Application->Title());
    // mtCustom gives the box no icon.
    EXPECT_EQ(boxes[0].Flags & MB_ICONMASK, 0u);

    TSaveDialog save(nullptr);
    save.SetFilter("配置文件|*.txt");
    // Until the recorder has a file to choose, Execute reports that the dialog was cancelled.
    EXPECT_FALSE(save.Execute());
    dialogs.ChosenFile = "C:\\参数.txt";
    EXPECT_TRUE(save.Execute());
    // The recorder notes that a save dialog, not an open dialog, was asked for.
    EXPECT_TRUE(dialogs.SavedAsked);
    EXPECT_EQ(save.FileName(), "C:\\参数.txt");
    // A window may own its dialog, whatever window is active.
    HWND owner = Application->Handle();
    // With an explicit owner window, that window owns the dialog.
    EXPECT_TRUE(save.Execute(owner));
    EXPECT_EQ(dialogs.FileDialogOwner, owner);
    std::wstring filter = save.FilterText();
    // The '|' separators become NULs with a NUL after the last pattern: 4 characters, NUL, 5
    // characters, NUL gives 11; the explicit length keeps the embedded NULs.
    EXPECT_EQ(filter, std::wstring(L"配置文件\0*.txt\0", 11));
}

// The timer runs from construction; enabling it again after 250 ms must not restart the 400 ms
// interval.
TEST(Timer, EnablingAnEnabledTimerDoesNotRestartIt)
{
    Counter counter;
    TTimer timer(nullptr);
    timer.SetInterval(400);
    timer.OnTimer = TNotifyEvent(&counter, &Counter::Tick);
    DWORD start = GetTickCount();
    PumpFor(250);
    timer.SetEnabled(true);
    // The first tick comes near 400 ms; a restart at 250 ms would push it to about 650 ms, beyond
    // the 600 ms limit below.
    ASSERT_TRUE(PumpUntil([&] { return counter.ticks > 0; }, 2000));
    EXPECT_LT(GetTickCount() - start, 600u);
    timer.SetEnabled(false);
    int ticks = counter.ticks;
    // 500 ms is longer than the 400 ms interval, so any tick after disabling would have been
    // counted.
    PumpFor(500);
    EXPECT_EQ(counter.ticks, ticks);
}

namespace {

// A thread that calls Synchronize a given number of times, then once with a method that throws,
// and finishes with return value 7.
class SyncThread : public TThread {
public:
    // Created suspended, so the counters are in place before Start runs Execute.
    explicit SyncThread(int calls) : TThread(true), calls_(calls) {}
    // Atomic because Step writes them from whichever thread runs it, while the test reads them
    // from the main thread.
    std::atomic<int> onMain{0};
    std::atomic<int> offMain{0};
    // Plain bool, read only after WaitFor or Finished shows that Execute is done.
    bool rethrown = false;

protected:
    void Execute() override
    {
        // Stops early if the thread is asked to terminate.
        for (int i = 0; i < calls_ && !Terminated(); ++i)
            Synchronize(TThreadMethod(this, &SyncThread::Step));
        try {
            // Fail throws on the main thread; Synchronize carries the exception back and raises it
            // in this worker.
            Synchronize(TThreadMethod(this, &SyncThread::Fail));
        } catch (const Exception&) {
            rethrown = true;
        }
        // ReturnValue is what WaitFor returns, and the test expects 7.
        ReturnValue = 7;
    }

private:
    void Step() { (IsMainThread() ? onMain : offMain)++; }
    void Fail() { throw Exception("in the main thread"); }
    int calls_;
};

// Starts as soon as it is built, and its exception escapes Execute; the test expects it shown in a
// box on the main thread.
class FailingThread : public TThread {
public:
    FailingThread() : TThread(false) {}

protected:
    void Execute() override { throw Exception("端口错误"); }
};

// A window method that records messages at WM_USER and above in arrival order and passes every
// message to DefWindowProcW.
struct Notices {
    std::vector<UINT> seen;
    HWND window = nullptr;
    void Proc(TMessage& m)
    {
        if (m.Msg >= WM_USER)
            seen.push_back(m.Msg);
        m.Result = DefWindowProcW(window, m.Msg, m.WParam, m.LParam);
    }
};

// Posts two messages to a window from a worker thread, then ends.
class Poster : public TThread {
public:
    explicit Poster(HWND target) : TThread(false), target_(target) {}

protected:
    void Execute() override
    {
        // 0x402 and 0x403 lie above WM_USER (0x400), so Notices records both; the parameters are
        // only markers.
        PostMessageA(target_, 0x402, 1, 2);
        PostMessageA(target_, 0x403, 3, 4);
    }

private:
    HWND target_;
};

// Built running, it pauses in its constructor while its worker is up. Its
// own Execute reports -2; the class built on it reports what its
// constructor set.
class PausingThread : public TThread {
public:
    // Sleeps while the worker is already running, so a thread that started Execute before
    // construction finished would run the wrong override.
    explicit PausingThread(std::atomic<int>& seen) : TThread(false), seen_(seen) { Sleep(200); }

protected:
    void Execute() override { seen_ = -2; }
    std::atomic<int>& seen_;
};

class BuiltThread : public PausingThread {
public:
    explicit BuiltThread(std::atomic<int>& seen) : PausingThread(seen) { value_ = 7; }

protected:
    // value_ is 7 only once BuiltThread's constructor body has run; an early start would record 0
    // or -2 instead of 7.
    void Execute() override { seen_ = value_; }

private:
    int value_ = 0;
};

// One way of letting a BuiltThread go, together with the value seen expected after the thread is
// destroyed.
struct ThreadRelease {
    const char* name;
    void (*finish)(std::unique_ptr<BuiltThread>& thread);
    int seen;
};

// Lets gtest print a case by its name in failure messages.
void PrintTo(const ThreadRelease& c, std::ostream* out) { *out << c.name; }

class ThreadsBuiltRunning : public testing::TestWithParam<ThreadRelease> {};

}  // namespace

// seen starts at -1; destroying the thread without waiting must leave it unchanged, so Execute
// never runs in that case.
TEST_P(ThreadsBuiltRunning, ExecuteOnlyTheFinishedObject)
{
    std::atomic<int> seen{-1};
    auto thread = std::make_unique<BuiltThread>(seen);
    GetParam().finish(thread);
    thread.reset();
    EXPECT_EQ(seen, GetParam().seen);
}

// The name of each case becomes its test name suffix.
INSTANTIATE_TEST_SUITE_P(Thread, ThreadsBuiltRunning, testing::Values(
    ThreadRelease{"WaitedFor", [](std::unique_ptr<BuiltThread>& t) { t->WaitFor(); }, 7},
    ThreadRelease{"ServedByTheMessageLoop",
                  [](std::unique_ptr<BuiltThread>& t) { ASSERT_TRUE(PumpUntil([&] { return t->Finished(); })); }, 7},
    ThreadRelease{"DestroyedAtOnce", [](std::unique_ptr<BuiltThread>&) {}, -1}),
    [](const testing::TestParamInfo<ThreadRelease>& info) { return std::string(info.param.name); });

// WaitFor blocks the main thread, which must still serve the 50 Synchronize calls, or the worker
// would wait on it forever.
TEST(Thread, SynchronizeDuringWaitForRunsOnTheMainThreadWithoutDeadlock)
{
    SyncThread thread(50);
    thread.Start();
    EXPECT_EQ(thread.WaitFor(), 7);
    // Every Step ran on the main thread and none on the worker.
    EXPECT_EQ(thread.onMain, 50);
    EXPECT_EQ(thread.offMain, 0);
    EXPECT_TRUE(thread.rethrown);
    EXPECT_TRUE(thread.Finished());
}

// Here the message loop pumped by PumpUntil serves Synchronize instead of WaitFor.
TEST(Thread, SynchronizeIsServedByTheMessageLoop)
{
    SyncThread thread(5);
    thread.Start();
    ASSERT_TRUE(PumpUntil([&] { return thread.Finished(); }));
    EXPECT_EQ(thread.onMain, 5);
}

TEST(Thread, AnExceptionEscapingExecuteIsShownOnTheMainThread)
{
    RecordingDialogs dialogs;
    FailingThread thread;
    // By the time WaitFor returns, the escaped exception has already been shown.
    thread.WaitFor();
    const auto boxes = dialogs.Take();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Text, "端口错误");
}

// AllocateHWnd makes a hidden message-only window whose messages go to the given method, and
// messages posted from other threads reach it.
TEST(HiddenWindow, IsMessageOnlyAndReceivesPostsFromWorkers)
{
    Notices notices;
    HWND window = AllocateHWnd(TWndMethod(&notices, &Notices::Proc));
    notices.window = window;
    bool messageOnly = false;
    // Walks every message-only window of this class, since HWND_MESSAGE as the parent limits
    // FindWindowExW to those.
    for (HWND w = nullptr; (w = FindWindowExW(HWND_MESSAGE, w, L"TPUtilWindow", nullptr)) != nullptr;)
        messageOnly = messageOnly || w == window;
    EXPECT_TRUE(messageOnly);
    EXPECT_FALSE(IsWindowVisible(window));
    Poster poster(window);
    // Waiting for the thread means both posts are queued before pumping begins.
    poster.WaitFor();
    ASSERT_TRUE(PumpUntil([&] { return notices.seen.size() == 2; }));
    EXPECT_EQ(notices.seen, (std::vector<UINT>{0x402, 0x403}));

    // Queued notices die with the window.
    PostMessageA(window, 0x402, 0, 0);
    // Destroying the window discards the message still queued for it, so Proc is not called again.
    DeallocateHWnd(window);
    PumpFor(50);
    EXPECT_EQ(notices.seen.size(), 2u);
}

namespace {

// Handlers for owner-drawn menu items that log each call with the item's caption; Measure always
// reports 77 by 23.
struct MenuEvents {
    std::vector<AnsiString> log;
    void Draw(TObject* sender, TCanvas* canvas, TRect r, bool selected)
    {
        log.push_back(Format("draw %s %d", static_cast<TMenuItem*>(sender)->Caption(), selected ? 1 : 0));
        canvas->FillRect(r);
    }
    void Measure(TObject* sender, TCanvas*, int& width, int& height)
    {
        log.push_back("measure " + static_cast<TMenuItem*>(sender)->Caption());
        width = 77;
        height = 23;
    }
    void Click(TObject* sender) { log.push_back("click " + static_cast<TMenuItem*>(sender)->Caption()); }
};

// A window procedure of a skin-like subclass, reached through a thunk.
struct Subclass {
    // The procedure replaced by the thunk; every message is forwarded to it so the button keeps
    // working.
    WNDPROC previous = nullptr;
    HWND window = nullptr;
    int seen = 0;
    void Proc(TMessage& m)
    {
        // WM_USER + 9 serves only as a marker to count.
        if (m.Msg == WM_USER + 9)
            ++seen;
        m.Result = CallWindowProcW(previous, window, m.Msg, m.WParam, m.LParam);
    }
};

}  // namespace

// Owner-drawn menu items get their size and drawing from their events, and a change of caption
// rebuilds the form's menu.
TEST(Menus, OwnerDrawnItemsAreMeasuredAndDrawnByTheirEventsAndChangesReachTheForm)
{
    auto form = std::make_unique<TForm>(Application);
    auto* menu = new TMainMenu(form.get());
    auto* item = new TMenuItem(form.get());
    item->SetCaption("关于");
    item->SetParentComponent(menu);
    MenuEvents events;
    item->OnDrawItem = TMenuDrawItemEvent(&events, &MenuEvents::Draw);
    item->OnMeasureItem = TMenuMeasureItemEvent(&events, &MenuEvents::Measure);
    item->OnClick = TNotifyEvent(&events, &MenuEvents::Click);
    // With OwnerDraw on, the items are measured and drawn through the events set above.
    menu->SetOwnerDraw(true);
    form->SetMenu(menu);
    form->Show();
    PumpFor(50);
    // The command id assigned to the item finds that same item again.
    EXPECT_EQ(menu->FindItem(item->Command(), TMenu::fkCommand), item);
    // The menu bar has already drawn the item; what follows is ours alone.
    EXPECT_FALSE(events.log.empty());
    events.log.clear();

    // Sent straight to the form, which finds the item by itemID and calls its OnMeasureItem.
    MEASUREITEMSTRUCT measure{};
    measure.CtlType = ODT_MENU;
    measure.itemID = item->Command();
    SendMessageW(form->Handle(), WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&measure));
    EXPECT_EQ(measure.itemWidth, 77u);
    EXPECT_EQ(measure.itemHeight, 23u);
    HDC dc = GetDC(form->Handle());
    DRAWITEMSTRUCT draw{};
    draw.CtlType = ODT_MENU;
    draw.itemID = item->Command();
    // ODS_SELECTED arrives as selected = true, logged as "draw ... 1".
    draw.itemState = ODS_SELECTED;
    draw.hDC = dc;
    draw.rcItem = RECT{0, 0, 77, 23};
    SendMessageW(form->Handle(), WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&draw));
    ReleaseDC(form->Handle(), dc);
    SendMessageW(form->Handle(), WM_COMMAND, item->Command(), 0);
    std::vector<AnsiString> expected{"measure 关于", "draw 关于 1", "click 关于"};
    EXPECT_EQ(events.log, expected);

    // Swaps in a recording window method only for the caption change, and restores it before the
    // checks.
    WindowProcRecorder messages;
    messages.saved = form->WindowProc;
    form->WindowProc = TWndMethod(&messages, &WindowProcRecorder::Proc);
    HMENU before = GetMenu(form->Handle());
    item->SetCaption("帮助");
    form->WindowProc = messages.saved;
    EXPECT_NE(std::find(messages.seen.begin(), messages.seen.end(), CM_MENUCHANGED), messages.seen.end());
    EXPECT_NE(GetMenu(form->Handle()), nullptr);
    // The caption change builds a new menu handle and installs it in the window, instead of
    // editing the old one.
    EXPECT_NE(GetMenu(form->Handle()), before);
    EXPECT_EQ(GetMenu(form->Handle()), menu->Handle());
}

// A command sent to the popup list window is dispatched to the popup item with that id.
TEST(Menus, PopupMenuCommandsComeBackThroughThePopupList)
{
    TPopupMenu popup(nullptr);
    TMenuItem item(nullptr);
    item.SetCaption("复制");
    item.SetParentComponent(&popup);
    MenuEvents events;
    item.OnClick = TNotifyEvent(&events, &MenuEvents::Click);
    // The popup's menu handle must exist before its command id is used.
    ASSERT_NE(popup.Handle(), nullptr);
    SendMessageW(PopupListWindow(), WM_COMMAND, item.Command(), 0);
    EXPECT_EQ(events.log, std::vector<AnsiString>{"click 复制"});
    EXPECT_EQ(ShortCutToText(16449), "Ctrl+A");
}

// Modifier names are read in any order and any case; a missing or unknown key name, and empty
// text, all give 0.
TEST(Menus, ShortCutsReadFromTheirText)
{
    const std::pair<const char*, TShortCut> cases[] = {
        {"ALT+F4", ShortCut(VK_F4, TShiftState() << ssAlt)},
        {"Ctrl+A", 16449},
        {"shift+ctrl+del", ShortCut(VK_DELETE, TShiftState() << ssShift << ssCtrl)},
        {"Enter", VK_RETURN},
        {"Alt+", 0},
        {"Alt+Nothing", 0},
        {"", 0},
    };
    for (const auto& [text, shortCut] : cases)
        EXPECT_EQ(TextToShortCut(text), shortCut) << text;
}

// Items without images of their own use the images of the menu they belong to, at any depth, and
// the Default item is marked as the menu's default.
TEST(Menus, ItemsTakeTheirPicturesFromTheMenusImagesAndTheDefaultItemIsTheSystemMenusDefault)
{
    TPopupMenu popup(nullptr);
    // Not owned by anything, so it is deleted explicitly below.
    auto* images = new TImageList(nullptr);
    auto* plain = new TMenuItem(&popup);
    auto* chosen = new TMenuItem(&popup);
    auto* sub = new TMenuItem(&popup);
    popup.Items()->Add(plain);
    popup.Items()->Add(chosen);
    chosen->Add(sub);
    EXPECT_EQ(plain->ImageIndex(), -1);
    EXPECT_FALSE(plain->Default());
    chosen->SetDefault(true);
    sub->SetImageIndex(2);
    // Without images on the menu, an item has no list even with an ImageIndex set.
    EXPECT_EQ(sub->GetImageList(), nullptr);
    popup.SetImages(images);
    EXPECT_EQ(sub->GetImageList(), images);
    EXPECT_EQ(plain->GetImageList(), images);

    MENUITEMINFOW info{};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_STATE;
    // FALSE makes GetMenuItemInfoW look the item up by command id, not by position.
    ASSERT_TRUE(GetMenuItemInfoW(popup.Handle(), chosen->Command(), FALSE, &info));
    EXPECT_TRUE(info.fState & MFS_DEFAULT);
    ASSERT_TRUE(GetMenuItemInfoW(popup.Handle(), plain->Command(), FALSE, &info));
    EXPECT_FALSE(info.fState & MFS_DEFAULT);

    // Published, so form descriptions set them.
    ASSERT_TRUE(SetOrdProp(plain, "ImageIndex", 3));
    ASSERT_TRUE(SetEnumProp(plain, "Default", "True"));
    EXPECT_EQ(plain->ImageIndex(), 3);
    EXPECT_TRUE(plain->Default());

    EXPECT_FALSE(popup.IsRightToLeft());
    ASSERT_TRUE(SetEnumProp(&popup, "BiDiMode", "bdRightToLeft"));
    EXPECT_TRUE(popup.IsRightToLeft());

    // Deleting the image list clears the menu's reference to it, and its items lose it too.
    delete images;
    EXPECT_EQ(popup.Images(), nullptr);
    EXPECT_EQ(sub->GetImageList(), nullptr);
}

// Showing a hint must not change which window is active.
TEST(HintWindow, ShowsWithoutTakingTheActivation)
{
    auto form = std::make_unique<TForm>(Application);
    form->Show();
    PumpFor(50);
    HWND active = GetActiveWindow();
    THintWindow hint(nullptr);
    // CalcHintRect measures the text within a maximum width of 200.
    TRect r = hint.CalcHintRect(200, "最小化");
    hint.ActivateHint(Bounds(100, 100, r.Width(), r.Height()), "最小化");
    PumpFor(50);
    EXPECT_TRUE(IsWindowVisible(hint.Handle()));
    EXPECT_EQ(GetActiveWindow(), active);
    // A mouse click on the hint leaves activation where it was.
    EXPECT_EQ(SendMessageW(hint.Handle(), WM_MOUSEACTIVATE, 0, 0), MA_NOACTIVATE);
}

// The application has its own hidden window, whose text is the title and which owns the forms.
TEST(ApplicationObject, HasAHiddenWindowOfItsOwnClassCarryingTheTitle)
{
    wchar_t name[32];
    GetClassNameW(Application->Handle(), name, 32);
    EXPECT_STREQ(name, L"TApplication");
    EXPECT_FALSE(IsWindowVisible(Application->Handle()));
    AnsiString old = Application->Title();
    Application->SetTitle("标题");
    GetWindowTextW(Application->Handle(), name, 32);
    // The window holds wide text, converted back here for comparison.
    EXPECT_EQ(WideToGbk(name), "标题");
    Application->SetTitle(old);
    auto form = std::make_unique<TForm>(Application);
    // A form owned by Application has the application window as its window owner.
    EXPECT_EQ(GetWindow(form->Handle(), GW_OWNER), Application->Handle());
}

// MakeObjectInstance gives a plain WNDPROC that calls a method; subclassing with it must still let
// the old procedure do its work.
TEST(ObjectInstance, AThunkSubclassesAWindowAndCallsTheOldProcedure)
{
    auto form = std::make_unique<TForm>(Application);
    auto* button = new TButton(form.get());
    button->SetParent(form.get());
    Subclass subclass;
    subclass.window = button->Handle();
    WNDPROC thunk = MakeObjectInstance(TWndMethod(&subclass, &Subclass::Proc));
    // SetWindowLongPtrW returns the procedure being replaced, which Proc forwards every message
    // to.
    subclass.previous = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(subclass.window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(thunk)));
    // The caption change goes through the thunk and the old procedure, so the text read back shows
    // the chain is intact.
    button->SetCaption("确定");
    SendMessageW(subclass.window, WM_USER + 9, 0, 0);
    EXPECT_EQ(subclass.seen, 1);
    wchar_t text[16];
    GetWindowTextW(subclass.window, text, 16);
    EXPECT_EQ(WideToGbk(text), "确定");
    // The old procedure goes back in before the thunk is freed, so the window never calls freed
    // code.
    SetWindowLongPtrW(subclass.window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(subclass.previous));
    FreeObjectInstance(thunk);
    // With the original procedure restored, the marker is no longer counted.
    SendMessageW(subclass.window, WM_USER + 9, 0, 0);
    EXPECT_EQ(subclass.seen, 1);
}

// ---- multi-document forms -----------------------------------------------------------------

TEST(FormDescription, FormStyleWindowStateAndAutoScrollAreRead)
{
    // Reads a description given as text.
    TForm form(nullptr);
    ReadForm(&form, R"(object F: TForm
  FormStyle = fsMDIForm
  WindowState = wsMaximized
  TileMode = tbVertical
  AutoScroll = True
end
)");
    EXPECT_EQ(form.FormStyle(), fsMDIForm);
    EXPECT_EQ(form.WindowState(), wsMaximized);
    EXPECT_EQ(form.TileMode(), tbVertical);
    EXPECT_TRUE(form.AutoScroll());
}

// MDI children are placed in the frame's client window, and the most recently shown child is the
// active one.
TEST_F(MDIFrameTest, ChildrenLiveInTheFramesMDIClientAndTheLastShownIsActive)
{
    ShowFrame();
    const HWND client = frame->ClientHandle();
    ASSERT_NE(client, nullptr);
    char name[32] = {};
    GetClassNameA(client, name, sizeof name);
    // The class name is compared without regard to case.
    EXPECT_STRCASEEQ(name, "MDIClient");
    EXPECT_EQ(GetParent(client), frame->Handle());
    EXPECT_EQ(frame->ActiveMDIChild(), nullptr);
    EXPECT_EQ(frame->MDIChildCount(), 0);

    TForm* first = AddChild("First");
    TForm* second = AddChild("Second");
    EXPECT_EQ(GetParent(first->Handle()), client);
    EXPECT_TRUE(GetWindowLongPtrW(first->Handle(), GWL_EXSTYLE) & WS_EX_MDICHILD);
    EXPECT_EQ(frame->ActiveMDIChild(), second);
    ASSERT_EQ(frame->MDIChildCount(), 2);
    // The active child comes first in the list.
    EXPECT_EQ(frame->MDIChildren(0), second) << "the active one first";
    EXPECT_EQ(frame->MDIChildren(1), first);
    // An index past the last child throws EListError.
    EXPECT_THROW(frame->MDIChildren(2), EListError);

    // The client fills the frame's client area as the frame is resized.
    frame->SetBounds(40, 40, 600, 420);
    PumpFor(30);
    RECT inner{}, area{};
    GetWindowRect(client, &inner);
    GetClientRect(frame->Handle(), &area);
    // Window size of the client equals the frame's client area, after the resize has been handled.
    EXPECT_EQ(inner.right - inner.left, area.right);
    EXPECT_EQ(inner.bottom - inner.top, area.bottom);

    // Deleting the active child lets the client activate the one that remains.
    delete second;
    PumpFor(30);
    EXPECT_EQ(frame->MDIChildCount(), 1);
    EXPECT_EQ(frame->ActiveMDIChild(), first) << "the client activates the one left";
}

// A child cannot be shown once the frame is no longer an MDI form.
TEST_F(MDIFrameTest, AChildWithoutAnMDIFrameCannotBeMade)
{
    frame->SetFormStyle(fsNormal);
    TForm child(nullptr);
    child.SetFormStyle(fsMDIChild);
    EXPECT_THROW(child.Show(), EInvalidOperation);
}

// The client reports the maximised child and then restores it.
TEST_F(MDIFrameTest, AMaximisedChildIsReportedByTheClientAndRestoredAgain)
{
    ShowFrame();
    TForm* child = AddChild("Doc");
    EXPECT_EQ(child->WindowState(), wsNormal);
    child->SetWindowState(wsMaximized);
    PumpFor(30);
    EXPECT_TRUE(IsZoomed(child->Handle()));
    EXPECT_EQ(child->WindowState(), wsMaximized);
    BOOL maximised = FALSE;
    // WM_MDIGETACTIVE writes through its lParam whether the active child is maximised.
    SendMessageW(frame->ClientHandle(), WM_MDIGETACTIVE, 0, reinterpret_cast<LPARAM>(&maximised));
    EXPECT_TRUE(maximised);
    child->SetWindowState(wsNormal);
    PumpFor(30);
    EXPECT_EQ(child->WindowState(), wsNormal);
}

TEST_F(MDIFrameTest, TileAndCascadePlaceTheChildren)
{
    ShowFrame();
    std::vector<TForm*> children{AddChild("A"), AddChild("B"), AddChild("C")};
    // Maps a child's screen rectangle into the client's coordinates; a RECT is passed as two
    // POINTs.
    auto rectOf = [&](TForm* child) {
        RECT r{};
        GetWindowRect(child->Handle(), &r);
        MapWindowPoints(nullptr, frame->ClientHandle(), reinterpret_cast<POINT*>(&r), 2);
        return r;
    };
    RECT client{};
    GetClientRect(frame->ClientHandle(), &client);

    for (const TTileMode mode : {tbHorizontal, tbVertical}) {
        frame->SetTileMode(mode);
        frame->Tile();
        PumpFor(30);
        long area = 0;
        for (std::size_t i = 0; i < children.size(); ++i) {
            const RECT r = rectOf(children[i]);
            area += (r.right - r.left) * (r.bottom - r.top);
            EXPECT_GE(r.left, client.left) << mode;
            EXPECT_LE(r.right, client.right) << mode;
            for (std::size_t j = i + 1; j < children.size(); ++j) {
                RECT other = rectOf(children[j]), common{};
                EXPECT_FALSE(IntersectRect(&common, &r, &other)) << mode << ": " << i << " and " << j;
            }
            // Horizontal tiling lays them one above the other, full width.
            if (mode == tbHorizontal)
                EXPECT_EQ(r.right - r.left, client.right - client.left) << i;
            else
                EXPECT_EQ(r.bottom - r.top, client.bottom - client.top) << i;
        }
        // Filled, but for a pixel row or column per child lost to rounding.
        const long w = client.right - client.left, h = client.bottom - client.top;
        // The slack is one row or column per child: with 3 children tiled horizontally, at most 3
        // full-width rows may be missing from the total.
        EXPECT_LE(w * h - area, static_cast<long>(children.size()) * (mode == tbHorizontal ? w : h)) << mode;
    }

    frame->Cascade();
    PumpFor(30);
    std::vector<RECT> rects;
    for (TForm* child : children)
        rects.push_back(rectOf(child));
    // Sorted by left edge because the order in which the cascade places the children is not fixed.
    std::sort(rects.begin(), rects.end(), [](const RECT& a, const RECT& b) { return a.left < b.left; });
    const int dx = rects[1].left - rects[0].left, dy = rects[1].top - rects[0].top;
    EXPECT_GT(dx, 0);
    EXPECT_GT(dy, 0);
    EXPECT_EQ(rects[2].left - rects[1].left, dx) << "each one step further";
    EXPECT_EQ(rects[2].top - rects[1].top, dy);
}

namespace {
// Reads the captions of a menu bar by position, at most 63 characters each.
std::vector<std::wstring> BarCaptions(HMENU menu)
{
    std::vector<std::wstring> captions;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        wchar_t text[64] = {};
        GetMenuStringW(menu, static_cast<UINT>(i), text, 63, MF_BYPOSITION);
        captions.push_back(text);
    }
    return captions;
}

// The owner frees the item, the parent places it in the menu; the group defaults to 0.
TMenuItem* AddItem(TComponent* owner, TMenuItem* parent, const char* caption, int group = 0)
{
    auto* item = new TMenuItem(owner);
    item->SetCaption(caption);
    item->SetGroupIndex(group);
    parent->Add(item);
    return item;
}
}  // namespace

// The active child's menu shows in the frame's by group: a child item
// takes the place of the frame's items of its group, or its place among
// the groups; its commands reach it through the frame.
TEST_F(MDIFrameTest, TheActiveChildsMenuIsMergedIntoTheFramesByGroup)
{
    // Frame groups 0 and 9; the child's Doc (group 0) replaces File, and its Edit (group 1) goes
    // between 0 and 9, giving Doc, Edit, Window.
    auto* frameMenu = new TMainMenu(frame);
    AddItem(frame, frameMenu->Items(), "File", 0);
    AddItem(frame, frameMenu->Items(), "Window", 9);
    frame->SetMenu(frameMenu);
    ShowFrame();
    EXPECT_EQ(BarCaptions(GetMenu(frame->Handle())), (std::vector<std::wstring>{L"File", L"Window"}));

    TForm* plain = AddChild("No menu");
    auto* doc = new TForm(frame);
    auto* docMenu = new TMainMenu(doc);
    AddItem(doc, docMenu->Items(), "Doc", 0);
    TMenuItem* edit = AddItem(doc, docMenu->Items(), "Edit", 1);
    TMenuItem* copy = AddItem(doc, edit, "Copy");
    MenuEvents events;
    copy->OnClick = TNotifyEvent(&events, &MenuEvents::Click);
    doc->SetMenu(docMenu);
    doc->SetFormStyle(fsMDIChild);
    doc->SetBounds(20, 20, 200, 150);
    doc->Show();
    PumpFor(30);

    const std::vector<std::wstring> merged{L"Doc", L"Edit", L"Window"};
    EXPECT_EQ(BarCaptions(GetMenu(frame->Handle())), merged);
    // The merged menu finds the child's item, so its command reaches the child through the frame.
    EXPECT_EQ(frameMenu->FindItem(copy->Command(), TMenu::fkCommand), copy);
    SendMessageW(frame->Handle(), WM_COMMAND, copy->Command(), 0);
    EXPECT_EQ(events.log, std::vector<AnsiString>{"click Copy"});

    // A child without a menu shows the frame's alone.
    SendMessageW(frame->ClientHandle(), WM_MDIACTIVATE, reinterpret_cast<WPARAM>(plain->Handle()), 0);
    PumpFor(30);
    EXPECT_EQ(BarCaptions(GetMenu(frame->Handle())), (std::vector<std::wstring>{L"File", L"Window"}));
    SendMessageW(frame->ClientHandle(), WM_MDIACTIVATE, reinterpret_cast<WPARAM>(doc->Handle()), 0);
    PumpFor(30);
    EXPECT_EQ(BarCaptions(GetMenu(frame->Handle())), merged);

    // A change of the child's menu shows at once; its going takes it out.
    edit->SetCaption("Edit!");
    // The caption change shows without pumping.
    EXPECT_EQ(BarCaptions(GetMenu(frame->Handle()))[1], L"Edit!");
    delete doc;
    PumpFor(30);
    EXPECT_EQ(BarCaptions(GetMenu(frame->Handle())), (std::vector<std::wstring>{L"File", L"Window"}));
    // Once the child is gone, nothing is left merged into the frame's menu.
    EXPECT_EQ(frameMenu->Merged(), nullptr);
}

// A program whose main window is an ordinary form opens a frame of its
// own: the children the frame owns go into it and merge their menus there.
TEST(MDIFrameOfItsOwn, AFrameThatIsNotTheMainFormHoldsTheChildrenItOwns)
{
    // There must be no main form here, so this frame is just an ordinary form owned by
    // Application.
    ASSERT_EQ(Application->MainForm(), nullptr);
    auto* frame = new TForm(Application);
    auto* frameMenu = new TMainMenu(frame);
    AddItem(frame, frameMenu->Items(), "Window", 9);
    frame->SetMenu(frameMenu);
    frame->SetFormStyle(fsMDIForm);
    frame->SetBounds(40, 40, 500, 360);
    frame->Show();
    PumpFor(30);

    auto* doc = new TForm(frame);
    auto* docMenu = new TMainMenu(doc);
    AddItem(doc, docMenu->Items(), "Doc", 0);
    doc->SetMenu(docMenu);
    doc->SetFormStyle(fsMDIChild);
    doc->SetBounds(10, 10, 200, 150);
    doc->Show();
    PumpFor(30);
    EXPECT_EQ(GetParent(doc->Handle()), frame->ClientHandle());
    EXPECT_EQ(frame->ActiveMDIChild(), doc);
    EXPECT_EQ(BarCaptions(GetMenu(frame->Handle())), (std::vector<std::wstring>{L"Doc", L"Window"}));
    delete doc;
    PumpFor(30);
    EXPECT_EQ(BarCaptions(GetMenu(frame->Handle())), std::vector<std::wstring>{L"Window"});

    // Closing the frame with its children in it frees them all.
    TForm* left = new TForm(frame);
    left->SetFormStyle(fsMDIChild);
    left->Show();
    PumpFor(30);
    delete frame;
    PumpFor(30);
}

// AutoScroll adds scroll bars only for controls lying beyond the client area, and scrolling moves
// the controls.
TEST(AutoScroll, ScrollBarsFollowControlsBeyondTheClientArea)
{
    auto form = std::make_unique<TForm>(Application);
    form->SetBounds(60, 60, 300, 200);
    auto* panel = new TPanel(form.get());
    panel->SetParent(form.get());
    // The panel's left edge at 400 lies past the 300-wide form, so only a horizontal bar is
    // needed.
    panel->SetBounds(400, 20, 50, 30);
    form->Show();
    PumpFor(30);
    auto style = [&] { return GetWindowLongPtrW(form->Handle(), GWL_STYLE); };
    EXPECT_FALSE(style() & WS_HSCROLL) << "off unless asked for";
    form->SetAutoScroll(true);
    EXPECT_TRUE(style() & WS_HSCROLL) << "a control beyond the right edge";
    EXPECT_FALSE(style() & WS_VSCROLL);

    // One line step scrolls 8 pixels: the panel moves from 400 to 392 and the position becomes 8.
    SendMessageW(form->Handle(), WM_HSCROLL, SB_LINEDOWN, 0);
    EXPECT_EQ(panel->Left(), 392) << "the controls move by the scrolled amount";
    EXPECT_EQ(GetScrollPos(form->Handle(), SB_HORZ), 8);

    // Turning AutoScroll off removes the bar and takes back the scrolled amount.
    form->SetAutoScroll(false);
    EXPECT_FALSE(style() & WS_HSCROLL);
    EXPECT_EQ(panel->Left(), 400) << "back in place";
}
