// The extra controls of the class library: panels, images, bevels and the
// timer.
//
// Threads: the user-interface thread; a timer fires on the thread that
// made it, inside any message loop (modal ones included).
#pragma once

#include "Controls.h"
#include "StdCtrls.h"

enum TPanelBevel { bvNone, bvLowered, bvRaised, bvSpace };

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

    TPanelBevel BevelOuter() const { return bevelOuter_; }
    void SetBevelOuter(TPanelBevel value);
    TPanelBevel BevelInner() const { return bevelInner_; }
    void SetBevelInner(TPanelBevel value);
    int BevelWidth() const { return bevelWidth_; }
    void SetBevelWidth(int value);
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment value);

    static void Publish(TClassBuilder<TPanel>& c);

protected:
    void Paint() override;
    // The caption on one line inside r, placed by Alignment, in Font over
    // what is already drawn.
    void DrawCaption(const TRect& r);

private:
    TPanelBevel bevelOuter_ = bvRaised;
    TPanelBevel bevelInner_ = bvNone;
    int bevelWidth_ = 1;
    TAlignment alignment_ = taCenter;
};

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
