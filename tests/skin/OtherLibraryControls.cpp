/*
 * Publishes the glyph and picture properties of the other libraries' controls under the names the
 * skin engine looks up, then registers each class with the base class its header derives it from.
 * Where a setter is given it copies the bitmap by Assign, or records the switch. TcxCheckBox and
 * its Properties publish getters only, so their strip is reached as Properties, then Glyph.
 */
#include "OtherLibraryControls.h"

void TRzCheckBox::Publish(TClassBuilder<TRzCheckBox>& c)
{
    c.Property("CustomGlyphs", &TRzCheckBox::CustomGlyphs, &TRzCheckBox::SetCustomGlyphs);
    c.Property("UseCustomGlyphs", &TRzCheckBox::UseCustomGlyphs, &TRzCheckBox::SetUseCustomGlyphs);
    c.Property("TransparentColor", &TRzCheckBox::TransparentColor, &TRzCheckBox::SetTransparentColor);
}

void TcxCheckBoxProperties::Publish(TClassBuilder<TcxCheckBoxProperties>& c)
{
    c.Property("Glyph", &TcxCheckBoxProperties::Glyph, nullptr);
}

void TcxCheckBox::Publish(TClassBuilder<TcxCheckBox>& c)
{
    c.Property("Properties", &TcxCheckBox::Properties, nullptr);
}

void TAdvPageStandIn::Publish(TClassBuilder<TAdvPageStandIn>& c)
{
    c.Property("TabBackGround", &TAdvPageStandIn::TabBackGround, &TAdvPageStandIn::SetTabBackGround);
    c.Property("TabBackGroundActive", &TAdvPageStandIn::TabBackGroundActive, &TAdvPageStandIn::SetTabBackGroundActive);
}

// TRzRadioButton has no Publish of its own and is registered with TRzCheckBox as its base,
// matching its derivation in the header.
PLATFORM_CLASS_INFO(TRzCheckBox, TCustomControl)
PLATFORM_CLASS_INFO(TRzRadioButton, TRzCheckBox)
PLATFORM_CLASS_INFO(TcxCheckBoxProperties, TPersistent)
PLATFORM_CLASS_INFO(TcxCheckBox, TCustomControl)
PLATFORM_CLASS_INFO(TAdvPageStandIn, TCustomControl)
