// The combo-box skin with the probe skin: the frame and button pictures in
// each state and on either side, the list opened by mouse and keys,
// selection and OnChange as without the skin, and the hooked first child
// given back once.
#include "WinSubClassCombo.h"

#include <gtest/gtest.h>

#include <windowsx.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "FreedMemoryWatch.h"
#include "ProbePixels.h"
#include "StdCtrls.h"
#include "WinSkinAttach.h"
#include "SkinFormTest.h"

namespace {

// Element ids of the probe skin's table.
constexpr int kSunkEdgeId = 17;
constexpr int kComboButtonId = 18;
constexpr int kExtraImagesId = 19;

// Each row lists the four inputs and the frame number each rule picks. In the plain rule a
// disabled box always gets frame 3, whatever else is set. In the flat rule focus, press or hover
// still win over disabled: a focused, disabled box gives 3 in the plain rule but 4 in the flat
// one. With both focus and press set, press wins in both rules and gives frame 2.
TEST(ComboFrameRule, LastApplicableRuleWins)
{
    struct Case {
        bool focused, pressed, hot, enabled;
        int frame, flatFrame;
    } const cases[] = {
        {false, false, false, true, 1, 1},  {true, false, false, true, 4, 4},   {false, true, true, true, 2, 2},
        {true, true, false, true, 2, 2},    {false, false, true, true, 4, 4},   {false, false, false, false, 3, 3},
        {true, false, false, false, 3, 4},  {false, true, false, false, 3, 2},  {false, false, true, false, 3, 4},
    };
    for (const Case& c : cases) {
        // The four flags are streamed as 0s and 1s, so a failure names the row that broke, for
        // example "1000" for focused only.
        EXPECT_EQ(ComboFrame(c.focused, c.pressed, c.hot, c.enabled), c.frame)
            << c.focused << c.pressed << c.hot << c.enabled;
        EXPECT_EQ(FlatComboFrame(c.focused, c.pressed, c.hot, c.enabled), c.flatFrame)
            << c.focused << c.pressed << c.hot << c.enabled;
    }
}

// Reads one pixel in window coordinates, frame included, because the window DC covers the
// non-client area. It then turns the colour back into the probe skin's element id and frame. A
// pixel the probe skin did not paint decodes to id 0, which the tests below read as "no skin
// picture here".
ProbeSkin::TProbeHit WindowHit(HWND window, int x, int y)
{
    HDC dc = GetWindowDC(window);
    const COLORREF colour = GetPixel(dc, x, y);
    ReleaseDC(window, dc);
    return ProbeSkin::Decode(colour);
}

// Fixture for a form holding skinned combo boxes plus one edit box. The edit box only exists so
// that a test can take focus away from the combo.
class ComboSkinTest : public SkinFormTest {
protected:
    void SetUp() override
    {
        SkinFormTest::SetUp();
        form->SetCaption("组合框皮肤");
        other = new TEdit(form);
        other->SetParent(form);
        other->SetBounds(220, 20, 160, 24);
    }
    // Builds a combo at x 20, 160 by 24, filled with "COM1", "COM2", ... up to the given count.
    // Its OnChange is wired to Changed, so the tests can compare how many change events arrive
    // with and without the skin.
    TComboBox* Combo(TComboBoxStyle style, int top = 20, int items = 5)
    {
        auto* combo = new TComboBox(form);
        combo->SetParent(form);
        combo->SetStyle(style);
        combo->SetBounds(20, top, 160, 24);
        for (int i = 0; i < items; ++i)
            combo->Items()->Add("COM" + IntToStr(i + 1));
        combo->OnChange = TNotifyEvent(this, &ComboSkinTest::Changed);
        return combo;
    }
    // The 30 ms pump after Init lets the first skinned paint reach the screen before any test
    // reads pixels.
    TSkinComBox* Skin(TComboBox* combo)
    {
        auto* skin = new TSkinComBox(combo);
        skin->Init(nullptr, &ProbeData(), nullptr, false);
        PumpFor(30);
        return skin;
    }
    void Changed(TObject*) { ++changes; }
    // Element and frame at the combo's left edge and in the middle of its
    // button.
    std::pair<ProbeSkin::TProbeHit, ProbeSkin::TProbeHit> Looks(HWND combo, bool buttonLeft = false)
    {
        // Samples at mid-height on the frame edge, and on the button side 3 px in from the outer
        // edge. The button's y is middle - bw/2 + 1: for a 24 px box and a bw of 16 that is 12 - 8
        // + 1 = 5, in the upper part of the button. With buttonLeft the two sides swap, so the
        // edge is read at width - 1 and the button at x 3.
        RECT r;
        GetWindowRect(combo, &r);
        const int width = r.right - r.left, middle = (r.bottom - r.top) / 2;
        const int bw = GetSystemMetrics(SM_CXHSCROLL);
        const int edgeX = buttonLeft ? width - 1 : 0;
        const int buttonX = buttonLeft ? 3 : width - 3;
        return {WindowHit(combo, edgeX, middle), WindowHit(combo, buttonX, middle - bw / 2 + 1)};
    }

public:
    // Takes focus whenever a case needs the combo unfocused.
    TEdit* other = nullptr;
    // Counts OnChange calls; tests reset it to 0 before each action they measure.
    int changes = 0;
};

// Each case drives the combo into one state and then checks the frame and button pictures. The
// frame it expects follows the rule table above: normal 1, focused 4, hot 4, disabled 3.
TEST_F(ComboSkinTest, FrameAndButtonFollowTheState)
{
    ShowAndSettle();
    TComboBox* combo = Combo(csDropDownList);
    TSkinComBox* skin = Skin(combo);
    HWND h = combo->Handle();
    struct Case {
        const char* state;
        void (*enter)(ComboSkinTest&, TComboBox*, TSkinComBox*);
        int frame;
    } const cases[] = {
        {"normal", [](ComboSkinTest& t, TComboBox*, TSkinComBox*) { t.other->SetFocus(); }, 1},
        {"focused", [](ComboSkinTest&, TComboBox* c, TSkinComBox*) { c->SetFocus(); }, 4},
        {"hot", [](ComboSkinTest& t, TComboBox* c, TSkinComBox* s) {
             // Focus is moved away first, so the frame 4 seen here can only come from hovering,
             // not from focus.
             t.other->SetFocus();
             const TRect b = s->ButtonRect();
             SendMessageW(c->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM((b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2));
         }, 4},
        {"hot, then back over the text", [](ComboSkinTest& t, TComboBox* c, TSkinComBox* s) {
             t.other->SetFocus();
             const TRect b = s->ButtonRect();
             SendMessageW(c->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM((b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2));
             // Moving back over the text area, away from the button, must drop the hot look
             // without any leave message.
             SendMessageW(c->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(10, 10));
         }, 1},
        {"hot, then left", [](ComboSkinTest& t, TComboBox* c, TSkinComBox* s) {
             t.other->SetFocus();
             const TRect b = s->ButtonRect();
             SendMessageW(c->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM((b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2));
             // The leave message alone must also clear the hot state.
             c->Perform(CM_MOUSELEAVE);
         }, 1},
        {"disabled", [](ComboSkinTest& t, TComboBox* c, TSkinComBox*) { t.other->SetFocus(); c->SetEnabled(false); }, 3},
    };
    for (const Case& c : cases) {
        // Every case starts enabled and not hovered, so a state set by the case before cannot
        // carry over into this one.
        combo->SetEnabled(true);
        combo->Perform(CM_MOUSELEAVE);
        PumpFor(20);
        c.enter(*this, combo, skin);
        PumpFor(30);
        const auto [edge, button] = Looks(h);
        EXPECT_EQ(edge.Id, kSunkEdgeId) << c.state;
        EXPECT_EQ(edge.Frame, c.frame) << c.state;
        // The middle of the button may show the button picture itself or the glyph drawn over it,
        // so both ids are accepted.
        EXPECT_TRUE(button.Id == kComboButtonId || button.Id == kExtraImagesId) << c.state << " " << button.Id;
        EXPECT_EQ(button.Frame, c.frame) << c.state;
    }
}

// While the button is held down, the skin's mouse state has the pressed bit, and the frame shows
// frame 2 (pressed, per the rule table).
TEST_F(ComboSkinTest, PressedWhileTheButtonIsDown)
{
    ShowAndSettle();
    TComboBox* combo = Combo(csDropDownList);
    TSkinComBox* skin = Skin(combo);
    const TRect b = skin->ButtonRect();
    const LPARAM at = MAKELPARAM((b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2);
    SendMessageW(combo->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, at);
    EXPECT_EQ(skin->MouseState() & TSkinControl::msPressed, TSkinControl::msPressed);
    EXPECT_EQ(Looks(combo->Handle()).first.Frame, 2);
    SendMessageW(combo->Handle(), WM_LBUTTONUP, 0, at);
    EXPECT_EQ(skin->MouseState() & TSkinControl::msPressed, 0);
    // Closes the list in case the press dropped it, so it does not stay open into teardown.
    SendMessageW(combo->Handle(), CB_SHOWDROPDOWN, FALSE, 0);
}

// The other two drawing manners of the ComboButton picture, on the probe
// skin's picture with its Style changed for the test.
TEST_F(ComboSkinTest, ButtonManners)
{
    ShowAndSettle();
    // The probe data is shared by all tests, so the picture's Style is saved here and put back at
    // the end.
    TDataSkinBorder& picture = *ProbeData().ComboButton;
    const int savedStyle = picture.Style;
    TComboBox* combo = Combo(csDropDownList);
    TSkinComBox* skin = Skin(combo);
    HWND h = combo->Handle();
    RECT window;
    GetWindowRect(h, &window);
    const int w = window.right - window.left, height = window.bottom - window.top;
    // fw is the width of one frame, because the map holds all the frames side by side.
    const int bw = GetSystemMetrics(SM_CXHSCROLL), fw = picture.Map->Width() / picture.Frame;
    // The button's height is limited to 4 px less than the box. For example, a 24 px box with a 30
    // px high picture gives 20, so the flat-manner rectangle runs from y 2 to 22.
    const int buttonHeight = std::min(height - 4, picture.Map->Height());
    struct Case {
        int style;
        TRect button;
    } const cases[] = {
        {0, Rect(w - bw - 2, 0, w, height)},
        {1, Rect(w - 2 - fw, 2, w - 2, 2 + buttonHeight)},
    };
    for (const Case& c : cases) {
        picture.Style = c.style;
        for (bool enabled : {true, false}) {
            combo->SetEnabled(enabled);
            other->SetFocus();
            PumpFor(30);
            // Paints directly so that the pixels read next show the Style just set.
            skin->PaintControl(nullptr);
            EXPECT_EQ(skin->ButtonRect(), c.button) << c.style;
            const TRect b = skin->ButtonRect();
            // The probe picture's text area is see-through: look near the
            // button's right edge in the flat manner.
            const int x = c.style == 0 ? (b.Left + b.Right) / 2 : b.Right - 6;
            const ProbeSkin::TProbeHit hit = WindowHit(h, x, (b.Top + b.Bottom) / 2);
            EXPECT_NE(hit.Id, 0) << c.style;
            // Frame 1 when enabled, frame 3 when disabled, in both manners; focus is on the edit
            // box, so neither case is focused.
            EXPECT_EQ(hit.Frame, enabled ? 1 : 3) << c.style << enabled;
            if (c.style == 0) {
                EXPECT_EQ(hit.Id, kExtraImagesId) << "the glyph in the middle of the button";
            }
        }
    }
    picture.Style = savedStyle;
}

// The skin's button rectangle must match the one the probe data's GetComboBoxInfo gives, which
// also fills in cbSize itself.
TEST_F(ComboSkinTest, ButtonRectangleIsTheSystemsButton)
{
    ShowAndSettle();
    TComboBox* combo = Combo(csDropDown);
    TSkinComBox* skin = Skin(combo);
    COMBOBOXINFO info{};
    ASSERT_TRUE(ProbeData().GetComboBoxInfo(combo->Handle(), info));
    EXPECT_EQ(info.cbSize, sizeof(COMBOBOXINFO));
    EXPECT_EQ(skin->ButtonRect(), TRect(info.rcButton));
    EXPECT_FALSE(skin->ButtonRect().IsEmpty());
}

TEST_F(ComboSkinTest, RightToLeftComboHasItsButtonOnTheLeft)
{
    ShowAndSettle();
    TComboBox* combo = Combo(csDropDownList);
    HWND h = combo->Handle();
    // The left-scroll-bar style is set before the skin attaches, so the skin finds the button
    // already on the left.
    SetWindowLongPtrW(h, GWL_EXSTYLE, GetWindowLongPtrW(h, GWL_EXSTYLE) | WS_EX_LEFTSCROLLBAR);
    Skin(combo);
    other->SetFocus();
    PumpFor(30);
    // With buttonLeft, the frame is sampled at the right edge and the button 3 px from the left.
    const auto [edge, button] = Looks(h, true);
    EXPECT_EQ(edge.Id, kSunkEdgeId);
    EXPECT_TRUE(button.Id == kComboButtonId || button.Id == kExtraImagesId) << button.Id;
    EXPECT_EQ(button.Frame, 1);
}

TEST_F(ComboSkinTest, SimpleComboGetsNoButtonDrawn)
{
    ShowAndSettle();
    TComboBox* combo = Combo(csSimple);
    // A height of 80 leaves room for the list below the edit part.
    combo->SetHeight(80);
    Skin(combo);
    PumpFor(30);
    RECT r;
    GetWindowRect(combo->Handle(), &r);
    // Where a button would be: beside the edit part, above the list (whose
    // own bar may be drawn at the same edge).
    COMBOBOXINFO info{};
    info.cbSize = sizeof(info);
    ASSERT_TRUE(GetComboBoxInfo(combo->Handle(), &info));
    RECT list;
    GetWindowRect(info.hwndList, &list);
    // At least 8 px above the list, so the loop below samples at least three rows.
    ASSERT_GT(list.top - r.top, 8);
    // Walks the column 3 px in from the right edge every 4 px, above the list only. Any probe id
    // there would mean a button was drawn.
    for (int y = 0; y < list.top - r.top; y += 4) {
        const ProbeSkin::TProbeHit hit = WindowHit(combo->Handle(), r.right - r.left - 3, y);
        EXPECT_EQ(hit.Id, 0) << y;
    }
}

TEST_F(ComboSkinTest, ListOpensAndClosesByMouseAndKeys)
{
    ShowAndSettle();
    TComboBox* combo = Combo(csDropDownList);
    TSkinComBox* skin = Skin(combo);
    RECT window;
    GetWindowRect(combo->Handle(), &window);
    const TRect b = skin->ButtonRect();
    // The button rectangle is in window coordinates, so the window's screen origin is added to get
    // a screen point for the real click.
    UserClickAt(window.left + (b.Left + b.Right) / 2, window.top + (b.Top + b.Bottom) / 2);
    EXPECT_TRUE(PumpUntil([&] { return combo->DroppedDown(); }));
    UserClickAt(window.left + (b.Left + b.Right) / 2, window.top + (b.Top + b.Bottom) / 2);
    EXPECT_TRUE(PumpUntil([&] { return !combo->DroppedDown(); }));
    // The click that closes the list must not leave the button looking pressed.
    EXPECT_EQ(skin->MouseState() & TSkinControl::msPressed, 0);

    combo->SetFocus();
    PumpFor(20);
    UserKey(VK_F4);
    EXPECT_TRUE(PumpUntil([&] { return combo->DroppedDown(); })) << "F4 opens";
    UserKey(VK_F4);
    EXPECT_TRUE(PumpUntil([&] { return !combo->DroppedDown(); })) << "F4 closes";
    // Alt is held around a full Down press and release, and then Alt is released: four input
    // events, in the order a user would type them.
    INPUT altDown[4]{};
    for (INPUT& in : altDown)
        in.type = INPUT_KEYBOARD;
    altDown[0].ki.wVk = VK_MENU;
    altDown[1].ki.wVk = VK_DOWN;
    altDown[2].ki.wVk = VK_DOWN;
    altDown[2].ki.dwFlags = KEYEVENTF_KEYUP;
    altDown[3].ki.wVk = VK_MENU;
    altDown[3].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(4, altDown, sizeof(INPUT));
    EXPECT_TRUE(PumpUntil([&] { return combo->DroppedDown(); })) << "Alt+Down opens";
    UserKey(VK_ESCAPE);
    EXPECT_TRUE(PumpUntil([&] { return !combo->DroppedDown(); }));
}

TEST_F(ComboSkinTest, SelectionByKeysAndMouseAsWithoutTheSkin)
{
    ShowAndSettle();
    // One set of results per run, so the skinned run can be compared field by field with the
    // unskinned one.
    struct Result {
        int byKeys, changesByKeys, byMouse, changesByMouse;
        bool operator==(const Result&) const = default;
    };
    // The skinned combo is placed at a different top than the plain one, so the two boxes do not
    // overlap on the form.
    auto run = [&](bool skinned, int top) {
        TComboBox* combo = Combo(csDropDownList, top);
        if (skinned)
            Skin(combo);
        PumpFor(20);
        Result result{};
        changes = 0;
        combo->SetFocus();
        PumpFor(20);
        // Two Down presses on the closed list; the unskinned run must end on item 1.
        UserKey(VK_DOWN);
        UserKey(VK_DOWN);
        PumpFor(50);
        result.byKeys = combo->ItemIndex();
        result.changesByKeys = changes;

        changes = 0;
        // The list is opened by message, and then the fifth item (index 4) is clicked with real
        // mouse input.
        SendMessageW(combo->Handle(), CB_SHOWDROPDOWN, TRUE, 0);
        PumpUntil([&] { return combo->DroppedDown(); });
        COMBOBOXINFO info{};
        info.cbSize = sizeof info;
        GetComboBoxInfo(combo->Handle(), &info);
        RECT item{};
        // The item rectangle is in the list's client coordinates; ClientToScreen turns its centre
        // into a screen point.
        SendMessageW(info.hwndList, LB_GETITEMRECT, 4, reinterpret_cast<LPARAM>(&item));
        POINT p{(item.left + item.right) / 2, (item.top + item.bottom) / 2};
        ClientToScreen(info.hwndList, &p);
        UserClickAt(p.x, p.y);
        PumpUntil([&] { return !combo->DroppedDown(); });
        PumpFor(50);
        result.byMouse = combo->ItemIndex();
        result.changesByMouse = changes;
        return result;
    };
    const Result unskinned = run(false, 20);
    const Result skinned = run(true, 60);
    // Only the unskinned run is held to fixed indexes. The change counts are simply required to
    // match between the two runs.
    EXPECT_EQ(unskinned.byKeys, 1);
    EXPECT_EQ(unskinned.byMouse, 4);
    EXPECT_EQ(skinned.byKeys, unskinned.byKeys);
    EXPECT_EQ(skinned.changesByKeys, unskinned.changesByKeys);
    EXPECT_EQ(skinned.byMouse, unskinned.byMouse);
    EXPECT_EQ(skinned.changesByMouse, unskinned.changesByMouse);
}

// ---- a bare combo box and its first child ----------------------------------------

WNDPROC foreignPrevious = nullptr;
// Passes every message on to whatever procedure it replaced. It marks a subclass added by code
// other than the skin.
LRESULT CALLBACK ForeignProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return CallWindowProcA(foreignPrevious, window, msg, wParam, lParam);
}

// Uses a raw system combo box, made by window class name, instead of a TComboBox. This way the
// skin is attached only by handle.
class BareComboSkinTest : public ComboSkinTest {
protected:
    HWND BareCombo()
    {
        // The 200 px height includes the room for the drop-down list.
        HWND combo = CreateWindowExA(0, "combobox", "", WS_CHILD | WS_VISIBLE | CBS_DROPDOWN, 20, 120, 160, 200,
                                     form->Handle(), nullptr, nullptr, nullptr);
        for (const char* item : {"9600", "115200"})
            SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
        return combo;
    }
};

TEST_F(BareComboSkinTest, FirstChildIsHookedForClicksAndGivenBackOnce)
{
    ShowAndSettle();
    HWND combo = BareCombo();
    // GetTopWindow gives the combo's first child in z-order; the skin is expected to hook this
    // same window.
    HWND child = GetTopWindow(combo);
    ASSERT_TRUE(child);
    const LONG_PTR original = GetWindowLongPtrA(child, GWLP_WNDPROC);
    auto* skin = new TSkinComBox(nullptr);
    skin->Inithwnd(combo, &ProbeData(), nullptr, nullptr);
    EXPECT_EQ(skin->ButtonWindow(), child);
    // The child's procedure must differ from the one saved, which shows the skin has hooked it.
    EXPECT_NE(GetWindowLongPtrA(child, GWLP_WNDPROC), original);

    // A press at (3, 3) in the child's client area is enough; the skin treats any press on this
    // child as a button press.
    SendMessageA(child, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
    EXPECT_EQ(skin->MouseState() & TSkinControl::msPressed, TSkinControl::msPressed);
    SendMessageA(child, WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
    EXPECT_EQ(skin->MouseState() & TSkinControl::msPressed, 0);

    // Unsubclass must put the saved procedure back right away, not wait for destruction.
    skin->Unsubclass();
    EXPECT_EQ(GetWindowLongPtrA(child, GWLP_WNDPROC), original);
    // Someone subclasses the child after the skin let go: the skin's
    // destruction must not put its old procedure back a second time.
    foreignPrevious = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(child, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ForeignProc)));
    // Deleting the skin now must leave ForeignProc in place.
    delete skin;
    EXPECT_EQ(GetWindowLongPtrA(child, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(&ForeignProc));
    // Puts the child's own procedure back before the combo is destroyed, so ForeignProc is not
    // left in the chain.
    SetWindowLongPtrA(child, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(foreignPrevious));
    DestroyWindow(combo);
}

// A procedure the program put on the child before the skin came: it frees
// the skin when the child is pressed, as an application's handler reached
// from the child's own procedure may.
TSkinControl* freedByChild = nullptr;
WNDPROC freeingPrevious = nullptr;
// Deletes the skin on a press and then passes the message on. If the skin's hook called this
// procedure, the skin's memory is already freed when the call returns.
LRESULT CALLBACK FreeTheSkinOnPress(HWND window, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_LBUTTONDOWN) {
        delete freedByChild;
        freedByChild = nullptr;
    }
    return CallWindowProcA(freeingPrevious, window, msg, wParam, lParam);
}

// The freeing procedure is installed before the skin, so the skin's hook reaches it as the
// previous procedure inside its own press handling.
TEST_F(BareComboSkinTest, ASkinFreedInsideTheChildsProcedureIsNotTouchedAfterwards)
{
    ShowAndSettle();
    HWND combo = BareCombo();
    HWND child = GetTopWindow(combo);
    ASSERT_TRUE(child);
    freeingPrevious = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(child, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&FreeTheSkinOnPress)));
    auto* skin = new TSkinComBox(nullptr);
    skin->Inithwnd(combo, &ProbeData(), nullptr, nullptr);
    ASSERT_EQ(skin->ButtonWindow(), child);
    freedByChild = skin;
    {
        // The watch covers only the press. Blocks kept greater than 0 show the freed memory was
        // tracked; blocks written equal to 0 show nothing wrote to it after the free.
        FreedMemoryWatch watch;
        SendMessageA(child, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
        EXPECT_EQ(freedByChild, nullptr) << "the procedure ran";
        EXPECT_GT(watch.KeptBlocks(), 0);
        EXPECT_EQ(watch.WrittenBlocks(), 0) << "the freed skin was written to";
    }
    // The skin's destruction unhooked the child, so the program's procedure is on top again.
    EXPECT_EQ(GetWindowLongPtrA(child, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(&FreeTheSkinOnPress))
        << "the child's procedure given back";
    // The release now goes straight to the program's procedure; no skin is attached anymore.
    SendMessageA(child, WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
    SetWindowLongPtrA(child, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(freeingPrevious));
    DestroyWindow(combo);
}

// Switched off by the program, the skin leaves the box to the system when
// its first child paints or is pressed; switched on, it draws it again.
TEST_F(BareComboSkinTest, ASkinSwitchedOffLeavesTheChildsPaintingAndPressesAlone)
{
    ShowAndSettle();
    HWND combo = BareCombo();
    HWND child = GetTopWindow(combo);
    auto* skin = new TSkinComBox(nullptr);
    skin->Inithwnd(combo, &ProbeData(), nullptr, nullptr);
    ASSERT_EQ(skin->ButtonWindow(), child);
    PumpFor(30);
    // The skinned frame must be showing before the skin is switched off, or the check after
    // switching off would prove nothing.
    ASSERT_EQ(Looks(combo).first.Id, kSunkEdgeId);

    // wParam 0 switches the skin off; the later call with 1 switches it back on.
    SendMessageA(combo, CN_SkinEnable, 0, 0);
    // The system's frame, then the child's paint, which the skin follows
    // with its own look while on.
    RedrawWindow(combo, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW);
    // The frame is redrawn first, then the child; the pump lets any follow-up painting happen
    // before the sample.
    RedrawWindow(child, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    PumpFor(30);
    EXPECT_NE(Looks(combo).first.Id, kSunkEdgeId) << "the skin's frame drawn after the child painted";
    SendMessageA(child, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
    // While off, a press on the child must not set the skin's pressed bit.
    EXPECT_EQ(skin->MouseState() & TSkinControl::msPressed, 0) << "a press followed by a skin that is off";
    SendMessageA(child, WM_LBUTTONUP, 0, MAKELPARAM(3, 3));

    SendMessageA(combo, CN_SkinEnable, 1, 0);
    PumpFor(30);
    EXPECT_EQ(Looks(combo).first.Id, kSunkEdgeId);
    delete skin;
    DestroyWindow(combo);
}

// Builds the skin through the generic factory, from a choice asking for a combo skin attached by
// handle in the extended manner. The result must be a TSkinComBox with the flag set and bound to
// the given handle.
TEST_F(BareComboSkinTest, ExtendedChoiceMakesAnExtendedComboSkin)
{
    ShowAndSettle();
    HWND combo = BareCombo();
    TSkinChoice choice;
    choice.Kind = TSkinKind::ComBox;
    choice.Init = TSkinInit::Inithwnd;
    choice.ExtendedCombo = true;
    TAttachContext context;
    context.Data = &ProbeData();
    auto* skin = dynamic_cast<TSkinComBox*>(CreateControlSkin(choice, nullptr, combo, context));
    ASSERT_NE(skin, nullptr);
    EXPECT_TRUE(skin->ExtendedCombo);
    EXPECT_EQ(skin->Handle(), combo);
    delete skin;
    DestroyWindow(combo);
}

TEST_F(BareComboSkinTest, ExtendedComboDrawsABorderAndTheArrowOnTheButtonWindow)
{
    ShowAndSettle();
    // Two static windows: an outer one with a client edge, and an inner 20 by 22 child at x 130.
    // The skin is expected to take the inner child as its button window.
    HWND combo = CreateWindowExA(WS_EX_CLIENTEDGE, "static", "", WS_CHILD | WS_VISIBLE, 20, 120, 160, 26,
                                 form->Handle(), nullptr, nullptr, nullptr);
    HWND button = CreateWindowExA(0, "static", "", WS_CHILD | WS_VISIBLE, 130, 0, 20, 22, combo, nullptr, nullptr,
                                  nullptr);
    auto* skin = new TSkinComBox(nullptr);
    skin->ExtendedCombo = true;
    skin->Inithwnd(combo, &ProbeData(), nullptr, nullptr);
    ASSERT_EQ(skin->ButtonWindow(), button);
    skin->PaintControl(nullptr);
    const COLORREF shadow = static_cast<COLORREF>(ColorToRGB(ProbeData().Colors[csButtonShadow]));
    HDC dc = GetWindowDC(combo);
    // The left border at row 13 is the skin's button-shadow colour in column 0 and white in column
    // 1.
    EXPECT_EQ(GetPixel(dc, 0, 13), shadow);
    EXPECT_EQ(GetPixel(dc, 1, 13), RGB(255, 255, 255));
    // 2 px of client edge, plus the child's x of 130, plus half its width and height, lands in the
    // middle of the button window, where the arrow picture must show frame 1.
    EXPECT_EQ(ProbeSkin::Decode(GetPixel(dc, 2 + 130 + 10, 2 + 11)).Frame, 1);
    ReleaseDC(combo, dc);
    delete skin;
    DestroyWindow(combo);
}

}  // namespace

namespace {

// Activating the form skin must give each combo, in either style, its own combo skin, with the
// sunk frame and an unfocused button.
TEST_F(ComboSkinTest, FormSkinGivesComboBoxesTheirSkin)
{
    TComboBox* dropDownList = Combo(csDropDownList);
    TComboBox* dropDown = Combo(csDropDown, 60);
    TWinSkinForm* formSkin = ActivateFormSkin();
    other->SetFocus();
    PumpFor(30);
    for (TComboBox* combo : {dropDownList, dropDown}) {
        TSkinControl* skin = SkinOf(formSkin, combo);
        ASSERT_NE(skin, nullptr);
        EXPECT_EQ(skin->ClassName(), "TSkinComBox");
        const auto [edge, button] = Looks(combo->Handle());
        EXPECT_EQ(edge.Id, kSunkEdgeId);
        EXPECT_EQ(button.Frame, 1);
    }
    delete formSkin;
}

}  // namespace

// ---- the drop-down list's bar ------------------------------------------------------

namespace {

// Rows give the thumb's offset, the track length and thumb length in pixels, the scroll info, and
// the list position expected. Take "half way": 40 of the 80 px of travel, across 22 reachable
// positions (30 items less a page of 8), gives 11. Offsets before the top or past the end clamp to
// 0 and 22. "From a minimum" adds the minimum of 5 to the same 11, giving 16. A track no longer
// than the thumb gives 0.
TEST(DraggedListPosition, FollowsTheThumbWithinTheRange)
{
    auto info = [](int min, int max, UINT page, int position) {
        SCROLLINFO i{};
        i.cbSize = sizeof i;
        i.nMin = min;
        i.nMax = max;
        i.nPage = page;
        i.nPos = position;
        return i;
    };
    struct Case {
        const char* what;
        int offset, track, thumb;
        SCROLLINFO info;
        int position;
    } const cases[] = {
        {"top", 0, 100, 20, info(0, 29, 8, 0), 0},
        {"above the top", -15, 100, 20, info(0, 29, 8, 0), 0},
        {"half way", 40, 100, 20, info(0, 29, 8, 0), 11},
        {"the last page", 80, 100, 20, info(0, 29, 8, 0), 22},
        {"below the end", 300, 100, 20, info(0, 29, 8, 0), 22},
        {"from a minimum", 40, 100, 20, info(5, 34, 8, 5), 16},
        {"no page", 50, 100, 16, info(0, 100, 0, 0), 50},
        {"no page, below the end", 500, 100, 16, info(0, 100, 0, 0), 84},
        {"no room", 10, 20, 20, info(0, 29, 8, 0), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DraggedListPosition(c.offset, c.track, c.thumb, c.info), c.position) << c.what;
}

// Steps run by a thread timer while the drag loop runs: the loop
// dispatches the timer's messages like any other.
struct DragScript {
    // Only one script runs at a time; Tick finds it through this pointer.
    static DragScript* current;
    // Run one per timer tick, in order.
    std::vector<std::function<void()>> steps;
    std::size_t next = 0;
    // Runs the next step, if there is one, and ignores the timer arguments. Once every step has
    // run, later ticks do nothing.
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD)
    {
        if (current && current->next < current->steps.size())
            current->steps[current->next++]();
    }
};
DragScript* DragScript::current = nullptr;

// Fixture for a dropped list that has enough items to show a vertical bar.
class DropListTest : public ComboSkinTest {
protected:
    // A drop-down list combo of 30 items, skinned, with its list open.
    HWND OpenList()
    {
        // 30 items are more than the list shows at once, so the bar appears.
        combo = Combo(csDropDownList, 20, 30);
        skin = Skin(combo);
        SendMessageW(combo->Handle(), CB_SHOWDROPDOWN, TRUE, 0);
        PumpUntil([&] { return combo->DroppedDown(); });
        // The extra 50 ms lets the opened list paint its bar before pixels or bar info are read.
        PumpFor(50);
        COMBOBOXINFO info{};
        info.cbSize = sizeof info;
        GetComboBoxInfo(combo->Handle(), &info);
        return info.hwndList;
    }
    SCROLLBARINFO Bar(HWND list)
    {
        // Coordinates in the returned info are screen coordinates for the bar rectangle, with the
        // thumb's top and bottom given relative to the bar.
        SCROLLBARINFO bar{};
        bar.cbSize = sizeof bar;
        GetScrollBarInfo(list, OBJID_VSCROLL, &bar);
        return bar;
    }
    // Presses the thumb as the list does for a press on its frame, with
    // the script's steps running every 20 ms; the time the drag took.
    DWORD DragThumb(HWND list, DragScript& script)
    {
        // The cursor is placed in the middle of the thumb before the press, so the drag starts
        // from where a real press would.
        const SCROLLBARINFO bar = Bar(list);
        const int x = (bar.rcScrollBar.left + bar.rcScrollBar.right) / 2;
        const int y = bar.rcScrollBar.top + (bar.xyThumbTop + bar.xyThumbBottom) / 2;
        SetCursorPos(x, y);
        DragScript::current = &script;
        // A thread timer with no window: its tick is delivered only through message dispatch, so
        // the steps run only if the drag loop dispatches messages.
        const UINT_PTR timer = SetTimer(nullptr, 0, 20, &DragScript::Tick);
        const DWORD started = GetTickCount();
        // This call returns only when the drag loop ends, so the elapsed ticks measure how long
        // the drag lasted.
        SendMessageW(list, WM_NCLBUTTONDOWN, HTVSCROLL, MAKELPARAM(x, y));
        const DWORD took = GetTickCount() - started;
        KillTimer(nullptr, timer);
        DragScript::current = nullptr;
        return took;
    }
    // Closes any list still open before the base teardown.
    void TearDown() override
    {
        if (combo)
            SendMessageW(combo->Handle(), CB_SHOWDROPDOWN, FALSE, 0);
        ComboSkinTest::TearDown();
    }

public:
    // Set by OpenList; TearDown checks it before closing the list.
    TComboBox* combo = nullptr;
    TSkinComBox* skin = nullptr;
};

TEST_F(DropListTest, ListBarIsDrawnFromTheSkin)
{
    ShowAndSettle();
    HWND list = OpenList();
    // The open list must have its own skin, bound to the same window the system reports as the
    // list.
    ASSERT_NE(skin->DropListSkin(), nullptr);
    EXPECT_EQ(skin->DropListSkin()->Handle(), list);
    const SCROLLBARINFO bar = Bar(list);
    ASSERT_FALSE(bar.rgstate[0] & STATE_SYSTEM_INVISIBLE);
    RECT window;
    GetWindowRect(list, &window);
    // x is the bar's centre, made relative to the list's window origin, because the pixels are
    // read through the window DC.
    const int x = (bar.rcScrollBar.left + bar.rcScrollBar.right) / 2 - window.left;
    struct Case {
        const char* piece;
        int y;
    } const cases[] = {
        {"up arrow", bar.rcScrollBar.top - window.top + 4},
        {"thumb", bar.rcScrollBar.top - window.top + (bar.xyThumbTop + bar.xyThumbBottom) / 2},
        {"down arrow", bar.rcScrollBar.bottom - window.top - 4},
    };
    for (const Case& c : cases) {
        HDC dc = GetWindowDC(list);
        const ProbeSkin::TProbeHit hit = ProbeSkin::Decode(GetPixel(dc, x, c.y));
        ReleaseDC(list, dc);
        EXPECT_NE(hit.Id, 0) << c.piece;
    }
}

TEST_F(DropListTest, ThumbDragScrollsTheList)
{
    ShowAndSettle();
    HWND list = OpenList();
    ASSERT_EQ(SendMessageW(list, LB_GETTOPINDEX, 0, 0), 0);
    DragScript script;
    // The steps run 20 ms apart: the cursor moves 30 px down, a move message is posted so the loop
    // sees it, and then the button is released.
    script.steps = {
        [] {
            POINT p;
            GetCursorPos(&p);
            SetCursorPos(p.x, p.y + 30);
        },
        [&] { PostMessageW(list, WM_MOUSEMOVE, MK_LBUTTON, 0); },
        [&] { PostMessageW(list, WM_LBUTTONUP, 0, 0); },
    };
    DragThumb(list, script);
    PumpFor(30);
    const int top = static_cast<int>(SendMessageW(list, LB_GETTOPINDEX, 0, 0));
    // The list must have scrolled, and the scroll bar's position must match the list's top index.
    EXPECT_GT(top, 0);
    EXPECT_EQ(GetScrollPos(list, SB_VERT), top);
    // The drag loop must release capture when it ends.
    EXPECT_NE(GetCapture(), list);
}

// The scroll codes a window is sent while this stands in front of its
// procedure.
class ScrollCodes {
public:
    // Replaces the window's procedure and keeps the old one for chaining. Only one instance may
    // live at a time, since Proc finds it through a static pointer.
    explicit ScrollCodes(HWND window) : window_(window)
    {
        current_ = this;
        own_ = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ScrollCodes::Proc)));
    }
    ~ScrollCodes()
    {
        // Puts the old procedure back, so the list is unhooked before its skin is deleted in
        // teardown.
        SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(own_));
        current_ = nullptr;
    }
    std::vector<int> codes;

private:
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        // Records only the low word of wParam for WM_VSCROLL, which holds the scroll code.
        if (message == WM_VSCROLL)
            current_->codes.push_back(LOWORD(wParam));
        return CallWindowProcW(current_->own_, window, message, wParam, lParam);
    }
    static ScrollCodes* current_;
    HWND window_;
    WNDPROC own_ = nullptr;
};
ScrollCodes* ScrollCodes::current_ = nullptr;

// However the thumb drag ends (the button let go, the capture taken away,
// the program quitting), the loop ends at once and the list hears the end
// of the scroll once, as last; a quit is posted again for the program's
// own loop.
TEST_F(DropListTest, EveryEndOfAThumbDragEndsTheScroll)
{
    // Each case ends the drag in a different way at the first tick. After that, the list must have
    // heard exactly one SB_ENDSCROLL, and it must be the last code sent.
    ShowAndSettle();
    struct Case {
        const char* what;
        std::function<void(HWND)> end;
        bool quits;
    } const cases[] = {
        {"button let go", [](HWND list) { PostMessageW(list, WM_LBUTTONUP, 0, 0); }, false},
        {"capture lost", [](HWND) { ReleaseCapture(); }, false},
        {"quit", [](HWND) { PostQuitMessage(7); }, true},
    };
    HWND list = OpenList();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A case before this one may have closed the list, so it is reopened before the next drag.
        if (!combo->DroppedDown()) {
            SendMessageW(combo->Handle(), CB_SHOWDROPDOWN, TRUE, 0);
            ASSERT_TRUE(PumpUntil([&] { return combo->DroppedDown(); }));
        }
        ScrollCodes sent(list);
        DragScript script;
        script.steps = {[&] { c.end(list); }};
        // The button is let go late, in case the loop kept running.
        for (int i = 0; i < 50; ++i)
            script.steps.push_back([] {});
        script.steps.push_back([&] { PostMessageW(list, WM_LBUTTONUP, 0, 0); });
        EXPECT_LT(DragThumb(list, script), 700u);
        MSG msg;
        // A quit must be posted again with its exit code, 7 here, and no other end may leave a
        // quit in the queue.
        EXPECT_EQ(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != 0, c.quits);
        if (c.quits) {
            EXPECT_EQ(msg.wParam, 7u);
        }
        PumpFor(30);
        EXPECT_EQ(std::count(sent.codes.begin(), sent.codes.end(), SB_ENDSCROLL), 1);
        EXPECT_TRUE(!sent.codes.empty() && sent.codes.back() == SB_ENDSCROLL);
        EXPECT_NE(GetCapture(), list);
    }
}

// Unsubclass must free the list's skin and unhook the list. Deleting the skin afterwards must not
// unhook the list a second time over a foreign procedure.
TEST_F(DropListTest, UnsubclassAndDestructionFreeTheListSkinOnce)
{
    ShowAndSettle();
    HWND list = OpenList();
    SendMessageW(combo->Handle(), CB_SHOWDROPDOWN, FALSE, 0);
    const LONG_PTR ours = GetWindowLongPtrW(list, GWLP_WNDPROC);
    skin->Unsubclass();
    EXPECT_EQ(skin->DropListSkin(), nullptr);
    EXPECT_NE(GetWindowLongPtrW(list, GWLP_WNDPROC), ours) << "the list has its own procedure back";
    foreignPrevious = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ForeignProc)));
    delete skin;
    EXPECT_EQ(GetWindowLongPtrW(list, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(&ForeignProc));
    // Puts the list's own procedure back before teardown.
    SetWindowLongPtrW(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(foreignPrevious));
}

