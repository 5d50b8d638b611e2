/*
 * Tests the graphics unit: colours and published properties, font, brush and pen handles, canvases
 * bound to their own or to borrowed DCs, bitmaps, BMP reading and writing, icons, pictures, form
 * descriptions and GDI object lifetimes. BMP and icon files are built byte by byte with Put16,
 * Put32 and MakeBmp, so the reader is checked against bytes that do not come from the unit's own
 * writer. The fixtures BorrowedDC, Drawing and TransparentDraw prepare a DC or bitmap for each
 * test. BmpLoading and BmpRejected run one body over tables of file variants. The last test
 * compares FreeGdiSlots before and after thousands of drawing cycles.
 */
#include "Graphics.h"

#include <windows.h>

#include "FormReader.h"
#include "GdiSlots.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <thread>
#include <vector>

namespace {

// Counts OnChange notifications. Event binds Hit to this instance, and each call adds one to
// count.
struct ChangeCounter {
    int count = 0;
    void Hit(TObject*) { ++count; }
    TNotifyEvent Event() { return TNotifyEvent(this, &ChangeCounter::Hit); }
};

// ---- BMP files written by hand, independent of the unit's writer ----------------

void Put16(std::vector<unsigned char>& out, unsigned v)
{
    // Writes little-endian, low byte first: 0x1234 gives 0x34 then 0x12. The casts keep only bits
    // 0-15.
    out.push_back(static_cast<unsigned char>(v));
    out.push_back(static_cast<unsigned char>(v >> 8));
}

// Low half first, so 0x11223344 lands in the buffer as 44 33 22 11, which is the byte order of
// every BMP and icon field.
void Put32(std::vector<unsigned char>& out, unsigned v)
{
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// Overwrites four bytes in place, in the same order as Put32. Indexing is unchecked, so at + 4
// must not exceed out.size().
void Patch32(std::vector<unsigned char>& out, std::size_t at, unsigned v)
{
    for (int i = 0; i < 4; ++i)
        out[at + i] = static_cast<unsigned char>(v >> (8 * i));
}

// A BMP of width x height; pixel(x, y) is a palette index for 1, 4 and 8
// bits and a TColor otherwise. Rows are stored bottom-up unless topDown.
std::vector<unsigned char> MakeBmp(int width, int height, int bpp, bool topDown, const std::vector<TColor>& palette,
                                   const std::function<unsigned(int, int)>& pixel)
{
    // Each row is padded to a multiple of four bytes. Width 5 at 24 bpp: (120 + 31) / 32 * 4 = 16
    // bytes. Width 5 at 1 bpp: (5 + 31) / 32 * 4 = 4 bytes.
    const unsigned stride = ((width * bpp + 31) / 32) * 4;
    const unsigned paletteBytes = static_cast<unsigned>(palette.size()) * 4;
    // The pixels start right after the 14-byte file header, the 40-byte info header and four bytes
    // per palette entry.
    const unsigned offBits = 14 + 40 + paletteBytes;
    std::vector<unsigned char> out;
    out.push_back('B');
    out.push_back('M');
    // File size. For the 4 x 4 image at 24 bpp that GoodBmp makes, the stride is 12, so the size
    // is 54 + 48 = 102.
    Put32(out, offBits + stride * height);
    Put32(out, 0);
    Put32(out, offBits);
    // Info header size. Counting from the 'B', the fields that follow sit at these offsets: width
    // 18, height 22, planes 26, bit count 28, compression 30, colours used 46. The Patch32 and
    // byte edits in the tests below use these offsets.
    Put32(out, 40);
    Put32(out, static_cast<unsigned>(width));
    // A negative height marks a top-down file. The cast gives its two's complement, so -3 is
    // written as 0xFFFFFFFD.
    Put32(out, static_cast<unsigned>(topDown ? -height : height));
    Put16(out, 1);
    Put16(out, static_cast<unsigned>(bpp));
    // Compression 0: the pixels are stored plainly.
    Put32(out, 0);
    Put32(out, stride * height);
    Put32(out, 2835);
    Put32(out, 2835);
    // The colours-used field equals the palette length, and is 0 for the true-colour cases that
    // pass an empty palette.
    Put32(out, static_cast<unsigned>(palette.size()));
    Put32(out, 0);
    // A TColor keeps red in the low byte and blue in bits 16-23, as ScanLinesAreTheExactPixels
    // shows. Swapping those two bytes and writing the result little-endian gives blue, green, red,
    // 0, the order of a palette entry.
    for (TColor c : palette)
        Put32(out, ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF));
    for (int row = 0; row < height; ++row) {
        // Rows are written in file order. For a bottom-up file the first stored row is y = height
        // - 1.
        const int y = topDown ? row : height - 1 - row;
        // A fresh zeroed row keeps the padding bytes at zero. It also lets the |= below combine
        // several indexes in one byte.
        std::vector<unsigned char> line(stride, 0);
        for (int x = 0; x < width; ++x) {
            const unsigned v = pixel(x, y);
            switch (bpp) {
            case 1:
            case 4:
            case 8: {
                // Pixels per byte: 8 at 1 bpp, 2 at 4 bpp, 1 at 8 bpp. The leftmost pixel takes
                // the highest bits. At 4 bpp, x = 0 is shifted by 4 and x = 1 by 0. At 1 bpp, x =
                // 5 is shifted by 8 - 6 = 2.
                const int perByte = 8 / bpp;
                line[x / perByte] |= static_cast<unsigned char>(v << (8 - bpp * (x % perByte + 1)));
                break;
            }
            case 16: {
                // Packs 5-5-5 with red in bits 10-14 and bit 15 left clear. Red comes from the
                // TColor's low byte. clRed (0xFF) gives r = 31 and p = 0x7C00, stored as 00 7C.
                const unsigned r = (v & 0xFF) >> 3, g = ((v >> 8) & 0xFF) >> 3, b = ((v >> 16) & 0xFF) >> 3;
                const unsigned p = (r << 10) | (g << 5) | b;
                line[2 * x] = static_cast<unsigned char>(p);
                line[2 * x + 1] = static_cast<unsigned char>(p >> 8);
                break;
            }
            // For 24 and 32 bpp the bytes go out blue, green, red, with blue taken from v >> 16.
            // At 32 bpp the fourth byte stays zero from the zeroed row.
            default: {
                const int size = bpp / 8;
                line[size * x] = static_cast<unsigned char>(v >> 16);
                line[size * x + 1] = static_cast<unsigned char>(v >> 8);
                line[size * x + 2] = static_cast<unsigned char>(v);
                break;
            }
            }
        }
        out.insert(out.end(), line.begin(), line.end());
    }
    return out;
}

// Rewinds the stream before loading, so LoadFromStream starts at the first byte. For empty input
// nothing is written, and the loader sees a zero-length stream.
void LoadBytes(TBitmap& bitmap, const std::vector<unsigned char>& bytes)
{
    TMemoryStream stream;
    if (!bytes.empty())
        stream.WriteBuffer(bytes.data(), static_cast<long long>(bytes.size()));
    stream.SetPosition(0);
    bitmap.LoadFromStream(stream);
}

// Sets the format first, then the size, then fills the whole area with the brush colour. The
// format defaults to pf32bit.
std::unique_ptr<TBitmap> SolidBitmap(int width, int height, TColor color, TPixelFormat format = pf32bit)
{
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetPixelFormat(format);
    bitmap->SetSize(width, height);
    bitmap->Canvas()->Brush()->SetColor(color);
    bitmap->Canvas()->FillRect(Rect(0, 0, width, height));
    return bitmap;
}

// ---- colours and published properties -----------------------------------------

TEST(GraphicsColor, SystemColoursResolveThroughTheSystem)
{
    // System colours are looked up through GetSysColor. Plain colours pass through unchanged, and
    // so does clNone.
    EXPECT_EQ(ColorToRGB(clBtnFace), static_cast<TColor>(GetSysColor(COLOR_BTNFACE)));
    EXPECT_EQ(ColorToRGB(clWindowText), static_cast<TColor>(GetSysColor(COLOR_WINDOWTEXT)));
    EXPECT_EQ(ColorToRGB(clPurple), 0x800080);
    EXPECT_EQ(ColorToRGB(clNone), clNone);
    // The system-colour form is the high bit plus the COLOR_ index, here COLOR_BTNFACE (15).
    EXPECT_EQ(clBtnFace, static_cast<TColor>(0x8000000F));
    EXPECT_EQ(clDefault, 0x20000000);
}

TEST(GraphicsColor, IdentifiersAreRegisteredForFormDescriptions)
{
    long long value = 0;
    // Identifiers are looked up under a type name, so the form reader can resolve them for a
    // property of that type.
    ASSERT_TRUE(IdentToIntOf("TColor", "clBtnFace", value));
    EXPECT_EQ(value, clBtnFace);
    // Matching ignores case. An unknown name returns false rather than throwing.
    ASSERT_TRUE(IdentToIntOf("TColor", "CLGREEN", value));
    EXPECT_EQ(value, 0x008000);
    EXPECT_FALSE(IdentToIntOf("TColor", "clNoSuchColour", value));
    // Charset identifiers are registered under TFontCharset, with the Windows value 134 for
    // GB2312_CHARSET.
    ASSERT_TRUE(IdentToIntOf("TFontCharset", "GB2312_CHARSET", value));
    EXPECT_EQ(value, 134);
}

TEST(GraphicsPublished, FontPropertiesAreSetByName)
{
    TFont font;
    // A published property carries its type name, which is how form text knows to read "clBtnFace"
    // as a colour.
    const TPropInfo* color = GetPropInfo(&font, "Color");
    ASSERT_NE(color, nullptr);
    EXPECT_EQ(color->TypeName, "TColor");
    EXPECT_TRUE(SetOrdProp(&font, "Color", clBtnFace));
    EXPECT_EQ(font.Color(), clBtnFace);
    EXPECT_TRUE(SetStrProp(&font, "Name", "Tahoma"));
    EXPECT_EQ(font.Name(), "Tahoma");
    // Height and Size are two views of one value. The expected pairs agree with a conversion at 96
    // pixels per inch: 13 * 72 / 96 = 9.75 rounds to 10, and 8 * 96 / 72 ≈ 10.67 gives height -11.
    EXPECT_TRUE(SetOrdProp(&font, "Height", -13));
    EXPECT_EQ(font.Size(), 10);
    EXPECT_TRUE(SetOrdProp(&font, "Size", 8));
    EXPECT_EQ(font.Height(), -11);
    EXPECT_TRUE(SetOrdProp(&font, "Charset", GB2312_CHARSET));
    EXPECT_EQ(font.Charset(), GB2312_CHARSET);
    // Set text is parsed with spaces after the commas, but GetSetProp writes it without them, so
    // the text does not round-trip byte for byte.
    EXPECT_TRUE(SetSetProp(&font, "Style", "[fsBold, fsStrikeOut]"));
    EXPECT_EQ(font.Style(), TFontStyles({fsBold, fsStrikeOut}));
    EXPECT_EQ(GetSetProp(&font, "Style"), "[fsBold,fsStrikeOut]");
}

TEST(GraphicsPublished, BrushAndPenPropertiesAreSetByName)
{
    TBrush brush;
    // Enumeration properties are set by the identifier's name, not its number.
    EXPECT_TRUE(SetEnumProp(&brush, "Style", "bsClear"));
    EXPECT_EQ(brush.Style(), bsClear);
    EXPECT_EQ(GetPropInfo(&brush, "Color")->TypeName, "TColor");
    TPen pen;
    EXPECT_TRUE(SetEnumProp(&pen, "Mode", "pmXor"));
    EXPECT_EQ(pen.Mode(), pmXor);
    EXPECT_TRUE(SetOrdProp(&pen, "Color", clRed));
    EXPECT_EQ(pen.Color(), clRed);
}

// ---- drawing tools --------------------------------------------------------------

TEST(GraphicsTools, FontHandleIsRemadeAfterAChange)
{
    TFont font;
    ChangeCounter changes;
    font.OnChange = changes.Event();
    LOGFONTW lf{};
    // A new font already has a handle: normal weight and height -11.
    ASSERT_NE(GetObjectW(font.Handle(), sizeof lf, &lf), 0);
    EXPECT_EQ(lf.lfWeight, FW_NORMAL);
    EXPECT_EQ(lf.lfHeight, -11);

    // Style and the first SetHeight each report a change. The repeated SetHeight(-20) keeps the
    // same value and is expected to fire nothing, hence count 2.
    font.SetStyle({fsBold, fsItalic});
    font.SetHeight(-20);
    font.SetHeight(-20);
    EXPECT_EQ(changes.count, 2);
    // Handle is read again after the changes, and it reflects them, so the handle is remade from
    // the new attributes.
    ASSERT_NE(GetObjectW(font.Handle(), sizeof lf, &lf), 0);
    EXPECT_EQ(lf.lfWeight, FW_BOLD);
    EXPECT_TRUE(lf.lfItalic);
    EXPECT_EQ(lf.lfHeight, -20);

    TFont copy;
    // Assign copies the attributes into the second font, which builds its own handle from them.
    copy.Assign(&font);
    ASSERT_NE(GetObjectW(copy.Handle(), sizeof lf, &lf), 0);
    EXPECT_EQ(lf.lfHeight, -20);
    TPen pen;
    // Assigning from a graphics object of another kind raises EConvertError.
    EXPECT_THROW(copy.Assign(&pen), EConvertError);
}

TEST(GraphicsTools, FontTakesOverAnotherFontsAttributes)
{
    LOGFONTW lf{};
    lf.lfHeight = -15;
    lf.lfWeight = FW_BOLD;
    lf.lfUnderline = TRUE;
    lf.lfCharSet = GB2312_CHARSET;
    wcscpy(lf.lfFaceName, L"\x5b8b\x4f53");
    HFONT system = CreateFontIndirectW(&lf);
    TFont font;
    // SetHandle copies the attributes into a handle of the font's own, different from the one
    // given. That is why the test may delete the system font before reading Height, Style, Charset
    // and Name.
    font.SetHandle(system);
    EXPECT_NE(font.Handle(), system);
    DeleteObject(system);
    EXPECT_EQ(font.Height(), -15);
    EXPECT_EQ(font.Style(), TFontStyles({fsBold, fsUnderline}));
    EXPECT_EQ(font.Charset(), GB2312_CHARSET);
    EXPECT_EQ(font.Name(), "宋体");
}

TEST(GraphicsTools, BrushHandleFollowsColourAndStyle)
{
    TBrush brush;
    LOGBRUSH lb{};
    // A new brush is solid white.
    ASSERT_NE(GetObjectW(brush.Handle(), sizeof lb, &lb), 0);
    EXPECT_EQ(lb.lbStyle, static_cast<UINT>(BS_SOLID));
    EXPECT_EQ(lb.lbColor, RGB(255, 255, 255));

    brush.SetColor(clBtnFace);
    ASSERT_NE(GetObjectW(brush.Handle(), sizeof lb, &lb), 0);
    // The system colour is resolved before the brush is created, so the GDI brush holds the RGB
    // value.
    EXPECT_EQ(lb.lbColor, GetSysColor(COLOR_BTNFACE));

    // bsClear maps to BS_HOLLOW. Hatch styles map to BS_HATCHED with the matching HS_ code, as
    // bsCross shows.
    brush.SetStyle(bsClear);
    ASSERT_NE(GetObjectW(brush.Handle(), sizeof lb, &lb), 0);
    EXPECT_EQ(lb.lbStyle, static_cast<UINT>(BS_HOLLOW));

    brush.SetStyle(bsCross);
    ASSERT_NE(GetObjectW(brush.Handle(), sizeof lb, &lb), 0);
    EXPECT_EQ(lb.lbStyle, static_cast<UINT>(BS_HATCHED));
    EXPECT_EQ(lb.lbHatch, static_cast<ULONG_PTR>(HS_CROSS));

    // A colour makes a clear brush solid again, as form code expects.
    brush.SetStyle(bsClear);
    brush.SetColor(clRed);
    EXPECT_EQ(brush.Style(), bsSolid);
}

TEST(GraphicsTools, PatternBrushPaintsItsBitmap)
{
    // The pattern is 8 x 8 red with blue only at (0, 0).
    auto pattern = SolidBitmap(8, 8, clRed);
    pattern->Canvas()->SetPixels(0, 0, clBlue);
    auto target = SolidBitmap(16, 16, clWhite);
    target->Canvas()->Brush()->SetBitmap(pattern.get());
    // The pattern bitmap is destroyed before the fill, so the brush must not depend on it
    // afterwards.
    pattern.reset();
    target->Canvas()->FillRect(Rect(0, 0, 16, 16));
    EXPECT_EQ(target->Canvas()->Pixels(0, 0), clBlue);
    // The tile repeats every 8 pixels, so the blue corner shows again at (8, 8).
    EXPECT_EQ(target->Canvas()->Pixels(8, 8), clBlue);
    EXPECT_EQ(target->Canvas()->Pixels(3, 5), clRed);
}

// ---- canvas ----------------------------------------------------------------------

// A memory DC with a 32-bit picture, owned by the test, to bind canvases to.
class BorrowedDC : public ::testing::Test {
protected:
    // Makes a memory DC with a 32 x 32 top-down DIB selected, then records the font, pen and brush
    // the DC holds at that point. Tests compare against these to prove a canvas puts them back.
    void SetUp() override
    {
        dc_ = CreateCompatibleDC(nullptr);
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = 32;
        info.bmiHeader.biHeight = -32;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        bitmap_ = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        oldBitmap_ = SelectObject(dc_, bitmap_);
        font_ = GetCurrentObject(dc_, OBJ_FONT);
        pen_ = GetCurrentObject(dc_, OBJ_PEN);
        brush_ = GetCurrentObject(dc_, OBJ_BRUSH);
    }
    // The original bitmap is selected back before the DIB is deleted, because GDI does not delete
    // a bitmap that is still selected into a DC.
    void TearDown() override
    {
        SelectObject(dc_, oldBitmap_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
    }
    void ExpectOriginalObjects()
    {
        EXPECT_EQ(GetCurrentObject(dc_, OBJ_FONT), font_);
        EXPECT_EQ(GetCurrentObject(dc_, OBJ_PEN), pen_);
        EXPECT_EQ(GetCurrentObject(dc_, OBJ_BRUSH), brush_);
    }
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ oldBitmap_ = nullptr;
    HGDIOBJ font_ = nullptr;
    HGDIOBJ pen_ = nullptr;
    HGDIOBJ brush_ = nullptr;
};

TEST_F(BorrowedDC, UnbindingRestoresTheDCsObjects)
{
    TCanvas canvas;
    // An unbound canvas has no DC to return, so Handle raises.
    EXPECT_THROW(canvas.Handle(), EInvalidOperation);
    canvas.SetHandle(dc_);
    EXPECT_EQ(canvas.Handle(), dc_);
    // Binding selects the canvas's font, pen and brush into the borrowed DC.
    EXPECT_EQ(GetCurrentObject(dc_, OBJ_FONT), canvas.Font()->Handle());
    EXPECT_EQ(GetCurrentObject(dc_, OBJ_PEN), canvas.Pen()->Handle());
    EXPECT_EQ(GetCurrentObject(dc_, OBJ_BRUSH), canvas.Brush()->Handle());
    // Unbinding restores the DC's own objects without deleting the DC, which the fixture still
    // owns.
    canvas.SetHandle(nullptr);
    ExpectOriginalObjects();
}

TEST_F(BorrowedDC, DestroyingABoundCanvasRestoresTheDC)
{
    {
        TCanvas canvas;
        canvas.SetHandle(dc_);
        // Drawing pulls the tools into the DC. The destructor must still deselect them before
        // their handles are freed.
        canvas.TextOut(0, 0, "x");
        canvas.LineTo(5, 5);
    }
    ExpectOriginalObjects();
}

TEST_F(BorrowedDC, AChangedToolIsDeselectedBeforeItsHandleGoes)
{
    TCanvas canvas;
    canvas.SetHandle(dc_);
    // Handle is read first so the tools are selected before they change.
    canvas.Handle();
    canvas.Font()->SetHeight(-30);
    canvas.Brush()->SetColor(clRed);
    canvas.Pen()->SetWidth(3);
    // Each change deselects the old tool from the DC at once. Otherwise the DC would keep a handle
    // the tool is about to free.
    ExpectOriginalObjects();
    // The next drawing call selects the remade brush, so the DC now holds a red brush.
    canvas.FillRect(Rect(0, 0, 4, 4));
    LOGBRUSH lb{};
    ASSERT_NE(GetObjectW(GetCurrentObject(dc_, OBJ_BRUSH), sizeof lb, &lb), 0);
    EXPECT_EQ(lb.lbColor, RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(dc_, 1, 1), RGB(255, 0, 0));
    canvas.SetHandle(nullptr);
    ExpectOriginalObjects();
}

TEST_F(BorrowedDC, BrushTakenFromTheDCPaintsItsColour)
{
    // The DC already holds a green brush that the test owns.
    HBRUSH green = CreateSolidBrush(RGB(0, 128, 0));
    HGDIOBJ old = SelectObject(dc_, green);
    {
        TCanvas canvas;
        canvas.SetHandle(dc_);
        // The canvas brush adopts the DC's current brush. FrameRect then paints in that brush's
        // green.
        canvas.Brush()->SetHandle(static_cast<HBRUSH>(GetCurrentObject(dc_, OBJ_BRUSH)));
        canvas.FrameRect(Rect(0, 0, 10, 10));
        EXPECT_EQ(canvas.Pixels(0, 5), clGreen);
    }
    // After the canvas goes away the DC holds the test's green brush again. The test deletes it
    // after switching back.
    EXPECT_EQ(GetCurrentObject(dc_, OBJ_BRUSH), green);
    SelectObject(dc_, old);
    DeleteObject(green);
}

// A 40 x 20 white bitmap to draw on.
class Drawing : public ::testing::Test {
protected:
    // Each test gets a fresh 40 x 20 white bitmap.
    void SetUp() override { bitmap_ = SolidBitmap(40, 20, clWhite); }
    TCanvas* Canvas() { return bitmap_->Canvas(); }
    // Counts the pixels of a half-open rectangle that equal color, reading each pixel through the
    // canvas.
    int CountPixels(const TRect& r, TColor color)
    {
        int n = 0;
        for (int y = r.Top; y < r.Bottom; ++y)
            for (int x = r.Left; x < r.Right; ++x)
                n += Canvas()->Pixels(x, y) == color;
        return n;
    }
    std::unique_ptr<TBitmap> bitmap_;
};

TEST_F(Drawing, LinesLeaveTheirEndPointUnpainted)
{
    Canvas()->Pen()->SetColor(clBlack);
    Canvas()->MoveTo(2, 5);
    Canvas()->LineTo(20, 5);
    // LineTo moves the pen to the end point but paints up to one pixel before it: (19, 5) is
    // black, (20, 5) is white.
    EXPECT_EQ(Canvas()->PenPos(), Point(20, 5));
    EXPECT_EQ(Canvas()->Pixels(2, 5), clBlack);
    EXPECT_EQ(Canvas()->Pixels(19, 5), clBlack);
    EXPECT_EQ(Canvas()->Pixels(20, 5), clWhite);
    EXPECT_EQ(Canvas()->Pixels(10, 6), clWhite);
    Canvas()->Pen()->SetColor(clBlue);
    // Only the final vertex is left out. The corner (30, 10) is painted by the second segment.
    Canvas()->Polyline({{30, 0}, {30, 10}, {35, 10}});
    EXPECT_EQ(Canvas()->Pixels(30, 9), clBlue);
    EXPECT_EQ(Canvas()->Pixels(34, 10), clBlue);
    EXPECT_EQ(Canvas()->Pixels(35, 10), clWhite);
}

// On black, an XOR pen in white paints the border white. The clear brush leaves the inside black.
// Drawing the same rectangle again turns the border back to black.
TEST_F(Drawing, XorPenTogglesAndClearBrushLeavesTheInside)
{
    Canvas()->Brush()->SetColor(clBlack);
    Canvas()->FillRect(Rect(0, 0, 40, 20));
    Canvas()->Pen()->SetMode(pmXor);
    Canvas()->Pen()->SetColor(clWhite);
    Canvas()->Brush()->SetStyle(bsClear);
    Canvas()->Rectangle(0, 0, 40, 20);
    EXPECT_EQ(Canvas()->Pixels(0, 0), clWhite);
    EXPECT_EQ(Canvas()->Pixels(39, 19), clWhite);
    EXPECT_EQ(Canvas()->Pixels(20, 10), clBlack);
    Canvas()->Rectangle(0, 0, 40, 20);
    EXPECT_EQ(Canvas()->Pixels(0, 0), clBlack);
}

TEST_F(Drawing, Frame3DDrawsLightAndDarkEdgesAndShrinksTheRectangle)
{
    TRect r = Rect(0, 0, 10, 10);
    // Top and left edges take the first colour. Right and bottom take the second, including the
    // corners (9, 0) and (0, 9).
    Frame3D(Canvas(), r, clRed, clBlue, 1);
    // The rectangle shrinks by the width on every side: (0, 0, 10, 10) becomes (1, 1, 9, 9). A
    // second call with width 2 gives (3, 3, 7, 7).
    EXPECT_EQ(r, Rect(1, 1, 9, 9));
    EXPECT_EQ(Canvas()->Pixels(0, 0), clRed);
    EXPECT_EQ(Canvas()->Pixels(5, 0), clRed);
    EXPECT_EQ(Canvas()->Pixels(0, 5), clRed);
    EXPECT_EQ(Canvas()->Pixels(9, 0), clBlue);
    EXPECT_EQ(Canvas()->Pixels(9, 5), clBlue);
    EXPECT_EQ(Canvas()->Pixels(5, 9), clBlue);
    EXPECT_EQ(Canvas()->Pixels(0, 9), clBlue);
    EXPECT_EQ(Canvas()->Pixels(5, 5), clWhite);
    Frame3D(Canvas(), r, clGreen, clGreen, 2);
    EXPECT_EQ(r, Rect(3, 3, 7, 7));
    EXPECT_EQ(Canvas()->Pixels(2, 2), clGreen);
}

TEST_F(Drawing, TextStaysInsideItsExtent)
{
    Canvas()->Font()->SetHeight(-16);
    Canvas()->Font()->SetColor(clBlack);
    const TPoint extent = Canvas()->TextExtent("HW");
    EXPECT_GT(extent.X, 8);
    EXPECT_GT(extent.Y, 10);
    Canvas()->TextOut(2, 1, "HW");
    // Bounds builds the rectangle from an origin and a size. At least 10 pixels inside it must
    // change, and none outside it.
    const TRect box = Bounds(2, 1, extent.X, extent.Y);
    EXPECT_LT(CountPixels(box, clWhite), extent.X * extent.Y - 10);
    int outside = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x)
            outside += !box.Contains(Point(x, y)) && Canvas()->Pixels(x, y) != clWhite;
    EXPECT_EQ(outside, 0);
}

// The whole bitmap is red first. With bsClear the text background is not painted, so the text box
// holds only red and glyph pixels, never the white of the bitmap.
TEST_F(Drawing, TextOverAClearBrushKeepsTheBackground)
{
    Canvas()->Brush()->SetColor(clRed);
    Canvas()->FillRect(Rect(0, 0, 40, 20));
    Canvas()->Brush()->SetStyle(bsClear);
    Canvas()->Font()->SetColor(clBlack);
    Canvas()->TextOut(1, 1, "ii");
    const TRect box = Bounds(1, 1, Canvas()->TextWidth("ii"), Canvas()->TextHeight("ii"));
    EXPECT_GT(CountPixels(box, clRed), 0);
    EXPECT_EQ(CountPixels(box, clWhite), 0);
}

TEST_F(Drawing, ChineseTextIsMeasuredAndDrawn)
{
    Canvas()->Font()->SetColor(clBlack);
    Canvas()->Font()->SetHeight(-14);
    // TextWidth takes narrow text containing CJK characters. Two characters must measure wider
    // than one.
    const int one = Canvas()->TextWidth("中");
    EXPECT_GT(one, 0);
    EXPECT_GT(Canvas()->TextWidth("中文"), one);
    Canvas()->TextOut(0, 0, "中文");
    EXPECT_GT(CountPixels(Rect(0, 0, 40, 20), clWhite), 0);
    EXPECT_LT(CountPixels(Rect(0, 0, 40, 20), clWhite), 40 * 20);
}

TEST_F(Drawing, RoundRectLeavesItsCorners)
{
    Canvas()->Pen()->SetColor(clBlack);
    Canvas()->Brush()->SetColor(clYellow);
    // Corner radius 8: (0, 0) lies outside the rounded corner and stays white. The edge midpoints
    // get the black pen, and the centre the yellow brush.
    Canvas()->RoundRect(0, 0, 20, 20, 8, 8);
    EXPECT_EQ(Canvas()->Pixels(0, 0), clWhite);
    EXPECT_EQ(Canvas()->Pixels(10, 0), clBlack);
    EXPECT_EQ(Canvas()->Pixels(0, 10), clBlack);
    EXPECT_EQ(Canvas()->Pixels(10, 10), clYellow);
}

TEST_F(Drawing, BrushCopyShowsTheBrushUnderTheKeyColour)
{
    auto picture = SolidBitmap(2, 2, clTeal);
    picture->Canvas()->SetPixels(1, 1, clRed);
    Canvas()->Brush()->SetColor(clLime);
    // The 2 x 2 picture is stretched onto 4 x 4. Its teal pixels show the lime brush, and the red
    // pixel covers (2..3, 2..3). (4, 4) lies outside the destination.
    Canvas()->BrushCopy(Rect(0, 0, 4, 4), picture.get(), Rect(0, 0, 2, 2), clTeal);
    EXPECT_EQ(Canvas()->Pixels(0, 0), clLime);
    EXPECT_EQ(Canvas()->Pixels(3, 3), clRed);
    EXPECT_EQ(Canvas()->Pixels(4, 4), clWhite);
    // With a clear brush, key pixels leave the destination as it was (white). Pixels that are not
    // the key colour are copied, as the teal at (12, 0) shows.
    Canvas()->Brush()->SetStyle(bsClear);
    Canvas()->BrushCopy(Rect(10, 0, 11, 1), picture.get(), Rect(1, 1, 2, 2), clRed);
    Canvas()->BrushCopy(Rect(12, 0, 13, 1), picture.get(), Rect(0, 0, 1, 1), clRed);
    EXPECT_EQ(Canvas()->Pixels(10, 0), clWhite);
    EXPECT_EQ(Canvas()->Pixels(12, 0), clTeal);
}

TEST_F(Drawing, FocusRectangleAndPixels)
{
    Canvas()->SetPixels(3, 4, clTeal);
    EXPECT_EQ(Canvas()->Pixels(3, 4), clTeal);
    // Only the dotted frame is drawn, inverting the white it lies on. The inside at (15, 7) is
    // untouched.
    Canvas()->DrawFocusRect(Rect(10, 2, 20, 12));
    EXPECT_EQ(Canvas()->Pixels(15, 7), clWhite);
    EXPECT_GT(CountPixels(Rect(10, 2, 20, 3), clBlack), 0);
}

TEST_F(Drawing, CopyRectStretchesWithTheCopyMode)
{
    auto source = SolidBitmap(2, 2, clRed);
    source->Canvas()->SetPixels(1, 1, clBlue);
    // The 2 x 2 source stretched to 4 x 4 puts its blue pixel over (2..3, 2..3).
    Canvas()->CopyRect(Rect(0, 0, 4, 4), source->Canvas(), Rect(0, 0, 2, 2));
    EXPECT_EQ(Canvas()->Pixels(0, 0), clRed);
    EXPECT_EQ(Canvas()->Pixels(3, 3), clBlue);
    EXPECT_EQ(Canvas()->Pixels(2, 2), clBlue);
    // Tracing (10, 0): white AND red gives red, and red AND red stays red. Then XOR with
    // cmSrcInvert: red XOR red gives black.
    Canvas()->SetCopyMode(cmSrcAnd);
    Canvas()->CopyRect(Rect(10, 0, 12, 2), source->Canvas(), Rect(0, 0, 2, 2));
    EXPECT_EQ(Canvas()->Pixels(10, 0), clRed);
    Canvas()->CopyRect(Rect(10, 0, 12, 2), source->Canvas(), Rect(0, 0, 2, 2));
    Canvas()->SetCopyMode(cmSrcInvert);
    Canvas()->CopyRect(Rect(10, 0, 12, 2), source->Canvas(), Rect(0, 0, 2, 2));
    EXPECT_EQ(Canvas()->Pixels(10, 0), clBlack);
}

TEST_F(Drawing, BitmapCanvasReportsChanges)
{
    ChangeCounter changes;
    bitmap_->OnChange = changes.Event();
    // Each drawing call on a bitmap's canvas fires the bitmap's OnChange once and marks it
    // modified.
    Canvas()->FillRect(Rect(0, 0, 2, 2));
    Canvas()->TextOut(0, 0, "a");
    EXPECT_EQ(changes.count, 2);
    EXPECT_TRUE(bitmap_->Modified());
}

TEST(GraphicsCanvas, LockIsReentrantAndCounted)
{
    TCanvas canvas;
    canvas.Lock();
    // Locks nest per thread. Another thread's TryLock fails while they are held.
    canvas.Lock();
    EXPECT_EQ(canvas.LockCount(), 2);
    bool otherThreadGotIt = true;
    std::thread([&] { otherThreadGotIt = canvas.TryLock(); }).join();
    EXPECT_FALSE(otherThreadGotIt);
    // The owning thread's TryLock succeeds and raises the count to 3, hence three Unlocks to reach
    // 0.
    EXPECT_TRUE(canvas.TryLock());
    canvas.Unlock();
    canvas.Unlock();
    canvas.Unlock();
    EXPECT_EQ(canvas.LockCount(), 0);
}

// ---- bitmaps ---------------------------------------------------------------------

TEST(GraphicsBitmap, NewBitmapsAreWhite32BitDibs)
{
    TBitmap bitmap;
    EXPECT_TRUE(bitmap.Empty());
    // A new bitmap has no size and no handle until one is set.
    EXPECT_EQ(bitmap.Handle(), nullptr);
    bitmap.SetSize(3, 2);
    EXPECT_EQ(bitmap.PixelFormat(), pf32bit);
    DIBSECTION dib{};
    ASSERT_EQ(GetObjectW(bitmap.Handle(), sizeof dib, &dib), static_cast<int>(sizeof dib));
    EXPECT_EQ(dib.dsBmih.biBitCount, 32);
    EXPECT_EQ(dib.dsBm.bmBits, bitmap.ScanLine(0));
    EXPECT_EQ(bitmap.Canvas()->Pixels(2, 1), clWhite);
}

TEST(GraphicsBitmap, ScanLinesAreTheExactPixels)
{
    TBitmap bitmap;
    bitmap.SetSize(5, 3);
    auto* row = static_cast<unsigned char*>(bitmap.ScanLine(2));
    // Pixel 4 of a 32-bit row starts at byte 16, stored blue, green, red. So 0x56 is red and
    // appears in the low byte of the TColor.
    row[4 * 4 + 0] = 0x12;  // blue
    row[4 * 4 + 1] = 0x34;  // green
    row[4 * 4 + 2] = 0x56;  // red
    EXPECT_EQ(bitmap.Canvas()->Pixels(4, 2), 0x123456);
    bitmap.Canvas()->SetPixels(0, 0, 0xABCDEF);
    row = static_cast<unsigned char*>(bitmap.ScanLine(0));
    // 0xABCDEF has red 0xEF and blue 0xAB, so byte 0 (blue) is 0xAB and byte 2 (red) is 0xEF.
    EXPECT_EQ(row[0], 0xAB);
    EXPECT_EQ(row[2], 0xEF);
    // Rows outside 0..height-1 raise instead of returning a pointer.
    EXPECT_THROW(bitmap.ScanLine(3), EInvalidGraphicOperation);
    EXPECT_THROW(bitmap.ScanLine(-1), EInvalidGraphicOperation);

    bitmap.SetPixelFormat(pf24bit);
    // Converting keeps the pixels. A 24-bit row of 5 pixels is 15 bytes, padded to 16.
    EXPECT_EQ(bitmap.ScanLineBytes(), 16);
    row = static_cast<unsigned char*>(bitmap.ScanLine(2));
    // At 24 bits pixel 4 starts at byte 12, and its red byte is at 14.
    EXPECT_EQ(row[3 * 4 + 2], 0x56);
    EXPECT_EQ(bitmap.Canvas()->Pixels(0, 0), 0xABCDEF);
}

TEST(GraphicsBitmap, HandleLeavesTheCanvasSoOthersCanUseIt)
{
    auto bitmap = SolidBitmap(4, 2, clRed);
    // Reading the canvas handle selects the bitmap into the canvas's DC. bitmap->Handle() must
    // hand it out deselected, or GetDIBits and SelectObject below would fail.
    bitmap->Canvas()->Handle();
    HBITMAP handle = bitmap->Handle();
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = 4;
    info.bmiHeader.biHeight = 2;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    std::uint32_t pixels[8] = {};
    HDC screen = GetDC(nullptr);
    // A positive biHeight asks for a bottom-up copy, so pixels[0] is the bottom-left pixel. In a
    // 32-bit DIB word, red reads as 0xFF0000.
    EXPECT_EQ(GetDIBits(screen, handle, 0, 2, pixels, &info, DIB_RGB_COLORS), 2);
    ReleaseDC(nullptr, screen);
    EXPECT_EQ(pixels[0] & 0xFFFFFF, 0xFF0000u);
    HDC other = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(other, handle);
    EXPECT_NE(old, nullptr);
    EXPECT_EQ(GetPixel(other, 3, 1), RGB(255, 0, 0));
    SelectObject(other, old);
    DeleteDC(other);
    // The canvas can take the bitmap back and draw after another DC has released it.
    bitmap->Canvas()->SetPixels(0, 0, clBlue);
    EXPECT_EQ(bitmap->Canvas()->Pixels(0, 0), clBlue);
}

TEST(GraphicsBitmap, MaskServesMaskBlt)
{
    auto picture = SolidBitmap(4, 4, clFuchsia);
    picture->Canvas()->SetPixels(1, 1, clRed);
    TBitmap mask;
    // The mask is built from a copy, so the picture keeps its colours for MaskBlt.
    mask.Assign(picture.get());
    mask.Mask(clFuchsia);
    auto dest = SolidBitmap(4, 4, clBlue);
    // White mask bits keep the destination, black ones take the source.
    MaskBlt(dest->Canvas()->Handle(), 0, 0, 4, 4, picture->Canvas()->Handle(), 0, 0, mask.Handle(), 0, 0,
            MAKEROP4(0xAA0029, SRCCOPY));
    EXPECT_EQ(dest->Canvas()->Pixels(0, 0), clBlue);
    EXPECT_EQ(dest->Canvas()->Pixels(1, 1), clRed);
}

TEST(GraphicsBitmap, ResizingKeepsTheTopLeftAndFillsWhite)
{
    auto bitmap = SolidBitmap(4, 4, clRed);
    // Resizing keeps the overlapping top-left pixels, and fills the new area white.
    bitmap->SetSize(6, 2);
    EXPECT_EQ(bitmap->Width(), 6);
    EXPECT_EQ(bitmap->Canvas()->Pixels(3, 1), clRed);
    EXPECT_EQ(bitmap->Canvas()->Pixels(5, 0), clWhite);
    // A zero width empties the bitmap and frees its handle.
    bitmap->SetWidth(0);
    EXPECT_TRUE(bitmap->Empty());
    EXPECT_EQ(bitmap->Handle(), nullptr);
}

TEST(GraphicsBitmap, AssignIsADeepCopy)
{
    auto original = SolidBitmap(3, 3, clGreen, pf24bit);
    original->SetTransparent(true);
    original->SetTransparentColor(clGreen);
    TBitmap copy;
    // Assign copies pixels, pixel format and transparency into a handle of its own. Setting a
    // transparent colour earlier made the mode tmFixed, and the copy keeps that.
    copy.Assign(original.get());
    copy.Canvas()->SetPixels(1, 1, clRed);
    EXPECT_EQ(original->Canvas()->Pixels(1, 1), clGreen);
    EXPECT_EQ(copy.Canvas()->Pixels(0, 0), clGreen);
    EXPECT_EQ(copy.PixelFormat(), pf24bit);
    EXPECT_TRUE(copy.Transparent());
    EXPECT_EQ(copy.TransparentMode(), tmFixed);
    EXPECT_NE(copy.Handle(), original->Handle());
    // Assigning nullptr empties the target.
    copy.Assign(nullptr);
    EXPECT_TRUE(copy.Empty());
}

TEST(GraphicsBitmap, MaskAndMonochrome)
{
    auto bitmap = SolidBitmap(4, 2, clFuchsia);
    bitmap->Canvas()->SetPixels(1, 0, clRed);
    bitmap->Canvas()->SetPixels(2, 1, clWhite);
    TBitmap mono;
    // This copy is taken before Mask converts the original in place.
    mono.Assign(bitmap.get());

    // Mask turns the bitmap into 1 bit per pixel. The key colour becomes white and every other
    // colour black, including the white pixel at (2, 1).
    bitmap->Mask(0xFF00FF);
    EXPECT_EQ(bitmap->PixelFormat(), pf1bit);
    EXPECT_TRUE(bitmap->Monochrome());
    EXPECT_EQ(bitmap->Canvas()->Pixels(0, 0), clWhite);
    EXPECT_EQ(bitmap->Canvas()->Pixels(1, 0), clBlack);
    EXPECT_EQ(bitmap->Canvas()->Pixels(2, 1), clBlack);
    BITMAP bm{};
    ASSERT_NE(GetObjectW(bitmap->Handle(), sizeof bm, &bm), 0);
    EXPECT_EQ(bm.bmBitsPixel, 1);

    // Monochrome conversion keeps white as white and turns fuchsia black. Converting back gives
    // pf32bit with those black and white pixels.
    mono.SetMonochrome(true);
    EXPECT_EQ(mono.Canvas()->Pixels(0, 0), clBlack);
    EXPECT_EQ(mono.Canvas()->Pixels(2, 1), clWhite);
    mono.SetMonochrome(false);
    EXPECT_EQ(mono.PixelFormat(), pf32bit);
    EXPECT_EQ(mono.Canvas()->Pixels(2, 1), clWhite);
}

TEST(GraphicsBitmap, TransparentColourIsTheBottomLeftPixelUntilSet)
{
    auto bitmap = SolidBitmap(3, 3, clRed);
    bitmap->Canvas()->SetPixels(0, 2, clLime);
    // In tmAuto the key is the bottom-left pixel (0, height - 1), here lime.
    EXPECT_EQ(bitmap->TransparentMode(), tmAuto);
    EXPECT_EQ(bitmap->TransparentColor(), clLime);
    // Setting a colour switches the mode to tmFixed. Switching back to tmAuto returns to the
    // bottom-left pixel.
    bitmap->SetTransparentColor(clFuchsia);
    EXPECT_EQ(bitmap->TransparentMode(), tmFixed);
    EXPECT_EQ(bitmap->TransparentColor(), clFuchsia);
    bitmap->SetTransparentMode(tmAuto);
    EXPECT_EQ(bitmap->TransparentColor(), clLime);
}

// A source with key-coloured corners drawn over a blue destination.
class TransparentDraw : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The source is 4 x 3 fuchsia with red at (1, 1) and (2, 1) and yellow at (3, 0). Its
        // bottom-left pixel is fuchsia, so fuchsia is the automatic key.
        source_ = SolidBitmap(4, 3, clFuchsia);
        source_->Canvas()->SetPixels(1, 1, clRed);
        source_->Canvas()->SetPixels(2, 1, clRed);
        source_->Canvas()->SetPixels(3, 0, clYellow);
        source_->SetTransparent(true);
    }
    std::unique_ptr<TBitmap> source_;
};

