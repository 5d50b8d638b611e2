// Container skins with the probe skin: the group box's rounded frame and
// caption (class-library, radio group and bare), the panel that only takes
// the skin's colour, and the status bar's panels, simple panel, size grip
// and owner-drawn panels.
#include "WinSubClassBox.h"

#include <commctrl.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ComCtrls.h"
#include "ExtCtrls.h"
#include "Grids.h"
#include "GdiSlots.h"
#include "NoHandlesLeft.h"
#include "ProbePixels.h"
#include "SkinFormTest.h"
#include "WinSubClassCheck.h"
#include "StdCtrls.h"
#include "WinSkinDlg.h"
#include "WinSubClassScrollCtl.h"
#include "WindowsTestSupport.h"

namespace {

// Looks the section and key up in the probe skin's element table and returns the 1-based index, so
// a match at index 4 gives 5. The key defaults to "Image".
int ElementId(const char* section, const char* key = "Image")
{
    for (int i = 0; i < ProbeSkin::ElementCount; ++i)
        if (std::strcmp(ProbeSkin::Elements[i].Section, section) == 0 && std::strcmp(ProbeSkin::Elements[i].Key, key) == 0)
            return i + 1;
    // A miss gives 0, which no found element can give, because found ids start at 1.
    return 0;
}

// Decodes a screen pixel painted by the probe skin into the element id and frame it stands for.
// The pair compares directly with an ElementId result and a frame number.
std::pair<int, int> Hit(COLORREF colour)
{
    const ProbeSkin::TProbeHit hit = ProbeSkin::Decode(colour);
    return {hit.Id, hit.Frame};
}

// Both resolve the probe data's colour slots to plain RGB, so they compare equal to pixels read
// off the screen.
COLORREF Face() { return ColorToRGB(ProbeData().Colors[csButtonFace]); }
COLORREF FrameLine() { return ColorToRGB(ProbeData().Colors[csButtonShadow]); }

// Each test gets a fresh 420x300 form. TearDown deletes it and pumps messages, so nothing from one
// test paints into the next.
class BoxSkinTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        form = new TForm(Application);
        form->SetBounds(60, 60, 420, 300);
        form->SetCaption("容器");
    }
    void TearDown() override
    {
        delete form;
        // Pumping after the delete lets messages still queued for the destroyed windows drain
        // before the next form is made.
        PumpFor(20);
    }
    // Skins are attached after this, to windows that already exist. Bringing the form forward and
    // pumping for 100 ms lets the first painting finish, so pixel reads never catch a half-drawn
    // window.
    void ShowAndSettle()
    {
        form->Show();
        SetForegroundWindow(form->Handle());
        PumpFor(100);
    }
    // Creates the skin on the control, initialises it with the probe data and pumps 20 ms so its
    // repaint lands before any pixel is read. useSkinColor stays false unless a test wants the
    // skin to lend its face colour.
    template <class Skin>
    Skin* Attach(TWinControl* control, bool useSkinColor = false)
    {
        auto* skin = new Skin(control);
        skin->Init(nullptr, &ProbeData(), nullptr, useSkinColor);
        PumpFor(20);
        return skin;
    }
    // The top line's row: half the caption font's height, less 1.
    static int TopLine(HWND window, HFONT font)
    {
        // Measures one "W" in the given font. For example, a text height of 16 gives row 16 / 2 -
        // 1 = 7. The old font goes back into the DC before it is released.
        HDC dc = GetDC(window);
        HGDIOBJ old = SelectObject(dc, font);
        SIZE size{};
        GetTextExtentPoint32W(dc, L"W", 1, &size);
        SelectObject(dc, old);
        ReleaseDC(window, dc);
        return size.cy / 2 - 1;
    }
    TForm* form = nullptr;
};

// ---- group boxes ------------------------------------------------------------------------

