/*
 * Tests the field rule table and the parameter file reader. ValueProblem judges single values
 * against a rule found by its control name. CheckParams judges a whole record, only in the chosen
 * protocol's layout, and returns the first failing field with its command line. ReadParamFileText
 * fills a record from export text, or leaves it untouched and returns a failure. FieldMessage and
 * FileMessage turn such a failure into the exact text the user reads.
 */
#include "ConfigRules.h"

#include "ParamFileSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Looks a rule up by control name. An unknown name fails the current test but still returns the
// table's first rule, so the caller never dereferences null.
const TFieldRule& Rule(const char* control)
{
    const TFieldRule* rule = FindFieldRule(control);
    EXPECT_NE(rule, nullptr) << control;
    return rule ? *rule : FieldRules()[0];
}

// One expected verdict: Problem is the exact text ValueProblem must return, and a null Problem
// means it must return empty text.
struct ValueCase {
    const char* Control;
    std::string Value;
    const char* Problem;  // nullptr: the value keeps the rule
};

// Good and bad values of every kind of rule. Where a problem is given it is
// the whole text the user reads after the field's label.
const ValueCase ValueCases[] = {
    // Separators, in any field.
    {"EditComHart", "a,b", "不能含有逗号"},
    {"EditWIFIPsw", "pass\nword", "不能含有换行"},
    {"EditWIFIPsw", "pass\rword", "不能含有换行"},
    {"EditComStep", "1,0", "不能含有逗号"},
    // Free text: empty only where the window lets it be, length in bytes.
    {"EditComHart", "", nullptr},
    {"EditTCP", "", nullptr},
    {"EditWIFIName", "", "不能为空"},
    {"EditTCPHart", "", "不能为空"},
    {"EditWIFIName", std::string(32, 'n'), nullptr},
    {"EditWIFIName", std::string(33, 'n'), "不能超过32个字节（一个汉字占2个）"},
    {"EditWIFIName", "网络网络网络网络网络网络网络网络", nullptr},    // 16 characters, 32 bytes
    {"EditWIFIName", "网络网络网络网络网络网络网络网络a", "不能超过32个字节（一个汉字占2个）"},
    {"EditWIFIPsw", std::string(64, 'p'), nullptr},
    {"EditWIFIPsw", std::string(65, 'p'), "不能超过64个字节（一个汉字占2个）"},
    {"EditTCPAddr", std::string(253, 'h'), nullptr},
    {"EditTCPAddr", std::string(254, 'h'), "不能超过253个字节（一个汉字占2个）"},
    {"EditHTTPUrl", std::string(256, 'u'), nullptr},
    {"EditHTTPUrl", std::string(257, 'u'), "不能超过256个字节（一个汉字占2个）"},
    {"EditMQTTInTheme", std::string(129, 't'), "不能超过128个字节（一个汉字占2个）"},
    {"EditMQTTUserID", std::string(65, 'i'), "不能超过64个字节（一个汉字占2个）"},
    // Numbers: digits only, in the ranges the window states.
    {"EditComStep", "10", nullptr},
    {"EditComStep", "10000", nullptr},
    {"EditComStep", "9", "必须是10到10000之间的整数"},
    {"EditComStep", "10001", "必须是10到10000之间的整数"},
    {"EditComStep", " 100", "必须是10到10000之间的整数"},
    {"EditComStep", "+100", "必须是10到10000之间的整数"},
    {"EditComStep", "1e3", "必须是10到10000之间的整数"},
    {"EditComStep", "99999999999999999999", "必须是10到10000之间的整数"},
    {"EditComStep", "", "不能为空"},
    {"EditComHartStep", "0", nullptr},
    {"EditComHartStep", "60", nullptr},
    {"EditComHartStep", "3000", nullptr},
    {"EditComHartStep", "59", "必须是0（关闭）或60到3000之间的整数"},
    {"EditComHartStep", "3001", "必须是0（关闭）或60到3000之间的整数"},
    {"EditTCPHartStep", "1", nullptr},
    {"EditMQTTHartStep", "65535", nullptr},
    {"EditHTTPHartStep", "0", "必须是1到65535之间的整数"},
    {"EditTCPHartStep", "65536", "必须是1到65535之间的整数"},
    {"EditTCPHartStep", "none", "必须是1到65535之间的整数"},
    // Ports may be left unset.
    {"EditTCPPort", "1", nullptr},
    {"EditMQTTPort", "65535", nullptr},
    {"EditHTTPPort", "none", nullptr},
    {"EditTCPPort", "0", "必须是1到65535之间的整数，或none（不设置）"},
    {"EditTCPPort", "65536", "必须是1到65535之间的整数，或none（不设置）"},
    {"EditTCPPort", "None", "必须是1到65535之间的整数，或none（不设置）"},
    {"EditTCPServerPort", "502", nullptr},
    {"EditTCPServerPort", "none", nullptr},
    {"EditTCPServerPort", "0", "必须是1到65535之间的整数，或none（不设置）"},
    // The server's addresses, which may be left unset too.
    {"EditTCPServerIP", "192.168.1.10", nullptr},
    {"EditTCPServerGate", "0.0.0.0", nullptr},
    {"EditTCPServerIP", "255.255.255.255", nullptr},
    {"EditTCPServerIP", "none", nullptr},
    {"EditTCPServerMas", "none", nullptr},
    {"EditTCPServerIP", "None", "必须是IP地址，如192.168.1.10，或none（不设置）"},
    {"EditTCPServerIP", "192.168.1", "必须是IP地址，如192.168.1.10，或none（不设置）"},
    {"EditTCPServerIP", "192.168.1.10.1", "必须是IP地址，如192.168.1.10，或none（不设置）"},
    {"EditTCPServerIP", "192.168.1.256", "必须是IP地址，如192.168.1.10，或none（不设置）"},
    {"EditTCPServerIP", "192.168..10", "必须是IP地址，如192.168.1.10，或none（不设置）"},
    {"EditTCPServerIP", "192.168.01.10", "必须是IP地址，如192.168.1.10，或none（不设置）"},
    {"EditTCPServerGate", "192.168.1.1 ", "必须是IP地址，如192.168.1.10，或none（不设置）"},
    {"EditTCPServerMas", "255.255.255.0", nullptr},
    {"EditTCPServerMas", "255.255.254.0", nullptr},
    {"EditTCPServerMas", "255.255.255.255", nullptr},
    {"EditTCPServerMas", "255.0.255.0", "必须是子网掩码，如255.255.255.0，或none（不设置）"},
    {"EditTCPServerMas", "0.0.0.0", "必须是子网掩码，如255.255.255.0，或none（不设置）"},
    {"EditTCPServerMas", "255.255.255.1", "必须是子网掩码，如255.255.255.0，或none（不设置）"},
    // Choice fields hold one of their items: the parser takes nothing else
    // back from the module or a file.
    {"ComboBoxSetComBaud", "921600", nullptr},
    {"ComboBoxSetComBaud", "1200", "不是列表中的一项"},
    {"ComboBoxSetComStop", "1.5", nullptr},
    {"ComboBoxSetComStop", "1,5", "不能含有逗号"},
    {"ComboBoxTCPModbus", "Modbus", "不是列表中的一项"},
    {"ComboBoxHTTPMethod", "post", nullptr},
    {"ComboBoxHTTPMethod", "", "不能为空"},
    // Index fields: their value is the chosen item's number.
    {"ComboBoxSetComCheck", "2", nullptr},
    {"ComboBoxSetComCheck", "-1", "不是列表中的一项"},
    {"ComboBoxSetComCheck", "3", "不是列表中的一项"},
    {"ComboBoxProtocol", "3", nullptr},
    {"ComboBoxProtocol", "-1", "不是列表中的一项"},
};

