// Attachment on real windows with the probe skin: a form's buttons get
// their skins when the form skin activates and keep working by mouse and
// keyboard; nested containers, Tag 99, OnSkinControl and the Skin3rd list;
// a bare dialog's buttons; a re-created control; unskinning and freeing;
// the menu-button skin; the serial library's settings dialog and a message
// box skinned through the manager's hook.
#include "WinSkinAttach.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ComCtrls.h"
#include "DialogTemplate.h"
#include "GdiSlots.h"
#include "NoHandlesLeft.h"
#include "ExtCtrls.h"
#include "ImgList.h"
#include "Menus.h"
#include "ProbePixels.h"
#include "SkinFormTest.h"
#include "StdCtrls.h"
#include "TypInfo.h"
#include "UnitKvCommDeviceSettings.h"
#include "WinSkinDlg.h"
#include "WinSkinForm.h"
#include "WinSubClass.h"
#include "WinSubClassEdit.h"
#include "WindowsTestSupport.h"

namespace {

// Every check that asks whether a window is skinned compares the decoded element of one pixel
// against this id.
constexpr int kButtonsId = 11;  // the Buttons picture in the probe skin's table

// Element and frame of the window's pixel at (8, 8), left of any caption.
std::pair<int, int> FrameOf(HWND window)
{
    // The probe skin's drawing is read back by decoding a single screen pixel into an element id
    // and a frame number, so every look check in this file rests on what is painted at client
    // point (8, 8).
    const ProbeSkin::TProbeHit hit = ProbeSkin::Decode(ScreenPixel(window, 8, 8));
    return {hit.Id, hit.Frame};
}

// False when the pixel decodes to any other element, which is how a natively drawn button shows up
// in these checks.
bool ShowsButtonsPicture(HWND window) { return FrameOf(window).first == kButtonsId; }

// Bound as an OnClick handler through TNotifyEvent. Each event adds one, so tests can compare
// exact counts and see that one user action gives exactly one click, not zero or two.
struct Clicks {
    int count = 0;
    void Click(TObject*) { ++count; }
};

class AttachWindowTest : public ::testing::Test {
protected:
    // The SkinControls set is saved first so that tests which narrow or widen it can be undone in
    // TearDown. The controls cover each button kind, a Tag 99 button, and buttons nested one level
    // down in a panel and in a group box.
    void SetUp() override
    {
        savedControls = data.SkinControls();
        form = new TForm(Application);
        form->SetBounds(60, 60, 420, 300);
        form->SetCaption("Attach");
        button = Make<TButton>(form, 10, 10, "Push");
        bitButton = Make<TBitBtn>(form, 10, 60, "Picture");
        speedButton = new TSpeedButton(form);
        speedButton->SetParent(form);
        speedButton->SetBounds(10, 110, 120, 40);
        speedButton->SetCaption("Speed");
        native = Make<TButton>(form, 10, 160, "Native");
        native->SetTag(99);
        panel = new TPanel(form);
        panel->SetParent(form);
        panel->SetBounds(200, 10, 200, 120);
        inPanel = Make<TButton>(panel, 10, 10, "In panel");
        group = new TGroupBox(form);
        group->SetParent(form);
        group->SetBounds(200, 140, 200, 120);
        inGroup = Make<TButton>(group, 10, 30, "In group");
    }
    void TearDown() override
    {
        // Deleting the form frees every control and its skin. After that, the shared probe data
        // gets its set restored and its Skin3rd list and OnSkinControl handler cleared, so nothing
        // a test changed reaches the next test. The pump drains messages left by the destroyed
        // windows.
        delete form;
        data.SetSkinControls(savedControls);
        data.Skin3rd()->Clear();
        data.OnSkinControl = nullptr;
        PumpFor(20);
    }

    template <class T>
    T* Make(TWinControl* parent, int x, int y, const char* caption)
    {
        // The owner is always the form, whatever the parent. Deleting the form in TearDown
        // therefore frees the controls placed inside the panel and the group box as well.
        auto* control = new T(form);
        control->SetParent(parent);
        control->SetBounds(x, y, 120, 40);
        control->SetCaption(caption);
        return control;
    }

    // Shows the form and skins it as the manager would: the form skin is
    // attached, then activated by its private message.
    TWinSkinForm* SkinForm()
    {
        // The form is shown, brought forward and pumped before the skin is made, so the skin
        // attaches to a window whose show and activation messages have already been handled.
        form->Show();
        SetForegroundWindow(form->Handle());
        PumpFor(50);
        auto* skin = new TWinSkinForm(form, form->Handle(), "TForm");
        skin->InitTform(&data, form);
        // Activation is posted, not sent, so it arrives through the message loop as it would from
        // the manager. PumpUntil waits until at least one control skin exists. EXPECT rather than
        // ASSERT lets the function still return the skin. The last pump lets the skinned controls
        // repaint before any pixel is sampled.
        PostMessageA(form->Handle(), CN_SkinActive, 0, SkinActiveLParam);
        EXPECT_TRUE(PumpUntil([&] { return !skin->ControlSkins().empty(); }));
        PumpFor(50);
        return skin;
    }

    // Mapping null to "none" lets one string comparison check both that a control has a skin of a
    // given class and that it has no skin at all.
    static std::string ClassOf(const TSkinControl* skin) { return skin ? skin->ClassName().c_str() : "none"; }

