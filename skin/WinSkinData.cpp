#include "WinSkinData.h"

#include <windows.h>

namespace {

OSVERSIONINFOW SystemVersion()
{
    OSVERSIONINFOW info{};
    info.dwOSVersionInfoSize = sizeof info;
    GetVersionExW(&info);
    return info;
}

}  // namespace

bool Win32PlatformIsUnicode = SystemVersion().dwPlatformId == VER_PLATFORM_WIN32_NT;
bool IsVista = SystemVersion().dwMajorVersion != 6;

PLATFORM_CLASS_INFO(TDataSkinObject, TObject)
PLATFORM_CLASS_INFO(TDataSkinBorder, TDataSkinObject)
PLATFORM_CLASS_INFO(TDataSkinTitle, TDataSkinObject)
PLATFORM_CLASS_INFO(TDataSkinButton, TDataSkinObject)
PLATFORM_CLASS_INFO(TDataSkinSysButton, TDataSkinObject)
PLATFORM_CLASS_INFO(TDataSkinBoxLabel, TDataSkinObject)

TDataSkinObject::TDataSkinObject(const AnsiString& name) : Map(std::make_unique<TBitmap>()), Name(name) {}

TDataSkinBorder::TDataSkinBorder(const AnsiString& name) : TDataSkinObject(name), Map2(std::make_unique<TBitmap>()) {}

TDataSkinTitle::TDataSkinTitle(const AnsiString& name) : TDataSkinObject(name) {}

TDataSkinButton::TDataSkinButton(const AnsiString& name)
    : TDataSkinObject(name), CheckMap(std::make_unique<TBitmap>()), RadioMap(std::make_unique<TBitmap>())
{
}

TDataSkinSysButton::TDataSkinSysButton(const AnsiString& name) : TDataSkinObject(name) {}

TDataSkinBoxLabel::TDataSkinBoxLabel(const AnsiString& name) : TDataSkinObject(name) {}

const std::array<TShemeColorSource, ShemeColorCount> ShemeColorSources = {{
    {"WindowText", clWindowText},                // csText
    {"TitleTextActive", clCaptionText},          // csTitleTextActive
    {"TitleTextNoActive", clInactiveCaptionText},// csTitleTextNoActive
    {"ButtonFace", clBtnFace},                   // csButtonFace
    {"ButtonText", clBtnText},                   // csButtonText
    {"ButtonHilight", clBtnHighlight},           // csButtonHilight
    {"Buttonlight", clBtnHighlight},             // csButtonlight
    {"ButtonShadow", clBtnShadow},               // csButtonShadow
    {"ButtonDkShadow", cl3DDkShadow},            // csButtonDkshadow
    {nullptr, clHighlightText},                  // csSelectText
    {nullptr, clHighlight},                      // csSelectBg
    {"HilightText", clHighlightText},            // csHilightText
    {"Hilight", clHighlight},                    // csHilight
    {"Menubar", clBtnFace},                      // csMenuBar
    {"MenuBarText", clMenuText},                 // csMenuBarText
    {"MenuText", clMenuText},                    // csMenuText
    {"Menu", clMenu},                            // csMenubg
    {nullptr, clBtnFace},                        // csCaption
    {"Scrollbar", clScrollBar},                  // csScrollbar
    {nullptr, clGrayText},                       // csTextDisable
}};

TSkinElements::TSkinElements()
    : Title(std::make_unique<TDataSkinTitle>("Title")),
      Buttons(std::make_unique<TDataSkinButton>("Buttons")),
      BorderLeft(std::make_unique<TDataSkinBorder>("Left")),
      BorderRight(std::make_unique<TDataSkinBorder>("Right")),
      BorderTop(std::make_unique<TDataSkinBorder>("Top")),
      BorderBottom(std::make_unique<TDataSkinBorder>("Bottom"))
{
    for (int slot = 0; slot < ShemeColorCount; ++slot)
        Colors[static_cast<std::size_t>(slot)] = ShemeColorSources[static_cast<std::size_t>(slot)].Default;
    CustomColors.fill(clWhite);
}

TSkinElements::~TSkinElements() = default;
