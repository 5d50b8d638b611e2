/*
 * Keeps the newest log lines in one string, each ended by CR LF, with a deque of colour runs. Add
 * appends a line and starts a run only when the colour changes. Once Size passes the limit,
 * DropFront advances head_ past whole lines and only now and then erases the dropped prefix,
 * moving base_ forward. Newest and SavedText read only from head_ on.
 */
#include "LogHistory.h"

#include <algorithm>
#include <iterator>

void TLogHistory::Add(const TLogLine& line)
{
    // The run start counts from the last Clear, so it stays correct after DropFront erases text_
    // and raises base_.
    const std::size_t position = base_ + text_.size();
    if (runs_.empty() || runs_.back().Color != line.Color)
        runs_.push_back({position, line.Color});
    lastLine_ = text_.size();
    text_.append(line.Text.c_str(), static_cast<std::size_t>(line.Text.Length()));
    text_ += "\r\n";
    if (Size() > limit_)
        DropFront();
}

void TLogHistory::Clear()
{
    text_ = std::string();
    head_ = 0;
    base_ = 0;
    lastLine_ = 0;
    runs_.clear();
    dropped_ = false;
}

void TLogHistory::DropFront()
{
    // The first whole line that keeps the rest within the bound; the newest
    // line stays even when it is longer than the bound itself.
    const std::size_t cut = head_ + (Size() - limit_);
    // Example: limit 10 with "abc", "defgh" and "ij" kept (5 + 7 + 4 = 16 bytes). cut is 6, and
    // the search from byte 5 finds the '\n' of "defgh" at 11. head_ becomes 12 and 4 bytes stay.
    // Starting one byte before cut also catches a line that ends exactly at cut.
    const std::size_t end = text_.find('\n', cut - 1);
    head_ = std::min(end + 1, lastLine_);
    dropped_ = true;
    // A run can go once the run after it already starts at or before the first kept byte, so the
    // front run always covers head_.
    while (runs_.size() > 1 && runs_[1].Start <= base_ + head_)
        runs_.pop_front();
    // Moving the kept text to the front now and then keeps the cost of the
    // drop per byte added constant.
    if (head_ >= std::max<std::size_t>(limit_ / 8, 1)) {
        text_.erase(0, head_);
        base_ += head_;
        lastLine_ -= head_;
        head_ = 0;
    }
}

TColor TLogHistory::ColourAt(std::size_t position) const
{
    // The last run that starts at or before position gives the colour; green is used before the
    // first run.
    auto after = std::upper_bound(runs_.begin(), runs_.end(), position,
                                  [](std::size_t p, const ColourRun& run) { return p < run.Start; });
    return after == runs_.begin() ? clGreen : std::prev(after)->Color;
}

std::vector<TLogLine> TLogHistory::Newest(std::size_t bytes) const
{
    // When fewer bytes are kept than asked for, this starts at head_. Otherwise a start inside a
    // line moves on to the next line, so only whole lines are returned.
    std::size_t start = text_.size() - std::min(bytes, Size());
    if (start > head_ && text_[start - 1] != '\n')
        start = text_.find('\n', start) + 1;
    std::vector<TLogLine> lines;
    while (start < text_.size()) {
        std::size_t end = text_.find("\r\n", start);
        // Every kept line ends in CR LF, so end is always found. The colour is looked up by the
        // line's position in the whole text.
        lines.push_back({AnsiString(text_.substr(start, end - start)), ColourAt(base_ + start)});
        start = end + 2;
    }
    return lines;
}

std::string TLogHistory::DroppedNotice() const
{
    // A limit of whole mebibytes is shown in MB, so 64 << 20 gives "64 MB" and 1000 gives "1000
    // 字节".
    const bool megabytes = limit_ % (1u << 20) == 0;
    return "（更早的日志已丢弃，只保存了最近的 " + std::to_string(megabytes ? limit_ >> 20 : limit_) +
           (megabytes ? " MB）" : " 字节）");
}

std::string TLogHistory::SavedText() const
{
    std::string saved = dropped_ ? DroppedNotice() + "\r\n" : std::string();
    return saved.append(text_, head_, std::string::npos);
}
