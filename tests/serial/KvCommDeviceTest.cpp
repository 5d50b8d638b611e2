// The device component: the port parameter text both ways, its properties
// by name, notifications delivered on the user-interface thread, packages
// over a virtual null-modem pair, and its life cycle.
#include <gtest/gtest.h>

#include "KvCommDevice.h"


#include <atomic>
#include <functional>
#include <set>
#include <thread>
#include <vector>

#include "FormReader.h"
#include "FencedObject.h"
#include "FreedMemoryWatch.h"
#include "GdiSlots.h"
#include "SerialPair.h"
#include "TypInfo.h"

using namespace TamrikComm;

namespace {

using Device = TKvCommDevice;

// Runs this thread's messages until done() or the time is up.
bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs)
{
    // GetTickCount is taken once and compared by unsigned subtraction, so the timeout still holds
    // if the tick counter wraps during the wait.
    DWORD start = GetTickCount();
    for (;;) {
        MSG msg;
        // Every queued message is dispatched before done() is checked, so anything posted before
        // the call has run by the first check.
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        if (done())
            return true;
        // The timeout is checked only after done(), so a condition that becomes true on the last
        // pass still counts as success.
        if (GetTickCount() - start > timeoutMs)
            return false;
        // The one-millisecond sleep keeps the loop from spinning a core while a worker thread
        // posts more messages.
        Sleep(1);
    }
}

void Pump(DWORD ms)
{
    // The condition is never true, so this always runs the full time and returns only after
    // dispatching whatever arrived.
    PumpUntil([] { return false; }, ms);
}

// What the user's handlers saw, and on which thread.
struct Seen {
    // The notification type exactly as the device passed it to the handler.
    int type;
    // True when the package handler was called and false for the port handler, so one vector keeps
    // the order across both kinds.
    bool package;
    DWORD thread;
    TObject* sender;
};

class Handlers : public TObject {
public:
    // Both handlers record the calling thread, which lets tests tell a posted, pumped call from
    // one made directly on a worker.
    void Package(TObject* sender, int type) { seen.push_back({type, true, GetCurrentThreadId(), sender}); }
    void Comm(TObject* sender, int type) { seen.push_back({type, false, GetCurrentThreadId(), sender}); }
    void Attach(TKvCustomCommDevice& device)
    {
        device.OnPackage = TCommNotifyEvent(this, &Handlers::Package);
        device.OnCommNotify = TCommNotifyEvent(this, &Handlers::Comm);
    }
    // Counts only package calls whose type has any bit of the mask set. For example, a package
    // notification of type 3 counts for bit 1 and for bit 2.
    int Packages(int bit) const
    {
        int n = 0;
        for (const Seen& s : seen)
            n += s.package && (s.type & bit);
        return n;
    }
    std::vector<Seen> seen;
};

// The buffer is made at the requested size and then cut to the count Read returns, so an empty
// string means no package was waiting.
std::string ReadPackage(TKvCustomCommDevice& device, long size = 8192)
{
    std::string buffer(size, '\0');
    buffer.resize(device.Read(buffer.data(), size));
    return buffer;
}

// A device in package mode on end A of a fresh cable, the far end played
// by the test.
class DeviceOnPair : public testing::Test {
protected:
    void SetUp() override
    {
        // The device is only configured here and is not opened, so each test chooses the package
        // mode and type before calling fSetActive.
        device.fSetPortParams((pair.NameA() + ",115200,N,8,1").c_str());
        handlers.Attach(device);
    }
    // The device is closed before the members are destroyed, so no worker is still reading the
    // port when the pair goes.
    void TearDown() override { device.fSetActive(false); }

    // Declared before the device, so it is destroyed after it and the cable exists for as long as
    // the device might use it.
    SerialPair pair;
    Device device{nullptr};
    Handlers handlers;
};

// A form whose description holds a device, as the main window's does.
class TDeviceForm : public TComponent {
    PLATFORM_CLASS(TDeviceForm, TComponent)
public:
    explicit TDeviceForm(TComponent* owner) : TComponent(owner) {}
    void CommPackage(TObject* sender, int type) { packages.push_back(type); }
    // Publishing the method by name is what lets a form description bind "OnPackage = CommPackage"
    // to this member.
    static void Publish(TClassBuilder<TDeviceForm>& c) { c.Method("CommPackage", &TDeviceForm::CommPackage); }
    std::vector<int> packages;
};

PLATFORM_CLASS_INFO(TDeviceForm, TComponent)

}  // namespace

