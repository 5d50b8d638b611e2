/*
 * Chooses a skin for each control or bare window of a skinned form, then creates and initialises
 * it. A control's choice comes from ChooseControlSkin: first its disable tag, then the Skin3rd
 * "class=kind" lines, then a fixed list of class rules where the first match wins. A window with
 * no control object goes through ChooseWindowSkin, which decides by window class and style. Each
 * decision is a TSkinChoice value: a skin kind, an init route, a sub kind and child work, which
 * Apply or ApplyHwnd runs before or after attaching. TSkinAttach walks a form's components, child
 * controls or child windows, and sends each one through AddComp or AddControlh into
 * CreateControlSkin.
 */
#include "WinSkinAttach.h"

#include <commctrl.h>

#include <initializer_list>

#include "Forms.h"
#include "WinSkinDlg.h"
#include "WinSkinForm.h"
#include "WinSubClass.h"
#include "WinSubClassBox.h"
#include "WinSubClassCheck.h"
#include "WinSubClassCombo.h"
#include "WinSubClassEdit.h"
#include "WinSubClassGlyph.h"
#include "WinSubClassHeader.h"
#include "WinSubClassLabel.h"
#include "WinSubClassMedia.h"
#include "WinSubClassPage.h"
#include "WinSubClassRange.h"
#include "WinSubClassScrollCtl.h"
#include "WinSubClassTab.h"
#include "WinSubClassTool.h"

