/*
 * Wraps GDI drawing for the class library. Fonts, pens and brushes build their GDI handles only
 * when asked, from their properties, and a canvas selects them into its device context only when a
 * drawing call needs them. Each tool change runs TGraphicsObject::Changed, which lets the canvas
 * put the DC's original object back before the old handle is deleted. A bitmap keeps its pixels in
 * one top-down DIB section that is read and written directly in memory; its canvas holds that
 * section in a memory DC until Handle or a new image takes it out. BMP and ICO data are parsed
 * with every offset checked against the data size, and TPicture holds one bitmap or icon and
 * forwards its change events.
 */
#include "Graphics.h"

#include <windows.h>

#include <algorithm>
#include <map>
#include <cstring>

// ---- handles -------------------------------------------------------------------

void platform_detail::GdiObject::Reset(void* handle)
{
    // The guard keeps a handle passed back in from being deleted while it is also being kept; a
    // null handle_ means there is nothing to free.
    if (handle_ && handle_ != handle)
        DeleteObject(static_cast<HGDIOBJ>(handle_));
    handle_ = handle;
}

namespace {

// A memory DC made here and deleted here.
class MemoryDC {
public:
    // A DC compatible with the screen (nullptr); failure raises EOutOfResources instead of leaving
    // a null DC for later calls.
    MemoryDC() : dc_(CreateCompatibleDC(nullptr))
    {
        if (!dc_)
            throw EOutOfResources("Out of system resources");
    }
    ~MemoryDC() { DeleteDC(dc_); }
    // Not copyable: two copies would delete the same DC.
    MemoryDC(const MemoryDC&) = delete;
    MemoryDC& operator=(const MemoryDC&) = delete;
    HDC Get() const { return dc_; }

private:
    HDC dc_;
};

// An object selected into a DC for one scope.
class Selection {
public:
    // SelectObject returns the object that was in the DC, and the destructor puts it back; a
    // Selection must therefore end before the object it selected, as declaring it after that
    // object ensures.
    Selection(HDC dc, HGDIOBJ object) : dc_(dc), old_(SelectObject(dc, object)) {}
    ~Selection() { SelectObject(dc_, old_); }
    Selection(const Selection&) = delete;
    Selection& operator=(const Selection&) = delete;

private:
    HDC dc_;
    HGDIOBJ old_;
};

// The screen's DC for one scope.
class ScreenDC {
public:
    // GetDC(nullptr) can give a null DC; ScreenPixelsPerInch checks Get() before using it.
    ScreenDC() : dc_(GetDC(nullptr)) {}
    ~ScreenDC() { ReleaseDC(nullptr, dc_); }
    ScreenDC(const ScreenDC&) = delete;
    ScreenDC& operator=(const ScreenDC&) = delete;
    HDC Get() const { return dc_; }

private:
    HDC dc_;
};

}  // namespace

// ---- colours -------------------------------------------------------------------

namespace {

// A table row pairing an identifier, as form descriptions write it, with its value.
struct NamedValue {
    long long value;
    const char* name;
};

constexpr NamedValue kColors[] = {
    {clBlack, "clBlack"}, {clMaroon, "clMaroon"}, {clGreen, "clGreen"}, {clOlive, "clOlive"},
    {clNavy, "clNavy"}, {clPurple, "clPurple"}, {clTeal, "clTeal"}, {clGray, "clGray"},
    {clSilver, "clSilver"}, {clRed, "clRed"}, {clLime, "clLime"}, {clYellow, "clYellow"},
    {clBlue, "clBlue"}, {clFuchsia, "clFuchsia"}, {clAqua, "clAqua"}, {clWhite, "clWhite"},
    {clMoneyGreen, "clMoneyGreen"}, {clSkyBlue, "clSkyBlue"}, {clCream, "clCream"}, {clMedGray, "clMedGray"},
    {clLtGray, "clLtGray"}, {clDkGray, "clDkGray"},
    {clActiveBorder, "clActiveBorder"}, {clActiveCaption, "clActiveCaption"}, {clAppWorkSpace, "clAppWorkSpace"},
    {clBackground, "clBackground"}, {clBtnFace, "clBtnFace"}, {clBtnHighlight, "clBtnHighlight"},
    {clBtnShadow, "clBtnShadow"}, {clBtnText, "clBtnText"}, {clCaptionText, "clCaptionText"},
    {clDefault, "clDefault"}, {clGradientActiveCaption, "clGradientActiveCaption"},
    {clGradientInactiveCaption, "clGradientInactiveCaption"}, {clGrayText, "clGrayText"},
    {clHighlight, "clHighlight"}, {clHighlightText, "clHighlightText"}, {clHotLight, "clHotLight"},
    {clInactiveBorder, "clInactiveBorder"}, {clInactiveCaption, "clInactiveCaption"},
    {clInactiveCaptionText, "clInactiveCaptionText"}, {clInfoBk, "clInfoBk"}, {clInfoText, "clInfoText"},
    {clMenu, "clMenu"}, {clMenuBar, "clMenuBar"}, {clMenuHighlight, "clMenuHighlight"}, {clMenuText, "clMenuText"},
    {clNone, "clNone"}, {clScrollBar, "clScrollBar"}, {cl3DDkShadow, "cl3DDkShadow"}, {cl3DLight, "cl3DLight"},
    {clWindow, "clWindow"}, {clWindowFrame, "clWindowFrame"}, {clWindowText, "clWindowText"},
};

// Charset identifiers with their Win32 charset values.
constexpr NamedValue kCharsets[] = {
    {ANSI_CHARSET, "ANSI_CHARSET"}, {DEFAULT_CHARSET, "DEFAULT_CHARSET"}, {SYMBOL_CHARSET, "SYMBOL_CHARSET"},
    {MAC_CHARSET, "MAC_CHARSET"}, {SHIFTJIS_CHARSET, "SHIFTJIS_CHARSET"}, {HANGEUL_CHARSET, "HANGEUL_CHARSET"},
    {JOHAB_CHARSET, "JOHAB_CHARSET"}, {GB2312_CHARSET, "GB2312_CHARSET"},
    {CHINESEBIG5_CHARSET, "CHINESEBIG5_CHARSET"}, {GREEK_CHARSET, "GREEK_CHARSET"},
    {TURKISH_CHARSET, "TURKISH_CHARSET"}, {VIETNAMESE_CHARSET, "VIETNAMESE_CHARSET"},
    {HEBREW_CHARSET, "HEBREW_CHARSET"}, {ARABIC_CHARSET, "ARABIC_CHARSET"}, {BALTIC_CHARSET, "BALTIC_CHARSET"},
    {RUSSIAN_CHARSET, "RUSSIAN_CHARSET"}, {THAI_CHARSET, "THAI_CHARSET"},
    {EASTEUROPE_CHARSET, "EASTEUROPE_CHARSET"}, {OEM_CHARSET, "OEM_CHARSET"},
};

// Linear search, case-insensitive through SameText; the first matching row wins, and value is left
// untouched when no row matches, so the caller must check the result.
template <std::size_t N>
bool IdentToValue(const NamedValue (&table)[N], const AnsiString& identifier, long long& value)
{
    for (const NamedValue& entry : table) {
        if (SameText(identifier, entry.name)) {
            value = entry.value;
            return true;
        }
    }
    return false;
}

// Form descriptions use the identifiers without anyone starting the unit.
const bool kIdentifiersRegistered = [] {
    // The lambda runs during static initialisation; it makes IdentToColor and IdentToCharset the
    // lookups for the type names TColor and TFontCharset.
    RegisterIntegerConsts("TColor", &IdentToColor);
    RegisterIntegerConsts("TFontCharset", &IdentToCharset);
    return true;
}();

}  // namespace

TColor ColorToRGB(TColor color)
{
    // Negative values are system colours whose low byte is the GetSysColor index, so only those 8
    // bits count; non-negative values already hold 0x00BBGGRR and pass through unchanged.
    if (color < 0)
        return static_cast<TColor>(GetSysColor(color & 0xFF));
    return color;
}

// Maps a colour name such as clRed or clBtnFace to its TColor value, whatever its case.
bool IdentToColor(const AnsiString& identifier, long long& color)
{
    return IdentToValue(kColors, identifier, color);
}

bool IdentToCharset(const AnsiString& identifier, long long& charset)
{
    return IdentToValue(kCharsets, identifier, charset);
}

namespace {

// A pixel of a DIB (bytes B, G, R) as a TColor (0x00BBGGRR) and back.
TColor BgrToColor(const unsigned char* p) { return p[2] | (p[1] << 8) | (p[0] << 16); }
// Writes only the three colour bytes; the fourth byte of a 32-bit pixel is left for the caller to
// set.
void ColorToBgr(TColor c, unsigned char* p)
{
    p[0] = static_cast<unsigned char>(c >> 16);
    p[1] = static_cast<unsigned char>(c >> 8);
    p[2] = static_cast<unsigned char>(c);
}

}  // namespace

// ---- drawing tools ---------------------------------------------------------------

PLATFORM_CLASS_INFO(TGraphicsObject, TPersistent)

void TGraphicsObject::Changed()
{
    // The cached handle moves into a local that deletes it when this function returns, so OnChange
    // runs first: a canvas listening there puts its DC's original object back before DeleteObject,
    // and the next Handle call builds a new object from the current properties.
    platform_detail::GdiObject old(handle_.Release());
    if (OnChange)
        OnChange(this);
}

int ScreenPixelsPerInch()
{
    // Measured once from the screen DC and kept for the rest of the run; 96 is used when the DC
    // cannot be had or reports no value.
    static const int ppi = [] {
        ScreenDC dc;
        int value = dc.Get() ? GetDeviceCaps(dc.Get(), LOGPIXELSY) : 0;
        return value > 0 ? value : 96;
    }();
    return ppi;
}

PLATFORM_CLASS_INFO(TFont, TGraphicsObject)

TFont::TFont()
    : name_("MS Sans Serif"), height_(-11), charset_(DEFAULT_CHARSET), color_(clWindowText)
{
}

void TFont::SetName(const AnsiString& name)
{
    // An empty name is ignored so the font keeps a face to ask for; an equal name skips Changed
    // and keeps the cached handle.
    if (name.IsEmpty() || name == name_)
        return;
    name_ = name;
    Changed();
}

void TFont::SetHeight(int height)
{
    // Negative heights are character heights in pixels (the LOGFONT convention), positive ones
    // cell heights; both are stored as given.
    if (height == height_)
        return;
    height_ = height;
    Changed();
}

// Points from the pixel height: at 96 pixels per inch the default -11 gives -MulDiv(-11, 72, 96),
// and MulDiv rounds -8.25 to -8, so the size is 8.
int TFont::Size() const
{
    return -MulDiv(height_, 72, ScreenPixelsPerInch());
}

void TFont::SetSize(int size)
{
    // The inverse: size 8 at 96 ppi gives -MulDiv(8, 96, 72) = -11, so the default survives the
    // round trip; a height of -14 is 10.5 points, and whichever way that rounds, it comes back as
    // -13 or -15.
    SetHeight(-MulDiv(size, ScreenPixelsPerInch(), 72));
}

