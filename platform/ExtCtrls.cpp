// Panels, images, bevels and the timer.
#include "ExtCtrls.h"

#include "Forms.h"

#include <algorithm>
#include <cstdlib>

// ---- TPanel --------------------------------------------------------------------------

PLATFORM_CLASS_INFO(TCustomPanel, TCustomControl)
PLATFORM_CLASS_INFO(TPanel, TCustomPanel)

void TPanel::Publish(TClassBuilder<TPanel>& c)
{
    c.Property("Caption", &TPanel::Caption, &TPanel::SetCaption);
    // The panel's own defaults of the window's names.
    c.Enum("BevelOuter", "TPanelBevel", BevelCutIdentifiers(), &TPanel::BevelOuter, &TPanel::SetBevelOuter)
        .Default(bvRaised);
    c.Enum("BevelInner", "TPanelBevel", BevelCutIdentifiers(), &TPanel::BevelInner, &TPanel::SetBevelInner)
        .Default(bvNone);
    // Each Default here matches what the constructor or a field initializer sets: bvRaised,
    // bvNone, false, bsNone, false and true.
    c.Property("AutoSize", &TPanel::AutoSize, &TPanel::SetAutoSize).Default(0);
    c.Enum("Alignment", "TAlignment", {"taLeftJustify", "taRightJustify", "taCenter"}, &TPanel::Alignment, &TPanel::SetAlignment);
    c.Enum("BorderStyle", "TBorderStyle", {"bsNone", "bsSingle"}, &TPanel::BorderStyle, &TPanel::SetBorderStyle)
        .Default(bsNone);
    c.Property("Locked", &TPanel::Locked, &TPanel::SetLocked).Default(0);
    c.Property("FullRepaint", &TPanel::FullRepaint, &TPanel::SetFullRepaint).Default(1);
}

TPanel::TPanel(TComponent* owner) : TCustomPanel(owner)
{
    // Size of a new panel. The two bevel values repeat the Defaults published above.
    width_ = 185;
    height_ = 41;
    bevelOuter_ = bvRaised;
    bevelInner_ = bvNone;
    bordersInClient_ = true;
}

void TPanel::SetAlignment(TAlignment value)
{
    alignment_ = value;
    Invalidate();
}

void TPanel::SetBorderStyle(TFormBorderStyle value)
{
    // Any value other than bsSingle is stored as bsNone, so borderStyle_ holds only these two.
    // FrameDepth, AdjustClientRect and Paint test it against bsSingle alone.
    borderStyle_ = value == bsSingle ? bsSingle : bsNone;
    BordersChanged();
}

void TPanel::BordersChanged()
{
    // Realign runs first so aligned children take the new client area before AdjustSize measures
    // the frame from ClientRect.
    Realign();
    AdjustSize();
    Invalidate();
}

void TPanel::SetAutoSize(bool value)
{
    autoSize_ = value;
    // Turning AutoSize off leaves the current size, because AdjustSize returns at once when
    // autoSize_ is false.
    AdjustSize();
}

void TPanel::Loaded()
{
    TCustomPanel::Loaded();
    // AdjustSize does nothing while csLoading is set. ReadForm clears the loading state before it
    // calls Loaded, so this call sizes the panel once, after every child has been read.
    AdjustSize();
}

void TPanel::ChildChanged(TControl* child)
{
    TCustomPanel::ChildChanged(child);
    // Each change to a child re-sizes the panel. While AdjustSize's own SetBounds runs,
    // adjustingSize_ makes this call return at once.
    AdjustSize();
}

