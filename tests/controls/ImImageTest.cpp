// The three-state image and the image panel: status by pointer and
// button, pictures and edges by status, one selection per panel.
#include "ImImage.h"
#include "ImPanel.h"

#include "ControlsTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr TColor kRed = 0x0000FF;
constexpr TColor kGreen = 0x00FF00;
constexpr TColor kBlue = 0xFF0000;

// Four by four pixels of one colour, used as a picture, hot picture or selected picture.
std::unique_ptr<TBitmap> Solid(TColor colour)
{
    return MakeBitmap(4, 4, [colour](int, int) { return colour; });
}

// Records every status change and the notify events of an image.
struct StatusLog {
    std::vector<std::pair<int, int>> changes;
    std::vector<AnsiString> events;
    void Changed(TObject*, int now, int before) { changes.emplace_back(now, before); }
    void Enter(TObject*) { events.push_back("enter"); }
    void Leave(TObject*) { events.push_back("leave"); }
    void Click(TObject*) { events.push_back("click"); }
    void DblClick(TObject*) { events.push_back("dblclick"); }
    void Attach(TImImage* image)
    {
        image->OnImStatusChanged = TImStatusChangedEvent(this, &StatusLog::Changed);
        image->OnMouseEnter = TNotifyEvent(this, &StatusLog::Enter);
        image->OnMouseLeave = TNotifyEvent(this, &StatusLog::Leave);
        image->OnClick = TNotifyEvent(this, &StatusLog::Click);
        image->OnDblClick = TNotifyEvent(this, &StatusLog::DblClick);
    }
};

// Two 30 x 30 images, A at (10, 10) and B at (60, 10), on an image panel
// of 120 x 60 at (10, 10) of the form; the mouse is driven by messages to
// the panel's window, in panel coordinates.
class ImagePanel : public ShownForm {
protected:
    void SetUp() override
    {
        ShownForm::SetUp();
        panel = new TImPanel(form);
        panel->SetParent(form);
        panel->SetBounds(10, 10, 120, 60);
        a = AddImage(10);
        b = AddImage(60);
        ShowAndSettle();
        // Keep the real pointer away so the hover timers find it outside
        // only when a test means it.
        TPoint away = form->ClientToScreen({250, 180});
        // The pointer is moved after showing, so the hover timers find it outside until a test
        // moves it.
        SetCursorPos(away.X, away.Y);
        PumpFor(50);
    }
    TImImage* AddImage(int left)
    {
        auto* image = new TImImage(panel);
        image->SetParent(panel);
        image->SetBounds(left, 10, 30, 30);
        return image;
    }
    // Messages go to the panel's window, in panel coordinates. The panel decides which image is
    // under the point. keys defaults to 0, which means no button held.
    void Send(UINT msg, int x, int y, WPARAM keys = 0) { SendMessageW(panel->Handle(), msg, keys, MAKELPARAM(x, y)); }
    // Moving first makes the image hot before the press, as a real click would.
    void ClickAt(int x, int y)
    {
        Send(WM_MOUSEMOVE, x, y);
        Send(WM_LBUTTONDOWN, x, y, MK_LBUTTON);
        Send(WM_LBUTTONUP, x, y);
    }
    TImPanel* panel = nullptr;
    TImImage* a = nullptr;
    TImImage* b = nullptr;
};

// Image A spans panel x 10..39 and B spans 60..89, both over y 10..39, so (20,20) hits A and
// (70,20) hits B.
TEST_F(ImagePanel, ClickingSelectsOneImageAtATime)
{
    panel->fSetKeepSelStatus(true);
    ClickAt(20, 20);
    EXPECT_EQ(a->ImStatus(), imsSelected);
    EXPECT_EQ(b->ImStatus(), 0);
    ClickAt(70, 20);
    EXPECT_EQ(a->ImStatus(), 0);
    EXPECT_EQ(b->ImStatus(), imsSelected);
    ClickAt(70, 20);
    EXPECT_EQ(b->ImStatus(), imsSelected) << "clicking the selected image keeps it selected";

    panel->fSetKeepSelStatus(false);
    EXPECT_EQ(b->ImStatus(), 0) << "switching KeepSelStatus off clears the selection";
    ClickAt(20, 20);
    EXPECT_EQ(a->ImStatus(), 0) << "without KeepSelStatus a click selects nothing";
}

