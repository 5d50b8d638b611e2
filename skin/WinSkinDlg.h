// The skin manager's unit: the one TSkinManage of the process with its
// CBT hook, which decides which windows and menus get a skin and keeps
// every skin alive; the form skin as the manager sees it
// (TWinSkinFormBase, with the list of its control skins); and the private
// window messages the pieces of the skin engine (the manager, form skins,
// popup-menu skins, control skins) exchange with each other and with
// skin-aware windows outside the engine, with the two sides of the cookie
// handshake.
//
// The numbers lie in 0x3401 and 0x3502 to 0x3523, and in 0xBC4A to 0xBC4E
// (the class library's reflected notifications: 0xBC4E is also CN_NOTIFY,
// so a window only reads it as the skin's when lParam is SkinCookie).
// Parameters are 0 unless a message says otherwise.
//
// Threads: the messages are sent and answered on the user-interface thread.
#pragma once

#include <memory>
#include <vector>

#include "Classes.h"
#include "Messages.h"
#include "WinSubClass.h"

// The form skin re-applies the skin.
constexpr UINT CN_SkinChange = 0x3401;
// The skinned frame is repainted as a whole.
constexpr UINT CN_SkinRedrawFrame = 0x3502;
// Posted by the manager to a window it has just given a form skin: the form
// skin finishes attaching once the window is fully created. lParam is
// SkinActiveLParam.
constexpr UINT CN_SkinActive = 0x3503;
constexpr LPARAM SkinActiveLParam = 1000;
// wParam greater than 0 switches a control skin on (and repaints the
// control), anything else off.
constexpr UINT CN_SkinEnable = 0x3506;
// Sent to the form when a tab's close button is clicked; wParam the tab
// control, lParam the tab's index. Answer 0 to free the page, anything else
// to keep it.
constexpr UINT CN_SkinTabClose = 0x3507;
// Posted for a title button whose action code has no built-in meaning;
// wParam the action code. For the application.
constexpr UINT CN_SkinTitleButton = 0x3514;
// Sent for a title button whose visibility is left to the application;
// wParam its Visibility, lParam its Action. Answer greater than 0 to show
// it; 0 hides it.
constexpr UINT CN_SkinButtonVisible = 0x3515;
// Posted to the MDI client window: redraw it; wParam the MDI child.
constexpr UINT CN_SkinMDIRedraw = 0x3516;
// Posted to the form skin's window after a control's window was re-created;
// wParam the control's window.
constexpr UINT CN_SkinRecreate = 0x3517;
// Opens the menu of the menu-bar button under a screen point (x in the low
// word of wParam, y in the high word).
constexpr UINT CN_SkinMenuSelect = 0x3518;
// Posted by a form skin to its own window when the window's menu and its
// menu bar have parted (a menu given or taken away after skinning): the bar
// follows the menu. Never passed on.
constexpr UINT CN_SkinFollowMenu = 0x3519;
// Asked before a window gets a skin: a skinned window answers 1 and the
// asker leaves it alone; any other answer means not skinned. No cookie.
constexpr UINT CN_SkinQuery = 0x3523;
// Cookie messages: lParam SkinCookie, wParam a DC or 0. With a DC the
// window paints its client area (PaintClient) or its frame (PaintFrame)
// into it. The answer is SkinCookie.
constexpr UINT CN_SkinPaintClient = 0xBC4A;
constexpr UINT CN_SkinPaintFrame = 0xBC4B;
// Answers SkinCookie when lParam is SkinCookie, else 1.
constexpr UINT CN_SkinPing = 0xBC4D;
// Sent or posted by a form skin to its own window (lParam SkinCookie): the
// window is skinned. For skin-aware windows.
constexpr UINT CN_SkinNotify = 0xBC4E;

// Travels in lParam of the cookie messages and comes back as the result,
// so a window tells a skin-aware caller from an unrelated message of the
// same number.
constexpr LPARAM SkinCookie = 0x41A2;

// The answering side of CN_SkinPaintClient and CN_SkinPaintFrame. False
// when lParam is not SkinCookie: the message is not the skin engine's and
// takes its ordinary way. Otherwise paint(dc) runs when wParam holds a DC,
// the result becomes SkinCookie, and the answer is true.
template <class Paint>
bool AnswerSkinCookie(TMessage& message, Paint&& paint)
{
    if (message.LParam != SkinCookie)
        return false;
    if (message.WParam)
        paint(reinterpret_cast<HDC>(message.WParam));
    message.Result = SkinCookie;
    return true;
}

