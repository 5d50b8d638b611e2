// The watch over the open port, driven without a window: a port whose line
// fails is closed and said once, and taken back when it returns while
// automatic reconnection is on.
#include "PortWatch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const std::string LostMark = "串口已断开";
const std::string ReconnectedMark = "串口已重新连接";

struct Said {
    std::string Text;
    TColor Color;
};

// The window's port: Lost until closed; Present decides whether an attempt
// to open it again succeeds.
class FakePort : public TPortWatchHost {
public:
    bool Open = false;
    bool Lost = false;
    bool Present = true;
    int Closes = 0;
    int Attempts = 0;
    std::vector<Said> Notices;

    bool PortLost() override { return Open && Lost; }
    void CloseLostPort() override
    {
        Open = false;
        ++Closes;
    }
    bool ReopenPort() override
    {
        ++Attempts;
        if (!Present)
            return false;
        Open = true;
        Lost = false;
        return true;
    }
    void Notice(const AnsiString& text, TColor color) override { Notices.push_back({text.str(), color}); }

    // The adapter is pulled: the line fails and the device leaves.
    void Pull()
    {
        Lost = true;
        Present = false;
    }
};

class PortWatchTest : public testing::Test {
protected:
    void SetUp() override
    {
        port.Open = true;
        watch.Opened("COM7");
    }
    // Ticks of the window's 100 ms refresh, from the clock's current time.
    void TickFor(std::uint64_t ms)
    {
        for (std::uint64_t end = now + ms; now < end; now += 100)
            watch.Tick(now);
    }

    FakePort port;
    TPortWatch watch{port};
    std::uint64_t now = 1000;
};

TEST_F(PortWatchTest, AnIntactPortIsLeftAlone)
{
    TickFor(5000);
    EXPECT_EQ(watch.State(), TPortWatch::wsOpen);
    EXPECT_EQ(port.Closes, 0);
    EXPECT_TRUE(port.Notices.empty());
}

TEST_F(PortWatchTest, ALostPortIsClosedAndSaidOnceInRedWithItsName)
{
    port.Pull();
    TickFor(100);
    EXPECT_EQ(port.Closes, 1);
    EXPECT_FALSE(port.Open);
    ASSERT_EQ(port.Notices.size(), 1u);
    EXPECT_NE(port.Notices[0].Text.find(LostMark), std::string::npos);
    EXPECT_NE(port.Notices[0].Text.find("COM7"), std::string::npos);
    EXPECT_EQ(port.Notices[0].Color, clRed);

    port.Present = true;
    TickFor(5000);
    EXPECT_EQ(port.Attempts, 0) << "no reconnection unless asked for";
    EXPECT_EQ(port.Notices.size(), 1u);
    EXPECT_EQ(watch.State(), TPortWatch::wsLost);
}

TEST_F(PortWatchTest, WithAutoReconnectTheReturningPortIsOpenedAgainWithinARetry)
{
    watch.SetAutoReconnect(true);
    port.Pull();
    TickFor(3000);
    EXPECT_FALSE(port.Open);
    // At most one attempt per retry pause (a tick's lateness added), not one
    // per tick.
    EXPECT_LE(port.Attempts, static_cast<int>(3000 / TPortWatch::RetryMs) + 1);
    EXPECT_GE(port.Attempts, static_cast<int>(3000 / (TPortWatch::RetryMs + 100)));

    port.Present = true;
    EXPECT_TRUE(watch.Waiting());
    TickFor(TPortWatch::RetryMs + 100);
    EXPECT_TRUE(port.Open);
    EXPECT_EQ(watch.State(), TPortWatch::wsOpen);
    EXPECT_FALSE(watch.Waiting());
    ASSERT_EQ(port.Notices.size(), 2u);
    EXPECT_NE(port.Notices[1].Text.find(ReconnectedMark), std::string::npos);
    EXPECT_NE(port.Notices[1].Text.find("COM7"), std::string::npos);
}

TEST_F(PortWatchTest, TickingAutoReconnectAfterTheLossStillTakesThePortBack)
{
    port.Pull();
    TickFor(500);
    port.Present = true;
    watch.SetAutoReconnect(true);
    TickFor(TPortWatch::RetryMs + 100);
    EXPECT_TRUE(port.Open);
}

// The user's own hand ends the waiting: closing, opening or changing the
// port row (all of which tell the watch Closed), or unticking the box.
TEST_F(PortWatchTest, TheUsersHandEndsTheWaiting)
{
    for (bool untick : {false, true}) {
        SCOPED_TRACE(untick ? "box unticked" : "closed by hand");
        FakePort fresh;
        fresh.Open = true;
        TPortWatch other(fresh);
        other.Opened("COM7");
        other.SetAutoReconnect(true);
        fresh.Pull();
        other.Tick(now);
        if (untick)
            other.SetAutoReconnect(false);
        else
            other.Closed();
        fresh.Present = true;
        int attempts = fresh.Attempts;
        for (std::uint64_t t = now; t < now + 3000; t += 100)
            other.Tick(t);
        EXPECT_EQ(fresh.Attempts, attempts);
        EXPECT_FALSE(fresh.Open);
    }
}

TEST_F(PortWatchTest, PulledTwiceInARowIsSaidTwiceAndTakenBackTwice)
{
    watch.SetAutoReconnect(true);
    for (int i = 0; i < 2; ++i) {
        port.Pull();
        TickFor(1000);
        port.Present = true;
        TickFor(1000);
        EXPECT_TRUE(port.Open) << i;
    }
    ASSERT_EQ(port.Notices.size(), 4u);
    for (std::size_t i = 0; i < port.Notices.size(); ++i)
        EXPECT_NE(port.Notices[i].Text.find(i % 2 ? ReconnectedMark : LostMark), std::string::npos) << i;
    EXPECT_EQ(port.Closes, 2);
}

}  // namespace
