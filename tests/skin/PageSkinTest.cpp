// Page and container skins with the probe skin: tab sheets on the skin's
// background with their window-less children, button-style tab rows on
// the Buttons frames, the tab pictures handed to a page control of another
// library, size grips, and dialog windows with their static texts.
#include "WinSubClassPage.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <memory>

#include "ComCtrls.h"
#include "ExtCtrls.h"
#include "OtherLibraryControls.h"
#include "ProbePixels.h"
#include "TypInfo.h"
#include "WinSkinData.h"
#include "SkinFormTest.h"
#include "WindowsTestSupport.h"

namespace {

// Frames of this picture mark the button-style tabs. TabFrame and the last test compare the
// decoded Id with it to tell a skinned tab from a native one.
constexpr int kButtonsId = 11;  // the Buttons picture in the probe skin's table
constexpr int kTabsId = 14;     // the Tabs picture
constexpr TColor kLabelColour = 0xC8C800;

// Every "skin colour" check compares against this RGB value. It is the probe skin's button-face
// colour with ColorToRGB applied, so system colour constants come out as concrete RGB.
COLORREF SkinFace() { return ColorToRGB(ProbeData().Colors[csButtonFace]); }

class PageSkinTest : public SkinFormTest {
protected:
    // Gives each test a page control with three sheets, and a label on the first sheet. The label
    // is opaque and has its own colour, so a pixel inside it shows whether a sheet skin still lets
    // window-less children paint over the background.
    void SetUp() override
    {
        SkinFormTest::SetUp();
        form->SetCaption("页面皮肤");
        pages = new TPageControl(form);
        pages->SetParent(form);
        pages->SetBounds(10, 10, 380, 220);
        // The loop creates the sheets in order, so the tab indices are 0, 1 and 2. The tests rely
        // on that when they ask TCM_GETITEMRECT for tab 2 or expect tab 0 to be focused.
        for (const char* caption : {"串口设置", "网络设置", "WIFI设置"}) {
            auto* sheet = new TTabSheet(form);
            sheet->SetPageControl(pages);
            sheet->SetCaption(caption);
        }
        label = new TLabel(form);
        // The label goes on page 0, which is the sheet the first test skins. A bounds of (20, 20,
        // 80, 20) covers x 20 to 99 and y 20 to 39. The sample point (96, 37) used later falls
        // inside it, near its bottom-right corner.
        label->SetParent(pages->Pages(0));
        label->SetAutoSize(false);
        label->SetBounds(20, 20, 80, 20);
        label->SetCaption("波特率");
        // A transparent label would show the sheet's fill. Making it opaque with kLabelColour is
        // what lets the tests see the label itself.
        label->SetTransparent(false);
        label->SetColor(kLabelColour);
    }
    // Frame of the Buttons picture that tab i shows near its top-left.
    int TabFrame(int i)
    {
        // TCM_GETITEMRECT returns the tab's rectangle in the page control's client coordinates.
        // That is why the sample is taken with ClientPixel on the same handle.
        RECT r{};
        SendMessageW(pages->Handle(), TCM_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&r));
        // The sample point is 8 pixels right of and 3 below the tab's top-left corner. That keeps
        // it off the outer edge but inside the picture's frame area.
        const ProbeSkin::TProbeHit hit = ProbeSkin::Decode(ClientPixel(pages->Handle(), r.left + 8, r.top + 3));
        // Any pixel that does not decode to the Buttons picture gives 0. A native or unskinned tab
        // can never match the expected frames 1 and 2.
        return hit.Id == kButtonsId ? hit.Frame : 0;
    }

public:
    TPageControl* pages = nullptr;
    TLabel* label = nullptr;
};

// ---- tab sheets ---------------------------------------------------------------------------

