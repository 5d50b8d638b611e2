#include "TamrikFSM.h"

#include <algorithm>

#include "TypInfo.h"

namespace TamrikClasses {

using TamrikComm::TOwnedHandle;

namespace {

HANDLE NewManualResetEvent()
{
    HANDLE h = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!h)
        throw Exception("Cannot create the state machine's timer event");
    return h;
}

}  // namespace

DWORD FsmWaitTime(std::uint64_t ms)
{
    return static_cast<DWORD>(std::min<std::uint64_t>(ms, INFINITE - 1));
}

std::uint32_t FsmPulseInterval(std::uint32_t interval)
{
    return std::max<std::uint32_t>(interval, 1);
}

// ---- pulse thread ---------------------------------------------------------------

TTamrikFsmTimer::TTamrikTimerThread::TTamrikTimerThread(HANDLE pulse)
    : TThread(true), pulse_(pulse), wake_(NewManualResetEvent())
{
    Start();
}

TTamrikFsmTimer::TTamrikTimerThread::~TTamrikTimerThread()
{
    stop_ = true;
    Terminate();
    SetEvent(wake_.Get());
    WaitFor();
}

void TTamrikFsmTimer::TTamrikTimerThread::fSetInterval(std::uint32_t ms)
{
    interval_ = ms;
    SetEvent(wake_.Get());
}

void TTamrikFsmTimer::TTamrikTimerThread::Execute()
{
    while (!Terminated() && !stop_) {
        WaitForSingleObject(wake_.Get(), FsmWaitTime(FsmPulseInterval(interval_)));
        ResetEvent(wake_.Get());
        if (pulse_)
            SetEvent(pulse_);
    }
}

// ---- timer thread ---------------------------------------------------------------

PLATFORM_CLASS_INFO(TTamrikFsmTimer, TThread)

TTamrikFsmTimer::TTamrikFsmTimer()
    : TThread(true), pulseEvent_(NewManualResetEvent()), waitEvent_(NewManualResetEvent()),
      pulseThread_(std::make_unique<TTamrikTimerThread>(pulseEvent_.Get()))
{
    Start();
}

TTamrikFsmTimer::~TTamrikFsmTimer()
{
    // The thread must be gone before the events it waits on are closed,
    // and before this part of the object is: it calls our virtuals.
    stop_ = true;
    Terminate();
    Signal();
    pulseThread_.reset();
    // An abandoned timer is freed by its own thread, which has ended.
    if (!FreeOnTerminate)
        WaitFor();
}

void TTamrikFsmTimer::Abandon()
{
    OnTimer = TNotifyEvent();
    OnStart = TNotifyEvent();
    OnStop = TNotifyEvent();
    FreeOnTerminate = true;
    stop_ = true;
    Terminate();
    Signal();
}

void TTamrikFsmTimer::Signal()
{
    SetEvent(pulseEvent_.Get());
    SetEvent(waitEvent_.Get());
}

void TTamrikFsmTimer::Trigger()
{
    ++triggers_;
    requestedWait_ = 0;
    Signal();
}

void TTamrikFsmTimer::Wait(unsigned long ms)
{
    requestedWait_ = static_cast<std::uint32_t>(ms);
    Signal();
}

void TTamrikFsmTimer::EvStart()
{
    if (OnStart)
        OnStart(this);
}

void TTamrikFsmTimer::EvStop()
{
    if (OnStop)
        OnStop(this);
}

void TTamrikFsmTimer::EvTimer()
{
    // Runs on the main thread. A call still queued when destruction began
    // is dropped here (the destructor set the flag first), and so is a tick
    // already on its way when a Wait was asked for: the wait's end calls.
    if (stop_ || requestedWait_ != 0 || !OnTimer)
        return;
    try {
        OnTimer(this);
    } catch (...) {
        // A handler's error must not end the timer thread.
        if (ApplicationHandleException)
            ApplicationHandleException(this);
    }
}

