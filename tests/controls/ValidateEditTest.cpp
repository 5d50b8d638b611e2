// The validating edit as a window: typing and pasting through its inner
// edit, the frame's look, the text messages, hover and focus reporting.
#include "ValidateEdit.h"

#include "Clipbrd.h"
#include "Forms.h"
#include "ControlsTestSupport.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

// Each test gets a form with the validating edit and a plain edit named other. The plain edit is
// there to take the focus away from the validating edit.
class EditTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The hover tests expect no pointer over the edit: the test before
        // may have left it anywhere on the display.
        SetCursorPos(0, 0);
        form = new TForm(Application);
        form->SetBounds(30, 30, 320, 200);
        other = new TEdit(form);
        other->SetParent(form);
        other->SetBounds(10, 100, 100, 21);
        edit = new TValidateEdit(form);
        edit->SetParent(form);
        edit->SetBounds(10, 10, 121, 21);
        form->Show();
        // The form is brought to the foreground so that the focus and activation tests run against
        // the active window.
        SetForegroundWindow(form->Handle());
        PumpFor(50);
    }
    void TearDown() override { delete form; }

    // Keys and pastes are sent to the inner edit's window, where typed input arrives.
    HWND Inner() { return edit->InplaceEdit()->Handle(); }

    TForm* form = nullptr;
    TEdit* other = nullptr;
    TValidateEdit* edit = nullptr;
};

// ---- typing and pasting ---------------------------------------------------------------

struct InputCase {
    const char* name;
    TValidateType type;
    const char* validateString;
    const char* text;
    int selStart;
    int selLength;
    const wchar_t* typed;   // each character sent as WM_CHAR; nullptr: paste
    const wchar_t* pasted;  // clipboard text for a paste; nullptr: an empty clipboard
    bool readOnly;
    const char* result;
};

// GoogleTest calls this to print a parameter, so failures name the case rather than dumping its
// bytes.
void PrintTo(const InputCase& c, std::ostream* os) { *os << c.name; }

class EditInput : public EditTest, public ::testing::WithParamInterface<InputCase> {};

TEST_P(EditInput, LeavesTheTextTheRulesAllow)
{
    const InputCase& c = GetParam();
    // Custom cases set the string instead of the type, because setting a string makes the type
    // vtCustom.
    if (c.type == vtCustom)
        edit->SetValidateString(c.validateString);
    else
        edit->SetValidateType(c.type);
    edit->SetText(c.text);
    edit->SetReadOnly(c.readOnly);
    // EM_SETSEL takes the start and end positions. In "float replaces the selected point", start 1
    // and length 2 select ".5" of "1.5", and typing ".7" leaves "1.7".
    SendMessageW(Inner(), EM_SETSEL, static_cast<WPARAM>(c.selStart), c.selStart + c.selLength);
    if (c.typed) {
        for (const wchar_t* k = c.typed; *k; ++k)
            SendMessageW(Inner(), WM_CHAR, *k, 1);
    } else {
        if (c.pasted) {
            Clipboard()->SetAsText(WideToGbk(c.pasted));
        } else {
            // The clipboard is emptied through the system itself, and the assertion confirms that
            // no text is left. Without this, the empty-clipboard case could paste an earlier
            // test's text.
            ASSERT_TRUE(OpenClipboard(nullptr));
            EmptyClipboard();
            CloseClipboard();
            ASSERT_FALSE(Clipboard()->HasText());
        }
        SendMessageW(Inner(), WM_PASTE, 0, 0);
    }
    EXPECT_EQ(edit->Text(), AnsiString(c.result));
}

