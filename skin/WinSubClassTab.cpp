/*
 * Skins tab controls. The free helpers work out where the page frame and the tab strip lie, and
 * map tab rectangles into a strip that is drawn lying down. TSkinTab loads its pictures in
 * inittab, flipped or turned for the tab position. It takes WM_PAINT and left clicks in
 * BeforeProc. DrawControl paints the strip into workBitmap_ and then the page frame, and it
 * records each cross in closeRects_ for ClickClose to hit-test, so a click only finds crosses from
 * the last paint. TSkinTab31 lays out the older tab set from its properties, sizing tabs by text
 * width; both classes attach an up-down skin to the scroll arrows.
 */
#include "WinSubClassTab.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>

#include "ComCtrls.h"
#include "StdCtrls.h"
#include "ImgUtil.h"
#include "WinSkinData.h"
#include "WinSkinDlg.h"
#include "WinSkinForm.h"
#include "WinSubClassRange.h"

// Counts tab down over visible pages only. For example, with visible {true, false, true} and tab
// 1, page 0 takes tab to 0, page 1 is skipped, and page 2 matches, so the result is 2. A negative
// tab, or more tabs than visible pages, gives -1.
int PageIndexOfTab(const std::vector<bool>& tabVisible, int tab)
{
    if (tab < 0)
        return -1;
    for (std::size_t page = 0; page < tabVisible.size(); ++page)
        if (tabVisible[page] && tab-- == 0)
            return static_cast<int>(page);
    return -1;
}

TRect TabPaneRect(const TRect& client, const TRect& display, int position)
{
    // Grows the display area by 4 pixels on each side, clipped to the client. For example, display
    // (10,30,190,180) in client (0,0,200,200) gives (6,26,194,184).
    TRect pane(std::max(client.Left, display.Left - 4), std::max(client.Top, display.Top - 4),
               std::min(client.Right, display.Right + 4), std::min(client.Bottom, display.Bottom + 4));
    // The edge facing the tabs is then pulled in by 1 pixel, so for top tabs the pane above
    // becomes (6,27,194,184).
    switch (position) {
    case 1:
        pane.Bottom -= 1;
        break;
    case 2:
        pane.Left += 1;
        break;
    case 3:
        pane.Right -= 1;
        break;
    default:
        pane.Top += 1;
        break;
    }
    return pane;
}

// The strip runs from the pane's tab-facing edge to the client's edge on that side, across the
// client's whole length on the other axis.
TRect TabStripRect(const TRect& client, const TRect& pane, int position)
{
    switch (position) {
    case 1:
        return TRect(client.Left, pane.Bottom, client.Right, client.Bottom);
    case 2:
        return TRect(client.Left, client.Top, pane.Left, client.Bottom);
    case 3:
        return TRect(pane.Right, client.Top, client.Right, client.Bottom);
    default:
        return TRect(client.Left, client.Top, client.Right, pane.Top);
    }
}

TRect ToLyingStrip(const TRect& r, const TRect& strip, int position)
{
    // Made relative to the strip's top-left corner before any turning.
    const TRect local(r.Left - strip.Left, r.Top - strip.Top, r.Right - strip.Left, r.Bottom - strip.Top);
    switch (position) {
    // For example, with a left strip 100 high, local (0,10,20,40) becomes (60,0,90,20) in the
    // lying bitmap, whose width is the strip's height.
    case 2:
        // The strip is turned counter-clockwise afterwards.
        return TRect(strip.Height() - local.Bottom, local.Left, strip.Height() - local.Top, local.Right);
    case 3:
        // Turned clockwise afterwards.
        return TRect(local.Top, strip.Width() - local.Right, local.Bottom, strip.Width() - local.Left);
    default:
        return local;
    }
}

// ---- TSkinTab ------------------------------------------------------------------------------

PLATFORM_CLASS_INFO(TSkinTab, TSkinControl)

TSkinTab::TSkinTab(TComponent* owner)
    : TSkinControl(owner), tabBitmap_(std::make_unique<TBitmap>()), paneBitmap_(std::make_unique<TBitmap>()),
      workBitmap_(std::make_unique<TBitmap>())
{
}

