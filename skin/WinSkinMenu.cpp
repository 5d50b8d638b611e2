/*
 * Skins menus: TWinSkinPopMenu subclasses one popup-menu window and paints its frame and
 * background from the skin's MenuBackground element, keeping that picture. TSkinMenuList owns
 * these per window and pairs each with the HMENU it shows, so an item's drawing can copy the right
 * background. TSkinMenuItems draws and measures items with the MenuItem element, and draws toolbar
 * backgrounds and buttons. TSkinnedMenuItems records each handler and owner-draw flag it replaces,
 * so Restore can give them back; every living holder is consulted, so a second skin saves the
 * program's handlers rather than another skin's.
 */
#include "WinSkinMenu.h"

#include <windows.h>

#include <algorithm>

#include "Forms.h"
#include "ImgList.h"
#include "ImgUtil.h"
#include "WinSkinData.h"
#include "WinSkinDlg.h"
#include "WinSkinForm.h"
#include "WinSubClass.h"

namespace {

// Frame of the popup-menu window, in pixels, on every side.
constexpr int kMenuFrame = 3;
// The contrast an item's text needs on what lies behind it; a disabled
// item's less.
constexpr double kTextContrast = 4.5;
constexpr double kDisabledContrast = 3.0;
// A disabled text that cannot be read takes this percentage of the normal
// text colour, the rest of what lies behind it.
constexpr int kDisabledInk = 60;
// The system's check-mark picture (OBM_CHECK).
constexpr int kCheckMarkBitmap = 32760;
// Raster operation: the pattern where the source is black, the destination
// where it is white.
constexpr DWORD kPatternWhereBlack = 0x00B8074A;

// The element's four border widths packed into a TRect: its fields are widths, not coordinates.
TRect Margins(const TDataSkinObject& element)
{
    return Rect(element.LeftWidth, element.TopHeight, element.RightWidth, element.BottomHeight);
}

// A failed GetWindowRect gives a 0 by 0 size.
SIZE WindowSize(HWND window)
{
    RECT r{};
    if (!GetWindowRect(window, &r))
        return {};
    return {r.right - r.left, r.bottom - r.top};
}

// An item is drawn into a picture of its size, in the menu font, first.
std::unique_ptr<TBitmap> ItemPicture(int width, int height)
{
    auto picture = std::make_unique<TBitmap>();
    picture->SetSize(width, height);
    picture->Canvas()->SetFont(Screen->MenuFont());
    return picture;
}

// The check mark, loaded on first use and kept until the program ends.
HBITMAP CheckMark()
{
    static const platform_detail::GdiObject mark(LoadBitmapA(nullptr, MAKEINTRESOURCEA(kCheckMarkBitmap)));
    return static_cast<HBITMAP>(mark.Get());
}

// The check mark in clBtnText, centred in box and one pixel right and down;
// its white pixels leave the canvas as it was.
void DrawCheckMark(TCanvas* canvas, const TRect& box)
{
    HBITMAP mark = CheckMark();
    BITMAP info{};
    // The mark may fail to load; nothing is drawn then.
    if (!mark || !GetObjectW(mark, sizeof info, &info))
        return;
    // A 12-pixel mark in a 16-pixel box starts (16 - 12) / 2 + 1 = 3 pixels in.
    const int x = box.Left + (box.Width() - info.bmWidth) / 2 + 1;
    const int y = box.Top + (box.Height() - info.bmHeight) / 2 + 1;
    HDC dc = canvas->Handle();
    HDC source = CreateCompatibleDC(dc);
    HGDIOBJ oldMark = SelectObject(source, mark);
    platform_detail::GdiObject ink(CreateSolidBrush(static_cast<COLORREF>(ColorToRGB(clBtnText))));
    HGDIOBJ oldBrush = SelectObject(dc, ink.Get());
    // A monochrome source maps its 0 bits to the text colour and its 1 bits to the background
    // colour; black and white here give the raster operation its pure mask.
    const COLORREF oldText = SetTextColor(dc, RGB(0, 0, 0));
    const COLORREF oldBack = SetBkColor(dc, RGB(255, 255, 255));
    BitBlt(dc, x, y, info.bmWidth, info.bmHeight, source, 0, 0, kPatternWhereBlack);
    // Everything is put back in reverse order, so the canvas's DC keeps its own objects and the
    // ink brush is deselected before it is deleted at scope end.
    SetBkColor(dc, oldBack);
    SetTextColor(dc, oldText);
    SelectObject(dc, oldBrush);
    SelectObject(source, oldMark);
    DeleteDC(source);
}

}  // namespace

// ---- the popup-menu window -------------------------------------------------------------

PLATFORM_CLASS_INFO(TWinSkinPopMenu, TObject)

TWinSkinPopMenu::TWinSkinPopMenu(const bool& skinningOn)
    : skinningOn_(skinningOn), background_(std::make_unique<TBitmap>())
{
}

TWinSkinPopMenu::~TWinSkinPopMenu() { UnSubClass(); }

