// A second process that reads a window's text as screen readers,
// automation tools and test drivers do from outside: WM_GETTEXTLENGTH, then
// WM_GETTEXT into a buffer of that size. (GetWindowText does not serve here:
// for a window of another process it gives the caption the system keeps,
// not what the window answers.)
//
// usage: log-text-reader WINDOW SEMAPHORE OUTFILE
//   WINDOW     the window's handle as a decimal number
//   SEMAPHORE  a named semaphore released once after each read
//   OUTFILE    where every read goes when the text ends with the line "END":
//              per read, the length answered and the characters written
//              (two 64-bit numbers), then those characters (UTF-16)
// Gives up after 60 s without the end; exits with 0 once it wrote the file.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 4)
        return 2;
    HWND window = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(std::strtoull(argv[1], nullptr, 10)));
    HANDLE reads = OpenSemaphoreA(SEMAPHORE_MODIFY_STATE, FALSE, argv[2]);
    if (!reads)
        return 3;
    const std::wstring end = L"END\r\n";
    std::vector<std::uint64_t> sizes;
    std::wstring all;
    const DWORD start = GetTickCount();
    for (;;) {
        DWORD_PTR length = 0;
        if (!SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_BLOCK, 10000, &length))
            return 4;
        std::wstring text(length + 1, L'\0');
        DWORD_PTR got = 0;
        if (!SendMessageTimeoutW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()), SMTO_BLOCK,
                                 10000, &got))
            return 4;
        ReleaseSemaphore(reads, 1, nullptr);
        text.resize(got);
        sizes.push_back(length);
        sizes.push_back(got);
        all += text;
        if (text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0)
            break;
        if (GetTickCount() - start > 60000)
            return 5;
        Sleep(5);
    }
    FILE* out = std::fopen(argv[3], "wb");
    if (!out)
        return 6;
    std::size_t at = 0;
    for (std::size_t i = 0; i < sizes.size(); i += 2) {
        std::fwrite(&sizes[i], sizeof sizes[i], 2, out);
        std::fwrite(all.data() + at, sizeof(wchar_t), sizes[i + 1], out);
        at += sizes[i + 1];
    }
    return std::fclose(out) == 0 ? 0 : 6;
}