// An ungrouped image's own click keeps its selection, but selecting another image clears it
// anyway.
TEST_F(ImagePanel, UngroupedImageKeepsItsSelectionOnItsOwnClickButAGroupedOneClearsIt)
{
    panel->fSetKeepSelStatus(true);
    b->fSetGrouped(false);
    b->fSetImStatus(imsSelected);
    ClickAt(70, 20);
    EXPECT_EQ(b->ImStatus(), imsSelected);
    ClickAt(20, 20);
    EXPECT_EQ(a->ImStatus(), imsSelected);
    EXPECT_EQ(b->ImStatus(), 0) << "the panel clears every image's selection, grouped or not";
}

TEST_F(ImagePanel, MovingOverTheBackgroundClearsHotStates)
{
    // (50,50) lies below both images, which end at row 39, so it is background. Moving there
    // clears A's hot state.
    Send(WM_MOUSEMOVE, 20, 20);
    EXPECT_EQ(a->ImStatus(), imsHot);
    Send(WM_MOUSEMOVE, 50, 50);
    EXPECT_EQ(a->ImStatus(), 0);
    // An image made hot by other means is cleared too.
    b->fSetImStatus(imsHot | imsSelected);
    Send(WM_MOUSEMOVE, 51, 50);
    EXPECT_EQ(b->ImStatus(), imsSelected);
}

TEST_F(ImagePanel, StatusFollowsThePointerAndTheButton)
{
    StatusLog log;
    log.Attach(a);
    Send(WM_MOUSEMOVE, 20, 20);
    Send(WM_LBUTTONDOWN, 20, 20, MK_LBUTTON);
    EXPECT_EQ(a->ImStatus(), imsHot | imsPressed);
    // Held and dragged out: the image keeps the mouse and loses hot and pressed.
    Send(WM_MOUSEMOVE, 50, 50, MK_LBUTTON);
    EXPECT_EQ(a->ImStatus(), 0);
    Send(WM_MOUSEMOVE, 21, 21, MK_LBUTTON);
    EXPECT_EQ(a->ImStatus(), imsHot | imsPressed) << "back in with the button held";
    Send(WM_LBUTTONUP, 21, 21);
    EXPECT_EQ(a->ImStatus(), 0) << "the click ends the hover";
    // The numbers are status words: 1 when hot, 5 when hot and pressed, as the checks above show.
    // Each pair is (now, before).
    std::vector<std::pair<int, int>> changes{{1, 0}, {5, 1}, {0, 5}, {5, 0}, {1, 5}, {0, 1}};
    EXPECT_EQ(log.changes, changes);
    // The release over the image ends the hover first, so the leave comes before the click.
    std::vector<AnsiString> events{"enter", "leave", "enter", "leave", "click"};
    EXPECT_EQ(log.events, events);
}

// OnMouseDown and OnMouseUp, published as on the background image, hear
// the press and the release that the status follows.
TEST_F(ImagePanel, PressAndReleaseReachTheMouseEvents)
{
    struct Buttons {
        TImImage* image;
        std::vector<std::string> seen;
        void Down(TObject* sender, TMouseButton button, TShiftState, int x, int y)
        {
            seen.push_back(Describe("down", sender, button, x, y));
        }
        void Up(TObject* sender, TMouseButton button, TShiftState, int x, int y)
        {
            seen.push_back(Describe("up", sender, button, x, y));
        }
        std::string Describe(const char* what, TObject* sender, TMouseButton button, int x, int y) const
        {
            // The description records the sender, the button, the point and the image's status at
            // the time of the event.
            return std::string(what) + (sender == image ? "" : " elsewhere") + (button == mbLeft ? " left " : " other ") +
                   std::to_string(x) + "," + std::to_string(y) + " status " + std::to_string(image->ImStatus());
        }
    } buttons{a, {}};
    a->OnMouseDown = TMouseEvent(&buttons, &Buttons::Down);
    a->OnMouseUp = TMouseEvent(&buttons, &Buttons::Up);
    Send(WM_MOUSEMOVE, 20, 20);
    Send(WM_LBUTTONDOWN, 20, 20, MK_LBUTTON);
    Send(WM_LBUTTONUP, 21, 22);
    // Panel point (20,20) becomes image point (10,10), and (21,22) becomes (11,12). The press
    // already reports status 5. The release reports 1: pressed is cleared before OnMouseUp, while
    // hot is still set.
    const std::vector<std::string> expected{"down left 10,10 status 5", "up left 11,12 status 1"};
    EXPECT_EQ(buttons.seen, expected);
}

