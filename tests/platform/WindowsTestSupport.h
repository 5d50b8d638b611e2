// Helpers of the window-layer tests: dialog services that answer without a
// window and fail the test on a box it did not expect, and a message pump
// with a deadline.
#pragma once

#include "Dialogs.h"
#include "Forms.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

// Put in front of a control's WindowProc: records each message and passes
// it on to the procedure it replaced.
struct WindowProcRecorder {
    TWndMethod saved;
    std::vector<UINT> seen;
    void Proc(TMessage& message)
    {
        seen.push_back(message.Msg);
        saved(message);
    }
};

// One line about a message box for a test's failure message.
inline std::string DescribeBox(const AnsiString& text, const AnsiString& caption, UINT flags)
{
    return "\"" + text.str() + "\" (caption \"" + caption.str() + "\", flags 0x" +
           IntToHex(static_cast<int>(flags), 0).str() + ")";
}

// Records every message box and file dialog and answers them at once. A
// test takes the boxes it expects (Take); a box still recorded when the
// recorder goes fails the test: an exception in window code ends in a box,
// and such a box must not pass unseen.
class RecordingDialogs : public TDialogService {
public:
    struct Box {
        AnsiString Text;
        AnsiString Caption;
        UINT Flags;
        HWND Owner;
    };
    RecordingDialogs() : previous_(SetDialogService(this)) {}
    ~RecordingDialogs() override
    {
        SetDialogService(previous_);
        for (const Box& box : Boxes)
            ADD_FAILURE() << "a message box the test did not expect: " << DescribeBox(box.Text, box.Caption, box.Flags);
    }

    int MessageBox(HWND owner, const AnsiString& text, const AnsiString& caption, UINT flags) override
    {
        Boxes.push_back({text, caption, flags, owner});
        return Answer;
    }
    bool FileDialog(TOpenDialog& dialog, HWND owner, bool save) override
    {
        SavedAsked = save;
        FileDialogOwner = owner;
        if (ChosenFile.IsEmpty())
            return false;
        dialog.SetFileName(ChosenFile);
        return true;
    }

    // The boxes shown since the last Take, oldest first: the test expected
    // them and asserts what they say.
    std::vector<Box> Take() { return std::exchange(Boxes, {}); }

    std::vector<Box> Boxes;
    int Answer = IDOK;
    AnsiString ChosenFile;
    bool SavedAsked = false;
    HWND FileDialogOwner = nullptr;

private:
    TDialogService* previous_;
};

// What a test program answers while no recorder is installed: every message
// box or file dialog fails the running test at once (and is cancelled),
// where the system's own would wait for a click that never comes.
class FailingDialogs : public TDialogService {
public:
    int MessageBox(HWND, const AnsiString& text, const AnsiString& caption, UINT flags) override
    {
        ADD_FAILURE() << "a message box no test expected: " << DescribeBox(text, caption, flags);
        return IDCANCEL;
    }
    bool FileDialog(TOpenDialog& dialog, HWND, bool) override
    {
        ADD_FAILURE() << "a file dialog no test expected: " << dialog.Title().str();
        return false;
    }
};
inline FailingDialogs failingDialogs;
inline TDialogService* const failingDialogsInstalled = SetDialogService(&failingDialogs);

// Handles messages until done() is true or the time is up; true when done.
inline bool PumpUntil(const std::function<bool()>& done, DWORD milliseconds = 3000)
{
    DWORD start = GetTickCount();
    while (!done()) {
        if (GetTickCount() - start > milliseconds)
            return false;
        Application->ProcessMessages();
        Sleep(1);
    }
    return true;
}

// What a control's own handling of WM_SIZE asks to repaint when it is
// sized to width x height. Wine repaints a resized child whole by itself,
// so the update region is cleared as WM_SIZE arrives, in front of the
// control's procedure, and taken when the control is done with it.
class ResizeRepaint {
public:
    ResizeRepaint(TWinControl* control, int width, int height) : window_(control->Handle())
    {
        saved_ = control->WindowProc;
        control->WindowProc = TWndMethod(this, &ResizeRepaint::Proc);
        control->SetBounds(control->Left(), control->Top(), width, height);
        control->WindowProc = saved_;
    }
    ~ResizeRepaint() { DeleteObject(region_); }
    ResizeRepaint(const ResizeRepaint&) = delete;
    ResizeRepaint& operator=(const ResizeRepaint&) = delete;

    // The WM_SIZE messages seen.
    int Sizes() const { return sizes_; }
    // True when the region asked for is exactly the union of rects.
    bool Is(const std::vector<TRect>& rects) const
    {
        HRGN expected = CreateRectRgn(0, 0, 0, 0);
        for (const TRect& r : rects) {
            HRGN part = CreateRectRgn(r.Left, r.Top, r.Right, r.Bottom);
            CombineRgn(expected, expected, part, RGN_OR);
            DeleteObject(part);
        }
        const bool same = EqualRgn(region_, expected);
        DeleteObject(expected);
        return same;
    }
    // The box round the region asked for, for a failure's message.
    std::string Box() const
    {
        RECT box{};
        GetRgnBox(region_, &box);
        return "(" + std::to_string(box.left) + "," + std::to_string(box.top) + ")-(" + std::to_string(box.right) +
               "," + std::to_string(box.bottom) + ")";
    }

private:
    void Proc(TMessage& m)
    {
        if (m.Msg != WM_SIZE) {
            saved_(m);
            return;
        }
        ++sizes_;
        ValidateRect(window_, nullptr);
        saved_(m);
        GetUpdateRgn(window_, region_, FALSE);
    }

    HWND window_;
    TWndMethod saved_;
    HRGN region_ = CreateRectRgn(0, 0, 0, 0);
    int sizes_ = 0;
};

