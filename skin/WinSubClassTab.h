// Control skins of tab controls: the tab strip drawn from the skin's Tabs
// picture and the frame round the pages from its border (or the Tab.Pane
// picture), with close buttons on the tabs of a page control that asks for
// them; and the older tab set, whose tabs hang below a line.
//
// Threads: the thread that owns the window.
#pragma once

#include <memory>
#include <vector>

#include "WinSubClass.h"

class TSkinUpDown;

// The page of a tab: tabs are shown only for pages whose tab is visible,
// so tab n is the n-th such page; -1 when there is none.
int PageIndexOfTab(const std::vector<bool>& tabVisible, int tab);

// Where a tab control's parts lie, in client coordinates, for the tabs on
// side position (0 top, 1 bottom, 2 left, 3 right): the frame round the
// pages (the pages' display area and 4 pixels round it within the client,
// 1 pixel off the tabs), and the strip of tabs beside it.
TRect TabPaneRect(const TRect& client, const TRect& display, int position);
TRect TabStripRect(const TRect& client, const TRect& pane, int position);
// A tab's rectangle in the strip drawn lying before it is turned to the
// left (position 2) or right (3) side; only moved for 0 and 1.
TRect ToLyingStrip(const TRect& r, const TRect& strip, int position);

// Tab controls (page controls, tab controls, bare "systabcontrol32"
// windows): frame 2 of the Tabs picture for the current tab, 1 for the
// others, turned to the side the tabs stand on; the control's scroll
// arrows get the up-down skin. Kind 2 marks a tab control that is not a
// page control: its window-less children are painted after the frame.
//
// A page control with Tag 7777 and its tabs on top shows a cross on every
// tab; a click on one (the second of a double click too) asks the form's
// window (CN_SkinTabClose with the tab control and the tab's index) and
// frees the tab's page when the answer is 0. The click does not reach the
// control.
class TSkinTab : public TSkinControl {
    PLATFORM_CLASS(TSkinTab, TSkinControl)
public:
    explicit TSkinTab(TComponent* owner);
    ~TSkinTab() override;

    void Init(TWinSkinFormBase* skinForm, TSkinData* data, TCanvas* canvas, bool useSkinColor) override;
    void Inithwnd(HWND window, TSkinData* data, TCanvas* canvas, TWinSkinFormBase* skinForm) override;
    void SkinChange() override;
    // The Tabs picture.
    bool HasPicture() const override;

    // 0 top, 1 bottom, 2 left, 3 right, from a tab control's style.
    static int TabPositionOf(DWORD style);
    // Where the cross of a tab whose rectangle is r goes.
    static TRect CloseRect(const TRect& r);
    bool CloseButtons() const { return closeButtons_; }
    TSkinUpDown* UpDownSkin() const { return upDownSkin_; }

protected:
    bool BeforeProc(TMessage& message) override;
    void DrawControl(HDC dc, const TRect& r) override;
    void Notification(TComponent* component, TOperation operation) override;
    void ActiveChanged() override;

private:
    // Takes the pictures for the tab position of the window's style.
    void inittab();
    // Attaches the up-down skin to the scroll arrows when they have come;
    // whether they show.
    bool FindScroll();
    // A click on a cross: asks, and frees the page; false when no cross
    // was hit.
    bool ClickClose(const TMessage& message);
    // The tabs into the work bitmap, turned to the strip's side.
    void DrawStrip(const TRect& strip, int count);
    void drawCloseBtn(HDC dc, const TRect& r);

    std::vector<TRect> closeRects_;
    int tabPosition_ = 0;
    bool unicodeTabs_ = false;
    std::unique_ptr<TBitmap> tabBitmap_;
    std::unique_ptr<TBitmap> paneBitmap_;
    std::unique_ptr<TBitmap> workBitmap_;
    TSkinUpDown* upDownSkin_ = nullptr;
    bool closeButtons_ = false;
};

// The older tab set: text-wide tabs from the set's FirstIndex on, hanging
// below a line, each drawn from the Tabs picture turned upside down (frame
// 2 for the TabIndex tab, 1 for the others) with its text centred in the
// picture's second set of colours; a tab that does not fit before the end
// margin is left out. The set's scroller gets the up-down skin, laid out
// side by side.
class TSkinTab31 : public TSkinControl {
    PLATFORM_CLASS(TSkinTab31, TSkinControl)
public:
    explicit TSkinTab31(TComponent* owner);
    ~TSkinTab31() override;

    // Subclasses the tab set's window (its owner).
    void Init(TWinSkinFormBase* skinForm, TSkinData* data, TCanvas* canvas, bool useSkinColor) override;
    void SkinChange() override;
    // The Tabs picture.
    bool HasPicture() const override;
    TSkinUpDown* ScrollerSkin() const { return scrollerSkin_; }

protected:
    bool BeforeProc(TMessage& message) override;
    void DrawControl(HDC dc, const TRect& r) override;
    void Notification(TComponent* component, TOperation operation) override;
    void ActiveChanged() override;

private:
    void inittab();

    std::unique_ptr<TBitmap> tabBitmap_;
    TSkinUpDown* scrollerSkin_ = nullptr;
    TWinControl* scroller_ = nullptr;
};
