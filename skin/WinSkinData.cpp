/*
 * Holds one skin: a package stream with an ini text and pictures, read into element records the
 * drawing code uses, plus the published settings and the calls that ask the skin manager to
 * install, re-apply or remove skins. A load goes ReadData, LoadFromFile or LoadFromStream, then
 * OpenPackage, which opens the package and finds its ini, then LoadOpened. LoadOpened lends the
 * reader, ini, work stream and section list to the Read methods through OpenLoad, only while
 * LoadFromIni runs. LoadFromIni reads the elements, fixes frame counts, keeps margins within the
 * pictures and builds the derived pictures, in an order that later steps depend on. The optional
 * user32 entry points are looked up once at start-up and wrapped so callers can test whether they
 * exist.
 */
#include "WinSkinData.h"

#include <windows.h>

#include <algorithm>

#include "Dialogs.h"
#include "FormReader.h"
#include "Forms.h"
#include "ImgUtil.h"
#include "SkinLimits.h"
#include "TypInfo.h"
#include "WinSkinAttach.h"
#include "WinSkinDlg.h"
#include "WinSkinForm.h"
#include "WinSkinIni.h"
#include "WinSkinStore.h"

// The flags are defined after WinVersion in this file, so they are made
// from it.
unsigned WinVersion = GetVersion();
// Tnt_DrawTextW reads this flag to choose between DrawTextW and an ANSI conversion passed to
// DrawTextA.
bool Win32PlatformIsUnicode = WinNT();
bool IsVista = WinMajorVersion() != 6;

PLATFORM_CLASS_INFO(TDataSkinObject, TObject)
PLATFORM_CLASS_INFO(TDataSkinBorder, TDataSkinObject)
PLATFORM_CLASS_INFO(TDataSkinTitle, TDataSkinObject)
PLATFORM_CLASS_INFO(TDataSkinButton, TDataSkinObject)
PLATFORM_CLASS_INFO(TDataSkinSysButton, TDataSkinObject)
PLATFORM_CLASS_INFO(TDataSkinBoxLabel, TDataSkinObject)

TDataSkinObject::TDataSkinObject(const AnsiString& name) : Map(std::make_unique<TBitmap>()), Name(name) {}

// Border records carry a second picture: ReadObject2 fills Map2 from a second key, and LoadFromIni
// stores the mirrored combo button in it.
TDataSkinBorder::TDataSkinBorder(const AnsiString& name) : TDataSkinObject(name), Map2(std::make_unique<TBitmap>()) {}

TDataSkinTitle::TDataSkinTitle(const AnsiString& name) : TDataSkinObject(name) {}

// The check and radio pictures live beside the button's own Map; ReadButton loads them and
// SetFrame works out their frame counts.
TDataSkinButton::TDataSkinButton(const AnsiString& name)
    : TDataSkinObject(name), CheckMap(std::make_unique<TBitmap>()), RadioMap(std::make_unique<TBitmap>())
{
}

TDataSkinSysButton::TDataSkinSysButton(const AnsiString& name) : TDataSkinObject(name) {}

TDataSkinBoxLabel::TDataSkinBoxLabel(const AnsiString& name) : TDataSkinObject(name) {}

// The entries follow the TShemeColor slots, as each trailing comment names. Key is the "Colours"
// key ReadColor reads; the four slots with nullptr are never read from a skin and keep Default,
// except csCaption, which LoadFromIni later sets from the top border's picture.
const std::array<TShemeColorSource, ShemeColorCount> ShemeColorSources = {{
    {"WindowText", clWindowText},                // csText
    {"TitleTextActive", clCaptionText},          // csTitleTextActive
    {"TitleTextNoActive", clInactiveCaptionText},// csTitleTextNoActive
    {"ButtonFace", clBtnFace},                   // csButtonFace
    {"ButtonText", clBtnText},                   // csButtonText
    {"ButtonHilight", clBtnHighlight},           // csButtonHilight
    {"Buttonlight", clBtnHighlight},             // csButtonlight
    {"ButtonShadow", clBtnShadow},               // csButtonShadow
    {"ButtonDkShadow", cl3DDkShadow},            // csButtonDkshadow
    {nullptr, clHighlightText},                  // csSelectText
    {nullptr, clHighlight},                      // csSelectBg
    {"HilightText", clHighlightText},            // csHilightText
    {"Hilight", clHighlight},                    // csHilight
    {"Menubar", clBtnFace},                      // csMenuBar
    {"MenuBarText", clMenuText},                 // csMenuBarText
    {"MenuText", clMenuText},                    // csMenuText
    {"Menu", clMenu},                            // csMenubg
    {nullptr, clBtnFace},                        // csCaption
    {"Scrollbar", clScrollBar},                  // csScrollbar
    {nullptr, clGrayText},                       // csTextDisable
}};

// The names given here matter: ReadBord builds its keys from a border's Name, so "Left" gives keys
// such as "LeftTopHeight" and "LeftFrame".
TSkinElements::TSkinElements()
    : Title(std::make_unique<TDataSkinTitle>("Title")),
      Buttons(std::make_unique<TDataSkinButton>("Buttons")),
      BorderLeft(std::make_unique<TDataSkinBorder>("Left")),
      BorderRight(std::make_unique<TDataSkinBorder>("Right")),
      BorderTop(std::make_unique<TDataSkinBorder>("Top")),
      BorderBottom(std::make_unique<TDataSkinBorder>("Bottom"))
{
    // Before any skin has loaded, every slot holds its system colour, so drawing with a component
    // that has not loaded a skin still gets usable colours.
    for (int slot = 0; slot < ShemeColorCount; ++slot)
        Colors[static_cast<std::size_t>(slot)] = ShemeColorSources[static_cast<std::size_t>(slot)].Default;
    // The custom colours stay white until ReadColor reads Color0 to Color9 of the "Customcolors"
    // section.
    CustomColors.fill(clWhite);
}

TSkinElements::~TSkinElements() = default;

// ---- the skin component ----------------------------------------------------------------

PLATFORM_CLASS_INFO(TSkinData, TComponent)

namespace {

// The optional entry points of user32 that old systems lack.
using TGetScrollBarInfo = BOOL(WINAPI*)(HWND, LONG, PSCROLLBARINFO);
using TTrackMouseEvent = BOOL(WINAPI*)(LPTRACKMOUSEEVENT);
using TGetComboBoxInfo = BOOL(WINAPI*)(HWND, PCOMBOBOXINFO);

// Looks the name up only in a user32 module that is already loaded. It gives nullptr when the
// module or the entry point is missing, so every wrapper below tests the pointer before calling
// it.
template <class Function>
Function User32Function(const char* name)
{
    HMODULE user32 = GetModuleHandleW(L"user32.dll");
    return user32 ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(user32, name))) : nullptr;
}

// These are resolved once, during static initialisation; Loaded also drops xcScrollbar from
// SkinControls when GetScrollBarInfo is missing.
const TGetScrollBarInfo pGetScrollBarInfo = User32Function<TGetScrollBarInfo>("GetScrollBarInfo");
const TTrackMouseEvent pTrackMouseEvent = User32Function<TTrackMouseEvent>("TrackMouseEvent");
const TGetComboBoxInfo pGetComboBoxInfo = User32Function<TGetComboBoxInfo>("GetComboBoxInfo");

// Lets TIconHandle destroy the icon copy that GetAppIcon makes with CopyImage, on every return
// path.
struct IconDeleter {
    void operator()(HICON icon) const { DestroyIcon(icon); }
};
using TIconHandle = std::unique_ptr<HICON__, IconDeleter>;

