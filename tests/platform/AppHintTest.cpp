// A control's hint: which control's hint shows where the pointer rests,
// and what ends it. The real pointer is moved over shown forms and the
// application's own message handling runs.
#include "AppHint.h"
#include "ExtCtrls.h"
#include "Forms.h"
#include "StdCtrls.h"
#include "WindowsTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

TEST(HintText, TheShortPartIsBeforeTheFirstBarAndTheLongOneAfterIt)
{
    EXPECT_EQ(GetShortHint("打开|打开串口"), "打开");
    EXPECT_EQ(GetLongHint("打开|打开串口|x"), "打开串口|x");
    EXPECT_EQ(GetShortHint("打开"), "打开");
    EXPECT_EQ(GetLongHint("打开"), "打开");
}

// A form with a panel, and on the panel a label (windowless), shown; the
// pointer starts away from every window of the test.
class HintFixture : public ::testing::Test {
public:
    void SetUp() override
    {
        SetCursorPos(0, 0);
        form = new TForm(Application);
        form->SetBounds(60, 60, 300, 200);
        panel = new TPanel(form);
        panel->SetParent(form);
        panel->SetBounds(10, 10, 200, 120);
        label = new TLabel(form);
        label->SetParent(panel);
        label->SetBounds(20, 20, 100, 30);
        label->SetCaption("标签");
        Application->SetHintPause(50);
        form->Show();
        PumpFor(50);
    }
    void TearDown() override
    {
        delete form;
        SetCursorPos(0, 0);
        PumpFor(20);
        Application->SetHintPause(500);
        Application->SetHintHidePause(2500);
    }
    static void PointAt(TControl* control)
    {
        const TPoint p = control->ClientToScreen({5, 5});
        SetCursorPos(p.X, p.Y);
    }
    // The hint that shows within a second, or none.
    static std::vector<AnsiString> HintsShowing()
    {
        PumpUntil([] { return !ShownHints().empty(); }, 1000);
        return ShownHints();
    }
    static bool HintGoes() { return PumpUntil([] { return ShownHints().empty(); }, 1000); }

    TForm* form = nullptr;
    TPanel* panel = nullptr;
    TLabel* label = nullptr;
};

// Where the hint comes from: the control under the pointer, or the nearest
// parent that shows hints; ParentShowHint follows the parent; a control
// without a Hint shows its nearest parent's.
struct HintCase {
    const char* name;
    std::function<void(HintFixture&)> set;
    std::vector<AnsiString> expected;
};

void PrintTo(const HintCase& c, std::ostream* os) { *os << c.name; }

class HintSource : public HintFixture, public ::testing::WithParamInterface<HintCase> {};

TEST_P(HintSource, ShowsTheShortHintOfTheControlThatShowsHints)
{
    GetParam().set(*this);
    PointAt(label);
    EXPECT_EQ(HintsShowing(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Controls, HintSource,
    ::testing::Values(
        HintCase{"NoneShowsHints", [](HintFixture& f) {
                     f.form->SetHint("窗体");
                     f.label->SetHint("标签");
                 }, {}},
        HintCase{"TheControlItself", [](HintFixture& f) {
                     f.label->SetHint("标签的提示");
                     f.label->SetShowHint(true);
                 }, {"标签的提示"}},
        HintCase{"FollowingTheFormThroughParentShowHint", [](HintFixture& f) {
                     f.form->SetShowHint(true);
                     f.label->SetHint("标签的提示");
                 }, {"标签的提示"}},
        HintCase{"ADisabledControl", [](HintFixture& f) {
                     f.label->SetHint("标签的提示");
                     f.label->SetShowHint(true);
                     f.label->SetEnabled(false);
                 }, {"标签的提示"}},
        HintCase{"TheParentWhenTheControlShowsNone", [](HintFixture& f) {
                     f.panel->SetHint("面板|状态栏的长提示");
                     f.panel->SetShowHint(true);
                     f.label->SetShowHint(false);
                     f.label->SetHint("标签的提示");
                 }, {"面板"}},
        HintCase{"TheParentsHintForAnEmptyOne", [](HintFixture& f) {
                     f.panel->SetHint("面板");
                     f.label->SetShowHint(true);
                 }, {"面板"}},
        HintCase{"NoneForAnEmptyHint", [](HintFixture& f) { f.label->SetShowHint(true); }, {}}),
    [](const ::testing::TestParamInfo<HintCase>& info) { return std::string(info.param.name); });

// What ends a hint that shows.
struct EndCase {
    const char* name;
    std::function<void(HintFixture&)> end;
};

void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }

class HintEnd : public HintFixture, public ::testing::WithParamInterface<EndCase> {};

TEST_P(HintEnd, HidesTheHint)
{
    label->SetHint("标签的提示");
    label->SetShowHint(true);
    PointAt(label);
    ASSERT_EQ(HintsShowing(), std::vector<AnsiString>{"标签的提示"});
    GetParam().end(*this);
    EXPECT_TRUE(HintGoes());
}

INSTANTIATE_TEST_SUITE_P(
    Ways, HintEnd,
    ::testing::Values(
        EndCase{"ThePointerMovesToAControlWithoutHints", [](HintFixture& f) {
                    HintFixture::PointAt(f.panel);
                }},
        EndCase{"ThePointerLeavesEveryWindow", [](HintFixture&) { SetCursorPos(0, 0); }},
        EndCase{"APress", [](HintFixture&) {
                    UserMouseButton(MOUSEEVENTF_LEFTDOWN);
                    UserMouseButton(MOUSEEVENTF_LEFTUP);
                }},
        EndCase{"TheHidePause", [](HintFixture&) { Application->SetHintHidePause(100); }},
        EndCase{"TheControlFreed", [](HintFixture& f) { delete f.label; }}),
    [](const ::testing::TestParamInfo<EndCase>& info) { return std::string(info.param.name); });

// A press ends the hint for as long as the pointer stays on the control;
// coming back to it from another shows it again.
TEST_F(HintFixture, APressedControlsHintComesBackOnlyAfterThePointerLeft)
{
    label->SetHint("标签的提示");
    label->SetShowHint(true);
    panel->SetHint("面板");
    panel->SetShowHint(true);
    PointAt(label);
    ASSERT_EQ(HintsShowing(), std::vector<AnsiString>{"标签的提示"});
    UserMouseButton(MOUSEEVENTF_LEFTDOWN);
    UserMouseButton(MOUSEEVENTF_LEFTUP);
    ASSERT_TRUE(HintGoes());
    const TPoint p = label->ClientToScreen({8, 8});
    SetCursorPos(p.X, p.Y);
    EXPECT_EQ(HintsShowing(), std::vector<AnsiString>{}) << "still on the pressed control";
    PointAt(panel);
    EXPECT_EQ(HintsShowing(), std::vector<AnsiString>{"面板"});
    PointAt(label);
    PumpUntil([] { return ShownHints() == std::vector<AnsiString>{"标签的提示"}; }, 1000);
    EXPECT_EQ(ShownHints(), std::vector<AnsiString>{"标签的提示"});
}

}  // namespace
