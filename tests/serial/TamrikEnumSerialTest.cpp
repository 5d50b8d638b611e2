// The serial port list: port-name helpers, the merge and sort of the two
// sources, and one read of the real registry map.
#include <gtest/gtest.h>

#include <windows.h>

#include "SerialPair.h"
#include "TamrikEnumSerial.h"

using namespace TamrikComm;

namespace {

// Builds one device entry as the second argument of _Build expects it. The instance ID ends in the
// port as spelled here, so Device("com4", ...) gives "USB\\VID_0000\\com4". That lets the merge
// test see that this field comes from the device.
TTamrikSerialPortInfo Device(const char* port, const char* friendly, const char* description = "")
{
    TTamrikSerialPortInfo info;
    info.PortName = port;
    info.FriendlyName = friendly;
    info.DeviceDescription = description;
    info.ClassGuid = "{4D36E978-E325-11CE-BFC1-08002BE10318}";
    info.InstanceId = AnsiString("USB\\VID_0000\\") + port;
    return info;
}

// Reads the names back through the index accessors in list order, so a comparison checks the sort
// as well as the content.
std::vector<AnsiString> Names(const TTamrikSerialPortList& list)
{
    std::vector<AnsiString> names;
    for (int i = 0; i < list._FGetSPCount(); ++i)
        names.push_back(list._FGetPortName(i));
    return names;
}

}  // namespace

