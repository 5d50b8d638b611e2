// Drag and drop and docking of controls.
#include "DragDock.h"

#include <windowsx.h>

#include <algorithm>
#include <cstdlib>

namespace {

// The one drag of the thread: set by Begin, cleared by the destructor. Every step that calls a
// program event checks it afterwards, because the event can end or replace the drag.
thread_local TDragOperation* currentDrag = nullptr;

// Class of the hidden window that holds the mouse during a started drag; EnsureCaptureClass
// registers it once.
const wchar_t kCaptureClass[] = L"TDragCapture";

// The dock site under a screen point for source: the nearest container up
// from the control there whose DockSite is true, never the source or a
// control inside it.
TWinControl* DockSiteAt(const TPoint& screen, TControl* source)
{
    // allowDisabled is true: a disabled control can still be a dock site.
    TControl* found = FindDragTarget(screen, true);
    auto* sourceWindow = dynamic_cast<TWinControl*>(source);
    // A site that refuses (canDock false, or the point outside its influence) does not stop the
    // walk; the parents are tried next. Reaching the source or a control inside it ends with
    // nullptr, so a control never docks into itself.
    for (TControl* c = found; c; c = c->Parent()) {
        auto* site = dynamic_cast<TWinControl*>(c);
        if (!site || !site->DockSite())
            continue;
        if (site == source || (sourceWindow && sourceWindow->ContainsControl(site)))
            return nullptr;
        RECT window;
        GetWindowRect(site->Handle(), &window);
        // The influence starts as the site's whole window; OnGetSiteInfo may change it and may
        // refuse through canDock.
        TRect influence = window;
        bool canDock = true;
        if (site->OnGetSiteInfo)
            site->OnGetSiteInfo(site, source, influence, screen, canDock);
        if (canDock && influence.Contains(screen))
            return site;
    }
    return nullptr;
}

// The edge of site nearest the point, when it lies in the outer quarter on
// that side; else the middle.
TDockZone ZoneAt(TWinControl* site, const TPoint& screen)
{
    const TPoint p = site->ScreenToClient(screen);
    const TRect client = site->ClientRect();
    // At least 1, so a collapsed site never divides by zero.
    const int w = std::max(client.Width(), 1), h = std::max(client.Height(), 1);
    struct Edge {
        TDockZone zone;
        double distance;
    } edges[] = {{dzLeft, double(p.X) / w}, {dzRight, double(w - p.X) / w}, {dzTop, double(p.Y) / h}, {dzBottom, double(h - p.Y) / h}};
    const Edge& nearest = *std::min_element(std::begin(edges), std::end(edges),
                                            [](const Edge& a, const Edge& b) { return a.distance < b.distance; });
    // On ties min_element keeps the first in the list: left, right, top, bottom.
    return nearest.distance < 0.25 ? nearest.zone : dzClient;
}

void EnsureCaptureClass()
{
    // Registered once per process; a failed registration throws and leaves the flag false, so the
    // next drag tries again.
    static bool registered = false;
    if (registered)
        return;
    WNDCLASSW wc{};
    wc.lpfnWndProc = DragCaptureProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = kCaptureClass;
    if (!RegisterClassW(&wc))
        throw EOutOfResources("Cannot register the drag window class");
    registered = true;
}

}  // namespace

// ---- drag objects -------------------------------------------------------------------------

PLATFORM_CLASS_INFO(TDragObject, TObject)
PLATFORM_CLASS_INFO(TDragControlObject, TDragObject)
PLATFORM_CLASS_INFO(TDragDockObject, TDragControlObject)

TCursor TDragObject::GetDragCursor(bool accepted, int, int) { return accepted ? crDrag : crNoDrop; }

TCursor TDragControlObject::GetDragCursor(bool accepted, int, int)
{
    // Accepted shows the dragged control's own DragCursor, refused crNoDrop.
    return accepted ? Control->DragCursor() : crNoDrop;
}

// ---- the drag --------------------------------------------------------------------------------

TDragOperation* TDragOperation::Current() { return currentDrag; }

