// The controls unit of the class library: the base of every visible
// component. TControl holds position, text, font, colour and the message
// chain; TWinControl owns a window; TGraphicControl is drawn on its parent's
// window; TCustomControl is a window that paints itself on a canvas.
//
// The message chain of a control: the window procedure of its window class
// (or Perform) -> WindowProc, a closure that anyone may save and replace ->
// WndProc -> Dispatch (the handler of each message) -> DefaultHandler (the
// original window procedure of the class). Windows are registered under the
// control's class name ("TButton", "TPanel", ...); a standard control's class
// is a copy of the system class with our procedure in front of it.
//
// Each window carries the window property named by ControlAtomName(), whose
// value is the TWinControl; FindControl reads it.
//
// Threads: all of it belongs to the user-interface thread. No exception ever
// leaves a window procedure: the layer hands it to the application's handler.
#pragma once

#include "Messages.h"

#include "AlignLayout.h"
#include "Classes.h"
#include "Graphics.h"
#include "LifeMark.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class TControl;
class TWinControl;
class TPopupMenu;

using TWndMethod = TClosure<void(TMessage&)>;

enum TMouseButton { mbLeft, mbRight, mbMiddle };
enum TShiftStateItem { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };
using TShiftState = Set<TShiftStateItem>;
using TMouseEvent = TClosure<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = TClosure<void(TObject* Sender, TShiftState Shift, int X, int Y)>;
using TKeyEvent = TClosure<void(TObject* Sender, WORD& Key, TShiftState Shift)>;
using TKeyPressEvent = TClosure<void(TObject* Sender, char& Key)>;
// MousePos is in the control's client coordinates, (-1, -1) when the menu
// key asked; Handled true shows no menu.
using TContextPopupEvent = TClosure<void(TObject* Sender, TPoint MousePos, bool& Handled)>;

// The shift state of a key message's moment.
TShiftState KeyboardShiftState();
// The shift state of a mouse message's key flags (Alt as it is now).
TShiftState MouseShiftState(WPARAM keys);

// Mouse pointer shapes; form descriptions may write the identifiers.
using TCursor = int;
constexpr TCursor crDefault = 0;
constexpr TCursor crNone = -1;
constexpr TCursor crArrow = -2;
constexpr TCursor crCross = -3;
constexpr TCursor crIBeam = -4;
constexpr TCursor crSizeNESW = -6;
constexpr TCursor crSizeNS = -7;
constexpr TCursor crSizeNWSE = -8;
constexpr TCursor crSizeWE = -9;
constexpr TCursor crUpArrow = -10;
constexpr TCursor crHourGlass = -11;
constexpr TCursor crNo = -18;
constexpr TCursor crHandPoint = -21;
bool IdentToCursor(const AnsiString& identifier, long long& cursor);
// The system's cursor for a shape (crDrag is drawn by the layer); nullptr
// for crDefault and shapes it does not know.
HCURSOR CursorHandleOf(TCursor cursor);

enum TAlignment { taLeftJustify, taRightJustify, taCenter };

// The bevels a window draws round its client area (and a panel inside it).
enum TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };
// bkNone: no bevel; bkTile and bkSoft: the bevels as cut; bkFlat: a flat
// line in their place.
enum TBevelKind { bkNone, bkTile, bkSoft, bkFlat };
enum TBevelEdge { beLeft, beTop, beRight, beBottom };
using TBevelEdges = Set<TBevelEdge>;
// Their identifiers in form descriptions, in value order.
std::initializer_list<const char*> BevelCutIdentifiers();

// ---- drag and drop, docking (the drag itself: DragDock.h) ----

// dmAutomatic: a press and a move of a few pixels drag the control.
enum TDragMode { dmManual, dmAutomatic };
// dkDock: the drag docks the control into a dock site or floats it.
enum TDragKind { dkDrag, dkDock };
enum TDragState { dsDragEnter, dsDragLeave, dsDragMove };
constexpr TCursor crDrag = -12;
constexpr TCursor crNoDrop = -13;
class TDragObject;
class TDragDockObject;
// The part of a dock site a docked control takes: the edge it was dropped
// near, or the rest of the site.
enum TDockZone { dzClient, dzTop, dzBottom, dzLeft, dzRight };
using TStartDragEvent = TClosure<void(TObject* Sender, TDragObject*& DragObject)>;
using TStartDockEvent = TClosure<void(TObject* Sender, TDragDockObject*& DragObject)>;
// Source is the dragged control, or the drag object OnStartDrag gave.
using TDragOverEvent = TClosure<void(TObject* Sender, TObject* Source, int X, int Y, TDragState State, bool& Accept)>;
using TDragDropEvent = TClosure<void(TObject* Sender, TObject* Source, int X, int Y)>;
// Target is the control that took the drop, nullptr when none did.
using TEndDragEvent = TClosure<void(TObject* Sender, TObject* Target, int X, int Y)>;
using TDockOverEvent =
    TClosure<void(TObject* Sender, TDragDockObject* Source, int X, int Y, TDragState State, bool& Accept)>;
