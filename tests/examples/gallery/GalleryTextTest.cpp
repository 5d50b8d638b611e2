// Text the gallery shows under our two skins stands out from what lies
// behind it: every label whose font keeps the system's default colour, on
// the form itself and on the pages, is drawn in the skin's text colour on
// the skin's face; and the tool buttons' captions and the cool bar's band
// texts, which stand on the skin's face too, take the skin's text colour;
// the link shows the skin's highlight colour, which reads on its face.
#include "GalleryTestSupport.h"
#include "ToolWin.h"
#include "WinSkinDlg.h"

#include <commctrl.h>

#include <gtest/gtest.h>

#include <functional>

namespace {

class GalleryText : public ::testing::Test {
protected:
    static void SetUpTestSuite() { form = ShowGallery(); }
    static void TearDownTestSuite() { CloseGalleryUnderFirstSkin(form); }
    // The named skin chosen and settled, with its colours.
    static void Choose(const char* name)
    {
        const int choice = SkinChoiceNamed(form, name);
        ASSERT_GE(choice, 0) << name;
        form->ChooseSkin(choice);
        SetForegroundWindow(form->Handle());
        ASSERT_TRUE(PumpUntil([] { return SendMessageW(form->Handle(), CN_SkinQuery, 0, 0) == 1; }));
        PumpFor(500);
        text = ColorToRGB(form->SkinData1->Colors[csButtonText]);
        face = ColorToRGB(form->SkinData1->Colors[csButtonFace]);
    }
    static void ShowPageOf(TControl* control)
    {
        for (TWinControl* parent = control->Parent(); parent; parent = parent->Parent())
            if (auto* sheet = dynamic_cast<TTabSheet*>(parent)) {
                form->Pages->SetActivePage(sheet);
                PumpFor(300);
            }
    }
    // Pixels of a window's client rectangle, as the screen shows them, for
    // which the test holds.
    static int Count(HWND window, const RECT& r, const std::function<bool(COLORREF)>& holds)
    {
        HDC dc = GetDC(window);
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                n += holds(GetPixel(dc, x, y));
        ReleaseDC(window, dc);
        return n;
    }
    static bool Near(COLORREF c, COLORREF want)
    {
        return abs(GetRValue(c) - GetRValue(want)) <= 16 && abs(GetGValue(c) - GetGValue(want)) <= 16 &&
               abs(GetBValue(c) - GetBValue(want)) <= 16;
    }
    static bool IsText(COLORREF c) { return Near(c, text); }
    static COLORREF Pixel(HWND window, int x, int y)
    {
        HDC dc = GetDC(window);
        const COLORREF c = GetPixel(dc, x, y);
        ReleaseDC(window, dc);
        return c;
    }
    static bool IsBlack(COLORREF c) { return GetRValue(c) < 8 && GetGValue(c) < 8 && GetBValue(c) < 8; }

    static TGalleryForm* form;
    static COLORREF text;
    static COLORREF face;
};

TGalleryForm* GalleryText::form = nullptr;
COLORREF GalleryText::text = 0;
COLORREF GalleryText::face = 0;

TEST_F(GalleryText, LabelsTakeTheSkinsTextColourOnTheFormAndOnItsPages)
{
    for (const char* skin : {"青山", "夜墨"}) {
        Choose(skin);
        int probed = 0;
        for (int i = 0; i < form->ComponentCount(); ++i) {
            auto* label = dynamic_cast<TLabel*>(form->Components(i));
            if (!label || label->Font()->Color() != clWindowText)
                continue;
            ShowPageOf(label);
            const RECT r = label->BoundsRect();
            HWND parent = label->Parent()->Handle();
            EXPECT_GT(Count(parent, r, IsText), 0) << skin << " " << label->Name();
            EXPECT_EQ(Count(parent, r, IsBlack), 0) << skin << " " << label->Name() << " keeps the system's text";
            EXPECT_EQ(Pixel(parent, r.left, r.top), face) << skin << " " << label->Name();
            ++probed;
        }
        EXPECT_EQ(probed, 6) << "the skin chooser's, the introduction's, the validating edits' and the drag page's three labels";
    }
}

TEST_F(GalleryText, TheLinkShowsTheSkinsHighlightColourAndItsOwnBlueWithoutASkin)
{
    auto* link = dynamic_cast<TLabel*>(form->FindComponent("UrlLabel1"));
    ASSERT_TRUE(link);
    ShowPageOf(link);
    const auto shows = [&](COLORREF want) {
        return Count(link->Parent()->Handle(), link->BoundsRect(), [want](COLORREF c) { return Near(c, want); });
    };
    const COLORREF blue = RGB(0, 0, 255);
    for (const char* skin : {"青山", "夜墨"}) {
        Choose(skin);
        const COLORREF highlight = ColorToRGB(form->SkinData1->Colors[csHilight]);
        EXPECT_GT(shows(highlight), 0) << skin;
        EXPECT_EQ(shows(blue), 0) << skin;
    }
    form->ChooseSkin(form->SkinChoiceCount() - 1);
    PumpFor(600);
    EXPECT_GT(shows(blue), 0) << "no skin";
}

TEST_F(GalleryText, ToolButtonsAndCoolBandsTakeTheDarkSkinsTextColour)
{
    Choose("夜墨");
    auto* coolBar = dynamic_cast<TCoolBar*>(form->FindComponent("CoolBar1"));
    ASSERT_TRUE(coolBar);
    ShowPageOf(coolBar);
    int probed = 0;
    for (const char* name : {"ToolBar1", "ToolBarMenu"}) {
        auto* bar = dynamic_cast<TToolBar*>(form->FindComponent(name));
        ASSERT_TRUE(bar) << name;
        for (int i = 0; i < bar->ButtonCount(); ++i) {
            TToolButton* button = bar->Buttons(i);
            // A checked button keeps the toolbar's light face and dark text.
            if (button->Caption().IsEmpty() || !button->Enabled() || button->Down())
                continue;
            // The pictures have dark outlines of their own: the caption is
            // known by its colour alone.
            EXPECT_GT(Count(bar->Handle(), button->BoundsRect(), IsText), 0) << name << " " << button->Caption();
            ++probed;
        }
    }
    EXPECT_GE(probed, 6);
    const int bands = static_cast<int>(SendMessageW(coolBar->Handle(), RB_GETBANDCOUNT, 0, 0));
    ASSERT_EQ(bands, 2);
    for (int i = 0; i < bands; ++i) {
        RECT band{}, borders{};
        SendMessageW(coolBar->Handle(), RB_GETRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&band));
        SendMessageW(coolBar->Handle(), RB_GETBANDBORDERS, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&borders));
        const RECT header{band.left, band.top, band.left + borders.left, band.bottom};
        EXPECT_GT(Count(coolBar->Handle(), header, IsText), 0) << "band " << i;
        EXPECT_EQ(Count(coolBar->Handle(), header, IsBlack), 0) << "band " << i;
    }
}

}  // namespace
