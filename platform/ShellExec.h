// Asking the shell to open something (a web address, a file), through one
// replaceable call so that tests see the request instead of a browser
// starting.
//
// Threads: the user-interface thread.
#pragma once

#include "Messages.h"

#include "SysUtils.h"

#include <functional>

struct TShellRequest {
    HWND Window = nullptr;
    AnsiString Verb;
    AnsiString File;
    AnsiString Parameters;
    AnsiString Directory;
    int Show = SW_SHOWNORMAL;
};

using TShellExecuteHandler = std::function<void(const TShellRequest&)>;

// Hands the request to the shell (ShellExecuteW, text converted from GBK)
// or to the handler a test put in. The shell's answer is not examined.
void ShellExecuteRequest(const TShellRequest& request);
// Puts handler in (an empty one: the shell again); answers the one before.
TShellExecuteHandler SetShellExecuteHandler(TShellExecuteHandler handler);