TEST(PortParams, TextIsReadAndWrittenByTheFieldRules)
{
    // Each row gives the input text, the fields expected after parsing, and the text expected when
    // those fields are formatted again.
    const struct {
        const char* text;
        const char* port;
        unsigned long baud;
        int parity, byteSize, stopBits;
        const char* formatted;
    } cases[] = {
        {"COM3,115200,N,8,1", "COM3", 115200, 0, 8, 0, "COM3,115200,N,8,1"},
        {"COM5", "COM5", 9600, 0, 8, 0, "COM5,9600,N,8,1"},
        {"COM5,", "COM5", 9600, 0, 8, 0, "COM5,9600,N,8,1"},
        {"COM1,19200,e,7,2", "COM1", 19200, 2, 7, 2, "COM1,19200,E,7,2"},
        {"COM1,19200,X,8,1.5", "COM1", 19200, 0, 8, 1, "COM1,19200,N,8,1.5"},
        {"COM1,4800,odd,8,1", "COM1", 4800, 1, 8, 0, "COM1,4800,O,8,1"},
        {"COM1,4800,m,8,3", "COM1", 4800, 3, 8, 0, "COM1,4800,M,8,1"},
        {"COM1,4800,s,,1", "COM1", 4800, 4, 8, 0, "COM1,4800,S,8,1"},
        {" COM4 , 57600 , O , 8 , 2 ", "COM4", 57600, 1, 8, 2, "COM4,57600,O,8,2"},
        {"\"COM6\",\"38400\",\"E\",\"7\",\"1\"", "COM6", 38400, 2, 7, 0, "COM6,38400,E,7,1"},
        {"COM7,fast,N,8,1", "COM7", 0, 0, 8, 0, "COM7,0,N,8,1"},
        {"COM7,230400", "COM7", 230400, 0, 8, 0, "COM7,230400,N,8,1"},
        {"", "COM2", 9600, 0, 8, 0, "COM2,9600,N,8,1"},
        {",1200", "COM9", 1200, 0, 8, 0, "COM9,1200,N,8,1"},
    };
    // Parity is expected as 0 to 4 for N, O, E, M, S, and stop bits as 0, 1, 2 for 1, 1.5, 2. The
    // rows show that only the first letter of the parity field counts, that an unknown letter
    // gives N, and that an unknown stop-bit count gives 1.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        TPortLineParams params;
        // The port name is preset to show which rows keep it. ",1200" has an empty port field and
        // keeps COM9, while an entirely empty text resets everything to COM2,9600,N,8,1.
        params.PortName = "COM9";
        // Spaces and double quotes around each field are stripped, and lowercase letters are
        // accepted. A baud field that is not a number, such as "fast", gives 0. Fields that are
        // missing get 9600, N, 8 and 1.
        ParsePortParams(c.text, params);
        EXPECT_EQ(params.PortName, c.port);
        EXPECT_EQ(params.BaudRate, c.baud);
        EXPECT_EQ(params.Parity, c.parity);
        EXPECT_EQ(params.ByteSize, c.byteSize);
        EXPECT_EQ(params.StopBits, c.stopBits);
        EXPECT_EQ(FormatPortParams(params), c.formatted);
    }
}

TEST(PortParams, EmptyParityKeepsTheOneBefore)
{
    TPortLineParams params;
    params.Parity = 2;
    // A field holding only a blank, or a quoted blank, is treated as empty. An empty parity field
    // leaves the earlier value unchanged instead of resetting it to N.
    ParsePortParams("COM1,9600, ,8,1", params);
    EXPECT_EQ(params.Parity, 2) << "a blank alone is an empty field";
    ParsePortParams("COM1,9600,\" \",8,1", params);
    EXPECT_EQ(params.Parity, 2);
}

TEST(PortParams, ValuesOutsideTheTablesFormatAsTheDefaults)
{
    TPortLineParams params;
    params.PortName = "COM1";
    // Both values lie outside the tables. The expected text also shows that a default-constructed
    // TPortLineParams has 115200 baud, unlike the 9600 that parsing writes for a missing baud
    // field.
    params.Parity = 9;
    params.StopBits = 7;
    EXPECT_EQ(FormatPortParams(params), "COM1,115200,N,8,1");
}

TEST(TKvCommDevice, DefaultsAndPropertiesThroughThePort)
{
    Device device(nullptr);
    EXPECT_EQ(device.fGetPortParams(), "COM2,115200,N,8,1");
    EXPECT_EQ(device.fGetBaud(), Device::br115200);
    EXPECT_EQ(device.fGetPackageType(), cptFrameTimeout);
    EXPECT_EQ(device.fGetPackageSize(), 4096);
    EXPECT_EQ(device.fGetQueueSize(), 16);
    EXPECT_EQ(device.fGetPackageInterval(), 50);
    EXPECT_TRUE(device.fGetSyncEvents());
    EXPECT_FALSE(device.fGetActive());
    EXPECT_EQ(device.fGetFrameSettings()->FrameHead(), 0xEB);

    // Only a port name is given, so the other fields get the parse defaults. The port number is
    // then derived from the digits of the name.
    device.fSetPortParams("COM5");
    EXPECT_EQ(device.fGetPortParams(), "COM5,9600,N,8,1");
    EXPECT_EQ(device.fGetPortNo(), 5);

    // A rate that is not one of the enumerated speeds reads back as brCustom. Setting brCustom
    // afterwards keeps the stored rate instead of replacing it.
    device.fSetBaudRate(230400);
    EXPECT_EQ(device.fGetBaud(), Device::brCustom);
    device.fSetBaud(Device::brCustom);
    EXPECT_EQ(device.fGetBaudRate(), 230400u) << "brCustom keeps the rate";
    device.fSetBaud(Device::br56000);
    EXPECT_EQ(device.fGetBaudRate(), 56000u);

    // The transmit-only XON/XOFF choice reads back as plain fcXonXoff. Setting fcRtsCts on the
    // device reaches the port's own flow-control setting.
    device.fSetFlowControl(Device::fcTranXonXoff);
    EXPECT_EQ(device.fGetFlowControl(), Device::fcXonXoff);
    device.fSetFlowControl(Device::fcRtsCts);
    EXPECT_EQ(device.fGetPort()->fGetFCtrl(), TTamrikComm::fcRtsCts);

    // Out-of-range stop bits, whether set on the device or parity set through the port, read back
    // as the first table entry.
    device.fSetStopBits(Device::TStopBits(5));
    EXPECT_EQ(device.fGetStopBits(), Device::sbOneStopBit);
    device.fGetPort()->fSetParity(7);
    EXPECT_EQ(device.fGetParity(), Device::ptNoParity);

    // The package size is clamped to at least 1 and the queue size to at least 2, so negative
    // values never become large unsigned sizes.
    device.fSetPackageSize(-5);
    EXPECT_EQ(device.fGetPackageSize(), 1) << "a negative size is no huge one";
    device.fSetQueueSize(-1);
    EXPECT_EQ(device.fGetQueueSize(), 2);
}

TEST(TKvCommDevice, NonPositiveSizesReadAndWriteNothing)
{
    Device device(nullptr);
    // Bytes are placed straight into the port's input queue, so reading works without opening the
    // port or using packages.
    device.fGetPort()->fGetInQueue().In("abc", 3);
    char buffer[8] = {};
    // Outside package mode, a size of zero or less reads nothing and leaves the queued bytes,
    // which the final read of 8 still returns as 3.
    EXPECT_EQ(device.Read(buffer, 0), 0);
    EXPECT_EQ(device.Read(buffer, -1), 0);
    EXPECT_EQ(device.Write("abc", -1), 0);
    EXPECT_EQ(device.fGetPort()->fGetOutQueue().fGetCount(), 0);
    EXPECT_EQ(device.Read(buffer, 8), 3);
}