// A simple combo's list, always visible, gets a list skin bound to the system's list window. The
// drop-down list skin stays empty.
TEST_F(ComboSkinTest, SimpleComboListGetsItsBarsSkinned)
{
    ShowAndSettle();
    TComboBox* combo = Combo(csSimple, 20, 30);
    combo->SetHeight(120);
    TSkinComBox* skin = Skin(combo);
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    ASSERT_TRUE(GetComboBoxInfo(combo->Handle(), &info));
    ASSERT_NE(skin->ListSkin(), nullptr);
    EXPECT_EQ(skin->ListSkin()->Handle(), info.hwndList);
    EXPECT_EQ(skin->DropListSkin(), nullptr);
}

}  // namespace

namespace {

TEST_F(ComboSkinTest, ManySkinnedComboBoxesLeaveNoHandles)
{
    ShowAndSettle();
    // One cycle: make and skin a 30-item combo, open its list, paint it, close it, paint the box,
    // then delete the combo. ExpectNoHandlesLeft checks that running it leaves no handles behind.
    auto cycle = [&] {
        TComboBox* combo = Combo(csDropDownList, 20, 30);
        auto* skin = new TSkinComBox(combo);
        skin->Init(nullptr, &ProbeData(), nullptr, false);
        SendMessageW(combo->Handle(), CB_SHOWDROPDOWN, TRUE, 0);
        // Painting the opened list forces the list skin to draw its bar, so any handles that
        // drawing takes are counted as well.
        UpdateWindow(skin->DropListSkin()->Handle());
        SendMessageW(combo->Handle(), CB_SHOWDROPDOWN, FALSE, 0);
        skin->PaintControl(nullptr);
        delete combo;
    };
    ExpectNoHandlesLeft(cycle);
}

}  // namespace
