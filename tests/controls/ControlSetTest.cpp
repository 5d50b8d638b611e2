// The component set as a whole: each control on the palette page, read
// from a form description, with declared defaults that agree with what
// its constructor sets, and made and freed many times without leaving
// windows or GDI objects behind.
#include "KvRichEdit.h"
#include "KvUrlLabel.h"
#include "TamrikPanel.h"
#include "ValidateEdit.h"

#include "FormReader.h"
#include "Forms.h"
#include "TypInfo.h"
#include "ControlsTestSupport.h"

#include <gtest/gtest.h>

#include <set>

namespace {

void RegisterAll()
{
    RegisterTamrikPanel();
    RegisterValidateEdit();
    RegisterKvUrlLabel();
    RegisterKvRichEdit();
}

TEST(ControlSet, EveryControlIsOnTheTamrikPage)
{
    RegisterAll();
    std::set<std::string> listed;
    for (const AnsiString& name : PaletteClasses("Tamrik"))
        listed.insert(name.str());
    for (const char* name : {"TTamrikPanel", "TValidateEdit", "TKvUrlLabel", "TKvRichEdit"}) {
        EXPECT_EQ(listed.count(name), 1u) << name;
        EXPECT_NE(FindClass(name), nullptr) << name;
    }
}

// Every declared default is the value a new control has: a description
// leaves such a value out and the reader keeps what the constructor set.
TEST(ControlSet, DeclaredDefaultsAreTheNewControlsValues)
{
    RegisterAll();
    TForm form(nullptr);
    for (const char* name : {"TTamrikPanel", "TValidateEdit", "TKvUrlLabel", "TKvRichEdit"}) {
        TComponent* control = FindClass(name)->Create()(&form);
        std::set<std::string> seen;
        for (const TPropInfo* prop : control->ClassInfo().Properties()) {
            // A descendant's declaration hides the ancestor's.
            if (!seen.insert(UpperCase(prop->Name).str()).second || !prop->Default || !prop->GetOrd)
                continue;
            EXPECT_EQ(prop->GetOrd(control), *prop->Default) << name << '.' << prop->Name;
        }
    }
}

// A description of the ordinal properties a writer would store.
AnsiString Describe(TComponent* control, const AnsiString& name)
{
    AnsiString text = "object " + name + ": " + control->ClassName() + "\n";
    std::set<std::string> seen;
    for (const TPropInfo* prop : control->ClassInfo().Properties()) {
        if (!seen.insert(UpperCase(prop->Name).str()).second || !prop->IsOrdinal() || prop->Kind == tkSet ||
            !prop->SetOrd || !IsStoredProp(control, prop->Name))
            continue;
        long long value = prop->GetOrd(control);
        AnsiString shown = prop->Kind == tkEnumeration ? GetEnumName(*prop, value) : AnsiString(value);
        text += "  " + prop->Name + " = " + shown + "\n";
    }
    return text + "end\n";
}

TEST(ControlSet, AValidatingEditSavedAndReadBackKeepsItsParentsColour)
{
    RegisterAll();
    TForm saved(nullptr);
    saved.SetColor(clYellow);
    auto* edit = new TValidateEdit(&saved);
    edit->SetParent(&saved);
    edit->SetParentColor(true);
    ASSERT_EQ(edit->Color(), clYellow);
    AnsiString description = "object Form1: TForm\n  Color = " + AnsiString(clYellow) + "\n" +
                             Describe(edit, "Edit1") + "end\n";

    TForm read(nullptr);
    ReadForm(&read, description);
    auto* copy = dynamic_cast<TValidateEdit*>(read.FindComponent("Edit1"));
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->ParentColor());
    read.SetColor(clAqua);
    EXPECT_EQ(copy->Color(), clAqua) << "it still follows its parent";
}

const char* const description = R"(object Form1: TForm
  Left = 40
  Top = 40
  Width = 420
  Height = 300
  object Panel1: TTamrikPanel
    Left = 8
    Top = 8
    Width = 120
    Height = 60
    Caption = '面板'
    Transparent = False
    PictureStyle = kvbmsCenter
    BevelOuter = bvLowered
    Colors.HighlightColor = clRed
    Colors.ShadowColor = clNavy
    object Url1: TKvUrlLabel
      Left = 4
      Top = 4
      Caption = '链接'
      URLString = 'https://example.com/q740'
      TextColor = clGreen
      HotTextColor = clPurple
    end
  end
  object Edit1: TValidateEdit
    Left = 140
    Top = 8
    ValidateType = vtHexUp
    BorderStyle = ebsUltraFlat
    Colors.HotColor = clGreen
    Colors.FocusedColor = clMaroon
    Text = 'AB'
    MaxLength = 8
    PasswordChar = 42
    ReadOnly = True
  end
  object Edit2: TValidateEdit
    Left = 140
    Top = 40
    ValidateString = 'a-f0-9'
  end
  object Rich1: TKvRichEdit
    Left = 8
    Top = 100
    BorderStyle = ebsFlat
    ScrollBarStyle = sbsEncartaScrollBar
    HideScrollBars = False
    WordWrap = False
    ScrollBars = ssVertical
    Lines.Strings = (
      '第一行'
      'second')
  end
end
)";

