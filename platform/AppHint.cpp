/*
 * Follows the pointer over the program's controls and shows the short part of a control's hint
 * after a pause. Queued mouse messages and a single timer both move a small state machine. Idle
 * means there is no control; Waiting means the pause is running; Shown means the hint window is up
 * and the timer watches the pointer; Done means the hint ended while the pointer stayed on the
 * same control. A free notification on the current control clears it if that control is destroyed.
 */
#include "AppHint.h"

#include "ExtCtrls.h"

#include <algorithm>

namespace {

// How often a shown hint looks where the pointer is: leaving for a window
// of another program brings no message of ours.
constexpr int kWatchInterval = 100;
// The hint stands below the pointer's arrow.
constexpr int kBelowPointer = 20;

bool EndsHint(UINT msg)
{
    switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK:
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
    case WM_NCMBUTTONDOWN:
    case WM_MOUSEWHEEL:
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        return true;
    default:
        return false;
    }
}

}  // namespace

// Text before the first bar: "a|b" gives "a"; a hint with no bar is returned whole.
AnsiString GetShortHint(const AnsiString& hint)
{
    const int bar = hint.Pos("|");
    return bar ? hint.SubString(1, bar - 1) : hint;
}

AnsiString GetLongHint(const AnsiString& hint)
{
    const int bar = hint.Pos("|");
    // For "a|b", bar = 2 and Length = 3, so SubString(3, 1) gives "b"; with no bar the whole hint
    // is returned.
    return bar ? hint.SubString(bar + 1, hint.Length() - bar) : hint;
}

AnsiString HintOf(const TControl* control)
{
    // A control without a hint of its own (the inner edit of a framed
    // edit) shows its parent's.
    for (; control; control = control->Parent())
        if (!control->Hint().IsEmpty())
            return control->Hint();
    return "";
}

TControl* HintControlAt(HWND window, const TPoint& p)
{
    // Climbs window parents until one belongs to a control, so a point over a foreign child window
    // still finds its control.
    TWinControl* windowed = nullptr;
    for (; window && !windowed; window = GetParent(window))
        windowed = FindControl(window);
    if (!windowed)
        return nullptr;
    TControl* control = windowed;
    if (TControl* child = windowed->ControlAtPos(windowed->ScreenToClient(p), true))
        control = child;
    // A control that does not show hints leaves them to its parent.
    while (control && !control->ShowHint())
        control = control->Parent();
    return control;
}

TAppHint::TAppHint(const int& pause, const int& hidePause)
    : TComponent(nullptr), pause_(pause), hidePause_(hidePause), timer_(std::make_unique<TTimer>(nullptr))
{
    // The timer starts off and Tick handles every firing; PointerOn or Show start it.
    timer_->SetEnabled(false);
    timer_->OnTimer = TNotifyEvent(this, &TAppHint::Tick);
}

TAppHint::~TAppHint()
{
    // Drops the free notification so the control does not call back into a destroyed hint object.
    if (control_)
        RemoveFreeNotification(control_);
}

THintWindow* TAppHint::Shown() const { return state_ == TState::Shown ? window_.get() : nullptr; }

void TAppHint::QueuedMessage(const MSG& msg)
{
    if (msg.message == WM_MOUSEMOVE || msg.message == WM_NCMOUSEMOVE) {
        PointerOn(HintControlAt(msg.hwnd, {msg.pt.x, msg.pt.y}));
        return;
    }
    // Buttons, the wheel and keys end a hint; other messages change nothing.
    if (EndsHint(msg.message))
        Cancel();
}

void TAppHint::Cancel()
{
    Hide();
    // Done, not Idle, while a control stays under the pointer: PointerOn returns early for the
    // same control, so the hint does not come back until the pointer moves to another one.
    state_ = control_ ? TState::Done : TState::Idle;
    timer_->SetEnabled(false);
}

void TAppHint::PointerOn(TControl* control)
{
    if (control == control_)
        return;
    Hide();
    if (control_)
        RemoveFreeNotification(control_);
    control_ = control;
    if (!control_) {
        state_ = TState::Idle;
        timer_->SetEnabled(false);
        return;
    }
    FreeNotification(control_);
    state_ = TState::Waiting;
    RestartTimer(pause_);
}

void TAppHint::Tick(TObject*)
{
    POINT cursor{};
    GetCursorPos(&cursor);
    // Checks the pointer on each tick, because moving into another program's window sends this
    // program no mouse message.
    TControl* under = HintControlAt(WindowFromPoint(cursor), {cursor.x, cursor.y});
    if (under != control_) {
        PointerOn(under);
        return;
    }
    if (state_ == TState::Waiting) {
        Show();
        return;
    }
    // A shown hint stays until hidePause_ milliseconds have passed; a negative value counts as 0,
    // so the next tick hides it. The unsigned subtraction stays correct when the tick count wraps.
    if (state_ == TState::Shown && GetTickCount() - shownAt_ < static_cast<DWORD>(std::max(hidePause_, 0)))
        return;
    Cancel();
}

void TAppHint::Show()
{
    const AnsiString text = GetShortHint(HintOf(control_));
    // A control whose hint has an empty short part shows nothing and is treated as finished.
    if (text.IsEmpty()) {
        Cancel();
        return;
    }
    if (!window_)
        window_ = std::make_unique<THintWindow>(nullptr);
    POINT cursor{};
    GetCursorPos(&cursor);
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    TRect r = window_->CalcHintRect(screenWidth, text);
    // On the screen whole, left of or above the pointer if need be.
    const int left = std::max(0, std::min<int>(cursor.x, screenWidth - r.Width()));
    int top = cursor.y + kBelowPointer;
    if (top + r.Height() > screenHeight)
        top = std::max(0, static_cast<int>(cursor.y) - r.Height());
    window_->ActivateHint(Bounds(left, top, r.Width(), r.Height()), text);
    state_ = TState::Shown;
    shownAt_ = GetTickCount();
    RestartTimer(kWatchInterval);
}

void TAppHint::Hide()
{
    if (state_ == TState::Shown && window_ && window_->HandleAllocated())
        ShowWindow(window_->Handle(), SW_HIDE);
}

void TAppHint::RestartTimer(int milliseconds)
{
    timer_->SetEnabled(false);
    // Disabling first restarts the count; the interval is at least 1, since a zero interval would
    // not fire.
    timer_->SetInterval(static_cast<unsigned>(std::max(milliseconds, 1)));
    timer_->SetEnabled(true);
}

void TAppHint::Notification(TComponent* component, TOperation operation)
{
    TComponent::Notification(component, operation);
    // The control is being destroyed: the hint is hidden and the state reset so no tick uses the
    // freed control.
    if (operation == opRemove && component == control_) {
        Hide();
        control_ = nullptr;
        state_ = TState::Idle;
        timer_->SetEnabled(false);
    }
}
