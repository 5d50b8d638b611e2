/*
 * Tests how TModuleParams turns its fields into module command and export texts, how it reads
 * answers back (ParseConfigText, ReadConfigText) and how IsWholeConfigAnswer judges an answer
 * whole. A table of member pointers lets the helpers fill every text field with its own name or a
 * changed value. Snap turns a record into a name-to-text map, so each test compares whole records
 * and a failure names the fields that differ. Round-trip tests build the step 10 export from one
 * record and parse it into a fresh one. Parse tests compare against the initial snapshot plus
 * listed changes, and cut tests feed every prefix of an answer.
 */
#include "ConfigText.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

// Pairs a printed name with a pointer to an AnsiString member, so one loop can read or write any
// text field of a TModuleParams.
struct TextField {
    const char* Name;
    AnsiString TModuleParams::*Value;
};

// The name is the stringized member, so an entry's name always matches the member it points to.
#define FIELD(name) {#name, &TModuleParams::name}
// ComParity and Protocol hold numbers, not text, so they are left out here and handled by hand in
// Snap and the fillers.
const TextField TextFields[] = {
    FIELD(ComBaud), FIELD(ComData), FIELD(ComStop), FIELD(ComStep), FIELD(ComHartStep), FIELD(ComHart),
    FIELD(WIFIName), FIELD(WIFIPsw), FIELD(ProtocolText),
    FIELD(TCPAddr), FIELD(TCPPort), FIELD(TCPRegister), FIELD(TCPHart), FIELD(TCPHartStep), FIELD(TCPModbus),
    FIELD(TCPServerIP), FIELD(TCPServerPort), FIELD(TCPServerGate), FIELD(TCPServerMas), FIELD(TCPServerModbus),
    FIELD(MQTTAddr), FIELD(MQTTPort), FIELD(MQTTUser), FIELD(MQTTPsw), FIELD(MQTTHartStep), FIELD(MQTTUserID),
    FIELD(MQTTInTheme), FIELD(MQTTOutTheme), FIELD(MQTTModbus),
    FIELD(HTTPAddr), FIELD(HTTPPort), FIELD(HTTPHead), FIELD(HTTPMethod), FIELD(HTTPHartStep), FIELD(HTTPUrl),
};
#undef FIELD

using Snapshot = std::map<std::string, std::string>;

// Every field by name, so that a failed comparison names the fields that differ.
Snapshot Snap(const TModuleParams& p)
{
    Snapshot s;
    for (const TextField& f : TextFields)
        s[f.Name] = (p.*f.Value).str();
    // Numeric choices become decimal text so one string map holds every field; a parity with
    // nothing chosen shows as "-1".
    s["ComParity"] = std::to_string(p.ComParity);
    s["Protocol"] = std::to_string(p.Protocol);
    return s;
}

using Changes = std::vector<std::pair<std::string, std::string>>;

Snapshot With(Snapshot s, const Changes& changes)
{
    for (const auto& [name, value] : changes) {
        // A misspelt name in an expected change is reported here; the line below still adds it, so
        // the final comparison fails as well.
        EXPECT_TRUE(s.count(name)) << "no field " << name;
        s[name] = value;
    }
    return s;
}

// Every text and choice field holds its own name, so that a field written in
// the wrong place shows in the text.
TModuleParams Named(int protocol)
{
    TModuleParams p;
    for (const TextField& f : TextFields)
        p.*f.Value = f.Name;
    // Parity index 2 shows in the UART text as "2" in the third place.
    p.ComParity = 2;
    // Called after the loop, so ProtocolText ends as SetProtocol leaves it; the layout cases take
    // that to be the item of the index.
    p.SetProtocol(protocol);
    return p;
}

// Every field differs from its initial value; choice fields hold items, so the
// parser can take them back.
TModuleParams Changed(int protocol)
{
    TModuleParams p;
    for (const TextField& f : TextFields)
        p.*f.Value = AnsiString("v-") + f.Name;
    // Choice-backed fields get values the parser accepts as items; a "v-" value would not come
    // back, just as the unknown baud 1200 is not taken.
    p.ComBaud = "115200";
    p.ComData = "7";
    p.ComParity = 1;
    p.ComStop = "1.5";
    p.WIFIName = "我的网络";  // GBK bytes travel unchanged
    p.TCPModbus = "modbus";
    p.TCPServerModbus = "modbus";
    p.MQTTModbus = "modbus";
    p.HTTPMethod = "post";
    p.SetProtocol(protocol);
    return p;
}

