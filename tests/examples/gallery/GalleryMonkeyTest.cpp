// A seeded random walk over the gallery: the user's actions (clicks, drags,
// keys, menus, the system menu, title buttons, maximise and restore, size)
// and the program's calls (switch skin, Active off and on, a damaged
// package, a window re-created through a property setter, a menu given,
// replaced and freed, an owned form and a box opened from a handler,
// unskinning from inside a handler) in an order drawn from a seed. After
// each step it checks that the step ended (one still running after 15 s has
// its loops ended and fails), that no box came that the step did not expect
// (an exception in window code ends in one), that nothing wrote into freed
// memory and no access violation was met, that the GDI and USER objects the
// process can still make stay within a margin of where they began, that the
// gallery's window still shows, and that every visible control shows more
// than one colour on the screen. A failing walk prints its seed, the step
// and the failure at once, then the shortest sequence of its steps that
// still fails the same way.
//
// A longer or other walk is one command:
//   MONKEY_SEED=12345 MONKEY_STEPS=3000 ctest -R gallery_monkey -V
// (through tools/with-display, as every window test); MONKEY_SHRINK_SECONDS
// gives the shrinking more time than its 180 s.
#include "FreedMemoryWatch.h"
#include "GalleryTestSupport.h"
#include "GdiSlots.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

enum class Act {
    Click, Drag, Keys, Page, MenuBar, SystemMenu, TitleButton, MaximiseRestore, Size,
    Skin, ActiveOffOn, DamagedPackage, Recreate, MenuChange, OwnedFormAndBox, UnskinInHandler,
    // Faults the checks' own test puts into a walk; never drawn.
    LeakGdi, UnexpectedBox, WriteFreed, BlankControl, Hang,
};
constexpr int DrawnActs = int(Act::UnskinInHandler) + 1;
constexpr int ActCount = int(Act::Hang) + 1;

const char* const ActNames[ActCount] = {
    "click", "drag", "keys", "page", "menu bar", "system menu", "title button", "maximise/restore", "size",
    "skin", "Active off and on", "damaged package", "re-create", "menu change", "owned form and box",
    "unskin in handler", "leak GDI", "unexpected box", "write freed", "blank control", "hang",
};

struct Step {
    Act act;
    unsigned a, b, c;
};

std::string Describe(const std::vector<Step>& steps)
{
    std::ostringstream out;
    for (const Step& s : steps)
        out << "  " << ActNames[int(s.act)] << " (" << s.a << ", " << s.b << ", " << s.c << ")\n";
    return out.str();
}

std::vector<Step> DrawSteps(unsigned seed, int count)
{
    std::mt19937 random(seed);
    std::vector<Step> steps;
    for (int i = 0; i < count; ++i) {
        auto act = Act(random() % DrawnActs);
        steps.push_back({act, unsigned(random()), unsigned(random()), unsigned(random())});
    }
    return steps;
}

const char* const HandlerBoxText = "从处理程序打开的消息框。";
const char* const GalleryBoxText = "这是一个消息框。";
const char* const InjectedBoxText = "没有人预料到的消息框。";

// Records every box; the walk judges them after each step.
class MonkeyDialogs : public TDialogService {
public:
    MonkeyDialogs() : previous_(SetDialogService(this)) {}
    ~MonkeyDialogs() override { SetDialogService(previous_); }
    int MessageBox(HWND, const AnsiString& text, const AnsiString& caption, UINT flags) override
    {
        Boxes.push_back(DescribeBox(text, caption, flags));
        Texts.push_back(text.str());
        return IDOK;
    }
    bool FileDialog(TOpenDialog& dialog, HWND, bool) override
    {
        Boxes.push_back("a file dialog: " + dialog.Title().str());
        Texts.push_back("");
        return false;
    }
    std::vector<std::string> Boxes, Texts;

private:
    TDialogService* previous_;
};

std::string ClassOf(HWND window)
{
    char name[64] = "";
    GetClassNameA(window, name, sizeof name);
    return name;
}

