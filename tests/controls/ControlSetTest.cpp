// The component set as a whole: each control on the palette page, read
// from a form description, with declared defaults that agree with what
// its constructor sets, and made and freed many times without leaving
// windows or GDI objects behind.
#include "ImButton.h"
#include "ImImage.h"
#include "ImPanel.h"
#include "KvBackImage.h"
#include "KvRichEdit.h"
#include "KvUrlLabel.h"
#include "TamrikPanel.h"
#include "ValidateEdit.h"

#include "DragDock.h"
#include "StdCtrls.h"

#include "FormReader.h"
#include "Menus.h"
#include "Forms.h"
#include "TypInfo.h"
#include "ControlsTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <set>

namespace {

// The class names of the set's eight controls. RegisterAll registers the same eight, and several
// parameterised suites below take this array as their cases, so a new control belongs in both
// places.
const char* const kControls[] = {"TKvBackImage", "TImButton", "TImImage",   "TImPanel",
                                 "TTamrikPanel", "TValidateEdit", "TKvUrlLabel", "TKvRichEdit"};

// Registers the eight classes so that FindClass and the form reader can find them by name. Each
// test calls it first, so it runs many times in one process.
void RegisterAll()
{
    RegisterKvBackImage();
    RegisterImButton();
    RegisterImImage();
    RegisterImPanel();
    RegisterTamrikPanel();
    RegisterValidateEdit();
    RegisterKvUrlLabel();
    RegisterKvRichEdit();
}

// Two checks per class: the palette page named "Tamrik" lists it, and FindClass resolves the name
// to a class.
TEST(ControlSet, EveryControlIsOnTheTamrikPage)
{
    RegisterAll();
    std::set<std::string> listed;
    for (const AnsiString& name : PaletteClasses("Tamrik"))
        listed.insert(name.str());
    for (const char* name : kControls) {
        // The set holds each name at most once, so a count of 1 means the palette listed the class
        // at least once.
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
    for (const char* name : kControls) {
        // FindClass gives the class, Create() its constructor function, and the call makes a
        // control with the form passed in.
        TComponent* control = FindClass(name)->Create()(&form);
        std::set<std::string> seen;
        // Names are compared upper-cased, so declarations that differ only in case count as one.
        // Only properties that have both a declared default and an ordinal getter are compared.
        for (const TPropInfo* prop : control->ClassInfo().Properties()) {
            // A descendant's declaration hides the ancestor's.
            if (!seen.insert(UpperCase(prop->Name).str()).second || !prop->Default || !prop->GetOrd)
                continue;
            // A mismatch means a description that leaves this value out, because it equals the
            // default, would read back with the constructor's value rather than the saved one.
            EXPECT_EQ(prop->GetOrd(control), *prop->Default) << name << '.' << prop->Name;
        }
    }
}

// A description of the ordinal properties a writer would store.
AnsiString Describe(TComponent* control, const AnsiString& name)
{
    // The header line opens the object with its name and class. The control's lines and its "end"
    // follow, and the caller wraps the whole in the form's own header and end.
    AnsiString text = "object " + name + ": " + control->ClassName() + "\n";
    std::set<std::string> seen;
    for (const TPropInfo* prop : control->ClassInfo().Properties()) {
        // Skipped: repeated names, non-ordinal and set properties, properties with no setter, and
        // those IsStoredProp reports as not stored.
        if (!seen.insert(UpperCase(prop->Name).str()).second || !prop->IsOrdinal() || prop->Kind == tkSet ||
            !prop->SetOrd || !IsStoredProp(control, prop->Name))
            continue;
        long long value = prop->GetOrd(control);
        // An enumeration is written by its identifier; any other ordinal is written as a decimal
        // number.
        AnsiString shown = prop->Kind == tkEnumeration ? GetEnumName(*prop, value) : AnsiString(value);
        text += "  " + prop->Name + " = " + shown + "\n";
    }
    // Only the nested object's own end; the caller adds the form's end.
    return text + "end\n";
}

// The constructors of these two turn ParentColor off: a declared default
// of true would leave ParentColor switched on unsaved, and read back off.
class ParentColorSaved : public ::testing::TestWithParam<const char*> {};

// ParentColor is switched on after SetParent, so the control takes the form's yellow. The
// description carries whatever Describe writes, and the reader must leave ParentColor on in the
// copy.
TEST_P(ParentColorSaved, AndReadBackTheControlStillFollowsItsParent)
{
    RegisterAll();
    TForm saved(nullptr);
    saved.SetColor(clYellow);
    auto* control = static_cast<TControl*>(FindClass(GetParam())->Create()(&saved));
    control->SetParent(&saved);
    control->SetParentColor(true);
    // Following the parent means the control's colour now equals the form's.
    ASSERT_EQ(control->Color(), clYellow);
    // The form's colour is written as its number, and the control is nested under the name
    // Control1. Describe stops at the control's end, and this line adds the form's.
    AnsiString description = "object Form1: TForm\n  Color = " + AnsiString(clYellow) + "\n" +
                             Describe(control, "Control1") + "end\n";

    TForm read(nullptr);
    // The description is read into a second, separate form, so nothing is shared with the saved
    // one.
    ReadForm(&read, description);
    auto* copy = dynamic_cast<TControl*>(read.FindComponent("Control1"));
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->ParentColor());
    // Changing the new form's colour must reach the copy, which happens only if ParentColor really
    // came back on.
    read.SetColor(clAqua);
    EXPECT_EQ(copy->Color(), clAqua) << "it still follows its parent";
}

// The two classes whose constructors turn ParentColor off, as the comment on the suite states.
INSTANTIATE_TEST_SUITE_P(Controls, ParentColorSaved, ::testing::Values("TValidateEdit", "TImButton"));

// The "Data" of a picture property in a description: the graphic's class
// name as a short string, the length and the BMP file, in hexadecimal.
AnsiString PictureData(TBitmap& bitmap)
{
    TMemoryStream stream;
    // The class name as a short string: a length byte of 7, then the seven letters, eight bytes in
    // all, ahead of the graphic's own data.
    stream.Write("\x07TBitmap", 8);
    // WriteData appends the length and the BMP bytes after the class name.
    bitmap.WriteData(stream);
    AnsiString hex;
    const auto* bytes = static_cast<const unsigned char*>(stream.Memory());
    char pair[3];
    // Each byte becomes two upper-case hex digits with no separator, so a 10-byte stream gives 20
    // characters. pair holds the two digits and the terminating zero.
    for (long long i = 0; i < stream.Size(); ++i) {
        std::snprintf(pair, sizeof pair, "%02X", bytes[i]);
        hex += pair;
    }
    return hex;
}

// An 8 x 4 glyph, red then blue, and a 30 x 20 mask: white around a black
// 20 x 10 shape.
std::unique_ptr<TBitmap> Glyph()
{
    // Columns 0 to 3 are red and 4 to 7 blue, the same in all four rows.
    return MakeBitmap(8, 4, [](int x, int) { return x < 4 ? clRed : clBlue; });
}
std::unique_ptr<TBitmap> Mask()
{
    // x in [5, 25) and y in [5, 15) give the black 20 x 10 shape, with a 5-pixel white margin on
    // every side of the 30 x 20 mask.
    return MakeBitmap(30, 20, [](int x, int y) { return x >= 5 && x < 25 && y >= 5 && y < 15 ? clBlack : clWhite; });
}

// The controls that need no picture. Url1 is nested in Panel1, so the reader's parent chain is
// checked as well, and the non-ASCII caption and lines check that such text survives the reader.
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
    PasswordChar = '*'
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

// The picture controls, with {GLYPH} and {MASK} marking where the hex data goes. The text opens
// with a newline, which Description drops when it splices the text in.
const char* const pictureControls = R"(
  object Back1: TKvBackImage
    Left = 4
    Top = 200
    Style = kvbmsStretch
    Transparent = True
    AutoSize = True
    Picture.Data = {GLYPH}
  end
  object Button1: TImButton
    Left = 300
    Top = 8
    Caption = '按钮'
    Looks = ibkUltraFlat
    Colors.HotColor = clRed
    HotTextColor = clGreen
    Animated = True
    AnimateSpeed = 50
    Spacing = 4
    PictureCount = 2
    MaskPicture.Data = {MASK}
  end
  object ImPanel1: TImPanel
    Left = 200
    Top = 100
    Width = 200
    Height = 80
    KeepSelStatus = True
    Transparent = False
    object Image1: TImImage
      Left = 4
      Top = 4
      Width = 30
      Height = 30
      Grouped = False
      EnableDblClick = True
      EnableDrawBevel = False
      IsBkgnd = True
      HotPicture.Data = {GLYPH}
    end
  end
)";