TEST_F(TransparentDraw, KeyPixelsKeepTheDestination)
{
    // Drawn at (2, 2): source (0, 0) maps to (2, 2), key, so it shows blue. (1, 1) maps to (3, 3),
    // red. (3, 0) maps to (5, 2), yellow. (3, 2) maps to (5, 4), key. Column 6 is beyond the
    // source. Both destination depths are checked.
    for (TPixelFormat format : {pf32bit, pf24bit}) {
        auto dest = SolidBitmap(10, 10, clBlue, format);
        dest->Canvas()->Draw(2, 2, source_.get());
        EXPECT_EQ(dest->Canvas()->Pixels(2, 2), clBlue) << format;
        EXPECT_EQ(dest->Canvas()->Pixels(3, 3), clRed);
        EXPECT_EQ(dest->Canvas()->Pixels(4, 3), clRed);
        EXPECT_EQ(dest->Canvas()->Pixels(5, 2), clYellow);
        EXPECT_EQ(dest->Canvas()->Pixels(5, 4), clBlue);
        EXPECT_EQ(dest->Canvas()->Pixels(6, 2), clBlue);
    }
}

TEST_F(TransparentDraw, FixedKeyAndStretching)
{
    // With red as the fixed key, fuchsia becomes opaque. Stretching 4 x 3 onto 8 x 6 doubles each
    // pixel, so the red source pixels cover x 2..5, y 2..3 and show blue. (7, 1) comes from the
    // yellow (3, 0).
    source_->SetTransparentColor(clRed);
    auto dest = SolidBitmap(10, 10, clBlue);
    dest->Canvas()->StretchDraw(Rect(0, 0, 8, 6), source_.get());
    EXPECT_EQ(dest->Canvas()->Pixels(0, 0), clFuchsia);
    EXPECT_EQ(dest->Canvas()->Pixels(2, 2), clBlue);
    EXPECT_EQ(dest->Canvas()->Pixels(5, 3), clBlue);
    EXPECT_EQ(dest->Canvas()->Pixels(7, 1), clYellow);
    EXPECT_EQ(dest->Canvas()->Pixels(8, 1), clBlue);
}