void TPanel::AdjustSize()
{
    // Example: one child at Left 10 with Width 50 gives right = 60. If width_ is 185 and the
    // client is 181 wide, and FrameDepth is 3, the new width is 60 + 4 + 3 = 67.
    if (!autoSize_ || adjustingSize_ || ComponentState().Contains(csLoading))
        return;
    int right = 0;
    int bottom = 0;
    bool any = false;
    for (int i = 0; i < ControlCount(); ++i) {
        TControl* child = Controls(i);
        // Hidden children and aligned children are not counted. Aligned children follow the
        // panel's size, so measuring them would feed the panel's size back into itself.
        if (!child->Visible() || child->IsAligned())
            continue;
        right = std::max(right, child->Left() + child->Width());
        bottom = std::max(bottom, child->Top() + child->Height());
        any = true;
    }
    // With no counted child, the panel keeps its current size.
    if (!any)
        return;
    // The room the window's frame takes, and on the right and at the bottom
    // all that Paint draws there: the single border, the bevels and the
    // band of BorderWidth between them.
    const TRect client = ClientRect();
    const int width = right + (width_ - client.Width()) + FrameDepth();
    const int height = bottom + (height_ - client.Height()) + FrameDepth();
    // The flag is set around SetBounds so that the child moves it causes, and their calls back
    // into AdjustSize, stop at the guard above.
    adjustingSize_ = true;
    try {
        SetBounds(left_, top_, width, height);
    } catch (...) {
        // Clears the flag before rethrowing. A SetBounds that throws would otherwise leave every
        // later AdjustSize returning early.
        adjustingSize_ = false;
        throw;
    }
    adjustingSize_ = false;
}

int TPanel::FrameDepth() const
{
    auto bevelDepth = [this](TPanelBevel bevel) { return bevel == bvNone ? 0 : bevelWidth_; };
    // Example: bsSingle, BevelOuter raised, BevelWidth 1, BorderWidth 2 and BevelInner bvNone give
    // 1 + 1 + 2 + 0 = 4.
    return (borderStyle_ == bsSingle ? 1 : 0) + bevelDepth(bevelOuter_) + borderWidth_ + bevelDepth(bevelInner_);
}

std::vector<TRect> PanelFrameRepaint(TPoint oldSize, TPoint newSize, int frameDepth)
{
    // The old right and bottom frame now lies inside (grown) or the new one
    // lies on what showed the inside (shrunk); the top and left frame stays.
    const int right = std::max(0, std::min(oldSize.X, newSize.X) - frameDepth);
    // Example: old (100,40), new (120,40), depth 3 gives right = 97 and one band (97,0,120,40).
    // Shrinking back from 120 to 100 gives the band (97,0,100,40). Equal sizes give no band at
    // all. A depth larger than the size clamps to 0.
    const int bottom = std::max(0, std::min(oldSize.Y, newSize.Y) - frameDepth);
    std::vector<TRect> bands;
    if (oldSize.X != newSize.X)
        bands.emplace_back(right, 0, newSize.X, newSize.Y);
    if (oldSize.Y != newSize.Y)
        bands.emplace_back(0, bottom, newSize.X, newSize.Y);
    return bands;
}

