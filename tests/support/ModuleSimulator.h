// The module simulator (tools/module-sim) on the far end of a virtual
// cable, for end-to-end tests under Wine: the program opens port A of the
// pair, the simulator plays the module on port B.
//
// Threads: the thread that made it.
#pragma once

#include "SerialPair.h"

#include <string>

class ModuleSimulator {
public:
    // Starts the simulator on port B of pair with extra options (such as
    // "--drop-ack 2 --late-ack 2500", see module-sim --help) and waits until
    // it listens. Raises std::runtime_error when it does not start.
    explicit ModuleSimulator(const SerialPair& pair, const std::string& options = "");
    // Stops it; a simulator that outlives a crashed test ends by itself
    // when its cable goes or after ten minutes.
    ~ModuleSimulator();
    ModuleSimulator(const ModuleSimulator&) = delete;
    ModuleSimulator& operator=(const ModuleSimulator&) = delete;

    // The simulator's state as JSON: {"params": {"uart": [...], "wifi":
    // [...], "dsc": [...]}, "pending": {...}, "config_mode": ..., "reboots":
    // n}, written before each answer leaves.
    std::string State() const;
    // A Unix path for a file of this test process, such as the parameter
    // file of the simulator's --params option.
    static std::string FilePath(const std::string& name);
    static void WriteFile(const std::string& unixPath, const std::string& text);

private:
    void Stop();
    std::string tag_;  // what names this simulator's files
};
