/*
 * Builds two kinds of bitmaps for glyph skinning: an embossed disabled copy of a glyph, drawn
 * through a monochrome mask with GDI, and glyph strips copied cell by cell from the skin's
 * check-box or radio picture using a table for each kind. TSkinObjImage builds the strip for its
 * Kind in Init and at each skin change, saves the program's glyphs and switches once before its
 * first strip goes in, and writes them back in DropGlyphs. DropGlyphs runs when a later skin has
 * no picture and on Unsubclass. glyphsGiven_ links the steps: KeepProgramGlyphs keeps only while
 * it is false, and DropGlyphs restores only while it is true.
 */
#include "WinSubClassGlyph.h"

#include <utility>
#include <vector>

#include "Controls.h"
#include "SysUtils.h"
#include "TypInfo.h"
#include "WinSkinData.h"
#include "WinSkinDlg.h"
#include "WinSkinForm.h"
#include "WinSubClassCheck.h"

// ---- the disabled glyph --------------------------------------------------------------------

std::unique_ptr<TBitmap> GetDisableImg(TBitmap* glyph)
{
    auto result = std::make_unique<TBitmap>();
    const int w = glyph->Width(), h = glyph->Height();
    result->SetSize(w, h);
    HDC target = result->Canvas()->Handle();
    // The face colour is filled first, so an empty glyph still gives a bitmap of its size.
    FillColor(target, TRect(0, 0, w, h), clBtnFace);
    if (w == 0 || h == 0)
        return result;

    // The mask: white where the glyph shows its background, black where it
    // has its shape.
    HDC source = glyph->Canvas()->Handle();
    HDC maskDC = CreateCompatibleDC(target);
    HBITMAP mask = CreateBitmap(w, h, 1, 1, nullptr);
    HGDIOBJ oldMask = SelectObject(maskDC, mask);
    // When a colour bitmap is copied into a monochrome one, pixels of the source's background
    // colour become white and all others black, so the bottom-left pixel's colour decides what
    // counts as background.
    const COLORREF oldSourceBack = SetBkColor(source, GetPixel(source, 0, h - 1));
    BitBlt(maskDC, 0, 0, w, h, source, 0, 0, SRCCOPY);
    SetBkColor(source, oldSourceBack);

    // The raster operation paints the brush where the source is white and
    // keeps the result elsewhere; the mask's black bits (the shape) come
    // in as the text colour, so that is white: the highlight one pixel
    // down and right, then the shadow.
    constexpr DWORD paintWhereWhite = 0xE20746;
    const COLORREF oldText = SetTextColor(target, RGB(255, 255, 255));
    const COLORREF oldBack = SetBkColor(target, RGB(0, 0, 0));
    // The highlight is drawn first, one pixel down and right, and the shadow over it at the
    // origin, so the highlight shows only along the lower-right edges of the shape.
    for (auto [colour, offset] : {std::pair{clBtnHighlight, 1}, std::pair{clBtnShadow, 0}}) {
        HBRUSH brush = CreateSolidBrush(ColorToRGB(colour));
        HGDIOBJ oldBrush = SelectObject(target, brush);
        BitBlt(target, offset, offset, w, h, maskDC, 0, 0, paintWhereWhite);
        SelectObject(target, oldBrush);
        DeleteObject(brush);
    }
    SetBkColor(target, oldBack);
    SetTextColor(target, oldText);
    SelectObject(maskDC, oldMask);
    DeleteObject(mask);
    DeleteDC(maskDC);
    return result;
}

// ---- glyph strips --------------------------------------------------------------------------

