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
#include "FreedMemoryWatch.h"
#include "GdiSlots.h"
#include "Grids.h"
#include "ProbePixels.h"
#include "SkinFormTest.h"
#include "StdCtrls.h"
#include "WinSkinDlg.h"
#include "WinSkinForm.h"
#include "WinSubClassHeader.h"
#include "WindowsTestSupport.h"

namespace {

// The probe skin's pictures (ids from its table).
const int kScrollbarId = ProbeElementId("Scrollbar", "Image");
// Each id is compared with the Id that HitAt decodes from a pixel; in the tests VertScroll is the
// track, VertScrollThumb the thumb body and Scrollbar the arrows and the grip.
const int kVertScrollId = ProbeElementId("VertScroll", "Image");
const int kVertThumbId = ProbeElementId("VertScrollThumb", "Image");
const int kHeaderbarId = ProbeElementId("Headerbar", "Image");

// Reads one pixel in the window's client area and decodes it into the probe element's Id and
// Frame, so a test can tell which picture was painted there; x and y are client coordinates of the
// drawn bar.
ProbeSkin::TProbeHit HitAt(HWND window, int x, int y) { return ProbeSkin::Decode(ClientPixel(window, x, y)); }

// Mouse input as the user gives it, at screen points.
INPUT MouseAt(int x, int y, DWORD flags)
{
    INPUT input{};
    input.type = INPUT_MOUSE;
    // Absolute mouse input spans the primary screen as 0..65535, so a pixel is scaled by 65535
    // over the last pixel index. Example: x 959 on a 1920-wide screen gives MulDiv(959, 65535,
    // 1919) = 32750.
    input.mi.dx = MulDiv(x, 65535, GetSystemMetrics(SM_CXSCREEN) - 1);
    input.mi.dy = MulDiv(y, 65535, GetSystemMetrics(SM_CYSCREEN) - 1);
    // MOVE is set in every input, so a button event also puts the cursor on its own point before
    // the button acts.
    input.mi.dwFlags = flags | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    return input;
}

void UserMoveTo(int x, int y)
{
    // A move with no button flag, used to make a piece hot without pressing it.
    INPUT move = MouseAt(x, y, 0);
    SendInput(1, &move, sizeof(INPUT));
}

// Button down at one point, moved in steps to another, up there.
void UserDrag(POINT from, POINT to)
{
    // The cursor is moved to the start before the press, so the press lands on that point and not
    // wherever the cursor last was.
    std::vector<INPUT> inputs{MouseAt(from.x, from.y, 0), MouseAt(from.x, from.y, MOUSEEVENTF_LEFTDOWN)};
    // Four equal steps with integer division, the last one landing exactly on the end. Example:
    // from y 100 to 130 the moves go to 107, 115, 122 and 130.
    for (int step = 1; step <= 4; ++step)
        inputs.push_back(MouseAt(from.x + (to.x - from.x) * step / 4, from.y + (to.y - from.y) * step / 4, 0));
    // The release is at the end point; when from equals to, the drag is just a click.
    inputs.push_back(MouseAt(to.x, to.y, MOUSEEVENTF_LEFTUP));
    // All events go in one SendInput call, so the system queues them together without other input
    // between them.
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

// BareList: a list box whose window is skinned as a bare window's.
enum class Kind { Memo, RichEdit, ListView, ScrollBar, BareList };
// The names are picked by the enum's value, so their order must match the order of Kind.
const char* KindName(Kind kind)
{
    static const char* const names[] = {"memo", "rich edit", "list view", "scroll bar", "bare list"};
    return names[static_cast<int>(kind)];
}

// The five places on a vertical bar where Give presses.
enum class Action { FirstArrow, SecondArrow, PageBefore, PageAfter, ThumbDrag };
// Indexed like KindName; the order must match Action.
const char* ActionName(Action action)
{
    static const char* const names[] = {"first arrow", "second arrow", "page before", "page after", "thumb drag"};
    return names[static_cast<int>(action)];
}

// Each test gets a new form that is shown and brought to the foreground, because the mouse and
// keys it sends with SendInput go to whatever window is under the cursor or has focus.
class ScrollSkinTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        form = new TForm(Application);
        form->SetBounds(40, 40, 460, 360);
        form->SetCaption("滚动条");
        form->Show();
        // Synthetic keys go to the foreground window, so the form must be in front before any test
        // types or clicks.
        SetForegroundWindow(form->Handle());
        // Lets the form's show and activation messages be handled before a test starts.
        PumpFor(50);
    }
    void TearDown() override
    {
        // The short pump after the delete lets the messages from the destroyed windows be handled
        // before the next test.
        delete form;
        PumpFor(20);
    }

    // A control of the kind with content to scroll both ways (a scroll bar:
    // vertical), at the middle of its range.
    TWinControl* Make(Kind kind, int left = 20, int top = 20, int width = 240, int height = 200, int lines = 200)
    {
        TWinControl* control = nullptr;
        switch (kind) {
        case Kind::Memo:
        case Kind::RichEdit: {
            // Both memo kinds are handled as TCustomMemo, so the same setters give either one both
            // bars and long lines.
            TCustomMemo* memo = kind == Kind::Memo ? static_cast<TCustomMemo*>(new TMemo(form))
                                                   : static_cast<TCustomMemo*>(new TRichEdit(form));
            // Both bars with wrapping off, so the long dotted lines give a horizontal range and
            // the line count gives a vertical one.
            memo->SetScrollBars(ssBoth);
            memo->SetWordWrap(false);
            AnsiString text;
            for (int i = 0; i < lines; ++i)
                text += AnsiString("第") + AnsiString(IntToStr(i)) + " 行 ......................................................................\r\n";
            memo->SetText(text);
            control = memo;
            break;
        }
        case Kind::ListView: {
            auto* list = new TListView(form);
            // A report view with two 200-wide columns is wider than the 240-pixel control, and its
            // 80 rows are taller, so it has a range both ways.
            list->SetViewStyle(vsReport);
            list->AddColumn("名称", 200);
            list->AddColumn("值", 200);
            for (int i = 0; i < 80; ++i)
                list->AddItem(AnsiString("项 ") + IntToStr(i));
            control = list;
            break;
        }
        case Kind::BareList: {
            // The bare list takes its row count from lines, like the memos.
            auto* list = new TListBox(form);
            for (int i = 0; i < lines; ++i)
                list->Items()->Add(AnsiString("项 ") + IntToStr(i));
            control = list;
            break;
        }
        case Kind::ScrollBar: {
            auto* bar = new TScrollBar(form);
            // The bar is vertical with position 50 in 0..100, so it already sits in the middle; a
            // page click moves it by the large change of 10.
            bar->SetKind(sbVertical);
            bar->SetParams(50, 0, 100);
            bar->SetLargeChange(10);
            control = bar;
            // The width argument is ignored for this kind: the control is as wide as a system
            // vertical bar, so its drawn bar matches the native one.
            width = GetSystemMetrics(SM_CXVSCROLL);
            break;
        }
        }
        // Parent and bounds come before HandleNeeded, so the window is made with its final size
        // and its scroll ranges exist when ScrollToMiddle reads them.
        control->SetParent(form);
        control->SetBounds(left, top, width, height);
        control->HandleNeeded();
        // Text added to a rich edit reaches it when the loop comes round.
        PumpFor(30);
        ScrollToMiddle(kind, control);
        return control;
    }

