// The tab skins with the probe skin: tabs drawn from the Tabs picture in
// each state and on each side, the frame round the pages, selection by
// click and Ctrl+Tab kept, the scroll arrows skinned and scrolling, and the
// close buttons of a page control freeing the right page.
#include "WinSubClassTab.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "ComCtrls.h"
#include "ProbePixels.h"
#include "StdCtrls.h"
#include "Tabs.h"
#include "SkinFormTest.h"
#include "WinSubClassRange.h"
#include "WindowsTestSupport.h"

namespace {

// Reads the client pixel and decodes the probe skin's colour into the element id, frame and slice
// that painted it.
ProbeSkin::TProbeHit HitAt(HWND window, int x, int y) { return ProbeSkin::Decode(ClientPixel(window, x, y)); }

// The item's rectangle in the tab control's client coordinates; r stays all zero if the message
// fails.
RECT ItemRect(HWND tabs, int index)
{
    RECT r{};
    SendMessageW(tabs, TCM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
    return r;
}

TEST(TabPages, ATabsPageCountsOnlyPagesWhoseTabIsVisible)
{
    // Pages 0 to 3 with page 1's tab hidden: visible tab 1 is page 2 and tab 2 is page 3, while
    // tab 3 and -1 lie outside the visible tabs and give -1.
    const std::vector<bool> visible{true, false, true, true};
    const struct {
        int tab, page;
    } cases[] = {{0, 0}, {1, 2}, {2, 3}, {3, -1}, {-1, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(PageIndexOfTab(visible, c.tab), c.page) << c.tab;
    EXPECT_EQ(PageIndexOfTab({false, false}, 0), -1);
}

TEST(TabGeometry, PositionStripAndLyingPlacesFollowTheSide)
{
    const struct {
        DWORD style;
        int position;
    } styles[] = {{0, 0},
                  {TCS_BOTTOM, 1},
                  {TCS_VERTICAL, 2},
                  {TCS_VERTICAL | TCS_RIGHT, 3}};
    // Top is 0, TCS_BOTTOM is 1, TCS_VERTICAL (left) is 2, and TCS_VERTICAL | TCS_RIGHT is 3.
    for (const auto& s : styles)
        EXPECT_EQ(TSkinTab::TabPositionOf(s.style), s.position) << std::hex << s.style;

    const TRect client(0, 0, 300, 200);
    const TRect display(30, 10, 290, 190);
    // With the tabs on the left (2), the display area (30, 10, 290, 190) grows by 4 on each side,
    // except one pixel less on the tabs' side: Left = 30 - 4 + 1 = 27, Top = 10 - 4 = 6.
    const TRect pane = TabPaneRect(client, display, 2);
    EXPECT_EQ(pane.Left, 27) << "4 pixels round the display area, 1 off the tabs";
    EXPECT_EQ(pane.Top, 6);
    // The left strip runs from the client's left edge to the pane's left (27), over the client's
    // full height (200).
    const TRect strip = TabStripRect(client, pane, 2);
    EXPECT_EQ(strip.Right, 27);
    EXPECT_EQ(strip.Bottom, 200);
    // A left tab at (2, 10)-(25, 60) lies, before the strip is turned
    // counter-clockwise, at the far end of a 200 x 27 strip.
    const TRect lying = ToLyingStrip(TRect(2, 10, 25, 60), strip, 2);
    // The strip is 27 wide and 200 tall, so it lies as 200 x 27. Tab y 10..60 becomes x 200 - 60 =
    // 140 .. 200 - 10 = 190, and tab x 2..25 becomes y 2..25.
    EXPECT_EQ(lying.Left, 140);
    EXPECT_EQ(lying.Top, 2);
    EXPECT_EQ(lying.Right, 190);
    EXPECT_EQ(lying.Bottom, 25);
    // For a right strip at x 273..300, tab y 10..60 stays x 10..60 and tab x 275..298 becomes y
    // 275 - 273 = 2 .. 298 - 273 = 25.
    const TRect right = ToLyingStrip(TRect(275, 10, 298, 60), TRect(273, 0, 300, 200), 3);
    EXPECT_EQ(right.Left, 10);
    EXPECT_EQ(right.Top, 2);
    EXPECT_EQ(right.Right, 60);
    EXPECT_EQ(right.Bottom, 25);
}

class TabSkinTest : public SkinFormTest {
protected:
    void SetUp() override
    {
        SkinFormTest::SetUp();
        form->SetBounds(60, 60, 460, 320);
        form->SetCaption("标签页");
        pages = new TPageControl(form);
        pages->SetParent(form);
        pages->SetBounds(20, 20, 360, 220);
        for (const char* caption : {"串口", "网络", "无线", "其他"}) {
            auto* page = new TTabSheet(form);
            page->SetPageControl(pages);
            page->SetCaption(caption);
            sheets.push_back(page);
        }
    }
    TSkinTab* Skin()
    {
        // A new TSkinTab on the page control, fed the probe skin's data, then messages are pumped
        // so it paints before any pixel is read.
        auto* skin = new TSkinTab(pages);
        skin->Init(nullptr, &ProbeData(), nullptr, false);
        PumpFor(30);
        return skin;
    }
    HWND Tabs() { return pages->Handle(); }
    // Element and frame of a tab's face, beside its caption.
    std::pair<int, int> TabFace(int index)
    {
        const RECT r = ItemRect(Tabs(), index);
        // Samples 6 pixels in from the tab's left on its vertical middle, beside the caption
        // rather than on its text.
        const ProbeSkin::TProbeHit hit = HitAt(Tabs(), r.left + 6, (r.top + r.bottom) / 2);
        return {hit.Id, hit.Frame};
    }
    void ClickTab(int index)
    {
        const RECT r = ItemRect(Tabs(), index);
        // ItemRect is in the control's client coordinates, so the point is turned into screen
        // coordinates for the simulated click.
        const TPoint p = pages->ClientToScreen(TPoint(r.left + 6, (r.top + r.bottom) / 2));
        UserClickAt(p.X, p.Y);
        PumpFor(150);
    }

    TPageControl* pages = nullptr;
    std::vector<TTabSheet*> sheets;
    const int tabsId = ProbeElementId("Tabs", "Image");
};

TEST_F(TabSkinTest, TabsAreDrawnFromTheTabsPictureAndFollowClicksAndCtrlTab)
{
    ShowAndSettle();
    Skin();
    // The current tab shows frame 2 of the Tabs picture and the others frame 1; the frames follow
    // the selection below.
    EXPECT_EQ(TabFace(0), std::make_pair(tabsId, 2)) << "current";
    for (int i : {1, 2, 3})
        EXPECT_EQ(TabFace(i), std::make_pair(tabsId, 1)) << i;

    ClickTab(2);
    EXPECT_EQ(pages->ActivePage(), sheets[2]);
    EXPECT_EQ(TabFace(2), std::make_pair(tabsId, 2));
    EXPECT_EQ(TabFace(0), std::make_pair(tabsId, 1));

    // The control needs focus for Ctrl+Tab to reach it.
    pages->SetFocus();
    PumpFor(30);
    const struct {
        bool shift;
        int page;
    } keys[] = {{false, 3}, {false, 0}, {true, 3}};
    for (const auto& k : keys) {
        // At most six events: Ctrl, optionally Shift, and Tab pressed, then released in reverse
        // order.
        INPUT input[6]{};
        int n = 0;
        auto key = [&](WORD vk, bool up) {
            input[n].type = INPUT_KEYBOARD;
            input[n].ki.wVk = vk;
            input[n++].ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
        };
        key(VK_CONTROL, false);
        if (k.shift)
            key(VK_SHIFT, false);
        key(VK_TAB, false);
        key(VK_TAB, true);
        if (k.shift)
            key(VK_SHIFT, true);
        key(VK_CONTROL, true);
        SendInput(static_cast<UINT>(n), input, sizeof(INPUT));
        PumpFor(150);
        EXPECT_EQ(pages->ActivePage(), sheets[static_cast<std::size_t>(k.page)]) << "Ctrl+Tab " << k.shift;
        EXPECT_EQ(TabFace(k.page), std::make_pair(tabsId, 2));
    }
}

TEST_F(TabSkinTest, FrameRoundThePagesComesFromTheBorderPicture)
{
    ShowAndSettle();
    Skin();
    RECT d{0, 0, pages->Width(), pages->Height()};
    // With FALSE, TCM_ADJUSTRECT turns the window rectangle into the display area, so the frame is
    // sampled just outside it: 3 pixels to the left and 2 below.
    SendMessageW(Tabs(), TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&d));
    const ProbeSkin::TProbeHit left = HitAt(Tabs(), d.left - 3, (d.top + d.bottom) / 2);
    EXPECT_EQ(left.Id, ProbeElementId("Tabs", "Border"));
    EXPECT_EQ(left.Slice, ProbeSkin::pslLeft);
    const ProbeSkin::TProbeHit bottom = HitAt(Tabs(), (d.left + d.right) / 2, d.bottom + 2);
    EXPECT_EQ(bottom.Id, ProbeElementId("Tabs", "Border"));
    EXPECT_EQ(bottom.Slice, ProbeSkin::pslBottom);
}

TEST_F(TabSkinTest, TabsOnEachSideShowThePictureTurnedTowardsThatSide)
{
    // The picture's top edge is the tab's outer side.
    const struct {
        TTabPosition position;
        const char* name;
    } cases[] = {{tpTop, "top"}, {tpBottom, "bottom"}, {tpLeft, "left"}, {tpRight, "right"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        pages->SetTabPosition(c.position);
        ShowAndSettle();
        // A new skin for each side, deleted at the end of the round, so only one skin paints the
        // control at a time.
        auto* skin = Skin();
        const RECT r = ItemRect(Tabs(), 1);
        const int midX = (r.left + r.right) / 2, midY = (r.top + r.bottom) / 2;
        // The outer edge is one pixel inside the item's top or left edge, and two inside its right
        // or bottom edge.
        POINT outer{midX, r.top + 1};
        if (c.position == tpBottom)
            outer = {midX, r.bottom - 2};
        else if (c.position == tpLeft)
            outer = {r.left + 1, midY};
        else if (c.position == tpRight)
            outer = {r.right - 2, midY};
        const ProbeSkin::TProbeHit hit = HitAt(Tabs(), outer.x, outer.y);
        EXPECT_EQ(hit.Id, tabsId);
        EXPECT_EQ(hit.Frame, 1);
        EXPECT_EQ(hit.Slice, ProbeSkin::pslTop);
        delete skin;
    }
}

// Records the close questions reaching the form and answers them, for its
// own life.
struct CloseQuestions {
    // Replaces the form's WindowProc with Proc and puts the saved one back in the destructor, so
    // the object must not outlive the form.
    explicit CloseQuestions(TForm* f) : form(f), saved(f->WindowProc)
    {
        form->WindowProc = TWndMethod(this, &CloseQuestions::Proc);
    }
    ~CloseQuestions() { form->WindowProc = saved; }
    TForm* form;
    TWndMethod saved;
    LRESULT answer = 0;
    std::vector<std::pair<WPARAM, LPARAM>> asked;
    void Proc(TMessage& message)
    {
        // Only CN_SkinTabClose is taken. WParam is the tab control's handle and LParam the visible
        // tab's index, as the test below checks; answer becomes the result.
        if (message.Msg == CN_SkinTabClose) {
            asked.emplace_back(message.WParam, message.LParam);
            message.Result = answer;
            return;
        }
        saved(message);
    }
};

TEST_F(TabSkinTest, ACrossFreesThePageOfItsTabPastHiddenPages)
{
    // Tag 7777 turns the crosses on, as the next test shows. Hiding sheet 1 makes visible tab 2
    // stand for page 3.
    pages->SetTag(7777);
    sheets[1]->SetTabVisible(false);
    ShowAndSettle();
    auto* skin = Skin();
    ASSERT_TRUE(skin->CloseButtons());
    CloseQuestions questions(form);

    // Tabs: 串口, 无线, 其他. The cross of the third one.
    auto clickCross = [&](int tab) {
        const TRect cross = TSkinTab::CloseRect(TRect(ItemRect(Tabs(), tab)));
        const TPoint p = pages->ClientToScreen(TPoint(cross.Left + 3, cross.Top + 3));
        UserClickAt(p.X, p.Y);
        PumpFor(150);
    };
    const TRect cross = TSkinTab::CloseRect(TRect(ItemRect(Tabs(), 2)));
    // The cross is checked in the button-text colour of the probe skin before any click.
    EXPECT_EQ(ClientPixel(Tabs(), cross.Left + 2, cross.Top + 2), ColorToRGB(ProbeData().Colors[csButtonText]))
        << "the cross is drawn";

    questions.answer = 1;
    clickCross(2);
    ASSERT_EQ(questions.asked.size(), 1u);
    EXPECT_EQ(questions.asked[0].first, reinterpret_cast<WPARAM>(Tabs()));
    EXPECT_EQ(questions.asked[0].second, 2);
    // The click on the cross is taken by the skin: the page stays and the selection stays on sheet
    // 0.
    EXPECT_EQ(pages->PageCount(), 4) << "an answer other than 0 keeps the page";
    EXPECT_EQ(pages->ActivePage(), sheets[0]) << "the click does not reach the tabs";

    questions.answer = 0;
    // Answer 0 lets the skin free the page of visible tab 2, which is sheet 3, "其他", not the
    // hidden "网络".
    clickCross(2);
    ASSERT_EQ(pages->PageCount(), 3);
    EXPECT_EQ(pages->Pages(0)->Caption(), "串口");
    EXPECT_EQ(pages->Pages(1)->Caption(), "网络") << "the hidden page stays";
    EXPECT_EQ(pages->Pages(2)->Caption(), "无线");
    EXPECT_EQ(pages->ActivePage(), pages->Pages(0));
}

TEST_F(TabSkinTest, OnlyATopPageControlWithTag7777HasCrosses)
{
    const struct {
        int tag;
        TTabPosition position;
        bool crosses;
    } cases[] = {{7777, tpTop, true}, {0, tpTop, false}, {7777, tpBottom, false}};
    ShowAndSettle();
    for (const auto& c : cases) {
        pages->SetTag(c.tag);
        pages->SetTabPosition(c.position);
        auto* skin = Skin();
        EXPECT_EQ(skin->CloseButtons(), c.crosses) << c.tag << " " << c.position;
        delete skin;
    }
}

TEST_F(TabSkinTest, ScrollArrowsAreSkinnedAndScrollTheTabs)
{
    // Eight tabs in 160 pixels cannot all fit, so the control makes its up-down child.
    pages->SetWidth(160);
    for (const char* caption : {"第五页", "第六页", "第七页", "第八页"}) {
        auto* page = new TTabSheet(form);
        page->SetPageControl(pages);
        page->SetCaption(caption);
    }
    ShowAndSettle();
    auto* skin = Skin();
    HWND arrows = FindWindowExW(Tabs(), nullptr, UPDOWN_CLASSW, nullptr);
    ASSERT_NE(arrows, nullptr) << "eight tabs do not fit in 160 pixels";
    ASSERT_NE(skin->UpDownSkin(), nullptr);
    EXPECT_EQ(skin->UpDownSkin()->Handle(), arrows);
    RECT a;
    GetWindowRect(arrows, &a);
    // Sampled 3 pixels in from the arrows' left edge on their middle row, in screen coordinates,
    // since the arrows are a window of their own.
    EXPECT_EQ(ProbeSkin::Decode(ScreenPixel(arrows, 3, (a.bottom - a.top) / 2)).Id, ProbeElementId("UpDown.Horz", "Image"));

    const RECT before = ItemRect(Tabs(), 1);
    // A click near the arrows' right end moves the tabs, so tab 1's left edge must decrease.
    UserClickAt(a.right - 4, (a.top + a.bottom) / 2);
    PumpFor(150);
    const RECT after = ItemRect(Tabs(), 1);
    EXPECT_LT(after.left, before.left) << "the tabs scrolled to the left";
    EXPECT_EQ(TabFace(1), std::make_pair(tabsId, 1)) << "drawn where it is now";
}

TEST_F(TabSkinTest, BareTabControlIsDrawnToo)
{
    ShowAndSettle();
    // A tab control made straight through the API with no VCL control behind it, skinned through
    // Inithwnd.
    HWND bare = CreateWindowExW(0, WC_TABCONTROLW, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 20, 20, 300, 150,
                                form->Handle(), nullptr, nullptr, nullptr);
    for (const wchar_t* text : {L"甲", L"乙"}) {
        TCITEMW item{};
        item.mask = TCIF_TEXT;
        item.pszText = const_cast<wchar_t*>(text);
        SendMessageW(bare, TCM_INSERTITEMW, 9, reinterpret_cast<LPARAM>(&item));
    }
    BringWindowToTop(bare);
    auto* skin = new TSkinTab(nullptr);
    skin->Inithwnd(bare, &ProbeData(), nullptr, nullptr);
    UpdateWindow(bare);
    const RECT r = ItemRect(bare, 1);
    EXPECT_EQ(HitAt(bare, r.left + 6, (r.top + r.bottom) / 2).Id, tabsId);
    // A bare tab control gets no crosses.
    EXPECT_FALSE(skin->CloseButtons());
    delete skin;
    DestroyWindow(bare);
}

TEST_F(TabSkinTest, ActivatingTheFormSkinGivesPageControlAndBareTabsTheTabSkin)
{
    ShowAndSettle();
    HWND bare = CreateWindowExW(0, WC_TABCONTROLW, L"", WS_CHILD | WS_VISIBLE, 20, 250, 200, 40, form->Handle(),
                                nullptr, nullptr, nullptr);
    // Activating the form skin attaches a TSkinTab to the page control. The test expects Kind 0
    // here and Kind 2 for the TTabControl further down.
    TWinSkinForm* formSkin = ActivateFormSkin();
    TSkinControl* skin = SkinOf(formSkin, pages);
    ASSERT_NE(skin, nullptr);
    EXPECT_EQ(skin->ClassName(), "TSkinTab");
    EXPECT_EQ(skin->Kind, 0);
    EXPECT_EQ(TabFace(0), std::make_pair(tabsId, 2));
    // A tab control made after activation is skinned only once it is added by handle.
    formSkin->AddControlh(bare);
    TSkinControl* bareSkin = formSkin->Lookupcontrol(bare);
    ASSERT_NE(bareSkin, nullptr);
    EXPECT_EQ(bareSkin->ClassName(), "TSkinTab");
}

// Counts OnChange calls, so a skinned click can be shown to fire the event exactly once.
struct TabChanges {
    int count = 0;
    void Changed(TObject*) { ++count; }
};

TEST_F(TabSkinTest, ATabControlsWindowlessChildrenArePaintedOverTheFrame)
{
    auto* tabs = new TTabControl(form);
    tabs->SetParent(form);
    tabs->SetBounds(20, 20, 360, 220);
    tabs->Tabs()->Add("甲");
    tabs->Tabs()->Add("乙");
    auto* label = new TLabel(form);
    label->SetParent(tabs);
    // An opaque red label is a windowless child, painted by the tab control. Pixel (50, 70) lies
    // inside its bounds (40..100, 60..80).
    label->SetTransparent(false);
    label->SetColor(clRed);
    label->SetBounds(40, 60, 60, 20);
    // The page control has the same bounds, so it is hidden to keep it from covering the tab
    // control.
    pages->SetVisible(false);
    TabChanges changes;
    tabs->OnChange = TNotifyEvent(&changes, &TabChanges::Changed);
    TWinSkinForm* formSkin = ActivateFormSkin();
    TSkinControl* skin = SkinOf(formSkin, tabs);
    ASSERT_NE(skin, nullptr);
    EXPECT_EQ(skin->ClassName(), "TSkinTab");
    EXPECT_EQ(skin->Kind, 2);
    HWND h = tabs->Handle();
    skin->Invalidate();
    EXPECT_EQ(ClientPixel(h, 50, 70), ColorToRGB(clRed)) << "the label over the frame";
    // Row 10 inside tab 0, the current tab, shows frame 2.
    EXPECT_EQ(HitAt(h, ItemRect(h, 0).left + 6, 10).Frame, 2);

    const RECT second = ItemRect(h, 1);
    const TPoint p = tabs->ClientToScreen(TPoint(second.left + 6, (second.top + second.bottom) / 2));
    UserClickAt(p.X, p.Y);
    PumpFor(150);
    EXPECT_EQ(tabs->TabIndex(), 1);
    // The click selects tab 1, fires one OnChange, and the tab repaints as current.
    EXPECT_EQ(changes.count, 1);
    EXPECT_EQ(HitAt(h, second.left + 6, (second.top + second.bottom) / 2).Frame, 2);
}

// ---- the tab set -------------------------------------------------------------------------

// Whether a pixel of the area comes close to the colour (text edges are
// smoothed: few of its pixels carry the exact colour).
bool ShowsNear(HWND window, const TRect& area, COLORREF colour)
{
    HDC dc = GetDC(window);
    bool found = false;
    for (int y = area.Top; y < area.Bottom && !found; ++y)
        for (int x = area.Left; x < area.Right && !found; ++x) {
            const COLORREF c = GetPixel(dc, x, y);
            // Each channel must be within 0x18 of the colour; the loops stop at the first pixel
            // that is.
            found = std::abs(GetRValue(c) - GetRValue(colour)) < 0x18 &&
                    std::abs(GetGValue(c) - GetGValue(colour)) < 0x18 &&
                    std::abs(GetBValue(c) - GetBValue(colour)) < 0x18;
        }
    ReleaseDC(window, dc);
    return found;
}

class TabSetSkinTest : public SkinFormTest {
protected:
    void SetUp() override
    {
        SkinFormTest::SetUp();
        form->SetBounds(60, 60, 460, 200);
        tabSet = new TTabSet(form);
        tabSet->SetParent(form);
        tabSet->SetBounds(20, 20, 300, 24);
        for (const char* text : {"串口设置", "网络", "无线网络"})
            tabSet->Tabs()->Add(text);
        // Tab 1 starts as the current tab.
        tabSet->SetTabIndex(1);
    }
    TSkinTab31* Skin()
    {
        auto* skin = new TSkinTab31(tabSet);
        skin->Init(nullptr, &ProbeData(), nullptr, false);
        // Invalidated after attaching, so the whole tab set is painted again by the skin.
        tabSet->Invalidate();
        PumpFor(30);
        return skin;
    }
    // Tab i's place from the start margin, as wide as its text and 9.
    TRect TabRect(int i)
    {
        int left = tabSet->StartMargin();
        // Adds the widths of the tabs from FirstIndex up to i, so tabs scrolled off the start are
        // not counted.
        for (int k = tabSet->FirstIndex(); k < i; ++k)
            left += tabSet->TabWidth(k);
        return TRect(left, 0, left + tabSet->TabWidth(i), tabSet->Height());
    }
    TTabSet* tabSet = nullptr;
    const int tabsId = ProbeElementId("Tabs", "Image");
};

TEST_F(TabSetSkinTest, TabsHangFromTheTurnedPictureWithTheirTextInItsColours)
{
    ShowAndSettle();
    Skin();
    HWND h = tabSet->Handle();
    for (int i = 0; i < 3; ++i) {
        const TRect t = TabRect(i);
        const ProbeSkin::TProbeHit face = HitAt(h, t.Left + 2, t.Top + 8);
        EXPECT_EQ(face.Id, tabsId) << i;
        // The current tab (index 1) shows frame 2 and the others frame 1.
        EXPECT_EQ(face.Frame, i == 1 ? 2 : 1) << i;
        // The picture's top edge is the tab's lower, outer side.
        EXPECT_EQ(HitAt(h, t.Left + t.Width() / 2, t.Bottom - 2).Slice, ProbeSkin::pslTop) << i;
    }
    const TDataSkinBorder& tabs = *ProbeData().Tabs;
    EXPECT_TRUE(ShowsNear(h, TabRect(0), ColorToRGB(tabs.NormalColour2))) << "a tab's text";
    EXPECT_TRUE(ShowsNear(h, TabRect(1), ColorToRGB(tabs.MouseOverColour2))) << "the current tab's text";
    // The current tab's text uses the mouse-over colour, not the normal one.
    EXPECT_FALSE(ShowsNear(h, TabRect(1), ColorToRGB(tabs.NormalColour2)));

    UserClickAt(tabSet->ClientToScreen(TPoint(TabRect(2).Left + 4, 8)).X,
                tabSet->ClientToScreen(TPoint(TabRect(2).Left + 4, 8)).Y);
    PumpFor(150);
    EXPECT_EQ(tabSet->TabIndex(), 2) << "a click still chooses the tab";
    EXPECT_EQ(HitAt(h, TabRect(2).Left + 2, 8).Frame, 2);
}

// A tab's caption: read from the right, "!!Go" looks as "Go!!" read from
// the left; centred across its tab and lifted a pixel above the middle.
TEST_F(TabSetSkinTest, CaptionsReadInTheirOrderAndSitAPixelAboveTheMiddle)
{
    ShowAndSettle();
    tabSet->SetHeight(30);
    tabSet->Font()->SetSize(14);
    // Each call replaces the tab set's tabs with one current tab in the given reading order and
    // paints it with a fresh skin, deleted at once.
    auto paint = [&](const char* caption, TBiDiMode mode) {
        tabSet->Tabs()->Clear();
        tabSet->Tabs()->Add(caption);
        tabSet->SetTabIndex(0);
        tabSet->SetBiDiMode(mode);
        auto* skin = new TSkinTab31(tabSet);
        skin->Init(nullptr, &ProbeData(), nullptr, false);
        const SkinPicture picture = PaintedBySkin(skin, tabSet->Width(), tabSet->Height());
        delete skin;
        return picture;
    };
    const SkinPicture fromRight = paint("!!Go", bdRightToLeft);
    const SkinPicture reversed = paint("Go!!", bdLeftToRight);
    // Makes the next equality mean something: drawn left to right, the two captions look
    // different.
    EXPECT_NE(paint("!!Go", bdLeftToRight), reversed) << "the two orders look different";
    EXPECT_EQ(fromRight, reversed);

    // The same caption drawn plainly at the origin: its box and its ink.
    const COLORREF colour = ColorToRGB(ProbeData().Tabs->MouseOverColour2);
    TBitmap plain;
    plain.SetSize(200, 60);
    HDC dc = plain.Canvas()->Handle();
    SelectedFont font(dc, tabSet->Font()->Handle());
    SetTextColor(dc, colour);
    SetBkMode(dc, TRANSPARENT);
    RECT box{0, 0, 200, 60};
    // DT_CALCRECT only sizes the box to the text; the second call draws it at the origin.
    DrawTextW(dc, L"Go!!", 4, &box, DT_CALCRECT | DT_NOCLIP);
    DrawTextW(dc, L"Go!!", 4, &box, 0);
    SkinPicture reference;
    reference.Width = 200;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 200; ++x)
            reference.Pixels.push_back(GetPixel(dc, x, y));
    const TRect ink = reference.BoxOf(colour);
    ASSERT_LT(ink.Left, ink.Right) << "the plain caption has ink";
    // Centred in a tab 9 pixels wider than the text, from the start margin.
    const int left = tabSet->StartMargin() + 9 / 2;
    // For example, a 30-pixel tab set and a 16-pixel text box give (30 - 16) / 2 - 1 = 6.
    const int top = (tabSet->Height() - (box.bottom - box.top)) / 2 - 1;
    const TRect drawn = reversed.BoxOf(colour);
    EXPECT_EQ(drawn.Left, left + ink.Left);
    EXPECT_EQ(drawn.Top, top + ink.Top) << "a pixel above the middle";
    EXPECT_EQ(drawn.Bottom, top + ink.Bottom);
}

TEST_F(TabSetSkinTest, ATabThatDoesNotFitIsLeftOutWhole)
{
    const int fits = tabSet->StartMargin() + tabSet->TabWidth(0) + tabSet->TabWidth(1);
    // Room for tabs 0 and 1 and only half of tab 2 before the end margin, so tab 2 does not fit.
    tabSet->SetWidth(fits + tabSet->EndMargin() + tabSet->TabWidth(2) / 2);
    ShowAndSettle();
    ASSERT_GT(TabRect(2).Right, tabSet->TabsEnd());
    Skin();
    HWND h = tabSet->Handle();
    EXPECT_EQ(HitAt(h, TabRect(1).Left + 2, 8).Id, tabsId);
    // Every third pixel from just inside tab 2 to the control's right edge must show no part of
    // the Tabs picture.
    for (int x = TabRect(2).Left + 1; x < tabSet->Width(); x += 3)
        EXPECT_NE(HitAt(h, x, 8).Id, tabsId) << x;
}

TEST_F(TabSetSkinTest, TheScrollerIsSkinnedSideBySideAndMovesTheFirstTab)
{
    for (const char* text : {"第四", "第五", "第六", "第七"})
        tabSet->Tabs()->Add(text);
    // Seven tabs in 200 pixels bring up the scroller.
    tabSet->SetWidth(200);
    ShowAndSettle();
    ASSERT_TRUE(tabSet->Scroller()->Visible());
    auto* skin = Skin();
    ASSERT_NE(skin->ScrollerSkin(), nullptr);
    HWND arrows = tabSet->Scroller()->Handle();
    EXPECT_EQ(skin->ScrollerSkin()->Handle(), arrows);
    RECT a;
    GetWindowRect(arrows, &a);
    EXPECT_EQ(ProbeSkin::Decode(ScreenPixel(arrows, 0, (a.bottom - a.top) / 2)).Id, ProbeElementId("UpDown.Horz", "Image"));

    // Clicking 3 pixels in from the arrows' right end moves the first shown tab from 0 to 1.
    UserClickAt(a.right - 3, (a.top + a.bottom) / 2);
    PumpFor(150);
    EXPECT_EQ(tabSet->FirstIndex(), 1);
    // With FirstIndex 1, TabRect(1) begins at the start margin, and the current tab is drawn there
    // with frame 2.
    EXPECT_EQ(HitAt(tabSet->Handle(), TabRect(1).Left + 2, 8).Frame, 2) << "the current tab drawn first now";
}

TEST_F(TabSetSkinTest, ActivatingTheFormSkinGivesTheTabSetItsSkin)
{
    TWinSkinForm* formSkin = ActivateFormSkin();
    // Activation alone must find and skin the tab set, looked up here by its window handle.
    TSkinControl* skin = formSkin->Lookupcontrol(tabSet->Handle());
    ASSERT_NE(skin, nullptr);
    EXPECT_EQ(skin->ClassName(), "TSkinTab31");
    EXPECT_EQ(HitAt(tabSet->Handle(), TabRect(1).Left + 2, 8).Frame, 2);
}

}  // namespace

// A property setter makes the control's window anew; the new one is
// skinned as the old one was, and the skin on the old one goes.
TEST_F(TabSkinTest, AWindowMadeAnewByAPropertySetterIsSkinnedAgain)
{
    ShowAndSettle();
    TWinSkinForm* formSkin = ActivateFormSkin();
    ASSERT_NE(SkinOf(formSkin, pages), nullptr);
    ASSERT_EQ(TabFace(0), std::make_pair(tabsId, 2));
    // Every position change is compared with the first handle: each window made anew must differ
    // from it.
    const HWND before = Tabs();
    for (TTabPosition position : {tpBottom, tpTop}) {
        pages->SetTabPosition(position);
        PumpFor(100);
        ASSERT_NE(Tabs(), before) << "made anew";
        pages->Invalidate();
        PumpFor(50);
        EXPECT_EQ(TabFace(0), std::make_pair(tabsId, 2)) << "the tabs drawn from the skin again";
        // A skinned window answers CN_SkinQuery with 1, so this shows the new window is
        // subclassed.
        EXPECT_EQ(SendMessageW(Tabs(), CN_SkinQuery, 0, 0), 1);
        TSkinControl* skin = SkinOf(formSkin, pages);
        ASSERT_NE(skin, nullptr);
        EXPECT_EQ(skin->Handle(), Tabs());
        // Exactly one skin is listed for the page control, so the old window's skin is gone rather
        // than kept beside the new one.
        EXPECT_EQ(std::count_if(formSkin->ControlSkins().begin(), formSkin->ControlSkins().end(),
                                [&](TSkinControl* listed) { return listed->Control() == pages; }),
                  1)
            << "one skin for the control";
    }
}
