// The main window's port when its cable goes: the adapter pulled (the far
// end of a virtual cable closed) while idle, while a package comes in and
// during the write sequence; plugged back with and without automatic
// reconnection; the waiting ended by the user's hand; pulled twice. Nothing
// may be left running afterwards.
#include "MainFormFixture.h"
#include "CaseWatchdog.h"
#include "GdiSlots.h"
#include "SerialPair.h"

#include <gtest/gtest.h>

#include <commdlg.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// A worker thread of the port held still, as one stuck in a handler or a
// driver is; let go again at the latest when the hold goes.
class HeldWorker {
public:
    explicit HeldWorker(DWORD id) : thread_(OpenThread(THREAD_SUSPEND_RESUME, FALSE, id)) {}
    ~HeldWorker()
    {
        Release();
        if (thread_)
            CloseHandle(thread_);
    }
    HeldWorker(const HeldWorker&) = delete;
    HeldWorker& operator=(const HeldWorker&) = delete;

    bool Hold()
    {
        held_ = thread_ && SuspendThread(thread_) != static_cast<DWORD>(-1);
        return held_;
    }
    void Release()
    {
        if (held_)
            ResumeThread(thread_);
        held_ = false;
    }

private:
    HANDLE thread_;
    bool held_ = false;
};

const char* const OpenCaption = "打开串口";
const char* const CloseCaption = "关闭串口";
const std::string LostMark = "串口已断开";
const std::string ReconnectedMark = "串口已重新连接";
const std::string FailureText = "参数设置失败，请确认模块已进入配置模式并重试！";
const std::string Ack = "IND:DATA=UART PARAMETERS SAVED\n";

// The window's port on end A of a cable; the test holds end B.
class MainFormPortTest : public MainFormFixture {
protected:
    void SetUp() override
    {
        // A case takes seconds; one that hangs (a worker or wait that never
        // ends, in the window's clean-up too) is named and ended.
        watchdog = std::make_unique<CaseWatchdog>(60);
        MainFormFixture::SetUp();
        pair = std::make_unique<SerialPair>();
        PumpFor(100);
        threadsBefore = ThreadCount();
        portsBefore = OpenPortHandles();
        OpenPort(pair->NameA());
        // The probe that is to find the port closed must see it open.
        ASSERT_EQ(OpenPortHandles().size(), portsBefore.size() + 1) << "the window's port";
        peer = std::make_unique<SerialPeer>(pair->NameB());
        ASSERT_TRUE(CaptionWithin(CloseCaption, 1000));
    }
    void TearDown() override
    {
        peer.reset();
        MainFormFixture::TearDown();
        pair.reset();
        watchdog.reset();
    }

    void Pull()
    {
        peer.reset();
        pair->Unplug();
    }
    void PlugBack()
    {
        pair->PlugBack();
        peer = std::make_unique<SerialPeer>(pair->NameB());
    }
    // The open button as the user clicks it: a failure to open is shown in
    // a box by the window, not thrown.
    void ClickOpen()
    {
        HWND button = form->ButtonOpen->Handle();
        SendMessageW(GetParent(button), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(button), BN_CLICKED),
                     reinterpret_cast<LPARAM>(button));
    }
    void SetAutoReconnect(bool on)
    {
        form->CheckBoxAutoReconnect->SetChecked(on);
        form->CheckBoxAutoReconnectClick(form->CheckBoxAutoReconnect);
    }
    // Pumps until the button reads caption, at most milliseconds.
    bool CaptionWithin(const char* caption, DWORD milliseconds)
    {
        return PumpUntil([&] { return form->ButtonOpen->Caption() == caption; }, milliseconds);
    }
    std::vector<std::string> LogLinesWith(const std::string& mark)
    {
        std::vector<std::string> found;
        for (const std::string& line : LogLines())
            if (line.find(mark) != std::string::npos)
                found.push_back(line);
        return found;
    }
    // The loss was noticed within a second, the port closed and said once.
    void ExpectLostAndClosed()
    {
        DWORD start = GetTickCount();
        EXPECT_TRUE(CaptionWithin(OpenCaption, 1000)) << "the loss is noticed within a second";
        RecordProperty("noticed_after_ms", static_cast<int>(GetTickCount() - start));
        EXPECT_FALSE(form->KvCommDevice1->fGetActive());
        auto lost = LogLinesWith(LostMark);
        ASSERT_EQ(lost.size(), 1u);
        EXPECT_NE(lost[0].find(pair->NameA()), std::string::npos);
        EXPECT_EQ(LogColourOfLineWith(LostMark), static_cast<COLORREF>(clRed));
        EXPECT_TRUE(dialogs.Boxes.empty()) << "no box: the user may be away";
    }
    // No worker thread and no handle of the port is left. (The process's
    // handle count is no help: Wine answers 0, and a count made by probing
    // also holds what the cable's harness leaves open.)
    void ExpectNothingLeftRunning()
    {
        EXPECT_TRUE(PumpUntil([&] { return ThreadCount() <= threadsBefore; }, 2000))
            << ThreadCount() << " threads, " << threadsBefore << " before opening";
        std::vector<HANDLE> ports = OpenPortHandles();
        std::erase(ports, peer ? peer->Handle() : nullptr);
        EXPECT_EQ(ports, portsBefore) << "the window's port is closed";
    }

    std::unique_ptr<CaseWatchdog> watchdog;
    std::unique_ptr<SerialPair> pair;
    std::unique_ptr<SerialPeer> peer;
    int threadsBefore = 0;
    std::vector<HANDLE> portsBefore;
};