// The kinds of other libraries' controls, each line "class=kind"; a
// lookup takes the first line of a class, so the order of lines changes
// nothing. Three lines occur twice.
const char* const kSkin3rd[] = {
    "TCategoryButtons=scrollbar", "TVirtualStringTree=scrollbar", "TVirtualDrawTree=scrollbar",
    "TAdvPanelGroup=scrollbar", "THTMLViewer=scrollbar", "TDBCtrlGrid=scrollbar", "TImageEnMView=scrollbar",
    "TImageEnView=scrollbar", "TAdvMemo=scrollbar", "TDBAdvMemo=scrollbar",
    "TPngSpeedbutton=pngspeedbutton", "TPngBitBtn=pngbitbtn",
    "TTBXDockablePanel=Panel", "TControlBar=Panel", "TTBDock=Panel", "TTBToolbar=Panel", "TLMDGROUPBOX=Panel",
    "TLMDSIMPLEPANEL=Panel", "TLMDDBCalendar=Panel", "TLMDButtonPanel=Panel", "TLMDLMDCalculator=Panel",
    "TLMDHeaderPanel=Panel", "TLMDTechnicalLine=Panel", "TLMDLMDClock=Panel",
    "TRzGroup=panel", "TLMDCalculator=panel", "TLMDTrackbar=panel",
    "TComboboxex=combobox", "TcxDBLookupComboBox=combobox", "TcxDBComboBox=combobox", "TcxDBDateEdit=combobox",
    "TcxDBImageComboBox=combobox", "TcxDBCalcEdit=combobox", "TcxDBBlobEdit=combobox", "TcxDBPopupEdit=combobox",
    "TcxDBFontNameComboBox=combobox", "TcxDBShellComboBox=combobox", "TRxLookupEdit=combobox",
    "TRxDBLookupCombo=combobox", "TRzDateTimeEdit=combobox", "TRzColorEdit=combobox", "TRzDateTimePicker=combobox",
    "TRzDBDateTimeEdit=combobox", "TRzDbColorEdit=combobox", "TRzDBDateTimePicker=combobox",
    "TLMDListCombobox=combobox", "TLMDCheckListCombobox=combobox", "TLMDHeaderListCombobox=combobox",
    "TLMDImageCombobox=combobox", "TLMDColorCombobox=combobox", "TLMDFontCombobox=combobox",
    "TLMDFontSizeCombobox=combobox", "TLMDFontSizeCombobox=combobox", "TLMDPrinterCombobox=combobox",
    "TLMDDriveCombobox=combobox", "TLMDCalculatorComboBox=combobox", "TLMDTrackBarComboBox=combobox",
    "TLMDCalendarComboBox=combobox", "TLMDTreeComboBox=combobox", "TWWTempKeyCombo=combobox",
    "TDBLookupCombobox=Combobox", "TWWDBCombobox=Combobox", "TWWDBCombobox=Combobox", "TWWDBLookupCombo=Combobox",
    "TWWKeyCombo=Combobox", "TWWDBDateTimePicker=Combobox",
    "TRxSpeedButton=speedbutton", "TfrSpeedButton=speedbutton", "TfrTBButton=speedbutton",
    "TRzButton=button", "TRzBitbtn=bitbtn", "TLMDButton=bitbtn", "TcxButton=bitbtn", "TRzMenuButton=menubtn",
    "TRzCheckGroup=CheckGroup", "TLMDCheckGroup=CheckGroup", "TLMDDBCheckGroup=CheckGroup",
    "TRzRadioGroup=Radiogroup", "TRzDBRadioGroup=Radiogroup", "TLMDRADIOGROUP=radiogroup",
    "TLMDDBRADIOGROUP=radiogroup", "TWWRADIOGROUP=radiogroup", "TcxDBRadioGroup=radiogroup",
    "TcxRadioGroup=radiogroup",
    "TRzDBRadioButton=Radiobutton", "TLMDRadiobutton=Radiobutton",
    "TLMDGroupBox=Groupbox", "TcxGroupbox=groupbox",
    "TDBCheckboxEh=Checkbox", "TDBCheckboxEh=Checkbox", "TLMDCHECKBOX=Checkbox", "TLMDDBCHECKBOX=Checkbox",
    "TRzButtonEdit=Edit", "TLMDEDIT=Edit", "TLMDMASKEDIT=Edit", "TLMDBROWSEEDIT=Edit", "TLMDEXTSPINEDIT=Edit",
    "TLMDCALENDAREDIT=Edit", "TLMDFILEOPENEDIT=Edit", "TLMDFILESAVEEDIT=Edit", "TLMDCOLOREDIT=Edit",
    "TLMDDBEDIT=Edit", "TLMDDBMASKEDIT=Edit", "TLMDDBEXTSPINEDIT=Edit", "TLMDDBSPINEDIT=Edit",
    "TLMDDBEDITDBLookup=Edit", "TLMDEDITDBLookup=Edit", "TWWDBEDIT=Edit", "TOVCPICTUREFIELD=Edit",
    "TOVCDBPICTUREFIELD=Edit", "TOVCSLIDEREDIT=Edit", "TOVCDBSLIDEREDIT=Edit", "TOVCSIMPLEFIELD=Edit",
    "TOVCDBSIMPLEFIELD=Edit", "TO32DBFLEXEDIT=Edit", "TOVCNUMERICFIELD=Edit", "TOVCDBNUMERICFIELD=Edit",
    "TLMDCalculatorEdit=edit",
};

// Reads a 32-bit little-endian count: the bytes 0x2C 0x01 0x00 0x00 give 300. The top byte is
// widened to 32 unsigned bits before its shift, so a byte of 0x80 or more does not shift into an
// int's sign bit.
std::uint32_t ReadCount(const unsigned char* p)
{
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

}  // namespace

// Builds the owned helpers: the third-party class list, the caption-button hint window, the
// streamed package, the application icon picture and the menu images.
TSkinData::TSkinData(TComponent* owner)
    : TComponent(owner),
      WinContainers({xccForm, xccFrame, xccToolbar, xccCoolbar, xccControlbar, xccPanel, xccScrollBox, xccGroupBox,
                     xccTabSheet, xccPageScroller}),
      skin3rd_(std::make_unique<TStringList>()),
      hint_(std::make_unique<THintWindow>(nullptr)),
      skinStream_(std::make_unique<TMemoryStream>()),
      appIcon_(std::make_unique<TBitmap>()),
      menuImages_(std::make_unique<TImageList>(nullptr))
{
    // By default every control type from xcMainMenu to xcSystemMenu is skinned except xcMenuItem;
    // Loaded later keeps only one of xcMenuItem and xcSystemMenu.
    for (int kind = xcMainMenu; kind <= xcSystemMenu; ++kind)
        if (kind != xcMenuItem)
            skinControls_ << static_cast<TSkinControlType>(kind);
    InitControlList();
    appIcon_->SetPixelFormat(pf24bit);
    // The menu images come from the executable's own resources, with clWhite passed as the mask
    // colour.
    menuImages_->ResInstLoad(GetModuleHandleW(nullptr), "ZAZUROVIDOR", clWhite);
}

TSkinData::~TSkinData()
{
    // Nothing of the skin engine may keep pointing at this component.
    if (SkinManager)
        SkinManager->RemoveSkinData(this);
}

// Appends each built-in line as it stands; repeated lines are kept, since a lookup takes the first
// line for a class.
void TSkinData::InitControlList()
{
    for (const char* line : kSkin3rd)
        skin3rd_->Add(line);
}

// Declares what the form streaming reads and writes. SkinControls and Options stream as sets: each
// getter hands out the set's bits, each setter rebuilds the set from them, and the name lists give
// the members' names in the streamed text.
void TSkinData::Publish(TClassBuilder<TSkinData>& c)
{
    static const std::initializer_list<const char*> controlTypes = {
        "xcMainMenu", "xcPopupMenu", "xcMenuItem", "xcToolbar", "xcControlbar", "xcCombo", "xcCheckBox",
        "xcRadioButton", "xcProgress", "xcScrollbar", "xcEdit", "xcButton", "xcBitBtn", "xcSpeedButton",
        "xcSpin", "xcPanel", "xcGroupBox", "xcStatusBar", "xcTab", "xcTrackBar", "xcSystemMenu", "xcFastReport"};
    static const std::initializer_list<const char*> options = {
        "xoMDIScrollbar", "xoMenuMerge", "xoTransparent", "xoPreview", "xoParentBackGround", "xoNoFocusRect",
        "xoToolbarBK", "xoToolbarButton", "xoMDIChildBorder", "xoMenuBG", "xoCaptionButtonHint", "xoFormScrollbar"};
    c.Property("Active", &TSkinData::Active, &TSkinData::SetActive);
    c.Property("DisableTag", &TSkinData::DisableTag, &TSkinData::SetDisableTag);
    c.SetProperty("SkinControls", "TSkinControlTypes", controlTypes, [](TSkinData* d) { return d->skinControls_.Bits(); },
                  [](TSkinData* d, std::uint64_t bits) { d->skinControls_ = TSkinControlTypes::FromBits(bits); });
    c.SetProperty("Options", "TSkinOptions", options, [](TSkinData* d) { return d->options_.Bits(); },
                  [](TSkinData* d, std::uint64_t bits) { d->options_ = TSkinOptions::FromBits(bits); });
    c.Property("Skin3rd", &TSkinData::Skin3rd, &TSkinData::SetSkin3rd);
    c.Property("SkinFile", &TSkinData::SkinFile, &TSkinData::SetSkinFile);
    c.Property("SkinStore", &TSkinData::SkinStore, &TSkinData::SetSkinStore);
    c.Enum("SkinFormtype", "TSkinFormType", {"sfMainform", "sfOnlyThisForm", "sfDialog", "sfDLL"}, &TSkinData::SkinFormtype,
           &TSkinData::SetSkinFormtype);
    c.Property("Version", &TSkinData::Version, &TSkinData::SetVersion);
    c.Property("MenuUpdate", &TSkinData::MenuUpdate, &TSkinData::SetMenuUpdate);
    c.Property("MenuMerge", &TSkinData::MenuMerge, &TSkinData::SetMenuMerge);
    c.Event("OnFormSkin", &TSkinData::OnFormSkin, "TOnFormSkin");
    c.Event("OnSkinChanged", &TSkinData::OnSkinChanged);
    c.Event("OnSkinControl", &TSkinData::OnSkinControl, "TOnSkinControl");
    c.Event("OnBeforeSkinForm", &TSkinData::OnBeforeSkinForm, "TOnSkinForm");
    c.Event("OnAfterSkinForm", &TSkinData::OnAfterSkinForm, "TOnSkinForm");
}

// Setting the value it already has does nothing.
void TSkinData::SetActive(bool value)
{
    if (value == active_)
        return;
    active_ = value;
    // While the component is being streamed in, or when no manager exists yet, only the flag is
    // stored; Loaded acts on it later.
    if (ComponentState().Contains(csLoading) || !SkinManager)
        return;
    // A main-form component switched on requests the same action as Install and sets the manager's
    // State to 1, but not while loading_ is set, since no skin has finished loading then. Switched
    // off, it requests what Uninstall requests. An only-this-form component requests the same
    // actions without touching State. Dialog and DLL kinds just store the flag.
    if (skinFormtype_ == sfMainform) {
        if (value && !loading_) {
            SkinManager->RequestingData = this;
            SkinManager->SetAction(1, 250);
            SkinManager->State = 1;
        } else if (!value) {
            SkinManager->RequestingData = this;
            SkinManager->SetAction(2, 250);
        }
    } else if (skinFormtype_ == sfOnlyThisForm) {
        SkinManager->RequestingData = this;
        if (value && !loading_)
            SkinManager->SetAction(1, 250);
        else if (!value)
            SkinManager->SetAction(2, 250);
    }
}

// Re-applies the skin after a new package has loaded. Nothing happens while the component is being
// streamed in.
void TSkinData::UpdateSkin()
{
    if (ComponentState().Contains(csLoading))
        return;
    // Loaded runs NeedSkinManager and registers this component with the manager, which the next
    // lines rely on.
    if (!SkinManager)
        Loaded();
    SkinManager->RequestingData = this;
    // Title buttons built from the old definitions are dropped first. The re-apply is queued only
    // when the manager's State is 1.
    SkinManager->DeleteSysbtn(this);
    if (SkinManager->State == 1)
        SkinManager->SetAction(3, 250);
}

void TSkinData::Install()
{
    // NeedSkinManager gives a manager even when none exists yet. RequestingData tells the manager
    // which component the queued action is for.
    TSkinManage* manager = NeedSkinManager();
    manager->RequestingData = this;
    manager->SetAction(1, 250);
}

void TSkinData::Uninstall()
{
    TSkinManage* manager = NeedSkinManager();
    manager->RequestingData = this;
    manager->SetAction(2, 250);
}

