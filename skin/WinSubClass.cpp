/*
 * Attaches skins to class-library controls and bare windows by replacing their window procedures,
 * and paints several kinds of button from the skin's pictures. TSubclassLink swaps a window's
 * procedure for a thunk made by MakeObjectInstance, and TWindowProcLink swaps a control's
 * WindowProc; both route messages to TSkinControl::NewWndProc until released. NewWndProc guards
 * the skin's life around HandleMessage, which runs BeforeProc, the replaced procedure (Default)
 * and AfterProc in turn, so subclasses paint instead of or after the control's own drawing.
 * Buttons turn their state into a frame number, draw that frame of the skin picture into a buffer,
 * add caption, glyph or arrow, and copy the result out. Free routines read published properties by
 * name, so any control with the right property names can be skinned.
 */
#include "WinSubClass.h"

#include <windowsx.h>
#include <commctrl.h>

#include <algorithm>

#include "Forms.h"
#include "ImgList.h"
#include "ImgUtil.h"
#include "StdCtrls.h"
#include "TypInfo.h"
#include "WinSkinData.h"
#include "WinSkinDlg.h"
#include "WinSkinForm.h"
#include "WinSubClassGlyph.h"

// The window's character set is taken once, and every later swap, read and CallWindowProc uses
// that same set.
TSubclassLink::TSubclassLink(HWND window, TWndMethod target)
    : window_(window), target_(target), unicode_(IsWindowUnicode(window) != FALSE),
      instance_(MakeObjectInstance(TWndMethod(this, &TSubclassLink::Proc)))
{
    // The old procedure is the value SetWindowLongPtr returns while installing the thunk, so
    // reading and replacing it happen in one call.
    const auto ours = reinterpret_cast<LONG_PTR>(instance_);
    old_ = reinterpret_cast<WNDPROC>(unicode_ ? SetWindowLongPtrW(window, GWLP_WNDPROC, ours)
                                              : SetWindowLongPtrA(window, GWLP_WNDPROC, ours));
}

// Only frees the thunk. Putting the old procedure back is Release's job, and Release deletes the
// link only after doing that or when the window no longer exists.
TSubclassLink::~TSubclassLink() { FreeObjectInstance(instance_); }

LRESULT TSubclassLink::CallOld(const TMessage& m) const
{
    return unicode_ ? CallWindowProcW(old_, window_, m.Msg, m.WParam, m.LParam)
                    : CallWindowProcA(old_, window_, m.Msg, m.WParam, m.LParam);
}

// Three cases. A destroyed window just frees the link. A window whose procedure is still this
// thunk gets old_ back, and then the link is freed. A window with another procedure installed over
// the thunk keeps the link: with target_ cleared it only forwards, and Proc frees it on
// WM_NCDESTROY.
void TSubclassLink::Release(TSubclassLink* link)
{
    if (!link)
        return;
    if (!IsWindow(link->window_)) {
        delete link;
        return;
    }
    const HWND window = link->window_;
    const LONG_PTR current =
        link->unicode_ ? GetWindowLongPtrW(window, GWLP_WNDPROC) : GetWindowLongPtrA(window, GWLP_WNDPROC);
    // Another procedure was installed over the thunk, and restoring old_ would drop it from the
    // chain, so the link stays in place as a pass-through.
    if (current != reinterpret_cast<LONG_PTR>(link->instance_)) {
        link->target_ = TWndMethod();
        return;
    }
    const auto old = reinterpret_cast<LONG_PTR>(link->old_);
    if (link->unicode_)
        SetWindowLongPtrW(window, GWLP_WNDPROC, old);
    else
        SetWindowLongPtrA(window, GWLP_WNDPROC, old);
    delete link;
}

// With a target, the target decides whether the old procedure runs (TSkinControl::Default does it
// through CallOld). Without one, the link forwards every message and, once the window's last
// message WM_NCDESTROY has been handled, frees itself.
void TSubclassLink::Proc(TMessage& message)
{
    if (target_) {
        target_(message);
        return;
    }
    message.Result = CallOld(message);
    if (message.Msg == WM_NCDESTROY)
        delete this;
}

// ---- free routines -------------------------------------------------------------------------

std::wstring GetWindowTextEx(HWND window)
{
    // The reported length is an upper bound. The buffer gets one extra character for the
    // terminator and is then cut to the count GetWindowTextW actually copied: a length of 5 gives
    // a 6-character buffer, and 5 copied characters leave a 5-character string.
    const int length = GetWindowTextLengthW(window);
    if (length <= 0)
        return std::wstring();
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), length + 1)));
    return text;
}

bool IsPopupWindow(HWND window)
{
    // GetParent of a popup returns its owner rather than the desktop, so the WS_POPUP style is
    // tested as well.
    return GetParent(window) == GetDesktopWindow() || (GetWindowLongPtrW(window, GWL_STYLE) & WS_POPUP) != 0;
}

// Replaces the first occurrence only. An empty old is never searched for, and the text comes back
// unchanged. For example, L"OK||Go" with L"||" replaced by L"\r\n" gives L"OK\r\nGo".
std::wstring StringReplaceW(const std::wstring& text, const std::wstring& old, const std::wstring& replacement)
{
    const std::size_t at = old.empty() ? std::wstring::npos : text.find(old);
    if (at == std::wstring::npos)
        return text;
    return text.substr(0, at) + replacement + text.substr(at + old.size());
}

// Each property helper asks the property's type first. When the object is null, the property is
// missing or it is of another kind, the helper gives a neutral answer (empty, -1, nullptr or no
// change). Skins can thus read properties that only some control classes publish.
AnsiString GetEnumProperty(TObject* object, const AnsiString& name)
{
    if (!object)
        return AnsiString();
    const TTypeKind kind = PropType(object, name);
    if (kind != tkEnumeration)
        return AnsiString();
    return GetEnumProp(object, name);
}

std::wstring GetStringProp(TObject* object, const AnsiString& name)
{
    if (!object || !IsPublishedProp(object, name))
        return std::wstring();
    return GbkToWide(GetStrProp(object, name));
}

int GetIntProperty(TObject* object, const AnsiString& name)
{
    // -1 also stands for "no such integer property". LayoutGlyphCaption takes a -1 Margin or
    // Spacing as "share the room out".
    if (!object || PropType(object, name) != tkInteger)
        return -1;
    return static_cast<int>(GetOrdProp(object, name, -1));
}

// The value is always text. Enumerations take it as an identifier, integers parse it with 0 for
// text that is not a number, and strings take it as given; other property kinds are ignored.
void SetProperty(TObject* object, const AnsiString& name, const AnsiString& value)
{
    if (!object)
        return;
    switch (PropType(object, name)) {
    case tkEnumeration:
        SetEnumProp(object, name, value);
        break;
    case tkInteger:
        SetOrdProp(object, name, StrToIntDef(value, 0));
        break;
    case tkString:
    case tkLString:
    case tkWString:
        SetStrProp(object, name, value);
        break;
    default:
        break;
    }
}

TObject* GetObjProp(TObject* object, const AnsiString& name, const TClassInfo* minClass)
{
    if (!object || PropType(object, name) != tkClass)
        return nullptr;
    return GetObjectProp(object, name, minClass);
}

// The TRect only carries four widths: Left, Top, Right and Bottom hold the element's border sizes
// on those sides, not coordinates.
TRect ElementMargins(const TDataSkinObject& element)
{
    return TRect(element.LeftWidth, element.TopHeight, element.RightWidth, element.BottomHeight);
}

// An element counts as drawable only with a non-empty Map bitmap; the buttons' HasPicture relies
// on this.
bool HasMap(const TDataSkinObject* element) { return element && element->Map && !element->Map->Empty(); }

void FillColor(HDC dc, const TRect& r, TColor colour)
{
    // ColorToRGB turns system colours such as clBtnFace into plain RGB first. The brush is made
    // for this one fill and deleted right after.
    HBRUSH brush = CreateSolidBrush(ColorToRGB(colour));
    const RECT rect{r.Left, r.Top, r.Right, r.Bottom};
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
}

TColor ControlTextColour(TColor fontColour, TColor skinColour)
{
    // Only the two default text colours give way to the skin's, so a caption left at its default
    // stays readable on the skin; any colour the program chose is kept.
    return fontColour == clWindowText || fontColour == clBtnText ? skinColour : fontColour;
}

// The listener is taken off before the colour is set. In the destructor it is put back only after
// the font's own colour is restored, so neither change fires OnChange.
TQuietFontColour::TQuietFontColour(TFont* font, TColor shown) : font_(font), own_(font->Color()), listener_(font->OnChange)
{
    font_->OnChange = TNotifyEvent();
    font_->SetColor(shown);
}

