// The log view: how lines wrap into rows, the bound, following the end and
// scrolling away, colours on the screen, and selecting and copying.
#include "LogView.h"

#include "Clipbrd.h"
#include "Forms.h"
#include "CaseWatchdog.h"
#include "WindowsTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// A font of one pixel a byte.
std::size_t ByteFit(const char*, std::size_t n, int width) { return std::min<std::size_t>(n, std::max(width, 0)); }

TEST(LogRowStarts, RowsEndAfterTheLastSpaceThatFitsOrAtTheWidth)
{
    struct Case {
        const char* Text;
        int Width;
        std::vector<std::uint32_t> Starts;
    };
    const Case cases[] = {
        {"", 10, {0}},
        {"exactly10!", 10, {0}},
        {"one two three", 8, {0, 8}},
        {"ab cdefghijkl", 5, {0, 3, 8}},
        {"abcdefghijkl", 5, {0, 5, 10}},
        // A row that ends just before a space needs no earlier break.
        {"abcde fgh", 5, {0, 5}},
        // A space that starts the row is no place to break.
        {" abcdefg", 4, {0, 4}},
        // Narrower than a character: a character a row, a GBK pair whole.
        {"abc", 0, {0, 1, 2}},
        {"\xB4\xAE\xBF\xDA", 0, {0, 2}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LogRowStarts(c.Text, c.Width, ByteFit), c.Starts) << c.Text << " at " << c.Width;
}

class LogViewTest : public FormFixture {
protected:
    void SetUp() override
    {
        FormFixture::SetUp();
        log = new TLogView(form);
        log->SetParent(form);
        log->SetBounds(10, 10, 300, 200);
        form->Show();
        PumpFor(50);
    }
    void AddNumbered(int first, int count, TColor color = clGreen)
    {
        for (int i = first; i < first + count; ++i)
            log->Add(("line " + std::to_string(i)).c_str(), color);
    }
    bool BarShown() const { return (GetWindowLongW(log->Handle(), GWL_STYLE) & WS_VSCROLL) != 0; }
    // A message of the mouse at a point of the view's client area.
    void Mouse(UINT msg, int x, int y, WPARAM keys = 0)
    {
        SendMessageW(log->Handle(), msg, keys, MAKELPARAM(x, y));
    }
    // A key pressed with Ctrl held (or not), as the thread's key state shows it.
    void Key(WORD key, bool control = false)
    {
        BYTE state[256];
        GetKeyboardState(state);
        const BYTE before = state[VK_CONTROL];
        state[VK_CONTROL] = control ? 0x80 : 0;
        SetKeyboardState(state);
        SendMessageW(log->Handle(), WM_KEYDOWN, key, 1);
        state[VK_CONTROL] = before;
        SetKeyboardState(state);
    }

    TLogView* log = nullptr;
};

TEST_F(LogViewTest, TextBreaksIntoLinesAtEveryKindOfLineBreak)
{
    log->Add("a\r\nb\rc\nd", clGreen);
    log->Add("ended\r\n", clGreen);
    log->Add("", clGreen);
    log->Add("\n", clGreen);
    EXPECT_EQ(log->Text(), "a\r\nb\r\nc\r\nd\r\nended\r\n\r\n\r\n");
    EXPECT_EQ(log->Size(), log->Text().Length());
    log->SetText("x\r\ny");
    EXPECT_EQ(log->LineCount(), 2);
}

// Past its capacity the oldest whole lines go; the newest line stays whole
// however long it is.
TEST_F(LogViewTest, TheBoundDropsTheOldestWholeLinesAndKeepsTheNewestWhole)
{
    log->SetCapacity(100);
    AddNumbered(10, 20);
    EXPECT_LE(log->Size(), 100u);
    EXPECT_GT(log->Size(), 100u - 9);
    EXPECT_EQ(log->Line(log->LineCount() - 1), "line 29");
    EXPECT_EQ(log->Line(0), AnsiString(("line " + std::to_string(30 - log->LineCount())).c_str()));

    const std::string big(150, 'z');
    log->Add(big.c_str(), clGreen);
    ASSERT_EQ(log->LineCount(), 1);
    EXPECT_EQ(log->Line(0).str(), big);
}

TEST_F(LogViewTest, ItFollowsTheEndUntilScrolledAwayAndStaysThere)
{
    EXPECT_FALSE(BarShown()) << "an empty log shows no bar";
    AddNumbered(0, 100);
    PumpFor(50);
    EXPECT_TRUE(BarShown());
    const int shown = log->RowsShown();
    EXPECT_TRUE(log->FollowsEnd());
    EXPECT_EQ(log->TopRow().Line, 100 - shown);

    log->ScrollRows(-5);
    EXPECT_FALSE(log->FollowsEnd());
    EXPECT_EQ(log->TopRow().Line, 95 - shown);
    AddNumbered(100, 10);
    EXPECT_EQ(log->TopRow().Line, 95 - shown) << "new lines do not move a view scrolled away";

    // A turn of the wheel towards the user moves three rows down.
    SendMessageW(log->Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), 0);
    EXPECT_EQ(log->TopRow().Line, 98 - shown);
    SendMessageW(log->Handle(), WM_VSCROLL, SB_LINEUP, 0);
    EXPECT_EQ(log->TopRow().Line, 97 - shown);
    Key(VK_HOME);
    EXPECT_EQ(log->TopRow(), TLogPlace{});
    Key(VK_NEXT);
    EXPECT_EQ(log->TopRow().Line, shown - 1);
    Key(VK_END);
    EXPECT_TRUE(log->FollowsEnd());
    EXPECT_EQ(log->TopRow().Line, 110 - shown);

    // Scrolled back down to the end, it follows again.
    log->ScrollRows(-2);
    log->ScrollRows(2);
    EXPECT_TRUE(log->FollowsEnd());

    log->Clear();
    PumpFor(50);
    EXPECT_FALSE(BarShown());
}