TEST_F(MainFormPortTest, PulledWhileIdle)
{
    PumpFor(200);
    Pull();
    ExpectLostAndClosed();
    ExpectNothingLeftRunning();
    PumpFor(1000);
    EXPECT_EQ(LogLinesWith(LostMark).size(), 1u) << "said once";
}

// The package still coming when the cable goes, at the window's package
// interval and at one far longer than the time the window takes to notice
// the loss and close the port, so that the close always comes first.
class MainFormPulledWhileAPackageComesIn : public MainFormPortTest, public testing::WithParamInterface<long> {};

TEST_P(MainFormPulledWhileAPackageComesIn, EveryByteThatCameIsCountedAndLoggedOnce)
{
    form->KvCommDevice1->fSetPackageInterval(GetParam());
    // A first package has been read, so the count cannot be nothing at all.
    ASSERT_TRUE(peer->Write(std::string(100, 'x')));
    ASSERT_TRUE(PumpUntil([&] { return RxCount == 100; }, 2000)) << RxCount;
    // Bytes the port has taken from the line since.
    TamrikComm::TCommQueue& ring = form->KvCommDevice1->fGetInQueue();
    const std::int64_t start = ring.fGetTaken() + ring.fGetCount();
    auto arrived = [&] { return ring.fGetTaken() + ring.fGetCount() - start; };
    // The far end sends the next package in pieces far closer together
    // than the package interval, so it is still coming when the cable goes.
    std::atomic<bool> sending{true};
    std::thread sender([&] {
        while (sending && peer->Write(std::string(50, 'x')))
            Sleep(5);
    });
    const bool cameBeforeThePull = PumpUntil([&] { return arrived() > 100; }, 2000);
    const std::uint32_t countedBeforeThePull = RxCount;
    const std::int64_t arrivedBeforeThePull = arrived();
    sending = false;
    sender.join();
    Pull();
    EXPECT_TRUE(cameBeforeThePull) << arrivedBeforeThePull << " bytes of the package had come";
    EXPECT_EQ(countedBeforeThePull, 100u) << "the package had ended before the pull";
    ExpectLostAndClosed();
    ExpectNothingLeftRunning();
    // Everything the port took from the line before it closed was counted
    // once and logged as it was sent: a run of the stream's bytes and
    // nothing else.
    std::string received;
    for (const std::string& line : LogLines())
        if (line.find(LostMark) == std::string::npos)
            received += line;
    EXPECT_EQ(RxCount, 100 + arrived()) << arrivedBeforeThePull << " bytes had come before the pull";
    EXPECT_EQ(received, std::string(RxCount, 'x'));
}

INSTANTIATE_TEST_SUITE_P(PackageIntervals, MainFormPulledWhileAPackageComesIn, testing::Values(50L, 300L),
                         [](const testing::TestParamInfo<long>& info) { return std::to_string(info.param) + "ms"; });