    // A reference to the probe data that every fixture test shares, which is why TearDown has to
    // undo what each test sets on it.
    TSkinData& data = ProbeData();
    TSkinControlTypes savedControls;
    TForm* form = nullptr;
    TButton* button = nullptr;
    TBitBtn* bitButton = nullptr;
    TSpeedButton* speedButton = nullptr;
    TButton* native = nullptr;
    TPanel* panel = nullptr;
    TButton* inPanel = nullptr;
    TGroupBox* group = nullptr;
    TButton* inGroup = nullptr;
};

TEST_F(AttachWindowTest, ActivationGivesEachButtonItsSkin)
{
    TWinSkinForm* formSkin = SkinForm();
    struct Case {
        const char* name;
        TControl* control;
        const char* skin;
    } const cases[] = {
        {"button", button, "TSkinButton"},
        {"bit button", bitButton, "TSkinBitButton"},
        {"speed button", speedButton, "TSkinSpeedButton"},
        {"Tag 99", native, "none"},
        {"in a panel", inPanel, "TSkinButton"},
        {"in a group box", inGroup, "TSkinButton"},
    };
    // Each control is looked up on the form skin's list. The Tag 99 button must get no skin, while
    // buttons one container deep get the same skin as a button placed directly on the form.
    for (const Case& c : cases)
        EXPECT_EQ(ClassOf(SkinOf(formSkin, c.control)), c.skin) << c.name;
    EXPECT_TRUE(SkinnedAlready(button->Handle()));
    EXPECT_FALSE(SkinnedAlready(native->Handle()));
    // Only windowed controls are listed, because the pixel check needs a window handle of the
    // button's own.
    for (TWinControl* skinned : std::vector<TWinControl*>{button, bitButton, inPanel})
        EXPECT_TRUE(ShowsButtonsPicture(skinned->Handle())) << skinned->Caption().c_str();
    EXPECT_FALSE(ShowsButtonsPicture(native->Handle())) << "Tag 99 keeps the native look";

    // Attaching again gives no control a second skin.
    const std::size_t count = formSkin->ControlSkins().size();
    // A second InitControls on an already skinned form must report success and leave the count
    // unchanged, so attaching twice never doubles a control's skin.
    EXPECT_TRUE(TSkinAttach(*formSkin).InitControls(form));
    EXPECT_EQ(formSkin->ControlSkins().size(), count);
}

TEST_F(AttachWindowTest, SkinnedButtonsStillWorkByMouseAndKeyboard)
{
    Clicks pushes, pictures, speeds;
    button->OnClick = TNotifyEvent(&pushes, &Clicks::Click);
    bitButton->OnClick = TNotifyEvent(&pictures, &Clicks::Click);
    speedButton->OnClick = TNotifyEvent(&speeds, &Clicks::Click);
    SkinForm();

    // Each synthetic input is followed by a 150 ms pump, so the input and the click it causes are
    // both delivered before the count is read.
    UserClick(button->Handle());
    PumpFor(150);
    EXPECT_EQ(pushes.count, 1) << "click";
    button->SetFocus();
    UserKey(VK_SPACE);
    PumpFor(150);
    EXPECT_EQ(pushes.count, 2) << "space";

    UserClick(bitButton->Handle());
    PumpFor(150);
    EXPECT_EQ(pictures.count, 1) << "click";
    // No SetFocus comes before this key. The test relies on the preceding mouse click having left
    // focus on the bit button, so Return reaches it.
    UserKey(VK_RETURN);
    PumpFor(150);
    EXPECT_EQ(pictures.count, 2) << "enter";

    // The speed button is clicked by screen point rather than by handle. Left + 60 and Top + 20
    // are the middle of its 120 x 40 bounds in form client coordinates, and ClientToScreen
    // converts that point.
    const TPoint centre = form->ClientToScreen(TPoint(speedButton->Left() + 60, speedButton->Top() + 20));
    UserClickAt(centre.X, centre.Y);
    PumpFor(150);
    EXPECT_EQ(speeds.count, 1) << "speed button";
}

TEST_F(AttachWindowTest, AGroupWithTheDisableTagPassesItToItsButtons)
{
    // A radio group with two items and Tag 99. After activation neither the group nor either of
    // its two child buttons may have a skin, and each child must carry Tag 99 too.
    auto* radios = new TRadioGroup(form);
    radios->SetParent(form);
    radios->SetBounds(10, 210, 180, 80);
    radios->Items()->Add("One");
    radios->Items()->Add("Two");
    radios->SetTag(99);
    TWinSkinForm* formSkin = SkinForm();
    EXPECT_EQ(SkinOf(formSkin, radios), nullptr);
    ASSERT_EQ(radios->ControlCount(), 2);
    for (int i = 0; i < radios->ControlCount(); ++i) {
        EXPECT_EQ(radios->Controls(i)->Tag(), 99) << i;
        EXPECT_EQ(SkinOf(formSkin, radios->Controls(i)), nullptr) << i;
    }
}

TEST_F(AttachWindowTest, WithoutItsSkinControlsMemberAButtonStaysNative)
{
    // The >> operator takes members out of the set. With xcBitBtn and xcButton removed only those
    // two kinds lose their skins, while the speed button, whose member stays in the set, is still
    // skinned.
    data.SetSkinControls(data.SkinControls() >> xcBitBtn >> xcButton);
    TWinSkinForm* formSkin = SkinForm();
    EXPECT_EQ(SkinOf(formSkin, button), nullptr);
    // With both members gone, a picture button must not fall back to the plain push-button skin
    // either.
    EXPECT_EQ(SkinOf(formSkin, bitButton), nullptr) << "no push-button skin for a picture button either";
    EXPECT_EQ(ClassOf(SkinOf(formSkin, speedButton)), "TSkinSpeedButton");
}

// What OnSkinControl was asked, with the Form it heard for each control,
// and what it handed out.
struct OwnSkins {
    TComponent* give = nullptr;
    std::vector<std::string> asked;
    std::map<TControl*, TControl*> formOf;
    // Records every class name it is asked about and the Form it hears for each control. It sets
    // skinned only for a TBitBtn and leaves the out-parameter alone for every other control.
    void Handler(TComponent*, TSkinData*, TControl* form, TControl* control, AnsiString className,
                 TComponent*& skinned)
    {
        asked.push_back(className.c_str());
        formOf[control] = form;
        if (control->ClassNameIs("TBitBtn"))
            skinned = give;
    }
};

// The handler decides for every control, and hears each control's own
// parent as its Form: the form, or the panel or group box it sits in.
TEST_F(AttachWindowTest, OnSkinControlDecidesForEveryControl)
{
    OwnSkins own;
    // The test builds its own menu-button skin over the bit button and hands it back through the
    // handler. The attach code must use that object, unchanged, and initialize it.
    auto* mine = new TSkinMenuButton(bitButton);
    own.give = mine;
    data.OnSkinControl = TOnSkinControl(&own, &OwnSkins::Handler);
    TWinSkinForm* formSkin = SkinForm();
    EXPECT_EQ(SkinOf(formSkin, bitButton), mine) << "the handler's skin is attached";
    EXPECT_TRUE(mine->Initialized());
    EXPECT_EQ(SkinOf(formSkin, button), nullptr) << "a control the handler leaves gets nothing";
    // The recorded names are compared in upper case, so the handler is expected to hear "TBUTTON"
    // for a plain button.
    EXPECT_NE(std::find(own.asked.begin(), own.asked.end(), "TBUTTON"), own.asked.end());
    const std::pair<TControl*, TControl*> parents[] = {
        {button, form}, {bitButton, form}, {panel, form}, {inPanel, panel}, {group, form}, {inGroup, group}};
    // A map's count is 0 or 1, so this checks that each control was asked at all, not how often.
    // The second check compares the last Form recorded for the control against its own parent.
    for (const auto& [control, parent] : parents) {
        ASSERT_EQ(own.formOf.count(control), 1u) << control->Caption().c_str();
        EXPECT_EQ(own.formOf[control], parent) << control->Caption().c_str();
    }
}

TEST_F(AttachWindowTest, ASkin3rdLineChoosesTheMenuButtonSkin)
{
    // A Skin3rd line maps a class name to a skin kind. Only TButton is re-mapped here, so TBitBtn
    // must keep its default picture-button skin.
    data.Skin3rd()->Add("TButton=menubtn");
    TWinSkinForm* formSkin = SkinForm();
    EXPECT_EQ(ClassOf(SkinOf(formSkin, button)), "TSkinMenuButton");
    EXPECT_EQ(ClassOf(SkinOf(formSkin, bitButton)), "TSkinBitButton") << "another class keeps its rule";
}

// A property setter that makes the control's window anew, or a move to
// another parent on the form, on a skinned form: the control gets a fresh
// skin on its new window, of the class its new style calls for, and so do
// the children made anew with it; the old skins go.
TEST_F(AttachWindowTest, AControlMadeAnewAloneIsSkinnedAgain)
{
    // These extra controls are made before SkinForm so that activation skins them along with the
    // fixture's own controls.
    auto* combo = new TComboBox(form);
    combo->SetParent(form);
    combo->SetBounds(140, 10, 50, 24);
    auto* pages = new TPageControl(form);
    pages->SetParent(form);
    pages->SetBounds(140, 170, 50, 60);
    auto* sheet = new TTabSheet(form);
    sheet->SetPageControl(pages);
    sheet->SetCaption("页");
    auto* picker = new TDateTimePicker(form);
    picker->SetParent(form);
    picker->SetBounds(10, 210, 120, 24);
    auto* edit = new TEdit(form);
    edit->SetParent(form);
    edit->SetBounds(10, 240, 120, 24);
    TWinSkinForm* formSkin = SkinForm();

    struct Case {
        const char* setter;
        TWinControl* control;
        std::function<void()> remake;
        const char* skin;
        TWinControl* child;
        const char* childSkin;
    } const cases[] = {
        {"RecreateWnd", button, [&] { button->RecreateWnd(); }, "TSkinButton", nullptr, nullptr},
        {"a panel's RecreateWnd", panel, [&] { panel->RecreateWnd(); }, "TSkinBox", inPanel, "TSkinButton"},
        {"TComboBox::SetStyle", combo, [&] { combo->SetStyle(csDropDownList); }, "TSkinComBox", nullptr, nullptr},
        {"TPageControl::SetStyle", pages, [&] { pages->SetStyle(tsButtons); }, "TSkinTabBtn", nullptr, nullptr},
        {"a picker's RecreateWnd", picker, [&] { picker->RecreateWnd(); }, "TSkinDateTime", nullptr, nullptr},
        {"TDateTimePicker::SetKind", picker, [&] { picker->SetKind(dtkTime); }, "TSkinEdit", nullptr, nullptr},
        {"TEdit::SetCharCase", edit, [&] { edit->SetCharCase(ecUpperCase); }, "TSkinEdit", nullptr, nullptr},
        // A move to another parent makes the window there, without a word.
        {"a button moved into the group box", button, [&] { button->SetParent(group); }, "TSkinButton", nullptr,
         nullptr},
        {"a panel moved into the group box", panel, [&] { panel->SetParent(group); }, "TSkinBox", inPanel,
         "TSkinButton"},
    };
    // The cases run in order on the same controls, so each one starts from what the earlier cases
    // left. The picker's SetKind follows its RecreateWnd and must end with an edit skin. The
    // button and the panel are moved only after they have already been re-created once.
    for (const Case& c : cases) {
        // The skin list is looked up by window handle, so the old handles are captured before the
        // remake. Afterwards the old handle must find nothing and the new handle must find a skin
        // of the expected class.
        const HWND old = c.control->Handle();
        const HWND oldChild = c.child ? c.child->Handle() : nullptr;
        ASSERT_NE(formSkin->Lookupcontrol(old), nullptr) << c.setter;
        c.remake();
        // A case whose setter does not give the control a new window is not testing a remake, so
        // it stops the test here.
        ASSERT_NE(c.control->Handle(), old) << c.setter;
        PumpFor(50);
        EXPECT_EQ(formSkin->Lookupcontrol(old), nullptr) << c.setter << ": the old skin stays";
        const TSkinControl* fresh = formSkin->Lookupcontrol(c.control->Handle());
        EXPECT_EQ(ClassOf(fresh), c.skin) << c.setter;
        // Exactly one entry on the list may point at this control, so the old skin must be gone
        // from the list and not just unlinked from its handle.
        EXPECT_EQ(std::count_if(formSkin->ControlSkins().begin(), formSkin->ControlSkins().end(),
                                [&](TSkinControl* s) { return s->Control() == c.control; }),
                  1)
            << c.setter;
        EXPECT_TRUE(SkinnedAlready(c.control->Handle())) << c.setter;
        // Only date-time skins carry an arrow button, which must be a visible child of the new
        // window. After SetKind the fresh skin is an edit skin, the cast fails, and this block is
        // skipped.
        if (auto* dateSkin = dynamic_cast<const TSkinDateTime*>(fresh)) {
            ASSERT_NE(dateSkin->ArrowButton(), nullptr);
            EXPECT_EQ(GetParent(dateSkin->ArrowButton()->Handle()), c.control->Handle()) << c.setter;
            EXPECT_TRUE(IsWindowVisible(dateSkin->ArrowButton()->Handle())) << c.setter;
        }
        if (c.child) {
            ASSERT_NE(c.child->Handle(), oldChild) << c.setter;
            EXPECT_EQ(formSkin->Lookupcontrol(oldChild), nullptr) << c.setter << ": the child's old skin stays";
            EXPECT_EQ(ClassOf(formSkin->Lookupcontrol(c.child->Handle())), c.childSkin) << c.setter;
        }
    }
    // By now the button has been re-created and then moved into the group box. A forced repaint
    // must still show the Buttons picture, drawn by its latest skin.
    InvalidateRect(button->Handle(), nullptr, TRUE);
    PumpFor(30);
    EXPECT_TRUE(ShowsButtonsPicture(button->Handle()));
}

TEST_F(AttachWindowTest, UnskinningAndFreeingTakeEverySkinAway)
{
    TWinSkinForm* formSkin = SkinForm();
    ASSERT_FALSE(formSkin->ControlSkins().empty());
    // A control freed while skinned takes its skin off the list.
    const std::size_t before = formSkin->ControlSkins().size();
    // The pointer is cleared because the control is gone. Freeing one skinned control must shorten
    // the list by exactly one.
    delete inGroup;
    inGroup = nullptr;
    EXPECT_EQ(formSkin->ControlSkins().size(), before - 1);

    // Unsubclassing must empty the list, unmark the button, leave it drawn natively, and keep a
    // real click reaching OnClick exactly once.
    formSkin->UnSubclass();
    EXPECT_TRUE(formSkin->ControlSkins().empty());
    EXPECT_FALSE(SkinnedAlready(button->Handle()));
    InvalidateRect(button->Handle(), nullptr, TRUE);
    PumpFor(30);
    EXPECT_FALSE(ShowsButtonsPicture(button->Handle()));
    Clicks clicks;
    button->OnClick = TNotifyEvent(&clicks, &Clicks::Click);
    UserClick(button->Handle());
    PumpFor(150);
    EXPECT_EQ(clicks.count, 1);
}

TEST_F(AttachWindowTest, PopupMenusAreDrawnByTheSkinWhileTheFormIsSkinned)
{
    auto* skinned = new TPopupMenu(form);
    auto* kept = new TPopupMenu(form);
    kept->SetTag(99);
    for (TPopupMenu* menu : {skinned, kept}) {
        auto* item = new TMenuItem(form);
        item->SetCaption("Item");
        auto* sub = new TMenuItem(form);
        sub->SetCaption("Sub");
        item->Add(sub);
        menu->Items()->Add(item);
    }
    // A menu counts as skin-drawn only when it is owner-drawn and both its top item and that
    // item's sub-item have OnDrawItem set, so nested items are covered too.
    const auto drawnBySkin = [](TPopupMenu* menu) {
        TMenuItem* item = menu->Items()->Items(0);
        return menu->OwnerDraw() && static_cast<bool>(item->OnDrawItem) && static_cast<bool>(item->Items(0)->OnDrawItem);
    };
    // Adds the popup-menu member to the set for this test only; TearDown restores the saved set.
    data.SetSkinControls(data.SkinControls() << xcPopupMenu);
    TWinSkinForm* formSkin = SkinForm();
    EXPECT_TRUE(drawnBySkin(skinned));
    EXPECT_FALSE(kept->OwnerDraw()) << "Tag 99";

    // Unsubclassing must turn owner drawing off again and clear the item's draw handler.
    formSkin->UnSubclass();
    EXPECT_FALSE(skinned->OwnerDraw());
    EXPECT_FALSE(static_cast<bool>(skinned->Items()->Items(0)->OnDrawItem));
}

TEST(AttachCycles, SkinningChangingAndFreeingFormsLeavesNoHandlesBehind)
{
    auto cycle = [] {
        auto* form = new TForm(Application);
        form->SetBounds(60, 60, 300, 200);
        for (int i = 0; i < 3; ++i) {
            auto* button = new TButton(form);
            button->SetParent(form);
            button->SetBounds(10, 10 + 45 * i, 100, 40);
        }
        auto* bitButton = new TBitBtn(form);
        bitButton->SetParent(form);
        bitButton->SetBounds(150, 10, 100, 40);
        form->Show();
        auto* formSkin = new TWinSkinForm(form, form->Handle(), "TForm");
        formSkin->InitTform(&ProbeData(), form);
        // Sent, not posted, so activation runs before SendMessageA returns and the count can be
        // checked at once. Four is the three plain buttons plus the bit button.
        SendMessageA(form->Handle(), CN_SkinActive, 0, SkinActiveLParam);
        EXPECT_EQ(formSkin->ControlSkins().size(), 4u);
        // SkinChange followed by UpdateWindow paints the form after a skin change, inside the
        // cycle whose handles are checked.
        formSkin->SkinChange();
        UpdateWindow(form->Handle());
        delete form;
    };
    ExpectNoHandlesLeft(cycle);
}

// ---- bare dialogs ------------------------------------------------------------------------------

// Counts the commands of button 100 in the dialog's "clicks" property.
INT_PTR CALLBACK CountingDialogProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM)
{
    // The counter is found through the dialog's "clicks" property, so the procedure needs no
    // global. With no property, nothing is counted. It returns FALSE so the dialog's default
    // handling still runs.
    if (msg == WM_COMMAND && LOWORD(wParam) == 100)
        if (auto* clicks = static_cast<int*>(GetPropA(dialog, "clicks")))
            ++*clicks;
    return FALSE;
}

