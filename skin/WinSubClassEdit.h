// Edit and date-time picker skins. Edits keep their own client area (text,
// caret, selection); the skin replaces the sunken frame with flat lines and
// skins a spin control embedded in the edit. A date-time picker gets the
// same frame and a drawn drop-down button, a child window of the picker
// that hands every click on to the picker.
//
// Threads: the thread that owns the window.
#pragma once

#include "WinSubClass.h"

// A line in the shadow colour around r (a window rectangle at the origin)
// and whiteRings white lines inside it, when the window has a border at
// all (its client area is smaller than r both ways).
void DrawFlatFrame(HDC dc, HWND window, const TRect& r, TColor shadow, int whiteRings);

class TSkinUpDown;

class TSkinEdit : public TSkinControl {
    PLATFORM_CLASS(TSkinEdit, TSkinControl)
public:
    explicit TSkinEdit(TComponent* owner);

    // The skin of the spin control found inside the edit; nullptr until
    // one is found (with xcSpin in the skin's SkinControls).
    TSkinUpDown* SpinSkin() const { return spin_; }

protected:
    bool BeforeProc(TMessage& message) override;
    void AfterProc(TMessage& message) override;
    void DrawControl(HDC dc, const TRect& r) override;
    void Notification(TComponent* component, TOperation operation) override;
    void ActiveChanged() override;
    // The first child window that is a spin control gets a spin skin.
    void FindUPDown(HWND window, TSkinData* data, TCanvas* canvas);
    // The frame for WM_PRINT: into dc, or the window DC for nullptr.
    void PaintControl1(HDC dc);
    void DrawControl1(HDC dc, const TRect& r);

private:
    // The window has a two-pixel frame and no scroll bars.
    bool FrameOnlyOutside() const;
    // The control draws bevels or a border band inside its window's frame.
    bool HasFrameInside() const;
    int printState_ = 0;
    TSkinUpDown* spin_ = nullptr;
};

class TArrowButton;

class TSkinDateTime : public TSkinControl {
    PLATFORM_CLASS(TSkinDateTime, TSkinControl)
public:
    explicit TSkinDateTime(TComponent* owner);
    ~TSkinDateTime() override;

    void Init(TWinSkinFormBase* skinForm, TSkinData* data, TCanvas* canvas, bool useSkinColor) override;
    // Lets the arrow button go: the picker's own shows again.
    void Unsubclass() override;
    TArrowButton* ArrowButton() const { return arrow_; }

protected:
    void AfterProc(TMessage& message) override;
    void DrawControl(HDC dc, const TRect& r) override;
    void ActiveChanged() override;

private:
    friend class TArrowButton;
    TArrowButton* arrow_ = nullptr;
};

// The drop-down button drawn over a date-time picker's own, from the
// skin's ComboxArrow picture (frame 1, or 4 while the mouse is over it).
// Its skin frees it through Free: a click on it moves the focus to the
// picker, whose program may free the skin meanwhile.
class TArrowButton : public TSkinOwnedWindow<TCustomControl> {
    PLATFORM_CLASS(TArrowButton, TCustomControl)
public:
    explicit TArrowButton(TComponent* owner);

    // Becomes a child window of the picker at its drop-down button's place.
    void Attach(TSkinDateTime* skin, TWinControl* picker);
    // Hides, and gives the picker back the clipping style it had.
    void LetGo();
    // Follows the picker's width (r: its window rectangle at the origin).
    void MoveArrow(const TRect& r);
    bool Hot() const { return hot_; }

    void Dispatch(TMessage& message) override;

protected:
    void Paint() override;

private:
    bool RightToLeft() const;

    int buttonWidth_;
    TWinControl* picker_ = nullptr;
    TSkinDateTime* skin_ = nullptr;
    HWND pickerWindow_ = nullptr;
    bool hot_ = false;
    // The picker got WS_CLIPCHILDREN from us.
    bool clipChildrenAdded_ = false;
};
