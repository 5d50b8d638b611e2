// Top-level windows, modal loops, the application object, the screen and
// the layer's hidden helper windows.
#include "Forms.h"

#include "AppHint.h"
#include "ComCtrls.h"
#include "Dialogs.h"
#include "DragDock.h"
#include "ExtCtrls.h"
#include "FormReader.h"
#include "Grids.h"
#include "ImgList.h"
#include "MPlayer.h"
#include "Tabs.h"
#include "Menus.h"
#include "StdCtrls.h"
#include "ToolWin.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

// ---- object instances and hidden windows ---------------------------------------

namespace {

// One thunk: "mov rcx, &method; mov rax, StdWndProc; jmp rax", then the
// method it calls. Executable memory is taken a page at a time.
struct InstanceSlot {
    // The thunk bytes that MakeObjectInstance writes, at offsets 0 to 21. The method field follows
    // them, and its address is the value the thunk loads.
    unsigned char code[24];
    // The closure the thunk hands on. Slots are raw page memory, so it is built by placement new
    // and ended by an explicit destructor call in FreeObjectInstance.
    TWndMethod method;
};
// Each slot takes a 64-byte stride of a 4096-byte page, so one page gives 64 slots. The
// static_assert keeps the struct from outgrowing that stride.
constexpr std::size_t kSlotSize = 64;
static_assert(sizeof(InstanceSlot) <= kSlotSize);

// The pool of unused slots. MakeObjectInstance fills it one page at a time and FreeObjectInstance
// pushes slots back; pages are never released, so slot addresses stay valid.
std::vector<InstanceSlot*>& FreeSlots()
{
    // Never freed: windows still go while the program's statics are destroyed.
    static auto* slots = new std::vector<InstanceSlot*>;
    return *slots;
}

// The common target of every thunk. The thunk puts the slot's method address in the first argument
// register, where the window handle would be, so the method never receives the handle and must
// know its window itself.
LRESULT StdWndProc(TWndMethod* method, UINT msg, WPARAM wParam, LPARAM lParam)
{
    TMessage message = MakeMessage(msg, wParam, lParam);
    // Exceptions must not unwind into the system's message dispatch. HandleLayerException takes
    // them, and the result is whatever the message held when the method threw.
    try {
        (*method)(message);
    } catch (...) {
        HandleLayerException(nullptr);
    }
    return message.Result;
}

// The value copied into each thunk at offset 12 as the address to jump to.
LRESULT (*const stdWndProc)(TWndMethod*, UINT, WPARAM, LPARAM) = StdWndProc;

// The class of the hidden helper windows; AllocateHWnd registers it once per process.
const wchar_t kUtilWindowClass[] = L"TPUtilWindow";

}  // namespace

// Turns a closure into a plain window procedure. It pops a slot, taking a fresh executable page of
// 64 slots first when the pool is empty. It then constructs the closure in the slot, writes the
// thunk around the slot's own addresses, and returns the slot's start. Each result goes back
// through FreeObjectInstance once.
WNDPROC MakeObjectInstance(TWndMethod method)
{
    auto& free = FreeSlots();
    if (free.empty()) {
        auto* page = static_cast<unsigned char*>(VirtualAlloc(nullptr, 4096, MEM_COMMIT | MEM_RESERVE, PAGE_EXECUTE_READWRITE));
        if (!page)
            throw EOutOfResources("Out of system resources");
        // Slots are pushed from the page's end downwards: offsets 4032, 3968 and so on down to 0.
        // The loop stops when offset reaches 0, so the first pop takes offset 0.
        for (std::size_t offset = 4096; offset >= kSlotSize; offset -= kSlotSize)
            free.push_back(reinterpret_cast<InstanceSlot*>(page + offset - kSlotSize));
    }
    InstanceSlot* slot = free.back();
    free.pop_back();
    // The slot may have held another closure before. That one was destroyed on release, so a new
    // one is constructed here, not assigned.
    new (&slot->method) TWndMethod(method);
    // The address of the closure, copied as 8 raw bytes at code+2.
    void* target = &slot->method;
    // StdWndProc's address, copied as 8 raw bytes at code+12.
    const void* entry = reinterpret_cast<const void*>(stdWndProc);
    unsigned char* code = slot->code;
    code[0] = 0x48;
    code[1] = 0xB9;
    std::memcpy(code + 2, &target, 8);
    code[10] = 0x48;
    code[11] = 0xB8;
    std::memcpy(code + 12, &entry, 8);
    code[20] = 0xFF;
    code[21] = 0xE0;
    // A reused slot held other bytes before, so the instruction cache is flushed before the new
    // thunk can run.
    FlushInstructionCache(GetCurrentProcess(), slot, sizeof(InstanceSlot));
    return reinterpret_cast<WNDPROC>(reinterpret_cast<void*>(slot));
}

// Ends the closure and returns the slot to the pool; null is ignored. The window using the thunk
// must be gone or detached first, as DeallocateHWnd ensures by destroying the window before
// calling this.
void FreeObjectInstance(WNDPROC instance)
{
    if (!instance)
        return;
    auto* slot = reinterpret_cast<InstanceSlot*>(reinterpret_cast<void*>(instance));
    slot->method.~TWndMethod();
    FreeSlots().push_back(slot);
}

// Creates a hidden message-only window whose class is registered once with DefWindowProcW. With a
// method, the window procedure is replaced by a thunk to it. A failed registration is not checked,
// but a failed CreateWindowExW raises EOutOfResources.
HWND AllocateHWnd(TWndMethod method)
{
    static const bool registered = [] {
        WNDCLASSW wc{};
        wc.lpfnWndProc = DefWindowProcW;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = kUtilWindowClass;
        return RegisterClassW(&wc) != 0;
    }();
    (void)registered;
    HWND window = CreateWindowExW(0, kUtilWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!window)
        throw EOutOfResources("Out of system resources");
    if (method)
        SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(MakeObjectInstance(method)));
    return window;
}

// Finds the first single '&' and compares the character after it with key, both upper-cased; a
// '&&' pair is a literal ampersand and is skipped. For key 'f' and "&&Save &File", the pair at 0
// and 1 is skipped, and '&' at 7 is followed by 'F', which matches. A caption with no '&', or
// ending in one, gives false.
bool IsAccel(wchar_t key, const std::wstring& caption)
{
    auto upper = [](wchar_t c) {
        // CharUpperW, given a character value below 0x10000 in place of a pointer, converts that
        // single character and returns it in the low word.
        return static_cast<wchar_t>(reinterpret_cast<UINT_PTR>(CharUpperW(reinterpret_cast<LPWSTR>(static_cast<UINT_PTR>(c)))));
    };
    // Stopping at size-1 guarantees a character after each '&' tested.
    for (std::size_t i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != L'&')
            continue;
        if (caption[i + 1] == L'&') {
            ++i;
            continue;
        }
        return upper(caption[i + 1]) == upper(key);
    }
    return false;
}

