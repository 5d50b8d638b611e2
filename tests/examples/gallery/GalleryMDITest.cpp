// The gallery's multi-document window under the probe skin: the frame, its
// menu bar and its documents are skinned; a maximised document's buttons
// show in the frame's menu bar and restore, minimise and close it; the
// window menu tiles and cascades; the window opens again after it closed.
#include "GalleryMDIForm.h"
#include "GalleryTestSupport.h"
#include "ProbeSkinColours.h"
#include "WinSkinDlg.h"
#include "WinSkinForm.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// A maximised document's buttons by their action; each has four frames of
// the probe skin's MDI picture, minimise first.
enum { mdiMinimise = 7, mdiRestore = 8, mdiClose = 9 };

// The id of the probe skin's picture named by its INI section and key.
int ProbeId(const char* section, const char* key)
{
    // Searches ProbeSkin::Elements in order and returns the first match's index plus one, so ids
    // start at 1.
    for (int i = 0; i < ProbeSkin::ElementCount; ++i)
        if (std::string(section) == ProbeSkin::Elements[i].Section && std::string(key) == ProbeSkin::Elements[i].Key)
            return i + 1;
    // No match gives 0, which no element's index plus one can equal.
    return 0;
}
// Looked up once, when the program starts; each test compares these with the Id that
// ProbeSkin::Decode reads back from a pixel on the screen.
const int kCaption = ProbeId("Personality", "Top");
const int kMenuBar = ProbeId("Personality", "menuBar");
const int kMDIButtons = ProbeId("MDICONTROLS", "Image");

// One gallery for the whole suite, shown under the probe skin. SetUp opens the MDI window and
// TearDown closes it, so each test starts with the frame's first documents in their opening
// layout.
class GalleryMDI : public ::testing::Test {
protected:
    static void SetUpTestSuite() { gallery = ShowGallery("检测"); }
    static void TearDownTestSuite() { CloseGallery(gallery); }
    void SetUp() override { Open(); }
    // Closes the window only if it is still open, then waits until the gallery reports none, so
    // the next SetUp's ShowMDIWindow builds a new frame.
    void TearDown() override
    {
        if (gallery->MDIWindow()) {
            gallery->MDIWindow()->Close();
            PumpUntil([] { return gallery->MDIWindow() == nullptr; });
        }
    }

    // Brings the frame to the front and waits until it answers CN_SkinQuery with 1, has a
    // TWinSkinForm, and that form's FormState is 1. It then pumps 300 ms more before any pixel is
    // read.
    void Open()
    {
        frame = gallery->ShowMDIWindow();
        SetForegroundWindow(frame->Handle());
        // Fails the test at once if the frame is not skinned within PumpUntil's wait.
        ASSERT_TRUE(PumpUntil([&] { return Skinned(frame->Handle()) && FrameSkin() && FrameSkin()->FormState == 1; }));
        PumpFor(300);
    }
    // Sent and answered synchronously; only the answer 1 counts as skinned.
    static bool Skinned(HWND window) { return SendMessageW(window, CN_SkinQuery, 0, 0) == 1; }
    // Null if there is no SkinManager, if it finds no skin form for the frame's handle, or if that
    // form is no TWinSkinForm.
    TWinSkinForm* FrameSkin() const
    {
        return SkinManager ? dynamic_cast<TWinSkinForm*>(SkinManager->FindSkinForm(frame->Handle())) : nullptr;
    }
    // Returns the first of the frame skin's system buttons whose data carries the action, or null.
    // AtButton and the tests use the result directly, so the button must be there.
    TWinSysButton* ControlButton(int action) const
    {
        for (const auto& button : FrameSkin()->SysButtons())
            if (button->Data->Action == action)
                return button.get();
        return nullptr;
    }
    // What the probe skin drew at a point of a window (window coordinates).
    static ProbeSkin::TProbeHit HitAt(HWND window, int x, int y)
    {
        const TRect w = WindowOf(window);
        HDC screen = GetDC(nullptr);
        const COLORREF pixel = GetPixel(screen, w.Left + x, w.Top + y);
        ReleaseDC(nullptr, screen);
        return ProbeSkin::Decode(pixel);
    }
    static TRect WindowOf(HWND window)
    {
        RECT r{};
        GetWindowRect(window, &r);
        return Rect(r.left, r.top, r.right, r.bottom);
    }
    // Integer division: the centre of a rectangle with an even width lies on its right half.
    POINT Centre(const TRect& r) const { return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2}; }
    // A button's Rect is in the frame's window coordinates, which is what HitAt expects.
    ProbeSkin::TProbeHit AtButton(int action) const
    {
        const POINT c = Centre(ControlButton(action)->Rect);
        return HitAt(frame->Handle(), c.x, c.y);
    }
    // The static_cast takes every MDI child to be a TForm.
    TForm* Document(int index) const { return static_cast<TForm*>(frame->MDIChildren(index)); }

    static TGalleryForm* gallery;
    TGalleryMDIForm* frame = nullptr;
};

