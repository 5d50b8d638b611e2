// The header skin with the probe skin, on a class-library header control
// and on a bare system header: items on the Headerbar frames with their
// image and text, the hot item following the mouse, the empty part right
// of the last item, and the header's own clicks and divider drags.
#include "WinSubClassHeader.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "ComCtrls.h"
#include "GdiSlots.h"
#include "ProbePixels.h"
#include "SkinFormTest.h"
#include "WindowsTestSupport.h"

namespace {

// Id that the probe skin encodes into Headerbar pixels; decoded hits are compared against it to
// tell header art from any other pixel.
const int kHeaderbarId = ProbeElementId("Headerbar", "Image");

// The mouse moved to a screen point as the user moves it.
void UserMoveTo(int x, int y)
{
    // The cursor is placed directly, and an absolute move event is also injected so the header
    // under it receives mouse-move messages as it would from real input.
    SetCursorPos(x, y);
    INPUT input{};
    input.type = INPUT_MOUSE;
    // Absolute input runs from 0 to 65535 across the primary screen, so a pixel is scaled by the
    // screen's last index: on a 1920-wide screen x = 959 gives 959 * 65535 / 1919 = 32750.
    input.mi.dx = x * 65535 / (GetSystemMetrics(SM_CXSCREEN) - 1);
    input.mi.dy = y * 65535 / (GetSystemMetrics(SM_CYSCREEN) - 1);
    input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    SendInput(1, &input, sizeof(INPUT));
}

// Injects one button event with no position, so it acts wherever the cursor already is; callers
// move first and pass MOUSEEVENTF_LEFTDOWN or MOUSEEVENTF_LEFTUP.
void UserButton(DWORD flag)
{
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = flag;
    SendInput(1, &input, sizeof(INPUT));
}

// Whether a pixel shows the colour, give or take the smoothing of text
// edges.
bool Near(COLORREF pixel, COLORREF colour)
{
    // The three bytes of a COLORREF are checked separately, and any channel more than 0x50 off
    // fails the match: pixel 0x606060 against 0x000000 differs by 0x60 in each channel and is
    // rejected.
    for (int shift : {0, 8, 16})
        if (std::abs(static_cast<int>(pixel >> shift & 0xFF) - static_cast<int>(colour >> shift & 0xFF)) > 0x50)
            return false;
    return true;
}

// The leftmost and rightmost column of r (client coordinates) that shows
// the colour; {-1, -1} when none does.
std::pair<int, int> ColumnsShowing(HWND window, const RECT& r, COLORREF colour)
{
    HDC dc = GetDC(window);
    int first = -1, last = -1;
    // The scan goes column by column, and the first matching pixel in a column is enough for that
    // column before moving on. That makes first the leftmost and last the rightmost column with
    // any match. Pixels are read from the window's screen DC, so they show what is painted at that
    // moment.
    for (int x = r.left; x < r.right; ++x)
        for (int y = r.top; y < r.bottom; ++y)
            if (Near(GetPixel(dc, x, y), colour)) {
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
    ReleaseDC(window, dc);
    return {first, last};
}

// Rectangle in the header's client coordinates, the same space ClientPixel and ColumnsShowing
// sample in.
RECT ItemRect(HWND header, int index)
{
    RECT r{};
    SendMessageW(header, HDM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
    return r;
}

// Which Headerbar frame item `index` shows at a point of its centre slice
// above the text; 0 when no Headerbar pixel is there.
int ItemFrame(HWND header, int index)
{
    const RECT r = ItemRect(header, index);
    // Row 3 lies inside the item but above the text of the 24-pixel-high headers used here, so the
    // text cannot change the decoded frame.
    const ProbeSkin::TProbeHit hit = ProbeSkin::Decode(ClientPixel(header, (r.left + r.right) / 2, 3));
    return hit.Id == kHeaderbarId ? hit.Frame : 0;
}

// HDI_IMAGE is added only for an image of 0 or more; whether the header shows that image still
// depends on HDF_IMAGE in the format.
void InsertItem(HWND header, int index, const wchar_t* text, int width, int format, int image = -1)
{
    HDITEMW item{};
    item.mask = HDI_TEXT | HDI_WIDTH | HDI_FORMAT;
    // HDITEMW's text field is non-const, so the literal needs a cast.
    item.pszText = const_cast<wchar_t*>(text);
    item.cxy = width;
    item.fmt = format;
    if (image >= 0) {
        item.mask |= HDI_IMAGE;
        item.iImage = image;
    }
    SendMessageW(header, HDM_INSERTITEMW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
}

// Section indices are stored in the order the events arrive, so a test can compare the whole
// sequence, for example that a divider drag adds no click.
struct SectionEvents {
    std::vector<int> clicked;
    std::vector<int> resized;
    void Click(TCustomHeaderControl*, THeaderSection* section) { clicked.push_back(section->Index()); }
    void Resize(TCustomHeaderControl*, THeaderSection* section) { resized.push_back(section->Index()); }
};

class HeaderSkinTest : public SkinFormTest {
protected:
    // The header is 300 pixels wide, and its three sections of 80, 100 and 60 end at 80, 180 and
    // 240, leaving 240 to 300 as empty part. Click and resize events go to the fixture's
    // SectionEvents.
    void SetUp() override
    {
        SkinFormTest::SetUp();
        form->SetCaption("表头皮肤");
        header = new THeaderControl(form);
        header->SetParent(form);
        header->SetBounds(10, 10, 300, 24);
        const struct {
            const char* text;
            int width;
            TAlignment alignment;
        } sections[] = {{"端口", 80, taLeftJustify}, {"波特率", 100, taCenter}, {"状态", 60, taRightJustify}};
        for (const auto& s : sections) {
            THeaderSection* section = header->Sections()->Add();
            section->SetText(s.text);
            section->SetWidth(s.width);
            section->SetAlignment(s.alignment);
        }
        header->OnSectionClick = TSectionNotifyEvent(&events, &SectionEvents::Click);
        header->OnSectionResize = TSectionNotifyEvent(&events, &SectionEvents::Resize);
    }
    // Same widths and alignments as the class-library header, but placed at y 60 so the two do not
    // overlap; the caller destroys the window.
    HWND BareHeader()
    {
        HWND bare = CreateWindowExW(0, WC_HEADERW, L"", WS_CHILD | WS_VISIBLE | HDS_BUTTONS | HDS_HORZ, 10, 60, 300,
                                    24, form->Handle(), nullptr, nullptr, nullptr);
        InsertItem(bare, 0, L"Port", 80, HDF_STRING | HDF_LEFT);
        InsertItem(bare, 1, L"Baud", 100, HDF_STRING | HDF_CENTER);
        InsertItem(bare, 2, L"State", 60, HDF_STRING | HDF_RIGHT);
        return bare;
    }
    // Screen point of a client point of the window.
    static POINT OnScreen(HWND window, int x, int y)
    {
        POINT p{x, y};
        ClientToScreen(window, &p);
        return p;
    }

public:
    THeaderControl* header = nullptr;
    SectionEvents events;
};

// Every case fits one rule: left alignment gives 3; centred gives (width - image - text) / 2, e.g.
// (100 - 16 - 40) / 2 = 22; right gives width - image - text - 2, e.g. 100 - 40 - 2 = 58. Any
// result below 1 becomes 1, so 50 - 16 - 40 - 2 = -8 gives 1.
TEST(ImgCaptionOffsetRule, LeftCentredRightAndNeverBelowOne)
{
    struct Case {
        int width, image, text, alignment, x;
    } const cases[] = {
        {100, 0, 40, 0, 3},  {100, 16, 40, 0, 3},  {100, 0, 40, 1, 30}, {100, 16, 40, 1, 22},
        {100, 0, 40, 2, 58}, {100, 16, 40, 2, 42}, {50, 16, 40, 1, 1},  {50, 16, 40, 2, 1},
        {45, 0, 40, 2, 3},   {44, 0, 40, 2, 2},    {43, 0, 40, 2, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ImgCaptionOffset(c.width, c.image, c.text, c.alignment), c.x)
            << c.width << " " << c.image << " " << c.text << " " << c.alignment;
}

// Frame 1 is an item at rest and frame 2 the hot item. One skin is attached through the control
// and one through a bare window handle, and the same mouse path is checked on each.
TEST_F(HeaderSkinTest, HotItemFollowsTheMouseOnBothKindsOfHeader)
{
    ShowAndSettle();
    HWND bare = BareHeader();
    // The control skin gets the header through its constructor, while the bare skin is built
    // without one and is given the window by Inithwnd.
    auto* controlSkin = new TSkinHeader(header);
    controlSkin->Init(nullptr, &ProbeData(), nullptr, false);
    auto bareSkin = std::make_unique<TSkinHeader>(nullptr);
    bareSkin->Inithwnd(bare, &ProbeData(), nullptr, nullptr);
    PumpFor(50);

    for (HWND h : {header->Handle(), bare}) {
        TSkinHeader* skin = h == bare ? bareSkin.get() : controlSkin;
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(ItemFrame(h, i), 1) << "item " << i << " before the mouse came";
        EXPECT_EQ(skin->HotItem(), -1);
        for (int hot : {0, 1, 2}) {
            const RECT r = ItemRect(h, hot);
            const POINT p = OnScreen(h, (r.left + r.right) / 2, 12);
            UserMoveTo(p.x, p.y);
            // Pumping lets the mouse messages and the repaint they cause run before the skin and
            // the pixels are read.
            PumpFor(80);
            EXPECT_EQ(skin->HotItem(), hot);
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(ItemFrame(h, i), i == hot ? 2 : 1) << "item " << i << " with " << hot << " hot";
        }
        // Form point (200, 180) is below both headers (y 10 to 34 and 60 to 84), so no item stays
        // hot.
        const POINT away = OnScreen(form->Handle(), 200, 180);
        UserMoveTo(away.x, away.y);
        PumpFor(80);
        EXPECT_EQ(skin->HotItem(), -1) << "the mouse left";
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(ItemFrame(h, i), 1) << "item " << i << " after the mouse left";
    }
    // The skin is released while its window still exists, and only then is the window destroyed.
    bareSkin.reset();
    DestroyWindow(bare);
}

TEST_F(HeaderSkinTest, EmptyPartRightOfTheLastItemShowsTheFirstFrame)
{
    ShowAndSettle();
    auto* skin = new TSkinHeader(header);
    skin->Init(nullptr, &ProbeData(), nullptr, false);
    PumpFor(50);
    HWND h = header->Handle();
    // 80 + 100 + 60 = 240; the sampled columns 241, 270 and 298 lie between the last item and the
    // 300-pixel edge.
    ASSERT_EQ(ItemRect(h, 2).right, 240);
    for (int x : {241, 270, 298}) {
        const ProbeSkin::TProbeHit hit = ProbeSkin::Decode(ClientPixel(h, x, 12));
        EXPECT_EQ(hit.Id, kHeaderbarId) << x;
        EXPECT_EQ(hit.Frame, 1) << x;
    }
    // No sections at all: the whole header is the empty part.
    header->Sections()->Clear();
    PumpFor(50);
    EXPECT_EQ(ProbeSkin::Decode(ClientPixel(h, 20, 12)).Id, kHeaderbarId);
}

// The probe data must supply a text colour, or the test stops. The bounds follow the offset rule:
// left text starts 3 to 6 pixels in, and right text ends 3 to 6 pixels before the edge.
TEST_F(HeaderSkinTest, TextInTheSkinsTextColourPlacedByTheItemsAlignment)
{
    ShowAndSettle();
    auto* skin = new TSkinHeader(header);
    skin->Init(nullptr, &ProbeData(), nullptr, false);
    PumpFor(50);
    HWND h = header->Handle();
    ASSERT_TRUE(ProbeData().ColorGiven[csText]);
    const COLORREF text = ColorToRGB(ProbeData().Colors[csText]);

    const RECT left = ItemRect(h, 0), centre = ItemRect(h, 1), right = ItemRect(h, 2);
    const auto [leftFirst, leftLast] = ColumnsShowing(h, left, text);
    ASSERT_GE(leftFirst, 0) << "the left item shows its text";
    EXPECT_GE(leftFirst, left.left + 3);
    EXPECT_LE(leftFirst, left.left + 6);

    const auto [centreFirst, centreLast] = ColumnsShowing(h, centre, text);
    ASSERT_GE(centreFirst, 0);
    // The gap before the text and the gap after it may differ by at most 3. For an item from 100
    // to 180 with text columns 120 to 159, the gaps are 20 and 179 - 159 = 20.
    EXPECT_LE(std::abs((centreFirst - centre.left) - (centre.right - 1 - centreLast)), 3) << "centred";

    const auto [rightFirst, rightLast] = ColumnsShowing(h, right, text);
    ASSERT_GE(rightFirst, 0);
    EXPECT_LE(rightLast, right.right - 3) << "2 pixels off the right edge";
    EXPECT_GE(rightLast, right.right - 6);
}

// One 12-by-12 image filled with a colour that nothing else on the header uses, so any column
// showing it belongs to the image. Item 0 has the image but no text, item 1 has both, and item 2
// has text without HDF_IMAGE.
TEST_F(HeaderSkinTest, ItemImageIsDrawnOnlyWithItsText)
{
    ShowAndSettle();
    constexpr COLORREF kImage = RGB(10, 200, 90);
    HIMAGELIST images = ImageList_Create(12, 12, ILC_COLOR24, 1, 0);
    TBitmap picture;
    picture.SetSize(12, 12);
    FillColor(picture.Canvas()->Handle(), TRect(0, 0, 12, 12), static_cast<TColor>(kImage));
    ImageList_Add(images, picture.ReleaseHandle(), nullptr);

    HWND bare = CreateWindowExW(0, WC_HEADERW, L"", WS_CHILD | WS_VISIBLE | HDS_BUTTONS | HDS_HORZ, 10, 60, 300, 24,
                                form->Handle(), nullptr, nullptr, nullptr);
    SendMessageW(bare, HDM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(images));
    InsertItem(bare, 0, L"", 90, HDF_IMAGE, 0);
    InsertItem(bare, 1, L"图像", 90, HDF_STRING | HDF_IMAGE, 0);
    InsertItem(bare, 2, L"无标", 90, HDF_STRING);
    auto skin = std::make_unique<TSkinHeader>(nullptr);
    skin->Inithwnd(bare, &ProbeData(), nullptr, nullptr);
    PumpFor(50);

    EXPECT_EQ(ColumnsShowing(bare, ItemRect(bare, 0), kImage).first, -1) << "no text: no image";
    const RECT withText = ItemRect(bare, 1);
    // The image takes the left offset of 3, and the text follows it.
    EXPECT_EQ(ColumnsShowing(bare, withText, kImage).first, withText.left + 3) << "image, then text";
    EXPECT_EQ(ColumnsShowing(bare, ItemRect(bare, 2), kImage).first, -1) << "format without HDF_IMAGE";
    skin.reset();
    DestroyWindow(bare);
    ImageList_Destroy(images);
}

// Pixels are captured before any skin is attached; the probe package is then loaded with its
// Headerbar picture shrunk to zero size. After a forced repaint, every pixel must match the
// header's own painting.
TEST_F(HeaderSkinTest, WithoutTheHeaderbarPictureTheHeaderPaintsNatively)
{
    ShowAndSettle();
    HWND h = header->Handle();
    const std::vector<COLORREF> own = WindowPixels(h);
    TSkinData bare(nullptr);
    bare.LoadFromFile(PROBE_PACKAGE);
    bare.Headerbar->Map->SetSize(0, 0);
    auto* skin = new TSkinHeader(header);
    skin->Init(nullptr, &bare, nullptr, false);
    RepaintedFromSmudge(h);
    PumpFor(50);
    EXPECT_EQ(DifferingPixels(WindowPixels(h), own), 0u) << "the header's own look";
    delete skin;
}

// The section event handlers must still fire with the skin attached, and a resize must move later
// items.
TEST_F(HeaderSkinTest, ClicksAndDividerDragsStillReachTheHeader)
{
    ShowAndSettle();
    auto* skin = new TSkinHeader(header);
    skin->Init(nullptr, &ProbeData(), nullptr, false);
    PumpFor(50);
    HWND h = header->Handle();

    const RECT second = ItemRect(h, 1);
    const POINT click = OnScreen(h, (second.left + second.right) / 2, 12);
    UserClickAt(click.x, click.y);
    PumpFor(150);
    EXPECT_EQ(events.clicked, std::vector<int>{1});

    // The divider between the first two sections, dragged 40 pixels right.
    const POINT divider = OnScreen(h, 80, 12);
    // The drag starts one pixel left of the divider at x 80, inside the first section's divider
    // zone. Four 10-pixel steps move it 40 pixels, so the first width becomes 80 + 40 = 120 and
    // the second item starts at 120, each within 2.
    UserMoveTo(divider.x - 1, divider.y);
    PumpFor(50);
    UserButton(MOUSEEVENTF_LEFTDOWN);
    PumpFor(50);
    for (int step = 1; step <= 4; ++step) {
        UserMoveTo(divider.x - 1 + 10 * step, divider.y);
        PumpFor(30);
    }
    UserButton(MOUSEEVENTF_LEFTUP);
    PumpFor(150);
    EXPECT_EQ(events.resized, std::vector<int>{0});
    EXPECT_NEAR(header->Sections()->Items(0)->Width(), 120, 2);
    EXPECT_NEAR(ItemRect(h, 1).left, 120, 2);
    EXPECT_EQ(events.clicked, std::vector<int>{1}) << "a drag is no click";

    // Moving away clears the hot item, so every item should show frame 1 at its new rectangle.
    const POINT away = OnScreen(form->Handle(), 200, 180);
    UserMoveTo(away.x, away.y);
    PumpFor(80);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(ItemFrame(h, i), 1) << "item " << i << " drawn at its new place";
}

// No TSkinHeader is created here; the form skin alone must attach one and paint the items.
TEST_F(HeaderSkinTest, TheFormSkinGivesAHeaderControlItsSkin)
{
    ActivateFormSkin();
    HWND h = header->Handle();
    EXPECT_TRUE(SkinnedAlready(h));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(ItemFrame(h, i), 1) << "item " << i;
}

// Each cycle attaches a skin, paints an item hot and deletes the skin. SendMessageW runs each
// handler before returning, so every step finishes inside the cycle.
TEST_F(HeaderSkinTest, ManySkinsPaintingHotItemsLeaveNoHandles)
{
    ShowAndSettle();
    HWND h = header->Handle();
    auto cycle = [&] {
        auto* skin = new TSkinHeader(header);
        skin->Init(nullptr, &ProbeData(), nullptr, false);
        // Client point (100, 12) lies in the second item (80 to 180), which makes it hot.
        SendMessageW(h, WM_MOUSEMOVE, 0, MAKELPARAM(100, 12));
        SendMessageW(h, WM_MOUSELEAVE, 0, 0);
        delete skin;
    };
    // One cycle runs before the count is taken, so one-time allocations are not counted.
    cycle();
    const int gdi = FreeGdiSlots();
    for (int i = 0; i < 300; ++i)
        cycle();
    PumpFor(20);
    // Three hundred cycles may cost at most 5 GDI slots.
    EXPECT_GE(FreeGdiSlots(), gdi - 5);
}

}  // namespace
