// Context menus: a right click or the menu key shows the control's
// PopupMenu at the pointer after OnContextPopup, which may take the request
// itself; a control without either leaves it to its parent.
#include "Controls.h"
#include "ExtCtrls.h"
#include "FormReader.h"
#include "Forms.h"
#include "Menus.h"
#include "StdCtrls.h"
#include "WindowsTestSupport.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

// SetCursorPos comes first because the injected button events carry no coordinates and no
// MOUSEEVENTF_MOVE, so they land where the pointer is; the click goes through the system's input
// queue like a user's.
void UserRightClickAt(int x, int y)
{
    SetCursorPos(x, y);
    INPUT input[2]{};
    input[0].type = INPUT_MOUSE;
    input[0].mi.dwFlags = MOUSEEVENTF_RIGHTDOWN;
    input[1].type = INPUT_MOUSE;
    input[1].mi.dwFlags = MOUSEEVENTF_RIGHTUP;
    SendInput(2, input, sizeof(INPUT));
}

// What the menus and the handlers saw.
struct Requests {
    std::vector<TObject*> shown;        // the menus that popped up
    std::vector<TObject*> asked;        // the controls whose OnContextPopup ran
    std::vector<TPoint> mousePos;
    // Handed back as the handler's handled flag: true means the handler takes the request and no
    // menu may show.
    bool takeIt = false;
    void Popup(TObject* sender) { shown.push_back(sender); }
    // Called once for each control the request reaches, so asked records the order in which it
    // travels and mousePos the point each handler was given.
    void Context(TObject* sender, TPoint mousePos, bool& handled)
    {
        asked.push_back(sender);
        this->mousePos.push_back(mousePos);
        handled = takeIt;
    }
};

// A form with a panel (its own menu), a label on it (its own menu), an edit
// (its own menu) and a bare button, whose request goes to the form's menu.
class ContextPopup : public ::testing::Test {
public:
    // The label's AutoSize is off so its 80 x 30 bounds hold and its middle really lies over the
    // label. Only the form, panel, label and edit get a menu; the button gets just the handler, so
    // its request has to pass on to the form.
    void SetUp() override
    {
        form = new TForm(Application);
        form->SetBounds(60, 60, 400, 260);
        panel = new TPanel(form);
        panel->SetParent(form);
        panel->SetBounds(10, 10, 200, 120);
        label = new TLabel(form);
        label->SetParent(panel);
        label->SetAutoSize(false);
        label->SetBounds(20, 20, 80, 30);
        edit = new TEdit(form);
        edit->SetParent(form);
        edit->SetBounds(230, 10, 120, 24);
        button = new TButton(form);
        button->SetParent(form);
        button->SetBounds(230, 60, 120, 30);
        for (TControl* c : {static_cast<TControl*>(form), static_cast<TControl*>(panel), static_cast<TControl*>(label),
                            static_cast<TControl*>(edit)}) {
            auto* menu = new TPopupMenu(form);
            auto* item = new TMenuItem(form);
            item->SetCaption("项目");
            menu->Items()->Add(item);
            // The menu itself is the sender of OnPopup, so shown records which menu opened.
            menu->OnPopup = TNotifyEvent(&requests, &Requests::Popup);
            c->SetPopupMenu(menu);
            c->OnContextPopup = TContextPopupEvent(&requests, &Requests::Context);
        }
        button->OnContextPopup = TContextPopupEvent(&requests, &Requests::Context);
        form->Show();
        PumpFor(100);
    }
    void TearDown() override { delete form; }
    enum Which { Form, Panel, Label, Edit, Button };
    // The array's order must match Which, since the enum value indexes it.
    TControl* Control(Which which) const
    {
        const TControl* controls[] = {form, panel, label, edit, button};
        return const_cast<TControl*>(controls[which]);
    }
    TForm* form = nullptr;
    TPanel* panel = nullptr;
    TLabel* label = nullptr;
    TEdit* edit = nullptr;
    TButton* button = nullptr;
    Requests requests;
};
using enum ContextPopup::Which;

struct PopupCase {
    const char* name;
    ContextPopup::Which target;
    bool byKey;
    bool handlerTakesIt;
    // The controls whose OnContextPopup runs, in turn, and the one whose
    // menu shows (none: no menu).
    std::vector<ContextPopup::Which> asked;
    std::optional<ContextPopup::Which> shown;
};

void PrintTo(const PopupCase& c, std::ostream* out) { *out << c.name; }

class ContextPopupCases : public ContextPopup, public testing::WithParamInterface<PopupCase> {};

