// The simulator as the end-to-end tests use it: on the far end of a
// virtual cable, reached by a Windows process through a COM port.
#include "ModuleSimulator.h"

#include <gtest/gtest.h>

namespace {

TEST(ModuleSimOverWine, AnswersAReadInConfigurationModeAndKeepsItsState)
{
    SerialPair pair;
    ModuleSimulator sim(pair);
    SerialPeer port(pair.NameA());
    // Before any bytes arrive the simulator reports config_mode false; the state text is printed
    // on failure so its other fields can be read.
    EXPECT_NE(sim.State().find("\"config_mode\": false"), std::string::npos) << sim.State();
    ASSERT_TRUE(port.Write("+++\nAT+CQ\n"));
    // The "+++" line is answered by IND:MODE=CONFIG, then AT+CQ lists the UART, WIFI and DSC
    // parameters; the DSC line ends in a comma with no newline.
    std::string expected = "IND:MODE=CONFIG\nIND:DATA UART=115200,8,2,1,50,60,heartbeat\nIND:DATA WIFI=SimNet,sim-password\n"
                           "IND:DATA DSC=mqtt,broker.example,1883,user,pass,120,client-7,in/topic,out/topic,modbus,";
    // Read stops at expected.size() bytes or after 5000 ms, so anything sent after the last comma
    // is not compared.
    EXPECT_EQ(port.Read(expected.size(), 5000), expected);
    EXPECT_NE(sim.State().find("\"config_mode\": true"), std::string::npos) << sim.State();
}

TEST(ModuleSimOverWine, TakesItsParametersFromAFile)
{
    std::string params = ModuleSimulator::FilePath("params.json");
    ModuleSimulator::WriteFile(params, R"({"uart": ["9600", "8", "0", "1", "100", "0", "none"], "wifi": ["a", "b"],)"
                                       R"( "dsc": ["tcp", "h", "1", "", "none", "300", "none"]})");
    SerialPair pair;
    // With --config-mode the simulator starts in configuration mode, which is why AT+CQ is sent
    // without "+++" and no IND:MODE line is expected.
    ModuleSimulator sim(pair, "--params '" + params + "' --config-mode");
    SerialPeer port(pair.NameA());
    ASSERT_TRUE(port.Write("AT+CQ\n"));
    std::string expected = "IND:DATA UART=9600,8,0,1,100,0,none\nIND:DATA WIFI=a,b\nIND:DATA DSC=tcp,h,1,,none,300,none,";
    EXPECT_EQ(port.Read(expected.size(), 5000), expected);
    WineShell::DeleteUnixFile(params);
}

}  // namespace
