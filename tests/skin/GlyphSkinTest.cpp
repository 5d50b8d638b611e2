// Glyph skins with the probe skin: the strips built for each kind of
// control of another library, handed to it through its published
// properties and taken back; the disabled look of a glyph, also on a
// skinned picture button.
#include "WinSubClassGlyph.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "OtherLibraryControls.h"
#include "ProbePixels.h"
#include "SkinFormTest.h"
#include "StdCtrls.h"
#include "WindowsTestSupport.h"

namespace {

constexpr int kCheckId = 12;  // the check-box picture in the probe skin's table
constexpr int kRadioId = 13;  // the radio-button picture

// What cell n of a strip of 13-pixel cells shows: the probe element and
// frame, or {0, 0} for a cell nobody wrote.
std::pair<int, int> Cell(TBitmap* strip, int n)
{
    // Samples the middle pixel of cell n, at x = n*13+6 and y = 6, so for n = 4 it reads (58, 6);
    // the probe skin's colours decode to an element id and frame.
    const ProbeSkin::TProbeHit hit = ProbeSkin::Decode(GetPixel(strip->Canvas()->Handle(), n * 13 + 6, 6));
    return {hit.Id, hit.Frame};
}

// The first frames of the probe's check-box picture.
std::unique_ptr<TBitmap> FirstFrames(int frames)
{
    // The picture's frames lie side by side, 13 pixels each, so copying the left 13*frames columns
    // keeps exactly the first frames; FirstFrames(4) is a 52 by 13 copy without the fifth frame.
    TBitmap* picture = ProbeData().Buttons->CheckMap.get();
    auto copy = std::make_unique<TBitmap>();
    copy->SetSize(13 * frames, 13);
    BitBlt(copy->Canvas()->Handle(), 0, 0, 13 * frames, 13, picture->Canvas()->Handle(), 0, 0, SRCCOPY);
    return copy;
}

TEST(GlyphStrip, CellsFollowTheLayoutOfEachKind)
{
    const TDataSkinButton& buttons = *ProbeData().Buttons;
    // The expected tables below rely on these counts: five check-box frames and four radio frames
    // in the probe skin.
    ASSERT_EQ(buttons.CheckFrame, 5);
    ASSERT_EQ(buttons.RadioFrame, 4);
    const std::unique_ptr<TBitmap> fourFrames = FirstFrames(4);
    const std::unique_ptr<TBitmap> twoFrames = FirstFrames(2);
    const std::unique_ptr<TBitmap> oneFrame = FirstFrames(1);
    // Kind 1 lays out 9 cells, kinds 2 and 3 six; frameOfCell has one entry per cell, so its size
    // also gives the expected strip width.
    struct Case {
        const char* name;
        int kind;
        TBitmap* picture;
        int frames;
        int id;
        std::vector<int> frameOfCell;  // 0: not written
    } const cases[] = {
        {"check box, 9 cells", 1, buttons.CheckMap.get(), 5, kCheckId, {1, 2, 5, 1, 2, 5, 3, 4, 5}},
        {"check box of 4 frames", 1, fourFrames.get(), 4, kCheckId, {1, 2, 0, 1, 2, 0, 3, 4, 0}},
        {"radio button, 6 cells", 2, buttons.RadioMap.get(), 4, kRadioId, {1, 2, 1, 2, 3, 4}},
        {"check box, 6 cells", 3, buttons.CheckMap.get(), 5, kCheckId, {1, 2, 5, 1, 2, 5}},
        {"check box of 4 frames, 6 cells", 3, fourFrames.get(), 4, kCheckId, {1, 2, 0, 1, 2, 0}},
        // A cell whose frame the picture lacks shows the nearest it has:
        // a disabled look the enabled one of the same tick state.
        {"check box of 2 frames", 1, twoFrames.get(), 2, kCheckId, {1, 2, 0, 1, 2, 0, 1, 2, 0}},
        {"radio button of 1 frame", 2, oneFrame.get(), 1, kCheckId, {1, 1, 1, 1, 1, 1}},
    };
    // In the 9-cell check layout cells 0 to 2 take frames 1, 2, 5, cells 3 to 5 repeat them and
    // cells 6 to 8 take 3, 4, 5; with four frames every cell that wanted frame 5 (2, 5 and 8)
    // stays unwritten, and with two frames cells 6 and 7 fall back to frames 1 and 2. The 1-frame
    // radio case uses a copy of the check map, so its cells carry the check-box id.
    for (const Case& c : cases) {
        const std::unique_ptr<TBitmap> strip = BuildGlyphStrip(c.kind, c.picture, c.frames);
        ASSERT_TRUE(strip) << c.name;
        // Each cell is 13 pixels wide: 9 cells give 117, 6 give 78.
        EXPECT_EQ(strip->Width(), 13 * static_cast<int>(c.frameOfCell.size())) << c.name;
        EXPECT_EQ(strip->Height(), 13) << c.name;
        for (int n = 0; n < static_cast<int>(c.frameOfCell.size()); ++n) {
            const int frame = c.frameOfCell[static_cast<std::size_t>(n)];
            // An unwritten cell must decode to {0, 0}, which is what the strip holds where nothing
            // was copied.
            EXPECT_EQ(Cell(strip.get(), n), frame ? std::make_pair(c.id, frame) : std::make_pair(0, 0))
                << c.name << " cell " << n;
        }
    }
    // An empty picture, a null one and kind 4, which has no layout here, each give no strip.
    TBitmap empty;
    EXPECT_FALSE(BuildGlyphStrip(1, &empty, 5));
    EXPECT_FALSE(BuildGlyphStrip(1, nullptr, 5));
    EXPECT_FALSE(BuildGlyphStrip(4, buttons.CheckMap.get(), 5));
}

class ObjImageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each test gets a fresh form as parent; TearDown deletes it.
        form = new TForm(Application);
        form->SetBounds(60, 60, 300, 200);
    }
    void TearDown() override
    {
        delete form;
        PumpFor(20);
    }
    template <class Control>
    Control* Make()
    {
        auto* control = new Control(form);
        control->SetParent(form);
        control->SetBounds(10, 10, 120, 20);
        return control;
    }
    // Kind has to be set before Init: the tests read the control's glyphs right after Attach
    // returns, so the strip is built during Init from Kind and the given skin data.
    TSkinObjImage* Attach(TControl* control, int kind, TSkinData& data = ProbeData())
    {
        auto* skin = new TSkinObjImage(control);
        skin->Kind = kind;
        skin->Init(nullptr, &data, nullptr, true);
        return skin;
    }
    TForm* form = nullptr;
};

