/*
 * Builds the serial port settings dialog in code, fills it from the device, checks the user's
 * entries and writes them back. The constructor creates the controls and sets captions in the
 * locale's language from three parallel text tables. It then lists the machine's ports and shows
 * the device's current settings, keeping a copy in old_ along with whether the device was open. OK
 * first walks the focus through the fields, then ReadFields validates them in a fixed order, and
 * ApplyAndOpen sets each property and reopens the device, checking after every step whether a
 * handler freed it. If applying throws, the old settings and open state are put back before the
 * error is shown.
 */
#include "UnitKvCommDeviceSettings.h"

#include <algorithm>
#include <functional>
#include <iterator>

#include "Dialogs.h"

namespace TamrikComm {

namespace {

using TSettingsForm = TForm_KvCommDevice_Settings;
using TMsgTable = const wchar_t* const[TSettingsForm::TMsgStrings::Count];

// Each of the three tables holds Count texts in the same order, and the tx constants below index
// all three, so a text added to one table must go at the same place in the others.
TMsgTable kSimplified = {
    L"确定", L"取消", L"串行口设置", L"串行口", L"波特率", L"奇偶校验", L"数据位", L"停止位", L"数据流控",
    L"No parity (无)", L"Odd (奇)", L"Even (偶)", L"Mark (标记)",
    L"None (无)", L"RTS/CTS (硬件)", L"Xon/Xoff (软件)", L"RTS/CTS & Xon/Xoff (硬&软)",
    L"必须选择串行口", L"必须输入/选择波特率", L"无效的波特率", L"必须选择数据位", L"必须选择奇偶校验",
    L"必须选择停止位", L"必须选择数据流控制", L"关于", L"默认", L"串行口选项", L"调制解调器选项", L"缓存容量",
    L"自动应答", L"输入缓存", L"输出缓存", L"自动应答必须是 0 - 255 的整数", L"输入缓存容量错误",
    L"输出缓存容量错误", L"Space (空格)",
};
TMsgTable kTraditional = {
    L"確定", L"取消", L"序列埠設定", L"序列埠", L"傳輸速率", L"奇偶校驗", L"資料位元", L"停止位元", L"資料流控",
    L"No parity (無)", L"Odd (奇)", L"Even (偶)", L"Mark (標記)",
    L"None (無)", L"RTS/CTS (硬體)", L"Xon/Xoff (軟體)", L"RTS/CTS & Xon/Xoff (硬&軟)",
    L"必須選擇序列埠", L"必須輸入/選擇序列傳輸速率", L"無效的序列傳輸速率", L"必須選擇資料位元", L"必須選擇奇偶校驗",
    L"必須選擇停止位元", L"必須選擇資料流程控制", L"關於", L"默認", L"序列埠選項", L"數據機選項", L"緩存容量",
    L"自動回應", L"輸入緩存", L"輸出緩存", L"自動回應必須是 0 - 255 的整數", L"輸入緩存容量錯誤",
    L"輸出緩存容量錯誤", L"Space (空白)",
};
TMsgTable kEnglish = {
    L"&OK", L"&Cancel", L"Serial Port Setup", L"Port", L"Baud", L"Parity", L"Byte Size", L"Stop Bits",
    L"Flow Control", L"No parity", L"Odd", L"Even", L"Mark", L"None", L"RTS/CTS", L"Xon/Xoff",
    L"RTS/CTS & Xon/Xoff", L"Must select COM Port", L"Must select baud rate", L"Invalid baud rate",
    L"Must select byte size", L"Must select parity check", L"Must select stop bits", L"Must select flow control",
    L"&About", L"&Default", L"Serial Port", L"Modem", L"Buffer", L"Auto Answer", L"Input Buf.", L"Output Buf.",
    L"Auto Answer: 0 - 255", L"Input Buffer size error", L"Output Buffer size error", L"Space Parity",
};

// Indices 14 and 15 have no names; they are the middle flow items, reached by the loop from
// txFlowNone to txFlowRtsCtsXonXoff. txParitySpace sits last in the tables but is added as the
// fifth parity item.
enum {
    txOK = 0, txCancel = 1, txCaption = 2, txPort = 3, txBaud = 4, txParity = 5, txBits = 6, txStops = 7,
    txFlow = 8, txParityNone = 9, txParityOdd = 10, txParityEven = 11, txParityMark = 12, txFlowNone = 13,
    txFlowRtsCtsXonXoff = 16, txNoPort = 17, txNoBaud = 18, txBadBaud = 19, txNoBits = 20, txNoParity = 21,
    txNoStops = 22, txNoFlow = 23, txAbout = 24, txDefault = 25, txBaseGroup = 26, txModemGroup = 27,
    txBufferGroup = 28, txAutoAnswer = 29, txInBuf = 30, txOutBuf = 31, txBadAutoAnswer = 32, txBadInBuf = 33,
    txBadOutBuf = 34, txParitySpace = 35,
};

// These fill the editable baud box; any other positive 32-bit rate can also be typed.
const char* const kBaudRates[] = {"110", "300", "600", "1200", "2400", "4800", "9600", "14400",
                                  "19200", "38400", "56000", "57600", "115200", "128000", "256000"};
// This is the index of "115200" in kBaudRates.
const int kDefaultBaudItem = 12;
// This is the smallest input or output queue size that ReadFields accepts.
const long kMinQueueSize = 4096;
const int kButtonTop = 230;

// The flow-control item of a device setting and back; the transparent
// Xon/Xoff variant shows (and is saved) as plain Xon/Xoff.
int FlowItem(TKvCustomCommDevice::TFlowControl flow)
{
    switch (flow) {
    case TKvCustomCommDevice::fcRtsCts: return 1;
    case TKvCustomCommDevice::fcXonXoff:
    case TKvCustomCommDevice::fcTranXonXoff: return 2;
    case TKvCustomCommDevice::fcRtsCtsXonXoff: return 3;
    // fcNone and any value not listed show as the first item.
    default: return 0;
    }
}

// Maps a flow item index 0-3 back to a setting; ReadFields checks the index range before indexing
// here.
const TKvCustomCommDevice::TFlowControl kItemFlow[] = {TKvCustomCommDevice::fcNone, TKvCustomCommDevice::fcRtsCts,
                                                       TKvCustomCommDevice::fcXonXoff,
                                                       TKvCustomCommDevice::fcRtsCtsXonXoff};

// Hook target that shows the dialog modally for device and reports whether OK ended it; the dialog
// is freed on return whatever the result.
bool ShowSettingsDialog(TComponent* owner, TKvCustomCommDevice* device, bool activate)
{
    std::unique_ptr<TSettingsForm> dialog(new TSettingsForm(owner, device, activate));
    return dialog->ShowModal() == mrOk;
}

// This runs during static initialisation of the unit, so the hook is set as soon as the unit is
// linked in; the comma expression gives the assignment a constant to initialise.
const bool kDialogInstalled = (TKvCustomCommDevice::SettingsDialogHook = &ShowSettingsDialog, true);

}  // namespace

bool ParseBaudRate(const AnsiString& text, unsigned long& rate)
{
    // Spaces around the digits are dropped first, so " 9600 " reads as 9600.
    AnsiString digits = Trim(text);
    // At most ten digits keeps the sum below 10^10, well inside 64 bits, so the range check after
    // the loop sees the true value.
    if (digits.IsEmpty() || digits.Length() > 10)
        return false;
    unsigned long long value = 0;
    for (int i = 1; i <= digits.Length(); ++i) {
        char c = digits[i];
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    // Zero is refused here. "4294967296" has ten digits and passes the length test, but it exceeds
    // 0xFFFFFFFF and is refused too.
    if (value == 0 || value > 0xFFFFFFFFull)
        return false;
    rate = static_cast<unsigned long>(value);
    return true;
}

TColor MidColor(TColor a, TColor b)
{
    // System colours are resolved to RGB before their bytes are split.
    TColor x = ColorToRGB(a);
    TColor y = ColorToRGB(b);
    TColor mid = 0;
    // Only the three low bytes are averaged, rounding down, and the top byte of the result stays
    // 0; black and white give 0x7F7F7F.
    for (int shift = 0; shift <= 16; shift += 8)
        mid |= ((((x >> shift) & 0xFF) + ((y >> shift) & 0xFF)) / 2) << shift;
    return mid;
}

// ---- texts ------------------------------------------------------------------------

TSettingsForm::TMsgStrings::TMsgStrings() : TLanguageTexts(kSimplified, kTraditional, kEnglish, Count) {}

// ---- form -------------------------------------------------------------------------

PLATFORM_CLASS_INFO(TForm_KvCommDevice_Settings, TForm)

TSettingsForm::TForm_KvCommDevice_Settings(TComponent* owner, TKvCustomCommDevice* device, bool activate)
    : TForm(owner), device_(device), activate_(activate), portInfo_(std::make_unique<TCommSerialPortInfo>())
{
    // Controls must exist before captions and item lists are set on them.
    CreateControls();
    SetCaptions();
    // The owner-drawn port list takes its item height from the font's text height plus two pixels.
    CbPort->SetItemHeight(Canvas()->TextHeight("Wg") + 2);

    // Ports are added in list order, so item i of CbPort and entry i of the port list describe the
    // same port, which CbPortDrawItem relies on.
    TTamrikSerialPortList& ports = *portInfo_->PortList;
    for (int i = 0; i < ports._FGetSPCount(); ++i)
        CbPort->Items()->Add(ports._FGetPortName(i));
    // Parity items 0-4 are in an order where the item index is cast straight to TParity in
    // ReadFields and read back in ShowSettings.
    for (int text : {txParityNone, txParityOdd, txParityEven, txParityMark, txParitySpace})
        CbParity->Items()->Add(texts_.fGetMsg(text));
    for (int text = txFlowNone; text <= txFlowRtsCtsXonXoff; ++text)
        CbFlow->Items()->Add(texts_.fGetMsg(text));

    // Outside the designer, the About and Default buttons are hidden and OK and Cancel are placed
    // 60 pixels to each side of the centre.
    if (!device_->ComponentState().Contains(csDesigning)) {
        BnAbout->Hide();
        BnDefault->Hide();
        int centre = (Width() - BnOK->Width()) / 2;
        BnOK->SetLeft(centre - 60);
        BnCancel->SetLeft(centre + 60);
    }

    // oldActive_ and old_ keep the state to restore if applying the new settings throws.
    oldActive_ = device_->fGetActive();
    old_ = ReadDevice();
    ShowSettings(old_);
}

TSettingsForm::~TForm_KvCommDevice_Settings() = default;

void TSettingsForm::CreateControls()
{
    // The client area is 414 by 260; the button row at kButtonTop fits below the two lower group
    // boxes, which end at 224.
    SetUpDialogForm(this, 414, 260);

    GboxBase = NewDialogControl<TGroupBox>(this, this, "GboxBase", 8, 8, 398, 121);
    lbPort = NewDialogControl<TLabel>(this, GboxBase, "lbPort", 8, 27, 0, 0);
    CbPort = NewDialogControl<TComboBox>(this, GboxBase, "CbPort", 64, 24, 322, 21);
    // CbPortDrawItem draws each item, showing the port's friendly name beside its name.
    CbPort->SetStyle(csOwnerDrawFixed);
    CbPort->OnDrawItem = TDrawItemEvent(this, &TSettingsForm::CbPortDrawItem);
    lbBaud = NewDialogControl<TLabel>(this, GboxBase, "lbBaud", 8, 59, 0, 0);
    // Unlike the other combo boxes, this one keeps its default style, and ReadFields reads its
    // text rather than an item index, so a rate not in kBaudRates can be typed.
    CbSelBaud = NewDialogControl<TComboBox>(this, GboxBase, "CbSelBaud", 64, 56, 117, 21);
    for (const char* rate : kBaudRates)
        CbSelBaud->Items()->Add(rate);
    lbCheck = NewDialogControl<TLabel>(this, GboxBase, "lbCheck", 8, 91, 0, 0);
    CbParity = NewDialogControl<TComboBox>(this, GboxBase, "CbParity", 64, 88, 117, 21);
    CbParity->SetStyle(csDropDownList);
    lbBits = NewDialogControl<TLabel>(this, GboxBase, "lbBits", 213, 59, 0, 0);
    CbByteSize = NewDialogControl<TComboBox>(this, GboxBase, "CbByteSize", 269, 56, 117, 21);
    CbByteSize->SetStyle(csDropDownList);
    // The item index plus 5 is the byte size.
    for (const char* bits : {"5", "6", "7", "8"})
        CbByteSize->Items()->Add(bits);
    lbStops = NewDialogControl<TLabel>(this, GboxBase, "lbStops", 213, 91, 0, 0);
    CbStopBits = NewDialogControl<TComboBox>(this, GboxBase, "CbStopBits", 269, 88, 117, 21);
    CbStopBits->SetStyle(csDropDownList);
    // The item index 0-2 is cast to TStopBits.
    for (const char* stops : {"1", "1.5", "2"})
        CbStopBits->Items()->Add(stops);

    GBoxModem = NewDialogControl<TGroupBox>(this, this, "GBoxModem", 8, 135, 193, 89);
    lbFlow = NewDialogControl<TLabel>(this, GBoxModem, "lbFlow", 8, 27, 0, 0);
    CbFlow = NewDialogControl<TComboBox>(this, GBoxModem, "CbFlow", 80, 24, 101, 21);
    CbFlow->SetStyle(csDropDownList);
    lbAAns = NewDialogControl<TLabel>(this, GBoxModem, "lbAAns", 8, 59, 0, 0);
    EditAutoAns = NewDialogControl<TEdit>(this, GBoxModem, "EditAutoAns", 80, 56, 101, 21);

    GBoxBuffer = NewDialogControl<TGroupBox>(this, this, "GBoxBuffer", 213, 135, 193, 89);
    lbInbs = NewDialogControl<TLabel>(this, GBoxBuffer, "lbInbs", 8, 27, 0, 0);
    EditInBufSize = NewDialogControl<TEdit>(this, GBoxBuffer, "EditInBufSize", 80, 24, 101, 21);
    lbOutbs = NewDialogControl<TLabel>(this, GBoxBuffer, "lbOutbs", 8, 59, 0, 0);
    EditOutBufSize = NewDialogControl<TEdit>(this, GBoxBuffer, "EditOutBufSize", 80, 56, 101, 21);

    BnAbout = NewDialogControl<TBitBtn>(this, this, "BnAbout", 8, kButtonTop, 75, 25);
    BnAbout->OnClick = TNotifyEvent(this, &TSettingsForm::BnAboutClick);
    BnDefault = NewDialogControl<TBitBtn>(this, this, "BnDefault", 171, kButtonTop, 75, 25);
    BnDefault->OnClick = TNotifyEvent(this, &TSettingsForm::BnDefaultClick);
    BnOK = NewDialogControl<TBitBtn>(this, this, "BnOK", 251, kButtonTop, 75, 25);
    // Default and Cancel let Enter and Escape press OK and Cancel; Enter reaching OK then goes
    // through MoveCtrlFocus.
    BnOK->SetDefault(true);
    BnOK->OnClick = TNotifyEvent(this, &TSettingsForm::BnOKClick);
    BnCancel = NewDialogControl<TBitBtn>(this, this, "BnCancel", 331, kButtonTop, 75, 25);
    BnCancel->SetCancel(true);
    BnCancel->OnClick = TNotifyEvent(this, &TSettingsForm::BnCancelClick);
    for (TBitBtn* button : {BnAbout, BnDefault, BnOK, BnCancel})
        button->SetCursor(crHandPoint);
}

void TSettingsForm::SetCaptions()
{
    // The form itself takes the caption text; every other pair names a label, button or group box.
    const std::pair<TControl*, int> captions[] = {
        {BnOK, txOK}, {BnCancel, txCancel}, {this, txCaption}, {lbPort, txPort}, {lbBaud, txBaud},
        {lbCheck, txParity}, {lbBits, txBits}, {lbStops, txStops}, {lbFlow, txFlow}, {BnAbout, txAbout},
        {BnDefault, txDefault}, {GboxBase, txBaseGroup}, {GBoxModem, txModemGroup}, {GBoxBuffer, txBufferGroup},
        {lbAAns, txAutoAnswer}, {lbInbs, txInBuf}, {lbOutbs, txOutBuf},
    };
    for (const auto& [control, text] : captions)
        control->SetCaption(texts_.fGetMsg(text));
}

TSettingsForm::TSettings TSettingsForm::ReadDevice() const
{
    TSettings s;
    s.PortName = device_->fGetPortName();
    s.BaudRate = device_->fGetBaudRate();
    s.ByteSize = device_->fGetByteSize();
    s.Parity = device_->fGetParity();
    s.StopBits = device_->fGetStopBits();
    s.FlowControl = device_->fGetFlowControl();
    s.AutoAnswer = device_->fGetAutoAnswer();
    s.InBufSize = device_->fGetInBufSize();
    s.OutBufSize = device_->fGetOutBufSize();
    return s;
}

void TSettingsForm::ShowSettings(const TSettings& s)
{
    // A port name not in the list gives index -1, so OK refuses until a port is chosen.
    CbPort->SetItemIndex(CbPort->Items()->IndexOf(s.PortName));
    CbSelBaud->SetText(Format("%lu", s.BaudRate));
    // A byte size outside 5-8 leaves no item chosen, so OK refuses it; parity and stop bits out of
    // range fall back to item 0 instead.
    CbByteSize->SetItemIndex(s.ByteSize >= 5 && s.ByteSize <= 8 ? s.ByteSize - 5 : -1);
    CbParity->SetItemIndex(s.Parity >= 0 && s.Parity <= 4 ? s.Parity : 0);
    CbStopBits->SetItemIndex(s.StopBits >= 0 && s.StopBits <= 2 ? s.StopBits : 0);
    CbFlow->SetItemIndex(FlowItem(s.FlowControl));
    EditAutoAns->SetText(Format("%d", s.AutoAnswer));
    EditInBufSize->SetText(Format("%ld", s.InBufSize));
    EditOutBufSize->SetText(Format("%ld", s.OutBufSize));
}

bool TSettingsForm::MoveCtrlFocus()
{
    // The fields are listed in tab order. From the last one, or from any control not listed, OK
    // goes on to check and apply. For example, with the focus in CbSelBaud, OK only moves it to
    // CbParity.
    TWinControl* const order[] = {CbPort,   CbSelBaud, CbParity,      CbByteSize,    CbStopBits,
                                  CbFlow,   EditAutoAns, EditInBufSize, EditOutBufSize};
    for (size_t i = 0; i + 1 < std::size(order); ++i) {
        if (FocusedControl() == order[i]) {
            order[i + 1]->SetFocus();
            return true;
        }
    }
    return false;
}

void TSettingsForm::Refuse(TWinControl* control, int text)
{
    // The faulty field takes the focus first when it can; the message then uses the dialog caption
    // as its title.
    if (control->CanFocus())
        control->SetFocus();
    DialogService().MessageBox(Handle(), texts_.fGetMsg(text), Caption(), MB_ICONHAND);
}

bool TSettingsForm::ReadFields(TSettings& s)
{
    // Fields are checked in a fixed order and the first fault stops the check, so s is only partly
    // filled when false is returned.
    if (CbPort->ItemIndex() < 0) {
        Refuse(CbPort, txNoPort);
        return false;
    }
    s.PortName = CbPort->Items()->Strings(CbPort->ItemIndex());
    if (Trim(CbSelBaud->Text()).IsEmpty()) {
        Refuse(CbSelBaud, txNoBaud);
        return false;
    }
    if (!ParseBaudRate(CbSelBaud->Text(), s.BaudRate)) {
        Refuse(CbSelBaud, txBadBaud);
        return false;
    }
    if (CbByteSize->ItemIndex() < 0) {
        Refuse(CbByteSize, txNoBits);
        return false;
    }
    // Item 3 ("8") gives a byte size of 8.
    s.ByteSize = CbByteSize->ItemIndex() + 5;
    if (CbParity->ItemIndex() < 0 || CbParity->ItemIndex() > 4) {
        Refuse(CbParity, txNoParity);
        return false;
    }
    s.Parity = static_cast<TKvCustomCommDevice::TParity>(CbParity->ItemIndex());
    if (CbStopBits->ItemIndex() < 0 || CbStopBits->ItemIndex() > 2) {
        Refuse(CbStopBits, txNoStops);
        return false;
    }
    s.StopBits = static_cast<TKvCustomCommDevice::TStopBits>(CbStopBits->ItemIndex());
    if (CbFlow->ItemIndex() < 0 || CbFlow->ItemIndex() > 3) {
        Refuse(CbFlow, txNoFlow);
        return false;
    }
    s.FlowControl = kItemFlow[CbFlow->ItemIndex()];
    int value = 0;
    // TryStrToInt parses the trimmed text, so "256" or "-1" is refused.
    if (!TryStrToInt(Trim(EditAutoAns->Text()), value) || value < 0 || value > 255) {
        Refuse(EditAutoAns, txBadAutoAnswer);
        return false;
    }
    s.AutoAnswer = value;
    // Queue sizes must be integers of at least kMinQueueSize, so "4095" is refused and "8192"
    // accepted.
    if (!TryStrToInt(Trim(EditInBufSize->Text()), value) || value < kMinQueueSize) {
        Refuse(EditInBufSize, txBadInBuf);
        return false;
    }
    s.InBufSize = value;
    if (!TryStrToInt(Trim(EditOutBufSize->Text()), value) || value < kMinQueueSize) {
        Refuse(EditOutBufSize, txBadOutBuf);
        return false;
    }
    s.OutBufSize = value;
    return true;
}

bool TSettingsForm::Apply(const TSettings& s, const TCommLifeWatch& device)
{
    // Each setter is followed by a check of the life watch; the lambdas refer to s and device_ and
    // run only within this call.
    const std::function<void()> setters[] = {
        [&] { device_->fSetPortName(s.PortName); },     [&] { device_->fSetBaudRate(s.BaudRate); },
        [&] { device_->fSetParity(s.Parity); },         [&] { device_->fSetByteSize(s.ByteSize); },
        [&] { device_->fSetStopBits(s.StopBits); },     [&] { device_->fSetFlowControl(s.FlowControl); },
        [&] { device_->fSetAutoAnswer(s.AutoAnswer); }, [&] { device_->fSetInBufSize(s.InBufSize); },
        [&] { device_->fSetOutBufSize(s.OutBufSize); },
    };
    for (const auto& set : setters) {
        set();
        // Once the device is gone no further setter runs, since device_ would then dangle.
        if (device.Gone())
            return false;
    }
    return true;
}

bool TSettingsForm::ApplyAndOpen(const TSettings& s, bool active, const TCommLifeWatch& device)
{
    if (!Apply(s, device))
        return false;
    // Opening comes after all the settings, so the port opens with the new values.
    device_->fSetActive(active);
    return !device.Gone();
}

void TSettingsForm::BnOKClick(TObject*)
{
    // Enter in a field only moves the focus on.
    if (MoveCtrlFocus())
        return;
    TSettings wanted;
    if (!ReadFields(wanted))
        return;
    // A program's handler may free the device while it closes and opens;
    // the dialog then ends, touching it no more, so that no later click
    // reaches it either.
    const TCommLifeWatch device(device_->LifeMark());
    AnsiString error;
    try {
        // The device ends up open when it was open before or the caller asked for activation;
        // mrAbort means a handler freed the device during the change.
        SetModalResult(ApplyAndOpen(wanted, oldActive_ || activate_, device) ? mrOk : mrAbort);
        return;
    } catch (const Exception& e) {
        error = e.Message;
    } catch (const std::exception& e) {
        error = e.what();
    }
    // This puts back the old settings and the old open state, and any second exception is
    // swallowed.
    try {
        if (!device.Gone())
            ApplyAndOpen(old_, oldActive_, device);
    } catch (...) {
        // The error the user sees is the first one; the old port may be
        // gone as well.
    }
    // With the device gone the dialog closes; otherwise it stays open, with the focus on the port,
    // for another try.
    if (device.Gone())
        SetModalResult(mrAbort);
    else if (CbPort->CanFocus())
        CbPort->SetFocus();
    DialogService().MessageBox(Handle(), error, Caption(), MB_ICONHAND);
}

void TSettingsForm::BnCancelClick(TObject*)
{
    SetModalResult(mrCancel);
}

void TSettingsForm::BnDefaultClick(TObject*)
{
    // Default leaves the port alone and sets 115200 baud, no parity, item 3 (8 bits), one stop
    // bit, no flow control, no auto-answer and 8192-byte queues.
    CbSelBaud->SetItemIndex(kDefaultBaudItem);
    CbParity->SetItemIndex(0);
    CbByteSize->SetItemIndex(3);
    CbStopBits->SetItemIndex(0);
    CbFlow->SetItemIndex(0);
    EditAutoAns->SetText("0");
    EditInBufSize->SetText("8192");
    EditOutBufSize->SetText("8192");
}

void TSettingsForm::BnAboutClick(TObject*)
{
    // The about box has no owner and is freed when about goes out of scope; the device's class
    // name is shown as its product name.
    std::unique_ptr<TForm_DOVore64_About> about(new TForm_DOVore64_About(nullptr, device_->ClassName()));
    about->ShowModal();
}

void TSettingsForm::CbPortDrawItem(TWinControl*, int Index, TRect Rect, TOwnerDrawState)
{
    // Guards against indices outside the list, such as -1.
    if (Index < 0 || Index >= CbPort->Items()->Count())
        return;
    TCanvas* canvas = CbPort->Canvas();
    // The brush the combo box set for this item's state fills the item before the text is drawn.
    canvas->FillRect(Rect);

    AnsiString name = CbPort->Items()->Strings(Index);
    int nameWidth = canvas->TextWidth(name);
    HDC dc = canvas->Handle();
    RECT nameRect = TRect(Rect.Left + 2, Rect.Top, Rect.Right - 1, Rect.Bottom);
    // The name is converted to wide characters and drawn with DrawTextW on the canvas's device
    // context.
    std::wstring wideName = GbkToWide(name);
    DrawTextW(dc, wideName.c_str(), static_cast<int>(wideName.size()), &nameRect,
              DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);

    // The separator sits one pixel past the name, or past 55 pixels for a short name. A 40-pixel
    // name puts it at Rect.Left + 58, and a 70-pixel name at Rect.Left + 73.
    int x = Rect.Left + 2 + std::max(nameWidth, 55) + 1;
    TColor penColor = canvas->Pen()->Color();
    // The line colour is halfway between background and text; the pen colour is restored
    // afterwards so later drawing on the canvas is unchanged.
    canvas->Pen()->SetColor(MidColor(canvas->Brush()->Color(), canvas->Font()->Color()));
    canvas->MoveTo(x, Rect.Top);
    canvas->LineTo(x, Rect.Bottom);
    canvas->Pen()->SetColor(penColor);

    TTamrikSerialPortList& ports = *portInfo_->PortList;
    // The friendly name is drawn only for items backed by a port list entry.
    if (Index < ports._FGetSPCount()) {
        RECT infoRect = TRect(x + 3, Rect.Top, Rect.Right, Rect.Bottom);
        std::wstring info = GbkToWide(ports._FGetSPInfo(Index)->FriendlyName);
        DrawTextW(dc, info.c_str(), static_cast<int>(info.size()), &infoRect,
                  DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    }
}

}  // namespace TamrikComm
