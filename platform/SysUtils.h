// The string type and the system helpers of the class library: AnsiString
// (8-bit text in the GBK code page), the exception classes and the
// conversions and file-name helpers the rest of the program calls.
// Free of windows.h so that the window-free units also build natively.
#pragma once

#include <cstdint>
#include <cstdio>
#include <exception>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

// An 8-bit string indexed from 1. Bytes are stored as they are (GBK for all
// text of the program); a zero byte may sit inside, c_str() stops there.
class AnsiString {
public:
    AnsiString() = default;
    AnsiString(const char* text) : s_(text ? text : "") {}
    AnsiString(const char* data, int length) : s_(data ? data : "", data && length > 0 ? length : 0) {}
    AnsiString(char c) : s_(1, c) {}
    AnsiString(const std::string& s) : s_(s) {}
    AnsiString(std::string&& s) : s_(std::move(s)) {}
    AnsiString(std::string_view s) : s_(s) {}
    // Decimal text of a number, as the platform's integer constructor does.
    explicit AnsiString(int value) : s_(std::to_string(value)) {}
    explicit AnsiString(long long value) : s_(std::to_string(value)) {}
    explicit AnsiString(unsigned value) : s_(std::to_string(value)) {}

    int Length() const { return static_cast<int>(s_.size()); }
    bool IsEmpty() const { return s_.empty(); }
    const char* c_str() const { return s_.c_str(); }
    char* data() { return s_.data(); }
    const char* data() const { return s_.data(); }
    void SetLength(int length) { s_.resize(length > 0 ? length : 0); }

    // 1-based access; an index outside 1..Length() raises ERangeError.
    char& operator[](int index);
    char operator[](int index) const;

    // Up to count bytes from 1-based index; out-of-range parts are cut off.
    AnsiString SubString(int index, int count) const;
    // 1-based position of the first occurrence, 0 when absent or sub is empty.
    int Pos(const AnsiString& sub) const;
    AnsiString& Delete(int index, int count);
    AnsiString& Insert(const AnsiString& text, int index);

    AnsiString Trim() const;
    AnsiString TrimLeft() const;
    AnsiString TrimRight() const;
    AnsiString UpperCase() const;
    AnsiString LowerCase() const;
    int ToInt() const;
    int ToIntDef(int fallback) const;

    AnsiString& operator+=(const AnsiString& other) { s_ += other.s_; return *this; }
    AnsiString& operator+=(char c) { s_ += c; return *this; }
    friend AnsiString operator+(const AnsiString& a, const AnsiString& b) { return AnsiString(a.s_ + b.s_); }
    friend AnsiString operator+(const AnsiString& a, const char* b) { return AnsiString(a.s_ + (b ? b : "")); }
    friend AnsiString operator+(const char* a, const AnsiString& b) { return AnsiString((a ? a : "") + b.s_); }
    friend bool operator==(const AnsiString& a, const AnsiString& b) { return a.s_ == b.s_; }
    friend bool operator==(const AnsiString& a, const char* b) { return a.s_ == (b ? b : ""); }
    friend auto operator<=>(const AnsiString& a, const AnsiString& b) { return a.s_ <=> b.s_; }

    const std::string& str() const { return s_; }
    std::string_view view() const { return s_; }

    // printf-style formatting; AnsiString arguments may be passed directly.
    template <class... Args>
    static AnsiString Format(const char* format, const Args&... args);

private:
    std::string s_;
};

std::ostream& operator<<(std::ostream& out, const AnsiString& s);

// ---- exceptions ----------------------------------------------------------

class Exception : public std::exception {
public:
    explicit Exception(const AnsiString& message) : Message(message) {}
    virtual ~Exception() = default;
    const char* what() const noexcept override { return Message.c_str(); }
    // Name of the exception class as the platform reports it.
    virtual const char* ClassName() const { return "Exception"; }
    AnsiString Message;
};

