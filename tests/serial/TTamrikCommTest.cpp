// The serial port object: its settings, and its behaviour on a real COM
// port whose far end the test plays through a virtual null-modem pair.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "GdiSlots.h"
#include "SerialPair.h"
#include "TamrikComm.h"

using namespace TamrikComm;

namespace {

std::string Pattern(size_t n)
{
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i)
        s[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
    return s;
}

// Collects what the port reports to its listeners, from any thread.
class Listener : public TObject {
public:
    void Notify(TObject* sender, int mask)
    {
        std::lock_guard<std::mutex> lock(mutex);
        masks.push_back(mask);
        senders.push_back(sender);
        times.push_back(std::chrono::steady_clock::now());
    }
    void AfterOpen(TObject*) { ++afterOpen; }
    void Clear()
    {
        std::lock_guard<std::mutex> lock(mutex);
        masks.clear();
        senders.clear();
        times.clear();
    }
    void BeforeClose(TObject*) { ++beforeClose; }

    long Count(int bits)
    {
        std::lock_guard<std::mutex> lock(mutex);
        return static_cast<long>(std::count_if(masks.begin(), masks.end(), [bits](int m) { return (m & bits) == bits; }));
    }
    bool Saw(int bits)
    {
        std::lock_guard<std::mutex> lock(mutex);
        for (int m : masks)
            if ((m & bits) == bits)
                return true;
        return false;
    }
    bool WaitFor(int bits, DWORD timeoutMs)
    {
        DWORD start = GetTickCount();
        while (!Saw(bits)) {
            if (GetTickCount() - start > timeoutMs)
                return false;
            Sleep(5);
        }
        return true;
    }

    std::mutex mutex;
    std::vector<int> masks;
    std::vector<TObject*> senders;
    std::vector<std::chrono::steady_clock::time_point> times;
    std::atomic<int> afterOpen{0};
    std::atomic<int> beforeClose{0};
};

// Reads from the port object until count bytes have come or time is up.
std::string ReadFromPort(TTamrikComm& port, size_t count, DWORD timeoutMs)
{
    std::string result;
    char buffer[1024];
    DWORD start = GetTickCount();
    while (result.size() < count && GetTickCount() - start <= timeoutMs) {
        long got = port.Read(buffer, sizeof(buffer));
        result.append(buffer, got);
        if (got == 0)
            Sleep(2);
    }
    return result;
}

// A port object on end A of a fresh cable, the test's peer on end B. The
// listener outlives the port, which still notifies when it closes.
class PortOnPair : public testing::Test {
protected:
    void SetUp() override
    {
        port.fSetPortName(pair.NameA().c_str());
        port.OnCommNotify = TCommNotifyEvent(&listener, &Listener::Notify);
        port.OnAfterOpen = TNotifyEvent(&listener, &Listener::AfterOpen);
        port.OnBeforeClose = TNotifyEvent(&listener, &Listener::BeforeClose);
    }

    // The far end sends total bytes in 64-byte pieces at bytesPerMs while
    // this thread reads them from the open port; checks that they all came
    // in order and returns how long that took, in milliseconds.
    long long StreamPaced(std::size_t total, double bytesPerMs)
    {
        using Clock = std::chrono::steady_clock;
        SerialPeer peer(pair.NameB());
        std::string sent, got;
        char buffer[1024];
        Clock::time_point start = Clock::now();
        const size_t kPiece = 64;
        while (sent.size() < total) {
            double elapsedMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            if (sent.size() + kPiece <= elapsedMs * bytesPerMs) {
                std::string piece = Pattern(sent.size() + kPiece).substr(sent.size());
                EXPECT_TRUE(peer.Write(piece));
                sent += piece;
            }
            // No sleep: a short one comes back late here and would bunch
            // the pieces together.
            got.append(buffer, port.Read(buffer, sizeof(buffer)));
        }
        got += ReadFromPort(port, sent.size() - got.size(), 5000);
        EXPECT_TRUE(got == sent) << got.size() << " of " << sent.size() << " bytes, or not in order";
        return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    }

    SerialPair pair;
    Listener listener;
    TTamrikComm port;
};

}  // namespace

