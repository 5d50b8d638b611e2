// Tool windows under a skin. A toolbar is drawn through its two
// custom-draw events (the skin's Toolbar background, a Buttons frame for a
// button's state) and made flat; the menu a toolbar shows as buttons, and
// the menu item of a tool button, are drawn and measured by the skin's menu
// items; a cool bar's bands take the skin's background colour and their
// texts its text colour. None of these skins takes the control's procedure
// over. Each gives back what it changed (Flat, the events it set, the
// items' drawing handlers, the bands' colours) when it is freed while its
// control lives, so nothing the control keeps still points at a skin that
// is gone.
//
// Threads: the user-interface thread.
#pragma once

#include "ComCtrls.h"
#include "Menus.h"
#include "WinSkinMenu.h"
#include "WinSubClassBox.h"

#include <vector>

class TCoolBar;
class TSkinMenuItems;
class TToolBar;
class TToolButton;

// A toolbar: flat, its background and buttons drawn by the skin through
// OnCustomDraw and OnCustomDrawButton (each only when the toolbar had no
// handler of its own), its Menu's items drawn by the skin.
class TSkinToolBar : public TSkinBox {
    PLATFORM_CLASS(TSkinToolBar, TSkinBox)
public:
    using TSkinBox::TSkinBox;
    ~TSkinToolBar() override;

    void Init(TWinSkinFormBase* skinForm, TSkinData* data, TCanvas* canvas, bool useSkinColor) override;

    // The toolbar's custom-draw events while skinned.
    void ToolBarDrawBackground(TToolBar* Sender, const TRect& ARect, bool& DefaultDraw);
    void ToolBarDrawButton(TToolBar* Sender, TToolButton* Button, TCustomDrawState State, bool& DefaultDraw);

private:
    TToolBar* ToolBar() const;

    bool savedFlat_ = false;
    bool drawsBackground_ = false;
    bool drawsButtons_ = false;
    TSkinnedMenuItems menuItems_;
};

// A skin that takes no procedure over: listed with the form skin, it
// gives back what it changed when it is freed.
class TSkinToolControl : public TSkinControl {
    PLATFORM_CLASS(TSkinToolControl, TSkinControl)
public:
    using TSkinControl::TSkinControl;

protected:
    // Lists the skin for the control; false for no control or a skin
    // attached already.
    bool Attach(TControl* control, TWinSkinFormBase* skinForm, TSkinData* data, TCanvas* canvas);
};

// A tool button that stands for a menu item: the item and its sub-items
// (the button's drop-down) are drawn by the skin.
class TSkinToolButton : public TSkinToolControl {
    PLATFORM_CLASS(TSkinToolButton, TSkinToolControl)
public:
    using TSkinToolControl::TSkinToolControl;
    ~TSkinToolButton() override;

    // Attaches to the window-less button (its owner).
    void Init(TWinSkinFormBase* skinForm, TSkinData* data, TCanvas* canvas, bool useSkinColor) override;

private:
    TSkinnedMenuItems menuItems_;
};

// A cool bar whose bands show the skin's background colour, a new skin's
// too, and their texts the skin's text colour while the cool bar's font
// keeps the system's default one.
class TSkinCoolBar : public TSkinToolControl {
    PLATFORM_CLASS(TSkinCoolBar, TSkinToolControl)
public:
    using TSkinToolControl::TSkinToolControl;
    ~TSkinCoolBar() override;

    void Init(TWinSkinFormBase* skinForm, TSkinData* data, TCanvas* canvas, bool useSkinColor) override;
    void SkinChange() override;

private:
    TCoolBar* CoolBar() const;
    // Each band not yet saved is saved; every band takes the colour, and
    // its text the skin's text colour.
    void ColourBands();
    void ColourBandTexts();

    // A band's own colour, known by the band's ID.
    struct SavedBand {
        int Id;
        TColor Color;
        bool ParentColor;
    };
    std::vector<SavedBand> saved_;
};