#define PLATFORM_EXCEPTION(Name, Base)                                   \
    class Name : public Base {                                           \
    public:                                                              \
        using Base::Base;                                                \
        const char* ClassName() const override { return #Name; }         \
    }

PLATFORM_EXCEPTION(EConvertError, Exception);
PLATFORM_EXCEPTION(ERangeError, Exception);
PLATFORM_EXCEPTION(EListError, Exception);
PLATFORM_EXCEPTION(EStringListError, Exception);
PLATFORM_EXCEPTION(EStreamError, Exception);
PLATFORM_EXCEPTION(EFOpenError, EStreamError);
PLATFORM_EXCEPTION(EFCreateError, EStreamError);
PLATFORM_EXCEPTION(EReadError, EStreamError);
PLATFORM_EXCEPTION(EWriteError, EStreamError);
PLATFORM_EXCEPTION(EOutOfResources, Exception);
PLATFORM_EXCEPTION(EInvalidOperation, Exception);
PLATFORM_EXCEPTION(EAbort, Exception);

// The message of the exception being handled; call it only inside a catch
// block. Any std::exception gives its what(), anything else an empty text.
AnsiString CaughtExceptionMessage();

// ---- formatting and conversions -----------------------------------------

namespace platform_detail {
AnsiString FormatV(const char* format, ...);
inline const char* FormatArg(const AnsiString& s) { return s.c_str(); }
inline const char* FormatArg(const std::string& s) { return s.c_str(); }
template <class T>
inline const T& FormatArg(const T& value) { return value; }
}  // namespace platform_detail

template <class... Args>
AnsiString AnsiString::Format(const char* format, const Args&... args)
{
    return platform_detail::FormatV(format, platform_detail::FormatArg(args)...);
}

template <class... Args>
AnsiString Format(const char* format, const Args&... args)
{
    return AnsiString::Format(format, args...);
}

AnsiString IntToStr(long long value);
AnsiString IntToHex(long long value, int digits);
// Decimal with an optional sign, or hexadecimal after "$" or "0x"; blanks
// around the number are allowed. Raises EConvertError
// "'%s' is not a valid integer value" for anything else or an overflow.
int StrToInt(const AnsiString& text);
int StrToIntDef(const AnsiString& text, int fallback);
bool TryStrToInt(const AnsiString& text, int& value);

// Trim removes bytes up to and including the blank (control characters too).
AnsiString Trim(const AnsiString& s);
AnsiString TrimLeft(const AnsiString& s);
AnsiString TrimRight(const AnsiString& s);
// ASCII letters only: GBK bytes are left as they are.
AnsiString UpperCase(const AnsiString& s);
AnsiString LowerCase(const AnsiString& s);
int CompareText(const AnsiString& a, const AnsiString& b);
bool SameText(const AnsiString& a, const AnsiString& b);
AnsiString StringOfChar(char c, int count);

// True when the byte opens a two-byte GBK character.
inline bool IsGbkLeadByte(unsigned char c) { return c >= 0x81 && c <= 0xFE; }
// 1-based index of the last byte of s that is one of delimiters and is not
// the second half of a two-byte character; 0 when there is none.
int LastDelimiter(const AnsiString& delimiters, const AnsiString& s);

AnsiString ExtractFileName(const AnsiString& path);
AnsiString ExtractFilePath(const AnsiString& path);
AnsiString ExtractFileExt(const AnsiString& path);
AnsiString ChangeFileExt(const AnsiString& path, const AnsiString& extension);
bool FileExists(const AnsiString& path);

// Opens a file by a GBK path; the caller closes it. nullptr on failure.
std::FILE* OpenFileGbk(const AnsiString& path, const char* mode);

#ifdef _WIN32
// The Win32 boundary: GBK (code page 936) to UTF-16 and back, so that the
// program's texts show right whatever the system's ANSI code page is.
std::wstring GbkToWide(const AnsiString& s);
AnsiString WideToGbk(const std::wstring& s);
AnsiString WideToGbk(const wchar_t* s);
#endif
