/*
 * Tests TSkinMenuItems: drawing menu items, measuring them, drawing toolbar buttons and
 * backgrounds, and switching menus to its owner-draw handlers and back. The drawing tests render
 * into an off-screen bitmap and read pixels back. Probe names a pixel by its source, such as
 * "MenuItem 1 centre", and CountPixels counts exact matches of one colour in a region. Some tests
 * load a separate TSkinData from PROBE_PACKAGE and change its colours, options or elements. The
 * measuring tests compare widths with an item's own measurement, and the switching test checks
 * that handlers the application set are given back.
 */
#include "WinSkinMenu.h"

#include <windows.h>

#include "Forms.h"
#include "GdiSlots.h"
#include "ImgList.h"
#include "ImgUtil.h"
#include "ProbePixels.h"
#include "WinSkinDlg.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// Right and Bottom are exclusive, so Rect(24, 0, 100, 22) scans 76 by 22 pixels. Only exact colour
// matches count.
int CountPixels(TBitmap& bitmap, const TRect& area, const std::function<bool(TColor)>& match)
{
    int count = 0;
    for (int y = area.Top; y < area.Bottom; ++y)
        for (int x = area.Left; x < area.Right; ++x)
            if (match(bitmap.Canvas()->Pixels(x, y)))
                ++count;
    return count;
}

// ---- drawing one item --------------------------------------------------------------------

class MenuItemDrawing : public testing::Test {
protected:
    // These are the size of the target bitmap and of the item rectangle that every Draw uses.
    static constexpr int kWidth = 140, kHeight = 22;

    void SetUp() override
    {
        // The shared probe data must have finished loading before anything is drawn from it.
        ASSERT_FALSE(ProbeData().Loading());
        target.SetSize(kWidth, kHeight);
        // The item is created with popup as owner and added to its Items; tests later change the
        // popup's images and bidi mode and expect the drawing to follow.
        item = new TMenuItem(&popup);
        popup.Items()->Add(item);
        item->SetCaption("Open");
    }

    void Draw(bool selected)
    {
        items.DrawMenuItem(item, target.Canvas(), Rect(0, 0, kWidth, kHeight), selected);
    }
    // ColorToRGB turns the scheme value into plain RGB so it can equal a pixel read back from the
    // canvas.
    TColor Slot(TShemeColor slot) const { return ColorToRGB(ProbeData().Colors[slot]); }
    int Ink(TColor colour, const TRect& area)
    {
        return CountPixels(target, area, [&](TColor c) { return c == colour; });
    }

    TPopupMenu popup{nullptr};
    TMenuItem* item = nullptr;
    // The second argument is null here: no menu list. The background test at the end passes one.
    TSkinMenuItems items{&ProbeData(), nullptr};
    TBitmap target;
};

TEST_F(MenuItemDrawing, TheMenuItemFrameFollowsTheSelection)
{
    struct Case {
        bool selected;
        std::string centre, left, corner;
    };
    const Case cases[] = {
        {false, "MenuItem 1 centre", "MenuItem 1 left", "key"},
        {true, "MenuItem 4 centre", "MenuItem 4 left", "key"},
    };
    for (const Case& c : cases) {
        Draw(c.selected);
        // (kWidth - 20, middle) lies past the caption in the frame's centre stretch, and x = 1
        // lies in its left edge.
        EXPECT_EQ(Probe(target.Canvas()->Pixels(kWidth - 20, kHeight / 2)), c.centre) << c.selected;
        EXPECT_EQ(Probe(target.Canvas()->Pixels(1, kHeight / 2)), c.left) << c.selected;
        EXPECT_EQ(Probe(target.Canvas()->Pixels(0, 0)), c.corner) << c.selected;
    }
}

