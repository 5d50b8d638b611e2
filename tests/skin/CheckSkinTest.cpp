// Check-box and radio-button skins with the probe skin: which frame of the
// picture each state shows (read back off the screen), the caption, the
// box's place, controls that keep working by mouse and keyboard, and the
// controls of other libraries known only by their published properties.
#include "WinSubClassCheck.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "ExtCtrls.h"
#include "ProbePixels.h"
#include "StdCtrls.h"
#include "TypInfo.h"
#include "WinSkinData.h"
#include "WindowsTestSupport.h"

namespace {

// Hit decodes a screen pixel into an element id and a frame number. This id and kRadioId are
// compared with the id it returns.
constexpr int kCheckId = 12;  // the check-box picture in the probe skin's table
constexpr int kRadioId = 13;  // the radio-button picture

// Check boxes of other libraries, known only by what they publish.
class TCheckedOnlyBox : public TComponent {
    PLATFORM_CLASS(TCheckedOnlyBox, TComponent)
public:
    using TComponent::TComponent;
    // Public so the rule tests can set it directly. The published Checked property reads and
    // writes this same field.
    bool checked = false;
    static void Publish(TClassBuilder<TCheckedOnlyBox>& c)
    {
        // Only Checked is published, through the private getter and setter below.
        c.Property("Checked", &TCheckedOnlyBox::Checked, &TCheckedOnlyBox::SetChecked);
    }

private:
    bool Checked() const { return checked; }
    void SetChecked(bool v) { checked = v; }
};

class TDataFieldBox : public TCheckedOnlyBox {
    PLATFORM_CLASS(TDataFieldBox, TCheckedOnlyBox)
public:
    using TCheckedOnlyBox::TCheckedOnlyBox;
    static void Publish(TClassBuilder<TDataFieldBox>& c)
    {
        // DataField always reads "Flag" and ignores writes. In the rule table, a box with it
        // follows Checked until a BM_SETCHECK has been seen, and then follows the last set value.
        c.Property("DataField", &TDataFieldBox::DataField, &TDataFieldBox::SetDataField);
    }

private:
    AnsiString DataField() const { return "Flag"; }
    void SetDataField(const AnsiString&) {}
};

class TDataBindingBox : public TCheckedOnlyBox {
    PLATFORM_CLASS(TDataBindingBox, TCheckedOnlyBox)
public:
    using TCheckedOnlyBox::TCheckedOnlyBox;
    static void Publish(TClassBuilder<TDataBindingBox>& c)
    {
        // DataBinding always reads "x". Its table row expects frame 1 even while Checked is true
        // over a ticked window.
        c.Property("DataBinding", &TDataBindingBox::DataBinding, &TDataBindingBox::SetDataBinding);
    }

private:
    AnsiString DataBinding() const { return "x"; }
    void SetDataBinding(const AnsiString&) {}
};

PLATFORM_CLASS_INFO(TCheckedOnlyBox, TComponent)
PLATFORM_CLASS_INFO(TDataFieldBox, TCheckedOnlyBox)
PLATFORM_CLASS_INFO(TDataBindingBox, TCheckedOnlyBox)

// ---- the frame rules ------------------------------------------------------------------

TEST(CheckBoxFrameRule, StateCheckedDataFieldAndDisabledGiveTheFrame)
{
    // One control of each kind. Rows with a null control stand for a window known only by its
    // button state.
    TCheckBox stateBox(nullptr);
    TCheckedOnlyBox checkedOnly(nullptr);
    TDataFieldBox dataField(nullptr);
    TDataBindingBox dataBinding(nullptr);
    // Short names for the native button states used in the table.
    constexpr UINT ticked = BST_CHECKED, mixed = BST_INDETERMINATE, clear = BST_UNCHECKED;
    struct Case {
        const char* name;
        // Null, stateBox or one of the published-property boxes. Which one is given picks where
        // the tick state comes from.
        TObject* control;
        TCheckBoxState state;  // State of stateBox
        bool checked;          // Checked of the others
        UINT buttonState;
        // 0 where no BM_SETCHECK has been seen. In the DataField rows, 1 gives the clear frame and
        // 3 the indeterminate one, whatever Checked says.
        int lastSetCheck;
        bool enabled;
        // frames is the picture's frame count and frame is the 1-based frame expected. With 5
        // frames, bare windows expect clear 1, ticked 2, disabled clear 3, and 4 for disabled
        // ticked and for indeterminate, enabled or not.
        int frames, frame;
    } const cases[] = {
        {"bare clear", nullptr, cbUnchecked, false, clear, 0, true, 5, 1},
        {"bare ticked", nullptr, cbUnchecked, false, ticked, 0, true, 5, 2},
        {"bare disabled clear", nullptr, cbUnchecked, false, clear, 0, false, 5, 3},
        {"bare disabled ticked", nullptr, cbUnchecked, false, ticked, 0, false, 5, 4},
        {"bare indeterminate", nullptr, cbUnchecked, false, mixed, 0, true, 5, 4},
        {"bare disabled indeterminate", nullptr, cbUnchecked, false, mixed, 0, false, 5, 4},
        {"State clear over a ticked window", &stateBox, cbUnchecked, false, ticked, 0, true, 5, 1},
        {"State checked", &stateBox, cbChecked, false, clear, 0, true, 5, 2},
        {"State grayed", &stateBox, cbGrayed, false, mixed, 0, true, 5, 4},
        {"State disabled checked", &stateBox, cbChecked, false, ticked, 0, false, 5, 4},
        {"Checked only, clear", &checkedOnly, cbUnchecked, false, clear, 0, true, 5, 1},
        {"Checked only, ticked", &checkedOnly, cbUnchecked, true, clear, 0, true, 5, 2},
        {"Checked only, disabled clear", &checkedOnly, cbUnchecked, false, clear, 0, false, 5, 3},
        {"DataField before any BM_SETCHECK", &dataField, cbUnchecked, true, clear, 0, true, 5, 2},
        {"DataField clear by BM_SETCHECK", &dataField, cbUnchecked, true, clear, 1, true, 5, 1},
        {"DataField indeterminate by BM_SETCHECK", &dataField, cbUnchecked, false, clear, 3, true, 5, 4},
        {"DataBinding", &dataBinding, cbUnchecked, true, ticked, 0, true, 5, 1},
        {"12 frames clear", nullptr, cbUnchecked, false, clear, 0, true, 12, 1},
        {"12 frames ticked", nullptr, cbUnchecked, false, ticked, 0, true, 12, 5},
        {"12 frames disabled clear", nullptr, cbUnchecked, false, clear, 0, false, 12, 4},
        {"12 frames disabled ticked", nullptr, cbUnchecked, false, ticked, 0, false, 12, 8},
        {"12 frames indeterminate", nullptr, cbUnchecked, false, mixed, 0, true, 12, 9},
        {"12 frames disabled indeterminate", nullptr, cbUnchecked, false, mixed, 0, false, 12, 12},
        {"no frame past the picture", &stateBox, cbGrayed, false, clear, 0, false, 5, 5},
        // A picture without the disabled looks keeps the tick state.
        {"2 frames disabled clear", nullptr, cbUnchecked, false, clear, 0, false, 2, 1},
        {"2 frames disabled ticked", nullptr, cbUnchecked, false, ticked, 0, false, 2, 2},
        {"3 frames disabled ticked", nullptr, cbUnchecked, false, ticked, 0, false, 3, 2},
        {"2 frames indeterminate", nullptr, cbUnchecked, false, mixed, 0, true, 2, 2},
    };
    // With 12 frames the rows expect clear 1, disabled clear 4, ticked 5, disabled ticked 8,
    // indeterminate 9 and disabled indeterminate 12. With only 2 or 3 frames, a disabled box keeps
    // frame 1 or 2 by its tick state.
    for (const Case& c : cases) {
        // Runs for every row, even rows naming another control. In its own rows, State overrides
        // the window's state: cbUnchecked over a ticked window still gives frame 1.
        stateBox.SetState(c.state);
        // All three boxes share the row's Checked, so only the control the row names matters.
        checkedOnly.checked = dataField.checked = dataBinding.checked = c.checked;
        // The row name goes into the failure message to tell the rows apart.
        EXPECT_EQ(CheckBoxFrame(c.control, c.buttonState, c.lastSetCheck, c.enabled, c.frames), c.frame) << c.name;
    }
}

TEST(RadioButtonFrameRule, CheckedAndDisabledGiveTheFrame)
{
    // With 4 frames the rows expect clear 1, ticked 2, disabled clear 3 and disabled ticked 4.
    // With 8 frames they expect ticked 5, disabled clear 4 and disabled ticked 8. With 2 frames a
    // disabled button keeps its tick state.
    TRadioButton radio(nullptr);
    struct Case {
        const char* name;
        TObject* control;
        bool checked, ticked, enabled;
        int frames, frame;
    } const cases[] = {
        {"bare clear", nullptr, false, false, true, 4, 1},
        {"bare ticked", nullptr, false, true, true, 4, 2},
        {"bare disabled ticked", nullptr, false, true, false, 4, 4},
        {"Checked over a clear window", &radio, true, false, true, 4, 2},
        {"not Checked over a ticked window", &radio, false, true, true, 4, 1},
        {"disabled clear", &radio, false, false, false, 4, 3},
        {"8 frames ticked", nullptr, false, true, true, 8, 5},
        {"8 frames disabled clear", nullptr, false, false, false, 8, 4},
        {"8 frames disabled ticked", nullptr, false, true, false, 8, 8},
        {"2 frames disabled clear", nullptr, false, false, false, 2, 1},
        {"2 frames disabled ticked", nullptr, false, true, false, 2, 2},
    };
    for (const Case& c : cases) {
        // A named radio's Checked wins over the ticked argument. "Checked over a clear window"
        // expects frame 2, and its reverse expects frame 1.
        radio.SetChecked(c.checked);
        EXPECT_EQ(RadioButtonFrame(c.control, c.ticked, c.enabled, c.frames), c.frame) << c.name;
    }
}

// ---- on the screen -----------------------------------------------------------------------


// Element and frame of a pixel.
std::pair<int, int> Hit(COLORREF colour)
{
    // ProbeSkin::Decode turns the colour into an id and a frame. The pair lets EXPECT_EQ compare
    // both at once.
    const ProbeSkin::TProbeHit hit = ProbeSkin::Decode(colour);
    return {hit.Id, hit.Frame};
}

// Each test gets a fresh form holding a captioned check box and a second button that can take the
// focus away from it.
class CheckSkinTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        form = new TForm(Application);
        form->SetBounds(60, 60, 360, 260);
        form->SetCaption("选择");
        check = new TCheckBox(form);
        check->SetParent(form);
        check->SetBounds(20, 20, 140, 21);
        check->SetCaption("自动重连");
        // other serves as a place to move the focus, as the focus-rectangle test does.
        other = new TButton(form);
        other->SetParent(form);
        other->SetBounds(200, 180, 100, 30);
        other->SetCaption("Other");
    }
    void TearDown() override
    {
        // The form owns check and other, so deleting it frees them too. The pump then lets
        // messages left by the destroyed windows run before the next test.
        delete form;
        PumpFor(20);
    }
    void ShowAndSettle()
    {
        form->Show();
        // Foreground so that focus changes and key input reach this form. The 100 ms pump lets the
        // first painting finish before any pixel is read.
        SetForegroundWindow(form->Handle());
        PumpFor(100);
    }
    template <class Skin>
    Skin* Attach(TWinControl* control, TSkinData& data = ProbeData())
    {
        auto* skin = new Skin(control);
        // Only the skin data is passed. The pump lets the skin's first paint reach the screen,
        // since the checks read pixels back.
        skin->Init(nullptr, &data, nullptr, false);
        PumpFor(20);
        return skin;
    }
    // The box's centre: at the left edge, centred vertically.
    std::pair<int, int> BoxFrame(TWinControl* control, int left = 0)
    {
        // left + 6 is the middle column of a 13-pixel box starting at left. Pass Width() - 13 for
        // a box at the right edge.
        return Hit(ScreenPixel(control->Handle(), left + 6, control->Height() / 2));
    }

    TForm* form = nullptr;
    TCheckBox* check = nullptr;
    TButton* other = nullptr;
};

