// The message chain, painting of windowless controls, notifications of the
// standard controls and the rich-edit log.
#include "ComCtrls.h"
#include "Controls.h"
#include "ExtCtrls.h"
#include "Forms.h"
#include "StdCtrls.h"
#include "WindowsTestSupport.h"

#include <commctrl.h>
#include <richedit.h>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <memory>
#include <vector>

namespace {

// A form shown on screen for one test, freed at its end.
class ShownForm : public ::testing::Test {
protected:
    // Each test adds its own controls owned by the form; deleting the form in TearDown frees them
    // all.
    void SetUp() override
    {
        form = new TForm(Application);
        form->SetBounds(40, 40, 420, 300);
        form->SetCaption("测试窗体");
    }
    void TearDown() override { delete form; }
    // Shows the form and pumps 100 ms so windows are made, shown and painted before the test looks
    // at them.
    void ShowAndSettle()
    {
        form->Show();
        PumpFor(100);
    }
    // Label1 at (10, 10) and Panel1 at (100, 10) report enter and leave.
    template <class Events>
    std::pair<TLabel*, TPanel*> AddLabelAndPanel(Events& events)
    {
        auto* label = new TLabel(form);
        label->SetName("Label1");
        label->SetParent(form);
        label->SetAutoSize(false);
        label->SetBounds(10, 10, 50, 20);
        auto* panel = new TPanel(form);
        panel->SetName("Panel1");
        panel->SetParent(form);
        panel->SetBounds(100, 10, 80, 80);
        for (TControl* c : std::initializer_list<TControl*>{label, panel}) {
            c->OnMouseEnter = TNotifyEvent(&events, &Events::Enter);
            c->OnMouseLeave = TNotifyEvent(&events, &Events::Leave);
        }
        return {label, panel};
    }
    TForm* form = nullptr;
};

// Counts what reaches a button's own handler and what a replaced
// WindowProc sees.
class CountingButton : public TButton {
public:
    using TButton::TButton;
    // Counts only the test message, after WindowProc has passed it on, then hands every message to
    // the button's own handling.
    void Dispatch(TMessage& m) override
    {
        if (m.Msg == WM_USER + 7)
            ++handled;
        TButton::Dispatch(m);
    }
    int handled = 0;
};

// Each handler appends a line naming the event and the sender; a change of the combo also logs its
// text at the moment OnChange runs, which shows whether the text was set first.
struct Events {
    std::vector<AnsiString> log;
    TComboBox* combo = nullptr;
    void Click(TObject* sender) { log.push_back("click " + static_cast<TComponent*>(sender)->Name()); }
    void Change(TObject* sender)
    {
        AnsiString text = combo && sender == combo ? " " + combo->Text() : AnsiString();
        log.push_back("change " + static_cast<TComponent*>(sender)->Name() + text);
    }
    void Enter(TObject* sender) { log.push_back("enter " + static_cast<TComponent*>(sender)->Name()); }
    void Leave(TObject* sender) { log.push_back("leave " + static_cast<TComponent*>(sender)->Name()); }
};

}  // namespace

// The message arrives once from the window and once through Perform; the recorder must see both,
// and handled reaching 2 shows each is passed on to the saved WindowProc. After the saved one is
// restored the recorder sees nothing while the button still handles the third.
TEST_F(ShownForm, ReplacedWindowProcSeesEachMessageOnceAndCanBeRestored)
{
    auto* button = new CountingButton(form);
    button->SetParent(form);
    ShowAndSettle();

    WindowProcRecorder hook;
    hook.saved = button->WindowProc;
    button->WindowProc = TWndMethod(&hook, &WindowProcRecorder::Proc);

    SendMessageW(button->Handle(), WM_USER + 7, 0, 0);
    button->Perform(WM_USER + 7);
    EXPECT_EQ(std::count(hook.seen.begin(), hook.seen.end(), WM_USER + 7), 2);
    EXPECT_EQ(button->handled, 2);

    button->WindowProc = hook.saved;
    hook.seen.clear();
    SendMessageW(button->Handle(), WM_USER + 7, 0, 0);
    EXPECT_TRUE(hook.seen.empty());
    EXPECT_EQ(button->handled, 3);
}

// Each window's class name is the control's class name, and FindControl gets from a handle to its
// control through a window property named by ControlAtomName, converted from GBK to UTF-16 for
// GetPropW. The desktop window is no control's window, so it maps to null.
TEST_F(ShownForm, WindowsAreRegisteredUnderTheClassNamesAndFoundAgain)
{
    auto* button = new TButton(form);
    button->SetParent(form);
    auto* panel = new TPanel(form);
    panel->SetParent(form);
    auto* combo = new TComboBox(form);
    combo->SetParent(panel);
    ShowAndSettle();

    wchar_t name[64];
    for (auto [control, expected] : {std::pair<TWinControl*, const wchar_t*>{button, L"TButton"}, {panel, L"TPanel"},
                                     {combo, L"TComboBox"}, {form, L"TForm"}}) {
        GetClassNameW(control->Handle(), name, 64);
        EXPECT_STREQ(name, expected);
        EXPECT_EQ(FindControl(control->Handle()), control);
        EXPECT_NE(GetPropW(control->Handle(), GbkToWide(ControlAtomName()).c_str()), nullptr);
    }
    EXPECT_EQ(GetParent(combo->Handle()), panel->Handle());
    EXPECT_EQ(FindControl(GetDesktopWindow()), nullptr);
}

// Asking for the edit's handle first makes the form's and the panel's windows; the panel must then
// have exactly one window below it, the edit's. The paint loop stops at 100 so a window that keeps
// getting WM_PAINT fails the test rather than hanging it.
TEST_F(ShownForm, AWindowAskedForBeforeItsFormsIsMadeOnceAndPaintedOnce)
{
    auto* panel = new TPanel(form);
    panel->SetParent(form);
    auto* edit = new TEdit(panel);
    edit->SetParent(panel);
    HWND window = edit->Handle();  // makes the form's and the panel's windows first
    int children = 0;
    EnumChildWindows(panel->Handle(), [](HWND, LPARAM n) { return ++*reinterpret_cast<int*>(n), TRUE; },
                     reinterpret_cast<LPARAM>(&children));
    EXPECT_EQ(children, 1);
    EXPECT_EQ(GetParent(window), panel->Handle());
    ShowAndSettle();
    int paints = 0;
    MSG msg;
    while (PeekMessageW(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE) && paints < 100) {
        ++paints;
        DispatchMessageW(&msg);
    }
    EXPECT_LT(paints, 100) << "no window waits to be painted for ever";
}

