// The module's parameter set and the two texts that carry it: the AT commands
// the program sends to the module, and the module's answer to "AT+CQ\n", which
// is also the content of the parameter file. Pure text processing on a plain
// record, free of windows.h: the main window maps its controls onto the record.
// Every text is 8-bit GBK bytes; "\n" is a bare LF, never CR.
#pragma once

#include "SysUtils.h"

#include <array>
#include <cstdint>

// Commands without parameters and the markers that tell the module's answers apart.
inline constexpr const char* ReadConfigCommand = "AT+CQ\n";
inline constexpr const char* ConfigModeCommand = "+++\n";
inline constexpr const char* TransparentModeCommand = "---\n";
inline constexpr const char* ConfigAnswerMark = "IND:DATA UART";
inline constexpr const char* AcknowledgeMark = "IND:DATA=";

// Item lists of the choice and index fields, in the order of their combo boxes.
inline constexpr std::array<const char*, 12> ComBaudItems = {
    "2400", "4800", "9600", "14400", "19200", "28800",
    "38400", "57600", "115200", "230400", "460800", "921600"};
inline constexpr std::array<const char*, 4> ComDataItems = {"5", "6", "7", "8"};
inline constexpr std::array<const char*, 3> ComParityItems = {"NONE", "ODD", "EVEN"};
inline constexpr std::array<const char*, 3> ComStopItems = {"1", "1.5", "2"};
inline constexpr std::array<const char*, 4> ProtocolItems = {"tcp", "tcp server", "mqtt", "http"};
inline constexpr std::array<const char*, 2> ModbusItems = {"none", "modbus"};
inline constexpr std::array<const char*, 2> HTTPMethodItems = {"get", "post"};

// Protocol indexes; -1 means that nothing is chosen.
enum : int { ProtocolNone = -1, ProtocolTcp = 0, ProtocolTcpServer = 1, ProtocolMqtt = 2, ProtocolHttp = 3 };

// One value per configuration control. Text fields are free text; choice fields
// are normally one of their item list (the builder writes whatever they hold,
// the parser only assigns an item); ComParity and Protocol are item indexes.
// "none" is the module's word for a value that is not set. Numeric values are
// texts and their ranges are not checked.
struct TModuleParams {
    // UART
    AnsiString ComBaud = "9600";
    AnsiString ComData = "8";
    int ComParity = 0;
    AnsiString ComStop = "1";
    AnsiString ComStep = "100";
    AnsiString ComHartStep = "0";
    AnsiString ComHart = "none";
    // WIFI
    AnsiString WIFIName = "none";
    AnsiString WIFIPsw = "none";
    // DSC: the index picks the layout that travels; the text is what the
    // protocol combo box shows and is written as the layout's first field
    // (except for the tcp server layout, which always says "tcps").
    int Protocol = ProtocolTcp;
    AnsiString ProtocolText = "tcp";
    // DSC tcp
    AnsiString TCPAddr = "none";
    AnsiString TCPPort = "none";
    AnsiString TCPRegister;
    AnsiString TCPHart = "none";
    AnsiString TCPHartStep = "300";
    AnsiString TCPModbus = "none";
    // DSC tcp server
    AnsiString TCPServerIP = "none";
    AnsiString TCPServerPort = "none";
    AnsiString TCPServerGate = "none";
    AnsiString TCPServerMas = "none";
    AnsiString TCPServerModbus = "none";
    // DSC mqtt
    AnsiString MQTTAddr = "none";
    AnsiString MQTTPort = "none";
    AnsiString MQTTUser = "none";
    AnsiString MQTTPsw = "none";
    AnsiString MQTTHartStep = "300";
    AnsiString MQTTUserID = "none";
    AnsiString MQTTInTheme = "none";
    AnsiString MQTTOutTheme = "none";
    AnsiString MQTTModbus = "none";
    // DSC http
    AnsiString HTTPAddr = "none";
    AnsiString HTTPPort = "none";
    AnsiString HTTPHead = "none";
    AnsiString HTTPMethod = "get";
    AnsiString HTTPHartStep = "300";
    AnsiString HTTPUrl = "none";

    // Step 0 "AT+UARTCFG@...", 1 "AT+WIFI@...", 2 "AT+DSCADDR@...",
    // 9 "AT+REBOOT\n", 10 the export text; every other step gives "".
    // Values are written unchanged: a "," inside one shifts the fields the
    // module reads.
    AnsiString BuildConfigText(std::uint8_t step) const;

    // Reads a module answer or a parameter file's text (up to its first zero
    // byte; nullptr reads as empty) into the record. Returns the protocol
    // index in force afterwards, whose panel the window shows (-1: leave the
    // panels as they are). A field whose terminator is missing (the text was
    // cut short inside it or before it) keeps its value. Raises
    // EConvertError when the parity field is not an integer, or when there is
    // no UART line at all; ComBaud and ComData are updated by then, nothing
    // else.
    int ParseConfigText(const char* text);

    // ParseConfigText that also tells whether every field of the answer was
    // whole: the UART and WIFI lines and a DSC line with every field of a
    // protocol it names.
    struct TParseResult {
        int Protocol;
        bool Complete;
    };
    TParseResult ReadConfigText(const char* text);

    // Selects an item of ProtocolItems, as choosing it in the combo box does.
    void SetProtocol(int index);
};

// Whether a module answer to "AT+CQ\n" has come whole, so that nothing more
// of it is to be waited for: every field of its three lines is there (see
// ReadConfigText), or its parity field is no number, which no more bytes mend.
bool IsWholeConfigAnswer(const char* text);