// Every control, the picture controls with pictures of their own.
AnsiString Description()
{
    // The form text ends with "end\n", four characters. They are cut so that the picture objects
    // land inside the form, before a new end.
    AnsiString text = description;
    AnsiString pictures = pictureControls;
    // Each mark is replaced by its hex data in braces, and the loop repeats until Pos finds no
    // more. {GLYPH} occurs twice, in Back1 and in Image1. Pos and SubString are 1-based: a mark
    // found at position 10 keeps characters 1 to 9, and the rest resumes just after the mark.
    for (auto [mark, data] : {std::pair{"{GLYPH}", PictureData(*Glyph())}, std::pair{"{MASK}", PictureData(*Mask())}})
        for (int at = pictures.Pos(mark); at > 0; at = pictures.Pos(mark))
            pictures = pictures.SubString(1, at - 1) + "{" + data + "}" + pictures.SubString(at + std::strlen(mark), pictures.Length());
    // Before the form's own "end".
    return text.SubString(1, text.Length() - 4) + pictures.SubString(2, pictures.Length()) + "end\n";
}

TEST(ControlSet, EveryControlIsReadFromAFormDescription)
{
    RegisterAll();
    TForm form(nullptr);
    // Every control and its nesting come from the one text. The checks below go object by object
    // through what the description set.
    ReadForm(&form, Description());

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
    // Url1 is nested in Panel1 in the text, so its parent must be the panel and not the form.
    EXPECT_EQ(url->Parent(), panel);
    EXPECT_EQ(url->URLString(), AnsiString("https://example.com/q740"));
    EXPECT_EQ(url->TextColor(), clGreen);
    EXPECT_EQ(url->HotTextColor(), clPurple);

    auto* edit = dynamic_cast<TValidateEdit*>(form.FindComponent("Edit1"));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->ValidateType(), vtHexUp);
    EXPECT_EQ(edit->BorderStyle(), ebsUltraFlat);
    // The inner edit is placed inside the ultra-flat frame only once loading has ended, 3 pixels
    // in from the frame's left and top edges.
    EXPECT_EQ(edit->InplaceEdit()->BoundsRect(), Bounds(3, 3, 115, 15)) << "placed inside the border once loaded";
    EXPECT_EQ(edit->Colors()->HotColor(), clGreen);
    EXPECT_EQ(edit->Colors()->FocusedColor(), clMaroon);
    EXPECT_EQ(edit->Text(), AnsiString("AB"));
    EXPECT_EQ(edit->MaxLength(), 8);
    EXPECT_EQ(edit->PasswordChar(), '*');
    EXPECT_TRUE(edit->ReadOnly());
    auto* custom = dynamic_cast<TValidateEdit*>(form.FindComponent("Edit2"));
    ASSERT_NE(custom, nullptr);
    // Edit2 gives only a ValidateString and no ValidateType, and reading it switches the type to
    // vtCustom.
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

    auto* back = dynamic_cast<TKvBackImage*>(form.FindComponent("Back1"));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->Style(), kvbmsStretch);
    EXPECT_TRUE(back->Transparent());
    // No width or height is given. AutoSize makes the image take the glyph's 8 x 4 size and keep
    // its left and top of 4 and 200.
    EXPECT_EQ(back->BoundsRect(), Bounds(4, 200, 8, 4)) << "auto-sized to the picture";

    auto* button = dynamic_cast<TImButton*>(form.FindComponent("Button1"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->Caption(), AnsiString("按钮"));
    EXPECT_EQ(button->Looks(), ibkUltraFlat);
    EXPECT_EQ(button->Colors()->HotColor(), clRed);
    EXPECT_EQ(button->HotTextColor(), clGreen);
    EXPECT_TRUE(button->Animated());
    // The value of AnimateSpeed is read back through fGetAniSpd.
    EXPECT_EQ(button->fGetAniSpd(), 50u);
    EXPECT_EQ(button->Spacing(), 4);
    EXPECT_EQ(button->PictureCount(), 2);
    // No size is given, so the button takes the 30 x 20 size of its mask.
    EXPECT_EQ(button->BoundsRect(), Bounds(300, 8, 30, 20)) << "sized by its mask";

    auto* imPanel = dynamic_cast<TImPanel*>(form.FindComponent("ImPanel1"));
    ASSERT_NE(imPanel, nullptr);
    EXPECT_TRUE(imPanel->KeepSelStatus());
    EXPECT_FALSE(imPanel->Transparent());
    auto* image = dynamic_cast<TImImage*>(form.FindComponent("Image1"));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->Parent(), imPanel);
    EXPECT_FALSE(image->Grouped());
    EXPECT_TRUE(image->EnableDblClick());
    EXPECT_FALSE(image->EnableDrawBevel());
    EXPECT_TRUE(image->fGetIsBkgnd());
    // The hot picture read from the data is the 8-pixel-wide glyph.
    EXPECT_EQ(image->HotPicture()->Width(), 8);

    // Showing the form makes the windows. The text and lines set while loading must outlive that
    // step, which the next checks test.
    form.Show();
    PumpFor(50);
    EXPECT_EQ(edit->Text(), AnsiString("AB")) << "the text survives the window's making";
    // An empty region for GetWindowRgn to fill, held by UniqueRegion.
    UniqueRegion region(CreateRectRgn(0, 0, 0, 0));
    ASSERT_NE(GetWindowRgn(button->Handle(), region.get()), ERROR) << "the mask shapes the button once it has a window";
    // (0, 0) lies in the mask's white margin and (10, 10) inside the black 20 x 10 shape, so the
    // window's region follows the black part of the mask.
    EXPECT_FALSE(PtInRegion(region.get(), 0, 0));
    EXPECT_TRUE(PtInRegion(region.get(), 10, 10));
    // The second line is checked only after the window exists; the first was checked before.
    EXPECT_EQ(rich->Lines()->Strings(1), AnsiString("second"));
}

