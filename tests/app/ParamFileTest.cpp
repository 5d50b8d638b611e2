/*
 * Tests writing and reading the parameter file and the text made from its bytes. Writing replaces
 * the whole file, reading returns the stored bytes unchanged, and ParamFileText turns CR, CRLF and
 * LF each into a bare LF. A record built into text, written, read back and parsed gives the same
 * record for each protocol. Each fixture test works in its own TestFolder, so no file carries over
 * from one test to the next.
 */
#include "ParamFile.h"

#include "ParamFileSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class ParamFileTest : public testing::Test {
protected:
    AnsiString PathOf(const char* name) const { return folder.PathOf(name); }
    std::string Stored(const char* name) const { return folder.Stored(name); }

    TestFolder folder;
};

// At step 10 the default record gives three lines joined by LF, with none after the last: 36 + 24
// + 42 bytes make the 102 checked below, so a stray CR or a trailing newline changes the count.
TEST_F(ParamFileTest, TheInitialValuesGiveTheHundredAndTwoBytes)
{
    WriteParamFile(PathOf("initial.txt"), TModuleParams().BuildConfigText(10));
    EXPECT_EQ(Stored("initial.txt"),
              "IND:DATA UART=9600,8,0,1,100,0,none\n"
              "IND:DATA WIFI=none,none\n"
              "IND:DATA DSC=tcp,none,none,,none,300,none,");
    EXPECT_EQ(Stored("initial.txt").size(), 102u);
}

TEST_F(ParamFileTest, WritingReplacesALongerFile)
{
    // The second write must end the file after its own five bytes; any of the 500 x's left behind
    // would show after "short".
    WriteParamFile(PathOf("p.txt"), AnsiString(std::string(500, 'x')));
    WriteParamFile(PathOf("p.txt"), "short");
    EXPECT_EQ(Stored("p.txt"), "short");
}

TEST_F(ParamFileTest, ReadingGivesTheStoredBytesUnchanged)
{
    // CR, CRLF, a lone CR, a NUL and two high bytes: ReadParamFile must not translate line ends,
    // stop at the zero byte or re-encode. str() compares every byte, including those past the NUL.
    const std::string bytes = std::string("a\r\nb\nc\rd") + '\0' + "e\xC4\xE3";
    folder.Store("raw.txt", bytes);
    EXPECT_EQ(ReadParamFile(PathOf("raw.txt")).str(), bytes);

    folder.Store("empty.txt", "");
    // An empty file reads as an empty string, not as an error.
    EXPECT_EQ(ReadParamFile(PathOf("empty.txt")), "");
}

TEST_F(ParamFileTest, AGbkFileNameWorksBothWays)
{
    WriteParamFile(PathOf("配置参数.txt"), "IND:DATA UART=");
    EXPECT_EQ(ReadParamFile(PathOf("配置参数.txt")), "IND:DATA UART=");
}

TEST_F(ParamFileTest, FileErrorsCarryThePlatformsMessages)
{
    AnsiString missing = PathOf("missing.txt");
    try {
        ReadParamFile(missing);
        ADD_FAILURE() << "read a missing file";
    } catch (const EFOpenError& e) {
        // The message is the fixed text followed by the full path exactly as it was passed in.
        EXPECT_EQ(e.Message, "Cannot open file " + missing);
    }
    AnsiString nowhere = PathOf("no-such-folder/p.txt");
    try {
        WriteParamFile(nowhere, "x");
        ADD_FAILURE() << "created a file in a missing folder";
    } catch (const EFCreateError& e) {
        EXPECT_EQ(e.Message, "Cannot create file " + nowhere);
    }
}

TEST(ParamFileTextTest, EveryLineBreakReadsAsABareLf)
{
    const std::pair<const char*, const char*> rows[] = {
        {"", ""},
        {"a\nb", "a\nb"},
        {"a\r\nb\r\n", "a\nb\n"},
        {"a\rb\r", "a\nb\n"},
        {"a\r\rb", "a\n\nb"},
        {"a\n\rb", "a\n\nb"},
        {"a\r\n\r\nb", "a\n\nb"},
    };
    // Each row gives the bytes, then the expected text. A CR directly followed by LF is one break,
    // but an LF followed by CR is two, so "a\r\rb" and "a\n\rb" both give two breaks.
    for (const auto& [bytes, text] : rows)
        EXPECT_EQ(ParamFileText(bytes), text) << bytes;
}

TEST(ParamFileTextTest, AFileWithCrLfLineEndsLeavesNoCrInAnyField)
{
    TModuleParams p;
    // Without ParamFileText, the CR before each LF would stay at the end of ComHart and WIFIPsw,
    // the last fields of their lines.
    p.ParseConfigText(ParamFileText("IND:DATA UART=9600,8,0,1,100,0,beat\r\n"
                                    "IND:DATA WIFI=net,secret\r\n"
                                    "IND:DATA DSC=tcp,a,1,,none,300,none,").c_str());
    EXPECT_EQ(p.ComHart, "beat");
    EXPECT_EQ(p.WIFIName, "net");
    EXPECT_EQ(p.WIFIPsw, "secret");
    EXPECT_EQ(p.TCPAddr, "a");
}

TEST_F(ParamFileTest, ExportAndImportGiveTheSameRecordForEveryProtocol)
{
    for (int protocol : {ProtocolTcp, ProtocolTcpServer, ProtocolMqtt, ProtocolHttp}) {
        SCOPED_TRACE(protocol);
        const TModuleParams sent = DistinctParams(protocol);
        WriteParamFile(PathOf("p.txt"), sent.BuildConfigText(10));
        AnsiString stored = ReadParamFile(PathOf("p.txt"));
        // Pos is 1-based and returns 0 when the text is absent, so 0 means the stored text has no
        // CR.
        EXPECT_EQ(stored.Pos("\r"), 0);

        TModuleParams read;
        // ParseConfigText returns the protocol it read, which must be the one the record was built
        // with.
        EXPECT_EQ(read.ParseConfigText(stored.c_str()), protocol);
        // The record read back builds the very same texts, so every field
        // that travels came back unchanged, without a CR.
        for (std::uint8_t step : {0, 1, 2, 10})
            EXPECT_EQ(read.BuildConfigText(step), sent.BuildConfigText(step)) << int(step);
        EXPECT_EQ(read.ComHart, "beat");
        EXPECT_EQ(read.WIFIPsw, "secret");
    }
}

}  // namespace
