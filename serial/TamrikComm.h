// The Win32 serial port of the serial library: the byte ring that carries
// data between the caller and the port's worker threads, the library's one
// exception with its three-language messages, and the port object itself.
//
// Threads:
// - TCommQueue: one producer thread (In, DropQueued) and one consumer thread
//   (Out, DropAll) at a time; Clear and fSetBufSize only while neither runs.
// - TTamrikComm: settings, Open, Close, Read, Write, Command and the purges
//   are called from one caller thread (the user-interface thread in the
//   program). OnCommNotify runs on the port's read thread, and on the caller's
//   thread for the line notification (0x38) of Open and Close; OnAfterOpen and
//   OnBeforeClose run on the caller's thread.
//
// The read thread never waits in WaitCommEvent: under Wine every such wait
// that blocks costs a thread polling the tty each millisecond. It waits for
// data in a pending one-byte read; after a burst's first byte it lets the
// rest gather in the driver for one gathering pause (10 ms, or what the
// package layer allows: half its interval), then takes what the driver
// holds and tells the listeners once, again every pause while bytes keep
// coming (at once while the driver holds a backlog). So a stream wakes the
// read thread and its listeners 1000 / pause times a second at any rate. On
// a driver that completes empty reads at once (Windows) it looks at the
// driver every pause instead (fSetPollRead asks for that anywhere). It finds
// the event character (EV_RXFLAG) and a driver queue 80% full (EV_RX80FULL)
// in what it takes, looks at the modem lines and the error state now and
// then, and reports the transmitter running empty when the write thread has
// sent all it had.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <memory>

#include "Classes.h"
#include "SysUtils.h"

namespace TamrikComm {

// The locale that picks the language of every text of the library:
// exactly 0x804 Simplified Chinese, exactly 0x404 Traditional Chinese,
// anything else English.
class TTamrikCommLanguage {
public:
    enum TLanguage { lgSimplifiedChinese, lgTraditionalChinese, lgEnglish };

    // Takes the calling thread's locale (0 becomes US English, 0x409).
    TTamrikCommLanguage();
    std::uint32_t fGetLcId() const { return LcId; }
    void fSetLcId(std::uint32_t id) { LcId = id; }
    TLanguage fGetLanguage() const;

private:
    std::uint32_t LcId;
};

class ETamrikCommError : public Exception {
public:
    enum TErrorCode : unsigned char {
        ecOutOfMemory = 1,
        ecReadBuffer = 2,
        ecWriteBuffer = 3,
        ecOpenPort = 4,
        ecCommMask = 5,
        ecDriverBuffers = 6,
        ecGetState = 7,
        ecSetState = 8,
        ecReadEvents = 9,
        ecWriteEvents = 10,
        ecReadThread = 11,
        ecWriteThread = 12,
        ecCloseReadThread = 13,
        ecCloseWriteThread = 14,
    };

    struct TMessageEntry {
        int Code;
        const wchar_t* Text;  // null ends a table
    };

    // Assembles a message in one language: the port prefix (when there is
    // a port name) followed by the code's text, as GBK bytes.
    class MessageStrings {
    public:
        MessageStrings(const AnsiString& portName, const TTamrikCommLanguage& language);
        AnsiString Message(TErrorCode code) const;

    private:
        const TMessageEntry* table_;
        const wchar_t* prefixFormat_;
        const wchar_t* fallback_;
        AnsiString portName_;
        TTamrikCommLanguage language_;
    };

    explicit ETamrikCommError(TErrorCode code);
    ETamrikCommError(TErrorCode code, const AnsiString& portName);
    const char* ClassName() const override { return "ETamrikCommError"; }

    TErrorCode ErrorCode() const { return code_; }
    AnsiString PortName() const { return portName_; }

private:
    TErrorCode code_;
    AnsiString portName_;
};

// A byte ring with one byte always kept free: a ring of n bytes holds n - 1.
// Head and tail count every byte ever taken and put (the ring position is
// the count modulo the size), so a drop asked for by the producer can be
// carried out later by the consumer without losing newer bytes.
class TCommQueue {
public:
    explicit TCommQueue(long size);
    virtual ~TCommQueue();
    TCommQueue(const TCommQueue&) = delete;
    TCommQueue& operator=(const TCommQueue&) = delete;