// The GBK caption is widened first, so a double-byte character compares as one character.
bool IsAccel(WPARAM key, const AnsiString& caption) { return IsAccel(static_cast<wchar_t>(key), GbkToWide(caption)); }

// Reads the window procedure before destroying the window. The thunk is freed only if AllocateHWnd
// installed one, and only after the window can no longer call it.
void DeallocateHWnd(HWND window)
{
    if (!window)
        return;
    auto instance = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(window, GWLP_WNDPROC));
    DestroyWindow(window);
    if (instance != DefWindowProcW)
        FreeObjectInstance(instance);
}

// ---- TCustomForm ---------------------------------------------------------------

PLATFORM_CLASS_INFO(TCustomForm, TCustomControl)

void TCustomForm::Publish(TClassBuilder<TCustomForm>& c)
{
    // Registers the form's published properties for the form reader. The name lists are the
    // identifiers a description may use for each enumeration.
    c.Property("Caption", &TCustomForm::Caption, &TCustomForm::SetCaption);
    c.Property("ClientWidth", &TCustomForm::ClientWidth, &TCustomForm::SetClientWidth);
    c.Property("ClientHeight", &TCustomForm::ClientHeight, &TCustomForm::SetClientHeight);
    c.Enum("BorderStyle", "TFormBorderStyle", {"bsNone", "bsSingle", "bsSizeable", "bsDialog", "bsToolWindow", "bsSizeToolWin"},
           &TCustomForm::BorderStyle, &TCustomForm::SetBorderStyle);
    // A set property, read and written as a bit mask through Bits and FromBits.
    c.SetProperty("BorderIcons", "TBorderIcons", {"biSystemMenu", "biMinimize", "biMaximize", "biHelp"},
                  [](TCustomForm* f) { return f->BorderIcons().Bits(); },
                  [](TCustomForm* f, std::uint64_t bits) { f->SetBorderIcons(TBorderIcons::FromBits(bits)); });
    c.Enum("Position", "TPosition",
           {"poDesigned", "poDefault", "poDefaultPosOnly", "poDefaultSizeOnly", "poScreenCenter", "poDesktopCenter",
            "poMainFormCenter", "poOwnerFormCenter"},
           &TCustomForm::Position, &TCustomForm::SetPosition);
    c.Enum("FormStyle", "TFormStyle", {"fsNormal", "fsMDIChild", "fsMDIForm", "fsStayOnTop"}, &TCustomForm::FormStyle,
           &TCustomForm::SetFormStyle);
    c.Enum("WindowState", "TWindowState", {"wsNormal", "wsMinimized", "wsMaximized"}, &TCustomForm::WindowState,
           &TCustomForm::SetWindowState);
    c.Enum("TileMode", "TTileMode", {"tbHorizontal", "tbVertical"}, &TCustomForm::TileMode, &TCustomForm::SetTileMode);
    c.Property("AutoScroll", &TCustomForm::AutoScroll, &TCustomForm::SetAutoScroll);
    c.Property("Menu", &TCustomForm::Menu, &TCustomForm::SetMenu);
    c.Property("Icon", &TCustomForm::Icon, &TCustomForm::SetIcon);
    c.Property("ActiveControl", &TCustomForm::ActiveControl, &TCustomForm::SetActiveControl);
    c.Event("OnShow", &TCustomForm::OnShow);
    c.Event("OnHide", &TCustomForm::OnHide);
    c.Event("OnActivate", &TCustomForm::OnActivate);
    c.Event("OnDeactivate", &TCustomForm::OnDeactivate);
    // These two events name their closure types; RegisterStandardClasses registers rebinders for
    // both.
    c.Event("OnClose", &TCustomForm::OnClose, "TCloseEvent");
    c.Event("OnCloseQuery", &TCustomForm::OnCloseQuery, "TCloseQueryEvent");
}

// Forms start hidden, 320x240 and with their own font. They join Screen's form list when Screen
// exists, and an icon change updates the window's big icon.
TCustomForm::TCustomForm(TComponent* owner) : TCustomControl(owner), icon_(std::make_unique<TIcon>())
{
    // Hidden until shown. Showing reaches ShowOrHide through CM_VISIBLECHANGED.
    visible_ = false;
    parentFont_ = false;
    width_ = 320;
    height_ = 240;
    icon_->OnChange = TNotifyEvent(this, &TCustomForm::IconChanged);
    if (Screen)
        Screen->forms_.push_back(this);
}

// Leaves Screen's list and the application's main-form slot, and clears the menu's window handle,
// before the window itself goes.
TCustomForm::~TCustomForm()
{
    Destroying();
    if (Screen) {
        auto& forms = Screen->forms_;
        forms.erase(std::remove(forms.begin(), forms.end(), this), forms.end());
    }
    if (Application && Application->mainForm_ == this)
        Application->mainForm_ = nullptr;
    if (menu_)
        menu_->SetWindowHandle(nullptr);
    DestroyHandle();
}

// The resource is named after the runtime class, so a TMainForm reads the RCDATA resource
// "TMainForm". Returns false when the resource is absent.
bool TCustomForm::ReadDescription() { return ReadFormResource(this, ClassName()); }

// Replaces the inherited style and adds frame bits by border style. For example, bsSizeable with
// biSystemMenu and biMinimize gives WS_CAPTION|WS_THICKFRAME|WS_SYSMENU|WS_MINIMIZEBOX on top of
// the clip bits. Dialogs and tool windows never get minimize or maximize boxes.
void TCustomForm::CreateParams(TCreateParams& params)
{
    TCustomControl::CreateParams(params);
    params.Style = WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
    params.ExStyle = 0;
    switch (borderStyle_) {
    case bsNone:
        params.Style |= WS_POPUP;
        break;
    case bsSingle:
    case bsToolWindow:
        params.Style |= WS_CAPTION | WS_BORDER;
        break;
    case bsSizeable:
    case bsSizeToolWin:
        params.Style |= WS_CAPTION | WS_THICKFRAME;
        break;
    case bsDialog:
        params.Style |= WS_CAPTION | DS_MODALFRAME | WS_POPUP;
        params.ExStyle |= WS_EX_DLGMODALFRAME;
        break;
    }
    if (borderStyle_ == bsToolWindow || borderStyle_ == bsSizeToolWin)
        params.ExStyle |= WS_EX_TOOLWINDOW;
    if (borderStyle_ != bsNone && borderIcons_.Contains(biSystemMenu)) {
        params.Style |= WS_SYSMENU;
        if (borderStyle_ != bsDialog && borderStyle_ != bsToolWindow && borderStyle_ != bsSizeToolWin) {
            if (borderIcons_.Contains(biMinimize))
                params.Style |= WS_MINIMIZEBOX;
            if (borderIcons_.Contains(biMaximize))
                params.Style |= WS_MAXIMIZEBOX;
        }
    }
    if (!enabled_)
        params.Style |= WS_DISABLED;
    // The application window owns every top-level form. Owned windows get no taskbar button, so
    // only the main form asks for one with WS_EX_APPWINDOW.
    params.WndParent = Application ? Application->Handle() : nullptr;
    if (Application && Application->MainForm() == this)
        params.ExStyle |= WS_EX_APPWINDOW;
    // For these two positions the system picks the place; PlaceOnScreen leaves them alone.
    if (position_ == poDefault || position_ == poDefaultPosOnly)
        params.X = params.Y = CW_USEDEFAULT;
    if (formStyle_ == fsStayOnTop)
        params.ExStyle |= WS_EX_TOPMOST;
    // An MDI child becomes a WS_CHILD window of the frame's MDI client. MDIFrame raises
    // EInvalidOperation when there is no frame.
    if (formStyle_ == fsMDIChild) {
        params.Style = (params.Style & ~WS_POPUP) | WS_CHILD;
        params.ExStyle = (params.ExStyle & ~WS_EX_APPWINDOW) | WS_EX_MDICHILD;
        params.WndParent = MDIFrame()->ClientHandle();
    }
}