// SkinningAll is raised only around this one AddForm call.
void TSkinData::SkinForm(HWND window)
{
    TSkinManage* manager = NeedSkinManager();
    manager->SkinningAll = true;
    manager->AddForm(window);
    manager->SkinningAll = false;
}

// The form is only tested for nullptr; the queued action is for this component.
void TSkinData::ChangeForm(TWinControl* form)
{
    if (!form)
        return;
    TSkinManage* manager = NeedSkinManager();
    manager->RequestingData = this;
    manager->SetAction(7, 250);
}

// ---- streaming and loading

void TSkinData::EnableSkin(bool enable) { NeedSkinManager()->On = enable; }

// Registers this component with the manager before the hook is installed.
void TSkinData::SkinDll()
{
    TSkinManage* manager = NeedSkinManager();
    manager->AddSkinData(this);
    manager->InstallHook();
}

void TSkinData::InstallThread() { NeedSkinManager()->InstallHook(); }

// Without a manager there is no hook to remove.
void TSkinData::UnInstallThread()
{
    if (SkinManager)
        SkinManager->RemoveHook();
}

void TSkinData::AddNestForm(TWinControl* form)
{
    if (form)
        SkinForm(form->Handle());
}

namespace {

// The form skin of a form's window; nullptr when it has none.
TWinSkinFormBase* FormSkinOf(TWinControl* form)
{
    // HandleAllocated is tested before Handle, so a form that has no window yet gives nullptr.
    return form && SkinManager && form->HandleAllocated() ? SkinManager->FindSkinForm(form->Handle()) : nullptr;
}

}  // namespace

void TSkinData::UpdateSkinControl(TWinControl* form)
{
    // Controls are re-attached only on a form skin whose FormState is 1. The result of
    // InitControls, which is false when the form skin was freed, can be dropped because nothing
    // touches the form skin after it.
    if (TWinSkinFormBase* formSkin = FormSkinOf(form); formSkin && formSkin->FormState == 1)
        (void)TSkinAttach(*formSkin).InitControls(form);
}

void TSkinData::UpdateMenu(TWinControl* form)
{
    // Only the full form-skin class owns popup menus and a menu bar; any other form skin gives
    // nullptr from the cast and is left alone.
    auto* formSkin = dynamic_cast<TWinSkinForm*>(FormSkinOf(form));
    if (!formSkin || formSkin->FormState != 1)
        return;
    formSkin->SwitchPopupMenus(form, true);
    formSkin->UpdateMenuBar();
}

void TSkinData::UpdateMainMenu(bool update)
{
    // The flag is stored even when no manager exists; the menu bars are redrawn only when the flag
    // is switched on.
    menuBarUpdate_ = update;
    if (update && SkinManager)
        SkinManager->UpdateMenuBars();
}

void TSkinData::DeleteGraphicControl(TControl* control)
{
    if (control && SkinManager)
        SkinManager->DeleteGraphicControl(control);
}

void TSkinData::DoDebug(const AnsiString&) {}

// Gives the text before the first dot: "blue.skn" gives "blue", "a.b.c" gives "a", and a name
// without a dot comes back unchanged.
AnsiString TSkinData::GetFileName(const AnsiString& name)
{
    const int dot = name.Pos(".");
    return dot > 0 ? name.SubString(1, dot - 1) : name;
}

// Only enumeration properties are changed. The result is false for nullptr, for any other kind of
// property, or when SetEnumProp refuses the value.
bool TSkinData::ChangeProperty(TObject* object, const AnsiString& name, const AnsiString& value)
{
    return object && PropType(object, name) == tkEnumeration && SetEnumProp(object, name, value);
}

// Only the binary property named SkinStream, in any letter case, is read here; false leaves any
// other name to the caller.
bool TSkinData::ReadBinaryProperty(const AnsiString& name, TStream& data)
{
    if (!SameText(name, "SkinStream"))
        return false;
    ReadData(data);
    return true;
}

// The stream layout is the one WriteData produces: a four-byte little-endian count, then that many
// package bytes.
void TSkinData::ReadData(TStream& data)
{
    unsigned char countBytes[4];
    // Fewer than four bytes is a malformed package; it is refused with a message and the current
    // skin stays.
    if (data.Read(countBytes, 4) != 4) {
        ShowRefusal(srMalformed);
        return;
    }
    const auto count = static_cast<std::int32_t>(ReadCount(countBytes));
    // A count of zero, or one whose top bit is set and so reads as negative, loads nothing and
    // shows no message.
    if (count < 1)
        return;
    // The count is checked against the bytes really there before anything
    // is allocated for it.
    if (count > data.Size() - data.Position()) {
        ShowRefusal(srMalformed);
        return;
    }
    // The stored package is replaced only after the count has passed its check; the new copy holds
    // exactly count bytes from the current position.
    skinStream_->Clear();
    skinStream_->CopyFrom(data, count);
    LoadSkin();
}

// Mirrors ReadData: four little-endian count bytes, then the package.
void TSkinData::WriteData(TStream& data)
{
    const auto count = static_cast<std::uint32_t>(skinStream_->Size());
    const unsigned char countBytes[4] = {static_cast<unsigned char>(count), static_cast<unsigned char>(count >> 8),
                                         static_cast<unsigned char>(count >> 16), static_cast<unsigned char>(count >> 24)};
    data.WriteBuffer(countBytes, 4);
    // An empty package writes only four zero bytes, which ReadData reads back as nothing to load.
    if (count >= 1)
        data.WriteBuffer(skinStream_->Memory(), count);
}

// Lends the readers of one load to the loader for as long as it runs.
struct TSkinData::OpenLoad {
    // The pointers are set on construction and cleared on destruction, so the Read methods can
    // reach them only while LoadFromIni runs, and they are cleared even when it throws.
    OpenLoad(TSkinData& data, TSkinReader& reader, TQuickIni& ini, TMemoryStream& work, TStringList& sections) : data(data)
    {
        data.reader_ = &reader;
        data.ini_ = &ini;
        data.work_ = &work;
        data.sections_ = &sections;
    }
    ~OpenLoad()
    {
        data.reader_ = nullptr;
        data.ini_ = nullptr;
        data.work_ = nullptr;
        data.sections_ = nullptr;
    }
    TSkinData& data;
};

// The result is stored before the message box shows, so loadResult_ holds the refusal from then
// on.
void TSkinData::ShowRefusal(TSkinReadResult result)
{
    loadResult_ = result;
    ShowMessage(SkinReadMessage(result));
}

// Reads the package from its start, wherever the caller left its position. After the reader
// accepts it, the ini entry is copied into iniText; an empty name back from readIni means there is
// none, and gives srNoIni.
TSkinReadResult TSkinData::OpenPackage(TMemoryStream& package, TSkinReader& reader, TMemoryStream& iniText)
{
    package.SetPosition(0);
    const TSkinReadResult result = reader.Loadfromstream(package);
    if (result != srOk)
        return result;
    AnsiString iniName;
    reader.readIni(".ini", iniText, iniName);
    return iniName.IsEmpty() ? srNoIni : srOk;
}

bool TSkinData::LoadOpened(TSkinReader& reader, TMemoryStream& iniText)
{
    // LoadFromIni clears loading_ at its very end.
    loading_ = true;
    // The generation is raised before and after the load, so it differs from its old value both
    // while the pictures are being replaced and once they are done.
    ++pictureGeneration_;
    TQuickIni ini;
    iniText.SetPosition(0);
    ini.LoadFromStream(&iniText);
    TStringList sections;
    {
        // The block ends OpenLoad before the title buttons are rebuilt, so the borrowed pointers
        // are already cleared when the program's code can run.
        OpenLoad open(*this, reader, ini, iniText, sections);
        LoadFromIni();
    }
    ++pictureGeneration_;
    loadResult_ = srOk;
    // The forms' title buttons, dropped as the definitions went, are built
    // again: each form asks its window for its icon, through the program,
    // which may free this component meanwhile.
    return !SkinManager || lifeMark_.CallOut([&] { SkinManager->CreateSysbtn(this); });
}

// Loads the package held in skinStream_, which ReadData has just filled.
bool TSkinData::LoadSkin()
{
    // A refused package leaves the skin it had loaded, and so the loading
    // state: a component that never loaded one stays loading (and is never
    // switched on), one that did goes on skinning with it.
    TSkinReader reader;
    TMemoryStream iniText;
    const TSkinReadResult result = OpenPackage(*skinStream_, reader, iniText);
    if (result != srOk) {
        ShowRefusal(result);
        return false;
    }
    // Nothing of the component is touched after the load.
    (void)LoadOpened(reader, iniText);
    return true;
}

TSkinData::TReplaced TSkinData::ReplacePackage(TMemoryStream& package)
{
    // The package is opened before anything of the component is touched:
    // the gallery switches skins this way while windows are skinned, and a
    // refused one must leave them as they were.
    TSkinReader reader;
    TMemoryStream iniText;
    const TSkinReadResult result = OpenPackage(package, reader, iniText);
    if (result != srOk) {
        ShowRefusal(result);
        return TReplaced::Refused;
    }
    // The accepted package replaces the stored one only now, so WriteData streams the new skin
    // from here on.
    skinStream_->Clear();
    skinStream_->CopyFrom(package, 0);
    // false from LoadOpened means the component was freed during the load; the callers then touch
    // nothing of it.
    return LoadOpened(reader, iniText) ? TReplaced::Loaded : TReplaced::LoadedAndFreed;
}

bool TSkinData::LoadFromFile(const AnsiString& fileName)
{
    // The file name is stored even when the file is missing or refused. A missing file gives false
    // without any message.
    skinFile_ = fileName;
    if (!FileExists(fileName))
        return false;
    TMemoryStream package;
    package.LoadFromFile(fileName);
    const TReplaced replaced = ReplacePackage(package);
    // UpdateSkin runs only when the component still exists after the load. A load after which it
    // was freed still counts as a success.
    if (replaced == TReplaced::Loaded)
        UpdateSkin();
    return replaced != TReplaced::Refused;
}

