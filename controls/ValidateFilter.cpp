// The key and paste rules of the validating edit.
#include "ValidateFilter.h"

#include <algorithm>
#include <cctype>

namespace {

bool IsTrailByte(unsigned char c) { return c >= 0x40 && c <= 0xFE && c != 0x7F; }

// A lead byte without its trail byte is half a character: it would join
// whatever byte comes after it.
bool IsWholeCharacter(const AnsiString& c)
{
    return c.Length() == 2 || (c.Length() == 1 && !IsGbkLeadByte(static_cast<unsigned char>(c[1])));
}

bool IsControlKey(const AnsiString& c) { return c.Length() == 1 && c[1] >= 0 && c[1] < 32; }
bool IsDigit(const AnsiString& c) { return c.Length() == 1 && c[1] >= '0' && c[1] <= '9'; }
bool Is(const AnsiString& c, char wanted) { return c.Length() == 1 && c[1] == wanted; }

bool IsHexDigit(const AnsiString& c)
{
    return c.Length() == 1 && std::isxdigit(static_cast<unsigned char>(c[1])) != 0;
}

// A character as a number: its byte, or lead and trail byte as one 16-bit
// value. Single bytes compare as signed 8-bit values, so bytes from 0x80
// sort below the ASCII range.
int CharacterCode(const AnsiString& c)
{
    if (c.Length() == 2)
        return (static_cast<unsigned char>(c[1]) << 8) | static_cast<unsigned char>(c[2]);
    return static_cast<signed char>(c[1]);
}

// What the rules need to know of a stretch of text.
struct Stretch {
    char first = 0;          // its first byte (0: empty)
    char firstNonBlank = 0;  // its first byte above the blank (0: none)
    bool hasPoint = false;

    void Append(const AnsiString& c)
    {
        if (first == 0)
            first = c[1];
        if (firstNonBlank == 0 && static_cast<unsigned char>(c[1]) > ' ')
            firstNonBlank = c[1];
        hasPoint = hasPoint || Is(c, '.');
    }
};

// The edit's text as the text before the selection, the selection and the
// text after it.
struct Shape {
    Stretch before;
    Stretch selected;
    Stretch after;
    int selStart = 0;
    int selLength = 0;

    explicit Shape(const TEditContent& content)
    {
        std::vector<AnsiString> chars = GbkCharacters(content.Text);
        const int count = static_cast<int>(chars.size());
        selStart = std::clamp(content.SelStart, 0, count);
        const int end = std::clamp(selStart + std::max(0, content.SelLength), selStart, count);
        selLength = end - selStart;
        for (int i = 0; i < count; ++i)
            (i < selStart ? before : i < end ? selected : after).Append(chars[static_cast<std::size_t>(i)]);
    }

    char First() const { return before.first ? before.first : selected.first ? selected.first : after.first; }
    char FirstNonBlank() const
    {
        return before.firstNonBlank ? before.firstNonBlank
               : selected.firstNonBlank ? selected.firstNonBlank
                                        : after.firstNonBlank;
    }
    bool HasPoint() const { return before.hasPoint || selected.hasPoint || after.hasPoint; }