// Takes the owner if it is an MDI frame, otherwise the application's main form. The result must be
// fsMDIForm and not this form, else it is null. A child owned by a plain dialog, with an MDI main
// form, therefore gets the main form.
TCustomForm* TCustomForm::FrameOfChild() const
{
    auto* owner = dynamic_cast<TCustomForm*>(Owner());
    TCustomForm* frame = owner && owner->FormStyle() == fsMDIForm ? owner : Application ? Application->MainForm() : nullptr;
    return frame && frame != this && frame->FormStyle() == fsMDIForm ? frame : nullptr;
}

// HandleNeeded makes the frame's window, and with it the MDI client created in CreateWnd, before
// the child asks for ClientHandle.
TCustomForm* TCustomForm::MDIFrame() const
{
    TCustomForm* frame = FrameOfChild();
    if (!frame)
        throw EInvalidOperation("Cannot create form. No MDI forms are currently active");
    frame->HandleNeeded();
    return frame;
}

// Non-MDI forms take the base path. A child is made by sending WM_MDICREATE to the client, whose
// reply is the new child's handle, or null on failure.
HWND TCustomForm::CreateWindowHandle(const TCreateParams& params, HMENU id)
{
    if (formStyle_ != fsMDIChild)
        return TCustomControl::CreateWindowHandle(params, id);
    // The MDI client makes its children itself, and keeps their list.
    MDICREATESTRUCTW create{};
    create.szClass = params.WinClassName.c_str();
    create.szTitle = params.Caption.c_str();
    create.hOwner = GetModuleHandleW(nullptr);
    create.x = params.X;
    create.y = params.Y;
    create.cx = params.Width;
    create.cy = params.Height;
    create.style = params.Style;
    return reinterpret_cast<HWND>(
        SendMessageW(params.WndParent, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&create)));
}

// Un-merges only when the frame's menu holds exactly this child's menu. clientHandle_ is cleared
// because the MDI client dies with its parent window.
void TCustomForm::DestroyWnd()
{
    // A child's menu leaves its frame's.
    if (formStyle_ == fsMDIChild && menu_)
        if (TCustomForm* frame = FrameOfChild())
            if (frame->menu_ && frame->menu_->Merged() == menu_)
                frame->MergeChildMenu(nullptr);
    TCustomControl::DestroyWnd();
    clientHandle_ = nullptr;
}

// A child's parent is its MDI client. WM_MDIDESTROY lets the client update its list and activate
// another child.
void TCustomForm::DestroyWindowHandle(HWND window)
{
    // An MDI child leaves through its client, which then activates another.
    HWND client = formStyle_ == fsMDIChild ? GetParent(window) : nullptr;
    if (client)
        SendMessageW(client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(window), 0);
    else
        DestroyWindow(window);
}

// With no window the result is 0. A frame passes unhandled messages to DefFrameProcW with its
// client, and a child to DefMDIChildProcW, so MDI sizing, menus and activation keep working.
void TCustomForm::DefaultHandler(TMessage& m)
{
    if (!handle_) {
        m.Result = 0;
        return;
    }
    if (formStyle_ == fsMDIForm)
        m.Result = DefFrameProcW(handle_, clientHandle_, m.Msg, m.WParam, m.LParam);
    else if (formStyle_ == fsMDIChild)
        m.Result = DefMDIChildProcW(handle_, m.Msg, m.WParam, m.LParam);
    else
        TCustomControl::DefaultHandler(m);
}

// Fills the client area of the frame. The client numbers its children's window-menu entries upward
// from idFirstChild, and a failure raises an error while the frame window remains.
void TCustomForm::CreateMDIClient()
{
    CLIENTCREATESTRUCT create{};
    create.idFirstChild = 0xFF00;
    const TRect client = TCustomControl::ClientRect();
    clientHandle_ = CreateWindowExW(WS_EX_CLIENTEDGE, L"MDICLIENT", nullptr,
                                    WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | WS_HSCROLL | WS_VSCROLL,
                                    0, 0, client.Width(), client.Height(), handle_, nullptr, GetModuleHandleW(nullptr),
                                    &create);
    if (!clientHandle_)
        throw EOutOfResources("Error creating the MDI client window");
}

// The style decides window class bits fixed at creation, so any change recreates the window.
void TCustomForm::SetFormStyle(TFormStyle value)
{
    if (formStyle_ == value)
        return;
    formStyle_ = value;
    RecreateWnd();
}

// With a window the live state is read, so a user's minimising shows here; without one, the stored
// value is returned.
TWindowState TCustomForm::WindowState() const
{
    if (!handle_)
        return windowState_;
    if (IsZoomed(handle_))
        return wsMaximized;
    return IsIconic(handle_) ? wsMinimized : wsNormal;
}

// Always stored, but applied only to a visible window; otherwise ShowOrHide applies it once the
// form shows. kShow is indexed by the value, in the order of the published names wsNormal,
// wsMinimized, wsMaximized.
void TCustomForm::SetWindowState(TWindowState value)
{
    windowState_ = value;
    if (!handle_ || !IsWindowVisible(handle_))
        return;
    static const int kShow[] = {SW_RESTORE, SW_MINIMIZE, SW_MAXIMIZE};
    HWND client = formStyle_ == fsMDIChild ? GetParent(handle_) : nullptr;
    if (client && value == wsMaximized)
        SendMessageW(client, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(handle_), 0);
    else if (client && value == wsNormal)
        SendMessageW(client, WM_MDIRESTORE, reinterpret_cast<WPARAM>(handle_), 0);
    else
        ShowWindow(handle_, kShow[value]);
}

// Null for a non-frame, before the client exists, or when the client's active child is not one of
// the layer's forms.
TCustomForm* TCustomForm::ActiveMDIChild() const
{
    if (formStyle_ != fsMDIForm || !clientHandle_)
        return nullptr;
    auto child = reinterpret_cast<HWND>(SendMessageW(clientHandle_, WM_MDIGETACTIVE, 0, 0));
    return dynamic_cast<TCustomForm*>(FindControl(child));
}

