/*
 * Checks and reads the module's parameter set with one ordered table of field rules. Each rule
 * ties a window control and a record member (or one of the two index fields) to a file line, a
 * protocol and a value test; the Port, Heartbeat, Text, Choice and Quad helpers fill the parts
 * their fields share. ValueProblem is the single per-value test, used by CheckParams on the
 * window's record and by ReadParamFileText on a file. The file reader splits lines and commas and
 * hands the nth value of a line to the nth rule of that line and protocol, so the table's order is
 * the commands' order. It fills a copy, checks the whole copy, and only then replaces params.
 */
#include "ConfigRules.h"

#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace {

using P = TModuleParams;

// Byte limits of the text fields (docs/configurator.md says why each).
constexpr int HostLength = 253;      // a DNS name
constexpr int WifiNameLength = 32;   // an SSID
constexpr int WifiPswLength = 64;    // a WPA passphrase, or its 64 hex digits
constexpr int PacketLength = 128;    // registration and heartbeat packets, HTTP head, MQTT topics
constexpr int AccountLength = 64;    // MQTT account, password and client ID; serial heartbeat data
constexpr int UrlLength = 256;

// Seconds of a network heartbeat: no period is zero seconds long, and
// 65535 s (18 hours) is far beyond any keep-alive.
constexpr int HeartbeatMin = 1;
constexpr int HeartbeatMax = 65535;

// Every port may be left unset ("none"), as the window starts them.
constexpr TFieldRule Port(const char* label, const char* control, AnsiString P::*field, int protocol)
{
    // Ports sit only on the DSC line; with NoneAllowed, ValueProblem accepts "none" before it
    // looks at digits.
    return {.Label = label, .Control = control, .Field = field, .Line = 3, .Protocol = protocol, .Rule = vrNumber,
            .Min = 1, .Max = 65535, .NoneAllowed = true};
}
constexpr TFieldRule Heartbeat(const char* control, AnsiString P::*field, int protocol)
{
    // Neither "none" nor 0 is accepted here, unlike ports and the serial heartbeat, so a network
    // heartbeat must be 1 to 65535.
    return {.Label = "心跳间隔", .Control = control, .Field = field, .Line = 3, .Protocol = protocol,
            .Rule = vrNumber, .Min = HeartbeatMin, .Max = HeartbeatMax};
}
constexpr TFieldRule Text(const char* label, const char* control, AnsiString P::*field, int line, int protocol,
                          int maxLength, bool mayBeEmpty = false)
{
    // MayBeEmpty defaults to false, so an empty value fails unless the caller passes true, as the
    // registration packet and the serial heartbeat data do.
    return {.Label = label, .Control = control, .Field = field, .Line = line, .Protocol = protocol, .Rule = vrText,
            .MayBeEmpty = mayBeEmpty, .MaxLength = maxLength};
}
constexpr TFieldRule Choice(const char* label, const char* control, AnsiString P::*field, int line, int protocol,
                            std::span<const char* const> items)
{
    // The value must equal one item's text exactly; its position is not stored.
    return {.Label = label, .Control = control, .Field = field, .Line = line, .Protocol = protocol, .Rule = vrItem,
            .Items = items};
}
// The server's addresses may be left unset, as the window starts them and
// as a module whose server was never set answers.
constexpr TFieldRule Quad(const char* label, const char* control, AnsiString P::*field, TValueRule rule)
{
    return {.Label = label, .Control = control, .Field = field, .Line = 3, .Protocol = ProtocolTcpServer, .Rule = rule,
            .NoneAllowed = true};
}

