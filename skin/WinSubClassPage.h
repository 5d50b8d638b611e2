// Page and container skins: the skin's background on tab sheets (with
// their window-less children), button-style tab rows drawn as skin
// buttons, the tab pictures of a third-party page control, size grips, and
// dialog and tool-bar windows with their static texts.
//
// Threads: the thread that owns the window.
#pragma once

#include <memory>

#include "WinSubClass.h"

// Tab sheets: the page in the skin's background colour, then its
// window-less children on it.
class TSkinTabSheet : public TSkinControl {
    PLATFORM_CLASS(TSkinTabSheet, TSkinControl)
public:
    using TSkinControl::TSkinControl;

protected:
    bool BeforeProc(TMessage& message) override;
    void DrawControl(HDC dc, const TRect& r) override;
};

// Page controls whose tabs are buttons: the tab row drawn on frames of the
// Buttons picture, the focused tab in frame 2, each with its image and
// caption; a skin without Buttons leaves the row native.
class TSkinTabBtn : public TSkinControl {
    PLATFORM_CLASS(TSkinTabBtn, TSkinControl)
public:
    using TSkinControl::TSkinControl;

    // The Buttons picture.
    bool HasPicture() const override;

protected:
    bool BeforeProc(TMessage& message) override;
    void DrawControl(HDC dc, const TRect& r) override;

private:
    // Tab i's text and image index.
    std::wstring TabText(int i, int& image) const;
};

// A page control of another library that draws its own tabs from two
// published bitmaps, "TabBackGround" and "TabBackGroundActive": with Kind
// 4 they get frames 1 and 2 of the skin's Tabs picture (100 x 21) while
// skinned and show the control's own again when the skin lets go. Its spin
// child gets an up-down skin at the first draw that finds it.
class TSkinAdvPage : public TSkinControl {
    PLATFORM_CLASS(TSkinAdvPage, TSkinControl)
public:
    using TSkinControl::TSkinControl;

    void Init(TWinSkinFormBase* skinForm, TSkinData* data, TCanvas* canvas, bool useSkinColor) override;
    void Unsubclass() override;
    void SkinChange() override;

    // The spin child's skin (owned by the page control); nullptr until a
    // draw found the spin, and again once that skin was freed.
    TSkinControl* SpinSkin() const { return spinSkin_; }

protected:
    void DrawControl(HDC dc, const TRect& r) override;
    void Notification(TComponent* component, TOperation operation) override;
    void ActiveChanged() override { SwitchAlong(spinSkin_); }

private:
    void ChangeImage();
    void SetAdvPage();
    void FindScroll();
    // The control's own two tab pictures come back when the skin lets go.
    void GivePicturesBack();

    TSkinControl* spinSkin_ = nullptr;
    // The control's own pictures, kept from the first skin picture given
    // until the skin lets go; nullptr for a property never given one.
    std::unique_ptr<TBitmap> ownPictures_[2];
};

// Size grips (bare "scrollbar" windows that take no focus): a plain fill
// in the skin's background colour over the system's grip.
class TSkinSizer : public TSkinControl {
    PLATFORM_CLASS(TSkinSizer, TSkinControl)
public:
    using TSkinControl::TSkinControl;

protected:
    void DrawControl(HDC dc, const TRect& r) override;
};

// Bare dialog and tool-bar windows: the background in the skin's colour,
// and their static texts on the skin's background brush.
class TSkinBoxH : public TSkinControl {
    PLATFORM_CLASS(TSkinBoxH, TSkinControl)
public:
    using TSkinControl::TSkinControl;

protected:
    bool BeforeProc(TMessage& message) override;
};