void TWinSkinPopMenu::InitSkin(HWND window, TSkinData* skinData, HMENU menu)
{
    // A skin subclasses one window once; a second call changes nothing.
    if (link_)
        return;
    window_ = window;
    skinData_ = skinData;
    menu_ = menu;
    link_ = new TSubclassLink(window, TWndMethod(this, &TWinSkinPopMenu::WinWndProc));
    oldProc_ = link_->OldProc();
    unicode_ = link_->Unicode();
}

void TWinSkinPopMenu::UnSubClass()
{
    if (!link_)
        return;
    // The member is cleared before the release, so a call reaching UnSubClass during it returns at
    // once.
    TSubclassLink* link = link_;
    link_ = nullptr;
    TSubclassLink::Release(link);
    // The picture is dropped; the next erase or frame paint assembles it again.
    background_->SetSize(0, 0);
}

bool TWinSkinPopMenu::Default(TMessage& message)
{
    // The values are copied first, so the call reads no member; callers take a false result as the
    // skin having gone during the call and touch nothing of it afterwards.
    const WNDPROC proc = oldProc_;
    const HWND window = window_;
    const bool unicode = unicode_;
    return lifeMark_.CallOut([&] {
        message.Result = unicode ? CallWindowProcW(proc, window, message.Msg, message.WParam, message.LParam)
                                 : CallWindowProcA(proc, window, message.Msg, message.WParam, message.LParam);
    });
}

void TWinSkinPopMenu::WinWndProc(TMessage& message)
{
    // Answered even when skinning is off, so a query always learns the window is subclassed.
    if (message.Msg == CN_SkinQuery) {
        message.Result = 1;
        return;
    }
    if (!skinningOn_) {
        (void)Default(message);
        return;
    }
    // Unhooked before the message goes on: oldProc_ is still held, so Default forwards WM_DESTROY
    // as usual.
    if (message.Msg == WM_DESTROY)
        UnSubClass();
    switch (message.Msg) {
    case WM_ERASEBKGND:
        // Elsewhere the erase returns 0 without the old procedure being called.
        if (WinNT())
            WMERASEBKGND(message);
        else
            message.Result = 0;
        break;
    case WM_NCPAINT:
        NcPaint(message);
        break;
    case WM_PRINT:
        WMPrint(message);
        break;
    case WM_PAINT:
        WMPaint(message);
        break;
    default:
        (void)Default(message);
        break;
    }
}

bool TWinSkinPopMenu::CanPaint() const
{
    return skinData_ && !skinData_->Loading() && skinData_->MenuBackground &&
           !skinData_->MenuBackground->Map->Empty();
}

void TWinSkinPopMenu::AssemblePicture(int width, int height)
{
    const TDataSkinObject& element = *skinData_->MenuBackground;
    background_ = GetHMap(Rect(0, 0, width, height), element.Map.get(), Margins(element), 1, 1, element.Tile != 0);
}

void TWinSkinPopMenu::WMERASEBKGND(TMessage& message)
{
    if (!Default(message)) {
        message.Result = 1;
        return;
    }
    if (CanPaint() && skinData_->Options().Contains(xoMenuBG)) {
        const SIZE size = WindowSize(window_);
        // The picture is made only when missing; frame paints and prints rebuild it at the current
        // size.
        if (background_->Empty())
            AssemblePicture(size.cx, size.cy);
        WindowDC dc(window_);
        BitBlt(dc.Get(), 0, 0, background_->Width(), background_->Height(), background_->Canvas()->Handle(), 0, 0,
               SRCCOPY);
    }
    // 1 reports the background as erased.
    message.Result = 1;
}

void TWinSkinPopMenu::NcPaint(TMessage& message)
{
    if (!CanPaint()) {
        (void)Default(message);
        return;
    }
    // The whole window's DC, whatever region wParam carries (1 is none).
    const SIZE size = WindowSize(window_);
    // Rebuilt on each frame paint, so a resized menu gets a picture of its new size.
    AssemblePicture(size.cx, size.cy);
    WindowDC dc(window_);
    BitBlt(dc.Get(), 0, 0, size.cx, size.cy, background_->Canvas()->Handle(), 0, 0, SRCCOPY);
    // The old procedure never sees this message, so the system frame is not drawn.
    message.Result = 0;
}

void TWinSkinPopMenu::WMPrint(TMessage& message)
{
    RECT r{};
    if (!CanPaint() || !GetWindowRect(window_, &r)) {
        (void)Default(message);
        return;
    }
    const int width = r.right - r.left, height = r.bottom - r.top;
    // WM_PRINT carries the target DC in wParam.
    HDC dc = reinterpret_cast<HDC>(message.WParam);
    AssemblePicture(width, height);
    BitBlt(dc, 0, 0, width, height, background_->Canvas()->Handle(), 0, 0, SRCCOPY);
    // The menu prints its items inside the frame.
    const int saved = SaveDC(dc);
    SetBkMode(dc, TRANSPARENT);
    // The clip keeps the items' drawing inside the 3-pixel frame, and transparent mode keeps text
    // backgrounds off the picture; RestoreDC undoes both.
    IntersectClipRect(dc, kMenuFrame, kMenuFrame, width - kMenuFrame, height - kMenuFrame);
    // Whether the skin outlived its items' drawing or not, nothing of it is
    // touched afterwards.
    (void)Default(message);
    RestoreDC(dc, saved);
}

