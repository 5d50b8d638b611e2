/*
 * Wraps one serial port and a package layer built on it as a form component, with properties that
 * forward to either object. The constructor makes a hidden window, the port, the package layer on
 * the port, and a frame-settings object that views the package layer's marks. Worker notifications
 * enter through the underscore handlers. They reach the virtual Ev methods either directly or by a
 * message posted to the hidden window, which _EvNotifyProc dispatches under the life mark.
 * Line-parameter setters go through Closing, which closes the device first and applies the change
 * only if the device still exists. Read, Write and the purges go to the package layer when
 * UsePackage is set and to the port otherwise.
 */
#include "KvCommDevice.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "FormReader.h"
#include "Forms.h"

namespace TamrikComm {

PLATFORM_CLASS_INFO(TKvCommFrameSettings, TPersistent)
PLATFORM_CLASS_INFO(TKvCustomCommDevice, TComponent)
PLATFORM_CLASS_INFO(TKvCommDevice, TKvCustomCommDevice)

bool (*TKvCustomCommDevice::SettingsDialogHook)(TComponent*, TKvCustomCommDevice*, bool) = nullptr;

namespace {

// Indexed by TBaudRate: entry i is the rate of enum value i, so br9600 (6) gives 9600. brCustom
// (15) has no entry, and the 15 entries end before it.
const unsigned long kBaudRates[] = {110, 300, 600, 1200, 2400, 4800, 9600, 14400,
                                    19200, 38400, 56000, 57600, 115200, 128000, 256000};

// Indexed by the device's TFlowControl order, so fcTranXonXoff (3) maps to the port's
// fcTransparentXonXoff.
const TTamrikComm::TFlowControl kFlowCodes[] = {TTamrikComm::fcNone, TTamrikComm::fcRtsCts, TTamrikComm::fcXonXoff,
                                                 TTamrikComm::fcTransparentXonXoff, TTamrikComm::fcRtsCtsXonXoff};

// A blank or all-space field gives missing. Otherwise strtoul reads leading decimal digits, so
// "12ab" gives 12 and "abc" gives 0.
unsigned long ParseNumber(const AnsiString& field, unsigned long missing)
{
    AnsiString text = Trim(field);
    if (text.IsEmpty())
        return missing;
    return std::strtoul(text.c_str(), nullptr, 10);
}

}  // namespace

// ---- port parameter text -------------------------------------------------------

AnsiString FormatPortParams(const TPortLineParams& params)
{
    static const char* const kParity[] = {"N", "O", "E", "M", "S"};
    static const char* const kStop[] = {"1", "1.5", "2"};
    // Codes out of the tables' range fall back to no parity and one stop bit rather than indexing
    // past the arrays.
    const char* parity = params.Parity <= 4 ? kParity[params.Parity] : "N";
    const char* stop = params.StopBits <= 2 ? kStop[params.StopBits] : "1";
    char tail[96];
    // For COM3 at 115200 with parity 0, 8 data bits and stop code 0, the tail is ",115200,N,8,1"
    // and the result is "COM3,115200,N,8,1".
    std::snprintf(tail, sizeof(tail), ",%lu,%s,%d,%s", params.BaudRate, parity, static_cast<int>(params.ByteSize), stop);
    return params.PortName + AnsiString(tail);
}

void ParsePortParams(const AnsiString& text, TPortLineParams& params)
{
    TStringList fields;
    fields.Delimiter = ',';
    fields.SetDelimitedText(text);
    int n = fields.Count();

    // No fields at all happens only for empty text, which selects COM2. An empty first field, as
    // in ",9600", leaves the name the caller put in params.
    if (n == 0)
        params.PortName = "COM2";
    else if (!fields.Strings(0).IsEmpty())
        params.PortName = fields.Strings(0);

    // An empty rate or data-bit field counts as a missing one: "COM5,"
    // must not ask the driver for 0 baud.
    params.BaudRate = n < 2 ? 9600 : ParseNumber(fields.Strings(1), 9600);

    // Trace for "COM5,,e": name COM5, rate 9600 from the empty field, parity E (2) after
    // UpperCase, data bits 8, stop code 0.
    if (n < 3) {
        params.Parity = 0;
    } else {
        AnsiString parity = UpperCase(Trim(fields.Strings(2)));
        if (!parity.IsEmpty()) {
            // AnsiString indexing starts at 1, so this is the first letter, and only that letter
            // counts: "EVEN" and "E" both give 2. Any other letter gives none; an empty field
            // keeps the incoming parity.
            switch (parity[1]) {
            case 'E': params.Parity = 2; break;
            case 'M': params.Parity = 3; break;
            case 'O': params.Parity = 1; break;
            case 'S': params.Parity = 4; break;
            default: params.Parity = 0; break;
            }
        }
    }

    params.ByteSize = static_cast<unsigned char>(n < 4 ? 8 : ParseNumber(fields.Strings(3), 8));

    // Only the exact texts "1.5" and "2" change the default of one stop bit; "1", "3" or a missing
    // field all give code 0.
    params.StopBits = 0;
    if (n >= 5) {
        AnsiString stop = Trim(fields.Strings(4));
        if (stop == "1.5")
            params.StopBits = 1;
        else if (stop == "2")
            params.StopBits = 2;
    }
}

// ---- frame settings -------------------------------------------------------------

void TKvCommFrameSettings::SetValues(const TKvCommFrameSettings* other)
{
    // A null source or a copy onto itself changes nothing.
    if (!other || other == this)
        return;
    // The marks are stored one by one without any check, so a copy may pass through equal marks.
    // Distinctness is checked only when framing starts.
    SetFrameHead(other->FrameHead());
    SetFrameTail(other->FrameTail());
    SetFrameCtrl(other->FrameCtrl());
    SetDoubleFrameMark(other->DoubleFrameMark());
}

bool TKvCommFrameSettings::MarksDistinct() const
{
    unsigned char head = FrameHead(), tail = FrameTail(), ctrl = FrameCtrl();
    // All three pairs are compared: head 0x02, tail 0x03, escape 0x02 fails because head equals
    // escape.
    return head != tail && head != ctrl && tail != ctrl;
}

void TKvCommFrameSettings::Publish(TClassBuilder<TKvCommFrameSettings>& c)
{
    c.Property("FrameHead", &TKvCommFrameSettings::FrameHead, &TKvCommFrameSettings::SetFrameHead);
    c.Property("FrameTail", &TKvCommFrameSettings::FrameTail, &TKvCommFrameSettings::SetFrameTail);
    c.Property("FrameCtrl", &TKvCommFrameSettings::FrameCtrl, &TKvCommFrameSettings::SetFrameCtrl);
    c.Property("DoubleFrameMark", &TKvCommFrameSettings::DoubleFrameMark, &TKvCommFrameSettings::SetDoubleFrameMark);
}

// ---- device ---------------------------------------------------------------------------

TKvCustomCommDevice::TKvCustomCommDevice(TComponent* owner) : TComponent(owner)
{
    // Made first and freed last in the destructor, so the window outlives every worker that posts
    // to it.
    notifyWindow_ = AllocateHWnd(TWndMethod(this, &TKvCustomCommDevice::_EvNotifyProc));
    port_ = std::make_unique<TTamrikComm>();
    port_->OnCommNotify = TCommNotifyEvent(this, &TKvCustomCommDevice::_EvComm);
    port_->OnAfterOpen = TNotifyEvent(this, &TKvCustomCommDevice::_EvAfterOpen);
    port_->OnBeforeClose = TNotifyEvent(this, &TKvCustomCommDevice::_EvBeforeClose);
    // The package layer keeps the raw port pointer, and the frame settings keep the raw package
    // pointer. The destructor therefore frees them in the reverse order.
    package_ = std::make_unique<TCommPackage>(port_.get());
    package_->OnPackage = TCommNotifyEvent(this, &TKvCustomCommDevice::_EvPackage);
    frameSettings_ = std::make_unique<TKvCommFrameSettings>(package_.get());
}

TKvCustomCommDevice::~TKvCustomCommDevice()
{
    // No event reaches the user from here on. The closures stay as they are
    // until no worker can be reading them.
    destroying_ = true;
    // The package layer is switched off before the port closes, so it never runs on a closed port
    // while the device is going away.
    package_->fSetActive(false);
    try {
        port_->Close();
    } catch (const ETamrikCommError&) {
        // A worker that did not stop in time may be inside the package
        // layer's notification: it must be gone before the layer is.
        port_->WaitForWorkers();
    }
    // Frame settings go before the package layer they point into, and the package layer before the
    // port it was built on.
    frameSettings_.reset();
    // Stops the timer thread and gives the port its previous listener back.
    package_.reset();
    port_.reset();
    DeallocateHWnd(notifyWindow_);
}

bool TKvCustomCommDevice::fGetActive() const
{
    if (!usePackage_)
        return port_->fGetActive();
    // With UsePackage set, the device counts as active only when both the port and the package
    // layer are running.
    return package_->fGetActive() && port_->fGetActive();
}

// Checked when framing starts, not by the mark setters, so that marks can
// pass through equal values while they are being swapped.
void TKvCustomCommDevice::CheckFrameMarks(TCommPackageType type) const
{
    // Timeout framing uses no marks, so equal marks are allowed for it.
    if (type == cptFrameTimeout || frameSettings_->MarksDistinct())
        return;
    throw EInvalidOperation(Format("%s: frame head, tail and escape bytes must differ (head $%.2X, tail $%.2X, "
                                   "escape $%.2X)",
                                   port_->fGetPortName(), frameSettings_->FrameHead(), frameSettings_->FrameTail(),
                                   frameSettings_->FrameCtrl()));
}

void TKvCustomCommDevice::fSetActive(bool active)
{
    // The package layer should run only when the device opens with UsePackage set; every other
    // case turns it off at the end.
    bool wantPackage = active && usePackage_;
    // The marks are checked before the port is touched, so a throw here leaves the port and
    // package layer exactly as they were.
    if (wantPackage && !package_->fGetActive())
        CheckFrameMarks(package_->fGetPkgType());
    // Only a real open or close runs user handlers, so only then is the life watch needed. A call
    // that keeps the port's state only adjusts the package layer.
    if (active != port_->fGetActive()) {
        // AfterOpen and BeforeClose run in here.
        TCommLifeWatch watch(life_);
        if (active) {
            port_->fSetActive(true);
        } else {
            try {
                // If closing throws, the package layer is still switched off, unless a handler
                // freed the device, before the error propagates.
                port_->fSetActive(false);
            } catch (const ETamrikCommError&) {
                // The port is closed all the same.
                if (!watch.Gone())
                    package_->fSetActive(false);
                throw;
            }
        }
        // A handler freed the device, so no member may be touched after this point.
        if (watch.Gone())
            return;
    }
    // The port changes first and the package layer follows. Example: the port is already open,
    // UsePackage is cleared and the package layer is active, so only the package layer is switched
    // off.
    if (wantPackage != package_->fGetActive())
        package_->fSetActive(wantPackage);
}

void TKvCustomCommDevice::fSetUsePackage(bool use)
{
    bool active = fGetActive();
    bool previous = usePackage_;
    usePackage_ = use;
    try {
        // Reapplies the current open state under the new mode. This starts or stops the package
        // layer without closing an open port.
        fSetActive(active);
    } catch (const EInvalidOperation&) {
        // The mark check throws before anything changes, so restoring the flag puts the device
        // fully back as it was.
        usePackage_ = previous;
        throw;
    }
}

void TKvCustomCommDevice::fSetPackageType(TCommPackageType type)
{
    // On an inactive package layer the check is left to fSetActive. A throw here comes before the
    // type is stored.
    if (package_->fGetActive())
        CheckFrameMarks(type);
    package_->fSetPkgType(type);
}

template <class Setter>
void TKvCustomCommDevice::Closing(Setter setter)
{
    // The setter runs only when CallOut reports the device alive after the close, whose
    // BeforeClose handler may free it. The port is left closed, and the caller must reopen it.
    if (life_.CallOut([this] { fSetActive(false); }))
        setter();
}

void TKvCustomCommDevice::fSetPortNo(int n)
{
    Closing([&] { port_->fSetPort(n); });
}

void TKvCustomCommDevice::fSetPortName(AnsiString name)
{
    // An empty name is ignored and does not close the port.
    if (name.IsEmpty())
        return;
    Closing([&] { port_->fSetPortName(name); });
}

AnsiString TKvCustomCommDevice::fGetPortParams() const
{
    TPortLineParams params;
    params.PortName = port_->fGetPortName();
    params.BaudRate = port_->fGetBaud();
    params.Parity = port_->fGetParity();
    params.ByteSize = port_->fGetByteSize();
    params.StopBits = port_->fGetStopBits();
    return FormatPortParams(params);
}

void TKvCustomCommDevice::fSetPortParams(AnsiString text)
{
    TPortLineParams params;
    // Seeded from the port, so that a present but empty parity field keeps the current parity.
    params.Parity = port_->fGetParity();
    ParsePortParams(text, params);
    Closing([&] {
        // PortName starts empty and the parser fills it only from a non-empty first field or from
        // empty text, so ",9600" keeps the port's name.
        if (!params.PortName.IsEmpty())
            port_->fSetPortName(params.PortName);
        port_->fSetBaud(params.BaudRate);
        port_->fSetParity(params.Parity);
        port_->fSetByteSize(params.ByteSize);
        port_->fSetStopBits(params.StopBits);
    });
}

TKvCustomCommDevice::TBaudRate TKvCustomCommDevice::fGetBaud() const
{
    unsigned long rate = port_->fGetBaud();
    // Linear lookup: 57600 gives br57600 (11), and a rate such as 250000 that is not in the table
    // gives brCustom.
    for (int i = 0; i < brCustom; ++i)
        if (kBaudRates[i] == rate)
            return static_cast<TBaudRate>(i);
    return brCustom;
}

void TKvCustomCommDevice::fSetBaud(TBaudRate baud)
{
    // brCustom and out-of-range values change nothing and do not close the port.
    if (baud >= br110 && baud < brCustom)
        fSetBaudRate(kBaudRates[baud]);
}

void TKvCustomCommDevice::fSetBaudRate(unsigned long rate)
{
    Closing([&] { port_->fSetBaud(rate); });
}

TKvCustomCommDevice::TParity TKvCustomCommDevice::fGetParity() const
{
    unsigned char parity = port_->fGetParity();
    // Codes above space parity read as no parity, matching FormatPortParams.
    return parity <= ptSpaceParity ? static_cast<TParity>(parity) : ptNoParity;
}

void TKvCustomCommDevice::fSetParity(TParity parity)
{
    Closing([&] { port_->fSetParity(static_cast<unsigned char>(parity)); });
}

void TKvCustomCommDevice::fSetByteSize(int size)
{
    Closing([&] { port_->fSetByteSize(static_cast<unsigned char>(size)); });
}

TKvCustomCommDevice::TStopBits TKvCustomCommDevice::fGetStopBits() const
{
    unsigned char stop = port_->fGetStopBits();
    return stop <= sbTwoStopBit ? static_cast<TStopBits>(stop) : sbOneStopBit;
}

void TKvCustomCommDevice::fSetStopBits(TStopBits stopBits)
{
    // Values outside the enum are sent as code 0, one stop bit.
    unsigned char value = stopBits >= sbOneStopBit && stopBits <= sbTwoStopBit ? static_cast<unsigned char>(stopBits) : 0;
    Closing([&] { port_->fSetStopBits(value); });
}

TKvCustomCommDevice::TFlowControl TKvCustomCommDevice::fGetFlowControl() const
{
    switch (port_->fGetFCtrl()) {
    case TTamrikComm::fcRtsCts: return fcRtsCts;
    case TTamrikComm::fcXonXoff: return fcXonXoff;
    case TTamrikComm::fcRtsCtsXonXoff: return fcRtsCtsXonXoff;
    default: return fcNone;
    }
}

void TKvCustomCommDevice::fSetFlowControl(TFlowControl flow)
{
    TTamrikComm::TFlowControl code = flow >= fcNone && flow <= fcRtsCtsXonXoff ? kFlowCodes[flow] : TTamrikComm::fcNone;
    Closing([&] { port_->fSetFCtrl(code); });
}

void TKvCustomCommDevice::fSetDataOnly(bool dataOnly)
{
    Closing([&] { port_->fSetDataOnly(dataOnly); });
}

// The port empties a resized ring only while its workers are stopped.
void TKvCustomCommDevice::fSetInBufSize(long size)
{
    Closing([&] { port_->fSetInBufSize(size); });
}

void TKvCustomCommDevice::fSetOutBufSize(long size)
{
    Closing([&] { port_->fSetOutBufSize(size); });
}

void TKvCustomCommDevice::fSetHwInSize(long size)
{
    Closing([&] { port_->fSetHwInSize(size); });
}

void TKvCustomCommDevice::fSetHwOutSize(long size)
{
    Closing([&] { port_->fSetHwOutSize(size); });
}

void TKvCustomCommDevice::fSetQueueSize(long n)
{
    // Clamped to 2 through MaxQSize, so 0 gives 2. The package layer is changed without closing
    // the port.
    package_->fSetQSize(n < 2 ? 2u : static_cast<std::uint32_t>(std::min<long>(n, TCommPackage::MaxQSize)));
}

void TKvCustomCommDevice::fSetPackageSize(long n)
{
    // Clamped to 1 through MaxPkgSz.
    package_->fSetPkgSz(n < 1 ? 1u : static_cast<std::uint32_t>(std::min<long>(n, TCommPackage::MaxPkgSz)));
}

void TKvCustomCommDevice::fSetPackageInterval(long ms)
{
    // Below 1 ms gives 1, with no upper limit.
    package_->fSetPkgInterval(ms < 1 ? 1u : static_cast<std::uint32_t>(ms));
}

unsigned char TKvCustomCommDevice::fGetModemStatus() const
{
    // Packs the port's status bits into four low bits: CTS and RLSD on gives 1 | 8 = 9.
    unsigned long status = port_->fGetModemStatus();
    unsigned char bits = 0;
    if (status & MS_CTS_ON)
        bits |= 1;
    if (status & MS_DSR_ON)
        bits |= 2;
    if (status & MS_RING_ON)
        bits |= 4;
    if (status & MS_RLSD_ON)
        bits |= 8;
    return bits;
}

long TKvCustomCommDevice::Read(void* buffer, long size)
{
    if (size < 0)
        return 0;
    // A package layer answers size 0 or no buffer with the waiting
    // package's length and leaves the package queued.
    if (usePackage_)
        return static_cast<long>(package_->ReadPackage(buffer, static_cast<unsigned long>(size)));
    // In raw mode a zero size or null buffer returns 0 without calling the port.
    if (size == 0 || !buffer)
        return 0;
    return port_->Read(buffer, size);
}

long TKvCustomCommDevice::Write(const void* data, long length)
{
    // Zero or negative lengths send nothing in either mode.
    if (length <= 0)
        return 0;
    if (usePackage_)
        return static_cast<long>(package_->WritePackage(data, static_cast<unsigned long>(length)));
    return port_->Write(data, length);
}

long TKvCustomCommDevice::Command(const char* text)
{
    return package_->Command(text);
}

bool TKvCustomCommDevice::ReadPackage(void* slot)
{
    // Other package types pass size 0. That asks only for the waiting package's length and leaves
    // it queued, so the result tells whether a package waits.
    if (package_->fGetPkgType() == cptCompatiblePkg)
        return package_->ReadPackage(slot, package_->fGetRecordSize()) != 0;
    return package_->ReadPackage(slot, 0) != 0;
}

bool TKvCustomCommDevice::WritePackage(const void* slot)
{
    if (package_->fGetPkgType() != cptCompatiblePkg)
        return false;
    return package_->WritePackage(slot, package_->fGetRecordSize()) != 0;
}

unsigned long TKvCustomCommDevice::ReadPackage(void* buffer, unsigned long size)
{
    return package_->ReadPackage(buffer, size);
}

unsigned long TKvCustomCommDevice::WritePackage(const void* data, unsigned long size)
{
    return package_->WritePackage(data, size);
}

void TKvCustomCommDevice::PurgeRead(bool abort)
{
    // The abort flag reaches only the port; the package layer's purge takes none.
    if (usePackage_)
        package_->PurgeRead();
    else
        port_->PurgeRead(abort);
}

void TKvCustomCommDevice::PurgeWrite(bool abort)
{
    if (usePackage_)
        package_->PurgeWrite();
    else
        port_->PurgeWrite(abort);
}

bool TKvCustomCommDevice::SettingsDialog(TComponent* owner, bool flag)
{
    // Without a hook installed this returns false and shows nothing.
    return SettingsDialogHook && SettingsDialogHook(owner, this, flag);
}

// Through the package layer, as Command: its sender writes into the same
// ring from the read thread.
void TKvCustomCommDevice::ResetModem()
{
    // The command text is the port's stored reset string, passed through the package layer's
    // Command.
    package_->Command(port_->fGetResetModemCommand().c_str());
}

void TKvCustomCommDevice::InitModem()
{
    package_->Command(port_->fGetInitModemCommand().c_str());
}

bool TKvCustomCommDevice::EscapeCommFunction(unsigned long function)
{
    return port_->EscapeCommFunction(function);
}

// Default handlers raise the published events, and subclasses can override them. With SyncEvents
// set they run on the user-interface thread.
void TKvCustomCommDevice::EvCommNotify(TObject*, int NotifyType)
{
    if (OnCommNotify)
        OnCommNotify(this, NotifyType);
}

void TKvCustomCommDevice::EvPackageNotify(TObject*, int NotifyType)
{
    if (OnPackage)
        OnPackage(this, NotifyType);
}

void TKvCustomCommDevice::EvAfterOpen(TObject*)
{
    if (AfterOpen)
        AfterOpen(this);
}

void TKvCustomCommDevice::EvBeforeClose(TObject*)
{
    if (BeforeClose)
        BeforeClose(this);
}

void TKvCustomCommDevice::_EvComm(TObject* Sender, int mask)
{
    // Runs on a worker thread. After the destructor sets the flag, nothing is posted or called.
    if (destroying_)
        return;
    // The sender pointer travels in wParam so that _EvNotifyProc can compare it with this device's
    // own port. The mask travels in lParam.
    if (syncEvents_)
        PostMessageA(notifyWindow_, WM_KVCOMM_NOTIFY, reinterpret_cast<WPARAM>(Sender), mask);
    else
        EvCommNotify(Sender, mask);
}

void TKvCustomCommDevice::_EvPackage(TObject* Sender, int NotifyType)
{
    if (destroying_)
        return;
    if (syncEvents_)
        PostMessageA(notifyWindow_, WM_KVCOMM_PACKAGE, reinterpret_cast<WPARAM>(Sender), NotifyType);
    else
        EvPackageNotify(Sender, NotifyType);
}

void TKvCustomCommDevice::_EvAfterOpen(TObject* Sender)
{
    // Open and close run inside fSetActive on the calling thread, so these are never posted.
    if (!destroying_)
        EvAfterOpen(Sender);
}

void TKvCustomCommDevice::_EvBeforeClose(TObject* Sender)
{
    if (!destroying_)
        EvBeforeClose(Sender);
}

void TKvCustomCommDevice::_EvNotifyProc(TMessage& message)
{
    // Only this device's own senders: a message posted to a window of a
    // freed device must not reach another that got the same handle.
    auto sender = reinterpret_cast<TObject*>(message.WParam);
    auto type = static_cast<int>(message.LParam);
    bool alive = true;
    // Any other message, or a sender that is not this device's current object, only goes to
    // DefWindowProcA.
    if (message.Msg == WM_KVCOMM_NOTIFY && sender == port_.get())
        alive = life_.CallOut([&] { EvCommNotify(sender, type); });
    else if (message.Msg == WM_KVCOMM_PACKAGE && sender == package_.get())
        alive = life_.CallOut([&] { EvPackageNotify(sender, type); });
    // A handler that freed the device took its window along.
    message.Result = alive ? DefWindowProcA(notifyWindow_, message.Msg, message.WParam, message.LParam) : 0;
}

// ---- published ----------------------------------------------------------------------

void TKvCommDevice::Publish(TClassBuilder<TKvCommDevice>& c)
{
    using D = TKvCommDevice;
    // Each Enum name list follows its enum's order, because a value is published as its index into
    // the list.
    c.Property("PortNo", &D::fGetPortNo, &D::fSetPortNo);
    c.Property("PortName", &D::fGetPortName, &D::fSetPortName);
    c.Property("PortParams", &D::fGetPortParams, &D::fSetPortParams);
    c.Enum("Baud", "TBaudRate",
           {"br110", "br300", "br600", "br1200", "br2400", "br4800", "br9600", "br14400", "br19200", "br38400",
            "br56000", "br57600", "br115200", "br128000", "br256000", "brCustom"},
           &D::fGetBaud, &D::fSetBaud);
    c.Property("BaudRate", &D::fGetBaudRate, &D::fSetBaudRate);
    c.Enum("Parity", "TParity", {"ptNoParity", "ptOddParity", "ptEvenParity", "ptMarkParity", "ptSpaceParity"},
           &D::fGetParity, &D::fSetParity);
    c.Property("ByteSize", &D::fGetByteSize, &D::fSetByteSize);
    c.Enum("StopBits", "TStopBits", {"sbOneStopBit", "sbOne_5_StopBits", "sbTwoStopBit"}, &D::fGetStopBits,
           &D::fSetStopBits);
    c.Enum("FlowControl", "TFlowControl", {"fcNone", "fcRtsCts", "fcXonXoff", "fcTranXonXoff", "fcRtsCtsXonXoff"},
           &D::fGetFlowControl, &D::fSetFlowControl);
    c.Property("AutoAnswer", &D::fGetAutoAnswer, &D::fSetAutoAnswer);
    c.Property("SyncEvents", &D::fGetSyncEvents, &D::fSetSyncEvents);
    c.Property("DataOnly", &D::fGetDataOnly, &D::fSetDataOnly);
    c.Property("InBufSize", &D::fGetInBufSize, &D::fSetInBufSize);
    c.Property("OutBufSize", &D::fGetOutBufSize, &D::fSetOutBufSize);
    c.Property("HwInSize", &D::fGetHwInSize, &D::fSetHwInSize);
    c.Property("HwOutSize", &D::fGetHwOutSize, &D::fSetHwOutSize);
    c.Property("QueueSize", &D::fGetQueueSize, &D::fSetQueueSize);
    c.Property("PackageSize", &D::fGetPackageSize, &D::fSetPackageSize);
    c.Enum("PackageType", "TCommPackageType", {"cptCompatiblePkg", "cptFrameHeadTail", "cptFrameTimeout"},
           &D::fGetPackageType, &D::fSetPackageType);
    c.Property("PackageInterval", &D::fGetPackageInterval, &D::fSetPackageInterval);
    c.Property("UsePackage", &D::fGetUsePackage, &D::fSetUsePackage);
    // FrameSettings is an owned sub-object: reading a form copies values into it through SetValues
    // and never replaces the pointer.
    c.Property("FrameSettings", &D::fGetFrameSettings, &D::fSetFrameSettings);
    // The casts pick the event field's exact member type for the builder.
    c.Event("OnPackage", static_cast<TCommNotifyEvent D::*>(&D::OnPackage), "TCommNotifyEvent");
    c.Event("OnCommNotify", static_cast<TCommNotifyEvent D::*>(&D::OnCommNotify), "TCommNotifyEvent");
    c.Event("AfterOpen", static_cast<TNotifyEvent D::*>(&D::AfterOpen));
    c.Event("BeforeClose", static_cast<TNotifyEvent D::*>(&D::BeforeClose));
}

void RegisterKvCommDeviceClasses()
{
    // The event type is registered before the class whose events use it.
    RegisterFormEventType<TCommNotifyEvent>();
    RegisterClass(TKvCommDevice::StaticClassInfo());
}

}  // namespace TamrikComm
