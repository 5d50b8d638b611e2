// The skins and bitmaps the build draws: both skin packages read back through
// the package and INI readers with every element the program's windows use,
// pictures of the right kind and frame counts; the probe skin's colours decode
// to the element, frame and slice its header says; the executable's own
// bitmaps hold the pixels the engine relies on.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "ProbeSkinColours.h"
#include "ImgList.h"
#include "SkinRead.h"
#include "WinSkinData.h"
#include "WinSkinIni.h"

namespace {

// Copies 4 bytes at offset at into a host-order integer, which on Windows matches the BMP's
// little-endian fields. The caller must keep at+4 inside bytes; Picture does this by checking for
// the 54-byte header first.
std::uint32_t ReadU32(const std::string& bytes, std::size_t at)
{
    std::uint32_t value = 0;
    std::memcpy(&value, bytes.data() + at, 4);
    return value;
}

// A BMP entry as the package holds it.
struct Picture {
    // valid stays false if the data is too short, lacks the "BM" signature, has a non-positive
    // size, or cannot hold its pixel rows. The other fields are then not to be relied on.
    bool valid = false;
    int width = 0;
    int height = 0;
    int bits = 0;
    std::string bytes;

    explicit Picture(std::string data) : bytes(std::move(data))
    {
        // 54 bytes is the 14-byte file header plus the 40-byte info header, so every offset read
        // below (up to 29) is in range.
        if (bytes.size() < 54 || bytes.compare(0, 2, "BM") != 0)
            return;
        // Offsets 18 and 22 hold width and height, 28 the 16-bit bit count, and 10 the start of
        // the pixel data. A top-down picture stores a negative height, which reads back
        // non-positive here and makes the picture invalid.
        width = static_cast<int>(ReadU32(bytes, 18));
        height = static_cast<int>(ReadU32(bytes, 22));
        bits = static_cast<std::uint8_t>(bytes[28]) | static_cast<std::uint8_t>(bytes[29]) << 8;
        // The whole pixel array must fit after the data offset. For example, a 10x4 picture at
        // offset 54 needs 54 + 32*4 = 182 bytes.
        valid = width > 0 && height > 0 &&
                bytes.size() >= ReadU32(bytes, 10) + static_cast<std::size_t>(Stride()) * height;
    }
    // Gives the row size for 3 bytes per pixel, rounded up to a multiple of 4. For example, width
    // 5 gives 15+3 = 18, masked down to 16.
    int Stride() const { return (width * 3 + 3) & ~3; }
    // The pixel at (x, y) from the top-left, as a TColor value (0x00BBGGRR).
    std::uint32_t Pixel(int x, int y) const
    {
        // BMP rows are stored bottom-up, so row y from the top is stored at height-1-y; in a 4-row
        // picture, y=0 reads the last stored row. Nothing checks bounds, so x and y must lie
        // inside the picture.
        std::size_t at = ReadU32(bytes, 10) + static_cast<std::size_t>(height - 1 - y) * Stride() + 3u * x;
        auto byte = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[i])); };
        // The stored bytes run blue, green, red; this puts red in the low byte.
        return byte(at + 2) | byte(at + 1) << 8 | byte(at) << 16;
    }
};

// A skin package read as the skin component reads it.
class SkinPackage {
public:
    // The package is loaded whole into memory, then its INI entry is pulled into a second stream
    // and parsed. loaded records only whether the package read back as srOk; the INI is read even
    // when it did not.
    explicit SkinPackage(const char* path)
    {
        TMemoryStream packed;
        packed.LoadFromFile(path);
        loaded = reader.Loadfromstream(packed) == srOk;
        TMemoryStream iniText;
        // iniName starts empty and is filled in by this call; ReadsBackWithItsIniText expects it
        // to be non-empty.
        reader.readIni(".ini", iniText, iniName);
        ini.LoadFromStream(&iniText);
    }
    // Returns the named entry's bytes as a string copied out of the memory stream; Picture then
    // judges whether they form a BMP.
    std::string Entry(const AnsiString& name)
    {
        TMemoryStream out;
        reader.readfile(name, out);
        return std::string(static_cast<const char*>(out.Memory()), static_cast<std::size_t>(out.Size()));
    }
    // Lookups go to the parsed INI text. A missing key gives "" from Value and the fallback from
    // Int, which the tests treat as "not given".
    bool HasSection(const char* section) const { return ini.GetSectionIndex(section) >= 0; }
    AnsiString Value(const char* section, const AnsiString& key) const { return ini.ReadString(section, key, ""); }
    int Int(const char* section, const AnsiString& key, int fallback) const
    {
        return ini.ReadInteger(section, key, fallback);
    }

