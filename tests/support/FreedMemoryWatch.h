// Catches writes into freed objects. While a FreedMemoryWatch lives, every
// block given back through operator delete is filled with a pattern and
// kept instead of freed; WrittenBlocks() counts those whose pattern was
// changed since, and code that calls a virtual method of a freed object
// jumps through the pattern and crashes. The kept blocks are freed when
// the watch ends.
//
// Only a test program that compiles FreedMemoryWatch.cpp among its own
// sources has the watch: the file replaces the global operator new and
// delete. Threads: one watch at a time, on any thread; other threads'
// frees are kept too.
#pragma once

class FreedMemoryWatch {
public:
    FreedMemoryWatch();
    ~FreedMemoryWatch();
    FreedMemoryWatch(const FreedMemoryWatch&) = delete;
    FreedMemoryWatch& operator=(const FreedMemoryWatch&) = delete;

    // Blocks kept so far, and how many of them were written after the free.
    int KeptBlocks() const;
    int WrittenBlocks() const;
    // Access violations met since the watch began, also those the system
    // swallowed (a fault in a window procedure it called back).
    int Faults() const;
};