    // Puts each control in the middle of its range, so every Action (up or down, before or after
    // the thumb) has room to scroll.
    static void ScrollToMiddle(Kind kind, TWinControl* control)
    {
        // A scroll-bar control is already at 50 from Make.
        if (kind == Kind::ScrollBar)
            return;
        if (kind == Kind::ListView) {
            // A list view scrolls by items: making item 50 of 80 visible moves it down to about
            // the middle.
            SendMessageW(control->Handle(), LVM_ENSUREVISIBLE, 50, FALSE);
            return;
        }
        SCROLLINFO info{};
        info.cbSize = sizeof(info);
        info.fMask = SIF_ALL;
        GetScrollInfo(control->Handle(), SB_VERT, &info);
        // The last reachable position is max minus page plus one, so this is about half of it.
        // Example: range 0..199 with a page of 12 gives (0 + 199 - 12) / 2 = 93.
        const int middle = (info.nMin + info.nMax - static_cast<int>(info.nPage)) / 2;
        // SB_THUMBPOSITION carries the target position in the high word of wParam.
        SendMessageW(control->Handle(), WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, middle), 0);
        PumpFor(20);
    }

    // The skin the attachment gives the kind, attached.
    static TSkinControl* Skin(Kind kind, TWinControl* control)
    {
        // Each kind gets its own skin class, the same one TWinSkinForm gives it in
        // FormSkinGivesScrolledControlsTheirSkins; VerticalDrawn casts by the same choice, so the
        // two must stay in step.
        if (kind == Kind::ScrollBar) {
            auto* skin = new TSkinScControl(control);
            // The last argument, a form skin in HeaderSkinFreedByTheFormSkinIsLetGo, is null here,
            // so the skin stands alone, outside any form skin.
            skin->InitScrollbar(control, &ProbeData(), nullptr, nullptr);
            return skin;
        }
        if (kind == Kind::BareList) {
            // A bare list is skinned through its window handle with Inithwnd, as a window that is
            // not a class-library control would be.
            auto* skin = new TSkinScrollbarH(control);
            skin->Inithwnd(control->Handle(), &ProbeData(), nullptr, nullptr);
            return skin;
        }
        // TSkinListView is later cast to TSkinScrollbar to reach its bars.
        auto* skin = kind == Kind::ListView ? new TSkinListView(control) : new TSkinScrollbar(control);
        skin->InitScrollbar(control, &ProbeData(), nullptr, nullptr);
        return skin;
    }

    // Returns the drawn vertical bar whose window should cover the native one; for a scroll-bar
    // control that is its only bar.
    static TWScrollbar* VerticalDrawn(Kind kind, TSkinControl* skin)
    {
        if (kind == Kind::ScrollBar)
            return static_cast<TSkinScControl*>(skin)->Bar();
        if (kind == Kind::BareList)
            return static_cast<TSkinScrollbarH*>(skin)->VerticalBar();
        return static_cast<TSkinScrollbar*>(skin)->VerticalBar();
    }

    // GetScrollBarInfo needs cbSize filled in; the rectangle it returns is in screen coordinates,
    // and the thumb edges are measured from the bar's top.
    static SCROLLBARINFO NativeBar(TWinControl* control, LONG object)
    {
        SCROLLBARINFO info{};
        info.cbSize = sizeof(info);
        GetScrollBarInfo(control->Handle(), object, &info);
        return info;
    }
    // A scroll-bar control is its own bar, so its client area is the bar; the other kinds have a
    // vertical bar in their frame.
    static LONG VerticalObject(Kind kind) { return kind == Kind::ScrollBar ? OBJID_CLIENT : OBJID_VSCROLL; }

    static int NativePosition(Kind kind, TWinControl* control)
    {
        // SB_CTL reads the position of a scroll-bar control itself, SB_VERT the vertical bar of
        // any other window.
        return GetScrollPos(control->Handle(), kind == Kind::ScrollBar ? SB_CTL : SB_VERT);
    }

    // Gives the input on the control's vertical bar, at points taken from
    // the native bar, and waits until it has been handled.
    static void Give(Kind kind, TWinControl* control, Action action)
    {
        // The points come from the native bar, so the same call on a plain and on a skinned
        // control presses the same screen point.
        const SCROLLBARINFO info = NativeBar(control, VerticalObject(kind));
        const RECT& bar = info.rcScrollBar;
        const int x = (bar.left + bar.right) / 2;
        // dxyLineButton is the length of one arrow along the bar.
        const int arrow = info.dxyLineButton;
        const int length = bar.bottom - bar.top;
        int y = 0;
        // The y values are measured from the bar's top. Example: length 200, arrow 17, thumb
        // 92..108 gives 8, 191, 54, 145 and 100 for the five actions.
        switch (action) {
        case Action::FirstArrow: y = arrow / 2; break;
        // The minus one keeps the point inside the bar, whose bottom edge is exclusive.
        case Action::SecondArrow: y = length - arrow / 2 - 1; break;
        case Action::PageBefore: y = (arrow + info.xyThumbTop) / 2; break;
        case Action::PageAfter: y = (info.xyThumbBottom + length - arrow) / 2; break;
        case Action::ThumbDrag: y = (info.xyThumbTop + info.xyThumbBottom) / 2; break;
        }
        const POINT from{x, bar.top + y};
        // Only the thumb is dragged, 30 pixels down; every other action is a click in place.
        const POINT to{x, bar.top + y + (action == Action::ThumbDrag ? 30 : 0)};
        UserDrag(from, to);
        // 250 ms gives the system's scroll loop time to start, repeat and end.
        PumpFor(250);
    }

    // Controls of the kinds side by side on the form, whose skin then gives
    // them their skins.
    TWinSkinForm* SkinnedFormWith(const std::vector<Kind>& kinds, std::vector<TWinControl*>& controls)
    {
        // Controls are laid out from x 10 with 8-pixel gaps; Width() is read back because Make
        // widens a scroll bar to the system width.
        int left = 10;
        for (Kind kind : kinds) {
            controls.push_back(Make(kind, left, 20, kind == Kind::ScrollBar ? 0 : 100, 150));
            left += controls.back()->Width() + 8;
        }
        // The form skin is made and given the probe data, then switched on by a posted
        // CN_SkinActive, which hands out the control skins once the message is handled.
        auto* formSkin = new TWinSkinForm(form, form->Handle(), "TForm");
        formSkin->InitTform(&ProbeData(), form);
        PostMessageA(form->Handle(), CN_SkinActive, 0, SkinActiveLParam);
        // Waits until at least one control skin exists.
        EXPECT_TRUE(PumpUntil([&] { return !formSkin->ControlSkins().empty(); }));
        // Time for the new drawn bars to be placed over the native ones.
        PumpFor(50);
        return formSkin;
    }

    // Whether the drawn vertical bar of the skin is what lies over the
    // middle of the control's native one.
    static bool DrawnBarCovers(Kind kind, TWinControl* control, TSkinControl* skin)
    {
        // Looks at the middle of the native bar: if the skinned bar lies over it, WindowFromPoint
        // finds the drawn bar's window there and not the control's.
        const SCROLLBARINFO native = NativeBar(control, VerticalObject(kind));
        const POINT middle{(native.rcScrollBar.left + native.rcScrollBar.right) / 2,
                           (native.rcScrollBar.top + native.rcScrollBar.bottom) / 2};
        return WindowFromPoint(middle) == VerticalDrawn(kind, skin)->Handle();
    }

public:
    // Public so the captureless lambdas and statics in the tests can reach the form.
    TForm* form = nullptr;
};

// ---- layout and picture, without windows --------------------------------------------------

TEST(ScrollLayout, PartsAreHitTestedAsDrawn)
{
    // Each case gives bar length, arrow length, thumb start and end (end exclusive), the point
    // tested along the bar and the part expected there.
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
        // The layout is built from the same four numbers in the same order as the case.
        const TScrollLayout layout{c.length, c.arrow, c.thumbStart, c.thumbEnd};
        EXPECT_EQ(layout.PartAt(c.at), c.part) << "length " << c.length << " at " << c.at;
    }
}

TEST(ScrollLayout, ThumbOfAStandAloneBar)
{
    // Each case gives bar length, arrow length, range, page and position, whether the thumb is for
    // the picture, and the expected start and end of the thumb.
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
        // ControlThumb writes the thumb's start and end through its last two arguments.
        ControlThumb(c.length, c.arrow, c.min, c.max, c.page, c.position, c.forPicture, start, end);
        EXPECT_EQ(start, c.start) << c.max << " page " << c.page << " position " << c.position;
        EXPECT_EQ(end, c.end) << c.max << " page " << c.page << " position " << c.position;
    }
}

