// Helpers of the parameter-file tests: a record with a distinct value in
// every field, and a folder of files of the test's own.
#pragma once

#include "ConfigText.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

// Distinct values in every field, so that a field read into the wrong place
// shows; protocol chooses the layout that travels.
inline TModuleParams DistinctParams(int protocol)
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

// A folder named after the running test, emptied at the start and removed
// at the end.
class TestFolder {
public:
    TestFolder()
    {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        dir_ = std::filesystem::temp_directory_path() /
               (std::string("paramfile-") + info->test_suite_name() + "-" + info->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    ~TestFolder() { std::filesystem::remove_all(dir_); }
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;

    AnsiString PathOf(const char* name) const { return AnsiString((dir_ / name).string()); }
    std::string Stored(const char* name) const
    {
        std::ifstream in(dir_ / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    void Store(const char* name, const std::string& bytes) const
    {
        std::ofstream(dir_ / name, std::ios::binary) << bytes;
    }
    bool IsEmpty() const { return std::filesystem::is_empty(dir_); }

private:
    std::filesystem::path dir_;
};