TQuietFontColour::~TQuietFontColour()
{
    font_->SetColor(own_);
    font_->OnChange = listener_;
}

// ---- the class-library control's WindowProc ----------------------------------------------

TWindowProcLink::TWindowProcLink(TControl* control, TWndMethod target)
    : TComponent(control), control_(control), target_(target), old_(control->WindowProc)
{
    // The previous WindowProc is kept in old_ before Own() replaces it, so Proc can hand unskinned
    // messages back.
    control->WindowProc = Own();
}

// Only when the control's WindowProc is still this link is the old one put back and the link
// deleted. When another handler sits on top, the link stays and merely forwards to old_.
void TWindowProcLink::Release(TWindowProcLink* link)
{
    if (!link)
        return;
    if (link->control_->WindowProc == link->Own()) {
        link->control_->WindowProc = link->old_;
        delete link;
        return;
    }
    link->target_ = TWndMethod();
}

void TWindowProcLink::Proc(TMessage& message)
{
    // Without a target, messages go straight to the previous WindowProc; if that is empty as well,
    // nothing handles them.
    if (target_)
        target_(message);
    else if (old_)
        old_(message);
}

// ---- TSkinControl ----------------------------------------------------------------------------

PLATFORM_CLASS_INFO(TSkinControl, TComponent)

TSkinControl::TSkinControl(TComponent* owner) : TComponent(owner) {}

TSkinControl::~TSkinControl()
{
    // A control being destroyed has lost its window and takes the link
    // with it; its WindowProc is no longer there to put back.
    if (ControlAlive())
        UnhookWindowProc();
    // The bare-window link is released whatever the control's state; Release itself copes with a
    // window that is already gone.
    TSubclassLink::Release(windowLink_);
    // Removed from the form skin's list last, after both links are undone.
    if (skinForm_)
        skinForm_->DeleteControl(this);
}

bool TSkinControl::ControlAlive() const
{
    // A control in csDestroying still exists but is tearing down, so it counts as gone.
    return control_ && !control_->ComponentState().Contains(csDestroying);
}

// Skins the windowed control that owns this skin. It hooks the control's WindowProc, joins the
// form skin's list, lends the skin's face colour and repaints. It runs once, and an owner that is
// not a TWinControl leaves the skin idle.
void TSkinControl::Init(TWinSkinFormBase* skinForm, TSkinData* data, TCanvas* canvas, bool useSkinColor)
{
    auto* control = dynamic_cast<TWinControl*>(Owner());
    if (initialized_ || !control)
        return;
    useSkinColor_ = useSkinColor;
    skinData_ = data;
    skinForm_ = skinForm;
    canvas_ = canvas;
    control_ = control;
    handle_ = control->Handle();
    unicodeWindow_ = IsWindowUnicode(handle_) != FALSE;
    HookWindowProc(control);
    if (skinForm_)
        skinForm_->AddControlList(this);
    LendColour();
    control->Invalidate();
    initialized_ = true;
    // state_ 1 marks a working skin. BeforeProc sets 6 on WM_NCDESTROY, and HandleMessage tests
    // for 6 on the next WM_CREATE.
    state_ = 1;
}

// Skins a bare window that has no class-library control. control_ stays null, a TSubclassLink
// replaces the window procedure, and the caption comes from the window text. A second call, or a
// handle that is not a window, does nothing.
void TSkinControl::Inithwnd(HWND window, TSkinData* data, TCanvas* canvas, TWinSkinFormBase* skinForm)
{
    if (!IsWindow(window) || windowLink_)
        return;
    skinData_ = data;
    canvas_ = canvas;
    skinForm_ = skinForm;
    handle_ = window;
    drawEnabled_ = true;
    Kind = 0;
    if (skinForm_)
        skinForm_->AddControlList(this);
    unicodeWindow_ = IsWindowUnicode(window) != FALSE;
    caption_ = GetWindowTextEx(window);
    windowLink_ = new TSubclassLink(window, TWndMethod(this, &TSkinControl::NewWndProc));
    InvalidateRect(window, nullptr, TRUE);
    initialized_ = true;
    state_ = 1;
}

// For a windowless control. graphic_ makes Invalidate go through the control, because handle_
// stays unset. A skin that already has a control_ ignores the call.
void TSkinControl::InitGraphicControl(TWinSkinFormBase* skinForm, TSkinData* data, TCanvas* canvas)
{
    auto* control = dynamic_cast<TControl*>(Owner());
    if (!control || control_)
        return;
    skinData_ = data;
    canvas_ = canvas;
    skinForm_ = skinForm;
    control_ = control;
    graphic_ = true;
    HookWindowProc(control);
    if (skinForm_)
        skinForm_->AddControlList(this);
    initialized_ = true;
    state_ = 1;
}

void TSkinControl::HookWindowProc(TControl* control)
{
    windowProcLink_ = new TWindowProcLink(control, TWndMethod(this, &TSkinControl::NewWndProc));
    // Mouse enter and leave notices are asked for only when FollowsMouse says so. listensToMouse_
    // records this so that UnhookWindowProc turns them off again.
    if (FollowsMouse()) {
        control->ListenToMouseEnterLeave(true);
        listensToMouse_ = true;
    }
}

void TSkinControl::UnhookWindowProc()
{
    if (!windowProcLink_)
        return;
    if (listensToMouse_ && control_) {
        control_->ListenToMouseEnterLeave(false);
        listensToMouse_ = false;
    }
    TWindowProcLink::Release(windowProcLink_);
    windowProcLink_ = nullptr;
}

void TSkinControl::LendColour()
{
    if (!useSkinColor_ || !control_)
        return;
    // The control's own colour is saved only on the first loan. A repeated call therefore never
    // saves the skin's colour as the control's.
    if (!colourLent_)
        savedColor_ = control_->Color();
    colourLent_ = true;
    control_->SetColor(skinData_->Colors[csButtonFace]);
}

void TSkinControl::GiveColourBack()
{
    if (!colourLent_)
        return;
    // The flag is cleared even for a dying control, so the colour is never given back twice; only
    // a live control is touched.
    colourLent_ = false;
    if (ControlAlive())
        control_->SetColor(savedColor_);
}

void TSkinControl::Unsubclass()
{
    // A skin the program switched off (CN_SkinEnable) still holds the
    // colour it lent.
    active_ = false;
    GiveColourBack();
}

void TSkinControl::SkinChange()
{
    // A lent colour is refreshed from the current skin data before repainting. LendColour sets
    // colourLent_ only when control_ is present.
    if (colourLent_)
        control_->SetColor(skinData_->Colors[csButtonFace]);
    Invalidate();
}

namespace {

// What a skin hears even while it stands aside for want of its picture:
// the window's end and re-creation, and the question whether it is skinned.
bool KeepsTrackOfTheWindow(UINT message)
{
    return message == WM_NCDESTROY || message == CM_RELEASE || message == CM_RECREATEWND || message == CN_SkinQuery;
}

}  // namespace

void TSkinControl::SetActive(bool on)
{
    // Ignored once the skin's end has been requested, so an ending skin cannot be switched back
    // on.
    if (end_.Requested())
        return;
    active_ = on;
    ActiveChanged();
    if (active_)
        Invalidate();
}

void TSkinControl::Free(TSkinControl* skin)
{
    if (!skin)
        return;
    // When Request says the skin can go now, it is deleted. Otherwise it is switched off and taken
    // off the form skin's list at once, and NewWndProc deletes it later when end_.Leave says so.
    if (skin->end_.Request()) {
        delete skin;
        return;
    }
    skin->active_ = false;
    if (skin->skinForm_)
        skin->skinForm_->DeleteControl(skin);
    skin->skinForm_ = nullptr;
}

void TSkinControl::NewWndProc(TMessage& message)
{
    // The control destroyed with its skin ends the skin at once.
    TLifeWatch watch(lifeMark_);
    // end_ brackets the handling, so a Free arriving from inside only marks the end and the
    // deletion happens here afterwards. watch.Gone covers a skin deleted outright during the
    // message, after which no member may be touched.
    end_.Enter();
    HandleMessage(message);
    if (watch.Gone())
        return;
    if (end_.Leave())
        delete this;
}

