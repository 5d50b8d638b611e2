// Drag and drop and docking of controls: the one drag of the user-interface
// thread, from the press that begins it to the drop or the cancel; the
// controls it passes over and the one it ends on; the dock sites' layout
// and the small tool window that holds a floating control.
//
// A drag begins by BeginDrag or, with DragMode dmAutomatic, by a press of
// the left button on the control or on a part that stands for it
// (DragWhole; not the second press of a double click). Until the pointer has moved the
// threshold the press is an ordinary press (a release is a click). From
// then on the source has CM_CANCELMODE (a control that shows its own
// press lets go of it: no release comes) and a hidden window of the drag
// holds the mouse: each move asks the
// control under the pointer (dkDrag) or the dock site under it (dkDock)
// whether it accepts, and the pointer shows the answer (the source's
// DragCursor or crNoDrop); the release drops, Escape, the right button or
// a lost capture cancel.
//
// Threads: the user-interface thread.
#pragma once

#include "Controls.h"
#include "Forms.h"

#include <memory>
#include <vector>

// What a drag carries. The layer makes one for each drag; OnStartDrag may
// give one of its own (the program keeps it and frees it).
class TDragObject : public TObject {
    PLATFORM_CLASS(TDragObject, TObject)
public:
    // The pointer on the screen.
    TPoint DragPos;
    // The control the drag is over, or nullptr.
    TControl* DragTarget = nullptr;
    // The drag ended by a drop that was taken.
    bool Dropped = false;
    bool Cancelling = false;
    virtual TCursor GetDragCursor(bool accepted, int x, int y);
};

// The drag object of a dragged control.
class TDragControlObject : public TDragObject {
    PLATFORM_CLASS(TDragControlObject, TDragObject)
public:
    explicit TDragControlObject(TControl* control) : Control(control) {}
    TCursor GetDragCursor(bool accepted, int x, int y) override;
    TControl* Control;
};

// The drag object of a control dragged to dock: where it would go.
class TDragDockObject : public TDragControlObject {
    PLATFORM_CLASS(TDragDockObject, TDragControlObject)
public:
    using TDragControlObject::TDragControlObject;
    // The dock site under the pointer; nullptr: dropped here, the control
    // floats.
    TWinControl* DockSite = nullptr;
    // The part of the site it takes (by the edge nearest the pointer).
    TDockZone DropZone = dzClient;
    // The rectangle of the screen the control would take.
    TRect DockRect;
};

// The window procedure of the hidden window that holds the mouse.
LRESULT CALLBACK DragCaptureProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam);

// The drag in progress.
class TDragOperation {
public:
    // The drag of this thread, begun or started, or nullptr.
    static TDragOperation* Current();
    // Begins a drag of source from the screen point start (ignored while
    // another drag has started or the control does not show). A drag still
    // waiting for its threshold gives way: its press is over.
    static void Begin(TControl* source, bool immediate, int threshold, const TPoint& start);
    // A mouse message (keys: its button flags) of source, or of a part
    // that stands for it (DragWhole): a left press begins source's drag
    // when its DragMode is dmAutomatic. While
    // the drag waits for its threshold, a move past it starts the drag; a
    // release, or a move with no button held (the release went to a window
    // that took the mouse meanwhile), ends the wait.
    static void Mouse(TControl* source, UINT msg, WPARAM keys, const TPoint& screen);
    // Escape cancels a started drag that is not yet ending; true when it
    // did.
    static bool TakeKey(WORD key);
    // The control goes: the drag forgets it (a drag of it ends silently),
    // and the floating window it leaves empty goes too.
    static void Forget(TControl* control);

    TControl* Source() const { return source_; }
    bool Started() const { return started_; }
    // Drops at the pointer (drop) or cancels.
    void End(bool drop);

    ~TDragOperation();

private:
    friend LRESULT CALLBACK DragCaptureProc(HWND, UINT, WPARAM, LPARAM);
    TDragOperation(TControl* source, int threshold, const TPoint& start);
    void Start();
    void MoveTo(const TPoint& screen);
    void DragOverTarget(TControl* target, const TPoint& screen);
    void DockOverSite(const TPoint& screen);
    void ShowCursor();
    void TakeMouse();
    void LetMouseGo();
    // What the drop did, reported after the drag let go of the mouse.
    void Drop(TControl* target, bool accepted, const TPoint& screen);
    void DockOrFloat(const TPoint& screen);
    // The object handed to the drag events: the program's drag object, or
    // the source control itself.
    TObject* SourceArgument() const;

    TControl* source_;
    int threshold_;
    TPoint start_;
    // Where in the source the pointer took hold of it.
    TPoint grab_;
    bool started_ = false;
    bool ending_ = false;
    TDragObject* dragObject_ = nullptr;
    std::unique_ptr<TDragObject> ownObject_;
    TControl* target_ = nullptr;
    bool accepted_ = false;
    HWND capture_ = nullptr;
};

// The control at a screen point: the window of the layer under it and, in
// it, the windowless child under the point (or the control either stands
// for: DragWhole).
TControl* FindDragTarget(const TPoint& screen, bool allowDisabled);

// The layer's own drag pointer: an arrow with a small sheet.
HCURSOR DragCursorHandle();

// The Align a control docked by the dock manager takes from the edge it
// was dropped at: the site's own align layout places it, in docking order
// among those of the same edge.
TAlign DockAlign(TDockZone zone);

// Docks control into site: in zone when the site uses the dock manager,
// else with its top-left at at (the site's client coordinates). A floating
// window it leaves empty goes.
void DockControl(TControl* control, TWinControl* site, TDockZone zone, const TPoint& at);
// Floats control in a small tool window of its own (the one it has, if it
// floats already), its top-left at the screen point.
void FloatControl(TControl* control, const TPoint& screen);
// Gives the controls docked in site the Align of their edges while the site
// uses the dock manager, and none when it stops.
void ApplyDockAligns(TWinControl* site);
// Takes control off site's docked list, with the Align it took by docking;
// true when it was there.
bool UndockClient(TWinControl* site, TControl* control);

// The small tool window that holds a control dropped outside any dock
// site; the control fills it. It goes when the control docks again. Closed
// (its X button), it hides and so does its control: showing the control
// (Show, Visible) shows the window again, hiding it hides the window.
class TCustomDockForm : public TCustomForm {
    PLATFORM_CLASS(TCustomDockForm, TCustomForm)
public:
    explicit TCustomDockForm(TComponent* owner);
    void Dispatch(TMessage& m) override;

protected:
    void Resize() override;
    void ChildVisibleChanged(TControl* child) override;
};
