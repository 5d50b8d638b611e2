// Throughput and latency of the device's silence packages over a virtual
// null-modem cable. The far end writes a numbered byte stream, paced at the
// module's fastest line rate (921,600 baud 8N1 = 92,160 bytes/s), then at
// rising multiples of it, then unpaced; the device receives in package mode
// on this (the user-interface) thread. Last, single bursts measure the time
// from the last byte written to OnPackage. Run by hand under the Wine runner.
#include "KvCommDevice.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "SerialPair.h"

using namespace TamrikComm;

namespace {

constexpr double kLineRate = 92160.0;  // bytes per second
constexpr int kInterval = 50;          // PackageInterval, ms

double Now()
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

double CpuSeconds(HANDLE thread)
{
    FILETIME created, exited, kernel, user;
    auto seconds = [](const FILETIME& f) {
        return (static_cast<double>(f.dwHighDateTime) * 4294967296.0 + f.dwLowDateTime) / 1e7;
    };
    if (thread) {
        GetThreadTimes(thread, &created, &exited, &kernel, &user);
    } else {
        GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    }
    return seconds(kernel) + seconds(user);
}

unsigned char PatternByte(std::uint64_t k)
{
    return static_cast<unsigned char>(k % 251);
}

// What the user-interface thread has taken from the device.
struct Receiver : TObject {
    std::atomic<std::uint64_t> received{0};
    std::atomic<std::uint64_t> mismatches{0};
    std::atomic<std::uint64_t> packages{0};
    std::atomic<std::uint64_t> phase{0};
    std::atomic<std::uint64_t> phaseBase{0};
    std::atomic<double> lastPackageAt{0};
    std::uint64_t seenPhase = 0;
    std::uint64_t expected = 0;
    std::vector<unsigned char> buffer = std::vector<unsigned char>(8192);
    TKvCommDevice* device = nullptr;

    void OnPackage(TObject*, int type)
    {
        if (!(type & 1))
            return;
        double now = Now();
        if (phase != seenPhase) {
            seenPhase = phase;
            expected = phaseBase;
        }
        for (;;) {
            long n = device->Read(buffer.data(), static_cast<long>(buffer.size()));
            if (n <= 0)
                break;
            for (long i = 0; i < n; ++i)
                if (buffer[i] != PatternByte(expected++))
                    ++mismatches;
            received += static_cast<std::uint64_t>(n);
            lastPackageAt = now;
            ++packages;
        }
    }
};

struct PhaseResult {
    const char* name;
    double ratio;  // 0 for unpaced
    double seconds;
    std::uint64_t sent, received, mismatches;
    double cpuDevice;
};

class Sender {
public:
    Sender(const std::string& port, Receiver& receiver) : peer_(port), receiver_(receiver) {}

    // Writes for seconds at ratio times the line rate (0: as fast as the
    // cable takes it), then waits for the last package to close.
    PhaseResult Run(const char* name, double ratio, double seconds)
    {
        std::uint64_t received0 = receiver_.received, mismatches0 = receiver_.mismatches, sent0 = sent_;
        receiver_.phaseBase = sent_;
        ++receiver_.phase;
        double cpu0 = CpuSeconds(nullptr) - CpuSeconds(GetCurrentThread());
        double start = Now();
        for (;;) {
            double elapsed = Now() - start;
            if (elapsed >= seconds)
                break;
            std::uint64_t due = ratio > 0 ? static_cast<std::uint64_t>(ratio * kLineRate * elapsed) : sent_ - sent0 + 4096;
            std::uint64_t n = std::min<std::uint64_t>(due - std::min(due, sent_ - sent0), 65536);
            if (n == 0) {
                Sleep(1);
                continue;
            }
            Write(n);
        }
        double took = Now() - start;
        Sleep(4 * kInterval + 200);
        double cpu = CpuSeconds(nullptr) - CpuSeconds(GetCurrentThread()) - cpu0;
        return {name, ratio, took, sent_ - sent0, receiver_.received - received0, receiver_.mismatches - mismatches0, cpu};
    }

