// The header skin: the items of a header control (the column headers of a
// list view, or a THeaderControl) drawn on frames of the skin's Headerbar
// picture with their image and text, the item under the mouse hot. The
// header keeps its own mouse handling: clicks and divider drags reach it
// as before.
//
// Threads: the thread that owns the window.
#pragma once

#include <vector>

#include "WinSubClass.h"

class TSkinHeader : public TSkinControl {
    PLATFORM_CLASS(TSkinHeader, TSkinControl)
public:
    using TSkinControl::TSkinControl;

    void Init(TWinSkinFormBase* skinForm, TSkinData* data, TCanvas* canvas, bool useSkinColor) override;
    void Inithwnd(HWND window, TSkinData* data, TCanvas* canvas, TWinSkinFormBase* skinForm) override;
    // The Headerbar picture.
    bool HasPicture() const override;

    // Index of the item under the mouse; -1 none.
    int HotItem() const { return hotItem_; }

protected:
    bool BeforeProc(TMessage& message) override;
    void AfterProc(TMessage& message) override;
    void DrawControl(HDC dc, const TRect& r) override;

private:
    void WMMouseMove(const TMessage& message);
    // Item i, frame 2 when hot, into ir on dc (which has the header's font).
    void DrawItem(HDC dc, int i, const TRect& ir, HIMAGELIST images, HFONT font);

    // Each item's rectangle narrowed by 3 pixels at every side, from the
    // last draw: what the mouse is tested against.
    std::vector<TRect> itemRects_;
    int hotItem_ = -1;
};