// In the order of the commands and of the parameter file's lines; the
// fields of each protocol in the order of its layout.
const TFieldRule Rules[] = {
    Choice("波特率", "ComboBoxSetComBaud", &P::ComBaud, 1, ProtocolNone, ComBaudItems),
    Choice("数据位", "ComboBoxSetComData", &P::ComData, 1, ProtocolNone, ComDataItems),
    {.Label = "校验位", .Control = "ComboBoxSetComCheck", .Field = nullptr, .Line = 1, .Protocol = ProtocolNone,
     .Rule = vrIndex, .Items = ComParityItems},
    Choice("停止位", "ComboBoxSetComStop", &P::ComStop, 1, ProtocolNone, ComStopItems),
    {.Label = "串口分帧", .Control = "EditComStep", .Field = &P::ComStep, .Line = 1, .Protocol = ProtocolNone,
     .Rule = vrNumber, .Min = 10, .Max = 10000},
    {.Label = "串口心跳频率", .Control = "EditComHartStep", .Field = &P::ComHartStep, .Line = 1,
     .Protocol = ProtocolNone, .Rule = vrNumber, .Min = 60, .Max = 3000, .ZeroIsOff = true},
    Text("串口心跳数据", "EditComHart", &P::ComHart, 1, ProtocolNone, AccountLength, true),

    Text("WIFI名称", "EditWIFIName", &P::WIFIName, 2, ProtocolNone, WifiNameLength),
    Text("WIFI密码", "EditWIFIPsw", &P::WIFIPsw, 2, ProtocolNone, WifiPswLength),

    {.Label = "通道协议", .Control = "ComboBoxProtocol", .Field = nullptr, .Line = 3, .Protocol = ProtocolNone,
     .Rule = vrIndex, .Items = ProtocolItems},

    Text("TCP域名", "EditTCPAddr", &P::TCPAddr, 3, ProtocolTcp, HostLength),
    Port("TCP端口号", "EditTCPPort", &P::TCPPort, ProtocolTcp),
    Text("注册包", "EditTCP", &P::TCPRegister, 3, ProtocolTcp, PacketLength, true),
    Text("心跳包", "EditTCPHart", &P::TCPHart, 3, ProtocolTcp, PacketLength),
    Heartbeat("EditTCPHartStep", &P::TCPHartStep, ProtocolTcp),
    Choice("数据协议转换", "ComboBoxTCPModbus", &P::TCPModbus, 3, ProtocolTcp, ModbusItems),

    Quad("服务器IP", "EditTCPServerIP", &P::TCPServerIP, vrAddress),
    Port("端口号", "EditTCPServerPort", &P::TCPServerPort, ProtocolTcpServer),
    Quad("网关IP", "EditTCPServerGate", &P::TCPServerGate, vrAddress),
    Quad("子网掩码", "EditTCPServerMas", &P::TCPServerMas, vrMask),
    Choice("数据协议转换", "ComboBoxTCPServerModbus", &P::TCPServerModbus, 3, ProtocolTcpServer, ModbusItems),

    Text("MQTT域名", "EditMQTTAddr", &P::MQTTAddr, 3, ProtocolMqtt, HostLength),
    Port("MQTT端口号", "EditMQTTPort", &P::MQTTPort, ProtocolMqtt),
    Text("MQTT账号", "EditMQTTUser", &P::MQTTUser, 3, ProtocolMqtt, AccountLength),
    Text("MQTT密码", "EditMQTTPsw", &P::MQTTPsw, 3, ProtocolMqtt, AccountLength),
    Heartbeat("EditMQTTHartStep", &P::MQTTHartStep, ProtocolMqtt),
    Text("客户ID", "EditMQTTUserID", &P::MQTTUserID, 3, ProtocolMqtt, AccountLength),
    Text("订阅消息主题", "EditMQTTInTheme", &P::MQTTInTheme, 3, ProtocolMqtt, PacketLength),
    Text("发布消息主题", "EditMQTTOutTheme", &P::MQTTOutTheme, 3, ProtocolMqtt, PacketLength),
    Choice("通讯转换", "ComboBoxMQTTModbus", &P::MQTTModbus, 3, ProtocolMqtt, ModbusItems),

    Text("HTTP域名", "EditHTTPAddr", &P::HTTPAddr, 3, ProtocolHttp, HostLength),
    Port("HTTP端口号", "EditHTTPPort", &P::HTTPPort, ProtocolHttp),
    Text("HTTP Head", "EditHTTPHead", &P::HTTPHead, 3, ProtocolHttp, PacketLength),
    Choice("提交请求方法", "ComboBoxHTTPMethod", &P::HTTPMethod, 3, ProtocolHttp, HTTPMethodItems),
    Heartbeat("EditHTTPHartStep", &P::HTTPHartStep, ProtocolHttp),
    Text("URL", "EditHTTPUrl", &P::HTTPUrl, 3, ProtocolHttp, UrlLength),
};

