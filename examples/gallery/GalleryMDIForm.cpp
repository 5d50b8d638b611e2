/*
 * Makes the multi-document frame and its numbered documents. The frame reads its description, then
 * makes FirstDocuments documents; each is owned by the frame and numbered from a counter that only
 * grows. The first FormShow cascades them once, and both form types free themselves when closed by
 * setting caFree. RegisterGalleryMDIClasses must run before either description is read.
 */
#include "GalleryMDIForm.h"

#include "FormReader.h"
#include "SysUtils.h"

const char* const GalleryMDICaption = "多文档窗口";

void RegisterGalleryMDIClasses()
{
    RegisterClass(TGalleryMDIForm::StaticClassInfo());
    RegisterClass(TGalleryMDIDocument::StaticClassInfo());
}

// ---- a document ---------------------------------------------------------------------------

PLATFORM_CLASS_INFO(TGalleryMDIDocument, TForm)

void TGalleryMDIDocument::Publish(TClassBuilder<TGalleryMDIDocument>& c)
{
    c.Method("FormClose", &TGalleryMDIDocument::FormClose);
}

TGalleryMDIDocument::TGalleryMDIDocument(TComponent* frame, int number) : TForm(frame)
{
    if (!ReadDescription())
        throw EReadError("The program holds no form description of TGalleryMDIDocument");
    // The counter never goes back, so names stay distinct among the frame's documents even after
    // some close: with Document2 closed, the next new one is Document4.
    SetName(Format("Document%d", number));
    SetCaption(Format("文档 %d", number));
}

void TGalleryMDIDocument::FormClose(TObject*, TCloseAction& Action) { Action = caFree; }

// ---- the frame ----------------------------------------------------------------------------

PLATFORM_CLASS_INFO(TGalleryMDIForm, TForm)

void TGalleryMDIForm::Publish(TClassBuilder<TGalleryMDIForm>& c)
{
    c.Method("MenuNewClick", &TGalleryMDIForm::MenuNewClick);
    c.Method("MenuCloseClick", &TGalleryMDIForm::MenuCloseClick);
    c.Method("MenuTileClick", &TGalleryMDIForm::MenuTileClick);
    c.Method("MenuCascadeClick", &TGalleryMDIForm::MenuCascadeClick);
    c.Method("FormClose", &TGalleryMDIForm::FormClose);
    c.Method("FormShow", &TGalleryMDIForm::FormShow);
}

TGalleryMDIForm::TGalleryMDIForm(TComponent* owner) : TForm(owner)
{
    if (!ReadDescription())
        throw EReadError("The program holds no form description of TGalleryMDIForm");
    for (int i = 0; i < FirstDocuments; ++i)
        NewDocument();
}

TGalleryMDIDocument* TGalleryMDIForm::NewDocument()
{
    // Pre-increment numbers the first document 1; each document is owned by the frame and shown at
    // once.
    auto* document = new TGalleryMDIDocument(this, ++documentsMade_);
    document->Show();
    return document;
}

void TGalleryMDIForm::FormShow(TObject*)
{
    // The MDI client arranges only children that show on the screen, so
    // not before the frame does.
    if (arranged_)
        return;
    // Set before Cascade, so later shows of the frame keep whatever arrangement the user made.
    arranged_ = true;
    Cascade();
}

void TGalleryMDIForm::MenuNewClick(TObject*) { NewDocument(); }

void TGalleryMDIForm::MenuCloseClick(TObject*) { Close(); }

void TGalleryMDIForm::MenuTileClick(TObject*) { Tile(); }

void TGalleryMDIForm::MenuCascadeClick(TObject*) { Cascade(); }

void TGalleryMDIForm::FormClose(TObject*, TCloseAction& Action) { Action = caFree; }
