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

    // Plain fields: a new TextColor shows from the next time the pointer
    // leaves.
    AnsiString URLString;
    TColor TextColor = clBlue;
    TColor HotTextColor = clRed;

    // Opens URLString (when there is one), then fires OnClick.
    void Click() override;
    void Dispatch(TMessage& message) override;
};

class TKvUrlLabel : public TKvCustomUrlLabel {
    PLATFORM_CLASS(TKvUrlLabel, TKvCustomUrlLabel)
public:
    explicit TKvUrlLabel(TComponent* owner) : TKvCustomUrlLabel(owner) {}
    static void Publish(TClassBuilder<TKvUrlLabel>& c);

private:
    AnsiString GetURLString() const { return URLString; }
    void SetURLString(const AnsiString& value) { URLString = value; }
    TColor GetTextColor() const { return TextColor; }
    void SetTextColor(TColor value) { TextColor = value; }
    TColor GetHotTextColor() const { return HotTextColor; }
    void SetHotTextColor(TColor value) { HotTextColor = value; }
};

// Puts TKvUrlLabel on the palette page "Tamrik".
void RegisterKvUrlLabel();
