/*
 * A custom-drawn log control. It stores GBK lines with their colours, wraps them into rows
 * measured with the control's font, and paints the rows in view through an off-screen bitmap. Add
 * splits text into lines and drops the oldest beyond the capacity. RefreshSoon limits updates to
 * one Refresh per update interval, using a timer, and Refresh invalidates only when viewChanged_
 * is set. The top row, anchor and caret are places (line, byte offset) that move together when
 * lines are dropped. Row layouts are cached per line by width and font stamp.
 */
#include "LogView.h"

#include "Clipbrd.h"
#include "SysUtils.h"

#include <windowsx.h>

#include <algorithm>

PLATFORM_CLASS_INFO(TLogView, TCustomControl)

namespace {

constexpr UINT_PTR RefreshTimer = 1;
constexpr int WheelRows = 3;
// Room left of the text, so that it does not touch the frame.
constexpr int TextMargin = 2;
constexpr UINT GbkCodePage = 936;

// A lead byte counts as two only when a trail byte follows within n, so a lead byte at the end
// counts one and no step runs past n.
std::size_t CharLength(const char* text, std::size_t n, std::size_t at)
{
    return IsGbkLeadByte(static_cast<unsigned char>(text[at])) && at + 1 < n ? 2 : 1;
}

// The GBK characters of text as UTF-16, and where each starts in text
// (with one entry more: the end).
void Widen(const char* text, std::size_t n, std::wstring& wide, std::vector<std::size_t>& starts)
{
    starts.clear();
    for (std::size_t at = 0; at < n; at += CharLength(text, n, at))
        starts.push_back(at);
    starts.push_back(n);
    const int count = static_cast<int>(starts.size()) - 1;
    wide.resize(static_cast<std::size_t>(count));
    if (count == 0)
        return;
    // One call for the whole text. It is accepted only when it makes exactly one UTF-16 unit per
    // counted character, so wide and starts line up.
    if (MultiByteToWideChar(GbkCodePage, 0, text, static_cast<int>(n), wide.data(), count) == count)
        return;
    // Bytes the code page does not know can make another number of
    // characters than the pairs suggest: one at a time keeps the two in step.
    for (int i = 0; i < count; ++i) {
        wchar_t one[2];
        const auto at = starts[static_cast<std::size_t>(i)];
        const int made = MultiByteToWideChar(GbkCodePage, 0, text + at,
                                             static_cast<int>(starts[static_cast<std::size_t>(i) + 1] - at), one, 2);
        // A character that converts to nothing shows as '?'; one that makes two units keeps only
        // the first.
        wide[static_cast<std::size_t>(i)] = made >= 1 ? one[0] : L'?';
    }
}

}  // namespace

// Row starts of one line for a given width, beginning with 0. fit says how many bytes of the rest
// fit. Example: in "aaa bbb", if fit takes 5 bytes, byte 5 is 'b', so the search back finds the
// space at 3. The row becomes "aaa " and the next starts at 4 with "bbb".
std::vector<std::uint32_t> LogRowStarts(const std::string& text, int width, const TLogFit& fit)
{
    std::vector<std::uint32_t> starts{0};
    const std::size_t n = text.size();
    std::size_t start = 0;
    for (;;) {
        const std::size_t rest = n - start;
        std::size_t take = fit(text.data() + start, rest, width);
        if (take >= rest)
            return starts;
        // When nothing fits, one character still goes on the row, so the loop always advances.
        if (take == 0) {
            take = CharLength(text.data(), n, start);
        } else if (text[start + take] != ' ') {
            // A row that ends inside a word ends after its last space
            // instead; only the row itself is searched, so that a long line
            // without spaces is laid out in time proportional to its length.
            for (std::size_t at = start + take - 1; at > start; --at) {
                // Without a space after the row's first byte, the row keeps its cut inside the
                // word.
                if (text[at] == ' ') {
                    take = at + 1 - start;
                    break;
                }
            }
        }
        start += take;
        if (start >= n)
            return starts;
        starts.push_back(static_cast<std::uint32_t>(start));
    }
}

// Measures and draws GBK text with the font selected into a DC.
class TLogView::TMeasure {
public:
    explicit TMeasure(HDC dc) : dc_(dc) {}

