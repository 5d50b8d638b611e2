// The forms unit of the class library: top-level windows (TCustomForm,
// TForm) with modal showing, the application object with its message loop
// and exception box, the screen's list of forms, and the hidden helper
// windows of the layer (AllocateHWnd, message-only) with the thunks that
// turn a method into a window procedure (MakeObjectInstance).
//
// Threads: everything here runs on the user-interface thread, except that
// a worker may PostMessage to a window made by AllocateHWnd.
#pragma once

#include "Controls.h"

#include <vector>

class TMainMenu;

// A window procedure that calls method with the message (the window handle
// is not passed: the method's object knows its window). Freed with
// FreeObjectInstance. Exceptions the method raises are shown, not passed on.
WNDPROC MakeObjectInstance(TWndMethod method);
void FreeObjectInstance(WNDPROC instance);
// A hidden message-only window (HWND_MESSAGE) whose messages go to method;
// the method hands what it does not handle to DefWindowProc itself.
// DeallocateHWnd destroys it; messages still queued for it are dropped.
HWND AllocateHWnd(TWndMethod method);
void DeallocateHWnd(HWND window);

// Whether key (a typed character) is the accelerator that caption marks
// with "&" ("&&" stands for an "&" and marks none), regardless of case.
bool IsAccel(wchar_t key, const std::wstring& caption);
bool IsAccel(WPARAM key, const AnsiString& caption);

enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
enum TBorderIcon { biSystemMenu, biMinimize, biMaximize, biHelp };
using TBorderIcons = Set<TBorderIcon>;
enum TPosition { poDesigned, poDefault, poDefaultPosOnly, poDefaultSizeOnly, poScreenCenter, poDesktopCenter, poMainFormCenter, poOwnerFormCenter };
enum TCloseAction { caNone, caHide, caFree, caMinimize };
// A multi-document frame (fsMDIForm) holds its documents (fsMDIChild) in
// its MDI client window; fsStayOnTop stays above other windows.
enum TFormStyle { fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop };
enum TWindowState { wsNormal, wsMinimized, wsMaximized };
enum TTileMode { tbHorizontal, tbVertical };
using TCloseEvent = TClosure<void(TObject* Sender, TCloseAction& Action)>;
using TCloseQueryEvent = TClosure<void(TObject* Sender, bool& CanClose)>;

class TCustomForm : public TCustomControl {
    PLATFORM_CLASS(TCustomForm, TCustomControl)
public:
    explicit TCustomForm(TComponent* owner);
    // The window goes first, then the child controls, then the other
    // owned components, newest first.
    ~TCustomForm() override;

    // Reads the form description resource named after the form's class;
    // a form class calls it first thing in its constructor. False when the
    // program holds no description of that name.
    bool ReadDescription();

    void Show() { SetVisible(true); }
    void Close();
    bool CloseQuery();
    // Shows the form with every other window of the program disabled and
    // runs messages until ModalResult is set (or the application ends:
    // mrCancel). Raises EInvalidOperation for a visible form.
    virtual TModalResult ShowModal();
    TModalResult ModalResult() const { return modalResult_; }
    void SetModalResult(TModalResult value) { modalResult_ = value; }
    bool Modal() const { return modal_; }
    // Frees the form once the messages queued for it have been handled.
    void Release();

