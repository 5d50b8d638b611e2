/*
 * Builds the machine's list of serial ports from two sources and keeps it sorted. _FromRegistry
 * reads the port names in the registry's serial-device map, and _FromSetupAPI reads the present
 * COM-port interface devices together with their descriptions. EnumPortsA hands both results to
 * _Build, which clears the list, adds the registry names, merges each device into the entry of the
 * same name (case ignored) or appends it, and then sorts with _SortCompare. The list owns its
 * entries through unique_ptr, so pointers from _FGetSPInfo or PortByName stay valid only until the
 * next enumeration. TCommSerialPortInfo enumerates on construction and on Refresh, and supplies
 * the COMn parsing and formatting.
 */
#include "TamrikEnumSerial.h"

#include <windows.h>
#include <setupapi.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace TamrikComm {

PLATFORM_CLASS_INFO(TTamrikSerialPortInfo, TObject)
PLATFORM_CLASS_INFO(TTamrikSerialPortList, TObject)

namespace {

// The COM-port device interface class.
const GUID kComPortInterface = {0x86E0D1E0, 0x8089, 0x11D0, {0x9C, 0xE4, 0x08, 0x00, 0x3E, 0x30, 0x1F, 0x73}};

// Text of a buffer the system filled with `bytes` bytes, which need not end
// with a zero.
AnsiString WideText(const wchar_t* text, size_t bytes)
{
    // An odd byte count is rounded down to whole characters, and the scan stops at the first zero
    // or at the end. For example, 10 bytes holding L"COM3" and a terminator give chars 5, length 4
    // and the text COM3.
    size_t chars = bytes / sizeof(wchar_t);
    size_t length = 0;
    while (length < chars && text[length] != L'\0')
        ++length;
    return WideToGbk(std::wstring(text, length));
}

AnsiString GuidText(const GUID& g)
{
    // Produces the braced, upper-case registry form: Data1 as 8 hex digits, Data2 and Data3 as 4
    // each, then the eight Data4 bytes as two-digit pairs, with a hyphen after the first two.
    return Format("{%08lX-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", static_cast<unsigned long>(g.Data1),
                  g.Data2, g.Data3, g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5],
                  g.Data4[6], g.Data4[7]);
}

// A string value of an open key, or empty.
AnsiString RegistryString(HKEY key, const wchar_t* name)
{
    wchar_t buffer[1024];
    DWORD type = 0;
    // The size goes in as the buffer's 2048 bytes and comes back as the bytes written. A longer
    // value makes the call fail, so the result is empty, just as for a missing value or a
    // non-string type.
    DWORD bytes = sizeof(buffer);
    if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &bytes) != ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ))
        return {};
    return WideText(buffer, bytes);
}

AnsiString DeviceProperty(HDEVINFO set, SP_DEVINFO_DATA& device, DWORD property)
{
    wchar_t buffer[1024];
    DWORD bytes = 0;
    // The property type is not asked for. The reported size is clipped to the buffer before use,
    // so the scan never reads past it.
    if (!SetupDiGetDeviceRegistryPropertyW(set, &device, property, nullptr, reinterpret_cast<BYTE*>(buffer),
                                           sizeof(buffer), &bytes))
        return {};
    return WideText(buffer, std::min<size_t>(bytes, sizeof(buffer)));
}

// Owns a device information set and destroys it when the scope ends, so every early return in
// _FromSetupAPI frees it. An INVALID_HANDLE_VALUE from a failed query is left alone.
struct DevInfoSet {
    HDEVINFO h;
    ~DevInfoSet()
    {
        if (h != INVALID_HANDLE_VALUE)
            SetupDiDestroyDeviceInfoList(h);
    }
};

// Closes an open key at scope end. Both nullptr (never opened) and INVALID_HANDLE_VALUE, which
// SetupDiOpenDevRegKey returns on failure, are skipped.
struct RegistryKey {
    HKEY h = nullptr;
    ~RegistryKey()
    {
        if (h && h != INVALID_HANDLE_VALUE)
            RegCloseKey(h);
    }
};

}  // namespace

// The header's copy constructor and assignment both go through here, so a field added to the class
// must be copied here too.
void TTamrikSerialPortInfo::Assign(const TTamrikSerialPortInfo& other)
{
    PortName = other.PortName;
    ClassGuid = other.ClassGuid;
    ClassDescription = other.ClassDescription;
    InstanceId = other.InstanceId;
    DeviceDescription = other.DeviceDescription;
    FriendlyName = other.FriendlyName;
    LocationInformation = other.LocationInformation;
    DriverKey = other.DriverKey;
}

