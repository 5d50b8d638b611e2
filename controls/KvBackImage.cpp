#include "KvBackImage.h"

#include "TypInfo.h"

#include <vector>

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

namespace {

// Unites the runs of a mask into one region. Each run joined to all those
// before it made every union as costly as the region so far, so a mask of
// many runs took time in their square (a 400 x 400 checkerboard, 80,000
// runs, 18 s). Parts of equal size are united as they come, as a binary
// counter carries, so each run takes part in about log2(n) unions.
class RegionUnion {
public:
    void Add(UniqueRegion run)
    {
        Part part{std::move(run), 1};
        while (!parts_.empty() && parts_.back().runs == part.runs) {
            Part& before = parts_.back();
            CombineRgn(before.region.get(), before.region.get(), part.region.get(), RGN_OR);
            part.region = std::move(before.region);
            part.runs += before.runs;
            parts_.pop_back();
        }
        parts_.push_back(std::move(part));
    }
    // The union of every run added, or none when none was.
    UniqueRegion Take()
    {
        if (parts_.empty())
            return nullptr;
        UniqueRegion all = std::move(parts_.back().region);
        parts_.pop_back();
        for (; !parts_.empty(); parts_.pop_back())
            CombineRgn(all.get(), all.get(), parts_.back().region.get(), RGN_OR);
        return all;
    }

private:
    struct Part {
        UniqueRegion region;
        long long runs;
    };
    std::vector<Part> parts_;
};

}  // namespace

UniqueRegion MaskRegion(TGraphic* graphic)
{
    if (!graphic || graphic->Empty())
        return nullptr;
    int w = graphic->Width();
    int h = graphic->Height();
    if (w <= 0 || h <= 0)
        return nullptr;
    TBitmap bitmap;
    bitmap.SetPixelFormat(pf32bit);
    bitmap.SetSize(w, h);
    bitmap.Canvas()->Draw(0, 0, graphic);

    // Colour only: a picture whose alpha byte varies is shaped by what it shows.
    constexpr std::uint32_t colourBits = 0x00FFFFFF;
    auto row = [&](int y) { return static_cast<const std::uint32_t*>(bitmap.ScanLine(y)); };
    const std::uint32_t key = row(0)[0] & colourBits;
    RegionUnion runs;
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
            runs.Add(UniqueRegion(CreateRectRgn(x, y, x2, y + 1)));
            x = x2 + 1;
        }
    }
    return runs.Take();
}

bool TKvBackImage::ApplyShapeTo(TWinControl* control, TGraphic* graphic, bool repaint)
{
    if (!control)
        return false;
    UniqueRegion region = MaskRegion(graphic);
    if (!region)
        return false;
    if (!SetWindowRgn(control->Handle(), region.get(), repaint))
        return false;
    region.release();
    return true;
}

void RegisterKvBackImage() { RegisterComponents("Tamrik", {&TKvBackImage::StaticClassInfo()}); }
