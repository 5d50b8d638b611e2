// The media-player unit of the class library, as far as the skin engine
// meets it: a row of equal buttons (play, pause, stop, next, prev, step,
// back, record, eject) of which VisibleButtons shows some and
// EnabledButtons lets some be pressed. A button pressed and released over
// itself fires OnClick. No media device stands behind it: the program
// decides what a click does.
//
// Threads: the user-interface thread.
#pragma once

#include "Controls.h"

enum TMPBtnType { btPlay, btPause, btStop, btNext, btPrev, btStep, btBack, btRecord, btEject };
using TButtonSet = Set<TMPBtnType>;
constexpr int MPButtonCount = btEject + 1;

using TEMPNotify = TClosure<void(TObject* Sender, TMPBtnType Button, bool& DoDefault)>;

class TMediaPlayer : public TCustomControl {
    PLATFORM_CLASS(TMediaPlayer, TCustomControl)
public:
    explicit TMediaPlayer(TComponent* owner);

    TButtonSet VisibleButtons() const { return visible_; }
    void SetVisibleButtons(TButtonSet value);
    TButtonSet EnabledButtons() const { return enabled_; }
    void SetEnabledButtons(TButtonSet value);
    TButtonSet ColoredButtons() const { return colored_; }
    void SetColoredButtons(TButtonSet value);

    // The visible button at client x, or -1 (the row is split evenly across
    // the client width).
    int ButtonAt(int x);

    TEMPNotify OnClick;

    static void Publish(TClassBuilder<TMediaPlayer>& c);

protected:
    void Paint() override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

private:
    int VisibleCount() const;

    TButtonSet visible_;
    TButtonSet enabled_;
    TButtonSet colored_;
    // The button held down, -1 none.
    int pressed_ = -1;
};
