/*
 * Tests how a sent or received block becomes log lines: LogEntryLines gives an optional time
 * header and a data line, coloured by text or hex form. LongTimeText gives the current time as
 * text. AddLogEntry hands each line to a TLogLineWriter callback; whether a writer error reaches
 * the caller depends on direction, form and which line failed.
 */
#include "LogEntry.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

namespace {

struct EntryCase {
    const char* Name;
    TLogDirection Direction;
    std::string Data;
    bool Hex;
    bool TimeStamp;
    std::vector<std::string> Lines;
    TColor Color;
};

// The colours by value: purple is red 128, blue 128; green is green 128.
constexpr TColor Purple = 0x800080;
constexpr TColor Green = 0x008000;

// Text form copies bytes up to the first zero; hex form writes every byte, zero included, as two
// upper-case digits and a space, and an empty block still gives one empty line.
const EntryCase EntryCases[] = {
    {"SentTextWithoutTime", ldTx, "AT+CQ\n", false, false, {"AT+CQ\n"}, Green},
    {"SentTextWithTime", ldTx, "AT+CQ\n", false, true, {">[Tx->][12:34:56][asc]", "AT+CQ\n"}, Green},
    {"SentHexWithTime", ldTx, "AT+CQ\n", true, true, {">[Tx->][12:34:56][Hex]", "41 54 2B 43 51 0A "}, Purple},
    {"ReceivedHexOfHighBytesAndZero", ldRx, std::string("\x00\xFF\x80\x0A", 4), true, false, {"00 FF 80 0A "},
     Purple},
    {"ReceivedTextEndsAtTheFirstZero", ldRx, std::string("IND\0DATA", 8), false, true,
     {">[Rx->][12:34:56][asc]", "IND"}, Green},
    {"ReceivedHexShowsBytesAfterAZero", ldRx, std::string("A\0B", 3), true, true,
     {">[Rx->][12:34:56][Hex]", "41 00 42 "}, Purple},
    {"GbkTextIsCopiedByteForByte", ldRx, "读取配置", false, false, {"读取配置"}, Green},
    {"EmptyBlock", ldTx, "", true, false, {""}, Purple},
};

class LogEntryLinesTest : public testing::TestWithParam<EntryCase> {};

TEST_P(LogEntryLinesTest, GivesHeaderAndDataLineInTheFormsColour)
{
    const EntryCase& c = GetParam();
    // A fixed time text makes the headers predictable.
    std::vector<TLogLine> lines = LogEntryLines(c.Direction, c.Data.data(), c.Data.size(), c.Hex, c.TimeStamp, "12:34:56");
    std::vector<std::string> texts;
    for (const TLogLine& line : lines) {
        texts.push_back(line.Text.str());
        EXPECT_EQ(line.Color, c.Color) << line.Text.c_str();
    }
    EXPECT_EQ(texts, c.Lines);
}

INSTANTIATE_TEST_SUITE_P(Forms, LogEntryLinesTest, testing::ValuesIn(EntryCases),
                         [](const testing::TestParamInfo<EntryCase>& info) { return std::string(info.param.Name); });

TEST(LogEntryLines, HexLineOfALongBlockHoldsEveryByte)
{
    std::string data(5000, '\x5A');
    std::vector<TLogLine> lines = LogEntryLines(ldRx, data.data(), data.size(), true, false, "");
    ASSERT_EQ(lines.size(), 1u);
    // Three characters per byte: 5000 bytes give 15000.
    EXPECT_EQ(lines[0].Text.Length(), 15000);
}

TEST(LongTimeText, IsTheLongTimeOfTheChineseLocale)
{
    std::string time = LongTimeText().str();
    // The hour may have one or two digits.
    EXPECT_TRUE(std::regex_match(time, std::regex(R"(\d{1,2}:\d{2}:\d{2})"))) << time;
}

// A log that refuses chosen lines, counting the lines it was offered.
struct RefusingLog {
    std::vector<int> Refused;
    std::vector<std::string> Written;
    int Offered = 0;
    // The writer captures this, so the log must outlive it; Offered counts every call from 0,
    // refused ones too, and is the index Refused is matched against.
    TLogLineWriter Writer()
    {
        return [this](const TLogLine& line) {
            int index = Offered++;
            for (int r : Refused)
                if (r == index)
                    throw Exception("log full");
            Written.push_back(line.Text.str());
        };
    }
};

struct RefusalCase {
    const char* Name;
    TLogDirection Direction;
    bool Hex;
    bool TimeStamp;
    std::vector<int> Refused;
    bool Raises;
    int Offered;
};

// Sent lines and received hex data raise; received headers and received text data are passed over,
// and Offered 2 shows the data line is still offered after a refused header.
const RefusalCase RefusalCases[] = {
    {"SentHeaderRaises", ldTx, true, true, {0}, true, 1},
    {"SentDataRaises", ldTx, false, false, {0}, true, 1},
    {"ReceivedHexHeaderIsPassedOver", ldRx, true, true, {0}, false, 2},
    {"ReceivedHexDataRaises", ldRx, true, true, {1}, true, 2},
    {"ReceivedTextHeaderIsPassedOver", ldRx, false, true, {0}, false, 2},
    {"ReceivedTextDataIsPassedOver", ldRx, false, true, {0, 1}, false, 2},
};

class LogEntryRefusedTest : public testing::TestWithParam<RefusalCase> {};

TEST_P(LogEntryRefusedTest, ErrorsOfTheLogReachTheCallerOnlyWhereTheyMust)
{
    const RefusalCase& c = GetParam();
    RefusingLog log;
    log.Refused = c.Refused;
    auto add = [&] { AddLogEntry(log.Writer(), c.Direction, "IND:DATA=", 9, c.Hex, c.TimeStamp); };
    if (c.Raises)
        EXPECT_THROW(add(), Exception);
    else
        EXPECT_NO_THROW(add());
    EXPECT_EQ(log.Offered, c.Offered);
}

INSTANTIATE_TEST_SUITE_P(Refusals, LogEntryRefusedTest, testing::ValuesIn(RefusalCases),
                         [](const testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.Name); });

TEST(AddLogEntry, WritesHeaderWithTheCurrentTimeThenData)
{
    RefusingLog log;
    // No time text is given, so the header carries the current time.
    AddLogEntry(log.Writer(), ldRx, "OK", 2, false, true);
    ASSERT_EQ(log.Written.size(), 2u);
    EXPECT_TRUE(std::regex_match(log.Written[0], std::regex(R"(>\[Rx->\]\[\d{1,2}:\d{2}:\d{2}\]\[asc\])")))
        << log.Written[0];
    EXPECT_EQ(log.Written[1], "OK");
}

}  // namespace
