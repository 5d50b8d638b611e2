// The framed rich edit: the validating edit's frame around a rich edit,
// and the flat scroll-bar calls its styles make (seen through a recording
// call table).
#include "KvRichEdit.h"

#include "FlatSB.h"

#include <richedit.h>
#include "FormReader.h"
#include "Forms.h"
#include "TypInfo.h"
#include "ControlsTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Records each flat scroll-bar call as text and answers as told.
class RecordingFlatBars {
public:
    // Installs a call table whose entries are lambdas that capture this, so the table only works
    // while this object lives; the destructor puts back the table that was in place before.
    RecordingFlatBars()
    {
        // Every start is logged, even a failed one. While failures is above zero, each call spends
        // one failure and answers FALSE whatever initializes says. For example, failures = 1 fails
        // the next start, and the one after it answers by initializes.
        api_.Initialize = [this](HWND) {
            Log("Initialize");
            if (failures > 0)
                return --failures, FALSE;
            return initializes ? TRUE : FALSE;
        };
        api_.Uninitialize = [this](HWND) { return Log("Uninitialize"), S_OK; };
        // The index is written in hex and the value in decimal, so a call with index 0x200 and
        // value 2 logs "Prop 200=2". " redraw" is added only when redraw is nonzero, and the
        // expected texts here never carry it.
        api_.SetScrollProp = [this](HWND, UINT index, INT_PTR value, BOOL redraw) {
            std::ostringstream s;
            s << "Prop " << std::hex << index << std::dec << '=' << value << (redraw ? " redraw" : "");
            return Log(s.str()), TRUE;
        };
        // Only ESB_ENABLE_BOTH logs "on"; any other arrow flag logs "off".
        api_.EnableScrollBar = [this](HWND, int bar, UINT arrows) {
            return Log(std::string(bar == SB_HORZ ? "EnableH " : "EnableV ") + (arrows == ESB_ENABLE_BOTH ? "on" : "off")), TRUE;
        };
        api_.ShowScrollBar = [this](HWND, int bar, BOOL show) {
            return Log(std::string(bar == SB_HORZ ? "ShowH " : "ShowV ") + (show ? "on" : "off")), TRUE;
        };
        // Only the bar is recorded, not the SCROLLINFO it carries, and the answer is 0. Take drops
        // these entries unless withInfo is set.
        api_.SetScrollInfo = [this](HWND, int bar, SCROLLINFO*, BOOL) {
            return Log(bar == SB_HORZ ? "InfoH" : "InfoV"), 0;
        };
        previous_ = SetFlatScrollBars(&api_);
    }
    // Runs after the fixture's TearDown has deleted the form, so the recorder is still in place
    // while the edit's window is destroyed.
    ~RecordingFlatBars() { SetFlatScrollBars(previous_); }

    // The calls since the last Take, those that set range and position left out.
    std::vector<std::string> Take(bool withInfo = false)
    {
        // Entries whose text starts with "Info" (the SetScrollInfo ones) are skipped unless
        // withInfo is set. The log is cleared either way, so the next Take only sees later calls.
        std::vector<std::string> taken;
        for (const std::string& call : calls)
            if (withInfo || call.rfind("Info", 0) != 0)
                taken.push_back(call);
        calls.clear();
        return taken;
    }

    // What Initialize answers once no failures are left to spend.
    bool initializes = true;
    // How many starts fail before they work again.
    int failures = 0;
    // Public so tests can read or clear the raw log, Info entries included.
    std::vector<std::string> calls;

private:
    void Log(const std::string& call) { calls.push_back(call); }
    TFlatScrollBarApi api_;
    const TFlatScrollBarApi* previous_;
};

class RichEditTest : public ::testing::Test {
protected:
    // The bars member is built before SetUp runs, so the calls made while the edit's window is
    // created and shown are recorded. The Take(true) at the end throws them away, so each test
    // starts from an empty log.
    void SetUp() override
    {
        form = new TForm(Application);
        form->SetBounds(30, 30, 320, 200);
        edit = new TKvRichEdit(form);
        edit->SetParent(form);
        edit->SetBounds(10, 10, 185, 89);
        form->Show();
        PumpFor(50);
        bars.Take(true);
    }
    void TearDown() override { delete form; }