// While a menu is open the WhileMenuOpen callback records the rectangle of the menu window. When a
// case expects no menu, look.Ran stays false and the wait runs out its full 1500 ms.
TEST_P(ContextPopupCases, ShowTheRightMenuAtThePointer)
{
    const PopupCase& c = GetParam();
    TControl* target = Control(c.target);
    requests.takeIt = c.handlerTakesIt;
    const TPoint middle = target->ClientToScreen({target->Width() / 2, target->Height() / 2});
    HWND menuWindow = nullptr;
    RECT menuRect{};
    WhileMenuOpen look([&] {
        menuWindow = FindWindowW(L"#32768", nullptr);
        if (menuWindow)
            GetWindowRect(menuWindow, &menuRect);
    });
    if (c.byKey) {
        // The cast holds only for targets with a window; the key cases use the edit and the
        // button.
        static_cast<TWinControl*>(target)->SetFocus();
        SetCursorPos(middle.X, middle.Y);
        PumpFor(30);
        UserKey(VK_APPS);
    } else {
        UserRightClickAt(middle.X, middle.Y);
    }
    PumpUntil([&] { return look.Ran; }, 1500);
    PumpFor(50);

    std::vector<TObject*> asked;
    for (Which which : c.asked)
        asked.push_back(Control(which));
    EXPECT_EQ(requests.asked, asked);
    if (!requests.mousePos.empty()) {
        // A click reports the point in the target's client coordinates, (Width / 2, Height / 2)
        // here, while the menu key reports (-1, -1). Only the first handler's point is checked.
        const TPoint expected = c.byKey ? TPoint{-1, -1} : target->ScreenToClient(middle);
        EXPECT_EQ(requests.mousePos.front().X, expected.X);
        EXPECT_EQ(requests.mousePos.front().Y, expected.Y);
    }
    if (!c.shown) {
        EXPECT_TRUE(requests.shown.empty());
        return;
    }
    TControl* owner = Control(*c.shown);
    // PopupComponent names the control whose menu opened, which in the button cases is the form,
    // not the button.
    ASSERT_EQ(requests.shown, std::vector<TObject*>{owner->PopupMenu()});
    EXPECT_EQ(owner->PopupMenu()->PopupComponent, owner);
    ASSERT_NE(menuWindow, nullptr) << "no menu window while the menu was open";
    EXPECT_EQ(menuRect.left, middle.X) << "the menu opens at the pointer";
    EXPECT_EQ(menuRect.top, middle.Y);
}

// The button rows expect two handlers, the button's and then the form's, and the form's menu.
INSTANTIATE_TEST_SUITE_P(Requests, ContextPopupCases, testing::Values(
    PopupCase{"RightClickOnAPanel", Panel, false, false, {Panel}, Panel},
    PopupCase{"RightClickOnALabel", Label, false, false, {Label}, Label},
    PopupCase{"RightClickOnAnEdit", Edit, false, false, {Edit}, Edit},
    PopupCase{"RightClickOnAControlWithoutAMenuGoesToItsParent", Button, false, false,
              {Button, Form}, Form},
    PopupCase{"TheHandlerTakesARightClick", Panel, false, true, {Panel}, std::nullopt},
    PopupCase{"MenuKeyOnAnEdit", Edit, true, false, {Edit}, Edit},
    PopupCase{"MenuKeyOnAControlWithoutAMenuGoesToItsParent", Button, true, false,
              {Button, Form}, Form},
    PopupCase{"TheHandlerTakesTheMenuKey", Edit, true, true, {Edit}, std::nullopt}),
    [](const testing::TestParamInfo<PopupCase>& info) { return std::string(info.param.name); });

TEST_F(ContextPopup, MenuKeyWithThePointerAwayOpensAtTheControlsCorner)
{
    RECT menuRect{};
    WhileMenuOpen look([&] {
        if (HWND menu = FindWindowW(L"#32768", nullptr))
            GetWindowRect(menu, &menuRect);
    });
    edit->SetFocus();
    // Form client point (380, 200) lies outside the edit at 230..350 x 10..34, so the menu cannot
    // open at the pointer and is expected at the edit's client origin.
    const TPoint away = form->ClientToScreen({380, 200});
    SetCursorPos(away.X, away.Y);
    PumpFor(30);
    UserKey(VK_APPS);
    PumpUntil([&] { return look.Ran; }, 1500);
    PumpFor(50);
    ASSERT_EQ(requests.shown, std::vector<TObject*>{edit->PopupMenu()});
    const TPoint corner = edit->ClientToScreen({0, 0});
    EXPECT_EQ(menuRect.left, corner.X);
    EXPECT_EQ(menuRect.top, corner.Y);
}

TEST_F(ContextPopup, AFreedMenuIsForgotten)
{
    // Freeing the menu must clear the panel's reference, else PopupMenu would still return the
    // freed object.
    delete panel->PopupMenu();
    EXPECT_EQ(panel->PopupMenu(), nullptr);
}

// Menu1 comes after Panel1 in the text, so the reference can only be resolved once the later
// component exists.
TEST(ContextPopupDescription, PopupMenuIsReadFromAFormDescription)
{
    TForm form(nullptr);
    ReadForm(&form, R"(object F: TForm
  object Panel1: TPanel
    PopupMenu = Menu1
  end
  object Menu1: TPopupMenu
  end
end
)");
    EXPECT_EQ(DescribedComponent<TPanel>(form, "Panel1")->PopupMenu(), form.FindComponent("Menu1"));
}

}  // namespace
