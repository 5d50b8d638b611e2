/*
 * Skins group boxes, panels and status bars by taking their window messages in BeforeProc. The
 * group box and the status bar take WM_PAINT and WM_ERASEBKGND. They draw the skin's look into an
 * off-screen bitmap and copy it to the window's DC in one BitBlt. Child controls are painted
 * through PaintControls inside CallOut. TSkinBox draws nothing: it lends the skin colour at Init,
 * lets the control paint with a substituted font colour, and gives the colour back in Unsubclass.
 */
#include "WinSubClassBox.h"

#include <commctrl.h>

#include "ComCtrls.h"
#include "TypInfo.h"
#include "WinSkinData.h"
#include "WinSkinForm.h"

namespace {

// A pen and no brush selected into a DC for the life of the object.
struct OutlinePen {
    // Members initialise in declaration order, so the pen exists before it is selected, and the
    // previous pen and brush are saved for the destructor.
    OutlinePen(HDC d, TColor colour)
        : dc(d), pen(CreatePen(PS_SOLID, 1, ColorToRGB(colour))), oldPen(SelectObject(d, pen)),
          oldBrush(SelectObject(d, GetStockObject(NULL_BRUSH)))
    {
    }
    ~OutlinePen()
    {
        // The originals are reselected before DeleteObject, so the pen is no longer selected into
        // the DC when it is deleted.
        SelectObject(dc, oldBrush);
        SelectObject(dc, oldPen);
        DeleteObject(pen);
    }
    // Without copies, only one destructor restores the DC and deletes the pen.
    OutlinePen(const OutlinePen&) = delete;
    OutlinePen& operator=(const OutlinePen&) = delete;
    HDC dc;
    HPEN pen;
    HGDIOBJ oldPen;
    HGDIOBJ oldBrush;
};

int TextHeight(HDC dc, const std::wstring& text)
{
    // An empty caption is measured as a space, so it still yields the font's line height, which
    // positions the frame's top edge.
    const std::wstring measured = text.empty() ? L" " : text;
    SIZE size{};
    GetTextExtentPoint32W(dc, measured.c_str(), static_cast<int>(measured.size()), &size);
    return size.cy;
}

}  // namespace

// ---- TSkinGroupBox ---------------------------------------------------------------------------

PLATFORM_CLASS_INFO(TSkinGroupBox, TSkinControl)

TSkinGroupBox::TSkinGroupBox(TComponent* owner) : TSkinControl(owner), buffer_(std::make_unique<TBitmap>()) {}

TSkinGroupBox::~TSkinGroupBox() = default;

void TSkinGroupBox::Init(TWinSkinFormBase* skinForm, TSkinData* data, TCanvas* canvas, bool useSkinColor)
{
    inherited::Init(skinForm, data, canvas, useSkinColor);
    // Kind becomes 1 only when a class-library control is behind the window; a bare window keeps
    // Kind 0, and BeforeProc then lets its paint messages through.
    if (control_)
        Kind = 1;
}

bool TSkinGroupBox::BeforeProc(TMessage& message)
{
    // A false result means the message is handled; the inherited result passes straight through.
    if (!inherited::BeforeProc(message))
        return false;
    if (message.Msg == WM_PAINT && Kind != 0) {
        WMPaint(message);
        return false;
    }
    // The whole box is drawn at WM_PAINT: a native background first would
    // show until then.
    if (message.Msg == WM_ERASEBKGND && Kind != 0) {
        message.Result = 1;
        return false;
    }
    return true;
}

