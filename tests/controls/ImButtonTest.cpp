// The image button: its looks in each state, glyph frames, hover
// animation, shape, transparency and owner drawing.
#include "ImButton.h"

#include "ControlsTestSupport.h"
#include "StdCtrls.h"
#include "TypInfo.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

constexpr TColor kRed = 0x0000FF;
constexpr TColor kGreen = 0x00FF00;
constexpr TColor kBlue = 0xFF0000;
constexpr TColor kYellow = 0x00FFFF;
constexpr TColor kKey = 0xFF00FF;

TColor Rgb3(int r, int g, int b) { return static_cast<TColor>(RGB(r, g, b)); }

// A strip of 8 x 8 frames in the given colours, each with a bottom row of
// the key colour (the bottom-left pixel is the transparent colour).
std::unique_ptr<TBitmap> Strip(std::vector<TColor> colours)
{
    // Each colour takes an 8 pixel wide column, so x / 8 picks the frame: with four colours the
    // strip is 32 wide and x = 17 falls in frame 2. Row 7 of every frame is the key colour,
    // whatever the frame's own colour.
    return MakeBitmap(8 * static_cast<int>(colours.size()), 8,
                      [&](int x, int y) { return y == 7 ? kKey : colours[static_cast<std::size_t>(x / 8)]; });
}

