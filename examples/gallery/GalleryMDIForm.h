// The gallery's multi-document window: a frame with a menu bar and its
// documents, opened from the dialogs page. Under a skin the frame, its
// menu bar and each document are skinned; a maximised document's minimise,
// restore and close buttons show in the frame's skinned menu bar. The
// window menu tiles and cascades the documents. Layout and texts come from
// the form descriptions "TGalleryMDIForm" (examples/gallery/GalleryMDI.dfm)
// and "TGalleryMDIDocument" (examples/gallery/GalleryMDIDocument.dfm).
//
// Threads: the user-interface thread only.
#pragma once

#include "Forms.h"

// One document: a few controls in a child window of the frame. Closing it
// frees it.
class TGalleryMDIDocument : public TForm {
    PLATFORM_CLASS(TGalleryMDIDocument, TForm)
public:
    // A document of the frame (its owner), numbered for its caption.
    TGalleryMDIDocument(TComponent* frame, int number);

    void FormClose(TObject* Sender, TCloseAction& Action);

    static void Publish(TClassBuilder<TGalleryMDIDocument>& c);
};

class TGalleryMDIForm : public TForm {
    PLATFORM_CLASS(TGalleryMDIForm, TForm)
public:
    // The frame with its first documents in it, hidden until shown; they
    // are cascaded when it first shows.
    explicit TGalleryMDIForm(TComponent* owner);

    // A new document, shown and active.
    TGalleryMDIDocument* NewDocument();

    // Event handlers bound by the form description. Closing the frame
    // frees it with its documents.
    void MenuNewClick(TObject* Sender);
    void MenuCloseClick(TObject* Sender);
    void MenuTileClick(TObject* Sender);
    void MenuCascadeClick(TObject* Sender);
    void FormClose(TObject* Sender, TCloseAction& Action);
    void FormShow(TObject* Sender);

    static void Publish(TClassBuilder<TGalleryMDIForm>& c);

    // How many documents the frame holds when it opens.
    static constexpr int FirstDocuments = 3;

private:
    int documentsMade_ = 0;
    bool arranged_ = false;
};

// Registers the two form classes for their descriptions.
void RegisterGalleryMDIClasses();

// The frame's caption, for programs and tests that look for it.
extern const char* const GalleryMDICaption;
