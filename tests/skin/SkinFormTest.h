// A form of its own for the control-skin tests, shown in front with the
// pointer out of its way.
#pragma once

#include <gtest/gtest.h>

#include "Forms.h"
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

public:
    TForm* form = nullptr;
};
