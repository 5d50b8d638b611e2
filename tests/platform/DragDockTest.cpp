// Drag and drop and docking, driven by the mouse and keys as the user
// gives them: a press, moves and a release of the real pointer.
#include "DragDock.h"
#include "ExtCtrls.h"
#include "FormReader.h"
#include "Forms.h"
#include "StdCtrls.h"
#include "TypInfo.h"

#include "WindowsTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Moves the real system cursor with SetCursorPos, then calls PumpFor so that the move is handled
// before the test takes its next step. Every check of cursor shape, dragging state or log order
// depends on that handling having happened.
void PointerTo(const TPoint& screen)
{
    SetCursorPos(screen.X, screen.Y);
    PumpFor(40);
}

// Converts the centre of the control's client area to screen coordinates. For the 80 x 40 source,
// the client point is (40, 20).
TPoint Middle(TControl* control) { return control->ClientToScreen({control->Width() / 2, control->Height() / 2}); }

// What the drag told whom, consecutive repeats merged.
struct DragLog {
    // Moves over a control are counted, not listed: the system may report
    // a pointer's move more than once.
    std::vector<std::string> events;
    // Counts dsDragMove reports from every target together. They are counted rather than logged
    // because their number varies.
    int moves = 0;
    TObject* source = nullptr;
    // The last source handed to DragOver or DragDrop. The tests compare it with the control itself
    // to show the control, not some other object, is passed as the source.
    TObject* sourceSeen = nullptr;
    // Merges repeats that come one after another. Two "Refuser enter" reports in a row leave one
    // entry, while "Target enter" after "Refuser leave" is kept.
    void Add(const std::string& event)
    {
        if (events.empty() || events.back() != event)
            events.push_back(event);
    }
    // Gives "none" for a null object, the component's Name when it has one, and "?" otherwise. A
    // cancelled drag's null target therefore logs as "end Source at none".
    static std::string NameOf(TObject* o)
    {
        auto* component = dynamic_cast<TComponent*>(o);
        return !o ? "none" : component && !component->Name().IsEmpty() ? component->Name().c_str() : "?";
    }
    // Every handler below has the signature its event type needs, so one log can stand behind
    // every event of every control in a test.
    void StartDrag(TObject* sender, TDragObject*&) { Add("start " + NameOf(sender)); }
    void StartDock(TObject* sender, TDragDockObject*&) { Add("start dock " + NameOf(sender)); }
    void DragOver(TObject* sender, TObject* source, int, int, TDragState state, bool& accept)
    {
        // Indexed by the TDragState value, so this array's order must match the enum: enter,
        // leave, move.
        static const char* states[] = {"enter", "leave", "move"};
        sourceSeen = source;
        if (state == dsDragMove)
            ++moves;
        else
            Add(NameOf(sender) + " " + states[state]);
        // Accepts everywhere except on the control named "Refuser". That name alone is what makes
        // the label refuse, and it produces the crNoDrop cursor over it.
        accept = NameOf(sender) != "Refuser";
    }
    void DragDrop(TObject* sender, TObject* source, int, int)
    {
        sourceSeen = source;
        Add("drop on " + NameOf(sender));
    }
    // Target is null when the drag ended without a drop, which logs as "none".
    void EndDrag(TObject* sender, TObject* target, int, int) { Add("end " + NameOf(sender) + " at " + NameOf(target)); }
    void EndDock(TObject* sender, TObject* target, int, int) { Add("end dock " + NameOf(sender) + " at " + NameOf(target)); }
    void DockDrop(TObject* sender, TDragDockObject*, int, int) { Add("docked in " + NameOf(sender)); }
    void Click(TObject* sender) { Add("click " + NameOf(sender)); }
};

// ComboEditPart: a combo box pressed on its edit part, a system window of
// its own inside the combo box; ComboMadeFirst: the same, its window asked
// for before its form's (the form's making makes it, inside that request).
enum SourceKind { Windowless, Windowed, SystemControl, ComboEditPart, ComboMadeFirst };

// Lets gtest print a SourceKind by name in failure messages. The array follows the enum's order,
// so a new kind needs a new name here at the same position.
void PrintTo(SourceKind kind, std::ostream* out)
{
    static const char* names[] = {"Windowless", "Windowed", "SystemControl", "ComboEditPart", "ComboMadeFirst"};
    *out << names[kind];
}