void TSkinGroupBox::DrawControl(HDC dc, const TRect& r)
{
    std::wstring caption = GetWindowTextEx(handle_);
    // Falls back to the Caption property when the window has no text.
    if (caption.empty() && control_)
        caption = GetStringProp(control_, "Caption");
    // A class-library group box is drawn whole off-screen; a bare one gets
    // its frame over its own painting.
    HDC target = dc;
    if (control_) {
        // The buffer is resized on every paint and drawn at origin 0,0, which is why x and y are
        // zero on this path.
        buffer_->SetSize(r.Width(), r.Height());
        target = buffer_->Canvas()->Handle();
    }
    const TRect area(0, 0, r.Width(), r.Height());
    const TColor background = skinData_->Colors[csButtonFace];
    if (control_)
        FillBG(target, area);

    HFONT font = reinterpret_cast<HFONT>(SendMessageW(handle_, WM_GETFONT, 0, 0));
    TColor textColour = skinData_->Colors[csButtonText];
    // The control's Font property, when present, replaces the window font and supplies the text
    // colour.
    if (auto* controlFont = dynamic_cast<TFont*>(GetObjProp(control_, "Font", &TFont::StaticClassInfo()))) {
        font = controlFont->Handle();
        textColour = ControlTextColour(controlFont->Color(), textColour);
    }
    SelectedFont selected(target, font);
    const int h = TextHeight(target, caption);
    // A bare box is drawn straight onto dc, so its coordinates start at r's origin.
    const int x = control_ ? 0 : r.Left, y = control_ ? 0 : r.Top;
    if (!control_) {
        HBRUSH brush = CreateSolidBrush(ColorToRGB(background));
        // Two one-pixel rings in the background colour wipe the native frame under the skinned
        // one. For example, h = 16 puts their top at y + 7, the same line as the rounded frame.
        RECT wipe{x, y + h / 2 - 1, x + area.Right, y + area.Bottom};
        FrameRect(target, &wipe, brush);
        InflateRect(&wipe, -1, -1);
        FrameRect(target, &wipe, brush);
        DeleteObject(brush);
    }
    {
        OutlinePen pen(target, skinData_->Colors[csButtonShadow]);
        // The frame's top runs through the middle of the caption line, with corners of radius 5.
        RoundRect(target, x + 1, y + h / 2 - 1, x + area.Right - 1, y + area.Bottom - 1, 5, 5);
    }
    if (!caption.empty()) {
        UINT flags = DT_EXPANDTABS;
        RECT box{x + 8, y, x + area.Right - 8, y + h};
        // DT_CALCRECT only measures the caption and shrinks box to fit, starting 8 px in.
        DrawTextW(target, caption.c_str(), static_cast<int>(caption.size()), &box, flags | DT_CALCRECT);
        // Right alignment keeps the measured width but moves the box to end 8 px from the right
        // edge. For example, with area.Right 200 and width 50, the box spans 142 to 192.
        if (GetWindowLongEx(GWL_EXSTYLE) & WS_EX_RIGHT) {
            const int width = box.right - box.left;
            box.right = x + area.Right - 8;
            box.left = box.right - width;
            flags = CheckBiDi(flags | DT_RIGHT);
        }
        // An opaque background makes the caption cut through the frame line behind it.
        SetBkMode(target, OPAQUE);
        SetBkColor(target, ColorToRGB(background));
        SetTextColor(target, ColorToRGB(textColour));
        DrawTextW(target, caption.c_str(), static_cast<int>(caption.size()), &box, flags);
    }
    if (!control_)
        return;
    // The children's painting is the program's (their WindowProc, OnPaint).
    if (auto* container = dynamic_cast<TWinControl*>(control_);
        container && !CallOut([&] { container->PaintControls(target, nullptr); }))
        return;
    BitBlt(dc, r.Left, r.Top, area.Right, area.Bottom, target, 0, 0, SRCCOPY);
}

// ---- TSkinBox ------------------------------------------------------------------------------

PLATFORM_CLASS_INFO(TSkinBox, TSkinControl)

