// The clock of the benchmark programs: seconds from the performance counter,
// and repeated timing of one piece of work.
#pragma once

#include <windows.h>

#include <algorithm>
#include <functional>
#include <vector>

inline double Now()
{
    static const double frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return static_cast<double>(f.QuadPart);
    }();
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return static_cast<double>(t.QuadPart) / frequency;
}

struct BenchFigures {
    double median;
    double best;
};

// The median and the best of measured values (at least one).
inline BenchFigures FiguresOf(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return {values[values.size() / 2], values.front()};
}

// Milliseconds of `rounds` runs of work (at least one), after one run to
// warm up.
inline BenchFigures TimeRuns(int rounds, const std::function<void()>& work)
{
    work();
    std::vector<double> ms;
    for (int i = 0; i < std::max(rounds, 1); ++i) {
        const double start = Now();
        work();
        ms.push_back((Now() - start) * 1000.0);
    }
    return FiguresOf(ms);
}
