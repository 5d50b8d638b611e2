// Counting what a test leaves behind: GDI and USER objects, threads.
// The system's own per-process GDI count is not available under Wine (GetGuiResources answers
// 0), so a test counts how many more GDI objects the process can still
// make, before and after many cycles of the code under test (after one
// warm-up cycle: the first memory DC of a process leaves objects that Wine
// keeps).
#pragma once

// How many solid brushes the process can still create (all freed again).
int FreeGdiSlots();

// How many USER objects (menus here; windows and hooks take slots from the
// same table) the process can still create (all freed again).
int FreeUserSlots();

// How many threads this process has now (a worker left running shows here).
int ThreadCount();
