// GDI objects freed exactly once: counted by how many more the process can
// make, since the system's per-process count is not available under Wine
// (GetGuiResources answers 0).
#pragma once

#include <windows.h>

#include <vector>

inline int FreeGdiSlots()
{
    std::vector<HBRUSH> brushes;
    while (brushes.size() < 200000) {
        HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
        if (!brush)
            break;
        brushes.push_back(brush);
    }
    for (HBRUSH brush : brushes)
        DeleteObject(brush);
    return static_cast<int>(brushes.size());
}
