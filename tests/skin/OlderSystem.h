// An older system played for the length of a scope. This x64 program never
// runs on the 9x family, NT 4 or systems before Vista; the skin engine's
// paths for them read the version from WinVersion alone, so a test plays
// each system by setting it.
#pragma once

#include "WinSkinData.h"

class OlderSystem {
public:
    explicit OlderSystem(unsigned version) : saved_(WinVersion) { WinVersion = version; }
    ~OlderSystem() { WinVersion = saved_; }
    OlderSystem(const OlderSystem&) = delete;
    OlderSystem& operator=(const OlderSystem&) = delete;

private:
    unsigned saved_;
};

// GetVersion() of each: the high bit marks the 9x family, the low bytes
// are the major and minor version.
constexpr unsigned kWin95 = 0xC0000004;    // 4.0
constexpr unsigned kWin98 = 0xC0000A04;    // 4.10
constexpr unsigned kNT4 = 0x05650004;      // 4.0, build 1381
constexpr unsigned kWin2000 = 0x08930005;  // 5.0, build 2195
constexpr unsigned kWinXP = 0x0A280105;    // 5.1, build 2600
constexpr unsigned kVista = 0x17700006;    // 6.0, build 6000
