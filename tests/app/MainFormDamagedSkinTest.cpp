// Damaged copies of our skin loaded into the main window, one edit of its
// INI text or of its pictures each: extreme, negative and huge numbers,
// missing keys, cut and empty pictures, pictures of absurd size. The window
// is painted, sized, maximised, clicked and unskinned with each, and nothing
// crashes, hangs or shows an error box; a copy that must be refused is
// refused with the damaged-skin message and the window goes on with the
// skin it had.
#include "MainFormFixture.h"

#include <gtest/gtest.h>

#include <cctype>
#include <functional>

#include "SkinLimits.h"
#include "SkinPackageBuilder.h"
#include "SkinTestPackages.h"

namespace {

using TEdit = std::function<void(SkinEntries&)>;

// One key of the INI text set to a value, or removed (nullptr).
TEdit Value(const char* section, const char* key, const char* value)
{
    return [=](SkinEntries& entries) { IniOf(entries) = WithIniValue(IniOf(entries), section, key, value); };
}

// A picture entry replaced by other bytes.
TEdit Picture(const char* name, std::function<std::string(const std::string&)> bytes)
{
    return [=](SkinEntries& entries) {
        for (auto& [entry, data] : entries)
            if (entry == name)
                data = bytes(data);
    };
}

std::string Cut(const std::string& bytes, std::size_t keep) { return bytes.substr(0, std::min(keep, bytes.size())); }

struct Damage {
    const char* name;
    TEdit edit;
    TSkinReadResult result;
};

const Damage kDamages[] = {
    {"left border's bottom edge at the lowest int", Value("Personality", "LeftBotHeight", "-2147483648"), srOk},
    {"right border's bottom edge at the lowest int", Value("Personality", "RightBotHeight", "-2147483648"), srOk},
    {"left border's top edge at the highest int", Value("Personality", "LeftTopHeight", "2147483647"), srOk},
    {"top border's ends huge", Value("Personality", "TopTopHeight", "99999999"), srOk},
    {"bottom border's end negative", Value("Personality", "BottomBotHeight", "-1"), srOk},
    {"top border of no frames", Value("Personality", "TopFrame", "0"), srOk},
    {"left border of all the frames an int holds", Value("Personality", "LeftFrame", "2147483647"), srOk},
    {"caption shifted to the lowest int", Value("Personality", "TextShift", "-2147483648"), srOk},
    {"caption shifted down by the highest int", Value("Personality", "TextShiftVert", "2147483647"), srOk},
    {"caption clipped by the lowest int", Value("Personality", "TextRightClip", "-2147483648"), srOk},
    {"text background's right edge at the highest int", Value("Personality", "TXTBackRight", "2147483647"), srOk},
    {"menu bar edges at the lowest int", Value("Personality", "TileLeftMenu", "-2147483648"), srOk},
    {"close button at the lowest int", Value("Button.Close", "Xcoord", "-2147483648"), srOk},
    {"minimise button far below", Value("Button.Minimize", "Ycoord", "2147483647"), srOk},
    {"close button of all the frames an int holds", Value("Button.Close", "frame", "2147483647"), srOk},
    {"button margins at the lowest int", Value("Buttons", "LeftWidth", "-2147483648"), srOk},
    {"button margins at the highest int", Value("Buttons", "BottomHeight", "2147483647"), srOk},
    {"check box frames negative", Value("Buttons", "CheckButtonFrame", "-5"), srOk},
    {"tab margins huge", Value("Tabs", "RightWidth", "65536"), srOk},
    {"tab pane margin at the lowest int", Value("Tab.Pane", "TopHeight", "-2147483648"), srOk},
    {"sunken edge margins at the highest int", Value("SunkEdge", "LeftWidth", "2147483647"), srOk},
    {"scroll thumb of a huge frame count", Value("HorzScrollThumb", "FrameCount", "2147483647"), srOk},
    {"header bar of no frames", Value("Headerbar", "Frame", "0"), srOk},
    {"progress chunk frames at the lowest int", Value("Progress.Chunk", "Frame", "-2147483648"), srOk},
    {"menu item margins huge", Value("MenuItem", "RightWidth", "99999"), srOk},
    {"group box caption shifts at the lowest int", Value("GroupBox", "BackgroundLeftShift", "-2147483648"), srOk},
    {"no top border picture", Value("Personality", "Top", nullptr), srOk},
    {"no left border edges", Value("Personality", "LeftTopHeight", nullptr), srOk},
    {"no push button picture", Value("Buttons", "Bitmap", nullptr), srOk},
    {"no combo button", Value("ComboButton", "Image", nullptr), srOk},
    {"no colours", Value("Colours", "ButtonFace", nullptr), srOk},
    {"top border cut in half", Picture("top.bmp", [](const std::string& b) { return Cut(b, b.size() / 2); }), srOk},
    {"push buttons cut inside the headers", Picture("button.bmp", [](const std::string& b) { return Cut(b, 20); }),
     srOk},
    {"scroll bar picture empty", Picture("scrollbar.bmp", [](const std::string&) { return std::string(); }), srOk},
    {"left border of zero width", Picture("left.bmp", [](const std::string&) { return BmpHeaders(0, 46); }), srOk},
    {"title close button of zero height", Picture("titleclose.bmp", [](const std::string&) { return BmpHeaders(112, 0); }),
     srOk},
    {"sunken edge that is no picture", Picture("sunkedge.bmp", [](const std::string&) { return std::string(300, 'x'); }),
     srOk},
    {"top border of 8000 x 8000", Picture("top.bmp", [](const std::string&) { return BmpHeaders(8000, 8000); }),
     srMalformed},
    {"left border wider than any skin needs",
     Picture("left.bmp", [](const std::string&) { return FlatBmp(MaxSkinPictureSide + 1, 46, clTeal); }), srMalformed},
    {"no skin description",
     [](SkinEntries& entries) {
         for (auto& entry : entries)
             if (entry.first.find(".ini") != std::string::npos)
                 entry.first = "skin.txt";
     },
     srNoIni},
};

class MainFormDamagedSkinTest : public MainFormFixture, public testing::WithParamInterface<Damage> {
protected:
    void SetUp() override
    {
        SetCursorPos(0, 0);
        MainFormFixture::SetUp();
        SetForegroundWindow(form->Handle());
        ASSERT_TRUE(PumpUntil([&] { return FormSkin() && FormSkin()->FormState == 1; }));
    }

