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

// What the screen shows of a rectangle given in the window's coordinates
// (frame included).
inline std::vector<COLORREF> WindowAreaPixels(HWND window, const RECT& inWindow)
{
    RECT w{};
    GetWindowRect(window, &w);
    return ScreenPixels(RECT{w.left + inWindow.left, w.top + inWindow.top, w.left + inWindow.right,
                             w.top + inWindow.bottom});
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

// The system's caption button of the state (DFCS_CAPTION* and DFCS_*), as
// the system draws it alone, w by h.
inline std::vector<COLORREF> SystemCaptionButton(unsigned state, int w, int h)
{
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP picture = CreateCompatibleBitmap(screen, w, h);
    const HGDIOBJ old = SelectObject(memory, picture);
    RECT r{0, 0, w, h};
    DrawFrameControl(memory, &r, DFC_CAPTION, state);
    std::vector<COLORREF> pixels;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            pixels.push_back(GetPixel(memory, x, y));
    SelectObject(memory, old);
    DeleteObject(picture);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return pixels;
}