    std::size_t Fit(const char* text, std::size_t n, int width)
    {
        // A long line is measured a row at a time, not whole: first as many
        // characters as twice the font's average width allows, then more
        // while all of them fit. Every character is at least a pixel wide,
        // so no more than width of them can.
        const int most = std::max(width, 1);
        // Example: width 400 and average width 8 start with min(400, max(16, 100)) = 100
        // characters, then 200, then 400, where chars reaches its cap.
        for (int chars = std::min(most, std::max(16, 2 * width / AverageWidth()));; chars = std::min(most, chars * 2)) {
            std::size_t limit = 0;
            // Takes up to chars whole characters without passing n, so limit is always a character
            // boundary.
            for (int i = 0; limit < n && i < chars; ++i)
                limit += CharLength(text, n, limit);
            Widen(text, limit, wide_, starts_);
            int fit = 0;
            SIZE size{};
            const int count = static_cast<int>(wide_.size());
            GetTextExtentExPointW(dc_, wide_.data(), count, width, &fit, nullptr, &size);
            // Stops once some characters did not fit, the text ran out, or the cap was reached.
            // fit is clamped before it indexes starts_, so the answer is a byte count on a
            // character boundary.
            if (fit < count || limit == n || chars == most)
                return starts_[static_cast<std::size_t>(std::clamp(fit, 0, count))];
        }
    }

    // The byte whose character boundary lies nearest to x.
    std::size_t OffsetAt(const char* text, std::size_t n, int x)
    {
        Widen(text, n, wide_, starts_);
        if (wide_.empty())
            return 0;
        // ends holds each character's right edge, measured from the text's start. x left of a
        // character's middle gives its start: with edges 10 and 20, x 4 gives byte 0 and x 12
        // gives the second character's start, because 12 < 15.
        std::vector<int> ends(wide_.size());
        SIZE size{};
        GetTextExtentExPointW(dc_, wide_.data(), static_cast<int>(wide_.size()), 0, nullptr, ends.data(), &size);
        int left = 0;
        for (std::size_t i = 0; i < ends.size(); ++i) {
            if (x < (left + ends[i]) / 2)
                return starts_[i];
            left = ends[i];
        }
        return n;
    }

    // Draws text at x, y and answers where it ends.
    int Draw(int x, int y, const char* text, std::size_t n)
    {
        Widen(text, n, wide_, starts_);
        const int count = static_cast<int>(wide_.size());
        // Returns the x where this text ends, so the next piece of the row continues there.
        ExtTextOutW(dc_, x, y, 0, nullptr, wide_.data(), static_cast<UINT>(count), nullptr);
        SIZE size{};
        GetTextExtentPoint32W(dc_, wide_.data(), count, &size);
        return x + size.cx;
    }

private:
    int AverageWidth()
    {
        if (averageWidth_ == 0) {
            TEXTMETRICW metrics{};
            GetTextMetricsW(dc_, &metrics);
            // At least 1, so that Fit never divides by zero.
            averageWidth_ = std::max(1, static_cast<int>(metrics.tmAveCharWidth));
        }
        return averageWidth_;
    }

    HDC dc_;
    int averageWidth_ = 0;
    std::wstring wide_;
    std::vector<std::size_t> starts_;
};

TLogView::TLogView(TComponent* owner) : TCustomControl(owner)
{
    width_ = 320;
    height_ = 120;
    color_ = clWindow;
    SetTabStop(true);
}

// The measuring DC, with the font selected into it, lives as long as the control.
TLogView::~TLogView() { FreeMeasure(); }

void TLogView::Publish(TClassBuilder<TLogView>& c)
{
    // ScrollBars is published as an enum with these four names, read and written through
    // ScrollBars and SetScrollBars.
    c.Enum("ScrollBars", "TScrollStyle", {"ssNone", "ssHorizontal", "ssVertical", "ssBoth"}, &TLogView::ScrollBars,
           &TLogView::SetScrollBars);
}

void RegisterLogViewClass() { RegisterClass(TLogView::StaticClassInfo()); }

void TLogView::CreateParams(TCreateParams& params)
{
    TCustomControl::CreateParams(params);
    // Only the vertical bar is ever added; rows wrap to the width, so ssHorizontal alone shows no
    // bar.
    if (scrollBars_ == ssVertical || scrollBars_ == ssBoth)
        params.Style |= WS_VSCROLL;
    params.ExStyle |= WS_EX_CLIENTEDGE;
}

void TLogView::CreateWnd()
{
    TCustomControl::CreateWnd();
    // The bar the style asked for goes again while the lines fit.
    Refresh();
}

void TLogView::DestroyWnd()
{
    // The timer goes with the window.
    refreshWaiting_ = false;
    TCustomControl::DestroyWnd();
}