    // One burst per 3 intervals; each becomes one package.
    std::vector<double> Latencies(int bursts, int size)
    {
        receiver_.phaseBase = sent_;
        ++receiver_.phase;
        std::vector<double> latencies;
        for (int i = 0; i < bursts; ++i) {
            std::uint64_t packages0 = receiver_.packages;
            Write(static_cast<std::uint64_t>(size));
            double sentAt = Now();
            double deadline = sentAt + 1.0;
            while (receiver_.packages == packages0 && Now() < deadline)
                Sleep(1);
            if (receiver_.packages != packages0)
                latencies.push_back(receiver_.lastPackageAt - sentAt);
            Sleep(3 * kInterval);
        }
        return latencies;
    }

private:
    void Write(std::uint64_t n)
    {
        std::string chunk(static_cast<std::size_t>(n), '\0');
        for (std::uint64_t i = 0; i < n; ++i)
            chunk[static_cast<std::size_t>(i)] = static_cast<char>(PatternByte(sent_ + i));
        if (peer_.Write(chunk))
            sent_ += n;
    }

    SerialPeer peer_;
    Receiver& receiver_;
    std::uint64_t sent_ = 0;
};

void PrintPhase(const PhaseResult& r)
{
    double rate = r.sent / r.seconds;
    std::printf("%-22s %6.2fx  %7.1f s  sent %10llu  received %10llu  lost %8lld  in order %-3s  %9.0f B/s  cpu %.2f s (%.1f%%)\n",
                r.name, rate / kLineRate, r.seconds, static_cast<unsigned long long>(r.sent),
                static_cast<unsigned long long>(r.received), static_cast<long long>(r.sent) - static_cast<long long>(r.received),
                r.mismatches == 0 ? "yes" : "no", rate, r.cpuDevice, 100.0 * r.cpuDevice / r.seconds);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv)
{
    // The line-rate phase lasts 30 s unless the first argument says otherwise.
    double lineRateSeconds = argc > 1 ? std::atof(argv[1]) : 30.0;
    SerialPair pair;
    TKvCommDevice device(nullptr);
    Receiver receiver;
    receiver.device = &device;
    device.fSetPortParams((pair.NameA() + ",921600,N,8,1").c_str());
    device.fSetPackageInterval(kInterval);
    device.fSetUsePackage(true);
    device.OnPackage = TCommNotifyEvent(&receiver, &Receiver::OnPackage);
    device.fSetActive(true);

    std::atomic<bool> done{false};
    std::vector<PhaseResult> results;
    std::vector<double> latencies;
    std::thread sender([&] {
        Sender s(pair.NameB(), receiver);
        results.push_back(s.Run("paced at line rate", 1.0, lineRateSeconds));
        PrintPhase(results.back());
        static const double kSteps[] = {1.25, 1.5, 2.0, 3.0, 4.0, 6.0, 8.0, 12.0, 16.0};
        for (double ratio : kSteps) {
            results.push_back(s.Run("paced, 5 s", ratio, 5.0));
            PrintPhase(results.back());
            if (results.back().sent != results.back().received || results.back().mismatches)
                break;
        }
        results.push_back(s.Run("unpaced, 5 s", 0, 5.0));
        PrintPhase(results.back());
        latencies = s.Latencies(200, 64);
        done = true;
    });

    while (!done) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    }
    sender.join();
    device.fSetActive(false);

    double best = 0;
    for (const PhaseResult& r : results)
        if (r.ratio > 0 && r.sent == r.received && r.mismatches == 0)
            best = std::max(best, r.sent / r.seconds / kLineRate);
    std::printf("highest paced rate without loss: %.2f x line rate\n", best);
    std::sort(latencies.begin(), latencies.end());
    if (!latencies.empty()) {
        auto at = [&](double q) { return 1000.0 * latencies[std::min(latencies.size() - 1, static_cast<std::size_t>(q * latencies.size()))]; };
        std::printf("package latency (last byte written -> OnPackage), %zu bursts of 64 bytes, PackageInterval %d ms: "
                    "median %.1f ms, p99 %.1f ms, max %.1f ms\n",
                    latencies.size(), kInterval, at(0.5), at(0.99), 1000.0 * latencies.back());
    }
    return 0;
}