void TTamrikSerialPortList::EnumPortsA()
{
    _Build(_FromRegistry(), _FromSetupAPI());
}

TTamrikSerialPortInfo* TTamrikSerialPortList::_FGetSPInfo(int i) const
{
    // The valid range is 0 to count - 1. With three ports, for example, i = 3 raises EListError
    // naming 3.
    if (i < 0 || i >= _FGetSPCount())
        throw EListError(Format("List index out of bounds (%d)", i));
    return items_[i].get();
}

TTamrikSerialPortInfo* TTamrikSerialPortList::PortByName(const AnsiString& name) const
{
    // Searches linearly in list order, so of two entries that differ only in case, the first one
    // wins.
    for (const auto& info : items_)
        if (SameText(info->PortName, name))
            return info.get();
    return nullptr;
}

void TTamrikSerialPortList::_Build(const std::vector<AnsiString>& registryPorts,
                                   const std::vector<TTamrikSerialPortInfo>& devices)
{
    items_.clear();
    // Registry names come first, in the map's order, and their spelling is the one the entry
    // keeps.
    for (const AnsiString& name : registryPorts) {
        items_.push_back(std::make_unique<TTamrikSerialPortInfo>());
        items_.back()->PortName = name;
    }
    for (const TTamrikSerialPortInfo& device : devices) {
        // A device whose name the registry lacked gets an appended entry. If the registry lists a
        // name twice, the device merges only into the first entry.
        TTamrikSerialPortInfo* info = PortByName(device.PortName);
        if (!info) {
            items_.push_back(std::make_unique<TTamrikSerialPortInfo>());
            info = items_.back().get();
            info->PortName = device.PortName;
        }
        // The registry's spelling of the name stays; a description the
        // setup interface could not give leaves the field as it was.
        for (AnsiString TTamrikSerialPortInfo::*field :
             {&TTamrikSerialPortInfo::ClassGuid, &TTamrikSerialPortInfo::ClassDescription,
              &TTamrikSerialPortInfo::InstanceId, &TTamrikSerialPortInfo::DeviceDescription,
              &TTamrikSerialPortInfo::FriendlyName, &TTamrikSerialPortInfo::LocationInformation,
              &TTamrikSerialPortInfo::DriverKey})
            if (!(device.*field).IsEmpty())
                info->*field = device.*field;
    }
    // stable_sort keeps entries that compare equal, such as two names with the same port number,
    // in the order they were added above.
    std::stable_sort(items_.begin(), items_.end(),
                     [](const auto& a, const auto& b) { return _SortCompare(*a, *b) < 0; });
}

int TTamrikSerialPortList::_SortCompare(const TTamrikSerialPortInfo& a, const TTamrikSerialPortInfo& b)
{
    // PortNo gives 0 for any name that is not COMn, which splits the order into numbered names
    // first and then the rest.
    int na = TCommSerialPortInfo::PortNo(a.PortName);
    int nb = TCommSerialPortInfo::PortNo(b.PortName);
    // The order is numeric, not textual: COM3 against COM10 gives 3 < 10 and returns -1, whereas a
    // string order would put COM10 first.
    if (na > 0 && nb > 0)
        return na < nb ? -1 : (na > nb ? 1 : 0);
    // Here at most one side is numbered, since two zeros count as equal. COM5 against a name
    // giving 0, for example, returns -1.
    if (na != nb)
        return na > 0 ? -1 : 1;
    std::wstring wa = GbkToWide(a.PortName);
    std::wstring wb = GbkToWide(b.PortName);
    // CompareStringW answers CSTR_LESS_THAN, CSTR_EQUAL or CSTR_GREATER_THAN, and subtracting
    // CSTR_EQUAL turns these into -1, 0 or 1.
    return CompareStringW(LOCALE_USER_DEFAULT, 0, wa.c_str(), static_cast<int>(wa.size()), wb.c_str(),
                          static_cast<int>(wb.size())) - CSTR_EQUAL;
}

