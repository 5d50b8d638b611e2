// Takes the golden check's pictures of the configurator: its main window on
// each tab page (main-page<n>.bmp), its About box (main-about.bmp) and the
// error box of reading with the port closed (main-error.bmp).
//
// usage: MainPictures OUTPUT_FOLDER
#include "Unit1.h"
#include "WindowPicture.h"

#include <cstdio>
#include <string>

namespace {

std::string Folder;

bool TakeBoxOf(void (TMainForm::*handler)(TObject*), const std::string& name)
{
    return TakeModalPicture([handler] { (MainForm->*handler)(nullptr); }, MainForm->Handle(), Folder, name);
}

TPageControl* PagesOf(TForm* form)
{
    for (int i = 0; i < form->ComponentCount(); ++i)
        if (auto* pages = dynamic_cast<TPageControl*>(form->Components(i)))
            return pages;
    return nullptr;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: MainPictures OUTPUT_FOLDER\n");
        return 2;
    }
    Folder = argv[1];
    WatchForUnexpectedBoxes();
    Application->Initialize();
    Application->SetTitle("Norvath Q740-WNX参数设置软件V1.0");
    Application->CreateForm(MainForm);
    ParkPointer();
    MainForm->Show();
    SetForegroundWindow(MainForm->Handle());
    Pump(1000);
    bool ok = true;
    TPageControl* pages = PagesOf(MainForm);
    if (!pages) {
        std::fprintf(stderr, "the main window has no page control\n");
        return 1;
    }
    for (int page = 0; page < pages->PageCount(); ++page) {
        pages->SetActivePageIndex(page);
        pages->SetFocus();
        Pump(400);
        ok = TakeWindowPicture(MainForm->Handle(), Folder, "main-page" + std::to_string(page + 1)) && ok;
    }
    pages->SetActivePageIndex(0);
    pages->SetFocus();
    Pump(300);
    ok = TakeBoxOf(&TMainForm::MenuAboutClick, "main-about") && ok;
    ok = TakeBoxOf(&TMainForm::ButtonReadConfigClick, "main-error") && ok;
    return ok && UnexpectedBoxes() == 0 ? 0 : 1;
}