TEST_F(PageSkinTest, TabSheetShowsTheSkinColourWithItsWindowlessChildren)
{
    // The sheet's window must exist and be shown before the skin attaches to it. PumpFor then lets
    // the repaint that the skin causes reach the screen.
    ShowAndSettle();
    TTabSheet* sheet = pages->Pages(0);
    auto* skin = new TSkinTabSheet(sheet);
    // The null first argument means there is no form skin, so this sheet skin stands alone.
    skin->Init(nullptr, &ProbeData(), nullptr, false);
    PumpFor(50);
    HWND h = sheet->Handle();
    EXPECT_EQ(ClientPixel(h, 5, 5), SkinFace()) << "on the screen";
    EXPECT_EQ(ClientPixel(h, sheet->Width() - 5, sheet->Height() - 5), SkinFace());
    // (96, 37) lies inside the label. If the label's colour is there, the sheet skin did not paint
    // over its window-less child.
    EXPECT_EQ(ClientPixel(h, 96, 37), static_cast<COLORREF>(ColorToRGB(kLabelColour))) << "the label";

    // The page printed into a memory DC, and erased into one.
    PaintedPixels printed(h);
    EXPECT_EQ(printed.At(5, 5), SkinFace());
    EXPECT_EQ(printed.At(96, 37), static_cast<COLORREF>(ColorToRGB(kLabelColour)));
    HDC screen = GetDC(h);
    HDC memory = CreateCompatibleDC(screen);
    // The bitmap is 50×50, so (30, 30) lies inside the area the erase covers.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 50, 50);
    HGDIOBJ old = SelectObject(memory, bitmap);
    // A return of 1 from WM_ERASEBKGND says the skin did the erasing into the supplied DC. The
    // pixel read on the next line confirms the fill went into the memory bitmap and not the
    // screen.
    EXPECT_EQ(SendMessageW(h, WM_ERASEBKGND, reinterpret_cast<WPARAM>(memory), 0), 1);
    EXPECT_EQ(GetPixel(memory, 30, 30), SkinFace());
    // The old bitmap is selected back before the new one is deleted. Deleting a bitmap that is
    // still selected into a DC fails.
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(h, screen);

    // Deleting the skin must restore native painting. The sheet is invalidated and pumped so the
    // check reads a fresh repaint rather than the skin's leftover pixels.
    delete skin;
    sheet->Invalidate();
    PumpFor(50);
    EXPECT_NE(ClientPixel(h, 5, 5), SkinFace()) << "native again";
}

// ---- button-style tab rows -------------------------------------------------------------------

TEST_F(PageSkinTest, FocusedButtonTabIsInFrameTwoOthersInFrameOne)
{
    // Both button styles are checked. A new skin is attached on each pass and deleted at the end
    // of it, so the second style starts from a native control.
    for (TTabStyle style : {tsButtons, tsFlatButtons}) {
        pages->SetStyle(style);
        ShowAndSettle();
        auto* skin = new TSkinTabBtn(pages);
        skin->Init(nullptr, &ProbeData(), nullptr, false);
        // Tab 0 is activated explicitly, so the focused tab is known before any frame is read.
        pages->SetActivePageIndex(0);
        pages->Invalidate();
        PumpFor(50);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(TabFrame(i), i == 0 ? 2 : 1) << "style " << style << ", tab " << i;

        // The user's click still changes the page; the frame follows.
        RECT third{};
        SendMessageW(pages->Handle(), TCM_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&third));
        // The click goes to the centre of the third tab, computed as the midpoint of its
        // rectangle. ClientToScreen converts that point because UserClickAt takes screen
        // coordinates.
        POINT p{(third.left + third.right) / 2, (third.top + third.bottom) / 2};
        ClientToScreen(pages->Handle(), &p);
        UserClickAt(p.x, p.y);
        // The longer pump gives the click time to change the page and to repaint the tabs before
        // the frames are read again.
        PumpFor(150);
        EXPECT_EQ(pages->ActivePageIndex(), 2) << "style " << style;
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(TabFrame(i), i == 2 ? 2 : 1) << "style " << style << ", tab " << i << " after the click";
        delete skin;
    }
}