// Windows of this thread, the top-level ones and all inside them.
int ThreadWindows()
{
    // Counts each top-level window of the current thread and, through EnumChildWindows, each
    // window at any depth below it. The running count travels to both callbacks as an LPARAM that
    // points at this local int.
    int count = 0;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM data) {
            auto* n = reinterpret_cast<int*>(data);
            ++*n;
            // The comma expression increments the count and returns TRUE, so the enumeration goes
            // on.
            EnumChildWindows(window, [](HWND, LPARAM inner) { return ++*reinterpret_cast<int*>(inner), TRUE; }, data);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&count));
    return count;
}

// Builds one of each control with pictures and a shaped button, shows them and works them, so that
// their windows, regions and drawing objects all get made. The form is a local, and every control
// is created with the form or imPanel passed in. The leak test below expects that leaving this
// function leaves nothing behind. The glyph and mask come from the caller and stay alive across
// calls, so their own handles stay out of each cycle.
void MakeShowAndFree(TBitmap& glyph, TBitmap& mask)
{
    TForm form(nullptr);
    form.SetBounds(40, 40, 420, 300);
    auto* back = new TKvBackImage(&form);
    back->SetParent(&form);
    back->SetBounds(200, 200, 60, 40);
    back->Picture()->SetGraphic(&glyph);
    auto* button = new TImButton(&form);
    button->SetParent(&form);
    button->SetLeft(300);
    button->Picture()->SetGraphic(&glyph);
    button->fSetTransparent(true);
    button->fSetLooks(ibkWindowsXP);
    auto* shaped = new TImButton(&form);
    shaped->SetParent(&form);
    shaped->SetBounds(300, 40, 30, 20);
    // A mask gives this button a window region once its window exists, which adds a region to each
    // cycle.
    shaped->MaskPicture()->SetGraphic(&mask);
    auto* imPanel = new TImPanel(&form);
    imPanel->SetParent(&form);
    imPanel->SetBounds(200, 100, 120, 60);
    auto* image = new TImImage(imPanel);
    image->SetParent(imPanel);
    image->SetBounds(4, 4, 30, 30);
    image->HotPicture()->SetGraphic(&glyph);
    // The image is put in the hot status while it has a hot picture.
    image->fSetImStatus(imsHot);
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
    // Show and Update paint everything at once. Focusing the edit, setting its text, the pointer
    // entering the button and a repaint then run the paths of use beyond the first paint.
    form.Show();
    form.Update();
    edit->SetFocus();
    edit->SetText("1234");
    button->Perform(CM_MOUSEENTER);
    button->Repaint();
}

// The drag and dock names every control publishes, set from a description
// and read back.
TEST(ControlSet, EveryControlTakesTheDragNamesFromADescription)
{
    // Each class is read in its own fresh form, with the three drag names set by identifier.
    RegisterAll();
    for (const char* name : kControls) {
        SCOPED_TRACE(name);
        TForm form(nullptr);
        ReadForm(&form, AnsiString("object F: TForm\n  object C: ") + name +
                            "\n    DragCursor = crHandPoint\n    DragKind = dkDock\n    DragMode = dmAutomatic\n  end\nend\n");
        auto* control = dynamic_cast<TControl*>(form.FindComponent("C"));
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->DragCursor(), crHandPoint);
        EXPECT_EQ(control->DragKind(), dkDock);
        EXPECT_EQ(control->DragMode(), dmAutomatic);
        // The six drag and dock events are checked only as published properties.
        for (const char* event : {"OnStartDrag", "OnDragOver", "OnDragDrop", "OnEndDrag", "OnStartDock", "OnEndDock"})
            EXPECT_NE(GetPropInfo(control, event), nullptr) << event;
    }
    // Only the panel is checked for DockSite and UseDockManager.
    TForm form(nullptr);
    ReadForm(&form, "object F: TForm\n  object P: TTamrikPanel\n    DockSite = True\n    UseDockManager = True\n  end\nend\n");
    auto* panel = dynamic_cast<TTamrikPanel*>(form.FindComponent("P"));
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->DockSite());
    EXPECT_TRUE(panel->UseDockManager());
}