TEST(ScrollLayout, DraggedThumbStaysBetweenTheArrows)
{
    // The three results fit a start of 50 moved by 20 to 70, and a start held between the first
    // arrow at 16 and 200 - 16 - 30 = 154, where a 30-long thumb meets the second arrow.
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

// What the picture shows at a point: "Scrollbar 4" and the like.
std::string PictureAt(const TBitmap& picture, int x, int y)
{
    // Canvas() is used through a const_cast because it is not const; ProbeFrame turns the pixel's
    // colour into a name such as "Scrollbar 4".
    return ProbeFrame(GetPixel(const_cast<TBitmap&>(picture).Canvas()->Handle(), x, y));
}

TEST(ScrollBarPicture, PiecesInTheirStates)
{
    // A horizontal bar 200 long with arrows of 17 and the thumb at 80..120
    // (its grip 17 wide from 91), and the same turned upright.
    struct Case {
        int orientation, hotPart;
        bool pressed, enabled;
        int along;
        std::string expected;
    };
    // Only the piece named by HotPart changes its frame: with the second arrow pressed, the first
    // arrow at 8 still shows frame 1. Point 40 lies on the track, 84 on the thumb outside its grip
    // and 99 on the grip.
    const Case cases[] = {
        {0, sbpNone, false, true, 8, "Scrollbar 1"},
        {0, sbpFirstArrow, false, true, 8, "Scrollbar 4"},
        {0, sbpFirstArrow, true, true, 8, "Scrollbar 2"},
        {0, sbpSecondArrow, true, true, 8, "Scrollbar 1"},
        {0, sbpNone, false, true, 191, "Scrollbar 5"},
        {0, sbpSecondArrow, false, true, 191, "Scrollbar 8"},
        {0, sbpSecondArrow, true, true, 191, "Scrollbar 6"},
        {0, sbpNone, false, true, 40, "HorzScroll 1"},
        {0, sbpNone, false, false, 40, "HorzScroll 3"},
        {0, sbpNone, false, true, 84, "HorzScrollThumb 1"},
        {0, sbpThumb, false, true, 84, "HorzScrollThumb 3"},
        {0, sbpThumb, true, true, 84, "HorzScrollThumb 2"},
        {0, sbpNone, false, true, 99, "Scrollbar 17"},
        {0, sbpThumb, false, true, 99, "Scrollbar 19"},
        {0, sbpThumb, true, true, 99, "Scrollbar 18"},
        // A disabled bar shows no thumb: the track goes on under it.
        {0, sbpNone, false, false, 99, "HorzScroll 3"},
        {1, sbpNone, false, true, 8, "Scrollbar 9"},
        {1, sbpFirstArrow, false, true, 8, "Scrollbar 12"},
        {1, sbpFirstArrow, true, true, 8, "Scrollbar 10"},
        {1, sbpSecondArrow, false, true, 191, "Scrollbar 16"},
        {1, sbpSecondArrow, true, true, 191, "Scrollbar 14"},
        {1, sbpNone, false, true, 40, "VertScroll 1"},
        {1, sbpThumb, false, true, 84, "VertScrollThumb 3"},
        {1, sbpNone, false, true, 99, "Scrollbar 20"},
        {1, sbpThumb, true, true, 99, "Scrollbar 21"},
    };
    for (const Case& c : cases) {
        // Window equals Bar, so the picture fits the window it goes into.
        TScrollBarLook look;
        look.Orientation = c.orientation;
        look.Bar = c.orientation == 0 ? TPoint(200, 17) : TPoint(17, 200);
        look.Window = look.Bar;
        look.Arrow = 17;
        look.ThumbStart = 80;
        look.ThumbEnd = 120;
        look.Enabled = c.enabled;
        look.HotPart = c.hotPart;
        look.Pressed = c.pressed;
        // The result is tested as a pointer, so an empty one means no picture was drawn.
        const auto picture = PaintScrollBarPicture(ProbeData(), look);
        ASSERT_TRUE(picture);
        // The picture is read at 8 across the bar, inside its 17-pixel thickness, and at c.along
        // along it.
        const int x = c.orientation == 0 ? c.along : 8;
        const int y = c.orientation == 0 ? 8 : c.along;
        EXPECT_EQ(PictureAt(*picture, x, y), c.expected)
            << "orientation " << c.orientation << " hot " << c.hotPart << " pressed " << c.pressed << " at " << c.along;
    }
}

TEST(ScrollBarPicture, ShortBarDrawsHalfArrowsAndNothingThatDoesNotFit)
{
    // An upright bar 20 long with arrows of 17: the bar has room for neither the whole of both
    // arrows nor a thumb, so the empty thumb at 17..17 draws nothing.
    TScrollBarLook look;
    look.Orientation = 1;
    look.Bar = TPoint(17, 20);
    look.Window = look.Bar;
    look.Arrow = 17;
    look.ThumbStart = 17;
    look.ThumbEnd = 17;
    auto picture = PaintScrollBarPicture(ProbeData(), look);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->Height(), 20);
    // Point 5 falls in the upper half of the bar, the up arrow's normal frame 9; point 14 falls in
    // the lower half, the down arrow's frame 13.
    EXPECT_EQ(PictureAt(*picture, 8, 5), "Scrollbar 9");
    EXPECT_EQ(PictureAt(*picture, 8, 14), "Scrollbar 13");

    // A bar larger than the window it goes into is not drawn.
    look.Window = TPoint(17, 19);
    EXPECT_FALSE(PaintScrollBarPicture(ProbeData(), look));
    // Nor without the Scrollbar picture.
    TSkinData bare(nullptr);
    look.Window = look.Bar;
    EXPECT_FALSE(PaintScrollBarPicture(bare, look));
}

// ---- the drawn bar over the native one ----------------------------------------------------------

// The same input on a control's vertical bar gives the same native
// position with the drawn bar over it as without.
TEST_F(ScrollSkinTest, ClicksAndDragsOnTheDrawnBarScrollAsOnTheNativeOne)
{
    // The bare list is left out here; the four kinds each meet all five actions.
    for (Kind kind : {Kind::Memo, Kind::RichEdit, Kind::ListView, Kind::ScrollBar}) {
        for (Action action :
             {Action::FirstArrow, Action::SecondArrow, Action::PageBefore, Action::PageAfter, Action::ThumbDrag}) {
            SCOPED_TRACE(std::string(KindName(kind)) + ", " + ActionName(action));
            // The reference run: a plain control gets the input, its new position is kept, and
            // then it is deleted.
            TWinControl* plain = Make(kind);
            const int start = NativePosition(kind, plain);
            Give(kind, plain, action);
            const int expected = NativePosition(kind, plain);
            delete plain;

            // A second control made the same way starts at the same position, which the next
            // assertion checks before the input.
            TWinControl* skinned = Make(kind);
            TSkinControl* skin = Skin(kind, skinned);
            PumpFor(30);
            ASSERT_EQ(NativePosition(kind, skinned), start);
            // The handle is taken before the input so the later check can compare windows.
            const HWND drawn = VerticalDrawn(kind, skin)->Handle();
            Give(kind, skinned, action);
            // Without this check, an action that scrolled nothing would pass the equality
            // trivially.
            EXPECT_NE(expected, start) << "the input scrolls";
            EXPECT_EQ(NativePosition(kind, skinned), expected);
            // After the button is released the drawn bar must no longer count as pressed.
            EXPECT_FALSE(VerticalDrawn(kind, skin)->Pressed());
            // The input went to the drawn bar, which lies over the native one.
            const SCROLLBARINFO native = NativeBar(skinned, VerticalObject(kind));
            const POINT middle{(native.rcScrollBar.left + native.rcScrollBar.right) / 2,
                               (native.rcScrollBar.top + native.rcScrollBar.bottom) / 2};
            // The drawn bar is the window at the native bar's middle, so the input reached it and
            // not the native bar.
            EXPECT_EQ(WindowFromPoint(middle), drawn);
            delete skinned;
        }
    }
}