TEST_F(PageSkinTest, ButtonTabCaptionsTakeTheButtonsTextColours)
{
    pages->SetStyle(tsButtons);
    // A larger bold caption gives the text more pixels. That makes it more likely the exact text
    // colour appears somewhere in the tab's rectangle.
    pages->Font()->SetSize(14);
    pages->Font()->SetStyle(TFontStyles() << fsBold);
    ShowAndSettle();
    auto* skin = new TSkinTabBtn(pages);
    skin->Init(nullptr, &ProbeData(), nullptr, false);
    PumpFor(50);
    const TDataSkinButton& element = *ProbeData().Buttons;
    // The colour checks below only make sense if the probe skin gives both caption colours.
    // Otherwise the test stops here.
    ASSERT_TRUE(element.NormalColour2Given && element.PressedColour2Given);
    // The lambda scans every pixel of tab i's rectangle from the screen DC and stops at the first
    // exact match of the colour. So true means at least one pixel has it.
    auto shows = [&](int i, TColor colour) {
        RECT r{};
        SendMessageW(pages->Handle(), TCM_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&r));
        HDC dc = GetDC(pages->Handle());
        bool found = false;
        for (int y = r.top; y < r.bottom && !found; ++y)
            for (int x = r.left; x < r.right && !found; ++x)
                found = GetPixel(dc, x, y) == static_cast<COLORREF>(ColorToRGB(colour));
        ReleaseDC(pages->Handle(), dc);
        return found;
    };
    EXPECT_TRUE(shows(0, element.PressedColour2)) << "the focused tab";
    EXPECT_TRUE(shows(1, element.NormalColour2));
    EXPECT_FALSE(shows(1, element.PressedColour2));
    delete skin;

    // A skin that gives only the pressed colour: the other tabs stay black.
    TSkinData pressedOnly(nullptr);
    pressedOnly.LoadFromFile(PROBE_PACKAGE);
    pressedOnly.Buttons->NormalColour2Given = false;
    skin = new TSkinTabBtn(pages);
    skin->Init(nullptr, &pressedOnly, nullptr, false);
    PumpFor(50);
    EXPECT_TRUE(shows(0, element.PressedColour2));
    EXPECT_FALSE(shows(1, element.PressedColour2)) << "the colour of the tab before";
    // With no normal colour given, the unfocused tab's caption is expected in black, not in the
    // focused tab's colour.
    EXPECT_TRUE(shows(1, clBlack));
    delete skin;
}

TEST_F(PageSkinTest, ButtonTabsStayNativeWithoutTheButtonsPicture)
{
    pages->SetStyle(tsButtons);
    ShowAndSettle();
    HWND h = pages->Handle();
    // The control's own pixels are captured before any skin is attached, so the reference is the
    // purely native look.
    const std::vector<COLORREF> own = WindowPixels(h);
    TSkinData bare(nullptr);
    bare.LoadFromFile(PROBE_PACKAGE);
    // A Buttons picture of size 0×0 means there is nothing to draw the tabs from.
    bare.Buttons->Map->SetSize(0, 0);
    auto* skin = new TSkinTabBtn(pages);
    skin->Init(nullptr, &bare, nullptr, false);
    RepaintedFromSmudge(h);
    PumpFor(50);
    // Zero differing pixels across the whole window means the skin changed nothing at all.
    EXPECT_EQ(DifferingPixels(WindowPixels(h), own), 0u) << "the page control's own look";
    delete skin;
}

// ---- pictures for a page control of another library -------------------------------------------

// The element, frame and slice of a picture's pixel.
ProbeSkin::TProbeHit PicturePixel(TBitmap* picture, int x, int y)
{
    // The pixel is read straight from the bitmap's canvas, not from the screen. So this checks the
    // picture handed to the control, not how it is drawn.
    return ProbeSkin::Decode(GetPixel(picture->Canvas()->Handle(), x, y));
}

class AdvPageSkinTest : public PageSkinTest {
protected:
    void SetUp() override
    {
        PageSkinTest::SetUp();
        // The control sits at y 240, below the page control, which ends at y 230, so the two do
        // not overlap.
        adv = new TAdvPageStandIn(form);
        adv->SetParent(form);
        adv->SetBounds(10, 240, 200, 30);
    }
    TAdvPageStandIn* adv = nullptr;
};