// A form with a source at (20, 20), a panel that accepts a drop at
// (200, 20) and a label that refuses one at (200, 140).
class DragFixture : public FormFixture {
public:
    // Public so that the cancel cases' lambdas, which only get a DragFixture*, can reach the
    // protected controls.
    TLabel* Refuser() const { return refuser; }
    TForm* Form() const { return form; }

protected:
    // Every kind is named "Source" and placed at (20, 20) with size 80 x 40. That keeps the
    // expected logs and the middle point the same across kinds. Both combo kinds make a TComboBox
    // and differ only in when its window is made.
    TControl* MakeSource(SourceKind kind)
    {
        TControl* source = nullptr;
        if (kind == Windowless)
            source = new TLabel(form);
        else if (kind == Windowed)
            source = new TPanel(form);
        else if (kind == SystemControl)
            source = new TButton(form);
        else
            source = new TComboBox(form);
        source->SetName("Source");
        source->SetParent(form);
        source->SetBounds(20, 20, 80, 40);
        source->SetCaption("Source");
        // ComboMadeFirst first checks that the form has no window yet. It then asks for the combo
        // box's window, so the form's window gets made inside that request.
        if (kind == ComboMadeFirst) {
            EXPECT_FALSE(form->HandleAllocated());
            static_cast<TWinControl*>(source)->HandleNeeded();
        }
        // Wires the source's start and end reports into the log. OnClick is wired too, so a press
        // that does not become a drag shows up as a click.
        source->OnStartDrag = TStartDragEvent(&log, &DragLog::StartDrag);
        source->OnEndDrag = TEndDragEvent(&log, &DragLog::EndDrag);
        source->OnStartDock = TStartDockEvent(&log, &DragLog::StartDock);
        source->OnEndDock = TEndDragEvent(&log, &DragLog::EndDock);
        source->OnClick = TNotifyEvent(&log, &DragLog::Click);
        return source;
    }
    // Target and Refuser share the same DragOver and DragDrop handlers; DragLog::DragOver tells
    // them apart by name. Target spans (200..300, 20..80) and Refuser spans (200..300, 140..180)
    // in form client coordinates.
    void MakeTargets()
    {
        target = new TPanel(form);
        target->SetName("Target");
        target->SetParent(form);
        target->SetBounds(200, 20, 100, 60);
        refuser = new TLabel(form);
        refuser->SetName("Refuser");
        refuser->SetParent(form);
        // Turns AutoSize off so the label keeps the 100 x 40 bounds set next instead of sizing
        // itself to its text.
        refuser->SetAutoSize(false);
        refuser->SetBounds(200, 140, 100, 40);
        for (TControl* c : {static_cast<TControl*>(target), static_cast<TControl*>(refuser)}) {
            c->OnDragOver = TDragOverEvent(&log, &DragLog::DragOver);
            c->OnDragDrop = TDragDropEvent(&log, &DragLog::DragDrop);
        }
    }
    void ShowForm()
    {
        // Shows the form and pumps, so that windows exist and are on screen before the pointer is
        // moved over them.
        form->Show();
        PumpFor(80);
    }
    // A test that fails midway may leave a drag running with the real left button still down.
    // Releasing it and parking the pointer at (5, 5) keeps that from leaking into the next test.
    void TearDown() override
    {
        if (TDragOperation::Current())
            UserMouseButton(MOUSEEVENTF_LEFTUP);
        PointerTo({5, 5});
        FormFixture::TearDown();
    }
    // The log is shared by every handler wired in MakeSource and MakeTargets.
    DragLog log;
    TPanel* target = nullptr;
    TLabel* refuser = nullptr;
};

class DragFromOneControlToAnother : public DragFixture, public ::testing::WithParamInterface<SourceKind> {};

// dmAutomatic lets a press followed by a move start the drag. The pointer jumps straight from the
// source to Refuser, so Target is not entered on the way.
TEST_P(DragFromOneControlToAnother, DropsOnTheControlThatAcceptsAndTellsTheSource)
{
    TControl* source = MakeSource(GetParam());
    source->SetDragMode(dmAutomatic);
    source->SetDragCursor(crHandPoint);
    MakeTargets();
    ShowForm();

    PointerTo(Middle(source));
    // For the combo kinds, checks that the window under the middle point is a child of the combo
    // box. Without that, the test would not be pressing on the edit part it means to.
    if (GetParam() == ComboEditPart || GetParam() == ComboMadeFirst) {
        HWND combo = static_cast<TWinControl*>(source)->Handle();
        HWND pressed = WindowFromPoint(POINT{Middle(source).X, Middle(source).Y});
        ASSERT_TRUE(pressed != combo && GetParent(pressed) == combo) << "the press is on the edit part";
    }
    UserMouseButton(MOUSEEVENTF_LEFTDOWN);
    // Right after the press the pointer has not moved, so the drag threshold is not yet passed.
    EXPECT_FALSE(source->Dragging()) << "a press alone is no drag yet";
    PointerTo(Middle(refuser));
    ASSERT_TRUE(source->Dragging());
    // Refuser set accept to false, so the no-drop cursor shows instead of the source's DragCursor.
    EXPECT_EQ(GetCursor(), CursorHandleOf(crNoDrop)) << "the refusing label's answer shows";
    PointerTo(Middle(target));
    EXPECT_EQ(GetCursor(), CursorHandleOf(crHandPoint)) << "the source's DragCursor over a control that accepts";
    UserMouseButton(MOUSEEVENTF_LEFTUP);

    EXPECT_FALSE(TDragOperation::Current());
    const std::vector<std::string> expected{"start Source", "Refuser enter", "Refuser leave",
                                            "Target enter", "drop on Target", "end Source at Target"};
    // Refuser reports enter and leave, Target reports enter, and then the release drops on Target.
    // No "Target leave" appears before the drop.
    EXPECT_EQ(log.events, expected);
    EXPECT_GT(log.moves, 0);
    EXPECT_EQ(log.sourceSeen, source) << "the source control is the drag's source";
    // The capture taken for the drag must be given back once it ends.
    EXPECT_EQ(GetCapture(), nullptr);
}

// The name generator reuses PrintTo, so test names are the enum names, such as
// "Sources/...Windowless".
INSTANTIATE_TEST_SUITE_P(Sources, DragFromOneControlToAnother,
                         ::testing::Values(Windowless, Windowed, SystemControl, ComboEditPart, ComboMadeFirst),
                         [](const ::testing::TestParamInfo<SourceKind>& info) {
                             std::ostringstream name;
                             PrintTo(info.param, &name);
                             return name.str();
                         });

