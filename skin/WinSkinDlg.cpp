/*
 * Decides which windows and menus of the thread get a skin and keeps the skins alive. A
 * thread-local CBT hook reports each window that is created, activated or destroyed to the one
 * TSkinManage, which runs the window through ChooseForm's filters and attaches a form skin made by
 * CreateFormSkin, or hands popup-menu windows to its menu list. Skin components register through
 * AddSkinData and queue whole-program actions with SetAction, which the manager's timer runs
 * later. Calls out to the program's window procedures can free form or control skins, so walks
 * copy their list or recheck membership before each step.
 */
#include "WinSkinDlg.h"

#include <windows.h>

#include <algorithm>
#include <utility>

#include "ExtCtrls.h"
#include "Forms.h"
#include "WinSkinData.h"
#include "WinSkinForm.h"
#include "WinSkinMenu.h"
#include "WinSubClass.h"

PLATFORM_CLASS_INFO(TWinSkinFormBase, TComponent)

TCreateFormSkin CreateFormSkin = &NewWinSkinForm;
TSkinManage* SkinManager = nullptr;
// The module of the executable, which ChooseForm compares with a window's instance to tell windows
// of other modules.
HINSTANCE myinstance = GetModuleHandleW(nullptr);
AnsiString PropName = ControlAtomName();
// Both stay 0 until unitLife's constructor fills them. Being defined earlier in this unit, they
// and PropName are initialised before it.
ATOM ControlAtom = 0;
UINT RM_GetObjectInstance = 0;

namespace {

// Non-null exactly while the hook is in; InstallHook and RemoveHook both test it.
HHOOK cbtHook = nullptr;
// Set once the manager is gone: a hook call still under way only passes on.
bool hookClosed = false;

// The unit's start-up values, and the manager freed at the unit's end
// (after the application has freed its forms and their components).
struct TUnitLife {
    TUnitLife()
    {
        // The window thunks' free list must outlive the manager, whose
        // timer and menu skins give their thunks back at the unit's end:
        // using it once here makes it older than this object.
        FreeObjectInstance(MakeObjectInstance(TWndMethod()));
        // The atom is deleted again in the destructor; a registered message number needs no
        // release.
        ControlAtom = GlobalAddAtomA(PropName.c_str());
        RM_GetObjectInstance = RegisterWindowMessageA(PropName.c_str());
    }
    ~TUnitLife()
    {
        // The manager goes before the atom, so form and menu skins are undone while the atom still
        // exists.
        FreeSkinManager();
        // GlobalAddAtomA returns 0 on failure, and then there is nothing to delete.
        if (ControlAtom)
            GlobalDeleteAtom(ControlAtom);
    }
} unitLife;

// A failed GetClassNameA, for example on a window that is gone, gives length 0 and so an empty
// name. Longer names are cut to 255 characters.
AnsiString WindowClass(HWND window)
{
    char name[256];
    const int length = GetClassNameA(window, name, sizeof name);
    return AnsiString(name, length);
}

bool HasExStyle(HWND window, LONG_PTR bits) { return (GetWindowLongPtrA(window, GWL_EXSTYLE) & bits) != 0; }

// An exception must not cross into the system: it is reported as an
// uncaught one and the hooked event goes on.
template <class Work>
void Guarded(Work&& work)
{
    try {
        work();
    } catch (...) {
        // With no handler set, the exception is dropped silently.
        if (ApplicationHandleException)
            ApplicationHandleException(nullptr);
    }
}

// The three tests are independent, so one window may match several. A size grip gets a control
// skin only when its parent already has a listed form skin. Top-level windows of the system
// popup-menu class go to AddMenu, and MDI children are offered to AddForm at creation, before they
// are ever activated.
void HookCreated(HWND window, const CBT_CREATEWNDA& create)
{
    const CREATESTRUCTA& params = *create.lpcs;
    // The class may come as an atom rather than a text.
    const AnsiString className = IS_INTRESOURCE(params.lpszClass) ? WindowClass(window) : AnsiString(params.lpszClass);
    if (className == "ScrollBar" && (params.style & SBS_SIZEGRIP))
        if (TWinSkinFormBase* parent = SkinManager->FindSkinForm(params.hwndParent))
            parent->AddControlh(window);
    if (!(params.style & WS_CHILD) && className == "#32768")
        SkinManager->AddMenu(window);
    if (params.dwExStyle & WS_EX_MDICHILD)
        SkinManager->AddForm(window);
}

LRESULT CALLBACK SkinHookCBT(int code, WPARAM wParam, LPARAM lParam)
{
    // Negative codes and every call made after the manager is gone skip the work, yet all calls
    // still reach CallNextHookEx.
    if (!hookClosed && code >= 0 && SkinManager) {
        const auto window = reinterpret_cast<HWND>(wParam);
        Guarded([&] {
            switch (code) {
            case HCBT_CREATEWND:
                HookCreated(window, *reinterpret_cast<const CBT_CREATEWNDA*>(lParam));
                break;
            case HCBT_DESTROYWND:
                SkinManager->DeleteMenu(window);
                break;
            case HCBT_ACTIVATE:
                // The first activation moves the manager from 0 to 1. From then on SetAction
                // starts the timer instead of only switching On.
                if (SkinManager->State == 0)
                    SkinManager->State = 1;
                SkinManager->AddForm(window);
                break;
            default:
                break;
            }
        });
    }
    // Reached even when Guarded swallowed an exception, so the next hook always sees the event.
    return CallNextHookEx(cbtHook, code, wParam, lParam);
}

// Clears a flag however the scope is left.
struct TFlagScope {
    explicit TFlagScope(bool& flag) : flag(flag) { flag = true; }
    // Restores false, not the value the flag had before.
    ~TFlagScope() { flag = false; }
    bool& flag;
};

}  // namespace

