// Container skins: group boxes (and the frame of radio groups) as a rounded
// line in the skin's frame colour with the caption on the skin background;
// panels that only take the skin's background colour; status bars with
// their panels and size grip from the StatusBarEdges and ExtraImages
// elements.
//
// Threads: the thread that owns the window.
#pragma once

#include "WinSubClass.h"

// A class-library group box is painted whole (Kind 1), off-screen and
// copied in one blit; a bare one paints itself and gets the skinned frame
// drawn over its own.
class TSkinGroupBox : public TSkinControl {
    PLATFORM_CLASS(TSkinGroupBox, TSkinControl)
public:
    explicit TSkinGroupBox(TComponent* owner);
    ~TSkinGroupBox() override;

    void Init(TWinSkinFormBase* skinForm, TSkinData* data, TCanvas* canvas, bool useSkinColor) override;

protected:
    bool BeforeProc(TMessage& message) override;
    void DrawControl(HDC dc, const TRect& r) override;

private:
    std::unique_ptr<TBitmap> buffer_;
};

// Gives a panel (or a similar container) the skin's background colour, and
// with it its caption the skin's text colour while its font keeps the
// system's default one (which a dark skin's face would swallow). The panel
// paints itself; the colour goes back when skinning ends.
class TSkinBox : public TSkinControl {
    PLATFORM_CLASS(TSkinBox, TSkinControl)
public:
    using TSkinControl::TSkinControl;

    void Init(TWinSkinFormBase* skinForm, TSkinData* data, TCanvas* canvas, bool useSkinColor) override;
    void Unsubclass() override;

protected:
    bool BeforeProc(TMessage& message) override;
    void AfterProc(TMessage&) override {}
};

// Status bars: each panel on the frame of its bevel (1 lowered, 2 raised,
// 3 none) of the StatusBarEdges picture, its text over it; the simple
// panel; the size grip from frame 5 of ExtraImages. Drawn in the shared
// work bitmap and copied in one blit; the owner-drawn panels are handed to
// OnDrawPanel afterwards, as the control hands them over unskinned.
class TSkinStatusBar : public TSkinControl {
    PLATFORM_CLASS(TSkinStatusBar, TSkinControl)
public:
    using TSkinControl::TSkinControl;

protected:
    bool BeforeProc(TMessage& message) override;
    void DrawControl(HDC dc, const TRect& r) override;

private:
    // One panel's background and (for a text panel) its text.
    void DrawPanel(HDC dc, const TRect& r, int frame, const std::wstring& text, UINT alignment, bool drawText);
};