// A one-pixel diagonal move stays within the drag threshold, so the release is logged as a click
// and no drag starts.
TEST_F(DragFixture, APressAndReleaseWithinTheThresholdIsAClick)
{
    TControl* source = MakeSource(Windowed);
    source->SetDragMode(dmAutomatic);
    ShowForm();
    const TPoint p = Middle(source);
    PointerTo(p);
    UserMouseButton(MOUSEEVENTF_LEFTDOWN);
    PointerTo({p.X + 1, p.Y + 1});
    UserMouseButton(MOUSEEVENTF_LEFTUP);
    EXPECT_EQ(log.events, std::vector<std::string>{"click Source"});
    EXPECT_FALSE(TDragOperation::Current());
}

// The source keeps its default drag mode here, so the press alone starts nothing. BeginDrag(true)
// starts the drag at once, with no threshold move needed.
TEST_F(DragFixture, BeginDragFromCodeStartsAtOnce)
{
    TControl* source = MakeSource(Windowed);
    MakeTargets();
    ShowForm();
    PointerTo(Middle(source));
    UserMouseButton(MOUSEEVENTF_LEFTDOWN);
    EXPECT_FALSE(TDragOperation::Current()) << "dmManual: a press does not drag";
    source->BeginDrag(true);
    EXPECT_TRUE(source->Dragging());
    PointerTo(Middle(target));
    UserMouseButton(MOUSEEVENTF_LEFTUP);
    EXPECT_EQ(log.events.back(), "end Source at Target");
}

// Each way a drag ends without a drop.
struct CancelCase {
    const char* name;
    std::function<void(DragFixture*)> end;
    std::vector<std::string> expected;
};

void PrintTo(const CancelCase& c, std::ostream* os) { *os << c.name; }

class CancelledDrag : public DragFixture, public ::testing::WithParamInterface<CancelCase> {};

// Every case starts from a drag that is over Target, so each expected log begins with "start
// Source", "Target enter". The press and release at the end run once the drag is gone, to show a
// fresh press is handled.
TEST_P(CancelledDrag, DropsNothingAndTellsTheSourceOfNoTarget)
{
    TControl* source = MakeSource(Windowed);
    source->SetDragMode(dmAutomatic);
    MakeTargets();
    ShowForm();
    PointerTo(Middle(source));
    UserMouseButton(MOUSEEVENTF_LEFTDOWN);
    PointerTo(Middle(target));
    ASSERT_TRUE(source->Dragging());
    GetParam().end(this);
    EXPECT_FALSE(TDragOperation::Current());
    EXPECT_EQ(log.events, GetParam().expected);
    EXPECT_EQ(GetCapture(), nullptr);
    // The next press starts afresh.
    PointerTo(Middle(source));
    UserMouseButton(MOUSEEVENTF_LEFTDOWN);
    UserMouseButton(MOUSEEVENTF_LEFTUP);
}

// Each way ends with a left-button release so the real button does not stay down. For Escape, the
// pump lets the key be handled before that release.
const CancelCase cancelCases[] = {
    {"Escape",
     [](DragFixture*) {
         UserKey(VK_ESCAPE);
         PumpFor(60);
         UserMouseButton(MOUSEEVENTF_LEFTUP);
     },
     {"start Source", "Target enter", "Target leave", "end Source at none"}},
    {"the right button",
     [](DragFixture*) {
         // A right-button press during the drag cancels it, so the left release after it drops
         // nothing.
         UserMouseButton(MOUSEEVENTF_RIGHTDOWN);
         UserMouseButton(MOUSEEVENTF_RIGHTUP);
         UserMouseButton(MOUSEEVENTF_LEFTUP);
     },
     {"start Source", "Target enter", "Target leave", "end Source at none"}},
    {"a drop on a control that refuses",
     [](DragFixture* f) {
         // Refuser is entered but never told of a leave or a drop. The release over it ends the
         // drag with no target.
         PointerTo(Middle(f->Refuser()));
         UserMouseButton(MOUSEEVENTF_LEFTUP);
     },
     {"start Source", "Target enter", "Target leave", "Refuser enter", "end Source at none"}},
    {"a drop where no one listens",
     [](DragFixture* f) {
         // Form point (150, 250) lies outside both Target and Refuser, so no control with a drop
         // handler is under the release.
         PointerTo(f->Form()->ClientToScreen({150, 250}));
         UserMouseButton(MOUSEEVENTF_LEFTUP);
     },
     {"start Source", "Target enter", "Target leave", "end Source at none"}},
    {"EndDrag(false) from code",
     [](DragFixture* f) {
         // Finds the source by its fixed name "Source" because the lambda only gets the fixture.
         static_cast<TControl*>(f->Form()->FindComponent("Source"))->EndDrag(false);
         UserMouseButton(MOUSEEVENTF_LEFTUP);
     },
     {"start Source", "Target enter", "Target leave", "end Source at none"}},
};

// No name generator is given here, so gtest numbers these instances; PrintTo still names the value
// in messages.
INSTANTIATE_TEST_SUITE_P(Ways, CancelledDrag, ::testing::ValuesIn(cancelCases));