    // Empties the ring; only while neither side runs.
    void Clear();
    bool fIsValid() const { return buffer_ != nullptr; }
    long fGetCount() const;
    long fGetRemain() const;
    long fGetSize() const { return size_; }
    // Empties the ring and gives it n bytes (n <= 0: no storage, invalid).
    // Raises ETamrikCommError code 1, ring unchanged, when n bytes cannot be
    // had. Only while neither side runs.
    void fSetBufSize(long n);

    // Producer side.
    bool In(const char* p);
    long In(const char* p, long n);
    // Drops every byte put so far; the consumer skips them on its next take.
    void DropQueued();

    // Consumer side.
    bool Out(char* p);
    long Out(char* p, long n);
    // Drops every byte that has come so far.
    void DropAll();
    // Bytes taken out since the last Clear, and the count up to which the
    // producer asked to drop: a consumer that holds taken bytes learns
    // from the two which of them a drop covers.
    std::int64_t fGetTaken() const;
    std::int64_t fGetDropMark() const;

private:
    std::int64_t ConsumerHead();

    std::int32_t size_ = 0;
    std::atomic<std::int64_t> head_{0};
    std::atomic<std::int64_t> tail_{0};
    std::atomic<std::int64_t> dropTo_{0};
    std::unique_ptr<char[]> buffer_;
};

// Closes the kernel handle it holds.
class TOwnedHandle {
public:
    TOwnedHandle() = default;
    explicit TOwnedHandle(HANDLE h) : h_(h) {}
    ~TOwnedHandle() { Reset(); }
    TOwnedHandle(const TOwnedHandle&) = delete;
    TOwnedHandle& operator=(const TOwnedHandle&) = delete;

    HANDLE Get() const { return h_; }
    bool Valid() const { return h_ != nullptr && h_ != INVALID_HANDLE_VALUE; }
    void Reset(HANDLE h = nullptr);

private:
    HANDLE h_ = nullptr;
};

using TCommNotifyEvent = TClosure<void(TObject* Sender, int NotifyType)>;

// Lets an object learn that a call into the program (an event handler, a
// listener) freed it, so that it touches nothing of itself afterwards and
// each of its callers returns at once too. The object keeps a
// TCommLifeMark; each call out runs through CallOut, or a method that
// makes several under a TCommLifeWatch. Watches may be taken on any
// thread; the object is freed on one of them.
class TCommLifeMark {
public:
    TCommLifeMark() : alive_(std::make_shared<std::atomic<bool>>(true)) {}
    TCommLifeMark(const TCommLifeMark&) = delete;
    TCommLifeMark& operator=(const TCommLifeMark&) = delete;
    ~TCommLifeMark() { *alive_ = false; }