// Each state's text colour, where every one of them reads on the fills (so
// that none gives way to another).
TEST_F(MenuItemDrawing, TextColoursFollowSelectionAndEnabledState)
{
    // A separate copy lets the test change colours without touching the shared probe data.
    // Dropping MenuItem makes items lie on scheme fills, both set white so every text colour
    // reads.
    TSkinData data(nullptr);
    ASSERT_TRUE(data.LoadFromFile(PROBE_PACKAGE));
    data.MenuItem.reset();
    data.Colors[csMenubg] = data.Colors[csHilight] = RGB(255, 255, 255);
    // Hues apart, so that no edge of one is taken for another.
    data.Colors[csMenuText] = RGB(120, 0, 0);
    data.Colors[csHilightText] = RGB(0, 0, 140);
    data.Colors[csButtonShadow] = RGB(0, 100, 0);
    TSkinMenuItems plain(&data, nullptr);
    // Caption area: after the glyph column.
    const TRect text = Rect(24, 0, 100, kHeight);
    struct Case {
        const char* name;
        bool enabled, selected;
        TShemeColor ink;
    };
    const Case cases[] = {
        {"normal", true, false, csMenuText},
        {"selected", true, true, csHilightText},
        {"disabled", false, false, csButtonShadow},
        {"disabled and selected", false, true, csButtonShadow},
    };
    for (const Case& c : cases) {
        item->SetEnabled(c.enabled);
        plain.DrawMenuItem(item, target.Canvas(), Rect(0, 0, kWidth, kHeight), c.selected);
        // More than ten pixels of the state's own colour, and none of the other two, show that no
        // other colour replaced it.
        EXPECT_GT(Ink(data.Colors[c.ink], text), 10) << c.name;
        for (TShemeColor other : {csMenuText, csHilightText, csButtonShadow}) {
            if (other != c.ink) {
                EXPECT_EQ(Ink(data.Colors[other], text), 0) << c.name << " slot " << other;
            }
        }
    }
}

// A skin's text colour that cannot be read on what lies behind the item
// gives way to one that can: a highlighted item's to the menu's text colour,
// a normal item's to the highlight text colour, a disabled item's to the
// menu's text colour softened toward what lies behind; a colour that reads
// is kept, and when neither reads, the one that stands out more.
TEST_F(MenuItemDrawing, AnItemsTextColourThatCannotBeReadGivesWayToOneThatCan)
{
    TSkinData data(nullptr);
    ASSERT_TRUE(data.LoadFromFile(PROBE_PACKAGE));
    data.MenuItem.reset();  // items lie on the scheme's fills, which the cases set
    TSkinMenuItems plain(&data, nullptr);
    const TColor white = RGB(255, 255, 255), ink = RGB(34, 44, 50), pale = RGB(214, 236, 240), deep = RGB(0, 64, 128);
    const TColor mid = RGB(128, 128, 128);
    // The text colour, 60 % of it on white.
    const TColor softened = Blend(ink, white, 60);
    struct Case {
        const char* name;
        bool enabled, selected;
        TColor fill, hilightText, menuText, shadow;
        TColor expected;
    };
    // Each row sets the fill behind the item and the three text colours, then names the colour
    // that must appear. For example, white highlight text on the pale fill gives way to the menu
    // text colour ink.
    const Case cases[] = {
        {"highlighted, its text reads", true, true, deep, white, ink, ink, white},
        {"highlighted, its text does not read", true, true, pale, white, ink, ink, ink},
        {"normal, its text does not read", true, false, white, ink, RGB(240, 240, 240), ink, ink},
        {"disabled, its shadow reads", false, false, white, ink, ink, RGB(96, 96, 96), RGB(96, 96, 96)},
        {"disabled, its shadow does not read", false, false, white, ink, ink, RGB(200, 200, 200), softened},
        {"highlighted, neither reads, the skin's stands out more", true, true, mid, RGB(140, 140, 140),
         RGB(120, 120, 120), ink, RGB(140, 140, 140)},
        {"highlighted, neither reads, the other stands out more", true, true, mid, RGB(136, 136, 136),
         RGB(60, 60, 60), ink, RGB(60, 60, 60)},
    };
    const TRect text = Rect(24, 0, 100, kHeight);
    for (const Case& c : cases) {
        // Only the fill this state uses is set; a selected row writes csHilight, the others
        // csMenubg.
        data.Colors[c.selected ? csHilight : csMenubg] = c.fill;
        data.Colors[csHilightText] = c.hilightText;
        data.Colors[csMenuText] = c.menuText;
        data.Colors[csButtonShadow] = c.shadow;
        item->SetEnabled(c.enabled);
        plain.DrawMenuItem(item, target.Canvas(), Rect(0, 0, kWidth, kHeight), c.selected);
        EXPECT_GT(Ink(c.expected, text), 10) << c.name;
    }
}

