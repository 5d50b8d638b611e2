// A skin that lacks the picture a control skin paints from: the control
// looks exactly as it does unskinned, pixel for pixel, whether the skin is
// attached so or changes to it, and gets the skin's look again from a skin
// that has the picture. One row per control skin that paints its control
// from a picture, and rows whose picture is too narrow for its frames.
// A skin whose picture has fewer frames than the control's states: each
// state shows the normal frame.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "ComCtrls.h"
#include "ExtCtrls.h"
#include "MPlayer.h"
#include "SkinFormTest.h"
#include "SkinPackageBuilder.h"
#include "SkinTestPackages.h"
#include "StdCtrls.h"
#include "Tabs.h"
#include "TypInfo.h"
#include "WinSubClassCheck.h"
#include "WinSubClassCombo.h"
#include "WinSubClassGlyph.h"
#include "WinSubClassEdit.h"
#include "WinSubClassHeader.h"
#include "WinSubClassMedia.h"
#include "WinSubClassPage.h"
#include "WinSubClassRange.h"
#include "WinSubClassScroll.h"
#include "WinSubClassScrollCtl.h"
#include "WinSkinDlg.h"
#include "WinSubClassTab.h"

namespace {

// The probe skin's package without the sections, without the pictures
// named (those ending in ".bmp"), which the skin still names, and without
// the keys named "Section:Key". A picture named with a size
// ("button.bmp=4x30") is kept but made a flat one of that size: narrower
// than its frames, it holds no picture.
std::string ProbePackageWithout(const std::vector<std::string>& parts)
{
    SkinEntries entries = EntriesOf(FileBytes(PROBE_PACKAGE));
    for (const std::string& part : parts) {
        const std::size_t colon = part.find(':');
        if (const std::size_t sized = part.find(".bmp="); sized != std::string::npos) {
            const std::string name = part.substr(0, sized + 4);
            int width = 0, height = 0;
            std::sscanf(part.c_str() + sized + 5, "%dx%d", &width, &height);
            for (auto& [entryName, bytes] : entries)
                if (entryName == name)
                    bytes = FlatBmp(width, height, clBlue);
        } else if (part.ends_with(".bmp"))
            std::erase_if(entries, [&](const auto& entry) { return entry.first == part; });
        else if (colon != std::string::npos)
            IniOf(entries) = WithIniValue(IniOf(entries), part.substr(0, colon), part.substr(colon + 1), nullptr);
        else
            IniOf(entries) = WithoutIniSection(IniOf(entries), part);
    }
    return PackBytes(Unpacked(PartsOf(entries)));
}

// The probe skin without the sections or pictures, loaded once per set.
TSkinData& ProbeWithout(const std::vector<std::string>& parts)
{
    static std::map<std::vector<std::string>, std::unique_ptr<SkinFixture>> loaded;
    std::unique_ptr<SkinFixture>& skin = loaded[parts];
    if (!skin) {
        skin = std::make_unique<SkinFixture>();
        EXPECT_TRUE(skin->LoadPacked(ProbePackageWithout(parts)));
        EXPECT_TRUE(skin->Dialogs.Take().empty());
    }
    return skin->Data;
}

// Takes the skin off as its form skin does.
void LetGo(TSkinControl* skin)
{
    skin->Unsubclass();
    TSkinControl::Free(skin);
}


// Where the control shows on the screen: its window, or its place on its
// parent for a window-less one.
RECT ScreenRectOf(TControl* control)
{
    RECT r{};
    if (auto* windowed = dynamic_cast<TWinControl*>(control)) {
        GetWindowRect(windowed->Handle(), &r);
        return r;
    }
    POINT corner{control->Left(), control->Top()};
    ClientToScreen(control->Parent()->Handle(), &corner);
    return RECT{corner.x, corner.y, corner.x + control->Width(), corner.y + control->Height()};
}

// A control skin of class Skin on the control, as the form skin attaches
// one.
template <class Skin>
TSkinControl* Hooked(TControl* control, TSkinData* data)
{
    auto* skin = new Skin(control);
    skin->Init(nullptr, data, nullptr, false);
    return skin;
}

template <class Skin>
TSkinControl* OnParent(TControl* control, TSkinData* data)
{
    auto* skin = new Skin(control);
    skin->InitGraphicControl(nullptr, data, nullptr);
    return skin;
}

template <class Control>
Control* Placed(TForm* form, int width, int height)
{
    auto* control = new Control(form);
    control->SetParent(form);
    control->SetBounds(30, 40, width, height);
    return control;
}

// A control of the class with a caption, ticked when it can be.
template <class Control>
std::function<TControl*(TForm*)> Captioned(int width, int height, const char* caption)
{
    return [=](TForm* form) -> TControl* {
        auto* control = Placed<Control>(form, width, height);
        control->SetCaption(caption);
        if constexpr (requires { control->SetChecked(true); })
            control->SetChecked(true);
        return control;
    };
}

TControl* Header(TForm* form)
{
    auto* header = Placed<THeaderControl>(form, 300, 24);
    for (const char* text : {"端口", "波特率", "状态"}) {
        THeaderSection* section = header->Sections()->Add();
        section->SetText(text);
        section->SetWidth(90);
    }
    return header;
}

TPageControl* Pages(TForm* form, TTabStyle style)
{
    auto* pages = Placed<TPageControl>(form, 300, 160);
    pages->SetStyle(style);
    for (const char* caption : {"串口", "网络", "无线"}) {
        auto* sheet = new TTabSheet(form);
        sheet->SetPageControl(pages);
        sheet->SetCaption(caption);
    }
    pages->SetActivePageIndex(1);
    return pages;
}

TControl* TabPages(TForm* form) { return Pages(form, tsTabs); }
TControl* ButtonPages(TForm* form) { return Pages(form, tsButtons); }

TControl* TabSet(TForm* form)
{
    auto* tabs = Placed<TTabSet>(form, 300, 24);
    for (const char* text : {"串口设置", "网络", "无线网络"})
        tabs->Tabs()->Add(text);
    tabs->SetTabIndex(1);
    return tabs;
}

TControl* ProgressBar(TForm* form)
{
    auto* bar = Placed<TProgressBar>(form, 200, 20);
    bar->SetPosition(40);
    return bar;
}

TControl* ComboBox(TForm* form)
{
    auto* combo = Placed<TComboBox>(form, 150, 24);
    combo->SetStyle(csDropDownList);
    for (const char* text : {"9600", "115200"})
        combo->Items()->Add(text);
    combo->SetItemIndex(1);
    return combo;
}

// A skin that lays drawn bars over the control's native ones.
template <class Skin>
TSkinControl* OverBars(TControl* control, TSkinData* data)
{
    auto* skin = new Skin(control);
    skin->InitScrollbar(static_cast<TWinControl*>(control), data, nullptr, nullptr);
    return skin;
}

// A skin of a bare window, as on a combo box's list.
template <class Skin>
TSkinControl* OnWindow(TControl* control, TSkinData* data)
{
    auto* skin = new Skin(control);
    skin->Inithwnd(static_cast<TWinControl*>(control)->Handle(), data, nullptr, nullptr);
    return skin;
}

TControl* ScrolledMemo(TForm* form)
{
    auto* memo = Placed<TMemo>(form, 200, 120);
    memo->SetWordWrap(false);
    memo->SetScrollBars(ssBoth);
    for (int line = 0; line < 30; ++line)
        memo->Lines()->Add("波特率 115200，数据位 8，停止位 1，无校验，无流控");
    return memo;
}

TControl* ScrolledList(TForm* form)
{
    auto* list = Placed<TListBox>(form, 150, 120);
    for (int item = 0; item < 30; ++item)
        list->Items()->Add("COM" + AnsiString(item + 1));
    return list;
}

TControl* ScrollBar(TForm* form)
{
    auto* bar = Placed<TScrollBar>(form, 200, 20);
    bar->SetPosition(30);
    return bar;
}

// A ticked check box of another library: it draws its box from the nine-cell
// glyph strip it publishes while told to use it, else the system's own box.
class TGlyphCheckBox : public TCustomControl {
    PLATFORM_CLASS(TGlyphCheckBox, TCustomControl)
public:
    using TCustomControl::TCustomControl;
    static void Publish(TClassBuilder<TGlyphCheckBox>& c)
    {
        c.Property("CustomGlyphs", &TGlyphCheckBox::CustomGlyphs, nullptr);
        c.Property("UseCustomGlyphs", &TGlyphCheckBox::UseCustomGlyphs, &TGlyphCheckBox::SetUseCustomGlyphs);
    }

protected:
    void Paint() override
    {
        HDC dc = Canvas()->Handle();
        FillColor(dc, TRect(0, 0, Width(), Height()), clBtnFace);
        RECT box{2, 4, 15, 17};
        if (useCustomGlyphs_ && !glyphs_.Empty()) {
            const int cell = glyphs_.Width() / 9;
            BitBlt(dc, box.left, box.top, cell, glyphs_.Height(), glyphs_.Canvas()->Handle(), cell, 0, SRCCOPY);
        } else {
            DrawFrameControl(dc, &box, DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_CHECKED);
        }
    }

private:
    TBitmap* CustomGlyphs() const { return const_cast<TBitmap*>(&glyphs_); }
    bool UseCustomGlyphs() const { return useCustomGlyphs_; }
    void SetUseCustomGlyphs(bool value)
    {
        useCustomGlyphs_ = value;
        Invalidate();
    }

