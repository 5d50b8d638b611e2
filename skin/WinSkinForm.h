// The form skin unit: TWinSkinForm, which skins one window (its frame,
// title bar, title buttons, window region, system menu and the mouse on
// the frame; the menu bar's part lives in WinSkinFormMenu.cpp), the plain
// decisions of the title bar (caption layout, title-button rules and
// places, system-menu item states) that tests drive without a window, and
// the painters every skinned part shares: cutting a frame out of an
// element picture and stretching it by its fixed margins (nine-slice),
// tiling, three-part strips, drawing with the transparent key colour,
// window regions from pictures, the parent's background under a control;
// with the unit's shared state (the off-screen bitmap of the menu bar and
// the log list).
//
// Element pictures hold frameCount equal frames side by side (frame n,
// counted from 1, begins at x = (n - 1) * width div frameCount), or, when
// stacked, one above the other. Margins are a TRect read as four widths:
// Left, Top, Right and Bottom are the fixed edges of the frame.
//
// Every painter does nothing when the target rectangle has a negative
// width or height, and first keeps each margin within the frame (0 to the
// frame's width or height), whatever it is given.
//
// Threads: the user-interface thread only.
#pragma once

#include <memory>
#include <optional>

#include "Graphics.h"

struct HRGN__;
using HRGN = HRGN__*;
class TControl;

// ---- unit state ------------------------------------------------------------------

// The off-screen bitmap the menu bar paints through (stretch mode
// COLORONCOLOR on its canvas's DC, which lasts until someone asks the
// bitmap for its Handle), and the log list, which stays empty: SkinAddLog
// records nothing. Both live until the program ends.
TBitmap* SkinSharedBitmap();
TStringList* SkinLogList();
void SkinAddLog(const AnsiString& text);

// ---- painters ----------------------------------------------------------------------

// Where frame n of frameCount lies in an element picture, side by side or
// stacked one above the other. A frame the picture does not have (below 1
// or above the count) is frame 1, the normal state's.
TRect FrameRect(TBitmap* source, int frame, int frameCount, bool stacked);

// A new picture of target's size (its position does not count) holding
// frame n stretched by its margins: corners kept, edges stretched along
// their length, the centre stretched or, with tile, tiled. A pair of
// opposite margins wider or taller than the target is dropped.
std::unique_ptr<TBitmap> GetHMap(const TRect& target, TBitmap* source, const TRect& margins, int frame,
                                 int frameCount, bool tile, bool stacked = false);

// GetHMap's picture put at target's top-left: copied, or with trans drawn
// with the key colour see-through.
void DrawRect2(HDC dc, const TRect& target, TBitmap* source, const TRect& margins, int frame, int frameCount,
               bool trans, bool tile, bool stacked = false);

// A three-part strip: the frame's left edge, its centre repeated across,
// its right edge; with trans the key colour is see-through. A frame with
// no centre column (its width not above Left + Right) gets the two edges
// only, and what lies between them on the canvas stays as it was.
void DrawRectTile(TCanvas* canvas, const TRect& target, TBitmap* source, const TRect& margins, int frame,
                  int frameCount, bool trans, bool stacked = false);

// A three-part strip stretched straight onto dc at the target's full
// height; a target narrower than one frame gets the whole frame stretched.
void DrawRectH(HDC dc, const TRect& target, TBitmap* source, const TRect& margins, int frame, int frameCount,
               bool stacked = false);

// Frame n (frames side by side) stretched to the target.
void DrawRect1(HDC dc, const TRect& target, TBitmap* source, int frame, int frameCount, bool trans);

// Frame n at its own size, centred in the target (it may stick out of a
// smaller target).
void DrawRect3(HDC dc, const TRect& target, TBitmap* source, int frame, int frameCount, bool trans);

// sourceRect of source tiled over target from its top-left; the last
// column and row are drawn whole and may pass the target's right and
// bottom edges.
void DrawBGbmp(TCanvas* canvas, const TRect& target, TBitmap* source, const TRect& sourceRect);

// The bitmap drawn from its top-left at the target's top-left, the size of
// the target (no more than the bitmap's), pixels of key left out.
void DrawTranmap(HDC dc, const TRect& target, TBitmap* bitmap, TColor key);