// Each case runs alone under its own trace. An accepted value is expected to produce empty problem
// text.
TEST(ConfigRules, ValuesAreJudgedByTheirFieldsRule)
{
    for (const ValueCase& c : ValueCases) {
        SCOPED_TRACE(std::string(c.Control) + " \"" + c.Value + "\"");
        EXPECT_EQ(ValueProblem(Rule(c.Control), AnsiString(c.Value)), c.Problem ? c.Problem : "");
    }
}

// The table must be consistent with its own lookup and its labels. Messages add their own
// punctuation around a label.
TEST(ConfigRules, TheTableNamesEveryFieldOnceByItsLabel)
{
    const TModuleParams p;
    int fields = 0;
    for (const TFieldRule& rule : FieldRules()) {
        // Address equality, not just a name match: if a control name appeared twice, the lookup
        // would return the earlier entry and this check would fail for the later one.
        EXPECT_EQ(FindFieldRule(rule.Control), &rule) << rule.Control;
        EXPECT_EQ(std::string(rule.Label).find("："), std::string::npos) << rule.Label;
        // Only rules with a member pointer count here. The two without one still yield a value
        // through FieldValue, as the checks below show.
        fields += rule.Field != nullptr;
    }
    // Every text and choice field of the record, plus the parity and the protocol.
    EXPECT_EQ(fields, 34);
    EXPECT_EQ(FieldRules().size(), 36u);
    EXPECT_STREQ(Rule("EditWIFIPsw").Label, "WIFI密码");
    // A default record gives index "0" for both index fields and "100" for the frame gap, read
    // through the same FieldValue path the checks use.
    EXPECT_EQ(FieldValue(Rule("ComboBoxSetComCheck"), p), "0");
    EXPECT_EQ(FieldValue(Rule("ComboBoxProtocol"), p), "0");
    EXPECT_EQ(FieldValue(Rule("EditComStep"), p), "100");
}

