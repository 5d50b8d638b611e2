// Control skins on controls of their own, with the probe skin: taking over
// a class-library control's WindowProc or a bare window's procedure and
// giving it back (or leaving a pass-through when someone subclassed on
// top), switching off and on, and the push-button skin's frames, caption
// colours and behaviour.
#include "WinSubClass.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "FreedMemoryWatch.h"
#include "GdiSlots.h"
#include "NoHandlesLeft.h"
#include "ProbePixels.h"
#include "StdCtrls.h"
#include "WinSkinDlg.h"
#include "WindowsTestSupport.h"

namespace {

// Every frame check below pairs this id with the expected frame number, decoded from a pixel the
// probe skin painted.
constexpr int kButtonsId = 11;  // the Buttons picture in the probe skin's table

// A control skin that records what reaches its two stages.
class RecordingSkin : public TSkinControl {
public:
    using TSkinControl::TSkinControl;
    // Message numbers in the order BeforeProc saw them. Tests clear it between phases so that only
    // new traffic is read.
    std::vector<UINT> before;
    // Message numbers in the order AfterProc saw them.
    std::vector<UINT> after;

protected:
    // Records the message, then returns the base's answer unchanged, so recording never alters
    // whether a message goes on.
    bool BeforeProc(TMessage& message) override
    {
        before.push_back(message.Msg);
        return TSkinControl::BeforeProc(message);
    }
    // Records the message, then lets the base do its usual after-work.
    void AfterProc(TMessage& message) override
    {
        after.push_back(message.Msg);
        TSkinControl::AfterProc(message);
    }
};

// Linear search. It is true when msg occurs anywhere in the list, however often.
bool Saw(const std::vector<UINT>& messages, UINT msg)
{
    return std::find(messages.begin(), messages.end(), msg) != messages.end();
}

// Someone else's WindowProc put over the skin's.
struct ForeignHook {
    // The WindowProc that sat there before the hook. It must be set before Proc is installed,
    // because Proc calls it for every message.
    TWndMethod saved;
    std::vector<UINT> seen;
    // WParam and LParam of each WM_COMMAND.
    std::vector<std::pair<WPARAM, LPARAM>> commands;
    // Records every message, and WM_COMMAND's parameters as well, then forwards to saved so that
    // the chain below keeps working.
    void Proc(TMessage& message)
    {
        seen.push_back(message.Msg);
        if (message.Msg == WM_COMMAND)
            commands.emplace_back(message.WParam, message.LParam);
        saved(message);
    }
};

// Someone else's window procedure put over the skin's thunk.
WNDPROC foreignPrevious = nullptr;
// Counts calls to ForeignProc. A test zeroes it right before the message it wants to see pass
// through.
int foreignCalls = 0;
// Forwards everything to foreignPrevious, the procedure it replaced, so the window behaves as
// before apart from the count.
LRESULT CALLBACK ForeignProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam)
{
    ++foreignCalls;
    return CallWindowProcW(foreignPrevious, window, msg, wParam, lParam);
}

// Fixture: a form owned by Application with two buttons it owns, so deleting the form in TearDown
// frees both.
class ControlSkinTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        form = new TForm(Application);
        form->SetBounds(60, 60, 360, 240);
        form->SetCaption("控件皮肤");
        button = new TButton(form);
        button->SetParent(form);
        button->SetBounds(20, 20, 120, 40);
        button->SetCaption("打开串口");
        // The second button takes focus away from button and serves as a second target in the
        // colour test.
        other = new TButton(form);
        other->SetParent(form);
        other->SetBounds(20, 120, 120, 40);
        other->SetCaption("Other");
    }
    void TearDown() override
    {
        // The buttons go with their owner. The pump then lets messages left over from the
        // destruction run before the next test.
        delete form;
        PumpFor(20);
    }
    void ShowAndSettle()
    {
        // Skins are attached to a shown form with real handles. Bringing it to the foreground and
        // pumping give it focus and its first paints.
        form->Show();
        SetForegroundWindow(form->Handle());
        PumpFor(100);
    }
    // A bare system button on the form.
    HWND BareButton(const wchar_t* text, int id = 77)
    {
        // For a child window the HMENU argument is the control id, which WM_COMMAND later reports.
        // The position 180,20 keeps it clear of button.
        return CreateWindowExW(0, L"button", text, WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 180, 20, 120, 40,
                               form->Handle(), reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr,
                               nullptr);
    }

public:
    TForm* form = nullptr;
    TButton* button = nullptr;
    TButton* other = nullptr;
};

// ---- the base ---------------------------------------------------------------------------

TEST_F(ControlSkinTest, TakesOverTheControlsWindowProcAndGivesItBack)
{
    ShowAndSettle();
    // Kept for comparison: Init must replace it, and delete must put exactly this back.
    const TWndMethod original = button->WindowProc;
    auto* skin = new RecordingSkin(button);
    // The last argument is false here. The colour test passes true to see the skin recolour the
    // control.
    skin->Init(nullptr, &ProbeData(), nullptr, false);
    EXPECT_TRUE(skin->Initialized());
    // 1 is the state expected right after a successful install. The tests on destroyed windows
    // expect 6, and a failed install expects 0.
    EXPECT_EQ(skin->State(), 1);
    EXPECT_EQ(skin->Handle(), button->Handle());
    EXPECT_FALSE(button->WindowProc == original);

    // Perform goes through WindowProc, so both of the skin's stages must see WM_SETTEXT.
    button->Perform(WM_SETTEXT, 0, reinterpret_cast<LPARAM>("x"));
    EXPECT_TRUE(Saw(skin->before, WM_SETTEXT));
    EXPECT_TRUE(Saw(skin->after, WM_SETTEXT));
    // CN_SkinQuery answers 1 while a skin is on the window. A later test checks that a left-behind
    // pass-through no longer answers 1.
    EXPECT_EQ(SendMessageA(button->Handle(), CN_SkinQuery, 0, 0), 1);
    EXPECT_TRUE(SkinnedAlready(button->Handle()));

    // A second Init changes nothing.
    const TWndMethod ours = button->WindowProc;
    // Repeating Init on an installed skin must leave the WindowProc it installed exactly as it is.
    skin->Init(nullptr, &ProbeData(), nullptr, false);
    EXPECT_TRUE(button->WindowProc == ours);

    // Deleting the skin alone gives the WindowProc back. No separate call is needed.
    delete skin;
    EXPECT_TRUE(button->WindowProc == original);
    EXPECT_FALSE(SkinnedAlready(button->Handle()));
}

