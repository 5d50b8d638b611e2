// What the skin costs at start-up: loading our skin from the bytes the main
// window's form description stores (unpacking, the INI text, the bitmaps,
// then the whole load with the derived pictures), and reading the whole
// main-window form description with and without the skin component. Run by
// hand under the Wine runner:
//   build/wine-run build/tests/app/bench_main_form_skin.exe [rounds]
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "BenchClock.h"
#include "FormReader.h"
#include "Forms.h"
#include "KvCommDevice.h"
#include "LogView.h"
#include "SkinRead.h"
#include "WinSkinData.h"
#include "WinSkinIni.h"

namespace {

void Report(const char* what, const BenchFigures& f) { std::printf("%-46s median %7.2f ms   best %7.2f ms\n", what, f.median, f.best); }

std::string Resource(const wchar_t* name)
{
    HRSRC info = FindResourceW(nullptr, name, RT_RCDATA);
    HGLOBAL handle = info ? LoadResource(nullptr, info) : nullptr;
    const char* data = handle ? static_cast<const char*>(LockResource(handle)) : nullptr;
    if (!data) {
        std::fprintf(stderr, "no form description in the program\n");
        std::exit(1);
    }
    return std::string(data, SizeofResource(nullptr, info));
}

// The description read onto a plain form: the root's class becomes TForm and
// the event bindings (methods of the program's own form class) are left out;
// every component and property is read as the program reads it.
std::string PlainFormText(const std::string& description)
{
    std::string out;
    std::size_t at = 0;
    bool first = true;
    while (at < description.size()) {
        std::size_t end = description.find('\n', at);
        end = end == std::string::npos ? description.size() : end + 1;
        std::string line = description.substr(at, end - at);
        at = end;
        if (first) {
            line = "object MainForm: TForm\n";
            first = false;
        }
        const std::size_t text = line.find_first_not_of(' ');
        if (text != std::string::npos && line.compare(text, 2, "On") == 0 && line.find(" = ") != std::string::npos)
            continue;
        out += line;
    }
    return out;
}

std::string WithoutSkinComponent(const std::string& description)
{
    const std::size_t start = description.find("  object skndt1: TSkinData");
    const std::size_t end = description.find("\n  end\n", start);
    if (start == std::string::npos || end == std::string::npos) {
        std::fprintf(stderr, "the description has no skin component\n");
        std::exit(1);
    }
    return description.substr(0, start) + description.substr(end + 7);
}

}  // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    RegisterStandardClasses();
    TamrikComm::RegisterKvCommDeviceClasses();
    RegisterSkinDataClasses();
    RegisterLogViewClass();

    const std::string description = Resource(L"TMainForm");
    const std::string withSkin = PlainFormText(description);
    const std::string withoutSkin = WithoutSkinComponent(withSkin);

    // The stored bytes, as reading the description leaves them.
    TMemoryStream stored;
    {
        TForm form(nullptr);
        ReadForm(&form, withSkin);
        auto* skin = dynamic_cast<TSkinData*>(form.FindComponent("skndt1"));
        if (!skin || skin->Loading()) {
            std::fprintf(stderr, "the description's skin does not load\n");
            return 1;
        }
        stored.LoadFromStream(*skin->SkinStream());
    }
    TSkinReader package;
    stored.SetPosition(0);
    package.Loadfromstream(stored);
    long long unpacked = 0;
    int bitmaps = 0;
    for (int i = 0; i < package.Count(); ++i) {
        unpacked += package.Sizes(i);
        bitmaps += package.Names(i).Pos(".bmp") > 0;
    }
    std::printf("skin package: %lld bytes stored, %lld bytes in %d entries (%d bitmaps)\n", stored.Size(), unpacked,
                package.Count(), bitmaps);
    std::printf("form description: %zu bytes with the skin, %zu without; %d rounds\n\n", withSkin.size(),
                withoutSkin.size(), rounds);

    const BenchFigures unpack = TimeRuns(rounds, [&] {
        TSkinReader reader;
        stored.SetPosition(0);
        reader.Loadfromstream(stored);
    });
    const BenchFigures ini = TimeRuns(rounds, [&] {
        TMemoryStream text;
        AnsiString name;
        package.readIni(".ini", text, name);
        TQuickIni reader;
        reader.LoadFromStream(&text);
    });
    const BenchFigures pictures = TimeRuns(rounds, [&] {
        for (int i = 0; i < package.Count(); ++i) {
            if (package.Names(i).Pos(".bmp") == 0)
                continue;
            TMemoryStream entry;
            package.readfile(package.Names(i), entry);
            TBitmap bitmap;
            bitmap.LoadFromStream(entry);
        }
    });
    TSkinData data(nullptr);
    const BenchFigures load = TimeRuns(rounds, [&] {
        stored.SetPosition(0);
        data.LoadFromStream(stored);
    });
    Report("unpack the package", unpack);
    Report("INI text into the INI reader", ini);
    Report("decode every bitmap", pictures);
    Report("whole skin load (with the derived pictures)", load);
    std::printf("%-46s ~%6.2f ms\n\n", "  of which readers and derived pictures",
                load.median - unpack.median - ini.median - pictures.median);

    // The two readings in turn, so that a change in the machine's load
    // falls on both, and the ratio taken pair by pair.
    auto read = [](const std::string& text) {
        const double start = Now();
        TForm form(nullptr);
        ReadForm(&form, text);
        return (Now() - start) * 1000.0;
    };
    read(withoutSkin);
    read(withSkin);
    std::vector<double> plain, skinned, ratios;
    for (int i = 0; i < rounds; ++i) {
        plain.push_back(read(withoutSkin));
        skinned.push_back(read(withSkin));
        ratios.push_back(skinned.back() / plain.back());
    }
    Report("main form description without the skin", FiguresOf(plain));
    Report("main form description with the skin", FiguresOf(skinned));
    std::printf("%-46s  %7.2f ms, pair by pair %.2fx (median)\n", "the skin adds",
                FiguresOf(skinned).median - FiguresOf(plain).median, FiguresOf(ratios).median);
    return 0;
}
