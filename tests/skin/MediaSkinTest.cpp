// The media-player skin with the probe skin: the panel laid over the
// player, its buttons on the Buttons frames with the program's own button
// pictures, clicks handed on to the player, and the panel following the
// player's place and visibility.
#include "WinSubClassMedia.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GdiSlots.h"
#include "NoHandlesLeft.h"
#include "MPlayer.h"
#include "ProbePixels.h"
#include "WinSkinData.h"
#include "SkinFormTest.h"
#include "WindowsTestSupport.h"

namespace {

// SlotFrame compares a decoded probe pixel's Id with this; a pixel from any other picture counts
// as frame 0.
constexpr int kButtonsId = 11;  // the Buttons picture in the probe skin's table
// FirstGlyphPixel treats this colour as see-through in a button picture. It compares the colour
// through ColorToRGB, so it matches the RGB value stored in the picture's pixels.
constexpr TColor kPictureKey = 0x008080;

// The resource name is a state prefix, "_" and one of these, e.g. "CL" + "_" + "MPPLAY" gives
// "CL_MPPLAY". The tests index this array by button kind (btPlay, btStop, …), so its order must
// follow the kinds.
const char* const kButtonNames[] = {"MPPLAY", "MPPAUSE", "MPSTOP",   "MPNEXT", "MPPREV",
                                    "MPSTEP", "MPBACK",  "MPRECORD", "MPEJECT"};

// The first pixel (row by row) of a button picture that is not see-through,
// and its colour.
struct GlyphPixel {
    // x stays -1 when no picture loaded or every pixel is the key; callers test x < 0 for "not
    // found".
    int x = -1, y = -1;
    COLORREF colour = 0;
    // These hold the whole picture's size, which ShowsPicture uses to centre the picture in a
    // slot; they stay 0 when the resource is missing.
    int width = 0, height = 0;
};

// Loads the named bitmap resource and scans it row by row for the first pixel unlike kPictureKey.
// It returns the default GlyphPixel when the resource is absent.
GlyphPixel FirstGlyphPixel(const char* state, int kind)
{
    GlyphPixel found;
    const std::string name = std::string(state) + "_" + kButtonNames[kind];
    // The pictures are looked up as bitmap resources of the running executable, not of any other
    // module.
    HBITMAP handle = LoadBitmapA(GetModuleHandleW(nullptr), name.c_str());
    if (!handle)
        return found;
    TBitmap picture;
    picture.SetHandle(handle);
    found.width = picture.Width();
    found.height = picture.Height();
    HDC dc = picture.Canvas()->Handle();
    // The found.x < 0 test in both loop conditions ends the scan at the first hit, so the result
    // is the first such pixel in row order.
    for (int y = 0; y < found.height && found.x < 0; ++y)
        for (int x = 0; x < found.width && found.x < 0; ++x)
            if (GetPixel(dc, x, y) != static_cast<COLORREF>(ColorToRGB(kPictureKey))) {
                found.x = x;
                found.y = y;
                found.colour = GetPixel(dc, x, y);
            }
    return found;
}

// The left button pressed or let go at a screen point, as the user does it.
void UserButtonAt(int x, int y, DWORD flag)
{
    // The mouse input carries no coordinates, so it acts at the cursor's current place; the cursor
    // is moved there first.
    SetCursorPos(x, y);
    // Zero-initialised: dx, dy and mouseData stay 0, so the event moves nothing and only presses
    // or releases.
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = flag;
    SendInput(1, &input, sizeof(INPUT));
}

// Records what reached the player's own handlers. Tests compare these against expected values and
// reset them by assigning a fresh PlayerEvents.
struct PlayerEvents {
    std::vector<TMPBtnType> clicks;
    int downs = 0, ups = 0;
    // The bool& argument is left as the caller passed it.
    void Click(TObject*, TMPBtnType button, bool&) { clicks.push_back(button); }
    void Down(TObject*, TMouseButton, TShiftState, int, int) { ++downs; }
    void Up(TObject*, TMouseButton, TShiftState, int, int) { ++ups; }
};

class MediaSkinTest : public SkinFormTest {
protected:
    void SetUp() override
    {
        SkinFormTest::SetUp();
        form->SetCaption("媒体播放器");
        player = new TMediaPlayer(form);
        player->SetParent(form);
        // With all nine buttons visible, 270 pixels gives 30 per button, which the frame and click
        // tests rely on.
        player->SetBounds(20, 20, 270, 30);
        player->OnClick = TEMPNotify(&events, &PlayerEvents::Click);
        player->OnMouseDown = TMouseEvent(&events, &PlayerEvents::Down);
        player->OnMouseUp = TMouseEvent(&events, &PlayerEvents::Up);
    }
    // The form is shown and brought to the front before the skin is made, so real input sent with
    // SendInput reaches it. Pumping before and after Init lets the panel settle and paint before
    // pixels are read.
    TSkinMP* ShowSkinned()
    {
        form->Show();
        SetForegroundWindow(form->Handle());
        PumpFor(50);
        auto* skin = new TSkinMP(player);
        skin->Init(nullptr, &ProbeData(), nullptr, false);
        PumpFor(50);
        return skin;
    }
    // The slot of the k-th visible button (0-based) on the panel.
    RECT Slot(TSkinMP* skin, int k)
    {
        // Visible buttons sit side by side from x = 0, each ButtonWidth wide and the panel's full
        // height. k counts visible buttons, not kinds: with play, stop and eject visible at width
        // 90, slot 1 is stop at 90..180.
        const int w = skin->Panel()->ButtonWidth();
        return RECT{k * w, 0, (k + 1) * w, skin->Panel()->Height()};
    }
    // Which Buttons frame slot k shows on its top edge.
    int SlotFrame(TSkinMP* skin, int k)
    {
        const RECT r = Slot(skin, k);
        // The pixel 8 in from the slot's left and 2 down is taken from the frame drawn at the
        // button's edge. Decode turns a probe pixel into the picture id and frame it came from.
        const ProbeSkin::TProbeHit hit = ProbeSkin::Decode(ClientPixel(skin->Panel()->Handle(), r.left + 8, 2));
        // A pixel from anything but the Buttons picture gives 0, so a test expecting frame 1, 2 or
        // 3 fails when the background shows.
        return hit.Id == kButtonsId ? hit.Frame : 0;
    }
    // Whether slot k shows the first glyph pixel of the picture at its place.
    ::testing::AssertionResult ShowsPicture(TSkinMP* skin, int k, int kind, const char* state, int shift = 0)
    {
        // It returns an AssertionResult, so a failure reports the picture, the point and both
        // colours.
        const GlyphPixel glyph = FirstGlyphPixel(state, kind);
        if (glyph.x < 0)
            return ::testing::AssertionFailure() << state << "_" << kButtonNames[kind] << " has no picture";
        const RECT r = Slot(skin, k);
        // The picture is centred in the slot. For example, a 16-pixel-wide picture in a 30-wide
        // slot starting at 0 starts at (30 - 16) / 2 = 7; glyph.x is added to that. shift moves
        // the expected point for a pressed button drawn 1 right and 1 down.
        const int x = r.left + (r.right - r.left - glyph.width) / 2 + glyph.x + shift;
        const int y = r.top + (r.bottom - r.top - glyph.height) / 2 + glyph.y + shift;
        const COLORREF shown = ClientPixel(skin->Panel()->Handle(), x, y);
        if (shown == glyph.colour)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << state << "_" << kButtonNames[kind] << " at " << x << "," << y
                                             << ": " << std::hex << shown << " instead of " << glyph.colour;
    }
    // Converts a window's client point to screen coordinates, for WindowFromPoint, SetCursorPos
    // and real clicks.
    POINT OnScreen(HWND window, int x, int y)
    {
        POINT p{x, y};
        ClientToScreen(window, &p);
        return p;
    }

public:
    TMediaPlayer* player = nullptr;
    PlayerEvents events;
};

// Traced at width 30 with all nine visible: x 0..29 is play, 30 is pause, 269 is eject, and 270 or
// -1 is none. With only play and stop at 135, stop spans 135..269, so hidden kinds take no room.
// Widths of 0 or less give none at any x.
TEST(FindMediaButtonRule, WalksTheVisibleButtonsAndEndsOnAZeroWidth)
{
    std::array<bool, MediaButtonKinds> all{};
    all.fill(true);
    std::array<bool, MediaButtonKinds> playAndStop{};
    playAndStop[btPlay] = playAndStop[btStop] = true;
    struct Case {
        const char* name;
        // The cases hold references to the two arrays above, which outlive the loop.
        const std::array<bool, MediaButtonKinds>& visible;
        int width, x, hit;
    } const cases[] = {
        {"first", all, 30, 0, btPlay},          {"last pixel of the first", all, 30, 29, btPlay},
        {"second", all, 30, 30, btPause},       {"last", all, 30, 269, btEject},
        {"right of the row", all, 30, 270, NoMediaButton},
        {"left of the row", all, 30, -1, NoMediaButton},
        {"hidden ones skipped", playAndStop, 135, 140, btStop},
        {"zero width", all, 0, 0, NoMediaButton}, {"zero width, far right", all, 0, 500, NoMediaButton},
        {"negative width", all, -4, 3, NoMediaButton},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindMediaButton(c.visible, c.width, c.x), c.hit) << c.name;
}

// The panel must share the player's parent and bounds and carry the disable tag, so that the form
// skin leaves it alone. It must also be the window hit at the player's point, so mouse input
// reaches the panel and not the player.
TEST_F(MediaSkinTest, PanelCoversThePlayerAndIsNeverSkinnedItself)
{
    TSkinMP* skin = ShowSkinned();
    TWMediaPlayer* panel = skin->Panel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->Parent(), form);
    EXPECT_EQ(panel->BoundsRect(), player->BoundsRect());
    EXPECT_EQ(panel->Tag(), ProbeData().DisableTag());
    EXPECT_TRUE(panel->Visible());
    const POINT centre = OnScreen(player->Handle(), 10, 10);
    EXPECT_EQ(WindowFromPoint(centre), panel->Handle()) << "the panel lies over the player";
}