// The window's initial values under every protocol, as the user finds them
// on choosing it, and the test record: they pass, and their export reads back.
TEST(ConfigRules, TheWindowsInitialValuesAndEveryProtocolOfTheTestRecordPassAndReadBack)
{
    // For each of the four layouts, both the default record switched to that protocol and
    // DistinctParams must pass. Their export, step 10, must also read back to identical text.
    for (int protocol : {ProtocolTcp, ProtocolTcpServer, ProtocolMqtt, ProtocolHttp}) {
        SCOPED_TRACE(protocol);
        TModuleParams initial;
        initial.SetProtocol(protocol);
        for (const TModuleParams& p : {initial, DistinctParams(protocol)}) {
            EXPECT_FALSE(CheckParams(p));
            TModuleParams read;
            std::optional<TRuleFailure> failure = ReadParamFileText(p.BuildConfigText(10), read);
            // The streamed message is built only when the expectation fails, so *failure is
            // dereferenced only when it holds a value.
            EXPECT_FALSE(failure) << FileMessage(*failure);
            EXPECT_EQ(read.BuildConfigText(10), p.BuildConfigText(10));
        }
    }
}

// Three bad fields are spread over the three command lines. Fixing them one at a time shows the
// report follows line order (UART, then WIFI, then DSC), not the order the fields were set.
TEST(ConfigRules, TheFirstBadFieldInTheOrderOfTheCommandsIsReported)
{
    TModuleParams p;
    p.TCPAddr = "";
    p.WIFIPsw = "a,b";
    p.ComHartStep = "5";
    std::optional<TRuleFailure> failure = CheckParams(p);
    ASSERT_TRUE(failure);
    EXPECT_STREQ(failure->Field->Control, "EditComHartStep");
    EXPECT_EQ(failure->Line, 1);
    EXPECT_EQ(FieldMessage(*failure), "“串口心跳频率”必须是0（关闭）或60到3000之间的整数。");

    // With the UART line fixed, the WIFI password's comma is reported next. FileMessage adds the
    // line number that FieldMessage leaves out.
    p.ComHartStep = "0";
    failure = CheckParams(p);
    ASSERT_TRUE(failure);
    EXPECT_EQ(FieldMessage(*failure), "“WIFI密码”不能含有逗号。");
    EXPECT_EQ(FileMessage(*failure), "参数文件第2行“WIFI密码”不能含有逗号。");

    p.WIFIPsw = "ab";
    failure = CheckParams(p);
    ASSERT_TRUE(failure);
    EXPECT_STREQ(failure->Field->Control, "EditTCPAddr");
    EXPECT_EQ(failure->Line, 3);
}

// A default record uses the tcp layout. Bad values in the MQTT, HTTP and server fields are ignored
// until SetProtocol picks the layout that carries them.
TEST(ConfigRules, OnlyTheFieldsOfTheChosenProtocolAreChecked)
{
    // Fields of other layouts do not travel with the tcp layout.
    TModuleParams p;
    p.MQTTUser = "";
    p.HTTPUrl = "a,b";
    p.TCPServerIP = "192.168.1";
    EXPECT_FALSE(CheckParams(p));

    p.SetProtocol(ProtocolTcpServer);
    std::optional<TRuleFailure> failure = CheckParams(p);
    ASSERT_TRUE(failure);
    EXPECT_STREQ(failure->Field->Control, "EditTCPServerIP");

    p.SetProtocol(ProtocolMqtt);
    failure = CheckParams(p);
    ASSERT_TRUE(failure);
    EXPECT_STREQ(failure->Field->Control, "EditMQTTUser");

    // A protocol typed by hand chooses no layout: the command would carry none.
    p.SetProtocol(ProtocolNone);
    p.ProtocolText = "TCP";
    failure = CheckParams(p);
    ASSERT_TRUE(failure);
    EXPECT_EQ(FieldMessage(*failure), "“通道协议”不是列表中的一项。");
}

