/*
 * Measuring helpers for serial benchmarks: thread and process CPU seconds, a quantile of sorted
 * samples, two reader threads that drain a port in different ways, and a message pump that runs
 * while work goes on elsewhere. FloorReader issues overlapped reads back to back and hands each
 * result on, even an empty one. GatheringReader reads one byte and then, while bytes keep coming,
 * waits gatherMs and takes all that is queued. Both call take on their own thread, and their
 * destructors stop and join it before closing the port.
 */
#include "SerialBench.h"

#include <algorithm>

namespace {

double Seconds(const FILETIME& f)
{
    // FILETIME counts 100 ns units in two 32-bit halves: high times 2^32 plus low, divided by 1e7.
    // For example, 10,000,000 units are 1 s.
    return (static_cast<double>(f.dwHighDateTime) * 4294967296.0 + f.dwLowDateTime) / 1e7;
}

// The port opened for overlapped reads that return what has come.
HANDLE OpenForReading(const std::string& port)
{
    HANDLE handle = CreateFileA(("\\\\.\\" + port).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                FILE_FLAG_OVERLAPPED, nullptr);
    COMMTIMEOUTS timeouts{};
    // With ReadIntervalTimeout at MAXDWORD and the other timeouts zero, a read returns at once
    // with whatever is buffered, even nothing.
    timeouts.ReadIntervalTimeout = MAXDWORD;
    SetCommTimeouts(handle, &timeouts);
    return handle;
}

}  // namespace

double ThreadCpu(HANDLE thread)
{
    FILETIME created, exited, kernel, user;
    GetThreadTimes(thread, &created, &exited, &kernel, &user);
    return Seconds(kernel) + Seconds(user);
}

double ProcessCpu()
{
    FILETIME created, exited, kernel, user;
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    return Seconds(kernel) + Seconds(user);
}

double At(const std::vector<double>& sorted, double q)
{
    // The index is q times the size, floored and clamped to the last element. With 4 samples, q
    // 0.5 gives index 2, the upper middle. The vector must not be empty.
    return sorted[std::min(sorted.size() - 1, static_cast<std::size_t>(q * sorted.size()))];
}

double Median(std::vector<double> samples)
{
    // No samples give 0 rather than an out-of-range read.
    if (samples.empty())
        return 0;
    std::sort(samples.begin(), samples.end());
    return At(samples, 0.5);
}

FloorReader::FloorReader(const std::string& port, TakeBytes take) : take_(std::move(take))
{
    handle_ = OpenForReading(port);
    thread_ = std::thread([this] { Run(); });
}

FloorReader::~FloorReader()
{
    // The flag comes first, then CancelIoEx ends a pending read, so Run wakes and sees it.
    stop_ = true;
    CancelIoEx(handle_, nullptr);
    thread_.join();
    CloseHandle(handle_);
}

void FloorReader::Run()
{
    OVERLAPPED overlapped{};
    overlapped.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::vector<unsigned char> buffer(4096);
    while (!stop_) {
        DWORD got = 0;
        if (!ReadFile(handle_, buffer.data(), static_cast<DWORD>(buffer.size()), &got, &overlapped)) {
            // Waits for a pending read; any failure counts as zero bytes, and the loop goes on
            // until stop_.
            if (GetLastError() != ERROR_IO_PENDING || !GetOverlappedResult(handle_, &overlapped, &got, TRUE))
                got = 0;
        }
        // take_ is called on every pass, including empty reads.
        take_(buffer.data(), got);
    }
    CloseHandle(overlapped.hEvent);
}

GatheringReader::GatheringReader(const std::string& port, DWORD gatherMs, TakeBytes take)
    : take_(std::move(take)), gatherMs_(gatherMs), stop_(CreateEventW(nullptr, TRUE, FALSE, nullptr))
{
    handle_ = OpenForReading(port);
    thread_ = std::thread([this] { Run(); });
}

GatheringReader::~GatheringReader()
{
    SetEvent(stop_);
    // Setting stop_ wakes ReadNow's wait, and the cancel covers a read that is not being waited
    // on.
    CancelIoEx(handle_, nullptr);
    thread_.join();
    CloseHandle(handle_);
    CloseHandle(stop_);
}

// Reads count bytes (or waits for one when count is 1 and none is there);
// false when the reader has to stop.
bool GatheringReader::ReadNow(DWORD count, OVERLAPPED& overlapped, unsigned char* buffer, DWORD& got)
{
    got = 0;
    if (ReadFile(handle_, buffer, count, &got, &overlapped))
        return true;
    if (GetLastError() != ERROR_IO_PENDING)
        return false;
    HANDLE waits[2] = {stop_, overlapped.hEvent};
    // On stop, the read is cancelled and its completion awaited, so the OVERLAPPED and buffer are
    // no longer in use when Run returns.
    if (WaitForMultipleObjects(2, waits, FALSE, INFINITE) != WAIT_OBJECT_0 + 1) {
        CancelIoEx(handle_, &overlapped);
        GetOverlappedResult(handle_, &overlapped, &got, TRUE);
        return false;
    }
    return GetOverlappedResult(handle_, &overlapped, &got, FALSE) != 0;
}

void GatheringReader::Run()
{
    OVERLAPPED overlapped{};
    overlapped.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::vector<unsigned char> buffer(4096);
    for (;;) {
        DWORD got = 0;
        if (!ReadNow(1, overlapped, buffer.data(), got))
            break;
        // got may be 0; take_ still sees it, and the loop starts over without gathering.
        take_(buffer.data(), got);
        if (got == 0)
            continue;
        // The burst gathers, then is taken pass after pass while it flows.
        for (;;) {
            // The wait lets more of the burst arrive and doubles as the stop check.
            if (WaitForSingleObject(stop_, gatherMs_) == WAIT_OBJECT_0)
                break;
            COMSTAT status{};
            DWORD errors = 0;
            // cbInQue tells how many bytes are queued. The read takes at most a buffer's worth,
            // and an empty queue ends the burst.
            ClearCommError(handle_, &errors, &status);
            DWORD count = std::min<DWORD>(status.cbInQue, static_cast<DWORD>(buffer.size()));
            if (count == 0 || !ReadNow(count, overlapped, buffer.data(), got))
                break;
            take_(buffer.data(), got);
        }
        // A stop seen inside the burst loop only breaks that loop, so it is checked again here.
        if (WaitForSingleObject(stop_, 0) == WAIT_OBJECT_0)
            break;
    }
    CloseHandle(overlapped.hEvent);
}

void PumpWhile(const std::function<void()>& work)
{
    HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    // The worker captures work and done by reference; the join below keeps them alive until it
    // ends.
    std::thread worker([&] {
        work();
        SetEvent(done);
    });
    // WAIT_OBJECT_0 means done was signalled; any other wake-up means input arrived, and it is
    // dispatched so windows on this thread keep answering.
    while (MsgWaitForMultipleObjects(1, &done, FALSE, INFINITE, QS_ALLINPUT) != WAIT_OBJECT_0) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    worker.join();
    CloseHandle(done);
}
