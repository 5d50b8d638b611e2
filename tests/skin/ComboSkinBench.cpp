// What the combo-box skin costs: opening and closing a drop-down list of
// 16 ports 100 times (each time the list and its bar painted), unskinned
// and skinned with our skin. Run by hand under the Wine runner and a
// display:
//   tools/with-display build/wine-run build/tests/skin/bench_combo_skin.exe [rounds]
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "BenchClock.h"
#include "Forms.h"
#include "StdCtrls.h"
#include "WinSkinData.h"
#include "WinSubClassCombo.h"

namespace {

void OpenAndClose(TComboBox& combo, HWND list)
{
    for (int i = 0; i < 100; ++i) {
        SendMessageW(combo.Handle(), CB_SHOWDROPDOWN, TRUE, 0);
        UpdateWindow(list);
        SendMessageW(combo.Handle(), CB_SHOWDROPDOWN, FALSE, 0);
        Application->ProcessMessages();
    }
}

}  // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
    TSkinData data(nullptr);
    if (!data.LoadFromFile(QINGSHAN_PACKAGE)) {
        std::fprintf(stderr, "bench_combo_skin: our skin did not load\n");
        return 1;
    }
    auto* form = new TForm(Application);
    form->SetBounds(20, 20, 400, 300);
    auto* combo = new TComboBox(form);
    combo->SetParent(form);
    combo->SetStyle(csDropDownList);
    combo->SetBounds(20, 20, 160, 24);
    for (int i = 1; i <= 16; ++i)
        combo->Items()->Add("COM" + IntToStr(i));
    form->Show();
    Application->ProcessMessages();
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    GetComboBoxInfo(combo->Handle(), &info);

    const double plain = TimeRuns(rounds, [&] { OpenAndClose(*combo, info.hwndList); }).median;
    auto* skin = new TSkinComBox(combo);
    skin->Init(nullptr, &data, nullptr, false);
    const double skinned = TimeRuns(rounds, [&] { OpenAndClose(*combo, info.hwndList); }).median;

    std::printf("100 list openings: unskinned %.1f ms, skinned %.1f ms (%.2fx)\n", plain, skinned, skinned / plain);
    delete form;
    return 0;
}