    RecordingFlatBars bars;
    TForm* form = nullptr;
    TKvRichEdit* edit = nullptr;
};

using Calls = std::vector<std::string>;

// Each step's expected calls depend on the style left by the step before. Flat to Encarta first
// uninitializes and then starts again. Encarta to Normal only uninitializes. Normal to Normal
// makes no calls. Flat sets both props to 2 and Encarta to 1.
TEST_F(RichEditTest, ScrollBarStylesMakeTheirFlatScrollBarCalls)
{
    struct Step {
        TKvScrollBarStyle style;
        Calls calls;
    } steps[] = {
        // An empty edit with HideScrollBars on has its bars hidden.
        {sbsFlatScrollBar,
         {"Initialize", "Prop 200=2", "Prop 100=2", "EnableH off", "ShowH off", "EnableV off", "ShowV off"}},
        {sbsEncartaScrollBar,
         {"Uninitialize", "Initialize", "Prop 200=1", "Prop 100=1", "EnableH off", "ShowH off", "EnableV off", "ShowV off"}},
        {sbsNormalScrollBar, {"Uninitialize"}},
        {sbsNormalScrollBar, {}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.style);
        edit->SetScrollBarStyle(step.style);
        EXPECT_EQ(bars.Take(), step.calls);
        EXPECT_EQ(edit->ScrollBarStyle(), step.style);
    }
}

// For each style the log is emptied, and then a repaint of the inner edit must send SetScrollInfo
// for both bars. std::find only checks that each is present, not how often or in what order.
TEST_F(RichEditTest, EveryStyleMirrorsRangeAndPositionOnBothBars)
{
    for (TKvScrollBarStyle style : {sbsNormalScrollBar, sbsFlatScrollBar, sbsEncartaScrollBar}) {
        SCOPED_TRACE(style);
        edit->SetScrollBarStyle(style);
        bars.Take(true);
        edit->InplaceEdit()->Repaint();
        Calls calls = bars.Take(true);
        EXPECT_NE(std::find(calls.begin(), calls.end(), "InfoH"), calls.end());
        EXPECT_NE(std::find(calls.begin(), calls.end(), "InfoV"), calls.end());
    }
}

// With starts failing, the one Initialize is the only call: no props are set and no bars are
// shown, and the style falls back to Normal.
TEST_F(RichEditTest, WithoutFlatScrollBarsTheStyleStaysNormal)
{
    bars.initializes = false;
    edit->SetScrollBarStyle(sbsFlatScrollBar);
    EXPECT_EQ(bars.Take(), (Calls{"Initialize"}));
    EXPECT_EQ(edit->ScrollBarStyle(), sbsNormalScrollBar);
}

