// The check that a skin, used over and over, leaves no handle behind.
#pragma once

#include <gtest/gtest.h>

#include <functional>

#include "GdiSlots.h"
#include "WindowsTestSupport.h"

// Runs cycle once to warm up, then `cycles` times: no GDI or USER object
// may be left behind (a few may go to the system's own caches).
inline void ExpectNoHandlesLeft(const std::function<void()>& cycle, int cycles = 500)
{
    cycle();
    PumpFor(20);
    const int gdi = FreeGdiSlots(), user = FreeUserSlots();
    for (int i = 0; i < cycles; ++i)
        cycle();
    PumpFor(50);
    EXPECT_GE(FreeGdiSlots(), gdi - 5);
    EXPECT_GE(FreeUserSlots(), user - 5);
}
