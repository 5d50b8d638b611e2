// A label's accelerator and layout: "&" marks the accelerator, shown
// underlined, unless ShowAccelChar is off; Layout places the text at the
// top, the centre or the bottom; Alt and the accelerator give the focus to
// FocusControl.
#include "ExtCtrls.h"
#include "FormReader.h"
#include "Forms.h"
#include "StdCtrls.h"
#include "TypInfo.h"
#include "WindowsTestSupport.h"

#include <gtest/gtest.h>

namespace {

// The first and last rows of the label's rectangle that hold a pixel of its
// (black) text, painted by its parent.
struct InkRows {
    int first = -1;
    int last = -1;
};

// Scans the label's rows from its top, reading pixels from the parent at the label's Left and Top
// offsets, so y is relative to the label. A row counts once any pixel in it is pure black. first
// is set only on the first such row, and last moves down with each later one. For example, ink in
// rows 3 to 15 gives {3, 15}. A label with no black pixel keeps {-1, -1}.
InkRows InkOf(TLabel* label, TWinControl* parent)
{
    PaintedPixels pixels(parent->Handle(), parent->Width(), parent->Height());
    InkRows rows;
    for (int y = 0; y < label->Height(); ++y)
        for (int x = 0; x < label->Width(); ++x)
            if (pixels.At(label->Left() + x, label->Top() + y) == RGB(0, 0, 0)) {
                if (rows.first < 0)
                    rows.first = y;
                rows.last = y;
                // Only the inner x loop is left. One black pixel is enough to mark the row, so the
                // rest of it is skipped.
                break;
            }
    return rows;
}

class Labels : public FormFixture {
protected:
    void SetUp() override
    {
        FormFixture::SetUp();
        // The panel is the label's parent and has no bevel, so InkOf reads the label's text
        // against an unframed background. The label's black font is what InkOf's RGB(0, 0, 0) test
        // looks for.
        panel = new TPanel(form);
        panel->SetParent(form);
        panel->SetBevelOuter(bvNone);
        panel->SetBounds(0, 0, 300, 200);
        label = new TLabel(form);
        label->SetParent(panel);
        label->SetBounds(10, 10, 200, 80);
        label->Font()->SetColor(clBlack);
    }
    TPanel* panel = nullptr;
    TLabel* label = nullptr;
};

TEST_F(Labels, AnAmpersandMarksTheAcceleratorUnlessShowAccelCharIsOff)
{
    label->SetCaption("&Wo");
    form->Show();
    PumpFor(20);
    // With the accelerator shown, the "&" takes no room. Turning ShowAccelChar off prints it, so
    // the width grows. The underline under "W" reaches a lower row than any ink of the plain text.
    const int marked = label->Width();
    const InkRows underlined = InkOf(label, panel);
    label->SetShowAccelChar(false);
    EXPECT_GT(label->Width(), marked) << "the \"&\" shows and takes room";
    const InkRows plain = InkOf(label, panel);
    EXPECT_GT(underlined.last, plain.last) << "the accelerator's line lies below the text";
    label->SetShowAccelChar(true);
    // "W&&o" with the accelerator shown and "W&o" with it off should both show the text W&o, so
    // their widths match.
    label->SetCaption("W&&o");
    const int doubled = label->Width();
    label->SetCaption("W&o");
    label->SetShowAccelChar(false);
    EXPECT_EQ(label->Width(), doubled) << "\"&&\" shows one \"&\"";
}

struct LayoutCase {
    const char* name;
    TTextLayout layout;
};

// Gives gtest the case's name to print, not its bytes.
void PrintTo(const LayoutCase& c, std::ostream* out) { *out << c.name; }

class LabelLayouts : public Labels, public testing::WithParamInterface<LayoutCase> {};

TEST_P(LabelLayouts, PlaceTheTextInTheLabel)
{
    // "W" reaches the top of the line and "g" its descent, so the ink spans the text's full
    // height. textHeight is the auto-sized height, read before AutoSize is turned off and the
    // label is made 80 tall.
    label->SetCaption("Wg");
    const int textHeight = label->Height();
    label->SetAutoSize(false);
    label->SetBounds(10, 10, 200, 80);
    form->Show();
    PumpFor(20);
    const InkRows atTop = InkOf(label, panel);
    ASSERT_GE(atTop.first, 0) << "the text is drawn";
    label->SetLayout(GetParam().layout);
    const InkRows ink = InkOf(label, panel);
    // Worked example: with textHeight 16, room is 64, so Center shifts the ink by 32 and Bottom by
    // 64. An odd room rounds down, so 65 gives a Center shift of 32.
    const int room = 80 - textHeight;
    const int shift = GetParam().layout == tlTop ? 0 : GetParam().layout == tlCenter ? room / 2 : room;
    EXPECT_EQ(ink.first, atTop.first + shift);
    EXPECT_EQ(ink.last, atTop.last + shift);
}

// Each test is named after its case, such as Layouts/LabelLayouts.PlaceTheTextInTheLabel/Center.
INSTANTIATE_TEST_SUITE_P(Layouts, LabelLayouts,
                         testing::Values(LayoutCase{"Top", tlTop}, LayoutCase{"Center", tlCenter},
                                         LayoutCase{"Bottom", tlBottom}),
                         [](const testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

// Alt and a letter: the label whose accelerator it is gives the focus to
// its FocusControl, when it may.
struct AccelCase {
    // key is the letter pressed with Alt. enabled and showAccelChar belong to the label,
    // targetEnabled to the second edit, and focusMoves is the expected outcome.
    const char* name;
    WORD key;
    bool enabled;
    bool showAccelChar;
    bool targetEnabled;
    bool focusMoves;
};

void PrintTo(const AccelCase& c, std::ostream* out) { *out << c.name; }

class LabelAccelerators : public Labels, public testing::WithParamInterface<AccelCase> {};

TEST_P(LabelAccelerators, GiveTheFocusToTheFocusControl)
{
    const AccelCase& c = GetParam();
    auto* first = new TEdit(form);
    first->SetParent(form);
    first->SetBounds(10, 220, 100, 21);
    auto* second = new TEdit(form);
    second->SetParent(form);
    second->SetBounds(150, 220, 100, 21);
    // The accelerator N follows non-ASCII text in the caption.
    label->SetCaption("端口(&N)");
    label->SetFocusControl(second);
    label->SetEnabled(c.enabled);
    label->SetShowAccelChar(c.showAccelChar);
    second->SetEnabled(c.targetEnabled);
    form->Show();
    PumpFor(30);
    // The focus starts on the first edit so that a move to the second can be seen. The ASSERT
    // stops the case if that focus could not be set.
    first->SetFocus();
    PumpFor(20);
    ASSERT_TRUE(first->Focused());
    UserAltKey(c.key);
    PumpFor(50);
    // Exactly one of the two edits must hold the focus, whichever way the case goes.
    EXPECT_EQ(second->Focused(), c.focusMoves);
    EXPECT_EQ(first->Focused(), !c.focusMoves);
}

// Only the first case expects the focus to move. Each other case differs from it in one field.
INSTANTIATE_TEST_SUITE_P(Keys, LabelAccelerators, testing::Values(
    AccelCase{"TheAccelerator", 'N', true, true, true, true},
    AccelCase{"AnotherLetter", 'M', true, true, true, false},
    AccelCase{"ADisabledLabel", 'N', false, true, true, false},
    AccelCase{"NoAcceleratorShown", 'N', true, false, true, false},
    AccelCase{"ATargetThatCannotTakeTheFocus", 'N', true, true, false, false}),
    [](const testing::TestParamInfo<AccelCase>& info) { return std::string(info.param.name); });

TEST_F(Labels, AFreedFocusControlIsForgotten)
{
    auto* edit = new TEdit(form);
    edit->SetParent(form);
    label->SetFocusControl(edit);
    // Once the edit is deleted, the label must no longer point at it.
    delete edit;
    EXPECT_EQ(label->FocusControl(), nullptr);
}

TEST(LabelDescription, TheLabelsNamesAreReadFromAFormDescription)
{
    TForm form(nullptr);
    // Edit1 is described after Label1, yet Label1's FocusControl is expected to resolve to it.
    ReadForm(&form, R"(object F: TForm
  object Label1: TLabel
    Caption = '&Name'
    ShowAccelChar = False
    Layout = tlCenter
    FocusControl = Edit1
  end
  object Label2: TLabel
  end
  object Edit1: TEdit
  end
end
)");
    auto* label = DescribedComponent<TLabel>(form, "Label1");
    EXPECT_FALSE(label->ShowAccelChar());
    EXPECT_EQ(label->Layout(), tlCenter);
    EXPECT_EQ(label->FocusControl(), form.FindComponent("Edit1"));
    auto* plain = DescribedComponent<TLabel>(form, "Label2");
    // Label2 sets neither property, so both must count as defaults and not be stored.
    for (const char* name : {"ShowAccelChar", "Layout"})
        EXPECT_FALSE(IsStoredProp(plain, name)) << name << " keeps its default";
}

}  // namespace