// Flat bars fail to start once; the program then makes a choice, and the
// edit's next window starts the bars of that choice.
TEST_F(RichEditTest, TheStyleChosenAfterAFailedStartHoldsForTheNextWindow)
{
    // atChoice is what choosing the style makes after the failed start; nextWindow is what a
    // recreated window makes. Normal makes no start calls in either case.
    struct Case {
        TKvScrollBarStyle chosen;
        Calls atChoice;
        Calls nextWindow;
    } cases[] = {
        {sbsNormalScrollBar, {}, {}},
        {sbsFlatScrollBar, {"Initialize", "Prop 200=2", "Prop 100=2"}, {"Initialize", "Prop 200=2", "Prop 100=2"}},
        {sbsEncartaScrollBar, {"Initialize", "Prop 200=1", "Prop 100=1"}, {"Initialize", "Prop 200=1", "Prop 100=1"}},
    };
    // The calls that start bars and set their style, in order.
    auto starts = [this] {
        // Keeps only Initialize and Prop calls, in order. Uninitialize, Enable and Show calls are
        // dropped here, and Info calls by Take, so each case compares only the start sequence.
        Calls taken;
        for (const std::string& call : bars.Take())
            if (call == "Initialize" || call.rfind("Prop", 0) == 0)
                taken.push_back(call);
        return taken;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        // Going back to Normal and arming one failure gives every case the same starting point.
        // The flat attempt that follows spends the failure, which leaves a single logged
        // Initialize.
        edit->SetScrollBarStyle(sbsNormalScrollBar);
        bars.failures = 1;
        edit->SetScrollBarStyle(sbsFlatScrollBar);
        ASSERT_EQ(starts(), (Calls{"Initialize"}));
        ASSERT_EQ(edit->ScrollBarStyle(), sbsNormalScrollBar);
        edit->SetScrollBarStyle(c.chosen);
        EXPECT_EQ(starts(), c.atChoice);
        EXPECT_EQ(edit->ScrollBarStyle(), c.chosen);
        // Toggling between ssBoth and ssVertical always changes the value, whichever it was
        // before, so the window is always made again.
        edit->SetScrollBars(edit->ScrollBars() == ssBoth ? ssVertical : ssBoth);  // the window is made again
        EXPECT_EQ(starts(), c.nextWindow);
        EXPECT_EQ(edit->ScrollBarStyle(), c.chosen);
    }
}

TEST_F(RichEditTest, ANewWindowGetsItsScrollBarStyleAgain)
{
    edit->SetScrollBarStyle(sbsFlatScrollBar);
    bars.Take();
    edit->SetScrollBars(ssVertical);  // the window is made again
    Calls calls = bars.Take();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls[0], "Initialize");
    EXPECT_EQ(edit->ScrollBarStyle(), sbsFlatScrollBar);
}

// With hideScrollBars on, only STATE_SYSTEM_INVISIBLE makes a bar unusable. With it off, only
// STATE_SYSTEM_UNAVAILABLE does, and the other flag is ignored.
TEST(FlatBarUsable, FollowsVisibilityOrAvailabilityByHideScrollBars)
{
    struct Case {
        bool hideScrollBars;
        DWORD state;
        bool usable;
    } cases[] = {
        {true, 0, true},
        {true, STATE_SYSTEM_INVISIBLE, false},
        {true, STATE_SYSTEM_UNAVAILABLE, true},
        {false, 0, true},
        {false, STATE_SYSTEM_UNAVAILABLE, false},
        {false, STATE_SYSTEM_INVISIBLE, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hideScrollBars << ' ' << std::hex << c.state);
        EXPECT_EQ(TKvCustomInplaceRichEdit::BarUsable(c.hideScrollBars, c.state), c.usable);
    }
}

TEST_F(RichEditTest, WithHideScrollBarsOffBothBarsAreAlwaysShown)
{
    edit->SetHideScrollBars(false);
    // Lets the change settle so that Take drops the calls it caused before the style is set.
    PumpFor(20);
    bars.Take();
    edit->SetScrollBarStyle(sbsFlatScrollBar);
    Calls calls = bars.Take();
    // Seven calls in the order Initialize, two props, EnableH, ShowH, EnableV, ShowV. That is why
    // ShowH is at index 4 and ShowV at index 6, and here both are on even for an empty edit.
    ASSERT_EQ(calls.size(), 7u);
    EXPECT_EQ(calls[4], "ShowH on");
    EXPECT_EQ(calls[6], "ShowV on");
}

// Thirty lines are taller than the 89-pixel control, so the edit needs its vertical bar. The flat
// vertical bar is therefore enabled and shown, at indices 5 and 6 of the same seven-call order.
TEST_F(RichEditTest, WithHideScrollBarsOnABarFollowsTheEditsOwn)
{
    for (int i = 0; i < 30; ++i)
        edit->Lines()->Add("line");
    edit->InplaceEdit()->Text();  // the lines reach the window
    PumpFor(50);
    bars.Take();
    edit->SetScrollBarStyle(sbsFlatScrollBar);
    Calls calls = bars.Take();
    ASSERT_EQ(calls.size(), 7u);
    EXPECT_EQ(calls[5], "EnableV on");
    EXPECT_EQ(calls[6], "ShowV on");
}

