#include "MenuButton.h"

PLATFORM_CLASS_INFO(TMenuButton, TButton)

void TMenuButton::Publish(TClassBuilder<TMenuButton>& c)
{
    c.Property("DropDownMenu", &TMenuButton::DropDownMenu, &TMenuButton::SetDropDownMenu);
}

TMenuButton::TMenuButton(TComponent* owner) : TButton(owner) {}

void TMenuButton::SetDropDownMenu(TPopupMenu* value)
{
    ChangeWatched(dropDownMenu_, value);
}

void TMenuButton::Notification(TComponent* component, TOperation operation)
{
    TButton::Notification(component, operation);
    if (operation == opRemove && component == dropDownMenu_)
        dropDownMenu_ = nullptr;
}

void TMenuButton::Click()
{
    TButton::Click();
    if (!dropDownMenu_)
        return;
    const TPoint below = ClientToScreen(TPoint{0, Height()});
    dropDownMenu_->PopupComponent = this;
    // The menu's loop may free this button (a command that closes the
    // window); nothing of it is touched after Popup returns.
    dropDownMenu_->Popup(below.X, below.Y);
}
