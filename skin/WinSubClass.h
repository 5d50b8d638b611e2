// Putting a method in front of a window's procedure, and taking it out
// again. A window procedure is a boundary: the thunk shows an exception the
// method raises instead of passing it on into the system.
//
// Threads: the thread that owns the window.
#pragma once

#include <windows.h>

#include "Controls.h"

class TSubclassLink {
public:
    // The window's procedure becomes a thunk that calls target; the wide
    // or the ANSI window-long calls are chosen once, by IsWindowUnicode.
    TSubclassLink(HWND window, TWndMethod target);
    TSubclassLink(const TSubclassLink&) = delete;
    TSubclassLink& operator=(const TSubclassLink&) = delete;

    WNDPROC OldProc() const { return old_; }
    WNDPROC OwnProc() const { return instance_; }
    bool Unicode() const { return unicode_; }
    // The previous procedure with the message.
    LRESULT CallOld(const TMessage& message) const;

    // Puts the previous procedure back when ours is still the window's and
    // frees the link. When another procedure was put over ours in the
    // meantime, ours cannot leave the chain: the link stays, passes every
    // message on, and frees itself when the window is gone.
    static void Release(TSubclassLink* link);

private:
    ~TSubclassLink();
    void Proc(TMessage& message);

    HWND window_;
    TWndMethod target_;
    bool unicode_;
    WNDPROC instance_;
    WNDPROC old_ = nullptr;
};