// The inner edit keeps the inset on every side. For example, ebsNormal with inset 3 gives bounds
// (3, 3, 185 - 6, 89 - 6) = (3, 3, 179, 83).
TEST_F(RichEditTest, TheInnerEditSitsTwoPixelsInForUltraFlat)
{
    struct Case {
        TKvEditBorderStyle style;
        int inset;
    } cases[] = {{ebsNone, 0}, {ebsNormal, 3}, {ebsFlat, 2}, {ebsUltraFlat, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        edit->fSetBorderStyle(c.style);
        EXPECT_EQ(edit->InplaceEdit()->BoundsRect(), Bounds(c.inset, c.inset, 185 - 2 * c.inset, 89 - 2 * c.inset));
    }
}

// Column 0 is the outer ring, column 1 the inner ring, and column 2 already the edit's own white.
// The colours are checked disabled first, then enabled with the mouse over the control.
TEST_F(RichEditTest, UltraFlatFrameHasTwoRingsInTheValidatingEditsColours)
{
    edit->fSetBorderStyle(ebsUltraFlat);
    edit->SetColor(clWhite);
    // Moves focus to the form so the edit is painted unfocused.
    SetFocus(form->Handle());
    edit->SetEnabled(false);
    {
        PaintedPixels painted(edit->Handle(), 185, 89);
        EXPECT_EQ(painted.At(0, 40), Rgb(clBlack));
        EXPECT_EQ(painted.At(1, 40), Rgb(clBtnFace));
        EXPECT_EQ(painted.At(2, 40), Rgb(clWhite)) << "no third ring";
    }
    edit->SetEnabled(true);
    edit->Perform(CM_MOUSEENTER);
    PaintedPixels painted(edit->Handle(), 185, 89);
    EXPECT_EQ(painted.At(0, 40), Rgb(clBlue));
}

// The down event still reaches the frame, but in the frame's coordinates: inner (10, 10) becomes
// (13, 13), a shift of 3, which matches the ebsNormal inset above.
TEST_F(RichEditTest, AClickInTheInnerEditIsNoClickOfTheFrame)
{
    int clicks = 0;
    std::vector<TPoint> downs;
    // The event types bind to an object and a member function, so this struct holds pointers to
    // the test's locals for its handlers to update.
    struct Log {
        int* clicks;
        std::vector<TPoint>* downs;
        void Click(TObject*) { ++*clicks; }
        void Down(TObject*, TMouseButton, TShiftState, int x, int y) { downs->push_back({x, y}); }
    } log{&clicks, &downs};
    edit->OnClick = TNotifyEvent(&log, &Log::Click);
    edit->OnMouseDown = TMouseEvent(&log, &Log::Down);
    HWND inner = edit->InplaceEdit()->Handle();
    SendMessageW(inner, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
    SendMessageW(inner, WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
    EXPECT_EQ(clicks, 0);
    ASSERT_EQ(downs.size(), 1u);
    EXPECT_EQ(downs[0], TPoint(13, 13));
}

// cbSize must be set before EM_GETPARAFORMAT. The answer is the alignment of the paragraph holding
// the current selection, so callers move the caret first.
WORD ParagraphAlignment(HWND window)
{
    PARAFORMAT2 format{};
    format.cbSize = sizeof(format);
    SendMessageW(window, EM_GETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&format));
    return format.wAlignment;
}

TEST_F(RichEditTest, AlignmentHoldsForTheTextThereIsAndComesAndForANewWindow)
{
    edit->Lines()->Add("first");
    edit->SetAlignment(taRightJustify);
    HWND inner = edit->InplaceEdit()->Handle();
    EXPECT_EQ(ParagraphAlignment(inner), PFA_RIGHT);
    edit->Lines()->Add("second");
    edit->InplaceEdit()->Text();
    // Position 8 lies inside "second" whether the rich edit counts the line break as one character
    // or two.
    SendMessageW(inner, EM_SETSEL, 8, 8);
    EXPECT_EQ(ParagraphAlignment(inner), PFA_RIGHT) << "a line added later";
    edit->SetAlignment(taCenter);
    edit->SetWordWrap(false);  // a new window
    EXPECT_EQ(ParagraphAlignment(edit->InplaceEdit()->Handle()), PFA_CENTER);
}

// The frame window answers WM_GETTEXTLENGTH with the inner edit's length (3 for "abc"). Focus goes
// to the inner window, while the frame reports itself focused and is the form's active control.
TEST_F(RichEditTest, TextAndFocusWorkAsInTheValidatingEdit)
{
    edit->SetText("abc");
    EXPECT_EQ(edit->InplaceEdit()->Text(), AnsiString("abc"));
    EXPECT_EQ(SendMessageW(edit->Handle(), WM_GETTEXTLENGTH, 0, 0), 3);
    SetForegroundWindow(form->Handle());
    edit->SetFocus();
    EXPECT_EQ(GetFocus(), edit->InplaceEdit()->Handle());
    EXPECT_TRUE(edit->Focused());
    EXPECT_EQ(form->ActiveControl(), edit);
}

// WantTabs and WantReturns are the inner edit's: Tab types a tab when
// wanted, Enter types nothing when not.
TEST_F(RichEditTest, TabAndEnterAreTypedAsTheFrameWantsThem)
{
    edit->SetWantTabs(true);
    edit->SetWantReturns(false);
    SetForegroundWindow(form->Handle());
    edit->SetFocus();
    PumpFor(20);
    UserKey(VK_TAB);
    UserKey(VK_RETURN);
    PumpFor(50);
    // The text is just a tab, since WantReturns off makes Enter type nothing. Focus stays because
    // the inner edit keeps the Tab instead of moving focus.
    EXPECT_EQ(edit->Text(), AnsiString("\t"));
    EXPECT_TRUE(edit->Focused());
}

}  // namespace

namespace {

// ---- the rich edit's own events and text ------------------------------------------------------

struct RichEvents {
    // Each handler logs its event as text. allowProtected and handleWheel are the answers handed
    // back through the bool& parameters.
    std::vector<std::string> seen;
    bool allowProtected = true;
    bool handleWheel = false;
    TRect resize;
    void Selection(TObject*) { seen.push_back("selection"); }
    void Protect(TObject*, int start, int end, bool& allow)
    {
        seen.push_back("protect " + std::to_string(start) + "-" + std::to_string(end));
        allow = allowProtected;
    }
    void Resize(TObject*, TRect r)
    {
        seen.push_back("resize");
        resize = r;
    }
    void Wheel(TObject*, TShiftState, int delta, TPoint, bool& handled)
    {
        seen.push_back("wheel " + std::to_string(delta));
        handled = handleWheel;
    }
    void WheelDown(TObject*, TShiftState, TPoint, bool&) { seen.push_back("down"); }
    void WheelUp(TObject*, TShiftState, TPoint, bool&) { seen.push_back("up"); }
    bool Saw(const std::string& what) const { return std::find(seen.begin(), seen.end(), what) != seen.end(); }
};

TEST_F(RichEditTest, SelectionAndItsTextFollowTheControl)
{
    RichEvents events;
    edit->SetOnSelectionChange(TNotifyEvent(&events, &RichEvents::Selection));
    edit->SetText("first\r\nsecond");
    HWND inner = edit->InplaceEdit()->Handle();
    events.seen.clear();
    // The rich edit counts the break as one character, so positions 3 to 9 are s, t, break, s, e,
    // c. SelText gives them back with CRLF as "st\r\nsec", which is seven characters.
    SendMessageW(inner, EM_SETSEL, 3, 9);
    EXPECT_TRUE(events.Saw("selection"));
    EXPECT_EQ(edit->SelText(), AnsiString("st\r\nsec"));
    // size counts the terminator: size 4 copies 3 characters, "st\r", and size 1 copies none but
    // still writes the terminator.
    struct Case {
        int size;
        const char* buffer;
        int copied;
    } const cases[] = {{100, "st\r\nsec", 7}, {4, "st\r", 3}, {1, "", 0}};
    for (const Case& c : cases) {
        char buffer[100];
        // The buffer is filled with 'x' so EXPECT_STREQ only passes if a terminator is written
        // right after the copied characters.
        std::memset(buffer, 'x', sizeof buffer);
        EXPECT_EQ(edit->GetSelTextBuf(buffer, c.size), c.copied) << c.size;
        EXPECT_STREQ(buffer, c.buffer) << c.size;
    }
    // With size 0 nothing is written at all, not even a terminator.
    char untouched = 'x';
    EXPECT_EQ(edit->GetSelTextBuf(&untouched, 0), 0);
    EXPECT_EQ(untouched, 'x');
}

// Wine's rich edit sends neither EN_PROTECTED nor EN_SAVECLIPBOARD (see the
// platform notes): the two come here as the control sends them on Windows,
// to its parent, which hands them back to the control.
LRESULT NotifyParent(HWND control, NMHDR& header, UINT code)
{
    // The header carries the sender's window, control id and code, the way WM_NOTIFY expects; the
    // parent's answer is returned as is.
    header.hwndFrom = control;
    header.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(control));
    header.code = code;
    return SendMessageW(GetParent(control), WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header));
}

