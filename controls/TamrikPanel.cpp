// The transparent panel: parent snapshot, picture, bevels and caption.
#include "TamrikPanel.h"

#include <algorithm>

// ---- TTamrikPanelColors ----------------------------------------------------------

PLATFORM_CLASS_INFO(TTamrikPanelColors, TPersistent)

void TTamrikPanelColors::Publish(TClassBuilder<TTamrikPanelColors>& c)
{
    c.Property("HighlightColor", &TTamrikPanelColors::HighlightColor, &TTamrikPanelColors::SetHighlightColor, "TColor")
        .Default(clDefault);
    c.Property("ShadowColor", &TTamrikPanelColors::ShadowColor, &TTamrikPanelColors::SetShadowColor, "TColor")
        .Default(clDefault);
}

// Slot 0 is the highlight and slot 1 the shadow; an index outside 0..3 reads as clDefault instead
// of reading past the array.
TColor TTamrikPanelColors::fGetPnColor(int index) const { return index >= 0 && index < 4 ? colors_[index] : clDefault; }

void TTamrikPanelColors::fSetPnColor(int index, TColor color)
{
    // An out-of-range index changes nothing and causes no repaint.
    if (index < 0 || index >= 4)
        return;
    colors_[index] = color;
    // The owner repaints so DrawBevel picks up the new colour at once.
    owner_->Invalidate();
}

void TTamrikPanelColors::ResetToDefault()
{
    std::fill(std::begin(colors_), std::end(colors_), clDefault);
    owner_->Invalidate();
}

void TTamrikPanelColors::Assign(TPersistent* source)
{
    // Only another TTamrikPanelColors is copied; for any other source, null included, the slots
    // stay as they are and no repaint happens.
    auto* other = dynamic_cast<TTamrikPanelColors*>(source);
    if (!other)
        return;
    // All four slots are copied, the two DrawBevel never reads included.
    std::copy(std::begin(other->colors_), std::end(other->colors_), std::begin(colors_));
    owner_->Invalidate();
}

// ---- TCustomTamrikPanel -------------------------------------------------------------

PLATFORM_CLASS_INFO(TCustomTamrikPanel, TPanel)

TCustomTamrikPanel::TCustomTamrikPanel(TComponent* owner)
    : TPanel(owner), colors_(std::make_unique<TTamrikPanelColors>(this)), picture_(std::make_unique<TPicture>())
{
    // Loading or changing the picture's graphic repaints the panel.
    picture_->OnChange = TNotifyEvent(this, &TCustomTamrikPanel::fPictureChanged);
}

TCustomTamrikPanel::~TCustomTamrikPanel() = default;

void TCustomTamrikPanel::fSetTransparent(bool value)
{
    transparent_ = value;
    Invalidate();
}

void TCustomTamrikPanel::fSetStyle(TKvBackImageStyle value)
{
    pictureStyle_ = value;
    Invalidate();
}

void TCustomTamrikPanel::fPictureChanged(TObject*) { Invalidate(); }

void TCustomTamrikPanel::FreeBkBmp() { background_.reset(); }

void TCustomTamrikPanel::GetBkBmp()
{
    // The old snapshot is dropped first, so after an early return background_ is empty and
    // PaintBkgnd falls back to filling with Color.
    FreeBkBmp();
    TWinControl* parent = Parent();
    // A parent without a window or without area gives no snapshot.
    if (!parent || parent->Width() <= 0 || parent->Height() <= 0 || !parent->HandleAllocated())
        return;
    background_ = std::make_unique<TBitmap>();
    // The snapshot covers the whole parent, not only the panel's rectangle; PaintBkgnd copies out
    // the part under the panel.
    background_->SetSize(parent->Width(), parent->Height());
    auto dc = reinterpret_cast<WPARAM>(background_->Canvas()->Handle());
    // The parent erases before it paints into the bitmap, so its background lies under its
    // drawing.
    parent->Perform(WM_ERASEBKGND, dc, 0);
    parent->Perform(WM_PAINT, dc, 0);
}

void TCustomTamrikPanel::PaintBkgnd(TCanvas* canvas, TRect& r, bool refresh)
{
    // A refresh always takes a new snapshot; otherwise one is taken only when the panel is
    // transparent and holds none. Paint passes true each time, while WM_ERASEBKGND passes false
    // and reuses the last snapshot.
    if (refresh || (transparent_ && !background_))
        GetBkBmp();
    // If no snapshot could be taken, even a transparent panel is filled with Color.
    if (transparent_ && background_)
        BitBlt(canvas->Handle(), 0, 0, Width(), Height(), background_->Canvas()->Handle(), Left(), Top(), SRCCOPY);
    else {
        canvas->Brush()->SetColor(Color());
        canvas->Brush()->SetStyle(bsSolid);
        canvas->FillRect(r);
    }
    PaintPicture(canvas);
}

void TCustomTamrikPanel::PaintPicture(TCanvas* canvas)
{
    TGraphic* graphic = picture_->Graphic();
    if (!graphic || graphic->Empty())
        return;
    // The graphic's transparency follows the panel's, so on a transparent panel the snapshot shows
    // through the picture's transparent parts.
    graphic->SetTransparent(transparent_);
    DrawPictureStyled(canvas, graphic, pictureStyle_, Width(), Height());
}

bool TCustomTamrikPanel::InsideFollowsSize() const
{
    const TGraphic* graphic = picture_->Graphic();
    // Only a centred or stretched picture depends on the size; a normal or tiled one, or none,
    // leaves the answer to TPanel.
    const bool placedPicture = graphic && !graphic->Empty() &&
                               (pictureStyle_ == kvbmsCenter || pictureStyle_ == kvbmsStretch);
    return placedPicture || TPanel::InsideFollowsSize();
}