TEST_F(ScrollSkinTest, DrawnBarsLieOverTheNativeOnesThroughResizesAndHideWithThem)
{
    for (Kind kind : {Kind::Memo, Kind::RichEdit, Kind::ListView, Kind::ScrollBar}) {
        SCOPED_TRACE(KindName(kind));
        TWinControl* control = Make(kind);
        TSkinControl* skin = Skin(kind, control);
        // Each drawn bar is paired with the native object it should cover; a scroll-bar control
        // has only its client bar.
        std::vector<std::pair<TWScrollbar*, LONG>> bars;
        if (kind == Kind::ScrollBar) {
            bars.push_back({static_cast<TSkinScControl*>(skin)->Bar(), OBJID_CLIENT});
        } else {
            bars.push_back({static_cast<TSkinScrollbar*>(skin)->VerticalBar(), OBJID_VSCROLL});
            bars.push_back({static_cast<TSkinScrollbar*>(skin)->HorizontalBar(), OBJID_HSCROLL});
        }
        auto expectOver = [&](const char* when) {
            for (const auto& [bar, object] : bars) {
                const SCROLLBARINFO native = NativeBar(control, object);
                // rgstate[0] holds the state of the whole bar; a native bar that is hidden needs a
                // hidden drawn bar.
                if (native.rgstate[0] & STATE_SYSTEM_INVISIBLE) {
                    EXPECT_FALSE(bar->Shown()) << when << ": the native bar is hidden";
                    continue;
                }
                RECT drawn{};
                // GetWindowRect gives screen coordinates, the same as rcScrollBar, so the two
                // rectangles compare directly.
                GetWindowRect(bar->Handle(), &drawn);
                EXPECT_TRUE(EqualRect(&drawn, &native.rcScrollBar))
                    << when << ": drawn " << drawn.left << "," << drawn.top << "-" << drawn.right << ","
                    << drawn.bottom << " native " << native.rcScrollBar.left << "," << native.rcScrollBar.top << "-"
                    << native.rcScrollBar.right << "," << native.rcScrollBar.bottom;
                EXPECT_TRUE(bar->Shown()) << when;
                EXPECT_TRUE(IsWindowVisible(bar->Handle())) << when;
            }
        };
        expectOver("attached");
        // A scroll bar keeps its width; the other kinds become wider and shorter, then narrower
        // and taller, so both bars must follow changes of place and size.
        control->SetBounds(60, 50, kind == Kind::ScrollBar ? control->Width() : 300, 150);
        PumpFor(30);
        expectOver("moved and resized");
        control->SetBounds(60, 50, kind == Kind::ScrollBar ? control->Width() : 180, 260);
        PumpFor(30);
        expectOver("resized again");

        // Hiding the control must hide both its drawn bars, by their flag and by their window.
        control->Hide();
        PumpFor(20);
        for (const auto& [bar, object] : bars) {
            EXPECT_FALSE(bar->Shown());
            EXPECT_FALSE(IsWindowVisible(bar->Handle()));
        }
        control->Show();
        PumpFor(30);
        expectOver("shown again");
        delete control;
    }
}

// Hiding and placing the window keep its Visible and the window's own
// state the same, whoever hid it.
TEST_F(ScrollSkinTest, ShownIsTheWindowsVisibility)
{
    TWinControl* memo = Make(Kind::Memo);
    auto* skin = static_cast<TSkinScrollbar*>(Skin(Kind::Memo, memo));
    TWScrollbar* bar = skin->VerticalBar();
    // Shown, Visible and the window's own visibility are checked together each time, so none of
    // them can drift from the others.
    auto expectShown = [&](bool shown, const char* when) {
        EXPECT_EQ(bar->Shown(), shown) << when;
        EXPECT_EQ(bar->Visible(), shown) << when;
        EXPECT_EQ(IsWindowVisible(bar->Handle()) != FALSE, shown) << when;
    };
    expectShown(true, "attached");
    // HideScrollbar hides the bar; the next SetPosition places it again and shows it.
    bar->HideScrollbar();
    expectShown(false, "hidden");
    bar->SetPosition(memo->Handle());
    expectShown(true, "placed again");
    // ShowWindow hides the memo's window without the class library knowing; SetPosition must still
    // find the target hidden and hide the bar.
    ShowWindow(memo->Handle(), SW_HIDE);
    bar->SetPosition(memo->Handle());
    expectShown(false, "target hidden behind the control's back");
    // SW_SHOWNA shows the window again without activating it.
    ShowWindow(memo->Handle(), SW_SHOWNA);
    bar->SetPosition(memo->Handle());
    expectShown(true, "target shown");
}

// A drawn bar without the geometry of its native bar stays hidden.
TEST_F(ScrollSkinTest, BarWithoutGeometryStaysHidden)
{
    TWinControl* memo = Make(Kind::Memo);
    // The skin is made with no owner and never initialised, so it has no skin data.
    TSkinScrollbar skin(nullptr);
    TWScrollbar bar(nullptr);
    // A frame bar attached to a skin with no data has no geometry to take, so it stays hidden.
    bar.AttachHwnd(&skin, memo->Handle(), ssFrameVertical);
    EXPECT_FALSE(bar.Shown()) << "the skin has no skin data";
    TWScrollbar control(nullptr);
    // An ssControl bar over a memo has no scroll-bar control to follow, so it also stays hidden.
    control.AttachHwnd(&skin, memo->Handle(), ssControl);
    EXPECT_FALSE(control.Shown()) << "a stand-alone bar without its control";
}

// A stand-alone bar lies across when its Kind says so, and its arrows
// scroll it along.
TEST_F(ScrollSkinTest, HorizontalStandAloneBar)
{
    // Built by hand, since Make only makes vertical bars; it is as tall as a system horizontal bar
    // and starts at position 10.
    auto* bar = new TScrollBar(form);
    bar->SetParent(form);
    bar->SetBounds(20, 250, 300, GetSystemMetrics(SM_CYHSCROLL));
    bar->SetParams(10, 0, 100);
    auto* skin = new TSkinScControl(bar);
    skin->InitScrollbar(bar, &ProbeData(), nullptr, nullptr);
    PumpFor(30);
    // Orientation 0 is the bar lying across, taken from the control's Kind.
    EXPECT_EQ(skin->Bar()->Orientation(), 0);
    // At 8,8 the drawn bar shows frame 1, the left arrow in its normal state.
    EXPECT_EQ(HitAt(skin->Bar()->Handle(), 8, 8).Frame, 1) << "left arrow";
    RECT r;
    GetWindowRect(bar->Handle(), &r);
    // A click 8 pixels inside the right end hits the right arrow and moves the position one step,
    // from 10 to 11; the left arrow then takes it back to 10.
    UserDrag({r.right - 8, r.top + 8}, {r.right - 8, r.top + 8});
    PumpFor(200);
    EXPECT_EQ(bar->Position(), 11);
    UserDrag({r.left + 8, r.top + 8}, {r.left + 8, r.top + 8});
    PumpFor(200);
    EXPECT_EQ(bar->Position(), 10);
}

// A scroll-bar control shorter than its two arrows: the lower half is the
// down arrow, drawn and hit as such.
TEST_F(ScrollSkinTest, ShortBarIsHitAsDrawn)
{
    auto* bar = new TScrollBar(form);
    bar->SetParent(form);
    bar->SetKind(sbVertical);
    // A bar 24 tall is shorter than its two arrows, so each arrow takes half of it.
    bar->SetBounds(20, 20, GetSystemMetrics(SM_CXVSCROLL), 24);
    bar->SetParams(50, 0, 100);
    auto* skin = new TSkinScControl(bar);
    skin->InitScrollbar(bar, &ProbeData(), nullptr, nullptr);
    PumpFor(30);
    HWND drawn = skin->Bar()->Handle();
    // Frame 9 is the up arrow normal, frame 13 the down arrow normal.
    EXPECT_EQ(HitAt(drawn, 8, 4).Frame, 9) << "up arrow";
    EXPECT_EQ(HitAt(drawn, 8, 16).Frame, 13) << "down arrow";
    // GetScrollPos here takes a point in the drawn bar and returns the part there: 13 and lower is
    // the down arrow, 11 and higher the up arrow.
    for (int y : {13, 16, 22})
        EXPECT_EQ(skin->Bar()->GetScrollPos(TPoint(8, y)), sbpSecondArrow) << y;
    for (int y : {0, 11})
        EXPECT_EQ(skin->Bar()->GetScrollPos(TPoint(8, y)), sbpFirstArrow) << y;
}

