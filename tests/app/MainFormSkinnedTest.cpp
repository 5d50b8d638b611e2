// The main window with every control skinned, drawn with the probe skin so
// that each pixel tells which picture drew it: a button, a check box, the
// group boxes and the combo boxes' buttons read back from the screen, no
// native 3-D button face left where the skin draws, and the port combo box
// still opening, choosing and reporting changes as it did.
#include "MainFormFixture.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <string>
#include <vector>

#include "GdiSlots.h"
#include "ProbePixels.h"
#include "WinSkinAttach.h"
#include "WinSkinDlg.h"
#include "WinSkinForm.h"

namespace {

using ProbeSkin::Decode;

COLORREF SkinFace() { return ColorToRGB(ProbeData().Colors[csButtonFace]); }
COLORREF SkinFrameLine() { return ColorToRGB(ProbeData().Colors[csButtonShadow]); }

// The colours the system draws its own 3-D buttons, arrows and bars in.
bool IsNative3DColour(COLORREF colour)
{
    for (int index : {COLOR_BTNFACE, COLOR_3DSHADOW, COLOR_3DDKSHADOW, COLOR_3DLIGHT, COLOR_3DHILIGHT, COLOR_SCROLLBAR})
        if (colour == GetSysColor(index))
            return true;
    return false;
}

// What the screen shows in a rectangle given in screen coordinates: how many
// pixels came from the probe skin's picture `id`, from any of its pictures,
// and how many are in the system's own 3-D colours.
struct TAreaCount {
    int total = 0, fromPicture = 0, fromSkin = 0, native = 0;
};

TAreaCount CountArea(const RECT& screen, int id)
{
    TAreaCount count;
    HDC dc = GetDC(nullptr);
    for (int y = screen.top; y < screen.bottom; ++y)
        for (int x = screen.left; x < screen.right; ++x) {
            const COLORREF colour = GetPixel(dc, x, y);
            ++count.total;
            count.fromPicture += Decode(colour).Id == id;
            count.fromSkin += Decode(colour).Id != 0;
            count.native += IsNative3DColour(colour);
        }
    ReleaseDC(nullptr, dc);
    return count;
}

// Mouse input at a screen point, as the user gives it.
INPUT MouseAt(int x, int y, DWORD flags)
{
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dx = MulDiv(x, 65535, GetSystemMetrics(SM_CXSCREEN) - 1);
    input.mi.dy = MulDiv(y, 65535, GetSystemMetrics(SM_CYSCREEN) - 1);
    input.mi.dwFlags = flags | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    return input;
}

// The button pressed at one point, moved there in steps and let go.
void UserDrag(POINT from, POINT to)
{
    std::vector<INPUT> inputs{MouseAt(from.x, from.y, 0), MouseAt(from.x, from.y, MOUSEEVENTF_LEFTDOWN)};
    for (int step = 1; step <= 4; ++step)
        inputs.push_back(MouseAt(from.x + (to.x - from.x) * step / 4, from.y + (to.y - from.y) * step / 4, 0));
    inputs.push_back(MouseAt(to.x, to.y, MOUSEEVENTF_LEFTUP));
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

// The native vertical bar of a control, in screen coordinates.
SCROLLBARINFO VerticalBar(HWND control)
{
    SCROLLBARINFO info{};
    info.cbSize = sizeof info;
    EXPECT_TRUE(GetScrollBarInfo(control, OBJID_VSCROLL, &info));
    return info;
}

int VerticalPosition(HWND control)
{
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_POS;
    GetScrollInfo(control, SB_VERT, &info);
    return info.nPos;
}

class MainFormSkinnedTest : public MainFormFixture {
protected:
    void SetUp() override
    {
        // The window's own skin component carries the probe skin.
        formSkin = ShowSkinned(PROBE_PACKAGE);
        ASSERT_NE(formSkin, nullptr) << "the skin manager skins the shown window";
    }

    TSkinControl* SkinOf(const TControl* control) const
    {
        for (TSkinControl* skin : formSkin->ControlSkins())
            if (skin->Control() == control)
                return skin;
        return nullptr;
    }

    // Element and frame of a pixel of the control (window coordinates).
    static std::pair<int, int> HitAt(TWinControl* control, int x, int y)
    {
        const ProbeSkin::TProbeHit hit = Decode(ScreenPixel(control->Handle(), x, y));
        return {hit.Id, hit.Frame};
    }

    // The combo box's button in screen coordinates.
    static RECT ComboButton(TComboBox* combo)
    {
        COMBOBOXINFO info{};
        info.cbSize = sizeof info;
        EXPECT_TRUE(GetComboBoxInfo(combo->Handle(), &info));
        MapWindowPoints(combo->Handle(), nullptr, reinterpret_cast<POINT*>(&info.rcButton), 2);
        return info.rcButton;
    }

    TWinSkinFormBase* formSkin = nullptr;
};

const int kButtonsId = ProbeElementId("Buttons", "Bitmap");
const int kCheckId = ProbeElementId("Buttons", "CheckButton");
const int kComboButtonId = ProbeElementId("ComboButton", "Image");

TEST_F(MainFormSkinnedTest, ButtonsAndCheckBoxesAreDrawnFromTheSkinInTheirStates)
{
    TButton* open = form->ButtonOpen;
    ASSERT_NE(SkinOf(open), nullptr);
    EXPECT_EQ(HitAt(open, 2, open->Height() / 2), std::make_pair(kButtonsId, 1)) << "normal";
    open->SetEnabled(false);
    PumpFor(30);
    EXPECT_EQ(HitAt(open, 2, open->Height() / 2), std::make_pair(kButtonsId, 3)) << "disabled";
    open->SetEnabled(true);
    PumpFor(30);

    TCheckBox* hex = form->CheckBoxRxHex;
    ASSERT_NE(SkinOf(hex), nullptr);
    const bool wasChecked = hex->Checked();
    EXPECT_EQ(HitAt(hex, 6, hex->Height() / 2), std::make_pair(kCheckId, wasChecked ? 2 : 1));
    UserClick(hex->Handle());
    ASSERT_TRUE(PumpUntil([&] { return hex->Checked() != wasChecked; })) << "a click still toggles it";
    PumpFor(30);
    EXPECT_EQ(HitAt(hex, 6, hex->Height() / 2), std::make_pair(kCheckId, wasChecked ? 1 : 2));
}

TEST_F(MainFormSkinnedTest, GroupBoxesGetTheSkinsFrameLineOnTheSkinsFace)
{
    for (const char* name : {"grp1", "grp2"}) {
        auto* box = Get<TGroupBox>(name);
        ASSERT_NE(box, nullptr);
        ASSERT_NE(SkinOf(box), nullptr) << name;
        HWND h = box->Handle();
        const int w = box->Width(), ht = box->Height();
        EXPECT_EQ(ScreenPixel(h, 1, ht / 2), SkinFrameLine()) << name << " left line";
        EXPECT_EQ(ScreenPixel(h, w - 2, ht / 2), SkinFrameLine()) << name << " right line";
        EXPECT_EQ(ScreenPixel(h, w / 2, ht - 2), SkinFrameLine()) << name << " bottom line";
        EXPECT_EQ(ScreenPixel(h, 0, ht / 2), SkinFace()) << name << " outside the line";
    }
}

TEST_F(MainFormSkinnedTest, TabStripIsDrawnFromTheSkinAndFollowsAClick)
{
    auto* pages = Get<TPageControl>("pgc1");
    ASSERT_NE(pages, nullptr);
    ASSERT_NE(SkinOf(pages), nullptr);
    HWND h = pages->Handle();
    const int tabsId = ProbeElementId("Tabs", "Image");
    const int count = static_cast<int>(SendMessageW(h, TCM_GETITEMCOUNT, 0, 0));
    ASSERT_EQ(count, 3);
    auto tabRect = [&](int index) {
        RECT r{};
        SendMessageW(h, TCM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
        return r;
    };
    // Element and frame beside each tab's caption: the current tab in the
    // second frame, the others in the first.
    auto faces = [&] {
        std::vector<std::pair<int, int>> seen;
        for (int i = 0; i < count; ++i) {
            const RECT r = tabRect(i);
            const ProbeSkin::TProbeHit hit = Decode(ClientPixel(h, r.left + 4, (r.top + r.bottom) / 2));
            seen.emplace_back(hit.Id, hit.Frame);
        }
        return seen;
    };
    auto expected = [&](int current) {
        std::vector<std::pair<int, int>> want;
        for (int i = 0; i < count; ++i)
            want.emplace_back(tabsId, i == current ? 2 : 1);
        return want;
    };
    const int start = pages->ActivePageIndex();
    EXPECT_EQ(faces(), expected(start));

    const int next = (start + 1) % count;
    const RECT r = tabRect(next);
    const TPoint p = pages->ClientToScreen(TPoint(r.left + 6, (r.top + r.bottom) / 2));
    UserClickAt(p.X, p.Y);
    ASSERT_TRUE(PumpUntil([&] { return pages->ActivePageIndex() == next; })) << "a click turns the page";
    PumpFor(50);
    EXPECT_EQ(faces(), expected(next));
}

TEST_F(MainFormSkinnedTest, NoNativeComboArrowRemainsVisible)
{
    int checked = 0;
    for (int i = 0; i < form->ComponentCount(); ++i) {
        auto* combo = dynamic_cast<TComboBox*>(form->Components(i));
        if (!combo || !IsWindowVisible(combo->Handle()))
            continue;
        ++checked;
        const AnsiString name = combo->Name();
        ASSERT_NE(SkinOf(combo), nullptr) << name;
        const TAreaCount area = CountArea(ComboButton(combo), kComboButtonId);
        EXPECT_EQ(area.native, 0) << name << ": pixels of the system's button face";
        EXPECT_GT(area.fromPicture, 0) << name << ": the button picture is drawn";
        EXPECT_GT(area.fromSkin * 4, area.total * 3) << name << ": the skin's pictures cover the button";
    }
    EXPECT_GE(checked, 7) << "the port row and the open page's combo boxes";
}

TEST_F(MainFormSkinnedTest, NoNativeScrollBarRemainsVisibleOnTheLogOrTheSendBox)
{
    std::string text;
    for (int i = 0; i < 100; ++i)
        text += "AT+WSSSID=Q740\r\n";
    for (TWinControl* box : {static_cast<TWinControl*>(form->redt1), static_cast<TWinControl*>(form->redt2)}) {
        const AnsiString name = box->Name();
        ASSERT_NE(SkinOf(box), nullptr) << name;
        // Long enough that the log shows its bar too.
        box->SetText(text.c_str());
        PumpFor(100);
        const SCROLLBARINFO bar = VerticalBar(box->Handle());
        ASSERT_EQ(bar.rgstate[0] & STATE_SYSTEM_INVISIBLE, 0u) << name;
        const TAreaCount area = CountArea(bar.rcScrollBar, ProbeElementId("Scrollbar", "Image"));
        ASSERT_GT(area.total, 0) << name;
        EXPECT_EQ(area.native, 0) << name << ": pixels of the system's own bar";
        EXPECT_GT(area.fromPicture, 0) << name << ": the arrows come from the skin";
        EXPECT_GE(area.fromSkin * 20, area.total * 19) << name << ": the skin draws the bar, all but the arrows' glyphs";
    }
}

// The log and the send box, each filled with 20,000 lines, scrolled by the
// drawn bar: each arrow and page click moves the native position exactly as
// the same scroll code does, and the thumb dragged leaves the native thumb
// where the pointer let it go, with the drawn thumb over it.
TEST_F(MainFormSkinnedTest, LongLogAndSendBoxScrollByTheDrawnBar)
{
    std::string text;
    for (int i = 0; i < 20000; ++i)
        text += "第" + std::to_string(i + 1) + "行 AT+WANN=DHCP\r\n";
    const int thumbId = ProbeElementId("VertScrollThumb", "Image");
    for (TWinControl* box : {static_cast<TWinControl*>(form->redt1), static_cast<TWinControl*>(form->redt2)}) {
        const AnsiString name = box->Name();
        HWND h = box->Handle();
        box->SetText(text.c_str());
        SendMessageW(h, WM_VSCROLL, SB_TOP, 0);
        PumpFor(100);
        ASSERT_EQ(VerticalPosition(h), 0) << name;

        struct Step {
            const char* what;
            int forward, back;  // the scroll codes the click stands for
        } const steps[] = {{"down arrow", SB_LINEDOWN, SB_LINEUP}, {"page below the thumb", SB_PAGEDOWN, SB_PAGEUP}};
        for (const Step& step : steps) {
            const SCROLLBARINFO bar = VerticalBar(h);
            const int x = (bar.rcScrollBar.left + bar.rcScrollBar.right) / 2;
            const int length = bar.rcScrollBar.bottom - bar.rcScrollBar.top;
            const int y = step.forward == SB_LINEDOWN ? length - bar.dxyLineButton / 2 - 1
                                                      : (bar.xyThumbBottom + length - bar.dxyLineButton) / 2;
            const int before = VerticalPosition(h);
            UserClickAt(x, bar.rcScrollBar.top + y);
            ASSERT_TRUE(PumpUntil([&] { return VerticalPosition(h) != before; })) << name << " " << step.what;
            PumpFor(50);
            const int after = VerticalPosition(h);
            SendMessageW(h, WM_VSCROLL, static_cast<WPARAM>(step.back), 0);
            ASSERT_EQ(VerticalPosition(h), before) << name << " " << step.what;
            SendMessageW(h, WM_VSCROLL, static_cast<WPARAM>(step.forward), 0);
            EXPECT_EQ(VerticalPosition(h), after) << name << " " << step.what << ": as the system's own bar";
        }

        // The thumb dragged to the middle of the bar.
        SCROLLBARINFO bar = VerticalBar(h);
        const int x = (bar.rcScrollBar.left + bar.rcScrollBar.right) / 2;
        const int grip = bar.rcScrollBar.top + (bar.xyThumbTop + bar.xyThumbBottom) / 2;
        const int middle = (bar.rcScrollBar.top + bar.rcScrollBar.bottom) / 2;
        const int before = VerticalPosition(h);
        UserDrag({x, grip}, {x, middle});
        ASSERT_TRUE(PumpUntil([&] { return VerticalPosition(h) != before; })) << name << " thumb";
        PumpFor(100);
        bar = VerticalBar(h);
        EXPECT_NEAR(bar.rcScrollBar.top + (bar.xyThumbTop + bar.xyThumbBottom) / 2, middle, 3) << name;
        SCROLLINFO range{};
        range.cbSize = sizeof range;
        range.fMask = SIF_ALL;
        GetScrollInfo(h, SB_VERT, &range);
        EXPECT_NEAR(VerticalPosition(h), (range.nMax - static_cast<int>(range.nPage)) / 2, range.nMax / 20) << name;
        HDC screen = GetDC(nullptr);
        const COLORREF thumb = GetPixel(screen, x, bar.rcScrollBar.top + (bar.xyThumbTop + bar.xyThumbBottom) / 2);
        ReleaseDC(nullptr, screen);
        EXPECT_EQ(Decode(thumb).Id, thumbId) << name << ": the drawn thumb lies over the native one";
    }
}

TEST_F(MainFormSkinnedTest, PortComboOpensByTheDrawnButtonAndF4AndChoosesAsBefore)
{
    TComboBox* port = form->ComboBoxPort;
    // The list is the form's own refill from the system at each drop-down;
    // here it keeps three fixed names, so the choice does not depend on the
    // machine's ports.
    port->OnDropDown = nullptr;
    TamrikComm::TTamrikSerialPortList ports;
    ports._Build({"COM1", "COM2", "COM3"}, {});
    form->FillPortList(ports);
    struct Changes {
        int count = 0;
        void Changed(TObject*) { ++count; }
    } changes;
    port->OnChange = TNotifyEvent(&changes, &Changes::Changed);
    PumpFor(30);

    const RECT button = ComboButton(port);
    const int x = (button.left + button.right) / 2, y = (button.top + button.bottom) / 2;
    UserClickAt(x, y);
    ASSERT_TRUE(PumpUntil([&] { return port->DroppedDown(); })) << "the drawn button opens the list";
    UserClickAt(x, y);
    ASSERT_TRUE(PumpUntil([&] { return !port->DroppedDown(); })) << "and closes it";

    port->SetFocus();
    PumpFor(20);
    UserKey(VK_F4);
    ASSERT_TRUE(PumpUntil([&] { return port->DroppedDown(); })) << "F4 opens";
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    ASSERT_TRUE(GetComboBoxInfo(port->Handle(), &info));
    RECT item{};
    SendMessageW(info.hwndList, LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&item));
    POINT p{(item.left + item.right) / 2, (item.top + item.bottom) / 2};
    ClientToScreen(info.hwndList, &p);
    UserClickAt(p.x, p.y);
    ASSERT_TRUE(PumpUntil([&] { return !port->DroppedDown(); }));
    PumpFor(30);
    EXPECT_EQ(port->ItemIndex(), 2);
    EXPECT_EQ(port->Text(), "COM3");
    EXPECT_EQ(changes.count, 1);

    UserKey(VK_UP);
    PumpFor(30);
    EXPECT_EQ(port->ItemIndex(), 1) << "the arrow keys choose as before";
    EXPECT_EQ(changes.count, 2);
}

// Memos with a long text and combo boxes, made in the skinned window and
// skinned the way the form skin attaches its own controls, painted, opened
// and freed 500 times: no window, GDI or USER object and no control skin of
// a freed control stays behind.
TEST_F(MainFormSkinnedTest, ManySkinnedMemosAndComboBoxesLeaveNothingBehind)
{
    auto* group = Get<TGroupBox>("grp2");
    ASSERT_NE(group, nullptr);
    std::string text;
    for (int i = 0; i < 200; ++i)
        text += "AT+UART=115200,8,1,NONE,NFC\r\n";
    auto cycle = [&] {
        auto* memo = new TMemo(form.get());
        memo->SetParent(group);
        memo->SetBounds(8, 184, 433, 89);
        memo->SetScrollBars(ssVertical);
        memo->SetText(text.c_str());
        auto* combo = new TComboBox(form.get());
        combo->SetParent(group);
        combo->SetBounds(8, 40, 160, 21);
        combo->SetStyle(csDropDownList);
        for (const char* item : {"COM1", "COM2", "COM3"})
            combo->Items()->Add(item);
        TSkinAttach attach(*formSkin);
        EXPECT_TRUE(attach.AddComp(memo, group));
        EXPECT_TRUE(attach.AddComp(combo, group));
        RedrawWindow(memo->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW | RDW_ALLCHILDREN);
        SendMessageW(combo->Handle(), CB_SHOWDROPDOWN, TRUE, 0);
        SendMessageW(combo->Handle(), CB_SHOWDROPDOWN, FALSE, 0);
        RedrawWindow(combo->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        const bool skinned = SkinOf(memo) != nullptr && SkinOf(combo) != nullptr;
        delete memo;
        delete combo;
        return skinned;
    };
    auto windows = [&] {
        int count = 0;
        EnumChildWindows(
            form->Handle(), [](HWND, LPARAM counter) { return ++*reinterpret_cast<int*>(counter), TRUE; },
            reinterpret_cast<LPARAM>(&count));
        return count;
    };
    ASSERT_TRUE(cycle()) << "both get their skins";
    PumpFor(20);
    const std::size_t skins = formSkin->ControlSkins().size();
    const int children = windows(), gdi = FreeGdiSlots(), user = FreeUserSlots();
    for (int i = 0; i < 500; ++i)
        cycle();
    PumpFor(50);
    EXPECT_EQ(windows(), children);
    EXPECT_EQ(formSkin->ControlSkins().size(), skins) << "no skin of a freed control stays listed";
    EXPECT_GE(FreeGdiSlots(), gdi - 5);
    EXPECT_GE(FreeUserSlots(), user - 5);
}

}  // namespace