void TSkinControl::HandleMessage(TMessage& message)
{
    // Answered before the active test, so a switched-off skin can still be switched back on.
    if (message.Msg == CN_SkinEnable) {
        // Signed test: a positive WParam switches the skin on, and 0 or any negative value
        // switches it off.
        SetActive(static_cast<LONG_PTR>(message.WParam) > 0);
        return;
    }
    // The control's window was made anew (a property setter, or a move to
    // another parent, which makes it there without a word): this skin let
    // go of the old one, and the form skin gives the new one a fresh skin.
    if (message.Msg == WM_CREATE && state_ == 6)
        AskForFreshSkin();
    // An inactive or ending skin, or one whose skin data has no picture, hands the message
    // straight to the replaced procedure. Only the window-tracking messages still reach BeforeProc
    // without a picture.
    if (!active_ || end_.Requested() || (!HasPicture() && !KeepsTrackOfTheWindow(message.Msg))) {
        (void)Default(message);
        return;
    }
    // Whatever BeforeProc called out to may have freed the skin, whatever
    // it answered.
    TLifeWatch watch(lifeMark_);
    // A bare window hears of no mouse leaving it: its form skin tells it,
    // and tells the control that had the mouse before, whose procedure is
    // the program's. When that unskinned the window, the move goes on to
    // the window as if unskinned.
    if (message.Msg == WM_MOUSEMOVE && !control_ && skinForm_ &&
        (!skinForm_->SetHotControl(this) || end_.Requested())) {
        // Only a skin that survived SetHotControl may still call the old procedure.
        if (!watch.Gone())
            (void)Default(message);
        return;
    }
    // BeforeProc returns false when it has dealt with the message itself; neither Default nor
    // AfterProc then runs.
    const bool goOn = BeforeProc(message);
    if (watch.Gone() || end_.Requested() || !goOn)
        return;
    if (!Default(message))
        return;
    AfterProc(message);
}

void TSkinControl::AskForFreshSkin()
{
    // Only the form skin of the window the control now lies in can skin
    // it; a control moved onto another form stays as it is.
    auto* parent = control_ ? control_->Parent() : nullptr;
    if (!skinForm_ || !parent || !parent->HandleAllocated())
        return;
    // The form itself or any window nested in it counts, since IsChild tests descendants at any
    // depth.
    const HWND form = skinForm_->Hwnd(), inside = parent->Handle();
    if (inside == form || IsChild(form, inside))
        PostMessageW(form, CN_SkinRecreate, reinterpret_cast<WPARAM>(handle_), 0);
}

bool TSkinControl::Default(TMessage& message)
{
    // Passes the message to whichever procedure the skin replaced: the control's previous
    // WindowProc, or the bare window's old procedure, whose result goes into message.Result. The
    // bool returned is CallOut's.
    return CallOut([&] {
        if (windowProcLink_)
            windowProcLink_->CallOld(message);
        else if (windowLink_)
            message.Result = windowLink_->CallOld(message);
    });
}

bool TSkinControl::BeforeProc(TMessage& message)
{
    switch (message.Msg) {
    case WM_NCDESTROY:
        // Set before the old procedure runs, so a WM_CREATE on a re-created window finds state 6
        // and asks for a fresh skin. Afterwards the skin is switched off and its lent colour given
        // back.
        state_ = 6;
        if (Default(message))
            Unsubclass();
        return false;
    case CN_SkinQuery:
        // A nonzero result tells the sender the window is skinned. Neither case reaches AfterProc.
        message.Result = 1;
        return false;
    default:
        return true;
    }
}

void TSkinControl::AfterProc(TMessage& message)
{
    // Runs after the replaced procedure, so WM_PAINT's drawing lies over the control's own. The
    // other listed messages change the look and only trigger a repaint.
    switch (message.Msg) {
    case WM_PAINT:
        PaintControl(reinterpret_cast<HDC>(message.WParam));
        break;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_ENABLE:
    case WM_SETTEXT:
    case CM_ENABLEDCHANGED:
        Invalidate();
        break;
    default:
        break;
    }
}

void TSkinControl::DrawControl(HDC, const TRect&) {}

void TSkinControl::Invalidate()
{
    // A windowless control is repainted through the control itself.
    if (graphic_) {
        control_->Invalidate();
        return;
    }
    if (!handle_)
        return;
    InvalidateRect(handle_, nullptr, TRUE);
    // UpdateWindow paints at once, except while the form skin is attaching; the invalidation then
    // waits for the normal paint.
    if (!skinForm_ || !skinForm_->Attaching())
        UpdateWindow(handle_);
}

void TSkinControl::MouseLeave()
{
    // SendMessageW runs the window's procedure, and so this skin's handling, before it returns.
    if (handle_)
        SendMessageW(handle_, CM_MOUSELEAVE, 0, 0);
}

namespace {

// The window's rectangle moved to the origin; false when the window has none.
bool OriginRect(HWND window, TRect& screen, TRect& origin)
{
    RECT r{};
    if (!GetWindowRect(window, &r))
        return false;
    screen = Rect(r.left, r.top, r.right, r.bottom);
    // A window at screen (100, 50)-(180, 75) gives screen that rectangle and origin (0, 0)-(80,
    // 25).
    origin = Rect(0, 0, r.right - r.left, r.bottom - r.top);
    return true;
}

struct WindowDC {
    explicit WindowDC(HWND w) : window(w), dc(GetWindowDC(w)) {}
    // Takes a DC obtained another way (GetDCEx, GetDC) so that it is released the same way as
    // GetWindowDC's.
    WindowDC(HWND w, HDC taken) : window(w), dc(taken) {}
    ~WindowDC() { ReleaseDC(window, dc); }
    HWND window;
    HDC dc;
};

// The DC given with WM_PAINT, or BeginPaint's (ended with the object).
struct PaintDC {
    // BeginPaint runs only when WM_PAINT came without a DC; began records this so EndPaint is
    // paired with it.
    PaintDC(HWND w, HDC given) : window(w), dc(given), began(given == nullptr)
    {
        if (began)
            dc = BeginPaint(window, &paint);
    }
    ~PaintDC()
    {
        if (began)
            EndPaint(window, &paint);
    }
    HWND window;
    PAINTSTRUCT paint{};
    HDC dc;
    bool began;
};

// A memory DC with a picture of the given size that suits `like`.
struct OffscreenDC {
    OffscreenDC(HDC like, int width, int height)
        : dc(CreateCompatibleDC(like)), picture(CreateCompatibleBitmap(like, width, height))
    {
        if (dc && picture)
            old = SelectObject(dc, picture.Get());
    }
    ~OffscreenDC()
    {
        // The previously selected bitmap is put back before DeleteDC. picture is a member, so it
        // is destroyed after this body, once it is no longer selected.
        if (old)
            SelectObject(dc, old);
        if (dc)
            DeleteDC(dc);
    }
    OffscreenDC(const OffscreenDC&) = delete;
    OffscreenDC& operator=(const OffscreenDC&) = delete;
    explicit operator bool() const { return old != nullptr; }
    HDC dc;
    platform_detail::GdiObject picture;
    HGDIOBJ old = nullptr;
};

}  // namespace

// Draws over the whole window including its frame: r starts at the origin and spans the window
// rectangle, and windowRect_ is refreshed on every paint. Without a DC, GetWindowDC supplies one
// that covers the frame.
void TSkinControl::PaintControl(HDC dc)
{
    TRect r;
    if (!OriginRect(handle_, windowRect_, r))
        return;
    if (dc) {
        DrawControl(dc, r);
        return;
    }
    WindowDC window(handle_);
    if (window.dc)
        DrawControl(window.dc, r);
}

void TSkinControl::WMPaint(TMessage& message)
{
    // Replaces the control's own painting: the skin draws everything and the old procedure is
    // never called.
    PaintDC paint(handle_, reinterpret_cast<HDC>(message.WParam));
    TRect r;
    if (paint.dc && OriginRect(handle_, windowRect_, r))
        DrawControl(paint.dc, r);
}

// The old procedure paints first, into the DC given or the one from BeginPaint, and the skin then
// draws over it. PaintControl gets the original WParam, so with none it takes its own window DC
// rather than the paint DC.
void TSkinControl::WMPaintUnder(TMessage& message)
{
    const HDC given = reinterpret_cast<HDC>(message.WParam);
    PaintDC paint(handle_, given);
    if (!paint.dc)
        return;
    // The old procedure gets WM_PAINT with the DC in WParam, so it paints into the DC already
    // begun here.
    TMessage own{WM_PAINT, reinterpret_cast<WPARAM>(paint.dc), 0, 0};
    if (Default(own))
        PaintControl(given);
}