    TMainMenu* Menu() const { return menu_; }
    void SetMenu(TMainMenu* menu);
    TFormBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TFormBorderStyle value);
    TBorderIcons BorderIcons() const { return borderIcons_; }
    void SetBorderIcons(TBorderIcons value);
    // Set before the window exists (as a form description does); the
    // window is made anew when it changes later.
    TFormStyle FormStyle() const { return formStyle_; }
    void SetFormStyle(TFormStyle value);
    // Read from the window once it exists.
    TWindowState WindowState() const;
    void SetWindowState(TWindowState value);
    // Scroll bars appear when a control lies beyond the client area. Off
    // unless a description or the program asks for it: the program's
    // windows are laid out to fit.
    bool AutoScroll() const { return autoScroll_; }
    void SetAutoScroll(bool value);
    TPosition Position() const { return position_; }
    void SetPosition(TPosition value) { position_ = value; }
    TIcon* Icon() const { return icon_.get(); }
    void SetIcon(TIcon* icon) { icon_->Assign(icon); }
    TWinControl* ActiveControl() const { return activeControl_; }
    void SetActiveControl(TWinControl* control);
    // Records control as the form's focused control without moving the
    // focus: a compound control whose inner window holds the focus names
    // itself this way.
    void SetFocusedControl(TWinControl* control);
    bool Active() const;

    // ---- a multi-document frame (fsMDIForm) ----
    // The MDI client window that holds the children; nullptr for other
    // forms and before the window exists.
    HWND ClientHandle() const { return clientHandle_; }
    // The child the MDI client has active; nullptr when none.
    TCustomForm* ActiveMDIChild() const;
    // The children, the active one first (the MDI client's order).
    int MDIChildCount() const;
    TCustomForm* MDIChildren(int index) const;
    TTileMode TileMode() const { return tileMode_; }
    void SetTileMode(TTileMode value) { tileMode_ = value; }
    void Tile();
    void Cascade();

    TRect ClientRect() override;
    void SetClientSize(int width, int height) override;
    void Dispatch(TMessage& message) override;

    TNotifyEvent OnShow;
    TNotifyEvent OnHide;
    TNotifyEvent OnActivate;
    TNotifyEvent OnDeactivate;
    TCloseEvent OnClose;
    TCloseQueryEvent OnCloseQuery;

    static void Publish(TClassBuilder<TCustomForm>& c);

protected:
    void CreateParams(TCreateParams& params) override;
    void CreateWnd() override;
    HWND CreateWindowHandle(const TCreateParams& params, HMENU id) override;
    void DestroyWnd() override;
    void DestroyWindowHandle(HWND window) override;
    void DefaultHandler(TMessage& message) override;
    void Notification(TComponent* component, TOperation operation) override;

private:
    void ShowOrHide();
    void PlaceOnScreen();
    void DialogKey(TMessage& message);
    // Sends message to every control inside the form, the outer ones
    // first, until one answers it with a result that is not 0.
    bool OfferToControls(TMessage& message);
    void Activated(TMessage& message);
    void IconChanged(TObject*);
    // Frame sizes of a window of this form's style, before it exists.
    TRect FrameEstimate() const;
    // The frame an MDI child goes into: the form that owns it when that is
    // an MDI frame, else the application's main form when it is one;
    // nullptr when neither is.
    TCustomForm* FrameOfChild() const;
    // The same, with its window made. Raises EInvalidOperation when there
    // is none.
    TCustomForm* MDIFrame() const;
    void CreateMDIClient();
    // The frame's menu with the active child's merged in (nullptr: none).
    void MergeChildMenu(TCustomForm* child);
    void MDIActivated(TMessage& message);
    void UpdateScrollBars();
    void Scrolled(TMessage& message, int bar);
    // Moves the controls so that position of the bar's range is at the
    // client area's edge.
    void ScrollControls(int bar, int position);

    TMainMenu* menu_ = nullptr;
    TFormBorderStyle borderStyle_ = bsSizeable;
    TBorderIcons borderIcons_{biSystemMenu, biMinimize, biMaximize};
    TPosition position_ = poDesigned;
    TFormStyle formStyle_ = fsNormal;
    TWindowState windowState_ = wsNormal;
    TTileMode tileMode_ = tbHorizontal;
    bool autoScroll_ = false;
    // How far the controls are scrolled (horizontal, vertical).
    int scrolled_[2] = {0, 0};
    bool updatingScrollBars_ = false;
    HWND clientHandle_ = nullptr;
    std::unique_ptr<TIcon> icon_;
    TWinControl* activeControl_ = nullptr;
    TModalResult modalResult_ = mrNone;
    bool modal_ = false;
    bool placed_ = false;
    int clientWidth_ = -1;
    int clientHeight_ = -1;
};

