// The conversation with the module over the open port: the one-command
// buttons (read the configuration, configuration mode, transparent mode),
// the write sequence that sends the UART, WIFI and DSC settings one after
// another within one time-out and then reboots the module, and the receive
// path that counts, logs and dispatches what the module sends. Plain logic:
// the main window lends it the port, the log, the time-out timer, the
// message boxes and its parameter controls through TDialogueWindow.
//
// The module's answer to "AT+CQ\n" may come in several packages when the
// module pauses in the middle of it. The pieces are joined until the answer
// is whole (every field of its three lines is there) and only then parsed;
// a package that begins a new answer or holds an acknowledgement ends the
// joining at its mark, also where the end of a package cut that mark (its
// first bytes, or the whole mark when nothing followed it, wait for the next
// package), and so does AnswerWaitMs without the rest: the pieces are then
// parsed as they are, and fields they hold only in part keep their values.
//
// A click on "写入配置" first has the window check every field the write
// sends; a field that breaks its rule stops it before anything is sent. The
// three commands are built at the click, so what was checked is what goes,
// whatever the fields hold when the acknowledgements come.
//
// A command the device does not take (its queue full, its line gone) is
// logged as not sent, and its read, mode switch or write ends at once with
// a box that says so: no answer can come to a command that never left.
//
// The write sequence runs exactly while the time-out timer is on. Answers
// that arrive while it is off (before a click, after a success or a
// time-out) move nothing, and neither do answers once the port was lost
// while it ran: it then ends by its time-out. Completion stops the timer
// before the success box is shown, and "AT+REBOOT\n" follows when the box
// is closed, whatever arrived meanwhile. Every click restarts the time-out.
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
    // Queues the bytes for sending; false when the device did not take
    // them all.
    virtual bool WritePort(const AnsiString& bytes) = 0;
    // A log entry of the block, in the form the window's check boxes choose.
    virtual void Log(TLogDirection direction, const char* data, std::size_t n) = 0;
    // A line in the log that says the command was not sent.
    virtual void LogNotSent(const AnsiString& command) = 0;
    // The time-out timer: Start (re)starts its whole interval.
    virtual bool TimeoutRunning() = 0;
    virtual void StartTimeout() = 0;
    virtual void StopTimeout() = 0;
    // A modal box with an OK button; returns when the user has closed it.
    virtual void ShowBox(const char* text, const char* caption, TDialogueBox kind) = 0;
    // The wait for the rest of an answer that came in pieces: Start (re)starts
    // AnswerWaitMs, after which the window calls TConfigDialogue::AnswerWaitOver.
    virtual void StartAnswerWait() = 0;
    virtual void StopAnswerWait() = 0;
    // Checks every field that a write sends; false, after telling the user
    // which field breaks its rule, when one does.
    virtual bool CheckFieldsToSend() = 0;
    // The module's texts built from, and parsed into, the parameter controls.
    virtual AnsiString BuildConfigText(std::uint8_t step) = 0;
    virtual void ParseConfigText(const char* text) = 0;
};

class TConfigDialogue {
public:
    // How long the rest of an answer to "AT+CQ\n" is waited for after its
    // first piece. A pause of the module inside its answer longer than the
    // package interval (50 ms) cuts it into packages; each comes up to two
    // intervals plus a late thread wake-up (up to about 120 ms measured)
    // after its last byte. One second is twenty intervals, room for pauses
    // of the module of several hundred milliseconds, and still well inside
    // the two seconds that a write sequence waits for its answers.
    static constexpr unsigned AnswerWaitMs = 1000;

    // writeStep and rxCount are the window's program-wide counters.
    TConfigDialogue(TDialogueWindow& window, std::uint32_t& writeStep, std::uint32_t& rxCount)
        : window_(window), writeStep_(writeStep), rxCount_(rxCount) {}

    // "AT+CQ\n", "+++\n" or "---\n": sent and logged, or the box that asks
    // to open the port first, or the box that says it was not sent.
    void SendCommand(const char* command);
    // The click on "写入配置": once the fields pass their check, step 0 is
    // sent and the time-out (re)started.
    void StartWriteSequence();
    // Sends and logs the command of one step; a box when it was not sent.
    void SendConfigStep(std::uint8_t step);
    // One received package of n bytes. filled: it took the device's whole
    // package size, so the bytes went on in the next package, which then
    // is no line noise however short it is (nor is the rest of an answer
    // in pieces).
    void Receive(const char* data, std::size_t n, bool filled = false);
    // The time-out fired: the sequence has failed.
    void TimeOut();
    // The rest of an answer did not come in time: the pieces that did are
    // parsed; fields they hold only in part keep their values.
    void AnswerWaitOver();
    // The port was lost: a running write sequence sends nothing more (even
    // should the port come back and answers arrive) and ends by its time-out.
    void PortLost() { sequenceBroken_ = true; }

private:
    // An acknowledgement came, or any long answer after the DSC command.
    void Advance();
    // Sends and logs a command; false, logged as not sent, when the device
    // did not take it.
    bool Send(const AnsiString& command);
    // A command of the running sequence was not sent: it ends at once.
    void SendFailed();
    // Takes a piece of an answer to "AT+CQ\n"; parses the answer once whole.
    void CollectAnswer(const AnsiString& piece);
    void ParseAnswer();

    TDialogueWindow& window_;
    std::uint32_t& writeStep_;
    std::uint32_t& rxCount_;
    AnsiString commands_[3];  // the sequence's UART, WIFI and DSC commands, built at the click
    bool continued_ = false;  // the last package was cut at the package size
    bool sequenceBroken_ = false;  // the port was lost during the running sequence
    AnsiString answer_;       // the pieces of an answer so far; empty when none is awaited
    AnsiString tail_;         // the end of the last package that may begin a mark, held back
};
