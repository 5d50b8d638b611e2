// The media-player skin: a panel of our own laid over a media player that
// paints the player's row of buttons on frames of the skin's Buttons
// picture, with the executable's own button pictures (bitmap resources
// "EN_MPPLAY", "DI_MPPLAY", "CL_MPPLAY" and so on), and hands every click
// on to the player as if the player had been clicked there, and every key
// as if the player had it.
//
// Threads: the thread that owns the window.
#pragma once

#include <array>
#include <memory>

#include "ExtCtrls.h"
#include "WinSubClass.h"

// The player's nine button kinds, in the order of its button row.
constexpr int MediaButtonKinds = 9;
// The hit index of a point over no button.
constexpr int NoMediaButton = 9;

// Index of the visible button whose span of buttonWidth pixels, counted
// from the left over the visible buttons only, holds x; NoMediaButton when
// none does, and always when the width is not positive.
int FindMediaButton(const std::array<bool, MediaButtonKinds>& visible, int buttonWidth, int x);

class TWMediaPlayer : public TSkinOwnedWindow<TPanel> {
    PLATFORM_CLASS(TWMediaPlayer, TPanel)
public:
    // The pictures come from the module's bitmap resources; a missing one
    // stays empty and its button shows only the skin's frame. The skin frees
    // it by Free.
    explicit TWMediaPlayer(TComponent* owner);
    ~TWMediaPlayer() override;

    // Covers the player for the skin: its place, its parent, and a Tag that
    // keeps the panel itself from being skinned.
    void Attach(TSkinControl* skin, TSkinData* data, TWinControl* player);
    // The player's place and size.
    void SetPosition(TWinControl* player);

    void Dispatch(TMessage& message) override;

    int ButtonWidth() const { return buttonWidth_; }
    // The button under the last click, NoMediaButton when none.
    int HitButton() const { return hitButton_; }

protected:
    void Paint() override;
    void OwnWndProc(TMessage& message) override;

private:
    enum TPictureState { psEnabled, psDisabled, psColoured };
    struct TButtonEntry {
        bool Visible = false;
        bool Enabled = false;
        bool Coloured = false;
        std::array<std::unique_ptr<TBitmap>, 3> Pictures;
    };

    void LoadBitmaps();
    // The player's three button sets, read by name.
    void ReadButtons();
    void DrawButton(HDC dc, int kind, const TRect& r);
    void FindButton(int x, int y);
    void WMLButtonDown(TMessage& message);
    void WMLButtonUp(TMessage& message);
    // The capture went to another window (or nowhere): the press is over
    // without a click, and the pressed button is drawn up.
    void WMCaptureChanged(const TMessage& message);
    void PassKeyToPlayer(TMessage& message);

    std::array<TButtonEntry, MediaButtonKinds> buttons_;
    int visibleCount_ = 0;
    TSkinData* skinData_ = nullptr;
    bool mouseDown_ = false;
    // The panel took the capture for the press it saw.
    bool capturing_ = false;
    int downButton_ = NoMediaButton;
    int hitButton_ = NoMediaButton;
    int buttonWidth_ = 0;
    TWinControl* player_ = nullptr;
    TSkinControl* skin_ = nullptr;
};

// The control skin of a media player: it makes the panel when it attaches,
// keeps it on the player's place and visibility, and frees it when it lets
// go; when only the player's window goes, it hides the panel and frees it
// with itself.
class TSkinMP : public TSkinControl {
    PLATFORM_CLASS(TSkinMP, TSkinControl)
public:
    using TSkinControl::TSkinControl;
    ~TSkinMP() override;

    void Init(TWinSkinFormBase* skinForm, TSkinData* data, TCanvas* canvas, bool useSkinColor) override;
    void Unsubclass() override;

    TWMediaPlayer* Panel() const { return panel_; }

protected:
    void AfterProc(TMessage& message) override;
    void ActiveChanged() override;
    void Notification(TComponent* component, TOperation operation) override;

private:
    TWMediaPlayer* panel_ = nullptr;
};
