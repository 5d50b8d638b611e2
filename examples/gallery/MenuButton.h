// A push button that drops its menu down below itself when clicked. The
// class library has no such button; the gallery names it in the skin
// component's list of further control classes as a menu button
// ("TMenuButton=menubtn"), so the skin draws it as one.
//
// Threads: the user-interface thread.
#pragma once

#include "Menus.h"
#include "StdCtrls.h"

class TMenuButton : public TButton {
    PLATFORM_CLASS(TMenuButton, TButton)
public:
    explicit TMenuButton(TComponent* owner);

    // The menu shown under the button; nullptr: the button only clicks.
    TPopupMenu* DropDownMenu() const { return dropDownMenu_; }
    void SetDropDownMenu(TPopupMenu* value);

    void Click() override;
    void Notification(TComponent* component, TOperation operation) override;

    static void Publish(TClassBuilder<TMenuButton>& c);

private:
    TPopupMenu* dropDownMenu_ = nullptr;
};
