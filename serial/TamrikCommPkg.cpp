#include "TamrikCommPkg.h"

#include <process.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <new>

namespace TamrikComm {

PLATFORM_CLASS_INFO(TCommPackage, TObject)

namespace {

constexpr long kReadBlock = 2048;

// Microseconds, on the clock the port stamps its looks with: a silence
// measured in whole milliseconds would end some packages a fraction early
// and others a wake-up late.
std::uint64_t NowUs()
{
    return SteadyMicroseconds();
}

}  // namespace

// ---- frames -------------------------------------------------------------------

std::size_t EncodeFrame(const unsigned char* data, std::size_t n, const TFrameMarks& marks, bool doubleMarks,
                        unsigned char* out)
{
    std::size_t k = 0;
    out[k++] = marks.Head;
    if (doubleMarks)
        out[k++] = marks.Head;
    for (std::size_t i = 0; i < n; ++i) {
        unsigned char b = data[i];
        if (b == marks.Head || b == marks.Tail || b == marks.Ctrl)
            out[k++] = marks.Ctrl;
        out[k++] = b;
    }
    out[k++] = marks.Tail;
    if (doubleMarks)
        out[k++] = marks.Tail;
    return k;
}

void TFrameDecoder::Reset()
{
    length_ = 0;
    inFrame_ = false;
    escape_ = false;
}

void TFrameDecoder::Feed(const unsigned char* bytes, std::size_t n, const TFrameMarks& marks, const TPackageSink& sink)
{
    for (std::size_t i = 0; i < n; ++i) {
        unsigned char b = bytes[i];
        if (!escape_ && b == marks.Head) {
            length_ = 0;
            inFrame_ = true;
        } else if (!inFrame_) {
            // An escaped head outside a frame must not start one.
            escape_ = !escape_ && b == marks.Ctrl;
        } else if (!escape_ && b == marks.Ctrl) {
            escape_ = true;
        } else if (!escape_ && b == marks.Tail) {
            sink(buffer_.data(), length_);
            length_ = 0;
            inFrame_ = false;
        } else {
            if (length_ < buffer_.size())
                buffer_[length_++] = b;
            escape_ = false;
        }
    }
}

// ---- silence rule ---------------------------------------------------------------

DWORD TSilenceRule::WaitMs(bool open, std::uint64_t lastUs, std::uint64_t nowUs, std::uint64_t quietUntilUs,
                           DWORD gatherMs) const
{
    if (!open)
        return INFINITE;
    std::uint64_t due = lastUs + intervalUs;
    if (quietUntilUs >= due)
        return 0;
    // Past the interval, the port's next look tells.
    std::uint64_t until = std::max(due, std::max(quietUntilUs, nowUs) + std::uint64_t(gatherMs) * 1000);
    // Rounded up: a wake-up before it is time would only wait again.
    return static_cast<DWORD>(std::max<std::uint64_t>(1, (until - std::min(until, nowUs) + 999) / 1000));
}

// ---- package queue -----------------------------------------------------------

TCommPackageQueue::TCommPackageQueue(std::uint32_t slots, std::uint32_t slotSize)
{
    SetQueue(slots, slotSize);
}

void TCommPackageQueue::SetQueue(std::uint32_t slots, std::uint32_t slotSize)
{
    buffer_.reset();
    Clear();
    slots_ = std::max<std::uint32_t>(2, slots);
    slotSize_ = std::max<std::uint32_t>(32, slotSize);
    // Computed in 64 bits: a product that does not fit is refused, not wrapped.
    std::uint64_t bytes = std::uint64_t(slots_) * slotSize_;
    if (bytes <= SIZE_MAX / 2)
        buffer_.reset(new (std::nothrow) unsigned char[static_cast<std::size_t>(bytes)]);
}

void TCommPackageQueue::Clear()
{
    head_ = 0;
    tail_ = 0;
}

void TCommPackageQueue::fRemoveQueue()
{
    buffer_.reset();
    Clear();
}

std::uint32_t TCommPackageQueue::fGetCount() const
{
    return (tail_.load() + slots_ - head_.load()) % slots_;
}

std::uint32_t TCommPackageQueue::fGetRemain() const
{
    return (head_.load() + slots_ - tail_.load() - 1) % slots_;
}

bool TCommPackageQueue::In(const void* slot)
{
    if (!fIsValid() || !slot || fGetRemain() == 0)
        return false;
    std::uint32_t tail = tail_.load();
    std::memcpy(Slot(tail), slot, slotSize_);
    tail_.store((tail + 1) % slots_);
    return true;
}

bool TCommPackageQueue::In(const void* data, std::uint32_t size)
{
    if (!fIsValid() || fGetRemain() == 0 || size > slotSize_ - kPackageHeadSize || (size > 0 && !data))
        return false;
    std::uint32_t tail = tail_.load();
    unsigned char* slot = Slot(tail);
    std::memcpy(slot, &size, kPackageHeadSize);
    if (size > 0)
        std::memcpy(slot + kPackageHeadSize, data, size);
    tail_.store((tail + 1) % slots_);
    return true;
}

bool TCommPackageQueue::Out(void* slot)
{
    if (!slot || !Peek())
        return false;
    std::memcpy(slot, Peek(), slotSize_);
    Drop();
    return true;
}

bool TCommPackageQueue::Read(void* slot, std::uint32_t i) const
{
    if (!fIsValid() || !slot || i >= fGetCount())
        return false;
    std::memcpy(slot, Slot((head_.load() + i) % slots_), slotSize_);
    return true;
}

const TCommPackageHead* TCommPackageQueue::Peek() const
{
    if (!fIsValid() || fGetCount() == 0)
        return nullptr;
    return reinterpret_cast<const TCommPackageHead*>(Slot(head_.load()));
}

void TCommPackageQueue::Drop()
{
    if (fIsValid() && fGetCount() > 0)
        head_.store((head_.load() + 1) % slots_);
}

// ---- package layer -------------------------------------------------------------

TCommPackage::TCommPackage(TTamrikComm* port)
    : port_(port),
      readQueue_(qSize_, pkgSz_ + kPackageHeadSize),
      writeQueue_(qSize_, pkgSz_ + kPackageHeadSize),
      decoder_(pkgSz_),
      receive_(pkgSz_),
      transmit_(2 * std::size_t(pkgSz_) + 4)
{
    timerEvent_.Reset(CreateEventW(nullptr, FALSE, FALSE, nullptr));
    uintptr_t thread = _beginthreadex(nullptr, 0, &TimerThreadEntry, this, 0, nullptr);
    if (thread != 0)
        timerThread_.Reset(reinterpret_cast<HANDLE>(thread));
    previousNotify_ = port_->OnCommNotify;
    port_->OnCommNotify = TCommNotifyEvent(this, &TCommPackage::fNewCommNotify);
}

TCommPackage::~TCommPackage()
{
    port_->OnCommNotify = previousNotify_;
    port_->fSetGatherMs(kGatherMs);
    timerRun_ = false;
    if (timerEvent_.Valid())
        SetEvent(timerEvent_.Get());
    // The thread uses this object until it ends: wait for it, not a while.
    if (timerThread_.Valid())
        WaitForSingleObject(timerThread_.Get(), INFINITE);
}

// Switched on, the layer starts afresh; switched off, it keeps the
// packages received for reading.
void TCommPackage::ResetState(bool active)
{
    decoder_.Reset();
    receiveLength_ = 0;
    written_ = 0;
    transmitLength_ = 0;
    heldCommands_.clear();
    if (active)
        readQueue_.Clear();
    writeQueue_.Clear();
}

void TCommPackage::fSetActive(bool active)
{
    int notify = 0;
    {
        std::scoped_lock lock(rxLock_, txLock_);
        if (active_ && !active)
            notify = HandOverReceived();
        Switch(active);
    }
    if (notify != 0) {
        // Last: the listener may free the layer's owner.
        (void)life_.CallOut([&] { CallNotify(notify); });
    }
}

// Under both locks.
void TCommPackage::Switch(bool active)
{
    active_ = active;
    ResetState(active);
    lastDataUs_ = NowUs();
    TellPortTheGathering();
    if (timerEvent_.Valid())
        SetEvent(timerEvent_.Get());
}

// Under the receive lock, before the layer goes inactive: what the port
// has taken but not yet announced (its read thread, stopped inside a
// gathering pause, never will) goes into packages, and the package being
// received is ended as a silence would end it. Returns the notification
// to make.
int TCommPackage::HandOverReceived()
{
    if (pkgType_ != cptFrameTimeout)
        return DecodeWaitingFrames() ? EV_RXCHAR : 0;
    int notify = 0;
    _ReadTimeoutPackage(notify);
    if (receiveLength_ > 0)
        CloseTimeoutPackage(notify);
    return notify;
}

void TCommPackage::ChangeInactive(const std::function<void()>& change)
{
    // Reconfigured: the packages queued and the one being received go.
    std::scoped_lock lock(rxLock_, txLock_);
    bool wasActive = active_;
    if (wasActive)
        Switch(false);
    change();
    if (wasActive)
        Switch(true);
}

void TCommPackage::fSetQSize(std::uint32_t n)
{
    n = std::clamp<std::uint32_t>(n, 2, MaxQSize);
    ChangeInactive([&] {
        qSize_ = n;
        readQueue_.fSetQSize(n);
        writeQueue_.fSetQSize(n);
    });
}

void TCommPackage::fSetPkgSz(std::uint32_t n)
{
    n = std::clamp<std::uint32_t>(n, 1, MaxPkgSz);
    // The new buffers first: when they cannot be had, nothing changes.
    std::vector<unsigned char> receive, transmit;
    try {
        receive.resize(n);
        transmit.resize(2 * std::size_t(n) + 4);
    } catch (const std::bad_alloc&) {
        return;
    }
    ChangeInactive([&] {
        pkgSz_ = n;
        receive_.swap(receive);
        transmit_.swap(transmit);
        decoder_.SetMaxSize(n);
        readQueue_.fSetPkgSz(n + kPackageHeadSize);
        writeQueue_.fSetPkgSz(n + kPackageHeadSize);
    });
}

void TCommPackage::fSetPkgType(TCommPackageType type)
{
    ChangeInactive([&] { pkgType_ = type; });
}

void TCommPackage::fSetPkgInterval(std::uint32_t ms)
{
    // No silence is shorter than a millisecond; 0 would spin the timer.
    interval_ = std::max<std::uint32_t>(ms, 1);
    TellPortTheGathering();
    if (timerEvent_.Valid())
        SetEvent(timerEvent_.Get());
}

unsigned long TCommPackage::ReadPackage(void* buffer, unsigned long size)
{
    // Also while inactive: packages received before the switch-off wait.
    const TCommPackageHead* package = readQueue_.Peek();
    if (pkgType_ == cptCompatiblePkg) {
        if (!package || !buffer || size == 0)
            return 0;
        std::memcpy(buffer, package, std::min<unsigned long>(size, fGetRecordSize()));
        readQueue_.Drop();
        return 1;
    }
    if (!package)
        return 0;
    if (!buffer || size == 0)
        return package->size;
    unsigned long n = std::min<unsigned long>(package->size, size);
    std::memcpy(buffer, package->data, n);
    readQueue_.Drop();
    return n;
}

unsigned long TCommPackage::WritePackage(const void* data, unsigned long size)
{
    if (!active_ || !data || size == 0)
        return 0;
    unsigned long result;
    bool queued;
    auto bytes = static_cast<const unsigned char*>(data);
    if (pkgType_ == cptCompatiblePkg) {
        if (size < kPackageHeadSize)
            return 0;
        std::uint32_t length;
        std::memcpy(&length, bytes, kPackageHeadSize);
        // Only what the caller's record really holds goes out.
        length = std::min<std::uint32_t>({length, pkgSz_, static_cast<std::uint32_t>(size - kPackageHeadSize)});
        queued = writeQueue_.In(bytes + kPackageHeadSize, length);
        result = 1;
    } else {
        result = std::min<unsigned long>(size, pkgSz_);
        queued = writeQueue_.In(bytes, result);
    }
    if (!queued)
        return 0;
    _WritePackage();
    return result;
}

void TCommPackage::PurgeRead()
{
    // The port's ring has one consumer at a time: the receiver holds this lock.
    std::lock_guard lock(rxLock_);
    if (active_)
        port_->PurgeRead(false);
    readQueue_.Clear();
}

void TCommPackage::PurgeWrite()
{
    if (!active_)
        return;
    // The port's ring has one producer at a time: the sender holds this lock.
    std::lock_guard lock(txLock_);
    writeQueue_.Clear();
    heldCommands_.clear();
    port_->PurgeWrite(false);
}

void TCommPackage::CallNotify(int NotifyType)
{
    if (OnPackage)
        OnPackage(this, NotifyType);
}

long TCommPackage::Command(const char* text)
{
    if (!text)
        return 0;
    std::lock_guard lock(txLock_);
    std::size_t length = std::strlen(text);
    bool frameInHand = written_ < transmitLength_;
    if (!active_ || (!frameInHand && heldCommands_.empty() && length <= std::size_t(port_->fGetOutQueue().fGetRemain())))
        return port_->Command(text);
    // Held commands never take more than the ring could hold at once.
    std::size_t room = static_cast<std::size_t>(std::max<long>(port_->fGetOutBufSize() - 1, 0));
    std::size_t n = std::min(length, room > heldCommands_.size() ? room - heldCommands_.size() : 0);
    heldCommands_.append(text, n);
    return static_cast<long>(n);
}

// Hands the held commands to the port's write ring; true when none is
// left. Under the send lock.
bool TCommPackage::HandOverHeldCommands()
{
    if (heldCommands_.empty())
        return true;
    long n = port_->Command(heldCommands_.c_str());
    heldCommands_.erase(0, static_cast<std::size_t>(std::max<long>(n, 0)));
    return heldCommands_.empty();
}

void TCommPackage::fNewCommNotify(TObject* Sender, int mask)
{
    if (active_) {
        int m = mask & ~(EV_RXCHAR | EV_TXEMPTY);
        if (mask & EV_RXCHAR) {
            if (pkgType_ != cptFrameTimeout) {
                if (_ReadHeadTailPackage())
                    m |= EV_RXCHAR;
            } else {
                // Taken from the port's ring at once: the timer thread's
                // wake-ups come late under load, and a full ring loses bytes.
                m |= DrainTimeoutPackage(false);
            }
        }
        if (mask & EV_TXEMPTY) {
            _WritePackage();
            if (writeQueue_.fGetCount() == 0)
                m |= EV_TXEMPTY;
        }
        if (m != 0 && !life_.CallOut([&] { CallNotify(m); }))
            return;
    }
    if (previousNotify_)
        previousNotify_(Sender, mask);
}

bool TCommPackage::_ReadHeadTailPackage()
{
    std::lock_guard lock(rxLock_);
    if (!active_)
        return false;
    DecodeWaitingFrames();
    return readQueue_.fGetCount() > 0;
}

// Under the receive lock: feeds what waits in the port's ring to the frame
// decoder; true when a frame ended.
bool TCommPackage::DecodeWaitingFrames()
{
    unsigned char block[kReadBlock];
    TFrameMarks marks = Marks();
    bool ended = false;
    auto sink = [&](const unsigned char* data, std::uint32_t size) {
        readQueue_.In(data, size);
        ended = true;
    };
    for (;;) {
        long n = port_->Read(block, kReadBlock);
        if (n < 1)
            break;
        decoder_.Feed(block, static_cast<std::size_t>(n), marks, sink);
    }
    return ended;
}

void TCommPackage::CloseTimeoutPackage(int& notify)
{
    // A full read queue drops the package; the listener still hears of it.
    readQueue_.In(receive_.data(), receiveLength_);
    receiveLength_ = 0;
    notify |= EV_RXCHAR;
}

bool TCommPackage::_ReadTimeoutPackage(int& notify)
{
    bool got = false;
    for (;;) {
        long room = static_cast<long>(std::min<std::uint32_t>(pkgSz_ - receiveLength_, kReadBlock));
        long n = port_->Read(receive_.data() + receiveLength_, room);
        if (n < 1)
            break;
        got = true;
        receiveLength_ += static_cast<std::uint32_t>(n);
        // A stream without a gap goes on in the next package.
        if (receiveLength_ == pkgSz_)
            CloseTimeoutPackage(notify);
    }
    return got;
}

// Moves waiting bytes into the package being received, first ending the
// open one when they came a silence after it; the timer's pass also ends
// the package once the port has seen the line quiet for an interval.
// Returns the notification to make.
int TCommPackage::DrainTimeoutPackage(bool timerPass)
{
    int notify = 0;
    bool started = false;
    {
        std::lock_guard lock(rxLock_);
        if (!active_ || pkgType_ != cptFrameTimeout)
            return 0;
        // Asked before the ring: whatever came before it is in there.
        std::uint64_t quietUntil = port_->fGetQuietUntilUs();
        std::uint64_t now = NowUs();
        TSilenceRule rule = Rule();
        if (port_->fGetInQueue().fGetCount() > 0) {
            if (rule.CutBefore(receiveLength_ > 0, lastDataUs_, now))
                CloseTimeoutPackage(notify);
            bool wasEmpty = receiveLength_ == 0;
            if (_ReadTimeoutPackage(notify)) {
                lastDataUs_ = now;
                started = wasEmpty && receiveLength_ > 0;
            }
        } else if (timerPass && rule.Ends(receiveLength_ > 0, lastDataUs_, quietUntil)) {
            CloseTimeoutPackage(notify);
        }
    }
    // The timer waits without a time-out while no package is being
    // received: a new one arms it, one interval from its last byte.
    if (started && !timerPass)
        SetEvent(timerEvent_.Get());
    return notify;
}

DWORD TCommPackage::TimerWait()
{
    if (!active_ || pkgType_ != cptFrameTimeout)
        return INFINITE;
    std::lock_guard lock(rxLock_);
    std::uint64_t quietUntil = port_->fGetQuietUntilUs();
    return Rule().WaitMs(receiveLength_ > 0, lastDataUs_, NowUs(), quietUntil, port_->fGetGatherMs());
}

// The port lets bursts gather no longer than the interval allows; without
// silence packages, as long as it likes.
void TCommPackage::TellPortTheGathering()
{
    port_->fSetGatherMs(active_ && pkgType_ == cptFrameTimeout ? TSilenceRule::GatherMsFor(interval_) : kGatherMs);
}

unsigned __stdcall TCommPackage::TimerThreadEntry(void* self)
{
    static_cast<TCommPackage*>(self)->TimerThread();
    return 0;
}

// A package ends once the port has seen the line quiet for one interval
// after bytes were last taken, here or on the read thread (TSilenceRule).
void TCommPackage::TimerThread()
{
    while (timerRun_) {
        WaitForSingleObject(timerEvent_.Get(), TimerWait());
        if (!timerRun_)
            break;
        int notify = DrainTimeoutPackage(true);
        if (notify != 0) {
            try {
                CallNotify(notify);
            } catch (...) {
                // A listener's exception must not end the timer thread.
            }
        }
    }
}

void TCommPackage::_WritePackage()
{
    // Whoever finds the sender busy leaves a request that the running
    // sender takes up before it lets go, so no package waits for nothing.
    sendWanted_ = true;
    while (sendWanted_) {
        if (writeBusy_.exchange(true))
            return;
        sendWanted_ = false;
        while (SendStep()) {
        }
        writeBusy_ = false;
    }
}

// Hands the frame in hand, or the next package, to the port's write ring;
// true when the whole frame went and another package may follow.
bool TCommPackage::SendStep()
{
    std::lock_guard lock(txLock_);
    if (!active_)
        return false;
    if (written_ >= transmitLength_) {
        // Commands that came while the last frame was in hand go first.
        if (!HandOverHeldCommands())
            return false;
        const TCommPackageHead* package = writeQueue_.Peek();
        if (!package)
            return false;
        std::uint32_t n = std::min(package->size, pkgSz_);
        if (pkgType_ == cptFrameTimeout) {
            std::memcpy(transmit_.data(), package->data, n);
            transmitLength_ = n;
        } else {
            transmitLength_ = static_cast<std::uint32_t>(EncodeFrame(package->data, n, Marks(), doubleFrameMark_, transmit_.data()));
        }
        writeQueue_.Drop();
        written_ = 0;
    }
    if (written_ < transmitLength_) {
        long n = port_->Write(transmit_.data() + written_, static_cast<long>(transmitLength_ - written_));
        if (n > 0)
            written_ += static_cast<std::uint32_t>(n);
    }
    return written_ >= transmitLength_;
}

}  // namespace TamrikComm
