// Toolbars with their buttons and cool bars with their bands on the
// system's toolbar and rebar windows: what the windows show, clicks, the
// drop-downs, custom drawing, and both read from a form description.
#include "ToolWin.h"

#include "FormReader.h"
#include "Forms.h"
#include "WindowsTestSupport.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <string>
#include <vector>

namespace {

// Adds builders for toolbars, buttons and menu items on the fixture's form. Everything they make
// is owned by the form, so deleting the form in TearDown frees it all.
class ToolWin : public FormFixture {
protected:
    void SetUp() override
    {
        // The form starts at (40, 40), so a pointer at the screen's corner lies outside it and
        // rests over no button before a test makes its own clicks.
        SetCursorPos(0, 0);
        FormFixture::SetUp();
        form->SetHeight(240);
    }
    void ShowAndSettle()
    {
        // Shows the form and brings it to the front so that synthesised input reaches it. It then
        // handles messages for 100 ms so the windows are laid out and painted before a test
        // clicks.
        form->Show();
        SetForegroundWindow(form->Handle());
        PumpFor(100);
    }
    TToolBar* NewToolBar()
    {
        auto* bar = new TToolBar(form);
        // The 300 x 40 size matters later: the custom-draw test expects that background rect and
        // samples pixel (290, 30) inside it.
        bar->SetBounds(0, 0, 300, 40);
        bar->SetParent(form);
        return bar;
    }
    TToolButton* NewButton(TToolBar* bar, const AnsiString& caption, TToolButtonStyle style = tbsButton)
    {
        // The button is owned by the form, not the toolbar. Setting its parent is what adds it to
        // the bar, after the bar's existing buttons, as the Index check in the first test shows.
        auto* button = new TToolButton(form);
        button->SetCaption(caption);
        button->SetStyle(style);
        button->SetParent(bar);
        return button;
    }
    TMenuItem* NewItem(TComponent* owner, TMenuItem* parent, const AnsiString& caption)
    {
        // The owner frees the item. Add places it last among the parent's items.
        auto* item = new TMenuItem(owner);
        item->SetCaption(caption);
        parent->Add(item);
        return item;
    }
    // The centre of a button on the screen.
    POINT ScreenCentre(TToolButton* button)
    {
        // Left and Top are in the toolbar's client coordinates, hence the conversion through the
        // toolbar's handle. For example, Left 0 and Width 23 give x = 11 by integer division.
        POINT p{button->Left() + button->Width() / 2, button->Top() + button->Height() / 2};
        ClientToScreen(button->ToolBar()->Handle(), &p);
        return p;
    }
};

// Reads the button straight from the system toolbar rather than the wrapper, so tests can compare
// the two. The struct is value-initialised, so it comes back zeroed if the message fills nothing.
TBBUTTON WindowButton(HWND bar, int index)
{
    TBBUTTON b{};
    SendMessageW(bar, TB_GETBUTTON, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&b));
    return b;
}

std::wstring WindowButtonText(HWND bar, int index)
{
    wchar_t text[64] = {};
    // TB_GETBUTTONTEXTW takes a command id, not an index, so the id is looked up first. A returned
    // length of 0 or -1 gives an empty string.
    const auto id = static_cast<WPARAM>(WindowButton(bar, index).idCommand);
    const LRESULT length = SendMessageW(bar, TB_GETBUTTONTEXTW, id, reinterpret_cast<LPARAM>(text));
    return length > 0 ? std::wstring(text) : std::wstring();
}

std::wstring WindowClass(HWND window)
{
    wchar_t name[64] = {};
    // The registered class name, cut to 63 characters plus the terminator.
    GetClassNameW(window, name, 64);
    return name;
}

