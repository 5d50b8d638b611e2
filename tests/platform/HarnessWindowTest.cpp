// Guards the window side of the test harness: windows are real (an X display
// is there) and a thread's CBT hook sees them being created and activated, as
// the skin engine relies on.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

std::vector<std::wstring> createdClasses;
std::vector<HWND> activated;
HHOOK hook;

LRESULT CALLBACK CbtProc(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_CREATEWND) {
        auto* create = reinterpret_cast<CBT_CREATEWNDW*>(lParam);
        if (!IS_INTRESOURCE(create->lpcs->lpszClass))
            createdClasses.emplace_back(create->lpcs->lpszClass);
    } else if (code == HCBT_ACTIVATE) {
        activated.push_back(reinterpret_cast<HWND>(wParam));
    }
    return CallNextHookEx(hook, code, wParam, lParam);
}

void PumpFor(DWORD milliseconds)
{
    DWORD start = GetTickCount();
    MSG msg;
    while (GetTickCount() - start < milliseconds) {
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        Sleep(5);
    }
}

}  // namespace

TEST(HarnessProof, CbtHookSeesWindowCreationAndActivation)
{
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"THarnessProbe";
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    ASSERT_NE(RegisterClassW(&wc), 0);

    hook = SetWindowsHookExW(WH_CBT, CbtProc, nullptr, GetCurrentThreadId());
    ASSERT_NE(hook, nullptr);
    HWND window = CreateWindowExW(0, L"THarnessProbe", L"探针", WS_OVERLAPPEDWINDOW, 10, 10, 200, 120, nullptr,
                                  nullptr, wc.hInstance, nullptr);
    ASSERT_NE(window, nullptr) << "no window: is there an X display (tools/with-display)?";
    ShowWindow(window, SW_SHOW);
    SetForegroundWindow(window);
    PumpFor(300);
    UnhookWindowsHookEx(hook);

    // Wine also creates its IME windows for the thread; ours must be among them.
    EXPECT_NE(std::find(createdClasses.begin(), createdClasses.end(), L"THarnessProbe"), createdClasses.end());
    for (const auto& name : createdClasses)
        std::printf("created: %ls\n", name.c_str());
    EXPECT_NE(std::find(activated.begin(), activated.end(), window), activated.end());
    EXPECT_EQ(GetActiveWindow(), window);

    // The window really reaches the screen: its client area shows the class brush.
    HDC screen = GetDC(nullptr);
    POINT inside{50, 50};
    ClientToScreen(window, &inside);
    COLORREF pixel = GetPixel(screen, inside.x, inside.y);
    ReleaseDC(nullptr, screen);
    EXPECT_EQ(pixel, GetSysColor(COLOR_WINDOW));
    DestroyWindow(window);
}

// The faces the windows ask for are mapped to the installed CJK font, or
// Chinese captions would fall back to whatever Wine finds.
TEST(HarnessProof, FontFacesAreSubstitutedWithTheCjkFont)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Microsoft\\Windows NT\\CurrentVersion\\FontSubstitutes", 0,
                            KEY_READ, &key),
              ERROR_SUCCESS);
    for (const wchar_t* face : {L"SimSun", L"宋体", L"MS Sans Serif", L"Tahoma"}) {
        wchar_t value[128] = {};
        DWORD size = sizeof value;
        EXPECT_EQ(RegQueryValueExW(key, face, nullptr, nullptr, reinterpret_cast<BYTE*>(value), &size), ERROR_SUCCESS)
            << "no substitute for " << static_cast<int>(face[0]);
        EXPECT_NE(std::wstring(value).find(L"WenQuanYi"), std::wstring::npos);
    }
    RegCloseKey(key);
}