// A 60 x 24 button without caption on a shown form, drawn on demand into
// a memory bitmap through the owner-draw path with a chosen item state.
// An edit away from it holds the focus, so that the button is not drawn
// as the focused, default one.
class Button : public ShownForm {
protected:
    // The edit is made before the button and the form is shown before the memory DC exists. The DC
    // therefore plays no part in what the window paints on screen, and tests read only what Draw
    // puts into it.
    void SetUp() override
    {
        ShownForm::SetUp();
        auto* focusHolder = new TEdit(form);
        focusHolder->SetParent(form);
        focusHolder->SetBounds(150, 150, 60, 21);
        button = new TImButton(form);
        button->SetParent(form);
        button->SetBounds(20, 20, 60, 24);
        button->SetCaption("");
        ShowAndSettle();
        HDC screen = GetDC(nullptr);
        // The bitmap is made compatible with the screen DC, not with the new memory DC. A fresh
        // memory DC holds a 1 x 1 monochrome bitmap, and a bitmap compatible with it would be
        // monochrome, so GetPixel could not return the colours the tests expect.
        dc = CreateCompatibleDC(screen);
        bitmap = CreateCompatibleBitmap(screen, 60, 24);
        ReleaseDC(nullptr, screen);
        // The DC's first bitmap is kept so that TearDown can select it back. A bitmap must not be
        // deleted while it is still selected into a DC.
        old = SelectObject(dc, bitmap);
    }
    void TearDown() override
    {
        // The order is select back, then delete the bitmap, then delete the DC. Deleting the
        // bitmap first would destroy an object that is still selected.
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
        ShownForm::TearDown();
    }
    // Each drawing starts from a black 60 x 24 field, so any pixel the button leaves untouched
    // reads black. The zero-height case relies on this. CN_DRAWITEM goes straight to the button,
    // not through the parent's WM_DRAWITEM routing. An itemState of 0 means neither selected nor
    // focused.
    void Draw(UINT itemState = 0)
    {
        RECT fill{0, 0, 60, 24};
        FillRect(dc, &fill, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        DRAWITEMSTRUCT item{};
        item.CtlType = ODT_BUTTON;
        item.hwndItem = button->Handle();
        item.hDC = dc;
        item.rcItem = {0, 0, 60, 24};
        item.itemState = itemState;
        button->Perform(CN_DRAWITEM, 0, reinterpret_cast<LPARAM>(&item));
    }
    // Pixels are read from the memory DC, so whatever the real window paints on screen cannot
    // change the result.
    COLORREF At(int x, int y) const { return GetPixel(dc, x, y); }
    TImButton* button = nullptr;
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ old = nullptr;
};

// These are test-side names only. Each test maps them to a mouse-enter notice, an owner-draw
// item-state flag or a button property.
enum State { Plain, Hot, Pushed, Focused, Default, Disabled };

// Each probe checks one pixel: a look, a state, a point in the 60 x 24 drawing and the colour
// expected there.
struct LookProbe {
    TImBtnKind Look;
    State In;
    int X, Y;
    TColor Expected;
};

class ButtonLooks : public Button, public ::testing::WithParamInterface<LookProbe> {};

TEST_P(ButtonLooks, DrawTheFrameAndFaceOfTheState)
{
    const LookProbe& p = GetParam();
    button->fSetLooks(p.Look);
    UINT itemState = 0;
    // Hot comes from the mouse-enter notice, and Pushed and Focused only from the item state
    // passed to Draw. Default and Disabled come from properties. Plain changes nothing.
    switch (p.In) {
    case Hot: button->Perform(CM_MOUSEENTER); break;
    case Pushed: itemState = ODS_SELECTED; break;
    case Focused: itemState = ODS_FOCUS; break;
    case Default: button->SetDefault(true); break;
    case Disabled: button->SetEnabled(false); break;
    default: break;
    }
    Draw(itemState);
    // The parameters are not printable, so the message spells out the look, the state and the
    // point of a failing probe.
    EXPECT_EQ(At(p.X, p.Y), Rgb(p.Expected)) << "look " << int(p.Look) << " state " << int(p.In) << " at " << p.X << "," << p.Y;
}

// These are the dark and light shades of the normal raised bevel: kDark on the outer bottom-right
// edge, kLight on the inner top-left edge.
const TColor kDark = Rgb3(64, 64, 64);
const TColor kLight = Rgb3(223, 223, 223);

// The points (0,0) and (59,23) are the outer corners, (1,1) and (58,22) the inner ring, and
// (30,12) the centre of the face. For example, a pushed normal button swaps the outer corners:
// (0,0) goes from white to kDark and (59,23) from kDark to white.
INSTANTIATE_TEST_SUITE_P(Table, ButtonLooks, ::testing::Values(
    // Raised bevels, pressed in when pushed, a frame ring for focus or default.
    LookProbe{ibkNormal, Plain, 0, 0, clWhite}, LookProbe{ibkNormal, Plain, 59, 23, kDark},
    LookProbe{ibkNormal, Plain, 1, 1, kLight}, LookProbe{ibkNormal, Plain, 58, 22, clGray},
    LookProbe{ibkNormal, Plain, 30, 12, clBtnFace}, LookProbe{ibkNormal, Hot, 0, 0, clWhite},
    LookProbe{ibkNormal, Pushed, 0, 0, kDark}, LookProbe{ibkNormal, Pushed, 59, 23, clWhite},
    LookProbe{ibkNormal, Pushed, 1, 1, clGray}, LookProbe{ibkNormal, Focused, 0, 0, clWindowFrame},
    LookProbe{ibkNormal, Focused, 1, 1, clWhite}, LookProbe{ibkNormal, Focused, 2, 2, kLight},
    LookProbe{ibkNormal, Default, 59, 23, clWindowFrame}, LookProbe{ibkNormal, Disabled, 0, 0, clWhite},
    // Flat: a bevel only while hot or pushed, otherwise all face.
    LookProbe{ibkFlat, Plain, 0, 0, clBtnFace}, LookProbe{ibkFlat, Hot, 0, 0, clWhite},
    LookProbe{ibkFlat, Hot, 59, 23, clGray}, LookProbe{ibkFlat, Pushed, 0, 0, clGray},
    LookProbe{ibkFlat, Pushed, 59, 23, clWhite}, LookProbe{ibkFlat, Focused, 0, 0, clBtnFace},
    LookProbe{ibkFlat, Pushed, 30, 12, clBtnFace},
    // Bevel-flat: one bevel, a ring for focus.
    LookProbe{ibkBevelFlat, Plain, 0, 0, clWhite}, LookProbe{ibkBevelFlat, Plain, 59, 23, clGray},
    LookProbe{ibkBevelFlat, Pushed, 0, 0, clGray}, LookProbe{ibkBevelFlat, Focused, 0, 0, clWindowFrame},
    LookProbe{ibkBevelFlat, Focused, 1, 1, clWhite}, LookProbe{ibkBevelFlat, Plain, 30, 12, clBtnFace},
    // Ultra-flat: its own colour set, navy ring for focus or default.
    LookProbe{ibkUltraFlat, Plain, 0, 0, clWindowFrame}, LookProbe{ibkUltraFlat, Plain, 30, 12, clBtnFace},
    LookProbe{ibkUltraFlat, Hot, 30, 12, Rgb3(192, 200, 240)}, LookProbe{ibkUltraFlat, Pushed, 30, 12, Rgb3(181, 181, 181)},
    LookProbe{ibkUltraFlat, Focused, 0, 0, clNavy}, LookProbe{ibkUltraFlat, Default, 1, 1, clNavy},
    LookProbe{ibkUltraFlat, Disabled, 30, 12, clBtnFace},
    // XP: gradient face, border and state lines.
    LookProbe{ibkWindowsXP, Plain, 0, 0, Rgb3(0, 60, 116)}, LookProbe{ibkWindowsXP, Plain, 30, 12, Rgb3(246, 245, 242)},
    LookProbe{ibkWindowsXP, Plain, 30, 22, Rgb3(214, 208, 197)}, LookProbe{ibkWindowsXP, Plain, 1, 1, Rgb3(85, 125, 162)},
    LookProbe{ibkWindowsXP, Hot, 1, 5, Rgb3(239, 214, 155)}, LookProbe{ibkWindowsXP, Hot, 30, 1, Rgb3(255, 233, 216)},
    LookProbe{ibkWindowsXP, Pushed, 30, 12, Rgb3(228, 227, 220)}, LookProbe{ibkWindowsXP, Focused, 30, 1, Rgb3(206, 231, 255)},
    LookProbe{ibkWindowsXP, Disabled, 30, 12, Rgb3(246, 245, 242)}));

struct GlyphProbe {
    State In;
    TColor Expected;
};

// The glyph probes use the same drawing fixture as the look probes, with one expected colour per
// state.
class ButtonGlyphs : public Button, public ::testing::WithParamInterface<GlyphProbe> {};

// Frames 0..3: red, green, blue, yellow. No caption: the glyph sits at
// (25, 8), one pixel further when pushed.
TEST_P(ButtonGlyphs, ShowTheFrameOfTheState)
{
    // The strip's frames, in order, are red, green, blue and yellow, so the expected colour of
    // each state names the frame that was chosen.
    button->Picture()->SetGraphic(Strip({kRed, kGreen, kBlue, kYellow}).get());
    switch (GetParam().In) {
    case Hot: button->Perform(CM_MOUSEENTER); break;
    case Disabled: button->SetEnabled(false); break;
    default: break;
    }
    // A pushed button moves the glyph one row down. At (25, 8) an 8 x 8 frame covers rows 8..15,
    // with the key colour on row 15. Pushed, it covers rows 9..16 with the key on row 16, which is
    // why the key check adds the shift.
    Draw(GetParam().In == Pushed ? ODS_SELECTED : 0);
    int shift = GetParam().In == Pushed ? 1 : 0;
    // Column 28 and row 11 lie inside the frame's coloured rows both before and after the shift.
    EXPECT_EQ(At(28, 11), Rgb(GetParam().Expected));
    EXPECT_EQ(At(28, 15 + shift), Rgb(clBtnFace)) << "the key colour shows the face";
}

// The table gives the frame order: plain shows frame 0, disabled frame 1, pushed frame 2 and hot
// frame 3.
INSTANTIATE_TEST_SUITE_P(Frames, ButtonGlyphs, ::testing::Values(
    GlyphProbe{Plain, kRed}, GlyphProbe{Disabled, kGreen}, GlyphProbe{Pushed, kBlue}, GlyphProbe{Hot, kYellow}));

TEST_F(Button, CaptionTakesTheHotTextColourAndIsEtchedWhenDisabled)
{
    // Text is smoothed: count the pixels near the colour.
    auto count = [&](TColor colour) {
        // A pixel counts when the sum of its three channel differences from the wanted colour is
        // under 60. For example, (250, 10, 5) against (255, 0, 0) gives 5 + 10 + 5 = 20, which
        // counts. The comparison's bool adds 0 or 1 to n.
        COLORREF want = Rgb(colour);
        int n = 0;
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 60; ++x) {
                COLORREF got = At(x, y);
                n += std::abs(GetRValue(got) - GetRValue(want)) + std::abs(GetGValue(got) - GetGValue(want)) +
                         std::abs(GetBValue(got) - GetBValue(want)) < 60;
            }
        return n;
    };
    // Three W's at a 16 pixel font height give enough text pixels for the thresholds of 10 below.
    button->SetCaption("WWW");
    button->Font()->SetHeight(-16);
    button->fSetLooks(ibkFlat);
    // A face far from every colour the text may take.
    button->SetColor(clNavy);
    button->SetHotTextColor(kRed);
    Draw();
    // Before the hover, the hot text colour must not appear at all, and the text shows as black.
    EXPECT_EQ(count(kRed), 0);
    EXPECT_GT(count(clBlack), 10);
    button->Perform(CM_MOUSEENTER);
    Draw();
    EXPECT_GT(count(kRed), 10);
    // The pointer is still in from the enter notice, yet a disabled button drops the hot colour
    // and draws the caption etched, in highlight and shadow.
    button->SetEnabled(false);
    Draw();
    EXPECT_EQ(count(kRed), 0) << "a disabled button shows no hot text";
    EXPECT_GT(count(clBtnHighlight), 10);
    EXPECT_GT(count(clBtnShadow), 10);
}

