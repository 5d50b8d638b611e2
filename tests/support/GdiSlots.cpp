/*
 * Resources are measured by probing. GDI and USER headroom is found by creating objects until
 * creation fails and then destroying them all. Threads come from a system snapshot filtered to
 * this process. Handles are found by asking after each handle value, and serial ports are the
 * handles that are character devices and answer a comm-state query.
 */
#include "GdiSlots.h"

#include <windows.h>
#include <tlhelp32.h>

#include <cstdint>
#include <vector>

int FreeGdiSlots()
{
    std::vector<HBRUSH> brushes;
    // The cap of 200000 bounds the loop should creation never fail; a result at the cap means at
    // least that many.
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

std::vector<DWORD> ThreadIds()
{
    // A thread snapshot lists the threads of every process, hence the owner filter below.
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    THREADENTRY32 entry{};
    entry.dwSize = sizeof(entry);
    std::vector<DWORD> ids;
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry))
        if (entry.th32OwnerProcessID == GetCurrentProcessId())
            ids.push_back(entry.th32ThreadID);
    CloseHandle(snapshot);
    return ids;
}

int ThreadCount() { return static_cast<int>(ThreadIds().size()); }

std::vector<HANDLE> OpenHandles()
{
    // Wine gives out the lowest free slot, one every 4 values: a run of
    // 1024 free slots past the last handle ends the table.
    std::vector<HANDLE> found;
    // free counts consecutive values with no handle and resets at each handle found, so the scan
    // stops 1024 empty values past the last handle.
    for (std::uintptr_t value = 4, free = 0; free < 1024; value += 4) {
        auto handle = reinterpret_cast<HANDLE>(value);
        DWORD flags = 0;
        if (GetHandleInformation(handle, &flags)) {
            found.push_back(handle);
            free = 0;
        } else {
            ++free;
        }
    }
    return found;
}

std::vector<HANDLE> OpenPortHandles()
{
    std::vector<HANDLE> ports;
    for (HANDLE handle : OpenHandles()) {
        DCB dcb{};
        dcb.DCBlength = sizeof dcb;
        // ERROR_NOT_READY also counts, so a port whose line is gone is still reported.
        if (GetFileType(handle) == FILE_TYPE_CHAR && (GetCommState(handle, &dcb) || GetLastError() == ERROR_NOT_READY))
            ports.push_back(handle);
    }
    return ports;
}
