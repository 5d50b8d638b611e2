// A transparent panel that groups the images placed on it: clicking one
// selects it alone, and the pointer over the panel's own background
// leaves no image hot.
//
// Threads: the user-interface thread.
#pragma once

#include "TamrikPanel.h"

class TImPanel : public TTamrikPanel {
    PLATFORM_CLASS(TImPanel, TTamrikPanel)
public:
    explicit TImPanel(TComponent* owner) : TTamrikPanel(owner) {}

    // On: a clicked image stays selected. Switching it off clears every
    // selection on the panel.
    bool KeepSelStatus() const { return keepSelStatus_; }
    void fSetKeepSelStatus(bool value);

    // Take the selected or the hot bit from every image directly on the panel.
    virtual void UnselAllImages();
    virtual void ResetAllImages();

    static void Publish(TClassBuilder<TImPanel>& c);

protected:
    void MouseMove(TShiftState shift, int x, int y) override;

private:
    void ClearStatusBit(int bit);
    bool keepSelStatus_ = false;
};

// Registers the unit's classes on the palette page "Tamrik".
void RegisterImPanel();