namespace {
// Walks the client's child windows in z-order and keeps the MDI-child forms FindControl knows.
// MDIChildCount and MDIChildren rebuild this on every call, so an index follows the current
// z-order, which changes when another child comes to the top.
std::vector<TCustomForm*> ChildrenOf(HWND client)
{
    std::vector<TCustomForm*> children;
    if (!client)
        return children;
    for (HWND w = GetWindow(client, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT))
        if (auto* form = dynamic_cast<TCustomForm*>(FindControl(w)); form && form->FormStyle() == fsMDIChild)
            children.push_back(form);
    return children;
}
}  // namespace

int TCustomForm::MDIChildCount() const { return static_cast<int>(ChildrenOf(clientHandle_).size()); }

// Out-of-range indices raise EListError carrying the index.
TCustomForm* TCustomForm::MDIChildren(int index) const
{
    const std::vector<TCustomForm*> children = ChildrenOf(clientHandle_);
    if (index < 0 || index >= static_cast<int>(children.size()))
        throw EListError(Format("List index out of bounds (%d)", index));
    return children[static_cast<std::size_t>(index)];
}

// Does nothing without a client; tileMode_ picks horizontal or vertical tiling.
void TCustomForm::Tile()
{
    if (clientHandle_)
        SendMessageW(clientHandle_, WM_MDITILE, tileMode_ == tbHorizontal ? MDITILE_HORIZONTAL : MDITILE_VERTICAL, 0);
}

void TCustomForm::Cascade()
{
    if (clientHandle_)
        SendMessageW(clientHandle_, WM_MDICASCADE, 0, 0);
}

// Turning it off leaves the extent at zero in UpdateScrollBars, so both bars go to position 0 and
// the controls move back.
void TCustomForm::SetAutoScroll(bool value)
{
    autoScroll_ = value;
    UpdateScrollBars();
}

// Computes the far right and bottom edges of the visible controls in unscrolled coordinates, the
// current position plus scrolled_. For each bar it then sets range, page and a clamped position,
// and shifts the controls. Controls reaching 500 in a 300-wide client, with scrolled_ at 250, give
// position min(250, 200) = 200. MDI frames are skipped.
void TCustomForm::UpdateScrollBars()
{
    // Showing a bar resizes the client area, which asks again.
    if (!handle_ || clientHandle_ || updatingScrollBars_)
        return;
    updatingScrollBars_ = true;
    // Indexed by SB_HORZ (0) and SB_VERT (1).
    int extent[2] = {0, 0};
    for (int i = 0; i < ControlCount() && autoScroll_; ++i) {
        TControl* control = Controls(i);
        if (!control->Visible())
            continue;
        extent[0] = std::max(extent[0], control->Left() + control->Width() + scrolled_[0]);
        extent[1] = std::max(extent[1], control->Top() + control->Height() + scrolled_[1]);
    }
    for (const int bar : {SB_HORZ, SB_VERT}) {
        const TRect client = ClientRect();
        const int page = bar == SB_HORZ ? client.Width() : client.Height();
        // Within the page the bar goes (the system hides it) and the
        // controls come back to their place.
        const int position = extent[bar] > page ? std::min(scrolled_[bar], extent[bar] - page) : 0;
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        // The range is inclusive. Extent 500 gives 0..499, and with a 300 page the last position
        // is 200.
        info.nMax = std::max(extent[bar] - 1, 0);
        info.nPage = static_cast<UINT>(std::max(page, 0));
        info.nPos = position;
        SetScrollInfo(handle_, bar, &info, TRUE);
        ScrollControls(bar, position);
    }
    updatingScrollBars_ = false;
}

// Moves every control, visible or not, opposite to the change of position. scrolled_ records the
// new position, so a repeated call with the same position does nothing.
void TCustomForm::ScrollControls(int bar, int position)
{
    const int delta = position - scrolled_[bar];
    if (!delta)
        return;
    scrolled_[bar] = position;
    for (int i = 0; i < ControlCount(); ++i) {
        TControl* c = Controls(i);
        if (bar == SB_HORZ)
            c->SetBounds(c->Left() - delta, c->Top(), c->Width(), c->Height());
        else
            c->SetBounds(c->Left(), c->Top() - delta, c->Width(), c->Height());
    }
    Invalidate();
}

// A line step is 8 pixels and a page step is one page. The result is clamped to
// nMin..nMax-nPage+1, so range 0..499 with page 300 allows 0..200. Codes not listed, such as
// SB_ENDSCROLL, keep the current position.
void TCustomForm::Scrolled(TMessage& m, int bar)
{
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    GetScrollInfo(handle_, bar, &info);
    int position = info.nPos;
    switch (LOWORD(m.WParam)) {
    case SB_LINEUP: position -= 8; break;
    case SB_LINEDOWN: position += 8; break;
    case SB_PAGEUP: position -= static_cast<int>(info.nPage); break;
    case SB_PAGEDOWN: position += static_cast<int>(info.nPage); break;
    // nTrackPos is filled because SIF_ALL includes SIF_TRACKPOS.
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: position = info.nTrackPos; break;
    case SB_TOP: position = info.nMin; break;
    case SB_BOTTOM: position = info.nMax; break;
    default: break;
    }
    position = std::clamp(position, info.nMin, std::max(info.nMin, info.nMax - static_cast<int>(info.nPage) + 1));
    info.fMask = SIF_POS;
    info.nPos = position;
    SetScrollInfo(handle_, bar, &info, TRUE);
    ScrollControls(bar, position);
    m.Result = 0;
}

// A null child un-merges; a frame without a menu ignores the call.
void TCustomForm::MergeChildMenu(TCustomForm* child)
{
    if (!menu_)
        return;
    menu_->Merge(child ? child->Menu() : nullptr);
}

// In WM_MDIACTIVATE, LParam is the child being activated and WParam the one deactivated. The child
// is un-merged only when no other child takes over; otherwise the new child's merge replaces it.
void TCustomForm::MDIActivated(TMessage& m)
{
    TCustomForm* frame = FrameOfChild();
    if (!frame)
        return;
    if (reinterpret_cast<HWND>(m.LParam) == handle_)
        frame->MergeChildMenu(this);
    else if (reinterpret_cast<HWND>(m.WParam) == handle_ && !m.LParam)
        frame->MergeChildMenu(nullptr);
}