using TDockDropEvent = TClosure<void(TObject* Sender, TDragDockObject* Source, int X, int Y)>;
// A docked control is about to leave for NewTarget (nullptr: it floats).
using TUnDockEvent = TClosure<void(TObject* Sender, TControl* Client, TWinControl* NewTarget, bool& Allow)>;
// May a control dragged at MousePos (screen) dock here?
using TGetSiteInfoEvent =
    TClosure<void(TObject* Sender, TControl* DockClient, TRect& InfluenceRect, TPoint MousePos, bool& CanDock)>;

// The edges of its parent's client area that a control keeps its distance to.
enum TAnchorKind { akLeft, akTop, akRight, akBottom };
using TAnchors = Set<TAnchorKind>;

using TModalResult = int;
constexpr TModalResult mrNone = 0;
constexpr TModalResult mrOk = IDOK;
constexpr TModalResult mrCancel = IDCANCEL;
constexpr TModalResult mrAbort = IDABORT;
constexpr TModalResult mrRetry = IDRETRY;
constexpr TModalResult mrIgnore = IDIGNORE;
constexpr TModalResult mrYes = IDYES;
constexpr TModalResult mrNo = IDNO;

// What CreateParams fills in and CreateWnd makes the window from.
struct TCreateParams {
    std::wstring Caption;
    DWORD Style = 0;
    DWORD ExStyle = 0;
    int X = 0;
    int Y = 0;
    int Width = 0;
    int Height = 0;
    HWND WndParent = nullptr;
    UINT ClassStyle = CS_DBLCLKS;
    HBRUSH Background = nullptr;
    // The window class: the control's class name unless a descendant says
    // otherwise; SysClass names the system class it copies (nullptr: none).
    std::wstring WinClassName;
    const wchar_t* SysClass = nullptr;
};

// Reading order of a control's or a menu's text; any but the first reads
// from the right.
enum TBiDiMode { bdLeftToRight, bdRightToLeft, bdRightToLeftNoAlign, bdRightToLeftReadingOnly };

// ---- TSizeConstraints ------------------------------------------------------------

// The smallest and largest width and height a control may take (0: no
// limit), kept by every way of sizing it. A maximum below the minimum
// pulls the minimum down to it, and the other way round.
class TSizeConstraints : public TPersistent {
    PLATFORM_CLASS(TSizeConstraints, TPersistent)
public:
    explicit TSizeConstraints(TControl* control) : control_(control) {}
    int MinWidth() const { return minWidth_; }
    void SetMinWidth(int value);
    int MinHeight() const { return minHeight_; }
    void SetMinHeight(int value);
    int MaxWidth() const { return maxWidth_; }
    void SetMaxWidth(int value);
    int MaxHeight() const { return maxHeight_; }
    void SetMaxHeight(int value);
    void Assign(TPersistent* source) override;
    // Brings width and height within the limits.
    void Constrain(int& width, int& height) const;

    static void Publish(TClassBuilder<TSizeConstraints>& c);

private:
    void Changed();
    TControl* control_;
    int minWidth_ = 0;
    int minHeight_ = 0;
    int maxWidth_ = 0;
    int maxHeight_ = 0;
};

// Resize false keeps the size the control has; the handler may also
// change the new size.
using TCanResizeEvent = TClosure<void(TObject* Sender, int& NewWidth, int& NewHeight, bool& Resize)>;
using TConstrainedResizeEvent =
    TClosure<void(TObject* Sender, int& MinWidth, int& MinHeight, int& MaxWidth, int& MaxHeight)>;

// ---- TControl ------------------------------------------------------------------

class TControl : public TComponent {
    PLATFORM_CLASS(TControl, TComponent)
public:
    explicit TControl(TComponent* owner);
    ~TControl() override;

