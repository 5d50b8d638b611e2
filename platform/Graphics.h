// The graphics unit of the class library: colours, fonts, brushes, pens,
// the canvas that draws on any device context, bitmaps backed by DIB
// sections, pictures and icons. Free of windows.h: Win32 handle types are
// declared here the way windows.h declares them, so both can meet.
//
// Threads: objects belong to the thread that uses them (the user-interface
// thread). A canvas may be shared with a painting thread only between Lock
// and Unlock.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "Classes.h"

struct HDC__;
struct HFONT__;
struct HBRUSH__;
struct HPEN__;
struct HBITMAP__;
struct HICON__;
struct HINSTANCE__;
using HDC = HDC__*;
using HFONT = HFONT__*;
using HBRUSH = HBRUSH__*;
using HPEN = HPEN__*;
using HBITMAP = HBITMAP__*;
using HICON = HICON__*;
using HINSTANCE = HINSTANCE__*;

// ---- points and rectangles ---------------------------------------------------

// Same layout as the system's POINT and RECT; converts to and from them
// (and any type with the same lower-case members) without naming them here.
struct TPoint {
    int X = 0;
    int Y = 0;
    TPoint() = default;
    TPoint(int x, int y) : X(x), Y(y) {}
    template <class P, class = decltype(P::x)>
    TPoint(const P& p) : X(p.x), Y(p.y) {}
    template <class P, class = decltype(P::x)>
    operator P() const
    {
        P p{};
        p.x = X;
        p.y = Y;
        return p;
    }
    friend bool operator==(const TPoint& a, const TPoint& b) { return a.X == b.X && a.Y == b.Y; }
};

struct TRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    TRect() = default;
    TRect(int left, int top, int right, int bottom) : Left(left), Top(top), Right(right), Bottom(bottom) {}
    TRect(const TPoint& topLeft, const TPoint& bottomRight)
        : Left(topLeft.X), Top(topLeft.Y), Right(bottomRight.X), Bottom(bottomRight.Y) {}
    template <class R, class = decltype(R::left)>
    TRect(const R& r) : Left(r.left), Top(r.top), Right(r.right), Bottom(r.bottom) {}
    template <class R, class = decltype(R::left)>
    operator R() const
    {
        R r{};
        r.left = Left;
        r.top = Top;
        r.right = Right;
        r.bottom = Bottom;
        return r;
    }
    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    TPoint TopLeft() const { return {Left, Top}; }
    TPoint BottomRight() const { return {Right, Bottom}; }
    bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
    bool Contains(const TPoint& p) const { return p.X >= Left && p.X < Right && p.Y >= Top && p.Y < Bottom; }
    friend bool operator==(const TRect& a, const TRect& b)
    {
        return a.Left == b.Left && a.Top == b.Top && a.Right == b.Right && a.Bottom == b.Bottom;
    }
};

inline TPoint Point(int x, int y) { return {x, y}; }
inline TRect Rect(int left, int top, int right, int bottom) { return {left, top, right, bottom}; }
inline TRect Bounds(int left, int top, int width, int height) { return {left, top, left + width, top + height}; }

// ---- colours -------------------------------------------------------------------

// 0x00BBGGRR; a negative value is a system colour (0x80000000 + COLOR_ index).
using TColor = int;

namespace platform_detail {
constexpr TColor SystemColor(unsigned index) { return static_cast<TColor>(0x80000000u | index); }
}  // namespace platform_detail

