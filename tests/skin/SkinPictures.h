// Small test pictures written as rows of letters, one letter per pixel, and
// read back the same way, so a table of cases shows the pixels it expects.
//   '.' grey 0x808080 (the background of target pictures)
//   'K' the key colour 0xFF00FF, 'W' white, '#' black
//   any other letter its own colour, distinct from all of the above
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Graphics.h"

using TLetters = std::vector<std::string>;

TColor LetterColor(char letter);
// '?' for a colour no letter stands for.
char ColorLetter(TColor color);

std::unique_ptr<TBitmap> Picture(const TLetters& rows, TPixelFormat format = pf32bit);
// A width x height picture of '.', its canvas stretching by dropping pixels.
std::unique_ptr<TBitmap> Blank(int width, int height);
TLetters Letters(TBitmap& bitmap);
