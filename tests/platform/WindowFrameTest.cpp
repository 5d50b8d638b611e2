// What every windowed control has from its class: bevels and a border round
// its client area, Ctl3D and ParentCtl3D, ParentShowHint; and an edit whose
// height follows its font.
#include "Controls.h"
#include "EditBevelTable.h"
#include "ExtCtrls.h"
#include "FormReader.h"
#include "Forms.h"
#include "StdCtrls.h"
#include "TypInfo.h"
#include "WindowsTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Each case from EditBevelCases runs through CheckEditBevels on this fixture's form. The lambda
// changes nothing further on the edit.
class EditBevels : public FormFixture, public testing::WithParamInterface<BevelCase> {};

TEST_P(EditBevels, TakeTheirRoomOnTheEdgesNamedAndAreDrawnThere)
{
    CheckEditBevels(form, GetParam(), [](TEdit*) {});
}

INSTANTIATE_TEST_SUITE_P(Cases, EditBevels, testing::ValuesIn(EditBevelCases()), BevelCaseName);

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
    // Reads two pixels on the edit's left edge, ten rows down. With Ctl3D they are the outer and
    // inner shadow of the sunken edge; without it they are the frame line and then the window
    // colour. Messages are handled first so the repaint after a change is already on screen.
    auto frameColors = [&] {
        PumpFor(20);
        RECT r;
        GetWindowRect(edit->Handle(), &r);
        return ScreenPixels({r.left, r.top + 10, r.left + 2, r.top + 11});
    };
    EXPECT_TRUE(edit->Ctl3D());
    EXPECT_TRUE(clientEdge());
    EXPECT_EQ(frameColors(), (std::vector<COLORREF>{Sys(COLOR_3DSHADOW), Sys(COLOR_3DDKSHADOW)}));

    // Only the form changes here; the panel, button and edit follow because their ParentCtl3D is
    // still on.
    form->SetCtl3D(false);
    EXPECT_FALSE(panel->Ctl3D());
    EXPECT_FALSE(button->Ctl3D());
    EXPECT_FALSE(edit->Ctl3D());
    EXPECT_FALSE(clientEdge()) << "the edit's window follows its parent's change";
    EXPECT_EQ(frameColors(), (std::vector<COLORREF>{Sys(COLOR_WINDOWFRAME), Sys(COLOR_WINDOW)}));

    // Setting Ctl3D on the edit turns its ParentCtl3D off, so the form's toggles below do not
    // reach it.
    edit->SetCtl3D(true);
    EXPECT_FALSE(edit->ParentCtl3D());
    form->SetCtl3D(false);
    form->SetCtl3D(true);
    form->SetCtl3D(false);
    EXPECT_TRUE(edit->Ctl3D()) << "set on the control, it no longer follows";
    EXPECT_TRUE(clientEdge());

    // Turning ParentCtl3D back on takes the form's current false at once and removes the sunken
    // edge.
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
    // The label follows the form through the panel, two levels down.
    form->SetShowHint(true);
    EXPECT_TRUE(panel->ShowHint());
    EXPECT_TRUE(label->ShowHint());
    // Setting ShowHint on the label cuts only the label off from its parent; the panel keeps
    // following the form.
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
    // Turning ParentBiDiMode back on picks up the parent's right-to-left value at once.
    label->SetParentBiDiMode(true);
    EXPECT_EQ(label->BiDiMode(), bdRightToLeft);
}

// The form is read with no owner. Edit1 moves every property away from its default and Edit2 sets
// none, so Edit2 shows the values inherited from the form and stores nothing.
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
    // IsStoredProp false means the property would not be written out, which is expected because
    // each one keeps its default on Edit2.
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

// gtest uses this to print a case by its name in failure messages.
void PrintTo(const AutoSizeCase& c, std::ostream* out) { *out << c.name; }

class EditAutoSize : public FormFixture, public testing::WithParamInterface<AutoSizeCase> {};

TEST_P(EditAutoSize, HeightFollowsTheFontAndTheFrame)
{
    const AutoSizeCase& c = GetParam();
    auto* edit = new TEdit(form);
    edit->SetParent(form);
    // AutoSize is off while the height is set, so the 50 holds. AutoSize is switched on only after
    // Ctl3D and the bevel kind are chosen.
    edit->SetAutoSize(false);
    edit->SetHeight(50);
    edit->SetCtl3D(c.ctl3D);
    edit->SetBevelKind(c.bevel);
    edit->SetAutoSize(c.autoSize);
    // The font changes after AutoSize is on, so the height must also follow a later font change.
    edit->Font()->SetHeight(c.fontHeight);
    form->Show();
    PumpFor(20);
    // For a line height L: SmallFont expects L + 8, which is 2 + 2 of margin plus 2 + 2 of sunken
    // edge. FlatBorder has a 1-pixel line on each side instead, giving L + 6. bkTile adds bevels
    // for L + 12. Off keeps the 50.
    const int want = c.extra < 0 ? 50 : edit->Font()->LineHeight() + c.extra;
    EXPECT_EQ(edit->Height(), want);
    RECT r;
    GetWindowRect(edit->Handle(), &r);
    // The window's own height must agree with the wrapper's, not just the wrapper's value.
    EXPECT_EQ(r.bottom - r.top, want);
}

// Each instance is named by its case's name.
INSTANTIATE_TEST_SUITE_P(Cases, EditAutoSize, testing::Values(
    AutoSizeCase{"SmallFont", true, true, -11, bkNone, 8},
    AutoSizeCase{"LargeFont", true, true, -24, bkNone, 8},
    AutoSizeCase{"FlatBorder", true, false, -11, bkNone, 6},
    AutoSizeCase{"WithBevels", true, true, -11, bkTile, 12},
    AutoSizeCase{"Off", false, true, -24, bkNone, -1}),
    [](const testing::TestParamInfo<AutoSizeCase>& info) { return std::string(info.param.name); });

}  // namespace
