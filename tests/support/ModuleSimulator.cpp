/*
 * The Python module simulator is started and stopped through the Unix shell. Its files (pid, log
 * and state JSON) sit in the prefix's module-sim directory, named by this process's id and a
 * per-simulator tag. The constructor waits for the state file to appear as the sign the simulator
 * listens. Stop kills through the pid file and removes the files. State reads the JSON through the
 * Windows path.
 */
#include "ModuleSimulator.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

using namespace WineShell;

namespace {

constexpr DWORD kStartTimeoutMs = 10000;

std::string UnixPrefix()
{
    const char* prefix = std::getenv("WINEPREFIX");
    if (!prefix || !*prefix)
        throw std::runtime_error("ModuleSimulator: WINEPREFIX is not set (run under tools/wine-run)");
    return prefix;
}

std::string FileDir() { return UnixPrefix() + "/module-sim"; }

std::filesystem::path WindowsPath(const std::string& unixPath) { return std::filesystem::path(ZPath(unixPath)); }

}  // namespace

ModuleSimulator::ModuleSimulator(const SerialPair& pair, const std::string& options)
{
    static int counter = 0;
    // Numbering simulators within the process keeps two live ones apart; FilePath's process id
    // keeps test processes apart.
    tag_ = "sim" + std::to_string(++counter) + "-";
    CreateDirectoryW(ZPath(FileDir()).c_str(), nullptr);
    std::string device = UnixPrefix() + "/dosdevices/com" + std::to_string(pair.PortB());
    std::string state = FilePath(tag_ + "state.json");
    // An old state file is removed first, so its appearance can only mean this simulator started.
    DeleteUnixFile(state);
    // The simulator holds none of the runner's pipes, and it goes by itself
    // after ten minutes should nobody stop it.
    StartShell("python3 '" MODULE_SIM_PATH "' --device '" + device + "' --state '" + state + "' --seconds 600 " +
               options + " </dev/null >'" + FilePath(tag_ + "log") + "' 2>&1 & echo $! >'" + FilePath(tag_ + "pid") +
               "'");
    // Any answer but 0 is taken to mean the state file did not appear within ten seconds. The log
    // is read before Stop deletes it.
    if (WaitForAnyFile({state}, kStartTimeoutMs) != 0) {
        std::string log = ReadSmallFile(FilePath(tag_ + "log"));
        Stop();
        throw std::runtime_error("ModuleSimulator: module-sim did not start: " + log);
    }
}

ModuleSimulator::~ModuleSimulator()
{
    try {
        Stop();
    } catch (...) {
        // It ends by itself when its cable goes.
    }
}

// A simulator that ended stays a zombie for a while: its pid is still
// there, but its command line is empty.
void ModuleSimulator::Stop()
{
    std::string pid = FilePath(tag_ + "pid");
    // The kill goes ahead only while the pid's command line still names module-sim, so a zombie or
    // reused pid is left alone. It then polls up to 500 times at 10 ms for the process to end.
    RunShell("p=$(cat '" + pid + "' 2>/dev/null); if grep -qs module-sim /proc/$p/cmdline; then kill $p; i=0;"
             " while [ $i -lt 500 ] && grep -qs module-sim /proc/$p/cmdline; do sleep 0.01; i=$((i+1)); done; fi;"
             " rm -f '" + pid + "' '" + FilePath(tag_ + "log") + "' '" + FilePath(tag_ + "state.json") + "'",
             FileDir());
}

std::string ModuleSimulator::State() const
{
    // The file is read afresh on each call; a missing file gives an empty string.
    std::ifstream in(WindowsPath(FilePath(tag_ + "state.json")), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string ModuleSimulator::FilePath(const std::string& name)
{
    return FileDir() + "/" + std::to_string(GetCurrentProcessId()) + "-" + name;
}

void ModuleSimulator::WriteFile(const std::string& unixPath, const std::string& text)
{
    // The directory is made here too, so a file can be written before any simulator exists.
    CreateDirectoryW(ZPath(FileDir()).c_str(), nullptr);
    std::ofstream out(WindowsPath(unixPath), std::ios::binary | std::ios::trunc);
    out << text;
    if (!out.flush())
        throw std::runtime_error("ModuleSimulator: cannot write " + unixPath);
}
