// The package layer of the serial library: cuts the byte stream of one port
// into packages (head/tail frames with escapes, or silences on the line) and
// frames outgoing packages for the port's write ring.
//
// Threads:
// - TFrameDecoder, EncodeFrame and TCommPackageQueue's Clear/SetQueue are
//   plain logic for one thread. A TCommPackageQueue's In and Out may run on
//   two threads at once (one producer, one consumer).
// - TCommPackage: the constructor, the destructor, the setters, ReadPackage,
//   WritePackage, the purges and Command run on the caller's thread (the
//   user-interface thread in the program). Received bytes are taken from
//   the port and the sender runs on the port's read thread (through the
//   port's OnCommNotify); silence packages are ended on the layer's own
//   timer thread; OnPackage is called on whichever of these found the event.
//   Destroy the layer only while its port is closed.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Classes.h"
#include "TamrikComm.h"

namespace TamrikComm {

enum TCommPackageType : unsigned char {
    cptCompatiblePkg = 0,
    cptFrameHeadTail = 1,
    cptFrameTimeout = 2,
};

// One package as a queue slot holds it: the data length, then the data.
#pragma pack(push, 1)
struct TCommPackageHead {
    std::uint32_t size;
    unsigned char data[1];  // PkgSz bytes in a slot
};
#pragma pack(pop)

constexpr std::uint32_t kPackageHeadSize = sizeof(std::uint32_t);

// The marks of a head/tail frame.
struct TFrameMarks {
    unsigned char Head = 0xEB;
    unsigned char Tail = 0xEE;
    unsigned char Ctrl = 0xEC;
};

// Frames data: the head mark, every byte equal to a mark preceded by the
// escape mark, the tail mark; both marks twice when doubleMarks. Writes at
// most 2 * n + 4 bytes to out and returns how many.
std::size_t EncodeFrame(const unsigned char* data, std::size_t n, const TFrameMarks& marks, bool doubleMarks,
                        unsigned char* out);

// The receiving side of head/tail frames: a head mark (not escaped) starts
// a frame anew, a tail mark ends it, an escape mark makes the next byte
// plain data. Bytes outside a frame are ignored; bytes past maxSize of an
// overlong frame are dropped and the frame still ends at its tail.
class TFrameDecoder {
public:
    using TPackageSink = std::function<void(const unsigned char* data, std::uint32_t size)>;

    explicit TFrameDecoder(std::uint32_t maxSize) : buffer_(maxSize) {}
    void Reset();
    // Keeps the current state; only for a decoder that was reset.
    void SetMaxSize(std::uint32_t maxSize) { buffer_.assign(maxSize, 0); length_ = 0; }
    void Feed(const unsigned char* bytes, std::size_t n, const TFrameMarks& marks, const TPackageSink& sink);
    bool InFrame() const { return inFrame_; }

private:
    std::vector<unsigned char> buffer_;
    std::uint32_t length_ = 0;
    bool inFrame_ = false;
    bool escape_ = false;
};

// When a silence package ends: the layer's decision, apart from its
// threads and clock. Times are microseconds of one steady clock; bytes are
// stamped when the layer takes them, which is at most one gathering pause
// (the port's pause between looks, at most half the interval) after they
// came. So with the cut at one and a half intervals, a gap shorter than
// one interval never ends a package and a gap of two or more always does.
struct TSilenceRule {
    std::uint64_t intervalUs;

    // The gathering pause that the port may take for an interval: half of it.
    static DWORD GatherMsFor(std::uint32_t intervalMs) { return intervalMs / 2; }

    // Bytes taken at now after the open package's last ones, taken at last:
    // they begin a new package (the open one ends first).
    bool CutBefore(bool open, std::uint64_t lastUs, std::uint64_t nowUs) const
    {
        return open && nowUs - lastUs >= intervalUs + intervalUs / 2;
    }
    // The open package ends when the port has seen the line quiet for one
    // interval after its last bytes (quietUntil: the port's
    // fGetQuietUntilUs, asked before the ring was found empty).
    bool Ends(bool open, std::uint64_t lastUs, std::uint64_t quietUntilUs) const
    {
        return open && quietUntilUs >= lastUs + intervalUs;
    }
    // How long the timer waits before it asks again: until one interval
    // after the last bytes, and then until the port's next look.
    DWORD WaitMs(bool open, std::uint64_t lastUs, std::uint64_t nowUs, std::uint64_t quietUntilUs, DWORD gatherMs) const;
};

// A ring of fixed-size slots with one slot always kept free.
class TCommPackageQueue {
public:
    TCommPackageQueue(std::uint32_t slots, std::uint32_t slotSize);
    virtual ~TCommPackageQueue() = default;
    TCommPackageQueue(const TCommPackageQueue&) = delete;
    TCommPackageQueue& operator=(const TCommPackageQueue&) = delete;

