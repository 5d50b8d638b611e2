// Dialogs of system buttons made from a template in memory, for the skin
// tests: no resource file needed.
#pragma once

#include <windows.h>

#include <vector>

// One button of the dialog, in dialog units.
struct TDialogButton {
    DWORD Style;  // added to WS_CHILD | WS_VISIBLE | WS_TABSTOP
    short X, Y, Width, Height;
    WORD Id;
};

// A modeless dialog of style with the buttons, cx x cy dialog units.
inline HWND MakeButtonDialog(DWORD style, short cx, short cy, const std::vector<TDialogButton>& buttons,
                             DLGPROC proc)
{
    struct alignas(4) Template {
        DLGTEMPLATE dialog;
        WORD menu, windowClass, title;
    };
    struct alignas(4) Item {
        DLGITEMTEMPLATE item;
        WORD classMarker, classAtom, title, extra;
    };
    std::vector<unsigned char> bytes(sizeof(Template) + buttons.size() * (sizeof(Item) + 4));
    auto* t = reinterpret_cast<Template*>(bytes.data());
    t->dialog.style = style;
    t->dialog.cdit = static_cast<WORD>(buttons.size());
    t->dialog.cx = cx;
    t->dialog.cy = cy;
    unsigned char* at = bytes.data() + sizeof(Template);
    for (const TDialogButton& button : buttons) {
        auto* item = reinterpret_cast<Item*>(at);
        item->item.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | button.Style;
        item->item.x = button.X;
        item->item.y = button.Y;
        item->item.cx = button.Width;
        item->item.cy = button.Height;
        item->item.id = button.Id;
        item->classMarker = 0xFFFF;
        item->classAtom = 0x0080;  // "Button"
        at += sizeof(Item);
    }
    return CreateDialogIndirectParamA(GetModuleHandleA(nullptr), &t->dialog, nullptr, proc, 0);
}