TEST_F(ObjImageTest, CheckAndRadioStripsGoIntoCustomGlyphsAndComeOutAgain)
{
    struct Case {
        bool radio;
        int kind, cells, id;
    } const cases[] = {{false, 1, 9, kCheckId}, {true, 2, 6, kRadioId}};
    for (const Case& c : cases) {
        // A radio button is held through a TRzCheckBox pointer, so both cases read the same glyphs
        // and useCustomGlyphs members.
        TRzCheckBox* box = c.radio ? Make<TRzRadioButton>() : Make<TRzCheckBox>();
        const TWndMethod own = box->WindowProc;
        auto* skin = Attach(box, c.kind);
        // 117 for the check box, 78 for the radio button.
        EXPECT_EQ(box->glyphs.Width(), 13 * c.cells) << c.kind;
        // Cell 1 holds frame 2 in both the 9-cell and the 6-cell layouts.
        EXPECT_EQ(Cell(&box->glyphs, 1), std::make_pair(c.id, 2)) << c.kind;
        EXPECT_EQ(box->transparentColor, 0xFF00FF);
        // useCustomGlyphs records every value the control was given, so {false, true} means
        // switched off and then on, not just its current state.
        EXPECT_EQ(box->useCustomGlyphs, (std::vector<bool>{false, true})) << "off and on: the glyphs are taken";
        EXPECT_EQ(skin->Handle(), box->Handle());
        // The skin shares the control's window handle yet leaves WindowProc as the control had it.
        EXPECT_TRUE(box->WindowProc == own) << "the control's messages stay its own";

        skin->Unsubclass();
        // Letting go appends false, so the control falls back to drawing its own glyphs.
        EXPECT_EQ(box->useCustomGlyphs.back(), false) << "the control draws its own glyphs again";
    }
}