void TPanel::RedrawResized(const TPoint& oldClient, const TPoint& newClient)
{
    // A full repaint, or a caption that moves with the size, falls back to the base class, which
    // repaints everything.
    if (fullRepaint_ || InsideFollowsSize()) {
        TCustomPanel::RedrawResized(oldClient, newClient);
        return;
    }
    for (const TRect& band : PanelFrameRepaint(oldClient, newClient, FrameDepth())) {
        const RECT r = band;
        // RDW_ERASE clears the background of each band, and RDW_ALLCHILDREN also invalidates child
        // windows lying in it.
        RedrawWindow(Handle(), &r, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    }
}

void TPanel::AdjustClientRect(TRect& rect)
{
    // Only the single border and BorderWidth are taken off the client area; the bevel widths are
    // not. The max calls keep Right no smaller than Left: a rect 0..10 with inset 6 becomes 6..6,
    // zero wide.
    const int inset = borderWidth_ + (borderStyle_ == bsSingle ? 1 : 0);
    rect = TRect(rect.Left + inset, rect.Top + inset, std::max(rect.Left + inset, rect.Right - inset),
                 std::max(rect.Top + inset, rect.Bottom - inset));
}

void TPanel::Paint()
{
    TCanvas* canvas = Canvas();
    TRect r = ClientRect();
    canvas->Brush()->SetColor(color_);
    // Fills the whole client area with Color first; the frames and the caption draw over it.
    canvas->FillRect(r);
    if (borderStyle_ == bsSingle)
        Frame3D(canvas, r, clWindowFrame, clWindowFrame, 1);
    bool outer = true;
    for (TPanelBevel bevel : {bevelOuter_, bevelInner_}) {
        // The BorderWidth band is applied only before the inner bevel, and even when the outer
        // bevel is bvNone.
        if (!outer)
            r = TRect(r.Left + borderWidth_, r.Top + borderWidth_, r.Right - borderWidth_, r.Bottom - borderWidth_);
        outer = false;
        if (bevel == bvNone)
            continue;
        if (bevel == bvSpace) {
            // bvSpace takes room from r like a bevel but draws nothing, so the Color fill shows
            // through.
            r = TRect(r.Left + bevelWidth_, r.Top + bevelWidth_, r.Right - bevelWidth_, r.Bottom - bevelWidth_);
            continue;
        }
        bool raised = bevel == bvRaised;
        Frame3D(canvas, r, raised ? clBtnHighlight : clBtnShadow, raised ? clBtnShadow : clBtnHighlight, bevelWidth_);
    }
    // The caption is placed in whatever r the bevel steps left.
    DrawCaption(r);
}

void TPanel::DrawCaption(const TRect& r)
{
    AnsiString caption = Caption();
    if (caption.IsEmpty())
        return;
    HDC dc = Canvas()->Handle();
    // The previous font and background mode are saved and put back in reverse order after drawing,
    // so the canvas's DC is left as it was found.
    HGDIOBJ oldFont = SelectObject(dc, Font()->Handle());
    int oldMode = SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, static_cast<COLORREF>(ColorToRGB(Font()->Color())));
    UINT flags = DT_SINGLELINE | DT_VCENTER | DT_EXPANDTABS;
    // taLeftJustify gives DT_LEFT, taRightJustify gives DT_RIGHT, and any other value centres the
    // text.
    flags |= alignment_ == taLeftJustify ? DT_LEFT : alignment_ == taRightJustify ? DT_RIGHT : DT_CENTER;
    RECT text = r;
    // The caption's bytes are converted with GbkToWide so DrawTextW gets UTF-16 text.
    std::wstring wide = GbkToWide(caption);
    DrawTextW(dc, wide.c_str(), static_cast<int>(wide.size()), &text, flags);
    SetBkMode(dc, oldMode);
    SelectObject(dc, oldFont);
}

// ---- TImage ---------------------------------------------------------------------------

PLATFORM_CLASS_INFO(TImage, TGraphicControl)

void TImage::Publish(TClassBuilder<TImage>& c)
{
    c.Property("Picture", &TImage::Picture, &TImage::SetPicture);
    c.Property("Stretch", &TImage::Stretch, &TImage::SetStretch);
    c.Property("Center", &TImage::Center, &TImage::SetCenter);
    c.Property("Transparent", &TImage::Transparent, &TImage::SetTransparent);
    c.Property("AutoSize", &TImage::AutoSize, &TImage::SetAutoSize);
}

TImage::TImage(TComponent* owner) : TGraphicControl(owner), picture_(std::make_unique<TPicture>())
{
    width_ = 105;
    height_ = 105;
    // Hooks the picture's change notice so the changes it reports run PictureChanged, which pushes
    // Transparent, applies AutoSize and repaints.
    picture_->OnChange = TNotifyEvent(this, &TImage::PictureChanged);
}

TImage::~TImage() = default;