// Frees a region that nobody took over.
struct TRegionDeleter {
    void operator()(HRGN region) const;
};
using TRegion = std::unique_ptr<HRGN__, TRegionDeleter>;

// The region of the bitmap's opaque pixels, shifted by the offsets. A
// pixel is transparent when each of its channels lies between the key's
// channel and that plus the channel's tolerance. The bitmap becomes 32
// bits per pixel. Never null: a picture without opaque pixels gives an
// empty region.
TRegion BitmapToRegion(TBitmap* bitmap, int xOffset, int yOffset, TColor key, unsigned char redTolerance,
                       unsigned char greenTolerance, unsigned char blueTolerance);

// Paints the control's parent's background (erase, then paint) under the
// control into dc, whose origin is the control's top-left. Nothing for a
// control without a parent.
void DrawParentImage(TControl* control, HDC dc);

// ---- the form skin -----------------------------------------------------------------------
//
// TWinSkinForm skins one top-level window, dialog or MDI child: it
// subclasses the window, replaces the system frame by one drawn from the
// skin's borders, title element and title buttons, keeps the client area
// the size it had, and undoes all of it again. The skin manager creates
// it (CreateFormSkin), attaches it (InitTform or InitDlg) and posts
// CN_SkinActive; the form skin finishes attaching when that arrives.
//
// States (FormState): 0 attached, 1 skinned, 3 re-applying a changed
// skin, 4 window being destroyed, 5 resizing during activation, 6 window
// gone. Nothing of the frame is painted before state 1.

#include "WinSkinDlg.h"
#include "WinSubClass.h"

#include <array>
#include <map>
#include <vector>

class TDataSkinSysButton;
class TMenuBtn;
class TMenuItem;
class TPopupMenu;
class TSkinMenuItems;
class TTimer;
class TWinSkinMenu;
class TSkinData;
class TWinSkinForm;

enum TSkinFormStyle { sfsNormal, sfsMDIform, sfsMDIChild };
enum TSkinFormBorder { sbsSizeable, sbsSingle, sbsNone, sbsDialog };
enum TSkinFormIcon { sbiMax, sbiMin, sbiHelp, sbisystem, sbicaption };
using TSkinFormIcons = Set<TSkinFormIcon>;
enum TSkinWindowState { swsNormal, swsMax, swsMin };

// Something in the frame the mouse can be over: a title button or a
// menu-bar button. Rect is in window coordinates; MouseState 1
// normal, 2 down, 3 hot.
class TNCObject {
public:
    virtual ~TNCObject() = default;
    virtual void MouseDown() = 0;
    virtual void MouseUp() = 0;
    // The object becomes the frame's hot one; the previous one leaves.
    virtual void MouseEnter() = 0;
    virtual void MouseLeave() = 0;
    virtual void Draw() = 0;
    TRect Rect;
    bool Visible = true;
    bool Enabled = true;
    int MouseState = 1;
};

// One title button, bound to a title-button definition of the skin. It
// shows frame 1 normal, 2 pressed, 3 hot (4 inactive or disabled).
class TWinSysButton : public TNCObject {
public:
    TWinSysButton(TWinSkinForm* form, TDataSkinSysButton* data) : Form(form), Data(data) {}
    void MouseDown() override;
    void MouseUp() override;
    void MouseEnter() override;
    void MouseLeave() override;
    void Draw() override;
    TWinSkinForm* Form;
    TDataSkinSysButton* Data;
    // The program's answer to whether it shows this button (Visibility
    // 1000-2000), asked before each paint of the frame.
    bool ProgramShows = false;

private:
    void BecomeHot();
};

// ---- decisions of the frame, apart from the window ---------------------------------------

// What the title-button visibility rules look at.
struct TSysBtnContext {
    TSkinFormIcons Icons;
    TSkinWindowState WindowState = swsNormal;
    bool Active = true;
    TSkinFormBorder Border = sbsSingle;
    bool DialogClass = false;
    // The MDI frame has a maximised active child and a menu bar.
    bool MDIChildMaxWithMenu = false;
};

// One visibility rule value; second picks the Visibility1 column.
// Values 1000 to 2000 are decided by the window and answer true here
// for Visibility1 only.
bool SysBtnRule(int value, bool second, const TSysBtnContext& context);