constexpr TColor clScrollBar = platform_detail::SystemColor(0);
constexpr TColor clBackground = platform_detail::SystemColor(1);
constexpr TColor clActiveCaption = platform_detail::SystemColor(2);
constexpr TColor clInactiveCaption = platform_detail::SystemColor(3);
constexpr TColor clMenu = platform_detail::SystemColor(4);
constexpr TColor clWindow = platform_detail::SystemColor(5);
constexpr TColor clWindowFrame = platform_detail::SystemColor(6);
constexpr TColor clMenuText = platform_detail::SystemColor(7);
constexpr TColor clWindowText = platform_detail::SystemColor(8);
constexpr TColor clCaptionText = platform_detail::SystemColor(9);
constexpr TColor clActiveBorder = platform_detail::SystemColor(10);
constexpr TColor clInactiveBorder = platform_detail::SystemColor(11);
constexpr TColor clAppWorkSpace = platform_detail::SystemColor(12);
constexpr TColor clHighlight = platform_detail::SystemColor(13);
constexpr TColor clHighlightText = platform_detail::SystemColor(14);
constexpr TColor clBtnFace = platform_detail::SystemColor(15);
constexpr TColor clBtnShadow = platform_detail::SystemColor(16);
constexpr TColor clGrayText = platform_detail::SystemColor(17);
constexpr TColor clBtnText = platform_detail::SystemColor(18);
constexpr TColor clInactiveCaptionText = platform_detail::SystemColor(19);
constexpr TColor clBtnHighlight = platform_detail::SystemColor(20);
constexpr TColor cl3DDkShadow = platform_detail::SystemColor(21);
constexpr TColor cl3DLight = platform_detail::SystemColor(22);
constexpr TColor clInfoText = platform_detail::SystemColor(23);
constexpr TColor clInfoBk = platform_detail::SystemColor(24);
constexpr TColor clHotLight = platform_detail::SystemColor(26);
constexpr TColor clGradientActiveCaption = platform_detail::SystemColor(27);
constexpr TColor clGradientInactiveCaption = platform_detail::SystemColor(28);
constexpr TColor clMenuHighlight = platform_detail::SystemColor(29);
constexpr TColor clMenuBar = platform_detail::SystemColor(30);

constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clNavy = 0x800000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x808000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clLtGray = 0xC0C0C0;
constexpr TColor clDkGray = 0x808080;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clMoneyGreen = 0xC0DCC0;
constexpr TColor clSkyBlue = 0xF0CAA6;
constexpr TColor clCream = 0xF0FBFF;
constexpr TColor clMedGray = 0xA4A0A0;
constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;

// A system colour becomes its current RGB value (GetSysColor); any other
// value is returned as it is.
TColor ColorToRGB(TColor color);
// The identifiers form descriptions write ("clBtnFace"), case-insensitive.
// Registered for the type name "TColor" when the unit starts.
bool IdentToColor(const AnsiString& identifier, long long& color);

// Character sets of fonts; form descriptions write their identifiers
// ("GB2312_CHARSET"), registered for the type name "TFontCharset".
using TFontCharset = unsigned char;
// Spelt exactly as wingdi.h spells them, so either header may come first.
#define ANSI_CHARSET 0
#define DEFAULT_CHARSET 1
#define SYMBOL_CHARSET 2
#define GB2312_CHARSET 134
#define CHINESEBIG5_CHARSET 136
#define OEM_CHARSET 255
bool IdentToCharset(const AnsiString& identifier, long long& charset);

class TBitmap;
class TCanvas;

namespace platform_detail {
// The one owner of a GDI object (font, brush, pen, bitmap, region).
class GdiObject {
public:
    GdiObject() = default;
    explicit GdiObject(void* handle) : handle_(handle) {}
    ~GdiObject() { Reset(); }
    GdiObject(GdiObject&& other) noexcept : handle_(other.Release()) {}
    GdiObject& operator=(GdiObject&& other) noexcept
    {
        if (this != &other)
            Reset(other.Release());
        return *this;
    }
    GdiObject(const GdiObject&) = delete;
    GdiObject& operator=(const GdiObject&) = delete;

    void* Get() const { return handle_; }
    void* Release()
    {
        void* h = handle_;
        handle_ = nullptr;
        return h;
    }
    void Reset(void* handle = nullptr);
    explicit operator bool() const { return handle_ != nullptr; }

private:
    void* handle_ = nullptr;
};
}  // namespace platform_detail

// ---- fonts, brushes, pens ------------------------------------------------------

