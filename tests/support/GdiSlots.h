// Counting what a test leaves behind: GDI and USER objects, threads,
// kernel handles.
// The system's own per-process GDI count is not available under Wine (GetGuiResources answers
// 0), so a test counts how many more GDI objects the process can still
// make, before and after many cycles of the code under test (after one
// warm-up cycle: the first memory DC of a process leaves objects that Wine
// keeps).
#pragma once

#include <windows.h>

#include <vector>

// How many solid brushes the process can still create (all freed again).
int FreeGdiSlots();

// How many USER objects (menus here; windows and hooks take slots from the
// same table) the process can still create (all freed again).
int FreeUserSlots();

// How many threads this process has now (a worker left running shows here).
int ThreadCount();
// Their ids.
std::vector<DWORD> ThreadIds();

// The kernel handles this process holds, found by asking after each handle
// value in turn: GetProcessHandleCount answers 0 under Wine.
std::vector<HANDLE> OpenHandles();

// Of those, the ones that are serial ports (a port whose line is gone
// still counts).
std::vector<HANDLE> OpenPortHandles();
