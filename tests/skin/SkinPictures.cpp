/*
 * Converts between letter pictures and bitmaps for tests. LetterColor maps one letter to one
 * colour; Picture paints each letter as a pixel, and Letters reads the pixels back into letters.
 * ColorLetter inverts the colour mapping by search.
 */
#include "SkinPictures.h"

#include <windows.h>

namespace {

// Lacks k, K and W. K and W have fixed colours of their own.
const std::string kLetters = "abcdefghijlmnopqrstuvwxyzABCDEFGHIJLMNOPQRSTUVXYZ";

}  // namespace

TColor LetterColor(char letter)
{
    switch (letter) {
    case '.':
        return 0x808080;
    case 'K':
        return 0xFF00FF;
    case 'W':
        return 0xFFFFFF;
    case '#':
        return 0x000000;
    default:
        break;
    }
    // An unknown letter gives npos, which becomes negative here, so it throws. For example, 'a' at
    // index 0 gives RGB(20,60,200) and 'b' gives RGB(24,63,197).
    const auto i = static_cast<int>(kLetters.find(letter));
    if (i < 0)
        throw std::invalid_argument(std::string("no colour for letter ") + letter);
    return RGB(20 + 4 * i, 60 + 3 * i, 200 - 3 * i);
}

char ColorLetter(TColor color)
{
    // Searches the fixed letters first and returns the first match. A colour outside the table
    // becomes '?'.
    for (char c : std::string(".KW#") + kLetters)
        if (LetterColor(c) == color)
            return c;
    return '?';
}

std::unique_ptr<TBitmap> Picture(const TLetters& rows, TPixelFormat format)
{
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetPixelFormat(format);
    // The width comes from the first row, so every row must be at least that long; no rows give a
    // 0×0 bitmap.
    bitmap->SetSize(rows.empty() ? 0 : static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
    for (int y = 0; y < bitmap->Height(); ++y)
        for (int x = 0; x < bitmap->Width(); ++x)
            bitmap->Canvas()->SetPixels(x, y, LetterColor(rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)]));
    return bitmap;
}

std::unique_ptr<TBitmap> Blank(int width, int height)
{
    auto bitmap = Picture(TLetters(static_cast<std::size_t>(height), std::string(static_cast<std::size_t>(width), '.')));
    // The blank canvas is given COLORONCOLOR stretching, so scaled copies into it keep whole pixel
    // colours without blending.
    SetStretchBltMode(bitmap->Canvas()->Handle(), COLORONCOLOR);
    return bitmap;
}

TLetters Letters(TBitmap& bitmap)
{
    TLetters rows;
    for (int y = 0; y < bitmap.Height(); ++y) {
        std::string row;
        for (int x = 0; x < bitmap.Width(); ++x)
            row += ColorLetter(bitmap.Canvas()->Pixels(x, y));
        rows.push_back(row);
    }
    return rows;
}