// Paste cases filter the whole pasted text by the same rules as typing. "--5" keeps one minus, and
// "1.2.3" keeps one point. When nothing survives, as with "ab" over "23", the selection stays in
// place. When something survives, as with "9x", it replaces the selection.
const InputCase inputCases[] = {
    {"integer takes a minus then digits", vtInteger, "", "", 0, 0, L"-12", nullptr, false, "-12"},
    {"integer refuses a second minus", vtInteger, "", "-1", 0, 0, L"-", nullptr, false, "-1"},
    {"integer: a digit before the minus", vtInteger, "", "-1", 0, 0, L"5", nullptr, false, "-1"},
    {"integer: a minus over the whole text", vtInteger, "", "42", 0, 2, L"-", nullptr, false, "-"},
    {"integer refuses letters", vtInteger, "", "", 0, 0, L"1a2", nullptr, false, "12"},
    {"positive integer refuses a minus", vtIntegerPs, "", "", 0, 0, L"-3", nullptr, false, "3"},
    {"float keeps one point", vtFloat, "", "", 0, 0, L"1.5.2", nullptr, false, "1.52"},
    {"float replaces the selected point", vtFloat, "", "1.5", 1, 2, L".7", nullptr, false, "1.7"},
    {"positive float", vtFloatPs, "", "", 0, 0, L"-2.5", nullptr, false, "2.5"},
    {"hex keeps both cases", vtHex, "", "", 0, 0, L"aFg1", nullptr, false, "aF1"},
    {"upper hex converts", vtHexUp, "", "", 0, 0, L"abg", nullptr, false, "AB"},
    {"lower hex converts", vtHexLo, "", "", 0, 0, L"ABG", nullptr, false, "ab"},
    {"hex refuses a double-byte character", vtHex, "", "1", 1, 0, L"獍珹", nullptr, false, "1"},
    {"custom range", vtCustom, "a-c", "", 0, 0, L"abcd", nullptr, false, "abc"},
    {"custom double-byte characters", vtCustom, "中文", "", 0, 0, L"中国文", nullptr, false, "中文"},
    {"none takes anything", vtNone, "", "", 0, 0, L"x-中", nullptr, false, "x-中"},
    {"backspace passes", vtInteger, "", "123", 3, 0, L"\b", nullptr, false, "12"},
    {"read-only takes no key", vtInteger, "", "12", 2, 0, L"3", nullptr, true, "12"},
    {"paste keeps the digits", vtInteger, "", "", 0, 0, nullptr, L"12ab", false, "12"},
    {"paste of two signs and a digit", vtInteger, "", "", 0, 0, nullptr, L"--5", false, "-5"},
    {"paste of three groups", vtFloat, "", "", 0, 0, nullptr, L"1.2.3", false, "1.23"},
    {"paste drops line breaks and tabs", vtHex, "", "", 0, 0, nullptr, L"ab\r\ncd\tef", false, "abcdef"},
    {"paste converts case", vtHexUp, "", "1", 1, 0, nullptr, L"ff", false, "1FF"},
    {"paste replaces the selection", vtInteger, "", "1234", 1, 2, nullptr, L"9x", false, "194"},
    {"paste of refused characters keeps the selection", vtInteger, "", "1234", 1, 2, nullptr, L"ab", false, "1234"},
    {"paste from an empty clipboard keeps the selection", vtHex, "", "1234", 0, 4, nullptr, nullptr, false, "1234"},
    {"paste of double-byte characters", vtHex, "", "", 0, 0, nullptr, L"獍A", false, "A"},
    {"read-only refuses a paste", vtInteger, "", "12", 2, 0, nullptr, L"3", true, "12"},
    {"none pastes as the edit does", vtNone, "", "", 0, 0, nullptr, L"a-b", false, "a-b"},
};

INSTANTIATE_TEST_SUITE_P(Window, EditInput, ::testing::ValuesIn(inputCases));

// OnKeyPress receives keys after validation and case conversion. So 'a' arrives as 'A', and '-'
// and 'g' never reach it.
TEST_F(EditTest, OnKeyPressSeesOnlyTheKeysLetIn)
{
    std::string seen;
    struct Recorder {
        std::string* seen;
        void Key(TObject*, char& key) { *seen += key; }
    } recorder{&seen};
    edit->SetOnKeyPress(TKeyPressEvent(&recorder, &Recorder::Key));
    edit->SetValidateType(vtHexUp);
    for (wchar_t k : std::wstring(L"a-g1"))
        SendMessageW(Inner(), WM_CHAR, k, 1);
    EXPECT_EQ(seen, "A1");
    EXPECT_EQ(edit->Text(), AnsiString("A1"));
}

