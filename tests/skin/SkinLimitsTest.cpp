/*
 * Exercises the skin limit helpers: the reading of a picture's size from BMP header bytes, the
 * side and pixel limits a skin picture must keep, the clamps for margins, offsets, frame counts
 * and plain integers, and the check that two edges fit a length. Most cases sit at the ends of the
 * int range, where a careless sum or negation would overflow.
 */
#include "SkinLimits.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "SkinPackageBuilder.h"

namespace {

constexpr int lowest = std::numeric_limits<int>::min();
constexpr int highest = std::numeric_limits<int>::max();

TEST(SkinLimits, PictureSizeComesFromEitherKindOfBmpHeader)
{
    struct Case {
        const char* name;
        std::string bytes;
        bool known;
        // Expected sizes are long long because a height of INT_MIN gives 2147483648, which no int
        // can hold.
        long long width, height;
    };
    // The 12-byte header of old files: 16-bit width and height, here a
    // top-down picture 2 rows high.
    const std::string core =
        std::string("BM", 2) + std::string(12, '\0') + std::string("\x0C\x00\x00\x00\x34\x12\xFE\xFF\x01\x00\x18\x00", 12);
    // The BMP file header takes 14 bytes and the info header's size field starts at offset 14, so
    // the two replace cases rewrite that size field; the height field runs from offset 22 to 25,
    // so cutting to 25 bytes leaves it one byte short.
    const Case cases[] = {
        {"info header", BmpHeaders(300, 20), true, 300, 20},
        {"top-down picture", BmpHeaders(7, -9), true, 7, 9},
        {"lowest height", BmpHeaders(1, lowest), true, 1, 2147483648LL},
        {"old core header", core, true, 0x1234, 2},
        {"cut before the height", BmpHeaders(300, 20).substr(0, 25), false, 0, 0},
        {"not a bitmap", "PK" + BmpHeaders(300, 20).substr(2), false, 0, 0},
        {"header too short", BmpHeaders(300, 20).replace(14, 1, "\x20"), false, 0, 0},
        {"header too long", BmpHeaders(300, 20).replace(14, 1, "\x7D"), false, 0, 0},
    };
    for (const Case& c : cases) {
        long long width = 0, height = 0;
        // A negative height is read as a top-down picture, and its absolute value is returned: -9
        // gives 9.
        EXPECT_EQ(BmpPictureSize(reinterpret_cast<const unsigned char*>(c.bytes.data()), c.bytes.size(), width, height),
                  c.known)
            << c.name;
        // Width and height are compared only on success; a failed read promises nothing about
        // them.
        if (c.known) {
            EXPECT_EQ(width, c.width) << c.name;
            EXPECT_EQ(height, c.height) << c.name;
        }
    }
    long long width, height;
    // A null buffer of length 0 must be refused, not read.
    EXPECT_FALSE(BmpPictureSize(nullptr, 0, width, height));
}

TEST(SkinLimits, PicturesFitUpToTheSideAndPixelLimits)
{
    // A picture at the full side limit fits when its other side keeps within the pixel limit.
    EXPECT_TRUE(SkinPictureFits(MaxSkinPictureSide, MaxSkinPicturePixels / MaxSkinPictureSide));
    EXPECT_TRUE(SkinPictureFits(1024, 1024));
    EXPECT_FALSE(SkinPictureFits(MaxSkinPictureSide + 1, 1));
    EXPECT_FALSE(SkinPictureFits(1, MaxSkinPictureSide + 1));
    // 1025 × 1024 is refused while 1024 × 1024 fits, so one of the two limits falls between them.
    EXPECT_FALSE(SkinPictureFits(1025, 1024));
    EXPECT_FALSE(SkinPictureFits(8000, 8000));
}

TEST(SkinLimits, ClampsHoldAtTheEndsOfTheIntegerRange)
{
    // ClampMargin keeps a margin between 0 and the given extent, so INT_MIN becomes 0 and INT_MAX
    // becomes 46.
    EXPECT_EQ(ClampMargin(lowest, 46), 0);
    EXPECT_EQ(ClampMargin(highest, 46), 46);
    EXPECT_EQ(ClampMargin(4, 46), 4);
    EXPECT_EQ(ClampMargin(4, -3), 0) << "an empty frame holds no margin";
    EXPECT_EQ(ClampOffset(lowest), -MaxSkinOffset);
    EXPECT_EQ(ClampOffset(highest), MaxSkinOffset);
    EXPECT_EQ(ClampOffset(-40), -40);
    // A frame count is at least 1, even when the upper bound given is 0.
    EXPECT_EQ(ClampFrameCount(highest, 120), 120);
    EXPECT_EQ(ClampFrameCount(lowest, 120), 1);
    EXPECT_EQ(ClampFrameCount(5, 0), 1);
    // ClampInt takes a 64-bit value, so 2^40 is clamped, not truncated.
    EXPECT_EQ(ClampInt(1LL << 40, lowest, highest), highest);
}

TEST(SkinLimits, EdgesFitWithoutOverflow)
{
    // The two edges may fill the length exactly: 30 + 4 = 34 fits, 30 + 5 does not.
    EXPECT_TRUE(EdgesFit(30, 4, 34));
    EXPECT_FALSE(EdgesFit(30, 5, 34));
    EXPECT_FALSE(EdgesFit(highest, highest, highest)) << "a sum that wraps in 32 bits";
    EXPECT_FALSE(EdgesFit(highest, 1, 100));
    EXPECT_TRUE(EdgesFit(30, lowest, 34)) << "a negative edge counts as none";
    EXPECT_TRUE(EdgesFit(lowest, lowest, 0));
    // A negative length holds no edge at all, not even a single pixel.
    EXPECT_FALSE(EdgesFit(1, 0, -1));
}

}  // namespace