TEST_F(BoxSkinTest, GroupBoxesGetTheRoundedFrameAndTheCaptionCutsIt)
{
    auto* group = new TGroupBox(form);
    group->SetParent(form);
    group->SetBounds(10, 10, 180, 100);
    group->SetCaption("串口参数");
    group->Font()->SetColor(RGB(200, 20, 30));
    auto* radios = new TRadioGroup(form);
    radios->SetParent(form);
    radios->SetBounds(200, 10, 180, 100);
    radios->SetCaption("校验");
    radios->Font()->SetColor(RGB(200, 20, 30));
    auto* blank = new TGroupBox(form);
    blank->SetParent(form);
    blank->SetBounds(10, 130, 180, 100);
    ShowAndSettle();
    // The same checks run on a captioned class-library group box, a captioned radio group and a
    // box without a caption. Each gets its own skin, and controls attached through Init report
    // Kind 1.
    for (TWinControl* box : std::initializer_list<TWinControl*>{group, radios, blank}) {
        auto* skin = Attach<TSkinGroupBox>(box);
        EXPECT_EQ(skin->Kind, 1);
        HWND h = box->Handle();
        const int top = TopLine(h, box->Font()->Handle()), w = box->Width(), hgt = box->Height();
        const AnsiString name = box->ClassName();
        // Each side is sampled one pixel in from its edge at mid-length. The top line is sampled
        // 12 pixels from the right, clear of both the caption and the rounded corner.
        EXPECT_EQ(ScreenPixel(h, 1, hgt / 2), FrameLine()) << name << " left line";
        EXPECT_EQ(ScreenPixel(h, w - 2, hgt / 2), FrameLine()) << name << " right line";
        EXPECT_EQ(ScreenPixel(h, w / 2, hgt - 2), FrameLine()) << name << " bottom line";
        EXPECT_EQ(ScreenPixel(h, w - 12, top), FrameLine()) << name << " top line";
        // The row just under the top line is already face, so the line is one pixel thick.
        EXPECT_EQ(ScreenPixel(h, w - 12, top + 1), Face()) << name << " inside";
        // The corner pixel lies outside the rounded frame and keeps the face colour rather than
        // the line.
        EXPECT_EQ(ScreenPixel(h, 0, 0), Face()) << name << " outside the rounded corner";
        const bool captioned = box != blank;
        // Only the two captioned boxes show the font's colour. The blank box has no caption to
        // paint.
        EXPECT_EQ(ShowsColour(h, RGB(200, 20, 30)), captioned) << name << " caption " << box->Caption();
        // At x = 9 the caption sits on the top line and breaks it. The blank box keeps an unbroken
        // line there.
        EXPECT_EQ(ScreenPixel(h, 9, top) != FrameLine(), captioned) << name << " caption cuts the line";
    }
}

TEST_F(BoxSkinTest, RightReadingCaptionEndsEightPixelsFromTheRight)
{
    auto* group = new TGroupBox(form);
    group->SetParent(form);
    group->SetBounds(10, 10, 200, 100);
    group->SetCaption("右对齐");
    group->Font()->SetColor(RGB(200, 20, 30));
    ShowAndSettle();
    HWND h = group->Handle();
    // WS_EX_RIGHT is set on the window itself before attaching, so the skin must read the
    // right-reading layout from the window style.
    SetWindowLongPtrW(h, GWL_EXSTYLE, GetWindowLongPtrW(h, GWL_EXSTYLE) | WS_EX_RIGHT);
    Attach<TSkinGroupBox>(group);
    // Scans the top 20 rows between the two columns for any pixel in the caption's colour.
    auto captionIn = [&](int from, int to) {
        for (int x = from; x < to; ++x)
            for (int y = 0; y < 20; ++y)
                if (ScreenPixel(h, x, y) == RGB(200, 20, 30))
                    return true;
        return false;
    };
    // On a 200-wide box the caption must lie within 150..191, so it ends 8 pixels from the right.
    // Nothing may appear in the left half or in the last 8 columns.
    EXPECT_TRUE(captionIn(150, 192));
    EXPECT_FALSE(captionIn(0, 100));
    EXPECT_FALSE(captionIn(192, 200));
}