TSkinTab::~TSkinTab() = default;

// TCS_RIGHT and TCS_BOTTOM are the same style bit in commctrl.h, so TCS_VERTICAL alone decides
// which of the two it is read as.
int TSkinTab::TabPositionOf(DWORD style)
{
    if (style & TCS_VERTICAL)
        return style & TCS_RIGHT ? 3 : 2;
    return style & TCS_BOTTOM ? 1 : 0;
}

// The cross is a 6x6 square whose left edge is 8 pixels in from the tab's right and whose top is 2
// down; tab (0,0,80,20) gives (72,2,78,8).
TRect TSkinTab::CloseRect(const TRect& r) { return Bounds(r.Right - 8, r.Top + 2, 6, 6); }

void TSkinTab::Init(TWinSkinFormBase* skinForm, TSkinData* data, TCanvas* canvas, bool useSkinColor)
{
    inherited::Init(skinForm, data, canvas, useSkinColor);
    if (!control_)
        return;
    drawEnabled_ = (GetWindowLongEx(GWL_STYLE) & WS_DISABLED) == 0;
    // The side check compares the TabPosition property's name, lower-cased, so only top tabs of a
    // page control with this Tag get crosses.
    closeButtons_ = control_->Tag() == 7777 && control_->InheritsFrom("TPageControl") &&
                    LowerCase(GetEnumProperty(control_, "TabPosition")) == "tptop";
    // inittab reads the tab position from the style, FindScroll attaches any arrows already
    // present, and unicodeTabs_ later picks the W or A item messages in DrawStrip.
    inittab();
    FindScroll();
    unicodeTabs_ = IsWindowUnicode(handle_) != FALSE;
    Invalidate();
}

// Used for a bare window; closeButtons_ is not set here.
void TSkinTab::Inithwnd(HWND window, TSkinData* data, TCanvas* canvas, TWinSkinFormBase* skinForm)
{
    inherited::Inithwnd(window, data, canvas, skinForm);
    if (!Initialized())
        return;
    drawFocused_ = GetFocus() == handle_;
    drawEnabled_ = (GetWindowLongEx(GWL_STYLE) & WS_DISABLED) == 0;
    caption_ = GetWindowTextEx(handle_);
    inittab();
    FindScroll();
    unicodeTabs_ = IsWindowUnicode(handle_) != FALSE;
}

void TSkinTab::SkinChange()
{
    // Pictures are reloaded before the base reacts to the change, so the new skin's bitmaps are
    // the ones painted.
    inittab();
    inherited::SkinChange();
}

void TSkinTab::ActiveChanged() { SwitchAlong(upDownSkin_); }

// Clearing the pointer on removal keeps FindScroll and DrawControl from using an up-down skin that
// has been freed.
void TSkinTab::Notification(TComponent* component, TOperation operation)
{
    inherited::Notification(component, operation);
    if (operation == opRemove && component == upDownSkin_)
        upDownSkin_ = nullptr;
}

// Each call clears the cached slices and both bitmaps first, so a skin without Tabs leaves them
// empty, which DrawControl treats as nothing to draw.
void TSkinTab::inittab()
{
    tabPosition_ = TabPositionOf(static_cast<DWORD>(GetWindowLongEx(GWL_STYLE)));
    const TDataSkinBorder* tabs = skinData_->Tabs.get();
    slicedPictures_.Forget();
    tabBitmap_->Assign(nullptr);
    paneBitmap_->Assign(nullptr);
    if (!tabs)
        return;
    tabBitmap_->Assign(tabs->Map.get());
    const TDataSkinObject* pane = skinData_->TabPane.get();
    // Style 0 takes the frame from the Tabs element's second map, and style 1 from a separate
    // TabPane element when there is one; any other style leaves the pane bitmap empty.
    if (tabs->Style == 0)
        paneBitmap_->Assign(tabs->Map2.get());
    else if (tabs->Style == 1 && pane)
        paneBitmap_->Assign(pane->Map.get());
    for (TBitmap* picture : {tabBitmap_.get(), paneBitmap_.get()})
        if (!picture->Empty())
            picture->SetPixelFormat(pf24bit);
    // The strip of tabs on the left or right is drawn lying and turned as
    // a whole; only the frame round the pages is turned here.
    switch (tabPosition_) {
    // Bottom tabs mirror both pictures so the tabs open downward.
    case 1:
        if (!tabBitmap_->Empty())
            SpiegelnVertikal(tabBitmap_.get());
        if (!paneBitmap_->Empty())
            SpiegelnVertikal(paneBitmap_.get());
        break;
    case 2:
        if (!paneBitmap_->Empty())
            Drehen270Grad(paneBitmap_.get());
        break;
    case 3:
        if (!paneBitmap_->Empty())
            Drehen90Grad(paneBitmap_.get());
        break;
    default:
        break;
    }
}

