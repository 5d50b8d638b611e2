// Which control skin a window's child gets, and attaching it.
//
// The choice is a plain decision over what can be read of a control
// without its window: its class and ancestry (by name), Tag, a few
// published properties, its window style, and the skin's SkinControls,
// DisableTag, Skin3rd list and whether the skin has tabs. The form skin
// walks its window's children and carries the choices out (TSkinAttach).
// A new control-skin class gets one case in CreateControlSkin.
//
// Threads: the user-interface thread only.
#pragma once

#include <windows.h>

#include "WinSkinData.h"

class TControl;
class TWinControl;
class TCanvas;
class TSkinControl;
class TWinSkinFormBase;

// Every control-skin class the attachment can choose.
enum class TSkinKind {
    None,
    Tab,
    TabBtn,
    Tab31,
    TabSheet,
    Header,
    CheckBox,
    TrackBar,
    UpDown,
    MP,
    RadioButton,
    GroupBox,
    Box,
    BoxH,
    ObjImage,
    StatusBar,
    Progress,
    ScControl,
    ComBox,
    Edit,
    DateTime,
    Scrollbar,
    ListView,
    BitButton,
    SpeedButton,
    Button,
    MenuButton,
    Sizer,
    AdvPage,
    Label,
};

// How a chosen skin attaches: to a class-library control (Init), to a
// bare window (Inithwnd), as a scrolling skin (InitScrollbar), as the
// scroll-bar control's skin (ScControlInitScrollbar) or to a window-less
// control (InitGraphicControl).
enum class TSkinInit { Init, Inithwnd, InitScrollbar, ScControlInitScrollbar, InitGraphicControl };

// What is done with the control's children.
enum class TChildWork {
    None,
    // Each child control is attached by the rules (before the control's
    // own skin, or after it).
    ChildrenFirst,
    ChildrenAfter,
    // Each child control gets ChildKind.
    EachChild,
    // Each child control is attached by the rules, after the control's
    // own skin.
    EachChildByRules,
    // Scroll-bar children get the scroll-bar control's skin, other
    // scrolling children the scrolling skin.
    EmbeddedScrollBars,
    // The control's components are attached like a form's.
    Components,
    // Bare windows: each child window first; the first child window
    // instead of the window itself.
    WindowsFirst,
    TopChildWindow,
};

struct TSkinChoice {
    TSkinKind Kind = TSkinKind::None;
    // The skin's sub-kind (set before it attaches).
    int SubKind = 0;
    // The control's Color follows the skin's background while skinned.
    bool UseSkinColor = false;
    TSkinInit Init = TSkinInit::Init;
    // The published picture property of a picture button ("PngImage");
    // empty for the glyph.
    AnsiString PicProp;
    // A combo box of the extended kind.
    bool ExtendedCombo = false;
    // An edit skin only when the control has a border to paint.
    bool OnlyWithBorder = false;

    TChildWork Children = TChildWork::None;
    TSkinKind ChildKind = TSkinKind::None;
    int ChildSubKind = 0;
    bool ChildUseSkinColor = false;

    // Side effects.
    // The control stays unskinned; a radio or check group passes the tag on.
    bool Disable = false;
    // The published "Transparent" becomes "True".
    bool SetTransparent = false;
    // A tool button's menu is drawn by the skin.
    bool ToolButtonMenu = false;
    // Every band of a cool bar gets the skin's background colour.
    bool CoolBarBands = false;
    // A toolbar becomes flat and is drawn by the skin.
    bool ToolBar = false;
    // The class-library control behind a bare window gets the skin's
    // background colour.
    bool BackgroundColour = false;
};

// What the rules read of the skin and the form skin.
struct TAttachSettings {
    TSkinControlTypes SkinControls;
    int DisableTag = 99;
    // Lines "class=kind"; may be nullptr.
    const TStrings* Skin3rd = nullptr;
    // The skin has a Tabs element.
    bool HasTabs = false;
    // The form skin draws the frame.
    bool FrameFlag = false;

    static TAttachSettings From(TSkinData* data, bool frameFlag);
};

// Whether a control scrolls: a windowed control with WS_HSCROLL or
// WS_VSCROLL in style, a self-drawn control that publishes ScrollBars other
// than ssNone, or a list box, memo, tree view or scroll box.
bool IsScrollControl(const TObject* control, DWORD style);

// The skin of a class-library control (style: its window style): its Tag,
// then the Skin3rd list, then the class rules in their order.
TSkinChoice ChooseControlSkin(TObject* control, DWORD style, const TAttachSettings& settings);

// The Skin3rd rule alone: false when the list names no kind for the class
// (the class rules then decide); else the choice (perhaps no skin).
bool Find3rdControl(TObject* control, const TAttachSettings& settings, TSkinChoice& choice);

// The skin of a bare child window by its window class (any case) and style.
TSkinChoice ChooseWindowSkin(const AnsiString& windowClass, DWORD style, TSkinControlTypes skinControls);

struct TAttachContext {
    TWinSkinFormBase* SkinForm = nullptr;
    TSkinData* Data = nullptr;
    TCanvas* Canvas = nullptr;
};

// Creates the control skin of the choice and attaches it: to control (its
// owner) or, for a bare window (control nullptr), to window with the form
// skin as its keeper. nullptr for a kind whose class is not built, and for
// a skin the program freed while it attached.
TSkinControl* CreateControlSkin(const TSkinChoice& choice, TControl* control, HWND window,
                                const TAttachContext& context);

// Carries the choices out for one form skin. The program may decide on a
// control's skin itself (OnSkinControl), and its handler may free the form
// skin (it unskins the form, or shows a modal box while an unskin is
// pending): the walks that can reach it answer false then, and their
// callers touch nothing of the form skin any more.
class TSkinAttach {
public:
    explicit TSkinAttach(TWinSkinFormBase& skinForm);

    // Frees the skins of windows that are gone, then attaches the form's
    // components.
    [[nodiscard]] bool InitControls(TWinControl* form);
    // Each component of the container that is a control.
    [[nodiscard]] bool InitControlA(TWinControl* container);
    // Each child control of the container.
    [[nodiscard]] bool InitChildCtrl(TWinControl* container);
    // Chooses and attaches the skin of one class-library control.
    [[nodiscard]] bool AddComp(TControl* control, TWinControl* parent);
    // The control answers the skinned query, or a listed skin holds it.
    bool FindSkinComp(TControl* control) const;
    void DisableControl(TControl* control);
    // An edit skin unless the control has no border to paint.
    void DoSkinEdit(TWinControl* control);
    // Each WS_CHILD child window of parent.
    void InitHwndControls(HWND parent);
    // Chooses and attaches the skin of one bare child window.
    void AddControlh(HWND window);
    // The control whose old window was oldWindow got a new one: its skin
    // is freed and the control attached again.
    [[nodiscard]] bool WMReCreateWnd(HWND oldWindow);

private:
    [[nodiscard]] bool Apply(const TSkinChoice& choice, TControl* control);
    // A tool button's menu drawn by the skin, or a cool bar's bands in the
    // skin's colour; undone when the skin made for it is freed.
    void AttachToolWindow(const TSkinChoice& choice, TControl* control);
    void ApplyHwnd(const TSkinChoice& choice, HWND window);
    TSkinControl* Attach(const TSkinChoice& choice, TControl* control);
    void SetBackgroundOf(HWND window);

    TWinSkinFormBase& skinForm_;
    TAttachContext context_;
    TAttachSettings settings_;
};