// Builds the whole window in a memory picture. The window as it stands is copied in, the old
// procedure paints its client area into the picture through a shifted origin, and the skin draws
// over the whole window before one BitBlt copies it back. A given DC, a window without a
// rectangle, or a failed DC or bitmap falls back to WMPaintUnder.
void TSkinControl::WMPaintOffscreen(TMessage& message)
{
    TRect r;
    if (message.WParam || !OriginRect(handle_, windowRect_, r)) {
        WMPaintUnder(message);
        return;
    }
    WindowDC window(handle_, GetDCEx(handle_, nullptr, DCX_WINDOW | DCX_CACHE | DCX_CLIPSIBLINGS | DCX_CLIPCHILDREN));
    OffscreenDC picture(window.dc, r.Width(), r.Height());
    if (!window.dc || !picture) {
        WMPaintUnder(message);
        return;
    }
    // BeginPaint still runs so the update region is validated, but its DC is not drawn on.
    PaintDC paint(handle_, nullptr);
    if (!paint.dc)
        return;
    // What neither paints (a frame the skin leaves) stays as it is.
    BitBlt(picture.dc, 0, 0, r.Width(), r.Height(), window.dc, 0, 0, SRCCOPY);
    POINT client{0, 0};
    ClientToScreen(handle_, &client);
    // The origin moves to the client area's place within the window: a window at screen (100, 50)
    // whose client starts at (103, 72) paints client pixel (0, 0) at picture pixel (3, 22).
    SetViewportOrgEx(picture.dc, client.x - windowRect_.Left, client.y - windowRect_.Top, nullptr);
    TMessage own{WM_PAINT, reinterpret_cast<WPARAM>(picture.dc), 0, 0};
    if (!Default(own))
        return;
    // Reset so the skin draws in window coordinates, frame included.
    SetViewportOrgEx(picture.dc, 0, 0, nullptr);
    DrawControl(picture.dc, r);
    BitBlt(window.dc, 0, 0, r.Width(), r.Height(), picture.dc, 0, 0, SRCCOPY);
}

TColor TSkinControl::GetParentColor(TColor defaultColor) const
{
    TWinControl* parent = control_ ? control_->Parent() : nullptr;
    if (!parent || PropType(parent, "Color") != tkInteger)
        return defaultColor;
    return static_cast<TColor>(GetOrdProp(parent, "Color", defaultColor));
}

void TSkinControl::FillBG(HDC dc, const TRect& r) { FillColor(dc, r, skinData_->Colors[csButtonFace]); }

// A control gets its parent's image painted under it. A bare window is filled with its parent
// control's Color when FindControl finds such a control with an integer Color, and otherwise with
// the skin's face colour. A result of 1 reports the background as erased.
void TSkinControl::WMERASEBKGND(TMessage& message)
{
    HDC dc = reinterpret_cast<HDC>(message.WParam);
    if (control_) {
        DrawParentImage(control_, dc);
    } else {
        RECT client{};
        GetClientRect(handle_, &client);
        TColor colour = skinData_->Colors[csButtonFace];
        if (TControl* parent = FindControl(GetParent(handle_)); parent && PropType(parent, "Color") == tkInteger)
            colour = static_cast<TColor>(GetOrdProp(parent, "Color"));
        FillColor(dc, TRect(client.left, client.top, client.right, client.bottom), colour);
    }
    message.Result = 1;
}

bool TSkinControl::ParentBackground(const TControl* control) const
{
    // A control whose Tag is exactly 5555, or a skin with the transparent option, gets the
    // parent's image drawn under its picture instead of the face colour.
    return control->Tag() == 5555 || skinData_->Options().Contains(xoTransparent);
}

UINT TSkinControl::CheckBiDi(UINT flags) const
{
    // The BiDiMode identifier is compared in lower case; controls without the property read as
    // empty and keep left-to-right text.
    if (LowerCase(GetEnumProperty(control_, "BiDiMode")) == "bdrighttoleft")
        flags |= DT_RTLREADING;
    return flags;
}

TBitmap* TSlicedPictures::Get(const TSkinData& data, TBitmap* source, const TRect& margins, int frame, int frames,
                              bool tile, int width, int height)
{
    // A small cache. Every entry is dropped when the skin data object or its picture generation
    // changes, and a hit needs every argument to be equal.
    if (data_ != &data || generation_ != data.PictureGeneration()) {
        entries_.clear();
        data_ = &data;
        generation_ = data.PictureGeneration();
    }
    for (const Entry& e : entries_)
        if (e.source == source && e.margins == margins && e.frame == frame && e.frames == frames && e.tile == tile &&
            e.width == width && e.height == height)
            return e.picture.get();
    // At kKept entries the oldest, at the front, is removed before a new picture is built with
    // GetHMap. The returned bitmap belongs to the cache and lives until its entry is dropped.
    if (entries_.size() == kKept)
        entries_.erase(entries_.begin());
    entries_.push_back({source, margins, frame, frames, tile, width, height,
                        GetHMap(Rect(0, 0, width, height), source, margins, frame, frames, tile, false)});
    return entries_.back().picture.get();
}

void TSkinControl::DrawSliced(HDC dc, const TRect& r, TBitmap* source, const TRect& margins, int frame, int frames,
                              bool trans, bool tile)
{
    if (r.Width() < 0 || r.Height() < 0 || !source || source->Empty())
        return;
    TBitmap* picture = slicedPictures_.Get(*skinData_, source, margins, frame, frames, tile, r.Width(), r.Height());
    // A transparent element is drawn with SkinKeyColor as the see-through colour; any other
    // element is copied straight.
    if (trans)
        DrawTranmap(dc, r, picture, SkinKeyColor);
    else
        BitBlt(dc, r.Left, r.Top, r.Width(), r.Height(), picture->Canvas()->Handle(), 0, 0, SRCCOPY);
}

void TSkinControl::DrawSkinMap(HDC dc, const TRect& r, const TDataSkinObject* element, int frame, int frames)
{
    // Only Trans equal to 1 counts as transparent, while any nonzero Tile tiles.
    DrawSliced(dc, r, element->Map.get(), ElementMargins(*element), frame, frames, element->Trans == 1,
               element->Tile != 0);
}

LONG_PTR TSkinControl::GetWindowLongEx(int index) const
{
    return unicodeWindow_ ? GetWindowLongPtrW(handle_, index) : GetWindowLongPtrA(handle_, index);
}

TPoint TSkinControl::NonClientSize() const
{
    RECT window{}, client{};
    GetWindowRect(handle_, &window);
    GetClientRect(handle_, &client);
    // Window size minus client size gives both borders together: a 100x30 window with a 96x26
    // client gives (4, 4).
    return {window.right - window.left - client.right, window.bottom - window.top - client.bottom};
}

namespace {

// The DC's font without bold, italic, underline and strike-out for the life
// of the object: a caption on a skin picture is drawn in the plain style of
// the control's font.
class PlainFont {
public:
    // Nothing is created when the font is already plain. Otherwise a copy with at most normal
    // weight and no styles is selected, and the destructor puts the old font back before plain_ is
    // destroyed with the object.
    explicit PlainFont(HDC dc) : dc_(dc)
    {
        LOGFONTW font{};
        const HGDIOBJ current = GetCurrentObject(dc, OBJ_FONT);
        if (!current || !GetObjectW(current, sizeof font, &font))
            return;
        if (font.lfWeight <= FW_NORMAL && !font.lfItalic && !font.lfUnderline && !font.lfStrikeOut)
            return;
        font.lfWeight = std::min<LONG>(font.lfWeight, FW_NORMAL);
        font.lfItalic = font.lfUnderline = font.lfStrikeOut = FALSE;
        plain_ = platform_detail::GdiObject(CreateFontIndirectW(&font));
        if (plain_)
            old_ = SelectObject(dc, plain_.Get());
    }
    ~PlainFont()
    {
        if (old_)
            SelectObject(dc_, old_);
    }
    PlainFont(const PlainFont&) = delete;
    PlainFont& operator=(const PlainFont&) = delete;

private:
    HDC dc_;
    platform_detail::GdiObject plain_;
    HGDIOBJ old_ = nullptr;
};

}  // namespace

int ImgCaptionOffset(int width, int imageWidth, int textWidth, int alignment)
{
    // Alignment 1 centres image and text together, and 2 puts them against the right edge with 2
    // pixels spare; anything else starts at 3, and results below 2 become 1. For width 100, image
    // 16 and text 40, centred gives 22 and right gives 42.
    const int x = alignment == 1   ? (width - imageWidth - textWidth) / 2
                  : alignment == 2 ? width - imageWidth - textWidth - 2
                                   : 3;
    return x < 2 ? 1 : x;
}