TEST(AttachBareDialog, ItsButtonsGetSkinsByTheirType)
{
    // A push button, a check box, a group box, an owner-drawn button, a
    // split button and a command link.
    std::vector<TDialogButton> buttons;
    WORD id = 100;
    // Ids 100 to 105 follow the order of the styles, and each row sits 20 pixels below the one
    // before it: id 103, the owner-drawn button, is at y = 10 + 20 * 3 = 70.
    for (DWORD type : {BS_PUSHBUTTON, BS_AUTOCHECKBOX, BS_GROUPBOX, BS_OWNERDRAW, BS_SPLITBUTTON, BS_COMMANDLINK}) {
        buttons.push_back({type, 10, static_cast<short>(10 + 20 * (id - 100)), 80, 16, id});
        ++id;
    }
    HWND dialog = MakeButtonDialog(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_VISIBLE, 200, 160,
                                   buttons, CountingDialogProc);
    ASSERT_NE(dialog, nullptr);
    int clicks = 0;
    SetPropA(dialog, "clicks", &clicks);
    SetForegroundWindow(dialog);
    PumpFor(50);
    // There is no TForm behind a bare dialog, so the owner is null, the class is the standard
    // dialog class, and InitDlg is used in place of InitTform.
    auto* formSkin = new TWinSkinForm(nullptr, dialog, "#32770");
    formSkin->InitDlg(&ProbeData());
    PostMessageA(dialog, CN_SkinActive, 0, SkinActiveLParam);
    ASSERT_TRUE(PumpUntil([&] { return !formSkin->ControlSkins().empty(); }));
    PumpFor(50);

    const auto skinName = [&](WORD id) {
        TSkinControl* skin = formSkin->Lookupcontrol(GetDlgItem(dialog, id));
        return std::string(skin ? skin->ClassName().c_str() : "none");
    };
    EXPECT_EQ(skinName(100), "TSkinButton");
    // A check box must not get the push-button skin. The checks that follow require the group box,
    // owner-drawn, split and command-link buttons to get no skin at all.
    EXPECT_NE(skinName(101), "TSkinButton") << "a check box is no push button";
    // Group box, owner-drawn, split button, command link: none.
    for (WORD id : {102, 103, 104, 105})
        EXPECT_EQ(skinName(id), "none") << id;
    const HWND push = GetDlgItem(dialog, 100);
    EXPECT_TRUE(ShowsButtonsPicture(push));
    // A skin attached to a bare window has no VCL control behind it, so Control() is empty.
    EXPECT_FALSE(formSkin->Lookupcontrol(push)->Control());
    UserClick(push);
    PumpFor(150);
    // The click must reach the dialog procedure once, so the skin neither swallows nor repeats the
    // button's WM_COMMAND.
    EXPECT_EQ(clicks, 1) << "the dialog hears the click once";

    // A bare window that goes leaves a skin marked gone, freed when the
    // form skin next looks.
    DestroyWindow(push);
    // After the window is destroyed, its skin can still be found under the old handle and reports
    // state 6. Only DeleteSkinDeleted takes it off the list.
    TSkinControl* gone = formSkin->Lookupcontrol(push);
    ASSERT_NE(gone, nullptr);
    EXPECT_EQ(gone->State(), 6);
    formSkin->DeleteSkinDeleted();
    EXPECT_EQ(formSkin->Lookupcontrol(push), nullptr);

    // The form skin is freed before the property is removed and the dialog destroyed.
    delete formSkin;
    RemovePropA(dialog, "clicks");
    DestroyWindow(dialog);
    PumpFor(20);
}

