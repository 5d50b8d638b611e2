// Ends the test program with a clear message when a test case runs past
// its limit, so that a hang (a window, thread or wait that never returns)
// names the case it happened in instead of running into the test runner's
// time-out without a word. Hold one from the start of SetUp to the end of
// TearDown.
//
// Threads: made and destroyed on the test's thread; it watches from a
// thread of its own.
#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

class CaseWatchdog {
public:
    explicit CaseWatchdog(unsigned limitSeconds);
    ~CaseWatchdog();
    CaseWatchdog(const CaseWatchdog&) = delete;
    CaseWatchdog& operator=(const CaseWatchdog&) = delete;

private:
    void Watch(unsigned limitSeconds);

    std::string caseName_;
    std::mutex mutex_;
    std::condition_variable done_;
    bool finished_ = false;
    std::thread watcher_;
};
