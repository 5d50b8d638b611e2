// The skin manager's unit. For now it holds the private window messages
// the pieces of the skin engine (the manager, form skins, popup-menu skins,
// control skins) exchange with each other and with skin-aware windows
// outside the engine, and the two sides of the cookie handshake.
//
// The numbers lie in 0x3401 and 0x3502 to 0x3523, and in 0xBC4A to 0xBC4E
// (the class library's reflected notifications: 0xBC4E is also CN_NOTIFY,
// so a window only reads it as the skin's when lParam is SkinCookie).
// Parameters are 0 unless a message says otherwise.
//
// Threads: the messages are sent and answered on the user-interface thread.
#pragma once

#include "Messages.h"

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
