// The validating edit's rules as a table: type, validation string, the
// edit's text and selection, a typed key or a pasted text, and what goes in.
#include "ValidateFilter.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

// One row of the typed-key table: the edit's text and selection before the key go into a
// TEditContent, and FilterKey's answer is compared as an AnsiString, so a converted key (a under
// vtHexUp) shows as a different accepted text.
struct KeyCase {
    const char* name;
    TValidateType type;
    const char* validateString;
    const char* text;
    // Start and length count characters, not bytes, as ReplaceSelection counts them, so a
    // double-byte character takes one position.
    int selStart;
    int selLength;
    const char* key;
    const char* accepted;  // "" when refused
};

// Found by GoogleTest through argument-dependent lookup to print a parameter; it prints only the
// row's name, so a failing row is reported by that name.
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

// The fixture holds no state; each row of keyCases runs as its own test.
class TypedKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(TypedKeys, AreTakenConvertedOrRefused)
{
    const KeyCase& c = GetParam();
    // Fields go in the order Text, SelStart, SelLength, the same order ReplaceSelection's result
    // is read back in.
    TEditContent content{c.text, c.selStart, c.selLength};
    // An empty accepted string becomes an empty AnsiString, so a refusal must come back as exactly
    // "", not as some other marker.
    EXPECT_EQ(FilterKey(c.type, c.validateString, content, c.key), AnsiString(c.accepted));
}

// "中" is D6 D0 in GBK; "獍" is AB 46, whose trail byte is the letter F;
// "珹" is AB 41 (trail A).
const KeyCase keyCases[] = {
    {"none takes anything", vtNone, "", "", 0, 0, "x", "x"},
    {"none takes a double-byte character", vtNone, "", "", 0, 0, "中", "中"},
    {"control keys always pass", vtIntegerPs, "", "12", 2, 0, "\b", "\b"},
    {"control key 31 passes", vtHex, "", "", 0, 0, "\x1f", "\x1f"},
    {"positive integer takes a digit", vtIntegerPs, "", "12", 2, 0, "7", "7"},
    {"positive integer refuses a minus", vtIntegerPs, "", "", 0, 0, "-", ""},
    {"positive integer refuses a letter", vtIntegerPs, "", "", 0, 0, "a", ""},
    {"integer: minus at position 0 of an empty text", vtInteger, "", "", 0, 0, "-", "-"},
    {"integer: a second minus at position 0", vtInteger, "", "-5", 0, 0, "-", ""},
    {"integer: a minus after the start", vtInteger, "", "5", 1, 0, "-", ""},
    {"integer: a minus replacing the whole text", vtInteger, "", "-5", 0, 2, "-", "-"},
    {"integer: a digit before the minus", vtInteger, "", "-5", 0, 0, "3", ""},
    {"integer: a digit before a minus after blanks", vtInteger, "", " -5", 0, 0, "3", ""},
    {"integer: a digit replacing the minus", vtInteger, "", "-5", 0, 1, "3", "3"},
    {"integer: a digit after the minus", vtInteger, "", "-5", 1, 0, "3", "3"},
    {"integer refuses a point", vtInteger, "", "5", 1, 0, ".", ""},
    {"float takes a first point", vtFloat, "", "1", 1, 0, ".", "."},
    {"float refuses a second point", vtFloat, "", "1.5", 3, 0, ".", ""},
    {"float takes a point replacing one", vtFloat, "", "1.5", 1, 2, ".", "."},
    {"float refuses a point beside a selection without one", vtFloat, "", "1.5", 2, 1, ".", ""},
    {"float takes a minus at the start", vtFloat, "", "1.5", 0, 0, "-", "-"},
    {"positive float takes a point", vtFloatPs, "", "15", 1, 0, ".", "."},
    {"positive float refuses a minus", vtFloatPs, "", "", 0, 0, "-", ""},
    {"hex takes both cases", vtHex, "", "", 0, 0, "b", "b"},
    {"hex takes upper case", vtHex, "", "", 0, 0, "E", "E"},
    {"hex refuses g", vtHex, "", "", 0, 0, "g", ""},
    {"upper hex converts a to A", vtHexUp, "", "", 0, 0, "a", "A"},
    {"upper hex refuses g", vtHexUp, "", "", 0, 0, "g", ""},
    {"lower hex converts F to f", vtHexLo, "", "", 0, 0, "F", "f"},
    {"hex refuses a byte from 0x80", vtHexUp, "", "", 0, 0, "\x80", ""},
    {"lower hex refuses a byte from 0x80", vtHexLo, "", "", 0, 0, "\xE1", ""},
    {"hex refuses a double-byte character whose trail is F", vtHex, "", "", 0, 0, "獍", ""},
    {"upper hex refuses one whose trail is A", vtHexUp, "", "", 0, 0, "珹", ""},
    {"integer refuses a double-byte character", vtInteger, "", "", 0, 0, "中", ""},
    {"custom range takes a letter inside", vtCustom, "a-f", "", 0, 0, "c", "c"},
    {"custom range refuses one outside", vtCustom, "a-f", "", 0, 0, "g", ""},
    {"custom ranges and a single character", vtCustom, "a-z0-9_", "", 0, 0, "_", "_"},
    {"custom digit range", vtCustom, "a-z0-9_", "", 0, 0, "5", "5"},
    {"custom refuses upper case", vtCustom, "a-z0-9_", "", 0, 0, "Q", ""},
    {"custom lone minus", vtCustom, "-", "", 0, 0, "-", "-"},
    {"custom minus in the last place is a character", vtCustom, "ab-", "", 0, 0, "-", "-"},
    {"custom minus in the second-to-last place", vtCustom, "a-", "", 0, 0, "-", "-"},
    {"custom empty string refuses all", vtCustom, "", "", 0, 0, "a", ""},
    {"custom double-byte character", vtCustom, "中文", "", 0, 0, "中", "中"},
    {"custom refuses a double-byte character not listed", vtCustom, "中文", "", 0, 0, "獍", ""},
    {"custom set with F refuses a character whose trail is F", vtCustom, "A-Z", "", 0, 0, "獍", ""},
    {"custom double-byte range", vtCustom, "一-龥", "", 0, 0, "中", "中"},
    {"custom single-byte range refuses a double-byte character", vtCustom, "\x01-\x7f", "", 0, 0, "中", ""},
    {"half a double-byte character is refused", vtCustom, "\x01-\x7f\xD6", "", 0, 0, "\xD6", ""},
};

