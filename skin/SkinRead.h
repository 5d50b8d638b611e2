// The skin package: a compressed archive of named entries (one INI text and
// the bitmaps it names). TSkinReader unpacks a package into memory and hands
// out its entries by name. Malformed packages are refused whole before any
// entry is taken in; so are packages holding a picture or a skin
// description beyond the size limits of SkinLimits.h.
//
// Threads: used on the user-interface thread while a skin loads.
#pragma once

#include <cstdint>
#include <vector>

#include "Classes.h"

enum TSkinReadResult {
    srOk,          // the package was taken in
    srOldVersion,  // a version this reader does not know
    srMalformed,   // the package's bytes do not hold what its header says
    srNoFile,      // loadfromfile: the file does not exist
    srNoIni,       // the skin component: the package holds no INI text
};

// What the skin component tells the user for a result other than srOk.
AnsiString SkinReadMessage(TSkinReadResult result);

class TSkinReader : public TObject {
    PLATFORM_CLASS(TSkinReader, TObject)
public:
    // Most entries a package may list.
    static constexpr int MaxEntries = 1001;

    // Takes in a packed package (32-bit unpacked size, then the LZH bits).
    // On any result but srOk the reader keeps its earlier content.
    TSkinReadResult Loadfromstream(TMemoryStream& packed);
    TSkinReadResult loadfromfile(const AnsiString& fileName);

    // `out` receives the entry whose lower-cased name equals the lower-cased
    // name, rewound; it stays empty when there is none.
    void readfile(const AnsiString& name, TMemoryStream& out);
    // `out` receives the first entry whose name contains `text`, and `name`
    // that entry's name; both stay as they are (out emptied) when none does.
    void readIni(const AnsiString& text, TMemoryStream& out, AnsiString& name);

    static void Decompress(TStream& packed, TStream& output);

    int Count() const { return static_cast<int>(sizes_.size()); }
    AnsiString Names(int index) const { return names_.Strings(index); }
    std::uint32_t Sizes(int index) const { return sizes_.at(static_cast<std::size_t>(index)); }
    std::uint32_t Version() const { return header_[0]; }

private:
    void CopyEntry(int index, TMemoryStream& out);

    TStringList names_;
    std::vector<std::uint32_t> sizes_;
    TMemoryStream data_;
    std::uint32_t header_[4] = {};
};
