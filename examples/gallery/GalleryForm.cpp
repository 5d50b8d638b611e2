/*
 * Builds the gallery window from its form description and then finishes it in code. The steps are:
 * register the classes the description names, read it, look up the described components by name,
 * load bitmap resources into glyphs and pictures, fill the text and list controls, dock two
 * panels, and list the skin chooser's entries. A skin choice, from the chooser or from ChooseSkin,
 * goes through ApplySkinChoice to SkinData1 and then recolours the link. Dispatch takes
 * context-menu messages for PopupMenu1. The multi-document window is looked up among the form's
 * owned components and is made only when none is found.
 */
#include "GalleryForm.h"

#include "DragDock.h"

#include "ExtCtrls.h"
#include "FormReader.h"
#include "GalleryMDIForm.h"
#include "Grids.h"
#include "ImButton.h"
#include "ImImage.h"
#include "ImPanel.h"
#include "ImgList.h"
#include "KvBackImage.h"
#include "KvRichEdit.h"
#include "KvUrlLabel.h"
#include "MPlayer.h"
#include "MenuButton.h"
#include "Tabs.h"
#include "TamrikPanel.h"
#include "ToolWin.h"
#include "UnitKVCommDeviceAbout.h"
#include "ValidateEdit.h"

#include <commctrl.h>
#include <windows.h>

using namespace TamrikComm;

TGalleryForm* GalleryForm = nullptr;
const char* const GalleryCaption = "Tamrik 组件与皮肤示例";
const char* const NoSkinChoice = "无";

namespace {

// The static flag makes the registrations run once per process, however many gallery forms are
// built; the constructor calls this before ReadDescription so the classes the description names
// are known.
void RegisterGalleryClasses()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    RegisterStandardClasses();
    RegisterKvCommDeviceClasses();
    RegisterSkinDataClasses();
    RegisterSkinStoreClasses();
    RegisterImButton();
    RegisterImImage();
    RegisterImPanel();
    RegisterTamrikPanel();
    RegisterKvBackImage();
    RegisterKvUrlLabel();
    RegisterKvRichEdit();
    RegisterValidateEdit();
    RegisterClass(TMenuButton::StaticClassInfo());
    RegisterClass(TGalleryForm::StaticClassInfo());
    RegisterGalleryMDIClasses();
}

// A bitmap resource of the program, drawn by the build (art.py).
void LoadBitmap(TBitmap* bitmap, const char* resource) { bitmap->LoadFromResourceName(GetModuleHandleW(nullptr), resource); }

// The bitmap lives only for this call: it is loaded from the resource and handed to the picture
// before it goes out of scope.
void LoadPicture(TPicture* picture, const char* resource)
{
    TBitmap bitmap;
    LoadBitmap(&bitmap, resource);
    picture->SetBitmap(&bitmap);
}

// One fixed moment, so that the pickers look the same on every start.
void ShowFixedMoment(TDateTimePicker* picker)
{
    SYSTEMTIME moment{};
    moment.wYear = 2024;
    moment.wMonth = 6;
    moment.wDay = 18;
    moment.wHour = 9;
    moment.wMinute = 30;
    // GDT_VALID marks the sent time as a set value; the message goes straight to the picker's
    // window, so it needs that window's handle.
    SendMessageW(picker->Handle(), DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&moment));
}

// Lines long and many enough to scroll a box both ways.
void FillLongLines(TStrings* lines, const char* what, int count)
{
    lines->Clear();
    // Lines are numbered from 1, and the number appears twice in each line: for i = 3 the line
    // reads "…第 3 行…dog 3.", with the caller's label in front.
    for (int i = 1; i <= count; ++i)
        lines->Add(Format("%s第 %d 行：青山一道同云雨，明月何曾是两乡。The quick brown fox jumps over the lazy dog %d.", what,
                          i, i));
}

}  // namespace

PLATFORM_CLASS_INFO(TGalleryForm, TForm)