TEST_F(CheckSkinTest, CheckBoxShowsTheFrameOfItsState)
{
    ShowAndSettle();
    // AllowGrayed lets SetState(cbGrayed) hold, so the grayed rows can be drawn.
    check->SetAllowGrayed(true);
    auto* skin = Attach<TSkinCheckBox>(check);
    // Kind is 1 with a check-box picture to draw. The test with an empty picture expects 0.
    EXPECT_EQ(skin->Kind, 1);
    struct Case {
        TCheckBoxState state;
        bool enabled;
        int frame;
    } const cases[] = {
        {cbUnchecked, true, 1}, {cbChecked, true, 2}, {cbGrayed, true, 4},
        {cbUnchecked, false, 3}, {cbChecked, false, 4}, {cbGrayed, false, 4},
    };
    for (const Case& c : cases) {
        // Enabled is set before State, so each state is painted with the row's enabled look. The
        // expected frames are those of the 5-frame rule rows.
        check->SetEnabled(c.enabled);
        check->SetState(c.state);
        PumpFor(10);
        EXPECT_EQ(BoxFrame(check), std::make_pair(kCheckId, c.frame)) << c.state << " " << c.enabled;
    }
}

TEST_F(CheckSkinTest, CaptionIsDrawnInTheFontColourOrGreyWhenDisabled)
{
    // The font is changed before showing, so the first painting already uses it.
    check->Font()->SetColor(RGB(200, 20, 30));
    check->Font()->SetSize(12);
    ShowAndSettle();
    Attach<TSkinCheckBox>(check);
    HWND h = check->Handle();
    EXPECT_TRUE(ShowsColour(h, RGB(200, 20, 30)));
    // Width() - 2 lies right of the short caption, so this pixel must be the skin's csButtonFace
    // background.
    EXPECT_EQ(ScreenPixel(h, check->Width() - 2, 2), ColorToRGB(ProbeData().Colors[csButtonFace])) << "background";
    check->SetEnabled(false);
    PumpFor(20);
    // Once disabled, the caption loses its font colour and is drawn in clBtnShadow.
    EXPECT_FALSE(ShowsColour(h, RGB(200, 20, 30)));
    EXPECT_TRUE(ShowsColour(h, ColorToRGB(clBtnShadow)));
}