    // The replaceable entry of the message chain; initially WndProc.
    TWndMethod WindowProc;
    // Sends a message through WindowProc and answers its result.
    LRESULT Perform(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);
    // Marks the control's life for the calls it makes into the program's
    // handlers, any of which may free it (see TLifeMark): after such a
    // call the control touches itself only when CallOut says it lives.
    TLifeMark& LifeMark() { return lifeMark_; }
    virtual void WndProc(TMessage& message);
    virtual void Dispatch(TMessage& message);
    virtual void DefaultHandler(TMessage& message);

    TWinControl* Parent() const { return parent_; }
    // Refuses (EInvalidOperation) the control itself or one inside it.
    virtual void SetParent(TWinControl* parent);
    TComponent* GetParentComponent() const override;
    void SetParentComponent(TComponent* parent) override;

    int Left() const { return left_; }
    int Top() const { return top_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    void SetLeft(int value) { SetBounds(value, top_, width_, height_); }
    void SetTop(int value) { SetBounds(left_, value, width_, height_); }
    void SetWidth(int value) { SetBounds(left_, top_, value, height_); }
    void SetHeight(int value) { SetBounds(left_, top_, width_, value); }
    virtual void SetBounds(int left, int top, int width, int height);
    TRect BoundsRect() const { return Bounds(left_, top_, width_, height_); }
    virtual TRect ClientRect();
    int ClientWidth() { return ClientRect().Width(); }
    int ClientHeight() { return ClientRect().Height(); }
    void SetClientWidth(int value) { SetClientSize(value, ClientHeight()); }
    void SetClientHeight(int value) { SetClientSize(ClientWidth(), value); }
    virtual void SetClientSize(int width, int height);
    // Client coordinates of this control to screen coordinates and back.
    TPoint ClientOrigin();
    TPoint ClientToScreen(const TPoint& p) { TPoint o = ClientOrigin(); return {p.X + o.X, p.Y + o.Y}; }
    TPoint ScreenToClient(const TPoint& p) { TPoint o = ClientOrigin(); return {p.X - o.X, p.Y - o.Y}; }

    // When the parent's client area changes size: with both edges of an
    // axis anchored the control grows with it, with the far edge alone it
    // moves with it; with the near edge alone, or neither, it stays.
    TAnchors Anchors() const { return anchors_; }
    void SetAnchors(TAnchors value) { anchors_ = value; }
    // An aligned control is placed by its parent's layout (AlignLayout)
    // whenever the parent's client area or an aligned sibling changes; its
    // anchors play no part then.
    TSizeConstraints* Constraints() const { return constraints_.get(); }
    void SetConstraints(TSizeConstraints* value) { constraints_->Assign(value); }
    // A new size (from SetBounds, the anchors, the layout, the system or
    // the user) goes through OnCanResize, which may refuse it, then within
    // the Constraints, which OnConstrainedResize may tighten.
    TCanResizeEvent OnCanResize;
    TConstrainedResizeEvent OnConstrainedResize;
    TAlign Align() const { return align_; }
    void SetAlign(TAlign value);
    bool IsAligned() const { return align_ != alNone && align_ != alCustom; }

    bool Visible() const { return visible_; }
    virtual void SetVisible(bool value);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    // Visible, and so is every parent up to a window without one.
    bool Showing() const;
    bool Enabled() const { return enabled_; }
    virtual void SetEnabled(bool value);

    // Caption and Text are one value. Setting the text it already has does
    // nothing.
    AnsiString Caption() const { return GetText(); }
    void SetCaption(const AnsiString& value) { SetText(value); }
    AnsiString Text() const { return GetText(); }
    void SetText(const AnsiString& value);

    TFont* Font() const { return font_.get(); }
    void SetFont(TFont* value) { font_->Assign(value); }
    bool ParentFont() const { return parentFont_; }
    void SetParentFont(bool value);
    TColor Color() const { return color_; }
    void SetColor(TColor value);
    bool ParentColor() const { return parentColor_; }
    void SetParentColor(bool value);

    AnsiString Hint() const { return hint_; }
    void SetHint(const AnsiString& value) { hint_ = value; }
    // Kept for those who draw the control's text (the skins).
    // With ParentBiDiMode the control reads in its parent's direction;
    // setting BiDiMode ends that.
    TBiDiMode BiDiMode() const;
    void SetBiDiMode(TBiDiMode value);
    bool ParentBiDiMode() const { return parentBiDiMode_; }
    void SetParentBiDiMode(bool value) { parentBiDiMode_ = value; }
    // With ParentShowHint the control shows hints when its parent does;
    // setting ShowHint ends that.
    bool ShowHint() const;
    void SetShowHint(bool value);
    bool ParentShowHint() const { return parentShowHint_; }
    void SetParentShowHint(bool value) { parentShowHint_ = value; }
    TCursor Cursor() const { return cursor_; }
    void SetCursor(TCursor value);

    // CM_MOUSEENTER and CM_MOUSELEAVE reach a control only while something
    // listens: its own OnMouseEnter/OnMouseLeave, or a listener that asked
    // (a hot look of its own or of its skin). Following the pointer out of
    // a window is not free: Wine polls the pointer every 400 ms for as long
    // as it rests on a tracked window.
    void ListenToMouseEnterLeave(bool listen) { mouseListeners_ += listen ? 1 : -1; }
    bool WantsMouseEnterLeave() const { return mouseListeners_ > 0 || OnMouseEnter || OnMouseLeave; }

    virtual void Invalidate();
    virtual void Update();
    void Repaint();
    void Refresh() { Repaint(); }
    void BringToFront();
    virtual void Click();

    // Drag and drop: a drag of this control starts at once, or once the
    // pointer has moved threshold pixels with the button held (-1: the
    // system's drag distance). EndDrag drops it where the pointer is, or
    // cancels it.
    TDragMode DragMode() const { return dragMode_; }
    void SetDragMode(TDragMode value) { dragMode_ = value; }
    TDragKind DragKind() const { return dragKind_; }
    void SetDragKind(TDragKind value) { dragKind_ = value; }
    TCursor DragCursor() const { return dragCursor_; }
    void SetDragCursor(TCursor value) { dragCursor_ = value; }
    void BeginDrag(bool immediate, int threshold = -1);
    void EndDrag(bool drop);
    // A drag of this control has started (past its threshold).
    bool Dragging() const;
    // The control that a press on this one drags and that a drop on this
    // one reaches: this one, unless it is a part that stands for another
    // (the edit inside a framed control stands for the frame).
    virtual TControl* DragWhole() { return this; }
    // Held by a small tool window of its own after a drop outside any dock
    // site.
    bool Floating() const;
    // Docks this control into site from code, in zone when the site uses
    // the dock manager, else where it stands now; without a site it floats
    // in a tool window of its own where it stands now.
    void ManualDock(TWinControl* site, TDockZone zone = dzClient);
    // The control asks whether it accepts what is dragged over it (false
    // unless OnDragOver says yes), and takes a drop.
    virtual void DragOver(TObject* source, int x, int y, TDragState state, bool& accept);
    virtual void DragDrop(TObject* source, int x, int y);

    TStartDragEvent OnStartDrag;
    TDragOverEvent OnDragOver;
    TDragDropEvent OnDragDrop;
    TEndDragEvent OnEndDrag;
    TStartDockEvent OnStartDock;
    TEndDragEvent OnEndDock;

    // Shown at the pointer by a right click on the control or by the menu
    // key while it has the focus, after OnContextPopup, which may take the
    // request itself. Without either the request goes on to the parent (or
    // to the system's own menu of the window, as an edit's).
    TPopupMenu* PopupMenu() const { return popupMenu_; }
    void SetPopupMenu(TPopupMenu* value);
    TContextPopupEvent OnContextPopup;

    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TMouseEvent OnMouseDown;
    TMouseEvent OnMouseUp;
    TMouseMoveEvent OnMouseMove;
    TNotifyEvent OnMouseEnter;
    TNotifyEvent OnMouseLeave;
    // After the size changed (not after a move, nor a SetBounds that keeps
    // the size).
    TNotifyEvent OnResize;

    static void Publish(TClassBuilder<TControl>& c);

protected:
    virtual AnsiString GetText() const { return text_; }
    // Stores the text and shows it; SetText calls it only for a new text.
    virtual void SetTextCore(const AnsiString& value);
    // A Click on a left button release inside the control (labels, panels,
    // forms); standard controls report their own clicks.
    bool clickOnMouseUp_ = true;
    virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
    virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
    virtual void MouseMove(TShiftState shift, int x, int y);
    virtual void FontChanged();
    virtual void ColorChanged();
    // The size changed; fires OnResize.
    virtual void Resize();
    // The parent's client area grew by dx and dy: moves or sizes the
    // control as its anchors say.
    void FollowParent(int dx, int dy);
    // An aligned control changed: the parent lays its aligned children out
    // again.
    void RequestAlign();
    // The size the control takes when asked for width x height: false when
    // OnCanResize refuses a change (the size stays), else width and height
    // within the constraints.
    bool CheckNewSize(int& width, int& height);
    // Visible has just changed: the control and its parent hear of it.
    void VisibleChanged(bool value);
    // The bounds the program or the user last asked for, which the
    // parent's align layout starts from: a strip squeezed by a small parent
    // takes its asked depth back when the parent grows. The layout's own
    // placing does not change them.
    TRect AskedBounds();
    // A new position or size that the layout did not make: it is the one
    // asked for.
    void BoundsAsked(int left, int top, int width, int height);
    // The constraints changed: the control takes a size within them.
    friend class TSizeConstraints;
    void ConstraintsChanged() { SetBounds(left_, top_, width_, height_); }
    void Notification(TComponent* component, TOperation operation) override;
    // A context menu asked for at screen point (by the menu key when
    // byKey): OnContextPopup, then PopupMenu. True when either took it.
    virtual bool ContextPopup(TPoint screen, bool byKey);
    // Takes the parent's font or colour if asked to.
    void ApplyParentFont();
    void ApplyParentColor();

    TWinControl* parent_ = nullptr;
    int left_ = 0;
    int top_ = 0;
    int width_ = 0;
    int height_ = 0;
    bool visible_ = true;
    bool enabled_ = true;
    TAnchors anchors_{akLeft, akTop};
    TAlign align_ = alNone;
    TPopupMenu* popupMenu_ = nullptr;
    std::unique_ptr<TSizeConstraints> constraints_;
    AnsiString text_;
    TColor color_ = clBtnFace;
    bool parentColor_ = false;
    bool parentFont_ = true;

private:
    friend class TWinControl;
    friend class TDragOperation;
    void OnFontChange(TObject*);
    void HandleMouse(TMessage& message);

    std::unique_ptr<TFont> font_;
    bool applyingParentFont_ = false;
    bool clicked_ = false;
    TLifeMark lifeMark_;
    AnsiString hint_;
    bool showHint_ = false;
    TCursor cursor_ = crDefault;
    int mouseListeners_ = 0;
    TBiDiMode biDiMode_ = bdLeftToRight;
    bool parentShowHint_ = true;
    bool parentBiDiMode_ = true;
    std::optional<TRect> askedBounds_;
    TDragMode dragMode_ = dmManual;
    TDragKind dragKind_ = dkDrag;
    TCursor dragCursor_ = crDrag;
};

// ---- TWinControl ---------------------------------------------------------------

class TWinControl : public TControl {
    PLATFORM_CLASS(TWinControl, TControl)
public:
    explicit TWinControl(TComponent* owner);
    ~TWinControl() override;