TEST_F(BoxSkinTest, BareGroupBoxGetsTheFrameOverItsOwnPainting)
{
    ShowAndSettle();
    // A plain Win32 group-box button with no class-library object behind it. The skin therefore
    // gets nullptr as its control and is bound through Inithwnd with the raw handle.
    HWND bare = CreateWindowExW(0, L"button", L"bare", WS_CHILD | WS_VISIBLE | BS_GROUPBOX, 200, 130, 180, 100,
                                form->Handle(), nullptr, nullptr, nullptr);
    auto* skin = new TSkinGroupBox(nullptr);
    skin->Inithwnd(bare, &ProbeData(), nullptr, nullptr);
    UpdateWindow(bare);
    // A handle-only binding reports Kind 0, unlike the Kind 1 of class-library controls.
    EXPECT_EQ(skin->Kind, 0);
    EXPECT_EQ(ScreenPixel(bare, 1, 50), FrameLine());
    // Column 0 is where the native frame would be. The skin wipes it to face and draws its own
    // line one pixel in. On a 180-wide window, 178 is the matching right line.
    EXPECT_EQ(ScreenPixel(bare, 0, 50), Face()) << "the native frame is wiped";
    EXPECT_EQ(ScreenPixel(bare, 178, 50), FrameLine());
    // The skin goes before its window is destroyed.
    delete skin;
    DestroyWindow(bare);
}

TEST_F(BoxSkinTest, ManyAttachDetachCyclesAndSkinChangesLeaveNoHandles)
{
    auto* check = new TCheckBox(form);
    check->SetParent(form);
    check->SetBounds(10, 10, 140, 21);
    check->SetCaption("自动重连");
    auto* group = new TGroupBox(form);
    group->SetParent(form);
    group->SetBounds(10, 40, 180, 100);
    group->SetCaption("参数");
    auto* bar = new TStatusBar(form);
    bar->SetParent(form);
    bar->SetBounds(0, 200, 400, 22);
    bar->Panels()->Add()->SetText("COM3");
    auto* panel = new TPanel(form);
    panel->SetParent(form);
    panel->SetBounds(200, 40, 180, 100);
    ShowAndSettle();
    // Each cycle puts four kinds of skin on their controls at once, lending the skin colour. It
    // forces a skin change and a paint with a null DC, then unsubclasses and deletes them all.
    // Repeating the cycle is what surfaces any handle a skin keeps.
    auto cycle = [&] {
        std::vector<TSkinControl*> skins{new TSkinCheckBox(check), new TSkinGroupBox(group),
                                         new TSkinStatusBar(bar), new TSkinBox(panel)};
        for (TSkinControl* skin : skins) {
            skin->Init(nullptr, &ProbeData(), nullptr, true);
            skin->SkinChange();
            skin->PaintControl(nullptr);
        }
        // This is a separate loop, so all four skins are live together before any lets go.
        // Unsubclass comes before delete.
        for (TSkinControl* skin : skins) {
            skin->Unsubclass();
            delete skin;
        }
    };
    ExpectNoHandlesLeft(cycle);
    // A 0 answer to CN_SkinQuery means no skin is still subclassed on the check box after all the
    // cycles.
    EXPECT_EQ(SendMessageA(check->Handle(), CN_SkinQuery, 0, 0), 0) << "no skin left on the control";
}

// ---- panels -----------------------------------------------------------------------------------

// Pixels of exactly that colour in the middle band of a panel, where its
// caption stands.
int CaptionPixels(HWND panel, COLORREF colour)
{
    // Counts exact matches in the band x 40..119, y 32..47, which is 80 x 16 = 1280 pixels, where
    // a centred caption stands on the tests' 160x80 panels.
    int n = 0;
    for (int y = 32; y < 48; ++y)
        for (int x = 40; x < 120; ++x)
            n += ScreenPixel(panel, x, y) == colour;
    return n;
}