TEST_F(RichEditTest, ProtectedTextAsksBeforeItChanges)
{
    RichEvents events;
    edit->SetOnProtectChange(TRichEditProtectChange(&events, &RichEvents::Protect));
    HWND inner = edit->InplaceEdit()->Handle();
    for (bool allow : {false, true}) {
        SCOPED_TRACE(allow ? "allowed" : "refused");
        events.allowProtected = allow;
        events.seen.clear();
        ENPROTECTED change{};
        change.msg = WM_KEYDOWN;
        change.wParam = VK_DELETE;
        change.chrg = {1, 2};
        // The parent answers 0 to let the change go ahead and 1 to refuse it. The range {1, 2}
        // reaches the handler as "protect 1-2".
        EXPECT_EQ(NotifyParent(inner, change.nmhdr, EN_PROTECTED), allow ? 0 : 1);
        EXPECT_TRUE(events.Saw("protect 1-2"));
    }
}

TEST_F(RichEditTest, AResizeRequestReportsTheContentsRectangle)
{
    RichEvents events;
    edit->SetOnResizeRequest(TRichEditResizeEvent(&events, &RichEvents::Resize));
    edit->SetText("one\r\ntwo\r\nthree\r\nfour");
    events.seen.clear();
    SendMessageW(edit->InplaceEdit()->Handle(), EM_REQUESTRESIZE, 0, 0);
    ASSERT_TRUE(events.Saw("resize"));
    // Four lines at more than 8 pixels each, so the height must exceed 24.
    EXPECT_GT(events.resize.Height(), 3 * 8) << "four lines high";
}

