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
    if (skinned)
        UseWinSkinForm();
    else
        CreateFormSkin = nullptr;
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
    std::printf("main window from creation to its first complete paint, %d rounds\n\n", rounds);
    // The two phases of each run, measured inside it; one run to warm up.
    auto phases = [&](bool skinned) {
        std::vector<double> created, painted;
        StartOnce(skinned);
        for (int i = 0; i < rounds; ++i) {
            const Start s = StartOnce(skinned);
            created.push_back(s.created);
            painted.push_back(s.painted);
        }
        std::sort(created.begin(), created.end());
        std::sort(painted.begin(), painted.end());
        return std::make_pair(BenchFigures{created[created.size() / 2], created.front()},
                              BenchFigures{painted[painted.size() / 2], painted.front()});
    };
    const auto [plainRead, plainPaint] = phases(false);
    const auto [skinRead, skinPaint] = phases(true);
    Report("unskinned: form description read", plainRead);
    Report("unskinned: shown and painted", plainPaint);
    Report("skinned:   form description read", skinRead);
    Report("skinned:   shown, skinned and painted", skinPaint);
    std::printf("\nskinned / unskinned start-up: %.2fx (medians)\n", skinPaint.median / plainPaint.median);
    return 0;
}