// ---- the menu-button skin ------------------------------------------------------------------

TEST(MenuButtonFrameRule, LastApplicableRuleWins)
{
    struct Case {
        bool focused, pressed, hot, enabled;
        int frame;
    } const cases[] = {
        {false, false, false, true, 1}, {true, false, false, true, 4},  {false, false, true, true, 4},
        {true, true, true, true, 2},    {false, true, false, true, 2},  {true, false, true, true, 4},
        {true, true, true, false, 3},   {false, false, false, false, 3},
    };
    // Read from the table: disabled gives frame 3 whatever else holds, pressed gives 2, focused or
    // hot gives 4, and a plain enabled button gives 1.
    for (const Case& c : cases)
        EXPECT_EQ(MenuButtonFrame(c.focused, c.pressed, c.hot, c.enabled), c.frame)
            << c.focused << c.pressed << c.hot << c.enabled;
}

class MenuButtonSkinTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        form = new TForm(Application);
        form->SetBounds(60, 60, 360, 240);
        button = new TButton(form);
        button->SetParent(form);
        button->SetBounds(20, 20, 120, 40);
        other = new TButton(form);
        other->SetParent(form);
        other->SetBounds(20, 120, 120, 40);
        form->Show();
        SetForegroundWindow(form->Handle());
        PumpFor(100);
        skin = new TSkinMenuButton(button);
        // Focus moves to the other button after Init, so each test starts with the skinned button
        // unfocused and unpressed.
        skin->Init(nullptr, &ProbeData(), nullptr, false);
        other->SetFocus();
        PumpFor(20);
    }
    void TearDown() override
    {
        delete form;
        PumpFor(20);
    }

