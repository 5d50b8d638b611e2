// The gallery: every control kind that the skin engine skins and every
// extra control is placed, in the states that matter; its skin chooser lists
// the stored skins and none, and switches every open window while it runs.
#include "ExtCtrls.h"
#include "GalleryTestSupport.h"
#include "Grids.h"
#include "ImButton.h"
#include "MPlayer.h"
#include "ProbeSkinColours.h"
#include "ScreenPixels.h"
#include "Tabs.h"
#include "TamrikPanel.h"
#include "ToolWin.h"
#include "ValidateEdit.h"
#include "WinSkinDlg.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

// Fixture whose tests all share one gallery window, shown once for the suite, so whatever a test
// leaves behind (skin, active page, focus, window size) is what the next test starts from. For
// that reason several tests choose skin 0 again before they end.
class Gallery : public ::testing::Test {
protected:
    // Shown once before the first test and kept static. Every TEST_F reads the same form pointer.
    static void SetUpTestSuite() { form = ShowGallery(); }
    // CloseGallery deletes the form and pumps messages briefly, so the window is gone before the
    // next suite starts.
    static void TearDownTestSuite() { CloseGallery(form); }

    // Every component of the window of that class for which the condition
    // holds.
    static int Count(const char* className, const std::function<bool(TComponent*)>& holds = nullptr)
    {
        // Counts only components the form owns, matching the class name exactly, so a subclass
        // never counts as its base. With no condition, every component of that class counts.
        int n = 0;
        for (int i = 0; i < form->ComponentCount(); ++i) {
            TComponent* c = form->Components(i);
            if (c->ClassName() == className && (!holds || holds(c)))
                ++n;
        }
        return n;
    }
    // Collects the distinct values that `value` reads from each component of that class. The
    // static_cast relies on the class name really naming T.
    template <class T>
    static std::set<int> Values(const char* className, int (*value)(T*))
    {
        std::set<int> values;
        for (int i = 0; i < form->ComponentCount(); ++i)
            if (form->Components(i)->ClassName() == className)
                values.insert(value(static_cast<T*>(form->Components(i))));
        return values;
    }
    // The skin engine answers CN_SkinQuery with 1 for a window it skins, so any other answer, 0
    // included, counts as unskinned.
    static bool Skinned(HWND window) { return SendMessageW(window, CN_SkinQuery, 0, 0) == 1; }

    static TGalleryForm* form;
};

TGalleryForm* Gallery::form = nullptr;

// Only ever called for kinds marked AlsoDisabled, all of which are controls, so the cast to
// TControl holds for them.
bool Disabled(TComponent* c) { return !static_cast<TControl*>(c)->Enabled(); }

TEST_F(Gallery, EveryControlKindIsPlacedEnabledAndDisabled)
{
    // Each kind at least once, and disabled at least once where it can be.
    const struct {
        const char* Class;
        // Whether the gallery must also place at least one disabled instance. This is false for
        // kinds such as menus and stores, which cannot be disabled, and for some controls.
        bool AlsoDisabled;
    } kinds[] = {
        {"TButton", true},       {"TBitBtn", true},         {"TSpeedButton", true},  {"TMenuButton", false},
        {"TCheckBox", true},     {"TRadioButton", true},    {"TGroupBox", true},     {"TRadioGroup", true},
        {"TPanel", true},        {"TStatusBar", false},     {"TEdit", true},         {"TMemo", true},
        {"TRichEdit", false},    {"TDateTimePicker", true}, {"TComboBox", true},     {"TComboBoxEx", false},
        {"TValidateEdit", true}, {"TListView", false},      {"TStringGrid", false},  {"TListBox", false},
        {"TTabSet", false},      {"TTabControl", false},    {"TPageControl", false}, {"TUpDown", false},
        {"TProgressBar", false}, {"TTrackBar", true},       {"TScrollBar", true},    {"TMediaPlayer", false},
        {"TImButton", true},     {"TImPanel", false},       {"TImImage", false},     {"TKvBackImage", false},
        {"TTamrikPanel", false}, {"TKvUrlLabel", false},    {"TKvRichEdit", false},  {"TToolBar", false},
        {"TToolButton", true},   {"TCoolBar", false},       {"TMainMenu", false},    {"TPopupMenu", false},
        {"TSkinStore", false},   {"TKvCommDevice", false},
    };
    // Each kind gets its own failure message, so one missing kind does not hide the others.
    for (const auto& kind : kinds) {
        EXPECT_GT(Count(kind.Class), 0) << kind.Class;
        if (kind.AlsoDisabled) {
            EXPECT_GT(Count(kind.Class, Disabled), 0) << kind.Class << " disabled";
        }
    }
}

