// The parameter file: the export text of the module's parameter set, stored
// as it is, byte for byte (bare LF line ends, no final line end, no
// byte-order mark). Free of windows.h.
#pragma once

#include "SysUtils.h"

// Creates or replaces fileName with exactly text. Raises the platform's
// EFCreateError "Cannot create file %s", or EWriteError when the bytes do
// not all reach the file.
void WriteParamFile(const AnsiString& fileName, const AnsiString& text);

// The file's bytes as stored, line ends unchanged. Raises the platform's
// EFOpenError "Cannot open file %s".
AnsiString ReadParamFile(const AnsiString& fileName);

// The text the parser reads from a file's bytes: every line break (LF, CR
// or CR LF) as a bare LF, as this program writes them. The parser ends
// the serial heartbeat data and the WIFI password at an LF, so a CR before
// it would stay in the value and reach the module with the next write.
AnsiString ParamFileText(const AnsiString& bytes);