// Base of the drawing tools: a lazily made GDI handle that a change frees,
// and OnChange after every real change.
class TGraphicsObject : public TPersistent {
    PLATFORM_CLASS(TGraphicsObject, TPersistent)
public:
    TNotifyEvent OnChange;

protected:
    // Tells the listener first (a canvas deselects the old handle), then
    // frees the handle, so a handle is never deleted while selected.
    void Changed();
    platform_detail::GdiObject handle_;
};

enum TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TFontStyles = Set<TFontStyle>;
enum TFontPitch { fpDefault, fpVariable, fpFixed };

class TFont : public TGraphicsObject {
    PLATFORM_CLASS(TFont, TGraphicsObject)
public:
    // "MS Sans Serif", height -11 (8 points), DEFAULT_CHARSET, clWindowText.
    TFont();

    AnsiString Name() const { return name_; }
    void SetName(const AnsiString& name);
    // Negative: character height in pixels; positive: cell height.
    int Height() const { return height_; }
    void SetHeight(int height);
    // Points at the screen's pixels per inch; Size and Height are one value.
    int Size() const;
    void SetSize(int size);
    TFontCharset Charset() const { return charset_; }
    void SetCharset(TFontCharset charset);
    TColor Color() const { return color_; }
    void SetColor(TColor color);
    TFontStyles Style() const { return style_; }
    void SetStyle(TFontStyles style);
    TFontPitch Pitch() const { return pitch_; }
    void SetPitch(TFontPitch pitch);

    // Made on first use from the attributes above; owned by the font.
    HFONT Handle();
    // The height of a line of text in this font (its cell height), in
    // pixels of the screen.
    int LineHeight();
    // Takes over the attributes of another font (a system font, WM_GETFONT);
    // the given handle stays its owner's.
    void SetHandle(HFONT font);

    void Assign(TPersistent* source) override;
    static void Publish(TClassBuilder<TFont>& c);

private:
    AnsiString name_;
    int height_;
    TFontCharset charset_;
    TColor color_;
    TFontStyles style_;
    TFontPitch pitch_ = fpDefault;
};

// The screen's logical pixels per inch (96 unless the system says otherwise).
int ScreenPixelsPerInch();

enum TBrushStyle { bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross };

class TBrush : public TGraphicsObject {
    PLATFORM_CLASS(TBrush, TGraphicsObject)
public:
    TBrush();
    ~TBrush() override;

    TColor Color() const { return color_; }
    void SetColor(TColor color);
    TBrushStyle Style() const { return style_; }
    void SetStyle(TBrushStyle style);
    // A pattern bitmap; the brush keeps its own copy.
    TBitmap* Bitmap() const { return bitmap_.get(); }
    void SetBitmap(TBitmap* bitmap);

    // Made on first use (a hollow brush for bsClear); owned by the brush.
    HBRUSH Handle();
    // Takes over colour and style of another brush (a DC's current one);
    // the given handle stays its owner's.
    void SetHandle(HBRUSH brush);

    void Assign(TPersistent* source) override;
    static void Publish(TClassBuilder<TBrush>& c);

private:
    TColor color_ = clWhite;
    TBrushStyle style_ = bsSolid;
    std::unique_ptr<TBitmap> bitmap_;
};

enum TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };
enum TPenMode {
    pmBlack, pmWhite, pmNop, pmNot, pmCopy, pmNotCopy, pmMergePenNot, pmMaskPenNot,
    pmMergeNotPen, pmMaskNotPen, pmMerge, pmNotMerge, pmMask, pmNotMask, pmXor, pmNotXor,
};

class TPen : public TGraphicsObject {
    PLATFORM_CLASS(TPen, TGraphicsObject)
public:
    TColor Color() const { return color_; }
    void SetColor(TColor color);
    int Width() const { return width_; }
    void SetWidth(int width);
    TPenStyle Style() const { return style_; }
    void SetStyle(TPenStyle style);
    // The raster operation lines are drawn with; not part of the handle.
    TPenMode Mode() const { return mode_; }
    void SetMode(TPenMode mode);

    HPEN Handle();

    void Assign(TPersistent* source) override;
    static void Publish(TClassBuilder<TPen>& c);

private:
    TColor color_ = clBlack;
    int width_ = 1;
    TPenStyle style_ = psSolid;
    TPenMode mode_ = pmCopy;
};

