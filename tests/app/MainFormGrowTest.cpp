// The main window enlarged and maximised: the log and the send box grow
// with it, their buttons keep to their edges, the tab pages keep their
// size, and it never gets smaller than it starts. The maximised window's
// picture is kept as a build artefact (looked at, not compared).
#include "MainFormFixture.h"

#include "SerialPair.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

class MainFormGrowTest : public MainFormFixture {
protected:
    struct Placed {
        const char* Name;
        TRect Bounds;
    };
    // Where the controls stand in their parents now.
    std::vector<Placed> Layout()
    {
        std::vector<Placed> layout;
        for (const char* name : Names)
            layout.push_back({name, Get<TControl>(name)->BoundsRect()});
        return layout;
    }
    // The distance of a control to its parent's right and bottom edges.
    TPoint FarGap(const char* name)
    {
        auto* control = Get<TControl>(name);
        TRect parent = control->Parent()->ClientRect();
        return {parent.Right - control->BoundsRect().Right, parent.Bottom - control->BoundsRect().Bottom};
    }

    static constexpr const char* Names[] = {
        "pgc1",      "ComboBoxPort",   "ButtonOpen",  "grp1",          "ButtonToSet", "ButtonImport",
        "grp2",      "redt1",          "redt2",       "ButtonClear",   "ButtonResetCounter",
        "CheckBoxTimeStep", "lblRxcount", "CheckBoxTxHex", "lblTxcount", "Button2", "ButtonSend",
    };
};