void TWinSkinPopMenu::WMPaint(TMessage& message)
{
    if (!Default(message))
        return;
    // A menu window without a non-client frame (Wine's) paints its own
    // border inside the client area: the skin's frame goes over it again.
    RECT client{};
    const SIZE size = WindowSize(window_);
    // Only a client area covering the whole window (no non-client frame) goes on; otherwise the
    // frame was painted on WM_NCPAINT.
    if (!CanPaint() || !GetClientRect(window_, &client) || client.right < size.cx || client.bottom < size.cy)
        return;
    // A size change since the last picture rebuilds it.
    if (background_->Width() != size.cx || background_->Height() != size.cy)
        AssemblePicture(size.cx, size.cy);
    WindowDC dc(window_);
    // Only the 3-pixel border is painted over; the items the old procedure drew inside stay.
    ExcludeClipRect(dc.Get(), kMenuFrame, kMenuFrame, size.cx - kMenuFrame, size.cy - kMenuFrame);
    BitBlt(dc.Get(), 0, 0, size.cx, size.cy, background_->Canvas()->Handle(), 0, 0, SRCCOPY);
}

// ---- the skins alive -----------------------------------------------------------------------

TSkinMenuList::TSkinMenuList(const bool& skinningOn) : skinningOn_(skinningOn) {}

TSkinMenuList::~TSkinMenuList() { Clear(); }

TWinSkinPopMenu* TSkinMenuList::Add(HWND window, TSkinData* skinData)
{
    // The skin starts with no menu; SetHMenu pairs it when its first item is drawn.
    auto skin = std::make_unique<TWinSkinPopMenu>(skinningOn_);
    skin->InitSkin(window, skinData, nullptr);
    menus_.push_back(std::move(skin));
    return menus_.back().get();
}

bool TSkinMenuList::Delete(HWND window)
{
    auto it = std::find_if(menus_.begin(), menus_.end(), [&](const auto& m) { return m->Window() == window; });
    if (it == menus_.end())
        return false;
    // Moved out before erasing, so the skin is alive during UnSubClass and freed at scope end.
    std::unique_ptr<TWinSkinPopMenu> skin = std::move(*it);
    menus_.erase(it);
    skin->UnSubClass();
    if (menus_.empty())
        MenuKind = 0;
    return true;
}

TWinSkinPopMenu* TSkinMenuList::Find(HWND window) const
{
    for (const auto& m : menus_)
        if (m->Window() == window)
            return m.get();
    return nullptr;
}

void TSkinMenuList::DeleteUsing(TSkinData* skinData)
{
    // Going from the end keeps the indices still to visit valid after each erase.
    for (std::size_t i = menus_.size(); i-- > 0;)
        if (i < menus_.size() && menus_[i]->SkinData() == skinData)
            Delete(menus_[i]->Window());
}

void TSkinMenuList::Clear()
{
    // Each round removes one entry, so the loop ends.
    while (!menus_.empty())
        Delete(menus_.back()->Window());
}

void TSkinMenuList::SetHMenu(HMENU menu)
{
    // Newest first: the most recently subclassed window without a menu takes it, so a submenu
    // opened after its parent pairs with its own window.
    for (auto it = menus_.rbegin(); it != menus_.rend(); ++it) {
        if (!(*it)->Menu()) {
            (*it)->SetMenu(menu);
            return;
        }
    }
}

// nullptr when no window shows the menu; items are then filled with the plain menu colour.
TBitmap* TSkinMenuList::GetMenuBg(HMENU menu) const
{
    for (const auto& m : menus_)
        if (m->Menu() == menu)
            return m->Background();
    return nullptr;
}

// ---- menu items ----------------------------------------------------------------------------

TSkinMenuItems::TSkinMenuItems(TSkinData* skinData, TSkinMenuList* menus) : skinData_(skinData), menus_(menus) {}

TColor TSkinMenuItems::Colour(TShemeColor slot) const
{
    // Without skin data the scheme's default colour is used.
    return skinData_ ? skinData_->Colors[slot] : ShemeColorSources[slot].Default;
}

TDataSkinObject* TSkinMenuItems::MenuItemElement() const { return skinData_ ? skinData_->MenuItem.get() : nullptr; }

