// The dialog service and the file and message dialogs that use it.
#include "Dialogs.h"

#include "Forms.h"

#include <commdlg.h>

#include <vector>

namespace {

// The built-in service, made on first use and kept for the program's life; DialogService falls
// back to it whenever no other service is installed.
TDialogService& SystemService()
{
    static TDialogService service;
    return service;
}

// The installed service, or nullptr; SetDialogService sets and clears it, and nothing in this file
// deletes what it points to.
TDialogService* current = nullptr;

// The owner for dialogs shown without one: the thread's active window, else the application's
// handle when an Application exists, else nullptr, which leaves the box unowned.
HWND DialogOwner()
{
    HWND active = GetActiveWindow();
    return active ? active : (Application ? Application->Handle() : nullptr);
}

}  // namespace

int TDialogService::MessageBox(HWND owner, const AnsiString& text, const AnsiString& caption, UINT flags)
{
    // Text and caption are converted from GBK to UTF-16 for the wide API; the answer is
    // MessageBoxW's own (IDOK, IDYES, ...).
    return ::MessageBoxW(owner, GbkToWide(text).c_str(), GbkToWide(caption).c_str(), flags);
}

bool TDialogService::FileDialog(TOpenDialog& dialog, HWND owner, bool save)
{
    std::wstring filter = dialog.FilterText();
    // 32768 wide characters, all zero: the dialog writes the chosen path here, and the zero fill
    // also terminates the initial name copied in below.
    std::vector<wchar_t> file(32768, L'\0');
    std::wstring initial = GbkToWide(dialog.FileName());
    // At most size - 1 characters are copied, so the last slot stays L'\0' even when FileName is
    // longer than the buffer.
    initial.copy(file.data(), std::min(initial.size(), file.size() - 1));
    AnsiString ext = dialog.DefaultExt();
    // AnsiString indexes from 1: ".txt" becomes "txt", since lpstrDefExt takes the extension
    // without its dot.
    if (ext.Length() > 0 && ext[1] == '.')
        ext = ext.SubString(2, ext.Length() - 1);
    std::wstring defaultExt = GbkToWide(ext);
    std::wstring initialDir = GbkToWide(dialog.InitialDir());
    std::wstring title = GbkToWide(dialog.Title());

    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof(ofn);
    ofn.hwndOwner = owner;
    // Empty settings go as nullptr so the dialog uses its own defaults rather than an empty
    // filter, folder or title.
    ofn.lpstrFilter = filter.empty() ? nullptr : filter.c_str();
    ofn.nFilterIndex = static_cast<DWORD>(dialog.FilterIndex());
    ofn.lpstrFile = file.data();
    ofn.nMaxFile = static_cast<DWORD>(file.size());
    ofn.lpstrInitialDir = initialDir.empty() ? nullptr : initialDir.c_str();
    ofn.lpstrTitle = title.empty() ? nullptr : title.c_str();
    ofn.lpstrDefExt = defaultExt.empty() ? nullptr : defaultExt.c_str();
    ofn.Flags = dialog.Flags();
    // A cancel and a failure both answer false and leave FileName and FilterIndex as they were.
    BOOL ok = save ? GetSaveFileNameW(&ofn) : GetOpenFileNameW(&ofn);
    if (!ok)
        return false;
    // The buffer is read up to its first zero and converted back to GBK.
    dialog.SetFileName(WideToGbk(file.data()));
    // The user may have switched filters; the 1-based index of the one in use comes back.
    dialog.SetFilterIndex(static_cast<int>(ofn.nFilterIndex));
    return true;
}

// With nothing installed, or after SetDialogService(nullptr), the system service answers.
TDialogService& DialogService() { return current ? *current : SystemService(); }

TDialogService* SetDialogService(TDialogService* service)
{
    // Returning the previous service lets a test put it back afterwards.
    TDialogService* previous = current;
    current = service;
    return previous;
}

// ---- file dialogs ------------------------------------------------------------------

PLATFORM_CLASS_INFO(TOpenDialog, TComponent)

void TOpenDialog::Publish(TClassBuilder<TOpenDialog>& c)
{
    c.Property("Filter", &TOpenDialog::Filter, &TOpenDialog::SetFilter);
    c.Property("FilterIndex", &TOpenDialog::FilterIndex, &TOpenDialog::SetFilterIndex);
    c.Property("DefaultExt", &TOpenDialog::DefaultExt, &TOpenDialog::SetDefaultExt);
    c.Property("FileName", &TOpenDialog::FileName, &TOpenDialog::SetFileName);
    c.Property("InitialDir", &TOpenDialog::InitialDir, &TOpenDialog::SetInitialDir);
    c.Property("Title", &TOpenDialog::Title, &TOpenDialog::SetTitle);
    // The names are listed in the same order as the TOpenOption enumerators, so a name's position
    // matches its enumerator's value in the bit set.
    c.SetProperty("Options", "TOpenOptions",
                  {"ofReadOnly", "ofOverwritePrompt", "ofHideReadOnly", "ofNoChangeDir", "ofShowHelp", "ofNoValidate",
                   "ofAllowMultiSelect", "ofExtensionDifferent", "ofPathMustExist", "ofFileMustExist", "ofCreatePrompt",
                   "ofShareAware", "ofNoReadOnlyReturn", "ofNoTestFileCreate", "ofNoNetworkButton", "ofNoLongNames",
                   "ofOldStyleDialog", "ofNoDereferenceLinks", "ofEnableIncludeNotify", "ofEnableSizing",
                   "ofDontAddToRecent", "ofForceShowHidden"},
                  [](TOpenDialog* d) { return d->Options().Bits(); },
                  [](TOpenDialog* d, std::uint64_t bits) { d->SetOptions(TOpenOptions::FromBits(bits)); });
}