// The pieces under the mouse show hot, the one held down pressed; the
// pressed thumb follows the cursor.
TEST_F(ScrollSkinTest, HotAndPressedPieces)
{
    // Only 40 lines, so the thumb is long enough to show both its body and its grip.
    TWinControl* memo = Make(Kind::Memo, 20, 20, 240, 200, 40);
    auto* skin = static_cast<TSkinScrollbar*>(Skin(Kind::Memo, memo));
    TWScrollbar* bar = skin->VerticalBar();
    HWND drawn = bar->Handle();
    const SCROLLBARINFO native = NativeBar(memo, OBJID_VSCROLL);
    const RECT& r = native.rcScrollBar;
    // The drawn bar lies exactly over the native one, so offsets along the native bar are also
    // client coordinates in the drawn one.
    const int x = (r.left + r.right) / 2;
    const int thumbMiddle = (native.xyThumbTop + native.xyThumbBottom) / 2;
    ASSERT_GT(native.xyThumbBottom - native.xyThumbTop, 24) << "a thumb long enough for its grip";

    struct Case {
        int at;          // along the bar
        int probe;       // where the picture is read
        int element;     // its element and frame there
        int frame;
    };
    // Hot frames: up arrow 12, down arrow 16, thumb body 3 and grip 22; the track above the thumb
    // stays at frame 1 while the mouse is over it.
    const Case hot[] = {
        {8, 8, kScrollbarId, 12},
        {r.bottom - r.top - 8, r.bottom - r.top - 8, kScrollbarId, 16},
        {thumbMiddle, native.xyThumbTop + 3, kVertThumbId, 3},
        {thumbMiddle, thumbMiddle, kScrollbarId, 22},
        {native.xyThumbTop - 6, native.xyThumbTop - 6, kVertScrollId, 1},
    };
    // Each case moves the mouse onto the piece, waits for the drawn bar to repaint, and reads the
    // picture where that piece is drawn.
    for (const Case& c : hot) {
        UserMoveTo(x, r.top + c.at);
        PumpFor(60);
        const ProbeSkin::TProbeHit hit = HitAt(drawn, 8, c.probe);
        EXPECT_EQ(hit.Id, c.element) << "hot at " << c.at;
        EXPECT_EQ(hit.Frame, c.frame) << "hot at " << c.at;
    }
    // Moving 60 pixels to the left of the bar takes the mouse off it, so nothing is hot and the up
    // arrow goes back to frame 9.
    UserMoveTo(r.left - 60, r.top + 8);
    PumpFor(60);
    EXPECT_EQ(bar->HotPart(), sbpNone);
    EXPECT_EQ(HitAt(drawn, 8, 8).Frame, 9) << "the mouse left";

    // Held down: probed from a timer while the system's scroll loop runs,
    // which then lets the button go.
    static HWND probed;
    static int probeAt;
    static POINT release;
    static ProbeSkin::TProbeHit seen;
    static bool pressedSeen;
    static TWScrollbar* probedBar;
    probed = drawn;
    probedBar = bar;
    // Pressed frames: up arrow 10, down arrow 14, thumb body 2.
    const Case pressed[] = {
        {8, 8, kScrollbarId, 10},
        {r.bottom - r.top - 8, r.bottom - r.top - 8, kScrollbarId, 14},
        // The thumb is taken 20 pixels down; it is drawn there, pressed.
        {thumbMiddle, native.xyThumbTop + 20 + 3, kVertThumbId, 2},
    };
    for (const Case& c : pressed) {
        // Sets position 10 before each press, so every press starts from the same place.
        SendMessageW(memo->Handle(), WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 10), 0);
        PumpFor(30);
        // Only the thumb case, the one with frame 2, drags; the arrows are held down in place.
        const int travel = c.frame == 2 ? 20 : 0;
        probeAt = c.probe;
        release = {x, r.top + c.at + travel};
        seen = {};
        pressedSeen = false;
        // The timer fires 300 ms after the press, inside the system's scroll loop; it kills itself
        // first so it runs once, reads Pressed and the picture, then sends the release that ends
        // the loop.
        const UINT_PTR timer = SetTimer(nullptr, 0, 300, [](HWND, UINT, UINT_PTR id, DWORD) {
            KillTimer(nullptr, id);
            pressedSeen = probedBar->Pressed();
            seen = HitAt(probed, 8, probeAt);
            INPUT up = MouseAt(release.x, release.y, MOUSEEVENTF_LEFTUP);
            SendInput(1, &up, sizeof(INPUT));
        });
        // Move, press and, for the thumb, four 5-pixel moves, sent at once; the button is left
        // down for the timer to release.
        std::vector<INPUT> inputs{MouseAt(x, r.top + c.at, 0), MouseAt(x, r.top + c.at, MOUSEEVENTF_LEFTDOWN)};
        if (travel)
            for (int step = 1; step <= 4; ++step)
                inputs.push_back(MouseAt(x, r.top + c.at + travel * step / 4, 0));
        SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
        // The pump outlasts the 300 ms timer and the loop it ends.
        PumpFor(600);
        // Kills the timer in case it never fired.
        KillTimer(nullptr, timer);
        EXPECT_TRUE(pressedSeen) << "pressed at " << c.at;
        EXPECT_EQ(seen.Id, c.element) << "pressed at " << c.at;
        EXPECT_EQ(seen.Frame, c.frame) << "pressed at " << c.at;
        EXPECT_FALSE(bar->Pressed());
    }
}

// Keys and the wheel scroll the control without touching its bar; the
// drawn thumb goes where the native one went.
TEST_F(ScrollSkinTest, KeyboardAndWheelKeepTheDrawnThumbInStep)
{
    for (Kind kind : {Kind::Memo, Kind::RichEdit, Kind::ListView}) {
        for (bool wheel : {false, true}) {
            SCOPED_TRACE(std::string(KindName(kind)) + (wheel ? ", wheel" : ", keys"));
            TWinControl* control = Make(kind);
            // Scrolled to the top before the skin is attached, so the thumb starts at the top and
            // has room to move down.
            SendMessageW(control->Handle(), WM_VSCROLL, MAKEWPARAM(SB_TOP, 0), 0);
            TSkinControl* skin = Skin(kind, control);
            HWND drawn = VerticalDrawn(kind, skin)->Handle();
            PumpFor(30);
            // The native thumb's top before the input, used to check that the control moved and
            // that the old place now shows track.
            const int before = NativeBar(control, OBJID_VSCROLL).xyThumbTop;
            RECT r;
            GetWindowRect(control->Handle(), &r);
            if (wheel) {
                // Wheel messages go to the window under the cursor, so the mouse is put over the
                // control first.
                UserMoveTo((r.left + r.right) / 2, (r.top + r.bottom) / 2);
                for (int i = 0; i < 3; ++i) {
                    INPUT input = MouseAt((r.left + r.right) / 2, (r.top + r.bottom) / 2, MOUSEEVENTF_WHEEL);
                    // A negative delta scrolls down; it is stored in the unsigned mouseData field.
                    input.mi.mouseData = static_cast<DWORD>(-WHEEL_DELTA);
                    SendInput(1, &input, sizeof(INPUT));
                }
            } else {
                // Keys go to the focused window, so the control gets focus before three Page Down
                // presses.
                control->SetFocus();
                PumpFor(20);
                for (int i = 0; i < 3; ++i)
                    UserKey(VK_NEXT);
            }
            PumpFor(250);
            const SCROLLBARINFO native = NativeBar(control, OBJID_VSCROLL);
            // More than 4 pixels, so a thumb that barely moved does not pass.
            ASSERT_GT(native.xyThumbTop, before + 4) << "the control scrolled";
            const int middle = (native.xyThumbTop + native.xyThumbBottom) / 2;
            const ProbeSkin::TProbeHit thumb = HitAt(drawn, 8, middle);
            // Frame 20 is the grip of the upright thumb in its normal state, which covers the
            // thumb's middle when the grip is drawn.
            EXPECT_TRUE(thumb.Id == kVertThumbId || (thumb.Id == kScrollbarId && thumb.Frame == 20))
                << "thumb or its grip at " << middle << ": " << Probe(ClientPixel(drawn, 8, middle));
            EXPECT_EQ(HitAt(drawn, 8, before + 1).Id, kVertScrollId) << "the old place is track";
            delete control;
        }
    }
}

