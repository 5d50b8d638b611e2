// The shell call and its replacement.
#include "ShellExec.h"

#include <shellapi.h>

namespace {
TShellExecuteHandler& Handler()
{
    static TShellExecuteHandler handler;
    return handler;
}
}  // namespace

void ShellExecuteRequest(const TShellRequest& request)
{
    if (Handler()) {
        Handler()(request);
        return;
    }
    std::wstring verb = GbkToWide(request.Verb);
    std::wstring file = GbkToWide(request.File);
    // No parameters are passed as none at all, as the shell expects.
    std::wstring parameters = GbkToWide(request.Parameters);
    std::wstring directory = GbkToWide(request.Directory);
    ShellExecuteW(request.Window, verb.c_str(), file.c_str(), parameters.empty() ? nullptr : parameters.c_str(),
                  directory.c_str(), request.Show);
}

TShellExecuteHandler SetShellExecuteHandler(TShellExecuteHandler handler)
{
    TShellExecuteHandler previous = std::move(Handler());
    Handler() = std::move(handler);
    return previous;
}
