#include "ConfigText.h"

#include <cstring>
#include <span>
#include <string_view>

namespace {

using ItemList = std::span<const char* const>;

// One field of a DSC layout. Separator is what follows the field in both the
// command and the answer when another field comes after it: the tcp server
// layout carries the constant "10" between the mask and the modbus choice.
struct DscField {
    AnsiString TModuleParams::*Value;
    ItemList Items;  // empty for a text field
    const char* Separator = ",";
};

struct DscLayout {
    std::span<const DscField> Fields;  // after the protocol field
    int Fillers;                       // "none" fields that pad the command to ten
};

constexpr DscField TcpFields[] = {
    {&TModuleParams::TCPAddr, {}},
    {&TModuleParams::TCPPort, {}},
    {&TModuleParams::TCPRegister, {}},
    {&TModuleParams::TCPHart, {}},
    {&TModuleParams::TCPHartStep, {}},
    {&TModuleParams::TCPModbus, ModbusItems},
};
constexpr DscField TcpServerFields[] = {
    {&TModuleParams::TCPServerIP, {}},
    {&TModuleParams::TCPServerPort, {}},
    {&TModuleParams::TCPServerGate, {}},
    {&TModuleParams::TCPServerMas, {}, ",10,"},
    {&TModuleParams::TCPServerModbus, ModbusItems},
};
constexpr DscField MqttFields[] = {
    {&TModuleParams::MQTTAddr, {}},
    {&TModuleParams::MQTTPort, {}},
    {&TModuleParams::MQTTUser, {}},
    {&TModuleParams::MQTTPsw, {}},
    {&TModuleParams::MQTTHartStep, {}},
    {&TModuleParams::MQTTUserID, {}},
    {&TModuleParams::MQTTInTheme, {}},
    {&TModuleParams::MQTTOutTheme, {}},
    {&TModuleParams::MQTTModbus, ModbusItems},
};
constexpr DscField HttpFields[] = {
    {&TModuleParams::HTTPAddr, {}},
    {&TModuleParams::HTTPPort, {}},
    {&TModuleParams::HTTPHead, {}},
    {&TModuleParams::HTTPMethod, HTTPMethodItems},
    {&TModuleParams::HTTPHartStep, {}},
    {&TModuleParams::HTTPUrl, {}},
};

// Indexed by the protocol index.
constexpr DscLayout DscLayouts[] = {
    {TcpFields, 3},
    {TcpServerFields, 3},
    {MqttFields, 0},
    {HttpFields, 3},
};

const DscLayout* LayoutOf(int protocol)
{
    if (protocol < 0 || protocol >= static_cast<int>(std::size(DscLayouts)))
        return nullptr;
    return &DscLayouts[protocol];
}

// The seven UART fields joined by ",", as the command and the answer carry them.
AnsiString UartFields(const TModuleParams& p)
{
    return p.ComBaud + "," + p.ComData + "," + IntToStr(p.ComParity) + "," + p.ComStop + "," +
           p.ComStep + "," + p.ComHartStep + "," + p.ComHart;
}

AnsiString WifiFields(const TModuleParams& p) { return p.WIFIName + "," + p.WIFIPsw; }

// The fields of the chosen layout joined by their separators, without a
// trailing one; empty when no protocol is chosen.
AnsiString DscFields(const TModuleParams& p, const DscLayout& layout)
{
    AnsiString text = p.Protocol == ProtocolTcpServer ? AnsiString("tcps") : p.ProtocolText;
    const char* separator = ",";
    for (const DscField& field : layout.Fields) {
        text += separator;
        text += p.*field.Value;
        separator = field.Separator;
    }
    return text;
}

// The parser's remainder: the part of the text not yet read.
class Remainder {
public:
    explicit Remainder(std::string_view text) : rest_(text) {}

    // The remainder up to the first terminator into value; false, with value
    // empty, when there is none: the field was cut short.
    bool CutAt(std::string_view terminator, AnsiString& value) const
    {
        std::size_t at = rest_.find(terminator);
        value = at == std::string_view::npos ? AnsiString() : AnsiString(rest_.substr(0, at));
        return at != std::string_view::npos;
    }

    // Drops everything up to and including the first mark; all of it when there is none.
    void SkipPast(std::string_view mark)
    {
        std::size_t at = rest_.find(mark);
        rest_ = at == std::string_view::npos ? std::string_view() : rest_.substr(at + mark.size());
    }

private:
    std::string_view rest_;
};

// What follows the first mark in the whole text; empty when there is none.
Remainder After(std::string_view text, std::string_view mark)
{
    Remainder r(text);
    r.SkipPast(mark);
    return r;
}

int IndexOf(ItemList items, const AnsiString& value)
{
    for (std::size_t i = 0; i < items.size(); ++i)
        if (value == items[i])
            return static_cast<int>(i);
    return -1;
}

// Reads fields from a remainder into a record. A field only takes a value
// that its terminator ends: a text cut short (an answer that came in pieces,
// a truncated file) would hold only the beginning of the value, so the field
// keeps its old one. A choice field also only ever takes one of its items.
class FieldReader {
public:
    void Text(AnsiString& field, const Remainder& r, std::string_view terminator)
    {
        AnsiString value;
        if (Cut(r, terminator, value))
            field = value;
    }
    void Choice(AnsiString& field, ItemList items, const Remainder& r, std::string_view terminator)
    {
        AnsiString value;
        if (Cut(r, terminator, value) && IndexOf(items, value) >= 0)
            field = value;
    }
    bool Cut(const Remainder& r, std::string_view terminator, AnsiString& value)
    {
        if (r.CutAt(terminator, value))
            return true;
        complete_ = false;
        return false;
    }
    void CutShort() { complete_ = false; }
    // Every field read so far was whole.
    bool Complete() const { return complete_; }

private:
    bool complete_ = true;
};

}  // namespace

