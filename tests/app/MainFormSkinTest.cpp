// The main window's skin component: the form description the build makes
// holds our packed skin, and reading it loads the skin; the skin manager it
// starts then skins the window when it is shown.
#include "MainFormFixture.h"

#include "WinSkinDlg.h"
#include "WinSkinForm.h"
#include "WinSubClassCombo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>

namespace {

// Loads a whole file and returns its bytes, so a package on disk can be compared byte for byte
// with a stream's contents.
std::string FileBytes(const char* path)
{
    TMemoryStream file;
    file.LoadFromFile(path);
    return std::string(static_cast<const char*>(file.Memory()), static_cast<std::size_t>(file.Size()));
}

// Returns the stream's whole contents from its start, whatever its current position.
std::string Bytes(TMemoryStream& stream)
{
    return std::string(static_cast<const char*>(stream.Memory()), static_cast<std::size_t>(stream.Size()));
}

using MainFormSkinTest = MainFormFixture;

TEST_F(MainFormSkinTest, ReadingTheWindowLoadsOurSkin)
{
    TSkinData& skin = *form->skndt1;
    EXPECT_FALSE(skin.Loading());
    EXPECT_EQ(skin.LoadResult(), srOk);
    EXPECT_TRUE(skin.Active());
    // Name, form type and the count of third-party entries are all read from the package the
    // description stores; a different package would change them.
    EXPECT_EQ(skin.SkinName, "Qingshan");
    EXPECT_EQ(skin.SkinFormtype(), sfMainform);
    EXPECT_EQ(skin.Skin3rd()->Count(), 118);
    EXPECT_EQ(skin.SkinControls().Bits(), 0x1FFFFBu) << "the main menu is skinned, so menu items are not";
    EXPECT_TRUE(skin.BorderTop && !skin.BorderTop->Map->Empty());
    EXPECT_TRUE(dialogs.Boxes.empty());
}

TEST_F(MainFormSkinTest, TheStoredStreamIsOurPackageAndRoundTrips)
{
    const std::string package = FileBytes(QINGSHAN_PACKAGE);
    TSkinData& skin = *form->skndt1;
    EXPECT_EQ(Bytes(*skin.SkinStream()), package);

    TMemoryStream written;
    skin.WriteData(written);
    const std::string stored = Bytes(written);
    // The written property is a four-byte count followed by the package itself, so a package of
    // 1000 bytes writes 1004 bytes, whose first four hold 1000 in the machine's byte order.
    ASSERT_EQ(stored.size(), package.size() + 4);
    std::uint32_t count = 0;
    std::memcpy(&count, stored.data(), 4);
    EXPECT_EQ(count, package.size());

    TSkinData again(nullptr);
    written.SetPosition(0);
    // Reading the property into a fresh component with no owner loads the skin at once, so it must
    // no longer be loading afterwards.
    ASSERT_TRUE(again.ReadBinaryProperty("SkinStream", written));
    EXPECT_FALSE(again.Loading());
    EXPECT_EQ(Bytes(*again.SkinStream()), package);
}

// The colours of one row of the top border's picture in its active and its
// inactive frame, which lie one above the other: other windows may take the
// activation while the test runs.
std::set<COLORREF> TopBorderRow(const TDataSkinObject& border, int y)
{
    std::set<COLORREF> colours;
    TBitmap* map = border.Map.get();
    // A Frame of 0 counts as one frame, which keeps the division from being by zero; a picture 60
    // high with Frame 2 has frames 30 high, so row 15 is read at y 15 and 45.
    const int frames = std::max<int>(border.Frame, 1);
    const int frameHeight = map->Height() / frames;
    for (int frame = 0; frame < frames; ++frame)
        for (int x = 0; x < map->Width(); ++x)
            colours.insert(GetPixel(map->Canvas()->Handle(), x, frame * frameHeight + y));
    return colours;
}

TEST_F(MainFormSkinTest, TheShownWindowIsSkinnedByTheSkinManager)
{
    ASSERT_NE(SkinManager, nullptr);
    EXPECT_TRUE(SkinHookInstalled());
    TWinSkinForm* skin = FormSkin();
    ASSERT_NE(skin, nullptr);
    EXPECT_EQ(skin->Owner(), form.get()) << "the form skin belongs to the window";
    EXPECT_EQ(skin->SkinData, form->skndt1);
    // Waits, pumping messages, for the form skin to reach FormState 1 before its frame and menu
    // bar are checked.
    ASSERT_TRUE(PumpUntil([&] { return skin->FormState == 1; }));
    EXPECT_TRUE(skin->FrameFlag());
    // Another window procedure than the plain control's shows that the form skin has subclassed
    // the window.
    EXPECT_NE(reinterpret_cast<WNDPROC>(GetWindowLongPtrW(form->Handle(), GWLP_WNDPROC)), ControlWindowProc)
        << "the window procedure is the form skin's";
    EXPECT_EQ(GetMenu(form->Handle()), nullptr) << "the menu bar is drawn in the frame";
    ASSERT_NE(skin->MenuBar(), nullptr);
    EXPECT_GT(skin->MenuBarHeight(), 0);

    // The caption shows our skin's top border, not the system's caption.
    const std::set<COLORREF> caption = TopBorderRow(*form->skndt1->BorderTop, 15);
    HDC dc = GetWindowDC(form->Handle());
    // GetWindowDC includes the frame, so row 15 here is the same row as the one taken from the
    // border picture.
    const COLORREF seen = GetPixel(dc, form->Width() * 3 / 4, 15);
    ReleaseDC(form->Handle(), dc);
    EXPECT_EQ(caption.count(seen), 1u) << std::hex << seen;
    // The system's caption colour must not be in the picture's row, or a match could come from the
    // system's own caption.
    EXPECT_EQ(caption.count(GetSysColor(COLOR_ACTIVECAPTION)), 0u);
}

}  // namespace