// The port's rings outlive a close: bytes received but not yet read, and
// bytes written but not yet sent, wait there, and the line's driver holds
// what came while the port was closed. None of them belongs to the new
// session: they reach neither the log nor the module.
TEST_F(MainFormPortTest, ReopenedWithOldBytesWaitingNeitherLogsNorSendsThem)
{
    form->ButtonOpenClick(form->ButtonOpen);
    ASSERT_FALSE(form->KvCommDevice1->fGetActive());
    ASSERT_TRUE(peer->Write("came while closed"));
    const std::string received = "received before the close", written = "written before the close";
    form->KvCommDevice1->fGetInQueue().In(received.data(), static_cast<long>(received.size()));
    form->KvCommDevice1->fGetOutQueue().In(written.data(), static_cast<long>(written.size()));
    PumpFor(100);

    form->ButtonOpenClick(form->ButtonOpen);
    ASSERT_TRUE(form->KvCommDevice1->fGetActive());
    PumpFor(300);
    EXPECT_EQ(RxCount, 0u);
    EXPECT_EQ(LogLines(), std::vector<std::string>{});
    form->ButtonReadConfigClick(nullptr);
    EXPECT_EQ(peer->Read(6, 1000), "AT+CQ\n");
    EXPECT_EQ(peer->Read(1, 300), "") << "nothing but the command went out";

    // What comes now is read.
    ASSERT_TRUE(peer->Write("fresh"));
    EXPECT_TRUE(PumpUntil([&] { return RxCount == 5; }, 2000)) << RxCount;
}

// A close that cannot stop one of the port's workers in time (codes 13
// and 14): the user is told, the port counts as closed all the same, and
// once the worker has ended the next open works both ways.
TEST_F(MainFormPortTest, ACloseThatCannotStopAWorkerLeavesThePortClosedAndTheNextOpenWorks)
{
    using TamrikComm::ETamrikCommError;
    struct Row {
        const char* Worker;
        bool ReadThread;
        ETamrikCommError::TErrorCode Code;
    };
    const Row rows[] = {
        {"the read thread", true, ETamrikCommError::ecCloseReadThread},
        {"the write thread", false, ETamrikCommError::ecCloseWriteThread},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Worker);
        // Opened anew, so that the port's two workers are the threads that
        // the opening adds; the read thread runs at the highest priority.
        ClickOpen();
        ASSERT_FALSE(form->KvCommDevice1->fGetActive());
        const std::vector<DWORD> before = ThreadIds();
        ClickOpen();
        ASSERT_TRUE(form->KvCommDevice1->fGetActive());
        std::vector<DWORD> workers;
        for (DWORD id : ThreadIds())
            if (std::find(before.begin(), before.end(), id) == before.end())
                workers.push_back(id);
        ASSERT_EQ(workers.size(), 2u);
        auto readsAtHighest = [](DWORD id) {
            HANDLE thread = OpenThread(THREAD_QUERY_INFORMATION, FALSE, id);
            const int priority = GetThreadPriority(thread);
            CloseHandle(thread);
            return priority == THREAD_PRIORITY_HIGHEST;
        };
        ASSERT_NE(readsAtHighest(workers[0]), readsAtHighest(workers[1]));
        const DWORD chosen = readsAtHighest(workers[0]) == row.ReadThread ? workers[0] : workers[1];
        PumpFor(100);

        HeldWorker worker(chosen);
        ASSERT_TRUE(worker.Hold());
        ClickOpen();
        const auto boxes = dialogs.Take();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].Text, ETamrikCommError(row.Code, pair->NameA().c_str()).Message);
        EXPECT_FALSE(form->KvCommDevice1->fGetActive());
        EXPECT_FALSE(form->KvCommDevice1->fGetPort()->fGetActive());
        EXPECT_TRUE(CaptionWithin(OpenCaption, 1000));
        // Closed: what comes now is neither read now nor after the next open.
        RxCount = 0;
        ASSERT_TRUE(peer->Write("while closed"));
        PumpFor(300);

        worker.Release();
        ClickOpen();
        EXPECT_TRUE(dialogs.Take().empty());
        ASSERT_TRUE(form->KvCommDevice1->fGetActive());
        EXPECT_TRUE(CaptionWithin(CloseCaption, 1000));
        PumpFor(300);
        EXPECT_EQ(RxCount, 0u);
        ASSERT_TRUE(peer->Write("after"));
        EXPECT_TRUE(PumpUntil([&] { return RxCount == 5; }, 2000)) << RxCount;
        form->ButtonReadConfigClick(nullptr);
        EXPECT_EQ(peer->Read(6, 1000), "AT+CQ\n");
    }
}