namespace {

struct TStripLayout {
    int cells;
    // Target cell <- source cell (frame - 1), always and with a fifth frame.
    std::vector<std::pair<int, int>> always;
    std::vector<std::pair<int, int>> withGrayed;
};

const TStripLayout* LayoutOf(int kind)
{
    // Each pair is a target cell and a source frame minus one. For nine, cells 0 and 3 copy frame
    // 1, cells 1 and 4 copy frame 2, and cells 2, 5 and 8 copy frame 5 only when there are five
    // frames.
    static const TStripLayout nine{9, {{0, 0}, {3, 0}, {1, 1}, {4, 1}, {6, 2}, {7, 3}}, {{2, 4}, {5, 4}, {8, 4}}};
    static const TStripLayout radio{6, {{0, 0}, {2, 0}, {1, 1}, {3, 1}, {4, 2}, {5, 3}}, {}};
    static const TStripLayout six{6, {{0, 0}, {3, 0}, {1, 1}, {4, 1}}, {{2, 4}, {5, 4}}};
    switch (kind) {
    case 1: return &nine;
    case 2: return &radio;
    case 3: return &six;
    default: return nullptr;
    }
}

}  // namespace

std::unique_ptr<TBitmap> BuildGlyphStrip(int kind, TBitmap* picture, int frames)
{
    const TStripLayout* layout = LayoutOf(kind);
    if (!layout || !picture || picture->Empty() || frames < 1)
        return nullptr;
    // Example: a 65-pixel picture with 5 frames gives 13-pixel cells, so a kind-1 strip is 117
    // pixels wide and cell 2 starts at x = 26.
    const int w = picture->Width() / frames, h = picture->Height();
    auto strip = std::make_unique<TBitmap>();
    strip->SetSize(layout->cells * w, h);
    HDC target = strip->Canvas()->Handle();
    HDC source = picture->Canvas()->Handle();
    auto copy = [&](const std::pair<int, int>& cell) {
        const int frame = cell.second + 1;
        const TRect from = FrameRect(picture, CheckFrameWithin(frame, frame <= 2, frames), frames, false);
        BitBlt(target, cell.first * w, 0, w, h, source, from.Left, from.Top, SRCCOPY);
    };
    for (const auto& cell : layout->always)
        copy(cell);
    if (frames == 5)
        for (const auto& cell : layout->withGrayed)
            copy(cell);
    return strip;
}

// ---- TSkinObjImage -------------------------------------------------------------------------

PLATFORM_CLASS_INFO(TSkinObjImage, TSkinControl)

void TSkinObjImage::Init(TWinSkinFormBase* skinForm, TSkinData* data, TCanvas* canvas, bool)
{
    auto* control = dynamic_cast<TControl*>(Owner());
    // Works only for an owner that is a TControl, and only once; a windowless control leaves
    // handle_ unset.
    if (initialized_ || !control)
        return;
    skinData_ = data;
    skinForm_ = skinForm;
    canvas_ = canvas;
    control_ = control;
    if (auto* windowed = dynamic_cast<TWinControl*>(control))
        handle_ = windowed->Handle();
    if (skinForm_)
        skinForm_->AddControlList(this);
    // The first strip goes in before the skin counts as initialized.
    ChangeImage();
    initialized_ = true;
    state_ = 1;
}

void TSkinObjImage::ChangeImage()
{
    switch (Kind) {
    case 1: SetRzImage(); break;
    case 2: SetRzRadio(); break;
    case 3: SetDevCheck(); break;
    default: break;
    }
}

void TSkinObjImage::SkinChange() { ChangeImage(); }

void TSkinObjImage::SetCustomGlyphs(TBitmap* strip)
{
    auto* glyphs = dynamic_cast<TBitmap*>(GetObjProp(control_, "CustomGlyphs", &TBitmap::StaticClassInfo()));
    if (!glyphs)
        return;
    if (!strip) {
        // A skin without the picture: the control shows the program's
        // glyphs, not those of the skin before.
        DropGlyphs();
        return;
    }
    // Called before Assign so that what is kept is still the program's strip, not the skin's.
    KeepProgramGlyphs(glyphs);
    glyphs->Assign(strip);
    // Sets the same key colour that SetDevCheck gives a kind-3 glyph.
    SetProperty(control_, "transparentcolor", IntToStr(0xFF00FF));
    // Switching off and on makes the control take the new glyphs.
    SetProperty(control_, "UseCustomGlyphs", "false");
    SetProperty(control_, "UseCustomGlyphs", "true");
    glyphsGiven_ = true;
}