void TImage::PictureChanged(TObject*)
{
    // Transparent is pushed into the current graphic each time, so a newly loaded graphic takes
    // the flag as well.
    if (TGraphic* graphic = picture_->Graphic())
        graphic->SetTransparent(transparent_);
    // AutoSize resizes only to a picture with positive width and height; an empty picture leaves
    // the bounds unchanged.
    if (autoSize_ && picture_->Width() > 0 && picture_->Height() > 0)
        SetBounds(left_, top_, picture_->Width(), picture_->Height());
    Invalidate();
}

void TImage::SetStretch(bool value)
{
    stretch_ = value;
    Invalidate();
}

void TImage::SetCenter(bool value)
{
    center_ = value;
    Invalidate();
}

void TImage::SetTransparent(bool value)
{
    transparent_ = value;
    // Reuses PictureChanged to apply the new flag and repaint; the sender argument is unused
    // there.
    PictureChanged(nullptr);
}

void TImage::SetAutoSize(bool value)
{
    autoSize_ = value;
    PictureChanged(nullptr);
}

void TImage::Paint()
{
    TGraphic* graphic = picture_->Graphic();
    // With no graphic, or an empty one, nothing is drawn.
    if (!graphic || graphic->Empty())
        return;
    if (stretch_) {
        Canvas()->StretchDraw(ClientRect(), graphic);
        return;
    }
    // Example: width_ 105 and a 45-pixel-wide graphic give x = 30. A 125-pixel-wide graphic gives
    // x = -10, so the same width falls outside on each side.
    int x = center_ ? (width_ - graphic->Width()) / 2 : 0;
    int y = center_ ? (height_ - graphic->Height()) / 2 : 0;
    Canvas()->Draw(x, y, graphic);
}

// ---- TBevel ----------------------------------------------------------------------------

PLATFORM_CLASS_INFO(TBevel, TGraphicControl)

void TBevel::Publish(TClassBuilder<TBevel>& c)
{
    // The identifiers follow the declaration order of TBevelShape, and those of Style follow
    // TBevelStyle.
    c.Enum("Shape", "TBevelShape", {"bsBox", "bsFrame", "bsTopLine", "bsBottomLine", "bsLeftLine", "bsRightLine", "bsSpacer"},
           &TBevel::Shape, &TBevel::SetShape);
    c.Enum("Style", "TBevelStyle", {"bsLowered", "bsRaised"}, &TBevel::Style, &TBevel::SetStyle);
}

TBevel::TBevel(TComponent* owner) : TGraphicControl(owner)
{
    width_ = 50;
    height_ = 50;
}

void TBevel::SetShape(TBevelShape value)
{
    shape_ = value;
    Invalidate();
}

void TBevel::SetStyle(TBevelStyle value)
{
    style_ = value;
    Invalidate();
}

void TBevel::Paint()
{
    TCanvas* canvas = Canvas();
    // Raised swaps the two colours, so the same shapes look lowered or raised.
    TColor dark = style_ == bsLowered ? clBtnShadow : clBtnHighlight;
    TColor light = style_ == bsLowered ? clBtnHighlight : clBtnShadow;
    TRect r = ClientRect();
    auto line = [&](int x1, int y1, int x2, int y2, TColor color) {
        canvas->Pen()->SetColor(color);
        canvas->MoveTo(x1, y1);
        canvas->LineTo(x2, y2);
    };
    switch (shape_) {
    case bsBox:
        Frame3D(canvas, r, dark, light, 1);
        break;
    case bsFrame:
        // bsFrame draws two one-pixel frames offset by one pixel: dark over 0..w-1, then light
        // from (1,1) to (w,h).
        r.Right -= 1;
        r.Bottom -= 1;
        Frame3D(canvas, r, dark, dark, 1);
        r = TRect(1, 1, width_, height_);
        Frame3D(canvas, r, light, light, 1);
        break;
    case bsTopLine:
        // Each line shape is a dark line and a light line on adjacent rows or columns at that
        // edge.
        line(0, 0, width_, 0, dark);
        line(0, 1, width_, 1, light);
        break;
    case bsBottomLine:
        line(0, height_ - 2, width_, height_ - 2, dark);
        line(0, height_ - 1, width_, height_ - 1, light);
        break;
    case bsLeftLine:
        line(0, 0, 0, height_, dark);
        line(1, 0, 1, height_, light);
        break;
    case bsRightLine:
        line(width_ - 2, 0, width_ - 2, height_, dark);
        line(width_ - 1, 0, width_ - 1, height_, light);
        break;
    // bsSpacer draws nothing.
    case bsSpacer:
        break;
    }
}