// What one look at the lines and the error state reports.
TEST(LineEvents, ChangedLinesRingOnAndErrors)
{
    const DWORD all = MS_CTS_ON | MS_DSR_ON | MS_RLSD_ON;
    const struct {
        const char* name;
        DWORD before, now, errors, events;
    } cases[] = {
        {"nothing changed", all, all, 0, 0},
        {"CTS dropped", all, MS_DSR_ON | MS_RLSD_ON, 0, EV_CTS},
        {"DSR and carrier came", MS_CTS_ON, all, 0, EV_DSR | EV_RLSD},
        {"ring comes on", 0, MS_RING_ON, 0, EV_RING},
        {"ring goes off", MS_RING_ON, 0, 0, 0},
        {"framing error", all, all, CE_FRAME, EV_ERR},
        {"overrun and parity errors", 0, 0, CE_OVERRUN | CE_RXPARITY, EV_ERR},
        {"a full input buffer is no line error", 0, 0, CE_RXOVER, 0},
        {"lines and an error at once", 0, MS_CTS_ON, CE_FRAME, EV_CTS | EV_ERR},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LineEvents(c.before, c.now, c.errors), c.events);
    }
}

// A backlog is drained without pause; bytes trickling in are taken a few
// milliseconds apart.
TEST(DrainPause, NoneWhileTheDriverHoldsAFullChunk)
{
    EXPECT_EQ(DrainPauseMs(1, 2048, 25), 25u);
    EXPECT_EQ(DrainPauseMs(2047, 2048, 25), 25u);
    EXPECT_EQ(DrainPauseMs(2048, 2048, 25), 0u);
    EXPECT_EQ(DrainPauseMs(600, 600, 10), 0u) << "a driver queue of 1,200 bytes";
}

// The receive events of the bytes one drain took.
TEST(ReceiveEvents, EventCharacterAndAFullDriverQueue)
{
    const struct {
        const char* name;
        std::string bytes;
        char eventChar;
        DWORD held, queueSize, events;
    } cases[] = {
        {"plain bytes", "abc", '\n', 3, 4096, 0},
        {"the event character", "ab\ncd", '\n', 5, 4096, EV_RXFLAG},
        {"a NUL event character", std::string("a\0b", 3), '\0', 3, 4096, EV_RXFLAG},
        {"nothing taken", "", '\0', 0, 4096, 0},
        {"just under 80%", "x", '\n', 3276, 4096, 0},
        {"80%", "x", '\n', 3277, 4096, EV_RX80FULL},
        {"full and flagged", "\n", '\n', 4095, 4096, EV_RXFLAG | EV_RX80FULL},
        {"a driver that gives no size", "x", '\n', 4095, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReceiveEvents(c.bytes.data(), static_cast<DWORD>(c.bytes.size()), c.eventChar, c.held, c.queueSize),
                  c.events);
    }
}

TEST(TTamrikComm, Defaults)
{
    TTamrikComm port;
    EXPECT_FALSE(port.fGetActive());
    EXPECT_EQ(port.fGetPort(), 2);
    EXPECT_EQ(port.fGetPortName(), "COM2");
    EXPECT_EQ(port.fGetBaud(), 115200u);
    EXPECT_EQ(port.fGetByteSize(), 8);
    EXPECT_EQ(port.fGetParity(), NOPARITY);
    EXPECT_EQ(port.fGetStopBits(), ONESTOPBIT);
    EXPECT_EQ(port.fGetFCtrl(), TTamrikComm::fcNone);
    EXPECT_EQ(port.fGetInBufSize(), 8192);
    EXPECT_EQ(port.fGetOutBufSize(), 8192);
    EXPECT_EQ(port.fGetHwInSize(), 1200);
    EXPECT_EQ(port.fGetHwOutSize(), 1200);
    EXPECT_FALSE(port.fGetDTR());
    EXPECT_FALSE(port.fGetRTS());
    EXPECT_FALSE(port.fGetCTS());
    EXPECT_FALSE(port.fGetDataOnly());
    EXPECT_EQ(port.fGetAAns(), 0);
    const DCB& dcb = port.fGetDcb();
    EXPECT_EQ(dcb.DCBlength, sizeof(DCB));
    EXPECT_EQ(dcb.fBinary, 1u);
    EXPECT_EQ(dcb.fDtrControl, static_cast<DWORD>(DTR_CONTROL_ENABLE));
    EXPECT_EQ(dcb.fRtsControl, static_cast<DWORD>(RTS_CONTROL_ENABLE));
    EXPECT_EQ(dcb.XonLim, 2048);
    EXPECT_EQ(dcb.XoffLim, 512);
    EXPECT_EQ(dcb.XonChar, 0x11);
    EXPECT_EQ(dcb.XoffChar, 0x13);
    EXPECT_STREQ(port.ClassName().c_str(), "TTamrikComm");
}

