/*
 * Implements the 1-based AnsiString operations and the free helpers declared with it. Formatting
 * measures the output first and then writes it. One integer parser serves StrToInt, StrToIntDef
 * and AnsiString::ToInt alike. Case folding and trimming touch ASCII bytes only, and path
 * splitting scans bytes while skipping GBK trail bytes. File checks and opening convert the path
 * from code page 936 to UTF-16 on Windows and pass the raw bytes to the C library elsewhere.
 */
#include "SysUtils.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdlib>
#include <ostream>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

AnsiString CaughtExceptionMessage()
{
    try {
        // Rethrows the exception being handled, so this only works inside a catch block. Exception
        // is tried before std::exception so that its full Message is returned, not what(), which
        // stops at a zero byte.
        throw;
    } catch (const Exception& e) {
        return e.Message;
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "";
    }
}

// ---- AnsiString -----------------------------------------------------------

char& AnsiString::operator[](int index)
{
    // Valid indexes run from 1 to Length(), so an empty string rejects every index.
    if (index < 1 || index > Length())
        throw ERangeError(Format("String index out of range (%d)", index));
    return s_[index - 1];
}

char AnsiString::operator[](int index) const
{
    if (index < 1 || index > Length())
        throw ERangeError(Format("String index out of range (%d)", index));
    return s_[index - 1];
}

AnsiString AnsiString::SubString(int index, int count) const
{
    // A start before 1 shortens the count by the bytes that lie before the string. Example:
    // SubString(-1, 5) gives count 5 + (-2) = 3 and index 1, so the first three bytes.
    if (index < 1) {
        count += index - 1;
        index = 1;
    }
    if (count <= 0 || index > Length())
        return AnsiString();
    // std::string::substr clamps a count that runs past the end, so SubString(2, 100) on "abc"
    // gives "bc".
    return AnsiString(s_.substr(index - 1, count));
}

int AnsiString::Pos(const AnsiString& sub) const
{
    // An empty sub would be found at 0 by std::string::find; it is reported as absent instead.
    if (sub.IsEmpty())
        return 0;
    std::size_t at = s_.find(sub.s_);
    return at == std::string::npos ? 0 : static_cast<int>(at) + 1;
}

AnsiString& AnsiString::Delete(int index, int count)
{
    // An index outside the string is ignored, and erase clamps a count that runs past the end.
    if (index >= 1 && index <= Length() && count > 0)
        s_.erase(index - 1, count);
    return *this;
}

AnsiString& AnsiString::Insert(const AnsiString& text, int index)
{
    // Clamping turns any index below 1 into a prepend and any index past Length()+1 into an
    // append.
    index = std::clamp(index, 1, Length() + 1);
    s_.insert(index - 1, text.s_);
    return *this;
}

AnsiString AnsiString::Trim() const { return ::Trim(*this); }
AnsiString AnsiString::TrimLeft() const { return ::TrimLeft(*this); }
AnsiString AnsiString::TrimRight() const { return ::TrimRight(*this); }
AnsiString AnsiString::UpperCase() const { return ::UpperCase(*this); }
AnsiString AnsiString::LowerCase() const { return ::LowerCase(*this); }
int AnsiString::ToInt() const { return StrToInt(*this); }
int AnsiString::ToIntDef(int fallback) const { return StrToIntDef(*this, fallback); }

std::ostream& operator<<(std::ostream& out, const AnsiString& s) { return out << s.str(); }

// ---- formatting and conversions -------------------------------------------

AnsiString platform_detail::FormatV(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    // The first pass only measures. It consumes args, so the write pass uses the copy made by
    // va_copy.
    int needed = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::string out;
    // Zero means empty output, and a negative value means a format error; both leave the result
    // empty.
    if (needed > 0) {
        out.resize(static_cast<std::size_t>(needed));
        // The size passed is one more than the text, so vsnprintf can write its terminating zero
        // into the byte std::string keeps after its contents.
        std::vsnprintf(out.data(), out.size() + 1, format, again);
    }
    va_end(again);
    return AnsiString(std::move(out));
}

AnsiString IntToStr(long long value) { return AnsiString(std::to_string(value)); }

AnsiString IntToHex(long long value, int digits)
{
    // The width is passed through '*' as a minimum digit count. A negative value prints as 64-bit
    // two's complement, so IntToHex(-1, 4) gives sixteen F digits.
    return Format("%0*llX", digits, static_cast<unsigned long long>(value));
}

