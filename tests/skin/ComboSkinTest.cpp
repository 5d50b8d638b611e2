// The combo-box skin with the probe skin: the frame and button pictures in
// each state and on either side, the list opened by mouse and keys,
// selection and OnChange as without the skin, and the hooked first child
// given back once.
#include "WinSubClassCombo.h"

#include <gtest/gtest.h>

#include <windowsx.h>

#include <algorithm>
#include <vector>

#include "ProbePixels.h"
#include "StdCtrls.h"
#include "SkinFormTest.h"

namespace {

// Element ids of the probe skin's table.
constexpr int kSunkEdgeId = 17;
constexpr int kComboButtonId = 18;
constexpr int kExtraImagesId = 19;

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
        EXPECT_EQ(ComboFrame(c.focused, c.pressed, c.hot, c.enabled), c.frame)
            << c.focused << c.pressed << c.hot << c.enabled;
        EXPECT_EQ(FlatComboFrame(c.focused, c.pressed, c.hot, c.enabled), c.flatFrame)
            << c.focused << c.pressed << c.hot << c.enabled;
    }
}

ProbeSkin::TProbeHit WindowHit(HWND window, int x, int y)
{
    HDC dc = GetWindowDC(window);
    const COLORREF colour = GetPixel(dc, x, y);
    ReleaseDC(window, dc);
    return ProbeSkin::Decode(colour);
}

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
        RECT r;
        GetWindowRect(combo, &r);
        const int width = r.right - r.left, middle = (r.bottom - r.top) / 2;
        const int bw = GetSystemMetrics(SM_CXHSCROLL);
        const int edgeX = buttonLeft ? width - 1 : 0;
        const int buttonX = buttonLeft ? 3 : width - 3;
        return {WindowHit(combo, edgeX, middle), WindowHit(combo, buttonX, middle - bw / 2 + 1)};
    }

public:
    TEdit* other = nullptr;
    int changes = 0;
};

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
             t.other->SetFocus();
             const TRect b = s->ButtonRect();
             SendMessageW(c->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM((b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2));
         }, 4},
        {"hot, then back over the text", [](ComboSkinTest& t, TComboBox* c, TSkinComBox* s) {
             t.other->SetFocus();
             const TRect b = s->ButtonRect();
             SendMessageW(c->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM((b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2));
             SendMessageW(c->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(10, 10));
         }, 1},
        {"hot, then left", [](ComboSkinTest& t, TComboBox* c, TSkinComBox* s) {
             t.other->SetFocus();
             const TRect b = s->ButtonRect();
             SendMessageW(c->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM((b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2));
             c->Perform(CM_MOUSELEAVE);
         }, 1},
        {"disabled", [](ComboSkinTest& t, TComboBox* c, TSkinComBox*) { t.other->SetFocus(); c->SetEnabled(false); }, 3},
    };
    for (const Case& c : cases) {
        combo->SetEnabled(true);
        combo->Perform(CM_MOUSELEAVE);
        PumpFor(20);
        c.enter(*this, combo, skin);
        PumpFor(30);
        const auto [edge, button] = Looks(h);
        EXPECT_EQ(edge.Id, kSunkEdgeId) << c.state;
        EXPECT_EQ(edge.Frame, c.frame) << c.state;
        EXPECT_TRUE(button.Id == kComboButtonId || button.Id == kExtraImagesId) << c.state << " " << button.Id;
        EXPECT_EQ(button.Frame, c.frame) << c.state;
    }
}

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
    SendMessageW(combo->Handle(), CB_SHOWDROPDOWN, FALSE, 0);
}

// The other two drawing manners of the ComboButton picture, on the probe
// skin's picture with its Style changed for the test.
TEST_F(ComboSkinTest, ButtonManners)
{
    ShowAndSettle();
    TDataSkinBorder& picture = *ProbeData().ComboButton;
    const int savedStyle = picture.Style;
    TComboBox* combo = Combo(csDropDownList);
    TSkinComBox* skin = Skin(combo);
    HWND h = combo->Handle();
    RECT window;
    GetWindowRect(h, &window);
    const int w = window.right - window.left, height = window.bottom - window.top;
    const int bw = GetSystemMetrics(SM_CXHSCROLL), fw = picture.Map->Width() / picture.Frame;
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
            skin->PaintControl(nullptr);
            EXPECT_EQ(skin->ButtonRect(), c.button) << c.style;
            const TRect b = skin->ButtonRect();
            // The probe picture's text area is see-through: look near the
            // button's right edge in the flat manner.
            const int x = c.style == 0 ? (b.Left + b.Right) / 2 : b.Right - 6;
            const ProbeSkin::TProbeHit hit = WindowHit(h, x, (b.Top + b.Bottom) / 2);
            EXPECT_NE(hit.Id, 0) << c.style;
            EXPECT_EQ(hit.Frame, enabled ? 1 : 3) << c.style << enabled;
            if (c.style == 0)
                EXPECT_EQ(hit.Id, kExtraImagesId) << "the glyph in the middle of the button";
        }
    }
    picture.Style = savedStyle;
}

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
    SetWindowLongPtrW(h, GWL_EXSTYLE, GetWindowLongPtrW(h, GWL_EXSTYLE) | WS_EX_LEFTSCROLLBAR);
    Skin(combo);
    other->SetFocus();
    PumpFor(30);
    const auto [edge, button] = Looks(h, true);
    EXPECT_EQ(edge.Id, kSunkEdgeId);
    EXPECT_TRUE(button.Id == kComboButtonId || button.Id == kExtraImagesId) << button.Id;
    EXPECT_EQ(button.Frame, 1);
}

