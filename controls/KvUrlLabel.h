// A hyperlink label: underlined text in one colour, another while the
// pointer is over it, a hand cursor, and a click that asks the shell to
// open its URLString.
//
// Threads: the user-interface thread.
#pragma once

#include "StdCtrls.h"

class TKvCustomUrlLabel : public TLabel {
    PLATFORM_CLASS(TKvCustomUrlLabel, TLabel)
public:
    explicit TKvCustomUrlLabel(TComponent* owner);

    AnsiString URLString() const { return urlString_; }
    void SetURLString(const AnsiString& value) { urlString_ = value; }
    // The text's colour while the pointer is away from it, and while it is
    // over it; a new colour shows at once where it applies.
    TColor TextColor() const { return textColor_; }
    void SetTextColor(TColor value);
    TColor HotTextColor() const { return hotTextColor_; }
    void SetHotTextColor(TColor value);

    // Opens URLString (when there is one), then fires OnClick.
    void Click() override;
    void Dispatch(TMessage& message) override;

private:
    AnsiString urlString_;
    TColor textColor_ = clBlue;
    TColor hotTextColor_ = clRed;
    // The pointer is over the label: the text shows the hot colour.
    bool hot_ = false;
};

class TKvUrlLabel : public TKvCustomUrlLabel {
    PLATFORM_CLASS(TKvUrlLabel, TKvCustomUrlLabel)
public:
    explicit TKvUrlLabel(TComponent* owner) : TKvCustomUrlLabel(owner) {}
    static void Publish(TClassBuilder<TKvUrlLabel>& c);
};

// Puts TKvUrlLabel on the palette page "Tamrik".
void RegisterKvUrlLabel();
