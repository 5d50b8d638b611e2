// What the serial terminal costs while the module streams: the real main
// window (skinned, as the program starts) receives a text stream over a
// virtual null-modem cable at 1x and 8x of 115,200 baud (11,520 and 92,160
// bytes/s, the latter the line rate of 921,600 baud), with the log in text
// form and in hex form, and once more in text form at 8x with the log's
// batching off. Each round takes the kinds in turn, the floor reader of a
// rate first. Measured round by round:
// - the process's CPU (the sender's and the probe's threads left out) over
//   the streaming window, beside two plain readers on the same port at the
//   same rate, pair by pair: the per-piece floor reader (a plain loop of
//   overlapped reads, woken for each piece the tty layer hands over) and the
//   gathering reader (a burst's first byte, then what has come one
//   gathering pause after the other, at the window's package boundaries);
// - the receiver's wake-ups a second over that window: those that took
//   bytes (the floor reader's completed reads, the port's notifications
//   with EV_RXCHAR) and all of its reading thread's (the floor reader's
//   completed reads again, the port's own count);
// - the user-interface thread's worst answer time over the whole phase: a
//   probe thread sends it a message every 10 ms and times the answer;
// - bytes counted (RX, which the window logs as it counts them) against
//   bytes sent, round by round and in sum.
// The far end writes 64-byte pieces (what a USB serial adapter hands over
// at a time). Run by hand under the Wine runner and a display:
//   tools/with-display build/wine-run build/tests/app/bench_main_form_terminal.exe [seconds] [rounds]
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "BenchClock.h"
#include "NotifyProbe.h"
#include "SerialBench.h"
#include "SerialPair.h"
#include "Unit1.h"

namespace {

constexpr double kBaseRate = 11520.0;  // 115,200 baud 8N1, bytes per second
constexpr std::size_t kPiece = 64;

// The module's text stream: numbered measurement lines.
class TextStream {
public:
    std::string Next(std::size_t n)
    {
        while (pending_.size() < n) {
            char line[80];
            std::snprintf(line, sizeof(line), "[%08u] T=%2u.%uC H=%2u%% V=3.%03u OK\r\n", count_, 20 + count_ % 7,
                          count_ % 10, 40 + count_ % 13, count_ % 1000);
            ++count_;
            pending_ += line;
        }
        std::string piece = pending_.substr(0, n);
        pending_.erase(0, n);
        return piece;
    }

private:
    std::string pending_;
    unsigned count_ = 0;
};

struct Phase {
    double cpuPercent = 0;
    double wakeups = 0;        // that took bytes, a second
    double threadWakeups = 0;  // all of the reading thread's, a second
    double worstAnswerMs = 0;
    unsigned long long sent = 0, counted = 0;
};

// Times how long the user-interface thread takes to answer a message.
class AnswerProbe {
public:
    explicit AnswerProbe(HWND window) : window_(window), started_(CreateEventW(nullptr, TRUE, FALSE, nullptr))
    {
        thread_ = std::thread([this] { Run(); });
        WaitForSingleObject(started_, INFINITE);
    }
    ~AnswerProbe()
    {
        Stop();
        CloseHandle(self_);
        CloseHandle(started_);
    }
    // Ends the probe; its figures are final then.
    void Stop()
    {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
    }
    double WorstMs() const { return worst_ * 1000.0; }
    // The probe thread's CPU so far, also while it runs.
    double Cpu() const { return ThreadCpu(self_); }

private:
    void Run()
    {
        DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &self_, 0, FALSE, DUPLICATE_SAME_ACCESS);
        SetEvent(started_);
        while (!stop_) {
            double start = Now();
            DWORD_PTR result = 0;
            SendMessageTimeoutW(window_, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &result);
            worst_ = std::max(worst_.load(), Now() - start);
            Sleep(10);
        }
    }

    HWND window_;
    HANDLE started_;
    HANDLE self_ = nullptr;
    std::atomic<bool> stop_{false};
    std::atomic<double> worst_{0};
    std::thread thread_;
};

// The far end of the cable.
class Sender {
public:
    explicit Sender(const std::string& port) : peer_(port) {}