TEST_F(TransparentDraw, OpaqueDrawCopiesEveryPixel)
{
    // An opaque draw copies the key colour too. In the stretch, (7, 0) comes from source (3, 0).
    source_->SetTransparent(false);
    auto dest = SolidBitmap(10, 10, clBlue);
    dest->Canvas()->Draw(2, 2, source_.get());
    EXPECT_EQ(dest->Canvas()->Pixels(2, 2), clFuchsia);
    EXPECT_EQ(dest->Canvas()->Pixels(3, 3), clRed);
    dest->Canvas()->StretchDraw(Rect(0, 0, 8, 6), source_.get());
    EXPECT_EQ(dest->Canvas()->Pixels(3, 3), clRed);
    EXPECT_EQ(dest->Canvas()->Pixels(7, 0), clYellow);
}

TEST_F(TransparentDraw, DrawingOntoABorrowedDC)
{
    auto dest = SolidBitmap(10, 10, clBlue);
    TCanvas canvas;
    // The second canvas borrows the bitmap canvas's DC. It is unbound before the pixels are read
    // through the bitmap's own canvas.
    canvas.SetHandle(dest->Canvas()->Handle());
    canvas.Draw(0, 0, source_.get());
    canvas.SetHandle(nullptr);
    EXPECT_EQ(dest->Canvas()->Pixels(0, 0), clBlue);
    EXPECT_EQ(dest->Canvas()->Pixels(1, 1), clRed);
}