TEST_F(MenuItemDrawing, ADisabledItemWhoseShadowIsTheTextColourIsGrey)
{
    TSkinData data(nullptr);
    ASSERT_TRUE(data.LoadFromFile(PROBE_PACKAGE));
    // The disabled colour now equals the menu text colour; the expectations below require
    // clGrayText in the caption and none of the menu text colour.
    data.Colors[csButtonShadow] = data.Colors[csMenuText];
    TSkinMenuItems grey(&data, nullptr);
    item->SetEnabled(false);
    grey.DrawMenuItem(item, target.Canvas(), Rect(0, 0, kWidth, kHeight), false);
    EXPECT_GT(Ink(ColorToRGB(clGrayText), Rect(24, 0, 100, kHeight)), 10);
    EXPECT_EQ(Ink(Slot(csMenuText), Rect(24, 0, 100, kHeight)), 0);
}

TEST_F(MenuItemDrawing, ShortcutTextIsRightAlignedElevenPixelsFromTheEnd)
{
    // The strip runs from x 70, past the caption "Open", to 11 pixels before the right edge. It
    // must be empty without a shortcut, inked with Ctrl+A, and the last 11 pixels must stay empty.
    const TRect keys = Rect(70, 0, kWidth - 11, kHeight);
    Draw(false);
    EXPECT_EQ(Ink(Slot(csMenuText), keys), 0);
    item->SetShortCut(ShortCut('A', TShiftState{ssCtrl}));
    Draw(false);
    EXPECT_GT(Ink(Slot(csMenuText), keys), 10);
    EXPECT_EQ(Ink(Slot(csMenuText), Rect(kWidth - 11, 0, kWidth, kHeight)), 0);
}

TEST_F(MenuItemDrawing, TheDefaultItemIsBold)
{
    Draw(false);
    // Bold strokes put more text-coloured pixels in the row than the plain draw.
    const int plain = Ink(Slot(csMenuText), Rect(0, 0, kWidth, kHeight));
    item->SetDefault(true);
    Draw(false);
    EXPECT_GT(Ink(Slot(csMenuText), Rect(0, 0, kWidth, kHeight)), plain);
}

TEST_F(MenuItemDrawing, TheGlyphColumnShowsTheImageOrTheCheckMark)
{
    TImageList images(nullptr);
    images.SetWidth(12);
    images.SetHeight(12);
    TBitmap picture;
    // The picture is a 12 by 12 lime square with no white in it, so masking keeps all of it and
    // 144 lime pixels mean the whole image was drawn.
    picture.SetSize(12, 12);
    picture.Canvas()->Brush()->SetColor(clLime);
    picture.Canvas()->FillRect(Rect(0, 0, 12, 12));
    images.AddMasked(&picture, clWhite);
    const TColor check = ColorToRGB(clBtnText);
    const TColor lime = clLime, shadow = ColorToRGB(clBtnShadow);
    // Glyph box: x from 1 + LeftWidth 4, y from 1.
    const TRect glyph = Rect(5, 1, 21, 17);
    struct Case {
        const char* name;
        bool withImages, checked, enabled;
        int imageIndex;
        TColor ink;
        int least;
    };
    // Index 1 is out of range for a list of one image, so the check mark shows (at least 6
    // button-text pixels). A disabled image shows all 144 pixels in the shadow colour. A least of
    // 0 requires no check ink at all.
    const Case cases[] = {
        {"checked, no image list", false, true, true, 0, check, 6},
        {"checked, index out of range", true, true, true, 1, check, 6},
        {"image", true, false, true, 0, lime, 144},
        {"checked image", true, true, true, 0, lime, 144},
        {"greyed image", true, false, false, 0, shadow, 144},
        {"unchecked, no image", false, false, true, 0, check, 0},
    };
    for (const Case& c : cases) {
        popup.SetImages(c.withImages ? &images : nullptr);
        item->SetImageIndex(c.imageIndex);
        item->SetChecked(c.checked);
        item->SetEnabled(c.enabled);
        Draw(false);
        const int ink = Ink(c.ink, glyph);
        if (c.least)
            EXPECT_GE(ink, c.least) << c.name;
        else
            EXPECT_EQ(ink, 0) << c.name;
    }
    // A checked image sits in a sunken box on the button-face pattern.
    popup.SetImages(&images);
    item->SetImageIndex(0);
    item->SetChecked(true);
    item->SetEnabled(true);
    Draw(false);
    // The sunken box has the shadow colour at its top-left corner and the highlight colour at its
    // bottom-right.
    EXPECT_EQ(target.Canvas()->Pixels(glyph.Left, glyph.Top), ColorToRGB(clBtnShadow));
    EXPECT_EQ(target.Canvas()->Pixels(glyph.Right - 1, glyph.Bottom - 1), ColorToRGB(clBtnHighlight));
    popup.SetImages(nullptr);
}