    // Runs call; false when the object holding the mark was freed meanwhile.
    template <class Call>
    [[nodiscard]] bool CallOut(Call&& call);

private:
    friend class TCommLifeWatch;
    std::shared_ptr<std::atomic<bool>> alive_;
};

class TCommLifeWatch {
public:
    explicit TCommLifeWatch(const TCommLifeMark& mark) : alive_(mark.alive_) {}
    bool Gone() const { return !*alive_; }

private:
    std::shared_ptr<std::atomic<bool>> alive_;
};

template <class Call>
bool TCommLifeMark::CallOut(Call&& call)
{
    TCommLifeWatch watch(*this);
    call();
    return !watch.Gone();
}

// Bytes the read thread takes from the driver at a time.
constexpr long kDrainChunk = 2048;

// How long a burst gathers in the driver after its first byte, and the pause
// between two looks while bytes keep coming (or, on a driver that completes
// empty reads at once, between two looks at an idle line), unless the port
// is told otherwise (fSetGatherMs): every look that takes bytes wakes the
// read thread, the package layer and whoever listens, so a stream is handed
// over about 1000 / pause times a second whatever its rate.
constexpr DWORD kGatherMs = 10;

// The read thread's pause after a look that took bytes: none while the
// driver held a backlog (at least backlog bytes: half its input queue, so
// that it never fills while the thread pauses), else pause.
DWORD DrainPauseMs(unsigned long held, unsigned long backlog, DWORD pause);

// The longest pause that the driver's input queue of queueSize bytes
// (0: unknown, taken as fallbackSize) bears at baud bits a second before
// it is half full (ten bits a byte), at least 1 ms.
DWORD DriverPauseBoundMs(DWORD queueSize, DWORD fallbackSize, unsigned long baud);

// Microseconds of the steady clock that the port stamps its looks with.
std::uint64_t SteadyMicroseconds();

// The line events that one look at the port reports, from the modem status
// before and now (MS_*_ON bits) and the driver's error flags (CE_*): EV_CTS,
// EV_DSR and EV_RLSD for a line that changed, EV_RING when the ring indicator
// comes on, EV_ERR for a framing, overrun or parity error.
DWORD LineEvents(DWORD statusBefore, DWORD statusNow, DWORD errors);

// The receive events of bytes taken from the driver: EV_RXFLAG when one of
// the n bytes equals the line settings' event character, EV_RX80FULL when
// the driver held at least 80% of its input queue's size (queueSize 0: the
// driver does not say, never reported).
DWORD ReceiveEvents(const char* bytes, DWORD n, char eventChar, DWORD held, DWORD queueSize);

// One serial port opened for overlapped I/O, with a read thread (highest
// priority) and a write thread moving bytes between the driver and the two
// rings. Settings the driver needs at open time are only stored; their
// setters close the port first and the new value applies at the next Open.
class TTamrikComm : public TObject {
    PLATFORM_CLASS(TTamrikComm, TObject)
public:
    // Hayes AT&K numbers.
    enum TFlowControl : unsigned char {
        fcNone = 0,
        fcRtsCts = 3,
        fcXonXoff = 4,
        fcTransparentXonXoff = 5,
        fcRtsCtsXonXoff = 6,
    };

    TTamrikComm();
    ~TTamrikComm() override;
    TTamrikComm(const TTamrikComm&) = delete;
    TTamrikComm& operator=(const TTamrikComm&) = delete;

    virtual long Read(void* buffer, long size);
    virtual long Write(const void* data, long length);
    virtual long Command(const char* text);
    virtual void PurgeRead(bool abort);
    virtual void PurgeWrite(bool abort);
    virtual void ResetModem();
    virtual void InitModem();
    // The texts ResetModem and InitModem send: "ATZ\r", and "ATE0&K<flow
    // control code>S0=<AutoAnswer>\r".
    AnsiString fGetResetModemCommand() const;
    AnsiString fGetInitModemCommand() const;
    virtual bool EscapeCommFunction(unsigned long function);
    // Raises ETamrikCommError (codes 2 to 12) and leaves the port closed.
    virtual void Open();
    // Raises ETamrikCommError 13 or 14 when a worker did not stop in time;
    // the port is closed all the same, the worker keeps what it uses.
    virtual void Close();
    // After a Close that raised 13 or 14: waits, without a time limit, until
    // the workers have ended, and frees what they used. Does nothing when
    // none is left. Caller's thread.
    void WaitForWorkers();
    virtual void CommNotify(int mask);
    virtual void CommAfterOpen();
    virtual void CommBeforeClose();

    bool fGetActive() const { return active_; }
    void fSetActive(bool active);
    int fGetPort() const { return portNo_; }
    void fSetPort(int n);
    AnsiString fGetPortName() const { return portName_; }
    void fSetPortName(const AnsiString& name);
    HANDLE fGetHandle() const { return port_; }
    // The handle stays the caller's: it is used, never closed.
    void fSetHandle(void* handle);