// ---- the control skins -------------------------------------------------------------------------

// The scroll code is the low word of the scroll message; the high word is
// the thumb's position.
TEST_F(ScrollSkinTest, ScrollMessagesMakeTheirPartHot)
{
    // A raw LISTBOX with no class-library control, skinned only through its handle;
    // LBS_DISABLENOSCROLL keeps its bars even without a range.
    HWND list = CreateWindowExW(WS_EX_CLIENTEDGE, L"LISTBOX", L"",
                                WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL | LBS_NOINTEGRALHEIGHT |
                                    LBS_DISABLENOSCROLL,
                                20, 20, 200, 160, form->Handle(), nullptr, nullptr, nullptr);
    // An extent of 600 in a 200-wide box gives the horizontal bar a range; the 60 rows give the
    // vertical one.
    SendMessageW(list, LB_SETHORIZONTALEXTENT, 600, 0);
    for (int i = 0; i < 60; ++i)
        SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"一行"));
    // A null owner, as there is no control, only the window.
    auto* bare = new TSkinScrollbarH(nullptr);
    bare->Inithwnd(list, &ProbeData(), nullptr, nullptr);
    TWinControl* memo = Make(Kind::Memo, 240, 20, 200, 160);
    auto* skin = static_cast<TSkinScrollbar*>(Skin(Kind::Memo, memo));
    PumpFor(30);

    struct Case {
        UINT msg;
        WORD code;
        WORD position;
        int part;
    };
    const Case cases[] = {
        {WM_VSCROLL, SB_LINEDOWN, 0, sbpSecondArrow},
        {WM_VSCROLL, SB_THUMBTRACK, 40, sbpThumb},
        {WM_HSCROLL, SB_PAGEUP, 0, sbpPageBefore},
        {WM_HSCROLL, SB_THUMBTRACK, 3, sbpThumb},
    };
    for (const Case& c : cases) {
        for (HWND window : {list, memo->Handle()}) {
            const bool isList = window == list;
            TWScrollbar* vertical = isList ? bare->VerticalBar() : skin->VerticalBar();
            TWScrollbar* horizontal = isList ? bare->HorizontalBar() : skin->HorizontalBar();
            // The message is sent straight to the window, not to a bar; the drawn bar of the
            // matching direction must mark the part the code names hot.
            SendMessageW(window, c.msg, MAKEWPARAM(c.code, c.position), 0);
            EXPECT_EQ((c.msg == WM_VSCROLL ? vertical : horizontal)->HotPart(), c.part)
                << (isList ? "list " : "memo ") << c.code << " at " << c.position;
        }
    }
    // The bare window's bars lie over its own and go with it.
    const SCROLLBARINFO native = [&] {
        SCROLLBARINFO info{};
        info.cbSize = sizeof(info);
        GetScrollBarInfo(list, OBJID_VSCROLL, &info);
        return info;
    }();
    RECT drawn;
    GetWindowRect(bare->VerticalBar()->Handle(), &drawn);
    EXPECT_TRUE(EqualRect(&drawn, &native.rcScrollBar));
    // The list is hidden by ShowWindow and sent WM_SIZE by hand; both drawn bars must then hide.
    ShowWindow(list, SW_HIDE);
    SendMessageW(list, WM_SIZE, 0, 0);
    EXPECT_FALSE(bare->VerticalBar()->Shown());
    EXPECT_FALSE(bare->HorizontalBar()->Shown());
    // The skin is deleted while the list's window still exists; the window is destroyed after.
    delete bare;
    DestroyWindow(list);
}

// The square between the bars is filled where it lies, whatever the
// width of the control's frame.
TEST_F(ScrollSkinTest, CornerSquareFollowsTheFrameWidth)
{
    const COLORREF face = ColorToRGB(ProbeData().Colors[csButtonFace]);
    for (Kind kind : {Kind::Memo, Kind::ListView}) {
        SCOPED_TRACE(KindName(kind));
        TWinControl* control = Make(kind);
        // A borderless list view has a frame of a different width from the memo's, so the corner
        // must move with it.
        if (kind == Kind::ListView)
            static_cast<TListView*>(control)->SetBorderStyle(bsNone);
        // The skin is not kept; it is not deleted here, only the control at the end of the round.
        Skin(kind, control);
        HWND window = control->Handle();
        // RDW_FRAME repaints the non-client area, where the corner lies.
        RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW);
        PumpFor(30);
        RECT frame;
        GetWindowRect(window, &frame);
        const RECT vertical = NativeBar(control, OBJID_VSCROLL).rcScrollBar;
        const RECT horizontal = NativeBar(control, OBJID_HSCROLL).rcScrollBar;
        // The corner lies right of the vertical bar's left and below the horizontal bar's top; its
        // four edges are made relative to the window's top-left, minus 1 for the last pixel
        // inside.
        const int left = vertical.left - frame.left;
        const int top = horizontal.top - frame.top;
        const int right = vertical.right - frame.left - 1;
        const int bottom = horizontal.bottom - frame.top - 1;
        // All four corners of the square are checked, so a square drawn one frame width off fails
        // on at least one of them.
        for (POINT p : {POINT{left, top}, POINT{right, bottom}, POINT{left, bottom}, POINT{right, top}})
            EXPECT_EQ(ScreenPixel(window, p.x, p.y), face) << p.x << "," << p.y;
        delete control;
    }
}

TEST_F(ScrollSkinTest, BorderIsDrawnUnlessTheControlHasNone)
{
    const COLORREF shadow = ColorToRGB(ProbeData().Colors[csButtonShadow]);
    const COLORREF face = ColorToRGB(ProbeData().Colors[csButtonFace]);
    TWinControl* memo = Make(Kind::Memo);
    auto* memoSkin = static_cast<TSkinScrollbar*>(Skin(Kind::Memo, memo));
    TWinControl* list = Make(Kind::ListView, 280, 20, 150, 200);
    static_cast<TListView*>(list)->SetBorderStyle(bsNone);
    auto* listSkin = static_cast<TSkinScrollbar*>(Skin(Kind::ListView, list));
    // The memo counts as bordered, the borderless list view does not.
    EXPECT_TRUE(memoSkin->Border()) << "a memo without BorderStyle counts as bordered";
    EXPECT_FALSE(listSkin->Border());

    RedrawWindow(memo->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW);
    PumpFor(30);
    // The outer line of the border is the shadow colour and the pixel just inside it is the face
    // colour, on the left edge and on the top.
    EXPECT_EQ(ScreenPixel(memo->Handle(), 0, 40), shadow);
    EXPECT_EQ(ScreenPixel(memo->Handle(), 1, 40), face);
    EXPECT_EQ(ScreenPixel(memo->Handle(), 100, 0), shadow);

    // The frame painted on request into another DC, answered with the cookie.
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 300, 300);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(dc, bitmap);
    // CN_SkinPaintFrame carries the DC in wParam and SkinCookie in lParam; returning the cookie
    // means the skin painted the frame into that DC.
    EXPECT_EQ(SendMessageW(memo->Handle(), CN_SkinPaintFrame, reinterpret_cast<WPARAM>(dc), SkinCookie),
              SkinCookie);
    EXPECT_EQ(GetPixel(dc, 0, 40), shadow);
    EXPECT_EQ(GetPixel(dc, 1, 40), face);
    // The old bitmap is selected back before the bitmap and DC are freed.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

