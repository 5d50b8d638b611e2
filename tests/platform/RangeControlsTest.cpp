// The up-down, progress and track-bar wrappers: what is set before the
// window exists reaches it, what the user changes is read back from it, and
// the published properties answer by name.
#include "ComCtrls.h"
#include "Forms.h"
#include "StdCtrls.h"
#include "TypInfo.h"
#include "WindowsTestSupport.h"

#include <commctrl.h>

#include <gtest/gtest.h>

namespace {

class RangeControls : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Place makes each control with the form as owner and parent, at left 20 and the given
        // top, 150 by 30.
        form = new TForm(Application);
        form->SetBounds(40, 40, 420, 300);
    }
    void TearDown() override { delete form; }
    template <class Control>
    Control* Place(int top)
    {
        auto* control = new Control(form);
        control->SetParent(form);
        control->SetBounds(20, top, 150, 30);
        return control;
    }
    static LONG_PTR Style(TWinControl* control) { return GetWindowLongPtrW(control->Handle(), GWL_STYLE); }
    TForm* form = nullptr;
};

TEST_F(RangeControls, UpDownWritesItsPositionIntoTheBuddyAndForgetsAFreedOne)
{
    auto* edit = Place<TEdit>(20);
    auto* spin = Place<TUpDown>(60);
    // Range, position and buddy are all set before the form shows. The edit showing "3" proves the
    // position reached the window and was written into the buddy.
    spin->SetMin(-5);
    spin->SetMax(5);
    spin->SetPosition(3);
    spin->SetAssociate(edit);
    form->Show();
    EXPECT_EQ(edit->Text(), "3");
    EXPECT_EQ(SendMessageW(spin->Handle(), UDM_GETBUDDY, 0, 0), reinterpret_cast<LRESULT>(edit->Handle()));
    // Moving the position through the window directly, as the user would, must be read back by
    // Position and by the published property.
    SendMessageW(spin->Handle(), UDM_SETPOS32, 0, -4);
    EXPECT_EQ(spin->Position(), -4);
    EXPECT_EQ(GetOrdProp(spin, "Position"), -4);
    EXPECT_EQ(GetOrdProp(spin, "Min"), -5);
    EXPECT_EQ(GetEnumProp(spin, "Orientation"), "udVertical");

    // A new orientation sets UDS_HORZ in the window style. Deleting the buddy must clear
    // Associate.
    spin->SetOrientation(udHorizontal);
    EXPECT_NE(Style(spin) & UDS_HORZ, 0);
    EXPECT_EQ(spin->Position(), -4) << "a new window keeps the position";
    delete edit;
    EXPECT_EQ(spin->Associate(), nullptr);
}

TEST_F(RangeControls, ProgressAndTrackBarsTakeRangeAndPositionToTheirWindows)
{
    auto* progress = Place<TProgressBar>(20);
    // The negative minimum and position show that signed values reach the window intact.
    progress->SetMin(-50);
    progress->SetMax(50);
    progress->SetPosition(-10);
    progress->SetOrientation(pbVertical);
    auto* track = Place<TTrackBar>(60);
    track->SetMax(20);
    track->SetPosition(7);
    track->SetOrientation(trVertical);
    form->Show();

    PBRANGE range{};
    // With TRUE, PBM_GETRANGE fills both limits of range.
    SendMessageW(progress->Handle(), PBM_GETRANGE, TRUE, reinterpret_cast<LPARAM>(&range));
    EXPECT_EQ(range.iLow, -50);
    EXPECT_EQ(range.iHigh, 50);
    EXPECT_EQ(SendMessageW(progress->Handle(), PBM_GETPOS, 0, 0), -10);
    EXPECT_NE(Style(progress) & PBS_VERTICAL, 0);
    EXPECT_EQ(GetEnumProp(progress, "Orientation"), "pbVertical");

    EXPECT_EQ(SendMessageW(track->Handle(), TBM_GETRANGEMAX, 0, 0), 20);
    EXPECT_NE(Style(track) & TBS_VERT, 0);
    // TBM_SETPOS with TRUE moves the thumb in the window, which stands in for the user's drag.
    // Position must read 12 from there.
    SendMessageW(track->Handle(), TBM_SETPOS, TRUE, 12);
    EXPECT_EQ(track->Position(), 12) << "what the user moved is read from the window";
    // Going back to horizontal clears TBS_VERT, and the position set through the window survives.
    track->SetOrientation(trHorizontal);
    EXPECT_EQ(Style(track) & TBS_VERT, 0);
    EXPECT_EQ(GetOrdProp(track, "Position"), 12);
}

}  // namespace
