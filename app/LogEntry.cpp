/*
 * Turns a block of sent or received bytes into log lines and passes them to a writer.
 * LogEntryLines builds the data line, and a header before it when asked; AddLogEntry supplies the
 * time and decides which errors of the writer reach its caller.
 */
#include "LogEntry.h"

#include <cstring>
#include <iterator>
#include <string>

#ifdef _WIN32
#include <windows.h>
#else
#include <ctime>
#endif

std::vector<TLogLine> LogEntryLines(TLogDirection direction, const void* data, std::size_t n, bool hex, bool timeStamp,
                                    const AnsiString& time)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    TLogLine line;
    if (hex) {
        static const char digits[] = "0123456789ABCDEF";
        std::string text;
        // Each byte takes three characters, two digits and a space, so 0x41 0x0A gives "41 0A "
        // with its trailing space.
        text.reserve(n * 3);
        for (std::size_t i = 0; i < n; ++i) {
            text += digits[bytes[i] >> 4];
            text += digits[bytes[i] & 0x0F];
            text += ' ';
        }
        line = {AnsiString(std::move(text)), clPurple};
    } else {
        // memchr is only called for a nonempty block; the text stops at the first zero byte, so
        // "AB\0CD" logs "AB".
        const void* zero = n ? std::memchr(bytes, 0, n) : nullptr;
        std::size_t length = zero ? static_cast<std::size_t>(static_cast<const unsigned char*>(zero) - bytes) : n;
        line = {AnsiString(std::string(reinterpret_cast<const char*>(bytes), length)), clGreen};
    }
    std::vector<TLogLine> lines;
    if (timeStamp)
        lines.push_back({Format(">[%s->][%s][%s]", direction == ldTx ? "Tx" : "Rx", time, hex ? "Hex" : "asc"),
                         line.Color});
    lines.push_back(std::move(line));
    return lines;
}

AnsiString LongTimeText()
{
#ifdef _WIN32
    wchar_t text[128];
    if (GetTimeFormatW(LOCALE_USER_DEFAULT, 0, nullptr, nullptr, text, static_cast<int>(std::size(text))) == 0)
        return AnsiString();
    return WideToGbk(text);
#else
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[64];
    std::strftime(text, sizeof(text), "%X", &local);
    return text;
#endif
}

void AddLogEntry(const TLogLineWriter& writer, TLogDirection direction, const void* data, std::size_t n, bool hex,
                 bool timeStamp)
{
    // The clock is read only when a header will show it; otherwise the empty time is never used.
    std::vector<TLogLine> lines = LogEntryLines(direction, data, n, hex, timeStamp, timeStamp ? LongTimeText() : "");
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // With hex on, the data line is always the last line. Its errors, and any error on a sent
        // entry, pass through; the try below holds back the rest.
        bool hexDataLine = hex && i + 1 == lines.size();
        if (direction == ldTx || hexDataLine) {
            writer(lines[i]);
            continue;
        }
        try {
            writer(lines[i]);
        } catch (const Exception&) {
            // A received block is dispatched even when the log refuses it.
        }
    }
}