// The label has no window of its own: at (20, 30) with 60 x 20, the point (50, 40) lies on it and
// must be red, while (10, 10) is outside it and shows the form's clBtnFace. The empty caption
// leaves only the colour to paint.
TEST_F(ShownForm, WindowlessLabelIsPaintedByItsParentIntoTheGivenDc)
{
    auto* label = new TLabel(form);
    label->SetParent(form);
    label->SetAutoSize(false);
    label->SetBounds(20, 30, 60, 20);
    label->SetColor(clRed);
    label->SetCaption("");
    ShowAndSettle();

    HWND window = form->Handle();
    PaintedPixels painted(window, 200, 100);
    EXPECT_EQ(painted.At(50, 40), RGB(255, 0, 0));
    EXPECT_EQ(painted.At(10, 10), static_cast<COLORREF>(ColorToRGB(clBtnFace)));

    // And on screen, through the ordinary paint.
    HDC screen = GetDC(window);
    // RDW_UPDATENOW paints before RedrawWindow returns, so the pixel read next comes from the
    // finished paint.
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    EXPECT_EQ(GetPixel(screen, 50, 40), RGB(255, 0, 0));
    ReleaseDC(window, screen);
}

// Without a bevel, (5, 5) is in the panel's blue fill; the image covers 50..70 x 20..40 of the
// panel with its 2 x 2 lime bitmap stretched over it, so (60, 30) is pure green.
TEST_F(ShownForm, PanelsAndImagesPaintTheirOwnPixels)
{
    auto* panel = new TPanel(form);
    panel->SetParent(form);
    panel->SetBounds(10, 10, 100, 60);
    panel->SetBevelOuter(bvNone);
    panel->SetColor(clBlue);
    auto* image = new TImage(form);
    image->SetParent(panel);
    image->SetBounds(50, 20, 20, 20);
    image->SetStretch(true);
    TBitmap* picture = image->Picture()->Bitmap();
    picture->SetSize(2, 2);
    picture->Canvas()->Brush()->SetColor(clLime);
    picture->Canvas()->FillRect(Rect(0, 0, 2, 2));
    ShowAndSettle();

    PaintedPixels painted(panel->Handle(), 100, 60);
    EXPECT_EQ(painted.At(5, 5), RGB(0, 0, 255));
    EXPECT_EQ(painted.At(60, 30), RGB(0, 255, 0));
}

// The label given its own height before the panel changes keeps -20 and loses ParentFont, while
// the other takes the panel's name, height and colour.
TEST_F(ShownForm, FontAndColorFollowTheParentUntilSetOnTheControl)
{
    auto* panel = new TPanel(form);
    panel->SetParent(form);
    auto* inherits = new TLabel(form);
    inherits->SetParent(panel);
    auto* own = new TLabel(form);
    own->SetParent(panel);
    own->Font()->SetHeight(-20);

    panel->Font()->SetName("SimSun");
    panel->Font()->SetHeight(-15);
    panel->SetColor(clWhite);
    EXPECT_EQ(inherits->Font()->Name(), "SimSun");
    EXPECT_EQ(inherits->Font()->Height(), -15);
    EXPECT_EQ(inherits->Color(), clWhite);
    EXPECT_TRUE(inherits->ParentFont());
    EXPECT_EQ(own->Font()->Height(), -20);
    EXPECT_FALSE(own->ParentFont());
}

TEST_F(ShownForm, CaptionSetterWithTheSameTextDoesNothing)
{
    auto* button = new TButton(form);
    button->SetParent(form);
    button->SetCaption("打开串口");
    ShowAndSettle();
    // The recorder is put in after the first caption, so it sees only what the repeated and the
    // new caption send.
    WindowProcRecorder hook;
    hook.saved = button->WindowProc;
    button->WindowProc = TWndMethod(&hook, &WindowProcRecorder::Proc);
    button->SetCaption("打开串口");
    EXPECT_TRUE(std::find(hook.seen.begin(), hook.seen.end(), WM_SETTEXT) == hook.seen.end());
    button->SetCaption("关闭串口");
    EXPECT_TRUE(std::find(hook.seen.begin(), hook.seen.end(), WM_SETTEXT) != hook.seen.end());
    // The saved WindowProc goes back before the recorder, a local, goes out of scope.
    button->WindowProc = hook.saved;
    wchar_t text[32];
    GetWindowTextW(button->Handle(), text, 32);
    EXPECT_EQ(WideToGbk(text), "关闭串口");
}

// BM_CLICK must reach OnClick once; of the text set by code and the 'x' sent as a typed character,
// the log allows exactly one change.
TEST_F(ShownForm, ButtonClickAndEditChangeReachTheirHandlers)
{
    Events events;
    auto* button = new TButton(form);
    button->SetName("Button1");
    button->SetParent(form);
    button->OnClick = TNotifyEvent(&events, &Events::Click);
    auto* edit = new TEdit(form);
    edit->SetName("Edit1");
    edit->SetParent(form);
    edit->SetTop(40);
    edit->OnChange = TNotifyEvent(&events, &Events::Change);
    ShowAndSettle();

    SendMessageW(button->Handle(), BM_CLICK, 0, 0);
    edit->SetText("from code");
    EXPECT_EQ(edit->Text(), "from code");
    SendMessageW(edit->Handle(), WM_CHAR, 'x', 0);
    ASSERT_EQ(events.log.size(), 2u);
    EXPECT_EQ(events.log[0], "click Button1");
    EXPECT_EQ(events.log[1], "change Edit1");
}

