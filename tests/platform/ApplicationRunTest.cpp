// The application's message loop from start to end: a program of its own,
// because a terminated application stays terminated.
#include "ExtCtrls.h"
#include "Forms.h"
#include "WindowsTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Timer handler that acts on its first tick only: it records whether the main form was already
// visible, then posts it WM_CLOSE so that Run ends.
struct Closer {
    bool shownWhenTicked = false;
    int ticks = 0;
    void Tick(TObject*)
    {
        if (ticks++ > 0)
            return;
        shownWhenTicked = IsWindowVisible(Application->MainForm()->Handle()) != FALSE;
        PostMessageW(Application->MainForm()->Handle(), WM_CLOSE, 0, 0);
    }
};

}  // namespace

// The first form created becomes the main form and is shown by Run; the second stays hidden. The
// main form must carry WS_EX_APPWINDOW, which gives it a taskbar button.
TEST(ApplicationRun, ShowsTheMainFormAndEndsWhenItIsClosed)
{
    Application->Initialize();
    Application->SetTitle("Norvath Q740-WNX参数设置软件V1.0");
    TForm* main = nullptr;
    Application->CreateForm(main);
    TForm* second = nullptr;
    Application->CreateForm(second);
    ASSERT_EQ(Application->MainForm(), main);
    EXPECT_EQ(main->Owner(), Application);
    Closer closer;
    auto* timer = new TTimer(main);
    timer->SetInterval(50);
    timer->OnTimer = TNotifyEvent(&closer, &Closer::Tick);

    Application->Run();
    EXPECT_TRUE(Application->Terminated());
    EXPECT_TRUE(closer.shownWhenTicked);
    EXPECT_FALSE(IsWindowVisible(second->Handle()));
    EXPECT_NE(GetWindowLongW(main->Handle(), GWL_EXSTYLE) & WS_EX_APPWINDOW, 0);
}