public:
    TForm* form = nullptr;
    TButton* button = nullptr;
    TButton* other = nullptr;
    TSkinMenuButton* skin = nullptr;
};

TEST_F(MenuButtonSkinTest, FramesFollowTheStateAndDefaultGivesNone)
{
    HWND h = button->Handle();
    struct Case {
        const char* state;
        void (*enter)(MenuButtonSkinTest&, HWND);
        int frame;
    } const cases[] = {
        {"normal", [](MenuButtonSkinTest& t, HWND) { t.other->SetFocus(); }, 1},
        {"focused", [](MenuButtonSkinTest& t, HWND) { t.button->SetFocus(); }, 4},
        {"hot", [](MenuButtonSkinTest&, HWND w) { SendMessageW(w, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5)); }, 4},
        {"pressed", [](MenuButtonSkinTest&, HWND w) { SendMessageW(w, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5)); }, 2},
        {"default", [](MenuButtonSkinTest& t, HWND) { t.button->SetDefault(true); }, 1},
        {"disabled", [](MenuButtonSkinTest& t, HWND) { t.button->SetEnabled(false); }, 3},
    };
    // Before each case the button is put back to normal: unfocused, not hovered, enabled and not
    // default. Each state is then entered from the same start.
    for (const Case& c : cases) {
        other->SetFocus();
        SendMessageW(h, WM_MOUSELEAVE, 0, 0);
        button->SetEnabled(true);
        button->SetDefault(false);
        PumpFor(10);
        c.enter(*this, h);
        // Cases expecting frame 4 are sampled straight after entering their state. All other cases
        // pump for 10 ms before sampling.
        if (c.frame != 4)
            PumpFor(10);
        // The "default" row expects frame 1, so being the default button gives no frame of its
        // own.
        EXPECT_EQ(FrameOf(h), std::make_pair(kButtonsId, c.frame)) << c.state;
    }
}

