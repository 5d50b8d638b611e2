// The range controls' skins with the probe skin: spin arrows, progress bars
// and track bars look as the skin says in every state and keep working
// exactly as the native controls do, by mouse and keys.
#include "WinSubClassRange.h"

#include <gtest/gtest.h>

#include <string>

#include "ComCtrls.h"
#include "FreedMemoryWatch.h"
#include "GdiSlots.h"
#include "NoHandlesLeft.h"
#include "ProbePixels.h"
#include "StdCtrls.h"
#include "SkinFormTest.h"
#include "WindowsTestSupport.h"

namespace {

// Element id and frame of a pixel of the window.
std::pair<int, int> Hit(HWND window, int x, int y)
{
    // Decode turns the colour on screen into the probe element and frame that painted it; a pixel
    // no element painted gives Id 0, so a pair starting with 0 means "not skinned".
    const ProbeSkin::TProbeHit hit = ProbeSkin::Decode(ScreenPixel(window, x, y));
    return {hit.Id, hit.Frame};
}

// Takes a picture out of the loaded probe skin for the life of the object.
template <class Element>
struct WithoutElement {
    // Members are initialised in declaration order, so slot_ is bound to the skin's slot before
    // saved_ moves the picture out of it; the slot is left null until the destructor moves the
    // picture back. ProbeData() is shared by the whole test program, so the restore is what keeps
    // later tests seeing the full skin.
    explicit WithoutElement(std::unique_ptr<Element>& slot) : slot_(slot), saved_(std::move(slot)) {}
    ~WithoutElement() { slot_ = std::move(saved_); }
    std::unique_ptr<Element>& slot_;
    std::unique_ptr<Element> saved_;
};

// Every range test gets a 480x360 form and a button in its bottom right corner, clear of the
// controls under test, that can take the focus.
class RangeSkinTest : public SkinFormTest {
protected:
    void SetUp() override
    {
        SkinFormTest::SetUp();
        form->SetBounds(60, 60, 480, 360);
        form->SetCaption("范围控件");
        // The tested controls sit near the form's top left, so this button never overlaps them.
        other = new TButton(form);
        other->SetParent(form);
        other->SetBounds(380, 300, 80, 25);
    }
    void ShowAndSettle()
    {
        // Focus goes to the spare button so no tested control shows a focused state, and the pump
        // lets that repaint land before pixels are read.
        SkinFormTest::ShowAndSettle();
        other->SetFocus();
        PumpFor(30);
    }
    template <class Skin>
    Skin* Attach(TWinControl* control)
    {
        // The skin is set up with the probe skin data, and the pump lets it repaint before the
        // caller reads the screen. Tests that loop over cases delete the returned skin before
        // attaching the next one.
        auto* skin = new Skin(control);
        skin->Init(nullptr, &ProbeData(), nullptr, false);
        PumpFor(30);
        return skin;
    }

