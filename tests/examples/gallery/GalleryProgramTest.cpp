// The gallery as a program: started as a process of its own, as a user
// starts it, its window shows under our skin, its skin chooser switches the
// skin (to none, then to the probe skin), and closing the window ends the
// process with exit code 0. Alone on the display: it reads the caption off
// the screen.
#include "ProbeSkinColours.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <string>

namespace {

// The skin engine's question whether a window is skinned (answered 1).
constexpr UINT SkinQuery = 0x3523;

bool Within(DWORD ms, const std::function<bool()>& holds)
{
    const DWORD start = GetTickCount();
    while (!holds()) {
        if (GetTickCount() - start > ms)
            return false;
        Sleep(50);
    }
    return true;
}

// The gallery's shown window in process `process`; nullptr until it shows.
HWND GalleryWindow(DWORD process)
{
    struct Search {
        DWORD Process;
        HWND Window;
    } search{process, nullptr};
    EnumWindows(
        [](HWND window, LPARAM lParam) -> BOOL {
            auto& s = *reinterpret_cast<Search*>(lParam);
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            wchar_t name[64] = {};
            GetClassNameW(window, name, 64);
            if (owner != s.Process || !IsWindowVisible(window) || std::wstring(name) != L"TGalleryForm")
                return TRUE;
            s.Window = window;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.Window;
}

// Halfway down the caption, right of the title text and left of the title
// buttons.
COLORREF CaptionPixel(HWND window)
{
    RECT r{};
    GetWindowRect(window, &r);
    HDC screen = GetDC(nullptr);
    const COLORREF colour = GetPixel(screen, r.left + (r.right - r.left) * 3 / 4, r.top + 15);
    ReleaseDC(nullptr, screen);
    return colour;
}

// Our skin's caption runs from (50, 116, 132) down to (28, 84, 100).
bool OurSkinsCaption(COLORREF c)
{
    return GetRValue(c) >= 24 && GetRValue(c) <= 54 && GetGValue(c) >= 80 && GetGValue(c) <= 120 &&
           GetBValue(c) >= 96 && GetBValue(c) <= 136;
}
// The probe skin's caption is the first element of its pictures.
bool ProbeSkinsCaption(COLORREF c) { return ProbeSkin::Decode(c).Id == 1; }

std::string Rgb(COLORREF c)
{
    return "(" + std::to_string(GetRValue(c)) + ", " + std::to_string(GetGValue(c)) + ", " +
           std::to_string(GetBValue(c)) + ")";
}

// A key pressed on a control of another process, as it reaches the control.
void Press(HWND control, WORD key)
{
    PostMessageW(control, WM_KEYDOWN, key, 1);
    PostMessageW(control, WM_KEYUP, key, 0xC0000001);
}

class GalleryProgram : public testing::Test {
protected:
    void SetUp() override
    {
        std::wstring path;
        for (const char* c = GALLERY_EXE; *c; ++c)
            path += static_cast<wchar_t>(*c == '/' ? '\\' : *c);
        std::wstring command = L"\"" + path + L"\"";
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        ASSERT_TRUE(CreateProcessW(path.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                                   &startup, &process))
            << GALLERY_EXE << " could not be started: " << GetLastError();
    }
    void TearDown() override
    {
        if (!process.hProcess)
            return;
        // A program that did not end by itself is ended here: it is ours.
        if (WaitForSingleObject(process.hProcess, 0) != WAIT_OBJECT_0) {
            TerminateProcess(process.hProcess, 1);
            WaitForSingleObject(process.hProcess, 10000);
        }
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }

    PROCESS_INFORMATION process{};
};

TEST_F(GalleryProgram, ShowsSkinnedSwitchesSkinFromItsChooserAndEndsWithCodeZero)
{
    HWND window = nullptr;
    ASSERT_TRUE(Within(60000, [&] { return (window = GalleryWindow(process.dwProcessId)) != nullptr; }))
        << "no gallery window within 60 s";
    SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_TRUE(Within(10000, [&] { return OurSkinsCaption(CaptionPixel(window)); }))
        << "the caption shows " << Rgb(CaptionPixel(window)) << ", not our skin's";
    EXPECT_EQ(SendMessageW(window, SkinQuery, 0, 0), 1);

    // The chooser is the combo box on the window itself (the others lie on
    // its pages); its last entry is no skin, the one before it the probe skin.
    HWND chooser = FindWindowExW(window, nullptr, L"TComboBox", nullptr);
    ASSERT_NE(chooser, nullptr);
    const LRESULT entries = SendMessageW(chooser, CB_GETCOUNT, 0, 0);
    ASSERT_GE(entries, 3);
    Press(chooser, VK_END);
    EXPECT_TRUE(Within(10000, [&] { return SendMessageW(window, SkinQuery, 0, 0) != 1; })) << "still skinned";
    EXPECT_EQ(SendMessageW(chooser, CB_GETCURSEL, 0, 0), entries - 1);
    const COLORREF plain = CaptionPixel(window);
    EXPECT_FALSE(OurSkinsCaption(plain) || ProbeSkinsCaption(plain)) << Rgb(plain);
    Press(chooser, VK_UP);
    EXPECT_TRUE(Within(10000, [&] { return ProbeSkinsCaption(CaptionPixel(window)); }))
        << "the caption shows " << Rgb(CaptionPixel(window)) << ", not the probe skin's";
    EXPECT_EQ(SendMessageW(chooser, CB_GETCURSEL, 0, 0), entries - 2);
    EXPECT_EQ(SendMessageW(window, SkinQuery, 0, 0), 1);

    PostMessageW(window, WM_CLOSE, 0, 0);
    ASSERT_EQ(WaitForSingleObject(process.hProcess, 30000), WAIT_OBJECT_0) << "the gallery did not end";
    DWORD code = 1;
    GetExitCodeProcess(process.hProcess, &code);
    EXPECT_EQ(code, 0u);
}

}  // namespace
