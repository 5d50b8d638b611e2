// The probe skin in the window tests: loaded once per test program, the
// element, frame and slice a pixel's colour names, and a pixel read off the
// screen.
#pragma once

#include <windows.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "ProbeSkinColours.h"
#include "ScreenPixels.h"
#include "WinSkinData.h"
#include "WinSubClass.h"

inline TSkinData& ProbeData()
{
    static TSkinData* data = [] {
        auto* d = new TSkinData(nullptr);
        d->LoadFromFile(PROBE_PACKAGE);
        return d;
    }();
    return *data;
}

// "Scrollbar 4": the element and frame a colour is of; "-" for a colour no
// element has (a blank).
inline std::string ProbeFrame(unsigned colour)
{
    const ProbeSkin::TProbeHit hit = ProbeSkin::Decode(colour);
    if (hit.Id == 0)
        return "-";
    return std::string(ProbeSkin::Elements[hit.Id - 1].Section) + " " + std::to_string(hit.Frame);
}

// "MenuItem 4 centre"; "key" for the key colour, "-" for a colour no
// element has.
inline std::string Probe(unsigned colour)
{
    static const char* const slices[] = {"centre", "top", "bottom", "left", "right", "corner"};
    const ProbeSkin::TProbeHit hit = ProbeSkin::Decode(colour);
    if (hit.Id == 0)
        return colour == ProbeSkin::KeyColour ? "key" : "-";
    return std::string(ProbeSkin::Elements[hit.Id - 1].Section) + " " + std::to_string(hit.Frame) + " " +
           slices[hit.Slice];
}

// The id of the probe skin's picture named by its INI section and key; 0
// when it has none.
inline int ProbeElementId(const std::string& section, const std::string& key)
{
    for (int i = 0; i < ProbeSkin::ElementCount; ++i)
        if (section == ProbeSkin::Elements[i].Section && key == ProbeSkin::Elements[i].Key)
            return i + 1;
    return 0;
}

// The window's client rectangle (client coordinates).
inline TRect ClientOf(HWND window)
{
    RECT r{};
    GetClientRect(window, &r);
    return Rect(r.left, r.top, r.right, r.bottom);
}

// The window's rectangle on the screen.
inline TRect WindowOf(HWND window)
{
    RECT r{};
    GetWindowRect(window, &r);
    return Rect(r.left, r.top, r.right, r.bottom);
}

// A pixel of the window's client area as it is on the screen.
inline COLORREF ClientPixel(HWND window, int x, int y)
{
    HDC dc = GetDC(window);
    const COLORREF colour = GetPixel(dc, x, y);
    ReleaseDC(window, dc);
    return colour;
}

// A pixel of the window as the screen shows it (window coordinates).
inline COLORREF ScreenPixel(HWND window, int x, int y)
{
    HDC dc = GetWindowDC(window);
    const COLORREF colour = GetPixel(dc, x, y);
    ReleaseDC(window, dc);
    return colour;
}

// Whether any pixel of the window shows the colour.
inline bool ShowsColour(HWND window, COLORREF colour)
{
    RECT r;
    GetWindowRect(window, &r);
    HDC dc = GetWindowDC(window);
    bool found = false;
    for (int y = 0; y < r.bottom - r.top && !found; ++y)
        for (int x = 0; x < r.right - r.left && !found; ++x)
            found = GetPixel(dc, x, y) == colour;
    ReleaseDC(window, dc);
    return found;
}

// A control's whole picture as its skin paints it off screen, row by row.
struct SkinPicture {
    int Width = 0;
    std::vector<COLORREF> Pixels;
    COLORREF At(int x, int y) const { return Pixels[static_cast<std::size_t>(y * Width + x)]; }
    int Height() const { return Width ? static_cast<int>(Pixels.size()) / Width : 0; }
    // The smallest box round the pixels of the colour; empty when none is.
    TRect BoxOf(COLORREF colour) const
    {
        TRect box(Width, Height(), 0, 0);
        for (int y = 0; y < Height(); ++y)
            for (int x = 0; x < Width; ++x)
                if (At(x, y) == colour)
                    box = TRect(std::min(box.Left, x), std::min(box.Top, y), std::max(box.Right, x + 1),
                                std::max(box.Bottom, y + 1));
        return box;
    }
    bool operator==(const SkinPicture& other) const { return Width == other.Width && Pixels == other.Pixels; }
    friend void PrintTo(const SkinPicture& picture, std::ostream* os)
    {
        *os << picture.Width << " x " << picture.Height() << " picture";
    }
};

inline SkinPicture PaintedBySkin(TSkinControl* skin, int width, int height)
{
    TBitmap picture;
    picture.SetSize(width, height);
    HDC dc = picture.Canvas()->Handle();
    skin->PaintControl(dc);
    SkinPicture painted;
    painted.Width = width;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            painted.Pixels.push_back(GetPixel(dc, x, y));
    return painted;
}