TEST(TKvCommDevice, OpenFailureRaisesAndLeavesEverythingClosed)
{
    Device device(nullptr);
    // COM199 is taken to be absent, so the open fails inside the port.
    device.fSetPortName("COM199");
    device.fSetUsePackage(true);
    try {
        device.fSetActive(true);
        FAIL() << "a missing port opened";
    } catch (const ETamrikCommError& e) {
        EXPECT_EQ(e.ErrorCode(), ETamrikCommError::ecOpenPort);
    }
    // After the failure, neither the device nor its package layer is left marked active.
    EXPECT_FALSE(device.fGetActive());
    EXPECT_FALSE(device.fGetPackage()->fGetActive());
}

TEST(TKvCommFrameSettings, SetValuesCopiesAllFourSettings)
{
    Device from(nullptr);
    Device to(nullptr);
    TKvCommFrameSettings* source = from.fGetFrameSettings();
    // All four values differ from the defaults, so each assertion can only pass if
    // fSetFrameSettings copied that particular field.
    source->SetFrameHead(0x7E);
    source->SetFrameTail(0x7F);
    source->SetFrameCtrl(0x7D);
    source->SetDoubleFrameMark(true);
    to.fSetFrameSettings(source);
    TKvCommFrameSettings* copy = to.fGetFrameSettings();
    EXPECT_EQ(copy->FrameHead(), 0x7E);
    EXPECT_EQ(copy->FrameTail(), 0x7F);
    EXPECT_EQ(copy->FrameCtrl(), 0x7D);
    EXPECT_TRUE(copy->DoubleFrameMark());
}

// Marks are swapped one setter at a time, passing through equal values;
// only starting the framing looks at them.
TEST(TKvCommFrameSettings, MarksSwapThroughTheSettersAndEqualMarksAreRefusedAtOpen)
{
    Device device(nullptr);
    TKvCommFrameSettings* frame = device.fGetFrameSettings();
    // Setting the head to 0xEE briefly makes it equal to the tail, which is still 0xEE. Each
    // setter accepts that, and the pair is distinct again once the tail becomes 0xEB.
    frame->SetFrameHead(0xEE);
    frame->SetFrameTail(0xEB);
    EXPECT_EQ(frame->FrameHead(), 0xEE);
    EXPECT_EQ(frame->FrameTail(), 0xEB);
    EXPECT_TRUE(frame->MarksDistinct());

    Device other(nullptr);
    other.fGetFrameSettings()->SetFrameCtrl(0xEB);
    // Both devices share the default head 0xEB and tail 0xEE, and the other device's escape is
    // 0xEB. So the copy overwrites the swapped marks and leaves head and escape equal.
    device.fSetFrameSettings(other.fGetFrameSettings());
    EXPECT_EQ(frame->FrameCtrl(), 0xEB) << "equal marks are copied as they are";
    EXPECT_FALSE(frame->MarksDistinct());

    device.fSetPortName("COM199");
    device.fSetPackageType(cptFrameHeadTail);
    device.fSetUsePackage(true);
    try {
        device.fSetActive(true);
        FAIL() << "framing started with equal marks";
    } catch (const EInvalidOperation& e) {
        // The message starts with the port name and gives each mark in hex with a dollar prefix,
        // using the copied values head EB, tail EE and escape EB.
        EXPECT_EQ(e.Message,
                     "COM199: frame head, tail and escape bytes must differ (head $EB, tail $EE, escape $EB)");
    }
    // The port stays closed, which shows the check on the marks runs before the port is opened.
    EXPECT_FALSE(device.fGetPort()->fGetActive()) << "refused before the port is opened";
    EXPECT_FALSE(device.fGetPackage()->fGetActive());
}

TEST(TKvCommDevice, PublishedPropertiesWorkByName)
{
    RegisterKvCommDeviceClasses();
    const TClassInfo* info = FindClass("TKvCommDevice");
    ASSERT_NE(info, nullptr);
    ASSERT_NE(info->Create(), nullptr);
    // Create() returns a factory, which is called with no owner. The unique_ptr then owns the
    // component.
    std::unique_ptr<TComponent> component(info->Create()(nullptr));
    auto* device = dynamic_cast<TKvCommDevice*>(component.get());
    ASSERT_NE(device, nullptr);

    // A single string property fills the port name, baud, parity and stop bits, each of which is
    // read back through its own published property.
    EXPECT_TRUE(SetStrProp(device, "PortParams", "COM4,57600,E,7,2"));
    EXPECT_EQ(GetStrProp(device, "PortName"), "COM4");
    EXPECT_EQ(GetEnumProp(device, "Baud"), "br57600");
    EXPECT_EQ(GetEnumProp(device, "Parity"), "ptEvenParity");
    EXPECT_EQ(GetEnumProp(device, "StopBits"), "sbTwoStopBit");
    EXPECT_TRUE(SetEnumProp(device, "PackageType", "cptFrameHeadTail"));
    EXPECT_EQ(device->fGetPackageType(), cptFrameHeadTail);
    EXPECT_TRUE(SetOrdProp(device, "PackageInterval", 80));
    // The boolean property is set through its enum name "True".
    EXPECT_TRUE(SetEnumProp(device, "UsePackage", "True"));
    EXPECT_TRUE(device->fGetUsePackage());
    EXPECT_TRUE(SetOrdProp(device, "PortNo", 8));
    EXPECT_EQ(device->fGetPortName(), "COM8");

    // FrameSettings is published as an object of its own. Setting its FrameHead is expected to
    // reach the package layer's atomic FrameHead at once.
    TObject* frame = GetObjectProp(device, "FrameSettings");
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(SetOrdProp(frame, "FrameHead", 0x7E));
    EXPECT_EQ(device->fGetPackage()->FrameHead.load(), 0x7E);

    Handlers handlers;
    // The event is passed inside std::any and compared by object and method after being stored.
    EXPECT_TRUE(SetMethodProp(device, "OnPackage", std::any(TCommNotifyEvent(&handlers, &Handlers::Package))));
    EXPECT_TRUE(device->OnPackage == TCommNotifyEvent(&handlers, &Handlers::Package));
}