    TBitmap glyphs_;
    bool useCustomGlyphs_ = false;
};

PLATFORM_CLASS_INFO(TGlyphCheckBox, TCustomControl)

TControl* GlyphCheckBox(TForm* form) { return Placed<TGlyphCheckBox>(form, 140, 22); }

TSkinControl* CheckGlyphs(TControl* control, TSkinData* data)
{
    auto* skin = new TSkinObjImage(control);
    skin->Kind = 1;
    skin->Init(nullptr, data, nullptr, false);
    return skin;
}

struct Row {
    const char* name;
    // The sections, or pictures, the skin lacks.
    std::vector<std::string> missing;
    std::function<TControl*(TForm*)> make;
    std::function<TSkinControl*(TControl*, TSkinData*)> attach;
};

}  // namespace

class MissingPictureTest : public SkinFormTest {
protected:
    // The control's pixels once painted anew, over a smudge, with whatever
    // is on it.
    std::vector<COLORREF> Painted(TControl* control)
    {
        if (auto* windowed = dynamic_cast<TWinControl*>(control)) {
            RepaintedFromSmudge(windowed->Handle());
            // Drawn scroll bars are windows of their own laid over it.
            RECT onParent{};
            GetWindowRect(windowed->Handle(), &onParent);
            MapWindowPoints(nullptr, windowed->Parent()->Handle(), reinterpret_cast<POINT*>(&onParent), 2);
            RedrawWindow(windowed->Parent()->Handle(), &onParent, nullptr,
                         RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        } else {
            Smudge(ScreenRectOf(control));
            control->Invalidate();
        }
        PumpFor(60);
        return ScreenPixels(ScreenRectOf(control));
    }
};

namespace {

// A row per control skin that paints its control from a picture. Not
// here: the skins that paint from no picture, and those that draw a look of
// their own where a picture is missing: the up-down's plain buttons, the
// status bar's 3-D panels, the track bar's built-in groove and plain thumb,
// the date-time picker's small arrow, the media panel's buttons without
// their frame.
std::vector<Row> PaintingRows()
{
    return {
        {"push button", {"Buttons"}, Captioned<TButton>(120, 30, "确定"), Hooked<TSkinButton>},
        {"picture button", {"Buttons"}, Captioned<TBitBtn>(120, 30, "打开"), Hooked<TSkinBitButton>},
        {"menu button", {"Buttons"}, Captioned<TButton>(120, 30, "更多"), Hooked<TSkinMenuButton>},
        {"tool button", {"Buttons"}, Captioned<TSpeedButton>(90, 26, "工具"), OnParent<TSkinSpeedButton>},
        {"check box", {"Buttons"}, Captioned<TCheckBox>(140, 22, "自动连接"), Hooked<TSkinCheckBox>},
        {"radio button", {"Buttons"}, Captioned<TRadioButton>(140, 22, "十六进制"), Hooked<TSkinRadioButton>},
        {"header", {"Headerbar"}, Header, Hooked<TSkinHeader>},
        {"page control with tabs", {"Tabs"}, TabPages, Hooked<TSkinTab>},
        {"page control with button tabs", {"Buttons"}, ButtonPages, Hooked<TSkinTabBtn>},
        {"tab set", {"Tabs"}, TabSet, Hooked<TSkinTab31>},
        {"progress bar", {"Progress"}, ProgressBar, Hooked<TSkinProgress>},
        {"combo box", {"ComboButton"}, ComboBox, Hooked<TSkinComBox>},
        {"combo box, its button's picture missing", {"combobutton.bmp"}, ComboBox, Hooked<TSkinComBox>},
        {"scrolled control", {"Scrollbar"}, ScrolledMemo, OverBars<TSkinScrollbar>},
        {"stand-alone scroll bar", {"Scrollbar"}, ScrollBar, OverBars<TSkinScControl>},
        {"scrolled bare window", {"Scrollbar"}, ScrolledList, OnWindow<TSkinScrollbarH>},
        {"combo box's list", {"Scrollbar"}, ScrolledList, OnWindow<TComboxScrollBar>},
        {"other library's check box", {"Buttons"}, GlyphCheckBox, CheckGlyphs},
    };
}

// Pictures narrower than the count of frames the engine fixes for them: no
// frame would be a pixel wide, so the skin holds no picture.
std::vector<Row> NarrowPictureRows()
{
    return {
        {"push button, 4 pixels for 5 frames", {"button.bmp=4x30"}, Captioned<TButton>(120, 30, "确定"),
         Hooked<TSkinButton>},
        {"tab set, 4 pixels for 5 frames", {"tabs.bmp=4x30"}, TabSet, Hooked<TSkinTab31>},
        {"progress bar, 1 pixel for 2 frames", {"progress.bmp=1x20"}, ProgressBar, Hooked<TSkinProgress>},
        {"combo box, 3 pixels for 4 frames", {"combobutton.bmp=3x21"}, ComboBox, Hooked<TSkinComBox>},
        {"stand-alone scroll bar, 22 pixels for 23 frames", {"scrollbar.bmp=22x17"}, ScrollBar,
         OverBars<TSkinScControl>},
    };
}

}  // namespace

TEST_F(MissingPictureTest, ASkinWithoutTheControlsPictureLeavesTheControlAsItIsUnskinned)
{
    std::vector<Row> rows = PaintingRows();
    std::ranges::move(NarrowPictureRows(), std::back_inserter(rows));
    ShowAndSettle();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TControl* control = row.make(form);
        PumpFor(60);
        const std::vector<COLORREF> own = Painted(control);

        // The row is worth something only when the whole skin changes the
        // control's look.
        TSkinControl* skin = row.attach(control, &ProbeData());
        EXPECT_GT(DifferingPixels(Painted(control), own), own.size() / 50) << "the probe skin paints the control";
        LetGo(skin);

        skin = row.attach(control, &ProbeWithout(row.missing));
        EXPECT_EQ(DifferingPixels(Painted(control), own), 0u) << "pixels unlike the unskinned control's";
        LetGo(skin);

        // A skin change to a skin without the picture leaves nothing of the
        // skin before.
        SkinFixture changing;
        ASSERT_TRUE(changing.LoadPacked(FileBytes(PROBE_PACKAGE)));
        skin = row.attach(control, &changing.Data);
        Painted(control);
        ASSERT_TRUE(changing.LoadPacked(ProbePackageWithout(row.missing)));
        EXPECT_TRUE(changing.Dialogs.Take().empty());
        skin->SkinChange();
        EXPECT_EQ(DifferingPixels(Painted(control), own), 0u) << "pixels unlike the unskinned control's after a skin change";
        LetGo(skin);
        delete control;
        PumpFor(20);
    }
}

