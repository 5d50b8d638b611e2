// The serial port as a component a form can hold: one port, one package
// layer on it and the frame settings, published as properties, with the
// worker threads' notifications delivered on the user-interface thread.
//
// Threads: the device is made, set, opened, read, written and destroyed on
// the user-interface thread. The port's read thread and the package timer
// thread only post notifications to the device's hidden window; with
// SyncEvents set, OnCommNotify, OnPackage, AfterOpen and BeforeClose all run
// on the user-interface thread, in the order the workers posted them. With
// SyncEvents cleared, OnCommNotify and OnPackage run on the worker threads.
#pragma once

#include <atomic>
#include <memory>

#include "Classes.h"
#include "Messages.h"
#include "TamrikComm.h"
#include "TamrikCommPkg.h"

namespace TamrikComm {

// Messages posted to the device's hidden window: wParam the sender (port or
// package layer), lParam the event mask.
constexpr UINT WM_KVCOMM_NOTIFY = 0x402;
constexpr UINT WM_KVCOMM_PACKAGE = 0x403;

struct TPortLineParams {
    AnsiString PortName;
    unsigned long BaudRate = 115200;
    unsigned char Parity = 0;
    unsigned char ByteSize = 8;
    unsigned char StopBits = 0;
};

// The port parameter text, such as "COM3,115200,N,8,1".
AnsiString FormatPortParams(const TPortLineParams& params);
// Applies text to params by the field rules: a missing port gives COM2,
// an empty one keeps the name; a missing or empty rate gives 9600, a rate
// that is no number 0; a missing parity none, an empty one keeps it; a
// missing or empty data-bit count 8; a missing stop-bit field one.
void ParsePortParams(const AnsiString& text, TPortLineParams& params);

class TKvCustomCommDevice;

// The frame marks of a device's package layer, edited through the device.
class TKvCommFrameSettings : public TPersistent {
    PLATFORM_CLASS(TKvCommFrameSettings, TPersistent)
public:
    explicit TKvCommFrameSettings(TCommPackage* package) : package_(package) {}

    // The setters store any value, so that marks can be swapped one at a
    // time; the device refuses to start framing while two marks are equal.
    unsigned char FrameHead() const { return package_->FrameHead; }
    void SetFrameHead(unsigned char v) { package_->FrameHead = v; }
    unsigned char FrameTail() const { return package_->FrameTail; }
    void SetFrameTail(unsigned char v) { package_->FrameTail = v; }
    unsigned char FrameCtrl() const { return package_->FrameCtrl; }
    void SetFrameCtrl(unsigned char v) { package_->FrameCtrl = v; }
    bool DoubleFrameMark() const { return package_->fGetDblFrameMark(); }
    void SetDoubleFrameMark(bool v) { package_->fSetDblFrameMark(v); }
    // Copies the three marks and DoubleFrameMark.
    void SetValues(const TKvCommFrameSettings* other);

    static void Publish(TClassBuilder<TKvCommFrameSettings>& c);

    // Head, tail and escape mark differ: a frame can be told from its
    // escaped bytes.
    bool MarksDistinct() const;

private:
    TCommPackage* package_;
};

class TKvCustomCommDevice : public TComponent {
    PLATFORM_CLASS(TKvCustomCommDevice, TComponent)
public:
    enum TBaudRate {
        br110, br300, br600, br1200, br2400, br4800, br9600, br14400, br19200, br38400,
        br56000, br57600, br115200, br128000, br256000, brCustom
    };
    enum TParity { ptNoParity, ptOddParity, ptEvenParity, ptMarkParity, ptSpaceParity };
    enum TStopBits { sbOneStopBit, sbOne_5_StopBits, sbTwoStopBit };
    enum TFlowControl { fcNone, fcRtsCts, fcXonXoff, fcTranXonXoff, fcRtsCtsXonXoff };

    explicit TKvCustomCommDevice(TComponent* owner);
    // Closes the port with no event reaching the user; a worker that does
    // not stop within the close's wait (a handler that keeps it) is waited
    // for, without a time limit, before anything it uses goes. A handler
    // running on the user-interface thread (every event with SyncEvents
    // set; AfterOpen, BeforeClose and the open and close notifications
    // without it) may free the device; no handler on a worker thread may.
    ~TKvCustomCommDevice() override;