// Where a title button of w x h goes in a window w wide (window
// coordinates): by Align, XCoord and YCoord, beside the caption rectangle,
// or in the menu bar (Align 100; menuBarLeft is the menu-bar element's left
// margin).
TPoint SysBtnOrigin(const TDataSkinSysButton& data, int w, int h, int windowWidth, const TRect& caption,
                    const int borders[4], int menuBarHeight, int menuBarLeft);

// Inputs and result of the caption layout.
struct TCaptionLayout {
    TRect Title;          // the title element's rectangle in the title bar
    TRect TextSize;       // the measured text: only its width and height count
    int TextAlignment = 0;
    int LeftWidth = 0;    // title element: left shift, vertical shift, right clip
    int TopHeight = 0;
    int RightWidth = 0;
    int TXTBackleft = 0;
    int TXTBackRight = 0;
    int RightButtonSpace = 0;
    bool RightToLeft = false;
    bool Popup = false;   // WS_POPUP
    bool Dialog = false;  // border sbsDialog
};
// Where the caption text (with its background margins) goes.
TRect LayoutCaption(const TCaptionLayout& layout);

// Whether an item of the system menu can be chosen, as Windows offers it:
// Restore while minimised or maximised, Move unless maximised, Size for a
// sizeable window in its normal state, Minimise and Maximise with their box
// and not in that state already; and never an item the system menu greys
// or disables (menuState holds its MFS_ bits).
bool SysMenuItemEnabled(UINT command, UINT menuState, TSkinWindowState windowState, TSkinFormIcons icons,
                        bool sizeable);
// The picture of a system command in the skin's menu images (restore,
// maximise, minimise, close); -1 for any other.
int SysMenuItemImage(UINT command);

// The outer size that keeps a client area of clientWidth x clientHeight
// inside the skin's borders and menu bar.
// (X the width, Y the height).
TPoint SkinnedWindowSize(int clientWidth, int clientHeight, const int borders[4], int menuBarHeight);

// The size of NONCLIENTMETRICSA the running system accepts.
UINT NonClientMetricsSize();

// The window's rectangle on the screen, its client rectangle, and the work
// area of the screen it is on.
TRect WindowRectOf(HWND window);
TRect ClientRectOf(HWND window);
TRect WorkAreaOf(HWND window);

// ---- the form skin -------------------------------------------------------------------------

// What the key colour leaves of one piece of a border picture: its opaque
// pixels (from the piece's top-left), and whether it has no key pixel at
// all, or all its rows (columns) alike.
struct TPieceShape {
    TRegion Region;
    bool Opaque = false;
    bool SameRows = false;
    bool SameColumns = false;
};

class TWinSkinForm : public TWinSkinFormBase {
    PLATFORM_CLASS(TWinSkinForm, TWinSkinFormBase)
public:
    TWinSkinForm(TComponent* owner, HWND window, const AnsiString& className);
    ~TWinSkinForm() override;

    void InitTform(TSkinData* data, TWinControl* form) override;
    void InitDlg(TSkinData* data) override;
    void UnSubclass() override;
    void UnSubclass3() override;
    void DeleteSysbtn() override;
    void CreateSysbtn() override;
    void InitSkinData() override;
    void SkinChange() override;
    void AddControlh(HWND control) override;
    // The popup menus among the container's components drawn by the skin,
    // or by themselves again.
    void SwitchPopupMenus(TWinControl* container, bool on);
    void UpdateMenuBar() override;
    // How the window's menu items are measured and drawn.
    TSkinMenuItems& MenuItems();
    bool HasRegion() const override { return regionSet_; }
    // The window region: the client part and the border strips without
    // their key-colour pixels; rebuilt only when the size changed (or the
    // skin, or for an MDI child).
    [[nodiscard]] bool Cropwindow() override;
    // The region for a window of the size, set with or without asking for
    // a repaint of the window: false when the messages that sends freed
    // this form skin.
    [[nodiscard]] bool Crop(int width, int height, bool redraw);
    // A normal window about to change its size gets the region for the new
    // size before the system paints its frame at that size: that paint then
    // draws the frame once, where a region set afterwards (on WM_SIZE) would
    // need a second paint.
    void CropAhead(const WINDOWPOS& pos);
    void Uncropwindow() override;
    bool Minimised() const override { return windowState_ == swsMin; }
    void SetNormalState() override { windowState_ = swsNormal; }

