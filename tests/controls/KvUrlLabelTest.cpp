// The hyperlink label: its colours as the pointer comes and goes, its hand
// cursor, and a click that asks the shell to open the target.
#include "KvUrlLabel.h"

#include "FormReader.h"
#include "Forms.h"
#include "ShellExec.h"
#include "ControlsTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Each test gets a new form holding one label captioned with wide letters, so its painted text
// covers many pixels. Shell requests are recorded rather than carried out, and TearDown puts back
// the handler that was there before.
class UrlLabelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The handler is installed before the label exists, so any request the label makes lands
        // in requests. The handler it replaces is kept in previous.
        previous = SetShellExecuteHandler([this](const TShellRequest& r) { requests.push_back(r); });
        form = new TForm(Application);
        form->SetBounds(30, 30, 300, 120);
        form->SetColor(clWhite);
        label = new TKvUrlLabel(form);
        label->SetParent(form);
        label->SetBounds(20, 20, 100, 20);
        // A negative font height asks for a character height of 16 pixels. This keeps the caption
        // big enough for InkOf to find its pixels.
        label->Font()->SetHeight(-16);
        label->SetCaption("WWWWWW");
        // Clicked only counts, so the click test can check that OnClick fired even when no shell
        // request was made.
        label->OnClick = TNotifyEvent(this, &UrlLabelTest::Clicked);
        form->Show();
        PumpFor(50);
    }
    void TearDown() override
    {
        // The label was created with the form as its owner and is never deleted on its own.
        delete form;
        SetShellExecuteHandler(previous);
    }
    void Clicked(TObject*) { ++clicks; }
    // The click goes through the form's window with a point in form client coordinates, 5 pixels
    // inside the label's corner. With SetUp's bounds that point is (25, 25).
    void ClickLabel()
    {
        LPARAM at = MAKELPARAM(label->Left() + 5, label->Top() + 5);
        SendMessageW(form->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessageW(form->Handle(), WM_LBUTTONUP, 0, at);
    }
    // Pixels of the label's text colour in the form's painting.
    int InkOf(TColor color)
    {
        // The capture is the form's size. Only the label's rectangle is counted: x 20..119 and y
        // 20..39 with SetUp's bounds. A pixel counts only if it matches the colour's RGB exactly.
        PaintedPixels painted(form->Handle(), 300, 120);
        int count = 0;
        for (int y = label->Top(); y < label->Top() + label->Height(); ++y)
            for (int x = label->Left(); x < label->Left() + label->Width(); ++x)
                count += painted.At(x, y) == Rgb(color);
        return count;
    }

    TShellExecuteHandler previous;
    std::vector<TShellRequest> requests;
    TForm* form = nullptr;
    TKvUrlLabel* label = nullptr;
    int clicks = 0;
};

// A red count of zero shows that the hot colour is not painted while the pointer is away.
TEST_F(UrlLabelTest, IsBlueUnderlinedAndTransparentFromCreation)
{
    EXPECT_EQ(label->Font()->Color(), clBlue);
    EXPECT_TRUE(label->Font()->Style().Contains(fsUnderline));
    EXPECT_TRUE(label->Transparent());
    EXPECT_EQ(label->Cursor(), crHandPoint);
    EXPECT_GT(InkOf(clBlue), 0);
    EXPECT_EQ(InkOf(clRed), 0);
}

TEST_F(UrlLabelTest, TurnsItsHotColourWhileThePointerIsOverIt)
{
    int entered = 0;
    // The local struct's member function is bound as the handler, so the count stays in this
    // test's variable.
    struct Counter {
        int* n;
        void Count(TObject*) { ++*n; }
    } counter{&entered};
    label->OnMouseEnter = TNotifyEvent(&counter, &Counter::Count);
    // Perform delivers the enter message straight to the label, with no real pointer involved.
    label->Perform(CM_MOUSEENTER);
    EXPECT_EQ(entered, 1) << "the label's own enter event still fires";
    EXPECT_EQ(label->Font()->Color(), clRed);
    EXPECT_GT(InkOf(clRed), 0);
    EXPECT_EQ(InkOf(clBlue), 0);
    label->Perform(CM_MOUSELEAVE);
    EXPECT_EQ(label->Font()->Color(), clBlue);
}

