// The layout of aligned controls: a parent gives its aligned children, in
// turn, strips of its client area from the top, the bottom, the left and
// the right, and what is left to those aligned to the client. A plain
// computation apart from the windows, so that it can be checked directly.
#pragma once

#include "Graphics.h"

#include <vector>

// Where a control stands in its parent: placed by its own bounds (alNone,
// alCustom) or by the parent's layout.
enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };

struct TAlignItem {
    TAlign Align = alNone;
    // The bounds the control asks for: a strip keeps the depth it asks
    // (height of a top or bottom strip, width of a left or right one), and
    // the position orders the strips of one side.
    TRect Bounds;
};

// The bounds of each item inside client, in the order of items. Sides are
// served top, bottom, left, right, then client; the strips of one side
// are stacked outwards in from their edge in the order of their positions
// (ties keep the order of items). An item that is not aligned keeps its
// bounds; items aligned to the client share what is left.
std::vector<TRect> AlignLayout(const TRect& client, const std::vector<TAlignItem>& items);