    // The whole frame into dc, or into the window's own DC for nullptr.
    // Paints the frame; false when the program, asked which of its title
    // buttons show, freed this form skin.
    [[nodiscard]] bool UpdateNc(HDC dc);
    // Keeps the client area when the skin's borders replace the system's;
    // keepClient re-reads it from the window. False when the window's
    // procedure, told of the new size, freed this form skin.
    [[nodiscard]] bool ResizeForm(bool keepClient);
    void BeginUpdate();
    void StopUpdate();

    // What the frame shows, for tests and the title-bar input.
    bool Subclassed() const { return ownProc_ != nullptr; }
    bool FrameFlag() const override { return frameFlag_; }
    TSkinFormBorder Border() const { return border_; }
    TSkinFormIcons Icons() const { return icons_; }
    TSkinWindowState WindowState() const { return windowState_; }
    bool Active() const { return active_; }
    int SkinBorder(int side) const { return borders_[side]; }
    const std::vector<std::unique_ptr<TWinSysButton>>& SysButtons() const { return sysButtons_; }
    bool SysBtnVisible(int index);
    // Asks the program about the title buttons it decides on: false when
    // it freed this form skin meanwhile.
    [[nodiscard]] bool AskProgramButtons();
    TNCObject* HotObject() const { return hotObject_; }
    // A hot object or bare control wakes the hover timer, which rests
    // again once nothing is hot.
    void SetHotObject(TNCObject* object);
    [[nodiscard]] bool SetHotControl(TSkinControl* skin) override;
    const TRect& CaptionRect() const { return captionRect_; }
    // The first visible title button with an action at a point in window
    // coordinates; nullptr when none.
    TWinSysButton* FindBtn(const TPoint& p);
    // A screen point in window coordinates.
    TPoint GetWinXY(int x, int y) const;
    // One title button in a frame of its picture, straight on the window.
    void DrawSysbtn(TWinSysButton* button, int frame);
    // A title button's size: a frame of its picture, or the system's
    // caption button where the picture is missing and the system has a
    // button of the kind; 0 x 0 when it shows nothing.
    TPoint SysBtnSize(const TWinSysButton& button) const;
    // Paints a title button at its place in a frame (1 normal, 2 pressed,
    // 3 hot, 4 inactive or disabled), from its picture or in the system's
    // look.
    void PaintSysbtn(HDC dc, const TWinSysButton& button, int frame);
    // Carries out the hot title button's action (x, y: the screen point).
    void SysBtnAction(int x, int y);
    void Maximize();
    void Restore();
    void Minimize();
    // The system menu at a screen point, as an owner-drawn copy drawn by
    // the skin, its items enabled by the window's state; a second call
    // within the double-click time while a title button is hot (a double
    // click on the icon) closes the window.
    void PopSysmenu(const TPoint& screenPoint);
    // The copy last shown; nullptr before the first and after unskinning.
    TPopupMenu* SysPopup() const { return sysPopup_.get(); }
    bool TimerEnabled() const;
    const TRect& TextRect() const { return textRect_; }
    HICON CaptionIconCopy() const { return captionIcon_.Copy; }
    // The hover counter back to 0 and the hint hidden.
    void HintReset();
    // The MDI client's active child is maximised, as the client answered
    // at the last frame paint or child destroyed.
    bool MDIChildMax() const { return mdiChildMax_; }