// Standing aside, a scroll-bar skin hears nothing of its control; the skin
// change that brings the picture back shows its bars as the control is now.
TEST_F(MissingPictureTest, DrawnBarsComeBackWithThePictureAsTheControlIsNow)
{
    ShowAndSettle();
    SkinEntries entries = EntriesOf(FileBytes(PROBE_PACKAGE));
    IniOf(entries) = WithoutIniSection(IniOf(entries), "Scrollbar");
    SkinFixture skin;
    ASSERT_TRUE(skin.LoadPacked(PackBytes(Unpacked(PartsOf(entries)))));
    auto* memo = static_cast<TMemo*>(ScrolledMemo(form));
    auto* bars = new TSkinScrollbar(memo);
    bars->InitScrollbar(memo, &skin.Data, nullptr, nullptr);
    PumpFor(30);
    EXPECT_FALSE(bars->VerticalBar()->Shown()) << "no picture: the native bar shows";
    memo->SetEnabled(false);
    PumpFor(30);

    ASSERT_TRUE(skin.Data.LoadFromFile(PROBE_PACKAGE));
    bars->SkinChange();
    PumpFor(30);
    for (TWScrollbar* bar : {bars->HorizontalBar(), bars->VerticalBar()}) {
        EXPECT_TRUE(bar->Shown());
        EXPECT_FALSE(bar->Enabled()) << "a press on it would scroll a disabled control";
    }
    skin.Dialogs.Take();
    delete bars;
    delete memo;
}

