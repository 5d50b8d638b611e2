/*
 * Skins for page controls. A tab sheet's background is filled with the skin's brush, and its
 * graphic children are painted over it. A tab control's row of tabs is drawn off screen on frames
 * of the skin's Buttons picture and copied in one blit. An advanced page control's two tab
 * background pictures are replaced by pictures cut from the skin's Tabs element, and its own
 * pictures are kept and given back when the skin lets go. That page control also gets an up-down
 * skin for its first up-down child. Sizers and boxes are filled with the background.
 */
#include "WinSubClassPage.h"

#include <commctrl.h>

#include "TypInfo.h"
#include "WinSkinData.h"
#include "WinSkinForm.h"
#include "WinSubClassRange.h"

// ---- TSkinTabSheet ---------------------------------------------------------------------------

PLATFORM_CLASS_INFO(TSkinTabSheet, TSkinControl)

bool TSkinTabSheet::BeforeProc(TMessage& message)
{
    // The inherited handling runs for every message, even the ones taken over below; its answer
    // decides only the messages this switch does not handle.
    const bool goesOn = inherited::BeforeProc(message);
    switch (message.Msg) {
    case WM_PAINT:
    case WM_PRINT:
        WMPaint(message);
        return false;
    // The whole client area is filled with the skin's brush, and a result of 1 tells the system
    // the background is erased.
    case WM_ERASEBKGND: {
        RECT client{};
        GetClientRect(handle_, &client);
        FillRect(reinterpret_cast<HDC>(message.WParam), &client, skinData_->BGBrush());
        message.Result = 1;
        return false;
    }
    default:
        return goesOn;
    }
}

void TSkinTabSheet::DrawControl(HDC dc, const TRect& r)
{
    FillBG(dc, r);
    // The page's graphic children are painted onto the freshly filled background through CallOut;
    // nothing follows, so its result is ignored.
    if (auto* page = dynamic_cast<TWinControl*>(control_))
        (void)CallOut([&] { page->PaintControls(dc, nullptr); });
}

// ---- TSkinTabBtn -----------------------------------------------------------------------------

PLATFORM_CLASS_INFO(TSkinTabBtn, TSkinControl)

bool TSkinTabBtn::BeforeProc(TMessage& message)
{
    if (message.Msg == WM_PAINT) {
        WMPaint(message);
        return false;
    }
    return inherited::BeforeProc(message);
}