// ---- canvas ----------------------------------------------------------------------

// Raster operations for CopyMode (the system's ternary codes).
constexpr int cmBlackness = 0x00000042;
constexpr int cmDstInvert = 0x00550009;
constexpr int cmMergeCopy = 0x00C000CA;
constexpr int cmMergePaint = 0x00BB0226;
constexpr int cmNotSrcCopy = 0x00330008;
constexpr int cmNotSrcErase = 0x001100A6;
constexpr int cmPatCopy = 0x00F00021;
constexpr int cmPatInvert = 0x005A0049;
constexpr int cmPatPaint = 0x00FB0A09;
constexpr int cmSrcAnd = 0x008800C6;
constexpr int cmSrcCopy = 0x00CC0020;
constexpr int cmSrcErase = 0x00440328;
constexpr int cmSrcInvert = 0x00660046;
constexpr int cmSrcPaint = 0x00EE0086;
constexpr int cmWhiteness = 0x00FF0062;

class TGraphic;

// Draws on a device context with its font, pen and brush. The DC is either
// given (SetHandle, for a DC someone else owns) or made by a descendant
// (a bitmap's memory DC). The tools are selected into the DC when a
// drawing call needs them, and the DC's own objects are put back when the
// canvas lets go of it, so a borrowed DC is returned as it was received.
class TCanvas : public TPersistent {
    PLATFORM_CLASS(TCanvas, TPersistent)
public:
    TCanvas();
    ~TCanvas() override;
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;

    // The DC to draw on, made by CreateHandle when none is bound; raises
    // EInvalidOperation "Canvas does not allow drawing" when there is none.
    HDC Handle();
    bool HandleAllocated() const { return dc_ != nullptr; }
    // Binds another DC (nullptr unbinds); the previous one gets its
    // original objects back first. The canvas never frees a DC it was given:
    // unbind before releasing or deleting it, or its old objects would be
    // put into whatever DC later gets the same handle.
    void SetHandle(HDC dc);

    TFont* Font() const { return font_.get(); }
    void SetFont(TFont* font) { font_->Assign(font); }
    TBrush* Brush() const { return brush_.get(); }
    void SetBrush(TBrush* brush) { brush_->Assign(brush); }
    TPen* Pen() const { return pen_.get(); }
    void SetPen(TPen* pen) { pen_->Assign(pen); }
    int CopyMode() const { return copyMode_; }
    void SetCopyMode(int mode) { copyMode_ = mode; }
    TPoint PenPos();
    void SetPenPos(const TPoint& p) { MoveTo(p.X, p.Y); }
    TRect ClipRect();

    void Lock();
    void Unlock();
    bool TryLock();
    int LockCount() const { return lockCount_; }

    void FillRect(const TRect& r);
    void FrameRect(const TRect& r);
    void Rectangle(int x1, int y1, int x2, int y2);
    void Rectangle(const TRect& r) { Rectangle(r.Left, r.Top, r.Right, r.Bottom); }
    // Corners rounded by ellipses of x3 by y3.
    void RoundRect(int x1, int y1, int x2, int y2, int x3, int y3);
    void MoveTo(int x, int y);
    void LineTo(int x, int y);
    void Polyline(const std::vector<TPoint>& points);
    void DrawFocusRect(const TRect& r);

    // Text is GBK, drawn through the wide calls. windows.h makes TextOut a
    // macro for TextOutW: whichever header comes first, both spellings reach
    // the same drawing call.
#ifdef TextOut
    void TextOut(int x, int y, const AnsiString& text) { DrawTextAt(x, y, text); }
#else
    void TextOut(int x, int y, const AnsiString& text) { DrawTextAt(x, y, text); }
    void TextOutW(int x, int y, const AnsiString& text) { DrawTextAt(x, y, text); }
#endif
    void TextRect(const TRect& r, int x, int y, const AnsiString& text);
    TPoint TextExtent(const AnsiString& text);
    int TextWidth(const AnsiString& text) { return TextExtent(text).X; }
    int TextHeight(const AnsiString& text) { return TextExtent(text).Y; }

