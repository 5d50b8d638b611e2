// The hint of the control the pointer rests on, as the application shows
// it: a hint window a pause after the pointer came to a control that shows
// hints, hidden when the pointer leaves the control, at a press, a wheel
// turn or a key, and a while after it showed.
//
// Threads: the user-interface thread.
#pragma once

#include "Controls.h"

#include <memory>

class TTimer;

// A Hint's short part, before the first "|", which the hint window shows;
// the long part after it is meant for a status line.
AnsiString GetShortHint(const AnsiString& hint);
AnsiString GetLongHint(const AnsiString& hint);

// The Hint a control shows: its own, or its nearest parent's when it has
// none.
AnsiString HintOf(const TControl* control);

// The control whose hint shows for the pointer at screen point p over
// window: the innermost control there (a disabled windowless one too) or
// the nearest of its parents that shows hints; nullptr when none does.
TControl* HintControlAt(HWND window, const TPoint& p);

class TAppHint : public TComponent {
public:
    // pause and hidePause (milliseconds) are read each time they are needed.
    TAppHint(const int& pause, const int& hidePause);
    ~TAppHint() override;

    // Every message the application takes from its queue: the pointer's
    // moves choose the hint's control, presses and keys end its hint.
    void QueuedMessage(const MSG& msg);
    // Hides the hint; the control's hint shows again only after the pointer
    // has been on another control.
    void Cancel();
    // The window showing the hint, or nullptr while none shows.
    THintWindow* Shown() const;

protected:
    void Notification(TComponent* component, TOperation operation) override;

private:
    enum class TState { Idle, Waiting, Shown, Done };
    void PointerOn(TControl* control);
    void Tick(TObject*);
    void Show();
    void Hide();
    void RestartTimer(int milliseconds);

    const int& pause_;
    const int& hidePause_;
    TControl* control_ = nullptr;
    TState state_ = TState::Idle;
    DWORD shownAt_ = 0;
    std::unique_ptr<TTimer> timer_;
    std::unique_ptr<THintWindow> window_;
};
