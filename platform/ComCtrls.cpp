// The page control with its tab sheets, and the rich edit.
#include "ComCtrls.h"

#include "FormReader.h"
#include "ImgList.h"

#include <commctrl.h>
#include <richedit.h>
#include <windowsx.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>

namespace {

// Runs its setup once per process: the function-local static is initialised by the lambda on the
// first call only, and later calls just touch it. Each control's CreateParams calls this before
// naming a common-control or rich-edit class in CreateSubClass, since a window class has to be
// registered before a window of it can be made.
void InitCommonControlClasses()
{
    static const bool done = [] {
        INITCOMMONCONTROLSEX init{sizeof(INITCOMMONCONTROLSEX), ICC_TAB_CLASSES | ICC_STANDARD_CLASSES | ICC_UPDOWN_CLASS | ICC_PROGRESS_CLASS | ICC_BAR_CLASSES |
                                                                    ICC_LISTVIEW_CLASSES | ICC_USEREX_CLASSES};
        InitCommonControlsEx(&init);
        // Loading riched20.dll registers the rich edit window class used by TRichEdit; the
        // returned flag is kept but not looked at.
        return LoadLibraryW(L"riched20.dll") != nullptr;
    }();
    (void)done;
}

}  // namespace

// ---- TTabSheet ----------------------------------------------------------------------

PLATFORM_CLASS_INFO(TTabSheet, TCustomControl)

void TTabSheet::Publish(TClassBuilder<TTabSheet>& c)
{
    c.Property("Caption", &TTabSheet::Caption, &TTabSheet::SetCaption);
    c.Property("TabVisible", &TTabSheet::TabVisible, &TTabSheet::SetTabVisible);
}

// A sheet starts hidden; its page control's ShowActivePage is what makes the active sheet, and
// only it, visible.
TTabSheet::TTabSheet(TComponent* owner) : TCustomControl(owner) { visible_ = false; }

TTabSheet::~TTabSheet()
{
    // Leaving the control's list first keeps pages_ free of a pointer to a freed sheet, and lets
    // the control pick another active page.
    if (pageControl_)
        pageControl_->RemovePage(this);
}

void TTabSheet::SetPageControl(TPageControl* value)
{
    // Setting the same control again returns at once; otherwise InsertPage would push the sheet a
    // second time into pages_.
    if (pageControl_ == value)
        return;
    // Order: leave the old control (which may move its active page), take the new window parent,
    // then append to the new list, where the sheet becomes active if that control had no active
    // page.
    if (pageControl_)
        pageControl_->RemovePage(this);
    pageControl_ = value;
    SetParent(value);
    if (value)
        value->InsertPage(this);
}

void TTabSheet::SetParentComponent(TComponent* parent)
{
    // When a form is read, a sheet nested under a page control joins it as a page instead of being
    // parented like any other control.
    if (auto* pages = dynamic_cast<TPageControl*>(parent))
        SetPageControl(pages);
    else
        TCustomControl::SetParentComponent(parent);
}

int TTabSheet::PageIndex() const
{
    // Index in the full page list, hidden tabs included, so it can differ from the tab index: with
    // pages A (tab hidden) and B, B has page index 1 but tab 0.
    if (!pageControl_)
        return -1;
    auto& pages = pageControl_->pages_;
    return static_cast<int>(std::find(pages.begin(), pages.end(), this) - pages.begin());
}

void TTabSheet::SetTabVisible(bool value)
{
    // Showing or hiding a tab rebuilds every tab, as tab indices count only visible tabs.
    if (tabVisible_ == value)
        return;
    tabVisible_ = value;
    if (pageControl_)
        pageControl_->UpdateTabs();
}

void TTabSheet::SetTextCore(const AnsiString& value)
{
    // The caption is the control's text, so the tab labels are rebuilt after it changes.
    TCustomControl::SetTextCore(value);
    if (pageControl_)
        pageControl_->UpdateTabs();
}

// ---- TPageControl -------------------------------------------------------------------

PLATFORM_CLASS_INFO(TCustomTabControl, TWinControl)

void TCustomTabControl::Publish(TClassBuilder<TCustomTabControl>& c)
{
    c.Enum("TabPosition", "TTabPosition", {"tpTop", "tpBottom", "tpLeft", "tpRight"}, &TCustomTabControl::TabPosition,
           &TCustomTabControl::SetTabPosition);
}

void TCustomTabControl::SetTabPosition(TTabPosition value)
{
    // Tab placement is a window style, so a live window is recreated; without one the value is
    // used at the next CreateParams.
    if (tabPosition_ == value)
        return;
    tabPosition_ = value;
    if (HandleAllocated())
        RecreateWnd();
}

DWORD TCustomTabControl::TabPositionStyle() const
{
    // Side tabs add TCS_MULTILINE with TCS_VERTICAL, since the tab control draws vertical tabs
    // only in multiline mode; top placement is style 0.
    switch (tabPosition_) {
    case tpBottom:
        return TCS_BOTTOM;
    case tpLeft:
        return TCS_VERTICAL | TCS_MULTILINE;
    case tpRight:
        return TCS_VERTICAL | TCS_MULTILINE | TCS_RIGHT;
    default:
        return 0;
    }
}
PLATFORM_CLASS_INFO(TPageControl, TCustomTabControl)

void TPageControl::Publish(TClassBuilder<TPageControl>& c)
{
    c.Property("ActivePage", &TPageControl::ActivePage, &TPageControl::SetActivePage);
    c.Enum("Style", "TTabStyle", {"tsTabs", "tsButtons", "tsFlatButtons"}, &TPageControl::Style, &TPageControl::SetStyle);
    c.Event("OnChange", &TPageControl::OnChange);
    c.Event("OnChanging", &TPageControl::OnChanging, "TTabChangingEvent");
}

TPageControl::TPageControl(TComponent* owner) : TCustomTabControl(owner)
{
    width_ = 289;
    height_ = 193;
    SetTabStop(true);
    clickOnMouseUp_ = false;
}

TPageControl::~TPageControl()
{
    // Clears each sheet's back pointer first, so a sheet destroyed after this control does not
    // call RemovePage on it.
    for (TTabSheet* page : pages_)
        page->pageControl_ = nullptr;
    pages_.clear();
    activePage_ = nullptr;
}

TTabSheet* TPageControl::Pages(int index) const
{
    // Throws EListError naming the index when it is negative or not below PageCount.
    if (index < 0 || index >= PageCount())
        throw EListError(Format("List index out of bounds (%d)", index));
    return pages_[static_cast<std::size_t>(index)];
}

void TPageControl::CreateParams(TCreateParams& params)
{
    InitCommonControlClasses();
    TWinControl::CreateParams(params);
    // Styles come after the base ones: WS_CLIPCHILDREN keeps the tab control from painting over
    // the sheets, then the tab style (tsTabs, tsButtons, or flat buttons for any other value) and
    // the placement bits.
    CreateSubClass(params, WC_TABCONTROLW);
    params.Style |= WS_CLIPCHILDREN;
    params.Style |= style_ == tsTabs ? TCS_TABS : style_ == tsButtons ? TCS_BUTTONS : TCS_BUTTONS | TCS_FLATBUTTONS;
    params.Style |= TabPositionStyle();
}

void TPageControl::CreateWnd()
{
    // Order matters: tabs need the handle, the page layout needs the tabs in place to measure the
    // display area, and only then is the active sheet shown.
    TWinControl::CreateWnd();
    UpdateTabs();
    LayoutPages();
    ShowActivePage();
}

void TPageControl::SetStyle(TTabStyle value)
{
    if (style_ == value)
        return;
    style_ = value;
    RecreateWnd();
}

int TPageControl::TabIndexOf(TTabSheet* page) const
{
    // Counts visible tabs ahead of the page. With A (visible), B (hidden), C (visible): A gives 0,
    // C gives 1, and B, a page not in the list, or null gives -1.
    int tab = 0;
    for (TTabSheet* p : pages_) {
        if (p == page)
            return p->TabVisible() ? tab : -1;
        if (p->TabVisible())
            ++tab;
    }
    return -1;
}

TTabSheet* TPageControl::PageOfTab(int tab) const
{
    // Inverse of TabIndexOf: the post-decrement compares before counting down, so tab 0 is the
    // first visible page; with the same A, B, C, tab 1 gives C. A negative or too large tab gives
    // null.
    for (TTabSheet* p : pages_)
        if (p->TabVisible() && tab-- == 0)
            return p;
    return nullptr;
}

void TPageControl::UpdateTabs()
{
    // Without a window there is nothing to fill; CreateWnd calls this once the window exists.
    if (!HandleAllocated())
        return;
    // Rebuilds all items from scratch, visible sheets in list order, each caption converted from
    // GBK to wide text.
    SendMessageW(handle_, TCM_DELETEALLITEMS, 0, 0);
    int tab = 0;
    for (TTabSheet* page : pages_) {
        if (!page->TabVisible())
            continue;
        std::wstring text = GbkToWide(page->Caption());
        TCITEMW item{};
        item.mask = TCIF_TEXT;
        item.pszText = text.data();
        SendMessageW(handle_, TCM_INSERTITEMW, static_cast<WPARAM>(tab++), reinterpret_cast<LPARAM>(&item));
    }
    // When the active page has no visible tab, TabIndexOf gives -1 and that is sent as the
    // selection. The layout follows because the number of tab rows can change the display area.
    SendMessageW(handle_, TCM_SETCURSEL, static_cast<WPARAM>(TabIndexOf(activePage_)), 0);
    LayoutPages();
}

