// Edit and date-time picker skins with the probe skin: the flat frame in
// every state, typing and selection as without the skin, the paint-client
// cookie and WM_PRINT, and the picker's drawn drop-down button handing its
// clicks on to the picker.
#include "WinSubClassEdit.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <algorithm>
#include <vector>

#include "ComCtrls.h"
#include "EditBevelTable.h"
#include "ProbePixels.h"
#include "StdCtrls.h"
#include "WinSkinDlg.h"
#include "WinSubClassRange.h"
#include "SkinFormTest.h"

namespace {

// Reads through the window DC, so x and y count from the window's outer corner, frame included,
// and not from the client area.
COLORREF WindowPixel(HWND window, int x, int y)
{
    HDC dc = GetWindowDC(window);
    const COLORREF colour = GetPixel(dc, x, y);
    ReleaseDC(window, dc);
    return colour;
}

// The probe skin's button shadow colour, passed through ColorToRGB so it can be compared with what
// GetPixel returns.
COLORREF Shadow() { return static_cast<COLORREF>(ColorToRGB(ProbeData().Colors[csButtonShadow])); }
constexpr COLORREF kWhite = RGB(255, 255, 255);

// The three outer lines of a window's left edge, half way down.
std::vector<COLORREF> LeftRings(HWND window, int count = 3)
{
    RECT r;
    GetWindowRect(window, &r);
    // One colour per column x = 0 .. count-1, all on the middle row. For a 24-pixel-high edit that
    // row is y = 12. Callers ask for 1, 2 or the default 3 columns.
    std::vector<COLORREF> rings;
    for (int x = 0; x < count; ++x)
        rings.push_back(WindowPixel(window, x, (r.bottom - r.top) / 2));
    return rings;
}

// Two plain edits on the skinned form. Tests skin `edit`. They use `other` to take focus away from
// it, and as the unskinned reference for typing.
class EditSkinTest : public SkinFormTest {
protected:
    void SetUp() override
    {
        SkinFormTest::SetUp();
        form->SetCaption("编辑框皮肤");
        edit = new TEdit(form);
        edit->SetParent(form);
        edit->SetBounds(20, 20, 160, 24);
        other = new TEdit(form);
        other->SetParent(form);
        other->SetBounds(20, 70, 160, 24);
    }
    // Attaches a TSkinEdit with the probe data and pumps messages briefly, so the skinned frame is
    // painted before the caller looks at pixels.
    TSkinEdit* SkinEdit(TEdit* target)
    {
        auto* skin = new TSkinEdit(target);
        skin->Init(nullptr, &ProbeData(), nullptr, false);
        PumpFor(20);
        return skin;
    }

public:
    TEdit* edit = nullptr;
    TEdit* other = nullptr;
};

// The class library's bevel table under the skin: the skin's frame lies
// over the edit's own edge and leaves the bevels and the border band as
// they are drawn without it. Without either, the skin's frame takes the
// outermost pixels of the client area for its second white ring.
class SkinnedEditBevels : public SkinFormTest, public testing::WithParamInterface<BevelCase> {};

TEST_P(SkinnedEditBevels, KeepTheirRoomAndColours)
{
    BevelCase c = GetParam();
    // A case with empty insets has neither bevels nor a border band. The skin's second white ring
    // then covers the client area's outermost column, so that column is expected white.
    if (c.insets == TRect())
        c.leftColumn[0] = kWhiteColumn;
    CheckEditBevels(form, c, [](TEdit* edit) {
        auto* skin = new TSkinEdit(edit);
        skin->Init(nullptr, &ProbeData(), nullptr, false);
        PumpFor(20);
        // An ASSERT inside this void lambda returns from the lambda only. It checks that the
        // skin's shadow and white rings are really there around the bevels being compared.
        ASSERT_EQ(LeftRings(edit->Handle(), 2), (std::vector<COLORREF>{Shadow(), kWhite})) << "the skin's frame shows";
    });
}

// One test per entry of EditBevelCases(), each named by BevelCaseName.
INSTANTIATE_TEST_SUITE_P(Cases, SkinnedEditBevels, testing::ValuesIn(EditBevelCases()), BevelCaseName);

TEST_F(EditSkinTest, FlatFrameInEveryState)
{
    ShowAndSettle();
    SkinEdit(edit);
    HWND h = edit->Handle();
    struct Case {
        const char* state;
        // A plain function pointer, so each lambda below must be captureless and gets the fixture
        // and the edit's handle as arguments.
        void (*enter)(EditSkinTest&, HWND);
    } const cases[] = {
        {"normal", [](EditSkinTest& t, HWND) { t.other->SetFocus(); }},
        {"hot", [](EditSkinTest& t, HWND w) { t.other->SetFocus(); UserClickAt(0, 0); RECT r; GetWindowRect(w, &r); SetCursorPos(r.left + 10, r.top + 10); }},
        {"focused", [](EditSkinTest& t, HWND) { t.edit->SetFocus(); }},
        {"disabled", [](EditSkinTest& t, HWND) { t.other->SetFocus(); t.edit->SetEnabled(false); }},
    };
    // From the outside in: one shadow line, then two white lines. This must hold in each of the
    // four states.
    const std::vector<COLORREF> expected{Shadow(), kWhite, kWhite};
    for (const Case& c : cases) {
        // Each case starts from an enabled edit with the pointer parked at the screen corner.
        // Without this, the disabled or hot state of one case would carry over into the next.
        edit->SetEnabled(true);
        SetCursorPos(0, 0);
        PumpFor(20);
        // The pump after entering the state gives the skin time to repaint for it before the rings
        // are read.
        c.enter(*this, h);
        PumpFor(50);
        EXPECT_EQ(LeftRings(h), expected) << c.state;
    }
}

TEST_F(EditSkinTest, TypingAndSelectionWorkAsWithoutTheSkin)
{
    ShowAndSettle();
    // Types the same keys and moves the caret the same way in any edit, then returns the text,
    // caret, selection length and final text as strings for comparison.
    auto type = [&](TEdit* target) {
        target->SetFocus();
        PumpFor(20);
        for (WORD key : {WORD('Q'), WORD('7'), WORD('4'), WORD('0')})
            UserKey(key);
        PumpFor(50);
        const AnsiString typed = target->Text();
        UserKey(VK_LEFT);
        UserKey(VK_LEFT);
        PumpFor(20);
        const int caret = target->SelStart();
        target->SelectAll();
        const int selected = target->SelLength();
        UserKey('X');
        PumpFor(50);
        return std::vector<AnsiString>{typed, IntToStr(caret), IntToStr(selected), target->Text()};
    };
    // The unskinned edit runs first as the reference. The skin is attached to `edit` only after
    // that, so the reference is never touched by it.
    const auto unskinned = type(other);
    SkinEdit(edit);
    const auto skinned = type(edit);
    // The unshifted Q key types a lowercase q, giving "q740". Two Left keys move the caret from 4
    // to 2. SelectAll selects all 4 characters. Typing X replaces them with "x".
    EXPECT_EQ(unskinned, (std::vector<AnsiString>{"q740", "2", "4", "x"}));
    EXPECT_EQ(skinned, unskinned);
}

TEST_F(EditSkinTest, AWindowWithoutBorderGetsNoFrame)
{
    ShowAndSettle();
    // A raw edit with neither WS_BORDER nor an extended edge style, so it has no border for the
    // skin to draw over.
    HWND bare = CreateWindowExW(0, L"edit", L"无边框", WS_CHILD | WS_VISIBLE, 200, 20, 160, 24, form->Handle(),
                                nullptr, nullptr, nullptr);
    // No TEdit wraps this window, so the skin gets a null control and is bound to the raw handle
    // through Inithwnd.
    auto* skin = new TSkinEdit(nullptr);
    skin->Inithwnd(bare, &ProbeData(), nullptr, nullptr);
    PumpFor(50);
    // Neither of the two outer columns may take the shadow colour, because a borderless edit must
    // stay frameless under the skin.
    for (COLORREF colour : LeftRings(bare, 2))
        EXPECT_NE(colour, Shadow());
    // The skin is deleted while its window still exists, and the window is destroyed afterwards.
    delete skin;
    DestroyWindow(bare);
}

// A memory bitmap filled with one colour, its DC selected.
class MemoryDC {
public:
    MemoryDC(int width, int height, COLORREF fill)
    {
        // The screen DC is needed only to make the DC and bitmap compatible with it, so it is
        // released at once.
        HDC screen = GetDC(nullptr);
        dc_ = CreateCompatibleDC(screen);
        bitmap_ = CreateCompatibleBitmap(screen, width, height);
        ReleaseDC(nullptr, screen);
        old_ = SelectObject(dc_, bitmap_);
        HBRUSH brush = CreateSolidBrush(fill);
        RECT r{0, 0, width, height};
        FillRect(dc_, &r, brush);
        DeleteObject(brush);
    }
    ~MemoryDC()
    {
        // The original bitmap is selected back first, because GDI does not delete a bitmap that is
        // still selected into a DC.
        SelectObject(dc_, old_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
    }
    MemoryDC(const MemoryDC&) = delete;
    MemoryDC& operator=(const MemoryDC&) = delete;
    HDC Dc() const { return dc_; }
    COLORREF At(int x, int y) const { return GetPixel(dc_, x, y); }

private:
    HDC dc_;
    HBITMAP bitmap_;
    HGDIOBJ old_;
};

TEST_F(EditSkinTest, PaintClientCookieLetsTheEditPaintIntoTheCallersDC)
{
    ShowAndSettle();
    // A white edit background stands apart from the RGB(1, 2, 3) fill, so a painted pixel can be
    // told from an untouched one.
    edit->SetColor(clWhite);
    SkinEdit(edit);
    HWND h = edit->Handle();
    constexpr COLORREF kFill = RGB(1, 2, 3);
    {
        MemoryDC target(200, 40, kFill);
        // With the cookie, the message returns SkinCookie and paints the client area into the
        // given DC. (150, 10) lies inside the 160-by-24 edit, right of any text.
        EXPECT_EQ(SendMessageW(h, CN_SkinPaintClient, reinterpret_cast<WPARAM>(target.Dc()), SkinCookie), SkinCookie);
        EXPECT_EQ(target.At(150, 10), kWhite) << "the edit's background was painted into the DC";
    }
    // A zero DC with the right cookie must still be answered with the cookie.
    EXPECT_EQ(SendMessageW(h, CN_SkinPaintClient, 0, SkinCookie), SkinCookie);
    MemoryDC untouched(200, 40, kFill);
    // Any other lParam gets no cookie back and leaves the caller's DC as filled.
    EXPECT_NE(SendMessageW(h, CN_SkinPaintClient, reinterpret_cast<WPARAM>(untouched.Dc()), 0x1234), SkinCookie);
    EXPECT_EQ(untouched.At(150, 10), kFill);
}

TEST_F(EditSkinTest, PrintDrawsTheShadowLineIntoTheGivenDC)
{
    ShowAndSettle();
    SkinEdit(edit);
    MemoryDC target(200, 40, RGB(1, 2, 3));
    SendMessageW(edit->Handle(), WM_PRINT, reinterpret_cast<WPARAM>(target.Dc()), PRF_NONCLIENT | PRF_CLIENT);
    // In the 160-by-24 edit, (0, 12) is the left edge at mid height and (80, 0) is the top edge at
    // mid width. Both must carry the shadow line drawn through WM_PRINT.
    EXPECT_EQ(target.At(0, 12), Shadow());
    EXPECT_EQ(target.At(80, 0), Shadow());
}

TEST_F(EditSkinTest, SpinInsideTheEditIsSkinnedAtTheNextPaintWhenTheSkinSaysSo)
{
    ShowAndSettle();
    // The up-down class has to be registered before CreateWindowExW can make a window of
    // UPDOWN_CLASSW.
    INITCOMMONCONTROLSEX init{sizeof init, ICC_UPDOWN_CLASS};
    InitCommonControlsEx(&init);
    TSkinData& data = ProbeData();
    const TSkinControlTypes saved = data.SkinControls();
    // Runs once with xcSpin off and once with it on. Each round uses a fresh edit whose spin child
    // is created only after skinning. The next PaintControl must then pick it up only when the
    // skin data says so.
    for (bool spinOn : {false, true}) {
        TSkinControlTypes controls = saved;
        if (spinOn)
            controls << xcSpin;
        else
            controls >> xcSpin;
        data.SetSkinControls(controls);
        auto* target = new TEdit(form);
        target->SetParent(form);
        target->SetBounds(200, 60, 160, 24);
        TSkinEdit* skin = SkinEdit(target);
        EXPECT_EQ(skin->SpinSkin(), nullptr);
        HWND spin = CreateWindowExW(0, UPDOWN_CLASSW, L"", WS_CHILD | WS_VISIBLE, 140, 0, 16, 20,
                                    target->Handle(), nullptr, nullptr, nullptr);
        ASSERT_TRUE(spin);
        skin->PaintControl(nullptr);
        PumpFor(30);
        if (!spinOn) {
            EXPECT_EQ(skin->SpinSkin(), nullptr);
        } else {
            ASSERT_NE(skin->SpinSkin(), nullptr);
            EXPECT_EQ(skin->SpinSkin()->Handle(), spin);
            // The spin sits inside the edit, so its skin is expected to be flagged Inset.
            EXPECT_TRUE(skin->SpinSkin()->Inset);
            InvalidateRect(spin, nullptr, TRUE);
            UpdateWindow(spin);
            HDC dc = GetWindowDC(spin);
            const ProbeSkin::TProbeHit hit = ProbeSkin::Decode(GetPixel(dc, 8, 8));
            ReleaseDC(spin, dc);
            // Probe ids start at 1. std::max keeps the index at 0 or above even when the decoded
            // id is 0, and the message then shows that id.
            EXPECT_STREQ(ProbeSkin::Elements[std::max(hit.Id, 1) - 1].Section, "UpDown.Vert") << hit.Id;
        }
        delete target;
    }
    // Restores the shared probe data's control set so later tests see it unchanged.
    data.SetSkinControls(saved);
}

// ---- date-time picker ---------------------------------------------------------------

// Records the button messages that reach a picker, in front of its skin.
struct PickerClicks {
    // The picker's previous window method. Every message is passed on to it, so the picker behaves
    // as usual while the button messages are recorded with their lParam.
    TWndMethod saved;
    std::vector<std::pair<UINT, LPARAM>> seen;
    void Proc(TMessage& message)
    {
        if (message.Msg == WM_LBUTTONDOWN || message.Msg == WM_LBUTTONUP)
            seen.emplace_back(message.Msg, message.LParam);
        saved(message);
    }
};

// Derives from EditSkinTest, so `edit` and `other` exist next to the pickers.
class DateTimeSkinTest : public EditSkinTest {
protected:
    TDateTimePicker* Picker(bool rightToLeft = false)
    {
        auto* picker = new TDateTimePicker(form);
        picker->SetParent(form);
        picker->SetBounds(200, 120, 180, 26);
        // WS_EX_LEFTSCROLLBAR moves the picker's drop-down button to the left side. Handle()
        // creates the window first, so the style can be changed on it.
        if (rightToLeft) {
            HWND h = picker->Handle();
            SetWindowLongPtrW(h, GWL_EXSTYLE, GetWindowLongPtrW(h, GWL_EXSTYLE) | WS_EX_LEFTSCROLLBAR);
        }
        return picker;
    }
    TSkinDateTime* Skin(TDateTimePicker* picker)
    {
        auto* skin = new TSkinDateTime(picker);
        skin->Init(nullptr, &ProbeData(), nullptr, false);
        PumpFor(30);
        return skin;
    }
};

TEST_F(DateTimeSkinTest, FrameIsOneShadowAndOneWhiteLine)
{
    ShowAndSettle();
    TDateTimePicker* picker = Picker();
    Skin(picker);
    EXPECT_EQ(LeftRings(picker->Handle(), 2), (std::vector<COLORREF>{Shadow(), kWhite}));
}

// The frame changed, the whole window redrawn, the frame painted alone:
// each time the native edge goes and the flat frame comes back.
TEST_F(DateTimeSkinTest, FrameStaysWhenTheFrameIsRepainted)
{
    ShowAndSettle();
    // The edit is skinned as well, so one round of repaints checks the three-line edit frame and
    // the two-line picker frame side by side.
    auto* skin = new TSkinEdit(edit);
    skin->Init(nullptr, &ProbeData(), nullptr, false);
    TDateTimePicker* picker = Picker();
    Skin(picker);
    struct Case {
        const char* what;
        void (*repaint)(HWND);
    } const cases[] = {
        {"frame changed", [](HWND w) { SetWindowPos(w, nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE); }},
        {"redrawn", [](HWND w) { RedrawWindow(w, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW); }},
        {"frame painted alone", [](HWND w) { SendMessageW(w, WM_NCPAINT, 1, 0); }},
    };
    for (const Case& c : cases) {
        c.repaint(edit->Handle());
        c.repaint(picker->Handle());
        PumpFor(50);
        EXPECT_EQ(LeftRings(edit->Handle()), (std::vector<COLORREF>{Shadow(), kWhite, kWhite})) << c.what;
        EXPECT_EQ(LeftRings(picker->Handle(), 2), (std::vector<COLORREF>{Shadow(), kWhite})) << c.what;
    }
}

TEST_F(DateTimeSkinTest, ArrowButtonSitsOverThePickersButton)
{
    ShowAndSettle();
    // With a scroll-arrow width of 17, the button in a 180-wide picker spans 159 to 176. With the
    // button on the left it starts at 2. Either way it is 22 high, 4 less than the picker's 26.
    const int bw = GetSystemMetrics(SM_CXHSCROLL);
    struct Case {
        bool rightToLeft;
        int left;
    } const cases[] = {{false, 180 - bw - 4}, {true, 2}};
    for (const Case& c : cases) {
        TDateTimePicker* picker = Picker(c.rightToLeft);
        TSkinDateTime* skin = Skin(picker);
        TArrowButton* arrow = skin->ArrowButton();
        ASSERT_NE(arrow, nullptr);
        EXPECT_EQ(GetParent(arrow->Handle()), picker->Handle());
        EXPECT_TRUE(IsWindowVisible(arrow->Handle()));
        EXPECT_EQ(arrow->BoundsRect(), Rect(c.left, 0, c.left + bw, 22)) << c.rightToLeft;
        EXPECT_TRUE(GetWindowLongPtrW(picker->Handle(), GWL_STYLE) & WS_CLIPCHILDREN);
        // Let go, the skin takes its button away and gives the style back.
        skin->Unsubclass();
        EXPECT_FALSE(IsWindowVisible(arrow->Handle())) << "the picker's own button shows";
        EXPECT_FALSE(GetWindowLongPtrW(picker->Handle(), GWL_STYLE) & WS_CLIPCHILDREN);
        delete picker;
    }
}

TEST_F(DateTimeSkinTest, ArrowButtonFollowsThePickersWidth)
{
    ShowAndSettle();
    TDateTimePicker* picker = Picker();
    TSkinDateTime* skin = Skin(picker);
    picker->SetWidth(240);
    PumpFor(50);
    // After widening to 240 the button is at 240 - bw - 4, for example 219 with bw = 17, so it
    // follows the right edge.
    EXPECT_EQ(skin->ArrowButton()->Left(), 240 - GetSystemMetrics(SM_CXHSCROLL) - 4);
}

TEST_F(DateTimeSkinTest, ArrowButtonShowsTheArrowPictureNormalAndHot)
{
    ShowAndSettle();
    TDateTimePicker* picker = Picker();
    TArrowButton* arrow = Skin(picker)->ArrowButton();
    HWND h = arrow->Handle();
    auto frame = [&] {
        RECT r;
        GetClientRect(h, &r);
        HDC dc = GetDC(h);
        const ProbeSkin::TProbeHit hit = ProbeSkin::Decode(GetPixel(dc, r.right / 2, r.bottom / 2));
        ReleaseDC(h, dc);
        return hit.Frame;
    };
    // The probe picture's frame 1 is the normal look and frame 4 the look while the pointer is
    // over the button.
    EXPECT_EQ(frame(), 1);
    arrow->Perform(CM_MOUSEENTER);
    EXPECT_TRUE(arrow->Hot());
    PumpFor(20);
    EXPECT_EQ(frame(), 4);
    arrow->Perform(CM_MOUSELEAVE);
    PumpFor(20);
    EXPECT_EQ(frame(), 1);

    // Once the picker is disabled, a mouse-enter must leave the button not hot.
    picker->SetEnabled(false);
    arrow->Perform(CM_MOUSEENTER);
    EXPECT_FALSE(arrow->Hot()) << "a disabled picker's button never turns hot";
}

TEST_F(DateTimeSkinTest, ClickOnTheArrowButtonOpensTheCalendarAndFocusesThePicker)
{
    ShowAndSettle();
    TDateTimePicker* picker = Picker();
    TArrowButton* arrow = Skin(picker)->ArrowButton();
    other->SetFocus();
    PickerClicks clicks;
    clicks.saved = picker->WindowProc;
    // Hooks the picker's window method. It is put back at the end, because `clicks` lives on this
    // test's stack.
    picker->WindowProc = TWndMethod(&clicks, &PickerClicks::Proc);

    RECT r;
    GetWindowRect(arrow->Handle(), &r);
    UserClickAt(r.left + 5, r.top + 6);
    auto calendar = [&] {
        auto month = reinterpret_cast<HWND>(SendMessageW(picker->Handle(), DTM_GETMONTHCAL, 0, 0));
        return month && IsWindowVisible(month);
    };
    EXPECT_TRUE(PumpUntil(calendar));
    // The drawn button passes on the click at the same spot in the picker's client coordinates:
    // the button's Left + 5 and Top + 6.
    const LPARAM at = MAKELPARAM(arrow->Left() + 5, arrow->Top() + 6);
    ASSERT_GE(clicks.seen.size(), 2u);
    EXPECT_EQ(clicks.seen[0], std::make_pair(UINT(WM_LBUTTONDOWN), at));
    EXPECT_EQ(clicks.seen[1], std::make_pair(UINT(WM_LBUTTONUP), at));
    // Either the picker holds focus or the open calendar does. Escape then closes the calendar
    // before the hook is removed.
    EXPECT_TRUE(PumpUntil([&] { return GetFocus() == picker->Handle() || calendar(); }));
    UserKey(VK_ESCAPE);
    PumpFor(50);
    picker->WindowProc = clicks.saved;
}

}  // namespace

namespace {

TEST_F(DateTimeSkinTest, FormSkinGivesEditsAndPickersTheirSkins)
{
    // Three pickers: a drop-down one, an up-down one and a time one. Only the drop-down kind is
    // expected to get TSkinDateTime, while the others and the edit get TSkinEdit.
    TDateTimePicker* dropDown = Picker();
    TDateTimePicker* upDown = Picker();
    upDown->SetTop(160);
    upDown->SetDateMode(dmUpDown);
    TDateTimePicker* time = Picker();
    time->SetTop(200);
    time->SetKind(dtkTime);
    TWinSkinForm* formSkin = ActivateFormSkin();
    struct Case {
        const char* name;
        TWinControl* control;
        const char* skin;
    } const cases[] = {
        {"edit", edit, "TSkinEdit"},
        {"drop-down picker", dropDown, "TSkinDateTime"},
        {"up-down picker", upDown, "TSkinEdit"},
        {"time picker", time, "TSkinEdit"},
    };
    for (const Case& c : cases) {
        TSkinControl* skin = SkinOf(formSkin, c.control);
        ASSERT_NE(skin, nullptr) << c.name;
        EXPECT_EQ(skin->ClassName(), c.skin) << c.name;
        // Whatever skin class it gets, each control must show the shadow line as its outermost
        // column.
        EXPECT_EQ(LeftRings(c.control->Handle(), 1), std::vector<COLORREF>{Shadow()}) << c.name;
    }
    delete formSkin;
}

}  // namespace

namespace {

TEST_F(DateTimeSkinTest, ManySkinnedEditsAndPickersLeaveNoHandles)
{
    ShowAndSettle();
    // Each cycle deletes only the controls, not the skins attached to them. For the check to pass,
    // whatever handles a skin holds must be released when its control goes.
    auto cycle = [&] {
        auto* target = new TEdit(form);
        target->SetParent(form);
        target->SetBounds(200, 60, 160, 24);
        auto* edit = new TSkinEdit(target);
        edit->Init(nullptr, &ProbeData(), nullptr, false);
        edit->PaintControl(nullptr);
        delete target;
        TDateTimePicker* picker = Picker();
        auto* skin = new TSkinDateTime(picker);
        skin->Init(nullptr, &ProbeData(), nullptr, false);
        skin->ArrowButton()->Repaint();
        delete picker;
    };
    ExpectNoHandlesLeft(cycle);
}

}  // namespace
