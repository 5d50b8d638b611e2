/*
 * Reads the size that a BMP file's headers declare, and keeps the numbers a skin gives within
 * fixed bounds. Each helper works on its arguments alone and holds no state.
 */
#include "SkinLimits.h"

#include <algorithm>
#include <cstdlib>
#include <cstdint>

namespace {

std::uint32_t Read32(const unsigned char* p)
{
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

std::uint32_t Read16(const unsigned char* p) { return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8); }

}  // namespace

bool BmpPictureSize(const unsigned char* bytes, std::size_t size, long long& width, long long& height)
{
    // A 14-byte file header, then an info header: 12 bytes with 16-bit
    // sizes, or 40 to 124 with 32-bit signed sizes.
    if (!bytes || size < 14 + 12 || bytes[0] != 'B' || bytes[1] != 'M')
        return false;
    const unsigned char* info = bytes + 14;
    const std::uint32_t infoSize = Read32(info);
    if (infoSize == 12) {
        width = Read16(info + 4);
        // The core header's height is a signed 16-bit field, so it is cast before its sign is
        // dropped; the width is taken unsigned.
        height = std::abs(static_cast<std::int16_t>(Read16(info + 6)));
        return true;
    }
    if (infoSize < 40 || infoSize > 124)
        return false;
    // Headers of 40 bytes and more hold signed 32-bit sizes at offsets 4 and 8 of the info header,
    // which lie within the 26 bytes checked above.
    width = static_cast<std::int32_t>(Read32(info + 4));
    height = static_cast<std::int32_t>(Read32(info + 8));
    if (height < 0)
        height = -height;
    return true;
}

bool SkinPictureFits(long long width, long long height)
{
    return width <= MaxSkinPictureSide && height <= MaxSkinPictureSide && width * height <= MaxSkinPicturePixels;
}

int ClampInt(long long value, int low, int high) { return static_cast<int>(std::clamp<long long>(value, low, high)); }

// A negative extent becomes 0, so the range passed to std::clamp stays ordered.
int ClampMargin(int value, int extent) { return ClampInt(value, 0, std::max(extent, 0)); }

int ClampOffset(int value) { return ClampInt(value, -MaxSkinOffset, MaxSkinOffset); }

// For example, a count of 0 with an extent of 23 gives 1, and a count of 40 gives 23.
int ClampFrameCount(int count, int extent) { return ClampInt(count, 1, std::max(extent, 1)); }

bool EdgesFit(int low, int high, int size)
{
    // The sum is formed in long long, so INT_MAX plus INT_MAX is compared as 4294967294 and does
    // not wrap.
    return static_cast<long long>(std::max(low, 0)) + std::max(high, 0) <= size;
}