namespace {

// A null object yields false. The test goes through InheritsFrom by class name, so subclasses of
// the named class match too.
bool Is(const TObject* object, const char* className) { return object && object->InheritsFrom(className); }

// Exact, case-sensitive comparison, so callers upper- or lower-case the class name before passing
// it.
bool NameIn(const AnsiString& name, std::initializer_list<const char*> names)
{
    for (const char* candidate : names)
        if (name == candidate)
            return true;
    return false;
}

// Sets only the kind, the skin-colour flag and the init route; every other field keeps the
// TSkinChoice default.
TSkinChoice Skin(TSkinKind kind, bool useSkinColor = false, TSkinInit init = TSkinInit::Init)
{
    TSkinChoice choice;
    choice.Kind = kind;
    choice.UseSkinColor = useSkinColor;
    choice.Init = init;
    return choice;
}

// A childKind of None together with EachChild gives the children nothing, because Attach returns
// early for kind None.
TSkinChoice WithChildren(TSkinChoice choice, TChildWork work, TSkinKind childKind = TSkinKind::None,
                         int childSubKind = 0, bool childUseSkinColor = false)
{
    choice.Children = work;
    choice.ChildKind = childKind;
    choice.ChildSubKind = childSubKind;
    choice.ChildUseSkinColor = childUseSkinColor;
    return choice;
}

// Attach and CreateControlSkin copy SubKind into the skin's Kind before its init runs.
TSkinChoice SubKind(TSkinChoice choice, int subKind)
{
    choice.SubKind = subKind;
    return choice;
}

// Callers compare the result against lower-case enum names such as "tstabs" or "dtktime".
AnsiString EnumLower(TObject* object, const char* property) { return GetEnumProperty(object, property).LowerCase(); }

// The buttons of a radio or check group of a third-party library: its own
// picture skins when the group's class is one of theirs.
TSkinChoice GroupButtons(const TAttachSettings& settings, TObject* group, TSkinKind plainKind, int pictureKind)
{
    // The choice starts empty and the two settings bits act on their own: the radio bit decides
    // the child skins and the group box bit decides the group's own skin. Both can apply at once.
    // Pos is 1-based, so "> 0" means the upper-cased class name contains "TRZ" anywhere, and then
    // the children get ObjImage with pictureKind as their sub kind.
    TSkinChoice choice;
    if (settings.SkinControls.Contains(xcRadioButton)) {
        if (group->ClassName().UpperCase().Pos("TRZ") > 0)
            choice = WithChildren(choice, TChildWork::EachChild, TSkinKind::ObjImage, pictureKind, true);
        else
            choice = WithChildren(choice, TChildWork::EachChild, plainKind);
    }
    if (settings.SkinControls.Contains(xcGroupBox)) {
        choice.Kind = TSkinKind::GroupBox;
        choice.UseSkinColor = true;
    }
    return choice;
}

// Maps the text after "=" in a Skin3rd line to a choice. Each kind is gated by one SkinControls
// bit and yields an empty choice when that bit is off. The empty choice still counts as found in
// Find3rdControl, so the class rules are not tried.
TSkinChoice ThirdPartyKind(const AnsiString& kind, const AnsiString& key, TObject* control,
                           const TAttachSettings& settings)
{
    const auto on = [&](TSkinControlType bit) { return settings.SkinControls.Contains(bit); };
    TSkinChoice none;
    if (kind == "combobox")
        return on(xcCombo) ? Skin(TSkinKind::ComBox) : none;
    if (kind == "comboboxex") {
        if (!on(xcCombo))
            return none;
        TSkinChoice choice = Skin(TSkinKind::ComBox);
        choice.ExtendedCombo = true;
        return choice;
    }
    if (kind == "edit") {
        if (!on(xcEdit))
            return none;
        TSkinChoice choice = Skin(TSkinKind::Edit);
        choice.OnlyWithBorder = true;
        return choice;
    }
    if (kind == "radiobutton")
        return on(xcRadioButton) ? Skin(TSkinKind::RadioButton) : none;
    // Both kinds set SetTransparent, so Apply writes "True" to the control's Transparent property
    // before attaching the skin.
    if (kind == "panel" || kind == "trackbar") {
        const bool panel = kind == "panel";
        if (!on(panel ? xcPanel : xcButton))
            return none;
        TSkinChoice choice = panel ? Skin(TSkinKind::Box, true) : Skin(TSkinKind::TrackBar);
        choice.SetTransparent = true;
        return choice;
    }
    if (kind == "button")
        return on(xcButton) ? Skin(TSkinKind::Button) : none;
    if (kind == "datetimepicker")
        return on(xcCombo) ? Skin(TSkinKind::DateTime) : none;
    if (kind == "mediaplayer")
        return on(xcButton) ? Skin(TSkinKind::MP) : none;
    if (kind == "bitbtn") {
        if (!on(xcButton))
            return none;
        // key carries the trailing "=", so this compares the control's lower-cased class name. A
        // control of that class whose Kind is the dropdown kind gets a menu button skin instead of
        // a bit button.
        if (key == "tcxbutton=" && EnumLower(control, "Kind") == "cxbkdropdownbutton")
            return Skin(TSkinKind::MenuButton);
        return Skin(TSkinKind::BitButton);
    }
    if (kind == "pngbitbtn" || kind == "pngspeedbutton") {
        if (!on(xcButton))
            return none;
        TSkinChoice choice = kind == "pngbitbtn" ? Skin(TSkinKind::BitButton)
                                                 : Skin(TSkinKind::SpeedButton, false, TSkinInit::InitGraphicControl);
        // PicProp names the published property the skin reads its picture from, here "PngImage"
        // for both classes.
        choice.PicProp = "PngImage";
        return choice;
    }
    if (kind == "menubtn")
        return on(xcButton) ? Skin(TSkinKind::MenuButton) : none;
    if (kind == "speedbutton")
        return on(xcSpeedButton) ? Skin(TSkinKind::SpeedButton, false, TSkinInit::InitGraphicControl) : none;
    // Tabs need the tab bit and also a non-empty tab map in the skin data (HasTabs).
    if (kind == "tab")
        return on(xcTab) && settings.HasTabs ? Skin(TSkinKind::Tab) : none;
    if (kind == "progress")
        return on(xcProgress) ? Skin(TSkinKind::Progress) : none;
    if (kind == "scrollbar")
        return on(xcScrollbar) ? WithChildren(Skin(TSkinKind::Scrollbar, false, TSkinInit::InitScrollbar),
                                              TChildWork::ChildrenAfter)
                               : none;
    if (kind == "singlescrollbar")
        return on(xcScrollbar) ? SubKind(Skin(TSkinKind::Scrollbar, false, TSkinInit::InitScrollbar), 1) : none;
    // The control itself gets no skin (Kind None). Apply then skins its scroll bar children and
    // its scrolling children one by one.
    if (kind == "embedscrollbar")
        return on(xcScrollbar) ? WithChildren(none, TChildWork::EmbeddedScrollBars) : none;
    // Ungated by any bit: the control gets no skin, and its child controls are walked through
    // AddComp first.
    if (kind == "container")
        return WithChildren(none, TChildWork::ChildrenFirst);
    if (kind == "groupbox")
        return on(xcGroupBox) ? Skin(TSkinKind::GroupBox, true) : none;
    if (kind == "advpagecontrol")
        return on(xcTab) ? SubKind(Skin(TSkinKind::AdvPage, true), 4) : none;
    // Gated here by the group box bit, while GroupButtons tests the radio and group box bits again
    // on its own.
    if (kind == "radiogroup")
        return on(xcGroupBox) ? GroupButtons(settings, control, TSkinKind::RadioButton, 2) : none;
    if (kind == "checkgroup")
        return on(xcPanel) ? GroupButtons(settings, control, TSkinKind::CheckBox, 1) : none;
    if (kind == "checkbox")
        return on(xcCheckBox) ? Skin(TSkinKind::CheckBox) : none;
    // "nil" and any text the list does not know: no skin.
    return none;
}

// The class rules, in their order; the first that applies decides.
TSkinChoice ClassRules(TObject* control, DWORD style, const TAttachSettings& settings)
{
    const auto on = [&](TSkinControlType bit) { return settings.SkinControls.Contains(bit); };
    // Upper-cased for the exact NameIn and == comparisons. The Is tests go by inheritance instead,
    // so a rule placed earlier shadows a later one for subclasses.
    const AnsiString name = control->ClassName().UpperCase();
    // Every tab rule needs both the tab bit and a tab map in the skin.
    const bool tabs = settings.HasTabs && on(xcTab);
    TSkinChoice none;

    // A tab control that is not a page control gets sub kind 2. A page control gets the Tab skin
    // when its Style is tsTabs and the button-tab skin for any other style.
    if (Is(control, "TCustomTabControl") && tabs) {
        if (!Is(control, "TPageControl"))
            return SubKind(Skin(TSkinKind::Tab), 2);
        return Skin(EnumLower(control, "Style") == "tstabs" ? TSkinKind::Tab : TSkinKind::TabBtn);
    }
    // Only with FrameFlag set. The choice has no kind; Apply sends it to AttachToolWindow, which
    // skins the button only when it has a menu item.
    if (Is(control, "TToolButton") && settings.FrameFlag) {
        none.ToolButtonMenu = true;
        return none;
    }
    // No kind either: Apply routes it to AttachToolWindow, which attaches a TSkinCoolBar.
    if (Is(control, "TCoolBar") && on(xcToolbar)) {
        none.CoolBarBands = true;
        return none;
    }
    if (name == "TTABSET" && tabs)
        return Skin(TSkinKind::Tab31);
    if (Is(control, "TTabSheet") && tabs)
        return Skin(TSkinKind::TabSheet);
    if (name == "TTABBEDNOTEBOOK" && tabs)
        return Skin(TSkinKind::Tab);
    // No skin of its own; its child controls are walked first.
    if (name == "TMVCPANEL")
        return WithChildren(none, TChildWork::ChildrenFirst);
    if (Is(control, "THeaderControl") && on(xcPanel))
        return Skin(TSkinKind::Header);
    if (Is(control, "TCustomCheckBox") && on(xcCheckBox))
        return Skin(TSkinKind::CheckBox);
    if (Is(control, "TTrackBar") && on(xcTrackBar))
        return Skin(TSkinKind::TrackBar);
    if (NameIn(name, {"TUPDOWN", "TSPINBUTTON"}) && on(xcSpin))
        return Skin(TSkinKind::UpDown);
    if (name == "TMEDIAPLAYER" && on(xcButton))
        return Skin(TSkinKind::MP);
    // Placed before the TCustomGroupBox rule, so a radio group gets a coloured group box with a
    // radio skin on each child. With the radio bit off it falls through to the plain group box
    // rule, provided the panel bit is on.
    if (Is(control, "TCustomRadioGroup") && on(xcRadioButton))
        return WithChildren(Skin(TSkinKind::GroupBox, true), TChildWork::EachChild, TSkinKind::RadioButton);
    // The navigator's own box is attached first, then each child goes through AddComp and so
    // through the full rules.
    if (name == "TDBNAVIGATOR" && on(xcPanel))
        return WithChildren(Skin(TSkinKind::Box, true), TChildWork::EachChildByRules);
    // These check and radio classes share ObjImage and differ only by sub kind 1, 2 or 3.
    if (NameIn(name, {"TRZDBCHECKBOX", "TRZCHECKBOX"}) && on(xcCheckBox))
        return SubKind(Skin(TSkinKind::ObjImage, true), 1);
    if (NameIn(name, {"TRZRADIOBUTTON", "TRZDBRADIOBUTTON"}) && on(xcRadioButton))
        return SubKind(Skin(TSkinKind::ObjImage, true), 2);
    if (NameIn(name, {"TCXDBCHECKBOX", "TCXCHECKBOX"}) && on(xcCheckBox))
        return SubKind(Skin(TSkinKind::ObjImage, true), 3);
    if (Is(control, "TCustomGroupBox") && on(xcPanel))
        return WithChildren(Skin(TSkinKind::GroupBox), TChildWork::ChildrenFirst);
    if (Is(control, "TRadioButton") && on(xcRadioButton))
        return Skin(TSkinKind::RadioButton);
    if (Is(control, "TToolBar") && on(xcToolbar)) {
        TSkinChoice choice = Skin(TSkinKind::Box);
        choice.ToolBar = true;
        return choice;
    }
    if (Is(control, "TCustomStatusBar") && on(xcStatusBar))
        return Skin(TSkinKind::StatusBar);
    if (Is(control, "TProgressBar") && on(xcProgress))
        return Skin(TSkinKind::Progress);
    if (Is(control, "TScrollBar") && on(xcScrollbar))
        return Skin(TSkinKind::ScControl, false, TSkinInit::ScControlInitScrollbar);
    // The ComBox choice is the same as the next rule's; this one catches the class by name before
    // any inheritance test.
    if (name == "TTNTCOMBOBOX" && on(xcCombo))
        return Skin(TSkinKind::ComBox);
    if (Is(control, "TCustomComboBox") && on(xcCombo))
        return Skin(TSkinKind::ComBox);
    // An up-down picker, or one showing a time, looks like an edit and gets the Edit skin; any
    // other picker gets DateTime.
    if (Is(control, "TDateTimePicker") && on(xcEdit)) {
        const bool upDown =
            EnumLower(control, "DateMode") == "dmupdown" || EnumLower(control, "Kind") == "dtktime";
        return Skin(upDown ? TSkinKind::Edit : TSkinKind::DateTime);
    }
    // One shared choice for the rich edits, the grids and the scrolling controls below.
    const TSkinChoice scrolling = Skin(TSkinKind::Scrollbar, false, TSkinInit::InitScrollbar);
    if (NameIn(name, {"TRICHEDIT", "TWWDBRICHEDIT", "TDXDBMEMO"}) && on(xcScrollbar))
        return scrolling;
    // Returns even when the bit is off, so a bit button never falls through to a later, more
    // general rule such as TButton.
    if (Is(control, "TBitBtn"))
        return on(xcBitBtn) ? Skin(TSkinKind::BitButton) : none;
    if (Is(control, "TSpeedButton") && on(xcSpeedButton))
        return Skin(TSkinKind::SpeedButton, false, TSkinInit::InitGraphicControl);
    if (Is(control, "TCustomPanel") && on(xcPanel))
        return WithChildren(Skin(TSkinKind::Box, true), TChildWork::ChildrenFirst);
    if (NameIn(name, {"TDXTREELIST", "TDXDBTREELIST", "TDXDBGRID"}) && on(xcScrollbar))
        return scrolling;
    if (Is(control, "TCustomListView") && on(xcScrollbar))
        return Skin(TSkinKind::ListView, false, TSkinInit::InitScrollbar);
    // IsScrollControl uses the style passed in, which is 0 for a control without a handle, so only
    // its other tests can match such a control.
    if ((Is(control, "TCustomMemo") || Is(control, "TCustomGrid") || IsScrollControl(control, style)) &&
        on(xcScrollbar))
        return scrolling;
    if (Is(control, "TButton") && on(xcButton))
        return Skin(TSkinKind::Button);
    if (Is(control, "TCustomEdit") && on(xcEdit))
        return Skin(TSkinKind::Edit);
    // A label stands on the skin's face wherever it is placed; it takes
    // the face's colours from its skin.
    if (Is(control, "TLabel"))
        return Skin(TSkinKind::Label, false, TSkinInit::InitGraphicControl);
    // Outside these two classes, frames walk their owned components with no skin of their own, and
    // forms get a coloured box and then walk their components. For the two classes the NumButtons
    // count decides: 1 gives a combo skin, 0 gives an edit skin through Inithwnd, and any other
    // count gives nothing.
    if (!NameIn(name, {"TDCEDIT", "TDCDBEDIT"})) {
        if (Is(control, "TCustomFrame"))
            return WithChildren(none, TChildWork::Components);
        if (Is(control, "TCustomForm"))
            return WithChildren(Skin(TSkinKind::Box, true), TChildWork::Components);
        return none;
    }
    const int buttons = GetIntProperty(control, "NumButtons");
    if (buttons == 1 && on(xcCombo))
        return Skin(TSkinKind::ComBox);
    if (buttons == 0 && on(xcEdit))
        return Skin(TSkinKind::Edit, false, TSkinInit::Inithwnd);
    return none;
}

}  // namespace

