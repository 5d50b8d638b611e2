// The skin loader: INI texts and pictures of hand-made packages into the
// element table and colours of the skin component.
#include "WinSkinData.h"

#include <gtest/gtest.h>

#include <functional>

#include "ImgUtil.h"
#include "SkinLimits.h"

#include "SkinTestPackages.h"

namespace {

// Reads one pixel through the bitmap's canvas, as a TColor with red in its low byte.
TColor Pixel(TBitmap* bitmap, int x, int y) { return bitmap->Canvas()->Pixels(x, y); }

// Fixture that loads a hand-made package into a SkinFixture and gives the tests its TSkinData.
class SkinLoad : public testing::Test {
protected:
    // Loads and expects success.
    void Load(const std::string& ini, const SkinEntries& entries = {})
    {
        // A failed ASSERT here returns only from Load, so the calling test goes on; the message
        // shows why the read failed.
        ASSERT_TRUE(skin.Load(ini, entries)) << SkinReadMessage(skin.Data.LoadResult());
        // The loading flag must be cleared again once the load returns.
        ASSERT_FALSE(skin.Data.Loading());
    }
    TSkinData& data() { return skin.Data; }
    SkinFixture skin;
};

// ---- pictures by name

struct PictureCase {
    const char* what;
    const char* image;
    bool found;
};

// Each case loads a skin whose single ExtraImages section names one picture, with the two entries
// given below.
class SkinLoadPicture : public SkinLoad, public testing::WithParamInterface<PictureCase> {};

TEST_P(SkinLoadPicture, IsFoundByItsLowerCaseBmpFileName)
{
    Load(std::string("[ExtraImages]\nImage=") + GetParam().image + "\n",
         {{"glyph.bmp", FlatBmp(10, 2, clBlue)}, {"Other.BMP", FlatBmp(10, 4, clRed)}});
    // The element exists whenever its section has an Image key, whether or not the picture is
    // found.
    ASSERT_TRUE(data().ExtraImages) << "a section with an Image is an element";
    EXPECT_EQ(!data().ExtraImages->Map->Empty(), GetParam().found);
}

// The cases show the lookup rule: a folder path is cut at its last backslash, so a trailing
// backslash leaves no name; entries and names match regardless of case, except that a requested
// name must end in ".bmp" in small letters.
INSTANTIATE_TEST_SUITE_P(Names, SkinLoadPicture, testing::Values(
    PictureCase{"exact name", "glyph.bmp", true},
    PictureCase{"name in capitals, extension small", "GLYPH.bmp", true},
    PictureCase{"extension in capitals", "glyph.BMP", false},
    PictureCase{"entry listed in capitals", "other.bmp", true},
    PictureCase{"folder path", "skins\\blue\\glyph.bmp", true},
    PictureCase{"folder path ending in a backslash", "glyph.bmp\\", false},
    PictureCase{"not a bitmap", "glyph.png", false},
    PictureCase{"missing entry", "absent.bmp", false}));

// A broken picture empties only its own element: the other sections still load, and Load still
// succeeds.
TEST_F(SkinLoad, ADamagedPictureLeavesItsElementEmptyAndTheLoadGoesOn)
{
    std::string damaged = FlatBmp(8, 8, clRed);
    // Halving the bytes keeps the headers but cuts away pixel data.
    damaged.resize(damaged.size() / 2);
    Load("[ExtraImages]\nImage=bad.bmp\n[MenuItem]\nImage=good.bmp\n[Buttons]\nBitmap=junk.bmp\n",
         {{"bad.bmp", damaged}, {"good.bmp", FlatBmp(10, 2, clBlue)}, {"junk.bmp", "BM not a picture"}});
    ASSERT_TRUE(data().ExtraImages);
    EXPECT_TRUE(data().ExtraImages->Map->Empty());
    EXPECT_TRUE(data().Buttons->Map->Empty());
    ASSERT_TRUE(data().MenuItem);
    EXPECT_EQ(Pixel(data().MenuItem->Map.get(), 0, 0), clBlue);
}

// ---- generic elements

TEST_F(SkinLoad, GenericElementsTakeTheirKeysAndDefaults)
{
    // LeftWidth=0x0A shows that hex numbers are read (10). Tile=5 falls back to 0. A missing
    // MouseOverColour stays -1. A missing NormalColour2 takes the ButtonText colour 1 2 3, red in
    // the low byte.
    Load("[Colours]\nButtonText=1 2 3\n"
         "[MenuItem]\nImage=item.bmp\nStyle=7\nLeftWidth=0x0A\nTopHeight=2\nRightWidth=3\nBottomHeight=4\nTrans=1\n"
         "Tile=5\nNormalColour=255\nMouseOverColour2=10 20 30\n"
         "[Headerbar]\nImage=item.bmp\nFrame=3\nTile=1\n",
         {{"item.bmp", FlatBmp(100, 8, clBlue)}});
    TDataSkinObject& item = *data().MenuItem;
    EXPECT_EQ(item.Name, "MenuItem");
    EXPECT_EQ(item.Style, 7);
    EXPECT_EQ(item.LeftWidth, 10);
    EXPECT_EQ(item.TopHeight, 2);
    EXPECT_EQ(item.RightWidth, 3);
    EXPECT_EQ(item.BottomHeight, 4);
    EXPECT_EQ(item.Trans, 1);
    EXPECT_EQ(item.Tile, 0) << "a tile mode above 1 becomes 0";
    EXPECT_EQ(item.NormalColour, 255);
    EXPECT_EQ(item.MouseOverColour, -1);
    EXPECT_EQ(item.NormalColour2, 0x030201) << "the button text colour";
    EXPECT_EQ(item.MouseOverColour2, 0x1E140A);
    EXPECT_EQ(data().Headerbar->Frame, 3);
    EXPECT_EQ(data().Headerbar->Tile, 1);
}

// Only the right picture key makes an element: Progress reads Bitmap, not Image. A section with no
// picture key, or with keys for other elements, as with Personality's Top, leaves these null, as
// does a missing section.
TEST_F(SkinLoad, ElementsWithoutTheirPictureKeyStayEmpty)
{
    Load("[Progress]\nImage=p.bmp\n[GroupBoxEdge]\nTrans=1\n[Personality]\nTop=top.bmp\n",
         {{"p.bmp", FlatBmp(4, 4, clRed)}});
    EXPECT_FALSE(data().Progress) << "the progress bar's picture key is Bitmap";
    EXPECT_FALSE(data().GroupBoxEdge);
    EXPECT_FALSE(data().MenuBar);
    EXPECT_FALSE(data().Tabs);
    EXPECT_FALSE(data().MinCaption);
}

// Tab.Pane margins are clamped into 0 to 4: 10 and 6 become 4, while 0 and 4 stand; its frame
// count is 1.
TEST_F(SkinLoad, TabPaneMarginsAreClampedToFour)
{
    Load("[Tab.Pane]\nImage=pane.bmp\nLeftWidth=10\nTopHeight=0\nRightWidth=6\nBottomHeight=4\n",
         {{"pane.bmp", FlatBmp(20, 20, clGreen)}});
    TDataSkinObject& pane = *data().TabPane;
    EXPECT_EQ(pane.Name, "Tab.Pane");
    EXPECT_EQ(pane.LeftWidth, 4);
    EXPECT_EQ(pane.TopHeight, 0);
    EXPECT_EQ(pane.RightWidth, 4);
    EXPECT_EQ(pane.BottomHeight, 4);
    EXPECT_EQ(pane.Frame, 1);
}

// These sections differ from the generic rules. Progress clamps a tile mode above 1 to 1, not 0.
// Tabs ignore Frame=9 and keep 5, with Border loaded as their second picture. GroupBox reads three
// background keys. The menu bar in Personality reads TileMenu and TileLeftMenu, ignores Trans=1
// and has two frames.
TEST_F(SkinLoad, VariantsReadTheirOwnKeys)
{
    Load("[Progress]\nBitmap=p.bmp\nStyle=1\nTile=3\nFrame=9\nNormalColour=5\n"
         "[Tabs]\nImage=p.bmp\nBorder=border.bmp\nFrame=9\n"
         "[GroupBox]\nImage=p.bmp\nBackgroundAlignment=2\nBackgroundLeftShift=3\nBackgroundRightShift=4\n"
         "[Personality]\nmenuBar=p.bmp\nTileMenu=4\nTileLeftMenu=6\nTrans=1\n",
         {{"p.bmp", FlatBmp(8, 8, clRed)}, {"border.bmp", FlatBmp(3, 3, clBlue)}});
    EXPECT_EQ(data().Progress->Tile, 1) << "a progress tile mode above 1 becomes 1";
    EXPECT_EQ(data().Progress->NormalColour, -1) << "the progress bar reads no colours";
    EXPECT_EQ(data().Progress->Frame, 1) << "a styled progress bar has one frame";
    EXPECT_EQ(Pixel(data().Tabs->Map2.get(), 0, 0), clBlue);
    EXPECT_EQ(data().Tabs->Frame, 5);
    EXPECT_EQ(data().GroupBox->BackgroundAlignment, 2);
    EXPECT_EQ(data().GroupBox->BackgroundLeftShift, 3);
    EXPECT_EQ(data().GroupBox->BackgroundRightShift, 4);
    TDataSkinObject& bar = *data().MenuBar;
    EXPECT_EQ(bar.Name, "Personality");
    EXPECT_EQ(bar.Tile, 1);
    EXPECT_EQ(bar.LeftWidth, 6);
    EXPECT_EQ(bar.RightWidth, 1);
    EXPECT_EQ(bar.Trans, 0);
    EXPECT_EQ(bar.Frame, 2);
}

// ---- borders, title and buttons

TEST_F(SkinLoad, BordersKeepTheirFixedEndsAlongTheirLength)
{
    // A border's fixed ends lie along its length. A left border stores LeftTopHeight/LeftBotHeight
    // as TopHeight/BottomHeight, and a top border stores TopTopHeight/TopBotHeight as
    // LeftWidth/RightWidth. A Stretch value of 0 gives Tile 0, while 3 gives 1. Without Trans or
    // Frame keys a border has Trans 1 and one frame. A bottom border exists with an empty picture
    // even when no key names it.
    Load("[Personality]\nLeft=l.bmp\nLeftTopHeight=30\nLeftBotHeight=5\nLeftFrame=2\nLeftStretch=0\nLeftTrans=0\n"
         "Top=t.bmp\nTopTopHeight=12\nTopBotHeight=40\nTopStretch=3\n",
         {{"l.bmp", FlatBmp(4, 60, clRed)}, {"t.bmp", FlatBmp(90, 30, clBlue)}});
    TDataSkinBorder& left = *data().BorderLeft;
    EXPECT_EQ(left.TopHeight, 30);
    EXPECT_EQ(left.BottomHeight, 5);
    EXPECT_EQ(left.LeftWidth, 0);
    EXPECT_EQ(left.Frame, 2);
    EXPECT_EQ(left.Tile, 0);
    EXPECT_EQ(left.Trans, 0);
    TDataSkinBorder& top = *data().BorderTop;
    EXPECT_EQ(top.LeftWidth, 12);
    EXPECT_EQ(top.RightWidth, 40);
    EXPECT_EQ(top.TopHeight, 0);
    EXPECT_EQ(top.Frame, 1);
    EXPECT_EQ(top.Tile, 1);
    EXPECT_EQ(top.Trans, 1);
    EXPECT_TRUE(data().BorderBottom->Map->Empty());
    EXPECT_EQ(data().Colors[csCaption], clBlue) << "the caption colour is the top border's";
}

// A frame count of 0 is raised to 1, and the caption colour is still taken from the picture.
TEST_F(SkinLoad, ATopBorderWithoutFramesStillGivesTheCaptionColour)
{
    Load("[Personality]\nTop=t.bmp\nTopFrame=0\n", {{"t.bmp", StripedBmp(9, 30, {clRed, clRed, clRed, clLime})}});
    EXPECT_EQ(data().BorderTop->Frame, 1);
    EXPECT_EQ(data().Colors[csCaption], clLime) << "x = 9 div 3";
}

// TextShift, TextShiftVert and TextRightClip land in LeftWidth, TopHeight and RightWidth, and a
// negative shift stays negative. ActiveText puts R in the low byte: 255, 0 and 0x10 give 0x1000FF.
// InActiveText lacks its B key, so it stays clNone.
TEST_F(SkinLoad, TitleTextColoursNeedAllThreeChannels)
{
    Load("[Personality]\nTextBack=t.bmp\nTextShift=5\nTextShiftVert=-2\nTextRightClip=7\nTextAlignment=1\n"
         "ActiveTextR=255\nActiveTextG=0\nActiveTextB=0x10\nInActiveTextR=1\nInActiveTextG=2\n"
         "[Fonts]\nFontHeight=12\n",
         {{"t.bmp", FlatBmp(4, 4, clRed)}});
    TDataSkinTitle& title = *data().Title;
    EXPECT_EQ(title.LeftWidth, 5);
    EXPECT_EQ(title.TopHeight, -2);
    EXPECT_EQ(title.RightWidth, 7);
    EXPECT_EQ(title.TextAlignment, 1);
    EXPECT_EQ(title.FontHeight, 12);
    EXPECT_EQ(title.ActiveText, 0x1000FF);
    EXPECT_EQ(title.InActiveText, clNone);
    EXPECT_EQ(title.Frame, 2);
    EXPECT_FALSE(title.Map->Empty());
}

// Button frames stay at the fixed 5. Check and radio counts come from width over height when no
// count is given, and RadioButtonFrame=0 counts as none. Each second colour has a Given flag; an
// absent one takes clBtnText.
TEST_F(SkinLoad, ButtonPicturesAndTheirFrameCounts)
{
    Load("[Buttons]\nBitmap=b.bmp\nCheckButton=check.bmp\nRadioButton=radio.bmp\nRadioButtonFrame=0\n"
         "NormalColour2=9 9 9\n",
         {{"b.bmp", FlatBmp(50, 20, clRed)}, {"check.bmp", FlatBmp(78, 13, clRed)}, {"radio.bmp", FlatBmp(128, 16, clRed)}});
    TDataSkinButton& b = *data().Buttons;
    EXPECT_EQ(b.Frame, 5);
    EXPECT_EQ(b.CheckFrame, 6) << "78 div 13";
    EXPECT_EQ(b.RadioFrame, 8) << "128 div 16";
    EXPECT_TRUE(b.NormalColour2Given);
    EXPECT_FALSE(b.PressedColour2Given);
    EXPECT_EQ(b.NormalColour2, 0x090909);
    EXPECT_EQ(b.PressedColour2, clBtnText);
}

// CheckButtonFrame=3 overrides the 26 / 13 = 2 of the picture; with no radio picture the radio
// count is 4.
TEST_F(SkinLoad, CheckAndRadioPicturesHaveAtLeastFourFrames)
{
    Load("[Buttons]\nCheckButton=check.bmp\nCheckButtonFrame=3\n", {{"check.bmp", FlatBmp(26, 13, clRed)}});
    EXPECT_EQ(data().Buttons->CheckFrame, 3) << "a given count stands";
    EXPECT_EQ(data().Buttons->RadioFrame, 4) << "no picture: four";
}

// ---- title buttons

struct TitleButtonCase {
    const char* what;
    const char* section;
    int width;  // of its picture; 0: none
    int frames;
    bool pictureKept;
};

// Each case loads one [Button1] section that names b.bmp; the picture is put in the package only
// when the case gives a width.
class SkinLoadTitleButton : public SkinLoad, public testing::WithParamInterface<TitleButtonCase> {};

TEST_P(SkinLoadTitleButton, FrameCountComesFromTheSkinOrThePicture)
{
    const TitleButtonCase& c = GetParam();
    SkinEntries entries;
    if (c.width)
        entries.push_back({"b.bmp", FlatBmp(c.width, 10, clRed)});
    Load(std::string("[Button1]\nButtonImage=b.bmp\n") + c.section, entries);
    // One title button, then the three MDI buttons that always follow.
    ASSERT_EQ(data().SysButtons.size(), 4u);
    TDataSkinSysButton& button = *data().SysButtons[0];
    // Button names are kept upper-case, whatever the section's case.
    EXPECT_EQ(button.Name, "BUTTON1");
    EXPECT_EQ(button.Frame, c.frames);
    EXPECT_EQ(!button.Map->Empty(), c.pictureKept);
}

// Without a frame key, a 38-pixel picture gives three frames and a 40-pixel or missing one gives
// six. Help (action 3) and action 11 take three frames and drop their picture unless a frame key
// is given. An action of -1 keeps its button only with Visibility=0.
INSTANTIATE_TEST_SUITE_P(Cases, SkinLoadTitleButton, testing::Values(
    TitleButtonCase{"narrow picture", "Action=0\n", 38, 3, true},
    TitleButtonCase{"wide picture", "Action=0\n", 40, 6, true},
    TitleButtonCase{"no picture", "Action=0\n", 0, 6, false},
    TitleButtonCase{"no action, visible", "Action=-1\nVisibility=0\n", 30, 6, true},
    TitleButtonCase{"frame count given", "Action=0\nframe=2\n", 38, 2, true},
    TitleButtonCase{"help button", "Action=3\n", 38, 3, false},
    TitleButtonCase{"action 11", "Action=11\n", 38, 3, false},
    TitleButtonCase{"help button with a count", "Action=3\nframe=4\n", 38, 4, true}));

// Buttons, BUTTON, Button.Radio, button.checkbox and NotButton are skipped. Button3 is dropped as
// an action of -1 without Visibility=0. The three MDI buttons carry the name of the last button
// kept.
TEST_F(SkinLoad, TitleButtonSectionsAreChosenByName)
{
    Load("[Buttons]\n[BUTTON]\n[Button.Radio]\n[button.checkbox]\n[ButtonX]\nAction=2\n"
         "[Button3]\nAction=-1\n[Button4]\nAction=-1\nVisibility=0\n[Buttonz]\nAction=5\nAlign=1\nXcoord=-20\nYcoord=3\n"
         "Visibility=1\nCombineOp=2\n[NotButton]\nAction=1\n");
    std::vector<AnsiString> names;
    for (const auto& button : data().SysButtons)
        names.push_back(button->Name);
    EXPECT_EQ(names, (std::vector<AnsiString>{"BUTTONX", "BUTTON4", "BUTTONZ", "BUTTONZ", "BUTTONZ", "BUTTONZ"}));
    TDataSkinSysButton& z = *data().SysButtons[2];
    EXPECT_EQ(z.Action, 5);
    EXPECT_EQ(z.Align, 1);
    EXPECT_EQ(z.XCoord, -20);
    EXPECT_EQ(z.YCoord, 3);
    EXPECT_EQ(z.Visibility, 1);
    EXPECT_EQ(z.CombineOp, 2);
    // A button without CombineOp gets -1.
    EXPECT_EQ(data().SysButtons[0]->CombineOp, -1);
    EXPECT_EQ(data().SysButtons[1]->Visibility1, -1) << "a button without an action";
    EXPECT_EQ(data().SysButtons[0]->Visibility1, 0);
}

// MaxSkinTitleButtons + 8 sections keep only the first MaxSkinTitleButtons, plus the three MDI
// buttons, so the vector holds MaxSkinTitleButtons + 3.
TEST_F(SkinLoad, TitleButtonsBeyondTheLimitAreLeftOut)
{
    // Dropped sections do not count; every kept one shares one picture.
    std::string ini = "[Button.Dropped]\nAction=-1\n";
    for (int i = 0; i < MaxSkinTitleButtons + 8; ++i)
        ini += "[Button" + std::to_string(i) + "]\nAction=2\nXcoord=" + std::to_string(i) + "\nButtonImage=b.bmp\n";
    Load(ini, {{"b.bmp", FlatBmp(60, 10, clBlue)}});
    ASSERT_EQ(data().SysButtons.size(), static_cast<std::size_t>(MaxSkinTitleButtons + 3));
    EXPECT_EQ(data().SysButtons.front()->Name, "BUTTON0");
    const TDataSkinSysButton& last = *data().SysButtons[MaxSkinTitleButtons - 1];
    EXPECT_EQ(last.Name, AnsiString("BUTTON" + std::to_string(MaxSkinTitleButtons - 1)));
    // Xcoord equals the section's index, so this shows the kept buttons are the first ones in file
    // order.
    EXPECT_EQ(last.XCoord, MaxSkinTitleButtons - 1);
    EXPECT_FALSE(last.Map->Empty());
    EXPECT_EQ(data().SysButtons.back()->Action, 9) << "the MDI child's buttons still follow";
}

// A maximise button (action 1) hands its Xcoord and Ycoord to the restore button (action 4) that
// follows it.
TEST_F(SkinLoad, AMaximiseButtonLendsItsPlaceToTheNextRestoreButton)
{
    Load("[Button1]\nAction=1\nVisibility=2\nXcoord=40\nYcoord=4\n[Button2]\nAction=4\nXcoord=1\nYcoord=1\n"
         "[Button3]\nAction=4\nXcoord=7\nYcoord=8\n");
    EXPECT_EQ(data().SysButtons[1]->XCoord, 40);
    EXPECT_EQ(data().SysButtons[1]->YCoord, 4);
    EXPECT_EQ(data().SysButtons[2]->XCoord, 7) << "only the next restore button takes the place";
}

// Only Button1 is read, so the three MDI buttons get actions 7 to 9, 100 for Align and both
// visibilities, four frames, Button1's name and no picture.
TEST_F(SkinLoad, ThreeMdiButtonsFollowWithOrWithoutTheirPictures)
{
    Load("[Button1]\nAction=0\n");
    ASSERT_EQ(data().SysButtons.size(), 4u);
    for (int k = 0; k < 3; ++k) {
        TDataSkinSysButton& mdi = *data().SysButtons[1 + static_cast<std::size_t>(k)];
        EXPECT_EQ(mdi.Action, 7 + k);
        EXPECT_EQ(mdi.Align, 100);
        EXPECT_EQ(mdi.Visibility, 100);
        EXPECT_EQ(mdi.Visibility1, 100);
        EXPECT_EQ(mdi.Frame, 4);
        EXPECT_EQ(mdi.Name, "BUTTON1");
        EXPECT_TRUE(mdi.Map->Empty());
    }

    // Twelve frames of 4 x 8: restore, minimise and close, four each.
    std::vector<TColor> columns;
    // Three colour bands of 16 entries each, one band per MDI button.
    for (TColor c : {clRed, clLime, clBlue})
        columns.insert(columns.end(), 16, c);
    // A second load on the same fixture replaces the first skin's buttons: with no title button,
    // only the three MDI buttons remain.
    Load("[MDICONTROLS]\nImage=mdi.bmp\n", {{"mdi.bmp", StripedBmp(48, 8, columns)}});
    ASSERT_EQ(data().SysButtons.size(), 3u);
    const TColor expected[] = {clRed, clLime, clBlue};
    for (int k = 0; k < 3; ++k) {
        TDataSkinSysButton& mdi = *data().SysButtons[static_cast<std::size_t>(k)];
        EXPECT_EQ(mdi.Name, "") << "no button section was read";
        // The MDI picture is cut into three 16-pixel pieces, in order restore, minimise, close,
        // each filled with its own band's colour.
        ASSERT_EQ(mdi.Map->Width(), 16);
        EXPECT_EQ(mdi.Map->Height(), 8);
        EXPECT_EQ(Pixel(mdi.Map.get(), 0, 0), expected[k]);
        EXPECT_EQ(Pixel(mdi.Map.get(), 15, 7), expected[k]);
        // Buttons are placed 24, 16 and 8 pixels in from the edge for k = 0, 1 and 2.
        EXPECT_EQ(mdi.XCoord, (3 - k) * 8);
    }
}

// ---- colours

struct ColourTextCase {
    const char* text;
    TColor color;
};

class ColourText : public testing::TestWithParam<ColourTextCase> {};

// strcolor reads up to three numbers split by any non-digits, putting red in the low byte; further
// numbers are ignored.
TEST_P(ColourText, GivesRedGreenAndBlue) { EXPECT_EQ(strcolor(GetParam().text), GetParam().color) << GetParam().text; }

// Each number keeps only its low byte: 300 - 256 = 44.
INSTANTIATE_TEST_SUITE_P(Texts, ColourText, testing::Values(
    ColourTextCase{"10 20 30", 0x1E140A},
    ColourTextCase{"  10,20;30  ", 0x1E140A},
    ColourTextCase{"10 20 30 40", 0x1E140A},
    ColourTextCase{"300 0 0", 44},
    ColourTextCase{"255  255   255", 0xFFFFFF},
    ColourTextCase{"", 0},
    ColourTextCase{"red", 0},
    // The third number counts only when two came before it; a lone
    // number still collecting at the end is dropped.
    ColourTextCase{"10 20", 10},
    ColourTextCase{"7", 0},
    // A number too large to convert swallows the digits after it.
    ColourTextCase{"1 99999999999 5 6", 1},
    ColourTextCase{"99999999999 5 6", 0}));

// ColorGiven marks only the colours the Colours section sets with a value, so MenuText= counts as
// not given. The menu bar and caption fall back to the button face. Unset custom colours are
// white. SectionColors takes, in file order, each Colour section other than Colours, case aside:
// ColourRed, colour2 with no key giving clWindowText, and COLOURX.
TEST_F(SkinLoad, ColoursComeFromTheColoursSectionOrThePlatform)
{
    Load("[Colours]\nButtonFace=10 20 30\nHilight=1 1 1\nMenuText=\n[Customcolors]\nColor0=1 2 3\nColor9=4 5 6\n"
         "[ColourRed]\ncolor=255 0 0\n[colour2]\n[Colours]\n[COLOURX]\nColor=0 0 255\n");
    EXPECT_EQ(data().Colors[csButtonFace], 0x1E140A);
    EXPECT_TRUE(data().ColorGiven[csButtonFace]);
    EXPECT_EQ(data().Colors[csMenuBar], 0x1E140A) << "the menu bar takes the button face";
    EXPECT_FALSE(data().ColorGiven[csMenuBar]);
    EXPECT_EQ(data().Colors[csMenuText], clMenuText) << "an empty text gives the default";
    EXPECT_FALSE(data().ColorGiven[csMenuText]);
    EXPECT_EQ(data().Colors[csText], clWindowText);
    EXPECT_EQ(data().Colors[csCaption], 0x1E140A);
    EXPECT_EQ(data().CustomColors[0], 0x030201);
    EXPECT_EQ(data().CustomColors[1], clWhite);
    EXPECT_EQ(data().CustomColors[9], 0x060504);
    EXPECT_EQ(data().SectionColors, (std::vector<TColor>{clRed, clWindowText, clBlue}));
    TColor color = 0;
    // GetPrecolor takes an index into SectionColors and returns false outside 0 to 2.
    EXPECT_TRUE(data().GetPrecolor(color, 2));
    EXPECT_EQ(color, clBlue);
    EXPECT_FALSE(data().GetPrecolor(color, 3));
    EXPECT_FALSE(data().GetPrecolor(color, -1));
    // The background brush is made in the button face colour.
    ASSERT_NE(data().BGBrush(), nullptr);
    LOGBRUSH brush{};
    GetObjectW(data().BGBrush(), sizeof brush, &brush);
    EXPECT_EQ(brush.lbColor, 0x1E140Au);
}

TEST_F(SkinLoad, SkinNameAndFontHeightDefaults)
{
    // The skin name keeps non-ASCII text as given, and the title exists with a font height of 14
    // even when no section names its picture.
    Load("[TitlebarSkin]\nSkinName=青山\n");
    EXPECT_EQ(data().SkinName, "青山");
    EXPECT_EQ(data().Title->FontHeight, 14);
}

// ---- derived pictures

TEST_F(SkinLoad, TheComboBoxIsBuiltFromTheSunkenEdgeAndTheButton)
{
    // With both pictures present, the combo button becomes a four-frame picture of 200 × 21. Each
    // 50-pixel frame shows the sunken edge at its left, the key colour where the text goes and the
    // button at its right end. b is the scroll button width plus 2, and it becomes the button's
    // right margin plus 2.
    Load("[SunkEdge]\nImage=edge.bmp\nLeftWidth=2\nTopHeight=2\nRightWidth=2\nBottomHeight=2\n"
         "[ComboButton]\nImage=button.bmp\nTrans=1\n",
         {{"edge.bmp", FlatBmp(40, 21, clGreen)}, {"button.bmp", FlatBmp(64, 21, clBlue)}});
    const int b = GetSystemMetrics(SM_CXHSCROLL) + 2;
    TDataSkinBorder& button = *data().ComboButton;
    EXPECT_EQ(button.Style, 2);
    EXPECT_EQ(button.LeftWidth, 2);
    EXPECT_EQ(button.RightWidth, b + 2);
    EXPECT_EQ(button.TopHeight, 2);
    EXPECT_EQ(button.Frame, 4);
    ASSERT_EQ(button.Map->Width(), 200);
    ASSERT_EQ(button.Map->Height(), 21);
    for (int frame = 0; frame < 4; ++frame) {
        const int x = frame * 50;
        EXPECT_EQ(Pixel(button.Map.get(), x, 0), clGreen) << "edge, frame " << frame;
        EXPECT_EQ(Pixel(button.Map.get(), x + 10, 10), SkinKeyColor) << "text area, frame " << frame;
        EXPECT_EQ(Pixel(button.Map.get(), x + 49, 10), clBlue) << "button, frame " << frame;
    }
    EXPECT_FALSE(button.Map2->Empty()) << "the mirrored button picture";
    // The sunken edge is rebuilt with the button on its left, so its left margin grows to b + 2.
    TDataSkinObject& edge = *data().SunkEdge;
    EXPECT_EQ(edge.LeftWidth, b + 2);
    EXPECT_EQ(edge.RightWidth, 2);
    EXPECT_EQ(Pixel(edge.Map.get(), 0, 10), clBlue) << "the button on the left";
    EXPECT_EQ(Pixel(edge.Map.get(), 40, 10), SkinKeyColor);
    // The arrow is four frames of 17 × 17, taken from the button.
    TDataSkinObject& arrow = *data().ComboxArrow;
    EXPECT_EQ(arrow.Frame, 4);
    EXPECT_EQ(arrow.Map->Width(), 68);
    EXPECT_EQ(arrow.Map->Height(), 17);
    EXPECT_EQ(Pixel(arrow.Map.get(), 16, 8), clBlue);
}

TEST_F(SkinLoad, WithoutASunkenEdgeTheArrowIsTheButtonOnTheFaceColour)
{
    // Without a sunken edge the arrow is the button laid on the ButtonFace colour: key-colour
    // pixels show 1 2 3. Map2 is the button mirrored, so column 0's key colour lands in column 15.
    Load("[Colours]\nButtonFace=1 2 3\n[ComboButton]\nImage=button.bmp\n",
         {{"button.bmp", StripedBmp(16, 16, {SkinKeyColor, clBlue})}});
    TDataSkinObject& arrow = *data().ComboxArrow;
    EXPECT_EQ(arrow.Frame, 4);
    EXPECT_EQ(Pixel(arrow.Map.get(), 0, 0), 0x030201);
    EXPECT_EQ(Pixel(arrow.Map.get(), 1, 0), clBlue);
    EXPECT_EQ(Pixel(data().ComboButton->Map2.get(), 15, 0), SkinKeyColor) << "mirrored";
    EXPECT_EQ(data().ComboButton->Style, 0);
}

TEST_F(SkinLoad, AComboButtonWithoutItsPictureIsNotBuiltOnAndGivesNoArrow)
{
    // A missing button picture still makes the element, but with Style 0 and no arrow; the edge
    // keeps its 40-pixel width.
    Load("[SunkEdge]\nImage=edge.bmp\n[ComboButton]\nImage=missing.bmp\n", {{"edge.bmp", FlatBmp(40, 21, clGreen)}});
    ASSERT_TRUE(data().ComboButton);
    EXPECT_TRUE(data().ComboButton->Map->Empty()) << "the combo box paints itself";
    EXPECT_EQ(data().ComboButton->Style, 0);
    EXPECT_EQ(data().SunkEdge->Map->Width(), 40) << "the edge as the skin gives it";
    EXPECT_TRUE(data().ComboxArrow->Map->Empty());
}

TEST_F(SkinLoad, ASunkenEdgeWithoutItsPictureLeavesTheButtonAsItIs)
{
    // A missing edge picture leaves the button at its own 16-pixel width and Style 0, yet the
    // arrow is still built.
    Load("[Colours]\nButtonFace=1 2 3\n[SunkEdge]\nImage=missing.bmp\n[ComboButton]\nImage=button.bmp\n",
         {{"button.bmp", StripedBmp(16, 16, {SkinKeyColor, clBlue})}});
    const TDataSkinBorder& button = *data().ComboButton;
    EXPECT_EQ(button.Style, 0);
    EXPECT_EQ(button.Map->Width(), 16);
    const TDataSkinObject& arrow = *data().ComboxArrow;
    EXPECT_EQ(arrow.Frame, 4);
    EXPECT_EQ(Pixel(arrow.Map.get(), 0, 0), 0x030201) << "the button on the face colour";
    EXPECT_EQ(Pixel(arrow.Map.get(), 1, 0), clBlue);
}

TEST_F(SkinLoad, ASecondLoadKeepsTheDerivedRecordsAndReplacesTheirPictures)
{
    // The toolbar gradient (10 × 40) and the combo arrow are records that load makes even when no
    // section names them.
    Load("[Colours]\nButtonFace=200 200 200\n[ComboButton]\nImage=button.bmp\n", {{"button.bmp", FlatBmp(16, 16, clBlue)}});
    TDataSkinObject* toolbar = data().Toolbar.get();
    TDataSkinObject* arrow = data().ComboxArrow.get();
    ASSERT_TRUE(toolbar && arrow);
    EXPECT_EQ(toolbar->Map->Width(), 10);
    EXPECT_EQ(toolbar->Map->Height(), 40);
    const TColor firstTop = Pixel(toolbar->Map.get(), 0, 0);

    // A reload reuses the same records, so pointers held across Load stay valid; the gradient is
    // repainted for the new face colour, and the arrow is emptied with its frame count reset to 1.
    Load("[Colours]\nButtonFace=0 0 100\n");
    EXPECT_EQ(data().Toolbar.get(), toolbar);
    EXPECT_EQ(data().ComboxArrow.get(), arrow);
    EXPECT_NE(Pixel(toolbar->Map.get(), 0, 0), firstTop);
    EXPECT_FALSE(data().ComboButton);
    EXPECT_TRUE(arrow->Map->Empty()) << "no combo button: no arrow, not the first skin's";
    EXPECT_EQ(arrow->Frame, 1);
}

TEST_F(SkinLoad, ASkinWithASunkenEdgeButNoComboButtonHasNoArrow)
{
    // The first load builds an arrow; a second skin with an edge but no combo button must clear
    // it.
    Load("[SunkEdge]\nImage=edge.bmp\n[ComboButton]\nImage=button.bmp\n",
         {{"edge.bmp", FlatBmp(40, 21, clGreen)}, {"button.bmp", FlatBmp(64, 21, clBlue)}});
    ASSERT_FALSE(data().ComboxArrow->Map->Empty());
    Load("[SunkEdge]\nImage=edge.bmp\n", {{"edge.bmp", FlatBmp(40, 21, clGreen)}});
    EXPECT_TRUE(data().ComboxArrow->Map->Empty());
}

TEST_F(SkinLoad, TheToolbarGradientRunsFromAPaleFaceToTheCaption)
{
    // The top of the gradient is the button face blended toward white with weight 150. The bottom
    // row 39 takes the caption colour, which comes from the top border picture, blended with a
    // weight that falls as GetHSV of that colour rises.
    Load("[Colours]\nButtonFace=100 100 100\n[Personality]\nTop=t.bmp\n", {{"t.bmp", FlatBmp(30, 30, 0x804020)}});
    TBitmap* gradient = data().Toolbar->Map.get();
    EXPECT_EQ(Pixel(gradient, 5, 0), Blend(0x646464, clWhite, 150));
    EXPECT_EQ(Pixel(gradient, 5, 39), Blend(0x804020, clWhite, (225 - GetHSV(0x804020)) * 25 / 140 + 50));
}

// ---- frame counts and grooves

TEST_F(SkinLoad, FrameCountsOfTheElementTable)
{
    // Every section asks for Frame=9, but the table fixes most counts. Only Headerbar,
    // Progress.Chunk, Track and VertScrollThumb's FrameCount keep theirs. The second, empty
    // Headerbar section does not reset 9. Title and Buttons exist without sections.
    std::string ini;
    for (const char* section : {"Tabs", "UpDown.Horz", "UpDown.Vert", "SunkEdge", "ExtraImages", "GroupBoxEdge",
                                "ToolBars", "StatusBarEdges", "Headerbar", "MenuItem", "MenuBackground", "Scrollbar",
                                "HorzScroll", "VertScroll", "Trackbar.ThumbHorz", "Trackbar.ThumbVert", "Trackbar.ThumbLeft",
                                "Trackbar.ThumbRight", "Trackbar.ThumbUp", "Trackbar.ThumbDown", "GroupBox", "Tab.Pane"})
        ini += std::string("[") + section + "]\nImage=p.bmp\nFrame=9\n";
    ini += "[HorzScrollThumb]\nImage=p.bmp\n[VertScrollThumb]\nImage=p.bmp\nFrameCount=6\n"
           "[Progress.Chunk]\nImage=p.bmp\nFrame=7\n[Progress]\nBitmap=p.bmp\n[Track]\nImage=p.bmp\nFrame=2\n"
           "[Personality]\nmenuBar=p.bmp\n[Headerbar]\n";
    Load(ini, {{"p.bmp", FlatBmp(40, 40, clRed)}});
    const TSkinData& d = data();
    const std::pair<const TDataSkinObject*, int> expected[] = {
        {d.Title.get(), 2}, {d.Buttons.get(), 5}, {d.Tabs.get(), 5}, {d.UpDownHorz.get(), 8}, {d.UpDownVert.get(), 8},
        {d.ExtraImages.get(), 5}, {d.GroupBoxEdge.get(), 2}, {d.ToolBars.get(), 5}, {d.Progress.get(), 2},
        {d.ProgressChunk.get(), 7}, {d.GroupBox.get(), 1}, {d.StatusBarEdges.get(), 3}, {d.TabPane.get(), 1},
        {d.Headerbar.get(), 9}, {d.MenuBar.get(), 2}, {d.MenuItem.get(), 5}, {d.MenuBackground.get(), 1},
        {d.Scrollbar.get(), 23}, {d.HorzScroll.get(), 4}, {d.VertScroll.get(), 4}, {d.HorzScrollThumb.get(), 3},
        {d.VertScrollThumb.get(), 6}, {d.TrackThumbHorz.get(), 5}, {d.TrackThumbVert.get(), 5},
        {d.TrackThumbLeft.get(), 5}, {d.TrackThumbRight.get(), 5}, {d.TrackThumbUp.get(), 5},
        {d.TrackThumbDown.get(), 5}, {d.Track.get(), 2}, {d.TrackVert.get(), 1}, {d.SunkEdge.get(), 4}};
    for (auto [element, frames] : expected) {
        ASSERT_NE(element, nullptr) << frames;
        EXPECT_EQ(element->Frame, frames) << element->Name;
    }
}

// An element whose count the element table fixes keeps a picture that gives
// each frame a pixel, and loads as one without a picture from a picture a
// pixel narrower (the menu bar's frames lie one above the other: a pixel
// lower). Each row is its own skin: the combo box's pictures are built from
// the sunken edge and the button together.
TEST(SkinLoadFixedCount, APictureNarrowerThanItsFramesIsNone)
{
    // Each row names a section and its picture key, a getter for the element, its fixed frame
    // count and whether the frames are stacked vertically.
    const struct {
        const char* ini;  // the section and the key naming the picture
        std::function<const TDataSkinObject*(const TSkinData&)> element;
        int frames;
        bool stacked;
    } rows[] = {
        {"[Personality]\nTextBack=", [](const TSkinData& d) { return d.Title.get(); }, 2, false},
        {"[Buttons]\nBitmap=", [](const TSkinData& d) { return d.Buttons.get(); }, 5, false},
        {"[Tabs]\nImage=", [](const TSkinData& d) { return d.Tabs.get(); }, 5, false},
        {"[UpDown.Horz]\nImage=", [](const TSkinData& d) { return d.UpDownHorz.get(); }, 8, false},
        {"[UpDown.Vert]\nImage=", [](const TSkinData& d) { return d.UpDownVert.get(); }, 8, false},
        {"[SunkEdge]\nImage=", [](const TSkinData& d) { return d.SunkEdge.get(); }, 4, false},
        {"[ComboButton]\nImage=", [](const TSkinData& d) { return d.ComboButton.get(); }, 4, false},
        {"[ExtraImages]\nImage=", [](const TSkinData& d) { return d.ExtraImages.get(); }, 5, false},
        {"[GroupBoxEdge]\nImage=", [](const TSkinData& d) { return d.GroupBoxEdge.get(); }, 2, false},
        {"[ToolBars]\nImage=", [](const TSkinData& d) { return d.ToolBars.get(); }, 5, false},
        {"[Progress]\nBitmap=", [](const TSkinData& d) { return d.Progress.get(); }, 2, false},
        {"[StatusBarEdges]\nImage=", [](const TSkinData& d) { return d.StatusBarEdges.get(); }, 3, false},
        {"[MenuItem]\nImage=", [](const TSkinData& d) { return d.MenuItem.get(); }, 5, false},
        {"[Scrollbar]\nImage=", [](const TSkinData& d) { return d.Scrollbar.get(); }, 23, false},
        {"[HorzScroll]\nImage=", [](const TSkinData& d) { return d.HorzScroll.get(); }, 4, false},
        {"[VertScroll]\nImage=", [](const TSkinData& d) { return d.VertScroll.get(); }, 4, false},
        {"[Trackbar.ThumbHorz]\nImage=", [](const TSkinData& d) { return d.TrackThumbHorz.get(); }, 5, false},
        {"[Trackbar.ThumbVert]\nImage=", [](const TSkinData& d) { return d.TrackThumbVert.get(); }, 5, false},
        {"[Trackbar.ThumbLeft]\nImage=", [](const TSkinData& d) { return d.TrackThumbLeft.get(); }, 5, false},
        {"[Trackbar.ThumbRight]\nImage=", [](const TSkinData& d) { return d.TrackThumbRight.get(); }, 5, false},
        {"[Trackbar.ThumbUp]\nImage=", [](const TSkinData& d) { return d.TrackThumbUp.get(); }, 5, false},
        {"[Trackbar.ThumbDown]\nImage=", [](const TSkinData& d) { return d.TrackThumbDown.get(); }, 5, false},
        {"[Personality]\nmenuBar=", [](const TSkinData& d) { return d.MenuBar.get(); }, 2, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.ini);
        // A picture exactly as wide (or, stacked, as high) as the frame count is kept; one pixel
        // less empties the picture, while the count stays fixed.
        for (const int extent : {row.frames, row.frames - 1}) {
            SkinFixture skin;
            const std::string picture = row.stacked ? FlatBmp(30, extent, clRed) : FlatBmp(extent, 30, clRed);
            ASSERT_TRUE(skin.Load(std::string(row.ini) + "p.bmp\n", {{"p.bmp", picture}}));
            const TDataSkinObject* element = row.element(skin.Data);
            ASSERT_NE(element, nullptr);
            EXPECT_EQ(element->Frame, row.frames);
            EXPECT_EQ(element->Map->Empty(), extent < row.frames) << extent << " pixels";
        }
    }
}

TEST_F(SkinLoad, AHeaderBarWithoutACountHasFive)
{
    // Five is the header bar's default count; only a given Frame changes it.
    Load("[Headerbar]\nImage=p.bmp\n", {{"p.bmp", FlatBmp(40, 8, clRed)}});
    EXPECT_EQ(data().Headerbar->Frame, 5);
}

TEST_F(SkinLoad, WithoutTrackSectionsTheGroovesComeFromTheProgram)
{
    // The two grooves are made with margins of 3, one frame and Tile 0 even when the skin has no
    // Track sections, and their names are upper-case.
    Load("[Colours]\n");
    for (const auto* groove : {data().Track.get(), data().TrackVert.get()}) {
        ASSERT_NE(groove, nullptr);
        EXPECT_EQ(groove->LeftWidth, 3);
        EXPECT_EQ(groove->TopHeight, 3);
        EXPECT_EQ(groove->RightWidth, 3);
        EXPECT_EQ(groove->BottomHeight, 3);
        EXPECT_EQ(groove->Frame, 1);
        EXPECT_EQ(groove->Tile, 0);
    }
    EXPECT_EQ(data().Track->Name, "TRACK");
    EXPECT_EQ(data().TrackVert->Name, "TRACKVERT");
}

}  // namespace