TEST_F(MediaSkinTest, ButtonsShowTheirFrameAndPictureForEachState)
{
    TSkinMP* skin = ShowSkinned();
    // 270 / 9 = 30, the width the slot arithmetic below assumes.
    ASSERT_EQ(skin->Panel()->ButtonWidth(), 30);
    struct Case {
        const char* name;
        // The sets choose the picture prefix: all enabled and coloured gives CL; enabled but none
        // coloured gives EN; none enabled gives DI, shown on frame 3 instead of 1.
        TButtonSet enabled, coloured;
        const char* state;
        int frame;
    } const cases[] = {
        {"coloured", TButtonSet{btPlay, btPause, btStop, btNext, btPrev, btStep, btBack, btRecord, btEject},
         TButtonSet{btPlay, btPause, btStop, btNext, btPrev, btStep, btBack, btRecord, btEject}, "CL", 1},
        {"enabled", TButtonSet{btPlay, btPause, btStop, btNext, btPrev, btStep, btBack, btRecord, btEject},
         TButtonSet{}, "EN", 1},
        {"disabled", TButtonSet{},
         TButtonSet{btPlay, btPause, btStop, btNext, btPrev, btStep, btBack, btRecord, btEject}, "DI", 3},
    };
    for (const Case& c : cases) {
        player->SetEnabledButtons(c.enabled);
        player->SetColoredButtons(c.coloured);
        // The panel is repainted after each change of the sets, so the pixel reads see the new
        // state.
        skin->Panel()->Repaint();
        for (int kind = 0; kind < MediaButtonKinds; ++kind) {
            EXPECT_EQ(SlotFrame(skin, kind), c.frame) << c.name << " " << kButtonNames[kind];
            // With all nine buttons visible, slots follow kind order, so kind serves as both the
            // slot index and the picture index.
            EXPECT_TRUE(ShowsPicture(skin, kind, kind, c.state)) << c.name;
        }
    }
}

