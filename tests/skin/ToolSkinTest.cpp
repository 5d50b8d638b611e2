// Toolbars, tool buttons and cool bars under the probe skin: what the
// attachment does to them, seen on the screen, and that unskinning gives
// back what they had.
#include "WinSubClassTool.h"

#include "SkinFormTest.h"
#include "ToolWin.h"
#include "WinSkinMenu.h"

#include <commctrl.h>

#include <string>

namespace {

// The skin's options for one test, put back afterwards.
class SkinOptions {
public:
    // Saves the probe skin's current options before applying the given ones, and the destructor
    // puts the saved set back, so one test's options never reach the next.
    explicit SkinOptions(TSkinOptions options) : saved_(ProbeData().Options()) { ProbeData().SetOptions(options); }
    ~SkinOptions() { ProbeData().SetOptions(saved_); }
    // Copying is deleted so the saved options are restored exactly once.
    SkinOptions(const SkinOptions&) = delete;
    SkinOptions& operator=(const SkinOptions&) = delete;

private:
    TSkinOptions saved_;
};

// A handler of the test's own, to see it kept.
struct OwnHandlers {
    // Both members do nothing; they exist so that a bound handler can be compared by object and
    // method after the skin attaches and detaches.
    void Background(TToolBar*, const TRect&, bool&) {}
    void Draw(TObject*, TCanvas*, TRect, bool) {}
};

class ToolSkin : public SkinFormTest {
protected:
    // The toolbar is 40 high, the same as the probe Toolbar picture's height, so background rows
    // can be matched row for row; the form owns it and frees it.
    TToolBar* NewToolBar(TWinControl* parent)
    {
        auto* bar = new TToolBar(form);
        bar->SetBounds(0, 0, 300, 40);
        bar->SetParent(parent);
        return bar;
    }
    TToolButton* NewButton(TToolBar* bar)
    {
        // Owned by the form, so the test never frees it unless it means to.
        auto* button = new TToolButton(form);
        button->SetParent(bar);
        return button;
    }
    TMenuItem* NewItem(TMenuItem* parent, const AnsiString& caption)
    {
        auto* item = new TMenuItem(form);
        item->SetCaption(caption);
        parent->Add(item);
        return item;
    }
    // Repaints the window now and reads a client pixel off the screen.
    COLORREF Painted(HWND window, int x, int y)
    {
        // RDW_UPDATENOW paints synchronously and RDW_ERASE includes the background, so the pixel
        // read next is what was just drawn.
        RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        return ClientPixel(window, x, y);
    }
    // What the skin drew at the right end of the first item of the open
    // drop-down (on its glyph-free side).
    std::string FirstDropDownItem()
    {
        // "#32768" is the system class of an open menu window; MN_GETHMENU asks it for its menu so
        // the first item's rectangle can be found.
        HWND popup = FindWindowW(L"#32768", nullptr);
        auto menu = reinterpret_cast<HMENU>(SendMessageW(popup, MN_GETHMENU, 0, 0));
        RECT item{};
        // Without an open menu or its first item the result is "no item", which is no probe name,
        // so a failing lookup fails the comparison too.
        if (!menu || !GetMenuItemRect(nullptr, menu, 0, &item))
            return "no item";
        HDC screen = GetDC(nullptr);
        const COLORREF colour = GetPixel(screen, item.right - 2, (item.top + item.bottom) / 2);
        ReleaseDC(nullptr, screen);
        return Probe(colour);
    }
};

TEST_F(ToolSkin, AToolbarsBackgroundAndButtonsComeFromTheSkin)
{
    // No options, so both the toolbar background and its buttons are left to the skin.
    SkinOptions options({});
    TToolBar* bar = NewToolBar(form);
    TToolButton* button = NewButton(bar);
    NewButton(bar);
    TWinSkinForm* skin = ActivateFormSkin();
    ASSERT_EQ(skin->FormState, 1u);
    EXPECT_TRUE(dynamic_cast<TSkinToolBar*>(SkinOf(skin, bar)));
    EXPECT_TRUE(bar->Flat());
    HWND h = bar->Handle();

    // The Toolbar picture is 40 rows high, as the toolbar: row for row.
    TBitmap* gradient = ProbeData().Toolbar->Map.get();
    ASSERT_EQ(gradient->Height(), 40);
    // Rows 30 and 5 must differ for the two reads below to prove the picture is stretched row for
    // row rather than filled with one colour.
    const COLORREF row30 = static_cast<COLORREF>(ColorToRGB(gradient->Canvas()->Pixels(0, 30)));
    const COLORREF row5 = static_cast<COLORREF>(ColorToRGB(gradient->Canvas()->Pixels(0, 5)));
    ASSERT_NE(row30, row5);
    EXPECT_EQ(Painted(h, 280, 30), row30) << "the toolbar's background";
    EXPECT_EQ(Painted(h, 280, 5), row5);

    // The centre of the first button, in toolbar client coordinates.
    const POINT centre{button->Left() + button->Width() / 2, button->Top() + button->Height() / 2};
    struct Case {
        const char* name;
        std::function<void()> set;
        std::string look;
    } cases[] = {
        {"hot", [&] { SendMessageW(h, TB_SETHOTITEM, 0, 0); }, "Buttons 4 centre"},
        {"pressed", [&] { SendMessageW(h, TB_PRESSBUTTON, 0, TRUE); }, "Buttons 2 centre"},
        {"plain", [&] {
             SendMessageW(h, TB_PRESSBUTTON, 0, FALSE);
             SendMessageW(h, TB_SETHOTITEM, static_cast<WPARAM>(-1), 0);
         }, "-"},
    };
    for (const Case& c : cases) {
        c.set();
        EXPECT_EQ(Probe(Painted(h, centre.x, centre.y)), c.look) << c.name;
    }
    // At x of the button but y 30, a plain flat button lets the background row show through.
    EXPECT_EQ(Painted(h, centre.x, 30), row30) << "a plain flat button shows the background";

    // Changing the options on the live skin, without reattaching, is enough to stop both kinds of
    // drawing.
    ProbeData().SetOptions({xoToolbarBK, xoToolbarButton});
    SendMessageW(h, TB_SETHOTITEM, 0, 0);
    EXPECT_NE(Painted(h, 280, 30), row30) << "the options keep the skin out";
    EXPECT_EQ(Probe(Painted(h, centre.x, centre.y)), "-");
    delete skin;
}

TEST_F(ToolSkin, ADropDownOfAMenuItemIsDrawnByTheSkin)
{
    TToolBar* bar = NewToolBar(form);
    auto* menu = new TMainMenu(form);
    // The toolbar gets its buttons from the main menu's top items, and the second button gets a
    // popup item, so both kinds of drop-down are checked.
    TMenuItem* file = NewItem(menu->Items(), "文件");
    NewItem(file, "打开");
    bar->SetMenu(menu);
    auto* popup = new TPopupMenu(form);
    TMenuItem* send = NewItem(popup->Items(), "发送");
    NewItem(send, "十六进制");
    TToolButton* sendButton = NewButton(bar);
    sendButton->SetMenuItem(send);
    ShowAndSettle();
    ASSERT_EQ(bar->ButtonCount(), 2);

    std::string before;
    {
        // The block ends the watcher once TrackMenu returns, before the skin is attached.
        WhileMenuOpen look([&] { before = FirstDropDownItem(); });
        bar->TrackMenu(bar->Buttons(0));
    }
    // rfind with start 0 tests only for a "MenuItem" prefix at the beginning.
    EXPECT_EQ(before.rfind("MenuItem", 0), std::string::npos) << "unskinned: " << before;

    TWinSkinForm* skin = ActivateFormSkin();
    EXPECT_TRUE(dynamic_cast<TSkinToolButton*>(SkinOf(skin, sendButton)));
    // The menu-bar button and the button with its own menu item are each opened in turn.
    for (TToolButton* button : {bar->Buttons(0), sendButton}) {
        std::string look;
        WhileMenuOpen open([&] { look = FirstDropDownItem(); });
        ASSERT_TRUE(bar->TrackMenu(button));
        // Only the first ten characters are compared, the probe name of the item picture with its
        // index.
        EXPECT_EQ(look.substr(0, 10), "MenuItem 1") << button->MenuItem()->Caption().c_str() << ": " << look;
    }
    delete skin;
}

TEST_F(ToolSkin, UnskinningGivesBackFlatColoursAndHandlers)
{
    auto* cool = new TCoolBar(form);
    cool->SetBounds(0, 0, 400, 60);
    cool->SetParent(form);
    TToolBar* plain = NewToolBar(cool);
    TCoolBand* band = cool->Bands()->Add();
    band->SetControl(plain);
    band->SetWidth(200);
    TCoolBand* red = cool->Bands()->Add();
    // No break keeps the red band on the first band's row, and its own colour is what unskinning
    // must give back.
    red->SetBreak(false);
    red->SetColor(clRed);

    TToolBar* own = NewToolBar(form);
    own->SetTop(100);
    own->SetFlat(true);
    OwnHandlers handlers;
    // A handler of the test's own, which the skin must keep rather than replace.
    own->OnCustomDraw = TTBCustomDrawEvent(&handlers, &OwnHandlers::Background);
    auto* menu = new TMainMenu(form);
    TMenuItem* file = NewItem(menu->Items(), "文件");
    TMenuItem* open = NewItem(file, "打开");
    open->OnDrawItem = TMenuDrawItemEvent(&handlers, &OwnHandlers::Draw);
    own->SetMenu(menu);

    HWND h = cool->Handle();
    RECT redRect{};
    // RB_GETRECT with index 1 gives the red band's rectangle; its centre is read before and after
    // skinning.
    SendMessageW(h, RB_GETRECT, 1, reinterpret_cast<LPARAM>(&redRect));
    const POINT inRed{(redRect.left + redRect.right) / 2, (redRect.top + redRect.bottom) / 2};
    const auto skinColour = static_cast<COLORREF>(ColorToRGB(ProbeData().Colors[csButtonFace]));
    // The skin's button-face colour must differ from red, or the two paint checks could not tell
    // skinned from unskinned.
    ASSERT_NE(skinColour, RGB(255, 0, 0));

    TWinSkinForm* skin = ActivateFormSkin();
    EXPECT_TRUE(plain->Flat());
    EXPECT_TRUE(plain->OnCustomDraw && plain->OnCustomDrawButton);
    EXPECT_EQ(own->OnCustomDraw, TTBCustomDrawEvent(&handlers, &OwnHandlers::Background)) << "its own handler stays";
    EXPECT_TRUE(own->OnCustomDrawButton);
    const TSkinMenuItems& painter = skin->MenuItems();
    // The skin's menu painter takes over the drawing of both items, even the one with the test's
    // handler; the handler is back after unskinning.
    EXPECT_EQ(open->OnDrawItem.Data(), &painter);
    EXPECT_EQ(file->OnDrawItem.Data(), &painter);
    EXPECT_EQ(Painted(h, inRed.x, inRed.y), skinColour) << "a band in the skin's colour";
    EXPECT_FALSE(band->ParentColor());

    // Unsubclassing before deletion is what restores flat, colours and handlers checked below.
    skin->UnSubclass();
    delete skin;
    EXPECT_FALSE(plain->Flat());
    EXPECT_FALSE(plain->OnCustomDraw || plain->OnCustomDrawButton);
    EXPECT_TRUE(own->Flat());
    EXPECT_EQ(own->OnCustomDraw, TTBCustomDrawEvent(&handlers, &OwnHandlers::Background));
    EXPECT_FALSE(own->OnCustomDrawButton);
    EXPECT_EQ(open->OnDrawItem, TMenuDrawItemEvent(&handlers, &OwnHandlers::Draw));
    EXPECT_FALSE(open->OnMeasureItem);
    EXPECT_FALSE(file->OnDrawItem || file->OnMeasureItem);
    EXPECT_TRUE(band->ParentColor());
    EXPECT_EQ(red->Color(), clRed);
    EXPECT_EQ(Painted(h, inRed.x, inRed.y), RGB(255, 0, 0));
}

TEST_F(ToolSkin, WhatTheSkinChangedMayBeFreedBeforeUnskinning)
{
    auto* cool = new TCoolBar(form);
    cool->SetParent(form);
    cool->Bands()->Add();
    TToolBar* bar = NewToolBar(form);
    bar->SetTop(80);
    auto* menu = new TMainMenu(form);
    TMenuItem* file = NewItem(menu->Items(), "文件");
    TMenuItem* open = NewItem(file, "打开");
    bar->SetMenu(menu);
    TToolButton* button = NewButton(bar);
    button->SetMenuItem(open);
    TWinSkinForm* skin = ActivateFormSkin();
    // The number of control skins, before freeing the button and the cool bar.
    const size_t skinned = skin->ControlSkins().size();

    delete open;
    delete button;
    delete cool;
    // Freeing a control removes its skin from the list; freeing the menu item alone removes none.
    EXPECT_EQ(skin->ControlSkins().size(), skinned - 2) << "the button's and the cool bar's skins went with them";
    skin->UnSubclass();
    delete skin;
    // The remaining item loses the skin's handler even though its child was freed first.
    EXPECT_FALSE(file->OnDrawItem);
    EXPECT_FALSE(bar->Flat());
}

}  // namespace
