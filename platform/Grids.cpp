/*
 * Draws a grid of equal cells with row 0 and column 0 painted in FixedColor, and scrolls the other
 * rows and columns one at a time through the window's own scroll bars. topRow_ and leftCol_ are
 * the shared state: the count setters and Scroll change them, UpdateScrollBars copies them into
 * the system bars, and Paint lays cells out from them. Scroll bars can only be written once the
 * window exists, so CreateWnd applies whatever was set before.
 */
#include "Grids.h"

#include <algorithm>

PLATFORM_CLASS_INFO(TCustomGrid, TCustomControl)
PLATFORM_CLASS_INFO(TStringGrid, TCustomGrid)

TCustomGrid::TCustomGrid(TComponent* owner) : TCustomControl(owner)
{
    width_ = 320;
    height_ = 120;
    color_ = clWindow;
    SetTabStop(true);
}

void TCustomGrid::Publish(TClassBuilder<TCustomGrid>& c)
{
    c.Property("FixedColor", &TCustomGrid::FixedColor, &TCustomGrid::SetFixedColor, "TColor");
    c.Property("RowCount", &TCustomGrid::RowCount, &TCustomGrid::SetRowCount);
    c.Property("ColCount", &TCustomGrid::ColCount, &TCustomGrid::SetColCount);
}

void TCustomGrid::CreateParams(TCreateParams& params)
{
    TCustomControl::CreateParams(params);
    // These are the standard window scroll bars; Dispatch routes their WM_VSCROLL and WM_HSCROLL
    // messages to Scroll.
    params.Style |= WS_HSCROLL | WS_VSCROLL;
    params.ExStyle |= WS_EX_CLIENTEDGE;
}

void TCustomGrid::CreateWnd()
{
    TCustomControl::CreateWnd();
    UpdateScrollBars();
}

void TCustomGrid::SetFixedColor(TColor value)
{
    fixedColor_ = value;
    Invalidate();
}

void TCustomGrid::SetRowCount(int value)
{
    // Keeps at least one fixed row and one scrolling row, and pulls the first shown row back into
    // range: topRow_ 8 with the count set to 5 becomes 4.
    rowCount_ = std::max(value, 2);
    topRow_ = std::min(topRow_, rowCount_ - 1);
    UpdateScrollBars();
    Invalidate();
}

void TCustomGrid::SetColCount(int value)
{
    colCount_ = std::max(value, 2);
    leftCol_ = std::min(leftCol_, colCount_ - 1);
    UpdateScrollBars();
    Invalidate();
}

void TCustomGrid::UpdateScrollBars()
{
    if (!handle_)
        return;
    for (int bar : {SB_VERT, SB_HORZ}) {
        SCROLLINFO info{};
        info.cbSize = sizeof(info);
        info.fMask = SIF_RANGE | SIF_POS | SIF_PAGE | SIF_DISABLENOSCROLL;
        // Positions start at 1 because row and column 0 never scroll; with 5 rows the bar runs
        // 1..4, moving one row per page.
        info.nMin = 1;
        info.nMax = (bar == SB_VERT ? rowCount_ : colCount_) - 1;
        info.nPage = 1;
        info.nPos = bar == SB_VERT ? topRow_ : leftCol_;
        SetScrollInfo(handle_, bar, &info, TRUE);
    }
}

void TCustomGrid::Scroll(int bar, int code)
{
    int& first = bar == SB_VERT ? topRow_ : leftCol_;
    const int last = (bar == SB_VERT ? rowCount_ : colCount_) - 1;
    switch (code) {
    case SB_LINEUP:
    case SB_PAGEUP: --first; break;
    case SB_LINEDOWN:
    case SB_PAGEDOWN: ++first; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
        SCROLLINFO info{};
        info.cbSize = sizeof(info);
        info.fMask = SIF_TRACKPOS;
        GetScrollInfo(handle_, bar, &info);
        first = info.nTrackPos;
        break;
    }
    default: return;
    }
    // Page keys move by one, like line keys. The result is held to 1..count-1, so with 5 columns
    // leftCol_ 4 stays 4 on SB_LINEDOWN.
    first = std::clamp(first, 1, last);
    UpdateScrollBars();
    Invalidate();
}

void TCustomGrid::Dispatch(TMessage& m)
{
    if (m.Msg == WM_VSCROLL || m.Msg == WM_HSCROLL) {
        Scroll(m.Msg == WM_VSCROLL ? SB_VERT : SB_HORZ, LOWORD(m.WParam));
        m.Result = 0;
        return;
    }
    TCustomControl::Dispatch(m);
}

void TCustomGrid::Paint()
{
    HDC dc = Canvas()->Handle();
    const TRect client = ClientRect();
    HBRUSH fixed = CreateSolidBrush(ColorToRGB(fixedColor_));
    HBRUSH cells = CreateSolidBrush(ColorToRGB(color_));
    // Row 0 is drawn first, then the walk jumps to topRow_ and counts on: with topRow_ 3 the
    // strips show rows 0, 3, 4 and so on. Columns work the same way.
    for (int y = 0, row = 0; y < client.Bottom; y += CellHeight, row = row == 0 ? topRow_ : row + 1) {
        for (int x = 0, col = 0; x < client.Right; x += CellWidth, col = col == 0 ? leftCol_ : col + 1) {
            const bool inGrid = row < rowCount_ && col < colCount_;
            // FillRect leaves out the right and bottom edges, so one pixel between cells stays
            // unfilled. Cells past RowCount or ColCount are not painted.
            const RECT cell{x, y, x + CellWidth - 1, y + CellHeight - 1};
            if (inGrid)
                FillRect(dc, &cell, row == 0 || col == 0 ? fixed : cells);
        }
    }
    DeleteObject(fixed);
    DeleteObject(cells);
}
