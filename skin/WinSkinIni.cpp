/*
 * Splits the skin's INI text into trimmed, non-empty, non-comment lines, keeps the section headers
 * in their own list, and maps each upper-cased header to its line index. A read finds the header
 * through that map, then scans the lines after it up to the next header, comparing lower-cased
 * keys. LoadFromStream must run first; before it every read gives its fallback.
 */
#include "WinSkinIni.h"

PLATFORM_CLASS_INFO(TQuickIni, TObject)

void TQuickIni::LoadFromStream(TStream* stream)
{
    if (!stream)
        return;
    // A stream already at or past its end gives an empty text, so nothing is kept.
    long long left = stream->Size() - stream->Position();
    std::string text(static_cast<std::size_t>(left > 0 ? left : 0), '\0');
    stream->ReadBuffer(text.data(), static_cast<long long>(text.size()));
    // The text ends at its first NUL.
    text.resize(std::min(text.size(), text.find('\0')));

    lines_.BeginUpdate();
    sections_.BeginUpdate();
    lines_.Clear();
    sections_.Clear();
    sectionLines_.clear();
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos)
            end = text.size();
        // A line ends at CR, LF or CRLF; CRLF is taken as one break, and any blank lines that
        // result are dropped below.
        AnsiString line = Trim(AnsiString(std::string_view(text).substr(start, end - start)));
        if (end < text.size() && text[end] == '\r')
            ++end;
        if (end < text.size() && text[end] == '\n')
            ++end;
        start = end;
        // AnsiString is 1-based, so line[1] is the first character: only a line that starts with
        // ";" after trimming is a comment, and a ";" later in a line stays part of its value.
        if (line.IsEmpty() || line[1] == ';')
            continue;
        int index = lines_.Add(line);
        if (IsSection(line)) {
            sections_.Add(line);
            // The first of two headers of one name is the one found.
            sectionLines_.emplace(UpperCase(line).str(), index);
        }
    }
    sections_.EndUpdate();
    lines_.EndUpdate();
}

void TQuickIni::ReadSections(TStrings& list) const
{
    list.BeginUpdate();
    list.Clear();
    for (int i = 0; i < sections_.Count(); ++i) {
        AnsiString header = Trim(sections_.Strings(i));
        // Kept lines are already trimmed, so this drops the two brackets and trims again: "[ Main
        // ]" gives "Main".
        list.Add(Trim(header.SubString(2, header.Length() - 2)));
    }
    list.EndUpdate();
}

int TQuickIni::GetSectionIndex(const AnsiString& section) const
{
    // Compared as the string lists compare, ASCII letters in either case.
    const auto found = sectionLines_.find(UpperCase("[" + section + "]").str());
    return found == sectionLines_.end() ? -1 : found->second;
}

bool TQuickIni::IsSection(const AnsiString& line)
{
    AnsiString s = Trim(line);
    return !s.IsEmpty() && s[1] == '[' && s[s.Length()] == ']';
}

AnsiString TQuickIni::GetName(const AnsiString& line)
{
    int equals = line.Pos("=");
    if (equals == 0)
        return AnsiString();
    // Text before the first "=", trimmed and lower-cased: " Width = 10" gives "width".
    return LowerCase(Trim(line.SubString(1, equals - 1)));
}

AnsiString TQuickIni::GetValue(const AnsiString& line, const AnsiString& key)
{
    if (line.IsEmpty() || key.IsEmpty())
        return AnsiString();
    int equals = line.Pos("=");
    // GetName is lower-cased, so key must be lower-case already; ReadString passes it so.
    if (equals == 0 || GetName(line) != key)
        return AnsiString();
    // Everything after the first "=", so a value may hold further "=" signs.
    return Trim(line.SubString(equals + 1, line.Length()));
}

AnsiString TQuickIni::ReadString(const AnsiString& section, const AnsiString& key, const AnsiString& fallback) const
{
    AnsiString lowerKey = LowerCase(key);
    int header = lines_.Count() == 0 ? -1 : GetSectionIndex(section);
    if (header < 0)
        return fallback;
    for (int i = header + 1; i < lines_.Count(); ++i) {
        AnsiString line = lines_.Strings(i);
        // The next header ends the section; a second header of the same name is never searched.
        if (IsSection(line))
            break;
        if (GetName(line) == lowerKey) {
            AnsiString value = GetValue(line, lowerKey);
            // The first line with the key decides, even when its value is empty.
            return value.IsEmpty() ? fallback : value;
        }
    }
    return fallback;
}

int TQuickIni::ReadInteger(const AnsiString& section, const AnsiString& key, int fallback) const
{
    AnsiString text = ReadString(section, key, AnsiString());
    // "0x1F" becomes "$1F", the hexadecimal form StrToIntDef reads; a missing key reads as empty
    // and gives the fallback.
    if (text.Length() > 2 && text[1] == '0' && (text[2] == 'x' || text[2] == 'X'))
        text = "$" + text.SubString(3, text.Length());
    return StrToIntDef(text, fallback);
}

bool TQuickIni::ReadBool(const AnsiString& section, const AnsiString& key, bool fallback) const
{
    // Any non-zero number is true; text such as "true" is not a number and gives the fallback.
    return ReadInteger(section, key, fallback ? 1 : 0) != 0;
}