TEST_F(Gallery, EveryStyleLookTypeAndOrientationIsPlaced)
{
    using Styles = std::set<int>;
    // Set equality demands exactly these values. A combo box with another style added to the
    // gallery would make this fail just as a missing one would.
    EXPECT_EQ(Values<TComboBox>("TComboBox", [](TComboBox* c) { return int(c->Style()); }),
              (Styles{csDropDown, csSimple, csDropDownList}));
    EXPECT_EQ(Values<TImButton>("TImButton", [](TImButton* b) { return int(b->Looks()); }),
              (Styles{ibkNormal, ibkFlat, ibkBevelFlat, ibkUltraFlat, ibkFullPicture, ibkWindowsXP}));
    EXPECT_EQ(Values<TValidateEdit>("TValidateEdit", [](TValidateEdit* e) { return int(e->ValidateType()); }),
              (Styles{vtNone, vtCustom, vtInteger, vtIntegerPs, vtFloat, vtFloatPs, vtHex, vtHexUp, vtHexLo}));
    EXPECT_EQ(Values<TTrackBar>("TTrackBar", [](TTrackBar* t) { return int(t->Orientation()); }),
              (Styles{trHorizontal, trVertical}));
    EXPECT_EQ(Values<TProgressBar>("TProgressBar", [](TProgressBar* p) { return int(p->Orientation()); }),
              (Styles{pbHorizontal, pbVertical}));
    EXPECT_EQ(Values<TScrollBar>("TScrollBar", [](TScrollBar* s) { return int(s->Kind()); }),
              (Styles{sbHorizontal, sbVertical}));
    EXPECT_EQ(Values<TCheckBox>("TCheckBox", [](TCheckBox* c) { return int(c->State()); }),
              (Styles{cbUnchecked, cbChecked, cbGrayed}));
    // Tag 7777 marks the page control whose tabs close, and exactly one must carry it.
    EXPECT_EQ(Count("TPageControl", [](TComponent* c) { return c->Tag() == 7777; }), 1) << "tabs that close";
    EXPECT_EQ(Count("TTamrikPanel", [](TComponent* c) { return static_cast<TTamrikPanel*>(c)->Transparent(); }), 1);
}

// Checks only that the hook is set, which it is once the dialog's unit is linked into the program.
TEST_F(Gallery, PortSettingsButtonHasTheSerialLibrarysDialogToShow)
{
    // Without the dialog's unit in the program, SettingsDialog shows nothing.
    EXPECT_NE(TamrikComm::TKvCustomCommDevice::SettingsDialogHook, nullptr);
}

TEST_F(Gallery, ChooserListsTheStoredSkinsThenNone)
{
    TStrings* choices = form->ComboSkin->Items();
    TSkinCollection* store = form->SkinStore1->Store();
    // One entry per stored skin plus the trailing "none". For example, 3 stored skins give 4
    // entries, and index 3 is NoSkinChoice.
    ASSERT_EQ(choices->Count(), store->Count() + 1);
    for (int i = 0; i < store->Count(); ++i) {
        EXPECT_EQ(choices->Strings(i), store->Items(i)->Name()) << i;
        EXPECT_GT(store->Items(i)->DataSize(), 0) << i;
    }
    EXPECT_EQ(choices->Strings(store->Count()), NoSkinChoice);
    // Entry 0 is the skin that other tests restore with ChooseSkin(0) and that the gallery starts
    // with.
    EXPECT_EQ(store->Items(0)->Name(), "青山");
}

// The probe skin's element under a point of a window, read off the screen.
int ProbeIdAt(HWND window, int x, int y)
{
    // x and y are measured from the window rectangle's top-left corner, frame included. The value
    // is read from the screen, so the window must be in front and uncovered.
    RECT r;
    GetWindowRect(window, &r);
    HDC screen = GetDC(nullptr);
    const COLORREF pixel = GetPixel(screen, r.left + x, r.top + y);
    ReleaseDC(nullptr, screen);
    return ProbeSkin::Decode(pixel).Id;
}