    // Discards the contents; at least 2 slots of at least 32 bytes. The
    // queue is invalid (every transfer fails) when the storage cannot be had.
    void SetQueue(std::uint32_t slots, std::uint32_t slotSize);
    void fSetQSize(std::uint32_t slots) { SetQueue(slots, slotSize_); }
    void fSetPkgSz(std::uint32_t slotSize) { SetQueue(slots_, slotSize); }
    void Clear();
    void fRemoveQueue();
    bool fIsValid() const { return buffer_ != nullptr; }
    std::uint32_t fGetCount() const;
    std::uint32_t fGetRemain() const;
    std::uint32_t fGetQSize() const { return slots_; }
    std::uint32_t fGetSlotSize() const { return slotSize_; }

    // Producer: copies one whole slot (slot size bytes) from slot.
    bool In(const void* slot);
    // Producer: a package of size data bytes (size at most slot size - 4).
    bool In(const void* data, std::uint32_t size);
    // Consumer: copies the oldest slot out whole and removes it.
    bool Out(void* slot);
    // Copies the package i places after the oldest, leaving it queued.
    bool Read(void* slot, std::uint32_t i) const;
    // Consumer: the oldest slot in place, or null when there is none.
    const TCommPackageHead* Peek() const;
    // Consumer: removes the oldest slot.
    void Drop();

private:
    unsigned char* Slot(std::uint32_t i) const { return buffer_.get() + std::size_t(i) * slotSize_; }

    std::unique_ptr<unsigned char[]> buffer_;
    std::atomic<std::uint32_t> head_{0};
    std::atomic<std::uint32_t> tail_{0};
    std::uint32_t slots_ = 2;
    std::uint32_t slotSize_ = 32;
};

class TCommPackage : public TObject {
    PLATFORM_CLASS(TCommPackage, TObject)
public:
    static constexpr unsigned char DefaultFrameHead = 0xEB;
    static constexpr unsigned char DefaultFrameTail = 0xEE;
    static constexpr unsigned char DefaultFrameCtrl = 0xEC;
    // Bounds that keep slot and frame sizes far from 32-bit wrap.
    static constexpr std::uint32_t MaxPkgSz = 16u << 20;
    static constexpr std::uint32_t MaxQSize = 65536;

    // Takes over port's OnCommNotify and calls the previous holder after
    // its own work; starts the timer thread.
    explicit TCommPackage(TTamrikComm* port);
    // Gives the port its previous OnCommNotify back and stops the timer.
    ~TCommPackage() override;
    TCommPackage(const TCommPackage&) = delete;
    TCommPackage& operator=(const TCommPackage&) = delete;

    // cptCompatiblePkg: copies the oldest slot (length word and data) into
    // buffer, at most size bytes, and returns 1. Other types: size 0 or a
    // null buffer peek at the oldest package's length; else the oldest
    // package is taken, min(length, size) bytes copied and their count
    // returned. 0 when nothing waits. Packages received before the layer
    // was switched off stay readable until it is switched on again or
    // PurgeRead empties the queue.
    virtual unsigned long ReadPackage(void* buffer, unsigned long size);
    // cptCompatiblePkg: data is a slot record of size bytes; returns 1.
    // Other types: queues the first min(size, PkgSz) bytes and returns that
    // count. 0 when inactive, on empty input or a full queue.
    virtual unsigned long WritePackage(const void* data, unsigned long size);
    // Empties the read queue, and the port's read ring while active.
    virtual void PurgeRead();
    virtual void PurgeWrite();
    virtual void CallNotify(int NotifyType);

    // The port's Command as the write ring's one producer at a time: the
    // sender writes there too, from the read thread. While the layer is
    // active, a command that comes while a frame is handed over in pieces,
    // or that does not fit the ring whole, is held and handed over as the
    // ring empties, before the next package: it never lands inside a
    // frame. Returns the bytes taken (queued or held); fewer only when even
    // the whole ring could not hold them.
    long Command(const char* text);