// Read once; later changes to the skin data do not reach a TSkinAttach built earlier. HasTabs is
// false when Tabs or its Map is missing, or when the map is empty.
TAttachSettings TAttachSettings::From(TSkinData* data, bool frameFlag)
{
    TAttachSettings settings;
    settings.SkinControls = data->SkinControls();
    settings.DisableTag = data->DisableTag();
    settings.Skin3rd = data->Skin3rd();
    settings.HasTabs = data->Tabs && data->Tabs->Map && !data->Tabs->Map->Empty();
    settings.FrameFlag = frameFlag;
    return settings;
}

// Only windowed controls qualify. A match comes from scroll styles in the current window style, a
// published ScrollBars value other than ssNone on a self-drawn control, or inheritance from one of
// the listed classes.
bool IsScrollControl(const TObject* control, DWORD style)
{
    if (!Is(control, "TWinControl"))
        return false;
    if (style & (WS_HSCROLL | WS_VSCROLL))
        return true;
    // A control that draws itself and publishes its bars (the log view)
    // takes the bar out of its style while its content fits, as it is
    // when the skin attaches to it empty.
    if (Is(control, "TCustomControl") && IsPublishedProp(control, "ScrollBars") &&
        GetOrdProp(const_cast<TObject*>(control), "ScrollBars") != ssNone)
        return true;
    // Tested by inheritance, so subclasses of these classes also count as scrolling controls.
    for (const char* name : {"TListBox", "TMemo", "TCustomListBox", "TCustomTreeView", "TScrollBox"})
        if (Is(control, name))
            return true;
    return false;
}