TEST_F(CheckSkinTest, FocusedCaptionGetsAFocusRectangleExceptOnMajorVersionSix)
{
    ShowAndSettle();
    Attach<TSkinCheckBox>(check);
    HWND h = check->Handle();
    const COLORREF face = ColorToRGB(ProbeData().Colors[csButtonFace]);
    // The caption's box starts 2 pixels right of the 13-pixel box; its
    // focus rectangle 2 pixels further left, on the background.
    auto frameColumn = [&] {
        // Counts the pixels in column 13 that differ from the background. A count of 0 means no
        // focus rectangle.
        int marked = 0;
        for (int y = 0; y < check->Height(); ++y)
            marked += ScreenPixel(h, 13, y) != face;
        return marked;
    };
    // IsVista is global. It is saved here and put back after the loop so that later tests see the
    // measured value.
    const bool measured = IsVista;
    for (bool notSix : {true, false}) {
        IsVista = notSix;
        // Focus goes to other first, so each pass starts with the caption unfocused and its column
        // clear.
        other->SetFocus();
        PumpFor(20);
        EXPECT_EQ(frameColumn(), 0) << notSix;
        check->SetFocus();
        PumpFor(20);
        // With IsVista true, the focused caption must mark more than 3 pixels of the column. With
        // it false, the column stays clear.
        if (notSix)
            EXPECT_GT(frameColumn(), 3);
        else
            EXPECT_EQ(frameColumn(), 0);
    }
    IsVista = measured;
}