    TButton* other = nullptr;
};

// ---- spin arrows ------------------------------------------------------------------------

TEST(UpDownFrameRule, PressedAndHotCountOnlyOverTheirButtonAndDisabledWins)
{
    // Each row gives the skin's frame for a button from four flags. Frame 2 applies only when the
    // mouse is over, pressed and hot; hot and over without a press gives 4. A press that is not
    // over the button gives 1, and disabled gives 3 whatever the other flags are.
    struct Case {
        bool over, pressed, hot, enabled;
        int frame;
    } const cases[] = {
        {false, false, false, true, 1}, {true, false, false, true, 1}, {true, true, true, true, 2},
        {true, false, true, true, 4},   {false, true, true, true, 1},  {true, true, true, false, 3},
        {false, false, false, false, 3},
    };
    // The trace prints the four flags as digits, so "1110" is over, pressed and hot but disabled.
    for (const Case& c : cases)
        EXPECT_EQ(TSkinUpDown::ButtonFrame(c.over, c.pressed, c.hot, c.enabled), c.frame)
            << c.over << c.pressed << c.hot << c.enabled;
}

// The buddy edit sits just left of a 20x40 spin whose range is 0..20 at position 5. Each step
// shows up both in Position() and in the edit's text.
class UpDownSkinTest : public RangeSkinTest {
protected:
    void SetUp() override
    {
        RangeSkinTest::SetUp();
        edit = new TEdit(form);
        edit->SetParent(form);
        edit->SetBounds(20, 20, 80, 40);
        spin = new TUpDown(form);
        spin->SetParent(form);
        spin->SetBounds(100, 20, 20, 40);
        spin->SetMin(0);
        spin->SetMax(20);
        spin->SetPosition(5);
        spin->SetAssociate(edit);
    }
    // The spin's buttons' centres in window coordinates.
    POINT FirstCentre()
    {
        RECT r;
        // Window coordinates are used because Hit and ScreenPixel read through the window DC. For
        // a vertical 20x40 spin the first centre is (10,10); for a horizontal 40x20 spin it is
        // also (10,10).
        GetWindowRect(spin->Handle(), &r);
        const int w = r.right - r.left, h = r.bottom - r.top;
        return vertical() ? POINT{w / 2, h / 4} : POINT{w / 4, h / 2};
    }
    POINT SecondCentre()
    {
        RECT r;
        GetWindowRect(spin->Handle(), &r);
        const int w = r.right - r.left, h = r.bottom - r.top;
        // The second button takes the lower or right half, so a 20x40 vertical spin gives (10,30).
        return vertical() ? POINT{w / 2, h * 3 / 4} : POINT{w * 3 / 4, h / 2};
    }
    bool vertical() { return spin->Orientation() == udVertical; }
    // Frames of the two buttons' faces, read beside the glyph.
    std::pair<std::pair<int, int>, std::pair<int, int>> Faces()
    {
        const POINT a = FirstCentre(), b = SecondCentre();
        // Reads are taken 6 pixels left of the glyph centre on a vertical spin, or 6 above it on a
        // horizontal one, so they land on the face and not the glyph. On a 20x40 spin that is
        // (4,10) and (4,30).
        const int dx = vertical() ? 6 : 0, dy = vertical() ? 0 : 6;
        return {Hit(spin->Handle(), a.x - dx, a.y - dy), Hit(spin->Handle(), b.x - dx, b.y - dy)};
    }
    void PointAt(POINT client)
    {
        RECT r;
        GetWindowRect(spin->Handle(), &r);
        // The window origin is added to get screen coordinates, and the real cursor is moved so it
        // agrees with the mouse messages sent next.
        SetCursorPos(r.left + client.x, r.top + client.y);
    }
    TEdit* edit = nullptr;
    TUpDown* spin = nullptr;
};

TEST_F(UpDownSkinTest, ButtonsAndGlyphsComeFromThePictureInEveryState)
{
    // Ids are looked up by INI section and key; the face and glyph pictures have separate ids, so
    // a hit tells which one painted the pixel.
    const int vert = ProbeElementId("UpDown.Vert", "Image"), vertGlyph = ProbeElementId("UpDown.Vert", "GlyphImage");
    const int horz = ProbeElementId("UpDown.Horz", "Image"), horzGlyph = ProbeElementId("UpDown.Horz", "GlyphImage");
    for (TUDOrientation orientation : {udVertical, udHorizontal}) {
        spin->SetOrientation(orientation);
        // Width and height swap with the orientation, so each button stays a 20x20 square.
        spin->SetBounds(100, 20, orientation == udVertical ? 20 : 40, orientation == udVertical ? 40 : 20);
        ShowAndSettle();
        auto* skin = Attach<TSkinUpDown>(spin);
        const int face = orientation == udVertical ? vert : horz;
        const int glyph = orientation == udVertical ? vertGlyph : horzGlyph;
        SCOPED_TRACE(orientation == udVertical ? "vertical" : "horizontal");
        HWND h = spin->Handle();
        // Parking the cursor at the screen corner keeps both buttons from being hot on the first
        // read.
        SetCursorPos(0, 0);
        spin->Invalidate();
        PumpFor(20);

        auto faces = Faces();
        EXPECT_EQ(faces.first, std::make_pair(face, 1)) << "first normal";
        // The second button's frames are the first's plus 4: normal 1 and 5, hot 4 and 8, disabled
        // 3 and 7.
        EXPECT_EQ(faces.second, std::make_pair(face, 5)) << "second normal";
        EXPECT_EQ(Hit(h, FirstCentre().x, FirstCentre().y), std::make_pair(glyph, 1)) << "first glyph";
        EXPECT_EQ(Hit(h, SecondCentre().x, SecondCentre().y), std::make_pair(glyph, 5)) << "second glyph";

        PointAt(SecondCentre());
        // SendMessageW is synchronous, so the faces can be read right after it without pumping.
        SendMessageW(h, WM_MOUSEMOVE, 0, MAKELPARAM(SecondCentre().x, SecondCentre().y));
        faces = Faces();
        EXPECT_EQ(faces.first, std::make_pair(face, 1)) << "first while the second is hot";
        EXPECT_EQ(faces.second, std::make_pair(face, 8)) << "second hot";

        PointAt(FirstCentre());
        SendMessageW(h, WM_MOUSEMOVE, 0, MAKELPARAM(FirstCentre().x, FirstCentre().y));
        EXPECT_EQ(Faces().first, std::make_pair(face, 4)) << "first hot";
        SendMessageW(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(FirstCentre().x, FirstCentre().y));
        faces = Faces();
        EXPECT_EQ(faces.first, std::make_pair(face, 2)) << "first pressed";
        // Pressing one button leaves the other on its normal frame.
        EXPECT_EQ(faces.second, std::make_pair(face, 5)) << "second while the first is pressed";
        SendMessageW(h, WM_LBUTTONUP, 0, MAKELPARAM(FirstCentre().x, FirstCentre().y));
        EXPECT_EQ(Faces().first, std::make_pair(face, 4)) << "first released";
        // Leaving the window drops the hot state, and the first face goes back to frame 1.
        SendMessageW(h, WM_MOUSELEAVE, 0, 0);
        EXPECT_EQ(Faces().first, std::make_pair(face, 1)) << "left";

        // Disabling repaints through the message queue, so a pump is needed before reading.
        spin->SetEnabled(false);
        PumpFor(20);
        faces = Faces();
        EXPECT_EQ(faces.first, std::make_pair(face, 3)) << "first disabled";
        EXPECT_EQ(faces.second, std::make_pair(face, 7)) << "second disabled";
        spin->SetEnabled(true);
        // The spin is re-enabled before the skin is deleted so the next orientation starts enabled
        // with a fresh skin.
        delete skin;
    }
}

TEST_F(UpDownSkinTest, WithoutThePictureButtonsArePlainRectanglesWithArrows)
{
    // The vertical spin picture is removed only while noPicture lives, so the skin falls back to
    // drawing with the skin's colour table.
    WithoutElement<TDataSkinBorder> noPicture(ProbeData().UpDownVert);
    ShowAndSettle();
    Attach<TSkinUpDown>(spin);
    SetCursorPos(0, 0);
    spin->Invalidate();
    PumpFor(20);
    HWND h = spin->Handle();
    const COLORREF face = ColorToRGB(ProbeData().Colors[csButtonFace]);
    const COLORREF edge = ColorToRGB(ProbeData().Colors[csButtonDkshadow]);
    RECT r;
    GetWindowRect(h, &r);
    const int w = r.right - r.left, height = r.bottom - r.top;
    EXPECT_EQ(ScreenPixel(h, 3, 3), face);
    EXPECT_EQ(ScreenPixel(h, 0, 0), edge);
    // For a 40-high spin the up arrow's tip is at y = 40/4 - 2 = 8.
    EXPECT_EQ(ScreenPixel(h, w / 2, height / 4 - 2), edge) << "the up arrow's tip";
    const int half = height / 2;
    // half is 20, so the down arrow's tip is read at 20 + 10 - 2 + 3 = 31.
    EXPECT_EQ(ScreenPixel(h, w / 2, half + (height - half) / 2 - 2 + 3), edge) << "the down arrow's tip";

    PointAt(FirstCentre());
    SendMessageW(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(FirstCentre().x, FirstCentre().y));
    // Only the pressed button turns to the shadow colour; (3, height-4) is row 36 of a 40-high
    // spin, inside the second button.
    EXPECT_EQ(ScreenPixel(h, 3, 3), ColorToRGB(ProbeData().Colors[csButtonShadow])) << "pressed";
    EXPECT_EQ(ScreenPixel(h, 3, height - 4), face) << "the other button";
    SendMessageW(h, WM_LBUTTONUP, 0, MAKELPARAM(FirstCentre().x, FirstCentre().y));
}

// A step writes the buddy's text, whose OnChange frees the skin while the
// up-down's own procedure still runs: the skin touches nothing of itself
// afterwards, and the step is made.
TEST_F(UpDownSkinTest, ASkinFreedByTheBuddysHandlerIsNotTouchedAfterwards)
{
    ShowAndSettle();
    // Freer deletes the skin from inside the buddy's OnChange and nulls its pointer, which makes
    // the null check below show that the handler ran.
    struct Freer {
        TSkinControl* skin;
        void Change(TObject*)
        {
            delete skin;
            skin = nullptr;
        }
    } freer{Attach<TSkinUpDown>(spin)};
    edit->OnChange = TNotifyEvent(&freer, &Freer::Change);
    HWND h = spin->Handle();
    {
        // The watch covers only the button-down. Its messages say that blocks were kept after
        // freeing and that none of them was written, that is, the skin did not touch itself after
        // being deleted.
        FreedMemoryWatch watch;
        SendMessageW(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(FirstCentre().x, FirstCentre().y));
        EXPECT_EQ(freer.skin, nullptr) << "the handler ran";
        EXPECT_GT(watch.KeptBlocks(), 0);
        EXPECT_EQ(watch.WrittenBlocks(), 0) << "the freed skin was written to";
    }
    // The handler is cleared before the button-up so that no later text change calls back into the
    // freer.
    edit->OnChange = TNotifyEvent();
    SendMessageW(h, WM_LBUTTONUP, 0, MAKELPARAM(FirstCentre().x, FirstCentre().y));
    // The step still happened: 5 moved to 6 even though the skin was deleted part way through it.
    EXPECT_EQ(spin->Position(), 6);
}

TEST_F(UpDownSkinTest, ClicksAndKeysChangeThePositionAndTheBuddyAsNatively)
{
    ShowAndSettle();
    Attach<TSkinUpDown>(spin);
    RECT r;
    GetWindowRect(spin->Handle(), &r);
    const int x = (r.left + r.right) / 2;

    // UserClickAt gives real input in screen coordinates; a quarter of the way down is the up
    // button, so 5 becomes 6.
    UserClickAt(x, r.top + (r.bottom - r.top) / 4);
    PumpFor(150);
    EXPECT_EQ(spin->Position(), 6);
    EXPECT_EQ(edit->Text(), "6");
    // After the click the cursor is still over the first button, so its face is hot (4) and not
    // pressed (2).
    EXPECT_EQ(Faces().first.second, 4) << "hot after the click, not pressed";

    // Two clicks a quarter up from the bottom go down twice, 6 to 4.
    UserClickAt(x, r.bottom - (r.bottom - r.top) / 4);
    PumpFor(150);
    UserClickAt(x, r.bottom - (r.bottom - r.top) / 4);
    PumpFor(150);
    EXPECT_EQ(spin->Position(), 4);
    EXPECT_EQ(edit->Text(), "4");

    edit->SetFocus();
    // The key goes to the buddy edit, and the position moves from 4 to 5.
    UserKey(VK_UP);
    PumpFor(100);
    EXPECT_EQ(spin->Position(), 5);
    EXPECT_EQ(edit->Text(), "5");
}

TEST_F(RangeSkinTest, SpinInsideAnotherControlKeepsThreePixelsOffItsEdges)
{
    ShowAndSettle();
    // A borderless parent, the spin flush with its top, right and bottom.
    HWND parent = CreateWindowExW(0, L"static", L"", WS_CHILD | WS_VISIBLE, 20, 20, 100, 40, form->Handle(),
                                  nullptr, nullptr, nullptr);
    // The spin is created through the raw API inside a static, a parent the skin has no control
    // object for.
    HWND spin = CreateWindowExW(0, UPDOWN_CLASSW, L"", WS_CHILD | WS_VISIBLE, 80, 0, 20, 40, parent, nullptr,
                                nullptr, nullptr);
    // The system may make the spin narrower than asked: put it flush again.
    RECT r;
    GetWindowRect(spin, &r);
    const int w = r.right - r.left;
    // The spin is moved to x = 100 - w so its right edge meets the parent's, whatever width the
    // system kept.
    MoveWindow(spin, 100 - w, 0, w, 40, TRUE);
    auto* skin = new TSkinUpDown(nullptr);
    // With Inset set, the expected pixels below leave 3 rows at the top and bottom and 3 columns
    // at the right unpainted by the buttons.
    skin->Inset = true;
    skin->Inithwnd(spin, &ProbeData(), nullptr, nullptr);
    SetCursorPos(0, 0);
    // UpdateWindow paints at once, so the pixels can be read with no pump.
    InvalidateRect(spin, nullptr, TRUE);
    UpdateWindow(spin);
    const int vert = ProbeElementId("UpDown.Vert", "Image");
    EXPECT_EQ(ScreenPixel(spin, 8, 1), RGB(255, 255, 255)) << "above the buttons";
    // Row 1 is white and row 5 already belongs to the first button, so the buttons start by row 3.
    // Rows 33 and 38 do the same at the bottom of the 40-high spin.
    EXPECT_EQ(Hit(spin, 8, 5), std::make_pair(vert, 1)) << "first button from row 3";
    EXPECT_EQ(ScreenPixel(spin, w - 2, 10), RGB(255, 255, 255)) << "right of the buttons";
    EXPECT_EQ(Hit(spin, w - 4, 10).first, vert) << "the buttons end 3 pixels off the right edge";
    EXPECT_EQ(ScreenPixel(spin, 8, 38), RGB(255, 255, 255)) << "below the buttons";
    EXPECT_EQ(Hit(spin, 8, 33), std::make_pair(vert, 5)) << "second button above the bottom's 3 rows";
    // The skin is deleted before the parent window, which takes the spin with it.
    delete skin;
    DestroyWindow(parent);
}

TEST_F(RangeSkinTest, BareSpinEraseFillsWhite)
{
    ShowAndSettle();
    HWND spin = CreateWindowExW(0, UPDOWN_CLASSW, L"", WS_CHILD | WS_VISIBLE, 20, 20, 20, 40, form->Handle(),
                                nullptr, nullptr, nullptr);
    auto* skin = new TSkinUpDown(nullptr);
    skin->Inithwnd(spin, &ProbeData(), nullptr, nullptr);
    {
        // The painted pixels are checked in their own block, so their object is gone before the
        // erase is tested.
        PaintedPixels painted(spin, 20, 40);
        EXPECT_EQ(ProbeSkin::Decode(painted.At(4, 5)).Id, ProbeElementId("UpDown.Vert", "Image"));
    }
    HDC memory = CreateCompatibleDC(nullptr);
    // The 32-bit bitmap matches the spin's 20x40 size, giving WM_ERASEBKGND a memory DC to fill.
    HBITMAP bitmap = CreateBitmap(20, 40, 1, 32, nullptr);
    HGDIOBJ old = SelectObject(memory, bitmap);
    // A return of 1 tells the sender the background was erased, and the pixel shows it was filled
    // with white.
    EXPECT_EQ(SendMessageW(spin, WM_ERASEBKGND, reinterpret_cast<WPARAM>(memory), 0), 1);
    EXPECT_EQ(GetPixel(memory, 5, 5), RGB(255, 255, 255));
    // The old bitmap is selected back before DeleteObject, because GDI does not delete a bitmap
    // that is still selected into a DC.
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    delete skin;
    DestroyWindow(spin);
}

// ---- progress bars -----------------------------------------------------------------------

TEST(ProgressFill, FollowsThePositionWithinTheRangeWhateverItsSign)
{
    // Each row is min, max, position and expected fill of a 200-pixel bar. For -50..50 at -10 the
    // fill is (−10+50)/100·200 = 80, and for 10..110 at 35 it is 25/100·200 = 50. Positions past
    // the ends clamp to 0 or 200, and an empty or reversed range (10..10, 20..10) gives 0.
    struct Case {
        int min, max, position, filled;
    } const cases[] = {
        {0, 100, 0, 0},       {0, 100, 100, 200},   {0, 100, 50, 100},   {0, 100, 150, 200},
        {0, 100, -5, 0},      {-50, 50, -10, 80},   {-50, 50, -50, 0},   {-100, 0, -50, 100},
        {-100, 0, 0, 200},    {10, 10, 10, 0},      {20, 10, 15, 0},     {10, 110, 35, 50},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProgressFillWidth(200, c.position, c.min, c.max), c.filled)
            << c.min << ".." << c.max << " at " << c.position;
}

class ProgressSkinTest : public RangeSkinTest {
protected:
    void SetUp() override
    {
        RangeSkinTest::SetUp();
        bar = new TProgressBar(form);
        bar->SetParent(form);
    }
    // Pixels of the filled frame along the bar's middle line.
    int FilledLength()
    {
        // Frame 2 of the progress picture is the filled part and frame 1 the empty part, so
        // counting frame-2 hits along the middle line gives the filled length.
        const int id = ProbeElementId("Progress", "Bitmap");
        const bool vertical = bar->Orientation() == pbVertical;
        const int length = vertical ? bar->Height() : bar->Width();
        int count = 0;
        for (int i = 0; i < length; ++i) {
            // A vertical bar is scanned down its middle column, a horizontal one along its middle
            // row.
            const auto hit = vertical ? Hit(bar->Handle(), bar->Width() / 2, i) : Hit(bar->Handle(), i, bar->Height() / 2);
            count += hit == std::make_pair(id, 2);
        }
        return count;
    }
    TProgressBar* bar = nullptr;
};

TEST_F(ProgressSkinTest, FilledPartFollowsThePositionInBothOrientations)
{
    const int id = ProbeElementId("Progress", "Bitmap");
    struct Case {
        TProgressBarOrientation orientation;
        int min, max, position, filled;
    } const cases[] = {
        {pbHorizontal, 0, 100, 0, 0},    {pbHorizontal, 0, 100, 100, 200}, {pbHorizontal, 0, 100, 25, 50},
        {pbHorizontal, -50, 50, -10, 80}, {pbHorizontal, -100, 0, -25, 150},
        {pbVertical, 0, 100, 0, 0},      {pbVertical, 0, 100, 100, 200},   {pbVertical, -50, 50, 0, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.min) + ".." + std::to_string(c.max) + " at " + std::to_string(c.position) +
                     (c.orientation == pbVertical ? " vertical" : " horizontal"));
        bar->SetOrientation(c.orientation);
        // Either way the bar is 200 long, the same length the ProgressFill rows use; -100..0 at
        // -25, for instance, fills 75/100·200 = 150.
        if (c.orientation == pbVertical)
            bar->SetBounds(20, 20, 20, 200);
        else
            bar->SetBounds(20, 20, 200, 20);
        bar->SetMin(c.min);
        bar->SetMax(c.max);
        bar->SetPosition(c.position);
        ShowAndSettle();
        auto* skin = Attach<TSkinProgress>(bar);
        EXPECT_EQ(FilledLength(), c.filled);
        // Only a partial vertical fill shows its direction: row 195 is filled and row 5 is empty.
        if (c.orientation == pbVertical && c.filled > 0 && c.filled < 200) {
            EXPECT_EQ(Hit(bar->Handle(), 10, 195), std::make_pair(id, 2)) << "fills from the bottom";
            EXPECT_EQ(Hit(bar->Handle(), 10, 5), std::make_pair(id, 1));
        }
        // Moving to max and pumping only briefly checks that a position change repaints at once.
        bar->SetPosition(c.max);
        PumpFor(30);
        EXPECT_EQ(FilledLength(), c.max > c.min ? 200 : 0) << "a new position is drawn at once";
        // The skin is deleted on every pass because the same bar is reconfigured for the next row.
        delete skin;
    }
}