TEST_F(MenuButtonSkinTest, TheArrowPointsDownAfterTheCaptionInTheTextColour)
{
    // No caption and no Spacing property: with no glyph the rules make
    // the spacing 0, the block is the arrow box alone, centred, and the
    // arrow's middle is the block's left.
    button->SetCaption("");
    HWND h = button->Handle();
    skin->PaintControl(nullptr);
    // The client area is the 120 x 40 bounds less 6 across and 4 down, 114 x 36. With no caption
    // and no glyph the arrow sits alone in the middle: x = 2 + (114 - 8) / 2 = 55 and y = 2 + (36
    // - 3) / 2 = 18.
    const int clientWidth = 120 - 6, clientHeight = 40 - 4;
    const int x = 2 + (clientWidth - 8) / 2;
    const int y = 2 + (clientHeight - 3) / 2;
    EXPECT_EQ(ScreenPixel(h, x, y), ColorToRGB(clBtnText));
    EXPECT_EQ(ScreenPixel(h, x, y + 1), ColorToRGB(clBtnText)) << "the tip";
    // The two rows checked below the row at y and the column checked to its right bound the
    // arrow's size. When disabled, the same pixel takes the shadow colour.
    EXPECT_NE(ScreenPixel(h, x, y + 4), ColorToRGB(clBtnText)) << "below the tip";
    EXPECT_NE(ScreenPixel(h, x + 6, y), ColorToRGB(clBtnText)) << "right of the arrow";
    button->SetEnabled(false);
    PumpFor(20);
    EXPECT_EQ(ScreenPixel(h, x, y), ColorToRGB(clBtnShadow)) << "disabled";

    // With a caption the arrow moves right of it.
    button->SetEnabled(true);
    button->SetCaption("Menu");
    PumpFor(20);
    const COLORREF text = ColorToRGB(clBtnText);
    bool right = false;
    // With a caption the arrow has moved, so columns to the right are scanned for one whose rows y
    // and y + 2 both show the text colour.
    for (int px = x + 1; px < 118 && !right; ++px)
        right = ScreenPixel(h, px, y) == text && ScreenPixel(h, px, y + 2) == text;
    EXPECT_TRUE(right);
}

