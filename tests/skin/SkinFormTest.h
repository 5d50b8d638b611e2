// A form of its own for the control-skin tests, shown in front with the
// pointer out of its way, and skinned with the probe skin as the manager
// would do it.
#pragma once

#include <gtest/gtest.h>

#include <functional>

#include "Forms.h"
#include "GdiSlots.h"
#include "ProbePixels.h"
#include "WinSkinDlg.h"
#include "WinSkinForm.h"
#include "WindowsTestSupport.h"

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
    static TSkinControl* SkinOf(TWinSkinFormBase* formSkin, const TControl* control)
    {
        for (TSkinControl* skin : formSkin->ControlSkins())
            if (skin->Control() == control)
                return skin;
        return nullptr;
    }

    // Runs cycle once to warm up, then 500 times: no GDI or USER object
    // may be left behind.
    static void ExpectNoHandlesLeft(const std::function<void()>& cycle)
    {
        cycle();
        const int gdi = FreeGdiSlots(), user = FreeUserSlots();
        for (int i = 0; i < 500; ++i)
            cycle();
        PumpFor(20);
        EXPECT_GE(FreeGdiSlots(), gdi - 5);
        EXPECT_GE(FreeUserSlots(), user - 5);
    }

public:
    TForm* form = nullptr;
};