    // reader and ini are public so tests can call Version() and ReadSections() on them directly.
    bool loaded = false;
    TSkinReader reader;
    TQuickIni ini;
    AnsiString iniName;
};

// A picture an element of the program's windows needs: the INI section and
// key naming it, and how many frames the engine cuts it into.
struct NeededPicture {
    // frames is the count the engine cuts the picture into.
    const char* section;
    const char* key;
    int frames;
    // Stacked frames run top to bottom, so the height, not the width, must divide by frames.
    bool stacked = false;
};

// The frame counts the engine applies after loading; counts that come from
// the skin itself are read from it.
std::vector<NeededPicture> NeededPictures(const SkinPackage& skin)
{
    // Reads a count from the skin, with a fallback for a missing key. A fallback of 0 then fails
    // the frames > 0 assertion in the test.
    auto frameKey = [&](const char* section, const char* key, int fallback) {
        return skin.Int(section, key, fallback);
    };
    // A Headerbar Frame of 0, or a missing one, stands for the engine's 5 frames, as chosen in the
    // Headerbar entry below.
    int headerFrames = frameKey("Headerbar", "Frame", 0);
    // Literal counts are fixed by the engine; counts read through frameKey come from the skin.
    // Progress, for example, gets 1 frame when its Style is non-zero and 2 otherwise. Check and
    // radio buttons have no usable default and must give their own counts.
    return {
        {"Personality", "Top", frameKey("Personality", "TopFrame", 1), true},
        {"Personality", "Bottom", frameKey("Personality", "BottomFrame", 1), true},
        {"Personality", "Left", frameKey("Personality", "LeftFrame", 1)},
        {"Personality", "Right", frameKey("Personality", "RightFrame", 1)},
        {"Personality", "menuBar", 2, true},
        {"Buttons", "Bitmap", 5},
        {"Buttons", "CheckButton", frameKey("Buttons", "CheckButtonFrame", 0)},
        {"Buttons", "RadioButton", frameKey("Buttons", "RadioButtonFrame", 0)},
        {"Tabs", "Image", 5},
        {"Tabs", "Border", 1},
        {"Tab.Pane", "Image", 1},
        {"SunkEdge", "Image", 4},
        {"ComboButton", "Image", 4},
        {"ExtraImages", "Image", 5},
        {"Scrollbar", "Image", 23},
        {"HorzScroll", "Image", 4},
        {"VertScroll", "Image", 4},
        {"HorzScrollThumb", "Image", frameKey("HorzScrollThumb", "FrameCount", 3)},
        {"VertScrollThumb", "Image", frameKey("VertScrollThumb", "FrameCount", 3)},
        {"MenuItem", "Image", 5},
        {"MenuBackground", "Image", 1},
        {"Progress", "Bitmap", frameKey("Progress", "Style", 0) != 0 ? 1 : 2},
        {"Progress.Chunk", "Image", frameKey("Progress.Chunk", "Frame", 0)},
        {"GroupBox", "Image", 1},
        {"GroupBoxEdge", "Image", 2},
        {"StatusBarEdges", "Image", 3},
        {"Headerbar", "Image", headerFrames == 0 ? 5 : headerFrames},
        {"UpDown.Vert", "Image", 8},
        {"UpDown.Vert", "GlyphImage", 8},
        {"UpDown.Horz", "Image", 8},
        {"UpDown.Horz", "GlyphImage", 8},
        {"Trackbar.ThumbHorz", "Image", 5},
        {"Trackbar.ThumbVert", "Image", 5},
        {"Trackbar.ThumbLeft", "Image", 5},
        {"Trackbar.ThumbRight", "Image", 5},
        {"Trackbar.ThumbUp", "Image", 5},
        {"Trackbar.ThumbDown", "Image", 5},
    };
}

// These are the [Colours] keys each skin must fill. The probe test also parses each value as "r g
// b" and keeps it apart from the probe colours.
const char* const kColourKeys[] = {
    "WindowText",  "TitleTextActive", "TitleTextNoActive", "ButtonFace", "ButtonText", "ButtonHilight",
    "Buttonlight", "ButtonShadow",    "ButtonDkShadow",    "HilightText", "Hilight",   "Menubar",
    "MenuBarText", "MenuText",        "Menu",              "Scrollbar",
};

// The title buttons a window needs, by their Action: close, maximise and
// restore (two buttons), minimise, the system menu.
const int kTitleActions[] = {0, 1, 1, 2, 3};

// One parameter per skin package: name labels the test, path is the package file.
struct PackageCase {
    const char* name;
    const char* path;
};

// gtest calls this PrintTo to show a parameter in messages, so a failure names the skin instead of
// dumping the struct's bytes.
void PrintTo(const PackageCase& c, std::ostream* out) { *out << c.name; }

