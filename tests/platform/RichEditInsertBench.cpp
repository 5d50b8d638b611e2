// Where the system rich edit spends its time when text is added at the end
// of a long log: a plain rich edit window (no class library, no skin) is
// filled with a log of coloured 40-character lines, then 4096 bytes of new
// lines are added at its end, ten times per way of adding, and the
// milliseconds of each step are reported (medians). Each way changes one
// thing against the plain one: the undo buffer off, redraw off, word wrap
// off, no event notifications, plain text by EM_REPLACESEL, the window
// hidden, the new text's paragraphs built into the log's last paragraph.
// Run by hand under the Wine runner and a display:
//   tools/with-display build/wine-run build/tests/platform/bench_rich_edit_insert.exe [megabytes...]
#include <windows.h>

#include <richedit.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "BenchClock.h"

namespace {

constexpr int kRepeats = 10;

// How the lines of an added block are broken.
enum Breaks { paragraphs, lineBreaks, oneParagraph, oneColour };

// n bytes of RTF body: numbered 40-character lines, green and purple by
// turns, each a paragraph; or joined by line breaks inside one paragraph;
// or one unbroken paragraph; or paragraphs all in one colour.
std::string LogLines(std::size_t bytes, unsigned& number, Breaks breaks = paragraphs)
{
    std::string body;
    while (body.size() < bytes) {
        char line[96];
        const char* end = breaks == lineBreaks ? "\\line\n" : breaks == oneParagraph ? "" : "\\par\n";
        unsigned colour = breaks == paragraphs ? 1 + number % 2 : 1;
        std::snprintf(line, sizeof(line), "\\cf%u [%08u] T=%2u.%uC H=%2u%% V=3.%03u OK%s", colour, number,
                      20 + number % 7, number % 10, 40 + number % 13, number % 1000, end);
        ++number;
        body += line;
    }
    if (breaks != paragraphs)
        body += "\\par\n";
    return body;
}

std::string Rtf(const std::string& body)
{
    return "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fnil\\fcharset134 MS Sans Serif;}}"
           "{\\colortbl ;\\red0\\green128\\blue0;\\red128\\green0\\blue128;}\\f0\\fs20 " +
           body + "}";
}

DWORD CALLBACK ReadBytes(DWORD_PTR cookie, LPBYTE buffer, LONG size, LONG* read)
{
    auto* source = reinterpret_cast<std::pair<const std::string*, std::size_t>*>(cookie);
    std::size_t n = std::min(static_cast<std::size_t>(size), source->first->size() - source->second);
    std::memcpy(buffer, source->first->data() + source->second, n);
    source->second += n;
    *read = static_cast<LONG>(n);
    return 0;
}

void StreamIn(HWND edit, const std::string& rtf, WPARAM flags)
{
    std::pair<const std::string*, std::size_t> source{&rtf, 0};
    EDITSTREAM stream{reinterpret_cast<DWORD_PTR>(&source), 0, ReadBytes};
    SendMessageW(edit, EM_STREAMIN, flags, reinterpret_cast<LPARAM>(&stream));
}

void Pump()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

LRESULT CALLBACK ParentProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcW(window, msg, wParam, lParam);
}

struct Way {
    const char* name;
    // Set up on the new window before it is filled.
    std::function<void(HWND)> prepare;
    bool replaceSel = false;
    bool redrawOff = false;
    bool hidden = false;
    Breaks breaks = paragraphs;
    // EM_EXSETSEL to an offset past the end instead of the end's offset.
    bool pastEnd = false;
};

struct Steps {
    double select = 0, insert = 0, scroll = 0, paint = 0;
};

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

HWND MakeEdit(HWND parent, bool visible)
{
    HWND edit = CreateWindowExW(WS_EX_CLIENTEDGE, RICHEDIT_CLASSW, L"",
                                WS_CHILD | (visible ? WS_VISIBLE : 0) | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL |
                                    ES_READONLY | ES_NOHIDESEL,
                                8, 8, 433, 137, parent, nullptr, GetModuleHandleW(nullptr), nullptr);
    SendMessageW(edit, EM_EXLIMITTEXT, 0, 0x7FFFFFFE);
    SendMessageW(edit, EM_SETEVENTMASK, 0, ENM_CHANGE | ENM_SELCHANGE | ENM_PROTECTED | ENM_REQUESTRESIZE);
    return edit;
}

