// Controls of other libraries as far as the skin engine sees them: the
// glyph strips, switches and pictures they publish as properties, which
// the engine's picture skins fill and give back.
#pragma once

#include <memory>
#include <vector>

#include "Controls.h"
#include "Graphics.h"

// A check box that draws itself from a nine-cell strip in CustomGlyphs;
// every value given to UseCustomGlyphs is kept, in order.
class TRzCheckBox : public TCustomControl {
    PLATFORM_CLASS(TRzCheckBox, TCustomControl)
public:
    using TCustomControl::TCustomControl;
    TBitmap glyphs;
    std::vector<bool> useCustomGlyphs;
    int transparentColor = 0;
    static void Publish(TClassBuilder<TRzCheckBox>& c);

private:
    TBitmap* CustomGlyphs() const { return const_cast<TBitmap*>(&glyphs); }
    void SetCustomGlyphs(TBitmap* value) { glyphs.Assign(value); }
    bool UseCustomGlyphs() const { return !useCustomGlyphs.empty() && useCustomGlyphs.back(); }
    void SetUseCustomGlyphs(bool value) { useCustomGlyphs.push_back(value); }
    int TransparentColor() const { return transparentColor; }
    void SetTransparentColor(int value) { transparentColor = value; }
};

class TRzRadioButton : public TRzCheckBox {
    PLATFORM_CLASS(TRzRadioButton, TRzCheckBox)
public:
    using TRzCheckBox::TRzCheckBox;
};

class TcxCheckBoxProperties : public TPersistent {
    PLATFORM_CLASS(TcxCheckBoxProperties, TPersistent)
public:
    TBitmap glyph;
    static void Publish(TClassBuilder<TcxCheckBoxProperties>& c);

private:
    TBitmap* Glyph() const { return const_cast<TBitmap*>(&glyph); }
};

// A check box with a six-cell strip in the Glyph of its Properties object.
class TcxCheckBox : public TCustomControl {
    PLATFORM_CLASS(TcxCheckBox, TCustomControl)
public:
    using TCustomControl::TCustomControl;
    TcxCheckBoxProperties properties;
    static void Publish(TClassBuilder<TcxCheckBox>& c);

private:
    TcxCheckBoxProperties* Properties() const { return const_cast<TcxCheckBoxProperties*>(&properties); }
};

// A page control that draws its tabs from two pictures.
class TAdvPageStandIn : public TCustomControl {
    PLATFORM_CLASS(TAdvPageStandIn, TCustomControl)
public:
    explicit TAdvPageStandIn(TComponent* owner)
        : TCustomControl(owner), back_(std::make_unique<TBitmap>()), active_(std::make_unique<TBitmap>())
    {
    }
    TBitmap* TabBackGround() const { return back_.get(); }
    void SetTabBackGround(TBitmap* value) { back_->Assign(value); }
    TBitmap* TabBackGroundActive() const { return active_.get(); }
    void SetTabBackGroundActive(TBitmap* value) { active_->Assign(value); }
    static void Publish(TClassBuilder<TAdvPageStandIn>& c);

private:
    std::unique_ptr<TBitmap> back_;
    std::unique_ptr<TBitmap> active_;
};
