// The scroll-bar skins of controls. Memos, rich edits, grids, list views,
// scroll boxes and stand-alone scroll bars keep their native bars; their
// skin lays a drawn bar (TWScrollbar) over each one and keeps it in place
// and up to date as the control scrolls, moves, hides and shows:
//
//   TSkinScrollbar   a class-library control with frame bars; draws the
//                    control's border and the corner square between bars
//   TSkinListView    the same for a list view
//   TSkinScrollbarH  a bare window with frame bars (a simple combo's list)
//   TSkinScControl   a stand-alone TScrollBar, covered whole
//
// The skins own their bar windows: switched off they hide them, and they
// free them with themselves (TWScrollbar::Free, which waits while a bar's
// own message runs).
//
// Threads: the user-interface thread only.
#pragma once

#include "WinSubClass.h"
#include "WinSubClassScroll.h"

// The square between a vertical and a horizontal bar in window coordinates
// of the window: the bars' corners are in client coordinates, moved by
// where the client area lies within the window (its frame widths).
TRect ScrollCorner(HWND window, const TWScrollbar& vertical, const TWScrollbar& horizontal);

class TSkinScrollbar : public TSkinControl {
    PLATFORM_CLASS(TSkinScrollbar, TSkinControl)
public:
    explicit TSkinScrollbar(TComponent* owner);
    ~TSkinScrollbar() override;

    // Attaches to the control (the skin's owner): border, the grid's fixed
    // colour, and a drawn bar over each of its two frame bars.
    virtual void InitScrollbar(TWinControl* control, TSkinData* data, TCanvas* canvas, TWinSkinFormBase* skinForm);
    void Unsubclass() override;
    // Places the bars again: they hide while the skin lacks the picture.
    void SkinChange() override;
    // The Scrollbar picture.
    bool HasPicture() const override;

    TWScrollbar* HorizontalBar() const { return horizontal_; }
    TWScrollbar* VerticalBar() const { return vertical_; }
    // The skin draws the control's border.
    bool Border() const { return border_; }

protected:
    bool BeforeProc(TMessage& message) override;
    void AfterProc(TMessage& message) override;
    void DrawControl(HDC dc, const TRect& r) override;
    void ActiveChanged() override;

private:
    void SetScrollbarPos();
    void HideBars();
    void FreeBars();
    // The border over the control's frame, on dc of its whole window.
    void BENCPAINT(HDC dc);
    // A csButtonShadow line with a csButtonFace line inside it: a frame of
    // FrameWidth pixels.
    static constexpr int FrameWidth = 2;
    void DrawBorder(HDC dc, const TRect& r);
    void TakeFixedColor();

    TWScrollbar* horizontal_ = nullptr;
    TWScrollbar* vertical_ = nullptr;
    bool border_ = false;
    // The control's FixedColor while the skin's colour stands in for it.
    bool fixedColorSaved_ = false;
    TColor savedFixedColor_ = clBtnFace;
};

class TSkinHeader;

// A list view: its bars as any scrolled control, and its column headers
// under a header skin (owned by the list view).
class TSkinListView : public TSkinScrollbar {
    PLATFORM_CLASS(TSkinListView, TSkinScrollbar)
public:
    using TSkinScrollbar::TSkinScrollbar;

    void InitScrollbar(TWinControl* control, TSkinData* data, TCanvas* canvas, TWinSkinFormBase* skinForm) override;

    // nullptr when the list view has no header window, or once the header
    // skin was freed.
    TSkinHeader* Header() const { return header_; }

protected:
    void Notification(TComponent* component, TOperation operation) override;
    void ActiveChanged() override;

private:
    TSkinHeader* header_ = nullptr;
};

class TSkinScrollbarH : public TSkinControl {
    PLATFORM_CLASS(TSkinScrollbarH, TSkinControl)
public:
    using TSkinControl::TSkinControl;
    ~TSkinScrollbarH() override;

    void Inithwnd(HWND window, TSkinData* data, TCanvas* canvas, TWinSkinFormBase* skinForm) override;
    void Unsubclass() override;
    // Places the bars again: they hide while the skin lacks the picture.
    void SkinChange() override;
    // The Scrollbar picture.
    bool HasPicture() const override;

    TWScrollbar* HorizontalBar() const { return horizontal_; }
    TWScrollbar* VerticalBar() const { return vertical_; }

protected:
    void AfterProc(TMessage& message) override;
    void DrawControl(HDC dc, const TRect& r) override;
    void ActiveChanged() override;

private:
    void PlaceBars();
    void FreeBars();

    TWScrollbar* horizontal_ = nullptr;
    TWScrollbar* vertical_ = nullptr;
};

class TSkinScControl : public TSkinControl {
    PLATFORM_CLASS(TSkinScControl, TSkinControl)
public:
    using TSkinControl::TSkinControl;
    ~TSkinScControl() override;

    // Attaches to the scroll bar (the skin's owner) and covers it whole.
    void InitScrollbar(TWinControl* control, TSkinData* data, TCanvas* canvas, TWinSkinFormBase* skinForm);
    void Unsubclass() override;
    // Places the bar again: it hides while the skin lacks the picture.
    void SkinChange() override;
    // The Scrollbar picture.
    bool HasPicture() const override;

    TWScrollbar* Bar() const { return bar_; }

protected:
    void AfterProc(TMessage& message) override;
    void DrawControl(HDC dc, const TRect& r) override;
    void ActiveChanged() override;

private:
    void PlaceBar();
    void FreeBar();

    TWScrollbar* bar_ = nullptr;
};