TEST_F(ComboSkinTest, SimpleComboGetsNoButtonDrawn)
{
    ShowAndSettle();
    TComboBox* combo = Combo(csSimple);
    combo->SetHeight(80);
    Skin(combo);
    PumpFor(30);
    RECT r;
    GetWindowRect(combo->Handle(), &r);
    for (int y = 0; y < r.bottom - r.top; y += 4) {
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
    UserClickAt(window.left + (b.Left + b.Right) / 2, window.top + (b.Top + b.Bottom) / 2);
    EXPECT_TRUE(PumpUntil([&] { return combo->DroppedDown(); }));
    UserClickAt(window.left + (b.Left + b.Right) / 2, window.top + (b.Top + b.Bottom) / 2);
    EXPECT_TRUE(PumpUntil([&] { return !combo->DroppedDown(); }));
    EXPECT_EQ(skin->MouseState() & TSkinControl::msPressed, 0);

    combo->SetFocus();
    PumpFor(20);
    UserKey(VK_F4);
    EXPECT_TRUE(PumpUntil([&] { return combo->DroppedDown(); })) << "F4 opens";
    UserKey(VK_F4);
    EXPECT_TRUE(PumpUntil([&] { return !combo->DroppedDown(); })) << "F4 closes";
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
    struct Result {
        int byKeys, changesByKeys, byMouse, changesByMouse;
        bool operator==(const Result&) const = default;
    };
    auto run = [&](bool skinned, int top) {
        TComboBox* combo = Combo(csDropDownList, top);
        if (skinned)
            Skin(combo);
        PumpFor(20);
        Result result{};
        changes = 0;
        combo->SetFocus();
        PumpFor(20);
        UserKey(VK_DOWN);
        UserKey(VK_DOWN);
        PumpFor(50);
        result.byKeys = combo->ItemIndex();
        result.changesByKeys = changes;

        changes = 0;
        SendMessageW(combo->Handle(), CB_SHOWDROPDOWN, TRUE, 0);
        PumpUntil([&] { return combo->DroppedDown(); });
        COMBOBOXINFO info{};
        info.cbSize = sizeof info;
        GetComboBoxInfo(combo->Handle(), &info);
        RECT item{};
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
    EXPECT_EQ(unskinned.byKeys, 1);
    EXPECT_EQ(unskinned.byMouse, 4);
    EXPECT_EQ(skinned.byKeys, unskinned.byKeys);
    EXPECT_EQ(skinned.changesByKeys, unskinned.changesByKeys);
    EXPECT_EQ(skinned.byMouse, unskinned.byMouse);
    EXPECT_EQ(skinned.changesByMouse, unskinned.changesByMouse);
}

// ---- a bare combo box and its first child ----------------------------------------

WNDPROC foreignPrevious = nullptr;
LRESULT CALLBACK ForeignProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return CallWindowProcA(foreignPrevious, window, msg, wParam, lParam);
}

class BareComboSkinTest : public ComboSkinTest {
protected:
    HWND BareCombo()
    {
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
    HWND child = GetTopWindow(combo);
    ASSERT_TRUE(child);
    const LONG_PTR original = GetWindowLongPtrA(child, GWLP_WNDPROC);
    auto* skin = new TSkinComBox(nullptr);
    skin->Inithwnd(combo, &ProbeData(), nullptr, nullptr);
    EXPECT_EQ(skin->ButtonWindow(), child);
    EXPECT_NE(GetWindowLongPtrA(child, GWLP_WNDPROC), original);

    SendMessageA(child, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
    EXPECT_EQ(skin->MouseState() & TSkinControl::msPressed, TSkinControl::msPressed);
    SendMessageA(child, WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
    EXPECT_EQ(skin->MouseState() & TSkinControl::msPressed, 0);

    skin->Unsubclass();
    EXPECT_EQ(GetWindowLongPtrA(child, GWLP_WNDPROC), original);
    // Someone subclasses the child after the skin let go: the skin's
    // destruction must not put its old procedure back a second time.
    foreignPrevious = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(child, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ForeignProc)));
    delete skin;
    EXPECT_EQ(GetWindowLongPtrA(child, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(&ForeignProc));
    SetWindowLongPtrA(child, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(foreignPrevious));
    DestroyWindow(combo);
}

TEST_F(BareComboSkinTest, ExtendedComboDrawsABorderAndTheArrowOnTheButtonWindow)
{
    ShowAndSettle();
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
    EXPECT_EQ(GetPixel(dc, 0, 13), shadow);
    EXPECT_EQ(GetPixel(dc, 1, 13), RGB(255, 255, 255));
    EXPECT_EQ(ProbeSkin::Decode(GetPixel(dc, 2 + 130 + 10, 2 + 11)).Frame, 1);
    ReleaseDC(combo, dc);
    delete skin;
    DestroyWindow(combo);
}

}  // namespace

namespace {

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