TEST_F(MainFormGrowTest, MaximisedTheTerminalGrowsAndRestoredEverythingIsBack)
{
    const std::vector<Placed> start = Layout();
    const TRect client = form->ClientRect();
    const TRect log = form->redt1->BoundsRect();
    const TRect sendBox = form->redt2->BoundsRect();
    const TPoint sendGap = FarGap("ButtonSend");
    const TPoint clearGap = FarGap("ButtonClear");
    const TPoint hexGap = FarGap("CheckBoxTxHex");
    const TPoint sendBoxGap = FarGap("redt2");
    const TRect pages = Get<TControl>("pgc1")->BoundsRect();
    const TRect page = Get<TControl>("ts1")->BoundsRect();

    // As the skinned frame's maximise button does.
    SendMessageW(form->Handle(), WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    PumpFor(300);
    ASSERT_TRUE(IsZoomed(form->Handle()));
    const int dx = form->ClientWidth() - client.Width();
    const int dy = form->ClientHeight() - client.Height();
    ASSERT_GT(dx, 100);
    ASSERT_GT(dy, 100);

    // The terminal takes all the room; the log and the send box share its
    // height as they shared it before.
    EXPECT_EQ(Get<TControl>("grp2")->Width(), 457 + dx);
    EXPECT_EQ(Get<TControl>("grp2")->Height(), 313 + dy);
    EXPECT_EQ(Get<TControl>("grp1")->Width(), 457 + dx);
    EXPECT_EQ(form->redt1->Width(), log.Width() + dx);
    EXPECT_EQ(form->redt2->Width(), sendBox.Width() + dx);
    EXPECT_EQ(form->redt1->Top(), log.Top);
    EXPECT_EQ(form->redt1->Height() + form->redt2->Height(), log.Height() + sendBox.Height() + dy);
    EXPECT_NEAR(form->redt1->Height() * sendBox.Height(), form->redt2->Height() * log.Height(),
                log.Height() + sendBox.Height());
    EXPECT_EQ(form->redt2->Top() - form->redt1->BoundsRect().Bottom, sendBox.Top - log.Bottom);
    // Their buttons keep to their edges; the pages keep their size.
    EXPECT_EQ(FarGap("ButtonSend"), sendGap);
    EXPECT_EQ(FarGap("ButtonClear").X, clearGap.X);
    EXPECT_EQ(Get<TControl>("ButtonClear")->Top(), 12);
    EXPECT_EQ(FarGap("CheckBoxTxHex").Y, hexGap.Y);
    EXPECT_EQ(Get<TControl>("CheckBoxTxHex")->Left(), 32);
    EXPECT_EQ(FarGap("redt2"), sendBoxGap);
    EXPECT_EQ(Get<TControl>("pgc1")->BoundsRect(), pages);
    EXPECT_EQ(Get<TControl>("ts1")->BoundsRect(), page);
    // The skinned frame follows: the window's shape covers the whole screen-wide window.
    ASSERT_NE(FormSkin(), nullptr);
    RECT window;
    GetWindowRect(form->Handle(), &window);
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    if (GetWindowRgn(form->Handle(), region) != ERROR) {
        RECT box;
        GetRgnBox(region, &box);
        EXPECT_EQ(box.right - box.left, window.right - window.left);
        EXPECT_EQ(box.bottom - box.top, window.bottom - window.top);
    }
    DeleteObject(region);

    form->redt1->Add("IND:DATA UART=9600,8,0,1,100,0,none", clGreen);
    form->redt2->SetText("AT+CQ");
    PumpFor(300);
    WineShell::RunShell("import -window root '" ARTIFACTS_DIR "/main-window-maximised.png'", ARTIFACTS_DIR);

    SendMessageW(form->Handle(), WM_SYSCOMMAND, SC_RESTORE, 0);
    PumpFor(300);
    ASSERT_FALSE(IsZoomed(form->Handle()));
    EXPECT_EQ(form->ClientRect(), client);
    const std::vector<Placed> restored = Layout();
    for (std::size_t i = 0; i < start.size(); ++i)
        EXPECT_EQ(restored[i].Bounds, start[i].Bounds) << start[i].Name;
}

TEST_F(MainFormGrowTest, EnlargedByHandItGrowsAndItsSmallestIsTheSizeItStartsWith)
{
    RECT window;
    GetWindowRect(form->Handle(), &window);
    const TRect log = form->redt1->BoundsRect();
    const TRect sendBox = form->redt2->BoundsRect();

    MINMAXINFO limits{};
    SendMessageW(form->Handle(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
    EXPECT_EQ(limits.ptMinTrackSize.x, window.right - window.left);
    EXPECT_EQ(limits.ptMinTrackSize.y, window.bottom - window.top);

    MoveWindow(form->Handle(), window.left, window.top, window.right - window.left + 60,
               window.bottom - window.top + 40, TRUE);
    PumpFor(100);
    EXPECT_EQ(form->redt1->Width(), log.Width() + 60);
    EXPECT_EQ(form->redt2->Width(), sendBox.Width() + 60);
    EXPECT_EQ(form->redt1->Height() + form->redt2->Height(), log.Height() + sendBox.Height() + 40);
    EXPECT_EQ(form->redt2->BoundsRect().Bottom, sendBox.Bottom + 40);
}

// Each size step places the log and the send box once: a box placed twice
// in one step (its width by an anchor, then its height) showed for a
// moment at its new width and old height, its bar across the place where
// its frame then lay.
TEST_F(MainFormGrowTest, EachSizeStepPlacesEachBoxOnce)
{
    RECT window;
    GetWindowRect(form->Handle(), &window);
    TControl* const boxes[] = {form->redt1, form->redt2};
    WindowProcRecorder recorders[2];
    for (int i = 0; i < 2; ++i) {
        recorders[i].saved = boxes[i]->WindowProc;
        boxes[i]->WindowProc = TWndMethod(&recorders[i], &WindowProcRecorder::Proc);
    }
    for (int grow : {12, 0, 40, 0}) {
        SCOPED_TRACE(grow);
        for (WindowProcRecorder& r : recorders)
            r.seen.clear();
        MoveWindow(form->Handle(), window.left, window.top, window.right - window.left + grow,
                   window.bottom - window.top + grow, TRUE);
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(std::count(recorders[i].seen.begin(), recorders[i].seen.end(), WM_WINDOWPOSCHANGED), 1)
                << boxes[i]->Name().c_str();
    }
    for (int i = 0; i < 2; ++i)
        boxes[i]->WindowProc = recorders[i].saved;
}

}  // namespace
