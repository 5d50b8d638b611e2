#include "HexText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

AnsiString Bytes(std::initializer_list<unsigned char> bytes)
{
    std::string s;
    for (unsigned char b : bytes)
        s += static_cast<char>(b);
    return AnsiString(s);
}

struct DecodeCase {
    const char* Text;
    AnsiString Data;
};

TEST(HexTextTest, DecodesPairsIntoBytes)
{
    const std::vector<DecodeCase> cases{
        {"", ""},
        {"4", ""},                               // a lone digit is no pair
        {"41", "A"},
        {"414", "A"},                            // the odd last character is ignored
        {"41Z", "A"},                            // ... whatever it is
        {"41542B4351", "AT+CQ"},
        {"4142", "AB"},
        {"6162", "ab"},
        {"c4e3", Bytes({0xC4, 0xE3})},           // lower-case digits
        {"C4e3", Bytes({0xC4, 0xE3})},
        {"FF00", Bytes({0xFF, 0x00})},
        {"41420043", Bytes({'A', 'B', 0x00, 'C'})},  // a zero byte does not end the data
        {"00", Bytes({0x00})},
        {"0000", Bytes({0x00, 0x00})},
    };
    for (const DecodeCase& c : cases)
        EXPECT_EQ(DecodeHexPairs(c.Text), c.Data) << c.Text;
}

struct BadCase {
    const char* Text;
    int Position;
    const char* Pair;
};

TEST(HexTextTest, RefusesTheFirstPairThatIsNotTwoHexDigits)
{
    const std::vector<BadCase> cases{
        {"41 42", 3, " 4"},      // a blank between pairs shifts the pairing
        {"4G", 1, "4G"},
        {"G4", 1, "G4"},
        {"4142zz43", 5, "zz"},
        {"41x243yy", 3, "x2"},   // the first of two bad pairs
        {"-1", 1, "-1"},
        {"0x41", 1, "0x"},
        {"41\r\n42", 3, "\r\n"},
        {"阿", 1, "阿"},         // one GBK character is one pair of bytes
    };
    for (const BadCase& c : cases) {
        try {
            DecodeHexPairs(c.Text);
            ADD_FAILURE() << c.Text << " decoded";
        } catch (const EHexPairError& e) {
            EXPECT_EQ(e.Position, c.Position) << c.Text;
            EXPECT_EQ(e.Pair, c.Pair) << c.Text;
            // The message names the pair and where it stands.
            EXPECT_GT(e.Message.Pos(Format("“%s”", c.Pair)), 0) << e.Message;
            EXPECT_GT(e.Message.Pos(Format("第%d个字符", c.Position)), 0) << e.Message;
        }
    }
}

TEST(HexTextTest, EncodesEachByteAsTwoUpperCaseDigits)
{
    EXPECT_EQ(HexPairs(""), "");
    EXPECT_EQ(HexPairs("AT"), "4154");
    EXPECT_EQ(HexPairs("AT+CQ"), "41542B4351");
    EXPECT_EQ(HexPairs(Bytes({0xC4})), "C4");
    EXPECT_EQ(HexPairs(Bytes({0x00, 0x0A, 0x7F, 0x80, 0xFF})), "000A7F80FF");
    EXPECT_EQ(HexPairs("你好"), "C4E3BAC3");
}

TEST(HexTextTest, EveryByteRoundTripsAtAnyLength)
{
    std::string all;
    for (int i = 0; i < 256; ++i)
        all += static_cast<char>(i);
    EXPECT_EQ(DecodeHexPairs(HexPairs(AnsiString(all))), AnsiString(all));

    // Far past the 999 characters that the fixed areas once allowed.
    std::string text;
    for (int i = 0; i < 5000; ++i)
        text += static_cast<char>('A' + i % 26);
    AnsiString hex = HexPairs(AnsiString(text));
    ASSERT_EQ(hex.Length(), 10000);
    EXPECT_EQ(DecodeHexPairs(hex), AnsiString(text));
}

}  // namespace