TEST_F(AdvPageSkinTest, KindFourGetsBothTabPicturesAndLosesThemWhenUnskinned)
{
    ShowAndSettle();
    auto* skin = new TSkinAdvPage(adv);
    // Kind is set before Init. The next test shows that a skin initialised with the default Kind
    // leaves the pictures empty.
    skin->Kind = 4;
    skin->Init(nullptr, &ProbeData(), nullptr, false);
    struct Case {
        TBitmap* picture;
        int frame;
    } const cases[] = {{adv->TabBackGround(), 1}, {adv->TabBackGroundActive(), 2}};
    for (const Case& c : cases) {
        ASSERT_EQ(c.picture->Width(), 100);
        ASSERT_EQ(c.picture->Height(), 21);
        // (50, 10) is the middle of the 100×21 picture, so it must come from the centre slice. Row
        // 0 at the same x must come from the top border slice.
        const ProbeSkin::TProbeHit centre = PicturePixel(c.picture, 50, 10);
        EXPECT_EQ(centre.Id, kTabsId);
        EXPECT_EQ(centre.Frame, c.frame);
        EXPECT_EQ(centre.Slice, ProbeSkin::pslCentre);
        EXPECT_EQ(PicturePixel(c.picture, 50, 0).Slice, ProbeSkin::pslTop);
    }

    // A changed skin gives them again.
    adv->TabBackGround()->SetSize(0, 0);
    // The picture is emptied first. SkinChange is then expected to rebuild it at width 100.
    skin->SkinChange();
    EXPECT_EQ(adv->TabBackGround()->Width(), 100);

    // Unsubclassing must clear both pictures, not leave the skin's images on the control.
    skin->Unsubclass();
    EXPECT_TRUE(adv->TabBackGround()->Empty());
    EXPECT_TRUE(adv->TabBackGroundActive()->Empty());
}

TEST_F(AdvPageSkinTest, OtherKindsAndControlsWithoutThePicturesAreLeftAlone)
{
    ShowAndSettle();
    auto* skin = new TSkinAdvPage(adv);
    skin->Init(nullptr, &ProbeData(), nullptr, false);
    // No Kind is set here, and Init leaves the tab picture empty.
    EXPECT_TRUE(adv->TabBackGround()->Empty()) << "kind 0";

    auto* panel = new TPanel(form);
    panel->SetParent(form);
    // A panel has no tab pictures. Init and Unsubclass with kind 4 are expected to go through on
    // it and leave the skin initialised.
    auto* panelSkin = new TSkinAdvPage(panel);
    panelSkin->Kind = 4;
    panelSkin->Init(nullptr, &ProbeData(), nullptr, false);
    panelSkin->Unsubclass();
    EXPECT_TRUE(panelSkin->Initialized());
}

// The program's own tab pictures, a plain fill.
void GiveOwnPicture(TBitmap* picture, TColor colour)
{
    // The 8×6 size differs from the skin's 100×21 pictures. So size alone tells the program's own
    // picture from one the skin supplied.
    picture->SetSize(8, 6);
    picture->Canvas()->Brush()->SetColor(colour);
    picture->Canvas()->FillRect(Rect(0, 0, 8, 6));
}

bool IsOwnPicture(TBitmap* picture, TColor colour)
{
    // Size and the centre pixel at (4, 3) together identify the fill that GiveOwnPicture made with
    // that colour.
    return picture->Width() == 8 && picture->Height() == 6 &&
           GetPixel(picture->Canvas()->Handle(), 4, 3) == ColorToRGB(colour);
}