void TSkinControl::DrawImgCaption(HDC dc, const TRect& r, HIMAGELIST images, int index, const std::wstring& text,
                                  int alignment, UINT flags)
{
    const PlainFont plain(dc);
    int imageWidth = 0, imageHeight = 0;
    if (index != -1 && images) {
        ImageList_GetIconSize(images, &imageWidth, &imageHeight);
        // The image is left out when the rectangle is no wider than it.
        if (r.Width() <= imageWidth)
            imageWidth = imageHeight = 0;
    }
    RECT box{r.Left, r.Top, r.Right + (imageWidth ? imageWidth + 2 : 0), r.Bottom};
    if (text.empty())
        box.right = box.left;
    else
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &box, flags | DT_CALCRECT | DT_NOCLIP);
    const int textWidth = box.right - box.left, textHeight = box.bottom - box.top;
    const int x = ImgCaptionOffset(r.Width(), imageWidth, textWidth, alignment);
    if (imageWidth)
        ImageList_Draw(images, index, dc, r.Left + x, r.Top + (r.Height() - imageHeight) / 2, ILD_TRANSPARENT);
    if (text.empty())
        return;
    // The text follows the image and is clipped to r's left and right; vertically it is centred on
    // its measured height.
    box.left = std::max<LONG>(r.Left + x + imageWidth, r.Left);
    box.right = std::min<LONG>(r.Left + x + imageWidth + textWidth, r.Right);
    box.top = r.Top + (r.Height() - textHeight) / 2;
    box.bottom = box.top + textHeight;
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    COLORREF oldColour = CLR_INVALID;
    // Disabled text takes DisabledTextColour, and the old colour is restored only when it was
    // changed.
    if (!drawEnabled_)
        oldColour = SetTextColor(dc, ColorToRGB(DisabledTextColour()));
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &box, CheckBiDi(flags));
    if (oldColour != CLR_INVALID)
        SetTextColor(dc, oldColour);
    SetBkMode(dc, oldMode);
}

TRect CaptionBox(const TRect& r, int width, int height, bool centred, int lift)
{
    // Centred vertically, then raised by lift: r 20 high and text 14 high give a top 3 below
    // r.Top, and with lift 1 that becomes 2.
    const int top = r.Top + (r.Height() - height) / 2 - lift;
    if (!centred)
        return TRect(r.Left, top, r.Right, top + height);
    const int left = r.Left + (r.Width() - width) / 2;
    return TRect(left, top, left + width, top + height);
}

TColor TSkinControl::DisabledTextColour() const
{
    // The system's shadow colour is too light to read on a light skin's
    // face: there the skin's text colour, 60 % of it on the face, is taken.
    if (!skinData_)
        return clBtnShadow;
    const TColor face = skinData_->Colors[csButtonFace];
    return ReadableColour(clBtnShadow, face, 3.0, Blend(skinData_->Colors[csButtonText], face, 60));
}

void TSkinControl::DrawCaption(HDC dc, const TRect& r, const std::wstring& text, bool enabled, UINT alignment)
{
    const PlainFont plain(dc);
    const UINT flags = alignment | DT_EXPANDTABS;
    RECT box{r.Left, r.Top, r.Right, r.Bottom};
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &box, flags | DT_CALCRECT | DT_NOCLIP);
    // Only DT_CENTER exactly centres horizontally; any other alignment spans r's full width.
    const TRect at = CaptionBox(r, box.right - box.left, box.bottom - box.top, alignment == DT_CENTER, 1);
    box = RECT{at.Left, at.Top, at.Right, at.Bottom};
    const COLORREF oldColour = enabled ? CLR_INVALID : SetTextColor(dc, ColorToRGB(DisabledTextColour()));
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &box, CheckBiDi(flags));
    if (oldColour != CLR_INVALID)
        SetTextColor(dc, oldColour);
    SetBkMode(dc, oldMode);
}

// ---- TSkinButton -------------------------------------------------------------------------------

int ButtonFrame(bool focused, bool isDefault, bool pressed, bool hot, bool enabled)
{
    // Later tests win. Disabled beats pressed, pressed beats hot, and hot beats focused or
    // default. Focused and hot gives 4; pressed but disabled gives 3. The frame number picks the
    // picture of the skin's button strip.
    int frame = 1;
    if (focused || isDefault)
        frame = 5;
    if (pressed)
        frame = 2;
    else if (hot)
        frame = 4;
    if (!enabled)
        frame = 3;
    return frame;
}

PLATFORM_CLASS_INFO(TSkinButton, TSkinControl)

TSkinButton::TSkinButton(TComponent* owner) : TSkinControl(owner), buffer_(std::make_unique<TBitmap>()) {}

TSkinButton::~TSkinButton() = default;

void TSkinButton::Init(TWinSkinFormBase* skinForm, TSkinData* data, TCanvas* canvas, bool useSkinColor)
{
    inherited::Init(skinForm, data, canvas, useSkinColor);
    if (!control_)
        return;
    const AnsiString name = LowerCase(AnsiString(control_->ClassName()));
    // Kind 1 for controls whose lower-cased class name starts with either prefix; BeforeProc calls
    // DoMouseDown only for Kind 0.
    Kind = name.Pos("trz") == 1 || name.Pos("tel") == 1 ? 1 : 0;
    transparent_ = ParentBackground(control_);
}

namespace {

// MouseDown is the control's own business; the skin calls it because the
// control never sees the left button go down.
struct ControlMouse : TControl {
    // Reaches the protected MouseDown through a member pointer named via a derived class; no
    // ControlMouse object is ever made.
    static void Down(TControl* control, TShiftState shift, int x, int y)
    {
        (control->*&ControlMouse::MouseDown)(mbLeft, shift, x, y);
    }
};

// Alt is never set, since the mouse key flags have no bit for it.
TShiftState KeysToShift(WPARAM keys)
{
    TShiftState shift;
    if (keys & MK_SHIFT)
        shift << ssShift;
    if (keys & MK_CONTROL)
        shift << ssCtrl;
    if (keys & MK_LBUTTON)
        shift << ssLeft;
    if (keys & MK_RBUTTON)
        shift << ssRight;
    if (keys & MK_MBUTTON)
        shift << ssMiddle;
    return shift;
}

}  // namespace

void TSkinButton::DoMouseDown(const TMessage& message)
{
    int x = GET_X_LPARAM(message.LParam), y = GET_Y_LPARAM(message.LParam);
    // LParam holds signed 16-bit coordinates, which cannot reach the far points of a control wider
    // or higher than 32768 pixels. In that case the cursor's current position is used instead.
    if (control_->Width() > 32768 || control_->Height() > 32768) {
        POINT p{};
        GetCursorPos(&p);
        ScreenToClient(handle_, &p);
        x = p.x;
        y = p.y;
    }
    ControlMouse::Down(control_, KeysToShift(message.WParam), x, y);
}

bool TSkinButton::BeforeProc(TMessage& message)
{
    switch (message.Msg) {
    case WM_TIMER:
        // Every WM_TIMER stops timer 1 and is not passed on, whatever its ID.
        KillTimer(handle_, 1);
        return false;
    case WM_PAINT:
        // The skin paints the whole button instead of the control's own painting.
        WMPaint(message);
        return false;
    case WM_ERASEBKGND:
        message.Result = 1;
        return false;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        // Moving the focus runs the program's OnExit and OnEnter.
        if (!drawFocused_ && !CallOut([&] { SetFocus(handle_); }))
            return false;
        // The pressed look is painted at once, before the button goes up.
        mouseState_ |= msPressed;
        PaintControl(nullptr);
        if (Kind == 0 && control_)
            (void)CallOut([&] { DoMouseDown(message); });
        return false;
    default:
        return inherited::BeforeProc(message);
    }
}

// Only the space bar counts: key down presses and key up releases, and true asks the caller to
// repaint.
bool TSkinButton::TrackSpaceKey(const TMessage& message)
{
    if (message.WParam != VK_SPACE)
        return false;
    if (message.Msg == WM_KEYDOWN)
        mouseState_ |= msPressed;
    else
        mouseState_ &= ~msPressed;
    return true;
}