TEST_F(ImagePanel, BackgroundImageKeepsItsStatusButStillReports)
{
    StatusLog log;
    log.Attach(a);
    // A background image never changes its status, yet enter, leave and click are still reported.
    a->fSetIsBkgnd(true);
    panel->fSetKeepSelStatus(true);
    ClickAt(20, 20);
    Send(WM_MOUSEMOVE, 50, 50);
    EXPECT_EQ(a->ImStatus(), 0);
    EXPECT_TRUE(log.changes.empty());
    std::vector<AnsiString> events{"enter", "leave", "click"};
    EXPECT_EQ(log.events, events);
}

TEST_F(ImagePanel, DoubleClickIsASecondPressUnlessEnabled)
{
    StatusLog log;
    log.Attach(a);
    Send(WM_MOUSEMOVE, 20, 20);
    // With double-clicks off, the double-click message acts as a press: the image becomes hot and
    // pressed, and the release gives a click and no dblclick.
    Send(WM_LBUTTONDBLCLK, 20, 20, MK_LBUTTON);
    EXPECT_EQ(a->ImStatus(), imsHot | imsPressed);
    Send(WM_LBUTTONUP, 20, 20);
    EXPECT_EQ(std::count(log.events.begin(), log.events.end(), "dblclick"), 0);
    EXPECT_EQ(std::count(log.events.begin(), log.events.end(), "click"), 1);

    // With double-clicks enabled, the same sequence gives one dblclick.
    a->SetEnableDblClick(true);
    Send(WM_MOUSEMOVE, 20, 20);
    Send(WM_LBUTTONDBLCLK, 20, 20, MK_LBUTTON);
    Send(WM_LBUTTONUP, 20, 20);
    EXPECT_EQ(std::count(log.events.begin(), log.events.end(), "dblclick"), 1);
}

TEST_F(ImagePanel, TimerEndsAHoverThePointerIsNotOver)
{
    StatusLog log;
    log.Attach(a);
    // An enter notice alone makes the image hot and starts the timer. The pointer is outside, so
    // the timer ends the hover.
    a->Perform(CM_MOUSEENTER);
    EXPECT_EQ(a->ImStatus(), imsHot);
    EXPECT_TRUE(a->HoverTimerRunning());
    ASSERT_TRUE(PumpUntil([&] { return a->ImStatus() == 0; }, 2000));
    EXPECT_FALSE(a->HoverTimerRunning());
    // The hover has already ended, so this notice adds no second leave.
    a->Perform(CM_MOUSELEAVE);
    std::vector<AnsiString> events{"enter", "leave"};
    EXPECT_EQ(log.events, events);
}

// Whatever a status handler throws is shown in a box; the status stays
// changed and the image is painted again.
TEST_F(ImagePanel, FailingStatusHandlerIsReportedAndTheStatusStays)
{
    struct Case {
        const char* kind;
        std::function<void()> fail;
        AnsiString text;
    } cases[] = {
        {"platform exception", [] { throw EConvertError("no such status"); }, "no such status"},
        {"standard exception", [] { throw std::runtime_error("status store is full"); }, "status store is full"},
        {"anything else", [] { throw 42; }, ""},
    };
    RecordingDialogs dialogs;
    Application->SetTitle("Images");
    struct Failing {
        std::function<void()> fail;
        void Changed(TObject*, int, int) { fail(); }
    } failing;
    a->OnImStatusChanged = TImStatusChangedEvent(&failing, &Failing::Changed);
    int status = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        failing.fail = c.fail;
        // The status alternates between selected and 0, so each case is a real change and calls
        // the handler.
        status = status == imsSelected ? 0 : imsSelected;
        // Cleared first, so the update rectangle afterwards is exactly the area the status change
        // invalidated, which must equal the image's bounds on the panel.
        ValidateRect(panel->Handle(), nullptr);
        EXPECT_NO_THROW(a->fSetImStatus(status));
        EXPECT_EQ(a->ImStatus(), status);
        RECT dirty{};
        EXPECT_TRUE(GetUpdateRect(panel->Handle(), &dirty, FALSE)) << "the image is painted again";
        EXPECT_EQ(TRect(dirty), a->BoundsRect());
        const auto boxes = dialogs.Take();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].Text, c.text);
        // The box has the application title as its caption and the exclamation icon.
        EXPECT_EQ(boxes[0].Caption, "Images");
        EXPECT_EQ(boxes[0].Flags, static_cast<UINT>(MB_ICONEXCLAMATION));
    }
}