// Whatever way the skin lets go, the control shows its own pictures again,
// and a skin change that reaches a skin which let go gives none.
TEST_F(AdvPageSkinTest, TheControlsOwnPicturesComeBackWhenTheSkinLetsGo)
{
    ShowAndSettle();
    struct Case {
        const char* how;
        int kind;
        // Each row names a way of letting go and gives the Kind the skin is initialised with.
        void (*letGo)(TSkinAdvPage*, TAdvPageStandIn*);
    } const cases[] = {
        {"undone", 4, [](TSkinAdvPage* skin, TAdvPageStandIn*) { skin->Unsubclass(); }},
        {"undone, then a skin change", 4,
         [](TSkinAdvPage* skin, TAdvPageStandIn*) {
             skin->Unsubclass();
             skin->SkinChange();
         }},
        {"window re-created", 4, [](TSkinAdvPage*, TAdvPageStandIn* page) { page->RecreateWnd(); }},
        {"another kind undone", 0, [](TSkinAdvPage* skin, TAdvPageStandIn*) { skin->Unsubclass(); }},
    };
    for (const Case& c : cases) {
        // The own pictures are set again on every pass, so each case starts from the program's red
        // and lime fills.
        GiveOwnPicture(adv->TabBackGround(), clRed);
        GiveOwnPicture(adv->TabBackGroundActive(), clLime);
        auto* skin = new TSkinAdvPage(adv);
        skin->Kind = c.kind;
        skin->Init(nullptr, &ProbeData(), nullptr, false);
        // Only kind 4 replaces the pictures during Init. For kind 0 the red picture is still there
        // straight after Init.
        EXPECT_EQ(IsOwnPicture(adv->TabBackGround(), clRed), c.kind != 4) << c.how;
        // After any of the four ways of letting go, both pictures must be the program's own again.
        c.letGo(skin, adv);
        EXPECT_TRUE(IsOwnPicture(adv->TabBackGround(), clRed)) << c.how;
        EXPECT_TRUE(IsOwnPicture(adv->TabBackGroundActive(), clLime)) << c.how;
        // The skin is deleted each pass, so the next case attaches a fresh skin to the same
        // control.
        delete skin;
    }
}

TEST_F(AdvPageSkinTest, SpinChildGetsAnUpDownSkinAtTheFirstDrawThatFindsIt)
{
    ShowAndSettle();
    auto* skin = new TSkinAdvPage(adv);
    skin->Kind = 4;
    skin->Init(nullptr, &ProbeData(), nullptr, false);
    // This first repaint happens while the control has no up-down child, so no spin skin can be
    // made yet.
    adv->Repaint();
    EXPECT_EQ(skin->SpinSkin(), nullptr) << "no spin yet";

    // The up-down child is created at x 170. That lies inside the 200-wide control, which is its
    // parent.
    HWND spin = CreateWindowExW(0, UPDOWN_CLASSW, L"", WS_CHILD | WS_VISIBLE, 170, 2, 16, 26, adv->Handle(), nullptr,
                                nullptr, nullptr);
    adv->Repaint();
    // The repaint after the child exists is what finds it and attaches a skin. The checks that
    // follow tie that skin to this window and to the control as its owner.
    TSkinControl* spinSkin = skin->SpinSkin();
    ASSERT_NE(spinSkin, nullptr);
    EXPECT_EQ(spinSkin->Handle(), spin);
    EXPECT_EQ(spinSkin->Owner(), adv);
    EXPECT_TRUE(SkinnedAlready(spin));
    adv->Repaint();
    // A further repaint must not skin the same spin again. The pointer stays the same.
    EXPECT_EQ(skin->SpinSkin(), spinSkin) << "one skin for the spin";
    InvalidateRect(spin, nullptr, TRUE);
    UpdateWindow(spin);
    // The spin is forced to repaint, and its pixel must come from the vertical up-down picture.
    EXPECT_EQ(ProbeSkin::Decode(ClientPixel(spin, 2, 2)).Id, ProbeElementId("UpDown.Vert", "Image"));
}

// A spin that goes is replaced by a new one: the form skin frees the old
// spin's skin, and the next draw skins the new spin.
TEST_F(AdvPageSkinTest, ANewSpinIsSkinnedAfterTheOldOnesSkinWasFreed)
{
    ShowAndSettle();
    auto* formSkin = new TWinSkinForm(form, form->Handle(), "TForm");
    auto* skin = new TSkinAdvPage(adv);
    skin->Kind = 4;
    // Here the page skin gets the form skin, which is what later frees the spin's skin when its
    // window goes.
    skin->Init(formSkin, &ProbeData(), nullptr, false);
    auto makeSpin = [this] {
        return CreateWindowExW(0, UPDOWN_CLASSW, L"", WS_CHILD | WS_VISIBLE, 170, 2, 16, 26, adv->Handle(), nullptr,
                               nullptr, nullptr);
    };
    HWND old = makeSpin();
    adv->Repaint();
    ASSERT_NE(skin->SpinSkin(), nullptr);
    DestroyWindow(old);
    // DeleteSkinDeleted runs after the spin window is destroyed. The page skin's spin pointer is
    // expected to become null, not to keep pointing at the freed skin.
    formSkin->DeleteSkinDeleted();
    EXPECT_EQ(skin->SpinSkin(), nullptr) << "freed with the spin";

    HWND spin = makeSpin();
    adv->Repaint();
    ASSERT_NE(skin->SpinSkin(), nullptr);
    EXPECT_EQ(skin->SpinSkin()->Handle(), spin);
    EXPECT_TRUE(SkinnedAlready(spin));
    // The page skin is deleted before the form skin it was given.
    delete skin;
    delete formSkin;
}

