// What the skinned frame costs: 100 frame repaints and 100 resize steps of
// a 640 x 480 window, unskinned and skinned with our skin. Run by hand
// under the Wine runner and a display:
//   tools/with-display build/wine-run build/tests/skin/bench_form_skin.exe [rounds]
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "BenchClock.h"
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

}  // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
    TSkinData data(nullptr);
    if (!data.LoadFromFile(QINGSHAN_PACKAGE)) {
        std::fprintf(stderr, "bench_form_skin: our skin did not load\n");
        return 1;
    }
    data.SetSkinControls(data.SkinControls() << xcMainMenu);

    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "FormSkinBench";
    RegisterClassExA(&wc);
    HWND window = CreateWindowExA(0, "FormSkinBench", "Norvath Q740-WNX", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20,
                                  640, 480, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    Pump();

    const double plainPaint = TimeRuns(rounds, [&] { Repaints(window); }).median;
    const double plainResize = TimeRuns(rounds, [&] { ResizeSteps(window); }).median;

    auto* skin = new TWinSkinForm(nullptr, window, "FormSkinBench");
    skin->InitDlg(&data);
    SendMessageA(window, CN_SkinActive, 0, SkinActiveLParam);
    Pump();
    const double skinnedPaint = TimeRuns(rounds, [&] { Repaints(window); }).median;
    const double skinnedResize = TimeRuns(rounds, [&] { ResizeSteps(window); }).median;

    std::printf("100 frame repaints: unskinned %.1f ms, skinned %.1f ms (%.2fx)\n", plainPaint, skinnedPaint,
                skinnedPaint / plainPaint);
    std::printf("100 resize steps:   unskinned %.1f ms, skinned %.1f ms (%.2fx)\n", plainResize, skinnedResize,
                skinnedResize / plainResize);
    skin->UnSubclass();
    delete skin;
    DestroyWindow(window);
    return 0;
}