TEST_F(ControlSkinTest, ForeignWindowProcOnTopKeepsAPassThroughWhenTheSkinGoes)
{
    ShowAndSettle();
    auto* skin = new RecordingSkin(button);
    skin->Init(nullptr, &ProbeData(), nullptr, false);
    ForeignHook hook;
    // The hook now sits above the skin and forwards to the skin's method.
    hook.saved = button->WindowProc;
    button->WindowProc = TWndMethod(&hook, &ForeignHook::Proc);

    // The skin is no longer on top. The hook must stay in place, and messages must still get
    // through whatever the skin left beneath it.
    delete skin;
    EXPECT_TRUE(button->WindowProc == TWndMethod(&hook, &ForeignHook::Proc));
    // SetCaption's WM_SETTEXT passes through the hook and on down to the control, which really
    // changes its caption.
    button->SetCaption("关闭串口");
    EXPECT_TRUE(Saw(hook.seen, WM_SETTEXT));
    EXPECT_EQ(button->Caption(), "关闭串口");
    EXPECT_FALSE(SkinnedAlready(button->Handle()));
    // The form and its controls still go away cleanly (TearDown).
}

TEST_F(ControlSkinTest, SkinEnableSwitchesOffAndOnWithoutReachingTheControl)
{
    ShowAndSettle();
    ForeignHook below;
    below.saved = button->WindowProc;
    // Installed before the skin, this hook sits below it and sees only what the skin passes on.
    button->WindowProc = TWndMethod(&below, &ForeignHook::Proc);
    auto* skin = new RecordingSkin(button);
    skin->Init(nullptr, &ProbeData(), nullptr, false);

    // Both 0 and all bits set must switch the skin off. 1 switches it back on.
    for (WPARAM off : {WPARAM(0), static_cast<WPARAM>(-1)}) {
        SendMessageW(button->Handle(), CN_SkinEnable, off, 0);
        EXPECT_FALSE(skin->Active());
        skin->before.clear();
        button->Perform(WM_SETTEXT, 0, reinterpret_cast<LPARAM>("y"));
        EXPECT_TRUE(skin->before.empty()) << "an inactive skin only passes messages on";
        SendMessageW(button->Handle(), CN_SkinEnable, 1, 0);
        EXPECT_TRUE(skin->Active());
    }
    // The skin answers CN_SkinEnable itself, so the message never reaches the hook below it.
    EXPECT_FALSE(Saw(below.seen, CN_SkinEnable));
    delete skin;
    // below is a local object and the button outlives the test, so the WindowProc must not keep
    // pointing at it.
    button->WindowProc = below.saved;
}

// A control whose window goes lives on (a setter re-creates the window):
// its next skin must find the program's colour, so it comes back then too.
TEST_F(ControlSkinTest, SkinColourFollowsTheSkinAndComesBackAlsoWhenOnlyTheWindowGoes)
{
    ShowAndSettle();
    button->SetColor(clRed);
    auto* skin = new RecordingSkin(button);
    // With true, Init paints the control in the probe skin's button-face colour in place of the
    // program's clRed.
    skin->Init(nullptr, &ProbeData(), nullptr, true);
    EXPECT_EQ(button->Color(), ProbeData().Colors[csButtonFace]);
    // Unsubclass alone, without deleting the skin, must switch the skin off and put clRed back.
    skin->Unsubclass();
    EXPECT_FALSE(skin->Active());
    EXPECT_EQ(button->Color(), clRed);
    delete skin;

    other->SetColor(clBlue);
    auto* second = new RecordingSkin(other);
    second->Init(nullptr, &ProbeData(), nullptr, true);
    // Only the window goes: WM_NCDESTROY is sent through Perform while the control object stays
    // alive.
    other->Perform(WM_NCDESTROY);
    // 6 is the state expected once the window is gone. Even so, the program's clBlue must come
    // back.
    EXPECT_EQ(second->State(), 6);
    EXPECT_FALSE(second->Active());
    EXPECT_EQ(other->Color(), clBlue);
}

TEST_F(ControlSkinTest, BareWindowProcedureIsTakenOverAndGivenBack)
{
    ShowAndSettle();
    HWND bare = BareButton(L"裸窗口");
    const LONG_PTR original = GetWindowLongPtrW(bare, GWLP_WNDPROC);
    // There is no class-library control (nullptr), so Inithwnd takes over the raw window procedure
    // instead of a WindowProc member.
    auto* skin = new RecordingSkin(nullptr);
    skin->Inithwnd(bare, &ProbeData(), nullptr, nullptr);
    EXPECT_TRUE(skin->Initialized());
    // The value stored under GWLP_WNDPROC itself must change.
    EXPECT_NE(GetWindowLongPtrW(bare, GWLP_WNDPROC), original);
    EXPECT_EQ(SendMessageA(bare, CN_SkinQuery, 0, 0), 1);
    // SetWindowTextW sends WM_SETTEXT through the window procedure, so it reaches the skin.
    SetWindowTextW(bare, L"新");
    EXPECT_TRUE(Saw(skin->after, WM_SETTEXT));

    delete skin;
    // delete restores the very procedure value read before Inithwnd.
    EXPECT_EQ(GetWindowLongPtrW(bare, GWLP_WNDPROC), original);
    // The skin is already gone, so the system button handles its own destruction.
    DestroyWindow(bare);
}

TEST_F(ControlSkinTest, ForeignProcedureOnABareWindowKeepsAPassThrough)
{
    ShowAndSettle();
    HWND bare = BareButton(L"bare");
    auto* skin = new RecordingSkin(nullptr);
    skin->Inithwnd(bare, &ProbeData(), nullptr, nullptr);
    // SetWindowLongPtrW returns the previous procedure, here the skin's, and ForeignProc forwards
    // to it.
    foreignPrevious = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(bare, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ForeignProc)));

    delete skin;
    // The foreign procedure stays in place. What the skin left below it must still pass messages
    // on.
    EXPECT_EQ(GetWindowLongPtrW(bare, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(&ForeignProc));
    foreignCalls = 0;
    SetWindowTextW(bare, L"still works");
    EXPECT_GT(foreignCalls, 0);
    EXPECT_EQ(GetWindowTextEx(bare), L"still works");
    // The pass-through no longer answers CN_SkinQuery as a skin does.
    EXPECT_NE(SendMessageA(bare, CN_SkinQuery, 0, 0), 1);
    DestroyWindow(bare);
    EXPECT_FALSE(IsWindow(bare));
}