// Looked up by its control name; callers compare addresses with it to tell the protocol choice
// from the other index field, parity.
const TFieldRule& ProtocolRule() { return *FindFieldRule("ComboBoxProtocol"); }

bool Travels(const TFieldRule& rule, int protocol)
{
    // A rule applies when its field is common to every write or belongs to the chosen protocol;
    // with MQTT chosen, CheckParams skips the TCP and HTTP rules.
    return rule.Protocol == ProtocolNone || rule.Protocol == protocol;
}

// The value of a string of 1 to 9 decimal digits; -1 for anything else.
long long Digits(std::string_view text)
{
    // Nine digits keep the value below 10^9, well inside int. Signs, spaces and an empty text all
    // give -1, and "70000" gives 70000 for the range check to refuse.
    if (text.empty() || text.size() > 9)
        return -1;
    long long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

// The 32 bits of a dotted quad; nothing for anything else. A part with a
// leading zero is refused: some readers take it as octal.
std::optional<std::uint32_t> DottedQuad(std::string_view text)
{
    std::uint32_t bits = 0;
    for (int part = 0; part < 4; ++part) {
        // The first three parts end at a dot and the fourth takes the rest, so "1.2.3.4.5" leaves
        // "4.5" as the last part, which Digits refuses.
        std::size_t dot = part < 3 ? text.find('.') : text.size();
        if (dot == std::string_view::npos)
            return std::nullopt;
        std::string_view number = text.substr(0, dot);
        // More than three characters is refused before Digits; "01" passes Digits but fails the
        // leading-zero test.
        long long value = number.size() <= 3 ? Digits(number) : -1;
        if (value < 0 || value > 255 || (number.size() > 1 && number[0] == '0'))
            return std::nullopt;
        bits = bits << 8 | static_cast<std::uint32_t>(value);
        text.remove_prefix(part < 3 ? dot + 1 : dot);
    }
    return bits;
}

// A mask is one bits then zero bits, and at least one one bit.
bool IsMask(std::uint32_t bits)
{
    const std::uint32_t host = ~bits;
    return bits != 0 && (host & (host + 1)) == 0;
}

// A problem's text, naming "none" too where the field may be left unset.
AnsiString OrNone(const TFieldRule& rule, const AnsiString& problem)
{
    return rule.NoneAllowed ? problem + "，或none（不设置）" : problem;
}

AnsiString NumberProblem(const TFieldRule& rule)
{
    AnsiString range = Format("%d到%d之间的整数", rule.Min, rule.Max);
    // A rule where 0 switches off names 0 in its message, not "none".
    if (rule.ZeroIsOff)
        return "必须是0（关闭）或" + range;
    return OrNone(rule, "必须是" + range);
}

int IndexOf(std::span<const char* const> items, std::string_view value)
{
    for (std::size_t i = 0; i < items.size(); ++i)
        if (value == items[i])
            return static_cast<int>(i);
    return -1;
}

// In the callers that reach here, a null Field means parity, since Assign and FieldCount skip the
// protocol rule.
void SetFieldValue(const TFieldRule& rule, TModuleParams& params, const AnsiString& value)
{
    if (rule.Field) {
        params.*rule.Field = value;
        return;
    }
    // The parity field: the item's number, as the file and the commands carry it.
    long long index = Digits(value.view());
    // Only one digit below the item count is taken; anything else stores -1, which FieldValue
    // renders as "-1" and vrIndex then refuses in CheckParams.
    params.ComParity = value.Length() == 1 && index >= 0 && index < static_cast<long long>(rule.Items.size())
                           ? static_cast<int>(index)
                           : -1;
}

// The file's lines and what each must begin with.
const char* const LinePrefixes[] = {"IND:DATA UART=", "IND:DATA WIFI=", "IND:DATA DSC="};

// Always returns at least one part: "" gives one empty part, "a,,b" gives three.
std::vector<AnsiString> Split(std::string_view text, char separator)
{
    std::vector<AnsiString> parts;
    for (;;) {
        std::size_t at = text.find(separator);
        parts.emplace_back(text.substr(0, at));
        if (at == std::string_view::npos)
            return parts;
        text.remove_prefix(at + 1);
    }
}

// A null field makes FileMessage name only the line.
TRuleFailure LineFailure(int line, const AnsiString& problem) { return {nullptr, line, problem}; }

TRuleFailure CountFailure(int line, std::size_t expected, std::size_t found)
{
    return LineFailure(line, Format("应有%d个字段，实有%d个（值里不能有逗号）", static_cast<int>(expected),
                                    static_cast<int>(found)));
}

// Puts the values of one line into the fields of its rules, in order.
void Assign(std::vector<AnsiString>::const_iterator value, int line, int protocol, TModuleParams& params)
{
    // The caller has already matched the value count against FieldCount with the same test, so
    // value never runs past the end.
    for (const TFieldRule& rule : Rules)
        if (rule.Line == line && rule.Protocol == protocol && &rule != &ProtocolRule())
            SetFieldValue(rule, params, *value++);
}

std::size_t FieldCount(int line, int protocol)
{
    std::size_t n = 0;
    for (const TFieldRule& rule : Rules)
        n += rule.Line == line && rule.Protocol == protocol && &rule != &ProtocolRule();
    return n;
}

// The DSC line after its prefix: the protocol and its layout's fields, each
// followed by ",". Nothing when they fill params.
std::optional<TRuleFailure> ReadDscLine(std::string_view rest, TModuleParams& params)
{
    constexpr int line = 3;
    if (rest.empty())
        return TRuleFailure{&ProtocolRule(), line, ValueProblem(ProtocolRule(), "")};
    if (rest.back() != ',')
        return LineFailure(line, "的每个字段后都应有逗号");
    // Every field ends with a comma, so the last one is dropped before the split; otherwise a
    // final empty part would be counted.
    rest.remove_suffix(1);
    std::vector<AnsiString> values = Split(rest, ',');
    int protocol = IndexOf(ProtocolItems, values[0].view());
    // The text "tcps" is also taken as the server protocol.
    if (values[0] == "tcps")
        protocol = ProtocolTcpServer;
    if (protocol == ProtocolNone)
        return TRuleFailure{&ProtocolRule(), line, ValueProblem(ProtocolRule(), "-1")};
    // The tcp server layout carries the constant 10 between the mask and
    // the modbus choice.
    const bool server = protocol == ProtocolTcpServer;
    // The protocol name, the layout's fields, and for the server the constant: 1 + 5 + 1 = 7
    // values, the constant at index 5 after name, IP, port, gateway and mask.
    const std::size_t expected = 1 + FieldCount(line, protocol) + (server ? 1 : 0);
    if (values.size() != expected)
        return CountFailure(line, expected, values.size());
    if (server) {
        if (values[5] != "10")
            return LineFailure(line, "的第6个字段应为10");
        // Removing the constant lines the remaining values up with the server rules.
        values.erase(values.begin() + 5);
    }
    // The protocol is set before the fields so the record holds the layout the values belong to.
    params.SetProtocol(protocol);
    Assign(values.begin() + 1, line, protocol, params);
    return std::nullopt;
}

}  // namespace