void TCustomForm::CreateWnd()
{
    // The children stand where the layout put them, for the client area of
    // the stored size in a frame with the menu. The window is made without
    // its menu first: the anchored children wait until it has it, then
    // follow whatever client area the system gave.
    const TRect designed = ClientRect();
    anchorsHeld_ = true;
    TCustomControl::CreateWnd();
    if (formStyle_ == fsMDIForm)
        CreateMDIClient();
    // A child's menu shows merged into its frame's.
    if (menu_ && formStyle_ != fsMDIChild) {
        menu_->SetWindowHandle(handle_);
        SetWindowMenu(handle_, menu_->Handle());
    }
    // A client size asked for before the window existed. It is cleared first so that ClientRect
    // measures the real window, then applied with the true frame, menu bar included.
    if (clientWidth_ >= 0 || clientHeight_ >= 0) {
        int width = clientWidth_;
        int height = clientHeight_;
        clientWidth_ = clientHeight_ = -1;
        TRect client = ClientRect();
        SetClientSize(width >= 0 ? width : client.Width(), height >= 0 ? height : client.Height());
    }
    anchorsHeld_ = false;
    // Now the anchored children follow, from the designed size to the client area actually given.
    SetAnchoredSize(designed.Width(), designed.Height());
    AlignAnchored();
    // An empty Icon falls back to the program's MAINICON resource; the same handle serves as big
    // and small icon.
    HICON icon = icon_->Empty() ? LoadIconW(GetModuleHandleW(nullptr), L"MAINICON") : icon_->Handle();
    if (icon) {
        SendMessageW(handle_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
        SendMessageW(handle_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
    }
}

// Only the big icon is updated here, and an emptied icon leaves the window's current one.
void TCustomForm::IconChanged(TObject*)
{
    if (handle_ && !icon_->Empty())
        SendMessageW(handle_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon_->Handle()));
}

// With a window, the frame thickness is measured. A 336x279 window with a 320x240 client gives a
// 16x39 frame, so a 400x300 client sets 416x339 bounds. Without a window, the wish is kept for
// CreateWnd and the size is estimated.
void TCustomForm::SetClientSize(int width, int height)
{
    if (handle_) {
        RECT window;
        RECT client;
        GetWindowRect(handle_, &window);
        GetClientRect(handle_, &client);
        int frameX = (window.right - window.left) - client.right;
        int frameY = (window.bottom - window.top) - client.bottom;
        SetBounds(left_, top_, width + frameX, height + frameY);
        return;
    }
    // Without a window the frame is estimated; the exact size is set once
    // the window (with its menu) exists.
    clientWidth_ = width;
    clientHeight_ = height;
    TRect frame = FrameEstimate();
    width_ = width + frame.Width();
    height_ = height + frame.Height();
}

// Always assumes a sizeable caption frame, whatever the border style, plus a menu bar when a menu
// is set. AdjustWindowRectEx makes left and top negative, so Width and Height are the whole
// frame's thickness.
TRect TCustomForm::FrameEstimate() const
{
    RECT r{0, 0, 0, 0};
    AdjustWindowRectEx(&r, WS_CAPTION | WS_THICKFRAME, menu_ != nullptr, 0);
    return r;
}

// Without a window, a pending client size wins over the stored size minus the estimated frame.
TRect TCustomForm::ClientRect()
{
    if (handle_)
        return TCustomControl::ClientRect();
    TRect frame = FrameEstimate();
    return {0, 0, clientWidth_ >= 0 ? clientWidth_ : width_ - frame.Width(), clientHeight_ >= 0 ? clientHeight_ : height_ - frame.Height()};
}

// The old menu is detached first. An MDI child never puts its menu on its own window, since it
// shows merged into the frame's.
void TCustomForm::SetMenu(TMainMenu* menu)
{
    if (menu_ == menu)
        return;
    if (menu_)
        menu_->SetWindowHandle(nullptr);
    ChangeWatched(menu_, menu);
    // A description sets the size before it names the menu: what the
    // children were laid out for includes the menu bar.
    if (!handle_) {
        TRect client = ClientRect();
        SetAnchoredSize(client.Width(), client.Height());
    }
    if (handle_ && formStyle_ != fsMDIChild) {
        if (menu_)
            menu_->SetWindowHandle(handle_);
        SetWindowMenu(handle_, menu_ ? menu_->Handle() : nullptr);
    }
}

void TCustomForm::SetBorderStyle(TFormBorderStyle value)
{
    if (borderStyle_ == value)
        return;
    borderStyle_ = value;
    RecreateWnd();
}

void TCustomForm::SetBorderIcons(TBorderIcons value)
{
    if (borderIcons_ == value)
        return;
    borderIcons_ = value;
    RecreateWnd();
}

// Always remembered. Focus moves at once only when the form is the active window and the control
// can take it; otherwise Activated gives it the focus later.
void TCustomForm::SetActiveControl(TWinControl* control)
{
    ChangeWatched(activeControl_, control);
    if (control && handle_ && Active() && control->CanFocus())
        control->SetFocus();
}

// Goes through CM_FOCUSCHANGED, so Dispatch records activeControl_ and then passes the message on
// to the base class.
void TCustomForm::SetFocusedControl(TWinControl* control) { Perform(CM_FOCUSCHANGED, 0, reinterpret_cast<LPARAM>(control)); }

bool TCustomForm::Active() const { return handle_ && GetActiveWindow() == handle_; }

// Clears references to a removed menu or active control, so neither pointer outlives its
// component.
void TCustomForm::Notification(TComponent* component, TOperation operation)
{
    TCustomControl::Notification(component, operation);
    if (operation != opRemove)
        return;
    if (component == menu_)
        menu_ = nullptr;
    if (component == activeControl_)
        activeControl_ = nullptr;
}

// Handles the messages that involve the form's menu, MDI role, scrolling, dialog keys, activation
// and release. Everything not returned here reaches TCustomControl::Dispatch.
void TCustomForm::Dispatch(TMessage& m)
{
    switch (m.Msg) {
    // Goes through Close, so OnCloseQuery and OnClose decide; the default handling, which destroys
    // the window, never runs.
    case WM_CLOSE:
        Close();
        m.Result = 0;
        return;
    case WM_COMMAND:
        // LParam 0 means the command came from a menu or accelerator, not from a control's
        // notification.
        if (m.LParam == 0 && menu_ && menu_->DispatchCommand(LOWORD(m.WParam))) {
            m.Result = 0;
            return;
        }
        break;
    case WM_DRAWITEM: {
        auto* draw = reinterpret_cast<DRAWITEMSTRUCT*>(m.LParam);
        if (draw->CtlType == ODT_MENU && menu_ && menu_->DrawItemMessage(*draw)) {
            m.Result = TRUE;
            return;
        }
        break;
    }
    case WM_MEASUREITEM: {
        auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(m.LParam);
        if (measure->CtlType == ODT_MENU && menu_ && menu_->MeasureItemMessage(*measure)) {
            m.Result = TRUE;
            return;
        }
        break;
    }
    case CM_MENUCHANGED:
        // A frame's menu goes through its MDI client, which keeps a
        // maximised child's buttons in it.
        if (handle_ && clientHandle_)
            SendMessageW(clientHandle_, WM_MDISETMENU, reinterpret_cast<WPARAM>(menu_ ? menu_->Handle() : nullptr), 0);
        else if (handle_ && formStyle_ != fsMDIChild)
            SetWindowMenu(handle_, menu_ ? menu_->Handle() : nullptr);
        if (handle_)
            DrawMenuBar(handle_);
        m.Result = 0;
        return;
    // Default handling runs first so the MDI machinery switches children; then the menus are
    // merged.
    case WM_MDIACTIVATE:
        DefaultHandler(m);
        MDIActivated(m);
        return;
    // Bars are recomputed after the size change has been handled.
    case WM_SIZE:
        DefaultHandler(m);
        UpdateScrollBars();
        return;
    case WM_HSCROLL:
    case WM_VSCROLL:
        // LParam 0 means the form's own bars, not a scroll bar control.
        if (m.LParam == 0) {
            Scrolled(m, m.Msg == WM_HSCROLL ? SB_HORZ : SB_VERT);
            return;
        }
        break;
    case CM_DIALOGKEY:
        DialogKey(m);
        return;
    case CM_DIALOGCHAR:
        // Alt and a label's accelerator: the label gives the focus on.
        m.Result = OfferToControls(m) ? 1 : 0;
        return;
    case CM_FOCUSCHANGED:
        ChangeWatched(activeControl_, reinterpret_cast<TWinControl*>(m.LParam));
        break;
    case WM_ACTIVATE:
        DefaultHandler(m);
        Activated(m);
        return;
    // Posted by Release. The form deletes itself inside its own handler, so nothing may touch
    // members afterwards.
    case CM_RELEASE:
        delete this;
        return;
    case CM_VISIBLECHANGED:
        ShowOrHide();
        return;
    default:
        break;
    }
    TCustomControl::Dispatch(m);
}

// Deactivation only fires OnDeactivate. Activation gives the focus back to the remembered control
// if it can still take it and is on this form, else to the first Tab stop.
void TCustomForm::Activated(TMessage& m)
{
    if (LOWORD(m.WParam) == WA_INACTIVE) {
        if (OnDeactivate)
            OnDeactivate(this);
        return;
    }
    if (activeControl_ && activeControl_->CanFocus() && ContainsControl(activeControl_))
        activeControl_->SetFocus();
    else if (TWinControl* first = FindNextControl(nullptr, true, true))
        first->SetFocus();
    if (OnActivate)
        OnActivate(this);
}

void TCustomForm::DialogKey(TMessage& m)
{
    // Ctrl+Tab goes to the controls below (a page control turns its page).
    if (m.WParam == VK_TAB && GetKeyState(VK_CONTROL) >= 0) {
        // Plain Tab moves forward and Shift+Tab backward, over Tab stops only; GetKeyState is
        // negative while a key is down.
        TWinControl* current = FocusedControl();
        SelectNext(current, GetKeyState(VK_SHIFT) >= 0, true);
        m.Result = 1;
        return;
    }
    if (m.WParam == VK_LEFT || m.WParam == VK_RIGHT || m.WParam == VK_UP || m.WParam == VK_DOWN) {
        // To the next control of the focused one's parent, Tab stop or not.
        TWinControl* current = FocusedControl();
        // With nothing focused, Result is left unset and the key is not claimed here.
        if (current && current->Parent()) {
            current->Parent()->SelectNext(current, m.WParam == VK_RIGHT || m.WParam == VK_DOWN, false);
            m.Result = 1;
        }
        return;
    }
    // Enter and Escape go to the control that claims them (a default or
    // cancel button).
    m.Result = OfferToControls(m) ? 1 : 0;
}

// Offers the message to every control. Each container's direct children come first, in order, and
// then containers from the stack, last pushed first. The first control to answer nonzero claims
// the key; non-windowed controls are asked too.
bool TCustomForm::OfferToControls(TMessage& m)
{
    std::vector<TWinControl*> pending{this};
    while (!pending.empty()) {
        TWinControl* container = pending.back();
        pending.pop_back();
        for (int i = 0; i < container->ControlCount(); ++i) {
            TControl* c = container->Controls(i);
            if (c->Perform(m.Msg, m.WParam, m.LParam))
                return true;
            if (auto* w = dynamic_cast<TWinControl*>(c))
                pending.push_back(w);
        }
    }
    return false;
}

// placed_ is set even for positions that do not centre, so placing happens once per form. A
// 320x240 form over a work area of 0,0 to 1920,1040 gets left 800 and top 400. The main or owner
// form is used only when it has a visible window.
void TCustomForm::PlaceOnScreen()
{
    placed_ = true;
    RECT area;
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    TRect over = area;
    TCustomForm* center = nullptr;
    switch (position_) {
    case poScreenCenter:
    case poDesktopCenter:
        break;
    case poMainFormCenter:
        center = Application ? Application->MainForm() : nullptr;
        break;
    case poOwnerFormCenter:
        center = dynamic_cast<TCustomForm*>(Owner());
        break;
    default:
        return;
    }
    if (center && center != this && center->HandleAllocated() && IsWindowVisible(center->handle_)) {
        RECT r;
        GetWindowRect(center->handle_, &r);
        over = r;
    }
    SetBounds(over.Left + (over.Width() - width_) / 2, over.Top + (over.Height() - height_) / 2, width_, height_);
}

// Showing creates the window, places it the first time, shows and activates it, then applies a
// non-normal state; SetWindowState ignores invisible windows, so the order matters. When CallOut
// returns false for OnHide, the window is not hidden.
void TCustomForm::ShowOrHide()
{
    if (visible_) {
        HandleNeeded();
        if (!placed_)
            PlaceOnScreen();
        ShowWindow(handle_, SW_SHOW);
        if (formStyle_ == fsMDIChild)
            SendMessageW(GetParent(handle_), WM_MDIACTIVATE, reinterpret_cast<WPARAM>(handle_), 0);
        else
            SetForegroundWindow(handle_);
        if (windowState_ != wsNormal)
            SetWindowState(windowState_);
        if (OnShow)
            OnShow(this);
    } else if (handle_) {
        if (OnHide && !LifeMark().CallOut([&] { OnHide(this); }))
            return;
        ShowWindow(handle_, SW_HIDE);
    }
}

// True unless an OnCloseQuery handler clears canClose.
bool TCustomForm::CloseQuery()
{
    bool canClose = true;
    if (OnCloseQuery)
        OnCloseQuery(this, canClose);
    return canClose;
}

// The default action is caFree for a non-modal main form and caHide otherwise; MDI children get
// caMinimize, or caNone without biMinimize, and OnClose may change it. A modal form only sets
// modalResult_, mrCancel if none, so ShowModal's loop ends. A main form ends the program for any
// action but caNone.
void TCustomForm::Close()
{
    if (!CloseQuery())
        return;
    TCloseAction action = (!modal_ && Application && Application->MainForm() == this) ? caFree : caHide;
    // A document closed stays in its frame as an icon, unless it may not.
    if (formStyle_ == fsMDIChild)
        action = borderIcons_.Contains(biMinimize) ? caMinimize : caNone;
    if (OnClose)
        OnClose(this, action);
    if (action == caNone)
        return;
    if (modal_) {
        if (modalResult_ == mrNone)
            modalResult_ = mrCancel;
        return;
    }
    if (Application && Application->MainForm() == this) {
        Application->Terminate();
        return;
    }
    switch (action) {
    case caHide:
        Hide();
        break;
    case caMinimize:
        ShowWindow(Handle(), SW_MINIMIZE);
        break;
    case caFree:
        Release();
        break;
    default:
        break;
    }
}

// Posting defers the deletion until the current message handling has returned. A form without a
// window is deleted at once.
void TCustomForm::Release()
{
    if (handle_)
        PostMessageW(handle_, CM_RELEASE, 0, 0);
    else
        delete this;
}

namespace {
// The modal form, which stays enabled, and the windows ShowModal disabled and must re-enable.
struct DisabledWindows {
    HWND keep;
    std::vector<HWND> windows;
};

// Only visible, enabled windows other than the modal form are disabled and remembered, so exactly
// those are re-enabled later.
BOOL CALLBACK DisableOne(HWND window, LPARAM data)
{
    auto* list = reinterpret_cast<DisabledWindows*>(data);
    if (window != list->keep && IsWindowVisible(window) && IsWindowEnabled(window)) {
        EnableWindow(window, FALSE);
        list->windows.push_back(window);
    }
    return TRUE;
}
}  // namespace

// Raises for a visible, already modal or disabled form. It disables the thread's other windows and
// runs messages until modalResult_ is set, then re-enables them, restores the previous active
// window, hides the form and returns the result.
TModalResult TCustomForm::ShowModal()
{
    if (visible_ || modal_ || !enabled_)
        throw EInvalidOperation("Cannot make a visible window modal");
    if (GetCapture())
        ReleaseCapture();
    HWND previous = GetActiveWindow();
    HandleNeeded();
    DisabledWindows disabled{handle_, {}};
    // Covers the thread's top-level windows, the application's hidden window among them.
    EnumThreadWindows(GetCurrentThreadId(), DisableOne, reinterpret_cast<LPARAM>(&disabled));
    modal_ = true;
    modalResult_ = mrNone;
    try {
        Show();
        // Each pass handles one message or waits. A set modalResult_ calls Close, which runs
        // OnCloseQuery and OnClose; the end of the program cancels the loop with mrCancel.
        while (modalResult_ == mrNone) {
            Application->HandleMessage();
            if (Application->Terminated())
                modalResult_ = mrCancel;
            else if (modalResult_ != mrNone)
                Close();
        }
    } catch (...) {
        modal_ = false;
        for (HWND window : disabled.windows)
            EnableWindow(window, TRUE);
        throw;
    }
    modal_ = false;
    for (HWND window : disabled.windows)
        EnableWindow(window, TRUE);
    // The previous active window is reactivated, if it still exists, before the form hides.
    if (previous && IsWindow(previous))
        SetActiveWindow(previous);
    Hide();
    return modalResult_;
}

PLATFORM_CLASS_INFO(TForm, TCustomForm)

TForm::TForm(TComponent* owner) : TCustomForm(owner) {}

// ---- TScreen ----------------------------------------------------------------------

PLATFORM_CLASS_INFO(TScreen, TComponent)

TScreen::TScreen(TComponent* owner) : TComponent(owner), menuFont_(std::make_unique<TFont>())
{
    // If the system query fails, menuFont_ keeps the defaults of a new TFont.
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof(metrics);
    if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0)) {
        HFONT font = CreateFontIndirectW(&metrics.lfMenuFont);
        menuFont_->SetHandle(font);
        DeleteObject(font);
    }
}