TEST_F(AdvPageSkinTest, TabPicturesAreStretchedOrTiledByTheElementsTileNotItsTrans)
{
    ShowAndSettle();
    // Tabs frames whose first centre column is red on green: a stretched
    // centre shows one red band, a tiled one a band every 16 pixels.
    TSkinData data(nullptr);
    data.LoadFromFile(PROBE_PACKAGE);
    TDataSkinBorder& tabs = *data.Tabs;
    // The test assumes a left border 4 wide, so column 4 of each frame is the first centre column.
    // That is the column painted red below.
    ASSERT_EQ(tabs.LeftWidth, 4);
    // Trans is set to 1 and Tile varies. The band count therefore shows that Tile alone picks
    // stretching or tiling.
    tabs.Trans = 1;
    tabs.Tile = 0;
    // Each frame is the map's width divided by the frame count. Frame f starts at f × frameWidth,
    // so its red column sits at f × frameWidth + 4.
    const int frames = tabs.Frame, frameWidth = tabs.Map->Width() / frames;
    HDC dc = tabs.Map->Canvas()->Handle();
    // The map is green everywhere first, so the only red in any frame is the one column painted
    // next.
    FillColor(dc, TRect(0, 0, tabs.Map->Width(), tabs.Map->Height()), static_cast<TColor>(RGB(0, 160, 0)));
    for (int f = 0; f < frames; ++f)
        FillColor(dc, TRect(f * frameWidth + 4, 0, f * frameWidth + 5, tabs.Map->Height()),
                  static_cast<TColor>(RGB(220, 0, 0)));

    auto redBands = [](TBitmap* picture) {
        int bands = 0;
        bool inRed = false;
        for (int x = 0; x < picture->Width(); ++x) {
            const bool red = GetPixel(picture->Canvas()->Handle(), x, 10) == RGB(220, 0, 0);
            // A band is counted only where red starts after a non-red pixel. A run of adjacent red
            // pixels therefore counts as one band.
            bands += red && !inRed;
            inRed = red;
        }
        return bands;
    };
    for (int tile : {0, 1}) {
        tabs.Tile = tile;
        auto* skin = new TSkinAdvPage(adv);
        skin->Kind = 4;
        skin->Init(nullptr, &data, nullptr, false);
        // Along row 10 of the 100-wide picture, a stretched centre shows its one red column once.
        // A tiled centre repeats it six times.
        EXPECT_EQ(redBands(adv->TabBackGround()), tile ? 6 : 1) << "tile " << tile;
        delete skin;
    }
}

// ---- size grips and dialog windows -----------------------------------------------------------

TEST_F(PageSkinTest, SizeGripIsAPlainFillInTheSkinColour)
{
    ShowAndSettle();
    // An 18×18 scrollbar with SBS_SIZEGRIP is a size grip. Its client pixels run from 0 to 17.
    HWND grip = CreateWindowExW(0, L"scrollbar", L"", WS_CHILD | WS_VISIBLE | SBS_SIZEGRIP, 380, 240, 18, 18,
                                form->Handle(), nullptr, nullptr, nullptr);
    auto skin = std::make_unique<TSkinSizer>(nullptr);
    skin->Inithwnd(grip, &ProbeData(), nullptr, nullptr);
    PumpFor(50);
    // The three points 1, 9 and 16 on the diagonal cover the grip's near corner, middle and far
    // corner. All three must be the same plain colour.
    for (int at : {1, 9, 16})
        EXPECT_EQ(ClientPixel(grip, at, at), SkinFace()) << at;
    // The skin is released while the grip window still exists, and only then is the window
    // destroyed.
    skin.reset();
    DestroyWindow(grip);
}