std::span<const TFieldRule> FieldRules() { return Rules; }

const TFieldRule* FindFieldRule(const char* control)
{
    // A linear search by control name; the first matching rule is returned.
    for (const TFieldRule& rule : Rules)
        if (std::strcmp(rule.Control, control) == 0)
            return &rule;
    return nullptr;
}

AnsiString FieldValue(const TFieldRule& rule, const TModuleParams& params)
{
    if (rule.Field)
        return params.*rule.Field;
    // The two index fields are stored as ints and given back as decimal text, so ValueProblem
    // treats every field as text.
    return IntToStr(&rule == &ProtocolRule() ? params.Protocol : params.ComParity);
}

AnsiString ValueProblem(const TFieldRule& rule, const AnsiString& value)
{
    const std::string_view text = value.view();
    // The module's separators: a value holding one would shift every field after it.
    if (text.find(',') != std::string_view::npos)
        return "不能含有逗号";
    if (text.find_first_of("\r\n") != std::string_view::npos)
        return "不能含有换行";
    // Empty is refused for every rule except text rules marked MayBeEmpty.
    if (text.empty() && !(rule.Rule == vrText && rule.MayBeEmpty))
        return "不能为空";
    if (rule.NoneAllowed && text == "none")
        return AnsiString();
    switch (rule.Rule) {
    case vrText:
        // Length counts bytes, not characters.
        if (value.Length() > rule.MaxLength)
            return Format("不能超过%d个字节（一个汉字占2个）", rule.MaxLength);
        return AnsiString();
    case vrItem:
        return IndexOf(rule.Items, text) >= 0 ? AnsiString() : AnsiString("不是列表中的一项");
    case vrIndex: {
        long long index = Digits(text);
        return index >= 0 && index < static_cast<long long>(rule.Items.size()) ? AnsiString()
                                                                                : AnsiString("不是列表中的一项");
    }
    case vrNumber: {
        long long number = Digits(text);
        // Digits gives -1 for non-digits, and every Min in the table is at least 1, so bad text is
        // refused unless it is 0 where ZeroIsOff.
        if ((number >= rule.Min && number <= rule.Max) || (rule.ZeroIsOff && number == 0))
            return AnsiString();
        return NumberProblem(rule);
    }
    case vrAddress:
        return DottedQuad(text) ? AnsiString() : OrNone(rule, "必须是IP地址，如192.168.1.10");
    case vrMask: {
        std::optional<std::uint32_t> bits = DottedQuad(text);
        return bits && IsMask(*bits) ? AnsiString() : OrNone(rule, "必须是子网掩码，如255.255.255.0");
    }
    }
    // Reached only for a rule kind the switch does not name.
    return AnsiString();
}