TEST_F(CheckSkinTest, ClickAndSpaceToggleAndRepaint)
{
    int clicks = 0;
    // Counts OnClick calls through a member function bound as a TNotifyEvent.
    struct Counter {
        int* count;
        void Click(TObject*) { ++*count; }
    } counter{&clicks};
    check->OnClick = TNotifyEvent(&counter, &Counter::Click);
    ShowAndSettle();
    Attach<TSkinCheckBox>(check);
    HWND h = check->Handle();

    // The 150 ms pump covers the press, the release and the skin's repaint before the state is
    // read.
    UserClick(h);
    PumpFor(150);
    EXPECT_TRUE(check->Checked());
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(GetFocus(), h);
    // Frame 2 is the ticked frame. The click also moved the focus to the box.
    EXPECT_EQ(BoxFrame(check), std::make_pair(kCheckId, 2));

    // Space goes to the focused box, so it unticks and fires OnClick a second time.
    UserKey(VK_SPACE);
    PumpFor(150);
    EXPECT_FALSE(check->Checked());
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(BoxFrame(check), std::make_pair(kCheckId, 1));
}

TEST_F(CheckSkinTest, NativeStateChangesAreOverpaintedAtOnce)
{
    ShowAndSettle();
    Attach<TSkinCheckBox>(check);
    HWND h = check->Handle();
    // SendMessageW returns only once each message is handled, and no pump follows. So the skin's
    // frame must already be on the screen when the pixel is read.
    for (UINT msg : {UINT(BM_SETSTATE), UINT(WM_UPDATEUISTATE), UINT(WM_SETFOCUS)}) {
        // BM_SETSTATE TRUE gives the pushed look, WM_UPDATEUISTATE with UIS_CLEAR and
        // UISF_HIDEFOCUS clears the hidden-focus flag, and WM_SETFOCUS takes 0.
        SendMessageW(h, msg, msg == BM_SETSTATE ? TRUE : msg == WM_UPDATEUISTATE ? MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS) : 0, 0);
        // The box stays unticked through all three messages, so frame 1 is expected each time.
        EXPECT_EQ(BoxFrame(check), std::make_pair(kCheckId, 1)) << std::hex << msg;
        // Releases the pushed state so the next message starts from a normal button.
        SendMessageW(h, BM_SETSTATE, FALSE, 0);
    }
}