// Checks that wrapper and window agree at each step: a button made before the handle, buttons
// added afterwards, state changes, and one deletion.
TEST_F(ToolWin, ToolButtonsAreTheToolbarsButtonsAtEveryChange)
{
    TToolBar* bar = NewToolBar();
    TToolButton* open = NewButton(bar, "打开");
    // This first read of Handle comes after a button exists, so that button has to be carried into
    // the new window.
    HWND h = bar->Handle();
    EXPECT_EQ(WindowClass(h), L"TToolBar");
    ASSERT_EQ(SendMessageW(h, TB_BUTTONCOUNT, 0, 0), 1) << "a button made before the window";
    EXPECT_EQ(WindowButtonText(h, 0), L"") << "no captions unless ShowCaptions";

    bar->SetShowCaptions(true);
    TToolButton* gap = NewButton(bar, "", tbsSeparator);
    TToolButton* keep = NewButton(bar, "保持", tbsCheck);
    ASSERT_EQ(SendMessageW(h, TB_BUTTONCOUNT, 0, 0), 3);
    EXPECT_EQ(WindowButtonText(h, 0), L"打开");
    EXPECT_EQ(WindowButtonText(h, 2), L"保持");
    EXPECT_TRUE(WindowButton(h, 1).fsStyle & BTNS_SEP);
    EXPECT_TRUE(WindowButton(h, 2).fsStyle & BTNS_CHECK);
    EXPECT_EQ(gap->Index(), 1);

    // Each wrapper's bounds must equal the rect the toolbar reports for that item. The click tests
    // rely on this, because they aim at Left, Top, Width and Height.
    for (int i = 0; i < bar->ButtonCount(); ++i) {
        RECT r{};
        SendMessageW(h, TB_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&r));
        EXPECT_EQ(bar->Buttons(i)->BoundsRect(), TRect(r.left, r.top, r.right, r.bottom)) << "button " << i;
    }
    EXPECT_GT(keep->Left(), open->Left());

    open->SetEnabled(false);
    EXPECT_FALSE(WindowButton(h, 0).fsState & TBSTATE_ENABLED);
    keep->SetDown(true);
    EXPECT_TRUE(keep->Down());
    EXPECT_TRUE(WindowButton(h, 2).fsState & TBSTATE_CHECKED);

    // Once the separator is gone, 保持 moves from index 2 to index 1 in both the wrapper and the
    // window.
    delete gap;
    ASSERT_EQ(bar->ButtonCount(), 2);
    EXPECT_EQ(SendMessageW(h, TB_BUTTONCOUNT, 0, 0), 2);
    EXPECT_EQ(WindowButtonText(h, 1), L"保持");
    EXPECT_TRUE(keep->Down()) << "a rebuilt window keeps the check state";
}

// Flat is applied by restyling the existing window rather than by making a new one, so the handle
// is unchanged.
TEST_F(ToolWin, FlatChangesTheStyleOfTheSameWindow)
{
    TToolBar* bar = NewToolBar();
    HWND h = bar->Handle();
    EXPECT_FALSE(SendMessageW(h, TB_GETSTYLE, 0, 0) & TBSTYLE_FLAT);
    bar->SetFlat(true);
    EXPECT_EQ(bar->Handle(), h);
    EXPECT_TRUE(SendMessageW(h, TB_GETSTYLE, 0, 0) & TBSTYLE_FLAT);
    bar->SetFlat(false);
    EXPECT_FALSE(SendMessageW(h, TB_GETSTYLE, 0, 0) & TBSTYLE_FLAT);
}

// Collects the sender of each event in order, so a test can check both which handlers ran and
// their sequence. Both OnClick and OnPopup handlers use it.
struct Clicks {
    std::vector<TObject*> senders;
    void Click(TObject* sender) { senders.push_back(sender); }
};

// Real mouse clicks on three buttons. Two have their own OnClick. The third is tied to a menu
// item, so its click runs the item's OnClick with the item as the sender.
TEST_F(ToolWin, AClickOnAButtonRunsItsOnClickOrItsMenuItem)
{
    TToolBar* bar = NewToolBar();
    bar->SetShowCaptions(true);
    TToolButton* plain = NewButton(bar, "发送");
    TToolButton* check = NewButton(bar, "保持", tbsCheck);
    TToolButton* command = NewButton(bar, "关于");
    auto* menu = new TMainMenu(form);
    TMenuItem* about = NewItem(form, menu->Items(), "关于");
    command->SetMenuItem(about);
    Clicks clicks;
    for (TToolButton* button : {plain, check})
        button->OnClick = TNotifyEvent(&clicks, &Clicks::Click);
    about->OnClick = TNotifyEvent(&clicks, &Clicks::Click);
    ShowAndSettle();

    // 100 ms of messages after each click lets it be handled before the next one is sent.
    for (TToolButton* button : {plain, check, command}) {
        const POINT p = ScreenCentre(button);
        UserClickAt(p.x, p.y);
        PumpFor(100);
    }
    EXPECT_EQ(clicks.senders, (std::vector<TObject*>{plain, check, about}));
    EXPECT_TRUE(check->Down()) << "the click pressed the check button in";
}