// ---- BMP reading -----------------------------------------------------------------

struct BmpCase {
    // One BMP variant. bpp and topDown shape the file, palette is empty for true colour, and
    // format is the pixel format the loader is expected to pick.
    int bpp;
    bool topDown;
    std::vector<TColor> palette;
    TPixelFormat format;
};

class BmpLoading : public ::testing::TestWithParam<BmpCase> {};

// Colours that every depth represents exactly.
const TColor kColors[] = {clBlack, clWhite, clRed, clLime, clBlue, clYellow, clFuchsia, clAqua};

TEST_P(BmpLoading, PixelsLandWhereTheFileSays)
{
    const BmpCase& c = GetParam();
    const int width = 5, height = 3;
    // Indexes cycle through (x + 2y) % colors, so a 5 x 3 image uses many entries and neighbouring
    // rows differ.
    const int colors = c.palette.empty() ? 8 : static_cast<int>(c.palette.size());
    const auto indexAt = [&](int x, int y) { return static_cast<unsigned>((x + 2 * y) % colors); };
    const auto colorAt = [&](int x, int y) {
        return c.palette.empty() ? kColors[indexAt(x, y)] : c.palette[indexAt(x, y)];
    };
    // Paletted files store the index. True-colour files store the kColors value directly.
    const auto bytes = MakeBmp(width, height, c.bpp, c.topDown, c.palette, [&](int x, int y) {
        return c.palette.empty() ? static_cast<unsigned>(colorAt(x, y)) : indexAt(x, y);
    });
    TBitmap bitmap;
    LoadBytes(bitmap, bytes);
    ASSERT_EQ(bitmap.Width(), width);
    ASSERT_EQ(bitmap.Height(), height);
    // Per the table, a 1-bit file with a black and white palette in either order loads as pf1bit.
    // A 1-bit file with other colours, and 4, 8, 16 and 24 bits, load as pf24bit. 32 bits stays
    // pf32bit.
    EXPECT_EQ(bitmap.PixelFormat(), c.format);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            EXPECT_EQ(bitmap.Canvas()->Pixels(x, y), colorAt(x, y)) << "at " << x << "," << y;
}