bool TSkinData::LoadFromStream(TStream& stream)
{
    TMemoryStream package;
    package.CopyFrom(stream, 0);
    const TReplaced replaced = ReplacePackage(package);
    // Unlike LoadFromFile, only a main-form component re-applies its skin after loading from a
    // stream.
    if (replaced == TReplaced::Loaded && skinFormtype_ == sfMainform)
        UpdateSkin();
    return replaced != TReplaced::Refused;
}

bool TSkinData::LoadFromCollection(TSkinStore* store, int index)
{
    if (!store)
        return false;
    // Gives false only for a nullptr store; the index is passed on without any check here.
    return LoadFromStream(store->Store()->Items(index)->Data());
}

void TSkinData::Loaded()
{
    TComponent::Loaded();
    // A system without GetScrollBarInfo never gets scroll-bar skins.
    if (!pGetScrollBarInfo)
        skinControls_ >> xcScrollbar;
    TSkinManage* manager = NeedSkinManager();
    manager->AddSkinData(this);
    // Dialog, only-this-form and DLL components switch the manager on, and skin their owning form
    // at once when they are active. Only a main-form component installs the hook and queues the
    // install action.
    if (skinFormtype_ != sfMainform) {
        manager->On = true;
        // Running, and no more: a count of such components would pass 1,
        // which a reload of the main component needs to re-apply itself,
        // and reach 4, which means a manager being destroyed.
        if (manager->State == 0)
            manager->State = 1;
        if (auto* form = dynamic_cast<TCustomForm*>(Owner()); form && active_)
            manager->AddForm(form->Handle());
        return;
    }
    manager->InstallHook();
    // A skin that did not load is never switched on.
    if (active_ && loading_)
        active_ = false;
    else if (active_)
        manager->SetAction(1, 250);
    // Exactly one of the two menu types is dropped: with the main menu skinned, menu items are
    // not, and without it the system menu is not.
    if (skinControls_.Contains(xcMainMenu))
        skinControls_ >> xcMenuItem;
    else
        skinControls_ >> xcSystemMenu;
    GetAppIcon();
}

// Takes the application window's small icon, or its big one when there is no small one, and draws
// a small-icon-sized copy over SkinKeyColor. The key colour is then made transparent, so only the
// icon's own pixels show.
void TSkinData::GetAppIcon()
{
    HWND window = Application ? Application->Handle() : nullptr;
    if (!window)
        return;
    auto icon = reinterpret_cast<HICON>(SendMessageW(window, WM_GETICON, ICON_SMALL, 0));
    if (!icon)
        icon = reinterpret_cast<HICON>(SendMessageW(window, WM_GETICON, ICON_BIG, 0));
    if (!icon)
        return;
    const int width = GetSystemMetrics(SM_CXSMICON);
    const int height = GetSystemMetrics(SM_CYSMICON);
    // LR_COPYFROMRESOURCE lets CopyImage take the icon's image from its resource at the size asked
    // for, instead of stretching the icon it was given.
    TIconHandle small(static_cast<HICON>(CopyImage(icon, IMAGE_ICON, width, height, LR_COPYFROMRESOURCE)));
    if (!small)
        return;
    TBitmap picture;
    picture.SetPixelFormat(pf24bit);
    picture.SetSize(width, height);
    picture.Canvas()->Brush()->SetColor(SkinKeyColor);
    picture.Canvas()->FillRect(Rect(0, 0, width, height));
    DrawIconEx(picture.Canvas()->Handle(), 0, 0, small.get(), width, height, 0, nullptr, DI_NORMAL);
    appIcon_->Assign(&picture);
    appIcon_->SetTransparentColor(SkinKeyColor);
    appIcon_->SetTransparent(true);
}

// The index counts the COLOUR sections in the order ReadColor found them. An index out of range
// gives false and leaves color unchanged.
bool TSkinData::GetPrecolor(TColor& color, int index) const
{
    if (index < 0 || index >= static_cast<int>(SectionColors.size()))
        return false;
    color = SectionColors[static_cast<std::size_t>(index)];
    return true;
}

// ---- the loader

namespace {

// The section that holds the borders, the caption text settings and the menu bar.
const char* const kPersonality = "Personality";

// A colour from three bytes, each taken modulo 256.
TColor RgbColor(long long red, long long green, long long blue)
{
    // Red goes in the low byte: RgbColor(255, 128, 0) gives 0x0080FF, and 300 for a channel gives
    // 44.
    return static_cast<TColor>((red & 0xFF) | ((green & 0xFF) << 8) | ((blue & 0xFF) << 16));
}

// part of source as a new picture of the same pixel format.
std::unique_ptr<TBitmap> CopyPart(TBitmap* source, const TRect& part)
{
    auto copy = std::make_unique<TBitmap>();
    // Any pixel format other than 32-bit is copied as 24-bit.
    copy->SetPixelFormat(source->PixelFormat() == pf32bit ? pf32bit : pf24bit);
    copy->SetSize(part.Width(), part.Height());
    // A part with no width or height gives an empty picture and copies nothing.
    if (!copy->Empty())
        BitBlt(copy->Canvas()->Handle(), 0, 0, part.Width(), part.Height(), source->Canvas()->Handle(), part.Left, part.Top,
               SRCCOPY);
    return copy;
}

}  // namespace

// Parses up to three decimal numbers separated by any non-digit text. "255, 128, 0" stores 255 at
// the comma, then 128 at the next comma, and leaves "0" to the end, where it becomes blue. A
// fourth number is counted but not kept, and text with no digits gives black.
TColor strcolor(const AnsiString& text)
{
    if (text.IsEmpty())
        return 0;
    const AnsiString trimmed = Trim(text);
    int channels[3] = {0, 0, 0};
    int stored = 0;
    AnsiString number;
    // A number too large to convert stays collecting: the digits after it
    // join it, so it and every later channel stay 0.
    auto store = [&] {
        int value;
        if (!TryStrToInt(number, value))
            return;
        if (stored < 3)
            channels[stored] = value;
        ++stored;
        number = AnsiString();
    };
    for (int i = 1; i <= trimmed.Length(); ++i) {
        const char c = trimmed[i];
        if (c >= '0' && c <= '9')
            number += c;
        else if (!number.IsEmpty())
            store();
    }
    // Inside the loop a number is stored only when a non-digit follows it, so a number left at the
    // end is taken only as the third channel. "10 20" gives red 10 and green 0.
    if (stored == 2) {
        int value;
        if (TryStrToInt(number, value))
            channels[2] = value;
    }
    return RgbColor(channels[0], channels[1], channels[2]);
}

namespace {

// The fallback is used only for empty text; text made only of spaces goes to strcolor and gives
// black.
TColor GetColor(const AnsiString& text, TColor fallback) { return text.IsEmpty() ? fallback : strcolor(text); }

}  // namespace

// The order of reads matters. ReadColor comes before ReadButton and every ReadCommon, which fall
// back to the button text colour. SetFrame comes before KeepWithinPictures, whose margin limits
// divide by frame counts. The combo pictures are built from the limited margins, and the arrow
// from the rebuilt combo button.
void TSkinData::LoadFromIni()
{
    // The section names are read first; ReadColor and ReadSysButton scan them.
    ini_->ReadSections(*sections_);
    SkinName = ini_->ReadString("TitlebarSkin", "SkinName", "");
    ReadBord();
    ReadColor();
    ReadSysButton();
    ReadButton();
    ReadTitle();

    ReadProgress(Progress, "Progress");
    ReadObject(ProgressChunk, "Progress.Chunk");
    ReadMenuBar(MenuBar, kPersonality);
    ReadObject(GroupBoxEdge, "GroupBoxEdge");
    ReadBoxLabel(GroupBox, "GroupBox");
    ReadObject2(Tabs, "Tabs", "Border");
    ReadObject(StatusBarEdges, "StatusBarEdges");
    ReadObject(TabPane, "Tab.Pane");
    // For example, a LeftWidth of 7 becomes 4, while a margin of 2 stays 2.
    if (TabPane) {
        // The pane's frame is drawn inside the tab control's own border.
        for (int* margin : {&TabPane->LeftWidth, &TabPane->TopHeight, &TabPane->RightWidth, &TabPane->BottomHeight})
            *margin = std::min(*margin, 4);
    }
    ReadObject(ToolBars, "ToolBars");
    // No skin gives the second key: the mirrored picture is made below.
    ReadObject2(ComboButton, "ComboButton", "****");
    ReadObject(SunkEdge, "SunkEdge");
    // Map2 gets a mirror of the button picture as the skin gives it, taken before ReBuildCombobox
    // replaces Map.
    if (ComboButton && !ComboButton->Map->Empty()) {
        ComboButton->Map2->Assign(ComboButton->Map.get());
        ComboButton->Map2->SetPixelFormat(pf24bit);
        SpiegelnHorizontal(ComboButton->Map2.get());
    }

    ReadObject(ExtraImages, "ExtraImages");
    ReadObject(Headerbar, "Headerbar");
    ReadObject(MenuItem, "MenuItem");
    ReadObject(MenuBackground, "MenuBackground");
    ReadObject(Scrollbar, "Scrollbar");
    ReadObject(HorzScroll, "HorzScroll");
    ReadObject(VertScroll, "VertScroll");
    ReadObject(HorzScrollThumb, "HorzScrollThumb");
    ReadObject(VertScrollThumb, "VertScrollThumb");
    ReadObject(TrackThumbHorz, "Trackbar.ThumbHorz");
    ReadObject(TrackThumbVert, "Trackbar.ThumbVert");
    ReadObject(TrackThumbLeft, "Trackbar.ThumbLeft");
    ReadObject(TrackThumbRight, "Trackbar.ThumbRight");
    ReadObject(TrackThumbUp, "Trackbar.ThumbUp");
    ReadObject(TrackThumbDown, "Trackbar.ThumbDown");
    ReadObject2(UpDownHorz, "UpDown.Horz", "GlyphImage");
    ReadObject2(UpDownVert, "UpDown.Vert", "GlyphImage");
    ReadObject(Track, "Track");
    ReadObject(TrackVert, "TRACKVERT");
    // A skin that gives no groove picture gets the one built into the program's resources, through
    // ReadTrack.
    if (!Track)
        ReadTrack(Track, "TRACK");
    if (!TrackVert)
        ReadTrack(TrackVert, "TRACKVERT");

    SetFrame();
    KeepWithinPictures();
    ReBuildCombobox();
    ReBuildComboxArrow();
    RebuildToolbar();
    // The caption colour is sampled from the top border only after KeepWithinPictures has limited
    // that border's frame count.
    Colors[csCaption] = GetCaptionColor();
    bgBrush_.Reset(CreateSolidBrush(static_cast<COLORREF>(ColorToRGB(Colors[csButtonFace]))));
    // loading_ is cleared only once every element, limit and derived picture is in place.
    loading_ = false;
}