bool TSkinTab::HasPicture() const { return skinData_ && HasMap(skinData_->Tabs.get()); }

// Looks for an up-down child window. A skin held for a different window is freed and replaced. The
// visibility result lets DrawControl keep the arrows out of the strip blit.
bool TSkinTab::FindScroll()
{
    HWND arrows = FindWindowExW(handle_, nullptr, UPDOWN_CLASSW, nullptr);
    if (!arrows)
        return false;
    if (upDownSkin_ && upDownSkin_->Handle() != arrows) {
        TSkinControl::Free(upDownSkin_);
        upDownSkin_ = nullptr;
    }
    if (!upDownSkin_) {
        auto* skin = new TSkinUpDown(this);
        upDownSkin_ = AttachHeld(skin, [&] { skin->Inithwnd(arrows, skinData_, canvas_, skinForm_); });
    }
    return IsWindowVisible(arrows) != FALSE;
}

bool TSkinTab::BeforeProc(TMessage& message)
{
    switch (message.Msg) {
    // Returning false keeps the message from the control; TSkinTab31 returns true after painting
    // to let it through.
    case WM_PAINT:
        WMPaint(message);
        return false;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        // A click that hits no cross falls through to the base handling.
        if (closeButtons_ && ClickClose(message)) {
            message.Result = 0;
            return false;
        }
        return inherited::BeforeProc(message);
    default:
        return inherited::BeforeProc(message);
    }
}

bool TSkinTab::ClickClose(const TMessage& message)
{
    const TPoint p(GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam));
    // Hit-tests the rectangles stored in client coordinates by the last DrawStrip, each half-open
    // on its right and bottom edges.
    for (std::size_t tab = 0; tab < closeRects_.size(); ++tab) {
        const TRect& r = closeRects_[tab];
        if (p.X < r.Left || p.X >= r.Right || p.Y < r.Top || p.Y >= r.Bottom)
            continue;
        HWND form = skinForm_ ? skinForm_->Hwnd() : GetAncestor(handle_, GA_ROOT);
        // The program's handler may ask in a modal box, and free the skin.
        LRESULT answer = 0;
        // When CallOut reports failure, returns at once without touching members, since the
        // handler may have run a modal loop.
        if (!CallOut([&] {
                answer =
                    SendMessageW(form, CN_SkinTabClose, reinterpret_cast<WPARAM>(handle_), static_cast<LPARAM>(tab));
            }))
            return true;
        // Hidden pages have no tab: the tab's index counts visible ones.
        if (answer == 0) {
            // Only a page control has pages to free; any non-zero answer leaves the page in place.
            if (auto* pages = dynamic_cast<TPageControl*>(control_)) {
                std::vector<bool> visible;
                for (int i = 0; i < pages->PageCount(); ++i)
                    visible.push_back(pages->Pages(i)->TabVisible());
                const int page = PageIndexOfTab(visible, static_cast<int>(tab));
                // A tab index beyond the visible pages gives -1 and nothing is deleted.
                if (page >= 0)
                    delete pages->Pages(page);
            }
        }
        return true;
    }
    return false;
}