void Measure(HWND parent, const Way& way, std::size_t logBytes)
{
    HWND edit = MakeEdit(parent, !way.hidden);
    if (way.prepare)
        way.prepare(edit);
    unsigned number = 0;
    double fillStart = Now();
    StreamIn(edit, Rtf(LogLines(logBytes, number)), SF_RTF);
    double fillMs = (Now() - fillStart) * 1000.0;
    Pump();
    std::vector<double> select, insert, scroll, paint;
    for (int i = 0; i < kRepeats; ++i) {
        std::string body = LogLines(4096, number, way.breaks);
        double t0 = Now();
        if (way.redrawOff)
            SendMessageW(edit, WM_SETREDRAW, FALSE, 0);
        GETTEXTLENGTHEX length{GTL_DEFAULT, 1200};
        auto end = way.pastEnd ? 0x7FFFFFFE
                               : static_cast<LONG>(SendMessageW(edit, EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&length), 0));
        CHARRANGE range{end, end};
        SendMessageW(edit, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
        double t1 = Now();
        if (way.replaceSel) {
            CHARFORMAT2W format{};
            format.cbSize = sizeof(format);
            format.dwMask = CFM_COLOR;
            format.crTextColor = RGB(0, 128, 0);
            SendMessageW(edit, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
            std::wstring text;
            for (std::size_t p = 0; p < body.size(); ++p) {
                if (body.compare(p, 4, "\\cf1") == 0 || body.compare(p, 4, "\\cf2") == 0) {
                    p += 4;
                    continue;
                }
                if (body.compare(p, 4, "\\par") == 0) {
                    text += L'\r';
                    p += 4;
                    continue;
                }
                text += static_cast<wchar_t>(body[p]);
            }
            SendMessageW(edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.c_str()));
        } else {
            StreamIn(edit, Rtf(body), SF_RTF | SFF_SELECTION);
        }
        double t2 = Now();
        if (way.redrawOff) {
            SendMessageW(edit, WM_SETREDRAW, TRUE, 0);
            InvalidateRect(edit, nullptr, TRUE);
        }
        SendMessageW(edit, EM_SCROLLCARET, 0, 0);
        double t3 = Now();
        UpdateWindow(edit);
        Pump();
        double t4 = Now();
        select.push_back((t1 - t0) * 1000);
        insert.push_back((t2 - t1) * 1000);
        scroll.push_back((t3 - t2) * 1000);
        paint.push_back((t4 - t3) * 1000);
    }
    std::printf("%5.1f MB  %-28s fill %7.0f ms | select %6.2f  insert %7.2f  scroll %6.2f  paint %6.2f ms\n",
                logBytes / 1048576.0, way.name, fillMs, Median(select), Median(insert), Median(scroll), Median(paint));
    std::fflush(stdout);
    DestroyWindow(edit);
    Pump();
}

}  // namespace

int main(int argc, char** argv)
{
    LoadLibraryW(L"riched20.dll");
    WNDCLASSW wc{};
    wc.lpfnWndProc = ParentProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"RichEditBenchParent";
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    RegisterClassW(&wc);
    HWND parent = CreateWindowExW(0, wc.lpszClassName, L"rich edit bench", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100,
                                  480, 200, nullptr, nullptr, wc.hInstance, nullptr);
    Pump();

    const Way ways[] = {
        {"plain (as the log adds)", nullptr},
        {"undo limit 0", [](HWND e) { SendMessageW(e, EM_SETUNDOLIMIT, 0, 0); }},
        {"redraw off around", nullptr, false, true},
        {"word wrap off", [](HWND e) { SendMessageW(e, EM_SETTARGETDEVICE, 0, 1); }},
        {"no event mask", [](HWND e) { SendMessageW(e, EM_SETEVENTMASK, 0, 0); }},
        {"EM_REPLACESEL plain text", nullptr, true},
        {"window hidden", nullptr, false, false, true},
        {"select past the end", nullptr, false, false, false, paragraphs, true},
        {"lines joined by \\line", nullptr, false, false, false, lineBreaks},
        {"one unbroken paragraph", nullptr, false, false, false, oneParagraph},
        {"paragraphs in one colour", nullptr, false, false, false, oneColour},
        {"undo 0 + wrap off + redraw off",
         [](HWND e) {
             SendMessageW(e, EM_SETUNDOLIMIT, 0, 0);
             SendMessageW(e, EM_SETTARGETDEVICE, 0, 1);
         },
         false, true},
    };
    std::vector<std::size_t> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.push_back(static_cast<std::size_t>(std::atof(argv[i]) * 1048576));
    if (sizes.empty())
        sizes = {256 * 1024, 1048576, 4 * 1048576};
    for (std::size_t size : sizes)
        for (const Way& way : ways)
            Measure(parent, way, size);
    DestroyWindow(parent);
    return 0;
}
