#include "ImPanel.h"

#include "ImImage.h"
#include "TypInfo.h"

PLATFORM_CLASS_INFO(TImPanel, TTamrikPanel)

void TImPanel::Publish(TClassBuilder<TImPanel>& c)
{
    c.Property("KeepSelStatus", &TImPanel::KeepSelStatus, &TImPanel::fSetKeepSelStatus).Default(false);
}

void TImPanel::fSetKeepSelStatus(bool value)
{
    keepSelStatus_ = value;
    if (!value)
        UnselAllImages();
}

void TImPanel::ClearStatusBit(int bit)
{
    // Each image's status handler may free the panel.
    TLifeWatch watch(LifeMark());
    for (int i = 0; i < ControlCount(); ++i)
        if (auto* image = dynamic_cast<TImImage*>(Controls(i)); image && (image->ImStatus() & bit)) {
            image->fSetImStatus(image->ImStatus() & ~bit);
            if (watch.Gone())
                return;
        }
}

void TImPanel::UnselAllImages() { ClearStatusBit(imsSelected); }

void TImPanel::ResetAllImages() { ClearStatusBit(imsHot); }

// Mouse moves over an image go to the image; this one is over the panel.
void TImPanel::MouseMove(TShiftState shift, int x, int y)
{
    if (LifeMark().CallOut([&] { TTamrikPanel::MouseMove(shift, x, y); }))
        ResetAllImages();
}

void RegisterImPanel() { RegisterComponents("Tamrik", {&TImPanel::StaticClassInfo()}); }
