/*
 * Builds and loads skin packages for tests. BMP entries are drawn with a 24-bit TBitmap and saved
 * to bytes. PackedSkin puts the INI first as skin.ini and passes everything through PartsOf,
 * Unpacked and PackBytes; EntriesOf goes back the other way through TSkinReader. WithIniValue and
 * WithoutIniSection edit INI text by plain string search. SkinFixture and LoadFrameSkin load
 * packed bytes into a TSkinData through SetBytes.
 */
#include "SkinTestPackages.h"

#include "SkinPackageBuilder.h"

#include <algorithm>
#include <stdexcept>

std::string StripedBmp(int width, int height, const std::vector<TColor>& colors)
{
    TBitmap bitmap;
    bitmap.SetPixelFormat(pf24bit);
    bitmap.SetSize(width, height);
    // Each one-pixel-wide column is filled on its own: with three colours and width 5, columns 0
    // to 4 get colours 0, 1, 2, 0, 1.
    for (int x = 0; x < width; ++x) {
        bitmap.Canvas()->Brush()->SetColor(colors[static_cast<std::size_t>(x) % colors.size()]);
        bitmap.Canvas()->FillRect(Rect(x, 0, x + 1, height));
    }
    TMemoryStream file;
    bitmap.SaveToStream(file);
    return std::string(static_cast<const char*>(file.Memory()), static_cast<std::size_t>(file.Size()));
}

std::string FlatBmp(int width, int height, TColor color) { return StripedBmp(width, height, {color}); }

std::string PackedSkin(const std::string& ini, const SkinEntries& entries)
{
    SkinEntries all = {{"skin.ini", ini}};
    all.insert(all.end(), entries.begin(), entries.end());
    return PackBytes(Unpacked(PartsOf(all)));
}

void SetBytes(TMemoryStream& stream, const std::string& bytes)
{
    stream.Clear();
    stream.WriteBuffer(bytes.data(), static_cast<long long>(bytes.size()));
    // Rewound after writing, so a load that reads from the current position starts at the first
    // byte.
    stream.SetPosition(0);
}

std::string FileBytes(const char* path)
{
    TMemoryStream file;
    file.LoadFromFile(path);
    return BytesOf(file);
}

std::string BytesOf(TMemoryStream& stream)
{
    return std::string(static_cast<const char*>(stream.Memory()), static_cast<std::size_t>(stream.Size()));
}

SkinEntries EntriesOf(const std::string& packed)
{
    TMemoryStream stream;
    SetBytes(stream, packed);
    TSkinReader reader;
    // Throws rather than returning no entries, so a package that does not load stops the test
    // plainly.
    if (reader.Loadfromstream(stream) != srOk)
        throw std::runtime_error("the package does not load");
    SkinEntries entries;
    for (int i = 0; i < reader.Count(); ++i) {
        TMemoryStream entry;
        // The name is passed straight back to readfile, which matches in any case, so each stored
        // lower-case name finds an entry.
        reader.readfile(reader.Names(i), entry);
        entries.push_back({reader.Names(i).str(), std::string(static_cast<const char*>(entry.Memory()),
                                                              static_cast<std::size_t>(entry.Size()))});
    }
    return entries;
}

std::string& IniOf(SkinEntries& entries)
{
    for (auto& [name, bytes] : entries)
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".ini") == 0)
            return bytes;
    throw std::runtime_error("the package holds no INI text");
}

std::string WithIniValue(const std::string& ini, const std::string& section, const std::string& key,
                         const char* value)
{
    const std::string header = "[" + section + "]";
    std::size_t at = ini.find(header);
    if (at == std::string::npos)
        throw std::runtime_error("no section " + section);
    // Editing starts on the line after the section header.
    at = ini.find('\n', at) + 1;
    const std::string line = value ? key + "=" + value + "\n" : std::string();
    // Walks the section's lines until one starts with '[' (the next section) or the text ends.
    // Only a line that begins with "key=" counts, case-sensitively, so "Frame=" does not match
    // "BottomFrame=".
    for (std::size_t next = at; next < ini.size() && ini[next] != '[';) {
        // A last line without '\n' ends at the text's end: min(npos, size - 1) + 1 = size.
        const std::size_t end = std::min(ini.find('\n', next), ini.size() - 1) + 1;
        if (ini.compare(next, key.size() + 1, key + "=") == 0)
            return ini.substr(0, next) + line + ini.substr(end);
        next = end;
    }
    // No such line in the section: the new line goes right after the header (nothing is added for
    // a null value).
    return ini.substr(0, at) + line + ini.substr(at);
}

std::string WithoutIniSection(const std::string& ini, const std::string& section)
{
    const std::string header = "[" + section + "]";
    const std::size_t at = ini.find(header);
    if (at == std::string::npos)
        throw std::runtime_error("no section " + section);
    // The section ends where a line starts with '['; substr(next + 1) keeps that '['. With no
    // later section, everything from the header on is dropped.
    const std::size_t next = ini.find("\n[", at);
    return ini.substr(0, at) + (next == std::string::npos ? std::string() : ini.substr(next + 1));
}

bool SkinFixture::LoadPacked(const std::string& packed)
{
    TMemoryStream stream;
    SetBytes(stream, packed);
    // Returns LoadFromStream's result as it is; any message box the load shows goes to the
    // fixture's recorder.
    return Data.LoadFromStream(stream);
}

bool LoadFrameSkin(TSkinData& data, const std::string& packed)
{
    TMemoryStream stream;
    SetBytes(stream, packed);
    if (!data.LoadFromStream(stream))
        return false;
    // The menu bar is added to the skinned controls only after a successful load.
    data.SetSkinControls(data.SkinControls() << xcMainMenu);
    return true;
}

bool SkinFixture::Load(const std::string& ini, const SkinEntries& entries) { return LoadPacked(PackedSkin(ini, entries)); }