TScreen::~TScreen() = default;

// Forms in construction order; out-of-range indices raise EListError.
TCustomForm* TScreen::Forms(int index) const
{
    if (index < 0 || index >= FormCount())
        throw EListError(Format("List index out of bounds (%d)", index));
    return forms_[static_cast<std::size_t>(index)];
}

int TScreen::Width() const { return GetSystemMetrics(SM_CXSCREEN); }
int TScreen::Height() const { return GetSystemMetrics(SM_CYSCREEN); }

// Null when the active window belongs to none of the listed forms.
TCustomForm* TScreen::ActiveForm() const
{
    HWND active = GetActiveWindow();
    for (TCustomForm* form : forms_)
        if (form->HandleAllocated() && form->Handle() == active)
            return form;
    return nullptr;
}

// ---- TApplication -------------------------------------------------------------------

PLATFORM_CLASS_INFO(TApplication, TComponent)

namespace {

// The application window answers WM_NULL with CheckSynchronize. Posting it also ends a WaitMessage
// in HandleMessage, so calls queued from other threads run on the user-interface thread.
void PostWakeUp()
{
    if (Application && Application->Handle())
        PostMessageW(Application->Handle(), WM_NULL, 0, 0);
}

void ShowUncaught(TObject* sender)
{
    if (Application)
        Application->HandleException(sender);
}

// Run at exit by Initialize's registration: it destroys the application's components while the
// program can still run their destructors.
void DoneApplication()
{
    if (Application) {
        Application->Destroying();
        Application->DestroyComponents();
    }
}

// "C:\app\Editor.exe" gives "Editor": the directory and the last extension are removed. Paths are
// cut at MAX_PATH.
AnsiString ProgramName()
{
    wchar_t path[MAX_PATH];
    DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring name(path, length);
    auto slash = name.find_last_of(L"\\/");
    if (slash != std::wstring::npos)
        name.erase(0, slash + 1);
    auto dot = name.rfind(L'.');
    if (dot != std::wstring::npos)
        name.erase(dot);
    return WideToGbk(name);
}

}  // namespace

