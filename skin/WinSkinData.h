// The element model of a loaded skin: one record per skinned part of the
// user interface (a picture cut into frames and the margins that say how to
// stretch it), the table of those records, the skin's 20 colour slots and
// its custom and section colours; and the skin component TSkinData, which
// carries a packed skin package in a form description, loads it into
// that model, asks the skin manager to skin the application's windows and
// offers applications their skinning operations. The skin loader fills the
// model; every drawing routine reads it.
//
// Threads: the user-interface thread only.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "Controls.h"
#include "Graphics.h"
#include "ImgList.h"
#include "SkinRead.h"
#include "WinSubClass.h"

// The system's version, GetVersion() as the skin engine starts: the one
// place the engine reads it, so a test can play an older system by setting
// it. Below 0x80000000 on Windows NT; the low byte is the major version,
// the next the minor.
extern unsigned WinVersion;
inline bool WinNT() { return WinVersion < 0x80000000u; }
inline int WinMajorVersion() { return static_cast<int>(WinVersion & 0xFF); }
inline int WinMinorVersion() { return static_cast<int>((WinVersion >> 8) & 0xFF); }
// The Windows 9x family.
inline bool Win9x() { return !WinNT(); }
// Windows NT before version 5 (NT 4).
inline bool WinNTBefore5() { return WinNT() && WinMajorVersion() < 5; }

// What the system is, from WinVersion as the skin engine starts: Windows
// NT (wide-character drawing available), and whether the major version is
// other than 6.
extern bool Win32PlatformIsUnicode;
extern bool IsVista;

// A number of frames in a picture. Drawing divides the picture's width by
// it, so it is never below 1: a smaller value is stored as 1. A reader that
// must tell a missing count (0) apart checks the value it read before
// assigning it.
class TFrameCount {
public:
    TFrameCount(int count = 1) { *this = count; }
    TFrameCount& operator=(int count)
    {
        value_ = count < 1 ? 1 : count;
        return *this;
    }
    operator int() const { return value_; }

private:
    int value_ = 1;
};

// The common fields of every element. Map is created with the record and is
// never null; it may be empty.
class TDataSkinObject : public TObject {
    PLATFORM_CLASS(TDataSkinObject, TObject)
public:
    explicit TDataSkinObject(const AnsiString& name);

    // The fixed edges of the nine-slice drawing, in pixels.
    int LeftWidth = 0;
    int TopHeight = 0;
    int RightWidth = 0;
    int BottomHeight = 0;
    // Frame frames of equal width side by side (the menu bar's one above
    // the other).
    std::unique_ptr<TBitmap> Map;
    // 1: pixels of the key colour 0xFF00FF are see-through; 0: opaque.
    int Trans = 0;
    // 0: the centre is stretched; 1: tiled.
    int Tile = 0;
    // The INI section the element was read from, or its fixed name.
    AnsiString Name;
    TFrameCount Frame;
    int Style = 0;
    // As the skin gives them; -1 when it gives none.
    int NormalColour = -1;
    int MouseOverColour = -1;
    int PressedColour = -1;
    // Text colours of the normal, hot and pressed state.
    TColor NormalColour2 = clBlack;
    TColor MouseOverColour2 = clBlack;
    TColor PressedColour2 = clBlack;
};

// An element with a second picture: the tab border, the up-down glyphs, the
// mirrored combo button.
class TDataSkinBorder : public TDataSkinObject {
    PLATFORM_CLASS(TDataSkinBorder, TDataSkinObject)
public:
    explicit TDataSkinBorder(const AnsiString& name);
    std::unique_ptr<TBitmap> Map2;
};

// The caption. Its margins carry the text offsets: LeftWidth the left shift,
// TopHeight the vertical shift, RightWidth the right clip; Map is the
// caption text background.
class TDataSkinTitle : public TDataSkinObject {
    PLATFORM_CLASS(TDataSkinTitle, TDataSkinObject)
public:
    explicit TDataSkinTitle(const AnsiString& name);
    int TextAlignment = 0;
    int Textbackground = 0;
    int FontHeight = 0;
    int TXTBackleft = 0;
    int TXTBackRight = 0;
    // clNone when the skin gives no colour.
    TColor ActiveText = clNone;
    TColor InActiveText = clNone;
};