void TLogView::SetScrollBars(TScrollStyle value)
{
    if (scrollBars_ == value)
        return;
    scrollBars_ = value;
    // CreateParams reads scrollBars_ only when a window is made, so the window is made again.
    RecreateWnd();
}

void TLogView::FontChanged()
{
    TCustomControl::FontChanged();
    // The measuring DC still holds the old font. Freeing it, raising layoutStamp_ and clearing
    // rowHeight_ makes the next use measure the rows and row height again.
    FreeMeasure();
    ++layoutStamp_;
    rowHeight_ = 0;
    if (handle_)
        Refresh();
}

// ---- the lines ------------------------------------------------------------------------

void TLogView::Add(const AnsiString& text, TColor color)
{
    const char* p = text.c_str();
    const auto n = static_cast<std::size_t>(text.Length());
    const bool wasFollowing = follow_;
    std::size_t start = 0;
    // Splits at CR, LF or CR LF. "a\r\nb" gives two lines; a final line end adds no empty line,
    // and an empty text adds one empty line.
    for (std::size_t i = 0; i < n; ++i) {
        if (p[i] != '\r' && p[i] != '\n')
            continue;
        AddLine(std::string(p + start, i - start), color);
        if (p[i] == '\r' && i + 1 < n && p[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < n || n == 0)
        AddLine(std::string(p + start, n - start), color);
    // Lines dropped from the top shift what is on screen even when the view is scrolled away from
    // the end.
    const bool dropped = DropOldest();
    // Lines added below a view scrolled away change only the bar.
    if (wasFollowing || dropped)
        viewChanged_ = true;
    RefreshSoon();
}

void TLogView::AddLine(std::string text, TColor color)
{
    // The 2 counts the CR LF each line has in GetText, so size_ is that text's length.
    size_ += text.size() + 2;
    lines_.push_back({std::move(text), color, {}, -1, 0});
}

bool TLogView::DropOldest()
{
    int dropped = 0;
    // A capacity of 0 means no bound. The newest line always stays, even when it alone exceeds the
    // capacity.
    while (capacity_ != 0 && size_ > capacity_ && lines_.size() > 1) {
        size_ -= lines_.front().Text.size() + 2;
        lines_.pop_front();
        ++dropped;
    }
    if (dropped == 0)
        return false;
    // Places keep pointing at the same text; a place in a dropped line
    // moves to the start.
    for (TLogPlace* place : {&top_, &anchor_, &caret_}) {
        // Line indexes go down by the number of lines dropped, so each place still names the same
        // line.
        place->Line -= dropped;
        if (place->Line < 0)
            *place = TLogPlace{};
    }
    return true;
}

void TLogView::Clear()
{
    lines_.clear();
    size_ = 0;
    top_ = anchor_ = caret_ = TLogPlace{};
    follow_ = true;
    viewChanged_ = true;
    if (handle_)
        Refresh();
}

// at throws std::out_of_range for an index outside the lines.
AnsiString TLogView::Line(int index) const { return AnsiString(lines_.at(static_cast<std::size_t>(index)).Text); }

TColor TLogView::LineColor(int index) const { return lines_.at(static_cast<std::size_t>(index)).Color; }

void TLogView::SetCapacity(std::size_t bytes)
{
    capacity_ = bytes;
    if (DropOldest())
        viewChanged_ = true;
    RefreshSoon();
}

AnsiString TLogView::GetText() const
{
    std::string text;
    text.reserve(size_);
    for (const StoredLine& line : lines_)
        text.append(line.Text).append("\r\n");
    return AnsiString(text);
}

// With out null, returns the UTF-16 length of the whole text with CR LF line ends. Otherwise fills
// at most room - 1 units, ends them with a zero and returns the count written. Example: room 5
// with the line "abc" takes "abc" and then one unit of "\r\n", and returns 4.
std::size_t TLogView::WideText(wchar_t* out, std::size_t room) const
{
    if (out && room == 0)
        return 0;
    std::size_t done = 0;
    std::wstring part;
    // Adds one piece; false once out is full. A GBK character, one byte or
    // two, is one UTF-16 character: a piece of n bytes gives at most n.
    const auto append = [&](const char* bytes, std::size_t n) {
        const int count = static_cast<int>(n);
        if (!out) {
            done += static_cast<std::size_t>(MultiByteToWideChar(GbkCodePage, 0, bytes, count, nullptr, 0));
            return true;
        }
        // One unit of room is always kept for the terminating zero.
        const std::size_t left = room - 1 - done;
        if (n <= left) {
            done += static_cast<std::size_t>(
                MultiByteToWideChar(GbkCodePage, 0, bytes, count, out + done, static_cast<int>(left)));
            return true;
        }
        // A piece that might not fit is converted aside and cut to what is left. A cut piece
        // returns false and ends the copy.
        part.resize(n);
        const auto made = static_cast<std::size_t>(MultiByteToWideChar(GbkCodePage, 0, bytes, count, part.data(), count));
        const std::size_t taken = std::min(made, left);
        std::copy_n(part.data(), taken, out + done);
        done += taken;
        return taken == made;
    };
    for (const StoredLine& line : lines_)
        if (!append(line.Text.data(), line.Text.size()) || !append("\r\n", 2))
            break;
    if (out)
        out[done] = L'\0';
    return done;
}

void TLogView::SetTextCore(const AnsiString& value)
{
    Clear();
    // The text replaces the log's lines, all in the font's colour.
    if (!value.IsEmpty())
        Add(value, Font()->Color());
}

// ---- rows -----------------------------------------------------------------------------

TLogView::TMeasure& TLogView::Measure()
{
    if (!measure_) {
        // A memory DC compatible with the screen, holding the control's font. It is made on first
        // use and kept until FreeMeasure.
        measureDc_ = CreateCompatibleDC(nullptr);
        SelectObject(measureDc_, Font()->Handle());
        measure_ = std::make_unique<TMeasure>(measureDc_);
    }
    return *measure_;
}

void TLogView::FreeMeasure()
{
    measure_.reset();
    if (measureDc_)
        DeleteDC(measureDc_);
    measureDc_ = nullptr;
}

int TLogView::RowHeight()
{
    if (rowHeight_ == 0) {
        Measure();
        TEXTMETRICW metrics{};
        GetTextMetricsW(measureDc_, &metrics);
        // At least 1, so that the row and page counts never divide by zero.
        rowHeight_ = std::max(1, static_cast<int>(metrics.tmHeight));
    }
    return rowHeight_;
}

int TLogView::TextWidth() { return std::max(1, ClientRect().Width() - 2 * TextMargin); }

int TLogView::RowsShown() { return std::max(1, ClientRect().Height() / RowHeight()); }

const std::vector<std::uint32_t>& TLogView::RowsOf(int index)
{
    StoredLine& line = lines_[static_cast<std::size_t>(index)];
    const int width = TextWidth();
    // A cached layout is used only for the width and font stamp it was made with. A resize or font
    // change lays the line out again on its next use.
    if (line.RowsWidth != width || line.RowsStamp != layoutStamp_) {
        TMeasure& measure = Measure();
        line.Rows = LogRowStarts(line.Text, width, [&measure](const char* text, std::size_t n, int w) {
            return measure.Fit(text, n, w);
        });
        line.RowsWidth = width;
        line.RowsStamp = layoutStamp_;
    }
    return line.Rows;
}

std::size_t TLogView::RowIndex(int line, std::size_t offset)
{
    const auto& rows = RowsOf(line);
    // The row whose start is the last one not past offset; an offset equal to a row's start
    // belongs to that row.
    const auto after = std::upper_bound(rows.begin(), rows.end(), offset);
    return static_cast<std::size_t>(std::max<std::ptrdiff_t>(0, (after - rows.begin()) - 1));
}

TLogPlace TLogView::EndTop()
{
    if (lines_.empty())
        return {};
    // Takes rows from the last line upward until a screen is full. Example: with 5 rows shown, a
    // last line of 2 rows leaves 3 to fill, and a line of 4 rows before it is shown from its row 4
    // - 3 = 1. When everything fits, this returns the log's start.
    int need = RowsShown();
    for (int line = LineCount() - 1;; --line) {
        const auto& rows = RowsOf(line);
        const int count = static_cast<int>(rows.size());
        if (count >= need)
            return {line, rows[static_cast<std::size_t>(count - need)]};
        need -= count;
        if (line == 0)
            return {};
    }
}

TLogPlace TLogView::TopRow()
{
    // While following, or when top_ names a line that is gone, the view shows the end.
    if (follow_ || top_.Line >= LineCount())
        return EndTop();
    // top_'s offset is moved back to the start of its row.
    return {top_.Line, RowsOf(top_.Line)[RowIndex(top_.Line, top_.Offset)]};
}

std::vector<TLogView::ShownRow> TLogView::RowsInView()
{
    std::vector<ShownRow> shown;
    if (lines_.empty())
        return shown;
    const int rowHeight = RowHeight();
    // Rounds up so a partly visible last row is drawn: a height of 100 with rows of 16 gives 7.
    const std::size_t wanted = static_cast<std::size_t>((ClientRect().Height() + rowHeight - 1) / rowHeight);
    const TLogPlace top = TopRow();
    std::size_t row = RowIndex(top.Line, top.Offset);
    for (int line = top.Line; line < LineCount() && shown.size() < wanted; ++line, row = 0) {
        const auto& rows = RowsOf(line);
        const std::size_t length = lines_[static_cast<std::size_t>(line)].Text.size();
        for (; row < rows.size() && shown.size() < wanted; ++row)
            shown.push_back({line, rows[row], row + 1 < rows.size() ? rows[row + 1] : length});
    }
    return shown;
}

// ---- scrolling ------------------------------------------------------------------------

void TLogView::ShowFrom(TLogPlace place)
{
    // follow_ turns on when the place is not before the end's top, so new lines then keep the view
    // at the end.
    follow_ = place >= EndTop();
    top_ = place;
    viewChanged_ = true;
    Refresh();
}

void TLogView::ScrollToEnd()
{
    follow_ = true;
    viewChanged_ = true;
    Refresh();
}

void TLogView::ScrollRows(int rows)
{
    if (lines_.empty())
        return;
    const TLogPlace top = TopRow();
    int line = top.Line;
    std::size_t row = RowIndex(line, top.Offset);
    // Upward, each step moves one row back, from a line's first row to the last row of the line
    // before, and stops at the log's first row.
    if (rows < 0) {
        for (; rows < 0; ++rows) {
            if (row > 0)
                --row;
            else if (line > 0)
                row = RowsOf(--line).size() - 1;
            else
                break;
        }
    } else {
        // Downward, scrolling stops once the top reaches EndTop, so the last screen stays full.
        const TLogPlace end = EndTop();
        for (; rows > 0 && TLogPlace{line, RowsOf(line)[row]} < end; --rows) {
            if (row + 1 < RowsOf(line).size())
                ++row;
            else {
                ++line;
                row = 0;
            }
        }
    }
    // ShowFrom decides again whether the view follows the end.
    ShowFrom({line, RowsOf(line)[row]});
}

void TLogView::VerticalScroll(int code)
{
    // A page is one row fewer than those shown, so one row stays in view, and it is always at
    // least 1.
    const int page = std::max(1, RowsShown() - 1);
    switch (code) {
    case SB_LINEUP: ScrollRows(-1); break;
    case SB_LINEDOWN: ScrollRows(1); break;
    case SB_PAGEUP: ScrollRows(-page); break;
    case SB_PAGEDOWN: ScrollRows(page); break;
    case SB_TOP: ShowFrom({}); break;
    case SB_BOTTOM: ScrollToEnd(); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
        SCROLLINFO info{};
        info.cbSize = sizeof(info);
        // The range runs from 0 to LineCount with a page of the lines shown. With 100 lines and a
        // page of 10, a thumb at 91 or beyond means the end; a lower thumb shows that line first.
        info.fMask = SIF_TRACKPOS | SIF_RANGE | SIF_PAGE;
        GetScrollInfo(handle_, SB_VERT, &info);
        // The last place of the thumb stands for the end of the log.
        if (info.nTrackPos >= info.nMax - static_cast<int>(info.nPage) + 1)
            ScrollToEnd();
        else if (info.nTrackPos >= 0 && info.nTrackPos < LineCount())
            ShowFrom({info.nTrackPos, 0});
        break;
    }
    default: break;
    }
}

void TLogView::MouseWheel(int delta)
{
    // Keeps partial wheel deltas, so two steps of 60 make one notch of 120. A positive delta
    // scrolls up three rows per notch.
    wheelRest_ += delta;
    const int notches = wheelRest_ / WHEEL_DELTA;
    wheelRest_ -= notches * WHEEL_DELTA;
    if (notches != 0)
        ScrollRows(-notches * WheelRows);
}

namespace {

// The thumb and the bar's state as the system shows them.
bool SameBarLook(const SCROLLBARINFO& a, const SCROLLBARINFO& b)
{
    // Compares where the thumb is drawn and the bar's state, which is all the screen shows of the
    // bar.
    return a.xyThumbTop == b.xyThumbTop && a.xyThumbBottom == b.xyThumbBottom && a.rgstate[0] == b.rgstate[0];
}

SCROLLBARINFO BarInfo(HWND window)
{
    SCROLLBARINFO info{};
    info.cbSize = sizeof(info);
    GetScrollBarInfo(window, OBJID_VSCROLL, &info);
    return info;
}

}  // namespace

void TLogView::UpdateScrollBar()
{
    // updatingBar_ keeps a call made while the bar is being set from starting over.
    if (!handle_ || (scrollBars_ != ssVertical && scrollBars_ != ssBoth) || updatingBar_)
        return;
    updatingBar_ = true;
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    if (EndTop() != TLogPlace{}) {
        // In lines, with one place more than lines: the end.
        const TLogPlace top = TopRow();
        info.nMax = LineCount();
        const int rowsShown = RowsShown();
        int linesShown = 0;
        // Counts the lines whose rows fit on the screen, counting the top line from its top row.
        // With 10 rows shown and lines of 4, 5 and 3 rows, this counts 2, since 12 > 10.
        for (int line = top.Line, rows = 0; line < LineCount(); ++line, ++linesShown) {
            rows += static_cast<int>(RowsOf(line).size() - (line == top.Line ? RowIndex(line, top.Offset) : 0));
            if (rows > rowsShown)
                break;
        }
        info.nPage = static_cast<UINT>(std::max(1, linesShown));
        // While following, the position is set to nMax, and the system puts the thumb at its last
        // place.
        info.nPos = follow_ ? info.nMax : top.Line;
    } else {
        // Everything fits: the bar goes.
        info.nMax = 0;
        info.nPage = 1;
    }
    // A redraw of the bar costs Wine several milliseconds even when
    // nothing changed, so it is asked for only when the bar looks different.
    const SCROLLBARINFO before = BarInfo(handle_);
    // The bar is set without a redraw first, and set again with one only if its look changed.
    SetScrollInfo(handle_, SB_VERT, &info, FALSE);
    if (!SameBarLook(before, BarInfo(handle_)))
        SetScrollInfo(handle_, SB_VERT, &info, TRUE);
    updatingBar_ = false;
}

// ---- repainting -----------------------------------------------------------------------

void TLogView::RefreshSoon()
{
    if (!handle_ || refreshWaiting_)
        return;
    const unsigned long long now = GetTickCount64();
    // With no interval, or enough time since the last refresh, this refreshes at once. Otherwise a
    // timer fires for the rest of the interval: an interval of 100 ms and a last refresh 30 ms ago
    // give 70 ms.
    if (updateInterval_ == 0 || now - lastRefresh_ >= updateInterval_) {
        Refresh();
        return;
    }
    SetTimer(handle_, RefreshTimer, static_cast<UINT>(updateInterval_ - (now - lastRefresh_)), nullptr);
    // Further calls return early while the timer is waiting, so one refresh covers many added
    // lines.
    refreshWaiting_ = true;
}

void TLogView::Refresh()
{
    if (!handle_)
        return;
    // This refresh does the waiting one's work, so the timer goes.
    if (refreshWaiting_) {
        KillTimer(handle_, RefreshTimer);
        refreshWaiting_ = false;
    }
    lastRefresh_ = GetTickCount64();
    UpdateScrollBar();
    // Scroll-only changes skip the repaint. FALSE leaves the background alone, since Paint fills
    // every pixel.
    if (viewChanged_)
        InvalidateRect(handle_, nullptr, FALSE);
    viewChanged_ = false;
}

void TLogView::Paint()
{
    HDC dc = Canvas()->Handle();
    RECT client;
    GetClientRect(handle_, &client);
    // An empty client area has nothing to draw and no bitmap to fit.
    if (client.right <= 0 || client.bottom <= 0)
        return;
    // Drawn into a buffer and put on the screen in one piece: the screen
    // never shows the rows half drawn.
    if (!buffer_ || bufferSize_.X != client.right || bufferSize_.Y != client.bottom) {
        // A new bitmap is made only when the client size changed since the last paint.
        buffer_.Reset(CreateCompatibleBitmap(dc, client.right, client.bottom));
        bufferSize_ = {client.right, client.bottom};
    }
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ oldBitmap = SelectObject(memory, buffer_.Get());
    const platform_detail::GdiObject back(CreateSolidBrush(static_cast<COLORREF>(ColorToRGB(color_))));
    FillRect(memory, &client, static_cast<HBRUSH>(back.Get()));
    HGDIOBJ oldFont = SelectObject(memory, Font()->Handle());
    SetBkMode(memory, TRANSPARENT);
    // Measures with the memory DC, where the control's font is selected.
    TMeasure measure(memory);
    int y = 0;
    for (const ShownRow& row : RowsInView()) {
        DrawRow(memory, measure, row, y);
        y += RowHeight();
    }
    BitBlt(dc, 0, 0, client.right, client.bottom, memory, 0, 0, SRCCOPY);
    // The font and bitmap are selected back out before DeleteDC, so the buffer can be selected
    // again on the next paint.
    SelectObject(memory, oldFont);
    SelectObject(memory, oldBitmap);
    DeleteDC(memory);
}

void TLogView::DrawRow(HDC dc, TMeasure& measure, const ShownRow& row, int y)
{
    const StoredLine& line = lines_[static_cast<std::size_t>(row.Line)];
    // The selected part of this row, [from, to).
    const TLogPlace first = SelStart();
    const TLogPlace last = SelEnd();
    // With no selection in this row, from and to sit at the row's end, and the whole row is drawn
    // as one unselected piece.
    std::size_t from = row.End;
    std::size_t to = row.End;
    if (first != last && first.Line <= row.Line && row.Line <= last.Line) {
        from = std::clamp(first.Line < row.Line ? 0 : first.Offset, row.Start, row.End);
        to = std::clamp(last.Line > row.Line ? line.Text.size() : last.Offset, row.Start, row.End);
    }
    struct Piece {
        std::size_t From;
        std::size_t To;
        bool Selected;
    };
    int x = TextMargin;
    // The unselected part, the selected part and the rest are drawn left to right, each starting
    // at the x where the previous one ended.
    for (const Piece& piece : {Piece{row.Start, from, false}, Piece{from, to, true}, Piece{to, row.End, false}}) {
        if (piece.To <= piece.From)
            continue;
        // Only the selected piece gets the opaque highlight background; the others are drawn over
        // the filled back.
        SetBkMode(dc, piece.Selected ? OPAQUE : TRANSPARENT);
        SetBkColor(dc, static_cast<COLORREF>(ColorToRGB(clHighlight)));
        SetTextColor(dc, static_cast<COLORREF>(ColorToRGB(piece.Selected ? clHighlightText : line.Color)));
        x = measure.Draw(x, y, line.Text.data() + piece.From, piece.To - piece.From);
    }
}

// ---- selection ------------------------------------------------------------------------

void TLogView::Select(TLogPlace from, TLogPlace to)
{
    // anchor_ is where the selection began and stays put; caret_ is the end that moves.
    anchor_ = from;
    caret_ = to;
    if (handle_)
        InvalidateRect(handle_, nullptr, FALSE);
}

void TLogView::SelectAll()
{
    // Selects from the log's start to the end of its last line.
    if (!lines_.empty())
        Select({}, {LineCount() - 1, lines_.back().Text.size()});
}

AnsiString TLogView::SelText() const
{
    const TLogPlace first = SelStart();
    const TLogPlace last = SelEnd();
    std::string text;
    // Lines are joined by CR LF, with none after the last. Offsets are clamped to each line's
    // length, and places past the last line are skipped.
    for (int line = first.Line; line <= last.Line && line < LineCount(); ++line) {
        const std::string& whole = lines_[static_cast<std::size_t>(line)].Text;
        const std::size_t from = std::min(line == first.Line ? first.Offset : 0, whole.size());
        const std::size_t to = std::min(line == last.Line ? last.Offset : whole.size(), whole.size());
        if (line != first.Line)
            text += "\r\n";
        text.append(whole, from, to > from ? to - from : 0);
    }
    return AnsiString(text);
}

void TLogView::CopyToClipboard()
{
    // An empty selection leaves the clipboard as it is.
    if (SelStart() != SelEnd())
        Clipboard()->SetAsText(SelText());
}

TLogPlace TLogView::PlaceAt(int x, int y)
{
    const std::vector<ShownRow> rows = RowsInView();
    if (rows.empty())
        return {};
    // A y above the view counts as the first row; a y below the shown rows gives the end of the
    // last one.
    const int index = y < 0 ? 0 : y / RowHeight();
    if (index >= static_cast<int>(rows.size()))
        return {rows.back().Line, rows.back().End};
    const ShownRow& row = rows[static_cast<std::size_t>(index)];
    const std::string& text = lines_[static_cast<std::size_t>(row.Line)].Text;
    return {row.Line, row.Start + Measure().OffsetAt(text.data() + row.Start, row.End - row.Start, x - TextMargin)};
}

void TLogView::MouseSelect(const TMessage& m)
{
    const int x = GET_X_LPARAM(m.LParam);
    const int y = GET_Y_LPARAM(m.LParam);
    switch (m.Msg) {
    case WM_LBUTTONDOWN: {
        if (CanFocus() && !Focused())
            SetFocus();
        const TLogPlace place = PlaceAt(x, y);
        // With Shift held, the selection is extended from the existing anchor instead of starting
        // at the click.
        Select((m.WParam & MK_SHIFT) ? anchor_ : place, place);
        // The class library holds the capture from the press to the release.
        selecting_ = true;
        break;
    }
    case WM_MOUSEMOVE:
        // Moves count only while dragging from a press in this control with the left button still
        // down.
        if (!selecting_ || !(m.WParam & MK_LBUTTON))
            break;
        // Dragged past the top or the bottom: the rows come to the mouse.
        if (y < 0)
            ScrollRows(-1);
        else if (y >= ClientRect().Height())
            ScrollRows(1);
        // Only a changed caret is selected again, so a mouse that moves within a character causes
        // no repaint.
        if (const TLogPlace place = PlaceAt(x, y); place != caret_)
            Select(anchor_, place);
        break;
    case WM_LBUTTONUP:
        selecting_ = false;
        break;
    default: break;
    }
}

bool TLogView::ViewKey(WORD key)
{
    // A negative GetKeyState result means that Ctrl is held down now.
    const bool control = GetKeyState(VK_CONTROL) < 0;
    const int page = std::max(1, RowsShown() - 1);
    switch (key) {
    case VK_UP: ScrollRows(-1); return true;
    case VK_DOWN: ScrollRows(1); return true;
    case VK_PRIOR: ScrollRows(-page); return true;
    case VK_NEXT: ScrollRows(page); return true;
    case VK_HOME: ShowFrom({}); return true;
    case VK_END: ScrollToEnd(); return true;
    case 'A':
        if (!control)
            return false;
        SelectAll();
        return true;
    case 'C':
    case VK_INSERT:
        if (!control)
            return false;
        CopyToClipboard();
        return true;
    default: return false;
    }
}

void TLogView::Dispatch(TMessage& m)
{
    switch (m.Msg) {
    case WM_ERASEBKGND:
        // Paint covers every pixel.
        m.Result = 1;
        return;
    case WM_TIMER:
        if (m.WParam == RefreshTimer) {
            Refresh();
            return;
        }
        break;
    case WM_SIZE:
        TCustomControl::Dispatch(m);
        viewChanged_ = true;
        Refresh();
        return;
    case WM_VSCROLL:
        // An LParam of 0 means the window's own scroll bar, not a separate scroll bar control.
        if (m.LParam == 0) {
            VerticalScroll(LOWORD(m.WParam));
            m.Result = 0;
            return;
        }
        break;
    case WM_MOUSEWHEEL:
        MouseWheel(GET_WHEEL_DELTA_WPARAM(m.WParam));
        m.Result = 0;
        return;
    case WM_GETDLGCODE:
        // DLGC_WANTARROWS makes dialog navigation leave the arrow keys to the view.
        m.Result = DLGC_WANTARROWS;
        return;
    // What screen readers, automation tools and test drivers read, from
    // this process or another.
    case WM_GETTEXTLENGTH:
        // The length in UTF-16 characters, without the terminating zero.
        m.Result = static_cast<LRESULT>(WideText(nullptr, 0));
        return;
    case WM_GETTEXT:
        // WParam is the buffer's size in characters, zero included; a null buffer gets 0.
        m.Result = m.LParam ? static_cast<LRESULT>(WideText(reinterpret_cast<wchar_t*>(m.LParam), m.WParam)) : 0;
        return;
    case WM_KEYDOWN:
        // Key handling is tried first; ViewKey then takes the scrolling and copying keys, and
        // default handling gets the rest.
        if (!DoKeyDown(m) && !ViewKey(static_cast<WORD>(m.WParam)))
            DefaultHandler(m);
        return;
    case WM_LBUTTONDOWN:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
        MouseSelect(m);
        // The base class still receives the mouse messages after the selection has been updated.
        break;
    case WM_CAPTURECHANGED:
        // Only another window's capture ends the selection: Wine tells a
        // window that takes the capture again that it lost it.
        if (reinterpret_cast<HWND>(m.LParam) != handle_)
            selecting_ = false;
        break;
    default: break;
    }
    TCustomControl::Dispatch(m);
}