TEST_F(RichEditTest, TheWheelIsReportedAndAHandledTurnDoesNotScroll)
{
    RichEvents events;
    edit->SetOnMouseWheel(TMouseWheelEvent(&events, &RichEvents::Wheel));
    edit->SetOnMouseWheelDown(TMouseWheelUpDownEvent(&events, &RichEvents::WheelDown));
    edit->SetOnMouseWheelUp(TMouseWheelUpDownEvent(&events, &RichEvents::WheelUp));
    AnsiString text;
    for (int i = 0; i < 60; ++i)
        text += AnsiString("line ") + IntToStr(i) + "\r\n";
    edit->SetText(text);
    HWND inner = edit->InplaceEdit()->Handle();
    SetForegroundWindow(form->Handle());
    edit->SetFocus();
    RECT r;
    GetWindowRect(inner, &r);
    // The wheel input is sent as real input, so the cursor is placed in the middle of the inner
    // edit first.
    SetCursorPos((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    PumpFor(30);
    struct Case {
        DWORD turn;
        bool handled;
        const char* after;
        bool scrolls;
    } const cases[] = {
        {static_cast<DWORD>(-WHEEL_DELTA), true, nullptr, false},
        {static_cast<DWORD>(-WHEEL_DELTA), false, "down", true},
        {static_cast<DWORD>(WHEEL_DELTA), false, "up", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.turn)) + (c.handled ? " handled" : ""));
        SendMessageW(inner, WM_VSCROLL, SB_TOP, 0);
        // An upward turn needs room to scroll, so the edit pages down first; a downward turn
        // starts from the top.
        if (static_cast<int>(c.turn) > 0)
            SendMessageW(inner, WM_VSCROLL, SB_PAGEDOWN, 0);
        PumpFor(20);
        const int before = GetScrollPos(inner, SB_VERT);
        events.seen.clear();
        events.handleWheel = c.handled;
        INPUT input{};
        input.type = INPUT_MOUSE;
        input.mi.dwFlags = MOUSEEVENTF_WHEEL;
        // mouseData is unsigned, so the negative delta is passed cast to DWORD and read back as
        // int when checked.
        input.mi.mouseData = c.turn;
        SendInput(1, &input, sizeof(INPUT));
        PumpFor(80);
        ASSERT_FALSE(events.seen.empty());
        EXPECT_EQ(events.seen[0], "wheel " + std::to_string(static_cast<int>(c.turn)));
        // When the turn is not handled, the down or up event follows the wheel event. A handled
        // turn logs only the wheel event and leaves the scroll position as it was.
        if (c.after)
            EXPECT_TRUE(events.Saw(c.after));
        else
            EXPECT_EQ(events.seen.size(), 1u) << "a handled turn goes no further";
        EXPECT_EQ(GetScrollPos(inner, SB_VERT) != before, c.scrolls);
    }
}