void TSkinMenuItems::DrawMenuItem(TObject* Sender, TCanvas* ACanvas, TRect ARect, bool Selected)
{
    auto* item = dynamic_cast<TMenuItem*>(Sender);
    if (!item)
        return;
    if (!MenuItemElement()) {
        DefaultMenuItem(item, ACanvas, ARect, Selected);
        return;
    }
    // The parent's handle is the HMENU being shown; each draw offers it to an unpaired window.
    HMENU shownIn = item->Parent() ? item->Parent()->Handle() : nullptr;
    if (item->Parent() && menus_)
        menus_->SetHMenu(shownIn);
    DrawItem(item, ACanvas, ARect, Selected, menus_ && shownIn ? menus_->GetMenuBg(shownIn) : nullptr, true);
}

void TSkinMenuItems::DrawHMenuItem2(HMENU menu, TMenuItem* item, TCanvas* canvas, const TRect& r, bool selected)
{
    if (!MenuItemElement()) {
        DefaultMenuItem(item, canvas, r, selected);
        return;
    }
    // A "-" caption is never treated as a separator here, so no skinned separator line is drawn.
    DrawItem(item, canvas, r, selected, menus_ ? menus_->GetMenuBg(menu) : nullptr, false);
}

void TSkinMenuItems::DrawItem(TMenuItem* item, TCanvas* canvas, const TRect& r, bool selected, TBitmap* background,
                              bool separatorAllowed)
{
    const int w = r.Width(), h = r.Height();
    // An empty or inverted rectangle draws nothing.
    if (w <= 0 || h <= 0)
        return;
    auto picture = ItemPicture(w, h);
    TCanvas* to = picture->Canvas();
    const TRect whole = Rect(0, 0, w, h);
    // The background lies under the window's frame: item (0, 0) is window
    // pixel (3, 3).
    if (background && !background->Empty()) {
        // Example: an item at (0, 20)-(100, 40) copies background pixels (3, 23)-(103, 43).
        to->CopyRect(whole, background->Canvas(),
                     Rect(r.Left + kMenuFrame, r.Top + kMenuFrame, r.Right + kMenuFrame, r.Bottom + kMenuFrame));
    } else {
        to->Brush()->SetColor(Colour(csMenubg));
        to->FillRect(whole);
    }
    // A separator is the background plus the element's middle strip drawn by DrawMenuCaption.
    if (separatorAllowed && item->Caption() == "-") {
        canvas->Draw(r.Left, r.Top, picture.get());
        DrawMenuCaption(canvas, r);
        return;
    }
    const TDataSkinObject& element = *MenuItemElement();
    // Passes 4 for a selected item and 1 otherwise, with 5 frames.
    DrawRect2(to->Handle(), whole, element.Map.get(), Margins(element), selected ? 4 : 1, 5, element.Trans != 0,
              element.Tile != 0);
    DrawItemText(item, to, whole, selected);
    canvas->Draw(r.Left, r.Top, picture.get());
}

void TSkinMenuItems::DefaultMenuItem(TMenuItem* item, TCanvas* canvas, const TRect& r, bool selected)
{
    const int w = r.Width(), h = r.Height();
    if (w <= 0 || h <= 0)
        return;
    auto picture = ItemPicture(w, h);
    TCanvas* to = picture->Canvas();
    to->Brush()->SetColor(Colour(selected ? csHilight : csMenubg));
    to->FillRect(Rect(0, 0, w, h));
    DrawItemText(item, to, Rect(0, 0, w, h), selected);
    canvas->Draw(r.Left, r.Top, picture.get());
}

void TSkinMenuItems::DrawMenuCaption(TCanvas* canvas, const TRect& r)
{
    const TDataSkinObject* element = MenuItemElement();
    const int w = r.Width(), h = r.Height();
    if (!element || element->Map->Empty() || w <= 0 || h <= 0)
        return;
    TBitmap* source = element->Map.get();
    // The element's picture is split into five frames; the second (fw to 2 fw) is used, and only
    // its bottom h rows when it is taller: fh 30 and h 8 give top 22.
    const int fw = source->Width() / 5, fh = source->Height();
    const int top = fh > h ? fh - h : 0;
    const int left = element->LeftWidth, right = element->RightWidth;
    TBitmap line;
    line.SetSize(w, h);
    TCanvas* to = line.Canvas();
    SetStretchBltMode(to->Handle(), COLORONCOLOR);
    TCanvas* from = source->Canvas();
    // Left edge, right edge, then the middle stretched to fill; COLORONCOLOR keeps the stretch
    // from blending in colours other than the picture's own.
    to->CopyRect(Rect(0, 0, left, h), from, Rect(fw, top, fw + left, fh));
    to->CopyRect(Rect(w - right, 0, w, h), from, Rect(2 * fw - right, top, 2 * fw, fh));
    to->CopyRect(Rect(left, 0, w - right, h), from, Rect(fw + left, top, 2 * fw - right, fh));
    // Pixels in the skin's key colour stay transparent, so the background shows through.
    line.SetTransparentColor(SkinKeyColor);
    line.SetTransparent(true);
    canvas->Draw(r.Left, r.Top, &line);
}