// The frame sits at (25, 8), so the square's pixels 2..5 land on columns 27..30 and rows 10..13,
// in the shadow colour. The highlight is offset one pixel down and right, so (31, 14) is
// highlight. (26, 9) lies outside both and shows the face.
TEST_F(Button, OneFrameDisabledGlyphIsEmbossed)
{
    // A black 4 x 4 square at (2, 2) of an 8 x 8 frame.
    button->Picture()->SetGraphic(
        MakeBitmap(8, 8, [](int x, int y) { return x >= 2 && x < 6 && y >= 2 && y < 6 ? clBlack : kKey; }).get());
    button->SetEnabled(false);
    Draw();
    EXPECT_EQ(At(27, 10), Rgb(clBtnShadow));
    EXPECT_EQ(At(30, 13), Rgb(clBtnShadow));
    EXPECT_EQ(At(31, 14), Rgb(clBtnHighlight));
    EXPECT_EQ(At(26, 9), Rgb(clBtnFace));
}

TEST_F(Button, MissingOrFlatPicturesAndAFlatButtonDrawNoGlyph)
{
    // The full-picture look with no picture falls back to the normal drawing: the face shows at
    // the centre even when pushed.
    button->fSetLooks(ibkFullPicture);
    Draw(ODS_SELECTED);
    EXPECT_EQ(At(30, 12), Rgb(clBtnFace)) << "no picture: the normal drawing";
    auto zeroHigh = std::make_unique<TBitmap>();
    // A 16 x 0 bitmap yields no frame to draw: the button draws as normal and raised, and no glyph
    // appears.
    zeroHigh->SetSize(16, 0);
    button->Picture()->SetGraphic(zeroHigh.get());
    Draw();
    EXPECT_EQ(At(0, 0), Rgb(clWhite)) << "a picture of no height: the normal drawing, raised";
    EXPECT_EQ(At(28, 11), Rgb(clBtnFace)) << "and no glyph";

    // A button of no height has no frame height to cut the full picture
    // by: it draws nothing (Draw leaves black where nothing is drawn).
    button->Picture()->SetGraphic(Strip({kRed, kGreen}).get());
    // Draw still passes a 60 x 24 item rectangle, but the button's own height of 0 is what the
    // full-picture look cuts by.
    button->SetHeight(0);
    Draw();
    EXPECT_EQ(At(0, 0), Rgb(clBlack));
    EXPECT_EQ(At(30, 12), Rgb(clBlack));

    // The normal look cuts frames by the picture's height: the pushed
    // frame (2) is beyond the strip's two, so frame 0 (red) is drawn,
    // centred on the button's zero height (glyph rows -4..3, pushed -3..4).
    button->fSetLooks(ibkNormal);
    Draw(ODS_SELECTED);
    EXPECT_EQ(At(0, 0), Rgb(kDark)) << "pushed in";
    EXPECT_EQ(At(28, 2), Rgb(kRed));
    // Pushed, the glyph covers rows -3..4, and its key row 7 lands on -3 + 7 = 4.
    EXPECT_EQ(At(28, 4), Rgb(clBtnFace)) << "the key row shows the face";
}

