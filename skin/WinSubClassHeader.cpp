/*
 * Paints a header control from the skin's Headerbar picture into an off-screen bitmap, item by
 * item, with the item under the pointer drawn hot. Drawing records each item's rectangle, and
 * WMMouseMove hit-tests against those recorded rectangles, so hot tracking follows the last paint.
 * WM_MOUSELEAVE and each Init or Inithwnd set the hot item back to -1, meaning none.
 */
#include "WinSubClassHeader.h"

#include <windowsx.h>
#include <commctrl.h>

#include <algorithm>

#include "WinSkinData.h"
#include "WinSkinForm.h"

PLATFORM_CLASS_INFO(TSkinHeader, TSkinControl)

void TSkinHeader::Init(TWinSkinFormBase* skinForm, TSkinData* data, TCanvas* canvas, bool useSkinColor)
{
    inherited::Init(skinForm, data, canvas, useSkinColor);
    hotItem_ = -1;
}

void TSkinHeader::Inithwnd(HWND window, TSkinData* data, TCanvas* canvas, TWinSkinFormBase* skinForm)
{
    inherited::Inithwnd(window, data, canvas, skinForm);
    hotItem_ = -1;
}

bool TSkinHeader::HasPicture() const { return skinData_ && HasMap(skinData_->Headerbar.get()); }

bool TSkinHeader::BeforeProc(TMessage& message)
{
    switch (message.Msg) {
    case WM_PAINT:
        WMPaint(message);
        return false;
    case WM_ERASEBKGND:
        // Returning 1 without erasing is enough because DrawControl copies a whole buffer over r.
        message.Result = 1;
        return false;
    default:
        return inherited::BeforeProc(message);
    }
}

void TSkinHeader::AfterProc(TMessage& message)
{
    switch (message.Msg) {
    case WM_MOUSEMOVE:
        WMMouseMove(message);
        break;
    case WM_MOUSELEAVE:
        hotItem_ = -1;
        Invalidate();
        break;
    default:
        inherited::AfterProc(message);
        break;
    }
}

void TSkinHeader::WMMouseMove(const TMessage& message)
{
    const POINT p{GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam)};
    for (std::size_t i = 0; i < itemRects_.size(); ++i) {
        const TRect& r = itemRects_[i];
        const RECT rect{r.Left, r.Top, r.Right, r.Bottom};
        // Item rectangles are shrunk by 3 pixels, so a pointer on an item's edge, or to the right
        // of the last item, keeps the previous hot item until WM_MOUSELEAVE.
        if (PtInRect(&rect, p) && static_cast<int>(i) != hotItem_) {
            hotItem_ = static_cast<int>(i);
            Invalidate();
        }
    }
    skinData_->DoTrackMouse(handle_);
}

void TSkinHeader::DrawControl(HDC dc, const TRect& r)
{
    if (!HasPicture())
        return;
    const TDataSkinObject& element = *skinData_->Headerbar;
    drawEnabled_ = true;
    TBitmap buffer;
    buffer.SetSize(r.Width(), r.Height());
    HDC bufferDc = buffer.Canvas()->Handle();
    const auto font = reinterpret_cast<HFONT>(SendMessageW(handle_, WM_GETFONT, 0, 0));
    SelectedFont selected(bufferDc, font);
    SetBkMode(bufferDc, TRANSPARENT);

    const auto images = reinterpret_cast<HIMAGELIST>(SendMessageW(handle_, HDM_GETIMAGELIST, 0, 0));
    // A failing item count of -1 becomes zero, which leaves only the filled background.
    const int count = std::max(0, static_cast<int>(SendMessageW(handle_, HDM_GETITEMCOUNT, 0, 0)));
    itemRects_.assign(static_cast<std::size_t>(count), TRect());
    int rightmost = r.Left;
    for (int i = 0; i < count; ++i) {
        RECT ir{};
        // An item whose rectangle cannot be read keeps an empty rectangle, so it is never drawn or
        // hot.
        if (!SendMessageW(handle_, HDM_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&ir)))
            continue;
        DrawItem(bufferDc, i, TRect(ir.left, ir.top, ir.right, ir.bottom), images, font);
        itemRects_[static_cast<std::size_t>(i)] = TRect(ir.left + 3, ir.top + 3, ir.right - 3, ir.bottom - 3);
        rightmost = std::max<int>(rightmost, ir.right);
    }
    // The space to the right of the last item gets frame 1 of the picture. Example: a 300-wide
    // header whose items end at 240 fills 240 to 300.
    if (rightmost < r.Right)
        DrawRect2(bufferDc, TRect(rightmost, r.Top, r.Right, r.Bottom), element.Map.get(), ElementMargins(element), 1,
                  element.Frame, false, element.Tile != 0);
    // The buffer starts at 0,0, so item rectangles are taken to be relative to r's corner.
    BitBlt(dc, r.Left, r.Top, r.Width(), r.Height(), bufferDc, 0, 0, SRCCOPY);
}

void TSkinHeader::DrawItem(HDC dc, int i, const TRect& ir, HIMAGELIST images, HFONT font)
{
    wchar_t text[201] = {};
    HDITEMW item{};
    item.mask = HDI_TEXT | HDI_FORMAT | HDI_IMAGE;
    item.pszText = text;
    item.cchTextMax = 201;
    SendMessageW(handle_, HDM_GETITEMW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));

    const TDataSkinObject& element = *skinData_->Headerbar;
    // Frame 2 for the hot item, frame 1 for the others.
    const int frame = i == hotItem_ ? 2 : 1;
    std::unique_ptr<TBitmap> piece =
        GetHMap(ir, element.Map.get(), ElementMargins(element), frame, element.Frame, element.Tile != 0);
    HDC pieceDc = piece->Canvas()->Handle();
    const std::wstring caption = item.pszText ? item.pszText : L"";
    // An item without a caption gets only its background, with no image either.
    if (!caption.empty()) {
        const int alignment = item.fmt & HDF_RIGHT ? 2 : item.fmt & HDF_CENTER ? 1 : 0;
        // The item's image is drawn only when the format has HDF_IMAGE or HDF_OWNERDRAW; -1 draws
        // none.
        const int image = item.fmt & (HDF_IMAGE | HDF_OWNERDRAW) ? item.iImage : -1;
        SelectedFont selected(pieceDc, font);
        // Uses the skin's text colour when the skin gives one, otherwise clWindowText.
        SetTextColor(pieceDc, ColorToRGB(skinData_->ColorGiven[csText] ? skinData_->Colors[csText] : clWindowText));
        DrawImgCaption(pieceDc, TRect(0, 0, ir.Width(), ir.Height()), images, image, caption, alignment,
                       DT_END_ELLIPSIS | DT_EXPANDTABS);
    }
    BitBlt(dc, ir.Left, ir.Top, ir.Width(), ir.Height(), pieceDc, 0, 0, SRCCOPY);
}