TEST_F(Gallery, ChoosingASkinSwitchesEveryOpenWindowWhileItRuns)
{
    // A second top-level window lives on the stack for this test only. It checks that a skin
    // change reaches windows other than the gallery, including one opened after the gallery.
    TForm second(Application);
    second.SetBounds(860, 60, 240, 160);
    second.SetCaption("第二个窗口");
    auto* button = new TButton(&second);
    button->SetParent(&second);
    button->SetBounds(20, 20, 100, 30);
    second.Show();
    // Gives the new window and its button time to create their handles and be picked up by the
    // skin engine before they are queried.
    PumpFor(600);
    auto* placed = dynamic_cast<TWinControl*>(form->FindComponent("ButtonDefault"));
    ASSERT_TRUE(placed);
    // Two top-level windows and one child of each, so both frames and controls are checked at
    // every switch.
    HWND windows[] = {form->Handle(), placed->Handle(), second.Handle(), button->Handle()};
    const auto all = [&](bool skinned) {
        for (HWND w : windows)
            if (Skinned(w) != skinned)
                return false;
        return true;
    };
    ASSERT_TRUE(PumpUntil([&] { return all(true); })) << "our skin at start";

    // The last chooser entry is always "no skin", as the ChooserLists test asserts.
    const int none = form->SkinChoiceCount() - 1;
    form->ChooseSkin(none);
    EXPECT_TRUE(PumpUntil([&] { return all(false); })) << "no skin";
    EXPECT_FALSE(form->SkinData1->Active());

    const int probe = SkinChoiceNamed(form, "检测");
    ASSERT_GE(probe, 0);
    form->ChooseSkin(probe);
    EXPECT_TRUE(PumpUntil([&] { return all(true); })) << "the probe skin";
    // In front, the caption pixel read off the screen is the gallery's own rather than a covering
    // window's.
    SetForegroundWindow(form->Handle());
    PumpFor(300);
    // Element 1 is the frame's top (Personality, Top).
    EXPECT_EQ(ProbeIdAt(form->Handle(), 200, 5), 1) << "the caption shows the probe skin's top";

    form->ChooseSkin(0);
    // Waits until that caption point no longer decodes as probe element 1, meaning our skin's
    // picture has replaced the probe skin's.
    EXPECT_TRUE(PumpUntil([&] { return all(true) && ProbeIdAt(form->Handle(), 200, 5) == 0; })) << "our skin again";
}

