/*
 * Draws an owner-drawn push button in six looks, with optional picture glyphs, a hover animation,
 * a custom window shape and a copied parent background. Mouse, press, enable and focus messages
 * set flags and invalidate. CN_DRAWITEM turns those flags into an ibs state mask and hands it to
 * DrawItem. DrawItem takes the full-picture or the normal drawing path, and both ask GlyphFor for
 * a graphic and frame through ChooseImGlyph, whose shared counter_ advances on every paint. A
 * timer runs while the pointer is inside, repainting animation frames and detecting a lost leave,
 * and TImButtonColors holds four per-state colours where clDefault falls back to the button's own
 * colour or frame colour.
 */
#include "ImButton.h"

#include "FormReader.h"
#include "TypInfo.h"

#include <algorithm>

namespace {

// Runs a step when the scope ends, also by an exception: a failing event
// handler still leaves the button repainted.
template <class F>
class AtExit {
public:
    explicit AtExit(F f) : f_(f) {}
    ~AtExit() { f_(); }
    AtExit(const AtExit&) = delete;
    AtExit& operator=(const AtExit&) = delete;

private:
    F f_;
};

// Converts the caption with GbkToWide and copies the rectangle back, so a DT_CALCRECT call returns
// the measured size in r.
void DrawCaption(TCanvas* canvas, const AnsiString& text, TRect& r, UINT flags)
{
    std::wstring wide = GbkToWide(text);
    RECT rc = r;
    DrawTextW(canvas->Handle(), wide.c_str(), static_cast<int>(wide.size()), &rc, flags);
    r = rc;
}

void Line(TCanvas* canvas, int x1, int y1, int x2, int y2, TColor colour)
{
    canvas->Pen()->SetColor(colour);
    canvas->MoveTo(x1, y1);
    canvas->LineTo(x2, y2);
}

// From (l, b) up to (l, t) and across to (r, t) in a, down to (r, b) and
// back to (l, b) in b.
void Bevel(TCanvas* canvas, int l, int t, int r, int b, TColor a, TColor bColour)
{
    canvas->Pen()->SetWidth(1);
    canvas->MoveTo(l, b);
    canvas->Pen()->SetColor(a);
    canvas->LineTo(l, t);
    canvas->LineTo(r, t);
    canvas->Pen()->SetColor(bColour);
    canvas->LineTo(r, b);
    canvas->LineTo(l, b);
}

void Offset(TRect& r, int dx, int dy)
{
    r.Left += dx;
    r.Right += dx;
    r.Top += dy;
    r.Bottom += dy;
}

// A graphic counts only with positive width and height, which keeps the frame arithmetic in
// GlyphFor from dividing by zero.
bool Usable(TGraphic* graphic) { return graphic && !graphic->Empty() && graphic->Width() > 0 && graphic->Height() > 0; }

// A monochrome device bitmap in a memory DC: copying it to a colour DC
// paints its black pixels in the text colour and its white ones in the
// background colour, which the embossed disabled glyph relies on.
class MonochromeGlyph {
public:
    // The bitmap starts all white, so any pixel the glyph does not paint counts as background and
    // the embossing passes leave it untouched.
    MonochromeGlyph(int width, int height)
        : dc_(CreateCompatibleDC(nullptr)), bitmap_(CreateBitmap(width, height, 1, 1, nullptr))
    {
        old_ = SelectObject(dc_, bitmap_);
        PatBlt(dc_, 0, 0, width, height, WHITENESS);
    }
    ~MonochromeGlyph()
    {
        // The original bitmap goes back into the DC first, since GDI does not delete a bitmap that
        // is still selected into a DC.
        SelectObject(dc_, old_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
    }
    MonochromeGlyph(const MonochromeGlyph&) = delete;
    MonochromeGlyph& operator=(const MonochromeGlyph&) = delete;
    HDC Dc() const { return dc_; }

private:
    HDC dc_;
    HBITMAP bitmap_;
    HGDIOBJ old_;
};

}  // namespace

// ---- TImButtonColors -----------------------------------------------------------

PLATFORM_CLASS_INFO(TImButtonColors, TPersistent)

void TImButtonColors::Publish(TClassBuilder<TImButtonColors>& c)
{
    // All four default to clDefault, the same value ResetToDefault writes.
    c.Property("DefaultColor", &TImButtonColors::DefaultColor, &TImButtonColors::SetDefaultColor, "TColor").Default(clDefault);
    c.Property("DisabledColor", &TImButtonColors::DisabledColor, &TImButtonColors::SetDisabledColor, "TColor").Default(clDefault);
    c.Property("PushedColor", &TImButtonColors::PushedColor, &TImButtonColors::SetPushedColor, "TColor").Default(clDefault);
    c.Property("HotColor", &TImButtonColors::HotColor, &TImButtonColors::SetHotColor, "TColor").Default(clDefault);
}

// Indices 0 to 3 select a stored colour; any other index reads clDefault, so the button falls back
// as if nothing were set.
TColor TImButtonColors::fGetIbColor(int index) const { return index >= 0 && index < 4 ? colors_[index] : clDefault; }

// An out-of-range index is ignored without repainting; a valid one repaints the owning button at
// once.
void TImButtonColors::fSetIbColor(int index, TColor value)
{
    if (index < 0 || index >= 4)
        return;
    colors_[index] = value;
    owner_->Invalidate();
}

void TImButtonColors::ResetToDefault()
{
    std::fill(std::begin(colors_), std::end(colors_), clDefault);
    owner_->Invalidate();
}

// A source of any other class, or null, leaves the colours and the button unchanged.
void TImButtonColors::Assign(TPersistent* source)
{
    auto* other = dynamic_cast<TImButtonColors*>(source);
    if (!other)
        return;
    std::copy(std::begin(other->colors_), std::end(other->colors_), std::begin(colors_));
    owner_->Invalidate();
}

// ---- glyph choice ------------------------------------------------------------------

TImGlyphChoice ChooseImGlyph(int state, bool hasAnimation, int animationFrames, int pictureFrames, int& counter)
{
    // The first matching flag wins: disabled asks for frame 1, pushed for 2, hot for 3, and a
    // plain state for 0. Only a hot, animated button with an animation picture takes its frame
    // from counter, post-incremented.
    TImGlyphChoice choice;
    if (state & ibsDisabled)
        choice.Frame = 1;
    else if (state & ibsPushed)
        choice.Frame = 2;
    else if ((state & ibsHot) && (state & ibsAnimated) && hasAnimation) {
        choice.Animation = true;
        choice.Frame = counter++;
    } else if (state & ibsHot)
        choice.Frame = 3;
    // A frame past the last one falls back to 0 and sets counter to 1, so the next animated call
    // shows frame 1. For 4 animation frames the counter yields 0, 1, 2, 3, then 4 wraps to frame 0
    // and the cycle continues 1, 2, 3, 0. For a one-frame picture, the disabled, pushed and hot
    // requests all become frame 0.
    int frames = choice.Animation ? animationFrames : pictureFrames;
    if (choice.Frame >= std::max(frames, 1)) {
        choice.Frame = 0;
        counter = 1;
    }
    return choice;
}

// ---- TCustomImButton -------------------------------------------------------------

PLATFORM_CLASS_INFO(TCustomImButton, TButton)

TCustomImButton::TCustomImButton(TComponent* owner)
    : TButton(owner),
      colors_(std::make_unique<TImButtonColors>(this)),
      timer_(std::make_unique<TTimer>(nullptr)),
      animatePicture_(std::make_unique<TPicture>()),
      picture_(std::make_unique<TPicture>()),
      maskPicture_(std::make_unique<TPicture>())
{
    // The timer stays off until the pointer enters.
    timer_->SetEnabled(false);
    timer_->SetInterval(200);
    timer_->OnTimer = TNotifyEvent(this, &TCustomImButton::ImMousePosTimer);
    // The hot look follows the pointer in and out.
    ListenToMouseEnterLeave(true);
    // A new mask picture resizes and reshapes the button through fMaskPicChanged.
    maskPicture_->OnChange = TNotifyEvent(this, &TCustomImButton::fMaskPicChanged);
    SetParentColor(false);
    SetColor(clBtnFace);
    SetCursor(crHandPoint);
}

TCustomImButton::~TCustomImButton() { timer_->SetEnabled(false); }

// Choosing ibkUltraFlat presets three colours, and any other look clears all four, so custom
// colours do not survive a change of look. The focus rectangle goes off for ibkFlat and
// ibkFullPicture and on for the rest, overriding FocusRect. Every non-XP look removes the window
// region, a mask shape included, until CreateWnd or a mask change applies it again.
void TCustomImButton::fSetLooks(TImBtnKind value)
{
    looks_ = value;
    if (value == ibkUltraFlat) {
        colors_->SetDefaultColor(clNavy);
        colors_->SetPushedColor(static_cast<TColor>(RGB(181, 181, 181)));
        colors_->SetHotColor(static_cast<TColor>(RGB(192, 200, 240)));
    } else {
        colors_->ResetToDefault();
    }
    focusRect_ = value != ibkFlat && value != ibkFullPicture;
    if (value == ibkWindowsXP)
        fRgnXpAdjust();
    else
        RemoveShape(false);
    Invalidate();
}

void TCustomImButton::fSetBtnColors(TImButtonColors* value)
{
    colors_->Assign(value);
    Invalidate();
}

void TCustomImButton::fSetTransparent(bool value)
{
    transparent_ = value;
    Invalidate();
}

void TCustomImButton::fSetShowFullPicCaption(bool value)
{
    showFullPicCaption_ = value;
    Invalidate();
}

void TCustomImButton::fSetFocusRect(bool value)
{
    focusRect_ = value;
    Invalidate();
}

void TCustomImButton::fSetAnimate(bool value)
{
    animated_ = value;
    Invalidate();
}

void TCustomImButton::fSetSpacing(int value)
{
    spacing_ = value;
    Invalidate();
}

void TCustomImButton::fSetPicCount(int value)
{
    pictureCount_ = value;
    Invalidate();
}

void TCustomImButton::fSetAniCount(int value)
{
    animatedCount_ = value;
    Invalidate();
}

void TCustomImButton::fSetHotPicutre(TPicture* value)
{
    animatePicture_->Assign(value);
    Invalidate();
}

void TCustomImButton::fSetNomPicture(TPicture* value)
{
    picture_->Assign(value);
    Invalidate();
}

void TCustomImButton::fSetMaskPicture(TPicture* value)
{
    maskPicture_->Assign(value);
    Invalidate();
}

// BS_OWNERDRAW hands all painting to the control: it arrives as CN_DRAWITEM and goes to DrawItem.
void TCustomImButton::CreateParams(TCreateParams& params)
{
    TButton::CreateParams(params);
    params.Style |= BS_OWNERDRAW;
}

// A new window has no region: the shape is the control's, so it goes on
// the new window too.
void TCustomImButton::CreateWnd()
{
    TButton::CreateWnd();
    if (looks_ == ibkWindowsXP)
        fRgnXpAdjust();
    else
        ApplyMaskShape();
}

// Repaints only when the default state actually changes; the flag feeds ibsDefault and with it the
// frame colour and the focus ring.
void TCustomImButton::SetButtonStyle(bool isDefault)
{
    if (isDefault == defaultButton_)
        return;
    defaultButton_ = isDefault;
    Refresh();
}

// A non-empty mask sets the button's size to the mask's, keeping its position, before the shape is
// cut from it.
void TCustomImButton::fMaskPicChanged(TObject*)
{
    TGraphic* mask = maskPicture_->Graphic();
    if (mask && !mask->Empty())
        SetBounds(left_, top_, mask->Width(), mask->Height());
    ApplyMaskShape();
}

// Without a window there is nothing to shape; CreateWnd calls this again once one exists. An empty
// mask or a failed ApplyShapeTo leaves the plain rectangle, repainted.
void TCustomImButton::ApplyMaskShape()
{
    if (!HandleAllocated())
        return;
    TGraphic* mask = maskPicture_->Graphic();
    if (!mask || mask->Empty() || !TKvBackImage::ApplyShapeTo(this, mask, true))
        RemoveShape(true);
}

// A null region restores the full rectangular window.
void TCustomImButton::RemoveShape(bool redraw)
{
    if (HandleAllocated())
        SetWindowRgn(Handle(), nullptr, redraw);
}

// The window's rectangle without its four corner pixels.
void TCustomImButton::fRgnXpAdjust()
{
    // For a 75 by 23 window the region is the rectangle from (0,0) to (75,23) less the pixels
    // (0,0), (74,0), (0,22) and (74,22).
    if (!HandleAllocated())
        return;
    RECT window;
    GetWindowRect(Handle(), &window);
    int w = window.right - window.left;
    int h = window.bottom - window.top;
    UniqueRegion region(CreateRectRgn(0, 0, w, h));
    for (POINT corner : {POINT{0, 0}, POINT{w - 1, 0}, POINT{0, h - 1}, POINT{w - 1, h - 1}}) {
        UniqueRegion pixel(CreateRectRgn(corner.x, corner.y, corner.x + 1, corner.y + 1));
        CombineRgn(region.get(), region.get(), pixel.get(), RGN_DIFF);
    }
    // After a successful SetWindowRgn the system owns the region, so the wrapper lets it go; on
    // failure the wrapper still deletes it.
    if (SetWindowRgn(Handle(), region.get(), FALSE))
        region.release();
}

void TCustomImButton::WndProc(TMessage& m)
{
    switch (m.Msg) {
    case WM_MOUSEMOVE:
        // A move inside the client area while mouseIn_ is off raises an enter. A negative
        // coordinate reads as a large unsigned word and fails the bounds test, so moves outside
        // the button do not count.
        if (!mouseIn_ && LOWORD(m.LParam) < static_cast<unsigned>(width_) && HIWORD(m.LParam) < static_cast<unsigned>(height_))
            Perform(CM_MOUSEENTER);
        break;
    case WM_LBUTTONDOWN:
        // The press look is set before the base handler runs; at design time clicks leave the look
        // alone.
        if (!buttonDown_ && !ComponentState().Contains(csDesigning)) {
            buttonDown_ = true;
            pushedLook_ = true;
            Invalidate();
        }
        break;
    case WM_LBUTTONUP:
        // buttonDown_ can stay set after a leave clears pushedLook_, so either flag triggers the
        // reset of both.
        if (buttonDown_ || pushedLook_) {
            buttonDown_ = false;
            pushedLook_ = false;
            Invalidate();
        }
        break;
    case WM_ERASEBKGND:
        // The owner drawing covers the whole button.
        m.Result = 1;
        return;
    default:
        break;
    }
    TButton::WndProc(m);
    // The region is sized to the window, so a resize cuts it again after the base class has
    // applied the new size.
    if (m.Msg == WM_SIZE && looks_ == ibkWindowsXP)
        fRgnXpAdjust();
}

void TCustomImButton::Dispatch(TMessage& m)
{
    switch (m.Msg) {
    case CM_ENABLEDCHANGED:
    case CM_FONTCHANGED:
        // The base class updates the enabled state or font first, so the repaint shows the new
        // value.
        TButton::Dispatch(m);
        Invalidate();
        return;
    // Both the window's own mouse tracking and the move check above report
    // an enter; each enter and leave is handled once.
    case CM_MOUSEENTER:
        if (!mouseIn_)
            fMouseEnter();
        return;
    case CM_MOUSELEAVE:
        if (mouseIn_)
            fMouseLeave();
        return;
    case WM_LBUTTONDBLCLK:
        // A double-click is replayed as a press, so the second click of a quick pair still shows
        // pushed.
        m.Result = Perform(WM_LBUTTONDOWN, m.WParam, m.LParam);
        return;
    case CM_CANCELMODE:
        // A drag took the press: no release will come.
        if (buttonDown_ || pushedLook_) {
            buttonDown_ = false;
            pushedLook_ = false;
            Invalidate();
        }
        return;
    case CN_MEASUREITEM: {
        // The item size reported is the control's own width and height.
        auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(m.LParam);
        measure->itemWidth = static_cast<UINT>(width_);
        measure->itemHeight = static_cast<UINT>(height_);
        m.Result = TRUE;
        return;
    }
    case CN_DRAWITEM:
        // drawing_ blocks a nested CN_DRAWITEM while one is being painted; the nested request is
        // still answered TRUE but draws nothing.
        if (!drawing_) {
            drawing_ = true;
            // The owner drawing may free the button.
            TLifeWatch watch(LifeMark());
            // The flag is reset only while the button still exists, also when DrawItem throws.
            AtExit done([this, &watch] {
                if (!watch.Gone())
                    drawing_ = false;
            });
            DrawItem(*reinterpret_cast<DRAWITEMSTRUCT*>(m.LParam));
        }
        m.Result = TRUE;
        return;
    default:
        TButton::Dispatch(m);
        return;
    }
}

void TCustomImButton::fMouseEnter()
{
    mouseIn_ = true;
    // Resetting counter_ starts an animation at its first frame on each enter.
    counter_ = 0;
    // A button still held from before a leave shows pushed again on return.
    if (buttonDown_ && !pushedLook_)
        pushedLook_ = true;
    // The handler may free the button.
    TLifeWatch watch(LifeMark());
    // The repaint and timer start run after OnMouseEnter, even if it throws, and only if the
    // handler left the button alive.
    AtExit repaint([this, &watch] {
        if (watch.Gone())
            return;
        Invalidate();
        timer_->SetEnabled(true);
    });
    if (OnMouseEnter)
        OnMouseEnter(this);
}

void TCustomImButton::fMouseLeave()
{
    // The timer goes off first, so no later tick repeats the leave or repaints the animation.
    timer_->SetEnabled(false);
    mouseIn_ = false;
    counter_ = 0;
    // A pressed button that the pointer leaves loses its pushed look but keeps buttonDown_, which
    // fMouseEnter reads on return.
    pushedLook_ = false;
    TLifeWatch watch(LifeMark());
    AtExit repaint([this, &watch] {
        if (!watch.Gone())
            Invalidate();
    });
    if (OnMouseLeave)
        OnMouseLeave(this);
}

// The leave notice can be lost (the pointer jumps away, a window covers
// the button): the timer confirms that the pointer is still over it.
void TCustomImButton::ImMousePosTimer(TObject*)
{
    POINT p;
    // Failing to read or convert the pointer position counts as still inside. A 75 by 23 button
    // reports a leave for client point (75, 10) but not for (74, 22).
    if (HandleAllocated() && GetCursorPos(&p) && ::ScreenToClient(Handle(), &p) &&
        (p.x < 0 || p.x >= width_ || p.y < 0 || p.y >= height_)) {
        fMouseLeave();
        return;
    }
    // Each repaint draws through GlyphFor, which advances counter_, so at a 200 ms interval a
    // four-frame animation cycles every 800 ms.
    if (animated_)
        Repaint();
}

void TCustomImButton::DrawItem(const DRAWITEMSTRUCT& item)
{
    int state = 0;
    // The pushed look comes from the system's selected state or from the mouse tracking, whichever
    // is set.
    if ((item.itemState & ODS_SELECTED) || pushedLook_)
        state |= ibsPushed;
    if (item.itemState & ODS_FOCUS)
        state |= ibsFocused;
    if (mouseIn_)
        state |= ibsHot;
    if (animated_)
        state |= ibsAnimated;
    if (!Enabled())
        state |= ibsDisabled;
    if (defaultButton_)
        state |= ibsDefault;

    TCanvas canvas;
    canvas.SetHandle(item.hDC);
    // The device context belongs to the draw request, so the canvas lets go of it on every exit
    // path, exceptions included.
    AtExit release([&canvas] { canvas.SetHandle(nullptr); });
    canvas.SetFont(Font());
    // HotTextColor applies only to an enabled button under the pointer.
    if ((state & ibsHot) && !(state & ibsDisabled))
        canvas.Font()->SetColor(hotTextColor_);
    canvas.Brush()->SetStyle(bsClear);
    if (transparent_)
        CopyParentBackground(item.hDC);
    TRect r = item.rcItem;
    // Default drawing runs when DefaultDraw is on or no OnOwnerDraw handler is set. A handler with
    // DefaultDraw off paints the button alone; otherwise it paints over the default look. The
    // handler gets counter_ as GlyphFor left it.
    if (defaultDraw_ || !OnOwnerDraw) {
        if (looks_ == ibkFullPicture)
            fDefaultDrawFullPc(&canvas, r, state);
        else
            fDefaultDrawNormal(&canvas, r, state);
    }
    if (OnOwnerDraw)
        OnOwnerDraw(this, &canvas, r, state, counter_);
}

// The parent paints itself into a bitmap; the part under the button
// becomes the button's background.
void TCustomImButton::CopyParentBackground(HDC dc)
{
    TWinControl* parent = Parent();
    if (!parent || parent->Width() <= 0 || parent->Height() <= 0)
        return;
    TBitmap snapshot;
    // The snapshot covers the whole parent; left_ and top_ then select the part of it under the
    // button.
    snapshot.SetSize(parent->Width(), parent->Height());
    HDC snapshotDc = snapshot.Canvas()->Handle();
    SendMessageW(parent->Handle(), WM_ERASEBKGND, reinterpret_cast<WPARAM>(snapshotDc), 0);
    SendMessageW(parent->Handle(), WM_PAINT, reinterpret_cast<WPARAM>(snapshotDc), 0);
    BitBlt(dc, 0, 0, width_, height_, snapshotDc, left_, top_, SRCCOPY);
}

TColor TCustomImButton::fGetBtnColor(int state) const
{
    // Disabled outranks pushed, and pushed outranks hot; a state colour left at clDefault, or a
    // plain state, gives the control's Color.
    TColor chosen = clDefault;
    if (state & ibsDisabled)
        chosen = colors_->DisabledColor();
    else if (state & ibsPushed)
        chosen = colors_->PushedColor();
    else if (state & ibsHot)
        chosen = colors_->HotColor();
    return chosen == clDefault ? Color() : chosen;
}

TColor TCustomImButton::fGetFrameColor(int state) const
{
    // Without focus or default state the frame is clWindowFrame; with either, Colors.DefaultColor
    // is used if it is set.
    if (!(state & (ibsFocused | ibsDefault)))
        return clWindowFrame;
    TColor chosen = colors_->DefaultColor();
    return chosen == clDefault ? clWindowFrame : chosen;
}

TGraphic* TCustomImButton::GlyphFor(int state, int& frame, int& frames)
{
    TGraphic* picture = picture_->Graphic();
    TGraphic* animation = animatePicture_->Graphic();
    bool fullPicture = looks_ == ibkFullPicture;
    // Without a usable height there is no frame to cut: no glyph.
    auto frameCount = [&](TGraphic* g, int given) {
        // An explicit count wins. Otherwise a full picture stacks frames of the button's height,
        // so a picture 120 pixels tall on a 30-high button gives 4. A strip holds square frames
        // side by side, so 96 by 24 gives 4. At least one frame always results.
        if (given > 0)
            return given;
        int derived = fullPicture ? g->Height() / height_ : g->Width() / g->Height();
        return std::max(derived, 1);
    };
    // Keeps the derived full-picture count from dividing by a zero height_.
    if (fullPicture && height_ <= 0)
        return nullptr;
    bool hasAnimation = Usable(animation);
    int animationFrames = hasAnimation ? frameCount(animation, animatedCount_) : 1;
    int pictureFrames = Usable(picture) ? frameCount(picture, pictureCount_) : 1;
    TImGlyphChoice choice = ChooseImGlyph(state, hasAnimation, animationFrames, pictureFrames, counter_);
    // If the plain picture is not usable, no glyph is drawn, even for states whose frame it would
    // supply.
    TGraphic* chosen = choice.Animation ? animation : picture;
    if (!Usable(chosen))
        return nullptr;
    frame = choice.Frame;
    frames = choice.Animation ? animationFrames : pictureFrames;
    return chosen;
}

void TCustomImButton::fDefaultDrawNormal(TCanvas* canvas, const TRect& r, int state)
{
    const AnsiString caption = Caption();
    TRect measured(0, 0, 0, 0);
    // The caption is measured with a zero rectangle; DrawCaption writes the needed size back.
    DrawCaption(canvas, caption, measured, DT_CALCRECT | DT_SINGLELINE | DT_VCENTER | DT_CENTER);
    int tw = measured.Width();
    int cx = (r.Left + r.Right) / 2;
    // The text width is held to at most the button width minus 10.
    int cw = std::min(width_ - 10, tw);
    int tx = cx - tw / 2;
    // The XP look keeps the focus rectangle 2 pixels in and the others 4; only the others shift it
    // when pushed.
    int inset = looks_ == ibkWindowsXP ? 2 : 4;
    TRect focus(r.Left + inset, r.Top + inset, r.Right - inset, r.Bottom - inset);
    TRect text(tx, focus.Top + 1, tx + cw, focus.Bottom - 1);
    bool pushed = state & ibsPushed;
    if (pushed) {
        if (looks_ != ibkWindowsXP)
            Offset(focus, 1, 1);
        Offset(text, 1, 1);
    }
    fDrawFrameRect(canvas, r, state);

    int frame = 0;
    int frames = 1;
    if (TGraphic* graphic = GlyphFor(state, frame, frames)) {
        int fh = graphic->Height();
        int fw = graphic->Width() / frames;
        // With a glyph the text narrows further to leave room for the frame, the spacing and a
        // margin, and glyph, spacing and text are centred as one block. For r from 0 to 100, a
        // 16-pixel frame, spacing 2 and 40-pixel text: cw stays 40, gx = 50 - 58/2 = 21, the glyph
        // spans 21 to 37 and the text 39 to 79.
        cw = std::min(cw, width_ - fw - 10 - spacing_);
        int gx = cx - (fw + cw + spacing_) / 2;
        TRect glyph(gx, (height_ - fh) / 2, gx + fw, (height_ + fh) / 2);
        text.Left = gx + fw + spacing_;
        text.Right = text.Left + cw;
        if (pushed) {
            Offset(glyph, 1, 1);
            // Left and Right were just recomputed, which dropped the earlier horizontal shift
            // while the vertical one still holds, so only the horizontal shift is added back.
            Offset(text, 1, 0);
        }
        if (graphic->ClassNameIs("TBitmap") && fw > 0) {
            TBitmap work;
            work.SetSize(fw, fh);
            graphic->SetTransparent(true);
            // A disabled state asks for frame 1 and reaches 0 only when the picture has a single
            // frame; only then is the glyph embossed instead. Otherwise the work bitmap first
            // takes the canvas area under the glyph, so the transparent strip drawn at -frame*fw
            // keeps that background around its shape. Frame 2 of 16-pixel frames is drawn from x =
            // -32.
            if (frame != 0 || !(state & ibsDisabled)) {
                work.Canvas()->CopyRect(TRect(0, 0, fw, fh), canvas, glyph);
                work.Canvas()->Draw(-frame * fw, 0, graphic);
                canvas->Draw(glyph.Left, glyph.Top, &work);
            } else {
                DrawDisabledGlyph(canvas, *static_cast<TBitmap*>(graphic), glyph.Left, glyph.Top);
            }
        } else if (graphic->ClassNameIs("TIcon")) {
            canvas->Draw(glyph.Left, glyph.Top, graphic);
        }
    }
    fDrawCaptionText(canvas, focus, text, state);
}

// The one-frame glyph of a disabled button, embossed: its shape in the
// highlight colour one pixel down and right, then in the shadow colour.
void TCustomImButton::DrawDisabledGlyph(TCanvas* canvas, TBitmap& glyph, int x, int y)
{
    int w = glyph.Width();
    int h = glyph.Height();
    MonochromeGlyph mono(w, h);
    {
        TCanvas monoCanvas;
        monoCanvas.SetHandle(mono.Dc());
        monoCanvas.Draw(0, 0, &glyph);
        monoCanvas.SetHandle(nullptr);
    }
    HDC dc = canvas->Handle();
    // Each pass copies the monochrome shape, turning its black pixels into the text colour and its
    // white ones into the background colour. XOR with the light colour, then an AND that clears
    // the black-pixel areas, then XOR again leave those pixels exactly in the light colour. The
    // white pixels meet only neutral values and stay unchanged.
    auto pass = [&](int px, int py, TColor text, TColor back, DWORD rop) {
        SetTextColor(dc, static_cast<COLORREF>(ColorToRGB(text)));
        SetBkColor(dc, static_cast<COLORREF>(ColorToRGB(back)));
        BitBlt(dc, px, py, w, h, mono.Dc(), 0, 0, rop);
    };
    // The highlight pass lands one pixel down and right, and the shadow pass lands in the glyph's
    // own place over it.
    for (auto [offset, light] : {std::pair{1, clBtnHighlight}, std::pair{0, clBtnShadow}}) {
        pass(x + offset, y + offset, light, clBlack, SRCINVERT);
        pass(x + offset, y + offset, clBlack, clWhite, SRCAND);
        pass(x + offset, y + offset, light, clBlack, SRCINVERT);
    }
    canvas->SetCopyMode(cmSrcCopy);
    canvas->Refresh();
}

void TCustomImButton::fDefaultDrawFullPc(TCanvas* canvas, const TRect& r, int state)
{
    int frame = 0;
    int frames = 1;
    TGraphic* graphic = GlyphFor(state, frame, frames);
    // A zero height draws nothing. Otherwise the normal drawing's own GlyphFor call also finds no
    // glyph, so only the frame and caption are drawn.
    if (!graphic) {
        if (height_ > 0)
            fDefaultDrawNormal(canvas, r, state);
        return;
    }
    int fw = graphic->Width();
    // Full-picture frames are stacked vertically. A 40 by 120 picture with 4 frames gives 30-high
    // bands, and frame 2 is cut from rows 60 to 90 and stretched over the whole button.
    int fh = graphic->Height() / frames;
    if (graphic->ClassNameIs("TBitmap") && fh > 0) {
        TBitmap work;
        work.SetSize(fw, fh);
        work.Canvas()->CopyRect(TRect(0, 0, fw, fh), static_cast<TBitmap*>(graphic)->Canvas(),
                                TRect(0, frame * fh, fw, frame * fh + fh));
        work.SetPixelFormat(pfDevice);
        work.SetTransparent(transparent_);
        canvas->StretchDraw(r, &work);
    } else if (graphic->ClassNameIs("TIcon")) {
        canvas->Draw(r.Left, r.Top, graphic);
    }
    if (showFullPicCaption_) {
        // The caption box sits 4 pixels in and the focus box 3, and both shift together when
        // pushed.
        TRect focus(r.Left + 3, r.Top + 3, r.Right - 3, r.Bottom - 3);
        TRect text(r.Left + 4, r.Top + 4, r.Right - 4, r.Bottom - 4);
        if (state & ibsPushed) {
            Offset(focus, 1, 1);
            Offset(text, 1, 1);
        }
        fDrawCaptionText(canvas, focus, text, state);
    }
}

void TCustomImButton::fDrawCaptionText(TCanvas* canvas, const TRect& focus, TRect caption, int state)
{
    // The focus rectangle is drawn only when focused and when focusRect_ allows it, which
    // FocusRect or the choice of look sets.
    if ((state & ibsFocused) && focusRect_) {
        canvas->Brush()->SetColor(fGetBtnColor(state));
        canvas->DrawFocusRect(focus);
    }
    canvas->Brush()->SetStyle(bsClear);
    constexpr UINT flags = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
    // A disabled caption is etched: a highlight copy one pixel down and right, then the caption in
    // the shadow colour in place. The font keeps clBtnShadow afterwards.
    if (state & ibsDisabled) {
        TRect etched = caption;
        Offset(etched, 1, 1);
        canvas->Font()->SetColor(clBtnHighlight);
        DrawCaption(canvas, Caption(), etched, flags);
        canvas->Font()->SetColor(clBtnShadow);
    }
    DrawCaption(canvas, Caption(), caption, flags);
}

void TCustomImButton::fDrawFrameRect(TCanvas* canvas, const TRect& r, int state)
{
    int l = r.Left;
    int t = r.Top;
    int r1 = r.Right - 1;
    int b1 = r.Bottom - 1;
    bool pushed = state & ibsPushed;
    bool ringed = state & (ibsFocused | ibsDefault);
    // focusRing draws the outer rectangle in the frame colour and moves the shared corners one
    // pixel in, so it must run before any bevel that uses them.
    auto focusRing = [&] {
        --r1;
        --b1;
        ++l;
        ++t;
        canvas->Pen()->SetColor(fGetFrameColor(state));
        canvas->Brush()->SetStyle(bsClear);
        canvas->Rectangle(r);
    };
    auto fill = [&](const TRect& area) {
        canvas->Brush()->SetColor(fGetBtnColor(state));
        canvas->Brush()->SetStyle(bsSolid);
        canvas->FillRect(area);
    };
    const TColor dark = static_cast<TColor>(RGB(64, 64, 64));
    const TColor light = static_cast<TColor>(RGB(223, 223, 223));
    canvas->Pen()->SetWidth(1);
    switch (looks_) {
    case ibkFlat: {
        // The flat look has no border at rest. An enabled button gets a bevel only when pushed or
        // hot, and the fill then starts one pixel in so it does not cover the bevel.
        int inset = 0;
        if (!(state & ibsDisabled)) {
            if (pushed) {
                Bevel(canvas, l, t, r1, b1, clGray, clWhite);
                inset = 1;
            } else if (state & ibsHot) {
                Bevel(canvas, l, t, r1, b1, clWhite, clGray);
                inset = 1;
            }
        }
        if (!transparent_)
            fill(TRect(r.Left + inset, r.Top + inset, r.Right - inset, r.Bottom - inset));
        break;
    }
    case ibkBevelFlat:
        if (ringed)
            focusRing();
        if (pushed)
            Bevel(canvas, l, t, r1, b1, clGray, clWhite);
        else
            Bevel(canvas, l, t, r1, b1, clWhite, clGray);
        if (!transparent_)
            fill(TRect(l + 1, t + 1, r1, b1));
        break;
    case ibkUltraFlat:
        // One Rectangle call draws both the border and the fill; a ring state adds a second border
        // one pixel inside.
        canvas->Pen()->SetColor(fGetFrameColor(state));
        canvas->Brush()->SetColor(fGetBtnColor(state));
        canvas->Brush()->SetStyle(bsSolid);
        canvas->Rectangle(r);
        if (ringed) {
            canvas->Brush()->SetStyle(bsClear);
            canvas->Rectangle(r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1);
        }
        break;
    case ibkWindowsXP:
        DrawXpFrame(canvas, r, state);
        break;
    default:  // ibkNormal, ibkFullPicture
        // Two nested bevels, outer dark and white and inner gray and light, swap their colours
        // when pushed; the fill starts inside both.
        if (ringed)
            focusRing();
        Bevel(canvas, l, t, r1, b1, pushed ? dark : clWhite, pushed ? clWhite : dark);
        Bevel(canvas, l + 1, t + 1, r1 - 1, b1 - 1, pushed ? clGray : light, pushed ? light : clGray);
        if (!transparent_)
            fill(TRect(l + 2, t + 2, r1 - 1, b1 - 1));
        break;
    }
    canvas->Brush()->SetStyle(bsClear);
}

void TCustomImButton::DrawXpFrame(TCanvas* canvas, const TRect& r, int state)
{
    const int h = r.Height();
    const int w = r.Width();
    const int l = r.Left, t = r.Top, r1 = r.Right - 1, b1 = r.Bottom - 1;
    const int l1 = l + 1, l2 = l + 2, t1 = t + 1, t2 = t + 2;
    auto rgb = [](int red, int green, int blue) { return static_cast<TColor>(RGB(red, green, blue)); };
    auto hline = [&](int y, TColor c) { Line(canvas, l1, y, r1 - 1, y, c); };
    auto vline = [&](int x, TColor c) { Line(canvas, x, t1, x, b1 - 1, c); };
    canvas->Pen()->SetWidth(1);
    if (state & ibsPushed) {
        // The pushed look fills rows from t+3 with a gradient that falls with the square of the
        // row fraction. For h = 23, row i = 8 gives f = 0.47 and f2 ≈ 0.22, so red = int(229 -
        // 0.66) = 228.
        for (int i = 0; i < h - 6; ++i) {
            double f = static_cast<double>(i) / (h - 6);
            double f2 = f * f;
            hline(t + 3 + i, rgb(int(229 - 3 * f2), int(228 - 2 * f2), int(221 - 3 * f2)));
        }
        vline(l1, rgb(217, 214, 205));
        vline(l2, rgb(223, 221, 213));
        vline(r1 - 2, rgb(229, 228, 222));
        vline(r1 - 1, rgb(230, 229, 224));
        hline(t1, rgb(209, 204, 193));
        hline(t2, rgb(220, 216, 207));
        hline(b1 - 2, rgb(234, 233, 227));
        hline(b1 - 1, rgb(242, 241, 238));
    } else {
        // At rest the gradient covers rows t to t+h-3. For h = 22, row 10 gives f2 = 0.25 and the
        // components int(247.75), int(247) and int(244.75), that is 247, 247 and 244.
        for (int i = 0; i < h - 2; ++i) {
            double f = static_cast<double>(i) / (h - 2);
            double f2 = f * f;
            hline(t + i, rgb(int(255 - 29 * f2), int(255 - 32 * f2), int(255 - 41 * f2)));
        }
        const int n = h - 4;
        if (state & ibsHot) {
            // The hot and ring edges shade linearly down the sides in integer steps: j runs over h
            // - 4 rows from t + 2, and each channel moves by its span times j / n. For n = 18 and
            // j = 9, the hot outer red is 238 + 90 / 18 = 243. A button 4 or fewer pixels high
            // runs no iteration, so the division never meets a zero n.
            for (int j = 0; j < n; ++j) {
                int y = t + 2 + j;
                TColor outer = rgb(238 + 10 * j / n, 220 - 42 * j / n, 173 - 125 * j / n);
                TColor inner = rgb(253 - 5 * j / n, 216 - 38 * j / n, 137 - 79 * j / n);
                canvas->SetPixels(l1, y, outer);
                canvas->SetPixels(r1 - 1, y, outer);
                canvas->SetPixels(l2, y, inner);
                canvas->SetPixels(r1 - 2, y, inner);
            }
            hline(t1, rgb(255, 233, 216));
            hline(t2, rgb(253, 216, 137));
            hline(b1 - 2, rgb(248, 178, 48));
            hline(b1 - 1, rgb(229, 151, 0));
        } else if (state & (ibsFocused | ibsDefault)) {
            for (int j = 0; j < n; ++j) {
                int y = t + 2 + j;
                TColor c = rgb(188 - 51 * j / n, 212 - 39 * j / n, 246 - 18 * j / n);
                for (int x : {l1, r1 - 1, l2, r1 - 2})
                    canvas->SetPixels(x, y, c);
            }
            hline(t1, rgb(206, 231, 255));
            hline(t2, rgb(188, 212, 246));
            hline(b1 - 2, rgb(137, 173, 228));
            hline(b1 - 1, rgb(105, 130, 238));
        } else {
            hline(b1 - 1, rgb(214, 208, 197));
            vline(r1 - 1, rgb(237, 234, 230));
        }
    }
    canvas->Brush()->SetStyle(bsClear);
    // The outline is drawn from 0,0 with r's size. The corner pixels set below soften the same
    // four corners that fRgnXpAdjust cuts from the window.
    canvas->Pen()->SetColor(rgb(0, 60, 116));
    canvas->Rectangle(0, 0, w, h);
    const TColor edge = rgb(122, 149, 168), soft = rgb(192, 207, 221), corner = rgb(85, 125, 162);
    for (auto [x, y] : {std::pair{l, t1}, {l1, t}, {r1, t1}, {r1 - 1, t}, {l, b1 - 1}, {l1, b1}, {r1, b1 - 1}, {r1 - 1, b1}})
        canvas->SetPixels(x, y, edge);
    for (auto [x, y] : {std::pair{l1, t2}, {l2, t1}, {r1 - 1, t2}, {r1 - 2, t1}, {l1, b1 - 2}, {l2, b1 - 1}, {r1 - 1, b1 - 2},
                        {r1 - 2, b1 - 1}})
        canvas->SetPixels(x, y, soft);
    for (auto [x, y] : {std::pair{l1, t1}, {r1 - 1, t1}, {l1, b1 - 1}, {r1 - 1, b1 - 1}})
        canvas->SetPixels(x, y, corner);
}

// ---- TImButton ----------------------------------------------------------------------

PLATFORM_CLASS_INFO(TImButton, TCustomImButton)

void TImButton::Publish(TClassBuilder<TImButton>& c)
{
    c.Event<TImBtnOwnerDrawEvent>("OnOwnerDraw", &TImButton::OnOwnerDraw, "TImBtnOwnerDrawEvent");
    c.Enum("Looks", "TImBtnKind", {"ibkNormal", "ibkFlat", "ibkBevelFlat", "ibkUltraFlat", "ibkFullPicture", "ibkWindowsXP"},
           &TImButton::Looks, &TImButton::fSetLooks)
        .Default(ibkNormal);
    c.Property("Colors", &TImButton::Colors, &TImButton::fSetBtnColors);
    c.Property("HotTextColor", &TImButton::HotTextColor, &TImButton::SetHotTextColor, "TColor").Default(clBlue);
    c.Property("Transparent", &TImButton::Transparent, &TImButton::fSetTransparent).Default(false);
    c.Property("ShowFullPicCaption", &TImButton::ShowFullPicCaption, &TImButton::fSetShowFullPicCaption).Default(false);
    c.Property("DefaultDraw", &TImButton::DefaultDraw, &TImButton::SetDefaultDraw).Default(true);
    c.Property("FocusRect", &TImButton::FocusRect, &TImButton::fSetFocusRect).Default(true);
    c.Property("Animated", &TImButton::Animated, &TImButton::fSetAnimate).Default(false);
    // The 200 default matches the interval the constructor gives the timer.
    c.Property("AnimateSpeed", &TImButton::fGetAniSpd, &TImButton::fSetAniSpd).Default(200);
    c.Property("Spacing", &TImButton::Spacing, &TImButton::fSetSpacing).Default(2);
    c.Property("PictureCount", &TImButton::PictureCount, &TImButton::fSetPicCount).Default(0);
    c.Property("AnimatedCount", &TImButton::AnimatedCount, &TImButton::fSetAniCount).Default(0);
    c.Property("AnimatePicture", &TImButton::AnimatePicture, &TImButton::fSetHotPicutre);
    c.Property("Picture", &TImButton::Picture, &TImButton::fSetNomPicture);
    c.Property("MaskPicture", &TImButton::MaskPicture, &TImButton::fSetMaskPicture);
    // The default matches the constructor's SetColor(clBtnFace).
    c.Property("Color", &TImButton::Color, &TImButton::SetColor, "TColor").Default(clBtnFace);
    // The constructor turns ParentColor off: a default of true would leave
    // a button whose ParentColor was switched on unsaved, and read back off.
    c.Property("ParentColor", &TImButton::ParentColor, &TImButton::SetParentColor).Default(false);
}

void RegisterImButton()
{
    // The owner-draw event type is registered before the component that publishes it.
    RegisterFormEventType<TImBtnOwnerDrawEvent>();
    RegisterComponents("Tamrik", {&TImButton::StaticClassInfo()});
}
