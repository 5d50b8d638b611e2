// The gallery window shared by a whole test suite: shown in front and
// settled, under the skin its chooser offers by a given name.
#pragma once

#include "GalleryForm.h"
#include "WindowsTestSupport.h"

// The chooser's entry of that name, or -1.
inline int SkinChoiceNamed(TGalleryForm* form, const AnsiString& name)
{
    for (int i = 0; i < form->SkinChoiceCount(); ++i)
        if (form->ComboSkin->Items()->Strings(i) == name)
            return i;
    return -1;
}

// A new gallery on the screen, in front; under the named skin when one is
// given, else under the skin it starts with.
inline TGalleryForm* ShowGallery(const AnsiString& skinChoice = "")
{
    SetCursorPos(0, 0);
    auto* form = new TGalleryForm(Application);
    form->Show();
    SetForegroundWindow(form->Handle());
    if (skinChoice.IsEmpty()) {
        PumpFor(800);
        return form;
    }
    PumpFor(500);
    const int choice = SkinChoiceNamed(form, skinChoice);
    if (choice >= 0)
        form->ChooseSkin(choice);
    PumpFor(800);
    return form;
}

inline void CloseGallery(TGalleryForm* form)
{
    delete form;
    PumpFor(50);
}

// Back under the skin the gallery starts with, settled, then closed: for a
// suite that chose other skins on the way.
inline void CloseGalleryUnderFirstSkin(TGalleryForm* form)
{
    form->ChooseSkin(0);
    PumpFor(300);
    CloseGallery(form);
}