namespace {

TControl* DatePicker(TForm* form) { return Placed<TDateTimePicker>(form, 180, 26); }

TControl* MediaPlayer(TForm* form) { return Placed<TMediaPlayer>(form, 270, 30); }

// Column headers under a header skin the list view's skin makes.
TControl* ReportList(TForm* form)
{
    auto* list = Placed<TListView>(form, 220, 120);
    list->SetViewStyle(vsReport);
    list->AddColumn("端口", 100);
    list->AddColumn("状态", 100);
    for (int item = 0; item < 30; ++item)
        list->AddItem("COM" + AnsiString(item + 1));
    return list;
}

void SwitchSkin(TControl* control, bool on)
{
    if (auto* windowed = dynamic_cast<TWinControl*>(control))
        SendMessageW(windowed->Handle(), CN_SkinEnable, on, 0);
    else
        control->Perform(CN_SkinEnable, on, 0);
}

}  // namespace

// A skin the program switched off (CN_SkinEnable) stands aside as one
// without its picture does: the control, moved and sized meanwhile, looks
// as it does unskinned, with no window of the skin's own over it (drawn
// bars, the picker's arrow, the media panel); switched on again, the skin's
// look comes back over the control where it now is. A skin change while
// it is off changes none of that. The rows: every skin that paints from a
// picture, the skins with windows of their own, and a skin that made a
// skin for a part of its control (a list view's headers).
TEST_F(MissingPictureTest, ASkinSwitchedOffLeavesTheControlAsItIsUnskinned)
{
    std::vector<Row> rows = PaintingRows();
    rows.push_back({"date-time picker", {}, DatePicker, Hooked<TSkinDateTime>});
    rows.push_back({"media player", {}, MediaPlayer, Hooked<TSkinMP>});
    rows.push_back({"list view and the skin of its headers", {}, ReportList, OverBars<TSkinListView>});
    ShowAndSettle();
    for (const Row& row : rows) {
        // Never in its control's messages: there is nothing to switch.
        if (row.name == std::string("other library's check box"))
            continue;
        SCOPED_TRACE(row.name);
        TControl* control = row.make(form);
        const TRect first = control->BoundsRect();
        control->SetBounds(first.Left + 20, first.Top + 10, first.Width() + 30, first.Height() + 20);
        PumpFor(60);
        const std::vector<COLORREF> own = Painted(control);
        control->SetBounds(first.Left, first.Top, first.Width(), first.Height());
        PumpFor(30);

        TSkinControl* skin = row.attach(control, &ProbeData());
        Painted(control);
        SwitchSkin(control, false);
        control->SetBounds(first.Left + 20, first.Top + 10, first.Width() + 30, first.Height() + 20);
        // A skin change reaches a skin that is off too.
        skin->SkinChange();
        PumpFor(30);
        EXPECT_EQ(DifferingPixels(Painted(control), own), 0u) << "pixels unlike the unskinned control's";

        SwitchSkin(control, true);
        PumpFor(30);
        EXPECT_GT(DifferingPixels(Painted(control), own), own.size() / 50) << "the skin's look is back";
        LetGo(skin);
        delete control;
        PumpFor(20);
    }
}

