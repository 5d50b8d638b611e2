// The program's entry: the application object, its title, the main window
// and the message loop.
#include "Unit1.h"

#include <windows.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    // The window's own caption says V1.2; the application's title stays V1.0.
    return RunProgram("Norvath Q740-WNX参数设置软件V1.0", MainForm);
}
