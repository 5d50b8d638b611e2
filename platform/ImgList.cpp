/*
 * Keeps equal-sized masked images in one system image list, which exists only while it holds
 * images: CreateList makes it on the first add, and Clear or a size change destroys it.
 * ResInstLoad swaps in a bitmap resource's images but keeps the old list until the add succeeds.
 * Draw paints an image straight from the list, or builds a greyed, embossed copy for the disabled
 * state.
 */
#include "ImgList.h"

#include <windows.h>
#include <commctrl.h>

PLATFORM_CLASS_INFO(TImageList, TComponent)

void TImageList::Destroy::operator()(HIMAGELIST list) const { ImageList_Destroy(list); }

TImageList::TImageList(TComponent* owner) : TComponent(owner) {}

TImageList::~TImageList() = default;

void TImageList::SetWidth(int width)
{
    // A system image list is made for one image size, so a new size drops every image; setting the
    // same size keeps them.
    if (width == width_)
        return;
    width_ = width;
    Clear();
}

void TImageList::SetHeight(int height)
{
    if (height == height_)
        return;
    height_ = height;
    Clear();
}

int TImageList::Count() const { return list_ ? ImageList_GetImageCount(list_.get()) : 0; }

void TImageList::Clear() { list_.reset(); }

void TImageList::CreateList()
{
    if (list_)
        return;
    // Created on first need, with 24-bit colour and a mask, room for 4 images, and growth by 4.
    HIMAGELIST list = ImageList_Create(width_, height_, ILC_COLOR24 | ILC_MASK, 4, 4);
    if (!list)
        throw EOutOfResources("Out of system resources");
    list_.reset(list);
}

int TImageList::AddMasked(TBitmap* picture, TColor maskColor)
{
    // A null or empty bitmap adds nothing and answers -1 without creating the list.
    if (!picture || picture->Empty())
        return -1;
    CreateList();
    // The system list blackens the masked pixels of the bitmap it is
    // given: hand it a copy.
    platform_detail::GdiObject copy(picture->ReleaseHandle());
    const int first = ImageList_AddMasked(list_.get(), static_cast<HBITMAP>(copy.Get()), static_cast<COLORREF>(ColorToRGB(maskColor)));
    if (first < 0)
        throw EOutOfResources("Out of system resources");
    return first;
}

bool TImageList::ResInstLoad(HINSTANCE instance, const AnsiString& name, TColor maskColor)
{
    TBitmap picture;
    try {
        picture.LoadFromResourceName(instance, name);
    } catch (const Exception&) {
        return false;
    }
    // The current images are set aside so AddMasked builds a fresh list. On success they are
    // destroyed when previous leaves scope; on any exception they are put back.
    std::unique_ptr<_IMAGELIST, Destroy> previous(list_.release());
    try {
        AddMasked(&picture, maskColor);
    } catch (...) {
        list_ = std::move(previous);
        throw;
    }
    return true;
}

void TImageList::Draw(TCanvas* canvas, int x, int y, int index, bool enabled)
{
    // With no list, or an index outside 0..Count()-1, nothing is drawn.
    if (!list_ || index < 0 || index >= Count())
        return;
    if (enabled) {
        ImageList_Draw(list_.get(), index, canvas->Handle(), x, y, ILD_TRANSPARENT);
        return;
    }
    // The image on white tells which pixels carry ink; the greyed picture
    // is drawn with the key colour see-through.
    TBitmap image;
    image.SetSize(width_, height_);
    image.Canvas()->Brush()->SetColor(clWhite);
    image.Canvas()->FillRect(Rect(0, 0, width_, height_));
    ImageList_Draw(list_.get(), index, image.Canvas()->Handle(), 0, 0, ILD_TRANSPARENT);
    constexpr TColor key = clFuchsia;
    TBitmap grey;
    // One pixel larger than an image, so the highlight copy, shifted one pixel right and down,
    // still fits.
    grey.SetSize(width_ + 1, height_ + 1);
    grey.Canvas()->Brush()->SetColor(key);
    grey.Canvas()->FillRect(Rect(0, 0, width_ + 1, height_ + 1));
    const TColor highlight = ColorToRGB(clBtnHighlight);
    const TColor shadow = ColorToRGB(clBtnShadow);
    auto ink = [&](int px, int py) { return (image.Canvas()->Pixels(px, py) & 0xFFFFFF) != clWhite; };
    for (int py = 0; py < height_; ++py)
        for (int px = 0; px < width_; ++px)
            if (ink(px, py))
                grey.Canvas()->SetPixels(px + 1, py + 1, highlight);
    // The shadow is drawn after the highlight, so it covers the highlight wherever both land.
    for (int py = 0; py < height_; ++py)
        for (int px = 0; px < width_; ++px)
            if (ink(px, py))
                grey.Canvas()->SetPixels(px, py, shadow);
    grey.SetTransparentColor(key);
    grey.SetTransparent(true);
    canvas->Draw(x, y, &grey);
}
