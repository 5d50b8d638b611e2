// Pieces the serial benchmark programs share: CPU clocks of the process and
// of one thread, the floor reader that shows the cheapest way to receive
// under Wine, and a message pump that runs while work goes on elsewhere.
//
// Threads: FloorReader reads on a thread of its own and hands every piece to
// its callback there; PumpWhile runs on the user-interface thread.
#pragma once

#include <windows.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

// CPU seconds of a thread, and of the whole process.
double ThreadCpu(HANDLE thread);
double ProcessCpu();

// Value at quantile q of sorted samples (the median at 0.5).
double At(const std::vector<double>& sorted, double q);
// The median of unsorted samples.
double Median(std::vector<double> samples);

// The cheapest way to receive under Wine: one overlapped ReadFile of 4096
// bytes after the other on the port, each completing with what has come.
class FloorReader {
public:
    using TakeBytes = std::function<void(const unsigned char* bytes, unsigned long n)>;
    FloorReader(const std::string& port, TakeBytes take);
    ~FloorReader();
    FloorReader(const FloorReader&) = delete;
    FloorReader& operator=(const FloorReader&) = delete;

private:
    void Run();

    TakeBytes take_;
    HANDLE handle_ = INVALID_HANDLE_VALUE;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// The cheapest way to receive at given package boundaries: a pending
// one-byte read for a burst's first byte, then the rest taken from the
// driver one gathering pause after the other while bytes keep coming, as
// the serial library's read side does, without its rings, listeners and
// line watch.
class GatheringReader {
public:
    using TakeBytes = FloorReader::TakeBytes;
    GatheringReader(const std::string& port, DWORD gatherMs, TakeBytes take);
    ~GatheringReader();
    GatheringReader(const GatheringReader&) = delete;
    GatheringReader& operator=(const GatheringReader&) = delete;

private:
    void Run();
    bool ReadNow(DWORD count, OVERLAPPED& overlapped, unsigned char* buffer, DWORD& got);

    TakeBytes take_;
    DWORD gatherMs_;
    HANDLE handle_ = INVALID_HANDLE_VALUE;
    HANDLE stop_ = nullptr;
    std::thread thread_;
};

// Runs work on a thread of its own while this thread dispatches its
// messages; returns when work has ended.
void PumpWhile(const std::function<void()>& work);