TSkinManage* NeedSkinManager()
{
    if (!SkinManager)
        SkinManager = new TSkinManage;
    return SkinManager;
}

void FreeSkinManager()
{
    // Resetting the global lets the hook and the form skin's destructor see that no manager
    // exists.
    delete SkinManager;
    SkinManager = nullptr;
}

bool SkinHookInstalled() { return cbtHook != nullptr; }

// ---- the form skin's common part --------------------------------------------------------

TWinSkinFormBase::TWinSkinFormBase(TComponent* owner, HWND window, const AnsiString& className)
    : TComponent(owner), hwnd_(window), className_(className), controlCanvas_(std::make_unique<TCanvas>())
{
}

// Control skins are undone first, while the form skin is still whole. The manager ignores
// DeleteForm2 while it is being destroyed.
TWinSkinFormBase::~TWinSkinFormBase()
{
    DeleteControls();
    if (SkinManager)
        SkinManager->DeleteForm2(this);
}

bool TWinSkinFormBase::AddControlList(TSkinControl* skin)
{
    // The list keeps no duplicates. True tells the caller the skin was already there.
    if (std::find(controlSkins_.begin(), controlSkins_.end(), skin) != controlSkins_.end())
        return true;
    controlSkins_.push_back(skin);
    return false;
}

void TWinSkinFormBase::DeleteControl(TSkinControl* skin)
{
    // Forgetting the hot control first leaves no pointer to a skin that is going away.
    if (skin == hotControl_)
        hotControl_ = nullptr;
    const auto it = std::find(controlSkins_.rbegin(), controlSkins_.rend(), skin);
    if (it != controlSkins_.rend())
        controlSkins_.erase(std::next(it).base());
}

void TWinSkinFormBase::DeleteSkinDeleted()
{
    // The walk runs backward. The bound check keeps i valid if freeing a skin removed other
    // entries. Each skin is erased before Free, so its destructor's DeleteControl finds nothing.
    // Example: with entries 0 and 2 in state 6, index 2 goes, index 1 stays, then index 0 goes.
    for (size_t i = controlSkins_.size(); i-- > 0;) {
        if (i >= controlSkins_.size() || controlSkins_[i]->State() != 6)
            continue;
        TSkinControl* skin = controlSkins_[i];
        controlSkins_.erase(controlSkins_.begin() + static_cast<std::ptrdiff_t>(i));
        TSkinControl::Free(skin);
    }
}

void TWinSkinFormBase::DeleteControls()
{
    while (!controlSkins_.empty()) {
        TSkinControl* skin = controlSkins_.front();
        controlSkins_.erase(controlSkins_.begin());
        // Unsubclassing is skipped while the window is being destroyed (4) or when the control's
        // window is gone (6); the skin is freed in every case.
        if (FormState != 4 && skin->State() != 6)
            skin->Unsubclass();
        TSkinControl::Free(skin);
    }
}