TEST_F(MenuItemDrawing, ARightToLeftMenuHasItsGlyphColumnAndCaptionOnTheRight)
{
    const TColor check = ColorToRGB(clBtnText);
    item->SetChecked(true);
    struct Case {
        TBiDiMode mode;
        TRect glyph, caption, empty;
    };
    // Glyph box 16 wide, 1 + LeftWidth 4 from the edge.
    const Case cases[] = {
        {bdLeftToRight, Rect(5, 1, 21, 17), Rect(24, 0, 70, kHeight), Rect(kWidth - 60, 0, kWidth, kHeight)},
        {bdRightToLeft, Rect(kWidth - 21, 1, kWidth - 5, 17), Rect(kWidth - 70, 0, kWidth - 24, kHeight),
         Rect(0, 0, 60, kHeight)},
    };
    // In right-to-left mode everything mirrors: the glyph box spans x 119 to 135, the caption 70
    // to 116, and the left 60 pixels stay empty of both caption and check mark.
    for (const Case& c : cases) {
        popup.SetBiDiMode(c.mode);
        Draw(false);
        EXPECT_GE(Ink(check, c.glyph), 6) << c.mode;
        EXPECT_GT(Ink(Slot(csMenuText), c.caption), 10) << c.mode;
        EXPECT_EQ(Ink(Slot(csMenuText), c.empty), 0) << c.mode;
        EXPECT_EQ(Ink(check, c.empty), 0) << c.mode;
    }
    popup.SetBiDiMode(bdLeftToRight);
}

TEST_F(MenuItemDrawing, TheSeparatorIsTheSecondFrameOverTheBackground)
{
    item->SetCaption("-");
    Draw(false);
    // The caption "-" makes a separator, drawn with frame 2.
    EXPECT_EQ(Probe(target.Canvas()->Pixels(kWidth / 2, kHeight / 2)), "MenuItem 2 centre");
    EXPECT_EQ(Probe(target.Canvas()->Pixels(1, kHeight / 2)), "MenuItem 2 left");
    // The frame's key-colour corners let the background through.
    EXPECT_EQ(target.Canvas()->Pixels(0, 0), Slot(csMenubg));
}