// A disabled control's drawn bar is disabled too: it shows the disabled
// track without a thumb, and a press on it scrolls nothing; enabled again,
// it shows its thumb and scrolls. The bars hide while the skin is switched
// off and go with the skin.
TEST_F(ScrollSkinTest, BarsFollowEnabledAndGoWithTheSkin)
{
    for (const Kind kind : {Kind::Memo, Kind::ListView, Kind::ScrollBar, Kind::BareList}) {
        SCOPED_TRACE(KindName(kind));
        TWinControl* control = Make(kind);
        TSkinControl* skin = Skin(kind, control);
        PumpFor(30);
        TWScrollbar* bar = VerticalDrawn(kind, skin);
        const SCROLLBARINFO info = NativeBar(control, VerticalObject(kind));
        const int thumbMiddle = (info.xyThumbTop + info.xyThumbBottom) / 2;
        // Reads the drawn bar at the native thumb's middle, which is where the thumb was before
        // the control was disabled.
        auto shownAtThumb = [&] { return ProbeSkin::Decode(ClientPixel(bar->Handle(), 8, thumbMiddle)); };
        EXPECT_NE(shownAtThumb().Id, kVertScrollId) << "enabled: the thumb or its grip shows, not the track";

        control->SetEnabled(false);
        PumpFor(30);
        EXPECT_FALSE(bar->Enabled());
        const ProbeSkin::TProbeHit disabled = shownAtThumb();
        EXPECT_EQ(disabled.Id, kVertScrollId) << "the track goes on where the thumb was";
        // Frame 3 is the disabled track.
        EXPECT_EQ(disabled.Frame, 3) << "the disabled track";
        const int before = NativePosition(kind, control);
        // The input is given and fully pumped, so a disabled bar that scrolled anyway would show
        // here.
        Give(kind, control, Action::SecondArrow);
        EXPECT_EQ(NativePosition(kind, control), before) << "a press on a disabled bar scrolls nothing";

        control->SetEnabled(true);
        PumpFor(30);
        EXPECT_TRUE(bar->Enabled());
        EXPECT_NE(shownAtThumb().Id, kVertScrollId);
        Give(kind, control, Action::SecondArrow);
        EXPECT_NE(NativePosition(kind, control), before) << "enabled again, it scrolls";

        // Switched off by the program (CN_SkinEnable), the skin stands
        // aside: the native bars show, following the control as it is
        // sized; switched on, the drawn ones lie over them where they are.
        SendMessageW(control->Handle(), CN_SkinEnable, 0, 0);
        control->SetBounds(60, 50, kind == Kind::ScrollBar ? control->Width() : 180, 160);
        PumpFor(30);
        EXPECT_FALSE(IsWindowVisible(bar->Handle())) << "switched off";
        // wParam 1 switches it back on.
        SendMessageW(control->Handle(), CN_SkinEnable, 1, 0);
        PumpFor(30);
        EXPECT_TRUE(DrawnBarCovers(kind, control, skin)) << "switched on again";

        // Undone, the skin hides its bars; they go with the skin.
        const HWND vertical = bar->Handle();
        ASSERT_TRUE(IsWindowVisible(vertical));
        // Unsubclass hides the drawn bars; deleting the skin then destroys their windows.
        skin->Unsubclass();
        EXPECT_FALSE(IsWindowVisible(vertical));
        delete skin;
        EXPECT_FALSE(IsWindow(vertical));
        delete control;
        PumpFor(20);
    }
}

TEST_F(ScrollSkinTest, SkinnedControlsComeAndGoWithoutLeaks)
{
    // Counts every window under the form, including the drawn bars, through a callback that adds
    // one and returns TRUE to go on.
    auto childCount = [this] {
        int count = 0;
        EnumChildWindows(
            form->Handle(), [](HWND, LPARAM counter) { return ++*reinterpret_cast<int*>(counter), TRUE; },
            reinterpret_cast<LPARAM>(&count));
        return count;
    };
    // The first round makes what the process keeps for good (classes,
    // the skin's pictures).
    for (Kind kind : {Kind::Memo, Kind::ScrollBar}) {
        TWinControl* control = Make(kind);
        Skin(kind, control);
        delete control;
    }
    PumpFor(20);
    // The baseline: how many windows are under the form and how many GDI slots are free.
    const int windows = childCount();
    const int slots = FreeGdiSlots();
    // Fifty rounds of make, skin, full repaint and delete; the skins are never deleted here, so
    // the counts show what deleting the control leaves behind.
    for (int i = 0; i < 50; ++i) {
        for (Kind kind : {Kind::Memo, Kind::ScrollBar}) {
            TWinControl* control = Make(kind, 20, 20, 200, 150, 30);
            Skin(kind, control);
            RedrawWindow(control->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW);
            delete control;
        }
    }
    PumpFor(20);
    // Any drawn bar or GDI object that outlived its control changes these counts.
    EXPECT_EQ(childCount(), windows);
    EXPECT_EQ(FreeGdiSlots(), slots);
}

TEST_F(ScrollSkinTest, ListViewHeaderGetsTheHeaderSkin)
{
    // A report view has a header window; an icon view may not, and then no header skin may exist.
    for (TViewStyle style : {vsReport, vsIcon}) {
        SCOPED_TRACE(style == vsReport ? "report" : "icons");
        auto* list = static_cast<TListView*>(Make(Kind::ListView));
        list->SetViewStyle(style);
        auto* skin = static_cast<TSkinListView*>(Skin(Kind::ListView, list));
        // LVM_GETHEADER returns the header's handle, or null when there is none.
        HWND header = reinterpret_cast<HWND>(SendMessageW(list->Handle(), LVM_GETHEADER, 0, 0));
        if (!header) {
            EXPECT_EQ(skin->Header(), nullptr) << "no header window, no header skin";
        } else {
            ASSERT_NE(skin->Header(), nullptr);
            EXPECT_EQ(skin->Header()->Handle(), header);
            EXPECT_EQ(skin->Header()->Owner(), list) << "the list view owns it";
        }
        if (style == vsReport) {
            ASSERT_NE(header, nullptr);
            // Repainted at once, so the Headerbar picture can be read at 40,4.
            RedrawWindow(header, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
            EXPECT_EQ(HitAt(header, 40, 4).Id, kHeaderbarId);
        }
        delete list;
    }
}

// The form skin frees the header skin by itself once the header window
// is gone; the list view's skin then no longer holds it.
TEST_F(ScrollSkinTest, HeaderSkinFreedByTheFormSkinIsLetGo)
{
    auto* list = static_cast<TListView*>(Make(Kind::ListView));
    // The form skin is made but never switched on; it only keeps track of the list view's skin.
    auto* formSkin = new TWinSkinForm(form, form->Handle(), "TForm");
    auto* skin = new TSkinListView(list);
    // The form skin is passed as the last argument, so it registers the list view's skin and its
    // header skin.
    skin->InitScrollbar(list, &ProbeData(), nullptr, formSkin);
    ASSERT_NE(skin->Header(), nullptr);
    // The header window is destroyed behind the skins' backs.
    DestroyWindow(skin->Header()->Handle());
    // DeleteSkinDeleted frees the skins whose windows are gone; the list view's skin must drop its
    // pointer to the header skin.
    formSkin->DeleteSkinDeleted();
    EXPECT_EQ(skin->Header(), nullptr);
    EXPECT_EQ(formSkin->Lookupcontrol(list->Handle()), skin) << "the list view's own skin stays";
    // Deleting the list takes its skin out of the form skin too.
    delete list;
    EXPECT_TRUE(formSkin->ControlSkins().empty());
    delete formSkin;
}

// Activating a form skin gives each scrolled control its scroll-bar skin,
// whose drawn bars then lie over the native ones.
TEST_F(ScrollSkinTest, FormSkinGivesScrolledControlsTheirSkins)
{
    struct Case {
        Kind kind;
        const char* skin;
    } const cases[] = {
        {Kind::Memo, "TSkinScrollbar"},
        {Kind::RichEdit, "TSkinScrollbar"},
        {Kind::ListView, "TSkinListView"},
        {Kind::ScrollBar, "TSkinScControl"},
    };
    // Make pushes the controls in the order the kinds are given, the same order as cases, so the
    // two share an index.
    std::vector<TWinControl*> controls;
    TWinSkinForm* formSkin = SkinnedFormWith({Kind::Memo, Kind::RichEdit, Kind::ListView, Kind::ScrollBar}, controls);
    for (std::size_t i = 0; i < controls.size(); ++i) {
        SCOPED_TRACE(KindName(cases[i].kind));
        TSkinControl* skin = SkinOf(formSkin, controls[i]);
        ASSERT_NE(skin, nullptr);
        // ClassName is compared as a string to check which skin class the form skin chose.
        EXPECT_EQ(std::string(skin->ClassName().c_str()), cases[i].skin);
        EXPECT_TRUE(DrawnBarCovers(cases[i].kind, controls[i], skin));
    }
}

// The class library makes a control's window anew when some properties
// change. The form skin then gives the new window a fresh skin, whose
// drawn bars lie over the new window's native ones; the old skin's bars,
// with pictures of the old window, are gone.
TEST_F(ScrollSkinTest, AWindowMadeAnewBySetterGetsItsScrollSkinAgain)
{
    struct Case {
        Kind kind;
        const char* skin;
        // A captureless lambda converts to this function pointer; each one changes a property that
        // makes the class library build the window again.
        void (*remake)(TWinControl*);
    } const cases[] = {
        {Kind::Memo, "TSkinScrollbar", [](TWinControl* c) { static_cast<TCustomMemo*>(c)->SetScrollBars(ssVertical); }},
        {Kind::RichEdit, "TSkinScrollbar", [](TWinControl* c) { static_cast<TCustomMemo*>(c)->SetWordWrap(true); }},
        {Kind::ListView, "TSkinListView", [](TWinControl* c) { static_cast<TListView*>(c)->SetBorderStyle(bsNone); }},
        {Kind::ScrollBar, "TSkinScControl", [](TWinControl* c) { static_cast<TScrollBar*>(c)->SetKind(sbHorizontal); }},
    };
    std::vector<TWinControl*> controls;
    TWinSkinForm* formSkin = SkinnedFormWith({Kind::Memo, Kind::RichEdit, Kind::ListView, Kind::ScrollBar}, controls);
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(KindName(c.kind));
        TWinControl* control = controls[i];
        TSkinControl* old = SkinOf(formSkin, control);
        ASSERT_NE(old, nullptr);
        // The old window and old bar handles are kept to check that they are gone after the
        // remake.
        const HWND oldWindow = control->Handle();
        const HWND oldBar = VerticalDrawn(c.kind, old)->Handle();
        c.remake(control);
        // If the window was not made anew, the test would prove nothing.
        ASSERT_NE(control->Handle(), oldWindow) << "the setter made the window anew";
        // Lets the form skin see the new window and give it a skin.
        PumpFor(50);
        EXPECT_FALSE(IsWindow(oldBar)) << "the old skin's bar is gone";
        TSkinControl* fresh = SkinOf(formSkin, control);
        ASSERT_NE(fresh, nullptr);
        EXPECT_EQ(std::string(fresh->ClassName().c_str()), c.skin);
        EXPECT_EQ(fresh->Handle(), control->Handle());
        // The old window must no longer map to any skin.
        EXPECT_EQ(formSkin->Lookupcontrol(oldWindow), nullptr);
        EXPECT_TRUE(DrawnBarCovers(c.kind, control, fresh)) << "the new bar covers the new window";
    }
}