TEST_F(ProgressSkinTest, ChunkMannerRepeatsTheChunkOverTheFilledPart)
{
    TDataSkinBorder& progress = *ProbeData().Progress;
    // Style is changed on the shared skin data, so it is saved here and put back at the end for
    // the tests that follow.
    const int savedStyle = progress.Style;
    progress.Style = 1;
    bar->SetBounds(20, 20, 200, 20);
    bar->SetPosition(50);
    ShowAndSettle();
    Attach<TSkinProgress>(bar);
    const int chunk = ProbeElementId("Progress.Chunk", "Image");
    // At position 50, x 20 is inside the fill, where the chunk picture repeats; x 160 is past it
    // and shows the background picture.
    EXPECT_EQ(Hit(bar->Handle(), 20, 10).first, chunk);
    // The background is the whole picture, both frames, as one.
    EXPECT_EQ(Hit(bar->Handle(), 160, 10).first, ProbeElementId("Progress", "Bitmap")) << "beyond the fill";
    progress.Style = savedStyle;
}

TEST_F(ProgressSkinTest, WithoutThePictureTheBarStaysNative)
{
    // With the progress picture gone, no pixel should decode to a probe element.
    WithoutElement<TDataSkinBorder> noPicture(ProbeData().Progress);
    bar->SetBounds(20, 20, 200, 20);
    bar->SetPosition(50);
    ShowAndSettle();
    Attach<TSkinProgress>(bar);
    bar->Invalidate();
    PumpFor(30);
    for (int x : {10, 150})
        EXPECT_EQ(Hit(bar->Handle(), x, 10).first, 0) << x;
    // Different colours at 10 and 150 show that the system still paints its own filled and empty
    // parts.
    EXPECT_NE(ScreenPixel(bar->Handle(), 10, 10), ScreenPixel(bar->Handle(), 150, 10)) << "the system's own fill";
}