TEST_F(MediaSkinTest, OnlyVisibleButtonsShareTheRowAndNoneLeavesTheBackground)
{
    TSkinMP* skin = ShowSkinned();
    player->SetVisibleButtons(TButtonSet{btPlay, btStop, btEject});
    skin->Panel()->Repaint();
    // Three visible buttons share 270 pixels, so each is 90 wide.
    EXPECT_EQ(skin->Panel()->ButtonWidth(), 90);
    const int kinds[] = {btPlay, btStop, btEject};
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(SlotFrame(skin, k), 1) << k;
        EXPECT_TRUE(ShowsPicture(skin, k, kinds[k], "CL")) << k;
    }

    player->SetVisibleButtons(TButtonSet{});
    skin->Panel()->Repaint();
    // With no button visible, the row shows the skin's button-face colour; x = 2, 100 and 268
    // sample its left, middle and right.
    const COLORREF background = ColorToRGB(ProbeData().Colors[csButtonFace]);
    for (int x : {2, 100, 268})
        EXPECT_EQ(ClientPixel(skin->Panel()->Handle(), x, 15), background) << x;
}

TEST_F(MediaSkinTest, ClickOnAButtonReachesThePlayer)
{
    TSkinMP* skin = ShowSkinned();
    HWND panel = skin->Panel()->Handle();
    // Every button is visible, so btStop's kind value is also its slot index.
    const RECT stop = Slot(skin, btStop);
    const POINT p = OnScreen(panel, (stop.left + stop.right) / 2, 15);
    // A real click goes through the system's input, so the panel's capture and the player's down,
    // up and click handlers run as they do for a user.
    UserClickAt(p.x, p.y);
    PumpFor(150);
    EXPECT_EQ(events.clicks, std::vector<TMPBtnType>{btStop});
    EXPECT_EQ(events.downs, 1);
    EXPECT_EQ(events.ups, 1);
    EXPECT_EQ(skin->Panel()->HitButton(), btStop);
    EXPECT_EQ(SlotFrame(skin, btStop), 1) << "released";
}