class EverySkin : public testing::TestWithParam<PackageCase> {
protected:
    // Each test gets its own freshly loaded package, built before the test body runs.
    SkinPackage skin{GetParam().path};
};

// The package must open, report reader version 20000, name its INI entry and give the titlebar's
// SkinName.
TEST_P(EverySkin, ReadsBackWithItsIniText)
{
    ASSERT_TRUE(skin.loaded);
    EXPECT_EQ(skin.reader.Version(), 20000u);
    EXPECT_NE(skin.iniName, "");
    EXPECT_NE(skin.Value("TitlebarSkin", "SkinName"), "");
}

TEST_P(EverySkin, NamesEveryPictureTheWindowsUseWithWholeFrames)
{
    ASSERT_TRUE(skin.loaded);
    // For each needed picture, the INI must name an entry that holds a valid 24-bit BMP whose
    // length along the frame axis divides evenly. For example, a 23-frame Scrollbar image 368 wide
    // gives 16 pixels a frame.
    for (const NeededPicture& need : NeededPictures(skin)) {
        // Tags every failure in this pass with section/key, so a report names the element.
        SCOPED_TRACE(std::string(need.section) + "/" + need.key);
        AnsiString file = skin.Value(need.section, need.key);
        ASSERT_NE(file, "");
        EXPECT_EQ(file.LowerCase(), file) << "entry names are lower case, as the package lists them";
        Picture picture(skin.Entry(file));
        ASSERT_TRUE(picture.valid);
        EXPECT_EQ(picture.bits, 24);
        // Asserted before the modulo below so that a count of 0 stops the loop instead of dividing
        // by zero.
        ASSERT_GT(need.frames, 0);
        int along = need.stacked ? picture.height : picture.width;
        EXPECT_EQ(along % need.frames, 0) << along << " pixels in " << need.frames << " frames";
    }
}

// Every section whose name starts with "Button.", in any case, counts as a title button. Pos
// counts from 1, so 1 means a match at the start.
TEST_P(EverySkin, HasTheTitleButtonsAWindowNeeds)
{
    TStringList sections;
    skin.ini.ReadSections(sections);
    std::multiset<int> actions;
    for (int i = 0; i < sections.Count(); ++i) {
        AnsiString section = sections.Strings(i);
        if (section.UpperCase().Pos("BUTTON.") != 1)
            continue;
        // A missing Action reads as 0, the close action, so a button without one counts as close.
        int action = skin.Int(section.c_str(), "Action", 0);
        actions.insert(action);
        Picture picture(skin.Entry(skin.Value(section.c_str(), "ButtonImage")));
        ASSERT_TRUE(picture.valid) << section.c_str();
        // The system menu button (Action 3) has one frame and every other button four. The image
        // width must split into whole frames: a 64-pixel close button gives 16 pixels a frame.
        int frames = skin.Int(section.c_str(), "frame", 0);
        EXPECT_EQ(frames, action == 3 ? 1 : 4) << section.c_str();
        EXPECT_EQ(picture.width % frames, 0) << section.c_str();
    }
    EXPECT_EQ(actions, std::multiset<int>(std::begin(kTitleActions), std::end(kTitleActions)));
}

// Missing values read back as "" or 0, so each check fails for a key the skin leaves out.
TEST_P(EverySkin, GivesEveryColourKeyCustomColourAndTheCaptionFont)
{
    for (const char* key : kColourKeys)
        EXPECT_NE(skin.Value("Colours", key), "") << key;
    // Builds the keys Color0 through Color9.
    for (int n = 0; n <= 9; ++n)
        EXPECT_NE(skin.Value("Customcolors", ("Color" + std::to_string(n)).c_str()), "") << n;
    EXPECT_GT(skin.Int("Fonts", "FontHeight", 0), 0);
}

// The scroll bar is as thick as the Scrollbar picture is high, unless that
// differs from the system's arrow size by more than 2 pixels: then the
// picture is squeezed to the arrow size.
TEST_P(EverySkin, ScrollBarPictureFitsTheSystemArrowSize)
{
    // The same picture draws both bars, so its height is checked against both arrow sizes. The
    // result depends on the system metrics of the machine running the test.
    Picture picture(skin.Entry(skin.Value("Scrollbar", "Image")));
    ASSERT_TRUE(picture.valid);
    EXPECT_LE(std::abs(picture.height - GetSystemMetrics(SM_CXHSCROLL)), 2);
    EXPECT_LE(std::abs(picture.height - GetSystemMetrics(SM_CYVSCROLL)), 2);
}

