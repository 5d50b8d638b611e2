/*
 * Builds skin package bytes for tests. PartsOf turns name and data pairs into parts, Unpacked lays
 * those parts out as the uncompressed file, and PackBytes compresses that result with LZHCompress.
 * BmpHeaders writes a bare 24-bit BMP header of 54 bytes with no pixels.
 */
#include "SkinPackageBuilder.h"

#include "WinConvert.h"

namespace {

// Low byte first; for example, 0x01020304 appends the bytes 04 03 02 01.
void PutLE32(std::string& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>(v >> (8 * i));
}

std::size_t FillerOf(std::uint32_t version)
{
    switch (version) {
    case 30000: return 256;
    case 40000: return 80;
    case 50000: return 48;
    case 60000: return 117;
    case 70000: return 69;
    default: return 0;
    }
}

}  // namespace

// For example, {"a","xy"} and {"b","z"} give namesText "a\r\nb" with no trailing separator, sizes
// 2 and 1, and data "xyz".
SkinPackageParts PartsOf(const std::vector<std::pair<std::string, std::string>>& entries, std::uint32_t version)
{
    SkinPackageParts parts;
    parts.version = version;
    parts.filler = std::string(FillerOf(version), '\x5A');
    for (std::size_t i = 0; i < entries.size(); ++i) {
        parts.namesText += entries[i].first;
        if (i + 1 < entries.size())
            parts.namesText += "\r\n";
        parts.sizes.push_back(static_cast<std::uint32_t>(entries[i].second.size()));
        parts.data += entries[i].second;
    }
    return parts;
}

std::string Unpacked(const SkinPackageParts& parts)
{
    std::string out;
    PutLE32(out, parts.version);
    // The all-ones value means "use the real text length"; any other value is written as given, so
    // a test can store a wrong length.
    PutLE32(out, parts.namesLength == 0xFFFFFFFF ? static_cast<std::uint32_t>(parts.namesText.size()) : parts.namesLength);
    // Two zero words complete the sixteen-byte header before the filler.
    PutLE32(out, 0);
    PutLE32(out, 0);
    out += parts.filler;
    out += parts.namesText;
    for (std::uint32_t size : parts.sizes)
        PutLE32(out, size);
    out += parts.data;
    return out;
}

std::string PackBytes(const std::string& unpacked)
{
    TMemoryStream in, out;
    in.WriteBuffer(unpacked.data(), static_cast<long long>(unpacked.size()));
    LZHCompress(in, out);
    // The compressor's whole output stream, copied out of its memory.
    return std::string(static_cast<const char*>(out.Memory()), static_cast<std::size_t>(out.Size()));
}

std::string BmpHeaders(std::int32_t width, std::int32_t height)
{
    // The file header, then the 40-byte info header: file size 54, reserved 0, pixel offset 54,
    // then width and height.
    std::string out = "BM";
    for (std::uint32_t v : {54u, 0u, 54u, 40u, static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height)})
        PutLE32(out, v);
    out += std::string("\x01\x00\x18\x00", 4);  // one plane, 24 bits
    // Compression, image size, both resolutions, colours used and colours important are all zero.
    for (int i = 0; i < 6; ++i)
        PutLE32(out, 0);
    return out;
}