void TSkinData::Readbmp(TBitmap* bitmap, const AnsiString& name)
{
    // Only the part after the last backslash names the entry, so "skins\\blue\\title.bmp" reads
    // "title.bmp". The extension must be ".bmp" in exactly that case, so a "TITLE.BMP" entry
    // leaves the element without a picture.
    const AnsiString fileName = name.SubString(LastDelimiter("\\", name) + 1, name.Length());
    work_->Clear();
    if (!fileName.IsEmpty() && ExtractFileExt(fileName) == ".bmp")
        reader_->readfile(fileName, *work_);
    // An empty or missing entry clears the picture; it does not keep the one the previous skin
    // left.
    if (work_->Size() < 1) {
        bitmap->Assign(nullptr);
        return;
    }
    // A damaged entry leaves its element without a picture; the rest of
    // the skin still loads.
    try {
        bitmap->LoadFromStream(*work_);
    } catch (const Exception&) {
        bitmap->Assign(nullptr);
    }
}

// Reads each border's keys from the Personality section, each prefixed with the border's name,
// such as "TopFrame" or "BottomStretch".
void TSkinData::ReadBord()
{
    for (TDataSkinBorder* border : {BorderLeft.get(), BorderRight.get(), BorderTop.get(), BorderBottom.get()}) {
        const AnsiString& name = border->Name;
        const int first = ini_->ReadInteger(kPersonality, name + "TopHeight", 0);
        const int last = ini_->ReadInteger(kPersonality, name + "BotHeight", 0);
        // A side border keeps its top and bottom ends; a top or bottom
        // border its left and right ends.
        const bool side = border == BorderLeft.get() || border == BorderRight.get();
        border->TopHeight = side ? first : 0;
        border->BottomHeight = side ? last : 0;
        border->LeftWidth = side ? 0 : first;
        border->RightWidth = side ? 0 : last;
        // A border's frame count defaults to 1 and its Trans to 1. Stretch is capped at 1, so a
        // Stretch of 5 is read as 1.
        border->Frame = ini_->ReadInteger(kPersonality, name + "Frame", 1);
        border->Tile = std::min(ini_->ReadInteger(kPersonality, name + "Stretch", 1), 1);
        border->Trans = ini_->ReadInteger(kPersonality, name + "Trans", 1);
        Readbmp(border->Map.get(), ini_->ReadString(kPersonality, name, ""));
    }
}

void TSkinData::ReadColor()
{
    // csButtonFace is read before csMenuBar because the menu bar's fallback is the button face
    // this skin has just set.
    static const TShemeColor order[] = {csText, csButtonFace, csScrollbar, csHilightText, csHilight, csMenuBar,
                                        csMenubg, csMenuText, csButtonText, csButtonHilight, csButtonlight,
                                        csButtonShadow, csButtonDkshadow, csMenuBarText, csTitleTextActive,
                                        csTitleTextNoActive};
    for (TShemeColor slot : order) {
        const TShemeColorSource& source = ShemeColorSources[slot];
        const AnsiString text = ini_->ReadString("Colours", source.Key, "");
        // ColorGiven records whether the skin named the colour, since a colour that falls back
        // cannot be told apart by its value.
        ColorGiven[slot] = !text.IsEmpty();
        const TColor fallback = slot == csMenuBar ? Colors[csButtonFace] : source.Default;
        Colors[slot] = ColorGiven[slot] ? strcolor(text) : fallback;
    }
    SectionColors.clear();
    for (int i = 0; i < sections_->Count(); ++i) {
        const AnsiString name = UpperCase(sections_->Strings(i));
        // Every section whose upper-cased name begins with COLOUR, other than COLOURS itself, adds
        // one colour from its "color" key, such as "Colour1" or "ColourMenu". A missing key gives
        // clWindowText. GetPrecolor reads these by their index, in section order.
        if (name.SubString(1, 6) == "COLOUR" && name != "COLOURS")
            SectionColors.push_back(GetColor(ini_->ReadString(sections_->Strings(i), "color", ""), clWindowText));
    }
    // Ten custom colours, Color0 to Color9, each white when the key is missing.
    for (int n = 0; n < 10; ++n)
        CustomColors[static_cast<std::size_t>(n)] = GetColor(ini_->ReadString("Customcolors", "Color" + IntToStr(n), ""), clWhite);
}

void TSkinData::ReadSysButton()
{
    // The title buttons of the forms this component skins point at the
    // definitions about to go, whatever kind of component it is.
    if (SkinManager)
        SkinManager->DeleteSysbtn(this);
    // The list is rebuilt from scratch, so no button of the previous skin stays behind.
    SysButtons.clear();
    // The first title buttons in file order, as many as a title bar holds:
    // each keeps a picture of its own.
    std::vector<AnsiString> kept;
    // Scanning stops once MaxSkinTitleButtons sections are kept; later button sections are
    // ignored.
    for (int i = 0; i < sections_->Count() && static_cast<int>(kept.size()) < MaxSkinTitleButtons; ++i) {
        const AnsiString section = sections_->Strings(i);
        const AnsiString name = UpperCase(section);
        // Only sections such as "Button1" or "ButtonClose" define title buttons. The four names
        // listed belong to other elements.
        if (name == "BUTTONS" || name == "BUTTON.RADIO" || name == "BUTTON.CHECKBOX" || name == "BUTTON" ||
            name.SubString(1, 6) != "BUTTON")
            continue;
        // A button without an action is kept only when it says it is visible.
        if (ini_->ReadInteger(section, "Action", 0) == -1 && ini_->ReadInteger(section, "Visibility", -1) != 0)
            continue;
        kept.push_back(section);
    }

    bool handOver = false;
    int handedX = 0;
    int handedY = 0;
    AnsiString lastName;
    for (const AnsiString& section : kept) {
        lastName = UpperCase(section);
        auto button = std::make_unique<TDataSkinSysButton>(lastName);
        button->Action = ini_->ReadInteger(section, "Action", 0);
        button->Align = ini_->ReadInteger(section, "Align", 0);
        button->XCoord = ini_->ReadInteger(section, "Xcoord", 0);
        button->YCoord = ini_->ReadInteger(section, "Ycoord", 0);
        button->Visibility = ini_->ReadInteger(section, "Visibility", 0);
        // Visibility1 defaults to -1 for a button without an action and to 0 for any other.
        button->Visibility1 = ini_->ReadInteger(section, "Visibility1", button->Action == -1 ? -1 : 0);
        // A maximise button that hides when maximised lends its place to
        // the restore button after it.
        if (button->Action == 4 && handOver) {
            button->XCoord = handedX;
            button->YCoord = handedY;
            handOver = false;
        }
        if (button->Action == 1 && button->Visibility == 2) {
            handOver = true;
            handedX = button->XCoord;
            handedY = button->YCoord;
        }
        button->CombineOp = ini_->ReadInteger(section, "CombineOp", -1);
        const int frame = ini_->ReadInteger(section, "frame", 0);
        Readbmp(button->Map.get(), ini_->ReadString(section, "ButtonImage", ""));
        // A count the skin gives always wins over the guess below.
        if (frame != 0) {
            button->Frame = frame;
        } else {
            // Without a count a wide picture holds six frames, a narrow one
            // three.
            int guess = 6;
            if (!button->Map->Empty())
                guess = static_cast<double>(button->Map->Width()) / button->Map->Height() <= 3.8 ? 3 : 6;
            if (button->Action < 0)
                guess = 6;
            button->Frame = guess;
            // When its count has to be guessed, a button whose action IsIconAction accepts keeps
            // no picture.
            if (IsIconAction(button->Action))
                button->Map->Assign(nullptr);
        }
        SysButtons.push_back(std::move(button));
    }
    // The child-window buttons of an MDI frame: restore, minimise, close.
    for (int action : {7, 8, 9}) {
        auto button = std::make_unique<TDataSkinSysButton>(lastName);
        button->Action = action;
        button->Align = 100;
        button->Visibility = 100;
        button->Visibility1 = 100;
        button->Frame = 4;
        SysButtons.push_back(std::move(button));
    }
    CreateMdibtn();
}

void TSkinData::CreateMdibtn()
{
    TBitmap controls;
    // The MDICONTROLS picture holds twelve frames side by side, four for each of the three
    // buttons, in the order they were added.
    Readbmp(&controls, ini_->ReadString("MDICONTROLS", "Image", ""));
    // Without the picture the buttons show in the system's look at the size
    // of its caption buttons, spaced as pictured ones would be.
    const int w = controls.Empty() ? SystemCaptionButtonSize().X : controls.Width() / 12;
    const int h = controls.Height();
    for (int k = 0; k < 3; ++k) {
        TDataSkinSysButton& button = *SysButtons[SysButtons.size() - 3 + static_cast<std::size_t>(k)];
        // With a 192-pixel-wide picture w is 16, so the second button copies the columns from 64
        // to 128.
        if (!controls.Empty())
            button.Map = CopyPart(&controls, Rect(4 * k * w, 0, 4 * (k + 1) * w, h));
        // The buttons sit right to left, w + 4 apart: with w 16, XCoord is 60, then 40, then 20.
        button.XCoord = (3 - k) * (w + 4);
    }
}