struct PaintProbe {
    int Status;
    TColor Face;
    TColor TopLeft;
    TColor BottomRight;
};

class ImagePaint : public ShownForm, public ::testing::WithParamInterface<PaintProbe> {};

// Picture red, hot picture green, selected picture blue.
TEST_P(ImagePaint, ShowsThePictureAndEdgeOfTheStatus)
{
    auto* image = new TImImage(form);
    image->SetParent(form);
    image->SetBounds(10, 10, 20, 20);
    image->Picture()->SetGraphic(Solid(kRed).get());
    image->HotPicture()->SetGraphic(Solid(kGreen).get());
    image->SelPicture()->SetGraphic(Solid(kBlue).get());
    // The status is set before the form is shown, so the first paint already reflects it.
    image->fSetImStatus(GetParam().Status);
    ShowAndSettle();
    PaintedPixels pixels(form->Handle());
    // The image covers form pixels 10..29. (20,20) reads the picture and the two corners read the
    // edge.
    EXPECT_EQ(pixels.At(20, 20), Rgb(GetParam().Face)) << GetParam().Status;
    EXPECT_EQ(pixels.At(10, 10), Rgb(GetParam().TopLeft)) << GetParam().Status;
    EXPECT_EQ(pixels.At(29, 29), Rgb(GetParam().BottomRight)) << GetParam().Status;
}

// Status 0 shows the picture with no edge. Hot shows the hot picture raised, and selected shows
// the selected picture sunken. Hot wins over selected, and pressed with hot shows the selected
// picture sunken.
INSTANTIATE_TEST_SUITE_P(Statuses, ImagePaint, ::testing::Values(
    PaintProbe{0, kRed, kRed, kRed},
    PaintProbe{imsHot, kGreen, clBtnHighlight, clBtnShadow},
    PaintProbe{imsSelected, kBlue, clBtnShadow, clBtnHighlight},
    PaintProbe{imsHot | imsSelected, kGreen, clBtnHighlight, clBtnShadow},
    PaintProbe{imsPressed | imsHot, kBlue, clBtnShadow, clBtnHighlight}));

// On a form rather than a panel, a click on an already selected image leaves it selected.
TEST_F(ShownForm, ImageOutsideAPanelKeepsItsSelectionOnClick)
{
    auto* image = new TImImage(form);
    image->SetParent(form);
    image->SetBounds(10, 10, 20, 20);
    ShowAndSettle();
    image->fSetImStatus(imsSelected);
    SendMessageW(form->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(15, 15));
    SendMessageW(form->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(15, 15));
    EXPECT_EQ(image->ImStatus(), imsSelected);
}

TEST(ImImagePictures, EveryPictureReportsItsChange)
{
    TImImage image(nullptr);
    EventCounter changes;
    image.OnPictureChanged = changes.Event();
    // Each of the four pictures, Picture and NomPicture among them, reports one change: four
    // assignments give a count of 4.
    image.Picture()->SetGraphic(Solid(kRed).get());
    image.NomPicture()->SetGraphic(Solid(kRed).get());
    image.HotPicture()->SetGraphic(Solid(kGreen).get());
    image.SelPicture()->SetGraphic(Solid(kBlue).get());
    EXPECT_EQ(changes.Count, 4);
}

}  // namespace