    // The window, made on first use (with its parents' windows).
    HWND Handle();
    bool HandleAllocated() const { return handle_ != nullptr; }
    void HandleNeeded() { Handle(); }
    // Destroys the window and makes it again with the current properties,
    // through CM_RECREATEWND: whoever stands in the control's WindowProc
    // (a skin) learns that the window is made anew.
    void RecreateWnd();
    // The window this control's window is a child of while it has no
    // Parent control; setting it makes the window there (or moves it).
    HWND ParentWindow() const { return parentWindow_; }
    void SetParentWindow(HWND value);

    void WndProc(TMessage& message) override;
    void Dispatch(TMessage& message) override;
    void DefaultHandler(TMessage& message) override;

    // Child controls in the order they were given this parent.
    int ControlCount() const { return static_cast<int>(controls_.size()); }
    TControl* Controls(int index) const;
    void InsertControl(TControl* control);
    void RemoveControl(TControl* control);
    // Windowless children (from first, or all) painted into dc, which is
    // set up for this control's client area.
    void PaintControls(HDC dc, TControl* first);
    // Places the visible aligned children in the client area that
    // AdjustClientRect leaves (nothing while the anchors are held).
    void Realign();
    // The visible windowless child under p (client coordinates), or nullptr.
    TControl* ControlAtPos(const TPoint& p, bool allowDisabled = false) const;