// Push buttons, with the check-box and radio-button pictures.
class TDataSkinButton : public TDataSkinObject {
    PLATFORM_CLASS(TDataSkinButton, TDataSkinObject)
public:
    explicit TDataSkinButton(const AnsiString& name);
    std::unique_ptr<TBitmap> CheckMap;
    std::unique_ptr<TBitmap> RadioMap;
    TFrameCount RadioFrame;
    TFrameCount CheckFrame;
    // Whether the skin itself gave NormalColour2, MouseOverColour2 and
    // PressedColour2.
    bool NormalColour2Given = false;
    bool MouseOverColour2Given = false;
    bool PressedColour2Given = false;
};

// A title-bar button. Action codes belong to the form skin.
class TDataSkinSysButton : public TDataSkinObject {
    PLATFORM_CLASS(TDataSkinSysButton, TDataSkinObject)
public:
    explicit TDataSkinSysButton(const AnsiString& name);
    int Action = 0;
    // How XCoord and YCoord anchor the button.
    int Align = 0;
    int XCoord = 0;
    int YCoord = 0;
    int CombineOp = -1;
    int Visibility = 0;
    int Visibility1 = 0;
};

// The group-box caption.
class TDataSkinBoxLabel : public TDataSkinObject {
    PLATFORM_CLASS(TDataSkinBoxLabel, TDataSkinObject)
public:
    explicit TDataSkinBoxLabel(const AnsiString& name);
    int BackgroundLeftShift = 0;
    int BackgroundRightShift = 0;
    int BackgroundAlignment = 0;
};

// The skin's colour slots, in order.
enum TShemeColor {
    csText,
    csTitleTextActive,
    csTitleTextNoActive,
    csButtonFace,
    csButtonText,
    csButtonHilight,
    csButtonlight,
    csButtonShadow,
    csButtonDkshadow,
    csSelectText,
    csSelectBg,
    csHilightText,
    csHilight,
    csMenuBar,
    csMenuBarText,
    csMenuText,
    csMenubg,
    csCaption,
    csScrollbar,
    csTextDisable,
};
constexpr int ShemeColorCount = csTextDisable + 1;
using TShemeColors = std::array<TColor, ShemeColorCount>;

// Where the loader reads a slot: its key in the "Colours" section and the
// platform colour used when the key is missing or empty. Key is nullptr for
// a slot the skin does not give (csSelectText, csSelectBg, csTextDisable,
// and csCaption, which is computed). csMenuBar's default is the csButtonFace
// colour just read, not the one listed.
struct TShemeColorSource {
    const char* Key;
    TColor Default;
};
extern const std::array<TShemeColorSource, ShemeColorCount> ShemeColorSources;

// The elements and colours of one loaded skin. An element slot is empty
// when the skin lacks that element: every user tests the slot first. Title,
// Buttons and the four borders always exist.
class TSkinElements {
public:
    TSkinElements();
    ~TSkinElements();
    TSkinElements(const TSkinElements&) = delete;
    TSkinElements& operator=(const TSkinElements&) = delete;