void TSkinButton::AfterProc(TMessage& message)
{
    switch (message.Msg) {
    case WM_LBUTTONUP:
        // The click fires only after a press this skin saw. Leaving the button clears the press,
        // so a press dragged off and released elsewhere clicks nothing.
        if (!(mouseState_ & msPressed))
            break;
        mouseState_ &= ~msPressed;
        Invalidate();
        if (control_) {
            (void)CallOut([&] { control_->Click(); });
        } else {
            char name[64] = {};
            GetClassNameA(handle_, name, sizeof name);
            // A bare window's click goes to its parent as a posted WM_COMMAND with its control ID;
            // a window of class "tbutton" sends ID 0.
            const WPARAM id = LowerCase(AnsiString(name)) == "tbutton" ? 0 : GetDlgCtrlID(handle_);
            PostMessageW(GetParent(handle_), WM_COMMAND, id, reinterpret_cast<LPARAM>(handle_));
        }
        break;
    case WM_SETTEXT:
        PaintControl(nullptr);
        break;
    case WM_KEYDOWN:
    case WM_KEYUP:
        if (TrackSpaceKey(message))
            Invalidate();
        break;
    case WM_MOUSEMOVE:
        // Hot is set and painted only on the first move, and a disabled button never turns hot.
        if (drawEnabled_ && !(mouseState_ & msHot)) {
            mouseState_ |= msHot;
            Invalidate();
        }
        if (handle_)
            skinData_->DoTrackMouse(handle_);
        break;
    case WM_MOUSELEAVE:
        mouseState_ &= ~(msHot | msPressed);
        Invalidate();
        break;
    case CM_DIALOGKEY:
    case CM_FOCUSCHANGED:
        Invalidate();
        break;
    // The system button paints itself on these outside WM_PAINT.
    case BM_SETSTATE:
    case WM_UPDATEUISTATE:
        PaintControl(nullptr);
        break;
    default:
        inherited::AfterProc(message);
        break;
    }
}

int TSkinButton::ReadState()
{
    // Refreshed on every paint: focus, enabled state from the WS_DISABLED style, the Default
    // property, and the caption from Caption or the window text.
    drawFocused_ = GetFocus() == handle_;
    drawEnabled_ = (GetWindowLongEx(GWL_STYLE) & WS_DISABLED) == 0;
    const bool isDefault = LowerCase(GetEnumProperty(control_, "Default")) == "true";
    caption_ = control_ ? GetStringProp(control_, "Caption") : GetWindowTextEx(handle_);
    return ButtonFrame(drawFocused_, isDefault, (mouseState_ & msPressed) != 0, (mouseState_ & msHot) != 0,
                       drawEnabled_);
}

HDC TSkinButton::PaintFrame(const TRect& area, int frame)
{
    const TDataSkinButton* element = skinData_->Buttons.get();
    // buffer_ is sized to the button and gets the parent's image or the face colour, plus the skin
    // frame unless ShowsFrame refuses it. The DC returned belongs to buffer_'s canvas.
    buffer_->SetSize(area.Right, area.Bottom);
    HDC buffer = buffer_->Canvas()->Handle();
    if (transparent_)
        DrawParentImage(control_, buffer);
    else
        FillBG(buffer, area);
    if (ShowsFrame(frame))
        DrawSkinMap(buffer, area, element, frame, element->Frame);
    return buffer;
}

HFONT TSkinButton::CaptionFont(int frame, TColor& colour) const
{
    const TDataSkinButton* element = skinData_->Buttons.get();
    // Colour order: the skin's text colour, then the control's Font colour unless it is a default,
    // then the element's own colours for normal, hot (4) and pressed (2). The disabled colour
    // comes last and overrides them all.
    colour = skinData_->Colors[csButtonText];
    HFONT font = nullptr;
    if (auto* controlFont = dynamic_cast<TFont*>(GetObjProp(control_, "Font", &TFont::StaticClassInfo()))) {
        font = controlFont->Handle();
        colour = ControlTextColour(controlFont->Color(), colour);
    } else if (!control_) {
        // A bare window's font comes from WM_GETFONT; a control without a Font property gets
        // nullptr.
        font = reinterpret_cast<HFONT>(SendMessageW(handle_, WM_GETFONT, 0, 0));
    }
    if (element->NormalColour2Given && NormalColourIn(frame))
        colour = element->NormalColour2;
    if (frame == 4 && element->MouseOverColour2Given)
        colour = element->MouseOverColour2;
    if (frame == 2 && element->PressedColour2Given)
        colour = element->PressedColour2;
    if (!drawEnabled_)
        colour = DisabledTextColour();
    return font;
}

bool TSkinButton::HasPicture() const { return skinData_ && HasMap(skinData_->Buttons.get()); }

void TSkinButton::DrawControl(HDC dc, const TRect& r)
{
    if (!HasPicture())
        return;
    const int frame = ReadState();
    const TRect area(0, 0, r.Width(), r.Height());
    HDC buffer = PaintFrame(area, frame);
    TColor colour;
    SelectedFont selected(buffer, CaptionFont(frame, colour));
    SetTextColor(buffer, ColorToRGB(colour));
    DrawFace(buffer, area, frame);
    // The button is finished in the buffer and reaches the window in one BitBlt.
    BitBlt(dc, r.Left, r.Top, area.Right, area.Bottom, buffer, 0, 0, SRCCOPY);
}

void TSkinButton::DrawFace(HDC buffer, const TRect& area, int) { DrawBtnText(buffer, area, caption_, DT_CENTER); }

void TSkinButton::DrawFocusBox(HDC dc, RECT box)
{
    if (!drawFocused_ || skinData_->Options().Contains(xoNoFocusRect))
        return;
    // The focus rectangle lies 2 pixels outside the text box.
    InflateRect(&box, 2, 2);
    DrawFocusRect(dc, &box);
}

void TSkinButton::DrawBtnText(HDC dc, const TRect& r, const std::wstring& text, UINT alignment)
{
    const UINT flags = alignment | DT_WORDBREAK | DT_EXPANDTABS;
    // The first "||" becomes a line break. The text is measured inside a 2-pixel margin, centred
    // vertically one pixel high, and centred horizontally only for DT_CENTER without DT_RIGHT.
    std::wstring shown = StringReplaceW(text, L"||", L"\r\n");
    RECT box{r.Left + 2, r.Top + 2, r.Right - 2, r.Bottom - 2};
    SetBkMode(dc, TRANSPARENT);
    DrawTextW(dc, shown.c_str(), static_cast<int>(shown.size()), &box, flags | DT_CALCRECT | DT_NOCLIP);
    const int w = box.right - box.left, h = box.bottom - box.top;
    box.top = r.Top + (r.Height() - h) / 2 - 1;
    box.bottom = box.top + h;
    if ((alignment & (DT_CENTER | DT_RIGHT)) == DT_CENTER) {
        box.left = r.Left + (r.Width() - w) / 2;
        box.right = box.left + w;
    } else {
        box.left = r.Left;
        box.right = r.Right;
    }
    DrawTextW(dc, shown.c_str(), static_cast<int>(shown.size()), &box, CheckBiDi(flags));
    SetBkMode(dc, OPAQUE);
    DrawFocusBox(dc, box);
}

// ---- TSkinBitButton ----------------------------------------------------------------------------

TGlyphLayout LayoutGlyphCaption(const TPoint& client, const TPoint& glyph, const TPoint& caption, int layout,
                                int margin, int spacing, bool centred)
{
    // The cross axis centres each part. Along the layout axis, margin -1 or centred centres the
    // pair, spacing -1 shares the spare room, and spacing becomes 0 when glyph or caption has no
    // width. A 100-wide client with glyph 16, text 40 and both -1 gives margin = spacing = 14, the
    // glyph at 14 and the text at 44.
    TGlyphLayout out;
    const bool across = layout == blGlyphLeft || layout == blGlyphRight;
    if (across) {
        out.Glyph.Y = (client.Y - glyph.Y + 1) / 2;
        out.Text.Y = (client.Y - caption.Y + 1) / 2;
    } else {
        out.Glyph.X = (client.X - glyph.X + 1) / 2;
        out.Text.X = (client.X - caption.X + 1) / 2;
    }
    const int size = across ? client.X : client.Y;
    const int g = across ? glyph.X : glyph.Y;
    const int t = across ? caption.X : caption.Y;
    if (glyph.X == 0 || caption.X == 0)
        spacing = 0;
    if (margin == -1 || centred) {
        if (spacing == -1)
            margin = spacing = (size - g - t) / 3;
        else
            margin = (size - g - spacing - t) / 2;
    } else if (spacing == -1) {
        spacing = (size - margin - g - t) / 2;
    }
    int glyphAt = margin, textAt = margin + g + spacing;
    // Right and bottom layouts count from the far edge: size 100, margin 14 and glyph 16 put the
    // glyph at 70, and with spacing 14 and text 40 the text goes at 16.
    if (layout == blGlyphRight || layout == blGlyphBottom) {
        glyphAt = size - margin - g;
        textAt = glyphAt - spacing - t;
    }
    (across ? out.Glyph.X : out.Glyph.Y) = glyphAt;
    (across ? out.Text.X : out.Text.Y) = textAt;
    out.Spacing = spacing;
    out.TextFlags = layout == blGlyphLeft ? DT_LEFT : layout == blGlyphRight ? DT_RIGHT : DT_CENTER;
    return out;
}