namespace {

// The probe skin with the picture cut down to its first of `frames` frames
// side by side, and the skin's count of its frames (the section's key) 1:
// a skin whose picture has one frame where the control has more states.
TSkinData& ProbeWithOneFrame(const std::string& section, const std::string& key, const std::string& picture,
                             int frames)
{
    static std::map<std::string, std::unique_ptr<SkinFixture>> loaded;
    std::unique_ptr<SkinFixture>& skin = loaded[section];
    if (skin)
        return skin->Data;
    SkinEntries entries = EntriesOf(FileBytes(PROBE_PACKAGE));
    IniOf(entries) = WithIniValue(IniOf(entries), section, key, "1");
    for (auto& [name, bytes] : entries) {
        if (name != picture)
            continue;
        TMemoryStream stream;
        SetBytes(stream, bytes);
        TBitmap whole;
        whole.LoadFromStream(stream);
        TBitmap first;
        first.SetPixelFormat(pf24bit);
        first.SetSize(whole.Width() / frames, whole.Height());
        BitBlt(first.Canvas()->Handle(), 0, 0, first.Width(), first.Height(), whole.Canvas()->Handle(), 0, 0, SRCCOPY);
        TMemoryStream written;
        first.SaveToStream(written);
        bytes = BytesOf(written);
    }
    skin = std::make_unique<SkinFixture>();
    EXPECT_TRUE(skin->LoadPacked(PackBytes(Unpacked(PartsOf(entries)))));
    EXPECT_TRUE(skin->Dialogs.Take().empty());
    return skin->Data;
}

// A scroll bar's picture 200 long, its thumb at 80..120, the mouse on the
// thumb as the state says (0 away, 1 over it, 2 pressing it): what the
// thumb shows at 84.
std::function<std::string(TSkinData&, int)> ThumbIn(int orientation)
{
    return [orientation](TSkinData& data, int state) {
        TScrollBarLook look;
        look.Orientation = orientation;
        look.Bar = orientation == 0 ? TPoint(200, 17) : TPoint(17, 200);
        look.Window = look.Bar;
        look.Arrow = 17;
        look.ThumbStart = 80;
        look.ThumbEnd = 120;
        look.HotPart = state == 0 ? sbpNone : sbpThumb;
        look.Pressed = state == 2;
        const auto picture = PaintScrollBarPicture(data, look);
        if (!picture)
            return std::string("no picture");
        const int x = orientation == 0 ? 84 : 8, y = orientation == 0 ? 8 : 84;
        return ProbeFrame(GetPixel(picture->Canvas()->Handle(), x, y));
    };
}

}  // namespace

