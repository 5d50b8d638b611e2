// A link put in front of a serial notification closure (the port's
// OnCommNotify, the package layer's OnPackage) by the benchmark programs:
// it counts the notifications of one kind and notes when the last passed,
// on the worker thread that delivers them, before handing them on. The
// read side's notifications with EV_RXCHAR are its wake-ups that took
// bytes.
#pragma once

#include <atomic>
#include <cstdint>

#include "BenchClock.h"
#include "TamrikComm.h"

struct NotifyProbe : TObject {
    TamrikComm::TCommNotifyEvent next;
    int kind = 0;
    std::atomic<double> lastAt{0};
    std::atomic<std::uint64_t> count{0};

    void Notify(TObject* sender, int type)
    {
        if (type & kind) {
            lastAt = Now();
            ++count;
        }
        if (next)
            next(sender, type);
    }
    // Must outlive every notification of event.
    void Insert(TamrikComm::TCommNotifyEvent& event, int eventKind)
    {
        kind = eventKind;
        next = event;
        event = TamrikComm::TCommNotifyEvent(this, &NotifyProbe::Notify);
    }
};