void TFont::SetCharset(TFontCharset charset)
{
    if (charset == charset_)
        return;
    charset_ = charset;
    Changed();
}

void TFont::SetColor(TColor color)
{
    if (color == color_)
        return;
    color_ = color;
    Changed();
}

void TFont::SetStyle(TFontStyles style)
{
    // As in every setter here, an unchanged value returns early so the cached GDI handle survives;
    // only a real change calls Changed.
    if (style == style_)
        return;
    style_ = style;
    Changed();
}

void TFont::SetPitch(TFontPitch pitch)
{
    if (pitch == pitch_)
        return;
    pitch_ = pitch;
    Changed();
}

int TFont::LineHeight()
{
    // Uses the screen DC directly, selecting Handle() (which may build the font) and restoring the
    // previous object before releasing the DC; tmHeight counts internal leading too.
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, Handle());
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return metrics.tmHeight;
}

HFONT TFont::Handle()
{
    // Built only when no handle is cached; Changed drops the cache, so the first call after any
    // property change makes a new font.
    if (!handle_) {
        LOGFONTW lf{};
        lf.lfHeight = height_;
        lf.lfWeight = style_.Contains(fsBold) ? FW_BOLD : FW_NORMAL;
        lf.lfItalic = style_.Contains(fsItalic);
        lf.lfUnderline = style_.Contains(fsUnderline);
        lf.lfStrikeOut = style_.Contains(fsStrikeOut);
        lf.lfCharSet = charset_;
        lf.lfOutPrecision = OUT_DEFAULT_PRECIS;
        lf.lfClipPrecision = CLIP_DEFAULT_PRECIS;
        lf.lfQuality = DEFAULT_QUALITY;
        // fpDefault, and any other value, falls through to DEFAULT_PITCH.
        lf.lfPitchAndFamily = pitch_ == fpFixed ? FIXED_PITCH : pitch_ == fpVariable ? VARIABLE_PITCH : DEFAULT_PITCH;
        std::wstring face = GbkToWide(name_);
        // Cut to LF_FACESIZE - 1 characters so the zero left by the value-initialised LOGFONTW
        // still ends the name.
        face.resize(std::min<std::size_t>(face.size(), LF_FACESIZE - 1));
        std::copy(face.begin(), face.end(), lf.lfFaceName);
        // Reset stores whatever CreateFontIndirectW returned; the check below turns a null result
        // into EOutOfResources.
        handle_.Reset(CreateFontIndirectW(&lf));
        if (!handle_)
            throw EOutOfResources("Out of system resources");
    }
    return static_cast<HFONT>(handle_.Get());
}

void TFont::SetHandle(HFONT font)
{
    // Copies the properties of font without taking it: the caller still owns font, and the next
    // Handle call builds this object's own handle. A null or unreadable handle changes nothing.
    LOGFONTW lf{};
    if (!font || GetObjectW(font, sizeof lf, &lf) == 0)
        return;
    TFontStyles style;
    // Any weight from FW_BOLD up counts as bold; lighter weights, semibold included, are read back
    // as normal.
    if (lf.lfWeight >= FW_BOLD)
        style << fsBold;
    if (lf.lfItalic)
        style << fsItalic;
    if (lf.lfUnderline)
        style << fsUnderline;
    if (lf.lfStrikeOut)
        style << fsStrikeOut;
    // The low two bits of lfPitchAndFamily hold the pitch; the family bits above are dropped.
    const int pitch = lf.lfPitchAndFamily & 3;
    const AnsiString name = WideToGbk(lf.lfFaceName);
    const TFontPitch newPitch = pitch == FIXED_PITCH ? fpFixed : pitch == VARIABLE_PITCH ? fpVariable : fpDefault;
    // Colour is not part of an HFONT, so it keeps its value here.
    if (name == name_ && lf.lfHeight == height_ && lf.lfCharSet == charset_ && style == style_ && newPitch == pitch_)
        return;
    // An empty face name keeps the current name, as SetName does.
    if (!name.IsEmpty())
        name_ = name;
    height_ = lf.lfHeight;
    charset_ = lf.lfCharSet;
    style_ = style;
    pitch_ = newPitch;
    Changed();
}

void TFont::Assign(TPersistent* source)
{
    // A source that is not a font goes to the base class; an identical font fires no change.
    auto* other = dynamic_cast<TFont*>(source);
    if (!other) {
        inherited::Assign(source);
        return;
    }
    if (other->name_ == name_ && other->height_ == height_ && other->charset_ == charset_ &&
        other->color_ == color_ && other->style_ == style_ && other->pitch_ == pitch_)
        return;
    name_ = other->name_;
    height_ = other->height_;
    charset_ = other->charset_;
    color_ = other->color_;
    style_ = other->style_;
    pitch_ = other->pitch_;
    Changed();
}

void TFont::Publish(TClassBuilder<TFont>& c)
{
    // The quoted type names tie Color and Charset to the identifier lookups registered above;
    // Style is read and written as set bits, masked to the four published flags.
    c.Property("Charset", &TFont::Charset, &TFont::SetCharset, "TFontCharset")
        .Property("Color", &TFont::Color, &TFont::SetColor, "TColor")
        .Property("Height", &TFont::Height, &TFont::SetHeight)
        .Property("Name", &TFont::Name, &TFont::SetName, "TFontName")
        .Enum("Pitch", "TFontPitch", {"fpDefault", "fpVariable", "fpFixed"}, &TFont::Pitch, &TFont::SetPitch)
        .Property("Size", &TFont::Size, &TFont::SetSize)
        .SetProperty(
            "Style", "TFontStyles", {"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"},
            [](TFont* f) { return f->Style().Bits(); },
            [](TFont* f, std::uint64_t bits) { f->SetStyle(TFontStyles::FromBits(bits & 0xF)); });
}

PLATFORM_CLASS_INFO(TBrush, TGraphicsObject)

TBrush::TBrush() = default;
TBrush::~TBrush() = default;

void TBrush::SetColor(TColor color)
{
    // Returns early only when nothing would change: with a pattern bitmap or a clear style, even
    // the same colour has an effect, since the bitmap is dropped and bsClear becomes bsSolid.
    if (color == color_ && !bitmap_ && style_ != bsClear)
        return;
    color_ = color;
    bitmap_.reset();
    if (style_ == bsClear)
        style_ = bsSolid;
    Changed();
}

void TBrush::SetStyle(TBrushStyle style)
{
    // Any style set drops the pattern bitmap, so the next Handle uses the style.
    if (style == style_ && !bitmap_)
        return;
    style_ = style;
    bitmap_.reset();
    Changed();
}

void TBrush::SetBitmap(TBitmap* bitmap)
{
    if (!bitmap && !bitmap_)
        return;
    if (bitmap) {
        // The brush keeps its own copy, so the caller's bitmap can change or be freed without
        // affecting the brush.
        auto copy = std::make_unique<TBitmap>();
        copy->Assign(bitmap);
        bitmap_ = std::move(copy);
    } else {
        bitmap_.reset();
    }
    Changed();
}

HBRUSH TBrush::Handle()
{
    if (!handle_) {
        HBRUSH brush = nullptr;
        // A non-empty pattern bitmap takes precedence over colour and style; bitmap_->Handle()
        // also frees that bitmap's canvas DC, so its DIB section is in no DC when the brush is
        // made.
        if (bitmap_ && !bitmap_->Empty()) {
            brush = CreatePatternBrush(bitmap_->Handle());
        } else {
            LOGBRUSH lb{};
            lb.lbColor = static_cast<COLORREF>(ColorToRGB(color_));
            if (style_ == bsSolid) {
                lb.lbStyle = BS_SOLID;
            } else if (style_ == bsClear) {
                lb.lbStyle = BS_HOLLOW;
            } else {
                lb.lbStyle = BS_HATCHED;
                // The hatched styles follow bsHorizontal in the same order as the HS_ constants,
                // so bsVertical, one past bsHorizontal, becomes HS_VERTICAL.
                lb.lbHatch = static_cast<ULONG_PTR>(style_ - bsHorizontal + HS_HORIZONTAL);
            }
            brush = CreateBrushIndirect(&lb);
        }
        if (!brush)
            throw EOutOfResources("Out of system resources");
        handle_.Reset(brush);
    }
    return static_cast<HBRUSH>(handle_.Get());
}

void TBrush::SetHandle(HBRUSH brush)
{
    // Reads the brush's LOGBRUSH into properties without owning brush; pattern brushes and unknown
    // hatch indices are read as bsSolid.
    LOGBRUSH lb{};
    if (!brush || GetObjectW(brush, sizeof lb, &lb) == 0)
        return;
    TBrushStyle style = bsSolid;
    if (lb.lbStyle == BS_HOLLOW)
        style = bsClear;
    else if (lb.lbStyle == BS_HATCHED && lb.lbHatch <= HS_DIAGCROSS)
        style = static_cast<TBrushStyle>(bsHorizontal + lb.lbHatch);
    // The top byte is cleared so a colour read back cannot look like a negative system colour.
    const TColor color = static_cast<TColor>(lb.lbColor & 0xFFFFFF);
    if (style == style_ && color == color_ && !bitmap_)
        return;
    style_ = style;
    color_ = color;
    bitmap_.reset();
    Changed();
}

void TBrush::Assign(TPersistent* source)
{
    auto* other = dynamic_cast<TBrush*>(source);
    if (!other) {
        inherited::Assign(source);
        return;
    }
    // Two brushes that have pattern bitmaps are not taken as equal, so assigning copies the
    // pattern each time.
    if (other == this || (other->color_ == color_ && other->style_ == style_ && !other->bitmap_ && !bitmap_))
        return;
    color_ = other->color_;
    style_ = other->style_;
    if (other->bitmap_) {
        auto copy = std::make_unique<TBitmap>();
        copy->Assign(other->bitmap_.get());
        bitmap_ = std::move(copy);
    } else {
        bitmap_.reset();
    }
    Changed();
}

// Only Color and Style are published; a pattern bitmap can only be set from code.
void TBrush::Publish(TClassBuilder<TBrush>& c)
{
    c.Property("Color", &TBrush::Color, &TBrush::SetColor, "TColor")
        .Enum("Style", "TBrushStyle",
              {"bsSolid", "bsClear", "bsHorizontal", "bsVertical", "bsFDiagonal", "bsBDiagonal", "bsCross", "bsDiagCross"},
              &TBrush::Style, &TBrush::SetStyle);
}

PLATFORM_CLASS_INFO(TPen, TGraphicsObject)

void TPen::SetColor(TColor color)
{
    if (color == color_)
        return;
    color_ = color;
    Changed();
}

void TPen::SetWidth(int width)
{
    // Negative widths are ignored and the current width stays.
    if (width == width_ || width < 0)
        return;
    width_ = width;
    Changed();
}

void TPen::SetStyle(TPenStyle style)
{
    if (style == style_)
        return;
    style_ = style;
    Changed();
}

