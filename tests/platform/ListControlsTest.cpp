// The list box, the extended combo box, the simple combo box's height and
// radio menu items: what the form description sets reaches the system's
// windows and menus, and stays there when a window is made again.
#include "ComCtrls.h"
#include "FormReader.h"
#include "Forms.h"
#include "ImgList.h"
#include "Menus.h"
#include "StdCtrls.h"
#include "WindowsTestSupport.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <string>

namespace {

class ListControls : public FormFixture {
protected:
    // The standard classes are registered before the base fixture's SetUp runs, so they are in
    // place before any form is made or read.
    void SetUp() override
    {
        RegisterStandardClasses();
        FormFixture::SetUp();
    }
};

// LB_GETTEXT takes no buffer size, so an item must have fewer than 64 characters. On failure the
// buffer is left untouched, and the zeroed array then yields an empty string.
std::wstring ListBoxText(HWND list, int index)
{
    wchar_t text[64] = {};
    SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
    return text;
}

// CBEIF_TEXT asks only for the text, copied into text up to cchTextMax characters including the
// terminator.
std::wstring ComboExText(HWND combo, int index)
{
    wchar_t text[64] = {};
    COMBOBOXEXITEMW item{};
    item.mask = CBEIF_TEXT;
    item.iItem = index;
    item.pszText = text;
    item.cchTextMax = 64;
    SendMessageW(combo, CBEM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
    return text;
}

TEST_F(ListControls, ListBoxShowsItemsAndChoiceAndKeepsThemInANewWindow)
{
    // The items and the choice are set before Handle is read, so they must be carried into the
    // window when it is made.
    auto* list = new TListBox(form);
    list->SetParent(form);
    list->Items()->Add("甲");
    list->Items()->Add("乙");
    list->SetItemIndex(1);
    HWND h = list->Handle();
    EXPECT_EQ(SendMessageW(h, LB_GETCOUNT, 0, 0), 2);
    EXPECT_EQ(ListBoxText(h, 0), L"甲");
    EXPECT_EQ(list->ItemIndex(), 1);

    // The third item is added before the window is made again, and the new window must hold all
    // three with the choice unchanged.
    list->Items()->Add("丙");
    list->RecreateWnd();
    h = list->Handle();
    EXPECT_EQ(SendMessageW(h, LB_GETCOUNT, 0, 0), 3);
    EXPECT_EQ(ListBoxText(h, 2), L"丙");
    EXPECT_EQ(list->ItemIndex(), 1);

    // Clearing the items drops the choice to -1. SetItemIndex(0) on an empty list leaves it at -1.
    list->Items()->Clear();
    EXPECT_EQ(SendMessageW(h, LB_GETCOUNT, 0, 0), 0);
    EXPECT_EQ(list->ItemIndex(), -1);
    list->SetItemIndex(0);
    EXPECT_EQ(list->ItemIndex(), -1) << "no item to choose";
}

TEST_F(ListControls, ExtendedComboBoxShowsItemsAndChoiceAndKeepsThemInANewWindow)
{
    auto* combo = new TComboBoxEx(form);
    combo->SetParent(form);
    combo->Items()->Add("扩展一");
    combo->Items()->Add("扩展二");
    combo->SetItemIndex(0);
    HWND h = combo->Handle();
    // CB_GETCOUNT is sent to the extended combo box itself, not to the combo box it holds.
    EXPECT_NE(SendMessageW(h, CBEM_GETCOMBOCONTROL, 0, 0), 0) << "an extended combo box holds a combo box";
    EXPECT_EQ(SendMessageW(h, CB_GETCOUNT, 0, 0), 2);
    EXPECT_EQ(ComboExText(h, 1), L"扩展二");
    EXPECT_EQ(combo->ItemIndex(), 0);

    // The choice is changed to 1 before the window is made again, and the new window must keep it.
    combo->SetItemIndex(1);
    combo->RecreateWnd();
    h = combo->Handle();
    EXPECT_EQ(SendMessageW(h, CB_GETCOUNT, 0, 0), 2);
    EXPECT_EQ(combo->ItemIndex(), 1);
}

TEST_F(ListControls, OnlyASimpleComboBoxKeepsItsListWithinItsHeight)
{
    const struct {
        TComboBoxStyle Style;
        bool WithinHeight;
    } cases[] = {{csSimple, true}, {csDropDown, false}, {csDropDownList, false}};
    for (const auto& c : cases) {
        auto* combo = new TComboBox(form);
        combo->SetParent(form);
        combo->SetStyle(c.Style);
        combo->SetBounds(10, 10, 150, 90);
        // A drop-down combo box shows its edit height; the height its
        // window was made with is where its list drops.
        RECT r;
        if (c.WithinHeight)
            GetWindowRect(combo->Handle(), &r);
        else
            SendMessageW(combo->Handle(), CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&r));
        if (c.WithinHeight)
            EXPECT_EQ(r.bottom - r.top, 90) << c.Style;
        else
            EXPECT_GT(r.bottom - r.top, 90) << c.Style;
        delete combo;
    }
}

TEST_F(ListControls, CheckingARadioMenuItemClearsTheOtherRadioItemsOfItsParent)
{
    // Under View, Small is a checked radio item, Large is an unchecked radio item, and Grid is
    // checked but not a radio item.
    ReadForm(form, R"(object Described: TForm
  object Images1: TImageList
  end
  object Menu1: TMainMenu
    Images = Images1
    object View: TMenuItem
      Caption = 'View'
      object Small: TMenuItem
        Caption = 'Small'
        RadioItem = True
        Checked = True
      end
      object Large: TMenuItem
        Caption = 'Large'
        RadioItem = True
      end
      object Grid: TMenuItem
        Caption = 'Grid'
        Checked = True
      end
    end
  end
end
)");
    auto* menu = dynamic_cast<TMainMenu*>(form->FindComponent("Menu1"));
    auto* small = dynamic_cast<TMenuItem*>(form->FindComponent("Small"));
    auto* large = dynamic_cast<TMenuItem*>(form->FindComponent("Large"));
    auto* grid = dynamic_cast<TMenuItem*>(form->FindComponent("Grid"));
    ASSERT_TRUE(menu && small && large && grid);
    EXPECT_EQ(menu->Images(), form->FindComponent("Images1"));

    // Checking Large must clear Small, which is another radio item of the same parent. Grid keeps
    // its check.
    large->SetChecked(true);
    EXPECT_FALSE(small->Checked());
    EXPECT_TRUE(large->Checked());
    EXPECT_TRUE(grid->Checked()) << "not a radio item";

    // info is reused for all three lookups; each GetMenuItemInfoW call refills fType and fState.
    MENUITEMINFOW info{};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_FTYPE | MIIM_STATE;
    // View is the menu bar's first pop-up. FALSE makes GetMenuItemInfoW find each item by its
    // command, not its position.
    HMENU view = GetSubMenu(menu->Handle(), 0);
    ASSERT_TRUE(GetMenuItemInfoW(view, large->Command(), FALSE, &info));
    EXPECT_TRUE(info.fType & MFT_RADIOCHECK);
    EXPECT_TRUE(info.fState & MFS_CHECKED);
    ASSERT_TRUE(GetMenuItemInfoW(view, small->Command(), FALSE, &info));
    EXPECT_FALSE(info.fState & MFS_CHECKED);
    ASSERT_TRUE(GetMenuItemInfoW(view, grid->Command(), FALSE, &info));
    EXPECT_FALSE(info.fType & MFT_RADIOCHECK);
}

}  // namespace
