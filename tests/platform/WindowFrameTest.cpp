// What every windowed control has from its class: bevels and a border round
// its client area, Ctl3D and ParentCtl3D, ParentShowHint; and an edit whose
// height follows its font.
#include "Controls.h"
#include "ExtCtrls.h"
#include "FormReader.h"
#include "Forms.h"
#include "StdCtrls.h"
#include "TypInfo.h"
#include "WindowsTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Where the client area lies inside the window, from each edge.
TRect ClientInsets(HWND window)
{
    RECT frame;
    RECT client;
    GetWindowRect(window, &frame);
    GetClientRect(window, &client);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    return {origin.x - frame.left, origin.y - frame.top, frame.right - (origin.x + client.right),
            frame.bottom - (origin.y + client.bottom)};
}

COLORREF Sys(int index) { return GetSysColor(index); }

// An edit's bevels: the client area gives up the room of each cut on the
// edges named, inside the edit's own sunken edge, and the cuts are drawn
// there; BorderWidth is a band of the edit's colour inside them.
struct BevelCase {
    const char* name;
    TBevelKind kind;
    TBevelEdges edges;
    TBevelCut outer, inner;
    int width;
    int border;
    // The room taken from each edge, beyond the edit's own edge.
    TRect insets;
    // Screen colours along the left edge, from the edit's own edge inwards.
    std::vector<int> leftColumn;
};

void PrintTo(const BevelCase& c, std::ostream* out) { *out << c.name; }

class EditBevels : public FormFixture, public testing::WithParamInterface<BevelCase> {};

constexpr int kYellow = -1;