void TSkinTab::DrawControl(HDC dc, const TRect&)
{
    RECT c{};
    GetClientRect(handle_, &c);
    RECT d = c;
    // TCM_ADJUSTRECT with FALSE turns the client rectangle into the display area of the pages,
    // from which the pane and strip are derived.
    SendMessageW(handle_, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&d));
    const TRect client(c.left, c.top, c.right, c.bottom);
    const TRect pane = TabPaneRect(client, TRect(d.left, d.top, d.right, d.bottom), tabPosition_);
    const TRect strip = TabStripRect(client, pane, tabPosition_);
    const int count = static_cast<int>(SendMessageW(handle_, TCM_GETITEMCOUNT, 0, 0));
    // Rebuilt on every paint with one empty rectangle per item, a negative count being taken as 0;
    // only DrawStrip with crosses on fills them.
    closeRects_.assign(static_cast<std::size_t>(std::max(count, 0)), TRect());

    // Called on each paint so arrows that appeared since the last one get their skin.
    const bool arrows = FindScroll();
    if (!tabBitmap_->Empty() && strip.Width() > 0 && strip.Height() > 0) {
        DrawStrip(strip, count);
        // The saved state bounds the arrow exclusion to the strip blit, so the pane frame drawn
        // afterwards is not clipped.
        const int saved = SaveDC(dc);
        if (arrows && upDownSkin_) {
            RECT a{};
            GetWindowRect(upDownSkin_->Handle(), &a);
            // Converts the arrows' screen rectangle to this window's client coordinates.
            MapWindowPoints(nullptr, handle_, reinterpret_cast<POINT*>(&a), 2);
            ExcludeClipRect(dc, a.left, a.top, a.right, a.bottom);
        }
        BitBlt(dc, strip.Left, strip.Top, strip.Width(), strip.Height(), workBitmap_->Canvas()->Handle(), 0, 0,
               SRCCOPY);
        RestoreDC(dc, saved);
    }

    const TDataSkinBorder* tabs = skinData_->Tabs.get();
    if (tabs && !paneBitmap_->Empty()) {
        const TDataSkinObject* paneElement = skinData_->TabPane.get();
        const bool own = tabs->Style == 1 && paneElement;
        // Slice margins come from the TabPane element in style 1, otherwise a fixed 4 pixels on
        // each side.
        const TRect margins = own ? TRect(paneElement->LeftWidth, paneElement->TopHeight, paneElement->RightWidth,
                                          paneElement->BottomHeight)
                                  : TRect(4, 4, 4, 4);
        DrawSliced(dc, pane, paneBitmap_.get(), margins, 1, 1, (own ? paneElement->Trans : tabs->Trans) == 1, false);
    }
    if (Kind == 2)
        if (auto* windowed = dynamic_cast<TWinControl*>(control_))
            (void)CallOut([&] { windowed->PaintControls(dc, nullptr); });
}

