// A windowless picture button on the background image: it keeps a status
// of hot, selected and pressed, shows a hot or selected picture for it and
// frames itself with a raised or sunken edge. Inside an image panel the
// images are selected one at a time.
//
// Threads: the user-interface thread.
#pragma once

#include "ExtCtrls.h"
#include "KvBackImage.h"

#include <memory>

// Bits of the status word.
constexpr int imsHot = 1;
constexpr int imsSelected = 2;
constexpr int imsPressed = 4;

using TImStatusChangedEvent = TClosure<void(TObject* Sender, int NewStatus, int OldStatus)>;

class TImImage : public TKvBackImage {
    PLATFORM_CLASS(TImImage, TKvBackImage)
public:
    explicit TImImage(TComponent* owner);
    ~TImImage() override;

    // A background image takes no status: entering, pressing and clicking
    // leave it as it is.
    bool fGetIsBkgnd() const { return isBkgnd_; }
    void fSetIsBkgnd(bool value) { isBkgnd_ = value; }
    // Clicked inside an image panel, it becomes the one selected image.
    bool Grouped() const { return grouped_; }
    void fSetGrouped(bool value) { grouped_ = value; }
    // Off: a double click counts as a second press.
    bool EnableDblClick() const { return enableDblClick_; }
    void SetEnableDblClick(bool value) { enableDblClick_ = value; }
    bool EnableDrawBevel() const { return enableDrawBevel_; }
    void fSetDrawBevel(bool value);

    int ImStatus() const { return status_; }
    // Stores a new status, tells OnImStatusChanged and repaints; a failing
    // handler is reported in a message box and the status stays.
    void fSetImStatus(int value);

    TPicture* NomPicture() const { return nomPicture_.get(); }
    void fSetNomPicture(TPicture* value) { nomPicture_->Assign(value); }
    TPicture* HotPicture() const { return hotPicture_.get(); }
    void fSetHotPicutre(TPicture* value) { hotPicture_->Assign(value); }
    TPicture* SelPicture() const { return selPicture_.get(); }
    void fSetSelPicture(TPicture* value) { selPicture_->Assign(value); }

    bool HoverTimerRunning() const { return timer_->Enabled(); }

    TImStatusChangedEvent OnImStatusChanged;
    TNotifyEvent OnPictureChanged;

    void WndProc(TMessage& message) override;
    void Dispatch(TMessage& message) override;
    void Click() override;

    static void Publish(TClassBuilder<TImImage>& c);

protected:
    void Paint() override;
    void PictureChanged() override;
    virtual void EvMouseEnter();
    virtual void EvMouseLeave();
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

private:
    void _EvMouseTimer(TObject* sender);
    void _EvPicChanged(TObject* sender);

    bool isBkgnd_ = false;
    bool grouped_ = true;
    bool enableDblClick_ = false;
    bool enableDrawBevel_ = true;
    bool mouseIn_ = false;
    bool pressed_ = false;
    int status_ = 0;
    std::unique_ptr<TTimer> timer_;
    std::unique_ptr<TPicture> nomPicture_;
    std::unique_ptr<TPicture> hotPicture_;
    std::unique_ptr<TPicture> selPicture_;
};

// Registers the unit's classes on the palette page "Tamrik".
void RegisterImImage();