// Through the skin component, as the program loads its skin: every element
// the windows use is there with a picture cut into whole frames.
TEST_P(EverySkin, LoadsIntoEveryElementTheWindowsUse)
{
    // Loads through the program's own skin component rather than the package reader used above.
    TSkinData data(nullptr);
    ASSERT_TRUE(data.LoadFromFile(GetParam().path));
    // Loading() is false, so loading has finished by the time LoadFromFile returns.
    ASSERT_FALSE(data.Loading());
    struct Slot {
        const char* name;
        const TDataSkinObject* element;
        bool stacked;
    };
    // The stacked flags match NeededPictures: the top and bottom borders and the menu bar are cut
    // top to bottom.
    const Slot slots[] = {
        {"Title", data.Title.get(), false},  // no caption background: may be empty
        {"BorderTop", data.BorderTop.get(), true},
        {"BorderBottom", data.BorderBottom.get(), true},
        {"BorderLeft", data.BorderLeft.get(), false},
        {"BorderRight", data.BorderRight.get(), false},
        {"MenuBar", data.MenuBar.get(), true},
        {"Buttons", data.Buttons.get(), false},
        {"Tabs", data.Tabs.get(), false},
        {"TabPane", data.TabPane.get(), false},
        {"SunkEdge", data.SunkEdge.get(), false},
        {"ComboButton", data.ComboButton.get(), false},
        {"ComboxArrow", data.ComboxArrow.get(), false},
        {"ExtraImages", data.ExtraImages.get(), false},
        {"Scrollbar", data.Scrollbar.get(), false},
        {"HorzScroll", data.HorzScroll.get(), false},
        {"VertScroll", data.VertScroll.get(), false},
        {"HorzScrollThumb", data.HorzScrollThumb.get(), false},
        {"VertScrollThumb", data.VertScrollThumb.get(), false},
        {"MenuItem", data.MenuItem.get(), false},
        {"MenuBackground", data.MenuBackground.get(), false},
        {"Progress", data.Progress.get(), false},
        {"ProgressChunk", data.ProgressChunk.get(), false},
        {"GroupBox", data.GroupBox.get(), false},
        {"GroupBoxEdge", data.GroupBoxEdge.get(), false},
        {"StatusBarEdges", data.StatusBarEdges.get(), false},
        {"Headerbar", data.Headerbar.get(), false},
        {"UpDownVert", data.UpDownVert.get(), false},
        {"UpDownHorz", data.UpDownHorz.get(), false},
        {"TrackThumbHorz", data.TrackThumbHorz.get(), false},
        {"TrackThumbVert", data.TrackThumbVert.get(), false},
        {"TrackThumbLeft", data.TrackThumbLeft.get(), false},
        {"TrackThumbRight", data.TrackThumbRight.get(), false},
        {"TrackThumbUp", data.TrackThumbUp.get(), false},
        {"TrackThumbDown", data.TrackThumbDown.get(), false},
        {"Track", data.Track.get(), false},
        {"TrackVert", data.TrackVert.get(), false},
        {"Toolbar", data.Toolbar.get(), false},
    };
    for (const Slot& slot : slots) {
        SCOPED_TRACE(slot.name);
        ASSERT_NE(slot.element, nullptr);
        // Title is only required to exist; its map may be empty, so the frame check is skipped.
        if (slot.element == data.Title.get())
            continue;
        ASSERT_FALSE(slot.element->Map->Empty());
        // Frame here is the count the engine settled on after loading, so this checks its defaults
        // as well as the skin's counts.
        int along = slot.stacked ? slot.element->Map->Height() : slot.element->Map->Width();
        EXPECT_EQ(along % slot.element->Frame, 0) << along << " pixels in " << int(slot.element->Frame) << " frames";
    }
    // Check and radio glyphs live in their own maps on Buttons, each with its own frame count.
    EXPECT_FALSE(data.Buttons->CheckMap->Empty());
    EXPECT_FALSE(data.Buttons->RadioMap->Empty());
    EXPECT_EQ(data.Buttons->CheckMap->Width() % data.Buttons->CheckFrame, 0);
    EXPECT_EQ(data.Buttons->RadioMap->Width() % data.Buttons->RadioFrame, 0);
    EXPECT_FALSE(data.Tabs->Map2->Empty()) << "the tab border";
    EXPECT_FALSE(data.UpDownVert->Map2->Empty()) << "the up-down glyphs";
    EXPECT_FALSE(data.UpDownHorz->Map2->Empty()) << "the up-down glyphs";
    EXPECT_EQ(data.ComboButton->Style, 2) << "rebuilt with the sunken edge";
    // The grooves are the program's own bitmaps, unless the skin draws its
    // own (the probe skin does, so that tests can tell them apart).
    const bool ownGrooves = !skin.Value("Track", "Image").IsEmpty();
    EXPECT_EQ(data.Track->Map->Width(), ownGrooves ? 30 : 16);
    EXPECT_EQ(data.Track->Map->Height(), ownGrooves ? 6 : 4);
    EXPECT_EQ(data.TrackVert->Map->Width(), ownGrooves ? 6 : 4);
    EXPECT_EQ(data.TrackVert->Map->Height(), ownGrooves ? 30 : 16);
    ASSERT_NE(data.MenuImages(), nullptr);
    // Four images, as many as the 16-pixel cells that MenuGlyphBitmap checks.
    EXPECT_EQ(data.MenuImages()->Count(), 4);
    // Five title buttons of the skin, then the three of an MDI frame.
    ASSERT_EQ(data.SysButtons.size(), 8u);
    // Only the skin's five buttons are checked; the three MDI-frame buttons after them are not.
    for (std::size_t i = 0; i < 5; ++i) {
        const TDataSkinSysButton& button = *data.SysButtons[i];
        SCOPED_TRACE(button.Name.c_str());
        ASSERT_FALSE(button.Map->Empty());
        EXPECT_EQ(button.Frame, button.Action == 3 ? 1 : 4);
        EXPECT_EQ(button.Map->Width() % button.Frame, 0);
    }
    // The slot index is the entry's address minus data(), and ColorGiven is indexed the same way.
    // Entries with a null Key have no INI key and are skipped.
    for (const TShemeColorSource& source : ShemeColorSources) {
        if (source.Key) {
            std::size_t slot = static_cast<std::size_t>(&source - ShemeColorSources.data());
            EXPECT_TRUE(data.ColorGiven[slot]) << source.Key;
        }
    }
}