// Both the line and the key are lower-cased, so the match ignores case, and the line must begin
// with "classname=" (Pos == 1). The first such line wins. For "TMyEdit=Edit", key is "tmyedit=" (8
// characters), SubString(9, 50) gives "edit", and the choice becomes an Edit skin. An empty kind
// returns false, so the class rules apply after all. The kind text is cut at 50 characters.
bool Find3rdControl(TObject* control, const TAttachSettings& settings, TSkinChoice& choice)
{
    if (!settings.Skin3rd)
        return false;
    const AnsiString key = control->ClassName().LowerCase() + "=";
    for (int i = 0; i < settings.Skin3rd->Count(); ++i) {
        const AnsiString line = settings.Skin3rd->Strings(i).LowerCase();
        if (line.Pos(key) != 1)
            continue;
        const AnsiString kind = line.SubString(key.Length() + 1, 50);
        if (kind.IsEmpty())
            return false;
        choice = ThirdPartyKind(kind, key, control, settings);
        return true;
    }
    return false;
}

TSkinChoice ChooseControlSkin(TObject* control, DWORD style, const TAttachSettings& settings)
{
    TSkinChoice choice;
    // The tag test applies to components only. A disabled control gets just the Disable flag, so
    // Apply sends it to DisableControl and attaches nothing.
    if (auto* component = dynamic_cast<TComponent*>(control); component && component->Tag() == settings.DisableTag) {
        choice.Disable = true;
        return choice;
    }
    if (Find3rdControl(control, settings, choice))
        return choice;
    // These classes get an empty choice, bypassing the class rules altogether.
    if (NameIn(control->ClassName().UpperCase(), {"TDBCOMBOBOXEH", "TFRDESIGNERPAGE", "TFRPBOX"}))
        return choice;
    return ClassRules(control, style, settings);
}