PLATFORM_CLASS_INFO(TSkinBitButton, TSkinButton)

namespace {

// The button layout named by a Layout property's identifier.
int LayoutOf(const AnsiString& identifier)
{
    // Any identifier not listed, or none at all, gives the glyph-left layout.
    const AnsiString name = LowerCase(identifier);
    if (name == "blglyphright")
        return blGlyphRight;
    if (name == "blglyphtop")
        return blGlyphTop;
    if (name == "blglyphbottom")
        return blGlyphBottom;
    return blGlyphLeft;
}

// Picture index of count pictures of the strip, at its own size, at x, y;
// the strip's bottom-left pixel is see-through.
void DrawGlyph(HDC dc, int x, int y, TBitmap* strip, int index, int count)
{
    // The strip holds count pictures side by side, each width/count wide. Picture 2 of a
    // one-picture strip becomes the embossed disabled image, and an index past count falls back to
    // 1. In a 64x16 strip of 4 pictures, picture 3 is copied from x 32.
    const int w = strip->Width() / count, h = strip->Height();
    if (index == 2 && count == 1) {
        // A glyph without a disabled picture shows its embossed look.
        const std::unique_ptr<TBitmap> disabled = GetDisableImg(strip);
        DrawTranmap(dc, TRect(x, y, x + w, y + h), disabled.get(), static_cast<TColor>(ColorToRGB(clBtnFace)));
        return;
    }
    if (index > count)
        index = 1;
    TBitmap piece;
    piece.SetSize(w, h);
    HDC source = strip->Canvas()->Handle();
    const TColor key = static_cast<TColor>(GetPixel(source, 0, h - 1));
    BitBlt(piece.Canvas()->Handle(), 0, 0, w, h, source, (index - 1) * w, 0, SRCCOPY);
    DrawTranmap(dc, TRect(x, y, x + w, y + h), &piece, key);
}

// The control's Glyph, or nullptr when it has none or an empty one.
TBitmap* GlyphOf(TObject* control)
{
    auto* glyph = dynamic_cast<TBitmap*>(GetObjProp(control, "Glyph", &TBitmap::StaticClassInfo()));
    return glyph && !glyph->Empty() ? glyph : nullptr;
}

// The size of the text drawn with flags within the client's width; 0 x 0
// for no text.
TPoint CaptionSize(HDC dc, const std::wstring& text, const TRect& client, UINT flags)
{
    if (text.empty())
        return TPoint();
    RECT box{0, 0, client.Width(), client.Height()};
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &box, flags | DT_CALCRECT);
    return TPoint(box.right - box.left, box.bottom - box.top);
}

}  // namespace

namespace {

// The picture of a glyph strip (1 up, 2 disabled, 3 down) a button frame
// shows.
int StripPicture(int frame)
{
    // Frame 1 normal gives 1, 2 pressed gives 3, 3 disabled gives 2, and 4 hot and 5 focused give
    // 1; frame must lie between 1 and 5.
    constexpr int pictures[] = {1, 3, 2, 1, 1};
    return pictures[frame - 1];
}

}  // namespace

int TSkinBitButton::GlyphPicture(int frame) const { return StripPicture(frame); }

namespace {

// Where a picture button's picture comes from: a named picture property,
// the glyph strip or the image list, in that order.
struct TButtonPicture {
    TGraphic* Whole = nullptr;
    TBitmap* Glyph = nullptr;
    int Count = 1;
    TImageList* Images = nullptr;
    int ImageIndex = -1;
    bool ImageEnabled = true;

    TPoint Size() const
    {
        if (Whole)
            return TPoint(Whole->Width(), Whole->Height());
        // A glyph's size is one picture of its strip.
        if (Glyph)
            return TPoint(Glyph->Width() / Count, Glyph->Height());
        if (Images)
            return TPoint(Images->Width(), Images->Height());
        return TPoint();
    }
};

TButtonPicture PictureOf(TObject* control, const AnsiString& picProp, bool enabled)
{
    TButtonPicture picture;
    // A named picture property settles the matter even when its picture is missing or empty; the
    // glyph and image list are then not looked at.
    if (!picProp.IsEmpty()) {
        picture.Whole = dynamic_cast<TGraphic*>(GetObjProp(control, picProp, &TGraphic::StaticClassInfo()));
        if (picture.Whole && picture.Whole->Empty())
            picture.Whole = nullptr;
        return picture;
    }
    picture.Glyph = GlyphOf(control);
    // A missing NumGlyphs (-1) or any value below 1 counts as 1.
    picture.Count = std::max(1, GetIntProperty(control, "NumGlyphs"));
    if (picture.Glyph)
        return picture;
    picture.Images = dynamic_cast<TImageList*>(GetObjProp(control, "Images", &TImageList::StaticClassInfo()));
    if (!picture.Images)
        return picture;
    // A disabled button shows its disabled picture, or its picture greyed.
    const int disabledIndex = GetIntProperty(control, "DisabledIndex");
    // Disabled with DisabledIndex 4 shows image 4 as normal art; disabled with DisabledIndex -1
    // shows ImageIndex with ImageEnabled false.
    picture.ImageIndex = !enabled && disabledIndex != -1 ? disabledIndex : GetIntProperty(control, "ImageIndex");
    picture.ImageEnabled = enabled || disabledIndex != -1;
    return picture;
}

}  // namespace

void TSkinBitButton::DrawFace(HDC buffer, const TRect& area, int frame)
{
    const TButtonPicture picture = PictureOf(control_, PicProp, drawEnabled_);
    TBitmap* glyph = picture.Glyph;
    const int count = picture.Count;
    const int layout = LayoutOf(GetEnumProperty(control_, "Layout"));
    const bool across = layout == blGlyphLeft || layout == blGlyphRight;
    // The client keeps 2 pixels on each side, and 2 more at the far end of the layout axis.
    const TRect client(2, 2, area.Right - 2 - (across ? 2 : 0), area.Bottom - 2 - (across ? 0 : 2));

    const std::wstring text = StringReplaceW(caption_, L"||", L"\r\n");
    const UINT flags = DT_WORDBREAK | DT_EXPANDTABS;
    const TPoint captionSize = CaptionSize(buffer, text, client, flags);
    const bool centred = LowerCase(GetEnumProperty(control_, "Alignment")) == "tacenter";
    const TGlyphLayout at = LayoutGlyphCaption(TPoint(client.Width(), client.Height()), picture.Size(), captionSize,
                                               layout, GetIntProperty(control_, "Margin"),
                                               GetIntProperty(control_, "Spacing"), centred);
    const int x = client.Left + at.Glyph.X, y = client.Top + at.Glyph.Y;
    if (picture.Whole)
        buffer_->Canvas()->Draw(x, y, picture.Whole);
    else if (glyph)
        DrawGlyph(buffer, x, y, glyph, GlyphPicture(frame), count);
    else if (picture.Images && picture.ImageIndex >= 0)
        picture.Images->Draw(buffer_->Canvas(), x, y, picture.ImageIndex, picture.ImageEnabled);
    RECT box{client.Left + at.Text.X, client.Top + at.Text.Y, client.Left + at.Text.X + captionSize.X,
             client.Top + at.Text.Y + captionSize.Y};
    SetBkMode(buffer, TRANSPARENT);
    DrawTextW(buffer, text.c_str(), static_cast<int>(text.size()), &box, CheckBiDi(flags | at.TextFlags));
    SetBkMode(buffer, OPAQUE);
    DrawFocusBox(buffer, box);
}

// ---- TSkinMenuButton ----------------------------------------------------------------------------

PLATFORM_CLASS_INFO(TSkinMenuButton, TSkinButton)

int MenuButtonFrame(bool focused, bool pressed, bool hot, bool enabled)
{
    // Unlike ButtonFrame, focus shows as the hot frame 4 and being the default button is ignored;
    // disabled still wins.
    int frame = focused ? 4 : 1;
    if (pressed)
        frame = 2;
    else if (hot)
        frame = 4;
    return enabled ? frame : 3;
}

int TSkinMenuButton::ReadState()
{
    // Called for what it stores (focus, enabled state, caption); its frame is discarded.
    TSkinButton::ReadState();
    return MenuButtonFrame(drawFocused_, (mouseState_ & msPressed) != 0, (mouseState_ & msHot) != 0, drawEnabled_);
}