bool TryStrToInt(const AnsiString& text, int& value)
{
    std::string_view s = text.view();
    std::size_t i = 0;
    // Leading and trailing bytes up to and including the blank are skipped, which matches the Trim
    // rule.
    while (i < s.size() && static_cast<unsigned char>(s[i]) <= ' ')
        ++i;
    std::size_t end = s.size();
    while (end > i && static_cast<unsigned char>(s[end - 1]) <= ' ')
        --end;
    bool negative = false;
    if (i < end && (s[i] == '+' || s[i] == '-')) {
        negative = s[i] == '-';
        ++i;
    }
    int base = 10;
    if (i < end && s[i] == '$') {
        base = 16;
        ++i;
    } else if (end - i > 2 && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    if (i >= end)
        return false;
    long long result = 0;
    // Hexadecimal may fill all 32 bits ($FFFFFFFF is -1), decimal may not.
    const long long limit = base == 16 ? 0xFFFFFFFFLL : (negative ? 2147483648LL : 2147483647LL);
    for (; i < end; ++i) {
        int digit;
        char c = s[i];
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return false;
        result = result * base + digit;
        // Checking after every digit keeps result within long long, since it never exceeds the
        // limit times 16 plus 15.
        if (result > limit)
            return false;
    }
    if (negative)
        result = -result;
    // Going through uint32 wraps values above INT_MAX, so 4294967295 becomes -1.
    value = static_cast<int>(static_cast<std::int32_t>(static_cast<std::uint32_t>(result)));
    return true;
}

int StrToInt(const AnsiString& text)
{
    int value = 0;
    if (!TryStrToInt(text, value))
        throw EConvertError(Format("'%s' is not a valid integer value", text));
    return value;
}

int StrToIntDef(const AnsiString& text, int fallback)
{
    int value = 0;
    return TryStrToInt(text, value) ? value : fallback;
}

AnsiString TrimLeft(const AnsiString& s)
{
    int i = 1;
    while (i <= s.Length() && static_cast<unsigned char>(s[i]) <= ' ')
        ++i;
    // A count of Length() always reaches the end, because SubString clamps it.
    return s.SubString(i, s.Length());
}

AnsiString TrimRight(const AnsiString& s)
{
    int end = s.Length();
    // If every byte is blank, end reaches 0 and SubString(1, 0) returns an empty string.
    while (end > 0 && static_cast<unsigned char>(s[end]) <= ' ')
        --end;
    return s.SubString(1, end);
}

AnsiString Trim(const AnsiString& s) { return TrimRight(TrimLeft(s)); }

AnsiString UpperCase(const AnsiString& s)
{
    std::string out = s.str();
    for (char& c : out)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return AnsiString(std::move(out));
}

AnsiString LowerCase(const AnsiString& s)
{
    std::string out = s.str();
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return AnsiString(std::move(out));
}

int CompareText(const AnsiString& a, const AnsiString& b)
{
    AnsiString x = UpperCase(a);
    AnsiString y = UpperCase(b);
    // Both sides are upper-cased, so only ASCII letters compare case-insensitively; GBK bytes
    // compare as they are.
    return x.str().compare(y.str());
}

bool SameText(const AnsiString& a, const AnsiString& b) { return CompareText(a, b) == 0; }

// A count of zero or less gives an empty string.
AnsiString StringOfChar(char c, int count) { return AnsiString(std::string(count > 0 ? count : 0, c)); }

int LastDelimiter(const AnsiString& delimiters, const AnsiString& s)
{
    int found = 0;
    for (int i = 1; i <= s.Length(); ++i) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // A lead byte in the last position has no trail byte and is checked like any other byte.
        if (IsGbkLeadByte(c) && i < s.Length()) {
            ++i;  // the trail byte may look like '\\' but is not one
            continue;
        }
        if (delimiters.view().find(static_cast<char>(c)) != std::string_view::npos)
            found = i;
    }
    return found;
}

AnsiString ExtractFileName(const AnsiString& path)
{
    int at = LastDelimiter("\\/:", path);
    return path.SubString(at + 1, path.Length());
}

AnsiString ExtractFilePath(const AnsiString& path)
{
    int at = LastDelimiter("\\/:", path);
    return path.SubString(1, at);
}

AnsiString ExtractFileExt(const AnsiString& path)
{
    // The path separators are delimiters too, so a dot inside a directory name is not taken.
    // Example: "a.b\c" finds '\' at 4, not '.', and gives an empty extension.
    int at = LastDelimiter(".\\/:", path);
    if (at > 0 && path[at] == '.')
        return path.SubString(at, path.Length());
    return AnsiString();
}

AnsiString ChangeFileExt(const AnsiString& path, const AnsiString& extension)
{
    int at = LastDelimiter(".\\/:", path);
    // If there is no dot after the last separator, the extension is appended. Example:
    // "dir\file.txt" with ".bak" finds '.' at 9 and gives "dir\file" + ".bak".
    if (at == 0 || path[at] != '.')
        at = path.Length() + 1;
    return path.SubString(1, at - 1) + extension;
}

#ifdef _WIN32

std::wstring GbkToWide(const AnsiString& s)
{
    if (s.IsEmpty())
        return std::wstring();
    // The first call only measures. A failed conversion returns 0, which yields an empty string.
    int n = MultiByteToWideChar(936, 0, s.data(), s.Length(), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(936, 0, s.data(), s.Length(), out.data(), n);
    return out;
}

AnsiString WideToGbk(const std::wstring& s)
{
    if (s.empty())
        return AnsiString();
    int n = WideCharToMultiByte(936, 0, s.data(), static_cast<int>(s.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(936, 0, s.data(), static_cast<int>(s.size()), out.data(), n, nullptr, nullptr);
    return AnsiString(std::move(out));
}

AnsiString WideToGbk(const wchar_t* s) { return WideToGbk(std::wstring(s ? s : L"")); }

bool FileExists(const AnsiString& path)
{
    DWORD attributes = GetFileAttributesW(GbkToWide(path).c_str());
    // Directories are rejected, so only files count.
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::FILE* OpenFileGbk(const AnsiString& path, const char* mode)
{
    // The mode is widened byte by byte, which holds only for ASCII mode letters.
    std::wstring wideMode(mode, mode + std::char_traits<char>::length(mode));
    return _wfopen(GbkToWide(path).c_str(), wideMode.c_str());
}

#else

bool FileExists(const AnsiString& path)
{
    struct stat info;
    // S_ISREG accepts regular files only, after stat has followed any symlink.
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::FILE* OpenFileGbk(const AnsiString& path, const char* mode) { return std::fopen(path.c_str(), mode); }

#endif