TEST_F(BoxSkinTest, PanelTakesTheSkinColourKeepsItsBevelAndGetsItsColourBack)
{
    auto* panel = new TPanel(form);
    panel->SetParent(form);
    panel->SetBounds(10, 10, 160, 80);
    panel->SetColor(RGB(10, 150, 90));
    panel->SetCaption("面板面板");
    auto* child = new TPanel(panel);
    child->SetParent(panel);
    child->SetBounds(4, 4, 20, 20);
    ShowAndSettle();
    // With useSkinColor true, the skin writes its button-face colour into the panel's Color
    // property, as the next line checks.
    auto* skin = Attach<TSkinBox>(panel, true);
    HWND h = panel->Handle();
    EXPECT_EQ(panel->Color(), ProbeData().Colors[csButtonFace]);
    PumpFor(20);
    EXPECT_EQ(ScreenPixel(h, 80, 60), Face());
    // On a 160-wide panel, columns 0 and 159 still show the system highlight and shadow. The skin
    // changes the face but leaves the bevel alone.
    EXPECT_EQ(ScreenPixel(h, 0, 40), ColorToRGB(clBtnHighlight)) << "raised bevel";
    EXPECT_EQ(ScreenPixel(h, 159, 40), ColorToRGB(clBtnShadow)) << "raised bevel";
    // The caption in the skin's text colour, the fonts as the program set
    // them.
    const COLORREF text = ColorToRGB(ProbeData().Colors[csButtonText]);
    EXPECT_GT(CaptionPixels(h, text), 0) << "the skin's text colour";
    // The skin swaps only the painted text colour. Both fonts keep clWindowText, and the child
    // still follows its parent's font.
    EXPECT_EQ(CaptionPixels(h, ColorToRGB(clWindowText)), 0) << "not the system's";
    EXPECT_EQ(panel->Font()->Color(), clWindowText);
    EXPECT_EQ(child->Font()->Color(), clWindowText);
    EXPECT_TRUE(child->ParentFont());

    // Letting go puts back the colour the program set before the skin lent its own.
    skin->Unsubclass();
    EXPECT_EQ(panel->Color(), RGB(10, 150, 90));
    PumpFor(20);
    EXPECT_EQ(ScreenPixel(h, 80, 60), RGB(10, 150, 90));
    EXPECT_EQ(CaptionPixels(h, text), 0) << "unskinned, the caption has its own colour again";
    // A second Unsubclass leaves that restored colour as it is.
    skin->Unsubclass();
    EXPECT_EQ(panel->Color(), RGB(10, 150, 90));
}

// A skin of the class on the control, lending it the skin's colour.
template <class Skin>
TSkinControl* LendingSkin(TWinControl* control)
{
    // Like the fixture's Attach with useSkinColor true, but without pumping. As a free function it
    // fits the Lender table's attach pointer.
    auto* skin = new Skin(control);
    skin->Init(nullptr, &ProbeData(), nullptr, true);
    return skin;
}