// ---- track bars ---------------------------------------------------------------------------

TEST(TrackChannel, AVerticalBarsChannelStandsUprightWhicheverFormItCameIn)
{
    // A vertical channel given in horizontal form, wider than tall, has its x and y swapped:
    // (8,10,192,14) becomes (10,8,14,192). An already upright rect, and any rect on a horizontal
    // bar, stays as it is.
    struct Case {
        RECT channel;
        bool vertical;
        TRect upright;
    } const cases[] = {
        {{8, 10, 192, 14}, false, TRect(8, 10, 192, 14)},
        {{8, 10, 192, 14}, true, TRect(10, 8, 14, 192)},
        {{10, 8, 14, 192}, true, TRect(10, 8, 14, 192)},
        {{10, 8, 14, 10}, false, TRect(10, 8, 14, 10)},
    };
    for (const Case& c : cases) {
        const TRect r = TSkinTrackBar::UprightChannel(c.channel, c.vertical);
        EXPECT_EQ(r.Left, c.upright.Left);
        EXPECT_EQ(r.Top, c.upright.Top);
        EXPECT_EQ(r.Right, c.upright.Right);
        EXPECT_EQ(r.Bottom, c.upright.Bottom);
    }
}

class TrackBarSkinTest : public RangeSkinTest {
protected:
    // Bars are 200 long and 45 across with range 0..20; the left position lets two bars sit side
    // by side.
    TTrackBar* NewBar(TTrackBarOrientation orientation, int left)
    {
        auto* bar = new TTrackBar(form);
        bar->SetParent(form);
        bar->SetOrientation(orientation);
        if (orientation == trVertical)
            bar->SetBounds(left, 20, 45, 200);
        else
            bar->SetBounds(left, 20, 200, 45);
        bar->SetMax(20);
        return bar;
    }
    static RECT ThumbRect(TTrackBar* bar)
    {
        RECT t{};
        SendMessageW(bar->Handle(), TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&t));
        return t;
    }
    static RECT ChannelRect(TTrackBar* bar)
    {
        RECT c{};
        // The channel rect is passed through UprightChannel wherever it is used, so the tests hold
        // whichever form the control reports it in.
        SendMessageW(bar->Handle(), TBM_GETCHANNELRECT, 0, reinterpret_cast<LPARAM>(&c));
        return c;
    }
};