const std::vector<TColor> kBlackWhite = {clBlack, clWhite};
// The reversed palette checks that index 0 is read through the palette and not assumed black.
const std::vector<TColor> kWhiteBlack = {clWhite, clBlack};
const std::vector<TColor> kTwoColours = {clRed, clBlue};
const std::vector<TColor> kSixteen = {clBlack, clWhite, clRed, clLime, clBlue, clYellow, clFuchsia, clAqua,
                                      clMaroon, clGreen, clNavy, clOlive, clPurple, clTeal, clGray, clSilver};
const std::vector<TColor> kEight(kColors, kColors + 8);

INSTANTIATE_TEST_SUITE_P(
    DepthsAndOrientations, BmpLoading,
    ::testing::Values(BmpCase{1, false, kBlackWhite, pf1bit}, BmpCase{1, true, kWhiteBlack, pf1bit},
                      BmpCase{1, false, kTwoColours, pf24bit}, BmpCase{4, false, kSixteen, pf24bit},
                      BmpCase{4, true, kSixteen, pf24bit}, BmpCase{8, false, kEight, pf24bit},
                      BmpCase{8, true, kEight, pf24bit}, BmpCase{16, false, {}, pf24bit},
                      BmpCase{24, false, {}, pf24bit}, BmpCase{24, true, {}, pf24bit},
                      BmpCase{32, false, {}, pf32bit}, BmpCase{32, true, {}, pf32bit}));

