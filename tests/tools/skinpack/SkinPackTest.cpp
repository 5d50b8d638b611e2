/*
 * Tests the skin packer by packing a temporary folder into a memory stream and loading the result
 * with TSkinReader. The checks cover which files go in, their order, their names and their bytes,
 * and that bad folders raise Exception. The SkinFolder fixture gives each test an empty folder
 * named after the test; Put writes a file into it and Entry pulls one entry's bytes out of a
 * loaded reader. A last test loads the package made at build time from SAMPLE_PACKAGE.
 */
#include "SkinPack.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "SkinRead.h"

namespace {

// A fresh folder per test, removed afterwards.
class SkinFolder : public testing::Test {
protected:
    void SetUp() override
    {
        // The test's name makes the folder distinct per test; remove_all first clears anything an
        // aborted earlier run left under that name.
        folder = std::filesystem::temp_directory_path() /
                 ("skinpack-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    void Put(const std::string& name, const std::string& bytes)
    {
        TMemoryStream stream;
        stream.WriteBuffer(bytes.data(), static_cast<long long>(bytes.size()));
        stream.SaveToFile((folder / name).string());
    }

    std::string Entry(TSkinReader& reader, const char* name)
    {
        TMemoryStream out;
        reader.readfile(name, out);
        return std::string(static_cast<const char*>(out.Memory()), static_cast<std::size_t>(out.Size()));
    }

    std::filesystem::path folder;
};

TEST_F(SkinFolder, PacksTheIniFirstAndTheBitmapsInNameOrder)
{
    Put("b.bmp", "BM second");
    Put("Skin.ini", "[Personality]\r\nTop=a.bmp\r\n");
    Put("A.BMP", "BM first" + std::string(5000, '\x11'));
    Put("notes.txt", "not part of the skin");
    TMemoryStream packed;
    PackSkinFolder(folder.string(), packed);

    TSkinReader reader;
    ASSERT_EQ(reader.Loadfromstream(packed), srOk);
    ASSERT_EQ(reader.Count(), 3);
    // The INI is listed first and names come back in lower case, so "A.BMP" is listed as "a.bmp"
    // ahead of "b.bmp"; notes.txt is left out, hence a count of 3.
    EXPECT_EQ(reader.Names(0), "skin.ini");
    EXPECT_EQ(reader.Names(1), "a.bmp");
    EXPECT_EQ(reader.Names(2), "b.bmp");
    TMemoryStream ini;
    AnsiString name;
    reader.readIni(".ini", ini, name);
    EXPECT_EQ(name, "skin.ini");
    // The lookup uses "A.bmp" although the entry is listed as "a.bmp", and it must still find the
    // full 5008 bytes.
    EXPECT_EQ(Entry(reader, "A.bmp"), "BM first" + std::string(5000, '\x11'));
    EXPECT_EQ(Entry(reader, "b.bmp"), "BM second");
}

TEST_F(SkinFolder, RefusesAFolderWithoutAnIni)
{
    Put("a.bmp", "BM");
    TMemoryStream packed;
    EXPECT_THROW(PackSkinFolder(folder.string(), packed), Exception);
}

TEST_F(SkinFolder, RefusesTwoInis)
{
    Put("a.ini", "[A]");
    Put("b.ini", "[B]");
    TMemoryStream packed;
    EXPECT_THROW(PackSkinFolder(folder.string(), packed), Exception);
}

TEST_F(SkinFolder, RefusesABitmapThatIsNoBmpFile)
{
    Put("skin.ini", "[A]");
    // Only the BM signature tells a bitmap here, so content "PNG" is refused.
    Put("fake.bmp", "PNG");
    TMemoryStream packed;
    try {
        PackSkinFolder(folder.string(), packed);
        FAIL() << "packed a fake bitmap";
    } catch (const Exception& e) {
        // Pos gives 0 when the text is absent, so this demands that the message name the offending
        // file.
        EXPECT_NE(e.Message.Pos("fake.bmp"), 0);
    }
}

}  // namespace

namespace {

TEST(SkinPackBuildStep, MakesAPackageTheReaderTakes)
{
    TSkinReader reader;
    ASSERT_EQ(reader.loadfromfile(SAMPLE_PACKAGE), srOk);
    TMemoryStream ini, bitmap;
    AnsiString name;
    reader.readIni(".ini", ini, name);
    EXPECT_EQ(name, "sample.ini");
    reader.readfile("Button.bmp", bitmap);
    // The entry must come back at exactly this size and start with the B of the BM signature.
    ASSERT_EQ(bitmap.Size(), 78);
    EXPECT_EQ(static_cast<const char*>(bitmap.Memory())[0], 'B');
}

}  // namespace
