// Toolbars with their buttons and cool bars with their bands, on the
// system's toolbar and rebar windows.
#include "ToolWin.h"

#include <commctrl.h>
#include <uxtheme.h>

#include <algorithm>

#include "FormReader.h"
#include "ImgList.h"

namespace {

// Registers the toolbar and rebar window classes once per process, before either control creates
// its window.
void InitCommonClasses()
{
    static const bool registered = [] {
        INITCOMMONCONTROLSEX init{sizeof(INITCOMMONCONTROLSEX), ICC_BAR_CLASSES | ICC_COOL_CLASSES};
        return InitCommonControlsEx(&init) != FALSE;
    }();
    (void)registered;
}

// The canvas bound to a custom-draw DC with the control's font while an
// event runs.
class BoundCanvas {
public:
    // The drawing event, run while bound, may free the toolbar and its
    // canvas with it: the watch tells, and the canvas is then let be.
    BoundCanvas(TCanvas& canvas, HDC dc, TFont* font, TLifeMark& toolbar) : canvas_(canvas), watch_(toolbar)
    {
        canvas_.SetHandle(dc);
        canvas_.SetFont(font);
    }
    ~BoundCanvas()
    {
        // If the event freed the toolbar, the canvas is gone with it and must not be touched.
        if (!watch_.Gone())
            canvas_.SetHandle(nullptr);
    }
    BoundCanvas(const BoundCanvas&) = delete;
    BoundCanvas& operator=(const BoundCanvas&) = delete;
    bool ToolbarGone() const { return watch_.Gone(); }

private:
    TCanvas& canvas_;
    TLifeWatch watch_;
};

// The item among the sub-items of item at any depth that reports command.
TMenuItem* FindCommand(TMenuItem* item, UINT command)
{
    // Searches depth first and returns the first match in pre-order.
    for (int i = 0; i < item->Count(); ++i) {
        TMenuItem* child = item->Items(i);
        if (child->Command() == command)
            return child;
        if (TMenuItem* found = FindCommand(child, command))
            return found;
    }
    return nullptr;
}

// The item's sub-items as a popup menu at a screen point. They are lent to
// a popup menu of their own while it is open, so that their drawing events
// draw them when their menu is owner-drawn or they have a drawing event of
// their own; the item chosen runs after they are back.
void PopupSubItems(TMenuItem* item, int x, int y)
{
    UINT command = 0;
    {
        // The popup lives in this block, so it and the lent items are cleaned up before the chosen
        // item's Click runs.
        TPopupMenu popup(nullptr);
        if (TMenu* menu = item->GetParentMenu()) {
            popup.SetImages(menu->Images());
            popup.SetBiDiMode(menu->BiDiMode());
            popup.SetOwnerDraw(menu->OwnerDraw());
        }
        // An item with its own drawing event forces owner drawing, so that event gets called.
        if (item->OnDrawItem)
            popup.SetOwnerDraw(true);
        struct Lent {
            TMenuItem* from;
            TMenuItem* to;
            ~Lent()
            {
                while (to->Count() > 0)
                    from->Add(to->Items(0));
            }
        } lent{item, popup.Items()};
        while (item->Count() > 0)
            popup.Items()->Add(item->Items(0));
        HWND list = PopupListWindow();
        // TPM_RETURNCMD makes the call return the chosen command instead of posting it; 0 means
        // nothing was chosen.
        command = static_cast<UINT>(
            TrackPopupMenu(popup.Handle(), TPM_LEFTALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD, x, y, 0, list, nullptr));
        PostMessageW(list, WM_NULL, 0, 0);
    }
    if (command == 0)
        return;
    // The items have been moved back to item by now, so the search runs in their own tree.
    if (TMenuItem* chosen = FindCommand(item, command))
        chosen->Click();
}

}  // namespace

// ---- TToolButton ----------------------------------------------------------------------

PLATFORM_CLASS_INFO(TToolButton, TGraphicControl)