TColor TSkinMenuButton::ArrowColour() const
{
    // The system's text colour vanishes on a dark skin's face: there the
    // skin's button text colour is taken. The arrow is a picture, not text.
    if (!skinData_)
        return clBtnText;
    return ReadableColour(clBtnText, skinData_->Colors[csButtonFace], 3.0, skinData_->Colors[csButtonText]);
}

// The glyph stays on the left, and the caption, gap and 8x3 arrow follow as one block. The
// downward arrow's tip sits 2 x Spacing right of the caption's end: Spacing 4 and a 40-wide
// caption put it 48 pixels right of the caption's left.
void TSkinMenuButton::DrawFace(HDC buffer, const TRect& area, int frame)
{
    constexpr int arrowWidth = 8, arrowHeight = 3;
    TBitmap* glyph = GlyphOf(control_);
    const int count = std::max(1, GetIntProperty(control_, "NumGlyphs"));
    // Without the property the spacing is -1: the rules share the room out.
    const int spacing = GetIntProperty(control_, "Spacing");
    const TRect client(2, 2, area.Right - 4, area.Bottom - 2);

    const std::wstring text = StringReplaceW(caption_, L"||", L"\r\n");
    const UINT flags = DT_WORDBREAK | DT_EXPANDTABS;
    const TPoint captionSize = CaptionSize(buffer, text, client, flags);
    // The caption, the gap and the arrow box are laid out as one block.
    const TPoint block(captionSize.X + std::max(spacing, 0) + arrowWidth, std::max(captionSize.Y, arrowHeight));
    const TPoint glyphSize = glyph ? TPoint(glyph->Width() / count, glyph->Height()) : TPoint();
    const TGlyphLayout at = LayoutGlyphCaption(TPoint(client.Width(), client.Height()), glyphSize, block,
                                               blGlyphLeft, GetIntProperty(control_, "Margin"), spacing, false);
    if (glyph)
        DrawGlyph(buffer, client.Left + at.Glyph.X, client.Top + at.Glyph.Y, glyph, StripPicture(frame), count);
    // Caption and arrow are each centred vertically in the client, so they line up whatever the
    // block's height.
    const int textTop = client.Top + (client.Height() - captionSize.Y + 1) / 2;
    RECT box{client.Left + at.Text.X, textTop, client.Left + at.Text.X + captionSize.X, textTop + captionSize.Y};
    SetBkMode(buffer, TRANSPARENT);
    DrawTextW(buffer, text.c_str(), static_cast<int>(text.size()), &box, CheckBiDi(flags | DT_LEFT));
    SetBkMode(buffer, OPAQUE);

    const int x = box.left + captionSize.X + 2 * at.Spacing;
    const int y = client.Top + (client.Height() - arrowHeight) / 2;
    const COLORREF colour = ColorToRGB(drawEnabled_ ? ArrowColour() : DisabledTextColour());
    platform_detail::GdiObject brush(CreateSolidBrush(colour));
    platform_detail::GdiObject pen(CreatePen(PS_SOLID, 1, colour));
    HGDIOBJ oldBrush = SelectObject(buffer, brush.Get());
    HGDIOBJ oldPen = SelectObject(buffer, pen.Get());
    const POINT arrow[] = {{x, y + 2}, {x - 3, y - 1}, {x + 3, y - 1}};
    Polygon(buffer, arrow, 3);
    // Pen and brush are deselected here, before their GdiObjects destroy them at the end of the
    // scope.
    SelectObject(buffer, oldPen);
    SelectObject(buffer, oldBrush);
    DrawFocusBox(buffer, box);
}

// ---- TSkinSpeedButton --------------------------------------------------------------------------

PLATFORM_CLASS_INFO(TSkinSpeedButton, TSkinBitButton)

void TSkinSpeedButton::InitGraphicControl(TWinSkinFormBase* skinForm, TSkinData* data, TCanvas* canvas)
{
    TSkinBitButton::InitGraphicControl(skinForm, data, canvas);
    // Read after the base call, because control_ is set only there.
    if (control_)
        transparent_ = ParentBackground(control_);
}

bool TSkinSpeedButton::BeforeProc(TMessage& message)
{
    switch (message.Msg) {
    case WM_PAINT:
        // Only the DC the parent's painting hands over, at the control's
        // origin, is drawn on; it is not kept.
        if (message.WParam)
            DrawControl(reinterpret_cast<HDC>(message.WParam), TRect(0, 0, control_->Width(), control_->Height()));
        else
            message.Result = 1;
        return false;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        // The control handles the press first, then the pressed look is painted straight onto the
        // parent.
        if (!Default(message))
            return false;
        mouseState_ |= msPressed;
        PaintControl(nullptr);
        return false;
    }
    case WM_LBUTTONUP:
        // Passed on, so the control's own procedure sees the release before AfterProc clears the
        // press.
        return true;
    case WM_NCDESTROY:
    case CM_RELEASE:
        // The WindowProc is unhooked only after the control's own handling.
        if (Default(message))
            UnhookWindowProc();
        return false;
    default:
        return TSkinButton::BeforeProc(message);
    }
}

void TSkinSpeedButton::AfterProc(TMessage& message)
{
    // A windowless control is drawn at once onto its parent instead of being invalidated. Enable
    // and focus changes stop here rather than reaching TSkinButton's invalidation.
    switch (message.Msg) {
    case WM_LBUTTONUP:
        mouseState_ &= ~msPressed;
        PaintControl(nullptr);
        break;
    case CM_MOUSEENTER:
        mouseState_ |= msHot;
        PaintControl(nullptr);
        break;
    case CM_MOUSELEAVE:
        mouseState_ &= ~(msHot | msPressed);
        // A hidden control is not drawn onto its parent.
        if (control_->Visible())
            PaintControl(nullptr);
        break;
    case WM_KEYDOWN:
    case WM_KEYUP:
        if (TrackSpaceKey(message))
            PaintControl(nullptr);
        break;
    case WM_ENABLE:
    case CM_ENABLEDCHANGED:
    case CM_FOCUSCHANGED:
        break;
    default:
        TSkinButton::AfterProc(message);
        break;
    }
}

void TSkinSpeedButton::PaintControl(HDC)
{
    // Borrows the parent's DC, moves the origin to the control's position and clips to its size,
    // so DrawControl draws in control coordinates. SaveDC and RestoreDC undo both, and WindowDC
    // releases the DC.
    TWinControl* parent = control_->Parent();
    if (!parent || !parent->HandleAllocated() || !control_->Visible())
        return;
    WindowDC window(parent->Handle(), GetDC(parent->Handle()));
    if (!window.dc)
        return;
    const int saved = SaveDC(window.dc);
    SetViewportOrgEx(window.dc, control_->Left(), control_->Top(), nullptr);
    IntersectClipRect(window.dc, 0, 0, control_->Width(), control_->Height());
    DrawControl(window.dc, TRect(0, 0, control_->Width(), control_->Height()));
    RestoreDC(window.dc, saved);
}

void TSkinSpeedButton::DrawControl(HDC dc, const TRect& r)
{
    // painting_ stops re-entry: a paint started from inside a paint returns at once. Done clears
    // the flag however the call ends.
    if (painting_ || LowerCase(GetEnumProperty(control_, "Visible")) == "false")
        return;
    painting_ = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{painting_};
    TSkinBitButton::DrawControl(dc, r);
}

int TSkinSpeedButton::ReadState()
{
    // Speed buttons never show focus. Down comes last, so a down button shows the pressed frame
    // even when disabled.
    drawFocused_ = false;
    drawEnabled_ = LowerCase(GetEnumProperty(control_, "Enabled")) != "false";
    caption_ = GetStringProp(control_, "Caption");
    int frame = 1;
    if (mouseState_ & msPressed)
        frame = 2;
    else if (mouseState_ & msHot)
        frame = 4;
    if (!drawEnabled_)
        frame = 3;
    if (LowerCase(GetEnumProperty(control_, "Down")) == "true")
        frame = 2;
    return frame;
}

bool TSkinSpeedButton::ShowsFrame(int frame) const
{
    // A Flat button shows the skin frame only when pressed (2) or hot (4); others always show it.
    return frame == 2 || frame == 4 || LowerCase(GetEnumProperty(control_, "Flat")) != "true";
}

int TSkinSpeedButton::GlyphPicture(int frame) const
{
    // A down button asks for the strip's fourth picture; DrawGlyph falls back to the first when
    // the strip has fewer.
    if (LowerCase(GetEnumProperty(control_, "Down")) == "true")
        return 4;
    return TSkinBitButton::GlyphPicture(frame);
}