TEST_F(TrackBarSkinTest, ChannelAndThumbComeFromTheSkinInBothOrientations)
{
    struct Case {
        TTrackBarOrientation orientation;
        const char* channel;
        const char* thumb;
    } const cases[] = {
        {trHorizontal, "Track", "Trackbar.ThumbHorz"},
        {trVertical, "TRACKVERT", "Trackbar.ThumbVert"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.channel);
        TTrackBar* bar = NewBar(c.orientation, 20);
        bar->SetPosition(5);
        ShowAndSettle();
        Attach<TSkinTrackBar>(bar);
        bar->Invalidate();
        PumpFor(30);
        const RECT t = ThumbRect(bar);
        // Frame 2 of the thumb picture is what an unfocused, unpressed thumb shows at position 5.
        EXPECT_EQ(Hit(bar->Handle(), (t.left + t.right) / 2, (t.top + t.bottom) / 2),
                  std::make_pair(ProbeElementId(c.thumb, "Image"), 2));
        const TRect channel = TSkinTrackBar::UprightChannel(ChannelRect(bar), c.orientation == trVertical);
        // Along the channel, beyond the thumb: the channel picture's middle.
        const int id = ProbeElementId(c.channel, "Image");
        bool found = false;
        // The channel is sampled 20 pixels before its far end; at position 5 of 20 the thumb sits
        // near the start, so nothing covers this spot.
        const int along = c.orientation == trVertical ? channel.Bottom - 20 : channel.Right - 20;
        // Scanning from 4 before to 8 after the channel's centre line allows for the picture not
        // being centred exactly on the channel.
        for (int across = -4; across <= 8 && !found; ++across) {
            const auto hit = c.orientation == trVertical
                                 ? Hit(bar->Handle(), (channel.Left + channel.Right) / 2 + across, along)
                                 : Hit(bar->Handle(), along, (channel.Top + channel.Bottom) / 2 + across);
            found = hit.first == id;
        }
        EXPECT_TRUE(found) << "the channel picture near the channel's far end";
        // The bar is deleted on each pass so the next orientation's bar, at the same left, does
        // not overlap it.
        delete bar;
    }
}