// Code sets the index and text without OnChange: SetItemIndex(1) gives "9600", and after
// SetText("4800") and SetItemIndex(0) the text is "1200" and the log is still empty.
TEST_F(ShownForm, ComboBoxChangesOnlyForTheUserAndAChoiceSetsTextFirst)
{
    Events events;
    auto* combo = new TComboBox(form);
    events.combo = combo;
    combo->SetName("Combo1");
    combo->SetParent(form);
    for (const char* item : {"1200", "9600", "115200"})
        combo->Items()->Add(item);
    combo->OnChange = TNotifyEvent(&events, &Events::Change);
    combo->SetItemIndex(1);
    EXPECT_EQ(combo->Text(), "9600");
    ShowAndSettle();
    EXPECT_EQ(combo->ItemIndex(), 1);
    EXPECT_EQ(combo->Text(), "9600");
    combo->SetText("4800");
    combo->SetItemIndex(0);
    EXPECT_TRUE(events.log.empty());

    // The user picks the next item with the keyboard.
    combo->SetFocus();
    EXPECT_TRUE(combo->Focused());
    // The key goes to the window holding the focus, which for a drop-down combo may be its inner
    // edit. From index 0 the down key chooses index 1, and the log shows the text was already
    // "9600" when OnChange ran.
    SendMessageW(GetFocus(), WM_KEYDOWN, VK_DOWN, 0);
    ASSERT_EQ(events.log.size(), 1u);
    EXPECT_EQ(events.log[0], "change Combo1 9600");
    EXPECT_EQ(combo->ItemIndex(), 1);

    // Clearing the list keeps the typed text; nothing is chosen.
    combo->Items()->Clear();
    EXPECT_EQ(combo->ItemIndex(), -1);
    EXPECT_EQ(combo->Text(), "9600");
    EXPECT_EQ(events.log.size(), 1u);
}

// In csDropDownList style SetText picks the item of that text: "ODD" is item 1, and "EVEN",
// matching none, leaves no item chosen.
TEST_F(ShownForm, DropDownListStyleTakesTextOnlyFromItsItems)
{
    auto* combo = new TComboBox(form);
    combo->SetParent(form);
    combo->SetStyle(csDropDownList);
    combo->Items()->Add("NONE");
    combo->Items()->Add("ODD");
    ShowAndSettle();
    combo->SetText("ODD");
    EXPECT_EQ(combo->ItemIndex(), 1);
    combo->SetText("EVEN");
    EXPECT_EQ(combo->ItemIndex(), -1);
}

