// What a skin may hold, and the arithmetic on the numbers it gives. A skin
// comes from a package that may be damaged or absurd: its pictures are
// refused beyond a size no skin needs, its margins are kept within their
// picture and its offsets within a window's reach. With every number so
// bounded, no sum the painters make can come near the integer limits; the
// painters' own checks are written so that they cannot overflow either.
// docs/skin-limits.md gives the limits and the reasons for them.
//
// Window-free: also built natively with sanitizers and fuzzers.
#pragma once

#include <cstddef>

// The widest or tallest picture a skin may hold. The widest picture of our
// skins is the scroll bar's strip of 23 frames, under 400 pixels.
constexpr int MaxSkinPictureSide = 2048;
// The most pixels a skin picture may hold (1024 x 1024).
constexpr long long MaxSkinPicturePixels = 1024LL * 1024;
// The farthest a skin may place a title button or shift a caption, in
// either direction.
constexpr int MaxSkinOffset = 4096;
// The largest skin description (the package's INI text) in bytes. Ours
// are under 7 KB; every line of it is held and walked for each key asked.
constexpr long long MaxSkinIniSize = 1024LL * 1024;
// The most title buttons a skin may give (the MDI child's three come on
// top); the sections after them are left out.
constexpr int MaxSkinTitleButtons = 32;

// Width and height (without the sign of a top-down picture) that a BMP
// file's headers give; false when the bytes do not begin with BMP headers.
bool BmpPictureSize(const unsigned char* bytes, std::size_t size, long long& width, long long& height);
// Whether a picture of that size may be part of a skin.
bool SkinPictureFits(long long width, long long height);

// value kept within [low, high] (low <= high).
int ClampInt(long long value, int low, int high);
// A fixed edge of a frame kept within [0, extent] (0 for an extent below 0).
int ClampMargin(int value, int extent);
// A shift or position kept within [-MaxSkinOffset, MaxSkinOffset].
int ClampOffset(int value);
// A frame count given by a skin kept within [1, extent]: a picture cannot
// hold more frames than it has pixels along them.
int ClampFrameCount(int count, int extent);
// Whether two fixed edges, each taken as at least 0, fit side by side in
// size; exact for every int.
bool EdgesFit(int low, int high, int size);