TEST_F(Gallery, TakingTheSkinOffRepaintsTheWindowAndItsControls)
{
    const int none = form->SkinChoiceCount() - 1;
    // Every stored skin in turn, but not "none" itself. Each round puts the skin on and then takes
    // it off.
    for (int skin = 0; skin < none; ++skin) {
        form->ChooseSkin(skin);
        SetForegroundWindow(form->Handle());
        ASSERT_TRUE(PumpUntil([&] { return Skinned(form->Handle()); }));
        PumpFor(500);
        form->ChooseSkin(none);
        ASSERT_TRUE(PumpUntil([&] { return !Skinned(form->Handle()); }));
        PumpFor(500);
        // No bit of the skin's pictures stays behind on the controls: a
        // full repaint changes nothing.
        const std::vector<COLORREF> unskinned = WindowPixels(form->Handle());
        // Invalidates and erases the whole window, non-client frame and all child windows
        // included, then paints at once. Any leftover skin picture would be painted over and show
        // up as changed pixels.
        RedrawWindow(form->Handle(), nullptr, nullptr,
                     RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
        PumpFor(300);
        const std::vector<COLORREF> repainted = WindowPixels(form->Handle());
        ASSERT_EQ(unskinned.size(), repainted.size());
        int differing = 0;
        for (std::size_t i = 0; i < unskinned.size(); ++i)
            differing += unskinned[i] != repainted[i];
        EXPECT_EQ(differing, 0) << form->ComboSkin->Items()->Strings(skin).c_str();
    }
    // Leaves the shared window under the starting skin for the following tests.
    form->ChooseSkin(0);
    PumpFor(400);
}

// Dark pixels (text) in the left part of a window, as the screen shows it.
int DarkPixels(HWND window, int width)
{
    RECT r;
    GetWindowRect(window, &r);
    HDC screen = GetDC(nullptr);
    int dark = 0;
    // Scans from 3 pixels inside the left, top and bottom edges, across to `width` pixels from the
    // left edge. "Dark" means R+G+B below 330: (100, 110, 115) sums to 325 and counts, while (120,
    // 110, 105) sums to 335 and does not.
    for (int y = r.top + 3; y < r.bottom - 3; ++y)
        for (int x = r.left + 3; x < r.left + width; ++x) {
            const COLORREF c = GetPixel(screen, x, y);
            dark += GetRValue(c) + GetGValue(c) + GetBValue(c) < 3 * 110;
        }
    ReleaseDC(nullptr, screen);
    return dark;
}

TEST_F(Gallery, TheExtendedComboBoxShowsItsTextUnderASkin)
{
    auto* combo = dynamic_cast<TWinControl*>(form->FindComponent("ComboExtended"));
    ASSERT_TRUE(combo);
    // Page 1 is made active and the focus is put on the page control before any pixel is counted.
    form->Pages->SetActivePageIndex(1);
    form->Pages->SetFocus();
    const int none = form->SkinChoiceCount() - 1;
    form->ChooseSkin(none);
    PumpFor(600);
    const int plain = DarkPixels(combo->Handle(), 80);
    // The unskinned count is the baseline. Each skin must keep more than half of it: a baseline of
    // 60 requires at least 31 dark pixels under every skin.
    ASSERT_GT(plain, 20) << "the chosen item's text, unskinned";
    for (int skin = 0; skin < none; ++skin) {
        form->ChooseSkin(skin);
        PumpFor(800);
        EXPECT_GT(DarkPixels(combo->Handle(), 80), plain / 2) << form->ComboSkin->Items()->Strings(skin).c_str();
        // Chosen again, and repainted.
        SendMessageW(combo->Handle(), CB_SETCURSEL, 1, 0);
        SendMessageW(combo->Handle(), CB_SETCURSEL, 0, 0);
        combo->Invalidate();
        PumpFor(300);
        EXPECT_GT(DarkPixels(combo->Handle(), 80), plain / 2) << form->ComboSkin->Items()->Strings(skin).c_str();
    }
    form->ChooseSkin(0);
    PumpFor(400);
}

// The drag and dock page under each skin and none: a drop on the target
// names what came, and the floating panel docks at the site's bottom edge.
TEST_F(Gallery, TheDragAndDockPageDropsAndDocksUnderEverySkin)
{
    auto* page = dynamic_cast<TTabSheet*>(form->FindComponent("PageDragDock"));
    auto* source = dynamic_cast<TControl*>(form->FindComponent("PanelDragSource"));
    auto* target = dynamic_cast<TControl*>(form->FindComponent("PanelDropTarget"));
    auto* dockable = dynamic_cast<TControl*>(form->FindComponent("PanelDockable"));
    auto* site = dynamic_cast<TWinControl*>(form->FindComponent("PanelDockSite"));
    ASSERT_TRUE(page && source && target && dockable && site);
    form->Pages->SetActivePage(page);
    // Presses the left button at the centre of `from`, moves the cursor to the screen point `to`,
    // and releases there. It pumps between steps so the drag machinery sees each stage.
    auto drag = [](TControl* from, const TPoint& to) {
        const TPoint start = from->ClientToScreen({from->Width() / 2, from->Height() / 2});
        SetCursorPos(start.X, start.Y);
        PumpFor(60);
        UserMouseButton(MOUSEEVENTF_LEFTDOWN);
        SetCursorPos(to.X, to.Y);
        PumpFor(60);
        UserMouseButton(MOUSEEVENTF_LEFTUP);
        PumpFor(60);
    };
    // Checked once, before the loop, since each round docks and undocks the floating panel itself.
    EXPECT_EQ(site->DockClientCount(), 2) << "two panels start docked";
    // Includes the last entry, so the page is also tried with no skin.
    for (int skin = 0; skin < form->SkinChoiceCount(); ++skin) {
        SCOPED_TRACE(form->ComboSkin->Items()->Strings(skin).c_str());
        form->ChooseSkin(skin);
        PumpFor(600);
        // Resets the caption each round, so a caption left from the previous skin cannot pass the
        // check.
        target->SetCaption("放到这里");
        drag(source, target->ClientToScreen({target->Width() / 2, target->Height() / 2}));
        EXPECT_EQ(target->Caption(), "收到：把我拖到目标上");
        // Drops 5 pixels above the site's client bottom, which is expected to dock the panel along
        // the bottom edge.
        drag(dockable, site->ClientToScreen({site->ClientWidth() / 2, site->ClientHeight() - 5}));
        EXPECT_EQ(dockable->Parent(), site);
        EXPECT_EQ(dockable->Top() + dockable->Height(), site->ClientHeight()) << "docked at the bottom edge";
        // Puts the panel back where the page holds it at the start, so every skin begins from the
        // same layout.
        dockable->SetParent(static_cast<TWinControl*>(form->FindComponent("PanelAlignClient")));
        dockable->SetBounds(12, 214, 150, 60);
    }
    // Parks the cursor in the corner so it does not hover over a control in later screen reads.
    SetCursorPos(0, 0);
    form->ChooseSkin(0);
    PumpFor(400);
}

// The drag and dock page's aligned panels follow the window as it is sized:
// the top strip keeps its height across the page, the left one its width
// down the rest, and the client panel takes what is left; their windows
// stand where their bounds say.
TEST_F(Gallery, TheAlignedPanelsOfTheDragAndDockPageFollowTheWindow)
{
    auto* page = dynamic_cast<TTabSheet*>(form->FindComponent("PageDragDock"));
    ASSERT_TRUE(page);
    form->Pages->SetActivePage(page);
    const int width = form->ClientWidth(), height = form->ClientHeight();
    const TRect start = page->ClientRect();
    struct Aligned {
        const char* name;
        std::function<TRect(const TRect& area)> place;
    };
    const std::vector<Aligned> panels{
        {"PanelAlignTop", [](const TRect& a) { return TRect(0, 0, a.Right, 36); }},
        {"PanelAlignLeft", [](const TRect& a) { return TRect(0, 36, 84, a.Bottom); }},
        {"PanelAlignClient", [](const TRect& a) { return TRect(84, 36, a.Right, a.Bottom); }},
    };
    // The window grows, then shrinks below its size at the start, then returns to that size, so
    // the shared window ends as it began.
    for (const TPoint grow : {TPoint{120, 80}, TPoint{-60, -40}, TPoint{0, 0}}) {
        SCOPED_TRACE(std::to_string(grow.X) + ", " + std::to_string(grow.Y));
        form->SetClientSize(width + grow.X, height + grow.Y);
        PumpFor(100);
        const TRect area = page->ClientRect();
        // The page's client area changes by exactly the window's change. For example, a 600×400
        // page becomes 720×480 after growing by (120, 80).
        ASSERT_EQ(area, TRect(0, 0, start.Width() + grow.X, start.Height() + grow.Y)) << "the page follows the window";
        for (const Aligned& aligned : panels) {
            auto* panel = dynamic_cast<TWinControl*>(form->FindComponent(aligned.name));
            ASSERT_TRUE(panel) << aligned.name;
            // With a 720×480 area the expected bounds are (0,0,720,36) for the top panel,
            // (0,36,84,480) for the left panel and (84,36,720,480) for the client panel.
            EXPECT_EQ(panel->BoundsRect(), aligned.place(area)) << aligned.name;
            RECT window;
            GetWindowRect(panel->Handle(), &window);
            // Converts the panel's screen rectangle into the page's client coordinates, with the
            // RECT treated as two POINTs. This checks the real window as well as the VCL bounds.
            MapWindowPoints(nullptr, page->Handle(), reinterpret_cast<POINT*>(&window), 2);
            EXPECT_EQ(TRect(window), aligned.place(area)) << aligned.name << " on the screen";
        }
    }
}

// The drag and dock page's label over the edit with bevels names the edit
// as its FocusControl: Alt and its underlined letter put the focus there.
TEST_F(Gallery, TheDragAndDockPagesLabelGivesTheFocusToItsEdit)
{
    auto* page = dynamic_cast<TTabSheet*>(form->FindComponent("PageDragDock"));
    auto* edit = dynamic_cast<TWinControl*>(form->FindComponent("EditBevels"));
    ASSERT_TRUE(page && edit);
    form->Pages->SetActivePage(page);
    SetForegroundWindow(form->Handle());
    // Focus is put on the page control first, so the edit can only gain it through the
    // accelerator.
    form->Pages->SetFocus();
    PumpFor(100);
    ASSERT_FALSE(edit->Focused());
    UserAltKey('N');
    PumpFor(100);
    EXPECT_TRUE(edit->Focused());
    // Hands the focus back to the page control, so the following tests don't start with a caret in
    // the edit.
    form->Pages->SetFocus();
    PumpFor(50);
}

// Alt+F4 closes the gallery as a new user finds it: skinned, the focus in
// the skin chooser (a drop-down list).
TEST(GalleryKeys, AltF4ClosesItWithTheFocusInTheSkinChooser)
{
    // Not part of the fixture: this test shows and closes a gallery of its own, because Alt+F4
    // hides the window.
    TGalleryForm* gallery = ShowGallery();
    gallery->ComboSkin->SetFocus();
    PumpFor(50);
    ASSERT_EQ(GetFocus(), gallery->ComboSkin->Handle());
    ASSERT_EQ(SendMessageW(gallery->Handle(), CN_SkinQuery, 0, 0), 1) << "skinned";
    UserAltKey(VK_F4);
    // Waits at most one second for the window to be hidden. CloseGallery still deletes the form
    // either way.
    EXPECT_TRUE(PumpUntil([&] { return !gallery->Visible(); }, 1000));
    CloseGallery(gallery);
}

}  // namespace