TRect TPageControl::DisplayRect()
{
    // Without a window this is the whole control; with one, the client area is shrunk by
    // TCM_ADJUSTRECT (FALSE turns a window rectangle into the display area) to the part not taken
    // by the tabs.
    RECT r{0, 0, width_, height_};
    if (HandleAllocated()) {
        GetClientRect(handle_, &r);
        SendMessageW(handle_, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&r));
    }
    return r;
}

void TPageControl::LayoutPages()
{
    if (!HandleAllocated())
        return;
    TRect r = DisplayRect();
    // Every sheet, shown or not, gets the same bounds, so switching pages needs only a change of
    // visibility.
    for (TTabSheet* page : pages_)
        page->SetBounds(r.Left, r.Top, r.Width(), r.Height());
}

void TPageControl::ShowActivePage()
{
    // Leaves at most one sheet visible; with no active page every sheet is hidden.
    for (TTabSheet* page : pages_)
        if (page != activePage_)
            page->SetVisible(false);
    if (activePage_)
        activePage_->SetVisible(true);
}

void TPageControl::InsertPage(TTabSheet* page)
{
    // The first page added becomes active; later ones are appended without changing the active
    // page.
    pages_.push_back(page);
    if (!activePage_)
        activePage_ = page;
    UpdateTabs();
    ShowActivePage();
}

void TPageControl::RemovePage(TTabSheet* page)
{
    // Erase-remove drops every entry of the page. A removed active page hands over to the first
    // page left, or to null when none is.
    pages_.erase(std::remove(pages_.begin(), pages_.end(), page), pages_.end());
    if (activePage_ == page)
        activePage_ = pages_.empty() ? nullptr : pages_.front();
    // While this control is itself being destroyed, the window is not updated.
    if (ComponentState().Contains(csDestroying))
        return;
    UpdateTabs();
    ShowActivePage();
}

void TPageControl::SetActivePage(TTabSheet* page)
{
    // A sheet of another control is ignored; null is accepted and hides every sheet. Neither
    // OnChanging nor OnChange is raised here.
    if (page && page->PageControl() != this)
        return;
    activePage_ = page;
    if (HandleAllocated())
        SendMessageW(handle_, TCM_SETCURSEL, static_cast<WPARAM>(TabIndexOf(page)), 0);
    ShowActivePage();
}

int TPageControl::ActivePageIndex() const { return activePage_ ? activePage_->PageIndex() : -1; }

void TPageControl::SetActivePageIndex(int index)
{
    // An index out of range makes no page active instead of raising an error.
    SetActivePage(index >= 0 && index < PageCount() ? pages_[static_cast<std::size_t>(index)] : nullptr);
}

void TPageControl::Dispatch(TMessage& m)
{
    switch (m.Msg) {
    case CN_NOTIFY: {
        // 0xBC4E is also a skin message whose lParam is the cookie 0x41A2.
        if (static_cast<ULONG_PTR>(m.LParam) < 0x10000) {
            TWinControl::Dispatch(m);
            return;
        }
        // Past the check, lParam is read as the notification header; smaller values are not valid
        // addresses on Windows and went to the base handling.
        auto* header = reinterpret_cast<NMHDR*>(m.LParam);
        // Returning TRUE from TCN_SELCHANGING keeps the old tab; an OnChanging handler vetoes the
        // change by clearing allow.
        if (header->code == TCN_SELCHANGING) {
            bool allow = true;
            if (OnChanging)
                OnChanging(this, allow);
            m.Result = allow ? FALSE : TRUE;
            return;
        }
        if (header->code == TCN_SELCHANGE) {
            // By the time of TCN_SELCHANGE the control has already selected the tab; the active
            // page is found from that tab through PageOfTab, because tab numbers skip pages with
            // hidden tabs.
            activePage_ = PageOfTab(static_cast<int>(SendMessageW(handle_, TCM_GETCURSEL, 0, 0)));
            ShowActivePage();
            if (OnChange && !ComponentState().Contains(csDestroying))
                OnChange(this);
        }
        // Every other notification sent with a header pointer is consumed here with result 0.
        m.Result = 0;
        return;
    }
    case WM_WINDOWPOSCHANGED:
        // The base handling runs first so the new size is in place before the sheets are fitted to
        // the display area.
        TWinControl::Dispatch(m);
        LayoutPages();
        return;
    case CM_DIALOGKEY:
        // Ctrl+Tab, while focus is inside this control, cycles pages; Shift reverses the direction
        // (GetKeyState is negative while a key is down). Result 1 marks the key as used.
        if (m.WParam == VK_TAB && GetKeyState(VK_CONTROL) < 0 && HandleAllocated() &&
            ContainsControl(FocusedControl())) {
            SelectNextPage(GetKeyState(VK_SHIFT) >= 0);
            m.Result = 1;
        }
        return;
    default:
        TWinControl::Dispatch(m);
    }
}

void TPageControl::SelectNextPage(bool forward)
{
    // Counts tabs in the window, so pages with hidden tabs are skipped; with fewer than two there
    // is nothing to cycle.
    const int count = static_cast<int>(SendMessageW(handle_, TCM_GETITEMCOUNT, 0, 0));
    if (count < 2)
        return;
    const int current = static_cast<int>(SendMessageW(handle_, TCM_GETCURSEL, 0, 0));
    bool allow = true;
    if (OnChanging)
        OnChanging(this, allow);
    if (!allow)
        return;
    // Adding count - 1 steps back by one modulo count. With 3 tabs and tab 2 selected, forward
    // gives (2 + 1) % 3 = 0 and backward (2 + 2) % 3 = 1; no selection (-1) counts from tab 0.
    SetActivePage(PageOfTab(((current < 0 ? 0 : current) + (forward ? 1 : count - 1)) % count));
    if (OnChange)
        OnChange(this);
}

// ---- TTextAttributes and TRichEdit ---------------------------------------------------------

PLATFORM_CLASS_INFO(TTextAttributes, TPersistent)

void TTextAttributes::SetColor(TColor value)
{
    color_ = value;
    Apply();
}

void TTextAttributes::Apply()
{
    // Without a window the colour is only kept in color_. The default kind sets the control's
    // default character format, the selected kind the current selection; only the colour mask is
    // set, so other attributes stay.
    if (!edit_->HandleAllocated())
        return;
    CHARFORMAT2W format{};
    format.cbSize = sizeof(format);
    format.dwMask = CFM_COLOR;
    format.crTextColor = static_cast<COLORREF>(ColorToRGB(color_));
    SendMessageW(edit_->Handle(), EM_SETCHARFORMAT, kind_ == atDefault ? SCF_DEFAULT : SCF_SELECTION,
                 reinterpret_cast<LPARAM>(&format));
}

namespace {

// Asks a rich edit to write the lines added since the last time.
constexpr UINT CM_FLUSHLINES = CM_BASE + 0x60;

// Appends text to RTF; a line break inside it (CR, LF or CR LF) becomes a
// paragraph mark, as inserting it into the control would. Returns how many.
int AppendRtfText(std::string& rtf, const std::wstring& text)
{
    int breaks = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        wchar_t c = text[i];
        if (c == L'\r' || c == L'\n') {
            // A CR directly followed by LF counts as one break.
            if (c == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n')
                ++i;
            rtf += "\\par\n";
            ++breaks;
        } else if (c == L'\\' || c == L'{' || c == L'}') {
            rtf += '\\';
            rtf += static_cast<char>(c);
        } else if (c == L'\t') {
            rtf += "\\tab ";
        } else if (c >= 0x20 && c < 0x80) {
            rtf += static_cast<char>(c);
        } else {
            rtf += "\\u" + std::to_string(static_cast<short>(c)) + "?";
        }
    }
    return breaks;
}

DWORD CALLBACK ReadStreamBytes(DWORD_PTR cookie, LPBYTE buffer, LONG size, LONG* read)
{
    // The cookie points to a pair of the source bytes and the offset read so far; each call copies
    // up to size bytes from that offset and moves it on, and a call that copies 0 bytes tells the
    // control the stream has ended. Returning 0 means no error.
    auto* source = reinterpret_cast<std::pair<const std::string*, std::size_t>*>(cookie);
    std::size_t n = std::min(static_cast<std::size_t>(size), source->first->size() - source->second);
    std::memcpy(buffer, source->first->data() + source->second, n);
    source->second += n;
    *read = static_cast<LONG>(n);
    return 0;
}

// Pos is 1-based, so the text must start with the marker.
bool IsRtf(const AnsiString& text) { return text.Pos("{\\rtf") == 1 || text.Pos("{\\urtf") == 1; }

// Replaces the whole text by a rich text read as such, or by the text as
// it is.
void StreamIn(HWND window, const AnsiString& text, bool rich)
{
    // Rich text goes in as its raw bytes with SF_RTF; plain text is converted from GBK and
    // streamed as UTF-16 with SF_TEXT | SF_UNICODE. Without SFF_SELECTION the whole content is
    // replaced. The stack buffers outlive the streaming because SendMessageW returns only when it
    // is done.
    const std::wstring wide = rich ? std::wstring() : GbkToWide(text);
    const std::string bytes = rich ? std::string(text.c_str(), static_cast<std::size_t>(text.Length()))
                                   : std::string(reinterpret_cast<const char*>(wide.data()), wide.size() * sizeof(wchar_t));
    std::pair<const std::string*, std::size_t> source{&bytes, 0};
    EDITSTREAM stream{reinterpret_cast<DWORD_PTR>(&source), 0, ReadStreamBytes};
    SendMessageW(window, EM_STREAMIN, rich ? SF_RTF : SF_TEXT | SF_UNICODE, reinterpret_cast<LPARAM>(&stream));
}

}  // namespace

