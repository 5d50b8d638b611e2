#include "GdiSlots.h"

#include <windows.h>
#include <tlhelp32.h>

#include <vector>

int FreeGdiSlots()
{
    std::vector<HBRUSH> brushes;
    while (brushes.size() < 200000) {
        HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
        if (!brush)
            break;
        brushes.push_back(brush);
    }
    for (HBRUSH brush : brushes)
        DeleteObject(brush);
    return static_cast<int>(brushes.size());
}

int FreeUserSlots()
{
    std::vector<HMENU> menus;
    while (menus.size() < 200000) {
        HMENU menu = CreatePopupMenu();
        if (!menu)
            break;
        menus.push_back(menu);
    }
    for (HMENU menu : menus)
        DestroyMenu(menu);
    return static_cast<int>(menus.size());
}

int ThreadCount()
{
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    THREADENTRY32 entry{};
    entry.dwSize = sizeof(entry);
    int n = 0;
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry))
        n += entry.th32OwnerProcessID == GetCurrentProcessId();
    CloseHandle(snapshot);
    return n;
}