void TPen::SetMode(TPenMode mode)
{
    if (mode == mode_)
        return;
    mode_ = mode;
    Changed();
}

HPEN TPen::Handle()
{
    if (!handle_) {
        // Indexed by style_, in the order the style names are published (psSolid to
        // psInsideFrame), with psClear as PS_NULL.
        static constexpr int kStyles[] = {PS_SOLID, PS_DASH, PS_DOT, PS_DASHDOT, PS_DASHDOTDOT, PS_NULL, PS_INSIDEFRAME};
        // A width of 0 gives GDI's one-pixel pen.
        HPEN pen = CreatePen(kStyles[style_], width_, static_cast<COLORREF>(ColorToRGB(color_)));
        if (!pen)
            throw EOutOfResources("Out of system resources");
        handle_.Reset(pen);
    }
    return static_cast<HPEN>(handle_.Get());
}

void TPen::Assign(TPersistent* source)
{
    auto* other = dynamic_cast<TPen*>(source);
    if (!other) {
        inherited::Assign(source);
        return;
    }
    // An equal pen fires no change.
    if (other->color_ == color_ && other->width_ == width_ && other->style_ == style_ && other->mode_ == mode_)
        return;
    color_ = other->color_;
    width_ = other->width_;
    style_ = other->style_;
    mode_ = other->mode_;
    Changed();
}

void TPen::Publish(TClassBuilder<TPen>& c)
{
    c.Property("Color", &TPen::Color, &TPen::SetColor, "TColor")
        .Enum("Mode", "TPenMode",
              {"pmBlack", "pmWhite", "pmNop", "pmNot", "pmCopy", "pmNotCopy", "pmMergePenNot", "pmMaskPenNot",
               "pmMergeNotPen", "pmMaskNotPen", "pmMerge", "pmNotMerge", "pmMask", "pmNotMask", "pmXor", "pmNotXor"},
              &TPen::Mode, &TPen::SetMode)
        .Enum("Style", "TPenStyle",
              {"psSolid", "psDash", "psDot", "psDashDot", "psDashDotDot", "psClear", "psInsideFrame"},
              &TPen::Style, &TPen::SetStyle)
        .Property("Width", &TPen::Width, &TPen::SetWidth);
}

// ---- canvas ----------------------------------------------------------------------

PLATFORM_CLASS_INFO(TCanvas, TPersistent)

TCanvas::TCanvas() : font_(std::make_unique<TFont>()), pen_(std::make_unique<TPen>()), brush_(std::make_unique<TBrush>())
{
    // A tool's change takes it out of this canvas's DC before its old handle is deleted.
    font_->OnChange = TNotifyEvent(this, &TCanvas::FontChanged);
    pen_->OnChange = TNotifyEvent(this, &TCanvas::PenChanged);
    brush_->OnChange = TNotifyEvent(this, &TCanvas::BrushChanged);
}

TCanvas::~TCanvas()
{
    // Puts the DC's original objects back; the canvas does not release or delete the DC itself.
    DeselectHandles();
}

HDC TCanvas::Handle()
{
    // Handle gives the DC with font, pen and brush all selected, since outside code may draw on it
    // with any of them.
    RequireState(kFontValid | kPenValid | kBrushValid);
    return dc_;
}

void TCanvas::SetHandle(HDC dc)
{
    // The tools come out of the old DC first; the new DC receives them when a drawing call next
    // asks for them.
    if (dc == dc_)
        return;
    DeselectHandles();
    dc_ = dc;
}

void TCanvas::DeselectHandles()
{
    if (!dc_)
        return;
    if (oldFont_)
        SelectObject(dc_, oldFont_);
    if (oldPen_)
        SelectObject(dc_, oldPen_);
    if (oldBrush_)
        SelectObject(dc_, oldBrush_);
    // With state_ cleared, the next RequireState selects all three tools again.
    oldFont_ = oldPen_ = oldBrush_ = nullptr;
    state_ = 0;
}

void TCanvas::Refresh()
{
    // Only deselects; the tools are selected again on demand.
    DeselectHandles();
}

// A changed tool's old handle is about to be freed: put the DC's own
// object back before that happens.
void TCanvas::Deselect(unsigned tool, void*& original)
{
    // Nothing happens when the tool was not selected or there is no DC; original is cleared so
    // DeselectHandles will not select it a second time.
    if ((state_ & tool) && dc_) {
        SelectObject(dc_, original);
        original = nullptr;
        state_ &= ~tool;
    }
}

void TCanvas::FontChanged(TObject*)
{
    Deselect(kFontValid, oldFont_);
}

void TCanvas::PenChanged(TObject*)
{
    Deselect(kPenValid, oldPen_);
}

void TCanvas::BrushChanged(TObject*)
{
    Deselect(kBrushValid, oldBrush_);
}

void TCanvas::RequireState(unsigned state)
{
    // A canvas without a DC asks CreateHandle for one; if it still has none it cannot draw.
    if (!dc_)
        CreateHandle();
    if (!dc_)
        throw EInvalidOperation("Canvas does not allow drawing");
    // Only tools asked for and not yet selected are selected, so repeated drawing costs no
    // SelectObject: with kFontValid already set, a request for kFontValid | kBrushValid selects
    // the brush alone.
    const unsigned missing = state & ~state_;
    if (missing & kFontValid) {
        // The previous object is kept so that Deselect or DeselectHandles can put it back; the
        // text colour comes from the font, so it is set along with it.
        oldFont_ = SelectObject(dc_, font_->Handle());
        SetTextColor(dc_, static_cast<COLORREF>(ColorToRGB(font_->Color())));
    }
    if (missing & kPenValid) {
        oldPen_ = SelectObject(dc_, pen_->Handle());
        static constexpr int kRops[] = {R2_BLACK,       R2_WHITE,      R2_NOP,         R2_NOT,
                                        R2_COPYPEN,     R2_NOTCOPYPEN, R2_MERGEPENNOT, R2_MASKPENNOT,
                                        R2_MERGENOTPEN, R2_MASKNOTPEN, R2_MERGEPEN,    R2_NOTMERGEPEN,
                                        R2_MASKPEN,     R2_NOTMASKPEN, R2_XORPEN,      R2_NOTXORPEN};
        // Indexed by the pen mode, in the order the names pmBlack to pmNotXor are published.
        SetROP2(dc_, kRops[pen_->Mode()]);
    }
    if (missing & kBrushValid) {
        oldBrush_ = SelectObject(dc_, brush_->Handle());
        const auto color = static_cast<COLORREF>(ColorToRGB(brush_->Color()));
        // Text over a clear brush leaves the background as it is.
        SetBkColor(dc_, brush_->Style() == bsSolid ? color : ~color & 0xFFFFFF);
        SetBkMode(dc_, brush_->Style() == bsSolid ? OPAQUE : TRANSPARENT);
    }
    state_ |= missing;
}

TPoint TCanvas::PenPos()
{
    // The pen position and the clip box need a DC but no tool.
    RequireState(0);
    POINT p{};
    GetCurrentPositionEx(dc_, &p);
    return p;
}

TRect TCanvas::ClipRect()
{
    RequireState(0);
    RECT r{};
    GetClipBox(dc_, &r);
    return r;
}

void TCanvas::Lock()
{
    // lockCount_ rises with each Lock or successful TryLock and falls at Unlock; each of those
    // must be paired with one Unlock.
    lock_.lock();
    ++lockCount_;
}

void TCanvas::Unlock()
{
    --lockCount_;
    lock_.unlock();
}

bool TCanvas::TryLock()
{
    // Returns false at once when lock_ cannot be taken, leaving lockCount_ as it was.
    if (!lock_.try_lock())
        return false;
    ++lockCount_;
    return true;
}

void TCanvas::Changing()
{
    // Drawing calls run Changing before they draw and Changed after, so listeners can prepare for
    // and react to a change of the canvas contents.
    if (OnChanging)
        OnChanging(this);
}

void TCanvas::Changed()
{
    if (OnChange)
        OnChange(this);
}

void TCanvas::FillRect(const TRect& r)
{
    // Fills with the brush's handle; ::FillRect covers the left and top edges but not the right
    // and bottom ones.
    Changing();
    RequireState(kBrushValid);
    RECT rc = r;
    ::FillRect(dc_, &rc, brush_->Handle());
    Changed();
}

void TCanvas::FrameRect(const TRect& r)
{
    Changing();
    // FrameRect draws a border one unit wide with the brush, not the pen.
    RequireState(kBrushValid);
    RECT rc = r;
    ::FrameRect(dc_, &rc, brush_->Handle());
    Changed();
}

void TCanvas::Rectangle(int x1, int y1, int x2, int y2)
{
    Changing();
    // Rectangle outlines with the pen and fills with the brush, so both are selected.
    RequireState(kPenValid | kBrushValid);
    ::Rectangle(dc_, x1, y1, x2, y2);
    Changed();
}

void TCanvas::RoundRect(int x1, int y1, int x2, int y2, int x3, int y3)
{
    Changing();
    RequireState(kPenValid | kBrushValid);
    ::RoundRect(dc_, x1, y1, x2, y2, x3, y3);
    Changed();
}

void TCanvas::MoveTo(int x, int y)
{
    // Moving the pen draws nothing, so it fires no change events.
    RequireState(0);
    MoveToEx(dc_, x, y, nullptr);
}

void TCanvas::LineTo(int x, int y)
{
    Changing();
    RequireState(kPenValid | kBrushValid);
    ::LineTo(dc_, x, y);
    Changed();
}

void TCanvas::Polyline(const std::vector<TPoint>& points)
{
    // The static_assert lets the vector's storage be passed as a POINT array without copying; an
    // empty list draws nothing and fires no events.
    static_assert(sizeof(TPoint) == sizeof(POINT), "TPoint must match POINT");
    if (points.empty())
        return;
    Changing();
    RequireState(kPenValid | kBrushValid);
    ::Polyline(dc_, reinterpret_cast<const POINT*>(points.data()), static_cast<int>(points.size()));
    Changed();
}

void TCanvas::DrawFocusRect(const TRect& r)
{
    Changing();
    RequireState(kBrushValid);
    RECT rc = r;
    ::DrawFocusRect(dc_, &rc);
    Changed();
}

void TCanvas::DrawTextAt(int x, int y, const AnsiString& text)
{
    Changing();
    RequireState(kFontValid | kBrushValid);
    const std::wstring w = GbkToWide(text);
    // Drawn at (x, y) without clipping; the current position then moves to the end of the text, so
    // text 40 pixels wide drawn at (10, 5) leaves it at (50, 5), which PenPos then reports.
    ExtTextOutW(dc_, x, y, 0, nullptr, w.c_str(), static_cast<UINT>(w.size()), nullptr);
    SIZE size{};
    GetTextExtentPoint32W(dc_, w.c_str(), static_cast<int>(w.size()), &size);
    MoveToEx(dc_, x + size.cx, y, nullptr);
    Changed();
}