// Every text field at its limit and every number at its widest: the module's
// longest answer, and every command, stays under 1000 bytes.
TEST(ConfigRules, EveryFieldAtItsLimitKeepsEachTextUnderAThousandBytes)
{
    // Pushes every field to its widest accepted value. Text rules get MaxLength bytes, number
    // rules get Max, and item rules get their last item.
    TModuleParams p;
    for (const TFieldRule& rule : FieldRules()) {
        if (rule.Field && rule.Rule == vrText)
            p.*rule.Field = AnsiString(std::string(static_cast<std::size_t>(rule.MaxLength), 'x'));
        if (rule.Field && rule.Rule == vrNumber)
            p.*rule.Field = IntToStr(rule.Max);
        if (rule.Field && rule.Rule == vrItem)
            p.*rule.Field = rule.Items[rule.Items.size() - 1];
    }
    // These are set by hand to values the value cases above accept: the stop bits and the server's
    // addresses and mask, each at its full dotted width.
    p.ComStop = "1.5";
    p.TCPServerIP = p.TCPServerGate = "255.255.255.255";
    p.TCPServerMas = "255.255.255.255";
    // The widened record must still pass CheckParams under each protocol. Steps 0, 1, 2 and 10 are
    // each measured against the 1000-byte bound.
    for (int protocol : {ProtocolTcp, ProtocolTcpServer, ProtocolMqtt, ProtocolHttp}) {
        SCOPED_TRACE(protocol);
        p.SetProtocol(protocol);
        EXPECT_FALSE(CheckParams(p));
        for (std::uint8_t step : {0, 1, 2, 10})
            EXPECT_LT(p.BuildConfigText(step).Length(), 1000) << int(step);
    }
}

// ---- the parameter file ----------------------------------------------------------------------

TEST(ConfigRulesFile, AnExportReadsBackIntoTheSameRecordForEveryProtocol)
{
    // The export is read back both bare and with a trailing newline. Every command step is then
    // compared, not only the export text.
    for (int protocol : {ProtocolTcp, ProtocolTcpServer, ProtocolMqtt, ProtocolHttp}) {
        SCOPED_TRACE(protocol);
        const TModuleParams sent = DistinctParams(protocol);
        TModuleParams read;
        for (const char* end : {"", "\n"}) {
            ASSERT_FALSE(ReadParamFileText(sent.BuildConfigText(10) + end, read));
            for (std::uint8_t step : {0, 1, 2, 10})
                EXPECT_EQ(read.BuildConfigText(step), sent.BuildConfigText(step)) << int(step);
        }
    }
    // The layouts' fields that the file does not carry keep their values.
    TModuleParams read;
    // The reading record starts with a value in a field the tcp layout does not carry. That field
    // must come through the read unchanged.
    read.MQTTUser = "kept";
    ASSERT_FALSE(ReadParamFileText(DistinctParams(ProtocolTcp).BuildConfigText(10), read));
    EXPECT_EQ(read.MQTTUser, "kept");
    // The protocol's item text names the server layout as well as "tcps".
    ASSERT_FALSE(ReadParamFileText("IND:DATA UART=9600,8,0,1,100,0,none\nIND:DATA WIFI=a,b\n"
                                   "IND:DATA DSC=tcp server,10.0.0.2,502,10.0.0.1,255.0.0.0,10,none,",
                                   read));
    EXPECT_EQ(read.Protocol, ProtocolTcpServer);
    EXPECT_EQ(read.TCPServerMas, "255.0.0.0");
}

// Message is the full FileMessage text for the first wrong line, including the line number.
struct FileCase {
    const char* What;
    std::string Text;
    const char* Message;
};

// Together these three pieces form a valid file. The DSC line ends in a comma and has no final
// newline, and each file case below spoils one piece.
const std::string Uart = "IND:DATA UART=9600,8,0,1,100,0,none\n";
const std::string Wifi = "IND:DATA WIFI=net,pw\n";
const std::string Dsc = "IND:DATA DSC=tcp,host,80,,none,300,none,";