// A negative threshold takes the system's drag width, so the -1 from Mouse means the system value.
TDragOperation::TDragOperation(TControl* source, int threshold, const TPoint& start)
    : source_(source), threshold_(threshold < 0 ? GetSystemMetrics(SM_CXDRAG) : threshold), start_(start)
{
    // grab_ is the press point relative to the source's client origin: source at screen (100, 50)
    // and press at (130, 60) give (30, 10), later subtracted so a floated or docked control keeps
    // the pointer on the same spot.
    const TPoint origin = source->ClientToScreen({0, 0});
    grab_ = {start.X - origin.X, start.Y - origin.Y};
}

TDragOperation::~TDragOperation()
{
    // Releases the capture and destroys the hidden window; currentDrag is cleared only while it
    // still points here.
    LetMouseGo();
    if (currentDrag == this)
        currentDrag = nullptr;
}

void TDragOperation::Begin(TControl* source, bool immediate, int threshold, const TPoint& start)
{
    // A started drag is never replaced; one still waiting for its threshold is.
    if (!source || !source->Showing() || (currentDrag && currentDrag->started_))
        return;
    // The destructor of the waiting drag clears currentDrag before the new one is installed.
    delete currentDrag;
    currentDrag = new TDragOperation(source, threshold, start);
    if (immediate)
        currentDrag->Start();
}

void TDragOperation::Mouse(TControl* source, UINT msg, WPARAM keys, const TPoint& screen)
{
    if (msg == WM_LBUTTONDOWN) {
        if (source->DragMode() == dmAutomatic)
            Begin(source, false, -1, screen);
        return;
    }
    TDragOperation* drag = currentDrag;
    // Only the waiting drag of this same source reacts; a started drag gets the mouse through the
    // capture window instead.
    if (!drag || drag->source_ != source || drag->started_)
        return;
    // A move with no button held means the release went elsewhere; either way the wait ends and
    // the drag is deleted without any event.
    if (msg == WM_LBUTTONUP || (msg == WM_MOUSEMOVE && !(keys & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON)))) {
        delete drag;
        return;
    }
    // Each axis is compared on its own with >=: with threshold 4 and start (100, 100), a move to
    // (103, 104) starts the drag.
    if (msg == WM_MOUSEMOVE && (std::abs(screen.X - drag->start_.X) >= drag->threshold_ ||
                                std::abs(screen.Y - drag->start_.Y) >= drag->threshold_)) {
        drag->Start();
        // Start calls events that may end the drag; the first move is applied only when it is
        // still the current one.
        if (currentDrag == drag)
            drag->MoveTo(screen);
    }
}

void TDragOperation::Start()
{
    started_ = true;
    // The press now belongs to the drag: no click and no captured child
    // are left behind.
    source_->clicked_ = false;
    // If the parent had routed the mouse to this windowless child, that routing is dropped so the
    // coming release does not reach it.
    if (TWinControl* parent = source_->Parent(); parent && parent->captureChild_ == source_)
        parent->captureChild_ = nullptr;
    // A control that shows its own press hears that no release will come.
    source_->Perform(CM_CANCELMODE);
    // A CM_CANCELMODE handler may have ended or replaced the drag; then nothing more happens.
    if (currentDrag != this)
        return;
    TControl* source = source_;
    const bool dock = source->DragKind() == dkDock;
    TDragObject* given = nullptr;
    // A dock drag asks OnStartDock for a TDragDockObject, any other drag OnStartDrag for any drag
    // object; either may leave it nullptr.
    if (dock && source->OnStartDock) {
        TDragDockObject* dockObject = nullptr;
        source->OnStartDock(source, dockObject);
        given = dockObject;
    } else if (!dock && source->OnStartDrag) {
        source->OnStartDrag(source, given);
    }
    // The start events may end the drag as well.
    if (currentDrag != this)
        return;
    dragObject_ = given;
    // Without a program object the drag makes and owns one of the matching kind; DockOverSite and
    // DockOrFloat rely on a dock drag's object being a TDragDockObject.
    if (!given) {
        if (dock)
            ownObject_ = std::make_unique<TDragDockObject>(source);
        else
            ownObject_ = std::make_unique<TDragControlObject>(source);
        dragObject_ = ownObject_.get();
    }
    // DragPos starts at the press point, not at the current pointer.
    dragObject_->DragPos = start_;
    TakeMouse();
    ShowCursor();
}

