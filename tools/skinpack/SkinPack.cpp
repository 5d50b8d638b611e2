/*
 * Packs a skin folder into a compressed skin package in memory. FolderEntries gathers exactly one
 * .ini file and any .bmp files, with the INI first. UnpackedPackage lays these out as a 16-byte
 * header, the CRLF-ended names, one little-endian 32-bit size per entry and then the entries'
 * bytes. PackSkinFolder compresses that layout with LZHCompress, then CheckReadsBack loads the
 * result with TSkinReader and compares every entry. Any problem raises Exception.
 */
#include "SkinPack.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "SkinRead.h"
#include "WinConvert.h"

namespace {

struct Entry {
    AnsiString name;
    std::string bytes;
};

std::string ReadWholeFile(const AnsiString& path)
{
    TMemoryStream stream;
    stream.LoadFromFile(path);
    return std::string(static_cast<const char*>(stream.Memory()), static_cast<std::size_t>(stream.Size()));
}

// The low byte goes first: 0x12345678 is written as 78 56 34 12.
void PutLE32(std::string& out, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>(value >> (8 * i));
}

// Collects the INI file and the bitmaps; other files are no part of a skin.
std::vector<Entry> FolderEntries(const AnsiString& folder)
{
    std::vector<Entry> inis, bitmaps;
    std::vector<std::filesystem::path> files;
    for (const auto& item : std::filesystem::directory_iterator(folder.str()))
        if (item.is_regular_file())
            files.push_back(item.path());
    // Paths compare by their characters, so "A.BMP" (0x41) sorts before "b.bmp" (0x62).
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        AnsiString name = file.filename().string();
        // Only the extension is lowered, so "A.BMP" counts as a bitmap; the stored name keeps its
        // case.
        AnsiString extension = LowerCase(ExtractFileExt(name));
        if (extension == ".ini") {
            inis.push_back({name, ReadWholeFile(file.string())});
        } else if (extension == ".bmp") {
            Entry entry{name, ReadWholeFile(file.string())};
            // An empty or one-byte file compares unequal to "BM" and is refused as well.
            if (entry.bytes.compare(0, 2, "BM") != 0)
                throw Exception(Format("%s is not a BMP file", name));
            bitmaps.push_back(std::move(entry));
        }
    }
    // No INI, or more than one, is refused before the entry limit is looked at.
    if (inis.size() != 1)
        throw Exception(Format("%s must hold exactly one .ini file, it holds %d", folder, static_cast<int>(inis.size())));
    // Appending the bitmaps behind the single INI makes the INI entry 0.
    inis.insert(inis.end(), std::make_move_iterator(bitmaps.begin()), std::make_move_iterator(bitmaps.end()));
    // The limit counts the INI too, so MaxEntries bitmaps plus the INI is one entry too many.
    if (inis.size() > static_cast<std::size_t>(TSkinReader::MaxEntries))
        throw Exception(Format("%s holds %d entries, a skin package lists at most %d", folder,
                               static_cast<int>(inis.size()), TSkinReader::MaxEntries));
    return inis;
}

std::string UnpackedPackage(const std::vector<Entry>& entries)
{
    std::string names;
    for (const Entry& entry : entries)
        names += entry.name.str() + "\r\n";
    std::string out;
    // The header is the word 20000, the byte length of the name list and two zero words; names
    // "skin.ini\r\na.bmp\r\n" give a length of 10 + 7 = 17.
    PutLE32(out, 20000);
    PutLE32(out, static_cast<std::uint32_t>(names.size()));
    PutLE32(out, 0);
    PutLE32(out, 0);
    out += names;
    // All sizes come before all contents, so entry i starts at the sum of the sizes of the entries
    // before it.
    for (const Entry& entry : entries)
        PutLE32(out, static_cast<std::uint32_t>(entry.bytes.size()));
    for (const Entry& entry : entries)
        out += entry.bytes;
    return out;
}

// Reads the package back as the skin component will, so that a package
// the reader would refuse is never written.
void CheckReadsBack(TMemoryStream& packed, const std::vector<Entry>& entries)
{
    TSkinReader reader;
    TSkinReadResult result = reader.Loadfromstream(packed);
    if (result != srOk)
        throw Exception("The package does not read back: " + SkinReadMessage(result));
    TMemoryStream entry;
    for (const Entry& expected : entries) {
        reader.readfile(expected.name, entry);
        // The size is compared first, so std::equal never reads past the entry's memory.
        if (entry.Size() != static_cast<long long>(expected.bytes.size()) ||
            !std::equal(expected.bytes.begin(), expected.bytes.end(), static_cast<const char*>(entry.Memory())))
            throw Exception(Format("Entry %s does not read back as it was written", expected.name));
    }
}

}  // namespace

void PackSkinFolder(const AnsiString& folder, TMemoryStream& packed)
{
    std::vector<Entry> entries = FolderEntries(folder);
    std::string unpacked = UnpackedPackage(entries);
    TMemoryStream plain;
    plain.WriteBuffer(unpacked.data(), static_cast<long long>(unpacked.size()));
    // The caller's stream is emptied so that the package is all it holds.
    packed.Clear();
    LZHCompress(plain, packed);
    CheckReadsBack(packed, entries);
    // The rewind leaves the checked package ready to be read or saved from its start.
    packed.SetPosition(0);
}