    TRect ClientRect() override;
    void SetBounds(int left, int top, int width, int height) override;
    void SetVisible(bool value) override;
    void SetEnabled(bool value) override;
    void Invalidate() override;
    void Update() override;

    virtual bool Focused() const;
    virtual bool CanFocus() const;
    virtual void SetFocus();
    bool TabStop() const { return tabStop_; }
    void SetTabStop(bool value) { tabStop_ = value; }
    // Position among the parent's windowed children in Tab order.
    int TabOrder() const;
    void SetTabOrder(int value);
    // The next control in Tab order after current (anywhere inside this
    // control), or nullptr.
    TWinControl* FindNextControl(TWinControl* current, bool forward, bool checkTabStop) const;
    void SelectNext(TWinControl* current, bool forward, bool checkTabStop);

    TBrush* Brush() const { return brush_.get(); }

    // Kept and read back; the system draws no other look than its 3D one
    // today, except that an edit without it takes a flat one-pixel border.
    // ParentCtl3D takes the parent's value (true without a parent);
    // setting Ctl3D ends it.
    bool Ctl3D() const;
    void SetCtl3D(bool value);
    bool ParentCtl3D() const { return parentCtl3D_; }
    void SetParentCtl3D(bool value);
    // A bevel drawn round the client area, inside the window's own border,
    // on the edges named, when BevelKind is not bkNone: BevelOuter then
    // BevelInner, each BevelWidth wide. BorderWidth is a band of Color
    // inside it. Both take their room from the client area.
    TBevelEdges BevelEdges() const { return bevelEdges_; }
    void SetBevelEdges(TBevelEdges value);
    TBevelCut BevelInner() const { return bevelInner_; }
    void SetBevelInner(TBevelCut value);
    TBevelCut BevelOuter() const { return bevelOuter_; }
    void SetBevelOuter(TBevelCut value);
    TBevelKind BevelKind() const { return bevelKind_; }
    void SetBevelKind(TBevelKind value);
    int BevelWidth() const { return bevelWidth_; }
    void SetBevelWidth(int value);
    int BorderWidth() const { return borderWidth_; }
    void SetBorderWidth(int value);
    // The room the bevels and the border take inside the window's own
    // frame, from each edge (none for a control that draws them inside its
    // client area).
    TRect FrameInsets() const;