TGalleryForm* GalleryMDI::gallery = nullptr;

TEST_F(GalleryMDI, TheFrameItsMenuBarAndItsDocumentsAreSkinned)
{
    // The frame must hold exactly the documents it opens with; the loop below checks each of them.
    ASSERT_EQ(frame->MDIChildCount(), TGalleryMDIForm::FirstDocuments);
    EXPECT_EQ(GetMenu(frame->Handle()), nullptr) << "the skin draws the menu bar in the frame";
    const int width = WindowOf(frame->Handle()).Width();
    EXPECT_EQ(HitAt(frame->Handle(), width / 2, 5).Id, kCaption) << "the frame's caption";
    const TWinSkinForm* skin = FrameSkin();
    // Probes 100 pixels in from the right edge and 3 pixels below SkinBorder(1), a place where the
    // bar is drawn and no menu caption sits.
    const ProbeSkin::TProbeHit bar = HitAt(frame->Handle(), width - 100, skin->SkinBorder(1) + 3);
    EXPECT_EQ(bar.Id, kMenuBar) << "the menu bar";
    EXPECT_EQ(bar.Frame, 1) << "active";
    for (int i = 0; i < frame->MDIChildCount(); ++i) {
        HWND document = Document(i)->Handle();
        EXPECT_TRUE(Skinned(document)) << i;
        // Cascaded, each shows its caption's top left.
        EXPECT_EQ(HitAt(document, 40, 2).Id, kCaption) << i << ": its frame";
    }
    // The documents' controls too.
    auto* button = dynamic_cast<TWinControl*>(Document(0)->FindComponent("DocumentButton"));
    ASSERT_NE(button, nullptr);
    // Polled rather than read once, because Open waits only for the frame, not for the documents'
    // controls.
    EXPECT_TRUE(PumpUntil([&] { return HitAt(button->Handle(), 50, 13).Id == ProbeId("Buttons", "Bitmap"); }));
}

TEST_F(GalleryMDI, AMaximisedDocumentsButtonsShowInTheFramesMenuBarAndAct)
{
    // Closing the maximised document maximises the next one, as the MDI
    // client does: its buttons stay in the bar.
    struct Case {
        // The button to click; after the click, done is polled until it holds, and buttonsStay
        // decides which checks follow.
        int action;
        const char* what;
        bool buttonsStay;
        std::function<bool(TForm*)> done;
    };
    // Each case takes the active document at that moment. After the close case the count drops by
    // one, which is what its done checks.
    const Case cases[] = {
        {mdiRestore, "restore", false, [](TForm* d) { return d->WindowState() == wsNormal; }},
        {mdiMinimise, "minimise", false, [](TForm* d) { return d->WindowState() == wsMinimized; }},
        {mdiClose, "close", true,
         [&](TForm*) { return frame->MDIChildCount() == TGalleryMDIForm::FirstDocuments - 1; }},
    };
    for (const Case& c : cases) {
        TForm* document = static_cast<TForm*>(frame->ActiveMDIChild());
        ASSERT_NE(document, nullptr) << c.what;
        document->SetWindowState(wsMaximized);
        PumpFor(300);
        ASSERT_TRUE(IsZoomed(document->Handle())) << c.what;
        // Each button has four frames, minimise first, so action a's normal frame is 4 * (a - 7) +
        // 1: 1 for minimise, 5 for restore and 9 for close.
        for (const int action : {mdiMinimise, mdiRestore, mdiClose}) {
            ASSERT_TRUE(ControlButton(action)->Visible) << c.what << " " << action;
            const ProbeSkin::TProbeHit hit = AtButton(action);
            EXPECT_EQ(hit.Id, kMDIButtons) << c.what << " " << action;
            EXPECT_EQ(hit.Frame, 4 * (action - mdiMinimise) + 1) << c.what << " " << action << ": normal frame";
        }
        const TRect w = WindowOf(frame->Handle());
        const POINT centre = Centre(ControlButton(c.action)->Rect);
        // The click goes to screen coordinates: the frame window's origin plus the button's
        // centre.
        UserClickAt(w.Left + centre.x, w.Top + centre.y);
        EXPECT_TRUE(PumpUntil([&] { return c.done(document); })) << c.what;
        PumpFor(300);
        // Closing the maximised document maximises the next one, so the buttons are still drawn.
        // That document is then set back to normal so none is left maximised.
        if (c.buttonsStay) {
            ASSERT_NE(frame->ActiveMDIChild(), nullptr);
            EXPECT_TRUE(IsZoomed(frame->ActiveMDIChild()->Handle())) << c.what;
            EXPECT_TRUE(ControlButton(c.action)->Visible) << c.what;
            EXPECT_EQ(AtButton(c.action).Id, kMDIButtons) << c.what;
            static_cast<TForm*>(frame->ActiveMDIChild())->SetWindowState(wsNormal);
        } else {
            EXPECT_FALSE(ControlButton(c.action)->Visible) << c.what << ": gone with the maximised document";
            // A hidden button has no place: where it was is the centre read before the click.
            EXPECT_EQ(HitAt(frame->Handle(), centre.x, centre.y).Id, kMenuBar) << c.what << ": the bar shows there again";
        }
        // The minimised document is set back to normal so that it is not left minimised for the
        // next case.
        if (c.action == mdiMinimise)
            document->SetWindowState(wsNormal);
        PumpFor(100);
    }
}

