/*
 * Converts between raw bytes and their hexadecimal text. HexPairs looks up each byte's high and
 * low four bits in a digit table, and DecodeHexPairs reads the text two characters at a time into
 * one byte, stopping with EHexPairError at the first bad pair.
 */
#include "HexText.h"

namespace {

int DigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

}  // namespace

EHexPairError::EHexPairError(int position, const AnsiString& pair)
    : EConvertError(Format("第%d个字符起的“%s”不是两位十六进制数字（0-9、A-F）！", position, pair)),
      Position(position),
      Pair(pair)
{
}

AnsiString HexPairs(const AnsiString& bytes)
{
    static const char Digits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(static_cast<std::size_t>(bytes.Length()) * 2);
    for (char c : bytes.view()) {
        auto b = static_cast<unsigned char>(c);
        out += Digits[b >> 4];
        out += Digits[b & 0x0F];
    }
    return AnsiString(std::move(out));
}

AnsiString DecodeHexPairs(const AnsiString& text)
{
    std::string_view s = text.view();
    std::string out;
    out.reserve(s.size() / 2);
    // The condition i + 1 < size skips a lone last character, so "41A" gives the single byte 0x41.
    for (std::size_t i = 0; i + 1 < s.size(); i += 2) {
        int high = DigitValue(s[i]);
        int low = DigitValue(s[i + 1]);
        // The position is 1-based: in "41G2" the pair "G2" is reported at 3.
        if (high < 0 || low < 0)
            throw EHexPairError(static_cast<int>(i) + 1, AnsiString(s.substr(i, 2)));
        // For example, 'C' and '4' give 12 * 16 + 4 = 196, the byte 0xC4.
        out += static_cast<char>(high * 16 + low);
    }
    return AnsiString(std::move(out));
}