TEST_F(CheckSkinTest, LeftTextPutsTheBoxAtTheRightEdge)
{
    ShowAndSettle();
    HWND h = check->Handle();
    // BS_LEFTTEXT is set before the skin is attached, so the box is on the right from the skin's
    // first paint.
    SetWindowLongPtrW(h, GWL_STYLE, GetWindowLongPtrW(h, GWL_STYLE) | BS_LEFTTEXT);
    Attach<TSkinCheckBox>(check);
    check->SetChecked(true);
    PumpFor(20);
    // Width() - 13 is where the 13-pixel box starts at the right edge. The left edge then decodes
    // to id 0, not the check-box picture.
    EXPECT_EQ(BoxFrame(check, check->Width() - 13), std::make_pair(kCheckId, 2));
    EXPECT_EQ(BoxFrame(check).first, 0);
}

// Read from the right, "!!Go" beside the box looks as "Go!!" read from
// the left; beside a box at the right edge the caption also moves to the
// right, ending 2 pixels before the box.
TEST_F(CheckSkinTest, RightToLeftCaptionsReadInTheirOrder)
{
    const COLORREF red = RGB(200, 20, 30);
    check->Font()->SetColor(red);
    check->Font()->SetSize(14);
    check->SetBounds(20, 20, 160, 30);
    ShowAndSettle();
    HWND h = check->Handle();
    const LONG_PTR style = GetWindowLongPtrW(h, GWL_STYLE);
    // A fresh skin is made for each painting, after the caption, BiDiMode and style are set.
    // PaintedBySkin returns a control-sized picture, and the skin is deleted right after.
    auto paint = [&](const char* caption, TBiDiMode mode, bool leftText) {
        check->SetCaption(caption);
        check->SetBiDiMode(mode);
        SetWindowLongPtrW(h, GWL_STYLE, leftText ? style | BS_LEFTTEXT : style & ~BS_LEFTTEXT);
        auto* skin = new TSkinCheckBox(check);
        skin->Init(nullptr, &ProbeData(), nullptr, false);
        const SkinPicture picture = PaintedBySkin(skin, check->Width(), check->Height());
        delete skin;
        return picture;
    };
    const SkinPicture reversed = paint("Go!!", bdLeftToRight, false);
    // The two captions must look different from the left, or the right-to-left match below would
    // prove nothing.
    EXPECT_NE(paint("!!Go", bdLeftToRight, false), reversed) << "the two orders look different";
    EXPECT_EQ(paint("!!Go", bdRightToLeft, false), reversed);

    // BoxOf gives the rectangle covering the red caption pixels.
    const TRect fromLeft = paint("!!Go", bdLeftToRight, true).BoxOf(red);
    const TRect fromRight = paint("!!Go", bdRightToLeft, true).BoxOf(red);
    ASSERT_LT(fromRight.Left, fromRight.Right) << "the caption is drawn";
    // 13 for the box and 2 for the gap. With Width() 160 the caption must end between 142 and 145.
    const int textEnd = check->Width() - 13 - 2;
    EXPECT_LT(fromLeft.Left, 3) << "from the left it starts at the edge";
    EXPECT_LE(fromRight.Right, textEnd);
    EXPECT_GE(fromRight.Right, textEnd - 3) << "from the right it ends before the box";
    // Restores the style the lambda changed.
    SetWindowLongPtrW(h, GWL_STYLE, style);
}