    // The menu bar drawn in the frame; nullptr when the window has no menu.
    TWinSkinMenu* MenuBar() const { return menuBar_.get(); }
    int MenuBarHeight() const { return menuBarHeight_; }
    // A drop-down of the bar is open.
    bool MenuTracking() const { return menuTracking_; }
    // Opens the button's drop-down and tracks it, and the drop-downs menu
    // mode moves on to, until menu mode ends; true when one was tracked.
    // A disabled button's drop-down is not shown. Its items are made
    // owner-drawn first, except on NT 4, which prepares them itself.
    bool CheckMenu(TMenuBtn* button);
    // The button's own click or accelerator: runs an enabled command item,
    // opens an enabled drop-down.
    void PressMenuButton(TMenuBtn* button);
    void CancelMenu();
    // The first enabled, visible button whose caption has the character as
    // its accelerator; nullptr when none.
    TMenuBtn* FindButtonFromAccel(wchar_t key);
    // Posts a click on the button, as the user's own: the frame's mouse
    // handling runs or opens it.
    void ClickButton(TMenuBtn* button);

protected:
    // The form's main menu going takes the menu bar's buttons with it.
    void Notification(TComponent* component, TOperation operation) override;

private:
    // Each answers false when a call out freed this form skin (the window
    // asked for its icon, the program's handlers).
    [[nodiscard]] bool InitSkin();
    [[nodiscard]] bool ReadSkinData();
    // The title buttons, one per definition of the skin.
    [[nodiscard]] bool BuildSysbtn();
    [[nodiscard]] bool AttachControls();
    // The form's popup and main menu items draw by themselves again.
    void SwitchMenusOff();
    void ReleaseSubclass();
    // Tells the window and the program's handler that it is skinned: false
    // when one of them freed this form skin.
    [[nodiscard]] bool AfterSkin();
    // The window's own procedure, through the guard: false when it freed
    // the skin.
    [[nodiscard]] bool Default(TMessage& message);
    void WinWndProc(TMessage& message);
    bool Stage1(TMessage& message);
    bool Stage2(TMessage& message);
    void Stage3(TMessage& message);
    void Activate();
    void GetBorderSize();
    void ReadWindowState();
    void WMNCCalcSize(TMessage& message);
    void WMNCPaint(TMessage& message);
    void WMNCActive(TMessage& message);
    void WMSetText(TMessage& message);
    void WMSize(TMessage& message);
    void WMSysCommand(TMessage& message);
    void WMEraseBkgnd(TMessage& message);
    void WMNCHitTest(TMessage& message);
    void WMNCMouseMove(TMessage& message);
    void WMNCLButtonDown(TMessage& message);
    void WMNCLButtonUp(TMessage& message);
    void WMNCLButtonDblClk(TMessage& message);
    void WMNCRButtonDown(TMessage& message);
    void PostClose(UINT message);
    // Builds the copy of the system menu; DoSysMenu2 is its items' click.
    // NT 4 gets the fixed popup of CreateSysmenu (Restore, Maximize and
    // Minimize as the window has their boxes, Close with Alt+F4), whose
    // items' click is DoSysMenu.
    void CreateSysmenu2();
    void DoSysMenu2(TObject* sender);
    void CreateSysmenu();
    void AddSysMenuitem(const AnsiString& caption, int n);
    void DoSysMenu(TObject* sender);
    void NewSysPopup();
    TMenuItem* AddSysPopupItem(const AnsiString& caption, int tag, int image, TNotifyEvent onClick);
    void OnTimer(TObject* sender);
    // The hot control skin of a bare window leaves once the pointer is
    // outside its window; false when that freed this form skin.
    [[nodiscard]] bool LeaveHotControlOutside();
    // Starts the hover timer of an active window.
    void WakeTimer();
    void SubclassMDI();
    void UnSubclassMDI();
    void WinMDIProc(TMessage& message);
    bool CloseAllowed() const;
    void MDIChildAction(int command);
    // Alt alone (key 0) or Alt with a letter; false when no button takes it.
    bool KeyMenu(wchar_t key);
    void MenuSelect(TMessage& message);
    // Alt+letter for a form: its own bar's button, or else the bar of the
    // MDI frame or the application's main form.
    void CMDialogChar(TMessage& message);
    void WMMenuSelect(TMessage& message);
    // Makes every item of the menu and its submenus owner-drawn.
    void WMInitMenu(HMENU menu);
    void UndoOwnerDraw();
    void WMMeasureItem(TMessage& message);
    void WMDrawItem(TMessage& message);
    // Whether the skinned frame draws the window's menu as its bar.
    bool FrameHoldsBar() const;
    void CreateMenuBar();
    // giveBack: the window gets its menu back.
    void FreeMenuBar(bool giveBack);
    void MenuChanged(TMessage& message);
    // The frame painted anew after its paints were answered with nothing:
    // by the skin, or by the system where the skin draws no frame.
    void RepaintFrame();
    // The window shows a menu its bar does not draw (given after skinning,
    // or replaced), or a form whose Menu was taken away still has a bar.
    bool MenuBarBehind() const;
    // Posts CN_SkinFollowMenu once, for FollowMenu to run outside the
    // message that noticed (a frame size calculation must not rebuild it).
    void PostFollowMenu();
    // The bar follows the window's menu: built, rebuilt or taken down, and
    // the frame sized anew.
    void FollowMenu();
    [[nodiscard]] bool DefaultHidden(TMessage& message);
    void NewWndProc(TMessage& message);
    // The form's WindowProc as it was before the skin, through the guard:
    // false when it freed the skin.
    [[nodiscard]] bool FormProc(TMessage& message);
    void RestoreForm();
    // Gives a component of the form the skin's colour for one of its
    // colour properties (an inner form's Color, a grid's FixedColor); its
    // own is kept, unless another skin keeps it, and given back when the
    // skin lets go (to a component that lives on).
    void LendColour(TComponent* component, const char* property, TColor colour);
    void GiveColoursBack();
    void ForgetLentColours(TComponent* component);

