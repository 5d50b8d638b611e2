/*
 * Builds the library's About dialog entirely in code. CreateControls places and wires the image,
 * labels, bevel and button; the constructor then styles them, fills their captions from a text
 * table chosen by language, and finally writes a line describing the running Windows version.
 * TLanguageTexts picks one of three parallel string tables once, at construction, and hands out
 * entries by index. The homepage and mail labels act as links: hovering changes their look, and a
 * click opens the stored target through the shell. The version line is joined by OSVersionLine
 * from values read under the NT CurrentVersion registry key.
 */
#include "UnitKVCommDeviceAbout.h"

#include <shellapi.h>

namespace TamrikComm {

namespace {

// The project's own author line and links, the same in every language.
const wchar_t kAuthor[] = L"Q740-WNX configurator project, serial library team";
const wchar_t kHomepage[] = L"https://example.org/q740-wnx/serial/";
const wchar_t kEmail[] = L"serial-library@example.org";
const wchar_t kMailLink[] = L"mailto:serial-library@example.org";

// The three tables keep the same order, so one index names the same text in each. The shared
// author and link entries sit at the same positions in all three.
const wchar_t* const kSimplified[TForm_DOVore64_About::TMsgStrings::Count] = {
    L"关于 ", L"……", L"用户:", L"单位:", L"版本: 1.5.0.6", kAuthor, kHomepage, kEmail, kMailLink,
    L"确定", L"设置(&S)...", L"关于(&A)...",
};
const wchar_t* const kTraditional[TForm_DOVore64_About::TMsgStrings::Count] = {
    L"關於 ", L"……", L"用戶:", L"單位:", L"版本: 1.5.0.6", kAuthor, kHomepage, kEmail, kMailLink,
    L"確定", L"設置(&S)...", L"關於(&A)...",
};
const wchar_t* const kEnglish[TForm_DOVore64_About::TMsgStrings::Count] = {
    L"About ", L"...", L"User:", L"Orgn:", L"Version: 1.5.0.6", kAuthor, kHomepage, kEmail, kMailLink,
    L"OK", L"&Settings...", L"&About...",
};

// These are the positions this form reads from the tables. The window caption is prefix + product
// name + suffix.
enum { txCaptionPrefix = 0, txCaptionSuffix = 1, txVersion = 4, txAuthor = 5, txHomepage = 6, txEmail = 7,
       txMailLink = 8, txOK = 9 };

// Closes the registry key it holds.
class TRegKey {
public:
    // A key that fails to open is kept as nullptr, which makes every later ReadString return
    // false.
    TRegKey(HKEY root, const wchar_t* path)
    {
        if (RegOpenKeyExW(root, path, 0, KEY_READ, &key_) != ERROR_SUCCESS)
            key_ = nullptr;
    }
    ~TRegKey()
    {
        if (key_)
            RegCloseKey(key_);
    }
    TRegKey(const TRegKey&) = delete;
    TRegKey& operator=(const TRegKey&) = delete;