// The third argument names each instance after its package, e.g.
// Packages/EverySkin.LoadsIntoEveryElementTheWindowsUse/Probe.
INSTANTIATE_TEST_SUITE_P(Packages, EverySkin,
                         testing::Values(PackageCase{"Qingshan", QINGSHAN_PACKAGE}, PackageCase{"Probe", PROBE_PACKAGE}),
                         [](const testing::TestParamInfo<PackageCase>& info) { return std::string(info.param.name); });

// ---- The probe skin ------------------------------------------------------

class ProbeSkinPictures : public testing::Test {
protected:
    SkinPackage skin{PROBE_PACKAGE};
};

// The margins the INI text gives an element, as the engine applies them.
std::vector<int> IniMargins(const SkinPackage& skin, const ProbeSkin::TProbeElement& e)
{
    // Returns the margins in left, top, right, bottom order, the order of the probe table's
    // fields.
    std::string section = e.Section, key = e.Key;
    if (section == "Personality" && key == "menuBar")
        return {skin.Int("Personality", "TileLeftMenu", 1), 0, skin.Int("Personality", "TileRightMenu", 1), 0};
    if (section == "Personality") {
        // Keys are built from the element key, e.g. LeftTopHeight and LeftBotHeight. For Top and
        // Bottom they become the left and right margins; for Left and Right, the top and bottom
        // ones.
        int first = skin.Int("Personality", (key + "TopHeight").c_str(), 0);
        int second = skin.Int("Personality", (key + "BotHeight").c_str(), 0);
        if (key == "Top" || key == "Bottom")
            return {first, 0, second, 0};
        return {0, first, 0, second};
    }
    if (section == "Tabs" && key == "Border")
        return {4, 4, 4, 4};  // the page frame's fixed margins
    // rfind(prefix, 0) == 0 is a starts-with test.
    if (section.rfind("Button.", 0) == 0 || key == "CheckButton" || key == "RadioButton" || key == "GlyphImage")
        return {0, 0, 0, 0};  // drawn whole
    // Every other element takes its four margins from its own section, each defaulting to 0.
    const char* s = e.Section;
    return {skin.Int(s, "LeftWidth", 0), skin.Int(s, "TopHeight", 0), skin.Int(s, "RightWidth", 0),
            skin.Int(s, "BottomHeight", 0)};
}

TEST_F(ProbeSkinPictures, TableAgreesWithTheIniText)
{
    // A stacked picture is one frame wide and Frames frames high; otherwise frames sit side by
    // side, e.g. 3 frames of 20 pixels give a width of 60.
    for (const ProbeSkin::TProbeElement& e : ProbeSkin::Elements) {
        SCOPED_TRACE(e.File);
        EXPECT_EQ(skin.Value(e.Section, e.Key), e.File);
        EXPECT_EQ(IniMargins(skin, e), (std::vector<int>{e.Left, e.Top, e.Right, e.Bottom}));
        Picture picture(skin.Entry(e.File));
        ASSERT_TRUE(picture.valid);
        EXPECT_EQ(picture.width, e.Stacked ? e.FrameWidth : e.FrameWidth * e.Frames);
        EXPECT_EQ(picture.height, e.Stacked ? e.FrameHeight * e.Frames : e.FrameHeight);
    }
}