// A colour set shows at once where it applies: the normal colour while the
// pointer is away, the hot one while it is over the label.
TEST_F(UrlLabelTest, ANewColourShowsAtOnceWhereItApplies)
{
    label->SetTextColor(clGreen);
    EXPECT_EQ(label->Font()->Color(), clGreen);
    label->SetHotTextColor(clPurple);
    EXPECT_EQ(label->Font()->Color(), clGreen) << "the pointer is away";
    EXPECT_GT(InkOf(clGreen), 0);
    label->Perform(CM_MOUSEENTER);
    EXPECT_EQ(label->Font()->Color(), clPurple);
    // While the pointer is over the label, a new normal colour is only stored. It shows after the
    // leave at the end of the test.
    label->SetTextColor(clMaroon);
    EXPECT_EQ(label->Font()->Color(), clPurple) << "the pointer is over it";
    label->SetHotTextColor(clTeal);
    EXPECT_EQ(label->Font()->Color(), clTeal);
    label->Perform(CM_MOUSELEAVE);
    EXPECT_EQ(label->Font()->Color(), clMaroon);
}

// Set by name, as a form description does.
TEST_F(UrlLabelTest, ATextColourReadFromADescriptionShows)
{
    // Registration lets the reader create the class from its name in the text. The described form
    // has no owner and is destroyed at the end of the test.
    RegisterKvUrlLabel();
    TForm described(nullptr);
    ReadForm(&described, "object F: TForm\n  object U: TKvUrlLabel\n    TextColor = clGreen\n  end\nend\n");
    auto* read = dynamic_cast<TKvUrlLabel*>(described.FindComponent("U"));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->Font()->Color(), clGreen);
}

// Setting a font copies the whole font, so the underline and blue set at creation are lost.
TEST_F(UrlLabelTest, ANewFontReplacesUnderlineAndColour)
{
    TFont plain;
    plain.SetColor(clBlack);
    label->SetFont(&plain);
    EXPECT_FALSE(label->Font()->Style().Contains(fsUnderline));
    EXPECT_EQ(label->Font()->Color(), clBlack);
}

TEST_F(UrlLabelTest, ShowsTheHandCursorOverItself)
{
    POINT over{label->Left() + 5, label->Top() + 5};
    ClientToScreen(form->Handle(), &over);
    // The real pointer is moved. If the system refuses the move, the assertion below stops the
    // test instead of checking a cursor that was never asked for.
    SetCursorPos(over.x, over.y);
    PumpFor(20);
    POINT now{};
    GetCursorPos(&now);
    ASSERT_EQ(TPoint(now), TPoint(over)) << "the pointer moved";
    // The form gets the message a pointer move over its client area would send, and the cursor
    // shown must be the system hand.
    SendMessageW(form->Handle(), WM_SETCURSOR, reinterpret_cast<WPARAM>(form->Handle()), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_HAND));
}

TEST_F(UrlLabelTest, AClickOpensTheTargetThenFiresOnClick)
{
    struct Case {
        const char* target;
        std::size_t requests;
    } cases[] = {{"", 0}, {"https://example.com/q740", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        // Both counters are cleared on each pass, so the second case does not see the first case's
        // click.
        requests.clear();
        clicks = 0;
        label->SetURLString(c.target);
        ClickLabel();
        EXPECT_EQ(clicks, 1);
        ASSERT_EQ(requests.size(), c.requests);
        if (c.requests) {
            EXPECT_EQ(requests[0].Verb, AnsiString("open"));
            EXPECT_EQ(requests[0].File, AnsiString(c.target));
            EXPECT_EQ(requests[0].Parameters, AnsiString());
            EXPECT_EQ(requests[0].Directory, AnsiString());
            EXPECT_EQ(requests[0].Show, SW_SHOWNORMAL);
            EXPECT_EQ(requests[0].Window, Application->Handle());
        }
    }
}

}  // namespace