// Step 10 joins UART, WIFI and DSC lines under "IND:DATA" marks, drops the three trailing "none"
// of the command and ends the DSC line with "," and no line end.
TEST(ConfigTextBuild, InitialValuesGiveTheKnownTexts)
{
    const TModuleParams p;
    EXPECT_EQ(p.BuildConfigText(0), "AT+UARTCFG@9600,8,0,1,100,0,none\n");
    EXPECT_EQ(p.BuildConfigText(1), "AT+WIFI@none,none\n");
    EXPECT_EQ(p.BuildConfigText(2), "AT+DSCADDR@tcp,none,none,,none,300,none,none,none,none\n");
    EXPECT_EQ(p.BuildConfigText(9), "AT+REBOOT\n");
    const AnsiString exported = p.BuildConfigText(10);
    EXPECT_EQ(exported,
              "IND:DATA UART=9600,8,0,1,100,0,none\n"
              "IND:DATA WIFI=none,none\n"
              "IND:DATA DSC=tcp,none,none,,none,300,none,");
    // 36 bytes for the UART line, 24 for WIFI and 42 for DSC give 102.
    EXPECT_EQ(exported.Length(), 102);
    // The cast covers the whole byte range of steps; only 0, 1, 2, 9 and 10 produce text.
    for (int step = 3; step <= 255; ++step) {
        if (step != 9 && step != 10) {
            EXPECT_EQ(p.BuildConfigText(static_cast<std::uint8_t>(step)), "") << "step " << step;
        }
    }
}

// Fields are written in their order and as stored, with parity written as its index number.
TEST(ConfigTextBuild, UartAndWifiFieldsInOrderAndUnchanged)
{
    TModuleParams p = Named(ProtocolTcp);
    EXPECT_EQ(p.BuildConfigText(0), "AT+UARTCFG@ComBaud,ComData,2,ComStop,ComStep,ComHartStep,ComHart\n");
    EXPECT_EQ(p.BuildConfigText(1), "AT+WIFI@WIFIName,WIFIPsw\n");

    // Nothing chosen is written as -1; a "," inside a value is not protected.
    p.ComParity = -1;
    p.WIFIPsw = "a,b";
    EXPECT_EQ(p.BuildConfigText(0), "AT+UARTCFG@ComBaud,ComData,-1,ComStop,ComStep,ComHartStep,ComHart\n");
    EXPECT_EQ(p.BuildConfigText(1), "AT+WIFI@WIFIName,a,b\n");
    // The export repeats the same fields; "a,b" in WIFIPsw reads as two comma fields.
    EXPECT_EQ(p.BuildConfigText(10),
              "IND:DATA UART=ComBaud,ComData,-1,ComStop,ComStep,ComHartStep,ComHart\n"
              "IND:DATA WIFI=WIFIName,a,b\n"
              "IND:DATA DSC=tcp,TCPAddr,TCPPort,TCPRegister,TCPHart,TCPHartStep,TCPModbus,");
}

// One protocol's expected step 2 command and the DSC line of its step 10 export.
struct BuildCase {
    const char* Name;
    int Protocol;
    const char* ProtocolText;  // nullptr: the item of the index
    const char* Command;
    const char* DscLine;
};

class ConfigTextBuildLayout : public testing::TestWithParam<BuildCase> {};

// Only the chosen layout's fields may appear; Named gives every other layout's fields their names
// too, so any stray field would show.
TEST_P(ConfigTextBuildLayout, WritesOnlyTheChosenLayout)
{
    const BuildCase& c = GetParam();
    TModuleParams p = Named(c.Protocol);
    if (c.ProtocolText)
        p.ProtocolText = c.ProtocolText;
    EXPECT_EQ(p.BuildConfigText(2), c.Command);
    const AnsiString exported = p.BuildConfigText(10);
    // Pos is 1-based and gives 0 when the mark is missing, hence the assert before SubString takes
    // the rest of the text.
    const int dsc = exported.Pos("IND:DATA DSC=");
    ASSERT_GT(dsc, 0);
    EXPECT_EQ(exported.SubString(dsc, exported.Length()), c.DscLine);
}

