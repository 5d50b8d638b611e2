// Every extra control and class-library control, freed by the program
// inside one of its events: the handler deletes the control, as a program
// does that closes the page the control lies on or drops a control on its
// click. Freed memory is filled with a pattern and kept
// (FreedMemoryWatch): a control that touches itself after the call writes
// into it, or jumps through it and crashes. A new control or event joins
// the table by one row; the class library's controls have theirs (a
// form's OnHide, a toolbar's drawing events, OnCanResize and
// OnConstrainedResize, the framed rich edit's wheel).
// Where the object after the call only reads itself, the watch sees
// nothing, and the table has no row: the URL label's enter, the image's
// release and its leave at a click (the fill reads as a control being
// destroyed, and the code stops); a pop-up menu freed by its OnPopup,
// which then read only its handle, a fill that no menu has; the image's
// OnPictureChanged, after which the image and its picture only return,
// the picture at most reading its graphic back. A form freed by OnHide
// then reads only its handle to hide its window; its row fails by what
// comes after, the parent it tells.
#include <windows.h>

#include "ExtCtrls.h"
#include "FreedMemoryWatch.h"
#include "ImImage.h"
#include "ImPanel.h"
#include "KvRichEdit.h"
#include "StdCtrls.h"
#include "TamrikPanel.h"
#include "ToolWin.h"
#include "ValidateEdit.h"

#include "ControlsTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// The program: its handlers free the control they are bound to, once.
struct Freer {
    TComponent* victim = nullptr;
    bool freed = false;
    void Free()
    {
        if (!victim)
            return;
        TComponent* gone = victim;
        victim = nullptr;
        delete gone;
        freed = true;
    }
    void Notify(TObject*) { Free(); }
    void Move(TObject*, TShiftState, int, int) { Free(); }
    void Status(TObject*, int, int) { Free(); }
    void Draw(TObject*, TCanvas*, TRect&, int, int&) { Free(); }
    void CanResize(TObject*, int&, int&, bool&) { Free(); }
    void Constrain(TObject*, int&, int&, int&, int&) { Free(); }
    void Wheel(TObject*, TShiftState, int, TPoint, bool&) { Free(); }
    void BarDraw(TToolBar*, const TRect&, bool&) { Free(); }
    void ButtonDraw(TToolBar*, TToolButton*, TCustomDrawState, bool&) { Free(); }
    TNotifyEvent OnNotify() { return TNotifyEvent(this, &Freer::Notify); }
};

LPARAM At(int x, int y) { return MAKELPARAM(x, y); }

// Sends a message to a windowed control's window, or performs it on a
// window-less one.
void Send(TControl* control, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0)
{
    if (auto* windowed = dynamic_cast<TWinControl*>(control))
        SendMessageW(windowed->Handle(), msg, wParam, lParam);
    else
        control->Perform(msg, wParam, lParam);
}

void Press(TControl* control) { Send(control, WM_LBUTTONDOWN, MK_LBUTTON, At(5, 5)); }
void Release(TControl* control) { Send(control, WM_LBUTTONUP, 0, At(5, 5)); }
void Click(TControl* control)
{
    Press(control);
    Release(control);
}

struct Row {
    const char* name;
    // Makes the control on the form, shown.
    std::function<TControl*(TForm*)> make;
    // Before the handler is bound (the pointer entered, a press).
    std::function<void(TControl*)> before;
    // Binds the freeing handler to the event.
    std::function<void(TControl*, Freer&)> bind;
    // The action that raises the event.
    std::function<void(TControl*)> act;
};

template <class T>
std::function<TControl*(TForm*)> Make(int width = 60, int height = 30)
{
    return [width, height](TForm* form) -> TControl* {
        auto* control = new T(form);
        control->SetParent(form);
        control->SetBounds(10, 10, width, height);
        return control;
    };
}

// A toolbar with a button, so that both its drawing events come.
TControl* MakeToolBar(TForm* form)
{
    auto* bar = new TToolBar(form);
    bar->SetBounds(0, 0, 200, 30);
    bar->SetParent(form);
    auto* button = new TToolButton(bar);
    button->SetCaption("B");
    button->SetParent(bar);
    return bar;
}

