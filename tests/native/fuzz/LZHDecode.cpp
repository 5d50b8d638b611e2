// The LZH decoder on arbitrary packed bytes (size field, then bits), and the
// coder's round trip on the same bytes taken as plain data.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "WinConvert.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    TMemoryStream input;
    input.WriteBuffer(data, static_cast<long long>(size));

    TMemoryStream unpacked;
    try {
        LZHDecompress(input, unpacked);
    } catch (const ElzhException&) {
    }

    TMemoryStream packed, again;
    LZHCompress(input, packed);
    LZHDecompress(packed, again);
    if (again.Size() != static_cast<long long>(size) || (size > 0 && std::memcmp(again.Memory(), data, size) != 0))
        std::abort();
    return 0;
}
