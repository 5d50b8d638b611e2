// Every text the gallery shows under our two skins can be read: in each
// state (normal, highlighted, hot, pushed, disabled, and the caption of an
// active and an inactive window) the text stands out from what lies behind
// it by a contrast ratio of at least 4.5:1, disabled text and pictures that
// are not text (the title buttons' glyphs, the menu button's arrow) by at
// least 3:1. The ratio is the one of the web's accessibility guidelines,
// read off the screen: in a rectangle that holds the text, each row's most
// frequent colour is what lies behind, and the text is the pixel that
// stands out most from it.
#include "GalleryTestSupport.h"
#include "WinSkinDlg.h"
#include "WinSkinForm.h"
#include "WinSkinFormMenu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

double Channel(int value)
{
    const double c = value / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double Luminance(COLORREF c)
{
    return 0.2126 * Channel(GetRValue(c)) + 0.7152 * Channel(GetGValue(c)) + 0.0722 * Channel(GetBValue(c));
}

double Contrast(COLORREF a, COLORREF b)
{
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

struct Reading {
    double Ratio = 1.0;
    COLORREF Text = 0, Behind = 0;
};

bool Near(COLORREF a, COLORREF b)
{
    return std::abs(GetRValue(a) - GetRValue(b)) <= 8 && std::abs(GetGValue(a) - GetGValue(b)) <= 8 &&
           std::abs(GetBValue(a) - GetBValue(b)) <= 8;
}

// The text in a rectangle of the screen against what lies behind it. Each
// row's most frequent colour lies behind; the text's colour is the pixel
// that stands out most from its row; the ratio is the lowest of that colour
// against the rows it is found in (a gradient's worst row counts).
Reading ReadScreen(const RECT& r)
{
    const std::vector<COLORREF> pixels = ScreenPixels(r);
    const auto width = static_cast<std::size_t>(std::max(0L, r.right - r.left));
    std::vector<std::vector<COLORREF>> rows;
    for (std::size_t at = 0; width && at < pixels.size(); at += width)
        rows.emplace_back(pixels.begin() + static_cast<std::ptrdiff_t>(at),
                          pixels.begin() + static_cast<std::ptrdiff_t>(at + width));
    std::vector<COLORREF> behind;
    Reading reading;
    for (const auto& row : rows) {
        std::map<COLORREF, int> counts;
        for (const COLORREF c : row)
            ++counts[c];
        COLORREF mode = row.front();
        for (const auto& [colour, count] : counts)
            if (count > counts[mode])
                mode = colour;
        behind.push_back(mode);
        for (const COLORREF c : row)
            if (const double ratio = Contrast(c, mode); ratio > reading.Ratio)
                reading = {ratio, c, mode};
    }
    for (std::size_t y = 0; y < rows.size(); ++y)
        for (const COLORREF c : rows[y])
            if (Near(c, reading.Text) && Contrast(reading.Text, behind[y]) < reading.Ratio)
                reading = {Contrast(reading.Text, behind[y]), reading.Text, behind[y]};
    return reading;
}

RECT Shrunk(RECT r, int left, int top, int right, int bottom)
{
    return {r.left + left, r.top + top, r.right - right, r.bottom - bottom};
}

// A rectangle in window coordinates of a window, on the screen.
RECT OnScreen(HWND window, const TRect& r)
{
    RECT w{};
    GetWindowRect(window, &w);
    return {w.left + r.Left, w.top + r.Top, w.left + r.Right, w.top + r.Bottom};
}

class GalleryContrast : public ::testing::Test {
protected:
    static void SetUpTestSuite() { form = ShowGallery(); }
    static void TearDownTestSuite() { CloseGalleryUnderFirstSkin(form); }

    static TGalleryForm* form;
};

TGalleryForm* GalleryContrast::form = nullptr;

TEST_F(GalleryContrast, EveryTextStateReadsOnWhatLiesBehindIt)
{
    constexpr double kText = 4.5, kDisabledOrPicture = 3.0;
    struct Measured {
        std::string what;
        double minimum;
        Reading reading;
    };
    std::vector<Measured> measured;
    auto measure = [&](const std::string& what, double minimum, const RECT& r) {
        measured.push_back({what, minimum, ReadScreen(r)});
    };
    auto* buttons = dynamic_cast<TTabSheet*>(form->FindComponent("PageButtons"));
    auto* cancel = dynamic_cast<TWinControl*>(form->FindComponent("ButtonCancel"));
    auto* disabled = dynamic_cast<TWinControl*>(form->FindComponent("ButtonDisabled"));
    auto* menu = dynamic_cast<TMainMenu*>(form->FindComponent("MainMenu1"));
    auto* menuButton = dynamic_cast<TButton*>(form->FindComponent("MenuButton1"));
    ASSERT_TRUE(buttons && cancel && disabled && menu && menuButton);
    TForm other(Application);
    other.SetBounds(700, 500, 200, 120);

    const std::pair<const char*, std::string> skins[] = {{"青山", "Qingshan"}, {"夜墨", "Yemo"}};
    for (const auto& [skin, name] : skins) {
        const int choice = SkinChoiceNamed(form, skin);
        ASSERT_GE(choice, 0) << skin;
        form->ChooseSkin(choice);
        form->Pages->SetActivePage(buttons);
        SetForegroundWindow(form->Handle());
        SetCursorPos(0, 0);
        ASSERT_TRUE(PumpUntil([] { return SendMessageW(form->Handle(), CN_SkinQuery, 0, 0) == 1; }));
        PumpFor(600);
        auto* formSkin = dynamic_cast<TWinSkinForm*>(SkinManager->FindSkinForm(form->Handle()));
        ASSERT_TRUE(formSkin && formSkin->MenuBar()) << skin;
        TSkinData& data = *form->SkinData1;
        ASSERT_TRUE(data.Buttons && data.MenuItem) << skin;

        // Push buttons: the caption on the face inside the picture's edges.
        const TDataSkinButton& face = *data.Buttons;
        auto faceOf = [&](TWinControl* button) {
            RECT r{};
            GetWindowRect(button->Handle(), &r);
            return Shrunk(r, face.LeftWidth, face.TopHeight, face.RightWidth, face.BottomHeight);
        };
        measure(name + " push button, normal", kText, faceOf(cancel));
        measure(name + " push button, disabled", kDisabledOrPicture, faceOf(disabled));
        RECT c{};
        GetWindowRect(cancel->Handle(), &c);
        SetCursorPos((c.left + c.right) / 2, (c.top + c.bottom) / 2);
        PumpFor(300);
        measure(name + " push button, hot", kText, faceOf(cancel));
        INPUT press{};
        press.type = INPUT_MOUSE;
        press.mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
        SendInput(1, &press, sizeof press);
        PumpFor(300);
        measure(name + " push button, pushed", kText, faceOf(cancel));
        // Let go off the button: nothing is clicked.
        SetCursorPos(0, 0);
        press.mi.dwFlags = MOUSEEVENTF_LEFTUP;
        SendInput(1, &press, sizeof press);
        PumpFor(300);
        // The menu button's drop-down arrow, a picture: its caption is taken
        // away for the reading, so that nothing else stands out on the face.
        const auto caption = menuButton->Caption();
        menuButton->SetCaption("");
        PumpFor(200);
        measure(name + " menu button's arrow", kDisabledOrPicture, faceOf(menuButton));
        menuButton->SetCaption(caption);

        // The menu bar's caption, and the first drop-down: its first item
        // highlighted as it opens, the next normal, the third disabled.
        TMenuBtn& file = *formSkin->MenuBar()->Buttons().front();
        measure(name + " menu bar, normal", kText, OnScreen(form->Handle(), file.Rect));
        HMENU dropDown = menu->Items()->Items(0)->Handle();
        const TDataSkinObject& item = *data.MenuItem;
        // Past the glyph column: 1 pixel, the element's left edge, 16 for
        // the glyph and 2 before the caption.
        const int glyphColumn = 1 + item.LeftWidth + 16 + 2;
        auto itemText = [&](UINT position) {
            RECT r{};
            GetMenuItemRect(nullptr, dropDown, position, &r);
            return Shrunk(r, glyphColumn, item.TopHeight, item.RightWidth, item.BottomHeight);
        };
        WhileMenuOpen look([&] {
            measure(name + " drop-down item, highlighted", kText, itemText(0));
            measure(name + " drop-down item, normal", kText, itemText(1));
            measure(name + " drop-down item, disabled", kDisabledOrPicture, itemText(2));
        });
        UserAltKey('F');
        EXPECT_TRUE(PumpUntil([&] { return look.Ran && !formSkin->MenuTracking(); }, 5000)) << skin;
        PumpFor(200);

        // The caption and the title buttons' glyphs of the active window,
        // then the caption of the inactive one.
        RedrawWindow(form->Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
        PumpFor(100);
        measure(name + " caption, active", kText, OnScreen(form->Handle(), formSkin->TextRect()));
        for (const auto& button : formSkin->SysButtons())
            if (button->Visible && button->Data->Action <= 2)
                measure(name + " title button " + std::to_string(button->Data->Action) + ", active",
                        kDisabledOrPicture, OnScreen(form->Handle(), button->Rect));
        other.Show();
        SetForegroundWindow(other.Handle());
        PumpFor(400);
        measure(name + " caption, inactive", kText, OnScreen(form->Handle(), formSkin->TextRect()));
        other.Hide();
        SetForegroundWindow(form->Handle());
        PumpFor(200);
    }

    for (const Measured& m : measured) {
        const COLORREF t = m.reading.Text, b = m.reading.Behind;
        std::printf("%-42s %5.2f:1  text %3d %3d %3d on %3d %3d %3d\n", m.what.c_str(), m.reading.Ratio,
                    GetRValue(t), GetGValue(t), GetBValue(t), GetRValue(b), GetGValue(b), GetBValue(b));
        EXPECT_GE(m.reading.Ratio, m.minimum) << m.what;
    }
    EXPECT_EQ(measured.size(), 2u * 14u) << "every state under both skins, each title button once";
}

}  // namespace