// The paragraphs of a rich edit. Added lines are collected and written to
// the end of the text in one piece when the message loop comes round, or
// once the update interval has passed since the last write (or when the
// text is read): the system control's cost of an insertion grows with the
// length of the text, so a long log must not pay it per line. The line
// count is worked out once and then kept while only Add changes the text.
class TRichEdit::RichStrings : public TStrings {
public:
    explicit RichStrings(TRichEdit* edit) : edit_(edit) {}

    int Count() const override
    {
        // -1 means unknown: the whole text is read (which writes pending lines first) and split
        // once; the count then stays until TextChanged or Discard resets it.
        if (knownCount_ < 0) {
            TStringList list;
            list.SetText(edit_->Text());
            knownCount_ = list.Count();
        }
        return knownCount_;
    }
    AnsiString Strings(int index) const override
    {
        // Each call reads and splits the whole text, so indexing costs the text's length every
        // time.
        TStringList list;
        list.SetText(edit_->Text());
        return list.Strings(index);
    }
    int Add(const AnsiString& s) override
    {
        // Counting before the append gives the new line's index.
        int index = Count();
        // Only the first line of a batch posts a flush request, so one message is queued per
        // batch.
        if (pending_.empty())
            Schedule();
        // The line takes the colour of the selection attributes. Colours get 1-based \cf numbers
        // in order of first use, because entry 0 of the RTF colour table Flush writes is the empty
        // default: the first colour is \cf1, a second distinct one \cf2.
        COLORREF colour = static_cast<COLORREF>(ColorToRGB(edit_->selAttributes_->Color()));
        auto found = std::find(colours_.begin(), colours_.end(), colour);
        if (found == colours_.end())
            found = colours_.insert(colours_.end(), colour);
        pending_ += "\\cf" + std::to_string(found - colours_.begin() + 1) + " ";
        int breaks = AppendRtfText(pending_, GbkToWide(s));
        pending_ += "\\par\n";
        // An embedded break adds lines: with 5 lines known, adding a line holding one LF returns 5
        // and leaves the count at 7.
        knownCount_ = index + 1 + breaks;
        return index;
    }
    void Insert(int index, const AnsiString& s) override
    {
        // Index may equal Count, which appends through Add; any other position reads, edits and
        // writes back the whole text through the edit's SetText, which resets the cached count.
        CheckIndex(index, Count() + 1);
        if (index == Count()) {
            Add(s);
            return;
        }
        TStringList list;
        list.SetText(edit_->Text());
        list.Insert(index, s);
        edit_->SetText(list.Text());
    }
    void Delete(int index) override
    {
        // Reads, edits and writes back the whole text, like Insert.
        TStringList list;
        list.SetText(edit_->Text());
        list.Delete(index);
        edit_->SetText(list.Text());
    }
    void Clear() override { edit_->Clear(); }
    AnsiString Text() const override { return edit_->Text(); }
    void SetText(const AnsiString& text) override { edit_->SetText(text); }

    // Asks for the collected lines to be written at the next turn of the
    // message loop.
    void Schedule() { PostMessageW(edit_->Handle(), CM_FLUSHLINES, 0, 0); }
    bool Pending() const { return !pending_.empty(); }

    // Writes the collected lines at the end of the text and shows the last.
    void Flush()
    {
        // Without a window the lines stay collected; CreateWnd schedules them again once the
        // window exists.
        if (pending_.empty() || !edit_->HandleAllocated())
            return;
        TFont* font = edit_->Font();
        // Builds a complete RTF document for the batch: a font table with the edit's font charset
        // and name, the colour table of the colours used since the last flush, and \fs in
        // half-points, so a 10-point font gives \fs20.
        std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fnil\\fcharset" + std::to_string(font->Charset()) + " ";
        // The font name is escaped like text, so braces or backslashes in it cannot break the
        // table.
        AppendRtfText(rtf, GbkToWide(font->Name()));
        rtf += ";}}{\\colortbl ;";
        for (COLORREF c : colours_)
            rtf += "\\red" + std::to_string(GetRValue(c)) + "\\green" + std::to_string(GetGValue(c)) + "\\blue" +
                   std::to_string(GetBValue(c)) + ";";
        rtf += "}\\f0\\fs" + std::to_string(font->Size() * 2) + " " + pending_ + "}";
        // Each batch starts a fresh colour table, matching the \cf numbers Add gives.
        pending_.clear();
        colours_.clear();

        HWND window = edit_->Handle();
        // A place past the end is taken as the end. Under Wine it is found
        // at once, where the end's own offset is looked up by walking the
        // text from its start (17 ms at 4 MB).
        CHARRANGE range{MAXLONG - 1, MAXLONG - 1};
        // Collapsing the selection at the end and streaming with SFF_SELECTION replaces the empty
        // selection, that is, appends.
        SendMessageW(window, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
        std::pair<const std::string*, std::size_t> source{&rtf, 0};
        EDITSTREAM stream{reinterpret_cast<DWORD_PTR>(&source), 0, ReadStreamBytes};
        // adding_ stays true while streaming, so the EN_CHANGE the insertion causes does not reset
        // the count Add kept.
        adding_ = true;
        SendMessageW(window, EM_STREAMIN, SF_RTF | SFF_SELECTION, reinterpret_cast<LPARAM>(&stream));
        adding_ = false;
        // Scrolls the caret, now after the new text, into view.
        SendMessageW(window, EM_SCROLLCARET, 0, 0);
    }
    // The text was replaced: lines not yet written are dropped.
    void Discard()
    {
        pending_.clear();
        colours_.clear();
        knownCount_ = -1;
    }
    // The text changed other than through Add.
    void TextChanged()
    {
        if (!adding_)
            knownCount_ = -1;
    }

private:
    TRichEdit* edit_;
    // RTF body of lines not yet written.
    std::string pending_;
    // Colours of those lines; position + 1 is the \cf number.
    std::vector<COLORREF> colours_;
    // Cached line count, -1 when unknown; mutable so const Count can fill it.
    mutable int knownCount_ = -1;
    // True only while Flush streams its batch in.
    bool adding_ = false;
};

PLATFORM_CLASS_INFO(TRichEdit, TCustomMemo)

void TRichEdit::Publish(TClassBuilder<TRichEdit>& c)
{
    c.Property("Lines", &TRichEdit::Lines, &TRichEdit::SetLines);
    c.Enum("ScrollBars", "TScrollStyle", {"ssNone", "ssHorizontal", "ssVertical", "ssBoth"}, &TRichEdit::ScrollBars,
           &TRichEdit::SetScrollBars);
    c.Property("WordWrap", &TRichEdit::WordWrap, &TRichEdit::SetWordWrap);
    c.Property("PlainText", &TRichEdit::PlainText, &TRichEdit::SetPlainText);
    c.Enum("Alignment", "TAlignment", {"taLeftJustify", "taRightJustify", "taCenter"}, &TRichEdit::Alignment,
           &TRichEdit::SetAlignment)
        .Default(taLeftJustify);
    c.Enum("BorderStyle", "TBorderStyle", {"bsNone", "bsSingle"}, &TRichEdit::BorderStyle, &TRichEdit::SetBorderStyle)
        .Default(bsSingle);
    c.Property("HideScrollBars", &TRichEdit::HideScrollBars, &TRichEdit::SetHideScrollBars).Default(1);
    c.Property("HideSelection", &TRichEdit::HideSelection, &TRichEdit::SetHideSelection).Default(1);
    c.Property("WantReturns", &TRichEdit::WantReturns, &TRichEdit::SetWantReturns).Default(1);
    c.Property("WantTabs", &TRichEdit::WantTabs, &TRichEdit::SetWantTabs).Default(0);
    c.Enum("ImeMode", "TImeMode", ImeModeIdentifiers(), &TRichEdit::ImeMode, &TRichEdit::SetImeMode).Default(imDontCare);
    c.Property("ImeName", &TRichEdit::ImeName, &TRichEdit::SetImeName);
    c.Event("OnSelectionChange", &TRichEdit::OnSelectionChange);
    c.Event("OnProtectChange", &TRichEdit::OnProtectChange, "TRichEditProtectChange");
    c.Event("OnResizeRequest", &TRichEdit::OnResizeRequest, "TRichEditResizeEvent");
    c.Event("OnSaveClipboard", &TRichEdit::OnSaveClipboard, "TRichEditSaveClipboard");
    c.Event("OnMouseWheel", &TRichEdit::OnMouseWheel, "TMouseWheelEvent");
    c.Event("OnMouseWheelDown", &TRichEdit::OnMouseWheelDown, "TMouseWheelUpDownEvent");
    c.Event("OnMouseWheelUp", &TRichEdit::OnMouseWheelUp, "TMouseWheelUpDownEvent");
}

TRichEdit::TRichEdit(TComponent* owner)
    : TCustomMemo(owner),
      selAttributes_(std::make_unique<TTextAttributes>(this, TTextAttributes::atSelected)),
      defAttributes_(std::make_unique<TTextAttributes>(this, TTextAttributes::atDefault))
{
    // Lines goes through RichStrings, so added lines are batched; RichLines casts lines_ back to
    // that type.
    lines_ = std::make_unique<RichStrings>(this);
}

TRichEdit::~TRichEdit() = default;

void TRichEdit::CreateParams(TCreateParams& params)
{
    InitCommonControlClasses();
    TCustomMemo::CreateParams(params);
    // The rich edit class is available once InitCommonControlClasses has loaded riched20.dll.
    CreateSubClass(params, RICHEDIT_CLASSW);
    // The paragraphs carry the alignment.
    params.Style &= ~static_cast<DWORD>(ES_CENTER | ES_RIGHT);
    // When scroll bars are not hidden, ES_DISABLENOSCROLL shows them disabled instead of removing
    // them when nothing scrolls.
    if (!hideScrollBars_)
        params.Style |= ES_DISABLENOSCROLL;
}

void TRichEdit::SetHideScrollBars(bool value)
{
    if (hideScrollBars_ == value)
        return;
    hideScrollBars_ = value;
    // The scroll bar style is only read when the window is made, so it is recreated.
    RecreateWnd();
}

void TRichEdit::ApplyMaxLength()
{
    // A MaxLength of zero or less sets a limit of 0x7FFFFFFE characters rather than leaving the
    // control's default limit in place.
    SendMessageW(handle_, EM_EXLIMITTEXT, 0, MaxLength() > 0 ? MaxLength() : 0x7FFFFFFE);
}

void TRichEdit::AlignmentChanged()
{
    if (HandleAllocated())
        ApplyAlignment();
}

void TRichEdit::ApplyAlignment()
{
    PARAFORMAT2 format{};
    format.cbSize = sizeof(format);
    format.dwMask = PFM_ALIGNMENT;
    format.wAlignment = Alignment() == taRightJustify ? PFA_RIGHT : Alignment() == taCenter ? PFA_CENTER : PFA_LEFT;
    // Every paragraph: the selection is widened for the call and put back.
    CHARRANGE kept{};
    SendMessageW(handle_, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&kept));
    // {0, -1} is the whole text as a character range.
    CHARRANGE all{0, -1};
    SendMessageW(handle_, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&all));
    SendMessageW(handle_, EM_SETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&format));
    SendMessageW(handle_, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&kept));
}