// The parent answers 0 when the text is to stay on the clipboard and 1 when not. Both calls report
// the header's 1 object and 6 characters to the handler.
TEST_F(RichEditTest, ClosingWithItsTextOnTheClipboardAsksWhetherToKeepIt)
{
    struct Clip {
        std::vector<std::pair<int, int>> calls;
        bool keep = true;
        void Save(TObject*, int objects, int chars, bool& save)
        {
            calls.push_back({objects, chars});
            save = keep;
        }
    } clip;
    edit->SetOnSaveClipboard(TRichEditSaveClipboard(&clip, &Clip::Save));
    for (bool keep : {true, false}) {
        clip.keep = keep;
        ENSAVECLIPBOARD closing{};
        closing.cObjectCount = 1;
        closing.cch = 6;
        EXPECT_EQ(NotifyParent(edit->InplaceEdit()->Handle(), closing.nmhdr, EN_SAVECLIPBOARD), keep ? 0 : 1);
    }
    EXPECT_EQ(clip.calls, (std::vector<std::pair<int, int>>{{1, 6}, {1, 6}}));
}

TEST_F(RichEditTest, RichTextIsReadUnlessPlainTextIsOn)
{
    for (bool plain : {false, true}) {
        SCOPED_TRACE(plain ? "plain" : "rich");
        edit->SetPlainText(plain);
        EXPECT_EQ(edit->PlainText(), plain);
        // Read as rich text, this RTF string shows only "Hello"; with PlainText on, the braces and
        // control word stay as typed. The text is cleared after each case so the next one starts
        // empty.
        edit->SetText("{\\rtf1 Hello}");
        EXPECT_EQ(edit->InplaceEdit()->Text(), AnsiString(plain ? "{\\rtf1 Hello}" : "Hello"));
        edit->SetText("");
    }
}

