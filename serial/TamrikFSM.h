// A small component for protocol state machines driven by time: the user
// keeps an integer State and OnProcessState is called on the main thread at
// a fixed interval, at once after every change of State, or after a
// requested wait.
//
// Threads: the component is made, set and destroyed on the main thread (the
// thread that started the program), which must keep handling messages (or
// CheckSynchronize) for the calls to arrive. OnProcessState always runs on
// the main thread through Synchronize. The pulse thread only signals an
// event; the timer thread only waits and synchronises. Trigger and Wait of
// the timer may be called from any thread. No OnProcessState call runs
// during or after destruction. Do not free the component from inside its
// own OnProcessState: the timer thread waits for that call to return.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <memory>

#include "Classes.h"
#include "TamrikComm.h"

namespace TamrikClasses {

// Waits are handed to Win32 as 32-bit milliseconds; INFINITE is kept out of
// reach so that a huge interval still ends.
DWORD FsmWaitTime(std::uint64_t ms);
// The pulse thread's period for a requested interval: 0 would make it spin.
std::uint32_t FsmPulseInterval(std::uint32_t interval);

// Turns pulses, triggers and waits into synchronised OnTimer calls.
class TTamrikFsmTimer : public TThread {
    PLATFORM_CLASS(TTamrikFsmTimer, TThread)
public:
    // Signals the given event every Interval milliseconds.
    class TTamrikTimerThread : public TThread {
    public:
        explicit TTamrikTimerThread(HANDLE pulse);
        ~TTamrikTimerThread() override;

        std::uint32_t fGetInterval() const { return interval_; }
        // Applies at once: the running wait ends and a pulse is given.
        void fSetInterval(std::uint32_t ms);

    protected:
        void Execute() override;

    private:
        HANDLE pulse_;
        TamrikComm::TOwnedHandle wake_;
        std::atomic<std::uint32_t> interval_{100};
        std::atomic<bool> stop_{false};
    };

    TTamrikFsmTimer();
    // Ends both threads before anything they use goes away.
    ~TTamrikFsmTimer() override;
    // For an owner freed inside OnTimer, while the timer thread waits in
    // Synchronize for that very call (the destructor's wait would never
    // end): calls nothing more and leaves the timer to its thread, which
    // frees it once it has ended. Main thread.
    void Abandon();

    // The next OnTimer comes at once; a running wait ends.
    virtual void Trigger();
    // The next OnTimer comes after ms milliseconds (a new Wait restarts it).
    virtual void Wait(unsigned long ms);
    virtual void EvStart();
    virtual void EvStop();
    virtual void EvTimer();

    std::uint32_t _fGetInterval() const { return pulseThread_->fGetInterval(); }
    void _fSetInterval(std::uint32_t ms) { pulseThread_->fSetInterval(ms); }
    // The wait asked for and not yet taken up by the timer thread.
    std::uint32_t fGetRequestedWait() const { return requestedWait_; }

    TNotifyEvent OnTimer;
    TNotifyEvent OnStart;
    TNotifyEvent OnStop;

protected:
    void Execute() override;

private:
    void Signal();
    void WaitRequested(std::uint32_t ms);

    TamrikComm::TOwnedHandle pulseEvent_;
    TamrikComm::TOwnedHandle waitEvent_;
    std::unique_ptr<TTamrikTimerThread> pulseThread_;
    std::atomic<std::uint32_t> requestedWait_{0};
    std::atomic<std::uint32_t> triggers_{0};
    std::atomic<bool> stop_{false};
};

// The state inside the component: its value, the tick of its last change
// and a closure told of every change.
template <class T>
class TTamrikFsmStateT {
public:
    using TChangeEvent = TClosure<void(TTamrikFsmStateT* holder, T oldValue, T newValue)>;

    T fGetValue() const { return value_; }
    void fSetValue(T value)
    {
        T old = value_;
        value_ = value;
        if (OnChange)
            OnChange(this, old, value);
        tick_ = GetTickCount();
    }
    DWORD fGetTick() const { return tick_; }
    void fSetTick(DWORD tick) { tick_ = tick; }

    TChangeEvent OnChange;

private:
    T value_{};
    DWORD tick_ = GetTickCount();
};

class TTamrikCustomFSM : public TComponent {
    PLATFORM_CLASS(TTamrikCustomFSM, TComponent)
public:
    explicit TTamrikCustomFSM(TComponent* owner);
    ~TTamrikCustomFSM() override;

    virtual void Trigger();
    virtual void Wait(unsigned long ms);
    // Enters state without an immediate call; the next call comes after ms.
    virtual void WaitState(int state, unsigned long ms);
    virtual void ProcessState();

    int fGetState() const { return state_.fGetValue(); }
    // Every change is followed by a ProcessState call at once.
    void fSetState(int state) { state_.fSetValue(state); }
    // Milliseconds since the last change of State.
    unsigned long fGetElapsed() const { return GetTickCount() - state_.fGetTick(); }
    void fSetElapsed(unsigned long ms) { state_.fSetTick(GetTickCount() - static_cast<DWORD>(ms)); }
    unsigned long fGetWaiting() const { return timer_->fGetRequestedWait(); }
    unsigned long fGetInterval() const { return timer_->_fGetInterval(); }
    void fSetInterval(unsigned long ms) { timer_->_fSetInterval(static_cast<std::uint32_t>(ms)); }

    TNotifyEvent OnProcessState;

private:
    void _FsmSetState(TTamrikFsmStateT<int>* holder, int oldValue, int newValue);
    void _FsmThreadTimer(TObject* Sender);

    TTamrikFsmStateT<int> state_;
    std::unique_ptr<TTamrikFsmTimer> timer_;
    bool waiting_ = false;
    int inTimerCall_ = 0;  // OnProcessState runs from the timer's call
    TamrikComm::TCommLifeMark life_;
};

class TTamrikFSM : public TTamrikCustomFSM {
    PLATFORM_CLASS(TTamrikFSM, TTamrikCustomFSM)
public:
    explicit TTamrikFSM(TComponent* owner) : TTamrikCustomFSM(owner) {}
    static void Publish(TClassBuilder<TTamrikFSM>& c);
};

// Makes TTamrikFSM known to form descriptions by its class name.
void RegisterTamrikFSMClasses();

}  // namespace TamrikClasses
