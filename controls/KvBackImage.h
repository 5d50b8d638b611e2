// A windowless picture control that paints its picture normal, centred,
// tiled or stretched and can take the picture's size; and the routine that
// shapes a window after a mask bitmap.
//
// Threads: the user-interface thread.
#pragma once

#include "Controls.h"
#include "Graphics.h"

#include <memory>
#include <type_traits>

enum TKvBackImageStyle : unsigned char { kvbmsNormal, kvbmsCenter, kvbmsTiled, kvbmsStretch };

// Draws graphic on canvas in a width x height area by style: at (0, 0),
// centred (halves truncated toward zero), tiled from the top-left (steps
// of at least one pixel), or stretched over the area. The transparent
// panel paints its picture the same way.
void DrawPictureStyled(TCanvas* canvas, TGraphic* graphic, TKvBackImageStyle style, int width, int height);

// Owns a region until SetWindowRgn takes it (release()).
struct RegionDeleter {
    void operator()(HRGN region) const { DeleteObject(region); }
};
using UniqueRegion = std::unique_ptr<std::remove_pointer_t<HRGN>, RegionDeleter>;

// The region of graphic's pixels whose colour differs from the top-left
// pixel's (the alpha byte is not looked at), one rectangle a run of such
// pixels in a row; none when there is no graphic of some size or no pixel
// differs. Its time grows as n log n in the runs.
UniqueRegion MaskRegion(TGraphic* graphic);

class TKvBackImage : public TGraphicControl {
    PLATFORM_CLASS(TKvBackImage, TGraphicControl)
public:
    explicit TKvBackImage(TComponent* owner);
    ~TKvBackImage() override;

    TPicture* Picture() const { return picture_.get(); }
    void fSetPicture(TPicture* value) { picture_->Assign(value); }
    bool Transparent() const { return transparent_; }
    void fSetTransparent(bool value);
    TKvBackImageStyle Style() const { return style_; }
    void fSetStyle(TKvBackImageStyle value);
    // The control takes the size of a non-empty picture.
    bool AutoSize() const { return autoSize_; }
    virtual void SetAutoSize(bool value);

    // Shapes control's window: the region holds every pixel of graphic
    // whose colour differs from the top-left pixel's (the alpha byte is
    // not looked at). False, and the window's region left alone, when
    // there is no control or graphic, the graphic is empty, or no pixel
    // differs; on success the window owns the region.
    static bool ApplyShapeTo(TWinControl* control, TGraphic* graphic, bool repaint);
    // The same with this control's picture.
    virtual bool ApplyShapeTo(TWinControl* control, bool repaint);

    static void Publish(TClassBuilder<TKvBackImage>& c);

protected:
    void Paint() override;
    void Resize() override;
    // Draws picture by Style; false when it holds no usable graphic.
    virtual bool PaintPicture(TPicture* picture);
    virtual void PictureChanged();

private:
    void fPictureChanged(TObject* sender);
    void fAdjustBounds();
    void fPaintDefault();

    std::unique_ptr<TPicture> picture_;
    bool transparent_ = false;
    TKvBackImageStyle style_ = kvbmsTiled;
    bool autoSize_ = false;
};

// Registers the unit's classes on the palette page "Tamrik".
void RegisterKvBackImage();
