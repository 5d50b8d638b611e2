#include "WinSubClass.h"

#include "Forms.h"

TSubclassLink::TSubclassLink(HWND window, TWndMethod target)
    : window_(window), target_(target), unicode_(IsWindowUnicode(window) != FALSE),
      instance_(MakeObjectInstance(TWndMethod(this, &TSubclassLink::Proc)))
{
    const auto ours = reinterpret_cast<LONG_PTR>(instance_);
    old_ = reinterpret_cast<WNDPROC>(unicode_ ? SetWindowLongPtrW(window, GWLP_WNDPROC, ours)
                                              : SetWindowLongPtrA(window, GWLP_WNDPROC, ours));
}

TSubclassLink::~TSubclassLink() { FreeObjectInstance(instance_); }

LRESULT TSubclassLink::CallOld(const TMessage& m) const
{
    return unicode_ ? CallWindowProcW(old_, window_, m.Msg, m.WParam, m.LParam)
                    : CallWindowProcA(old_, window_, m.Msg, m.WParam, m.LParam);
}

void TSubclassLink::Release(TSubclassLink* link)
{
    if (!link)
        return;
    if (!IsWindow(link->window_)) {
        delete link;
        return;
    }
    const HWND window = link->window_;
    const LONG_PTR current =
        link->unicode_ ? GetWindowLongPtrW(window, GWLP_WNDPROC) : GetWindowLongPtrA(window, GWLP_WNDPROC);
    if (current != reinterpret_cast<LONG_PTR>(link->instance_)) {
        link->target_ = TWndMethod();
        return;
    }
    const auto old = reinterpret_cast<LONG_PTR>(link->old_);
    if (link->unicode_)
        SetWindowLongPtrW(window, GWLP_WNDPROC, old);
    else
        SetWindowLongPtrA(window, GWLP_WNDPROC, old);
    delete link;
}

void TSubclassLink::Proc(TMessage& message)
{
    if (target_) {
        target_(message);
        return;
    }
    message.Result = CallOld(message);
    if (message.Msg == WM_NCDESTROY)
        delete this;
}