// The picture is 48 rows high, so frame height equals the button height of 24. Frame 0 is rows
// 0..23 (red) and frame 1 rows 24..47 (blue), and the disabled state picks frame 1.
TEST_F(Button, FullPictureStretchesTheStateFrameOverTheButton)
{
    // Two 60 x 24 frames stacked: red above blue.
    button->Picture()->SetGraphic(MakeBitmap(60, 48, [](int, int y) { return y < 24 ? kRed : kBlue; }).get());
    button->fSetLooks(ibkFullPicture);
    // Switching to the full-picture look leaves FocusRect off.
    EXPECT_FALSE(button->FocusRect());
    Draw();
    EXPECT_EQ(At(0, 0), Rgb(kRed));
    EXPECT_EQ(At(59, 23), Rgb(kRed));
    button->SetEnabled(false);
    Draw();
    EXPECT_EQ(At(30, 12), Rgb(kBlue));
}

// With ibsHot | ibsAnimated, an animation present and 3 as the third argument, each call returns
// the counter's frame and advances the counter, wrapping at 3. Seven calls give 0, 1, 2, 0, 1, 2,
// 0 and leave the counter at 1.
TEST(ImGlyphChoice, AnimationCounterRunsThroughTheFramesAndWraps)
{
    int counter = 0;
    std::vector<int> frames;
    for (int i = 0; i < 7; ++i)
        frames.push_back(ChooseImGlyph(ibsHot | ibsAnimated, true, 3, 4, counter).Frame);
    EXPECT_EQ(frames, (std::vector<int>{0, 1, 2, 0, 1, 2, 0}));
    EXPECT_EQ(counter, 1);

    struct Case {
        int State;
        bool HasAnimation;
        int PictureFrames;
        bool Animation;
        int Frame;
    };
    // Without both the animated flag and an animation, the frame comes from the state. Disabled
    // gives frame 1 and wins over pushed and hot. Pushed gives frame 2 and wins over hot. Hot
    // alone gives frame 3. A frame beyond the picture's count falls back to 0: disabled with 1
    // frame, or pushed with 2.
    for (const Case& c : {Case{0, false, 4, false, 0}, Case{ibsDisabled | ibsPushed | ibsHot, false, 4, false, 1},
                          Case{ibsPushed | ibsHot, false, 4, false, 2}, Case{ibsHot, false, 4, false, 3},
                          Case{ibsHot | ibsAnimated, false, 4, false, 3}, Case{ibsHot, true, 4, false, 3},
                          Case{ibsDisabled, false, 1, false, 0}, Case{ibsPushed, false, 2, false, 0}}) {
        int n = 5;
        TImGlyphChoice choice = ChooseImGlyph(c.State, c.HasAnimation, 3, c.PictureFrames, n);
        EXPECT_EQ(choice.Animation, c.Animation) << c.State;
        EXPECT_EQ(choice.Frame, c.Frame) << c.State;
    }
}