TEST(TTamrikComm, PortNames)
{
    TTamrikComm port;
    port.fSetPortName("com7");
    EXPECT_EQ(port.fGetPortName(), "COM7");
    EXPECT_EQ(port.fGetPort(), 7);
    port.fSetPortName("");
    EXPECT_EQ(port.fGetPortName(), "COM7");
    port.fSetPortName("com03");
    EXPECT_EQ(port.fGetPortName(), "COM3");
    port.fSetPortName("\\\\.\\COM12");
    EXPECT_EQ(port.fGetPortName(), "\\\\.\\COM12");
    EXPECT_EQ(port.fGetPort(), 0);
    port.fSetPort(5);
    EXPECT_EQ(port.fGetPortName(), "COM5");
    port.fSetPort(0);
    EXPECT_EQ(port.fGetPort(), 0);
    EXPECT_EQ(port.fGetPortName(), "COM5");
}

TEST(TTamrikComm, FlowControlTableAndModemInit)
{
    const struct {
        TTamrikComm::TFlowControl set;
        TTamrikComm::TFlowControl readBack;
        DWORD ctsFlow, rtsControl, outX, inX;
    } cases[] = {
        {TTamrikComm::fcNone, TTamrikComm::fcNone, 0, RTS_CONTROL_ENABLE, 0, 0},
        {TTamrikComm::fcRtsCts, TTamrikComm::fcRtsCts, 1, RTS_CONTROL_HANDSHAKE, 0, 0},
        {TTamrikComm::fcXonXoff, TTamrikComm::fcXonXoff, 0, RTS_CONTROL_ENABLE, 1, 1},
        {TTamrikComm::fcTransparentXonXoff, TTamrikComm::fcXonXoff, 0, RTS_CONTROL_ENABLE, 1, 1},
        {TTamrikComm::fcRtsCtsXonXoff, TTamrikComm::fcRtsCtsXonXoff, 1, RTS_CONTROL_HANDSHAKE, 1, 1},
        {TTamrikComm::TFlowControl(9), TTamrikComm::fcNone, 0, RTS_CONTROL_ENABLE, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.set));
        TTamrikComm port;
        port.fSetFCtrl(c.set);
        EXPECT_EQ(port.fGetFCtrl(), c.readBack);
        const DCB& dcb = port.fGetDcb();
        EXPECT_EQ(dcb.fOutxCtsFlow, c.ctsFlow);
        EXPECT_EQ(dcb.fRtsControl, c.rtsControl);
        EXPECT_EQ(dcb.fDtrControl, static_cast<DWORD>(DTR_CONTROL_ENABLE));
        EXPECT_EQ(dcb.fOutxDsrFlow, 0u);
        EXPECT_EQ(dcb.fOutX, c.outX);
        EXPECT_EQ(dcb.fInX, c.inX);
    }

    TTamrikComm port;
    port.fSetFCtrl(TTamrikComm::fcTransparentXonXoff);
    port.InitModem();
    char text[64] = {};
    long n = port.fGetOutQueue().Out(text, sizeof(text));
    EXPECT_EQ(std::string(text, n), "ATE0&K4S0=0\r");
    port.fSetAAns(2);
    port.ResetModem();
    port.InitModem();
    n = port.fGetOutQueue().Out(text, sizeof(text));
    EXPECT_EQ(std::string(text, n), "ATZ\rATE0&K4S0=2\r");
}

TEST(TTamrikComm, DisableWriteStopsWriteButNotCommand)
{
    TTamrikComm port;
    port.fSetDisableWrite(true);
    EXPECT_EQ(port.Write("abc", 3), 0);
    EXPECT_EQ(port.fGetOutQueue().fGetCount(), 0);
    EXPECT_EQ(port.Command("AT\r"), 3);
    EXPECT_EQ(port.fGetOutQueue().fGetCount(), 3);
    EXPECT_EQ(port.Command(nullptr), 0);
}

TEST(TTamrikComm, ClosedPortRefusesLineOperations)
{
    TTamrikComm port;
    EXPECT_FALSE(port.EscapeCommFunction(SETDTR));
    port.fSetDTR(false);
    port.fSetRTS(false);
    EXPECT_FALSE(port.fGetDTR()) << "closed ports read false";
    port.PurgeRead(true);
    port.PurgeWrite(true);
    port.Close();
    EXPECT_FALSE(port.fGetActive());
}