    // Which frame of a border element shows: the second (inactive) one only
    // for an element that has two and an inactive window.
    int BorderFrame(const TDataSkinObject& element) const;
    void Drawborder(int side, const TRect& rect, HDC dc);
    TRegion StripRegion(int side, const TRect& strip, bool fromPicture);
    // The strip's region put together from the shapes of its picture's
    // pieces (found once, then moved and stretched); null where a stretched
    // piece's shape depends on the size, which then takes the whole picture.
    TRegion StripFromPieces(int side, const TRect& strip);
    void DrawFLine(HDC dc);
    void DrawLine(TCanvas* canvas, const TRect& r);
    void SetSysbtnRect();
    // A button in the system's look whose skin place lies outside the title
    // bar: right-aligned in it, left of the buttons placed there.
    void PlaceAtRight(TWinSysButton& button, const TPoint& size, int windowWidth);
    void DrawAllSysbtn(TCanvas* canvas);
    // The caption icon from the application's icon read at the last frame
    // paint, else from the window's.
    void DrawIcon(HDC dc, const TRect& rect);
    // The window's icon, asked through the guard (the window's procedure
    // is the program's): false when that freed this form skin.
    [[nodiscard]] bool GetIcon();
    // The application's icon, asked once per frame paint when a title
    // button shows it: false when that freed this form skin.
    [[nodiscard]] bool ReadApplicationIcon();
    void UpdateStyle(bool strip);
    void CreateCaptionFont();
    // The window's caption, asked through the guard (the window's procedure
    // is the program's) at activation and at the start of each frame paint:
    // false when that freed this form skin. The frame draws what it kept.
    [[nodiscard]] bool ReadCaption();
    // Asks the MDI client for its active child (its procedure may be the
    // program's hook, or the skin's, which calls the program's): false when
    // that freed this form skin. Keeps whether one is active and maximised.
    [[nodiscard]] bool ReadMDIChild();
    // ResizeForm's work, once it is not already under way.
    [[nodiscard]] bool PlaceInSkin(bool keepClient);
    int RightButtonSpace();

    // The caption icon copied at the small-icon size: copied again only
    // when the window's icon changes, destroyed with the form skin.
    struct TIconCopy {
        HICON Source = nullptr;
        HICON Copy = nullptr;
        void Reset();
        ~TIconCopy() { Reset(); }
    };