void TCanvas::TextRect(const TRect& r, int x, int y, const AnsiString& text)
{
    Changing();
    RequireState(kFontValid | kBrushValid);
    const std::wstring w = GbkToWide(text);
    RECT rc = r;
    // ETO_OPAQUE fills r with the background colour that RequireState took from the brush; with a
    // clear brush r is left as it was and the text is only clipped.
    UINT options = ETO_CLIPPED;
    if (brush_->Style() != bsClear)
        options |= ETO_OPAQUE;
    ExtTextOutW(dc_, x, y, options, &rc, w.c_str(), static_cast<UINT>(w.size()), nullptr);
    Changed();
}

TPoint TCanvas::TextExtent(const AnsiString& text)
{
    // Measures with the canvas font alone; nothing is drawn, so no change events fire.
    RequireState(kFontValid);
    const std::wstring w = GbkToWide(text);
    SIZE size{};
    GetTextExtentPoint32W(dc_, w.c_str(), static_cast<int>(w.size()), &size);
    return {size.cx, size.cy};
}

void TCanvas::Draw(int x, int y, TGraphic* graphic)
{
    if (!graphic || graphic->Empty())
        return;
    Changing();
    RequireState(kBrushValid);
    // Drawn at the graphic's own width and height, with its top-left corner at (x, y).
    graphic->Draw(this, Bounds(x, y, graphic->Width(), graphic->Height()));
    Changed();
}

void TCanvas::StretchDraw(const TRect& r, TGraphic* graphic)
{
    if (!graphic || graphic->Empty())
        return;
    Changing();
    RequireState(kBrushValid);
    graphic->Draw(this, r);
    Changed();
}

void TCanvas::CopyRect(const TRect& dest, TCanvas* source, const TRect& sourceRect)
{
    if (!source)
        return;
    Changing();
    // Selects this canvas's tools and makes sure the source has a DC; copyMode_ is the raster
    // operation, and rectangles of different sizes stretch.
    RequireState(kFontValid | kBrushValid);
    source->RequireState(kBrushValid);
    StretchBlt(dc_, dest.Left, dest.Top, dest.Width(), dest.Height(), source->dc_, sourceRect.Left, sourceRect.Top,
               sourceRect.Width(), sourceRect.Height(), static_cast<DWORD>(copyMode_));
    Changed();
}

void TCanvas::BrushCopy(const TRect& dest, TBitmap* bitmap, const TRect& source, TColor color)
{
    if (!bitmap || bitmap->Empty())
        return;
    Changing();
    RequireState(kBrushValid);
    // Fills dest with the brush first unless the brush is clear; DrawKeyed then lets that
    // background show through the key-coloured pixels.
    if (brush_->Style() != bsClear) {
        RECT rc = dest;
        ::FillRect(dc_, &rc, brush_->Handle());
    }
    bitmap->DrawKeyed(dc_, dest, source, ColorToRGB(color));
    Changed();
}

TColor TCanvas::Pixels(int x, int y)
{
    RequireState(0);
    COLORREF c = GetPixel(dc_, x, y);
    // GetPixel reports CLR_INVALID for points outside the clip region; that is returned as clNone.
    return c == CLR_INVALID ? clNone : static_cast<TColor>(c);
}

void TCanvas::SetPixels(int x, int y, TColor color)
{
    Changing();
    RequireState(kPenValid | kBrushValid);
    SetPixel(dc_, x, y, static_cast<COLORREF>(ColorToRGB(color)));
    Changed();
}

TBitmap* AllocPatternBitmap(TColor bk, TColor fg)
{
    // One bitmap per colour pair, made at the first request and kept for the rest of the run;
    // callers get a borrowed pointer and must not free it.
    static std::map<std::pair<TColor, TColor>, std::unique_ptr<TBitmap>> patterns;
    std::unique_ptr<TBitmap>& pattern = patterns[{bk, fg}];
    if (!pattern) {
        auto made = std::make_unique<TBitmap>();
        made->SetSize(8, 8);
        TCanvas* canvas = made->Canvas();
        canvas->Brush()->SetColor(bk);
        canvas->FillRect(Rect(0, 0, 8, 8));
        const TColor ink = ColorToRGB(fg);
        // A checkerboard: pixels whose x and y are both even or both odd, such as (0,0), (1,1) and
        // (2,0), take fg, and the rest keep bk.
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                if (x % 2 == y % 2)
                    canvas->SetPixels(x, y, ink);
        pattern = std::move(made);
    }
    return pattern.get();
}

void Frame3D(TCanvas* canvas, TRect& r, TColor topColor, TColor bottomColor, int width)
{
    // Right and bottom are pulled in by one so the lines land on the last pixels inside r, whose
    // right and bottom edges are exclusive.
    canvas->Pen()->SetWidth(1);
    r.Bottom -= 1;
    r.Right -= 1;
    // Each pass draws one ring and shrinks r by one on every side: r = (0, 0, 10, 10) with width 1
    // draws on rows and columns 0 and 9 and ends as (1, 1, 9, 9), the area inside the frame.
    while (width > 0) {
        --width;
        canvas->Pen()->SetColor(topColor);
        // The left edge upward, then the top edge rightward, in topColor; the bottom line runs to
        // Left - 1 because the last point of a polyline is not drawn, so it still reaches the left
        // column.
        canvas->Polyline({{r.Left, r.Bottom}, {r.Left, r.Top}, {r.Right, r.Top}});
        canvas->Pen()->SetColor(bottomColor);
        canvas->Polyline({{r.Right, r.Top}, {r.Right, r.Bottom}, {r.Left - 1, r.Bottom}});
        r.Left += 1;
        r.Top += 1;
        r.Right -= 1;
        r.Bottom -= 1;
    }
    // Undoes the first adjustment so r is again exclusive on the right and bottom.
    r.Bottom += 1;
    r.Right += 1;
}

// ---- graphics --------------------------------------------------------------------

PLATFORM_CLASS_INFO(TGraphic, TPersistent)

void TGraphic::SetTransparent(bool transparent)
{
    if (transparent == transparent_)
        return;
    transparent_ = transparent;
    Changed();
}

void TGraphic::LoadFromFile(const AnsiString& fileName)
{
    // The file stays open for the whole load; others may read it but not write it meanwhile.
    TFileStream stream(fileName, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(stream);
}

void TGraphic::SaveToFile(const AnsiString& fileName)
{
    // fmCreate makes the file or empties an existing one.
    TFileStream stream(fileName, fmCreate);
    SaveToStream(stream);
}

void TGraphic::SetModified(bool modified)
{
    // Setting true tells listeners of a change; setting false only clears the flag.
    if (modified)
        Changed();
    else
        modified_ = false;
}

void TGraphic::Changed()
{
    // The graphic is marked modified before any listener hears of the change.
    modified_ = true;
    if (OnChange)
        OnChange(this);
}

// ---- bitmaps ---------------------------------------------------------------------

// One DIB section: its handle and its pixel memory.
struct TBitmap::Image {
    platform_detail::GdiObject handle;
    // Points into the DIB section's memory, valid for as long as handle holds the section.
    unsigned char* bits = nullptr;
    int width = 0;
    int height = 0;
    int bitCount = 32;
    // Bytes per row, rounded up to whole 32-bit words as DIBs require.
    int stride = 0;

    // Rows run top-down because Create makes the section with a negative height, so Row(0) is the
    // top row.
    unsigned char* Row(int y) const { return bits + static_cast<std::size_t>(y) * stride; }

    TColor Pixel(int x, int y) const
    {
        const unsigned char* row = Row(y);
        switch (bitCount) {
        case 1:
            // Bit 7 of each byte is the leftmost pixel, and palette entry 1 is white: x = 9 reads
            // bit 6 of byte 1.
            return (row[x >> 3] >> (7 - (x & 7))) & 1 ? clWhite : clBlack;
        case 24:
            return BgrToColor(row + 3 * x);
        default:
            return BgrToColor(row + 4 * x);
        }
    }

    void SetPixel(int x, int y, TColor c)
    {
        unsigned char* row = Row(y);
        switch (bitCount) {
        case 1: {
            const unsigned char bit = static_cast<unsigned char>(0x80 >> (x & 7));
            // Only exact clWhite sets the bit; every other colour, near-white included, becomes
            // black.
            if (c == clWhite)
                row[x >> 3] |= bit;
            else
                row[x >> 3] &= static_cast<unsigned char>(~bit);
            break;
        }
        case 24:
            ColorToBgr(c, row + 3 * x);
            break;
        default:
            ColorToBgr(c, row + 4 * x);
            // The fourth byte is kept at zero, as Create leaves it.
            row[4 * x + 3] = 0;
            break;
        }
    }

    static std::unique_ptr<Image> Create(int width, int height, int bitCount)
    {
        auto image = std::make_unique<Image>();
        // Room for a two-entry palette follows the header; only 1-bit images use it, with entry 0
        // left black by value-initialisation and entry 1 made white.
        struct {
            BITMAPINFOHEADER header;
            RGBQUAD colors[2];
        } info{};
        info.header.biSize = sizeof(BITMAPINFOHEADER);
        info.header.biWidth = width;
        // A negative height makes the section top-down.
        info.header.biHeight = -height;
        info.header.biPlanes = 1;
        info.header.biBitCount = static_cast<WORD>(bitCount);
        info.header.biCompression = BI_RGB;
        if (bitCount == 1) {
            info.header.biClrUsed = 2;
            info.colors[1] = RGBQUAD{255, 255, 255, 0};
        }
        void* bits = nullptr;
        HBITMAP handle = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, nullptr, 0);
        // Failure is raised as EOutOfResources before anything is stored into image.
        if (!handle || !bits)
            throw EOutOfResources("Out of system resources");
        image->handle.Reset(handle);
        image->bits = static_cast<unsigned char*>(bits);
        image->width = width;
        image->height = height;
        image->bitCount = bitCount;
        // Width 3 at 24 bits is 72 bits, rounded up to 96, so 12 bytes; width 10 at 1 bit gives 4
        // bytes.
        image->stride = ((width * bitCount + 31) / 32) * 4;
        // A new image starts white: every byte is 0xFF, which is palette entry 1 at 1 bit and
        // white at 24 or 32 bits; the fourth byte of each 32-bit pixel is then set back to zero.
        std::memset(image->bits, 0xFF, static_cast<std::size_t>(image->stride) * height);
        if (bitCount == 32) {
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                    image->Row(y)[4 * x + 3] = 0;
        }
        return image;
    }

    // A new image of another size or depth holding this one's overlapping
    // part, converted pixel by pixel.
    std::unique_ptr<Image> Copy(int newWidth, int newHeight, int newBitCount) const
    {
        // GdiFlush lets pending GDI drawing reach the section before its memory is read.
        GdiFlush();
        auto copy = Create(newWidth, newHeight, newBitCount);
        // Only the overlapping top-left part is copied; any new area keeps Create's white.
        const int w = std::min(width, newWidth);
        const int h = std::min(height, newHeight);
        if (newBitCount == bitCount) {
            // Whole bytes per row are copied when depths match; at 1 bit with a width that is not
            // a multiple of 8 the last byte would also bring the bits past column w, so those rows
            // go pixel by pixel and the new image keeps its white there.
            const int bytes = (w * bitCount + 7) / 8;
            for (int y = 0; y < h; ++y) {
                if (bitCount == 1 && (w & 7)) {
                    for (int x = 0; x < w; ++x)
                        copy->SetPixel(x, y, Pixel(x, y));
                } else {
                    std::memcpy(copy->Row(y), Row(y), static_cast<std::size_t>(bytes));
                }
            }
            return copy;
        }
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                TColor c = Pixel(x, y);
                if (newBitCount == 1) {
                    // Each pixel is converted; going to 1 bit, it becomes whichever of black and
                    // white is nearer by squared RGB distance, ties going to white: grey 128 is
                    // 49152 from black and 48387 from white, so white, while grey 127 becomes
                    // black.
                    const int r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
                    const int toBlack = r * r + g * g + b * b;
                    const int toWhite = (255 - r) * (255 - r) + (255 - g) * (255 - g) + (255 - b) * (255 - b);
                    c = toWhite <= toBlack ? clWhite : clBlack;
                }
                copy->SetPixel(x, y, c);
            }
        }
        return copy;
    }
};