// A handler of the press may take the mouse (a box or a menu it opens
// does): the release then never reaches the source. The press is over all
// the same: moving over the source without the button starts no drag, and
// the next press on another control drags that one.
TEST_F(DragFixture, APressWhoseReleaseGoesElsewhereLeavesNoDragWaiting)
{
    // Target is made draggable too, and its start is logged. That lets the second half tell which
    // control the next press drags.
    TControl* source = MakeSource(Windowed);
    source->SetDragMode(dmAutomatic);
    MakeTargets();
    target->SetDragMode(dmAutomatic);
    target->OnStartDrag = TStartDragEvent(&log, &DragLog::StartDrag);
    struct Taker {
        HWND window;
        // Takes the capture for the form in the source's OnMouseDown, so the release goes to the
        // form and not to the source.
        void Down(TObject*, TMouseButton, TShiftState, int, int) { SetCapture(window); }
    } taker{nullptr};
    source->OnMouseDown = TMouseEvent(&taker, &Taker::Down);
    ShowForm();
    // Set only after ShowForm, once the form's window exists.
    taker.window = form->Handle();
    const TPoint p = Middle(source);
    PointerTo(p);
    UserMouseButton(MOUSEEVENTF_LEFTDOWN);
    UserMouseButton(MOUSEEVENTF_LEFTUP);
    ReleaseCapture();
    // Three moves of (6, 3) each carry the pointer 18 x 9 pixels with no button down. That would
    // pass a drag threshold if a press were still pending.
    for (int step = 1; step <= 3; ++step)
        PointerTo({p.X + 6 * step, p.Y + 3 * step});
    EXPECT_FALSE(source->Dragging()) << "a move without the button drags nothing";

    PointerTo(Middle(target));
    UserMouseButton(MOUSEEVENTF_LEFTDOWN);
    PointerTo(Middle(refuser));
    EXPECT_TRUE(target->Dragging()) << "the next press drags its own control";
    UserMouseButton(MOUSEEVENTF_LEFTUP);
    // Target is the drag's source here, so it logs no enter. The release over Refuser is refused,
    // and Target has no OnEndDrag, so nothing follows "Refuser enter".
    EXPECT_EQ(log.events, (std::vector<std::string>{"start Target", "Refuser enter"}));
    EXPECT_FALSE(TDragOperation::Current());
}

// Freer replaces the log's drop handler, so "drop on Target" never appears. The source is deleted
// inside that handler, and its end report must not be delivered.
TEST_F(DragFixture, ASourceFreedByTheDropHandlerEndsTheDragQuietly)
{
    TControl* source = MakeSource(Windowed);
    source->SetDragMode(dmAutomatic);
    MakeTargets();
    struct Freer {
        TControl* source;
        void Drop(TObject*, TObject*, int, int) { delete source; }
    } freer{source};
    target->OnDragDrop = TDragDropEvent(&freer, &Freer::Drop);
    ShowForm();
    PointerTo(Middle(source));
    UserMouseButton(MOUSEEVENTF_LEFTDOWN);
    PointerTo(Middle(target));
    UserMouseButton(MOUSEEVENTF_LEFTUP);
    EXPECT_EQ(form->FindComponent("Source"), nullptr);
    EXPECT_EQ(log.events, (std::vector<std::string>{"start Source", "Target enter"})) << "no end report to a freed source";
    EXPECT_FALSE(TDragOperation::Current());
}

// A box the program opens from a report of the drag's end (a question
// about the drop): the drag has let go of the mouse and Escape belongs to
// the box, whose Cancel button ends it.
struct EndBox {
    // Owner of each box. results gets one ShowModal result per opened box, so the test can see how
    // many opened and how each closed.
    TForm* owner = nullptr;
    std::vector<TModalResult> results;
    // Builds a modal form whose Cancel button has Cancel set, so Escape presses it and gives
    // mrCancel. A timer sends that Escape once the box runs. The unique_ptr destroys the box when
    // Ask returns.
    void Ask()
    {
        auto dialog = std::make_unique<TForm>(owner);
        auto* cancel = new TButton(dialog.get());
        cancel->SetParent(dialog.get());
        cancel->SetCancel(true);
        cancel->SetModalResult(mrCancel);
        auto* escape = new TTimer(dialog.get());
        escape->SetInterval(50);
        escape->OnTimer = TNotifyEvent(this, &EndBox::PressEscape);
        // The box ends anyway, so that a swallowed Escape fails the test
        // instead of hanging it.
        auto* giveUp = new TTimer(dialog.get());
        // After 1500, GiveUp closes the box with mrAbort. A swallowed Escape then shows up as
        // mrAbort in results instead of hanging the test.
        giveUp->SetInterval(1500);
        giveUp->OnTimer = TNotifyEvent(this, &EndBox::GiveUp);
        // Kept only while the box runs, so GiveUp can reach it. It is cleared once ShowModal
        // returns.
        dialog_ = dialog.get();
        results.push_back(dialog->ShowModal());
        dialog_ = nullptr;
    }
    void PressEscape(TObject* timer)
    {
        // Disables the timer before pressing, so Escape is sent exactly once.
        static_cast<TTimer*>(timer)->SetEnabled(false);
        UserKey(VK_ESCAPE);
    }
    void GiveUp(TObject*) { dialog_->SetModalResult(mrAbort); }
    // Drop and End only adapt Ask to the drop and end-report signatures.
    void Drop(TObject*, TObject*, int, int) { Ask(); }
    void End(TObject*, TObject*, int, int) { Ask(); }

private:
    TForm* dialog_ = nullptr;
};

struct EndBoxCase {
    const char* name;
    // dkDock makes the source's drag a dock drag, which is needed for the float case.
    TDragKind kind;
    // Gives the handlers that open the box and ends the drag.
    std::function<void(DragFixture*, TControl* source, EndBox&)> run;
};

void PrintTo(const EndBoxCase& c, std::ostream* os) { *os << c.name; }

