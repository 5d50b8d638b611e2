// The log view: how lines wrap into rows, the bound, following the end and
// scrolling away, colours on the screen, selecting and copying, and its
// text as other programs read it.
#include "LogView.h"

#include "Clipbrd.h"
#include "Forms.h"
#include "CaseWatchdog.h"
#include "WindowsTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <set>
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

// ---- the text as other programs read it ----------------------------------------------------

std::wstring Wide(const AnsiString& text) { return GbkToWide(text); }

std::wstring ReadText(HWND window, WPARAM room)
{
    std::wstring text(room, L'#');
    const auto got = static_cast<std::size_t>(SendMessageW(window, WM_GETTEXT, room, reinterpret_cast<LPARAM>(text.data())));
    EXPECT_TRUE(room == 0 || (got < room && text[got] == L'\0')) << "ended by a zero within the room";
    text.resize(std::min(got, room));
    return text;
}

TEST_F(LogViewTest, ItsTextIsTheLinesEachEndedByCrLfInUtf16AsFarAsTheRoomGoes)
{
    HWND window = log->Handle();
    EXPECT_EQ(SendMessageW(window, WM_GETTEXTLENGTH, 0, 0), 0);
    EXPECT_EQ(ReadText(window, 10), L"");

    log->Add("AT+CQ", clGreen);
    log->Add("收到：参数", clPurple);  // GBK pairs: one UTF-16 character each
    const std::wstring whole = L"AT+CQ\r\n收到：参数\r\n";
    EXPECT_EQ(Wide(log->Text()), whole);
    EXPECT_EQ(SendMessageW(window, WM_GETTEXTLENGTH, 0, 0), static_cast<LRESULT>(whole.size()));
    EXPECT_EQ(ReadText(window, whole.size() + 1), whole);
    // A smaller room takes the beginning, cut anywhere, even inside a
    // line or between its CR and LF.
    for (std::size_t room : {std::size_t{1}, std::size_t{4}, std::size_t{7}, std::size_t{9}, whole.size()})
        EXPECT_EQ(ReadText(window, room), whole.substr(0, room - 1)) << room;
    EXPECT_EQ(ReadText(window, 0), L"");

    // What the log dropped beyond its bound is gone from the text too.
    log->SetCapacity(12);
    EXPECT_EQ(ReadText(window, 100), L"收到：参数\r\n");
    log->Clear();
    EXPECT_EQ(SendMessageW(window, WM_GETTEXTLENGTH, 0, 0), 0);
}

// Another program reads the log's text through the window, as screen
// readers, automation tools and test drivers do, while lines come in: each
// read is the text the log held at that moment, and the last is all of it.
TEST_F(LogViewTest, AnotherProcessReadsTheTextWhileAStreamIsLogged)
{
    const std::string id = std::to_string(GetCurrentProcessId());
    const std::string semaphoreName = "log-text-reads-" + id;
    HANDLE reads = CreateSemaphoreA(nullptr, 0, 1 << 20, semaphoreName.c_str());
    ASSERT_NE(reads, nullptr);
    wchar_t buffer[MAX_PATH];
    GetTempPathW(MAX_PATH, buffer);
    const std::wstring outFile = buffer + std::wstring(L"log-text-reads-") + Wide(id.c_str()) + L".bin";
    GetModuleFileNameW(nullptr, buffer, MAX_PATH);
    std::wstring reader = buffer;
    reader = reader.substr(0, reader.find_last_of(L"\\/") + 1) + L"log-text-reader.exe";
    std::wstring command = L"\"" + reader + L"\" " +
                           std::to_wstring(reinterpret_cast<std::uintptr_t>(log->Handle())) + L" " +
                           Wide(semaphoreName.c_str()) + L" \"" + outFile + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    ASSERT_TRUE(CreateProcessW(reader.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                               &process));

    // Lines come in until the reader has read in five turns of the message
    // loop, lines added between each two.
    int turnsWithReads = 0;
    const DWORD start = GetTickCount();
    for (int line = 0; turnsWithReads < 5 && GetTickCount() - start < 30000;) {
        for (int i = 0; i < 20; ++i, ++line)
            log->Add(Format("收到第%d行：IND:DATA=UART PARAMETERS SAVED", line), line % 2 ? clGreen : clPurple);
        PumpFor(2);
        if (WaitForSingleObject(reads, 0) == WAIT_OBJECT_0) {
            ++turnsWithReads;
            while (WaitForSingleObject(reads, 0) == WAIT_OBJECT_0) {
            }
        }
    }
    EXPECT_EQ(turnsWithReads, 5);
    log->Add("END", clGreen);
    EXPECT_TRUE(PumpUntil([&] { return WaitForSingleObject(process.hProcess, 0) == WAIT_OBJECT_0; }, 60000));
    DWORD exitCode = 1;
    GetExitCodeProcess(process.hProcess, &exitCode);
    EXPECT_EQ(exitCode, 0u);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    CloseHandle(reads);

    const std::wstring whole = Wide(log->Text());
    FILE* in = _wfopen(outFile.c_str(), L"rb");
    ASSERT_NE(in, nullptr);
    std::vector<std::wstring> texts;
    std::uint64_t sizes[2];
    while (std::fread(sizes, sizeof sizes[0], 2, in) == 2) {
        SCOPED_TRACE(texts.size());
        EXPECT_LE(sizes[1], sizes[0]) << "no more than the length answered";
        std::wstring text(sizes[1], L'\0');
        ASSERT_EQ(std::fread(text.data(), sizeof(wchar_t), text.size(), in), text.size());
        EXPECT_EQ(whole.compare(0, text.size(), text), 0) << "the text the log held";
        if (!texts.empty()) {
            EXPECT_GE(text.size(), texts.back().size());
        }
        texts.push_back(std::move(text));
    }
    std::fclose(in);
    _wremove(outFile.c_str());
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.back(), whole);
    std::set<std::size_t> lengths;
    for (const std::wstring& text : texts)
        lengths.insert(text.size());
    EXPECT_GE(lengths.size(), 3u) << "reads while the lines came in";
}

}  // namespace
