// What skinning costs when the program starts: the time from creating the
// main window (reading its form description, which loads the skin) to its
// first complete paint, with the window skinned by the skin manager and
// with form skins left out (the manager and every filter still run). Each
// round starts without a skin manager, as a new process does. Run by hand
// under the Wine runner and a display:
//   tools/with-display build/wine-run build/tests/app/bench_main_form_start.exe [rounds]
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

#include "BenchClock.h"
#include "Unit1.h"
#include "WinSkinDlg.h"
#include "WinSkinForm.h"

namespace {

void Report(const char* what, const BenchFigures& f)
{
    std::printf("%-44s median %7.2f ms   best %7.2f ms\n", what, f.median, f.best);
}

bool NothingQueued() { return GetQueueStatus(QS_PAINT | QS_POSTMESSAGE | QS_SENDMESSAGE) == 0; }

// Dispatches until the window has a form skin in its skinned state (when
// one is expected) and nothing is left to paint or to handle.
void PumpUntilPainted(HWND window, bool skinned)
{
    for (;;) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        TWinSkinFormBase* skin = SkinManager ? SkinManager->FindSkinForm(window) : nullptr;
        const bool ready = !skinned || (skin && skin->FormState == 1);
        if (ready && NothingQueued())
            return;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    }
}

// Creating, showing and painting the main window once; the window and the
// manager are gone again afterwards.
struct Start {
    double created = 0, painted = 0;
};

Start StartOnce(bool skinned)
{
    CreateFormSkin = skinned ? &NewWinSkinForm : nullptr;
    const double t0 = Now();
    auto form = std::make_unique<TMainForm>(Application);
    const double t1 = Now();
    form->Show();
    SetForegroundWindow(form->Handle());
    PumpUntilPainted(form->Handle(), skinned);
    const double t2 = Now();
    if (skinned && !(SkinManager && SkinManager->FindSkinForm(form->Handle()))) {
        std::fprintf(stderr, "bench_main_form_start: the main window was not skinned\n");
        std::exit(1);
    }
    form.reset();
    FreeSkinManager();
    return {(t1 - t0) * 1000.0, (t2 - t0) * 1000.0};
}

}  // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    Application->Initialize();
    std::printf("main window from creation to its first complete paint, %d rounds of each, in turn\n\n", rounds);
    // One of each to warm up; then the two in turn, so that a change in the
    // machine's load falls on both, and the ratio taken pair by pair.
    StartOnce(false);
    StartOnce(true);
    std::vector<double> plainRead, plainPaint, skinRead, skinPaint, ratios;
    for (int i = 0; i < rounds; ++i) {
        const Start plain = StartOnce(false);
        const Start skinned = StartOnce(true);
        plainRead.push_back(plain.created);
        plainPaint.push_back(plain.painted);
        skinRead.push_back(skinned.created);
        skinPaint.push_back(skinned.painted);
        ratios.push_back(skinned.painted / plain.painted);
    }
    Report("unskinned: form description read", FiguresOf(plainRead));
    Report("unskinned: shown and painted", FiguresOf(plainPaint));
    Report("skinned:   form description read", FiguresOf(skinRead));
    Report("skinned:   shown, skinned and painted", FiguresOf(skinPaint));
    std::printf("\nskinned / unskinned start-up, pair by pair: median %.2fx, best pair %.2fx\n",
                FiguresOf(ratios).median, FiguresOf(ratios).best);
    return 0;
}