class BoxAtTheEndOfADrag : public DragFixture, public ::testing::WithParamInterface<EndBoxCase> {
public:
    // Exposes the protected target to the case lambdas, which get only a DragFixture*.
    TPanel* Target() const { return target; }
};

// Exactly one mrCancel shows the box opened once and closed through its Cancel button by Escape.
// The drag must not have taken that Escape first, and GiveUp must not have fired.
TEST_P(BoxAtTheEndOfADrag, TakesEscapeForItself)
{
    TControl* source = MakeSource(Windowed);
    source->SetDragMode(dmAutomatic);
    source->SetDragKind(GetParam().kind);
    MakeTargets();
    ShowForm();
    EndBox box;
    box.owner = form;
    PointerTo(Middle(source));
    UserMouseButton(MOUSEEVENTF_LEFTDOWN);
    PointerTo(Middle(target));
    ASSERT_TRUE(source->Dragging());
    GetParam().run(this, source, box);
    EXPECT_EQ(box.results, std::vector<TModalResult>{mrCancel});
    EXPECT_FALSE(TDragOperation::Current());
}

INSTANTIATE_TEST_SUITE_P(Reports, BoxAtTheEndOfADrag, ::testing::Values(
    EndBoxCase{"OnDragDropOfTheTarget", dkDrag,
               [](DragFixture* f, TControl*, EndBox& box) {
                   // Replaces the log's drop handler with one that opens the box from inside the
                   // drop.
                   static_cast<BoxAtTheEndOfADrag*>(f)->Target()->OnDragDrop = TDragDropEvent(&box, &EndBox::Drop);
                   UserMouseButton(MOUSEEVENTF_LEFTUP);
               }},
    EndBoxCase{"OnEndDragOfACancelledDrag", dkDrag,
               [](DragFixture*, TControl* source, EndBox& box) {
                   // Escape cancels the drag, and its OnEndDrag opens the box. The box's own
                   // Escape then comes from its timer.
                   source->OnEndDrag = TEndDragEvent(&box, &EndBox::End);
                   UserKey(VK_ESCAPE);
                   PumpFor(60);
                   UserMouseButton(MOUSEEVENTF_LEFTUP);
               }},
    EndBoxCase{"OnEndDockOfAFloat", dkDock,
               [](DragFixture* f, TControl* source, EndBox& box) {
                   // A dock drag released on the bare form floats the control, and OnEndDock opens
                   // the box.
                   source->OnEndDock = TEndDragEvent(&box, &EndBox::End);
                   PointerTo(f->Form()->ClientToScreen({150, 250}));
                   UserMouseButton(MOUSEEVENTF_LEFTUP);
               }}),
    [](const ::testing::TestParamInfo<EndBoxCase>& info) { return std::string(info.param.name); });

// ---- docking -----------------------------------------------------------------------------------

// A 60 x 30 panel at (20, 20) dragged to dock; a dock site of 200 x 120 at
// (180, 20) laid out by the dock manager.
class DockFixture : public DragFixture {
protected:
    // The dockee is the fixture's "Source" reshaped to 60 x 30 and set to dock. The form is shown
    // here, so each docking test starts with the windows on screen.
    void SetUp() override
    {
        DragFixture::SetUp();
        dockee = static_cast<TPanel*>(MakeSource(Windowed));
        dockee->SetBounds(20, 20, 60, 30);
        dockee->SetDragMode(dmAutomatic);
        dockee->SetDragKind(dkDock);
        site = new TPanel(form);
        site->SetName("Site");
        site->SetParent(form);
        site->SetBounds(180, 20, 200, 120);
        site->SetDockSite(true);
        site->SetUseDockManager(true);
        site->OnDockDrop = TDockDropEvent(&log, &DragLog::DockDrop);
        ShowForm();
    }
    // Presses on the dockee 10 pixels in from its top-left and lets go at
    // the screen point.
    void DragTo(const TPoint& screen)
    {
        // The press is at the dockee's client (10, 10), followed by a single jump and a release. A
        // floating dockee therefore ends with its client (10, 10) at the drop point.
        PointerTo(dockee->ClientToScreen({10, 10}));
        UserMouseButton(MOUSEEVENTF_LEFTDOWN);
        PointerTo(screen);
        UserMouseButton(MOUSEEVENTF_LEFTUP);
    }
    TPanel* dockee = nullptr;
    TPanel* site = nullptr;
};

// inSite is a client point of the 200 x 120 site. bounds is where the dockee should end up in the
// site.
struct DockCase {
    const char* name;
    TPoint inSite;
    TRect bounds;
};

void PrintTo(const DockCase& c, std::ostream* os) { *os << c.name; }

class DockingByZone : public DockFixture, public ::testing::WithParamInterface<DockCase> {};

TEST_P(DockingByZone, TakesThePartOfTheSiteByTheEdgeItIsDroppedAt)
{
    DragTo(site->ClientToScreen(GetParam().inSite));
    EXPECT_EQ(dockee->Parent(), site);
    EXPECT_FALSE(dockee->Floating());
    EXPECT_EQ(dockee->BoundsRect(), GetParam().bounds);
    ASSERT_EQ(site->DockClientCount(), 1);
    EXPECT_EQ(site->DockClients(0), dockee);
    const std::vector<std::string> expected{"start dock Source", "docked in Site", "end dock Source at Site"};
    EXPECT_EQ(log.events, expected);
}