// The command pads the TCP, server and HTTP layouts with three "none" to nine fields after the
// word, as many as MQTT has; the export carries no padding.
INSTANTIATE_TEST_SUITE_P(
    ByProtocol, ConfigTextBuildLayout,
    testing::Values(
        BuildCase{"Tcp", ProtocolTcp, nullptr,
                  "AT+DSCADDR@tcp,TCPAddr,TCPPort,TCPRegister,TCPHart,TCPHartStep,TCPModbus,none,none,none\n",
                  "IND:DATA DSC=tcp,TCPAddr,TCPPort,TCPRegister,TCPHart,TCPHartStep,TCPModbus,"},
        // The item reads "tcp server" but the module's word is "tcps"; the
        // gateway comes before the mask and "10" is a constant.
        BuildCase{"TcpServer", ProtocolTcpServer, nullptr,
                  "AT+DSCADDR@tcps,TCPServerIP,TCPServerPort,TCPServerGate,TCPServerMas,10,TCPServerModbus,"
                  "none,none,none\n",
                  "IND:DATA DSC=tcps,TCPServerIP,TCPServerPort,TCPServerGate,TCPServerMas,10,TCPServerModbus,"},
        BuildCase{"Mqtt", ProtocolMqtt, nullptr,
                  "AT+DSCADDR@mqtt,MQTTAddr,MQTTPort,MQTTUser,MQTTPsw,MQTTHartStep,MQTTUserID,MQTTInTheme,"
                  "MQTTOutTheme,MQTTModbus\n",
                  "IND:DATA DSC=mqtt,MQTTAddr,MQTTPort,MQTTUser,MQTTPsw,MQTTHartStep,MQTTUserID,MQTTInTheme,"
                  "MQTTOutTheme,MQTTModbus,"},
        BuildCase{"Http", ProtocolHttp, nullptr,
                  "AT+DSCADDR@http,HTTPAddr,HTTPPort,HTTPHead,HTTPMethod,HTTPHartStep,HTTPUrl,none,none,none\n",
                  "IND:DATA DSC=http,HTTPAddr,HTTPPort,HTTPHead,HTTPMethod,HTTPHartStep,HTTPUrl,"},
        // A protocol typed by hand chooses nothing: the bare command, no line end.
        BuildCase{"None", ProtocolNone, "TCP", "AT+DSCADDR@", "IND:DATA DSC="}),
    [](const testing::TestParamInfo<BuildCase>& info) { return std::string(info.param.Name); });

// Indexed by protocol number, since the round trip compares the index with ProtocolTcp to
// ProtocolHttp, which the parse cases show as 0 to 3.
const std::vector<std::string> LayoutFields[4] = {
    {"TCPAddr", "TCPPort", "TCPRegister", "TCPHart", "TCPHartStep", "TCPModbus"},
    {"TCPServerIP", "TCPServerPort", "TCPServerGate", "TCPServerMas", "TCPServerModbus"},
    {"MQTTAddr", "MQTTPort", "MQTTUser", "MQTTPsw", "MQTTHartStep", "MQTTUserID", "MQTTInTheme", "MQTTOutTheme",
     "MQTTModbus"},
    {"HTTPAddr", "HTTPPort", "HTTPHead", "HTTPMethod", "HTTPHartStep", "HTTPUrl"},
};

class ConfigTextRoundTrip : public testing::TestWithParam<int> {};

// The export carries the UART, WIFI and chosen layout fields only, so everything else keeps the
// target's own values.
TEST_P(ConfigTextRoundTrip, ExportParsesBackAndLeavesOtherLayouts)
{
    const int protocol = GetParam();
    const TModuleParams source = Changed(protocol);
    const AnsiString text = source.BuildConfigText(10);

    TModuleParams target;
    // Taken before parsing, so the fields of the layouts that did not travel can be restored into
    // the expectation.
    const Snapshot before = Snap(target);
    EXPECT_EQ(target.ParseConfigText(text.c_str()), protocol);

    // Fields of the layouts that did not travel keep the target's values.
    Snapshot expected = Snap(source);
    for (int layout = 0; layout < 4; ++layout)
        if (layout != protocol)
            for (const std::string& name : LayoutFields[layout])
                expected[name] = before.at(name);
    EXPECT_EQ(Snap(target), expected);
}