// CN_SkinPing's answer to an lParam.
constexpr LRESULT SkinPingAnswer(LPARAM lParam) { return lParam == SkinCookie ? SkinCookie : 1; }

// The asking side of CN_SkinQuery: whether someone already skins the
// window. False for a window that is gone.
inline bool SkinnedAlready(HWND window) { return SendMessageA(window, CN_SkinQuery, 0, 0) == 1; }

// ---- the skin manager ---------------------------------------------------------------
//
// One TSkinManage per process decides which windows get a skin and keeps
// every skin alive. A CBT hook on the user-interface thread shows it each
// window that is created, activated or destroyed; the skin components
// (TSkinData) register with it and ask it for whole-program actions, which
// its timer runs a moment later.
//
// Every skin component unregisters when it is destroyed: the manager then
// undoes and frees the form and menu skins that use it and forgets it, and
// a window finds no skin once no usable component is left.

class TSkinData;
class TSkinControl;
class TCanvas;
class TSkinMenuList;
class TBitmap;
class TTimer;
class TControl;
class TWinControl;
class TCustomForm;
class TSkinManage;

// The form skin as the manager sees it. The form skin itself (frame, title
// bar, control skins) derives from it; the manager creates it through
// CreateFormSkin, keeps it in its list and undoes it. A form skin of a
// class-library form is owned by that form; one of a bare window (a
// message box, a file dialog) has no owner. Its destructor takes it out of
// the manager's list.
class TWinSkinFormBase : public TComponent {
    PLATFORM_CLASS(TWinSkinFormBase, TComponent)
public:
    TWinSkinFormBase(TComponent* owner, HWND window, const AnsiString& className);
    ~TWinSkinFormBase() override;

    HWND Hwnd() const { return hwnd_; }
    const AnsiString& WindowClassName() const { return className_; }
    // The skin in use; nullptr before InitTform or InitDlg.
    TSkinData* SkinData = nullptr;
    // 0 attached, 1 skinned, 3 re-applying a changed skin, 4 window being
    // destroyed, 5 resizing during activation, 6 window gone.
    unsigned FormState = 0;

    // Attach: to a class-library form, or (InitDlg) to a bare window.
    virtual void InitTform(TSkinData* data, TWinControl* form) = 0;
    virtual void InitDlg(TSkinData* data) = 0;
    // Undo the skinning; UnSubclass3 while the window is being destroyed.
    virtual void UnSubclass() = 0;
    virtual void UnSubclass3() = 0;
    // Re-apply a changed skin: drop the title buttons, re-read the frame
    // metrics, then SkinChange.
    virtual void DeleteSysbtn() = 0;
    virtual void InitSkinData() = 0;
    virtual void SkinChange() = 0;
    // The title buttons built again from the skin's definitions, after a
    // reload of the skin dropped them.
    virtual void CreateSysbtn() {}
    // A control skin for a new child window (the size grip).
    virtual void AddControlh(HWND control) = 0;
    // The window region of the skinned frame.
    virtual bool HasRegion() const = 0;
    // Setting the region sends the window messages: false when that freed
    // this form skin.
    [[nodiscard]] virtual bool Cropwindow() = 0;
    virtual void Uncropwindow() = 0;
    // Whether the window is minimised; the normal window state.
    virtual bool Minimised() const = 0;
    virtual void SetNormalState() = 0;

    // Whether the form skin draws the window's frame.
    virtual bool FrameFlag() const { return false; }
    // Builds the menu bar in the frame again from the window's menu and
    // repaints the frame.
    virtual void UpdateMenuBar() {}

    // The control skins of the window's children. A skin lists itself
    // when it attaches (AddControlList answers true when it was listed
    // already) and takes itself off when it is destroyed (DeleteControl).
    bool AddControlList(TSkinControl* skin);
    void DeleteControl(TSkinControl* skin);
    // Frees the skins whose window is gone.
    void DeleteSkinDeleted();
    // Switches every skin off (unless the window or the control's window
    // is being destroyed) and frees it.
    void DeleteControls();
    // The listed skin of a window, or nullptr.
    TSkinControl* Lookupcontrol(HWND window) const;
    const std::vector<TSkinControl*>& ControlSkins() const { return controlSkins_; }
    // Tells every listed skin that the skin data changed.
    void SkinChangeControls();
    // The canvas the control skins are given.
    TCanvas* ControlCanvas() const { return controlCanvas_.get(); }