void TRichEdit::CreateWnd()
{
    TCustomMemo::CreateWnd();
    // Order: text limit and paragraph alignment, then the event mask without which the rich edit
    // sends none of the change, selection, protect or resize notifications handled in Dispatch and
    // Notified, then background and default character format.
    ApplyMaxLength();
    if (Alignment() != taLeftJustify)
        ApplyAlignment();
    SendMessageW(handle_, EM_SETEVENTMASK, 0, ENM_CHANGE | ENM_SELCHANGE | ENM_PROTECTED | ENM_REQUESTRESIZE);
    SendMessageW(handle_, EM_SETBKGNDCOLOR, 0, static_cast<LPARAM>(ColorToRGB(color_)));
    ApplyDefaultFormat();
    // The window was made with the text as it is.
    if (IsRtf(text_))
        StreamIn(handle_, text_, !plainText_);
    // Lines added before the window was made, or while it was made again.
    if (RichLines()->Pending())
        RichLines()->Schedule();
}

void TRichEdit::ApplyDefaultFormat()
{
    // Without a window nothing is sent; CreateWnd and FontChanged call this.
    if (!HandleAllocated())
        return;
    TFont* font = Font();
    CHARFORMAT2W format{};
    format.cbSize = sizeof(format);
    format.dwMask = CFM_FACE | CFM_SIZE | CFM_CHARSET | CFM_COLOR | CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT;
    std::wstring face = GbkToWide(font->Name());
    // copy writes at most LF_FACESIZE - 1 characters into the zeroed struct, so a longer name is
    // cut and the last character stays null.
    face.copy(format.szFaceName, LF_FACESIZE - 1);
    // Heights are in twips: a 10-point font gives 200.
    format.yHeight = font->Size() * 20;
    format.bCharSet = font->Charset();
    format.crTextColor = static_cast<COLORREF>(ColorToRGB(font->Color()));
    TFontStyles style = font->Style();
    format.dwEffects = (style.Contains(fsBold) ? CFE_BOLD : 0) | (style.Contains(fsItalic) ? CFE_ITALIC : 0) |
                       (style.Contains(fsUnderline) ? CFE_UNDERLINE : 0) | (style.Contains(fsStrikeOut) ? CFE_STRIKEOUT : 0);
    SendMessageW(handle_, EM_SETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&format));
    // Set as the default for new text and also on all existing text; with CFM_COLOR in the mask
    // this gives every line the font colour, replacing colours set through Add.
    SendMessageW(handle_, EM_SETCHARFORMAT, SCF_ALL, reinterpret_cast<LPARAM>(&format));
    // The default attributes follow the font colour directly, without Apply sending it again.
    defAttributes_->color_ = font->Color();
}

AnsiString TRichEdit::GetText() const
{
    // With no window, or while SetTextCore recreates the window to empty it, the stored text_ is
    // the answer.
    if (!handle_ || clearing_)
        return text_;
    // Pending lines are written first so they are part of the text read.
    RichLines()->Flush();
    // Length in UTF-16 units (code page 1200) with each paragraph end counted as CR LF, so it
    // matches what EM_GETTEXTEX copies with GT_USECRLF.
    GETTEXTLENGTHEX length{GTL_USECRLF | GTL_PRECISE | GTL_NUMCHARS, 1200};
    auto count = static_cast<std::size_t>(SendMessageW(handle_, EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&length), 0));
    // One extra unit leaves room for the terminating null; the result is cut to the smaller of the
    // copied and measured lengths.
    std::wstring text(count + 1, L'\0');
    GETTEXTEX get{};
    get.cb = static_cast<DWORD>(text.size() * sizeof(wchar_t));
    get.flags = GT_USECRLF;
    get.codepage = 1200;
    auto copied = static_cast<std::size_t>(SendMessageW(handle_, EM_GETTEXTEX, reinterpret_cast<WPARAM>(&get), reinterpret_cast<LPARAM>(text.data())));
    text.resize(std::min(copied, count));
    return WideToGbk(text);
}

TRichEdit::RichStrings* TRichEdit::RichLines() const { return static_cast<RichStrings*>(lines_.get()); }

void TRichEdit::Dispatch(TMessage& m)
{
    // The posted flush request is consumed here.
    if (m.Msg == CM_FLUSHLINES) {
        RichLines()->Flush();
        return;
    }
    // EN_CHANGE forgets the cached count unless Flush caused it, and still goes on to the base
    // handling.
    if (m.Msg == CN_COMMAND && HIWORD(m.WParam) == EN_CHANGE)
        RichLines()->TextChanged();
    if (m.Msg == CN_NOTIFY && Notified(m))
        return;
    if (m.Msg == WM_MOUSEWHEEL && MouseWheel(m)) {
        m.Result = 0;
        return;
    }
    TCustomMemo::Dispatch(m);
}

bool TRichEdit::Notified(TMessage& m)
{
    // Skinning code sends small cookies where a header would be.
    if (static_cast<ULONG_PTR>(m.LParam) < 0x10000)
        return false;
    // Only notifications from this window's own control are handled; Result starts at 0 for every
    // case.
    const auto* header = reinterpret_cast<const NMHDR*>(m.LParam);
    if (header->hwndFrom != handle_)
        return false;
    m.Result = 0;
    switch (header->code) {
    case EN_SELCHANGE:
        if (OnSelectionChange)
            OnSelectionChange(this);
        return true;
    case EN_PROTECTED: {
        const auto* change = reinterpret_cast<const ENPROTECTED*>(m.LParam);
        // A nonzero result stops the change to protected text; OnProtectChange gets the range and
        // can clear allow.
        bool allow = true;
        if (OnProtectChange)
            OnProtectChange(this, change->chrg.cpMin, change->chrg.cpMax, allow);
        m.Result = allow ? 0 : 1;
        return true;
    }
    case EN_REQUESTRESIZE: {
        // Passes on the size the content asks for; nothing is resized here.
        const RECT& r = reinterpret_cast<const REQRESIZE*>(m.LParam)->rc;
        if (OnResizeRequest)
            OnResizeRequest(this, TRect(r.left, r.top, r.right, r.bottom));
        return true;
    }
    case EN_SAVECLIPBOARD: {
        const auto* clip = reinterpret_cast<const ENSAVECLIPBOARD*>(m.LParam);
        // A nonzero result tells the control not to leave its data on the clipboard when it is
        // destroyed; a handler clears save for that.
        bool save = true;
        if (OnSaveClipboard)
            OnSaveClipboard(this, static_cast<int>(clip->cObjectCount), static_cast<int>(clip->cch), save);
        m.Result = save ? 0 : 1;
        return true;
    }
    default:
        return false;
    }
}

