/*
 * Checks the image helpers against small letter-grid pictures from SkinPictures, where each letter
 * stands for one colour. The checks cover recolouring of key pixels, mirroring and quarter turns,
 * colour mixing and a saturation figure. They also cover colour ramps with their slot cache and
 * gradient fills. Most tests loop over a table of cases, and system colours are always compared
 * with GetSysColor. The gradient tests share the GradientRamps cache, so a ramp built by one fill
 * is found again by the next.
 */
#include "ImgUtil.h"

#include <windows.h>

#include "SkinPictures.h"

#include <gtest/gtest.h>

namespace {

// ---- recolouring ------------------------------------------------------------------

TEST(ChangeTrans, OnlyExactKeyPixelsTakeTheColour)
{
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetSize(5, 1);
    // Only the first pixel equals the key; each of the next three differs from it by one in a
    // single channel and must keep its colour.
    const TColor pixels[] = {0xFF00FF, 0xFE00FF, 0xFF01FF, 0xFF00FE, 0x123456};
    const TColor expected[] = {0x00A0B0, 0xFE00FF, 0xFF01FF, 0xFF00FE, 0x123456};
    for (int x = 0; x < 5; ++x)
        bitmap->Canvas()->SetPixels(x, 0, pixels[x]);
    ChangeTrans(bitmap.get(), 0x00A0B0);
    EXPECT_EQ(bitmap->PixelFormat(), pf24bit);
    for (int x = 0; x < 5; ++x)
        EXPECT_EQ(bitmap->Canvas()->Pixels(x, 0), expected[x]) << x;
}

TEST(ChangeTrans, ResolvesASystemColour)
{
    // The first pixel, and only the first, takes the resolved button-face colour, which shows it
    // carries the key colour, while 'a' stays.
    auto bitmap = Picture({"Ka"});
    ChangeTrans(bitmap.get(), clBtnFace);
    EXPECT_EQ(bitmap->Canvas()->Pixels(0, 0), static_cast<TColor>(GetSysColor(COLOR_BTNFACE)));
    EXPECT_EQ(ColorLetter(bitmap->Canvas()->Pixels(1, 0)), 'a');
}

// ---- mirroring and turning ----------------------------------------------------------

struct TurnCase {
    const char* name;
    void (*turn)(TBitmap*);
    TLetters expected;
};

TEST(MirrorAndTurn, MovePixelsAsNamedInEveryFormat)
{
    // Two rows of three; a clockwise quarter turn gives three rows of two, each read bottom to top
    // up a source column: "da" comes from the first column.
    const TLetters source{"abc",
                          "def"};
    const TurnCase cases[] = {
        {"mirror left-right", SpiegelnHorizontal, {"cba", "fed"}},
        {"mirror top-bottom", SpiegelnVertikal, {"def", "abc"}},
        {"turn 90 clockwise", Drehen90Grad, {"da", "eb", "fc"}},
        {"turn 270 clockwise", Drehen270Grad, {"cf", "be", "ad"}},
    };
    // Each operation runs on both 24- and 32-bit pictures and must keep the format.
    for (TPixelFormat format : {pf24bit, pf32bit}) {
        for (const TurnCase& c : cases) {
            auto bitmap = Picture(source, format);
            c.turn(bitmap.get());
            EXPECT_EQ(Letters(*bitmap), c.expected) << c.name << " at format " << format;
            EXPECT_EQ(bitmap->PixelFormat(), format) << c.name;
        }
    }
}

TEST(MirrorAndTurn, FourQuarterTurnsGiveThePictureBack)
{
    // Three rows of four, so a turn swaps width and height. Four turns, or a 90 then a 270, must
    // restore the grid.
    const TLetters source{"abcd", "efgh", "ijlm"};
    auto bitmap = Picture(source, pf24bit);
    for (int i = 0; i < 4; ++i)
        Drehen90Grad(bitmap.get());
    EXPECT_EQ(Letters(*bitmap), source);
    Drehen90Grad(bitmap.get());
    Drehen270Grad(bitmap.get());
    EXPECT_EQ(Letters(*bitmap), source);
}

TEST(MirrorAndTurn, MonochromeBecomes24BitAndEmptyStaysEmpty)
{
    // A monochrome picture comes back as 24-bit after mirroring. An empty bitmap passes through
    // all four operations and stays empty.
    auto mono = Picture({"W#", "##"}, pf1bit);
    SpiegelnHorizontal(mono.get());
    EXPECT_EQ(mono->PixelFormat(), pf24bit);
    EXPECT_EQ(Letters(*mono), (TLetters{"#W", "##"}));

    TBitmap empty;
    for (auto turn : {SpiegelnHorizontal, SpiegelnVertikal, Drehen90Grad, Drehen270Grad})
        turn(&empty);
    EXPECT_TRUE(empty.Empty());
}

// ---- mixing --------------------------------------------------------------------------

TEST(Blend, WeighsPercentBelowOneHundredAndPerMilleAbove)
{
    // A weight below 100 is a percentage of c1 and 100 or more is per mille. 99 % of red 200 gives
    // 198 (0xC6), and 100 per mille gives 20 (0x14). At 150 per mille, 0x80 * 0.15 + 0xFF * 0.85 =
    // 235.95 becomes 0xEC. A weight of 0 gives c2, and 1000 gives c1.
    struct Case {
        TColor c1, c2;
        int weight;
        TColor expected;
    };
    const Case cases[] = {
        {0x0000C8, 0x000000, 99, 0x0000C6},   // 99 % of 200 red
        {0x0000C8, 0x000000, 100, 0x000014},  // 100 per mille: 10 %
        {0xFFFFFF, 0x000000, 50, 0x808080},   // half and half, rounded up
        {0x808080, 0xFFFFFF, 150, 0xECECEC},  // the light tint
        {0x102030, 0x000000, 50, 0x081018},   // channels apart
        {0x000000, 0x0000FF, 0, 0x0000FF},
        {0x0000FF, 0x000000, 1000, 0x0000FF},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Blend(c.c1, c.c2, c.weight), c.expected) << std::hex << c.c1 << " " << c.c2 << " " << std::dec
                                                         << c.weight;
}

TEST(Blend, ResolvesSystemColours)
{
    // System colours are resolved before mixing.
    const auto face = static_cast<TColor>(GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(Blend(clBtnFace, clBtnFace, 50), face);
    EXPECT_EQ(Blend(clBtnFace, 0x000000, 1000), face);
}

// ---- saturation ------------------------------------------------------------------------

TEST(GetHSV, SaturationFigure)
{
    // The cases give 200 when every channel is below 160. Otherwise they fit (max - min) * 255 /
    // max, rounded to even: (255,128,128) gives 127, and (170,100,120) gives 70 * 255 / 170 = 105.
    struct Case {
        TColor color;
        int expected;
    };
    const Case cases[] = {
        {0x000000, 200},             // all below 160
        {RGB(159, 159, 159), 200},
        {RGB(160, 0, 0), 255},
        {RGB(0, 0, 255), 255},
        {0xFFFFFF, 0},
        {RGB(255, 128, 128), 127},
        {RGB(200, 150, 100), 128},   // 127.5: ties to even
        {RGB(170, 167, 167), 4},     // 4.5: ties to even
        {RGB(170, 169, 169), 2},     // 1.5
        {RGB(170, 100, 120), 105},   // 105.0
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetHSV(c.color), c.expected) << std::hex << c.color;
    EXPECT_EQ(GetHSV(clBtnFace), GetHSV(static_cast<TColor>(GetSysColor(COLOR_BTNFACE))));
}

// ---- colour ramps and gradient fills ------------------------------------------------------

TEST(ColorRamp, EntriesRunFromStartToEndBothWays)
{
    // A one-entry ramp is the midpoint, 0x7F rising and 0x80 falling. Five entries from 0 to 0xFF
    // step about 64, and the first and last entries equal the start and end colours.
    struct Case {
        int length;
        TColor start, end;
        std::vector<TColor> expected;
    };
    const Case cases[] = {
        {1, 0x000000, 0x0000FF, {0x00007F}},
        {1, 0x0000FF, 0x000000, {0x000080}},
        {2, 0x000010, 0x000020, {0x000010, 0x000020}},
        {5, 0x000000, 0x0000FF, {0x000000, 0x000040, 0x000080, 0x0000BF, 0x0000FF}},
        // Falling channels mirror rising ones and end on the end colour.
        {5, 0x0000FF, 0x000000, {0x0000FF, 0x0000BF, 0x00007F, 0x000040, 0x000000}},
        {3, 0x00FF00, 0xFF0000, {0x00FF00, 0x807F00, 0xFF0000}},
    };
    for (const Case& c : cases) {
        TColorRampCache cache;
        EXPECT_EQ(cache.Ramp(c.length, c.start, c.end), c.expected) << c.length << " " << std::hex << c.start;
    }
}

TEST(ColorRamp, IsFoundAgainAndTheSeventeenthTakesTheOldestSlot)
{
    // Every slot is filled with lengths 2 upward, and Find reports each length's slot, or -1 when
    // it is absent. Length 40 then replaces slot 0 (length 2) and length 41 replaces slot 1
    // (length 3). The repeated request for length 5 did not save length 2 from being dropped
    // first.
    TColorRampCache cache;
    const TColor fall = 0xFFFFFF, rise = 0x000000;
    for (int i = 0; i < TColorRampCache::SlotCount; ++i)
        cache.Ramp(2 + i, fall, rise);
    for (int i = 0; i < TColorRampCache::SlotCount; ++i)
        EXPECT_EQ(cache.Find(2 + i, fall, rise), i);
    // A repeat is served from its slot and builds nothing.
    const TColorRampCache::TRamp* again = &cache.Ramp(5, fall, rise);
    EXPECT_EQ(again, &cache.Ramp(5, fall, rise));
    EXPECT_EQ(cache.Find(2, fall, rise), 0);

    cache.Ramp(40, fall, rise);
    EXPECT_EQ(cache.Find(40, fall, rise), 0);
    EXPECT_EQ(cache.Find(2, fall, rise), -1);
    EXPECT_EQ(cache.Find(3, fall, rise), 1);
    cache.Ramp(41, fall, rise);
    EXPECT_EQ(cache.Find(3, fall, rise), -1);
}

// Red of each pixel along a row or column of the picture.
std::vector<int> RedAlong(TBitmap& bitmap, bool vertical)
{
    // The low byte of a TColor is red.
    std::vector<int> reds;
    const int n = vertical ? bitmap.Height() : bitmap.Width();
    for (int i = 0; i < n; ++i)
        reds.push_back(bitmap.Canvas()->Pixels(vertical ? 0 : i, vertical ? i : 0) & 0xFF);
    return reds;
}

TEST(GradFill, PaintsEveryBandWithItsRampColour)
{
    // Five pixels along the gradient make five bands, with the same values as the five-entry ramp.
    for (int direction : {gdLeftToRight, gdTopToBottom}) {
        const bool vertical = direction == gdTopToBottom;
        auto target = Blank(vertical ? 2 : 5, vertical ? 5 : 2);
        GradFill(target->Canvas()->Handle(), Rect(0, 0, target->Width(), target->Height()), 0x000000, 0x0000FF,
                 direction);
        EXPECT_EQ(RedAlong(*target, vertical), (std::vector<int>{0x00, 0x40, 0x80, 0xBF, 0xFF})) << direction;
        // Across the gradient every pixel of a band is the same.
        EXPECT_EQ(target->Canvas()->Pixels(1, 1), 0x40);
    }
}

TEST(GradFill, OnePixelHighIsOneBandOfTheMidColour)
{
    // A one-pixel height makes a one-entry ramp, so the row takes the midpoint, 0x7F7F7F.
    auto target = Blank(3, 1);
    GradFill(target->Canvas()->Handle(), Rect(0, 0, 3, 1), 0x000000, 0xFFFFFF, gdTopToBottom);
    for (int x = 0; x < 3; ++x)
        EXPECT_EQ(target->Canvas()->Pixels(x, 0), 0x7F7F7F);
}

TEST(GradFill, PaintsOnlyTheBandsInsideTheClipBoxWithTheirFullGradientColours)
{
    // With six bands from 0 to 0xFA, the step is 50, so clipped rows 3 and 4 get 150 (0x96) and
    // 200 (0xC8); rows outside the clip stay blank.
    auto target = Blank(1, 6);
    HDC dc = target->Canvas()->Handle();
    IntersectClipRect(dc, 0, 3, 1, 5);
    GradFill(dc, Rect(0, 0, 1, 6), 0x000000, 0x0000FA, gdTopToBottom);
    SelectClipRgn(dc, nullptr);
    EXPECT_EQ(Letters(*target), (TLetters{".", ".", ".", "?", "?", "."}));
    EXPECT_EQ(target->Canvas()->Pixels(0, 3), 0x000096);
    EXPECT_EQ(target->Canvas()->Pixels(0, 4), 0x0000C8);
}

TEST(GradFill, SkipsEmptyAndInvisibleRectanglesAndResolvesSystemColours)
{
    // Zero width, negative height and a rectangle outside the picture each paint nothing.
    auto target = Blank(4, 4);
    HDC dc = target->Canvas()->Handle();
    GradFill(dc, Rect(2, 2, 2, 4), 0x000000, 0xFFFFFF, gdLeftToRight);
    GradFill(dc, Rect(2, 2, 4, 1), 0x000000, 0xFFFFFF, gdTopToBottom);
    GradFill(dc, Rect(10, 10, 20, 20), 0x000000, 0xFFFFFF, gdTopToBottom);
    EXPECT_EQ(Letters(*target), TLetters(4, "...."));

    GradFill(dc, Rect(0, 0, 4, 4), clBtnFace, clBtnFace, gdTopToBottom);
    EXPECT_EQ(target->Canvas()->Pixels(3, 3), static_cast<TColor>(GetSysColor(COLOR_BTNFACE)));
}

TEST(GradFill, RepaintingUsesTheCachedRamp)
{
    // The second fill must find the ramp in the same shared slot, and the last row must equal the
    // end colour.
    auto target = Blank(1, 37);
    GradFill(target->Canvas()->Handle(), Rect(0, 0, 1, 37), 0xE0E0E0, 0x202020, gdTopToBottom);
    const int slot = GradientRamps().Find(37, 0xE0E0E0, 0x202020);
    ASSERT_GE(slot, 0);
    GradFill(target->Canvas()->Handle(), Rect(0, 0, 1, 37), 0xE0E0E0, 0x202020, gdTopToBottom);
    EXPECT_EQ(GradientRamps().Find(37, 0xE0E0E0, 0x202020), slot);
    EXPECT_EQ(target->Canvas()->Pixels(0, 36), 0x202020);
}

}  // namespace
