// Counting what a test's GDI objects leave behind. The system's own
// per-process count is not available under Wine (GetGuiResources answers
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
