// The base of every visible component: the message chain, windows made on
// demand, windowless children painted by their parent, font and colour that
// follow the parent, mouse enter and leave, focus and Tab order.
#include "Controls.h"

#include "DragDock.h"
#include "FormReader.h"
#include "Menus.h"

#include <windowsx.h>

#include <algorithm>
#include <map>

namespace {

// The control whose window CreateWindowEx is making: its first message
// ties the new window to it.
thread_local TWinControl* creatingControl = nullptr;
// Each TWinControl takes the next number when it is made, and a child window is created with it as
// its id. Numbers are not reused, so ReflectToChild can find the control behind a WM_MEASUREITEM
// by its CtlID alone.
int nextControlId = 100;

// The window property under which each window keeps a pointer to its TWinControl. It is the wide
// form of ControlAtomName, converted once and then shared by SetPropW, GetPropW and RemovePropW.
const std::wstring& AtomName()
{
    static const std::wstring name = GbkToWide(ControlAtomName());
    return name;
}

// Our window classes by name, each with the procedure it copies.
std::map<std::wstring, WNDPROC>& WindowClasses()
{
    static std::map<std::wstring, WNDPROC> classes;
    return classes;
}

// Registers a window class once per name and returns the procedure that default handling calls.
// For a system class this is that class's own procedure, copied from its class info; for a class
// of our own it is DefWindowProcW. A name seen before returns the procedure kept for it without
// registering again. Failure throws EOutOfResources.
WNDPROC RegisterWindowClass(const TCreateParams& params)
{
    auto& classes = WindowClasses();
    auto found = classes.find(params.WinClassName);
    if (found != classes.end())
        return found->second;
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    WNDPROC original = DefWindowProcW;
    if (params.SysClass) {
        // The system's classes are looked for first (null instance), then classes registered by
        // this module.
        if (!GetClassInfoExW(nullptr, params.SysClass, &wc) && !GetClassInfoExW(instance, params.SysClass, &wc))
            throw EOutOfResources(Format("Window class %s is not available", WideToGbk(params.SysClass)));
        original = wc.lpfnWndProc;
        // The copy is registered as a class of this module only, whatever the system class was.
        wc.style &= ~CS_GLOBALCLASS;
    } else {
        wc.style = params.ClassStyle;
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        wc.hbrBackground = params.Background;
    }
    wc.cbSize = sizeof(wc);
    // Every class, copied or our own, sends its messages to ControlWindowProc, so each one reaches
    // the control's WindowProc chain first.
    wc.lpfnWndProc = ControlWindowProc;
    wc.hInstance = instance;
    wc.lpszClassName = params.WinClassName.c_str();
    if (!RegisterClassExW(&wc))
        throw EOutOfResources(Format("Cannot register window class %s", WideToGbk(params.WinClassName)));
    // The name is remembered only after registration succeeded, so a failed class is tried again
    // on the next window.
    classes[params.WinClassName] = original;
    return original;
}

// Maps a cursor to a system cursor id. crDefault, crNone and any cursor not listed give null, and
// callers then set no shape of their own.
LPCWSTR CursorResource(TCursor cursor)
{
    switch (cursor) {
    case crArrow: return IDC_ARROW;
    case crCross: return IDC_CROSS;
    case crIBeam: return IDC_IBEAM;
    case crSizeNESW: return IDC_SIZENESW;
    case crSizeNS: return IDC_SIZENS;
    case crSizeNWSE: return IDC_SIZENWSE;
    case crSizeWE: return IDC_SIZEWE;
    case crUpArrow: return IDC_UPARROW;
    case crHourGlass: return IDC_WAIT;
    case crNo: return IDC_NO;
    case crHandPoint: return IDC_HAND;
    default: return nullptr;
    }
}

// True for controls that have (or can have) a window of their own. Windowless controls are painted
// and given mouse messages by their parent.
bool IsWindowed(const TControl* control) { return dynamic_cast<const TWinControl*>(control) != nullptr; }

}  // namespace

// The button and Shift/Ctrl flags come from a mouse message's wParam. Alt is not among them, so it
// is read from the key state, where a down key has its high bit set and reads as negative.
TShiftState MouseShiftState(WPARAM keys)
{
    TShiftState shift;
    if (keys & MK_SHIFT) shift << ssShift;
    if (keys & MK_CONTROL) shift << ssCtrl;
    if (keys & MK_LBUTTON) shift << ssLeft;
    if (keys & MK_RBUTTON) shift << ssRight;
    if (keys & MK_MBUTTON) shift << ssMiddle;
    if (GetKeyState(VK_MENU) < 0) shift << ssAlt;
    return shift;
}

// For keyboard events, all three modifiers come from the key state at the time the message is
// handled.
TShiftState KeyboardShiftState()
{
    TShiftState shift;
    if (GetKeyState(VK_SHIFT) < 0) shift << ssShift;
    if (GetKeyState(VK_CONTROL) < 0) shift << ssCtrl;
    if (GetKeyState(VK_MENU) < 0) shift << ssAlt;
    return shift;
}

// Used by the form reader to turn a cursor name into its value. Names match without regard to
// case. An unknown name returns false and leaves cursor unchanged.
bool IdentToCursor(const AnsiString& identifier, long long& cursor)
{
    static const std::pair<const char*, TCursor> names[] = {
        {"crDefault", crDefault}, {"crNone", crNone}, {"crArrow", crArrow}, {"crCross", crCross},
        {"crIBeam", crIBeam}, {"crSizeNESW", crSizeNESW}, {"crSizeNS", crSizeNS}, {"crSizeNWSE", crSizeNWSE},
        {"crSizeWE", crSizeWE}, {"crUpArrow", crUpArrow}, {"crHourGlass", crHourGlass}, {"crNo", crNo},
        {"crHandPoint", crHandPoint}, {"crDrag", crDrag}, {"crNoDrop", crNoDrop},
    };
    for (const auto& [name, value] : names)
        if (SameText(identifier, name)) {
            cursor = value;
            return true;
        }
    return false;
}

// The shape for a cursor value. crDrag comes from the drag code and crNoDrop uses the system's
// "no" sign. Null means no shape, and SetCursorShape then leaves the cursor to the window's
// default handling.
HCURSOR CursorHandleOf(TCursor cursor)
{
    if (cursor == crDrag)
        return DragCursorHandle();
    if (cursor == crNoDrop)
        return LoadCursorW(nullptr, IDC_NO);
    LPCWSTR shape = CursorResource(cursor);
    return shape ? LoadCursorW(nullptr, shape) : nullptr;
}

// Built once, on the first call, from the module handle and the id of the calling thread, each as
// eight hex digits. Later calls, from any thread, get the same name.
AnsiString ControlAtomName()
{
    static const AnsiString name =
        Format("ControlOfs%.8X%.8X", static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(GetModuleHandleW(nullptr))),
               static_cast<unsigned>(GetCurrentThreadId()));
    return name;
}

// Null for a null window and for any window that does not carry the property, such as a window not
// made by this library.
TWinControl* FindControl(HWND window)
{
    if (!window)
        return nullptr;
    return static_cast<TWinControl*>(GetPropW(window, AtomName().c_str()));
}

// Called from the catch-all in ControlWindowProc. With no application handler set, the exception
// goes no further.
void HandleLayerException(TObject* sender)
{
    if (ApplicationHandleException)
        ApplicationHandleException(sender);
}

// Climbs to the topmost parent. The result is that ancestor whatever its class, or null when the
// top of the chain has no window of its own.
TWinControl* GetParentForm(TControl* control)
{
    if (!control)
        return nullptr;
    while (control->Parent())
        control = control->Parent();
    return dynamic_cast<TWinControl*>(control);
}

// Walks up from the focused window to the first window tied to a control. Focus on an inner window
// that has no control of its own (one a system control made inside itself) thus yields the
// enclosing control.
TWinControl* FocusedControl()
{
    for (HWND window = GetFocus(); window; window = GetParent(window))
        if (TWinControl* control = FindControl(window))
            return control;
    return nullptr;
}

// The one window procedure of every class registered here. It finds the control, passes the
// message through its WindowProc and returns the result the handlers left in the message.
LRESULT CALLBACK ControlWindowProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam)
{
    TWinControl* control = FindControl(window);
    // A window without the property is the one CreateWnd is making. Its first message claims it
    // for creatingControl, records the handle and sets the property. Clearing creatingControl
    // keeps any later unclaimed window from being taken as well. With no control waiting, the
    // message gets plain default handling.
    if (!control) {
        control = creatingControl;
        if (!control)
            return DefWindowProcW(window, msg, wParam, lParam);
        creatingControl = nullptr;
        control->handle_ = window;
        SetPropW(window, AtomName().c_str(), control);
    }
    TMessage message = MakeMessage(msg, wParam, lParam);
    try {
        // Only the control's current window keeps its text for a next window; an old window whose
        // handle has been replaced does not.
        if (msg == WM_DESTROY && control->handle_ == window)
            control->KeepTextOfEndingWindow();
        control->WindowProc(message);
    } catch (...) {
        // Exceptions stop here rather than pass into the system's dispatcher. The message returns
        // whatever result was set before the throw.
        HandleLayerException(control);
    }
    // The tie is undone after the last message. handle_ is cleared only while it still names this
    // window, so a control that already holds another window keeps that one.
    if (msg == WM_NCDESTROY) {
        RemovePropW(window, AtomName().c_str());
        if (control->handle_ == window)
            control->handle_ = nullptr;
        control->WindowEnded();
    }
    return message.Result;
}

// ---- TSizeConstraints ------------------------------------------------------------

PLATFORM_CLASS_INFO(TSizeConstraints, TPersistent)

void TSizeConstraints::Publish(TClassBuilder<TSizeConstraints>& c)
{
    // 0 is the default for all four, and 0 means no limit.
    c.Property("MinWidth", &TSizeConstraints::MinWidth, &TSizeConstraints::SetMinWidth).Default(0);
    c.Property("MinHeight", &TSizeConstraints::MinHeight, &TSizeConstraints::SetMinHeight).Default(0);
    c.Property("MaxWidth", &TSizeConstraints::MaxWidth, &TSizeConstraints::SetMaxWidth).Default(0);
    c.Property("MaxHeight", &TSizeConstraints::MaxHeight, &TSizeConstraints::SetMaxHeight).Default(0);
}

// Negative values become 0. A minimum raised above a set maximum lifts the maximum with it: max
// 100, then SetMinWidth(150), gives min 150 and max 150.
void TSizeConstraints::SetMinWidth(int value)
{
    minWidth_ = std::max(value, 0);
    if (maxWidth_ > 0 && minWidth_ > maxWidth_)
        maxWidth_ = minWidth_;
    Changed();
}

void TSizeConstraints::SetMinHeight(int value)
{
    minHeight_ = std::max(value, 0);
    if (maxHeight_ > 0 && minHeight_ > maxHeight_)
        maxHeight_ = minHeight_;
    Changed();
}

// A maximum lowered below the minimum pulls the minimum down: min 80, then SetMaxWidth(60), gives
// 60 for both. 0 removes the bound and leaves the minimum as it is.
void TSizeConstraints::SetMaxWidth(int value)
{
    maxWidth_ = std::max(value, 0);
    if (maxWidth_ > 0 && minWidth_ > maxWidth_)
        minWidth_ = maxWidth_;
    Changed();
}

void TSizeConstraints::SetMaxHeight(int value)
{
    maxHeight_ = std::max(value, 0);
    if (maxHeight_ > 0 && minHeight_ > maxHeight_)
        minHeight_ = maxHeight_;
    Changed();
}

