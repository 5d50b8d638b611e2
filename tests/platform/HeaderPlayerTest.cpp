// The header control's sections in its window, and the media player's
// button row: which press and release make a click.
#include "ComCtrls.h"
#include "Forms.h"
#include "MPlayer.h"
#include "TypInfo.h"
#include "WindowsTestSupport.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <string>
#include <vector>

namespace {

class HeaderPlayer : public FormFixture {
protected:
    void SetUp() override
    {
        FormFixture::SetUp();
        form->SetHeight(200);
    }
};

// Reads back a section's caption through HDM_GETITEMW into a zeroed 64-character buffer. Longer
// captions come back cut short, and a failed query yields an empty string.
std::wstring ItemText(HWND header, int index)
{
    wchar_t text[64] = {};
    HDITEMW item{};
    item.mask = HDI_TEXT;
    item.pszText = text;
    item.cchTextMax = 64;
    SendMessageW(header, HDM_GETITEMW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
    return text;
}

// Sections added before the header has a window are carried into it when Handle() is called: the
// first assertion checks this. Each later change (adding a section, setting its text and
// alignment, deleting one, clearing all) is checked against the control's own items at once.
TEST_F(HeaderPlayer, SectionsAreTheHeadersItemsAtEveryChange)
{
    auto* header = new THeaderControl(form);
    header->SetParent(form);
    THeaderSection* first = header->Sections()->Add();
    first->SetText("端口");
    first->SetWidth(70);
    HWND h = header->Handle();
    ASSERT_EQ(SendMessageW(h, HDM_GETITEMCOUNT, 0, 0), 1) << "sections made before the window";
    EXPECT_EQ(ItemText(h, 0), L"端口");

    THeaderSection* second = header->Sections()->Add();
    second->SetText("状态");
    second->SetAlignment(taRightJustify);
    EXPECT_EQ(SendMessageW(h, HDM_GETITEMCOUNT, 0, 0), 2);
    EXPECT_EQ(ItemText(h, 1), L"状态");
    RECT r{};
    SendMessageW(h, HDM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&r));
    // The second section starts where the first ends, at its width of 70, and takes the default
    // width of 50.
    EXPECT_EQ(r.left, 70);
    EXPECT_EQ(r.right - r.left, 50) << "the default width";
    HDITEMW item{};
    item.mask = HDI_FORMAT;
    SendMessageW(h, HDM_GETITEMW, 1, reinterpret_cast<LPARAM>(&item));
    EXPECT_EQ(item.fmt & HDF_JUSTIFYMASK, HDF_RIGHT);

    // Deleting index 0 moves the remaining section down, so the "状态" section is now item 0.
    header->Sections()->Delete(0);
    EXPECT_EQ(SendMessageW(h, HDM_GETITEMCOUNT, 0, 0), 1);
    EXPECT_EQ(ItemText(h, 0), L"状态");
    header->Sections()->Clear();
    EXPECT_EQ(SendMessageW(h, HDM_GETITEMCOUNT, 0, 0), 0);
}

// Records, in order, each button the player reports through OnClick; the bool argument is left
// untouched.
struct PlayerClicks {
    std::vector<TMPBtnType> buttons;
    void Click(TObject*, TMPBtnType button, bool&) { buttons.push_back(button); }
};

// Each case presses at downX and releases at upX, both at y 10 in the 270-wide player. With all
// nine buttons shown, x 15 falls on Play and 250 to 255 on Eject. With only Play and Stop shown,
// 200 and 140 both fall on Stop. A click needs the press and the release on the same visible,
// enabled button.
TEST_F(HeaderPlayer, APlayerButtonClicksWhenPressedAndReleasedOverItWhileEnabled)
{
    auto* player = new TMediaPlayer(form);
    player->SetParent(form);
    player->SetBounds(10, 10, 270, 30);
    PlayerClicks clicks;
    player->OnClick = TEMPNotify(&clicks, &PlayerClicks::Click);
    struct Case {
        const char* name;
        TButtonSet visible, enabled;
        int downX, upX;
        std::vector<TMPBtnType> clicked;
    } const cases[] = {
        {"play", TButtonSet{btPlay, btPause, btStop, btNext, btPrev, btStep, btBack, btRecord, btEject},
         TButtonSet{btPlay}, 15, 20, {btPlay}},
        {"eject", TButtonSet{btPlay, btPause, btStop, btNext, btPrev, btStep, btBack, btRecord, btEject},
         TButtonSet{btEject}, 255, 250, {btEject}},
        {"released over another", TButtonSet{btPlay, btStop}, TButtonSet{btPlay, btStop}, 15, 200, {}},
        {"disabled", TButtonSet{btPlay, btStop}, TButtonSet{btPlay}, 200, 200, {}},
        {"second of two visible", TButtonSet{btPlay, btStop}, TButtonSet{btPlay, btStop}, 200, 140, {btStop}},
        {"none visible", TButtonSet{}, TButtonSet{btPlay}, 15, 15, {}},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so a case sees only its own clicks.
        clicks.buttons.clear();
        player->SetVisibleButtons(c.visible);
        player->SetEnabledButtons(c.enabled);
        player->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(c.downX, 10));
        player->Perform(WM_LBUTTONUP, 0, MAKELPARAM(c.upX, 10));
        EXPECT_EQ(clicks.buttons, c.clicked) << c.name;
    }
    player->SetVisibleButtons(TButtonSet{btPlay, btStop});
    // The set property reads back as its members in brackets.
    EXPECT_EQ(GetSetProp(player, "VisibleButtons"), "[btPlay,btStop]");
}

}  // namespace
