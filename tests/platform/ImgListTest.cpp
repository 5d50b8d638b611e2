/*
 * Checks TImageList against a 5 by 3 bitmap resource and against pictures built in code. The
 * fixture fixes the image size at 1 by 3, so the resource loads as five one-pixel columns. It also
 * fills a 3 by 3 target with red. Pixels an image leaves out (the mask colour, white here) stay
 * red on the target. Pixels outside the image's column also stay red. The tests cover masked
 * drawing, a failed load, resizing, AddMasked and disabled drawing.
 */
#include "ImgList.h"

#include <windows.h>

#include <gtest/gtest.h>

namespace {

// GraphicsTest.bmp, 5 x 3: its columns become five images of 1 x 3.
const TColor kColumns[5][3] = {{clSilver, clWhite, clGray},
                               {clSilver, clGray, clGray},
                               {clGray, clSilver, clGray},
                               {clGray, clWhite, clSilver},
                               {clWhite, clBlack, clSilver}};

class ImageList : public testing::Test {
protected:
    void SetUp() override
    {
        images.SetWidth(1);
        images.SetHeight(3);
        target.SetSize(3, 3);
        target.Canvas()->Brush()->SetColor(clRed);
        target.Canvas()->FillRect(Rect(0, 0, 3, 3));
    }
    // Made with a null owner.
    TImageList images{nullptr};
    TBitmap target;
};

TEST_F(ImageList, CutsAResourceIntoImagesAndLeavesMaskedPixelsOut)
{
    ASSERT_TRUE(images.ResInstLoad(GetModuleHandleW(nullptr), "GraphicsTest", clWhite));
    ASSERT_EQ(images.Count(), 5);
    for (int index = 0; index < 5; ++index) {
        images.Draw(target.Canvas(), 1, 0, index);
        for (int y = 0; y < 3; ++y) {
            // White is the mask colour, so a white source pixel must leave the red background
            // showing.
            const TColor expected = kColumns[index][y] == clWhite ? clRed : kColumns[index][y];
            EXPECT_EQ(target.Canvas()->Pixels(1, y), expected) << "image " << index << " row " << y;
            // Resets column 1 to red so the next image's masked pixels are judged against red, not
            // against the image drawn before.
            target.Canvas()->SetPixels(1, y, clRed);
        }
    }
    // Images are one pixel wide, so columns 0 and 2 are never painted.
    EXPECT_EQ(target.Canvas()->Pixels(0, 0), clRed);
    EXPECT_EQ(target.Canvas()->Pixels(2, 0), clRed);
}

TEST_F(ImageList, KeepsItsImagesWhenTheResourceIsMissing)
{
    ASSERT_TRUE(images.ResInstLoad(GetModuleHandleW(nullptr), "GraphicsTest", clWhite));
    // The failed load returns false and keeps the five images it already had. Index 5 is one past
    // the last image.
    EXPECT_FALSE(images.ResInstLoad(GetModuleHandleW(nullptr), "NO_SUCH_BITMAP", clWhite));
    EXPECT_EQ(images.Count(), 5);
    images.Draw(target.Canvas(), 0, 0, 5);
    EXPECT_EQ(target.Canvas()->Pixels(0, 0), clRed) << "an index out of range draws nothing";
}

TEST_F(ImageList, AResizedListIsEmpty)
{
    TImageList fresh(nullptr);
    EXPECT_EQ(fresh.Width(), 16);
    EXPECT_EQ(fresh.Height(), 16);
    EXPECT_EQ(fresh.Count(), 0);
    EXPECT_EQ(fresh.Handle(), nullptr);
    ASSERT_TRUE(images.ResInstLoad(GetModuleHandleW(nullptr), "GraphicsTest", clWhite));
    // Changing the width empties the list, even though five images were loaded.
    images.SetWidth(5);
    EXPECT_EQ(images.Count(), 0);
}

TEST_F(ImageList, TheGivenPictureIsNotChanged)
{
    TBitmap picture;
    picture.SetSize(1, 3);
    picture.Canvas()->SetPixels(0, 0, clWhite);
    picture.Canvas()->SetPixels(0, 1, clBlue);
    // AddMasked returns the new image's index, 0 then 1. The source's white pixel stays white
    // after the add.
    EXPECT_EQ(images.AddMasked(&picture, clWhite), 0);
    EXPECT_EQ(picture.Canvas()->Pixels(0, 0), clWhite);
    EXPECT_EQ(images.AddMasked(&picture, clWhite), 1);
    images.Draw(target.Canvas(), 0, 0, 1);
    EXPECT_EQ(target.Canvas()->Pixels(0, 0), clRed);
    EXPECT_EQ(target.Canvas()->Pixels(0, 1), clBlue);
}

}  // namespace

// Drawing with false paints ink pixels in the shadow colour. It paints them over a highlight copy
// set one pixel right and one down. Worked through for image 3: row 0's ink gives shadow at (1,0)
// and highlight at (2,1). Row 2's ink gives shadow at (1,2), and its highlight copy falls below
// the 3-pixel target.
TEST_F(ImageList, ADisabledImageIsDrawnInShadowOverAHighlightCopyOnePixelDown)
{
    ASSERT_TRUE(images.ResInstLoad(GetModuleHandleW(nullptr), "GraphicsTest", clWhite));
    // Image 3 is gray, (masked) white, silver: ink in rows 0 and 2.
    images.Draw(target.Canvas(), 1, 0, 3, false);
    // Pixels reads back plain RGB values, so the button system colours are resolved to RGB before
    // comparing.
    const TColor shadow = ColorToRGB(clBtnShadow);
    const TColor highlight = ColorToRGB(clBtnHighlight);
    const TColor expected[3][3] = {{clRed, shadow, clRed},
                                   {clRed, clRed, highlight},
                                   {clRed, shadow, clRed}};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(target.Canvas()->Pixels(x, y), expected[y][x]) << x << "," << y;
}
