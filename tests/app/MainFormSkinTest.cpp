// The main window's skin component: the form description the build makes
// holds our packed skin, and reading it loads the skin. No skin manager
// exists yet, so the window itself stays as the class library draws it.
#include "MainFormFixture.h"

#include "WinSkinDlg.h"
#include "WinSkinForm.h"
#include "WinSubClassCombo.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

std::string FileBytes(const char* path)
{
    TMemoryStream file;
    file.LoadFromFile(path);
    return std::string(static_cast<const char*>(file.Memory()), static_cast<std::size_t>(file.Size()));
}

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
    ASSERT_EQ(stored.size(), package.size() + 4);
    std::uint32_t count = 0;
    std::memcpy(&count, stored.data(), 4);
    EXPECT_EQ(count, package.size());

    TSkinData again(nullptr);
    written.SetPosition(0);
    ASSERT_TRUE(again.ReadBinaryProperty("SkinStream", written));
    EXPECT_FALSE(again.Loading());
    EXPECT_EQ(Bytes(*again.SkinStream()), package);
}

TEST_F(MainFormSkinTest, NothingIsSkinnedWithoutTheSkinManager)
{
    EXPECT_NE(GetMenu(form->Handle()), nullptr) << "the menu bar stays the window's own";
    EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongPtrW(form->Handle(), GWLP_WNDPROC)), ControlWindowProc);
}

}  // namespace

namespace {

// The window skinned as the manager does it: a form skin attached and
// activated by its private message.
TEST_F(MainFormSkinTest, PortComboAndEditsGetTheirSkins)
{
    auto* formSkin = new TWinSkinForm(form.get(), form->Handle(), "TMainForm");
    formSkin->InitTform(form->skndt1, form.get());
    PostMessageA(form->Handle(), CN_SkinActive, 0, SkinActiveLParam);
    ASSERT_TRUE(PumpUntil([&] { return !formSkin->ControlSkins().empty(); }));
    PumpFor(100);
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
        if (!edit->Showing())
            continue;
        HDC dc = GetWindowDC(edit->Handle());
        EXPECT_EQ(GetPixel(dc, 0, edit->Height() / 2), shadow) << edit->Name().c_str();
        ReleaseDC(edit->Handle(), dc);
    }
    EXPECT_GT(edits, 0);
    delete formSkin;
}

}  // namespace