void TSkinTab::DrawStrip(const TRect& strip, int count)
{
    // Left and right strips are drawn with width and height swapped as if the tabs stood on top; a
    // 30x200 left strip is drawn 200x30 and then turned.
    const bool lying = tabPosition_ >= 2;
    const int w = lying ? strip.Height() : strip.Width(), h = lying ? strip.Width() : strip.Height();
    workBitmap_->SetSize(w, h);
    HDC work = workBitmap_->Canvas()->Handle();
    TColor background = skinData_->Colors[csButtonFace];
    // The parent's colour overrides the button face, so the gaps between tabs match what surrounds
    // the control.
    if (control_ && control_->Parent())
        background = control_->Parent()->Color();
    FillColor(work, TRect(0, 0, w, h), background);
    SelectedFont font(work, reinterpret_cast<HFONT>(SendMessageW(handle_, WM_GETFONT, 0, 0)));
    SetTextColor(work, ColorToRGB(skinData_->Colors[csButtonText]));

    const TDataSkinBorder& tabs = *skinData_->Tabs;
    const TRect margins(tabs.LeftWidth, tabs.TopHeight, tabs.RightWidth, tabs.BottomHeight);
    // The focused item, not the selected one, gets frame 2.
    const int current = static_cast<int>(SendMessageW(handle_, TCM_GETCURFOCUS, 0, 0));
    const auto images = reinterpret_cast<HIMAGELIST>(SendMessageW(handle_, TCM_GETIMAGELIST, 0, 0));
    for (int i = 0; i < count; ++i) {
        std::wstring text;
        int image = -1;
        if (unicodeTabs_) {
            wchar_t buffer[256] = {};
            TCITEMW item{};
            item.mask = TCIF_TEXT | TCIF_IMAGE;
            item.pszText = buffer;
            // A limit of 255 in a 256-element buffer leaves room for the terminator; longer texts
            // are cut.
            item.cchTextMax = 255;
            SendMessageW(handle_, TCM_GETITEMW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
            text = buffer;
            image = item.iImage;
        } else {
            char buffer[256] = {};
            TCITEMA item{};
            item.mask = TCIF_TEXT | TCIF_IMAGE;
            item.pszText = buffer;
            item.cchTextMax = 255;
            SendMessageA(handle_, TCM_GETITEMA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
            text = StrToWideStr(buffer);
            image = item.iImage;
        }
        RECT ir{};
        SendMessageW(handle_, TCM_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&ir));
        // The item rectangle is in client coordinates; the cross is stored in those for hit tests
        // but drawn at the mapped place in the work bitmap.
        const TRect place = ToLyingStrip(TRect(ir.left, ir.top, ir.right, ir.bottom), strip, tabPosition_);
        DrawSliced(work, place, tabBitmap_.get(), margins, i == current ? 2 : 1, tabs.Frame, tabs.Trans == 1,
                   tabs.Tile != 0);
        if (closeButtons_) {
            closeRects_[static_cast<std::size_t>(i)] = CloseRect(TRect(ir.left, ir.top, ir.right, ir.bottom));
            drawCloseBtn(work, CloseRect(place));
        }
        DrawImgCaption(work, place, images, image, text, 1, DT_SINGLELINE | DT_EXPANDTABS | DT_END_ELLIPSIS);
    }
    // Turning the whole lying bitmap here is the inverse of ToLyingStrip's mapping, so each tab
    // lands where the control placed it.
    if (tabPosition_ == 2)
        Drehen270Grad(workBitmap_.get());
    else if (tabPosition_ == 3)
        Drehen90Grad(workBitmap_.get());
}

void TSkinTab::drawCloseBtn(HDC dc, const TRect& r)
{
    // The pen is created and deleted on every call.
    HPEN pen = CreatePen(PS_SOLID, 1, ColorToRGB(skinData_->Colors[csButtonText]));
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, r.Left, r.Top, nullptr);
    LineTo(dc, r.Right, r.Bottom);
    MoveToEx(dc, r.Right - 1, r.Top, nullptr);
    // LineTo leaves out its end pixel, so the second diagonal starts at Right-1 and ends at Left-1
    // to span the same columns as the first.
    LineTo(dc, r.Left - 1, r.Bottom);
    SelectObject(dc, old);
    DeleteObject(pen);
}

// ---- TSkinTab31 -----------------------------------------------------------------------------

PLATFORM_CLASS_INFO(TSkinTab31, TSkinControl)

TSkinTab31::TSkinTab31(TComponent* owner) : TSkinControl(owner), tabBitmap_(std::make_unique<TBitmap>()) {}

TSkinTab31::~TSkinTab31() = default;

void TSkinTab31::Init(TWinSkinFormBase* skinForm, TSkinData* data, TCanvas* canvas, bool)
{
    auto* tabSet = dynamic_cast<TWinControl*>(Owner());
    // Runs once; control_ is set before Inithwnd so the base sees the owner as the control.
    if (!tabSet || Initialized())
        return;
    control_ = tabSet;
    inherited::Inithwnd(tabSet->Handle(), data, canvas, skinForm);
    inittab();
    auto* first = tabSet->ComponentCount() > 0 ? dynamic_cast<TWinControl*>(tabSet->Components(0)) : nullptr;
    // Only the owner's first component is checked for the scroller.
    if (first && first->InheritsFrom("TScroller")) {
        scroller_ = first;
        auto* skin = new TSkinUpDown(this);
        skin->HorizontalMode = 1;
        scrollerSkin_ = AttachHeld(skin, [&] { skin->Inithwnd(first->Handle(), data, canvas, skinForm); });
    }
}

void TSkinTab31::SkinChange()
{
    inittab();
    inherited::SkinChange();
}

void TSkinTab31::ActiveChanged() { SwitchAlong(scrollerSkin_); }