    // A transparent graphic leaves the destination under its key colour.
    void Draw(int x, int y, TGraphic* graphic);
    void StretchDraw(const TRect& r, TGraphic* graphic);
    // Stretches source's rectangle into dest with CopyMode.
    void CopyRect(const TRect& dest, TCanvas* source, const TRect& sourceRect);
    // Stretches source of bitmap into dest; its pixels of color show the
    // canvas brush instead (with a clear brush: what lies under them).
    void BrushCopy(const TRect& dest, TBitmap* bitmap, const TRect& source, TColor color);

    TColor Pixels(int x, int y);
    void SetPixels(int x, int y, TColor color);

    // Selects nothing of its own any more: the next drawing call selects
    // font, pen and brush afresh (after someone drew on the DC directly).
    void Refresh();

    TNotifyEvent OnChange;
    TNotifyEvent OnChanging;

protected:
    // Called when Handle() is asked for and no DC is bound; a descendant
    // that can make one calls SetHandle.
    virtual void CreateHandle() {}
    void Changing();
    void Changed();

private:
    enum : unsigned { kFontValid = 1, kPenValid = 2, kBrushValid = 4 };
    void DrawTextAt(int x, int y, const AnsiString& text);
    void RequireState(unsigned state);
    void DeselectHandles();
    void Deselect(unsigned tool, void*& original);
    void FontChanged(TObject*);
    void PenChanged(TObject*);
    void BrushChanged(TObject*);

    HDC dc_ = nullptr;
    unsigned state_ = 0;
    void* oldFont_ = nullptr;
    void* oldPen_ = nullptr;
    void* oldBrush_ = nullptr;
    std::unique_ptr<TFont> font_;
    std::unique_ptr<TPen> pen_;
    std::unique_ptr<TBrush> brush_;
    int copyMode_ = cmSrcCopy;
    std::recursive_mutex lock_;
    int lockCount_ = 0;
};

// An 8 x 8 two-colour checkerboard for pattern brushes: fg where x and y
// are both even or both odd, bk elsewhere. Made once per colour pair and
// kept until the program ends; the caller does not free it.
TBitmap* AllocPatternBitmap(TColor bk, TColor fg);

// A raised (top-left light, bottom-right dark) or sunken frame of width
// lines drawn just inside r; r shrinks by width on every side.
void Frame3D(TCanvas* canvas, TRect& r, TColor topColor, TColor bottomColor, int width);

// ---- graphics --------------------------------------------------------------------

PLATFORM_EXCEPTION(EInvalidGraphic, Exception);
PLATFORM_EXCEPTION(EInvalidGraphicOperation, Exception);

// A picture of some format: bitmap or icon.
class TGraphic : public TPersistent {
    PLATFORM_CLASS(TGraphic, TPersistent)
public:
    virtual bool Empty() const = 0;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    virtual void SetWidth(int width) = 0;
    virtual void SetHeight(int height) = 0;
    virtual bool Transparent() const { return transparent_; }
    virtual void SetTransparent(bool transparent);

    virtual void LoadFromStream(TStream& stream) = 0;
    virtual void SaveToStream(TStream& stream) = 0;
    void LoadFromFile(const AnsiString& fileName);
    void SaveToFile(const AnsiString& fileName);

    bool Modified() const { return modified_; }
    void SetModified(bool modified);
    TNotifyEvent OnChange;

protected:
    friend class TCanvas;
    // Paints the graphic into r of the canvas, stretched to r.
    virtual void Draw(TCanvas* canvas, const TRect& r) = 0;
    void Changed();
    bool transparent_ = false;

private:
    bool modified_ = false;
};

enum TPixelFormat { pfDevice, pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit, pfCustom };
enum TBitmapHandleType { bmDIB, bmDDB };
enum TTransparentMode { tmAuto, tmFixed };