TEST(TKvCommDevice, FormDescriptionMakesItWithItsStoredProperties)
{
    RegisterKvCommDeviceClasses();
    TDeviceForm form(nullptr);
    // The nested name FrameSettings.FrameTail sets a property of the owned frame-settings object
    // from within the device's own description.
    ReadForm(&form, R"(object Main: TDeviceForm
  object Comm1: TKvCommDevice
    PortParams = 'COM3,57600,E,7,2'
    PackageType = cptFrameHeadTail
    PackageInterval = 80
    QueueSize = 32
    FrameSettings.FrameTail = 126
    UsePackage = True
    OnPackage = CommPackage
  end
end
)");
    auto* device = dynamic_cast<TKvCommDevice*>(form.FindComponent("Comm1"));
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->fGetPortParams(), "COM3,57600,E,7,2");
    EXPECT_EQ(device->fGetPackageType(), cptFrameHeadTail);
    EXPECT_EQ(device->fGetPackageInterval(), 80);
    EXPECT_EQ(device->fGetQueueSize(), 32);
    EXPECT_EQ(device->fGetFrameSettings()->FrameTail(), 126);
    // UsePackage is stored even though reading the form leaves the device closed, so the package
    // layer only starts on a later activation.
    EXPECT_TRUE(device->fGetUsePackage());
    EXPECT_FALSE(device->fGetActive()) << "reading a form opens nothing";
    ASSERT_TRUE(device->OnPackage);
    // Calling the device's package notification directly shows that the bound form method is
    // reached with the type it was given.
    device->EvPackageNotify(device, 1);
    EXPECT_EQ(form.packages, std::vector<int>{1});
}

// Workers post port and package events; the user's handlers see every one
// on the user-interface thread, in the order they were posted, with the
// device as the sender.
TEST(TKvCommDevice, EventsArriveOnTheUserInterfaceThreadInOrder)
{
    Device device(nullptr);
    Handlers handlers;
    handlers.Attach(device);
    const int kEvents = 500;
    std::thread worker([&] {
        // Odd numbers go through the port's notification and even numbers through the package
        // layer's, so the expected order alternates between the two handlers.
        for (int i = 1; i <= kEvents; ++i) {
            if (i % 2)
                device.fGetPort()->CommNotify(i);
            else
                device.fGetPackage()->CallNotify(i);
        }
    });
    // Joining the worker before pumping means every message is already posted. An empty record at
    // this point shows the calls were queued, not made on the worker.
    worker.join();
    EXPECT_TRUE(handlers.seen.empty()) << "nothing runs before the queue is pumped";
    ASSERT_TRUE(PumpUntil([&] { return handlers.seen.size() == kEvents; }, 5000));
    for (int i = 0; i < kEvents; ++i) {
        EXPECT_EQ(handlers.seen[i].type, i + 1);
        EXPECT_EQ(handlers.seen[i].package, (i + 1) % 2 == 0);
        // Every handler call happened on this test thread, which is the one that pumped the
        // messages.
        EXPECT_EQ(handlers.seen[i].thread, GetCurrentThreadId());
        EXPECT_EQ(handlers.seen[i].sender, &device);
    }

    TTamrikComm stranger;
    // A message that names another port as its sender, and a package message whose word parameter
    // is 0, are both expected to be ignored by the device's window.
    PostMessageA(device.fGetNotifyWindow(), WM_KVCOMM_NOTIFY, reinterpret_cast<WPARAM>(&stranger), EV_RXCHAR);
    PostMessageA(device.fGetNotifyWindow(), WM_KVCOMM_PACKAGE, 0, 1);
    Pump(20);
    EXPECT_EQ(handlers.seen.size(), static_cast<size_t>(kEvents)) << "messages of other senders are not the device's";
}

TEST(TKvCommDevice, WithoutSyncEventsHandlersRunOnTheWorker)
{
    Device device(nullptr);
    // With SyncEvents off, the notification is expected to run the handler directly on the calling
    // thread, so no pumping is needed before the check.
    device.fSetSyncEvents(false);
    Handlers handlers;
    handlers.Attach(device);
    DWORD workerId = 0;
    std::thread worker([&] {
        workerId = GetCurrentThreadId();
        device.fGetPort()->CommNotify(EV_RXCHAR);
    });
    worker.join();
    ASSERT_EQ(handlers.seen.size(), 1u);
    EXPECT_EQ(handlers.seen[0].thread, workerId);
}

// Notifications still queued when a device goes are dropped; making and
// freeing devices leaves no thread behind.
TEST(TKvCommDevice, ThousandDevicesComeAndGoWithoutLeaksOrLateEvents)
{
    // Pumping first lets threads and messages from earlier tests settle before the baseline count
    // is taken.
    Pump(50);
    int threadsBefore = ThreadCount();
    int lateCalls = 0;
    struct Late : TObject {
        int* calls;
        void Any(TObject*, int) { ++*calls; }
    } late;
    late.calls = &lateCalls;
    // Each device posts one port and one package notification and is destroyed before they are
    // pumped, so the queue holds messages for devices that no longer exist.
    for (int i = 0; i < 1000; ++i) {
        auto device = std::make_unique<Device>(nullptr);
        device->OnPackage = TCommNotifyEvent(&late, &Late::Any);
        device->OnCommNotify = TCommNotifyEvent(&late, &Late::Any);
        device->fGetPort()->CommNotify(EV_RXCHAR);
        device->fGetPackage()->CallNotify(1);
        device.reset();
        // Pumping every hundred devices delivers some stale messages between creations, not only
        // after the loop.
        if (i % 100 == 0)
            Pump(1);
    }
    Pump(100);
    EXPECT_EQ(lateCalls, 0);
    // The count may not rise above the baseline, so no device may leave a worker thread running
    // after it is freed.
    EXPECT_LE(ThreadCount(), threadsBefore);
}

