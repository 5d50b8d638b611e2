// The serial library's about box: the component's name, the library
// version, the library's author with home-page and e-mail links, and the
// running Windows version as the registry describes it.
//
// Threads: the user-interface thread.
#pragma once

#include "ExtCtrls.h"
#include "Forms.h"
#include "StdCtrls.h"
#include "TamrikComm.h"

namespace TamrikComm {

// Makes a control of a dialog built in code: owned by form, shown on
// parent, named and placed.
template <class T>
T* NewDialogControl(TForm* form, TWinControl* parent, const char* name, int left, int top, int width, int height)
{
    T* control = new T(form);
    control->SetName(name);
    control->SetParent(parent);
    control->SetBounds(left, top, width, height);
    return control;
}

// A text table of the library in its three languages, picked by the
// locale of the thread that makes it.
class TLanguageTexts {
public:
    TLanguageTexts(const wchar_t* const* simplified, const wchar_t* const* traditional,
                   const wchar_t* const* english, int count);
    // Text i in the program's code page; empty outside the table.
    AnsiString fGetMsg(int i) const;

private:
    TTamrikCommLanguage language_;
    const wchar_t* const* table_;
    int count_;
};

// The look both dialogs of the library share: a fixed frame with only the
// system menu, centred on the main form, Tahoma 8 pt, the given client size.
void SetUpDialogForm(TForm* form, int clientWidth, int clientHeight);

// What the registry says of the running Windows; a value that could not be
// read is empty, and CSDBuildNumber is only read beside a CSDVersion.
struct TOSVersionValues {
    AnsiString ProductName;
    AnsiString CurrentVersion;
    AnsiString CurrentBuildNumber;
    AnsiString CSDVersion;
    AnsiString CSDBuildNumber;
};

// Reads the values from HKEY_LOCAL_MACHINE.
TOSVersionValues ReadOSVersionValues();
// "Product Version.Build[, Service pack Build]"; "Windows" stands in for an
// empty product name.
AnsiString OSVersionLine(const TOSVersionValues& values);

class TForm_DOVore64_About : public TForm {
    PLATFORM_CLASS(TForm_DOVore64_About, TForm)
public:
    // The texts of the about box in the language of the thread's locale.
    class TMsgStrings : public TLanguageTexts {
    public:
        enum { Count = 12 };
        TMsgStrings();
    };

    TForm_DOVore64_About(TComponent* owner, const AnsiString& productName);

    void LabelUrlMouseEnter(TObject* Sender);
    void LabelUrlMouseLeave(TObject* Sender);
    void LabelHomepageClick(TObject* Sender);
    void LabelEmailClick(TObject* Sender);
    void BnOKClick(TObject* Sender);
    void ShowSysInfo();

    TImage* Image1;
    TLabel* LabelCaption;
    TLabel* LabelVersion;
    TLabel* LabelCo;
    TLabel* LabelHomepage;
    TLabel* LabelEmail;
    TBevel* Bevel1;
    TLabel* LabelOSVer;
    TBitBtn* BnOK;

private:
    void CreateControls();
    void OpenLink(const AnsiString& target);

    TMsgStrings texts_;
};

}  // namespace TamrikComm