void TSkinBox::Init(TWinSkinFormBase* skinForm, TSkinData* data, TCanvas* canvas, bool useSkinColor)
{
    // Sets up its fields itself instead of calling the inherited Init. It does nothing if already
    // initialised or if the owner is not a TWinControl.
    auto* control = dynamic_cast<TWinControl*>(Owner());
    if (initialized_ || !control)
        return;
    useSkinColor_ = useSkinColor;
    skinData_ = data;
    canvas_ = canvas;
    skinForm_ = skinForm;
    control_ = control;
    handle_ = control->Handle();
    if (skinForm_)
        skinForm_->AddControlList(this);
    LendColour();
    if (useSkinColor_)
        HookWindowProc(control);
    initialized_ = true;
    // State 1 is what BeforeProc requires before substituting the font colour.
    state_ = 1;
}

bool TSkinBox::BeforeProc(TMessage& message)
{
    if (message.Msg != WM_PAINT || state_ != 1 || !control_)
        return inherited::BeforeProc(message);
    TFont* font = control_->Font();
    // The substitution lives only across the Default call, so only the control's own painting of
    // this message sees the skin text colour.
    TQuietFontColour shown(font, ControlTextColour(font->Color(), skinData_->Colors[csButtonText]));
    (void)Default(message);
    return false;
}

void TSkinBox::Unsubclass()
{
    GiveColourBack();
    // A skin whose window is gone stays marked so, for the form skin to
    // free it.
    if (state_ != 6)
        state_ = 2;
}

// ---- TSkinStatusBar ------------------------------------------------------------------------

PLATFORM_CLASS_INFO(TSkinStatusBar, TSkinControl)

bool TSkinStatusBar::BeforeProc(TMessage& message)
{
    switch (message.Msg) {
    case WM_PAINT:
        WMPaint(message);
        return false;
    case WM_ERASEBKGND:
        message.Result = 1;
        return false;
    default:
        return inherited::BeforeProc(message);
    }
}

// With a StatusBarEdges picture, the frame comes from it. Otherwise frames 1 and 2 get a one-pixel
// bevel in system colours: 1 has the shadow top-left, 2 has it bottom-right. Frame 3 gets no edge.
void TSkinStatusBar::DrawPanel(HDC dc, const TRect& r, int frame, const std::wstring& text, UINT alignment,
                               bool drawText)
{
    const TDataSkinObject* edges = skinData_->StatusBarEdges.get();
    if (edges && !edges->Map->Empty()) {
        DrawRect2(dc, r, edges->Map.get(), ElementMargins(*edges), frame, 3, false, edges->Tile != 0);
    } else if (frame != 3) {
        const TColor topLeft = frame == 1 ? clBtnShadow : clBtnHighlight;
        const TColor bottomRight = frame == 1 ? clBtnHighlight : clBtnShadow;
        FillColor(dc, TRect(r.Left, r.Top, r.Right, r.Top + 1), topLeft);
        FillColor(dc, TRect(r.Left, r.Top, r.Left + 1, r.Bottom), topLeft);
        FillColor(dc, TRect(r.Left, r.Bottom - 1, r.Right, r.Bottom), bottomRight);
        FillColor(dc, TRect(r.Right - 1, r.Top, r.Right, r.Bottom), bottomRight);
    }
    if (drawText)
        DrawCaption(dc, TRect(r.Left + 2, r.Top, r.Right - 2, r.Bottom), text.empty() ? L" " : text, true, alignment);
}

