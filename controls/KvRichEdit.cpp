// The framed rich edit and its flat scroll bars.
#include "KvRichEdit.h"

#include "FlatSB.h"

#include <richedit.h>

#include <tuple>

namespace {
int FlatMode(TKvScrollBarStyle style) { return style == sbsFlatScrollBar ? FSB_FLAT_MODE : FSB_ENCARTA_MODE; }
}  // namespace

// ---- TKvCustomInplaceRichEdit ----------------------------------------------------------------

PLATFORM_CLASS_INFO(TKvCustomInplaceRichEdit, TRichEdit)

TKvCustomInplaceRichEdit::TKvCustomInplaceRichEdit(TComponent* owner) : TRichEdit(owner)
{
    SetTabStop(false);
    // The frame draws the border, whatever the Ctl3D.
    SetBorderStyle(bsNone);
}

void TKvCustomInplaceRichEdit::CreateWnd()
{
    TRichEdit::CreateWnd();
    // Making the parent's window may have made this one (and styled it)
    // already.
    if (styledWindow_ == handle_)
        return;
    styledWindow_ = handle_;
    // A new window has plain scroll bars until it is given others.
    style_ = sbsNormalScrollBar;
    if (wanted_ != sbsNormalScrollBar)
        ApplyScrollBarStyle();
}

void TKvCustomInplaceRichEdit::fSetScrollBarStyle(TKvScrollBarStyle value)
{
    // The choice is kept even when it is the style in effect: flat bars
    // that failed to start leave normal bars while flat is wanted, and a
    // new window follows the wanted style.
    wanted_ = value;
    if (value == ScrollBarStyle())
        return;
    if (HandleAllocated())
        ApplyScrollBarStyle();
    Invalidate();
}

void TKvCustomInplaceRichEdit::ApplyScrollBarStyle()
{
    const TFlatScrollBarApi& flat = FlatScrollBars();
    if (style_ != sbsNormalScrollBar) {
        flat.Uninitialize(handle_);
        style_ = sbsNormalScrollBar;
    }
    if (wanted_ != sbsNormalScrollBar && flat.Initialize(handle_)) {
        flat.SetScrollProp(handle_, WSB_PROP_HSTYLE, FlatMode(wanted_), FALSE);
        flat.SetScrollProp(handle_, WSB_PROP_VSTYLE, FlatMode(wanted_), FALSE);
        fProcessScrollBar(true, true);
        style_ = wanted_;
    }
}

void TKvCustomInplaceRichEdit::fProcessScrollBar(bool enable, bool force)
{
    if (busy_ || !handle_)
        return;
    busy_ = true;
    try {
        if (enable)
            _fEnableScrollBars(force);
        _fSetScrollBarInfo();
    } catch (...) {
        busy_ = false;
        throw;
    }
    busy_ = false;
}

bool TKvCustomInplaceRichEdit::BarUsable(bool hideScrollBars, DWORD state)
{
    return hideScrollBars ? !(state & STATE_SYSTEM_INVISIBLE) : !(state & STATE_SYSTEM_UNAVAILABLE);
}

void TKvCustomInplaceRichEdit::_fEnableScrollBars(bool force)
{
    auto usable = [this](LONG object) {
        SCROLLBARINFO info{};
        info.cbSize = sizeof(info);
        GetScrollBarInfo(handle_, object, &info);
        return BarUsable(HideScrollBars(), info.rgstate[0]);
    };
    bool horizontal = usable(OBJID_HSCROLL);
    bool vertical = usable(OBJID_VSCROLL);
    if (horizontal == hBarUsable_ && vertical == vBarUsable_ && !force)
        return;
    const TFlatScrollBarApi& flat = FlatScrollBars();
    for (auto [bar, value, stored] : {std::tuple{SB_HORZ, horizontal, &hBarUsable_}, std::tuple{SB_VERT, vertical, &vBarUsable_}}) {
        *stored = value;
        flat.EnableScrollBar(handle_, bar, value ? ESB_ENABLE_BOTH : ESB_DISABLE_BOTH);
        flat.ShowScrollBar(handle_, bar, HideScrollBars() ? value : TRUE);
    }
}

void TKvCustomInplaceRichEdit::_fSetScrollBarInfo()
{
    const TFlatScrollBarApi& flat = FlatScrollBars();
    for (int bar : {SB_HORZ, SB_VERT}) {
        SCROLLINFO info{};
        info.cbSize = sizeof(info);
        info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS;
        GetScrollInfo(handle_, bar, &info);
        // Bars the edit keeps shown must stay shown: without this flag a
        // range with nothing to scroll hides the bar, the edit shows it
        // again, and the two take turns for ever where the flat bars are
        // the edit's own (see the platform notes).
        if (!HideScrollBars())
            info.fMask |= SIF_DISABLENOSCROLL;
        flat.SetScrollInfo(handle_, bar, &info, TRUE);
    }
}