// The map every serial driver fills: value name the driver's device, value
// data the port name.
std::vector<AnsiString> TTamrikSerialPortList::_FromRegistry()
{
    std::vector<AnsiString> ports;
    RegistryKey key;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_READ, &key.h) != ERROR_SUCCESS)
        return ports;
    // Indexes climb until ERROR_NO_MORE_ITEMS. A value that fails or is not a string, including
    // one too long for the 256-character buffers, is skipped and the next index is read.
    for (DWORD index = 0;; ++index) {
        wchar_t name[256];
        // nameLength counts characters while bytes counts bytes, as RegEnumValueW takes them. Both
        // are reset on every pass because the call overwrites them.
        DWORD nameLength = 256;
        wchar_t data[256];
        DWORD type = 0;
        DWORD bytes = sizeof(data);
        LONG result = RegEnumValueW(key.h, index, name, &nameLength, nullptr, &type, reinterpret_cast<BYTE*>(data),
                                    &bytes);
        if (result == ERROR_NO_MORE_ITEMS)
            break;
        if (result != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ))
            continue;
        // Only the data, which is the port name, is kept.
        ports.push_back(WideText(data, bytes));
    }
    return ports;
}

std::vector<TTamrikSerialPortInfo> TTamrikSerialPortList::_FromSetupAPI()
{
    std::vector<TTamrikSerialPortInfo> devices;
    DevInfoSet set{SetupDiGetClassDevsW(&kComPortInterface, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE)};
    if (set.h == INVALID_HANDLE_VALUE)
        return devices;
    for (DWORD index = 0;; ++index) {
        // cbSize must be set before every SetupDiEnumDeviceInfo call.
        SP_DEVINFO_DATA device{};
        device.cbSize = sizeof(device);
        // A failing index other than the end is skipped rather than treated as the end, so one
        // unreadable device does not stop the listing.
        if (!SetupDiEnumDeviceInfo(set.h, index, &device)) {
            if (GetLastError() == ERROR_NO_MORE_ITEMS)
                break;
            continue;
        }
        RegistryKey key;
        key.h = SetupDiOpenDevRegKey(set.h, &device, DICS_FLAG_GLOBAL, 0, DIREG_DEV, KEY_QUERY_VALUE);
        if (key.h == INVALID_HANDLE_VALUE)
            continue;
        TTamrikSerialPortInfo info;
        // The port name comes from the device's hardware key. A device without one is left out,
        // because _Build merges by name.
        info.PortName = RegistryString(key.h, L"PortName");
        if (info.PortName.IsEmpty())
            continue;
        info.ClassGuid = GuidText(device.ClassGuid);
        wchar_t text[1024];
        // One buffer serves both queries; each result is converted before the next call overwrites
        // it. A failed call leaves its field empty.
        if (SetupDiGetClassDescriptionW(&device.ClassGuid, text, 1024, nullptr))
            info.ClassDescription = WideText(text, sizeof(text));
        if (SetupDiGetDeviceInstanceIdW(set.h, &device, text, 1024, nullptr))
            info.InstanceId = WideText(text, sizeof(text));
        info.DeviceDescription = DeviceProperty(set.h, device, SPDRP_DEVICEDESC);
        info.FriendlyName = DeviceProperty(set.h, device, SPDRP_FRIENDLYNAME);
        info.DriverKey = DeviceProperty(set.h, device, SPDRP_DRIVER);
        info.LocationInformation = DeviceProperty(set.h, device, SPDRP_LOCATION_INFORMATION);
        devices.push_back(info);
    }
    return devices;
}

// PortList is made in the initialiser list, so it exists when EnumPortsA runs, and a new object
// already has its list filled.
TCommSerialPortInfo::TCommSerialPortInfo() : PortList(std::make_unique<TTamrikSerialPortList>())
{
    PortList->EnumPortsA();
}

int TCommSerialPortInfo::PortNo(const AnsiString& name)
{
    // "COM" is matched case-insensitively on the first three characters; SubString counts from 1.
    if (name.Length() < 3 || UpperCase(name.SubString(1, 3)) != "COM")
        return 0;
    const char* digits = name.c_str() + 3;
    char* end = nullptr;
    // For example, COM12 reads 12 and ends at position 5, which equals the length. COM1x ends at 4
    // and gives 0. Plain COM reads nothing and ends at 3, which equals the length, but n = 0 still
    // gives 0.
    long n = std::strtol(digits, &end, 10);
    // Measured against the length, so that a zero byte inside the name
    // counts as a character left over.
    if (end - name.c_str() != name.Length())
        return 0;
    // Zero and negative numbers, such as COM0 or COM-2, give 0.
    return n > 0 ? static_cast<int>(n) : 0;
}

AnsiString TCommSerialPortInfo::PortName(int n)
{
    // PortName(PortNo("COM7")) gives back COM7, while any n <= 0 gives an empty string.
    return n > 0 ? Format("COM%d", n) : AnsiString();
}

}  // namespace TamrikComm
