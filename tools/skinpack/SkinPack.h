// Builds a skin package from a folder: its one INI text first, then its
// bitmaps in name order, packed with the skin engine's own LZH coder in the
// form TSkinReader takes in (version 20000, no filler).
#pragma once

#include "Classes.h"

// Writes the packed package of `folder` to `packed`. Raises Exception with
// a message naming the problem: no INI file or more than one, a bitmap that
// is no "BM" file, more entries than a package may list.
void PackSkinFolder(const AnsiString& folder, TMemoryStream& packed);
