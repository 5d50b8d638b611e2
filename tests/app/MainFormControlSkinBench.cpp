// What the control skins cost in the main window, with our own skin: 100
// full repaints of the client area; the 20,000-line log scrolled from top
// to bottom by clicks on its bar's down arrow (the drawn bar when skinned,
// the system's own when not); the port combo box's list opened and closed
// 100 times. Each is measured with the window's form skin and every control
// skin, with the form skin but no control skins, and without any skin. Run
// by hand under the Wine runner and a display (the mouse is synthesised, so
// nothing else should be on the display):
//   tools/with-display build/wine-run build/tests/app/bench_main_form_control_skin.exe [rounds] [line steps]
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "BenchClock.h"
#include "Unit1.h"
#include "WinSkinDlg.h"
#include "WinSkinForm.h"

namespace {

enum class TLook { Plain, FormOnly, Full };

const char* Name(TLook look)
{
    switch (look) {
    case TLook::Plain:
        return "no skin";
    case TLook::FormOnly:
        return "form skin, no control skins";
    default:
        return "form skin and control skins";
    }
}

void Report(const char* what, TLook look, const BenchFigures& f)
{
    std::printf("%-28s %-30s median %9.2f ms   best %9.2f ms\n", what, Name(look), f.median, f.best);
}

void Pump()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

void PumpFor(DWORD ms)
{
    const DWORD end = GetTickCount() + ms;
    while (GetTickCount() < end) {
        Pump();
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    }
}

template <class Done>
bool PumpUntil(Done done, DWORD ms = 3000)
{
    const DWORD end = GetTickCount() + ms;
    while (!done()) {
        if (GetTickCount() > end)
            return false;
        Pump();
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 1, QS_ALLINPUT);
    }
    return true;
}

void Click(int x, int y)
{
    SetCursorPos(x, y);
    INPUT in[2]{};
    in[0].type = in[1].type = INPUT_MOUSE;
    in[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    in[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInput(2, in, sizeof(INPUT));
}

// The main window shown in the look asked for; the form skin is made here
// rather than by the manager, so all three looks are made the same way.
std::unique_ptr<TMainForm> ShowWindow(TLook look)
{
    CreateFormSkin = nullptr;
    auto form = std::make_unique<TMainForm>(Application);
    if (look == TLook::FormOnly)
        form->skndt1->SetSkinControls(TSkinControlTypes());
    form->Show();
    SetForegroundWindow(form->Handle());
    PumpFor(100);
    if (look != TLook::Plain) {
        auto* skin = new TWinSkinForm(form.get(), form->Handle(), "TForm");
        skin->InitTform(form->skndt1, form.get());
        PostMessageA(form->Handle(), CN_SkinActive, 0, SkinActiveLParam);
        if (!PumpUntil([&] { return skin->FormState == 1; })) {
            std::fprintf(stderr, "the main window was not skinned\n");
            std::exit(1);
        }
        if ((look == TLook::Full) == skin->ControlSkins().empty()) {
            std::fprintf(stderr, "the control skins are not as asked (%zu)\n", skin->ControlSkins().size());
            std::exit(1);
        }
    }
    PumpFor(200);
    return form;
}

BenchFigures Repaints(TLook look, int rounds)
{
    auto form = ShowWindow(look);
    HWND window = form->Handle();
    return TimeRuns(rounds, [&] {
        for (int i = 0; i < 100; ++i)
            RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        GdiFlush();
    });
}

int LogPosition(HWND log)
{
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_POS;
    GetScrollInfo(log, SB_VERT, &info);
    return info.nPos;
}

// Clicks the down arrow of the log's bar until it is at the bottom (or the
// step count is reached); the figure is per whole run.
BenchFigures LogScroll(TLook look, int rounds, int steps)
{
    auto form = ShowWindow(look);
    TRichEdit* log = form->redt1;
    std::string text;
    for (int i = 0; i < 20000; ++i)
        text += "Line " + std::to_string(i + 1) + " of the log\r\n";
    log->SetText(text.c_str());
    PumpFor(100);
    HWND h = log->Handle();
    SCROLLBARINFO bar{};
    bar.cbSize = sizeof bar;
    GetScrollBarInfo(h, OBJID_VSCROLL, &bar);
    const int x = (bar.rcScrollBar.left + bar.rcScrollBar.right) / 2;
    const int y = bar.rcScrollBar.bottom - bar.dxyLineButton / 2;
    int taken = 0;
    const BenchFigures figures = TimeRuns(rounds, [&] {
        SendMessageW(h, WM_VSCROLL, SB_TOP, 0);
        PumpFor(20);
        taken = 0;
        for (; taken < steps; ++taken) {
            const int before = LogPosition(h);
            Click(x, y);
            if (!PumpUntil([&] { return LogPosition(h) != before; }, 500))
                break;
            UpdateWindow(h);
        }
    });
    std::printf("  (%d line steps per run, the log at line %d)\n", taken, LogPosition(h));
    SetCursorPos(0, 0);
    return figures;
}

BenchFigures PortListOpens(TLook look, int rounds)
{
    auto form = ShowWindow(look);
    TComboBox* port = form->ComboBoxPort;
    // The form refills the list from the system's ports at each drop-down;
    // a fixed list keeps that out of the figure.
    port->OnDropDown = nullptr;
    TamrikComm::TTamrikSerialPortList ports;
    ports._Build({"COM1", "COM2", "COM3", "COM4", "COM5", "COM6", "COM7", "COM8"}, {});
    form->FillPortList(ports);
    HWND h = port->Handle();
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    GetComboBoxInfo(h, &info);
    return TimeRuns(rounds, [&] {
        for (int i = 0; i < 100; ++i) {
            SendMessageW(h, CB_SHOWDROPDOWN, TRUE, 0);
            Pump();
            UpdateWindow(info.hwndList);
            SendMessageW(h, CB_SHOWDROPDOWN, FALSE, 0);
            Pump();
            UpdateWindow(h);
        }
        GdiFlush();
    });
}

}  // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const int steps = argc > 2 ? std::max(1, std::atoi(argv[2])) : 20000;
    Application->Initialize();
    SetCursorPos(0, 0);
    const TLook looks[] = {TLook::Plain, TLook::FormOnly, TLook::Full};
    double paint[3], scroll[3], open[3];
    for (int i = 0; i < 3; ++i) {
        const BenchFigures f = Repaints(looks[i], rounds);
        Report("100 client repaints", looks[i], f);
        paint[i] = f.median;
    }
    for (int i = 0; i < 3; ++i) {
        const BenchFigures f = LogScroll(looks[i], 1, steps);
        Report("log scrolled by line steps", looks[i], f);
        scroll[i] = f.median;
    }
    for (int i = 0; i < 3; ++i) {
        const BenchFigures f = PortListOpens(looks[i], rounds);
        Report("port list opened 100 times", looks[i], f);
        open[i] = f.median;
    }
    std::printf("\ncontrol skins on / off (both with the form skin): paint %.2fx, scroll %.2fx, port list %.2fx\n",
                paint[2] / paint[1], scroll[2] / scroll[1], open[2] / open[1]);
    std::printf("fully skinned / no skin:                          paint %.2fx, scroll %.2fx, port list %.2fx\n",
                paint[2] / paint[0], scroll[2] / scroll[0], open[2] / open[0]);
    return 0;
}