// Any other source goes to the base class. All four values are copied before the single Changed.
void TSizeConstraints::Assign(TPersistent* source)
{
    auto* other = dynamic_cast<TSizeConstraints*>(source);
    if (!other) {
        TPersistent::Assign(source);
        return;
    }
    minWidth_ = other->minWidth_;
    minHeight_ = other->minHeight_;
    maxWidth_ = other->maxWidth_;
    maxHeight_ = other->maxHeight_;
    Changed();
}

// The maximum applies first, then the minimum. With min 20 and max 100, a width of 150 becomes 100
// and a width of 5 becomes 20. If the minimum were above the maximum, the minimum would win.
void TSizeConstraints::Constrain(int& width, int& height) const
{
    if (maxWidth_ > 0)
        width = std::min(width, maxWidth_);
    if (maxHeight_ > 0)
        height = std::min(height, maxHeight_);
    width = std::max(width, minWidth_);
    height = std::max(height, minHeight_);
}

// A constraints object without a control, such as the scratch copy in CheckNewSize, notifies
// nobody.
void TSizeConstraints::Changed()
{
    if (control_)
        control_->ConstraintsChanged();
}

// ---- TControl ------------------------------------------------------------------

PLATFORM_CLASS_INFO(TControl, TComponent)

void TControl::Publish(TClassBuilder<TControl>& c)
{
    c.Property("Left", &TControl::Left, &TControl::SetLeft);
    c.Property("Top", &TControl::Top, &TControl::SetTop);
    c.Property("Width", &TControl::Width, &TControl::SetWidth);
    c.Property("Height", &TControl::Height, &TControl::SetHeight);
    c.Property("Visible", &TControl::Visible, &TControl::SetVisible);
    c.Property("Enabled", &TControl::Enabled, &TControl::SetEnabled);
    c.Property("Color", &TControl::Color, &TControl::SetColor, "TColor");
    c.Property("ParentColor", &TControl::ParentColor, &TControl::SetParentColor);
    c.Property("Font", &TControl::Font, &TControl::SetFont);
    c.Property("ParentFont", &TControl::ParentFont, &TControl::SetParentFont);
    c.Property("Hint", &TControl::Hint, &TControl::SetHint);
    c.Property("ShowHint", &TControl::ShowHint, &TControl::SetShowHint);
    // Default 1: a control follows its parent's ShowHint until ShowHint is set.
    c.Property("ParentShowHint", &TControl::ParentShowHint, &TControl::SetParentShowHint).Default(1);
    c.Property("Cursor", &TControl::Cursor, &TControl::SetCursor, "TCursor");
    // Anchors are stored as bits; the default is left and top, which keeps the control's place and
    // size when the parent resizes.
    c.SetProperty("Anchors", "TAnchors", {"akLeft", "akTop", "akRight", "akBottom"},
                  [](TControl* control) { return control->Anchors().Bits(); },
                  [](TControl* control, std::uint64_t bits) { control->SetAnchors(TAnchors::FromBits(bits)); })
        .Default(static_cast<long long>(TAnchors{akLeft, akTop}.Bits()));
    c.Enum("Align", "TAlign", {"alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient", "alCustom"}, &TControl::Align,
           &TControl::SetAlign)
        .Default(alNone);
    c.Enum("BiDiMode", "TBiDiMode", {"bdLeftToRight", "bdRightToLeft", "bdRightToLeftNoAlign", "bdRightToLeftReadingOnly"},
           &TControl::BiDiMode, &TControl::SetBiDiMode);
    c.Property("ParentBiDiMode", &TControl::ParentBiDiMode, &TControl::SetParentBiDiMode).Default(1);
    c.Property("PopupMenu", &TControl::PopupMenu, &TControl::SetPopupMenu);
    c.Property("Constraints", &TControl::Constraints, &TControl::SetConstraints);
    c.Event("OnCanResize", &TControl::OnCanResize, "TCanResizeEvent");
    c.Event("OnConstrainedResize", &TControl::OnConstrainedResize, "TConstrainedResizeEvent");
    c.Event("OnContextPopup", &TControl::OnContextPopup, "TContextPopupEvent");
    c.Event("OnClick", &TControl::OnClick);
    c.Event("OnDblClick", &TControl::OnDblClick);
    c.Event("OnMouseDown", &TControl::OnMouseDown, "TMouseEvent");
    c.Event("OnMouseUp", &TControl::OnMouseUp, "TMouseEvent");
    c.Event("OnMouseMove", &TControl::OnMouseMove, "TMouseMoveEvent");
    c.Event("OnMouseEnter", &TControl::OnMouseEnter);
    c.Event("OnMouseLeave", &TControl::OnMouseLeave);
    c.Event("OnResize", &TControl::OnResize);
    c.Enum("DragMode", "TDragMode", {"dmManual", "dmAutomatic"}, &TControl::DragMode, &TControl::SetDragMode);
    c.Enum("DragKind", "TDragKind", {"dkDrag", "dkDock"}, &TControl::DragKind, &TControl::SetDragKind);
    c.Property("DragCursor", &TControl::DragCursor, &TControl::SetDragCursor, "TCursor").Default(crDrag);
    c.Event("OnStartDrag", &TControl::OnStartDrag, "TStartDragEvent");
    c.Event("OnDragOver", &TControl::OnDragOver, "TDragOverEvent");
    c.Event("OnDragDrop", &TControl::OnDragDrop, "TDragDropEvent");
    c.Event("OnEndDrag", &TControl::OnEndDrag, "TEndDragEvent");
    c.Event("OnStartDock", &TControl::OnStartDock, "TStartDockEvent");
    c.Event("OnEndDock", &TControl::OnEndDock, "TEndDragEvent");
}

// WindowProc starts at this class's WndProc, and every font change comes back through
// OnFontChange.
TControl::TControl(TComponent* owner)
    : TComponent(owner), constraints_(std::make_unique<TSizeConstraints>(this)), font_(std::make_unique<TFont>())
{
    WindowProc = TWndMethod(this, &TControl::WndProc);
    font_->OnChange = TNotifyEvent(this, &TControl::OnFontChange);
}

// The control leaves any drag that refers to it, then leaves its parent, which drops it from the
// parent's lists and lays out its siblings.
TControl::~TControl()
{
    TDragOperation::Forget(this);
    if (parent_)
        parent_->RemoveControl(this);
}

// Runs the message at once through WindowProc, with no window needed, so a replaced WindowProc
// sees it too.
LRESULT TControl::Perform(UINT msg, WPARAM wParam, LPARAM lParam)
{
    TMessage message = MakeMessage(msg, wParam, lParam);
    WindowProc(message);
    return message.Result;
}

// The mouse events below run only when the control is still alive after Dispatch.
void TControl::WndProc(TMessage& message)
{
    // The message's handlers (a standard control's click reflected from
    // its window's own procedure) may free the control.
    if (!lifeMark_.CallOut([&] { Dispatch(message); }))
        return;
    // The range covers moves and the press, release and double-click of the three buttons; the
    // wheel lies beyond it.
    if (message.Msg >= WM_MOUSEFIRST && message.Msg <= WM_MBUTTONDBLCLK)
        HandleMouse(message);
}

// x and y are in the control's client coordinates. For a windowless control they have already been
// shifted by its parent's RouteMouseToChild.
void TControl::HandleMouse(TMessage& m)
{
    int x = GET_X_LPARAM(m.LParam);
    int y = GET_Y_LPARAM(m.LParam);
    TShiftState shift = MouseShiftState(m.WParam);
    switch (m.Msg) {
    case WM_LBUTTONDOWN:
        // A click needs both press and release in this control: the release tests this flag.
        clicked_ = true;
        TDragOperation::Mouse(DragWhole(), m.Msg, m.WParam, ClientToScreen({x, y}));
        MouseDown(mbLeft, shift, x, y);
        break;
    case WM_LBUTTONDBLCLK:
        clicked_ = true;
        // OnDblClick runs before MouseDown, which then gets ssDouble. If the handler frees the
        // control, nothing more runs.
        if (OnDblClick && !lifeMark_.CallOut([&] { OnDblClick(this); }))
            return;
        MouseDown(mbLeft, shift << ssDouble, x, y);
        break;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
        MouseDown(mbRight, shift, x, y);
        break;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
        MouseDown(mbMiddle, shift, x, y);
        break;
    case WM_LBUTTONUP: {
        TDragOperation::Mouse(DragWhole(), m.Msg, m.WParam, ClientToScreen({x, y}));
        bool wasClicked = clicked_;
        clicked_ = false;
        if (!lifeMark_.CallOut([&] { MouseUp(mbLeft, shift, x, y); }))
            return;
        // The click fires only when the release lies inside the control: with a width of 75, x =
        // 75 is outside and gives no click.
        if (wasClicked && clickOnMouseUp_ && x >= 0 && y >= 0 && x < width_ && y < height_ && !ComponentState().Contains(csDestroying))
            Click();
        break;
    }
    case WM_RBUTTONUP:
        MouseUp(mbRight, shift, x, y);
        break;
    case WM_MBUTTONUP:
        MouseUp(mbMiddle, shift, x, y);
        break;
    case WM_MOUSEMOVE:
        TDragOperation::Mouse(DragWhole(), m.Msg, m.WParam, ClientToScreen({x, y}));
        MouseMove(shift, x, y);
        break;
    default:
        break;
    }
}

void TControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    if (OnMouseDown)
        OnMouseDown(this, button, shift, x, y);
}

void TControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    if (OnMouseUp)
        OnMouseUp(this, button, shift, x, y);
}

void TControl::MouseMove(TShiftState shift, int x, int y)
{
    if (OnMouseMove)
        OnMouseMove(this, shift, x, y);
}

// The control's own notifications: entering and leaving, and a parent's or own font, colour,
// enabled, visible or text change.
void TControl::Dispatch(TMessage& m)
{
    switch (m.Msg) {
    case CM_MOUSEENTER:
        if (OnMouseEnter)
            OnMouseEnter(this);
        break;
    case CM_MOUSELEAVE:
        if (OnMouseLeave)
            OnMouseLeave(this);
        break;
    case CM_PARENTFONTCHANGED:
        ApplyParentFont();
        break;
    case CM_PARENTCOLORCHANGED:
        ApplyParentColor();
        break;
    case CM_FONTCHANGED:
        FontChanged();
        break;
    case CM_COLORCHANGED:
        ColorChanged();
        break;
    case CM_ENABLEDCHANGED:
    case CM_VISIBLECHANGED:
    case CM_TEXTCHANGED:
        Invalidate();
        break;
    default:
        DefaultHandler(m);
        break;
    }
}

// A windowless control has no window procedure behind it: unhandled messages give 0.
void TControl::DefaultHandler(TMessage& m) { m.Result = 0; }

// Moving to another parent leaves the old one first, so the control is in one parent's lists at a
// time.
void TControl::SetParent(TWinControl* parent)
{
    if (parent_ == parent)
        return;
    // A parent inside the control would close a ring of parents, which
    // every walk up the chain would follow for ever.
    auto* self = dynamic_cast<TWinControl*>(this);
    if (parent && (parent == this || (self && self->ContainsControl(parent))))
        throw EInvalidOperation("A control cannot have itself or a control inside it as its parent");
    if (parent_)
        parent_->RemoveControl(this);
    if (parent)
        parent->InsertControl(this);
}

TComponent* TControl::GetParentComponent() const { return parent_; }

// Used when a form is read. A parent that is not a window control is ignored.
void TControl::SetParentComponent(TComponent* parent)
{
    if (auto* container = dynamic_cast<TWinControl*>(parent))
        SetParent(container);
}