    std::unique_ptr<TDataSkinTitle> Title;
    std::vector<std::unique_ptr<TDataSkinSysButton>> SysButtons;
    std::unique_ptr<TDataSkinButton> Buttons;
    std::unique_ptr<TDataSkinBorder> Tabs;
    std::unique_ptr<TDataSkinBorder> UpDownHorz;
    std::unique_ptr<TDataSkinBorder> UpDownVert;
    std::unique_ptr<TDataSkinObject> SunkEdge;
    std::unique_ptr<TDataSkinObject> ExtraImages;
    std::unique_ptr<TDataSkinBorder> ComboButton;
    std::unique_ptr<TDataSkinObject> ComboxArrow;
    std::unique_ptr<TDataSkinObject> GroupBoxEdge;
    std::unique_ptr<TDataSkinObject> Toolbar;
    std::unique_ptr<TDataSkinObject> ToolBars;
    std::unique_ptr<TDataSkinBorder> Progress;
    std::unique_ptr<TDataSkinObject> ProgressChunk;
    std::unique_ptr<TDataSkinBoxLabel> GroupBox;
    std::unique_ptr<TDataSkinObject> StatusBarEdges;
    std::unique_ptr<TDataSkinObject> TabPane;
    std::unique_ptr<TDataSkinObject> Headerbar;
    std::unique_ptr<TDataSkinObject> MenuBar;
    std::unique_ptr<TDataSkinObject> MenuItem;
    std::unique_ptr<TDataSkinObject> MenuBackground;
    std::unique_ptr<TDataSkinObject> Scrollbar;
    std::unique_ptr<TDataSkinObject> HorzScroll;
    std::unique_ptr<TDataSkinObject> VertScroll;
    std::unique_ptr<TDataSkinObject> HorzScrollThumb;
    std::unique_ptr<TDataSkinObject> VertScrollThumb;
    std::unique_ptr<TDataSkinObject> TrackThumbHorz;
    std::unique_ptr<TDataSkinObject> TrackThumbVert;
    std::unique_ptr<TDataSkinObject> Track;
    std::unique_ptr<TDataSkinObject> TrackVert;
    std::unique_ptr<TDataSkinObject> TrackThumbLeft;
    std::unique_ptr<TDataSkinObject> TrackThumbRight;
    std::unique_ptr<TDataSkinObject> TrackThumbUp;
    std::unique_ptr<TDataSkinObject> TrackThumbDown;
    // No skin fills it: always empty.
    std::unique_ptr<TDataSkinObject> MinCaption;
    std::unique_ptr<TDataSkinBorder> BorderLeft;
    std::unique_ptr<TDataSkinBorder> BorderRight;
    std::unique_ptr<TDataSkinBorder> BorderTop;
    std::unique_ptr<TDataSkinBorder> BorderBottom;

    // Until a skin is loaded every slot holds its platform colour.
    TShemeColors Colors;
    // Whether the skin itself gave each colour.
    std::array<bool, ShemeColorCount> ColorGiven{};
    // Keys "Color0" to "Color9" of section "Customcolors"; white when missing.
    std::array<TColor, 10> CustomColors;
    // Key "color" of every section whose name begins "Colour" (not
    // "Colours" itself), in file order.
    std::vector<TColor> SectionColors;
};

// ---- the skin component --------------------------------------------------------------

// The kinds of controls the skin engine may skin.
enum TSkinControlType {
    xcMainMenu,
    xcPopupMenu,
    xcMenuItem,
    xcToolbar,
    xcControlbar,
    xcCombo,
    xcCheckBox,
    xcRadioButton,
    xcProgress,
    xcScrollbar,
    xcEdit,
    xcButton,
    xcBitBtn,
    xcSpeedButton,
    xcSpin,
    xcPanel,
    xcGroupBox,
    xcStatusBar,
    xcTab,
    xcTrackBar,
    xcSystemMenu,
    xcFastReport,
};
using TSkinControlTypes = Set<TSkinControlType>;

enum TSkinOption {
    xoMDIScrollbar,
    xoMenuMerge,
    xoTransparent,
    xoPreview,
    xoParentBackGround,
    xoNoFocusRect,
    xoToolbarBK,
    xoToolbarButton,
    xoMDIChildBorder,
    xoMenuBG,
    xoCaptionButtonHint,
    xoFormScrollbar,
};
using TSkinOptions = Set<TSkinOption>;

enum TSkinFormType { sfMainform, sfOnlyThisForm, sfDialog, sfDLL };

// The containers whose children are skinned.
enum TWinContainer {
    xccForm,
    xccFrame,
    xccToolbar,
    xccCoolbar,
    xccControlbar,
    xccPanel,
    xccScrollBox,
    xccGroupBox,
    xccTabSheet,
    xccPageScroller,
};
using TWinContainers = Set<TWinContainer>;

class TSkinData;
class TQuickIni;
class TSkinStore;

using TOnFormSkin = TClosure<void(TObject* Sender, AnsiString aName, bool& DoSkin)>;
using TOnSkinForm = TClosure<void(TObject* Sender, HWND ahwnd, AnsiString aName)>;
using TOnSkinControl = TClosure<void(TComponent* Sender, TSkinData* SkinData, TControl* Form, TControl* Control,
                                     AnsiString ControlClass, TComponent*& SkinnedControl)>;