INSTANTIATE_TEST_SUITE_P(ByProtocol, ConfigTextRoundTrip,
                         testing::Values(ProtocolTcp, ProtocolTcpServer, ProtocolMqtt, ProtocolHttp));

// Updated lists changes against the record after SetProtocol(StartProtocol); Result is checked
// only when Error is null.
struct ParseCase {
    const char* Name;
    int StartProtocol;
    const char* Text;
    Changes Updated;  // from the initial record
    int Result;
    const char* Error;  // the conversion error's message, nullptr when none
};

class ConfigTextParse : public testing::TestWithParam<ParseCase> {};

TEST_P(ConfigTextParse, UpdatesExactlyTheExpectedFields)
{
    const ParseCase& c = GetParam();
    TModuleParams p;
    p.SetProtocol(c.StartProtocol);
    const Snapshot expected = With(Snap(p), c.Updated);
    // After a conversion error the record is still compared, so fields read before the failing one
    // must stay written.
    if (c.Error) {
        try {
            p.ParseConfigText(c.Text);
            ADD_FAILURE() << "no error";
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message, c.Error);
        }
    } else {
        EXPECT_EQ(p.ParseConfigText(c.Text), c.Result);
    }
    EXPECT_EQ(Snap(p), expected);
}

// Answers that carry the initial values but for the fields of the given line.
std::string Dsc(const char* line)
{
    // The UART and WIFI lines hold the initial values, so only the DSC line's fields can change
    // the record.
    return std::string("IND:DATA UART=9600,8,0,1,100,0,none\nIND:DATA WIFI=none,none\nIND:DATA DSC=") + line;
}
std::string Uart(const char* fields)
{
    return std::string("IND:DATA UART=") + fields + "\nIND:DATA WIFI=none,none\nIND:DATA DSC=tcp,none,none,,none,300,none,";
}

// What "tcps,ip,port,gw,mask,..." reads into the initial record before the modbus choice.
const Changes ServerFieldsRead = {{"Protocol", "1"},          {"ProtocolText", "tcp server"}, {"TCPServerIP", "ip"},
                                  {"TCPServerPort", "port"}, {"TCPServerGate", "gw"},         {"TCPServerMas", "mask"}};

// Takes the first list by value and appends the second, leaving the shared constants untouched.
Changes Joined(Changes changes, const Changes& more)
{
    changes.insert(changes.end(), more.begin(), more.end());
    return changes;
}

// The modbus choice is read only after a "10" field; with "20" and no later "10" it is skipped,
// and with "20,x,10" it is found.
const Changes ServerRead = Joined(ServerFieldsRead, {{"TCPServerModbus", "modbus"}});

const std::string TcpsText = Dsc("tcps,ip,port,gw,mask,10,modbus,");
const std::string TcpServerText = Dsc("tcp server,ip,port,gw,mask,10,modbus,");
const std::string TypedTcpText = Dsc("TCP,a,b,c,d,e,modbus,");
const std::string Server20Text = Dsc("tcps,ip,port,gw,mask,20,modbus,");
const std::string Server20Then10Text = Dsc("tcps,ip,port,gw,mask,20,x,10,modbus,");
const std::string CutShortText = Dsc("mqtt,host,1883");
const std::string PostUpperText = Dsc("http,h,80,hd,POST,60,url,");
const std::string CommaText = "IND:DATA UART=9600,8,0,1,1,00,0,none\nIND:DATA WIFI=my,net,pw\nIND:DATA DSC=tcp,a,b,c,d,e,none,";
const std::string Baud1200Text = Uart("1200,7,0,1,100,0,none");
const std::string ParityOneText = Uart("4800,5,1,1.5,10,60,hb");
const std::string ParitySevenText = Uart("9600,8,7,1,100,0,none");
const std::string ParityThreeText = Uart("9600,8,3,1,100,0,none");
// A stray first line and a WIFI line ahead of the UART line test that each mark is searched for
// rather than expected in place.
const std::string WifiFirstText =
    "x\nIND:DATA WIFI=n,p\nIND:DATA UART=9600,8,1,2,50,60,hb\nIND:DATA DSC=mqtt,a,b,c,d,e,f,g,h,modbus,";