    // c replaces the selection; the caret follows it.
    void Insert(const AnsiString& c)
    {
        before.Append(c);
        selected = Stretch();
        ++selStart;
        selLength = 0;
    }
};

// Digits and a leading minus sign.
bool SignedIntegerKey(const Shape& shape, const AnsiString& key)
{
    if (IsDigit(key))
        return !(shape.selStart == 0 && shape.selLength == 0 && shape.FirstNonBlank() == '-');
    if (Is(key, '-'))
        return shape.selStart == 0 && (shape.selLength > 0 || shape.First() != '-');
    return false;
}

// One decimal point: none in the text yet, or one in the selection it
// replaces.
bool DecimalPointKey(const Shape& shape, const AnsiString& key)
{
    return Is(key, '.') && (!shape.HasPoint() || (shape.selLength > 0 && shape.selected.hasPoint));
}

// The validation string's characters and ranges ("a-z"); a "-" that cannot
// be the middle of a range is an ordinary character.
bool CustomKey(const std::vector<AnsiString>& set, const AnsiString& key)
{
    const std::size_t count = set.size();
    const int code = CharacterCode(key);
    for (std::size_t i = 0; i < count;) {
        if (i + 2 < count && Is(set[i + 1], '-')) {
            const AnsiString& low = set[i];
            const AnsiString& high = set[i + 2];
            // A range holds characters of its ends' width only.
            if (low.Length() == key.Length() && high.Length() == key.Length() && CharacterCode(low) <= code &&
                code <= CharacterCode(high))
                return true;
            i += 3;
        } else {
            if (set[i] == key)
                return true;
            i += 1;
        }
    }
    return false;
}

AnsiString Judge(TValidateType type, const std::vector<AnsiString>& set, const Shape& shape, const AnsiString& key)
{
    if (type == vtNone || IsControlKey(key))
        return key;
    if (!IsWholeCharacter(key))
        return {};
    AnsiString converted = key;
    // Case conversion only once the key is known to be one byte; through
    // unsigned char, since bytes from 0x80 are negative chars.
    if (key.Length() == 1 && (type == vtHexUp || type == vtHexLo)) {
        auto byte = static_cast<unsigned char>(key[1]);
        converted = AnsiString(static_cast<char>(type == vtHexUp ? std::toupper(byte) : std::tolower(byte)));
    }
    bool accepted = false;
    switch (type) {
    case vtCustom:
        accepted = CustomKey(set, converted);
        break;
    case vtIntegerPs:
        accepted = IsDigit(converted);
        break;
    case vtInteger:
        accepted = SignedIntegerKey(shape, converted);
        break;
    case vtFloat:
        accepted = SignedIntegerKey(shape, converted) || DecimalPointKey(shape, converted);
        break;
    case vtFloatPs:
        accepted = IsDigit(converted) || DecimalPointKey(shape, converted);
        break;
    case vtHex:
    case vtHexUp:
    case vtHexLo:
        accepted = IsHexDigit(converted);
        break;
    case vtNone:
        accepted = true;
        break;
    }
    return accepted ? converted : AnsiString();
}

}  // namespace

std::vector<AnsiString> GbkCharacters(const AnsiString& text)
{
    std::vector<AnsiString> chars;
    const int length = text.Length();
    for (int i = 1; i <= length;) {
        auto byte = static_cast<unsigned char>(text[i]);
        if (IsGbkLeadByte(byte) && i < length && IsTrailByte(static_cast<unsigned char>(text[i + 1]))) {
            chars.push_back(text.SubString(i, 2));
            i += 2;
        } else {
            chars.push_back(text.SubString(i, 1));
            i += 1;
        }
    }
    return chars;
}

AnsiString FilterKey(TValidateType type, const AnsiString& validateString, const TEditContent& content,
                     const AnsiString& key)
{
    return Judge(type, GbkCharacters(validateString), Shape(content), key);
}

AnsiString FilterPaste(TValidateType type, const AnsiString& validateString, const TEditContent& content,
                       const AnsiString& pasted)
{
    const std::vector<AnsiString> set = GbkCharacters(validateString);
    Shape growing(content);
    AnsiString kept;
    for (const AnsiString& c : GbkCharacters(pasted)) {
        if (IsControlKey(c) || !IsWholeCharacter(c))
            continue;
        AnsiString accepted = Judge(type, set, growing, c);
        if (accepted.IsEmpty())
            continue;
        kept += accepted;
        growing.Insert(accepted);
    }
    return kept;
}

TEditContent ReplaceSelection(const TEditContent& content, const AnsiString& inserted)
{
    std::vector<AnsiString> chars = GbkCharacters(content.Text);
    const int count = static_cast<int>(chars.size());
    const int start = std::clamp(content.SelStart, 0, count);
    const int end = std::clamp(start + std::max(0, content.SelLength), start, count);
    TEditContent result;
    for (int i = 0; i < start; ++i)
        result.Text += chars[static_cast<std::size_t>(i)];
    result.Text += inserted;
    for (int i = end; i < count; ++i)
        result.Text += chars[static_cast<std::size_t>(i)];
    result.SelStart = start + static_cast<int>(GbkCharacters(inserted).size());
    return result;
}