// A bitmap held in a top-down DIB section: 32 bits per pixel unless asked
// otherwise (24 bits and 1 bit are the other kinds), so pixels are exact
// and ScanLine gives the row's memory.
class TBitmap : public TGraphic {
    PLATFORM_CLASS(TBitmap, TGraphic)
public:
    TBitmap();
    ~TBitmap() override;
    TBitmap(const TBitmap&) = delete;
    TBitmap& operator=(const TBitmap&) = delete;

    bool Empty() const override { return width_ == 0 || height_ == 0; }
    int Width() const override { return width_; }
    int Height() const override { return height_; }
    void SetWidth(int width) override { SetSize(width, height_); }
    void SetHeight(int height) override { SetSize(width_, height); }
    // Keeps the overlapping top-left part of the picture; new pixels are
    // white.
    void SetSize(int width, int height);

    TPixelFormat PixelFormat() const { return pixelFormat_; }
    // pf1bit, pf24bit or pf32bit (pfDevice means pf32bit; other formats
    // raise EInvalidGraphicOperation); the picture is converted, to pf1bit
    // by the nearer of black and white.
    void SetPixelFormat(TPixelFormat format);
    bool Monochrome() const { return pixelFormat_ == pf1bit; }
    // To monochrome as the system converts colour to monochrome with a
    // fresh device context: white pixels stay white, all others turn black.
    // Back: a 32-bit picture of black and white.
    void SetMonochrome(bool monochrome);
    // Recorded for callers that ask for a device-dependent copy; the
    // pixels stay in the DIB section either way.
    TBitmapHandleType HandleType() const { return handleType_; }
    void SetHandleType(TBitmapHandleType type) { handleType_ = type; }

    TCanvas* Canvas();
    // nullptr while the bitmap is empty. Owned by the bitmap. Asking for it
    // takes the bitmap out of its canvas's DC (the canvas makes a new DC
    // when it next draws), so the handle may go into another DC or to
    // GetDIBits; a DC taken from Canvas()->Handle() before is gone then.
    HBITMAP Handle() const;
    // Takes ownership of a bitmap handle (any kind); its picture is copied
    // into the bitmap's own DIB section and the handle freed.
    void SetHandle(HBITMAP bitmap);
    // A new handle holding a copy of the picture, owned by the caller.
    HBITMAP ReleaseHandle();

    // Row y (0 = top) of the pixels: 4 bytes (B, G, R, unused) per pixel at
    // pf32bit, 3 at pf24bit, 1 bit at pf1bit; rows are padded to 4 bytes.
    // Raises EInvalidGraphicOperation "Scan line index out of range".
    void* ScanLine(int y);
    int ScanLineBytes() const;

    // Transparent drawing treats TransparentColor as see-through. Until it
    // is set (tmAuto) it is the colour of the bottom-left pixel.
    TColor TransparentColor();
    void SetTransparentColor(TColor color);
    TTransparentMode TransparentMode() const { return transparentMode_; }
    void SetTransparentMode(TTransparentMode mode);

    // Turns the bitmap into a monochrome mask: pixels of color white, the
    // others black.
    void Mask(TColor color);

    void Assign(TPersistent* source) override;
    // BMP files of 1, 4, 8, 16, 24 or 32 bits, bottom-up or top-down.
    // 24 and 32 bits keep their format, the others become pf24bit (a
    // two-colour black-and-white file becomes pf1bit). A damaged or
    // truncated file raises EInvalidGraphic and leaves the bitmap as it was.
    void LoadFromStream(TStream& stream) override;
    // A BMP file in the bitmap's own format (bottom-up, as readers expect).
    void SaveToStream(TStream& stream) override;
    // A bitmap resource (RT_BITMAP) of the module; EResNotFound when absent.
    void LoadFromResourceName(HINSTANCE instance, const AnsiString& name);
    void LoadFromResourceID(HINSTANCE instance, int id);
    // "Data" of a form description: a 32-bit length and a BMP file.
    bool ReadBinaryProperty(const AnsiString& name, TStream& data) override;
    // Writes what ReadBinaryProperty reads.
    void WriteData(TStream& data);

protected:
    void Draw(TCanvas* canvas, const TRect& r) override;

private:
    class BitmapCanvas;
    friend class BitmapCanvas;
    friend class TCanvas;
    struct Image;
    void Replace(std::unique_ptr<Image> image);
    void Changed(TObject*);
    // Stretches source into r of dest, leaving the destination under
    // pixels of key.
    void DrawKeyed(HDC dest, const TRect& r, const TRect& source, TColor key);
    void LoadBmp(const unsigned char* data, std::size_t size);