    // Bytes, or with UsePackage one package of at most size bytes; with
    // UsePackage, size 0 or a null buffer gives the waiting package's length
    // and leaves it queued. A negative size reads nothing. After a close the
    // packages received before it (the last one ended by the close and
    // told by OnPackage) can still be read, until the next open.
    virtual long Read(void* buffer, long size);
    // Bytes into the port's ring, or with UsePackage one package.
    virtual long Write(const void* data, long length);
    // Command, ResetModem and InitModem go through the package layer, whose
    // sender writes into the same ring from the read thread: one writer at a
    // time, and never into the middle of a frame (TCommPackage::Command).
    virtual long Command(const char* text);
    // A whole cptCompatiblePkg record of PackageSize data bytes; for the
    // other types the first only tells whether a package waits, the second
    // sends nothing.
    virtual bool ReadPackage(void* slot);
    virtual bool WritePackage(const void* slot);
    virtual unsigned long ReadPackage(void* buffer, unsigned long size);
    virtual unsigned long WritePackage(const void* data, unsigned long size);
    virtual void PurgeRead(bool abort);
    virtual void PurgeWrite(bool abort);
    // Shows the port settings dialog for this device; true on OK. Null
    // until the dialog's unit sets it.
    static bool (*SettingsDialogHook)(TComponent* owner, TKvCustomCommDevice* device, bool flag);
    virtual bool SettingsDialog(TComponent* owner, bool flag);
    virtual void ResetModem();
    virtual void InitModem();
    virtual bool EscapeCommFunction(unsigned long function);
    virtual void EvCommNotify(TObject* Sender, int NotifyType);
    virtual void EvPackageNotify(TObject* Sender, int NotifyType);
    virtual void EvAfterOpen(TObject* Sender);
    virtual void EvBeforeClose(TObject* Sender);

    // Raises ETamrikCommError when the port cannot be opened, and
    // EInvalidOperation, before opening, when head/tail framing would start
    // with two equal frame marks; the package layer is then left as it was.
    bool fGetActive() const;
    void fSetActive(bool active);
    bool fGetUsePackage() const { return usePackage_; }
    void fSetUsePackage(bool use);
    bool fGetSyncEvents() const { return syncEvents_; }
    void fSetSyncEvents(bool sync) { syncEvents_ = sync; }

    int fGetPortNo() const { return port_->fGetPort(); }
    void fSetPortNo(int n);
    AnsiString fGetPortName() const { return port_->fGetPortName(); }
    void fSetPortName(AnsiString name);
    AnsiString fGetPortParams() const;
    void fSetPortParams(AnsiString text);
    TBaudRate fGetBaud() const;
    void fSetBaud(TBaudRate baud);
    unsigned long fGetBaudRate() const { return port_->fGetBaud(); }
    void fSetBaudRate(unsigned long rate);
    TParity fGetParity() const;
    void fSetParity(TParity parity);
    int fGetByteSize() const { return port_->fGetByteSize(); }
    void fSetByteSize(int size);
    TStopBits fGetStopBits() const;
    void fSetStopBits(TStopBits stopBits);
    TFlowControl fGetFlowControl() const;
    void fSetFlowControl(TFlowControl flow);
    int fGetAutoAnswer() const { return port_->fGetAAns(); }
    void fSetAutoAnswer(int rings) { port_->fSetAAns(static_cast<unsigned char>(rings)); }
    bool fGetDataOnly() const { return port_->fGetDataOnly(); }
    void fSetDataOnly(bool dataOnly);
    long fGetInBufSize() const { return port_->fGetInBufSize(); }
    void fSetInBufSize(long size);
    long fGetOutBufSize() const { return port_->fGetOutBufSize(); }
    void fSetOutBufSize(long size);
    long fGetHwInSize() const { return port_->fGetHwInSize(); }
    void fSetHwInSize(long size);
    long fGetHwOutSize() const { return port_->fGetHwOutSize(); }
    void fSetHwOutSize(long size);
    long fGetQueueSize() const { return static_cast<long>(package_->fGetQSize()); }
    void fSetQueueSize(long n);
    long fGetPackageSize() const { return static_cast<long>(package_->fGetPkgSz()); }
    void fSetPackageSize(long n);
    TCommPackageType fGetPackageType() const { return package_->fGetPkgType(); }
    // Raises EInvalidOperation, changing nothing, when framing would start
    // on an open device with two equal frame marks.
    void fSetPackageType(TCommPackageType type);
    long fGetPackageInterval() const { return static_cast<long>(package_->fGetPkgInterval()); }
    void fSetPackageInterval(long ms);
    TKvCommFrameSettings* fGetFrameSettings() const { return frameSettings_.get(); }
    void fSetFrameSettings(TKvCommFrameSettings* settings) { frameSettings_->SetValues(settings); }