void TToolButton::Publish(TClassBuilder<TToolButton>& c)
{
    c.Property("Caption", &TToolButton::Caption, &TToolButton::SetCaption);
    c.Property("ImageIndex", &TToolButton::ImageIndex, &TToolButton::SetImageIndex);
    c.Enum("Style", "TToolButtonStyle", {"tbsButton", "tbsCheck", "tbsDropDown", "tbsSeparator", "tbsDivider"},
           &TToolButton::Style, &TToolButton::SetStyle);
    c.Property("Down", &TToolButton::Down, &TToolButton::SetDown);
    c.Property("DropdownMenu", &TToolButton::DropdownMenu, &TToolButton::SetDropdownMenu);
    c.Property("MenuItem", &TToolButton::MenuItem, &TToolButton::SetMenuItem);
}

TToolButton::TToolButton(TComponent* owner) : TGraphicControl(owner)
{
    width_ = 23;
    height_ = 22;
}

TToolButton::~TToolButton()
{
    // Removing itself keeps the toolbar from holding a pointer to a freed button.
    if (toolBar_)
        toolBar_->RemoveButton(this);
}

int TToolButton::Index() const
{
    if (!toolBar_)
        return -1;
    const auto& buttons = toolBar_->buttons_;
    // The position in buttons_ is also the command id the toolbar window knows this button by.
    return static_cast<int>(std::find(buttons.begin(), buttons.end(), this) - buttons.begin());
}

void TToolButton::Changed()
{
    // Any change rebuilds all of the toolbar window's buttons.
    if (toolBar_)
        toolBar_->UpdateButtons();
}

void TToolButton::SetParent(TWinControl* parent)
{
    if (parent == parent_)
        return;
    // The button leaves its old toolbar before the parent changes. It then joins the new toolbar
    // at the end of its button list.
    if (toolBar_)
        toolBar_->RemoveButton(this);
    TGraphicControl::SetParent(parent);
    if (auto* toolBar = dynamic_cast<TToolBar*>(parent))
        toolBar->InsertButton(this);
}

void TToolButton::SetEnabled(bool value)
{
    if (value == enabled_)
        return;
    TGraphicControl::SetEnabled(value);
    Changed();
}

void TToolButton::SetVisible(bool value)
{
    if (value == visible_)
        return;
    TGraphicControl::SetVisible(value);
    Changed();
}

void TToolButton::SetTextCore(const AnsiString& value)
{
    TGraphicControl::SetTextCore(value);
    Changed();
}

void TToolButton::SetImageIndex(int value)
{
    if (value == imageIndex_)
        return;
    imageIndex_ = value;
    Changed();
}

void TToolButton::SetStyle(TToolButtonStyle value)
{
    if (value == style_)
        return;
    style_ = value;
    Changed();
}

bool TToolButton::Down() const
{
    const int index = Index();
    // The window toggles check buttons itself when clicked, so its state is read in preference to
    // down_.
    if (index >= 0 && toolBar_->HandleAllocated())
        return SendMessageW(toolBar_->Handle(), TB_ISBUTTONCHECKED, static_cast<WPARAM>(index), 0) != 0;
    return down_;
}

void TToolButton::SetDown(bool value)
{
    // down_ is kept as well, because UpdateButtons rebuilds the check state from it.
    down_ = value;
    const int index = Index();
    if (index >= 0 && toolBar_->HandleAllocated())
        SendMessageW(toolBar_->Handle(), TB_CHECKBUTTON, static_cast<WPARAM>(index), MAKELPARAM(value ? TRUE : FALSE, 0));
}

void TToolButton::SetDropdownMenu(TPopupMenu* value)
{
    ChangeWatched(dropdownMenu_, value);
}

void TToolButton::SetMenuItem(TMenuItem* value)
{
    ChangeWatched(menuItem_, value);
}

void TToolButton::Notification(TComponent* component, TOperation operation)
{
    TGraphicControl::Notification(component, operation);
    if (operation != opRemove)
        return;
    // Clearing the pointers keeps Click and TrackMenu from reaching freed menus.
    if (component == dropdownMenu_)
        dropdownMenu_ = nullptr;
    if (component == menuItem_)
        menuItem_ = nullptr;
}

void TToolButton::Click()
{
    // A button standing for a menu item runs that item instead of its own OnClick.
    if (menuItem_) {
        menuItem_->Click();
        return;
    }
    TGraphicControl::Click();
}

// ---- TToolBar --------------------------------------------------------------------------

PLATFORM_CLASS_INFO(TToolBar, TWinControl)

