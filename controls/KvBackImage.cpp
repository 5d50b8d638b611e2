#include "KvBackImage.h"

#include "TypInfo.h"

PLATFORM_CLASS_INFO(TKvBackImage, TGraphicControl)

void TKvBackImage::Publish(TClassBuilder<TKvBackImage>& c)
{
    c.Property("Picture", &TKvBackImage::Picture, &TKvBackImage::fSetPicture);
    c.Property("Transparent", &TKvBackImage::Transparent, &TKvBackImage::fSetTransparent).Default(false);
    c.Enum("Style", "TKvBackImageStyle", {"kvbmsNormal", "kvbmsCenter", "kvbmsTiled", "kvbmsStretch"}, &TKvBackImage::Style,
           &TKvBackImage::fSetStyle)
        .Default(kvbmsTiled);
    c.Property("AutoSize", &TKvBackImage::AutoSize, &TKvBackImage::SetAutoSize).Default(false);
}

TKvBackImage::TKvBackImage(TComponent* owner) : TGraphicControl(owner), picture_(std::make_unique<TPicture>())
{
    width_ = 105;
    height_ = 105;
    picture_->OnChange = TNotifyEvent(this, &TKvBackImage::fPictureChanged);
}

TKvBackImage::~TKvBackImage() = default;

void TKvBackImage::fSetTransparent(bool value)
{
    transparent_ = value;
    Invalidate();
}

void TKvBackImage::fSetStyle(TKvBackImageStyle value)
{
    style_ = value;
    Invalidate();
}

void TKvBackImage::SetAutoSize(bool value)
{
    autoSize_ = value;
    fAdjustBounds();
}

void TKvBackImage::Resize()
{
    TGraphicControl::Resize();
    fAdjustBounds();
}

void TKvBackImage::fPictureChanged(TObject*) { PictureChanged(); }

void TKvBackImage::PictureChanged() { fAdjustBounds(); }

// SetBounds with an unchanged size fires no Resize, so this cannot recurse.
void TKvBackImage::fAdjustBounds()
{
    TGraphic* graphic = picture_->Graphic();
    if (autoSize_ && graphic && !graphic->Empty())
        SetBounds(left_, top_, graphic->Width(), graphic->Height());
    Invalidate();
}

void TKvBackImage::Paint()
{
    if (!PaintPicture(picture_.get()))
        fPaintDefault();
}

void DrawPictureStyled(TCanvas* canvas, TGraphic* graphic, TKvBackImageStyle style, int width, int height)
{
    switch (style) {
    case kvbmsCenter:
        canvas->Draw((width - graphic->Width()) / 2, (height - graphic->Height()) / 2, graphic);
        break;
    case kvbmsTiled: {
        int stepX = std::max(graphic->Width(), 1);
        int stepY = std::max(graphic->Height(), 1);
        for (int y = 0; y < height; y += stepY)
            for (int x = 0; x < width; x += stepX)
                canvas->Draw(x, y, graphic);
        break;
    }
    case kvbmsStretch:
        canvas->StretchDraw(TRect(0, 0, width, height), graphic);
        break;
    default:
        canvas->Draw(0, 0, graphic);
        break;
    }
}

bool TKvBackImage::PaintPicture(TPicture* picture)
{
    TGraphic* graphic = picture ? picture->Graphic() : nullptr;
    if (!graphic || graphic->Empty())
        return false;
    graphic->SetTransparent(transparent_);
    DrawPictureStyled(Canvas(), graphic, style_, width_, height_);
    return true;
}

// Outlines the control where there is nothing to show, so it can be found.
void TKvBackImage::fPaintDefault()
{
    TCanvas* canvas = Canvas();
    canvas->Pen()->SetMode(pmXor);
    canvas->Pen()->SetColor(clWhite);
    canvas->Brush()->SetStyle(bsClear);
    canvas->Rectangle(0, 0, width_, height_);
}

bool TKvBackImage::ApplyShapeTo(TWinControl* control, bool repaint)
{
    return ApplyShapeTo(control, picture_->Graphic(), repaint);
}

bool TKvBackImage::ApplyShapeTo(TWinControl* control, TGraphic* graphic, bool repaint)
{
    if (!control || !graphic || graphic->Empty())
        return false;
    int w = graphic->Width();
    int h = graphic->Height();
    if (w <= 0 || h <= 0)
        return false;
    TBitmap bitmap;
    bitmap.SetPixelFormat(pf32bit);
    bitmap.SetSize(w, h);
    bitmap.Canvas()->Draw(0, 0, graphic);

    // Colour only: a picture whose alpha byte varies is shaped by what it shows.
    constexpr std::uint32_t colourBits = 0x00FFFFFF;
    auto row = [&](int y) { return static_cast<const std::uint32_t*>(bitmap.ScanLine(y)); };
    const std::uint32_t key = row(0)[0] & colourBits;
    UniqueRegion region;
    for (int y = 0; y < h; ++y) {
        const std::uint32_t* pixels = row(y);
        int x = 0;
        while (x < w) {
            if ((pixels[x] & colourBits) == key) {
                ++x;
                continue;
            }
            int x2 = x;
            while (x2 < w && (pixels[x2] & colourBits) != key)
                ++x2;
            UniqueRegion run(CreateRectRgn(x, y, x2, y + 1));
            if (!region)
                region = std::move(run);
            else
                CombineRgn(region.get(), region.get(), run.get(), RGN_OR);
            x = x2 + 1;
        }
    }
    if (!region)
        return false;
    if (!SetWindowRgn(control->Handle(), region.get(), repaint))
        return false;
    region.release();
    return true;
}

void RegisterKvBackImage() { RegisterComponents("Tamrik", {&TKvBackImage::StaticClassInfo()}); }