void TModuleParams::SetProtocol(int index)
{
    if (index < 0 || index >= static_cast<int>(ProtocolItems.size())) {
        Protocol = ProtocolNone;
        ProtocolText = AnsiString();
        return;
    }
    Protocol = index;
    ProtocolText = ProtocolItems[index];
}

AnsiString TModuleParams::BuildConfigText(std::uint8_t step) const
{
    const DscLayout* layout = LayoutOf(Protocol);
    switch (step) {
    case 0:
        return "AT+UARTCFG@" + UartFields(*this) + "\n";
    case 1:
        return "AT+WIFI@" + WifiFields(*this) + "\n";
    case 2: {
        // Without a protocol the module gets the bare command, no line end.
        AnsiString text = "AT+DSCADDR@";
        if (!layout)
            return text;
        text += DscFields(*this, *layout);
        for (int i = 0; i < layout->Fillers; ++i)
            text += ",none";
        return text + "\n";
    }
    case 9:
        return "AT+REBOOT\n";
    case 10: {
        AnsiString text = "IND:DATA UART=" + UartFields(*this) + "\nIND:DATA WIFI=" + WifiFields(*this) +
                          "\nIND:DATA DSC=";
        if (layout)
            text += DscFields(*this, *layout) + ",";
        return text;
    }
    default:
        return AnsiString();
    }
}

int TModuleParams::ParseConfigText(const char* text) { return ReadConfigText(text).Protocol; }

TModuleParams::TParseResult TModuleParams::ReadConfigText(const char* text)
{
    const std::string_view whole = text ? std::string_view(text) : std::string_view();
    FieldReader read;

    const bool hasUart = whole.find("DATA UART=") != std::string_view::npos;
    Remainder uart = After(whole, "DATA UART=");
    read.Choice(ComBaud, ComBaudItems, uart, ",");
    uart.SkipPast(",");
    read.Choice(ComData, ComDataItems, uart, ",");
    uart.SkipPast(",");
    // A text without a UART line is no answer: its empty parity field fails
    // to convert. A parity field cut short is only left as it is.
    AnsiString parityText;
    if (read.Cut(uart, ",", parityText) || !hasUart) {
        const int parity = StrToInt(parityText);
        ComParity = parity >= 0 && parity < static_cast<int>(ComParityItems.size()) ? parity : -1;
    }
    uart.SkipPast(",");
    read.Choice(ComStop, ComStopItems, uart, ",");
    uart.SkipPast(",");
    read.Text(ComStep, uart, ",");
    uart.SkipPast(",");
    read.Text(ComHartStep, uart, ",");
    uart.SkipPast(",");
    read.Text(ComHart, uart, "\nIND:DATA WIFI=");

    Remainder wifi = After(whole, "\nIND:DATA WIFI=");
    read.Text(WIFIName, wifi, ",");
    wifi.SkipPast(",");
    read.Text(WIFIPsw, wifi, "\nIND:DATA DSC=");

    Remainder dsc = After(whole, "\nIND:DATA DSC=");
    AnsiString protocol;
    read.Cut(dsc, ",", protocol);
    const int chosen = IndexOf(ProtocolItems, protocol);
    if (chosen >= 0)
        SetProtocol(chosen);
    else if (protocol == "tcps")
        SetProtocol(ProtocolTcpServer);
    else
        // Which fields an unknown protocol has is not known, so its line
        // never counts as whole.
        read.CutShort();
    dsc.SkipPast(",");

    const DscLayout* layout = LayoutOf(Protocol);
    if (!layout)
        return {Protocol, false};
    for (std::size_t i = 0; i < layout->Fields.size(); ++i) {
        const DscField& field = layout->Fields[i];
        if (field.Items.empty())
            read.Text(this->*field.Value, dsc, ",");
        else
            read.Choice(this->*field.Value, field.Items, dsc, ",");
        if (i + 1 < layout->Fields.size())
            dsc.SkipPast(field.Separator);
    }
    return {Protocol, read.Complete()};
}

bool IsWholeConfigAnswer(const char* text)
{
    // The UART line's start may still be on its way.
    if (!text || !std::strstr(text, "DATA UART="))
        return false;
    TModuleParams scratch;
    try {
        return scratch.ReadConfigText(text).Complete;
    } catch (const EConvertError&) {
        // Its parity field is no number: no more bytes can mend that.
        return true;
    }
}
