// What the screen shows of a window or a rectangle, pixel by pixel, for
// tests that compare looks.
#pragma once

#include <windows.h>

#include <algorithm>
#include <vector>

#include "WindowsTestSupport.h"

// Covers a rectangle of the screen with a colour no control paints, so that
// a paint that draws nothing there shows as that colour.
inline void Smudge(const RECT& r)
{
    HDC screen = GetDC(nullptr);
    HBRUSH brush = CreateSolidBrush(RGB(1, 254, 3));
    FillRect(screen, &r, brush);
    DeleteObject(brush);
    ReleaseDC(nullptr, screen);
}

// The window smudged and painted anew, frame and all.
inline void RepaintedFromSmudge(HWND window)
{
    RECT r{};
    GetWindowRect(window, &r);
    Smudge(r);
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW | RDW_ALLCHILDREN);
}

// The whole window as the screen shows it, frame included.
inline std::vector<COLORREF> WindowPixels(HWND window)
{
    RECT r{};
    GetWindowRect(window, &r);
    return ScreenPixels(r);
}

// How many pixels of two pictures of one size differ (all of the larger
// one when their sizes differ).
inline std::size_t DifferingPixels(const std::vector<COLORREF>& a, const std::vector<COLORREF>& b)
{
    if (a.size() != b.size())
        return std::max(a.size(), b.size());
    std::size_t count = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        count += a[i] != b[i];
    return count;
}
