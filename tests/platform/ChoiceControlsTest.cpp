// Radio buttons and radio groups: one choice per parent, the group's lines
// and ItemIndex, and the arrow keys that move among the buttons.
#include "ExtCtrls.h"
#include "Forms.h"
#include "StdCtrls.h"
#include "WindowsTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Drives radio buttons, a radio group and an edit on a new form for each test, then checks both
// the wrappers' state and the native state read with BM_GETCHECK. The fixture builds the form in
// SetUp and deletes it in TearDown. ShowAndSettle is called after the controls are built and
// before any UserClick or UserKey, because that input goes to the shown foreground window. Clicks
// records each OnClick sender in order, so a test can compare which controls fired and in what
// sequence.
struct Clicks {
    std::vector<TObject*> senders;
    void Click(TObject* sender) { senders.push_back(sender); }
};

class ChoiceControls : public ::testing::Test {
protected:
    void SetUp() override
    {
        form = new TForm(Application);
        form->SetBounds(40, 40, 420, 300);
        form->SetCaption("选择");
    }
    void TearDown() override
    {
        delete form;
        // The pointer goes back off the place where the next test's form
        // will be.
        SetCursorPos(0, 0);
        // Gives the messages queued by the delete and the cursor move time to run before the next
        // test starts.
        PumpFor(20);
    }
    void ShowAndSettle()
    {
        form->Show();
        // Real clicks and keys go to the foreground window, so the form is brought forward before
        // any simulated input.
        SetForegroundWindow(form->Handle());
        PumpFor(100);
    }
    TRadioButton* Radio(TWinControl* parent, int top, const char* caption)
    {
        // Owned by the form whatever its parent is, so deleting the form in TearDown frees buttons
        // placed on the panel too.
        auto* radio = new TRadioButton(form);
        radio->SetParent(parent);
        radio->SetBounds(10, top, 120, 20);
        radio->SetCaption(caption);
        return radio;
    }
    TForm* form = nullptr;
};

TEST_F(ChoiceControls, RadioButtonsOfOneParentExcludeEachOtherAndOnlyTheCheckedIsATabStop)
{
    TRadioButton* a = Radio(form, 10, "A");
    TRadioButton* b = Radio(form, 40, "B");
    auto* elsewhere = new TPanel(form);
    elsewhere->SetParent(form);
    elsewhere->SetBounds(200, 10, 150, 100);
    TRadioButton* c = Radio(elsewhere, 10, "C");
    Clicks clicks;
    for (TRadioButton* r : {a, b, c})
        r->OnClick = TNotifyEvent(&clicks, &Clicks::Click);
    ShowAndSettle();

    // c sits on the panel, so checking it leaves a alone, and checking b afterwards clears only a,
    // its sibling on the form.
    a->SetChecked(true);
    c->SetChecked(true);
    b->SetChecked(true);
    EXPECT_FALSE(a->Checked());
    EXPECT_TRUE(b->Checked());
    EXPECT_TRUE(c->Checked()) << "another parent's button stays";
    // BM_GETCHECK reads the native button, so these lines check the window's state and not only
    // the wrapper's.
    EXPECT_EQ(SendMessageW(a->Handle(), BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(SendMessageW(b->Handle(), BM_GETCHECK, 0, 0), BST_CHECKED);
    // Only the checked button of a parent is a tab stop, so Tab lands on the current choice.
    EXPECT_FALSE(a->TabStop());
    EXPECT_TRUE(b->TabStop());
    EXPECT_EQ(clicks.senders, (std::vector<TObject*>{a, c, b})) << "clearing a button fires nothing";

    UserClick(a->Handle());
    PumpFor(150);
    EXPECT_TRUE(a->Checked());
    EXPECT_FALSE(b->Checked());
    // The user's click on a adds one sender, and clearing b adds none, giving 3 + 1 = 4.
    EXPECT_EQ(clicks.senders.size(), 4u);
}

TEST_F(ChoiceControls, RadioGroupMakesAButtonPerLineAndReportsTheChoice)
{
    auto* group = new TRadioGroup(form);
    group->SetParent(form);
    group->SetBounds(10, 10, 200, 120);
    Clicks clicks;
    group->OnClick = TNotifyEvent(&clicks, &Clicks::Click);
    for (const char* line : {"无", "奇校验", "偶校验"})
        group->Items()->Add(line);
    ShowAndSettle();
    ASSERT_EQ(group->ButtonCount(), 3);
    EXPECT_EQ(group->Buttons(1)->Caption(), "奇校验");
    EXPECT_EQ(group->ItemIndex(), -1);
    // Each button's bottom may touch but not pass the next button's top, and the last button fits
    // inside the group.
    EXPECT_LT(group->Buttons(0)->Top() + group->Buttons(0)->Height(), group->Buttons(1)->Top() + 1);
    EXPECT_LE(group->Buttons(2)->Top() + group->Buttons(2)->Height(), group->Height());

    group->SetItemIndex(2);
    EXPECT_TRUE(group->Buttons(2)->Checked());
    EXPECT_TRUE(clicks.senders.empty()) << "a choice from code fires nothing";
    UserClick(group->Buttons(0)->Handle());
    PumpFor(150);
    EXPECT_EQ(group->ItemIndex(), 0);
    EXPECT_FALSE(group->Buttons(2)->Checked());
    EXPECT_EQ(clicks.senders, std::vector<TObject*>{group});

    // An index past the last line leaves no choice at all, instead of keeping the earlier one.
    group->SetItemIndex(7);
    EXPECT_EQ(group->ItemIndex(), -1);
    EXPECT_FALSE(group->Buttons(0)->Checked());
    // Deleting the chosen line resets ItemIndex to -1 instead of moving the choice to another
    // line.
    group->SetItemIndex(2);
    group->Items()->Delete(2);
    EXPECT_EQ(group->ButtonCount(), 2);
    EXPECT_EQ(group->ItemIndex(), -1) << "the chosen line is gone";
}

TEST_F(ChoiceControls, ArrowKeysMoveAmongTheButtonsButStayInAnEdit)
{
    TRadioButton* a = Radio(form, 10, "A");
    TRadioButton* b = Radio(form, 40, "B");
    auto* edit = new TEdit(form);
    edit->SetParent(form);
    edit->SetBounds(10, 80, 120, 22);
    edit->SetText("abc");
    a->SetChecked(true);
    ShowAndSettle();

    // Down moves focus from a to b and checks b; Left then goes back to a and checks it.
    a->SetFocus();
    UserKey(VK_DOWN);
    PumpFor(150);
    EXPECT_EQ(GetFocus(), b->Handle());
    EXPECT_TRUE(b->Checked()) << "the button the keys come to is chosen";
    EXPECT_FALSE(a->Checked());
    UserKey(VK_LEFT);
    PumpFor(150);
    EXPECT_EQ(GetFocus(), a->Handle());
    EXPECT_TRUE(a->Checked());

    // With the edit focused, the arrows must not move focus to the buttons.
    edit->SetFocus();
    UserKey(VK_UP);
    UserKey(VK_RIGHT);
    PumpFor(150);
    EXPECT_EQ(GetFocus(), edit->Handle());
}

}  // namespace