void TToolBar::Publish(TClassBuilder<TToolBar>& c)
{
    c.Property("Flat", &TToolBar::Flat, &TToolBar::SetFlat);
    c.Property("Images", &TToolBar::Images, &TToolBar::SetImages);
    c.Property("ShowCaptions", &TToolBar::ShowCaptions, &TToolBar::SetShowCaptions);
    c.Property("ButtonWidth", &TToolBar::ButtonWidth, &TToolBar::SetButtonWidth);
    c.Property("ButtonHeight", &TToolBar::ButtonHeight, &TToolBar::SetButtonHeight);
    c.Property("Menu", &TToolBar::Menu, &TToolBar::SetMenu);
    c.Event("OnCustomDraw", &TToolBar::OnCustomDraw, "TTBCustomDrawEvent");
    c.Event("OnCustomDrawButton", &TToolBar::OnCustomDrawButton, "TTBCustomDrawBtnEvent");
}

TToolBar::TToolBar(TComponent* owner) : TWinControl(owner), canvas_(std::make_unique<TCanvas>())
{
    width_ = 150;
    height_ = 29;
    clickOnMouseUp_ = false;
}

// Clearing each button's back pointer keeps its destructor from calling RemoveButton on a freed
// toolbar.
TToolBar::~TToolBar()
{
    // The buttons are freed after this as children of the control.
    for (TToolButton* button : buttons_)
        button->toolBar_ = nullptr;
}

TToolButton* TToolBar::Buttons(int index) const
{
    if (index < 0 || index >= ButtonCount())
        throw EListError(Format("List index out of bounds (%d)", index));
    return buttons_[static_cast<std::size_t>(index)];
}

void TToolBar::CreateParams(TCreateParams& params)
{
    InitCommonClasses();
    TWinControl::CreateParams(params);
    CreateSubClass(params, TOOLBARCLASSNAMEW);
    params.Style |= CCS_NOPARENTALIGN | CCS_NORESIZE | CCS_NODIVIDER;
    if (flat_)
        params.Style |= TBSTYLE_FLAT;
}