TEST_F(ControlSkinTest, InithwndOnAWindowThatIsGoneDoesNothing)
{
    ShowAndSettle();
    HWND bare = BareButton(L"gone");
    // Destroyed before Inithwnd, so the handle names no window.
    DestroyWindow(bare);
    auto* skin = new RecordingSkin(nullptr);
    skin->Inithwnd(bare, &ProbeData(), nullptr, nullptr);
    EXPECT_FALSE(skin->Initialized());
    // State 0 and a null handle: nothing was taken over, so delete has nothing to give back.
    EXPECT_EQ(skin->State(), 0);
    EXPECT_EQ(skin->Handle(), nullptr);
    delete skin;
}

TEST_F(ControlSkinTest, BareWindowDestroyedUnderTheSkinIsLetGo)
{
    ShowAndSettle();
    HWND bare = BareButton(L"bare");
    auto* skin = new RecordingSkin(nullptr);
    skin->Inithwnd(bare, &ProbeData(), nullptr, nullptr);
    // The skin is still on the window when it is destroyed. It must notice this and let go by
    // itself.
    DestroyWindow(bare);
    EXPECT_EQ(skin->State(), 6);
    EXPECT_FALSE(skin->Active());
    delete skin;
}

TEST(ControlSkinRoutines, PopupWindowIsAChildOfTheDesktopOrHasThePopupStyle)
{
    // Each rule gets its own window: a child of the desktop, a popup owned by top, and an ordinary
    // child of top.
    HWND top = CreateWindowExW(0, L"static", L"top", WS_OVERLAPPEDWINDOW, 0, 0, 50, 50, nullptr, nullptr,
                               nullptr, nullptr);
    HWND child = CreateWindowExW(0, L"static", L"", WS_CHILD, 0, 0, 10, 10, top, nullptr, nullptr, nullptr);
    HWND desktopChild = CreateWindowExW(0, L"static", L"", WS_CHILD, 0, 0, 10, 10, GetDesktopWindow(), nullptr,
                                        nullptr, nullptr);
    HWND popup = CreateWindowExW(0, L"static", L"", WS_POPUP, 0, 0, 10, 10, top, nullptr, nullptr, nullptr);
    // Every check below that uses desktopChild depends on it having been created.
    ASSERT_TRUE(desktopChild);
    // This confirms that the desktop really is its parent, so the first check tests the
    // desktop-child rule.
    EXPECT_EQ(GetParent(desktopChild), GetDesktopWindow());
    EXPECT_TRUE(IsPopupWindow(desktopChild));
    EXPECT_TRUE(IsPopupWindow(popup));
    EXPECT_FALSE(IsPopupWindow(child));
    // top is destroyed last, after the windows it parents or owns.
    for (HWND w : {popup, desktopChild, child, top})
        DestroyWindow(w);
}

TEST(ControlSkinRoutines, StringReplaceChangesTheFirstOccurrenceOnly)
{
    // Of the two || marks, only the first becomes CR LF.
    EXPECT_EQ(StringReplaceW(L"a||b||c", L"||", L"\r\n"), L"a\r\nb||c");
    // When nothing matches, the text comes back unchanged. Empty text stays empty.
    EXPECT_EQ(StringReplaceW(L"abc", L"||", L"\r\n"), L"abc");
    EXPECT_EQ(StringReplaceW(L"", L"||", L"x"), L"");
}

TEST(ControlSkinRoutines, PropertiesByNameGiveTheirDefaultsWhenMissing)
{
    // No owner and no parent: the properties are read without any window.
    TButton button(nullptr);
    button.SetDefault(true);
    button.SetCaption("确定");
    // LowerCase, because only the value is checked, not how the boolean name is capitalised.
    EXPECT_EQ(LowerCase(GetEnumProperty(&button, "Default")), "true");
    // A missing property or a null object yields the empty default instead of failing.
    EXPECT_EQ(GetEnumProperty(&button, "NoSuch"), "");
    EXPECT_EQ(GetEnumProperty(nullptr, "Default"), "");
    EXPECT_EQ(GetStringProp(&button, "Caption"), L"确定");
    EXPECT_EQ(GetStringProp(&button, "NoSuch"), L"");
    EXPECT_EQ(GetObjProp(&button, "Font", &TFont::StaticClassInfo()), button.Font());
    // Caption exists but is not a TFont, so the class check gives nullptr.
    EXPECT_EQ(GetObjProp(&button, "Caption", &TFont::StaticClassInfo()), nullptr);
    EXPECT_EQ(GetObjProp(nullptr, "Font", &TFont::StaticClassInfo()), nullptr);

    TBitBtn bit(nullptr);
    bit.SetLayout(blGlyphBottom);
    EXPECT_EQ(GetEnumProperty(&bit, "Layout"), "blGlyphBottom");
    // Expected defaults of an untouched TBitBtn: Margin -1, Spacing 4, NumGlyphs 1.
    EXPECT_EQ(GetIntProperty(&bit, "Margin"), -1);
    EXPECT_EQ(GetIntProperty(&bit, "Spacing"), 4);
    EXPECT_EQ(GetIntProperty(&bit, "NumGlyphs"), 1);
    EXPECT_EQ(GetObjProp(&bit, "Glyph", &TBitmap::StaticClassInfo()), bit.Glyph());
    // A TButton has no NumGlyphs, and Caption is not an integer. Both give -1, the same as
    // Margin's real default, so -1 cannot tell a missing property from a set one.
    EXPECT_EQ(GetIntProperty(&button, "NumGlyphs"), -1);
    EXPECT_EQ(GetIntProperty(&bit, "Caption"), -1);
    EXPECT_EQ(GetIntProperty(nullptr, "Margin"), -1);

    TSpeedButton speed(nullptr);
    speed.SetDown(true);
    speed.SetNumGlyphs(3);
    EXPECT_EQ(LowerCase(GetEnumProperty(&speed, "Down")), "true");
    EXPECT_EQ(LowerCase(GetEnumProperty(&speed, "Flat")), "false");
    EXPECT_EQ(GetIntProperty(&speed, "NumGlyphs"), 3);
    EXPECT_EQ(GetObjProp(&speed, "Glyph", &TBitmap::StaticClassInfo()), speed.Glyph());
}

// ---- sliced pictures kept by a control skin ---------------------------------------------------