// SetMenu makes one button per top-level item, and clicking it drops down that item's sub-items.
// The menu loop is modal, so the timer inside it finds the popup, moves to the first item and
// chooses it.
TEST_F(ToolWin, AButtonsMenuItemShowsItsSubItemsAndRunsTheOneChosen)
{
    TToolBar* bar = NewToolBar();
    auto* menu = new TMainMenu(form);
    TMenuItem* file = NewItem(form, menu->Items(), "文件");
    TMenuItem* open = NewItem(form, file, "打开");
    NewItem(form, file, "关闭");
    Clicks clicks;
    open->OnClick = TNotifyEvent(&clicks, &Clicks::Click);
    bar->SetMenu(menu);
    ASSERT_EQ(bar->ButtonCount(), 1) << "one button for the menu's one item";
    TToolButton* button = bar->Buttons(0);
    EXPECT_EQ(button->MenuItem(), file);
    EXPECT_EQ(WindowButtonText(bar->Handle(), 0), L"文件");
    ShowAndSettle();

    HWND shown = nullptr;
    WhileMenuOpen choose(
        [&] {
            // #32768 is the system's class for popup menu windows.
            shown = FindWindowW(L"#32768", nullptr);
            UserKey(VK_DOWN);
            UserKey(VK_RETURN);
        },
        false);
    const POINT p = ScreenCentre(button);
    UserClickAt(p.x, p.y);
    // The click returns before the chosen item's OnClick has run, so messages are handled until it
    // has, for up to the default 3 seconds.
    ASSERT_TRUE(PumpUntil([&] { return !clicks.senders.empty(); }));
    EXPECT_TRUE(shown) << "the drop-down was a popup menu";
    EXPECT_EQ(clicks.senders, std::vector<TObject*>{open});
    // After the drop-down, file still holds both sub-items in their order, and open still names
    // the main menu as its parent.
    ASSERT_EQ(file->Count(), 2) << "the items are back under their item";
    EXPECT_EQ(file->Items(0), open);
    EXPECT_EQ(open->GetParentMenu(), menu);
}

// Records which items were asked to draw themselves and fills each one's rect red. A red pixel on
// the popup therefore shows that the event did the painting.
struct DrawnItems {
    std::vector<AnsiString> captions;
    void Draw(TObject* sender, TCanvas* canvas, TRect r, bool)
    {
        captions.push_back(static_cast<TMenuItem*>(sender)->Caption());
        canvas->Brush()->SetColor(clRed);
        canvas->FillRect(r);
    }
};

// Only 打开 is expected among the drawn captions: file appears as a toolbar button, not as an entry
// of the drop-down, even though it has the handler too.
TEST_F(ToolWin, ADropDownIsDrawnByItsItemsWhenTheButtonsItemDrawsItself)
{
    TToolBar* bar = NewToolBar();
    auto* menu = new TMainMenu(form);
    TMenuItem* file = NewItem(form, menu->Items(), "文件");
    TMenuItem* open = NewItem(form, file, "打开");
    bar->SetMenu(menu);
    DrawnItems drawn;
    file->OnDrawItem = TMenuDrawItemEvent(&drawn, &DrawnItems::Draw);
    open->OnDrawItem = TMenuDrawItemEvent(&drawn, &DrawnItems::Draw);
    ShowAndSettle();

    COLORREF middle = CLR_INVALID;
    // Samples the centre of the popup through its window DC. With a single item, that centre falls
    // on the item's red fill.
    WhileMenuOpen look([&] {
        HWND popup = FindWindowW(L"#32768", nullptr);
        RECT r{};
        GetWindowRect(popup, &r);
        HDC dc = GetWindowDC(popup);
        middle = GetPixel(dc, (r.right - r.left) / 2, (r.bottom - r.top) / 2);
        ReleaseDC(popup, dc);
    });
    // TrackMenu runs the drop-down modally and returns after the timer's look has closed it with
    // EndMenu.
    ASSERT_TRUE(bar->TrackMenu(bar->Buttons(0)));
    EXPECT_TRUE(look.Ran);
    EXPECT_EQ(drawn.captions, std::vector<AnsiString>{"打开"});
    EXPECT_EQ(middle, RGB(255, 0, 0));
}

