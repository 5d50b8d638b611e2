// A fixture for tests of the main window: a fresh window shown for each
// test, the program-wide counters at zero, and every message box answered
// at once and recorded; a box the test did not take fails it.
#pragma once

#include "Unit1.h"

#include "WinSkinDlg.h"
#include "WinSkinForm.h"
#include "WindowsTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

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

    // A fresh window in place of the fixture's, its own skin component
    // carrying the skin package, shown and skinned with its control skins;
    // its form skin, nullptr when it did not get there.
    TWinSkinForm* ShowSkinned(const char* package)
    {
        SetCursorPos(0, 0);
        TxCount = 0;
        RxCount = 0;
        WriteStep = 0;
        form = std::make_unique<TMainForm>(Application);
        if (!form->skndt1->LoadFromFile(package))
            return nullptr;
        form->Show();
        SetForegroundWindow(form->Handle());
        PumpFor(50);
        TWinSkinForm* skin = FormSkin();
        if (!skin || !PumpUntil([&] { return skin->FormState == 1 && !skin->ControlSkins().empty(); }))
            return nullptr;
        PumpFor(150);
        return skin;
    }

    // The form skin the skin manager gave the window when it was shown.
    TWinSkinForm* FormSkin() const
    {
        return SkinManager ? dynamic_cast<TWinSkinForm*>(SkinManager->FindSkinForm(form->Handle())) : nullptr;
    }

    // Opens the port as the user does: the port chosen in the port row,
    // then the open button.
    void OpenPort(const std::string& portName)
    {
        TamrikComm::TTamrikSerialPortList ports;
        ports._Build({AnsiString(portName.c_str())}, {});
        form->FillPortList(ports);
        form->ComboBoxPort->SetItemIndex(0);
        form->ButtonOpenClick(form->ButtonOpen);
        ASSERT_TRUE(form->KvCommDevice1->fGetActive());
    }

    // The log's lines as its view holds them.
    std::vector<std::string> LogLines() const
    {
        std::vector<std::string> lines;
        for (int i = 0; i < form->redt1->LineCount(); ++i)
            lines.push_back(form->redt1->Line(i).str());
        return lines;
    }
    COLORREF LogLineColour(int line) const
    {
        return static_cast<COLORREF>(ColorToRGB(form->redt1->LineColor(line)));
    }
    // The colour of the first line of the log that holds mark; CLR_INVALID
    // when none does.
    COLORREF LogColourOfLineWith(const std::string& mark) const
    {
        for (int i = 0; i < form->redt1->LineCount(); ++i)
            if (form->redt1->Line(i).str().find(mark) != std::string::npos)
                return LogLineColour(i);
        return CLR_INVALID;
    }

    RecordingDialogs dialogs;
    std::unique_ptr<TMainForm> form;
};