TEST_F(ObjImageTest, PropertiesGlyphGetsTheSixCellStripAndAnEmptyPictureAtTheEnd)
{
    auto* box = Make<TcxCheckBox>();
    // Set beforehand so the check at the end shows that the skin turns transparency off.
    box->properties.glyph.SetTransparent(true);
    auto* skin = Attach(box, 3);
    TBitmap& glyph = box->properties.glyph;
    EXPECT_EQ(glyph.Width(), 13 * 6);
    // In the 6-cell layout {1, 2, 5, 1, 2, 5} cell 4 holds frame 2.
    EXPECT_EQ(Cell(&glyph, 4), std::make_pair(kCheckId, 2));
    EXPECT_EQ(glyph.TransparentColor(), static_cast<TColor>(0xFF00FF));
    EXPECT_FALSE(glyph.Transparent());
    skin->Unsubclass();
    // The program gave no picture of its own, so none is left after the skin lets go.
    EXPECT_TRUE(glyph.Empty());
}

// What the program gave the control before skinning (a picture of its own,
// its switch and transparent colour) comes back when the skin lets go,
// directly or at a skin change to a skin without the picture; skin changes
// in between do not take the skin's strip for the program's.
TEST_F(ObjImageTest, TheProgramsOwnGlyphsComeBackWhenTheSkinLetsGo)
{
    const COLORREF own = RGB(10, 200, 30);
    auto paintOwn = [&](TBitmap& glyph) {
        // 40 is no multiple of 13, so a glyph 40 by 10 can never be one of the skin's strips;
        // keepsOwn checks size and the middle pixel.
        glyph.SetSize(40, 10);
        FillColor(glyph.Canvas()->Handle(), TRect(0, 0, 40, 10), static_cast<TColor>(own));
    };
    auto keepsOwn = [&](TBitmap& glyph) {
        return glyph.Width() == 40 && glyph.Height() == 10 && GetPixel(glyph.Canvas()->Handle(), 20, 5) == own;
    };
    struct Case {
        const char* name;
        int kind;
        bool letGoBySkinChange;
    } const cases[] = {
        {"check box", 1, false}, {"radio button", 2, false}, {"Properties glyph", 3, false},
        {"check box, skin without the picture", 1, true}, {"Properties glyph, skin without Buttons", 3, true},
    };
    for (const Case& c : cases) {
        // Fresh data for each case, since the let-go-by-skin-change cases strip parts of it.
        TSkinData data(nullptr);
        data.LoadFromFile(PROBE_PACKAGE);
        if (c.kind == 3) {
            auto* box = Make<TcxCheckBox>();
            TBitmap& glyph = box->properties.glyph;
            paintOwn(glyph);
            glyph.SetTransparentColor(static_cast<TColor>(own));
            glyph.SetTransparent(true);
            auto* skin = Attach(box, 3, data);
            // A skin change while skinned must not save the skin's strip as the program's picture,
            // or the later restore would bring back the strip.
            skin->SkinChange();
            ASSERT_EQ(glyph.Width(), 13 * 6) << c.name;
            if (c.letGoBySkinChange) {
                // Without the Buttons section there is nothing to build, which lets the glyph go
                // just as Unsubclass would.
                data.Buttons.reset();
                skin->SkinChange();
            } else {
                skin->Unsubclass();
            }
            EXPECT_TRUE(keepsOwn(glyph)) << c.name;
            EXPECT_EQ(glyph.TransparentColor(), static_cast<TColor>(own)) << c.name;
            EXPECT_TRUE(glyph.Transparent()) << c.name;
            continue;
        }
        TRzCheckBox* box = c.kind == 2 ? Make<TRzRadioButton>() : Make<TRzCheckBox>();
        paintOwn(box->glyphs);
        box->transparentColor = static_cast<int>(own);
        // The history starts with the program's own switch on, so the restore must end with true
        // again.
        box->useCustomGlyphs = {true};
        auto* skin = Attach(box, c.kind, data);
        skin->SkinChange();
        ASSERT_NE(box->glyphs.Width(), 40) << c.name;
        if (c.letGoBySkinChange) {
            // An empty check-box picture makes the skin change a let-go for both the check box and
            // the radio button.
            data.Buttons->CheckMap = std::make_unique<TBitmap>();
            skin->SkinChange();
        } else {
            skin->Unsubclass();
        }
        EXPECT_TRUE(keepsOwn(box->glyphs)) << c.name;
        EXPECT_EQ(box->transparentColor, static_cast<int>(own)) << c.name;
        EXPECT_EQ(box->useCustomGlyphs.back(), true) << c.name << ": the program's glyphs are shown";
        // end()[-2] is the entry before the last: the switch goes off before the program's glyphs
        // are put back and then on.
        EXPECT_EQ(box->useCustomGlyphs.end()[-2], false) << c.name << ": switched off first, so they are taken";
    }
}