TEST_F(Button, OwnerDrawGetsTheStateWordAndTheCounter)
{
    // Only the drawings into the test's bitmap: the window on screen may
    // paint too.
    struct Recorder {
        HDC dc;
        std::vector<int> states;
        // The handler's signature: sender, canvas, rectangle, state word and the button's
        // animation counter by reference.
        void Draw(TObject*, TCanvas* canvas, TRect& r, int state, int& counter)
        {
            if (canvas->Handle() != dc)
                return;
            states.push_back(state);
            // Writing to the counter reaches the button itself: AnimationCounter reads 7
            // afterwards.
            counter = 7;
            canvas->Brush()->SetColor(kGreen);
            canvas->FillRect(r);
        }
    } recorder{dc, {}};
    button->OnOwnerDraw = TImBtnOwnerDrawEvent(&recorder, &Recorder::Draw);
    button->fSetAnimate(true);
    button->SetDefault(true);
    button->Perform(CM_MOUSEENTER);
    Draw(ODS_SELECTED | ODS_FOCUS);
    button->SetEnabled(false);
    Draw();
    // The first drawing has the button hot, Default, animated, selected and focused. The second
    // comes after disabling, with an item state of 0. Between the two words, bits 1 and 2 drop out
    // and bit 16 comes in.
    EXPECT_EQ(recorder.states, (std::vector<int>{1 | 2 | 4 | 8 | 32, 4 | 8 | 16 | 32}));
    EXPECT_EQ(button->AnimationCounter(), 7);
    EXPECT_EQ(At(30, 12), Rgb(kGreen)) << "the handler draws after the default drawing";

    // With default drawing off, (0,0) shows the handler's green rather than a bevel or Draw's
    // black.
    button->SetDefaultDraw(false);
    button->OnOwnerDraw = TImBtnOwnerDrawEvent(&recorder, &Recorder::Draw);
    Draw();
    EXPECT_EQ(At(0, 0), Rgb(kGreen)) << "only the handler draws";
}