    unsigned long fGetBaud() const { return dcb_.BaudRate; }
    void fSetBaud(unsigned long baud);
    unsigned char fGetParity() const { return dcb_.Parity; }
    void fSetParity(unsigned char parity);
    unsigned char fGetByteSize() const { return dcb_.ByteSize; }
    void fSetByteSize(unsigned char size);
    unsigned char fGetStopBits() const { return dcb_.StopBits; }
    void fSetStopBits(unsigned char stopBits);
    // The event character: a received byte equal to it is reported as
    // EV_RXFLAG (0 by default: every NUL byte is).
    char fGetEvtChar() const { return dcb_.EvtChar; }
    void fSetEvtChar(char c);
    TFlowControl fGetFCtrl() const;
    void fSetFCtrl(TFlowControl code);
    const DCB& fGetDcb() const { return dcb_; }
    bool fGetDataOnly() const { return dataOnly_; }
    void fSetDataOnly(bool dataOnly);

    long fGetHwInSize() const { return hwInSize_; }
    void fSetHwInSize(long size);
    long fGetHwOutSize() const { return hwOutSize_; }
    void fSetHwOutSize(long size);
    void fSetHwBufSize(long inSize, long outSize);

    // Resizing empties a ring, which the workers use while the port is
    // open: these setters close the port first.
    long fGetInBufSize() const { return readQueue_.fGetSize(); }
    void fSetInBufSize(long size);
    long fGetOutBufSize() const { return writeQueue_.fGetSize(); }
    void fSetOutBufSize(long size);
    TCommQueue& fGetInQueue() { return readQueue_; }
    TCommQueue& fGetOutQueue() { return writeQueue_; }

    unsigned char fGetAAns() const { return autoAnswer_; }
    void fSetAAns(unsigned char rings) { autoAnswer_ = rings; }
    bool fGetDisableWrite() const { return disableWrite_; }
    void fSetDisableWrite(bool disable) { disableWrite_ = disable; }

    bool fGetDTR() const { return active_ && dtr_; }
    void fSetDTR(bool on);
    bool fGetRTS() const { return active_ && rts_; }
    void fSetRTS(bool on);
    unsigned long fGetModemStatus() const { return modemStatus_; }
    bool fGetCTS() const { return modemStatus_ & MS_CTS_ON; }
    bool fGetDSR() const { return modemStatus_ & MS_DSR_ON; }
    bool fGetRING() const { return modemStatus_ & MS_RING_ON; }
    bool fGetRLSD() const { return modemStatus_ & MS_RLSD_ON; }
    // The read thread gave the line up for good (the adapter was pulled,
    // the device is gone, or the driver refuses every read or every write):
    // it has stopped reading and told the listeners (EV_ERR with the lines
    // down). Active stays true until Close, which
    // then frees everything; the next Open clears it. Any thread may ask.
    bool fGetLost() const { return lost_; }
    // A burst is being taken: its first byte has come and the read thread
    // has not yet found the driver empty. Any thread may ask.
    bool fGetReceiving() const { return receiving_; }
    // Every byte that arrived before this time (SteadyMicroseconds) is in
    // the read ring: now while the port is closed or lost, or its read
    // thread waits in a pending read that nothing has completed, else the
    // time of its last look at the driver.
    // A pause between two looks (gathering, or polling a driver that
    // completes empty reads at once) counts as receiving. Any thread may ask.
    std::uint64_t fGetQuietUntilUs() const;
    // The longest pause between two looks at the driver while bytes come,
    // and between two looks at an idle line when polling (at least 1 ms
    // there); 0 takes bytes as they come. Applies at once; the port bounds
    // it further by its driver's input queue at the line rate.
    DWORD fGetGatherMs() const { return gatherMs_; }
    void fSetGatherMs(DWORD ms) { gatherMs_ = ms; }
    // Reads by looking at the driver every gathering pause instead of
    // waiting in a pending read: what the port does on a driver that
    // completes empty reads at once (Windows); this switch makes it do so
    // on any driver. Closes the port.
    bool fGetPollRead() const { return pollRead_; }
    void fSetPollRead(bool poll);
    // Whether the read thread polls in this session (asked or found).
    bool fGetPolling() const { return polling_; }
    // How often the read thread has woken from a wait since the port was
    // made: what receiving costs the process follows this count, not the
    // bytes. Any thread may ask.
    unsigned long fGetReadWakeups() const { return readWakeups_; }