// A skin whose picture has fewer frames than the states the control draws
// from it: each state shows the picture's one frame, the normal state's,
// never a blank or pixels from beside the picture.
TEST_F(MissingPictureTest, AStateThePictureHasNoFrameForShowsTheNormalFrame)
{
    ShowAndSettle();
    // The header's second item, normal and under the mouse.
    auto headerItem = [&](TSkinData& data, int state) {
        auto* control = static_cast<TWinControl*>(Header(form));
        TSkinControl* skin = Hooked<TSkinHeader>(control, &data);
        PumpFor(60);
        HWND header = control->Handle();
        RECT item{};
        SendMessageW(header, HDM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&item));
        const int x = (item.left + item.right) / 2;
        if (state == 1)
            SendMessageW(header, WM_MOUSEMOVE, 0, MAKELPARAM(x, 12));
        PumpFor(60);
        HDC dc = GetDC(header);
        const std::string shown = ProbeFrame(GetPixel(dc, x, 3));
        ReleaseDC(header, dc);
        LetGo(skin);
        delete control;
        PumpFor(20);
        return shown;
    };
    const struct {
        const char* section;
        const char* key;  // where the skin gives its count of frames
        const char* picture;
        int frames;  // the probe picture's
        std::vector<const char*> states;
        std::function<std::string(TSkinData&, int)> shows;
    } rows[] = {
        {"Headerbar", "Frame", "headerbar.bmp", 2, {"normal", "hot"}, headerItem},
        {"HorzScrollThumb", "FrameCount", "horzthumb.bmp", 3, {"normal", "hot", "pressed"}, ThumbIn(0)},
        {"VertScrollThumb", "FrameCount", "vertthumb.bmp", 3, {"normal", "hot", "pressed"}, ThumbIn(1)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.section);
        TSkinData& data = ProbeWithOneFrame(row.section, row.key, row.picture, row.frames);
        for (std::size_t state = 0; state < row.states.size(); ++state)
            EXPECT_EQ(row.shows(data, static_cast<int>(state)), std::string(row.section) + " 1") << row.states[state];
    }
}