void TDragOperation::TakeMouse()
{
    EnsureCaptureClass();
    // A zero-size popup that never activates: holding the capture, it gets every mouse message of
    // the drag in DragCaptureProc, whatever lies under the pointer.
    capture_ = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, kCaptureClass, L"", WS_POPUP, 0, 0, 0, 0, nullptr,
                               nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!capture_)
        throw EOutOfResources("Cannot make the drag window");
    SetCapture(capture_);
}

void TDragOperation::LetMouseGo()
{
    if (!capture_)
        return;
    // capture_ is cleared first: ReleaseCapture sends WM_CAPTURECHANGED, and DragCaptureProc
    // passes messages for a window that is not capture_ straight to DefWindowProcW, so no cancel
    // starts from here.
    HWND window = capture_;
    capture_ = nullptr;
    // The capture is released only while this window holds it, leaving another window's capture
    // alone.
    if (GetCapture() == window)
        ReleaseCapture();
    DestroyWindow(window);
}

TObject* TDragOperation::SourceArgument() const
{
    // Events never see the drag's own object: they get the source control, as they do before any
    // object exists; a program-given object is passed as is.
    if (ownObject_ || !dragObject_)
        return source_;
    return dragObject_;
}

void TDragOperation::MoveTo(const TPoint& screen)
{
    // Moves are ignored before the start and while End runs.
    if (!started_ || ending_)
        return;
    dragObject_->DragPos = screen;
    if (source_->DragKind() == dkDock)
        DockOverSite(screen);
    else
        DragOverTarget(FindDragTarget(screen, false), screen);
    // The over events may have ended the drag; the cursor is set only for one still running.
    if (currentDrag == this)
        ShowCursor();
}

void TDragOperation::DragOverTarget(TControl* target, const TPoint& screen)
{
    // Leaving the previous target: the state is cleared before its DragOver runs, so an end inside
    // it finds no stale target; its answer is ignored.
    if (target != target_ && target_) {
        TControl* left = target_;
        target_ = nullptr;
        accepted_ = false;
        const TPoint p = left->ScreenToClient(screen);
        bool ignored = false;
        left->DragOver(SourceArgument(), p.X, p.Y, dsDragLeave, ignored);
        if (currentDrag != this)
            return;
    }
    // The same target again gets dsDragMove; a new one, including one right after a leave, gets
    // dsDragEnter.
    const TDragState state = target == target_ ? dsDragMove : dsDragEnter;
    target_ = target;
    dragObject_->DragTarget = target;
    accepted_ = false;
    if (target) {
        const TPoint p = target->ScreenToClient(screen);
        bool accept = false;
        target->DragOver(SourceArgument(), p.X, p.Y, state, accept);
        // The answer counts only if both the drag and this target survived the event; otherwise
        // accepted_ stays false.
        if (currentDrag == this && target_ == target)
            accepted_ = accept;
    }
}

void TDragOperation::DockOverSite(const TPoint& screen)
{
    auto* dock = static_cast<TDragDockObject*>(dragObject_);
    TWinControl* site = DockSiteAt(screen, source_);
    const TDragState state = site == target_ ? dsDragMove : dsDragEnter;
    target_ = site;
    dock->DockSite = site;
    dock->DragTarget = site;
    // Outside any dock site the control floats: always possible.
    accepted_ = true;
    if (!site) {
        // Floating: the control's own size, placed so the grab point stays under the pointer;
        // pointer (500, 300), grab (30, 10) and size 120×80 give a rectangle from (470, 290), 120
        // by 80.
        dock->DockRect = Bounds(screen.X - grab_.X, screen.Y - grab_.Y, source_->Width(), source_->Height());
        return;
    }
    // Without the dock manager the zone is always dzClient.
    dock->DropZone = site->UseDockManager() ? ZoneAt(site, screen) : dzClient;
    const TPoint origin = site->ClientToScreen({0, 0});
    // DockRect is the site's whole client area on the screen, whatever the zone.
    dock->DockRect = Bounds(origin.X, origin.Y, site->ClientWidth(), site->ClientHeight());
    if (site->OnDockOver) {
        const TPoint p = site->ScreenToClient(screen);
        // Accepted unless OnDockOver says otherwise.
        bool accept = true;
        site->OnDockOver(site, dock, p.X, p.Y, state, accept);
        if (currentDrag == this && target_ == site)
            accepted_ = accept;
    }
}

