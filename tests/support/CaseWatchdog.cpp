/*
 * A watcher thread is started for each case. It waits on a condition variable for the destructor
 * to set finished_. If the limit passes first, it ends the whole process with a message naming the
 * case.
 */
#include "CaseWatchdog.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <cstdio>

CaseWatchdog::CaseWatchdog(unsigned limitSeconds)
{
    if (const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info())
        caseName_ = std::string(info->test_suite_name()) + "." + info->name();
    watcher_ = std::thread(&CaseWatchdog::Watch, this, limitSeconds);
}

CaseWatchdog::~CaseWatchdog()
{
    {
        // The flag is set under the mutex, so the watcher cannot miss it between testing the
        // predicate and waiting.
        std::lock_guard lock(mutex_);
        finished_ = true;
    }
    done_.notify_one();
    watcher_.join();
}

void CaseWatchdog::Watch(unsigned limitSeconds)
{
    std::unique_lock lock(mutex_);
    // The predicate form is true when finished_ was set in time, and it is not fooled by spurious
    // wake-ups.
    if (done_.wait_for(lock, std::chrono::seconds(limitSeconds), [this] { return finished_; }))
        return;
    std::fprintf(stderr, "\n%s HANGS: still running after %u s; the test program is ended\n", caseName_.c_str(),
                 limitSeconds);
    std::fflush(stderr);
    std::fflush(stdout);
    // Not ExitProcess: the hung thread may hold the locks its clean-up needs.
    TerminateProcess(GetCurrentProcess(), 3);
}