TEST(ControlSet, EveryControlIsReadFromAFormDescription)
{
    RecordingDialogs dialogs;
    RegisterAll();
    TForm form(nullptr);
    ReadForm(&form, description);

    auto* panel = dynamic_cast<TTamrikPanel*>(form.FindComponent("Panel1"));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->Caption(), AnsiString("面板"));
    EXPECT_FALSE(panel->Transparent());
    EXPECT_EQ(panel->PictureStyle(), kvbmsCenter);
    EXPECT_EQ(panel->BevelOuter(), bvLowered);
    EXPECT_EQ(panel->Colors()->HighlightColor(), clRed);
    EXPECT_EQ(panel->Colors()->ShadowColor(), clNavy);

    auto* url = dynamic_cast<TKvUrlLabel*>(form.FindComponent("Url1"));
    ASSERT_NE(url, nullptr);
    EXPECT_EQ(url->Parent(), panel);
    EXPECT_EQ(url->URLString, AnsiString("https://example.com/q740"));
    EXPECT_EQ(url->TextColor, clGreen);
    EXPECT_EQ(url->HotTextColor, clPurple);

    auto* edit = dynamic_cast<TValidateEdit*>(form.FindComponent("Edit1"));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->ValidateType(), vtHexUp);
    EXPECT_EQ(edit->BorderStyle(), ebsUltraFlat);
    EXPECT_EQ(edit->InplaceEdit()->BoundsRect(), Bounds(3, 3, 115, 15)) << "placed inside the border once loaded";
    EXPECT_EQ(edit->Colors()->HotColor(), clGreen);
    EXPECT_EQ(edit->Colors()->FocusedColor(), clMaroon);
    EXPECT_EQ(edit->Text(), AnsiString("AB"));
    EXPECT_EQ(edit->MaxLength(), 8);
    EXPECT_EQ(edit->PasswordChar(), '*');
    EXPECT_TRUE(edit->ReadOnly());
    auto* custom = dynamic_cast<TValidateEdit*>(form.FindComponent("Edit2"));
    ASSERT_NE(custom, nullptr);
    EXPECT_EQ(custom->ValidateType(), vtCustom);
    EXPECT_EQ(custom->ValidateString(), AnsiString("a-f0-9"));

    auto* rich = dynamic_cast<TKvRichEdit*>(form.FindComponent("Rich1"));
    ASSERT_NE(rich, nullptr);
    EXPECT_EQ(rich->BorderStyle(), ebsFlat);
    EXPECT_EQ(rich->ScrollBarStyle(), sbsEncartaScrollBar);
    EXPECT_FALSE(rich->HideScrollBars());
    EXPECT_FALSE(rich->WordWrap());
    EXPECT_EQ(rich->ScrollBars(), ssVertical);
    ASSERT_EQ(rich->Lines()->Count(), 2);
    EXPECT_EQ(rich->Lines()->Strings(0), AnsiString("第一行"));

    form.Show();
    PumpFor(50);
    EXPECT_EQ(edit->Text(), AnsiString("AB")) << "the text survives the window's making";
    EXPECT_EQ(rich->Lines()->Strings(1), AnsiString("second"));
    for (const auto& box : dialogs.Boxes)
        ADD_FAILURE() << box.Text.c_str();
}

// Windows of this thread, the top-level ones and all inside them.
int ThreadWindows()
{
    int count = 0;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM data) {
            auto* n = reinterpret_cast<int*>(data);
            ++*n;
            EnumChildWindows(window, [](HWND, LPARAM inner) { return ++*reinterpret_cast<int*>(inner), TRUE; }, data);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&count));
    return count;
}

void MakeShowAndFree()
{
    TForm form(nullptr);
    form.SetBounds(40, 40, 420, 300);
    auto* panel = new TTamrikPanel(&form);
    panel->SetParent(&form);
    panel->SetBounds(8, 8, 120, 60);
    auto* url = new TKvUrlLabel(&form);
    url->SetParent(panel);
    url->SetCaption("链接");
    auto* edit = new TValidateEdit(&form);
    edit->SetParent(&form);
    edit->SetBounds(140, 8, 121, 21);
    edit->fSetBorderStyle(ebsUltraFlat);
    auto* rich = new TKvRichEdit(&form);
    rich->SetParent(&form);
    rich->SetBounds(8, 100, 185, 89);
    rich->SetScrollBarStyle(sbsFlatScrollBar);
    form.Show();
    form.Update();
    edit->SetFocus();
    edit->SetText("1234");
}

TEST(ControlSet, FiveHundredCyclesLeaveNoWindowsOrGdiObjectsBehind)
{
    RegisterAll();
    MakeShowAndFree();
    PumpFor(50);
    const int windows = ThreadWindows();
    const int gdi = FreeGdiSlots();
    const DWORD start = GetTickCount();
    for (int i = 0; i < 500; ++i) {
        MakeShowAndFree();
        Application->ProcessMessages();
    }
    const DWORD elapsed = GetTickCount() - start;
    PumpFor(50);
    EXPECT_EQ(ThreadWindows(), windows);
    EXPECT_EQ(FreeGdiSlots(), gdi);
    RecordProperty("cycle_ms", static_cast<int>(elapsed / 500));
}

}  // namespace