namespace {

// pfDevice is taken as 32 bits; any other format outside the three raises
// EInvalidGraphicOperation.
int BitCountOf(TPixelFormat format)
{
    switch (format) {
    case pf1bit:
        return 1;
    case pf24bit:
        return 24;
    case pf32bit:
    case pfDevice:
        return 32;
    default:
        throw EInvalidGraphicOperation("Unsupported pixel format");
    }
}

TPixelFormat FormatOf(int bitCount)
{
    // Any count other than 1 or 24 is reported as pf32bit.
    return bitCount == 1 ? pf1bit : bitCount == 24 ? pf24bit : pf32bit;
}

}  // namespace

// The bitmap's own canvas: a memory DC that holds the bitmap's DIB section
// for as long as the canvas lives.
class TBitmap::BitmapCanvas : public TCanvas {
public:
    explicit BitmapCanvas(TBitmap& owner) : owner_(owner) {}
    ~BitmapCanvas() override { FreeContext(); }

    // Null until the canvas first needs a DC, and again after FreeContext.
    HDC Context() const { return dc_.get() ? dc_->Get() : nullptr; }

    void FreeContext()
    {
        // The tools come out of the DC first, then the bitmap's section, so the DC is deleted
        // holding only its original objects and the section is free to be selected elsewhere or
        // handed out.
        SetHandle(nullptr);
        if (dc_) {
            SelectObject(dc_->Get(), original_);
            dc_.reset();
        }
    }

    // Puts image into the DC in place of the current one, before the
    // current one is freed.
    void Select(Image* image)
    {
        // Without a DC nothing is selected, and CreateHandle selects the current image when a DC
        // is made; a null image puts the DC's original bitmap back.
        if (dc_)
            SelectObject(dc_->Get(), image ? static_cast<HGDIOBJ>(image->handle.Get()) : original_);
    }

protected:
    void CreateHandle() override
    {
        // Called by RequireState when the canvas has no DC: it makes one, remembers its original
        // bitmap, selects the owner's image if there is one and hands the DC to TCanvas.
        dc_ = std::make_unique<MemoryDC>();
        original_ = GetCurrentObject(dc_->Get(), OBJ_BITMAP);
        Select(owner_.image_.get());
        SetHandle(dc_->Get());
    }

private:
    TBitmap& owner_;
    std::unique_ptr<MemoryDC> dc_;
    HGDIOBJ original_ = nullptr;
};

PLATFORM_CLASS_INFO(TBitmap, TGraphic)

TBitmap::TBitmap() = default;

TBitmap::~TBitmap()
{
    // The canvas goes first so its DC lets go of the DIB section before image_ deletes it.
    canvas_.reset();
}

void TBitmap::Replace(std::unique_ptr<Image> image)
{
    // The new image goes into the canvas's DC before image_ is replaced, so the old section is out
    // of the DC when it is deleted.
    if (canvas_)
        canvas_->Select(image.get());
    image_ = std::move(image);
    // With no image the sizes become 0, while pixelFormat_ is kept so a later SetSize makes the
    // same depth.
    width_ = image_ ? image_->width : 0;
    height_ = image_ ? image_->height : 0;
    if (image_)
        pixelFormat_ = FormatOf(image_->bitCount);
}

void TBitmap::SetSize(int width, int height)
{
    // Negative sizes count as 0.
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (width == width_ && height == height_)
        return;
    // A zero side drops the pixels but keeps the sizes asked for: SetSize(5, 0) leaves width 5,
    // height 0 and no image.
    if (width == 0 || height == 0) {
        Replace(nullptr);
        width_ = width;
        height_ = height;
    } else if (image_) {
        // Resizing keeps the top-left overlap at the same depth; growing adds white.
        Replace(image_->Copy(width, height, image_->bitCount));
    } else {
        Replace(Image::Create(width, height, BitCountOf(pixelFormat_)));
    }
    TGraphic::Changed();
}

void TBitmap::SetPixelFormat(TPixelFormat format)
{
    const int bitCount = BitCountOf(format);
    // Compared after mapping, so asking for pfDevice on a 32-bit bitmap changes nothing, and
    // pfDevice is stored as pf32bit.
    if (FormatOf(bitCount) == pixelFormat_)
        return;
    if (image_)
        Replace(image_->Copy(width_, height_, bitCount));
    pixelFormat_ = FormatOf(bitCount);
    TGraphic::Changed();
}

void TBitmap::SetMonochrome(bool monochrome)
{
    // Turning monochrome off always moves to 32 bits, whatever the depth was.
    if (monochrome == Monochrome())
        return;
    if (!monochrome) {
        SetPixelFormat(pf32bit);
        return;
    }
    if (image_) {
        GdiFlush();
        auto mono = Image::Create(width_, height_, 1);
        // Unlike a depth change through SetPixelFormat, only exactly white pixels stay white here;
        // all others become black.
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x)
                mono->SetPixel(x, y, image_->Pixel(x, y) == clWhite ? clWhite : clBlack);
        Replace(std::move(mono));
    }
    // With no image only the format is recorded, for the next SetSize.
    pixelFormat_ = pf1bit;
    TGraphic::Changed();
}

TCanvas* TBitmap::Canvas()
{
    if (!canvas_) {
        canvas_ = std::make_unique<BitmapCanvas>(*this);
        // Drawing on the canvas marks the bitmap changed and tells its listeners.
        canvas_->OnChange = TNotifyEvent(this, &TBitmap::Changed);
    }
    return canvas_.get();
}

void TBitmap::Changed(TObject*)
{
    TGraphic::Changed();
}

HBITMAP TBitmap::Handle() const
{
    // Takes the DIB section out of the canvas's DC so the handle can go into another DC; the
    // canvas makes a new DC at its next drawing call, and the bitmap keeps ownership of the
    // handle.
    if (canvas_)
        canvas_->FreeContext();
    return image_ ? static_cast<HBITMAP>(image_->handle.Get()) : nullptr;
}

void TBitmap::SetHandle(HBITMAP bitmap)
{
    // Ownership of bitmap passes here: owned deletes it on every way out, the throw included, once
    // its pixels have been copied.
    platform_detail::GdiObject owned(bitmap);
    BITMAP bm{};
    // A null, unreadable or zero-sized bitmap empties this one.
    if (!bitmap || GetObjectW(bitmap, sizeof bm, &bm) == 0 || bm.bmWidth <= 0 || bm.bmHeight == 0) {
        Replace(nullptr);
        TGraphic::Changed();
        return;
    }
    // Read as 32 bits through the screen DC whatever the source depth, top-down like every image
    // here.
    const int height = std::abs(bm.bmHeight);
    auto image = Image::Create(bm.bmWidth, height, 32);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = bm.bmWidth;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    ScreenDC screen;
    if (GetDIBits(screen.Get(), bitmap, 0, static_cast<UINT>(height), image->bits, &info, DIB_RGB_COLORS) == 0)
        throw EInvalidGraphic("Bitmap image is not valid");
    // A 1-bit source goes back to 1 bit, each pixel becoming the nearer of black and white.
    Replace(bm.bmBitsPixel == 1 ? image->Copy(bm.bmWidth, height, 1) : std::move(image));
    TGraphic::Changed();
}

HBITMAP TBitmap::ReleaseHandle()
{
    if (!image_)
        return nullptr;
    auto copy = image_->Copy(width_, height_, image_->bitCount);
    // Returns a new copy of the section, owned by the caller; the bitmap keeps its own image.
    return static_cast<HBITMAP>(copy->handle.Release());
}

void* TBitmap::ScanLine(int y)
{
    // An empty bitmap or a row outside 0 to Height - 1 raises EInvalidGraphicOperation.
    if (!image_ || y < 0 || y >= height_)
        throw EInvalidGraphicOperation("Scan line index out of range");
    GdiFlush();
    // Rows are top-down and ScanLineBytes() apart; the GdiFlush above makes earlier GDI drawing
    // visible in them.
    return image_->Row(y);
}

int TBitmap::ScanLineBytes() const
{
    return image_ ? image_->stride : 0;
}

TColor TBitmap::TransparentColor()
{
    // A fixed colour set by the program wins; otherwise the key is the bottom-left pixel, or white
    // when there is no image.
    if (transparentMode_ == tmFixed && transparentColor_ != clDefault)
        return ColorToRGB(transparentColor_);
    if (!image_)
        return clWhite;
    GdiFlush();
    return image_->Pixel(0, height_ - 1);
}

void TBitmap::SetTransparentColor(TColor color)
{
    if (color == transparentColor_)
        return;
    transparentColor_ = color;
    // clDefault means automatic, and any other colour fixes the key.
    transparentMode_ = color == clDefault ? tmAuto : tmFixed;
    TGraphic::Changed();
}

void TBitmap::SetTransparentMode(TTransparentMode mode)
{
    if (mode == transparentMode_)
        return;
    // Going fixed pins the colour that automatic mode picks now, such as the current bottom-left
    // pixel.
    if (mode == tmAuto)
        SetTransparentColor(clDefault);
    else
        SetTransparentColor(TransparentColor());
}

void TBitmap::Mask(TColor color)
{
    // With no image only the 1-bit format is recorded.
    if (!image_) {
        pixelFormat_ = pf1bit;
        return;
    }
    GdiFlush();
    // Pixels of exactly the key colour become white in the mask and all others black; the bitmap's
    // own image is replaced by that mask.
    const TColor key = ColorToRGB(color) & 0xFFFFFF;
    auto mask = Image::Create(width_, height_, 1);
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x)
            mask->SetPixel(x, y, image_->Pixel(x, y) == key ? clWhite : clBlack);
    Replace(std::move(mask));
    TGraphic::Changed();
}

