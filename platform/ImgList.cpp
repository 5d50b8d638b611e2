#include "ImgList.h"

#include <windows.h>
#include <commctrl.h>

PLATFORM_CLASS_INFO(TImageList, TComponent)

void TImageList::Destroy::operator()(HIMAGELIST list) const { ImageList_Destroy(list); }

TImageList::TImageList(TComponent* owner) : TComponent(owner) {}

TImageList::~TImageList() = default;

void TImageList::SetWidth(int width)
{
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
    HIMAGELIST list = ImageList_Create(width_, height_, ILC_COLOR24 | ILC_MASK, 4, 4);
    if (!list)
        throw EOutOfResources("Out of system resources");
    list_.reset(list);
}

int TImageList::AddMasked(TBitmap* picture, TColor maskColor)
{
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
    std::unique_ptr<_IMAGELIST, Destroy> previous(list_.release());
    try {
        AddMasked(&picture, maskColor);
    } catch (...) {
        list_ = std::move(previous);
        throw;
    }
    return true;
}

void TImageList::Draw(TCanvas* canvas, int x, int y, int index)
{
    if (list_ && index >= 0 && index < Count())
        ImageList_Draw(list_.get(), index, canvas->Handle(), x, y, ILD_TRANSPARENT);
}