// Every choice made here uses the Inithwnd route, including the empty one, since there is no
// control object. The class name is lower-cased first.
TSkinChoice ChooseWindowSkin(const AnsiString& windowClass, DWORD style, TSkinControlTypes skinControls)
{
    const auto on = [&](TSkinControlType bit) { return skinControls.Contains(bit); };
    const AnsiString name = windowClass.LowerCase();
    const auto bare = [](TSkinKind kind) { return Skin(kind, false, TSkinInit::Inithwnd); };
    TSkinChoice none;
    none.Init = TSkinInit::Inithwnd;

    if (name == "button") {
        // Picture buttons and group boxes keep their look; the split and
        // command-link types and owner-drawn buttons are drawn by no skin.
        if (style & BS_BITMAP)
            return none;
        // BS_TYPEMASK keeps the button type bits alone; any type not listed (group box,
        // owner-drawn, split, command link) gets nothing.
        switch (style & BS_TYPEMASK) {
        case BS_PUSHBUTTON:
        case BS_DEFPUSHBUTTON:
        case BS_USERBUTTON:
            return on(xcButton) ? bare(TSkinKind::Button) : none;
        case BS_CHECKBOX:
        case BS_AUTOCHECKBOX:
        case BS_3STATE:
        case BS_AUTO3STATE:
            return on(xcCheckBox) ? bare(TSkinKind::CheckBox) : none;
        case BS_RADIOBUTTON:
        case BS_AUTORADIOBUTTON:
            return on(xcRadioButton) ? bare(TSkinKind::RadioButton) : none;
        default:
            return none;
        }
    }
    // The low two style bits hold the combo type; a simple combo, whose list is always shown, is
    // not skinned.
    if (name == "combobox")
        return on(xcCombo) && (style & 3) != CBS_SIMPLE ? bare(TSkinKind::ComBox) : none;
    // The skin goes on the extended combo's top child window, because ApplyHwnd swaps in
    // GetTopWindow for TopChildWindow.
    if (name == "comboboxex32")
        return on(xcCombo) ? WithChildren(bare(TSkinKind::ComBox), TChildWork::TopChildWindow) : none;
    // Only a scroll bar with the size-grip style gets a skin, as a Sizer; ordinary scroll bars are
    // left alone.
    if (name == "scrollbar")
        return style & SBS_SIZEGRIP ? bare(TSkinKind::Sizer) : none;
    // For the system dialog class, a dialog with WS_TABSTOP gets nothing. Any other dialog has its
    // child windows walked first and then gets a BoxH skin.
    if (name == "#32770")
        return style & WS_TABSTOP ? none : WithChildren(bare(TSkinKind::BoxH), TChildWork::WindowsFirst);
    // These panels get no skin, only the button-face colour. All of them except the silent-paint
    // panel have their child windows walked first.
    if (NameIn(name, {"tpanel", "ttntpanel.unicodeclass", "ttntsilentpaintpanel.unicodeclass", "tsilentpaintpanel"})) {
        TSkinChoice choice = name == "tsilentpaintpanel" ? none : WithChildren(none, TChildWork::WindowsFirst);
        choice.BackgroundColour = true;
        return choice;
    }
    if (name == "tcheckbox")
        return on(xcCheckBox) ? bare(TSkinKind::CheckBox) : none;
    if (name == "tcombobox")
        return on(xcCombo) ? bare(TSkinKind::ComBox) : none;
    if (name == "tbutton")
        return on(xcButton) ? bare(TSkinKind::Button) : none;
    if (name == "tprogressbar")
        return bare(TSkinKind::Progress);
    // An owner-drawn tab control is left to its owner.
    if (name == "systabcontrol32")
        return on(xcTab) && !(style & TCS_OWNERDRAWFIXED) ? bare(TSkinKind::Tab) : none;
    if (name == "toolbarwindow32")
        return bare(TSkinKind::BoxH);
    if (name == "edit")
        return on(xcEdit) ? bare(TSkinKind::Edit) : none;
    return none;
}

// ---- the factory -----------------------------------------------------------------------------

namespace {

// A skin of class Skin on the control (its owner) through Init, or on a
// bare window through Inithwnd.
template <class Skin>
Skin* Attach(Skin* skin, const TSkinChoice& choice, HWND window, const TAttachContext& context)
{
    // Sub kind goes into the skin before init. Init routes other than Inithwnd and
    // InitGraphicControl, such as InitScrollbar, fall to plain Init here.
    return AttachHeld(skin, [&] {
        skin->Kind = choice.SubKind;
        if (choice.Init == TSkinInit::Inithwnd)
            skin->Inithwnd(window, context.Data, context.Canvas, context.SkinForm);
        else if (choice.Init == TSkinInit::InitGraphicControl)
            skin->InitGraphicControl(context.SkinForm, context.Data, context.Canvas);
        else
            skin->Init(context.SkinForm, context.Data, context.Canvas, choice.UseSkinColor);
    });
}

// Builds the skin class around the control; control is null when the skin goes on a bare window.
template <class Skin>
Skin* Attached(const TSkinChoice& choice, TControl* control, HWND window, const TAttachContext& context)
{
    return Attach(new Skin(control), choice, window, context);
}

}  // namespace

