#include "SerialPair.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <vector>

namespace {

// Port numbers of the pairs: above those Wine links to real devices.
constexpr int kFirstPort = 20;
constexpr int kPortCount = 80;
constexpr DWORD kShellTimeoutMs = 10000;

}  // namespace

namespace WineShell {

std::wstring Widen(const std::string& s)
{
    return std::wstring(s.begin(), s.end());
}

// The Windows path of a Unix path through the Z: drive (Z:\ is /).
std::wstring ZPath(const std::string& unixPath)
{
    std::wstring path = L"Z:" + Widen(unixPath);
    for (wchar_t& c : path)
        if (c == L'/')
            c = L'\\';
    return path;
}

bool Exists(const std::string& unixPath)
{
    return GetFileAttributesW(ZPath(unixPath).c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string ReadSmallFile(const std::string& unixPath)
{
    HANDLE h = CreateFileW(ZPath(unixPath).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return {};
    char buffer[64];
    DWORD got = 0;
    ReadFile(h, buffer, sizeof(buffer), &got, nullptr);
    CloseHandle(h);
    return std::string(buffer, got);
}

// Starts a shell script as a Linux process. Wine gives no handle for it, so
// callers learn its progress from marker files. The command line is split by
// Windows rules: scripts use single quotes only, never double quotes.
void StartShell(const std::string& script)
{
    std::string commandLine = "/bin/sh -c \"" + script + "\"";
    std::vector<char> buffer(commandLine.begin(), commandLine.end());
    buffer.push_back('\0');
    STARTUPINFOA startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info{};
    if (!CreateProcessA(nullptr, buffer.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info))
        throw std::runtime_error("SerialPair: cannot start /bin/sh (error " + std::to_string(GetLastError()) + ")");
    // For a Linux program Wine leaves hProcess null and hThread holding
    // whatever it had: closed, that value would close one of the caller's
    // handles (Wine ignores a handle's two low bits, so 0x12 is 0x10).
    if (info.hProcess) {
        CloseHandle(info.hProcess);
        CloseHandle(info.hThread);
    }
}

// Waits until one of the files exists; its index, or -1 after the time-out.
int WaitForAnyFile(const std::vector<std::string>& paths, DWORD timeoutMs)
{
    DWORD start = GetTickCount();
    for (;;) {
        for (size_t i = 0; i < paths.size(); ++i)
            if (Exists(paths[i]))
                return static_cast<int>(i);
        if (GetTickCount() - start > timeoutMs)
            return -1;
        Sleep(10);
    }
}

void DeleteUnixFile(const std::string& unixPath)
{
    DeleteFileW(ZPath(unixPath).c_str());
}

// Runs a script to its end.
void RunShell(const std::string& script, const std::string& lockDir)
{
    static int counter = 0;
    std::string marker = lockDir + "/done-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++counter);
    StartShell(script + "; : > '" + marker + "'");
    if (WaitForAnyFile({marker}, kShellTimeoutMs) < 0)
        throw std::runtime_error("SerialPair: shell command did not finish: " + script);
    DeleteUnixFile(marker);
}

}  // namespace WineShell

using namespace WineShell;

namespace {

// Stops the socat whose pid the shell expression gives, and waits until it
// is gone (so that it no longer removes links on its way out). Only a socat
// that made the given link is ours to stop: a pid reused by another program,
// or by the socat of another pair (pids wrap quickly while the tests' shells
// sleep in loops, and a pid file of a crashed test outlives its socat), is
// left alone. The ended socat may stay a zombie (nobody reaps it here), so its
// end is seen by its empty command line, not by kill -0.
std::string KillSocatScript(const std::string& pidExpression, const std::string& link)
{
    std::string ours = "tr '\\0' '\\n' < /proc/$p/cmdline 2>/dev/null | grep -qxF 'pty,raw,echo=0,link=" + link + "'";
    return "p=" + pidExpression + "; if " + ours + "; then kill $p; i=0;" +
           " while [ $i -lt 500 ] && " + ours + "; do sleep 0.01; i=$((i+1)); done; fi";
}

}  // namespace

SerialPair::SerialPair()
{
    wchar_t buffer[MAX_PATH];
    DWORD length = GetEnvironmentVariableW(L"WINEPREFIX", buffer, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        throw std::runtime_error("SerialPair: WINEPREFIX is not set (run under tools/wine-run)");
    for (DWORD i = 0; i < length; ++i)
        prefix_ += static_cast<char>(buffer[i]);
    CreateDirectoryW(ZPath(prefix_ + "/serial-locks").c_str(), nullptr);

    int base = static_cast<int>((GetCurrentProcessId() / 4) % kPortCount);
    int found = 0;
    for (int i = 0; i < kPortCount && found < 2; ++i) {
        int n = kFirstPort + (base + i) % kPortCount;
        if (LockPort(n, found))
            ports_[found++] = n;
    }
    if (found < 2) {
        for (HANDLE& lock : locks_)
            if (lock != INVALID_HANDLE_VALUE)
                CloseHandle(lock);
        throw std::runtime_error("SerialPair: no two free COM port numbers");
    }
    try {
        Start();
    } catch (...) {
        for (HANDLE lock : locks_)
            CloseHandle(lock);
        throw;
    }
}

SerialPair::~SerialPair()
{
    try {
        Stop();
    } catch (...) {
        // A socat that would not stop is found as stale by the next pair.
    }
    for (HANDLE lock : locks_)
        if (lock != INVALID_HANDLE_VALUE)
            CloseHandle(lock);
}

void SerialPair::Unplug()
{
    Stop();
}

void SerialPair::PlugBack()
{
    if (socatPid_ <= 0)
        Start();
}

void SerialPair::SetLinesSeenByA(int lines)
{
    std::string dir = prefix_ + "/serial-lines";
    std::string link = prefix_ + "/dosdevices/com" + std::to_string(ports_[0]);
    RunShell("mkdir -p '" + dir + "' && t=$(readlink '" + link + "') && echo " + std::to_string(lines) + " > '" + dir +
                 "/'${t#/dev/pts/}",
             prefix_ + "/serial-locks");
}

// A port number is ours while we hold its lock file open without sharing.
// The file goes when the handle closes, also when the process dies, so a
// crashed test leaves no lock behind; its socat is found by its pid file.
bool SerialPair::LockPort(int n, int slot)
{
    std::string lockDir = prefix_ + "/serial-locks";
    std::string name = "com" + std::to_string(n);
    HANDLE lock = CreateFileW(ZPath(lockDir + "/" + name + ".lock").c_str(), GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                              FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (lock == INVALID_HANDLE_VALUE)
        return false;
    std::string pidFile = lockDir + "/" + name + ".pid";
    if (Exists(pidFile))
        RunShell(KillSocatScript("$(cat '" + pidFile + "')", prefix_ + "/dosdevices/" + name) + "; rm -f '" + pidFile + "'",
                 lockDir);
    // A live link now belongs to something else (Wine links real devices).
    if (Exists(prefix_ + "/dosdevices/" + name)) {
        CloseHandle(lock);
        return false;
    }
    locks_[slot] = lock;
    return true;
}

void SerialPair::Start()
{
    std::string lockDir = prefix_ + "/serial-locks";
    std::string a = prefix_ + "/dosdevices/com" + std::to_string(ports_[0]);
    std::string b = prefix_ + "/dosdevices/com" + std::to_string(ports_[1]);
    std::string tag = lockDir + "/com" + std::to_string(ports_[0]);
    std::string ready = tag + ".ready";
    std::string failed = tag + ".failed";
    DeleteUnixFile(ready);
    DeleteUnixFile(failed);
    // socat gets no inherited output: a stale one would keep the test
    // runner's pipes open.
    std::string script =
        "a='" + a + "'; b='" + b + "'; rm -f $a $b;"
        " socat pty,raw,echo=0,link=$a pty,raw,echo=0,link=$b </dev/null >/dev/null 2>&1 & p=$!;"
        " echo $p > '" + lockDir + "/com" + std::to_string(ports_[0]) + ".pid';"
        " echo $p > '" + lockDir + "/com" + std::to_string(ports_[1]) + ".pid';"
        " i=0; while [ $i -lt 500 ] && kill -0 $p 2>/dev/null && ! { [ -e $a ] && [ -e $b ]; }; do sleep 0.01; i=$((i+1)); done;"
        // Lines a test set on an earlier pty of the same number are gone.
        " if [ -e $a ] && [ -e $b ]; then for l in $a $b; do t=$(readlink $l); rm -f '" + prefix_ + "/serial-lines/'${t#/dev/pts/}; done;"
        " echo $p > '" + ready + "'; else kill $p 2>/dev/null; : > '" + failed + "'; fi";
    StartShell(script);
    int which = WaitForAnyFile({ready, failed}, kShellTimeoutMs);
    if (which == 0)
        socatPid_ = std::atol(ReadSmallFile(ready).c_str());
    DeleteUnixFile(ready);
    DeleteUnixFile(failed);
    if (which != 0 || socatPid_ <= 0)
        throw std::runtime_error("SerialPair: socat did not make the links " + a + " and " + b + " (is socat installed?)");
}

void SerialPair::Stop()
{
    if (socatPid_ <= 0)
        return;
    std::string lockDir = prefix_ + "/serial-locks";
    long pid = socatPid_;
    socatPid_ = 0;
    std::string linkA = prefix_ + "/dosdevices/com" + std::to_string(ports_[0]);
    std::string linkB = prefix_ + "/dosdevices/com" + std::to_string(ports_[1]);
    std::string pidFiles = "'" + lockDir + "/com" + std::to_string(ports_[0]) + ".pid' '" + lockDir + "/com" +
                           std::to_string(ports_[1]) + ".pid'";
    RunShell(KillSocatScript(std::to_string(pid), linkA) + "; rm -f " + pidFiles + " '" + linkA + "' '" + linkB + "'",
             lockDir);
}

SerialPeer::SerialPeer(const std::string& portName)
{
    std::wstring device = L"\\\\.\\" + Widen(portName);
    handle_ = CreateFileW(device.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (handle_ == INVALID_HANDLE_VALUE)
        throw std::runtime_error("SerialPeer: cannot open " + portName + " (error " + std::to_string(GetLastError()) + ")");
    DCB dcb{};
    dcb.DCBlength = sizeof(dcb);
    if (GetCommState(handle_, &dcb)) {
        dcb.BaudRate = 115200;
        dcb.fBinary = TRUE;
        dcb.fParity = FALSE;
        dcb.ByteSize = 8;
        dcb.Parity = NOPARITY;
        dcb.StopBits = ONESTOPBIT;
        dcb.fOutxCtsFlow = dcb.fOutxDsrFlow = dcb.fOutX = dcb.fInX = FALSE;
        SetCommState(handle_, &dcb);
    }
    // A read returns what has come as soon as anything has, or nothing
    // after a short wait, so Read can watch its own deadline.
    COMMTIMEOUTS timeouts{};
    timeouts.ReadIntervalTimeout = MAXDWORD;
    timeouts.ReadTotalTimeoutMultiplier = MAXDWORD;
    timeouts.ReadTotalTimeoutConstant = 50;
    SetCommTimeouts(handle_, &timeouts);
}

SerialPeer::~SerialPeer()
{
    CloseHandle(handle_);
}

bool SerialPeer::Write(const std::string& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        DWORD written = 0;
        if (!WriteFile(handle_, bytes.data() + done, static_cast<DWORD>(bytes.size() - done), &written, nullptr) ||
            written == 0)
            return false;
        done += written;
    }
    return true;
}

std::string SerialPeer::Read(size_t count, DWORD timeoutMs)
{
    std::string result;
    DWORD start = GetTickCount();
    char buffer[4096];
    while (result.size() < count && GetTickCount() - start <= timeoutMs) {
        DWORD want = static_cast<DWORD>(std::min(count - result.size(), sizeof(buffer)));
        DWORD got = 0;
        if (!ReadFile(handle_, buffer, want, &got, nullptr))
            Sleep(10);
        result.append(buffer, got);
    }
    return result;
}

// ---- registry-only port -------------------------------------------------------

RegistryOnlyPort::RegistryOnlyPort(const std::wstring& deviceName, const std::wstring& portName)
    : deviceName_(deviceName)
{
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, nullptr, REG_OPTION_VOLATILE,
                        KEY_ALL_ACCESS, nullptr, &key_, nullptr) != ERROR_SUCCESS)
        throw std::runtime_error("RegistryOnlyPort: cannot open the serial-device map");
    DWORD bytes = static_cast<DWORD>((portName.size() + 1) * sizeof(wchar_t));
    if (RegSetValueExW(key_, deviceName_.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(portName.c_str()),
                       bytes) != ERROR_SUCCESS) {
        RegCloseKey(key_);
        throw std::runtime_error("RegistryOnlyPort: cannot enter the port");
    }
}

RegistryOnlyPort::~RegistryOnlyPort()
{
    Remove();
    RegCloseKey(key_);
}

void RegistryOnlyPort::Remove()
{
    RegDeleteValueW(key_, deviceName_.c_str());
}
