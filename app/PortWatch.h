// Watches the open PC port for a lost line (a USB adapter pulled, the
// device gone) and takes the port back when it returns. Plain logic: the
// main window lends it the port and the log through TPortWatchHost and
// calls Tick from its refresh timer.
//
// A lost port is closed at once (threads stopped, handles freed) and said
// once in the log, in red, with the port's name. While "自动重连" is ticked,
// a port closed by its loss is opened again, with the settings it had, as
// soon as an attempt succeeds (one every RetryMs); the log says so. Opening
// or closing the port by hand, or changing the port row, ends the waiting.
// Nothing is shown in a box: the user may be away.
//
// Threads: the user-interface thread.
#pragma once

#include "Graphics.h"
#include "SysUtils.h"

#include <cstdint>

// What the watch needs of the window.
class TPortWatchHost {
public:
    virtual ~TPortWatchHost() = default;
    // The open port's line failed for good.
    virtual bool PortLost() = 0;
    // Closes the lost port: threads stopped, handles freed.
    virtual void CloseLostPort() = 0;
    // Opens the port again with the settings it had; false when it cannot
    // be opened (not back yet, or taken by another program).
    virtual bool ReopenPort() = 0;
    // Adds a line of its own to the log.
    virtual void Notice(const AnsiString& text, TColor color) = 0;
};

class TPortWatch {
public:
    // The pause between two attempts to open a lost port again.
    static constexpr std::uint64_t RetryMs = 250;
    enum TState {
        wsClosed,  // closed by the user, or never opened
        wsOpen,    // open, watched
        wsLost,    // closed by its loss; opened again while AutoReconnect is on
    };

    explicit TPortWatch(TPortWatchHost& host) : host_(host) {}

    // The user opened portName.
    void Opened(const AnsiString& portName);
    // The user closed the port, or changed what the port row opens.
    void Closed();
    void SetAutoReconnect(bool on) { autoReconnect_ = on; }
    bool AutoReconnect() const { return autoReconnect_; }
    // Looks at the port; nowMs is a monotonic clock in milliseconds.
    void Tick(std::uint64_t nowMs);
    TState State() const { return state_; }
    // A lost port is waited for: Tick must keep coming.
    bool Waiting() const { return state_ == wsLost && autoReconnect_; }

private:
    TPortWatchHost& host_;
    TState state_ = wsClosed;
    bool autoReconnect_ = false;
    AnsiString portName_;
    std::uint64_t nextAttemptMs_ = 0;
};