    HANDLE fGetHandle() const { return port_->fGetHandle(); }
    TCommQueue& fGetInQueue() { return port_->fGetInQueue(); }
    TCommQueue& fGetOutQueue() { return port_->fGetOutQueue(); }
    bool fGetDTR() const { return port_->fGetDTR(); }
    void fSetDTR(bool on) { port_->fSetDTR(on); }
    bool fGetRTS() const { return port_->fGetRTS(); }
    void fSetRTS(bool on) { port_->fSetRTS(on); }
    bool fGetCTS() const { return port_->fGetCTS(); }
    bool fGetDSR() const { return port_->fGetDSR(); }
    bool fGetRING() const { return port_->fGetRING(); }
    bool fGetRLSD() const { return port_->fGetRLSD(); }
    // Bit 0 CTS, bit 1 DSR, bit 2 RING, bit 3 RLSD.
    unsigned char fGetModemStatus() const;
    // The port's line failed for good while open (see TTamrikComm::fGetLost).
    bool fGetPortLost() const { return port_->fGetLost(); }
    bool fGetDisableWrite() const { return port_->fGetDisableWrite(); }
    void fSetDisableWrite(bool disable) { port_->fSetDisableWrite(disable); }

    // Whoever calls a method that may run a program's handler (the setters
    // that close the port, fSetActive) watches this to learn that the
    // handler freed the device.
    TCommLifeMark& LifeMark() { return life_; }
    TTamrikComm* fGetPort() const { return port_.get(); }
    TCommPackage* fGetPackage() const { return package_.get(); }
    HWND fGetNotifyWindow() const { return notifyWindow_; }

    TCommNotifyEvent OnCommNotify;
    TCommNotifyEvent OnPackage;
    TNotifyEvent AfterOpen;
    TNotifyEvent BeforeClose;

private:
    void _EvComm(TObject* Sender, int mask);
    void _EvPackage(TObject* Sender, int NotifyType);
    void _EvAfterOpen(TObject* Sender);
    void _EvBeforeClose(TObject* Sender);
    void _EvNotifyProc(TMessage& message);
    void CheckFrameMarks(TCommPackageType type) const;
    // Runs a setter that closes the port with the package layer switched
    // off first, so it never stays active on a closed port.
    template <class Setter>
    void Closing(Setter setter);

    HWND notifyWindow_ = nullptr;
    std::unique_ptr<TTamrikComm> port_;
    std::unique_ptr<TCommPackage> package_;
    std::unique_ptr<TKvCommFrameSettings> frameSettings_;
    bool usePackage_ = false;
    bool syncEvents_ = true;
    // Set by the destructor, read by the workers' notifications.
    std::atomic<bool> destroying_{false};
    // A handler may free the device: its own events, and the port's open
    // and close that run them.
    TCommLifeMark life_;
};

class TKvCommDevice : public TKvCustomCommDevice {
    PLATFORM_CLASS(TKvCommDevice, TKvCustomCommDevice)
public:
    explicit TKvCommDevice(TComponent* owner) : TKvCustomCommDevice(owner) {}
    static void Publish(TClassBuilder<TKvCommDevice>& c);
};

// Makes TKvCommDevice known to form descriptions by its class name, with
// its event types; call once before reading a form that holds one.
void RegisterKvCommDeviceClasses();

}  // namespace TamrikComm