TEST_F(ShownForm, OwnerDrawnComboAsksItsHandlerToDrawItems)
{
    // Records each index it is asked to draw and fills the item's rectangle on the combo's canvas.
    struct Drawer {
        std::vector<int> indexes;
        void Draw(TWinControl* control, int index, TRect r, TOwnerDrawState)
        {
            indexes.push_back(index);
            static_cast<TComboBox*>(control)->Canvas()->FillRect(r);
        }
    } drawer;
    auto* combo = new TComboBox(form);
    combo->SetParent(form);
    combo->SetStyle(csOwnerDrawFixed);
    combo->SetItemHeight(18);
    combo->Items()->Add("COM1");
    combo->Items()->Add("COM2");
    combo->OnDrawItem = TDrawItemEvent(&drawer, &Drawer::Draw);
    combo->SetItemIndex(1);
    ShowAndSettle();
    // RDW_UPDATENOW paints at once, so the chosen item 1, shown in the closed box, has been drawn
    // before the indexes are searched.
    RedrawWindow(combo->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    EXPECT_NE(std::find(drawer.indexes.begin(), drawer.indexes.end(), 1), drawer.indexes.end());
    EXPECT_EQ(SendMessageW(combo->Handle(), CB_GETITEMHEIGHT, 0, 0), 18);
}

// The log's two entries mean OnClick runs both for the click and for SetChecked from code; the
// window's check state follows each change at once.
TEST_F(ShownForm, CheckBoxClickTogglesStateAndCodeChangesShowAtOnce)
{
    Events events;
    auto* box = new TCheckBox(form);
    box->SetName("Check1");
    box->SetParent(form);
    box->OnClick = TNotifyEvent(&events, &Events::Click);
    ShowAndSettle();
    SendMessageW(box->Handle(), BM_CLICK, 0, 0);
    EXPECT_TRUE(box->Checked());
    EXPECT_EQ(SendMessageW(box->Handle(), BM_GETCHECK, 0, 0), BST_CHECKED);
    box->SetChecked(false);
    EXPECT_EQ(SendMessageW(box->Handle(), BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(events.log.size(), 2u);
    EXPECT_EQ(GetOrdProp(box, "State"), cbUnchecked);
}

// SetActivePage from code shows the second sheet without OnChange; a click on the first tab's
// middle then brings the first sheet back and fires OnChange once. A sheet wider than 250 of the
// control's 300 shows it fills the page area.
TEST_F(ShownForm, PageSwitchByTheUserShowsTheSheetAndTellsOnChange)
{
    Events events;
    auto* pages = new TPageControl(form);
    pages->SetName("pgc1");
    pages->SetParent(form);
    pages->SetBounds(8, 8, 300, 200);
    pages->OnChange = TNotifyEvent(&events, &Events::Change);
    auto* first = new TTabSheet(form);
    first->SetPageControl(pages);
    first->SetCaption("串口配置");
    auto* second = new TTabSheet(form);
    second->SetPageControl(pages);
    second->SetCaption("WIFI配置");
    ShowAndSettle();
    EXPECT_EQ(pages->ActivePage(), first);
    EXPECT_TRUE(IsWindowVisible(first->Handle()));
    EXPECT_FALSE(IsWindowVisible(second->Handle()));

    pages->SetActivePage(second);
    EXPECT_TRUE(events.log.empty());
    EXPECT_TRUE(IsWindowVisible(second->Handle()));

    RECT tab;
    SendMessageW(pages->Handle(), TCM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&tab));
    // TCM_GETITEMRECT gives the tab's rectangle in the control's client coordinates, which mouse
    // messages also use, so its middle is sent as it is.
    LPARAM at = MAKELPARAM((tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2);
    SendMessageW(pages->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageW(pages->Handle(), WM_LBUTTONUP, 0, at);
    EXPECT_EQ(pages->ActivePage(), first);
    EXPECT_TRUE(IsWindowVisible(first->Handle()));
    EXPECT_FALSE(IsWindowVisible(second->Handle()));
    ASSERT_EQ(events.log.size(), 1u);
    EXPECT_EQ(events.log[0], "change pgc1");
    RECT sheet;
    GetWindowRect(first->Handle(), &sheet);
    EXPECT_GT(sheet.right - sheet.left, 250);

    // The skin's notices share CN_NOTIFY's number and carry a cookie.
    SendMessageW(pages->Handle(), CN_NOTIFY, 0, 0x41A2);
    SendMessageW(form->Handle(), CN_NOTIFY, 0, 0x41A2);
    SendMessageW(form->Handle(), WM_NOTIFY, 0, 0x41A2);
    EXPECT_EQ(pages->ActivePage(), first);
    EXPECT_EQ(events.log.size(), 1u);
}

TEST_F(ShownForm, MouseEnterAndLeaveReachWindowedAndWindowlessControls)
{
    Events events;
    auto [label, panel] = AddLabelAndPanel(events);
    label->OnClick = TNotifyEvent(&events, &Events::Click);
    ShowAndSettle();

    // Hand-sent moves in form coordinates: (20, 20) is on the label (10..60 x 10..30) and the
    // click follows there; (80, 60) is outside both, since the panel starts at x = 100; the panel
    // then gets a move and a WM_MOUSELEAVE of its own.
    SendMessageW(form->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(20, 20));
    SendMessageW(form->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 20));
    SendMessageW(form->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(21, 20));
    SendMessageW(form->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(80, 60));
    SendMessageW(panel->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    SendMessageW(panel->Handle(), WM_MOUSELEAVE, 0, 0);
    std::vector<AnsiString> expected{"enter Label1", "click Label1", "leave Label1", "enter Panel1", "leave Panel1"};
    EXPECT_EQ(events.log, expected);
}

// The pointer itself moved over the display: the notices come from the
// system's mouse messages and leave tracking, not from messages sent by hand.
TEST_F(ShownForm, RealPointerMovesReportEnterAndLeaveAlsoAfterReCreation)
{
    Events events;
    auto [label, panel] = AddLabelAndPanel(events);
    ShowAndSettle();

    // Moves the real pointer to a client point of the control and pumps 150 ms so the system's
    // move and leave messages arrive.
    auto pointTo = [&](TControl* control, int x, int y) {
        TPoint p = control->ClientToScreen({x, y});
        SetCursorPos(p.X, p.Y);
        PumpFor(150);
    };
    pointTo(label, 5, 5);
    pointTo(panel, 5, 5);
    // A second point in the same panel must add no notice.
    pointTo(panel, 6, 7);
    // The panel gets a new window while the pointer is on it; the second enter and leave pair
    // expected below shows it is followed again on the new window.
    panel->RecreateWnd();
    PumpFor(50);
    pointTo(panel, 8, 8);
    pointTo(form, 250, 200);
    // The form's leave notice is posted, so it may come after the panel's
    // enter: each control's own sequence is what counts.
    auto of = [&](const char* name) {
        std::vector<AnsiString> own;
        for (const AnsiString& entry : events.log)
            if (entry.Pos(name) > 0)
                own.push_back(entry.SubString(1, entry.Pos(" ") - 1));
        return own;
    };
    EXPECT_EQ(of("Label1"), (std::vector<AnsiString>{"enter", "leave"}));
    EXPECT_EQ(of("Panel1"), (std::vector<AnsiString>{"enter", "leave", "enter", "leave"}));
}

// The window whose leave the system follows for this thread, if any.
static HWND FollowedWindow()
{
    // TME_QUERY fills the structure with the thread's current tracking; hwndTrack counts only
    // while TME_LEAVE is set.
    TRACKMOUSEEVENT query{};
    query.cbSize = sizeof(query);
    query.dwFlags = TME_QUERY;
    TrackMouseEvent(&query);
    return (query.dwFlags & TME_LEAVE) ? query.hwndTrack : nullptr;
}

// Following the pointer out of a window costs a poll under Wine while the
// pointer rests there, so only controls that somebody listens to are
// followed; leaving a followed one for one that is not still reports the
// leave at once.
TEST_F(ShownForm, OnlyControlsSomebodyListensToAreFollowedByThePointer)
{
    // The quiet panel has no handlers, so the pointer on it starts no tracking; on the listened
    // panel the tracking follows its window, and moving back onto the quiet one reports the leave
    // and ends the tracking.
    Events events;
    auto* quiet = new TPanel(form);
    quiet->SetParent(form);
    quiet->SetBounds(10, 10, 80, 80);
    auto* listened = new TPanel(form);
    listened->SetParent(form);
    listened->SetBounds(100, 10, 80, 80);
    listened->SetName("Listened");
    listened->ListenToMouseEnterLeave(true);
    listened->OnMouseLeave = TNotifyEvent(&events, &Events::Leave);
    ShowAndSettle();

    auto pointTo = [&](TControl* control) {
        TPoint p = control->ClientToScreen({40, 40});
        SetCursorPos(p.X, p.Y);
        PumpFor(150);
    };
    pointTo(quiet);
    EXPECT_EQ(FollowedWindow(), nullptr);
    pointTo(listened);
    EXPECT_EQ(FollowedWindow(), listened->Handle());
    pointTo(quiet);
    EXPECT_EQ(events.log, (std::vector<AnsiString>{"leave Listened"}));
    EXPECT_EQ(FollowedWindow(), nullptr);

    // Listening ends with the last listener; the control's own events
    // listen as long as they are set.
    listened->OnMouseLeave = TNotifyEvent();
    // ListenToMouseEnterLeave(true) still holds after the handler is cleared, so the panel wants
    // the notices until that listening is taken back.
    EXPECT_TRUE(listened->WantsMouseEnterLeave());
    listened->ListenToMouseEnterLeave(false);
    EXPECT_FALSE(listened->WantsMouseEnterLeave());
    pointTo(listened);
    EXPECT_EQ(FollowedWindow(), nullptr);
}

// The handlers are set after the form settles so the first layout is not logged. For each control
// a SetBounds to the same bounds and a SetLeft move log nothing, and the width growing by 10 logs
// once: 50 + 10 = 60 for the label and 80 + 10 = 90 for the panel; MoveWindow to 30 x 40 logs the
// panel once more.
TEST_F(ShownForm, ResizeFiresOnlyWhenTheSizeChanges)
{
    std::vector<AnsiString> log;
    struct Sizes {
        std::vector<AnsiString>* log;
        void Resized(TObject* sender)
        {
            auto* c = static_cast<TControl*>(sender);
            log->push_back(Format("%s %dx%d", c->Name(), c->Width(), c->Height()));
        }
    } sizes{&log};
    Events events;
    auto [label, panel] = AddLabelAndPanel(events);
    ShowAndSettle();
    label->OnResize = TNotifyEvent(&sizes, &Sizes::Resized);
    panel->OnResize = TNotifyEvent(&sizes, &Sizes::Resized);

    for (TControl* c : std::initializer_list<TControl*>{label, panel}) {
        c->SetBounds(c->Left(), c->Top(), c->Width(), c->Height());
        c->SetLeft(c->Left() + 5);
        c->SetWidth(c->Width() + 10);
    }
    MoveWindow(panel->Handle(), 0, 0, 30, 40, TRUE);
    std::vector<AnsiString> expected{"Label1 60x20", "Panel1 90x80", "Panel1 30x40"};
    EXPECT_EQ(log, expected);
}

// Children of a panel, windowed and windowless, each with other anchors:
// the panel grows before it has a window and after, then shrinks back.
TEST_F(ShownForm, AnchoredControlsKeepTheirDistanceToTheAnchoredEdges)
{
    auto* panel = new TPanel(form);
    panel->SetParent(form);
    panel->SetBounds(10, 10, 200, 150);
    panel->SetAnchors({akLeft, akTop, akRight, akBottom});
    struct Child {
        TControl* Control;
        TAnchors Anchors;
        TRect Grown;  // after the panel grew by 40 x 30
    };
    // Puts each child at (20, 20) with 50 x 30 before its anchors, so each distance is measured
    // from those bounds.
    auto add = [&](TControl* control, TAnchors anchors, TRect grown) {
        control->SetParent(panel);
        control->SetBounds(20, 20, 50, 30);
        control->SetAnchors(anchors);
        return Child{control, anchors, grown};
    };
    // Growing the 200 x 150 panel by 40 x 30: left and top keep {20,20,70,50}; all four stretch to
    // 90 x 60; right and bottom shift by (40, 30); top and right shift only across; left and
    // bottom only down; no anchors stay where they were.
    const Child children[] = {
        add(new TButton(form), {akLeft, akTop}, {20, 20, 70, 50}),
        add(new TEdit(form), {akLeft, akTop, akRight, akBottom}, {20, 20, 110, 80}),
        add(new TButton(form), {akRight, akBottom}, {60, 50, 110, 80}),
        add(new TLabel(form), {akTop, akRight}, {60, 20, 110, 50}),
        add(new TLabel(form), {akLeft, akBottom}, {20, 50, 70, 80}),
        add(new TMemo(form), {}, {20, 20, 70, 50}),
    };
    const TRect placed(20, 20, 70, 50);
    // Checks each child against either its grown bounds or the placed ones; the message names the
    // class and the anchor bits.
    auto expectAll = [&](bool grown, const char* when) {
        for (const Child& c : children)
            EXPECT_EQ(c.Control->BoundsRect(), grown ? c.Grown : placed)
                << when << " " << c.Control->ClassName() << " " << c.Anchors.Bits();
    };

    panel->SetBounds(10, 10, 240, 180);
    expectAll(true, "without windows");
    panel->SetBounds(10, 10, 200, 150);
    expectAll(false, "shrunk without windows");

    // With windows: the form's own size reaches the panel through its anchors.
    ShowAndSettle();
    // The panel is anchored on all four sides, so the form growing by 40 x 30 grows it to 240 x
    // 180 at (10, 10), and the panel then moves its children.
    form->SetBounds(form->Left(), form->Top(), form->Width() + 40, form->Height() + 30);
    PumpFor(50);
    EXPECT_EQ(panel->BoundsRect(), (TRect{10, 10, 250, 190}));
    expectAll(true, "grown with windows");
    RECT edit;
    GetWindowRect(static_cast<TWinControl*>(children[1].Control)->Handle(), &edit);
    EXPECT_EQ(edit.right - edit.left, 90);
    EXPECT_EQ(edit.bottom - edit.top, 60);
    MoveWindow(form->Handle(), form->Left(), form->Top(), form->Width() - 40, form->Height() - 30, TRUE);
    PumpFor(50);
    expectAll(false, "shrunk with windows");
}

// c with TabOrder 0 comes first, then a, then b; from a the next is b, and from b the search wraps
// round to c.
TEST_F(ShownForm, TabMovesTheFocusInTabOrder)
{
    auto* a = new TEdit(form);
    a->SetParent(form);
    auto* b = new TEdit(form);
    b->SetParent(form);
    b->SetTop(30);
    auto* c = new TButton(form);
    c->SetParent(form);
    c->SetTop(60);
    c->SetTabOrder(0);
    ShowAndSettle();
    a->SetFocus();
    form->SelectNext(a, true, true);
    EXPECT_TRUE(b->Focused());
    form->SelectNext(b, true, true);
    EXPECT_TRUE(c->Focused());
    EXPECT_EQ(c->TabOrder(), 0);
}

TEST_F(ShownForm, TabKeyFromAComboBoxEditGoesToTheNextControlAndTheFormKnowsIt)
{
    auto* combo = new TComboBox(form);
    combo->SetParent(form);
    auto* edit = new TEdit(form);
    edit->SetParent(form);
    edit->SetTop(40);
    ShowAndSettle();
    combo->SetFocus();
    EXPECT_EQ(form->ActiveControl(), combo);
    EXPECT_EQ(FocusedControl(), combo);
    // Posted, not sent, so the key takes the message loop's path during the pump as a typed key
    // would; GetFocus is the window inside the combo that holds the focus, and the form must learn
    // the new active control.
    PostMessageW(GetFocus(), WM_KEYDOWN, VK_TAB, 0);
    PumpFor(30);
    EXPECT_TRUE(edit->Focused());
    EXPECT_EQ(form->ActiveControl(), edit);
}

TEST_F(ShownForm, MemoLoadsLineBreaksAsCrLfAndSavesItsTextByteForByte)
{
    auto* memo = new TMemo(form);
    memo->SetParent(form);
    ShowAndSettle();

    TMemoryStream in;
    // Bare LF, bare CR and CRLF breaks; each must become CRLF, giving four lines with "c" at index
    // 2.
    const char raw[] = "a\nb\rc\r\nd";
    in.WriteBuffer(raw, sizeof(raw) - 1);
    in.SetPosition(0);
    memo->Lines()->LoadFromStream(in);
    EXPECT_EQ(memo->Text(), "a\r\nb\r\nc\r\nd");
    EXPECT_EQ(memo->Lines()->Count(), 4);
    EXPECT_EQ(memo->Lines()->Strings(2), "c");

    // The breaks here are bare LF and there is no final break; SaveToStream must give back exactly
    // these bytes, so neither a CR nor a trailing break may be added. sizeof - 1 leaves out the
    // terminating zero.
    const char exported[] = "IND:DATA UART=9600,8,0,1,100,0,none\nIND:DATA WIFI=none,none\nIND:DATA DSC=tcp,";
    memo->SetText(exported);
    TMemoryStream out;
    memo->Lines()->SaveToStream(out);
    ASSERT_EQ(out.Size(), static_cast<long long>(sizeof(exported) - 1));
    EXPECT_EQ(std::memcmp(out.Memory(), exported, sizeof(exported) - 1), 0);

    memo->Lines()->Clear();
    memo->Lines()->Add("one");
    memo->Lines()->Add("two");
    // Lines added one by one are joined with CRLF and the text has no final break.
    EXPECT_EQ(memo->Text(), "one\r\ntwo");
}

TEST_F(ShownForm, RichEditLogKeepsAppendingColouredLines)
{
    auto* log = new TRichEdit(form);
    log->SetParent(form);
    log->SetBounds(8, 8, 400, 200);
    log->SetReadOnly(true);
    log->SetScrollBars(ssVertical);
    ShowAndSettle();

    // Each line is six digits, a space and six groups of two hex digits each with a space: 6 + 1 +
    // 18 = 25 characters, plus the paragraph mark.
    const int lines = 200000;
    const int perLine = 26;  // 25 characters and the paragraph mark
    for (int i = 0; i < lines; ++i) {
        log->SelAttributes()->SetColor(i % 2 ? clGreen : clPurple);
        log->Lines()->Add(Format("%06d 41 54 2B 43 51 0A ", i));
    }
    EXPECT_EQ(log->Lines()->Count(), lines);
    PumpFor(50);
    // GTL_DEFAULT with code page 1200 counts UTF-16 characters, one per paragraph mark here, so
    // the total is 200000 x 26 = 5,200,000.
    GETTEXTLENGTHEX length{GTL_DEFAULT, 1200};
    LRESULT chars = SendMessageW(log->Handle(), EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&length), 0);
    EXPECT_EQ(chars, static_cast<LRESULT>(lines) * perLine);

    // The colour of the first character of the last two lines.
    for (auto [line, colour] : {std::pair<int, TColor>{lines - 2, clPurple}, {lines - 1, clGreen}}) {
        // Selects the line's first character, at line x 26, and reads the colour of the selection.
        CHARRANGE range{line * perLine, line * perLine + 1};
        SendMessageW(log->Handle(), EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
        CHARFORMAT2W format{};
        format.cbSize = sizeof(format);
        SendMessageW(log->Handle(), EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
        EXPECT_EQ(format.crTextColor, static_cast<COLORREF>(colour)) << line;
    }
    log->Clear();
    EXPECT_EQ(log->Text(), "");
}

// A received answer holds several lines: each becomes a line of the log.
TEST_F(ShownForm, RichEditLineWithBreaksAddsEveryLine)
{
    auto* log = new TRichEdit(form);
    log->SetParent(form);
    log->SetBounds(8, 8, 400, 200);
    ShowAndSettle();
    log->Lines()->Add("first");
    log->Lines()->Add("IND:DATA UART=9600\nIND:DATA WIFI=none\r\nIND:DATA DSC=tcp,\rlast");
    log->Lines()->Add("AT+CQ\n");
    EXPECT_EQ(log->Lines()->Count(), 7);
    PumpFor(50);
    EXPECT_EQ(log->Lines()->Strings(2), "IND:DATA WIFI=none");
    EXPECT_EQ(log->Lines()->Strings(4), "last");
    EXPECT_EQ(log->Lines()->Strings(5), "AT+CQ");
    EXPECT_EQ(log->Lines()->Strings(6), "");
}

// Enter and Tab typed into a memo or rich edit: typed as a line break or a
// tab when WantReturns or WantTabs asks for it; else Enter types nothing and
// Tab moves the focus on.
struct MultiLineKeyCase {
    const char* name;
    bool rich;
    bool want;
    WORD key;
};

void PrintTo(const MultiLineKeyCase& c, std::ostream* out) { *out << c.name; }

class MultiLineKeys : public ShownForm, public ::testing::WithParamInterface<MultiLineKeyCase> {};

TEST_P(MultiLineKeys, AreTypedOnlyWhenWanted)
{
    // The TRichEdit is cast to TCustomMemo so both kinds share one pointer; the edit below gives
    // an unwanted Tab another control to move to. The form is brought to the foreground because
    // UserKey types through the system's input. Enter keeps the focus whether wanted or not; Tab
    // keeps it only when wanted, so only the TabNotWanted rows expect the focus gone.
    const MultiLineKeyCase& c = GetParam();
    TCustomMemo* memo = c.rich ? static_cast<TCustomMemo*>(new TRichEdit(form)) : new TMemo(form);
    memo->SetParent(form);
    memo->SetBounds(8, 8, 200, 100);
    auto* next = new TEdit(form);
    next->SetParent(form);
    next->SetTop(150);
    if (c.key == VK_RETURN)
        memo->SetWantReturns(c.want);
    else
        memo->SetWantTabs(c.want);
    ShowAndSettle();
    SetForegroundWindow(form->Handle());
    memo->SetFocus();
    PumpFor(20);
    ASSERT_TRUE(memo->Focused());
    UserKey(c.key);
    PumpFor(50);
    const char typed = c.key == VK_RETURN ? '\r' : '\t';
    EXPECT_EQ(memo->Text().Pos(AnsiString(typed)) > 0, c.want) << "text: " << memo->Text().c_str();
    EXPECT_EQ(memo->Focused(), c.want || c.key == VK_RETURN);
}

INSTANTIATE_TEST_SUITE_P(Controls, MultiLineKeys, ::testing::Values(
    MultiLineKeyCase{"MemoEnterWanted", false, true, VK_RETURN},
    MultiLineKeyCase{"MemoEnterNotWanted", false, false, VK_RETURN},
    MultiLineKeyCase{"MemoTabWanted", false, true, VK_TAB},
    MultiLineKeyCase{"MemoTabNotWanted", false, false, VK_TAB},
    MultiLineKeyCase{"RichEnterWanted", true, true, VK_RETURN},
    MultiLineKeyCase{"RichEnterNotWanted", true, false, VK_RETURN},
    MultiLineKeyCase{"RichTabWanted", true, true, VK_TAB},
    MultiLineKeyCase{"RichTabNotWanted", true, false, VK_TAB}),
    [](const ::testing::TestParamInfo<MultiLineKeyCase>& info) { return std::string(info.param.name); });

// A one-line edit reached by the keyboard has its text selected, ready to
// be typed over; a press of the mouse places the caret instead.
TEST_F(ShownForm, AutoSelectSelectsTheTextOfAnEditEnteredByTheKeyboard)
{
    // Each case first focuses the other edit and clears the selection with EM_SETSEL(0, 0), then
    // enters the edit: by Tab with AutoSelect all four characters of "9600" are selected, by Tab
    // without it none, and by a click 4 pixels inside its left edge none despite AutoSelect.
    auto* first = new TEdit(form);
    first->SetParent(form);
    auto* edit = new TEdit(form);
    edit->SetParent(form);
    edit->SetTop(40);
    edit->SetText("9600");
    ShowAndSettle();
    SetForegroundWindow(form->Handle());
    struct Case {
        const char* how;
        bool autoSelect;
        int selected;
    } cases[] = {{"tab", true, 4}, {"tab", false, 0}, {"click", true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.how) + (c.autoSelect ? " with AutoSelect" : " without"));
        edit->SetAutoSelect(c.autoSelect);
        first->SetFocus();
        SendMessageW(edit->Handle(), EM_SETSEL, 0, 0);
        PumpFor(20);
        if (std::string(c.how) == "tab") {
            UserKey(VK_TAB);
        } else {
            RECT r;
            GetWindowRect(edit->Handle(), &r);
            UserClickAt(r.left + 4, (r.top + r.bottom) / 2);
        }
        PumpFor(50);
        ASSERT_TRUE(edit->Focused());
        EXPECT_EQ(edit->SelLength(), c.selected);
    }
}

// MaxLength bounds a rich edit also when given before its window, and 0
// leaves it unbounded rather than at the system's default of 64K
// characters.
TEST_F(ShownForm, RichEditMaxLengthHoldsFromBeforeItsWindowAndZeroMeansNoBound)
{
    // MaxLength 5 is set while the edit has no window, yet its window reports a limit of 5 and
    // keeps "abcde" of the eight typed characters; setting 0 afterwards must raise the window's
    // limit to the value checked last.
    auto* rich = new TRichEdit(form);
    rich->SetParent(form);
    rich->SetMaxLength(5);
    ShowAndSettle();
    EXPECT_EQ(SendMessageW(rich->Handle(), EM_GETLIMITTEXT, 0, 0), 5);
    rich->SetFocus();
    for (wchar_t c : std::wstring(L"abcdefgh"))
        SendMessageW(rich->Handle(), WM_CHAR, c, 1);
    EXPECT_EQ(rich->Text(), "abcde");
    rich->SetMaxLength(0);
    EXPECT_EQ(SendMessageW(rich->Handle(), EM_GETLIMITTEXT, 0, 0), 0x7FFFFFFE);
}

// BorderStyle bsNone takes the edit's frame away: the client area is the
// whole window, and an edit that sizes itself is as much lower.
TEST_F(ShownForm, AnEditWithoutBorderStyleHasNoFrame)
{
    // The three edits stand 95 pixels apart so none covers another; each keeps the height it
    // starts with.
    std::vector<TCustomEdit*> edits{new TEdit(form), new TMemo(form), new TRichEdit(form)};
    for (std::size_t i = 0; i < edits.size(); ++i) {
        edits[i]->SetParent(form);
        edits[i]->SetBounds(8, 8 + 95 * static_cast<int>(i), 150, edits[i]->Height());
    }
    ShowAndSettle();
    for (TCustomEdit* edit : edits) {
        SCOPED_TRACE(edit->ClassName().c_str());
        // framed is the height with the frame; with AutoSize on, losing the frame takes SM_CYEDGE
        // off the top and off the bottom.
        const int framed = edit->Height();
        edit->SetBorderStyle(bsNone);
        RECT window;
        GetWindowRect(edit->Handle(), &window);
        RECT client;
        GetClientRect(edit->Handle(), &client);
        EXPECT_EQ(client.right, window.right - window.left);
        EXPECT_EQ(client.bottom, window.bottom - window.top);
        EXPECT_EQ(edit->Height(), framed - (edit->AutoSize() ? 2 * GetSystemMetrics(SM_CYEDGE) : 0));
    }
}

// A memo's Alignment is its window's, and its text stays through the new
// window that takes it.
TEST_F(ShownForm, MemoAlignmentPlacesItsLines)
{
    auto* memo = new TMemo(form);
    memo->SetParent(form);
    memo->SetText("9600");
    ShowAndSettle();
    // ES_LEFT is zero, so masking with ES_CENTER | ES_RIGHT gives the expected style in each case,
    // and the last case checks that both bits are cleared.
    for (auto [alignment, style] : {std::pair{taRightJustify, ES_RIGHT}, std::pair{taCenter, ES_CENTER}, std::pair{taLeftJustify, ES_LEFT}}) {
        memo->SetAlignment(alignment);
        EXPECT_EQ(GetWindowLongW(memo->Handle(), GWL_STYLE) & (ES_CENTER | ES_RIGHT), style) << alignment;
        EXPECT_EQ(memo->Text(), "9600");
    }
}

// A control without a Parent lives in a window of somebody else's.
TEST_F(ShownForm, ParentWindowMakesAControlAChildOfAForeignWindowAndMovesIt)
{
    ShowAndSettle();
    // Static windows made directly by the test, belonging to no control, serve as the foreign
    // parents.
    HWND first = CreateWindowExW(0, L"static", L"", WS_CHILD | WS_VISIBLE, 10, 10, 200, 100, form->Handle(),
                                 nullptr, nullptr, nullptr);
    HWND second = CreateWindowExW(0, L"static", L"", WS_CHILD | WS_VISIBLE, 10, 120, 200, 100, form->Handle(),
                                  nullptr, nullptr, nullptr);
    auto* panel = new TPanel(form);
    panel->SetBounds(5, 6, 30, 20);
    // A panel without a Parent has no window until SetParentWindow gives it one.
    EXPECT_FALSE(panel->HandleAllocated());
    panel->SetParentWindow(first);
    ASSERT_TRUE(panel->HandleAllocated());
    EXPECT_EQ(GetParent(panel->Handle()), first);
    EXPECT_EQ(panel->ParentWindow(), first);
    RECT r;
    GetWindowRect(panel->Handle(), &r);
    // Maps the screen rectangle into the first static's client coordinates, where the panel's
    // bounds (5, 6) with 30 x 20 give 5, 6, 35, 26.
    MapWindowPoints(nullptr, first, reinterpret_cast<POINT*>(&r), 2);
    EXPECT_EQ(TRect(r), Rect(5, 6, 35, 26));
    panel->SetParentWindow(second);
    EXPECT_EQ(GetParent(panel->Handle()), second);
    // Clearing the parent window takes the panel's window away.
    panel->SetParentWindow(nullptr);
    EXPECT_FALSE(panel->HandleAllocated());
    delete panel;
    DestroyWindow(first);
    DestroyWindow(second);
}

// A control cannot go inside itself: a parent that is the control or lies
// inside it would make a ring of parents, which every walk up the chain
// (showing, placing, the window's making) follows for ever. Each way of
// giving a control a parent refuses one and changes nothing.
struct RingCase {
    const char* name;
    std::function<void(TPanel* outer, TPanel* inner, TPanel* innermost)> give;
};

void PrintTo(const RingCase& c, std::ostream* out) { *out << c.name; }

class ParentRing : public ShownForm, public ::testing::WithParamInterface<RingCase> {};

TEST_P(ParentRing, IsRefusedAndChangesNothing)
{
    // The inner panel is a dock site with a dock manager so the docking way has a site inside
    // outer to aim at. Each refused way must throw EInvalidOperation and leave the parents, the
    // dock clients, the outer window's parent and its bounds as they were.
    auto* outer = new TPanel(form);
    outer->SetParent(form);
    outer->SetBounds(10, 10, 200, 150);
    auto* inner = new TPanel(form);
    inner->SetParent(outer);
    inner->SetBounds(10, 10, 150, 100);
    inner->SetDockSite(true);
    inner->SetUseDockManager(true);
    auto* innermost = new TPanel(form);
    innermost->SetParent(inner);
    innermost->SetBounds(10, 10, 60, 40);
    ShowAndSettle();
    EXPECT_THROW(GetParam().give(outer, inner, innermost), EInvalidOperation);
    EXPECT_EQ(outer->Parent(), form);
    EXPECT_EQ(inner->Parent(), outer);
    EXPECT_EQ(innermost->Parent(), inner);
    EXPECT_EQ(inner->DockClientCount(), 0);
    EXPECT_EQ(GetParent(outer->Handle()), form->Handle());
    EXPECT_EQ(outer->BoundsRect(), Bounds(10, 10, 200, 150));
}

// The targets are outer itself, its child, its grandchild, and docking into the site inside it.
INSTANTIATE_TEST_SUITE_P(Ways, ParentRing, ::testing::Values(
    RingCase{"Itself", [](TPanel* outer, TPanel*, TPanel*) { outer->SetParent(outer); }},
    RingCase{"ItsChild", [](TPanel* outer, TPanel* inner, TPanel*) { outer->SetParent(inner); }},
    RingCase{"AControlDeeperInside", [](TPanel* outer, TPanel*, TPanel* innermost) { outer->SetParent(innermost); }},
    RingCase{"DockedIntoASiteInside", [](TPanel* outer, TPanel* inner, TPanel*) { outer->ManualDock(inner, dzTop); }}),
    [](const ::testing::TestParamInfo<RingCase>& info) { return std::string(info.param.name); });

TEST_F(ShownForm, DateTimePickerStyleFollowsDateModeAndKind)
{
    auto* picker = new TDateTimePicker(form);
    picker->SetParent(form);
    ShowAndSettle();
    EXPECT_TRUE(picker->InheritsFrom("TCommonCalendar"));
    struct Case {
        TDTDateMode mode;
        TDateTimeKind kind;
        LONG_PTR bits;  // the time format includes the spin arrows
    } const cases[] = {
        {dmComboBox, dtkDate, 0},
        {dmUpDown, dtkDate, DTS_UPDOWN},
        {dmComboBox, dtkTime, DTS_TIMEFORMAT},
    };
    // DTS_TIMEFORMAT includes the DTS_UPDOWN bit, so masking with it tells the three cases apart:
    // 0 for a drop-down date, DTS_UPDOWN alone for an up-down date, and both for time. The class
    // name is checked after each change, so every window the picker gets keeps it.
    for (const Case& c : cases) {
        picker->SetDateMode(c.mode);
        picker->SetKind(c.kind);
        const LONG_PTR style = GetWindowLongPtrW(picker->Handle(), GWL_STYLE);
        EXPECT_EQ(style & DTS_TIMEFORMAT, c.bits) << c.mode << c.kind;
        wchar_t name[64]{};
        GetClassNameW(picker->Handle(), name, 64);
        EXPECT_STREQ(name, L"TDateTimePicker");
    }
}