// The edit is made with no owner or parent, which is enough to test the type and string rules
// alone.
TEST(ValidateEditTypes, AStringMakesTheTypeCustomAndAnotherTypeEmptiesIt)
{
    TValidateEdit edit(nullptr);
    edit.SetValidateString("a-f");
    EXPECT_EQ(edit.ValidateType(), vtCustom);
    edit.SetValidateString("");
    EXPECT_EQ(edit.ValidateType(), vtCustom) << "an empty string leaves the type";
    edit.SetValidateString("xyz");
    // Choosing a type other than vtCustom empties the string. Choosing vtCustom again keeps
    // whatever string is there.
    edit.SetValidateType(vtHex);
    EXPECT_EQ(edit.ValidateString(), AnsiString());
    edit.SetValidateType(vtCustom);
    edit.SetValidateString("q");
    edit.SetValidateType(vtCustom);
    EXPECT_EQ(edit.ValidateString(), AnsiString("q")) << "vtCustom keeps the string";
}

// ---- layout and look -------------------------------------------------------------------

TEST_F(EditTest, TheInnerEditSitsInsideTheBorder)
{
    struct Case {
        TKvEditBorderStyle style;
        int inset;
    } cases[] = {{ebsNone, 0}, {ebsNormal, 3}, {ebsFlat, 2}, {ebsUltraFlat, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        edit->fSetBorderStyle(c.style);
        TKvCustomInplaceEdit* inner = edit->InplaceEdit();
        EXPECT_EQ(inner->BoundsRect(), Bounds(c.inset, c.inset, 121 - 2 * c.inset, 21 - 2 * c.inset));
    }
    // The loop ends on ebsUltraFlat with inset 3. After the resize, the inner edit is 200-6 by
    // 40-6, which is 194 by 34.
    edit->SetBounds(10, 10, 200, 40);
    EXPECT_EQ(edit->InplaceEdit()->BoundsRect(), Bounds(3, 3, 194, 34)) << "a new size places it again";
}

// Each of the three colour bytes moves from base one part in parts of the way toward target. The
// division truncates toward zero. For a byte of 255 blended toward 0 in five parts, 255 +
// (0-255)/5 gives 204. Only base is converted to RGB, so target must already be a plain RGB value.
TColor Blended(TColor base, TColor target, int parts)
{
    TColor from = ColorToRGB(base);
    TColor result = 0;
    for (int shift : {0, 8, 16}) {
        int a = (from >> shift) & 0xFF;
        int b = (target >> shift) & 0xFF;
        result |= (a + (b - a) / parts) << shift;
    }
    return result;
}

TEST_F(EditTest, UltraFlatFrameColoursFollowHoverFocusAndEnabled)
{
    edit->fSetBorderStyle(ebsUltraFlat);
    edit->SetColor(clWhite);
    struct Case {
        const char* state;
        std::function<void()> enter;
        TColor outer;
        TColor second;
        TColor third;
    } cases[] = {
        {"normal", [] {}, clBlack, clWhite, clWhite},
        {"hot", [&] { edit->Perform(CM_MOUSEENTER); }, clBlue, Blended(clWhite, clBlue, 5), clWhite},
        {"focused", [&] { edit->SetFocus(); }, clNavy, Blended(clWhite, clNavy, 4), clWhite},
        {"disabled", [&] { edit->SetEnabled(false); }, clBlack, clBtnFace, clBtnFace},
    };
    // After each check the state is undone by a leave, re-enabling, and moving the focus to other.
    // That way the next case starts from the normal state.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        c.enter();
        PumpFor(20);
        PaintedPixels painted(edit->Handle(), 121, 21);
        // Row 10 is checked at columns 0, 1 and 2: the outer line and the two lines inside it.
        EXPECT_EQ(painted.At(0, 10), Rgb(c.outer));
        EXPECT_EQ(painted.At(1, 10), Rgb(c.second));
        EXPECT_EQ(painted.At(2, 10), Rgb(c.third));
        edit->Perform(CM_MOUSELEAVE);
        edit->SetEnabled(true);
        other->SetFocus();
    }
}

TEST_F(EditTest, UltraFlatFrameTakesTheColourSet)
{
    edit->fSetBorderStyle(ebsUltraFlat);
    // The colour set overrides the default, hot and disabled colours of the ultra-flat frame.
    edit->Colors()->SetDefaultColor(clMaroon);
    edit->Colors()->SetHotColor(clGreen);
    edit->Colors()->SetDisabledColor(clYellow);
    {
        PaintedPixels painted(edit->Handle(), 121, 21);
        EXPECT_EQ(painted.At(0, 10), Rgb(clMaroon));
    }
    edit->Perform(CM_MOUSEENTER);
    {
        PaintedPixels painted(edit->Handle(), 121, 21);
        EXPECT_EQ(painted.At(0, 10), Rgb(clGreen));
    }
    edit->Perform(CM_MOUSELEAVE);
    edit->SetEnabled(false);
    PaintedPixels painted(edit->Handle(), 121, 21);
    EXPECT_EQ(painted.At(1, 10), Rgb(clYellow));
    EXPECT_EQ(edit->InplaceEdit()->Color(), clYellow) << "the inner edit shows the disabled colour";
    edit->SetEnabled(true);
    // Once enabled again, the inner edit goes back to taking its parent's colour.
    EXPECT_TRUE(edit->InplaceEdit()->ParentColor());
    EXPECT_EQ(edit->InplaceEdit()->Color(), edit->Color());
}