// PortNo accepts the prefix in any case, leading zeros, and one space or plus sign before the
// digits ("COM 7" gives 7). Trailing characters, a minus sign, port zero, no digits or a path in
// front all give 0.
TEST(TCommSerialPortInfo, PortNo)
{
    const struct {
        const char* name;
        int expected;
    } cases[] = {
        {"COM12", 12}, {"com12", 12}, {"cOm3", 3}, {"com03", 3}, {"COM 7", 7}, {"COM+5", 5}, {"COM1", 1},
        {"COM", 0},    {"COM1A", 0},  {"COMX", 0}, {"COM3x", 0}, {"COM-3", 0}, {"COM0", 0},  {"", 0},
        {"CO", 0},     {"CNCA0", 0},  {"\\\\.\\COM3", 0},         {"COM3 ", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TCommSerialPortInfo::PortNo(c.name), c.expected) << c.name;
    // A six-character string with a zero byte after "COM3" must be read over its whole length, so
    // the trailing "x" makes it 0.
    EXPECT_EQ(TCommSerialPortInfo::PortNo(AnsiString("COM3\0x", 6)), 0) << "zero byte inside";
}

TEST(TCommSerialPortInfo, PortName)
{
    EXPECT_EQ(TCommSerialPortInfo::PortName(0), "");
    EXPECT_EQ(TCommSerialPortInfo::PortName(-3), "");
    EXPECT_EQ(TCommSerialPortInfo::PortName(5), "COM5");
    EXPECT_EQ(TCommSerialPortInfo::PortName(256), "COM256");
}

// Numbered ports sort by value, so COM2 precedes COM10 where text order would not. Unnumbered
// ports such as CNCA0 follow, ordered by name.
TEST(TTamrikSerialPortList, SortsByNumberThenUnnumberedByName)
{
    TTamrikSerialPortList list;
    list._Build({"COM10", "CNCA0", "COM2", "COM1"}, {});
    EXPECT_EQ(Names(list), (std::vector<AnsiString>{"COM1", "COM2", "COM10", "CNCA0"}));

    list._Build({"CNCB0", "COM3", "CNCA0", "com20", "COM100"}, {});
    EXPECT_EQ(Names(list), (std::vector<AnsiString>{"COM3", "com20", "COM100", "CNCA0", "CNCB0"}));
}

TEST(TTamrikSerialPortList, MergesDevicesIntoRegistryPortsByNameRegardlessOfCase)
{
    TTamrikSerialPortList list;
    // "com4" merges into the registry's COM4 despite the case. COM7, known only to a device, is
    // added, so three ports result.
    list._Build({"COM4", "COM1"}, {Device("com4", "USB Serial Port (COM4)", "USB Serial Port"),
                                   Device("COM7", "Bluetooth Link (COM7)")});
    ASSERT_EQ(list._FGetSPCount(), 3);
    EXPECT_EQ(Names(list), (std::vector<AnsiString>{"COM1", "COM4", "COM7"}));

    TTamrikSerialPortInfo* com4 = list.PortByName("COM4");
    ASSERT_NE(com4, nullptr);
    EXPECT_EQ(com4->PortName, "COM4") << "the registry's spelling stays";
    EXPECT_EQ(com4->FriendlyName, "USB Serial Port (COM4)");
    EXPECT_EQ(com4->DeviceDescription, "USB Serial Port");
    // The descriptions and instance ID come from the device, in the device's spelling.
    EXPECT_EQ(com4->InstanceId, "USB\\VID_0000\\com4");

    // Known only to the registry map: no descriptions at all.
    TTamrikSerialPortInfo* com1 = list._FGetSPInfo(0);
    EXPECT_EQ(com1->PortName, "COM1");
    EXPECT_TRUE(com1->FriendlyName.IsEmpty());
    EXPECT_TRUE(com1->DeviceDescription.IsEmpty());

    // Lookup ignores case; a port in neither source gives nullptr.
    EXPECT_EQ(list.PortByName("com7")->FriendlyName, "Bluetooth Link (COM7)");
    EXPECT_EQ(list.PortByName("COM9"), nullptr);
}

TEST(TTamrikSerialPortList, RebuildReplacesTheList)
{
    TTamrikSerialPortList list;
    list._Build({"COM1", "COM2"}, {});
    list._Build({"COM5"}, {});
    EXPECT_EQ(Names(list), (std::vector<AnsiString>{"COM5"}));
    list._Build({}, {});
    EXPECT_EQ(list._FGetSPCount(), 0);
}

// The message names the bad index; -1 raises the same error.
TEST(TTamrikSerialPortList, BadIndexRaisesTheListError)
{
    TTamrikSerialPortList list;
    list._Build({"COM1"}, {});
    EXPECT_EQ(list._FGetPortName(0), "COM1");
    try {
        list._FGetSPInfo(1);
        FAIL() << "no exception";
    } catch (const EListError& e) {
        EXPECT_EQ(e.Message, "List index out of bounds (1)");
    }
    EXPECT_THROW(list._FGetSPInfo(-1), EListError);
}

TEST(TTamrikSerialPortInfo, CopiesAllStrings)
{
    TTamrikSerialPortInfo a = Device("COM4", "Friendly", "Description");
    a.ClassDescription = "Ports";
    a.LocationInformation = "Port_#0001.Hub_#0002";
    a.DriverKey = "{4d36e978}\\0001";
    TTamrikSerialPortInfo b(a);
    EXPECT_EQ(b.PortName, a.PortName);
    EXPECT_EQ(b.ClassGuid, a.ClassGuid);
    EXPECT_EQ(b.ClassDescription, a.ClassDescription);
    EXPECT_EQ(b.InstanceId, a.InstanceId);
    EXPECT_EQ(b.DeviceDescription, a.DeviceDescription);
    EXPECT_EQ(b.FriendlyName, a.FriendlyName);
    EXPECT_EQ(b.LocationInformation, a.LocationInformation);
    EXPECT_EQ(b.DriverKey, a.DriverKey);
}

// The registry map as the system keeps it: a port entered there is listed,
// in number order, without descriptions (the setup interface lists nothing
// under Wine).
TEST(TCommSerialPortInfo, ReadsTheRegistryMap)
{
    // The last check assumes that no port numbered above 97 exists.
    RegistryOnlyPort entry(L"\\Device\\TamrikTestSerial", L"COM97");

    // Construction reads the list at once; no Refresh comes before the lookup.
    TCommSerialPortInfo info;
    TTamrikSerialPortInfo* found = info.PortList->PortByName("COM97");
    ASSERT_NE(found, nullptr);
    EXPECT_TRUE(found->FriendlyName.IsEmpty());
    int count = info.PortList->_FGetSPCount();
    EXPECT_EQ(info.PortList->_FGetPortName(count - 1), "COM97") << "highest number last";

    // After the removal, Refresh must run before COM97 is gone from the list.
    entry.Remove();
    info.Refresh();
    EXPECT_EQ(info.PortList->PortByName("COM97"), nullptr);
}
