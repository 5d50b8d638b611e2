// The transparent panel: the parent's pixels under it, its picture, its
// bevel colours and its one-line caption, painted into memory.
#include "TamrikPanel.h"

#include "FormReader.h"
#include "Forms.h"
#include "ControlsTestSupport.h"

#include <gtest/gtest.h>

namespace {

// A parent that paints its left half red and its right half blue.
class SplitBackground : public TCustomControl {
public:
    using TCustomControl::TCustomControl;

protected:
    void Paint() override
    {
        Canvas()->Brush()->SetColor(clRed);
        Canvas()->FillRect(Rect(0, 0, Width() / 2, Height()));
        Canvas()->Brush()->SetColor(clBlue);
        Canvas()->FillRect(Rect(Width() / 2, 0, Width(), Height()));
    }
};

// The panel's parent is the split background, not the form. So the parent pixels under a
// transparent panel are red on the left and blue on the right. With bvNone, no bevel pixels appear
// unless a test sets a bevel.
class PanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        form = new TForm(Application);
        form->SetBounds(30, 30, 400, 300);
        background = new SplitBackground(form);
        background->SetParent(form);
        background->SetBounds(10, 10, 200, 100);
        panel = new TTamrikPanel(form);
        panel->SetParent(background);
        // In the parent the panel spans x 60..139 and y 20..59.
        panel->SetBounds(60, 20, 80, 40);
        panel->SetBevelOuter(bvNone);
        form->Show();
        PumpFor(50);
    }
    void TearDown() override { delete form; }

    TForm* form = nullptr;
    SplitBackground* background = nullptr;
    TTamrikPanel* panel = nullptr;
};

TEST_F(PanelTest, ShowsTheParentsPixelsUnderItselfWhenTransparent)
{
    // The yellow colour is set, but the panel is transparent by default, so only the parent's
    // halves should show.
    panel->SetColor(clYellow);
    PaintedPixels painted(panel->Handle(), 80, 40);
    // The panel spans the parent's x 60..140; the halves meet at x 100.
    EXPECT_EQ(painted.At(5, 20), Rgb(clRed));
    EXPECT_EQ(painted.At(39, 20), Rgb(clRed));
    // Panel x 40 is parent x 100, the first blue column.
    EXPECT_EQ(painted.At(40, 20), Rgb(clBlue));
    EXPECT_EQ(painted.At(75, 20), Rgb(clBlue));
}

TEST_F(PanelTest, FillsWithItsColourWhenNotTransparentOrWithoutAParentOfSize)
{
    panel->SetColor(clYellow);
    // With transparency off, the panel fills itself with its colour and the parent's halves no
    // longer show.
    panel->fSetTransparent(false);
    {
        PaintedPixels painted(panel->Handle(), 80, 40);
        EXPECT_EQ(painted.At(5, 20), Rgb(clYellow));
        EXPECT_EQ(painted.At(75, 20), Rgb(clYellow));
    }
    panel->fSetTransparent(true);
    // A parent of zero width has nothing to copy, so a transparent panel falls back to its own
    // colour.
    background->SetBounds(10, 10, 0, 100);
    PaintedPixels painted(panel->Handle(), 80, 40);
    EXPECT_EQ(painted.At(5, 20), Rgb(clYellow));
}

TEST_F(PanelTest, ItsPictureKeepsItsOwnTransparencyOverTheParent)
{
    TBitmap picture;
    picture.SetSize(8, 8);
    picture.Canvas()->Brush()->SetColor(clLime);
    picture.Canvas()->FillRect(Rect(0, 0, 8, 8));
    picture.Canvas()->Brush()->SetColor(clFuchsia);
    picture.Canvas()->FillRect(Rect(0, 4, 8, 8));  // the bottom-left pixel is the key
    panel->Picture()->SetBitmap(&picture);
    // In normal style the picture is drawn once at the top-left. The fuchsia bottom half is keyed
    // out, so panel (2, 6) shows the parent's red at parent x 62. Point (20, 20) lies beyond the
    // 8-by-8 picture and shows the parent too.
    panel->fSetStyle(kvbmsNormal);
    PaintedPixels painted(panel->Handle(), 80, 40);
    EXPECT_EQ(painted.At(2, 2), Rgb(clLime));
    EXPECT_EQ(painted.At(2, 6), Rgb(clRed));
    EXPECT_EQ(painted.At(20, 20), Rgb(clRed));
}