// A refused size keeps the old width and height but still takes the new place. If a handler freed
// the control, it stops. The area is invalidated in the parent both before and after the change,
// so the old place and the new one repaint.
void TControl::SetBounds(int left, int top, int width, int height)
{
    TLifeWatch watch(LifeMark());
    if (!CheckNewSize(width, height)) {
        if (watch.Gone())
            return;
        width = width_;
        height = height_;
    }
    // What was asked is recorded even when nothing changes, so a later layout starts from it.
    BoundsAsked(left, top, width, height);
    if (left == left_ && top == top_ && width == width_ && height == height_)
        return;
    // OnResize fires only for a change of size, not for a move.
    bool resized = width != width_ || height != height_;
    Invalidate();
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
    Invalidate();
    if (resized)
        Resize();
    if (parent_)
        parent_->ChildChanged(this);
}

void TControl::Resize()
{
    if (OnResize)
        OnResize(this);
}

// Only unaligned controls follow. With akLeft and akRight, a parent 20 wider makes the control 20
// wider; with akRight alone it moves 20 to the right; with akLeft alone, or neither, it stays. The
// bottom works the same way with akTop.
void TControl::FollowParent(int dx, int dy)
{
    if (IsAligned())
        return;
    int left = left_;
    int top = top_;
    int width = width_;
    int height = height_;
    if (anchors_.Contains(akRight))
        (anchors_.Contains(akLeft) ? width : left) += dx;
    if (anchors_.Contains(akBottom))
        (anchors_.Contains(akTop) ? height : top) += dy;
    SetBounds(left, top, width, height);
}

// The new alignment lays out the parent's children again at once.
void TControl::SetAlign(TAlign value)
{
    if (align_ == value)
        return;
    align_ = value;
    RequestAlign();
    // Aligned or no longer, the control counts differently to a parent
    // that sizes itself to its children.
    if (parent_)
        parent_->ChildChanged(this);
}

// Returns false when OnCanResize refuses, or when a handler frees the control; otherwise width and
// height leave within the limits. OnCanResize is asked only when the size changes.
// OnConstrainedResize may change the limits, but only for this call.
bool TControl::CheckNewSize(int& width, int& height)
{
    if ((width != width_ || height != height_) && OnCanResize) {
        bool resize = true;
        if (!LifeMark().CallOut([&] { OnCanResize(this, width, height, resize); }) || !resize)
            return false;
    }
    if (OnConstrainedResize) {
        // A scratch copy without a control: its setters do not notify, and the control's own
        // Constraints stay as they are.
        TSizeConstraints limits(nullptr);
        limits.Assign(constraints_.get());
        int minWidth = limits.MinWidth(), minHeight = limits.MinHeight();
        int maxWidth = limits.MaxWidth(), maxHeight = limits.MaxHeight();
        if (!LifeMark().CallOut([&] { OnConstrainedResize(this, minWidth, minHeight, maxWidth, maxHeight); }))
            return false;
        // The setters reconcile what the handler gave. A minimum width of 200 with a maximum of
        // 100 ends as 100 for both: the minimum first lifts the maximum, then the maximum pulls
        // the minimum down.
        limits.SetMinWidth(minWidth);
        limits.SetMinHeight(minHeight);
        limits.SetMaxWidth(maxWidth);
        limits.SetMaxHeight(maxHeight);
        limits.Constrain(width, height);
        return true;
    }
    constraints_->Constrain(width, height);
    return true;
}

// The bounds last asked for, which layout starts from. Before any request, they are taken once
// from the current bounds.
TRect TControl::AskedBounds()
{
    if (!askedBounds_)
        askedBounds_ = BoundsRect();
    return *askedBounds_;
}

// The parent's own placing during Realign is not recorded, so each layout starts again from what
// code or the user asked, not from where the previous layout put the control.
void TControl::BoundsAsked(int left, int top, int width, int height)
{
    if (!parent_ || !parent_->aligning_)
        askedBounds_ = Bounds(left, top, width, height);
}

// While ParentShowHint holds, the parent's value is used, up the chain. Setting ShowHint ends
// that.
bool TControl::ShowHint() const
{
    if (parentShowHint_ && parent_)
        return parent_->ShowHint();
    return showHint_;
}

void TControl::SetShowHint(bool value)
{
    showHint_ = value;
    parentShowHint_ = false;
}

TBiDiMode TControl::BiDiMode() const
{
    if (parentBiDiMode_ && parent_)
        return parent_->BiDiMode();
    return biDiMode_;
}

void TControl::SetBiDiMode(TBiDiMode value)
{
    biDiMode_ = value;
    parentBiDiMode_ = false;
}

void TControl::SetPopupMenu(TPopupMenu* value) { ChangeWatched(popupMenu_, value); }

void TControl::Notification(TComponent* component, TOperation operation)
{
    TComponent::Notification(component, operation);
    if (operation == opRemove && component == popupMenu_)
        popupMenu_ = nullptr;
}

// Returns true when the request was dealt with: a handler set handled, a menu was shown, or the
// handler freed the control. False lets the caller fall back to the window's default. A request
// from the keyboard gives the handler (-1, -1) in place of a position.
bool TControl::ContextPopup(TPoint screen, bool byKey)
{
    if (OnContextPopup) {
        bool handled = false;
        if (!LifeMark().CallOut(
                [&] { OnContextPopup(this, byKey ? TPoint{-1, -1} : ScreenToClient(screen), handled); }))
            return true;
        if (handled)
            return true;
    }
    if (!popupMenu_)
        return false;
    if (byKey) {
        // At the pointer while it is over the control, else at the
        // control's top left corner.
        POINT pointer;
        GetCursorPos(&pointer);
        const TPoint local = ScreenToClient({pointer.x, pointer.y});
        screen = ClientRect().Contains(local) ? TPoint{pointer.x, pointer.y} : ClientToScreen({0, 0});
    }
    // The menu learns which control it was opened for.
    popupMenu_->PopupComponent = this;
    popupMenu_->Popup(screen.X, screen.Y);
    return true;
}

void TControl::RequestAlign()
{
    if (parent_)
        parent_->Realign();
}

TRect TControl::ClientRect() { return {0, 0, width_, height_}; }

void TControl::SetClientSize(int width, int height) { SetBounds(left_, top_, width, height); }

// A windowless control's origin is its parent's origin plus its own offset, found recursively up
// to the first control with a window.
TPoint TControl::ClientOrigin()
{
    // A window's client area lies inside its frame and caption.
    if (auto* self = dynamic_cast<TWinControl*>(this); self && self->HandleAllocated()) {
        POINT origin{0, 0};
        ::ClientToScreen(self->Handle(), &origin);
        return {origin.x, origin.y};
    }
    if (!parent_)
        return {left_, top_};
    TPoint o = parent_->ClientOrigin();
    return {o.X + left_, o.Y + top_};
}

// The area is invalidated while the control still counts as visible, since Invalidate skips hidden
// controls; when it is shown, CM_VISIBLECHANGED invalidates the new area.
void TControl::SetVisible(bool value)
{
    if (visible_ == value)
        return;
    Invalidate();
    visible_ = value;
    VisibleChanged(value);
}

void TControl::VisibleChanged(bool value)
{
    // A form hears it as its OnShow or OnHide, which may free it.
    if (!LifeMark().CallOut([&] { Perform(CM_VISIBLECHANGED, value); }))
        return;
    if (parent_) {
        parent_->ChildChanged(this);
        parent_->ChildVisibleChanged(this);
    }
}

// True only when this control and each parent up the chain are visible.
bool TControl::Showing() const
{
    for (const TControl* c = this; c; c = c->parent_)
        if (!c->visible_)
            return false;
    return true;
}

void TControl::SetEnabled(bool value)
{
    if (enabled_ == value)
        return;
    enabled_ = value;
    Perform(CM_ENABLEDCHANGED);
}

// Nothing happens when the text is already the same. For a window control that comparison reads
// the window's text.
void TControl::SetText(const AnsiString& value)
{
    if (GetText() == value)
        return;
    SetTextCore(value);
    Perform(CM_TEXTCHANGED);
}

void TControl::SetTextCore(const AnsiString& value) { text_ = value; }

// A change that does not come from the parent ends ParentFont.
void TControl::OnFontChange(TObject*)
{
    if (!applyingParentFont_)
        parentFont_ = false;
    Perform(CM_FONTCHANGED);
}

void TControl::SetParentFont(bool value)
{
    parentFont_ = value;
    if (value)
        ApplyParentFont();
}

// The flag tells OnFontChange that this change comes from the parent, so ParentFont is kept. It is
// reset even when Assign throws.
void TControl::ApplyParentFont()
{
    if (!parentFont_ || !parent_)
        return;
    applyingParentFont_ = true;
    try {
        font_->Assign(parent_->Font());
    } catch (...) {
        applyingParentFont_ = false;
        throw;
    }
    applyingParentFont_ = false;
}

void TControl::FontChanged() { Invalidate(); }

// Setting a colour ends ParentColor, even when the value is the one already held.
void TControl::SetColor(TColor value)
{
    parentColor_ = false;
    if (color_ == value)
        return;
    color_ = value;
    Perform(CM_COLORCHANGED);
}

void TControl::SetParentColor(bool value)
{
    parentColor_ = value;
    if (value)
        ApplyParentColor();
}

// Takes the parent's colour only when it differs, so an unchanged parent raises no
// CM_COLORCHANGED.
void TControl::ApplyParentColor()
{
    if (!parentColor_ || !parent_ || color_ == parent_->Color())
        return;
    color_ = parent_->Color();
    Perform(CM_COLORCHANGED);
}

void TControl::ColorChanged() { Invalidate(); }

void TControl::SetCursor(TCursor value) { cursor_ = value; }

// A windowless control marks its bounds in the parent's window. Without that window, or while
// hidden, nothing is marked.
void TControl::Invalidate()
{
    if (!parent_ || !parent_->HandleAllocated() || !visible_)
        return;
    RECT r = BoundsRect();
    InvalidateRect(parent_->Handle(), &r, TRUE);
}

void TControl::Update()
{
    if (parent_)
        parent_->Update();
}

void TControl::Repaint()
{
    Invalidate();
    Update();
}