void TGalleryForm::Publish(TClassBuilder<TGalleryForm>& c)
{
    c.Method("ComboSkinChange", &TGalleryForm::ComboSkinChange);
    c.Method("ButtonPortSettingsClick", &TGalleryForm::ButtonPortSettingsClick);
    c.Method("ButtonPortAboutClick", &TGalleryForm::ButtonPortAboutClick);
    c.Method("ButtonMessageClick", &TGalleryForm::ButtonMessageClick);
    c.Method("ButtonMDIClick", &TGalleryForm::ButtonMDIClick);
    c.Method("MenuExitClick", &TGalleryForm::MenuExitClick);
    c.Method("MenuCheckClick", &TGalleryForm::MenuCheckClick);
    c.Method("MenuRadioClick", &TGalleryForm::MenuRadioClick);
    c.Method("PanelDropTargetDragOver", &TGalleryForm::PanelDropTargetDragOver);
    c.Method("PanelDropTargetDragDrop", &TGalleryForm::PanelDropTargetDragDrop);
}

// Throws EReadError when the description is missing, so a half-built window is never shown. The
// order matters: lookups need the components the description made, and the chooser is filled only
// after SkinStore1 is found.
TGalleryForm::TGalleryForm(TComponent* owner) : TForm(owner)
{
    RegisterGalleryClasses();
    if (!ReadDescription())
        throw EReadError("The program holds no form description of TGalleryForm");
    Pages = DescribedComponent<TPageControl>(*this, "Pages");
    ComboSkin = DescribedComponent<TComboBox>(*this, "ComboSkin");
    PopupMenu1 = DescribedComponent<TPopupMenu>(*this, "PopupMenu1");
    KvCommDevice1 = DescribedComponent<TKvCommDevice>(*this, "KvCommDevice1");
    SkinStore1 = DescribedComponent<TSkinStore>(*this, "SkinStore1");
    SkinData1 = DescribedComponent<TSkinData>(*this, "SkinData1");
    // Before the skin manager's first pass, 250 ms after the description
    // was read.
    SkinData1->Skin3rd()->Add("TMenuButton=menubtn");
    LoadPictures();
    FillContent();
    DockStartingPanels();
    // One entry per stored skin, in store order, so an entry's index is the store index
    // LoadFromCollection takes; NoSkinChoice goes last, at index Count-1, which ApplySkinChoice
    // reads as skinning off. With 3 stored skins, entries 0 to 2 load a skin and entry 3 turns
    // skinning off.
    for (int i = 0; i < SkinStore1->Store()->Count(); ++i)
        ComboSkin->Items()->Add(SkinStore1->Store()->Items(i)->Name());
    ComboSkin->Items()->Add(NoSkinChoice);
    // The skin component starts with the first stored skin.
    ComboSkin->SetItemIndex(0);
    // Makes the link's colour match the skin state at start, since ApplySkinChoice is not run for
    // the first entry.
    ColourLink();
}

TGalleryForm::~TGalleryForm() = default;

