// A form of its own for the control-skin tests, shown in front with the
// pointer out of its way, and skinned with the probe skin as the manager
// would do it.
#pragma once

#include <gtest/gtest.h>

#include "Forms.h"
#include "GdiSlots.h"
#include "NoHandlesLeft.h"
#include "ProbePixels.h"
#include "WinSkinDlg.h"
#include "WinSkinForm.h"
#include "WindowsTestSupport.h"

// The control skin the form skin gave the control; nullptr for none.
inline TSkinControl* SkinOf(TWinSkinFormBase* formSkin, const TControl* control)
{
    for (TSkinControl* skin : formSkin->ControlSkins())
        if (skin->Control() == control)
            return skin;
    return nullptr;
}

class SkinFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetCursorPos(0, 0);
        form = new TForm(Application);
        form->SetBounds(60, 60, 420, 300);
    }
    void TearDown() override
    {
        delete form;
        PumpFor(20);
    }
    void ShowAndSettle()
    {
        form->Show();
        SetForegroundWindow(form->Handle());
        PumpFor(100);
    }
    // Shows the form and gives it a form skin, activated by its private
    // message: the form skin attaches the control skins.
    TWinSkinForm* ActivateFormSkin()
    {
        ShowAndSettle();
        auto* skin = new TWinSkinForm(form, form->Handle(), "TForm");
        skin->InitTform(&ProbeData(), form);
        PostMessageA(form->Handle(), CN_SkinActive, 0, SkinActiveLParam);
        EXPECT_TRUE(PumpUntil([&] { return !skin->ControlSkins().empty(); }));
        PumpFor(50);
        return skin;
    }

public:
    TForm* form = nullptr;
};
