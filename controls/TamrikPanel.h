// A panel that can look transparent: it paints a snapshot of its parent
// under itself, then an optional background picture (in the styles of the
// background image), its bevels in two colours of its own and its caption
// on one line.
//
// Threads: the user-interface thread.
#pragma once

#include "ExtCtrls.h"
#include "KvBackImage.h"

#include <memory>

// The panel's bevel colours; clDefault in a slot means the system's
// highlight or shadow colour. Slots 2 and 3 are kept but not drawn.
class TTamrikPanelColors : public TPersistent {
    PLATFORM_CLASS(TTamrikPanelColors, TPersistent)
public:
    explicit TTamrikPanelColors(TControl* owner) : owner_(owner) {}

    // The slot, or clDefault outside 0..3.
    TColor fGetPnColor(int index) const;
    // Stores a slot (0..3 only) and repaints the owner.
    void fSetPnColor(int index, TColor color);
    void ResetToDefault();
    // From another panel colour set; any other source is ignored.
    void Assign(TPersistent* source) override;

    TColor HighlightColor() const { return fGetPnColor(0); }
    void SetHighlightColor(TColor color) { fSetPnColor(0, color); }
    TColor ShadowColor() const { return fGetPnColor(1); }
    void SetShadowColor(TColor color) { fSetPnColor(1, color); }

    static void Publish(TClassBuilder<TTamrikPanelColors>& c);

private:
    TControl* owner_;
    TColor colors_[4] = {clDefault, clDefault, clDefault, clDefault};
};

class TCustomTamrikPanel : public TPanel {
    PLATFORM_CLASS(TCustomTamrikPanel, TPanel)
public:
    explicit TCustomTamrikPanel(TComponent* owner);
    ~TCustomTamrikPanel() override;

    bool Transparent() const { return transparent_; }
    void fSetTransparent(bool value);
    TKvBackImageStyle PictureStyle() const { return pictureStyle_; }
    void fSetStyle(TKvBackImageStyle value);
    TPicture* Picture() const { return picture_.get(); }
    void fSetPicture(TPicture* value) { picture_->Assign(value); }
    TTamrikPanelColors* Colors() const { return colors_.get(); }
    void fSetColors(TTamrikPanelColors* value) { colors_->Assign(value); }

    // After the panel has painted itself.
    TNotifyEvent OnPaint;

    void Dispatch(TMessage& message) override;

protected:
    void Paint() override;
    // Frees the snapshot of the parent.
    void FreeBkBmp();
    // Lets the parent paint itself into a new snapshot of its size (none
    // without a parent of some size).
    void GetBkBmp();
    // The parent's pixels under the panel when transparent (a fresh
    // snapshot when refresh is true or there is none), else r filled with
    // Color; then the picture.
    void PaintBkgnd(TCanvas* canvas, TRect& r, bool refresh);
    void PaintPicture(TCanvas* canvas);
    // A centred or stretched picture is placed by the size too.
    bool InsideFollowsSize() const override;
    // One bevel in the panel's colours; r shrinks by BevelWidth.
    void DrawBevel(TRect& r, TPanelBevel cut);

private:
    void fPictureChanged(TObject*);

    bool transparent_ = true;
    bool painting_ = false;
    TKvBackImageStyle pictureStyle_ = kvbmsTiled;
    std::unique_ptr<TTamrikPanelColors> colors_;
    std::unique_ptr<TBitmap> background_;
    std::unique_ptr<TPicture> picture_;
};

class TTamrikPanel : public TCustomTamrikPanel {
    PLATFORM_CLASS(TTamrikPanel, TCustomTamrikPanel)
public:
    explicit TTamrikPanel(TComponent* owner) : TCustomTamrikPanel(owner) {}
    static void Publish(TClassBuilder<TTamrikPanel>& c);
};

// Puts TTamrikPanel on the palette page "Tamrik".
void RegisterTamrikPanel();