TEST_F(CheckSkinTest, TagFiveThousandFiveHundredFiftyFiveShowsTheParentsBackground)
{
    // The form colour differs from the skin face, so the pixel shows whose background is drawn.
    form->SetColor(RGB(10, 150, 90));
    check->SetTag(5555);
    ShowAndSettle();
    auto* skin = Attach<TSkinCheckBox>(check);
    // Tag 5555 makes the skin transparent. The pixel right of the caption then shows the form
    // colour, while the box still shows frame 1.
    EXPECT_TRUE(skin->Transparent());
    EXPECT_EQ(ScreenPixel(check->Handle(), check->Width() - 2, 2), RGB(10, 150, 90));
    EXPECT_EQ(BoxFrame(check), std::make_pair(kCheckId, 1));
}

// A copy of the probe skin whose check-box or radio picture the test
// changes.
class OwnSkin {
public:
    // Loads its own TSkinData from the probe package, so pictures changed here leave ProbeData()
    // as it was.
    OwnSkin() { data.LoadFromFile(PROBE_PACKAGE); }
    // A picture of frames frames of 13 x 13, frame k in colour (k, 100, 200).
    static void Paint(TBitmap* picture, int frames)
    {
        // Frames sit side by side, 13 pixels each, so 12 frames make a 156 x 13 picture. Index k
        // gets red k + 1, so the 1-based frame n reads as RGB(n, 100, 200).
        picture->SetSize(13 * frames, 13);
        for (int k = 0; k < frames; ++k)
            FillColor(picture->Canvas()->Handle(), TRect(13 * k, 0, 13 * k + 13, 13), RGB(k + 1, 100, 200));
    }
    TSkinData data{nullptr};
};