// The component an application puts on its main window to skin itself. It
// keeps the packed skin package in SkinStream, which the form description
// stores as the binary property "SkinStream" (a 32-bit little-endian byte
// count, then the package), and loads it into its element table while the
// description is read. Every form skin and control skin reads its
// elements, colours and options.
class TSkinData : public TComponent, public TSkinElements {
    PLATFORM_CLASS(TSkinData, TComponent)
public:
    explicit TSkinData(TComponent* owner);
    ~TSkinData() override;

    // ---- published properties
    bool Active() const { return active_; }
    // Stored while the form description is read; afterwards it asks the
    // skin manager to skin (when the skin has loaded) or unskin the windows.
    void SetActive(bool value);
    int DisableTag() const { return disableTag_; }
    void SetDisableTag(int value) { disableTag_ = value; }
    TSkinControlTypes SkinControls() const { return skinControls_; }
    void SetSkinControls(TSkinControlTypes value) { skinControls_ = value; }
    TSkinOptions Options() const { return options_; }
    void SetOptions(TSkinOptions value) { options_ = value; }
    // Class name = kind lines of other libraries' controls.
    TStrings* Skin3rd() const { return skin3rd_.get(); }
    void SetSkin3rd(TStrings* value) { skin3rd_->Assign(value); }
    AnsiString SkinFile() const { return skinFile_; }
    void SetSkinFile(const AnsiString& value) { LoadFromFile(value); }
    TSkinFormType SkinFormtype() const { return skinFormtype_; }
    void SetSkinFormtype(TSkinFormType value) { skinFormtype_ = value; }
    bool MenuUpdate() const { return menuUpdate_; }
    void SetMenuUpdate(bool value) { menuUpdate_ = value; }
    bool MenuMerge() const { return menuMerge_; }
    void SetMenuMerge(bool value) { menuMerge_ = value; }
    TOnFormSkin OnFormSkin;
    TNotifyEvent OnSkinChanged;
    TOnSkinControl OnSkinControl;
    TOnSkinForm OnBeforeSkinForm;
    TOnSkinForm OnAfterSkinForm;

    // ---- the package and its loading
    // The packed skin package.
    TMemoryStream* SkinStream() const { return skinStream_.get(); }
    // From the start of every load until a load has finished; true from
    // creation. A component still loading is never activated.
    bool Loading() const { return loading_; }
    // How the last load ended (srOk before any load).
    TSkinReadResult LoadResult() const { return loadResult_; }
    // Changes with every load: pictures made from the elements' pictures
    // under an older number are out of date.
    unsigned PictureGeneration() const { return pictureGeneration_; }

    // Unpacks SkinStream and loads its skin; false when the package is
    // refused (its message shown through the dialog service) or holds no
    // INI text: the component then keeps the skin it had loaded, or stays
    // loading when it had none.
    bool LoadSkin();
    // A package in place of the one the component holds: the file's bytes,
    // the stream's, or item `index` of the store. A package taken in becomes
    // SkinStream and its skin is loaded, followed by UpdateSkin (from a
    // stream or a store only for the main window's component). A refused
    // package (damaged, of an old version, without INI text) shows its
    // message and changes nothing else: the skin, SkinStream, the loading
    // state and the skinned windows stay as they were. A missing file
    // changes nothing either. True when the package was taken in.
    bool LoadFromFile(const AnsiString& fileName);
    bool LoadFromStream(TStream& stream);
    bool LoadFromCollection(TSkinStore* store, int index);

    // "SkinStream" of a form description: the 32-bit count and the bytes.
    // A count below 1 loads nothing; a count larger than the bytes given is
    // a failed load (srMalformed) that takes nothing in.
    bool ReadBinaryProperty(const AnsiString& name, TStream& data) override;
    void ReadData(TStream& data);
    void WriteData(TStream& data);

    // After the form description has been read: drops the kinds the
    // system cannot skin and registers with the skin manager (creating it).
    // The main window's component puts the manager's hook in and asks for
    // every window to be skinned, or switches itself off when its skin did
    // not load, and takes the application's icon; any other kind turns the
    // manager on and skins its own form at once.
    void Loaded() override;