namespace {

UINT PanelAlignment(TAlignment alignment, bool rightToLeft)
{
    // Right-to-left swaps left and right justification; centred text stays centred.
    if (rightToLeft && alignment != taCenter)
        alignment = alignment == taLeftJustify ? taRightJustify : taLeftJustify;
    return alignment == taRightJustify ? DT_RIGHT : alignment == taCenter ? DT_CENTER : DT_LEFT;
}

int BevelFrame(TStatusPanelBevel bevel) { return bevel == pbLowered ? 1 : bevel == pbRaised ? 2 : 3; }

TRect PanelRect(HWND bar, int index)
{
    RECT r{};
    // SB_GETRECT fills r with the panel's rectangle in the bar's client coordinates.
    SendMessageW(bar, SB_GETRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
    return TRect(r.left, r.top, r.right, r.bottom);
}

}  // namespace

void TSkinStatusBar::DrawControl(HDC dc, const TRect& r)
{
    TBitmap* work = SkinSharedBitmap();
    work->SetSize(r.Width(), r.Height());
    HDC buffer = work->Canvas()->Handle();
    const TRect area(0, 0, r.Width(), r.Height());
    FillBG(buffer, area);

    TFont font;
    if (control_)
        font.Assign(control_->Font());
    // Bold, italic and other styles are cleared.
    font.SetStyle(TFontStyles());
    TColor textColour = font.Color();
    if (const TDataSkinObject* edges = skinData_->StatusBarEdges.get())
        textColour = edges->NormalColour2;
    SelectedFont selected(buffer, font.Handle());
    SetTextColor(buffer, ColorToRGB(textColour));

    auto* bar = dynamic_cast<TCustomStatusBar*>(control_);
    const bool rightToLeft = CheckBiDi(0) != 0;
    // A simple panel, or a window that is not a TCustomStatusBar, gives 0 panels, and one lowered
    // panel then covers the whole bar.
    const int panels = bar && !bar->SimplePanel() ? bar->Panels()->Count() : 0;
    for (int i = 0; i < panels; ++i) {
        const TStatusPanel* panel = bar->Panels()->Items(i);
        TRect place = PanelRect(handle_, i);
        // Each panel is widened by 2 px, and the last one reaches the bar's right edge.
        place.Right += 2;
        if (i == panels - 1)
            place.Right = area.Right;
        DrawPanel(buffer, place, BevelFrame(panel->Bevel()), GbkToWide(panel->Text()),
                  PanelAlignment(panel->Alignment(), rightToLeft), panel->Style() == psText);
    }
    if (panels == 0) {
        const std::wstring text = bar ? GbkToWide(bar->SimpleText()) : GetWindowTextEx(handle_);
        DrawPanel(buffer, area, 1, text, rightToLeft ? DT_RIGHT : DT_LEFT, true);
    }

    const TDataSkinObject* extra = skinData_->ExtraImages.get();
    if ((GetWindowLongEx(GWL_STYLE) & SBARS_SIZEGRIP) && extra && !extra->Map->Empty()) {
        const int frames = extra->Frame;
        // One grip frame is the picture's width divided by the frame count; for example, 60 px
        // with 4 frames gives 15. The grip sits 1 px in from the bottom-right corner.
        const int w = extra->Map->Width() / frames, h = extra->Map->Height();
        DrawRect1(buffer, TRect(area.Right - 1 - w, area.Bottom - 1 - h, area.Right - 1, area.Bottom - 1),
                  extra->Map.get(), 5, frames, true);
    }

    BitBlt(dc, r.Left, r.Top, area.Right, area.Bottom, buffer, 0, 0, SRCCOPY);
    // Children are painted on dc after the blit, so they are drawn over the skinned bar.
    if (auto* container = dynamic_cast<TWinControl*>(control_);
        container && !CallOut([&] { container->PaintControls(dc, nullptr); }))
        return;
    if (!bar || !bar->OnDrawPanel)
        return;
    // The destructor clears the canvas handle on every exit, including the early returns, so the
    // bar's canvas never keeps dc afterwards.
    struct Bound {
        TCanvas* canvas;
        ~Bound() { canvas->SetHandle(nullptr); }
    } bound{bar->Canvas()};
    bar->Canvas()->SetHandle(dc);
    // The owner-drawn panels only, as the control hands them over itself.
    for (int i = 0; i < panels; ++i) {
        if (bar->Panels()->Items(i)->Style() != psOwnerDraw)
            continue;
        TRect place = PanelRect(handle_, i);
        // Owner-drawn content is inset 2 px inside the panel's bevel.
        place = TRect(place.Left + 2, place.Top + 2, place.Right - 2, place.Bottom - 2);
        // The first CallOut that returns false stops the remaining panels.
        if (!CallOut([&] { bar->OnDrawPanel(bar, bar->Panels()->Items(i), place); }))
            return;
    }
}
