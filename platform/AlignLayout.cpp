// The strips of an aligned layout, side by side.
#include "AlignLayout.h"

#include <algorithm>

namespace {

// Distance of an item from the edge of its side: what orders the strips.
int EdgeDistance(TAlign align, const TRect& r)
{
    switch (align) {
    case alTop: return r.Top;
    case alBottom: return -r.Bottom;
    case alLeft: return r.Left;
    case alRight: return -r.Right;
    default: return 0;
    }
}

// Takes one strip (or all that is left) off free for an item of this side.
TRect TakeStrip(TAlign align, const TRect& wanted, TRect& free)
{
    TRect r = free;
    switch (align) {
    case alTop:
        r.Bottom = std::min(free.Bottom, free.Top + wanted.Height());
        free.Top = r.Bottom;
        break;
    case alBottom:
        r.Top = std::max(free.Top, free.Bottom - wanted.Height());
        free.Bottom = r.Top;
        break;
    case alLeft:
        r.Right = std::min(free.Right, free.Left + wanted.Width());
        free.Left = r.Right;
        break;
    case alRight:
        r.Left = std::max(free.Left, free.Right - wanted.Width());
        free.Right = r.Left;
        break;
    default:
        break;
    }
    return r;
}

}  // namespace

std::vector<TRect> AlignLayout(const TRect& client, const std::vector<TAlignItem>& items)
{
    std::vector<TRect> placed(items.size());
    for (std::size_t i = 0; i < items.size(); ++i)
        placed[i] = items[i].Bounds;
    TRect free = client;
    for (TAlign side : {alTop, alBottom, alLeft, alRight, alClient}) {
        std::vector<std::size_t> order;
        for (std::size_t i = 0; i < items.size(); ++i)
            if (items[i].Align == side)
                order.push_back(i);
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            return EdgeDistance(side, items[a].Bounds) < EdgeDistance(side, items[b].Bounds);
        });
        for (std::size_t i : order)
            placed[i] = TakeStrip(side, items[i].Bounds, free);
    }
    return placed;
}