// ---- title buttons ----

namespace {

struct TitleRow {
    const char* name;
    // What the skin lacks, as for the controls' rows.
    std::vector<std::string> missing;
    int action;
    // The skin's place, from the window's right edge; 0: none in the title
    // bar, so the frame's own at its right.
    int fromRight;
    unsigned glyph;
    bool (*acted)(TForm*);
};

void PrintTo(const TitleRow& row, std::ostream* out) { *out << row.name; }

bool Hidden(TForm* form) { return !IsWindowVisible(form->Handle()); }
bool Zoomed(TForm* form) { return IsZoomed(form->Handle()) != FALSE; }
bool Iconic(TForm* form) { return IsIconic(form->Handle()) != FALSE; }

}  // namespace

class MissingTitlePictureTest : public MissingPictureTest, public ::testing::WithParamInterface<TitleRow> {
protected:
    void TearDown() override
    {
        delete formSkin;
        MissingPictureTest::TearDown();
    }
    void SkinFrame(TSkinData& data)
    {
        ShowAndSettle();
        formSkin = new TWinSkinForm(form, form->Handle(), "TForm");
        formSkin->InitTform(&data, form);
        PostMessageA(form->Handle(), CN_SkinActive, 0, SkinActiveLParam);
        ASSERT_TRUE(PumpUntil([&] { return formSkin->FormState == 1; }));
        PumpFor(50);
    }
    // The shown title button of the action; nullptr for none.
    TWinSysButton* ShownButton(int action)
    {
        for (const auto& button : formSkin->SysButtons())
            if (button->Visible && button->Data->Action == action && button->Rect.Width() > 0)
                return button.get();
        return nullptr;
    }
    std::vector<COLORREF> Shows(const TRect& inWindow) { return WindowAreaPixels(form->Handle(), inWindow); }
    // The frame's mouse message at a point, the pointer there.
    void Send(UINT message, const TPoint& inWindow)
    {
        const TRect w = WindowOf(form->Handle());
        SetCursorPos(w.Left + inWindow.X, w.Top + inWindow.Y);
        // A press no title button takes starts the system's move of the
        // window, which waits for the button's release.
        if (message == WM_NCLBUTTONDOWN)
            PostMessageA(form->Handle(), WM_LBUTTONUP, 0, 0);
        SendMessageA(form->Handle(), message, HTCAPTION, MAKELPARAM(w.Left + inWindow.X, w.Top + inWindow.Y));
    }

