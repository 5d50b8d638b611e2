// The log entry: what every block of bytes sent to or received from the
// module leaves at the end of the main window's log. The configuration
// dialogue and the serial terminal both write it. Free of windows.h: the
// lines go to whatever writer the caller gives (the window's writer adds
// each line to the log view in its colour).
//
//   LogEntryLines(ldTx, data, n, hex, timeStamp, LongTimeText())
//       the entry's lines: with timeStamp a header ">[Tx->][time][Hex]" or
//       ">[Tx->][time][asc]" (">[Rx->]..." for received blocks), then the
//       data line: hex gives each byte as "%02X " in clPurple, text gives
//       the bytes up to the first zero byte in clGreen; the header has the
//       data line's colour.
//   AddLogEntry(writer, ldTx, data, n, hex, timeStamp)
//       writes those lines, header time now. An error of the writer on a
//       sent entry reaches the caller. On a received entry only an error on
//       the hex data line does; the others are passed over, so the package
//       is still dispatched.
//
// Threads: the user-interface thread (LogEntryLines on any thread).
#pragma once

#include "Graphics.h"
#include "SysUtils.h"

#include <cstddef>
#include <functional>
#include <vector>

enum TLogDirection { ldTx, ldRx };

struct TLogLine {
    AnsiString Text;
    TColor Color = clGreen;
};

// Adds one line to the log in the line's colour.
using TLogLineWriter = std::function<void(const TLogLine& line)>;

std::vector<TLogLine> LogEntryLines(TLogDirection direction, const void* data, std::size_t n, bool hex, bool timeStamp,
                                    const AnsiString& time);

// The current time in the system's long time format.
AnsiString LongTimeText();

void AddLogEntry(const TLogLineWriter& writer, TLogDirection direction, const void* data, std::size_t n, bool hex,
                 bool timeStamp);