void TToolBar::CreateWnd()
{
    TWinControl::CreateWnd();
    // The structure size must be set before any button is added.
    SendMessageW(handle_, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    // TBSTYLE_EX_DRAWDDARROWS gives drop-down buttons a separate arrow, and a click on it arrives
    // as TBN_DROPDOWN.
    SendMessageW(handle_, TB_SETEXTENDEDSTYLE, 0, TBSTYLE_EX_DRAWDDARROWS);
    UpdateButtons();
}

void TToolBar::SetFlat(bool value)
{
    if (value == flat_)
        return;
    flat_ = value;
    if (!HandleAllocated())
        return;
    // In place: a new window would be a new control to whoever holds this
    // one's handle.
    auto style = static_cast<DWORD>(SendMessageW(handle_, TB_GETSTYLE, 0, 0));
    style = value ? style | TBSTYLE_FLAT : style & ~DWORD(TBSTYLE_FLAT);
    SendMessageW(handle_, TB_SETSTYLE, 0, static_cast<LPARAM>(style));
    InvalidateRect(handle_, nullptr, TRUE);
}

void TToolBar::SetImages(TImageList* value)
{
    // Only a real change of the image list rebuilds the buttons.
    if (ChangeWatched(images_, value))
        UpdateButtons();
}

void TToolBar::SetShowCaptions(bool value)
{
    if (value == showCaptions_)
        return;
    showCaptions_ = value;
    UpdateButtons();
}

void TToolBar::SetButtonWidth(int value)
{
    buttonWidth_ = value;
    UpdateButtons();
}

void TToolBar::SetButtonHeight(int value)
{
    buttonHeight_ = value;
    UpdateButtons();
}

void TToolBar::SetMenu(TMainMenu* value)
{
    if (ChangeWatched(menu_, value))
        MakeMenuButtons();
}

void TToolBar::MakeMenuButtons()
{
    // Deleting a button removes it from buttons_ through its destructor.
    for (TToolButton* button : menuButtons_)
        delete button;
    menuButtons_.clear();
    if (!menu_)
        return;
    // A menu's items are known by their captions.
    showCaptions_ = true;
    TMenuItem* items = menu_->Items();
    for (int i = 0; i < items->Count(); ++i) {
        TMenuItem* item = items->Items(i);
        // Only visible top-level items get a button; their sub-items show through TrackMenu.
        if (!item->Visible())
            continue;
        auto* button = new TToolButton(this);
        button->SetCaption(item->Caption());
        button->SetMenuItem(item);
        menuButtons_.push_back(button);
        // Each SetParent appends the button and rebuilds. The call after the loop covers a menu
        // with no visible items.
        button->SetParent(this);
    }
    UpdateButtons();
}

void TToolBar::Notification(TComponent* component, TOperation operation)
{
    TWinControl::Notification(component, operation);
    if (operation != opRemove)
        return;
    if (component == images_)
        SetImages(nullptr);
    if (component == menu_) {
        menu_ = nullptr;
        // While the toolbar is itself being destroyed, no new buttons are made.
        if (!ComponentState().Contains(csDestroying))
            MakeMenuButtons();
    }
    // A menu button freed elsewhere is dropped from the list, so MakeMenuButtons never deletes it
    // twice.
    std::erase(menuButtons_, component);
}

void TToolBar::InsertButton(TToolButton* button)
{
    buttons_.push_back(button);
    button->toolBar_ = this;
    UpdateButtons();
}

void TToolBar::RemoveButton(TToolButton* button)
{
    std::erase(buttons_, button);
    button->toolBar_ = nullptr;
    // While the toolbar is being destroyed, its window is not rebuilt for each leaving button.
    if (!ComponentState().Contains(csDestroying))
        UpdateButtons();
}

void TToolBar::UpdateButtons()
{
    if (!HandleAllocated())
        return;
    SendMessageW(handle_, TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(images_ ? images_->Handle() : nullptr));
    // Deleting index 0 until the call fails empties the window of buttons, which are then rebuilt
    // from buttons_.
    while (SendMessageW(handle_, TB_DELETEBUTTON, 0, 0))
        ;
    SendMessageW(handle_, TB_SETBUTTONSIZE, 0, MAKELPARAM(buttonWidth_, buttonHeight_));
    std::vector<std::wstring> texts;
    // Reserving keeps the strings from moving, so the pointers stored in iString stay valid until
    // TB_ADDBUTTONSW has read them.
    texts.reserve(buttons_.size());
    std::vector<TBBUTTON> added;
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        const TToolButton* button = buttons_[i];
        TBBUTTON b{};
        // Using the index as the command id lets ButtonOfCommand and custom draw map notifications
        // back to buttons.
        b.idCommand = static_cast<int>(i);
        b.dwData = reinterpret_cast<DWORD_PTR>(button);
        b.fsState = static_cast<BYTE>((button->Enabled() ? TBSTATE_ENABLED : 0) | (button->Visible() ? 0 : TBSTATE_HIDDEN) |
                                      (button->down_ ? TBSTATE_CHECKED : 0));
        switch (button->Style()) {
        case tbsSeparator:
        case tbsDivider:
            b.fsStyle = BTNS_SEP;
            // For a separator, iBitmap holds its width in pixels rather than an image.
            b.iBitmap = 8;
            break;
        case tbsCheck:
            b.fsStyle = BTNS_CHECK;
            break;
        case tbsDropDown:
            b.fsStyle = BTNS_DROPDOWN;
            break;
        default:
            b.fsStyle = BTNS_BUTTON;
            break;
        }
        if (b.fsStyle != BTNS_SEP)
            b.iBitmap = images_ && button->ImageIndex() >= 0 ? button->ImageIndex() : I_IMAGENONE;
        // -1 means no text; captions are shown only when ShowCaptions is on.
        b.iString = -1;
        if (showCaptions_ && !button->Caption().IsEmpty()) {
            texts.push_back(GbkToWide(button->Caption()));
            b.iString = reinterpret_cast<INT_PTR>(texts.back().c_str());
        }
        added.push_back(b);
    }
    if (!added.empty())
        SendMessageW(handle_, TB_ADDBUTTONSW, added.size(), reinterpret_cast<LPARAM>(added.data()));
    SendMessageW(handle_, TB_AUTOSIZE, 0, 0);
    // Each TToolButton takes the rectangle the window gave it, so its bounds match the button on
    // screen.
    UpdateButtonBounds();
    InvalidateRect(handle_, nullptr, TRUE);
}

