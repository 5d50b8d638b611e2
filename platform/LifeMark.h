// The one guard over every call an object makes into code that may free
// it: the program's event handlers, a control's or a window's own
// procedure, Perform or SendMessage to the control or its parent,
// SetFocus, modal loops. A handler may free the object (a program frees
// the control on its click, closes the page it lies on, unskins the
// form). The object keeps a TLifeMark member and makes each such call
// through CallOut, which tells whether the object still lives; when it
// does not, the caller returns at once and touches nothing of itself, and
// so does each of its callers up to the message's entry. Nested calls all
// learn of the end. CallOut's answer cannot be dropped (the skin engine
// builds with unchecked answers as errors). The class library's controls keep one
// (TControl::LifeMark), the skin engine's objects their own.
#pragma once

class TLifeMark {
public:
    TLifeMark() = default;
    TLifeMark(const TLifeMark&) = delete;
    TLifeMark& operator=(const TLifeMark&) = delete;
    ~TLifeMark()
    {
        if (innermost_)
            *innermost_ = true;
    }

    // Runs call; false when the object holding the mark was destroyed
    // meanwhile.
    template <class Call>
    [[nodiscard]] bool CallOut(Call&& call);

private:
    friend class TLifeWatch;
    bool* innermost_ = nullptr;
};

// Watches a mark for the span of a method that makes several call-outs or
// reaches one through its own helpers (a message's entry point).
class TLifeWatch {
public:
    // GCC takes the mark holding the watch's flag for a dangling pointer;
    // the destructor takes it back out, or the mark is gone.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdangling-pointer"
    explicit TLifeWatch(TLifeMark& mark) : mark_(mark), outer_(mark.innermost_) { mark.innermost_ = &gone_; }
#pragma GCC diagnostic pop
    TLifeWatch(const TLifeWatch&) = delete;
    TLifeWatch& operator=(const TLifeWatch&) = delete;
    ~TLifeWatch()
    {
        if (!gone_)
            mark_.innermost_ = outer_;
        else if (outer_)
            *outer_ = true;
    }
    bool Gone() const { return gone_; }

private:
    TLifeMark& mark_;
    bool* outer_;
    bool gone_ = false;
};

template <class Call>
bool TLifeMark::CallOut(Call&& call)
{
    TLifeWatch watch(*this);
    call();
    return !watch.Gone();
}
