// What the validating edit lets in: the decision, for one typed key or a
// pasted text, of what reaches the edit's text. Free of windows.h, so it is
// also built natively with sanitizers and fuzzed.
//
// Text is GBK. A character is one byte, or a lead byte and its trail byte,
// taken or refused whole. Positions and lengths count characters, as the
// edit window's selection does.
//
// Threads: any; nothing is shared.
#pragma once

#include "SysUtils.h"

#include <vector>

enum TValidateType : unsigned char {
    vtNone,       // everything
    vtCustom,     // the characters and ranges of a validation string
    vtInteger,    // digits with a leading minus sign
    vtIntegerPs,  // digits only
    vtFloat,      // as vtInteger, with one decimal point
    vtFloatPs,    // digits and one decimal point
    vtHex,        // hexadecimal digits in either case
    vtHexUp,      // hexadecimal digits, letters made upper case
    vtHexLo,      // hexadecimal digits, letters made lower case
};

// The edit as the filter sees it.
struct TEditContent {
    AnsiString Text;
    int SelStart = 0;
    int SelLength = 0;
};

// The characters of a GBK text; a lead byte without a trail byte after it
// stands alone.
std::vector<AnsiString> GbkCharacters(const AnsiString& text);

// The key as it goes into the edit (hex letters case-converted), or an
// empty text when the key is refused. key is one character; control keys
// (codes 0 to 31) always pass, half a double-byte character never (unless
// the type is vtNone, which lets everything through).
AnsiString FilterKey(TValidateType type, const AnsiString& validateString, const TEditContent& content,
                     const AnsiString& key);

// What a paste inserts in place of the selection: the pasted characters
// judged one by one against the text as it grows, control codes (0 to 31)
// and lead bytes without their trail byte dropped.
AnsiString FilterPaste(TValidateType type, const AnsiString& validateString, const TEditContent& content,
                       const AnsiString& pasted);

// content with inserted in place of its selection and the caret after it.
TEditContent ReplaceSelection(const TEditContent& content, const AnsiString& inserted);
