// The skin's INI text held in memory: sections, strings, integers and flags
// by section and key, with the skin's own rules for lines, comments, case
// and empty values (not the platform's INI file rules).
//
// Threads: used on the user-interface thread while a skin loads.
#pragma once

#include <string>
#include <unordered_map>

#include "Classes.h"

class TQuickIni : public TObject {
    PLATFORM_CLASS(TQuickIni, TObject)
public:
    // Reads from the stream's position to its end; nullptr does nothing.
    void LoadFromStream(TStream* stream);

    // Section names in file order, as written, without their brackets.
    void ReadSections(TStrings& list) const;
    // The first line of the section with the key gives the value; an empty
    // value, a missing key or section all give the default.
    AnsiString ReadString(const AnsiString& section, const AnsiString& key, const AnsiString& fallback) const;
    // Decimal, "$" or "0x" hexadecimal; anything else gives the default.
    int ReadInteger(const AnsiString& section, const AnsiString& key, int fallback) const;
    bool ReadBool(const AnsiString& section, const AnsiString& key, bool fallback) const;

    // Index in the kept lines of the section's header, or -1.
    int GetSectionIndex(const AnsiString& section) const;
    static bool IsSection(const AnsiString& line);
    // The lower-cased key of a "key=value" line; empty without "=".
    static AnsiString GetName(const AnsiString& line);
    // The trimmed value when the line's key is `key`, else empty.
    static AnsiString GetValue(const AnsiString& line, const AnsiString& key);

private:
    // Every kept line, trimmed; never empty, never a comment.
    TStringList lines_;
    // Header texts with their brackets, in text order.
    TStringList sections_;
    // Index in lines_ of the first header of each upper-cased header text:
    // a skin's loader asks hundreds of times, and a damaged skin may hold
    // many thousands of sections.
    std::unordered_map<std::string, int> sectionLines_;
};