// A windowed control moves to the top of its siblings' windows. A windowless one only repaints;
// its place in the parent's list, which sets painting order, stays.
void TControl::BringToFront()
{
    if (auto* self = dynamic_cast<TWinControl*>(this); self && self->HandleAllocated())
        SetWindowPos(self->Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    Invalidate();
}

void TControl::BeginDrag(bool immediate, int threshold)
{
    POINT p;
    GetCursorPos(&p);
    TDragOperation::Begin(this, immediate, threshold, {p.x, p.y});
}

void TControl::EndDrag(bool drop)
{
    if (TDragOperation* drag = TDragOperation::Current(); drag && drag->Source() == this)
        drag->End(drop);
}

bool TControl::Dragging() const
{
    TDragOperation* drag = TDragOperation::Current();
    return drag && drag->Source() == this && drag->Started();
}

// A null site makes the control float, at its current screen position.
void TControl::ManualDock(TWinControl* site, TDockZone zone)
{
    if (site)
        DockControl(this, site, zone, {left_, top_});
    else
        FloatControl(this, ClientToScreen({0, 0}));
}

bool TControl::Floating() const { return dynamic_cast<TCustomDockForm*>(parent_) != nullptr; }

// Without a handler the drop is refused; with one, it starts accepted and the handler decides.
void TControl::DragOver(TObject* source, int x, int y, TDragState state, bool& accept)
{
    accept = static_cast<bool>(OnDragOver);
    if (OnDragOver)
        OnDragOver(this, source, x, y, state, accept);
}

void TControl::DragDrop(TObject* source, int x, int y)
{
    if (OnDragDrop)
        OnDragDrop(this, source, x, y);
}

// No click reaches a control that is being destroyed.
void TControl::Click()
{
    if (OnClick && !ComponentState().Contains(csDestroying))
        OnClick(this);
}

// ---- TWinControl ---------------------------------------------------------------

PLATFORM_CLASS_INFO(TWinControl, TControl)

void TWinControl::Publish(TClassBuilder<TWinControl>& c)
{
    c.Property("TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop);
    c.Property("TabOrder", &TWinControl::TabOrder, &TWinControl::SetTabOrder);
    c.Property("Ctl3D", &TWinControl::Ctl3D, &TWinControl::SetCtl3D).Default(1);
    c.Property("ParentCtl3D", &TWinControl::ParentCtl3D, &TWinControl::SetParentCtl3D).Default(1);
    c.SetProperty("BevelEdges", "TBevelEdges", {"beLeft", "beTop", "beRight", "beBottom"},
                  [](TWinControl* control) { return control->BevelEdges().Bits(); },
                  [](TWinControl* control, std::uint64_t bits) { control->SetBevelEdges(TBevelEdges::FromBits(bits)); })
        .Default(static_cast<long long>(TBevelEdges{beLeft, beTop, beRight, beBottom}.Bits()));
    c.Enum("BevelInner", "TBevelCut", BevelCutIdentifiers(), &TWinControl::BevelInner, &TWinControl::SetBevelInner)
        .Default(bvRaised);
    c.Enum("BevelOuter", "TBevelCut", BevelCutIdentifiers(), &TWinControl::BevelOuter, &TWinControl::SetBevelOuter)
        .Default(bvLowered);
    c.Enum("BevelKind", "TBevelKind", {"bkNone", "bkTile", "bkSoft", "bkFlat"}, &TWinControl::BevelKind,
           &TWinControl::SetBevelKind)
        .Default(bkNone);
    c.Property("BevelWidth", &TWinControl::BevelWidth, &TWinControl::SetBevelWidth).Default(1);
    c.Property("BorderWidth", &TWinControl::BorderWidth, &TWinControl::SetBorderWidth).Default(0);
    c.Event("OnEnter", &TWinControl::OnEnter);
    c.Event("OnExit", &TWinControl::OnExit);
    c.Event("OnKeyDown", &TWinControl::OnKeyDown, "TKeyEvent");
    c.Event("OnKeyUp", &TWinControl::OnKeyUp, "TKeyEvent");
    c.Event("OnKeyPress", &TWinControl::OnKeyPress, "TKeyPressEvent");
    c.Property("DockSite", &TWinControl::DockSite, &TWinControl::SetDockSite);
    c.Property("UseDockManager", &TWinControl::UseDockManager, &TWinControl::SetUseDockManager);
    c.Event("OnDockOver", &TWinControl::OnDockOver, "TDockOverEvent");
    c.Event("OnDockDrop", &TWinControl::OnDockDrop, "TDockDropEvent");
    c.Event("OnUnDock", &TWinControl::OnUnDock, "TUnDockEvent");
    c.Event("OnGetSiteInfo", &TWinControl::OnGetSiteInfo, "TGetSiteInfoEvent");
}

void TWinControl::SetUseDockManager(bool value)
{
    if (useDockManager_ == value)
        return;
    useDockManager_ = value;
    ApplyDockAligns(this);
}

TControl* TWinControl::DockClients(int index) const
{
    if (index < 0 || index >= DockClientCount())
        throw EListError(Format("List index out of bounds (%d)", index));
    return dockClients_[static_cast<std::size_t>(index)].Control;
}

// Each window control takes its own id. Its brush starts in the control's colour and serves for
// erasing and for the colours it answers to its children.
TWinControl::TWinControl(TComponent* owner) : TControl(owner), controlId_(nextControlId++), brush_(std::make_unique<TBrush>())
{
    brush_->SetColor(color_);
}

// Marking this control and each child as destroying before the windows go makes the window
// messages that follow skip events and text keeping.
TWinControl::~TWinControl()
{
    Destroying();
    for (TControl* child : controls_)
        child->Destroying();
    DestroyHandle();
    // Each child's destructor removes it from controls_, so the list shrinks with every delete.
    while (!controls_.empty())
        delete controls_.back();
    // Owned components go while this is still a window control: their
    // destructors may talk to it.
    DestroyComponents();
}

TControl* TWinControl::Controls(int index) const
{
    if (index < 0 || index >= ControlCount())
        throw EListError(Format("List index out of bounds (%d)", index));
    return controls_[static_cast<std::size_t>(index)];
}

// A new child goes to the end of the list: it paints last and is found first by ControlAtPos. A
// windowed child also goes to the end of the tab order.
void TWinControl::InsertControl(TControl* control)
{
    controls_.push_back(control);
    control->parent_ = this;
    auto* windowed = dynamic_cast<TWinControl*>(control);
    if (windowed)
        tabList_.push_back(windowed);
    control->ApplyParentFont();
    control->ApplyParentColor();
    if (windowed) {
        // If both have windows, the child's window moves under this one. If only the child has a
        // window, that window goes; it is made again, with the others, when this control's window
        // is made. If only this control has a window, the child gets one unless either is still
        // loading.
        if (windowed->HandleAllocated() && handle_)
            ::SetParent(windowed->handle_, handle_);
        else if (windowed->HandleAllocated())
            windowed->DestroyHandle();
        else if (handle_ && !ComponentState().Contains(csLoading) && !windowed->ComponentState().Contains(csLoading))
            windowed->CreateHandle();
    } else {
        control->Invalidate();
    }
    ChildChanged(control);
}

// A control not in the list is ignored.
void TWinControl::RemoveControl(TControl* control)
{
    auto it = std::find(controls_.begin(), controls_.end(), control);
    if (it == controls_.end())
        return;
    control->Invalidate();
    // Undocking below takes the control's Align: its siblings are laid out
    // again all the same.
    const bool aligned = control->IsAligned();
    controls_.erase(it);
    tabList_.erase(std::remove(tabList_.begin(), tabList_.end(), control), tabList_.end());
    if (hotChild_ == control)
        hotChild_ = nullptr;
    if (captureChild_ == control)
        captureChild_ = nullptr;
    // The parent link is cut before undocking and before the child's window is destroyed.
    control->parent_ = nullptr;
    UndockClient(this, control);
    if (auto* windowed = dynamic_cast<TWinControl*>(control))
        windowed->DestroyHandle();
    if (aligned)
        Realign();
    else
        ChildChanged(control);
}

// The window is made on first use, but not for a control that is being destroyed, which may get
// null.
HWND TWinControl::Handle()
{
    if (!handle_ && !ComponentState().Contains(csDestroying))
        CreateHandle();
    return handle_;
}

void TWinControl::CreateHandle()
{
    if (!handle_)
        CreateWnd();
}

void TWinControl::DestroyHandle()
{
    if (handle_)
        DestroyWnd();
}

// Sent as a message so a class can take CM_RECREATEWND itself. Without a window, nothing happens.
void TWinControl::RecreateWnd()
{
    if (handle_)
        Perform(CM_RECREATEWND);
}

// The new window keeps the old one's place among its siblings, its focus and whether it was shown.
void TWinControl::CMRecreateWnd()
{
    if (!handle_)
        return;
    HWND before = GetWindow(handle_, GW_HWNDPREV);
    bool focused = Focused();
    // A form makes its window hidden and shows it when asked to: the new
    // window shows when the old one did.
    const bool shown = (GetWindowLongPtrW(handle_, GWL_STYLE) & WS_VISIBLE) != 0;
    DestroyHandle();
    CreateHandle();
    if (shown)
        ShowWindow(handle_, SW_SHOWNA);
    // The new window takes the old one's place among its siblings.
    SetWindowPos(handle_, before ? before : HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    if (focused)
        ::SetFocus(handle_);
}

// For a control without a parent control, hosted in a window outside the library. A null window
// destroys its window; a new one moves it or makes it.
void TWinControl::SetParentWindow(HWND value)
{
    if (parent_ || parentWindow_ == value)
        return;
    parentWindow_ = value;
    if (handle_ && value)
        ::SetParent(handle_, value);
    else if (handle_)
        DestroyHandle();
    else if (value)
        CreateHandle();
}

// Window height comes from WindowHeight, which may differ from Height. Asking for the parent's
// Handle may make the parent's window first.
void TWinControl::CreateParams(TCreateParams& params)
{
    params.Caption = GbkToWide(text_);
    params.Style = WS_CHILD | WS_CLIPSIBLINGS;
    if (visible_)
        params.Style |= WS_VISIBLE;
    if (!enabled_)
        params.Style |= WS_DISABLED;
    if (tabStop_)
        params.Style |= WS_TABSTOP;
    params.X = left_;
    params.Y = top_;
    params.Width = width_;
    params.Height = WindowHeight();
    if (parent_)
        params.WndParent = parent_->Handle();
    else
        params.WndParent = parentWindow_;
    // One window class for each library class, named after it, so RegisterWindowClass registers
    // each class once.
    params.WinClassName = GbkToWide(ClassName());
}

void TWinControl::CreateSubClass(TCreateParams& params, const wchar_t* systemClass) { params.SysClass = systemClass; }

// The child's window is claimed by ControlWindowProc on its first message, through
// creatingControl, and kept on handle_.
void TWinControl::CreateWnd()
{
    TCreateParams params;
    CreateParams(params);
    // Asking for the parent's window made the parent's children, this one
    // among them: a second window would leave the first one orphaned,
    // asking to be painted for ever.
    if (handle_)
        return;
    if ((params.Style & WS_CHILD) && !params.WndParent)
        throw EInvalidOperation(Format("Control '%s' has no parent window", Name()));
    defWndProc_ = RegisterWindowClass(params);
    TWinControl* outer = creatingControl;
    creatingControl = this;
    // Only child windows take an id; a top-level window has a menu in that slot.
    HMENU id = (params.Style & WS_CHILD) ? reinterpret_cast<HMENU>(static_cast<INT_PTR>(controlId_)) : nullptr;
    HWND window = CreateWindowHandle(params, id);
    creatingControl = outer;
    if (!window)
        throw EOutOfResources(Format("Error creating window of %s", ClassName()));
    handle_ = window;
    // The window starts in the control's font.
    SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(Font()->Handle()), FALSE);
    // Windowed children get their windows in tab order, once this window exists to hold them.
    for (TWinControl* child : tabList_)
        child->CreateHandle();
}

// A class may override this to make its window in another way.
HWND TWinControl::CreateWindowHandle(const TCreateParams& params, HMENU id)
{
    return CreateWindowExW(params.ExStyle, params.WinClassName.c_str(), params.Caption.c_str(), params.Style, params.X,
                           params.Y, params.Width, params.Height, params.WndParent, id, GetModuleHandleW(nullptr),
                           nullptr);
}

void TWinControl::DestroyWindowHandle(HWND window) { DestroyWindow(window); }

// The text is kept so the next window starts with it. handle_ is cleared here only when
// ControlWindowProc has not already done so at WM_NCDESTROY.
void TWinControl::DestroyWnd()
{
    text_ = GetText();
    // The leave tracking belonged to the old window: the next window
    // starts with the mouse outside, so its first move reports an enter.
    ForgetMouse();
    HWND window = handle_;
    DestroyWindowHandle(window);
    if (handle_ == window) {
        RemovePropW(window, AtomName().c_str());
        handle_ = nullptr;
    }
}

// Called at WM_DESTROY, which also reaches a child window destroyed with its parent's window
// without DestroyWnd ever running for it.
void TWinControl::KeepTextOfEndingWindow()
{
    // A control on its way out needs no text for a next window.
    for (TControl* control = this; control; control = control->Parent())
        if (control->ComponentState().Contains(csDestroying))
            return;
    // Read while the window is still there to answer.
    text_ = GetText();
}

// Mouse messages first update enter and leave, then go to a windowless child under the pointer
// when there is one. Otherwise the control handles them itself.
void TWinControl::WndProc(TMessage& m)
{
    if (m.Msg >= WM_MOUSEFIRST && m.Msg <= WM_MBUTTONDBLCLK) {
        if (m.Msg == WM_MOUSEMOVE) {
            TLifeWatch watch(LifeMark());
            TrackMouse(m);
            if (watch.Gone())
                return;
        }
        if (m.Msg == WM_RBUTTONUP) {
            // The system turns the release into the context menu request,
            // also over a windowless child.
            bool routed = false;
            if (!LifeMark().CallOut([&] { routed = RouteMouseToChild(m); }))
                return;
            if (routed) {
                DefaultHandler(m);
                return;
            }
        } else if (RouteMouseToChild(m)) {
            return;
        }
        // A custom-painted control that clicks on release holds the mouse while the button is
        // down, so a release outside still arrives and HandleMouse's bounds test rejects it.
        if (clickOnMouseUp_ && customPaint_) {
            if (m.Msg == WM_LBUTTONDOWN)
                SetCapture(handle_);
            else if (m.Msg == WM_LBUTTONUP && GetCapture() == handle_)
                ReleaseCapture();
        }
    } else if (m.Msg == WM_MOUSELEAVE) {
        TLifeWatch watch(LifeMark());
        ForgetMouse();
        if (watch.Gone())
            return;
    }
    TControl::WndProc(m);
}

// The hot child hears its leave before this control does. While destroying, only the state is
// cleared and no leave is sent.
void TWinControl::ForgetMouse()
{
    if (ComponentState().Contains(csDestroying)) {
        hotChild_ = nullptr;
        mouseInside_ = false;
        return;
    }
    if (hotChild_) {
        TControl* hot = hotChild_;
        hotChild_ = nullptr;
        hot->Perform(CM_MOUSELEAVE);
    }
    if (mouseInside_) {
        mouseInside_ = false;
        Perform(CM_MOUSELEAVE);
    }
}

namespace {

// Asks the system for WM_MOUSELEAVE for a window, or cancels that request when TME_CANCEL is set.
void TrackMouseLeave(HWND window, DWORD flags)
{
    TRACKMOUSEEVENT track{};
    track.cbSize = sizeof(track);
    track.dwFlags = flags;
    track.hwndTrack = window;
    TrackMouseEvent(&track);
}

// The pointer came to a window that follows no enter or leave: the window
// whose leave is followed has been left. Windows reports that leave as the
// pointer moves; Wine finds it by polling every 400 ms, but reports it at
// once when another window asks to be followed. So this window asks and at
// once cancels, which leaves nothing polling while the pointer rests here.
void EndOtherMouseTracking(HWND window)
{
    TRACKMOUSEEVENT query{};
    query.cbSize = sizeof(query);
    query.dwFlags = TME_QUERY;
    if (!TrackMouseEvent(&query) || !(query.dwFlags & TME_LEAVE) || !query.hwndTrack || query.hwndTrack == window)
        return;
    TrackMouseLeave(window, TME_LEAVE);
    TrackMouseLeave(window, TME_LEAVE | TME_CANCEL);
}

}  // namespace

// The first move inside a control that follows the mouse asks for WM_MOUSELEAVE and sends
// CM_MOUSEENTER. When the windowless child under the pointer changes, the old one hears its leave
// before the new one hears its enter.
void TWinControl::TrackMouse(TMessage& m)
{
    TControl* hot = ControlAtPos({GET_X_LPARAM(m.LParam), GET_Y_LPARAM(m.LParam)});
    // A child that does not follow enter and leave counts as no child.
    if (hot && !hot->WantsMouseEnterLeave())
        hot = nullptr;
    // When neither this control nor a child under the pointer follows the mouse, the pointer is
    // not tracked here.
    if (!mouseInside_) {
        if (WantsMouseEnterLeave() || hot) {
            mouseInside_ = true;
            TrackMouseLeave(handle_, TME_LEAVE);
            if (!LifeMark().CallOut([&] { Perform(CM_MOUSEENTER); }))
                return;
        } else {
            EndOtherMouseTracking(handle_);
        }
    }
    // Moving within the same child, or over no child twice, sends nothing.
    if (hot != hotChild_) {
        TControl* old = hotChild_;
        hotChild_ = hot;
        if (old)
            old->Perform(CM_MOUSELEAVE);
        if (hot)
            hot->Perform(CM_MOUSEENTER);
    }
}

// A child that got a press keeps every mouse message until the release, even outside it. That
// follows from captureChild_ and from capturing the mouse for this window.
bool TWinControl::RouteMouseToChild(TMessage& m)
{
    TPoint p{GET_X_LPARAM(m.LParam), GET_Y_LPARAM(m.LParam)};
    TControl* target = captureChild_ ? captureChild_ : ControlAtPos(p);
    if (!target)
        return false;
    bool down = m.Msg == WM_LBUTTONDOWN || m.Msg == WM_RBUTTONDOWN || m.Msg == WM_MBUTTONDOWN || m.Msg == WM_LBUTTONDBLCLK;
    bool up = m.Msg == WM_LBUTTONUP || m.Msg == WM_RBUTTONUP || m.Msg == WM_MBUTTONUP;
    // A press also starts a capture, so the release reaches the child even outside this window.
    if (down) {
        captureChild_ = target;
        SetCapture(handle_);
    } else if (up) {
        captureChild_ = nullptr;
        if (GetCapture() == handle_)
            ReleaseCapture();
    }
    // Coordinates become the child's: with the child at (10, 20), the point (15, 25) reaches it as
    // (5, 5).
    m.Result = target->Perform(m.Msg, m.WParam, MAKELPARAM(p.X - target->Left(), p.Y - target->Top()));
    return true;
}

// Searched from the last child, which is painted on top. Windowed children are skipped, because
// their own windows take their messages, and so are hidden ones and, unless allowDisabled,
// disabled ones.
TControl* TWinControl::ControlAtPos(const TPoint& p, bool allowDisabled) const
{
    for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
        TControl* c = *it;
        if (IsWindowed(c) || !c->Visible() || (!c->Enabled() && !allowDisabled))
            continue;
        if (c->BoundsRect().Contains(p))
            return c;
    }
    return nullptr;
}

// Messages a child window sends its parent are handed back to the child's control; the others go
// to handlers of this class or to TControl.
void TWinControl::Dispatch(TMessage& m)
{
    switch (m.Msg) {
    case WM_PAINT:
        WMPaint(m);
        return;
    case WM_ERASEBKGND:
        WMEraseBkgnd(m);
        return;
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORMSGBOX:
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_COMPAREITEM:
    case WM_DELETEITEM:
    case WM_HSCROLL:
    case WM_VSCROLL:
    case WM_CHARTOITEM:
    case WM_VKEYTOITEM:
        // Messages with no control of ours behind them go the common way.
        if (!ReflectToChild(m))
            TControl::Dispatch(m);
        return;
    case CN_CTLCOLORBTN:
    case CN_CTLCOLOREDIT:
    case CN_CTLCOLORLISTBOX:
    case CN_CTLCOLORSTATIC:
        // A reflected colour request is answered with this control's own font and background
        // colours.
        m.Result = ControlColor(reinterpret_cast<HDC>(m.WParam));
        return;
    case WM_SETCURSOR:
        SetCursorShape(m);
        return;
    case WM_WINDOWPOSCHANGED:
        // The system moves or sizes the window first; the fields then follow what the window
        // became.
        DefaultHandler(m);
        UpdateBoundsFromWindow();
        return;
    case WM_SIZE:
        // The client area may change while the window keeps its size (a
        // new frame).
        DefaultHandler(m);
        if (m.WParam != SIZE_MINIMIZED)
            AlignAnchored();
        return;
    case WM_SETFOCUS:
        DefaultHandler(m);
        FocusEntered();
        return;
    case CM_FOCUSCHANGED:
        // Every control of the form learns where the focus went.
        for (int i = 0; i < ControlCount(); ++i)
            Controls(i)->Perform(CM_FOCUSCHANGED, m.WParam, m.LParam);
        return;
    case WM_KILLFOCUS:
        DefaultHandler(m);
        FocusLeft();
        return;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYUP:
        // A key handler that sets the key to 0 swallows it; otherwise the key, perhaps changed,
        // goes to the window.
        if (!DoKeyDown(m))
            DefaultHandler(m);
        return;
    case WM_CHAR:
        if (!DoKeyPress(m))
            DefaultHandler(m);
        return;
    case CM_ENABLEDCHANGED:
        // The window's own enabled state follows the control's. Unlike TControl, nothing is
        // invalidated here; the window repaints itself.
        if (handle_)
            EnableWindow(handle_, enabled_);
        return;
    case CM_VISIBLECHANGED:
        ShowWindowState();
        return;
    case CM_RECREATEWND:
        CMRecreateWnd();
        return;
    case WM_CONTEXTMENU:
        WMContextMenu(m);
        return;
    case WM_NCCALCSIZE:
        WMNCCalcSize(m);
        return;
    case WM_NCPAINT:
        WMNCPaint(m);
        return;
    case WM_WINDOWPOSCHANGING:
        WMWindowPosChanging(m);
        return;
    case WM_GETMINMAXINFO:
        WMGetMinMaxInfo(m);
        return;
    default:
        TControl::Dispatch(m);
        return;
    }
}

// A size the system or the user gives a window passes the same handlers and limits as one given
// through SetBounds.
void TWinControl::WMWindowPosChanging(TMessage& m)
{
    DefaultHandler(m);
    // Sized by the system or the user: the same checks as SetBounds. A
    // window whose height is not the control's (a combo box's list) keeps
    // the height it is given.
    auto* pos = reinterpret_cast<WINDOWPOS*>(m.LParam);
    // Minimising and maximising are left to the system.
    if ((pos->flags & SWP_NOSIZE) || IsIconic(handle_) || IsZoomed(handle_))
        return;
    // When the window height is not the control's, as with a combo box whose WindowHeight is its
    // height plus 160, the checks use the control's height and the window's height is left alone.
    const bool ownHeight = WindowHeight() == height_;
    int width = pos->cx;
    int height = ownHeight ? pos->cy : height_;
    TLifeWatch watch(LifeMark());
    if (!CheckNewSize(width, height)) {
        if (watch.Gone())
            return;
        width = width_;
        height = height_;
    }
    pos->cx = width;
    if (ownHeight)
        pos->cy = height;
}

// Only limits greater than 0 replace the system's track sizes.
void TWinControl::WMGetMinMaxInfo(TMessage& m)
{
    DefaultHandler(m);
    // The frame the user drags stops at the limits.
    auto* info = reinterpret_cast<MINMAXINFO*>(m.LParam);
    const TSizeConstraints& c = *Constraints();
    if (c.MinWidth() > 0)
        info->ptMinTrackSize.x = c.MinWidth();
    if (c.MinHeight() > 0)
        info->ptMinTrackSize.y = c.MinHeight();
    if (c.MaxWidth() > 0)
        info->ptMaxTrackSize.x = c.MaxWidth();
    if (c.MaxHeight() > 0)
        info->ptMaxTrackSize.y = c.MaxHeight();
}

// The names of the bevel cuts, for the BevelInner and BevelOuter properties.
std::initializer_list<const char*> BevelCutIdentifiers()
{
    static const std::initializer_list<const char*> names = {"bvNone", "bvLowered", "bvRaised", "bvSpace"};
    return names;
}

// A top-level control that follows its parent reads true.
bool TWinControl::Ctl3D() const
{
    if (parentCtl3D_)
        return parent_ ? parent_->Ctl3D() : true;
    return ctl3D_;
}

// Children hear of it only when the effective value changes.
void TWinControl::SetCtl3D(bool value)
{
    const bool was = Ctl3D();
    ctl3D_ = value;
    parentCtl3D_ = false;
    if (Ctl3D() != was)
        Ctl3DChanged();
}

void TWinControl::SetParentCtl3D(bool value)
{
    const bool was = Ctl3D();
    parentCtl3D_ = value;
    if (Ctl3D() != was)
        Ctl3DChanged();
}

// The change passes down only to windowed children that follow their parent.
void TWinControl::Ctl3DChanged()
{
    // A copy, so a child's handling that adds or removes controls does not disturb the walk.
    const std::vector<TControl*> children = controls_;
    for (TControl* child : children)
        if (auto* windowed = dynamic_cast<TWinControl*>(child); windowed && windowed->parentCtl3D_)
            windowed->Ctl3DChanged();
}

void TWinControl::SetBevelEdges(TBevelEdges value) { ChangeBorder(bevelEdges_, value); }
void TWinControl::SetBevelInner(TBevelCut value) { ChangeBorder(bevelInner_, value); }
void TWinControl::SetBevelOuter(TBevelCut value) { ChangeBorder(bevelOuter_, value); }
void TWinControl::SetBevelKind(TBevelKind value) { ChangeBorder(bevelKind_, value); }
// A bevel is at least 1 pixel wide; a border is not negative.
void TWinControl::SetBevelWidth(int value) { ChangeBorder(bevelWidth_, std::max(1, value)); }
void TWinControl::SetBorderWidth(int value) { ChangeBorder(borderWidth_, std::max(0, value)); }

// A frame change makes the system ask for the client area again through WM_NCCALCSIZE and redraw
// the frame.
void TWinControl::BordersChanged()
{
    if (handle_)
        SetWindowPos(handle_, nullptr, 0, 0, 0, 0,
                     SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The room between the system frame and the client area. With bkTile, both cuts set, a BevelWidth
// of 2 and a BorderWidth of 3, the bevel is 4: each edge in BevelEdges gets 7 and the others 3.
TRect TWinControl::FrameInsets() const
{
    if (bordersInClient_)
        return {};
    int bevel = 0;
    // Each cut that is not bvNone takes BevelWidth pixels; bkNone means no bevel at all.
    if (bevelKind_ != bkNone)
        bevel = ((bevelInner_ != bvNone) + (bevelOuter_ != bvNone)) * bevelWidth_;
    auto edge = [&](TBevelEdge e) { return borderWidth_ + (bevelEdges_.Contains(e) ? bevel : 0); };
    return {edge(beLeft), edge(beTop), edge(beRight), edge(beBottom)};
}

// systemClient_ keeps the system's client area in window coordinates, so WMNCPaint knows where its
// own band begins.
void TWinControl::WMNCCalcSize(TMessage& m)
{
    // The window's own frame (and scroll bars) first; the bevels and the
    // border lie inside it.
    RECT window = *reinterpret_cast<RECT*>(m.LParam);
    DefaultHandler(m);
    RECT& client = *reinterpret_cast<RECT*>(m.LParam);
    systemClient_ = TRect(client.left - window.left, client.top - window.top, client.right - window.left,
                          client.bottom - window.top);
    const TRect inset = FrameInsets();
    client.left += inset.Left;
    client.top += inset.Top;
    // Insets wider than the window leave an empty client area rather than a negative one.
    client.right = std::max(client.left, client.right - inset.Right);
    client.bottom = std::max(client.top, client.bottom - inset.Bottom);
}

// Bevels are drawn from the system client area inwards, outer cut first. Whatever remains between
// them and the client area is filled as the border.
void TWinControl::WMNCPaint(TMessage& m)
{
    DefaultHandler(m);
    const TRect inset = FrameInsets();
    if (inset == TRect())
        return;
    HDC dc = GetWindowDC(handle_);
    RECT r = systemClient_;
    if (bevelKind_ != bkNone) {
        UINT flags = 0;
        flags |= bevelEdges_.Contains(beLeft) ? BF_LEFT : 0;
        flags |= bevelEdges_.Contains(beTop) ? BF_TOP : 0;
        flags |= bevelEdges_.Contains(beRight) ? BF_RIGHT : 0;
        flags |= bevelEdges_.Contains(beBottom) ? BF_BOTTOM : 0;
        // bkTile keeps the plain edge style.
        flags |= bevelKind_ == bkSoft ? BF_SOFT : bevelKind_ == bkFlat ? BF_FLAT : 0;
        for (bool outer : {true, false}) {
            const TBevelCut cut = outer ? bevelOuter_ : bevelInner_;
            if (cut == bvNone)
                continue;
            UINT edge = 0;
            if (cut == bvRaised)
                edge = outer ? BDR_RAISEDOUTER : BDR_RAISEDINNER;
            else if (cut == bvLowered)
                edge = outer ? BDR_SUNKENOUTER : BDR_SUNKENINNER;
            for (int i = 0; i < bevelWidth_; ++i) {
                if (edge) {
                    // BF_ADJUST shrinks r past the line just drawn, so the next line lies inside
                    // it.
                    DrawEdge(dc, &r, edge, flags | BF_ADJUST);
                    continue;
                }
                // A space: the bevel's room, left as it is.
                r.left += (flags & BF_LEFT) ? 1 : 0;
                r.top += (flags & BF_TOP) ? 1 : 0;
                r.right -= (flags & BF_RIGHT) ? 1 : 0;
                r.bottom -= (flags & BF_BOTTOM) ? 1 : 0;
            }
        }
    }
    // The border band, in the control's colour.
    const TRect client(systemClient_.Left + inset.Left, systemClient_.Top + inset.Top,
                       systemClient_.Right - inset.Right, systemClient_.Bottom - inset.Bottom);
    // The band is what remains of r once the client area is taken out.
    HRGN band = CreateRectRgn(r.left, r.top, r.right, r.bottom);
    HRGN inner = CreateRectRgn(client.Left, client.Top, client.Right, client.Bottom);
    CombineRgn(band, band, inner, RGN_DIFF);
    FillRgn(dc, band, brush_->Handle());
    DeleteObject(inner);
    DeleteObject(band);
    ReleaseDC(handle_, dc);
    m.Result = 0;
}

// A right click over a windowless child goes to that child first; then the control itself; then
// the window's default handling.
void TWinControl::WMContextMenu(TMessage& m)
{
    // The menu key sends (-1, -1) in place of the pointer.
    const bool byKey = m.LParam == -1;
    const TPoint screen{GET_X_LPARAM(m.LParam), GET_Y_LPARAM(m.LParam)};
    // The request counts as handled unless it ends in the default handler, which sets its own
    // result.
    m.Result = 1;
    // A handler may free this control.
    TLifeWatch watch(LifeMark());
    if (!byKey)
        if (TControl* child = ControlAtPos(ScreenToClient(screen)); child && child->ContextPopup(screen, false))
            return;
    if (watch.Gone() || ContextPopup(screen, byKey) || watch.Gone())
        return;
    DefaultHandler(m);
}

// Without a window the result is 0. Otherwise the message goes to the copied system class's
// procedure, or to DefWindowProcW.
void TWinControl::DefaultHandler(TMessage& m)
{
    if (!handle_) {
        m.Result = 0;
        return;
    }
    m.Result = CallWindowProcW(defWndProc_ ? defWndProc_ : DefWindowProcW, handle_, m.Msg, m.WParam, m.LParam);
}

// A message a child window sends about itself is handed to that child's control as CN_BASE plus
// the message. It returns false when no other control of ours is behind it, so the caller handles
// it.
bool TWinControl::ReflectToChild(TMessage& m)
{
    HWND child = nullptr;
    TWinControl* target = nullptr;
    switch (m.Msg) {
    case WM_COMMAND:
    case WM_HSCROLL:
    case WM_VSCROLL:
    case WM_CHARTOITEM:
    case WM_VKEYTOITEM:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORMSGBOX:
        child = reinterpret_cast<HWND>(m.LParam);
        break;
    case WM_NOTIFY:
        // Skinning code sends small cookies where a pointer would be.
        if (static_cast<ULONG_PTR>(m.LParam) < 0x10000)
            return false;
        child = reinterpret_cast<NMHDR*>(m.LParam)->hwndFrom;
        break;
    case WM_DRAWITEM: {
        auto* draw = reinterpret_cast<DRAWITEMSTRUCT*>(m.LParam);
        if (draw->CtlType == ODT_MENU)
            return false;
        child = draw->hwndItem;
        break;
    }
    case WM_COMPAREITEM:
        child = reinterpret_cast<COMPAREITEMSTRUCT*>(m.LParam)->hwndItem;
        break;
    case WM_DELETEITEM:
        child = reinterpret_cast<DELETEITEMSTRUCT*>(m.LParam)->hwndItem;
        break;
    case WM_MEASUREITEM: {
        auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(m.LParam);
        if (measure->CtlType == ODT_MENU)
            return false;
        // Sent while the child's window is being made: found by its id.
        for (TWinControl* c : tabList_)
            if (static_cast<UINT>(c->controlId_) == measure->CtlID)
                target = c;
        break;
    }
    default:
        return false;
    }
    // Every other message names its child window; that window's property leads to its control.
    if (!target)
        target = FindControl(child);
    if (!target || target == this)
        return false;
    // The child's answer becomes the answer to the original message.
    m.Result = target->Perform(CN_BASE + m.Msg, m.WParam, m.LParam);
    return true;
}

// The text colour comes from the font, the background from the control's colour, and the brush
// that paints the rest is returned.
LRESULT TWinControl::ControlColor(HDC dc)
{
    SetTextColor(dc, static_cast<COLORREF>(ColorToRGB(Font()->Color())));
    SetBkColor(dc, static_cast<COLORREF>(ColorToRGB(color_)));
    return reinterpret_cast<LRESULT>(brush_->Handle());
}

// A window that neither paints itself nor holds windowless children is left to the system.
// Otherwise the window paints and then its windowless children paint over it.
void TWinControl::WMPaint(TMessage& m)
{
    bool windowless = std::any_of(controls_.begin(), controls_.end(), [](TControl* c) { return !IsWindowed(c); });
    // A window that paints itself, or has windowless children, goes on below.
    if (!customPaint_ && !windowless) {
        DefaultHandler(m);
        return;
    }
    HDC dc = reinterpret_cast<HDC>(m.WParam);
    PAINTSTRUCT ps{};
    // The paint may reach a handler that frees the control: the window's
    // paint is ended by the handle kept here.
    HWND window = handle_;
    // A DC given in WParam is drawn on as it is; otherwise the paint is begun and ended here.
    if (!dc)
        dc = BeginPaint(window, &ps);
    // Windowless children paint only if the control survived its own paint.
    if (LifeMark().CallOut([&] { PaintWindow(dc); }))
        (void)LifeMark().CallOut([&] { PaintControls(dc, nullptr); });
    if (!m.WParam)
        EndPaint(window, &ps);
    m.Result = 0;
}

// By default the system's procedure paints the window into the given DC.
void TWinControl::PaintWindow(HDC dc)
{
    TMessage paint = MakeMessage(WM_PAINT, reinterpret_cast<WPARAM>(dc), 0);
    DefaultHandler(paint);
}

// A custom-painted control erases its client area with its own brush and reports that as done.
void TWinControl::WMEraseBkgnd(TMessage& m)
{
    if (!customPaint_) {
        DefaultHandler(m);
        return;
    }
    RECT r;
    GetClientRect(handle_, &r);
    FillRect(reinterpret_cast<HDC>(m.WParam), &r, brush_->Handle());
    m.Result = 1;
}

// Windowless children paint in list order, so later ones paint over earlier ones. A first child
// not in the list starts the walk at the beginning.
void TWinControl::PaintControls(HDC dc, TControl* first)
{
    auto start = controls_.begin();
    if (first) {
        start = std::find(controls_.begin(), controls_.end(), first);
        if (start == controls_.end())
            start = controls_.begin();
    }
    // A child's paint may free it (or another child): the walk goes over
    // the list as it was and passes by those no longer in it.
    const std::vector<TControl*> painted(start, controls_.end());
    // Each child is checked against the live list before painting.
    for (TControl* c : painted) {
        if (std::find(controls_.begin(), controls_.end(), c) == controls_.end())
            continue;
        if (IsWindowed(c) || !c->Visible())
            continue;
        RECT bounds = c->BoundsRect();
        // Children outside the area being painted are skipped.
        if (!RectVisible(dc, &bounds))
            continue;
        int saved = SaveDC(dc);
        POINT origin;
        GetViewportOrgEx(dc, &origin);
        // Each child paints at its own (0, 0), clipped to its size; the DC is restored after each
        // one.
        SetViewportOrgEx(dc, origin.x + c->Left(), origin.y + c->Top(), nullptr);
        IntersectClipRect(dc, 0, 0, c->Width(), c->Height());
        const bool parentLives = LifeMark().CallOut([&] { c->Perform(WM_PAINT, reinterpret_cast<WPARAM>(dc), 0); });
        RestoreDC(dc, saved);
        if (!parentLives)
            return;
    }
}

// Only the client area of this window is handled here. The cursor of a windowless child under the
// pointer wins over the control's own unless it is crDefault.
void TWinControl::SetCursorShape(TMessage& m)
{
    if (LOWORD(m.LParam) == HTCLIENT && reinterpret_cast<HWND>(m.WParam) == handle_) {
        TCursor cursor = Cursor();
        POINT p;
        GetCursorPos(&p);
        ::ScreenToClient(handle_, &p);
        if (TControl* child = ControlAtPos({p.x, p.y}); child && child->Cursor() != crDefault)
            cursor = child->Cursor();
        // No shape for the cursor leaves the choice to the default handling.
        if (HCURSOR shape = CursorHandleOf(cursor)) {
            ::SetCursor(shape);
            m.Result = 1;
            return;
        }
    }
    DefaultHandler(m);
}

// Takes left, top, width and height from the window after the system moved or sized it. A
// minimised window is ignored.
void TWinControl::UpdateBoundsFromWindow()
{
    if (!handle_ || IsIconic(handle_))
        return;
    RECT r;
    GetWindowRect(handle_, &r);
    HWND parentWindow = GetParent(handle_);
    // A child window's place is in its parent's client coordinates; a top-level window keeps
    // screen coordinates.
    if (parentWindow && (GetWindowLongW(handle_, GWL_STYLE) & WS_CHILD))
        MapWindowPoints(nullptr, parentWindow, reinterpret_cast<POINT*>(&r), 2);
    bool moved = r.left != left_ || r.top != top_;
    bool resized = r.right - r.left != width_ || r.bottom - r.top != height_;
    left_ = r.left;
    top_ = r.top;
    width_ = r.right - r.left;
    height_ = r.bottom - r.top;
    // A move or resize by the system or the user counts as asked, so layout starts from it.
    if (moved || resized)
        BoundsAsked(left_, top_, width_, height_);
    if (resized)
        Resize();
    // Moved by the system or by hand: an aligned control goes back to its
    // place.
    if ((moved || resized) && IsAligned())
        RequestAlign();
}

// Anchored children follow and aligned ones are laid out before OnResize runs.
void TWinControl::Resize()
{
    AlignAnchored();
    TControl::Resize();
}

void TWinControl::SetAnchoredSize(int width, int height)
{
    anchoredWidth_ = width;
    anchoredHeight_ = height;
}

// Children follow the change in client size since the last call. With the client going from 200 to
// 260 wide, dx is 60 for each anchored child.
void TWinControl::AlignAnchored()
{
    if (anchorsHeld_)
        return;
    const TRect client = ClientRect();
    const int dx = client.Width() - anchoredWidth_;
    const int dy = client.Height() - anchoredHeight_;
    // A negative recorded width marks the first call: the size is only recorded and nothing moves.
    const bool first = anchoredWidth_ < 0;
    const TPoint oldClient(anchoredWidth_, anchoredHeight_);
    anchoredWidth_ = client.Width();
    anchoredHeight_ = client.Height();
    // Nothing follows while the size is unchanged, but layout still runs below.
    if (!first && (dx != 0 || dy != 0)) {
        // A child may add or remove controls when it resizes.
        const std::vector<TControl*> children = controls_;
        for (TControl* child : children)
            if (std::find(controls_.begin(), controls_.end(), child) != controls_.end())
                child->FollowParent(dx, dy);
        if (handle_)
            RedrawResized(oldClient, TPoint(client.Width(), client.Height()));
    }
    // Aligned children are laid out in any case, also the first time.
    Realign();
}

void TWinControl::RedrawResized(const TPoint&, const TPoint&)
{
    // Windows such as group boxes keep the pixels of their old frame when
    // they grow: drawn anew, whole, with the children that moved.
    RedrawWindow(handle_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}

// Only an aligned child's change calls for a new layout.
void TWinControl::ChildChanged(TControl* child)
{
    if (child->IsAligned())
        Realign();
}

// Places the visible aligned children within the client area, each from the bounds last asked for
// it.
void TWinControl::Realign()
{
    // Placing a child calls ChildChanged, which comes back here; aligning_ stops that from
    // recursing.
    if (aligning_ || anchorsHeld_ || ComponentState().Contains(csDestroying))
        return;
    std::vector<TControl*> aligned;
    std::vector<TAlignItem> items;
    for (TControl* child : controls_)
        if (child->IsAligned() && child->Visible()) {
            aligned.push_back(child);
            items.push_back({child->Align(), child->AskedBounds()});
        }
    if (aligned.empty())
        return;
    // Class-specific room, such as that taken by tabs, is left out by AdjustClientRect.
    TRect client = ClientRect();
    AdjustClientRect(client);
    // A parent not yet sized (a sheet before its page control places it)
    // would squeeze every strip to nothing and lose the depths they ask.
    if (client.Width() <= 0 || client.Height() <= 0)
        return;
    // AlignLayout gives one rectangle for each item, in the same order as aligned.
    const std::vector<TRect> placed = AlignLayout(client, items);
    aligning_ = true;
    try {
        for (std::size_t i = 0; i < aligned.size(); ++i)
            // A child's OnResize may have freed a sibling.
            if (std::find(controls_.begin(), controls_.end(), aligned[i]) != controls_.end())
                aligned[i]->SetBounds(placed[i].Left, placed[i].Top, placed[i].Width(), placed[i].Height());
    } catch (...) {
        aligning_ = false;
        throw;
    }
    aligning_ = false;
}

// Without a window, the client size comes from the control's size minus the insets, down to 0: a
// width of 100 with insets of 3 on each side gives 94.
TRect TWinControl::ClientRect()
{
    if (!handle_) {
        const TRect insets = FrameInsets();
        return {0, 0, std::max(0, width_ - insets.Left - insets.Right), std::max(0, height_ - insets.Top - insets.Bottom)};
    }
    RECT r;
    GetClientRect(handle_, &r);
    return r;
}

// The same steps as TControl::SetBounds, but the window moves with the fields and no parent area
// is invalidated.
void TWinControl::SetBounds(int left, int top, int width, int height)
{
    TLifeWatch watch(LifeMark());
    if (!CheckNewSize(width, height)) {
        if (watch.Gone())
            return;
        width = width_;
        height = height_;
    }
    BoundsAsked(left, top, width, height);
    if (left == left_ && top == top_ && width == width_ && height == height_)
        return;
    bool resized = width != width_ || height != height_;
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
    // The window takes WindowHeight, which may differ from the control's height.
    if (handle_)
        SetWindowPos(handle_, nullptr, left, top, width, WindowHeight(), SWP_NOZORDER | SWP_NOACTIVATE);
    if (resized)
        Resize();
    if (parent_)
        parent_->ChildChanged(this);
}

// The window hides or shows itself, so no parent area is invalidated first.
void TWinControl::SetVisible(bool value)
{
    if (visible_ == value)
        return;
    visible_ = value;
    VisibleChanged(value);
}

// A control without a window gets one when it becomes visible and its parent has a window, unless
// it is loading. Showing does not activate.
void TWinControl::ShowWindowState()
{
    if (!handle_) {
        if (visible_ && parent_ && parent_->HandleAllocated() && !ComponentState().Contains(csLoading))
            CreateHandle();
        return;
    }
    ShowWindow(handle_, visible_ ? SW_SHOWNOACTIVATE : SW_HIDE);
}

void TWinControl::SetEnabled(bool value) { TControl::SetEnabled(value); }

// A window control marks its whole window, not an area of its parent.
void TWinControl::Invalidate()
{
    if (handle_)
        InvalidateRect(handle_, nullptr, TRUE);
}

void TWinControl::Update()
{
    if (handle_)
        UpdateWindow(handle_);
}

// The window's text when there is a window, else the text kept from before or from the last
// window.
AnsiString TWinControl::GetText() const
{
    if (!handle_)
        return text_;
    int length = GetWindowTextLengthW(handle_);
    // One more character for the terminator; the string is then cut to the count actually copied.
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(handle_, text.data(), length + 1)));
    return WideToGbk(text);
}

// The kept text is set too, so the value survives until the window exists or is made again.
void TWinControl::SetTextCore(const AnsiString& value)
{
    text_ = value;
    if (handle_)
        SetWindowTextW(handle_, GbkToWide(value).c_str());
}

// The window takes the new font and redraws. Each child hears of it, and those following
// ParentFont take the font.
void TWinControl::FontChanged()
{
    if (handle_)
        SendMessageW(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(Font()->Handle()), TRUE);
    // Windowless children follow too.
    for (TControl* child : controls_)
        child->Perform(CM_PARENTFONTCHANGED);
    Invalidate();
}

// The brush follows the colour, and children following ParentColor take it.
void TWinControl::ColorChanged()
{
    brush_->SetColor(color_);
    for (TControl* child : controls_)
        child->Perform(CM_PARENTCOLORCHANGED);
    Invalidate();
}

// The top-level control hears of it first, with this control in LParam, and passes it to all of
// its children; then OnEnter runs.
void TWinControl::FocusEntered()
{
    if (ComponentState().Contains(csDestroying))
        return;
    // The top-level control itself does not send the message to itself.
    if (TWinControl* form = GetParentForm(this); form && form != this)
        form->Perform(CM_FOCUSCHANGED, 0, reinterpret_cast<LPARAM>(this));
    DoEnter();
}

void TWinControl::FocusLeft()
{
    if (!ComponentState().Contains(csDestroying))
        DoExit();
}

void TWinControl::DoEnter()
{
    if (OnEnter)
        OnEnter(this);
}

void TWinControl::DoExit()
{
    if (OnExit)
        OnExit(this);
}

// WM_KEYDOWN and WM_SYSKEYDOWN go to OnKeyDown, the key-up messages to OnKeyUp. Returns true only
// when the handler set the key to 0.
bool TWinControl::DoKeyDown(TMessage& m)
{
    if (ComponentState().Contains(csDestroying))
        return false;
    TKeyEvent& event = (m.Msg == WM_KEYDOWN || m.Msg == WM_SYSKEYDOWN) ? OnKeyDown : OnKeyUp;
    if (!event)
        return false;
    WORD key = static_cast<WORD>(m.WParam);
    event(this, key, KeyboardShiftState());
    // A changed key goes on to the window in place of the original.
    if (key == 0)
        return true;
    m.WParam = key;
    return false;
}

bool TWinControl::DoKeyPress(TMessage& m)
{
    // Characters above 0x7F, and every character while destroying, go straight to the window.
    if (m.WParam > 0x7F || ComponentState().Contains(csDestroying))
        return false;
    char key = static_cast<char>(m.WParam);
    KeyPress(key);
    if (key == 0)
        return true;
    m.WParam = static_cast<unsigned char>(key);
    return false;
}

void TWinControl::KeyPress(char& key)
{
    if (OnKeyPress)
        OnKeyPress(this, key);
}

bool TWinControl::Focused() const { return handle_ && GetFocus() == handle_; }

// True only when this control and each parent up the chain are visible and enabled; a window is
// not needed.
bool TWinControl::CanFocus() const
{
    for (const TControl* c = this; c; c = c->Parent())
        if (!c->Visible() || !c->Enabled())
            return false;
    return true;
}

// Handle makes the window when there is none yet.
void TWinControl::SetFocus()
{
    if (!CanFocus())
        throw EInvalidOperation("Cannot focus a disabled or invisible window");
    ::SetFocus(Handle());
}

// The place in the parent's tab list; -1 without a parent.
int TWinControl::TabOrder() const
{
    if (!parent_)
        return -1;
    auto& list = parent_->tabList_;
    return static_cast<int>(std::find(list.begin(), list.end(), this) - list.begin());
}

// A negative or too large value puts the control last. With the order a, b, c, c.SetTabOrder(0)
// gives c, a, b.
void TWinControl::SetTabOrder(int value)
{
    if (!parent_)
        return;
    auto& list = parent_->tabList_;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    // The index counts the list without this control.
    std::size_t at = value < 0 ? list.size() : std::min(static_cast<std::size_t>(value), list.size());
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), this);
}