// A pixel inside each slice of a frame (the middle of the slice), and the
// slice the probe code names for it.
struct SlicePoint {
    int x, y;
    ProbeSkin::TProbeSlice slice;
};

// Returns one point in the middle of each slice that has a margin. For example, with width 20,
// Left 4 and Right 6: midX = 4 + (20-4-6)/2 = 9, the left point is at x 2 and the right point at
// 20-1-3 = 16.
std::vector<SlicePoint> SlicePoints(const ProbeSkin::TProbeElement& e)
{
    const int w = e.FrameWidth, h = e.FrameHeight;
    const int midX = e.Left + (w - e.Left - e.Right) / 2, midY = e.Top + (h - e.Top - e.Bottom) / 2;
    std::vector<SlicePoint> points = {{midX, midY, ProbeSkin::pslCentre}};
    if (e.Top > 0)
        points.push_back({midX, e.Top / 2, ProbeSkin::pslTop});
    if (e.Bottom > 0)
        points.push_back({midX, h - 1 - e.Bottom / 2, ProbeSkin::pslBottom});
    if (e.Left > 0)
        points.push_back({e.Left / 2, midY, ProbeSkin::pslLeft});
    if (e.Right > 0)
        points.push_back({w - 1 - e.Right / 2, midY, ProbeSkin::pslRight});
    // Corner points are expected only where a horizontal and a vertical margin meet. When margins
    // lie on one axis only, or there are none, both outer corner pixels are still expected to hold
    // the key colour.
    if ((e.Left > 0 || e.Right > 0) && (e.Top > 0 || e.Bottom > 0)) {
        if (e.Left > 0 && e.Top > 0)
            points.push_back({0, 0, ProbeSkin::pslCorner});
        if (e.Right > 0 && e.Bottom > 0)
            points.push_back({w - 1, h - 1, ProbeSkin::pslCorner});
    } else {
        points.push_back({0, 0, ProbeSkin::pslCorner});
        points.push_back({w - 1, h - 1, ProbeSkin::pslCorner});
    }
    return points;
}

TEST_F(ProbeSkinPictures, EveryPixelProbeTellsElementFrameAndSlice)
{
    // Element ids start at 1, so the table index is id-1; frames also count from 1.
    for (int id = 1; id <= ProbeSkin::ElementCount; ++id) {
        const ProbeSkin::TProbeElement& e = ProbeSkin::Elements[id - 1];
        Picture picture(skin.Entry(e.File));
        ASSERT_TRUE(picture.valid) << e.File;
        for (int frame = 1; frame <= e.Frames; ++frame) {
            // Stacked frames move down by FrameHeight and side-by-side frames move right by
            // FrameWidth; frame 3 of a 20-wide strip starts at x 40.
            const int ox = e.Stacked ? 0 : (frame - 1) * e.FrameWidth;
            const int oy = e.Stacked ? (frame - 1) * e.FrameHeight : 0;
            for (const SlicePoint& p : SlicePoints(e)) {
                SCOPED_TRACE(std::string(e.File) + " frame " + std::to_string(frame) + " at " +
                             std::to_string(p.x) + "," + std::to_string(p.y));
                std::uint32_t colour = picture.Pixel(ox + p.x, oy + p.y);
                // Corner pixels hold KeyColour rather than an encoded colour, so they skip the
                // decode checks.
                if (p.slice == ProbeSkin::pslCorner) {
                    EXPECT_EQ(colour, ProbeSkin::KeyColour);
                    continue;
                }
                // Checked both ways: the pixel equals the encoded colour, and decoding it gives
                // back the same id, frame and slice.
                EXPECT_EQ(colour, ProbeSkin::Colour(id, frame, p.slice));
                ProbeSkin::TProbeHit hit = ProbeSkin::Decode(colour);
                EXPECT_EQ(hit.Id, id);
                EXPECT_EQ(hit.Frame, frame);
                EXPECT_EQ(hit.Slice, p.slice);
            }
        }
    }
}