// A picture button that opens a menu shows the glyph strip's picture of
// its state (up, disabled, down) before the caption, the arrow Spacing
// pixels after the caption's end twice over.
TEST_F(MenuButtonSkinTest, GlyphFollowsTheStateAndSpacingPlacesTheArrow)
{
    constexpr COLORREF up = RGB(200, 30, 40), disabled = RGB(60, 200, 30), down = RGB(30, 60, 210);
    auto* bit = new TBitBtn(form);
    bit->SetParent(form);
    bit->SetBounds(160, 20, 160, 40);
    bit->SetMargin(4);
    bit->SetSpacing(6);
    // A 48 x 16 strip holds three 16-wide glyphs: up, disabled and down. The first column of each
    // glyph is painted magenta. Samples are taken 8 pixels into a glyph, so they never land on
    // those columns.
    bit->Glyph()->SetSize(48, 16);
    HDC strip = bit->Glyph()->Canvas()->Handle();
    for (int x = 0; x < 48; ++x)
        for (int y = 0; y < 16; ++y)
            SetPixel(strip, x, y, x % 16 == 0 ? RGB(255, 0, 255) : x < 16 ? up : x < 32 ? disabled : down);
    bit->SetNumGlyphs(3);
    auto* menuSkin = new TSkinMenuButton(bit);
    menuSkin->Init(nullptr, &ProbeData(), nullptr, false);
    PumpFor(20);
    HWND h = bit->Handle();
    // The glyph from 2 + Margin.
    const int glyphX = 2 + 4 + 8, glyphY = 2 + (36 - 16 + 1) / 2 + 8;
    EXPECT_EQ(ScreenPixel(h, glyphX, glyphY), up) << "normal";
    // The pressed glyph is read straight after the message with no pump, so the state it shows is
    // the one the button-down message set.
    SendMessageW(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    EXPECT_EQ(ScreenPixel(h, glyphX, glyphY), down) << "pressed";
    SendMessageW(h, WM_MOUSELEAVE, 0, 0);
    other->SetFocus();
    bit->SetEnabled(false);
    PumpFor(20);
    EXPECT_EQ(ScreenPixel(h, glyphX, glyphY), disabled) << "disabled";

    // No caption: the arrow's middle is 2 x Spacing after the caption's
    // place, which is Spacing after the glyph.
    bit->SetEnabled(true);
    PumpFor(20);
    // arrowX = 2 + Margin 4 + glyph 16 + Spacing 6 + 2 x Spacing 12 = 40. arrowY = 2 + (36 - 3) /
    // 2 = 18, the same row rule as the plain button.
    const int arrowX = 2 + 4 + 16 + 6 + 2 * 6, arrowY = 2 + (36 - 3) / 2;
    const COLORREF text = ColorToRGB(clBtnText);
    EXPECT_EQ(ScreenPixel(h, arrowX, arrowY), text);
    EXPECT_EQ(ScreenPixel(h, arrowX, arrowY + 1), text) << "the tip";
    EXPECT_NE(ScreenPixel(h, arrowX - 5, arrowY), text) << "left of the arrow";
}

// ---- picture buttons of other libraries ------------------------------------------------------

// A button whose picture is a published property of its own.
class TPngBitBtn : public TButton {
    PLATFORM_CLASS(TPngBitBtn, TButton)
public:
    using TButton::TButton;
    // The picture is published under the property name "PngImage", which the skin is expected to
    // find and record in PicProp.
    TBitmap* PngImage() const { return png.get(); }
    // Assign copies into the bitmap the button owns, so the caller keeps its own bitmap.
    void SetPngImage(TBitmap* value) { png->Assign(value); }
    static void Publish(TClassBuilder<TPngBitBtn>& c) { c.Property("PngImage", &TPngBitBtn::PngImage, &TPngBitBtn::SetPngImage); }
    std::unique_ptr<TBitmap> png = std::make_unique<TBitmap>();
};
PLATFORM_CLASS_INFO(TPngBitBtn, TButton)

// A button that draws a picture of an image list.
class TImageBitBtn : public TButton {
    PLATFORM_CLASS(TImageBitBtn, TButton)
public:
    using TButton::TButton;
    TImageList* Images() const { return images; }
    void SetImages(TImageList* value) { images = value; }
    int ImageIndex() const { return imageIndex; }
    void SetImageIndex(int value) { imageIndex = value; }
    int DisabledIndex() const { return disabledIndex; }
    void SetDisabledIndex(int value) { disabledIndex = value; }
    static void Publish(TClassBuilder<TImageBitBtn>& c)
    {
        c.Property("Images", &TImageBitBtn::Images, &TImageBitBtn::SetImages);
        c.Property("ImageIndex", &TImageBitBtn::ImageIndex, &TImageBitBtn::SetImageIndex);
        c.Property("DisabledIndex", &TImageBitBtn::DisabledIndex, &TImageBitBtn::SetDisabledIndex);
    }
    TImageList* images = nullptr;
    int imageIndex = 0;
    // -1 means no disabled picture: disabled with -1 must show neither test colour.
    int disabledIndex = -1;
};
PLATFORM_CLASS_INFO(TImageBitBtn, TButton)

constexpr COLORREF kFirstPicture = RGB(0x12, 0x34, 0x56);
constexpr COLORREF kSecondPicture = RGB(0x65, 0x43, 0x21);

// A 16 x 16 square of the colour at x in the picture.
void FillPicture(TBitmap& picture, COLORREF colour, int x)
{
    // The brush is deleted right after use, so filling leaves no GDI object behind.
    HBRUSH brush = CreateSolidBrush(colour);
    RECT r{x, 0, x + 16, 16};
    FillRect(picture.Canvas()->Handle(), &r, brush);
    DeleteObject(brush);
}

TEST_F(AttachWindowTest, APictureButtonDrawsItsNamedPicture)
{
    // The caption is empty so only the picture and the skin's frame are painted. The Skin3rd line
    // maps this class to the picture-button skin, which must then draw the image named by the
    // property.
    auto* png = Make<TPngBitBtn>(form, 10, 210, "");
    png->png->SetSize(16, 16);
    FillPicture(*png->png, kFirstPicture, 0);
    data.Skin3rd()->Add("TPngBitBtn=pngbitbtn");
    TWinSkinForm* formSkin = SkinForm();
    auto* skin = dynamic_cast<TSkinBitButton*>(SkinOf(formSkin, png));
    ASSERT_NE(skin, nullptr);
    EXPECT_STREQ(skin->PicProp.c_str(), "PngImage");
    EXPECT_TRUE(ShowsColour(png->Handle(), kFirstPicture));
    EXPECT_TRUE(ShowsButtonsPicture(png->Handle()));
}

TEST_F(AttachWindowTest, AnImageListButtonShowsItsPictureByState)
{
    TImageList images(nullptr);
    TBitmap strip;
    strip.SetSize(32, 16);
    FillPicture(strip, kFirstPicture, 0);
    FillPicture(strip, kSecondPicture, 16);
    // The fuchsia mask has no effect on the two solid squares. The list holds them as index 0
    // (first colour) and index 1 (second colour), as the case table relies on.
    images.AddMasked(&strip, clFuchsia);
    auto* button = Make<TImageBitBtn>(form, 10, 210, "");
    // Fields are set directly, bypassing the setters, and the same is done for each case below.
    button->images = &images;
    data.Skin3rd()->Add("TImageBitBtn=bitbtn");
    SkinForm();
    const HWND h = button->Handle();
    struct Case {
        const char* state;
        bool enabled;
        int imageIndex, disabledIndex;
        bool first, second;
    } const cases[] = {
        {"enabled", true, 0, 1, true, false},
        {"disabled with a disabled picture", false, 0, 1, false, true},
        {"disabled without one: greyed", false, 0, -1, false, false},
        {"no picture", true, -1, -1, false, false},
    };
    // Enabled shows ImageIndex. Disabled shows DisabledIndex if there is one, and otherwise a
    // greyed picture matching neither colour. ImageIndex -1 shows no picture at all.
    for (const Case& c : cases) {
        button->imageIndex = c.imageIndex;
        button->disabledIndex = c.disabledIndex;
        button->SetEnabled(c.enabled);
        InvalidateRect(h, nullptr, TRUE);
        PumpFor(30);
        EXPECT_EQ(ShowsColour(h, kFirstPicture), c.first) << c.state;
        EXPECT_EQ(ShowsColour(h, kSecondPicture), c.second) << c.state;
    }
}

// ---- through the manager's hook --------------------------------------------------------------

class HookedAttachTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Registers the probe data with a fresh manager, turns skinning on and installs its hook.
        // TearDown undoes this in reverse order before freeing the manager.
        manager = NeedSkinManager();
        manager->AddSkinData(&ProbeData());
        manager->On = true;
        manager->State = 1;
        manager->InstallHook();
    }
    void TearDown() override
    {
        manager->RemoveSkinData(&ProbeData());
        FreeSkinManager();
        PumpFor(20);
    }
    TSkinManage* manager = nullptr;
};