// Points near an edge pick that edge. Top at y 10 gives a 200-wide strip of the dockee's 30
// height. Bottom at y 112 gives 90..120. Left at x 5 gives a 60-wide column. Right at x 195 gives
// 140..200. The middle fills the site.
INSTANTIATE_TEST_SUITE_P(Zones, DockingByZone, ::testing::Values(
    DockCase{"top", {100, 10}, {0, 0, 200, 30}},
    DockCase{"bottom", {100, 112}, {0, 90, 200, 120}},
    DockCase{"left", {5, 60}, {0, 0, 60, 120}},
    DockCase{"right", {195, 60}, {140, 0, 200, 120}},
    DockCase{"middle", {100, 60}, {0, 0, 200, 120}}));

// The dockee docks at the top first (0..30). The second panel then docks at the left, 50 wide from
// y 30 to 120. Shrinking the site to 160 x 100 gives widths of 160 and heights that end at 100.
TEST_F(DockFixture, DockedControlsShareTheSiteAsAlignWouldAndFollowItsSize)
{
    auto* second = new TPanel(form);
    second->SetName("Second");
    second->SetParent(form);
    second->SetBounds(20, 200, 50, 40);
    second->SetDragMode(dmAutomatic);
    second->SetDragKind(dkDock);
    DragTo(site->ClientToScreen({100, 10}));
    PointerTo(second->ClientToScreen({10, 10}));
    UserMouseButton(MOUSEEVENTF_LEFTDOWN);
    PointerTo(site->ClientToScreen({5, 80}));
    UserMouseButton(MOUSEEVENTF_LEFTUP);
    EXPECT_EQ(dockee->BoundsRect(), TRect(0, 0, 200, 30)) << "the top one first";
    EXPECT_EQ(second->BoundsRect(), TRect(0, 30, 50, 120)) << "then the left one, below it";
    site->SetBounds(180, 20, 160, 100);
    EXPECT_EQ(dockee->BoundsRect(), TRect(0, 0, 160, 30));
    EXPECT_EQ(second->BoundsRect(), TRect(0, 30, 50, 100));
    // Taken away, the other keeps its place in the layout.
    dockee->SetParent(form);
    EXPECT_EQ(site->DockClientCount(), 1);
    EXPECT_EQ(second->BoundsRect(), TRect(0, 0, 50, 100));
}

// Without the dock manager, the dockee's client (10, 10) lands on site point (100, 60). Its
// top-left is therefore at (90, 50).
TEST_F(DockFixture, WithoutTheDockManagerTheControlStaysWhereItIsDropped)
{
    site->SetUseDockManager(false);
    DragTo(site->ClientToScreen({100, 60}));
    EXPECT_EQ(dockee->Parent(), site);
    EXPECT_EQ(dockee->BoundsRect(), Bounds(90, 50, 60, 30));
}

// OnDockOver answering false gives the no-drop cursor. The dockee stays on the form at (20, 20),
// and the end report has no target.
TEST_F(DockFixture, ASiteThatRefusesIsNotDockedInto)
{
    struct Refusing {
        void Over(TObject*, TDragDockObject*, int, int, TDragState, bool& accept) { accept = false; }
    } refusing;
    site->OnDockOver = TDockOverEvent(&refusing, &Refusing::Over);
    PointerTo(dockee->ClientToScreen({10, 10}));
    UserMouseButton(MOUSEEVENTF_LEFTDOWN);
    PointerTo(site->ClientToScreen({100, 60}));
    EXPECT_EQ(GetCursor(), CursorHandleOf(crNoDrop));
    UserMouseButton(MOUSEEVENTF_LEFTUP);
    EXPECT_EQ(dockee->Parent(), form);
    EXPECT_EQ(dockee->BoundsRect(), Bounds(20, 20, 60, 30));
    EXPECT_EQ(log.events.back(), "end dock Source at none");
}

// A site's two questions: whether a control may dock there at all, and
// whether a docked control may leave.
TEST_F(DockFixture, ASiteMayPassItselfOverOrKeepItsDockedControl)
{
    struct Site {
        bool canDock = true;
        bool allowLeave = true;
        TControl* asked = nullptr;
        // Starts non-null, so the check for nullptr later shows UnDock was called and passed no
        // new site.
        TWinControl* newTarget = reinterpret_cast<TWinControl*>(1);
        void Info(TObject*, TControl* client, TRect&, TPoint, bool& canDockHere)
        {
            asked = client;
            canDockHere = canDock;
        }
        void UnDock(TObject*, TControl*, TWinControl* target, bool& allow)
        {
            newTarget = target;
            allow = allowLeave;
        }
    } answers;
    site->OnGetSiteInfo = TGetSiteInfoEvent(&answers, &Site::Info);
    site->OnUnDock = TUnDockEvent(&answers, &Site::UnDock);

    // With canDock false, the site is skipped and the release floats the dockee near site point
    // (100, 60).
    answers.canDock = false;
    DragTo(site->ClientToScreen({100, 60}));
    EXPECT_EQ(answers.asked, dockee);
    ASSERT_TRUE(dockee->Floating()) << "passed over, the site is no site: the control floats";

    // Floating where it was let go, over the site: dragged to a part of the
    // site its window does not cover.
    answers.canDock = true;
    // The floating window now covers the site around (100, 60), so the drop goes to (30, 110), a
    // spot it leaves uncovered.
    DragTo(site->ClientToScreen({30, 110}));
    ASSERT_EQ(dockee->Parent(), site);

    // With allowLeave false, dragging off to bare form space asks UnDock with a null target and is
    // refused. The dockee stays in the site.
    answers.allowLeave = false;
    DragTo(form->ClientToScreen({60, 220}));
    EXPECT_EQ(answers.newTarget, nullptr) << "asked before floating";
    EXPECT_EQ(dockee->Parent(), site) << "kept";
    EXPECT_EQ(log.events.back(), "end dock Source at none");

    // A second press at the same spot at once would be a double click,
    // which starts no drag.
    answers.allowLeave = true;
    // Waits longer than the double-click time so the next press at the same spot is a new single
    // press.
    PumpFor(GetDoubleClickTime() + 50);
    DragTo(form->ClientToScreen({60, 220}));
    EXPECT_TRUE(dockee->Floating());
    EXPECT_EQ(site->DockClientCount(), 0);
}

