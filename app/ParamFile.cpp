#include "ParamFile.h"

#include "Classes.h"

#include <limits>

void WriteParamFile(const AnsiString& fileName, const AnsiString& text)
{
    TFileStream file(fileName, fmCreate);
    file.WriteBuffer(text.data(), text.Length());
}

AnsiString ReadParamFile(const AnsiString& fileName)
{
    TFileStream file(fileName, fmOpenRead | fmShareDenyWrite);
    long long size = file.Size();
    // No parameter file comes near this; refuse rather than read a part.
    if (size > std::numeric_limits<int>::max())
        throw EReadError("Stream read error");
    AnsiString bytes;
    bytes.SetLength(static_cast<int>(size));
    file.ReadBuffer(bytes.data(), bytes.Length());
    return bytes;
}
