// The older tab set of the class library: a row of text-wide tabs hanging
// below a line, shown from FirstIndex on, with a scroller whose arrows move
// FirstIndex when the tabs do not all fit.
//
// Threads: the user-interface thread.
#pragma once

#include "Controls.h"

#include <memory>

// The tab set's arrows: a horizontal system up-down whose position is the
// first tab shown.
class TScroller : public TWinControl {
    PLATFORM_CLASS(TScroller, TWinControl)
public:
    explicit TScroller(TComponent* owner);

    // The arrows moved the position.
    TNotifyEvent OnChange;
    int Position() const;
    void SetRange(int min, int max, int position);

    void Dispatch(TMessage& message) override;

protected:
    void CreateParams(TCreateParams& params) override;
};

class TTabSet : public TCustomControl {
    PLATFORM_CLASS(TTabSet, TCustomControl)
public:
    explicit TTabSet(TComponent* owner);
    ~TTabSet() override;

    TStrings* Tabs() const { return tabs_.get(); }
    void SetTabs(TStrings* value);
    // -1: none.
    int TabIndex() const { return tabIndex_; }
    void SetTabIndex(int value);
    int FirstIndex() const { return firstIndex_; }
    void SetFirstIndex(int value);
    int StartMargin() const { return startMargin_; }
    void SetStartMargin(int value);
    int EndMargin() const { return endMargin_; }
    void SetEndMargin(int value);
    // The arrows, the tab set's first component; shown while the tabs do
    // not all fit.
    TScroller* Scroller() const { return scroller_; }

    // How wide a tab is: its text and 9 pixels.
    int TabWidth(int index);
    // The tab at a point of the client area, -1 for none.
    int TabAt(int x, int y);
    // Where the tab shown last ends: before the end margin, and 12 pixels
    // more to the left while the arrows show.
    int TabsEnd() const;

    // After the user chose another tab.
    TNotifyEvent OnChange;

    static void Publish(TClassBuilder<TTabSet>& c);

protected:
    void CreateWnd() override;
    void Paint() override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void Resize() override;

private:
    void TabsChanged(TObject*);
    void ScrollerChanged(TObject*);
    // Shows the arrows when the tabs do not all fit.
    void UpdateScroller();

    std::unique_ptr<TStringList> tabs_;
    TScroller* scroller_;
    int tabIndex_ = -1;
    int firstIndex_ = 0;
    int startMargin_ = 5;
    int endMargin_ = 5;
};
