/*
 * Unpacks a skin package and hands out its entries by name. Loadfromstream decompresses into a
 * local stream and reads a 16-byte header of four little-endian words. It skips a filler whose
 * size depends on the version word, then reads a names text, one 32-bit size per name, and the
 * entries' bytes back to back. Every check runs on local copies, and the members change only at
 * the end, so a refused package leaves the reader as it was. readfile and readIni find an entry by
 * name, and CopyEntry copies it out.
 */
#include "SkinRead.h"

#include "SkinLimits.h"
#include "WinConvert.h"

PLATFORM_CLASS_INFO(TSkinReader, TObject)

namespace {

constexpr long long HeaderSize = 16;

// Bytes of filler between the header and the names text, by version;
// -1 for a version this reader does not know.
int FillerSize(std::uint32_t version)
{
    switch (version) {
    case 20000: return 0;
    case 30000: return 256;
    case 40000: return 80;
    case 50000: return 48;
    case 60000: return 117;
    case 70000: return 69;
    default: return -1;
    }
}

std::uint32_t ReadLE32(const unsigned char* p)
{
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

}  // namespace

AnsiString SkinReadMessage(TSkinReadResult result)
{
    switch (result) {
    case srOk: return AnsiString();
    case srOldVersion: return "This is Older Skin File\rPlease update to new version !";
    case srMalformed: return "The skin file is damaged and cannot be loaded";
    case srNoFile: return "The skin file does not exist";
    case srNoIni: return "The skin file holds no skin description";
    }
    return AnsiString();
}

void TSkinReader::Decompress(TStream& packed, TStream& output) { LZHDecompress(packed, output); }

TSkinReadResult TSkinReader::Loadfromstream(TMemoryStream& packed)
{
    TMemoryStream unpacked;
    try {
        Decompress(packed, unpacked);
    } catch (const ElzhException&) {
        // A failure inside the decompressor, such as input that ends before its declared size, is
        // reported as damage and not passed on.
        return srMalformed;
    }
    const unsigned char* bytes = static_cast<const unsigned char*>(unpacked.Memory());
    const long long size = unpacked.Size();
    if (size < HeaderSize)
        return srMalformed;
    std::uint32_t header[4];
    for (int i = 0; i < 4; ++i)
        header[i] = ReadLE32(bytes + 4 * i);
    // header[0] is the version word and header[1] is the length in bytes of the names text.
    int filler = FillerSize(header[0]);
    if (filler < 0)
        return srOldVersion;

    // Every offset is checked against the unpacked size before it is used;
    // the sums cannot wrap in 64 bits.
    const long long namesAt = HeaderSize + filler;
    const long long namesLength = header[1];
    // For example, version 40000 puts the names at 96, so a names length of 500 needs at least 596
    // unpacked bytes.
    if (namesAt + namesLength > size)
        return srMalformed;
    TStringList names;
    // The names are lower-cased once here, so every lookup compares against lower-case text.
    names.SetText(LowerCase(AnsiString(reinterpret_cast<const char*>(bytes + namesAt), static_cast<int>(namesLength))));
    const int count = names.Count();
    if (count > MaxEntries)
        return srMalformed;
    const long long sizesAt = namesAt + namesLength;
    // Each line of the names text counts as one entry and owns one size word.
    const long long dataAt = sizesAt + 4LL * count;
    if (dataAt > size)
        return srMalformed;
    std::vector<std::uint32_t> sizes(static_cast<std::size_t>(count));
    long long total = 0;
    for (int i = 0; i < count; ++i) {
        sizes[static_cast<std::size_t>(i)] = ReadLE32(bytes + sizesAt + 4LL * i);
        total += sizes[static_cast<std::size_t>(i)];
    }
    // Subtracting on the right keeps the comparison in range; total is at most 1001 times
    // 0xFFFFFFFF, well within 64 bits.
    if (total > size - dataAt)
        return srMalformed;
    // A picture larger than any skin needs is damage too: drawing it would
    // cost seconds at every resize.
    long long at = dataAt;
    for (std::uint32_t entrySize : sizes) {
        long long width, height;
        // Entries without BMP headers pass; only entries whose headers declare a size are
        // measured.
        if (BmpPictureSize(bytes + at, entrySize, width, height) && !SkinPictureFits(width, height))
            return srMalformed;
        at += entrySize;
    }
    // So is a description larger than any skin needs: each key the loader
    // asks for walks its lines, and every line is kept in memory.
    for (int i = 0; i < count; ++i)
        if (names.Strings(i).Pos(".ini") > 0) {
            if (sizes[static_cast<std::size_t>(i)] > MaxSkinIniSize)
                return srMalformed;
            break;
        }

    names_.Assign(&names);
    sizes_ = std::move(sizes);
    data_.Clear();
    // data_ holds only the entries' bytes, so entry offsets count from 0.
    data_.WriteBuffer(bytes + dataAt, size - dataAt);
    data_.SetPosition(0);
    for (int i = 0; i < 4; ++i)
        header_[i] = header[i];
    return srOk;
}

TSkinReadResult TSkinReader::loadfromfile(const AnsiString& fileName)
{
    if (!FileExists(fileName))
        return srNoFile;
    TMemoryStream packed;
    packed.LoadFromFile(fileName);
    return Loadfromstream(packed);
}

void TSkinReader::CopyEntry(int index, TMemoryStream& out)
{
    long long offset = 0;
    // The offset is the sum of the sizes before the entry, and the load checks kept that sum
    // within data_.
    for (int i = 0; i < index; ++i)
        offset += sizes_[static_cast<std::size_t>(i)];
    out.WriteBuffer(static_cast<const unsigned char*>(data_.Memory()) + offset, sizes_[static_cast<std::size_t>(index)]);
    out.SetPosition(0);
}

void TSkinReader::readfile(const AnsiString& name, TMemoryStream& out)
{
    // out is cleared first, so a name that is not found leaves it empty.
    out.Clear();
    data_.SetPosition(0);
    AnsiString wanted = LowerCase(name);
    // Among duplicate names, the first one wins.
    for (int i = 0; i < Count(); ++i)
        if (names_.Strings(i) == wanted) {
            CopyEntry(i, out);
            return;
        }
}

void TSkinReader::readIni(const AnsiString& text, TMemoryStream& out, AnsiString& name)
{
    out.Clear();
    data_.SetPosition(0);
    for (int i = 0; i < Count(); ++i)
        if (names_.Strings(i).Pos(text) > 0) {
            CopyEntry(i, out);
            name = names_.Strings(i);
            return;
        }
}