TOpenDialog::TOpenDialog(TComponent* owner) : TComponent(owner) {}

std::wstring TOpenDialog::FilterText() const
{
    // "Text|*.txt|All|*.*" becomes "Text\0*.txt\0All\0*.*\0\0": each bar turns into a zero, and
    // the pushed zero plus the string's own terminator end the list with the double zero the API
    // requires.
    std::wstring text = GbkToWide(filter_);
    if (text.empty())
        return text;
    for (wchar_t& c : text)
        if (c == L'|')
            c = L'\0';
    text.push_back(L'\0');
    return text;
}

DWORD TOpenDialog::Flags() const
{
    // Options with no entry here (ofShowHelp, ofExtensionDifferent, ofNoLongNames,
    // ofOldStyleDialog, ofEnableIncludeNotify) add no flag.
    static const std::pair<TOpenOption, DWORD> map[] = {
        {ofReadOnly, OFN_READONLY}, {ofOverwritePrompt, OFN_OVERWRITEPROMPT}, {ofHideReadOnly, OFN_HIDEREADONLY},
        {ofNoChangeDir, OFN_NOCHANGEDIR}, {ofNoValidate, OFN_NOVALIDATE}, {ofAllowMultiSelect, OFN_ALLOWMULTISELECT},
        {ofPathMustExist, OFN_PATHMUSTEXIST}, {ofFileMustExist, OFN_FILEMUSTEXIST}, {ofCreatePrompt, OFN_CREATEPROMPT},
        {ofShareAware, OFN_SHAREAWARE}, {ofNoReadOnlyReturn, OFN_NOREADONLYRETURN}, {ofNoTestFileCreate, OFN_NOTESTFILECREATE},
        {ofNoNetworkButton, OFN_NONETWORKBUTTON}, {ofNoDereferenceLinks, OFN_NODEREFERENCELINKS},
        {ofEnableSizing, OFN_ENABLESIZING}, {ofDontAddToRecent, OFN_DONTADDTORECENT}, {ofForceShowHidden, OFN_FORCESHOWHIDDEN},
    };
    // OFN_EXPLORER is set whatever the options; with the default options the result is
    // OFN_EXPLORER | OFN_HIDEREADONLY | OFN_ENABLESIZING.
    DWORD flags = OFN_EXPLORER;
    for (const auto& [option, flag] : map)
        if (options_.Contains(option))
            flags |= flag;
    return flags;
}

bool TOpenDialog::Execute() { return Execute(DialogOwner()); }
// IsSave is virtual: TSaveDialog answers true, so the same path runs GetSaveFileNameW for it.
bool TOpenDialog::Execute(HWND owner) { return DialogService().FileDialog(*this, owner, IsSave()); }

PLATFORM_CLASS_INFO(TSaveDialog, TOpenDialog)

TSaveDialog::TSaveDialog(TComponent* owner) : TOpenDialog(owner) {}

// ---- message dialogs ------------------------------------------------------------------

int MessageDlg(const AnsiString& message, TMsgDlgType type, TMsgDlgButtons buttons, int)
{
    // Both arrays are indexed by TMsgDlgType and so must follow its order; mtCustom, the last, has
    // an empty caption and no icon.
    static const char* const captions[] = {"Warning", "Error", "Information", "Confirm", ""};
    static const UINT icons[] = {MB_ICONWARNING, MB_ICONERROR, MB_ICONINFORMATION, MB_ICONQUESTION, 0};
    UINT flags = icons[type];
    // Buttons map to the nearest MessageBox layout, checked in this order: Yes and No (three
    // buttons with Cancel), Abort, Retry, Cancel, else OK alone; {mbOK, mbCancel} gives
    // MB_OKCANCEL, {mbIgnore} gives MB_OK.
    if (buttons.Contains(mbYes) && buttons.Contains(mbNo))
        flags |= buttons.Contains(mbCancel) ? MB_YESNOCANCEL : MB_YESNO;
    else if (buttons.Contains(mbAbort))
        flags |= MB_ABORTRETRYIGNORE;
    else if (buttons.Contains(mbRetry))
        flags |= MB_RETRYCANCEL;
    else if (buttons.Contains(mbCancel))
        flags |= MB_OKCANCEL;
    else
        flags |= MB_OK;
    // With no Application an mtCustom box has an empty caption.
    AnsiString caption = type == mtCustom ? (Application ? Application->Title() : AnsiString()) : AnsiString(captions[type]);
    return DialogService().MessageBox(DialogOwner(), message, caption, flags);
}

void ShowMessage(const AnsiString& message)
{
    // The answer is dropped: an OK box only informs.
    DialogService().MessageBox(DialogOwner(), message, Application ? Application->Title() : AnsiString(), MB_OK);
}

void RegisterDialogsClasses()
{
    RegisterClass(TOpenDialog::StaticClassInfo());
    RegisterClass(TSaveDialog::StaticClassInfo());
}
