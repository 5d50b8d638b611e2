// The serial ports of the machine: the registry's serial-device map merged
// with the setup interface's COM-port devices (which add descriptions),
// sorted by port number, and the helpers that read and make COMn names.
//
// Threads: a list belongs to the thread that made it; the static name
// helpers may be called from any thread.
#pragma once

#include <memory>
#include <vector>

#include "Classes.h"
#include "SysUtils.h"

namespace TamrikComm {

class TTamrikSerialPortInfo : public TObject {
    PLATFORM_CLASS(TTamrikSerialPortInfo, TObject)
public:
    TTamrikSerialPortInfo() = default;
    TTamrikSerialPortInfo(const TTamrikSerialPortInfo& other) : TObject() { Assign(other); }
    TTamrikSerialPortInfo& operator=(const TTamrikSerialPortInfo& other)
    {
        Assign(other);
        return *this;
    }
    void Assign(const TTamrikSerialPortInfo& other);

    AnsiString PortName;
    AnsiString ClassGuid;
    AnsiString ClassDescription;
    AnsiString InstanceId;
    AnsiString DeviceDescription;
    AnsiString FriendlyName;
    AnsiString LocationInformation;
    AnsiString DriverKey;
};

class TTamrikSerialPortList : public TObject {
    PLATFORM_CLASS(TTamrikSerialPortList, TObject)
public:
    // Lists the ports anew from the registry map and the setup interface.
    virtual void EnumPortsA();

    int _FGetSPCount() const { return static_cast<int>(items_.size()); }
    // Raises EListError "List index out of bounds (%d)" for a bad index.
    TTamrikSerialPortInfo* _FGetSPInfo(int i) const;
    AnsiString _FGetPortName(int i) const { return _FGetSPInfo(i)->PortName; }
    // First port of that name regardless of case, or nullptr.
    TTamrikSerialPortInfo* PortByName(const AnsiString& name) const;

    // Builds the list from what the two sources gave: the registry map's
    // port names, in its order, and the setup interface's devices, each
    // merged into the port of its name or appended. A port known only to
    // the registry keeps its descriptions empty; whoever shows the list
    // shows such a port by its name.
    void _Build(const std::vector<AnsiString>& registryPorts, const std::vector<TTamrikSerialPortInfo>& devices);
    // Port number order; unnumbered names after numbered ones, by the
    // locale's case-sensitive order.
    static int _SortCompare(const TTamrikSerialPortInfo& a, const TTamrikSerialPortInfo& b);

private:
    static std::vector<AnsiString> _FromRegistry();
    static std::vector<TTamrikSerialPortInfo> _FromSetupAPI();

    std::vector<std::unique_ptr<TTamrikSerialPortInfo>> items_;
};

// A port list made at construction, with the port-name helpers.
class TCommSerialPortInfo {
public:
    TCommSerialPortInfo();
    virtual ~TCommSerialPortInfo() = default;
    TCommSerialPortInfo(const TCommSerialPortInfo&) = delete;
    TCommSerialPortInfo& operator=(const TCommSerialPortInfo&) = delete;

    void Refresh() { PortList->EnumPortsA(); }

    // n of a name COMn ("COM" in any case, then only a decimal number as
    // strtol reads it); 0 for every other name and for negative numbers.
    static int PortNo(const AnsiString& name);
    // "COMn" for n > 0, else empty.
    static AnsiString PortName(int n);

    std::unique_ptr<TTamrikSerialPortList> PortList;
};

}  // namespace TamrikComm