// Reads item i with the W or A message, according to the window's character set, into an
// 80-character buffer. image stays -1 unless the control fills it. The A text is widened by
// GbkToWide, and a null pszText gives an empty string.
std::wstring TSkinTabBtn::TabText(int i, int& image) const
{
    constexpr int size = 80;
    if (IsWindowUnicode(handle_)) {
        wchar_t buffer[size] = {};
        TCITEMW item{};
        item.mask = TCIF_TEXT | TCIF_IMAGE | TCIF_PARAM;
        item.pszText = buffer;
        item.cchTextMax = size;
        item.iImage = -1;
        SendMessageW(handle_, TCM_GETITEMW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
        image = item.iImage;
        return item.pszText ? item.pszText : L"";
    }
    char buffer[size] = {};
    TCITEMA item{};
    item.mask = TCIF_TEXT | TCIF_IMAGE | TCIF_PARAM;
    item.pszText = buffer;
    item.cchTextMax = size;
    item.iImage = -1;
    SendMessageA(handle_, TCM_GETITEMA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
    image = item.iImage;
    return GbkToWide(AnsiString(item.pszText ? item.pszText : ""));
}

bool TSkinTabBtn::HasPicture() const { return skinData_ && HasMap(skinData_->Buttons.get()); }

void TSkinTabBtn::DrawControl(HDC dc, const TRect& r)
{
    drawEnabled_ = !control_ || control_->Enabled();
    if (!HasPicture())
        return;
    const TDataSkinButton* element = skinData_->Buttons.get();
    RECT display{r.Left, r.Top, r.Right, r.Bottom};
    // With FALSE, TCM_ADJUSTRECT shrinks r to the display area. After inflating by 4, the row runs
    // from r.Top to one pixel below that area's top. For example, an adjusted top of 26 becomes
    // 22, so with r.Top 0 the row is 23 pixels high.
    SendMessageW(handle_, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&display));
    InflateRect(&display, 4, 4);
    const TRect row(r.Left, r.Top, r.Right, display.top + 1);
    if (row.Height() <= 0 || row.Width() <= 0)
        return;

    const int count = static_cast<int>(SendMessageW(handle_, TCM_GETITEMCOUNT, 0, 0));
    // The tab holding the focus is the one drawn as current.
    const int current = static_cast<int>(SendMessageW(handle_, TCM_GETCURFOCUS, 0, 0));
    const auto images = reinterpret_cast<HIMAGELIST>(SendMessageW(handle_, TCM_GETIMAGELIST, 0, 0));

    TBitmap buffer;
    buffer.SetPixelFormat(pf24bit);
    // The buffer reaches from 0 to the row's right and bottom, so tab rectangles in the control's
    // own coordinates land on it unchanged.
    buffer.SetSize(row.Right, row.Bottom);
    HDC bufferDc = buffer.Canvas()->Handle();
    FillBG(bufferDc, TRect(0, 0, row.Right, row.Bottom));
    SelectedFont font(bufferDc, reinterpret_cast<HFONT>(SendMessageW(handle_, WM_GETFONT, 0, 0)));
    for (int i = 0; i < count; ++i) {
        int image = -1;
        const std::wstring text = TabText(i, image);
        RECT tab{};
        // A tab whose rectangle the control will not give is left undrawn.
        if (!SendMessageW(handle_, TCM_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&tab)))
            continue;
        OffsetRect(&tab, 0, 1);
        const TRect target(tab.left, tab.top, tab.right, tab.bottom);
        // The current tab uses frame 2 and every other tab uses frame 1; the frame also picks the
        // text colour below.
        const int frame = i == current ? 2 : 1;
        DrawSkinMap(bufferDc, target, element, frame, element->Frame);
        // Black unless the skin gives the state's colour: no tab keeps the
        // one before it.
        TColor colour = clBlack;
        if (frame == 1 && element->NormalColour2Given)
            colour = element->NormalColour2;
        if (frame == 2 && element->PressedColour2Given)
            colour = element->PressedColour2;
        SetTextColor(bufferDc, ColorToRGB(colour));
        DrawImgCaption(bufferDc, target, images, image, text, 1);
    }
    BitBlt(dc, row.Left, row.Top, row.Right, row.Bottom, bufferDc, 0, 0, SRCCOPY);
}

// ---- TSkinAdvPage ----------------------------------------------------------------------------

PLATFORM_CLASS_INFO(TSkinAdvPage, TSkinControl)

void TSkinAdvPage::Init(TWinSkinFormBase* skinForm, TSkinData* data, TCanvas* canvas, bool useSkinColor)
{
    if (Initialized())
        return;
    inherited::Init(skinForm, data, canvas, useSkinColor);
    ChangeImage();
}

void TSkinAdvPage::SkinChange()
{
    inherited::SkinChange();
    ChangeImage();
}

void TSkinAdvPage::ChangeImage()
{
    // A skin that let go (its window gone, still listed until its form skin
    // frees it) gives no pictures again.
    if (Kind == 4 && Active())
        SetAdvPage();
}

namespace {

// Indexed by frame minus one: the normal tab picture for frame 1 and the active one for frame 2.
const char* const kPictureProperties[] = {"TabBackGround", "TabBackGroundActive"};

// The control's bitmap property of that name; nullptr when it has none.
TBitmap* PictureProperty(TObject* control, const char* name)
{
    return dynamic_cast<TBitmap*>(GetObjProp(control, name, &TBitmap::StaticClassInfo()));
}

}  // namespace

