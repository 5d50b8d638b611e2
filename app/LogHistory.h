// The log's history: the newest lines of the main window's log since it was
// last cleared, as text with their colours, within a bound in bytes. The
// window saves it on request ("保存日志").
// Free of windows.h.
//
//   TLogHistory history(64 << 20);
//   history.Add({">[Rx->][12:00:01][asc]", clGreen});
//   history.Newest(65536)    the newest lines that fit in 64 KiB, oldest first
//   history.SavedText()      every line kept, each ended by CR LF; when older
//                            lines had to be dropped, a first line says so
//
// Sizes count the bytes of the lines as GBK text with their CR LF. When the
// bound is passed, whole lines are dropped from the front; a line longer
// than the bound on its own is kept whole until the next one comes.
//
// Threads: one at a time (the user-interface thread).
#pragma once

#include "LogEntry.h"

#include <cstddef>
#include <deque>
#include <string>
#include <vector>

class TLogHistory {
public:
    explicit TLogHistory(std::size_t limit) : limit_(limit) {}

    void Add(const TLogLine& line);
    void Clear();
    // Bytes kept, and whether lines were dropped since the last Clear.
    std::size_t Size() const { return text_.size() - head_; }
    bool Dropped() const { return dropped_; }
    std::vector<TLogLine> Newest(std::size_t bytes) const;
    std::string SavedText() const;
    // The first line of a saved log whose older lines were dropped, with
    // the bound: "（更早的日志已丢弃，只保存了最近的 64 MB）".
    std::string DroppedNotice() const;

private:
    // Where a colour starts, as a position in the whole text added since the
    // last Clear (dropping the front does not move it).
    struct ColourRun {
        std::size_t Start;
        TColor Color;
    };
    void DropFront();
    TColor ColourAt(std::size_t position) const;

    std::size_t limit_;
    std::string text_;        // the lines, each ended by CR LF; kept from head_ on
    std::size_t head_ = 0;    // first byte kept
    std::size_t lastLine_ = 0;  // where the newest line starts
    std::size_t base_ = 0;    // position of text_[0] in the whole text
    std::deque<ColourRun> runs_;
    bool dropped_ = false;
};
