#include "ParamFile.h"

#include "ConfigText.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

// A folder of its own per test, removed afterwards.
class ParamFileTest : public testing::Test {
protected:
    void SetUp() override
    {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        dir = fs::temp_directory_path() / (std::string("paramfile-") + info->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    AnsiString PathOf(const char* name) const { return AnsiString((dir / name).string()); }
    std::string Stored(const char* name) const
    {
        std::ifstream in(dir / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    fs::path dir;
};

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
    WriteParamFile(PathOf("p.txt"), AnsiString(std::string(500, 'x')));
    WriteParamFile(PathOf("p.txt"), "short");
    EXPECT_EQ(Stored("p.txt"), "short");
}

TEST_F(ParamFileTest, ReadingGivesTheStoredBytesUnchanged)
{
    const std::string bytes = std::string("a\r\nb\nc\rd") + '\0' + "e\xC4\xE3";
    std::ofstream(dir / "raw.txt", std::ios::binary) << bytes;
    EXPECT_EQ(ReadParamFile(PathOf("raw.txt")).str(), bytes);

    std::ofstream(dir / "empty.txt", std::ios::binary);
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

// Distinct values in every field, so that a field read into the wrong place shows.
TModuleParams Distinct(int protocol)
{
    TModuleParams p;
    p.ComBaud = "115200";
    p.ComData = "7";
    p.ComParity = 2;
    p.ComStop = "1.5";
    p.ComStep = "20";
    p.ComHartStep = "60";
    p.ComHart = "beat";
    p.WIFIName = "网络";
    p.WIFIPsw = "secret";
    p.SetProtocol(protocol);
    p.TCPAddr = "t.example";
    p.TCPPort = "8001";
    p.TCPRegister = "reg";
    p.TCPHart = "th";
    p.TCPHartStep = "61";
    p.TCPModbus = "modbus";
    p.TCPServerIP = "192.168.1.9";
    p.TCPServerPort = "8002";
    p.TCPServerGate = "192.168.1.1";
    p.TCPServerMas = "255.255.255.0";
    p.TCPServerModbus = "modbus";
    p.MQTTAddr = "m.example";
    p.MQTTPort = "1883";
    p.MQTTUser = "mu";
    p.MQTTPsw = "mp";
    p.MQTTHartStep = "62";
    p.MQTTUserID = "mid";
    p.MQTTInTheme = "in/t";
    p.MQTTOutTheme = "out/t";
    p.MQTTModbus = "modbus";
    p.HTTPAddr = "h.example";
    p.HTTPPort = "80";
    p.HTTPHead = "hh";
    p.HTTPMethod = "post";
    p.HTTPHartStep = "63";
    p.HTTPUrl = "/u";
    return p;
}

TEST_F(ParamFileTest, ExportAndImportGiveTheSameRecordForEveryProtocol)
{
    for (int protocol : {ProtocolTcp, ProtocolTcpServer, ProtocolMqtt, ProtocolHttp}) {
        SCOPED_TRACE(protocol);
        const TModuleParams sent = Distinct(protocol);
        WriteParamFile(PathOf("p.txt"), sent.BuildConfigText(10));
        AnsiString stored = ReadParamFile(PathOf("p.txt"));
        EXPECT_EQ(stored.Pos("\r"), 0);

        TModuleParams read;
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
