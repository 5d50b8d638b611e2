// The image-list unit of the class library: equal-sized images with their
// masks in one system image list, from which menus and buttons draw their
// glyphs.
//
// Threads: the user-interface thread.
#pragma once

#include "Graphics.h"

struct _IMAGELIST;
using HIMAGELIST = _IMAGELIST*;

class TImageList : public TComponent {
    PLATFORM_CLASS(TImageList, TComponent)
public:
    explicit TImageList(TComponent* owner);
    ~TImageList() override;

    // The size of every image; changing it empties the list.
    int Width() const { return width_; }
    int Height() const { return height_; }
    void SetWidth(int width);
    void SetHeight(int height);

    int Count() const;
    void Clear();
    // nullptr while the list holds no images.
    HIMAGELIST Handle() const { return list_.get(); }

    // Cuts the picture into images of the list's size, left to right, and
    // adds them; pixels of maskColor become transparent. Answers the index
    // of the first image added.
    int AddMasked(TBitmap* picture, TColor maskColor);
    // Replaces the list by the images of the module's bitmap resource
    // `name`; false (and the list unchanged) when there is no such resource
    // or it does not load.
    bool ResInstLoad(HINSTANCE instance, const AnsiString& name, TColor maskColor);
    // Draws image `index` with its top-left corner at (x, y); the masked
    // pixels leave the canvas as it was. Disabled, the image is drawn greyed:
    // every pixel of it that is not white becomes clBtnShadow, with a
    // clBtnHighlight copy one pixel right and down beneath it.
    void Draw(TCanvas* canvas, int x, int y, int index, bool enabled = true);

private:
    struct Destroy {
        void operator()(HIMAGELIST list) const;
    };
    void CreateList();

    int width_ = 16;
    int height_ = 16;
    std::unique_ptr<_IMAGELIST, Destroy> list_;
};