// A handler that keeps the read thread past the close's wait: the device
// goes while the read thread is still inside the package layer's
// notification. Nothing the worker returns into may be freed under it.
TEST(DeviceOnPairGoing, WorkerStuckInAHandlerOutlivesNothingItUses)
{
    SerialPair pair;
    auto device = std::make_unique<Device>(nullptr);
    device->fSetPortParams((pair.NameA() + ",115200,N,8,1").c_str());
    // With SyncEvents off, the package handler runs on the device's read thread, which is the
    // thread the test holds inside the handler.
    device->fSetSyncEvents(false);
    device->fSetPackageType(cptFrameHeadTail);
    device->fSetUsePackage(true);
    struct Stuck : TObject {
        // A manual-reset event that stays set once the handler is entered, marking the first
        // received package.
        HANDLE entered = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        std::atomic<int> left{0};
        void Package(TObject*, int type)
        {
            // Only the first received package is held. Other notification types, and any call
            // after the event is set, return at once.
            if (!(type & EV_RXCHAR) || WaitForSingleObject(entered, 0) == WAIT_OBJECT_0)
                return;
            SetEvent(entered);
            Sleep(1500);  // three times the close's wait for the workers
            ++left;
        }
    } stuck;
    device->OnPackage = TCommNotifyEvent(&stuck, &Stuck::Package);
    device->fSetActive(true);
    SerialPeer peer(pair.NameB());
    // The peer sends head 0xEB, one data byte and tail 0xEE, which forms one complete default
    // frame.
    ASSERT_TRUE(peer.Write("\xEB\x01\xEE"));
    ASSERT_EQ(WaitForSingleObject(stuck.entered, 5000), WAIT_OBJECT_0) << "no package reached the handler";
    {
        FreedMemoryWatch watch;
        // The reset happens while the read thread is still sleeping inside the handler.
        device.reset();
        // A count of 1 straight after the reset shows that destroying the device waited for the
        // handler to return.
        EXPECT_EQ(stuck.left, 1) << "the device went before its read thread";
        EXPECT_EQ(watch.WrittenBlocks(), 0) << "the worker wrote into freed memory";
    }
    CloseHandle(stuck.entered);
}

// A device whose memory is put out of reach when it is freed. What it owns
// (port, package layer) is caught by the freed-memory watch.
using FencedDevice = Fenced<Device>;