// A second form, shown, owned by nothing: the program frees it.
TControl* MakeForm(TForm*)
{
    auto* other = new TForm(nullptr);
    other->SetBounds(300, 10, 120, 80);
    other->Show();
    return other;
}

void Nothing(TControl*) {}
void Enter(TControl* control) { control->Perform(CM_MOUSEENTER); }
HWND InnerEdit(TControl* control) { return static_cast<TValidateEdit*>(control)->InplaceEdit()->Handle(); }

template <class T>
T* As(TControl* control)
{
    return static_cast<T*>(control);
}

const Row rows[] = {
    {"image, status changed at the enter", Make<TImImage>(), Nothing,
     [](TControl* c, Freer& f) { As<TImImage>(c)->OnImStatusChanged = TImStatusChangedEvent(&f, &Freer::Status); },
     Enter},
    {"image, status changed at the press", Make<TImImage>(), Nothing,
     [](TControl* c, Freer& f) { As<TImImage>(c)->OnImStatusChanged = TImStatusChangedEvent(&f, &Freer::Status); },
     Press},
    {"image, mouse move", Make<TImImage>(), Nothing,
     [](TControl* c, Freer& f) { c->OnMouseMove = TMouseMoveEvent(&f, &Freer::Move); },
     [](TControl* c) { Send(c, WM_MOUSEMOVE, 0, At(5, 5)); }},
    {"image panel, mouse move", Make<TImPanel>(), Nothing,
     [](TControl* c, Freer& f) { c->OnMouseMove = TMouseMoveEvent(&f, &Freer::Move); },
     [](TControl* c) { Send(c, WM_MOUSEMOVE, 0, At(5, 5)); }},
    {"image button, mouse enter", Make<TImButton>(), Nothing,
     [](TControl* c, Freer& f) { c->OnMouseEnter = f.OnNotify(); }, Enter},
    {"image button, mouse leave", Make<TImButton>(), Enter,
     [](TControl* c, Freer& f) { c->OnMouseLeave = f.OnNotify(); },
     [](TControl* c) { c->Perform(CM_MOUSELEAVE); }},
    {"image button, click", Make<TImButton>(), Nothing, [](TControl* c, Freer& f) { c->OnClick = f.OnNotify(); },
     Click},
    {"image button, owner drawing", Make<TImButton>(), Nothing,
     [](TControl* c, Freer& f) { As<TImButton>(c)->OnOwnerDraw = TImBtnOwnerDrawEvent(&f, &Freer::Draw); },
     [](TControl* c) { c->Repaint(); }},
    {"transparent panel, paint", Make<TTamrikPanel>(), Nothing,
     [](TControl* c, Freer& f) { As<TTamrikPanel>(c)->OnPaint = f.OnNotify(); },
     [](TControl* c) { c->Repaint(); }},
    {"transparent panel, mouse enter", Make<TTamrikPanel>(), Nothing,
     [](TControl* c, Freer& f) { c->OnMouseEnter = f.OnNotify(); },
     [](TControl* c) { Send(c, WM_MOUSEMOVE, 0, At(5, 5)); }},
    {"transparent panel, double click", Make<TTamrikPanel>(), Nothing,
     [](TControl* c, Freer& f) { c->OnDblClick = f.OnNotify(); },
     [](TControl* c) { Send(c, WM_LBUTTONDBLCLK, MK_LBUTTON, At(5, 5)); }},
    {"validating edit, mouse enter", Make<TValidateEdit>(120, 24), Nothing,
     [](TControl* c, Freer& f) { c->OnMouseEnter = f.OnNotify(); },
     [](TControl* c) { SendMessageW(InnerEdit(c), WM_MOUSEMOVE, 0, At(5, 5)); }},
    {"validating edit, mouse leave", Make<TValidateEdit>(120, 24),
     [](TControl* c) { SendMessageW(InnerEdit(c), WM_MOUSEMOVE, 0, At(5, 5)); },
     [](TControl* c, Freer& f) { c->OnMouseLeave = f.OnNotify(); },
     [](TControl* c) { SendMessageW(InnerEdit(c), WM_MOUSELEAVE, 0, 0); }},
    {"validating edit, click", Make<TValidateEdit>(120, 24), Nothing,
     [](TControl* c, Freer& f) { c->OnClick = f.OnNotify(); },
     [](TControl* c) {
         HWND inner = InnerEdit(c);
         SendMessageW(inner, WM_LBUTTONDOWN, MK_LBUTTON, At(5, 5));
         SendMessageW(inner, WM_LBUTTONUP, 0, At(5, 5));
     }},
    {"framed rich edit, mouse wheel", Make<TKvRichEdit>(120, 60), Nothing,
     [](TControl* c, Freer& f) { As<TKvRichEdit>(c)->SetOnMouseWheel(TMouseWheelEvent(&f, &Freer::Wheel)); },
     [](TControl* c) {
         SendMessageW(As<TKvRichEdit>(c)->InplaceEdit()->Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), At(20, 20));
     }},
    {"panel, can resize", Make<TPanel>(), Nothing,
     [](TControl* c, Freer& f) { c->OnCanResize = TCanResizeEvent(&f, &Freer::CanResize); },
     [](TControl* c) { c->SetBounds(10, 10, 80, 40); }},
    {"panel, constrained resize", Make<TPanel>(), Nothing,
     [](TControl* c, Freer& f) { c->OnConstrainedResize = TConstrainedResizeEvent(&f, &Freer::Constrain); },
     [](TControl* c) { c->SetBounds(10, 10, 80, 40); }},
    {"edit, can resize", Make<TEdit>(), Nothing,
     [](TControl* c, Freer& f) { c->OnCanResize = TCanResizeEvent(&f, &Freer::CanResize); },
     [](TControl* c) { c->SetBounds(10, 10, 80, 40); }},
    {"toolbar, custom draw", MakeToolBar, Nothing,
     [](TControl* c, Freer& f) { As<TToolBar>(c)->OnCustomDraw = TTBCustomDrawEvent(&f, &Freer::BarDraw); },
     [](TControl* c) { c->Repaint(); }},
    {"toolbar, custom draw of a button", MakeToolBar, Nothing,
     [](TControl* c, Freer& f) {
         As<TToolBar>(c)->OnCustomDrawButton = TTBCustomDrawBtnEvent(&f, &Freer::ButtonDraw);
     },
     [](TControl* c) { c->Repaint(); }},
    {"form, hide", MakeForm, Nothing, [](TControl* c, Freer& f) { As<TForm>(c)->OnHide = f.OnNotify(); },
     [](TControl* c) { c->Hide(); }},
};

class ControlFreedByItsEvent : public ShownForm, public ::testing::WithParamInterface<Row> {};

TEST_P(ControlFreedByItsEvent, TouchesNothingOfItselfAfterTheHandler)
{
    const Row& row = GetParam();
    TControl* control = row.make(form);
    ShowAndSettle();
    row.before(control);
    Freer program;
    program.victim = control;
    row.bind(control, program);
    {
        FreedMemoryWatch watch;
        row.act(control);
        EXPECT_TRUE(program.freed) << "the event reached the program";
        EXPECT_EQ(watch.WrittenBlocks(), 0) << "the freed control was written to";
        EXPECT_EQ(watch.Faults(), 0) << "the freed control was jumped through";
    }
    PumpFor(50);
}

INSTANTIATE_TEST_SUITE_P(Rows, ControlFreedByItsEvent, ::testing::ValuesIn(rows),
                         [](const ::testing::TestParamInfo<Row>& info) {
                             std::string name;
                             for (const char* c = info.param.name; *c; ++c)
                                 if (isalnum(static_cast<unsigned char>(*c)))
                                     name += *c;
                                 else if (*c == ' ' && !name.empty() && name.back() != '_')
                                     name += '_';
                             return name;
                         });

}  // namespace
