// Cost, throughput and latency of the device's silence packages over a
// virtual null-modem cable. The far end writes a numbered byte stream in
// pieces of 64 bytes (what a USB serial adapter hands over at a time), paced
// at the module's fastest line rate (921,600 baud 8N1 = 92,160 bytes/s).
// Measured in one run:
// - CPU of the process (the sender's thread excluded) over the streaming
//   window, in pairs of rounds taken in turn: a floor reader (a plain Win32
//   loop that blocks in an overlapped ReadFile on the same port), then the
//   device, then the floor reader again, ...; each pair gives a ratio, and
//   each round the receiver's wake-ups a second: those that took bytes (the
//   floor reader's completed reads, the port's notifications with
//   EV_RXCHAR) and all of its reading thread's (the floor reader's
//   completed reads again, the port's own count);
// - CPU with the device open and idle;
// - loss at 1.25x to 16x the line rate, then unpaced;
// - the time from the last byte written to OnPackage for single bursts,
//   beside how late a plain wait of one package interval wakes in this
//   process meanwhile.
// The device receives in package mode on this (the user-interface) thread.
// Run by hand under the Wine runner:
//   tools/with-display build/wine-run build/tests/serial/bench_serial_device.exe [seconds] [pairs]
#include "KvCommDevice.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "BenchClock.h"
#include "NotifyProbe.h"
#include "SerialBench.h"
#include "SerialPair.h"

using namespace TamrikComm;

namespace {

constexpr double kLineRate = 92160.0;  // bytes per second
constexpr int kInterval = 50;          // PackageInterval, ms
constexpr std::uint64_t kPiece = 64;   // bytes per write of the far end

unsigned char PatternByte(std::uint64_t k)
{
    return static_cast<unsigned char>(k % 251);
}

// Whoever receives (the device or the floor reader) checks the stream here.
struct Stream {
    std::atomic<std::uint64_t> received{0};
    std::atomic<std::uint64_t> mismatches{0};
    std::atomic<std::uint64_t> packages{0};
    std::atomic<double> lastPackageAt{0};
    std::uint64_t expected = 0;

    void Take(const unsigned char* bytes, std::uint64_t n)
    {
        for (std::uint64_t i = 0; i < n; ++i)
            if (bytes[i] != PatternByte(expected++))
                ++mismatches;
        received += n;
    }
};

// What the user-interface thread takes from the device.
struct Receiver : TObject {
    Stream* stream = nullptr;
    TKvCommDevice* device = nullptr;
    std::vector<unsigned char> buffer = std::vector<unsigned char>(8192);

    void OnPackage(TObject*, int type)
    {
        if (!(type & 1))
            return;
        double now = Now();
        for (;;) {
            long n = device->Read(buffer.data(), static_cast<long>(buffer.size()));
            if (n <= 0)
                break;
            stream->Take(buffer.data(), static_cast<std::uint64_t>(n));
            stream->lastPackageAt = now;
            ++stream->packages;
        }
    }
};

struct PhaseResult {
    std::string name;
    double ratio;  // 0 for unpaced
    double seconds;
    std::uint64_t sent, received, mismatches;
    double cpu;  // of the process without the sender, over the streaming window
    double senderCpu;  // near the window: the sender, not the cable, set the pace
    double wakeups;        // the receiver's that took bytes, a second over the window
    double threadWakeups;  // all of the receiving thread's, a second
};

using Counter = std::function<std::uint64_t()>;

// The far end of the cable. Each phase runs on a thread other than the
// user-interface thread; the CPU of the thread that runs it is left out.
class Sender {
public:
    explicit Sender(const std::string& port) : peer_(port) {}

    // Writes for seconds at ratio times the line rate (0: as fast as the
    // cable takes it), then waits up to 2 s for the stream's last bytes.
    // CPU and wake-ups (read from the counters) are taken over the writing
    // alone: a wait for the last bytes would thin them out.
    PhaseResult Run(const std::string& name, double ratio, double seconds, Stream& stream,
                    const Counter& wakeups = [] { return std::uint64_t{0}; },
                    const Counter& threadWakeups = [] { return std::uint64_t{0}; })
    {
        stream.expected = sent_;
        std::uint64_t received0 = stream.received, mismatches0 = stream.mismatches, sent0 = sent_;
        std::uint64_t wakeups0 = wakeups(), threadWakeups0 = threadWakeups();
        double senderCpu0 = ThreadCpu(GetCurrentThread());
        double cpu0 = ProcessCpu() - senderCpu0;
        double start = Now();
        for (;;) {
            double elapsed = Now() - start;
            if (elapsed >= seconds)
                break;
            std::uint64_t due = ratio > 0 ? static_cast<std::uint64_t>(ratio * kLineRate * elapsed) : sent_ - sent0 + kPiece;
            if (due < sent_ - sent0 + kPiece) {
                Sleep(1);
                continue;
            }
            while (sent_ - sent0 + kPiece <= due)
                Write(kPiece);
        }
        double took = Now() - start;
        double senderCpu = ThreadCpu(GetCurrentThread()) - senderCpu0;
        double cpu = ProcessCpu() - ThreadCpu(GetCurrentThread()) - cpu0;
        double woke = static_cast<double>(wakeups() - wakeups0) / took;
        double threadWoke = static_cast<double>(threadWakeups() - threadWakeups0) / took;
        std::uint64_t goal = received0 + (sent_ - sent0);
        for (double waitUntil = Now() + 2.0; stream.received < goal && Now() < waitUntil;)
            Sleep(5);
        Sleep(4 * kInterval);
        return {name, ratio, took, sent_ - sent0, stream.received - received0, stream.mismatches - mismatches0, cpu,
                senderCpu, woke, threadWoke};
    }