// Registers the component classes, then creates the hidden application window with the program's
// name as title. Its procedure is replaced with a thunk to WndProc, and it installs the wake-up
// and exception hooks.
TApplication::TApplication(TComponent* owner) : TComponent(owner)
{
    RegisterStandardClasses();
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"TApplication";
    wc.hIcon = LoadIconW(wc.hInstance, L"MAINICON");
    RegisterClassW(&wc);
    title_ = ProgramName();
    handle_ = CreateWindowExW(0, L"TApplication", GbkToWide(title_).c_str(),
                              WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX, 0, 0, 0, 0, nullptr,
                              nullptr, wc.hInstance, nullptr);
    instance_ = MakeObjectInstance(TWndMethod(this, &TApplication::WndProc));
    SetWindowLongPtrW(handle_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(instance_));
    WakeMainThread = PostWakeUp;
    ApplicationHandleException = ShowUncaught;
}

// The hooks are cleared only if they are still this object's. The window is destroyed before its
// thunk is freed.
TApplication::~TApplication()
{
    Destroying();
    DestroyComponents();
    if (WakeMainThread == PostWakeUp)
        WakeMainThread = nullptr;
    if (ApplicationHandleException == ShowUncaught)
        ApplicationHandleException = nullptr;
    DestroyWindow(handle_);
    FreeObjectInstance(instance_);
}