    TWinControl* form_ = nullptr;
    TSubclassLink* link_ = nullptr;
    WNDPROC ownProc_ = nullptr;
    WNDPROC oldProc_ = nullptr;
    // The skin in front of the form's WindowProc (a framed form).
    TWindowProcLink* formProcLink_ = nullptr;
    bool unicode_ = false;
    bool frameFlag_ = false;
    bool rightToLeft_ = false;
    bool childFlag_ = false;
    bool dialogFlag_ = false;
    bool sizeable_ = false;
    bool active_ = true;
    bool resizing_ = false;
    LONG_PTR savedStyle_ = 0;
    TColor savedColor_ = clBtnFace;
    HWND owner_ = nullptr;
    HMENU systemMenu_ = nullptr;
    TSkinFormStyle formStyle_ = sfsNormal;
    TSkinFormBorder border_ = sbsSingle;
    TSkinFormIcons icons_;
    TSkinWindowState windowState_ = swsNormal;
    int borders_[4] = {0, 0, 0, 0};  // left, top, right, bottom
    int menuBarHeight_ = 0;
    TRect systemFrame_;
    TRect clientRect_;
    TRect captionRect_;
    TRect textRect_;
    int iconSize_ = 16;
    std::unique_ptr<TFont> captionFont_;
    std::unique_ptr<TBitmap> icon_;
    std::unique_ptr<TBitmap> titleBitmap_;
    std::vector<std::unique_ptr<TWinSysButton>> sysButtons_;
    TNCObject* hotObject_ = nullptr;
    // The title button the last press on the frame went to, until its
    // release; nullptr when that press was elsewhere.
    TWinSysButton* pressedButton_ = nullptr;
    TIconCopy captionIcon_;
    HICON applicationIcon_ = nullptr;
    bool mdiChildActive_ = false;
    bool mdiChildMax_ = false;
    std::wstring caption_;
    std::unique_ptr<TTimer> timer_;
    HWND mdiClient_ = nullptr;
    TSubclassLink* mdiLink_ = nullptr;
    DWORD lastPopup_ = 0;
    std::unique_ptr<TPopupMenu> sysPopup_;
    UINT doubleClickTime_ = 0;
    // The skin's MenuUpdate as it was when an MDI frame was attached.
    bool menuUpdate_ = true;
    // The region set belongs to the system; these only say that one is set
    // and for which window size it was built.
    bool regionSet_ = false;
    int regionWidth_ = 0;
    int regionHeight_ = 0;
    // The shapes of the border pictures' pieces, by side and place in the
    // picture; they belong to the skin and go with a skin change.
    std::map<std::array<int, 5>, TPieceShape> pieceShapes_;

    struct TLentColour {
        TComponent* Component;
        AnsiString Property;
        TColor Own;
    };
    std::vector<TLentColour> lentColours_;

    std::unique_ptr<TWinSkinMenu> menuBar_;
    // The window's menu when it was attached.
    HMENU windowMenu_ = nullptr;
    // The drop-down being tracked.
    HMENU trackedMenu_ = nullptr;
    bool menuTracking_ = false;
    // The class library puts a changed menu back on the window: its frame
    // is not painted meanwhile.
    bool menuChanging_ = false;
    // How much the system's menu bar took from the client area.
    int systemMenuBarHeight_ = 0;
    bool followMenuPosted_ = false;
    std::unique_ptr<TSkinMenuItems> menuItems_;
    // The items made owner-drawn, made plain again when the menu goes back.
    // An item is known by its command and drop-down (and, among items alike
    // such as separators, by its order), not by its position: the
    // application may insert or remove items meanwhile.
    struct TOwnerDrawnItem {
        HMENU Menu;
        UINT Id;
        HMENU Submenu;
        int Order;
    };
    std::vector<TOwnerDrawnItem> ownerDrawn_;
};

// The window's caption: as wide text, and as the ANSI text of the window
// (at most 999 bytes).
std::wstring GetFormCaption(HWND window);
AnsiString GetFormCaptionA(HWND window);

// The band an MDI child keeps below a skin title lower than the system's
// caption (cyCaption + cyFrame): 0 when the title is as high or higher.
int MDIChildBand(int cyCaption, int cyFrame, int topBorder);

// Whether a title button's action shows the window's icon (the system
// menu's button, 3 and 11).
inline bool IsIconAction(int action) { return action == 3 || action == 11; }

// The system's caption-button glyph (a DFCS_CAPTION* state) that draws a
// title button of the action whose picture the skin lacks: close,
// minimise, maximise (restore while maximised) and help, and a maximised
// MDI child's minimise, restore and close; none for an action the system
// has no button of its own for.
std::optional<unsigned> SystemCaptionGlyph(int action, bool maximised);

// The size of a button drawn in the system's look: a little inside the
// system's caption buttons.
TPoint SystemCaptionButtonSize();

// The hint of a title button's action code; empty for an action without
// one.
AnsiString GetSysBtnHint(int action);

// The manager's way of making a form skin (CreateFormSkin).
TWinSkinFormBase* NewWinSkinForm(TWinControl* form, HWND window, const AnsiString& className);
