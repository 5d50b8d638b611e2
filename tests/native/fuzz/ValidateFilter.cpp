// The validating edit's paste rule on arbitrary text: pasted into an empty
// edit of each type, what goes in must be a text the type allows, with no
// control code and no double-byte character split.
//
// Input: one byte of selection start, then the validation string and the
// pasted text, split at the first zero byte.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "ValidateFilter.h"

namespace {

bool AllOf(const AnsiString& s, bool (*test)(unsigned char))
{
    for (int i = 1; i <= s.Length(); ++i)
        if (!test(static_cast<unsigned char>(s[i])))
            return false;
    return true;
}

bool Digit(unsigned char c) { return c >= '0' && c <= '9'; }
bool Hex(unsigned char c) { return Digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool UpperHex(unsigned char c) { return Digit(c) || (c >= 'A' && c <= 'F'); }
bool LowerHex(unsigned char c) { return Digit(c) || (c >= 'a' && c <= 'f'); }

// digits, an optional leading minus, at most one point when points count.
bool Number(const AnsiString& s, bool sign, bool point)
{
    int i = 1;
    if (sign && s.Length() >= 1 && s[1] == '-')
        ++i;
    int points = 0;
    for (; i <= s.Length(); ++i) {
        if (s[i] == '.' && point && ++points == 1)
            continue;
        if (!Digit(static_cast<unsigned char>(s[i])))
            return false;
    }
    return true;
}

bool Allowed(TValidateType type, const AnsiString& set, const AnsiString& text)
{
    switch (type) {
    case vtIntegerPs: return Number(text, false, false);
    case vtInteger: return Number(text, true, false);
    case vtFloatPs: return Number(text, false, true);
    case vtFloat: return Number(text, true, true);
    case vtHex: return AllOf(text, Hex);
    case vtHexUp: return AllOf(text, UpperHex);
    case vtHexLo: return AllOf(text, LowerHex);
    case vtCustom:
        for (const AnsiString& c : GbkCharacters(text))
            if (FilterKey(vtCustom, set, {}, c).IsEmpty())
                return false;
        return true;
    case vtNone: return true;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::size_t split = rest.find('\0');
    const AnsiString set = split == std::string::npos ? AnsiString() : AnsiString(rest.substr(0, split));
    const AnsiString pasted = split == std::string::npos ? AnsiString(rest) : AnsiString(rest.substr(split + 1));
    for (int t = vtNone; t <= vtHexLo; ++t) {
        auto type = static_cast<TValidateType>(t);
        AnsiString inserted = FilterPaste(type, set, {}, pasted);
        for (int i = 1; i <= inserted.Length(); ++i)
            if (static_cast<unsigned char>(inserted[i]) < 32)
                std::abort();
        if (!Allowed(type, set, inserted))
            std::abort();
        // Pasted into some text an edit can hold, the characters stay whole.
        TEditContent content{FilterPaste(vtNone, "", {}, pasted), data[0] % 8, 1};
        TEditContent after = ReplaceSelection(content, FilterPaste(type, set, content, pasted));
        if (after.SelStart > static_cast<int>(GbkCharacters(after.Text).size()))
            std::abort();
    }
    return 0;
}
