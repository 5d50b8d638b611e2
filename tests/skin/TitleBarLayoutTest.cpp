// The title bar's layout decisions, without a window: where the caption
// text goes, which title buttons a window shows, and where each button
// sits.
#include "WinSkinForm.h"

#include <gtest/gtest.h>

#include "WinSkinData.h"

namespace {

std::string Text(const TRect& r)
{
    return std::to_string(r.Left) + "," + std::to_string(r.Top) + "," + std::to_string(r.Right) + "," +
           std::to_string(r.Bottom);
}

// A title element 300 x 30 at x = 4 (the left border) and a measured text
// of 100 x 16; with the background margins (3 + 5) the text is 108 wide and
// lies at y 9 to 25 ((30 - 16) / 2 + 4 / 2).
TCaptionLayout BaseLayout()
{
    TCaptionLayout l;
    l.Title = Rect(4, 0, 304, 30);
    l.TextSize = Rect(0, 0, 100, 16);
    l.LeftWidth = 10;
    l.TopHeight = 4;
    l.RightWidth = 20;
    l.TXTBackleft = 3;
    l.TXTBackRight = 5;
    l.RightButtonSpace = 60;
    return l;
}

TEST(TitleBarLayout, CaptionByAlignmentDirectionAndWindowKind)
{
    struct Case {
        const char* what;
        void (*change)(TCaptionLayout&);
        const char* expected;
    };
    const Case cases[] = {
        {"left: after the left width", [](TCaptionLayout&) {}, "14,9,122,25"},
        {"centred between the borders", [](TCaptionLayout& l) { l.TextAlignment = 1; }, "100,9,208,25"},
        {"right: before the right width", [](TCaptionLayout& l) { l.TextAlignment = 2; }, "176,9,284,25"},
        {"unknown alignment: at the title's left", [](TCaptionLayout& l) { l.TextAlignment = 3; }, "4,9,112,25"},
        // Right to left: the right-button space stays free, and the text
        // moves 10 pixels right instead of being clipped.
        {"right to left, alignment 0: before the buttons", [](TCaptionLayout& l) { l.RightToLeft = true; },
         "146,9,254,25"},
        {"right to left, centred beside the buttons",
         [](TCaptionLayout& l) {
             l.RightToLeft = true;
             l.TextAlignment = 1;
         },
         "80,9,188,25"},
        {"right to left, alignment 2: after the left width",
         [](TCaptionLayout& l) {
             l.RightToLeft = true;
             l.TextAlignment = 2;
         },
         "24,9,132,25"},
        {"right to left, too long: starts at the left width",
         [](TCaptionLayout& l) {
             l.RightToLeft = true;
             l.TextSize = Rect(0, 0, 392, 16);
         },
         "20,9,254,25"},
        // A caption too long for the bar is clipped at the title's right
        // margin, where the drawing ends it with an ellipsis.
        {"too long: clipped at the right width", [](TCaptionLayout& l) { l.TextSize = Rect(0, 0, 392, 16); },
         "14,9,284,25"},
        {"popup, too long: clipped before the buttons",
         [](TCaptionLayout& l) {
             l.Popup = true;
             l.TextSize = Rect(0, 0, 392, 16);
         },
         "14,9,239,25"},
        {"popup with buttons no wider than 5: not clipped",
         [](TCaptionLayout& l) {
             l.Popup = true;
             l.RightButtonSpace = 5;
             l.TextSize = Rect(0, 0, 392, 16);
         },
         "14,9,414,25"},
        {"dialog, alignment 0: 16 further left, where the icon would be",
         [](TCaptionLayout& l) { l.Dialog = true; }, "-2,9,122,25"},
        {"dialog, centred: no shift",
         [](TCaptionLayout& l) {
             l.Dialog = true;
             l.TextAlignment = 1;
         },
         "100,9,208,25"},
        // Halves truncate towards zero: (300 - 401) / 2 is -50, and
        // (30 - 35) / 2 + 5 / 2 is 0.
        {"centred, wider than the title",
         [](TCaptionLayout& l) {
             l.TextAlignment = 1;
             l.TextSize = Rect(0, 0, 393, 16);
         },
         "-46,9,284,25"},
        {"taller than the title",
         [](TCaptionLayout& l) {
             l.TopHeight = 5;
             l.TextSize = Rect(0, 0, 100, 35);
         },
         "14,0,122,35"},
    };
    for (const Case& c : cases) {
        TCaptionLayout l = BaseLayout();
        c.change(l);
        EXPECT_EQ(Text(LayoutCaption(l)), c.expected) << c.what;
    }
}

TEST(TitleBarLayout, VisibilityRules)
{
    TSysBtnContext normal;
    normal.Icons = TSkinFormIcons{sbiMax, sbiMin, sbisystem};
    normal.Border = sbsSizeable;
    auto with = [&](void (*change)(TSysBtnContext&)) {
        TSysBtnContext c = normal;
        change(c);
        return c;
    };
    const TSysBtnContext maximised = with([](TSysBtnContext& c) { c.WindowState = swsMax; });
    const TSysBtnContext inactive = with([](TSysBtnContext& c) { c.Active = false; });
    const TSysBtnContext minOnly = with([](TSysBtnContext& c) { c.Icons = TSkinFormIcons{sbiMin, sbisystem}; });
    const TSysBtnContext maxNoSystem = with([](TSysBtnContext& c) { c.Icons = TSkinFormIcons{sbiMax}; });
    const TSysBtnContext systemOnly = with([](TSysBtnContext& c) { c.Icons = TSkinFormIcons{sbisystem}; });
    const TSysBtnContext helpOnly = with([](TSysBtnContext& c) { c.Icons = TSkinFormIcons{sbiHelp}; });
    const TSysBtnContext helpAndMax = with([](TSysBtnContext& c) { c.Icons = TSkinFormIcons{sbiHelp, sbiMax}; });
    const TSysBtnContext mdiChildMax = with([](TSysBtnContext& c) { c.MDIChildMaxWithMenu = true; });
    const TSysBtnContext dialogBorder = with([](TSysBtnContext& c) { c.Border = sbsDialog; });
    const TSysBtnContext dialogClass = with([](TSysBtnContext& c) {
        c.Border = sbsDialog;
        c.DialogClass = true;
    });

    struct Case {
        int value;
        const char* what;
        const TSysBtnContext& context;
        bool first, second;  // the Visibility and the Visibility1 column
    };
    const Case cases[] = {
        {-1, "hidden", normal, false, false},
        {0, "always", normal, true, true},
        {1, "normal window", normal, false, false},
        {1, "maximised", maximised, true, true},
        {2, "normal window", normal, true, true},
        {2, "maximised", maximised, false, false},
        {3, "active", normal, true, true},
        {3, "inactive", inactive, false, false},
        {4, "active", normal, false, false},
        {4, "inactive", inactive, true, true},
        {5, "hidden", normal, false, false},
        {6, "minimise box and system menu", minOnly, true, true},
        {6, "maximise box without system menu", maxNoSystem, false, true},
        {8, "system menu without boxes", systemOnly, false, false},
        {7, "with a maximise box", normal, false, false},
        {7, "without one", minOnly, true, true},
        {9, "with a minimise box", normal, false, false},
        {9, "without one", maxNoSystem, true, true},
        {10, "help alone", helpOnly, true, true},
        {10, "help and a maximise box", helpAndMax, false, true},
        {10, "no help", normal, false, false},
        {11, "unknown", normal, false, false},
        {100, "no maximised MDI child", normal, false, false},
        {100, "maximised MDI child with a menu bar", mdiChildMax, true, true},
        {200, "dialog border on a window that is no dialog", dialogBorder, true, true},
        {200, "dialog border on a dialog", dialogClass, false, false},
        {200, "sizeable border", normal, false, false},
        {201, "always", inactive, true, true},
        {999, "always", inactive, true, true},
        // The window itself is asked for the first column.
        {1000, "asked", normal, false, true},
        {2000, "asked", normal, false, true},
        {2001, "unknown", normal, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SysBtnRule(c.value, false, c.context), c.first) << c.value << " " << c.what;
        EXPECT_EQ(SysBtnRule(c.value, true, c.context), c.second) << c.value << " " << c.what << ", second";
    }
}

TEST(TitleBarLayout, ButtonOriginsByAlign)
{
    // A 20 x 18 button with XCoord 40 and YCoord 6 in a window 500 wide;
    // the caption at x 30 to 200; borders left 4, top 30, right 6, bottom
    // 4; a menu bar 22 high whose element's left margin is 3.
    const TRect caption = Rect(30, 9, 200, 25);
    const int borders[4] = {4, 30, 6, 4};
    struct Case {
        int align;
        int h;
        TPoint expected;
    };
    const Case cases[] = {
        {0, 18, {40, 6}},
        {1, 18, {460, 6}},   // anchored to the right edge
        {2, 18, {-30, 6}},   // left of the caption
        {8, 18, {-30, 6}},
        {3, 18, {240, 6}},   // right of the caption
        {9, 18, {240, 6}},
        {100, 18, {451, 32}},  // in the menu bar, centred in its height
        {100, 25, {451, 29}},  // (22 - 25) / 2 truncates to -1
        {5, 18, {0, 0}},
    };
    for (const Case& c : cases) {
        TDataSkinSysButton button("Button");
        button.Align = c.align;
        button.XCoord = 40;
        button.YCoord = 6;
        const TPoint p = SysBtnOrigin(button, 20, c.h, 500, caption, borders, 22, 3);
        EXPECT_EQ(p.X, c.expected.X) << "align " << c.align;
        EXPECT_EQ(p.Y, c.expected.Y) << "align " << c.align << " height " << c.h;
    }
}

}  // namespace