    // The window's frame and every control painted at once.
    void Paint()
    {
        RedrawWindow(form->Handle(), nullptr, nullptr,
                     RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
        PumpFor(20);
    }
};

TEST_P(MainFormDamagedSkinTest, IsPaintedSizedClickedAndUnskinnedOrRefused)
{
    const Damage& damage = GetParam();
    SkinEntries entries = EntriesOf(FileBytes(QINGSHAN_PACKAGE));
    damage.edit(entries);
    TMemoryStream package;
    SetBytes(package, PackBytes(Unpacked(PartsOf(entries))));

    TSkinData& skin = *form->skndt1;
    EXPECT_EQ(skin.LoadFromStream(package), damage.result == srOk);
    EXPECT_EQ(skin.LoadResult(), damage.result);
    if (damage.result != srOk) {
        const auto boxes = dialogs.Take();
        ASSERT_EQ(boxes.size(), 1u) << "refused with its message, once";
        EXPECT_EQ(boxes[0].Text, SkinReadMessage(damage.result));
    }
    // From here on no box may appear: an exception while the window is
    // painted, sized, clicked or unskinned ends in one, which the fixture's
    // recorder turns into this test's failure.
    // The skin manager applies the new skin a moment later.
    PumpFor(400);
    ASSERT_NE(FormSkin(), nullptr);
    Paint();

    for (const TRect& bounds : {Rect(40, 40, 70, 60), Rect(20, 20, 900, 700), Rect(100, 80, 420, 330)}) {
        form->SetBounds(bounds.Left, bounds.Top, bounds.Width(), bounds.Height());
        Paint();
    }
    ShowWindow(form->Handle(), SW_MAXIMIZE);
    Paint();
    ShowWindow(form->Handle(), SW_RESTORE);
    Paint();
    SetForegroundWindow(form->Handle());

    // The caption, a check box and a tab of the page control.
    RECT frame;
    GetWindowRect(form->Handle(), &frame);
    UserClickAt((frame.left + frame.right) / 2, frame.top + 6);
    PumpFor(30);
    UserClick(form->CheckBoxRxHex->Handle());
    PumpFor(30);
    auto* pages = Get<TPageControl>("pgc1");
    ASSERT_NE(pages, nullptr);
    RECT tabs;
    GetWindowRect(pages->Handle(), &tabs);
    UserClickAt(tabs.left + 60, tabs.top + 8);
    PumpFor(30);
    Paint();

    skin.SetActive(false);
    EXPECT_TRUE(PumpUntil([&] { return FormSkin() == nullptr; })) << "unskinned";
    Paint();
    // Skinning is process-wide: on again, with our skin whole, for the next
    // window.
    SetBytes(package, FileBytes(QINGSHAN_PACKAGE));
    ASSERT_TRUE(skin.LoadFromStream(package));
    skin.SetActive(true);
    EXPECT_TRUE(PumpUntil([&] { return FormSkin() && FormSkin()->FormState == 1; })) << "skinned again";
}

INSTANTIATE_TEST_SUITE_P(OurSkin, MainFormDamagedSkinTest, testing::ValuesIn(kDamages),
                         [](const testing::TestParamInfo<Damage>& info) {
                             std::string name;
                             for (const char* c = info.param.name; *c; ++c)
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return name;
                         });

}  // namespace