// Whatever happened to a skin between attaching and letting go, the
// colour it lent comes back, and one it gave back stays the program's:
// a panel's and a group box's Color, a grid's FixedColor under its
// scrolling skin.
TEST_F(BoxSkinTest, ALentColourComesBackHoweverTheSkinWasSwitched)
{
    const TColor own = RGB(10, 150, 90), later = RGB(200, 40, 0);
    // Each lender says how to make the control, attach the skin that lends to it, and read and
    // write the property that receives the lent colour.
    struct Lender {
        const char* name;
        TWinControl* (*make)(TForm*);
        TSkinControl* (*attach)(TWinControl*);
        TColor (*colour)(TWinControl*);
        void (*set)(TWinControl*, TColor);
    };
    const Lender lenders[] = {
        {"panel", [](TForm* f) -> TWinControl* { return new TPanel(f); }, LendingSkin<TSkinBox>,
         [](TWinControl* c) { return c->Color(); }, [](TWinControl* c, TColor colour) { c->SetColor(colour); }},
        {"group box", [](TForm* f) -> TWinControl* { return new TGroupBox(f); }, LendingSkin<TSkinGroupBox>,
         [](TWinControl* c) { return c->Color(); }, [](TWinControl* c, TColor colour) { c->SetColor(colour); }},
        {"grid's fixed cells", [](TForm* f) -> TWinControl* { return new TCustomGrid(f); },
         [](TWinControl* c) -> TSkinControl* {
             auto* skin = new TSkinScrollbar(c);
             skin->InitScrollbar(c, &ProbeData(), nullptr, nullptr);
             return skin;
         },
         [](TWinControl* c) { return static_cast<TCustomGrid*>(c)->FixedColor(); },
         [](TWinControl* c, TColor colour) { static_cast<TCustomGrid*>(c)->SetFixedColor(colour); }},
    };
    // The meanwhile step runs while the skin is attached. The after step runs once it has let go
    // and returns the colour the control must show.
    struct Case {
        const char* name;
        // Between attaching and letting go.
        void (*meanwhile)(TSkinControl*, TWinControl*);
        // After letting go; returns the colour the control must show.
        TColor (*after)(TSkinControl*, TWinControl*, const Lender&, TColor own, TColor later);
    };
    // The program switches the skin off through CN_SkinEnable, switches it off and on again, or
    // changes the skin after it let go.
    const Case cases[] = {
        {"switched off by the program", [](TSkinControl*, TWinControl* c) { SendMessageW(c->Handle(), CN_SkinEnable, 0, 0); },
         [](TSkinControl*, TWinControl*, const Lender&, TColor own, TColor) { return own; }},
        {"switched off and on again", [](TSkinControl*, TWinControl* c) {
             SendMessageW(c->Handle(), CN_SkinEnable, 0, 0);
             SendMessageW(c->Handle(), CN_SkinEnable, 1, 0);
         },
         [](TSkinControl*, TWinControl*, const Lender&, TColor own, TColor) { return own; }},
        {"a skin change after letting go", [](TSkinControl*, TWinControl*) {},
         [](TSkinControl* skin, TWinControl* c, const Lender& lender, TColor, TColor later) {
             // The program sets a new colour after the skin let go. A SkinChange on the detached
             // skin must not lend over it, and a second Unsubclass must not restore the old one.
             lender.set(c, later);
             skin->SkinChange();
             EXPECT_EQ(lender.colour(c), later) << "a skin that let go lends nothing";
             skin->Unsubclass();
             return later;
         }},
    };
    // Three cases by three lenders gives nine runs. Each uses a fresh control at the same bounds,
    // and SCOPED_TRACE names the pair in any failure.
    for (const Case& test : cases) {
        for (const Lender& lender : lenders) {
            SCOPED_TRACE(std::string(test.name) + ", " + lender.name);
            TWinControl* control = lender.make(form);
            control->SetParent(form);
            control->SetBounds(10, 10, 160, 80);
            lender.set(control, own);
            ShowAndSettle();
            TSkinControl* skin = lender.attach(control);
            PumpFor(20);
            // ASSERT returns from the whole test body, so a control that never got the lent colour
            // ends the remaining runs too.
            ASSERT_EQ(lender.colour(control), ProbeData().Colors[csButtonFace]);
            test.meanwhile(skin, control);
            skin->Unsubclass();
            // after runs only once the skin has let go, and its result is the colour the control
            // must now show.
            EXPECT_EQ(lender.colour(control), test.after(skin, control, lender, own, later));
            // The skin is deleted before its control.
            delete skin;
            delete control;
        }
    }
}

TEST_F(BoxSkinTest, APanelsCaptionKeepsAColourTheProgramGaveIt)
{
    auto* panel = new TPanel(form);
    panel->SetParent(form);
    panel->SetBounds(10, 10, 160, 80);
    panel->SetCaption("面板面板");
    // Unlike the default clWindowText, a colour the program chose survives the skin. The skin's
    // text colour replaces only the default.
    panel->Font()->SetColor(RGB(200, 20, 20));
    ShowAndSettle();
    Attach<TSkinBox>(panel, true);
    PumpFor(20);
    EXPECT_GT(CaptionPixels(panel->Handle(), RGB(200, 20, 20)), 0);
    EXPECT_EQ(CaptionPixels(panel->Handle(), ColorToRGB(ProbeData().Colors[csButtonText])), 0);
}

// ---- status bars --------------------------------------------------------------------------

struct PanelDraws {
    // Keeps each OnDrawPanel call's panel text and rectangle in call order.
    std::vector<std::pair<AnsiString, TRect>> calls;
    void Draw(TCustomStatusBar*, TStatusPanel* panel, const TRect& r) { calls.push_back({panel->Text(), r}); }
};