void TSkinData::ReadButton()
{
    const char* const section = "Buttons";
    TDataSkinButton& b = *Buttons;
    b.LeftWidth = ini_->ReadInteger(section, "LeftWidth", 0);
    b.RightWidth = ini_->ReadInteger(section, "RightWidth", 0);
    b.TopHeight = ini_->ReadInteger(section, "TopHeight", 0);
    b.BottomHeight = ini_->ReadInteger(section, "BottomHeight", 0);
    b.Trans = ini_->ReadInteger(section, "Trans", 0);
    Readbmp(b.Map.get(), ini_->ReadString(section, "Bitmap", ""));
    b.Tile = ini_->ReadInteger(section, "Tile", 0);
    Readbmp(b.CheckMap.get(), ini_->ReadString(section, "CheckButton", ""));
    Readbmp(b.RadioMap.get(), ini_->ReadString(section, "RadioButton", ""));
    b.NormalColour = ini_->ReadInteger(section, "NormalColour", -1);
    b.MouseOverColour = ini_->ReadInteger(section, "MouseOverColour", -1);
    b.PressedColour = ini_->ReadInteger(section, "PressedColour", -1);
    // Here a Tile above 1 becomes 0, so 2 means no tiling. Borders, by contrast, cap their value
    // at 1.
    if (b.Tile > 1)
        b.Tile = 0;
    const AnsiString normal = ini_->ReadString(section, "NormalColour2", "");
    const AnsiString over = ini_->ReadString(section, "MouseOverColour2", "");
    const AnsiString pressed = ini_->ReadString(section, "PressedColour2", "");
    // The Given flags record whether the skin set these colours, since a missing one falls back to
    // the button text colour.
    b.NormalColour2Given = !normal.IsEmpty();
    b.MouseOverColour2Given = !over.IsEmpty();
    b.PressedColour2Given = !pressed.IsEmpty();
    b.NormalColour2 = GetColor(normal, Colors[csButtonText]);
    b.MouseOverColour2 = GetColor(over, Colors[csButtonText]);
    b.PressedColour2 = GetColor(pressed, Colors[csButtonText]);
}

void TSkinData::ReadTitle()
{
    TDataSkinTitle& t = *Title;
    Readbmp(t.Map.get(), ini_->ReadString(kPersonality, "TextBack", ""));
    // For the title, the margin fields hold text shifts and a right clip, not picture margins;
    // KeepWithinPictures limits them as offsets.
    t.LeftWidth = ini_->ReadInteger(kPersonality, "TextShift", 0);
    t.TopHeight = ini_->ReadInteger(kPersonality, "TextShiftVert", 0);
    t.RightWidth = ini_->ReadInteger(kPersonality, "TextRightClip", 0);
    t.BottomHeight = 0;
    t.TextAlignment = ini_->ReadInteger(kPersonality, "TextAlignment", 0);
    t.Textbackground = ini_->ReadInteger(kPersonality, "Textbackground", 0);
    t.FontHeight = ini_->ReadInteger("Fonts", "FontHeight", 14);
    t.TXTBackleft = ini_->ReadInteger(kPersonality, "TXTBackleft", 0);
    t.TXTBackRight = ini_->ReadInteger(kPersonality, "TXTBackRight", 0);
    // The text colours stay clNone unless the skin gives them.
    t.ActiveText = clNone;
    t.InActiveText = clNone;
    // Taken only when all three channels are given.
    auto readRgb = [this](const char* prefix, TColor& color) {
        const AnsiString p = prefix;
        const int red = ini_->ReadInteger(kPersonality, p + "R", -1);
        const int green = ini_->ReadInteger(kPersonality, p + "G", -1);
        const int blue = ini_->ReadInteger(kPersonality, p + "B", -1);
        if (red >= 0 && green >= 0 && blue >= 0)
            color = RgbColor(red, green, blue);
    };
    // For example, ActiveTextR=255, ActiveTextG=0 and ActiveTextB=0 give red; leave out any one of
    // the three and ActiveText stays clNone.
    readRgb("ActiveText", t.ActiveText);
    readRgb("InActiveText", t.InActiveText);
}

void TSkinData::ReadCommon(TDataSkinObject& e, const AnsiString& section, bool readFrame)
{
    e.Style = ini_->ReadInteger(section, "Style", 0);
    e.LeftWidth = ini_->ReadInteger(section, "LeftWidth", 0);
    e.RightWidth = ini_->ReadInteger(section, "RightWidth", 0);
    e.TopHeight = ini_->ReadInteger(section, "TopHeight", 0);
    e.BottomHeight = ini_->ReadInteger(section, "BottomHeight", 0);
    // A frame count is read only when readFrame asks for it: the elements read through ReadObject2
    // and ReadBoxLabel get theirs from SetFrame.
    if (readFrame)
        e.Frame = ini_->ReadInteger(section, "Frame", 0);
    e.Trans = ini_->ReadInteger(section, "Trans", 0);
    e.Tile = ini_->ReadInteger(section, "Tile", 0);
    e.NormalColour = ini_->ReadInteger(section, "NormalColour", -1);
    e.MouseOverColour = ini_->ReadInteger(section, "MouseOverColour", -1);
    e.PressedColour = ini_->ReadInteger(section, "PressedColour", -1);
    e.NormalColour2 = GetColor(ini_->ReadString(section, "NormalColour2", ""), Colors[csButtonText]);
    e.MouseOverColour2 = GetColor(ini_->ReadString(section, "MouseOverColour2", ""), Colors[csButtonText]);
    e.PressedColour2 = GetColor(ini_->ReadString(section, "PressedColour2", ""), Colors[csButtonText]);
    // As in ReadButton, a Tile above 1 becomes 0.
    if (e.Tile > 1)
        e.Tile = 0;
}

void TSkinData::ReadObject(std::unique_ptr<TDataSkinObject>& element, const AnsiString& section)
{
    // The old element is dropped first, so a section without an Image key leaves nullptr rather
    // than the previous skin's element.
    element.reset();
    const AnsiString image = ini_->ReadString(section, "Image", "");
    if (image.IsEmpty())
        return;
    auto e = std::make_unique<TDataSkinObject>(section);
    Readbmp(e->Map.get(), image);
    ReadCommon(*e, section, true);
    element = std::move(e);
}

void TSkinData::ReadObject2(std::unique_ptr<TDataSkinBorder>& element, const AnsiString& section, const AnsiString& secondKey)
{
    element.reset();
    const AnsiString image = ini_->ReadString(section, "Image", "");
    if (image.IsEmpty())
        return;
    auto e = std::make_unique<TDataSkinBorder>(section);
    Readbmp(e->Map.get(), image);
    const AnsiString second = ini_->ReadString(section, secondKey, "");
    // A second picture is read only when the skin names one; otherwise Map2 stays as it was built,
    // empty.
    if (!second.IsEmpty())
        Readbmp(e->Map2.get(), second);
    ReadCommon(*e, section, false);
    element = std::move(e);
}

void TSkinData::ReadProgress(std::unique_ptr<TDataSkinBorder>& element, const AnsiString& section)
{
    element.reset();
    // The progress bar names its picture with "Bitmap", not "Image", and reads no frame count;
    // SetFrame sets one from its Style.
    const AnsiString image = ini_->ReadString(section, "Bitmap", "");
    if (image.IsEmpty())
        return;
    auto e = std::make_unique<TDataSkinBorder>(section);
    Readbmp(e->Map.get(), image);
    e->Style = ini_->ReadInteger(section, "Style", 0);
    e->LeftWidth = ini_->ReadInteger(section, "LeftWidth", 0);
    e->RightWidth = ini_->ReadInteger(section, "RightWidth", 0);
    e->TopHeight = ini_->ReadInteger(section, "TopHeight", 0);
    e->BottomHeight = ini_->ReadInteger(section, "BottomHeight", 0);
    e->Trans = ini_->ReadInteger(section, "Trans", 0);
    e->Tile = std::min(ini_->ReadInteger(section, "Tile", 0), 1);
    element = std::move(e);
}

void TSkinData::ReadBoxLabel(std::unique_ptr<TDataSkinBoxLabel>& element, const AnsiString& section)
{
    element.reset();
    const AnsiString image = ini_->ReadString(section, "Image", "");
    if (image.IsEmpty())
        return;
    auto e = std::make_unique<TDataSkinBoxLabel>(section);
    Readbmp(e->Map.get(), image);
    ReadCommon(*e, section, false);
    e->BackgroundAlignment = ini_->ReadInteger(section, "BackgroundAlignment", 0);
    e->BackgroundLeftShift = ini_->ReadInteger(section, "BackgroundLeftShift", 0);
    e->BackgroundRightShift = ini_->ReadInteger(section, "BackgroundRightShift", 0);
    element = std::move(e);
}

void TSkinData::ReadMenuBar(std::unique_ptr<TDataSkinObject>& element, const AnsiString& section)
{
    element.reset();
    // The menu bar's keys are read from the section the caller passes, the Personality section,
    // under menu-specific names. Its margins default to 1 and its tiling is capped at 1.
    const AnsiString image = ini_->ReadString(section, "menuBar", "");
    if (image.IsEmpty())
        return;
    auto e = std::make_unique<TDataSkinObject>(section);
    Readbmp(e->Map.get(), image);
    e->Tile = std::min(ini_->ReadInteger(section, "TileMenu", 1), 1);
    e->LeftWidth = ini_->ReadInteger(section, "TileLeftMenu", 1);
    e->RightWidth = ini_->ReadInteger(section, "TileRightMenu", 1);
    element = std::move(e);
}

void TSkinData::ReadTrack(std::unique_ptr<TDataSkinObject>& element, const AnsiString& resourceName)
{
    // Always produces an element, even when the resource cannot be loaded, in which case its
    // picture stays empty.
    auto e = std::make_unique<TDataSkinObject>(resourceName);
    try {
        e->Map->LoadFromResourceName(GetModuleHandleW(nullptr), resourceName);
    } catch (const Exception&) {
        // A program built without the groove resources draws no groove.
    }
    // The built-in groove has fixed 3-pixel margins and a single frame.
    e->LeftWidth = e->TopHeight = e->RightWidth = e->BottomHeight = 3;
    e->Tile = 0;
    e->Frame = 1;
    element = std::move(e);
}

