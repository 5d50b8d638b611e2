#include "ConfigText.h"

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

    // The remainder up to the first terminator; empty when there is none.
    AnsiString CutAt(std::string_view terminator) const
    {
        std::size_t at = rest_.find(terminator);
        return at == std::string_view::npos ? AnsiString() : AnsiString(rest_.substr(0, at));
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

// A choice field only ever takes one of its items; anything else keeps the old value.
void AssignChoice(AnsiString& field, ItemList items, const AnsiString& value)
{
    if (IndexOf(items, value) >= 0)
        field = value;
}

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

int TModuleParams::ParseConfigText(const char* text)
{
    const std::string_view whole = text ? std::string_view(text) : std::string_view();

    Remainder uart = After(whole, "DATA UART=");
    AssignChoice(ComBaud, ComBaudItems, uart.CutAt(","));
    uart.SkipPast(",");
    AssignChoice(ComData, ComDataItems, uart.CutAt(","));
    uart.SkipPast(",");
    const int parity = StrToInt(uart.CutAt(","));
    ComParity = parity >= 0 && parity < static_cast<int>(ComParityItems.size()) ? parity : -1;
    uart.SkipPast(",");
    AssignChoice(ComStop, ComStopItems, uart.CutAt(","));
    uart.SkipPast(",");
    ComStep = uart.CutAt(",");
    uart.SkipPast(",");
    ComHartStep = uart.CutAt(",");
    uart.SkipPast(",");
    ComHart = uart.CutAt("\nIND:DATA WIFI=");

    Remainder wifi = After(whole, "\nIND:DATA WIFI=");
    WIFIName = wifi.CutAt(",");
    wifi.SkipPast(",");
    WIFIPsw = wifi.CutAt("\nIND:DATA DSC=");

    Remainder dsc = After(whole, "\nIND:DATA DSC=");
    const AnsiString protocol = dsc.CutAt(",");
    const int chosen = IndexOf(ProtocolItems, protocol);
    if (chosen >= 0)
        SetProtocol(chosen);
    else if (protocol == "tcps")
        SetProtocol(ProtocolTcpServer);
    dsc.SkipPast(",");

    const DscLayout* layout = LayoutOf(Protocol);
    if (!layout)
        return Protocol;
    for (std::size_t i = 0; i < layout->Fields.size(); ++i) {
        const DscField& field = layout->Fields[i];
        const AnsiString value = dsc.CutAt(",");
        if (field.Items.empty())
            this->*field.Value = value;
        else
            AssignChoice(this->*field.Value, field.Items, value);
        if (i + 1 < layout->Fields.size())
            dsc.SkipPast(field.Separator);
    }
    return Protocol;
}