// A vertical bar in a skin without its own channel and thumb pictures
// takes the horizontal ones: the channel picture drawn the horizontal way
// over the channel the bar gives, the thumb from the horizontal thumb.
TEST_F(TrackBarSkinTest, AVerticalBarWithoutItsOwnPicturesTakesTheHorizontalOnes)
{
    WithoutElement<TDataSkinObject> noChannel(ProbeData().TrackVert);
    // Both guards restore their pictures at the end of the test, in reverse order of creation.
    WithoutElement<TDataSkinObject> noThumb(ProbeData().TrackThumbVert);
    TTrackBar* bar = NewBar(trVertical, 20);
    bar->SetPosition(5);
    ShowAndSettle();
    Attach<TSkinTrackBar>(bar);
    bar->Invalidate();
    PumpFor(30);
    const RECT t = ThumbRect(bar);
    EXPECT_EQ(Hit(bar->Handle(), (t.left + t.right) / 2, (t.top + t.bottom) / 2),
              std::make_pair(ProbeElementId("Trackbar.ThumbHorz", "Image"), 2));
    const RECT c = ChannelRect(bar);
    const int track = ProbeElementId("Track", "Image");
    // h is the height of the horizontal channel picture, which is used here in place of the
    // vertical one.
    const int h = ProbeData().Track->Map->Height();
    // The left end of the picture, half the channel's height down.
    const int y = c.top + (c.bottom - c.top > h ? (c.bottom - c.top) / 2 : 0);
    EXPECT_EQ(Hit(bar->Handle(), c.left, y + h / 2).first, track);
    delete bar;
}