void TToolBar::UpdateButtonBounds()
{
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        RECT r{};
        if (SendMessageW(handle_, TB_GETITEMRECT, i, reinterpret_cast<LPARAM>(&r)))
            buttons_[i]->SetBounds(r.left, r.top, r.right - r.left, r.bottom - r.top);
    }
}

TToolButton* TToolBar::ButtonOfCommand(UINT_PTR command) const
{
    // The comparison is unsigned, so any command beyond the list, including a wrapped negative
    // one, gives nullptr.
    return command < buttons_.size() ? buttons_[command] : nullptr;
}

bool TToolBar::TrackMenu(TToolButton* button)
{
    if (!button || button->toolBar_ != this || !HandleAllocated())
        return false;
    TMenuItem* item = button->MenuItem();
    TPopupMenu* dropdown = button->DropdownMenu();
    // A button with no drop-down menu and no sub-items has nothing to show, so false is returned.
    if (!dropdown && (!item || item->Count() == 0))
        return false;
    RECT r{};
    SendMessageW(handle_, TB_GETITEMRECT, static_cast<WPARAM>(button->Index()), reinterpret_cast<LPARAM>(&r));
    // The button rectangle is converted to screen coordinates, so the menu opens under its left
    // edge.
    MapWindowPoints(handle_, nullptr, reinterpret_cast<POINT*>(&r), 2);
    if (dropdown) {
        dropdown->PopupComponent = button;
        dropdown->Popup(r.left, r.bottom);
    } else {
        PopupSubItems(item, r.left, r.bottom);
    }
    return true;
}

void TToolBar::WndProc(TMessage& m)
{
    // The toolbar window itself takes the mouse over its buttons.
    if (m.Msg >= WM_MOUSEFIRST && m.Msg <= WM_MBUTTONDBLCLK) {
        TControl::WndProc(m);
        return;
    }
    TWinControl::WndProc(m);
}

void TToolBar::CustomDraw(_NMTBCUSTOMDRAW& draw, LRESULT& result)
{
    result = CDRF_DODEFAULT;
    if (draw.nmcd.dwDrawStage == CDDS_PREPAINT) {
        if (OnCustomDraw) {
            // The event may clear defaultDraw to draw the whole toolbar itself.
            bool defaultDraw = true;
            BoundCanvas bound(*canvas_, draw.nmcd.hdc, Font(), LifeMark());
            OnCustomDraw(this, ClientRect(), defaultDraw);
            // The event freed the toolbar, so no member may be touched.
            if (bound.ToolbarGone())
                return;
            if (!defaultDraw) {
                result = CDRF_SKIPDEFAULT;
                return;
            }
        }
        if (OnCustomDrawButton)
            result |= CDRF_NOTIFYITEMDRAW;
        return;
    }
    if (draw.nmcd.dwDrawStage != CDDS_ITEMPREPAINT || !OnCustomDrawButton)
        return;
    // dwItemSpec is the command id, which UpdateButtons set to the button's index.
    TToolButton* button = ButtonOfCommand(draw.nmcd.dwItemSpec);
    if (!button)
        return;
    bool defaultDraw = true;
    BoundCanvas bound(*canvas_, draw.nmcd.hdc, Font(), LifeMark());
    OnCustomDrawButton(this, button, TCustomDrawState::FromBits(draw.nmcd.uItemState), defaultDraw);
    if (bound.ToolbarGone())
        return;
    if (!defaultDraw) {
        result = CDRF_SKIPDEFAULT;
        return;
    }
    // The event drew the face, but a checked button keeps the toolbar's
    // checked look; the toolbar adds edges, image and caption.
    draw.clrText = static_cast<COLORREF>(ColorToRGB(canvas_->Font()->Color()));
    // For unchecked buttons the toolbar skips its background so the face the event drew stays;
    // checked buttons keep the default drawing.
    if (!(draw.nmcd.uItemState & CDIS_CHECKED))
        result = TBCDRF_NOBACKGROUND;
}

