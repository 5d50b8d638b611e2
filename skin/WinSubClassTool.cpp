/*
 * Puts tool windows under the skin without taking over their window procedures. TSkinToolBar
 * forces Flat and fills the custom-draw events the toolbar left empty, noting in savedFlat_,
 * drawsButtons_ and drawsBackground_ what it set. Its destructor then undoes only its own changes,
 * and only while the toolbar is not being destroyed. Tool-button and cool-bar skins register
 * through Attach. The cool bar saves each band's colour by ID before painting it and restores it
 * on destruction. Menu items go through the form skin's menu painter into menuItems_ and are
 * restored by the destructors.
 */
#include "WinSubClassTool.h"

#include <commctrl.h>

#include <algorithm>

#include "ToolWin.h"
#include "WinSkinForm.h"
#include "WinSkinMenu.h"

namespace {

// The form skin's menu-item painter; nullptr for a form skin that draws
// no menus.
TSkinMenuItems* MenuPainterOf(TWinSkinFormBase* skinForm)
{
    // Form skins of any other type give nullptr, and menu skinning is then skipped.
    auto* formSkin = dynamic_cast<TWinSkinForm*>(skinForm);
    return formSkin ? &formSkin->MenuItems() : nullptr;
}

// Restoring is skipped for a component already being destroyed.
bool Alive(const TComponent* component) { return component && !component->ComponentState().Contains(csDestroying); }

}  // namespace

// ---- TSkinToolBar ------------------------------------------------------------------------

PLATFORM_CLASS_INFO(TSkinToolBar, TSkinBox)

TToolBar* TSkinToolBar::ToolBar() const { return dynamic_cast<TToolBar*>(control_); }

void TSkinToolBar::Init(TWinSkinFormBase* skinForm, TSkinData* data, TCanvas* canvas, bool useSkinColor)
{
    // A second Init must not overwrite savedFlat_ with the forced value.
    if (initialized_)
        return;
    TSkinBox::Init(skinForm, data, canvas, useSkinColor);
    TToolBar* toolBar = ToolBar();
    if (!toolBar)
        return;
    // Read before Flat is forced on, so the destructor can put back the toolbar's own setting.
    savedFlat_ = GetEnumProperty(toolBar, "Flat") == "True";
    SetProperty(toolBar, "Flat", "True");
    // Only an empty event is taken, and the flag records that this skin set it.
    if (!toolBar->OnCustomDrawButton) {
        toolBar->OnCustomDrawButton = TTBCustomDrawBtnEvent(this, &TSkinToolBar::ToolBarDrawButton);
        drawsButtons_ = true;
    }
    if (!toolBar->OnCustomDraw) {
        toolBar->OnCustomDraw = TTBCustomDrawEvent(this, &TSkinToolBar::ToolBarDrawBackground);
        drawsBackground_ = true;
    }
    if (TSkinMenuItems* painter = MenuPainterOf(skinForm); painter && toolBar->Menu()) {
        TMenuItem* items = toolBar->Menu()->Items();
        for (int i = 0; i < items->Count(); ++i)
            painter->SwitchToolbarTree(menuItems_, items->Items(i));
    }
    toolBar->Invalidate();
}

TSkinToolBar::~TSkinToolBar()
{
    TToolBar* toolBar = ToolBar();
    if (!Alive(toolBar))
        return;
    menuItems_.Restore();
    // Cleared only while the event still points at this skin, so a handler set later by the
    // program is kept.
    if (drawsButtons_ && toolBar->OnCustomDrawButton == TTBCustomDrawBtnEvent(this, &TSkinToolBar::ToolBarDrawButton))
        toolBar->OnCustomDrawButton = {};
    if (drawsBackground_ && toolBar->OnCustomDraw == TTBCustomDrawEvent(this, &TSkinToolBar::ToolBarDrawBackground))
        toolBar->OnCustomDraw = {};
    SetProperty(toolBar, "Flat", savedFlat_ ? "True" : "False");
    toolBar->Invalidate();
}

void TSkinToolBar::ToolBarDrawBackground(TToolBar* Sender, const TRect& ARect, bool&)
{
    // A temporary painter with no form is built for each event.
    TSkinMenuItems(skinData_, nullptr).ToolBarDrawBackground(Sender->Canvas(), ARect);
}

void TSkinToolBar::ToolBarDrawButton(TToolBar* Sender, TToolButton* Button, TCustomDrawState State, bool&)
{
    const bool formSkinned = skinForm_ && skinForm_->FormState == 1;
    TSkinMenuItems(skinData_, nullptr).ToolBarDrawButton(Sender->Canvas(), Button->BoundsRect(), State, formSkinned);
}