void TSkinMenuItems::DrawItemText(TMenuItem* item, TCanvas* canvas, const TRect& r, bool selected)
{
    const AnsiString caption = item->Caption();
    const bool separator = caption == "-";
    TMenu* menu = item->GetParentMenu();
    if (!menu)
        menu = MainMenu;
    const bool rightToLeft = menu && menu->IsRightToLeft();
    TImageList* images = item->GetImageList();
    // 16 without an image list; a checked item gets at least 16 for its check mark.
    int glyphSize = images ? images->Width() : 16;
    if (item->Checked())
        glyphSize = std::max(glyphSize, 16);
    const TDataSkinObject* element = MenuItemElement();
    const int margin = element ? element->LeftWidth : 0;
    TRect glyph;
    // Example: margin 4 and r.Left 0 give a left-to-right glyph box from 5 to 21.
    if (rightToLeft) {
        glyph.Right = r.Right - 1 - margin;
        glyph.Left = glyph.Right - glyphSize;
    } else {
        glyph.Left = r.Left + 1 + margin;
        glyph.Right = glyph.Left + glyphSize;
    }
    glyph.Top = r.Top + 1;
    glyph.Bottom = glyph.Top + glyphSize;

    if (!separator) {
        const int index = item->ImageIndex();
        if (images && index >= 0 && index < images->Count()) {
            int y = r.Top + (r.Height() - images->Height()) / 2;
            if (item->Checked()) {
                // A checked item with an image gets a dithered face and a sunken edge, and the
                // image is centred as if 16 pixels tall.
                canvas->Brush()->SetBitmap(AllocPatternBitmap(clBtnFace, clBtnHighlight));
                canvas->FillRect(glyph);
                canvas->Brush()->SetBitmap(nullptr);
                RECT edge = glyph;
                DrawEdge(canvas->Handle(), &edge, BDR_SUNKENOUTER, BF_RECT);
                y = r.Top + (r.Height() - 16) / 2;
            }
            images->Draw(canvas, glyph.Left, y, index, item->Enabled());
        } else if (item->Checked()) {
            DrawCheckMark(canvas, glyph);
        }
    }

    if (rightToLeft) {
        // Right-aligned in the space left of the glyph box.
        TRect text(r.Left + 1, r.Top, separator ? r.Right - 3 : glyph.Left - 3, r.Bottom);
        TRect measured = text;
        // Measured first: a row 20 high with text 14 high moves the text down 3.
        DoDrawText(item, canvas, caption, measured, selected, DT_CALCRECT | DT_NOCLIP | DT_EXPANDTABS | DT_SINGLELINE);
        const int down = (r.Height() - measured.Height()) / 2;
        text.Top += down;
        text.Bottom = text.Top + measured.Height();
        DoDrawText(item, canvas, caption, text, selected, DT_RTLREADING | DT_EXPANDTABS | DT_SINGLELINE | DT_RIGHT);
        return;
    }
    // A separator's line starts at x 3, whatever the glyph box.
    TRect text(separator ? 3 : glyph.Right + 3, r.Top, r.Right - 1, r.Bottom);
    // DT_CALCRECT shrinks text to the caption's size; it is then moved down by half the spare
    // height.
    DoDrawText(item, canvas, caption, text, selected, DT_CALCRECT | DT_NOCLIP | DT_EXPANDTABS | DT_SINGLELINE);
    const int down = (r.Height() - text.Height()) / 2;
    text.Top += down;
    text.Bottom += down;
    DoDrawText(item, canvas, caption, text, selected, DT_EXPANDTABS | DT_SINGLELINE);
    if (item->ShortCut()) {
        // The shortcut fills from the caption's end to 11 pixels before the right edge,
        // right-aligned.
        TRect keys(text.Right, text.Top, r.Right - 11, text.Bottom);
        DoDrawText(item, canvas, ShortCutToText(item->ShortCut()), keys, selected, DT_RIGHT);
    }
}

