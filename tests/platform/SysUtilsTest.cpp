/*
 * Tests the one-based byte string and the conversions around it. Indexing starts at 1 and throws
 * ERangeError outside 1 to Length, while SubString, Delete and Insert clip to the string instead
 * of failing. The strings hold arbitrary bytes, including zeros and two-byte GBK characters.
 * StrToInt is checked against a table of decimal, hex and malformed inputs, together with
 * StrToIntDef's fallback. The file-name helpers are expected to leave a GBK trail byte equal to
 * '\' alone.
 */
#include "SysUtils.h"

#include <gtest/gtest.h>

TEST(AnsiString, IndexesFromOne)
{
    AnsiString s("abcdef");
    EXPECT_EQ(s[1], 'a');
    EXPECT_EQ(s[6], 'f');
    EXPECT_THROW(s[0], ERangeError);
    EXPECT_THROW(s[7], ERangeError);
    EXPECT_EQ(s.SubString(2, 3), "bcd");
    EXPECT_EQ(s.SubString(5, 100), "ef");
    // Starting one past the end gives an empty string. A start of 0 is clipped so that only one
    // character, "a", remains of the two asked for.
    EXPECT_EQ(s.SubString(7, 1), "");
    EXPECT_EQ(s.SubString(0, 2), "a");
    EXPECT_EQ(s.Pos("cd"), 3);
    EXPECT_EQ(s.Pos("x"), 0);
    // Pos returns a one-based index, with 0 meaning not found, including for an empty pattern.
    EXPECT_EQ(s.Pos(""), 0);
}

TEST(AnsiString, EditsInPlace)
{
    AnsiString s("abcdef");
    // Delete(2, 2) removes "bc". Insert("XY", 2) puts XY before the second character. Deleting at
    // 10, past the end, changes nothing.
    s.Delete(2, 2);
    EXPECT_EQ(s, "adef");
    s.Insert("XY", 2);
    EXPECT_EQ(s, "aXYdef");
    s.Delete(10, 1);
    EXPECT_EQ(s, "aXYdef");
    EXPECT_EQ(AnsiString("a") + "b" + AnsiString('c'), "abc");
    EXPECT_TRUE(AnsiString().IsEmpty());
    EXPECT_STREQ(AnsiString().c_str(), "");
}

TEST(AnsiString, KeepsBytesAndZeros)
{
    // The length is taken from the count, not the zero byte, so all three bytes are kept.
    AnsiString s("a\0b", 3);
    EXPECT_EQ(s.Length(), 3);
    EXPECT_EQ(s[3], 'b');
    // Narrow literals are GBK: the four characters below take two bytes each.
    AnsiString gbk("读取配置");
    ASSERT_EQ(gbk.Length(), 8);
    EXPECT_EQ(static_cast<unsigned char>(gbk[1]), 0xB6);
    EXPECT_EQ(static_cast<unsigned char>(gbk[2]), 0xC1);
}

// value is checked only when valid is true.
struct IntCase {
    const char* text;
    bool valid;
    int value;
};

class StrToIntTable : public testing::TestWithParam<IntCase> {};

TEST_P(StrToIntTable, ConvertsOrRaises)
{
    const IntCase& c = GetParam();
    if (c.valid) {
        EXPECT_EQ(StrToInt(c.text), c.value);
        EXPECT_EQ(StrToIntDef(c.text, -77), c.value);
    } else {
        try {
            StrToInt(c.text);
            FAIL() << "no error for '" << c.text << "'";
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message, Format("'%s' is not a valid integer value", c.text));
        }
        // -77 is no valid case's value, so getting it back can only mean StrToIntDef fell back to
        // its default.
        EXPECT_EQ(StrToIntDef(c.text, -77), -77);
    }
}

// Spaces around the number are allowed; "$" and "0x" mark hex; "$FFFFFFFF" wraps to -1; one past
// the int maximum fails; a space inside the digits fails.
INSTANTIATE_TEST_SUITE_P(Cases, StrToIntTable,
    testing::Values(IntCase{"0", true, 0}, IntCase{"115200", true, 115200}, IntCase{"-1", true, -1},
                    IntCase{"+7", true, 7}, IntCase{" 42 ", true, 42}, IntCase{"$1F", true, 31},
                    IntCase{"$ff", true, 255}, IntCase{"0x10", true, 16}, IntCase{"-$10", true, -16},
                    IntCase{"$FFFFFFFF", true, -1}, IntCase{"2147483647", true, 2147483647},
                    IntCase{"-2147483648", true, -2147483647 - 1}, IntCase{"2147483648", false, 0},
                    IntCase{"", false, 0}, IntCase{" ", false, 0}, IntCase{"x", false, 0},
                    IntCase{"1.5", false, 0}, IntCase{"12a", false, 0}, IntCase{"-", false, 0},
                    IntCase{"$", false, 0}, IntCase{"$G", false, 0}, IntCase{"1 2", false, 0}));

TEST(SysUtils, TrimsAndCases)
{
    // Trim removes tabs, CR and LF as well as spaces.
    EXPECT_EQ(Trim(" \t a b \r\n"), "a b");
    EXPECT_EQ(TrimLeft("  a "), "a ");
    EXPECT_EQ(TrimRight("  a "), "  a");
    EXPECT_EQ(UpperCase("abC1"), "ABC1");
    EXPECT_EQ(LowerCase("ABc1"), "abc1");
    // GBK bytes are not letters.
    EXPECT_EQ(UpperCase("配置"), AnsiString("配置"));
    EXPECT_TRUE(SameText("Caption", "CAPTION"));
    EXPECT_EQ(IntToStr(-12), "-12");
    // IntToHex pads to the given digit count, in upper case.
    EXPECT_EQ(IntToHex(255, 4), "00FF");
    EXPECT_EQ(Format("TX:%d %s", 5, AnsiString("ok")), "TX:5 ok");
}

TEST(SysUtils, FileNameParts)
{
    EXPECT_EQ(ExtractFileName("C:\\dir\\file.txt"), "file.txt");
    EXPECT_EQ(ExtractFilePath("C:\\dir\\file.txt"), "C:\\dir\\");
    // The dot belongs to a folder name, so the file has no extension. The last dot decides when
    // there are several.
    EXPECT_EQ(ExtractFileExt("C:\\dir.x\\file"), "");
    EXPECT_EQ(ExtractFileExt("a.b.txt"), ".txt");
    EXPECT_EQ(ChangeFileExt("a\\b.ini", ".bmp"), "a\\b.bmp");
    EXPECT_EQ(ChangeFileExt("a\\b", ".bmp"), "a\\b.bmp");
    // The second byte of some GBK characters is 0x5C ('\'); it is no separator.
    AnsiString name("x\x81\x5Cy.txt");
    // The whole name must come back, not just the part after the 0x5C byte.
    EXPECT_EQ(ExtractFileName("d\\" + name), name);
}