void TTamrikFsmTimer::WaitRequested(std::uint32_t ms)
{
    // The wait event may still be set by the very Wait being served (the
    // thread can take the wait before that call signals), which must not
    // cut the wait short: only a timeout, a Trigger, a newer Wait or the
    // end of the thread does.
    std::uint32_t triggers = triggers_;
    DWORD start = GetTickCount();
    for (;;) {
        DWORD spent = GetTickCount() - start;
        if (spent >= ms)
            return;
        if (WaitForSingleObject(waitEvent_.Get(), ms - spent) == WAIT_TIMEOUT)
            return;
        if (stop_ || Terminated() || triggers_ != triggers || requestedWait_ != 0)
            return;
        ResetEvent(waitEvent_.Get());
    }
}

void TTamrikFsmTimer::Execute()
{
    Synchronize(TThreadMethod(this, &TTamrikFsmTimer::EvStart));
    while (!Terminated() && !stop_) {
        std::uint32_t wait = requestedWait_.exchange(0);
        if (wait == 0)
            WaitForSingleObject(pulseEvent_.Get(), FsmWaitTime(2 * std::uint64_t(FsmPulseInterval(_fGetInterval()))));
        else
            WaitRequested(wait);
        ResetEvent(pulseEvent_.Get());
        ResetEvent(waitEvent_.Get());
        if (stop_ || Terminated() || requestedWait_ != 0)
            continue;
        Synchronize(TThreadMethod(this, &TTamrikFsmTimer::EvTimer));
        if (requestedWait_ != 0)
            ResetEvent(waitEvent_.Get());
    }
    Synchronize(TThreadMethod(this, &TTamrikFsmTimer::EvStop));
}

// ---- component --------------------------------------------------------------------

PLATFORM_CLASS_INFO(TTamrikCustomFSM, TComponent)

TTamrikCustomFSM::TTamrikCustomFSM(TComponent* owner)
    : TComponent(owner), timer_(std::make_unique<TTamrikFsmTimer>())
{
    state_.OnChange = TTamrikFsmStateT<int>::TChangeEvent(this, &TTamrikCustomFSM::_FsmSetState);
    timer_->OnTimer = TNotifyEvent(this, &TTamrikCustomFSM::_FsmThreadTimer);
}

TTamrikCustomFSM::~TTamrikCustomFSM()
{
    if (inTimerCall_ > 0)
        timer_.release()->Abandon();
    else
        timer_.reset();
}

void TTamrikCustomFSM::Trigger()
{
    timer_->Trigger();
}

void TTamrikCustomFSM::Wait(unsigned long ms)
{
    timer_->Wait(ms);
}

void TTamrikCustomFSM::WaitState(int state, unsigned long ms)
{
    waiting_ = true;
    fSetState(state);
    timer_->Wait(ms);
    waiting_ = false;
}

void TTamrikCustomFSM::ProcessState()
{
    if (OnProcessState)
        OnProcessState(this);
}

void TTamrikCustomFSM::_FsmSetState(TTamrikFsmStateT<int>*, int, int)
{
    if (!waiting_)
        timer_->Trigger();
}

void TTamrikCustomFSM::_FsmThreadTimer(TObject*)
{
    // Counted out however the call ends (a handler may throw), unless
    // OnProcessState freed the machine.
    struct InTimerCall {
        TTamrikCustomFSM& fsm;
        TamrikComm::TCommLifeWatch watch;
        ~InTimerCall()
        {
            if (!watch.Gone())
                --fsm.inTimerCall_;
        }
    } call{*this, TamrikComm::TCommLifeWatch(life_)};
    ++inTimerCall_;
    ProcessState();
}

PLATFORM_CLASS_INFO(TTamrikFSM, TTamrikCustomFSM)

void TTamrikFSM::Publish(TClassBuilder<TTamrikFSM>& c)
{
    c.Property("Interval", &TTamrikFSM::fGetInterval, &TTamrikFSM::fSetInterval);
    c.Event("OnProcessState", static_cast<TNotifyEvent TTamrikFSM::*>(&TTamrikFSM::OnProcessState));
}

void RegisterTamrikFSMClasses()
{
    RegisterClass(TTamrikFSM::StaticClassInfo());
}

}  // namespace TamrikClasses