TEST_F(PortOnPair, MissingPortGivesCodeFourAndCanBeOpenedAgain)
{
    port.fSetPortName("COM199");
    try {
        port.Open();
        FAIL() << "opened a missing port";
    } catch (const ETamrikCommError& e) {
        EXPECT_EQ(e.ErrorCode(), ETamrikCommError::ecOpenPort);
        EXPECT_EQ(e.PortName(), "COM199");
        EXPECT_NE(e.Message.Pos("COM199"), 0) << e.Message;
    }
    EXPECT_FALSE(port.fGetActive());
    EXPECT_EQ(port.fGetHandle(), INVALID_HANDLE_VALUE);
    EXPECT_EQ(listener.afterOpen, 0);

    port.fSetPortName(pair.NameA().c_str());
    port.Open();
    EXPECT_TRUE(port.fGetActive());
    EXPECT_EQ(listener.afterOpen, 1);
}

TEST_F(PortOnPair, OpenAndCloseNotifyAndSetTheLines)
{
    port.fSetActive(true);
    EXPECT_TRUE(port.fGetActive());
    EXPECT_TRUE(port.fGetDTR());
    EXPECT_TRUE(port.fGetRTS());
    EXPECT_EQ(listener.afterOpen, 1);
    EXPECT_TRUE(listener.Saw(0x38));
    port.Open();
    EXPECT_EQ(listener.afterOpen, 1) << "opening an open port does nothing";

    port.fSetActive(false);
    EXPECT_FALSE(port.fGetActive());
    EXPECT_EQ(listener.beforeClose, 1);
    EXPECT_EQ(listener.masks.back(), 0x38);
    EXPECT_EQ(listener.senders.back(), &port);
    EXPECT_FALSE(port.fGetDTR());
    port.Close();
    EXPECT_EQ(listener.beforeClose, 1) << "closing a closed port does nothing";
}

// Open and close at once, again and again: the workers must be running or
// gone at every close, never freed under.
TEST_F(PortOnPair, OpenAndCloseAHundredTimes)
{
    SerialPeer peer(pair.NameB());
    for (int i = 0; i < 100; ++i) {
        port.Open();
        ASSERT_TRUE(port.fGetActive()) << "round " << i;
        if (i % 10 == 0)
            port.Write("x", 1);
        port.Close();
        ASSERT_FALSE(port.fGetActive()) << "round " << i;
    }
    port.Open();
    ASSERT_TRUE(peer.Write("still alive"));
    EXPECT_EQ(ReadFromPort(port, 11, 5000), "still alive");
}

TEST_F(PortOnPair, TrafficBothWays)
{
    port.Open();
    SerialPeer peer(pair.NameB());

    // More than one write chunk and more than one driver read.
    std::string out = Pattern(5000);
    EXPECT_EQ(port.Write(out.data(), static_cast<long>(out.size())), 5000);
    EXPECT_EQ(peer.Read(out.size(), 10000), out);

    std::string in = Pattern(6000).substr(17);
    ASSERT_TRUE(peer.Write(in));
    EXPECT_EQ(ReadFromPort(port, in.size(), 10000), in);
    EXPECT_TRUE(listener.Saw(EV_RXCHAR));
    EXPECT_TRUE(listener.WaitFor(EV_TXEMPTY, 5000)) << "the transmitter ran empty after the write";

    EXPECT_EQ(port.Command("AT+CQ\n"), 6);
    EXPECT_EQ(peer.Read(6, 5000), "AT+CQ\n");
}

// A stream paced as a serial line delivers it (64-byte pieces, one every
// 5.6 ms at 115,200 baud) is taken a gathering pause at a time: the read
// thread wakes once per pause while the stream flows, not for every piece,
// and every byte arrives in order. Counted where the thread wakes, over the
// stream's span.
TEST_F(PortOnPair, PacedStreamWakesTheReadThreadOncePerGatheringPause)
{
    port.Open();
    unsigned long wakeupsBefore = port.fGetReadWakeups();
    const long long spanMs = StreamPaced(12000, 11.52);
    unsigned long wakeups = port.fGetReadWakeups() - wakeupsBefore;
    // Once per pause, with a millisecond of slack for the clock's grain,
    // plus the line watch (4 a second) and a few for the stream's ends.
    EXPECT_LE(static_cast<long long>(wakeups), 4 + spanMs / (kGatherMs - 1) + spanMs / 250)
        << wakeups << " wake-ups in " << spanMs << " ms";
}