    TWinSkinForm* formSkin = nullptr;
};

// The frame is no control to compare with itself unskinned: a title
// button whose picture the skin lacks shows the system's button at the
// skin's place (or at the title bar's right where the skin gives none),
// lights pushed under a press, and acts as a skinned one: only on the
// release of its own press.
TEST_P(MissingTitlePictureTest, TheButtonShowsInTheSystemsLookAndActs)
{
    const TitleRow& row = GetParam();
    SkinFrame(ProbeWithout(row.missing));
    const int W = WindowOf(form->Handle()).Width();
    const int w = GetSystemMetrics(SM_CXSIZE) - 2, h = GetSystemMetrics(SM_CYSIZE) - 4;
    // The probe skin's title bar: 30 high, its right border 4 wide.
    const TRect r = row.fromRight ? Bounds(W - row.fromRight, 5, w, h) : Bounds(W - 4 - 2 - w, (30 - h) / 2, w, h);
    const TWinSysButton* button = ShownButton(row.action);
    EXPECT_TRUE(button && std::tuple(button->Rect.Left, button->Rect.Top, button->Rect.Right, button->Rect.Bottom) ==
                              std::tuple(r.Left, r.Top, r.Right, r.Bottom))
        << "the frame shows no such button there";

    const std::vector<COLORREF> normal = SystemCaptionButton(row.glyph, r.Width(), r.Height());
    const std::vector<COLORREF> pushed = SystemCaptionButton(row.glyph | DFCS_PUSHED, r.Width(), r.Height());
    ASSERT_GT(DifferingPixels(normal, pushed), 0u) << "the system draws its pushed button apart";
    RepaintedFromSmudge(form->Handle());
    PumpFor(60);
    EXPECT_EQ(DifferingPixels(Shows(r), normal), 0u) << "pixels unlike the system's button";

    const TPoint centre{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
    const TPoint away{W / 2, 12};
    Send(WM_NCMOUSEMOVE, centre);
    Send(WM_NCLBUTTONDOWN, centre);
    PumpFor(60);
    EXPECT_EQ(DifferingPixels(Shows(r), pushed), 0u) << "pixels unlike the system's pushed button";
    Send(WM_NCMOUSEMOVE, away);
    Send(WM_NCLBUTTONUP, away);
    PumpFor(100);
    EXPECT_FALSE(row.acted(form)) << "a press slid off acted";
    EXPECT_EQ(DifferingPixels(Shows(r), normal), 0u) << "the button stays pushed";

    Send(WM_NCMOUSEMOVE, centre);
    Send(WM_NCLBUTTONDOWN, centre);
    Send(WM_NCLBUTTONUP, centre);
    PumpFor(150);
    EXPECT_TRUE(row.acted(form));
}

INSTANTIATE_TEST_SUITE_P(
    TitleButtons, MissingTitlePictureTest,
    ::testing::Values(TitleRow{"close", {"titleclose.bmp"}, 0, 36, DFCS_CAPTIONCLOSE, Hidden},
                      TitleRow{"maximise", {"titlemaximise.bmp"}, 1, 64, DFCS_CAPTIONMAX, Zoomed},
                      TitleRow{"minimise", {"titleminimise.bmp"}, 2, 92, DFCS_CAPTIONMIN, Iconic},
                      TitleRow{"close without a place", {"titleclose.bmp", "Button.Close:Xcoord"}, 0, 0,
                               DFCS_CAPTIONCLOSE, Hidden}),
    [](const auto& info) {
        std::string name = info.param.name;
        for (char& ch : name)
            if (ch == ' ')
                ch = '_';
        return name;
    });