bool TWinSkinFormBase::SetHotControl(TSkinControl* skin)
{
    // Choosing the same skin again is not a leave, so no MouseLeave is sent.
    if (skin == hotControl_)
        return true;
    if (!LeaveHotControl())
        return false;
    // The program, told that the mouse left the last one, may have taken
    // the skins off the window's controls.
    if (std::find(controlSkins_.begin(), controlSkins_.end(), skin) != controlSkins_.end())
        hotControl_ = skin;
    return true;
}

bool TWinSkinFormBase::LeaveHotControl()
{
    // hotControl_ is cleared before the call out, so re-entrant code run by MouseLeave sees no hot
    // control.
    TSkinControl* skin = std::exchange(hotControl_, nullptr);
    return !skin || CallOut([&] { skin->MouseLeave(); });
}

TSkinControl* TWinSkinFormBase::Lookupcontrol(HWND window) const
{
    for (TSkinControl* skin : controlSkins_)
        if (skin->Handle() == window)
            return skin;
    return nullptr;
}

void TWinSkinFormBase::SkinChangeControls()
{
    // A skin may repaint and so run code that changes the list.
    const std::vector<TSkinControl*> skins = controlSkins_;
    for (TSkinControl* skin : skins)
        if (std::find(controlSkins_.begin(), controlSkins_.end(), skin) != controlSkins_.end())
            skin->SkinChange();
}