// Registers DoneApplication with atexit only on the first call.
void TApplication::Initialize()
{
    static bool registered = false;
    if (!registered)
        std::atexit(DoneApplication);
    registered = true;
}

void TApplication::SetTitle(const AnsiString& value)
{
    title_ = value;
    SetWindowTextW(handle_, GbkToWide(value).c_str());
}

// WM_NULL runs queued synchronized calls. WM_CLOSE, for example from the taskbar, goes to the main
// form's Close; everything else gets the default handling.
void TApplication::WndProc(TMessage& m)
{
    switch (m.Msg) {
    case WM_NULL:
        CheckSynchronize();
        m.Result = 0;
        return;
    case WM_CLOSE:
        if (mainForm_)
            mainForm_->Close();
        m.Result = 0;
        return;
    default:
        m.Result = DefWindowProcW(handle_, m.Msg, m.WParam, m.LParam);
    }
}

void TApplication::Notification(TComponent* component, TOperation operation)
{
    TComponent::Notification(component, operation);
    if (operation == opRemove && component == mainForm_)
        mainForm_ = nullptr;
}

// terminated_ is set only when ProcessMessage takes WM_QUIT, which Terminate posts.
void TApplication::Run()
{
    if (mainForm_)
        mainForm_->Show();
    while (!terminated_)
        HandleMessage();
}

void TApplication::Terminate() { PostQuitMessage(0); }

void TApplication::CancelHint()
{
    if (hint_)
        hint_->Cancel();
}

void TApplication::ProcessMessages()
{
    MSG msg;
    while (ProcessMessage(msg)) {
    }
    CheckSynchronize();
}

// Handles one message if any. Otherwise it runs synchronized calls, and waits only when there were
// none and the program is not ending.
void TApplication::HandleMessage()
{
    MSG msg;
    if (ProcessMessage(msg))
        return;
    if (!CheckSynchronize() && !terminated_)
        WaitMessage();
}

// True when a message was taken, WM_QUIT included. The hint object is made on the first message
// and sees each message before it is dispatched; an exception from a handler goes to
// HandleException.
bool TApplication::ProcessMessage(MSG& msg)
{
    if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        return false;
    if (msg.message == WM_QUIT) {
        terminated_ = true;
        return true;
    }
    try {
        if (!hint_)
            hint_ = std::make_unique<TAppHint>(hintPause_, hintHidePause_);
        hint_->QueuedMessage(msg);
        if (!IsKeyMessage(msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    } catch (...) {
        HandleException(this);
    }
    return true;
}

// True when the key was consumed and must not be translated or dispatched.
bool TApplication::IsKeyMessage(MSG& msg)
{
    // Escape ends a drag before it means anything else.
    if (msg.message == WM_KEYDOWN && TDragOperation::TakeKey(static_cast<WORD>(msg.wParam)))
        return true;
    if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN && msg.message != WM_SYSCHAR)
        return false;
    TWinControl* control = nullptr;
    // Walks up from the message's window to the nearest window the layer knows.
    for (HWND window = msg.hwnd; window && !control; window = GetParent(window))
        control = FindControl(window);
    auto* form = dynamic_cast<TCustomForm*>(GetParentForm(control));
    if (!form)
        return false;
    // Alt+letter goes to the form first (its menu's accelerators); what it
    // takes the system never sees.
    if (msg.message == WM_SYSCHAR)
        return form->Perform(CM_DIALOGCHAR, msg.wParam, msg.lParam) != 0;
    WORD key = static_cast<WORD>(msg.wParam);
    if (form->Menu() && form->Menu()->IsShortCut(key, KeyboardShiftState()))
        return true;
    // Alt+F4 goes to the system's default handling, which asks the window
    // to close, whatever control has the focus. Wine's combo box answers
    // every system key itself and hands none on, so the key died on a
    // focused drop-down list (also the one inside an extended combo box);
    // no control of ours has a use of its own for it.
    if (msg.message == WM_SYSKEYDOWN && key == VK_F4 && (HIWORD(msg.lParam) & KF_ALTDOWN)) {
        DefWindowProcW(msg.hwnd, msg.message, msg.wParam, msg.lParam);
        return true;
    }
    const bool arrow = key == VK_LEFT || key == VK_RIGHT || key == VK_UP || key == VK_DOWN;
    if (msg.message != WM_KEYDOWN || (key != VK_TAB && key != VK_RETURN && key != VK_ESCAPE && !arrow))
        return false;
    // A control that wants this key gets it as an ordinary message.
    if (control->Perform(CM_WANTSPECIALKEY, key, msg.lParam))
        return false;
    // The arrow keys move the focus only away from the system's buttons
    // (check boxes, radio buttons, push buttons) that do not want them.
    if (arrow) {
        // Asks the focused window what it handles. Only buttons that do not want arrows lose an
        // arrow to the form's focus movement.
        const LRESULT code = SendMessageW(msg.hwnd, WM_GETDLGCODE, key, reinterpret_cast<LPARAM>(&msg));
        if (!(code & (DLGC_BUTTON | DLGC_RADIOBUTTON)) || (code & DLGC_WANTARROWS))
            return false;
    }
    return form->Perform(CM_DIALOGKEY, key, msg.lParam) != 0;
}

// Must be called inside a catch, since it rethrows the current exception to sort it. EAbort is
// silent; any other shows its message.
void TApplication::HandleException(TObject* sender)
{
    try {
        throw;
    } catch (const EAbort&) {
    } catch (...) {
        ShowException(CaughtExceptionMessage());
    }
}

void TApplication::ShowException(const AnsiString& message) { MessageBox(message, title_, MB_OK | MB_ICONSTOP); }

// The box is owned by the active window, or by the application window when there is none.
int TApplication::MessageBox(const AnsiString& text, const AnsiString& caption, UINT flags)
{
    HWND owner = GetActiveWindow();
    return DialogService().MessageBox(owner ? owner : handle_, text, caption, flags);
}

// Screen is constructed before Application, in this order, so forms made later find both.
TScreen* Screen = new TScreen(nullptr);
TApplication* Application = new TApplication(nullptr);

// Runs its registrations once, however often it is called.
void RegisterStandardClasses()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    RegisterControlsClasses();
    RegisterStdCtrlsClasses();
    RegisterExtCtrlsClasses();
    RegisterComCtrlsClasses();
    RegisterToolWinClasses();
    RegisterMenusClasses();
    RegisterDialogsClasses();
    RegisterFormEventType<TCloseEvent>();
    RegisterFormEventType<TCloseQueryEvent>();
    RegisterClass(TForm::StaticClassInfo());
    for (const TClassInfo* info : {&TImageList::StaticClassInfo(), &TTabSet::StaticClassInfo(), &TMediaPlayer::StaticClassInfo(),
                                   &TStringGrid::StaticClassInfo()})
        RegisterClass(*info);
}
