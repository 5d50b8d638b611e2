// The clipboard's text through the wide format.
#include "Clipbrd.h"

#include "Forms.h"

#include <cstring>

namespace {
// Another program may hold the clipboard for a moment.
bool OpenWithRetry(HWND owner)
{
    // Tries up to 20 times with 5 ms between tries, so a holder that lets go within about 100 ms
    // does not make the caller fail.
    for (int attempt = 0; attempt < 20; ++attempt) {
        if (OpenClipboard(owner))
            return true;
        Sleep(5);
    }
    return false;
}
}  // namespace

PLATFORM_CLASS_INFO(TClipboard, TPersistent)

bool TClipboard::HasText() const
{
    return IsClipboardFormatAvailable(CF_UNICODETEXT) || IsClipboardFormatAvailable(CF_TEXT);
}

AnsiString TClipboard::AsText() const
{
    // Only CF_UNICODETEXT is read: when just CF_TEXT is present the system converts it on request.
    if (!HasText() || !OpenWithRetry(nullptr))
        return {};
    AnsiString text;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (auto* wide = static_cast<const wchar_t*>(GlobalLock(data))) {
            text = WideToGbk(wide);
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return text;
}

void TClipboard::SetAsText(const AnsiString& text)
{
    std::wstring wide = GbkToWide(text);
    // Counts the terminating null: three characters give (3 + 1) * 2 = 8 bytes.
    std::size_t bytes = (wide.size() + 1) * sizeof(wchar_t);
    if (!OpenWithRetry(Application->Handle()))
        throw EClipboardException("Cannot open clipboard");
    // Emptying hands the clipboard to the application window passed to the open call.
    EmptyClipboard();
    if (HGLOBAL data = GlobalAlloc(GMEM_MOVEABLE, bytes)) {
        std::memcpy(GlobalLock(data), wide.c_str(), bytes);
        GlobalUnlock(data);
        // The clipboard owns the memory once it takes it.
        if (!SetClipboardData(CF_UNICODETEXT, data))
            GlobalFree(data);
    }
    CloseClipboard();
}

TClipboard* Clipboard()
{
    // Made on the first call and shared afterwards.
    static TClipboard clipboard;
    return &clipboard;
}
