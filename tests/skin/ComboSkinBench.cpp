// What the combo-box skin costs: opening and closing a drop-down list of
// 16 ports 100 times (each time the list and its bar painted), on two like
// combo boxes of one form, one unskinned and one skinned with our skin, in
// rounds taken in turn (unskinned, skinned, unskinned, ...); prints each
// pair's ratio, the medians and the median of the ratios. Run by hand under
// the Wine runner and a display:
//   tools/with-display build/wine-run build/tests/skin/bench_combo_skin.exe [pairs]
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "BenchClock.h"
#include "Forms.h"
#include "StdCtrls.h"
#include "WinSkinData.h"
#include "WinSubClassCombo.h"

namespace {

TComboBox* PortCombo(TForm* form, int top)
{
    auto* combo = new TComboBox(form);
    combo->SetParent(form);
    combo->SetStyle(csDropDownList);
    combo->SetBounds(20, top, 160, 24);
    for (int i = 1; i <= 16; ++i)
        combo->Items()->Add("COM" + IntToStr(i));
    return combo;
}

HWND ListOf(TComboBox* combo)
{
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    GetComboBoxInfo(combo->Handle(), &info);
    return info.hwndList;
}

// Milliseconds of 100 openings and closings.
double OpenAndClose(TComboBox* combo, HWND list)
{
    const double start = Now();
    for (int i = 0; i < 100; ++i) {
        SendMessageW(combo->Handle(), CB_SHOWDROPDOWN, TRUE, 0);
        UpdateWindow(list);
        SendMessageW(combo->Handle(), CB_SHOWDROPDOWN, FALSE, 0);
        Application->ProcessMessages();
    }
    return (Now() - start) * 1000.0;
}

}  // namespace

int main(int argc, char** argv)
{
    const int pairs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
    TSkinData data(nullptr);
    if (!data.LoadFromFile(QINGSHAN_PACKAGE)) {
        std::fprintf(stderr, "bench_combo_skin: our skin did not load\n");
        return 1;
    }
    auto* form = new TForm(Application);
    form->SetBounds(20, 20, 400, 300);
    TComboBox* plain = PortCombo(form, 20);
    TComboBox* skinned = PortCombo(form, 60);
    form->Show();
    Application->ProcessMessages();
    auto* skin = new TSkinComBox(skinned);
    skin->Init(nullptr, &data, nullptr, false);
    const HWND plainList = ListOf(plain), skinnedList = ListOf(skinned);

    OpenAndClose(plain, plainList);  // warm-up
    OpenAndClose(skinned, skinnedList);
    std::vector<double> plainMs, skinnedMs, ratios;
    for (int p = 0; p < pairs; ++p) {
        plainMs.push_back(OpenAndClose(plain, plainList));
        skinnedMs.push_back(OpenAndClose(skinned, skinnedList));
        ratios.push_back(skinnedMs.back() / plainMs.back());
        std::printf("pair %d: unskinned %.1f ms, skinned %.1f ms (%.2fx)\n", p + 1, plainMs.back(), skinnedMs.back(),
                    ratios.back());
        std::fflush(stdout);
    }
    std::printf("100 list openings, medians of %d pairs: unskinned %.1f ms, skinned %.1f ms; skinned/unskinned %.2fx "
                "(pair by pair, %.2f-%.2fx)\n",
                pairs, FiguresOf(plainMs).median, FiguresOf(skinnedMs).median, FiguresOf(ratios).median,
                *std::min_element(ratios.begin(), ratios.end()), *std::max_element(ratios.begin(), ratios.end()));
    delete form;
    return 0;
}
