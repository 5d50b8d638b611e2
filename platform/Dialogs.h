// The dialogs unit of the class library: the file dialogs, message boxes
// and message dialogs. Every modal system dialog of the layer goes through
// one replaceable service, so that a test can answer it without a window.
//
// Threads: the user-interface thread.
#pragma once

#include "Controls.h"

#include <string>

class TOpenDialog;

// Shows the system's modal dialogs. The default one calls MessageBoxW and
// the common file dialogs; a test installs its own.
class TDialogService {
public:
    virtual ~TDialogService() = default;
    // Answers IDOK, IDCANCEL, IDYES, ... as MessageBox does.
    virtual int MessageBox(HWND owner, const AnsiString& text, const AnsiString& caption, UINT flags);
    // Runs the open (save false) or save dialog for dialog's settings; on
    // OK stores the chosen file in dialog.FileName and answers true.
    virtual bool FileDialog(TOpenDialog& dialog, HWND owner, bool save);
};

// The service in use.
TDialogService& DialogService();
// Installs a service (nullptr: the system's own); returns the one it
// replaces. The caller keeps ownership.
TDialogService* SetDialogService(TDialogService* service);

enum TOpenOption {
    ofReadOnly, ofOverwritePrompt, ofHideReadOnly, ofNoChangeDir, ofShowHelp, ofNoValidate, ofAllowMultiSelect,
    ofExtensionDifferent, ofPathMustExist, ofFileMustExist, ofCreatePrompt, ofShareAware, ofNoReadOnlyReturn,
    ofNoTestFileCreate, ofNoNetworkButton, ofNoLongNames, ofOldStyleDialog, ofNoDereferenceLinks,
    ofEnableIncludeNotify, ofEnableSizing, ofDontAddToRecent, ofForceShowHidden,
};
using TOpenOptions = Set<TOpenOption>;

class TOpenDialog : public TComponent {
    PLATFORM_CLASS(TOpenDialog, TComponent)
public:
    explicit TOpenDialog(TComponent* owner);

    // "description|pattern|description|pattern..."
    AnsiString Filter() const { return filter_; }
    void SetFilter(const AnsiString& value) { filter_ = value; }
    int FilterIndex() const { return filterIndex_; }
    void SetFilterIndex(int value) { filterIndex_ = value; }
    // Added to a name typed without extension; a leading "." is allowed.
    AnsiString DefaultExt() const { return defaultExt_; }
    void SetDefaultExt(const AnsiString& value) { defaultExt_ = value; }
    AnsiString FileName() const { return fileName_; }
    void SetFileName(const AnsiString& value) { fileName_ = value; }
    AnsiString InitialDir() const { return initialDir_; }
    void SetInitialDir(const AnsiString& value) { initialDir_ = value; }
    AnsiString Title() const { return title_; }
    void SetTitle(const AnsiString& value) { title_ = value; }
    TOpenOptions Options() const { return options_; }
    void SetOptions(TOpenOptions value) { options_ = value; }

    // Shows the dialog, owned by the active window; true when the user chose
    // a file.
    virtual bool Execute();
    // The same, owned by owner, which is disabled while the dialog is up.
    bool Execute(HWND owner);

    // The system dialog's description of these settings.
    std::wstring FilterText() const;
    DWORD Flags() const;

    static void Publish(TClassBuilder<TOpenDialog>& c);

protected:
    virtual bool IsSave() const { return false; }

private:
    AnsiString filter_;
    int filterIndex_ = 1;
    AnsiString defaultExt_;
    AnsiString fileName_;
    AnsiString initialDir_;
    AnsiString title_;
    TOpenOptions options_{ofHideReadOnly, ofEnableSizing};
};

class TSaveDialog : public TOpenDialog {
    PLATFORM_CLASS(TSaveDialog, TOpenDialog)
public:
    explicit TSaveDialog(TComponent* owner);

protected:
    bool IsSave() const override { return true; }
};

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
enum TMsgDlgBtn { mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore };
using TMsgDlgButtons = Set<TMsgDlgBtn>;

// A message box of the type's icon (none for mtCustom) with the chosen
// buttons; the caption is the type's word, the application's title for
// mtCustom. Answers mrOk, mrCancel, mrYes, ...
int MessageDlg(const AnsiString& message, TMsgDlgType type, TMsgDlgButtons buttons, int helpContext);
// An OK box with the application's title.
void ShowMessage(const AnsiString& message);

void RegisterDialogsClasses();