// The bar is 400x24 with a red font and three 100-wide panels: lowered with text, raised and
// empty, and bevel-less with text.
class StatusBarSkinTest : public BoxSkinTest {
protected:
    void SetUp() override
    {
        BoxSkinTest::SetUp();
        bar = new TStatusBar(form);
        bar->SetParent(form);
        bar->SetBounds(0, 200, 400, 24);
        bar->Font()->SetColor(RGB(200, 20, 30));
        struct Spec {
            const char* text;
            TStatusPanelBevel bevel;
        } const specs[] = {{"COM3", pbLowered}, {"", pbRaised}, {"115200", pbNone}};
        for (const Spec& s : specs) {
            TStatusPanel* panel = bar->Panels()->Add();
            panel->SetText(s.text);
            panel->SetBevel(s.bevel);
            panel->SetWidth(100);
        }
    }
    // Decodes the bar's pixel at (x, y) into an element id and frame.
    std::pair<int, int> At(int x, int y) { return Hit(ScreenPixel(bar->Handle(), x, y)); }
    TStatusBar* bar = nullptr;
};

TEST_F(StatusBarSkinTest, PanelsShowTheFrameOfTheirBevelAndTheirTextInTheSkinsColour)
{
    ShowAndSettle();
    Attach<TSkinStatusBar>(bar);
    const int edges = ElementId("StatusBarEdges");
    // Left of the texts, in each panel's centre slice.
    EXPECT_EQ(At(5, 12), std::make_pair(edges, 1)) << "lowered";
    // Frames 1, 2 and 3 of StatusBarEdges go with lowered, raised and no bevel. x = 330 lies past
    // the third panel's nominal end at 300, yet still shows frame 3.
    EXPECT_EQ(At(105, 12), std::make_pair(edges, 2)) << "raised, no text";
    EXPECT_EQ(At(205, 12), std::make_pair(edges, 3)) << "none";
    EXPECT_EQ(At(330, 12), std::make_pair(edges, 3)) << "the last panel reaches the right edge";
    // Panel text takes the edges picture's NormalColour2, never the bar font's red.
    const COLORREF text = ColorToRGB(ProbeData().StatusBarEdges->NormalColour2);
    EXPECT_TRUE(ShowsColour(bar->Handle(), text));
    EXPECT_FALSE(ShowsColour(bar->Handle(), RGB(200, 20, 30)));
    // The bottom-right pixel of the 400x24 bar is frame 5 of ExtraImages, drawn as the size grip.
    EXPECT_EQ(At(397, 21), std::make_pair(ElementId("ExtraImages"), 5)) << "size grip";
}

