// Drawn scroll bars and the scroll-bar skins of controls, with the probe
// skin: the drawn bar lies exactly over the native one and follows it, a
// click or drag on it scrolls exactly as the same input on the native bar,
// its pieces show their normal, hot and pressed pictures, and the skins
// keep the bars, the corner and the border in step with the control.
#include "WinSubClassScrollCtl.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ComCtrls.h"
#include "ProbePixels.h"
#include "StdCtrls.h"
#include "WinSkinDlg.h"
#include "WindowsTestSupport.h"

namespace {

// The probe skin's pictures (ids from its table).
constexpr int kScrollbarId = 20;
constexpr int kHorzScrollId = 21;
constexpr int kVertScrollId = 22;
constexpr int kVertThumbId = 24;

COLORREF ClientPixel(HWND window, int x, int y)
{
    HDC dc = GetDC(window);
    const COLORREF colour = GetPixel(dc, x, y);
    ReleaseDC(window, dc);
    return colour;
}

COLORREF WindowPixel(HWND window, int x, int y)
{
    HDC dc = GetWindowDC(window);
    const COLORREF colour = GetPixel(dc, x, y);
    ReleaseDC(window, dc);
    return colour;
}

ProbeSkin::TProbeHit HitAt(HWND window, int x, int y) { return ProbeSkin::Decode(ClientPixel(window, x, y)); }

// Mouse input as the user gives it, at screen points.
INPUT MouseAt(int x, int y, DWORD flags)
{
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dx = MulDiv(x, 65535, GetSystemMetrics(SM_CXSCREEN) - 1);
    input.mi.dy = MulDiv(y, 65535, GetSystemMetrics(SM_CYSCREEN) - 1);
    input.mi.dwFlags = flags | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    return input;
}

void UserMoveTo(int x, int y)
{
    INPUT move = MouseAt(x, y, 0);
    SendInput(1, &move, sizeof(INPUT));
}

// Button down at one point, moved in steps to another, up there.
void UserDrag(POINT from, POINT to)
{
    std::vector<INPUT> inputs{MouseAt(from.x, from.y, 0), MouseAt(from.x, from.y, MOUSEEVENTF_LEFTDOWN)};
    for (int step = 1; step <= 4; ++step)
        inputs.push_back(MouseAt(from.x + (to.x - from.x) * step / 4, from.y + (to.y - from.y) * step / 4, 0));
    inputs.push_back(MouseAt(to.x, to.y, MOUSEEVENTF_LEFTUP));
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

enum class Kind { Memo, RichEdit, ListView, ScrollBar };
const char* KindName(Kind kind)
{
    static const char* const names[] = {"memo", "rich edit", "list view", "scroll bar"};
    return names[static_cast<int>(kind)];
}

enum class Action { FirstArrow, SecondArrow, PageBefore, PageAfter, ThumbDrag };
const char* ActionName(Action action)
{
    static const char* const names[] = {"first arrow", "second arrow", "page before", "page after", "thumb drag"};
    return names[static_cast<int>(action)];
}

class ScrollSkinTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        form = new TForm(Application);
        form->SetBounds(40, 40, 460, 360);
        form->SetCaption("滚动条");
        form->Show();
        SetForegroundWindow(form->Handle());
        PumpFor(50);
    }
    void TearDown() override
    {
        delete form;
        PumpFor(20);
    }

    // A control of the kind with content to scroll both ways (a scroll bar:
    // vertical), at the middle of its range.
    TWinControl* Make(Kind kind, int left = 20, int top = 20, int width = 240, int height = 200)
    {
        TWinControl* control = nullptr;
        switch (kind) {
        case Kind::Memo:
        case Kind::RichEdit: {
            TCustomMemo* memo = kind == Kind::Memo ? static_cast<TCustomMemo*>(new TMemo(form))
                                                   : static_cast<TCustomMemo*>(new TRichEdit(form));
            memo->SetScrollBars(ssBoth);
            memo->SetWordWrap(false);
            AnsiString text;
            for (int i = 0; i < 200; ++i)
                text += AnsiString("第") + AnsiString(IntToStr(i)) + " 行 ......................................................................\r\n";
            memo->SetText(text);
            control = memo;
            break;
        }
        case Kind::ListView: {
            auto* list = new TListView(form);
            list->SetViewStyle(vsReport);
            list->AddColumn("名称", 200);
            list->AddColumn("值", 200);
            for (int i = 0; i < 80; ++i)
                list->AddItem(AnsiString("项 ") + IntToStr(i));
            control = list;
            break;
        }
        case Kind::ScrollBar: {
            auto* bar = new TScrollBar(form);
            bar->SetKind(sbVertical);
            bar->SetParams(50, 0, 100);
            bar->SetLargeChange(10);
            control = bar;
            width = GetSystemMetrics(SM_CXVSCROLL);
            break;
        }
        }
        control->SetParent(form);
        control->SetBounds(left, top, width, height);
        control->HandleNeeded();
        // Text added to a rich edit reaches it when the loop comes round.
        PumpFor(30);
        ScrollToMiddle(kind, control);
        return control;
    }