// The pointer moved onto a screen point as the user moves it, and the
// messages that brings handled.
void PointAt(TPoint point, DWORD settleMs = 40)
{
    // SetCursorPos moves the real pointer, so the system itself produces the mouse-move messages.
    // Pumping for settleMs lets them reach the controls before the next step.
    SetCursorPos(point.X, point.Y);
    PumpFor(settleMs);
}

// A control that shows its own press, dragged away with dmAutomatic: the
// drag takes the release, and the control, pointed at again, does not look
// pressed.
struct PressCase {
    const char* name;
    std::function<TControl*(TForm*)> make;
    // Reads the pressed look from the control. The cases below use its drawn state, its status
    // bits, or a pixel of its painted parent.
    std::function<bool(TControl*)> looksPressed;
};

// Names each case in the test output by its name field.
void PrintTo(const PressCase& c, std::ostream* os) { *os << c.name; }

class DraggedAwayPress : public ShownForm, public ::testing::WithParamInterface<PressCase> {};

TEST_P(DraggedAwayPress, LeavesNoPressedLookBehind)
{
    TControl* control = GetParam().make(form);
    control->SetParent(form);
    control->SetBounds(20, 20, 60, 30);
    // With dmAutomatic, the press and a move away start a drag, and the drag, not the control,
    // takes the release.
    control->SetDragMode(dmAutomatic);
    ShowAndSettle();
    const TPoint middle = control->ClientToScreen({30, 15});
    PointAt(middle);
    UserMouseButton(MOUSEEVENTF_LEFTDOWN);
    // The press must show before the move; otherwise the final check would pass without testing
    // anything.
    ASSERT_TRUE(GetParam().looksPressed(control)) << "pressed before the drag";
    const TPoint away = form->ClientToScreen({200, 150});
    PointAt(away);
    // The point 200, 150 of the form is well away from the control at 20..80 x 20..50, so the move
    // starts the drag.
    ASSERT_TRUE(control->Dragging());
    UserMouseButton(MOUSEEVENTF_LEFTUP);
    // Pointing back at the middle with a longer 80 ms settle hovers over the control, where a
    // state left pressed would show in its look.
    PointAt(middle, 80);
    EXPECT_FALSE(GetParam().looksPressed(control));
    // The pointer ends away from the control again.
    PointAt(away);
}

// A control of the set made by its class name and placed at (20, 20) on
// form, 100 x 40 (the link label would shrink to its empty caption).
TControl* PlaceControl(TForm* form, const char* className)
{
    RegisterAll();
    auto* control = static_cast<TControl*>(FindClass(className)->Create()(form));
    control->SetParent(form);
    // AutoSize goes off, by its ordinal, before the bounds are set, so the 100 x 40 given next is
    // kept.
    SetOrdProp(control, "AutoSize", 0);
    control->SetBounds(20, 20, 100, 40);
    return control;
}

// Every control of the set with DragMode dmAutomatic: a press in its
// middle and a move away drag it, and the release ends the drag. The two
// edits are pressed where their text is, inside the frame.
class DraggedByAPress : public ShownForm, public ::testing::WithParamInterface<const char*> {};

TEST_P(DraggedByAPress, AndAMoveAway)
{
    TControl* control = PlaceControl(form, GetParam());
    control->SetDragMode(dmAutomatic);
    struct Ends {
        int count = 0;
        // Counts the OnEndDrag calls; one press, move and release must give exactly one.
        void End(TObject*, TObject*, int, int) { ++count; }
    } ends;
    control->OnEndDrag = TEndDragEvent(&ends, &Ends::End);
    ShowAndSettle();
    // (50, 20) is the middle of the 100 x 40 control.
    const TPoint middle = control->ClientToScreen({50, 20});
    PointAt(middle);
    UserMouseButton(MOUSEEVENTF_LEFTDOWN);
    const TPoint away = form->ClientToScreen({250, 150});
    PointAt(away);
    EXPECT_TRUE(control->Dragging());
    UserMouseButton(MOUSEEVENTF_LEFTUP);
    EXPECT_EQ(ends.count, 1);
    // Once the release has ended the drag, no drag operation may remain current.
    EXPECT_FALSE(TDragOperation::Current());
}

INSTANTIATE_TEST_SUITE_P(Controls, DraggedByAPress, ::testing::ValuesIn(kControls));

// Every control of the set as the target of a drag: a panel dropped on its
// middle (on the text of the two edits) is offered to it and dropped on it.
class DropOn : public ShownForm, public ::testing::WithParamInterface<const char*> {};

TEST_P(DropOn, TheControlTakesWhatIsDroppedOnIt)
{
    TControl* control = PlaceControl(form, GetParam());
    auto* source = new TPanel(form);
    source->SetParent(form);
    // The source at 180..240 x 120..160 is clear of the control at 20..120 x 20..60, so the press
    // starts on the source alone.
    source->SetBounds(180, 120, 60, 40);
    source->SetDragMode(dmAutomatic);
    struct Drops {
        std::vector<TObject*> offered;
        std::vector<TObject*> dropped;
        std::vector<TObject*> ends;
        void Over(TObject* sender, TObject*, int, int, TDragState, bool& accept)
        {
            offered.push_back(sender);
            // Every offer is accepted, so that the release can drop on the control.
            accept = true;
        }
        void Drop(TObject* sender, TObject*, int, int) { dropped.push_back(sender); }
        // Records the target the source reports at the end of its drag.
        void End(TObject*, TObject* target, int, int) { ends.push_back(target); }
    } drops;
    control->OnDragOver = TDragOverEvent(&drops, &Drops::Over);
    control->OnDragDrop = TDragDropEvent(&drops, &Drops::Drop);
    source->OnEndDrag = TEndDragEvent(&drops, &Drops::End);
    ShowAndSettle();
    const TPoint from = source->ClientToScreen({30, 20});
    PointAt(from);
    UserMouseButton(MOUSEEVENTF_LEFTDOWN);
    const TPoint middle = control->ClientToScreen({50, 20});
    PointAt(middle);
    UserMouseButton(MOUSEEVENTF_LEFTUP);
    EXPECT_FALSE(drops.offered.empty());
    // OnDragOver may come many times during the move, but every call must have the control as its
    // sender.
    EXPECT_EQ(std::set<TObject*>(drops.offered.begin(), drops.offered.end()), std::set<TObject*>{control});
    // Exactly one drop, on the control.
    EXPECT_EQ(drops.dropped, std::vector<TObject*>{control});
    // The source's end names the control as its target, so the drop was taken and not cancelled.
    EXPECT_EQ(drops.ends, std::vector<TObject*>{control});
}