bool TWinSkinFormBase::Refresh()
{
    // SWP_FRAMECHANGED with no move, size, z-order or activation change makes Windows send
    // WM_NCCALCSIZE again, so the frame is recomputed.
    return Place(hwnd_, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

bool TWinSkinFormBase::Place(HWND window, int x, int y, int width, int height, UINT flags)
{
    return CallOut([&] { SetWindowPos(window, nullptr, x, y, width, height, flags); });
}

bool TWinSkinFormBase::Redraw(UINT flags)
{
    const HWND window = hwnd_;
    return CallOut([&] { RedrawWindow(window, nullptr, nullptr, flags); });
}

void TWinSkinFormBase::RePaint(HWND window)
{
    // Frame and child windows too: controls painted themselves from the
    // skin, and an unskinned window would keep those bits until something
    // else repainted them.
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

// ---- the manager ---------------------------------------------------------------------------

TSkinManage::TSkinManage()
    : timer_(std::make_unique<TTimer>(nullptr)), menus_(std::make_unique<TSkinMenuList>(On))
{
    // The timer is a one-shot driven by SetAction; it stays off until an action is queued.
    timer_->SetEnabled(false);
    timer_->SetInterval(100);
    timer_->OnTimer = TNotifyEvent(this, &TSkinManage::OnTimer);
}

TSkinManage::~TSkinManage()
{
    // State 4 first turns DeleteForm2, DeleteDeleted and RemoveSkinData's form walk into no-ops
    // during teardown. The timer goes before the forms, so no queued action runs on half-freed
    // lists. hookClosed is set last, so a hook call already under way only passes the event on.
    State = 4;
    On = false;
    timer_.reset();
    DeleteAllForms();
    menus_.reset();
    skinData_.clear();
    mainSkinData_ = nullptr;
    RequestingData = nullptr;
    RemoveHook();
    hookClosed = true;
}

void TSkinManage::InstallHook()
{
    if (cbtHook)
        return;
    // Cleared so that a hook installed again does its work. If SetWindowsHookExA fails, cbtHook
    // stays null and the next call tries again.
    hookClosed = false;
    cbtHook = SetWindowsHookExA(WH_CBT, SkinHookCBT, nullptr, GetCurrentThreadId());
}

void TSkinManage::RemoveHook()
{
    if (!cbtHook)
        return;
    UnhookWindowsHookEx(cbtHook);
    cbtHook = nullptr;
}

void TSkinManage::SetAction(int action, unsigned milliseconds)
{
    action_ = action;
    // Example: at State 0, SetAction(1, 50) only sets On, and windows are then skinned one by one
    // as they activate. At State 1 the same call runs SkinAll 50 ms later. Action 3 at State 0 is
    // only recorded.
    timer_->SetInterval(milliseconds);
    if (State != 0)
        timer_->SetEnabled(true);
    else if (action == 1)
        On = true;
    else if (action == 2)
        On = false;
}

// timer_ is null once the destructor has reset it.
bool TSkinManage::ActionPending() const { return timer_ && timer_->Enabled(); }

void TSkinManage::OnTimer(TObject*)
{
    // The timer is disabled first, so each queued action runs once.
    timer_->SetEnabled(false);
    if (!RequestingData)
        return;
    // A component of type sfOnlyThisForm limits every action to its owner's form.
    if (RequestingData->SkinFormtype() == sfOnlyThisForm)
        RunOnlyThisForm();
    else if (action_ == 1)
        SkinAll();
    else if (action_ == 2)
        UnskinAll();
    else if (action_ == 3)
        SkinChanged();
    // An action may have freed the component (a form it owned).
    if (TSkinData* data = RequestingData) {
        // The request is cleared before DoSkinChanged, so a new request made from that handler is
        // kept.
        RequestingData = nullptr;
        data->DoSkinChanged();
    }
}

void TSkinManage::SkinAll()
{
    On = true;
    HideWhileSkinning = false;
    // While this is set, ChooseForm skips its nested-form test.
    TFlagScope all(SkinningAll);
    DeleteDeleted();
    // The walk goes from last to first and rechecks the count, because skinning a form can close
    // forms.
    for (int i = Screen->FormCount() - 1; i >= 0; --i)
        if (i < Screen->FormCount())
            ActiveForm(Screen->Forms(i));
}

void TSkinManage::UnskinAll()
{
    On = false;
    DeleteDeleted();
    // FreeFormSkin takes each entry off the list, so the loop ends once every form is undone.
    while (!forms_.empty()) {
        TWinSkinFormBase* formSkin = forms_.front();
        formSkin->UnSubclass();
        formSkin->RePaint(formSkin->Hwnd());
        FreeFormSkin(formSkin);
    }
}

void TSkinManage::SkinChanged()
{
    DeleteDeleted();
    std::vector<TWinSkinFormBase*> users;
    for (TWinSkinFormBase* formSkin : forms_)
        if (formSkin->SkinData == RequestingData)
            users.push_back(formSkin);
    // A form's after-skin handler, or a window asked for its icon, may
    // unskin other forms of the list.
    for (TWinSkinFormBase* formSkin : users)
        if (Listed(formSkin)) {
            formSkin->DeleteSysbtn();
            formSkin->InitSkinData();
        }
    for (TWinSkinFormBase* formSkin : users)
        if (Listed(formSkin))
            formSkin->SkinChange();
}

void TSkinManage::RunOnlyThisForm()
{
    TSkinData* data = RequestingData;
    // Only one form skin is touched: skin the owner form, unskin the newest entry using the
    // component, or re-apply the oldest.
    if (action_ == 1) {
        On = true;
        for (int i = Screen->FormCount() - 1; i >= 0; --i)
            if (Screen->Forms(i) == data->Owner()) {
                ActiveForm(Screen->Forms(i));
                break;
            }
    } else if (action_ == 2) {
        On = false;
        auto last = std::find_if(forms_.rbegin(), forms_.rend(), [&](auto* f) { return f->SkinData == data; });
        if (last != forms_.rend()) {
            TWinSkinFormBase* formSkin = *last;
            formSkin->UnSubclass();
            formSkin->RePaint(formSkin->Hwnd());
            FreeFormSkin(formSkin);
        }
    } else if (action_ == 3) {
        auto first = std::find_if(forms_.begin(), forms_.end(), [&](auto* f) { return f->SkinData == data; });
        if (first != forms_.end()) {
            (*first)->DeleteSysbtn();
            (*first)->InitSkinData();
            (*first)->SkinChange();
        }
    }
}

TFormSkinChoice TSkinManage::ChooseForm(HWND window)
{
    TFormSkinChoice choice;
    auto verdict = [&](TFormSkinVerdict v) {
        choice.Verdict = v;
        return choice;
    };
    // The tests run in the order of TFormSkinVerdict. The class name is fetched only once the
    // cheaper tests have passed.
    if (!On)
        return verdict(fsOff);
    // Entries whose window is gone are freed before the list is searched.
    DeleteDeleted();
    if (SkinnedAlready(window))
        return verdict(fsSkinnedElsewhere);
    if (FindSkinForm(window))
        return verdict(fsListed);
    choice.Form = FindTForm(window);
    if (!SkinningAll && NestedForm(window))
        return verdict(fsNested);
    choice.ClassName = WindowClass(window);
    // A window with no class-library object from another module is left alone, unless it has the
    // system dialog class.
    if (!choice.Form && reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(window, GWLP_HINSTANCE)) != myinstance &&
        choice.ClassName != "#32770")
        return verdict(fsOtherModule);
    RECT r{};
    GetWindowRect(window, &r);
    // Example: a window 0 pixels wide and 300 high is refused, unless it is an MDI child.
    if ((r.right - r.left == 0 || r.bottom - r.top == 0) && !HasExStyle(window, WS_EX_MDICHILD))
        return verdict(fsZeroSize);
    if (choice.Form && choice.Form->Tag() == 99)
        return verdict(fsTag99);
    // Pos finds the first two names anywhere inside the class name; TApplication must match
    // exactly.
    if (choice.ClassName.Pos("TcxPopupEditPopupWindow") > 0 || choice.ClassName.Pos("TTERenderWindow") > 0 ||
        choice.ClassName == "TApplication")
        return verdict(fsExcludedClass);
    if (!OnBeforeSkin(window, choice.ClassName))
        return verdict(fsBeforeSkin);
    if (!FindSkindata(choice.Data, window) || choice.Data->Loading())
        return verdict(fsNoSkinData);
    return verdict(fsSkin);
}

bool TSkinManage::AddForm(HWND window)
{
    const TFormSkinChoice choice = ChooseForm(window);
    // With CreateFormSkin unset, every filter has still run before the refusal.
    if (choice.Verdict != fsSkin || !CreateFormSkin)
        return false;
    TWinSkinFormBase* formSkin = CreateFormSkin(choice.Form, window, choice.ClassName);
    if (!formSkin)
        return false;
    // The program's handlers, and the window asked for its icon, may free
    // the form skin while it attaches.
    if (!formSkin->CallOut([&] {
            if (choice.Form)
                formSkin->InitTform(choice.Data, choice.Form);
            else
                formSkin->InitDlg(choice.Data);
        }))
        return false;
    forms_.push_back(formSkin);
    // Posted, not sent, so the rest of the attaching happens after the window has been fully
    // created.
    PostMessageA(window, CN_SkinActive, 0, SkinActiveLParam);
    return true;
}

void TSkinManage::ActiveForm(TCustomForm* form)
{
    // Hidden forms and child forms are left for the hook to offer later.
    if (form->Visible() && !(GetWindowLongPtrA(form->Handle(), GWL_STYLE) & WS_CHILD))
        AddForm(form->Handle());
}

bool TSkinManage::AddMenu(HWND window)
{
    if (!On || SkinnedAlready(window) || FindSkinMenu(window))
        return false;
    TSkinData* data = nullptr;
    if (!FindSkindata(data, window) || data->Loading())
        return false;
    const TSkinControlTypes kinds = data->SkinControls();
    // MenuKind is set by the form skin before it opens a menu. A drop-down of the menu bar is
    // accepted when either the main-menu type or the menu-item type is skinned. Other kinds are
    // not filtered.
    switch (menus_->MenuKind) {
    case mkPopupMenu:
        if (!kinds.Contains(xcPopupMenu))
            return false;
        break;
    case mkMenuBar:
        if (!kinds.Contains(xcMainMenu) && !kinds.Contains(xcMenuItem))
            return false;
        break;
    case mkSystemMenu:
        if (!kinds.Contains(xcSystemMenu))
            return false;
        break;
    default:
        break;
    }
    menus_->Add(window, data);
    return false;
}

// menus_ is null after the manager's destructor has reset it, while the hook may still report
// destroyed windows.
bool TSkinManage::DeleteMenu(HWND window) { return menus_ && menus_->Delete(window); }

void TSkinManage::DeleteAllMenus() { menus_->Clear(); }

bool TSkinManage::FindSkinMenu(HWND window) const { return menus_->Find(window) != nullptr; }

void TSkinManage::SetHMenu(HMENU menu) { menus_->SetHMenu(menu); }

TBitmap* TSkinManage::GetMenuBg(HMENU menu) const { return menus_->GetMenuBg(menu); }

void TSkinManage::DeleteForm2(TWinSkinFormBase* formSkin)
{
    if (State == 4)
        return;
    // During teardown DeleteAllForms owns the list, so nothing is erased here.
    forms_.erase(std::remove(forms_.begin(), forms_.end(), formSkin), forms_.end());
}

void TSkinManage::FreeFormSkin(TWinSkinFormBase* formSkin)
{
    // Erasing before delete leaves nothing for the destructor's DeleteForm2 to find.
    forms_.erase(std::remove(forms_.begin(), forms_.end(), formSkin), forms_.end());
    delete formSkin;
}

void TSkinManage::DeleteDeleted()
{
    if (State == 4)
        return;
    // The walk runs backward with a bound check, because freeing one form skin can take others off
    // the list.
    for (std::size_t i = forms_.size(); i-- > 0;)
        if (i < forms_.size() && forms_[i]->FormState == 6)
            FreeFormSkin(forms_[i]);
}

void TSkinManage::DeleteAllForms()
{
    while (!forms_.empty()) {
        TWinSkinFormBase* formSkin = forms_.front();
        // UnSubclass3 is used, as for a window that is being destroyed.
        formSkin->UnSubclass3();
        FreeFormSkin(formSkin);
    }
}

TWinSkinFormBase* TSkinManage::FindSkinForm(HWND window) const
{
    for (TWinSkinFormBase* formSkin : forms_)
        if (formSkin->Hwnd() == window)
            return formSkin;
    return nullptr;
}

TWinControl* TSkinManage::FindTForm(HWND window) const
{
    for (int i = 0; i < Screen->FormCount(); ++i) {
        TCustomForm* form = Screen->Forms(i);
        // HandleAllocated is tested first so the lookup never makes a form create its window. The
        // class library's FindControl covers other controls.
        if (form->HandleAllocated() && form->Handle() == window)
            return form;
    }
    return FindControl(window);
}

bool TSkinManage::NestedForm(HWND window) const
{
    // False for top-level windows and MDI children. Example: a form placed inside a panel is
    // nested; a plain child of a window of class "MDIClient" (compared in lower case) is not.
    if (!(GetWindowLongPtrA(window, GWL_STYLE) & WS_CHILD) || HasExStyle(window, WS_EX_MDICHILD))
        return false;
    return WindowClass(GetParent(window)).LowerCase() != "mdiclient";
}

TSkinData* TSkinManage::FindSkindata(TSkinData*& data, HWND window) const
{
    // At each level the component registered last wins. If no level matches, the first registered
    // is used. The result is also stored in data.
    auto last = [&](auto&& wanted) -> TSkinData* {
        auto found = std::find_if(skinData_.rbegin(), skinData_.rend(), wanted);
        return found == skinData_.rend() ? nullptr : *found;
    };
    data = last([&](TSkinData* d) {
        auto* owner = dynamic_cast<TWinControl*>(d->Owner());
        return d->SkinFormtype() == sfOnlyThisForm && owner && owner->HandleAllocated() && owner->Handle() == window;
    });
    if (!data) {
        const AnsiString className = WindowClass(window).LowerCase();
        if (className == "tmessageform" || className == "#32770")
            data = last([](TSkinData* d) { return d->SkinFormtype() == sfDialog; });
    }
    if (!data)
        data = last([](TSkinData* d) { return d->SkinFormtype() == sfMainform; });
    if (!data && !skinData_.empty())
        data = skinData_.front();
    return data;
}

bool TSkinManage::OnBeforeSkin(HWND window, const AnsiString& className)
{
    // With no main component every window passes, and no handler is asked.
    if (!mainSkinData_)
        return true;
    const AnsiString lower = className.LowerCase();
    bool doSkin = true;
    if (!mainSkinData_->Options().Contains(xoPreview) && lower.Pos("preview") > 0)
        doSkin = false;
    else if (className == "#32770" && (GetWindowLongPtrA(window, GWL_STYLE) & 0x200))
        doSkin = false;
    else if (lower == "tpopupdbtreeview")
        doSkin = false;
    // The answer is doSkin as it stands after DoFormSkin.
    mainSkinData_->DoFormSkin(window, className, doSkin);
    return doSkin;
}

void TSkinManage::AddSkinData(TSkinData* data)
{
    if (std::find(skinData_.begin(), skinData_.end(), data) == skinData_.end())
        skinData_.push_back(data);
    // Only the first main-form component registered becomes the main one.
    if (!mainSkinData_ && data->SkinFormtype() == sfMainform)
        mainSkinData_ = data;
}

void TSkinManage::RemoveSkinData(TSkinData* data)
{
    skinData_.erase(std::remove(skinData_.begin(), skinData_.end(), data), skinData_.end());
    if (RequestingData == data)
        RequestingData = nullptr;
    if (mainSkinData_ == data) {
        // The main role passes to the first remaining main-form component, or to none.
        auto next = std::find_if(skinData_.begin(), skinData_.end(),
                                 [](TSkinData* d) { return d->SkinFormtype() == sfMainform; });
        mainSkinData_ = next == skinData_.end() ? nullptr : *next;
    }
    if (State == 4)
        return;
    // Form skins using the component are undone and repainted from the back, with the same bound
    // check as DeleteDeleted.
    for (std::size_t i = forms_.size(); i-- > 0;) {
        if (i >= forms_.size() || forms_[i]->SkinData != data)
            continue;
        TWinSkinFormBase* formSkin = forms_[i];
        formSkin->UnSubclass();
        formSkin->RePaint(formSkin->Hwnd());
        FreeFormSkin(formSkin);
    }
    menus_->DeleteUsing(data);
}

void TSkinManage::DeleteSysbtn(TSkinData* data)
{
    for (TWinSkinFormBase* formSkin : forms_)
        if (formSkin->SkinData == data)
            formSkin->DeleteSysbtn();
}

bool TSkinManage::Listed(const TWinSkinFormBase* formSkin) const
{
    return std::find(forms_.begin(), forms_.end(), formSkin) != forms_.end();
}

void TSkinManage::CreateSysbtn(TSkinData* data)
{
    // A window asked for its icon may unskin forms of the list.
    const std::vector<TWinSkinFormBase*> forms = forms_;
    // Each form skin is looked up again before its call, since an earlier one may have freed it.
    for (TWinSkinFormBase* formSkin : forms)
        if (Listed(formSkin) && formSkin->SkinData == data)
            formSkin->CreateSysbtn();
}

void TSkinManage::UpdateMenuBars()
{
    DeleteDeleted();
    for (TWinSkinFormBase* formSkin : forms_)
        formSkin->UpdateMenuBar();
}

bool TSkinManage::DeleteGraphicControl(TControl* control)
{
    // Only skins without a window handle match. The walk returns right after Free, because Free
    // changes the list being walked.
    for (TWinSkinFormBase* formSkin : forms_)
        for (TSkinControl* skin : formSkin->ControlSkins())
            if (skin->Control() == control && !skin->Handle()) {
                // Its destructor gives the control its own painting back
                // and takes it out of the form skin's list.
                TSkinControl::Free(skin);
                control->Invalidate();
                return true;
            }
    return false;
}

void TSkinManage::SetMDIMax(bool maximised)
{
    if (maximised == MDIMax)
        return;
    MDIMax = maximised;
    // With xoMDIChildBorder set, only the flag changes.
    if (mainSkinData_ && mainSkinData_->Options().Contains(xoMDIChildBorder))
        return;
    // The frames' new sizes and regions reach the windows' procedures,
    // which may unskin forms of the list.
    const std::vector<TWinSkinFormBase*> forms = forms_;
    for (TWinSkinFormBase* formSkin : forms) {
        if (!Listed(formSkin) || !HasExStyle(formSkin->Hwnd(), WS_EX_MDICHILD))
            continue;
        if (maximised) {
            if (formSkin->HasRegion())
                formSkin->Uncropwindow();
        } else if (!formSkin->Minimised()) {
            formSkin->SetNormalState();
            // A false from Cropwindow means the form skin was freed, so it is not touched again.
            // Refresh runs only when a region is still missing.
            if (formSkin->Cropwindow() && !formSkin->HasRegion())
                (void)formSkin->Refresh();
        }
    }
}
