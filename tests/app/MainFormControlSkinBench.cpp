// What the control skins cost in the main window, with our own skin: 100
// full repaints of the client area; the 20,000-line log scrolled from top
// to bottom by clicks on its bar's down arrow (the drawn bar when skinned,
// the system's own when not); the port combo box's list opened and closed
// 100 times. Each is measured with the window's form skin and every control
// skin, with the form skin but no control skins, and without any skin. Run
// by hand under the Wine runner and a display (the mouse is synthesised, so
// nothing else should be on the display):
//   tools/with-display build/wine-run build/tests/app/bench_main_form_control_skin.exe [rounds] [line steps] [repaints]
// A third argument "repaints" measures the repaints alone.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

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

// A piece of work on a shown window, run once to warm up and then timed
// once: its milliseconds.
using TWork = double (*)(TMainForm& form, int steps);

double Repaints(TMainForm& form, int)
{
    HWND window = form.Handle();
    auto repaint = [&] {
        for (int i = 0; i < 100; ++i)
            RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        GdiFlush();
    };
    return TimeRuns(1, repaint).median;
}

int LogPosition(HWND log)
{
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_POS;
    GetScrollInfo(log, SB_VERT, &info);
    return info.nPos;
}

// Clicks the down arrow of the log's bar `steps` times from the top, or
// until it is at the bottom.
double LogScroll(TMainForm& form, int steps)
{
    TLogView* log = form.redt1;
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
    auto scroll = [&] {
        SendMessageW(h, WM_VSCROLL, SB_TOP, 0);
        UpdateWindow(h);
        for (int taken = 0; taken < steps; ++taken) {
            const int before = LogPosition(h);
            Click(x, y);
            if (!PumpUntil([&] { return LogPosition(h) != before; }, 500))
                break;
            UpdateWindow(h);
        }
    };
    const double ms = TimeRuns(1, scroll).median;
    SetCursorPos(0, 0);
    return ms;
}

double PortListOpens(TMainForm& form, int)
{
    TComboBox* port = form.ComboBoxPort;
    // The form refills the list from the system's ports at each drop-down;
    // a fixed list keeps that out of the figure.
    port->OnDropDown = nullptr;
    TamrikComm::TTamrikSerialPortList ports;
    ports._Build({"COM1", "COM2", "COM3", "COM4", "COM5", "COM6", "COM7", "COM8"}, {});
    form.FillPortList(ports);
    HWND h = port->Handle();
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    GetComboBoxInfo(h, &info);
    auto open = [&] {
        for (int i = 0; i < 100; ++i) {
            SendMessageW(h, CB_SHOWDROPDOWN, TRUE, 0);
            Pump();
            UpdateWindow(info.hwndList);
            SendMessageW(h, CB_SHOWDROPDOWN, FALSE, 0);
            Pump();
            UpdateWindow(h);
        }
        GdiFlush();
    };
    return TimeRuns(1, open).median;
}

BenchFigures Figures(std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms.front()};
}

// The work in the three looks in turn, round by round, each on a window of
// its own, so that a change in the machine's load falls on all three; the
// ratios are taken round by round.
void Measure(const char* what, TWork work, int rounds, int steps)
{
    const TLook looks[] = {TLook::Plain, TLook::FormOnly, TLook::Full};
    std::vector<double> ms[3], controls, whole;
    for (int r = 0; r < rounds; ++r) {
        double round[3];
        for (int i = 0; i < 3; ++i) {
            auto form = ShowWindow(looks[i]);
            round[i] = work(*form, steps);
            ms[i].push_back(round[i]);
        }
        controls.push_back(round[2] / round[1]);
        whole.push_back(round[2] / round[0]);
    }
    for (int i = 0; i < 3; ++i)
        Report(what, looks[i], Figures(ms[i]));
    std::printf("%-28s control skins on / off %.2fx, fully skinned / no skin %.2fx (medians of the rounds' ratios)\n\n",
                "", Figures(controls).median, Figures(whole).median);
}

}  // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const int steps = argc > 2 ? std::max(1, std::atoi(argv[2])) : 20000;
    Application->Initialize();
    SetCursorPos(0, 0);
    Measure("100 client repaints", Repaints, rounds, steps);
    if (argc > 3 && std::string(argv[3]) == "repaints")
        return 0;
    Measure("log scrolled by line steps", LogScroll, rounds, steps);
    std::printf("(%d line steps of the down arrow a run at most)\n\n", steps);
    Measure("port list opened 100 times", PortListOpens, rounds, steps);
    return 0;
}
