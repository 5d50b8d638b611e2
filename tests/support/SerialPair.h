// Virtual null-modem cables for serial tests under Wine.
//
// A SerialPair joins two COM ports of the Wine prefix with socat over two
// pseudo-terminals: Wine maps COMn to the link $WINEPREFIX/dosdevices/comn,
// and socat places its ptys there. The port numbers are locked against other
// test processes for the pair's lifetime. A SerialPeer opens one end with
// plain Win32 calls so that a test can play the device on the far side.
//
// Threads: both classes belong to the thread that made them.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

class SerialPair {
public:
    // Raises std::runtime_error when no pair can be made (no WINEPREFIX,
    // socat missing, no free port numbers).
    SerialPair();
    ~SerialPair();
    SerialPair(const SerialPair&) = delete;
    SerialPair& operator=(const SerialPair&) = delete;

    int PortA() const { return ports_[0]; }
    int PortB() const { return ports_[1]; }
    std::string NameA() const { return "COM" + std::to_string(ports_[0]); }
    std::string NameB() const { return "COM" + std::to_string(ports_[1]); }

    // Ends the cable as a pulled adapter would: both ptys go away while the
    // ports may still be open. The numbers stay locked until destruction.
    void Unplug();
    // Makes the cable again under the same port numbers, as an adapter
    // plugged back in (new ptys behind the same names).
    void PlugBack();

    // Linux's TIOCM_* bits of the modem lines.
    static constexpr int kLineCts = 0x020;
    static constexpr int kLineCarrier = 0x040;
    static constexpr int kLineRing = 0x080;
    static constexpr int kLineDsr = 0x100;
    // The modem lines (kLine* bits) that a port opened on end A reads from
    // now on; only where the pty support library is loaded.
    void SetLinesSeenByA(int lines);

private:
    bool LockPort(int n, int slot);
    void Start();
    void Stop();

    std::string prefix_;  // the Unix path of the Wine prefix
    int ports_[2] = {0, 0};
    HANDLE locks_[2] = {INVALID_HANDLE_VALUE, INVALID_HANDLE_VALUE};
    long socatPid_ = 0;
};

// One end of a pair opened for blocking reads and writes.
class SerialPeer {
public:
    // Raises std::runtime_error when the port cannot be opened.
    explicit SerialPeer(const std::string& portName);
    ~SerialPeer();
    SerialPeer(const SerialPeer&) = delete;
    SerialPeer& operator=(const SerialPeer&) = delete;

    // Writes all bytes; false when the port refused some of them.
    bool Write(const std::string& bytes);
    // Reads until count bytes have come or timeoutMs has passed.
    std::string Read(size_t count, DWORD timeoutMs);
    HANDLE Handle() const { return handle_; }

private:
    HANDLE handle_ = INVALID_HANDLE_VALUE;
};

// A port entered in the registry's serial-device map, as a driver enters
// its ports, for the object's lifetime; the setup interface knows nothing
// of it. Raises std::runtime_error when the map cannot be written.
class RegistryOnlyPort {
public:
    RegistryOnlyPort(const std::wstring& deviceName, const std::wstring& portName);
    ~RegistryOnlyPort();
    RegistryOnlyPort(const RegistryOnlyPort&) = delete;
    RegistryOnlyPort& operator=(const RegistryOnlyPort&) = delete;

    // Takes the port out of the map before the object goes.
    void Remove();

private:
    HKEY key_ = nullptr;
    std::wstring deviceName_;
};

// Linux programs beside a test under Wine: started by /bin/sh, followed
// through files that both sides see (Unix paths, reached through drive Z:).
namespace WineShell {
std::wstring Widen(const std::string& s);
std::wstring ZPath(const std::string& unixPath);
bool Exists(const std::string& unixPath);
// At most the file's first 64 bytes.
std::string ReadSmallFile(const std::string& unixPath);
// Starts a script without waiting for it. Wine gives no handle for the
// process; scripts use single quotes only, never double quotes.
void StartShell(const std::string& script);
// Waits until one of the files exists; its index, or -1 after the time-out.
int WaitForAnyFile(const std::vector<std::string>& paths, DWORD timeoutMs);
void DeleteUnixFile(const std::string& unixPath);
// Runs a script to its end (at most 10 s), with its marker file in lockDir;
// raises std::runtime_error when it does not finish.
void RunShell(const std::string& script, const std::string& lockDir);
}  // namespace WineShell
