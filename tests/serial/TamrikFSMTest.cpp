#include "TamrikFSM.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>

#include "FreedMemoryWatch.h"
#include "GdiSlots.h"

using namespace TamrikClasses;

namespace {

// Runs the Synchronize calls as a program's message loop would.
bool PumpUntil(const std::function<bool()>& done, DWORD milliseconds)
{
    DWORD start = GetTickCount();
    while (!done()) {
        if (GetTickCount() - start > milliseconds)
            return false;
        CheckSynchronize();
        Sleep(1);
    }
    return true;
}

void PumpFor(DWORD milliseconds)
{
    PumpUntil([] { return false; }, milliseconds);
}

// A state machine whose calls are counted; the test may act inside them.
class FsmFixture : public ::testing::Test {
public:
    void Process(TObject* sender)
    {
        EXPECT_EQ(sender, fsm.get());
        EXPECT_TRUE(IsMainThread());
        ++calls;
        if (onCall)
            onCall();
    }

protected:
    void SetUp() override
    {
        fsm = std::make_unique<TTamrikFSM>(nullptr);
        fsm->OnProcessState = TNotifyEvent(this, &FsmFixture::Process);
    }

    // A slow pace so that only the test's own triggers produce calls; the
    // interval change itself gives one pulse, which is let pass first.
    void Quiet()
    {
        fsm->fSetInterval(60000);
        PumpFor(150);
        calls = 0;
    }