// Maps a kind to its skin class. Kind None and any unlisted kind return nullptr. Callers in this
// file ignore the returned skin.
TSkinControl* CreateControlSkin(const TSkinChoice& choice, TControl* control, HWND window,
                                const TAttachContext& context)
{
    switch (choice.Kind) {
    case TSkinKind::Button:
        return Attached<TSkinButton>(choice, control, window, context);
    case TSkinKind::BitButton: {
        auto* skin = new TSkinBitButton(control);
        skin->PicProp = choice.PicProp;
        return Attach(skin, choice, window, context);
    }
    case TSkinKind::MenuButton:
        return Attached<TSkinMenuButton>(choice, control, window, context);
    case TSkinKind::Edit:
        return Attached<TSkinEdit>(choice, control, window, context);
    case TSkinKind::DateTime:
        return Attached<TSkinDateTime>(choice, control, window, context);
    case TSkinKind::ComBox: {
        auto* skin = new TSkinComBox(control);
        skin->ExtendedCombo = choice.ExtendedCombo;
        return Attach(skin, choice, window, context);
    }
    case TSkinKind::Header:
        return Attached<TSkinHeader>(choice, control, window, context);
    case TSkinKind::MP:
        return Attached<TSkinMP>(choice, control, window, context);
    case TSkinKind::TabSheet:
        return Attached<TSkinTabSheet>(choice, control, window, context);
    case TSkinKind::TabBtn:
        return Attached<TSkinTabBtn>(choice, control, window, context);
    case TSkinKind::AdvPage:
        return Attached<TSkinAdvPage>(choice, control, window, context);
    case TSkinKind::Sizer:
        return Attached<TSkinSizer>(choice, control, window, context);
    case TSkinKind::BoxH:
        return Attached<TSkinBoxH>(choice, control, window, context);
    case TSkinKind::Tab:
        return Attached<TSkinTab>(choice, control, window, context);
    case TSkinKind::Tab31:
        return Attached<TSkinTab31>(choice, control, window, context);
    case TSkinKind::UpDown:
        return Attached<TSkinUpDown>(choice, control, window, context);
    case TSkinKind::Progress:
        return Attached<TSkinProgress>(choice, control, window, context);
    case TSkinKind::TrackBar:
        return Attached<TSkinTrackBar>(choice, control, window, context);
    case TSkinKind::CheckBox:
        return Attached<TSkinCheckBox>(choice, control, window, context);
    case TSkinKind::RadioButton:
        return Attached<TSkinRadioButton>(choice, control, window, context);
    case TSkinKind::GroupBox:
        return Attached<TSkinGroupBox>(choice, control, window, context);
    // The ToolBar flag turns a plain Box choice into a TSkinToolBar.
    case TSkinKind::Box:
        if (choice.ToolBar)
            return Attached<TSkinToolBar>(choice, control, window, context);
        return Attached<TSkinBox>(choice, control, window, context);
    case TSkinKind::StatusBar:
        return Attached<TSkinStatusBar>(choice, control, window, context);
    case TSkinKind::ObjImage:
        return Attached<TSkinObjImage>(choice, control, window, context);
    case TSkinKind::Scrollbar:
    // Scroll skins need a windowed control, so a bare window (control null) gets nothing. Whatever
    // init route the choice names, InitScrollbar is always used.
    case TSkinKind::ListView: {
        auto* windowed = dynamic_cast<TWinControl*>(control);
        if (!windowed)
            return nullptr;
        TSkinScrollbar* skin = choice.Kind == TSkinKind::ListView ? new TSkinListView(windowed)
                                                                   : new TSkinScrollbar(windowed);
        return AttachHeld(skin, [&] {
            skin->Kind = choice.SubKind;
            skin->InitScrollbar(windowed, context.Data, context.Canvas, context.SkinForm);
        });
    }
    // Unlike the scroll bar case, no sub kind is copied into this skin.
    case TSkinKind::ScControl: {
        auto* windowed = dynamic_cast<TWinControl*>(control);
        if (!windowed)
            return nullptr;
        auto* skin = new TSkinScControl(windowed);
        return AttachHeld(skin, [&] { skin->InitScrollbar(windowed, context.Data, context.Canvas, context.SkinForm); });
    }
    case TSkinKind::SpeedButton: {
        auto* skin = new TSkinSpeedButton(control);
        skin->PicProp = choice.PicProp;
        return Attach(skin, choice, window, context);
    }
    case TSkinKind::Label:
        return Attached<TSkinLabel>(choice, control, window, context);
    default:
        return nullptr;
    }
}

// ---- carrying the choices out ------------------------------------------------------------------

namespace {

// Returns 0 for graphic controls and for windowed controls whose handle does not exist yet; it
// never creates a handle.
DWORD StyleOf(TControl* control)
{
    auto* windowed = dynamic_cast<TWinControl*>(control);
    if (!windowed || !windowed->HandleAllocated())
        return 0;
    return static_cast<DWORD>(GetWindowLongPtrW(windowed->Handle(), GWL_STYLE));
}

// The buffer holds 100 characters plus the terminator, so longer class names are cut. On failure
// the name stays empty, which matches no window rule.
AnsiString ClassOfWindow(HWND window)
{
    char name[101] = {};
    GetClassNameA(window, name, sizeof name);
    return name;
}

}  // namespace

// The context and settings are fixed here for the object's whole life.
TSkinAttach::TSkinAttach(TWinSkinFormBase& skinForm) : skinForm_(skinForm)
{
    context_.SkinForm = &skinForm;
    context_.Data = skinForm.SkinData;
    context_.Canvas = skinForm.ControlCanvas();
    settings_ = TAttachSettings::From(skinForm.SkinData, skinForm.FrameFlag());
}

// Skins of deleted controls are dropped first, so they are not mistaken for skins of the controls
// about to be walked.
bool TSkinAttach::InitControls(TWinControl* form)
{
    skinForm_.DeleteSkinDeleted();
    return InitControlA(form);
}

// Walks owned components, not parented controls. The first AddComp that fails stops the walk and
// returns false, and the popup menus are then never switched.
bool TSkinAttach::InitControlA(TWinControl* container)
{
    // Attaching may add components (skins are owned by their controls):
    // walk a copy.
    std::vector<TControl*> controls;
    for (int i = 0; i < container->ComponentCount(); ++i)
        if (auto* control = dynamic_cast<TControl*>(container->Components(i)))
            controls.push_back(control);
    for (TControl* control : controls)
        if (!AddComp(control, container))
            return false;
    // Popup menus are switched only for a TWinSkinForm and only with the popup menu bit on.
    if (auto* formSkin = dynamic_cast<TWinSkinForm*>(&skinForm_);
        formSkin && settings_.SkinControls.Contains(xcPopupMenu))
        formSkin->SwitchPopupMenus(container, true);
    return true;
}