INSTANTIATE_TEST_SUITE_P(Controls, DropOn, ::testing::ValuesIn(kControls));

// Every control of the set with a PopupMenu: a right click in its middle
// (on the text of the two edits), or the menu key while an edit has the
// focus, asks its OnContextPopup once and shows its menu, never the
// system's menu of an inner window. Without a menu of its own an edit is
// asked once all the same.
struct MenuRequest {
    const char* className;
    // True opens the menu with VK_APPS while the control has the focus; false uses a right click
    // in its middle.
    bool byKey;
    // False leaves PopupMenu unset. The menu's OnPopup must then never run, while OnContextPopup
    // is still expected once.
    bool withMenu = true;
};

void PrintTo(const MenuRequest& r, std::ostream* os)
{
    *os << r.className << (r.byKey ? " by the menu key" : "") << (r.withMenu ? "" : " without a menu");
}

class ContextMenuOf : public ShownForm, public ::testing::WithParamInterface<MenuRequest> {};

TEST_P(ContextMenuOf, TheControlsMenuShows)
{
    TControl* control = PlaceControl(form, GetParam().className);
    struct Requests {
        std::vector<TObject*> asked;
        std::vector<TObject*> shown;
        void Context(TObject* sender, TPoint, bool&) { asked.push_back(sender); }
        void Popup(TObject* sender) { shown.push_back(sender); }
    } requests;
    // One menu with one item. OnPopup records the menu each time it is about to show.
    auto* menu = new TPopupMenu(form);
    auto* item = new TMenuItem(form);
    item->SetCaption("项目");
    menu->Items()->Add(item);
    menu->OnPopup = TNotifyEvent(&requests, &Requests::Popup);
    if (GetParam().withMenu)
        control->SetPopupMenu(menu);
    control->OnContextPopup = TContextPopupEvent(&requests, &Requests::Context);
    ShowAndSettle();
    // look.Ran is what the wait below watches; the action given to it is empty.
    WhileMenuOpen look([] {});
    const TPoint middle = control->ClientToScreen({50, 20});
    PointAt(middle);
    if (GetParam().byKey) {
        // Only the two edits are given byKey in the case list, so the cast to TWinControl holds
        // for them.
        static_cast<TWinControl*>(control)->SetFocus();
        PumpFor(30);
        UserKey(VK_APPS);
    } else {
        UserMouseButton(MOUSEEVENTF_RIGHTDOWN);
        UserMouseButton(MOUSEEVENTF_RIGHTUP);
    }
    // Waits at most 1500 ms, and the checks run either way: a menu that never shows fails on the
    // recorded calls, not on a timeout.
    PumpUntil([&] { return look.Ran; }, 1500);
    PumpFor(50);
    // Exactly one OnContextPopup, with the control as sender, and none from an inner window.
    EXPECT_EQ(requests.asked, std::vector<TObject*>{control});
    if (!GetParam().withMenu) {
        EXPECT_TRUE(requests.shown.empty());
        return;
    }
    EXPECT_EQ(requests.shown, std::vector<TObject*>{menu});
    // PopupComponent names the control the menu was opened for.
    EXPECT_EQ(menu->PopupComponent, control);
}

// Every class is asked by a right click, the two edits also by the menu key, and the two edits
// once more without a menu of their own.
INSTANTIATE_TEST_SUITE_P(Controls, ContextMenuOf, ::testing::Values(
    MenuRequest{"TKvBackImage", false}, MenuRequest{"TImButton", false}, MenuRequest{"TImImage", false},
    MenuRequest{"TImPanel", false}, MenuRequest{"TTamrikPanel", false}, MenuRequest{"TValidateEdit", false},
    MenuRequest{"TKvUrlLabel", false}, MenuRequest{"TKvRichEdit", false}, MenuRequest{"TValidateEdit", true},
    MenuRequest{"TKvRichEdit", true}, MenuRequest{"TValidateEdit", false, false},
    MenuRequest{"TKvRichEdit", false, false}));

// Every control of the set with ShowHint and a Hint: the pointer resting
// in its middle (on the text of the two edits) shows the hint's short part.
class HintOf : public ShownForm, public ::testing::WithParamInterface<const char*> {};

TEST_P(HintOf, ShowsWhereThePointerRests)
{
    TControl* control = PlaceControl(form, GetParam());
    // The part before the bar is the short hint expected at the pointer; the part after it is the
    // long hint.
    control->SetHint("提示|状态栏的长提示");
    control->SetShowHint(true);
    // A 50 ms pause makes the hint come quickly. The pause goes back to 500 before the test ends.
    Application->SetHintPause(50);
    ShowAndSettle();
    PointAt(control->ClientToScreen({50, 20}));
    PumpUntil([] { return !ShownHints().empty(); }, 1500);
    EXPECT_EQ(ShownHints(), std::vector<AnsiString>{"提示"});
    PointAt({0, 0});
    Application->SetHintPause(500);
    // With the pointer at the screen's corner, the hint must be gone within 1500 ms.
    EXPECT_TRUE(PumpUntil([] { return ShownHints().empty(); }, 1500)) << "gone when the pointer left";
}

INSTANTIATE_TEST_SUITE_P(Controls, HintOf, ::testing::ValuesIn(kControls));

// The image button is judged by its drawn state and the image by its status bits. The speed button
// has neither, so its look is read from the painted pixel at its top-left corner.
INSTANTIATE_TEST_SUITE_P(Controls, DraggedAwayPress, ::testing::Values(
    PressCase{"image button",
              [](TForm* f) -> TControl* { return new TImButton(f); },
              [](TControl* c) { return (DrawnState(static_cast<TImButton*>(c)) & ibsPushed) != 0; }},
    PressCase{"image",
              [](TForm* f) -> TControl* { return new TImImage(f); },
              [](TControl* c) { return (static_cast<TImImage*>(c)->ImStatus() & imsPressed) != 0; }},
    PressCase{"speed button",
              [](TForm* f) -> TControl* { return new TSpeedButton(f); },
              [](TControl* c) {
                  // Pressed, its top-left edge is the shadow colour.
                  PaintedPixels pixels(c->Parent()->Handle());
                  // Left and Top are in the parent's client coordinates, the same space as the
                  // pixels painted for the parent's window.
                  return pixels.At(c->Left(), c->Top()) == static_cast<COLORREF>(ColorToRGB(clBtnShadow));
              }}));