void TSkinAdvPage::SetAdvPage()
{
    const TDataSkinBorder* tabs = skinData_->Tabs.get();
    if (!tabs || tabs->Map->Empty())
        return;
    // Both tab pictures are made 100 by 21 pixels from the Tabs element.
    const TRect size(0, 0, 100, 21);
    for (int frame = 1; frame <= 2; ++frame) {
        TBitmap* target = PictureProperty(control_, kPictureProperties[frame - 1]);
        if (!target)
            continue;
        std::unique_ptr<TBitmap>& own = ownPictures_[frame - 1];
        // Only the first call saves the control's own picture, so a later skin change never saves
        // a skinned picture as the program's.
        if (!own) {
            own = std::make_unique<TBitmap>();
            own->Assign(target);
        }
        target->Assign(
            GetHMap(size, tabs->Map.get(), ElementMargins(*tabs), frame, tabs->Frame, tabs->Tile != 0).get());
    }
}

void TSkinAdvPage::Unsubclass()
{
    inherited::Unsubclass();
    GivePicturesBack();
}

void TSkinAdvPage::GivePicturesBack()
{
    for (int i = 0; i < 2; ++i) {
        // Moving the picture out empties the slot, so a second call gives nothing back.
        const std::unique_ptr<TBitmap> own = std::move(ownPictures_[i]);
        if (!own)
            continue;
        if (TBitmap* target = PictureProperty(control_, kPictureProperties[i]))
            target->Assign(own.get());
    }
}

void TSkinAdvPage::DrawControl(HDC, const TRect&) { FindScroll(); }

void TSkinAdvPage::FindScroll()
{
    // Only the first up-down child is looked for, and only while no spin skin exists; Notification
    // clears spinSkin_ when that skin is freed.
    HWND spin = FindWindowExW(handle_, nullptr, UPDOWN_CLASSW, nullptr);
    if (!spin || spinSkin_)
        return;
    auto* skin = new TSkinUpDown(control_);
    // The form skin frees the spin's skin on its own, when the spin goes.
    skin->FreeNotification(this);
    spinSkin_ = AttachHeld(skin, [&] { skin->Inithwnd(spin, skinData_, canvas_, skinForm_); });
}

void TSkinAdvPage::Notification(TComponent* component, TOperation operation)
{
    inherited::Notification(component, operation);
    if (operation == opRemove && component == spinSkin_)
        spinSkin_ = nullptr;
}

// ---- TSkinSizer ------------------------------------------------------------------------------

PLATFORM_CLASS_INFO(TSkinSizer, TSkinControl)

void TSkinSizer::DrawControl(HDC dc, const TRect& r) { FillBG(dc, r); }

// ---- TSkinBoxH -------------------------------------------------------------------------------

PLATFORM_CLASS_INFO(TSkinBoxH, TSkinControl)

bool TSkinBoxH::BeforeProc(TMessage& message)
{
    switch (message.Msg) {
    case WM_ERASEBKGND: {
        RECT window{};
        // The fill covers the window's full size from 0,0, not just its client area.
        GetWindowRect(handle_, &window);
        FillBG(reinterpret_cast<HDC>(message.WParam),
               TRect(0, 0, window.right - window.left, window.bottom - window.top));
        // Erased: the window must not erase again.
        message.Result = 1;
        return false;
    }
    case WM_CTLCOLORSTATIC:
        // The control's default answer is produced first; when it is zero, that zero stands and
        // the skin's colours are not applied.
        if (!Default(message))
            return false;
        // The text itself is drawn opaque on the DC's background colour.
        SetBkColor(reinterpret_cast<HDC>(message.WParam), ColorToRGB(skinData_->Colors[csButtonFace]));
        message.Result = reinterpret_cast<LRESULT>(skinData_->BGBrush());
        return false;
    default:
        return inherited::BeforeProc(message);
    }
}