    std::unique_ptr<TTamrikFSM> fsm;
    int calls = 0;
    std::function<void()> onCall;
};

TEST(FsmTimes, ZeroIntervalAndHugeWaitsStayInRange)
{
    struct Case {
        std::uint64_t ms;
        DWORD wait;
    } cases[] = {
        {0, 0}, {100, 100}, {200, 200}, {0xFFFFFFFEull, 0xFFFFFFFEul}, {0xFFFFFFFFull, 0xFFFFFFFEul},
        {2 * 0xFFFFFFFFull, 0xFFFFFFFEul},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FsmWaitTime(c.ms), c.wait) << c.ms;
    EXPECT_EQ(FsmPulseInterval(0), 1u);
    EXPECT_EQ(FsmPulseInterval(1), 1u);
    EXPECT_EQ(FsmPulseInterval(100), 100u);
}

TEST_F(FsmFixture, NewMachineHasStateZeroAndDefaultInterval)
{
    EXPECT_EQ(fsm->fGetState(), 0);
    EXPECT_EQ(fsm->fGetInterval(), 100u);
    EXPECT_EQ(fsm->fGetWaiting(), 0u);
    EXPECT_STREQ(fsm->ClassName().c_str(), "TTamrikFSM");
}

TEST_F(FsmFixture, TicksAboutTenTimesASecond)
{
    PumpFor(100);
    calls = 0;
    PumpFor(1000);
    EXPECT_GE(calls, 6);
    EXPECT_LE(calls, 14);
}

TEST_F(FsmFixture, ZeroIntervalStillTicksAndStops)
{
    fsm->fSetInterval(0);
    EXPECT_TRUE(PumpUntil([&] { return calls >= 20; }, 2000));
    fsm.reset();
}

TEST_F(FsmFixture, StateChangeCallsAtOnce)
{
    Quiet();
    fsm->fSetState(3);
    // Far sooner than the 60 s interval; the bound leaves room for a loaded machine.
    EXPECT_TRUE(PumpUntil([&] { return calls == 1; }, 3000));
    EXPECT_EQ(fsm->fGetState(), 3);
    EXPECT_LT(fsm->fGetElapsed(), 1000u);
}

TEST_F(FsmFixture, StateSetInsideTheHandlerGivesExactlyOneMoreCall)
{
    Quiet();
    onCall = [&] {
        if (fsm->fGetState() == 1)
            fsm->fSetState(2);
    };
    fsm->fSetState(1);
    PumpFor(500);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(fsm->fGetState(), 2);
}

TEST_F(FsmFixture, WaitStateDefersTheNextCall)
{
    Quiet();
    fsm->WaitState(5, 600);
    EXPECT_EQ(fsm->fGetState(), 5);
    PumpFor(400);
    EXPECT_EQ(calls, 0);
    unsigned long elapsed = 0;
    onCall = [&] { elapsed = fsm->fGetElapsed(); };
    EXPECT_TRUE(PumpUntil([&] { return calls == 1; }, 1500));
    EXPECT_GE(elapsed, 500u);
    EXPECT_LE(elapsed, 1100u);
    EXPECT_EQ(fsm->fGetWaiting(), 0u);
}

TEST_F(FsmFixture, WaitStateInsideTheHandlerDefersToo)
{
    Quiet();
    DWORD waitedFrom = 0;
    DWORD secondAt = 0;
    onCall = [&] {
        if (calls == 1) {
            waitedFrom = GetTickCount();
            fsm->WaitState(7, 400);
        } else {
            secondAt = GetTickCount();
        }
    };
    fsm->Trigger();
    EXPECT_TRUE(PumpUntil([&] { return calls == 2; }, 2000));
    EXPECT_GE(secondAt - waitedFrom, 300u);
    EXPECT_EQ(fsm->fGetState(), 7);
}

TEST_F(FsmFixture, TriggerEndsAWait)
{
    Quiet();
    fsm->Wait(5000);
    PumpFor(100);
    EXPECT_EQ(calls, 0);
    DWORD triggered = GetTickCount();
    fsm->Trigger();
    EXPECT_TRUE(PumpUntil([&] { return calls == 1; }, 1000));
    EXPECT_LT(GetTickCount() - triggered, 500u);
}

TEST_F(FsmFixture, NewWaitRestartsTheWait)
{
    Quiet();
    fsm->Wait(300);
    PumpFor(200);
    DWORD restarted = GetTickCount();
    fsm->Wait(300);
    EXPECT_TRUE(PumpUntil([&] { return calls == 1; }, 2000));
    EXPECT_GE(GetTickCount() - restarted, 250u);
}

TEST_F(FsmFixture, ElapsedCanBeSet)
{
    fsm->fSetElapsed(5000);
    EXPECT_GE(fsm->fGetElapsed(), 5000u);
    EXPECT_LT(fsm->fGetElapsed(), 6000u);
}

TEST_F(FsmFixture, AHandlerErrorDoesNotStopTheTicks)
{
    onCall = [] { throw Exception("handler failed"); };
    EXPECT_TRUE(PumpUntil([&] { return calls >= 3; }, 2000));
}

TEST_F(FsmFixture, DestroyingWhileTickingNeitherHangsNorCallsBack)
{
    for (int round = 0; round < 20; ++round) {
        fsm = std::make_unique<TTamrikFSM>(nullptr);
        fsm->OnProcessState = TNotifyEvent(this, &FsmFixture::Process);
        fsm->fSetInterval(1);
        calls = 0;
        PumpUntil([&] { return calls >= 3; }, 1000);
        // Leave the timer thread waiting in Synchronize for a call.
        Sleep(20);
        int before = calls;
        fsm.reset();
        EXPECT_EQ(calls, before);
        PumpFor(20);
        EXPECT_EQ(calls, before);
    }
}

// A handler that frees its machine inside OnProcessState: the timer thread
// waits in Synchronize for that very call, so the machine must neither wait
// for it nor touch anything of itself afterwards, and the thread must end.
TEST_F(FsmFixture, HandlerFreesItsMachineInsideTheCall)
{
    fsm.reset();
    PumpFor(50);
    int threadsBefore = ThreadCount();
    struct Freer : TObject {
        TTamrikFSM* own = nullptr;
        int calls = 0;
        void Process(TObject*)
        {
            ++calls;
            TTamrikFSM* gone = own;
            own = nullptr;
            delete gone;
        }
    } freer;
    freer.own = new TTamrikFSM(nullptr);
    freer.own->OnProcessState = TNotifyEvent(&freer, &Freer::Process);
    {
        FreedMemoryWatch watch;
        freer.own->Trigger();
        EXPECT_TRUE(PumpUntil([&] { return freer.own == nullptr; }, 2000)) << "the call never came";
        PumpFor(100);
        EXPECT_EQ(watch.WrittenBlocks(), 0) << "written after the free";
    }
    EXPECT_TRUE(PumpUntil([&] { return ThreadCount() <= threadsBefore; }, 2000)) << "the timer's threads did not end";
    EXPECT_EQ(freer.calls, 1);
}

// A handler's error is the program's to report, and leaves the machine as
// it was: freed later from outside any call, it still ends its threads
// before its destructor returns (no message is pumped meanwhile, so a
// timer left to end on its own would still be there).
TEST_F(FsmFixture, AHandlerErrorLeavesTheMachineAsItWas)
{
    fsm.reset();
    PumpFor(50);
    int threadsBefore = ThreadCount();
    static int reported;
    reported = 0;
    auto previousHandler = ApplicationHandleException;
    ApplicationHandleException = [](TObject*) { ++reported; };
    fsm = std::make_unique<TTamrikFSM>(nullptr);
    fsm->OnProcessState = TNotifyEvent(this, &FsmFixture::Process);
    fsm->fSetInterval(60000);
    onCall = [] { throw std::runtime_error("handler error"); };
    fsm->Trigger();
    bool came = PumpUntil([&] { return reported > 0; }, 2000);
    onCall = nullptr;
    fsm.reset();
    int threadsAfter = ThreadCount();
    PumpFor(100);
    ApplicationHandleException = previousHandler;
    EXPECT_TRUE(came) << "the call never came";
    EXPECT_LE(threadsAfter, threadsBefore) << "the machine's threads outlived it";
}

TEST_F(FsmFixture, AnOwnerFreesTheMachine)
{
    auto owner = std::make_unique<TComponent>(nullptr);
    auto* owned = new TTamrikFSM(owner.get());
    owned->OnProcessState = TNotifyEvent(this, &FsmFixture::Process);
    fsm.reset();
    calls = 0;
    owned->Trigger();
    owner.reset();
    PumpFor(50);
    EXPECT_EQ(calls, 0);
}

}  // namespace