TEST_F(MenuItemDrawing, WithoutAMenuItemElementItemsLieOnTheSchemeColours)
{
    TSkinData data(nullptr);
    ASSERT_TRUE(data.LoadFromFile(PROBE_PACKAGE));
    data.MenuItem.reset();
    TSkinMenuItems plain(&data, nullptr);
    const TColor menu = ColorToRGB(data.Colors[csMenubg]), hilight = ColorToRGB(data.Colors[csHilight]);
    plain.DrawMenuItem(item, target.Canvas(), Rect(0, 0, kWidth, kHeight), false);
    // (kWidth - 5, 3) is clear of the caption, so it shows the bare fill: the menu colour when not
    // selected and the highlight colour when selected.
    EXPECT_EQ(target.Canvas()->Pixels(kWidth - 5, 3), menu);
    plain.DrawMenuItem(item, target.Canvas(), Rect(0, 0, kWidth, kHeight), true);
    EXPECT_EQ(target.Canvas()->Pixels(kWidth - 5, 3), hilight);
    // The separator is an etched line 4 pixels below the row's top.
    item->SetCaption("-");
    plain.DrawMenuItem(item, target.Canvas(), Rect(0, 0, kWidth, kHeight), false);
    EXPECT_EQ(target.Canvas()->Pixels(kWidth / 2, 4), ColorToRGB(clBtnShadow));
    EXPECT_EQ(target.Canvas()->Pixels(kWidth / 2, 5), ColorToRGB(clBtnHighlight));
    EXPECT_EQ(target.Canvas()->Pixels(kWidth / 2, 3), menu);
}

TEST_F(MenuItemDrawing, CheckedItemsDrawnOftenLeaveNoGdiObjectBehind)
{
    item->SetChecked(true);
    // This first draw happens before the count is taken, so GDI objects made once on first use are
    // not counted. After 500 alternating draws the free slot count must be unchanged.
    Draw(false);
    const int before = FreeGdiSlots();
    for (int i = 0; i < 500; ++i)
        Draw(i % 2 == 0);
    EXPECT_EQ(FreeGdiSlots(), before);
}

TEST_F(MenuItemDrawing, TheBackgroundComesFromTheMenuWindowUnderTheFrame)
{
    bool on = true;
    TSkinMenuList menus(on);
    TSkinMenuItems over(&ProbeData(), &menus);
    // A window standing in for the menu's: its skin assembles the picture.
    HWND window = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 60, 40, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(window);
    // Add gives the window its TWinSkinPopMenu, and the non-client paint message makes that skin
    // assemble its Background, checked non-empty below.
    TWinSkinPopMenu* skin = menus.Add(window, &ProbeData());
    SendMessageW(window, WM_NCPAINT, 1, 0);
    ASSERT_FALSE(skin->Background()->Empty());

    item->SetCaption("-");
    // The handle is taken before drawing so it can be compared with the menu the list recorded for
    // the window.
    const HMENU shownIn = popup.Handle();
    over.DrawMenuItem(item, target.Canvas(), Rect(0, 0, 50, kHeight), false);
    // The item told the list its menu; its key-colour corner shows the
    // background's pixel (3, 3): the frame's inside.
    EXPECT_EQ(skin->Menu(), shownIn);
    // The list finds the same background bitmap by menu handle, so GetMenuBg hands out the skin's
    // own Background.
    EXPECT_EQ(menus.GetMenuBg(shownIn), skin->Background());
    EXPECT_EQ(Probe(target.Canvas()->Pixels(0, 0)), "MenuBackground 1 centre");
    menus.Clear();
    DestroyWindow(window);
}

// ---- measuring -------------------------------------------------------------------------------

// A canvas in the menu font.
struct MenuFontCanvas {
    // A 1 by 1 bitmap is only a source of a canvas. The screen's menu font makes measurements
    // match those of real menus.
    MenuFontCanvas()
    {
        owner.SetSize(1, 1);
        owner.Canvas()->SetFont(Screen->MenuFont());
    }
    TCanvas* Get() { return owner.Canvas(); }
    TBitmap owner;
};

