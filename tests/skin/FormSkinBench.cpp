// What the skinned frame costs: 100 frame repaints and 100 resize steps of
// a 640 x 480 window, unskinned, skinned with our skin, and skinned with our
// skin whose top border is the largest picture a skin may hold (2048 x 512,
// two frames of 256 rows). Run by hand under the Wine runner and a display:
//   tools/with-display build/wine-run build/tests/skin/bench_form_skin.exe [rounds]
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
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

// Repaints and resize steps of the window skinned with the skin.
std::pair<double, double> Skinned(HWND window, TSkinData& data, int rounds)
{
    auto* skin = new TWinSkinForm(nullptr, window, "FormSkinBench");
    skin->InitDlg(&data);
    SendMessageA(window, CN_SkinActive, 0, SkinActiveLParam);
    Pump();
    const double paint = TimeRuns(rounds, [&] { Repaints(window); }).median;
    const double resize = TimeRuns(rounds, [&] { ResizeSteps(window); }).median;
    skin->UnSubclass();
    delete skin;
    Pump();
    return {paint, resize};
}

bool Load(TSkinData& data, const std::string& packed)
{
    TMemoryStream stream;
    SetBytes(stream, packed);
    if (!data.LoadFromStream(stream))
        return false;
    data.SetSkinControls(data.SkinControls() << xcMainMenu);
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
    const std::string ours = FileBytes(QINGSHAN_PACKAGE);
    SkinEntries entries = EntriesOf(ours);
    for (auto& [name, bytes] : entries)
        if (name == "top.bmp")
            bytes = FlatBmp(MaxSkinPictureSide, static_cast<int>(MaxSkinPicturePixels / MaxSkinPictureSide), 0x806040);
    const std::string largest = PackBytes(Unpacked(PartsOf(entries)));
    TSkinData oursData(nullptr), largestData(nullptr);
    if (!Load(oursData, ours) || !Load(largestData, largest)) {
        std::fprintf(stderr, "bench_form_skin: a skin did not load\n");
        return 1;
    }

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
    const auto [oursPaint, oursResize] = Skinned(window, oursData, rounds);
    const auto [largestPaint, largestResize] = Skinned(window, largestData, rounds);

    std::printf("100 frame repaints: unskinned %.1f ms, our skin %.1f ms (%.2fx), largest top border %.1f ms (%.2fx ours)\n",
                plainPaint, oursPaint, oursPaint / plainPaint, largestPaint, largestPaint / oursPaint);
    std::printf("100 resize steps:   unskinned %.1f ms, our skin %.1f ms (%.2fx), largest top border %.1f ms (%.2fx ours)\n",
                plainResize, oursResize, oursResize / plainResize, largestResize, largestResize / oursResize);
    DestroyWindow(window);
    return 0;
}