void TToolBar::Dispatch(TMessage& m)
{
    switch (m.Msg) {
    case WM_PAINT:
        // The buttons are the window's own; the tool buttons draw nothing.
        DefaultHandler(m);
        return;
    case CN_COMMAND:
        if (TToolButton* button = ButtonOfCommand(LOWORD(m.WParam))) {
            // The window has already toggled a check button, so down_ is refreshed for the next
            // rebuild before the click runs.
            button->down_ = button->Down();
            // A tbsDropDown button opens its menu from the arrow, through TBN_DROPDOWN, so a click
            // on its main part clicks it. Other buttons with a menu open the menu.
            const bool dropsDown = (button->MenuItem() && button->MenuItem()->Count() > 0) ||
                                   (button->DropdownMenu() && button->Style() != tbsDropDown);
            if (dropsDown)
                TrackMenu(button);
            else
                button->Click();
        }
        m.Result = 0;
        return;
    case CN_NOTIFY:
        // 0xBC4E is also a skin message whose lParam is the cookie 0x41A2.
        if (static_cast<ULONG_PTR>(m.LParam) < 0x10000)
            break;
        m.Result = 0;
        switch (reinterpret_cast<NMHDR*>(m.LParam)->code) {
        case NM_CUSTOMDRAW:
            CustomDraw(*reinterpret_cast<NMTBCUSTOMDRAW*>(m.LParam), m.Result);
            return;
        case TBN_DROPDOWN:
            TrackMenu(ButtonOfCommand(static_cast<UINT_PTR>(reinterpret_cast<NMTOOLBARW*>(m.LParam)->iItem)));
            // TBDDRET_DEFAULT reports that the drop-down was handled.
            m.Result = TBDDRET_DEFAULT;
            return;
        default:
            return;
        }
    default:
        break;
    }
    TWinControl::Dispatch(m);
}

// ---- cool bar --------------------------------------------------------------------------

PLATFORM_CLASS_INFO(TCoolBand, TCollectionItem)
PLATFORM_CLASS_INFO(TCoolBands, TOwnedCollection)
PLATFORM_CLASS_INFO(TCoolBar, TWinControl)

void TCoolBand::Publish(TClassBuilder<TCoolBand>& c)
{
    c.Property("Control", &TCoolBand::Control, &TCoolBand::SetControl);
    c.Property("Text", &TCoolBand::Text, &TCoolBand::SetText);
    c.Property("Width", &TCoolBand::Width, &TCoolBand::SetWidth);
    c.Property("MinHeight", &TCoolBand::MinHeight, &TCoolBand::SetMinHeight);
    c.Property("Break", &TCoolBand::Break, &TCoolBand::SetBreak);
    c.Property("Color", &TCoolBand::Color, &TCoolBand::SetColor, "TColor");
    c.Property("ParentColor", &TCoolBand::ParentColor, &TCoolBand::SetParentColor);
}

TCoolBand::TCoolBand(TCollection* collection) : TCollectionItem(collection) {}

TCoolBand::~TCoolBand() = default;

TCoolBar* TCoolBand::CoolBar() const
{
    auto* bands = dynamic_cast<TCoolBands*>(Collection());
    // The owner of the bands collection is the cool bar, or nullptr for a band not in a
    // TCoolBands.
    return bands ? static_cast<TCoolBar*>(bands->GetOwner()) : nullptr;
}

void TCoolBand::Changed()
{
    // Every band change rebuilds all bands of the window through TCoolBar::UpdateBands.
    if (auto* bands = dynamic_cast<TCoolBands*>(Collection()))
        bands->Changed();
}

void TCoolBand::SetControl(TWinControl* value)
{
    if (value == control_)
        return;
    control_ = value;
    TCoolBar* coolBar = CoolBar();
    if (value && coolBar) {
        // With free notification, TCoolBar::Notification clears control_ when the control is
        // freed.
        coolBar->FreeNotification(value);
        // The control must be a child of the cool bar, because UpdateBands attaches only such
        // controls.
        if (value->Parent() != coolBar)
            value->SetParent(coolBar);
    }
    Changed();
}

void TCoolBand::SetText(const AnsiString& value)
{
    text_ = value;
    Changed();
}

void TCoolBand::SetWidth(int value)
{
    width_ = value;
    Changed();
}

void TCoolBand::SetMinHeight(int value)
{
    minHeight_ = value;
    Changed();
}

void TCoolBand::SetBreak(bool value)
{
    break_ = value;
    Changed();
}

TColor TCoolBand::Color() const
{
    TCoolBar* coolBar = CoolBar();
    // With ParentColor on, the band follows the cool bar's colour.
    return parentColor_ && coolBar ? coolBar->Color() : color_;
}