    // The skin of a bare child window that last had the mouse. Nothing
    // tells such a window that the mouse left it, so the form skin does:
    // when the window deactivates, when its timer finds the pointer
    // outside the control, and when another control takes the mouse.
    // Telling a control the mouse left it is a call out: the control's
    // procedure is the program's, which may unskin the window; false tells
    // that this form skin was freed meanwhile.
    TSkinControl* HotControl() const { return hotControl_; }
    // The skin becomes the hot one (once the hot one left), while it is
    // still listed.
    [[nodiscard]] virtual bool SetHotControl(TSkinControl* skin);
    // The hot control is told MouseLeave and forgotten.
    [[nodiscard]] bool LeaveHotControl();

    // Windows recomputes the frame. The window's procedure, the program's,
    // gets the messages of it: false when that freed this form skin.
    [[nodiscard]] bool Refresh();
    // SetWindowPos and RedrawWindow on a window of this form, through the
    // guard: the messages they send reach the program's procedures (the
    // window's size, its frame and client paint), and false tells that one
    // of them freed this form skin.
    [[nodiscard]] bool Place(HWND window, int x, int y, int width, int height, UINT flags);
    [[nodiscard]] bool Redraw(UINT flags);
    // The whole window, frame and child windows included, is erased and
    // painted now.
    void RePaint(HWND window);

    // While the form skin attaches its control skins, their repaints wait
    // for the paint of the whole window that follows.
    bool Attaching() const { return attaching_; }

    // A call out of the form skin or of what works for it (see TLifeMark):
    // false when it freed the form skin.
    template <class Call>
    [[nodiscard]] bool CallOut(Call&& call)
    {
        return lifeMark_.CallOut(call);
    }

protected:
    bool attaching_ = false;
    // Watched by every call out of the form skin.
    TLifeMark lifeMark_;

private:
    HWND hwnd_;
    AnsiString className_;
    std::vector<TSkinControl*> controlSkins_;
    std::unique_ptr<TCanvas> controlCanvas_;
    TSkinControl* hotControl_ = nullptr;
};

// Makes the form skin of a window, owned by the window's class-library form
// when it has one; the manager then attaches it (InitTform or InitDlg). It
// makes a TWinSkinForm (NewWinSkinForm); a test may put a stand-in in its
// place, and while it is unset no window gets a form skin, though every
// filter still runs.
using TCreateFormSkin = TWinSkinFormBase* (*)(TWinControl* form, HWND window, const AnsiString& className);
extern TCreateFormSkin CreateFormSkin;

// Why AddForm would leave a window alone, in the order it asks; fsSkin
// when it would skin it.
enum TFormSkinVerdict {
    fsSkin,
    fsOff,               // the manager is off
    fsSkinnedElsewhere,  // the window answers the skin query with 1
    fsListed,            // it has a form skin already
    fsNested,            // a child window that is not an MDI child
    fsOtherModule,       // a window of another module that is not a dialog
    fsZeroSize,          // a top-level window without area
    fsTag99,             // its form's Tag is 99
    fsExcludedClass,     // a class never skinned
    fsBeforeSkin,        // refused by OnBeforeSkin
    fsNoSkinData,        // no skin component, or it is still loading
};

// What the next popup-menu window belongs to (TSkinMenuList::MenuKind).
enum TMenuKind { mkPopupMenu = 0, mkMenuBar = 1, mkSystemMenu = 2 };

struct TFormSkinChoice {
    TFormSkinVerdict Verdict = fsOff;
    // The class-library form or control of the window, or nullptr.
    TWinControl* Form = nullptr;
    AnsiString ClassName;
    // The component whose skin the window would get.
    TSkinData* Data = nullptr;
};

class TSkinManage {
public:
    TSkinManage();
    // Undoes and frees every form and menu skin, forgets the components and
    // removes the hook.
    ~TSkinManage();
    TSkinManage(const TSkinManage&) = delete;
    TSkinManage& operator=(const TSkinManage&) = delete;

    // The CBT hook of the calling thread; nothing when it is in already.
    void InstallHook();
    // Takes the hook out; nothing when it is not in.
    void RemoveHook();
    // Runs `action` after `milliseconds` (1 skin all, 2 unskin all, 3 skin
    // changed), once the manager runs; before that action 1 only switches
    // it on and action 2 off.
    void SetAction(int action, unsigned milliseconds);
    int Action() const { return action_; }
    bool ActionPending() const;