void TGalleryForm::LoadPictures()
{
    // One strip of glyphs goes into the image list, with white as the see-through colour.
    auto* images = DescribedComponent<TImageList>(*this, "ImageList1");
    TBitmap glyphs;
    LoadBitmap(&glyphs, "GLYPHS");
    images->AddMasked(&glyphs, clWhite);

    // Both bit buttons get the same bitmap, so the disabled one shows how the same glyph draws
    // when disabled.
    LoadBitmap(DescribedComponent<TBitBtn>(*this, "BitBtnGlyph")->Glyph(), "BITBTN");
    LoadBitmap(DescribedComponent<TBitBtn>(*this, "BitBtnDisabled")->Glyph(), "BITBTN");
    LoadBitmap(DescribedComponent<TSpeedButton>(*this, "SpeedLeft")->Glyph(), "SPEED1");
    LoadBitmap(DescribedComponent<TSpeedButton>(*this, "SpeedCentre")->Glyph(), "SPEED2");
    LoadBitmap(DescribedComponent<TSpeedButton>(*this, "SpeedRight")->Glyph(), "SPEED3");

    // The seven styled image buttons share one picture, so only their style differs; the
    // full-picture button gets its own bitmap.
    for (const char* name : {"ImButtonNormal", "ImButtonFlat", "ImButtonBevelFlat", "ImButtonUltraFlat", "ImButtonWindowsXP",
                             "ImButtonDisabled", "ImButtonSkinned"})
        LoadPicture(DescribedComponent<TImButton>(*this, name)->Picture(), "IMBTN");
    LoadPicture(DescribedComponent<TImButton>(*this, "ImButtonFullPicture")->Picture(), "IMBTNFULL");

    const struct {
        const char* Image;
        const char* Picture;
    } images3[] = {{"ImImageFirst", "IMAGE1"}, {"ImImageSecond", "IMAGE2"}, {"ImImageThird", "IMAGE3"}};
    for (const auto& image : images3) {
        auto* shown = DescribedComponent<TImImage>(*this, image.Image);
        // All four of an image's pictures (plain, Nom, Hot and Sel) get the same bitmap, so its
        // status changes the bevel, not the picture.
        for (TPicture* picture : {shown->Picture(), shown->NomPicture(), shown->HotPicture(), shown->SelPicture()})
            LoadPicture(picture, image.Picture);
    }
    // One image of the panel selected, in its sunken bevel.
    DescribedComponent<TImImage>(*this, "ImImageSecond")->fSetImStatus(imsSelected);
    LoadPicture(DescribedComponent<TKvBackImage>(*this, "BackImage1")->Picture(), "BACKDROP");
}

void TGalleryForm::FillContent()
{
    FillLongLines(DescribedComponent<TMemo>(*this, "MemoScroll")->Lines(), "多行编辑框", 30);
    FillLongLines(DescribedComponent<TRichEdit>(*this, "RichEdit1")->Lines(), "富文本", 20);
    FillLongLines(DescribedComponent<TKvRichEdit>(*this, "KvRichEdit1")->Lines(), "带框富文本", 20);
    FillLongLines(DescribedComponent<TKvRichEdit>(*this, "KvRichEditFlat")->Lines(), "平面滚动条", 12);
    // The two enabled pickers and the disabled one show the same moment.
    for (const char* name : {"DatePicker", "TimePicker", "DatePickerDisabled"})
        ShowFixedMoment(DescribedComponent<TDateTimePicker>(*this, name));

    auto* list = DescribedComponent<TListView>(*this, "ListView1");
    list->AddColumn("名称", 110);
    list->AddColumn("大小", 60);
    list->AddColumn("类型", 60);
    for (int i = 1; i <= 8; ++i)
        list->AddItem(Format("项目 %d", i));

    auto* box = DescribedComponent<TListBox>(*this, "ListBox1");
    for (int i = 1; i <= 15; ++i)
        box->Items()->Add(Format("列表项 %d", i));
    // ItemIndex counts from 0, so this selects the third item ("列表项 3").
    box->SetItemIndex(2);
}

// The chooser's current index goes through the same range check as ChooseSkin, so an index with no
// entry does nothing.
void TGalleryForm::ComboSkinChange(TObject*) { ApplySkinChoice(ComboSkin->ItemIndex()); }

// The way to choose a skin from code: it sets the chooser first so the shown entry matches, then
// applies the skin.
void TGalleryForm::ChooseSkin(int index)
{
    ComboSkin->SetItemIndex(index);
    ApplySkinChoice(index);
}

// Out-of-range indexes are ignored. The last entry only deactivates SkinData1; every other entry
// loads that store skin and activates it. ColourLink follows either way, because the link colour
// depends on Active.
void TGalleryForm::ApplySkinChoice(int index)
{
    if (index < 0 || index >= SkinChoiceCount())
        return;
    if (index == SkinChoiceCount() - 1) {
        SkinData1->SetActive(false);
    } else {
        SkinData1->LoadFromCollection(SkinStore1, index);
        SkinData1->SetActive(true);
    }
    ColourLink();
}