void TCoolBand::SetColor(TColor value)
{
    color_ = value;
    // Setting a colour explicitly turns ParentColor off.
    parentColor_ = false;
    Changed();
}

void TCoolBand::SetParentColor(bool value)
{
    parentColor_ = value;
    Changed();
}

TCoolBands::TCoolBands(TCoolBar* coolBar) : TShownCollection(coolBar) {}

void TCoolBands::Changed() { static_cast<TCoolBar*>(GetOwner())->UpdateBands(); }

void TCoolBar::Publish(TClassBuilder<TCoolBar>& c) { c.Property("Bands", &TCoolBar::Bands, nullptr); }

TCoolBar::TCoolBar(TComponent* owner) : TWinControl(owner), bands_(std::make_unique<TCoolBands>(this))
{
    width_ = 150;
    height_ = 75;
}

TCoolBar::~TCoolBar()
{
    // The bands' controls go after this as children of the control; the
    // window forgets them first.
    for (int i = 0; i < bands_->Count(); ++i)
        bands_->Items(i)->control_ = nullptr;
}

void TCoolBar::CreateParams(TCreateParams& params)
{
    InitCommonClasses();
    TWinControl::CreateParams(params);
    CreateSubClass(params, REBARCLASSNAMEW);
    params.Style |= WS_CLIPCHILDREN | CCS_NOPARENTALIGN | CCS_NORESIZE | CCS_NODIVIDER | RBS_VARHEIGHT |
                    RBS_BANDBORDERS;
}

void TCoolBar::CreateWnd()
{
    TWinControl::CreateWnd();
    // A visual style paints every band alike, whatever its colour.
    SetWindowTheme(handle_, L" ", L" ");
    UpdateBands();
}

void TCoolBar::ColorChanged()
{
    TWinControl::ColorChanged();
    // Bands with ParentColor take the bar's colour, so all bands are rebuilt.
    UpdateBands();
}

void TCoolBar::Notification(TComponent* component, TOperation operation)
{
    TWinControl::Notification(component, operation);
    if (operation != opRemove)
        return;
    for (int i = 0; i < bands_->Count(); ++i)
        if (bands_->Items(i)->control_ == component)
            bands_->Items(i)->control_ = nullptr;
}

void TCoolBar::UpdateBands()
{
    if (!HandleAllocated())
        return;
    // Deleting band 0 until the call fails empties the rebar, which is then refilled from the
    // collection.
    while (SendMessageW(handle_, RB_DELETEBAND, 0, 0))
        ;
    for (int i = 0; i < bands_->Count(); ++i) {
        const TCoolBand* band = bands_->Items(i);
        std::wstring text = GbkToWide(band->Text());
        REBARBANDINFOW info{};
        info.cbSize = sizeof(info);
        info.fMask = RBBIM_STYLE | RBBIM_COLORS | RBBIM_TEXT | RBBIM_SIZE | RBBIM_CHILDSIZE;
        info.fStyle = RBBS_GRIPPERALWAYS | (band->Break() ? RBBS_BREAK : 0);
        info.clrFore = static_cast<COLORREF>(ColorToRGB(Font()->Color()));
        info.clrBack = static_cast<COLORREF>(ColorToRGB(band->Color()));
        // The text lives until the end of this pass, after RB_INSERTBANDW has read it.
        info.lpText = text.data();
        info.cx = static_cast<UINT>(band->Width());
        info.cyMinChild = static_cast<UINT>(band->MinHeight());
        // Only a control whose parent is this bar is attached; any other band shows just its text.
        if (TWinControl* control = band->Control(); control && control->Parent() == this) {
            info.fMask |= RBBIM_CHILD;
            info.hwndChild = control->Handle();
            info.cxMinChild = 0;
        }
        // Index -1 appends, so the window's bands keep the collection's order.
        SendMessageW(handle_, RB_INSERTBANDW, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&info));
    }
}

void RegisterToolWinClasses()
{
    // Registers the two drawing event types and the toolbar, tool button and cool bar classes.
    RegisterFormEventType<TTBCustomDrawEvent>();
    RegisterFormEventType<TTBCustomDrawBtnEvent>();
    for (const TClassInfo* info :
         {&TToolBar::StaticClassInfo(), &TToolButton::StaticClassInfo(), &TCoolBar::StaticClassInfo()})
        RegisterClass(*info);
}
