// A fixture for tests of the main window: a fresh window shown for each
// test, the program-wide counters at zero, and every message box answered
// at once and recorded.
#pragma once

#include "Unit1.h"

#include "WindowsTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

class MainFormFixture : public testing::Test {
protected:
    void SetUp() override
    {
        TxCount = 0;
        RxCount = 0;
        WriteStep = 0;
        form = std::make_unique<TMainForm>(Application);
        form->Show();
        PumpFor(50);
    }
    void TearDown() override { form.reset(); }

    // A component of the window by name, of the class the test expects.
    template <class T>
    T* Get(const char* name)
    {
        auto* component = dynamic_cast<T*>(form->FindComponent(name));
        EXPECT_NE(component, nullptr) << name;
        return component;
    }

    RecordingDialogs dialogs;
    std::unique_ptr<TMainForm> form;
};