bool TRichEdit::MouseWheel(const TMessage& m)
{
    // Modifier keys, the signed wheel delta and the screen point are taken from the message; a
    // negative delta picks OnMouseWheelDown, any other OnMouseWheelUp.
    const TShiftState shift = MouseShiftState(GET_KEYSTATE_WPARAM(m.WParam));
    const int delta = GET_WHEEL_DELTA_WPARAM(m.WParam);
    const TPoint at(GET_X_LPARAM(m.LParam), GET_Y_LPARAM(m.LParam));
    bool handled = false;
    // A handler that frees the edit has handled the wheel: the caller
    // then touches nothing of it.
    if (OnMouseWheel && !LifeMark().CallOut([&] { OnMouseWheel(this, shift, delta, at, handled); }))
        return true;
    // A general handler that sets handled stops the up or down handler from running.
    if (handled)
        return true;
    const TMouseWheelUpDownEvent& turned = delta < 0 ? OnMouseWheelDown : OnMouseWheelUp;
    if (turned && !LifeMark().CallOut([&] { turned(this, shift, at, handled); }))
        return true;
    // True makes Dispatch set result 0 and skip the base handling, so the control does not scroll.
    return handled;
}

AnsiString TRichEdit::SelText()
{
    CHARRANGE range{};
    SendMessageW(Handle(), EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&range));
    // An empty or reversed range gives empty text without asking the control for it.
    if (range.cpMax <= range.cpMin)
        return AnsiString();
    // Room for the selected characters plus the terminating null; the buffer is then cut to the
    // count EM_GETSELTEXT returns.
    std::wstring text(static_cast<std::size_t>(range.cpMax - range.cpMin) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        SendMessageW(handle_, EM_GETSELTEXT, 0, reinterpret_cast<LPARAM>(text.data()))));
    // The control keeps a paragraph's end as a lone CR.
    std::wstring lines;
    // Each lone CR becomes CR LF: a, CR, b comes out as a, CR, LF, b.
    for (wchar_t c : text) {
        lines += c;
        if (c == L'\r')
            lines += L'\n';
    }
    return WideToGbk(lines);
}

void TRichEdit::SetTextCore(const AnsiString& value)
{
    // Pending lines belong to the old text and are dropped; Discard runs again at the end so the
    // count is worked out afresh from the new text.
    RichLines()->Discard();
    if (HandleAllocated() && value.IsEmpty()) {
        // The system control deletes a long text paragraph by paragraph at
        // a cost that grows with the square of its length (a log of 20,000
        // lines took minutes under Wine); a new window is empty at once.
        text_ = "";
        // clearing_ makes GetText return the empty text_ while the window is rebuilt, and is reset
        // on the way out even when RecreateWnd throws.
        clearing_ = true;
        try {
            RecreateWnd();
        } catch (...) {
            clearing_ = false;
            throw;
        }
        clearing_ = false;
    } else if (HandleAllocated() && IsRtf(value)) {
        // The wide window text is never taken for rich text.
        text_ = value;
        settingText_ = true;
        // With PlainText set, rich text is streamed as plain text, so its markup shows as
        // characters.
        StreamIn(handle_, value, !plainText_);
        settingText_ = false;
    } else {
        // Any other text, or any text without a window, takes the memo's ordinary path.
        TCustomMemo::SetTextCore(value);
    }
    RichLines()->Discard();
}

void TRichEdit::Clear()
{
    SetTextCore("");
    // Clear announces the text change itself after the reset.
    Perform(CM_TEXTCHANGED);
}

void TRichEdit::FontChanged()
{
    TCustomMemo::FontChanged();
    // The base handling runs first, then the new font is pushed into the window's character
    // formats.
    ApplyDefaultFormat();
}

void TRichEdit::ColorChanged()
{
    TCustomMemo::ColorChanged();
    // The background is a message to the rich edit, sent only when a window exists; CreateWnd
    // sends it otherwise.
    if (HandleAllocated())
        SendMessageW(handle_, EM_SETBKGNDCOLOR, 0, static_cast<LPARAM>(ColorToRGB(color_)));
}

// ---- TRangeProps ----------------------------------------------------------------------

void TRangeProps::SetMin(int value)
{
    // Each setter stores the value and sends it when a window exists; no bound is checked, and min
    // and max each send the whole range.
    min_ = value;
    SendRange();
}

void TRangeProps::SetMax(int value)
{
    max_ = value;
    SendRange();
}

void TRangeProps::SetPosition(int value)
{
    position_ = value;
    SendPosition();
}

// ---- TUpDown ------------------------------------------------------------------------

PLATFORM_CLASS_INFO(TUpDown, TWinControl)

void TUpDown::Publish(TClassBuilder<TUpDown>& c)
{
    TRangeProps::Publish(c);
    c.Property("Associate", &TUpDown::Associate, &TUpDown::SetAssociate);
    c.Enum("Orientation", "TUDOrientation", {"udHorizontal", "udVertical"}, &TUpDown::Orientation,
           &TUpDown::SetOrientation);
}

TUpDown::TUpDown(TComponent* owner) : TWinControl(owner), TRangeProps(100)
{
    width_ = 17;
    height_ = 25;
}

// Destruction passes through SetAssociate with null, which detaches the buddy when the window
// exists.
TUpDown::~TUpDown() { SetAssociate(nullptr); }

void TUpDown::CreateParams(TCreateParams& params)
{
    InitCommonControlClasses();
    TWinControl::CreateParams(params);
    CreateSubClass(params, UPDOWN_CLASSW);
    // UDS_SETBUDDYINT makes the control write its position into the buddy's text, UDS_ALIGNRIGHT
    // places it at the buddy's right edge and UDS_ARROWKEYS lets the arrow keys step it.
    params.Style |= UDS_ARROWKEYS | UDS_SETBUDDYINT | UDS_ALIGNRIGHT;
    if (orientation_ == udHorizontal)
        params.Style |= UDS_HORZ;
}

void TUpDown::CreateWnd()
{
    TWinControl::CreateWnd();
    SendRange();
    if (associate_)
        SendMessageW(handle_, UDM_SETBUDDY, reinterpret_cast<WPARAM>(associate_->Handle()), 0);
    // Setting the position writes it into the buddy's text, from which the
    // arrows count on.
    SendPosition();
}

void TUpDown::SendRange()
{
    if (HandleAllocated())
        SendMessageW(handle_, UDM_SETRANGE32, static_cast<WPARAM>(min_), max_);
}

void TUpDown::SendPosition()
{
    if (HandleAllocated())
        SendMessageW(handle_, UDM_SETPOS32, 0, position_);
}

int TUpDown::ReadPosition() const
{
    // With a window the control's own position is read, since the arrows and the buddy text change
    // it; without one the stored value.
    return HandleAllocated() ? static_cast<int>(SendMessageW(handle_, UDM_GETPOS32, 0, 0)) : position_;
}

void TUpDown::SetAssociate(TWinControl* value)
{
    // Returns at once when ChangeWatched reports no change.
    if (!ChangeWatched(associate_, value))
        return;
    if (HandleAllocated()) {
        // With a window the current position is kept, the buddy is switched (null detaches it) and
        // the position is sent again so the new buddy shows it.
        KeepPosition();
        SendMessageW(handle_, UDM_SETBUDDY, reinterpret_cast<WPARAM>(associate_ ? associate_->Handle() : nullptr), 0);
        SendPosition();
    }
}

void TUpDown::Notification(TComponent* component, TOperation operation)
{
    TWinControl::Notification(component, operation);
    // A freed associate is forgotten so the destructor and later calls do not touch it.
    if (operation == opRemove && component == associate_)
        associate_ = nullptr;
}

void TUpDown::SetOrientation(TUDOrientation value) { Reorient(*this, orientation_, value); }

// ---- TProgressBar --------------------------------------------------------------------

PLATFORM_CLASS_INFO(TProgressBar, TWinControl)

void TProgressBar::Publish(TClassBuilder<TProgressBar>& c)
{
    TRangeProps::Publish(c);
    c.Enum("Orientation", "TProgressBarOrientation", {"pbHorizontal", "pbVertical"}, &TProgressBar::Orientation,
           &TProgressBar::SetOrientation);
}

TProgressBar::TProgressBar(TComponent* owner) : TWinControl(owner), TRangeProps(100)
{
    width_ = 150;
    height_ = 16;
}

void TProgressBar::CreateParams(TCreateParams& params)
{
    InitCommonControlClasses();
    TWinControl::CreateParams(params);
    CreateSubClass(params, PROGRESS_CLASSW);
    if (orientation_ == pbVertical)
        params.Style |= PBS_VERTICAL;
}

void TProgressBar::CreateWnd()
{
    TWinControl::CreateWnd();
    SendRange();
    SendPosition();
}

void TProgressBar::SendRange()
{
    if (HandleAllocated())
        SendMessageW(handle_, PBM_SETRANGE32, static_cast<WPARAM>(min_), max_);
}

void TProgressBar::SendPosition()
{
    if (HandleAllocated())
        SendMessageW(handle_, PBM_SETPOS, static_cast<WPARAM>(position_), 0);
}

int TProgressBar::ReadPosition() const
{
    return HandleAllocated() ? static_cast<int>(SendMessageW(handle_, PBM_GETPOS, 0, 0)) : position_;
}

void TProgressBar::SetOrientation(TProgressBarOrientation value) { Reorient(*this, orientation_, value); }

// ---- TTrackBar -------------------------------------------------------------------------

PLATFORM_CLASS_INFO(TTrackBar, TWinControl)

void TTrackBar::Publish(TClassBuilder<TTrackBar>& c)
{
    TRangeProps::Publish(c);
    c.Enum("Orientation", "TTrackBarOrientation", {"trHorizontal", "trVertical"}, &TTrackBar::Orientation,
           &TTrackBar::SetOrientation);
}