// A disabled colour given while the edit is disabled, as a description
// that gives Enabled first does, shows on the inner edit as on the frame.
TEST_F(EditTest, ADisabledColourGivenWhileDisabledReachesTheInnerEdit)
{
    edit->SetEnabled(false);
    edit->Colors()->SetDisabledColor(clYellow);
    EXPECT_EQ(edit->InplaceEdit()->Color(), clYellow);
    TValidateEditColors others(edit);
    others.SetDisabledColor(clSilver);
    // Replacing the whole colour set while disabled also applies its disabled colour to the inner
    // edit straight away.
    edit->fSetColors(&others);
    EXPECT_EQ(edit->InplaceEdit()->Color(), clSilver);
    edit->SetEnabled(true);
    // While enabled, a new disabled colour leaves the inner edit on its parent's colour.
    edit->Colors()->SetDisabledColor(clAqua);
    EXPECT_TRUE(edit->InplaceEdit()->ParentColor()) << "an enabled edit keeps its parent's colour";
}

TEST_F(EditTest, NormalAndFlatFramesAreBevels)
{
    edit->fSetBorderStyle(ebsNormal);
    {
        PaintedPixels painted(edit->Handle(), 121, 21);
        EXPECT_EQ(painted.At(0, 10), Rgb(clGray));
        EXPECT_EQ(painted.At(120, 10), Rgb(clWhite));
        EXPECT_EQ(painted.At(1, 10), RGB(64, 64, 64));
        EXPECT_EQ(painted.At(119, 10), RGB(223, 223, 223));
    }
    edit->fSetBorderStyle(ebsFlat);
    edit->SetEnabled(false);
    PaintedPixels painted(edit->Handle(), 121, 21);
    EXPECT_EQ(painted.At(0, 10), Rgb(clGray));
    EXPECT_EQ(painted.At(60, 20), Rgb(clWhite));
    EXPECT_EQ(painted.At(1, 10), Rgb(clBtnFace)) << "a disabled flat frame is filled inside";
}

// ---- messages -------------------------------------------------------------------------------

TEST_F(EditTest, TextMessagesReachTheInnerEdit)
{
    // The text holds one double-byte character. The length message counts five characters, not the
    // bytes of the AnsiString.
    SetWindowTextW(edit->Handle(), L"12中45");
    EXPECT_EQ(edit->InplaceEdit()->Text(), AnsiString("12中45"));
    EXPECT_EQ(SendMessageW(edit->Handle(), WM_GETTEXTLENGTH, 0, 0), 5);
    wchar_t buffer[8];
    // The buffer is prefilled with '#' so that every character the messages write can be seen.
    std::fill(std::begin(buffer), std::end(buffer), L'#');
    // A buffer of 4 gets three characters and the closing zero, and the result counts only the
    // three characters.
    EXPECT_EQ(SendMessageW(edit->Handle(), WM_GETTEXT, 4, reinterpret_cast<LPARAM>(buffer)), 3);
    EXPECT_EQ(std::wstring(buffer), L"12中");
    EXPECT_EQ(SendMessageW(edit->Handle(), WM_GETTEXT, 1, reinterpret_cast<LPARAM>(buffer)), 0);
    EXPECT_EQ(buffer[0], L'\0') << "a buffer of one gets the closing zero";
    EXPECT_EQ(edit->Text(), AnsiString("12中45"));
}

