// The clipboard unit of the class library: the clipboard's text as the
// program's GBK text. It crosses the system as wide text, so it reads and
// writes right on any system locale.
//
// Threads: the user-interface thread.
#pragma once

#include "Classes.h"

class TClipboard : public TPersistent {
    PLATFORM_CLASS(TClipboard, TPersistent)
public:
    // True when the clipboard holds text (in any of the system's forms).
    bool HasText() const;
    // The text; empty when the clipboard holds none or cannot be opened.
    AnsiString AsText() const;
    // Replaces the clipboard's content by text; raises EClipboardException
    // "Cannot open clipboard" when another program keeps it open.
    void SetAsText(const AnsiString& text);
};

PLATFORM_EXCEPTION(EClipboardException, Exception);

// The program's one clipboard object.
TClipboard* Clipboard();