// A point 4 pixels in from the right edge, halfway down, lands on the arrow. Clicking there opens
// DropdownMenu and sets its PopupComponent, but does not run the button's OnClick.
TEST_F(ToolWin, TheArrowOfADropDownButtonShowsItsPopupMenu)
{
    TToolBar* bar = NewToolBar();
    TToolButton* send = NewButton(bar, "", tbsDropDown);
    auto* popup = new TPopupMenu(form);
    NewItem(form, popup->Items(), "十六进制");
    send->SetDropdownMenu(popup);
    Clicks popups;
    Clicks clicks;
    popup->OnPopup = TNotifyEvent(&popups, &Clicks::Click);
    send->OnClick = TNotifyEvent(&clicks, &Clicks::Click);
    ShowAndSettle();

    // The look does nothing; the object is used only to report that a menu opened and to close it
    // after its delay.
    WhileMenuOpen look([] {});
    POINT arrow{send->Left() + send->Width() - 4, send->Top() + send->Height() / 2};
    ClientToScreen(bar->Handle(), &arrow);
    UserClickAt(arrow.x, arrow.y);
    ASSERT_TRUE(PumpUntil([&] { return look.Ran; }));
    EXPECT_EQ(popups.senders, std::vector<TObject*>{popup});
    EXPECT_EQ(popup->PopupComponent, send);
    EXPECT_TRUE(clicks.senders.empty()) << "the arrow is not the button";
}

// Records every custom-draw call. The background handler paints red only while paintRed is set.
struct Drawing {
    std::vector<TRect> backgrounds;
    std::vector<std::pair<TToolButton*, TCustomDrawState>> buttons;
    bool paintRed = false;
    void Background(TToolBar* sender, const TRect& r, bool&)
    {
        backgrounds.push_back(r);
        if (paintRed) {
            sender->Canvas()->Brush()->SetColor(clRed);
            sender->Canvas()->FillRect(r);
        }
    }
    // Paints the button's face green.
    void Button(TToolBar* sender, TToolButton* button, TCustomDrawState state, bool&)
    {
        buttons.push_back({button, state});
        sender->Canvas()->Brush()->SetColor(clLime);
        sender->Canvas()->FillRect(button->BoundsRect());
    }
};

TEST_F(ToolWin, CustomDrawEventsSeeTheBackgroundAndEachButtonInItsState)
{
    TToolBar* bar = NewToolBar();
    bar->SetFlat(true);
    TToolButton* button = NewButton(bar, "");
    Drawing drawing;
    drawing.paintRed = true;
    bar->OnCustomDraw = TTBCustomDrawEvent(&drawing, &Drawing::Background);
    bar->OnCustomDrawButton = TTBCustomDrawBtnEvent(&drawing, &Drawing::Button);
    HWND h = bar->Handle();

    // Each case starts from the state the previous one left, so order matters: the press is
    // released before the check style is set, and the check is cleared before the button is
    // disabled. eventFace says whether the event's green must still show at the button's centre;
    // for the checked case it must not.
    struct Case {
        const char* name;
        std::function<void()> set;
        TCustomDrawState state;
        bool eventFace;
    } cases[] = {
        {"plain", [] {}, {}, true},
        {"hot", [&] { SendMessageW(h, TB_SETHOTITEM, 0, 0); }, {cdsHot}, true},
        {"pressed", [&] { SendMessageW(h, TB_PRESSBUTTON, 0, TRUE); }, {cdsSelected}, true},
        {"checked", [&] {
             SendMessageW(h, TB_PRESSBUTTON, 0, FALSE);
             button->SetStyle(tbsCheck);
             button->SetDown(true);
         }, {cdsChecked}, false},
        {"disabled", [&] {
             button->SetDown(false);
             button->SetEnabled(false);
         }, {cdsDisabled}, true},
    };
    for (const Case& c : cases) {
        c.set();
        // The reset comes after set(), so any drawing caused by the set-up calls is discarded and
        // only the forced paint below is counted.
        drawing = Drawing{{}, {}, true};
        // One forced paint into a memory bitmap, so exactly one background call and one button
        // call are expected.
        PaintedPixels pixels(h);
        ASSERT_EQ(drawing.backgrounds.size(), 1u) << c.name;
        EXPECT_EQ(drawing.backgrounds[0], Rect(0, 0, 300, 40)) << c.name;
        // Pixel (290, 30) lies inside the 300 x 40 bar, well to the right of the single
        // empty-caption button, so only the background event colours it.
        EXPECT_EQ(pixels.At(290, 30), RGB(255, 0, 0)) << c.name << ": the background drawn by the event";
        EXPECT_EQ(pixels.At(button->Left() + button->Width() / 2, button->Top() + button->Height() / 2) ==
                      RGB(0, 255, 0),
                  c.eventFace)
            << c.name << ": the face drawn by the event, or the checked face of the toolbar";
        ASSERT_EQ(drawing.buttons.size(), 1u) << c.name;
        EXPECT_EQ(drawing.buttons[0].first, button) << c.name;
        // The hot bit is left out of the comparison and checked only for the case that sets it; in
        // the other cases it may be either way.
        EXPECT_EQ(drawing.buttons[0].second.Bits() & ~TCustomDrawState{cdsHot}.Bits(),
                  c.state.Bits() & ~TCustomDrawState{cdsHot}.Bits())
            << c.name;
        if (c.state.Contains(cdsHot)) {
            EXPECT_TRUE(drawing.buttons[0].second.Contains(cdsHot)) << c.name;
        }
    }
}