// A stream that leaves more than a chunk in the driver at each pause
// (921,600 baud and 25 ms pauses: about 2,300 bytes) is taken in two passes
// of one wake-up, and the listeners hear of both passes' bytes at once.
TEST_F(PortOnPair, ABacklogTakenInTwoPassesIsOneNotification)
{
    const DWORD gatherMs = 25;
    port.fSetGatherMs(gatherMs);
    port.Open();
    listener.Clear();
    const long long spanMs = StreamPaced(60000, 92.16);
    const long notified = listener.Count(EV_RXCHAR);
    // Once per pause, with a millisecond of slack, and a few for the
    // stream's ends.
    EXPECT_LE(notified, 4 + spanMs / (gatherMs - 1)) << notified << " notifications in " << spanMs << " ms";
}

// Single bytes a while apart each end the wait for data on their own; a
// port waiting for data closes at once.
TEST_F(PortOnPair, SingleBytesArriveAndClosingEndsTheWaitForData)
{
    port.Open();
    SerialPeer peer(pair.NameB());
    std::string sent;
    for (char c : std::string("wait")) {
        ASSERT_TRUE(peer.Write(std::string(1, c)));
        sent += c;
        EXPECT_EQ(ReadFromPort(port, 1, 5000), std::string(1, c));
        Sleep(30);
    }
    for (int round = 0; round < 3; ++round) {
        Sleep(50);
        DWORD start = GetTickCount();
        EXPECT_NO_THROW(port.Close());
        EXPECT_LT(GetTickCount() - start, 1000u) << "round " << round;
        EXPECT_FALSE(port.fGetActive());
        port.Open();
        ASSERT_TRUE(peer.Write("after"));
        EXPECT_EQ(ReadFromPort(port, 5, 5000), "after") << "no byte lost to the ended wait";
    }
}

// The modem lines are looked at on a timer: a change of a line reaches the
// listeners as its event, except on a data-only port.
TEST_F(PortOnPair, LineChangesAreReportedUnlessDataOnly)
{
    port.Open();
    DWORD lines = 0;
    if (!GetCommModemStatus(port.fGetHandle(), &lines))
        GTEST_SKIP() << "this driver does not report the modem lines";
    EXPECT_EQ(port.fGetModemStatus(), lines) << "read at open";
    listener.Clear();  // of the open's line notification
    pair.SetLinesSeenByA(SerialPair::kLineDsr | SerialPair::kLineCarrier);
    EXPECT_TRUE(listener.WaitFor(EV_CTS, 5000)) << "CTS dropped";
    EXPECT_FALSE(port.fGetCTS());
    EXPECT_TRUE(port.fGetDSR());
    pair.SetLinesSeenByA(SerialPair::kLineDsr | SerialPair::kLineCarrier | SerialPair::kLineRing);
    EXPECT_TRUE(listener.WaitFor(EV_RING, 5000)) << "the ring indicator came on";
    EXPECT_TRUE(port.fGetRING());
    EXPECT_FALSE(listener.Saw(EV_DSR)) << "DSR did not change";

    port.Close();
    port.fSetDataOnly(true);
    port.Open();
    listener.Clear();
    pair.SetLinesSeenByA(SerialPair::kLineCts);
    Sleep(500);
    EXPECT_FALSE(listener.Saw(EV_DSR)) << "a data-only port reports no lines";
    SerialPeer peer(pair.NameB());
    ASSERT_TRUE(peer.Write("data"));
    EXPECT_EQ(ReadFromPort(port, 4, 5000), "data");
}