void TDragOperation::ShowCursor()
{
    if (!dragObject_)
        return;
    // GetDragCursor gets the pointer in the target's client coordinates, or screen coordinates
    // when there is no target.
    const TPoint at = target_ ? target_->ScreenToClient(dragObject_->DragPos) : dragObject_->DragPos;
    // A cursor with no handle falls back to the standard arrow.
    if (HCURSOR cursor = CursorHandleOf(dragObject_->GetDragCursor(accepted_, at.X, at.Y)))
        SetCursor(cursor);
    else
        SetCursor(LoadCursorW(nullptr, IDC_ARROW));
}

void TDragOperation::End(bool drop)
{
    // A report made during the end cannot start a second end.
    if (ending_)
        return;
    ending_ = true;
    // The drag lets go of the mouse before anyone hears of the end; this
    // object lives on until the reports are made, watching for controls
    // that go meanwhile.
    std::unique_ptr<TDragOperation> self(this);
    LetMouseGo();
    SetCursor(LoadCursorW(nullptr, IDC_ARROW));
    // Ended before it had its drag object (by the start event itself):
    // nothing to report.
    if (!started_ || !dragObject_)
        return;
    const TPoint screen = dragObject_->DragPos;
    // Set before any report so events can read them; Dropped needs both a drop and an accepting
    // last answer.
    dragObject_->Cancelling = !drop;
    dragObject_->Dropped = drop && accepted_;
    TControl* target = target_;
    const bool accepted = drop && accepted_;
    // Only drag-kind drags hear a leave on cancel; source_ may already be nullptr if the source
    // went.
    if (!drop && target && source_ && source_->DragKind() == dkDrag) {
        // A cancel tells the control under the pointer that the drag left.
        const TPoint at = target->ScreenToClient(screen);
        bool ignored = false;
        target->DragOver(SourceArgument(), at.X, at.Y, dsDragLeave, ignored);
    }
    // A cancel passes no target; Drop still reports the end. When End returns, self deletes this
    // operation.
    Drop(drop ? target_ : nullptr, accepted, screen);
}

void TDragOperation::Drop(TControl* target, bool accepted, const TPoint& screen)
{
    // A source that went (Forget) gets no reports.
    if (!source_)
        return;
    if (source_->DragKind() == dkDock) {
        // A refused or cancelled dock drag reports an end with no target; the control stays where
        // it was.
        if (accepted) {
            DockOrFloat(screen);
            return;
        }
        TControl* source = source_;
        if (source->OnEndDock)
            source->OnEndDock(source, nullptr, 0, 0);
        return;
    }
    TPoint at{0, 0};
    if (accepted && target) {
        at = target->ScreenToClient(screen);
        target->DragDrop(SourceArgument(), at.X, at.Y);
        // DragDrop may make the target go, and Forget then clears target_, so the target reported
        // to OnEndDrag is read again.
        target = target_;
    }
    TControl* source = source_;
    // OnEndDrag gets the target and the drop point only for an accepted drop, else nullptr and (0,
    // 0).
    if (source && source->OnEndDrag)
        source->OnEndDrag(source, accepted ? target : nullptr, at.X, at.Y);
}

