/*
 * Checks the bounded log history. Lines are added with a colour, and SavedText joins them, each
 * ended by CR LF. Size counts those bytes, and Newest returns the latest whole lines that fit a
 * byte budget. Past the bound the oldest whole lines are dropped, and SavedText then opens with a
 * notice line naming the bound. Each test builds its own history, so no state is shared.
 */
#include "LogHistory.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using Lines = std::vector<std::pair<std::string, TColor>>;

// Turns lines into text-and-colour pairs so EXPECT_EQ can compare them with Lines literals.
Lines Plain(const std::vector<TLogLine>& lines)
{
    Lines plain;
    for (const TLogLine& line : lines)
        plain.emplace_back(line.Text.str(), line.Color);
    return plain;
}

// Ten-byte lines with their CR LF: "line 0" ... "line 9", green and purple
// by turns.
void AddNumbered(TLogHistory& history, int from, int to)
{
    // Pads after "line" so the number takes four characters: i = 7 gives "line   7".
    for (int i = from; i < to; ++i)
        history.Add({("line" + std::string(4 - std::to_string(i).size(), ' ') + std::to_string(i)).c_str(),
                     i % 2 ? clPurple : clGreen});
}

TEST(LogHistory, KeepsEveryLineInOrderWithItsColourWithinTheBound)
{
    TLogHistory history(1000);
    history.Add({">[Rx->][12:00:00][Hex]", clPurple});
    history.Add({"41 42 ", clPurple});
    history.Add({"AB", clGreen});
    history.Add({"串口已断开", clRed});
    EXPECT_FALSE(history.Dropped());
    EXPECT_EQ(history.SavedText(), ">[Rx->][12:00:00][Hex]\r\n41 42 \r\nAB\r\n串口已断开\r\n");
    // With nothing dropped there is no notice line, so Size equals the saved text's length.
    EXPECT_EQ(history.Size(), history.SavedText().size());
    EXPECT_EQ(Plain(history.Newest(1000)), (Lines{{">[Rx->][12:00:00][Hex]", clPurple},
                                                   {"41 42 ", clPurple},
                                                   {"AB", clGreen},
                                                   {"串口已断开", clRed}}));
}

TEST(LogHistory, NewestTakesOnlyWholeLinesThatFit)
{
    TLogHistory history(1000);
    AddNumbered(history, 0, 10);
    struct Case {
        std::size_t Bytes;
        Lines Expected;
    };
    // Budgets under ten bytes give nothing; 29 holds two ten-byte lines, and a third needs exactly
    // 30.
    const Case cases[] = {
        {0, {}},
        {9, {}},
        {10, {{"line   9", clPurple}}},
        {29, {{"line   8", clGreen}, {"line   9", clPurple}}},
        {30, {{"line   7", clPurple}, {"line   8", clGreen}, {"line   9", clPurple}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Plain(history.Newest(c.Bytes)), c.Expected) << c.Bytes;
    // A budget beyond the whole history returns all ten lines.
    EXPECT_EQ(history.Newest(5000).size(), 10u);
}

// Past the bound the oldest whole lines go, the colours of those kept stay
// theirs (also after the kept text moved to the front), and a saved log
// says that older lines are missing.
TEST(LogHistory, DropsTheOldestWholeLinesPastTheBound)
{
    TLogHistory history(95);
    AddNumbered(history, 0, 9);
    EXPECT_FALSE(history.Dropped());
    AddNumbered(history, 9, 10);
    EXPECT_TRUE(history.Dropped());
    EXPECT_EQ(history.Size(), 90u);
    AddNumbered(history, 10, 100);
    EXPECT_EQ(history.Size(), 90u);
    const std::string saved = history.SavedText();
    EXPECT_EQ(saved.substr(0, saved.find("\r\n")), "（更早的日志已丢弃，只保存了最近的 95 字节）");
    EXPECT_EQ(saved.substr(saved.find("\r\n") + 2, 10), "line  91\r\n");
    EXPECT_EQ(saved.substr(saved.size() - 10), "line  99\r\n");
    EXPECT_EQ(Plain(history.Newest(20)), (Lines{{"line  98", clGreen}, {"line  99", clPurple}}));
}

TEST(LogHistory, ALineLongerThanTheBoundStaysUntilTheNextComes)
{
    TLogHistory history(20);
    history.Add({"short", clGreen});
    history.Add({std::string(30, 'x').c_str(), clPurple});
    // "short" is dropped, but the 30-byte line stays whole though it alone exceeds 20; the first
    // saved line is the notice.
    EXPECT_EQ(history.SavedText().substr(history.SavedText().find("\r\n") + 2), std::string(30, 'x') + "\r\n");
    history.Add({"next", clGreen});
    // The next line pushes the overlong one out.
    EXPECT_EQ(Plain(history.Newest(100)), (Lines{{"next", clGreen}}));
}

TEST(LogHistory, ClearStartsAnewWithoutTheNotice)
{
    TLogHistory history(1u << 20);
    EXPECT_EQ(history.DroppedNotice(), "（更早的日志已丢弃，只保存了最近的 1 MB）");
    TLogHistory small(15);
    AddNumbered(small, 0, 5);
    // Five ten-byte lines exceed 15, so lines were dropped; Clear resets both the flag and the
    // text.
    ASSERT_TRUE(small.Dropped());
    small.Clear();
    EXPECT_FALSE(small.Dropped());
    EXPECT_EQ(small.SavedText(), "");
    AddNumbered(small, 5, 6);
    EXPECT_EQ(small.SavedText(), "line   5\r\n");
}

}  // namespace