TTrackBar::TTrackBar(TComponent* owner) : TWinControl(owner), TRangeProps(10)
{
    width_ = 150;
    height_ = 45;
    SetTabStop(true);
}

void TTrackBar::CreateParams(TCreateParams& params)
{
    InitCommonControlClasses();
    TWinControl::CreateParams(params);
    CreateSubClass(params, TRACKBAR_CLASSW);
    // TBS_AUTOTICKS puts a tick mark at every value in the range; the orientation chooses vertical
    // or horizontal.
    params.Style |= TBS_AUTOTICKS | (orientation_ == trVertical ? TBS_VERT : TBS_HORZ);
}

void TTrackBar::CreateWnd()
{
    TWinControl::CreateWnd();
    SendRange();
    SendPosition();
}

void TTrackBar::SendRange()
{
    if (!HandleAllocated())
        return;
    // The minimum is set without a redraw and the maximum with one, so the bar repaints once.
    SendMessageW(handle_, TBM_SETRANGEMIN, FALSE, min_);
    SendMessageW(handle_, TBM_SETRANGEMAX, TRUE, max_);
}

void TTrackBar::SendPosition()
{
    // TRUE redraws the thumb at the new position.
    if (HandleAllocated())
        SendMessageW(handle_, TBM_SETPOS, TRUE, position_);
}

int TTrackBar::ReadPosition() const
{
    return HandleAllocated() ? static_cast<int>(SendMessageW(handle_, TBM_GETPOS, 0, 0)) : position_;
}

void TTrackBar::SetOrientation(TTrackBarOrientation value) { Reorient(*this, orientation_, value); }

// ---- TCustomListView --------------------------------------------------------------------

PLATFORM_CLASS_INFO(TCustomListView, TWinControl)
PLATFORM_CLASS_INFO(TListView, TCustomListView)

TCustomListView::TCustomListView(TComponent* owner) : TWinControl(owner)
{
    width_ = 250;
    height_ = 150;
    SetTabStop(true);
}

void TListView::Publish(TClassBuilder<TListView>& c)
{
    c.Enum("ViewStyle", "TViewStyle", {"vsIcon", "vsSmallIcon", "vsList", "vsReport"}, &TListView::ViewStyle,
           &TListView::SetViewStyle);
    c.Enum("BorderStyle", "TBorderStyle", {"bsNone", "bsSingle"}, &TListView::BorderStyle,
           &TListView::SetBorderStyle);
}

void TCustomListView::CreateParams(TCreateParams& params)
{
    InitCommonControlClasses();
    TWinControl::CreateParams(params);
    CreateSubClass(params, WC_LISTVIEWW);
    // Indexed by viewStyle_, so its order must follow TViewStyle's values.
    static const DWORD styles[] = {LVS_ICON, LVS_SMALLICON, LVS_LIST, LVS_REPORT};
    params.Style |= styles[viewStyle_] | LVS_SHOWSELALWAYS;
    // bsSingle draws the sunken client edge.
    if (borderStyle_ == bsSingle)
        params.ExStyle |= WS_EX_CLIENTEDGE;
}

void TCustomListView::CreateWnd()
{
    TWinControl::CreateWnd();
    // A new window starts empty, so stored columns and items are inserted again; columns come
    // first, and drawing is switched off around the items so the list repaints once instead of per
    // item.
    for (std::size_t i = 0; i < columns_.size(); ++i)
        InsertColumn(static_cast<int>(i));
    SendMessageW(handle_, WM_SETREDRAW, FALSE, 0);
    for (std::size_t i = 0; i < items_.size(); ++i)
        InsertItem(static_cast<int>(i));
    SendMessageW(handle_, WM_SETREDRAW, TRUE, 0);
}

void TCustomListView::SetViewStyle(TViewStyle value)
{
    if (viewStyle_ == value)
        return;
    viewStyle_ = value;
    RecreateWnd();
}

void TCustomListView::SetBorderStyle(TFormBorderStyle value)
{
    if (borderStyle_ == value)
        return;
    borderStyle_ = value;
    RecreateWnd();
}

void TCustomListView::AddColumn(const AnsiString& caption, int width)
{
    columns_.push_back({caption, width});
    // Each added column or item is stored and, when a window exists, inserted at the end right
    // away; otherwise CreateWnd inserts it.
    if (handle_)
        InsertColumn(static_cast<int>(columns_.size()) - 1);
}

void TCustomListView::AddItem(const AnsiString& caption)
{
    items_.push_back(caption);
    if (handle_)
        InsertItem(static_cast<int>(items_.size()) - 1);
}

void TCustomListView::InsertColumn(int index)
{
    std::wstring text = GbkToWide(columns_[static_cast<std::size_t>(index)].Caption);
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH;
    column.pszText = text.data();
    column.cx = columns_[static_cast<std::size_t>(index)].Width;
    // LVM_INSERTCOLUMNW places the column at index, which here is always the end.
    SendMessageW(handle_, LVM_INSERTCOLUMNW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&column));
}