TEST(SlicedPictures, AreKeptUntilTheSkinDataLoadsAgainOrTheyAreForgotten)
{
    // Not loaded yet. Its later load is what puts the cached slices out of date.
    TSkinData data(nullptr);
    TBitmap source;
    // A 2 x 1 strip: frame 1 is the red pixel and frame 2 the blue one.
    source.SetSize(2, 1);
    source.Canvas()->SetPixels(0, 0, clRed);
    source.Canvas()->SetPixels(1, 0, clBlue);
    TSlicedPictures pictures;
    // Going by the checks below, each call asks for frame `frame` of a two-frame strip, stretched
    // to `width` x 3.
    auto slice = [&](int frame, int width) { return pictures.Get(data, &source, TRect(), frame, 2, false, width, 3); };

    TBitmap* first = slice(1, 4);
    EXPECT_EQ(first->Width(), 4);
    // The single red pixel is stretched over all 4 x 3 pixels, so the far corner (3, 2) is red
    // too.
    EXPECT_EQ(first->Canvas()->Pixels(3, 2), clRed);
    // The same frame at the same size returns the cached bitmap itself, equal as a pointer.
    EXPECT_EQ(slice(1, 4), first) << "the same frame at the same size is found again";
    EXPECT_EQ(slice(2, 4)->Canvas()->Pixels(0, 0), clBlue) << "another frame is sliced";
    EXPECT_EQ(slice(1, 5)->Width(), 5) << "another size is sliced";

    // A picture changed in place is seen only once the old slices are out
    // of date.
    source.Canvas()->SetPixels(0, 0, clLime);
    // The cache does not notice changes made in place: the old red slice comes back.
    EXPECT_EQ(slice(1, 4)->Canvas()->Pixels(0, 0), clRed);
    // Loading the data again means slices cut before the load are no longer handed out.
    ASSERT_TRUE(data.LoadFromFile(PROBE_PACKAGE));
    EXPECT_EQ(slice(1, 4)->Canvas()->Pixels(0, 0), clLime) << "a load makes them out of date";
    source.Canvas()->SetPixels(0, 0, clYellow);
    // Forget drops every cached slice without a reload.
    pictures.Forget();
    EXPECT_EQ(slice(1, 4)->Canvas()->Pixels(0, 0), clYellow) << "forgotten";
}

// ---- the push-button skin -----------------------------------------------------------------

TEST(ButtonFrameRule, LastApplicableRuleWins)
{
    // Each row gives the state flags and the frame ButtonFrame must pick for them.
    struct Case {
        bool focused, isDefault, pressed, hot, enabled;
        int frame;
    } const cases[] = {
        {false, false, false, false, true, 1}, {true, false, false, false, true, 5},
        {false, true, false, false, true, 5},  {false, false, true, true, true, 2},
        {false, false, false, true, true, 4},  {true, false, false, true, true, 4},
        {false, true, false, false, false, 3}, {true, true, true, true, false, 3},
    };
    // Read off the rows: disabled gives 3 whatever else is set; pressed and hot gives 2; hot gives
    // 4 even when focused; focused or default gives 5; anything else gives 1.
    for (const Case& c : cases)
        EXPECT_EQ(ButtonFrame(c.focused, c.isDefault, c.pressed, c.hot, c.enabled), c.frame)
            << c.focused << c.isDefault << c.pressed << c.hot << c.enabled;
}


// Skin installs a push-button skin on a button and returns it to the caller.
class ButtonSkinTest : public ControlSkinTest {
protected:
    TSkinButton* Skin(TButton* target)
    {
        auto* skin = new TSkinButton(target);
        skin->Init(nullptr, &ProbeData(), nullptr, false);
        // The pump lets the skinned button paint before any of its pixels are read.
        PumpFor(20);
        return skin;
    }
    // Element and frame of the picture's centre slice, left of the caption.
    std::pair<int, int> Frame(HWND window)
    {
        // The point (8, 8) lies in the picture's centre slice, left of the caption, where the
        // probe skin's pixel carries the element id and frame.
        const ProbeSkin::TProbeHit hit = ProbeSkin::Decode(ScreenPixel(window, 8, 8));
        return {hit.Id, hit.Frame};
    }
};

TEST_F(ButtonSkinTest, FramesFollowTheState)
{
    ShowAndSettle();
    Skin(button);
    HWND h = button->Handle();
    struct Case {
        const char* state;
        void (*enter)(ButtonSkinTest&, HWND);
        int frame;
    } const cases[] = {
        {"normal", [](ButtonSkinTest& t, HWND) { t.other->SetFocus(); }, 1},
        {"focused", [](ButtonSkinTest& t, HWND) { t.button->SetFocus(); }, 5},
        {"hot", [](ButtonSkinTest& t, HWND w) { t.other->SetFocus(); SendMessageW(w, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5)); }, 4},
        {"focused and hot", [](ButtonSkinTest& t, HWND w) { t.button->SetFocus(); SendMessageW(w, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5)); }, 4},
        {"pressed", [](ButtonSkinTest&, HWND w) { SendMessageW(w, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5)); }, 2},
        {"default", [](ButtonSkinTest& t, HWND) { t.other->SetFocus(); t.button->SetDefault(true); }, 5},
        {"disabled default", [](ButtonSkinTest& t, HWND) { t.other->SetFocus(); t.button->SetDefault(true); t.button->SetEnabled(false); }, 3},
    };
    for (const Case& c : cases) {
        // Every case starts from the normal state: not hot, enabled and not default.
        SendMessageW(h, WM_MOUSELEAVE, 0, 0);
        button->SetEnabled(true);
        button->SetDefault(false);
        PumpFor(10);
        c.enter(*this, h);
        // Hot cases are read right after the synthetic mouse move, with no pump in between.
        if (c.frame != 4)
            PumpFor(10);
        EXPECT_EQ(Frame(h), std::make_pair(kButtonsId, c.frame)) << c.state;
    }
}