void TSkinData::SetFrame()
{
    auto set = [](auto& element, int frames) {
        if (element)
            element->Frame = frames;
    };
    set(Title, 2);
    set(Buttons, 5);
    set(Tabs, 5);
    set(UpDownHorz, 8);
    set(UpDownVert, 8);
    set(SunkEdge, 4);
    set(ExtraImages, 5);
    set(ComboButton, 4);
    set(GroupBoxEdge, 2);
    set(ToolBars, 5);
    // A progress bar with a non-zero Style has one frame; with Style 0 it has two.
    if (Progress)
        Progress->Frame = Progress->Style != 0 ? 1 : 2;
    set(GroupBox, 1);
    set(StatusBarEdges, 3);
    set(TabPane, 1);
    // A skin's own Frame for the header bar is kept; only a missing or zero one becomes 5.
    if (Headerbar && ini_->ReadInteger("Headerbar", "Frame", 0) == 0)
        Headerbar->Frame = 5;
    set(MenuBar, 2);
    set(MenuItem, 5);
    set(MenuBackground, 1);
    set(Scrollbar, 23);
    set(HorzScroll, 4);
    set(VertScroll, 4);
    set(HorzScrollThumb, ini_->ReadInteger("HorzScrollThumb", "FrameCount", 3));
    set(VertScrollThumb, ini_->ReadInteger("VertScrollThumb", "FrameCount", 3));
    for (auto* thumb : {&TrackThumbHorz, &TrackThumbVert, &TrackThumbLeft, &TrackThumbRight, &TrackThumbUp, &TrackThumbDown})
        set(*thumb, 5);

    // Check and radio pictures without a count: frames of 13 pixels in a
    // small picture, 16 in a larger one, and never fewer than four.
    auto guess = [](TBitmap* map) { return std::max(map->Width() / (map->Height() < 16 ? 13 : 16), 4); };
    // A count the skin gives is used as it stands; only a missing or zero one is guessed.
    if (ini_->ReadInteger("Buttons", "RadioButtonFrame", 0) == 0)
        Buttons->RadioFrame = guess(Buttons->RadioMap.get());
    else
        Buttons->RadioFrame = ini_->ReadInteger("Buttons", "RadioButtonFrame", 0);
    if (ini_->ReadInteger("Buttons", "CheckButtonFrame", 0) == 0)
        Buttons->CheckFrame = guess(Buttons->CheckMap.get());
    else
        Buttons->CheckFrame = ini_->ReadInteger("Buttons", "CheckButtonFrame", 0);
}

namespace {

// The margins of an element kept within one frame of its picture; frames
// lie side by side, or one above the other when stacked. Without a picture
// nothing is drawn, and the margins are kept within the largest picture.
void KeepMarginsWithin(TDataSkinObject* element, bool stacked)
{
    if (!element)
        return;
    // A missing picture is measured as MaxSkinPictureSide on each side.
    const bool empty = element->Map->Empty();
    const int width = empty ? MaxSkinPictureSide : element->Map->Width();
    const int height = empty ? MaxSkinPictureSide : element->Map->Height();
    // Each margin passes through ClampMargin with one frame's size as its limit: a 100-pixel-wide
    // picture with 5 frames gives a limit of 20.
    const int frameWidth = stacked ? width : width / element->Frame;
    const int frameHeight = stacked ? height / element->Frame : height;
    element->LeftWidth = ClampMargin(element->LeftWidth, frameWidth);
    element->RightWidth = ClampMargin(element->RightWidth, frameWidth);
    element->TopHeight = ClampMargin(element->TopHeight, frameHeight);
    element->BottomHeight = ClampMargin(element->BottomHeight, frameHeight);
}

// A frame count the skin gave, kept within its picture's pixels along the
// frames; a missing picture keeps the count.
void KeepFramesWithin(TFrameCount& frames, const TBitmap& picture, bool stacked)
{
    // Frames lie along the height for stacked pictures and along the width otherwise;
    // ClampFrameCount gets that length.
    if (!picture.Empty())
        frames = ClampFrameCount(frames, stacked ? picture.Height() : picture.Width());
}

// An element whose count of frames the engine fixes, with a picture that
// cannot give each frame a pixel, is treated as lacking its picture: its
// frames would be zero pixels wide (or high, stacked) and draw nothing, a
// blank control, where without a picture the control paints itself.
void DropPictureNarrowerThanFrames(TDataSkinObject* element, bool stacked)
{
    if (!element || element->Map->Empty())
        return;
    const int extent = stacked ? element->Map->Height() : element->Map->Width();
    // For example, a Tabs picture 3 pixels wide with its 5 fixed frames is dropped.
    if (extent < element->Frame)
        element->Map->Assign(nullptr);
}

}  // namespace

// Runs in three steps whose order matters: pictures too narrow for their fixed counts are dropped,
// then the counts the skin gave are limited, and then the margins are limited. The margins depend
// on both the counts and whether a picture is left.
void TSkinData::KeepWithinPictures()
{
    // Counts the element table fixes: a picture too narrow for them is none.
    using TElements = std::initializer_list<TDataSkinObject*>;
    for (TDataSkinObject* element : TElements{
             Title.get(), Buttons.get(), Tabs.get(), UpDownHorz.get(), UpDownVert.get(), SunkEdge.get(),
             ExtraImages.get(), ComboButton.get(), GroupBoxEdge.get(), ToolBars.get(), Progress.get(), GroupBox.get(),
             StatusBarEdges.get(), TabPane.get(), MenuItem.get(), MenuBackground.get(), Scrollbar.get(),
             HorzScroll.get(), VertScroll.get(), TrackThumbHorz.get(), TrackThumbVert.get(), TrackThumbLeft.get(),
             TrackThumbRight.get(), TrackThumbUp.get(), TrackThumbDown.get()})
        DropPictureNarrowerThanFrames(element, false);
    // Frames of the menu bar are stacked, so its height is measured, not its width.
    DropPictureNarrowerThanFrames(MenuBar.get(), true);

    // Counts the skin gives; the element table fixes the others.
    for (TDataSkinBorder* border : {BorderLeft.get(), BorderRight.get(), BorderTop.get(), BorderBottom.get()})
        KeepFramesWithin(border->Frame, *border->Map, border == BorderTop.get() || border == BorderBottom.get());
    for (TDataSkinObject* element :
         {ProgressChunk.get(), Headerbar.get(), HorzScrollThumb.get(), VertScrollThumb.get(), Track.get(), TrackVert.get()})
        if (element)
            KeepFramesWithin(element->Frame, *element->Map, false);
    KeepFramesWithin(Buttons->CheckFrame, *Buttons->CheckMap, false);
    KeepFramesWithin(Buttons->RadioFrame, *Buttons->RadioMap, false);

    for (TDataSkinObject* element : TElements{
             BorderLeft.get(), BorderRight.get(), Buttons.get(), Tabs.get(), UpDownHorz.get(), UpDownVert.get(),
             SunkEdge.get(), ExtraImages.get(), ComboButton.get(), GroupBoxEdge.get(), ToolBars.get(), Progress.get(),
             ProgressChunk.get(), GroupBox.get(), StatusBarEdges.get(), TabPane.get(), Headerbar.get(), MenuItem.get(),
             MenuBackground.get(), Scrollbar.get(), HorzScroll.get(), VertScroll.get(), HorzScrollThumb.get(),
             VertScrollThumb.get(), TrackThumbHorz.get(), TrackThumbVert.get(), Track.get(), TrackVert.get(),
             TrackThumbLeft.get(), TrackThumbRight.get(), TrackThumbUp.get(), TrackThumbDown.get()})
        KeepMarginsWithin(element, false);
    for (TDataSkinObject* element : TElements{BorderTop.get(), BorderBottom.get(), MenuBar.get()})
        KeepMarginsWithin(element, true);
    // The group box label's background shifts are offsets, not margins, and go through
    // ClampOffset.
    if (GroupBox) {
        GroupBox->BackgroundLeftShift = ClampOffset(GroupBox->BackgroundLeftShift);
        GroupBox->BackgroundRightShift = ClampOffset(GroupBox->BackgroundRightShift);
    }

    // The caption's margins are shifts of its text; its text background
    // keeps its fixed edges within one of its two frames.
    TDataSkinTitle& t = *Title;
    t.LeftWidth = ClampOffset(t.LeftWidth);
    t.TopHeight = ClampOffset(t.TopHeight);
    t.RightWidth = ClampOffset(t.RightWidth);
    // SetFrame has just given the title 2 frames. With no text background picture, the edges are
    // limited by MaxSkinOffset.
    const int backWidth = t.Map->Empty() ? MaxSkinOffset : t.Map->Width() / t.Frame;
    t.TXTBackleft = ClampMargin(t.TXTBackleft, backWidth);
    t.TXTBackRight = ClampMargin(t.TXTBackRight, backWidth);

    // Each title button has its frame count limited first, because its margin limit divides by
    // that count.
    for (const auto& button : SysButtons) {
        KeepFramesWithin(button->Frame, *button->Map, false);
        KeepMarginsWithin(button.get(), false);
        button->XCoord = ClampOffset(button->XCoord);
        button->YCoord = ClampOffset(button->YCoord);
    }
}

// The combined combo picture is built only when both the sunk edge and the combo button have
// pictures.
bool TSkinData::BuildsComboPicture() const
{
    return SunkEdge && ComboButton && !SunkEdge->Map->Empty() && !ComboButton->Map->Empty();
}