    // Writes for seconds at ratio times 115,200 baud; returns the bytes sent.
    unsigned long long Run(double ratio, double seconds)
    {
        unsigned long long sent = 0;
        double start = Now();
        for (double elapsed = 0; elapsed < seconds; elapsed = Now() - start) {
            auto due = static_cast<unsigned long long>(ratio * kBaseRate * elapsed);
            if (due < sent + kPiece) {
                Sleep(1);
                continue;
            }
            while (sent + kPiece <= due && peer_.Write(text_.Next(kPiece)))
                sent += kPiece;
        }
        return sent;
    }

private:
    SerialPeer peer_;
    TextStream text_;
};

using Counter = std::function<unsigned long long()>;

// One phase: the sender streams while the caller's thread dispatches; the
// receiver is whoever holds port A (the window or a floor reader). CPU and
// wake-ups are taken over the streaming window alone (the sender's and the
// probe's threads left out): the wait for the last bytes afterwards would
// thin them out. The worst answer covers the whole phase.
Phase Stream(Sender& sender, HWND window, double ratio, double seconds, const Counter& counted, const Counter& wakeups,
             const Counter& threadWakeups)
{
    Phase phase;
    unsigned long long counted0 = counted();
    PumpWhile([&] {
        AnswerProbe probe(window);
        const double senderCpu0 = ThreadCpu(GetCurrentThread());
        const double cpu0 = ProcessCpu() - probe.Cpu() - senderCpu0;
        const unsigned long long wakeups0 = wakeups(), threadWakeups0 = threadWakeups();
        const double start = Now();
        phase.sent = sender.Run(ratio, seconds);
        const double streamed = Now() - start;
        const double cpu = ProcessCpu() - probe.Cpu() - ThreadCpu(GetCurrentThread()) - cpu0;
        phase.cpuPercent = 100.0 * cpu / streamed;
        phase.wakeups = static_cast<double>(wakeups() - wakeups0) / streamed;
        phase.threadWakeups = static_cast<double>(threadWakeups() - threadWakeups0) / streamed;
        for (double until = Now() + 3.0; counted() - counted0 < phase.sent && Now() < until;)
            Sleep(5);
        Sleep(200);
        probe.Stop();
        phase.worstAnswerMs = probe.WorstMs();
    });
    phase.counted = counted() - counted0;
    return phase;
}

}  // namespace