    std::unique_ptr<Image> image_;
    int width_ = 0;
    int height_ = 0;
    TPixelFormat pixelFormat_ = pf32bit;
    TBitmapHandleType handleType_ = bmDIB;
    TColor transparentColor_ = clDefault;
    TTransparentMode transparentMode_ = tmAuto;
    std::unique_ptr<BitmapCanvas> canvas_;
};

PLATFORM_EXCEPTION(EResNotFound, Exception);

// An icon: the bytes of an .ico file (or a handle it was given), drawn at
// its own size or stretched.
class TIcon : public TGraphic {
    PLATFORM_CLASS(TIcon, TGraphic)
public:
    TIcon();
    ~TIcon() override;
    TIcon(const TIcon&) = delete;
    TIcon& operator=(const TIcon&) = delete;

    bool Empty() const override { return data_.empty() && !icon_; }
    int Width() const override { return width_; }
    int Height() const override { return height_; }
    // An icon's size comes from its image; these raise
    // EInvalidGraphicOperation "Cannot change the size of an icon".
    void SetWidth(int width) override;
    void SetHeight(int height) override;

    // Made from the file's image that suits the icon size best; owned.
    HICON Handle();
    // Takes ownership of an icon handle.
    void SetHandle(HICON icon);
    // A copy owned by the caller.
    HICON ReleaseHandle();

    void Assign(TPersistent* source) override;
    // An .ico file; raises EInvalidGraphic "Icon image is not valid".
    void LoadFromStream(TStream& stream) override;
    void SaveToStream(TStream& stream) override;
    bool ReadBinaryProperty(const AnsiString& name, TStream& data) override;

protected:
    void Draw(TCanvas* canvas, const TRect& r) override;

private:
    void Clear();
    std::vector<unsigned char> data_;
    HICON icon_ = nullptr;
    int width_ = 0;
    int height_ = 0;
};

// A picture of any graphic kind, owned by a control. OnChange fires when
// the picture really changes (assigning the same empty picture does not).
class TPicture : public TPersistent {
    PLATFORM_CLASS(TPicture, TPersistent)
public:
    TPicture();
    ~TPicture() override;
    TPicture(const TPicture&) = delete;
    TPicture& operator=(const TPicture&) = delete;

    // nullptr when the picture holds nothing.
    TGraphic* Graphic() const { return graphic_.get(); }
    // Keeps a copy of graphic (nullptr empties the picture).
    void SetGraphic(TGraphic* graphic);
    // The graphic as a bitmap: an empty one is made, replacing a graphic of
    // another kind, when the picture holds no bitmap.
    TBitmap* Bitmap();
    void SetBitmap(TBitmap* bitmap) { SetGraphic(bitmap); }
    TIcon* Icon();
    void SetIcon(TIcon* icon) { SetGraphic(icon); }
    int Width() const { return graphic_ ? graphic_->Width() : 0; }
    int Height() const { return graphic_ ? graphic_->Height() : 0; }

    // From a TPicture, a TGraphic or nullptr.
    void Assign(TPersistent* source) override;
    // .bmp or .ico by the file's extension; EInvalidGraphic
    // "Unknown picture file extension (.%s)" for others.
    void LoadFromFile(const AnsiString& fileName);
    void SaveToFile(const AnsiString& fileName);
    // "Data" of a form description: the graphic's class name as a short
    // string, then that graphic's own data.
    bool ReadBinaryProperty(const AnsiString& name, TStream& data) override;

    TNotifyEvent OnChange;

private:
    void Take(std::unique_ptr<TGraphic> graphic);
    void GraphicChanged(TObject*);
    void Changed();
    std::unique_ptr<TGraphic> graphic_;
};
