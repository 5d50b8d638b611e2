// The combo-box skin: the frame and the drop-down button drawn from the
// skin over the native ones, with the button's hot and pressed looks.
// The native combo box keeps its text, its list and all of its behaviour.
//
// Threads: the thread that owns the window.
#pragma once

#include "WinSubClass.h"

// The frame of the ComboButton picture: 1, 4 focused, 2 pressed or else 4
// hot, 3 disabled; the last rule that applies wins.
int ComboFrame(bool focused, bool pressed, bool hot, bool enabled);
// The same for the flat manner (the picture's Style 1): 1, 3 disabled, 4
// focused, 2 pressed or else 4 hot; the mouse wins over the state.
int FlatComboFrame(bool focused, bool pressed, bool hot, bool enabled);

class TSkinComBox : public TSkinControl {
    PLATFORM_CLASS(TSkinComBox, TSkinControl)
public:
    explicit TSkinComBox(TComponent* owner);
    ~TSkinComBox() override;

    void Init(TWinSkinFormBase* skinForm, TSkinData* data, TCanvas* canvas, bool useSkinColor) override;
    void Inithwnd(HWND window, TSkinData* data, TCanvas* canvas, TWinSkinFormBase* skinForm) override;
    void Unsubclass() override;

    // Drawn as an extended combo box: a flat border and the arrow picture
    // on the button window. Set before attaching.
    bool ExtendedCombo = false;
    // Where the button was last drawn, in window coordinates.
    TRect ButtonRect() const { return buttonRect_; }
    HWND ButtonWindow() const { return buttonWindow_; }

protected:
    void AfterProc(TMessage& message) override;
    void DrawControl(HDC dc, const TRect& r) override;

private:
    // After attaching: a simple combo box's list is noted; other kinds get
    // their first child hooked.
    void Attached();
    // Hooks the combo's first child window so that its paints and clicks
    // reach the skin.
    void FindBtn();
    void ButtonProc(TMessage& message);
    // The left button pressed or let go on the combo or its first child;
    // false for other messages.
    bool TrackPress(const TMessage& message);
    void ReleaseButton();
    void DrawControl1(HDC dc, const TRect& r);
    void DrawBorder(HDC dc, const TRect& r);
    void DrawArrow(HDC dc, int frame);
    void DrawGlyph(HDC dc, const TRect& area, int frame);
    void SetMouse(unsigned char bit, bool on);

    LONG_PTR style_ = 0;
    LONG_PTR exStyle_ = 0;
    HWND listWindow_ = nullptr;
    HWND buttonWindow_ = nullptr;
    TSubclassLink* buttonLink_ = nullptr;
    TRect buttonRect_;
};