void TKvCustomInplaceRichEdit::WndProc(TMessage& m)
{
    TRichEdit::WndProc(m);
    switch (m.Msg) {
    case WM_PAINT:
    case WM_SIZE:
        fProcessScrollBar(true, false);
        break;
    case WM_NCPAINT:
    case WM_HSCROLL:
    case WM_VSCROLL:
        fProcessScrollBar(false, false);
        break;
    default:
        break;
    }
}

void TKvCustomInplaceRichEdit::Dispatch(TMessage& m)
{
    if (!link_.Dispatch(this, m))
        TRichEdit::Dispatch(m);
}

// ---- TCustomKvRichEdit and TKvRichEdit ----------------------------------------------------------

PLATFORM_CLASS_INFO(TCustomKvRichEdit, TKvEditFrame)

TCustomKvRichEdit::TCustomKvRichEdit(TComponent* owner) : TKvEditFrame(owner)
{
    width_ = 185;
    height_ = 89;
    inplace_ = new TKvCustomInplaceRichEdit(this);
    inplace_->SetScrollBars(ssBoth);
    AttachEdit(inplace_, inplace_->Link());
}

int TCustomKvRichEdit::GetSelTextBuf(char* buffer, int size) { return CopyToBuffer(SelText().str(), buffer, size); }

int TCustomKvRichEdit::GetBorderWidth() { return BorderStyle() == ebsUltraFlat ? 1 : TKvEditFrame::GetBorderWidth(); }

PLATFORM_CLASS_INFO(TKvRichEdit, TCustomKvRichEdit)

void TKvRichEdit::Publish(TClassBuilder<TKvRichEdit>& c)
{
    using C = TKvRichEdit;
    c.Enum("Alignment", "TAlignment", {"taLeftJustify", "taRightJustify", "taCenter"}, &C::Alignment, &C::SetAlignment)
        .Default(taLeftJustify);
    c.Property("Lines", &C::Lines, &C::SetLines);
    c.Enum("ScrollBars", "TScrollStyle", {"ssNone", "ssHorizontal", "ssVertical", "ssBoth"}, &C::ScrollBars,
           &C::SetScrollBars)
        .Default(ssBoth);
    c.Property("WordWrap", &C::WordWrap, &C::SetWordWrap).Default(true);
    c.Property("WantReturns", &C::WantReturns, &C::SetWantReturns).Default(true);
    c.Property("WantTabs", &C::WantTabs, &C::SetWantTabs).Default(false);
    c.Property("HideScrollBars", &C::HideScrollBars, &C::SetHideScrollBars).Default(true);
    c.Enum("ScrollBarStyle", "TKvScrollBarStyle", {"sbsNormalScrollBar", "sbsFlatScrollBar", "sbsEncartaScrollBar"},
           &C::ScrollBarStyle, &C::SetScrollBarStyle)
        .Default(sbsNormalScrollBar);
    c.Enum("ImeMode", "TImeMode", ImeModeIdentifiers(), &C::ImeMode, &C::SetImeMode)
        .Default(imDontCare);
    c.Property("ImeName", &C::ImeName, &C::SetImeName);
    c.Property("PlainText", &C::PlainText, &C::SetPlainText).Default(false);
    c.Property("MouseIn", &C::MouseIn, nullptr);
    c.Property("OnMouseWheel", &C::GetOnMouseWheel, &C::SetOnMouseWheel, "TMouseWheelEvent");
    c.Property("OnMouseWheelDown", &C::GetOnMouseWheelDown, &C::SetOnMouseWheelDown, "TMouseWheelUpDownEvent");
    c.Property("OnMouseWheelUp", &C::GetOnMouseWheelUp, &C::SetOnMouseWheelUp, "TMouseWheelUpDownEvent");
    c.Property("OnProtectChange", &C::GetOnProtectChange, &C::SetOnProtectChange, "TRichEditProtectChange");
    c.Property("OnResizeRequest", &C::GetOnResizeRequest, &C::SetOnResizeRequest, "TRichEditResizeEvent");
    c.Property("OnSaveClipboard", &C::GetOnSaveClipboard, &C::SetOnSaveClipboard, "TRichEditSaveClipboard");
    c.Property("OnSelectionChange", &C::GetOnSelectionChange, &C::SetOnSelectionChange);
    // A click lands in the inner edit, never on the frame.
    c.Withhold("OnClick").Withhold("OnDblClick");
}

void RegisterKvRichEdit() { RegisterComponents("Tamrik", {&TKvRichEdit::StaticClassInfo()}); }
