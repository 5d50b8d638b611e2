// The gallery's entry: the application object, its title, the gallery
// window and the message loop.
#include "GalleryForm.h"

#include <windows.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    return RunProgram(GalleryCaption, GalleryForm);
}