bool HasDefaultStyle(TButton* button)
{
    // BS_TYPEMASK keeps only the button-type bits of the style. A plain push button shows its
    // default look by having BS_DEFPUSHBUTTON as its type.
    return (GetWindowLongW(button->Handle(), GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
}

// The default look goes with the focus, as on every push button of the
// class library: the focused button shows it, and while the focus is on
// no button the Default one does.
TEST_F(Button, TheDefaultLookFollowsTheFocus)
{
    auto* other = new TImButton(form);
    other->SetParent(form);
    other->SetBounds(100, 20, 60, 24);
    auto* plain = new TButton(form);
    plain->SetParent(form);
    plain->SetBounds(20, 60, 75, 25);
    auto* edit = new TEdit(form);
    edit->SetParent(form);
    edit->SetBounds(20, 100, 100, 21);
    button->SetDefault(true);
    // Let the added controls and the Default change settle before the first focus move.
    PumpFor(30);
    struct Step {
        TWinControl* focus;
        bool button, other, plain;
    };
    // The focus moves to the edit, the plain button, the other image button, the Default button
    // and the edit again. The Default one shows the default look only while no button holds the
    // focus, and a focused button always shows it.
    for (const Step& step : {Step{edit, true, false, false}, Step{plain, false, false, true},
                             Step{other, false, true, false}, Step{button, true, false, false},
                             Step{edit, true, false, false}}) {
        SCOPED_TRACE(step.focus->ClassName().str());
        step.focus->SetFocus();
        PumpFor(20);
        // The assert stops a step early if the focus did not land where intended, since the look
        // checks would then mean nothing.
        ASSERT_EQ(GetFocus(), step.focus->Handle());
        EXPECT_EQ((DrawnState(button) & ibsDefault) != 0, step.button);
        EXPECT_EQ((DrawnState(other) & ibsDefault) != 0, step.other);
        EXPECT_EQ(HasDefaultStyle(plain), step.plain);
    }
    // Dropping Default must clear the look at once, even though the focus stays on the edit.
    button->SetDefault(false);
    EXPECT_FALSE(DrawnState(button) & ibsDefault) << "no longer Default, with the focus on the edit";
    // With a push button focused, setting Default again must not bring the default look back.
    plain->SetFocus();
    PumpFor(20);
    button->SetDefault(true);
    EXPECT_FALSE(DrawnState(button) & ibsDefault) << "made Default while another button has the focus";
}

TEST_F(Button, FailingOwnerDrawGoesToTheCallerAndTheNextDrawingStillRuns)
{
    struct Failing {
        int calls = 0;
        void Draw(TObject*, TCanvas*, TRect&, int, int&)
        {
            // Only the first call throws, so the second Draw shows whether the button still calls
            // the handler after a failure.
            if (++calls == 1)
                throw EInvalidOperation("draw failed");
        }
    } failing;
    button->OnOwnerDraw = TImBtnOwnerDrawEvent(&failing, &Failing::Draw);
    EXPECT_THROW(Draw(), EInvalidOperation);
    Draw();
    EXPECT_EQ(failing.calls, 2) << "the drawing guard was cleared";
    // The second drawing completes and shows the face.
    EXPECT_EQ(At(30, 12), Rgb(clBtnFace));
}

// The parent hands the owner-draw messages back to the button.
TEST_F(Button, ParentPassesMeasureAndDrawMessagesToTheButton)
{
    MEASUREITEMSTRUCT measure{};
    measure.CtlType = ODT_BUTTON;
    // The parent finds the button by its control ID, so both messages carry the ID taken from the
    // button's window.
    measure.CtlID = static_cast<UINT>(GetDlgCtrlID(button->Handle()));
    SendMessageW(form->Handle(), WM_MEASUREITEM, measure.CtlID, reinterpret_cast<LPARAM>(&measure));
    // The answer to the measure message is the button's own 60 x 24 size.
    EXPECT_EQ(measure.itemWidth, 60u);
    EXPECT_EQ(measure.itemHeight, 24u);

    button->fSetLooks(ibkUltraFlat);
    DRAWITEMSTRUCT item{};
    item.CtlType = ODT_BUTTON;
    item.CtlID = measure.CtlID;
    item.hwndItem = button->Handle();
    item.hDC = dc;
    item.rcItem = {0, 0, 60, 24};
    item.itemState = ODS_SELECTED;
    // The form reports the draw message as handled. The ultra-flat pushed face then matches the
    // pushed colour that the Colors test reads back.
    EXPECT_TRUE(SendMessageW(form->Handle(), WM_DRAWITEM, item.CtlID, reinterpret_cast<LPARAM>(&item)));
    EXPECT_EQ(At(30, 12), Rgb(Rgb3(181, 181, 181)));
}

TEST_F(Button, UltraFlatBringsItsColoursAndOtherLooksResetThem)
{
    // A disabled colour set before the switch survives ultra-flat, which replaces only the
    // default, pushed and hot colours.
    button->Colors()->SetDisabledColor(clRed);
    button->fSetLooks(ibkUltraFlat);
    EXPECT_EQ(button->Colors()->DefaultColor(), clNavy);
    EXPECT_EQ(button->Colors()->PushedColor(), Rgb3(181, 181, 181));
    EXPECT_EQ(button->Colors()->HotColor(), Rgb3(192, 200, 240));
    EXPECT_EQ(button->Colors()->DisabledColor(), clRed);
    // Any other look puts all five colour slots, 0..4, back to clDefault, including the disabled
    // colour set above.
    button->fSetLooks(ibkBevelFlat);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(button->Colors()->fGetIbColor(i), clDefault);
    EXPECT_EQ(button->Colors()->fGetIbColor(4), clDefault);
}

TEST_F(Button, TransparentButtonShowsWhatTheParentPaintsUnderIt)
{
    // A backdrop with a red picture lies under the whole button area. An opaque flat button still
    // shows its face over it.
    auto* backdrop = new TKvBackImage(form);
    backdrop->SetParent(form);
    backdrop->SetBounds(0, 0, 120, 80);
    backdrop->Picture()->SetGraphic(MakeBitmap(4, 4, [](int, int) { return kRed; }).get());
    button->fSetLooks(ibkFlat);
    Draw();
    EXPECT_EQ(At(30, 12), Rgb(clBtnFace));
    button->fSetTransparent(true);
    Draw();
    // When transparent, the parent's red shows at the centre and at the corner where a bevel would
    // be.
    EXPECT_EQ(At(30, 12), Rgb(kRed));
    EXPECT_EQ(At(0, 0), Rgb(kRed));
}

// Returns -1 when the window has no region, and otherwise 1 or 0 for whether the point lies inside
// it. GetWindowRgn copies into an existing region, hence the empty rectangle.
int InWindowRegion(HWND window, int x, int y)
{
    UniqueRegion region(CreateRectRgn(0, 0, 0, 0));
    if (GetWindowRgn(window, region.get()) == ERROR)
        return -1;
    return PtInRegion(region.get(), x, y) ? 1 : 0;
}

TEST_F(Button, MaskShapeAndXpCornersSurviveReCreation)
{
    // The mask is black on columns 5..24 and rows 5..14 and white elsewhere. Assigning it resizes
    // the button to the mask's 30 x 20.
    auto mask = MakeBitmap(30, 20, [](int x, int y) { return x >= 5 && x < 25 && y >= 5 && y < 15 ? clBlack : clWhite; });
    button->MaskPicture()->SetGraphic(mask.get());
    EXPECT_EQ(button->Width(), 30);
    EXPECT_EQ(button->Height(), 20);
    EXPECT_EQ(InWindowRegion(button->Handle(), 0, 0), 0);
    // The window region must still be there after the window is recreated.
    button->RecreateWnd();
    EXPECT_EQ(InWindowRegion(button->Handle(), 0, 0), 0);
    EXPECT_EQ(InWindowRegion(button->Handle(), 10, 10), 1);

    // A mask with nothing to shape takes the shape away.
    button->MaskPicture()->SetGraphic(MakeBitmap(30, 20, [](int, int) { return clWhite; }).get());
    EXPECT_EQ(InWindowRegion(button->Handle(), 0, 0), -1);

    // The XP look cuts off each corner pixel: (0,0) is outside and (1,0) inside. After resizing to
    // 40 x 30 the cut follows the new corner, so (39,29) is out and (38,29) in.
    button->fSetLooks(ibkWindowsXP);
    button->RecreateWnd();
    EXPECT_EQ(InWindowRegion(button->Handle(), 0, 0), 0);
    EXPECT_EQ(InWindowRegion(button->Handle(), 1, 0), 1);
    button->SetBounds(20, 20, 40, 30);
    EXPECT_EQ(InWindowRegion(button->Handle(), 39, 29), 0);
    EXPECT_EQ(InWindowRegion(button->Handle(), 38, 29), 1);
    // The normal look removes the region.
    button->fSetLooks(ibkNormal);
    EXPECT_EQ(InWindowRegion(button->Handle(), 0, 0), -1);
}

TEST_F(Button, DoubleClickCountsAsASecondPress)
{
    EventCounter clicks;
    button->OnClick = clicks.Event();
    HWND window = button->Handle();
    // Down, up, double-click, up: the double-click message acts as a second press, so the second
    // release clicks again and the count is 2.
    SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    SendMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    SendMessageW(window, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(5, 5));
    SendMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    EXPECT_EQ(clicks.Count, 2);
}

TEST_F(Button, HoverAnimationAdvancesWhileThePointerStaysAndStopsWhenItLeaves)
{
    std::vector<int> counters;
    struct Recorder {
        std::vector<int>* counters;
        void Draw(TObject*, TCanvas*, TRect&, int state, int& counter)
        {
            // Only hot drawings are recorded, so the drawings after the leave add nothing by
            // themselves.
            if (state & ibsHot)
                counters->push_back(counter);
        }
    } recorder{&counters};
    // A three-frame animation picture, animated at speed 30. The real pointer is moved into the
    // button, so the hover timer keeps finding it inside and repainting.
    button->AnimatePicture()->SetGraphic(Strip({kRed, kGreen, kBlue}).get());
    button->fSetAnimate(true);
    button->fSetAniSpd(30);
    button->OnOwnerDraw = TImBtnOwnerDrawEvent(&recorder, &Recorder::Draw);
    TPoint inside = button->ClientToScreen({30, 12});
    SetCursorPos(inside.X, inside.Y);
    ASSERT_TRUE(PumpUntil([&] { return counters.size() >= 5; })) << "the timer repaints the hot button";
    EXPECT_TRUE(button->MouseIn());
    // After each drawing the counter names the next frame: 1, 2, 3, then
    // frame 0 again and 1.
    for (std::size_t i = 1; i < counters.size(); ++i)
        EXPECT_EQ(counters[i], counters[i - 1] == 3 ? 1 : counters[i - 1] + 1) << i;

    // Moving the pointer away must end the hover, stop the timer and reset the counter to 0.
    TPoint outside = form->ClientToScreen({200, 150});
    SetCursorPos(outside.X, outside.Y);
    ASSERT_TRUE(PumpUntil([&] { return !button->MouseIn(); }));
    EXPECT_FALSE(button->HoverTimerRunning());
    EXPECT_EQ(button->AnimationCounter(), 0);
    std::size_t drawn = counters.size();
    // Wait a while to prove that no timer is left repainting the hot button.
    PumpFor(150);
    EXPECT_EQ(counters.size(), drawn) << "no hot drawing after the leave";
}

TEST_F(Button, TimerNoticesAPointerThatLeftWithoutALeaveNotice)
{
    EventCounter leaves;
    button->OnMouseLeave = leaves.Event();
    // The pointer is placed away from the button first, so the hover timer finds it outside.
    TPoint outside = form->ClientToScreen({200, 150});
    SetCursorPos(outside.X, outside.Y);
    PumpFor(50);
    // Entered by a notice alone: the pointer is elsewhere.
    button->Perform(CM_MOUSEENTER);
    // An enter notice alone starts the hover timer.
    EXPECT_TRUE(button->HoverTimerRunning());
    ASSERT_TRUE(PumpUntil([&] { return !button->MouseIn(); }, 2000));
    EXPECT_EQ(leaves.Count, 1);
    // A leave notice after the timer has already ended the hover does not call OnMouseLeave again.
    button->Perform(CM_MOUSELEAVE);
    EXPECT_EQ(leaves.Count, 1) << "a second notice is not a second leave";
}

// A failing enter or leave handler: the exception goes on to the caller,
// and the button is still painted again in its new state, its timer
// running while the pointer is in.
TEST_F(Button, FailingEnterOrLeaveHandlerStillRepaintsAndKeepsTheTimerRight)
{
    struct Case {
        const char* name;
        UINT notice;
        bool mouseIn;
        bool timer;
    } cases[] = {
        {"enter", CM_MOUSEENTER, true, true},
        {"leave", CM_MOUSELEAVE, false, false},
    };
    struct Failing {
        void Fail(TObject*) { throw EInvalidOperation("handler failed"); }
    } failing;
    button->OnMouseEnter = TNotifyEvent(&failing, &Failing::Fail);
    button->OnMouseLeave = TNotifyEvent(&failing, &Failing::Fail);
    TPoint away = form->ClientToScreen({200, 150});
    SetCursorPos(away.X, away.Y);
    PumpFor(50);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing any pending update first means GetUpdateRect afterwards shows a fresh
        // invalidation caused by the notice.
        ValidateRect(button->Handle(), nullptr);
        EXPECT_THROW(button->Perform(c.notice), EInvalidOperation);
        EXPECT_EQ(button->MouseIn(), c.mouseIn);
        // The timer runs after the failing enter and is stopped after the failing leave.
        EXPECT_EQ(button->HoverTimerRunning(), c.timer);
        EXPECT_TRUE(GetUpdateRect(button->Handle(), nullptr, FALSE)) << "the button is painted again";
    }
}

// Leaving with the left button held drops the pushed look; coming back
// with it still held shows it again, until the button is released.
TEST_F(Button, ComingBackWithTheButtonHeldShowsItPushedAgain)
{
    struct Recorder {
        int state = -1;
        void Draw(TObject*, TCanvas*, TRect&, int drawn, int&) { state = drawn; }
    } recorder;
    button->OnOwnerDraw = TImBtnOwnerDrawEvent(&recorder, &Recorder::Draw);
    struct Step {
        const char* name;
        UINT msg;
        bool pushed;
    } steps[] = {
        {"enter", CM_MOUSEENTER, false},
        {"press", WM_LBUTTONDOWN, true},
        {"leave held", CM_MOUSELEAVE, false},
        {"back held", CM_MOUSEENTER, true},
        {"release", WM_LBUTTONUP, false},
        {"leave", CM_MOUSELEAVE, false},
        {"back released", CM_MOUSEENTER, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        bool isMouse = step.msg == WM_LBUTTONDOWN || step.msg == WM_LBUTTONUP;
        // Only the two button messages carry a point, and only the press carries MK_LBUTTON. Each
        // step is then drawn so that the handler records the state word.
        button->Perform(step.msg, step.msg == WM_LBUTTONDOWN ? MK_LBUTTON : 0, isMouse ? MAKELPARAM(5, 5) : 0);
        Draw();
        ASSERT_GE(recorder.state, 0);
        // The recorder starts at -1. Checking for at least 0 first shows that a drawing actually
        // reached the handler.
        EXPECT_EQ((recorder.state & ibsPushed) != 0, step.pushed);
    }
    // The press may have captured the mouse; release it so later tests do not inherit the capture.
    ReleaseCapture();
}

TEST(ImButtonProperties, ParentColorDefaultAgreesWithTheConstructor)
{
    TImButton button(nullptr);
    EXPECT_FALSE(button.ParentColor());
    EXPECT_EQ(button.Color(), clBtnFace);
    EXPECT_EQ(button.Cursor(), crHandPoint);
    // A property is not stored when it equals its declared default. ParentColor starts off, and is
    // stored once switched on.
    EXPECT_FALSE(IsStoredProp(&button, "ParentColor"));
    button.SetParentColor(true);
    EXPECT_TRUE(IsStoredProp(&button, "ParentColor")) << "switched on, it is saved and read back on";
    for (const char* name : {"Looks", "HotTextColor", "Transparent", "DefaultDraw", "FocusRect", "Animated", "AnimateSpeed",
                             "Spacing", "PictureCount", "AnimatedCount", "ShowFullPicCaption", "Color"})
        EXPECT_FALSE(IsStoredProp(&button, name)) << name << ": the declared default is the constructor's value";
    for (const char* name : {"DefaultColor", "DisabledColor", "PushedColor", "HotColor"})
        EXPECT_FALSE(IsStoredProp(button.Colors(), name)) << name;
}

}  // namespace
