// The conversation with the module over the open port: the one-command
// buttons (read the configuration, configuration mode, transparent mode),
// the write sequence that sends the UART, WIFI and DSC settings one after
// another within one time-out and then reboots the module, and the receive
// path that counts, logs and dispatches what the module sends. Plain logic:
// the main window lends it the port, the log, the time-out timer, the
// message boxes and its parameter controls through TDialogueWindow.
//
// The write sequence runs exactly while the time-out timer is on. Answers
// that arrive while it is off (before a click, after a success or a
// time-out) move nothing. Completion stops the timer before the success box
// is shown, and "AT+REBOOT\n" follows when the box is closed, whatever
// arrived meanwhile. Every click restarts the time-out.
//
// Threads: the user-interface thread. Clicks, package events and timer ticks
// come one at a time, but a modal box keeps the message loop running, so any
// of them may arrive while ShowBox has not yet returned.
#pragma once

#include "LogEntry.h"
#include "SysUtils.h"

#include <cstddef>
#include <cstdint>

enum TDialogueBox { dbError, dbInformation };

// What the dialogue needs of the main window.
class TDialogueWindow {
public:
    virtual ~TDialogueWindow() = default;
    virtual bool PortActive() = 0;
    // Queues the bytes as one package for sending; a refused write is not
    // noticed (the sequence then runs into its time-out).
    virtual void WritePort(const AnsiString& bytes) = 0;
    // A log entry of the block, in the form the window's check boxes choose.
    virtual void Log(TLogDirection direction, const char* data, std::size_t n) = 0;
    // The time-out timer: Start (re)starts its whole interval.
    virtual bool TimeoutRunning() = 0;
    virtual void StartTimeout() = 0;
    virtual void StopTimeout() = 0;
    // A modal box with an OK button; returns when the user has closed it.
    virtual void ShowBox(const char* text, const char* caption, TDialogueBox kind) = 0;
    // The module's texts built from, and parsed into, the parameter controls.
    virtual AnsiString BuildConfigText(std::uint8_t step) = 0;
    virtual void ParseConfigText(const char* text) = 0;
};

class TConfigDialogue {
public:
    // writeStep and rxCount are the window's program-wide counters.
    TConfigDialogue(TDialogueWindow& window, std::uint32_t& writeStep, std::uint32_t& rxCount)
        : window_(window), writeStep_(writeStep), rxCount_(rxCount) {}

    // "AT+CQ\n", "+++\n" or "---\n": sent and logged, or the box that asks
    // to open the port first.
    void SendCommand(const char* command);
    // The click on "写入配置": step 0 is sent and the time-out (re)started.
    void StartWriteSequence();
    // Sends and logs the command of one step.
    void SendConfigStep(std::uint8_t step);
    // One received package of n bytes. filled: it took the device's whole
    // package size, so the bytes went on in the next package, which then
    // is no line noise however short it is.
    void Receive(const char* data, std::size_t n, bool filled = false);
    // The time-out fired: the sequence has failed.
    void TimeOut();

private:
    void Advance(const AnsiString& text);

    TDialogueWindow& window_;
    std::uint32_t& writeStep_;
    std::uint32_t& rxCount_;
    bool continued_ = false;  // the last package was cut at the package size
};