// Typed words and out-of-range choices leave the index or choose nothing; a missing or null text
// fails converting an empty parity, with no field changed.
INSTANTIATE_TEST_SUITE_P(
    Edges, ConfigTextParse,
    testing::Values(
        ParseCase{"Tcps", ProtocolTcp, TcpsText.c_str(), ServerRead, ProtocolTcpServer, nullptr},
        ParseCase{"TcpServerItem", ProtocolTcp, TcpServerText.c_str(), ServerRead, ProtocolTcpServer, nullptr},
        // An unknown protocol keeps the index, and the fields are read by it.
        ParseCase{"TypedTcpKeepsIndex", ProtocolTcp, TypedTcpText.c_str(),
                  {{"TCPAddr", "a"}, {"TCPPort", "b"}, {"TCPRegister", "c"}, {"TCPHart", "d"},
                   {"TCPHartStep", "e"}, {"TCPModbus", "modbus"}},
                  ProtocolTcp, nullptr},
        ParseCase{"TypedTcpWithNothingChosen", ProtocolNone, TypedTcpText.c_str(), {}, ProtocolNone, nullptr},
        ParseCase{"Server20NoTen", ProtocolTcp, Server20Text.c_str(), ServerFieldsRead, ProtocolTcpServer,
                  nullptr},
        ParseCase{"Server20ThenTen", ProtocolTcp, Server20Then10Text.c_str(), ServerRead, ProtocolTcpServer, nullptr},
        // Fields without their terminator were cut short: they keep their values.
        ParseCase{"DscCutShort", ProtocolTcp, CutShortText.c_str(),
                  {{"Protocol", "2"}, {"ProtocolText", "mqtt"}, {"MQTTAddr", "host"}},
                  ProtocolMqtt, nullptr},
        ParseCase{"ChoiceIsCaseSensitive", ProtocolTcp, PostUpperText.c_str(),
                  {{"Protocol", "3"}, {"ProtocolText", "http"}, {"HTTPAddr", "h"}, {"HTTPPort", "80"},
                   {"HTTPHead", "hd"}, {"HTTPHartStep", "60"}, {"HTTPUrl", "url"}},
                  ProtocolHttp, nullptr},
        // Each "," inside a value moves every later field by one.
        ParseCase{"CommaShiftsFields", ProtocolTcp, CommaText.c_str(),
                  {{"ComStep", "1"}, {"ComHartStep", "00"}, {"ComHart", "0,none"}, {"WIFIName", "my"},
                   {"WIFIPsw", "net,pw"}, {"TCPAddr", "a"}, {"TCPPort", "b"}, {"TCPRegister", "c"},
                   {"TCPHart", "d"}, {"TCPHartStep", "e"}},
                  ProtocolTcp, nullptr},
        // The WIFI line is found wherever it stands; ComHart, which needs it
        // right after the UART line, is not known to be whole and stays.
        ParseCase{"WifiLineFirst", ProtocolTcp, WifiFirstText.c_str(),
                  {{"ComParity", "1"}, {"ComStop", "2"}, {"ComStep", "50"}, {"ComHartStep", "60"},
                   {"WIFIName", "n"},
                   {"WIFIPsw", "p\nIND:DATA UART=9600,8,1,2,50,60,hb"},
                   {"Protocol", "2"}, {"ProtocolText", "mqtt"}, {"MQTTAddr", "a"}, {"MQTTPort", "b"},
                   {"MQTTUser", "c"}, {"MQTTPsw", "d"}, {"MQTTHartStep", "e"}, {"MQTTUserID", "f"},
                   {"MQTTInTheme", "g"}, {"MQTTOutTheme", "h"}, {"MQTTModbus", "modbus"}},
                  ProtocolMqtt, nullptr},
        ParseCase{"Baud1200NotAnItem", ProtocolTcp, Baud1200Text.c_str(), {{"ComData", "7"}},
                  ProtocolTcp, nullptr},
        ParseCase{"ParityOneIsOdd", ProtocolTcp, ParityOneText.c_str(),
                  {{"ComBaud", "4800"}, {"ComData", "5"}, {"ComParity", "1"}, {"ComStop", "1.5"},
                   {"ComStep", "10"}, {"ComHartStep", "60"}, {"ComHart", "hb"}},
                  ProtocolTcp, nullptr},
        ParseCase{"ParitySevenChoosesNothing", ProtocolTcp, ParitySevenText.c_str(), {{"ComParity", "-1"}},
                  ProtocolTcp, nullptr},
        ParseCase{"ParityThreeChoosesNothing", ProtocolTcp, ParityThreeText.c_str(), {{"ComParity", "-1"}},
                  ProtocolTcp, nullptr},
        ParseCase{"ParityNotANumber", ProtocolTcp, "IND:DATA UART=19200,6,x,2,5,5,hb\nIND:DATA WIFI=n,p\n",
                  {{"ComBaud", "19200"}, {"ComData", "6"}}, 0, "'x' is not a valid integer value"},
        ParseCase{"NoUartLine", ProtocolTcp, "IND:DATA WIFI=n,p\n", {}, 0, "'' is not a valid integer value"},
        ParseCase{"NullText", ProtocolTcp, nullptr, {}, 0, "'' is not a valid integer value"}),
    [](const testing::TestParamInfo<ParseCase>& info) { return std::string(info.param.Name); });