// Walks parented children rather than owned components, copied first for the same reason as
// InitControlA.
bool TSkinAttach::InitChildCtrl(TWinControl* container)
{
    std::vector<TControl*> children;
    for (int i = 0; i < container->ControlCount(); ++i)
        children.push_back(container->Controls(i));
    for (TControl* child : children)
        if (!AddComp(child, container))
            return false;
    return true;
}

// A control counts as skinned when a listed skin has it, or when it answers 1 to CN_SkinQuery. A
// windowed control without a handle counts as unskinned without being asked.
bool TSkinAttach::FindSkinComp(TControl* control) const
{
    if (!control)
        return false;
    for (TSkinControl* skin : skinForm_.ControlSkins())
        if (skin->Control() == control)
            return true;
    if (auto* windowed = dynamic_cast<TWinControl*>(control); windowed && !windowed->HandleAllocated())
        return false;
    return control->Perform(CN_SkinQuery) == 1;
}

// Only for containers whose class name contains "radiogroup" or "checkgroup". Their children get
// the disable tag, so AddComp and ChooseControlSkin later disable them as well. Any other disabled
// control is simply left without a skin.
void TSkinAttach::DisableControl(TControl* control)
{
    auto* container = dynamic_cast<TWinControl*>(control);
    if (!container || container->ControlCount() == 0)
        return;
    const AnsiString name = control->ClassName().LowerCase();
    if (name.Pos("radiogroup") == 0 && name.Pos("checkgroup") == 0)
        return;
    for (int i = 0; i < container->ControlCount(); ++i)
        container->Controls(i)->SetTag(settings_.DisableTag);
}

// Skins the edit only when its window is larger than its client area, i.e. it has a border.
// GetClientRect starts at 0,0, so right and bottom are the client width and height. A 100x20
// window with a 96x16 client area gets a skin; one whose client area is also 100x20 does not.
void TSkinAttach::DoSkinEdit(TWinControl* control)
{
    RECT window{};
    RECT client{};
    const HWND handle = control->Handle();
    if (!GetWindowRect(handle, &window) || !GetClientRect(handle, &client))
        return;
    if (window.right - window.left == client.right && window.bottom - window.top == client.bottom)
        return;
    CreateControlSkin(Skin(TSkinKind::Edit), control, handle, context_);
}

// Order: disable tag, then skip when unparented or already skinned, then make sure a handle
// exists. After that, the program's OnSkinControl handler takes over when set; otherwise the
// built-in choice is applied. False comes back only when a callout or a child walk fails, and it
// stops every walk above.
bool TSkinAttach::AddComp(TControl* control, TWinControl*)
{
    if (control->Tag() == settings_.DisableTag) {
        DisableControl(control);
        return true;
    }
    if (!control->Parent() || FindSkinComp(control))
        return true;
    if (auto* windowed = dynamic_cast<TWinControl*>(control)) {
        // A control whose handle cannot be created is skipped and counts as success.
        try {
            windowed->HandleNeeded();
        } catch (...) {
            return true;
        }
    }
    // When a handler is assigned, the built-in rules are not used for any control. A handler that
    // returns no skin leaves the control unskinned.
    if (TSkinData* data = context_.Data; data->OnSkinControl) {
        TComponent* skinned = nullptr;
        TWinSkinFormBase* const skinForm = &skinForm_;
        // A failed callout returns false, so the whole walk stops.
        if (!skinForm_.CallOut([&] {
                data->OnSkinControl(skinForm, data, control->Parent(), control, control->ClassName().UpperCase(),
                                    skinned);
            }))
            return false;
        if (auto* skin = dynamic_cast<TSkinControl*>(skinned)) {
            const auto& listed = skinForm_.ControlSkins();
            // Only a skin not listed yet is initialised; a listed one is taken as already
            // attached.
            if (std::find(listed.begin(), listed.end(), skin) == listed.end()) {
                // The program's skin calls out while it attaches, as ours do.
                if (!skinForm_.CallOut([&] {
                        (void)AttachHeld(skin, [&] { skin->Init(&skinForm_, data, context_.Canvas, skin->UseSkinColor()); });
                    }))
                    return false;
                // After the program's skin attaches to a panel, the panel's children are walked so
                // that they get skins too.
                if (Is(control, "TCustomPanel"))
                    return InitChildCtrl(static_cast<TWinControl*>(control));
            }
        }
        return true;
    }
    return Apply(ChooseControlSkin(control, StyleOf(control), settings_), control);
}

// An OnlyWithBorder choice never reaches the factory directly: it goes through DoSkinEdit, which
// attaches an Edit skin only to a bordered window. A graphic control has no handle, so window is
// null for it.
TSkinControl* TSkinAttach::Attach(const TSkinChoice& choice, TControl* control)
{
    if (choice.Kind == TSkinKind::None)
        return nullptr;
    if (choice.OnlyWithBorder) {
        if (auto* windowed = dynamic_cast<TWinControl*>(control))
            DoSkinEdit(windowed);
        return nullptr;
    }
    auto* windowed = dynamic_cast<TWinControl*>(control);
    const HWND window = windowed ? windowed->Handle() : nullptr;
    return CreateControlSkin(choice, control, window, context_);
}