// The module had been sent step 0; the cable goes and comes back (the port
// taken back), and the module's answers that follow move nothing: the
// time-out ends the sequence with its box and nothing more is sent.
TEST_F(MainFormPortTest, PulledDuringTheWriteSequence)
{
    SetAutoReconnect(true);
    form->ButtonWriteConfigClick(nullptr);
    EXPECT_NE(peer->Read(11, 1000).find("AT+UARTCFG@"), std::string::npos);
    Pull();
    ExpectLostAndClosed();
    PlugBack();
    ASSERT_TRUE(CaptionWithin(CloseCaption, 1500));
    ASSERT_TRUE(peer->Write(Ack));
    EXPECT_EQ(peer->Read(1, 1000), "") << "nothing sent after the loss";
    ASSERT_TRUE(PumpUntil([&] { return !dialogs.Boxes.empty(); }, 2500));
    const auto boxes = dialogs.Take();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Text.str(), FailureText);
    EXPECT_EQ(peer->Read(1, 300), "");
}

TEST_F(MainFormPortTest, PluggedBackWithAutoReconnectTheSamePortOpensAgain)
{
    SetAutoReconnect(true);
    Pull();
    ExpectLostAndClosed();
    PlugBack();
    EXPECT_TRUE(CaptionWithin(CloseCaption, 1000)) << "taken back within a second of its return";
    EXPECT_TRUE(form->KvCommDevice1->fGetActive());
    EXPECT_EQ(LogLinesWith(ReconnectedMark).size(), 1u);
    EXPECT_EQ(form->KvCommDevice1->fGetPortParams(), AnsiString(pair->NameA().c_str()) + ",9600,N,8,1");

    ASSERT_TRUE(peer->Write("hello again"));
    EXPECT_TRUE(PumpUntil([&] { return RxCount == 11; }, 2000));
    form->ButtonReadConfigClick(nullptr);
    EXPECT_EQ(peer->Read(6, 1000), "AT+CQ\n");
}

TEST_F(MainFormPortTest, PluggedBackWithoutAutoReconnectThePortStaysClosed)
{
    Pull();
    ExpectLostAndClosed();
    PlugBack();
    PumpFor(1500);
    EXPECT_FALSE(form->KvCommDevice1->fGetActive());
    EXPECT_EQ(form->ButtonOpen->Caption(), OpenCaption);
    EXPECT_TRUE(LogLinesWith(ReconnectedMark).empty());
}

// What the user does by hand while the lost port is waited for ends the
// waiting: a change in the port row, or the open button (which fails while
// the port is away, and says so).
TEST_F(MainFormPortTest, TheUsersHandEndsTheWaiting)
{
    struct Row {
        const char* Name;
        std::function<void()> Act;
        std::size_t Boxes;
    };
    const Row rows[] = {
        {"port row changed", [&] { form->ComboBoxBaudChange(form->ComboBoxBaud); }, 0},
        {"open button", [&] { ClickOpen(); }, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        if (!form->KvCommDevice1->fGetActive())
            form->ButtonOpenClick(form->ButtonOpen);
        ASSERT_TRUE(CaptionWithin(CloseCaption, 1000));
        form->ButtonClearClick(nullptr);
        SetAutoReconnect(true);
        Pull();
        ExpectLostAndClosed();
        row.Act();
        EXPECT_EQ(dialogs.Take().size(), row.Boxes);
        PlugBack();
        PumpFor(1500);
        EXPECT_FALSE(form->KvCommDevice1->fGetActive());
        EXPECT_TRUE(LogLinesWith(ReconnectedMark).empty());
    }
}

TEST_F(MainFormPortTest, PulledTwiceInARow)
{
    SetAutoReconnect(true);
    for (int i = 0; i < 2; ++i) {
        Pull();
        EXPECT_TRUE(CaptionWithin(OpenCaption, 1000)) << i;
        PlugBack();
        EXPECT_TRUE(CaptionWithin(CloseCaption, 1000)) << i;
    }
    EXPECT_EQ(LogLinesWith(LostMark).size(), 2u);
    EXPECT_EQ(LogLinesWith(ReconnectedMark).size(), 2u);
    form->ButtonOpenClick(nullptr);
    EXPECT_FALSE(form->KvCommDevice1->fGetActive());
    ExpectNothingLeftRunning();
}

}  // namespace