TEST_F(PanelTest, PicturesAreDrawnByStyle)
{
    TBitmap picture;
    picture.SetSize(10, 10);
    picture.Canvas()->Brush()->SetColor(clLime);
    picture.Canvas()->FillRect(Rect(0, 0, 10, 10));
    picture.Canvas()->SetPixels(9, 9, clBlack);  // not the key: the picture stays opaque
    panel->fSetTransparent(false);
    panel->SetColor(clWhite);
    panel->Picture()->SetBitmap(&picture);
    // For the 80-by-40 panel and the 10-by-10 picture: normal style covers 0..9, so (15, 5) is
    // white. Centre style places the picture at (80-10)/2 = 35 and (40-10)/2 = 15, so it covers
    // (40, 20) but not the corner. Tiled and stretched styles leave no plain pixel, which -1
    // marks.
    struct Case {
        TKvBackImageStyle style;
        TPoint limeAt;
        TPoint plainAt;
    } cases[] = {
        {kvbmsNormal, {5, 5}, {15, 5}},
        {kvbmsCenter, {40, 20}, {5, 5}},
        {kvbmsTiled, {75, 35}, {-1, -1}},
        {kvbmsStretch, {75, 35}, {-1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        // The same panel is reused across styles, so each pass repaints a fresh capture after the
        // style changes.
        panel->fSetStyle(c.style);
        PaintedPixels painted(panel->Handle(), 80, 40);
        EXPECT_EQ(painted.At(c.limeAt.X, c.limeAt.Y), Rgb(clLime));
        if (c.plainAt.X >= 0) {
            EXPECT_EQ(painted.At(c.plainAt.X, c.plainAt.Y), Rgb(clWhite));
        }
    }
}

// With FullRepaint false a resize repaints only the bands of the frame (a
// raised bevel 1 wide here), unless the picture is placed by the size.
TEST_F(PanelTest, APictureCentredOrStretchedIsRepaintedWholeAtAResize)
{
    TBitmap picture;
    picture.SetSize(10, 10);
    panel->Picture()->SetBitmap(&picture);
    panel->SetBevelOuter(bvRaised);
    panel->SetFullRepaint(false);
    // Growing from 80 by 40 to 100 by 50 with a 1-wide bevel leaves two bands to repaint. The
    // right band starts at the old right bevel column, x 79. The bottom band starts at the old
    // bottom bevel row, y 39.
    const std::vector<TRect> frame = {{79, 0, 100, 50}, {0, 39, 100, 50}};
    const std::vector<TRect> whole = {{0, 0, 100, 50}};
    struct Case {
        TKvBackImageStyle style;
        // This holds a reference to frame or whole, both of which outlive the loop.
        const std::vector<TRect>& repainted;
    } cases[] = {{kvbmsNormal, frame}, {kvbmsCenter, whole}, {kvbmsTiled, frame}, {kvbmsStretch, whole}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        panel->fSetStyle(c.style);
        // Bounds are restored on each pass, so every resize starts from 80 by 40.
        panel->SetBounds(60, 20, 80, 40);
        ResizeRepaint repaint(panel, 100, 50);
        EXPECT_TRUE(repaint.Is(c.repainted)) << "repainted within " << repaint.Box();
    }
}

TEST_F(PanelTest, BevelsTakeThePanelsColoursOrTheSystemsByDefault)
{
    struct Case {
        TPanelBevel outer;
        TColor highlight;
        TColor shadow;
        TColor topLeft;
        TColor bottomRight;
    } cases[] = {
        {bvLowered, clDefault, clDefault, clBtnShadow, clBtnHighlight},
        {bvRaised, clDefault, clDefault, clBtnHighlight, clBtnShadow},
        {bvLowered, clLime, clNavy, clNavy, clLime},
        {bvRaised, clLime, clNavy, clLime, clNavy},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.outer);
        panel->SetBevelOuter(c.outer);
        panel->Colors()->SetHighlightColor(c.highlight);
        panel->Colors()->SetShadowColor(c.shadow);
        PaintedPixels painted(panel->Handle(), 80, 40);
        EXPECT_EQ(painted.At(0, 0), Rgb(c.topLeft));
        EXPECT_EQ(painted.At(0, 20), Rgb(c.topLeft));
        EXPECT_EQ(painted.At(79, 39), Rgb(c.bottomRight));
        EXPECT_EQ(painted.At(79, 0), Rgb(c.bottomRight));
        // Panel (20, 1) is parent (80, 21). It is still red there because the bevel is one pixel
        // and the panel is transparent.
        EXPECT_EQ(painted.At(20, 1), Rgb(clRed)) << "one pixel of bevel only";
    }
}

TEST_F(PanelTest, AnInnerBevelSitsInsideTheOuterOne)
{
    // The outer raised bevel takes row and column 0, and the inner lowered one sits one pixel in.
    // So (1, 1) is the inner bevel's shadow and (78, 38) is its highlight.
    panel->SetBevelOuter(bvRaised);
    panel->SetBevelInner(bvLowered);
    panel->Colors()->SetHighlightColor(clLime);
    panel->Colors()->SetShadowColor(clNavy);
    PaintedPixels painted(panel->Handle(), 80, 40);
    EXPECT_EQ(painted.At(0, 0), Rgb(clLime));
    EXPECT_EQ(painted.At(1, 1), Rgb(clNavy));
    EXPECT_EQ(painted.At(78, 38), Rgb(clLime));
}

TEST_F(PanelTest, AnInnerBevelAloneLiesAtTheEdge)
{
    panel->SetBevelOuter(bvNone);
    panel->SetBevelInner(bvLowered);
    panel->Colors()->SetHighlightColor(clLime);
    panel->Colors()->SetShadowColor(clNavy);
    PaintedPixels painted(panel->Handle(), 80, 40);
    EXPECT_EQ(painted.At(0, 0), Rgb(clNavy));
    EXPECT_EQ(painted.At(79, 39), Rgb(clLime));
}

TEST_F(PanelTest, ASingleBorderFramesTheBevels)
{
    panel->SetBevelOuter(bvRaised);
    panel->Colors()->SetHighlightColor(clLime);
    panel->Colors()->SetShadowColor(clNavy);
    // The single border takes the outermost pixel in the window-frame colour, which moves the
    // bevel one pixel inward.
    panel->SetBorderStyle(bsSingle);
    PaintedPixels painted(panel->Handle(), 80, 40);
    EXPECT_EQ(painted.At(0, 0), Rgb(clWindowFrame));
    EXPECT_EQ(painted.At(79, 39), Rgb(clWindowFrame));
    EXPECT_EQ(painted.At(1, 1), Rgb(clLime));
    EXPECT_EQ(painted.At(78, 38), Rgb(clNavy));
}

TEST_F(PanelTest, ANewBevelColourRepaintsAtOnce)
{
    panel->SetBevelOuter(bvRaised);
    // The update region is emptied first, so a pending region can only come from the colour
    // change. Each of the two colour setters is checked on its own.
    ValidateRect(panel->Handle(), nullptr);
    panel->Colors()->SetHighlightColor(clLime);
    RECT pending{};
    EXPECT_TRUE(GetUpdateRect(panel->Handle(), &pending, FALSE));
    ValidateRect(panel->Handle(), nullptr);
    panel->Colors()->SetShadowColor(clLime);
    EXPECT_TRUE(GetUpdateRect(panel->Handle(), &pending, FALSE));
}

// The rows of the panel that hold any pixel of colour.
std::pair<int, int> InkRows(const PaintedPixels& painted, int width, int height, COLORREF ink)
{
    // Both stay -1 when no row holds the colour. After the first match in a row, the break moves
    // on to the next row.
    int first = -1;
    int last = -1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (painted.At(x, y) == ink) {
                if (first < 0)
                    first = y;
                last = y;
                break;
            }
    return {first, last};
}

TEST_F(PanelTest, TheCaptionIsOneLineCentredVertically)
{
    panel->SetBounds(10, 0, 180, 100);
    panel->fSetTransparent(false);
    panel->SetColor(clWhite);
    panel->Font()->SetColor(clBlack);
    panel->Font()->SetHeight(-12);
    // The caption holds a line break but is drawn as one line. So the ink rows of a 12-pixel font
    // span less than 14 rows, and their middle lies near half of the 100-pixel height.
    panel->SetCaption("HHH\r\nHHH");
    PaintedPixels painted(panel->Handle(), 180, 100);
    auto [first, last] = InkRows(painted, 180, 100, Rgb(clBlack));
    ASSERT_GE(first, 0) << "the caption was drawn";
    EXPECT_LT(last - first, 14) << "one line of text, not two";
    EXPECT_NEAR((first + last) / 2, 50, 4);
}

TEST_F(PanelTest, TheCaptionIsPlacedByAlignment)
{
    panel->SetBounds(10, 0, 180, 60);
    panel->fSetTransparent(false);
    panel->SetColor(clWhite);
    panel->Font()->SetColor(clBlack);
    panel->SetCaption("H");
    struct Case {
        TAlignment alignment;
        int from;
        int to;
    } cases[] = {{taLeftJustify, 0, 20}, {taCenter, 80, 100}, {taRightJustify, 160, 180}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.alignment);
        panel->SetAlignment(c.alignment);
        PaintedPixels painted(panel->Handle(), 180, 60);
        int inkAt = -1;
        // Columns are scanned left to right, and the outer condition stops at the first column
        // holding black.
        for (int x = 0; x < 180 && inkAt < 0; ++x)
            for (int y = 0; y < 60; ++y)
                if (painted.At(x, y) == Rgb(clBlack)) {
                    inkAt = x;
                    break;
                }
        EXPECT_GE(inkAt, c.from);
        EXPECT_LT(inkAt, c.to);
    }
}

TEST(TamrikPanelColors, SlotsOutsideTheRangeAreIgnoredAndAssignCopiesAllFour)
{
    TPanel owner(nullptr);
    TTamrikPanelColors colors(&owner);
    // Slots outside 0..3 are ignored, so slot 4 reads back clDefault after the attempted set.
    colors.fSetPnColor(4, clRed);
    colors.fSetPnColor(-1, clRed);
    EXPECT_EQ(colors.fGetPnColor(4), clDefault);
    colors.fSetPnColor(3, clRed);
    TTamrikPanelColors copy(&owner);
    copy.Assign(&colors);
    EXPECT_EQ(copy.fGetPnColor(3), clRed);
    // Assigning from a panel rather than a colour set leaves the copy as it was.
    copy.Assign(&owner);
    EXPECT_EQ(copy.fGetPnColor(3), clRed) << "another kind of source is ignored";
    copy.ResetToDefault();
    EXPECT_EQ(copy.fGetPnColor(3), clDefault);
}

}  // namespace
