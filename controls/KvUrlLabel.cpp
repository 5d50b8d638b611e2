// The hyperlink label.
#include "KvUrlLabel.h"

#include "Forms.h"
#include "ShellExec.h"

// The hand cursor and underline mark the label as a link, and the font starts in textColor_
// because hot_ stays false until a CM_MOUSEENTER reaches Dispatch.
PLATFORM_CLASS_INFO(TKvCustomUrlLabel, TLabel)

TKvCustomUrlLabel::TKvCustomUrlLabel(TComponent* owner) : TLabel(owner)
{
    // The link takes its hot colour under the pointer.
    ListenToMouseEnterLeave(true);
    SetCursor(crHandPoint);
    SetTransparent(true);
    Font()->SetColor(textColor_);
    Font()->SetStyle(Font()->Style() + TFontStyles{fsUnderline});
}

void TKvCustomUrlLabel::SetTextColor(TColor value)
{
    textColor_ = value;
    // Only the colour of the current state goes to the font; the other colour is stored and
    // applied when Dispatch next switches hot_.
    if (!hot_)
        Font()->SetColor(value);
}

void TKvCustomUrlLabel::SetHotTextColor(TColor value)
{
    hotTextColor_ = value;
    if (hot_)
        Font()->SetColor(value);
}

void TKvCustomUrlLabel::Click()
{
    // With no URL the shell is not asked, but OnClick still fires below.
    if (!urlString_.IsEmpty()) {
        TShellRequest request;
        request.Window = Application->Handle();
        request.Verb = "open";
        request.File = urlString_;
        ShellExecuteRequest(request);
    }
    TLabel::Click();
}

void TKvCustomUrlLabel::Dispatch(TMessage& m)
{
    // The enter and leave reach the program's handlers, which may free
    // the label.
    if (!LifeMark().CallOut([&] { TLabel::Dispatch(m); }))
        return;
    // In the designer the colour does not follow the pointer, so the label is drawn in its resting
    // colour there.
    if (ComponentState().Contains(csDesigning))
        return;
    if (m.Msg == CM_MOUSEENTER) {
        // hot_ records the state so that SetTextColor and SetHotTextColor know which colour to
        // apply at once.
        hot_ = true;
        Font()->SetColor(hotTextColor_);
    } else if (m.Msg == CM_MOUSELEAVE) {
        hot_ = false;
        Font()->SetColor(textColor_);
    }
}

PLATFORM_CLASS_INFO(TKvUrlLabel, TKvCustomUrlLabel)

void TKvUrlLabel::Publish(TClassBuilder<TKvUrlLabel>& c)
{
    using C = TKvUrlLabel;
    c.Property("URLString", &C::URLString, &C::SetURLString);
    c.Property("TextColor", &C::TextColor, &C::SetTextColor, "TColor").Default(clBlue);
    c.Property("HotTextColor", &C::HotTextColor, &C::SetHotTextColor, "TColor").Default(clRed);
    c.Enum("Alignment", "TAlignment", {"taLeftJustify", "taRightJustify", "taCenter"}, &C::Alignment, &C::SetAlignment)
        .Default(taLeftJustify);
    c.Property("AutoSize", &C::AutoSize, &C::SetAutoSize).Default(true);
    // The constructor makes the label transparent.
    c.Property("Transparent", &C::Transparent, &C::SetTransparent).Default(true);
    c.Property("WordWrap", &C::WordWrap, &C::SetWordWrap).Default(false);
}

void RegisterKvUrlLabel() { RegisterComponents("Tamrik", {&TKvUrlLabel::StaticClassInfo()}); }