    // A string value of at most 256 bytes; false when absent or unreadable.
    bool ReadString(const wchar_t* name, AnsiString& value) const
    {
        if (!key_)
            return false;
        wchar_t buffer[128 + 1] = {};
        DWORD type = 0;
        // The byte count offered stops one character short of the buffer, at 128 characters or 256
        // bytes, so the last slot stays zero. A longer value makes the query fail, and ReadString
        // returns false.
        DWORD size = sizeof(buffer) - sizeof(wchar_t);
        if (RegQueryValueExW(key_, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) != ERROR_SUCCESS)
            return false;
        if (type != REG_SZ && type != REG_EXPAND_SZ)
            return false;
        // A stored string need not end in a terminator; the extra slot
        // left untouched above gives it one.
        value = WideToGbk(buffer);
        return true;
    }

private:
    HKEY key_ = nullptr;
};

// The library's picture: a nine-pin serial plug, drawn so that no image
// file is needed.
void DrawLibraryIcon(TBitmap* bitmap)
{
    // Fuchsia fills the whole 32 by 32 square first. The plug itself does not use that colour, so
    // the background stays distinct when Image1 is drawn transparent.
    bitmap->SetSize(32, 32);
    TCanvas* c = bitmap->Canvas();
    c->Brush()->SetColor(clFuchsia);
    c->FillRect(Rect(0, 0, 32, 32));
    c->Pen()->SetColor(clNavy);
    c->Brush()->SetColor(clSilver);
    // Draws the silver body, outlined in navy, from x 1 to 31 and y 8 to 24, with rounded corners.
    c->RoundRect(1, 8, 31, 24, 6, 6);
    c->Brush()->SetColor(clNavy);
    // The upper row has five pins 5 pixels apart at y 12 to 14: i = 0 gives x 5 to 7 and i = 4
    // gives x 25 to 27. The lower row of four is shifted 3 pixels right, at y 18 to 20.
    for (int i = 0; i < 5; ++i)
        c->Rectangle(5 + 5 * i, 12, 7 + 5 * i, 14);
    for (int i = 0; i < 4; ++i)
        c->Rectangle(8 + 5 * i, 18, 10 + 5 * i, 20);
}

}  // namespace

void SetUpDialogForm(TForm* form, int clientWidth, int clientHeight)
{
    // Makes a fixed-size dialog with only the system menu, centred on the main form, in Tahoma 8,
    // with the given client area.
    form->SetBorderStyle(bsSingle);
    form->SetBorderIcons({biSystemMenu});
    form->SetPosition(poMainFormCenter);
    form->Font()->SetName("Tahoma");
    form->Font()->SetSize(8);
    form->SetClientSize(clientWidth, clientHeight);
}

TOSVersionValues ReadOSVersionValues()
{
    // Every x86-64 Windows is of the NT family, whose key this is.
    TRegKey key(HKEY_LOCAL_MACHINE, L"Software\\Microsoft\\Windows NT\\CurrentVersion");
    TOSVersionValues v;
    // A value that is missing or unreadable leaves its field as TOSVersionValues made it.
    key.ReadString(L"ProductName", v.ProductName);
    key.ReadString(L"CurrentVersion", v.CurrentVersion);
    key.ReadString(L"CurrentBuildNumber", v.CurrentBuildNumber);
    // The service pack's build number is read only when a service pack name was found.
    if (key.ReadString(L"CSDVersion", v.CSDVersion))
        key.ReadString(L"CSDBuildNumber", v.CSDBuildNumber);
    return v;
}

AnsiString OSVersionLine(const TOSVersionValues& v)
{
    // With ProductName empty, CurrentVersion 6.3, CurrentBuildNumber 9600 and no service pack, the
    // result is Windows 6.3.9600. A CSDVersion of Service Pack 1 with build 1130 appends ",
    // Service Pack 1 1130". A build number that is only spaces is not appended.
    AnsiString csd = v.CSDVersion;
    if (!Trim(v.CSDBuildNumber).IsEmpty())
        csd = csd + " " + v.CSDBuildNumber;
    AnsiString line = v.ProductName.IsEmpty() ? AnsiString("Windows") : v.ProductName;
    line = line + " " + v.CurrentVersion + "." + v.CurrentBuildNumber;
    if (!Trim(csd).IsEmpty())
        line = line + ", " + csd;
    return line;
}

// ---- texts ------------------------------------------------------------------------

TLanguageTexts::TLanguageTexts(const wchar_t* const* simplified, const wchar_t* const* traditional,
                               const wchar_t* const* english, int count)
    : count_(count)
{
    // The language is read once here, so a later change of language does not affect an object
    // already made. Any language other than the two Chinese ones gets English.
    switch (language_.fGetLanguage()) {
    case TTamrikCommLanguage::lgSimplifiedChinese: table_ = simplified; break;
    case TTamrikCommLanguage::lgTraditionalChinese: table_ = traditional; break;
    default: table_ = english; break;
    }
}

AnsiString TLanguageTexts::fGetMsg(int i) const
{
    // An index outside 0 to count - 1, such as i = count, gives an empty string instead of reading
    // past the table.
    return i >= 0 && i < count_ ? WideToGbk(table_[i]) : AnsiString();
}

TForm_DOVore64_About::TMsgStrings::TMsgStrings() : TLanguageTexts(kSimplified, kTraditional, kEnglish, Count) {}

// ---- form -------------------------------------------------------------------------

PLATFORM_CLASS_INFO(TForm_DOVore64_About, TForm)

TForm_DOVore64_About::TForm_DOVore64_About(TComponent* owner, const AnsiString& productName) : TForm(owner)
{
    // The controls must exist before any of the lines below touch them.
    CreateControls();

    // The caption label stops following the form's font, so its size can be raised to 11 without
    // changing the other controls.
    LabelCaption->SetParentFont(false);
    LabelCaption->Font()->SetSize(11);
    // This blue, unstyled look must match what LabelUrlMouseLeave restores.
    for (TLabel* link : {LabelHomepage, LabelEmail}) {
        link->Font()->SetColor(clBlue);
        link->Font()->SetStyle({});
    }

    // Replaces the fixed caption that CreateControls set.
    SetCaption(texts_.fGetMsg(txCaptionPrefix) + productName + texts_.fGetMsg(txCaptionSuffix));
    LabelCaption->SetCaption(productName);

    LabelVersion->SetCaption(texts_.fGetMsg(txVersion));
    // Runs after the caption is set, so the label's width for that text is used and its right edge
    // stays at x 270.
    LabelVersion->SetLeft(270 - LabelVersion->Width());
    LabelCo->SetCaption(texts_.fGetMsg(txAuthor));
    LabelHomepage->SetCaption(texts_.fGetMsg(txHomepage));
    LabelHomepage->SetHint(texts_.fGetMsg(txHomepage));
    LabelEmail->SetCaption(texts_.fGetMsg(txEmail));
    // The mail label shows the plain address, but its hint and click use the mailto link, which
    // the shell hands to the mail program.
    LabelEmail->SetHint(texts_.fGetMsg(txMailLink));
    BnOK->SetCaption(texts_.fGetMsg(txOK));

    ShowSysInfo();
}

void TForm_DOVore64_About::CreateControls()
{
    // Sets a 278 by 132 client area. The bevel at y 80 separates the product lines above from the
    // OS line and OK button below.
    SetUpDialogForm(this, 278, 132);
    SetCaption("TDOVore64 About...");

    Image1 = NewDialogControl<TImage>(this, this, "Image1", 16, 32, 32, 32);
    Image1->SetAutoSize(true);
    Image1->SetTransparent(true);
    DrawLibraryIcon(Image1->Picture()->Bitmap());

    LabelCaption = NewDialogControl<TLabel>(this, this, "LabelCaption", 72, 8, 0, 0);
    LabelVersion = NewDialogControl<TLabel>(this, this, "LabelVersion", 270, 11, 0, 0);
    LabelVersion->SetAlignment(taRightJustify);
    LabelCo = NewDialogControl<TLabel>(this, this, "LabelCo", 80, 32, 0, 0);
    LabelHomepage = NewDialogControl<TLabel>(this, this, "LabelHomepage", 80, 46, 0, 0);
    LabelEmail = NewDialogControl<TLabel>(this, this, "LabelEmail", 80, 60, 0, 0);
    for (TLabel* link : {LabelHomepage, LabelEmail}) {
        link->SetCursor(crHandPoint);
        link->SetShowHint(true);
        // Both links share one pair of hover handlers, which find their label through Sender.
        link->OnMouseEnter = TNotifyEvent(this, &TForm_DOVore64_About::LabelUrlMouseEnter);
        link->OnMouseLeave = TNotifyEvent(this, &TForm_DOVore64_About::LabelUrlMouseLeave);
    }
    LabelHomepage->OnClick = TNotifyEvent(this, &TForm_DOVore64_About::LabelHomepageClick);
    LabelEmail->OnClick = TNotifyEvent(this, &TForm_DOVore64_About::LabelEmailClick);

    Bevel1 = NewDialogControl<TBevel>(this, this, "Bevel1", 0, 80, 279, 2);
    LabelOSVer = NewDialogControl<TLabel>(this, this, "LabelOSVer", 8, 86, 0, 0);

    BnOK = NewDialogControl<TBitBtn>(this, this, "BnOK", 195, 102, 75, 25);
    BnOK->SetDefault(true);
    BnOK->SetCursor(crHandPoint);
    BnOK->OnClick = TNotifyEvent(this, &TForm_DOVore64_About::BnOKClick);
}

void TForm_DOVore64_About::LabelUrlMouseEnter(TObject* Sender)
{
    // Sender is cast without a check, so these handlers may be attached only to TLabel controls.
    auto* label = static_cast<TLabel*>(Sender);
    label->Font()->SetColor(clRed);
    label->Font()->SetStyle({fsUnderline});
}

void TForm_DOVore64_About::LabelUrlMouseLeave(TObject* Sender)
{
    auto* label = static_cast<TLabel*>(Sender);
    label->Font()->SetColor(clBlue);
    label->Font()->SetStyle({});
}

void TForm_DOVore64_About::OpenLink(const AnsiString& target)
{
    // The shell opens the target with its default handler for that kind, such as a browser for
    // http or the mail program for mailto, with this form as the owner window.
    ShellExecuteW(Handle(), L"open", GbkToWide(target).c_str(), nullptr, L"", SW_SHOWNORMAL);
}

void TForm_DOVore64_About::LabelHomepageClick(TObject*)
{
    OpenLink(texts_.fGetMsg(txHomepage));
}

void TForm_DOVore64_About::LabelEmailClick(TObject*)
{
    OpenLink(texts_.fGetMsg(txMailLink));
}

void TForm_DOVore64_About::BnOKClick(TObject*)
{
    // Ends a modal showing of the dialog with mrOk.
    SetModalResult(mrOk);
}

void TForm_DOVore64_About::ShowSysInfo()
{
    // Called at the end of construction, so the line reflects the registry as it was when the
    // dialog was made.
    LabelOSVer->SetCaption(OSVersionLine(ReadOSVersionValues()));
}

}  // namespace TamrikComm