    bool fGetActive() const { return active_; }
    // Switched on, the layer starts with empty queues. Switched off, it
    // hands over what it has received: whole frames waiting in the port's
    // read ring, and the silence package being received, ended there as a
    // silence would end it; OnPackage then hears EV_RXCHAR, on the
    // caller's thread, as the last thing the call does (the listener may
    // free the layer's owner). The setters of QSize, PkgSz and PkgType
    // switch an active layer off and on without a hand-over: the
    // packages queued and the one being received are dropped.
    void fSetActive(bool active);
    std::uint32_t fGetQSize() const { return qSize_; }
    void fSetQSize(std::uint32_t n);
    std::uint32_t fGetPkgSz() const { return pkgSz_; }
    void fSetPkgSz(std::uint32_t n);
    TCommPackageType fGetPkgType() const { return pkgType_; }
    void fSetPkgType(TCommPackageType type);
    std::uint32_t fGetPkgInterval() const { return interval_; }
    void fSetPkgInterval(std::uint32_t ms);
    bool fGetDblFrameMark() const { return doubleFrameMark_; }
    void fSetDblFrameMark(bool on) { doubleFrameMark_ = on; }
    // Bytes of a cptCompatiblePkg record: the length word and PkgSz bytes.
    std::uint32_t fGetRecordSize() const { return pkgSz_ + kPackageHeadSize; }
    TCommPackageQueue& fGetReadQueue() { return readQueue_; }
    TCommPackageQueue& fGetWriteQueue() { return writeQueue_; }
    TTamrikComm* fGetPort() const { return port_; }

    // Written by the caller's thread while the layer is inactive; read by
    // the workers.
    std::atomic<unsigned char> FrameHead{DefaultFrameHead};
    std::atomic<unsigned char> FrameTail{DefaultFrameTail};
    std::atomic<unsigned char> FrameCtrl{DefaultFrameCtrl};

    TCommNotifyEvent OnPackage;

private:
    static unsigned __stdcall TimerThreadEntry(void* self);
    void TimerThread();
    void fNewCommNotify(TObject* Sender, int mask);
    TFrameMarks Marks() const { return {FrameHead, FrameTail, FrameCtrl}; }
    bool _ReadHeadTailPackage();
    bool _ReadTimeoutPackage(int& notify);
    TSilenceRule Rule() const { return {std::uint64_t(interval_) * 1000}; }
    void TellPortTheGathering();
    void CloseTimeoutPackage(int& notify);
    int DrainTimeoutPackage(bool timerPass);
    DWORD TimerWait();
    void _WritePackage();
    bool SendStep();
    bool HandOverHeldCommands();
    bool DecodeWaitingFrames();
    int HandOverReceived();
    void ResetState(bool active);
    void Switch(bool active);
    void ChangeInactive(const std::function<void()>& change);

    TTamrikComm* port_;
    TCommNotifyEvent previousNotify_;
    std::atomic<bool> active_{false};
    std::atomic<bool> doubleFrameMark_{false};
    std::atomic<TCommPackageType> pkgType_{cptFrameTimeout};
    std::uint32_t qSize_ = 16;
    std::uint32_t pkgSz_ = 4096;
    std::atomic<std::uint32_t> interval_{50};
    TCommPackageQueue readQueue_;
    TCommPackageQueue writeQueue_;

    // Receiving: the frame decoder on the read thread, or the silence
    // package on the timer thread.
    std::mutex rxLock_;
    TFrameDecoder decoder_;
    std::vector<unsigned char> receive_;  // the silence package so far
    std::uint32_t receiveLength_ = 0;
    std::uint64_t lastDataUs_ = 0;        // when bytes were last taken
    // Sending: the frame in hand and how much of it the port has taken.
    std::mutex txLock_;
    std::vector<unsigned char> transmit_;  // the encoded (or raw) frame
    std::uint32_t transmitLength_ = 0;
    std::uint32_t written_ = 0;
    std::string heldCommands_;  // commands waiting for the frame in hand
    std::atomic<bool> writeBusy_{false};
    std::atomic<bool> sendWanted_{false};

    // OnPackage runs on the caller's thread for the port's open and close
    // notifications and for the hand-over at switch-off, where a handler
    // may free the layer's owner.
    TCommLifeMark life_;
    std::atomic<bool> timerRun_{true};
    TOwnedHandle timerEvent_;
    TOwnedHandle timerThread_;
};

}  // namespace TamrikComm