// A control counts as containing itself.
bool TWinControl::ContainsControl(const TControl* control) const
{
    for (const TControl* c = control; c; c = c->Parent())
        if (c == this)
            return true;
    return false;
}

namespace {
// Each control comes before its own windowed children, so the result is the depth-first tab order
// of the whole tree.
void CollectTabOrder(const std::vector<TWinControl*>& list, std::vector<TWinControl*>& out,
                     std::vector<TWinControl*> (*childrenOf)(TWinControl*))
{
    for (TWinControl* c : list) {
        out.push_back(c);
        CollectTabOrder(childrenOf(c), out, childrenOf);
    }
}

// Stable sort: controls with the same TabOrder keep their order in Controls.
std::vector<TWinControl*> WindowedChildrenInTabOrder(TWinControl* c)
{
    std::vector<TWinControl*> children(static_cast<std::size_t>(c->ControlCount()), nullptr);
    std::vector<TWinControl*> result;
    for (int i = 0; i < c->ControlCount(); ++i)
        if (auto* w = dynamic_cast<TWinControl*>(c->Controls(i)))
            result.push_back(w);
    std::stable_sort(result.begin(), result.end(), [](TWinControl* a, TWinControl* b) { return a->TabOrder() < b->TabOrder(); });
    return result;
}
}  // namespace