TEST_F(GalleryMDI, TheDocumentsOpenCascadedAndTheWindowMenuTilesAndCascadesThem)
{
    // MapWindowPoints maps the RECT as its two corner POINTs, from screen coordinates to the MDI
    // client's.
    const auto placeOf = [&](int i) {
        RECT r{};
        GetWindowRect(Document(i)->Handle(), &r);
        MapWindowPoints(nullptr, frame->ClientHandle(), reinterpret_cast<POINT*>(&r), 2);
        return r;
    };
    const int count = frame->MDIChildCount();
    ASSERT_GE(count, 2);
    // Each later child must lie strictly left of and above the one before it, so child 0 is
    // furthest in.
    const auto expectCascaded = [&](const char* when) {
        for (int i = 1; i < count; ++i) {
            EXPECT_LT(placeOf(i).left, placeOf(i - 1).left) << when << " " << i << ": the active one furthest in";
            EXPECT_LT(placeOf(i).top, placeOf(i - 1).top) << when << " " << i;
        }
    };
    expectCascaded("as it opens");

    frame->MenuTileClick(nullptr);
    PumpFor(200);
    RECT client{};
    GetClientRect(frame->ClientHandle(), &client);
    int area = 0;
    // Sums the children's areas and checks every pair for overlap. With no overlap, the sum can
    // only approach the client area if the children fill it.
    for (int i = 0; i < count; ++i) {
        const RECT a = placeOf(i);
        area += (a.right - a.left) * (a.bottom - a.top);
        for (int j = i + 1; j < count; ++j) {
            RECT b = placeOf(j), both{};
            EXPECT_FALSE(IntersectRect(&both, &a, &b)) << i << " and " << j << " side by side";
        }
    }
    // The MDI client leaves a rounding row or column free.
    EXPECT_GE(area, client.right * client.bottom * 99 / 100) << "tiled, they fill the client area";

    frame->MenuCascadeClick(nullptr);
    PumpFor(200);
    expectCascaded("cascaded again");
}

TEST_F(GalleryMDI, TheWindowClosesWithItsDocumentsAndOpensAgain)
{
    // A document is maximised before the close, so that closing the frame also has to clear the
    // skin manager's MDIMax.
    TForm* document = static_cast<TForm*>(frame->ActiveMDIChild());
    document->SetWindowState(wsMaximized);
    PumpFor(200);
    frame->MenuCloseClick(nullptr);
    ASSERT_TRUE(PumpUntil([] { return gallery->MDIWindow() == nullptr; }));
    EXPECT_FALSE(SkinManager->MDIMax) << "no document is maximised any more";

    // Opened again, its maximised document's buttons work as before.
    Open();
    // The reopened frame must show working restore buttons for a newly maximised document; the
    // click is checked through the document's WindowState.
    document = static_cast<TForm*>(frame->ActiveMDIChild());
    document->SetWindowState(wsMaximized);
    PumpFor(300);
    ASSERT_TRUE(ControlButton(mdiRestore)->Visible);
    EXPECT_EQ(AtButton(mdiRestore).Id, kMDIButtons);
    const TRect w = WindowOf(frame->Handle());
    const POINT centre = Centre(ControlButton(mdiRestore)->Rect);
    UserClickAt(w.Left + centre.x, w.Top + centre.y);
    EXPECT_TRUE(PumpUntil([&] { return document->WindowState() == wsNormal; }));
}

}  // namespace