// A skin change builds the strip again; one to a skin without the picture
// (or without the Buttons section) drops the skin's glyphs, so the control
// draws its own rather than the skin's before, and one that brings the
// picture back gives them again.
TEST_F(ObjImageTest, SkinChangeBuildsTheStripAgainAndWithoutThePictureDropsIt)
{
    TSkinData data(nullptr);
    data.LoadFromFile(PROBE_PACKAGE);
    auto* box = Make<TRzCheckBox>();
    auto* skin = Attach(box, 1, data);
    // The fifth frame disappears from the skin while the control stays skinned; only SkinChange
    // picks this up.
    data.Buttons->CheckMap = FirstFrames(4);
    data.Buttons->CheckFrame = 4;
    skin->SkinChange();
    // Cell 2 showed frame 5; the 4-frame picture has none, so it is unwritten.
    EXPECT_EQ(Cell(&box->glyphs, 2), std::make_pair(0, 0)) << "no fifth frame now";
    // Init appended false, true and the rebuild another false, true, giving four entries.
    EXPECT_EQ(box->useCustomGlyphs.size(), 4u);

    data.Buttons->CheckMap = std::make_unique<TBitmap>();
    skin->SkinChange();
    // An empty picture appends a single false, with no true after it.
    EXPECT_EQ(box->useCustomGlyphs, (std::vector<bool>{false, true, false, true, false}))
        << "no picture: the control draws its own glyphs";
    skin->SkinChange();
    // A second skin change without the picture appends nothing, so the size stays 5.
    EXPECT_EQ(box->useCustomGlyphs.size(), 5u) << "dropped once";
    data.Buttons->CheckMap = FirstFrames(4);
    skin->SkinChange();
    EXPECT_EQ(box->useCustomGlyphs.back(), true) << "the picture back: the skin's glyphs again";

    auto* dev = Make<TcxCheckBox>();
    auto* devSkin = Attach(dev, 3, data);
    // The Properties glyph holds the skin's strip before the Buttons section is removed.
    ASSERT_FALSE(dev->properties.glyph.Empty());
    data.Buttons.reset();
    devSkin->SkinChange();
    EXPECT_TRUE(dev->properties.glyph.Empty()) << "no Buttons section: the control's own glyph";

    // Controls without the properties are left alone.
    Attach(Make<TButton>(), 1)->Unsubclass();
    // TButton has neither glyph property, so attaching kind 1 or 3 and letting go must do nothing
    // to it.
    Attach(Make<TButton>(), 3)->Unsubclass();
}

// ---- through the form skin -------------------------------------------------------------------

class ObjImageAttachTest : public SkinFormTest {};

TEST_F(ObjImageAttachTest, FormSkinGivesOtherLibrariesCheckBoxesTheirStrips)
{
    auto* check = new TRzCheckBox(form);
    check->SetParent(form);
    check->SetBounds(10, 10, 120, 20);
    auto* radio = new TRzRadioButton(form);
    radio->SetParent(form);
    radio->SetBounds(10, 40, 120, 20);
    auto* dev = new TcxCheckBox(form);
    dev->SetParent(form);
    dev->SetBounds(10, 70, 120, 20);
    // The controls already sit on the form, so activating the form skin attaches a skin to each of
    // them.
    TWinSkinForm* skin = ActivateFormSkin();
    struct Case {
        TControl* control;
        int kind;
        int width;
    } const cases[] = {{check, 1, check->glyphs.Width()}, {radio, 2, radio->glyphs.Width()},
                       {dev, 3, dev->properties.glyph.Width()}};
    for (const Case& c : cases) {
        // SkinOf gives the skin attached to a control; it has to be the glyph skin, with the kind
        // that matches the control.
        auto* attached = dynamic_cast<TSkinObjImage*>(SkinOf(skin, c.control));
        ASSERT_TRUE(attached) << c.control->ClassName();
        EXPECT_EQ(attached->Kind, c.kind);
        EXPECT_EQ(c.width, 13 * (c.kind == 1 ? 9 : 6));
    }
}

// ---- the disabled glyph --------------------------------------------------------------------