TEST_P(EditBevels, TakeTheirRoomOnTheEdgesNamedAndAreDrawnThere)
{
    const BevelCase& c = GetParam();
    auto* edit = new TEdit(form);
    edit->SetParent(form);
    edit->SetAutoSize(false);
    edit->SetBounds(20, 20, 160, 60);
    edit->SetColor(clYellow);
    form->Show();
    PumpFor(30);
    const TRect plain = ClientInsets(edit->Handle());
    edit->SetBevelKind(c.kind);
    edit->SetBevelEdges(c.edges);
    edit->SetBevelOuter(c.outer);
    edit->SetBevelInner(c.inner);
    edit->SetBevelWidth(c.width);
    edit->SetBorderWidth(c.border);
    PumpFor(30);
    const TRect now = ClientInsets(edit->Handle());
    EXPECT_EQ((TRect{now.Left - plain.Left, now.Top - plain.Top, now.Right - plain.Right, now.Bottom - plain.Bottom}),
              c.insets);
    EXPECT_EQ(edit->ClientRect().Width(), 160 - now.Left - now.Right) << "the control knows its client area";

    RECT frame;
    GetWindowRect(edit->Handle(), &frame);
    const int y = frame.top + 30;
    const RECT column{frame.left + plain.Left, y, frame.left + plain.Left + static_cast<int>(c.leftColumn.size()), y + 1};
    const std::vector<COLORREF> seen = ScreenPixels(column);
    for (std::size_t i = 0; i < c.leftColumn.size(); ++i) {
        const COLORREF want = c.leftColumn[i] == kYellow ? RGB(255, 255, 0) : Sys(c.leftColumn[i]);
        EXPECT_EQ(seen[i], want) << "pixel " << i << " inside the edit's own edge";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, EditBevels, testing::Values(
    BevelCase{"NoKindDrawsNoBevel", bkNone, {beLeft, beTop, beRight, beBottom}, bvLowered, bvRaised, 1, 0,
              {0, 0, 0, 0}, {kYellow}},
    BevelCase{"BothCutsOnEveryEdge", bkTile, {beLeft, beTop, beRight, beBottom}, bvLowered, bvRaised, 1, 0,
              {2, 2, 2, 2}, {COLOR_3DSHADOW, COLOR_3DHILIGHT, kYellow}},
    BevelCase{"OnlyTheEdgesNamed", bkTile, {beLeft, beBottom}, bvLowered, bvRaised, 1, 0,
              {2, 0, 0, 2}, {COLOR_3DSHADOW, COLOR_3DHILIGHT, kYellow}},
    BevelCase{"AnEdgeNotNamedKeepsItsRoom", bkTile, {beTop, beRight}, bvLowered, bvRaised, 1, 0,
              {0, 2, 2, 0}, {kYellow}},
    BevelCase{"OneCutTwoPixelsWide", bkTile, {beLeft, beTop, beRight, beBottom}, bvLowered, bvNone, 2, 0,
              {2, 2, 2, 2}, {COLOR_3DSHADOW, COLOR_3DSHADOW, kYellow}},
    BevelCase{"ABorderBandInsideTheBevel", bkTile, {beLeft, beTop, beRight, beBottom}, bvLowered, bvNone, 1, 3,
              {4, 4, 4, 4}, {COLOR_3DSHADOW, kYellow, kYellow, kYellow}},
    BevelCase{"ABorderAlone", bkNone, {beLeft, beTop, beRight, beBottom}, bvLowered, bvRaised, 1, 5,
              {5, 5, 5, 5}, {kYellow, kYellow}}),
    [](const testing::TestParamInfo<BevelCase>& info) { return std::string(info.param.name); });

// Ctl3D and ParentCtl3D on every windowed control: a control follows its
// parent until its own value is set; an edit shows a flat one-pixel border
// without it, also when only its parent changes.
TEST_F(FormFixture, Ctl3DFollowsTheParentUntilSetAndAnEditShowsIt)
{
    auto* panel = new TPanel(form);
    panel->SetParent(form);
    auto* edit = new TEdit(form);
    edit->SetParent(panel);
    auto* button = new TButton(form);
    button->SetParent(panel);
    form->Show();
    PumpFor(20);
    // The sunken edge, or the flat line that Wine's edit draws itself
    // inside its client area (it takes WS_BORDER off its style).
    auto clientEdge = [&] { return (GetWindowLongW(edit->Handle(), GWL_EXSTYLE) & WS_EX_CLIENTEDGE) != 0; };
    auto frameColors = [&] {
        PumpFor(20);
        RECT r;
        GetWindowRect(edit->Handle(), &r);
        return ScreenPixels({r.left, r.top + 10, r.left + 2, r.top + 11});
    };
    EXPECT_TRUE(edit->Ctl3D());
    EXPECT_TRUE(clientEdge());
    EXPECT_EQ(frameColors(), (std::vector<COLORREF>{Sys(COLOR_3DSHADOW), Sys(COLOR_3DDKSHADOW)}));

    form->SetCtl3D(false);
    EXPECT_FALSE(panel->Ctl3D());
    EXPECT_FALSE(button->Ctl3D());
    EXPECT_FALSE(edit->Ctl3D());
    EXPECT_FALSE(clientEdge()) << "the edit's window follows its parent's change";
    EXPECT_EQ(frameColors(), (std::vector<COLORREF>{Sys(COLOR_WINDOWFRAME), Sys(COLOR_WINDOW)}));

    edit->SetCtl3D(true);
    EXPECT_FALSE(edit->ParentCtl3D());
    form->SetCtl3D(false);
    form->SetCtl3D(true);
    form->SetCtl3D(false);
    EXPECT_TRUE(edit->Ctl3D()) << "set on the control, it no longer follows";
    EXPECT_TRUE(clientEdge());

    edit->SetParentCtl3D(true);
    EXPECT_FALSE(edit->Ctl3D());
    EXPECT_FALSE(clientEdge());
}

TEST_F(FormFixture, ShowHintFollowsTheParentUntilSet)
{
    auto* panel = new TPanel(form);
    panel->SetParent(form);
    auto* label = new TLabel(form);
    label->SetParent(panel);
    EXPECT_TRUE(label->ParentShowHint());
    EXPECT_FALSE(label->ShowHint());
    form->SetShowHint(true);
    EXPECT_TRUE(panel->ShowHint());
    EXPECT_TRUE(label->ShowHint());
    label->SetShowHint(false);
    EXPECT_FALSE(label->ParentShowHint());
    EXPECT_FALSE(label->ShowHint());
    EXPECT_TRUE(panel->ShowHint());
}

TEST_F(FormFixture, BiDiModeFollowsTheParentUntilSet)
{
    auto* panel = new TPanel(form);
    panel->SetParent(form);
    auto* label = new TLabel(form);
    label->SetParent(panel);
    EXPECT_TRUE(label->ParentBiDiMode());
    EXPECT_EQ(label->BiDiMode(), bdLeftToRight);
    form->SetBiDiMode(bdRightToLeft);
    EXPECT_EQ(panel->BiDiMode(), bdRightToLeft);
    EXPECT_EQ(label->BiDiMode(), bdRightToLeft);
    label->SetBiDiMode(bdLeftToRight);
    EXPECT_FALSE(label->ParentBiDiMode());
    EXPECT_EQ(label->BiDiMode(), bdLeftToRight);
    EXPECT_EQ(panel->BiDiMode(), bdRightToLeft);
    label->SetParentBiDiMode(true);
    EXPECT_EQ(label->BiDiMode(), bdRightToLeft);
}

TEST(WindowNamesDescription, TheNamesAreReadFromAFormDescription)
{
    TForm form(nullptr);
    ReadForm(&form, R"(object F: TForm
  ShowHint = True
  BiDiMode = bdRightToLeft
  object Edit1: TEdit
    Ctl3D = False
    BevelKind = bkFlat
    BevelEdges = [beLeft, beRight]
    BevelInner = bvNone
    BevelOuter = bvRaised
    BevelWidth = 2
    BorderWidth = 3
    ParentShowHint = False
    ParentBiDiMode = False
    AutoSize = False
  end
  object Edit2: TEdit
  end
end
)");
    auto* edit = DescribedComponent<TEdit>(form, "Edit1");
    EXPECT_FALSE(edit->Ctl3D());
    EXPECT_FALSE(edit->ParentCtl3D());
    EXPECT_EQ(edit->BevelKind(), bkFlat);
    EXPECT_EQ(edit->BevelEdges(), (TBevelEdges{beLeft, beRight}));
    EXPECT_EQ(edit->BevelInner(), bvNone);
    EXPECT_EQ(edit->BevelOuter(), bvRaised);
    EXPECT_EQ(edit->BevelWidth(), 2);
    EXPECT_EQ(edit->BorderWidth(), 3);
    EXPECT_FALSE(edit->ParentShowHint());
    EXPECT_FALSE(edit->ShowHint());
    EXPECT_FALSE(edit->AutoSize());
    EXPECT_FALSE(edit->ParentBiDiMode());
    EXPECT_EQ(edit->BiDiMode(), bdLeftToRight);
    auto* plain = DescribedComponent<TEdit>(form, "Edit2");
    EXPECT_TRUE(plain->ShowHint()) << "follows the form";
    EXPECT_EQ(plain->BiDiMode(), bdRightToLeft) << "follows the form";
    for (const char* name : {"Ctl3D", "ParentCtl3D", "BevelKind", "BevelEdges", "BevelInner", "BevelOuter", "BevelWidth",
                             "BorderWidth", "ParentShowHint", "ParentBiDiMode", "AutoSize"})
        EXPECT_FALSE(IsStoredProp(plain, name)) << name << " keeps its default";
}

// An edit's AutoSize: a line of the font, two pixels of margin above and
// below, and the frame (the sunken edge, the flat line, the bevels).
struct AutoSizeCase {
    const char* name;
    bool autoSize;
    bool ctl3D;
    int fontHeight;
    TBevelKind bevel;
    // Beyond the font's line height; -1: the height stays as set (50).
    int extra;
};

void PrintTo(const AutoSizeCase& c, std::ostream* out) { *out << c.name; }

class EditAutoSize : public FormFixture, public testing::WithParamInterface<AutoSizeCase> {};

TEST_P(EditAutoSize, HeightFollowsTheFontAndTheFrame)
{
    const AutoSizeCase& c = GetParam();
    auto* edit = new TEdit(form);
    edit->SetParent(form);
    edit->SetAutoSize(false);
    edit->SetHeight(50);
    edit->SetCtl3D(c.ctl3D);
    edit->SetBevelKind(c.bevel);
    edit->SetAutoSize(c.autoSize);
    edit->Font()->SetHeight(c.fontHeight);
    form->Show();
    PumpFor(20);
    const int want = c.extra < 0 ? 50 : edit->Font()->LineHeight() + c.extra;
    EXPECT_EQ(edit->Height(), want);
    RECT r;
    GetWindowRect(edit->Handle(), &r);
    EXPECT_EQ(r.bottom - r.top, want);
}

INSTANTIATE_TEST_SUITE_P(Cases, EditAutoSize, testing::Values(
    AutoSizeCase{"SmallFont", true, true, -11, bkNone, 8},
    AutoSizeCase{"LargeFont", true, true, -24, bkNone, 8},
    AutoSizeCase{"FlatBorder", true, false, -11, bkNone, 6},
    AutoSizeCase{"WithBevels", true, true, -11, bkTile, 12},
    AutoSizeCase{"Off", false, true, -24, bkNone, -1}),
    [](const testing::TestParamInfo<AutoSizeCase>& info) { return std::string(info.param.name); });

}  // namespace