// A received event character and a driver input queue filled past 80%
// reach the listeners as EV_RXFLAG and EV_RX80FULL; a data-only port
// reports neither.
TEST_F(PortOnPair, EventCharacterAndFullDriverQueueAreReported)
{
    port.fSetEvtChar('\n');
    port.Open();
    COMMPROP properties{};
    ASSERT_TRUE(GetCommProperties(port.fGetHandle(), &properties));
    DWORD queue = properties.dwCurrentRxQueue;
    ASSERT_GT(queue, 0u) << "the driver gives no input queue size";
    port.Close();
    SerialPeer peer(pair.NameB());

    for (bool dataOnly : {false, true}) {
        SCOPED_TRACE(dataOnly ? "data only" : "all events");
        port.fSetDataOnly(dataOnly);
        port.Open();
        listener.Clear();
        ASSERT_TRUE(peer.Write("no flag here"));
        EXPECT_EQ(ReadFromPort(port, 12, 5000), "no flag here");
        EXPECT_TRUE(listener.WaitFor(EV_RXCHAR, 2000));
        ASSERT_TRUE(peer.Write("a line\n"));
        EXPECT_EQ(ReadFromPort(port, 7, 5000), "a line\n");
        EXPECT_EQ(listener.WaitFor(EV_RXFLAG, dataOnly ? 300 : 2000), !dataOnly) << "the event character";
        // Every notification of bytes has come once the next line watch does.
        Sleep(300);
        listener.Clear();
        // A burst that fills the driver's queue (a pty holds 4095 bytes).
        size_t size = std::min<DWORD>(queue, 4095) - 1;
        std::string burst = Pattern(size);
        std::replace(burst.begin(), burst.end(), '\n', ' ');
        ASSERT_TRUE(peer.Write(burst));
        EXPECT_TRUE(ReadFromPort(port, burst.size(), 5000) == burst);
        EXPECT_EQ(listener.WaitFor(EV_RX80FULL, dataOnly ? 300 : 2000), !dataOnly) << "a full driver queue";
        EXPECT_FALSE(listener.Saw(EV_RXFLAG)) << "no event character in the burst";
        port.Close();
    }
}

TEST_F(PortOnPair, DataOnlyPortStillReceivesAndNotifies)
{
    port.fSetDataOnly(true);
    port.Open();
    SerialPeer peer(pair.NameB());
    ASSERT_TRUE(peer.Write("data"));
    EXPECT_EQ(ReadFromPort(port, 4, 5000), "data");
    EXPECT_TRUE(listener.WaitFor(EV_RXCHAR, 2000));
}

TEST_F(PortOnPair, BytesArrivingWithNobodyReadingKeepTheFirst8191)
{
    port.Open();
    SerialPeer peer(pair.NameB());
    std::string burst = Pattern(10000);
    ASSERT_TRUE(peer.Write(burst));
    // Wait until the ring is full and nothing more moves.
    DWORD start = GetTickCount();
    while (port.fGetInQueue().fGetCount() < 8191 && GetTickCount() - start < 10000)
        Sleep(10);
    Sleep(200);
    EXPECT_EQ(port.fGetInQueue().fGetCount(), 8191);
    std::string got = ReadFromPort(port, 10000, 500);
    EXPECT_EQ(got, burst.substr(0, 8191));
}

// The rings survive close and open: bytes received before the close are
// read after it, bytes written while closed go out after the next open once
// a later Write wakes the write thread; the purges empty both.
TEST_F(PortOnPair, RingsSurviveCloseAndOpenUntilPurged)
{
    SerialPeer peer(pair.NameB());
    port.Open();
    ASSERT_TRUE(peer.Write("old bytes"));
    DWORD start = GetTickCount();
    while (port.fGetInQueue().fGetCount() < 9 && GetTickCount() - start < 5000)
        Sleep(5);
    port.Close();
    EXPECT_EQ(port.Write("queued while closed", 19), 19);
    port.Open();
    EXPECT_EQ(ReadFromPort(port, 9, 5000), "old bytes");
    EXPECT_EQ(port.Write(" and after", 10), 10);
    EXPECT_EQ(peer.Read(29, 5000), "queued while closed and after");

    ASSERT_TRUE(peer.Write("stale"));
    start = GetTickCount();
    while (port.fGetInQueue().fGetCount() < 5 && GetTickCount() - start < 5000)
        Sleep(5);
    port.Close();
    EXPECT_EQ(port.Write("stale too", 9), 9);
    port.Open();
    port.PurgeRead(true);
    port.PurgeWrite(true);
    char buffer[32];
    EXPECT_EQ(port.Read(buffer, sizeof(buffer)), 0);
    EXPECT_EQ(port.Write("new", 3), 3);
    EXPECT_EQ(peer.Read(3, 5000), "new") << "nothing written before the purge goes out";
    ASSERT_TRUE(peer.Write("fresh"));
    EXPECT_EQ(ReadFromPort(port, 5, 5000), "fresh");
}

