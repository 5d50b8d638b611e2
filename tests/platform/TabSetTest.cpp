// The tab set: tabs as wide as their text and 9 from the start margin, a
// click chooses one (OnChange once), and the scroller shows while the tabs
// do not all fit and moves the first tab shown.
#include "Forms.h"
#include "Tabs.h"
#include "WindowsTestSupport.h"

#include <commctrl.h>

#include <gtest/gtest.h>

namespace {

struct Changes {
    int count = 0;
    void Changed(TObject*) { ++count; }
};

TEST(TabSet, TabsLieFromTheStartMarginAndAClickChoosesOne)
{
    TForm form(Application);
    form.SetBounds(40, 40, 420, 200);
    auto* tabs = new TTabSet(&form);
    tabs->SetParent(&form);
    tabs->SetBounds(10, 10, 300, 24);
    for (const char* text : {"串口", "网络", "无线"})
        tabs->Tabs()->Add(text);
    Changes changes;
    tabs->OnChange = TNotifyEvent(&changes, &Changes::Changed);
    form.Show();
    PumpFor(50);
    EXPECT_EQ(tabs->TabIndex(), 0);
    const int second = tabs->StartMargin() + tabs->TabWidth(0);
    EXPECT_EQ(tabs->TabWidth(1), tabs->Canvas()->TextWidth("网络") + 9);
    EXPECT_EQ(tabs->TabAt(second + 1, 5), 1);
    EXPECT_EQ(tabs->TabAt(tabs->StartMargin() - 1, 5), -1);
    EXPECT_FALSE(tabs->Scroller()->Visible());

    const TPoint p = tabs->ClientToScreen(TPoint(second + 3, 8));
    UserClickAt(p.X, p.Y);
    PumpFor(150);
    EXPECT_EQ(tabs->TabIndex(), 1);
    EXPECT_EQ(changes.count, 1);

    tabs->SetWidth(second + 20);
    PumpFor(30);
    ASSERT_TRUE(tabs->Scroller()->Visible()) << "the tabs no longer fit";
    EXPECT_EQ(tabs->TabsEnd(), tabs->Width() - tabs->EndMargin() - 12);
    SendMessageW(tabs->Scroller()->Handle(), UDM_SETPOS32, 0, 2);
    SendMessageW(tabs->Handle(), WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 2),
                 reinterpret_cast<LPARAM>(tabs->Scroller()->Handle()));
    EXPECT_EQ(tabs->FirstIndex(), 2);
    EXPECT_EQ(tabs->TabAt(tabs->StartMargin() + 1, 5), 2);
}

}  // namespace