TEST_F(TrackBarSkinTest, DraggingAndKeysMoveItExactlyAsTheNativeOne)
{
    for (TTrackBarOrientation orientation : {trHorizontal, trVertical}) {
        SCOPED_TRACE(orientation == trVertical ? "vertical" : "horizontal");
        TTrackBar* skinned = NewBar(orientation, 20);
        // The native bar is at x 250, clear of the skinned one, and gets the same input for
        // comparison.
        TTrackBar* native = NewBar(orientation, 250);
        ShowAndSettle();
        Attach<TSkinTrackBar>(skinned);
        for (TTrackBar* bar : {skinned, native}) {
            const RECT t = ThumbRect(bar);
            const TPoint from = bar->ClientToScreen(TPoint((t.left + t.right) / 2, (t.top + t.bottom) / 2));
            const int dx = orientation == trHorizontal ? 60 : 0, dy = orientation == trVertical ? 60 : 0;
            SetCursorPos(from.X, from.Y);
            INPUT input[3]{};
            input[0].type = input[1].type = input[2].type = INPUT_MOUSE;
            input[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
            input[1].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
            // Absolute mouse coordinates run from 0 to 65535 across the screen, so on a 1920-wide
            // screen x 960 becomes 32768.
            input[1].mi.dx = (from.X + dx) * 65536 / GetSystemMetrics(SM_CXSCREEN);
            input[1].mi.dy = (from.Y + dy) * 65536 / GetSystemMetrics(SM_CYSCREEN);
            input[2].mi.dwFlags = MOUSEEVENTF_LEFTUP;
            // Down, move and up are sent separately with pumps between, so each is handled before
            // the next arrives, as in a real drag.
            SendInput(1, &input[0], sizeof(INPUT));
            PumpFor(50);
            SendInput(1, &input[1], sizeof(INPUT));
            PumpFor(50);
            SendInput(1, &input[2], sizeof(INPUT));
            PumpFor(100);
        }
        // Checking that the native bar moved keeps the equality below from passing with both bars
        // still at 0.
        EXPECT_GT(native->Position(), 0) << "the drag moved the thumb";
        EXPECT_EQ(skinned->Position(), native->Position()) << "drag";

        for (TTrackBar* bar : {skinned, native}) {
            bar->SetFocus();
            PumpFor(30);
            // Home, Right, Right and Page Down end past 2 on the native bar, and the skinned bar
            // must land on the same position.
            UserKey(VK_HOME);
            UserKey(VK_RIGHT);
            UserKey(VK_RIGHT);
            UserKey(VK_NEXT);
            PumpFor(100);
        }
        EXPECT_GT(native->Position(), 2) << "the keys moved the thumb";
        EXPECT_EQ(skinned->Position(), native->Position()) << "keys";
        delete skinned;
        delete native;
    }
}

// Counts focus arrivals at a control.
struct FocusCount {
    // Every message goes on to the saved procedure; only WM_SETFOCUS arrivals are counted.
    TWndMethod saved;
    int count = 0;
    void Proc(TMessage& message)
    {
        if (message.Msg == WM_SETFOCUS)
            ++count;
        saved(message);
    }
};

TEST_F(TrackBarSkinTest, ASkinChangeRepaintsWithoutMovingTheFocus)
{
    TTrackBar* bar = NewBar(trHorizontal, 20);
    bar->SetPosition(5);
    ShowAndSettle();
    auto* skin = Attach<TSkinTrackBar>(bar);
    FocusCount focus;
    focus.saved = bar->WindowProc;
    bar->WindowProc = TWndMethod(&focus, &FocusCount::Proc);
    other->SetFocus();
    PumpFor(20);

    // Paint the bar over, as a stale picture, then change the skin.
    HDC dc = GetWindowDC(bar->Handle());
    // The red fill stands for a stale picture: after SkinChange, with no pump, the thumb must
    // already show the skin's frame again.
    FillColor(dc, TRect(0, 0, bar->Width(), bar->Height()), clRed);
    ReleaseDC(bar->Handle(), dc);
    skin->SkinChange();
    const RECT t = ThumbRect(bar);
    EXPECT_EQ(Hit(bar->Handle(), (t.left + t.right) / 2, (t.top + t.bottom) / 2),
              std::make_pair(ProbeElementId("Trackbar.ThumbHorz", "Image"), 2));
    // The focus stays on the other button, and the bar never received WM_SETFOCUS.
    EXPECT_EQ(GetFocus(), other->Handle());
    EXPECT_EQ(focus.count, 0);
    // The saved procedure is put back before focus goes out of scope, or the bar would keep
    // calling into a dead object.
    bar->WindowProc = focus.saved;
}

TEST_F(TrackBarSkinTest, ManyAttachDetachCyclesLeaveNoHandles)
{
    TTrackBar* bar = NewBar(trHorizontal, 20);
    auto* progress = new TProgressBar(form);
    progress->SetParent(form);
    progress->SetBounds(20, 100, 200, 20);
    progress->SetPosition(30);
    auto* spin = new TUpDown(form);
    spin->SetParent(form);
    spin->SetBounds(20, 150, 20, 40);
    ShowAndSettle();
    auto attach = [](TSkinControl* skin) {
        skin->Init(nullptr, &ProbeData(), nullptr, false);
        // UpdateWindow forces a paint while each skin is attached, so anything the paint creates
        // has to be released by the time the skin is deleted.
        UpdateWindow(skin->Handle());
        return skin;
    };
    auto cycle = [&] {
        delete attach(new TSkinTrackBar(bar));
        delete attach(new TSkinProgress(progress));
        auto* skin = attach(new TSkinUpDown(spin));
        // The mouse move makes a spin button hot before the skin is deleted, so that state is part
        // of each cycle too.
        SendMessageW(spin->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
        delete skin;
    };
    ExpectNoHandlesLeft(cycle);
}

// ---- attachment ---------------------------------------------------------------------------

TEST_F(RangeSkinTest, ActivatingTheFormSkinGivesEachRangeControlItsSkin)
{
    auto* spin = new TUpDown(form);
    spin->SetParent(form);
    spin->SetBounds(20, 20, 20, 40);
    auto* progress = new TProgressBar(form);
    progress->SetParent(form);
    progress->SetBounds(60, 20, 200, 20);
    progress->SetPosition(40);
    auto* track = new TTrackBar(form);
    track->SetParent(form);
    track->SetBounds(60, 60, 200, 45);
    // Activating the form skin should attach the matching skin class to each range control.
    TWinSkinForm* formSkin = ActivateFormSkin();
    const struct {
        TWinControl* control;
        const char* skin;
    } cases[] = {{spin, "TSkinUpDown"}, {progress, "TSkinProgress"}, {track, "TSkinTrackBar"}};
    for (const auto& c : cases) {
        TSkinControl* skin = SkinOf(formSkin, c.control);
        // ASSERT stops this test before a null skin would be dereferenced.
        ASSERT_NE(skin, nullptr) << c.skin;
        EXPECT_EQ(skin->ClassName(), c.skin);
        EXPECT_EQ(skin->Control(), c.control);
    }
    // At position 40, x 20 lies inside the filled part, so the form's own skin paints frame 2
    // there.
    EXPECT_EQ(Hit(progress->Handle(), 20, 10), std::make_pair(ProbeElementId("Progress", "Bitmap"), 2));
}

}  // namespace
