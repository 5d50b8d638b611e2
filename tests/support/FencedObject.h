// An object whose memory is put out of reach when it is freed: any later
// read or write of the object itself faults at once, where a freed block of
// the heap could still be read unseen. What the object owns is left to the
// freed-memory watch.
//
// Threads: any.
#pragma once

#include <windows.h>

#include <cstddef>
#include <new>

template <class T>
class Fenced : public T {
public:
    using T::T;
    static void* operator new(std::size_t size)
    {
        void* block = VirtualAlloc(nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
        if (!block)
            throw std::bad_alloc();
        return block;
    }
    // The pages stay reserved, so that nothing else comes to live there.
    static void operator delete(void* block, std::size_t size)
    {
        DWORD before;
        VirtualProtect(block, size, PAGE_NOACCESS, &before);
    }
};