// A window (and its windowless children) painted into a memory bitmap
// through WM_ERASEBKGND and WM_PAINT with the bitmap's DC in wParam.
class PaintedPixels {
public:
    PaintedPixels(HWND window, int width = 400, int height = 300)
    {
        HDC screen = GetDC(window);
        dc_ = CreateCompatibleDC(screen);
        bitmap_ = CreateCompatibleBitmap(screen, width, height);
        ReleaseDC(window, screen);
        old_ = SelectObject(dc_, bitmap_);
        SendMessageW(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc_), 0);
        SendMessageW(window, WM_PAINT, reinterpret_cast<WPARAM>(dc_), 0);
    }
    ~PaintedPixels()
    {
        SelectObject(dc_, old_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
    }
    PaintedPixels(const PaintedPixels&) = delete;
    PaintedPixels& operator=(const PaintedPixels&) = delete;
    COLORREF At(int x, int y) const { return GetPixel(dc_, x, y); }

private:
    HDC dc_;
    HBITMAP bitmap_;
    HGDIOBJ old_;
};

inline void PumpFor(DWORD milliseconds)
{
    PumpUntil([] { return false; }, milliseconds);
}

// The texts of the hint windows of this thread that show, in the order
// the system lists them.
inline std::vector<AnsiString> ShownHints()
{
    std::vector<AnsiString> texts;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM found) -> BOOL {
            wchar_t name[32] = {};
            GetClassNameW(window, name, 32);
            if (IsWindowVisible(window) && std::wstring(name) == L"THintWindow") {
                wchar_t text[256] = {};
                GetWindowTextW(window, text, 256);
                reinterpret_cast<std::vector<AnsiString>*>(found)->push_back(WideToGbk(text));
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&texts));
    return texts;
}

// The pixels of a rectangle of the screen, row by row, as RGB colours.
inline std::vector<COLORREF> ScreenPixels(const RECT& r)
{
    const int w = r.right - r.left, h = r.bottom - r.top;
    if (w <= 0 || h <= 0)
        return {};
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = -h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP picture = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    const HGDIOBJ old = SelectObject(memory, picture);
    BitBlt(memory, 0, 0, w, h, screen, r.left, r.top, SRCCOPY);
    GdiFlush();
    std::vector<COLORREF> pixels(static_cast<std::size_t>(w) * h);
    const auto* source = static_cast<const DWORD*>(bits);
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = RGB(GetBValue(source[i]), GetGValue(source[i]), GetRValue(source[i]));
    SelectObject(memory, old);
    DeleteObject(picture);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return pixels;
}

// A left click of the mouse at a screen point, or in the middle of a
// control, as the user gives it: the system routes it to whatever window
// may take it there.
inline void UserClickAt(int x, int y)
{
    SetCursorPos(x, y);
    INPUT input[2]{};
    input[0].type = INPUT_MOUSE;
    input[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    input[1].type = INPUT_MOUSE;
    input[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInput(2, input, sizeof(INPUT));
}

// One mouse button event (MOUSEEVENTF_LEFTDOWN, ...) where the pointer is,
// as the user gives it; the messages it brings are handled.
inline void UserMouseButton(DWORD flags)
{
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = flags;
    SendInput(1, &input, sizeof(INPUT));
    PumpFor(40);
}

inline void UserClick(HWND control)
{
    RECT r;
    GetWindowRect(control, &r);
    UserClickAt((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

// A key pressed and let go, as the user gives it, to the focused window.
inline void UserKey(WORD key)
{
    INPUT input[2]{};
    input[0].type = INPUT_KEYBOARD;
    input[0].ki.wVk = key;
    input[1].type = INPUT_KEYBOARD;
    input[1].ki.wVk = key;
    input[1].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(2, input, sizeof(INPUT));
}

// Runs `look` once a menu opened after this is shown and painted, then
// closes the menu unless look chose an item itself (the menu loop runs the
// timer).
class WhileMenuOpen {
public:
    explicit WhileMenuOpen(std::function<void()> look, bool close = true, UINT delay = 300)
        : look_(std::move(look)), close_(close)
    {
        current_ = this;
        timer_ = SetTimer(nullptr, 0, delay, Tick);
    }
    ~WhileMenuOpen()
    {
        KillTimer(nullptr, timer_);
        current_ = nullptr;
    }
    WhileMenuOpen(const WhileMenuOpen&) = delete;
    WhileMenuOpen& operator=(const WhileMenuOpen&) = delete;
    bool Ran = false;

private:
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD)
    {
        if (!current_ || current_->Ran)
            return;
        current_->Ran = true;
        current_->look_();
        if (current_->close_)
            EndMenu();
    }
    static inline WhileMenuOpen* current_ = nullptr;
    std::function<void()> look_;
    bool close_;
    UINT_PTR timer_;
};

// Alt held while a letter is typed, as the user gives it.
inline void UserAltKey(WORD letter)
{
    INPUT input[4]{};
    for (INPUT& i : input)
        i.type = INPUT_KEYBOARD;
    input[0].ki.wVk = VK_MENU;
    input[1].ki.wVk = letter;
    input[2].ki.wVk = letter;
    input[2].ki.dwFlags = KEYEVENTF_KEYUP;
    input[3].ki.wVk = VK_MENU;
    input[3].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(4, input, sizeof(INPUT));
}

// A fixture with a form of its own, freed (and its last messages handled)
// after each test.
class FormFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        form = new TForm(Application);
        form->SetBounds(40, 40, 420, 300);
    }
    void TearDown() override
    {
        delete form;
        PumpFor(20);
    }
    TForm* form = nullptr;
};