// A press on a drawn bar runs the system's scroll loop. Unskinning the
// form inside that loop frees the drawn bar and its skin; when the loop
// returns, neither touches itself again, and the control scrolls on with
// its native bar.
TEST_F(ScrollSkinTest, UnskinningInsideTheScrollLoopTouchesNothingFreed)
{
    // Static because the timer callback is a captureless lambda and can reach only statics.
    static TWinSkinForm* unskin;
    static TWScrollbar* pressedBar;
    static bool pressedInLoop;
    static POINT release;
    for (Kind kind : {Kind::Memo, Kind::ScrollBar}) {
        SCOPED_TRACE(KindName(kind));
        TWinControl* control = Make(kind);
        auto* formSkin = new TWinSkinForm(form, form->Handle(), "TForm");
        formSkin->InitTform(&ProbeData(), form);
        PostMessageA(form->Handle(), CN_SkinActive, 0, SkinActiveLParam);
        ASSERT_TRUE(PumpUntil([&] { return !formSkin->ControlSkins().empty(); }));
        PumpFor(50);
        TSkinControl* skin = nullptr;
        // The skin is found by its control among the form skin's list.
        for (TSkinControl* candidate : formSkin->ControlSkins())
            if (candidate->Control() == control)
                skin = candidate;
        ASSERT_NE(skin, nullptr);
        const int start = NativePosition(kind, control);
        const SCROLLBARINFO native = NativeBar(control, VerticalObject(kind));
        // The same point Give takes for PageAfter: halfway between the thumb's bottom and the
        // second arrow.
        const POINT pageAfter{(native.rcScrollBar.left + native.rcScrollBar.right) / 2,
                              native.rcScrollBar.top + (native.xyThumbBottom + native.rcScrollBar.bottom -
                                                        native.rcScrollBar.top - native.dxyLineButton) / 2};
        // The drawn bar must cover that point, so the press goes to it and starts its loop.
        ASSERT_EQ(WindowFromPoint(pageAfter), VerticalDrawn(kind, skin)->Handle());

        unskin = formSkin;
        pressedBar = VerticalDrawn(kind, skin);
        pressedInLoop = false;
        release = pageAfter;
        {
            // The watch lives across the press and is read at the end of the block: freed blocks
            // must exist, and none of them may have been written after being freed.
            FreedMemoryWatch watch;
            // The timer fires 200 ms into the scroll loop, records that the bar is pressed,
            // unskins the whole form, which frees the skin and its bar, then releases the button.
            const UINT_PTR timer = SetTimer(nullptr, 0, 200, [](HWND, UINT, UINT_PTR id, DWORD) {
                KillTimer(nullptr, id);
                pressedInLoop = pressedBar->Pressed();
                unskin->UnSubclass();
                INPUT up = MouseAt(release.x, release.y, MOUSEEVENTF_LEFTUP);
                SendInput(1, &up, sizeof(INPUT));
            });
            INPUT down[] = {MouseAt(pageAfter.x, pageAfter.y, 0),
                            MouseAt(pageAfter.x, pageAfter.y, MOUSEEVENTF_LEFTDOWN)};
            SendInput(2, down, sizeof(INPUT));
            PumpFor(500);
            KillTimer(nullptr, timer);
            EXPECT_TRUE(pressedInLoop) << "unskinned while the bar was held down";
            EXPECT_GT(watch.KeptBlocks(), 0) << "the skin and its bar were freed";
            EXPECT_EQ(watch.WrittenBlocks(), 0) << "freed objects were written to";
        }
        // No control skins remain after unskinning.
        EXPECT_TRUE(formSkin->ControlSkins().empty());
        // The control's own window is now at the point, so its native bar gets the next input.
        EXPECT_EQ(WindowFromPoint(pageAfter), control->Handle()) << "the native bar is uncovered";
        // At least one page down was done before the loop ended.
        EXPECT_GT(NativePosition(kind, control), start) << "the press paged down";
        // The form skin is deleted before the control it served.
        delete formSkin;
        delete control;
    }
}

// A grid's fixed cells take the skin's colour while skinned and get their
// own back when the skin goes, also after the skin changed in between.
TEST_F(ScrollSkinTest, GridFixedColourFollowsTheSkinAndComesBack)
{
    const TColor face = ProbeData().Colors[csButtonFace];
    // 0, 1 and 2 skin changes, so a change in between must not make the skin's colour count as the
    // grid's own.
    for (int skinChanges : {0, 1, 2}) {
        SCOPED_TRACE(skinChanges);
        auto* grid = new TCustomGrid(form);
        grid->SetParent(form);
        grid->SetBounds(20, 20, 250, 150);
        grid->SetRowCount(30);
        grid->SetColCount(12);
        // Red is the grid's own colour, which must come back when the skin goes.
        grid->SetFixedColor(clRed);
        auto* skin = new TSkinScrollbar(grid);
        skin->InitScrollbar(grid, &ProbeData(), nullptr, nullptr);
        // Once attached, the skin sets the fixed cells to its button face colour.
        EXPECT_EQ(grid->FixedColor(), face);
        for (int i = 0; i < skinChanges; ++i)
            skin->SkinChange();
        EXPECT_EQ(grid->FixedColor(), face);
        EXPECT_TRUE(skin->VerticalBar()->Shown());
        // Unsubclass gives the grid back its own red.
        skin->Unsubclass();
        EXPECT_EQ(grid->FixedColor(), clRed);
        delete grid;
    }
}

}  // namespace