    // The control whose window holds the focus, inside this one or this.
    bool ContainsControl(const TControl* control) const;

    // Docking: a control dragged with DragKind dkDock may be dropped into
    // a control whose DockSite is true; with UseDockManager each docked
    // control takes the Align of the edge it was dropped at (DockAlign) and
    // the site's align layout places it, else a docked control stays where
    // it was dropped.
    bool DockSite() const { return dockSite_; }
    void SetDockSite(bool value) { dockSite_ = value; }
    bool UseDockManager() const { return useDockManager_; }
    void SetUseDockManager(bool value);
    // The controls docked here, in the order they came.
    int DockClientCount() const { return static_cast<int>(dockClients_.size()); }
    TControl* DockClients(int index) const;
    // Whether a control dragged over this dock site may dock here (yes
    // unless OnDockOver says no).
    TDockOverEvent OnDockOver;
    TDockDropEvent OnDockDrop;
    // Asked before a control docked here leaves; Allow false keeps it.
    TUnDockEvent OnUnDock;
    // Asked whether a dragged control may dock here at all: CanDock false,
    // or a pointer outside InfluenceRect (the site's screen rectangle
    // unless changed), passes the site over.
    TGetSiteInfoEvent OnGetSiteInfo;

    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;
    TKeyEvent OnKeyDown;
    TKeyEvent OnKeyUp;
    TKeyPressEvent OnKeyPress;