TEST_F(LogViewTest, DroppedLinesDoNotMoveTheTextInView)
{
    log->SetCapacity(2000);
    AddNumbered(0, 100);
    log->ScrollRows(-10);
    const AnsiString top = log->Line(log->TopRow().Line);
    AddNumbered(100, 20);
    EXPECT_EQ(log->Line(log->TopRow().Line), top);
}

// A line taller than the view is read row by row.
TEST_F(LogViewTest, ATallLineScrollsByRows)
{
    std::string words;
    for (int i = 0; i < 400; ++i)
        words += "word" + std::to_string(i) + " ";
    log->Add(words.c_str(), clGreen);
    PumpFor(50);
    EXPECT_TRUE(BarShown());
    EXPECT_EQ(log->TopRow().Line, 0);
    EXPECT_GT(log->TopRow().Offset, 0u) << "the end of the line is in view";

    Key(VK_HOME);
    EXPECT_EQ(log->TopRow(), TLogPlace{});
    log->ScrollRows(1);
    const TLogPlace second = log->TopRow();
    EXPECT_EQ(second.Line, 0);
    EXPECT_GT(second.Offset, 0u);
    EXPECT_LT(second.Offset, 60u);
    EXPECT_EQ(words[second.Offset - 1], ' ') << "the row broke after a word";
}

// A line of megabytes, with spaces or without, is laid out a row at a time
// (the search for a row's last space once ran back through the whole line:
// some 75 s for 4 MB without spaces).
TEST_F(LogViewTest, ALineOfMegabytesIsShownWithoutAHang)
{
    CaseWatchdog watchdog(30);
    std::string words;
    while (words.size() < (4u << 20))
        words += "word ";
    for (const std::string& text : {std::string(4u << 20, 'z'), words}) {
        log->Clear();
        log->Add(text.c_str(), clGreen);
        UpdateWindow(log->Handle());
        const TLogPlace top = log->TopRow();
        EXPECT_EQ(top.Line, 0);
        EXPECT_GT(top.Offset, text.size() - 100u * static_cast<unsigned>(log->RowsShown()))
            << "the view shows the line's end";
    }
}

TEST_F(LogViewTest, EachLineIsDrawnInItsColourAndTheSelectionHighlighted)
{
    log->Add("MMMMMMMMMMMMMMMM", clRed);
    log->Add("MMMMMMMMMMMMMMMM", clBlue);
    auto rowsOf = [&](COLORREF colour) {
        PaintedPixels pixels(log->Handle(), 300, 200);
        int first = -1, last = -1;
        for (int y = 0; y < 3 * log->RowHeight(); ++y)
            for (int x = 0; x < 200; ++x)
                if (pixels.At(x, y) == colour) {
                    if (first < 0)
                        first = y;
                    last = y;
                }
        return std::pair{first, last};
    };
    const auto red = rowsOf(RGB(255, 0, 0));
    const auto blue = rowsOf(RGB(0, 0, 255));
    ASSERT_GE(red.first, 0);
    ASSERT_GE(blue.first, 0);
    EXPECT_LT(red.second, log->RowHeight());
    EXPECT_GE(blue.first, log->RowHeight());

    log->Select({0, 0}, {0, 16});
    const auto highlight = rowsOf(static_cast<COLORREF>(ColorToRGB(clHighlight)));
    ASSERT_GE(highlight.first, 0);
    EXPECT_LT(highlight.second, log->RowHeight());
    EXPECT_LT(rowsOf(RGB(255, 0, 0)).first, 0) << "the selected row shows no red";
}

TEST_F(LogViewTest, TheMouseSelectsAndTheKeysCopy)
{
    log->Add("alpha beta", clGreen);
    log->Add("gamma delta", clGreen);
    log->Add("epsilon", clGreen);
    const int row = log->RowHeight();

    Mouse(WM_LBUTTONDOWN, 0, row / 2, MK_LBUTTON);
    Mouse(WM_MOUSEMOVE, 280, row + row / 2, MK_LBUTTON);
    Mouse(WM_LBUTTONUP, 280, row + row / 2);
    EXPECT_EQ(log->SelText(), "alpha beta\r\ngamma delta");
    EXPECT_EQ(GetCapture(), nullptr);

    Key('C', true);
    EXPECT_EQ(Clipboard()->AsText(), "alpha beta\r\ngamma delta");

    // Shift and a click move the selection's end; its start stays.
    Mouse(WM_LBUTTONDOWN, 0, 2 * row + row / 2, MK_LBUTTON | MK_SHIFT);
    Mouse(WM_LBUTTONUP, 0, 2 * row + row / 2);
    EXPECT_EQ(log->SelText(), "alpha beta\r\ngamma delta\r\n");

    Key('A', true);
    EXPECT_EQ(log->SelText(), "alpha beta\r\ngamma delta\r\nepsilon");
    Key(VK_INSERT, true);
    EXPECT_EQ(Clipboard()->AsText(), "alpha beta\r\ngamma delta\r\nepsilon");
    Key('A');
    EXPECT_EQ(log->SelText(), "alpha beta\r\ngamma delta\r\nepsilon") << "A alone selects nothing new";
}

}  // namespace