// Walks the flattened tab order round the end from current, skipping current, controls that cannot
// take focus, and, when checkTabStop is set, those without TabStop. Null when none qualifies.
TWinControl* TWinControl::FindNextControl(TWinControl* current, bool forward, bool checkTabStop) const
{
    std::vector<TWinControl*> order;
    CollectTabOrder(WindowedChildrenInTabOrder(const_cast<TWinControl*>(this)), order, WindowedChildrenInTabOrder);
    if (order.empty())
        return nullptr;
    auto n = static_cast<std::ptrdiff_t>(order.size());
    auto at = std::find(order.begin(), order.end(), current) - order.begin();
    // A current control not in the order starts the walk so that the first step reaches the first
    // control going forward, or the last control going back.
    if (at == n)
        at = forward ? n - 1 : 0;
    for (std::ptrdiff_t step = 1; step <= n; ++step) {
        // Keeps the index in range in both directions: at 0 going back over 4 controls, (-1 % 4 +
        // 4) % 4 is 3.
        std::ptrdiff_t i = ((forward ? at + step : at - step) % n + n) % n;
        TWinControl* c = order[static_cast<std::size_t>(i)];
        // With n controls, each one is looked at once, current included only to skip it.
        if (c != current && c->CanFocus() && (!checkTabStop || c->TabStop()))
            return c;
    }
    return nullptr;
}