TEST(MenuItemMeasure, GlyphColumnWidthsAreAdded)
{
    TPopupMenu popup(nullptr);
    auto* item = new TMenuItem(&popup);
    popup.Items()->Add(item);
    item->SetCaption("Open");
    TImageList images(nullptr);
    TSkinMenuItems items(&ProbeData(), nullptr);
    MenuFontCanvas menuFont;
    TCanvas* canvas = menuFont.Get();

    int ownWidth = 0, ownHeight = 0;
    // This is the item's own size with no handler attached, and the base for the main-menu rows.
    item->MeasureItem(canvas, ownWidth, ownHeight);
    const int left = ProbeData().MenuItem->LeftWidth;
    struct Case {
        const char* name;
        bool popupHandler;
        TImageList* images;
        int width;
    };
    // The main menu adds LeftWidth plus 35 without images or plus 10 with them, to the item's own
    // width. The popup handler adds to the width it is given (100): plus 35, or plus 12 with
    // images. The popup handler keeps the given height of 17, and the main menu reports the item's
    // own height.
    const Case cases[] = {
        {"main menu", false, nullptr, ownWidth + left + 35},
        {"main menu with images", false, &images, ownWidth + left + 10},
        {"popup", true, nullptr, 100 + left + 35},
        {"popup with images", true, &images, 100 + left + 12},
    };
    for (const Case& c : cases) {
        popup.SetImages(c.images);
        int width = 100, height = 17;
        if (c.popupHandler) {
            items.MeasureItemPop(item, canvas, width, height);
            EXPECT_EQ(height, 17) << c.name;
        } else {
            item->OnMeasureItem = TMenuMeasureItemEvent(&items, &TSkinMenuItems::MeasureItem);
            item->MeasureItem(canvas, width, height);
            // The handler must still be set after the call, so measuring through it leaves the
            // item as it found it.
            EXPECT_TRUE(item->OnMeasureItem) << c.name << ": the handler is attached again";
            EXPECT_EQ(height, ownHeight) << c.name;
        }
        EXPECT_EQ(width, c.width) << c.name;
    }
    popup.SetImages(nullptr);

    // Without skin data the popup handler leaves the width alone.
    TSkinMenuItems none(nullptr, nullptr);
    int width = 100, height = 17;
    // With null skin data the popup handler leaves the width at the 100 it was given.
    none.MeasureItemPop(item, canvas, width, height);
    EXPECT_EQ(width, 100);
}

TEST(MenuItemMeasure, AnEmptyCaptionOrALoneAmpersandIsMeasuredAsOneSpace)
{
    TMenuItem item(nullptr);
    TSkinMenuItems items(&ProbeData(), nullptr);
    MenuFontCanvas menuFont;
    TCanvas* canvas = menuFont.Get();
    // With DT_CALCRECT, DoDrawText only sizes r, so the width read back is the measured text
    // width.
    auto measure = [&](const AnsiString& text) {
        TRect r(0, 0, 200, 20);
        items.DoDrawText(&item, canvas, text, r, false, DT_CALCRECT | DT_SINGLELINE);
        return r.Width();
    };
    const int space = measure(" ");
    EXPECT_GT(space, 0);
    EXPECT_EQ(measure(""), space);
    EXPECT_EQ(measure("&"), space);
    // "&&" stands for a literal ampersand rather than an empty accelerator, so it measures as real
    // text.
    EXPECT_GT(measure("&&"), 0);
}

// ---- toolbars -----------------------------------------------------------------------------------

