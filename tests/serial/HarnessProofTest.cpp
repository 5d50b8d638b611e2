// Guards the serial test harness itself: a COM port mapped to a pty must
// report received bytes through WaitCommEvent. Without the pty support
// library preloaded (tools/wine-run) Wine refuses the wait, and every serial
// test of the port object would fail for a reason outside the library.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "SerialPair.h"

namespace {

// A manual-reset event, created unsignalled, that is closed again when the object goes out of
// scope.
struct Event {
    HANDLE h = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ~Event() { CloseHandle(h); }
};

// Opens the port under its device path with FILE_FLAG_OVERLAPPED, so WaitCommEvent and ReadFile
// can take an OVERLAPPED. On failure the handle is INVALID_HANDLE_VALUE, and the destructor then
// has nothing to close.
struct OverlappedPort {
    HANDLE h;
    explicit OverlappedPort(const std::string& name)
        : h(CreateFileA(("\\\\.\\" + name).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                        FILE_FLAG_OVERLAPPED, nullptr))
    {
    }
    ~OverlappedPort()
    {
        if (h != INVALID_HANDLE_VALUE)
            CloseHandle(h);
    }
};

}  // namespace

TEST(HarnessProof, ComPortOnPtyReceivesWithWaitCommEvent)
{
    SerialPair pair;
    OverlappedPort port(pair.NameA());
    ASSERT_NE(port.h, INVALID_HANDLE_VALUE) << "error " << GetLastError();
    SerialPeer peer(pair.NameB());

    ASSERT_TRUE(SetCommMask(port.h, EV_RXCHAR));
    Event waitEvent;
    OVERLAPPED wait{};
    wait.hEvent = waitEvent.h;
    DWORD mask = 0;
    // An immediate success means a receive event was already there. Otherwise the wait must be
    // pending before the peer writes, so that the arrival itself is what completes it.
    if (!WaitCommEvent(port.h, &mask, &wait)) {
        DWORD error = GetLastError();
        ASSERT_EQ(error, static_cast<DWORD>(ERROR_IO_PENDING))
            << "WaitCommEvent refused at once: is the pty support library preloaded?";
        ASSERT_TRUE(peer.Write("hello"));
        ASSERT_EQ(WaitForSingleObject(wait.hEvent, 5000), WAIT_OBJECT_0) << "no receive event within 5 s";
        DWORD unused = 0;
        // The event has already fired, so the result is taken without waiting again.
        ASSERT_TRUE(GetOverlappedResult(port.h, &wait, &unused, FALSE));
    } else {
        ASSERT_TRUE(peer.Write("hello"));
    }
    EXPECT_TRUE(mask & EV_RXCHAR) << "mask " << mask;

    // The bytes may trickle in: collect until all five are there.
    std::string received;
    Event readEvent;
    DWORD start = GetTickCount();
    // GetTickCount subtraction on unsigned values still measures correctly when the counter wraps.
    // The loop gives up after 5 seconds.
    while (received.size() < 5 && GetTickCount() - start < 5000) {
        COMSTAT status{};
        DWORD errors = 0;
        ASSERT_TRUE(ClearCommError(port.h, &errors, &status));
        // Reading only what the driver queue reports keeps ReadFile from waiting on bytes that
        // have not arrived yet.
        if (status.cbInQue == 0) {
            Sleep(5);
            continue;
        }
        char buffer[16];
        OVERLAPPED read{};
        read.hEvent = readEvent.h;
        DWORD got = 0;
        // Asks for the smaller of the queued count and the 16-byte buffer.
        if (!ReadFile(port.h, buffer, std::min<DWORD>(status.cbInQue, sizeof(buffer)), &got, &read)) {
            ASSERT_EQ(GetLastError(), static_cast<DWORD>(ERROR_IO_PENDING));
            ASSERT_TRUE(GetOverlappedResult(port.h, &read, &got, TRUE));
        }
        received.append(buffer, got);
    }
    EXPECT_EQ(received, "hello");
}

TEST(HarnessProof, PeerReceivesWhatThePortSends)
{
    SerialPair pair;
    SerialPeer a(pair.NameA());
    SerialPeer b(pair.NameB());
    std::string bytes;
    // All 256 byte values, including zero and the Xon/Xoff characters, must reach the other end
    // unchanged and in order.
    for (int i = 0; i < 256; ++i)
        bytes += static_cast<char>(i);
    ASSERT_TRUE(a.Write(bytes));
    EXPECT_EQ(b.Read(bytes.size(), 5000), bytes);
}

TEST(HarnessProof, UnplugRemovesThePorts)
{
    SerialPair pair;
    pair.Unplug();
    HANDLE h = CreateFileA(("\\\\.\\" + pair.NameA()).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                           0, nullptr);
    EXPECT_EQ(h, INVALID_HANDLE_VALUE);
    if (h != INVALID_HANDLE_VALUE)
        CloseHandle(h);
}

TEST(HarnessProof, TwoPairsGetFourDifferentPorts)
{
    SerialPair first;
    SerialPair second;
    // The set drops duplicates, so a size of 4 means no port number was handed out twice.
    std::set<int> ports{first.PortA(), first.PortB(), second.PortA(), second.PortB()};
    EXPECT_EQ(ports.size(), 4u);
}
