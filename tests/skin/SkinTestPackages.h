// Skin packages made in the tests: BMP entries of flat colours, an INI text
// and its pictures packed together, and a skin component that loads them
// with every message box answered by a recorder.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "WinSkinData.h"
#include "WindowsTestSupport.h"

using SkinEntries = std::vector<std::pair<std::string, std::string>>;

// A 24-bit BMP file, every pixel `color`.
std::string FlatBmp(int width, int height, TColor color);
// A 24-bit BMP file whose column x has colors[x % colors.size()].
std::string StripedBmp(int width, int height, const std::vector<TColor>& colors);
// The packed package of the INI text (as "skin.ini", first) and the entries.
std::string PackedSkin(const std::string& ini, const SkinEntries& entries = {});
void SetBytes(TMemoryStream& stream, const std::string& bytes);
// The whole file (a package the build made).
std::string FileBytes(const char* path);
// The stream's bytes.
std::string BytesOf(TMemoryStream& stream);
// The entries of a packed package, in package order, names lower-cased.
SkinEntries EntriesOf(const std::string& packed);
// The entry whose name ends in ".ini".
std::string& IniOf(SkinEntries& entries);
// The INI text with the key's line of the section replaced by key=value,
// or added after the section's header when the section has no such line;
// a null value removes the line.
std::string WithIniValue(const std::string& ini, const std::string& section, const std::string& key,
                         const char* value);
// The INI text without the section: its header and its lines.
std::string WithoutIniSection(const std::string& ini, const std::string& section);

// The packed skin into the component, the menu bar drawn in the frame (as
// the program draws it); false when the skin does not load.
bool LoadFrameSkin(TSkinData& data, const std::string& packed);

// A skin component that is not owned by a form, its message boxes recorded.
class SkinFixture {
public:
    bool Load(const std::string& ini, const SkinEntries& entries = {});
    bool LoadPacked(const std::string& packed);

    RecordingDialogs Dialogs;
    TSkinData Data{nullptr};
};