TEST(ControlSet, FiveHundredCyclesLeaveNoWindowsOrGdiObjectsBehind)
{
    RegisterAll();
    auto glyph = Glyph();
    auto mask = Mask();
    // One cycle runs before the counts are taken, so whatever the first use makes and keeps is
    // part of the baseline.
    MakeShowAndFree(*glyph, *mask);
    PumpFor(50);
    const int windows = ThreadWindows();
    // Both counts must be equal before and after, so each of the 500 cycles must give back all it
    // took.
    const int gdi = FreeGdiSlots();
    const DWORD start = GetTickCount();
    for (int i = 0; i < 500; ++i) {
        MakeShowAndFree(*glyph, *mask);
        // The messages each cycle queues are handled before the next cycle starts.
        Application->ProcessMessages();
    }
    const DWORD elapsed = GetTickCount() - start;
    PumpFor(50);
    EXPECT_EQ(ThreadWindows(), windows);
    EXPECT_EQ(FreeGdiSlots(), gdi);
    // The mean time per cycle, in whole ms, is recorded with the test's result and never checked.
    RecordProperty("cycle_ms", static_cast<int>(elapsed / 500));
}

}  // namespace

namespace {

// The names each control publishes, its own and those it inherits with
// their standard meaning, as the component set documents them.
struct PublishedNames {
    const char* control;
    std::vector<const char*> names;
};

void PrintTo(const PublishedNames& c, std::ostream* out) { *out << c.control; }

// The drag, dock and context events, added with the mouse events to the lists of the controls
// below through Names.
const std::vector<const char*> kDragDockEvents = {"OnDragDrop", "OnDragOver", "OnEndDrag", "OnStartDrag", "OnEndDock",
                                                   "OnStartDock", "OnContextPopup"};
const std::vector<const char*> kMouseEvents = {"OnMouseDown", "OnMouseMove", "OnMouseUp"};

// Joins the groups, in order, into one list. Duplicates are kept, so a name in two groups is
// checked twice.
std::vector<const char*> Names(std::initializer_list<std::vector<const char*>> groups)
{
    std::vector<const char*> all;
    for (const auto& group : groups)
        all.insert(all.end(), group.begin(), group.end());
    return all;
}

// Also the base of TImImage's list, which adds the image's own names.
const std::vector<const char*> kBackImageNames = {
    "Picture", "Transparent", "Style", "Align", "Anchors", "AutoSize", "Constraints", "DragCursor", "DragKind",
    "DragMode", "Enabled", "ParentShowHint", "PopupMenu", "ShowHint", "Visible", "OnClick", "OnDblClick"};

// Also the base of TImPanel's list, which adds KeepSelStatus.
const std::vector<const char*> kTamrikPanelNames = {
    "Transparent", "PictureStyle", "OnPaint", "Colors", "Picture", "Alignment", "BevelInner", "BevelOuter",
    "BevelWidth", "BorderWidth", "BorderStyle", "Color", "ParentColor", "FullRepaint", "Locked", "TabStop", "Ctl3D",
    "ParentCtl3D", "Font", "ParentFont", "Caption", "Align", "Anchors", "AutoSize", "BiDiMode", "Constraints",
    "DockSite", "DragCursor", "DragKind", "DragMode", "UseDockManager", "Enabled", "PopupMenu", "Hint", "ShowHint",
    "ParentShowHint", "Visible", "OnCanResize", "OnClick", "OnConstrainedResize", "OnDockDrop", "OnDockOver",
    "OnDblClick", "OnEnter", "OnExit", "OnGetSiteInfo", "OnResize", "OnUnDock"};

// TImButton's names are listed alone; every other entry joins the shared groups.
const PublishedNames kPublished[] = {
    {"TKvBackImage", Names({kBackImageNames, kDragDockEvents, kMouseEvents})},
    {"TImButton",
     {"OnOwnerDraw", "Looks", "Colors", "HotTextColor", "Transparent", "ShowFullPicCaption", "OnMouseEnter",
      "OnMouseLeave", "DefaultDraw", "FocusRect", "Animated", "AnimateSpeed", "Spacing", "PictureCount",
      "AnimatedCount", "AnimatePicture", "Picture", "MaskPicture", "Color", "ParentColor"}},
    {"TImImage",
     Names({kBackImageNames, kDragDockEvents, kMouseEvents,
            {"IsBkgnd", "Grouped", "EnableDblClick", "EnableDrawBevel", "OnImStatusChanged", "NomPicture",
             "HotPicture", "SelPicture", "OnPictureChanged", "OnMouseEnter", "OnMouseLeave"}})},
    {"TTamrikPanel", Names({kTamrikPanelNames, kDragDockEvents, kMouseEvents})},
    {"TImPanel", Names({kTamrikPanelNames, kDragDockEvents, kMouseEvents, {"KeepSelStatus"}})},
    {"TValidateEdit",
     Names({kDragDockEvents, kMouseEvents,
            {"ValidateType", "ValidateString", "Colors", "OnMouseEnter", "OnMouseLeave", "BorderStyle", "Color",
             "ParentColor", "TabStop", "Text", "AutoSelect", "CharCase", "HideSelection", "ImeMode", "ImeName",
             "MaxLength", "OEMConvert", "PasswordChar", "ReadOnly", "OnChange", "OnKeyDown", "OnKeyPress", "OnKeyUp",
             "AutoSize", "BevelEdges", "BevelInner", "BevelKind", "BevelOuter", "Ctl3D", "Enabled", "Font",
             "ParentCtl3D", "ParentFont", "TabOrder", "Visible", "OnClick", "OnDblClick", "OnEnter", "OnExit"}})},
    {"TKvUrlLabel",
     Names({kDragDockEvents, kMouseEvents,
            {"URLString", "TextColor", "HotTextColor", "Alignment", "AutoSize", "Caption", "Color", "Enabled",
             "FocusControl", "Font", "ParentColor", "ParentFont", "ShowAccelChar", "Transparent", "Layout", "Visible",
             "WordWrap", "OnClick", "OnDblClick", "OnMouseEnter", "OnMouseLeave"}})},
    {"TKvRichEdit",
     Names({kDragDockEvents, kMouseEvents,
            {"Alignment", "BevelEdges", "BevelInner", "BevelOuter", "BevelKind", "BevelWidth", "BorderStyle",
             "BorderWidth", "Color", "Colors", "Ctl3D", "Enabled", "Font", "HideSelection", "HideScrollBars",
             "ImeMode", "ImeName", "Lines", "MaxLength", "ParentColor", "ParentCtl3D", "ParentFont", "PlainText",
             "ReadOnly", "ScrollBars", "TabOrder", "TabStop", "Visible", "WantTabs", "WantReturns", "WordWrap",
             "ScrollBarStyle", "MouseIn", "OnChange", "OnEnter", "OnExit", "OnKeyDown", "OnKeyPress", "OnKeyUp",
             "OnMouseWheel", "OnMouseWheelDown", "OnMouseWheelUp", "OnProtectChange", "OnResizeRequest",
             "OnSaveClipboard", "OnSelectionChange", "OnMouseEnter", "OnMouseLeave"}})},
    // The class library's edits, with the names of the edits they stand for.
    {"TEdit",
     Names({kDragDockEvents, kMouseEvents,
            {"AutoSelect", "AutoSize", "BevelEdges", "BevelInner", "BevelKind", "BevelOuter", "BorderStyle", "CharCase", "Color",
             "Ctl3D", "Enabled", "Font", "HideSelection", "ImeMode", "ImeName", "MaxLength", "OEMConvert",
             "ParentColor", "ParentCtl3D", "ParentFont", "PasswordChar", "ReadOnly", "TabOrder", "TabStop", "Text",
             "Visible", "OnChange", "OnClick", "OnDblClick", "OnEnter", "OnExit", "OnKeyDown", "OnKeyPress",
             "OnKeyUp"}})},
    {"TMemo",
     Names({kDragDockEvents, kMouseEvents,
            {"Alignment", "BevelEdges", "BevelInner", "BevelKind", "BevelOuter", "BorderStyle", "Color", "Ctl3D", "Enabled", "Font",
             "HideSelection", "ImeMode", "ImeName", "Lines", "MaxLength", "OEMConvert", "ParentColor", "ParentCtl3D",
             "ParentFont", "ReadOnly", "ScrollBars", "TabOrder", "TabStop", "Visible", "WantReturns", "WantTabs",
             "WordWrap", "OnChange", "OnClick", "OnDblClick", "OnEnter", "OnExit", "OnKeyDown", "OnKeyPress",
             "OnKeyUp"}})},
    {"TRichEdit",
     Names({kDragDockEvents, kMouseEvents,
            {"Alignment", "BevelEdges", "BevelInner", "BevelKind", "BevelOuter", "BorderStyle", "BorderWidth", "Color", "Ctl3D",
             "Enabled", "Font", "HideScrollBars", "HideSelection", "ImeMode", "ImeName", "Lines", "MaxLength",
             "ParentColor", "ParentCtl3D", "ParentFont", "PlainText", "ReadOnly", "ScrollBars", "TabOrder", "TabStop",
             "Visible", "WantReturns", "WantTabs", "WordWrap", "OnChange", "OnEnter", "OnExit", "OnKeyDown",
             "OnKeyPress", "OnKeyUp", "OnMouseWheel", "OnMouseWheelDown", "OnMouseWheelUp", "OnProtectChange",
             "OnResizeRequest", "OnSaveClipboard", "OnSelectionChange"}})},
};

// A value other than the new control's, as a description writes it and as
// the control then answers it; no text when the generic change does not
// apply (objects, events, read-only names, a position among siblings).
struct OtherValue {
    // Empty text means the generic change does not apply and the name is skipped.
    AnsiString text;
    // The ordinal the control must answer after reading; not used for strings.
    long long ordinal = 0;
};

OtherValue OtherValueOf(TComponent* control, const TPropInfo& prop)
{
    // Read-only names, objects, events and TabOrder get no value.
    if (!prop.Writable() || prop.Kind == tkClass || prop.Kind == tkMethod || SameText(prop.Name, "TabOrder"))
        return {};
    // A string becomes 'x' followed by the property name in quotes, for example 'xCaption'.
    if (prop.IsString())
        return {"'x" + prop.Name + "'"};
    const long long value = prop.GetOrd(control);
    switch (prop.Kind) {
    case tkEnumeration: {
        // The next identifier, wrapping round: with three names, the value 2 gives 0.
        const long long next = (value + 1) % static_cast<long long>(prop.EnumNames.size());
        return {prop.EnumNames[static_cast<std::size_t>(next)], next};
    }
    case tkSet:
        // A non-empty set becomes empty, and an empty one becomes the set of its first element,
        // taken as ordinal 1.
        return value ? OtherValue{"[]", 0} : OtherValue{"[" + prop.EnumNames.front() + "]", 1};
    case tkChar:
        // A char switches between '*' and '#', so the new value always differs from the old.
        return value == '*' ? OtherValue{"'#'", '#'} : OtherValue{"'*'", '*'};
    default:
        // Any other ordinal is moved up by 3, so 0 becomes 3, written as a decimal number.
        return {AnsiString(value + 3), value + 3};
    }
}

class ControlNames : public ::testing::TestWithParam<PublishedNames> {};

// Each name is on the control and is set from a form description: read
// back, the control has the value the description gave.
TEST_P(ControlNames, AreOnTheControlAndSetFromADescription)
{
    RegisterAll();
    const PublishedNames& c = GetParam();
    for (const char* name : c.names) {
        SCOPED_TRACE(name);
        // A fresh control for each name supplies the current value. The description is read into a
        // second form, so nothing carries over from one name to the next.
        TForm fresh(nullptr);
        TComponent* control = FindClass(c.control)->Create()(&fresh);
        const TPropInfo* prop = GetPropInfo(control, name);
        ASSERT_NE(prop, nullptr) << "not published";
        const OtherValue value = OtherValueOf(control, *prop);
        // Names with no generic value were still checked above to be published.
        if (value.text.IsEmpty())
            continue;
        TForm form(nullptr);
        ReadForm(&form, AnsiString("object F: TForm\n  object C: ") + c.control + "\n    " + name + " = " +
                            value.text + "\n  end\nend\n");
        TComponent* read = form.FindComponent("C");
        ASSERT_NE(read, nullptr);
        // Strings are compared without their quotes: SubString(2, Length - 2) of 'xCaption' gives
        // xCaption.
        if (prop->IsString())
            EXPECT_EQ(GetStrProp(read, name), value.text.SubString(2, value.text.Length() - 2));
        else
            EXPECT_EQ(prop->GetOrd(read), value.ordinal) << "read from " << value.text.c_str();
    }
}

// Each case is named after its control class.
INSTANTIATE_TEST_SUITE_P(Controls, ControlNames, ::testing::ValuesIn(kPublished),
                         [](const testing::TestParamInfo<PublishedNames>& info) { return std::string(info.param.control); });

}  // namespace