// ---- TTimer -------------------------------------------------------------------------------

PLATFORM_CLASS_INFO(TTimer, TComponent)

void TTimer::Publish(TClassBuilder<TTimer>& c)
{
    c.Property("Enabled", &TTimer::Enabled, &TTimer::SetEnabled);
    c.Property("Interval", &TTimer::Interval, &TTimer::SetInterval);
    c.Event("OnTimer", &TTimer::OnTimer);
}

// The window is made in the initializer so it exists before UpdateTimer. Because enabled_ starts
// true and interval_ starts at 1000, a new timer starts running at once.
TTimer::TTimer(TComponent* owner) : TComponent(owner), window_(AllocateHWnd(TWndMethod(this, &TTimer::WndProc)))
{
    UpdateTimer();
}

TTimer::~TTimer()
{
    // KillTimer is called only for a timer that was set.
    if (running_)
        KillTimer(window_, 1);
    DeallocateHWnd(window_);
}

void TTimer::UpdateTimer()
{
    // running_ records whether SetTimer succeeded. If SetTimer fails, running_ stays false and the
    // next UpdateTimer tries again. An Interval of 0 stops the timer.
    bool wanted = enabled_ && interval_ > 0;
    if (wanted == running_)
        return;
    if (wanted)
        running_ = SetTimer(window_, 1, interval_, nullptr) != 0;
    else {
        KillTimer(window_, 1);
        running_ = false;
    }
}

void TTimer::SetEnabled(bool value)
{
    if (enabled_ == value)
        return;
    enabled_ = value;
    UpdateTimer();
}

void TTimer::SetInterval(unsigned value)
{
    if (interval_ == value)
        return;
    interval_ = value;
    // Killing first makes wanted differ from running_, so UpdateTimer sets the timer again with
    // the new period. Without it, UpdateTimer would return early.
    if (running_) {
        KillTimer(window_, 1);
        running_ = false;
    }
    UpdateTimer();
}

void TTimer::WndProc(TMessage& m)
{
    if (m.Msg == WM_TIMER) {
        try {
            // Checking enabled_ drops a WM_TIMER that was already queued before the timer was
            // disabled.
            if (OnTimer && enabled_)
                OnTimer(this);
        } catch (...) {
            // Exceptions do not leave the window procedure. They go to
            // Application->HandleException when Application exists, and are swallowed otherwise.
            if (Application)
                Application->HandleException(this);
        }
        m.Result = 0;
        return;
    }
    m.Result = DefWindowProcW(window_, m.Msg, m.WParam, m.LParam);
}

// ---- TCustomRadioGroup ------------------------------------------------------------------------

PLATFORM_CLASS_INFO(TCustomRadioGroup, TGroupBox)
PLATFORM_CLASS_INFO(TRadioGroup, TCustomRadioGroup)

void TCustomRadioGroup::Publish(TClassBuilder<TCustomRadioGroup>& c)
{
    c.Property("Items", &TCustomRadioGroup::Items, &TCustomRadioGroup::SetItems);
    c.Property("ItemIndex", &TCustomRadioGroup::ItemIndex, &TCustomRadioGroup::SetItemIndex).Default(-1);
}

TCustomRadioGroup::TCustomRadioGroup(TComponent* owner)
    : TGroupBox(owner), items_(std::make_unique<TStringList>())
{
    // Every change to Items rebuilds the buttons through ItemsChanged.
    items_->OnChange = TNotifyEvent(this, &TCustomRadioGroup::ItemsChanged);
}

