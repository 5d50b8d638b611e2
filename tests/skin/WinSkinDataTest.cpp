/*
 * Tests the skin data records. TFrameCount must lift any value below one up to one, both when
 * built and when assigned. Each record type must start with its name, pictures that exist but are
 * empty, and unset colours. TSkinElements must start with only its title, buttons and four
 * borders, and with the platform's colours. The last test checks the table that maps colour slots
 * to their configuration keys, where some slots have no key.
 */
#include "WinSkinData.h"

#include <gtest/gtest.h>

namespace {

TEST(FrameCount, NeverBelowOne)
{
    // Each pair is a given value and the value the count must hold; checking both the constructor
    // and a later assignment over 4 proves that clamping happens on both paths.
    for (auto [given, stored] : {std::pair{0, 1}, {-5, 1}, {1, 1}, {23, 23}}) {
        TFrameCount count = given;
        EXPECT_EQ(count, stored) << given;
        count = 4;
        count = given;
        EXPECT_EQ(count, stored) << given;
    }
}

TEST(SkinRecords, EveryFrameCountIsClamped)
{
    TDataSkinButton button("Buttons");
    // The frame counts are set through the record's own fields, so the clamp must apply to
    // members, not only to loose TFrameCount values.
    button.Frame = 0;
    button.RadioFrame = -1;
    button.CheckFrame = 0;
    EXPECT_EQ(button.Frame, 1);
    EXPECT_EQ(button.RadioFrame, 1);
    EXPECT_EQ(button.CheckFrame, 1);
    // A width divided by the frame count stays defined.
    EXPECT_EQ(64 / button.Frame, 64);
}

TEST(SkinRecords, AreCreatedWithTheirNameAndEmptyPictures)
{
    TDataSkinBorder border("Tabs");
    EXPECT_EQ(border.Name, "Tabs");
    // Both pictures must already exist when the record is built, even though they hold nothing
    // yet.
    ASSERT_TRUE(border.Map && border.Map2);
    EXPECT_TRUE(border.Map->Empty());
    EXPECT_TRUE(border.Map2->Empty());
    EXPECT_EQ(border.NormalColour, -1);
    EXPECT_EQ(border.MouseOverColour, -1);
    EXPECT_EQ(border.PressedColour, -1);
    EXPECT_TRUE(border.InheritsFrom("TDataSkinObject"));

    TDataSkinButton button("Buttons");
    ASSERT_TRUE(button.CheckMap && button.RadioMap);
    EXPECT_TRUE(button.CheckMap->Empty());
    EXPECT_FALSE(button.NormalColour2Given);

    TDataSkinTitle title("Title");
    EXPECT_EQ(title.ActiveText, clNone);
    EXPECT_EQ(title.InActiveText, clNone);
    EXPECT_EQ(title.ClassName(), "TDataSkinTitle");
}

TEST(SkinRecords, KeepTheirPictureWhenReplaced)
{
    TDataSkinObject element("Toolbar");
    element.Map->SetSize(30, 10);
    auto strip = std::make_unique<TBitmap>();
    strip->SetSize(60, 21);
    // After replacement the record must report the new strip's size, not the 30 by 10 it was given
    // before.
    element.Map = std::move(strip);
    EXPECT_EQ(element.Map->Width(), 60);
    EXPECT_EQ(element.Map->Height(), 21);
}

TEST(SkinElements, StartWithTheAlwaysPresentElementsOnly)
{
    TSkinElements skin;
    ASSERT_TRUE(skin.Title && skin.Buttons);
    EXPECT_EQ(skin.Title->Name, "Title");
    EXPECT_EQ(skin.Buttons->Name, "Buttons");
    const std::pair<TDataSkinBorder*, const char*> borders[] = {
        {skin.BorderLeft.get(), "Left"}, {skin.BorderRight.get(), "Right"},
        {skin.BorderTop.get(), "Top"}, {skin.BorderBottom.get(), "Bottom"}};
    for (auto [border, name] : borders) {
        // Each border must exist and carry its side's name.
        ASSERT_NE(border, nullptr) << name;
        EXPECT_EQ(border->Name, name);
    }
    EXPECT_TRUE(skin.SysButtons.empty());
    // Every optional element starts unset, and each is tested through its boolean conversion.
    for (const auto* slot : {&skin.SunkEdge, &skin.ExtraImages, &skin.ComboxArrow, &skin.GroupBoxEdge,
                             &skin.Toolbar, &skin.ToolBars, &skin.ProgressChunk, &skin.StatusBarEdges,
                             &skin.TabPane, &skin.Headerbar, &skin.MenuBar, &skin.MenuItem, &skin.MenuBackground,
                             &skin.Scrollbar, &skin.HorzScroll, &skin.VertScroll, &skin.HorzScrollThumb,
                             &skin.VertScrollThumb, &skin.TrackThumbHorz, &skin.TrackThumbVert, &skin.Track,
                             &skin.TrackVert, &skin.TrackThumbLeft, &skin.TrackThumbRight, &skin.TrackThumbUp,
                             &skin.TrackThumbDown, &skin.MinCaption})
        EXPECT_FALSE(*slot);
    // These are checked in one expression because each must be unset as well.
    EXPECT_FALSE(skin.Tabs || skin.UpDownHorz || skin.UpDownVert || skin.ComboButton || skin.Progress);
    EXPECT_FALSE(skin.GroupBox);
}

TEST(SkinElements, ColoursStartAsThePlatformColours)
{
    TSkinElements skin;
    EXPECT_EQ(skin.Colors[csText], clWindowText);
    EXPECT_EQ(skin.Colors[csButtonFace], clBtnFace);
    EXPECT_EQ(skin.Colors[csButtonDkshadow], cl3DDkShadow);
    EXPECT_EQ(skin.Colors[csCaption], clBtnFace);
    EXPECT_EQ(skin.Colors[csScrollbar], clScrollBar);
    // No colour is marked as given by a skin yet, so every slot still holds the platform colour
    // set up above.
    for (bool given : skin.ColorGiven)
        EXPECT_FALSE(given);
    for (TColor custom : skin.CustomColors)
        EXPECT_EQ(custom, clWhite);
    EXPECT_TRUE(skin.SectionColors.empty());
}

TEST(SkinElements, ColourSourcesNameTheColoursKeys)
{
    EXPECT_STREQ(ShemeColorSources[csText].Key, "WindowText");
    EXPECT_STREQ(ShemeColorSources[csMenubg].Key, "Menu");
    EXPECT_STREQ(ShemeColorSources[csMenuBar].Key, "Menubar");
    // A null Key marks a slot with no configuration key of its own.
    EXPECT_EQ(ShemeColorSources[csSelectText].Key, nullptr);
    EXPECT_EQ(ShemeColorSources[csCaption].Key, nullptr);
    EXPECT_EQ(ShemeColorSources[csTextDisable].Key, nullptr);
}

}  // namespace
