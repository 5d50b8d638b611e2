// Size constraints: every way a control is sized keeps it within its
// limits, OnCanResize may refuse or change a size, and the limits are read
// from a form description.
#include "Controls.h"
#include "ExtCtrls.h"
#include "FormReader.h"
#include "Forms.h"
#include "StdCtrls.h"
#include "TypInfo.h"
#include "WindowsTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// A panel limited to 50..150 x 40..100 on a shown form, standing at
// (10, 10) with 100 x 60.
class Constrained : public ::testing::Test {
public:
    // The holder panel sits between the form and the panel so the Anchors and Align ways can size
    // the panel by sizing its parent. The form is shown and pumped so every way, including
    // MoveWindow on the panel's handle, acts on real windows.
    void SetUp() override
    {
        form = new TForm(Application);
        form->SetBounds(50, 50, 400, 300);
        holder = new TPanel(form);
        holder->SetParent(form);
        // Without the outer bevel the holder's client area is its whole 300 x 200, so an alClient
        // child gets exactly the holder's bounds.
        holder->SetBevelOuter(bvNone);
        // 300 x 200 leaves room for the 150 x 100 maximum at (10, 10).
        holder->SetBounds(0, 0, 300, 200);
        panel = new TPanel(form);
        panel->SetParent(holder);
        panel->SetBounds(10, 10, 100, 60);
        // The limits come after SetBounds, and 100 x 60 already lies within 50..150 x 40..100, so
        // they leave the panel as it is.
        panel->Constraints()->SetMinWidth(50);
        panel->Constraints()->SetMinHeight(40);
        panel->Constraints()->SetMaxWidth(150);
        panel->Constraints()->SetMaxHeight(100);
        form->Show();
        PumpFor(50);
    }
    void TearDown() override { delete form; }
    TForm* form = nullptr;
    TPanel* holder = nullptr;
    TPanel* panel = nullptr;
};

struct SizingWay {
    const char* name;
    // Asks the panel for width x height in its own way.
    std::function<void(Constrained&, int width, int height)> size;
};

void PrintTo(const SizingWay& w, std::ostream* out) { *out << w.name; }

class ConstrainedSizing : public Constrained, public testing::WithParamInterface<SizingWay> {};

// Three asks run in turn on one panel: 20 x 10 is raised to the minimums 50 x 40, 400 x 300 is cut
// to the maximums 150 x 100, and 120 x 80 passes unchanged. Both the control's Width and Height
// and its window's rectangle are checked, so a clamp seen on only one of them fails.
TEST_P(ConstrainedSizing, StaysWithinTheLimits)
{
    struct Ask {
        int width, height, expectedWidth, expectedHeight;
    };
    for (const Ask& ask : {Ask{20, 10, 50, 40}, Ask{400, 300, 150, 100}, Ask{120, 80, 120, 80}}) {
        GetParam().size(*this, ask.width, ask.height);
        // The pump lets the messages of the system-driven ways arrive before the sizes are read.
        PumpFor(20);
        EXPECT_EQ(panel->Width(), ask.expectedWidth) << "asked " << ask.width << " x " << ask.height;
        EXPECT_EQ(panel->Height(), ask.expectedHeight) << "asked " << ask.width << " x " << ask.height;
        RECT window;
        GetWindowRect(panel->Handle(), &window);
        EXPECT_EQ(window.right - window.left, ask.expectedWidth) << "the window";
        EXPECT_EQ(window.bottom - window.top, ask.expectedHeight) << "the window";
    }
}

INSTANTIATE_TEST_SUITE_P(Ways, ConstrainedSizing, testing::Values(
    SizingWay{"SetBounds", [](Constrained& c, int w, int h) { c.panel->SetBounds(10, 10, w, h); }},
    SizingWay{"WidthAndHeight", [](Constrained& c, int w, int h) { c.panel->SetWidth(w); c.panel->SetHeight(h); }},
    SizingWay{"ClientSize", [](Constrained& c, int w, int h) { c.panel->SetClientSize(w, h); }},
    SizingWay{"TheSystem", [](Constrained& c, int w, int h) { MoveWindow(c.panel->Handle(), 10, 10, w, h, TRUE); }},
    SizingWay{"Anchors", [](Constrained& c, int w, int h) {
        c.panel->SetAnchors({akLeft, akTop, akRight, akBottom});
        // Grows the holder by the gap between the asked and the current panel size, so an
        // unlimited panel would end at w x h; for the first ask from 100 x 60 that makes the
        // holder 300 + 20 - 100 = 220 by 200 + 10 - 60 = 150.
        c.holder->SetBounds(0, 0, c.holder->Width() + w - c.panel->Width(), c.holder->Height() + h - c.panel->Height());
    }},
    SizingWay{"Align", [](Constrained& c, int w, int h) {
        c.holder->SetBounds(0, 0, w, h);
        c.panel->SetAlign(alClient);
    }}),
    [](const testing::TestParamInfo<SizingWay>& info) { return std::string(info.param.name); });