// 4 x 4 at 24 bits, bottom-up, 102 bytes. It is the base file that each BmpRejected case damages.
std::vector<unsigned char> GoodBmp()
{
    return MakeBmp(4, 4, 24, false, {}, [](int x, int y) { return static_cast<unsigned>(kColors[(x + y) % 8]); });
}

struct BadBmp {
    const char* name;
    // Changes the good file in place. name becomes the test's name.
    std::function<void(std::vector<unsigned char>&)> damage;
};

class BmpRejected : public ::testing::TestWithParam<BadBmp> {};

// A failed load must raise EInvalidGraphic and leave the bitmap's earlier 2 x 2 teal picture
// unchanged.
TEST_P(BmpRejected, RaisesAndKeepsThePicture)
{
    auto bitmap = SolidBitmap(2, 2, clTeal);
    auto bytes = GoodBmp();
    GetParam().damage(bytes);
    EXPECT_THROW(LoadBytes(*bitmap, bytes), EInvalidGraphic);
    EXPECT_EQ(bitmap->Width(), 2);
    EXPECT_EQ(bitmap->Canvas()->Pixels(1, 1), clTeal);
}

// Offsets follow MakeBmp's layout: 10 pixel offset, 14 header size, 18 width, 22 height, 26
// planes, 28 bit count, 30 compression. Resizing to 10 bytes cuts into the 14-byte file header,
// and 30 bytes into the 54 bytes of headers.
INSTANTIATE_TEST_SUITE_P(
    DamagedFiles, BmpRejected,
    ::testing::Values(
        BadBmp{"Empty", [](auto& b) { b.clear(); }},
        BadBmp{"Garbage", [](auto& b) { for (std::size_t i = 0; i < b.size(); ++i) b[i] = static_cast<unsigned char>(i * 37 + 11); }},
        BadBmp{"TruncatedInFileHeader", [](auto& b) { b.resize(10); }},
        BadBmp{"TruncatedInInfoHeader", [](auto& b) { b.resize(30); }},
        BadBmp{"TruncatedPixels", [](auto& b) { b.resize(b.size() - 5); }},
        BadBmp{"HugeWidth", [](auto& b) { Patch32(b, 18, 100000); }},
        BadBmp{"HugeHeight", [](auto& b) { Patch32(b, 22, 0x7FFFFFFF); }},
        BadBmp{"HugeArea", [](auto& b) { Patch32(b, 18, 30000); Patch32(b, 22, 30000); }},
        BadBmp{"MostNegativeHeight", [](auto& b) { Patch32(b, 22, 0x80000000u); }},
        BadBmp{"ZeroWidth", [](auto& b) { Patch32(b, 18, 0); }},
        BadBmp{"TwoPlanes", [](auto& b) { b[26] = 2; }},
        BadBmp{"OddDepth", [](auto& b) { b[28] = 7; }},
        BadBmp{"Compressed", [](auto& b) { b[30] = 1; }},
        BadBmp{"HeaderSizeTooLarge", [](auto& b) { Patch32(b, 14, 200); }},
        BadBmp{"BitFieldMasksBeyondItsHeader", [](auto& b) { Patch32(b, 14, 44); Patch32(b, 10, 58); b[28] = 16; b[30] = 3; }},
        BadBmp{"PixelOffsetPastTheEnd", [](auto& b) { Patch32(b, 10, 0xFFFFFF00u); }},
        BadBmp{"PixelOffsetInsideTheHeader", [](auto& b) { Patch32(b, 10, 20); }},
        BadBmp{"NotABitmap", [](auto& b) { b[0] = 'P'; }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GraphicsBitmapFile, PaletteLargerThanTheDepthIsRejected)
{
    auto bytes = MakeBmp(2, 2, 8, false, kEight, [](int, int) { return 1u; });
    // Offset 46 is the colours-used field. 1000 entries is more than the 256 an 8-bit index can
    // address.
    Patch32(bytes, 46, 1000);
    TBitmap bitmap;
    EXPECT_THROW(LoadBytes(bitmap, bytes), EInvalidGraphic);
}

TEST(GraphicsBitmapFile, IndexesBeyondAShortPaletteReadAsBlack)
{
    // The palette has two entries. Index 1 reads as blue, while index 200 lies beyond the palette
    // and is expected to read as black.
    const auto bytes = MakeBmp(2, 1, 8, false, {clRed, clBlue}, [](int x, int) { return x ? 200u : 1u; });
    TBitmap bitmap;
    LoadBytes(bitmap, bytes);
    EXPECT_EQ(bitmap.Canvas()->Pixels(0, 0), clBlue);
    EXPECT_EQ(bitmap.Canvas()->Pixels(1, 0), clBlack);
}

TEST(GraphicsBitmapFile, ReadingStopsAtTheEndOfTheBitmap)
{
    auto bytes = GoodBmp();
    const std::size_t size = bytes.size();
    bytes.push_back(0x5A);
    TMemoryStream stream;
    stream.WriteBuffer(bytes.data(), static_cast<long long>(bytes.size()));
    stream.SetPosition(0);
    TBitmap bitmap;
    bitmap.LoadFromStream(stream);
    // The loader reads only up to the size in the file header, so the extra byte stays unread for
    // whatever follows in the stream.
    EXPECT_EQ(stream.Position(), static_cast<long long>(size));
}

TEST(GraphicsBitmapFile, SavedFilesLoadBackInTheirFormat)
{
    // Each format must come back as itself, including pf1bit. Width 7 makes the rows need padding
    // at 24 and 1 bit, and the two white corners catch a reversed row order.
    for (TPixelFormat format : {pf32bit, pf24bit, pf1bit}) {
        auto bitmap = SolidBitmap(7, 3, clBlack, format);
        bitmap->Canvas()->SetPixels(6, 0, clWhite);
        bitmap->Canvas()->SetPixels(0, 2, clWhite);
        TMemoryStream stream;
        bitmap->SaveToStream(stream);
        stream.SetPosition(0);
        TBitmap loaded;
        loaded.LoadFromStream(stream);
        EXPECT_EQ(loaded.PixelFormat(), format);
        EXPECT_EQ(loaded.Width(), 7);
        EXPECT_EQ(loaded.Canvas()->Pixels(6, 0), clWhite) << format;
        EXPECT_EQ(loaded.Canvas()->Pixels(0, 2), clWhite);
        EXPECT_EQ(loaded.Canvas()->Pixels(3, 1), clBlack);
    }
}

TEST(GraphicsBitmapFile, CoreHeaderFilesAreRead)
{
    // The 12-byte header of the oldest writers: 16-bit sizes, 3-byte palette.
    std::vector<unsigned char> bytes = {'B', 'M'};
    // The file is 36 bytes: 14 file header, 12 core header, two 3-byte palette entries and one
    // padded 4-byte row.
    Put32(bytes, 14 + 12 + 6 + 4);
    Put32(bytes, 0);
    Put32(bytes, 14 + 12 + 6);
    Put32(bytes, 12);
    // Width 2, height 1, planes 1 and bit count 1, each as 16 bits.
    Put16(bytes, 2);
    Put16(bytes, 1);
    Put16(bytes, 1);
    Put16(bytes, 1);
    // The entries are stored blue, green, red: entry 0 is red and entry 1 is blue.
    const unsigned char palette[] = {0, 0, 255, 255, 0, 0};
    bytes.insert(bytes.end(), palette, palette + 6);
    // First byte 0x40 is 0100 0000: pixel 0 has index 0 (red) and pixel 1 has index 1 (blue).
    Put32(bytes, 0x40);
    TBitmap bitmap;
    LoadBytes(bitmap, bytes);
    EXPECT_EQ(bitmap.Canvas()->Pixels(0, 0), clRed);
    EXPECT_EQ(bitmap.Canvas()->Pixels(1, 0), clBlue);
}

TEST(GraphicsBitmapFile, BitFieldPixelsAreScaledToEightBits)
{
    // 16 bits as 5-6-5 with the masks after the header.
    std::vector<unsigned char> bytes = {'B', 'M'};
    Put32(bytes, 14 + 40 + 12 + 8);
    Put32(bytes, 0);
    Put32(bytes, 14 + 40 + 12);
    Put32(bytes, 40);
    Put32(bytes, 4);
    // Height -1 gives one top-down row of 4 pixels. Compression 3 means the pixels are read
    // through the three masks that follow.
    Put32(bytes, 0xFFFFFFFFu);
    Put16(bytes, 1);
    Put16(bytes, 16);
    Put32(bytes, 3);
    // Image size, both resolutions, colours used and colours important are left at zero.
    for (int i = 0; i < 5; ++i)
        Put32(bytes, 0);
    Put32(bytes, 0xF800);
    Put32(bytes, 0x07E0);
    Put32(bytes, 0x001F);
    // 0x8410 has red field 16 of 31, green 32 of 63 and blue 16 of 31. Scaled to 0..255 they give
    // 0x84, 0x82 and 0x84, so the TColor is 0x848284.
    for (unsigned pixel : {0xF800u, 0x07E0u, 0x001Fu, 0x8410u})
        Put16(bytes, pixel);
    TBitmap bitmap;
    LoadBytes(bitmap, bytes);
    EXPECT_EQ(bitmap.Canvas()->Pixels(0, 0), clRed);
    EXPECT_EQ(bitmap.Canvas()->Pixels(1, 0), clLime);
    EXPECT_EQ(bitmap.Canvas()->Pixels(2, 0), clBlue);
    EXPECT_EQ(bitmap.Canvas()->Pixels(3, 0), 0x848284);
}

TEST(GraphicsBitmapFile, FilesByGbkName)
{
    wchar_t dir[MAX_PATH];
    GetTempPathW(MAX_PATH, dir);
    // The temp path with a non-ASCII name checks that GBK names reach the file system correctly
    // when saving, loading and deleting.
    const AnsiString path = WideToGbk(dir) + "位图测试.bmp";
    auto bitmap = SolidBitmap(3, 3, clMaroon);
    bitmap->SaveToFile(path);
    TPicture picture;
    picture.LoadFromFile(path);
    DeleteFileW(GbkToWide(path).c_str());
    ASSERT_NE(dynamic_cast<TBitmap*>(picture.Graphic()), nullptr);
    EXPECT_EQ(picture.Bitmap()->Canvas()->Pixels(2, 2), clMaroon);
    // The file is gone, so the load raises EFOpenError and the picture keeps its 3 x 3 bitmap.
    EXPECT_THROW(picture.LoadFromFile(path), EFOpenError);
    EXPECT_EQ(picture.Width(), 3);
}

TEST(GraphicsBitmapFile, FormDataCarriesALengthAndAFile)
{
    auto bitmap = SolidBitmap(3, 2, clNavy);
    TMemoryStream data;
    // WriteData writes a length and then a BMP file.
    bitmap->WriteData(data);
    data.SetPosition(0);
    TBitmap loaded;
    ASSERT_TRUE(loaded.ReadBinaryProperty("Data", data));
    EXPECT_EQ(loaded.Canvas()->Pixels(2, 1), clNavy);
    // Only the property name "Data" is handled. Any other name returns false.
    EXPECT_FALSE(loaded.ReadBinaryProperty("Other", data));

    TMemoryStream lying;
    // The length claims 1000 bytes while only "BM" follows. The read must raise and keep the 3 x 3
    // picture from before.
    const std::int32_t size = 1000;
    lying.WriteBuffer(&size, sizeof size);
    lying.WriteBuffer("BM", 2);
    lying.SetPosition(0);
    EXPECT_THROW(loaded.ReadBinaryProperty("Data", lying), EInvalidGraphic);
    EXPECT_EQ(loaded.Width(), 3);
}

TEST(GraphicsBitmapFile, ResourcesAreReadByName)
{
    TBitmap bitmap;
    // Loads a bitmap resource named "GraphicsTest" from the test executable.
    bitmap.LoadFromResourceName(GetModuleHandleW(nullptr), "GraphicsTest");
    ASSERT_EQ(bitmap.Width(), 5);
    ASSERT_EQ(bitmap.Height(), 3);
    const TColor rows[3][5] = {{clSilver, clSilver, clGray, clGray, clWhite},
                               {clWhite, clGray, clSilver, clWhite, clBlack},
                               {clGray, clGray, clGray, clSilver, clSilver}};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(bitmap.Canvas()->Pixels(x, y), rows[y][x]) << x << "," << y;
    // A missing name or ID raises EResNotFound, and the bitmap keeps its earlier 5 x 3 image.
    EXPECT_THROW(bitmap.LoadFromResourceName(GetModuleHandleW(nullptr), "NO_SUCH_BITMAP"), EResNotFound);
    EXPECT_THROW(bitmap.LoadFromResourceID(GetModuleHandleW(nullptr), 4711), EResNotFound);
    EXPECT_EQ(bitmap.Width(), 5);
}

TEST(GraphicsBitmapFile, HandleGivenToTheBitmapIsCopiedAndFreed)
{
    HDC screen = GetDC(nullptr);
    HBITMAP ddb = CreateCompatibleBitmap(screen, 6, 4);
    ReleaseDC(nullptr, screen);
    TBitmap bitmap;
    bitmap.SetHandle(ddb);
    BITMAP bm{};
    // The bitmap takes the device-dependent bitmap over and frees it, so GetObjectW on the old
    // handle now fails.
    EXPECT_EQ(GetObjectW(ddb, sizeof bm, &bm), 0);
    EXPECT_EQ(bitmap.Width(), 6);
    EXPECT_EQ(bitmap.Height(), 4);
    // The handle given out is not the one the bitmap goes on holding. The caller owns it and must
    // delete it.
    HBITMAP released = bitmap.ReleaseHandle();
    ASSERT_NE(released, nullptr);
    EXPECT_NE(released, bitmap.Handle());
    EXPECT_TRUE(DeleteObject(released));
}

// ---- icons and pictures ----------------------------------------------------------

// An .ico file with one 32 x 32 image of 32 bits: opaque red.
std::vector<unsigned char> RedIcon()
{
    std::vector<unsigned char> out;
    // 40-byte header, 32 x 32 pixels of 4 bytes, and an AND mask of 32 rows of 4 bytes (one bit
    // per pixel): 4264 bytes.
    const unsigned imageSize = 40 + 32 * 32 * 4 + 32 * 4;
    // Directory: reserved 0, type 1, one image. Then the 16-byte entry follows, so the image
    // starts at 6 + 16 = 22.
    Put16(out, 0);
    Put16(out, 1);
    Put16(out, 1);
    out.push_back(32);
    out.push_back(32);
    out.push_back(0);
    out.push_back(0);
    Put16(out, 1);
    Put16(out, 32);
    Put32(out, imageSize);
    Put32(out, 22);
    Put32(out, 40);
    Put32(out, 32);
    // The header height is 64 because it counts the colour rows and the mask rows together.
    Put32(out, 64);
    Put16(out, 1);
    Put16(out, 32);
    // Compression, image size, both resolutions and both colour counts are zero.
    for (int i = 0; i < 6; ++i)
        Put32(out, 0);
    for (int i = 0; i < 32 * 32; ++i)
        Put32(out, 0xFFFF0000);
    for (int i = 0; i < 32; ++i)
        Put32(out, 0);
    return out;
}

void LoadIconBytes(TIcon& icon, const std::vector<unsigned char>& bytes)
{
    TMemoryStream stream;
    stream.WriteBuffer(bytes.data(), static_cast<long long>(bytes.size()));
    stream.SetPosition(0);
    icon.LoadFromStream(stream);
}

TEST(GraphicsIcon, LoadsAndDraws)
{
    TIcon icon;
    LoadIconBytes(icon, RedIcon());
    EXPECT_EQ(icon.Width(), 32);
    EXPECT_EQ(icon.Height(), 32);
    ASSERT_NE(icon.Handle(), nullptr);
    auto target = SolidBitmap(40, 40, clWhite);
    // At (4, 4) the icon covers 4..35, so (10, 10) is red and (2, 2) keeps the white.
    target->Canvas()->Draw(4, 4, &icon);
    EXPECT_EQ(target->Canvas()->Pixels(10, 10), clRed);
    EXPECT_EQ(target->Canvas()->Pixels(2, 2), clWhite);
    // An icon's size comes from its image. Setting it raises.
    EXPECT_THROW(icon.SetWidth(16), EInvalidGraphicOperation);

    TIcon copy;
    copy.Assign(&icon);
    EXPECT_NE(copy.Handle(), nullptr);
    TMemoryStream saved;
    copy.SaveToStream(saved);
    // Saving the copy gives a file the same size as the one loaded.
    EXPECT_EQ(saved.Size(), static_cast<long long>(RedIcon().size()));
}

TEST(GraphicsIcon, DamagedFilesAreRejected)
{
    auto truncated = RedIcon();
    truncated.resize(100);
    auto garbage = RedIcon();
    // Byte 2 is the type field, which RedIcon writes as 1. A short file and an unknown type both
    // raise, and the icon stays empty.
    garbage[2] = 7;
    TIcon icon;
    EXPECT_THROW(LoadIconBytes(icon, truncated), EInvalidGraphic);
    EXPECT_THROW(LoadIconBytes(icon, garbage), EInvalidGraphic);
    EXPECT_TRUE(icon.Empty());
}

TEST(GraphicsPicture, ChangesAreReportedOnlyWhenReal)
{
    TPicture picture;
    ChangeCounter changes;
    picture.OnChange = changes.Event();
    // Clearing a picture that holds nothing is not a change.
    picture.Assign(nullptr);
    picture.SetGraphic(nullptr);
    EXPECT_EQ(changes.count, 0);

    auto bitmap = SolidBitmap(5, 4, clRed);
    // SetBitmap stores a copy, as Bitmap() differs from the source, and reports one change.
    // Reading Bitmap() reports none.
    picture.SetBitmap(bitmap.get());
    EXPECT_EQ(changes.count, 1);
    EXPECT_EQ(picture.Width(), 5);
    EXPECT_NE(picture.Bitmap(), bitmap.get());
    EXPECT_EQ(changes.count, 1);

    // Drawing on the held bitmap reaches the picture's OnChange. Setting transparency to the value
    // it already has does not.
    picture.Bitmap()->Canvas()->SetPixels(0, 0, clBlue);
    EXPECT_EQ(changes.count, 2);
    picture.Bitmap()->SetTransparent(false);
    EXPECT_EQ(changes.count, 2);

    TPicture other;
    other.Assign(&picture);
    EXPECT_EQ(other.Bitmap()->Canvas()->Pixels(0, 0), clBlue);

    // Clearing a picture that holds a graphic is a real change, the third.
    picture.Assign(nullptr);
    EXPECT_EQ(changes.count, 3);
    EXPECT_EQ(picture.Graphic(), nullptr);
}

// A picture's form data: the graphic's class name as a short string, then
// the graphic's own data.
void WritePictureData(TStream& out, const char* className, const std::vector<unsigned char>& graphicData)
{
    // The class name length is one byte, followed by the name without a terminator.
    const auto length = static_cast<unsigned char>(std::strlen(className));
    out.WriteBuffer(&length, 1);
    out.WriteBuffer(className, length);
    if (!graphicData.empty())
        out.WriteBuffer(graphicData.data(), static_cast<long long>(graphicData.size()));
    // Rewinds, so the reader starts at the length byte.
    out.SetPosition(0);
}

// The bitmap's form data, length included, as a byte vector ready for WritePictureData.
std::vector<unsigned char> BitmapData(TBitmap& bitmap)
{
    TMemoryStream data;
    bitmap.WriteData(data);
    const auto* bytes = static_cast<const unsigned char*>(data.Memory());
    return {bytes, bytes + data.Size()};
}

TEST(GraphicsPicture, FormDataNamesTheGraphicClass)
{
    auto bitmap = SolidBitmap(2, 2, clOlive);
    TMemoryStream data;
    WritePictureData(data, "TBitmap", BitmapData(*bitmap));
    TPicture picture;
    // The class name picks the graphic class, and the rest of the stream is handed to that
    // graphic.
    ASSERT_TRUE(picture.ReadBinaryProperty("Data", data));
    ASSERT_NE(dynamic_cast<TBitmap*>(picture.Graphic()), nullptr);
    EXPECT_EQ(picture.Bitmap()->Canvas()->Pixels(1, 1), clOlive);

    TMemoryStream icon;
    WritePictureData(icon, "TIcon", RedIcon());
    ASSERT_TRUE(picture.ReadBinaryProperty("Data", icon));
    EXPECT_EQ(picture.Width(), 32);

    TMemoryStream unknown;
    WritePictureData(unknown, "TMetafile", {});
    // An unregistered class name raises. The picture keeps the icon it already holds.
    EXPECT_THROW(picture.ReadBinaryProperty("Data", unknown), EInvalidGraphic);
    EXPECT_NE(picture.Icon(), nullptr);
}

TEST(GraphicsPicture, UnknownFileExtensionIsRefused)
{
    TPicture picture;
    try {
        // Refused by extension, with the exact message checked.
        picture.LoadFromFile("photo.jpg");
        FAIL() << "no exception";
    } catch (const EInvalidGraphic& e) {
        EXPECT_EQ(e.Message, "Unknown picture file extension (.jpg)");
    }
}

// ---- form descriptions --------------------------------------------------------------

// A component that shows graphics properties the way controls publish them.
class TGraphicHolder : public TComponent {
    PLATFORM_CLASS(TGraphicHolder, TComponent)
public:
    // Owned by whatever component is passed in. The tests pass nullptr and keep it on the stack.
    explicit TGraphicHolder(TComponent* owner) : TComponent(owner) {}
    TColor Color() const { return color_; }
    void SetColor(TColor color) { color_ = color; }
    TFont* Font() const { return font_.get(); }
    TPicture* Picture() const { return picture_.get(); }

    // Color has a setter and the type name TColor, so identifiers in form text resolve. Font and
    // Picture have no setter, so the reader sets their sub-properties on the objects the holder
    // already owns.
    static void Publish(TClassBuilder<TGraphicHolder>& c)
    {
        c.Property("Color", &TGraphicHolder::Color, &TGraphicHolder::SetColor, "TColor")
            .Property("Font", &TGraphicHolder::Font, nullptr)
            .Property("Picture", &TGraphicHolder::Picture, nullptr);
    }

private:
    TColor color_ = clBlack;
    // Created with the holder and freed with it, so the getters never return null.
    std::unique_ptr<TFont> font_ = std::make_unique<TFont>();
    std::unique_ptr<TPicture> picture_ = std::make_unique<TPicture>();
};

PLATFORM_CLASS_INFO(TGraphicHolder, TComponent)

TEST(GraphicsFormDescription, ColoursFontsAndPicturesAreReadByName)
{
    auto bitmap = SolidBitmap(2, 2, clNavy);
    TMemoryStream data;
    WritePictureData(data, "TBitmap", BitmapData(*bitmap));
    AnsiString hex;
    // Each byte becomes two uppercase hex digits, the text form of a binary property inside
    // braces.
    for (long long i = 0; i < data.Size(); ++i)
        hex += Format("%02X", static_cast<const unsigned char*>(data.Memory())[i]);

    TGraphicHolder holder(nullptr);
    // Dotted names such as Font.Height set properties of the held font. The hex block is expected
    // to reach the picture as its Data.
    ReadForm(&holder, "object Holder1: TGraphicHolder\n"
                      "  Color = clBtnFace\n"
                      "  Font.Charset = GB2312_CHARSET\n"
                      "  Font.Color = clPurple\n"
                      "  Font.Height = -13\n"
                      "  Font.Name = 'MS Sans Serif'\n"
                      "  Font.Style = [fsBold, fsUnderline]\n"
                      "  Picture.Data = {\n"
                      "    " + hex + "}\n"
                      "end\n");
    EXPECT_EQ(holder.Color(), clBtnFace);
    EXPECT_EQ(holder.Font()->Charset(), GB2312_CHARSET);
    EXPECT_EQ(holder.Font()->Color(), clPurple);
    EXPECT_EQ(holder.Font()->Height(), -13);
    EXPECT_EQ(holder.Font()->Name(), "MS Sans Serif");
    EXPECT_EQ(holder.Font()->Style(), TFontStyles({fsBold, fsUnderline}));
    ASSERT_NE(dynamic_cast<TBitmap*>(holder.Picture()->Graphic()), nullptr);
    EXPECT_EQ(holder.Picture()->Bitmap()->Canvas()->Pixels(1, 1), clNavy);
}

// ---- GDI objects are freed exactly once ---------------------------------------------

void DrawingCycle(const std::vector<unsigned char>& icon)
{
    // Makes every kind of GDI object the unit uses: a DIB, brush, bold font, pen, a transparent
    // draw, a picture copy and its mask, a stretched icon and a canvas on a borrowed DC. All are
    // locals, so everything is freed when the function returns.
    TBitmap target;
    target.SetSize(24, 24);
    TCanvas* canvas = target.Canvas();
    canvas->Brush()->SetColor(clBtnFace);
    canvas->FillRect(Rect(0, 0, 24, 24));
    canvas->Font()->SetStyle({fsBold});
    canvas->TextOut(1, 1, "Ab中");
    canvas->Pen()->SetColor(clRed);
    canvas->LineTo(20, 20);
    auto sprite = SolidBitmap(6, 6, clFuchsia);
    sprite->SetTransparent(true);
    canvas->Draw(3, 3, sprite.get());
    TPicture picture;
    picture.SetBitmap(sprite.get());
    picture.Bitmap()->Mask(clFuchsia);
    TIcon ico;
    LoadIconBytes(ico, icon);
    canvas->StretchDraw(Rect(0, 0, 12, 12), &ico);
    TCanvas borrowed;
    borrowed.SetHandle(canvas->Handle());
    borrowed.Rectangle(0, 0, 5, 5);
}

TEST(GraphicsPattern, ACheckerboardOfTwoColoursMadeOncePerPair)
{
    // The pattern is cached per ordered pair of colours. The same pair returns the same bitmap,
    // and the swapped pair returns another.
    TBitmap* pattern = AllocPatternBitmap(clBtnFace, clBtnHighlight);
    ASSERT_NE(pattern, nullptr);
    EXPECT_EQ(AllocPatternBitmap(clBtnFace, clBtnHighlight), pattern);
    EXPECT_NE(AllocPatternBitmap(clBtnHighlight, clBtnFace), pattern);
    ASSERT_EQ(pattern->Width(), 8);
    ASSERT_EQ(pattern->Height(), 8);
    // 8 x 8, with the second colour where x and y have the same parity, so (0, 0) takes
    // clBtnHighlight.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(pattern->Canvas()->Pixels(x, y), ColorToRGB(x % 2 == y % 2 ? clBtnHighlight : clBtnFace))
                << x << "," << y;
    // A brush of it paints the checkerboard.
    TBitmap target;
    target.SetSize(4, 2);
    // With red and blue, the pixels where x and y have the same parity are blue and the rest red.
    target.Canvas()->Brush()->SetBitmap(AllocPatternBitmap(clRed, clBlue));
    target.Canvas()->FillRect(Rect(0, 0, 4, 2));
    EXPECT_EQ(target.Canvas()->Pixels(0, 0), clBlue);
    EXPECT_EQ(target.Canvas()->Pixels(1, 0), clRed);
    EXPECT_EQ(target.Canvas()->Pixels(0, 1), clRed);
    EXPECT_EQ(target.Canvas()->Pixels(1, 1), clBlue);
}

TEST(GraphicsResources, NoGdiObjectOutlivesItsOwner)
{
    const auto icon = RedIcon();
    // One cycle runs before the first count, so objects made only on first use are already
    // included in it.
    DrawingCycle(icon);
    // FreeGdiSlots measures how many more brushes the process can make. If each cycle left even
    // one object behind, 10000 cycles would lower the second count by at least 10000.
    const int before = FreeGdiSlots();
    for (int i = 0; i < 10000; ++i)
        DrawingCycle(icon);
    EXPECT_EQ(FreeGdiSlots(), before);
}

}  // namespace
