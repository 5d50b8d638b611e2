// The terminal's log: a read-only view of lines of text, each in its own
// colour, that keeps up with a fast serial line.
//
// A system rich edit pays for every insertion in proportion to what it
// holds and repaints on its own schedule, which under a stream of a few
// dozen kilobytes a second took most of the program's time. This view
// keeps its lines in a plain store, draws only the rows in view into a
// buffer of its own, and repaints at most once per UpdateInterval.
//
//   log->SetCapacity(4 << 20);        the newest 4 MB of text are kept
//   log->SetUpdateInterval(100);      at most ten repaints a second
//   log->Add("IND:OK", clGreen);      one line (CR LF, CR or LF break more)
//   log->Text()                       every line, each ended by CR LF
//
// Other programs (screen readers, automation tools, test drivers) read the
// same text through WM_GETTEXTLENGTH and WM_GETTEXT, as they read a rich
// edit's.
//
// Reading: the view follows the end while the newest line is in view;
// scrolled away (bar, wheel, Up, Down, Page Up, Page Down, Home) it stays
// where it is until End or a scroll back to the end. Long lines wrap at the
// last space that fits, or anywhere when there is none. The mouse selects
// (drag, Shift+click extends), Ctrl+A selects all (unless a menu shortcut
// of the window takes it first, as the main window's "关于" does), Ctrl+C or
// Ctrl+Insert copies the selection.
//
// Threads: the user-interface thread only.
#pragma once

#include "Controls.h"
#include "Graphics.h"
#include "StdCtrls.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// How many of the first n bytes of text fit in width pixels; it ends at a
// character's end (a GBK pair is never split).
using TLogFit = std::function<std::size_t(const char* text, std::size_t n, int width)>;

// Where the rows of a line wrapped to width start (the first at 0). A row
// ends after the last space that fits, or where the width ends when it
// holds no space; a row always takes at least one character, however
// narrow the width.
std::vector<std::uint32_t> LogRowStarts(const std::string& text, int width, const TLogFit& fit);

// A place in the log: a line and a byte in it.
struct TLogPlace {
    int Line = 0;
    std::size_t Offset = 0;

    auto operator<=>(const TLogPlace&) const = default;
};

class TLogView : public TCustomControl {
    PLATFORM_CLASS(TLogView, TCustomControl)
public:
    explicit TLogView(TComponent* owner);
    ~TLogView() override;

    // Adds text at the end as one line per line break in it (a break at
    // its end ends the last line), all in color.
    void Add(const AnsiString& text, TColor color);
    void Clear();

    int LineCount() const { return static_cast<int>(lines_.size()); }
    AnsiString Line(int index) const;
    TColor LineColor(int index) const;
    // Bytes held: each line's text and its CR LF.
    std::size_t Size() const { return size_; }
    // When Size passes the capacity (bytes, 0: no bound), the oldest whole
    // lines go; the newest line stays whole however long it is.
    std::size_t Capacity() const { return capacity_; }
    void SetCapacity(std::size_t bytes);
    // Milliseconds between two repaints under a stream of lines (0: each
    // addition repaints as soon as the message loop comes round).
    unsigned UpdateInterval() const { return updateInterval_; }
    void SetUpdateInterval(unsigned ms) { updateInterval_ = ms; }
    // ssVertical (or ssBoth) shows a vertical bar when the lines do not fit.
    TScrollStyle ScrollBars() const { return scrollBars_; }
    void SetScrollBars(TScrollStyle value);

    // True while the newest line is kept in view.
    bool FollowsEnd() const { return follow_; }
    // The first row in view: its line and where the row starts in it.
    TLogPlace TopRow();
    // Moves the view by rows (negative: towards the start).
    void ScrollRows(int rows);
    void ScrollToEnd();
    // Rows wholly in view, and the height of a row in pixels.
    int RowsShown();
    int RowHeight();

    // The selection, from its start to its end (an empty one when they meet).
    TLogPlace SelStart() const { return std::min(anchor_, caret_); }
    TLogPlace SelEnd() const { return std::max(anchor_, caret_); }
    void Select(TLogPlace from, TLogPlace to);
    void SelectAll();
    // The selected text, its line breaks as CR LF.
    AnsiString SelText() const;
    void CopyToClipboard();
    // The place under a point of the client area (a point above or below the
    // rows in view takes the first or last of them).
    TLogPlace PlaceAt(int x, int y);

    void Dispatch(TMessage& message) override;
    static void Publish(TClassBuilder<TLogView>& c);

protected:
    void CreateParams(TCreateParams& params) override;
    void CreateWnd() override;
    void DestroyWnd() override;
    void Paint() override;
    AnsiString GetText() const override;
    void SetTextCore(const AnsiString& value) override;
    void FontChanged() override;

private:
    class TMeasure;
    struct StoredLine {
        std::string Text;
        TColor Color;
        // The row starts at RowsWidth with the font of RowsStamp, worked
        // out when the line is first shown so.
        std::vector<std::uint32_t> Rows;
        int RowsWidth;
        unsigned RowsStamp;
    };
    // One row in view.
    struct ShownRow {
        int Line;
        std::size_t Start;
        std::size_t End;
    };

    void AddLine(std::string text, TColor color);
    // The text as WM_GETTEXT gives it: UTF-16 into out, which has room for
    // room characters with the terminating zero; answers how many it wrote
    // without the zero. Without out, how many the whole text has. Converted
    // line by line from the store, so no second copy of it is kept.
    std::size_t WideText(wchar_t* out, std::size_t room) const;
    // Drops the oldest lines beyond the capacity; true when any went.
    bool DropOldest();
    TMeasure& Measure();
    void FreeMeasure();
    const std::vector<std::uint32_t>& RowsOf(int line);
    // The row of a line that holds a byte.
    std::size_t RowIndex(int line, std::size_t offset);
    // Shows the rows from place on; from the end on it follows the end.
    void ShowFrom(TLogPlace place);
    int TextWidth();
    // The top row that shows the end of the log at the bottom of the view.
    TLogPlace EndTop();
    std::vector<ShownRow> RowsInView();
    // Repaints now, or as soon as UpdateInterval allows.
    void RefreshSoon();
    void Refresh();
    void UpdateScrollBar();
    void VerticalScroll(int code);
    void MouseWheel(int delta);
    // True when the key was one of the view's own.
    bool ViewKey(WORD key);
    void MouseSelect(const TMessage& message);
    void DrawRow(HDC dc, TMeasure& measure, const ShownRow& row, int y);

    std::deque<StoredLine> lines_;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
    unsigned updateInterval_ = 0;
    TScrollStyle scrollBars_ = ssVertical;
    bool follow_ = true;
    TLogPlace top_;
    TLogPlace anchor_;
    TLogPlace caret_;
    bool selecting_ = false;
    // Something in view changed since the last repaint.
    bool viewChanged_ = true;
    bool updatingBar_ = false;
    int wheelRest_ = 0;
    int rowHeight_ = 0;
    // A memory DC with the font, for the layout.
    HDC measureDc_ = nullptr;
    std::unique_ptr<TMeasure> measure_;
    // Changes with the font: rows worked out before are worked out again.
    unsigned layoutStamp_ = 0;
    // A refresh waits for the interval's timer.
    bool refreshWaiting_ = false;
    unsigned long long lastRefresh_ = 0;
    // The rows drawn in, kept between paints.
    platform_detail::GdiObject buffer_;
    TPoint bufferSize_;
};

// Registers TLogView for form descriptions.
void RegisterLogViewClass();