void TGalleryForm::ColourLink()
{
    auto* link = DescribedComponent<TKvUrlLabel>(*this, "UrlLabel1");
    // The skin's highlight colour is used only while a skin is active; with skinning off the link
    // falls back to plain blue.
    const TColor colour = SkinData1->Active() ? SkinData1->Colors[csHilight] : clBlue;
    link->SetTextColor(colour);
}

void TGalleryForm::ButtonPortSettingsClick(TObject*) { KvCommDevice1->SettingsDialog(this, false); }

void TGalleryForm::ButtonPortAboutClick(TObject*)
{
    // The dialog has no owner and lives on the stack, so it is destroyed when ShowModal returns
    // and this handler ends.
    TForm_DOVore64_About about(nullptr, KvCommDevice1->ClassName());
    about.ShowModal();
}

void TGalleryForm::ButtonMessageClick(TObject*)
{
    Application->MessageBox("这是一个消息框。", GalleryCaption, MB_OK | MB_ICONINFORMATION);
}

void TGalleryForm::ButtonMDIClick(TObject*) { ShowMDIWindow(); }

// Scans the components this form owns and returns the first one that is a TGalleryMDIForm;
// ShowMDIWindow makes the frame with this form as owner, so that is where it is found.
TGalleryMDIForm* TGalleryForm::MDIWindow() const
{
    for (int i = 0; i < ComponentCount(); ++i)
        if (auto* frame = dynamic_cast<TGalleryMDIForm*>(Components(i)))
            return frame;
    return nullptr;
}

TGalleryMDIForm* TGalleryForm::ShowMDIWindow()
{
    TGalleryMDIForm* frame = MDIWindow();
    // Reuses an existing frame, so clicking the button again shows the same window instead of
    // making a second one.
    if (!frame)
        frame = new TGalleryMDIForm(this);
    frame->Show();
    return frame;
}

void TGalleryForm::MenuExitClick(TObject*) { Close(); }

void TGalleryForm::MenuCheckClick(TObject* Sender)
{
    // The cast checks the sender: a sender that is not a menu item is ignored, and a menu item's
    // check mark flips each click.
    if (auto* item = dynamic_cast<TMenuItem*>(Sender))
        item->SetChecked(!item->Checked());
}

// Only sets this item's check mark; it never clears one.
void TGalleryForm::MenuRadioClick(TObject* Sender)
{
    if (auto* item = dynamic_cast<TMenuItem*>(Sender))
        item->SetChecked(true);
}

void TGalleryForm::DockStartingPanels()
{
    auto* site = DescribedComponent<TPanel>(*this, "PanelDockSite");
    // The top panel docks before the left one.
    DescribedComponent<TPanel>(*this, "PanelDockTop")->ManualDock(site, dzTop);
    DescribedComponent<TPanel>(*this, "PanelDockLeft")->ManualDock(site, dzLeft);
}

void TGalleryForm::PanelDropTargetDragOver(TObject*, TObject* Source, int, int, TDragState, bool& Accept)
{
    // Any control may be dropped here; a drag whose source is not a control is refused.
    Accept = dynamic_cast<TControl*>(Source) != nullptr;
}

void TGalleryForm::PanelDropTargetDragDrop(TObject* Sender, TObject* Source, int, int)
{
    if (auto* target = dynamic_cast<TControl*>(Sender))
        if (auto* source = dynamic_cast<TControl*>(Source))
            target->SetCaption("收到：" + source->Caption());
}

void TGalleryForm::Dispatch(TMessage& message)
{
    if (message.Msg == WM_CONTEXTMENU) {
        // The coordinates are cast through short so that negative screen positions (on a monitor
        // left of or above the primary one) keep their sign.
        POINT at{static_cast<short>(LOWORD(message.LParam)), static_cast<short>(HIWORD(message.LParam))};
        // From the keyboard: at the pointer.
        if (message.LParam == -1)
            GetCursorPos(&at);
        // PopupComponent tells the menu's handlers which control opened it. The message is marked
        // handled and not passed to TForm::Dispatch.
        PopupMenu1->PopupComponent = this;
        PopupMenu1->Popup(at.x, at.y);
        message.Result = 0;
        return;
    }
    TForm::Dispatch(message);
}
