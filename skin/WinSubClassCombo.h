// The combo-box skin: the frame and the drop-down button drawn from the
// skin over the native ones, with the button's hot and pressed looks, and
// the scroll bars of the combo's list drawn from the skin. The native combo
// box keeps its text, its list and all of its behaviour.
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

// The list position a thumb dragged offset pixels below the upper arrow
// stands for: track is the room between the arrows, thumb the thumb's
// length, info the list's range, page and position.
int DraggedListPosition(int offset, int track, int thumb, const SCROLLINFO& info);

// The vertical bar of a combo box's drop-down list, painted from the skin
// straight into the list's frame. It shows no hot or pressed parts; a
// press on its thumb runs a drag loop of its own, other presses go to the
// list's own bar.
class TComboxScrollBar : public TSkinControl {
    PLATFORM_CLASS(TComboxScrollBar, TSkinControl)
public:
    explicit TComboxScrollBar(TComponent* owner);

    // The Scrollbar picture.
    bool HasPicture() const override;

protected:
    bool BeforeProc(TMessage& message) override;
    void AfterProc(TMessage& message) override;
    void DrawControl(HDC dc, const TRect& r) override;

private:
    // A press on the thumb (screen point): drags it until the button goes
    // up, the capture is lost, the list goes or the program is told to
    // quit. False when the press is not on the thumb.
    bool NCLButtonDown(const TMessage& message);
    void PaintScrollbar(HDC dc);

    int arrowSize_;
};

class TSkinComBox : public TSkinControl {
    PLATFORM_CLASS(TSkinComBox, TSkinControl)
public:
    explicit TSkinComBox(TComponent* owner);
    ~TSkinComBox() override;

    void Init(TWinSkinFormBase* skinForm, TSkinData* data, TCanvas* canvas, bool useSkinColor) override;
    void Inithwnd(HWND window, TSkinData* data, TCanvas* canvas, TWinSkinFormBase* skinForm) override;
    void Unsubclass() override;
    // The ComboButton picture.
    bool HasPicture() const override;

    // Drawn as an extended combo box: a flat border and the arrow picture
    // on the button window. Set before attaching.
    bool ExtendedCombo = false;
    // Where the button was last drawn, in window coordinates.
    TRect ButtonRect() const { return buttonRect_; }
    HWND ButtonWindow() const { return buttonWindow_; }
    // The skin of a drop-down list's bar, and of a simple combo box's list
    // when it is a child window; nullptr without.
    TSkinControl* DropListSkin() const { return dropList_; }
    TSkinControl* ListSkin() const { return listSkin_; }

protected:
    bool BeforeProc(TMessage& message) override;
    void AfterProc(TMessage& message) override;
    void DrawControl(HDC dc, const TRect& r) override;
    void Notification(TComponent* component, TOperation operation) override;
    bool FollowsMouse() const override { return true; }
    void ActiveChanged() override;

private:
    // Whether the window has a non-client frame.
    bool HasFrame() const;
    // Whether the box paints into a picture of itself and the skin over it
    // before either reaches the window. Not so a simple combo box, which
    // the skin leaves to itself, nor an extended one (as such, or a window
    // whose child is a combo box), whose look goes over its child combo
    // box, which paints after it: they repaint whole after their own
    // painting and after a frame repaint.
    bool PaintsUnderSkin() const;
    // A drop-down list gets its bar skinned.
    void SkinDropList();
    void FreeListSkins();
    // After attaching: a simple combo box's list is noted (with listSkins
    // and a child-window list, its bars skinned); the drop-down kinds get
    // their list's bar skinned (with listSkins) and their first child
    // hooked.
    void Attached(bool listSkins);
    // The combo box inside an extended combo box; nullptr for other boxes.
    HWND ExtendedChild() const;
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
    TSkinControl* listSkin_ = nullptr;
    TComboxScrollBar* dropList_ = nullptr;
    TRect buttonRect_;
};