void TSkinTab31::Notification(TComponent* component, TOperation operation)
{
    inherited::Notification(component, operation);
    if (operation == opRemove && component == scrollerSkin_)
        scrollerSkin_ = nullptr;
}

void TSkinTab31::inittab()
{
    tabBitmap_->Assign(nullptr);
    const TDataSkinBorder* tabs = skinData_->Tabs.get();
    // A skin without Tabs or with an empty map leaves tabBitmap_ empty, and DrawControl then draws
    // nothing.
    if (!tabs || tabs->Map->Empty())
        return;
    tabBitmap_->Assign(tabs->Map.get());
    tabBitmap_->SetPixelFormat(pf24bit);
    // Mirrored so the tabs hang below the line.
    SpiegelnVertikal(tabBitmap_.get());
}

bool TSkinTab31::HasPicture() const { return skinData_ && HasMap(skinData_->Tabs.get()); }

bool TSkinTab31::BeforeProc(TMessage& message)
{
    switch (message.Msg) {
    case WM_PAINT:
        // Painted here; the control's own painting then finds nothing left
        // to paint.
        WMPaint(message);
        return true;
    case WM_ERASEBKGND:
        // Reporting the background as erased stops a fill before the buffered paint, which would
        // flicker.
        message.Result = 1;
        return false;
    default:
        return inherited::BeforeProc(message);
    }
}

void TSkinTab31::DrawControl(HDC dc, const TRect& r)
{
    const TDataSkinBorder* element = skinData_->Tabs.get();
    if (tabBitmap_->Empty() || !element || r.Width() <= 0 || r.Height() <= 0)
        return;
    // Drawn into an off-screen bitmap the size of r and copied in one BitBlt.
    TBitmap work;
    work.SetSize(r.Width(), r.Height());
    HDC buffer = work.Canvas()->Handle();
    FillBG(buffer, TRect(0, 0, r.Width(), r.Height()));
    auto* font = dynamic_cast<TFont*>(GetObjProp(control_, "Font", &TFont::StaticClassInfo()));
    SelectedFont selected(buffer, font ? font->Handle() : nullptr);
    SetBkMode(buffer, TRANSPARENT);

    auto* tabs = dynamic_cast<TStrings*>(GetObjProp(control_, "Tabs", &TStrings::StaticClassInfo()));
    const int count = tabs ? tabs->Count() : 0;
    const int current = GetIntProperty(control_, "TabIndex");
    const bool arrows = scroller_ && scroller_->Visible();
    // The right limit leaves out EndMargin and 12 pixels for the scroller when it shows.
    const int end = r.Width() - std::max(0, GetIntProperty(control_, "EndMargin")) - (arrows ? 12 : 0);
    const TRect margins(element->LeftWidth, element->TopHeight, element->RightWidth, element->BottomHeight);
    int left = std::max(0, GetIntProperty(control_, "StartMargin"));
    // Drawing starts at FirstIndex; negative margins and indexes are clamped to 0.
    for (int i = std::max(0, GetIntProperty(control_, "FirstIndex")); i < count; ++i) {
        const std::wstring text = GbkToWide(tabs->Strings(i));
        SIZE extent{};
        GetTextExtentPoint32W(buffer, text.c_str(), static_cast<int>(text.size()), &extent);
        // Width is the text width plus 9; text 40 wide at left 5 gives (5,0,54,h).
        const TRect tab(left, 0, left + extent.cx + 9, r.Height());
        // Stops at the first tab that crosses the limit, so later shorter tabs are not drawn
        // either.
        if (tab.Right > end)
            break;
        const int frame = i == current ? 2 : 1;
        DrawRect2(buffer, tab, tabBitmap_.get(), margins, frame, element->Frame, element->Trans == 1,
                  element->Tile != 0);
        SetTextColor(buffer, ColorToRGB(frame == 1 ? element->NormalColour2 : element->MouseOverColour2));
        DrawCaption(buffer, tab, text, true, DT_CENTER);
        left = tab.Right;
    }
    BitBlt(dc, r.Left, r.Top, r.Width(), r.Height(), buffer, 0, 0, SRCCOPY);
}
