// The picture of the class library's glyph buttons (the bit button and the
// speed button): where the glyph and the caption go, which picture of the
// glyph strip a state shows, and the drawing of both.
//
// Threads: the user-interface thread.
#pragma once

#include "StdCtrls.h"

// The pictures of a glyph strip in strip order: Glyph holds NumGlyphs of
// them side by side.
enum TButtonState { bsUp, bsDisabled, bsDown, bsExclusive };

// Where a glyph and a caption go inside a button's client rectangle.
struct TButtonGlyphPlace {
    TPoint Glyph;
    TRect Text;
};

// Places a glyph of glyphSize and a caption of textSize in client. Margin is
// the gap between the edge named by layout and the glyph, -1 to centre
// glyph and caption together; Spacing the gap between them, -1 to share
// the room out evenly (with Margin -1 as well: edge, glyph, caption and
// edge get equal gaps).
TButtonGlyphPlace PlaceButtonGlyph(const TRect& client, const TPoint& glyphSize, const TPoint& textSize,
                                   TButtonLayout layout, int margin, int spacing);

// The strip's picture for state: the state's own when the strip holds it,
// else the up picture (-1: the disabled look, embossed from the up picture).
int GlyphPictureOf(TButtonState state, int numGlyphs);

// Draws the glyph of state and the caption (in font) into client of
// canvas. The glyph's bottom-left pixel is its see-through colour; a
// disabled button without a picture of its own shows the up picture's
// shape embossed, and its caption etched.
void DrawButtonGlyph(TCanvas* canvas, const TRect& client, const TButtonGlyphProps& props, const AnsiString& caption,
                     TFont* font, TButtonState state);