// One test per row of keyCases, under the prefix Filter.
INSTANTIATE_TEST_SUITE_P(Filter, TypedKeys, ::testing::ValuesIn(keyCases));

// A pasted text is filtered character by character against the text as it grows. For example,
// "--5" under vtInteger into an empty edit: the first minus sits at position 0 and is kept, the
// second is refused because the text now starts with one, and 5 is kept, giving "-5".
struct PasteCase {
    const char* name;
    TValidateType type;
    const char* validateString;
    const char* text;
    int selStart;
    int selLength;
    // The whole text handed to FilterPaste; inserted is the part of it that survives, in its
    // original order.
    const char* pasted;
    const char* inserted;
};

// Prints only the row's name, as for KeyCase.
void PrintTo(const PasteCase& c, std::ostream* os) { *os << c.name; }

class PastedTexts : public ::testing::TestWithParam<PasteCase> {};

// A pasted "1.2.3" under vtFloat keeps 1, the first point and 2, refuses the second point because
// one is already there, then keeps 3, giving "1.23".
TEST_P(PastedTexts, KeepOnlyWhatTheGrowingTextAllows)
{
    const PasteCase& c = GetParam();
    // A selection matters as for typed keys: with "1.5" and the point selected (start 1, length
    // 1), a pasted ".7" may bring its own point.
    TEditContent content{c.text, c.selStart, c.selLength};
    EXPECT_EQ(FilterPaste(c.type, c.validateString, content, c.pasted), AnsiString(c.inserted));
}

// The rows cover signs, points, hex case conversion, dropped control codes, double-byte characters
// kept or dropped whole, and a lead byte with no trail byte after it.
const PasteCase pasteCases[] = {
    {"digits of a mixed text", vtInteger, "", "", 0, 0, "12ab", "12"},
    {"two minus signs and a digit keep one sign", vtInteger, "", "", 0, 0, "--5", "-5"},
    {"a sign after digits is dropped", vtInteger, "", "", 0, 0, "5-3", "53"},
    {"three groups keep one decimal point", vtFloat, "", "", 0, 0, "1.2.3", "1.23"},
    {"a point where the text has one", vtFloat, "", "1.5", 3, 0, ".7", "7"},
    {"a point replacing the selected one", vtFloat, "", "1.5", 1, 1, ".7", ".7"},
    {"positive float", vtFloatPs, "", "", 0, 0, "-3.1.4", "3.14"},
    {"control codes are dropped", vtHex, "", "", 0, 0, "ab\r\ncd\t\x01" "ef", "abcdef"},
    {"upper hex converts pasted letters", vtHexUp, "", "", 0, 0, "deadbeefXY", "DEADBEEF"},
    {"double-byte characters go whole", vtHex, "", "", 0, 0, "獍A珹", "A"},
    {"a lead byte without its trail is dropped", vtCustom, "\x01-\x7f", "", 0, 0, "1\xD6", "1"},
    {"custom set keeps double-byte characters it lists", vtCustom, "中0-9", "", 0, 0, "中1文2", "中12"},
    {"a minus pasted after the text starts", vtInteger, "", "7", 1, 0, "-8", "8"},
    {"a minus pasted over the whole text", vtInteger, "", "-7", 0, 2, "-8", "-8"},
};

// Shares the prefix Filter with the typed-key suite; the suite names keep the two apart.
INSTANTIATE_TEST_SUITE_P(Filter, PastedTexts, ::testing::ValuesIn(pasteCases));

// GbkCharacters splits a byte string into characters. A lead byte followed by a valid trail byte
// is one piece; a lead byte at the end, or one followed by a byte that cannot be a trail byte,
// stands as a piece of its own.
TEST(GbkCharacters, KeepsPairsWholeAndALoneLeadByteApart)
{
    // "a", the pair for 中, and the lone \xD6 at the end, so three pieces.
    std::vector<AnsiString> chars = GbkCharacters("a中\xD6");
    ASSERT_EQ(chars.size(), 3u);
    EXPECT_EQ(chars[1], AnsiString("中"));
    EXPECT_EQ(chars[2], AnsiString("\xD6"));
    // \x0A cannot follow a lead byte as its trail, so the lead byte and the line feed come back as
    // two pieces.
    EXPECT_EQ(GbkCharacters("\xD6\x0A").size(), 2u) << "a line feed is no trail byte";
}

// Selection start 1, length 1 covers the second character, 文, whatever its byte count.
TEST(ReplaceSelection, CountsCharactersNotBytes)
{
    TEditContent content{"中文字", 1, 1};
    // The selected character is replaced by "12", and the caret lands after the insertion at 1 + 2
    // = 3 characters with nothing selected.
    TEditContent result = ReplaceSelection(content, "12");
    EXPECT_EQ(result.Text, AnsiString("中12字"));
    EXPECT_EQ(result.SelStart, 3);
    EXPECT_EQ(result.SelLength, 0);
}

}  // namespace