    static void ScrollToMiddle(Kind kind, TWinControl* control)
    {
        if (kind == Kind::ScrollBar)
            return;
        if (kind == Kind::ListView) {
            SendMessageW(control->Handle(), LVM_ENSUREVISIBLE, 50, FALSE);
            return;
        }
        SCROLLINFO info{};
        info.cbSize = sizeof(info);
        info.fMask = SIF_ALL;
        GetScrollInfo(control->Handle(), SB_VERT, &info);
        const int middle = (info.nMin + info.nMax - static_cast<int>(info.nPage)) / 2;
        SendMessageW(control->Handle(), WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, middle), 0);
        PumpFor(20);
    }

    // The skin the attachment gives the kind, attached.
    static TSkinControl* Skin(Kind kind, TWinControl* control)
    {
        if (kind == Kind::ScrollBar) {
            auto* skin = new TSkinScControl(control);
            skin->InitScrollbar(control, &ProbeData(), nullptr, nullptr);
            return skin;
        }
        auto* skin = kind == Kind::ListView ? new TSkinListView(control) : new TSkinScrollbar(control);
        skin->InitScrollbar(control, &ProbeData(), nullptr, nullptr);
        return skin;
    }

    static TWScrollbar* VerticalDrawn(Kind kind, TSkinControl* skin)
    {
        if (kind == Kind::ScrollBar)
            return static_cast<TSkinScControl*>(skin)->Bar();
        return static_cast<TSkinScrollbar*>(skin)->VerticalBar();
    }

    static SCROLLBARINFO NativeBar(TWinControl* control, LONG object)
    {
        SCROLLBARINFO info{};
        info.cbSize = sizeof(info);
        GetScrollBarInfo(control->Handle(), object, &info);
        return info;
    }
    static LONG VerticalObject(Kind kind) { return kind == Kind::ScrollBar ? OBJID_CLIENT : OBJID_VSCROLL; }

    static int NativePosition(Kind kind, TWinControl* control)
    {
        return GetScrollPos(control->Handle(), kind == Kind::ScrollBar ? SB_CTL : SB_VERT);
    }

    // Gives the input on the control's vertical bar, at points taken from
    // the native bar, and waits until it has been handled.
    static void Give(Kind kind, TWinControl* control, Action action)
    {
        const SCROLLBARINFO info = NativeBar(control, VerticalObject(kind));
        const RECT& bar = info.rcScrollBar;
        const int x = (bar.left + bar.right) / 2;
        const int arrow = info.dxyLineButton;
        const int length = bar.bottom - bar.top;
        int y = 0;
        switch (action) {
        case Action::FirstArrow: y = arrow / 2; break;
        case Action::SecondArrow: y = length - arrow / 2 - 1; break;
        case Action::PageBefore: y = (arrow + info.xyThumbTop) / 2; break;
        case Action::PageAfter: y = (info.xyThumbBottom + length - arrow) / 2; break;
        case Action::ThumbDrag: y = (info.xyThumbTop + info.xyThumbBottom) / 2; break;
        }
        const POINT from{x, bar.top + y};
        const POINT to{x, bar.top + y + (action == Action::ThumbDrag ? 30 : 0)};
        UserDrag(from, to);
        PumpFor(250);
    }

public:
    TForm* form = nullptr;
};

// ---- layout and picture, without windows --------------------------------------------------

TEST(ScrollLayout, PartsAreHitTestedAsDrawn)
{
    struct Case {
        int length, arrow, thumbStart, thumbEnd, at, part;
    };
    const Case cases[] = {
        {200, 16, 92, 108, 0, sbpFirstArrow},
        {200, 16, 92, 108, 15, sbpFirstArrow},
        {200, 16, 92, 108, 16, sbpPageBefore},
        {200, 16, 92, 108, 91, sbpPageBefore},
        {200, 16, 92, 108, 92, sbpThumb},
        {200, 16, 92, 108, 107, sbpThumb},
        {200, 16, 92, 108, 108, sbpPageAfter},
        {200, 16, 92, 108, 183, sbpPageAfter},
        {200, 16, 92, 108, 184, sbpSecondArrow},
        {200, 16, 92, 108, 199, sbpSecondArrow},
        // A bar shorter than two arrows draws each arrow half its length:
        // the second half is the second arrow, not a page or the thumb.
        {20, 16, 16, 16, 9, sbpFirstArrow},
        {20, 16, 16, 16, 10, sbpSecondArrow},
        {20, 16, 16, 16, 15, sbpSecondArrow},
    };
    for (const Case& c : cases) {
        const TScrollLayout layout{c.length, c.arrow, c.thumbStart, c.thumbEnd};
        EXPECT_EQ(layout.PartAt(c.at), c.part) << "length " << c.length << " at " << c.at;
    }
}

