// How a parent places its children: aligned children share its client
// area side by side, anchored ones keep their distances, and both follow
// the parent and each other, with windows and without.
#include "Controls.h"
#include "ExtCtrls.h"
#include "FormReader.h"
#include "Forms.h"
#include "StdCtrls.h"
#include "TypInfo.h"
#include "WindowsTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

// Lets failures print a rectangle as (Left,Top)-(Right,Bottom) instead of its raw bytes.
void PrintTo(const TRect& r, std::ostream* out)
{
    *out << "(" << r.Left << "," << r.Top << ")-(" << r.Right << "," << r.Bottom << ")";
}

namespace {

// A borderless panel of 200 x 100 at (10, 10) on a form, holding a top
// strip (a panel), a left strip (a label), a bottom strip (a button), a
// client filler (an edit) and a button anchored to the right and bottom.
class AlignedPanel : public ::testing::Test {
public:
    // The order of the Add calls sets the order within each side. In the borderless 200 x 100
    // panel the top strip takes rows 0..20, the bottom strip rows 75..100, the left strip columns
    // 0..30 of the band between, and the edit the rest; the form is not shown, so this first
    // layout happens without windows.
    void SetUp() override
    {
        form = new TForm(Application);
        form->SetBounds(40, 40, 420, 300);
        panel = new TPanel(form);
        panel->SetParent(form);
        panel->SetBevelOuter(bvNone);
        panel->SetBounds(10, 10, 200, 100);
        top = Add(new TPanel(form), alTop, {0, 0, 50, 20});
        left = Add(new TLabel(form), alLeft, {0, 0, 30, 10});
        bottom = Add(new TButton(form), alBottom, {0, 0, 50, 25});
        fill = Add(new TEdit(form), alClient, {0, 0, 10, 10});
        // The anchors are set after placement, so the distances kept are the 10 pixels from the
        // panel's right and bottom edges.
        anchored = Add(new TButton(form), alNone, {150, 60, 190, 90});
        anchored->SetAnchors({akRight, akBottom});
    }
    void TearDown() override { delete form; }
    // Parent first, then bounds, then Align: the bounds give the depth each strip asks for (20
    // high on top, 30 wide on the left, 25 high at the bottom), while its length along the parent
    // comes from the layout.
    TControl* Add(TControl* control, TAlign align, const TRect& bounds)
    {
        control->SetParent(panel);
        control->SetBounds(bounds.Left, bounds.Top, bounds.Width(), bounds.Height());
        control->SetAlign(align);
        return control;
    }
    // Where the five stand in a panel of width x height.
    void ExpectLayout(int width, int height, const char* when)
    {
        EXPECT_EQ(top->BoundsRect(), (TRect{0, 0, width, 20})) << when;
        EXPECT_EQ(bottom->BoundsRect(), (TRect{0, height - 25, width, height})) << when;
        EXPECT_EQ(left->BoundsRect(), (TRect{0, 20, 30, height - 25})) << when;
        EXPECT_EQ(fill->BoundsRect(), (TRect{30, 20, width, height - 25})) << when;
        EXPECT_EQ(anchored->BoundsRect(), (TRect{width - 50, height - 40, width - 10, height - 10})) << when;
    }
    TForm* form = nullptr;
    TPanel* panel = nullptr;
    TControl* top = nullptr;
    TControl* left = nullptr;
    TControl* bottom = nullptr;
    TControl* fill = nullptr;
    TControl* anchored = nullptr;
};

// Three paths resize the panel: SetBounds before any window, SetBounds after the form is shown,
// and MoveWindow on the panel's window, which reaches the layout only through the window's own
// size messages. At 220 x 120 the edit's window must measure 220 - 30 = 190 by 120 - 20 - 25 = 75.
TEST_F(AlignedPanel, ChildrenFollowThePanelsSizeWithAndWithoutWindows)
{
    ExpectLayout(200, 100, "placed");
    panel->SetBounds(10, 10, 260, 150);
    ExpectLayout(260, 150, "grown without windows");
    form->Show();
    PumpFor(50);
    panel->SetBounds(10, 10, 220, 120);
    PumpFor(50);
    ExpectLayout(220, 120, "shrunk with windows");
    RECT edit;
    GetWindowRect(static_cast<TWinControl*>(fill)->Handle(), &edit);
    EXPECT_EQ(edit.right - edit.left, 190);
    EXPECT_EQ(edit.bottom - edit.top, 75);
    // Sized by the system, not through the control.
    MoveWindow(panel->Handle(), 10, 10, 240, 130, TRUE);
    PumpFor(50);
    ExpectLayout(240, 130, "sized by the system");
}

// Each change of one aligned child lays its siblings out again.
struct ChildChange {
    const char* name;
    std::function<void(AlignedPanel&)> change;
    // The expected bounds are in the 200 x 100 panel; a hidden or removed strip keeps the bounds
    // it had, as in the LeftStripIsHidden and TopStripIsTakenAway rows, while its siblings close
    // the gap.
    TRect top, left, bottom, fill;
};

void PrintTo(const ChildChange& c, std::ostream* out) { *out << c.name; }

class AlignedChildChanges : public AlignedPanel, public testing::WithParamInterface<ChildChange> {};

// Each change runs twice: on the fresh fixture without windows, then on a rebuilt fixture that is
// shown. TearDown and SetUp rebuild it because the first pass already changed the children; the
// fixture's own TearDown frees the second form when the test ends.
TEST_P(AlignedChildChanges, LayTheSiblingsOutAgain)
{
    for (bool windows : {false, true}) {
        if (windows) {
            TearDown();
            SetUp();
            form->Show();
            PumpFor(50);
        }
        GetParam().change(*this);
        PumpFor(20);
        const char* when = windows ? "with windows" : "without windows";
        EXPECT_EQ(top->BoundsRect(), GetParam().top) << when;
        EXPECT_EQ(left->BoundsRect(), GetParam().left) << when;
        EXPECT_EQ(bottom->BoundsRect(), GetParam().bottom) << when;
        EXPECT_EQ(fill->BoundsRect(), GetParam().fill) << when;
    }
}

// Traces: a top strip 30 high moves the band between the strips to 30..75; SetBounds(80, 5, 40, 3)
// on the left strip keeps only its width 40, so the edit starts at 40; a new top strip with top -1
// lies above the old one at 0, so it comes first, 9 - (-1) = 10 high, and pushes the old strip to
// 10..30.
INSTANTIATE_TEST_SUITE_P(Changes, AlignedChildChanges, testing::Values(
    ChildChange{"TopStripGrows", [](AlignedPanel& p) { p.top->SetHeight(30); },
                {0, 0, 200, 30}, {0, 30, 30, 75}, {0, 75, 200, 100}, {30, 30, 200, 75}},
    ChildChange{"LeftStripIsHidden", [](AlignedPanel& p) { p.left->Hide(); },
                {0, 0, 200, 20}, {0, 20, 30, 75}, {0, 75, 200, 100}, {0, 20, 200, 75}},
    ChildChange{"TopStripIsHidden", [](AlignedPanel& p) { p.top->Hide(); },
                {0, 0, 200, 20}, {0, 0, 30, 75}, {0, 75, 200, 100}, {30, 0, 200, 75}},
    ChildChange{"LeftStripBecomesARightStrip", [](AlignedPanel& p) { p.left->SetAlign(alRight); },
                {0, 0, 200, 20}, {170, 20, 200, 75}, {0, 75, 200, 100}, {0, 20, 170, 75}},
    ChildChange{"TopStripIsTakenAway", [](AlignedPanel& p) { p.top->SetParent(nullptr); },
                {0, 0, 200, 20}, {0, 0, 30, 75}, {0, 75, 200, 100}, {30, 0, 200, 75}},
    ChildChange{"AStripIsMovedOrSizedByHand", [](AlignedPanel& p) { p.left->SetBounds(80, 5, 40, 3); },
                {0, 0, 200, 20}, {0, 20, 40, 75}, {0, 75, 200, 100}, {40, 20, 200, 75}},
    ChildChange{"ANewStripComesBeforeTheOthersOfItsSide",
                [](AlignedPanel& p) { p.Add(new TPanel(p.form), alTop, {0, -1, 10, 9}); },
                {0, 10, 200, 30}, {0, 30, 30, 75}, {0, 75, 200, 100}, {30, 30, 200, 75}}),
    [](const testing::TestParamInfo<ChildChange>& info) { return std::string(info.param.name); });

// A strip squeezed by a parent smaller than it asks, then given room again,
// takes back the depth it asked for.
struct SqueezedStrip {
    const char* name;
    TAlign align;
    // The strip's bounds in the 200 x 100 panel before, while squeezed into
    // 200 x 30 (or 40 x 100 for the side strips) and after.
    TRect asked, squeezed;
};

void PrintTo(const SqueezedStrip& c, std::ostream* out) { *out << c.name; }

class SqueezedStrips : public testing::TestWithParam<SqueezedStrip> {};

// A fresh form on the stack serves each pass and frees the panel and strip when the pass ends. The
// strip asks 60 x 60; squeezed to a depth of 30 or 40 it takes what the panel has, and when the
// panel is 200 x 100 again it must return to 60, which needs the asked depth kept apart from the
// current bounds.
TEST_P(SqueezedStrips, TakeTheirAskedDepthBackWhenTheParentGrows)
{
    const SqueezedStrip& c = GetParam();
    for (bool windows : {false, true}) {
        SCOPED_TRACE(windows ? "with windows" : "without windows");
        TForm form(nullptr);
        form.SetBounds(40, 40, 400, 300);
        auto* panel = new TPanel(&form);
        panel->SetParent(&form);
        panel->SetBevelOuter(bvNone);
        panel->SetBounds(0, 0, 200, 100);
        auto* strip = new TPanel(&form);
        strip->SetParent(panel);
        strip->SetBounds(0, 0, 60, 60);
        strip->SetAlign(c.align);
        if (windows) {
            form.Show();
            PumpFor(30);
        }
        EXPECT_EQ(strip->BoundsRect(), c.asked);
        const bool sideways = c.align == alLeft || c.align == alRight;
        // Top and bottom strips are squeezed in height (200 x 30), left and right ones in width
        // (40 x 100).
        panel->SetBounds(0, 0, sideways ? 40 : 200, sideways ? 100 : 30);
        PumpFor(10);
        EXPECT_EQ(strip->BoundsRect(), c.squeezed);
        panel->SetBounds(0, 0, 200, 100);
        PumpFor(10);
        EXPECT_EQ(strip->BoundsRect(), c.asked) << "the asked depth again";
    }
}

// The bottom strip asks rows 100 - 60 = 40..100 and the right one columns 200 - 60 = 140..200;
// squeezed, each fills the whole panel from 0.
INSTANTIATE_TEST_SUITE_P(Sides, SqueezedStrips, testing::Values(
    SqueezedStrip{"Top", alTop, {0, 0, 200, 60}, {0, 0, 200, 30}},
    SqueezedStrip{"Bottom", alBottom, {0, 40, 200, 100}, {0, 0, 200, 30}},
    SqueezedStrip{"Left", alLeft, {0, 0, 60, 100}, {0, 0, 40, 100}},
    SqueezedStrip{"Right", alRight, {140, 0, 200, 100}, {0, 0, 40, 100}}),
    [](const testing::TestParamInfo<SqueezedStrip>& info) { return std::string(info.param.name); });

// A panel with AutoSize takes the size that holds its children that are
// not aligned, with its frame round them (the single border, the bevels,
// the band of BorderWidth: all a panel draws), whenever one of them
// changes. A panel's outer bevel is raised and one pixel wide by default.
struct PanelAutoSize {
    const char* name;
    std::function<void(TPanel* panel, TControl* first, TControl* second)> change;
    int width, height;
};

void PrintTo(const PanelAutoSize& c, std::ostream* out) { *out << c.name; }

class PanelAutoSizes : public testing::TestWithParam<PanelAutoSize> {};

// The button reaches 10 + 50 = 60 by 10 + 20 = 30 and the label 30 + 40 = 70 by 40 + 30 = 70. Each
// expected size is the farthest child edge plus the frame width once: 70 + 1 for the default bevel
// gives 71; BorderWidth 4 gives 70 + 1 + 4 = 75; two bevels 2 wide give 70 + 2 + 2 = 74; a single
// border, two 1-wide bevels and BorderWidth 3 give 70 + 1 + 1 + 1 + 3 = 76.
TEST_P(PanelAutoSizes, HoldTheChildren)
{
    TForm form(nullptr);
    form.SetBounds(40, 40, 400, 300);
    auto* panel = new TPanel(&form);
    panel->SetParent(&form);
    panel->SetBounds(0, 0, 300, 200);
    auto* first = new TButton(&form);
    first->SetParent(panel);
    first->SetBounds(10, 10, 50, 20);
    auto* second = new TLabel(&form);
    second->SetParent(panel);
    second->SetAutoSize(false);
    second->SetBounds(30, 40, 40, 30);
    // AutoSize is switched on only after both children are placed, so the first fit replaces the
    // 300 x 200 set above.
    panel->SetAutoSize(true);
    GetParam().change(panel, first, second);
    EXPECT_EQ(panel->Width(), GetParam().width);
    EXPECT_EQ(panel->Height(), GetParam().height);
}

// More traces: the button moved to left 100 gives 150 + 1 = 151 wide; hiding the label leaves 60 x
// 30, so 61 x 31; a new child at (5, 90) 20 high reaches 110, so 111 high.
INSTANTIATE_TEST_SUITE_P(Cases, PanelAutoSizes, testing::Values(
    PanelAutoSize{"FitsItsChildren", [](TPanel*, TControl*, TControl*) {}, 71, 71},
    PanelAutoSize{"AChildMovesFarther", [](TPanel*, TControl* first, TControl*) { first->SetLeft(100); }, 151, 71},
    PanelAutoSize{"AChildIsHidden", [](TPanel*, TControl*, TControl* second) { second->Hide(); }, 61, 31},
    PanelAutoSize{"ANewChildComes",
                  [](TPanel* panel, TControl*, TControl*) {
                      // Owned by the form, so freeing the form frees it; its bounds are set before
                      // SetParent so the fit happens as it arrives.
                      auto* third = new TPanel(panel->Owner());
                      third->SetBounds(5, 90, 20, 20);
                      third->SetParent(panel);
                  },
                  71, 111},
    PanelAutoSize{"AnAlignedChildIsLeftOut",
                  [](TPanel* panel, TControl*, TControl*) {
                      // A 500 x 500 bottom strip would dwarf the other children; the panel stays
                      // 71 x 71 because aligned children take no part in the fit.
                      auto* strip = new TPanel(panel->Owner());
                      strip->SetBounds(0, 0, 500, 500);
                      strip->SetParent(panel);
                      strip->SetAlign(alBottom);
                  },
                  71, 71},
    PanelAutoSize{"NoBevel", [](TPanel* panel, TControl*, TControl*) { panel->SetBevelOuter(bvNone); }, 70, 70},
    PanelAutoSize{"TheBorderGoesRound", [](TPanel* panel, TControl*, TControl*) { panel->SetBorderWidth(4); }, 75, 75},
    PanelAutoSize{"BothBevelsTwoWide",
                  [](TPanel* panel, TControl*, TControl*) {
                      panel->SetBevelInner(bvLowered);
                      panel->SetBevelWidth(2);
                  },
                  74, 74},
    PanelAutoSize{"ASingleBorderAndEverything",
                  [](TPanel* panel, TControl*, TControl*) {
                      panel->SetBorderStyle(bsSingle);
                      panel->SetBevelInner(bvSpace);
                      panel->SetBorderWidth(3);
                  },
                  76, 76}),
    [](const testing::TestParamInfo<PanelAutoSize>& info) { return std::string(info.param.name); });

TEST(AlignDescription, AlignIsReadFromAFormDescriptionAndLaysTheControlsOut)
{
    TForm form(nullptr);
    ReadForm(&form, R"(object F: TForm
  Width = 300
  Height = 200
  object Strip: TPanel
    Align = alTop
    Height = 40
  end
  object Picture: TImage
    Align = alClient
  end
end
)");
    auto* strip = DescribedComponent<TPanel>(form, "Strip");
    auto* picture = DescribedComponent<TImage>(form, "Picture");
    // GetEnumProp reads Align by name through the type information and gives the value's name as
    // text.
    EXPECT_EQ(GetEnumProp(picture, "Align"), "alClient");
    EXPECT_EQ(strip->Align(), alTop);
    // The client size is read after loading because the form's frame takes part of 300 x 200; the
    // strip gets rows 0..40 across the client width and the picture the rest.
    const TRect client = form.ClientRect();
    EXPECT_EQ(strip->BoundsRect(), (TRect{0, 0, client.Width(), 40}));
    EXPECT_EQ(picture->BoundsRect(), (TRect{0, 40, client.Width(), client.Height()}));
    EXPECT_FALSE(IsStoredProp(&form, "Align")) << "alNone is the default";
}

// A panel's border: BorderWidth and a bsSingle frame take the edges of the
// client area that aligned children share, and are drawn there.
struct PanelBorder {
    const char* name;
    TFormBorderStyle style;
    int width;
    TRect filler;
    struct Probe {
        int x, y;
        TColor color;
    };
    // Each probe is a point in the panel's client coordinates and the colour expected there, put
    // through ColorToRGB to compare with the captured pixel.
    std::vector<Probe> probes;
};

void PrintTo(const PanelBorder& c, std::ostream* out) { *out << c.name; }

class PanelBorders : public testing::TestWithParam<PanelBorder> {};

// The inner bevel is lowered and the outer keeps its raised 1-wide default. The bevels do not move
// the filler; only BorderWidth and the single border do, so 1 + 3 gives {4, 4, 196, 96}. The
// filler is hidden before painting so the captured pixels show only the panel's own frame.
TEST_P(PanelBorders, InsetTheAlignedChildrenAndAreDrawn)
{
    TForm form(nullptr);
    form.SetBounds(40, 40, 300, 200);
    auto* panel = new TPanel(&form);
    panel->SetParent(&form);
    panel->SetBounds(10, 10, 200, 100);
    panel->SetBevelInner(bvLowered);
    panel->SetBorderStyle(GetParam().style);
    panel->SetBorderWidth(GetParam().width);
    auto* filler = new TPanel(&form);
    filler->SetParent(panel);
    filler->SetAlign(alClient);
    EXPECT_EQ(filler->BoundsRect(), GetParam().filler);
    filler->Hide();
    form.Show();
    PumpFor(50);
    // Captures the panel's whole 200 x 100, so every probe lies inside.
    PaintedPixels pixels(panel->Handle(), 200, 100);
    for (const auto& probe : GetParam().probes)
        EXPECT_EQ(pixels.At(probe.x, probe.y), static_cast<COLORREF>(ColorToRGB(probe.color)))
            << "at " << probe.x << "," << probe.y;
}

// In the Width row the band of width 4 lies at 1..4 in clBtnFace between the outer bevel at 0 and
// the lowered inner bevel starting at 1 + 4 = 5; the inner bevel's lit bottom-right edge lies at
// 200 - 1 - 4 - 1 = 194.
INSTANTIATE_TEST_SUITE_P(Borders, PanelBorders, testing::Values(
    PanelBorder{"None", bsNone, 0, {0, 0, 200, 100},
                {{0, 0, clBtnHighlight}, {1, 1, clBtnShadow}, {2, 2, clBtnFace}}},
    PanelBorder{"Width", bsNone, 4, {4, 4, 196, 96},
                {{0, 0, clBtnHighlight}, {1, 1, clBtnFace}, {4, 4, clBtnFace}, {5, 5, clBtnShadow}, {194, 94, clBtnHighlight}}},
    PanelBorder{"Single", bsSingle, 0, {1, 1, 199, 99},
                {{0, 0, clWindowFrame}, {199, 99, clWindowFrame}, {1, 1, clBtnHighlight}, {2, 2, clBtnShadow}}},
    PanelBorder{"SingleAndWidth", bsSingle, 3, {4, 4, 196, 96},
                {{0, 0, clWindowFrame}, {1, 1, clBtnHighlight}, {3, 3, clBtnFace}, {5, 5, clBtnShadow}}}),
    [](const testing::TestParamInfo<PanelBorder>& info) { return std::string(info.param.name); });

// What a panel asks to repaint when its size changes (ResizeRepaint). Its
// window class has no CS_HREDRAW or CS_VREDRAW, so Windows keeps the old
// picture where it still lies. The panel's frame (single border, raised
// outer bevel 2 wide, border width 3, lowered inner bevel 2 wide) reaches
// 8 pixels in from each edge.
struct PanelResize {
    const char* name;
    bool fullRepaint;
    const char* caption;
    TPoint from;
    TPoint to;
    // The areas expected to be repainted, in the panel's coordinates at its new size; empty means
    // nothing.
    std::vector<TRect> repainted;
};

void PrintTo(const PanelResize& c, std::ostream* out) { *out << c.name; }

class PanelResizes : public testing::TestWithParam<PanelResize> {};

// The frame is 1 + 2 + 3 + 2 = 8 pixels deep, so without FullRepaint only the frame edges that
// move and the new area need paint: growing 100 x 50 to 150 x 80 gives 100 - 8 = 92 across to the
// right edge and 50 - 8 = 42 down to the bottom; shrinking to 80 x 40 gives 80 - 8 = 72 and 40 - 8
// = 32. A caption, like FullRepaint, takes the whole area.
TEST_P(PanelResizes, RepaintWhatTheNewSizeNeeds)
{
    const PanelResize& c = GetParam();
    TForm form(nullptr);
    form.SetBounds(40, 40, 300, 200);
    auto* panel = new TPanel(&form);
    panel->SetParent(&form);
    panel->SetBounds(10, 10, c.from.X, c.from.Y);
    panel->SetBorderStyle(bsSingle);
    panel->SetBevelWidth(2);
    panel->SetBorderWidth(3);
    panel->SetBevelInner(bvLowered);
    panel->SetFullRepaint(c.fullRepaint);
    panel->SetCaption(c.caption);
    form.Show();
    PumpFor(50);

    ResizeRepaint repaint(panel, c.to.X, c.to.Y);
    // Sizes counts the size changes the panel saw: none when the new size equals the old.
    EXPECT_EQ(repaint.Sizes(), c.from == c.to ? 0 : 1);
    EXPECT_TRUE(repaint.Is(c.repainted)) << "repainted within " << repaint.Box();
}

INSTANTIATE_TEST_SUITE_P(Panel, PanelResizes, testing::Values(
    PanelResize{"WholeWhenGrown", true, "", {100, 50}, {150, 80}, {{0, 0, 150, 80}}},
    PanelResize{"WholeWhenShrunk", true, "", {100, 50}, {80, 40}, {{0, 0, 80, 40}}},
    PanelResize{"FrameWhenGrown", false, "", {100, 50}, {150, 80}, {{92, 0, 150, 80}, {0, 42, 150, 80}}},
    PanelResize{"FrameWhenShrunk", false, "", {100, 50}, {80, 40}, {{72, 0, 80, 40}, {0, 32, 80, 40}}},
    PanelResize{"FrameWhenWidened", false, "", {100, 50}, {150, 50}, {{92, 0, 150, 50}}},
    PanelResize{"FrameWhenLowered", false, "", {100, 50}, {100, 70}, {{0, 42, 100, 70}}},
    PanelResize{"WholeForACaption", false, "端口", {100, 50}, {150, 80}, {{0, 0, 150, 80}}},
    PanelResize{"NothingAtTheSameSize", true, "", {100, 50}, {100, 50}, {}}),
    [](const testing::TestParamInfo<PanelResize>& info) { return std::string(info.param.name); });

// Ctl3D = False written for Outer also clears its ParentCtl3D; Inner, with nothing of its own,
// follows Outer, and Own's explicit True clears its ParentCtl3D. Plain stores none of its
// defaults, while each property written for Outer is stored.
TEST(PanelDescription, ThePanelsNamesAreReadFromAFormDescription)
{
    TForm form(nullptr);
    ReadForm(&form, R"(object F: TForm
  object Outer: TPanel
    BorderWidth = 3
    BorderStyle = bsSingle
    Locked = True
    FullRepaint = False
    Ctl3D = False
    object Inner: TPanel
    end
    object Own: TPanel
      Ctl3D = True
    end
  end
  object Plain: TPanel
  end
end
)");
    auto* outer = DescribedComponent<TPanel>(form, "Outer");
    EXPECT_EQ(outer->BorderWidth(), 3);
    EXPECT_EQ(GetEnumProp(outer, "BorderStyle"), "bsSingle");
    EXPECT_TRUE(outer->Locked());
    EXPECT_FALSE(outer->FullRepaint());
    EXPECT_FALSE(outer->Ctl3D());
    EXPECT_FALSE(outer->ParentCtl3D());
    auto* inner = DescribedComponent<TPanel>(form, "Inner");
    EXPECT_TRUE(inner->ParentCtl3D());
    EXPECT_FALSE(inner->Ctl3D()) << "follows its parent panel";
    auto* own = DescribedComponent<TPanel>(form, "Own");
    EXPECT_TRUE(own->Ctl3D());
    EXPECT_FALSE(own->ParentCtl3D());
    auto* plain = DescribedComponent<TPanel>(form, "Plain");
    EXPECT_TRUE(plain->Ctl3D());
    EXPECT_EQ(plain->BorderStyle(), bsNone);
    EXPECT_TRUE(plain->FullRepaint());
    for (const char* name : {"BorderWidth", "BorderStyle", "Locked", "FullRepaint", "Ctl3D", "ParentCtl3D"})
        EXPECT_FALSE(IsStoredProp(plain, name)) << name << " keeps its default";
    for (const char* name : {"BorderWidth", "BorderStyle", "Locked", "FullRepaint"})
        EXPECT_TRUE(IsStoredProp(outer, name)) << name;
}

}  // namespace