void TCustomListView::InsertItem(int index)
{
    std::wstring text = GbkToWide(items_[static_cast<std::size_t>(index)]);
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    item.iItem = index;
    item.pszText = text.data();
    SendMessageW(handle_, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
}

// ---- TTabControl ------------------------------------------------------------------------

PLATFORM_CLASS_INFO(TTabControl, TCustomTabControl)

void TTabControl::Publish(TClassBuilder<TTabControl>& c)
{
    c.Property("Tabs", &TTabControl::Tabs, &TTabControl::SetTabs);
    c.Property("TabIndex", &TTabControl::TabIndex, &TTabControl::SetTabIndex);
    c.Event("OnChange", &TTabControl::OnChange);
}

TTabControl::TTabControl(TComponent* owner) : TCustomTabControl(owner), tabs_(std::make_unique<TStringList>())
{
    width_ = 289;
    height_ = 193;
    SetTabStop(true);
    clickOnMouseUp_ = false;
    // Any change to the tab strings rebuilds the tabs through TabsChanged; the destructor unhooks
    // it first.
    tabs_->OnChange = TNotifyEvent(this, &TTabControl::TabsChanged);
}

TTabControl::~TTabControl() { tabs_->OnChange = nullptr; }

void TTabControl::CreateParams(TCreateParams& params)
{
    InitCommonControlClasses();
    TCustomTabControl::CreateParams(params);
    CreateSubClass(params, WC_TABCONTROLW);
    // WS_CLIPCHILDREN keeps the tab control from painting over child controls.
    params.Style |= WS_CLIPCHILDREN | TabPositionStyle();
}

void TTabControl::CreateWnd()
{
    TCustomTabControl::CreateWnd();
    // Fills the new window from the stored strings and index.
    TabsChanged(nullptr);
}

void TTabControl::TabsChanged(TObject*)
{
    // Keeps the index valid before anything is sent: past the end it moves to the last tab (index
    // 5 with 3 tabs gives 2, with no tabs -1), and -1 moves to 0 once there are tabs.
    if (tabIndex_ >= tabs_->Count())
        tabIndex_ = tabs_->Count() - 1;
    if (tabIndex_ < 0 && tabs_->Count() > 0)
        tabIndex_ = 0;
    if (!HandleAllocated())
        return;
    // Rebuilt from scratch, then the kept index is selected again.
    SendMessageW(handle_, TCM_DELETEALLITEMS, 0, 0);
    for (int i = 0; i < tabs_->Count(); ++i) {
        std::wstring text = GbkToWide(tabs_->Strings(i));
        TCITEMW item{};
        item.mask = TCIF_TEXT;
        item.pszText = text.data();
        SendMessageW(handle_, TCM_INSERTITEMW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
    }
    SendMessageW(handle_, TCM_SETCURSEL, static_cast<WPARAM>(tabIndex_), 0);
}

int TTabControl::TabIndex() const
{
    // The window's selection wins when a window exists, since a user click changes it there.
    return HandleAllocated() ? static_cast<int>(SendMessageW(handle_, TCM_GETCURSEL, 0, 0)) : tabIndex_;
}

void TTabControl::SetTabIndex(int value)
{
    // Values outside -1 to Count - 1 are ignored without error.
    if (value < -1 || value >= tabs_->Count())
        return;
    tabIndex_ = value;
    if (HandleAllocated())
        SendMessageW(handle_, TCM_SETCURSEL, static_cast<WPARAM>(value), 0);
}

void TTabControl::Dispatch(TMessage& m)
{
    // Every notification with a header pointer is consumed; only TCN_SELCHANGE is acted on,
    // copying the window's selection into tabIndex_ before OnChange.
    if (m.Msg == CN_NOTIFY && static_cast<ULONG_PTR>(m.LParam) >= 0x10000) {
        if (reinterpret_cast<NMHDR*>(m.LParam)->code == TCN_SELCHANGE) {
            tabIndex_ = TabIndex();
            if (OnChange)
                OnChange(this);
        }
        m.Result = 0;
        return;
    }
    TCustomTabControl::Dispatch(m);
}

// ---- TComboBoxEx -------------------------------------------------------------------

PLATFORM_CLASS_INFO(TComboBoxEx, TCustomComboBox)

void TComboBoxEx::Publish(TClassBuilder<TComboBoxEx>& c)
{
    c.Property("Items", &TComboBoxEx::Items, &TComboBoxEx::SetItems);
    c.Property("ItemIndex", &TComboBoxEx::ItemIndex, &TComboBoxEx::SetItemIndex);
}

TComboBoxEx::TComboBoxEx(TComponent* owner) : TCustomComboBox(owner), items_(std::make_unique<TStringList>())
{
    width_ = 145;
    height_ = 22;
    color_ = clWindow;
    Brush()->SetColor(color_);
    SetTabStop(true);
    clickOnMouseUp_ = false;
    // Changes to the item strings refill the window; the destructor unhooks this first.
    items_->OnChange = TNotifyEvent(this, &TComboBoxEx::ItemsChanged);
}

TComboBoxEx::~TComboBoxEx() { items_->OnChange = nullptr; }

void TComboBoxEx::CreateParams(TCreateParams& params)
{
    InitCommonControlClasses();
    TCustomComboBox::CreateParams(params);
    CreateSubClass(params, WC_COMBOBOXEXW);
    // CBS_DROPDOWNLIST allows choosing only from the list.
    params.Style |= CBS_DROPDOWNLIST | WS_VSCROLL;
}

void TComboBoxEx::CreateWnd()
{
    TCustomComboBox::CreateWnd();
    ItemsChanged(nullptr);
}

void TComboBoxEx::ItemsChanged(TObject*)
{
    // Unlike TTabControl, an index past the end becomes -1 (no selection) rather than the last
    // item.
    if (itemIndex_ >= items_->Count())
        itemIndex_ = -1;
    if (!HandleAllocated())
        return;
    // Refilled from scratch, each item inserted at its own index, then the kept index selected
    // again.
    SendMessageW(handle_, CB_RESETCONTENT, 0, 0);
    for (int i = 0; i < items_->Count(); ++i) {
        std::wstring text = GbkToWide(items_->Strings(i));
        COMBOBOXEXITEMW item{};
        item.mask = CBEIF_TEXT;
        item.iItem = i;
        item.pszText = text.data();
        SendMessageW(handle_, CBEM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    }
    SendMessageW(handle_, CB_SETCURSEL, static_cast<WPARAM>(itemIndex_), 0);
}

int TComboBoxEx::ItemIndex() const
{
    return HandleAllocated() ? static_cast<int>(SendMessageW(handle_, CB_GETCURSEL, 0, 0)) : itemIndex_;
}

void TComboBoxEx::SetItemIndex(int value)
{
    if (value < -1 || value >= items_->Count())
        return;
    itemIndex_ = value;
    if (HandleAllocated())
        SendMessageW(handle_, CB_SETCURSEL, static_cast<WPARAM>(value), 0);
}

void RegisterComCtrlsClasses()
{
    // Registers the TTabChangingEvent type used by OnChanging, then each class in the list by its
    // class information.
    RegisterFormEventType<TTabChangingEvent>();
    for (const TClassInfo* info : {&TTabSheet::StaticClassInfo(), &TPageControl::StaticClassInfo(), &TRichEdit::StaticClassInfo(),
                                   &TUpDown::StaticClassInfo(), &TProgressBar::StaticClassInfo(), &TTrackBar::StaticClassInfo(),
                                   &TStatusBar::StaticClassInfo(),
                                   &TListView::StaticClassInfo(), &TTabControl::StaticClassInfo(),
                                   &TDateTimePicker::StaticClassInfo(), &TComboBoxEx::StaticClassInfo()})
        RegisterClass(*info);
}

// ---- header control ---------------------------------------------------------------

PLATFORM_CLASS_INFO(THeaderSection, TCollectionItem)
PLATFORM_CLASS_INFO(THeaderSections, TOwnedCollection)
PLATFORM_CLASS_INFO(TCustomHeaderControl, TWinControl)
PLATFORM_CLASS_INFO(THeaderControl, TCustomHeaderControl)

void THeaderSection::Changed()
{
    // Only a section held by a THeaderSections passes its change on; that collection makes its
    // header control rebuild every item.
    if (auto* sections = dynamic_cast<THeaderSections*>(Collection()))
        sections->Changed();
}

void THeaderSection::SetText(const AnsiString& value)
{
    text_ = value;
    Changed();
}

void THeaderSection::SetWidth(int value)
{
    width_ = value;
    Changed();
}

void THeaderSection::SetAlignment(TAlignment value)
{
    alignment_ = value;
    Changed();
}

void THeaderSection::SetImageIndex(int value)
{
    imageIndex_ = value;
    Changed();
}

THeaderSections::THeaderSections(TCustomHeaderControl* header) : TShownCollection(header) {}

// The owner is the header control given at construction.
void THeaderSections::Changed() { static_cast<TCustomHeaderControl*>(GetOwner())->UpdateSections(); }

TCustomHeaderControl::TCustomHeaderControl(TComponent* owner)
    : TWinControl(owner), sections_(std::make_unique<THeaderSections>(this))
{
    width_ = 185;
    height_ = 17;
    clickOnMouseUp_ = false;
}

TCustomHeaderControl::~TCustomHeaderControl() = default;

void TCustomHeaderControl::CreateParams(TCreateParams& params)
{
    // The header window class is registered by the ICC_LISTVIEW_CLASSES group, once per process.
    static const bool registered = [] {
        INITCOMMONCONTROLSEX init{sizeof(INITCOMMONCONTROLSEX), ICC_LISTVIEW_CLASSES};
        return InitCommonControlsEx(&init) != FALSE;
    }();
    (void)registered;
    TWinControl::CreateParams(params);
    CreateSubClass(params, WC_HEADERW);
    // HDS_BUTTONS makes the sections clickable like buttons.
    params.Style |= HDS_BUTTONS | HDS_HORZ;
}

void TCustomHeaderControl::CreateWnd()
{
    TWinControl::CreateWnd();
    UpdateSections();
}

void TCustomHeaderControl::SetImages(TImageList* value)
{
    // The image list is stored and the items rebuilt with it.
    images_ = value;
    UpdateSections();
}

void TCustomHeaderControl::UpdateSections()
{
    if (!HandleAllocated())
        return;
    // With no image list, null clears it.
    SendMessageW(handle_, HDM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(images_ ? images_->Handle() : nullptr));
    // Deletes item 0 until the control reports failure, which happens once no item is left.
    while (SendMessageW(handle_, HDM_DELETEITEM, 0, 0))
        ;
    for (int i = 0; i < sections_->Count(); ++i) {
        const THeaderSection* section = sections_->Items(i);
        std::wstring text = GbkToWide(section->Text());
        HDITEMW item{};
        item.mask = HDI_TEXT | HDI_WIDTH | HDI_FORMAT;
        item.pszText = text.data();
        item.cxy = section->Width();
        // Right and centre alignments map to their header formats; any other value is
        // left-aligned.
        item.fmt = HDF_STRING | (section->Alignment() == taRightJustify ? HDF_RIGHT
                                 : section->Alignment() == taCenter     ? HDF_CENTER
                                                                        : HDF_LEFT);
        // A negative image index leaves the section without an image.
        if (section->ImageIndex() >= 0) {
            item.mask |= HDI_IMAGE;
            item.fmt |= HDF_IMAGE;
            item.iImage = section->ImageIndex();
        }
        SendMessageW(handle_, HDM_INSERTITEMW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
    }
}

void TCustomHeaderControl::Notify(const NMHDR& header)
{
    const auto& notice = reinterpret_cast<const NMHEADERW&>(header);
    // Notifications naming no section in range are ignored, so iItem indexes sections_ only inside
    // the range.
    if (notice.iItem < 0 || notice.iItem >= sections_->Count())
        return;
    THeaderSection* section = sections_->Items(notice.iItem);
    switch (header.code) {
    // Both the wide and ANSI forms of each notification are handled the same.
    case HDN_ITEMCLICKW:
    case HDN_ITEMCLICKA:
        if (OnSectionClick)
            OnSectionClick(this, section);
        break;
    case HDN_ENDTRACKW:
    case HDN_ENDTRACKA:
        // The window takes the new width itself: no rebuild of its items.
        if (notice.pitem && (notice.pitem->mask & HDI_WIDTH))
            section->width_ = notice.pitem->cxy;
        // OnSectionResize sees the section with its new width already stored.
        if (OnSectionResize)
            OnSectionResize(this, section);
        break;
    default:
        break;
    }
}

void TCustomHeaderControl::Dispatch(TMessage& m)
{
    // 0xBC4E is also a skin message whose lParam is the cookie 0x41A2.
    if (m.Msg == CN_NOTIFY && static_cast<ULONG_PTR>(m.LParam) >= 0x10000) {
        // Every notification with a header pointer goes to Notify and is consumed with result 0.
        Notify(*reinterpret_cast<NMHDR*>(m.LParam));
        m.Result = 0;
        return;
    }
    TWinControl::Dispatch(m);
}

// ---- TDateTimePicker ------------------------------------------------------------------

PLATFORM_CLASS_INFO(TCommonCalendar, TWinControl)
PLATFORM_CLASS_INFO(TDateTimePicker, TCommonCalendar)

void TDateTimePicker::Publish(TClassBuilder<TDateTimePicker>& c)
{
    c.Enum("DateMode", "TDTDateMode", {"dmComboBox", "dmUpDown"}, &TDateTimePicker::DateMode,
           &TDateTimePicker::SetDateMode);
    c.Enum("Kind", "TDateTimeKind", {"dtkDate", "dtkTime"}, &TDateTimePicker::Kind, &TDateTimePicker::SetKind);
}

TDateTimePicker::TDateTimePicker(TComponent* owner) : TCommonCalendar(owner)
{
    width_ = 186;
    height_ = 21;
    color_ = clWindow;
    SetTabStop(true);
    clickOnMouseUp_ = false;
}

void TDateTimePicker::SetDateMode(TDTDateMode value)
{
    if (dateMode_ == value)
        return;
    dateMode_ = value;
    // Date mode and kind are window styles, so each change recreates the window.
    RecreateWnd();
}

void TDateTimePicker::SetKind(TDateTimeKind value)
{
    if (kind_ == value)
        return;
    kind_ = value;
    RecreateWnd();
}

void TDateTimePicker::CreateParams(TCreateParams& params)
{
    static const bool registered = [] {
        // The date and time picker class is registered once per process.
        INITCOMMONCONTROLSEX init{sizeof(INITCOMMONCONTROLSEX), ICC_DATE_CLASSES};
        return InitCommonControlsEx(&init) != FALSE;
    }();
    (void)registered;
    TCommonCalendar::CreateParams(params);
    CreateSubClass(params, DATETIMEPICK_CLASSW);
    params.ExStyle |= WS_EX_CLIENTEDGE;
    // dmUpDown swaps the drop-down calendar for up-down arrows; dtkTime shows time instead of
    // date.
    if (dateMode_ == dmUpDown)
        params.Style |= DTS_UPDOWN;
    if (kind_ == dtkTime)
        params.Style |= DTS_TIMEFORMAT;
}

// ---- status bar ---------------------------------------------------------------------

PLATFORM_CLASS_INFO(TStatusPanel, TCollectionItem)
PLATFORM_CLASS_INFO(TStatusPanels, TOwnedCollection)
PLATFORM_CLASS_INFO(TCustomStatusBar, TWinControl)
PLATFORM_CLASS_INFO(TStatusBar, TCustomStatusBar)

void TStatusPanel::Publish(TClassBuilder<TStatusPanel>& c)
{
    c.Property("Text", &TStatusPanel::Text, &TStatusPanel::SetText);
    c.Property("Width", &TStatusPanel::Width, &TStatusPanel::SetWidth);
    c.Enum("Alignment", "TAlignment", {"taLeftJustify", "taRightJustify", "taCenter"}, &TStatusPanel::Alignment,
           &TStatusPanel::SetAlignment);
    c.Enum("Bevel", "TStatusPanelBevel", {"pbNone", "pbLowered", "pbRaised"}, &TStatusPanel::Bevel,
           &TStatusPanel::SetBevel);
    c.Enum("Style", "TStatusPanelStyle", {"psText", "psOwnerDraw"}, &TStatusPanel::Style, &TStatusPanel::SetStyle);
}

void TStatusPanel::Changed()
{
    // Only a panel held by TStatusPanels passes its change on, and any change rebuilds every
    // panel.
    if (auto* panels = dynamic_cast<TStatusPanels*>(Collection()))
        panels->Changed();
}

void TStatusPanel::SetText(const AnsiString& value)
{
    text_ = value;
    Changed();
}

void TStatusPanel::SetWidth(int value)
{
    width_ = value;
    Changed();
}

void TStatusPanel::SetAlignment(TAlignment value)
{
    alignment_ = value;
    Changed();
}

void TStatusPanel::SetBevel(TStatusPanelBevel value)
{
    bevel_ = value;
    Changed();
}

void TStatusPanel::SetStyle(TStatusPanelStyle value)
{
    style_ = value;
    Changed();
}

TStatusPanels::TStatusPanels(TCustomStatusBar* bar) : TShownCollection(bar) {}

void TStatusPanels::Changed() { static_cast<TCustomStatusBar*>(GetOwner())->UpdatePanels(); }

void TCustomStatusBar::Publish(TClassBuilder<TCustomStatusBar>& c)
{
    // Panels has no setter: the collection is edited in place.
    c.Property("Panels", &TCustomStatusBar::Panels, nullptr);
    c.Property("SimplePanel", &TCustomStatusBar::SimplePanel, &TCustomStatusBar::SetSimplePanel);
    c.Property("SimpleText", &TCustomStatusBar::SimpleText, &TCustomStatusBar::SetSimpleText);
    c.Property("SizeGrip", &TCustomStatusBar::SizeGrip, &TCustomStatusBar::SetSizeGrip);
}

TCustomStatusBar::TCustomStatusBar(TComponent* owner)
    : TWinControl(owner), panels_(std::make_unique<TStatusPanels>(this)), canvas_(std::make_unique<TCanvas>())
{
    width_ = 200;
    height_ = 19;
}

TCustomStatusBar::~TCustomStatusBar() = default;

void TCustomStatusBar::CreateParams(TCreateParams& params)
{
    static const bool registered = [] {
        INITCOMMONCONTROLSEX init{sizeof(INITCOMMONCONTROLSEX), ICC_BAR_CLASSES};
        return InitCommonControlsEx(&init) != FALSE;
    }();
    (void)registered;
    TWinControl::CreateParams(params);
    CreateSubClass(params, STATUSCLASSNAMEW);
    // CCS_NOPARENTALIGN and CCS_NORESIZE stop the control from moving and sizing itself along its
    // parent, so the bounds set on it hold.
    params.Style |= CCS_NOPARENTALIGN | CCS_NORESIZE;
    if (sizeGrip_)
        params.Style |= SBARS_SIZEGRIP;
}

void TCustomStatusBar::CreateWnd()
{
    TWinControl::CreateWnd();
    UpdatePanels();
}

void TCustomStatusBar::SetSimplePanel(bool value)
{
    simplePanel_ = value;
    UpdatePanels();
}

void TCustomStatusBar::SetSimpleText(const AnsiString& value)
{
    simpleText_ = value;
    UpdatePanels();
}

void TCustomStatusBar::SetSizeGrip(bool value)
{
    if (sizeGrip_ == value)
        return;
    sizeGrip_ = value;
    // The size grip is a window style read at creation, so a live window is recreated.
    if (HandleAllocated())
        RecreateWnd();
}

void TCustomStatusBar::UpdatePanels()
{
    if (!HandleAllocated())
        return;
    // At least one part is set even with no panels.
    const int count = std::max(1, panels_->Count());
    std::vector<int> edges(static_cast<std::size_t>(count), -1);
    int right = 0;
    // Each part's right edge is the running sum of widths; the last edge stays -1, which stretches
    // that part to the window's right side. Widths 50, 80, 30 give edges 50, 130, -1, so the last
    // width is not used.
    for (int i = 0; i + 1 < panels_->Count(); ++i) {
        right += panels_->Items(i)->Width();
        edges[static_cast<std::size_t>(i)] = right;
    }
    SendMessageW(handle_, SB_SETPARTS, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(edges.data()));
    for (int i = 0; i < panels_->Count(); ++i) {
        const TStatusPanel* panel = panels_->Items(i);
        WPARAM flags = static_cast<WPARAM>(i);
        // pbNone drops the border, pbRaised raises it; pbLowered keeps the control's default
        // sunken border.
        if (panel->Bevel() == pbNone)
            flags |= SBT_NOBORDERS;
        else if (panel->Bevel() == pbRaised)
            flags |= SBT_POPOUT;
        if (panel->Style() == psOwnerDraw) {
            // An owner-drawn panel passes its own pointer where the text would go, and is painted
            // when the control asks for a draw item, handled in Dispatch.
            SendMessageW(handle_, SB_SETTEXTW, flags | SBT_OWNERDRAW, reinterpret_cast<LPARAM>(panel));
            continue;
        }
        const std::wstring text = GbkToWide(panel->Text());
        SendMessageW(handle_, SB_SETTEXTW, flags, reinterpret_cast<LPARAM>(text.c_str()));
    }
    const std::wstring simple = GbkToWide(simpleText_);
    // The simple-mode text is always set; SB_SIMPLE shows it when SimplePanel is on or there are
    // no panels.
    SendMessageW(handle_, SB_SETTEXTW, SB_SIMPLEID, reinterpret_cast<LPARAM>(simple.c_str()));
    SendMessageW(handle_, SB_SIMPLE, simplePanel_ || panels_->Count() == 0 ? TRUE : FALSE, 0);
}

void TCustomStatusBar::Dispatch(TMessage& m)
{
    if (m.Msg == CN_DRAWITEM) {
        const auto& draw = *reinterpret_cast<DRAWITEMSTRUCT*>(m.LParam);
        // itemID is the part index; parts without a panel, or no OnDrawPanel, draw nothing.
        const int index = static_cast<int>(draw.itemID);
        if (OnDrawPanel && index >= 0 && index < panels_->Count()) {
            // The canvas is bound to the drawing DC only for the handler; Bound's destructor
            // detaches it even if the handler throws.
            struct Bound {
                TCanvas* canvas;
                ~Bound() { canvas->SetHandle(nullptr); }
            } bound{canvas_.get()};
            canvas_->SetHandle(draw.hDC);
            const RECT& r = draw.rcItem;
            OnDrawPanel(this, panels_->Items(index), TRect(r.left, r.top, r.right, r.bottom));
        }
        // TRUE marks the item drawn, whether or not a handler ran.
        m.Result = TRUE;
        return;
    }
    TWinControl::Dispatch(m);
}
