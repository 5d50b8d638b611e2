/*
 * Tests the skin painting routines on small pictures written as letter grids. Picture builds a
 * bitmap from rows of letters, Blank gives a target filled with '.', and Letters reads a bitmap
 * back as rows, so every expected result can be written out pixel by pixel. The tests cover
 * nine-slice painting, three-part strips, whole-frame stretching and centring, background tiling,
 * see-through drawing, window regions built from opaque pixels, painting a parent under a control,
 * the unit's shared state, and a check that painting frees every GDI object it makes. 'K' is the
 * letter whose colour counts as the see-through key, as the transparent cases show.
 */
#include "WinSkinForm.h"

#include <windows.h>

#include "Forms.h"
#include "GdiSlots.h"
#include "ImgUtil.h"
#include "SkinPictures.h"
#include "StdCtrls.h"
#include "WinSkinData.h"
#include "WindowsTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <limits>

namespace {

// Frame letters: corners a b d e, edges t (top) l (left) r (right) u
// (bottom), centre c and x.
const TLetters kNine{"atb",
                     "lcr",
                     "due"};

// ---- nine-slice ------------------------------------------------------------------------

struct NineSliceCase {
    const char* name;
    TLetters source;
    // frame counts from 1, and frame 1 is the first frame in the picture; frameCount says how many
    // equal frames the picture is divided into.
    int frame, frameCount;
    // tile repeats the centre instead of stretching it; stacked lays the frames one below another
    // rather than side by side.
    bool tile, stacked;
    // Widths of the fixed left, top, right and bottom borders, in that order, in pixels of the
    // source frame.
    TRect margins;
    // Size of the requested picture; the target rectangle's position is chosen by the loop.
    int width, height;
    TLetters expected;
};

TEST(GetHMap, KeepsCornersStretchesEdgesAndStretchesOrTilesTheCentre)
{
    // In "stretched" a 3 by 3 source becomes 5 by 4: each corner stays one pixel, t and u widen to
    // three columns, l and r grow to two rows, and c fills 3 by 2. In "tiled across" only the
    // two-column centre cx repeats, and it is cut after five columns. In "top and bottom dropped"
    // margins of 3 and 3 exceed the height of 4, so the whole frame is stretched, which here is
    // the identity.
    const NineSliceCase cases[] = {
        {"stretched", kNine, 1, 1, false, false, Rect(1, 1, 1, 1), 5, 4,
         {"atttb",
          "lcccr",
          "lcccr",
          "duuue"}},
        {"same size", kNine, 1, 1, false, false, Rect(1, 1, 1, 1), 3, 3, kNine},
        {"tiled across", {"attb", "lcxr", "duue"}, 1, 1, true, false, Rect(1, 1, 1, 1), 7, 3,
         {"atttttb",
          "lcxcxcr",
          "duuuuue"}},
        {"tiled down", {"atb", "lcr", "lxr", "due"}, 1, 1, true, false, Rect(1, 1, 1, 1), 3, 6,
         {"atb", "lcr", "lxr", "lcr", "lxr", "due"}},
        {"second frame side by side", {"atbATB", "lcrLCR", "dueDUE"}, 2, 2, false, false, Rect(1, 1, 1, 1), 4, 3,
         {"ATTB",
          "LCCR",
          "DUUE"}},
        {"second frame stacked", {"atb", "lcr", "due", "ATB", "LCR", "DUE"}, 2, 2, false, true, Rect(1, 1, 1, 1), 4,
         3,
         {"ATTB",
          "LCCR",
          "DUUE"}},
        {"no margins", {"ab", "de"}, 1, 1, false, false, Rect(0, 0, 0, 0), 4, 2, {"aabb", "ddee"}},
        // Left 6 + Right 6 do not fit 8 columns: the frame is stretched
        // whole across; top and bottom still fit.
        {"side margins dropped", {"lccr"}, 1, 1, false, false, Rect(6, 0, 6, 0), 8, 2,
         {"llccccrr", "llccccrr"}},
        {"top and bottom dropped", {"t", "c", "c", "u"}, 1, 1, false, false, Rect(0, 3, 0, 3), 1, 4,
         {"t", "c", "c", "u"}},
    };
    for (const NineSliceCase& c : cases) {
        auto source = Picture(c.source);
        // The target sits away from the origin, so the result must depend only on the target's
        // size, not its position.
        auto map = GetHMap(Rect(10, 20, 10 + c.width, 20 + c.height), source.get(), c.margins, c.frame, c.frameCount,
                           c.tile, c.stacked);
        ASSERT_TRUE(map) << c.name;
        EXPECT_EQ(Letters(*map), c.expected) << c.name;
    }
}

TEST(GetHMap, DegenerateSizesGiveAPictureOfTheTargetSize)
{
    auto source = Picture({"abc", "def"});
    struct Case {
        const char* name;
        TRect target;
        TRect margins;
        int frameCount;
        int width, height;
    };
    // Zero and inverted targets must give an empty picture. The other cases must still give a
    // picture of the target's size, even when the margins or the frame count leave no usable part
    // of the source.
    const Case cases[] = {
        {"zero-size target", Rect(0, 0, 0, 0), Rect(1, 1, 1, 1), 1, 0, 0},
        {"negative target", Rect(5, 5, 2, 2), Rect(1, 1, 1, 1), 1, 0, 0},
        {"frame narrower than its margins", Rect(0, 0, 9, 9), Rect(4, 4, 4, 4), 1, 9, 9},
        {"more frames than columns", Rect(0, 0, 6, 4), Rect(1, 1, 1, 1), 5, 6, 4},
        {"frame count zero", Rect(0, 0, 6, 4), Rect(0, 0, 0, 0), 0, 6, 4},
    };
    for (const Case& c : cases) {
        // Tiling is on here, so the tiling path must also cope with these sizes.
        auto map = GetHMap(c.target, source.get(), c.margins, 1, c.frameCount, true);
        ASSERT_TRUE(map) << c.name;
        EXPECT_EQ(map->Width(), c.width) << c.name;
        EXPECT_EQ(map->Height(), c.height) << c.name;
    }
    TBitmap empty;
    // An empty source must still give a picture of the target's width rather than nothing.
    EXPECT_EQ(GetHMap(Rect(0, 0, 3, 2), &empty, Rect(1, 1, 1, 1), 1, 1, false)->Width(), 3);
}

TEST(DrawRect2, PutsTheNineSliceAtTheTargetOpaqueOrWithoutKeyPixels)
{
    auto source = Picture({"aKb",
                           "KcK",
                           "dKe"});
    struct Case {
        bool trans;
        TLetters expected;
    };
    // The two passes differ only in trans. When opaque, K is copied like any other letter; when
    // see-through, the target's '.' shows wherever the stretched picture has K.
    const Case cases[] = {
        {false, {".....", ".aKKb", ".KccK", ".dKKe"}},
        {true, {".....", ".a..b", "..cc.", ".d..e"}},
    };
    for (const Case& c : cases) {
        auto target = Blank(5, 4);
        // Row 0 and column 0 of the target lie outside Rect(1, 1, 5, 4) and must stay '.'.
        DrawRect2(target->Canvas()->Handle(), Rect(1, 1, 5, 4), source.get(), Rect(1, 1, 1, 1), 1, 1, c.trans, false);
        EXPECT_EQ(Letters(*target), c.expected) << c.trans;
    }
}

TEST(DrawRect2, NegativeOrEmptyTargetsAndEmptyPicturesDrawNothing)
{
    auto source = Picture(kNine);
    auto target = Blank(4, 4);
    // Each rectangle is inverted in one axis or empty, and none of them may touch the target with
    // trans either off or on.
    for (const TRect& r : {Rect(3, 3, 1, 4), Rect(0, 3, 4, 1), Rect(2, 2, 2, 2)})
        for (bool trans : {false, true})
            DrawRect2(target->Canvas()->Handle(), r, source.get(), Rect(1, 1, 1, 1), 1, 1, trans, true);
    TBitmap empty;
    DrawRect2(target->Canvas()->Handle(), Rect(0, 0, 4, 4), &empty, Rect(1, 1, 1, 1), 1, 1, false, false);
    // TLetters(4, "....") is four rows of four dots: the untouched target.
    EXPECT_EQ(Letters(*target), TLetters(4, "...."));
}

// ---- three-part strips -------------------------------------------------------------------

struct StripCase {
    const char* name;
    TLetters source;
    int frame, frameCount;
    bool trans;
    TRect margins;
    TRect target;
    TLetters expected;
};

// got with a '?' wherever expected has one: those pixels may be anything.
TLetters IgnoringUnknowns(TLetters got, const TLetters& expected)
{
    // Only cells inside both grids are touched, so a size mismatch between got and expected still
    // fails the comparison.
    for (std::size_t row = 0; row < got.size() && row < expected.size(); ++row)
        for (std::size_t x = 0; x < got[row].size() && x < expected[row].size(); ++x)
            if (expected[row][x] == '?')
                got[row][x] = '?';
    return got;
}

TEST(DrawRectTile, RepeatsTheCentreBetweenTheEdges)
{
    // In "repeated centre" the margins keep l and r, and the five columns between them take c x c
    // x c from the source centre cx. In "see-through key" the left margin of 2 keeps lK, K stays
    // '.', c repeats three times and r ends at column 5. In "margins wider than the frame" the
    // margins of 2 and 2 exceed the 2-column frame, so only column 2 has to stay untouched.
    const StripCase cases[] = {
        {"repeated centre", {"lcxr"}, 1, 1, false, Rect(1, 0, 1, 0), Rect(0, 0, 7, 2), {"lcxcxcr.", "lcxcxcr."}},
        {"at an offset", {"lcxr"}, 1, 1, false, Rect(1, 0, 1, 0), Rect(1, 1, 6, 2), {"........", ".lcxcr.."}},
        {"second frame", {"lcrLCR"}, 2, 2, false, Rect(1, 0, 1, 0), Rect(0, 0, 5, 1), {"LCCCR...", "........"}},
        {"see-through key", {"lKcr"}, 1, 1, true, Rect(2, 0, 1, 0), Rect(0, 0, 6, 1), {"l.cccr..", "........"}},
        // Without a centre column the edges are drawn and the rest is
        // left as it was.
        {"no centre column", {"lr"}, 1, 1, false, Rect(1, 0, 1, 0), Rect(0, 0, 6, 2), {"l....r..", "l....r.."}},
        {"no centre, see-through", {"lr"}, 1, 1, true, Rect(1, 0, 1, 0), Rect(0, 0, 6, 1), {"l....r..", "........"}},
        {"margins wider than the frame", {"lr"}, 1, 1, false, Rect(2, 0, 2, 0), Rect(0, 0, 5, 1),
         {"??.??...", "........"}},
        {"more frames than columns", {"lcr"}, 1, 5, false, Rect(1, 0, 1, 0), Rect(0, 0, 6, 1),
         {"??????..", "........"}},
    };
    // The target is larger than every case's rectangle, so pixels outside the rectangle must stay
    // '.'.
    for (const StripCase& c : cases) {
        auto source = Picture(c.source);
        auto target = Blank(8, 2);
        // DrawRectTile takes a canvas, while DrawRectH and the nine-slice put take a device
        // context handle.
        DrawRectTile(target->Canvas(), c.target, source.get(), c.margins, c.frame, c.frameCount, c.trans);
        EXPECT_EQ(IgnoringUnknowns(Letters(*target), c.expected), c.expected) << c.name;
    }
}

TEST(DrawRectTile, StackedFramesAndNegativeTargets)
{
    auto source = Picture({"lcr", "LCR"});
    auto target = Blank(5, 1);
    // With stacked frames, frame 2 is the second row, LCR, tiled over five columns as L C C C R.
    DrawRectTile(target->Canvas(), Rect(0, 0, 5, 1), source.get(), Rect(1, 0, 1, 0), 2, 2, false, true);
    EXPECT_EQ(Letters(*target), TLetters{"LCCCR"});
    // Rect(4, 0, 0, 1) has its right edge left of its left edge, so this call must leave the first
    // result exactly as it was.
    DrawRectTile(target->Canvas(), Rect(4, 0, 0, 1), source.get(), Rect(1, 0, 1, 0), 1, 2, false, true);
    EXPECT_EQ(Letters(*target), TLetters{"LCCCR"});
}

TEST(DrawRectH, StretchesTheCentreOrTheWholeFrameWhenNarrower)
{
    // In "three parts" the centre cc stretches to four columns between l and r. In "wide edges"
    // the target spans 7 columns: ll, then c stretched to four, then r. In "narrower than a frame"
    // llrr must fit into 2 columns, so the whole frame is squeezed to lr.
    const StripCase cases[] = {
        {"three parts", {"lccr"}, 1, 1, false, Rect(1, 0, 1, 0), Rect(0, 0, 6, 2), {"lccccr..", "lccccr.."}},
        {"wide edges", {"llcr"}, 1, 1, false, Rect(2, 0, 1, 0), Rect(1, 0, 8, 1), {".llccccr", "........"}},
        {"second frame", {"lcrLCR"}, 2, 2, false, Rect(1, 0, 1, 0), Rect(0, 1, 4, 2), {"........", "LCCR...."}},
        {"narrower than a frame", {"llrr"}, 1, 1, false, Rect(1, 0, 1, 0), Rect(0, 0, 2, 1), {"lr......", "........"}},
        {"negative target", {"lccr"}, 1, 1, false, Rect(1, 0, 1, 0), Rect(4, 0, 0, 1), {"........", "........"}},
    };
    for (const StripCase& c : cases) {
        auto source = Picture(c.source);
        auto target = Blank(8, 2);
        // The last argument picks the frame layout and defaults to side by side here, since these
        // sources hold one row of frames.
        DrawRectH(target->Canvas()->Handle(), c.target, source.get(), c.margins, c.frame, c.frameCount);
        EXPECT_EQ(Letters(*target), c.expected) << c.name;
    }
}

// Margins far outside the frame, as a damaged skin may give them, paint as
// the margins kept within the frame do: no sum of them may overflow into a
// rectangle some 2^31 pixels tall or wide.
TEST(SkinPainters, MarginsBeyondTheFramePaintAsTheFrameAllows)
{
    auto source = Picture({"atb",
                           "lcr",
                           "lxr",
                           "due"});
    constexpr int lowest = std::numeric_limits<int>::min();
    constexpr int highest = std::numeric_limits<int>::max();
    // The margins each painter is expected to use: the nine-slice drops a
    // pair that does not fit the target, the strips use the frame's.
    struct Case {
        const char* name;
        TRect given, nineSlice, strip;
    };
    // Negative margins count as zero. In "both sides at the highest int" the nine-slice drops both
    // sides, since they cannot fit 7 columns, while the strips are expected to hold each side to
    // the frame's 3 columns.
    const Case cases[] = {
        {"bottom at the lowest int", Rect(1, 1, 1, lowest), Rect(1, 1, 1, 0), Rect(1, 1, 1, 0)},
        {"top at the highest int", Rect(1, highest, 1, 1), Rect(1, 0, 1, 0), Rect(1, 0, 1, 0)},
        {"both sides at the highest int", Rect(highest, 1, highest, 1), Rect(0, 1, 0, 1), Rect(3, 1, 3, 1)},
        {"sides at the lowest int", Rect(lowest, 1, lowest, 1), Rect(0, 1, 0, 1), Rect(0, 1, 0, 1)},
        {"negative left", Rect(-5, 1, 1, 1), Rect(0, 1, 1, 1), Rect(0, 1, 1, 1)},
    };
    const TRect target = Rect(0, 0, 7, 8);
    for (const Case& c : cases) {
        for (bool tile : {false, true}) {
            // The nine-slice is compared both stretched and tiled, because tiling takes a
            // different path through the margins.
            EXPECT_EQ(Letters(*GetHMap(target, source.get(), c.given, 1, 1, tile)),
                      Letters(*GetHMap(target, source.get(), c.nineSlice, 1, 1, tile)))
                << c.name << (tile ? ", tiled" : "");
        }
        auto given = Blank(7, 8), within = Blank(7, 8);
        DrawRectTile(given->Canvas(), target, source.get(), c.given, 1, 1, false);
        DrawRectTile(within->Canvas(), target, source.get(), c.strip, 1, 1, false);
        EXPECT_EQ(Letters(*given), Letters(*within)) << c.name << ", three-part tiled strip";
        // Fresh targets keep the stretched-strip comparison from starting on pixels left by the
        // tiled-strip comparison.
        given = Blank(7, 8), within = Blank(7, 8);
        DrawRectH(given->Canvas()->Handle(), target, source.get(), c.given, 1, 1);
        DrawRectH(within->Canvas()->Handle(), target, source.get(), c.strip, 1, 1);
        EXPECT_EQ(Letters(*given), Letters(*within)) << c.name << ", three-part stretched strip";
    }
}

// A state drawn from a frame the picture does not have (a skin whose
// picture has fewer frames than the control has states) shows frame 1, the
// normal state's: never pixels from beside or outside the picture. One row
// per painter that picks a frame, each drawn side by side and stacked.
TEST(SkinPainters, AFrameThePictureLacksIsDrawnAsFrameOne)
{
    using Painter = std::function<void(TBitmap& target, TBitmap* source, int frame, int frameCount, bool stacked)>;
    // A 6 by 4 rectangle inside the 8 by 6 target, so anything drawn outside it would show as a
    // difference.
    const TRect at = Rect(1, 1, 7, 5);
    const TRect margins = Rect(1, 1, 1, 1);
    const struct {
        const char* name;
        Painter paint;
    } painters[] = {
        {"nine-slice picture",
         [&](TBitmap& t, TBitmap* s, int f, int n, bool st) {
             auto map = GetHMap(at, s, margins, f, n, false, st);
             // The picture is drawn at the rectangle's corner so that its pixels can be compared
             // like those of the painters that draw directly.
             t.Canvas()->Draw(at.Left, at.Top, map.get());
         }},
        {"nine-slice put", [&](TBitmap& t, TBitmap* s, int f, int n, bool st) {
             DrawRect2(t.Canvas()->Handle(), at, s, margins, f, n, false, true, st);
         }},
        {"three-part tiled strip", [&](TBitmap& t, TBitmap* s, int f, int n, bool st) {
             DrawRectTile(t.Canvas(), at, s, margins, f, n, false, st);
         }},
        {"three-part stretched strip", [&](TBitmap& t, TBitmap* s, int f, int n, bool st) {
             DrawRectH(t.Canvas()->Handle(), at, s, margins, f, n, st);
         }},
        {"whole frame stretched",
         [&](TBitmap& t, TBitmap* s, int f, int n, bool) { DrawRect1(t.Canvas()->Handle(), at, s, f, n, false); }},
        {"whole frame centred",
         [&](TBitmap& t, TBitmap* s, int f, int n, bool) { DrawRect3(t.Canvas()->Handle(), at, s, f, n, false); }},
    };
    // One frame, and two frames, side by side and stacked.
    const auto sideBySide = Picture({"atbATB", "lcrLCR", "dueDUE"});
    const auto stacked = Picture({"atb", "lcr", "due", "ATB", "LCR", "DUE"});
    const auto single = Picture({"atb", "lcr", "due"});
    for (const auto& painter : painters) {
        for (const bool isStacked : {false, true}) {
            for (const int frameCount : {1, 2}) {
                // A single frame is laid out the same either way, so one picture serves both
                // layouts.
                TBitmap* source = frameCount == 1 ? single.get() : isStacked ? stacked.get() : sideBySide.get();
                auto normal = Blank(8, 6);
                painter.paint(*normal, source, 1, frameCount, isStacked);
                // Guards against a painter that draws nothing, which would make every comparison
                // below pass trivially.
                ASSERT_NE(Letters(*normal), Letters(*Blank(8, 6))) << painter.name;
                // frameCount + 1 is just past the last frame, 5 is well past it, and 0 and -1 are
                // below the first.
                for (const int frame : {frameCount + 1, 5, 0, -1}) {
                    auto drawn = Blank(8, 6);
                    painter.paint(*drawn, source, frame, frameCount, isStacked);
                    EXPECT_EQ(Letters(*drawn), Letters(*normal))
                        << painter.name << (isStacked ? ", stacked" : "") << ": frame " << frame << " of "
                        << frameCount;
                }
            }
        }
    }
}

// ---- whole frames ---------------------------------------------------------------------------

TEST(DrawRect1, StretchesTheWholeFrame)
{
    auto source = Picture({"abAB",
                           "deKE"});
    struct Case {
        int frame;
        bool trans;
        TLetters expected;
    };
    // The source holds two 2 by 2 frames side by side; stretched to 4 by 4 each source pixel
    // becomes a 2 by 2 block, and column 4 lies outside the target and stays '.'.
    const Case cases[] = {
        {1, false, {"aabb.", "aabb.", "ddee.", "ddee."}},
        {2, false, {"AABB.", "AABB.", "KKEE.", "KKEE."}},
        {2, true, {"AABB.", "AABB.", "..EE.", "..EE."}},
    };
    for (const Case& c : cases) {
        auto target = Blank(5, 4);
        DrawRect1(target->Canvas()->Handle(), Rect(0, 0, 4, 4), source.get(), c.frame, 2, c.trans);
        EXPECT_EQ(Letters(*target), c.expected) << c.frame << c.trans;
    }
}

TEST(DrawRect3, CentresTheFrameAtItsOwnSize)
{
    auto source = Picture({"abAB",
                           "deKE"});
    struct Case {
        int frame;
        bool trans;
        TRect target;
        TLetters expected;
    };
    // The expected grids put the frame at left + (width - 2) / 2 and top + (height - 2) / 2. For a
    // 6 by 4 target that is column 2, row 1; for Rect(1, 1, 4, 4) it is (3 - 2) / 2 = 0, so the
    // frame starts at 1, 1. For the 1 by 1 target (1 - 2) / 2 truncates to 0, and the frame spills
    // right and down from 2, 2. The inverted target draws nothing.
    const Case cases[] = {
        {1, false, Rect(0, 0, 6, 4), {"......", "..ab..", "..de..", "......"}},
        {2, true, Rect(0, 0, 6, 4), {"......", "..AB..", "...E..", "......"}},
        {2, false, Rect(1, 1, 4, 4), {"......", ".AB...", ".KE...", "......"}},
        // A target smaller than the frame: the frame sticks out.
        {1, false, Rect(2, 2, 3, 3), {"......", "......", "..ab..", "..de.."}},
        {1, false, Rect(3, 3, 1, 1), {"......", "......", "......", "......"}},
    };
    for (const Case& c : cases) {
        auto target = Blank(6, 4);
        DrawRect3(target->Canvas()->Handle(), c.target, source.get(), c.frame, 2, c.trans);
        EXPECT_EQ(Letters(*target), c.expected) << c.frame << c.trans << c.target.Left;
    }
}

TEST(DrawBGbmp, TilesTheSourceRectangleAndDrawsTheLastTileWhole)
{
    auto source = Picture({"abcd",
                           "efgh"});
    auto target = Blank(7, 4);
    // Source Rect(1, 0, 3, 1) is "bc". Across the 5 columns starting at 1, tiles start at columns
    // 1, 3 and 5, and the last one is drawn whole to column 6 instead of being clipped at the
    // target's right edge.
    DrawBGbmp(target->Canvas(), Rect(1, 1, 6, 4), source.get(), Rect(1, 0, 3, 1));
    EXPECT_EQ(Letters(*target), (TLetters{".......", ".bcbcbc", ".bcbcbc", ".bcbcbc"}));

    auto untouched = Blank(3, 3);
    // A source rectangle of zero width here, and an inverted target on the next line; both must
    // leave the target untouched.
    DrawBGbmp(untouched->Canvas(), Rect(0, 0, 3, 3), source.get(), Rect(2, 0, 2, 1));
    DrawBGbmp(untouched->Canvas(), Rect(3, 0, 0, 3), source.get(), Rect(0, 0, 1, 1));
    EXPECT_EQ(Letters(*untouched), TLetters(3, "..."));
}

// ---- transparent drawing ---------------------------------------------------------------------

TEST(DrawTranmap, LeavesKeyPixelsOutOfPicturesOfEitherDepth)
{
    struct Case {
        TPixelFormat format;
        TRect target;
        TLetters expected;
    };
    // The picture is 3 by 2, and K must be left out at either pixel depth. The third case draws
    // only a 1 by 2 corner, and the fourth, with a target larger than the picture, draws the
    // picture once at 2, 2.
    const Case cases[] = {
        {pf32bit, Rect(1, 1, 4, 3), {".....", ".a.b.", "..c..", "....."}},
        {pf24bit, Rect(1, 1, 4, 3), {".....", ".a.b.", "..c..", "....."}},
        // Only the target's size of the picture, from its top-left.
        {pf32bit, Rect(0, 0, 1, 2), {"a....", ".....", ".....", "....."}},
        // A target larger than the picture draws the picture only.
        {pf32bit, Rect(2, 2, 7, 9), {".....", ".....", "..a.b", "...c."}},
        {pf24bit, Rect(2, 2, 7, 9), {".....", ".....", "..a.b", "...c."}},
    };
    for (const Case& c : cases) {
        auto picture = Picture({"aKb",
                                "KcK"},
                               c.format);
        auto target = Blank(5, 4);
        DrawTranmap(target->Canvas()->Handle(), c.target, picture.get(), SkinKeyColor);
        EXPECT_EQ(Letters(*target), c.expected) << c.format << " " << c.target.Left;
    }
}

TEST(DrawTranmap, TheKeyIsAnyColourGivenAndOnlyThatColour)
{
    auto picture = Picture({"ab"});
    auto target = Blank(2, 1);
    // The key is whatever colour is passed in, so here 'b' is the one left out.
    DrawTranmap(target->Canvas()->Handle(), Rect(0, 0, 2, 1), picture.get(), LetterColor('b'));
    EXPECT_EQ(Letters(*target), TLetters{"a."});

    // A colour one step off the key in any channel is drawn.
    for (TColor nearKey : {0xFE00FF, 0xFF01FF, 0xFF00FE}) {
        auto almostKey = Blank(1, 1);
        almostKey->Canvas()->SetPixels(0, 0, nearKey);
        auto onto = Blank(1, 1);
        DrawTranmap(onto->Canvas()->Handle(), Rect(0, 0, 1, 1), almostKey.get(), SkinKeyColor);
        // The pixel must come back as the exact colour, not merely as something other than the
        // key.
        EXPECT_EQ(onto->Canvas()->Pixels(0, 0), nearKey) << std::hex << nearKey;
    }
}

// ---- regions -----------------------------------------------------------------------------------

// '1' where the region holds the pixel, '0' where not, over w x h.
TLetters RegionCells(HRGN region, int left, int top, int width, int height)
{
    TLetters rows;
    for (int y = top; y < top + height; ++y) {
        std::string row;
        for (int x = left; x < left + width; ++x)
            row += PtInRegion(region, x, y) ? '1' : '0';
        rows.push_back(row);
    }
    return rows;
}

int RectangleCount(HRGN region)
{
    // With no buffer GetRegionData returns the size needed; the second call fills the buffer,
    // whose header gives the rectangle count.
    const DWORD size = GetRegionData(region, 0, nullptr);
    std::vector<unsigned char> data(size);
    GetRegionData(region, size, reinterpret_cast<RGNDATA*>(data.data()));
    return static_cast<int>(reinterpret_cast<RGNDATA*>(data.data())->rdh.nCount);
}

TEST(BitmapToRegion, HoldsTheOpaquePixelsShiftedByTheOffsets)
{
    struct Case {
        const char* name;
        TLetters picture;
        int dx, dy;
        TLetters expected;  // over the picture's area shifted by dx, dy
        int rectangles;
    };
    // "alternating" is three one-pixel rectangles; in "runs per row" each row's run is one
    // rectangle; in "all opaque" the two full rows are expected to merge into a single rectangle.
    const Case cases[] = {
        {"all key", {"KKK", "KKK"}, 0, 0, {"000", "000"}, 0},
        {"alternating", {"aKaKa"}, 0, 0, {"10101"}, 3},
        {"runs per row", {"aaK", "Kaa"}, 0, 0, {"110", "011"}, 2},
        {"shifted", {"aK", "Ka"}, 5, 7, {"10", "01"}, 2},
        {"all opaque", {"ab", "de"}, -1, -1, {"11", "11"}, 1},
    };
    for (const Case& c : cases) {
        auto picture = Picture(c.picture, pf24bit);
        TRegion region = BitmapToRegion(picture.get(), c.dx, c.dy, SkinKeyColor, 1, 1, 1);
        ASSERT_TRUE(region) << c.name;
        // A 24-bit picture is expected to be 32-bit after the call, which means the picture itself
        // is converted.
        EXPECT_EQ(picture->PixelFormat(), pf32bit) << c.name;
        EXPECT_EQ(RegionCells(region.get(), c.dx, c.dy, picture->Width(), picture->Height()), c.expected) << c.name;
        EXPECT_EQ(RectangleCount(region.get()), c.rectangles) << c.name;
        RECT box{};
        // The box is only checked for a region with no rectangles, which must report NULLREGION.
        if (c.rectangles == 0) {
            EXPECT_EQ(GetRgnBox(region.get(), &box), NULLREGION) << c.name;
        }
    }
}

TEST(BitmapToRegion, ToleranceWidensTheKeyUpwardOnly)
{
    auto picture = std::make_unique<TBitmap>();
    picture->SetSize(5, 1);
    const TColor pixels[] = {RGB(255, 0, 255), RGB(255, 1, 255), RGB(255, 2, 255), RGB(254, 0, 255), RGB(255, 0, 254)};
    for (int x = 0; x < 5; ++x)
        picture->Canvas()->SetPixels(x, 0, pixels[x]);
    TRegion region = BitmapToRegion(picture.get(), 0, 0, SkinKeyColor, 1, 1, 1);
    // With tolerances of 1 the key's own pixel and the one whose second channel is one step above
    // it become see-through. Two steps above, or one step below in any channel, stay opaque, so
    // the tolerance only reaches upward.
    EXPECT_EQ(RegionCells(region.get(), 0, 0, 5, 1), TLetters{"00111"});
    // With key 250, 0, 250 and tolerances 5, 2, 5, every channel of all five pixels lies at or
    // above the key and within its tolerance, so none stay opaque.
    TRegion wide = BitmapToRegion(picture.get(), 0, 0, RGB(250, 0, 250), 5, 2, 5);
    EXPECT_EQ(RegionCells(wide.get(), 0, 0, 5, 1), TLetters{"00000"});
}

TEST(BitmapToRegion, ManyRectanglesAreJoinedAcrossBatches)
{
    // A checkerboard of 120 x 50: 3000 one-pixel rectangles, more than one
    // batch handed to the system.
    const int width = 120, height = 50;
    auto picture = std::make_unique<TBitmap>();
    picture->SetSize(width, height);
    for (int y = 0; y < height; ++y) {
        // Rows are written directly, four bytes per pixel, with the key pixels on the cells where
        // x + y is odd.
        auto* row = static_cast<unsigned char*>(picture->ScanLine(y));
        for (int x = 0; x < width; ++x) {
            const bool key = (x + y) % 2 == 1;
            row[4 * x] = key ? 0xFF : 0x10;
            row[4 * x + 1] = 0;
            row[4 * x + 2] = key ? 0xFF : 0x10;
        }
    }
    TRegion region = BitmapToRegion(picture.get(), 0, 0, SkinKeyColor, 1, 1, 1);
    int wrong = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            wrong += (PtInRegion(region.get(), x, y) != 0) != ((x + y) % 2 == 0);
    EXPECT_EQ(wrong, 0);
    // No two opaque cells touch in a row, and neighbouring rows alternate, so nothing merges: 120
    // × 50 / 2 = 3000 rectangles.
    EXPECT_EQ(RectangleCount(region.get()), width * height / 2);
}

TEST(BitmapToRegion, AnEmptyPictureGivesAnEmptyRegion)
{
    TBitmap empty;
    // Even with offsets, an empty picture must give a valid region with nothing in it, not a null
    // one.
    TRegion region = BitmapToRegion(&empty, 3, 3, SkinKeyColor, 1, 1, 1);
    ASSERT_TRUE(region);
    RECT box{};
    EXPECT_EQ(GetRgnBox(region.get(), &box), NULLREGION);
}

// ---- the parent's background ---------------------------------------------------------------------

TEST(DrawParentImage, PaintsTheParentUnderTheControlOnly)
{
    // The form is given Application as its owner and is deleted explicitly at the end of the test.
    auto* form = new TForm(Application);
    form->SetBounds(40, 40, 200, 150);
    form->SetColor(0x3060A0);
    auto* label = new TLabel(form);
    label->SetParent(form);
    label->SetAutoSize(false);
    // The label covers form pixels 14 to 16 by 12 to 13, which lie at 4 to 6 by 2 to 3 inside the
    // edit placed at 10, 10.
    label->SetBounds(14, 12, 3, 2);
    label->SetColor(0x20C040);
    auto* edit = new TEdit(form);
    edit->SetParent(form);
    edit->SetBounds(10, 10, 20, 20);
    // Creating the handles makes the controls real windows, so there is a parent to paint from.
    form->HandleNeeded();

    auto target = Blank(30, 30);
    HDC dc = target->Canvas()->Handle();
    // The edit is 20 by 20, so the target's pixels at 20 and beyond must stay '.'.
    DrawParentImage(edit, dc);
    EXPECT_EQ(target->Canvas()->Pixels(0, 0), 0x3060A0);
    EXPECT_EQ(target->Canvas()->Pixels(19, 19), 0x3060A0);
    EXPECT_EQ(target->Canvas()->Pixels(4, 2), 0x20C040);  // the label at 14, 12 of the form
    EXPECT_EQ(ColorLetter(target->Canvas()->Pixels(20, 5)), '.');
    EXPECT_EQ(ColorLetter(target->Canvas()->Pixels(25, 25)), '.');
    // Starting from 1, 1 ensures the check sees a value written by GetViewportOrgEx: the painter
    // must leave the origin back at 0, 0.
    POINT origin{1, 1};
    GetViewportOrgEx(dc, &origin);
    EXPECT_EQ(origin.x, 0);
    EXPECT_EQ(origin.y, 0);

    // An edit with no parent has nothing beneath it, so the target must stay blank.
    auto orphan = std::make_unique<TEdit>(nullptr);
    auto untouched = Blank(4, 4);
    DrawParentImage(orphan.get(), untouched->Canvas()->Handle());
    EXPECT_EQ(Letters(*untouched), TLetters(4, "...."));
    delete form;
}

// ---- unit state --------------------------------------------------------------------------------

TEST(SkinFormUnit, SharedBitmapLogAndSystemFlags)
{
    TBitmap* shared = SkinSharedBitmap();
    ASSERT_NE(shared, nullptr);
    // A second call must return the same object, not a new bitmap.
    EXPECT_EQ(shared, SkinSharedBitmap());
    EXPECT_EQ(GetStretchBltMode(shared->Canvas()->Handle()), COLORONCOLOR);
    SkinAddLog("nothing is kept");
    // Logging is accepted but nothing is stored, so the list stays empty.
    EXPECT_EQ(SkinLogList()->Count(), 0);

    EXPECT_EQ(WinVersion, GetVersion());
    OSVERSIONINFOW info{};
    info.dwOSVersionInfoSize = sizeof info;
    ASSERT_TRUE(GetVersionExW(&info));
    EXPECT_TRUE(Win32PlatformIsUnicode);
    EXPECT_EQ(IsVista, info.dwMajorVersion != 6);
    std::printf("system version %lu.%lu, GetVersion 0x%08X\n", info.dwMajorVersion, info.dwMinorVersion, WinVersion);
}

// ---- nothing leaks ---------------------------------------------------------------------------------

void PaintingCycle(TBitmap* source, TBitmap* target)
{
    // Runs every painter once, with trans both off and on where it has that flag, so that any
    // object a call fails to free builds up over many cycles.
    HDC dc = target->Canvas()->Handle();
    const TRect margins(2, 2, 2, 2);
    const TRect all(0, 0, 24, 16);
    for (bool trans : {false, true}) {
        DrawRect2(dc, all, source, margins, 2, 2, trans, trans);
        DrawRect1(dc, all, source, 1, 2, trans);
        DrawRect3(dc, all, source, 1, 2, trans);
        DrawRectTile(target->Canvas(), all, source, margins, 1, 2, trans);
        // Wide side margins with no top or bottom take the three-part path through DrawRectTile as
        // well.
        DrawRectTile(target->Canvas(), all, source, Rect(4, 0, 4, 0), 1, 2, trans);
    }
    DrawRectH(dc, all, source, margins, 1, 2);
    DrawBGbmp(target->Canvas(), all, source, Rect(1, 1, 4, 4));
    DrawTranmap(dc, all, source, SkinKeyColor);
    GradFill(dc, all, 0x000000, 0xFFFFFF, gdTopToBottom);
    GradFill(dc, all, clBtnFace, 0x102030, gdLeftToRight);
    // The region is held in a TRegion and released when the cycle returns.
    TRegion region = BitmapToRegion(target, 1, 1, SkinKeyColor, 1, 1, 1);
    TBitmap turned;
    turned.Assign(source);
    // The colour change, flip and turn all act on turned, not on source, so every cycle starts
    // from the same picture.
    ChangeTrans(&turned, clBtnFace);
    SpiegelnHorizontal(&turned);
    Drehen90Grad(&turned);
}

TEST(SkinPainters, NoGdiObjectOutlivesItsOwner)
{
    auto source = Picture({"abcdefghK", "ijlmnopqK", "KrstuvwxK", "abcdefghK"});
    // SetSize makes the picture 8 by 8, which drops the ninth column.
    source->SetSize(8, 8);
    auto target = Blank(24, 16);
    // One warm-up cycle runs first, so any object made once and kept afterwards is already counted
    // in before.
    PaintingCycle(source.get(), target.get());
    const int before = FreeGdiSlots();
    for (int i = 0; i < 3000; ++i)
        PaintingCycle(source.get(), target.get());
    // After 3000 cycles even a single object left behind per cycle would show as fewer free slots.
    EXPECT_EQ(FreeGdiSlots(), before);
}

}  // namespace