// Nothing happens when no control qualifies.
void TWinControl::SelectNext(TWinControl* current, bool forward, bool checkTabStop)
{
    if (TWinControl* next = FindNextControl(current, forward, checkTabStop))
        next->SetFocus();
}

// ---- TGraphicControl and TCustomControl ----------------------------------------

PLATFORM_CLASS_INFO(TGraphicControl, TControl)

TGraphicControl::TGraphicControl(TComponent* owner) : TControl(owner), canvas_(std::make_unique<TCanvas>()) {}

TGraphicControl::~TGraphicControl() = default;

// A graphic control paints only into a DC given in WParam, which PaintControls supplies. The
// canvas is bound to that DC for the length of Paint.
void TGraphicControl::Dispatch(TMessage& m)
{
    if (m.Msg == WM_PAINT && m.WParam) {
        canvas_->SetHandle(reinterpret_cast<HDC>(m.WParam));
        canvas_->SetFont(Font());
        canvas_->Brush()->SetColor(color_);
        TLifeWatch watch(LifeMark());
        try {
            Paint();
        } catch (...) {
            // A control freed by its own Paint no longer has a canvas to unbind.
            if (!watch.Gone())
                canvas_->SetHandle(nullptr);
            throw;
        }
        if (!watch.Gone())
            canvas_->SetHandle(nullptr);
        m.Result = 0;
        return;
    }
    TControl::Dispatch(m);
}