TEST_F(CheckSkinTest, TwelveFramePictureKeepsItsFramesElsewhere)
{
    OwnSkin skin;
    OwnSkin::Paint(skin.data.Buttons->CheckMap.get(), 12);
    // CheckFrame is set to the picture's frame count, 12, so the 12-frame rule applies.
    skin.data.Buttons->CheckFrame = 12;
    check->SetAllowGrayed(true);
    ShowAndSettle();
    Attach<TSkinCheckBox>(check, skin.data);
    // Clear 1, checked 5 and grayed 9, as in the 12-frame rule rows. The red part of the pixel is
    // the frame number.
    for (auto [state, frame] : {std::pair{cbUnchecked, 1}, std::pair{cbChecked, 5}, std::pair{cbGrayed, 9}}) {
        check->SetState(state);
        PumpFor(10);
        EXPECT_EQ(ScreenPixel(check->Handle(), 6, check->Height() / 2), RGB(frame, 100, 200)) << state;
    }
}

// Without the picture the control paints itself; a skin change that brings
// it has the skin paint the whole control again, its background and
// caption too, not only the box over the control's own painting.
TEST_F(CheckSkinTest, WithoutACheckBoxPictureTheControlPaintsItselfUntilASkinChangeBringsIt)
{
    OwnSkin skin;
    // With an empty picture, the skin attaches with Kind 0.
    skin.data.Buttons->CheckMap->SetSize(0, 0);
    ShowAndSettle();
    auto* attached = Attach<TSkinCheckBox>(check, skin.data);
    EXPECT_EQ(attached->Kind, 0);
    check->SetChecked(true);
    PumpFor(20);
    const COLORREF face = ColorToRGB(skin.data.Colors[csButtonFace]);
    // No skin background anywhere and no probe id at the box: the control has painted itself.
    EXPECT_FALSE(ShowsColour(check->Handle(), face));
    EXPECT_EQ(BoxFrame(check).first, 0);

    // A 4-frame picture followed by SkinChange. Kind becomes 1 and the skin repaints the whole
    // control.
    OwnSkin::Paint(skin.data.Buttons->CheckMap.get(), 4);
    skin.data.Buttons->CheckFrame = 4;
    attached->SkinChange();
    PumpFor(20);
    EXPECT_EQ(attached->Kind, 1);
    EXPECT_EQ(ScreenPixel(check->Handle(), check->Width() - 2, 2), face) << "the skin's background";
    // Ticked with 4 frames shows frame 2, read as RGB(2, 100, 200).
    EXPECT_EQ(ScreenPixel(check->Handle(), 6, check->Height() / 2), RGB(2, 100, 200)) << "the box, ticked";
}

