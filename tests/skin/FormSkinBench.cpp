// What the skinned frame costs: 100 frame repaints and 100 resize steps of
// a 640 x 480 window, unskinned, skinned with our skin, and skinned with our
// skin whose top border is the largest picture a skin may hold (2048 x 512,
// two frames of 256 rows). The three windows stand side by side and take
// their turns round by round (only the one at work shown, so that none
// repaints for another), so that a change in the machine's load falls on
// all three; the ratios are taken round by round. Run by hand under the
// Wine runner and a display:
//   tools/with-display build/wine-run build/tests/skin/bench_form_skin.exe [rounds]
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "BenchClock.h"
#include "SkinLimits.h"
#include "SkinPackageBuilder.h"
#include "SkinTestPackages.h"
#include "WinSkinData.h"
#include "WinSkinForm.h"

namespace {

void Pump()
{
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

void Repaints(HWND window)
{
    for (int i = 0; i < 100; ++i)
        RedrawWindow(window, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
}

void ResizeSteps(HWND window)
{
    for (int i = 0; i < 100; ++i)
        SetWindowPos(window, nullptr, 0, 0, 640 + (i % 50) * 2, 480 + (i % 50), SWP_NOMOVE | SWP_NOZORDER);
    SetWindowPos(window, nullptr, 0, 0, 640, 480, SWP_NOMOVE | SWP_NOZORDER);
    Pump();
}

// The window alone on the screen, then the milliseconds of the work.
double Milliseconds(HWND window, const std::vector<HWND>& all, void (*work)(HWND))
{
    for (HWND other : all)
        if (other != window)
            ShowWindow(other, SW_HIDE);
    ShowWindow(window, SW_SHOWNA);
    Pump();
    const double start = Now();
    work(window);
    return (Now() - start) * 1000.0;
}

double Median(const std::vector<double>& values) { return FiguresOf(values).median; }

HWND NewWindow()
{
    HWND window = CreateWindowExA(0, "FormSkinBench", "Norvath Q740-WNX", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20, 640,
                                  480, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    Pump();
    return window;
}

std::unique_ptr<TWinSkinForm> SkinOf(HWND window, TSkinData& data)
{
    auto skin = std::make_unique<TWinSkinForm>(nullptr, window, "FormSkinBench");
    skin->InitDlg(&data);
    SendMessageA(window, CN_SkinActive, 0, SkinActiveLParam);
    Pump();
    return skin;
}

// Each column: one window's milliseconds per round.
struct Columns {
    std::vector<double> plain, ours, largest;
};

Columns Measure(int rounds, HWND plain, HWND ours, HWND largest, void (*work)(HWND))
{
    const std::vector<HWND> all{plain, ours, largest};
    for (HWND window : all)
        Milliseconds(window, all, work);
    Columns c;
    for (int i = 0; i < rounds; ++i) {
        c.plain.push_back(Milliseconds(plain, all, work));
        c.ours.push_back(Milliseconds(ours, all, work));
        c.largest.push_back(Milliseconds(largest, all, work));
    }
    return c;
}

std::vector<double> Ratios(const std::vector<double>& over, const std::vector<double>& under)
{
    std::vector<double> r;
    for (std::size_t i = 0; i < over.size(); ++i)
        r.push_back(over[i] / under[i]);
    return r;
}

void Report(const char* what, const Columns& c)
{
    std::printf("%s unskinned %.1f ms, our skin %.1f ms (%.2fx), largest top border %.1f ms (%.2fx ours)\n", what,
                Median(c.plain), Median(c.ours), Median(Ratios(c.ours, c.plain)), Median(c.largest),
                Median(Ratios(c.largest, c.ours)));
}

}  // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    const std::string ours = FileBytes(QINGSHAN_PACKAGE);
    SkinEntries entries = EntriesOf(ours);
    for (auto& [name, bytes] : entries)
        if (name == "top.bmp")
            bytes = FlatBmp(MaxSkinPictureSide, static_cast<int>(MaxSkinPicturePixels / MaxSkinPictureSide), 0x806040);
    const std::string largest = PackBytes(Unpacked(PartsOf(entries)));
    TSkinData oursData(nullptr), largestData(nullptr);
    if (!LoadFrameSkin(oursData, ours) || !LoadFrameSkin(largestData, largest)) {
        std::fprintf(stderr, "bench_form_skin: a skin did not load\n");
        return 1;
    }

    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "FormSkinBench";
    RegisterClassExA(&wc);
    HWND plainWindow = NewWindow(), oursWindow = NewWindow(), largestWindow = NewWindow();
    auto oursSkin = SkinOf(oursWindow, oursData);
    auto largestSkin = SkinOf(largestWindow, largestData);

    std::printf("medians of %d rounds, ratios taken round by round\n", rounds);
    Report("100 frame repaints:", Measure(rounds, plainWindow, oursWindow, largestWindow, Repaints));
    Report("100 resize steps:  ", Measure(rounds, plainWindow, oursWindow, largestWindow, ResizeSteps));
    for (auto* skin : {oursSkin.get(), largestSkin.get()})
        skin->UnSubclass();
    oursSkin.reset();
    largestSkin.reset();
    for (HWND window : {plainWindow, oursWindow, largestWindow})
        DestroyWindow(window);
    return 0;
}