PLATFORM_CLASS_INFO(TControlCanvas, TCanvas)

TControlCanvas::~TControlCanvas() { FreeHandle(); }

// The canvas draws on a DC of the control's window, made if needed. A DC held before is released
// first.
void TControlCanvas::CreateHandle()
{
    FreeHandle();
    window_ = control_->Handle();
    windowDc_ = GetDC(window_);
    SetHandle(windowDc_);
}

// Nothing to do when no DC is held.
void TControlCanvas::FreeHandle()
{
    if (!windowDc_)
        return;
    SetHandle(nullptr);
    ReleaseDC(window_, windowDc_);
    windowDc_ = nullptr;
    window_ = nullptr;
}

PLATFORM_CLASS_INFO(TCustomControl, TWinControl)

TCustomControl::TCustomControl(TComponent* owner) : TWinControl(owner), canvas_(std::make_unique<TControlCanvas>(this))
{
    // Custom painting makes WMPaint and WMEraseBkgnd take the control's own path.
    customPaint_ = true;
}

TCustomControl::~TCustomControl() { canvas_->FreeHandle(); }

// The DC is released while its window still exists.
void TCustomControl::DestroyWnd()
{
    canvas_->FreeHandle();
    TWinControl::DestroyWnd();
}

// A DC held from drawing outside a paint is released first; the canvas then draws on the paint's
// DC for the length of Paint.
void TCustomControl::PaintWindow(HDC dc)
{
    canvas_->FreeHandle();
    canvas_->SetHandle(dc);
    canvas_->SetFont(Font());
    canvas_->Brush()->SetColor(color_);
    TLifeWatch watch(LifeMark());
    try {
        Paint();
    } catch (...) {
        if (!watch.Gone())
            canvas_->SetHandle(nullptr);
        throw;
    }
    if (!watch.Gone())
        canvas_->SetHandle(nullptr);
}

// ---- THintWindow -----------------------------------------------------------------

PLATFORM_CLASS_INFO(THintWindow, TCustomControl)

THintWindow::THintWindow(TComponent* owner) : TCustomControl(owner)
{
    // A hint window starts hidden, in the system's info colours.
    visible_ = false;
    color_ = clInfoBk;
    Brush()->SetColor(color_);
    Font()->SetColor(clInfoText);
}

// A top-level, topmost tool window with a border and no owner, which does not take activation.
// CS_SAVEBITS lets the system restore what lay under it.
void THintWindow::CreateParams(TCreateParams& params)
{
    TCustomControl::CreateParams(params);
    params.Style = WS_POPUP | WS_BORDER;
    params.ExStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE;
    params.WndParent = nullptr;
    params.ClassStyle |= CS_SAVEBITS;
}

void THintWindow::Dispatch(TMessage& m)
{
    switch (m.Msg) {
    // A click on the hint does not activate it.
    case WM_MOUSEACTIVATE:
        m.Result = MA_NOACTIVATE;
        return;
    // The mouse passes through to whatever lies below the hint.
    case WM_NCHITTEST:
        m.Result = HTTRANSPARENT;
        return;
    default:
        TCustomControl::Dispatch(m);
    }
}

// Measures the text wrapped at maxWidth in the hint's font on a screen DC.
TRect THintWindow::CalcHintRect(int maxWidth, const AnsiString& text)
{
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, Font()->Handle());
    RECT r{0, 0, maxWidth, 0};
    std::wstring wide = GbkToWide(text);
    DrawTextW(dc, wide.c_str(), static_cast<int>(wide.size()), &r, DT_CALCRECT | DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    // Adds room for the border and the text's offset: text measuring 120 by 32 gives a 126 by 36
    // window.
    return {0, 0, r.right + 6, r.bottom + 4};
}

// The fields are set directly, without SetBounds, so no constraints or resize events apply. The
// window is made if needed and shown topmost without activation.
void THintWindow::ActivateHint(const TRect& r, const AnsiString& text)
{
    SetText(text);
    left_ = r.Left;
    top_ = r.Top;
    width_ = r.Width();
    height_ = r.Height();
    SetWindowPos(Handle(), HWND_TOPMOST, r.Left, r.Top, r.Width(), r.Height(), SWP_SHOWWINDOW | SWP_NOACTIVATE);
    visible_ = true;
    InvalidateRect(handle_, nullptr, TRUE);
}

// The text is drawn 2 pixels in from the top left, wrapped, on a transparent background.
void THintWindow::Paint()
{
    TRect r = ClientRect();
    r.Left += 2;
    r.Top += 2;
    Canvas()->Font()->SetColor(Font()->Color());
    RECT rr = r;
    HDC dc = Canvas()->Handle();
    std::wstring wide = GbkToWide(Text());
    SetBkMode(dc, TRANSPARENT);
    SelectObject(dc, Font()->Handle());
    SetTextColor(dc, static_cast<COLORREF>(ColorToRGB(Font()->Color())));
    DrawTextW(dc, wide.c_str(), static_cast<int>(wide.size()), &rr, DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
}

// Registers what form files use: cursor names, the event types of this unit, and the hint window
// class.
void RegisterControlsClasses()
{
    RegisterIntegerConsts("TCursor", IdentToCursor);
    RegisterFormEventType<TMouseEvent>();
    RegisterFormEventType<TMouseMoveEvent>();
    RegisterFormEventType<TKeyEvent>();
    RegisterFormEventType<TKeyPressEvent>();
    RegisterFormEventType<TContextPopupEvent>();
    RegisterFormEventType<TCanResizeEvent>();
    RegisterFormEventType<TConstrainedResizeEvent>();
    RegisterFormEventType<TStartDragEvent>();
    RegisterFormEventType<TStartDockEvent>();
    RegisterFormEventType<TDragOverEvent>();
    RegisterFormEventType<TDragDropEvent>();
    RegisterFormEventType<TEndDragEvent>();
    RegisterFormEventType<TDockOverEvent>();
    RegisterFormEventType<TDockDropEvent>();
    RegisterFormEventType<TUnDockEvent>();
    RegisterFormEventType<TGetSiteInfoEvent>();
    RegisterClass(THintWindow::StaticClassInfo());
}
