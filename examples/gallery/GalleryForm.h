// The gallery's window: every control of the component set on a page
// control, in each state that matters, enabled and disabled, under a skin
// chosen while it runs. The window holds one skin component and one skin
// store; the chooser loads a stored skin package into the skin component
// (every open window follows) or switches skinning off. Layout and texts
// come from the form description (resource "TGalleryForm",
// examples/gallery/Gallery.dfm); pictures from the bitmaps the build draws
// (examples/gallery/art.py).
//
// A program uses the component set the same way: place a TSkinData on the
// main window's form description and give it a skin package (its
// SkinStream; the build stores it there), and its windows are skinned.
//
// Threads: the user-interface thread only.
#pragma once

#include "ComCtrls.h"
#include "Forms.h"
#include "KvCommDevice.h"
#include "Menus.h"
#include "StdCtrls.h"
#include "WinSkinData.h"
#include "WinSkinStore.h"

class TGalleryMDIForm;

class TGalleryForm : public TForm {
    PLATFORM_CLASS(TGalleryForm, TForm)
public:
    explicit TGalleryForm(TComponent* owner);
    ~TGalleryForm() override;

    TPageControl* Pages;
    TComboBox* ComboSkin;
    TPopupMenu* PopupMenu1;
    TamrikComm::TKvCommDevice* KvCommDevice1;
    TSkinStore* SkinStore1;
    TSkinData* SkinData1;

    // The chooser's entries: the stored skins in the store's order, then
    // "无" (no skin).
    int SkinChoiceCount() const { return ComboSkin->Items()->Count(); }
    // Loads the stored skin of that entry, or switches skinning off for the
    // last one; the chooser shows the entry.
    void ChooseSkin(int index);
    // The multi-document window the dialogs page opens, made when it is not
    // open (the gallery owns it), shown and brought to the front.
    TGalleryMDIForm* ShowMDIWindow();
    // The open multi-document window; nullptr when there is none.
    TGalleryMDIForm* MDIWindow() const;

    // Event handlers bound by the form description.
    void ComboSkinChange(TObject* Sender);
    void ButtonPortSettingsClick(TObject* Sender);
    void ButtonPortAboutClick(TObject* Sender);
    void ButtonMessageClick(TObject* Sender);
    void ButtonMDIClick(TObject* Sender);
    void MenuExitClick(TObject* Sender);
    void MenuCheckClick(TObject* Sender);
    void MenuRadioClick(TObject* Sender);
    void PanelDropTargetDragOver(TObject* Sender, TObject* Source, int X, int Y, TDragState State, bool& Accept);
    void PanelDropTargetDragDrop(TObject* Sender, TObject* Source, int X, int Y);

    void Dispatch(TMessage& message) override;

    static void Publish(TClassBuilder<TGalleryForm>& c);

private:
    void LoadPictures();
    void FillContent();
    // The drag and dock page starts with two panels docked at the dock
    // site's top and left edges.
    void DockStartingPanels();
    void ApplySkinChoice(int index);
    // The link's own blue is lost on a dark skin's face: under a skin it
    // shows the skin's highlight colour, which reads on each of ours.
    void ColourLink();
};

extern TGalleryForm* GalleryForm;

// The texts the gallery shows, for programs and tests that look for it.
extern const char* const GalleryCaption;
extern const char* const NoSkinChoice;
