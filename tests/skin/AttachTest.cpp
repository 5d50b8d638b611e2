// Which control skin each kind of control gets: the class rules in their
// order with and without their SkinControls member, the Skin3rd list, and
// bare windows by their window class. Controls of other libraries are
// stood in for by small classes of their names that publish what the rules
// read.
#include "WinSkinAttach.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "ComCtrls.h"
#include "ExtCtrls.h"
#include "Forms.h"
#include "StdCtrls.h"
#include "Tabs.h"
#include "ToolWin.h"
#include "TypInfo.h"
#include "WindowsTestSupport.h"

namespace attach_test {

// Declares a class of the given name derived from Base that takes Base's constructors, and
// registers it with its base through PLATFORM_CLASS and PLATFORM_CLASS_INFO. The rules then see
// its class name and chain of ancestors and nothing more.
#define STAND_IN(Name, Base)                 \
    class Name : public Base {               \
        PLATFORM_CLASS(Name, Base)           \
    public:                                  \
        using Base::Base;                    \
    };                                       \
    PLATFORM_CLASS_INFO(Name, Base)

// The bases matter where a rule matches an ancestor. TRadioGroup descends from TCustomGroupBox, so
// without xcRadioButton it falls to the group box choice. TDBComboBoxEh descends from
// TCustomComboBox yet is expected to stay unskinned.
STAND_IN(TTabbedNotebook, TWinControl)
STAND_IN(TMVCPanel, TWinControl)
STAND_IN(THeaderControl, TWinControl)
STAND_IN(TSpinButton, TWinControl)
STAND_IN(TMediaPlayer, TWinControl)
STAND_IN(TCustomRadioGroup, TCustomGroupBox)
STAND_IN(TRadioGroup, TCustomRadioGroup)
STAND_IN(TDBNavigator, TCustomPanel)
STAND_IN(TRzCheckBox, TWinControl)
STAND_IN(TRzDBCheckBox, TWinControl)
STAND_IN(TRzRadioButton, TWinControl)
STAND_IN(TRzDBRadioButton, TWinControl)
STAND_IN(TcxCheckBox, TWinControl)
STAND_IN(TcxDBCheckBox, TWinControl)
STAND_IN(TRadioButton, TWinControl)
STAND_IN(TCustomStatusBar, TWinControl)
STAND_IN(TStatusBar, TCustomStatusBar)
STAND_IN(TScrollBar, TWinControl)
STAND_IN(TTntComboBox, TWinControl)
STAND_IN(TwwDBRichEdit, TWinControl)
STAND_IN(TdxDBMemo, TWinControl)
STAND_IN(TdxTreeList, TWinControl)
STAND_IN(TdxDBTreeList, TWinControl)
STAND_IN(TdxDBGrid, TWinControl)
STAND_IN(TCustomListView, TWinControl)
STAND_IN(TListView, TCustomListView)
STAND_IN(TCustomGrid, TCustomControl)
STAND_IN(TStringGrid, TCustomGrid)
STAND_IN(TCustomListBox, TWinControl)
STAND_IN(TListBox, TCustomListBox)
STAND_IN(TCustomTreeView, TWinControl)
STAND_IN(TTreeView, TCustomTreeView)
STAND_IN(TScrollBox, TWinControl)
STAND_IN(TCustomFrame, TWinControl)
STAND_IN(TFrame, TCustomFrame)
STAND_IN(TDBComboBoxEh, TCustomComboBox)
STAND_IN(TfrDesignerPage, TWinControl)
STAND_IN(TfrPBox, TWinControl)
STAND_IN(TThirdParty, TWinControl)
STAND_IN(TRzRadioGroup, TWinControl)
STAND_IN(TPlainWindowed, TWinControl)

enum TDTDateMode { dmComboBox, dmUpDown };
enum TDateTimeKind { dtkDate, dtkTime };

// Publishes DateMode and Kind so the rules can read them. The default pair gives DateTime(0),
// while dmUpDown or dtkTime each turn the choice into Edit(0).
class TDateTimePicker : public TWinControl {
    PLATFORM_CLASS(TDateTimePicker, TWinControl)
public:
    using TWinControl::TWinControl;
    TDTDateMode DateMode() const { return dateMode; }
    void SetDateMode(TDTDateMode value) { dateMode = value; }
    TDateTimeKind Kind() const { return kind; }
    void SetKind(TDateTimeKind value) { kind = value; }
    static void Publish(TClassBuilder<TDateTimePicker>& c)
    {
        c.Enum("DateMode", "TDTDateMode", {"dmComboBox", "dmUpDown"}, &TDateTimePicker::DateMode,
               &TDateTimePicker::SetDateMode);
        c.Enum("Kind", "TDateTimeKind", {"dtkDate", "dtkTime"}, &TDateTimePicker::Kind, &TDateTimePicker::SetKind);
    }
    // The fields are public so the makers below can set a variant directly.
    TDTDateMode dateMode = dmComboBox;
    TDateTimeKind kind = dtkDate;
};
PLATFORM_CLASS_INFO(TDateTimePicker, TWinControl)

class TDCEdit : public TWinControl {
    PLATFORM_CLASS(TDCEdit, TWinControl)
public:
    using TWinControl::TWinControl;
    int NumButtons() const { return numButtons; }
    void SetNumButtons(int value) { numButtons = value; }
    // NumButtons picks the rule. 0 gives Edit(0) init hwnd, 1 gives ComBox(0) under xcCombo, and 2
    // leaves the control unskinned.
    static void Publish(TClassBuilder<TDCEdit>& c) { c.Property("NumButtons", &TDCEdit::NumButtons, &TDCEdit::SetNumButtons); }
    int numButtons = 0;
};
PLATFORM_CLASS_INFO(TDCEdit, TWinControl)

enum TcxButtonKind { cxbkStandard, cxbkDropDown, cxbkDropDownButton };

// Only Kind is published. When it is cxbkDropDownButton, a Skin3rd line mapping the class to
// bitbtn yields MenuButton(0) instead of BitButton(0).
class TcxButton : public TWinControl {
    PLATFORM_CLASS(TcxButton, TWinControl)
public:
    using TWinControl::TWinControl;
    TcxButtonKind Kind() const { return kind; }
    void SetKind(TcxButtonKind value) { kind = value; }
    static void Publish(TClassBuilder<TcxButton>& c)
    {
        c.Enum("Kind", "TcxButtonKind", {"cxbkStandard", "cxbkDropDown", "cxbkDropDownButton"}, &TcxButton::Kind,
               &TcxButton::SetKind);
    }
    TcxButtonKind kind = cxbkStandard;
};
PLATFORM_CLASS_INFO(TcxButton, TWinControl)

// A control that draws itself and publishes its scroll bars.
class TOwnScroller : public TCustomControl {
    PLATFORM_CLASS(TOwnScroller, TCustomControl)
public:
    using TCustomControl::TCustomControl;
    TScrollStyle ScrollBars() const { return bars; }
    void SetScrollBars(TScrollStyle value) { bars = value; }
    static void Publish(TClassBuilder<TOwnScroller>& c)
    {
        c.Enum("ScrollBars", "TScrollStyle", {"ssNone", "ssHorizontal", "ssVertical", "ssBoth"},
               &TOwnScroller::ScrollBars, &TOwnScroller::SetScrollBars);
    }
    // Starting at ssVertical makes IsScrollControl count this control as scrolling even with no
    // scroll style bits; ssNone turns that off.
    TScrollStyle bars = ssVertical;
};
PLATFORM_CLASS_INFO(TOwnScroller, TCustomControl)

// ---- making controls by name and describing choices ----------------------------------------

using Maker = std::function<TControl*()>;

// Each maker builds a fresh control with no owner, and the caller takes ownership of it.
template <class T>
Maker Make()
{
    return [] { return new T(nullptr); };
}

const std::map<std::string, Maker>& Makers()
{
    // Built once on first use. A key is a class name, optionally followed by a space and a variant
    // label. A variant's lambda sets the published field before returning the control.
    static const std::map<std::string, Maker> makers = {
        {"TPageControl", Make<TPageControl>()},
        {"TPageControl tsButtons", [] { auto* p = new TPageControl(nullptr); p->SetStyle(tsButtons); return p; }},
        {"TCustomTabControl", Make<TCustomTabControl>()},
        {"TToolButton", Make<TToolButton>()},
        {"TCoolBar", Make<TCoolBar>()},
        {"TTabSet", Make<TTabSet>()},
        {"TTabSheet", Make<TTabSheet>()},
        {"TTabbedNotebook", Make<TTabbedNotebook>()},
        {"TMVCPanel", Make<TMVCPanel>()},
        {"THeaderControl", Make<THeaderControl>()},
        {"TCheckBox", Make<TCheckBox>()},
        {"TTrackBar", Make<TTrackBar>()},
        {"TUpDown", Make<TUpDown>()},
        {"TSpinButton", Make<TSpinButton>()},
        {"TMediaPlayer", Make<TMediaPlayer>()},
        {"TRadioGroup", Make<TRadioGroup>()},
        {"TDBNavigator", Make<TDBNavigator>()},
        {"TRzCheckBox", Make<TRzCheckBox>()},
        {"TRzDBCheckBox", Make<TRzDBCheckBox>()},
        {"TRzRadioButton", Make<TRzRadioButton>()},
        {"TRzDBRadioButton", Make<TRzDBRadioButton>()},
        {"TcxCheckBox", Make<TcxCheckBox>()},
        {"TcxDBCheckBox", Make<TcxDBCheckBox>()},
        {"TGroupBox", Make<TGroupBox>()},
        {"TRadioButton", Make<TRadioButton>()},
        {"TToolBar", Make<TToolBar>()},
        {"TStatusBar", Make<TStatusBar>()},
        {"TProgressBar", Make<TProgressBar>()},
        {"TScrollBar", Make<TScrollBar>()},
        {"TTntComboBox", Make<TTntComboBox>()},
        {"TComboBox", Make<TComboBox>()},
        {"TDateTimePicker", Make<TDateTimePicker>()},
        {"TDateTimePicker dmUpDown", [] { auto* p = new TDateTimePicker(nullptr); p->dateMode = dmUpDown; return p; }},
        {"TDateTimePicker dtkTime", [] { auto* p = new TDateTimePicker(nullptr); p->kind = dtkTime; return p; }},
        {"TRichEdit", Make<TRichEdit>()},
        {"TwwDBRichEdit", Make<TwwDBRichEdit>()},
        {"TdxDBMemo", Make<TdxDBMemo>()},
        {"TBitBtn", Make<TBitBtn>()},
        {"TSpeedButton", Make<TSpeedButton>()},
        {"TPanel", Make<TPanel>()},
        {"TdxTreeList", Make<TdxTreeList>()},
        {"TdxDBTreeList", Make<TdxDBTreeList>()},
        {"TdxDBGrid", Make<TdxDBGrid>()},
        {"TListView", Make<TListView>()},
        {"TMemo", Make<TMemo>()},
        {"TStringGrid", Make<TStringGrid>()},
        {"TListBox", Make<TListBox>()},
        {"TTreeView", Make<TTreeView>()},
        {"TScrollBox", Make<TScrollBox>()},
        {"TButton", Make<TButton>()},
        {"TEdit", Make<TEdit>()},
        {"TLabel", Make<TLabel>()},
        {"TFrame", Make<TFrame>()},
        {"TForm", Make<TForm>()},
        {"TPlainWindowed", Make<TPlainWindowed>()},
        {"TDCEdit", Make<TDCEdit>()},
        {"TDCEdit 1 button", [] { auto* p = new TDCEdit(nullptr); p->numButtons = 1; return p; }},
        {"TDCEdit 2 buttons", [] { auto* p = new TDCEdit(nullptr); p->numButtons = 2; return p; }},
        {"TDBComboBoxEh", Make<TDBComboBoxEh>()},
        {"TfrDesignerPage", Make<TfrDesignerPage>()},
        {"TfrPBox", Make<TfrPBox>()},
        {"TThirdParty", Make<TThirdParty>()},
        {"TcxButton", Make<TcxButton>()},
        {"TcxButton dropdown", [] { auto* p = new TcxButton(nullptr); p->kind = cxbkDropDownButton; return p; }},
        {"TRzRadioGroup", Make<TRzRadioGroup>()},
    };
    return makers;
}

std::unique_ptr<TControl> MakeControl(const std::string& name)
{
    // An unknown name records a failure but still returns a bare windowed control, so the calling
    // loop goes on without a null control.
    const auto it = Makers().find(name);
    if (it == Makers().end())
        ADD_FAILURE() << "no maker for " << name;
    return std::unique_ptr<TControl>(it == Makers().end() ? new TPlainWindowed(nullptr) : it->second());
}

const char* KindName(TSkinKind kind)
{
    // Indexed by the numeric value of TSkinKind, so the names must keep the enum's order, and a
    // new kind needs its name at the same place.
    static const char* const names[] = {
        "none",        "Tab",        "TabBtn",   "Tab31",     "TabSheet", "Header",     "CheckBox",
        "TrackBar",    "UpDown",     "MP",       "RadioButton", "GroupBox", "Box",      "BoxH",
        "ObjImage",    "StatusBar",  "Progress", "ScControl", "ComBox",   "Edit",       "DateTime",
        "Scrollbar",   "ListView",   "BitButton", "SpeedButton", "Button", "MenuButton", "Sizer",
        "AdvPage",     "Label",
    };
    return names[static_cast<int>(kind)];
}

// "GroupBox(1)", with " sub N", " init ..." and the children's and side
// work added when there is any.
std::string Describe(const TSkinChoice& c)
{
    // Builds the strings the tables compare against. A GroupBox choice with UseSkinColor set and
    // per-child radio button work reads "GroupBox(1) each child RadioButton(0)".
    std::string s = KindName(c.Kind);
    // The colour flag and the init step appear only for a real kind, so an unskinned choice reads
    // "none" plus any extra work, as in "none components".
    if (c.Kind != TSkinKind::None)
        s += c.UseSkinColor ? "(1)" : "(0)";
    if (c.SubKind)
        s += " sub " + std::to_string(c.SubKind);
    // Indexed by the numeric value of Init; entry 0 is empty and adds nothing.
    static const char* const inits[] = {"", " init hwnd", " init scrollbar", " init sccontrol", " init graphic"};
    if (c.Kind != TSkinKind::None)
        s += inits[static_cast<int>(c.Init)];
    if (!c.PicProp.IsEmpty())
        s += std::string(" picture ") + c.PicProp.c_str();
    if (c.ExtendedCombo)
        s += " extended";
    if (c.OnlyWithBorder)
        s += " if bordered";
    // Indexed by the Children value the same way; the empty first entry means no child work adds
    // nothing.
    static const char* const work[] = {"",          " children first", " children after", " each child",
                                       " each child by rules", " embedded scroll bars", " components",
                                       " windows first", " top child window"};
    s += work[static_cast<int>(c.Children)];
    // The child's kind, colour flag and sub kind are shown only for per-child work.
    if (c.Children == TChildWork::EachChild) {
        s += std::string(" ") + KindName(c.ChildKind) + (c.ChildUseSkinColor ? "(1)" : "(0)");
        if (c.ChildSubKind)
            s += " sub " + std::to_string(c.ChildSubKind);
    }
    // The flags follow in a fixed order, so every expected string in the tables must list them in
    // this order.
    if (c.Disable)
        s += " disable";
    if (c.SetTransparent)
        s += " transparent";
    if (c.ToolButtonMenu)
        s += " tool-button menu";
    if (c.CoolBarBands)
        s += " cool-bar bands";
    if (c.ToolBar)
        s += " toolbar";
    if (c.BackgroundColour)
        s += " background";
    return s;
}

// Adds every value from xcMainMenu through xcFastReport. This assumes those two are the first and
// last members and that every value between them is a member.
TSkinControlTypes AllControls()
{
    TSkinControlTypes all;
    for (int bit = xcMainMenu; bit <= xcFastReport; ++bit)
        all << static_cast<TSkinControlType>(bit);
    return all;
}

// Tabs and the form frame are on unless a test turns them off. DisableTag keeps the default of
// TAttachSettings, which the disable test relies on matching a tag of 99.
TAttachSettings Settings(TSkinControlTypes controls = AllControls(), bool tabs = true)
{
    TAttachSettings s;
    s.SkinControls = controls;
    s.HasTabs = tabs;
    s.FrameFlag = true;
    return s;
}

// Marks rows that no SkinControls member gates; those rows skip the second check with a member
// removed.
constexpr int kNoBit = -1;

// ---- the class rules -------------------------------------------------------------------

TEST(AttachClassRules, EachRowWithAndWithoutItsSkinControlsMember)
{
    // Each row's choice is made with style 0, first with every member and then with the gating
    // member removed.
    struct Row {
        const char* control;
        int bit;  // the member that gates the row; kNoBit for none
        const char* with;
        const char* without;  // the member taken out: the next applicable row
    } const rows[] = {
        {"TPageControl", xcTab, "Tab(0)", "none"},
        {"TPageControl tsButtons", xcTab, "TabBtn(0)", "none"},
        {"TCustomTabControl", xcTab, "Tab(0) sub 2", "none"},
        {"TToolButton", kNoBit, "none tool-button menu", ""},
        {"TCoolBar", xcToolbar, "none cool-bar bands", "none"},
        {"TTabSet", xcTab, "Tab31(0)", "none"},
        {"TTabSheet", xcTab, "TabSheet(0)", "none"},
        {"TTabbedNotebook", xcTab, "Tab(0)", "none"},
        {"TMVCPanel", kNoBit, "none children first", ""},
        {"THeaderControl", xcPanel, "Header(0)", "none"},
        {"TCheckBox", xcCheckBox, "CheckBox(0)", "none"},
        {"TTrackBar", xcTrackBar, "TrackBar(0)", "none"},
        {"TUpDown", xcSpin, "UpDown(0)", "none"},
        {"TSpinButton", xcSpin, "UpDown(0)", "none"},
        {"TMediaPlayer", xcButton, "MP(0)", "none"},
        {"TRadioGroup", xcRadioButton, "GroupBox(1) each child RadioButton(0)", "GroupBox(0) children first"},
        {"TDBNavigator", xcPanel, "Box(1) each child by rules", "none"},
        {"TRzCheckBox", xcCheckBox, "ObjImage(1) sub 1", "none"},
        {"TRzDBCheckBox", xcCheckBox, "ObjImage(1) sub 1", "none"},
        {"TRzRadioButton", xcRadioButton, "ObjImage(1) sub 2", "none"},
        {"TRzDBRadioButton", xcRadioButton, "ObjImage(1) sub 2", "none"},
        {"TcxCheckBox", xcCheckBox, "ObjImage(1) sub 3", "none"},
        {"TcxDBCheckBox", xcCheckBox, "ObjImage(1) sub 3", "none"},
        {"TGroupBox", xcPanel, "GroupBox(0) children first", "none"},
        {"TRadioButton", xcRadioButton, "RadioButton(0)", "none"},
        {"TToolBar", xcToolbar, "Box(0) toolbar", "none"},
        {"TStatusBar", xcStatusBar, "StatusBar(0)", "none"},
        {"TProgressBar", xcProgress, "Progress(0)", "none"},
        {"TScrollBar", xcScrollbar, "ScControl(0) init sccontrol", "none"},
        {"TTntComboBox", xcCombo, "ComBox(0)", "none"},
        {"TComboBox", xcCombo, "ComBox(0)", "none"},
        {"TDateTimePicker", xcEdit, "DateTime(0)", "none"},
        {"TDateTimePicker dmUpDown", xcEdit, "Edit(0)", "none"},
        {"TDateTimePicker dtkTime", xcEdit, "Edit(0)", "none"},
        // A rich edit is a memo and an edit: without the scroll bars it is
        // framed as an edit.
        {"TRichEdit", xcScrollbar, "Scrollbar(0) init scrollbar", "Edit(0)"},
        {"TwwDBRichEdit", xcScrollbar, "Scrollbar(0) init scrollbar", "none"},
        {"TdxDBMemo", xcScrollbar, "Scrollbar(0) init scrollbar", "none"},
        {"TBitBtn", xcBitBtn, "BitButton(0)", "none"},
        {"TSpeedButton", xcSpeedButton, "SpeedButton(0) init graphic", "none"},
        {"TPanel", xcPanel, "Box(1) children first", "none"},
        {"TdxTreeList", xcScrollbar, "Scrollbar(0) init scrollbar", "none"},
        {"TdxDBTreeList", xcScrollbar, "Scrollbar(0) init scrollbar", "none"},
        {"TdxDBGrid", xcScrollbar, "Scrollbar(0) init scrollbar", "none"},
        {"TListView", xcScrollbar, "ListView(0) init scrollbar", "none"},
        {"TMemo", xcScrollbar, "Scrollbar(0) init scrollbar", "Edit(0)"},
        {"TStringGrid", xcScrollbar, "Scrollbar(0) init scrollbar", "none"},
        {"TListBox", xcScrollbar, "Scrollbar(0) init scrollbar", "none"},
        {"TTreeView", xcScrollbar, "Scrollbar(0) init scrollbar", "none"},
        {"TScrollBox", xcScrollbar, "Scrollbar(0) init scrollbar", "none"},
        {"TButton", xcButton, "Button(0)", "none"},
        {"TEdit", xcEdit, "Edit(0)", "none"},
        {"TLabel", kNoBit, "Label(0) init graphic", ""},
        {"TFrame", kNoBit, "none components", ""},
        {"TForm", kNoBit, "Box(1) components", ""},
        {"TPlainWindowed", kNoBit, "none", ""},
        {"TDCEdit", xcEdit, "Edit(0) init hwnd", "none"},
        {"TDCEdit 1 button", xcCombo, "ComBox(0)", "none"},
        {"TDCEdit 2 buttons", kNoBit, "none", ""},
        {"TDBComboBoxEh", kNoBit, "none", ""},
        {"TfrDesignerPage", kNoBit, "none", ""},
        {"TfrPBox", kNoBit, "none", ""},
    };
    // Each control is made once and chosen twice. Removing only its own member shows which member
    // gates the row and which rule applies next: TMemo and TRichEdit fall back to Edit(0) without
    // xcScrollbar.
    for (const Row& row : rows) {
        const auto control = MakeControl(row.control);
        EXPECT_EQ(Describe(ChooseControlSkin(control.get(), 0, Settings())), row.with) << row.control;
        if (row.bit == kNoBit)
            continue;
        TSkinControlTypes less = AllControls();
        // The >> operator takes one member out of the set, as << puts one in.
        less >> static_cast<TSkinControlType>(row.bit);
        EXPECT_EQ(Describe(ChooseControlSkin(control.get(), 0, Settings(less))), row.without)
            << row.control << " without its member";
    }
}

// With HasTabs false every tab-like class stays unskinned, although xcTab is still in the set.
TEST(AttachClassRules, TabRowsNeedTheSkinsTabs)
{
    for (const char* name : {"TPageControl", "TCustomTabControl", "TTabSet", "TTabSheet", "TTabbedNotebook"}) {
        const auto control = MakeControl(name);
        EXPECT_EQ(Describe(ChooseControlSkin(control.get(), 0, Settings(AllControls(), false))), "none") << name;
    }
}

// With FrameFlag cleared, the tool button's menu work is dropped and nothing else applies.
TEST(AttachClassRules, ToolButtonNeedsTheFormSkinsFrame)
{
    const auto control = MakeControl("TToolButton");
    TAttachSettings noFrame = Settings();
    noFrame.FrameFlag = false;
    EXPECT_EQ(Describe(ChooseControlSkin(control.get(), 0, noFrame)), "none");
}

// A Tag equal to DisableTag beats every class rule, even ungated ones such as TForm's, and marks
// the control to be disabled. Once DisableTag is 7, tag 99 no longer matches and the normal rule
// returns.
TEST(AttachClassRules, DisableTagKeepsAnyControlUnskinned)
{
    for (const char* name : {"TButton", "TPanel", "TRadioGroup", "TForm"}) {
        const auto control = MakeControl(name);
        control->SetTag(99);
        EXPECT_EQ(Describe(ChooseControlSkin(control.get(), 0, Settings())), "none disable") << name;
        TAttachSettings otherTag = Settings();
        otherTag.DisableTag = 7;
        EXPECT_NE(Describe(ChooseControlSkin(control.get(), 0, otherTag)), "none disable") << name;
    }
}

TEST(AttachClassRules, ScrollingIsReadFromTheWindowStyle)
{
    const auto plain = MakeControl("TPlainWindowed");
    // Either scroll style bit alone, or both, makes any windowed control a scroll control that
    // gets the scroll bar skin, whatever its class.
    for (DWORD style : {DWORD(WS_VSCROLL), DWORD(WS_HSCROLL), DWORD(WS_HSCROLL | WS_VSCROLL)}) {
        EXPECT_TRUE(IsScrollControl(plain.get(), style)) << std::hex << style;
        EXPECT_EQ(Describe(ChooseControlSkin(plain.get(), style, Settings())), "Scrollbar(0) init scrollbar");
    }
    EXPECT_FALSE(IsScrollControl(plain.get(), WS_BORDER));
    // A control without a window never counts, whatever style is passed, and nullptr gives false
    // as well.
    TSpeedButton windowless(nullptr);
    EXPECT_FALSE(IsScrollControl(&windowless, WS_VSCROLL)) << "only windowed controls scroll";
    // These classes count by their class alone, with no style bits.
    for (const char* name : {"TListBox", "TMemo", "TTreeView", "TScrollBox"})
        EXPECT_TRUE(IsScrollControl(MakeControl(name).get(), 0)) << name;
    EXPECT_FALSE(IsScrollControl(nullptr, WS_VSCROLL));
    // A self-drawn control whose bar is hidden while its content fits.
    TOwnScroller scroller(nullptr);
    EXPECT_TRUE(IsScrollControl(&scroller, 0));
    scroller.SetScrollBars(ssNone);
    EXPECT_FALSE(IsScrollControl(&scroller, 0));
}

// ---- the Skin3rd list --------------------------------------------------------------------------

TEST(AttachThirdParty, KindsOfTheListWithAndWithoutTheirMember)
{
    // Each row maps the class to one kind through Skin3rd. It then removes that kind's gating
    // member, which must leave the control unskinned.
    struct Row {
        const char* kind;
        int bit;
        const char* with;
    } const rows[] = {
        {"nil", kNoBit, "none"},
        {"combobox", xcCombo, "ComBox(0)"},
        {"comboboxex", xcCombo, "ComBox(0) extended"},
        {"edit", xcEdit, "Edit(0) if bordered"},
        {"radiobutton", xcRadioButton, "RadioButton(0)"},
        {"panel", xcPanel, "Box(1) transparent"},
        {"trackbar", xcButton, "TrackBar(0) transparent"},
        {"button", xcButton, "Button(0)"},
        {"datetimepicker", xcCombo, "DateTime(0)"},
        {"mediaplayer", xcButton, "MP(0)"},
        {"bitbtn", xcButton, "BitButton(0)"},
        {"pngbitbtn", xcButton, "BitButton(0) picture PngImage"},
        {"pngspeedbutton", xcButton, "SpeedButton(0) init graphic picture PngImage"},
        {"menubtn", xcButton, "MenuButton(0)"},
        {"speedbutton", xcSpeedButton, "SpeedButton(0) init graphic"},
        {"tab", xcTab, "Tab(0)"},
        {"progress", xcProgress, "Progress(0)"},
        {"scrollbar", xcScrollbar, "Scrollbar(0) init scrollbar children after"},
        {"singlescrollbar", xcScrollbar, "Scrollbar(0) sub 1 init scrollbar"},
        {"embedscrollbar", xcScrollbar, "none embedded scroll bars"},
        {"container", kNoBit, "none children first"},
        {"groupbox", xcGroupBox, "GroupBox(1)"},
        {"advpagecontrol", xcTab, "AdvPage(1) sub 4"},
        {"radiogroup", xcGroupBox, "GroupBox(1) each child RadioButton(0)"},
        {"checkgroup", xcPanel, "GroupBox(1) each child CheckBox(0)"},
        {"checkbox", xcCheckBox, "CheckBox(0)"},
        {"something else", kNoBit, "none"},
    };
    // The list holds a line for another class, then the lower-case line under test, then
    // TThirdParty=checkbox. Class names match regardless of case and the first matching line wins,
    // so the row "button" gives Button(0), not CheckBox(0).
    const auto control = MakeControl("TThirdParty");
    for (const Row& row : rows) {
        TStringList list;
        list.Add("TOther=button");
        list.Add(AnsiString("tthirdparty=") + row.kind);
        list.Add("TThirdParty=checkbox");
        TAttachSettings settings = Settings();
        settings.Skin3rd = &list;
        EXPECT_EQ(Describe(ChooseControlSkin(control.get(), 0, settings)), row.with) << row.kind;
        if (row.bit == kNoBit)
            continue;
        settings.SkinControls >> static_cast<TSkinControlType>(row.bit);
        EXPECT_EQ(Describe(ChooseControlSkin(control.get(), 0, settings)), "none") << row.kind << " without its member";
    }
}

// A listed class takes its kind from the list instead of its class rule. An empty kind, or a key
// that only contains the class name as TPanelX and XTPanel do, leaves the class rule. A nil or
// unknown kind leaves the control unskinned.
TEST(AttachThirdParty, ListedClassesOverrideTheClassRules)
{
    struct Row {
        const char* control;
        const char* line;
        const char* expected;
    } const rows[] = {
        // A panel mapped to "nil" or to an unknown kind stays unskinned.
        {"TPanel", "TPanel=nil", "none"},
        {"TPanel", "TPanel=flowerpot", "none"},
        // An empty kind, or a line for another class, leaves the class rules.
        {"TPanel", "TPanel=", "Box(1) children first"},
        {"TPanel", "TPanelX=nil", "Box(1) children first"},
        {"TPanel", "XTPanel=nil", "Box(1) children first"},
        {"TButton", "TBUTTON=MenuBtn", "MenuButton(0)"},
        {"TcxButton", "TcxButton=bitbtn", "BitButton(0)"},
        {"TcxButton dropdown", "TcxButton=bitbtn", "MenuButton(0)"},
        // The drop-down kind of another class is a picture button.
        {"TThirdParty", "TThirdParty=bitbtn", "BitButton(0)"},
        {"TRzRadioGroup", "TRzRadioGroup=radiogroup", "GroupBox(1) each child ObjImage(1) sub 2"},
        {"TRzRadioGroup", "TRzRadioGroup=checkgroup", "GroupBox(1) each child ObjImage(1) sub 1"},
    };
    // Kind words match regardless of case too (MenuBtn). For TRzRadioGroup the group kinds skin
    // each child as ObjImage(1): sub 2 for a radio group and sub 1 for a check group, as for
    // TRzRadioButton and TRzCheckBox.
    for (const Row& row : rows) {
        const auto control = MakeControl(row.control);
        TStringList list;
        list.Add(row.line);
        TAttachSettings settings = Settings();
        settings.Skin3rd = &list;
        EXPECT_EQ(Describe(ChooseControlSkin(control.get(), 0, settings)), row.expected) << row.line;
    }
}

// Without xcRadioButton both group kinds keep the group box but drop the per-child work. Without
// xcGroupBox the radio group is unskinned entirely, while the check group still skins each child
// as a check box.
TEST(AttachThirdParty, GroupsSkinTheirButtonsOnlyWithRadioButtons)
{
    const auto control = MakeControl("TThirdParty");
    for (const char* kind : {"radiogroup", "checkgroup"}) {
        TStringList list;
        list.Add(AnsiString("TThirdParty=") + kind);
        TAttachSettings settings = Settings();
        settings.Skin3rd = &list;
        settings.SkinControls >> xcRadioButton;
        EXPECT_EQ(Describe(ChooseControlSkin(control.get(), 0, settings)), "GroupBox(1)") << kind;
        settings.SkinControls = AllControls();
        settings.SkinControls >> xcGroupBox;
        EXPECT_EQ(Describe(ChooseControlSkin(control.get(), 0, settings)),
                  std::string(kind) == "radiogroup" ? "none" : "none each child CheckBox(0)")
            << kind;
    }
}

// Fifty spaces push "button" past the fifty characters of the kind that are read. Find3rdControl
// still returns true for the listed class, but the kind matches nothing, so the choice is none.
TEST(AttachThirdParty, KindIsCutAfterFiftyCharacters)
{
    const auto control = MakeControl("TThirdParty");
    TStringList list;
    list.Add("TThirdParty=" + AnsiString(std::string(50, ' ').c_str()) + "button");
    TAttachSettings settings = Settings();
    settings.Skin3rd = &list;
    TSkinChoice choice;
    EXPECT_TRUE(Find3rdControl(control.get(), settings, choice));
    EXPECT_EQ(Describe(choice), "none");
}

// ---- bare windows ------------------------------------------------------------------------------

TEST(AttachBareWindows, WindowClassesAndStyles)
{
    // Besides button styles, the rows show several rules. Only size-grip scroll bars get Sizer. A
    // "#32770" child gets BoxH(0) only without WS_TABSTOP. The panel window classes get background
    // work, with windows first except for TSilentPaintPanel.
    struct Row {
        const char* windowClass;
        DWORD style;
        int bit;  // the gating member; kNoBit for none
        const char* expected;
    } const rows[] = {
        {"Button", BS_PUSHBUTTON, xcButton, "Button(0) init hwnd"},
        {"BUTTON", BS_DEFPUSHBUTTON, xcButton, "Button(0) init hwnd"},
        {"button", BS_USERBUTTON, xcButton, "Button(0) init hwnd"},
        {"button", BS_CHECKBOX, xcCheckBox, "CheckBox(0) init hwnd"},
        {"button", BS_AUTOCHECKBOX, xcCheckBox, "CheckBox(0) init hwnd"},
        {"button", BS_3STATE, xcCheckBox, "CheckBox(0) init hwnd"},
        {"button", BS_AUTO3STATE, xcCheckBox, "CheckBox(0) init hwnd"},
        {"button", BS_RADIOBUTTON, xcRadioButton, "RadioButton(0) init hwnd"},
        {"button", BS_AUTORADIOBUTTON, xcRadioButton, "RadioButton(0) init hwnd"},
        {"button", BS_GROUPBOX, kNoBit, "none"},
        {"button", BS_OWNERDRAW, kNoBit, "none"},
        {"button", BS_PUSHBUTTON | BS_BITMAP, kNoBit, "none"},
        {"button", BS_AUTOCHECKBOX | BS_BITMAP, kNoBit, "none"},
        // The newer types are no check boxes or radio buttons.
        {"button", BS_PUSHBOX, kNoBit, "none"},
        {"button", BS_SPLITBUTTON, kNoBit, "none"},
        {"button", BS_DEFSPLITBUTTON, kNoBit, "none"},
        {"button", BS_COMMANDLINK, kNoBit, "none"},
        {"button", BS_DEFCOMMANDLINK, kNoBit, "none"},
        {"button", BS_PUSHBUTTON | BS_MULTILINE | BS_FLAT, xcButton, "Button(0) init hwnd"},
        {"ComboBox", CBS_DROPDOWN, xcCombo, "ComBox(0) init hwnd"},
        {"ComboBox", CBS_DROPDOWNLIST, xcCombo, "ComBox(0) init hwnd"},
        {"ComboBox", CBS_SIMPLE, kNoBit, "none"},
        {"ComboBoxEx32", 0, xcCombo, "ComBox(0) init hwnd top child window"},
        // Only size grips among scroll bars.
        {"ScrollBar", SBS_SIZEGRIP, kNoBit, "Sizer(0) init hwnd"},
        {"ScrollBar", SBS_SIZEGRIP | SBS_SIZEBOXBOTTOMRIGHTALIGN, kNoBit, "Sizer(0) init hwnd"},
        {"ScrollBar", SBS_VERT, kNoBit, "none"},
        {"ScrollBar", SBS_HORZ, kNoBit, "none"},
        {"ScrollBar", SBS_VERT | WS_TABSTOP, kNoBit, "none"},
        {"SysTreeView32", 0, kNoBit, "none"},
        {"#32770", WS_CHILD, kNoBit, "BoxH(0) init hwnd windows first"},
        {"#32770", WS_CHILD | WS_TABSTOP, kNoBit, "none"},
        {"TPanel", 0, kNoBit, "none windows first background"},
        {"TTntPanel.UnicodeClass", 0, kNoBit, "none windows first background"},
        {"TTntSilentPaintPanel.UnicodeClass", 0, kNoBit, "none windows first background"},
        {"TSilentPaintPanel", 0, kNoBit, "none background"},
        {"TCheckBox", 0, xcCheckBox, "CheckBox(0) init hwnd"},
        {"TComboBox", 0, xcCombo, "ComBox(0) init hwnd"},
        {"TButton", 0, xcButton, "Button(0) init hwnd"},
        {"TProgressBar", 0, kNoBit, "Progress(0) init hwnd"},
        {"SysTabControl32", 0, xcTab, "Tab(0) init hwnd"},
        {"SysTabControl32", TCS_OWNERDRAWFIXED, kNoBit, "none"},
        {"ToolbarWindow32", 0, kNoBit, "BoxH(0) init hwnd"},
        {"Edit", ES_AUTOHSCROLL, xcEdit, "Edit(0) init hwnd"},
        {"Static", 0, kNoBit, "none"},
    };
    // Window classes compare regardless of case, as the three Button rows show. The button type in
    // the style picks push button, check box or radio button. BS_BITMAP, owner draw, group box and
    // the newer types give none.
    for (const Row& row : rows) {
        EXPECT_EQ(Describe(ChooseWindowSkin(row.windowClass, row.style, AllControls())), row.expected)
            << row.windowClass << " " << std::hex << row.style;
        // Rows with no gating member are checked only with the full set; the others must become
        // none once their member is removed.
        if (row.bit == kNoBit)
            continue;
        TSkinControlTypes less = AllControls();
        less >> static_cast<TSkinControlType>(row.bit);
        EXPECT_EQ(Describe(ChooseWindowSkin(row.windowClass, row.style, less)), "none")
            << row.windowClass << " without its member";
    }
}

}  // namespace attach_test