void TBitmap::Assign(TPersistent* source)
{
    if (source == this)
        return;
    // A null source empties the bitmap; its transparency settings stay.
    if (!source) {
        Replace(nullptr);
        TGraphic::Changed();
        return;
    }
    auto* other = dynamic_cast<TBitmap*>(source);
    if (!other) {
        inherited::Assign(source);
        return;
    }
    // Pixels are copied, not shared, so the two bitmaps change independently; an empty source
    // still passes on its sizes.
    if (other->image_) {
        Replace(other->image_->Copy(other->width_, other->height_, other->image_->bitCount));
    } else {
        Replace(nullptr);
        width_ = other->width_;
        height_ = other->height_;
    }
    pixelFormat_ = other->pixelFormat_;
    handleType_ = other->handleType_;
    transparent_ = other->transparent_;
    transparentColor_ = other->transparentColor_;
    transparentMode_ = other->transparentMode_;
    TGraphic::Changed();
}

void TBitmap::Draw(TCanvas* canvas, const TRect& r)
{
    if (!image_)
        return;
    // Handle also selects the destination canvas's tools.
    HDC dest = canvas->Handle();
    if (transparent_) {
        // A transparent bitmap draws keyed over its whole image, stretched into r.
        DrawKeyed(dest, r, Rect(0, 0, width_, height_), TransparentColor());
        return;
    }
    // The source DC: the bitmap's own when it has one (a bitmap is in at
    // most one DC at a time), else a DC just for this copy.
    std::unique_ptr<MemoryDC> temporary;
    std::unique_ptr<Selection> selection;
    HDC source = canvas_ ? canvas_->Context() : nullptr;
    if (!source) {
        temporary = std::make_unique<MemoryDC>();
        source = temporary->Get();
        selection = std::make_unique<Selection>(source, image_->handle.Get());
    }
    const auto rop = static_cast<DWORD>(canvas->CopyMode());
    // The same size uses BitBlt; any difference stretches with StretchBlt, under the destination's
    // current stretch mode.
    if (r.Width() == width_ && r.Height() == height_)
        BitBlt(dest, r.Left, r.Top, width_, height_, source, 0, 0, rop);
    else
        StretchBlt(dest, r.Left, r.Top, r.Width(), r.Height(), source, 0, 0, width_, height_, rop);
}

// The key colour is compared on the pixels themselves, so it is exact
// whatever the destination's depth: the mask is built from memory, then
// the picture goes through it.
void TBitmap::DrawKeyed(HDC dest, const TRect& r, const TRect& source, TColor key)
{
    if (!image_)
        return;
    // The source rectangle is clipped to the bitmap, and nothing is drawn when nothing is left.
    const TRect s(std::max(source.Left, 0), std::max(source.Top, 0), std::min(source.Right, width_),
                  std::min(source.Bottom, height_));
    if (s.IsEmpty())
        return;
    GdiFlush();
    // Pixels and key are compared as 24-bit values.
    key &= 0xFFFFFF;
    // Source with key pixels black, mask with key pixels white.
    auto masked = Image::Create(s.Width(), s.Height(), 32);
    // The mask starts all white from Create; only pixels that are not the key are made black.
    auto mask = Image::Create(s.Width(), s.Height(), 1);
    for (int y = 0; y < s.Height(); ++y) {
        for (int x = 0; x < s.Width(); ++x) {
            const TColor c = image_->Pixel(s.Left + x, s.Top + y);
            if (c == key)
                masked->SetPixel(x, y, clBlack);
            else {
                masked->SetPixel(x, y, c);
                mask->SetPixel(x, y, clBlack);
            }
        }
    }
    MemoryDC sourceDC;
    MemoryDC maskDC;
    Selection selectSource(sourceDC.Get(), masked->handle.Get());
    Selection selectMask(maskDC.Get(), mask->handle.Get());
    // When a 1-bit mask is blitted to a colour DC, its black pixels take the text colour and its
    // white ones the background colour, so these make them exactly black and white.
    const COLORREF oldText = SetTextColor(dest, RGB(0, 0, 0));
    const COLORREF oldBack = SetBkColor(dest, RGB(255, 255, 255));
    // COLORONCOLOR drops rows and columns when shrinking instead of blending them, so mask and
    // picture stay exact against each other.
    const int oldMode = SetStretchBltMode(dest, COLORONCOLOR);
    // SRCAND keeps the destination under key pixels (white in the mask) and clears it elsewhere;
    // SRCPAINT then ORs in the picture, whose key pixels are black and so change nothing.
    StretchBlt(dest, r.Left, r.Top, r.Width(), r.Height(), maskDC.Get(), 0, 0, s.Width(), s.Height(), SRCAND);
    StretchBlt(dest, r.Left, r.Top, r.Width(), r.Height(), sourceDC.Get(), 0, 0, s.Width(), s.Height(), SRCPAINT);
    // The destination's stretch mode and colours are restored, since its canvas may have set them.
    SetStretchBltMode(dest, oldMode);
    SetBkColor(dest, oldBack);
    SetTextColor(dest, oldText);
}

// ---- BMP files -------------------------------------------------------------------

