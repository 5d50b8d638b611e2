#include "SkinTestPackages.h"

#include "SkinPackageBuilder.h"

std::string StripedBmp(int width, int height, const std::vector<TColor>& colors)
{
    TBitmap bitmap;
    bitmap.SetPixelFormat(pf24bit);
    bitmap.SetSize(width, height);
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
    stream.SetPosition(0);
}

std::string FileBytes(const char* path)
{
    TMemoryStream file;
    file.LoadFromFile(path);
    return std::string(static_cast<const char*>(file.Memory()), static_cast<std::size_t>(file.Size()));
}

bool SkinFixture::LoadPacked(const std::string& packed)
{
    TMemoryStream stream;
    SetBytes(stream, packed);
    return Data.LoadFromStream(stream);
}

bool SkinFixture::Load(const std::string& ini, const SkinEntries& entries) { return LoadPacked(PackedSkin(ini, entries)); }