TEST_F(DockFixture, DroppedOutsideAnySiteItFloatsInAToolWindowAndDocksBack)
{
    const TPoint drop = form->ClientToScreen({60, 200});
    DragTo(drop);
    ASSERT_TRUE(dockee->Floating());
    auto* host = dynamic_cast<TCustomDockForm*>(dockee->Parent());
    ASSERT_TRUE(host);
    EXPECT_TRUE(IsWindowVisible(host->Handle()));
    EXPECT_TRUE(GetWindowLongW(host->Handle(), GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
    // DragTo pressed at the dockee's client (10, 10), so that point sits exactly at the drop in
    // the floating window.
    EXPECT_EQ(dockee->ClientToScreen({10, 10}), drop) << "the control lies where it was let go";
    EXPECT_EQ(dockee->BoundsRect(), host->ClientRect()) << "it fills its window";
    EXPECT_GE(dockee->Width(), 60);
    EXPECT_EQ(log.events.back(), "end dock Source at none");

    // Dragged by its floating window's content to another place: the same window moves.
    const TPoint further = form->ClientToScreen({120, 220});
    // Pressing on the floating dockee moves its window rather than opening a second one.
    DragTo(further);
    EXPECT_EQ(dockee->Parent(), host);
    EXPECT_EQ(dockee->ClientToScreen({10, 10}), further);

    DragTo(site->ClientToScreen({100, 60}));
    EXPECT_EQ(dockee->Parent(), site);
    EXPECT_FALSE(dockee->Floating());
    // The empty tool window is searched for among the form's components, so this wait finishes
    // only once no TCustomDockForm is left there.
    ASSERT_TRUE(PumpUntil([&] {
        for (int i = 0; i < form->ComponentCount(); ++i)
            if (dynamic_cast<TCustomDockForm*>(form->Components(i)))
                return false;
        return true;
    })) << "the empty tool window goes";
}

// Docked from code without a site, a control floats where it stands: a
// docked one leaves its site, a floating one keeps its window.
TEST_F(DockFixture, ManualDockWithoutASiteFloatsTheControlWhereItStands)
{
    // Docks at the top first. The first round then floats the dockee from the site, and the second
    // round calls ManualDock(nullptr) on a control that is already floating.
    dockee->ManualDock(site, dzTop);
    ASSERT_EQ(site->DockClientCount(), 1);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        const TPoint before = dockee->ClientToScreen({0, 0});
        dockee->ManualDock(nullptr);
        ASSERT_TRUE(dockee->Floating());
        EXPECT_EQ(site->DockClientCount(), 0);
        EXPECT_EQ(dockee->Align(), alNone);
        EXPECT_TRUE(IsWindowVisible(static_cast<TWinControl*>(dockee->Parent())->Handle()));
        // Screen position of client (0, 0) is unchanged in both rounds, so floating does not move
        // the control.
        EXPECT_EQ(dockee->ClientToScreen({0, 0}), before);
    }
}

// A floating window closed by its X button hides with its control; showing
// the control, either way, brings the window back with the control in it
// where it was, and hiding the control hides the window again.
struct ReshowCase {
    const char* name;
    void (*show)(TControl* control);
};

void PrintTo(const ReshowCase& c, std::ostream* os) { *os << c.name; }

class ClosedFloatingWindow : public DockFixture, public ::testing::WithParamInterface<ReshowCase> {};

TEST_P(ClosedFloatingWindow, ComesBackWhenItsControlShows)
{
    const TPoint drop = form->ClientToScreen({60, 200});
    DragTo(drop);
    ASSERT_TRUE(dockee->Floating());
    auto* host = dynamic_cast<TCustomDockForm*>(dockee->Parent());
    ASSERT_TRUE(host);
    HWND hostWindow = host->Handle();
    // Sends the close command the X button would send. The window must survive, hidden, with the
    // dockee hidden too.
    SendMessageW(hostWindow, WM_SYSCOMMAND, SC_CLOSE, 0);
    PumpFor(40);
    ASSERT_TRUE(IsWindow(hostWindow)) << "closing hides the window; it is not freed";
    EXPECT_FALSE(IsWindowVisible(hostWindow));
    EXPECT_FALSE(dockee->Visible()) << "the control went with its window";

    GetParam().show(dockee);
    PumpFor(40);
    EXPECT_EQ(dockee->Parent(), host);
    EXPECT_TRUE(dockee->Floating());
    EXPECT_TRUE(IsWindowVisible(hostWindow));
    EXPECT_TRUE(IsWindowVisible(dockee->Handle()));
    // Reshowing restores the same window at the same place, with the dockee's client (10, 10)
    // still at the drop point.
    EXPECT_EQ(dockee->ClientToScreen({10, 10}), drop) << "where it was let go";

    dockee->Hide();
    PumpFor(40);
    EXPECT_FALSE(IsWindowVisible(hostWindow)) << "no empty window is left showing";
}

INSTANTIATE_TEST_SUITE_P(Ways, ClosedFloatingWindow, ::testing::Values(
    ReshowCase{"Show", [](TControl* control) { control->Show(); }},
    ReshowCase{"VisibleTrue", [](TControl* control) { control->SetVisible(true); }}),
    [](const ::testing::TestParamInfo<ReshowCase>& info) { return std::string(info.param.name); });

TEST_F(DockFixture, FreeingAFloatingControlTakesItsWindowAlong)
{
    DragTo(form->ClientToScreen({60, 200}));
    ASSERT_TRUE(dockee->Floating());
    HWND hostWindow = static_cast<TWinControl*>(dockee->Parent())->Handle();
    // Deleting the floating control must destroy its host window too. The wait passes once the
    // handle is no longer a window.
    delete dockee;
    ASSERT_TRUE(PumpUntil([&] { return !IsWindow(hostWindow); }));
}

TEST(DragNames, AreReadFromAFormDescription)
{
    // Properties come from the text as a form description, including dock and drag properties
    // given by their enum names.
    const char* text = R"(object F: TForm
  object P: TPanel
    DragCursor = crHandPoint
    DragKind = dkDock
    DragMode = dmAutomatic
    DockSite = True
    UseDockManager = True
  end
  object L: TLabel
    DragMode = dmAutomatic
  end
end)";
    TForm form(nullptr);
    ReadForm(&form, text);
    auto* panel = static_cast<TPanel*>(form.FindComponent("P"));
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->DragCursor(), crHandPoint);
    EXPECT_EQ(panel->DragKind(), dkDock);
    EXPECT_EQ(panel->DragMode(), dmAutomatic);
    EXPECT_TRUE(panel->DockSite());
    EXPECT_TRUE(panel->UseDockManager());
    EXPECT_EQ(static_cast<TControl*>(form.FindComponent("L"))->DragMode(), dmAutomatic);
    // GetPropInfo finds each event by name. That shows the drag events are published on the label
    // and the dock-site events on the panel.
    for (const char* name : {"OnStartDrag", "OnDragOver", "OnDragDrop", "OnEndDrag", "OnStartDock", "OnEndDock"})
        EXPECT_TRUE(GetPropInfo(form.FindComponent("L"), name)) << name;
    for (const char* name : {"OnDockOver", "OnDockDrop", "OnUnDock", "OnGetSiteInfo"})
        EXPECT_TRUE(GetPropInfo(panel, name)) << name;
}