// Each limit resizes the panel without a pump: width 100 drops to the new maximum 80, height 60
// rises to the new minimum 70, and a minimum width of 90 above the maximum 80 lifts both the
// maximum and the width to 90.
TEST_F(Constrained, NewLimitsResizeTheControlAtOnce)
{
    panel->Constraints()->SetMaxWidth(80);
    EXPECT_EQ(panel->Width(), 80);
    panel->Constraints()->SetMinHeight(70);
    EXPECT_EQ(panel->Height(), 70);
    panel->Constraints()->SetMinWidth(90);
    EXPECT_EQ(panel->Constraints()->MaxWidth(), 90) << "a minimum above the maximum lifts it";
    EXPECT_EQ(panel->Width(), 90);
}

// CanResize counts each question and, when it allows, adds 1 to the width, so a granted size
// proves it passed through the handler; Limits lowers the maximum width to 110.
struct Resizes {
    bool allow = true;
    int calls = 0;
    void CanResize(TObject*, int& width, int& height, bool& resize)
    {
        ++calls;
        if (allow)
            width += 1;
        resize = allow;
    }
    void Limits(TObject*, int&, int&, int& maxWidth, int&) { maxWidth = 110; }
};

// 120 x 80 comes back as 121 x 80. With allow false, SetBounds(20, 10, 60, 50) still moves the
// left edge to 20 but keeps 121 x 80, giving {20, 10, 141, 90}; MoveWindow to 70 x 70 is refused
// the same way.
TEST_F(Constrained, OnCanResizeMayRefuseOrChangeASizeAndOnConstrainedResizeTightensTheLimits)
{
    Resizes resizes;
    panel->OnCanResize = TCanResizeEvent(&resizes, &Resizes::CanResize);
    panel->SetBounds(10, 10, 120, 80);
    EXPECT_EQ(panel->Width(), 121);
    resizes.allow = false;
    panel->SetBounds(20, 10, 60, 50);
    EXPECT_EQ(panel->BoundsRect(), (TRect{20, 10, 141, 90})) << "moved, not sized";
    MoveWindow(panel->Handle(), 20, 10, 70, 70, TRUE);
    PumpFor(20);
    EXPECT_EQ(panel->Width(), 121) << "refused also when the system sizes it";
    const int calls = resizes.calls;
    panel->SetLeft(30);
    EXPECT_EQ(resizes.calls, calls) << "a move asks nothing";

    // Clearing OnCanResize keeps its +1 out, so the 110 below comes only from OnConstrainedResize
    // tightening the limit of 150.
    panel->OnCanResize = TCanResizeEvent();
    panel->OnConstrainedResize = TConstrainedResizeEvent(&resizes, &Resizes::Limits);
    panel->SetWidth(140);
    EXPECT_EQ(panel->Width(), 110);
}

TEST_F(Constrained, TheUsersFrameOfAFormStopsAtItsLimits)
{
    form->Constraints()->SetMinWidth(300);
    form->Constraints()->SetMaxHeight(350);
    // The structure starts zeroed and is filled by the form's handling of the message; only the
    // two fields backed by the set limits are checked.
    MINMAXINFO info{};
    SendMessageW(form->Handle(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(info.ptMinTrackSize.x, 300);
    EXPECT_EQ(info.ptMaxTrackSize.y, 350);
}

// Width 10 and Height 500 in the text lie outside the limits read after them, so the panel ends at
// the minimum width 60 and the maximum height 90.
TEST(ConstraintsDescription, AreReadFromAFormDescription)
{
    TForm form(nullptr);
    ReadForm(&form, R"(object F: TForm
  object Panel1: TPanel
    Width = 10
    Height = 500
    Constraints.MinWidth = 60
    Constraints.MaxHeight = 90
  end
end
)");
    auto* panel = DescribedComponent<TPanel>(form, "Panel1");
    EXPECT_EQ(panel->Constraints()->MinWidth(), 60);
    EXPECT_EQ(panel->Constraints()->MaxHeight(), 90);
    EXPECT_EQ(panel->Width(), 60);
    EXPECT_EQ(panel->Height(), 90);
}

}  // namespace