TEST_F(ButtonSkinTest, CaptionIsDrawnInTheSkinsTextColours)
{
    ShowAndSettle();
    button->Font()->SetSize(14);
    button->Font()->SetStyle(TFontStyles() << fsBold);
    Skin(button);
    HWND h = button->Handle();
    other->SetFocus();
    PumpFor(20);
    const TDataSkinButton& element = *ProbeData().Buttons;
    // All three second colours must be given in the probe data, or the checks below would compare
    // against colours that were never set.
    ASSERT_TRUE(element.NormalColour2Given && element.MouseOverColour2Given && element.PressedColour2Given);
    EXPECT_TRUE(ShowsColour(h, ColorToRGB(element.NormalColour2))) << "normal";
    SendMessageW(h, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    EXPECT_TRUE(ShowsColour(h, ColorToRGB(element.MouseOverColour2))) << "hot";
    SendMessageW(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    EXPECT_TRUE(ShowsColour(h, ColorToRGB(element.PressedColour2))) << "pressed";
    SendMessageW(h, WM_MOUSELEAVE, 0, 0);
    other->SetFocus();
    button->SetEnabled(false);
    PumpFor(20);
    // A disabled caption is drawn in clBtnShadow, not in the skin's normal colour.
    EXPECT_TRUE(ShowsColour(h, ColorToRGB(clBtnShadow))) << "disabled";
    EXPECT_FALSE(ShowsColour(h, ColorToRGB(element.NormalColour2))) << "disabled";
}

TEST_F(ButtonSkinTest, BareButtonIsDrawnAndPostsItsCommand)
{
    ShowAndSettle();
    // 77 is the id the WM_COMMAND below must carry.
    HWND bare = BareButton(L"裸按钮", 77);
    auto* skin = new TSkinButton(nullptr);
    skin->Inithwnd(bare, &ProbeData(), nullptr, nullptr);
    PumpFor(20);
    EXPECT_EQ(Frame(bare), std::make_pair(kButtonsId, 1));

    ForeignHook hook;
    // The hook on the form catches the WM_COMMAND that the button sends to its parent.
    hook.saved = form->WindowProc;
    form->WindowProc = TWndMethod(&hook, &ForeignHook::Proc);
    // The press alone shows the pressed frame 2 at once.
    SendMessageW(bare, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    EXPECT_EQ(Frame(bare), std::make_pair(kButtonsId, 2));
    SendMessageW(bare, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    // The test name says the command is posted, so the pump is what delivers it to the hook.
    PumpFor(20);
    // The button's own identifier and window, as a click of the system's
    // button sends them (BN_CLICKED is 0).
    const std::vector<std::pair<WPARAM, LPARAM>> clicked{{MAKEWPARAM(77, BN_CLICKED), reinterpret_cast<LPARAM>(bare)}};
    // Exactly one command: the click must be reported once, with id, notification code and window.
    EXPECT_EQ(hook.commands, clicked);
    // hook is local and the form outlives the test, so the old WindowProc goes back.
    form->WindowProc = hook.saved;
    delete skin;
    DestroyWindow(bare);
}

TEST_F(ButtonSkinTest, NativeStateChangesAreOverpaintedAtOnce)
{
    ShowAndSettle();
    Skin(button);
    HWND h = button->Handle();
    other->SetFocus();
    PumpFor(20);
    // Each message asks the system button for a native state change: pressed for BM_SETSTATE,
    // focus cues shown for WM_UPDATEUISTATE. The skin must overpaint it at once, so frame 1 is
    // read without any pump.
    for (UINT msg : {UINT(BM_SETSTATE), UINT(WM_UPDATEUISTATE)}) {
        SendMessageW(h, msg, msg == BM_SETSTATE ? TRUE : MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
        EXPECT_EQ(Frame(h), std::make_pair(kButtonsId, 1)) << std::hex << msg;
        // Released again so that the next message starts from a button that is not pressed.
        SendMessageW(h, BM_SETSTATE, FALSE, 0);
    }
}

TEST_F(ButtonSkinTest, TimerOneOfTheButtonIsKilled)
{
    ShowAndSettle();
    Skin(button);
    // A real timer with id 1 exists before WM_TIMER arrives.
    SetTimer(button->Handle(), 1, 10, nullptr);
    SendMessageW(button->Handle(), WM_TIMER, 1, 0);
    // KillTimer fails because the skin has already killed timer 1 while handling WM_TIMER.
    EXPECT_FALSE(KillTimer(button->Handle(), 1));
}

// Clicks, Space and Enter, as the user gives them.
struct Clicks {
    int count = 0;
    // Matches the TNotifyEvent signature. The sender is ignored.
    void Click(TObject*) { ++count; }
};

TEST_F(ButtonSkinTest, ClickSpaceAndEnterFireOnClickOnce)
{
    Clicks clicks;
    button->OnClick = TNotifyEvent(&clicks, &Clicks::Click);
    ShowAndSettle();
    Skin(button);
    HWND h = button->Handle();

    // Real mouse input. The 150 ms pump lets the press, the release and the click all be handled.
    UserClick(h);
    PumpFor(150);
    EXPECT_EQ(clicks.count, 1) << "click";
    EXPECT_EQ(GetFocus(), h);
    // After the click the cursor is still over the button, so it shows the hot frame 4.
    EXPECT_EQ(Frame(h), std::make_pair(kButtonsId, 4)) << "hot after the click";

    clicks.count = 0;
    // Focus is given again so that the key goes to this button.
    button->SetFocus();
    UserKey(VK_SPACE);
    PumpFor(150);
    EXPECT_EQ(clicks.count, 1) << "space";

    clicks.count = 0;
    button->SetFocus();
    UserKey(VK_RETURN);
    PumpFor(150);
    EXPECT_EQ(clicks.count, 1) << "enter";
}

// ---- captions that read from the right ------------------------------------------------

// A skin that draws its control's caption through the shared image-and-
// caption routine, without an image.
class ImgCaptionSkin : public TSkinControl {
public:
    using TSkinControl::TSkinControl;

protected:
    // With no image (nullptr, index -1), the shared routine lays out and draws the caption alone.
    void DrawControl(HDC dc, const TRect& r) override
    {
        FillBG(dc, r);
        drawEnabled_ = true;
        DrawImgCaption(dc, r, nullptr, -1, GetStringProp(control_, "Caption"), 0);
    }
};

// Read from the right, the marks that open "!!Go" stand after the letters:
// the caption looks exactly as "Go!!" read from the left.
TEST_F(ControlSkinTest, RightToLeftCaptionsAreDrawnInTheirReadingOrder)
{
    ShowAndSettle();
    struct Case {
        const char* name;
        // Each factory skins the given button and returns the skin.
        TSkinControl* (*skin)(TButton*);
    } const cases[] = {
        {"push button",
         [](TButton* b) -> TSkinControl* {
             auto* skin = new TSkinButton(b);
             skin->Init(nullptr, &ProbeData(), nullptr, false);
             return skin;
         }},
        {"picture button",
         [](TButton* b) -> TSkinControl* {
             auto* skin = new TSkinBitButton(b);
             skin->Init(nullptr, &ProbeData(), nullptr, false);
             return skin;
         }},
        {"image and caption",
         [](TButton* b) -> TSkinControl* {
             auto* skin = new ImgCaptionSkin(b);
             skin->Init(nullptr, &ProbeData(), nullptr, false);
             return skin;
         }},
        {"menu button",
         [](TButton* b) -> TSkinControl* {
             auto* skin = new TSkinMenuButton(b);
             skin->Init(nullptr, &ProbeData(), nullptr, false);
             return skin;
         }},
    };
    // A fresh TBitBtn is built for each picture, so caption and BiDi mode never carry over, and it
    // is deleted after painting.
    auto paint = [this](const Case& c, const char* caption, TBiDiMode mode) {
        auto* target = new TBitBtn(form);
        target->SetParent(form);
        target->SetBounds(180, 20, 140, 40);
        target->SetCaption(caption);
        target->SetBiDiMode(mode);
        target->Font()->SetSize(14);
        // PaintedBySkin returns the pixels that the skin draws at the button's size.
        const SkinPicture pixels = PaintedBySkin(c.skin(target), target->Width(), target->Height());
        delete target;
        return pixels;
    };
    for (const Case& c : cases) {
        const SkinPicture fromRight = paint(c, "!!Go", bdRightToLeft);
        const SkinPicture reversed = paint(c, "Go!!", bdLeftToRight);
        // Guard: if both captions looked alike left to right, the equality below would prove
        // nothing.
        EXPECT_NE(paint(c, "!!Go", bdLeftToRight), reversed) << c.name << ": the two orders look different";
        EXPECT_EQ(fromRight, reversed) << c.name;
    }
}

// ---- captions in their font's plain style ------------------------------------------------

// A skin that draws its control's caption in the control's font through
// one of the shared caption routines (or, as a yardstick, straight with
// DrawText), and keeps whether the DC had its font back afterwards.
class FontCaptionSkin : public TSkinControl {
public:
    // Caption and ImageAndCaption are the shared routines under test. Plain draws straight with
    // DrawTextW as the yardstick.
    enum Routine { Caption, ImageAndCaption, Plain };
    FontCaptionSkin(TComponent* owner, Routine routine) : TSkinControl(owner), routine_(routine) {}
    // Set by DrawControl: true when the DC still had the control's font selected after the chosen
    // routine returned.
    bool FontKept = false;

protected:
    void DrawControl(HDC dc, const TRect& r) override
    {
        FillBG(dc, r);
        drawEnabled_ = true;
        // The cast reaches Font. control_ must be a TWinControl, as the TButtons used here are.
        const HFONT font = static_cast<TWinControl*>(control_)->Font()->Handle();
        const HGDIOBJ old = SelectObject(dc, font);
        const std::wstring text = GetStringProp(control_, "Caption");
        if (routine_ == Caption) {
            DrawCaption(dc, r, text, true, DT_CENTER);
        } else if (routine_ == ImageAndCaption) {
            DrawImgCaption(dc, r, nullptr, -1, text, 1);
        } else {
            RECT box{r.Left, r.Top, r.Right, r.Bottom};
            DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &box, DT_CENTER);
        }
        // Checked before the test restores the old font, so it reflects only what the routine did
        // to the DC.
        FontKept = GetCurrentObject(dc, OBJ_FONT) == font;
        SelectObject(dc, old);
    }

private:
    Routine routine_;
};

// Tab-set, tab and header captions are drawn in the plain style of the
// control's font: bold, italic, underline and strike-out stay off.
TEST_F(ControlSkinTest, CaptionsAreDrawnInThePlainStyleOfTheFont)
{
    ShowAndSettle();
    // Paints one caption with the given routine and font style on a fresh button. fontKept, when
    // given, receives the skin's FontKept.
    auto paint = [this](FontCaptionSkin::Routine routine, TFontStyles style, bool* fontKept = nullptr) {
        auto* target = new TButton(form);
        target->SetParent(form);
        target->SetBounds(180, 20, 140, 40);
        target->SetCaption("串口 Port");
        target->Font()->SetSize(14);
        target->Font()->SetStyle(style);
        auto* skin = new FontCaptionSkin(target, routine);
        skin->Init(nullptr, &ProbeData(), nullptr, false);
        const SkinPicture pixels = PaintedBySkin(skin, target->Width(), target->Height());
        if (fontKept)
            *fontKept = skin->FontKept;
        delete target;
        return pixels;
    };
    const TFontStyles styled = TFontStyles() << fsBold << fsItalic << fsUnderline << fsStrikeOut;
    // Guard: with plain DrawTextW the styled font must change the pixels, or the equalities below
    // would prove nothing.
    EXPECT_NE(paint(FontCaptionSkin::Plain, styled), paint(FontCaptionSkin::Plain, TFontStyles()))
        << "the styled font looks different";
    struct Case {
        const char* name;
        FontCaptionSkin::Routine routine;
    } const cases[] = {{"caption", FontCaptionSkin::Caption}, {"image and caption", FontCaptionSkin::ImageAndCaption}};
    for (const Case& c : cases) {
        bool fontKept = false;
        // The shared routines must drop bold, italic, underline and strike-out, so styled and
        // plain fonts paint the same.
        EXPECT_EQ(paint(c.routine, styled, &fontKept), paint(c.routine, TFontStyles())) << c.name;
        EXPECT_TRUE(fontKept) << c.name << ": the DC has its own font back";
    }
}

TEST_F(ButtonSkinTest, ManyAttachDetachCyclesLeaveNoHandles)
{
    ShowAndSettle();
    // One cycle covers both install paths: a class-library button made hot and painted, and a bare
    // button skinned and updated.
    auto cycle = [&] {
        auto* skin = Skin(button);
        SendMessageW(button->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
        skin->PaintControl(nullptr);
        delete skin;
        HWND bare = BareButton(L"bare");
        auto* bareSkin = new TSkinButton(nullptr);
        bareSkin->Inithwnd(bare, &ProbeData(), nullptr, nullptr);
        UpdateWindow(bare);
        delete bareSkin;
        DestroyWindow(bare);
    };
    // ExpectNoHandlesLeft runs cycle and judges whether it leaves handles behind.
    ExpectNoHandlesLeft(cycle);
}

}  // namespace

namespace {

// ---- the picture-button skin ---------------------------------------------------------------

TEST(GlyphLayoutRule, GlyphAndCaptionFollowLayoutMarginAndSpacing)
{
    // Each row holds client, glyph and caption sizes, layout, margin, spacing and centring,
    // followed by the expected glyph and text origins and the DrawText alignment.
    struct Case {
        const char* name;
        TPoint client, glyph, caption;
        int layout, margin, spacing;
        bool centred;
        TPoint glyphAt, textAt;
        UINT flags;
    } const cases[] = {
        {"left centred", {100, 30}, {16, 16}, {40, 13}, blGlyphLeft, -1, 4, false, {20, 7}, {40, 9}, DT_LEFT},
        {"left shared", {100, 30}, {16, 16}, {40, 13}, blGlyphLeft, -1, -1, false, {14, 7}, {44, 9}, DT_LEFT},
        {"left margin", {100, 30}, {16, 16}, {40, 13}, blGlyphLeft, 5, -1, false, {5, 7}, {40, 9}, DT_LEFT},
        {"alignment centre", {100, 30}, {16, 16}, {40, 13}, blGlyphLeft, 5, 4, true, {20, 7}, {40, 9}, DT_LEFT},
        {"right", {100, 30}, {16, 16}, {40, 13}, blGlyphRight, 5, 4, false, {79, 7}, {35, 9}, DT_RIGHT},
        {"top", {60, 60}, {16, 16}, {30, 13}, blGlyphTop, -1, 4, false, {22, 13}, {15, 33}, DT_CENTER},
        {"bottom", {60, 60}, {16, 16}, {30, 13}, blGlyphBottom, 3, 2, false, {22, 41}, {15, 26}, DT_CENTER},
        {"no caption", {100, 30}, {16, 16}, {0, 0}, blGlyphLeft, -1, 4, false, {42, 7}, {58, 15}, DT_LEFT},
    };
    // Worked from the left centred row: 16 + 4 + 40 = 60 wide in 100, so the glyph starts at (100
    // - 60) / 2 = 20, the text at 20 + 16 + 4 = 40, and the glyph Y is (30 - 16) / 2 = 7.
    for (const Case& c : cases) {
        // Left shared (margin and spacing -1): the free 100 - 16 - 40 = 44 is split about three
        // ways, 14 each, so the glyph is at 14 and the text at 14 + 16 + 14 = 44. When centred,
        // margin 5 is ignored and the glyph is at 20 as before.
        const TGlyphLayout at = LayoutGlyphCaption(c.client, c.glyph, c.caption, c.layout, c.margin, c.spacing,
                                                   c.centred);
        // Right: the glyph at 100 - 5 - 16 = 79 and the text at 79 - 4 - 40 = 35. Bottom: glyph Y
        // 60 - 3 - 16 = 41, text Y 41 - 2 - 13 = 26. No caption: the glyph is centred at (100 -
        // 16) / 2 = 42.
        EXPECT_EQ(at.Glyph.X, c.glyphAt.X) << c.name;
        EXPECT_EQ(at.Glyph.Y, c.glyphAt.Y) << c.name;
        EXPECT_EQ(at.Text.X, c.textAt.X) << c.name;
        EXPECT_EQ(at.Text.Y, c.textAt.Y) << c.name;
        EXPECT_EQ(at.TextFlags, c.flags) << c.name;
    }
}

// Two distinct colours, so a single pixel tells which of the two pictures is showing.
constexpr COLORREF kUpGlyph = RGB(200, 30, 40);
constexpr COLORREF kDisabledGlyph = RGB(60, 200, 30);

// Two 16 x 16 pictures (up, disabled), each with a key-coloured first column.
void FillGlyphs(TBitmap* strip)
{
    // 32 x 16 holds two 16 x 16 pictures side by side: up on the left, disabled on the right.
    strip->SetSize(32, 16);
    HDC dc = strip->Canvas()->Handle();
    // x % 16 == 0 picks columns 0 and 16, the first column of each picture, for the key colour.
    for (int x = 0; x < 32; ++x)
        for (int y = 0; y < 16; ++y)
            SetPixel(dc, x, y, x % 16 == 0 ? RGB(255, 0, 255) : x < 16 ? kUpGlyph : kDisabledGlyph);
}

class BitButtonSkinTest : public ControlSkinTest {
protected:
    void SetUp() override
    {
        ControlSkinTest::SetUp();
        bit = new TBitBtn(form);
        bit->SetParent(form);
        bit->SetBounds(180, 20, 120, 40);
        bit->SetCaption("Go");
        FillGlyphs(bit->Glyph());
        // Two pictures in the strip, so there is no down picture. Margin 4 puts the glyph 4 pixels
        // into the client area.
        bit->SetNumGlyphs(2);
        bit->SetMargin(4);
    }
    TBitBtn* bit = nullptr;
};

TEST_F(BitButtonSkinTest, GlyphPictureFollowsTheStateAndItsKeyIsSeeThrough)
{
    ShowAndSettle();
    auto* skin = new TSkinBitButton(bit);
    skin->Init(nullptr, &ProbeData(), nullptr, false);
    other->SetFocus();
    PumpFor(20);
    HWND h = bit->Handle();
    // Client area from (2, 2), 114 x 36: the glyph at (6, 12).
    EXPECT_EQ(ScreenPixel(h, 14, 20), kUpGlyph) << "up";
    // (6, 20) is the glyph's key column 0, so the skin's button picture shows through there.
    EXPECT_EQ(ProbeSkin::Decode(ScreenPixel(h, 6, 20)).Id, kButtonsId) << "key column";
    EXPECT_TRUE(ShowsColour(h, ColorToRGB(ProbeData().Buttons->NormalColour2))) << "caption";

    SendMessageW(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    EXPECT_EQ(ScreenPixel(h, 14, 20), kUpGlyph) << "pressed: no down picture in the strip";
    SendMessageW(h, WM_MOUSELEAVE, 0, 0);

    other->SetFocus();
    bit->SetEnabled(false);
    PumpFor(20);
    // Disabled shows the strip's second picture at the same pixel.
    EXPECT_EQ(ScreenPixel(h, 14, 20), kDisabledGlyph) << "disabled";
    EXPECT_FALSE(ShowsColour(h, kUpGlyph));
    // (60, 6) is on the button's own picture, which shows the disabled frame 3.
    EXPECT_EQ(ProbeSkin::Decode(ScreenPixel(h, 60, 6)).Frame, 3);
}

TEST_F(BitButtonSkinTest, ButtonWithoutGlyphDrawsItsCaptionAlone)
{
    // The strip is emptied before skinning, so the skin finds no glyph from the start.
    bit->Glyph()->SetSize(0, 0);
    ShowAndSettle();
    auto* skin = new TSkinBitButton(bit);
    skin->Init(nullptr, &ProbeData(), nullptr, false);
    other->SetFocus();
    PumpFor(20);
    EXPECT_FALSE(ShowsColour(bit->Handle(), kUpGlyph));
    EXPECT_TRUE(ShowsColour(bit->Handle(), ColorToRGB(ProbeData().Buttons->NormalColour2)));
}

}  // namespace

namespace {

// ---- the speed-button skin -------------------------------------------------------------------

class SpeedButtonSkinTest : public ControlSkinTest {
protected:
    void SetUp() override
    {
        ControlSkinTest::SetUp();
        speed = new TSpeedButton(form);
        speed->SetParent(form);
        speed->SetBounds(200, 120, 80, 30);
        speed->SetCaption("Run");
    }
    // A speed button has no window of its own. The skin attaches as a graphic control and is lent
    // sharedCanvas to paint through.
    TSkinSpeedButton* Skin()
    {
        auto* skin = new TSkinSpeedButton(speed);
        skin->InitGraphicControl(nullptr, &ProbeData(), &sharedCanvas);
        return skin;
    }
    // Element and frame at a point of the speed button, on its parent.
    std::pair<int, int> Frame()
    {
        // The button paints on its parent, so the pixel is read from the form's DC at the button's
        // position plus (8, 8).
        HDC dc = GetDC(form->Handle());
        const ProbeSkin::TProbeHit hit = ProbeSkin::Decode(GetPixel(dc, speed->Left() + 8, speed->Top() + 8));
        ReleaseDC(form->Handle(), dc);
        return {hit.Id, hit.Frame};
    }
    TSpeedButton* speed = nullptr;
    // Canvas lent to the skin. A test checks that the skin leaves it without a handle.
    TCanvas sharedCanvas;
};

TEST_F(SpeedButtonSkinTest, FramesFollowTheStateAndAFlatOneShowsOnlyItsBackground)
{
    ShowAndSettle();
    EXPECT_EQ(Skin()->State(), 1) << "installed";
    speed->Invalidate();
    PumpFor(20);
    EXPECT_EQ(Frame(), std::make_pair(kButtonsId, 1)) << "normal";
    // CM_MOUSEENTER and CM_MOUSELEAVE are sent directly, so no real cursor movement is needed.
    speed->Perform(CM_MOUSEENTER);
    EXPECT_EQ(Frame(), std::make_pair(kButtonsId, 4)) << "hot";
    speed->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    EXPECT_EQ(Frame(), std::make_pair(kButtonsId, 2)) << "pressed";
    speed->Perform(WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    EXPECT_EQ(Frame(), std::make_pair(kButtonsId, 4)) << "released";
    speed->Perform(CM_MOUSELEAVE);
    EXPECT_EQ(Frame(), std::make_pair(kButtonsId, 1)) << "left";
    // SetDown(true) keeps the pressed frame 2 without any mouse press.
    speed->SetDown(true);
    PumpFor(20);
    EXPECT_EQ(Frame(), std::make_pair(kButtonsId, 2)) << "down";
    speed->SetDown(false);
    speed->SetEnabled(false);
    PumpFor(20);
    EXPECT_EQ(Frame(), std::make_pair(kButtonsId, 3)) << "disabled";

    speed->SetEnabled(true);
    // Flat and at rest, the button shows no Buttons picture, only background, so the decoded Id is
    // 0.
    speed->SetFlat(true);
    PumpFor(20);
    EXPECT_EQ(Frame().first, 0) << "flat";
    speed->Perform(CM_MOUSEENTER);
    EXPECT_EQ(Frame(), std::make_pair(kButtonsId, 4)) << "flat and hot";
}

TEST_F(SpeedButtonSkinTest, PaintsIntoTheGivenDCAndKeepsNoneOfIt)
{
    ShowAndSettle();
    Skin();
    {
        PaintedPixels painted(form->Handle());
        EXPECT_EQ(ProbeSkin::Decode(painted.At(speed->Left() + 8, speed->Top() + 8)).Id, kButtonsId);
    }
    // After painting, the lent canvas holds no handle: the skin painted into the DC it was given
    // and kept none of it.
    EXPECT_FALSE(sharedCanvas.HandleAllocated());
    speed->Perform(CM_MOUSEENTER);
    EXPECT_EQ(Frame(), std::make_pair(kButtonsId, 4));
}

TEST_F(SpeedButtonSkinTest, HandingBackOnReleaseIsNotUndoneAgainByTheDestructor)
{
    ShowAndSettle();
    const TWndMethod original = speed->WindowProc;
    auto* skin = Skin();
    EXPECT_FALSE(speed->WindowProc == original);
    // CM_RELEASE alone hands the original WindowProc back.
    speed->Perform(CM_RELEASE);
    EXPECT_TRUE(speed->WindowProc == original);

    ForeignHook later;
    later.saved = speed->WindowProc;
    // A later hook on top. The destructor must not restore the original over it, since the
    // hand-back already happened.
    speed->WindowProc = TWndMethod(&later, &ForeignHook::Proc);
    delete skin;
    EXPECT_TRUE(speed->WindowProc == TWndMethod(&later, &ForeignHook::Proc));
    // later is local, so the original goes back before it is destroyed.
    speed->WindowProc = original;
}

TEST_F(SpeedButtonSkinTest, AUserClickFiresOnClickOnce)
{
    Clicks clicks;
    speed->OnClick = TNotifyEvent(&clicks, &Clicks::Click);
    ShowAndSettle();
    Skin();
    // Centre of the 80 x 30 button, converted to screen coordinates for real input.
    const TPoint centre = speed->ClientToScreen(TPoint(40, 15));
    UserClickAt(centre.X, centre.Y);
    PumpFor(150);
    EXPECT_EQ(clicks.count, 1);
}

// The application's mouse handler frees the skin while the button's own
// procedure runs: the skin touches nothing of itself afterwards.
TEST_F(SpeedButtonSkinTest, ASkinFreedByTheMouseHandlerIsNotTouchedAfterwards)
{
    ShowAndSettle();
    // Deletes the skin from inside OnMouseDown, while the skin is still handling WM_LBUTTONDOWN.
    struct Freer {
        TSkinControl* skin;
        void Down(TObject*, TMouseButton, TShiftState, int, int)
        {
            delete skin;
            skin = nullptr;
        }
    } freer{Skin()};
    speed->OnMouseDown = TMouseEvent(&freer, &Freer::Down);
    {
        // Watches blocks freed while the press is handled.
        FreedMemoryWatch watch;
        speed->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
        EXPECT_EQ(freer.skin, nullptr) << "the handler ran";
        // The freed skin's memory was kept for watching, which makes the write check below
        // meaningful.
        EXPECT_GT(watch.KeptBlocks(), 0);
        EXPECT_EQ(watch.WrittenBlocks(), 0) << "the freed skin was written to";
    }
    // The handler is removed before the release, so the up message that ends the press runs
    // without it.
    speed->OnMouseDown = TMouseEvent();
    speed->Perform(WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
}

}  // namespace
