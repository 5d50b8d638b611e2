/*
 * Tracks the pointer and the mouse button in a status word of hot, selected and pressed bits and
 * paints a picture and an edge for it. Every change goes through fSetImStatus, which stores the
 * status, calls OnImStatusChanged and repaints. Entering and leaving come from CM_MOUSEENTER and
 * CM_MOUSELEAVE, from a bounds test in MouseMove, and from a 200 ms timer that polls the cursor
 * while the pointer is in. Click ends the hover and the press, and inside a TImPanel it clears the
 * other images' selection first. A TLifeWatch after each outside call stops the work once the
 * image has been freed.
 */
#include "ImImage.h"

#include "FormReader.h"
#include "Forms.h"
#include "ImPanel.h"
#include "TypInfo.h"

#include <windowsx.h>

PLATFORM_CLASS_INFO(TImImage, TKvBackImage)

void TImImage::Publish(TClassBuilder<TImImage>& c)
{
    c.Property("IsBkgnd", &TImImage::fGetIsBkgnd, &TImImage::fSetIsBkgnd).Default(false);
    c.Property("Grouped", &TImImage::Grouped, &TImImage::fSetGrouped).Default(true);
    c.Property("EnableDblClick", &TImImage::EnableDblClick, &TImImage::SetEnableDblClick).Default(false);
    c.Property("EnableDrawBevel", &TImImage::EnableDrawBevel, &TImImage::fSetDrawBevel).Default(true);
    c.Property("NomPicture", &TImImage::NomPicture, &TImImage::fSetNomPicture);
    c.Property("HotPicture", &TImImage::HotPicture, &TImImage::fSetHotPicutre);
    c.Property("SelPicture", &TImImage::SelPicture, &TImImage::fSetSelPicture);
    c.Event<TImStatusChangedEvent>("OnImStatusChanged", &TImImage::OnImStatusChanged, "TImStatusChangedEvent");
    c.Event<TNotifyEvent>("OnPictureChanged", &TImImage::OnPictureChanged);
}

TImImage::TImImage(TComponent* owner)
    : TKvBackImage(owner),
      timer_(std::make_unique<TTimer>(nullptr)),
      nomPicture_(std::make_unique<TPicture>()),
      hotPicture_(std::make_unique<TPicture>()),
      selPicture_(std::make_unique<TPicture>())
{
    // The timer starts disabled and runs only between EvMouseEnter and EvMouseLeave.
    timer_->SetEnabled(false);
    timer_->SetInterval(200);
    timer_->OnTimer = TNotifyEvent(this, &TImImage::_EvMouseTimer);
    // The hot picture follows the pointer in and out.
    ListenToMouseEnterLeave(true);
    // A change to any of the three pictures goes through PictureChanged, so the image repaints and
    // OnPictureChanged fires.
    for (TPicture* picture : {nomPicture_.get(), hotPicture_.get(), selPicture_.get()})
        picture->OnChange = TNotifyEvent(this, &TImImage::_EvPicChanged);
}

TImImage::~TImImage() { timer_->SetEnabled(false); }

void TImImage::fSetDrawBevel(bool value)
{
    enableDrawBevel_ = value;
    Invalidate();
}

void TImImage::fSetImStatus(int value)
{
    // A background image keeps its status, and an unchanged value returns here without calling the
    // handler or repainting.
    if (isBkgnd_ || value == status_)
        return;
    int old = status_;
    status_ = value;
    // The handler (and the box that reports its failure) may free the image.
    TLifeWatch watch(LifeMark());
    try {
        if (OnImStatusChanged)
            OnImStatusChanged(this, value, old);
    } catch (...) {
        // Whatever the handler throws is reported here: the status has
        // changed and the image must show it.
        Application->MessageBox(CaughtExceptionMessage(), Application->Title(), MB_ICONEXCLAMATION);
    }
    // Once the image is gone, Invalidate would touch freed memory.
    if (!watch.Gone())
        Invalidate();
}

void TImImage::_EvPicChanged(TObject*) { PictureChanged(); }

void TImImage::PictureChanged()
{
    TKvBackImage::PictureChanged();
    if (OnPictureChanged)
        OnPictureChanged(this);
}

void TImImage::EvMouseEnter()
{
    TLifeWatch watch(LifeMark());
    timer_->SetEnabled(true);
    if (!isBkgnd_)
        fSetImStatus(status_ | (pressed_ ? imsHot | imsPressed : imsHot));
    if (!watch.Gone() && OnMouseEnter)
        OnMouseEnter(this);
}

void TImImage::EvMouseLeave()
{
    TLifeWatch watch(LifeMark());
    timer_->SetEnabled(false);
    // Only the hot and pressed bits go, so 7 becomes 2 and the selection stays.
    if (!isBkgnd_)
        fSetImStatus(status_ & ~(imsHot | imsPressed));
    if (!watch.Gone() && OnMouseLeave)
        OnMouseLeave(this);
}