// Read from the right, a panel's text goes to the panel's other side and
// "!!Go" looks as "Go!!" read from the left there; the simple panel's text
// ends at the bar's right.
TEST_F(StatusBarSkinTest, RightToLeftTextsReadInTheirOrderFromTheOtherSide)
{
    bar->SetSizeGrip(false);
    bar->Font()->SetSize(14);
    // Only the first panel has a text: the others' would change sides too.
    bar->Panels()->Items(2)->SetText("");
    ShowAndSettle();
    // Sets the reading mode, the simple flag and the same text on the simple panel and the first
    // panel. It then paints through a fresh skin into a picture, which PaintedBySkin returns, and
    // deletes the skin.
    auto paint = [&](const char* text, TAlignment alignment, TBiDiMode mode, bool simple) {
        bar->SetBiDiMode(mode);
        bar->SetSimplePanel(simple);
        bar->SetSimpleText(text);
        bar->Panels()->Items(0)->SetText(text);
        bar->Panels()->Items(0)->SetAlignment(alignment);
        auto* skin = new TSkinStatusBar(bar);
        skin->Init(nullptr, &ProbeData(), nullptr, false);
        const SkinPicture picture = PaintedBySkin(skin, bar->Width(), bar->Height());
        delete skin;
        return picture;
    };
    const SkinPicture reversed = paint("Go!!", taRightJustify, bdLeftToRight, false);
    EXPECT_NE(paint("!!Go", taRightJustify, bdLeftToRight, false), reversed) << "the two orders look different";
    // Left-justified in right-to-left mode, "!!Go" must paint exactly like "Go!!" right-justified
    // left-to-right, because both the side and the character order flip.
    EXPECT_EQ(paint("!!Go", taLeftJustify, bdRightToLeft, false), reversed);

    const COLORREF text = ColorToRGB(ProbeData().StatusBarEdges->NormalColour2);
    // BoxOf gives the bounds of the text-coloured pixels in each picture of the simple panel.
    const TRect fromLeft = paint("!!Go", taLeftJustify, bdLeftToRight, true).BoxOf(text);
    const TRect fromRight = paint("!!Go", taLeftJustify, bdRightToLeft, true).BoxOf(text);
    ASSERT_LT(fromRight.Left, fromRight.Right) << "the simple text is drawn";
    EXPECT_LT(fromLeft.Left, 6) << "from the left it starts at the bar's left";
    EXPECT_LE(fromRight.Right, bar->Width() - 2);
    // On the 400-wide bar, the right-to-left simple text must end between columns 395 and 398.
    EXPECT_GE(fromRight.Right, bar->Width() - 2 - 3) << "from the right it ends at the bar's right";
}

TEST_F(StatusBarSkinTest, SimplePanelIgnoresThePanels)
{
    bar->SetSimplePanel(true);
    bar->SetSimpleText("已连接");
    bar->SetSizeGrip(false);
    ShowAndSettle();
    Attach<TSkinStatusBar>(bar);
    const int edges = ElementId("StatusBarEdges");
    // With the simple panel on, every sampled column shows the lowered frame 1, whatever the
    // panels' own bevels are.
    for (int x : {5, 105, 205, 330, 396})
        EXPECT_EQ(At(x, 12), std::make_pair(edges, 1)) << x;
    // With the size grip off, the corner pixel shows the edges picture, not the grip image.
    EXPECT_EQ(At(397, 21).first, edges) << "no size grip";
}

// The owner-drawn panels, and only they, are handed to OnDrawPanel, as the
// control does unskinned, each after the skin drew its frame.
TEST_F(StatusBarSkinTest, OwnerDrawnPanelsAreHandedToOnDrawPanelAfterTheSkin)
{
    PanelDraws draws;
    bar->OnDrawPanel = TDrawPanelEvent(&draws, &PanelDraws::Draw);
    // Only the second panel is owner-drawn. Its text lets the recorded calls name it.
    bar->Panels()->Items(1)->SetStyle(psOwnerDraw);
    bar->Panels()->Items(1)->SetText("画");
    ShowAndSettle();
    // Clears the record, then invalidates and updates the bar so painting happens synchronously,
    // and returns the panel texts handed to OnDrawPanel in order.
    const auto drawn = [&] {
        draws.calls.clear();
        bar->Invalidate();
        bar->Update();
        std::vector<AnsiString> texts;
        for (const auto& call : draws.calls)
            texts.push_back(call.first);
        return texts;
    };
    // The unskinned run sets the baseline that the skinned run must match.
    ASSERT_EQ(drawn(), std::vector<AnsiString>{"画"}) << "unskinned";
    Attach<TSkinStatusBar>(bar);
    ASSERT_EQ(drawn(), std::vector<AnsiString>{"画"}) << "skinned";
    RECT second{};
    // The handler's rectangle is the panel's SB_GETRECT rectangle moved in 2 pixels from the left
    // and bottom, inside the frame the skin drew first.
    SendMessageW(bar->Handle(), SB_GETRECT, 1, reinterpret_cast<LPARAM>(&second));
    EXPECT_EQ(draws.calls[0].second.Left, second.left + 2);
    EXPECT_EQ(draws.calls[0].second.Bottom, second.bottom - 2);
}

