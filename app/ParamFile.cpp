/*
 * Writes and reads parameter files as raw bytes through file streams, and turns read bytes into
 * parser text with every line break made a bare LF.
 */
#include "ParamFile.h"

#include "Classes.h"

#include <limits>
#include <string>
#include <string_view>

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
    // The size check above keeps this cast to int from truncating.
    bytes.SetLength(static_cast<int>(size));
    file.ReadBuffer(bytes.data(), bytes.Length());
    return bytes;
}

AnsiString ParamFileText(const AnsiString& bytes)
{
    std::string_view s = bytes.view();
    std::string text;
    text.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\r') {
            text += s[i];
            continue;
        }
        text += '\n';
        // A CR and the LF after it become one LF, so "a\r\nb\rc" gives "a\nb\nc".
        if (i + 1 < s.size() && s[i + 1] == '\n')
            ++i;
    }
    return AnsiString(std::move(text));
}