    // Skins the window when every filter lets it; true when a form skin
    // was attached.
    bool AddForm(HWND window);
    // AddForm's filters, in order, without attaching anything.
    TFormSkinChoice ChooseForm(HWND window);
    // AddForm of a visible top-level form.
    void ActiveForm(TCustomForm* form);
    // A popup-menu window: it gets a menu skin when the manager is on, the
    // window is not skinned yet, a usable skin component is found and that
    // component skins menus of the current MenuKind. Always false.
    bool AddMenu(HWND window);
    // Undoes and frees the menu skin of a window; false when it has none.
    bool DeleteMenu(HWND window);
    // The form skin's destructor: out of the list, not freed.
    void DeleteForm2(TWinSkinFormBase* formSkin);
    // Drops the entries whose window is gone (freeing them).
    void DeleteDeleted();
    void DeleteAllForms();
    void DeleteAllMenus();

    TWinSkinFormBase* FindSkinForm(HWND window) const;
    // Whether the form skin is still in the list (a walk over a copy of the
    // list meets form skins that a call out of an earlier one freed).
    bool Listed(const TWinSkinFormBase* formSkin) const;
    bool FindSkinMenu(HWND window) const;
    TWinControl* FindTForm(HWND window) const;
    // A child window that is not an MDI child inside an MDI client.
    bool NestedForm(HWND window) const;
    // The component whose skin the window gets: one of the window's own
    // form (sfOnlyThisForm), a dialog's (sfDialog), the main one, the first.
    TSkinData* FindSkindata(TSkinData*& data, HWND window) const;
    bool OnBeforeSkin(HWND window, const AnsiString& className);

    void AddSkinData(TSkinData* data);
    // Forgets the component everywhere and undoes the skins that use it.
    void RemoveSkinData(TSkinData* data);
    // Drops the title buttons of the form skins of the component, or builds
    // them again from its title-button definitions.
    void DeleteSysbtn(TSkinData* data);
    void CreateSysbtn(TSkinData* data);
    // Every form skin builds its menu bar again and repaints its frame.
    void UpdateMenuBars();
    // Frees the control skin that a form skin keeps for a window-less
    // control; false when none does.
    bool DeleteGraphicControl(TControl* control);

    void SetMDIMax(bool maximised);
    // Gives the menu handle to the newest menu skin without one; the
    // background of the menu skin showing a menu (nullptr when none does).
    void SetHMenu(HMENU menu);
    TBitmap* GetMenuBg(HMENU menu) const;

    const std::vector<TWinSkinFormBase*>& Forms() const { return forms_; }
    // The menu skins alive, with the kind of the next popup-menu window
    // (MenuKind: 0 a popup menu, 1 a drop-down of a skinned menu bar, 2 the
    // system menu), which the form skin sets before it opens a menu.
    TSkinMenuList& Menus() const { return *menus_; }
    const std::vector<TSkinData*>& SkinDatas() const { return skinData_; }
    TSkinData* MainSkinData() const { return mainSkinData_; }

    // Windows and menus are skinned only while on.
    bool On = false;
    // True while action 1 walks the screen's forms.
    bool SkinningAll = false;
    // 0 at creation, 1 once running, 4 while being destroyed.
    int State = 0;
    bool MDIMax = false;
    // The form skin hides the first window it skins while this is set.
    bool HideWhileSkinning = false;
    // The MDI client of the main form and that form, found by its skin.
    HWND MDIClient = nullptr;
    TWinControl* MDIMainForm = nullptr;
    // The component that asked for the pending action.
    TSkinData* RequestingData = nullptr;

private:
    void OnTimer(TObject* sender);
    void SkinAll();
    void UnskinAll();
    void SkinChanged();
    void RunOnlyThisForm();
    void FreeFormSkin(TWinSkinFormBase* formSkin);

    std::unique_ptr<TTimer> timer_;
    std::vector<TWinSkinFormBase*> forms_;
    std::unique_ptr<TSkinMenuList> menus_;
    std::vector<TSkinData*> skinData_;
    TSkinData* mainSkinData_ = nullptr;
    int action_ = 0;
};

// The manager of the process; nullptr until the first skin component is
// loaded.
extern TSkinManage* SkinManager;
// Creates SkinManager when there is none.
TSkinManage* NeedSkinManager();
// Frees SkinManager (the unit does so at its end).
void FreeSkinManager();
// Whether the manager's hook is in.
bool SkinHookInstalled();

// The module, and the window property and message the class library uses
// to find the control of a window: "ControlOfs" with the module instance
// and the thread id.
extern HINSTANCE myinstance;
extern AnsiString PropName;
extern ATOM ControlAtom;
extern UINT RM_GetObjectInstance;
