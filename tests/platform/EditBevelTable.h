// The table of an edit's bevels and border, read from the screen: the
// class library's own edit, and the same edit under a skin.
#pragma once

#include "Forms.h"
#include "StdCtrls.h"
#include "WindowsTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// Where the client area lies inside the window, from each edge.
inline TRect ClientInsets(HWND window)
{
    RECT frame;
    RECT client;
    GetWindowRect(window, &frame);
    GetClientRect(window, &client);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    return {origin.x - frame.left, origin.y - frame.top, frame.right - (origin.x + client.right),
            frame.bottom - (origin.y + client.bottom)};
}

inline COLORREF Sys(int index) { return GetSysColor(index); }

// An edit's bevels: the client area gives up the room of each cut on the
// edges named, inside the edit's own sunken edge, and the cuts are drawn
// there; BorderWidth is a band of the edit's colour inside them.
struct BevelCase {
    const char* name;
    TBevelKind kind;
    TBevelEdges edges;
    TBevelCut outer, inner;
    int width;
    int border;
    // The room taken from each edge, beyond the edit's own edge.
    TRect insets;
    // Screen colours along the left edge, from the edit's own edge inwards.
    std::vector<int> leftColumn;
};

inline void PrintTo(const BevelCase& c, std::ostream* out) { *out << c.name; }

constexpr int kYellow = -1;
constexpr int kWhiteColumn = -2;

// Soft cuts take the lighter and darker pair of colours; flat ones are a
// line of the shadow colour outside and of the face colour inside.
inline const std::vector<BevelCase>& EditBevelCases()
{
    static const TBevelEdges all{beLeft, beTop, beRight, beBottom};
    static const std::vector<BevelCase> cases{
        {"NoKindDrawsNoBevel", bkNone, all, bvLowered, bvRaised, 1, 0, {0, 0, 0, 0}, {kYellow}},
        {"BothCutsOnEveryEdge", bkTile, all, bvLowered, bvRaised, 1, 0, {2, 2, 2, 2},
         {COLOR_3DSHADOW, COLOR_3DHILIGHT, kYellow}},
        {"OnlyTheEdgesNamed", bkTile, {beLeft, beBottom}, bvLowered, bvRaised, 1, 0, {2, 0, 0, 2},
         {COLOR_3DSHADOW, COLOR_3DHILIGHT, kYellow}},
        {"AnEdgeNotNamedKeepsItsRoom", bkTile, {beTop, beRight}, bvLowered, bvRaised, 1, 0, {0, 2, 2, 0}, {kYellow}},
        {"OneCutTwoPixelsWide", bkTile, all, bvLowered, bvNone, 2, 0, {2, 2, 2, 2},
         {COLOR_3DSHADOW, COLOR_3DSHADOW, kYellow}},
        {"ABorderBandInsideTheBevel", bkTile, all, bvLowered, bvNone, 1, 3, {4, 4, 4, 4},
         {COLOR_3DSHADOW, kYellow, kYellow, kYellow}},
        {"ABorderAlone", bkNone, all, bvLowered, bvRaised, 1, 5, {5, 5, 5, 5}, {kYellow, kYellow}},
        {"SoftCuts", bkSoft, all, bvLowered, bvRaised, 1, 0, {2, 2, 2, 2},
         {COLOR_3DDKSHADOW, COLOR_3DLIGHT, kYellow}},
        {"SoftRaisedOuter", bkSoft, all, bvRaised, bvNone, 1, 0, {1, 1, 1, 1}, {COLOR_3DHILIGHT, kYellow}},
        {"FlatCuts", bkFlat, all, bvLowered, bvRaised, 1, 0, {2, 2, 2, 2},
         {COLOR_3DSHADOW, COLOR_3DFACE, kYellow}},
        {"FlatRaisedOuterTwoWide", bkFlat, all, bvRaised, bvNone, 2, 0, {2, 2, 2, 2},
         {COLOR_3DSHADOW, COLOR_3DSHADOW, kYellow}},
    };
    return cases;
}

inline std::string BevelCaseName(const testing::TestParamInfo<BevelCase>& info) { return info.param.name; }

// A yellow edit on the shown form, dressed once it shows (a skin), then
// given the case's bevels: the room they take and the colours drawn.
inline void CheckEditBevels(TForm* form, const BevelCase& c, const std::function<void(TEdit*)>& dress)
{
    auto* edit = new TEdit(form);
    edit->SetParent(form);
    edit->SetAutoSize(false);
    edit->SetBounds(20, 20, 160, 60);
    edit->SetColor(clYellow);
    form->Show();
    PumpFor(30);
    dress(edit);
    const TRect plain = ClientInsets(edit->Handle());
    edit->SetBevelKind(c.kind);
    edit->SetBevelEdges(c.edges);
    edit->SetBevelOuter(c.outer);
    edit->SetBevelInner(c.inner);
    edit->SetBevelWidth(c.width);
    edit->SetBorderWidth(c.border);
    PumpFor(30);
    const TRect now = ClientInsets(edit->Handle());
    EXPECT_EQ((TRect{now.Left - plain.Left, now.Top - plain.Top, now.Right - plain.Right, now.Bottom - plain.Bottom}),
              c.insets);
    EXPECT_EQ(edit->ClientRect().Width(), 160 - now.Left - now.Right) << "the control knows its client area";

    RECT frame;
    GetWindowRect(edit->Handle(), &frame);
    const int y = frame.top + 30;
    const RECT column{frame.left + plain.Left, y, frame.left + plain.Left + static_cast<int>(c.leftColumn.size()), y + 1};
    const std::vector<COLORREF> seen = ScreenPixels(column);
    for (std::size_t i = 0; i < c.leftColumn.size(); ++i) {
        const int named = c.leftColumn[i];
        const COLORREF want = named == kYellow ? RGB(255, 255, 0) : named == kWhiteColumn ? RGB(255, 255, 255) : Sys(named);
        EXPECT_EQ(seen[i], want) << "pixel " << i << " inside the edit's own edge";
    }
}