void TCustomTamrikPanel::DrawBevel(TRect& r, TPanelBevel cut)
{
    // clDefault in a slot becomes the system's shadow or highlight colour here, at draw time.
    TColor shadow = colors_->ShadowColor() == clDefault ? clBtnShadow : colors_->ShadowColor();
    TColor highlight = colors_->HighlightColor() == clDefault ? clBtnHighlight : colors_->HighlightColor();
    // A lowered bevel swaps the pair: shadow along the top and left, highlight along the bottom
    // and right.
    if (cut == bvLowered)
        Frame3D(Canvas(), r, shadow, highlight, BevelWidth());
    else
        Frame3D(Canvas(), r, highlight, shadow, BevelWidth());
}

void TCustomTamrikPanel::Paint()
{
    // painting_ makes a nested Paint return at once instead of painting again.
    if (painting_)
        return;
    painting_ = true;
    try {
        TRect r(0, 0, Width(), Height());
        // Paint always takes a fresh snapshot, so changes behind the panel show on each repaint.
        PaintBkgnd(Canvas(), r, true);
        // A single border frames the panel outside its bevels, as the
        // aligned children it insets expect.
        if (BorderStyle() == bsSingle)
            Frame3D(Canvas(), r, clWindowFrame, clWindowFrame, 1);
        // The two bevels are independent: an inner one alone lies at the edge.
        if (BevelOuter() != bvNone)
            DrawBevel(r, BevelOuter());
        // DrawBevel shrinks r, so with both bevels set the inner one sits inside the outer.
        if (BevelInner() != bvNone)
            DrawBevel(r, BevelInner());
        // A clear brush lets the caption's text lie on the background without a filled box behind
        // it.
        Canvas()->Brush()->SetStyle(bsClear);
        DrawCaption(r);
        // When OnPaint frees the panel, the function returns without touching painting_, since the
        // object is gone.
        if (OnPaint && !LifeMark().CallOut([&] { OnPaint(this); }))
            return;
    } catch (...) {
        // The flag is reset before rethrowing so that one failed paint does not block every later
        // paint.
        painting_ = false;
        throw;
    }
    painting_ = false;
}

void TCustomTamrikPanel::Dispatch(TMessage& m)
{
    // The erase paints the background into the DC the message carries, reusing the cached snapshot
    // (refresh false); Result 1 reports the background as erased.
    if (m.Msg == WM_ERASEBKGND) {
        TCanvas canvas;
        canvas.SetHandle(reinterpret_cast<HDC>(m.WParam));
        TRect r(0, 0, Width(), Height());
        try {
            PaintBkgnd(&canvas, r, false);
        } catch (...) {
            // The handle is detached before the temporary canvas goes out of scope, so the canvas
            // keeps no hold on a DC it does not own.
            canvas.SetHandle(nullptr);
            throw;
        }
        canvas.SetHandle(nullptr);
        m.Result = 1;
        return;
    }
    TPanel::Dispatch(m);
}

// ---- TTamrikPanel ---------------------------------------------------------------------

PLATFORM_CLASS_INFO(TTamrikPanel, TCustomTamrikPanel)

void TTamrikPanel::Publish(TClassBuilder<TTamrikPanel>& c)
{
    static const std::initializer_list<const char*> bevels = {"bvNone", "bvLowered", "bvRaised", "bvSpace"};
    // The defaults match the constructor's initial values: transparent, tiled picture.
    c.Property("Transparent", &TTamrikPanel::Transparent, &TTamrikPanel::fSetTransparent).Default(true);
    c.Enum("PictureStyle", "TKvBackImageStyle", {"kvbmsNormal", "kvbmsCenter", "kvbmsTiled", "kvbmsStretch"},
           &TTamrikPanel::PictureStyle, &TTamrikPanel::fSetStyle)
        .Default(kvbmsTiled);
    c.Property("Picture", &TTamrikPanel::Picture, &TTamrikPanel::fSetPicture);
    c.Property("Colors", &TTamrikPanel::Colors, &TTamrikPanel::fSetColors);
    c.Event("OnPaint", static_cast<TNotifyEvent TTamrikPanel::*>(&TTamrikPanel::OnPaint));
    c.Enum("Alignment", "TAlignment", {"taLeftJustify", "taRightJustify", "taCenter"}, &TTamrikPanel::Alignment,
           &TTamrikPanel::SetAlignment)
        .Default(taCenter);
    c.Enum("BevelInner", "TPanelBevel", bevels, &TTamrikPanel::BevelInner, &TTamrikPanel::SetBevelInner).Default(bvNone);
    // An outer raised bevel and no inner one is the panel's published default look.
    c.Enum("BevelOuter", "TPanelBevel", bevels, &TTamrikPanel::BevelOuter, &TTamrikPanel::SetBevelOuter).Default(bvRaised);
    c.Property("BevelWidth", &TTamrikPanel::BevelWidth, &TTamrikPanel::SetBevelWidth).Default(1);
    c.Property("Color", &TTamrikPanel::Color, &TTamrikPanel::SetColor, "TColor").Default(clBtnFace);
    c.Property("ParentColor", &TTamrikPanel::ParentColor, &TTamrikPanel::SetParentColor).Default(false);
    c.Property("TabStop", &TTamrikPanel::TabStop, &TTamrikPanel::SetTabStop).Default(false);
}

void RegisterTamrikPanel() { RegisterComponents("Tamrik", {&TTamrikPanel::StaticClassInfo()}); }