    TCommNotifyEvent OnCommNotify;
    TNotifyEvent OnAfterOpen;
    TNotifyEvent OnBeforeClose;

private:
    // A listener called on the caller's thread (open, close and the
    // closing setters) may free the port.
    TCommLifeMark life_;
    static unsigned __stdcall ReadThreadEntry(void* self);
    static unsigned __stdcall WriteThreadEntry(void* self);
    void ReadThread();
    void WriteThread();
    bool AwaitFirstByte(DWORD& got, int& failures);
    bool PollOnce(int& failures);
    DWORD GatherPauseMs() const;
    bool DrainWaitingBytes(int& failures, DWORD mask);
    bool ReadWaiting(DWORD count, DWORD& got);
    bool Pause(DWORD ms);
    void Deliver(DWORD mask);
    DWORD WatchLines();
    DWORD WatchTimeout() const;
    bool TakeWriteReport();
    void LosePort();
    void NotifySafely(int mask);
    void ForgetExternalHandle();
    bool StartThread(TOwnedHandle& thread, std::atomic<bool>& run, unsigned(__stdcall* entry)(void*));
    [[nodiscard]] bool CloseForSetting();
    void ReleaseSession();
    void CancelPending(OVERLAPPED& overlapped);

    HANDLE port_ = INVALID_HANDLE_VALUE;  // ownedPort_'s, or the caller's
    TOwnedHandle ownedPort_;
    DCB dcb_{};
    bool external_ = false;
    std::atomic<bool> active_{false};
    std::atomic<bool> disableWrite_{false};
    bool dtr_ = true;
    bool rts_ = true;
    bool dataOnly_ = false;
    int portNo_ = 2;
    AnsiString portName_ = "COM2";
    long hwInSize_ = 1200;
    long hwOutSize_ = 1200;
    unsigned char autoAnswer_ = 0;
    TCommQueue readQueue_{8192};
    TCommQueue writeQueue_{8192};

    TOwnedHandle readThread_;
    TOwnedHandle writeThread_;
    std::atomic<bool> readRun_{false};
    std::atomic<bool> writeRun_{false};
    OVERLAPPED readOverlapped_{};
    OVERLAPPED writeOverlapped_{};
    TOwnedHandle readEvent_;
    TOwnedHandle writeEvent_;
    TOwnedHandle readStop_;
    TOwnedHandle writeStop_;
    TOwnedHandle writeTrigger_;
    TOwnedHandle writeDone_;  // the write thread has sent all it had
    std::atomic<unsigned long> modemStatus_{0};
    std::atomic<bool> lost_{false};  // the read thread gave the port up
    std::atomic<bool> receiving_{false};
    std::atomic<bool> awaiting_{false};  // in a pending read for a first byte
    std::atomic<std::uint64_t> lookedUs_{0};
    std::atomic<DWORD> gatherMs_{kGatherMs};
    bool pollRead_ = false;
    std::atomic<bool> polling_{false};
    // Set by Open: the pause bound and backlog of the driver's input queue.
    DWORD driverPauseMs_ = kGatherMs;
    unsigned long backlog_ = kDrainChunk;
    std::atomic<bool> writeFailed_{false};  // the write thread gave the port up
    std::atomic<unsigned long> readWakeups_{0};
    // Read thread only: whether the driver reports the modem lines, and
    // when the lines and the error state are looked at next.
    bool linesReadable_ = true;
    std::uint64_t hotUntilUs_ = 0;  // polling: look without pause until then
    ULONGLONG nextWatch_ = 0;
    // Set by Open before the workers start: the event character of the
    // settings in force and the driver's input queue size (0 unknown).
    char eventChar_ = 0;
    DWORD driverInQueue_ = 0;
    // What the driver may still write into while an operation is pending
    // lives in the object, not on a worker's stack.
    static constexpr long kWriteChunk = 512;
    char readBuffer_[kDrainChunk];
    char writeChunk_[kWriteChunk];
};

}  // namespace TamrikComm