void TSkinMenuItems::DoDrawText(TMenuItem* item, TCanvas* canvas, const AnsiString& text, TRect& r, bool selected,
                                UINT flags)
{
    const bool measuring = (flags & DT_CALCRECT) != 0;
    AnsiString shown = text;
    // An empty caption or a lone "&" is measured as a space, so the row keeps a text height.
    if (measuring && (shown.IsEmpty() || shown == "&"))
        shown = " ";
    if (shown == "-") {
        if (!measuring) {
            RECT line = Rect(r.Left, r.Top + 4, r.Right, r.Bottom + 4);
            DrawEdge(canvas->Handle(), &line, EDGE_ETCHED, BF_TOP);
        }
        return;
    }
    canvas->Brush()->SetStyle(bsClear);
    if (item->Default()) {
        TFontStyles style = canvas->Font()->Style();
        canvas->Font()->SetStyle(style << fsBold);
    }
    // What lies behind the text, before it is drawn: the item's picture or
    // fill. A skin's colour that cannot be read on it gives way (a skin's
    // highlight colours may be meant for its plain fill, not its picture).
    const COLORREF behind = GetPixel(canvas->Handle(), (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    TColor colour;
    if (item->Enabled())
        colour = Colour(selected ? csHilightText : csMenuText);
    else
        colour = Colour(csButtonShadow) == Colour(csMenuText) ? clGrayText : Colour(csButtonShadow);
    if (!measuring && behind != CLR_INVALID) {
        // Fallback for disabled text: 60 % text colour over the sampled pixel; for enabled text,
        // the other of the normal and highlight text colours.
        if (!item->Enabled())
            colour = ReadableColour(colour, static_cast<TColor>(behind), kDisabledContrast,
                                    Blend(Colour(csMenuText), static_cast<TColor>(behind), kDisabledInk));
        else
            colour = ReadableColour(colour, static_cast<TColor>(behind), kTextContrast,
                                    Colour(selected ? csMenuText : csHilightText));
    }
    canvas->Font()->SetColor(colour);
    const std::wstring wide = GbkToWide(shown);
    RECT rect = r;
    DrawTextW(canvas->Handle(), wide.c_str(), static_cast<int>(wide.size()), &rect, flags);
    // r takes the rectangle DrawTextW returns, which DT_CALCRECT sets to the text's size.
    r = rect;
}

int TSkinMenuItems::GlyphColumn(TMenuItem* item, int imageListWidth) const
{
    const TDataSkinObject* element = MenuItemElement();
    // The element's left margin plus the given width, or 35 without an image list: LeftWidth 4 and
    // no list give 39.
    return (element ? element->LeftWidth : 0) + (item->GetImageList() ? imageListWidth : 35);
}

void TSkinMenuItems::MeasureItem(TObject* Sender, TCanvas* ACanvas, int& Width, int& Height)
{
    auto* item = dynamic_cast<TMenuItem*>(Sender);
    if (!item)
        return;
    // Taken before any handler runs, since a handler may free this.
    const int column = GlyphColumn(item, 10);
    // The item's own size, without any handler.
    {
        // The handler is cleared while the item measures itself, so that call cannot come back
        // into this method; the destructor puts it back on every exit.
        struct Detached {
            TMenuItem* item;
            TMenuMeasureItemEvent handler;
            ~Detached() { item->OnMeasureItem = handler; }
        } detached{item, item->OnMeasureItem};
        item->OnMeasureItem = {};
        item->MeasureItem(ACanvas, Width, Height);
    }
    // Then the program's own handler, if it has one (never a skin's). It may
    // unskin the window and so free this: nothing of this is touched after.
    const TMenuMeasureItemEvent own = TSkinnedMenuItems::OwnMeasure(item);
    // A handler that is this skin's own is skipped, so nothing is counted twice.
    if (own && own.Data() != this)
        own(item, ACanvas, Width, Height);
    // Only locals are used from here on.
    Width += column;
}

void TSkinMenuItems::MeasureItemPop(TObject* Sender, TCanvas*, int& Width, int&)
{
    auto* item = dynamic_cast<TMenuItem*>(Sender);
    if (!item || !skinData_)
        return;
    Width += GlyphColumn(item, 12);
}

// ---- toolbars ------------------------------------------------------------------------------

void TSkinMenuItems::ToolBarDrawBackground(TCanvas* canvas, const TRect& r)
{
    // The option xoToolbarBK turns the skin's toolbar background off; otherwise the whole picture
    // is stretched over r.
    if (!skinData_ || !skinData_->Toolbar || skinData_->Toolbar->Map->Empty() ||
        skinData_->Options().Contains(xoToolbarBK))
        return;
    TBitmap* picture = skinData_->Toolbar->Map.get();
    HDC dc = canvas->Handle();
    const int oldMode = SetStretchBltMode(dc, COLORONCOLOR);
    StretchBlt(dc, r.Left, r.Top, r.Width(), r.Height(), picture->Canvas()->Handle(), 0, 0, picture->Width(),
               picture->Height(), SRCCOPY);
    SetStretchBltMode(dc, oldMode);
}

int TSkinMenuItems::ToolBarButtonFrame(TCustomDrawState state)
{
    // Order decides: a selected, hot button gets 2; a hot, disabled one gets 4.
    if (state.Contains(cdsSelected))
        return 2;
    if (state.Contains(cdsHot) || state.Contains(cdsFocused))
        return 4;
    if (state.Contains(cdsGrayed) || state.Contains(cdsDisabled))
        return 0;
    if (state.Contains(cdsDefault))
        return 1;
    return 0;
}

void TSkinMenuItems::ToolBarDrawButton(TCanvas* canvas, const TRect& bounds, TCustomDrawState state, bool formSkinned)
{
    if (!skinData_ || !skinData_->Buttons || !formSkinned || skinData_->Options().Contains(xoToolbarButton))
        return;
    // A caption stands on the skin's face or frame: the skin's text colour
    // unless the program gave the toolbar's font one. A checked button
    // keeps the toolbar's own light face, and the system's text on it.
    if (!state.Contains(cdsChecked))
        canvas->Font()->SetColor(ControlTextColour(canvas->Font()->Color(), skinData_->Colors[csButtonText]));
    const int frame = ToolBarButtonFrame(state);
    // Frame 0 draws nothing; only the text colour has been set.
    if (frame == 0)
        return;
    const TDataSkinButton& buttons = *skinData_->Buttons;
    // A colour the skin gives for this state overrides the one chosen above.
    if (frame == 1 && buttons.NormalColour2Given)
        canvas->Font()->SetColor(buttons.NormalColour2);
    else if (frame == 4 && buttons.MouseOverColour2Given)
        canvas->Font()->SetColor(buttons.MouseOverColour2);
    else if (frame == 2 && buttons.PressedColour2Given)
        canvas->Font()->SetColor(buttons.PressedColour2);
    const TRect face = Rect(bounds.Left + 1, bounds.Top + 1, bounds.Right - 1, bounds.Bottom - 1);
    DrawRect2(canvas->Handle(), face, buttons.Map.get(), Margins(buttons), frame, 5, buttons.Trans != 0, false);
}

// ---- owner draw ----------------------------------------------------------------------------

namespace {

template <class Visit>
void ForEachItem(TMenuItem* item, int depth, Visit&& visit)
{
    // Depth-first, each item before its children; the root passed in is not visited.
    for (int i = 0; i < item->Count(); ++i) {
        visit(item->Items(i), depth);
        ForEachItem(item->Items(i), depth + 1, visit);
    }
}

}  // namespace

void TSkinMenuItems::InitToolbarMenu(TMenuItem* item, bool on)
{
    if (on)
        SwitchToolbarTree(toolbarItems_, item);
    else
        toolbarItems_.Restore();
}

void TSkinMenuItems::SwitchToolbarTree(TSkinnedMenuItems& switched, TMenuItem* item)
{
    if (!item)
        return;
    // Unlike ForEachItem, the root item itself is switched too.
    switched.Switch(item, TMenuDrawItemEvent(this, &TSkinMenuItems::DrawMenuItem),
                    TMenuMeasureItemEvent(this, &TSkinMenuItems::MeasureItem));
    for (int i = 0; i < item->Count(); ++i)
        SwitchToolbarTree(switched, item->Items(i));
}

void TSkinMenuItems::InitPopMenu(TWinControl* container, bool on)
{
    if (!on) {
        popupItems_.Restore();
        return;
    }
    // Components of that class name are skipped, as are menus carrying the skin's DisableTag.
    if (!container || !skinData_ || container->ClassNameIs("TwwRichEditForm"))
        return;
    for (int i = 0; i < container->ComponentCount(); ++i) {
        TComponent* component = container->Components(i);
        // Frames and forms owned by the container are searched through their own components.
        if (component->InheritsFrom("TCustomFrame") || component->InheritsFrom("TCustomForm")) {
            InitPopMenu(dynamic_cast<TWinControl*>(component), on);
            continue;
        }
        auto* menu = dynamic_cast<TPopupMenu*>(component);
        if (!menu || menu->Tag() == skinData_->DisableTag() || !skinData_->SkinControls().Contains(xcPopupMenu))
            continue;
        popupItems_.SwitchOwnerDraw(menu);
        ForEachItem(menu->Items(), 1, [&](TMenuItem* item, int) {
            // An item the program measures goes on being measured so.
            const TMenuMeasureItemEvent measure = TSkinnedMenuItems::OwnMeasure(item)
                                                      ? TMenuMeasureItemEvent()
                                                      : TMenuMeasureItemEvent(this, &TSkinMenuItems::MeasureItemPop);
            popupItems_.Switch(item, TMenuDrawItemEvent(this, &TSkinMenuItems::DrawMenuItem), measure);
        });
    }
}

void TSkinMenuItems::InitMainMenu(TWinControl* container, bool on)
{
    if (!on) {
        mainItems_.Restore();
        return;
    }
    if (!container)
        return;
    for (int i = 0; i < container->ComponentCount(); ++i) {
        auto* menu = dynamic_cast<TMainMenu*>(container->Components(i));
        if (!menu)
            continue;
        mainItems_.SwitchOwnerDraw(menu);
        ForEachItem(menu->Items(), 1, [&](TMenuItem* item, int depth) {
            // The bar's own items, and items the program draws, are left alone.
            if (depth < 2 || TSkinnedMenuItems::OwnDraw(item))
                return;
            mainItems_.Switch(item, TMenuDrawItemEvent(this, &TSkinMenuItems::DrawMenuItem),
                              TMenuMeasureItemEvent(this, &TSkinMenuItems::MeasureItem));
        });
    }
}

// ---- TSkinnedMenuItems ---------------------------------------------------------------------

PLATFORM_CLASS_INFO(TSkinnedMenuItems, TComponent)

namespace {

bool Alive(const TComponent* component) { return !component->ComponentState().Contains(csDestroying); }

// Every TSkinnedMenuItems of the process (user-interface thread only): the
// handlers they gave are read through to what they kept.
std::vector<TSkinnedMenuItems*>& Living()
{
    // Never freed: skins still go while the program's statics are destroyed.
    static auto* living = new std::vector<TSkinnedMenuItems*>;
    return *living;
}

}  // namespace

// Registered for its whole life; the destructor restores, then unregisters.
TSkinnedMenuItems::TSkinnedMenuItems() : TComponent(nullptr) { Living().push_back(this); }

TSkinnedMenuItems::~TSkinnedMenuItems()
{
    Restore();
    std::erase(Living(), this);
}

const TSkinnedMenuItems::SavedItem* TSkinnedMenuItems::Saved(const TMenuItem* item) const
{
    for (const SavedItem& saved : items_)
        if (saved.Item == item)
            return &saved;
    return nullptr;
}

const TSkinnedMenuItems::SavedMenu* TSkinnedMenuItems::Saved(const TMenu* menu) const
{
    for (const SavedMenu& saved : menus_)
        if (saved.Menu == menu)
            return &saved;
    return nullptr;
}

TMenuDrawItemEvent TSkinnedMenuItems::OwnDraw(TMenuItem* item)
{
    // Example: skin A gave handler DA and saved the program's P; when skin B switches the item,
    // OwnDraw finds DA still set and returns P, so B saves P, not DA.
    for (const TSkinnedMenuItems* holder : Living())
        if (const SavedItem* saved = holder->Saved(item); saved && item->OnDrawItem == saved->GivenDraw)
            return saved->Draw;
    return item->OnDrawItem;
}

TMenuMeasureItemEvent TSkinnedMenuItems::OwnMeasure(TMenuItem* item)
{
    for (const TSkinnedMenuItems* holder : Living())
        if (const SavedItem* saved = holder->Saved(item);
            saved && saved->GivenMeasure && item->OnMeasureItem == saved->GivenMeasure)
            return saved->Measure;
    return item->OnMeasureItem;
}

bool TSkinnedMenuItems::OwnOwnerDraw(TMenu* menu)
{
    for (const TSkinnedMenuItems* holder : Living())
        if (const SavedMenu* saved = holder->Saved(menu))
            return saved->OwnerDraw;
    return menu->OwnerDraw();
}

void TSkinnedMenuItems::Switch(TMenuItem* item, const TMenuDrawItemEvent& draw, const TMenuMeasureItemEvent& measure)
{
    if (!item)
        return;
    // Built from OwnDraw and OwnMeasure, so switching an item again still records the program's
    // handlers.
    SavedItem own{item, OwnDraw(item), OwnMeasure(item), draw, measure};
    auto it = std::find_if(items_.begin(), items_.end(), [item](const SavedItem& saved) { return saved.Item == item; });
    if (it == items_.end()) {
        items_.push_back(own);
        // The free notification drops the record when the item is freed.
        FreeNotification(item);
    } else {
        *it = own;
    }
    item->OnDrawItem = draw;
    // An empty measure handler leaves the item's own measuring in place.
    if (measure)
        item->OnMeasureItem = measure;
}

void TSkinnedMenuItems::SwitchOwnerDraw(TMenu* menu)
{
    // Only the first switch records the flag; later ones keep that value.
    if (!Saved(menu)) {
        menus_.push_back({menu, OwnOwnerDraw(menu)});
        FreeNotification(menu);
    }
    menu->SetOwnerDraw(true);
}

void TSkinnedMenuItems::Restore()
{
    for (const SavedItem& saved : items_) {
        RemoveFreeNotification(saved.Item);
        if (!Alive(saved.Item))
            continue;
        // Given back only while the item still carries what was given: a handler set since then
        // stays.
        if (saved.Item->OnDrawItem == saved.GivenDraw)
            saved.Item->OnDrawItem = saved.Draw;
        if (saved.GivenMeasure && saved.Item->OnMeasureItem == saved.GivenMeasure)
            saved.Item->OnMeasureItem = saved.Measure;
    }
    items_.clear();
    for (const SavedMenu& saved : menus_) {
        RemoveFreeNotification(saved.Menu);
        // Another skin that still draws the menu's items gives it back.
        const bool heldElsewhere = std::any_of(Living().begin(), Living().end(), [&](const TSkinnedMenuItems* holder) {
            return holder != this && holder->Saved(saved.Menu);
        });
        // The flag goes back only when no other living holder still has the menu.
        if (Alive(saved.Menu) && !heldElsewhere)
            saved.Menu->SetOwnerDraw(saved.OwnerDraw);
    }
    menus_.clear();
}

void TSkinnedMenuItems::Notification(TComponent* component, TOperation operation)
{
    TComponent::Notification(component, operation);
    // Records of a freed item or menu are dropped, so Restore never touches them.
    if (operation != opRemove)
        return;
    std::erase_if(items_, [component](const SavedItem& saved) { return saved.Item == component; });
    std::erase_if(menus_, [component](const SavedMenu& saved) { return saved.Menu == component; });
}