TEST(DisabledGlyph, ShapeInShadowWithItsHighlightOnePixelDownRight)
{
    TBitmap glyph;
    glyph.SetSize(16, 16);
    HDC dc = glyph.Canvas()->Handle();
    FillColor(dc, TRect(0, 0, 16, 16), RGB(255, 255, 255));
    // A black 8 by 8 square from (4, 4) to (11, 11) on white; the white at the bottom-left corner
    // becomes the background.
    FillColor(dc, TRect(4, 4, 12, 12), RGB(0, 0, 0));
    const std::unique_ptr<TBitmap> disabled = GetDisableImg(&glyph);
    ASSERT_EQ(disabled->Width(), 16);
    ASSERT_EQ(disabled->Height(), 16);
    HDC out = disabled->Canvas()->Handle();
    const COLORREF face = ColorToRGB(clBtnFace), shadow = ColorToRGB(clBtnShadow),
                   highlight = ColorToRGB(clBtnHighlight);
    struct Case {
        int x, y;
        COLORREF colour;
    } const cases[] = {
        {0, 0, face},   {4, 4, shadow},      {11, 11, shadow},    {12, 12, highlight},
        {12, 5, highlight}, {5, 12, highlight}, {12, 4, face},      {3, 4, face},   {15, 15, face},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetPixel(out, c.x, c.y), c.colour) << c.x << "," << c.y;
}

TEST(DisabledGlyph, BackgroundIsTheBottomLeftColour)
{
    TBitmap glyph;
    glyph.SetSize(8, 8);
    HDC dc = glyph.Canvas()->Handle();
    // Magenta at the bottom-left decides the background, so the white square counts as shape even
    // though white was the background above.
    FillColor(dc, TRect(0, 0, 8, 8), RGB(255, 0, 255));
    FillColor(dc, TRect(2, 2, 4, 4), RGB(255, 255, 255));
    const std::unique_ptr<TBitmap> disabled = GetDisableImg(&glyph);
    HDC out = disabled->Canvas()->Handle();
    EXPECT_EQ(GetPixel(out, 0, 0), ColorToRGB(clBtnFace));
    EXPECT_EQ(GetPixel(out, 2, 2), ColorToRGB(clBtnShadow)) << "a white shape is a shape too";
}

TEST_F(ObjImageTest, DisabledBitButtonWithOneGlyphShowsItsEmbossedLook)
{
    auto* bit = new TBitBtn(form);
    bit->SetParent(form);
    bit->SetBounds(20, 40, 120, 40);
    bit->SetCaption("连接");
    bit->SetMargin(4);
    TBitmap* glyph = bit->Glyph();
    glyph->SetSize(16, 16);
    // The bottom-left pixel is magenta, so magenta is the background and the red square from (2,
    // 2) to (13, 13) is the shape.
    FillColor(glyph->Canvas()->Handle(), TRect(0, 0, 16, 16), RGB(255, 0, 255));
    FillColor(glyph->Canvas()->Handle(), TRect(2, 2, 14, 14), RGB(200, 30, 40));
    form->Show();
    SetForegroundWindow(form->Handle());
    PumpFor(50);
    auto* skin = new TSkinBitButton(bit);
    skin->Init(nullptr, &ProbeData(), nullptr, false);
    PumpFor(20);
    HWND h = bit->Handle();
    // Client area from (2, 2): the glyph at (6, 12), its shape from (8, 14).
    EXPECT_EQ(ScreenPixel(h, 12, 20), RGB(200, 30, 40)) << "enabled";
    // Window point (12, 20) is glyph point (6, 8), inside the red square, so it shows red while
    // enabled and the shadow colour once disabled.
    bit->SetEnabled(false);
    PumpFor(20);
    EXPECT_EQ(ScreenPixel(h, 12, 20), ColorToRGB(clBtnShadow)) << "disabled";
    // (20, 26) is glyph point (14, 14), one pixel right and below the square's last corner (13,
    // 13), where only the highlight lies.
    EXPECT_EQ(ScreenPixel(h, 20, 26), ColorToRGB(clBtnHighlight)) << "the highlight below right";
    EXPECT_FALSE(ShowsColour(h, RGB(200, 30, 40)));
    // (7, 13) is glyph point (1, 1), background, so the skin's frame (id 11) shows through instead
    // of magenta.
    EXPECT_EQ(ProbeSkin::Decode(ScreenPixel(h, 7, 13)).Id, 11) << "the glyph's background shows the frame";
}

}  // namespace