// One colour by design: a page is the background its controls lie on, and
// an in-place editor has no frame of its own; empty, each shows only that.
bool OneColourByDesign(HWND window)
{
    const std::string name = ClassOf(window);
    if (name == "TTabSheet")
        return !GetWindow(window, GW_CHILD);
    return name.find("Inplace") != std::string::npos && GetWindowTextLengthW(window) == 0;
}

// True when the window lies whole inside the client area of each window it
// sits in, up to the gallery: one outside its parent (a page squeezed to no
// height by a small gallery) is clipped away, whatever its own rectangle says.
bool InsideItsParents(HWND window, HWND gallery)
{
    RECT r;
    GetWindowRect(window, &r);
    for (HWND parent = GetParent(window); parent && parent != gallery; parent = GetParent(parent)) {
        RECT client;
        GetClientRect(parent, &client);
        MapWindowPoints(parent, nullptr, reinterpret_cast<POINT*>(&client), 2);
        if (r.left < client.left || r.top < client.top || r.right > client.right || r.bottom > client.bottom)
            return false;
    }
    return true;
}

// The controls' windows that show on the screen: visible up to the top,
// inside the gallery's window and each of its parents, and not covered by
// another window.
std::vector<HWND> ShownControls(HWND gallery)
{
    std::vector<HWND> found;
    EnumChildWindows(
        gallery,
        [](HWND child, LPARAM list) -> BOOL {
            reinterpret_cast<std::vector<HWND>*>(list)->push_back(child);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    RECT outer;
    GetWindowRect(gallery, &outer);
    std::vector<HWND> shown;
    for (HWND child : found) {
        RECT r;
        GetWindowRect(child, &r);
        if (!IsWindowVisible(child) || r.right - r.left < 8 || r.bottom - r.top < 8 || OneColourByDesign(child))
            continue;
        if (r.left < outer.left || r.top < outer.top || r.right > outer.right || r.bottom > outer.bottom ||
            r.left < 0 || r.top < 0 || r.right > GetSystemMetrics(SM_CXSCREEN) ||
            r.bottom > GetSystemMetrics(SM_CYSCREEN) || !InsideItsParents(child, gallery))
            continue;
        const POINT corners[] = {{r.left + 2, r.top + 2}, {r.right - 3, r.bottom - 3}, {r.left + 2, r.bottom - 3}, {r.right - 3, r.top + 2}};
        bool covered = false;
        for (POINT p : corners)
            if (GetAncestor(WindowFromPoint(p), GA_ROOT) != gallery)
                covered = true;
        if (!covered)
            shown.push_back(child);
    }
    return shown;
}

// True when the window's rectangle on the screen is one colour throughout.
bool OneColourOnScreen(HWND window)
{
    RECT r;
    GetWindowRect(window, &r);
    const int width = r.right - r.left, height = r.bottom - r.top;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, screen, r.left, r.top, SRCCOPY);
    GdiFlush();
    const auto* pixels = static_cast<const DWORD*>(bits);
    bool one = true;
    for (int i = 1; i < width * height && one; ++i)
        one = (pixels[i] & 0xFFFFFF) == (pixels[0] & 0xFFFFFF);
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return one;
}

// The class of a control whose skin paints nothing: its window shows only
// its background, one colour.
const wchar_t* BlankClass()
{
    static const ATOM atom = [] {
        WNDCLASSW blank{};
        blank.lpfnWndProc = DefWindowProcW;
        blank.hInstance = GetModuleHandleW(nullptr);
        blank.hbrBackground = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
        blank.lpszClassName = L"MonkeyBlankControl";
        return RegisterClassW(&blank);
    }();
    return MAKEINTATOM(atom);
}

// One walk over a gallery of its own.
class Walk {
public:
    Walk(const std::vector<Step>& steps, bool trace) : steps_(steps), trace_(trace) {}

    // The failure and the index of the step after which it was seen; an
    // empty text when the walk passed.
    std::string Run(size_t& failedAt)
    {
        form_ = ShowGallery();
        closer_ = this;
        timer_ = SetTimer(nullptr, 0, 100, CloseModalLoops);
        walkThread_ = GetCurrentThreadId();
        walking_ = true;
        std::thread hand(&Walk::WatchSteps, this);
        WarmUp();
        baseGdi_ = FreeGdiSlots();
        baseUser_ = FreeUserSlots();
        std::string failure;
        for (failedAt = 0; failedAt < steps_.size() && failure.empty(); ++failedAt) {
            // A watch of its own for each step: a watch keeps only so
            // many freed blocks, and a walk frees many more.
            FreedMemoryWatch watch;
            watch_ = &watch;
            const Step& step = steps_[failedAt];
            stepStart_ = GetTickCount();
            hung_ = false;
            inStep_ = true;
            if (trace_) {
                // Before the step: a crash leaves its last line.
                std::printf("%zu: %s", failedAt, Describe({step}).c_str());
                std::fflush(stdout);
            }
            Perform(step);
            Settle();
            failure = Check(step, failedAt + 1 == steps_.size() || failedAt % 25 == 24);
            inStep_ = false;
            watch_ = nullptr;
            timeSpent_[int(step.act)] += GetTickCount() - stepStart_;
            ++stepsTaken_[int(step.act)];
        }
        --failedAt;
        if (trace_)
            PrintTimeSpent();
        walking_ = false;
        hand.join();
        KillTimer(nullptr, timer_);
        closer_ = nullptr;
        TearDown();
        return failure;
    }

private:
    // Every skin once: the first load of each leaves objects that the
    // process keeps (pictures cached, fonts made).
    void WarmUp()
    {
        for (int i = 0; i < form_->SkinChoiceCount(); ++i) {
            form_->ChooseSkin(i);
            PumpFor(150);
        }
        form_->ChooseSkin(0);
        PumpFor(200);
    }

    // Where a walk's time goes: mean milliseconds per step of each kind.
    void PrintTimeSpent() const
    {
        std::printf("monkey: mean ms per step:");
        for (int act = 0; act < ActCount; ++act)
            if (stepsTaken_[act])
                std::printf(" %s %lu (%d);", ActNames[act], timeSpent_[act] / stepsTaken_[act], stepsTaken_[act]);
        std::printf("\n");
    }

    void TearDown()
    {
        if (blank_)
            DestroyWindow(blank_);
        for (HBRUSH brush : leaked_)
            DeleteObject(brush);
        form_->SetMenu(originalMenu_ ? originalMenu_ : form_->Menu());
        delete givenMenu_;
        delete handlerButton_;
        CloseGallery(form_);
    }

    // A modal loop a step opened (a menu, a dialog, the system's move or
    // size loop) is ended once the step has had its time: the thread's
    // timer runs inside every modal loop.
    static void CALLBACK CloseModalLoops(HWND, UINT, UINT_PTR, DWORD)
    {
        if (!closer_ || GetTickCount() - closer_->stepStart_ < 600)
            return;
        // A hung step (WatchSteps) also loses the capture, which ends a
        // scroll bar's tracking loop.
        if (closer_->hung_)
            ReleaseCapture();
        EndMenu();
        // The move or size loop ends only on a key or the button's release:
        // one begun on a window with the button already up waits for ever.
        GUITHREADINFO thread{};
        thread.cbSize = sizeof thread;
        if (GetGUIThreadInfo(GetCurrentThreadId(), &thread) && (thread.flags & GUI_INMOVESIZE))
            PostMessageW(thread.hwndMoveSize, WM_KEYDOWN, VK_ESCAPE, 0);
        HWND gallery = closer_->form_->Handle();
        if (IsWindowEnabled(gallery))
            return;
        HWND active = GetActiveWindow();
        if (active && active != gallery)
            PostMessageW(active, WM_CLOSE, 0, 0);
    }

    // The user's hand and the walk's watchdog, on a thread of their own: a
    // loop of the system's that a press began may dispatch nothing (the
    // caption buttons' loop waits for the release alone), so neither the
    // walk's timer nor its own release, which comes once its pump returns,
    // can end it. A button still held 600 ms into a step is let go, as a
    // hand lets go whatever the program does; a step still running after
    // its limit hangs: Escape, which ends the system's other loops, is
    // posted to the walk's thread until it returns, and the step fails.
    void WatchSteps()
    {
        while (walking_) {
            Sleep(100);
            const DWORD spent = GetTickCount() - stepStart_;
            if (!inStep_ || spent < 600)
                continue;
            if (GetAsyncKeyState(VK_LBUTTON) < 0) {
                INPUT up{};
                up.type = INPUT_MOUSE;
                up.mi.dwFlags = MOUSEEVENTF_LEFTUP;
                SendInput(1, &up, sizeof up);
            }
            if (spent > HangLimit) {
                hung_ = true;
                PostThreadMessageW(walkThread_, WM_KEYDOWN, VK_ESCAPE, 0);
            }
        }
    }

    void Settle()
    {
        PumpUntilQuiet();
        // A step that left a loop open (a drop-down list, a pressed button
        // whose release went elsewhere) ends it before the checks.
        ReleaseCapture();
        if (!form_->Visible())
            form_->Show();
        SetForegroundWindow(form_->Handle());
        PumpUntilQuiet();
    }

    // Handles messages until none has been waiting for a while: what the
    // step set off (input, posted messages, paints, timers due) is done.
    // A fixed wait long enough for the slowest step cost most steps far
    // more than they needed.
    static void PumpUntilQuiet()
    {
        constexpr DWORD Quiet = 50, Limit = 3000;
        const DWORD start = GetTickCount();
        DWORD lastBusy = start;
        for (DWORD now = start; now - lastBusy < Quiet && now - start < Limit; now = GetTickCount()) {
            if (HIWORD(GetQueueStatus(QS_ALLINPUT)))
                lastBusy = now;
            Application->ProcessMessages();
            Sleep(1);
        }
    }

    POINT InWindow(unsigned a, unsigned b) const
    {
        RECT r;
        GetWindowRect(form_->Handle(), &r);
        return {r.left + LONG(a % unsigned(std::max(1L, r.right - r.left))),
                r.top + LONG(b % unsigned(std::max(1L, r.bottom - r.top)))};
    }

    void Perform(const Step& s)
    {
        HWND gallery = form_->Handle();
        switch (s.act) {
        case Act::Click: {
            const std::vector<HWND> shown = ShownControls(gallery);
            if (s.c % 2 == 0 && !shown.empty()) {
                UserClick(shown[s.a % shown.size()]);
            } else {
                const POINT p = InWindow(s.a, s.b);
                UserClickAt(p.x, p.y);
            }
            break;
        }
        case Act::Drag: {
            const POINT from = InWindow(s.a, s.b);
            const POINT to = InWindow(s.b, s.c);
            SetCursorPos(from.x, from.y);
            UserMouseButton(MOUSEEVENTF_LEFTDOWN);
            for (int i = 1; i <= 3; ++i) {
                SetCursorPos(from.x + (to.x - from.x) * i / 3, from.y + (to.y - from.y) * i / 3);
                PumpFor(30);
            }
            UserMouseButton(MOUSEEVENTF_LEFTUP);
            break;
        }
        case Act::Keys: {
            static const WORD keys[] = {VK_TAB, VK_SPACE, VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN, VK_HOME,
                                        VK_END, 'A', '7', VK_RETURN, VK_ESCAPE, VK_F4, VK_BACK, VK_DELETE};
            for (unsigned i = 0; i < 1 + s.b % 4; ++i) {
                UserKey(keys[(s.a + i * s.c) % std::size(keys)]);
                PumpFor(20);
            }
            break;
        }
        case Act::Page:
            form_->Pages->SetActivePageIndex(int(s.a % unsigned(form_->Pages->PageCount())));
            break;
        case Act::MenuBar: {
            static const WORD letters[] = {'F', 'E', 'V', 'H', 'O'};
            UserAltKey(letters[s.a % std::size(letters)]);
            PumpFor(150);
            UserKey(s.b % 2 ? VK_DOWN : VK_RIGHT);
            break;
        }
        case Act::SystemMenu:
            PostMessageW(gallery, WM_SYSCOMMAND, SC_KEYMENU, ' ');
            PumpFor(150);
            UserKey(VK_DOWN);
            break;
        case Act::TitleButton: {
            RECT r;
            GetWindowRect(gallery, &r);
            const int caption = GetSystemMetrics(SM_CYCAPTION);
            UserClickAt(r.right - 8 - caption / 2 - int(s.a % 4) * caption, r.top + 4 + caption / 2);
            break;
        }
        case Act::MaximiseRestore: {
            static const WPARAM commands[] = {SC_MAXIMIZE, SC_RESTORE, SC_MINIMIZE};
            SendMessageW(gallery, WM_SYSCOMMAND, commands[s.a % 3], 0);
            if (s.a % 3 == 2) {
                PumpFor(100);
                SendMessageW(gallery, WM_SYSCOMMAND, SC_RESTORE, 0);
            }
            break;
        }
        case Act::Size:
            if (IsZoomed(gallery))
                SendMessageW(gallery, WM_SYSCOMMAND, SC_RESTORE, 0);
            if (s.c % 2) {
                form_->SetBounds(form_->Left(), form_->Top(), 300 + int(s.a % 700), 200 + int(s.b % 500));
            } else {
                // The user's drag of the bottom right corner.
                RECT r;
                GetWindowRect(gallery, &r);
                SetCursorPos(r.right - 2, r.bottom - 2);
                UserMouseButton(MOUSEEVENTF_LEFTDOWN);
                SetCursorPos(r.right - 2 + int(s.a % 200) - 100, r.bottom - 2 + int(s.b % 200) - 100);
                PumpFor(60);
                UserMouseButton(MOUSEEVENTF_LEFTUP);
            }
            break;
        case Act::Skin:
            form_->ChooseSkin(int(s.a % unsigned(form_->SkinChoiceCount())));
            break;
        case Act::ActiveOffOn:
            form_->SkinData1->SetActive(false);
            PumpFor(60);
            form_->SkinData1->SetActive(true);
            break;
        case Act::DamagedPackage: {
            TMemoryStream* held = form_->SkinData1->SkinStream();
            if (!held || held->Size() == 0)
                break;
            TMemoryStream damaged;
            damaged.SetSize(held->Size());
            std::memcpy(damaged.Memory(), held->Memory(), size_t(held->Size()));
            auto* bytes = static_cast<unsigned char*>(damaged.Memory());
            for (unsigned i = 0; i < 1 + s.c % 8; ++i)
                bytes[(s.a + i * s.b) % size_t(held->Size())] ^= 0x5A;
            damaged.SetPosition(0);
            form_->SkinData1->LoadFromStream(damaged);
            break;
        }
        case Act::Recreate:
            switch (s.a % 3) {
            case 0:
                form_->SetBorderStyle(form_->BorderStyle() == bsSizeable ? bsSingle : bsSizeable);
                break;
            case 1:
                form_->SetFormStyle(form_->FormStyle() == fsNormal ? fsStayOnTop : fsNormal);
                break;
            default:
                form_->SetBorderIcons(form_->BorderIcons().Contains(biMaximize)
                                          ? TBorderIcons{biSystemMenu, biMinimize}
                                          : TBorderIcons{biSystemMenu, biMinimize, biMaximize});
            }
            break;
        case Act::MenuChange:
            ChangeMenu(s.a % 3);
            break;
        case Act::OwnedFormAndBox:
            ClickHandlerButton(&Walk::OpenOwnedFormAndBox);
            break;
        case Act::UnskinInHandler:
            ClickHandlerButton(&Walk::Unskin);
            break;
        case Act::LeakGdi:
            for (int i = 0; i < 3000; ++i)
                leaked_.push_back(CreateSolidBrush(RGB(4, 5, 6)));
            break;
        case Act::WriteFreed: {
            // The operators called by name: a new-expression and its delete
            // may be left out whole by the compiler.
            void* volatile block = ::operator new(16);
            ::operator delete(block);
            static_cast<volatile char*>(block)[4] = 1;
            break;
        }
        case Act::BlankControl:
            blank_ = CreateWindowExW(0, BlankClass(), L"", WS_CHILD | WS_VISIBLE, 80, 40, 60, 30, gallery, nullptr,
                                     GetModuleHandleW(nullptr), nullptr);
            SetWindowPos(blank_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
            break;
        case Act::Hang:
            // A loop that only a key ends, as the system's size loop that
            // has lost the mouse.
            for (MSG m; GetMessageW(&m, nullptr, 0, 0);) {
                if (m.message == WM_KEYDOWN && m.wParam == VK_ESCAPE)
                    break;
                TranslateMessage(&m);
                DispatchMessageW(&m);
            }
            break;
        case Act::UnexpectedBox:
            Application->MessageBox(InjectedBoxText, GalleryCaption, MB_OK);
            break;
        }
    }

    void ChangeMenu(unsigned which)
    {
        if (!originalMenu_)
            originalMenu_ = form_->Menu();
        if (which == 0 || (which == 2 && !givenMenu_)) {
            // A menu of the program's own in place of the window's.
            delete givenMenu_;
            givenMenu_ = new TMainMenu(nullptr);
            for (const char* caption : {"&Monkey", "&Walk"}) {
                auto* top = new TMenuItem(givenMenu_);
                top->SetCaption(caption);
                auto* item = new TMenuItem(givenMenu_);
                item->SetCaption("&Step");
                top->Add(item);
                givenMenu_->Items()->Add(top);
            }
            form_->SetMenu(givenMenu_);
        } else if (which == 1) {
            form_->SetMenu(originalMenu_);
        } else {
            // Freed while the window may still hold it.
            delete givenMenu_;
            givenMenu_ = nullptr;
        }
    }

    // A button of the walk's own whose click runs the program's call from
    // inside its handler.
    void ClickHandlerButton(void (Walk::*call)(TObject*))
    {
        if (!handlerButton_) {
            handlerButton_ = new TButton(nullptr);
            handlerButton_->SetParent(form_);
            handlerButton_->SetCaption("Monkey");
            handlerButton_->SetBounds(2, 2, 60, 22);
        }
        handlerButton_->BringToFront();
        handlerButton_->OnClick = TNotifyEvent(this, call);
        UserClick(handlerButton_->Handle());
    }

    void OpenOwnedFormAndBox(TObject*)
    {
        auto* owned = new TForm(form_);
        owned->SetCaption("Monkey");
        owned->SetBounds(form_->Left() + 40, form_->Top() + 40, 240, 160);
        owned->Show();
        PumpFor(60);
        Application->MessageBox(HandlerBoxText, GalleryCaption, MB_OK);
        delete owned;
    }

    void Unskin(TObject*) { form_->SkinData1->SetActive(false); }

    // The boxes a step may bring: the gallery's own message box by a click
    // on its button, the refusal of a damaged package, the handler's box.
    static bool Expected(const Step& step, const std::string& text)
    {
        switch (step.act) {
        case Act::Click:
        case Act::Drag:
        case Act::Keys:
            // Also the walk's own button, pressed again, running its last
            // handler.
            return text == GalleryBoxText || text == HandlerBoxText;
        case Act::DamagedPackage:
            return !text.empty() && text != GalleryBoxText && text != HandlerBoxText && text != InjectedBoxText;
        case Act::OwnedFormAndBox:
            return text == HandlerBoxText;
        default:
            return false;
        }
    }

    std::string Check(const Step& step, bool countObjects)
    {
        std::string failure;
        if (hung_)
            failure += "a step hung: its loops were ended after " + std::to_string(HangLimit / 1000) + " s\n";
        for (size_t i = 0; i < dialogs_.Texts.size(); ++i)
            if (!Expected(step, dialogs_.Texts[i]))
                failure += "a box the step did not expect: " + dialogs_.Boxes[i] + "\n";
        dialogs_.Boxes.clear();
        dialogs_.Texts.clear();
        if (watch_->WrittenBlocks() > 0)
            failure += "freed memory written: " + std::to_string(watch_->WrittenBlocks()) + " blocks\n";
        if (watch_->Faults() > 0)
            failure += "access violations: " + std::to_string(watch_->Faults()) + "\n";
        if (countObjects) {
            const int gdi = FreeGdiSlots(), user = FreeUserSlots();
            if (gdi < baseGdi_ - ObjectMargin)
                failure += "GDI objects grew: " + std::to_string(baseGdi_ - gdi) + " more\n";
            if (user < baseUser_ - ObjectMargin)
                failure += "USER objects grew: " + std::to_string(baseUser_ - user) + " more\n";
        }
        if (!IsWindowVisible(form_->Handle()))
            failure += "the gallery's window is hidden: " + std::string(form_->Visible() ? "shown" : "hidden") + " to the program\n";
        else if (!IsIconic(form_->Handle()))
            for (HWND control : BlankControls()) {
                TControl* owner = FindControl(control);
                failure += "a control shows one colour: " + (owner ? owner->Name().str() : std::string("?")) +
                           " (" + ClassOf(control) + ")\n";
            }
        return failure;
    }

    // The shown controls that are one colour, and still are a while later:
    // on a loaded machine the display may show a repaint after the queue
    // has gone quiet.
    std::vector<HWND> BlankControls() const
    {
        std::vector<HWND> blank;
        for (HWND control : ShownControls(form_->Handle()))
            if (OneColourOnScreen(control))
                blank.push_back(control);
        if (blank.empty())
            return blank;
        PumpFor(500);
        std::erase_if(blank, [](HWND control) { return !IsWindow(control) || !OneColourOnScreen(control); });
        return blank;
    }

    // What skins, pictures and menus legitimately take and give back in
    // turns: well below what a leak per step adds up to over a walk.
    static constexpr int ObjectMargin = 1500;
    // No step takes more than a few seconds.
    static constexpr DWORD HangLimit = 15000;

    std::vector<Step> steps_;
    bool trace_;
    MonkeyDialogs dialogs_;
    TGalleryForm* form_ = nullptr;
    FreedMemoryWatch* watch_ = nullptr;
    UINT_PTR timer_ = 0;
    std::atomic<DWORD> stepStart_ = 0;
    std::atomic<bool> hung_ = false, inStep_ = false, walking_ = false;
    DWORD walkThread_ = 0;
    int baseGdi_ = 0, baseUser_ = 0;
    TMainMenu* originalMenu_ = nullptr;
    TMainMenu* givenMenu_ = nullptr;
    TButton* handlerButton_ = nullptr;
    std::vector<HBRUSH> leaked_;
    HWND blank_ = nullptr;
    DWORD timeSpent_[ActCount] = {};
    int stepsTaken_[ActCount] = {};
    static inline Walk* closer_ = nullptr;
};

struct Finding {
    std::string Failure;
    // The steps up to the one after which the failure was seen.
    std::vector<Step> Shortest;
    bool ShrinkingCut = false;
};

// A failure's kind: its first line up to the colon.
std::string KindOf(const std::string& failure) { return failure.substr(0, failure.find(':')); }

Finding WalkOnce(const std::vector<Step>& steps, bool trace)
{
    size_t failedAt = 0;
    Finding finding{Walk(steps, trace).Run(failedAt), {}};
    if (!finding.Failure.empty())
        finding.Shortest.assign(steps.begin(), steps.begin() + long(failedAt) + 1);
    return finding;
}

unsigned FromEnvironment(const char* name, unsigned otherwise)
{
    const char* value = std::getenv(name);
    return value && *value ? unsigned(std::strtoul(value, nullptr, 10)) : otherwise;
}

// What shrinking may take of a test's time (MONKEY_SHRINK_SECONDS, 180 by
// default); past it, the shortest sequence found so far is reported.
const DWORD ShrinkBudget = FromEnvironment("MONKEY_SHRINK_SECONDS", 180) * 1000;

// Runs the walk; when it fails, looks for a shorter sequence that fails the
// same way: first the fewest of the last steps before the failure that
// still fail (a fault mostly needs only the few steps before it), then
// those walked again with pieces left out, keeping each leaving-out after
// which it still fails.
Finding WalkAndShrink(const std::vector<Step>& steps)
{
    Finding finding = WalkOnce(steps, true);
    if (finding.Failure.empty())
        return finding;
    std::printf("monkey: failed after step %zu:\n%s", finding.Shortest.size() - 1, finding.Failure.c_str());
    std::fflush(stdout);
    const DWORD start = GetTickCount();
    auto failsTheSameWay = [&](const std::vector<Step>& fewer) {
        finding.ShrinkingCut = GetTickCount() - start > ShrinkBudget;
        if (fewer.empty() || finding.ShrinkingCut)
            return false;
        Finding again = WalkOnce(fewer, false);
        if (again.Failure.empty() || KindOf(again.Failure) != KindOf(finding.Failure))
            return false;
        finding.Shortest = again.Shortest;
        return true;
    };
    std::vector<Step>& shortest = finding.Shortest;
    for (size_t last = 1; last < shortest.size(); last *= 2)
        if (failsTheSameWay({shortest.end() - long(last), shortest.end()}))
            break;
    for (size_t chunk = shortest.size() / 2; chunk >= 1; chunk /= 2) {
        for (size_t first = 0; first < shortest.size() && shortest.size() > 1;) {
            std::vector<Step> fewer(shortest.begin(), shortest.begin() + long(first));
            fewer.insert(fewer.end(), shortest.begin() + long(std::min(first + chunk, shortest.size())), shortest.end());
            if (!failsTheSameWay(fewer))
                first += chunk;
        }
    }
    return finding;
}

TEST(GalleryMonkey, WalksTheGalleryAndFindsNothing)
{
    const unsigned seed = FromEnvironment("MONKEY_SEED", 37);
    const int count = int(FromEnvironment("MONKEY_STEPS", 300));
    std::printf("monkey: seed %u, %d steps\n", seed, count);
    const Finding finding = WalkAndShrink(DrawSteps(seed, count));
    EXPECT_EQ(finding.Failure, "") << "seed " << seed << "; the shortest failing sequence"
                                   << (finding.ShrinkingCut ? " found before shrinking ran out of time" : "") << ":\n"
                                   << Describe(finding.Shortest);
}

// The checks can fail: a fault put into a short walk is caught, and the
// shrinking ends at the fault's step alone.
TEST(GalleryMonkey, CatchesEachKindOfFaultAndShrinksToIt)
{
    const struct {
        Act Fault;
        const char* Says;
    } faults[] = {
        {Act::LeakGdi, "GDI objects grew"},
        {Act::UnexpectedBox, "a box the step did not expect"},
        {Act::WriteFreed, "freed memory written"},
        {Act::BlankControl, "a control shows one colour"},
        {Act::Hang, "a step hung"},
    };
    for (const auto& fault : faults) {
        std::vector<Step> steps = DrawSteps(7, 6);
        steps.insert(steps.begin() + 3, Step{fault.Fault, 1, 2, 3});
        steps.push_back({Act::Page, 0, 0, 0});
        const Finding finding = WalkAndShrink(steps);
        EXPECT_NE(finding.Failure.find(fault.Says), std::string::npos) << ActNames[int(fault.Fault)] << ": " << finding.Failure;
        if (finding.Shortest.empty())
            continue;
        EXPECT_EQ(finding.Shortest.back().act, fault.Fault) << Describe(finding.Shortest);
        EXPECT_EQ(finding.Shortest.size(), 1u) << Describe(finding.Shortest);
    }
}

} // namespace
