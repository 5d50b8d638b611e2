// The flat scroll bars of the common-control library, reached through one
// table of calls. A test puts a table of its own in to see the calls a
// control makes: the system's flat scroll bars do not work everywhere (see
// docs/platform-notes.md, "Extra controls").
//
// Threads: the user-interface thread.
#pragma once

#include "Messages.h"

#include <commctrl.h>

#include <functional>

struct TFlatScrollBarApi {
    std::function<BOOL(HWND)> Initialize;
    std::function<HRESULT(HWND)> Uninitialize;
    std::function<BOOL(HWND, UINT index, INT_PTR value, BOOL redraw)> SetScrollProp;
    std::function<BOOL(HWND, int bar, UINT arrows)> EnableScrollBar;
    std::function<BOOL(HWND, int bar, BOOL show)> ShowScrollBar;
    std::function<int(HWND, int bar, SCROLLINFO* info, BOOL redraw)> SetScrollInfo;
};

// The table in use: the system's calls unless a test replaced them.
const TFlatScrollBarApi& FlatScrollBars();
// Puts api in (nullptr: the system's calls again); answers the one before.
const TFlatScrollBarApi* SetFlatScrollBars(const TFlatScrollBarApi* api);
