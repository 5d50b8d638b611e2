// The glyph buttons without a skin: where glyph and caption go, and which
// picture of the strip each state of the speed button and the bit button
// shows.
#include "ButtonGlyph.h"
#include "Forms.h"
#include "StdCtrls.h"

#include "WindowsTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

namespace {

// Client rectangle, glyph size and caption size go in, with margin and spacing, where -1 stands
// for the automatic case named in each row; glyphAt and textAt are the expected top-left corners.
struct PlaceCase {
    const char* name;
    TRect client;
    TPoint glyph;
    TPoint text;
    TButtonLayout layout;
    int margin;
    int spacing;
    TPoint glyphAt;
    TPoint textAt;
};

void PrintTo(const PlaceCase& c, std::ostream* os) { *os << c.name; }

class GlyphPlaces : public ::testing::TestWithParam<PlaceCase> {};

// Only the caption's position is taken from the table; its size must come back exactly as it was
// given.
TEST_P(GlyphPlaces, FollowLayoutMarginAndSpacing)
{
    const PlaceCase& c = GetParam();
    const TButtonGlyphPlace place = PlaceButtonGlyph(c.client, c.glyph, c.text, c.layout, c.margin, c.spacing);
    EXPECT_EQ(place.Glyph, c.glyphAt);
    EXPECT_EQ(place.Text.TopLeft(), c.textAt);
    EXPECT_EQ(place.Text.Width(), c.text.X);
    EXPECT_EQ(place.Text.Height(), c.text.Y);
}

// A 16 x 16 glyph and a 40 x 13 caption.
const PlaceCase placeCases[] = {
    {"left, centred together", {0, 0, 100, 30}, {16, 16}, {40, 13}, blGlyphLeft, -1, 4, {20, 7}, {40, 9}},
    {"left, gaps shared out", {0, 0, 100, 30}, {16, 16}, {40, 13}, blGlyphLeft, -1, -1, {14, 7}, {44, 9}},
    {"left margin, spacing shared", {0, 0, 100, 30}, {16, 16}, {40, 13}, blGlyphLeft, 5, -1, {5, 7}, {40, 9}},
    {"right margin", {0, 0, 100, 30}, {16, 16}, {40, 13}, blGlyphRight, 5, 4, {79, 7}, {35, 9}},
    {"top, centred together", {0, 0, 100, 60}, {16, 16}, {40, 13}, blGlyphTop, -1, 4, {42, 14}, {30, 34}},
    {"bottom margin", {0, 0, 100, 60}, {16, 16}, {40, 13}, blGlyphBottom, 3, 2, {42, 41}, {30, 26}},
    {"inside an inset client", {2, 3, 102, 33}, {16, 16}, {40, 13}, blGlyphLeft, 0, 4, {2, 10}, {22, 12}},
    {"no caption: the glyph alone in the middle", {0, 0, 100, 30}, {16, 16}, {0, 0}, blGlyphLeft, -1, 4, {42, 7}, {58, 15}},
    {"no glyph: the caption alone in the middle", {0, 0, 100, 30}, {0, 0}, {40, 13}, blGlyphLeft, -1, 4, {30, 15}, {30, 9}},
};

// Each table row runs as one case, named in failure output by the PrintTo above.
INSTANTIATE_TEST_SUITE_P(Table, GlyphPlaces, ::testing::ValuesIn(placeCases));

// Pictures are indexed up, disabled, down, exclusive. When the strip is too short, down and
// exclusive fall back to picture 0, and disabled gets -1, meaning it has no picture of its own.
TEST(GlyphPictures, StateShowsItsOwnPictureOrFallsBack)
{
    struct Case {
        TButtonState state;
        int numGlyphs;
        int picture;
    } cases[] = {
        {bsUp, 1, 0},       {bsDisabled, 1, -1}, {bsDown, 1, 0}, {bsExclusive, 1, 0},
        {bsDisabled, 2, 1}, {bsDown, 2, 0},      {bsDown, 3, 2}, {bsExclusive, 3, 0},
        {bsExclusive, 4, 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GlyphPictureOf(c.state, c.numGlyphs), c.picture) << c.state << " of " << c.numGlyphs;
}

// TColor keeps red in the low byte, so 0x0000FF is pure red; kKey is magenta and marks the
// see-through pixels.
constexpr TColor kRed = 0x0000FF;
constexpr TColor kGreen = 0x00FF00;
constexpr TColor kBlue = 0xFF0000;
constexpr TColor kYellow = 0x00FFFF;
constexpr TColor kKey = 0xFF00FF;

// A strip of 16 x 16 pictures in the given colours; each picture's left
// column is the key colour, as is the strip's bottom-left pixel.
std::unique_ptr<TBitmap> Strip(const std::vector<TColor>& colours)
{
    auto strip = std::make_unique<TBitmap>();
    // 24 bits, so every pixel holds the exact colour the tests compare against.
    strip->SetPixelFormat(pf24bit);
    strip->SetSize(16 * static_cast<int>(colours.size()), 16);
    // With three colours the strip is 48 wide: x 16 is the second picture's key column and x 17 is
    // its green.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < strip->Width(); ++x)
            strip->Canvas()->SetPixels(x, y, x % 16 == 0 ? kKey : colours[static_cast<std::size_t>(x / 16)]);
    return strip;
}

// The first numGlyphs pictures of red, green, blue and yellow.
void GiveGlyphs(TButtonGlyphProps* button, int numGlyphs)
{
    std::vector<TColor> colours{kRed, kGreen, kBlue, kYellow};
    // Keeps the first numGlyphs colours, so 2 gives a red and green strip 32 wide.
    colours.resize(static_cast<std::size_t>(numGlyphs));
    button->Glyph()->Assign(Strip(colours).get());
    button->SetNumGlyphs(numGlyphs);
}

// ColorToRGB turns system colours such as clBtnFace into real RGB values, which is what painted
// pixels are compared with.
COLORREF Rgb(TColor colour) { return static_cast<COLORREF>(ColorToRGB(colour)); }

// Pressed is a mouse press held while the pixels are read; HeldDown is the button's Down property.
enum Press { Up, Disabled, Pressed, HeldDown };

struct StateCase {
    const char* name;
    int numGlyphs;
    Press press;
    // The glyph's middle, and its see-through left column.
    TColor middle;
    TColor seeThrough;
};

void PrintTo(const StateCase& c, std::ostream* os) { *os << c.name; }

// A 40 x 40 speed button without caption at (20, 20): its 16 x 16 glyph
// sits at (32, 32) of the form (38, 38 pushed).
class SpeedButtonGlyph : public FormFixture, public ::testing::WithParamInterface<StateCase> {};

TEST_P(SpeedButtonGlyph, ShowsThePictureOfItsState)
{
    const StateCase& c = GetParam();
    auto* button = new TSpeedButton(form);
    button->SetParent(form);
    button->SetBounds(20, 20, 40, 40);
    GiveGlyphs(button, c.numGlyphs);
    button->SetEnabled(c.press != Disabled);
    button->SetDown(c.press == HeldDown);
    form->Show();
    PumpFor(50);
    // A press at (40, 40), inside the button, which stays held until the WM_LBUTTONUP at the end.
    if (c.press == Pressed)
        SendMessageW(form->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(40, 40));
    // A pressed or down face draws its glyph one pixel right and down, so it starts at 33 instead
    // of 32.
    const int at = c.press == Pressed || c.press == HeldDown ? 33 : 32;
    PaintedPixels pixels(form->Handle());
    EXPECT_EQ(pixels.At(at + 8, at + 8), Rgb(c.middle));
    // Column at is the picture's key column, so it must show the face rather than the key colour.
    EXPECT_NE(pixels.At(at, at + 8), Rgb(kKey)) << "the key colour is see-through";
    if (c.seeThrough != clNone) {
        EXPECT_EQ(pixels.At(at, at + 8), Rgb(c.seeThrough));
    }
    if (c.press == Pressed)
        SendMessageW(form->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(40, 40));
}

// With four pictures, each state shows its own colour. With one picture, a press shows red, and
// disabled shows the shadow colour in the middle, which is the embossed shape. With two pictures,
// held down falls back to the up picture's red.
const StateCase speedCases[] = {
    {"up", 4, Up, kRed, clBtnFace},
    {"disabled picture", 4, Disabled, kGreen, clBtnFace},
    {"pressed: the down picture", 4, Pressed, kBlue, clBtnFace},
    // Held down the face is dithered: the see-through pixel is either colour.
    {"held down: the exclusive picture", 4, HeldDown, kYellow, clNone},
    {"one picture pressed shows it", 1, Pressed, kRed, clBtnFace},
    {"one picture disabled is embossed", 1, Disabled, clBtnShadow, clBtnFace},
    {"two pictures held down show the up one", 2, HeldDown, kRed, clNone},
};

INSTANTIATE_TEST_SUITE_P(States, SpeedButtonGlyph, ::testing::ValuesIn(speedCases));

TEST_F(FormFixture, EmbossedGlyphHasItsHighlightOnePixelDownAndRight)
{
    auto* button = new TSpeedButton(form);
    button->SetParent(form);
    button->SetBounds(20, 20, 40, 40);
    button->Glyph()->Assign(Strip({kRed}).get());
    button->SetEnabled(false);
    form->Show();
    PumpFor(50);
    PaintedPixels pixels(form->Handle());
    // The shape spans columns 33..47 and rows 32..47; its highlight copy
    // shows past its right and bottom edges.
    EXPECT_EQ(pixels.At(40, 48), Rgb(clBtnHighlight));
    EXPECT_EQ(pixels.At(48, 40), Rgb(clBtnHighlight));
    // Column 32 is the key column, so the shadow shape starts at 33.
    EXPECT_EQ(pixels.At(33, 32), Rgb(clBtnShadow));
}

TEST_F(FormFixture, SpeedButtonCaptionSitsBesideItsGlyph)
{
    auto* button = new TSpeedButton(form);
    button->SetParent(form);
    button->SetBounds(20, 20, 120, 30);
    button->SetCaption("WWWW");
    button->Glyph()->Assign(Strip({kRed}).get());
    button->SetMargin(4);
    form->Show();
    PumpFor(50);
    PaintedPixels pixels(form->Handle());
    // Client (22, 22)-(138, 48): the glyph from x 26, the caption from 46.
    EXPECT_EQ(pixels.At(34, 35), Rgb(kRed));
    const COLORREF face = Rgb(clBtnFace);
    // A column counts as inked when any pixel in rows 24..45 differs from the face's red channel
    // by more than 60.
    auto inked = [&](int x) {
        for (int y = 24; y < 46; ++y)
            if (std::abs(GetRValue(pixels.At(x, y)) - GetRValue(face)) > 60)
                return true;
        return false;
    };
    // The scan starts at 42, inside the glyph, and the check accepts 46 to 48 for where the first
    // letter's ink begins.
    int first = 42;
    while (first < 138 && !inked(first))
        ++first;
    EXPECT_GE(first, 46) << "the caption starts after the glyph and the spacing";
    EXPECT_LE(first, 48);
    // Columns 23 to 25 lie between the client edge at 22 and the glyph at 26.
    for (int x = 23; x < 26; ++x)
        EXPECT_FALSE(inked(x)) << "nothing inside the margin, x " << x;
}

TEST_F(FormFixture, ANewGlyphOrSettingRepaintsTheSpeedButton)
{
    auto* button = new TSpeedButton(form);
    button->SetParent(form);
    button->SetBounds(20, 20, 40, 40);
    form->Show();
    PumpFor(50);
    auto changes = {std::function<void()>([&] { button->Glyph()->Assign(Strip({kRed}).get()); }),
                    std::function<void()>([&] { button->SetNumGlyphs(2); }),
                    std::function<void()>([&] { button->SetLayout(blGlyphTop); }),
                    std::function<void()>([&] { button->SetMargin(2); }),
                    std::function<void()>([&] { button->SetSpacing(1); })};
    int i = 0;
    for (const auto& change : changes) {
        // Clears any pending paint, so whatever update region follows comes from this change
        // alone.
        ValidateRect(form->Handle(), nullptr);
        change();
        RECT dirty{};
        EXPECT_TRUE(GetUpdateRect(form->Handle(), &dirty, FALSE)) << "change " << i;
        // The dirty area must be exactly the button's bounds: the button invalidates itself, not
        // the whole form.
        EXPECT_EQ(TRect(dirty), button->BoundsRect()) << "change " << i;
        ++i;
    }
}

// A 100 x 40 bit button without caption at (20, 20) of the form: its glyph
// is drawn into a memory bitmap through the owner-draw path.
class BitButtonGlyph : public FormFixture, public ::testing::WithParamInterface<StateCase> {};

TEST_P(BitButtonGlyph, ShowsThePictureOfItsState)
{
    const StateCase& c = GetParam();
    auto* button = new TBitBtn(form);
    button->SetParent(form);
    button->SetBounds(20, 20, 100, 40);
    button->SetCaption("");
    GiveGlyphs(button, c.numGlyphs);
    button->SetEnabled(c.press != Disabled);
    form->Show();
    PumpFor(50);
    // The glyph is painted only through owner drawing, so the style must be BS_OWNERDRAW for
    // WM_DRAWITEM to matter.
    EXPECT_EQ(GetWindowLongW(button->Handle(), GWL_STYLE) & BS_TYPEMASK, BS_OWNERDRAW);
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    // A 100 x 40 memory bitmap, so the checked pixels come from this single draw and not from the
    // screen.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 100, 40);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(dc, bitmap);
    DRAWITEMSTRUCT item{};
    item.CtlType = ODT_BUTTON;
    item.hwndItem = button->Handle();
    item.hDC = dc;
    item.rcItem = {0, 0, 100, 40};
    // Pressed and disabled reach the drawing through ODS flags; the button's enabled state is set
    // to match them.
    item.itemState = (c.press == Pressed ? ODS_SELECTED : 0) | (c.press == Disabled ? ODS_DISABLED : 0);
    // Sent to the form, the button's parent, which is where Windows sends WM_DRAWITEM for
    // owner-drawn buttons.
    SendMessageW(form->Handle(), WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&item));
    // The glyph's 16 x 16 in the middle of (2, 2)-(98, 38): at (42, 12),
    // one pixel further when pressed (whose frame is one pixel thinner).
    const int x = 42, y = 12;
    const int shift = c.press == Pressed ? 1 : 0;
    EXPECT_EQ(GetPixel(dc, x + shift + 8, y + shift + 8), Rgb(c.middle));
    EXPECT_EQ(GetPixel(dc, x + shift, y + shift + 8), Rgb(c.seeThrough)) << "the key colour is see-through";
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

// With two pictures, a press has no down picture and shows the up picture's red.
const StateCase bitCases[] = {
    {"up", 4, Up, kRed, clBtnFace},
    {"disabled picture", 4, Disabled, kGreen, clBtnFace},
    {"pressed: the down picture", 4, Pressed, kBlue, clBtnFace},
    {"one picture disabled is embossed", 1, Disabled, clBtnShadow, clBtnFace},
    {"two pictures pressed show the up one", 2, Pressed, kRed, clBtnFace},
};

INSTANTIATE_TEST_SUITE_P(States, BitButtonGlyph, ::testing::ValuesIn(bitCases));

TEST_F(FormFixture, BitButtonStaysOwnerDrawnAsTheDefaultButtonAndClicks)
{
    auto* button = new TBitBtn(form);
    button->SetParent(form);
    button->SetBounds(20, 20, 100, 30);
    int clicks = 0;
    struct Counter {
        int* clicks;
        void Click(TObject*) { ++*clicks; }
    } counter{&clicks};
    button->OnClick = TNotifyEvent(&counter, &Counter::Click);
    form->Show();
    PumpFor(50);
    // Becoming the default button must not turn the owner-drawn type into a plain push-button
    // style.
    button->SetDefault(true);
    EXPECT_EQ(GetWindowLongW(button->Handle(), GWL_STYLE) & BS_TYPEMASK, BS_OWNERDRAW);
    // UserClick sends real input, so the click reaches OnClick through the window's own message
    // handling; PumpUntil then waits for exactly one click.
    UserClick(button->Handle());
    ASSERT_TRUE(PumpUntil([&] { return clicks == 1; }));
}

}  // namespace