void TSkinObjImage::SetRzImage()
{
    const TDataSkinButton* element = skinData_->Buttons.get();
    // The temporary strip lives until the call returns, which is enough because Assign copies it
    // into the control's glyphs.
    SetCustomGlyphs(element ? BuildGlyphStrip(1, element->CheckMap.get(), element->CheckFrame).get() : nullptr);
}

void TSkinObjImage::SetRzRadio()
{
    const TDataSkinButton* element = skinData_->Buttons.get();
    SetCustomGlyphs(element ? BuildGlyphStrip(2, element->RadioMap.get(), element->RadioFrame).get() : nullptr);
}

namespace {

TBitmap* PropertiesGlyph(TControl* control)
{
    TObject* properties = GetObjProp(control, "Properties", nullptr);
    return dynamic_cast<TBitmap*>(GetObjProp(properties, "Glyph", &TBitmap::StaticClassInfo()));
}

}  // namespace

void TSkinObjImage::SetDevCheck()
{
    const TDataSkinButton* element = skinData_->Buttons.get();
    TBitmap* glyph = PropertiesGlyph(control_);
    // A control without Properties.Glyph is left untouched, and no strip is built for it.
    if (!glyph)
        return;
    const std::unique_ptr<TBitmap> strip =
        element ? BuildGlyphStrip(3, element->CheckMap.get(), element->CheckFrame) : nullptr;
    if (!strip) {
        DropGlyphs();
        return;
    }
    KeepProgramGlyphs(glyph);
    glyph->Assign(strip.get());
    glyph->SetTransparentColor(static_cast<TColor>(0xFF00FF));
    glyph->SetTransparent(false);
    glyphsGiven_ = true;
}

void TSkinObjImage::KeepProgramGlyphs(TBitmap* glyphs)
{
    if (glyphsGiven_)
        return;
    // Runs only before the first strip, so skin changes never overwrite the program's saved
    // glyphs.
    programGlyphs_ = std::make_unique<TBitmap>();
    programGlyphs_->Assign(glyphs);
    if (Kind == 3) {
        programTransparentColour_ = glyphs->TransparentColor();
        programTransparent_ = glyphs->Transparent();
        return;
    }
    // UseCustomGlyphs is kept as its enumeration text; the transparent colour is kept only when
    // the property is an integer, and is reset so a value from an earlier call does not remain.
    programUseCustomGlyphs_ = GetEnumProperty(control_, "UseCustomGlyphs");
    programTransparentColour_.reset();
    if (PropType(control_, "transparentcolor") == tkInteger)
        programTransparentColour_ = GetOrdProp(control_, "transparentcolor");
}

void TSkinObjImage::DropGlyphs()
{
    if (!glyphsGiven_)
        return;
    // Cleared first, so that the next strip keeps the program's glyphs again.
    glyphsGiven_ = false;
    if (Kind == 1 || Kind == 2) {
        if (auto* glyphs = dynamic_cast<TBitmap*>(GetObjProp(control_, "CustomGlyphs", &TBitmap::StaticClassInfo())))
            glyphs->Assign(programGlyphs_.get());
        if (programTransparentColour_)
            SetOrdProp(control_, "transparentcolor", *programTransparentColour_);
        // Off first, so that a control switched on again takes its glyphs anew.
        SetProperty(control_, "UseCustomGlyphs", "false");
        if (SameText(programUseCustomGlyphs_, "true"))
            SetProperty(control_, "UseCustomGlyphs", "true");
    } else if (Kind == 3) {
        if (TBitmap* glyph = PropertiesGlyph(control_)) {
            glyph->Assign(programGlyphs_.get());
            glyph->SetTransparentColor(static_cast<TColor>(*programTransparentColour_));
            glyph->SetTransparent(programTransparent_);
        }
    }
    // Frees the copy; the next KeepProgramGlyphs makes a new one.
    programGlyphs_.reset();
}

void TSkinObjImage::Unsubclass() { DropGlyphs(); }