// Clears the handler before items_ is destroyed, so nothing the list does afterwards calls back
// into this object.
TCustomRadioGroup::~TCustomRadioGroup() { items_->OnChange = TNotifyEvent(); }

void TCustomRadioGroup::ItemsChanged(TObject*)
{
    // Extra buttons are deleted from the end. New buttons are owned by and placed in this group,
    // and report clicks to ButtonClicked.
    while (static_cast<int>(buttons_.size()) > items_->Count()) {
        delete buttons_.back();
        buttons_.pop_back();
    }
    while (static_cast<int>(buttons_.size()) < items_->Count()) {
        auto* button = new TRadioButton(this);
        button->OnClick = TNotifyEvent(this, &TCustomRadioGroup::ButtonClicked);
        button->SetParent(this);
        buttons_.push_back(button);
    }
    for (int i = 0; i < ButtonCount(); ++i)
        buttons_[static_cast<std::size_t>(i)]->SetCaption(items_->Strings(i));
    // An ItemIndex past the new number of buttons becomes -1.
    if (itemIndex_ >= ButtonCount())
        itemIndex_ = -1;
    // updating_ makes ButtonClicked ignore any click that SetChecked raises while the checks are
    // being set.
    updating_ = true;
    for (int i = 0; i < ButtonCount(); ++i)
        buttons_[static_cast<std::size_t>(i)]->SetChecked(i == itemIndex_);
    updating_ = false;
    ArrangeButtons();
}

void TCustomRadioGroup::SetItemIndex(int value)
{
    // Any value outside -1..ButtonCount-1 is treated as -1. Example: 5 with 3 buttons unchecks
    // them all.
    if (value < -1 || value >= ButtonCount())
        value = -1;
    if (value == itemIndex_)
        return;
    itemIndex_ = value;
    updating_ = true;
    if (value >= 0)
        buttons_[static_cast<std::size_t>(value)]->SetChecked(true);
    else
        for (TRadioButton* button : buttons_)
            button->SetChecked(false);
    updating_ = false;
}

void TCustomRadioGroup::ButtonClicked(TObject* sender)
{
    // Ignores clicks caused by ItemsChanged or SetItemIndex checking buttons.
    if (updating_)
        return;
    const auto at = std::find(buttons_.begin(), buttons_.end(), sender);
    // The index is the sender's position in buttons_.
    itemIndex_ = static_cast<int>(at - buttons_.begin());
    // OnClick is not fired while the form is still being read.
    if (!ComponentState().Contains(csLoading))
        Click();
}

void TCustomRadioGroup::SetBounds(int left, int top, int width, int height)
{
    TGroupBox::SetBounds(left, top, width, height);
    // The buttons are re-laid after every change of bounds, since their rows depend on height_ and
    // width_.
    ArrangeButtons();
}

void TCustomRadioGroup::ArrangeButtons()
{
    if (buttons_.empty())
        return;
    // Below the caption line, one equal row per button.
    const int top = std::abs(Font()->Height()) + 4;
    // Example: a font height of -13 gives top = 17. With height_ 105 and 3 buttons, row =
    // (105-17-4)/3 = 28, so buttons sit at y 17, 45 and 73, x 8, width width_-16. A row never
    // drops below 1.
    const int row = std::max(1, (height_ - top - 4) / ButtonCount());
    for (int i = 0; i < ButtonCount(); ++i)
        buttons_[static_cast<std::size_t>(i)]->SetBounds(8, top + i * row, std::max(0, width_ - 16), row);
}

void RegisterExtCtrlsClasses()
{
    // Only these classes are registered by name; TCustomPanel and TCustomRadioGroup are not.
    for (const TClassInfo* info : {&TPanel::StaticClassInfo(), &TImage::StaticClassInfo(), &TBevel::StaticClassInfo(),
                                   &TTimer::StaticClassInfo(), &TRadioGroup::StaticClassInfo()})
        RegisterClass(*info);
}