void TDragOperation::DockOrFloat(const TPoint& screen)
{
    TControl* source = source_;
    // target_ is the site DockOverSite found, or nullptr for floating.
    auto* site = static_cast<TWinControl*>(target_);
    auto* dock = static_cast<TDragDockObject*>(dragObject_);
    // The site it leaves may keep it.
    if (TWinControl* old = source->Parent(); old && old != site && old->DockSite() && old->OnUnDock) {
        bool allow = true;
        old->OnUnDock(old, source, site, allow);
        // A refusal, or the control going in the handler, ends the drop with an end report and no
        // target.
        if (!allow || !source_) {
            if (source_ && source_->OnEndDock)
                source_->OnEndDock(source_, nullptr, 0, 0);
            return;
        }
    }
    TPoint at = screen;
    if (site) {
        at = site->ScreenToClient(screen);
        // Top-left is the drop point less the grab offset in the site's client coordinates;
        // DockControl uses it only when the site has no dock manager.
        DockControl(source, site, dock->DropZone, {at.X - grab_.X, at.Y - grab_.Y});
        if (site->OnDockDrop && source_)
            site->OnDockDrop(site, dock, at.X, at.Y);
    } else {
        FloatControl(source, {screen.X - grab_.X, screen.Y - grab_.Y});
        // A float reports the screen point, a dock the site's client point.
        at = {screen.X, screen.Y};
    }
    // Read again: the dock events may have made the control go.
    source = source_;
    if (source && source->OnEndDock)
        source->OnEndDock(source, target_, at.X, at.Y);
}

bool TDragOperation::TakeKey(WORD key)
{
    // A drag that is ending has let go of the mouse and the keys: a box
    // opened by one of its reports takes Escape for itself.
    if (!currentDrag || !currentDrag->started_ || currentDrag->ending_ || key != VK_ESCAPE)
        return false;
    currentDrag->End(false);
    return true;
}

void TDragOperation::Forget(TControl* control)
{
    // A floating window whose only control is going is released too, unless it is being destroyed
    // itself.
    if (auto* host = dynamic_cast<TCustomDockForm*>(control->Parent());
        host && host->ControlCount() == 1 && !host->ComponentState().Contains(csDestroying))
        host->Release();
    TDragOperation* drag = currentDrag;
    if (!drag)
        return;
    // The target is cleared so no later step uses a control that went.
    if (drag->target_ == control)
        drag->target_ = nullptr;
    if (drag->source_ == control) {
        drag->source_ = nullptr;
        // A drag of a control that went is deleted without reports; while End runs, End's own
        // unique_ptr deletes it on return.
        if (!drag->ending_)
            delete drag;
    }
}

LRESULT CALLBACK DragCaptureProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam)
{
    TDragOperation* drag = currentDrag;
    // Messages for another window, or after the end began, get default handling.
    if (!drag || drag->capture_ != window || drag->ending_)
        return DefWindowProcW(window, msg, wParam, lParam);
    try {
        // GET_X_LPARAM keeps the sign, so points left of or above the zero-size window stay
        // negative before conversion to the screen.
        POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        switch (msg) {
        case WM_MOUSEMOVE:
            ClientToScreen(window, &p);
            drag->MoveTo({p.x, p.y});
            return 0;
        case WM_LBUTTONUP:
            ClientToScreen(window, &p);
            // The release first moves to its point so the answer at the drop spot counts; the drop
            // follows only if the move left the drag running.
            drag->MoveTo({p.x, p.y});
            if (currentDrag == drag)
                drag->End(true);
            return 0;
        case WM_RBUTTONDOWN:
        case WM_CANCELMODE:
            drag->End(false);
            return 0;
        case WM_CAPTURECHANGED:
            // lParam is the window gaining the capture; only a loss to another window cancels.
            if (reinterpret_cast<HWND>(lParam) != window)
                drag->End(false);
            return 0;
        case WM_KEYDOWN:
            if (wParam == VK_ESCAPE) {
                drag->End(false);
                return 0;
            }
            break;
        default:
            break;
        }
    } catch (...) {
        // An exception from an event goes to the layer's handler instead of leaving the window
        // procedure.
        HandleLayerException(nullptr);
        return 0;
    }
    return DefWindowProcW(window, msg, wParam, lParam);
}