TEST_F(HookedAttachTest, TheSettingsDialogGetsSkinnedButtons)
{
    TamrikComm::TKvCommDevice device(nullptr);
    auto* dialog = new TamrikComm::TForm_KvCommDevice_Settings(nullptr, &device, false);
    dialog->Show();
    SetForegroundWindow(dialog->Handle());
    TWinSkinFormBase* formSkin = nullptr;
    // No SkinForm here: the manager's hook must find the dialog by handle and attach its skin
    // itself. The wait ends once that skin has at least one control skin.
    ASSERT_TRUE(PumpUntil([&] {
        formSkin = manager->FindSkinForm(dialog->Handle());
        return formSkin && !formSkin->ControlSkins().empty();
    }));
    PumpFor(100);
    for (TBitBtn* b : {dialog->BnOK, dialog->BnCancel}) {
        EXPECT_TRUE(SkinnedAlready(b->Handle())) << b->Caption().c_str();
        EXPECT_TRUE(ShowsButtonsPicture(b->Handle())) << b->Caption().c_str();
    }
    delete dialog;
}

// The message box's OK button as a timer found it.
HWND boxButton = nullptr;
bool boxButtonSkinned = false;
int boxButtonElement = 0;

void CALLBACK LookAtTheBox(HWND, UINT, UINT_PTR timer, DWORD)
{
    // The box is found by the dialog class and the caption the test passes. Until it exists the
    // callback just returns and waits for the next tick.
    HWND box = FindWindowA("#32770", "Attach box");
    if (!box)
        return;
    // The timer is killed once the box is found, so the inspection runs only once. The pump inside
    // the callback lets the hook skin the button before it is checked.
    KillTimer(nullptr, timer);
    boxButton = GetDlgItem(box, IDOK);
    PumpFor(100);
    boxButtonSkinned = SkinnedAlready(boxButton);
    boxButtonElement = FrameOf(boxButton).first;
    // Posting IDOK closes the box, so MessageBoxA returns and the test can assert on the stored
    // results.
    PostMessageA(box, WM_COMMAND, IDOK, 0);
}

TEST_F(HookedAttachTest, AMessageBoxGetsASkinnedButton)
{
    boxButton = nullptr;
    // A thread timer with a callback is dispatched by whatever message loop runs, including the
    // message box's own. The second KillTimer covers the case where the box was never found.
    const UINT_PTR timer = SetTimer(nullptr, 0, 50, LookAtTheBox);
    const int answer = MessageBoxA(nullptr, "Text", "Attach box", MB_OK);
    KillTimer(nullptr, timer);
    EXPECT_EQ(answer, IDOK);
    ASSERT_NE(boxButton, nullptr);
    EXPECT_TRUE(boxButtonSkinned);
    EXPECT_EQ(boxButtonElement, kButtonsId);
}

}  // namespace
