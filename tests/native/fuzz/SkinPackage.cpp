// The package reader on arbitrary unpacked packages: the bytes are packed
// first, so that the fuzzer works on the header, names and sizes directly
// (the LZH target covers the packed form).
#include <cstdint>

#include "SkinRead.h"
#include "WinConvert.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    TMemoryStream plain, packed;
    plain.WriteBuffer(data, static_cast<long long>(size));
    LZHCompress(plain, packed);

    TSkinReader reader;
    if (reader.Loadfromstream(packed) != srOk)
        return 0;
    TMemoryStream out;
    AnsiString name;
    reader.readIni(".ini", out, name);
    for (int i = 0; i < reader.Count(); ++i)
        reader.readfile(reader.Names(i), out);
    return 0;
}