TEST_F(EditTest, GettingTextIntoABufferOfNoSizeWritesNothing)
{
    edit->SetText("123");
    wchar_t buffer[2] = {L'#', L'#'};
    // Straight into the control's handler: the system passes such a call
    // on unchanged.
    TMessage m = MakeMessage(WM_GETTEXT, 0, reinterpret_cast<LPARAM>(buffer));
    edit->Dispatch(m);
    EXPECT_EQ(m.Result, 0);
    EXPECT_EQ(buffer[0], L'#');
    char bytes[2] = {'#', '#'};
    edit->InplaceEdit()->SelectAll();
    // With a size of 0, nothing is written. With a size of 2 after selecting "123", one character
    // and the closing zero fit.
    EXPECT_EQ(edit->GetSelTextBuf(bytes, 0), 0);
    EXPECT_EQ(bytes[0], '#');
    EXPECT_EQ(edit->GetSelTextBuf(bytes, 2), 1);
    EXPECT_EQ(std::string(bytes), "1");
}

TEST_F(EditTest, FocusGoesIntoTheInnerEditAndTheFormNamesTheFrame)
{
    int entered = 0;
    int exited = 0;
    struct Counter {
        int* n;
        void Count(TObject*) { ++*n; }
    } enter{&entered}, exit{&exited};
    edit->OnEnter = TNotifyEvent(&enter, &Counter::Count);
    edit->OnExit = TNotifyEvent(&exit, &Counter::Count);
    other->SetFocus();
    // Focus given to the frame's window is passed on to the inner edit. The form counts this as
    // entering the frame once, with no exit.
    SetFocus(edit->Handle());
    EXPECT_EQ(GetFocus(), Inner());
    EXPECT_TRUE(edit->Focused());
    EXPECT_EQ(form->ActiveControl(), edit);
    EXPECT_EQ(entered, 1);
    EXPECT_EQ(exited, 0) << "handing the focus on is no exit";
    other->SetFocus();
    EXPECT_FALSE(edit->Focused());
    EXPECT_EQ(exited, 1);
    EXPECT_EQ(form->ActiveControl(), other);
}

TEST_F(EditTest, AutoSelectSelectsTheTextWhenTheFocusArrives)
{
    edit->SetText("1234");
    edit->SetFocus();
    // AutoSelect is on by default, so receiving the focus selects all four characters.
    EXPECT_EQ(edit->InplaceEdit()->SelLength(), 4);
    other->SetFocus();
    edit->SetAutoSelect(false);
    // With AutoSelect off, the empty selection set here survives the arrival of the focus.
    SendMessageW(Inner(), EM_SETSEL, 1, 1);
    edit->SetFocus();
    EXPECT_EQ(edit->InplaceEdit()->SelLength(), 0);
}

// The log keeps events in order, so a test can check that exactly one enter and one leave
// happened, in that order.
struct HoverLog {
    std::vector<std::string> events;
    void Enter(TObject*) { events.push_back("enter"); }
    void Leave(TObject*) { events.push_back("leave"); }
};

TEST_F(EditTest, HoverIsReportedOnceForFrameAndInnerEditTogether)
{
    HoverLog log;
    edit->OnMouseEnter = TNotifyEvent(&log, &HoverLog::Enter);
    edit->OnMouseLeave = TNotifyEvent(&log, &HoverLog::Leave);
    TKvCustomInplaceEdit* inner = edit->InplaceEdit();
    // The frame and the inner edit each get their own enter and leave. MouseIn stays nonzero while
    // either one has the pointer, and only the first enter and the last leave reach the handlers.
    edit->Perform(CM_MOUSEENTER);
    EXPECT_EQ(edit->MouseIn(), 0x8000);
    inner->Perform(CM_MOUSEENTER);
    edit->Perform(CM_MOUSELEAVE);
    EXPECT_EQ(edit->MouseIn(), 1);
    inner->Perform(CM_MOUSELEAVE);
    EXPECT_EQ(edit->MouseIn(), 0);
    EXPECT_EQ(log.events, (std::vector<std::string>{"enter", "leave"}));
}