// Cases run from the file's shape (first line, line count, extra or blank lines) through field
// counts, the DSC trailing comma and the server layout's fixed sixth field, to the single-value
// rules.
const FileCase FileCases[] = {
    {"empty", "", "参数文件第1行应以“IND:DATA UART=”开头。"},
    {"not a parameter file", "hello\nworld", "参数文件第1行应以“IND:DATA UART=”开头。"},
    {"lines swapped", Wifi + Uart + Dsc, "参数文件第1行应以“IND:DATA UART=”开头。"},
    {"two lines", Uart + Wifi, "参数文件第3行不存在。"},
    {"a fourth line", Uart + Wifi + Dsc + "\nmore", "参数文件第4行是多余的：参数文件只有3行。"},
    {"a blank line at the end", Uart + Wifi + Dsc + "\n\n", "参数文件第4行是多余的：参数文件只有3行。"},
    {"a comma in the heartbeat data", "IND:DATA UART=9600,8,0,1,100,0,a,b\n" + Wifi + Dsc,
     "参数文件第1行应有7个字段，实有8个（值里不能有逗号）。"},
    {"a field missing", "IND:DATA UART=9600,8,0,1,100\n" + Wifi + Dsc,
     "参数文件第1行应有7个字段，实有5个（值里不能有逗号）。"},
    {"a comma in the password", Uart + "IND:DATA WIFI=net,p,w\n" + Dsc,
     "参数文件第2行应有2个字段，实有3个（值里不能有逗号）。"},
    {"a comma in the address", Uart + Wifi + "IND:DATA DSC=tcp,ho,st,80,,none,300,none,",
     "参数文件第3行应有7个字段，实有8个（值里不能有逗号）。"},
    {"the DSC line cut short", Uart + Wifi + "IND:DATA DSC=tcp,host,80,,none,300,none",
     "参数文件第3行的每个字段后都应有逗号。"},
    {"the server layout without its 10", Uart + Wifi + "IND:DATA DSC=tcps,10.0.0.2,502,10.0.0.1,255.0.0.0,20,none,",
     "参数文件第3行的第6个字段应为10。"},
    {"no protocol", Uart + Wifi + "IND:DATA DSC=", "参数文件第3行“通道协议”不能为空。"},
    {"an unknown protocol", Uart + Wifi + "IND:DATA DSC=udp,host,80,,none,300,none,",
     "参数文件第3行“通道协议”不是列表中的一项。"},
    {"a parity that is no item", "IND:DATA UART=9600,8,5,1,100,0,none\n" + Wifi + Dsc,
     "参数文件第1行“校验位”不是列表中的一项。"},
    {"a parity that is no number", "IND:DATA UART=9600,8,x,1,100,0,none\n" + Wifi + Dsc,
     "参数文件第1行“校验位”不是列表中的一项。"},
    {"a baud rate off the list", "IND:DATA UART=1200,8,0,1,100,0,none\n" + Wifi + Dsc,
     "参数文件第1行“波特率”不是列表中的一项。"},
    {"a frame gap out of range", "IND:DATA UART=9600,8,0,1,5,0,none\n" + Wifi + Dsc,
     "参数文件第1行“串口分帧”必须是10到10000之间的整数。"},
    {"an empty WIFI name", Uart + "IND:DATA WIFI=,pw\n" + Dsc, "参数文件第2行“WIFI名称”不能为空。"},
    {"a bad server mask", Uart + Wifi + "IND:DATA DSC=tcps,10.0.0.2,502,10.0.0.1,255.0.255.0,10,none,",
     "参数文件第3行“子网掩码”必须是子网掩码，如255.255.255.0，或none（不设置）。"},
    {"a bad heartbeat interval", Uart + Wifi + "IND:DATA DSC=mqtt,h,1883,u,p,0,id,in,out,none,",
     "参数文件第3行“心跳间隔”必须是1到65535之间的整数。"},
};

// Each read starts from a filled MQTT record, so any partial fill would change its export text.
// The record is compared before and after the failed read.
TEST(ConfigRulesFile, ABadFileFillsNothingAndNamesItsFirstWrongLineAndField)
{
    for (const FileCase& c : FileCases) {
        SCOPED_TRACE(c.What);
        TModuleParams params = DistinctParams(ProtocolMqtt);
        const std::string before = params.BuildConfigText(10).str();
        // The failure must be present and its message exact. The record must keep every value it
        // had, since a bad file fills nothing.
        std::optional<TRuleFailure> failure = ReadParamFileText(AnsiString(c.Text), params);
        ASSERT_TRUE(failure);
        EXPECT_EQ(FileMessage(*failure), c.Message);
        EXPECT_EQ(params.BuildConfigText(10), before);
    }
}

}  // namespace
