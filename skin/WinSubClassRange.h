// Control skins of the range controls: spin arrows (up-down), progress bars
// and track bars, painted completely from the skin's elements. The native
// control keeps all of its behaviour; the skins only draw.
//
// Threads: the thread that owns the window.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include "WinSubClass.h"

// A small arrow in the pen's colour around (x, y): direction 0 up, 1 down,
// 2 left, 3 right; any other draws nothing.
void DrawArrow(TCanvas* canvas, int x, int y, int direction);

// The right edge of the filled part of a bar width pixels wide for the
// position in min..max (clamped to it); nothing is filled for an empty
// range.
int ProgressFillWidth(int width, int position, int min, int max);

// Spin arrows ("msctls_updown32"): two buttons from the UpDown.Vert (up,
// down) or UpDown.Horz (left, right) picture, four frames per button: 1
// normal, 2 pressed, 3 disabled, 4 hot, with the picture's glyph centred
// on each; plain rectangles and arrows without the picture.
class TSkinUpDown : public TSkinControl {
    PLATFORM_CLASS(TSkinUpDown, TSkinControl)
public:
    using TSkinControl::TSkinControl;

    // The spin sits inside another control's frame: the buttons keep 3
    // pixels off the parent's edges, on white.
    bool Inset = false;
    // 1 lays the buttons out side by side whatever the window's style.
    int HorizontalMode = 0;

    // The frame of the button for the state: 1 normal; 2 pressed or 4 hot
    // while the cursor is over that button; 3 disabled wins.
    static int ButtonFrame(bool overButton, bool pressed, bool hot, bool enabled);

protected:
    bool BeforeProc(TMessage& message) override;
    void AfterProc(TMessage& message) override;
    void DrawControl(HDC dc, const TRect& r) override;

private:
    // A bare spin fills its client area white on the erase DC.
    void DrawBackGround(TMessage& message);
    // Button 0 up, 1 down, 2 left, 3 right.
    void DrawSkinButton(HDC dc, const TRect& r, int button, int frame);
    void DrawButton(TCanvas* canvas, const TRect& r, int button, int frame);
    // Where the buttons were last drawn (client coordinates) and which way;
    // the button the pointer is over (0 first, 1 second, -1 none).
    TRect area_;
    bool vertical_ = true;
    int hotButton_ = -1;
};

// Progress bars from the Progress picture: frame 1 the background, frame 2
// the filled part (or, in the chunk manner, the Progress.Chunk picture
// repeated or stretched); a vertical bar is drawn lying and turned, so it
// fills upward.
class TSkinProgress : public TSkinControl {
    PLATFORM_CLASS(TSkinProgress, TSkinControl)
public:
    using TSkinControl::TSkinControl;

    // The Progress picture.
    bool HasPicture() const override;

protected:
    bool BeforeProc(TMessage& message) override;
    void DrawControl(HDC dc, const TRect& r) override;

private:
    void DrawChunks(TBitmap* work, const TRect& r0, int filled);
};

// Track bars, through their own custom-draw notifications: the channel from
// the Track (TRACKVERT for a vertical bar) picture, the thumb from
// Trackbar.ThumbHorz or Trackbar.ThumbVert; the ticks stay native, and so
// does whatever the skin has no picture for.
class TSkinTrackBar : public TSkinControl {
    PLATFORM_CLASS(TSkinTrackBar, TSkinControl)
public:
    using TSkinControl::TSkinControl;

    // Repaints with the new skin; the focus stays where it is.
    void SkinChange() override;

    // The channel of a track bar as it lies on the screen. Some systems
    // give a vertical bar's channel in lying form (its long side across);
    // the vertical style says which way the channel must run.
    static TRect UprightChannel(const RECT& channel, bool vertical);

protected:
    bool BeforeProc(TMessage& message) override;

private:
    LRESULT CustomDraw(const NMCUSTOMDRAW& draw);
    // False when the skin has no picture for the channel.
    bool DrawTrack(const NMCUSTOMDRAW& draw);
    void Drawthumb(const NMCUSTOMDRAW& draw);
    bool Vertical() const;
};
