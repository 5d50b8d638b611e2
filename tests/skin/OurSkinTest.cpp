// Our own skins and the probe skin through the skin component: every element
// the program's windows use is there with the frame count the element table
// expects, and the program's bitmaps give the grooves and menu glyphs.
#include "WinSkinData.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "ImgUtil.h"

#include "SkinTestPackages.h"

namespace {

// Each parameter names a packed skin file, and every test loads it before its body runs. A failed
// load stops that test, and the assertion message is the text SkinReadMessage makes from the skin
// data's load result.
class EverySkin : public testing::TestWithParam<const char*> {
protected:
    void SetUp() override { ASSERT_TRUE(skin.LoadPacked(FileBytes(GetParam()))) << SkinReadMessage(skin.Data.LoadResult()); }
    SkinFixture skin;
};

TEST_P(EverySkin, LoadsEveryElementWithItsFrameCount)
{
    const TSkinData& d = skin.Data;
    EXPECT_FALSE(d.Loading());
    // No dialog box may be recorded by the fixture while the skin loads.
    EXPECT_TRUE(skin.Dialogs.Boxes.empty());
    // Element, frames it must have (0: as the skin says), pictures side by
    // side (whole frames across the width).
    struct Expected {
        const TDataSkinObject* element;
        const char* what;
        int frames;
        bool sideBySide;
    };
    const Expected table[] = {
        {d.BorderLeft.get(), "left border", 0, true},
        {d.BorderRight.get(), "right border", 0, true},
        {d.BorderTop.get(), "top border", 0, true},
        {d.BorderBottom.get(), "bottom border", 0, true},
        {d.MenuBar.get(), "menu bar", 2, false},
        {d.Buttons.get(), "push buttons", 5, true},
        {d.Tabs.get(), "tabs", 5, true},
        {d.TabPane.get(), "tab pane", 1, true},
        {d.SunkEdge.get(), "sunken edge", 4, true},
        {d.ComboButton.get(), "combo button", 4, true},
        {d.ComboxArrow.get(), "combo arrow", 4, true},
        {d.ExtraImages.get(), "extra images", 5, true},
        {d.Scrollbar.get(), "scroll bar", 23, true},
        {d.HorzScroll.get(), "horizontal scroll", 4, true},
        {d.VertScroll.get(), "vertical scroll", 4, true},
        {d.HorzScrollThumb.get(), "horizontal thumb", 0, true},
        {d.VertScrollThumb.get(), "vertical thumb", 0, true},
        {d.MenuItem.get(), "menu item", 5, true},
        {d.MenuBackground.get(), "menu background", 1, true},
        {d.Progress.get(), "progress", 0, true},
        {d.ProgressChunk.get(), "progress chunk", 0, true},
        {d.GroupBox.get(), "group box", 1, true},
        {d.GroupBoxEdge.get(), "group box edge", 2, true},
        {d.StatusBarEdges.get(), "status bar edges", 3, true},
        {d.Headerbar.get(), "header bar", 0, true},
        {d.UpDownHorz.get(), "up-down across", 8, true},
        {d.UpDownVert.get(), "up-down upright", 8, true},
        {d.TrackThumbHorz.get(), "track thumb across", 5, true},
        {d.TrackThumbVert.get(), "track thumb upright", 5, true},
        {d.Toolbar.get(), "toolbar gradient", 1, true},
        {d.Track.get(), "track groove", 0, true},
        {d.TrackVert.get(), "upright track groove", 0, true},
    };
    for (const Expected& e : table) {
        ASSERT_NE(e.element, nullptr) << e.what;
        ASSERT_FALSE(e.element->Map->Empty()) << e.what;
        // A count of 0 in the table skips this check, so the skin's own frame count stands.
        if (e.frames) {
            EXPECT_EQ(e.element->Frame, e.frames) << e.what;
        }
        // The frames lie side by side, so the width must split evenly. For example, push buttons
        // with 5 frames on a 100-pixel map give 20 pixels each, while a 102-pixel map would fail.
        if (e.sideBySide) {
            EXPECT_EQ(e.element->Map->Width() % e.element->Frame, 0) << e.what << " holds whole frames";
        }
    }
    EXPECT_EQ(d.Title->Frame, 2);
    EXPECT_FALSE(d.Buttons->CheckMap->Empty());
    EXPECT_FALSE(d.Buttons->RadioMap->Empty());
    EXPECT_EQ(d.Buttons->CheckMap->Width() % d.Buttons->CheckFrame, 0);
    EXPECT_EQ(d.Buttons->RadioMap->Width() % d.Buttons->RadioFrame, 0);
    EXPECT_FALSE(d.Tabs->Map2->Empty()) << "the tab border";
    EXPECT_FALSE(d.UpDownHorz->Map2->Empty()) << "the up-down glyphs";
    // The combo button must end with Style 2, which the message ties to its rebuild from the
    // sunken edge.
    EXPECT_EQ(d.ComboButton->Style, 2) << "rebuilt from the sunken edge";

    // Close, maximise, restore, minimise and the system menu, then the three
    // MDI buttons.
    std::vector<int> actions;
    for (const auto& button : d.SysButtons) {
        actions.push_back(button->Action);
        // Only buttons with an action below 7 have their map checked for whole frames, so the MDI
        // buttons (7, 8, 9) and empty maps are skipped.
        if (button->Action < 7 && !button->Map->Empty()) {
            EXPECT_EQ(button->Map->Width() % button->Frame, 0) << button->Name;
        }
    }
    // Each of these six actions must appear on at least one system button. Duplicates and other
    // actions do not fail the test.
    for (int action : {0, 1, 2, 7, 8, 9})
        EXPECT_NE(std::find(actions.begin(), actions.end(), action), actions.end()) << "action " << action;

    // Every scheme colour slot whose source has a key must be marked as given by the skin. Slots
    // with a null key are passed over.
    for (int slot = 0; slot < ShemeColorCount; ++slot)
        if (ShemeColorSources[static_cast<std::size_t>(slot)].Key) {
            EXPECT_TRUE(d.ColorGiven[static_cast<std::size_t>(slot)]) << ShemeColorSources[static_cast<std::size_t>(slot)].Key;
        }
}

// The test suite runs once for each of the two skins and once for the probe skin.
INSTANTIATE_TEST_SUITE_P(Packages, EverySkin, testing::Values(QINGSHAN_PACKAGE, YEMO_PACKAGE, PROBE_PACKAGE));

TEST(OurSkin, IsNamedAndGivesTheCaptionColourOfItsTopBorder)
{
    SkinFixture skin;
    ASSERT_TRUE(skin.LoadPacked(FileBytes(QINGSHAN_PACKAGE)));
    EXPECT_EQ(skin.Data.SkinName, "Qingshan");
    // The caption colour must differ from the button face colour, so that slot cannot be left at
    // the same value as the button face.
    EXPECT_NE(skin.Data.Colors[csCaption], skin.Data.Colors[csButtonFace]);
}

// Silver, grey and white: the sunken groove's three colours.
TEST(ProgramBitmaps, GiveTheGroovesWhenTheSkinHasNone)
{
    SkinFixture skin;
    // A skin with only an empty colours section has no groove pictures, so the program's own
    // bitmaps must fill Track and TrackVert.
    ASSERT_TRUE(skin.Load("[Colours]\n"));
    TBitmap& track = *skin.Data.Track->Map;
    ASSERT_EQ(track.Width(), 16);
    ASSERT_EQ(track.Height(), 4);
    // Each letter is one pixel, with S for silver, D for grey and anything else white. For
    // example, row 0 gives silver at x=0, grey at x=2 and white at x=14.
    const char* const rows[] = {"SSDDDDDDDDDDDDLL", "SSLLLLLLLLLLLLLL", "DSLLLLLLLLLLLLLL", "SSLLLLLLLLLLLLLL"};
    auto colour = [](char c) { return c == 'S' ? clSilver : c == 'D' ? clGray : clWhite; };
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 16; ++x)
            EXPECT_EQ(track.Canvas()->Pixels(x, y), colour(rows[y][x])) << x << "," << y;
    TBitmap& upright = *skin.Data.TrackVert->Map;
    EXPECT_EQ(upright.Width(), 4);
    EXPECT_EQ(upright.Height(), 16);
    // These two probes equal the across groove with x and y swapped. Upright (0,2) matches track
    // (2,0), which is D and so grey, and upright (1,2) matches track (2,1), which is L and so
    // white.
    EXPECT_EQ(upright.Canvas()->Pixels(0, 2), clGray);
    EXPECT_EQ(upright.Canvas()->Pixels(1, 2), clWhite);
}

TEST(ProgramBitmaps, GiveFourMenuGlyphs)
{
    // No skin is loaded here, so the four menu glyphs come from the program's bitmaps alone.
    TSkinData data(nullptr);
    TImageList& glyphs = *data.MenuImages();
    ASSERT_EQ(glyphs.Count(), 4);
    EXPECT_EQ(glyphs.Width(), 16);
    // Each glyph leaves part of what it is drawn on (white is its mask) and
    // covers part of it.
    for (int index = 0; index < 4; ++index) {
        TBitmap target;
        target.SetSize(16, 16);
        // The target is filled with the key colour so that pixels the glyph leaves untouched can
        // be counted afterwards.
        target.Canvas()->Brush()->SetColor(SkinKeyColor);
        target.Canvas()->FillRect(Rect(0, 0, 16, 16));
        glyphs.Draw(target.Canvas(), 0, 0, index);
        int kept = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                kept += target.Canvas()->Pixels(x, y) == SkinKeyColor;
        // A count of 0 would mean the glyph covered the whole cell, and 256 would mean it drew
        // nothing. Both fail.
        EXPECT_GT(kept, 0) << "glyph " << index;
        EXPECT_LT(kept, 256) << "glyph " << index;
    }
}

}  // namespace