TEST_F(PortOnPair, PurgeReadDropsWhatHasCome)
{
    SerialPeer peer(pair.NameB());
    port.Open();
    ASSERT_TRUE(peer.Write("to be dropped"));
    DWORD start = GetTickCount();
    while (port.fGetInQueue().fGetCount() < 13 && GetTickCount() - start < 5000)
        Sleep(5);
    port.PurgeRead(true);
    EXPECT_EQ(port.fGetInQueue().fGetCount(), 0);
    ASSERT_TRUE(peer.Write("kept"));
    EXPECT_EQ(ReadFromPort(port, 4, 5000), "kept");
    port.PurgeWrite(true);
    EXPECT_EQ(port.Write("after purge", 11), 11);
    EXPECT_EQ(peer.Read(11, 5000), "after purge");
}

TEST_F(PortOnPair, DriverSettingsAndResizingCloseThePort)
{
    port.Open();
    port.fSetBaud(9600);
    EXPECT_FALSE(port.fGetActive());
    EXPECT_EQ(port.fGetBaud(), 9600u);
    port.Open();
    port.fSetPortName("com7");
    EXPECT_FALSE(port.fGetActive());
    EXPECT_EQ(port.fGetPortName(), "COM7");
    EXPECT_EQ(port.fGetPort(), 7);
    port.fSetPortName(pair.NameA().c_str());
    port.Open();
    port.fSetInBufSize(100);
    EXPECT_FALSE(port.fGetActive());
    EXPECT_EQ(port.fGetInBufSize(), 100);
    port.Open();
    port.fSetAAns(3);
    port.fSetDisableWrite(true);
    EXPECT_TRUE(port.fGetActive()) << "stored without closing";
}

TEST_F(PortOnPair, InvalidRingsRefuseToOpen)
{
    port.fSetInBufSize(0);
    try {
        port.Open();
        FAIL();
    } catch (const ETamrikCommError& e) {
        EXPECT_EQ(e.ErrorCode(), ETamrikCommError::ecReadBuffer);
    }
    port.fSetInBufSize(64);
    port.fSetOutBufSize(-1);
    try {
        port.Open();
        FAIL();
    } catch (const ETamrikCommError& e) {
        EXPECT_EQ(e.ErrorCode(), ETamrikCommError::ecWriteBuffer);
    }
    EXPECT_FALSE(port.fGetActive());
}

TEST_F(PortOnPair, NameWithDevicePrefixOpens)
{
    port.fSetPortName(("\\\\.\\" + pair.NameA()).c_str());
    port.Open();
    EXPECT_TRUE(port.fGetActive());
    SerialPeer peer(pair.NameB());
    ASSERT_TRUE(peer.Write("ok"));
    EXPECT_EQ(ReadFromPort(port, 2, 5000), "ok");
}