TEST_F(ProbeSkinPictures, ColoursAreAllDistinctAndNoneIsKeyWhiteOrASchemeColour)
{
    // Each (id, frame, slice) colour is inserted once; a set size equal to the count proves no two
    // collide. Slices stop before pslCorner, which has no colour of its own.
    std::set<std::uint32_t> seen;
    int count = 0;
    for (int id = 1; id <= ProbeSkin::ElementCount; ++id) {
        for (int frame = 1; frame <= ProbeSkin::Elements[id - 1].Frames; ++frame) {
            for (int s = ProbeSkin::pslCentre; s < ProbeSkin::pslCorner; ++s) {
                seen.insert(ProbeSkin::Colour(id, frame, static_cast<ProbeSkin::TProbeSlice>(s)));
                ++count;
            }
        }
    }
    EXPECT_EQ(static_cast<int>(seen.size()), count);
    EXPECT_EQ(seen.count(ProbeSkin::KeyColour), 0u);
    EXPECT_EQ(seen.count(0xFFFFFFu), 0u);
    for (const char* key : kColourKeys) {
        AnsiString text = skin.Value("Colours", key);
        int r = 0, g = 0, b = 0;
        // Each value must be three decimal numbers. They are packed as 0x00BBGGRR like the picture
        // pixels. Because each one goes into the set, scheme colours must differ from the probe
        // colours and from each other.
        ASSERT_EQ(std::sscanf(text.c_str(), "%d %d %d", &r, &g, &b), 3) << key;
        std::uint32_t colour = static_cast<std::uint32_t>(r | g << 8 | b << 16);
        EXPECT_EQ(seen.count(colour), 0u) << key;
        // A scheme colour must not decode to any element.
        EXPECT_EQ(ProbeSkin::Decode(colour).Id, 0) << key;
        seen.insert(colour);
    }
}

TEST(ProbeSkinCode, DecodesOnlyItsOwnColours)
{
    // Decode reports Id 0 for a colour that is not a probe colour.
    EXPECT_EQ(ProbeSkin::Decode(ProbeSkin::KeyColour).Id, 0);
    EXPECT_EQ(ProbeSkin::Decode(0xFFFFFF).Id, 0);
    EXPECT_EQ(ProbeSkin::Decode(0).Id, 0);
    // Element 1 frame 3 bottom edge, and an element past the table.
    ProbeSkin::TProbeHit hit = ProbeSkin::Decode(ProbeSkin::Colour(1, 2, ProbeSkin::pslBottom));
    EXPECT_EQ(hit.Id, 1);
    EXPECT_EQ(hit.Frame, 2);
    EXPECT_EQ(hit.Slice, ProbeSkin::pslBottom);
    // Colour can still build a colour for an id one past the table, or a frame past an element's
    // count; Decode must reject both.
    EXPECT_EQ(ProbeSkin::Decode(ProbeSkin::Colour(ProbeSkin::ElementCount + 1, 1, ProbeSkin::pslCentre)).Id, 0);
    EXPECT_EQ(ProbeSkin::Decode(ProbeSkin::Colour(1, 3, ProbeSkin::pslCentre)).Id, 0) << "element 1 has 2 frames";
}

// ---- The executable's own bitmaps -----------------------------------------