    // ---- driving the skin manager
    // Re-applies a newly loaded skin to the windows that use it.
    void UpdateSkin();
    // Skin every window, or none, a moment from now.
    void Install();
    void Uninstall();
    // Skins one window now, nested or not.
    void SkinForm(HWND window);
    // Asks the manager for action 7 for a form's window: no action is known
    // by that number, so only OnSkinChanged follows.
    void ChangeForm(TWinControl* form);
    // New windows and menus get a skin, or are left alone, from now on;
    // windows skinned already keep theirs.
    void EnableSkin(bool enable);
    // The skin of a library's windows: creates the manager when there is
    // none, registers this component with it and puts the manager's hook
    // on the calling thread.
    void SkinDll();
    // The manager's hook on the calling thread, or off it: while it is off
    // no new window or menu is seen. The engine serves one user-interface
    // thread; these are for that thread.
    void InstallThread();
    void UnInstallThread();
    // Skins a form that lies inside another window (the hook leaves such
    // forms alone): its controls get their skins; the frame is its host's.
    void AddNestForm(TWinControl* form);
    // The controls a skinned form got since it was skinned get their skins;
    // the others keep theirs.
    void UpdateSkinControl(TWinControl* form);
    // A skinned form's menu bar is built again from its menu, and the popup
    // menus it owns now are drawn by the skin.
    void UpdateMenu(TWinControl* form);
    // False: skinned frames are not painted while the application rebuilds
    // its menus. True: painting goes on and every form skin's menu bar is
    // built again from its window's menu.
    void UpdateMainMenu(bool update);
    bool MenuBarUpdate() const { return menuBarUpdate_; }
    // Takes the skin off a window-less control, which paints itself again.
    void DeleteGraphicControl(TControl* control);
    // Kept for applications that call it; does nothing.
    void DoDebug(const AnsiString& text);

    // ---- what the loaded skin gives the painters
    AnsiString SkinName;
    // Solid brush of the csButtonFace colour, remade by each load; nullptr
    // before the first.
    HBRUSH BGBrush() const { return static_cast<HBRUSH>(bgBrush_.Get()); }
    // The application's small icon on the key colour, transparent.
    TBitmap* AppIcon() const { return appIcon_.get(); }
    void GetAppIcon();
    // Four 16 x 16 glyphs (restore, maximise, minimise, close) of the
    // program's bitmap resource "ZAZUROVIDOR", white left out.
    TImageList* MenuImages() const { return menuImages_.get(); }
    // Section colour `index`; false when there is none.
    bool GetPrecolor(TColor& color, int index) const;
    // The text before its first "."; all of it when it has none.
    static AnsiString GetFileName(const AnsiString& name);
    // Sets an enumeration property of the object, by name, to one of its
    // identifiers; false (nothing changed) when the object has no such
    // enumeration property or the identifier is none of its values.
    static bool ChangeProperty(TObject* object, const AnsiString& name, const AnsiString& value);
    TWinContainers WinContainers;
    // The window of the last DoFormSkin question.
    HWND LastAskedWindow = nullptr;
    // Milliseconds the pointer has rested on one title button; the form
    // skins' timer adds to it and resets it.
    int HintCounter = 0;

    // ---- services of the skin engine
    // Whether a window of that class is skinned: OnFormSkin decides when
    // assigned; otherwise month calendars, and report designer windows when
    // xcFastReport is set, are left alone.
    void DoFormSkin(HWND window, const AnsiString& className, bool& doSkin);
    void DoSkinChanged();
    // Shows text at the top-left of the title button's screen rectangle
    // (xoCaptionButtonHint only, once until HideHint).
    void ActivateHint(const TRect& buttonRect, const AnsiString& text);
    void HideHint();
    bool IsHint() const { return hintShown_; }
    // False when the system lacks GetScrollBarInfo; fills info's size.
    bool GetScrollBarInfo(HWND window, LONG objectId, SCROLLBARINFO& info) const;
    // False when the system lacks GetComboBoxInfo or it fails; fills info's
    // size.
    bool GetComboBoxInfo(HWND window, COMBOBOXINFO& info) const;
    // Asks for WM_MOUSELEAVE; false when the system lacks the function or
    // refuses.
    bool DoTrackMouse(HWND window) const;
    TWinControl* FindControlx(HWND window) const { return window ? FindControl(window) : nullptr; }

