// Drawn scroll bars. The skin never paints into a native scroll bar: it
// lays a small window of its own (TWScrollbar) over the bar, draws the bar
// there from the skin's scroll-bar pictures, and hands every click on to
// the native bar, so that scrolling itself stays with the system. Three
// bars can be covered: the horizontal and the vertical bar in the frame of
// a scrollable window, and a stand-alone scroll-bar control.
//
// The picture itself (PaintScrollBarPicture) is shared with the drop-down
// list of a combo box, whose bar is painted straight into the list's frame.
//
// Threads: the user-interface thread only.
#pragma once

#include <windows.h>

#include <memory>

#include "Controls.h"
#include "WinSubClass.h"

class TSkinData;

// Parts of a bar; the numbers are the system's scroll codes of the part
// (SB_LINEUP, SB_LINEDOWN, SB_PAGEUP, SB_PAGEDOWN, SB_THUMBTRACK).
constexpr int sbpNone = -1;
constexpr int sbpFirstArrow = 0;
constexpr int sbpSecondArrow = 1;
constexpr int sbpPageBefore = 2;
constexpr int sbpPageAfter = 3;
constexpr int sbpThumb = 5;

// Which bar a drawn bar covers.
enum TScrollSource : unsigned char { ssFrameHorizontal = 0, ssFrameVertical = 1, ssControl = 2 };

// Where the pieces of a bar lie, in pixels from its start along it.
struct TScrollLayout {
    int Length = 0;
    // The system's arrow size.
    int Arrow = 0;
    int ThumbStart = 0;
    int ThumbEnd = 0;

    // The arrows as they are drawn: on a bar shorter than two arrows each
    // takes half of it.
    int DrawnArrow() const;
    // The part at c pixels from the start, as drawn.
    int PartAt(int c) const;
};

// The thumb of a stand-alone bar from its scroll information, along a bar
// of length pixels with arrows of arrow pixels. For the picture a thumb
// sized by the page is at least 8 pixels long and an empty range counts as
// 9999999; for a press the figures are exact. The thumb starts at exactly
// arrow when position equals min.
void ControlThumb(int length, int arrow, int min, int max, int page, int position, bool forPicture, int& start,
                  int& end);

// The start of a thumb being dragged: its start when the button went down,
// moved by the cursor's travel, kept between the two arrows.
int DraggedThumbStart(int pressThumbTop, int travel, int thumbLength, int length, int arrow);

// What a bar's picture shows.
struct TScrollBarLook {
    // 0 horizontal, 1 vertical.
    int Orientation = 0;
    // The bar's size (from its top-left) and the room of the window it is
    // drawn into.
    TPoint Bar;
    TPoint Window;
    int Arrow = 0;
    int ThumbStart = 0;
    int ThumbEnd = 0;
    bool Enabled = true;
    int HotPart = sbpNone;
    bool Pressed = false;
};

// The bar drawn from the skin's Scrollbar (arrows and thumb grips, 23
// frames), HorzScroll/VertScroll (the track) and HorzScrollThumb/
// VertScrollThumb (the thumb) pictures over the csButtonFace colour; a
// disabled bar shows only its track and arrows. nullptr when the skin has
// no Scrollbar picture or the bar does not fit the window.
std::unique_ptr<TBitmap> PaintScrollBarPicture(const TSkinData& data, const TScrollBarLook& look);

// Whether the skin has the Scrollbar picture every drawn bar is made from.
// Without it the scroll-bar skins stand aside and the native bars show.
bool HasScrollbarPicture(const TSkinData* data);

// The frame of the Scrollbar picture for a piece: arrow 0 or 1 of a bar of
// the orientation, or the thumb's grip (part sbpThumb).
int ScrollbarFrame(int orientation, int part, bool pressed, bool hot);

// The window laid over one native bar. Its owner is the scroll-bar skin
// that made it, which frees it through Free: a press runs the system's
// scroll loop, in which the skin may be freed. It shows exactly while the
// native bar shows: Visible is the one record of that (Shown).
class TWScrollbar : public TSkinOwnedWindow<TCustomControl> {
    PLATFORM_CLASS(TWScrollbar, TCustomControl)
public:
    explicit TWScrollbar(TComponent* owner);

    // Covers a bar of a class-library control (a stand-alone bar's
    // orientation follows its Kind) or of a bare window; the window becomes
    // a sibling of the target and is placed over the bar.
    void Attach(TSkinControl* skin, TWinControl* control, TScrollSource source);
    void AttachHwnd(TSkinControl* skin, HWND window, TScrollSource source);
    void HideScrollbar();
    // Lays the window over the native bar, or hides it when the target or
    // its bar is hidden, the bar's geometry is not to be had, or the owner
    // skin stands aside (switched off or without its picture: the native
    // bar then shows).
    void SetPosition(HWND target);
    // Takes the target window's enabled state: over a disabled window the
    // bar is drawn disabled and takes no press. SetPosition takes it too,
    // so each placement and skin change brings it up to date.
    void FollowEnabled(HWND target);

    bool Shown() const { return Visible(); }
    TScrollSource Source() const { return source_; }
    int Orientation() const { return orientation_; }
    int HotPart() const { return hotPart_; }
    // The scroll-bar skin reports each scroll code the target sends.
    void SetHotPart(int part) { hotPart_ = part; }
    bool Pressed() const { return pressed_; }
    // The native bar's corners in the target's client coordinates.
    const TRect& BarRect() const { return barRect_; }
    HWND Target() const { return target_; }

    // The part under a point of this window's client area, as drawn.
    int GetScrollPos(const TPoint& p) const;
    // The native geometry of a stand-alone bar: from the control's
    // properties, in screen coordinates (GetControlInfo, for a press), or
    // from the bar's scroll information in its parent's coordinates
    // (GetControlInfo2, for placing and painting).
    bool GetControlInfo(SCROLLBARINFO& info) const;
    bool GetControlInfo2(SCROLLBARINFO& info) const;

    void Dispatch(TMessage& message) override;

protected:
    void OwnWndProc(TMessage& message) override;
    void CreateParams(TCreateParams& params) override;
    void Paint() override;

private:
    void AttachTo(TSkinControl* skin, TWinControl* control, HWND window, TScrollSource source);
    // The native bar's geometry by the source; forPress: a stand-alone
    // bar's from its properties.
    bool Geometry(SCROLLBARINFO& info, bool forPress) const;
    void WMMouseMove(TMessage& message);
    void WMMouseLeave();
    void WMLButtonDown(TMessage& message);
    void WMLButtonUp(TMessage& message);
    // The thumb while it is dragged.
    void GetThumb(int& start, int& end) const;
    // Length and thumb from the bar's geometry as it is drawn.
    void RefreshLayout();

    int length_ = 0;
    int thumbStart_ = 0;
    int thumbEnd_ = 0;
    TPoint barOrigin_;
    TPoint pressPoint_;
    int pressThumbTop_ = 0;
    bool pressed_ = false;
    int orientation_ = 0;
    int hotPart_ = sbpNone;
    int arrowSize_;
    HWND target_ = nullptr;
    TWinControl* targetControl_ = nullptr;
    TSkinControl* ownerSkin_ = nullptr;
    TScrollSource source_ = ssFrameHorizontal;
    TRect barRect_;
};
