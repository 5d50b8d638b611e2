// The send box's hexadecimal form: two hexadecimal digits per byte, no
// separators. Ticking the box's "HEX" turns its text into this form,
// unticking turns it back, and a send in hex mode decodes it into the bytes
// that go to the port. Free of windows.h.
#pragma once

#include "SysUtils.h"

// Raised for a pair that is not two hexadecimal digits; its message names
// the pair and where it stands, for the user who typed it.
class EHexPairError : public EConvertError {
public:
    EHexPairError(int position, const AnsiString& pair);
    const char* ClassName() const override { return "EHexPairError"; }
    int Position;     // 1-based, of the pair's first character
    AnsiString Pair;  // the two characters as typed
};

// Each byte as two upper-case digits of its unsigned value ("%02X"):
// "AT" gives "4154", the byte 0xC4 gives "C4".
AnsiString HexPairs(const AnsiString& bytes);

// The bytes of the pairs of text, zero bytes included. Digits may be upper
// or lower case; an odd last character is ignored. Raises EHexPairError for
// the first pair that is not two hexadecimal digits.
AnsiString DecodeHexPairs(const AnsiString& text);