TEST(ToolBarSkin, TheButtonFrameFollowsTheFirstMatchingState)
{
    struct Case {
        TCustomDrawState state;
        int frame;
    };
    // The frame follows a precedence: selected (2), then hot or focused (4), then grayed or
    // disabled (0), then default (1). Hot with disabled still gives 4, grayed with default gives
    // 0, and checked alone or no state gives 0.
    const Case cases[] = {
        {{cdsSelected, cdsHot, cdsDefault}, 2},
        {{cdsHot, cdsDisabled}, 4},
        {{cdsFocused}, 4},
        {{cdsGrayed, cdsDefault}, 0},
        {{cdsDisabled}, 0},
        {{cdsDefault}, 1},
        {{cdsChecked}, 0},
        {{}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TSkinMenuItems::ToolBarButtonFrame(c.state), c.frame) << c.state.Bits();
}

TEST(ToolBarSkin, ButtonsAndBackgroundComeFromTheSkinUnlessAnOptionKeepsThemOut)
{
    TSkinData data(nullptr);
    ASSERT_TRUE(data.LoadFromFile(PROBE_PACKAGE));
    TSkinMenuItems items(&data, nullptr);
    TBitmap target;
    target.SetSize(40, 30);
    auto clear = [&] {
        target.Canvas()->Brush()->SetColor(clBlack);
        // The black fill marks untouched pixels. A Probe result of "-" means the centre was not
        // painted from the skin.
        target.Canvas()->FillRect(Rect(0, 0, 40, 30));
    };
    struct Case {
        const char* name;
        TCustomDrawState state;
        bool skinned;
        TSkinOptions options;
        std::string centre;
    };
    // Checked alone, a form not yet skinned, and the xoToolbarButton option each leave the button
    // undrawn.
    const Case cases[] = {
        {"pressed", {cdsSelected}, true, {}, "Buttons 2 centre"},
        {"hot", {cdsHot}, true, {}, "Buttons 4 centre"},
        {"default", {cdsDefault}, true, {}, "Buttons 1 centre"},
        {"only checked", {cdsChecked}, true, {}, "-"},
        {"form not skinned yet", {cdsSelected}, false, {}, "-"},
        {"xoToolbarButton", {cdsSelected}, true, {xoToolbarButton}, "-"},
    };
    for (const Case& c : cases) {
        data.SetOptions(c.options);
        clear();
        items.ToolBarDrawButton(target.Canvas(), Rect(0, 0, 40, 30), c.state, c.skinned);
        EXPECT_EQ(Probe(target.Canvas()->Pixels(20, 15)), c.centre) << c.name;
        // Even when the skin draws, the corner pixel of the bounds must still be black.
        EXPECT_EQ(target.Canvas()->Pixels(0, 0), clBlack) << c.name << ": the bounds' outer pixel stays";
    }

    // The skin's pressed text colour, when it gives one, becomes the font's.
    data.SetOptions({});
    // The Given flag is what makes the colour apply; the colour alone is not checked here.
    data.Buttons->PressedColour2Given = true;
    data.Buttons->PressedColour2 = clRed;
    items.ToolBarDrawButton(target.Canvas(), Rect(0, 0, 40, 30), {cdsSelected}, true);
    EXPECT_EQ(target.Canvas()->Font()->Color(), clRed);

    ASSERT_TRUE(data.Toolbar);
    // top is the toolbar map's top-left pixel. Without options the background's top row shows it,
    // and with xoToolbarBK the target stays black.
    const TColor top = data.Toolbar->Map->Canvas()->Pixels(0, 0);
    data.SetOptions({xoToolbarBK});
    clear();
    items.ToolBarDrawBackground(target.Canvas(), Rect(0, 0, 40, 30));
    EXPECT_EQ(target.Canvas()->Pixels(20, 0), clBlack);
    data.SetOptions({});
    items.ToolBarDrawBackground(target.Canvas(), Rect(0, 0, 40, 30));
    EXPECT_EQ(target.Canvas()->Pixels(20, 0), top);
}

// ---- owner draw switching -------------------------------------------------------------------

TEST(MenuOwnerDraw, PopupAndMainMenusAreSwitchedToTheSkinsHandlersAndBack)
{
    TSkinData data(nullptr);
    TSkinMenuItems items(&data, nullptr);
    auto form = std::make_unique<TForm>(Application);
    auto* popup = new TPopupMenu(form.get());
    auto* skipped = new TPopupMenu(form.get());
    // A menu whose tag equals DisableTag is skipped when the skin switches menus on.
    skipped->SetTag(data.DisableTag());
    auto* main = new TMainMenu(form.get());
    auto* file = new TMenuItem(form.get());
    auto* open = new TMenuItem(form.get());
    auto* ownDrawn = new TMenuItem(form.get());
    auto* copy = new TMenuItem(form.get());
    auto* deep = new TMenuItem(form.get());
    auto* other = new TMenuItem(form.get());
    main->Items()->Add(file);
    file->Add(open);
    file->Add(ownDrawn);
    popup->Items()->Add(copy);
    copy->Add(deep);
    skipped->Items()->Add(other);
    // No-op handlers whose identity the later checks compare, to prove that the application's own
    // handlers are given back.
    struct Own {
        void Draw(TObject*, TCanvas*, TRect, bool) {}
        void Measure(TObject*, TCanvas*, int&, int&) {}
    } own;
    ownDrawn->OnDrawItem = TMenuDrawItemEvent(&own, &Own::Draw);
    deep->OnMeasureItem = TMenuMeasureItemEvent(&own, &Own::Measure);

    // Switching on makes popup and main menus owner-drawn and gives nested items both handlers.
    // Items on the bar itself are left alone, and an item with its own draw handler gets no
    // measure handler.
    items.InitPopMenu(form.get(), true);
    items.InitMainMenu(form.get(), true);
    EXPECT_TRUE(popup->OwnerDraw());
    EXPECT_FALSE(skipped->OwnerDraw()) << "a menu tagged with DisableTag";
    EXPECT_FALSE(other->OnDrawItem);
    EXPECT_TRUE(copy->OnDrawItem && copy->OnMeasureItem);
    EXPECT_TRUE(deep->OnDrawItem);
    EXPECT_TRUE(main->OwnerDraw());
    EXPECT_FALSE(file->OnDrawItem) << "the bar's own items are left alone";
    EXPECT_TRUE(open->OnDrawItem && open->OnMeasureItem);
    EXPECT_FALSE(ownDrawn->OnMeasureItem) << "an item drawn by its own handler keeps it";

    // The skin's handlers draw: the popup item measures wider than itself.
    TBitmap canvasOwner;
    canvasOwner.SetSize(1, 1);
    int width = 0, height = 0;
    copy->SetCaption("Copy");
    copy->MeasureItem(canvasOwner.Canvas(), width, height);
    int plainWidth = 0;
    TMenuItem plain(nullptr);
    plain.SetCaption("Copy");
    plain.MeasureItem(canvasOwner.Canvas(), plainWidth, height);
    EXPECT_EQ(width, plainWidth + 35);

    // Switching off clears the owner-draw flags and the skin's handlers, and puts back any handler
    // the application had set before.
    items.InitPopMenu(form.get(), false);
    items.InitMainMenu(form.get(), false);
    EXPECT_FALSE(popup->OwnerDraw());
    EXPECT_FALSE(main->OwnerDraw());
    EXPECT_FALSE(copy->OnDrawItem || copy->OnMeasureItem || deep->OnDrawItem);
    EXPECT_FALSE(open->OnDrawItem || open->OnMeasureItem);
    // What the application's items had is theirs again.
    EXPECT_TRUE(deep->OnMeasureItem == TMenuMeasureItemEvent(&own, &Own::Measure));
    EXPECT_TRUE(ownDrawn->OnDrawItem == TMenuDrawItemEvent(&own, &Own::Draw));

    // An application's own drawing of a popup item and its menu's owner
    // drawing come back after the skin drew them.
    popup->SetOwnerDraw(true);
    copy->OnDrawItem = TMenuDrawItemEvent(&own, &Own::Draw);
    // While the skin is on, its DrawMenuItem replaces the application's handler. Switching off
    // restores both that handler and the popup's earlier OwnerDraw true.
    items.InitPopMenu(form.get(), true);
    EXPECT_TRUE(copy->OnDrawItem == TMenuDrawItemEvent(&items, &TSkinMenuItems::DrawMenuItem));
    items.InitPopMenu(form.get(), false);
    EXPECT_TRUE(popup->OwnerDraw());
    EXPECT_TRUE(copy->OnDrawItem == TMenuDrawItemEvent(&own, &Own::Draw));
    popup->SetOwnerDraw(false);
    copy->OnDrawItem = {};

    // Without xcPopupMenu popup menus are left alone.
    data.SetSkinControls(TSkinControlTypes{xcMainMenu});
    items.InitPopMenu(form.get(), true);
    EXPECT_FALSE(popup->OwnerDraw());

    // InitToolbarMenu takes a single item and switches it and its children, unlike the form-wide
    // calls above.
    items.InitToolbarMenu(file, true);
    EXPECT_TRUE(file->OnDrawItem && open->OnDrawItem && open->OnMeasureItem);
    items.InitToolbarMenu(file, false);
    EXPECT_FALSE(file->OnDrawItem || open->OnDrawItem);
    EXPECT_FALSE(open->OnMeasureItem) << "switching off gives the measure handler back too";
}

}  // namespace