// An answer cut anywhere, as the first piece of one that came in two: each
// field keeps its value or takes its whole new one, never a beginning or a
// blank, and the answer counts as whole only when it is.
class ConfigTextCut : public testing::TestWithParam<int> {};

TEST_P(ConfigTextCut, FieldsCutShortKeepTheirValues)
{
    // A full export must parse as complete and count as whole before its prefixes are tried.
    const std::string answer = Changed(GetParam()).BuildConfigText(10).str();
    TModuleParams whole;
    EXPECT_TRUE(whole.ReadConfigText(answer.c_str()).Complete);
    EXPECT_TRUE(IsWholeConfigAnswer(answer.c_str()));
    // Taken from a default record, the same start as each p below.
    const Snapshot before = Snap(TModuleParams{});
    const Snapshot after = Snap(whole);
    // Every prefix from empty to one byte short of the whole answer is tried; none may count as
    // whole.
    for (std::size_t cut = 0; cut < answer.size(); ++cut) {
        const std::string piece = answer.substr(0, cut);
        SCOPED_TRACE(piece);
        EXPECT_FALSE(IsWholeConfigAnswer(piece.c_str()));
        TModuleParams p;
        try {
            EXPECT_FALSE(p.ReadConfigText(piece.c_str()).Complete);
        } catch (const EConvertError&) {
            // A throw is allowed only for prefixes that have not yet reached the UART mark, as
            // with the empty parity of an answer lacking it.
            EXPECT_EQ(piece.find("DATA UART="), std::string::npos) << "only a text without a UART line fails";
            continue;
        }
        // Each field must hold either its initial value or its fully parsed one, never part of a
        // value.
        for (const auto& [name, value] : Snap(p))
            EXPECT_TRUE(value == before.at(name) || value == after.at(name)) << name << " = " << value;
    }
}

INSTANTIATE_TEST_SUITE_P(ByProtocol, ConfigTextCut,
                         testing::Values(ProtocolTcp, ProtocolTcpServer, ProtocolMqtt, ProtocolHttp));

TEST(ConfigTextParse, WholenessOfAnswers)
{
    struct Case {
        const char* Name;
        std::string Text;
        bool Whole;
    };
    // A parity that is not a number is whole already, since more bytes cannot change the failing
    // conversion; a mark without "=" is not.
    const Case cases[] = {
        {"tcp server with its tenth field", TcpsText, true},
        {"unknown protocol: its fields are not known", TypedTcpText, false},
        {"sixth server field not 10", Server20Text, false},
        {"parity no number: more bytes do not help", "IND:DATA UART=9600,8,x,", true},
        {"mark without its =", "IND:DATA UART", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsWholeConfigAnswer(c.Text.c_str()), c.Whole) << c.Name;
}

// Parity 7 is read as nothing chosen, and nothing chosen is written back as -1.
TEST(ConfigTextParse, ParityOutOfRangeIsWrittenAsMinusOne)
{
    TModuleParams p;
    p.ParseConfigText(ParitySevenText.c_str());
    EXPECT_EQ(p.BuildConfigText(0), "AT+UARTCFG@9600,8,-1,1,100,0,none\n");
}

}  // namespace
