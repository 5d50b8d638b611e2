// Guards the window side of the test harness: windows are real (an X display
// is there), a thread's CBT hook sees them being created and activated, as
// the skin engine relies on, and Wine's own frame draws real button glyphs.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cwchar>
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

// A plain top-level window of a class of its own, with Wine's frame; null
// when it cannot be made.
HWND CreateProbeWindow(const wchar_t* className, const wchar_t* title, int x, int y, int width, int height)
{
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = className;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    if (!RegisterClassW(&wc))
        return nullptr;
    return CreateWindowExW(0, className, title, WS_OVERLAPPEDWINDOW, x, y, width, height, nullptr, nullptr,
                           wc.hInstance, nullptr);
}

}  // namespace

TEST(HarnessProof, CbtHookSeesWindowCreationAndActivation)
{
    hook = SetWindowsHookExW(WH_CBT, CbtProc, nullptr, GetCurrentThreadId());
    ASSERT_NE(hook, nullptr);
    HWND window = CreateProbeWindow(L"THarnessProbe", L"探针", 10, 10, 200, 120);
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

// Wine draws the buttons of its own window frame (every window before the
// skin engine takes it, and any window it leaves) with the "Marlett" symbol
// font. Without that font in the prefix the frame shows the letters "0", "1"
// and "r" in its minimise, maximise and close buttons.
TEST(HarnessProof, SymbolFontOfTheFrameButtonsIsThere)
{
    HDC dc = CreateCompatibleDC(nullptr);
    LOGFONTW face{};
    face.lfHeight = -13;
    face.lfCharSet = SYMBOL_CHARSET;
    wcscpy(face.lfFaceName, L"Marlett");
    HFONT font = CreateFontIndirectW(&face);
    HGDIOBJ old = SelectObject(dc, font);
    wchar_t realised[LF_FACESIZE] = {};
    GetTextFaceW(dc, LF_FACESIZE, realised);
    SelectObject(dc, old);
    DeleteObject(font);
    DeleteDC(dc);
    EXPECT_STREQ(realised, L"Marlett") << "the prefix has no Marlett (tools/wine-run installs it)";
}

// The close button of a plain window, read back through the window's own
// DC (Wine keeps each window's pixels apart, so another window cannot cover
// them): its glyph is a cross, the same mirrored left to right, with ink in
// all four corners of its box; the letter "r" is neither.
TEST(HarnessProof, PlainWindowCloseButtonShowsACross)
{
    HWND window = CreateProbeWindow(L"THarnessFrameProbe", L"frame", 40, 40, 240, 140);
    ASSERT_NE(window, nullptr);
    ShowWindow(window, SW_SHOW);
    PumpFor(100);

    // Wine 8 does not answer WM_GETTITLEBARINFOEX: the button is where the
    // frame's hit test answers HTCLOSE (in window coordinates here).
    RECT frame{};
    GetWindowRect(window, &frame);
    RECT button{LONG_MAX, LONG_MAX, LONG_MIN, LONG_MIN};
    for (LONG y = frame.top; y < frame.top + 40; ++y)
        for (LONG x = frame.right - 80; x < frame.right; ++x)
            if (SendMessageW(window, WM_NCHITTEST, 0, MAKELPARAM(x, y)) == HTCLOSE) {
                button.left = std::min(button.left, x - frame.left);
                button.top = std::min(button.top, y - frame.top);
                button.right = std::max(button.right, x - frame.left + 1);
                button.bottom = std::max(button.bottom, y - frame.top + 1);
            }
    ASSERT_GT(button.right - button.left, 8) << "no close button found";
    ASSERT_GT(button.bottom - button.top, 8);

    // The glyph is what has the button text colour inside the button's edges.
    const int edge = 2;
    COLORREF ink = GetSysColor(COLOR_BTNTEXT);
    HDC dc = GetWindowDC(window);
    std::vector<std::vector<bool>> glyph;
    for (int y = button.top + edge; y < button.bottom - edge; ++y) {
        glyph.emplace_back();
        for (int x = button.left + edge; x < button.right - edge; ++x)
            glyph.back().push_back(GetPixel(dc, x, y) == ink);
    }
    ReleaseDC(window, dc);
    DestroyWindow(window);

    int left = INT_MAX, right = -1, top = INT_MAX, bottom = -1;
    for (int y = 0; y < static_cast<int>(glyph.size()); ++y)
        for (int x = 0; x < static_cast<int>(glyph[y].size()); ++x)
            if (glyph[y][x]) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    ASSERT_GE(right, 0) << "no glyph in the close button";
    for (int y = top; y <= bottom; ++y) {
        std::string row;
        for (int x = left; x <= right; ++x)
            row += glyph[y][x] ? '#' : '.';
        std::printf("close glyph: %s\n", row.c_str());
    }
    int inked = 0, mirrored = 0;
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x)
            if (glyph[y][x]) {
                ++inked;
                mirrored += glyph[y][left + right - x];
            }
    EXPECT_GE(mirrored * 10, inked * 9) << "the glyph is not the same mirrored";
    // Within two pixels of the corner (cx, cy), towards the inside of the box.
    auto cornerInked = [&](int cx, int cy) {
        for (int dy = 0; dy < 2; ++dy)
            for (int dx = 0; dx < 2; ++dx)
                if (glyph[cy + (cy == top ? dy : -dy)][cx + (cx == left ? dx : -dx)])
                    return true;
        return false;
    };
    EXPECT_TRUE(cornerInked(left, top) && cornerInked(right, top) && cornerInked(left, bottom) &&
                cornerInked(right, bottom))
        << "the glyph does not reach the four corners of its box";
}