    static void Publish(TClassBuilder<TSkinData>& c);

private:
    // The whole load from the INI text, in an order that later steps rely on.
    void LoadFromIni();
    void Readbmp(TBitmap* bitmap, const AnsiString& name);
    void ReadBord();
    void ReadColor();
    void ReadSysButton();
    void CreateMdibtn();
    void ReadButton();
    void ReadTitle();
    void ReadObject(std::unique_ptr<TDataSkinObject>& element, const AnsiString& section);
    void ReadObject2(std::unique_ptr<TDataSkinBorder>& element, const AnsiString& section, const AnsiString& secondKey);
    void ReadProgress(std::unique_ptr<TDataSkinBorder>& element, const AnsiString& section);
    void ReadBoxLabel(std::unique_ptr<TDataSkinBoxLabel>& element, const AnsiString& section);
    void ReadMenuBar(std::unique_ptr<TDataSkinObject>& element, const AnsiString& section);
    void ReadTrack(std::unique_ptr<TDataSkinObject>& element, const AnsiString& resourceName);
    void ReadCommon(TDataSkinObject& element, const AnsiString& section, bool readFrame);
    void SetFrame();
    // Keeps every margin, frame count, shift and position the skin gave
    // within its picture or a window's reach, whatever the skin says.
    void KeepWithinPictures();
    // Whether the combo box's picture is built from the sunken edge and the
    // combo button: only when the skin has both pictures. Without the
    // button's the combo box paints itself; without the edge's the button
    // is drawn on the box's own edge.
    bool BuildsComboPicture() const;
    void ReBuildCombobox();
    void ReBuildComboxArrow();
    void RebuildToolbar();
    TColor GetCaptionColor();
    void InitControlList();
    // The package's entries and INI text, or why it is refused.
    static TSkinReadResult OpenPackage(TMemoryStream& package, TSkinReader& reader, TMemoryStream& iniText);
    // The skin from an opened package; false when the program freed the
    // component meanwhile (the load ends in a call out).
    [[nodiscard]] bool LoadOpened(TSkinReader& reader, TMemoryStream& iniText);
    enum class TReplaced { Refused, Loaded, LoadedAndFreed };
    // Takes the package in and loads it, or refuses it and keeps all.
    TReplaced ReplacePackage(TMemoryStream& package);
    // The refusal's message; nothing else changes.
    void ShowRefusal(TSkinReadResult result);
    struct OpenLoad;

    AnsiString SkinStore() const { return "(none)"; }
    void SetSkinStore(const AnsiString&) {}
    AnsiString Version() const { return "5.40.07.15"; }
    void SetVersion(const AnsiString&) {}

    bool active_ = false;
    int disableTag_ = 99;
    TSkinControlTypes skinControls_;
    TSkinOptions options_{xoPreview, xoToolbarBK, xoCaptionButtonHint};
    std::unique_ptr<TStringList> skin3rd_;
    AnsiString skinFile_;
    TSkinFormType skinFormtype_ = sfMainform;
    bool menuUpdate_ = true;
    bool menuMerge_ = false;
    bool menuBarUpdate_ = true;

    // Open while a load runs.
    TQuickIni* ini_ = nullptr;
    TSkinReader* reader_ = nullptr;
    TMemoryStream* work_ = nullptr;
    TStringList* sections_ = nullptr;

    // The guard over the calls into the program that a load ends with.
    TLifeMark lifeMark_;
    bool loading_ = true;
    TSkinReadResult loadResult_ = srOk;
    unsigned pictureGeneration_ = 0;
    std::unique_ptr<THintWindow> hint_;
    bool hintShown_ = false;
    std::unique_ptr<TMemoryStream> skinStream_;
    std::unique_ptr<TBitmap> appIcon_;
    platform_detail::GdiObject bgBrush_;
    std::unique_ptr<TImageList> menuImages_;
};

// A colour text of the skin: up to three numbers for red, green and blue,
// separated by anything but digits, each taken modulo 256 (see the loader
// for the rules of missing and extra numbers).
TColor strcolor(const AnsiString& text);

// Text between the system's ANSI code page and UTF-16.
std::wstring StrToWideStr(const AnsiString& text);
AnsiString WideStringToStringEx(const std::wstring& text);
// The first count characters, or all up to the terminator for -1.
std::wstring _WStr(const wchar_t* text, int count);
// DrawTextW on Windows NT, else the text in the ANSI code page with
// DrawTextA; returns the drawn height.
int Tnt_DrawTextW(HDC dc, const std::wstring& text, TRect& rect, UINT format);

void RegisterSkinDataClasses();
