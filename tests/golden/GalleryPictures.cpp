// Takes the golden check's pictures of the gallery: every page under every
// choice of its skin chooser (each stored skin, then none), as
// gallery-<skin>-<page>.bmp in the output folder, its multi-document window
// under each choice as it opens (gallery-<skin>-mdi.bmp) and with its
// active document maximised (gallery-<skin>-mdimax.bmp), and the serial
// library's about box under our skin (gallery-qingshan-portabout.bmp).
//
// usage: GalleryPictures OUTPUT_FOLDER
#include "GalleryForm.h"
#include "GalleryMDIForm.h"
#include "WindowPicture.h"

#include <cstdio>
#include <string>

namespace {

// File-name words for the chooser's entries; a skin not listed here is
// named by its place in the chooser.
std::string SkinKey(const AnsiString& choice, int index)
{
    const struct {
        const char* Choice;
        const char* Key;
    } keys[] = {{"青山", "qingshan"}, {"夜墨", "yemo"}, {"检测", "probe"}, {NoSkinChoice, "none"}};
    for (const auto& k : keys)
        if (choice == k.Choice)
            return k.Key;
    return "skin" + std::to_string(index + 1);
}

// "PageButtons" gives "buttons".
std::string PageKey(const TTabSheet* page)
{
    AnsiString name = page->Name();
    if (name.Pos("Page") == 1)
        name = name.SubString(5, name.Length());
    return name.LowerCase().c_str();
}

// The multi-document window as it opens and with its active document
// maximised; closed again afterwards.
bool TakeMDIPictures(const std::string& folder, const std::string& skinKey)
{
    TGalleryMDIForm* frame = GalleryForm->ShowMDIWindow();
    SetForegroundWindow(frame->Handle());
    Pump(800);
    bool ok = TakeWindowPicture(frame->Handle(), folder, "gallery-" + skinKey + "-mdi");
    static_cast<TForm*>(frame->ActiveMDIChild())->SetWindowState(wsMaximized);
    Pump(600);
    ok = TakeWindowPicture(frame->Handle(), folder, "gallery-" + skinKey + "-mdimax") && ok;
    frame->Close();
    Pump(300);
    return ok;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: GalleryPictures OUTPUT_FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    WatchForUnexpectedBoxes();
    Application->Initialize();
    Application->SetTitle(GalleryCaption);
    Application->CreateForm(GalleryForm);
    ParkPointer();
    GalleryForm->Show();
    SetForegroundWindow(GalleryForm->Handle());
    Pump(1000);
    bool ok = true;
    TPageControl* pages = GalleryForm->Pages;
    for (int skin = 0; skin < GalleryForm->SkinChoiceCount(); ++skin) {
        GalleryForm->ChooseSkin(skin);
        Pump(1100);
        const std::string skinKey = SkinKey(GalleryForm->ComboSkin->Items()->Strings(skin), skin);
        for (int page = 0; page < pages->PageCount(); ++page) {
            pages->SetActivePageIndex(page);
            // The page control holds the focus: no caret blinks in an edit.
            pages->SetFocus();
            Pump(400);
            ok = TakeWindowPicture(GalleryForm->Handle(), folder, "gallery-" + skinKey + "-" + PageKey(pages->Pages(page))) && ok;
        }
        ok = TakeMDIPictures(folder, skinKey) && ok;
    }
    // The serial library's about box under our skin.
    GalleryForm->ChooseSkin(0);
    Pump(800);
    ok = TakeModalPicture([] { GalleryForm->ButtonPortAboutClick(nullptr); }, GalleryForm->Handle(), folder,
                          "gallery-" + SkinKey(GalleryForm->ComboSkin->Items()->Strings(0), 0) + "-portabout") &&
         ok;
    return ok && UnexpectedBoxes() == 0 ? 0 : 1;
}