// Docked by the dock manager, controls take the Align of their edges and
// the site's align layout places them: top, bottom, left, right, then the
// rest, each edge's strips in docking order, with the site's own aligned
// children among them.
TEST_F(DockFixture, TheDockManagerPlacesByAlignInDockingOrder)
{
    struct Docked {
        TDockZone zone;
        int width, height;
        TAlign align;
        TRect bounds;
    };
    // Rows dock in this order. Tops come first, stacked 0..20 then 20..35. The own bottom strip
    // takes 100..120. Left (30 wide) and right (25 wide) span 35..100. The client fills the rest,
    // 30..175 by 35..100. Width and height matter only where the edge keeps them.
    const std::vector<Docked> table{
        {dzClient, 10, 10, alClient, TRect(30, 35, 175, 100)},
        {dzLeft, 30, 5, alLeft, TRect(0, 35, 30, 100)},
        {dzTop, 5, 20, alTop, TRect(0, 0, 200, 20)},
        {dzRight, 25, 5, alRight, TRect(175, 35, 200, 100)},
        {dzTop, 5, 15, alTop, TRect(0, 20, 200, 35)},
    };
    // A strip the program aligned itself, below every docked one.
    auto* own = new TPanel(form);
    own->SetParent(site);
    own->SetHeight(20);
    own->SetAlign(alBottom);
    std::vector<TPanel*> panels;
    for (const Docked& d : table) {
        auto* panel = new TPanel(form);
        panel->SetParent(form);
        // Each comes from farther up and left than the one before, the
        // last from above the form.
        const int from = 40 - 20 * static_cast<int>(panels.size());
        panel->SetBounds(from, from, d.width, d.height);
        panel->ManualDock(site, d.zone);
        panels.push_back(panel);
    }
    for (std::size_t i = 0; i < table.size(); ++i) {
        EXPECT_EQ(panels[i]->Align(), table[i].align) << i;
        EXPECT_EQ(panels[i]->BoundsRect(), table[i].bounds) << i;
    }
    EXPECT_EQ(own->BoundsRect(), TRect(0, 100, 200, 120));

    // Without the dock manager they all keep their places and lose their Align;
    // taken off the site, a docked control leaves its Align there.
    site->SetUseDockManager(false);
    for (std::size_t i = 0; i < table.size(); ++i) {
        EXPECT_EQ(panels[i]->Align(), alNone) << i;
        EXPECT_EQ(panels[i]->BoundsRect(), table[i].bounds) << i;
    }
    site->SetUseDockManager(true);
    EXPECT_EQ(panels[2]->Align(), alTop);
    // Taking the first top strip off the site clears its Align. The second top strip, 15 high,
    // moves up to y 0.
    panels[2]->SetParent(form);
    EXPECT_EQ(panels[2]->Align(), alNone);
    EXPECT_EQ(panels[4]->BoundsRect(), TRect(0, 0, 200, 15)) << "the other top strip moves up";
}

}  // namespace