TEST_F(StatusBarSkinTest, WithoutTheEdgesPictureLoweredAndRaisedPanelsGetALine)
{
    // A private copy of the probe skin data loses its StatusBarEdges picture, so the skin must
    // fall back to system-colour lines and the font's own colour.
    TSkinData data(nullptr);
    data.LoadFromFile(PROBE_PACKAGE);
    data.StatusBarEdges.reset();
    ShowAndSettle();
    auto* skin = new TSkinStatusBar(bar);
    skin->Init(nullptr, &data, nullptr, false);
    PumpFor(20);
    HWND h = bar->Handle();
    RECT first{};
    SendMessageW(h, SB_GETRECT, 0, reinterpret_cast<LPARAM>(&first));
    // All panels share one top row, so the first panel's top serves for sampling all three
    // columns.
    EXPECT_EQ(ScreenPixel(h, 5, first.top), ColorToRGB(clBtnShadow)) << "lowered: top";
    EXPECT_EQ(ScreenPixel(h, 105, first.top), ColorToRGB(clBtnHighlight)) << "raised: top";
    EXPECT_EQ(ScreenPixel(h, 205, first.top), ColorToRGB(data.Colors[csButtonFace])) << "none";
    EXPECT_TRUE(ShowsColour(h, RGB(200, 20, 30))) << "the font's own colour";
    delete skin;
}

}  // namespace

namespace {

// ---- through the form skin -------------------------------------------------------------------

class AttachedChoicesTest : public SkinFormTest {};

TEST_F(AttachedChoicesTest, FormSkinGivesCheckBoxesRadiosGroupsPanelsAndStatusBarsTheirSkins)
{
    auto* check = new TCheckBox(form);
    check->SetParent(form);
    check->SetBounds(10, 10, 140, 21);
    check->SetCaption("自动重连");
    auto* radio = new TRadioButton(form);
    radio->SetParent(form);
    radio->SetBounds(10, 40, 140, 21);
    auto* group = new TRadioGroup(form);
    group->SetParent(form);
    group->SetBounds(200, 10, 180, 100);
    group->Items()->Add("8");
    group->Items()->Add("7");
    auto* box = new TGroupBox(form);
    box->SetParent(form);
    box->SetBounds(10, 120, 180, 80);
    auto* panel = new TPanel(form);
    panel->SetParent(form);
    panel->SetBounds(200, 120, 180, 80);
    auto* bar = new TStatusBar(form);
    bar->SetParent(form);
    bar->SetBounds(0, 220, 400, 22);
    // Only the form skin is activated here. Every child's skin must come from it.
    TWinSkinForm* skin = ActivateFormSkin();

    EXPECT_TRUE(dynamic_cast<TSkinCheckBox*>(SkinOf(skin, check)));
    EXPECT_TRUE(dynamic_cast<TSkinRadioButton*>(SkinOf(skin, radio)));
    EXPECT_TRUE(dynamic_cast<TSkinGroupBox*>(SkinOf(skin, group)));
    // Each button the radio group made gets a radio-button skin of its own.
    for (int i = 0; i < group->ButtonCount(); ++i)
        EXPECT_TRUE(dynamic_cast<TSkinRadioButton*>(SkinOf(skin, group->Buttons(i)))) << i;
    EXPECT_TRUE(dynamic_cast<TSkinGroupBox*>(SkinOf(skin, box)));
    EXPECT_TRUE(dynamic_cast<TSkinBox*>(SkinOf(skin, panel)));
    EXPECT_TRUE(dynamic_cast<TSkinStatusBar*>(SkinOf(skin, bar)));

    // The check box's clear state shows frame 1 of the CheckButton image. The other controls show
    // their own skins' frame line, lent colour and edges picture.
    EXPECT_EQ(Hit(ScreenPixel(check->Handle(), 6, 10)), std::make_pair(ElementId("Buttons", "CheckButton"), 1))
        << "the check box's clear frame";
    EXPECT_EQ(ScreenPixel(box->Handle(), 1, 40), FrameLine());
    EXPECT_EQ(panel->Color(), ProbeData().Colors[csButtonFace]);
    EXPECT_EQ(Hit(ScreenPixel(bar->Handle(), 5, 11)).first, ElementId("StatusBarEdges"));
}

}  // namespace
