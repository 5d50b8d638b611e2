/*
 * Tests the skin package reader. Each package is built from a table of named entries through the
 * builder's PartsOf, Unpacked and PackBytes, then loaded from a memory stream. It is then queried
 * by index (Count, Names, Sizes, Version) or by name (readfile, readIni). Most failure tests load
 * a good package first, then check that a refused one returns a status and leaves the earlier
 * entries readable. The limits from SkinLimits bound the pictures and the description text a
 * package may hold.
 */
#include "SkinRead.h"

#include <gtest/gtest.h>

#include "SkinLimits.h"
#include "SkinPackageBuilder.h"

namespace {

// Five entries: a description, a picture, a zero-length entry, an upper-case name to show
// lower-casing, and a second INI so readIni must choose between two matches. "BM top picture" is
// 14 bytes, the size expected for index 1.
const std::vector<std::pair<std::string, std::string>> kEntries = {
    {"Skin.ini", "[Personality]\r\nTop=top.bmp\r\n"},
    {"top.bmp", "BM top picture"},
    {"empty.bmp", ""},
    {"Buttons.BMP", "BM buttons"},
    {"second.ini", "[Other]\r\n"},
};

// Copies all the stream's bytes whatever its position, so a check sees everything in it, including
// anything written before a read.
std::string Text(TMemoryStream& stream)
{
    return std::string(static_cast<const char*>(stream.Memory()), static_cast<std::size_t>(stream.Size()));
}

// Returns the reader's status unchanged, so tests compare it directly with srOk, srOldVersion or
// srMalformed.
TSkinReadResult LoadBytes(TSkinReader& reader, const std::string& packed)
{
    TMemoryStream stream;
    stream.WriteBuffer(packed.data(), static_cast<long long>(packed.size()));
    return reader.Loadfromstream(stream);
}

// The parts are laid out as unpacked bytes and then packed, so every load here also runs the
// reader's unpacking step.
TSkinReadResult LoadParts(TSkinReader& reader, const SkinPackageParts& parts)
{
    return LoadBytes(reader, PackBytes(Unpacked(parts)));
}

class SkinReaderLookup : public testing::Test {
protected:
    // An assertion in SetUp ends the test when the base package fails, so no lookup test runs
    // against an empty reader.
    void SetUp() override { ASSERT_EQ(LoadParts(reader, PartsOf(kEntries)), srOk); }
    TSkinReader reader;
};

TEST_F(SkinReaderLookup, ListsLowerCasedNamesAndSizesInPackageOrder)
{
    // Names come back lower-cased ("Buttons.BMP" gives "buttons.bmp"). Sizes are the entry
    // lengths: 14 for the picture, 0 for empty.bmp. A package built with PartsOf's default version
    // reports 20000.
    ASSERT_EQ(reader.Count(), 5);
    EXPECT_EQ(reader.Names(0), "skin.ini");
    EXPECT_EQ(reader.Names(3), "buttons.bmp");
    EXPECT_EQ(reader.Sizes(1), 14u);
    EXPECT_EQ(reader.Sizes(2), 0u);
    EXPECT_EQ(reader.Version(), 20000u);
}

struct LookupCase {
    const char* asked;
    const char* expected;
};

// Joins the loaded fixture to a parameter, so every LookupCase runs against the same five entries.
class SkinReaderReadFile : public SkinReaderLookup, public testing::WithParamInterface<LookupCase> {};

TEST_P(SkinReaderReadFile, FindsTheExactNameInAnyCase)
{
    TMemoryStream out;
    // The output is pre-filled with "stale", so an expected "" proves that readfile replaces the
    // stream's content rather than appending to it, even when no entry matches.
    out.WriteBuffer("stale", 5);
    reader.readfile(GetParam().asked, out);
    EXPECT_EQ(Text(out), GetParam().expected);
    // readfile leaves the stream rewound, ready for the caller to read.
    EXPECT_EQ(out.Position(), 0);
}

// The whole name matches in any case: "TOP.BMP" finds top.bmp, but a prefix ("top") or a suffix
// ("op.bmp") finds nothing. An empty entry and a missing one both give empty output.
INSTANTIATE_TEST_SUITE_P(Names, SkinReaderReadFile,
    testing::Values(LookupCase{"top.bmp", "BM top picture"},
                    LookupCase{"TOP.BMP", "BM top picture"},
                    LookupCase{"buttons.bmp", "BM buttons"},
                    LookupCase{"top", ""},
                    LookupCase{"op.bmp", ""},
                    LookupCase{"empty.bmp", ""},
                    LookupCase{"missing.bmp", ""},
                    LookupCase{"", ""}));

TEST_F(SkinReaderLookup, ReadIniTakesTheFirstEntryContainingTheText)
{
    TMemoryStream out;
    AnsiString name = "unchanged";
    // readIni matches by substring and takes the first entry in package order, skin.ini rather
    // than second.ini. It sets the name out-parameter to that entry's lower-cased name.
    reader.readIni(".ini", out, name);
    EXPECT_EQ(name, "skin.ini");
    EXPECT_EQ(Text(out), "[Personality]\r\nTop=top.bmp\r\n");

    // ".INI" does not occur in the stored lower-case names, so this search is case-sensitive,
    // unlike readfile. A miss leaves name untouched but still empties out, which held the earlier
    // hit's text.
    name = "unchanged";
    reader.readIni(".INI", out, name);
    EXPECT_EQ(name, "unchanged");
    EXPECT_EQ(out.Size(), 0);
}

TEST(SkinReader, EveryKnownVersionYieldsTheSameEntries)
{
    // All six listed versions must give the same entries; the version 10000 used below is refused
    // with srOldVersion.
    for (std::uint32_t version : {20000u, 30000u, 40000u, 50000u, 60000u, 70000u}) {
        TSkinReader reader;
        ASSERT_EQ(LoadParts(reader, PartsOf(kEntries, version)), srOk) << version;
        TMemoryStream out;
        reader.readfile("Buttons.bmp", out);
        EXPECT_EQ(Text(out), "BM buttons") << version;
        EXPECT_EQ(reader.Count(), 5) << version;
    }
}

TEST(SkinReader, AnUnknownVersionIsRefusedAndTheEarlierSkinKept)
{
    TSkinReader reader;
    ASSERT_EQ(LoadParts(reader, PartsOf(kEntries)), srOk);
    // The refused package changes nothing: the five earlier entries stay, so top.bmp still reads.
    EXPECT_EQ(LoadParts(reader, PartsOf({{"other.ini", "x"}}, 10000)), srOldVersion);
    EXPECT_EQ(SkinReadMessage(srOldVersion), "This is Older Skin File\rPlease update to new version !");
    TMemoryStream out;
    reader.readfile("top.bmp", out);
    EXPECT_EQ(Text(out), "BM top picture");
}

TEST(SkinReader, AnUnknownVersionOnAFreshReaderLeavesNothingToRead)
{
    TSkinReader reader;
    // A reader that never loaded a package stays empty after a refusal: Count is 0 and readIni
    // finds nothing.
    EXPECT_EQ(LoadParts(reader, PartsOf(kEntries, 10000)), srOldVersion);
    TMemoryStream out;
    AnsiString name;
    reader.readIni(".ini", out, name);
    EXPECT_EQ(out.Size(), 0);
    EXPECT_EQ(reader.Count(), 0);
}

TEST(SkinReader, TheLargestEntryCountIsAccepted)
{
    std::vector<std::pair<std::string, std::string>> entries;
    // Entry i holds one letter, 'a' + i % 26, so e1000.bmp holds 'a' + 1000 % 26 = 'a' + 12 = 'm'.
    for (int i = 0; i < TSkinReader::MaxEntries; ++i)
        entries.push_back({"e" + std::to_string(i) + ".bmp", std::string(1, static_cast<char>('a' + i % 26))});
    TSkinReader reader;
    ASSERT_EQ(LoadParts(reader, PartsOf(entries)), srOk);
    TMemoryStream out;
    reader.readfile("e1000.bmp", out);
    EXPECT_EQ(Text(out), "m");
}

TEST(SkinReader, TrailingBytesAfterTheEntriesAreHarmless)
{
    SkinPackageParts parts = PartsOf(kEntries);
    // Bytes after the data area are ignored: the last entry still reads exactly its own 9 bytes.
    parts.data += "trailing";
    TSkinReader reader;
    ASSERT_EQ(LoadParts(reader, parts), srOk);
    TMemoryStream out;
    reader.readfile("second.ini", out);
    EXPECT_EQ(Text(out), "[Other]\r\n");
}

struct MalformedCase {
    const char* name;
    std::string packed;
};

// Starts from the valid kEntries parts and applies one change, so each malformed case differs from
// a good package in a single field.
SkinPackageParts Changed(void (*change)(SkinPackageParts&))
{
    SkinPackageParts parts = PartsOf(kEntries);
    change(parts);
    return parts;
}

std::string Packed(const SkinPackageParts& parts) { return PackBytes(Unpacked(parts)); }

std::string TooManyEntries()
{
    std::vector<std::pair<std::string, std::string>> entries;
    // i runs up to MaxEntries inclusive, giving MaxEntries + 1 empty entries, one more than the
    // table holds.
    for (int i = 0; i <= TSkinReader::MaxEntries; ++i)
        entries.push_back({"e" + std::to_string(i), ""});
    return Packed(PartsOf(entries));
}

class SkinReaderMalformed : public testing::TestWithParam<MalformedCase> {};

TEST_P(SkinReaderMalformed, IsRefusedAndTheEarlierSkinKept)
{
    TSkinReader reader;
    ASSERT_EQ(LoadParts(reader, PartsOf(kEntries)), srOk);
    // A refused load must keep the count and the content of the package loaded before it.
    EXPECT_EQ(LoadBytes(reader, GetParam().packed), srMalformed);
    EXPECT_EQ(reader.Count(), 5);
    TMemoryStream out;
    reader.readfile("buttons.bmp", out);
    EXPECT_EQ(Text(out), "BM buttons");
}

// The lambda at the end turns each case's name into the test's name. The pixel cases mark the
// count limit: 1025 x 1024 = 1049600 pixels is refused here, while 2048 x 512 and 1024 x 1024
// (both 1048576) load in the next test.
INSTANTIATE_TEST_SUITE_P(Packages, SkinReaderMalformed,
    testing::Values(
        MalformedCase{"Empty", ""},
        MalformedCase{"CutLZHBits", Packed(PartsOf(kEntries)).substr(0, 30)},
        MalformedCase{"ShortHeader", PackBytes(std::string("\x20\x4E\x00\x00\x05\x00\x00", 7))},
        MalformedCase{"FillerPastTheEnd", PackBytes(Unpacked(PartsOf({}, 30000)).substr(0, 100))},
        MalformedCase{"NamesLengthPastTheEnd", Packed(Changed([](SkinPackageParts& p) { p.namesLength = 100000; }))},
        MalformedCase{"NamesLengthOfAllBitsButOne", Packed(Changed([](SkinPackageParts& p) { p.namesLength = 0xFFFFFFFE; }))},
        MalformedCase{"MoreEntriesThanTheTableHolds", TooManyEntries()},
        MalformedCase{"SizeTablePastTheEnd",
                      Packed(Changed([](SkinPackageParts& p) {
                          // The names stay while the sizes and data go, so the size table the
                          // names call for lies past the end of the bytes.
                          p.sizes.clear();
                          p.data.clear();
                      }))},
        MalformedCase{"SizesPastTheData", Packed(Changed([](SkinPackageParts& p) { p.sizes[4] += 1; }))},
        MalformedCase{"PictureWiderThanAnySkinNeeds", Packed(PartsOf({{"wide.bmp", BmpHeaders(2049, 1)}}))},
        MalformedCase{"TopDownPictureTallerThanAnySkinNeeds", Packed(PartsOf({{"tall.bmp", BmpHeaders(1, -2049)}}))},
        MalformedCase{"DescriptionLargerThanAnySkinNeeds",
                      Packed(PartsOf({{"skin.ini", std::string(MaxSkinIniSize + 1, ';')}}))},
        MalformedCase{"PictureOfMorePixelsThanAnySkinNeeds",
                      Packed(PartsOf({{"skin.ini", ""}, {"big.bmp", BmpHeaders(1025, 1024)}}))},
        MalformedCase{"SizeSumThatWrapsIn32Bits",
                      Packed(Changed([](SkinPackageParts& p) {
                          // In 32 bits, 0xFFFFFFFF + (data.size() + 1) wraps to data.size(), so
                          // these two sizes together look no larger than the data. The reader must
                          // still refuse the package.
                          p.sizes[0] = 0xFFFFFFFF;
                          p.sizes[1] = static_cast<std::uint32_t>(p.data.size()) + 1;
                      }))}),
    [](const testing::TestParamInfo<MalformedCase>& info) { return std::string(info.param.name); });

TEST(SkinReader, EntriesAtTheSizeLimitsAndEntriesThatAreNoPictureAreTakenIn)
{
    // Only the first INI text is the skin's description.
    TSkinReader reader;
    // These sit just inside the limits that the malformed cases cross. A width of 2048 is one
    // under the refused 2049. A top-down 1024 x 1024 picture loads. A description is exactly
    // MaxSkinIniSize. A BMP cut to 20 bytes and text named .bmp are taken in without a picture
    // check.
    EXPECT_EQ(LoadParts(reader, PartsOf({{"wide.bmp", BmpHeaders(2048, 512)},
                                         {"square.bmp", BmpHeaders(1024, -1024)},
                                         {"cut.bmp", BmpHeaders(9999, 9999).substr(0, 20)},
                                         {"text.bmp", "not a picture at all"},
                                         {"skin.ini", std::string(MaxSkinIniSize, ';')},
                                         {"other.ini", std::string(MaxSkinIniSize + 1, ';')}})),
              srOk);
    EXPECT_EQ(reader.Count(), 6);
}

TEST(SkinReader, LoadFromFileOfAMissingFileSaysSo)
{
    TSkinReader reader;
    // A missing file gives srNoFile rather than srMalformed, and both statuses have a message to
    // show.
    EXPECT_EQ(reader.loadfromfile("no such skin file.skn"), srNoFile);
    EXPECT_FALSE(SkinReadMessage(srNoFile).IsEmpty());
    EXPECT_FALSE(SkinReadMessage(srMalformed).IsEmpty());
}

}  // namespace