// A form whose description binds the rich edit's selection event to a
// published method.
class TRichForm : public TForm {
    // Makes the form's class known by name, so a description can name TRichForm as Form1's type.
    PLATFORM_CLASS(TRichForm, TForm)
public:
    using TForm::TForm;
    int selections = 0;
    void RichSelection(TObject*) { ++selections; }
    // Registers RichSelection by name, which lets the reader bind "OnSelectionChange =
    // RichSelection" to this form's method.
    static void Publish(TClassBuilder<TRichForm>& c) { c.Method("RichSelection", &TRichForm::RichSelection); }
};
PLATFORM_CLASS_INFO(TRichForm, TForm)

TEST(RichEditEvents, TheInnerEditsEventsArePublishedAndBoundFromADescription)
{
    // Each event must be a writable method property of this exact type name. The second half of
    // the test then binds one of them from a description.
    struct Event {
        const char* name;
        const char* type;
    } const events[] = {
        {"OnMouseWheel", "TMouseWheelEvent"},
        {"OnMouseWheelDown", "TMouseWheelUpDownEvent"},
        {"OnMouseWheelUp", "TMouseWheelUpDownEvent"},
        {"OnProtectChange", "TRichEditProtectChange"},
        {"OnResizeRequest", "TRichEditResizeEvent"},
        {"OnSaveClipboard", "TRichEditSaveClipboard"},
        {"OnSelectionChange", "TNotifyEvent"},
    };
    TKvRichEdit probe(nullptr);
    for (const Event& e : events) {
        const TPropInfo* prop = GetPropInfo(&probe, e.name);
        ASSERT_NE(prop, nullptr) << e.name;
        EXPECT_EQ(prop->Kind, tkMethod) << e.name;
        EXPECT_EQ(prop->TypeName, AnsiString(e.type)) << e.name;
        EXPECT_TRUE(prop->Writable()) << e.name;
    }

    RegisterKvRichEdit();
    TRichForm form(nullptr);
    ReadForm(&form, "object Form1: TRichForm\n"
                    "  object Rich1: TKvRichEdit\n"
                    "    Left = 10\n"
                    "    Top = 10\n"
                    "    Width = 185\n"
                    "    Height = 89\n"
                    "    OnSelectionChange = RichSelection\n"
                    "  end\n"
                    "end\n");
    auto* rich = dynamic_cast<TKvRichEdit*>(form.FindComponent("Rich1"));
    ASSERT_NE(rich, nullptr);
    rich->SetText("first line");
    // Reset after SetText, so the count only includes selection changes from the EM_SETSEL below.
    form.selections = 0;
    SendMessageW(rich->InplaceEdit()->Handle(), EM_SETSEL, 2, 5);
    EXPECT_GT(form.selections, 0) << "the bound method hears the selection change";
}

// A click lands in the inner edit, so the frame's own click events are not
// published: a description that binds one is refused by name.
TEST(RichEditEvents, TheFramesClickEventsAreNotPublished)
{
    RegisterKvRichEdit();
    TKvRichEdit probe(nullptr);
    // Each click event is checked three ways: it is not published, it is absent from the class's
    // property list, and a description binding it is refused.
    for (const char* name : {"OnClick", "OnDblClick"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(IsPublishedProp(&probe, name));
        const auto all = probe.ClassInfo().Properties();
        EXPECT_TRUE(std::none_of(all.begin(), all.end(), [&](const TPropInfo* p) { return p->Name == name; }));
        TRichForm form(nullptr);
        // ReadForm has to throw for the name; reaching ADD_FAILURE means the binding was accepted.
        // The exception text must contain the event's name.
        try {
            ReadForm(&form, AnsiString("object Form1: TRichForm\n  object Rich1: TKvRichEdit\n    ") + name +
                                " = RichSelection\n  end\nend\n");
            ADD_FAILURE() << "the description was read";
        } catch (const Exception& e) {
            EXPECT_GT(e.Message.Pos(name), 0) << e.Message.c_str();
        }
    }
    // OnMouseDown stays published even though OnClick and OnDblClick do not.
    EXPECT_TRUE(IsPublishedProp(&probe, "OnMouseDown")) << "only the two are withheld";
}

}  // namespace
