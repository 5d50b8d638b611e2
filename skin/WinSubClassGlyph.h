// Glyph skins: check boxes and radio buttons of other control libraries
// that draw themselves from glyph strips they publish as properties get a
// strip built from the skin's check-box or radio-button picture, through
// their published properties only; and the embossed disabled look of a
// glyph.
//
// Threads: the thread that owns the control.
#pragma once

#include <memory>
#include <optional>

#include "WinSubClass.h"

class TBitmap;

// The glyph's disabled look, of the glyph's size: its shape (every pixel
// not of the glyph's background colour, the colour of its bottom-left
// pixel) in clBtnShadow with a clBtnHighlight copy one pixel down and to
// the right, on clBtnFace.
std::unique_ptr<TBitmap> GetDisableImg(TBitmap* glyph);

// The strip a control of that kind takes, built from the skin's picture of
// frames frames (1 clear, 2 ticked, 3 and 4 disabled clear and ticked, 5
// grayed): kind 1 nine cells, kind 2 six cells (from the radio picture),
// kind 3 six cells; cells without a source frame are left unwritten.
// nullptr for another kind or a missing or empty picture.
std::unique_ptr<TBitmap> BuildGlyphStrip(int kind, TBitmap* picture, int frames);

// Kind (set before Init): 1 a check box with a nine-cell strip in its
// CustomGlyphs, 2 a radio button with a six-cell strip there, 3 a check box
// with a six-cell strip in the Glyph of its Properties object. The
// control's messages are not taken over: the skin acts at attaching, at
// skin changes and when it lets go. The program's own glyphs and switches
// are kept when the skin first gives its strip and given back when it lets
// go of them.
class TSkinObjImage : public TSkinControl {
    PLATFORM_CLASS(TSkinObjImage, TSkinControl)
public:
    using TSkinControl::TSkinControl;

    void Init(TWinSkinFormBase* skinForm, TSkinData* data, TCanvas* canvas, bool useSkinColor) override;
    // The control has the program's own glyphs again.
    void Unsubclass() override;
    void SkinChange() override;

private:
    void ChangeImage();
    void SetRzImage();
    void SetRzRadio();
    void SetDevCheck();
    // The strip into the control's CustomGlyphs, which it is told to take;
    // without a strip the skin's glyphs given before are dropped.
    void SetCustomGlyphs(TBitmap* strip);
    // Keeps what the control has before the skin's first strip replaces it.
    void KeepProgramGlyphs(TBitmap* glyphs);
    // Gives the control back what KeepProgramGlyphs kept.
    void DropGlyphs();

    // The control shows glyphs this skin gave it.
    bool glyphsGiven_ = false;
    // The program's: its strip (a copy; the control keeps owning its own
    // picture), and per kind its switch and transparent colour (kinds 1
    // and 2) or its transparent colour and flag (kind 3).
    std::unique_ptr<TBitmap> programGlyphs_;
    AnsiString programUseCustomGlyphs_;
    std::optional<long long> programTransparentColour_;
    bool programTransparent_ = false;
};