// A handler that frees the device inside one of its events, on the
// user-interface thread: the device, its port and its package layer touch
// nothing of themselves once the handler returns, and the call that ran
// the event returns normally.
TEST(DeviceFreedInItsOwnEvent, TouchesNothingOfItselfAfterwards)
{
    SerialPair pair;
    struct Freer : TObject {
        // Set back to null before the delete, so a second event during the destruction cannot free
        // the device twice.
        FencedDevice* device = nullptr;
        // 0x38 is the type that OpenAndCloseAreAnnounced shows arriving at both open and close.
        int wanted = 0;  // the notification type that frees, 0 any
        void Free()
        {
            // Freeing only on the thread that made the Freer means each case passes only if its
            // event runs on the test's thread.
            if (!device || GetCurrentThreadId() != uiThread)
                return;
            FencedDevice* gone = device;
            device = nullptr;
            delete gone;
        }
        void Notify(TObject*, int type)
        {
            if (wanted == 0 || type == wanted)
                Free();
        }
        void Event(TObject*) { Free(); }
        // Captured when the Freer is built, which happens on the test's thread.
        DWORD uiThread = GetCurrentThreadId();
    };
    const struct {
        const char* name;
        bool sync;
        bool usePackage;
        std::function<void(Freer&)> bind;
        std::function<void(FencedDevice&)> act;  // what runs the event
    } cases[] = {
        {"OnPackage", true, false, [](Freer& f) { f.device->OnPackage = TCommNotifyEvent(&f, &Freer::Notify); },
         [](FencedDevice& d) { d.fGetPackage()->CallNotify(1); }},
        {"OnCommNotify", true, false, [](Freer& f) { f.device->OnCommNotify = TCommNotifyEvent(&f, &Freer::Notify); },
         [](FencedDevice& d) { d.fGetPort()->CommNotify(EV_RXCHAR); }},
        {"AfterOpen", true, true, [](Freer& f) { f.device->AfterOpen = TNotifyEvent(&f, &Freer::Event); },
         [](FencedDevice& d) { d.fSetActive(true); }},
        {"BeforeClose on closing", true, true, [](Freer& f) { f.device->BeforeClose = TNotifyEvent(&f, &Freer::Event); },
         [](FencedDevice& d) {
             d.fSetActive(true);
             d.fSetActive(false);
         }},
        {"BeforeClose in a closing setter", true, true,
         [](Freer& f) { f.device->BeforeClose = TNotifyEvent(&f, &Freer::Event); },
         [](FencedDevice& d) {
             d.fSetActive(true);
             d.fSetBaudRate(9600);
         }},
        {"OnCommNotify at open without SyncEvents", false, true,
         [](Freer& f) {
             // Without SyncEvents, this case passes only if the notification sent at open runs on
             // the opening thread itself.
             f.wanted = 0x38;
             f.device->OnCommNotify = TCommNotifyEvent(&f, &Freer::Notify);
         },
         [](FencedDevice& d) { d.fSetActive(true); }},
        {"OnPackage at close without SyncEvents", false, true,
         [](Freer& f) {
             f.wanted = 0x38;
             f.device->OnPackage = TCommNotifyEvent(&f, &Freer::Notify);
         },
         [](FencedDevice& d) {
             d.fSetActive(true);
             d.fSetActive(false);
         }},
        {"OnPackage of the package a close ends, without SyncEvents", false, true,
         [](Freer& f) {
             // EV_RXCHAR selects the package of received bytes that the close ends, not the
             // notification sent at close.
             f.wanted = EV_RXCHAR;
             f.device->OnPackage = TCommNotifyEvent(&f, &Freer::Notify);
         },
         [&pair](FencedDevice& d) {
             // With a sixty-second interval, only the close can end the package.
             d.fSetPackageInterval(60000);
             d.fSetActive(true);
             SerialPeer peer(pair.NameB());
             ASSERT_TRUE(peer.Write("abc"));
             // A taken count of at least 3 means all three bytes are in the device's input queue
             // before the close.
             ASSERT_TRUE(PumpUntil([&] { return d.fGetInQueue().fGetTaken() >= 3; }, 3000));
             d.fSetActive(false);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Freer freer;
        // Created with new because the event handler deletes it.
        freer.device = new FencedDevice(nullptr);
        freer.device->fSetPortParams((pair.NameA() + ",115200,N,8,1").c_str());
        freer.device->fSetSyncEvents(c.sync);
        freer.device->fSetUsePackage(c.usePackage);
        c.bind(freer);
        // The watch is created before the event runs, so it covers every block freed with the
        // device.
        FreedMemoryWatch watch;
        c.act(*freer.device);
        EXPECT_TRUE(PumpUntil([&] { return freer.device == nullptr; }, 3000)) << "the event never came";
        Pump(20);
        EXPECT_EQ(watch.WrittenBlocks(), 0) << "written after the free";
        // If the event did freeright away, this deletes a null pointer. If the event never came,
        // this cleans up the device the case left behind.
        delete freer.device;
    }
}

TEST_F(DeviceOnPair, SilenceCutsTwoPackagesOnTheUserInterfaceThread)
{
    // This uses the default package type cptFrameTimeout and the default 50 ms interval.
    device.fSetUsePackage(true);
    device.fSetActive(true);
    ASSERT_TRUE(device.fGetActive());
    SerialPeer peer(pair.NameB());
    ASSERT_TRUE(peer.Write("0123456789"));
    // The 200 ms pause is longer than the 50 ms interval, so the first ten bytes form one package
    // and the next five another.
    Sleep(200);
    ASSERT_TRUE(peer.Write("abcde"));
    ASSERT_TRUE(PumpUntil([&] { return handlers.Packages(1) >= 2; }, 3000));
    EXPECT_EQ(ReadPackage(device), "0123456789");
    EXPECT_EQ(ReadPackage(device), "abcde");
    // A third read finds nothing, so the pause produced exactly two packages.
    EXPECT_EQ(ReadPackage(device), "");
    for (const Seen& s : handlers.seen)
        EXPECT_EQ(s.thread, GetCurrentThreadId());
}

// The port closed while a package is still coming: the package ends with
// the close, is told on the user-interface thread and read after it, once.
TEST_F(DeviceOnPair, APackageStillComingAtTheCloseIsReadAfterIt)
{
    device.fSetUsePackage(true);
    // Far longer than the case: only the close can end the package.
    device.fSetPackageInterval(60000);
    device.fSetActive(true);
    SerialPeer peer(pair.NameB());
    ASSERT_TRUE(peer.Write("0123456789"));
    // A taken count of 10 shows that every byte reached the device, so the only thing still
    // missing is the end of the package.
    ASSERT_TRUE(PumpUntil([&] { return device.fGetInQueue().fGetTaken() == 10; }, 3000));
    Pump(50);
    EXPECT_EQ(handlers.Packages(EV_RXCHAR), 0) << "the package is still open";

    device.fSetActive(false);
    // The close ends the open package and the notification is still delivered by pumping on this
    // thread.
    ASSERT_TRUE(PumpUntil([&] { return handlers.Packages(EV_RXCHAR) == 1; }, 3000)) << "the close told no package";
    EXPECT_EQ(ReadPackage(device), "0123456789");
    // The package is read once after the close, and a second read finds nothing.
    EXPECT_EQ(ReadPackage(device), "");
    for (const Seen& s : handlers.seen)
        EXPECT_EQ(s.thread, GetCurrentThreadId());
}

TEST_F(DeviceOnPair, HeadTailPackagesCrossTheCable)
{
    device.fSetPackageType(cptFrameHeadTail);
    device.fSetUsePackage(true);
    device.fSetActive(true);
    SerialPeer peer(pair.NameB());

    // The data contains both the head and the tail value. Each is sent as escape 0xEC followed by
    // the byte, so three bytes become seven on the wire: EB, EC EB, 01, EC EE, EE.
    EXPECT_EQ(device.Write("\xEB\x01\xEE", 3), 3);
    EXPECT_EQ(peer.Read(7, 2000), "\xEB\xEC\xEB\x01\xEC\xEE\xEE");

    // Bytes before the head are dropped, and the escaped EC EB is restored to EB, which leaves a
    // two-byte package.
    ASSERT_TRUE(peer.Write(std::string("noise\xEB\xEC\xEB\x02\xEE", 10)));
    ASSERT_TRUE(PumpUntil([&] { return handlers.Packages(1) >= 1; }, 3000));
    EXPECT_EQ(ReadPackage(device), "\xEB\x02");
}

// A package of nothing but marks doubles on the wire and does not fit the
// port's ring at once: the rest follows as the ring empties.
TEST_F(DeviceOnPair, FrameLargerThanThePortsRingGoesOutWhole)
{
    device.fSetPackageType(cptFrameHeadTail);
    device.fSetUsePackage(true);
    device.fSetOutBufSize(2048);
    device.fSetActive(true);
    SerialPeer peer(pair.NameB());
    // Every byte equals the tail mark, so each is escaped into two bytes: 4096 times 2 is 8192,
    // plus head and tail gives the 8194 read below.
    std::string marks(4096, '\xEE');
    // Write is expected to accept all 4096 bytes even though the framed result is four times the
    // 2048-byte ring.
    EXPECT_EQ(device.Write(marks.data(), 4096), 4096);
    std::string wire;
    DWORD start = GetTickCount();
    while (wire.size() < 8194 && GetTickCount() - start < 5000) {
        // Messages are pumped while reading, so work that depends on the message queue can keep
        // running while the ring drains.
        Pump(5);
        wire += peer.Read(8194 - wire.size(), 20);
    }
    ASSERT_EQ(wire.size(), 8194u);
    EXPECT_EQ(wire.front(), '\xEB');
    EXPECT_EQ(wire.back(), '\xEE');
}

TEST_F(DeviceOnPair, SwappedMarksFrameBothWays)
{
    TKvCommFrameSettings* frame = device.fGetFrameSettings();
    frame->SetFrameHead(0xEE);
    frame->SetFrameTail(0xEB);
    device.fSetPackageType(cptFrameHeadTail);
    device.fSetUsePackage(true);
    device.fSetActive(true);
    SerialPeer peer(pair.NameB());

    EXPECT_EQ(device.Write("ab", 2), 2);
    // The literal is split so that "ab" is not read as more hex digits of \xEE. With the marks
    // swapped, a frame starts with EE and ends with EB.
    EXPECT_EQ(peer.Read(4, 2000), "\xEE" "ab\xEB");
    ASSERT_TRUE(peer.Write("\xEE" "cd\xEB"));
    ASSERT_TRUE(PumpUntil([&] { return handlers.Packages(1) >= 1; }, 3000));
    EXPECT_EQ(ReadPackage(device), "cd");
}

// On an open device, framing that would start with equal marks is refused
// and changes nothing: the port stays open as it was.
TEST_F(DeviceOnPair, FramingCannotStartOnAnOpenDeviceWithEqualMarks)
{
    // Making the tail equal to the default head leaves the silence mode working and only fails
    // framing once it has to start.
    device.fGetFrameSettings()->SetFrameTail(0xEB);
    device.fSetUsePackage(true);
    device.fSetActive(true);
    ASSERT_TRUE(device.fGetActive()) << "silence packages need no marks";
    // Switching an open device to head-tail framing with equal marks throws and leaves the package
    // type unchanged.
    EXPECT_THROW(device.fSetPackageType(cptFrameHeadTail), EInvalidOperation);
    EXPECT_EQ(device.fGetPackageType(), cptFrameTimeout);
    EXPECT_TRUE(device.fGetActive());

    device.fSetUsePackage(false);
    // With the package layer off, the type can change without a check. Turning the layer back on
    // then throws, so cptCompatiblePkg also needs distinct marks.
    device.fSetPackageType(cptCompatiblePkg);
    EXPECT_THROW(device.fSetUsePackage(true), EInvalidOperation);
    EXPECT_FALSE(device.fGetUsePackage());
    EXPECT_TRUE(device.fGetPort()->fGetActive());
    EXPECT_FALSE(device.fGetPackage()->fGetActive());
}

// The package layer's sender writes frames into the port's ring from the
// read thread while the program sends commands from its own thread: every
// frame and every command reaches the far end whole and apart, also while
// the ring is so small that frames go over in pieces.
TEST_F(DeviceOnPair, CommandsWhileFramesGoOutArriveWholeAndApart)
{
    const struct {
        const char* name;
        std::function<void()> send;
        std::string text;
    } writers[] = {
        {"Command", [&] { device.Command("AT+CQ\n"); }, "AT+CQ\n"},
        {"ResetModem", [&] { device.ResetModem(); }, "ATZ\r"},
        {"InitModem", [&] { device.InitModem(); }, "ATE0&K0S0=0\r"},
    };
    device.fSetPackageType(cptFrameHeadTail);
    // A 600-byte ring is smaller than the largest frame of up to 802 bytes, so frames go out in
    // several pieces.
    device.fSetOutBufSize(600);
    device.fSetUsePackage(true);
    device.fSetActive(true);
    SerialPeer peer(pair.NameB());
    const int kFrames = 60;
    for (const auto& writer : writers) {
        SCOPED_TRACE(writer.name);
        std::vector<std::string> frames;
        std::size_t wireBytes = 0;
        for (int i = 0; i < kFrames; ++i) {
            // The sizes cycle through 100 to 399 bytes, and the content varies with both the frame
            // and the position, so it includes mark values that need escaping.
            std::string data(100 + (i * 37) % 300, '\0');
            for (std::size_t k = 0; k < data.size(); ++k)
                data[k] = static_cast<char>((k * 7 + i * 13) % 256);
            frames.push_back(data);
            // Twice the data plus four bytes is room for every byte escaped plus the marks.
            std::vector<unsigned char> framed(2 * data.size() + 4);
            // Encoding with the default marks gives the exact wire length of each frame, which
            // sets how many bytes the far end must collect.
            wireBytes += EncodeFrame(reinterpret_cast<const unsigned char*>(data.data()), data.size(), TFrameMarks{},
                                     false, framed.data());
            wireBytes += writer.text.size();
        }
        std::string wire;
        std::thread farEnd([&] {
            // The read runs on a separate thread so the ring keeps draining while the test thread
            // is blocked in Write and the command calls.
            for (DWORD start = GetTickCount(); wire.size() < wireBytes && GetTickCount() - start < 20000;)
                wire += peer.Read(wireBytes - wire.size(), 50);
        });
        for (const std::string& data : frames) {
            // A return of 0 is treated as not accepted yet, so messages are pumped and the same
            // frame is offered again.
            while (device.Write(data.data(), static_cast<long>(data.size())) == 0)
                Pump(1);
            writer.send();
            Pump(0);
        }
        farEnd.join();
        ASSERT_EQ(wire.size(), wireBytes);

        // The wire, read back: a command outside every frame, or a frame.
        std::vector<std::string> got;
        int commands = 0;
        for (std::size_t at = 0; at < wire.size();) {
            // Every frame starts with 0xEB, so any other byte must begin a whole command. A
            // command cut by frame bytes would fail this comparison.
            if (static_cast<unsigned char>(wire[at]) != 0xEB) {
                ASSERT_EQ(wire.compare(at, writer.text.size(), writer.text), 0) << "a command cut at byte " << at;
                at += writer.text.size();
                ++commands;
                continue;
            }
            std::string data;
            bool escape = false;
            for (++at; at < wire.size(); ++at) {
                unsigned char b = static_cast<unsigned char>(wire[at]);
                // An unescaped 0xEC marks the next byte as data, and an unescaped 0xEE ends the
                // frame.
                if (!escape && b == 0xEC)
                    escape = true;
                else if (!escape && b == 0xEE)
                    break;
                else {
                    data += static_cast<char>(b);
                    escape = false;
                }
            }
            // This skips the tail that ended the inner loop.
            ++at;
            got.push_back(data);
        }
        EXPECT_EQ(commands, kFrames);
        ASSERT_EQ(got.size(), frames.size());
        for (int i = 0; i < kFrames; ++i)
            EXPECT_TRUE(got[i] == frames[i]) << "frame " << i << " came with other bytes inside";
    }
}

TEST_F(DeviceOnPair, ReadOfSizeZeroGivesTheWaitingLengthAndLeavesThePackage)
{
    device.fSetUsePackage(true);
    device.fSetActive(true);
    SerialPeer peer(pair.NameB());
    ASSERT_TRUE(peer.Write("hello"));
    ASSERT_TRUE(PumpUntil([&] { return handlers.Packages(1) >= 1; }, 3000));
    char buffer[16] = {};
    // In package mode, a size of zero or a null buffer only reports the waiting package's length
    // and leaves the package in place.
    EXPECT_EQ(device.Read(nullptr, 0), 5);
    EXPECT_EQ(device.Read(buffer, 0), 5);
    EXPECT_EQ(device.Read(nullptr, 16), 5);
    EXPECT_EQ(device.Read(buffer, 16), 5);
    EXPECT_EQ(std::string(buffer, 5), "hello");
    // The read into a real buffer took the package, so nothing is reported any more.
    EXPECT_EQ(device.Read(nullptr, 0), 0) << "nothing waits any more";
}

TEST_F(DeviceOnPair, ShortReadTakesTheWholePackage)
{
    device.fSetUsePackage(true);
    device.fSetActive(true);
    SerialPeer peer(pair.NameB());
    ASSERT_TRUE(peer.Write(std::string(1200, 'x')));
    ASSERT_TRUE(PumpUntil([&] { return handlers.Packages(1) >= 1; }, 3000));
    char buffer[1000];
    EXPECT_EQ(device.Read(buffer, 1000), 1000);
    // A read that is shorter than the package still removes the whole package, and the remaining
    // 200 bytes are dropped.
    EXPECT_EQ(device.Read(buffer, 1000), 0) << "the other 200 bytes went with the package";
}

TEST_F(DeviceOnPair, UsePackageSwitchesOnAnOpenPortAndClosingSettersSwitchItOff)
{
    device.fSetActive(true);
    ASSERT_TRUE(device.fGetActive());
    EXPECT_FALSE(device.fGetPackage()->fGetActive());
    // Turning packages on starts the package layer on the already open port, without reopening it.
    device.fSetUsePackage(true);
    EXPECT_TRUE(device.fGetPort()->fGetActive()) << "the port stays open";
    EXPECT_TRUE(device.fGetPackage()->fGetActive());
    EXPECT_TRUE(device.fGetActive());

    const std::function<void()> closingSetters[] = {
        [&] { device.fSetBaudRate(9600); },
        [&] { device.fSetPortParams((pair.NameA() + ",19200,N,8,1").c_str()); },
        [&] { device.fSetDataOnly(true); },
        [&] { device.fSetHwInSize(4096); },
    };
    for (const auto& setter : closingSetters) {
        device.fSetActive(true);
        ASSERT_TRUE(device.fGetPackage()->fGetActive());
        setter();
        EXPECT_FALSE(device.fGetPort()->fGetActive());
        EXPECT_FALSE(device.fGetPackage()->fGetActive()) << "no package layer on a closed port";
        EXPECT_FALSE(device.fGetActive());
    }
    // With packages off, the next open starts no package layer, and written bytes go out unframed.
    device.fSetUsePackage(false);
    device.fSetActive(true);
    EXPECT_FALSE(device.fGetPackage()->fGetActive());
    EXPECT_EQ(device.Write("raw", 3), 3);
    SerialPeer peer(pair.NameB());
    EXPECT_EQ(peer.Read(3, 2000), "raw");
}


TEST_F(DeviceOnPair, OpenAndCloseAreAnnounced)
{
    struct Counter : TObject {
        int afterOpen = 0, beforeClose = 0;
        void Opened(TObject*) { ++afterOpen; }
        void Closing(TObject*) { ++beforeClose; }
    } counter;
    device.AfterOpen = TNotifyEvent(&counter, &Counter::Opened);
    device.BeforeClose = TNotifyEvent(&counter, &Counter::Closing);
    device.fSetActive(true);
    // AfterOpen runs inside fSetActive on this thread, so it is counted without pumping.
    EXPECT_EQ(counter.afterOpen, 1) << "at once, on the opening thread";
    device.fSetActive(false);
    EXPECT_EQ(counter.beforeClose, 1);
    // The port's 0x38 notifications at open and close are posted, so they are only seen after
    // pumping.
    ASSERT_TRUE(PumpUntil([&] { return handlers.seen.size() >= 2; }, 2000));
    EXPECT_EQ(handlers.seen[0].type, 0x38) << "the lines, read at open";
    EXPECT_FALSE(handlers.seen[0].package);
    EXPECT_EQ(handlers.seen.back().type, 0x38) << "and at close";
}