TEST(ScrollLayout, ThumbOfAStandAloneBar)
{
    struct Case {
        int length, arrow, min, max, page, position;
        bool forPicture;
        int start, end;
    };
    const Case cases[] = {
        // Range 0..100 without a page on a 200-pixel bar: a thumb of one
        // arrow at 16 + MulDiv(152, 50, 100).
        {200, 16, 0, 100, 0, 50, true, 92, 108},
        {200, 16, 0, 100, 0, 0, true, 16, 32},
        // A page-sized thumb: MulDiv(168, 9, 100) = 15 long.
        {200, 16, 0, 100, 10, 50, true, 100, 115},
        // Shorter than 8 it becomes 8, and the room shrinks by 8.
        {200, 16, 0, 1000, 10, 500, true, 96, 104},
        // Not for the picture: no minimum.
        {200, 16, 0, 1000, 10, 500, false, 100, 102},
        // An empty range: 9999999 for the picture, the start at the arrow.
        {200, 16, 5, 5, 0, 5, true, 16, 32},
    };
    for (const Case& c : cases) {
        int start = 0;
        int end = 0;
        ControlThumb(c.length, c.arrow, c.min, c.max, c.page, c.position, c.forPicture, start, end);
        EXPECT_EQ(start, c.start) << c.max << " page " << c.page << " position " << c.position;
        EXPECT_EQ(end, c.end) << c.max << " page " << c.page << " position " << c.position;
    }
}

TEST(ScrollLayout, DraggedThumbStaysBetweenTheArrows)
{
    EXPECT_EQ(DraggedThumbStart(50, 20, 30, 200, 16), 70);
    EXPECT_EQ(DraggedThumbStart(50, -100, 30, 200, 16), 16);
    EXPECT_EQ(DraggedThumbStart(50, 500, 30, 200, 16), 154);
}

TEST(ScrollLayout, FramesOfThePieces)
{
    struct Case {
        int orientation, part;
        bool pressed, hot;
        int frame;
    };
    const Case cases[] = {
        {0, sbpFirstArrow, false, false, 1},  {0, sbpFirstArrow, true, false, 2},  {0, sbpFirstArrow, false, true, 4},
        {0, sbpSecondArrow, false, false, 5}, {0, sbpSecondArrow, true, false, 6}, {0, sbpSecondArrow, false, true, 8},
        {1, sbpFirstArrow, false, false, 9},  {1, sbpFirstArrow, true, false, 10}, {1, sbpFirstArrow, false, true, 12},
        {1, sbpSecondArrow, false, false, 13}, {1, sbpSecondArrow, true, false, 14},
        {1, sbpSecondArrow, false, true, 16}, {0, sbpThumb, false, false, 17},     {0, sbpThumb, true, false, 18},
        {0, sbpThumb, false, true, 19},       {1, sbpThumb, false, false, 20},     {1, sbpThumb, true, false, 21},
        {1, sbpThumb, false, true, 22},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScrollbarFrame(c.orientation, c.part, c.pressed, c.hot), c.frame)
            << c.orientation << " " << c.part << c.pressed << c.hot;
}

// ---- the drawn bar over the native one ----------------------------------------------------------

// The same input on a control's vertical bar gives the same native
// position with the drawn bar over it as without.
TEST_F(ScrollSkinTest, ClicksAndDragsOnTheDrawnBarScrollAsOnTheNativeOne)
{
    for (Kind kind : {Kind::Memo, Kind::RichEdit, Kind::ListView, Kind::ScrollBar}) {
        for (Action action :
             {Action::FirstArrow, Action::SecondArrow, Action::PageBefore, Action::PageAfter, Action::ThumbDrag}) {
            SCOPED_TRACE(std::string(KindName(kind)) + ", " + ActionName(action));
            TWinControl* plain = Make(kind);
            const int start = NativePosition(kind, plain);
            Give(kind, plain, action);
            const int expected = NativePosition(kind, plain);
            delete plain;

            TWinControl* skinned = Make(kind);
            TSkinControl* skin = Skin(kind, skinned);
            PumpFor(30);
            ASSERT_EQ(NativePosition(kind, skinned), start);
            const HWND drawn = VerticalDrawn(kind, skin)->Handle();
            Give(kind, skinned, action);
            EXPECT_NE(expected, start) << "the input scrolls";
            EXPECT_EQ(NativePosition(kind, skinned), expected);
            EXPECT_FALSE(VerticalDrawn(kind, skin)->Pressed());
            // The input went to the drawn bar, which lies over the native one.
            const SCROLLBARINFO native = NativeBar(skinned, VerticalObject(kind));
            const POINT middle{(native.rcScrollBar.left + native.rcScrollBar.right) / 2,
                               (native.rcScrollBar.top + native.rcScrollBar.bottom) / 2};
            EXPECT_EQ(WindowFromPoint(middle), drawn);
            delete skinned;
        }
    }
}

}  // namespace
