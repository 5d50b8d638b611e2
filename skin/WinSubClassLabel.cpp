#include "WinSubClassLabel.h"

#include "StdCtrls.h"
#include "WinSkinData.h"
#include "WinSkinDlg.h"

PLATFORM_CLASS_INFO(TSkinLabel, TSkinControl)

bool TSkinLabel::BeforeProc(TMessage& message)
{
    switch (message.Msg) {
    case WM_PAINT:
        // Only the DC of the parent's painting is painted into.
        if (!message.WParam || painting_)
            return true;
        PaintOnFace(message);
        return false;
    case CM_COLORCHANGED:
        // The face colour lent for a paint and taken back: nothing to
        // repaint.
        return !painting_;
    default:
        return inherited::BeforeProc(message);
    }
}

bool TSkinLabel::ParentShowsFace() const
{
    TWinControl* parent = control_->Parent();
    return parent && (parent->Color() == skinData_->Colors[csButtonFace] || parent->Perform(CN_SkinQuery) == 1);
}

void TSkinLabel::PaintOnFace(TMessage& message)
{
    auto* label = dynamic_cast<TLabel*>(control_);
    if (!label || !(label->ParentColor() || label->Transparent()) || !ParentShowsFace()) {
        (void)Default(message);
        return;
    }
    // For this paint only, and back before it ends whatever happens.
    // The label's own paint may free the skin: the flag is put down only
    // while the skin lives.
    TLifeWatch watch(lifeMark_);
    struct Lent {
        TLabel* label;
        bool& painting;
        const TLifeWatch& watch;
        bool face;
        TColor own;
        Lent(TLabel* l, bool& p, const TLifeWatch& w, TColor skinFace)
            : label(l), painting(p), watch(w), face(!l->Transparent()), own(l->Color())
        {
            painting = true;
            if (face)
                label->SetColor(skinFace);
        }
        ~Lent()
        {
            if (face) {
                label->SetColor(own);
                label->SetParentColor(true);
            }
            if (!watch.Gone())
                painting = false;
        }
    } lent(label, painting_, watch, skinData_->Colors[csButtonFace]);
    TFont* font = label->Font();
    TQuietFontColour shown(font, ControlTextColour(font->Color(), skinData_->Colors[csButtonText]));
    (void)Default(message);
}
