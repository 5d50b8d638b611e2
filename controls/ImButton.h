// An owner-drawn push button: six looks, a glyph taken from a strip of
// frames by the button's state, a hover animation, a window shaped by a
// mask picture, a transparent mode that shows the parent's background,
// and an owner-draw event.
//
// Threads: the user-interface thread.
#pragma once

#include "ExtCtrls.h"
#include "KvBackImage.h"
#include "StdCtrls.h"

#include <memory>

enum TImBtnKind : unsigned char { ibkNormal, ibkFlat, ibkBevelFlat, ibkUltraFlat, ibkFullPicture, ibkWindowsXP };

// Bits of the state word handed to the drawing routines and OnOwnerDraw.
constexpr int ibsPushed = 1;
constexpr int ibsFocused = 2;
constexpr int ibsHot = 4;
constexpr int ibsAnimated = 8;
constexpr int ibsDisabled = 16;
constexpr int ibsDefault = 32;

using TImBtnOwnerDrawEvent = TClosure<void(TObject* Sender, TCanvas* lpCanvas, TRect& lpRect, int iStatus, int& iCounter)>;

// The button's colours by state; clDefault in a slot means the button's
// Color (for DefaultColor: clWindowFrame).
class TImButtonColors : public TPersistent {
    PLATFORM_CLASS(TImButtonColors, TPersistent)
public:
    explicit TImButtonColors(TControl* owner) : owner_(owner) {}

    // Slots 0 to 3: DefaultColor, DisabledColor, PushedColor, HotColor.
    TColor fGetIbColor(int index) const;
    void fSetIbColor(int index, TColor value);
    void ResetToDefault();
    void Assign(TPersistent* source) override;

    TColor DefaultColor() const { return fGetIbColor(0); }
    void SetDefaultColor(TColor value) { fSetIbColor(0, value); }
    TColor DisabledColor() const { return fGetIbColor(1); }
    void SetDisabledColor(TColor value) { fSetIbColor(1, value); }
    TColor PushedColor() const { return fGetIbColor(2); }
    void SetPushedColor(TColor value) { fSetIbColor(2, value); }
    TColor HotColor() const { return fGetIbColor(3); }
    void SetHotColor(TColor value) { fSetIbColor(3, value); }

    static void Publish(TClassBuilder<TImButtonColors>& c);

private:
    TControl* owner_;
    TColor colors_[4] = {clDefault, clDefault, clDefault, clDefault};
};

// Which frame of which picture a state shows. counter is the animation
// counter: the animated hot state takes its frame from it and advances it.
// frameCount is the number of frames of the chosen picture (at least 1);
// a frame beyond it falls back to frame 0 and sets the counter to 1.
struct TImGlyphChoice {
    bool Animation = false;
    int Frame = 0;
};
TImGlyphChoice ChooseImGlyph(int state, bool hasAnimation, int animationFrames, int pictureFrames, int& counter);

class TCustomImButton : public TButton {
    PLATFORM_CLASS(TCustomImButton, TButton)
public:
    explicit TCustomImButton(TComponent* owner);
    ~TCustomImButton() override;

    TImBtnOwnerDrawEvent OnOwnerDraw;

    TImBtnKind Looks() const { return looks_; }
    void fSetLooks(TImBtnKind value);
    TImButtonColors* Colors() const { return colors_.get(); }
    void fSetBtnColors(TImButtonColors* value);
    TColor HotTextColor() const { return hotTextColor_; }
    void SetHotTextColor(TColor value) { hotTextColor_ = value; }
    bool Transparent() const { return transparent_; }
    void fSetTransparent(bool value);
    bool ShowFullPicCaption() const { return showFullPicCaption_; }
    void fSetShowFullPicCaption(bool value);
    bool DefaultDraw() const { return defaultDraw_; }
    void SetDefaultDraw(bool value) { defaultDraw_ = value; }
    bool FocusRect() const { return focusRect_; }
    void fSetFocusRect(bool value);
    bool Animated() const { return animated_; }
    void fSetAnimate(bool value);
    unsigned fGetAniSpd() const { return timer_->Interval(); }
    void fSetAniSpd(unsigned value) { timer_->SetInterval(value); }
    int Spacing() const { return spacing_; }
    void fSetSpacing(int value);
    int PictureCount() const { return pictureCount_; }
    void fSetPicCount(int value);
    int AnimatedCount() const { return animatedCount_; }
    void fSetAniCount(int value);
    TPicture* AnimatePicture() const { return animatePicture_.get(); }
    void fSetHotPicutre(TPicture* value);
    TPicture* Picture() const { return picture_.get(); }
    void fSetNomPicture(TPicture* value);
    TPicture* MaskPicture() const { return maskPicture_.get(); }
    void fSetMaskPicture(TPicture* value);

    // What the drawing sees; tests and owner-draw code read them.
    bool MouseIn() const { return mouseIn_; }
    int AnimationCounter() const { return counter_; }
    bool HoverTimerRunning() const { return timer_->Enabled(); }

    void WndProc(TMessage& message) override;
    void Dispatch(TMessage& message) override;

protected:
    void CreateParams(TCreateParams& params) override;
    void CreateWnd() override;
    void SetButtonStyle(bool isDefault) override;
    void DrawItem(const DRAWITEMSTRUCT& item);

private:
    void fMouseEnter();
    void fMouseLeave();
    void ImMousePosTimer(TObject* sender);
    void fMaskPicChanged(TObject* sender);
    void ApplyMaskShape();
    void fRgnXpAdjust();
    void RemoveShape(bool redraw);
    void CopyParentBackground(HDC dc);
    TColor fGetBtnColor(int state) const;
    TColor fGetFrameColor(int state) const;
    void fDefaultDrawNormal(TCanvas* canvas, const TRect& r, int state);
    void fDefaultDrawFullPc(TCanvas* canvas, const TRect& r, int state);
    void fDrawCaptionText(TCanvas* canvas, const TRect& focus, TRect caption, int state);
    void fDrawFrameRect(TCanvas* canvas, const TRect& r, int state);
    void DrawXpFrame(TCanvas* canvas, const TRect& r, int state);
    void DrawDisabledGlyph(TCanvas* canvas, TBitmap& glyph, int x, int y);
    // The picture and frame a state shows, or nullptr when it has none.
    TGraphic* GlyphFor(int state, int& frame, int& frames);

    TImBtnKind looks_ = ibkNormal;
    std::unique_ptr<TImButtonColors> colors_;
    TColor hotTextColor_ = clBlue;
    bool transparent_ = false;
    bool drawing_ = false;
    bool showFullPicCaption_ = false;
    bool defaultDraw_ = true;
    bool focusRect_ = true;
    bool mouseIn_ = false;
    bool buttonDown_ = false;
    bool pushedLook_ = false;
    bool animated_ = false;
    bool defaultButton_ = false;
    std::unique_ptr<TTimer> timer_;
    int counter_ = 0;
    int spacing_ = 2;
    int pictureCount_ = 0;
    int animatedCount_ = 0;
    std::unique_ptr<TPicture> animatePicture_;
    std::unique_ptr<TPicture> picture_;
    std::unique_ptr<TPicture> maskPicture_;
};

class TImButton : public TCustomImButton {
    PLATFORM_CLASS(TImButton, TCustomImButton)
public:
    explicit TImButton(TComponent* owner) : TCustomImButton(owner) {}
    static void Publish(TClassBuilder<TImButton>& c);
};

// Registers the unit's classes on the palette page "Tamrik".
void RegisterImButton();
