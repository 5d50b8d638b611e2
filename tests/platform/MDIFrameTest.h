// A multi-document frame made the application's main form for one test,
// with children of its own in its MDI client.
#pragma once

#include <gtest/gtest.h>

#include "Forms.h"
#include "WindowsTestSupport.h"

class MDIFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(Application->MainForm(), nullptr) << "the frame must be the main form";
        Application->CreateForm(frame);
        frame->SetFormStyle(fsMDIForm);
        frame->SetCaption("MDI frame");
        frame->SetBounds(40, 40, 560, 400);
    }
    void TearDown() override
    {
        delete frame;
        PumpFor(20);
    }
    void ShowFrame()
    {
        frame->Show();
        SetForegroundWindow(frame->Handle());
        PumpFor(50);
    }
    // A shown child, owned by the frame; it becomes the active one.
    TForm* AddChild(const char* caption)
    {
        auto* child = new TForm(frame);
        child->SetFormStyle(fsMDIChild);
        child->SetCaption(caption);
        child->SetBounds(10, 10, 220, 160);
        child->Show();
        PumpFor(30);
        return child;
    }

    TForm* frame = nullptr;
};