    static void Publish(TClassBuilder<TWinControl>& c);

protected:
    virtual void CreateParams(TCreateParams& params);
    // Copies a system window class (L"BUTTON", ...) under our class name.
    void CreateSubClass(TCreateParams& params, const wchar_t* systemClass);
    virtual void CreateWnd();
    // Makes the window CreateWnd asked for (an MDI child asks its client).
    virtual HWND CreateWindowHandle(const TCreateParams& params, HMENU id);
    virtual void DestroyWnd();
    // Destroys the window DestroyWnd lets go (an MDI child through its
    // client).
    virtual void DestroyWindowHandle(HWND window);
    // The window's last message (WM_NCDESTROY) is over and the class
    // library is done with the object: one that waited for it to end may
    // free itself here.
    virtual void WindowEnded() {}
    // A window that goes with its parent's, not through DestroyWnd, keeps
    // its text for the window made in its place.
    void KeepTextOfEndingWindow();
    // The height the window is made with (a combo box adds its list).
    virtual int WindowHeight() const { return height_; }
    void CreateHandle();
    void DestroyHandle();
    // The size changed: the anchored children follow the client area, then
    // OnResize fires.
    void Resize() override;
    // Moves and sizes the anchored children by how much the client area
    // changed since they were last placed; nothing while anchorsHeld_.
    void AlignAnchored();
    // The client area went from oldClient to newClient (X the width, Y the
    // height). Windows keeps the old picture of a window whose class has no
    // CS_HREDRAW or CS_VREDRAW: the whole window is redrawn, with its
    // children, unless a descendant knows what little changed.
    virtual void RedrawResized(const TPoint& oldClient, const TPoint& newClient);
    // Takes the client size the anchored children stand for as width x
    // height, without moving them.
    void SetAnchoredSize(int width, int height);
    bool anchorsHeld_ = false;
    // The part of the client area that aligned children share (a panel's
    // border takes its edges).
    virtual void AdjustClientRect(TRect& rect) {}
    // A child came, went, or changed its bounds or visibility: the aligned
    // children are laid out again when it is one of them.
    virtual void ChildChanged(TControl* child);
    // A child was shown or hidden (after ChildChanged).
    virtual void ChildVisibleChanged(TControl* child) {}
    // A bevel or border setting changed: the window takes its new frame.
    // A control that draws them inside its client area (a panel) lays its
    // children out and paints again instead.
    virtual void BordersChanged();
    // The effective Ctl3D changed (its own or its parent's): the children
    // that follow it learn it too.
    virtual void Ctl3DChanged();
    // The window's bevels and border, set up for windows (a panel keeps
    // other defaults and draws them itself).
    TBevelEdges bevelEdges_{beLeft, beTop, beRight, beBottom};
    TBevelCut bevelInner_ = bvRaised;
    TBevelCut bevelOuter_ = bvLowered;
    TBevelKind bevelKind_ = bkNone;
    int bevelWidth_ = 1;
    int borderWidth_ = 0;
    // Set by a control that draws them inside its client area: the window
    // takes no frame for them.
    bool bordersInClient_ = false;
    // Paints the window itself into dc: the system class's own painting
    // unless a descendant draws.
    virtual void PaintWindow(HDC dc);
    // True for windows that paint themselves through the layer (their
    // windowless children are painted too).
    bool customPaint_ = false;
    AnsiString GetText() const override;
    void SetTextCore(const AnsiString& value) override;
    void FontChanged() override;
    void ColorChanged() override;
    // Default answer to a CN_CTLCOLOR* message: font and background colour.
    LRESULT ControlColor(HDC dc);
    // The focus came into this control (or left it): the form learns its
    // active control, OnEnter / OnExit run.
    void FocusEntered();
    void FocusLeft();
    // Called for every key message before the window sees it; true when
    // the key is consumed.
    virtual bool DoKeyDown(TMessage& message);
    bool DoKeyPress(TMessage& message);
    // A typed character (below 0x80) on its way to the window; setting it
    // to 0 swallows it. Fires OnKeyPress.
    virtual void KeyPress(char& key);
    // The focus came into this control or left it: fire OnEnter / OnExit.
    virtual void DoEnter();
    virtual void DoExit();

    HWND handle_ = nullptr;
    WNDPROC defWndProc_ = nullptr;
    int controlId_ = 0;
    HWND parentWindow_ = nullptr;

private:
    friend class TControl;
    friend LRESULT CALLBACK ControlWindowProc(HWND, UINT, WPARAM, LPARAM);
    friend TWinControl* FindControl(HWND);
    friend class TDragOperation;
    friend void ApplyDockAligns(TWinControl* site);
    friend void DockControl(TControl* control, TWinControl* site, TDockZone zone, const TPoint& at);
    friend bool UndockClient(TWinControl* site, TControl* control);
    void WMPaint(TMessage& message);
    void WMEraseBkgnd(TMessage& message);
    bool ReflectToChild(TMessage& message);
    bool RouteMouseToChild(TMessage& message);
    void TrackMouse(TMessage& message);
    // The mouse left the window (or the window goes): leave notices for
    // the hot windowless child and this control, none while destroying.
    void ForgetMouse();
    void UpdateBoundsFromWindow();
    void SetCursorShape(TMessage& message);
    void ShowWindowState();
    void CMRecreateWnd();
    void WMContextMenu(TMessage& message);
    void WMWindowPosChanging(TMessage& message);
    void WMGetMinMaxInfo(TMessage& message);
    template <class V>
    void ChangeBorder(V& field, V value)
    {
        if (field == value)
            return;
        field = value;
        BordersChanged();
    }
    void WMNCCalcSize(TMessage& message);
    void WMNCPaint(TMessage& message);

