#include "FreedMemoryWatch.h"

#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <new>

namespace {

constexpr unsigned char kFreedByte = 0xDB;
// Enough for the frees of a test's window work; beyond it blocks are freed.
constexpr int kMaxKept = 1 << 16;

SRWLOCK lock = SRWLOCK_INIT;
bool watching = false;
void* kept[kMaxKept];
int keptCount = 0;
volatile LONG faults = 0;

// Sees every access violation first, before any handler on the stack: the
// system swallows a fault inside a window procedure it called back (a
// paint sent by RedrawWindow), so a read through a freed object would
// otherwise pass unseen.
LONG CALLBACK CountFault(EXCEPTION_POINTERS* info)
{
    if (info->ExceptionRecord->ExceptionCode == EXCEPTION_ACCESS_VIOLATION)
        InterlockedIncrement(&faults);
    return EXCEPTION_CONTINUE_SEARCH;
}
void* faultCounter = nullptr;

void* Allocate(std::size_t size)
{
    void* block = std::malloc(size ? size : 1);
    if (!block)
        throw std::bad_alloc();
    return block;
}

void Release(void* block) noexcept
{
    if (!block)
        return;
    AcquireSRWLockExclusive(&lock);
    if (watching && keptCount < kMaxKept) {
        std::memset(block, kFreedByte, _msize(block));
        kept[keptCount++] = block;
        block = nullptr;
    }
    ReleaseSRWLockExclusive(&lock);
    std::free(block);
}

bool Intact(void* block)
{
    const auto* bytes = static_cast<const unsigned char*>(block);
    const std::size_t size = _msize(block);
    for (std::size_t i = 0; i < size; ++i)
        if (bytes[i] != kFreedByte)
            return false;
    return true;
}

}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void operator delete(void* block) noexcept { Release(block); }
void operator delete[](void* block) noexcept { Release(block); }
void operator delete(void* block, std::size_t) noexcept { Release(block); }
void operator delete[](void* block, std::size_t) noexcept { Release(block); }

FreedMemoryWatch::FreedMemoryWatch()
{
    AcquireSRWLockExclusive(&lock);
    watching = true;
    ReleaseSRWLockExclusive(&lock);
    faults = 0;
    faultCounter = AddVectoredExceptionHandler(1, CountFault);
}

FreedMemoryWatch::~FreedMemoryWatch()
{
    RemoveVectoredExceptionHandler(faultCounter);
    AcquireSRWLockExclusive(&lock);
    watching = false;
    const int count = keptCount;
    keptCount = 0;
    for (int i = 0; i < count; ++i)
        std::free(kept[i]);
    ReleaseSRWLockExclusive(&lock);
}

int FreedMemoryWatch::KeptBlocks() const
{
    AcquireSRWLockShared(&lock);
    const int count = keptCount;
    ReleaseSRWLockShared(&lock);
    return count;
}

int FreedMemoryWatch::WrittenBlocks() const
{
    AcquireSRWLockShared(&lock);
    int written = 0;
    for (int i = 0; i < keptCount; ++i)
        if (!Intact(kept[i]))
            ++written;
    ReleaseSRWLockShared(&lock);
    return written;
}

int FreedMemoryWatch::Faults() const { return static_cast<int>(faults); }