TEST_F(MediaSkinTest, PressedButtonIsDrawnDownAndAReleaseElsewhereIsNoClick)
{
    TSkinMP* skin = ShowSkinned();
    HWND panel = skin->Panel()->Handle();
    const RECT play = Slot(skin, btPlay), next = Slot(skin, btNext);
    // SendMessageW runs the panel's handler before returning, so the pressed frame (2) can be read
    // without pumping.
    SendMessageW(panel, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(play.left + 15, 15));
    EXPECT_EQ(SlotFrame(skin, btPlay), 2);
    EXPECT_TRUE(ShowsPicture(skin, btPlay, btPlay, "CL", 1)) << "moved one pixel right and down";
    EXPECT_EQ(SlotFrame(skin, btPause), 1);

    // The release lands over the next slot, not over play.
    SendMessageW(panel, WM_LBUTTONUP, 0, MAKELPARAM(next.left + 15, 15));
    EXPECT_EQ(events.downs, 1);
    EXPECT_EQ(events.ups, 0) << "a release over another button stays with the panel";
    EXPECT_TRUE(events.clicks.empty());
    EXPECT_EQ(SlotFrame(skin, btPlay), 1);
}

// Real input is used here, so the release outside the panel reaches it only through its capture.
TEST_F(MediaSkinTest, AReleaseOutsideThePanelLetsThePressedButtonUp)
{
    TSkinMP* skin = ShowSkinned();
    HWND panel = skin->Panel()->Handle();
    const RECT play = Slot(skin, btPlay);
    const POINT down = OnScreen(panel, (play.left + play.right) / 2, 15);
    const POINT away = OnScreen(form->Handle(), 200, 200);
    UserButtonAt(down.x, down.y, MOUSEEVENTF_LEFTDOWN);
    PumpFor(80);
    EXPECT_EQ(SlotFrame(skin, btPlay), 2);
    UserButtonAt(away.x, away.y, MOUSEEVENTF_LEFTUP);
    PumpFor(80);
    EXPECT_EQ(SlotFrame(skin, btPlay), 1) << "not left pressed";
    EXPECT_TRUE(events.clicks.empty());
    EXPECT_NE(GetCapture(), panel);
}