TEST_F(PageSkinTest, DialogErasesInTheSkinColourAndItsStaticTextsTakeTheSkinBrush)
{
    ShowAndSettle();
    // "#32770" is the system dialog class, created here as a child of the form.
    HWND dialog = CreateWindowExW(0, L"#32770", L"", WS_CHILD | WS_VISIBLE, 10, 10, 300, 120, form->Handle(),
                                  nullptr, nullptr, nullptr);
    HWND text = CreateWindowExW(0, L"static", L"静态文本", WS_CHILD | WS_VISIBLE | SS_LEFT, 10, 10, 200, 20, dialog,
                                nullptr, nullptr, nullptr);
    auto skin = std::make_unique<TSkinBoxH>(nullptr);
    skin->Inithwnd(dialog, &ProbeData(), nullptr, nullptr);
    PumpFor(50);

    HDC screen = GetDC(dialog);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 300, 120);
    HGDIOBJ old = SelectObject(memory, bitmap);
    // A nonzero return tells the caller the background is erased.
    EXPECT_NE(SendMessageW(dialog, WM_ERASEBKGND, reinterpret_cast<WPARAM>(memory), 0), 0)
        << "erased: nothing more to erase";
    EXPECT_EQ(GetPixel(memory, 150, 100), SkinFace());
    // (299, 119) is the last pixel of the 300×120 bitmap, so the fill must reach the dialog's far
    // corner.
    EXPECT_EQ(GetPixel(memory, 299, 119), SkinFace());
    // For WM_CTLCOLORSTATIC, the brush the dialog returns is what the static uses for its
    // background. It is expected to be the skin data's background brush.
    EXPECT_EQ(SendMessageW(dialog, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(memory),
                           reinterpret_cast<LPARAM>(text)),
              reinterpret_cast<LRESULT>(ProbeData().BGBrush()));
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(dialog, screen);

    InvalidateRect(dialog, nullptr, TRUE);
    UpdateWindow(dialog);
    InvalidateRect(text, nullptr, TRUE);
    UpdateWindow(text);
    EXPECT_EQ(ClientPixel(dialog, 150, 100), SkinFace()) << "the dialog";
    EXPECT_EQ(ClientPixel(text, 195, 10), SkinFace()) << "the static right of its text";
    // The count covers the first 120×20 pixels of the static, where its text is drawn. It must
    // find no pixel in the system's button-face colour.
    int systemFace = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 120; ++x)
            systemFace += ClientPixel(text, x, y) == GetSysColor(COLOR_BTNFACE);
    EXPECT_EQ(systemFace, 0) << "no pixel of the text on the system's face colour";
    skin.reset();
    DestroyWindow(dialog);
}

TEST_F(PageSkinTest, TheFormSkinGivesPagesAndButtonTabsTheirSkins)
{
    auto* buttons = new TPageControl(form);
    buttons->SetParent(form);
    buttons->SetStyle(tsButtons);
    buttons->SetBounds(10, 235, 380, 30);
    for (const char* caption : {"一", "二"}) {
        auto* sheet = new TTabSheet(form);
        sheet->SetPageControl(buttons);
        sheet->SetCaption(caption);
    }
    // This time nothing is skinned by hand. Both the sheet and the button-style control get their
    // skins through the form skin alone.
    ActivateFormSkin();
    HWND sheet = pages->Pages(0)->Handle();
    EXPECT_TRUE(SkinnedAlready(sheet));
    EXPECT_EQ(ClientPixel(sheet, 5, 5), SkinFace());
    EXPECT_EQ(ClientPixel(sheet, 96, 37), static_cast<COLORREF>(ColorToRGB(kLabelColour)));
    EXPECT_TRUE(SkinnedAlready(buttons->Handle()));
    RECT first{};
    SendMessageW(buttons->Handle(), TCM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&first));
    // As in TabFrame, a pixel 8 right of and 3 below the first tab's top-left corner must come
    // from the Buttons picture.
    EXPECT_EQ(ProbeSkin::Decode(ClientPixel(buttons->Handle(), first.left + 8, first.top + 3)).Id, kButtonsId);
}

}  // namespace