TEST_F(PortOnPair, ExternalHandleIsUsedAndLeftOpen)
{
    HANDLE h = CreateFileA(("\\\\.\\" + pair.NameA()).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                           FILE_FLAG_OVERLAPPED, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    port.fSetHandle(h);
    EXPECT_EQ(port.fGetPort(), 0);
    EXPECT_EQ(port.fGetPortName(), "");
    port.Open();
    SerialPeer peer(pair.NameB());
    ASSERT_TRUE(peer.Write("external"));
    EXPECT_EQ(ReadFromPort(port, 8, 5000), "external");
    port.Close();
    EXPECT_EQ(port.fGetHandle(), h);
    DCB dcb{};
    dcb.DCBlength = sizeof(dcb);
    EXPECT_TRUE(GetCommState(h, &dcb)) << "the caller's handle is still open";
    CloseHandle(h);
}

// The adapter is pulled while the port is open: the listeners hear of it,
// and closing neither hangs nor fails.
TEST_F(PortOnPair, PulledCableNeitherSpinsNorHangsClose)
{
    port.Open();
    {
        SerialPeer peer(pair.NameB());
        ASSERT_TRUE(peer.Write("hi"));
        EXPECT_EQ(ReadFromPort(port, 2, 5000), "hi");
    }
    pair.Unplug();
    EXPECT_TRUE(listener.WaitFor(EV_ERR | 0x38, 5000)) << "no notification of the lost port";
    port.Write("into the void", 13);
    EXPECT_TRUE(port.fGetActive()) << "Active until closed";
    DWORD start = GetTickCount();
    EXPECT_NO_THROW(port.Close());
    EXPECT_LT(GetTickCount() - start, 1000u);
    EXPECT_FALSE(port.fGetActive());
}

// A driver that refuses every write while reads go on (here a handle
// opened for reading only): the write thread gives the line up as the read
// side does after failed reads, instead of retrying until Close.
TEST_F(PortOnPair, WritesThatKeepFailingGiveTheLineUp)
{
    HANDLE h = CreateFileA(("\\\\.\\" + pair.NameA()).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                           FILE_FLAG_OVERLAPPED, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    port.fSetHandle(h);
    port.Open();
    SerialPeer peer(pair.NameB());
    ASSERT_TRUE(peer.Write("reads work"));
    EXPECT_EQ(ReadFromPort(port, 10, 5000), "reads work");
    EXPECT_FALSE(port.fGetLost());

    EXPECT_EQ(port.Write("refused", 7), 7);
    EXPECT_TRUE(listener.WaitFor(EV_ERR | 0x38, 5000)) << "the failing writes were never given up";
    EXPECT_TRUE(port.fGetLost());
    EXPECT_NO_THROW(port.Close());
    CloseHandle(h);
}

// A port freed at once after opening takes its workers and its handle with
// it: no thread is left, and the port opens again and carries bytes.
TEST_F(PortOnPair, DestroyRightAfterOpen)
{
    int threadsBefore = ThreadCount();
    size_t portsBefore = OpenPortHandles().size();
    for (int i = 0; i < 20; ++i) {
        auto other = std::make_unique<TTamrikComm>();
        other->fSetPortName(pair.NameB().c_str());
        other->Open();
        ASSERT_TRUE(other->fGetActive()) << "round " << i;
        other.reset();
    }
    EXPECT_LE(ThreadCount(), threadsBefore) << "a worker outlived its port";
    EXPECT_EQ(OpenPortHandles().size(), portsBefore) << "a port's handle was left open";

    TTamrikComm again;
    again.fSetPortName(pair.NameB().c_str());
    again.Open();
    port.Open();
    EXPECT_EQ(again.Write("again", 5), 5);
    EXPECT_EQ(ReadFromPort(port, 5, 5000), "again");
}

// Opening again after other line settings: a pty keeps neither parity nor
// fewer than 8 data bits, and what an earlier open left on it must not make
// a later open fail. Each case is a sequence of "baud,parity,bits,stop"
// opens on a fresh cable; every open succeeds and bytes still cross.
class ReopenWithOtherSettings : public testing::TestWithParam<std::vector<std::string>> {};

TEST_P(ReopenWithOtherSettings, EveryOpenSucceeds)
{
    SerialPair pair;
    TTamrikComm port;
    port.fSetPortName(pair.NameA().c_str());
    for (const std::string& settings : GetParam()) {
        unsigned long baud = 0;
        char parity = 'N';
        int bits = 8;
        int stop = 1;
        ASSERT_EQ(sscanf(settings.c_str(), "%lu,%c,%d,%d", &baud, &parity, &bits, &stop), 4);
        port.fSetBaud(baud);
        port.fSetParity(static_cast<unsigned char>(std::string("NOEMS").find(parity)));
        port.fSetByteSize(static_cast<unsigned char>(bits));
        port.fSetStopBits(stop == 2 ? TWOSTOPBITS : ONESTOPBIT);
        try {
            port.Open();
        } catch (const ETamrikCommError& e) {
            ADD_FAILURE() << settings << ": " << e.Message;
            continue;
        }
        EXPECT_TRUE(port.fGetActive()) << settings;
        EXPECT_EQ(port.fGetParity(), std::string("NOEMS").find(parity)) << settings;
        port.Close();
    }
    port.Open();
    SerialPeer peer(pair.NameB());
    ASSERT_TRUE(peer.Write("after"));
    EXPECT_EQ(ReadFromPort(port, 5, 5000), "after");
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, ReopenWithOtherSettings,
    testing::Values(std::vector<std::string>{"115200,O,8,1", "115200,O,8,1"},
                    std::vector<std::string>{"115200,E,8,1", "115200,E,8,1", "115200,E,8,1"},
                    std::vector<std::string>{"115200,N,8,1", "9600,N,8,1", "9600,N,7,1"},
                    std::vector<std::string>{"115200,N,7,1", "115200,N,7,1"},
                    std::vector<std::string>{"115200,O,8,1", "115200,N,8,1", "115200,O,8,1", "115200,O,8,1"},
                    std::vector<std::string>{"9600,E,7,2", "9600,E,7,2", "9600,O,7,2"},
                    std::vector<std::string>{"115200,M,8,1", "115200,M,8,1", "115200,S,8,1", "115200,S,8,1"},
                    std::vector<std::string>{"115200,E,7,1", "115200,O,7,1", "115200,O,7,1", "115200,N,8,1"}));