// Order: disable, tool windows, transparency, child work that must come first, the control's own
// skin, then child work that must come after. The EachChild and EmbeddedScrollBars walks ignore
// attach results; only InitChildCtrl, AddComp and InitControlA can make Apply return false.
bool TSkinAttach::Apply(const TSkinChoice& choice, TControl* control)
{
    if (choice.Disable) {
        DisableControl(control);
        return true;
    }
    if (choice.ToolButtonMenu || choice.CoolBarBands) {
        AttachToolWindow(choice, control);
        return true;
    }
    if (choice.SetTransparent)
        SetProperty(control, "Transparent", "True");
    auto* container = dynamic_cast<TWinControl*>(control);
    // Builds a fresh copy on each call; a graphic control (container null) yields an empty list.
    auto children = [&] {
        std::vector<TControl*> list;
        for (int i = 0; container && i < container->ControlCount(); ++i)
            list.push_back(container->Controls(i));
        return list;
    };
    switch (choice.Children) {
    case TChildWork::ChildrenFirst:
        if (!InitChildCtrl(container))
            return false;
        break;
    case TChildWork::EachChild:
        // Children already skinned are skipped. The rest get the parent's child kind directly
        // through Attach, so their own tags, the Skin3rd lines and the program's handler are not
        // consulted.
        for (TControl* child : children())
            if (!FindSkinComp(child)) {
                TSkinChoice childChoice = Skin(choice.ChildKind, choice.ChildUseSkinColor);
                childChoice.SubKind = choice.ChildSubKind;
                Attach(childChoice, child);
            }
        break;
    case TChildWork::EmbeddedScrollBars:
        for (TControl* child : children()) {
            if (FindSkinComp(child))
                continue;
            if (Is(child, "TScrollBar"))
                Attach(Skin(TSkinKind::ScControl, false, TSkinInit::ScControlInitScrollbar), child);
            else if (IsScrollControl(child, StyleOf(child)))
                Attach(Skin(TSkinKind::Scrollbar, false, TSkinInit::InitScrollbar), child);
        }
        break;
    default:
        break;
    }
    // Kind None attaches nothing here, so container-only choices just run their child work.
    Attach(choice, control);
    switch (choice.Children) {
    case TChildWork::ChildrenAfter:
        return InitChildCtrl(container);
    case TChildWork::EachChildByRules:
        // Each child is sent through AddComp; its container argument is unused.
        for (TControl* child : children())
            if (!AddComp(child, nullptr))
                return false;
        return true;
    case TChildWork::Components:
        return InitControlA(container);
    default:
        return true;
    }
}

// A cool bar always gets a skin. A tool button gets one only when its MenuItem property holds a
// menu item; without one nothing is attached.
void TSkinAttach::AttachToolWindow(const TSkinChoice& choice, TControl* control)
{
    TSkinControl* skin = nullptr;
    if (choice.CoolBarBands)
        skin = new TSkinCoolBar(control);
    else if (GetObjProp(control, "MenuItem", &TMenuItem::StaticClassInfo()))
        skin = new TSkinToolButton(control);
    if (skin)
        (void)AttachHeld(skin, [&] { skin->Init(context_.SkinForm, context_.Data, context_.Canvas, false); });
}

// Visits direct children only. Deeper windows are reached when a child's choice asks for
// WindowsFirst, which calls back in here. Top-level and owned windows are skipped by the WS_CHILD
// test.
void TSkinAttach::InitHwndControls(HWND parent)
{
    for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (GetWindowLongPtrW(child, GWL_STYLE) & WS_CHILD)
            AddControlh(child);
}

// Only a window that belongs to a known control gets the colour; a plain window is left as it is.
void TSkinAttach::SetBackgroundOf(HWND window)
{
    if (TWinControl* control = FindControl(window))
        control->SetColor(context_.Data->Colors[csButtonFace]);
}

// A null window, or one that already has a skin, is left alone.
void TSkinAttach::AddControlh(HWND window)
{
    if (!window || skinForm_.Lookupcontrol(window))
        return;
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE));
    ApplyHwnd(ChooseWindowSkin(ClassOfWindow(window), style, settings_.SkinControls), window);
}

// Children come before the window's own skin. For TopChildWindow the skin moves to the top child,
// and nothing is attached when that child is missing, when the kind is None, or when the window is
// already skinned.
void TSkinAttach::ApplyHwnd(const TSkinChoice& choice, HWND window)
{
    if (choice.Children == TChildWork::WindowsFirst)
        InitHwndControls(window);
    if (choice.BackgroundColour)
        SetBackgroundOf(window);
    if (choice.Children == TChildWork::TopChildWindow)
        window = GetTopWindow(window);
    if (window && choice.Kind != TSkinKind::None && !skinForm_.Lookupcontrol(window))
        CreateControlSkin(choice, nullptr, window, context_);
}

// Searches from the newest skin backwards and handles only the first skin on the old window. That
// skin is removed and freed, and then the control goes through AddComp again. A window skin (no
// control) is just dropped. With no matching skin, nothing happens and the result is true.
bool TSkinAttach::WMReCreateWnd(HWND oldWindow)
{
    const auto& listed = skinForm_.ControlSkins();
    for (auto it = listed.rbegin(); it != listed.rend(); ++it) {
        TSkinControl* skin = *it;
        if (skin->Handle() != oldWindow)
            continue;
        TControl* control = skin->Control();
        skinForm_.DeleteControl(skin);
        TSkinControl::Free(skin);
        // The children's windows went with it: their skins go too, so that
        // attaching the control walks into its children again.
        skinForm_.DeleteSkinDeleted();
        return !control || AddComp(control, control->Parent());
    }
    return true;
}
