// The extra controls of the class library: panels, images, bevels and the
// timer.
//
// Threads: the user-interface thread; a timer fires on the thread that
// made it, inside any message loop (modal ones included).
#pragma once

#include "Controls.h"
#include "Forms.h"
#include "StdCtrls.h"

// A panel's bevels are the window's (TBevelCut) under the panel's name.
using TPanelBevel = TBevelCut;

// The ancestor that the class library's panels share.
class TCustomPanel : public TCustomControl {
    PLATFORM_CLASS(TCustomPanel, TCustomControl)
public:
    using TCustomControl::TCustomControl;
};

class TPanel : public TCustomPanel {
    PLATFORM_CLASS(TPanel, TCustomPanel)
public:
    explicit TPanel(TComponent* owner);

    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment value);
    // The panel takes the size that holds its children that are not
    // aligned (those follow the panel), with its borders round them.
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool value);
    void Loaded() override;
    // The panel draws its bevels inside its client area: BevelOuter, then
    // a band of Color BorderWidth wide, then BevelInner; bsSingle draws a
    // one-pixel frame round it all. The aligned children stay inside.
    TFormBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TFormBorderStyle value);
    // Kept for form descriptions: no in-place server ever takes a panel's
    // place here.
    bool Locked() const { return locked_; }
    void SetLocked(bool value) { locked_ = value; }
    // When the size changes, true repaints the whole panel; false repaints
    // only the bands along the right and the bottom where the frame (the
    // single border, the bevels and the band between them) stood and
    // stands, unless what is inside is placed by the size (a caption).
    bool FullRepaint() const { return fullRepaint_; }
    void SetFullRepaint(bool value) { fullRepaint_ = value; }

    static void Publish(TClassBuilder<TPanel>& c);

protected:
    void Paint() override;
    void RedrawResized(const TPoint& oldClient, const TPoint& newClient) override;
    // What is drawn inside the frame is placed by the size (a caption), so
    // a resize repaints the whole panel whatever FullRepaint says.
    virtual bool InsideFollowsSize() const { return !Caption().IsEmpty(); }
    void AdjustClientRect(TRect& rect) override;
    void BordersChanged() override;
    void ChildChanged(TControl* child) override;
    // The caption on one line inside r, placed by Alignment, in Font over
    // what is already drawn.
    void DrawCaption(const TRect& r);

private:
    // How deep the frame that Paint draws reaches in from each edge.
    int FrameDepth() const;
    void AdjustSize();

    TAlignment alignment_ = taCenter;
    bool autoSize_ = false;
    // AdjustSize is sizing the panel: its children's moves ask nothing.
    bool adjustingSize_ = false;
    TFormBorderStyle borderStyle_ = bsNone;
    bool locked_ = false;
    bool fullRepaint_ = true;
};

// What a panel whose frame reaches frameDepth pixels in from each edge must
// repaint when its client area goes from oldSize to newSize (X the width, Y
// the height): the bands along the right and the bottom that held the old
// frame or hold the new one. Windows keeps the rest of the old picture.
std::vector<TRect> PanelFrameRepaint(TPoint oldSize, TPoint newSize, int frameDepth);

class TImage : public TGraphicControl {
    PLATFORM_CLASS(TImage, TGraphicControl)
public:
    explicit TImage(TComponent* owner);
    ~TImage() override;

    TPicture* Picture() const { return picture_.get(); }
    void SetPicture(TPicture* value) { picture_->Assign(value); }
    bool Stretch() const { return stretch_; }
    void SetStretch(bool value);
    bool Center() const { return center_; }
    void SetCenter(bool value);
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool value);
    // The image takes the picture's size.
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool value);

    static void Publish(TClassBuilder<TImage>& c);

protected:
    void Paint() override;

private:
    void PictureChanged(TObject*);
    std::unique_ptr<TPicture> picture_;
    bool stretch_ = false;
    bool center_ = false;
    bool transparent_ = false;
    bool autoSize_ = false;
};

enum TBevelShape { bsBox, bsFrame, bsTopLine, bsBottomLine, bsLeftLine, bsRightLine, bsSpacer };
enum TBevelStyle { bsLowered, bsRaised };

class TBevel : public TGraphicControl {
    PLATFORM_CLASS(TBevel, TGraphicControl)
public:
    explicit TBevel(TComponent* owner);
    TBevelShape Shape() const { return shape_; }
    void SetShape(TBevelShape value);
    TBevelStyle Style() const { return style_; }
    void SetStyle(TBevelStyle value);
    static void Publish(TClassBuilder<TBevel>& c);

protected:
    void Paint() override;

private:
    TBevelShape shape_ = bsBox;
    TBevelStyle style_ = bsLowered;
};

// Calls OnTimer every Interval milliseconds while Enabled. Enabling a
// timer that is already enabled does not restart it; a new Interval does.
class TTimer : public TComponent {
    PLATFORM_CLASS(TTimer, TComponent)
public:
    explicit TTimer(TComponent* owner);
    ~TTimer() override;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool value);
    unsigned Interval() const { return interval_; }
    void SetInterval(unsigned value);
    TNotifyEvent OnTimer;

    static void Publish(TClassBuilder<TTimer>& c);

private:
    void UpdateTimer();
    void WndProc(TMessage& message);
    HWND window_ = nullptr;
    bool enabled_ = true;
    bool running_ = false;
    unsigned interval_ = 1000;
};

// A group box of radio buttons, one per line of Items, stacked inside the
// frame. Choosing a button sets ItemIndex and fires OnClick. (The class
// library derives it from its custom group box, as TGroupBox is here.)
class TCustomRadioGroup : public TGroupBox {
    PLATFORM_CLASS(TCustomRadioGroup, TGroupBox)
public:
    explicit TCustomRadioGroup(TComponent* owner);
    ~TCustomRadioGroup() override;

    // Changing the lines makes the buttons again.
    TStrings* Items() const { return items_.get(); }
    void SetItems(TStrings* value) { items_->Assign(value); }
    // The checked button's line, or -1.
    int ItemIndex() const { return itemIndex_; }
    void SetItemIndex(int value);
    int ButtonCount() const { return static_cast<int>(buttons_.size()); }
    TRadioButton* Buttons(int index) const { return buttons_.at(static_cast<std::size_t>(index)); }

    void SetBounds(int left, int top, int width, int height) override;
    static void Publish(TClassBuilder<TCustomRadioGroup>& c);

private:
    void ItemsChanged(TObject*);
    void ButtonClicked(TObject* sender);
    void ArrangeButtons();

    std::unique_ptr<TStringList> items_;
    std::vector<TRadioButton*> buttons_;
    int itemIndex_ = -1;
    bool updating_ = false;
};

class TRadioGroup : public TCustomRadioGroup {
    PLATFORM_CLASS(TRadioGroup, TCustomRadioGroup)
public:
    using TCustomRadioGroup::TCustomRadioGroup;
};

void RegisterExtCtrlsClasses();