    // The process's CPU without the sender over seconds of silence.
    double IdleCpu(double seconds)
    {
        double cpu0 = ProcessCpu() - ThreadCpu(GetCurrentThread());
        Sleep(static_cast<DWORD>(seconds * 1000));
        return ProcessCpu() - ThreadCpu(GetCurrentThread()) - cpu0;
    }

    // One burst of size bytes per 3 intervals; each becomes one package.
    // For each: when the read thread had taken its bytes, when the timer
    // thread closed the package, when OnPackage ran, from the write.
    struct Latency {
        std::vector<double> taken, closed, delivered;
        std::vector<double> silence;  // from the bytes taken to the package closed
    };
    Latency Latencies(int bursts, std::uint64_t size, Stream& stream, const NotifyProbe& taken, const NotifyProbe& closed)
    {
        stream.expected = sent_;
        Latency result;
        for (int i = 0; i < bursts; ++i) {
            std::uint64_t packages0 = stream.packages;
            Write(size);
            double sentAt = Now();
            double deadline = sentAt + 1.0;
            while (stream.packages == packages0 && Now() < deadline)
                Sleep(1);
            if (stream.packages != packages0) {
                result.taken.push_back(taken.lastAt - sentAt);
                result.closed.push_back(closed.lastAt - sentAt);
                result.delivered.push_back(stream.lastPackageAt - sentAt);
                result.silence.push_back(closed.lastAt - taken.lastAt);
            }
            Sleep(3 * kInterval);
        }
        for (auto* v : {&result.taken, &result.closed, &result.delivered, &result.silence})
            std::sort(v->begin(), v->end());
        return result;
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
    std::uint64_t sent_ = 0;
};

// How late a plain wait of one package interval wakes, until stopped.
std::vector<double> PlainWaitLateness(const std::atomic<bool>& stop)
{
    HANDLE never = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::vector<double> lateness;
    while (!stop) {
        double start = Now();
        WaitForSingleObject(never, kInterval);
        lateness.push_back(Now() - start - kInterval / 1000.0);
    }
    CloseHandle(never);
    std::sort(lateness.begin(), lateness.end());
    return lateness;
}

double CpuPercent(const PhaseResult& r)
{
    return 100.0 * r.cpu / r.seconds;
}

void PrintPhase(const PhaseResult& r)
{
    double rate = r.sent / r.seconds;
    std::printf("%-26s %6.2fx  %5.1f s  sent %9llu  received %9llu  lost %7lld  in order %-3s  cpu %.2f s (%.1f%%)"
                "  sender %.0f%%\n",
                r.name.c_str(), rate / kLineRate, r.seconds, static_cast<unsigned long long>(r.sent),
                static_cast<unsigned long long>(r.received), static_cast<long long>(r.sent) - static_cast<long long>(r.received),
                r.mismatches == 0 ? "yes" : "no", r.cpu, CpuPercent(r), 100.0 * r.senderCpu / r.seconds);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv)
{
    // Pairs of line-rate rounds of 10 s unless the arguments say otherwise.
    const double lineRateSeconds = argc > 1 ? std::atof(argv[1]) : 10.0;
    const int pairs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    SerialPair pair;
    Stream stream;
    Sender sender(pair.NameB());

    // Made before the device, so that they outlive its notifications.
    NotifyProbe taken, closed;
    TKvCommDevice device(nullptr);
    Receiver receiver;
    receiver.stream = &stream;
    receiver.device = &device;
    device.fSetPortParams((pair.NameA() + ",921600,N,8,1").c_str());
    device.fSetPackageInterval(kInterval);
    device.fSetUsePackage(true);
    device.OnPackage = TCommNotifyEvent(&receiver, &Receiver::OnPackage);
    taken.Insert(device.fGetPort()->OnCommNotify, EV_RXCHAR);
    closed.Insert(device.fGetPackage()->OnPackage, 1);

    // The floor reader and the device take the port in turns.
    std::vector<PhaseResult> floors, devices;
    std::vector<double> ratios;
    for (int p = 0; p < pairs; ++p) {
        {
            std::atomic<std::uint64_t> reads{0};
            FloorReader reader(pair.NameA(), [&stream, &reads](const unsigned char* bytes, unsigned long n) {
                if (n > 0)
                    ++reads;
                stream.Take(bytes, n);
            });
            PumpWhile([&] {
                auto count = [&reads] { return reads.load(); };
                floors.push_back(sender.Run("floor reader, line rate", 1.0, lineRateSeconds, stream, count, count));
            });
        }
        PrintPhase(floors.back());
        device.fSetActive(true);
        PumpWhile([&] {
            devices.push_back(sender.Run(
                "device, line rate", 1.0, lineRateSeconds, stream, [&taken] { return taken.count.load(); },
                [&device] { return static_cast<std::uint64_t>(device.fGetPort()->fGetReadWakeups()); }));
        });
        device.fSetActive(false);
        PrintPhase(devices.back());
        ratios.push_back(CpuPercent(devices.back()) / std::max(0.01, CpuPercent(floors.back())));
        std::printf("pair %d: device %.1f%% / floor reader %.1f%% = %.2fx; wake-ups with bytes %.0f/s and %.0f/s, "
                    "of the reading thread %.0f/s and %.0f/s\n",
                    p + 1, CpuPercent(devices.back()), CpuPercent(floors.back()), ratios.back(), devices.back().wakeups,
                    floors.back().wakeups, devices.back().threadWakeups, floors.back().threadWakeups);
        std::fflush(stdout);
    }

    device.fSetActive(true);
    std::vector<PhaseResult> results;
    const double idleSeconds = 10.0;
    double idleCpu = 0;
    Sender::Latency latency;
    std::vector<double> lateness;
    PumpWhile([&] {
        idleCpu = sender.IdleCpu(idleSeconds);
        std::printf("device open and idle: cpu %.3f s in %.0f s (%.2f%%)\n", idleCpu, idleSeconds, 100.0 * idleCpu / idleSeconds);
        std::fflush(stdout);
        static const double kSteps[] = {1.25, 1.5, 2.0, 3.0, 4.0, 6.0, 8.0, 12.0, 16.0};
        for (double ratio : kSteps) {
            results.push_back(sender.Run("device, paced, 5 s", ratio, 5.0, stream));
            PrintPhase(results.back());
        }
        results.push_back(sender.Run("device, unpaced, 5 s", 0, 5.0, stream));
        PrintPhase(results.back());

        std::atomic<bool> stop{false};
        std::thread waits([&] { lateness = PlainWaitLateness(stop); });
        latency = sender.Latencies(200, 64, stream, taken, closed);
        stop = true;
        waits.join();
    });
    device.fSetActive(false);

    double best = 0;
    for (const std::vector<PhaseResult>* phases : {&devices, &results})
        for (const PhaseResult& r : *phases)
            if (r.ratio > 0 && r.sent == r.received && r.mismatches == 0)
                best = std::max(best, r.sent / r.seconds / kLineRate);
    auto medianOf = [](const std::vector<PhaseResult>& phases, double (*figure)(const PhaseResult&)) {
        std::vector<double> values;
        for (const PhaseResult& r : phases)
            values.push_back(figure(r));
        return Median(values);
    };
    auto wakeupsOf = [](const PhaseResult& r) { return r.wakeups; };
    auto threadWakeupsOf = [](const PhaseResult& r) { return r.threadWakeups; };
    std::printf("at line rate, medians of %d pairs of %.0f s: cpu device %.1f%%, floor reader %.1f%%, device/floor %.2fx "
                "(pair by pair, %.2f-%.2fx); wake-ups with bytes %.0f/s and %.0f/s, of the reading thread %.0f/s and %.0f/s\n",
                pairs, lineRateSeconds, medianOf(devices, CpuPercent), medianOf(floors, CpuPercent), Median(ratios),
                *std::min_element(ratios.begin(), ratios.end()), *std::max_element(ratios.begin(), ratios.end()),
                medianOf(devices, wakeupsOf), medianOf(floors, wakeupsOf), medianOf(devices, threadWakeupsOf),
                medianOf(floors, threadWakeupsOf));
    std::printf("open and idle: device %.2f%%\n", 100.0 * idleCpu / idleSeconds);
    std::printf("highest paced rate without loss: %.2f x line rate\n", best);
    const std::vector<double>& delivered = latency.delivered;
    if (!delivered.empty() && !lateness.empty()) {
        auto line = [](const char* what, const std::vector<double>& v) {
            std::printf("  %-44s median %6.1f ms, p99 %6.1f ms, max %6.1f ms\n", what, 1000.0 * At(v, 0.5),
                        1000.0 * At(v, 0.99), 1000.0 * v.back());
        };
        std::printf("package latency from the last byte written, %zu bursts of 64 bytes, PackageInterval %d ms:\n",
                    delivered.size(), kInterval);
        line("bytes taken by the read thread", latency.taken);
        line("package closed on the timer thread", latency.closed);
        line("OnPackage on the user-interface thread", delivered);
        line("(package closed after its bytes were taken)", latency.silence);
        std::printf("a plain %d ms wait in this process meanwhile, %zu waits:\n", kInterval, lateness.size());
        line("woke late by", lateness);
        std::printf("p99 - (interval + plain wait p99 lateness): package latency %.1f ms, package closed after its bytes "
                    "were taken %.1f ms\n",
                    1000.0 * (At(delivered, 0.99) - At(lateness, 0.99)) - kInterval,
                    1000.0 * (At(latency.silence, 0.99) - At(lateness, 0.99)) - kInterval);
    }
    return 0;
}