namespace {

// The window as the skin manager skinned it when it was shown.
TEST_F(MainFormSkinTest, PortComboAndEditsGetTheirSkins)
{
    TWinSkinForm* formSkin = FormSkin();
    ASSERT_NE(formSkin, nullptr);
    // Control skins are attached as the window is shown; the extra 100 ms lets the rest of them
    // come.
    ASSERT_TRUE(PumpUntil([&] { return !formSkin->ControlSkins().empty(); }));
    PumpFor(100);
    // Linear search through the form skin's control skins; nullptr means the control got none.
    auto skinOf = [&](const TControl* control) -> TSkinControl* {
        for (TSkinControl* skin : formSkin->ControlSkins())
            if (skin->Control() == control)
                return skin;
        return nullptr;
    };
    TSkinControl* port = skinOf(form->ComboBoxPort);
    ASSERT_NE(port, nullptr);
    EXPECT_EQ(port->ClassName(), "TSkinComBox");
    EXPECT_NE(static_cast<TSkinComBox*>(port)->DropListSkin(), nullptr);

    // A skinned edit's left edge is drawn in the skin's button-shadow colour.
    const COLORREF shadow = static_cast<COLORREF>(ColorToRGB(form->skndt1->Colors[csButtonShadow]));
    int edits = 0;
    for (int i = 0; i < form->ComponentCount(); ++i) {
        auto* edit = dynamic_cast<TEdit*>(form->Components(i));
        if (!edit)
            continue;
        ++edits;
        TSkinControl* skin = skinOf(edit);
        ASSERT_NE(skin, nullptr) << edit->Name().c_str();
        EXPECT_EQ(skin->ClassName(), "TSkinEdit") << edit->Name().c_str();
        // An edit that is not showing still has its skin checked, but it has no pixels to read.
        if (!edit->Showing())
            continue;
        HDC dc = GetWindowDC(edit->Handle());
        EXPECT_EQ(GetPixel(dc, 0, edit->Height() / 2), shadow) << edit->Name().c_str();
        ReleaseDC(edit->Handle(), dc);
    }
    // Makes sure the loop actually checked at least one edit, so the test cannot pass with nothing
    // checked.
    EXPECT_GT(edits, 0);
}

}  // namespace
