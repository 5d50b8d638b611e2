/*
 * Tests TQuickIni, which loads INI text from a stream and answers string, integer and boolean
 * lookups by section and key, falling back to a caller's default. The string and integer suites
 * share kSkin: each fixture's SetUp loads it through Load, and every parameter row then checks
 * either a value from the text or the fallback it passed. The remaining tests cover section
 * listing, line break styles, a NUL in the text, empty input, reloading from a stream position,
 * the static line helpers and section indexes.
 */
#include "WinSkinIni.h"

#include <gtest/gtest.h>

namespace {

// Loading begins at the stream's current position (see the reload test below), so the rewind to
// zero is needed or nothing would be read.
void Load(TQuickIni& ini, const std::string& text)
{
    TMemoryStream stream;
    stream.WriteBuffer(text.data(), static_cast<long long>(text.size()));
    stream.SetPosition(0);
    ini.LoadFromStream(&stream);
}

// Each line tests one parsing rule: a key before any header, spaces around '=', an indented
// comment, a semicolon inside a value, a key given empty and then again, number forms, a header
// with spaces inside its brackets, and a second header equal to the first but for case.
const char* const kSkin =
    "orphan=before any section\r\n"
    "[Personality]\r\n"
    "Top = top.bmp\r\n"
    "TextShift=4\r\n"
    "  ; a comment line\r\n"
    "Comment = red ; not a comment\r\n"
    "Empty=\r\n"
    "Empty=given later\r\n"
    "Hex=0xFF\r\n"
    "HexCaps=0Xff\r\n"
    "Octalish=010\r\n"
    "Dollar=$10\r\n"
    "Negative=-3\r\n"
    "Word=true\r\n"
    "Bad=12abc\r\n"
    "JustZeroX=0x\r\n"
    "\r\n"
    "[ Spaced ]\r\n"
    "Key=spaced\r\n"
    "[Buttons]\r\n"
    "Bitmap=buttons.bmp\r\n"
    "[PERSONALITY]\r\n"
    "Top=second header, never seen\r\n";

struct StringCase {
    const char* name;
    const char* section;
    const char* key;
    const char* expected;
};

class QuickIniString : public testing::TestWithParam<StringCase> {
protected:
    void SetUp() override { Load(ini, kSkin); }
    TQuickIni ini;
};

TEST_P(QuickIniString, Answers)
{
    const StringCase& c = GetParam();
    // Every row passes "default", so an expected "default" means the lookup found nothing usable.
    EXPECT_EQ(ini.ReadString(c.section, c.key, "default"), c.expected);
}

// Only a line starting with ';' is a comment, so "Comment" keeps its semicolon. The first empty
// "Empty" hides the later one. " Spaced " matches only with its inner spaces.
INSTANTIATE_TEST_SUITE_P(Skin, QuickIniString,
    testing::Values(StringCase{"SpacesAroundEquals", "Personality", "Top", "top.bmp"},
                    StringCase{"KeyInAnyCase", "Personality", "TEXTSHIFT", "4"},
                    StringCase{"SectionInAnyCase", "personality", "textshift", "4"},
                    StringCase{"SemicolonInsideAValueStays", "Personality", "Comment", "red ; not a comment"},
                    StringCase{"CommentLineIsNoKey", "Personality", "; a comment line", "default"},
                    StringCase{"EmptyValueHidesALaterLine", "Personality", "Empty", "default"},
                    StringCase{"KeyBeforeAnySectionIsNeverFound", "", "orphan", "default"},
                    StringCase{"MissingKey", "Personality", "Nothing", "default"},
                    StringCase{"MissingSection", "Nothing", "Top", "default"},
                    StringCase{"KeyOfTheNextSectionIsNotInThisOne", "Personality", "Bitmap", "default"},
                    StringCase{"SpacesInsideBracketsMustMatch", " Spaced ", "Key", "spaced"},
                    StringCase{"SpacesInsideBracketsAreNotTrimmed", "Spaced", "Key", "default"},
                    StringCase{"OnlyTheFirstOfTwoEqualHeaders", "PERSONALITY", "Top", "top.bmp"}),
    [](const testing::TestParamInfo<StringCase>& info) { return std::string(info.param.name); });

struct IntegerCase {
    const char* key;
    int expected;
};

class QuickIniInteger : public testing::TestWithParam<IntegerCase> {
protected:
    void SetUp() override { Load(ini, kSkin); }
    TQuickIni ini;
};

// The fallback is -7, so a row expecting -7 means the text was rejected as an integer.
TEST_P(QuickIniInteger, Answers) { EXPECT_EQ(ini.ReadInteger("Personality", GetParam().key, -7), GetParam().expected); }

// "0xFF" and "0Xff" give 255 and "$10" gives 16, but "010" reads as decimal 10, not octal 8.
// "true", "12abc", a bare "0x" and an empty value all fall back.
INSTANTIATE_TEST_SUITE_P(Skin, QuickIniInteger,
    testing::Values(IntegerCase{"Hex", 255}, IntegerCase{"HexCaps", 255}, IntegerCase{"Octalish", 10},
                    IntegerCase{"Dollar", 16}, IntegerCase{"Negative", -3}, IntegerCase{"TextShift", 4},
                    IntegerCase{"Word", -7}, IntegerCase{"Bad", -7}, IntegerCase{"JustZeroX", -7},
                    IntegerCase{"Empty", -7}, IntegerCase{"Missing", -7}),
    [](const testing::TestParamInfo<IntegerCase>& info) { return std::string(info.param.key); });

// "0x10" is non-zero and so true. "true" is not an integer, so the fallback passed in comes back,
// whichever it is.
TEST(QuickIni, ReadBoolIsANonZeroInteger)
{
    TQuickIni ini;
    Load(ini, "[S]\nOn=1\nOff=0\nHex=0x10\nWord=true\n");
    EXPECT_TRUE(ini.ReadBool("S", "On", false));
    EXPECT_FALSE(ini.ReadBool("S", "Off", true));
    EXPECT_TRUE(ini.ReadBool("S", "Hex", false));
    EXPECT_FALSE(ini.ReadBool("S", "Word", false));
    EXPECT_TRUE(ini.ReadBool("S", "Word", true));
}

TEST(QuickIni, ReadSectionsGivesNamesInFileOrderAsWritten)
{
    TQuickIni ini;
    Load(ini, kSkin);
    TStringList sections;
    // This entry is already there, and the count of four shows ReadSections clears the list first.
    // The names come trimmed ("Spaced") even though lookups need the spaces, and both Personality
    // headers are listed.
    sections.Add("left over");
    ini.ReadSections(sections);
    ASSERT_EQ(sections.Count(), 4);
    EXPECT_EQ(sections.Strings(0), "Personality");
    EXPECT_EQ(sections.Strings(1), "Spaced");
    EXPECT_EQ(sections.Strings(2), "Buttons");
    EXPECT_EQ(sections.Strings(3), "PERSONALITY");
}

TEST(QuickIni, LineBreaksOfEveryKindReadAlike)
{
    // The texts use CRLF, LF, bare CR with no final break, and LF followed by CR with a blank CRLF
    // pair; all must give A=1 and B=2.
    for (const char* text : {"[S]\r\nA=1\r\nB=2\r\n", "[S]\nA=1\nB=2\n", "[S]\rA=1\rB=2", "[S]\n\rA=1\r\n\r\nB=2"}) {
        TQuickIni ini;
        Load(ini, text);
        EXPECT_EQ(ini.ReadString("S", "A", ""), "1") << text;
        EXPECT_EQ(ini.ReadString("S", "B", ""), "2") << text;
    }
}

TEST(QuickIni, TextAfterANulIsIgnored)
{
    TQuickIni ini;
    // The explicit length 13 keeps the embedded NUL in the string, which a plain char pointer
    // would end at.
    Load(ini, std::string("[S]\nA=1\n\0B=2\n", 13));
    EXPECT_EQ(ini.ReadString("S", "A", "none"), "1");
    EXPECT_EQ(ini.ReadString("S", "B", "none"), "none");
}

TEST(QuickIni, EmptyTextAnswersEveryDefault)
{
    TQuickIni ini;
    Load(ini, "");
    EXPECT_EQ(ini.ReadString("S", "A", "d"), "d");
    EXPECT_EQ(ini.ReadInteger("S", "A", 5), 5);
    // With no headers at all, the index lookup answers -1.
    EXPECT_EQ(ini.GetSectionIndex("S"), -1);
    TStringList sections;
    ini.ReadSections(sections);
    EXPECT_EQ(sections.Count(), 0);
}

TEST(QuickIni, LoadReplacesTheEarlierTextAndReadsFromThePosition)
{
    TQuickIni ini;
    Load(ini, "[Old]\nA=1\n");
    TMemoryStream stream;
    std::string text = "skipped[New]\nA=2\n";
    stream.WriteBuffer(text.data(), static_cast<long long>(text.size()));
    // "skipped" is seven characters, so position 7 starts reading at "[New]". A null stream
    // afterwards leaves the loaded text in place.
    stream.SetPosition(7);
    ini.LoadFromStream(&stream);
    EXPECT_EQ(ini.ReadString("Old", "A", "gone"), "gone");
    EXPECT_EQ(ini.ReadString("New", "A", ""), "2");
    ini.LoadFromStream(nullptr);
    EXPECT_EQ(ini.ReadString("New", "A", ""), "2");
}

TEST(QuickIni, LineHelpers)
{
    // IsSection ignores surrounding spaces. GetName trims and lowercases, and answers empty
    // without '='. GetValue splits at the first '=' and answers empty for an empty or non-matching
    // name.
    EXPECT_TRUE(TQuickIni::IsSection("  [A] "));
    EXPECT_FALSE(TQuickIni::IsSection("[A"));
    EXPECT_FALSE(TQuickIni::IsSection(""));
    EXPECT_EQ(TQuickIni::GetName(" Left Width = 3"), "left width");
    EXPECT_EQ(TQuickIni::GetName("no equals"), "");
    EXPECT_EQ(TQuickIni::GetValue("a=b=c", "a"), "b=c");
    EXPECT_EQ(TQuickIni::GetValue("a=b", ""), "");
    EXPECT_EQ(TQuickIni::GetValue("a=b", "b"), "");
}

TEST(QuickIni, SectionIndexCountsKeptLinesOnly)
{
    TQuickIni ini;
    // Blank lines and the comment are dropped, including the blank between x=1 and [B], so the
    // kept lines are [A], x=1, [B] and B sits at index 2; "b" matching shows that section names
    // are compared without regard to case.
    Load(ini, "\n; comment\n\n[A]\nx=1\n\n[B]\n");
    EXPECT_EQ(ini.GetSectionIndex("A"), 0);
    EXPECT_EQ(ini.GetSectionIndex("b"), 2);
}

}  // namespace