// Builds one strip of SunkEdge->Frame cells, each 50 by 21. Each cell is the sunk edge drawn over
// the whole cell, with the combo button, and the extra images when present, in a column b wide on
// its right. The strip replaces the combo button's picture, and its mirror replaces the sunk
// edge's for right-to-left boxes.
void TSkinData::ReBuildCombobox()
{
    if (!BuildsComboPicture())
        return;
    constexpr int cellWidth = 50;
    constexpr int cellHeight = 21;
    const int frames = SunkEdge->Frame;
    TBitmap cell;
    cell.SetPixelFormat(pf24bit);
    cell.SetSize(cellWidth, cellHeight);
    cell.Canvas()->Brush()->SetColor(SkinKeyColor);
    TBitmap strip;
    strip.SetPixelFormat(pf24bit);
    strip.SetSize(cellWidth * frames, cellHeight);
    strip.Canvas()->Brush()->SetColor(SkinKeyColor);
    strip.Canvas()->FillRect(Rect(0, 0, strip.Width(), cellHeight));

    // With SM_CXHSCROLL at 17, b is 19, so the button fills the columns from 31 to 50 of each
    // cell.
    const int b = GetSystemMetrics(SM_CXHSCROLL) + 2;
    const TRect whole = Rect(0, 0, cellWidth, cellHeight);
    const TRect button = Rect(cellWidth - b, 0, cellWidth, cellHeight);
    const TRect edgeMargins = Rect(SunkEdge->LeftWidth, SunkEdge->TopHeight, SunkEdge->RightWidth, SunkEdge->BottomHeight);
    const TRect buttonMargins =
        Rect(ComboButton->LeftWidth, ComboButton->TopHeight, ComboButton->RightWidth, ComboButton->BottomHeight);
    for (int i = 1; i <= frames; ++i) {
        // Each frame starts from the key colour, so nothing of the frame
        // before shows through a see-through edge.
        cell.Canvas()->FillRect(whole);
        HDC dc = cell.Canvas()->Handle();
        DrawRect2(dc, whole, SunkEdge->Map.get(), edgeMargins, i, frames, SunkEdge->Trans != 0, false);
        DrawRect2(dc, button, ComboButton->Map.get(), buttonMargins, i, ComboButton->Frame, true, false);
        if (ExtraImages)
            DrawRect3(dc, button, ExtraImages->Map.get(), i, ExtraImages->Frame, true);
        // The text area becomes see-through.
        cell.Canvas()->FillRect(Rect(2, 2, cellWidth - 1 - b, cellHeight - 3));
        BitBlt(strip.Canvas()->Handle(), (i - 1) * cellWidth, 0, cellWidth, cellHeight, cell.Canvas()->Handle(), 0, 0, SRCCOPY);
    }

    ComboButton->Style = 2;
    ComboButton->TopHeight = SunkEdge->TopHeight;
    ComboButton->BottomHeight = SunkEdge->BottomHeight;
    // The new margins keep the button column fixed: left 2 and right b + 2, which is 21 when b is
    // 19. The mirrored copy swaps them.
    ComboButton->LeftWidth = 2;
    ComboButton->RightWidth = b + 2;
    ComboButton->Map->Assign(&strip);
    // The button on the left, for right-to-left combo boxes.
    SpiegelnHorizontal(&strip);
    SunkEdge->Map->Assign(&strip);
    SunkEdge->LeftWidth = b + 2;
    SunkEdge->RightWidth = 2;
}

void TSkinData::ReBuildComboxArrow()
{
    // The arrow element is created once and reused by every later load.
    if (!ComboxArrow)
        ComboxArrow = std::make_unique<TDataSkinObject>("ComboxArrow");
    if (!ComboButton || ComboButton->Map->Empty()) {
        // A skin without the button's picture has no arrow: the skin
        // before's would be drawn on its date pickers.
        ComboxArrow->Map->Assign(nullptr);
        ComboxArrow->Frame = 1;
        return;
    }
    // Without the combined picture, the arrow is the button picture as the skin gives it, passed
    // through ChangeTrans with the button face colour, keeping the button's frame count.
    if (!BuildsComboPicture()) {
        ComboxArrow->Map->Assign(ComboButton->Map.get());
        ChangeTrans(ComboxArrow->Map.get(), Colors[csButtonFace]);
        ComboxArrow->Frame = ComboButton->Frame;
        return;
    }
    // Here the button picture is the 50-pixel-per-cell strip, so w is 50. Each 17 by 17 arrow is
    // copied from x = 50 * i - 19 and y = 2, so the first frame comes from the columns 31 to 48.
    const int frames = SunkEdge->Frame;
    const int w = ComboButton->Map->Width() / frames;
    TBitmap arrows;
    arrows.SetPixelFormat(pf24bit);
    arrows.SetSize(17 * frames, 17);
    for (int i = 1; i <= frames; ++i)
        BitBlt(arrows.Canvas()->Handle(), (i - 1) * 17, 0, 17, 17, ComboButton->Map->Canvas()->Handle(), w * i - 19, 2, SRCCOPY);
    ComboxArrow->Frame = frames;
    ComboxArrow->Map->Assign(&arrows);
}

// Builds a 10 by 40 vertical gradient from a lightened button face down to a colour drawn from the
// caption colour. It is rebuilt on every load, so it always follows the skin's colours.
void TSkinData::RebuildToolbar()
{
    const TColor caption = GetCaptionColor();
    const TColor top = Blend(Colors[csButtonFace], clWhite, 150);
    TColor bottom = Blend(clGray, caption, 150);
    const int saturation = GetHSV(caption);
    // When GetHSV gives more than 110, the bottom colour is the caption colour blended toward
    // white. A value of 225 gives a weight of 50, and 111 gives 114 * 25 / 140 + 50 = 70.
    if (saturation > 110)
        bottom = Blend(caption, clWhite, (225 - saturation) * 25 / 140 + 50);
    TBitmap gradient;
    gradient.SetSize(10, 40);
    GradFill(gradient.Canvas()->Handle(), Rect(0, 0, 10, 40), top, bottom, gdTopToBottom);
    if (!Toolbar)
        Toolbar = std::make_unique<TDataSkinObject>("Toolbar");
    Toolbar->Map->Assign(&gradient);
    Toolbar->Frame = 1;
}

TColor TSkinData::GetCaptionColor()
{
    TBitmap* top = BorderTop->Map.get();
    // With no top border picture, the caption colour is the button face colour.
    if (top->Empty())
        return Colors[csButtonFace];
    // A frame count is never below one, so a skin that gives 0 reads the
    // pixel of its whole picture.
    return top->Canvas()->Pixels(top->Width() / 3, top->Height() / BorderTop->Frame / 3);
}

// ---- services

void TSkinData::DoFormSkin(HWND window, const AnsiString& className, bool& doSkin)
{
    // The window is recorded before anything else, even when a handler then decides.
    LastAskedWindow = window;
    // A handler replaces the default rules entirely.
    if (OnFormSkin) {
        OnFormSkin(this, className, doSkin);
        return;
    }
    // By default, month-calendar windows are never skinned, and classes whose names begin with
    // "Tfr" are skipped when xcFastReport is in SkinControls.
    if (className == "SysMonthCal32")
        doSkin = false;
    else if (skinControls_.Contains(xcFastReport) && className.SubString(1, 3) == "Tfr")
        doSkin = false;
}

void TSkinData::DoSkinChanged()
{
    if (OnSkinChanged)
        OnSkinChanged(this);
}

void TSkinData::ActivateHint(const TRect& buttonRect, const AnsiString& text)
{
    // A hint shows only with xoCaptionButtonHint set, and only one at a time: calls made while one
    // is shown are ignored until HideHint.
    if (!options_.Contains(xoCaptionButtonHint) || hintShown_)
        return;
    // The hint's size comes from its text, measured against a width of up to 500 pixels, and it is
    // placed at the button's top-left corner.
    TRect r = hint_->CalcHintRect(500, text);
    r = Bounds(buttonRect.Left, buttonRect.Top, r.Width(), r.Height());
    hint_->ActivateHint(r, text);
    hintShown_ = true;
}

void TSkinData::HideHint()
{
    if (!hintShown_)
        return;
    // The flag is cleared even when the hint window was never created.
    if (hint_->HandleAllocated())
        ShowWindow(hint_->Handle(), SW_HIDE);
    hintShown_ = false;
}

bool TSkinData::GetScrollBarInfo(HWND window, LONG objectId, SCROLLBARINFO& info) const
{
    // Without the entry point the result is false and info is left untouched; otherwise cbSize is
    // set here, so callers need not set it.
    if (!pGetScrollBarInfo)
        return false;
    info.cbSize = sizeof info;
    return pGetScrollBarInfo(window, objectId, &info) != FALSE;
}

bool TSkinData::GetComboBoxInfo(HWND window, COMBOBOXINFO& info) const
{
    if (!pGetComboBoxInfo)
        return false;
    info.cbSize = sizeof info;
    return pGetComboBoxInfo(window, &info) != FALSE;
}

bool TSkinData::DoTrackMouse(HWND window) const
{
    if (!pTrackMouseEvent)
        return false;
    // Asks for a single leave notice for window; the result is false when the entry point is
    // missing or the call fails.
    TRACKMOUSEEVENT track{};
    track.cbSize = sizeof track;
    track.dwFlags = TME_LEAVE;
    track.hwndTrack = window;
    return pTrackMouseEvent(&track) != FALSE;
}

std::wstring StrToWideStr(const AnsiString& text)
{
    if (text.IsEmpty())
        return std::wstring();
    // Converts in two passes through the system ANSI code page, first measuring and then filling.
    // Because the length is passed explicitly, no terminating null is copied into the result.
    const int length = MultiByteToWideChar(CP_ACP, 0, text.c_str(), text.Length(), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text.c_str(), text.Length(), wide.data(), length);
    return wide;
}

AnsiString WideStringToStringEx(const std::wstring& text)
{
    if (text.empty())
        return AnsiString();
    const int wideLength = static_cast<int>(text.size());
    // The same two-pass conversion in the other direction.
    const int length = WideCharToMultiByte(CP_ACP, 0, text.data(), wideLength, nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_ACP, 0, text.data(), wideLength, narrow.data(), length, nullptr, nullptr);
    return AnsiString(narrow);
}

std::wstring _WStr(const wchar_t* text, int count)
{
    if (!text)
        return std::wstring();
    // A negative count reads up to the terminating null; any other count takes exactly that many
    // characters.
    return count < 0 ? std::wstring(text) : std::wstring(text, static_cast<std::size_t>(count));
}

int Tnt_DrawTextW(HDC dc, const std::wstring& text, TRect& rect, UINT format)
{
    RECT r = rect;
    int height;
    // On a non-Unicode platform the text is converted to ANSI and drawn with its length taken from
    // the terminating null.
    if (Win32PlatformIsUnicode) {
        height = DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, format);
    } else {
        const AnsiString narrow = WideStringToStringEx(text);
        height = DrawTextA(dc, narrow.c_str(), -1, &r, format);
    }
    // The rectangle is written back, so a DT_CALCRECT call returns the measured size.
    rect = r;
    return height;
}

void RegisterSkinDataClasses()
{
    // The three event types are registered before the class, so the form streaming can resolve the
    // component's events.
    RegisterFormEventType<TOnFormSkin>();
    RegisterFormEventType<TOnSkinForm>();
    RegisterFormEventType<TOnSkinControl>();
    RegisterClass(TSkinData::StaticClassInfo());
}