    std::vector<TControl*> controls_;
    std::vector<TWinControl*> tabList_;
    std::unique_ptr<TBrush> brush_;
    bool tabStop_ = false;
    // The client size the anchored children were last placed for; -1 until
    // the first placing.
    int anchoredWidth_ = -1;
    int anchoredHeight_ = -1;
    // Realign is placing the children: their own changes ask for nothing.
    bool aligning_ = false;
    bool mouseInside_ = false;
    TControl* hotChild_ = nullptr;
    TControl* captureChild_ = nullptr;
    bool ctl3D_ = true;
    bool parentCtl3D_ = true;
    // Where the system's own frame leaves the client area, in window
    // coordinates: the bevels are drawn inside it.
    TRect systemClient_;
    bool dockSite_ = false;
    bool useDockManager_ = false;
    struct TDockClient {
        TControl* Control;
        TDockZone Zone;
    };
    std::vector<TDockClient> dockClients_;
};

// ---- TGraphicControl and TCustomControl ----------------------------------------

class TGraphicControl : public TControl {
    PLATFORM_CLASS(TGraphicControl, TControl)
public:
    explicit TGraphicControl(TComponent* owner);
    ~TGraphicControl() override;
    TCanvas* Canvas() const { return canvas_.get(); }
    void Dispatch(TMessage& message) override;

protected:
    virtual void Paint() {}

private:
    std::unique_ptr<TCanvas> canvas_;
};

// A canvas on a control's window: outside painting it takes the window's
// DC when a drawing call needs one (measuring text before the first paint)
// and gives it back when painting binds another DC or the canvas goes.
class TControlCanvas : public TCanvas {
    PLATFORM_CLASS(TControlCanvas, TCanvas)
public:
    explicit TControlCanvas(TWinControl* control) : control_(control) {}
    ~TControlCanvas() override;
    void FreeHandle();

protected:
    void CreateHandle() override;

private:
    TWinControl* control_;
    HWND window_ = nullptr;
    HDC windowDc_ = nullptr;
};

class TCustomControl : public TWinControl {
    PLATFORM_CLASS(TCustomControl, TWinControl)
public:
    explicit TCustomControl(TComponent* owner);
    ~TCustomControl() override;
    TCanvas* Canvas() const { return canvas_.get(); }

protected:
    void PaintWindow(HDC dc) override;
    void DestroyWnd() override;
    virtual void Paint() {}

private:
    std::unique_ptr<TControlCanvas> canvas_;
};

// ---- hint window ------------------------------------------------------------------

// A small pop-up that shows a text under the mouse and never takes the
// activation from the window it explains.
class THintWindow : public TCustomControl {
    PLATFORM_CLASS(THintWindow, TCustomControl)
public:
    explicit THintWindow(TComponent* owner);
    // Shows text in r (screen coordinates) without activating.
    virtual void ActivateHint(const TRect& r, const AnsiString& text);
    virtual TRect CalcHintRect(int maxWidth, const AnsiString& text);
    void ReleaseHandle() { DestroyHandle(); }
    void Dispatch(TMessage& message) override;

protected:
    void CreateParams(TCreateParams& params) override;
    void Paint() override;
};

// ---- look-ups and helpers ---------------------------------------------------------

// The control of a window of this layer, or nullptr.
TWinControl* FindControl(HWND window);
// The name of the window property that carries the control:
// "ControlOfs%.8X%.8X" with the low 32 bits of the module instance and the
// id of the thread that started the program.
AnsiString ControlAtomName();
// The window procedure of every window class of this layer.
LRESULT CALLBACK ControlWindowProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam);
// Hands the exception being caught to the application's handler (a
// message box) so that it never unwinds through a system frame.
void HandleLayerException(TObject* sender);
// The parent chain's form (the top-level control), or nullptr.
TWinControl* GetParentForm(TControl* control);
// The control that holds the keyboard focus, also when the focus is in a
// system window inside it (a combo box's edit part); nullptr when none.
TWinControl* FocusedControl();

// Registers the classes of this unit for form descriptions.
void RegisterControlsClasses();