void TImImage::WndProc(TMessage& m)
{
    // A double click is a second press, with no OnDblClick, unless asked for.
    if (m.Msg == WM_LBUTTONDBLCLK && !enableDblClick_) {
        // Turned into a press, the double click runs MouseDown again and sets pressed; its result
        // is handed back.
        m.Result = Perform(WM_LBUTTONDOWN, m.WParam, m.LParam);
        return;
    }
    TKvBackImage::WndProc(m);
}

void TImImage::Dispatch(TMessage& m)
{
    switch (m.Msg) {
    case CM_MOUSEENTER:
        // The flag is shared with MouseMove and the timer, so an enter already seen by either is
        // not reported twice.
        if (!mouseIn_) {
            mouseIn_ = true;
            EvMouseEnter();
        }
        return;
    case CM_MOUSELEAVE:
        if (mouseIn_) {
            mouseIn_ = false;
            EvMouseLeave();
        }
        return;
    case CM_CANCELMODE:
        // A drag took the press: no release will come.
        pressed_ = false;
        // Only the pressed bit is cleared; a hot image stays hot.
        fSetImStatus(status_ & ~imsPressed);
        return;
    default:
        TKvBackImage::Dispatch(m);
        return;
    }
}

void TImImage::MouseMove(TShiftState shift, int x, int y)
{
    // The method reads the image's fields only when CallOut returns true.
    if (!LifeMark().CallOut([&] { TKvBackImage::MouseMove(shift, x, y); }))
        return;
    // With the default width of 105, x = 104 is inside and x = 105 is outside.
    bool inside = x >= 0 && x < width_ && y >= 0 && y < height_;
    if (inside == mouseIn_)
        return;
    mouseIn_ = inside;
    if (inside)
        EvMouseEnter();
    else
        EvMouseLeave();
}

// The status follows the button, then OnMouseDown and OnMouseUp hear it
// as on any control.
void TImImage::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    pressed_ = true;
    // A disabled image still records the press in pressed_ but keeps its status; the base
    // MouseDown runs either way.
    if (Enabled() && !LifeMark().CallOut([&] { fSetImStatus(status_ | imsPressed); }))
        return;
    TKvBackImage::MouseDown(button, shift, x, y);
}

void TImImage::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    pressed_ = false;
    if (!LifeMark().CallOut([&] { fSetImStatus(status_ & ~imsPressed); }))
        return;
    TKvBackImage::MouseUp(button, shift, x, y);
}

// The leave notice can be lost: the timer confirms that the pointer is
// still over the image.
void TImImage::_EvMouseTimer(TObject*)
{
    POINT p;
    if (!GetCursorPos(&p))
        return;
    TPoint client = ScreenToClient({p.x, p.y});
    // Leaving sets mouseIn_ false, and EvMouseLeave stops the timer.
    if (!ClientRect().Contains(client)) {
        mouseIn_ = false;
        EvMouseLeave();
    }
}

void TImImage::Click()
{
    // Each status change and the leave reach the program, which may free
    // the image.
    TLifeWatch watch(LifeMark());
    // Ending the hover first drops both hot and pressed, so the clicked image paints as neither.
    if (mouseIn_) {
        mouseIn_ = false;
        EvMouseLeave();
        if (watch.Gone())
            return;
    }
    fSetImStatus(status_ & ~imsPressed);
    if (watch.Gone())
        return;
    if (!isBkgnd_ && grouped_)
        if (auto* panel = dynamic_cast<TImPanel*>(Parent())) {
            panel->UnselAllImages();
            if (watch.Gone())
                return;
            // The status is replaced by exactly imsSelected, not added to the remaining bits.
            if (panel->KeepSelStatus())
                fSetImStatus(imsSelected);
            if (watch.Gone())
                return;
        }
    TKvBackImage::Click();
}

void TImImage::Paint()
{
    // Pressed wins over hot, and hot over selected; pressed and selected both show SelPicture.
    TPicture* shown = nullptr;
    if (status_ & imsPressed)
        shown = selPicture_.get();
    else if (status_ & imsHot)
        shown = hotPicture_.get();
    else if (status_ & imsSelected)
        shown = selPicture_.get();
    // With no bit set, or a picture that has no graphic, the base Paint draws the control's
    // Picture or its outline.
    if (!shown || !PaintPicture(shown))
        TKvBackImage::Paint();
    if (!enableDrawBevel_)
        return;
    TRect r(0, 0, width_, height_);
    // The edge is sunken for pressed and selected and raised for hot.
    if (status_ & imsPressed)
        Frame3D(Canvas(), r, clBtnShadow, clBtnHighlight, 1);
    else if (status_ & imsHot)
        Frame3D(Canvas(), r, clBtnHighlight, clBtnShadow, 1);
    else if (status_ & imsSelected)
        Frame3D(Canvas(), r, clBtnShadow, clBtnHighlight, 1);
}

void RegisterImImage()
{
    RegisterFormEventType<TImStatusChangedEvent>();
    RegisterComponents("Tamrik", {&TImImage::StaticClassInfo()});
}