// Clears default drawing at the background stage and counts the per-button events that still
// arrive.
struct SkipAll {
    void Background(TToolBar*, const TRect&, bool& defaultDraw) { defaultDraw = false; }
    void Button(TToolBar* sender, TToolButton*, TCustomDrawState, bool&) { ++buttons; }
    int buttons = 0;
};

// With default drawing turned off for the whole bar, no per-button draw event is expected.
TEST_F(ToolWin, ClearingDefaultDrawLeavesTheToolbarUndrawn)
{
    TToolBar* bar = NewToolBar();
    NewButton(bar, "");
    SkipAll skip;
    bar->OnCustomDraw = TTBCustomDrawEvent(&skip, &SkipAll::Background);
    bar->OnCustomDrawButton = TTBCustomDrawBtnEvent(&skip, &SkipAll::Button);
    PaintedPixels pixels(bar->Handle());
    EXPECT_EQ(skip.buttons, 0);
}

// Two bands: the first holds a toolbar and shares the cool bar's colour, the second is empty with
// its own red colour.
TEST_F(ToolWin, BandsAreTheRebarsBandsInTheirColours)
{
    auto* cool = new TCoolBar(form);
    cool->SetBounds(0, 0, 400, 60);
    // Lime is RGB(0, 255, 0), the background the first band reports because it takes the bar's
    // colour.
    cool->SetColor(clLime);
    cool->SetParent(form);
    TToolBar* bar = NewToolBar();
    bar->SetParent(cool);
    TCoolBand* tools = cool->Bands()->Add();
    tools->SetControl(bar);
    tools->SetWidth(200);
    TCoolBand* empty = cool->Bands()->Add();
    // Break false keeps the second band on the first band's row.
    empty->SetBreak(false);
    empty->SetColor(clRed);
    HWND h = cool->Handle();
    EXPECT_EQ(WindowClass(h), L"TCoolBar");
    ASSERT_EQ(SendMessageW(h, RB_GETBANDCOUNT, 0, 0), 2);

    REBARBANDINFOW info{};
    info.cbSize = sizeof(info);
    info.fMask = RBBIM_CHILD | RBBIM_COLORS;
    SendMessageW(h, RB_GETBANDINFOW, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(info.hwndChild, bar->Handle());
    EXPECT_EQ(GetParent(bar->Handle()), h);
    EXPECT_EQ(info.clrBack, RGB(0, 255, 0)) << "a band takes the bar's colour";
    EXPECT_TRUE(tools->ParentColor());
    EXPECT_FALSE(empty->ParentColor()) << "a colour of its own";

    RECT band{};
    // The rect of band 1 is read once and used for both samples; only its colour changes between
    // them.
    SendMessageW(h, RB_GETRECT, 1, reinterpret_cast<LPARAM>(&band));
    {
        // The inner scope frees this bitmap before the second paint.
        PaintedPixels pixels(h, 400, 60);
        EXPECT_EQ(pixels.At((band.left + band.right) / 2, (band.top + band.bottom) / 2), RGB(255, 0, 0));
    }
    // Once ParentColor is back on, a later change of the bar's colour must repaint the band blue.
    empty->SetParentColor(true);
    cool->SetColor(clBlue);
    PaintedPixels pixels(h, 400, 60);
    EXPECT_EQ(pixels.At((band.left + band.right) / 2, (band.top + band.bottom) / 2), RGB(0, 0, 255));
}

// Deletes each object that something points at, then checks that the pointer has been cleared: a
// button's drop-down menu and menu item, the toolbar's menu buttons, and a band's control.
TEST_F(ToolWin, WhatAButtonOrBandPointsAtMayBeFreedFirst)
{
    auto* cool = new TCoolBar(form);
    cool->SetParent(form);
    TToolBar* bar = NewToolBar();
    TToolButton* button = NewButton(bar, "");
    auto* popup = new TPopupMenu(form);
    auto* menu = new TMainMenu(form);
    TMenuItem* item = NewItem(form, menu->Items(), "文件");
    button->SetDropdownMenu(popup);
    button->SetMenuItem(item);
    bar->SetMenu(menu);
    // Two buttons: the one made here and the one SetMenu added for the menu's single item.
    ASSERT_EQ(bar->ButtonCount(), 2);
    bar->SetParent(cool);
    cool->Bands()->Add()->SetControl(bar);
    // The cool bar's window exists before any deletion.
    cool->Handle();

    delete popup;
    // item is the menu item of the button made here and also the source of SetMenu's button.
    delete item;
    EXPECT_EQ(button->DropdownMenu(), nullptr);
    EXPECT_EQ(button->MenuItem(), nullptr);
    delete menu;
    EXPECT_EQ(bar->ButtonCount(), 1) << "the menu's buttons go with it";
    // Deleting the band's control must clear the band's reference to it.
    delete bar;
    EXPECT_EQ(cool->Bands()->Items(0)->Control(), nullptr);
}

// The reader must resolve names used before their objects appear: ToolBar1, PopupMenu1 and
// MainMenu1 are each referred to above their own definitions.
TEST_F(ToolWin, AFormDescriptionPlacesToolbarsAndCoolBars)
{
    // Makes the class names in the description known to the reader.
    RegisterStandardClasses();
    TForm described(Application);
    ReadForm(&described, R"(object Gallery: TForm
  object CoolBar1: TCoolBar
    Width = 400
    Height = 60
    Bands = <
      item
        Control = ToolBar1
        Text = '工具'
        Width = 300
      end>
    object ToolBar1: TToolBar
      Flat = True
      ShowCaptions = True
      Menu = MainMenu1
      object ToolButton1: TToolButton
        Caption = '发送'
        Style = tbsDropDown
        DropdownMenu = PopupMenu1
      end
    end
  end
  object PopupMenu1: TPopupMenu
    object Hex1: TMenuItem
      Caption = '十六进制'
    end
  end
  object MainMenu1: TMainMenu
    object File1: TMenuItem
      Caption = '文件'
    end
  end
end
)");
    auto* cool = dynamic_cast<TCoolBar*>(described.FindComponent("CoolBar1"));
    auto* bar = dynamic_cast<TToolBar*>(described.FindComponent("ToolBar1"));
    auto* button = dynamic_cast<TToolButton*>(described.FindComponent("ToolButton1"));
    ASSERT_TRUE(cool && bar && button);
    EXPECT_EQ(cool->Bands()->Items(0)->Control(), bar);
    EXPECT_EQ(bar->Parent(), cool);
    EXPECT_TRUE(bar->Flat());
    EXPECT_EQ(button->Style(), tbsDropDown);
    EXPECT_EQ(button->DropdownMenu(), described.FindComponent("PopupMenu1"));
    ASSERT_EQ(bar->ButtonCount(), 2) << "its own button and one for the menu's item";
    EXPECT_EQ(bar->Buttons(1)->MenuItem(), described.FindComponent("File1"));
    // In the window, the described button comes first, at index 0, ahead of the menu's button.
    HWND h = bar->Handle();
    EXPECT_EQ(SendMessageW(h, TB_BUTTONCOUNT, 0, 0), 2);
    EXPECT_EQ(WindowButtonText(h, 0), L"发送");
    EXPECT_EQ(SendMessageW(cool->Handle(), RB_GETBANDCOUNT, 0, 0), 1);
}

}  // namespace
