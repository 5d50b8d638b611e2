#include "TamrikComm.h"

#include <mmsystem.h>
#include <process.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <new>

#include "TamrikEnumSerial.h"

namespace TamrikComm {

PLATFORM_CLASS_INFO(TTamrikComm, TObject)

// ---- language and messages ---------------------------------------------------

TTamrikCommLanguage::TTamrikCommLanguage() : LcId(GetThreadLocale())
{
    if (LcId == 0)
        LcId = 0x409;
}

TTamrikCommLanguage::TLanguage TTamrikCommLanguage::fGetLanguage() const
{
    if (LcId == 0x804)
        return lgSimplifiedChinese;
    if (LcId == 0x404)
        return lgTraditionalChinese;
    return lgEnglish;
}

namespace {

const ETamrikCommError::TMessageEntry kSimplifiedMessages[] = {
    {1, L"内存不够"},
    {2, L"不能初始化读缓存"},
    {3, L"不能初始化写缓存"},
    {4, L"不能打开串行口"},
    {5, L"不能设置串行口事件MASK"},
    {6, L"不能设置串行口缓存"},
    {7, L"不能得到串行口参数"},
    {8, L"不能设置串行口参数"},
    {9, L"不能创建串行口异步读事件"},
    {10, L"不能创建串行口异步写事件"},
    {11, L"不能创建串行口读线程"},
    {12, L"不能创建串行口写线程"},
    {13, L"不能关闭串行口读线程"},
    {14, L"不能关闭串行口写线程"},
    {0, nullptr},
};

const ETamrikCommError::TMessageEntry kTraditionalMessages[] = {
    {1, L"記憶體不夠"},
    {2, L"不能初始化讀緩存"},
    {3, L"不能初始化寫緩存"},
    {4, L"不能打開序列埠"},
    {5, L"不能設置序列埠事件MASK"},
    {6, L"不能設置序列埠緩存"},
    {7, L"不能得到序列埠參數"},
    {8, L"不能設置序列埠參數"},
    {9, L"不能創建序列埠非同步讀事件"},
    {10, L"不能創建序列埠非同步寫事件"},
    {11, L"不能創建序列埠讀執行緒"},
    {12, L"不能創建序列埠寫執行緒"},
    {13, L"不能關閉序列埠讀執行緒"},
    {14, L"不能關閉序列埠寫執行緒"},
    {0, nullptr},
};

const ETamrikCommError::TMessageEntry kEnglishMessages[] = {
    {1, L"Out of memory"},
    {2, L"Cannot initialize read buffer"},
    {3, L"Cannot initialize write buffer"},
    {4, L"Cannot open COM port"},
    {5, L"Cannot set comm-mask"},
    {6, L"Cannot set COM port buffer size"},
    {7, L"Cannot read COM port parameters"},
    {8, L"Cannot set COM port parameters"},
    {9, L"Cannot create COM port asynchronize read event"},
    {10, L"Cannot create COM port asynchronize write event"},
    {11, L"Cannot create COM port read thread"},
    {12, L"Cannot create COM port write thread"},
    {13, L"Cannot close COM port read thread"},
    {14, L"Cannot close COM port write thread"},
    {0, nullptr},
};

}  // namespace

ETamrikCommError::MessageStrings::MessageStrings(const AnsiString& portName, const TTamrikCommLanguage& language)
    : portName_(portName), language_(language)
{
    switch (language_.fGetLanguage()) {
    case TTamrikCommLanguage::lgSimplifiedChinese:
        table_ = kSimplifiedMessages;
        prefixFormat_ = L"串行口:“%s”- ";
        fallback_ = L"未知错误";
        break;
    case TTamrikCommLanguage::lgTraditionalChinese:
        table_ = kTraditionalMessages;
        prefixFormat_ = L"序列埠:『%s』- ";
        fallback_ = L"未知錯誤";
        break;
    default:
        table_ = kEnglishMessages;
        prefixFormat_ = L"Serial port: \"%s\" - ";
        fallback_ = L"Unknown error";
        break;
    }
}

AnsiString ETamrikCommError::MessageStrings::Message(TErrorCode code) const
{
    AnsiString prefix;
    // The port name is GBK text already; only the fixed parts are converted.
    if (!portName_.IsEmpty())
        prefix = Format(WideToGbk(prefixFormat_).c_str(), portName_);
    const wchar_t* text = fallback_;
    for (const TMessageEntry* entry = table_; entry->Text; ++entry)
        if (entry->Code == code) {
            text = entry->Text;
            break;
        }
    return prefix + WideToGbk(text);
}

ETamrikCommError::ETamrikCommError(TErrorCode code) : ETamrikCommError(code, AnsiString()) {}

ETamrikCommError::ETamrikCommError(TErrorCode code, const AnsiString& portName)
    : Exception(MessageStrings(portName, TTamrikCommLanguage()).Message(code)), code_(code), portName_(portName)
{
}

// ---- byte ring ---------------------------------------------------------------

TCommQueue::TCommQueue(long size)
{
    fSetBufSize(size);
}

TCommQueue::~TCommQueue() = default;

void TCommQueue::Clear()
{
    head_ = 0;
    tail_ = 0;
    dropTo_ = 0;
}

long TCommQueue::fGetCount() const
{
    std::int64_t tail = tail_.load(std::memory_order_acquire);
    std::int64_t head = std::max(head_.load(std::memory_order_acquire), dropTo_.load(std::memory_order_acquire));
    return static_cast<long>(tail - head);
}

long TCommQueue::fGetRemain() const
{
    if (!buffer_)
        return 0;
    // Dropped bytes not yet skipped by the consumer still hold their place.
    std::int64_t used = tail_.load(std::memory_order_acquire) - head_.load(std::memory_order_acquire);
    return static_cast<long>(size_ - 1 - used);
}

void TCommQueue::fSetBufSize(long n)
{
    Clear();
    if (n <= 0) {
        buffer_.reset();
        return;
    }
    char* storage = new (std::nothrow) char[n];
    if (!storage)
        throw ETamrikCommError(ETamrikCommError::ecOutOfMemory);
    buffer_.reset(storage);
    size_ = n;
}

bool TCommQueue::In(const char* p)
{
    return In(p, 1) == 1;
}

long TCommQueue::In(const char* p, long n)
{
    if (!buffer_ || !p || n < 1)
        return 0;
    std::int64_t tail = tail_.load(std::memory_order_relaxed);
    std::int64_t head = head_.load(std::memory_order_acquire);
    long k = static_cast<long>(std::min<std::int64_t>(n, size_ - 1 - (tail - head)));
    if (k <= 0)
        return 0;
    long index = static_cast<long>(tail % size_);
    long first = std::min<long>(k, size_ - index);
    std::memcpy(buffer_.get() + index, p, first);
    std::memcpy(buffer_.get(), p + first, k - first);
    // Published after the copy: the consumer never sees bytes not yet there.
    tail_.store(tail + k, std::memory_order_release);
    return k;
}

void TCommQueue::DropQueued()
{
    dropTo_.store(tail_.load(std::memory_order_relaxed), std::memory_order_release);
}

std::int64_t TCommQueue::ConsumerHead()
{
    std::int64_t head = head_.load(std::memory_order_relaxed);
    std::int64_t dropTo = dropTo_.load(std::memory_order_acquire);
    if (dropTo > head) {
        head = dropTo;
        head_.store(head, std::memory_order_release);
    }
    return head;
}

bool TCommQueue::Out(char* p)
{
    return Out(p, 1) == 1;
}

long TCommQueue::Out(char* p, long n)
{
    if (!buffer_ || !p || n < 1)
        return 0;
    std::int64_t head = ConsumerHead();
    std::int64_t tail = tail_.load(std::memory_order_acquire);
    long k = static_cast<long>(std::min<std::int64_t>(n, tail - head));
    if (k <= 0)
        return 0;
    long index = static_cast<long>(head % size_);
    long first = std::min<long>(k, size_ - index);
    std::memcpy(p, buffer_.get() + index, first);
    std::memcpy(p + first, buffer_.get(), k - first);
    head_.store(head + k, std::memory_order_release);
    return k;
}

void TCommQueue::DropAll()
{
    ConsumerHead();
    head_.store(tail_.load(std::memory_order_acquire), std::memory_order_release);
}

std::int64_t TCommQueue::fGetTaken() const
{
    return head_.load(std::memory_order_acquire);
}

std::int64_t TCommQueue::fGetDropMark() const
{
    return dropTo_.load(std::memory_order_acquire);
}

void TOwnedHandle::Reset(HANDLE h)
{
    if (Valid())
        CloseHandle(h_);
    h_ = h;
}

// ---- port object -------------------------------------------------------------

namespace {

constexpr DWORD kLineErrors = CE_FRAME | CE_OVERRUN | CE_RXPARITY;
constexpr int kLineNotify = EV_CTS | EV_DSR | EV_RLSD;
// Failed calls in a row, 10 ms apart, after which the port counts as gone:
// about a fifth of a second, so that a pulled adapter is reported well
// within a second even when wake-ups come late.
constexpr int kFailuresBeforeGivingUp = 20;
constexpr DWORD kFailurePauseMs = 10;
// How often the modem lines and the error state are looked at.
constexpr DWORD kLineWatchMs = 250;
constexpr DWORD kCloseWaitMs = 500;
constexpr DWORD kCancelWaitMs = 200;
// How long a polling port without gathering keeps looking without pause
// after bytes came: two of the shortest intervals.
constexpr std::uint64_t kHotLookUs = 2000;

HANDLE NewEvent()
{
    return CreateEventW(nullptr, TRUE, FALSE, nullptr);
}

// A pseudo-terminal keeps neither parity nor fewer than eight data bits, and
// under Wine a SetCommState that asks for them is refused (invalid
// parameter) when the terminal already holds everything else the request
// sets: a second open with the same parity, or 7 data bits after an 8-bit
// open at the same rate. Passing through other stop bits first makes the
// request change something again. A device that refuses the settings for a
// real reason refuses the second attempt too.
bool ApplyLineSettings(HANDLE port, const DCB& wanted)
{
    DCB settings = wanted;
    if (SetCommState(port, &settings))
        return true;
    DCB detour = wanted;
    detour.StopBits = wanted.StopBits == ONESTOPBIT ? TWOSTOPBITS : ONESTOPBIT;
    SetCommState(port, &detour);
    settings = wanted;
    return SetCommState(port, &settings);
}

}  // namespace

DWORD DrainPauseMs(unsigned long held, unsigned long backlog, DWORD pause)
{
    return held >= backlog ? 0 : pause;
}

DWORD DriverPauseBoundMs(DWORD queueSize, DWORD fallbackSize, unsigned long baud)
{
    std::uint64_t half = (queueSize > 0 ? queueSize : fallbackSize) / 2;
    if (baud == 0)
        return kGatherMs;
    return static_cast<DWORD>(std::max<std::uint64_t>(1, half * 10 * 1000 / baud));
}

std::uint64_t SteadyMicroseconds()
{
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

std::uint64_t TTamrikComm::fGetQuietUntilUs() const
{
    // Nothing waits in a driver that no read thread looks at; a completed
    // read holds a byte that is not in the ring yet.
    if (!active_ || lost_ || (awaiting_ && !HasOverlappedIoCompleted(&readOverlapped_)))
        return SteadyMicroseconds();
    return lookedUs_;
}

DWORD TTamrikComm::GatherPauseMs() const
{
    return std::min<DWORD>(gatherMs_, driverPauseMs_);
}

void TTamrikComm::fSetPollRead(bool poll)
{
    if (!CloseForSetting())
        return;
    pollRead_ = poll;
}

DWORD LineEvents(DWORD statusBefore, DWORD statusNow, DWORD errors)
{
    DWORD mask = (errors & kLineErrors) ? EV_ERR : 0;
    DWORD changed = statusBefore ^ statusNow;
    if (changed & MS_CTS_ON)
        mask |= EV_CTS;
    if (changed & MS_DSR_ON)
        mask |= EV_DSR;
    if (changed & MS_RLSD_ON)
        mask |= EV_RLSD;
    if (changed & statusNow & MS_RING_ON)
        mask |= EV_RING;
    return mask;
}

DWORD ReceiveEvents(const char* bytes, DWORD n, char eventChar, DWORD held, DWORD queueSize)
{
    DWORD mask = std::memchr(bytes, eventChar, n) ? EV_RXFLAG : 0;
    if (queueSize > 0 && std::uint64_t(held) * 5 >= std::uint64_t(queueSize) * 4)
        mask |= EV_RX80FULL;
    return mask;
}

TTamrikComm::TTamrikComm()
{
    dcb_.DCBlength = sizeof(DCB);
    dcb_.BaudRate = 115200;
    dcb_.fBinary = 1;
    dcb_.fDtrControl = DTR_CONTROL_ENABLE;
    dcb_.fRtsControl = RTS_CONTROL_ENABLE;
    dcb_.XonLim = 2048;
    dcb_.XoffLim = 512;
    dcb_.ByteSize = 8;
    dcb_.Parity = NOPARITY;
    dcb_.StopBits = ONESTOPBIT;
    dcb_.XonChar = 0x11;
    dcb_.XoffChar = 0x13;
}

TTamrikComm::~TTamrikComm()
{
    try {
        Close();
    } catch (...) {
        // Codes 13 and 14 have no one to reach here.
    }
    WaitForWorkers();
}

void TTamrikComm::WaitForWorkers()
{
    if (!readThread_.Valid() && !writeThread_.Valid())
        return;
    if (readThread_.Valid())
        WaitForSingleObject(readThread_.Get(), INFINITE);
    if (writeThread_.Valid())
        WaitForSingleObject(writeThread_.Get(), INFINITE);
    readThread_.Reset();
    writeThread_.Reset();
    ReleaseSession();
}

long TTamrikComm::Read(void* buffer, long size)
{
    return readQueue_.Out(static_cast<char*>(buffer), size);
}

long TTamrikComm::Write(const void* data, long length)
{
    if (disableWrite_)
        return 0;
    long queued = writeQueue_.In(static_cast<const char*>(data), length);
    if (writeTrigger_.Valid())
        SetEvent(writeTrigger_.Get());
    return queued;
}

long TTamrikComm::Command(const char* text)
{
    long queued = text ? writeQueue_.In(text, static_cast<long>(std::strlen(text))) : 0;
    if (writeTrigger_.Valid())
        SetEvent(writeTrigger_.Get());
    return queued;
}

void TTamrikComm::PurgeRead(bool abort)
{
    if (!active_)
        return;
    PurgeComm(port_, PURGE_RXCLEAR | (abort ? PURGE_RXABORT : 0));
    readQueue_.DropAll();
}

void TTamrikComm::PurgeWrite(bool abort)
{
    if (!active_)
        return;
    PurgeComm(port_, PURGE_TXCLEAR | (abort ? PURGE_TXABORT : 0));
    writeQueue_.DropQueued();
    SetEvent(writeTrigger_.Get());
}

void TTamrikComm::ResetModem()
{
    Command(fGetResetModemCommand().c_str());
}

void TTamrikComm::InitModem()
{
    Command(fGetInitModemCommand().c_str());
}

AnsiString TTamrikComm::fGetResetModemCommand() const
{
    return "ATZ\r";
}

AnsiString TTamrikComm::fGetInitModemCommand() const
{
    char text[64];
    std::snprintf(text, sizeof(text), "ATE0&K%dS0=%d\r", static_cast<int>(fGetFCtrl()), autoAnswer_);
    return text;
}

bool TTamrikComm::EscapeCommFunction(unsigned long function)
{
    if (!active_ || !::EscapeCommFunction(port_, function))
        return false;
    switch (function) {
    case SETRTS: rts_ = true; break;
    case CLRRTS: rts_ = false; break;
    case SETDTR: dtr_ = true; break;
    case CLRDTR: dtr_ = false; break;
    default: break;
    }
    return true;
}

void TTamrikComm::CommNotify(int mask)
{
    if (OnCommNotify)
        OnCommNotify(this, mask);
}

void TTamrikComm::CommAfterOpen()
{
    if (OnAfterOpen)
        OnAfterOpen(this);
}

void TTamrikComm::CommBeforeClose()
{
    if (OnBeforeClose)
        OnBeforeClose(this);
}

void TTamrikComm::Open()
{
    if (active_)
        return;
    // A close that could not stop a worker finishes first (or raises again).
    if (readThread_.Valid() || writeThread_.Valid())
        Close();

    ETamrikCommError::TErrorCode code = ETamrikCommError::TErrorCode(0);
    auto fail = [&code](ETamrikCommError::TErrorCode c) {
        if (code == 0)
            code = c;
    };
    // The rings keep what they hold: bytes received before a close are still
    // read, bytes written while closed go out once a Write wakes the write
    // thread. Whoever wants a fresh start purges after opening.
    if (!readQueue_.fIsValid())
        fail(ETamrikCommError::ecReadBuffer);
    else if (!writeQueue_.fIsValid())
        fail(ETamrikCommError::ecWriteBuffer);

    if (code == 0 && !external_) {
        AnsiString device = portName_.SubString(1, 4) == "\\\\.\\" ? portName_ : "\\\\.\\" + portName_;
        HANDLE h = CreateFileW(GbkToWide(device).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                               FILE_FLAG_OVERLAPPED | FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE)
            fail(ETamrikCommError::ecOpenPort);
        else {
            ownedPort_.Reset(h);
            port_ = h;
        }
    }
    if (code == 0 && !SetCommMask(port_, EV_RXFLAG))
        fail(ETamrikCommError::ecCommMask);
    // Drivers with fixed buffers (Wine's among them) refuse to size them.
    if (code == 0 && !external_ && !SetupComm(port_, hwInSize_, hwOutSize_) && GetLastError() != ERROR_NOT_SUPPORTED)
        fail(ETamrikCommError::ecDriverBuffers);
    if (code == 0 && !external_) {
        if (dcb_.fDtrControl != DTR_CONTROL_HANDSHAKE)
            dcb_.fDtrControl = dtr_ ? DTR_CONTROL_ENABLE : DTR_CONTROL_DISABLE;
        if (dcb_.fRtsControl != RTS_CONTROL_HANDSHAKE && dcb_.fRtsControl != RTS_CONTROL_TOGGLE)
            dcb_.fRtsControl = rts_ ? RTS_CONTROL_ENABLE : RTS_CONTROL_DISABLE;
        if (!ApplyLineSettings(port_, dcb_))
            fail(ETamrikCommError::ecSetState);
        eventChar_ = dcb_.EvtChar;
    } else if (code == 0) {
        DCB settings{};
        settings.DCBlength = sizeof(settings);
        if (!GetCommState(port_, &settings))
            fail(ETamrikCommError::ecGetState);
        else {
            settings.fAbortOnError = 0;
            if (!ApplyLineSettings(port_, settings))
                fail(ETamrikCommError::ecSetState);
            eventChar_ = settings.EvtChar;
        }
    }
    if (code == 0) {
        COMMPROP properties{};
        driverInQueue_ = GetCommProperties(port_, &properties) ? properties.dwCurrentRxQueue : 0;
        // The driver's input queue (or what was asked for it) must never
        // fill while the read thread pauses.
        DWORD queue = driverInQueue_ > 0 ? driverInQueue_ : static_cast<DWORD>(std::max<long>(hwInSize_, 2));
        backlog_ = std::min<unsigned long>(queue / 2, kDrainChunk);
        driverPauseMs_ = DriverPauseBoundMs(driverInQueue_, static_cast<DWORD>(std::max<long>(hwInSize_, 2)), fGetBaud());
        // Reads ask only for bytes that are waiting: let them return at once.
        COMMTIMEOUTS timeouts{};
        timeouts.ReadIntervalTimeout = MAXDWORD;
        SetCommTimeouts(port_, &timeouts);
    }

    if (code == 0) {
        readOverlapped_ = {};
        readEvent_.Reset(NewEvent());
        readStop_.Reset(NewEvent());
        readOverlapped_.hEvent = readEvent_.Get();
        if (!readEvent_.Valid() || !readStop_.Valid())
            fail(ETamrikCommError::ecReadEvents);
    }
    if (code == 0) {
        writeOverlapped_ = {};
        writeEvent_.Reset(NewEvent());
        writeTrigger_.Reset(NewEvent());
        writeStop_.Reset(NewEvent());
        writeDone_.Reset(CreateEventW(nullptr, FALSE, FALSE, nullptr));
        writeOverlapped_.hEvent = writeEvent_.Get();
        if (!writeEvent_.Valid() || !writeTrigger_.Valid() || !writeStop_.Valid() || !writeDone_.Valid())
            fail(ETamrikCommError::ecWriteEvents);
    }
    lost_ = false;
    writeFailed_ = false;
    polling_ = pollRead_;
    if (code == 0 && !StartThread(readThread_, readRun_, &ReadThreadEntry))
        fail(ETamrikCommError::ecReadThread);
    if (code == 0 && !StartThread(writeThread_, writeRun_, &WriteThreadEntry))
        fail(ETamrikCommError::ecWriteThread);

    if (code != 0) {
        try {
            Close();
        } catch (const ETamrikCommError&) {
            // The open failure is the one the caller needs to see.
        }
        throw ETamrikCommError(code, portName_);
    }

    SetThreadPriority(readThread_.Get(), THREAD_PRIORITY_HIGHEST);
    // Pauses of a few milliseconds need the timer's 1 ms tick: at Windows's
    // default of 15.6 ms a 10 ms pause would last 15.6.
    timeBeginPeriod(1);
    active_ = true;
    disableWrite_ = false;
    DWORD status = 0;
    if (GetCommModemStatus(port_, &status))
        modemStatus_ = status;
    dtr_ = dcb_.fDtrControl != DTR_CONTROL_DISABLE;
    rts_ = dcb_.fRtsControl != RTS_CONTROL_DISABLE;
    if (!life_.CallOut([this] { CommNotify(kLineNotify); }))
        return;
    CommAfterOpen();
}

bool TTamrikComm::StartThread(TOwnedHandle& thread, std::atomic<bool>& run, unsigned(__stdcall* entry)(void*))
{
    run = true;
    uintptr_t h = _beginthreadex(nullptr, 0, entry, this, 0, nullptr);
    if (h == 0) {
        run = false;
        return false;
    }
    thread.Reset(reinterpret_cast<HANDLE>(h));
    return true;
}

void TTamrikComm::Close()
{
    bool wasActive = active_;
    // A listener that frees the port closes it on the way.
    if (wasActive && !life_.CallOut([this] { CommBeforeClose(); }))
        return;
    readRun_ = false;
    writeRun_ = false;
    if (readStop_.Valid())
        SetEvent(readStop_.Get());
    if (writeStop_.Valid())
        SetEvent(writeStop_.Get());

    // Both workers together get one bounded wait; a worker that ended lets
    // go of its handle, one that did not keeps everything it uses.
    HANDLE threads[2];
    DWORD count = 0;
    if (readThread_.Valid())
        threads[count++] = readThread_.Get();
    if (writeThread_.Valid())
        threads[count++] = writeThread_.Get();
    if (count > 0)
        WaitForMultipleObjects(count, threads, TRUE, kCloseWaitMs);
    ETamrikCommError::TErrorCode code = ETamrikCommError::TErrorCode(0);
    if (readThread_.Valid()) {
        if (WaitForSingleObject(readThread_.Get(), 0) == WAIT_OBJECT_0)
            readThread_.Reset();
        else
            code = ETamrikCommError::ecCloseReadThread;
    }
    if (writeThread_.Valid()) {
        if (WaitForSingleObject(writeThread_.Get(), 0) == WAIT_OBJECT_0)
            writeThread_.Reset();
        else
            code = ETamrikCommError::ecCloseWriteThread;
    }
    if (code == 0)
        ReleaseSession();

    dtr_ = dcb_.fDtrControl != DTR_CONTROL_DISABLE;
    rts_ = dcb_.fRtsControl != RTS_CONTROL_DISABLE;
    AnsiString name = portName_;
    if (wasActive) {
        timeEndPeriod(1);
        active_ = false;
        modemStatus_ = 0;
        if (!life_.CallOut([this] { CommNotify(kLineNotify); }) && code == 0)
            return;
    }
    if (code != 0)
        throw ETamrikCommError(code, name);
}

// Closes the port before a setting changes; false when a listener freed the
// port meanwhile, and the setting must not be touched.
bool TTamrikComm::CloseForSetting()
{
    return life_.CallOut([this] { Close(); });
}

// Only when no worker runs: each cancelled its own pending I/O on its way out.
void TTamrikComm::ReleaseSession()
{
    readOverlapped_ = {};
    writeOverlapped_ = {};
    readEvent_.Reset();
    readStop_.Reset();
    writeEvent_.Reset();
    writeTrigger_.Reset();
    writeStop_.Reset();
    writeDone_.Reset();
    if (!external_) {
        ownedPort_.Reset();
        port_ = INVALID_HANDLE_VALUE;
    }
}

// Ends a pending operation and sees it finish, so that nothing writes into
// the overlapped record or the buffers after the worker has left.
void TTamrikComm::CancelPending(OVERLAPPED& overlapped)
{
    CancelIoEx(port_, &overlapped);
    if (WaitForSingleObject(overlapped.hEvent, kCancelWaitMs) != WAIT_OBJECT_0) {
        CancelIoEx(port_, &overlapped);
        WaitForSingleObject(overlapped.hEvent, kCancelWaitMs);
    }
}

void TTamrikComm::fSetActive(bool active)
{
    if (active)
        Open();
    else
        Close();
}

void TTamrikComm::fSetPort(int n)
{
    if (!CloseForSetting())
        return;
    portNo_ = n;
    if (n > 0)
        portName_ = TCommSerialPortInfo::PortName(n);
    ForgetExternalHandle();
}

void TTamrikComm::fSetPortName(const AnsiString& name)
{
    if (name.IsEmpty() || !CloseForSetting())
        return;
    portNo_ = TCommSerialPortInfo::PortNo(name);
    portName_ = portNo_ > 0 ? TCommSerialPortInfo::PortName(portNo_) : name;
    ForgetExternalHandle();
}

void TTamrikComm::ForgetExternalHandle()
{
    if (external_) {
        external_ = false;
        port_ = INVALID_HANDLE_VALUE;
    }
}

void TTamrikComm::fSetHandle(void* handle)
{
    if (!CloseForSetting())
        return;
    portNo_ = 0;
    portName_ = "";
    ownedPort_.Reset();
    port_ = handle;
    external_ = true;
}

void TTamrikComm::fSetBaud(unsigned long baud)
{
    if (!CloseForSetting())
        return;
    dcb_.BaudRate = baud;
}

void TTamrikComm::fSetParity(unsigned char parity)
{
    if (!CloseForSetting())
        return;
    dcb_.Parity = parity;
}

void TTamrikComm::fSetByteSize(unsigned char size)
{
    if (!CloseForSetting())
        return;
    dcb_.ByteSize = size;
}

void TTamrikComm::fSetStopBits(unsigned char stopBits)
{
    if (!CloseForSetting())
        return;
    dcb_.StopBits = stopBits;
}

void TTamrikComm::fSetEvtChar(char c)
{
    if (!CloseForSetting())
        return;
    dcb_.EvtChar = c;
}

TTamrikComm::TFlowControl TTamrikComm::fGetFCtrl() const
{
    if (dcb_.fOutxCtsFlow && dcb_.fOutX)
        return fcRtsCtsXonXoff;
    if (dcb_.fOutxCtsFlow)
        return fcRtsCts;
    if (dcb_.fOutX)
        return fcXonXoff;
    return fcNone;
}

void TTamrikComm::fSetFCtrl(TFlowControl code)
{
    if (!CloseForSetting())
        return;
    bool cts = code == fcRtsCts || code == fcRtsCtsXonXoff;
    bool xonXoff = code == fcXonXoff || code == fcTransparentXonXoff || code == fcRtsCtsXonXoff;
    dcb_.fOutxCtsFlow = cts;
    dcb_.fRtsControl = cts ? RTS_CONTROL_HANDSHAKE : RTS_CONTROL_ENABLE;
    dcb_.fDtrControl = DTR_CONTROL_ENABLE;
    dcb_.fOutxDsrFlow = 0;
    dcb_.fOutX = xonXoff;
    dcb_.fInX = xonXoff;
}

void TTamrikComm::fSetDataOnly(bool dataOnly)
{
    if (!CloseForSetting())
        return;
    dataOnly_ = dataOnly;
}

void TTamrikComm::fSetHwInSize(long size)
{
    fSetHwBufSize(size, hwOutSize_);
}

void TTamrikComm::fSetHwOutSize(long size)
{
    fSetHwBufSize(hwInSize_, size);
}

void TTamrikComm::fSetHwBufSize(long inSize, long outSize)
{
    if (!CloseForSetting())
        return;
    hwInSize_ = inSize;
    hwOutSize_ = outSize;
}

void TTamrikComm::fSetInBufSize(long size)
{
    if (!CloseForSetting())
        return;
    readQueue_.fSetBufSize(size);
}

void TTamrikComm::fSetOutBufSize(long size)
{
    if (!CloseForSetting())
        return;
    writeQueue_.fSetBufSize(size);
}

void TTamrikComm::fSetDTR(bool on)
{
    if (active_)
        EscapeCommFunction(on ? SETDTR : CLRDTR);
    else
        dtr_ = on;
}

void TTamrikComm::fSetRTS(bool on)
{
    if (active_)
        EscapeCommFunction(on ? SETRTS : CLRRTS);
    else
        rts_ = on;
}

// ---- worker threads ------------------------------------------------------------

unsigned __stdcall TTamrikComm::ReadThreadEntry(void* self)
{
    static_cast<TTamrikComm*>(self)->ReadThread();
    return 0;
}

unsigned __stdcall TTamrikComm::WriteThreadEntry(void* self)
{
    static_cast<TTamrikComm*>(self)->WriteThread();
    return 0;
}

void TTamrikComm::ReadThread()
{
    linesReadable_ = !dataOnly_;
    nextWatch_ = GetTickCount64() + kLineWatchMs;
    lookedUs_ = SteadyMicroseconds();
    int failures = 0;
    while (readRun_) {
        if (polling_) {
            if (!PollOnce(failures))
                break;
        } else {
            DWORD got = 0;
            if (!AwaitFirstByte(got, failures))
                break;
            if (got == 1) {
                receiving_ = true;
                readQueue_.In(readBuffer_, 1);
                DWORD events = EV_RXCHAR | (dataOnly_ ? 0 : ReceiveEvents(readBuffer_, 1, eventChar_, 0, 0));
                // The rest of the burst gathers in the driver meanwhile.
                bool goOn = Pause(GatherPauseMs()) && DrainWaitingBytes(failures, events);
                receiving_ = false;
                if (!goOn)
                    break;
            }
        }
        if (failures >= kFailuresBeforeGivingUp) {
            LosePort();
            break;
        }
        if (failures > 0 && !Pause(kFailurePauseMs))
            break;
    }
}

// One look at the driver when polling: takes what it holds, pass after pass
// while bytes keep coming, then pauses. The pause counts as receiving (the
// quiet time stays at the look). False when the thread has to stop.
bool TTamrikComm::PollOnce(int& failures)
{
    COMSTAT status{};
    DWORD errors = 0;
    std::uint64_t look = SteadyMicroseconds();
    if (!ClearCommError(port_, &errors, &status)) {
        ++failures;
        return readRun_;
    }
    failures = 0;
    if (status.cbInQue > 0) {
        receiving_ = true;
        bool goOn = DrainWaitingBytes(failures, LineEvents(0, 0, errors));
        receiving_ = false;
        if (!goOn)
            return false;
        hotUntilUs_ = SteadyMicroseconds() + kHotLookUs;
    } else {
        lookedUs_ = look;
        Deliver(LineEvents(0, 0, errors));
    }
    // Intervals below 2 ms (no gathering) need looks closer together than
    // the timer's 1 ms tick while a package may still be open.
    if (GatherPauseMs() == 0 && SteadyMicroseconds() < hotUntilUs_) {
        SwitchToThread();
        return readRun_;
    }
    return Pause(std::max<DWORD>(GatherPauseMs(), 1));
}

// Waits in a one-byte read for data to come, serving the line watch and the
// write thread's reports meanwhile; got is the count read (0 or 1). False
// when the thread has to stop (the read is ended first).
bool TTamrikComm::AwaitFirstByte(DWORD& got, int& failures)
{
    got = 0;
    if (ReadFile(port_, readBuffer_, 1, &got, &readOverlapped_)) {
        failures = 0;
        // The driver completes empty reads at once (Windows): look at it
        // every gathering pause instead.
        if (got == 0)
            polling_ = true;
        return readRun_;
    }
    if (GetLastError() != ERROR_IO_PENDING) {
        ++failures;
        return readRun_;
    }
    HANDLE waits[3] = {readStop_.Get(), readEvent_.Get(), writeDone_.Get()};
    awaiting_ = true;
    struct Awaiting {
        std::atomic<bool>& flag;
        ~Awaiting() { flag = false; }
    } awaiting{awaiting_};
    for (;;) {
        DWORD woken = WaitForMultipleObjects(3, waits, FALSE, WatchTimeout());
        ++readWakeups_;
        if (woken == WAIT_OBJECT_0 + 1)
            break;
        if (woken == WAIT_OBJECT_0 + 2) {
            if (!TakeWriteReport())
                readRun_ = false;
        } else if (woken == WAIT_TIMEOUT) {
            Deliver(WatchLines());
        } else {
            readRun_ = false;
        }
        if (!readRun_) {
            CancelPending(readOverlapped_);
            return false;
        }
    }
    if (GetOverlappedResult(port_, &readOverlapped_, &got, FALSE))
        failures = 0;
    else if (GetLastError() != ERROR_OPERATION_ABORTED)  // a purge with abort
        ++failures;
    return readRun_;
}

// Takes what the driver holds, pass after pass while bytes keep coming,
// one gathering pause apart unless the driver held a full chunk. The first
// byte is in the ring already; mask holds its events. What the passes
// between two pauses took goes to the listeners in one notification (or
// more, when the ring fills). Returns when a pass finds nothing or the
// driver fails; false when the thread has to stop.
bool TTamrikComm::DrainWaitingBytes(int& failures, DWORD mask)
{
    while (readRun_) {
        COMSTAT status{};
        DWORD errors = 0;
        DWORD got = 0;
        std::uint64_t look = SteadyMicroseconds();
        if (!ClearCommError(port_, &errors, &status)) {
            ++failures;
            status.cbInQue = 0;
        }
        mask |= LineEvents(0, 0, errors);
        if (status.cbInQue > 0) {
            if (!ReadWaiting(std::min<DWORD>(status.cbInQue, kDrainChunk), got))
                ++failures;
            // Bytes that do not fit are lost: nobody is reading.
            readQueue_.In(readBuffer_, static_cast<long>(got));
            // All that had come by the look is in the ring now.
            if (got == status.cbInQue)
                lookedUs_ = look;
            if (got > 0)
                mask |= EV_RXCHAR;
            if (!dataOnly_)
                mask |= ReceiveEvents(readBuffer_, got, eventChar_, status.cbInQue, driverInQueue_);
        }
        mask |= WatchLines();
        const bool more = got > 0 && readRun_;
        const DWORD pause = more ? DrainPauseMs(status.cbInQue, backlog_, GatherPauseMs()) : 0;
        // After a backlog the next pass follows at once: its bytes go to the
        // listeners with these, in one notification, while the ring has room.
        if (more && pause == 0 && readQueue_.fGetRemain() >= kDrainChunk)
            continue;
        Deliver(mask);
        mask = 0;
        if (status.cbInQue == 0)
            lookedUs_ = look;
        if (!more)
            return readRun_;
        if (pause > 0 && !Pause(pause))
            return false;
    }
    return false;
}

// Reads count bytes that the driver holds (the read completes at once).
bool TTamrikComm::ReadWaiting(DWORD count, DWORD& got)
{
    got = 0;
    if (ReadFile(port_, readBuffer_, count, &got, &readOverlapped_))
        return true;
    if (GetLastError() != ERROR_IO_PENDING)
        return false;
    HANDLE waits[2] = {readStop_.Get(), readEvent_.Get()};
    if (WaitForMultipleObjects(2, waits, FALSE, INFINITE) != WAIT_OBJECT_0 + 1) {
        CancelPending(readOverlapped_);
        readRun_ = false;
        return true;
    }
    return GetOverlappedResult(port_, &readOverlapped_, &got, FALSE);
}

// Waits ms milliseconds, telling the listeners meanwhile when the write
// thread reports and looking at the lines when it is time; false when the
// thread has to stop.
bool TTamrikComm::Pause(DWORD ms)
{
    ULONGLONG end = GetTickCount64() + ms;
    HANDLE waits[2] = {readStop_.Get(), writeDone_.Get()};
    for (;;) {
        ULONGLONG now = GetTickCount64();
        DWORD woken = WaitForMultipleObjects(2, waits, FALSE, now >= end ? 0 : static_cast<DWORD>(end - now));
        ++readWakeups_;
        if (woken == WAIT_OBJECT_0 + 1) {
            if (!TakeWriteReport())
                return false;
        } else if (woken != WAIT_TIMEOUT) {
            return false;
        } else {
            break;
        }
        if (!readRun_)
            return false;
    }
    Deliver(WatchLines());
    return readRun_;
}

DWORD TTamrikComm::WatchTimeout() const
{
    ULONGLONG now = GetTickCount64();
    return now >= nextWatch_ ? 0 : static_cast<DWORD>(nextWatch_ - now);
}

// Once per watch period: the driver's error state, and the modem lines
// unless the port is data-only or the driver does not report them.
DWORD TTamrikComm::WatchLines()
{
    ULONGLONG now = GetTickCount64();
    if (now < nextWatch_)
        return 0;
    nextWatch_ = now + kLineWatchMs;
    DWORD mask = 0;
    COMSTAT status{};
    DWORD errors = 0;
    if (ClearCommError(port_, &errors, &status))
        mask |= LineEvents(0, 0, errors);
    if (linesReadable_) {
        DWORD lines = 0;
        if (GetCommModemStatus(port_, &lines)) {
            mask |= LineEvents(modemStatus_, lines, 0);
            modemStatus_ = lines;
        } else {
            linesReadable_ = false;
        }
    }
    return mask;
}

// Hands an event mask to the listeners, after the write side has had its
// share: the transmitter running empty (or CTS coming on under hardware
// flow control) wakes the write thread for the next chunk.
void TTamrikComm::Deliver(DWORD mask)
{
    if ((mask & EV_CTS) && !external_ && dcb_.fOutxCtsFlow && (modemStatus_ & MS_CTS_ON))
        mask |= EV_TXEMPTY;
    if ((mask & EV_TXEMPTY) && ((modemStatus_ & MS_CTS_ON) || !dcb_.fOutxCtsFlow || external_)) {
        // Not really idle while bytes wait in the ring.
        if (writeQueue_.fGetCount() > 0)
            mask &= ~EV_TXEMPTY;
        SetEvent(writeTrigger_.Get());
    }
    if (mask != 0)
        NotifySafely(static_cast<int>(mask));
}

// The write thread's report: all it had is sent (the transmitter ran
// empty), or the driver refused every write and the line is given up. False
// in the second case: the read thread has to stop.
bool TTamrikComm::TakeWriteReport()
{
    if (writeFailed_) {
        LosePort();
        return false;
    }
    Deliver(EV_TXEMPTY);
    return true;
}

// The port is gone (adapter pulled, driver failing): the listeners learn it
// from an error with the lines down, and Close ends the session.
void TTamrikComm::LosePort()
{
    lost_ = true;
    modemStatus_ = 0;
    NotifySafely(EV_ERR | kLineNotify);
}

// A listener's exception must not end the read thread.
void TTamrikComm::NotifySafely(int mask)
{
    try {
        CommNotify(mask);
    } catch (...) {
    }
}

void TTamrikComm::WriteThread()
{
    char* chunk = writeChunk_;
    long written = 0;
    long length = 0;
    std::int64_t chunkStart = 0;
    int failures = 0;  // writes refused in a row
    HANDLE idleWaits[2] = {writeStop_.Get(), writeTrigger_.Get()};
    HANDLE writeWaits[2] = {writeStop_.Get(), writeEvent_.Get()};
    while (writeRun_) {
        if (WaitForMultipleObjects(2, idleWaits, FALSE, INFINITE) != WAIT_OBJECT_0 + 1 || !writeRun_)
            break;
        ResetEvent(writeTrigger_.Get());
        // A purge since the chunk was taken drops the part of it that it covers.
        std::int64_t dropMark = writeQueue_.fGetDropMark();
        if (dropMark > chunkStart + written)
            written = static_cast<long>(std::min<std::int64_t>(length, dropMark - chunkStart));
        if (lost_)
            written = length;
        if (written < length) {
            DWORD sent = 0;
            bool wrote = WriteFile(port_, chunk + written, length - written, &sent, &writeOverlapped_);
            if (!wrote && GetLastError() == ERROR_IO_PENDING) {
                if (WaitForMultipleObjects(2, writeWaits, FALSE, INFINITE) != WAIT_OBJECT_0 + 1 || !writeRun_) {
                    CancelPending(writeOverlapped_);
                    break;
                }
                wrote = GetOverlappedResult(port_, &writeOverlapped_, &sent, FALSE);
            }
            if (wrote)
                written += sent;
            failures = wrote ? 0 : failures + 1;
            if (failures >= kFailuresBeforeGivingUp) {
                // The driver refuses every write: the read thread gives the
                // line up as it does when reads keep failing.
                writeFailed_ = true;
                SetEvent(writeDone_.Get());
                break;
            }
            // The next chunk follows at once; once all is sent, the read
            // thread tells the listeners that the transmitter ran empty.
            if (written < length || writeQueue_.fGetCount() > 0)
                SetEvent(writeTrigger_.Get());
            else
                SetEvent(writeDone_.Get());
            Sleep(failures > 0 ? kFailurePauseMs : 1);
        } else if (writeQueue_.fGetCount() > 0) {
            written = 0;
            length = writeQueue_.Out(chunk, kWriteChunk);
            chunkStart = writeQueue_.fGetTaken() - length;
            SetEvent(writeTrigger_.Get());
        }
    }
}

}  // namespace TamrikComm