namespace {

// Little-endian readers and writers for the BMP headers; p must hold the bytes, which ParseBmp
// checks first.
std::uint32_t Read16(const unsigned char* p) { return p[0] | (p[1] << 8); }
std::uint32_t Read32(const unsigned char* p)
{
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
void Put16(std::vector<unsigned char>& out, std::uint32_t v)
{
    out.push_back(static_cast<unsigned char>(v));
    out.push_back(static_cast<unsigned char>(v >> 8));
}
void Put32(std::vector<unsigned char>& out, std::uint32_t v)
{
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

[[noreturn]] void InvalidBitmap()
{
    throw EInvalidGraphic("Bitmap image is not valid");
}

// Larger pictures than any screen shows are taken for damaged headers.
constexpr int kMaxSide = 32767;
// Width and height are long long where this is checked, so their product cannot overflow before
// the comparison.
constexpr long long kMaxPixels = 64LL * 1024 * 1024;

// One channel of a bit-field pixel, scaled to 8 bits.
struct Channel {
    std::uint32_t mask = 0;
    int shift = 0;
    int bits = 0;
    // shift is the lowest set bit and bits the run of set bits above it: 0x7C00 gives shift 10 and
    // bits 5. A zero mask reads every pixel as 0.
    explicit Channel(std::uint32_t m) : mask(m)
    {
        if (!m)
            return;
        while (!((m >> shift) & 1))
            ++shift;
        while (shift + bits < 32 && ((m >> (shift + bits)) & 1))
            ++bits;
    }
    int Value(std::uint32_t pixel) const
    {
        if (!bits)
            return 0;
        const std::uint32_t v = (pixel & mask) >> shift;
        const std::uint32_t max = bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1;
        // Scales to 0 to 255 with rounding: a 5-bit value of 16 gives (16 * 255 + 15) / 31 = 132,
        // and 31 gives 255.
        return static_cast<int>((static_cast<unsigned long long>(v) * 255 + max / 2) / max);
    }
};

// The parts of a BMP that decide how to read its pixels.
struct BmpLayout {
    int width = 0;
    int height = 0;
    bool topDown = false;
    int bitCount = 0;
    std::vector<TColor> palette;
    std::uint32_t masks[3] = {0, 0, 0};
    // Where the pixel rows start in data.
    std::size_t pixelOffset = 0;
    std::size_t stride = 0;
    // The first byte past the last pixel row, checked against the data size.
    std::size_t end = 0;
};

// data holds a BMP file (or, packed, a DIB without the file header as
// resources store it); every offset is checked against size. With
// headersOnly, data may end before the pixels.
BmpLayout ParseBmp(const unsigned char* data, std::size_t size, bool packed, bool headersOnly = false)
{
    BmpLayout layout;
    // A file begins with the 14-byte file header; packed data begins with the info header.
    const std::size_t headerAt = packed ? 0 : 14;
    if (size < headerAt + 12)
        InvalidBitmap();
    if (!packed && (data[0] != 'B' || data[1] != 'M'))
        InvalidBitmap();
    const std::uint32_t headerSize = Read32(data + headerAt);
    // A 12-byte header is the core form with 16-bit sizes; any other must lie between the 40-byte
    // info header and the 124-byte fifth version.
    const bool core = headerSize == 12;
    if (!core && (headerSize < 40 || headerSize > 124))
        InvalidBitmap();
    if (size < headerAt + headerSize)
        InvalidBitmap();
    const unsigned char* h = data + headerAt;
    long long width, height;
    std::uint32_t planes, compression = 0, colorsUsed = 0;
    if (core) {
        width = Read16(h + 4);
        // Heights are signed, and a negative one marks rows stored top-down.
        height = static_cast<std::int16_t>(Read16(h + 6));
        planes = Read16(h + 8);
        layout.bitCount = static_cast<int>(Read16(h + 10));
    } else {
        width = static_cast<std::int32_t>(Read32(h + 4));
        height = static_cast<std::int32_t>(Read32(h + 8));
        planes = Read16(h + 12);
        layout.bitCount = static_cast<int>(Read16(h + 14));
        compression = Read32(h + 16);
        colorsUsed = Read32(h + 32);
    }
    layout.topDown = height < 0;
    height = std::abs(height);
    // Planes must be 1, each side at most kMaxSide, and the area at most kMaxPixels.
    if (planes != 1 || width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide ||
        width * height > kMaxPixels)
        InvalidBitmap();
    layout.width = static_cast<int>(width);
    layout.height = static_cast<int>(height);

    std::size_t at = headerAt + headerSize;
    switch (layout.bitCount) {
    case 1:
    case 4:
    case 8: {
        if (compression != BI_RGB)
            InvalidBitmap();
        const std::uint32_t maxColors = 1u << layout.bitCount;
        // A zero count means a full palette: 2, 16 or 256 entries.
        const std::uint32_t count = colorsUsed ? colorsUsed : maxColors;
        if (count > maxColors)
            InvalidBitmap();
        // Core palettes use 3-byte entries and the others 4; the fourth byte is not read.
        const std::size_t entry = core ? 3 : 4;
        if (size < at + count * entry)
            InvalidBitmap();
        for (std::uint32_t i = 0; i < count; ++i)
            layout.palette.push_back(BgrToColor(data + at + i * entry));
        at += count * entry;
        break;
    }
    case 16:
    case 24:
    case 32:
        // Bit fields are taken for 16 and 32 bits only; 24-bit data must be BI_RGB.
        if (compression == BI_BITFIELDS && layout.bitCount != 24) {
            // After a 40-byte header the three masks follow it directly.
            if (headerSize == 40) {
                if (size < at + 12)
                    InvalidBitmap();
                for (int i = 0; i < 3; ++i)
                    layout.masks[i] = Read32(data + at + 4 * i);
                at += 12;
            } else {
                // Inside the header only from its second version (52 bytes)
                // on: a shorter one would have them read past its end.
                if (headerSize < 52)
                    InvalidBitmap();
                for (int i = 0; i < 3; ++i)
                    layout.masks[i] = Read32(h + 40 + 4 * i);
            }
        } else if (compression == BI_RGB) {
            // Without bit fields, 16 bits is 5-5-5 and 32 bits is 8-8-8 with the top byte unused;
            // 24 bits is read directly as BGR and needs no masks.
            if (layout.bitCount == 16) {
                layout.masks[0] = 0x7C00;
                layout.masks[1] = 0x03E0;
                layout.masks[2] = 0x001F;
            } else if (layout.bitCount == 32) {
                layout.masks[0] = 0xFF0000;
                layout.masks[1] = 0x00FF00;
                layout.masks[2] = 0x0000FF;
            }
        } else {
            InvalidBitmap();
        }
        break;
    default:
        InvalidBitmap();
    }

    if (packed) {
        layout.pixelOffset = at;
    } else {
        const std::uint32_t offBits = Read32(data + 10);
        // An offset of 0 means right after the headers and palette; a non-zero one may leave a gap
        // but may not point back into them.
        if (offBits != 0 && offBits < at)
            InvalidBitmap();
        layout.pixelOffset = offBits ? offBits : at;
    }
    // Rows are padded to 4 bytes, as in Image::Create.
    layout.stride = ((static_cast<std::size_t>(layout.width) * layout.bitCount + 31) / 32) * 4;
    layout.end = layout.pixelOffset + layout.stride * static_cast<std::size_t>(layout.height);
    // headersOnly lets LoadFromStream parse a prefix and learn end before reading the rest.
    if (layout.end > size && !headersOnly)
        InvalidBitmap();
    return layout;
}

bool IsBlackAndWhite(const std::vector<TColor>& palette)
{
    // Either order of the two entries counts.
    return palette.size() == 2 && ((palette[0] == clBlack && palette[1] == clWhite) ||
                                   (palette[0] == clWhite && palette[1] == clBlack));
}

}  // namespace

void TBitmap::LoadBmp(const unsigned char* data, std::size_t size)
{
    // Data without the BM signature is taken as packed, the way resources store it.
    const bool packed = size < 2 || data[0] != 'B' || data[1] != 'M';
    const BmpLayout layout = ParseBmp(data, size, packed);
    // 32-bit data keeps 32 bits and 1-bit black and white keeps 1 bit; everything else, palettes
    // and 16 bits included, becomes 24-bit.
    const int bitCount = layout.bitCount == 32 ? 32
                         : layout.bitCount == 1 && IsBlackAndWhite(layout.palette) ? 1
                                                                                    : 24;
    auto image = Image::Create(layout.width, layout.height, bitCount);
    const Channel red(layout.masks[0]), green(layout.masks[1]), blue(layout.masks[2]);
    for (int y = 0; y < layout.height; ++y) {
        // A bottom-up file stores the last picture row first.
        const int fileRow = layout.topDown ? y : layout.height - 1 - y;
        const unsigned char* row = data + layout.pixelOffset + static_cast<std::size_t>(fileRow) * layout.stride;
        for (int x = 0; x < layout.width; ++x) {
            TColor c = clBlack;
            switch (layout.bitCount) {
            case 1:
            case 4:
            case 8: {
                const int perByte = 8 / layout.bitCount;
                // The leftmost pixels sit in the high bits: at 4 bits, x = 2 takes shift 4, the
                // high nibble of byte 1, and x = 3 shift 0, its low nibble.
                const int shift = 8 - layout.bitCount * (x % perByte + 1);
                const unsigned index = (row[x / perByte] >> shift) & ((1u << layout.bitCount) - 1);
                // Indices past a short palette read as black.
                if (index < layout.palette.size())
                    c = layout.palette[index];
                break;
            }
            case 16:
            case 32: {
                const std::uint32_t pixel = layout.bitCount == 16 ? Read16(row + 2 * x) : Read32(row + 4 * x);
                c = red.Value(pixel) | (green.Value(pixel) << 8) | (blue.Value(pixel) << 16);
                break;
            }
            default:
                c = BgrToColor(row + 3 * x);
                break;
            }
            image->SetPixel(x, y, c);
        }
    }
    Replace(std::move(image));
    TGraphic::Changed();
}

void TBitmap::LoadFromStream(TStream& stream)
{
    // The headers first, so that only the file's own bytes are read, and
    // only when the stream holds all of them.
    constexpr long long kLongestHeaders = 14 + 124 + 256 * 4 + 12;
    // The position on entry marks the start of the file, and all sizes are measured from it.
    const long long start = stream.Position();
    const long long available = stream.Size() - start;
    if (available <= 0)
        InvalidBitmap();
    // Reads at most the longest headers possible, the file header, the largest info header, 256
    // palette entries and three masks, and fewer when the stream is shorter.
    std::vector<unsigned char> data(static_cast<std::size_t>(std::min(available, kLongestHeaders)));
    stream.ReadBuffer(data.data(), static_cast<long long>(data.size()));
    const BmpLayout layout = ParseBmp(data.data(), data.size(), false, true);
    // A file claiming more bytes than remain is rejected before anything large is allocated.
    if (static_cast<long long>(layout.end) > available)
        InvalidBitmap();
    // The whole file is read again from its start, leaving the stream just past its last pixel
    // row.
    stream.SetPosition(start);
    data.resize(layout.end);
    stream.ReadBuffer(data.data(), static_cast<long long>(data.size()));
    LoadBmp(data.data(), data.size());
}

void TBitmap::SaveToStream(TStream& stream)
{
    GdiFlush();
    // An empty bitmap writes headers for a 0 by 0, 32-bit image with no pixels, which
    // LoadFromStream rejects; WriteData avoids that by writing an empty block instead.
    const int bitCount = image_ ? image_->bitCount : 32;
    const std::uint32_t paletteBytes = bitCount == 1 ? 8 : 0;
    const std::uint32_t stride = image_ ? static_cast<std::uint32_t>(image_->stride) : 0;
    const auto rows = static_cast<std::uint32_t>(image_ ? height_ : 0);
    const std::uint32_t imageBytes = stride * rows;
    // Always the 40-byte info header, plus two palette entries at 1 bit: a 10 by 2 1-bit image has
    // stride 4, 8 pixel bytes, offBits 62 and a file size of 70.
    const std::uint32_t offBits = 14 + 40 + paletteBytes;
    std::vector<unsigned char> out;
    out.reserve(offBits + imageBytes);
    out.push_back('B');
    out.push_back('M');
    Put32(out, offBits + imageBytes);
    Put32(out, 0);
    Put32(out, offBits);
    Put32(out, 40);
    Put32(out, static_cast<std::uint32_t>(image_ ? width_ : 0));
    // A positive height declares bottom-up rows, so the loop below writes the last image row
    // first.
    Put32(out, rows);
    Put16(out, 1);
    Put16(out, static_cast<std::uint32_t>(bitCount));
    Put32(out, BI_RGB);
    Put32(out, imageBytes);
    Put32(out, 3780);
    Put32(out, 3780);
    Put32(out, bitCount == 1 ? 2 : 0);
    Put32(out, 0);
    if (bitCount == 1) {
        // Black then white, the palette order Image::Create uses.
        Put32(out, 0x000000);
        Put32(out, 0xFFFFFF);
    }
    for (int y = height_ - 1; image_ && y >= 0; --y)
        out.insert(out.end(), image_->Row(y), image_->Row(y) + stride);
    stream.WriteBuffer(out.data(), static_cast<long long>(out.size()));
}

void TBitmap::LoadFromResourceName(HINSTANCE instance, const AnsiString& name)
{
    const std::wstring wide = GbkToWide(name);
    // Looks the name up among resources of type 2; missing, unloadable or unlockable data raises
    // EResNotFound.
    HRSRC resource = FindResourceW(instance, wide.c_str(), MAKEINTRESOURCEW(2));
    HGLOBAL loaded = resource ? LoadResource(instance, resource) : nullptr;
    const void* data = loaded ? LockResource(loaded) : nullptr;
    if (!data)
        throw EResNotFound(Format("Resource %s not found", name));
    // Resource data comes packed, without the file header, which LoadBmp detects.
    LoadBmp(static_cast<const unsigned char*>(data), SizeofResource(instance, resource));
}

void TBitmap::LoadFromResourceID(HINSTANCE instance, int id)
{
    HRSRC resource = FindResourceW(instance, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(2));
    HGLOBAL loaded = resource ? LoadResource(instance, resource) : nullptr;
    const void* data = loaded ? LockResource(loaded) : nullptr;
    if (!data)
        throw EResNotFound(Format("Resource %d not found", id));
    LoadBmp(static_cast<const unsigned char*>(data), SizeofResource(instance, resource));
}

namespace {

// The data of a length-prefixed graphic in a form description.
std::unique_ptr<TMemoryStream> ReadSizedData(TStream& data)
{
    // A 32-bit length read in host byte order, then that many bytes; a negative length or one past
    // what remains is invalid.
    std::int32_t size = 0;
    data.ReadBuffer(&size, sizeof size);
    if (size < 0 || size > data.Size() - data.Position())
        InvalidBitmap();
    // Copied into a stream of its own so the graphic's loader sees only this block.
    auto block = std::make_unique<TMemoryStream>();
    if (size > 0)
        block->CopyFrom(data, size);
    block->SetPosition(0);
    return block;
}

}  // namespace

bool TBitmap::ReadBinaryProperty(const AnsiString& name, TStream& data)
{
    if (!SameText(name, "Data"))
        return false;
    auto block = ReadSizedData(data);
    // An empty block stands for an empty bitmap.
    if (block->Size() == 0)
        Assign(nullptr);
    else
        LoadFromStream(*block);
    return true;
}

void TBitmap::WriteData(TStream& data)
{
    TMemoryStream file;
    // An empty bitmap writes only a zero length.
    if (!Empty())
        SaveToStream(file);
    const auto size = static_cast<std::int32_t>(file.Size());
    data.WriteBuffer(&size, sizeof size);
    if (size > 0)
        data.WriteBuffer(file.Memory(), size);
}

// ---- icons -----------------------------------------------------------------------

PLATFORM_CLASS_INFO(TIcon, TGraphic)

namespace {

[[noreturn]] void InvalidIcon()
{
    throw EInvalidGraphic("Icon image is not valid");
}

struct IconEntry {
    int width;
    int height;
    int bitCount;
    std::uint32_t size;
    std::uint32_t offset;
};

// The image of an .ico file that suits the system's icon size best.
IconEntry PickIconEntry(const std::vector<unsigned char>& data)
{
    // An .ico file starts with a reserved 0, type 1 and a count, followed by count directory
    // entries of 16 bytes each.
    if (data.size() < 6 || Read16(&data[0]) != 0 || Read16(&data[2]) != 1)
        InvalidIcon();
    const std::uint32_t count = Read16(&data[4]);
    if (count == 0 || data.size() < 6 + 16 * static_cast<std::size_t>(count))
        InvalidIcon();
    const int wanted = GetSystemMetrics(SM_CXICON);
    IconEntry best{};
    for (std::uint32_t i = 0; i < count; ++i) {
        const unsigned char* e = &data[6 + 16 * i];
        // A width or height byte of 0 means 256.
        IconEntry entry{e[0] ? e[0] : 256, e[1] ? e[1] : 256, static_cast<int>(Read16(e + 6)), Read32(e + 8), Read32(e + 12)};
        // Each entry's data must lie inside the file; comparing size with data.size() - offset
        // after offset is checked keeps the sum from overflowing.
        if (entry.size < 40 || entry.offset > data.size() || entry.size > data.size() - entry.offset)
            InvalidIcon();
        const auto score = [wanted](const IconEntry& x) {
            // An exact match with SM_CXICON wins first, then the wider image, then the deeper
            // colour: wanting 32, a 32x32 4-bit entry beats a 48x48 8-bit one, and with no 32
            // entry the 48 one scores 48 * 64 + 8 = 3080 against 1056 for a 16x16 32-bit one.
            return std::make_pair(x.width == wanted ? 1 : 0, x.width * 64 + x.bitCount);
        };
        if (i == 0 || score(entry) > score(best))
            best = entry;
    }
    return best;
}

}  // namespace

TIcon::TIcon() = default;

TIcon::~TIcon()
{
    Clear();
}

void TIcon::Clear()
{
    // The icon handle belongs to this object, whether made from data_ or given to SetHandle.
    if (icon_)
        DestroyIcon(icon_);
    icon_ = nullptr;
    data_.clear();
    width_ = height_ = 0;
}

void TIcon::SetWidth(int width)
{
    // Icons keep the size of their data; only setting the same value passes.
    if (width != width_)
        throw EInvalidGraphicOperation("Cannot change the size of an icon");
}

void TIcon::SetHeight(int height)
{
    if (height != height_)
        throw EInvalidGraphicOperation("Cannot change the size of an icon");
}

HICON TIcon::Handle()
{
    // The handle is made at first use from the entry PickIconEntry chooses, so loaded data costs
    // no icon handle until it is drawn or asked for.
    if (!icon_ && !data_.empty()) {
        const IconEntry entry = PickIconEntry(data_);
        icon_ = CreateIconFromResourceEx(&data_[entry.offset], entry.size, TRUE, 0x00030000, entry.width,
                                         entry.height, LR_DEFAULTCOLOR);
        if (!icon_)
            InvalidIcon();
    }
    return icon_;
}

void TIcon::SetHandle(HICON icon)
{
    // Takes ownership of icon: Clear destroys the previous one, and this one goes at the next
    // Clear.
    if (icon == icon_)
        return;
    Clear();
    icon_ = icon;
    ICONINFO info{};
    if (icon && GetIconInfo(icon, &info)) {
        // GetIconInfo hands back bitmaps the caller must delete; these locals delete them.
        platform_detail::GdiObject color(info.hbmColor), mask(info.hbmMask);
        BITMAP bm{};
        if (GetObjectW(info.hbmMask, sizeof bm, &bm)) {
            width_ = bm.bmWidth;
            // Without a colour bitmap the mask holds the AND and XOR masks one above the other, so
            // it is twice the icon's height.
            height_ = info.hbmColor ? bm.bmHeight : bm.bmHeight / 2;
        }
    }
    Changed();
}

HICON TIcon::ReleaseHandle()
{
    HICON icon = Handle();
    // The caller owns the copy; this icon keeps its own handle.
    return icon ? CopyIcon(icon) : nullptr;
}

void TIcon::Assign(TPersistent* source)
{
    if (source == this)
        return;
    if (!source) {
        // Emptying an icon that is already empty fires no change.
        if (!Empty()) {
            Clear();
            Changed();
        }
        return;
    }
    auto* other = dynamic_cast<TIcon*>(source);
    if (!other) {
        inherited::Assign(source);
        return;
    }
    // File data is copied and a handle is made from it later; an icon that has only a handle is
    // copied with CopyIcon, and SetHandle owns that copy.
    if (!other->data_.empty()) {
        std::vector<unsigned char> data = other->data_;
        Clear();
        data_ = std::move(data);
        width_ = other->width_;
        height_ = other->height_;
        transparent_ = other->transparent_;
        Changed();
    } else {
        SetHandle(other->icon_ ? CopyIcon(other->icon_) : nullptr);
    }
}

void TIcon::LoadFromStream(TStream& stream)
{
    // Reads everything left in the stream, so the icon's data must be the last thing in it.
    const long long available = stream.Size() - stream.Position();
    if (available <= 0)
        InvalidIcon();
    std::vector<unsigned char> data(static_cast<std::size_t>(available));
    stream.ReadBuffer(data.data(), available);
    // Checked before Clear, so bad data raises EInvalidGraphic and leaves the icon as it was.
    const IconEntry entry = PickIconEntry(data);
    Clear();
    data_ = std::move(data);
    width_ = entry.width;
    height_ = entry.height;
    Changed();
}

void TIcon::SaveToStream(TStream& stream)
{
    // Only file data can be written back: an icon given as a handle raises, and an empty one
    // writes nothing.
    if (data_.empty() && icon_)
        throw EInvalidGraphicOperation("Cannot save an icon that was given as a handle");
    if (!data_.empty())
        stream.WriteBuffer(data_.data(), static_cast<long long>(data_.size()));
}

bool TIcon::ReadBinaryProperty(const AnsiString& name, TStream& data)
{
    if (!SameText(name, "Data"))
        return false;
    // Unlike a bitmap's, the icon's Data has no length prefix; it runs to the end of data.
    LoadFromStream(data);
    return true;
}

void TIcon::Draw(TCanvas* canvas, const TRect& r)
{
    HICON icon = Handle();
    // Stretched to r; an empty icon draws nothing.
    if (icon)
        DrawIconEx(canvas->Handle(), r.Left, r.Top, icon, r.Width(), r.Height(), 0, nullptr, DI_NORMAL);
}

// ---- pictures --------------------------------------------------------------------

PLATFORM_CLASS_INFO(TPicture, TPersistent)

namespace {

// Only the two graphic classes of this unit, found by class name; any other name gives nullptr.
std::unique_ptr<TGraphic> NewGraphic(const AnsiString& className)
{
    if (SameText(className, "TBitmap"))
        return std::make_unique<TBitmap>();
    if (SameText(className, "TIcon"))
        return std::make_unique<TIcon>();
    return nullptr;
}

}  // namespace

TPicture::TPicture() = default;

TPicture::~TPicture()
{
    // The graphic is unhooked first so its destruction cannot call back into a picture that is
    // being destroyed.
    if (graphic_)
        graphic_->OnChange = nullptr;
}

void TPicture::Take(std::unique_ptr<TGraphic> graphic)
{
    // The old graphic stops reporting here before it is freed, and the new one's changes are
    // passed on as the picture's.
    if (graphic_)
        graphic_->OnChange = nullptr;
    graphic_ = std::move(graphic);
    if (graphic_)
        graphic_->OnChange = TNotifyEvent(this, &TPicture::GraphicChanged);
    Changed();
}

void TPicture::GraphicChanged(TObject*)
{
    Changed();
}

void TPicture::Changed()
{
    if (OnChange)
        OnChange(this);
}

void TPicture::SetGraphic(TGraphic* graphic)
{
    if (graphic == graphic_.get())
        return;
    if (!graphic) {
        if (graphic_)
            Take(nullptr);
        return;
    }
    // The picture never keeps graphic itself: it makes a graphic of the same class and copies into
    // it, so the caller keeps ownership; classes other than TBitmap and TIcon raise
    // EInvalidGraphic.
    std::unique_ptr<TGraphic> copy;
    if (dynamic_cast<TBitmap*>(graphic))
        copy = std::make_unique<TBitmap>();
    else if (dynamic_cast<TIcon*>(graphic))
        copy = std::make_unique<TIcon>();
    else
        throw EInvalidGraphic(Format("Unsupported graphic class %s", graphic->ClassName()));
    copy->Assign(graphic);
    Take(std::move(copy));
}

TBitmap* TPicture::Bitmap()
{
    if (auto* bitmap = dynamic_cast<TBitmap*>(graphic_.get()))
        return bitmap;
    // A graphic of another kind is dropped for a new empty bitmap; Changed fires only when
    // something was dropped, so asking on an empty picture is silent.
    const bool replacing = graphic_ != nullptr;
    if (graphic_)
        graphic_->OnChange = nullptr;
    graphic_ = std::make_unique<TBitmap>();
    graphic_->OnChange = TNotifyEvent(this, &TPicture::GraphicChanged);
    if (replacing)
        Changed();
    return static_cast<TBitmap*>(graphic_.get());
}

TIcon* TPicture::Icon()
{
    if (auto* icon = dynamic_cast<TIcon*>(graphic_.get()))
        return icon;
    // As in Bitmap, but for icons.
    const bool replacing = graphic_ != nullptr;
    if (graphic_)
        graphic_->OnChange = nullptr;
    graphic_ = std::make_unique<TIcon>();
    graphic_->OnChange = TNotifyEvent(this, &TPicture::GraphicChanged);
    if (replacing)
        Changed();
    return static_cast<TIcon*>(graphic_.get());
}

void TPicture::Assign(TPersistent* source)
{
    // A null source clears the picture; another picture's graphic, or a graphic given directly, is
    // copied in.
    if (!source) {
        SetGraphic(nullptr);
    } else if (auto* picture = dynamic_cast<TPicture*>(source)) {
        if (picture != this)
            SetGraphic(picture->Graphic());
    } else if (auto* graphic = dynamic_cast<TGraphic*>(source)) {
        SetGraphic(graphic);
    } else {
        inherited::Assign(source);
    }
}

void TPicture::LoadFromFile(const AnsiString& fileName)
{
    // The type is chosen by extension, whatever its case; only .bmp and .ico are known, and the
    // error message drops the dot, AnsiString being 1-based.
    const AnsiString ext = LowerCase(ExtractFileExt(fileName));
    std::unique_ptr<TGraphic> graphic;
    if (ext == ".bmp")
        graphic = std::make_unique<TBitmap>();
    else if (ext == ".ico")
        graphic = std::make_unique<TIcon>();
    else
        throw EInvalidGraphic(Format("Unknown picture file extension (.%s)", ext.SubString(2, ext.Length())));
    // Loaded into a new graphic first, so a failed load leaves the current one in place.
    graphic->LoadFromFile(fileName);
    Take(std::move(graphic));
}

void TPicture::SaveToFile(const AnsiString& fileName)
{
    // An empty picture writes no file.
    if (graphic_)
        graphic_->SaveToFile(fileName);
}

bool TPicture::ReadBinaryProperty(const AnsiString& name, TStream& data)
{
    if (!SameText(name, "Data"))
        return false;
    // The data is a length byte, that many bytes of class name, then the graphic's own Data.
    unsigned char length = 0;
    data.ReadBuffer(&length, 1);
    // A zero length means no graphic.
    if (length == 0) {
        SetGraphic(nullptr);
        return true;
    }
    AnsiString className;
    className.SetLength(length);
    data.ReadBuffer(className.data(), length);
    auto graphic = NewGraphic(className);
    if (!graphic)
        throw EInvalidGraphic(Format("Unsupported graphic class %s", className));
    // Take comes after loading, so listeners hear of the picture only once it is complete.
    graphic->ReadBinaryProperty("Data", data);
    Take(std::move(graphic));
    return true;
}
