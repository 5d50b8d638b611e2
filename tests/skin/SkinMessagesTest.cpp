/*
 * Pins the skin messages and constants to fixed numbers and tests three helpers: AnswerSkinCookie
 * for the two paint messages, SkinPingAnswer, and SkinnedAlready on real windows. The paint cases
 * check that only an lParam equal to SkinCookie is answered, and that painting happens only when
 * wParam carries a DC. Each table row is labelled by name so a failure shows which case broke.
 */
#include "WinSkinDlg.h"

#include <gtest/gtest.h>

namespace {

// Each number is compared exactly, so renumbering any message fails here before it can clash with
// another component's messages.
TEST(SkinMessages, NumbersAndCookie)
{
    struct Case {
        const char* name;
        UINT number;
        UINT expected;
    };
    const Case cases[] = {
        {"CN_SkinChange", CN_SkinChange, 0x3401},
        {"CN_SkinRedrawFrame", CN_SkinRedrawFrame, 0x3502},
        {"CN_SkinActive", CN_SkinActive, 0x3503},
        {"CN_SkinEnable", CN_SkinEnable, 0x3506},
        {"CN_SkinTabClose", CN_SkinTabClose, 0x3507},
        {"CN_SkinTitleButton", CN_SkinTitleButton, 0x3514},
        {"CN_SkinButtonVisible", CN_SkinButtonVisible, 0x3515},
        {"CN_SkinMDIRedraw", CN_SkinMDIRedraw, 0x3516},
        {"CN_SkinRecreate", CN_SkinRecreate, 0x3517},
        {"CN_SkinMenuSelect", CN_SkinMenuSelect, 0x3518},
        {"CN_SkinFollowMenu", CN_SkinFollowMenu, 0x3519},
        {"CN_SkinQuery", CN_SkinQuery, 0x3523},
        {"CN_SkinPaintClient", CN_SkinPaintClient, 0xBC4A},
        {"CN_SkinPaintFrame", CN_SkinPaintFrame, 0xBC4B},
        {"CN_SkinPing", CN_SkinPing, 0xBC4D},
        {"CN_SkinNotify", CN_SkinNotify, 0xBC4E},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.number, c.expected) << c.name;
        // Above the system's and the library's own, below WM_APP, or among
        // the reflected notifications.
        EXPECT_TRUE((c.number > WM_USER && c.number < WM_APP) || (c.number >= CN_BASE && c.number < CN_BASE + 0x100))
            << c.name;
    }
    EXPECT_EQ(SkinCookie, 0x41A2);
    EXPECT_EQ(SkinActiveLParam, 1000);
    EXPECT_EQ(CN_SkinNotify, CN_NOTIFY);
}

// Both paint messages run through every case. A handled message gets SkinCookie as its Result; an
// unhandled one keeps the preset 77.
TEST(SkinMessages, CookieHandshakeAnswersOnlyTheCookieAndPaintsOnlyIntoADC)
{
    // A made-up handle that the callback only records and compares, never draws into.
    const HDC someDC = reinterpret_cast<HDC>(0x1234);
    struct Case {
        const char* name;
        WPARAM wParam;
        LPARAM lParam;
        bool handled;
        HDC painted;
        LRESULT result;
    };
    const Case cases[] = {
        {"cookie and a DC", reinterpret_cast<WPARAM>(someDC), SkinCookie, true, someDC, SkinCookie},
        {"cookie without a DC", 0, SkinCookie, true, nullptr, SkinCookie},
        {"another lParam with a DC", reinterpret_cast<WPARAM>(someDC), 0x41A3, false, nullptr, 77},
        {"a notification's pointer", 0, 0x0012FF00, false, nullptr, 77},
    };
    for (UINT msg : {CN_SkinPaintClient, CN_SkinPaintFrame}) {
        for (const Case& c : cases) {
            TMessage message = MakeMessage(msg, c.wParam, c.lParam);
            // Preset so that a case which is not handled can be seen to leave Result untouched.
            message.Result = 77;
            HDC painted = nullptr;
            int paints = 0;
            const bool handled = AnswerSkinCookie(message, [&](HDC dc) {
                painted = dc;
                ++paints;
            });
            EXPECT_EQ(handled, c.handled) << c.name;
            EXPECT_EQ(painted, c.painted) << c.name;
            // Counting the calls also catches a callback run twice for one message.
            EXPECT_EQ(paints, c.painted ? 1 : 0) << c.name;
            EXPECT_EQ(message.Result, c.result) << c.name;
        }
    }
}

TEST(SkinMessages, PingAnswersTheCookieOnlyToTheCookie)
{
    // Only the cookie is echoed back; zero and near misses get 1.
    EXPECT_EQ(SkinPingAnswer(SkinCookie), SkinCookie);
    EXPECT_EQ(SkinPingAnswer(0), 1);
    EXPECT_EQ(SkinPingAnswer(0x41A3), 1);
}

// Stands in for a skinned control: answers CN_SkinQuery with 1 and passes every other message to
// the default procedure.
LRESULT CALLBACK SkinnedProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == CN_SkinQuery)
        return 1;
    return DefWindowProcW(window, msg, wParam, lParam);
}

LRESULT CALLBACK AnswersTwoProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == CN_SkinQuery)
        return 2;
    return DefWindowProcW(window, msg, wParam, lParam);
}

// SkinnedAlready counts a window as skinned only when CN_SkinQuery returns exactly 1. An answer of
// 2, or whatever the default procedure gives, reads as not skinned.
TEST(SkinMessages, QueryCountsOnlyTheAnswerOneAsSkinned)
{
    struct Case {
        const char* name;
        WNDPROC proc;
        bool skinned;
    };
    const Case cases[] = {
        {"answers 1", SkinnedProc, true},
        {"answers 2", AnswersTwoProc, false},
        {"does not know the message", DefWindowProcW, false},
    };
    for (const Case& c : cases) {
        // A plain popup STATIC window, whose procedure is then swapped for the case's.
        HWND window = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        ASSERT_TRUE(window) << c.name;
        SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(c.proc));
        EXPECT_EQ(SkinnedAlready(window), c.skinned) << c.name;
        DestroyWindow(window);
        // After DestroyWindow the handle is stale, so the query must read as not skinned.
        EXPECT_FALSE(SkinnedAlready(window)) << c.name << " (gone)";
    }
}

}  // namespace
