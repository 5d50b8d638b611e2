// The gallery's entry: the application object, its title, the gallery
// window and the message loop.
#include "GalleryForm.h"

#include <windows.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    try {
        Application->Initialize();
        Application->SetTitle(GalleryCaption);
        Application->CreateForm(GalleryForm);
        Application->Run();
    } catch (const Exception& e) {
        Application->ShowException(e.Message);
    } catch (...) {
        Application->ShowException("");
    }
    return 0;
}