std::optional<TRuleFailure> CheckParams(const TModuleParams& params)
{
    // Walks the table in command order and stops at the first broken rule, so the user hears of
    // one field at a time.
    for (const TFieldRule& rule : Rules) {
        if (!Travels(rule, params.Protocol))
            continue;
        AnsiString problem = ValueProblem(rule, FieldValue(rule, params));
        if (!problem.IsEmpty())
            return TRuleFailure{&rule, rule.Line, problem};
    }
    return std::nullopt;
}

std::optional<TRuleFailure> ReadParamFileText(const AnsiString& text, TModuleParams& params)
{
    std::string_view whole = text.view();
    // An editor may end the last line.
    if (!whole.empty() && whole.back() == '\n')
        whole.remove_suffix(1);
    std::vector<AnsiString> lines = Split(whole, '\n');
    // The copy takes every value the file does not carry, such as the other protocols' fields, and
    // params stays untouched on any failure.
    TModuleParams read = params;
    for (int line = 1; line <= 3; ++line) {
        if (static_cast<std::size_t>(line) > lines.size())
            return LineFailure(line, "不存在");
        std::string_view content = lines[static_cast<std::size_t>(line - 1)].view();
        std::string_view prefix = LinePrefixes[line - 1];
        // substr cuts the line at its length, so a line shorter than its prefix simply fails to
        // match.
        if (content.substr(0, prefix.size()) != prefix)
            return LineFailure(line, Format("应以“%s”开头", prefix.data()));
        content.remove_prefix(prefix.size());
        if (line == 3) {
            if (auto failure = ReadDscLine(content, read))
                return failure;
            continue;
        }
        std::vector<AnsiString> values = Split(content, ',');
        const std::size_t expected = FieldCount(line, ProtocolNone);
        if (values.size() != expected)
            return CountFailure(line, expected, values.size());
        Assign(values.begin(), line, ProtocolNone, read);
    }
    if (lines.size() > 3)
        return LineFailure(4, "是多余的：参数文件只有3行");
    // Values are checked only after all three lines are read, so a broken field is reported after
    // any broken line structure.
    if (auto failure = CheckParams(read))
        return failure;
    params = read;
    return std::nullopt;
}

AnsiString FieldMessage(const TRuleFailure& failure)
{
    // Needs a failure with a field; FileMessage checks this before calling it.
    return Format("“%s”%s。", failure.Field->Label, failure.Problem);
}

AnsiString FileMessage(const TRuleFailure& failure)
{
    AnsiString where = Format("参数文件第%d行", failure.Line);
    if (!failure.Field)
        return where + failure.Problem + "。";
    return where + FieldMessage(failure);
}