// ---- finding targets ------------------------------------------------------------------------

TControl* FindDragTarget(const TPoint& screen, bool allowDisabled)
{
    TWinControl* control = nullptr;
    // Walks up from the window under the point to the first window that belongs to a layer
    // control.
    for (HWND window = WindowFromPoint(POINT{screen.X, screen.Y}); window && !control; window = GetParent(window))
        control = FindControl(window);
    if (!control)
        return nullptr;
    if (TControl* child = control->ControlAtPos(control->ScreenToClient(screen), allowDisabled))
        return child->DragWhole();
    return control->DragWhole();
}

HCURSOR DragCursorHandle()
{
    // An arrow with a sheet below and right of it, drawn once: AND mask
    // 0 and XOR 0 is black, AND 0 and XOR 1 white, AND 1 leaves the screen.
    static HCURSOR cursor = [] {
        // Each mask is a 32×32 one-bit image, 128 bytes, rows top to bottom, most significant bit
        // leftmost.
        constexpr int size = 32;
        unsigned char andMask[size * size / 8];
        unsigned char xorMask[size * size / 8] = {};
        // AND all ones with XOR zero: every pixel starts transparent.
        std::fill(std::begin(andMask), std::end(andMask), 0xFF);
        auto put = [&](int x, int y, bool white) {
            // For (3, 1): bit 35, byte 4, mask 0x80 >> 3 = 0x10.
            const int bit = y * size + x;
            andMask[bit / 8] &= static_cast<unsigned char>(~(0x80 >> (bit % 8)));
            if (white)
                xorMask[bit / 8] |= static_cast<unsigned char>(0x80 >> (bit % 8));
        };
        // Arrow: row y is y/2 + y/4 + 1 pixels wide (row 8: x 0 to 6), each row's first and last
        // pixel and the whole bottom row black, the rest white.
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x <= y / 2 + y / 4 && x < 12; ++x)
                put(x, y, x != 0 && x != y / 2 + y / 4 && y != 15);
        // Sheet: x 8 to 19, y 16 to 25, a black border around white.
        for (int y = 16; y < 26; ++y)
            for (int x = 8; x < 20; ++x)
                put(x, y, x != 8 && x != 19 && y != 16 && y != 25);
        // Hotspot (0, 0), the arrow's tip; made once and kept for the process.
        return CreateCursor(GetModuleHandleW(nullptr), 0, 0, size, size, andMask, xorMask);
    }();
    return cursor;
}

// ---- docking --------------------------------------------------------------------------------

TAlign DockAlign(TDockZone zone)
{
    // Any other zone, dzClient included, fills the client area.
    switch (zone) {
    case dzTop: return alTop;
    case dzBottom: return alBottom;
    case dzLeft: return alLeft;
    case dzRight: return alRight;
    default: return alClient;
    }
}

void DockControl(TControl* control, TWinControl* site, TDockZone zone, const TPoint& at)
{
    // Read before SetParent, which changes Parent().
    auto* oldFloat = dynamic_cast<TCustomDockForm*>(control->Parent());
    control->SetParent(site);
    // Drops an older entry for this control in the site's list, so the push below leaves it listed
    // once.
    UndockClient(site, control);
    if (site->UseDockManager()) {
        site->dockClients_.push_back({control, zone});
        // The layout orders the strips of one side by their distance from
        // its edge: placed first beyond the far edge, the control comes
        // innermost, after those docked before it.
        const TRect client = site->ClientRect();
        const int w = control->Width(), h = control->Height();
        switch (zone) {
        // In a client 300 high, dzTop puts the top at 300, beyond every top strip, so alTop stacks
        // it under those docked before.
        case dzTop: control->SetBounds(0, client.Bottom, w, h); break;
        case dzBottom: control->SetBounds(0, client.Top - h, w, h); break;
        case dzLeft: control->SetBounds(client.Right, 0, w, h); break;
        case dzRight: control->SetBounds(client.Left - w, 0, w, h); break;
        case dzClient: break;
        }
        control->SetAlign(DockAlign(zone));
    } else {
        // Without the dock manager the control keeps its size at the given point and gets no entry
        // in dockClients_.
        control->SetBounds(at.X, at.Y, control->Width(), control->Height());
    }
    control->SetVisible(true);
    // The float it came from is released only after the control has left it.
    if (oldFloat && oldFloat != site)
        oldFloat->Release();
}