// A press whose capture is taken away is over: the pressed button is drawn
// up at once, and a release that comes later over it, without a press of
// its own, is no click and is not handed to the player.
TEST_F(MediaSkinTest, APressWhoseCaptureIsTakenAwayEndsWithoutAClick)
{
    TSkinMP* skin = ShowSkinned();
    HWND panel = skin->Panel()->Handle();
    const RECT play = Slot(skin, btPlay);
    const LPARAM onPlay = MAKELPARAM(play.left + 15, 15);
    struct Case {
        const char* how;
        // The first argument is the panel and the second is the form, which takes the capture in
        // the first case.
        void (*takeAway)(HWND panel, HWND other);
    } const cases[] = {
        {"another window takes the capture", [](HWND, HWND other) { SetCapture(other); }},
        {"the capture is let go", [](HWND, HWND) { ReleaseCapture(); }},
        {"the mode is cancelled, as a box opening does", [](HWND w, HWND) { SendMessageW(w, WM_CANCELMODE, 0, 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        events = PlayerEvents();
        SendMessageW(panel, WM_LBUTTONDOWN, MK_LBUTTON, onPlay);
        // Each case needs the panel to hold the capture; otherwise there would be nothing to take
        // away.
        ASSERT_EQ(GetCapture(), panel);
        ASSERT_EQ(SlotFrame(skin, btPlay), 2);
        c.takeAway(panel, form->Handle());
        EXPECT_NE(GetCapture(), panel);
        EXPECT_EQ(SlotFrame(skin, btPlay), 1) << "drawn up at once";
        SendMessageW(panel, WM_LBUTTONUP, 0, onPlay);
        EXPECT_TRUE(events.clicks.empty());
        EXPECT_EQ(events.ups, 0);
        EXPECT_EQ(SlotFrame(skin, btPlay), 1);
        // This clears any capture a case left behind (the form's after SetCapture) before the next
        // case.
        ReleaseCapture();
    }
    // The next press and release over a button are a click again.
    events = PlayerEvents();
    SendMessageW(panel, WM_LBUTTONDOWN, MK_LBUTTON, onPlay);
    SendMessageW(panel, WM_LBUTTONUP, 0, onPlay);
    EXPECT_EQ(events.clicks, std::vector<TMPBtnType>{btPlay});
    EXPECT_NE(GetCapture(), panel);
}

// A release below the panel, in the column of the pressed button, is over
// no button.
TEST_F(MediaSkinTest, AReleaseBelowThePanelIsOverNoButton)
{
    TSkinMP* skin = ShowSkinned();
    HWND panel = skin->Panel()->Handle();
    const RECT play = Slot(skin, btPlay);
    // Press on play, then release 40 pixels below play's slot, in the same column.
    SendMessageW(panel, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(play.left + 15, 15));
    SendMessageW(panel, WM_LBUTTONUP, 0, MAKELPARAM(play.left + 15, play.bottom + 40));
    // The hit test also uses y, so the press ends over no button.
    EXPECT_EQ(skin->Panel()->HitButton(), NoMediaButton);
    EXPECT_TRUE(events.clicks.empty());
    EXPECT_EQ(SlotFrame(skin, btPlay), 1);
}

TEST_F(MediaSkinTest, ButtonsNarrowerThanAPixelEndTheHitTest)
{
    // The width is set before skinning: 8 pixels for nine buttons leaves less than one each, and
    // ButtonWidth comes out 0.
    player->SetWidth(8);
    TSkinMP* skin = ShowSkinned();
    TWMediaPlayer* panel = skin->Panel();
    panel->Repaint();
    ASSERT_EQ(panel->ButtonWidth(), 0);
    SendMessageW(panel->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 10));
    SendMessageW(panel->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(3, 10));
    EXPECT_EQ(panel->HitButton(), NoMediaButton);
    EXPECT_EQ(events.downs, 1) << "the press still reaches the player";
    EXPECT_TRUE(events.clicks.empty());
}

TEST_F(MediaSkinTest, PanelFollowsThePlayersPlaceAndVisibility)
{
    TSkinMP* skin = ShowSkinned();
    TWMediaPlayer* panel = skin->Panel();
    // Pumping lets the panel take the player's new bounds and, below, its hiding and showing.
    player->SetBounds(40, 90, 180, 26);
    PumpFor(20);
    EXPECT_EQ(panel->BoundsRect(), player->BoundsRect());
    player->Hide();
    PumpFor(20);
    EXPECT_FALSE(panel->Visible());
    EXPECT_FALSE(IsWindowVisible(panel->Handle()));
    player->Show();
    PumpFor(20);
    EXPECT_TRUE(panel->Visible());
    EXPECT_TRUE(IsWindowVisible(panel->Handle()));
}

TEST_F(MediaSkinTest, UnsubclassFreesThePanelAndTheWindowsGoCleanly)
{
    TSkinMP* skin = ShowSkinned();
    // This count includes the panel; Unsubclass should drop it by one.
    const int controls = form->ControlCount();
    skin->Unsubclass();
    EXPECT_EQ(skin->Panel(), nullptr);
    EXPECT_EQ(form->ControlCount(), controls - 1);
    const POINT centre = OnScreen(player->Handle(), 10, 10);
    EXPECT_EQ(WindowFromPoint(centre), player->Handle());

    // A second player whose form goes with its skin and panel in place.
    auto* second = new TMediaPlayer(form);
    second->SetParent(form);
    second->SetBounds(20, 120, 270, 30);
    auto* secondSkin = new TSkinMP(second);
    secondSkin->Init(nullptr, &ProbeData(), nullptr, false);
    ASSERT_NE(secondSkin->Panel(), nullptr);
    // The second player and its panel together added two controls. Deleting the player takes the
    // count back to controls - 1, so the panel went too.
    delete second;
    EXPECT_EQ(form->ControlCount(), controls - 1) << "the panel went with the player";
}

// A player moved into another container loses its window with the move and
// gets a new one there: the panel left on the old parent covers the old
// place no more.
TEST_F(MediaSkinTest, APlayerMovedToAnotherParentLeavesNoPanelAtItsOldPlace)
{
    TSkinMP* skin = ShowSkinned();
    ASSERT_EQ(SlotFrame(skin, 0), 1) << "the panel shows at first";
    auto* box = new TPanel(form);
    box->SetParent(form);
    box->SetBounds(0, 80, 320, 60);
    // The player's window is recreated under the box; HandleAllocated confirms the new one exists.
    player->SetParent(box);
    PumpFor(50);
    ASSERT_TRUE(player->HandleAllocated());
    // This samples the form at the old first slot's point, at the same offset SlotFrame uses (8,
    // 2).
    const ProbeSkin::TProbeHit atOldPlace = ProbeSkin::Decode(ClientPixel(form->Handle(), 20 + 8, 20 + 2));
    EXPECT_NE(atOldPlace.Id, kButtonsId) << "the form shows at the old place";
    EXPECT_TRUE(!skin->Panel() || !IsWindowVisible(skin->Panel()->Handle()));
}

TEST_F(MediaSkinTest, TheFormSkinLaysThePanelOverAPlayer)
{
    // Here the form skin attaches the media skin itself. (45, 15) falls in the second 30-wide
    // slot, which is pause.
    ActivateFormSkin();
    HWND over = WindowFromPoint(OnScreen(player->Handle(), 45, 15));
    auto* panel = dynamic_cast<TWMediaPlayer*>(FindControl(over));
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(SkinnedAlready(player->Handle()));
    UserClickAt(OnScreen(over, 45, 15).x, OnScreen(over, 45, 15).y);
    PumpFor(150);
    EXPECT_EQ(events.clicks, std::vector<TMPBtnType>{btPause});
}

TEST_F(MediaSkinTest, ManyPanelsMadePaintedAndFreedLeaveNoHandles)
{
    ShowAndSettle();
    auto cycle = [&] {
        // One cycle covers making, painting, pressing, releasing, Unsubclass and delete of a
        // panel; ExpectNoHandlesLeft is given 200 as its count.
        auto* skin = new TSkinMP(player);
        skin->Init(nullptr, &ProbeData(), nullptr, false);
        skin->Panel()->Repaint();
        SendMessageW(skin->Panel()->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(15, 15));
        SendMessageW(skin->Panel()->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(15, 15));
        skin->Unsubclass();
        delete skin;
    };
    ExpectNoHandlesLeft(cycle, 200);
}

// A window of a skin's own whose free is asked for inside one of its own
// messages (through its system procedure, as a call out of the skin would)
// and counts its end.
int ownedWindowsEnded = 0;
// Requests its own Free inside a message, after the default handling of that message. Its
// destructor counts its end, so the test can check it ended exactly once.
class TFreedInItsMessage : public TSkinOwnedWindow<TPanel> {
public:
    TFreedInItsMessage(TComponent* owner, UINT freeAt) : TSkinOwnedWindow<TPanel>(owner), freeAt_(freeAt) {}
    ~TFreedInItsMessage() override { ++ownedWindowsEnded; }

protected:
    void DefaultHandler(TMessage& message) override
    {
        // The default handling runs first, so the message is fully processed before the free is
        // requested.
        TSkinOwnedWindow<TPanel>::DefaultHandler(message);
        if (message.Msg == freeAt_)
            Free(this);
    }

private:
    UINT freeAt_;
};

// Freed when the outermost of its messages returns, its window's last
// message (WM_NCDESTROY) too.
TEST_F(MediaSkinTest, AWindowOfTheSkinsOwnFreedInsideItsMessageGoesWhenTheMessageEnds)
{
    ShowAndSettle();
    struct Case {
        const char* message;
        UINT freeAt;
        void (*send)(HWND);
    };
    // WM_APP arrives through SendMessageW; WM_NCDESTROY arrives through DestroyWindow, as the
    // window's last message.
    const Case cases[] = {
        {"a message of its own", WM_APP, [](HWND w) { SendMessageW(w, WM_APP, 0, 0); }},
        {"its window's last message", WM_NCDESTROY, [](HWND w) { DestroyWindow(w); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        auto* window = new TFreedInItsMessage(form, c.freeAt);
        window->SetParent(form);
        window->SetBounds(10, 60, 40, 20);
        const HWND handle = window->Handle();
        const int controls = form->ControlCount();
        // The counter is reset per case, so each case counts only its own window.
        ownedWindowsEnded = 0;
        c.send(handle);
        PumpFor(20);
        EXPECT_EQ(ownedWindowsEnded, 1) << "freed once";
        EXPECT_EQ(form->ControlCount(), controls - 1) << "gone from its parent";
        EXPECT_FALSE(IsWindow(handle));
    }
}

}  // namespace

// The program's OnMouseDown runs a loop of its own (a modal box) while the
// user lets the button go: the press is over when the handler returns.
TEST_F(MediaSkinTest, AReleaseInsideTheProgramsMouseDownLeavesNothingPressed)
{
    TSkinMP* skin = ShowSkinned();
    HWND panel = skin->Panel()->Handle();
    const RECT play = Slot(skin, btPlay);
    const POINT down = OnScreen(panel, (play.left + play.right) / 2, 15);
    // Down sends the real release and pumps while it is still inside the player's OnMouseDown. The
    // release therefore arrives while the panel is still handling its press.
    struct ReleasingMeanwhile {
        POINT at;
        int downs = 0;
        void Down(TObject*, TMouseButton, TShiftState, int, int)
        {
            ++downs;
            UserButtonAt(at.x, at.y, MOUSEEVENTF_LEFTUP);
            PumpFor(80);
        }
    } handler{down};
    // This replaces the fixture's Down handler, so events.downs is not counted in this test.
    player->OnMouseDown = TMouseEvent(&handler, &ReleasingMeanwhile::Down);
    UserButtonAt(down.x, down.y, MOUSEEVENTF_LEFTDOWN);
    // Afterwards the panel must hold no capture and show play drawn up.
    PumpFor(150);
    EXPECT_EQ(handler.downs, 1);
    EXPECT_NE(GetCapture(), panel);
    EXPECT_EQ(SlotFrame(skin, btPlay), 1) << "not left pressed";
}