int main(int argc, char** argv)
{
    const double seconds = argc > 1 ? std::atof(argv[1]) : 15.0;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 3;
    SerialPair pair;
    Sender sender(pair.NameB());
    auto form = std::make_unique<TMainForm>(Application);
    form->Show();
    TamrikComm::TTamrikSerialPortList ports;
    ports._Build({AnsiString(pair.NameA().c_str())}, {});
    form->FillPortList(ports);
    form->ComboBoxPort->SetItemIndex(0);
    NotifyProbe readSide;
    readSide.Insert(form->KvCommDevice1->fGetPort()->OnCommNotify, EV_RXCHAR);

    struct Kind {
        const char* name;
        double ratio;
        // 0 per-piece reader, 1 window in text form, 2 window in hex form,
        // 3 gathering reader
        int receiver;
        // The log writes each turn of the message loop instead of once per
        // its update interval: what the batching saves.
        bool unbatched = false;
    };
    const Kind kinds[] = {{"floor reader 1x", 1, 0}, {"gathering 1x", 1, 3},   {"window text 1x", 1, 1},
                          {"window hex 1x", 1, 2},   {"floor reader 8x", 8, 0}, {"gathering 8x", 8, 3},
                          {"window text 8x", 8, 1},  {"window hex 8x", 8, 2},   {"text 8x unbatched", 8, 1, true}};
    // The gathering reader pauses as the window's port does at its package
    // interval.
    const DWORD gatherMs = TamrikComm::TSilenceRule::GatherMsFor(
        static_cast<std::uint32_t>(form->KvCommDevice1->fGetPackageInterval()));
    std::vector<std::vector<Phase>> results(std::size(kinds));
    for (int round = 0; round < rounds; ++round) {
        for (std::size_t k = 0; k < std::size(kinds); ++k) {
            const Kind& kind = kinds[k];
            Phase phase;
            if (kind.receiver == 0 || kind.receiver == 3) {
                std::atomic<unsigned long long> got{0}, reads{0};
                auto take = [&got, &reads](const unsigned char*, unsigned long n) {
                    got += n;
                    reads += n > 0;
                };
                std::unique_ptr<FloorReader> perPiece;
                std::unique_ptr<GatheringReader> gathering;
                if (kind.receiver == 0)
                    perPiece = std::make_unique<FloorReader>(pair.NameA(), take);
                else
                    gathering = std::make_unique<GatheringReader>(pair.NameA(), gatherMs, take);
                auto count = [&reads] { return reads.load(); };
                phase = Stream(sender, form->Handle(), kind.ratio, seconds, [&got] { return got.load(); }, count, count);
            } else {
                form->ButtonClearClick(nullptr);
                form->CheckBoxRxHex->SetChecked(kind.receiver == 2);
                form->redt1->SetUpdateInterval(kind.unbatched ? 0 : TMainForm::LogUpdateMs);
                form->ButtonOpenClick(nullptr);
                phase = Stream(
                    sender, form->Handle(), kind.ratio, seconds, [] { return static_cast<unsigned long long>(RxCount); },
                    [&readSide] { return static_cast<unsigned long long>(readSide.count.load()); },
                    [&form] { return static_cast<unsigned long long>(form->KvCommDevice1->fGetPort()->fGetReadWakeups()); });
                form->ButtonOpenClick(nullptr);
            }
            results[k].push_back(phase);
            std::printf("round %d  %-18s cpu %5.1f%%  wake-ups %4.0f/s with bytes, %4.0f/s in all  worst answer %6.1f ms  sent "
                        "%9llu  counted %9llu\n",
                        round + 1, kind.name, phase.cpuPercent, phase.wakeups, phase.threadWakeups, phase.worstAnswerMs,
                        phase.sent, phase.counted);
            std::fflush(stdout);
        }
    }
    std::printf("medians of %d rounds of %.0f s:\n", rounds, seconds);
    for (std::size_t k = 0; k < std::size(kinds); ++k) {
        std::vector<double> cpu, answer, wakeups, threadWakeups;
        unsigned long long sent = 0, counted = 0;
        for (const Phase& p : results[k]) {
            cpu.push_back(p.cpuPercent);
            answer.push_back(p.worstAnswerMs);
            wakeups.push_back(p.wakeups);
            threadWakeups.push_back(p.threadWakeups);
            sent += p.sent;
            counted += p.counted;
        }
        // Pair by pair against both plain readers of the same rate and round.
        std::size_t floor = kinds[k].ratio == 1 ? 0 : 4;
        std::vector<double> ratios, gatheringRatios;
        for (std::size_t r = 0; r < results[k].size(); ++r) {
            ratios.push_back(results[k][r].cpuPercent / std::max(0.01, results[floor][r].cpuPercent));
            gatheringRatios.push_back(results[k][r].cpuPercent / std::max(0.01, results[floor + 1][r].cpuPercent));
        }
        std::printf("  %-18s cpu %5.1f%%  (%.2fx the per-piece reader, round by round: %.2f-%.2fx; %.2fx the gathering "
                    "reader: %.2f-%.2fx)  wake-ups %4.0f/s with bytes, %4.0f/s in all  worst answer %6.1f ms (at most "
                    "%.1f)  counted %llu of %llu sent\n",
                    kinds[k].name, Median(cpu), Median(ratios), *std::min_element(ratios.begin(), ratios.end()),
                    *std::max_element(ratios.begin(), ratios.end()), Median(gatheringRatios),
                    *std::min_element(gatheringRatios.begin(), gatheringRatios.end()),
                    *std::max_element(gatheringRatios.begin(), gatheringRatios.end()), Median(wakeups),
                    Median(threadWakeups), Median(answer), *std::max_element(answer.begin(), answer.end()), counted, sent);
    }
    form.reset();
    return 0;
}
