// Check-box and radio-button skins: the check mark or radio circle becomes
// a frame of the skin's check-box or radio-button picture (Buttons
// element), and the caption is drawn by the skin. Class-library controls
// are painted whole, off-screen, and copied in one blit; bare windows keep
// their own painting and get the skinned box drawn over it.
//
// Frames of the pictures: 1 clear, 2 ticked, 3 disabled clear, 4 disabled
// ticked (also the indeterminate state). A check-box picture of 12 frames
// or a radio picture of 8 keeps them elsewhere: 2 at 5, 3 at 4, 4 at 8,
// and the indeterminate check box at 9 (12 when disabled).
//
// Threads: the thread that owns the window.
#pragma once

#include "WinSubClass.h"

class TBitmap;

// The frame of a check-box or radio-button picture of `frames` frames that
// shows `frame`. A picture without the disabled looks (frames 3 and 4) shows
// a disabled box as the enabled one of the same tick state, never the other
// tick state; any other frame past the picture is its last.
int CheckFrameWithin(int frame, bool enabled, int frames);

// The frame of the check-box picture of frames frames. buttonState is the
// window's BM_GETSTATE; control the class-library control (nullptr for a
// bare window), read by its published State, Checked, DataField and
// DataBinding; lastSetCheck the last BM_SETCHECK value + 1 (0: none yet).
int CheckBoxFrame(TObject* control, UINT buttonState, int lastSetCheck, bool enabled, int frames);
// The frame of the radio-button picture: ticked is BM_GETCHECK's answer,
// which a class-library control's published Checked overrides.
int RadioButtonFrame(TObject* control, bool ticked, bool enabled, int frames);

// What the check-box and radio-button skins share: Kind 1 paints the whole
// class-library control, Kind 0 only the box over the window's own
// painting.
class TSkinCheckRadio : public TSkinControl {
    PLATFORM_CLASS(TSkinCheckRadio, TSkinControl)
public:
    explicit TSkinCheckRadio(TComponent* owner);
    ~TSkinCheckRadio() override;

    void Init(TWinSkinFormBase* skinForm, TSkinData* data, TCanvas* canvas, bool useSkinColor) override;
    // Kind follows the new skin: a class-library control is painted whole
    // whenever the skin has the picture.
    void SkinChange() override;
    // The check-box or radio-button picture.
    bool HasPicture() const override { return Picture() != nullptr; }
    bool Transparent() const { return transparent_; }

protected:
    bool BeforeProc(TMessage& message) override;
    void AfterProc(TMessage& message) override;
    void DrawControl(HDC dc, const TRect& r) override;
    // The picture (nullptr when the skin has none or it is empty), its
    // frame count and the frame for the window's current state.
    virtual TBitmap* Picture() const = 0;
    virtual int PictureFrames() const = 0;
    virtual int CurrentFrame() = 0;

private:
    // The caption beside the box in area, the focus rectangle around it.
    void DrawBoxCaption(HDC dc, const TRect& area, bool enabled);

    std::unique_ptr<TBitmap> buffer_;
    bool transparent_ = false;
};

class TSkinCheckBox : public TSkinCheckRadio {
    PLATFORM_CLASS(TSkinCheckBox, TSkinCheckRadio)
public:
    using TSkinCheckRadio::TSkinCheckRadio;

    void Init(TWinSkinFormBase* skinForm, TSkinData* data, TCanvas* canvas, bool useSkinColor) override;
    // The last BM_SETCHECK value + 1 (1 clear, 2 ticked, 3 indeterminate);
    // 0 until the first one after attaching.
    int CheckState() const { return checkState_; }

protected:
    void AfterProc(TMessage& message) override;
    TBitmap* Picture() const override;
    int PictureFrames() const override;
    int CurrentFrame() override;

private:
    int checkState_ = 0;
};

class TSkinRadioButton : public TSkinCheckRadio {
    PLATFORM_CLASS(TSkinRadioButton, TSkinCheckRadio)
public:
    using TSkinCheckRadio::TSkinCheckRadio;

protected:
    TBitmap* Picture() const override;
    int PictureFrames() const override;
    int CurrentFrame() override;
};
