// The hyperlink label.
#include "KvUrlLabel.h"

#include "Forms.h"
#include "ShellExec.h"

PLATFORM_CLASS_INFO(TKvCustomUrlLabel, TLabel)

TKvCustomUrlLabel::TKvCustomUrlLabel(TComponent* owner) : TLabel(owner)
{
    // The link takes its hot colour under the pointer.
    ListenToMouseEnterLeave(true);
    SetCursor(crHandPoint);
    SetTransparent(true);
    Font()->SetColor(TextColor);
    Font()->SetStyle(Font()->Style() + TFontStyles{fsUnderline});
}

void TKvCustomUrlLabel::Click()
{
    if (!URLString.IsEmpty()) {
        TShellRequest request;
        request.Window = Application->Handle();
        request.Verb = "open";
        request.File = URLString;
        ShellExecuteRequest(request);
    }
    TLabel::Click();
}

void TKvCustomUrlLabel::Dispatch(TMessage& m)
{
    TLabel::Dispatch(m);
    if (ComponentState().Contains(csDesigning))
        return;
    if (m.Msg == CM_MOUSEENTER)
        Font()->SetColor(HotTextColor);
    else if (m.Msg == CM_MOUSELEAVE)
        Font()->SetColor(TextColor);
}

PLATFORM_CLASS_INFO(TKvUrlLabel, TKvCustomUrlLabel)

void TKvUrlLabel::Publish(TClassBuilder<TKvUrlLabel>& c)
{
    using C = TKvUrlLabel;
    c.Property("URLString", &C::GetURLString, &C::SetURLString);
    c.Property("TextColor", &C::GetTextColor, &C::SetTextColor, "TColor").Default(clBlue);
    c.Property("HotTextColor", &C::GetHotTextColor, &C::SetHotTextColor, "TColor").Default(clRed);
    c.Enum("Alignment", "TAlignment", {"taLeftJustify", "taRightJustify", "taCenter"}, &C::Alignment, &C::SetAlignment)
        .Default(taLeftJustify);
    c.Property("AutoSize", &C::AutoSize, &C::SetAutoSize).Default(true);
    // The constructor makes the label transparent.
    c.Property("Transparent", &C::Transparent, &C::SetTransparent).Default(true);
    c.Property("WordWrap", &C::WordWrap, &C::SetWordWrap).Default(false);
}

void RegisterKvUrlLabel() { RegisterComponents("Tamrik", {&TKvUrlLabel::StaticClassInfo()}); }