class TForm : public TCustomForm {
    PLATFORM_CLASS(TForm, TCustomForm)
public:
    explicit TForm(TComponent* owner);
};

// ---- TScreen ---------------------------------------------------------------------

class TScreen : public TComponent {
    PLATFORM_CLASS(TScreen, TComponent)
public:
    explicit TScreen(TComponent* owner);
    ~TScreen() override;
    // Every form alive, in creation order.
    int FormCount() const { return static_cast<int>(forms_.size()); }
    TCustomForm* Forms(int index) const;
    // The font of menus as the system sets it.
    TFont* MenuFont() const { return menuFont_.get(); }
    int Width() const;
    int Height() const;
    // The form whose window is active, or nullptr.
    TCustomForm* ActiveForm() const;

private:
    friend class TCustomForm;
    std::vector<TCustomForm*> forms_;
    std::unique_ptr<TFont> menuFont_;
};

// ---- TApplication ---------------------------------------------------------------

class TAppHint;

class TApplication : public TComponent {
    PLATFORM_CLASS(TApplication, TComponent)
public:
    explicit TApplication(TComponent* owner);
    ~TApplication() override;

    // The hidden window of class "TApplication" that carries the title and
    // the icon; it owns the forms' windows.
    HWND Handle() const { return handle_; }
    // Arranges for the forms to be freed when the program exits.
    void Initialize();
    AnsiString Title() const { return title_; }
    void SetTitle(const AnsiString& value);

    // Creates a form owned by the application; the first becomes MainForm.
    template <class T>
    void CreateForm(T*& reference)
    {
        reference = new T(this);
        if (!mainForm_)
            mainForm_ = reference;
    }
    TCustomForm* MainForm() const { return mainForm_; }
    // Shows the main form and handles messages until Terminate.
    void Run();
    void Terminate();
    bool Terminated() const { return terminated_; }
    // Handles every waiting message, then returns.
    void ProcessMessages();
    // Handles one message, or waits for one when none is waiting.
    void HandleMessage();

    // Shows the exception being caught in a message box (its message, the
    // Title as caption) and returns: the message loop goes on.
    void HandleException(TObject* sender);
    void ShowException(const AnsiString& message);
    int MessageBox(const AnsiString& text, const AnsiString& caption, UINT flags);

    // Milliseconds before a control's hint shows, and how long it stays.
    int HintPause() const { return hintPause_; }
    void SetHintPause(int value) { hintPause_ = value; }
    int HintHidePause() const { return hintHidePause_; }
    void SetHintHidePause(int value) { hintHidePause_ = value; }
    // Hides a control's hint that shows or waits to show.
    void CancelHint();

protected:
    void Notification(TComponent* component, TOperation operation) override;

private:
    friend class TCustomForm;
    bool ProcessMessage(MSG& msg);
    bool IsKeyMessage(MSG& msg);
    void WndProc(TMessage& message);

    HWND handle_ = nullptr;
    WNDPROC instance_ = nullptr;
    AnsiString title_;
    int hintPause_ = 500;
    int hintHidePause_ = 2500;
    // Made at the first message: it owns a timer's window.
    std::unique_ptr<TAppHint> hint_;
    TCustomForm* mainForm_ = nullptr;
    bool terminated_ = false;
};

extern TApplication* Application;
extern TScreen* Screen;

// A program's whole entry: the application under its title, the main form,
// the message loop. An exception that escapes is shown in a box rather than
// thrown into Win32.
template <class T>
int RunProgram(const AnsiString& title, T*& mainForm)
{
    try {
        Application->Initialize();
        Application->SetTitle(title);
        Application->CreateForm(mainForm);
        Application->Run();
    } catch (const Exception& e) {
        Application->ShowException(e.Message);
    } catch (...) {
        Application->ShowException("");
    }
    return 0;
}

// Registers every class of the windows layer for form descriptions.
void RegisterStandardClasses();