// ---- TSkinToolControl --------------------------------------------------------------------

PLATFORM_CLASS_INFO(TSkinToolControl, TSkinControl)

bool TSkinToolControl::Attach(TControl* control, TWinSkinFormBase* skinForm, TSkinData* data, TCanvas* canvas)
{
    // Returns false for a second attach, so each Init runs its setup once.
    if (initialized_ || !control)
        return false;
    skinData_ = data;
    canvas_ = canvas;
    skinForm_ = skinForm;
    control_ = control;
    if (skinForm_)
        skinForm_->AddControlList(this);
    initialized_ = true;
    state_ = 1;
    return true;
}

// ---- TSkinToolButton ---------------------------------------------------------------------

PLATFORM_CLASS_INFO(TSkinToolButton, TSkinToolControl)

void TSkinToolButton::Init(TWinSkinFormBase* skinForm, TSkinData* data, TCanvas* canvas, bool)
{
    auto* button = dynamic_cast<TToolButton*>(Owner());
    if (!Attach(button, skinForm, data, canvas))
        return;
    graphic_ = true;
    if (TSkinMenuItems* painter = MenuPainterOf(skinForm))
        painter->SwitchToolbarTree(menuItems_, button->MenuItem());
}

TSkinToolButton::~TSkinToolButton()
{
    if (Alive(control_))
        menuItems_.Restore();
}

// ---- TSkinCoolBar ------------------------------------------------------------------------

PLATFORM_CLASS_INFO(TSkinCoolBar, TSkinToolControl)

TCoolBar* TSkinCoolBar::CoolBar() const { return dynamic_cast<TCoolBar*>(control_); }

void TSkinCoolBar::Init(TWinSkinFormBase* skinForm, TSkinData* data, TCanvas* canvas, bool)
{
    auto* coolBar = dynamic_cast<TCoolBar*>(Owner());
    if (!Attach(coolBar, skinForm, data, canvas))
        return;
    // The cool bar's handle is taken for the band messages, but its procedure is not replaced.
    handle_ = coolBar->Handle();
    ColourBands();
}

void TSkinCoolBar::ColourBands()
{
    TCoolBands* bands = CoolBar()->Bands();
    for (int i = 0; i < bands->Count(); ++i) {
        TCoolBand* band = bands->Items(i);
        // Saves each band ID only the first time it is seen, so a skin change does not overwrite
        // the original colour with the skin's; bands added later are saved on the next call.
        const bool known = std::any_of(saved_.begin(), saved_.end(), [band](const SavedBand& s) { return s.Id == band->ID(); });
        if (!known) {
            // Read before ParentColor is switched off, since setting a colour needs it off.
            const bool parentColor = band->ParentColor();
            band->SetParentColor(false);
            saved_.push_back({band->ID(), band->Color(), parentColor});
        }
        band->SetColor(skinData_->Colors[csButtonFace]);
    }
    ColourBandTexts();
}

void TSkinCoolBar::ColourBandTexts()
{
    // The bands' texts are drawn in the cool bar's font colour, which its
    // children share; only the window's bands are told.
    TCoolBar* coolBar = CoolBar();
    // Without a window the band texts are skipped; the bands' colours are still set above.
    if (!coolBar->HandleAllocated())
        return;
    const TColor text = ControlTextColour(coolBar->Font()->Color(), skinData_->Colors[csButtonText]);
    TCoolBands* bands = coolBar->Bands();
    for (int i = 0; i < bands->Count(); ++i) {
        REBARBANDINFOW info{};
        info.cbSize = sizeof(info);
        info.fMask = RBBIM_COLORS;
        info.clrFore = static_cast<COLORREF>(ColorToRGB(text));
        info.clrBack = static_cast<COLORREF>(ColorToRGB(bands->Items(i)->Color()));
        SendMessageW(coolBar->Handle(), RB_SETBANDINFOW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&info));
    }
}

void TSkinCoolBar::SkinChange()
{
    if (Alive(control_))
        ColourBands();
}

TSkinCoolBar::~TSkinCoolBar()
{
    if (!Alive(control_))
        return;
    TCoolBands* bands = CoolBar()->Bands();
    for (int i = 0; i < bands->Count(); ++i) {
        TCoolBand* band = bands->Items(i);
        // Bands with no saved entry keep the skin's colour.
        for (const SavedBand& saved : saved_) {
            if (saved.Id != band->ID())
                continue;
            band->SetColor(saved.Color);
            band->SetParentColor(saved.ParentColor);
        }
    }
}