TEST_F(EditTest, AFailingHoverHandlerStillLeavesTheStateReported)
{
    struct Failing {
        void Fail(TObject*) { throw Exception("handler failed"); }
    } failing;
    edit->OnMouseEnter = TNotifyEvent(&failing, &Failing::Fail);
    // The update region is emptied first, so the pending region checked below comes from the enter
    // alone.
    ValidateRect(edit->Handle(), nullptr);
    TMessage enter = MakeMessage(CM_MOUSEENTER, 0, 0);
    // The handler throws after the enter has been recorded. So the repaint still happens, and the
    // later leave is reported as the partner of that enter.
    EXPECT_THROW(edit->Dispatch(enter), Exception);
    RECT pending{};
    EXPECT_TRUE(GetUpdateRect(edit->Handle(), &pending, FALSE)) << "repainted all the same";
    edit->OnMouseEnter = TNotifyEvent();
    HoverLog log;
    edit->OnMouseLeave = TNotifyEvent(&log, &HoverLog::Leave);
    edit->Perform(CM_MOUSELEAVE);
    EXPECT_EQ(log.events.size(), 1u) << "the enter counted as reported";
}

TEST_F(EditTest, ARealPointerOverFrameAndInnerEditReportsOneEnterAndOneLeave)
{
    HoverLog log;
    edit->OnMouseEnter = TNotifyEvent(&log, &HoverLog::Enter);
    edit->OnMouseLeave = TNotifyEvent(&log, &HoverLog::Leave);
    // The point is converted from the control's client coordinates to screen coordinates, and the
    // real pointer is moved there. Messages are then pumped long enough for the enter and leave
    // messages to arrive.
    auto pointTo = [&](TControl* control, int x, int y) {
        POINT p{x, y};
        ClientToScreen(static_cast<TWinControl*>(control)->Handle(), &p);
        SetCursorPos(p.x, p.y);
        PumpFor(150);
    };
    // The route goes from the form, over the frame, into the inner edit, back over the frame, and
    // out to the form. It must give exactly one enter and one leave.
    pointTo(form, 250, 150);
    pointTo(edit, 1, 10);    // the frame
    EXPECT_EQ(edit->MouseIn(), 0x8000);
    pointTo(edit, 40, 10);   // the inner edit
    EXPECT_EQ(edit->MouseIn(), 1);
    pointTo(edit, 119, 10);  // the frame again
    pointTo(form, 250, 150);
    EXPECT_EQ(edit->MouseIn(), 0);
    EXPECT_EQ(log.events, (std::vector<std::string>{"enter", "leave"}));
}

TEST_F(EditTest, TabGoesIntoTheInnerEditAndOnToTheNextControl)
{
    // other is moved after the edit in the tab order. A Tab from other wraps around to the edit,
    // and a second Tab from the inner edit goes back to other.
    other->SetTabOrder(1);
    other->SetFocus();
    auto tab = [&] {
        // The key is posted to whichever window has the focus, so it goes through the message
        // queue instead of a direct call.
        PostMessageW(GetFocus(), WM_KEYDOWN, VK_TAB, 0);
        PumpFor(50);
    };
    tab();
    EXPECT_EQ(GetFocus(), Inner());
    EXPECT_EQ(form->ActiveControl(), edit);
    tab();
    EXPECT_TRUE(other->Focused());
    EXPECT_FALSE(edit->Focused());
}

struct ClickLog {
    int clicks = 0;
    int doubleClicks = 0;
    std::vector<TPoint> downs;
    void Click(TObject*) { ++clicks; }
    void DoubleClick(TObject*) { ++doubleClicks; }
    void Down(TObject*, TMouseButton, TShiftState, int x, int y) { downs.push_back({x, y}); }
};

TEST_F(EditTest, ClicksAndMouseEventsOfTheInnerEditAreTheFramesInFrameCoordinates)
{
    ClickLog log;
    edit->OnClick = TNotifyEvent(&log, &ClickLog::Click);
    edit->OnDblClick = TNotifyEvent(&log, &ClickLog::DoubleClick);
    edit->OnMouseDown = TMouseEvent(&log, &ClickLog::Down);
    other->SetFocus();
    // The inner edit sits at (3, 3) in the frame, so its point (5, 4) reaches OnMouseDown as (8,
    // 7). The press also moves the focus into the inner edit.
    SendMessageW(Inner(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 4));
    SendMessageW(Inner(), WM_LBUTTONUP, 0, MAKELPARAM(5, 4));
    EXPECT_EQ(log.clicks, 1);
    ASSERT_EQ(log.downs.size(), 1u);
    EXPECT_EQ(log.downs[0], TPoint(8, 7)) << "moved by the inner edit's place (3, 3)";
    EXPECT_EQ(GetFocus(), Inner());
    SendMessageW(Inner(), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(5, 4));
    EXPECT_EQ(log.doubleClicks, 1);
}

}  // namespace