namespace {

// The window's bevels round the two framed edits: the frame gives up the
// room on the edges named, draws the bevel there, and keeps its inner edit
// inside what is left.
class FramedEditBevels : public ShownForm, public testing::WithParamInterface<const char*> {};

TEST_P(FramedEditBevels, AreDrawnOnTheEdgesNamedWithTheInnerEditInside)
{
    RegisterAll();
    auto* frame = static_cast<TWinControl*>(FindClass(GetParam())->Create()(form));
    frame->SetParent(form);
    frame->SetBounds(20, 20, 160, 60);
    frame->SetBevelKind(bkTile);
    // Bevels on the left and top only, 2 pixels wide, with a lowered outer bevel and no inner one.
    frame->SetBevelEdges({beLeft, beTop});
    frame->SetBevelOuter(bvLowered);
    frame->SetBevelInner(bvNone);
    frame->SetBevelWidth(2);
    form->Show();
    PumpFor(30);
    RECT window;
    GetWindowRect(frame->Handle(), &window);
    RECT client;
    GetClientRect(frame->Handle(), &client);
    POINT origin{0, 0};
    ClientToScreen(frame->Handle(), &origin);
    // The client origin sits 2 pixels inside the window's left and top edges and flush with its
    // right and bottom, so room was taken only on the named edges.
    EXPECT_EQ(origin.x - window.left, 2);
    EXPECT_EQ(origin.y - window.top, 2);
    EXPECT_EQ(window.right - (origin.x + client.right), 0) << "no bevel on the right";
    EXPECT_EQ(window.bottom - (origin.y + client.bottom), 0) << "no bevel at the bottom";
    // Reads the 2-pixel strip on the left edge, 30 pixels down; the lowered outer bevel draws it
    // in the shadow colour.
    const std::vector<COLORREF> left = ScreenPixels({window.left, window.top + 30, window.left + 2, window.top + 31});
    EXPECT_EQ(left, (std::vector<COLORREF>{GetSysColor(COLOR_3DSHADOW), GetSysColor(COLOR_3DSHADOW)}));

    TWinControl* inner = nullptr;
    // The last windowed child found is taken as the inner edit.
    for (int i = 0; i < frame->ControlCount(); ++i)
        if (auto* edit = dynamic_cast<TWinControl*>(frame->Controls(i)))
            inner = edit;
    ASSERT_NE(inner, nullptr);
    RECT edit;
    GetWindowRect(inner->Handle(), &edit);
    // Inside the frame's border, as far from each edge of the client area.
    EXPECT_GT(edit.left, origin.x);
    // Equal gaps left and right, and top and bottom, so the inner edit is centred in the client
    // area.
    EXPECT_EQ(origin.x + client.right - edit.right, edit.left - origin.x);
    EXPECT_EQ(origin.y + client.bottom - edit.bottom, edit.top - origin.y);
}

INSTANTIATE_TEST_SUITE_P(Edits, FramedEditBevels, ::testing::Values("TValidateEdit", "TKvRichEdit"));

// The validating edit's AutoSize: a line of the font, a pixel above and
// below, inside the border the style draws and the window's bevels.
struct EditHeightCase {
    const char* name;
    TKvEditBorderStyle style;
    TBevelKind bevel;
    // The value given to the font's SetHeight, negative in every case.
    int fontHeight;
    // Beyond the font's line height.
    int extra;
};

void PrintTo(const EditHeightCase& c, std::ostream* out) { *out << c.name; }

class ValidateEditAutoSize : public ShownForm, public testing::WithParamInterface<EditHeightCase> {};

TEST_P(ValidateEditAutoSize, HeightFollowsTheFontInsideTheFrame)
{
    const EditHeightCase& c = GetParam();
    auto* edit = new TValidateEdit(form);
    edit->SetParent(form);
    edit->SetBounds(20, 20, 160, 50);
    edit->fSetBorderStyle(c.style);
    edit->SetBevelKind(c.bevel);
    edit->Font()->SetHeight(c.fontHeight);
    // AutoSize is off on a new edit, so the 50 set above holds until it is switched on.
    EXPECT_EQ(edit->Height(), 50) << "off by default";
    edit->SetAutoSize(true);
    form->Show();
    PumpFor(20);
    // Outer height is the line height plus the case's extra, which covers the inner edit's 2
    // pixels and the frame.
    EXPECT_EQ(edit->Height(), edit->Font()->LineHeight() + c.extra);
    // The inner edit is one line plus one pixel above and one below.
    EXPECT_EQ(edit->InplaceEdit()->Height(), edit->Font()->LineHeight() + 2) << "a line and its margins";
}

// Subtracting the inner edit's 2 pixels leaves the frame: 6 for Normal at either font size, 4 for
// Flat, 0 with no border, and 10 for Normal with bkTile bevels, 4 more than without them.
INSTANTIATE_TEST_SUITE_P(Styles, ValidateEditAutoSize, testing::Values(
    EditHeightCase{"Normal", ebsNormal, bkNone, -11, 8},
    EditHeightCase{"NormalLargeFont", ebsNormal, bkNone, -24, 8},
    EditHeightCase{"Flat", ebsFlat, bkNone, -11, 6},
    EditHeightCase{"NoBorder", ebsNone, bkNone, -11, 2},
    EditHeightCase{"WithBevels", ebsNormal, bkTile, -11, 12}),
    [](const testing::TestParamInfo<EditHeightCase>& info) { return std::string(info.param.name); });

}  // namespace