// A bitmap resource of this executable, loaded as the skin engine loads it,
// with its pixels read back as TColor values.
struct ResourceBitmap {
    // LR_CREATEDIBSECTION keeps the resource's own format, so bits reports its stored depth (the
    // grooves expect 4).
    explicit ResourceBitmap(const wchar_t* name)
    {
        HBITMAP bitmap = static_cast<HBITMAP>(
            LoadImageW(GetModuleHandleW(nullptr), name, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
        // On failure every field stays 0 and pixels stays empty, so the tests' size assertions
        // fail.
        if (!bitmap)
            return;
        DIBSECTION dib = {};
        // GetObject fills a whole DIBSECTION only for a DIB section; otherwise the sizes stay 0.
        if (GetObjectW(bitmap, sizeof(dib), &dib) == sizeof(dib)) {
            width = dib.dsBm.bmWidth;
            height = dib.dsBm.bmHeight;
            bits = dib.dsBm.bmBitsPixel;
            BITMAPINFO info = {};
            info.bmiHeader.biSize = sizeof(info.bmiHeader);
            info.bmiHeader.biWidth = width;
            // A negative height asks GetDIBits for top-down rows, so Pixel can index y*width+x
            // with row 0 at the top.
            info.bmiHeader.biHeight = -height;
            info.bmiHeader.biPlanes = 1;
            // Requesting 32 bits converts any source depth, 4-bit included, into one uint32 per
            // pixel with blue in the low byte.
            info.bmiHeader.biBitCount = 32;
            info.bmiHeader.biCompression = BI_RGB;
            std::vector<std::uint32_t> bgra(static_cast<std::size_t>(width) * height);
            HDC dc = GetDC(nullptr);
            int rows = GetDIBits(dc, bitmap, 0, static_cast<UINT>(height), bgra.data(), &info, DIB_RGB_COLORS);
            ReleaseDC(nullptr, dc);
            // Pixels are kept only if every row was copied; a partial read leaves pixels empty.
            if (rows == height) {
                // Swaps blue and red so each value reads 0x00BBGGRR, the same form as
                // Picture::Pixel.
                for (std::uint32_t p : bgra)
                    pixels.push_back((p >> 16 & 0xFF) | (p & 0xFF00) | (p & 0xFF) << 16);
            }
        }
        // Frees the GDI bitmap whenever it loaded, whether or not the pixels were read.
        DeleteObject(bitmap);
    }
    // at() throws on an index outside the pixels instead of reading past them.
    std::uint32_t Pixel(int x, int y) const { return pixels.at(static_cast<std::size_t>(y) * width + x); }

    int width = 0, height = 0, bits = 0;
    std::vector<std::uint32_t> pixels;
};

// Maps a character of the expected rows to a colour: 'S' and 'D' to two greys, anything else (the
// rows use 'L') to white.
std::uint32_t GrooveColour(char c)
{
    switch (c) {
    case 'S':
        return 0xC0C0C0;
    case 'D':
        return 0x808080;
    default:
        return 0xFFFFFF;
    }
}

struct GrooveCase {
    const char* label;
    const wchar_t* name;
    // The rows run top to bottom, one character per pixel. The row count is the height and the
    // first row's length is the width.
    std::vector<const char*> rows;
};

void PrintTo(const GrooveCase& c, std::ostream* out) { *out << c.label; }

class GrooveBitmaps : public testing::TestWithParam<GrooveCase> {};

TEST_P(GrooveBitmaps, HoldExactlyTheSunkenGrooveRows)
{
    const GrooveCase& c = GetParam();
    ResourceBitmap bitmap(c.name);
    // Sizes are asserted before the pixel loop so that Pixel stays in range.
    ASSERT_EQ(bitmap.height, static_cast<int>(c.rows.size()));
    ASSERT_EQ(bitmap.width, static_cast<int>(std::strlen(c.rows[0])));
    EXPECT_EQ(bitmap.bits, 4) << "a 16-colour bitmap";
    ASSERT_EQ(bitmap.pixels.size(), static_cast<std::size_t>(bitmap.width * bitmap.height));
    for (int y = 0; y < bitmap.height; ++y)
        for (int x = 0; x < bitmap.width; ++x)
            EXPECT_EQ(bitmap.Pixel(x, y), GrooveColour(c.rows[y][x])) << "x " << x << ", y " << y;
}

// Track is 16x4 and TrackVert 4x16, the sizes LoadsIntoEveryElementTheWindowsUse expects when a
// skin has no grooves of its own.
INSTANTIATE_TEST_SUITE_P(
    Resources, GrooveBitmaps,
    testing::Values(
        GrooveCase{"Track", L"TRACK", {"SSDDDDDDDDDDDDLL", "SSLLLLLLLLLLLLLL", "DSLLLLLLLLLLLLLL", "SSLLLLLLLLLLLLLL"}},
        GrooveCase{"TrackVert", L"TRACKVERT", {"SSDS", "SSSS", "DLLL", "DLLL", "DLLL", "DLLL", "DLLL", "DLLL", "DLLL",
                                               "DLLL", "DLLL", "DLLL", "DLLL", "DLLL", "LLLL", "LLLL"}}),
    [](const testing::TestParamInfo<GrooveCase>& info) { return std::string(info.param.label); });

TEST(MenuGlyphBitmap, FourGlyphsOnTheWhiteMaskWithoutWhiteInThem)
{
    ResourceBitmap bitmap(L"ZAZUROVIDOR");
    // 64x16 holds four 16x16 glyph cells side by side.
    ASSERT_EQ(bitmap.width, 64);
    ASSERT_EQ(bitmap.height, 16);
    ASSERT_EQ(bitmap.pixels.size(), 64u * 16u);
    // White is the mask: it must be the background, and a glyph pixel must
    // stay clearly apart from it, or it would vanish or leave a pale halo.
    for (int cell = 0; cell < 4; ++cell) {
        int glyphPixels = 0;
        for (int y = 0; y < 16; ++y) {
            for (int x = cell * 16; x < cell * 16 + 16; ++x) {
                std::uint32_t p = bitmap.Pixel(x, y);
                if (p == 0xFFFFFF)
                    continue;
                ++glyphPixels;
                int r = p & 0xFF, g = p >> 8 & 0xFF, b = p >> 16 & 0xFF;
                // A pixel whose channels sum to 600 or more (an average of 200) counts as too
                // pale.
                EXPECT_LT(r + g + b, 3 * 200) << "pale glyph pixel at " << x << "," << y;
            }
        }
        // At least 12 non-white pixels, so an empty cell fails; each cell's top-left pixel must be
        // white.
        EXPECT_GE(glyphPixels, 12) << "glyph " << cell;
        EXPECT_EQ(bitmap.Pixel(cell * 16, 0), 0xFFFFFFu) << "glyph " << cell << " on the mask colour";
    }
}

}  // namespace