TEST_F(CheckSkinTest, BareCheckBoxGetsTheBoxOverItsOwnPainting)
{
    ShowAndSettle();
    // A plain Win32 button with no VCL control. BS_AUTOCHECKBOX makes it toggle its own check when
    // clicked.
    HWND bare = CreateWindowExW(0, L"button", L"bare", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, 20, 80, 120, 20,
                                form->Handle(), nullptr, nullptr, nullptr);
    auto* skin = new TSkinCheckBox(nullptr);
    // Inithwnd attaches the skin to the window handle alone.
    skin->Inithwnd(bare, &ProbeData(), nullptr, nullptr);
    // UpdateWindow paints at once, so the box can be read without a pump.
    UpdateWindow(bare);
    // Kind is 0, yet the skin's box is drawn over the button's own painting, frame 1 while
    // unticked.
    EXPECT_EQ(skin->Kind, 0);
    EXPECT_EQ(Hit(ScreenPixel(bare, 6, 10)), std::make_pair(kCheckId, 1));
    UserClick(bare);
    PumpFor(150);
    EXPECT_EQ(SendMessageW(bare, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(Hit(ScreenPixel(bare, 6, 10)), std::make_pair(kCheckId, 2));
    EXPECT_EQ(skin->CheckState(), 2) << "the system box checks itself with BM_SETCHECK";
    // The skin is deleted before the window it draws on is destroyed.
    delete skin;
    DestroyWindow(bare);
}

// ---- radio buttons -------------------------------------------------------------------------

class RadioSkinTest : public CheckSkinTest {
protected:
    // Adds a radio group of three items beside the check box, with item 0 selected.
    void SetUp() override
    {
        CheckSkinTest::SetUp();
        group = new TRadioGroup(form);
        group->SetParent(form);
        group->SetBounds(180, 10, 150, 110);
        group->SetCaption("波特率");
        group->Items()->Add("9600");
        group->Items()->Add("57600");
        group->Items()->Add("115200");
        group->SetItemIndex(0);
    }
    void SkinGroup()
    {
        // Each of the group's buttons gets its own skin with the probe data.
        for (int i = 0; i < group->ButtonCount(); ++i)
            Attach<TSkinRadioButton>(group->Buttons(i));
    }
    // Only the frame number. The id is checked in the first radio test.
    int Frame(int button) { return BoxFrame(group->Buttons(button)).second; }
    TRadioGroup* group = nullptr;
};

TEST_F(RadioSkinTest, ButtonsShowCheckedClearAndDisabledFrames)
{
    ShowAndSettle();
    SkinGroup();
    // Item 0 is selected, so frame 2; item 1 is clear, so frame 1. Once disabled they become 4 and
    // 3.
    EXPECT_EQ(BoxFrame(group->Buttons(0)), std::make_pair(kRadioId, 2));
    EXPECT_EQ(BoxFrame(group->Buttons(1)), std::make_pair(kRadioId, 1));
    group->Buttons(0)->SetEnabled(false);
    group->Buttons(1)->SetEnabled(false);
    PumpFor(20);
    EXPECT_EQ(Frame(0), 4);
    EXPECT_EQ(Frame(1), 3);
}

TEST_F(RadioSkinTest, ClickSelectsOneAndArrowKeysMoveTheChoice)
{
    int clicks = 0;
    struct Counter {
        int* count;
        void Click(TObject*) { ++*count; }
    } counter{&clicks};
    group->OnClick = TNotifyEvent(&counter, &Counter::Click);
    ShowAndSettle();
    SkinGroup();

    // The click selects item 2 and fires the group's OnClick once. Item 0 goes back to frame 1.
    UserClick(group->Buttons(2)->Handle());
    PumpFor(150);
    EXPECT_EQ(group->ItemIndex(), 2);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(Frame(0), 1);
    EXPECT_EQ(Frame(2), 2);

    // VK_UP moves the focus to item 1 and selects it, the second OnClick. VK_DOWN then brings the
    // choice back to 2, the third.
    UserKey(VK_UP);
    PumpFor(150);
    EXPECT_EQ(GetFocus(), group->Buttons(1)->Handle());
    EXPECT_EQ(group->ItemIndex(), 1);
    EXPECT_EQ(Frame(1), 2);
    EXPECT_EQ(Frame(2), 1);

    UserKey(VK_DOWN);
    PumpFor(150);
    EXPECT_EQ(group->ItemIndex(), 2);
    EXPECT_EQ(clicks, 3);
}

TEST_F(RadioSkinTest, EightFramePictureKeepsItsFramesElsewhere)
{
    OwnSkin skin;
    // An 8-frame radio picture, with RadioFrame set to match.
    OwnSkin::Paint(skin.data.Buttons->RadioMap.get(), 8);
    skin.data.Buttons->RadioFrame = 8;
    ShowAndSettle();
    for (int i = 0; i < group->ButtonCount(); ++i)
        Attach<TSkinRadioButton>(group->Buttons(i), skin.data);
    group->Buttons(1)->SetEnabled(false);
    PumpFor(20);
    HWND checked = group->Buttons(0)->Handle(), disabled = group->Buttons(1)->Handle();
    // The checked, enabled button 0 shows frame 5 and the disabled, clear button 1 shows frame 4,
    // as in the 8-frame rule rows.
    EXPECT_EQ(ScreenPixel(checked, 6, group->Buttons(0)->Height() / 2), RGB(5, 100, 200));
    EXPECT_EQ(ScreenPixel(disabled, 6, group->Buttons(1)->Height() / 2), RGB(4, 100, 200));
}

}  // namespace