void FloatControl(TControl* control, const TPoint& screen)
{
    auto* host = dynamic_cast<TCustomDockForm*>(control->Parent());
    if (!host) {
        // A control with no owner gets the Application as its window's owner.
        TComponent* owner = control->Owner() ? control->Owner() : static_cast<TComponent*>(Application);
        host = new TCustomDockForm(owner);
        host->SetCaption(control->Caption());
        const int w = control->Width(), h = control->Height();
        // A client size equal to the control's lets it fill the window at (0, 0).
        host->SetClientSize(w, h);
        control->SetParent(host);
        control->SetBounds(0, 0, w, h);
    }
    control->SetVisible(true);
    host->Show();
    // The window goes where the control is to lie, measured once it shows
    // with its frame.
    const TPoint now = control->ClientToScreen({0, 0});
    // Shown at (200, 100) with the control's origin at (208, 131), a target of (500, 300) moves
    // the window to (492, 269).
    host->SetBounds(host->Left() + screen.X - now.X, host->Top() + screen.Y - now.Y, host->Width(), host->Height());
}

void ApplyDockAligns(TWinControl* site)
{
    // All change at once: a control let go keeps the place it had, not one
    // its siblings' going would give it.
    site->aligning_ = true;
    for (const auto& client : site->dockClients_)
        client.Control->SetAlign(site->UseDockManager() ? DockAlign(client.Zone) : alNone);
    site->aligning_ = false;
    // One realign, after every align has changed.
    site->Realign();
}

bool UndockClient(TWinControl* site, TControl* control)
{
    auto& clients = site->dockClients_;
    auto it = std::find_if(clients.begin(), clients.end(), [control](const auto& c) { return c.Control == control; });
    if (it == clients.end())
        return false;
    // The Align it took by docking stays with the site.
    TControl* leaving = it->Control;
    clients.erase(it);
    leaving->SetAlign(alNone);
    return true;
}

// ---- the floating window ------------------------------------------------------------------

PLATFORM_CLASS_INFO(TCustomDockForm, TCustomForm)

TCustomDockForm::TCustomDockForm(TComponent* owner) : TCustomForm(owner)
{
    // A sizeable tool-window frame; it starts hidden until a control shows it.
    SetBorderStyle(bsSizeToolWin);
    visible_ = false;
}

void TCustomDockForm::Dispatch(TMessage& m)
{
    // The base runs first, so visible_ already holds the new state.
    TCustomForm::Dispatch(m);
    // Hidden, the window takes its control along: the control reads as
    // hidden, and showing it is what brings the window back.
    if (m.Msg == CM_VISIBLECHANGED && !visible_ && !ComponentState().Contains(csDestroying))
        for (int i = ControlCount() - 1; i >= 0; --i)
            Controls(i)->SetVisible(false);
}

void TCustomDockForm::ChildVisibleChanged(TControl* child)
{
    TCustomForm::ChildVisibleChanged(child);
    if (ComponentState().Contains(csDestroying))
        return;
    // A child shown in a hidden window shows the window.
    if (child->Visible() && !visible_) {
        Show();
        return;
    }
    // The window hides only when none of its controls is visible.
    for (int i = 0; i < ControlCount(); ++i)
        if (Controls(i)->Visible())
            return;
    if (visible_)
        Hide();
}

void TCustomDockForm::Resize()
{
    TCustomForm::Resize();
    // Each child is stretched over the whole client area.
    const TRect client = ClientRect();
    for (int i = 0; i < ControlCount(); ++i)
        Controls(i)->SetBounds(0, 0, client.Width(), client.Height());
}
