// The background image: its four painting styles, auto-size and the
// window shape built from a mask picture.
#include "KvBackImage.h"

#include "ControlsTestSupport.h"
#include "ExtCtrls.h"

#include <gtest/gtest.h>

namespace {

constexpr TColor kRed = 0x0000FF;
constexpr TColor kBlue = 0xFF0000;
constexpr TColor kBack = clBtnFace;

// 10 x 10: red left half, blue right half.
std::unique_ptr<TBitmap> HalfRedHalfBlue()
{
    return MakeBitmap(10, 10, [](int x, int) { return x < 5 ? kRed : kBlue; });
}

struct StyleProbe {
    TKvBackImageStyle Style;
    int X, Y;
    TColor Expected;
};

class BackImageStyles : public ShownForm, public ::testing::WithParamInterface<StyleProbe> {};

// The control is 25 x 25 at (10, 10) of the form.
TEST_P(BackImageStyles, PaintThePictureWhereTheStyleSays)
{
    const StyleProbe& probe = GetParam();
    auto* image = new TKvBackImage(form);
    image->SetParent(form);
    image->SetBounds(10, 10, 25, 25);
    image->Picture()->SetGraphic(HalfRedHalfBlue().get());
    image->fSetStyle(probe.Style);
    ShowAndSettle();

    PaintedPixels pixels(form->Handle());
    EXPECT_EQ(pixels.At(10 + probe.X, 10 + probe.Y), Rgb(probe.Expected))
        << "style " << int(probe.Style) << " at " << probe.X << "," << probe.Y;
}

INSTANTIATE_TEST_SUITE_P(FourStyles, BackImageStyles, ::testing::Values(
    StyleProbe{kvbmsNormal, 0, 0, kRed}, StyleProbe{kvbmsNormal, 7, 9, kBlue}, StyleProbe{kvbmsNormal, 12, 3, kBack},
    StyleProbe{kvbmsNormal, 3, 12, kBack},
    // (25 - 10) / 2 = 7
    StyleProbe{kvbmsCenter, 6, 6, kBack}, StyleProbe{kvbmsCenter, 7, 7, kRed}, StyleProbe{kvbmsCenter, 12, 16, kBlue},
    StyleProbe{kvbmsCenter, 17, 10, kBack},
    StyleProbe{kvbmsTiled, 12, 0, kRed}, StyleProbe{kvbmsTiled, 17, 3, kBlue}, StyleProbe{kvbmsTiled, 22, 24, kRed},
    StyleProbe{kvbmsTiled, 24, 24, kRed}, StyleProbe{kvbmsTiled, 3, 21, kRed},
    StyleProbe{kvbmsStretch, 11, 2, kRed}, StyleProbe{kvbmsStretch, 14, 22, kBlue},
    StyleProbe{kvbmsStretch, 24, 24, kBlue}));

TEST_F(ShownForm, CentringALargerPictureDrawsItAtNegativeOffsets)
{
    auto* image = new TKvBackImage(form);
    image->SetParent(form);
    image->SetBounds(10, 10, 5, 5);
    image->Picture()->SetGraphic(MakeBitmap(10, 10, [](int x, int) { return x < 3 ? kRed : kBlue; }).get());
    image->fSetStyle(kvbmsCenter);
    ShowAndSettle();
    // (5 - 10) / 2 = -2: picture column 2 (red) lands on column 0, column 3 (blue) on 1.
    PaintedPixels pixels(form->Handle());
    EXPECT_EQ(pixels.At(10, 10), Rgb(kRed));
    EXPECT_EQ(pixels.At(11, 10), Rgb(kBlue));
}

TEST_F(ShownForm, TransparentPictureShowsTheParentUnderItsKeyColour)
{
    auto* image = new TKvBackImage(form);
    image->SetParent(form);
    image->SetBounds(10, 10, 10, 10);
    // The bottom-left pixel's colour (red) is the key.
    image->Picture()->SetGraphic(HalfRedHalfBlue().get());
    image->fSetStyle(kvbmsNormal);
    image->fSetTransparent(true);
    ShowAndSettle();
    PaintedPixels pixels(form->Handle());
    EXPECT_EQ(pixels.At(12, 12), Rgb(kBack));
    EXPECT_EQ(pixels.At(17, 12), Rgb(kBlue));
}

TEST_F(ShownForm, EmptyPictureOutlinesTheControl)
{
    auto* image = new TKvBackImage(form);
    image->SetParent(form);
    image->SetBounds(10, 10, 20, 20);
    ShowAndSettle();
    PaintedPixels pixels(form->Handle());
    COLORREF back = Rgb(kBack);
    COLORREF outline = back ^ 0xFFFFFF;
    EXPECT_EQ(pixels.At(10, 15), outline);
    EXPECT_EQ(pixels.At(29, 29), outline);
    EXPECT_EQ(pixels.At(20, 20), back);
}

TEST(BackImageAutoSize, TakesThePicturesSizeAndKeepsIt)
{
    TKvBackImage image(nullptr);
    EventCounter resizes;
    image.OnResize = resizes.Event();

    image.SetAutoSize(true);
    EXPECT_EQ(image.Width(), 105) << "an empty picture keeps the size";
    image.Picture()->SetGraphic(MakeBitmap(30, 20, [](int, int) { return kRed; }).get());
    EXPECT_EQ(image.Width(), 30);
    EXPECT_EQ(image.Height(), 20);
    image.SetBounds(5, 6, 50, 50);
    EXPECT_EQ(image.BoundsRect(), TRect(5, 6, 35, 26)) << "the picture's size wins, the position stays";
    EXPECT_EQ(resizes.Count, 3);

    image.SetAutoSize(false);
    image.SetBounds(5, 6, 50, 50);
    EXPECT_EQ(image.Width(), 50);
    image.Picture()->SetGraphic(nullptr);
    image.SetAutoSize(true);
    EXPECT_EQ(image.Width(), 50);
}

// A 20 x 20 mask: white (the key) around a black 10 x 10 square at (5, 5).
std::unique_ptr<TBitmap> SquareMask()
{
    return MakeBitmap(20, 20, [](int x, int y) { return x >= 5 && x < 15 && y >= 5 && y < 15 ? clBlack : clWhite; });
}

class ShapedPanel : public ShownForm {
protected:
    void SetUp() override
    {
        ShownForm::SetUp();
        panel = new TPanel(form);
        panel->SetParent(form);
        panel->SetBounds(10, 10, 20, 20);
        ShowAndSettle();
    }
    // -1: the window has no region; else whether p lies in it.
    int InRegion(int x, int y)
    {
        UniqueRegion region(CreateRectRgn(0, 0, 0, 0));
        if (GetWindowRgn(panel->Handle(), region.get()) == ERROR)
            return -1;
        return PtInRegion(region.get(), x, y) ? 1 : 0;
    }
    TPanel* panel = nullptr;
};

TEST_F(ShapedPanel, MaskLeavesTheKeyColourOutAndTheShapeIn)
{
    ASSERT_TRUE(TKvBackImage::ApplyShapeTo(panel, SquareMask().get(), true));
    EXPECT_EQ(InRegion(0, 0), 0);
    EXPECT_EQ(InRegion(19, 19), 0);
    EXPECT_EQ(InRegion(4, 10), 0);
    EXPECT_EQ(InRegion(5, 5), 1);
    EXPECT_EQ(InRegion(10, 10), 1);
    EXPECT_EQ(InRegion(14, 14), 1);
    EXPECT_EQ(InRegion(15, 10), 0);
}

TEST_F(ShapedPanel, KeyColourInsideTheShapeLeavesAHole)
{
    auto mask = SquareMask();
    mask->Canvas()->SetPixels(10, 10, clWhite);
    ASSERT_TRUE(TKvBackImage::ApplyShapeTo(panel, mask.get(), false));
    EXPECT_EQ(InRegion(10, 10), 0);
    EXPECT_EQ(InRegion(11, 10), 1);
}

TEST_F(ShapedPanel, AlphaBytesDoNotChangeTheShape)
{
    auto mask = SquareMask();
    // The same colours, but the key's alpha byte differs from the rest of
    // the white around the square.
    for (int y = 0; y < 20; ++y) {
        auto* row = static_cast<std::uint32_t*>(mask->ScanLine(y));
        for (int x = 0; x < 20; ++x)
            row[x] = (row[x] & 0x00FFFFFF) | (x == 0 && y == 0 ? 0x00000000u : 0xFF000000u);
    }
    ASSERT_TRUE(TKvBackImage::ApplyShapeTo(panel, mask.get(), true));
    EXPECT_EQ(InRegion(19, 19), 0);
    EXPECT_EQ(InRegion(1, 0), 0);
    EXPECT_EQ(InRegion(10, 10), 1);
}

TEST_F(ShapedPanel, NothingToShapeLeavesTheRegionAsItWas)
{
    ASSERT_TRUE(TKvBackImage::ApplyShapeTo(panel, SquareMask().get(), true));
    auto single = MakeBitmap(1, 1, [](int, int) { return kRed; });
    auto uniform = MakeBitmap(8, 8, [](int, int) { return kBlue; });
    TBitmap empty;
    EXPECT_FALSE(TKvBackImage::ApplyShapeTo(panel, single.get(), true));
    EXPECT_FALSE(TKvBackImage::ApplyShapeTo(panel, uniform.get(), true));
    EXPECT_FALSE(TKvBackImage::ApplyShapeTo(panel, &empty, true));
    EXPECT_FALSE(TKvBackImage::ApplyShapeTo(panel, nullptr, true));
    EXPECT_FALSE(TKvBackImage::ApplyShapeTo(nullptr, SquareMask().get(), true));
    EXPECT_EQ(InRegion(0, 0), 0);
    EXPECT_EQ(InRegion(10, 10), 1);
}

// A mask of many runs, every other pixel of 1024 x 1024 (half a million
// runs), makes its region whole: every run in, every key pixel out. United
// one by one, each run with all those before it, such a mask took hours.
// (The region is read here rather than from a window: Wine rebuilds a
// window's region for GetWindowRgn in time square in its rectangles.)
TEST(MaskRegion, OfManyRunsIsMadeWhole)
{
    constexpr int size = 1024;
    auto mask = MakeBitmap(size, size, [](int x, int y) { return (x + y) % 2 ? clBlack : clWhite; });
    UniqueRegion region = MaskRegion(mask.get());
    ASSERT_TRUE(region);
    const DWORD bytes = GetRegionData(region.get(), 0, nullptr);
    EXPECT_EQ((bytes - sizeof(RGNDATAHEADER)) / sizeof(RECT), static_cast<DWORD>(size * size / 2)) << "one rectangle a run";
    for (POINT p : {POINT{1, 0}, POINT{0, 1}, POINT{size - 1, size - 2}, POINT{500, 333}})
        EXPECT_TRUE(PtInRegion(region.get(), p.x, p.y)) << p.x << "," << p.y;
    for (POINT p : {POINT{0, 0}, POINT{size - 1, size - 1}, POINT{500, 332}})
        EXPECT_FALSE(PtInRegion(region.get(), p.x, p.y)) << p.x << "," << p.y;
}

TEST_F(ShapedPanel, ControlShapesAWindowWithItsOwnPicture)
{
    TKvBackImage image(nullptr);
    image.Picture()->SetGraphic(SquareMask().get());
    ASSERT_TRUE(image.ApplyShapeTo(panel, true));
    EXPECT_EQ(InRegion(0, 0), 0);
    EXPECT_EQ(InRegion(10, 10), 1);
}

}  // namespace
