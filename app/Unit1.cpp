#include "Unit1.h"

#include "ConfigRules.h"
#include "Dialogs.h"
#include "FormReader.h"
#include "HexText.h"
#include "ParamFile.h"

#include <algorithm>
#include <optional>

using namespace TamrikComm;

TMainForm* MainForm = nullptr;
std::vector<AnsiString> PortNames;
std::uint32_t RxCount = 0;
std::uint32_t TxCount = 0;
std::uint32_t WriteStep = 0;

namespace {

const char* const OpenCaption = "打开串口";
const char* const CloseCaption = "关闭串口";
const char* const NoPortText = "请先选择串口号！";
const char* const ErrorCaption = "错误";
const char* const PortClosedText = "请先打开串口！";
const char* const SendCutText = "串口发送缓冲区已满，%d个字节只发送了前%d个！";
const char* const NotSentLogText = "未能发送：%s";
const char* const AboutText = "本软件版权归Norvath公司所有。";
const char* const LogFileFilter = "日志文件|*.txt|所有文件|*.*";

// The package notification's bit for received packages waiting.
constexpr int PackageWaiting = 1;

const char* const ParityControl = "ComboBoxSetComCheck";

// The control of an index field (the parity or the protocol): a combo box
// whose item index is the field.
bool IsIndexField(const TFieldRule& rule) { return !rule.Field; }
// The control of a choice field: a combo box whose text is the field.
bool IsChoiceField(const TFieldRule& rule) { return rule.Rule == vrItem; }

// The item equal to value, case-sensitive as the parser compares (the
// lists' own IndexOf ignores case), or -1.
int ItemOf(const TComboBox* combo, const AnsiString& value)
{
    for (int i = 0; i < combo->Items()->Count(); ++i)
        if (combo->Items()->Strings(i) == value)
            return i;
    return -1;
}

// Chooses a control's item index; leaves a typed text alone when the index
// is already in force.
void ChooseIndex(TComboBox* combo, int index)
{
    if (combo->ItemIndex() != index)
        combo->SetItemIndex(index);
}

// Opens the port with nothing of an earlier session in its queues: the
// port keeps what it received and what was written while it was closed. The
// package layer comes on only after the purge, or its timer could take a
// byte of the earlier session into the first package first.
void OpenWithEmptyQueues(TKvCommDevice& device)
{
    bool usePackage = device.fGetUsePackage();
    device.fSetUsePackage(false);
    try {
        device.fSetActive(true);
    } catch (...) {
        device.fSetUsePackage(usePackage);
        throw;
    }
    device.PurgeRead(true);
    device.PurgeWrite(true);
    device.fSetUsePackage(usePackage);
}

// The classes the form description names.
void RegisterMainFormClasses()
{
    RegisterStandardClasses();
    RegisterKvCommDeviceClasses();
    RegisterSkinDataClasses();
    RegisterLogViewClass();
    RegisterClass(TMainForm::StaticClassInfo());
}

}  // namespace

// The window's port, log, time-out timer, boxes and parameter controls, as
// the configuration dialogue uses them.
class TMainForm::DialogueWindow : public TDialogueWindow {
public:
    explicit DialogueWindow(TMainForm& form) : form_(form) {}

    bool PortActive() override { return form_.KvCommDevice1->fGetActive(); }
    bool WritePort(const AnsiString& bytes) override
    {
        return form_.WriteSendBlock(bytes) == static_cast<std::size_t>(bytes.Length());
    }
    void Log(TLogDirection direction, const char* data, std::size_t n) override
    {
        form_.AddLogEntry(direction, data, n);
    }
    // In red, as the port's loss is; the command without its line end.
    void LogNotSent(const AnsiString& command) override
    {
        const int length = command.Length() - (command.view().ends_with('\n') ? 1 : 0);
        form_.AddLogLine({Format(NotSentLogText, command.SubString(1, length)), clRed});
    }
    bool CheckFieldsToSend() override { return form_.CheckFieldsToSend(); }
    bool TimeoutRunning() override { return form_.Timer1->Enabled(); }
    // Enabling a running timer would leave its interval running on.
    void StartTimeout() override
    {
        form_.Timer1->SetEnabled(false);
        form_.Timer1->SetEnabled(true);
    }
    void StopTimeout() override { form_.Timer1->SetEnabled(false); }
    void StartAnswerWait() override
    {
        form_.answerWait_->SetEnabled(false);
        form_.answerWait_->SetEnabled(true);
    }
    void StopAnswerWait() override { form_.answerWait_->SetEnabled(false); }
    void ShowBox(const char* text, const char* caption, TDialogueBox kind) override
    {
        form_.ShowBox(text, caption, MB_OK | (kind == dbError ? MB_ICONERROR : MB_ICONINFORMATION));
    }
    AnsiString BuildConfigText(std::uint8_t step) override { return form_.BuildConfigText(step); }
    void ParseConfigText(const char* text) override { form_.ParseConfigText(text); }

private:
    TMainForm& form_;
};

// The window's port and log, as the port watch uses them.
class TMainForm::PortWatchWindow : public TPortWatchHost {
public:
    explicit PortWatchWindow(TMainForm& form) : form_(form) {}

    bool PortLost() override { return form_.KvCommDevice1->fGetActive() && form_.KvCommDevice1->fGetPortLost(); }
    void CloseLostPort() override
    {
        form_.dialogue_->PortLost();
        try {
            form_.KvCommDevice1->fSetActive(false);
        } catch (const Exception&) {
            // A worker that did not stop in time is waited for by the next
            // open; no box, the user may be away.
        }
    }
    bool ReopenPort() override
    {
        try {
            OpenWithEmptyQueues(*form_.KvCommDevice1);
            return true;
        } catch (const Exception&) {
            return false;
        }
    }
    void Notice(const AnsiString& text, TColor color) override { form_.AddLogLine({text, color}); }

private:
    TMainForm& form_;
};

AnsiString ParityLetter(int parityIndex)
{
    switch (parityIndex) {
    case 0: return "N";
    case 1: return "O";
    case 2: return "E";
    default: return AnsiString();
    }
}

AnsiString PortParamsText(const AnsiString& portName, const AnsiString& baud, int parityIndex,
                          const AnsiString& dataBits, const AnsiString& stopBits)
{
    return Format("%s,%s,%s,%s,%s", portName, baud, ParityLetter(parityIndex), dataBits, stopBits);
}

AnsiString PortItemText(const TTamrikSerialPortInfo& port)
{
    return port.FriendlyName.IsEmpty() ? port.PortName : port.FriendlyName;
}

PLATFORM_CLASS_INFO(TMainForm, TForm)

void TMainForm::Publish(TClassBuilder<TMainForm>& c)
{
    c.Method("ComboBoxPortDropDown", &TMainForm::ComboBoxPortDropDown);
    c.Method("ButtonOpenClick", &TMainForm::ButtonOpenClick);
    c.Method("ComboBoxPortChange", &TMainForm::ComboBoxPortChange);
    c.Method("ComboBoxBaudChange", &TMainForm::ComboBoxBaudChange);
    c.Method("ComboBoxDataChange", &TMainForm::ComboBoxDataChange);
    c.Method("ComboBoxCheckChange", &TMainForm::ComboBoxCheckChange);
    c.Method("ComboBoxStopChange", &TMainForm::ComboBoxStopChange);
    c.Method("tmr1Timer", &TMainForm::tmr1Timer);
    c.Method("CheckBoxAutoReconnectClick", &TMainForm::CheckBoxAutoReconnectClick);
    c.Method("ComboBoxProtocolChange", &TMainForm::ComboBoxProtocolChange);
    c.Method("MenuAboutClick", &TMainForm::MenuAboutClick);
    c.Method("ButtonReadConfigClick", &TMainForm::ButtonReadConfigClick);
    c.Method("ButtonToSetClick", &TMainForm::ButtonToSetClick);
    c.Method("ButtonToTranClick", &TMainForm::ButtonToTranClick);
    c.Method("ButtonWriteConfigClick", &TMainForm::ButtonWriteConfigClick);
    c.Method("KvCommDevice1Package", &TMainForm::KvCommDevice1Package);
    c.Method("Timer1Timer", &TMainForm::Timer1Timer);
    c.Method("ButtonSendClick", &TMainForm::ButtonSendClick);
    c.Method("Button2Click", &TMainForm::Button2Click);
    c.Method("ButtonClearClick", &TMainForm::ButtonClearClick);
    c.Method("ButtonSaveLogClick", &TMainForm::ButtonSaveLogClick);
    c.Method("ButtonResetCounterClick", &TMainForm::ButtonResetCounterClick);
    c.Method("CheckBoxTxHexClick", &TMainForm::CheckBoxTxHexClick);
    c.Method("ButtonExportClick", &TMainForm::ButtonExportClick);
    c.Method("ButtonImportClick", &TMainForm::ButtonImportClick);
}

TMainForm::TMainForm(TComponent* owner) : TForm(owner)
{
    RegisterMainFormClasses();
    if (!ReadDescription())
        throw EReadError("The program holds no form description of TMainForm");
    ComboBoxPort = DescribedComponent<TComboBox>(*this, "ComboBoxPort");
    ComboBoxBaud = DescribedComponent<TComboBox>(*this, "ComboBoxBaud");
    ComboBoxData = DescribedComponent<TComboBox>(*this, "ComboBoxData");
    ComboBoxCheck = DescribedComponent<TComboBox>(*this, "ComboBoxCheck");
    ComboBoxStop = DescribedComponent<TComboBox>(*this, "ComboBoxStop");
    ButtonOpen = DescribedComponent<TButton>(*this, "ButtonOpen");
    CheckBoxAutoReconnect = DescribedComponent<TCheckBox>(*this, "CheckBoxAutoReconnect");
    ComboBoxProtocol = DescribedComponent<TComboBox>(*this, "ComboBoxProtocol");
    pnlNetChTCP = DescribedComponent<TPanel>(*this, "pnlNetChTCP");
    pnlNetChTCPServer = DescribedComponent<TPanel>(*this, "pnlNetChTCPServer");
    pnlNetChMQTT = DescribedComponent<TPanel>(*this, "pnlNetChMQTT");
    pnlNetChHTTP = DescribedComponent<TPanel>(*this, "pnlNetChHTTP");
    lblTxcount = DescribedComponent<TLabel>(*this, "lblTxcount");
    lblRxcount = DescribedComponent<TLabel>(*this, "lblRxcount");
    redt1 = DescribedComponent<TLogView>(*this, "redt1");
    redt1->SetUpdateInterval(LogUpdateMs);
    redt1->SetCapacity(ScreenLimit);
    ButtonSaveLog = DescribedComponent<TButton>(*this, "ButtonSaveLog");
    CheckBoxRxHex = DescribedComponent<TCheckBox>(*this, "CheckBoxRxHex");
    CheckBoxTimeStep = DescribedComponent<TCheckBox>(*this, "CheckBoxTimeStep");
    KvCommDevice1 = DescribedComponent<TKvCommDevice>(*this, "KvCommDevice1");
    KvCommDevice1->AfterOpen = TNotifyEvent(this, &TMainForm::KvCommDevice1AfterOpen);
    tmr1 = DescribedComponent<TTimer>(*this, "tmr1");
    Timer1 = DescribedComponent<TTimer>(*this, "Timer1");
    redt2 = DescribedComponent<TMemo>(*this, "redt2");
    CheckBoxTxHex = DescribedComponent<TCheckBox>(*this, "CheckBoxTxHex");
    OpenDialog1 = DescribedComponent<TOpenDialog>(*this, "OpenDialog1");
    SaveDialog1 = DescribedComponent<TSaveDialog>(*this, "SaveDialog1");
    skndt1 = DescribedComponent<TSkinData>(*this, "skndt1");
    // Not a component of the form: the form's own components keep their
    // order, which is also their shut-down order.
    answerWait_ = std::make_unique<TTimer>(nullptr);
    answerWait_->SetEnabled(false);
    answerWait_->SetInterval(TConfigDialogue::AnswerWaitMs);
    answerWait_->OnTimer = TNotifyEvent(this, &TMainForm::AnswerWaitTimer);
    LogSaveDialog = std::make_unique<TSaveDialog>(nullptr);
    LogSaveDialog->SetFilter(LogFileFilter);
    LogSaveDialog->SetDefaultExt(".txt");
    LogSaveDialog->SetOptions(TOpenOptions() << ofOverwritePrompt << ofHideReadOnly << ofEnableSizing);
    dialogueWindow_ = std::make_unique<DialogueWindow>(*this);
    dialogue_ = std::make_unique<TConfigDialogue>(*dialogueWindow_, WriteStep, RxCount);
    auto* terminal = DescribedComponent<TGroupBox>(*this, "grp2");
    start_ = {ClientRect(), terminal->Width(), terminal->Height(), redt1->BoundsRect(), redt2->BoundsRect()};
    terminal->OnResize = TNotifyEvent(this, &TMainForm::TerminalResize);
    portWatchWindow_ = std::make_unique<PortWatchWindow>(*this);
    portWatch_ = std::make_unique<TPortWatch>(*portWatchWindow_);
    // Fail at start, not at the first mapping, when a field's control is missing.
    for (const TFieldRule& rule : FieldRules()) {
        if (IsIndexField(rule) || IsChoiceField(rule))
            DescribedComponent<TComboBox>(*this, rule.Control);
        else
            DescribedComponent<TCustomEdit>(*this, rule.Control);
    }
}

// ---- the PC port --------------------------------------------------------------------

void TMainForm::ComboBoxPortDropDown(TObject*)
{
    TCommSerialPortInfo info;
    FillPortList(*info.PortList);
}

void TMainForm::FillPortList(const TTamrikSerialPortList& ports)
{
    int chosen = ComboBoxPort->ItemIndex();
    ComboBoxPort->Items()->Clear();
    PortNames.clear();
    for (int i = 0; i < ports._FGetSPCount(); ++i) {
        const TTamrikSerialPortInfo& port = *ports._FGetSPInfo(i);
        ComboBoxPort->Items()->Add(PortItemText(port));
        PortNames.push_back(port.PortName);
    }
    // Otherwise nothing is chosen, and no stale port name stays in view.
    ComboBoxPort->SetItemIndex(chosen < ComboBoxPort->Items()->Count() ? chosen : -1);
}

void TMainForm::ButtonOpenClick(TObject*)
{
    // By hand the port is the user's again: a lost one is waited for no more.
    portWatch_->Closed();
    if (KvCommDevice1->fGetActive()) {
        KvCommDevice1->fSetActive(false);
        return;
    }
    // The list starts empty and a typed text chooses nothing: there is no
    // port name to open then.
    int port = ComboBoxPort->ItemIndex();
    if (port < 0 || port >= static_cast<int>(PortNames.size())) {
        ShowBox(NoPortText, ErrorCaption, MB_OK | MB_ICONERROR);
        return;
    }
    KvCommDevice1->fSetPortParams(PortParamsText(PortNames[static_cast<std::size_t>(port)], ComboBoxBaud->Text(),
                                                 ComboBoxCheck->ItemIndex(), ComboBoxData->Text(), ComboBoxStop->Text()));
    OpenWithEmptyQueues(*KvCommDevice1);
    portWatch_->Opened(PortNames[static_cast<std::size_t>(port)]);
}

void TMainForm::ClosePort()
{
    portWatch_->Closed();
    KvCommDevice1->fSetActive(false);
}

void TMainForm::CheckBoxAutoReconnectClick(TObject*)
{
    portWatch_->SetAutoReconnect(CheckBoxAutoReconnect->Checked());
    RefreshSoon();
}

// ---- the window's size ----------------------------------------------------------------

void TMainForm::Dispatch(TMessage& message)
{
    TForm::Dispatch(message);
    if (message.Msg != WM_GETMINMAXINFO || !HandleAllocated())
        return;
    // In client terms, whatever frame the window has now: the skinned one
    // differs from the system's.
    RECT window;
    RECT client;
    GetWindowRect(Handle(), &window);
    GetClientRect(Handle(), &client);
    if (IsRectEmpty(&window))
        return;
    auto* info = reinterpret_cast<MINMAXINFO*>(message.LParam);
    info->ptMinTrackSize.x = start_.Client.Width() + (window.right - window.left) - client.right;
    info->ptMinTrackSize.y = start_.Client.Height() + (window.bottom - window.top) - client.bottom;
}

void TMainForm::TerminalResize(TObject* Sender)
{
    // Each box is placed once, its width too: with the width left to an
    // anchor, a size step placed a box twice, and the screen could show it
    // for a moment at its new width and old height, its bar across the
    // place where its frame then lay.
    const auto* terminal = static_cast<TControl*>(Sender);
    const int widened = terminal->Width() - start_.TerminalWidth;
    const int grown = terminal->Height() - start_.TerminalHeight;
    const int logGrown = grown * start_.Log.Height() / (start_.Log.Height() + start_.SendBox.Height());
    redt1->SetBounds(start_.Log.Left, start_.Log.Top, start_.Log.Width() + widened, start_.Log.Height() + logGrown);
    redt2->SetBounds(start_.SendBox.Left, start_.SendBox.Top + logGrown, start_.SendBox.Width() + widened,
                     start_.SendBox.Height() + grown - logGrown);
}

int TMainForm::ShowBox(const AnsiString& text, const AnsiString& caption, UINT flags)
{
    return DialogService().MessageBox(Handle(), text, caption, flags);
}
void TMainForm::ComboBoxPortChange(TObject*) { ClosePort(); }
void TMainForm::ComboBoxBaudChange(TObject*) { ClosePort(); }
void TMainForm::ComboBoxDataChange(TObject*) { ClosePort(); }
void TMainForm::ComboBoxCheckChange(TObject*) { ClosePort(); }
void TMainForm::ComboBoxStopChange(TObject*) { ClosePort(); }

void TMainForm::tmr1Timer(TObject*)
{
    portWatch_->Tick(GetTickCount64());
    // The caption is the only sign of the port's state, so it follows the
    // device rather than the handlers that open and close it.
    const bool open = KvCommDevice1->fGetActive();
    ButtonOpen->SetCaption(open ? CloseCaption : OpenCaption);
    // Unsigned, so that a count past 2^31 does not show as negative.
    lblTxcount->SetCaption(Format("TX:%u", TxCount));
    lblRxcount->SetCaption(Format("RX:%u", RxCount));
    // A closed port changes neither the caption nor the counters until a
    // handler acts, so the refresh rests instead of waking the program ten
    // times a second; not while a lost port is waited for.
    if (!open && !portWatch_->Waiting())
        tmr1->SetEnabled(false);
}

void TMainForm::RefreshSoon() { tmr1->SetEnabled(true); }
void TMainForm::KvCommDevice1AfterOpen(TObject*) { RefreshSoon(); }

// ---- the parameter set ----------------------------------------------------------------

void TMainForm::ComboBoxProtocolChange(TObject*) { ShowProtocolPanel(ComboBoxProtocol->ItemIndex()); }

std::array<TPanel*, 4> TMainForm::ProtocolPanels() const
{
    return {pnlNetChTCP, pnlNetChTCPServer, pnlNetChMQTT, pnlNetChHTTP};
}

void TMainForm::ShowProtocolPanel(int protocol)
{
    const std::array<TPanel*, 4> panels = ProtocolPanels();
    for (TPanel* panel : panels)
        panel->SetVisible(false);
    if (protocol >= 0 && protocol < static_cast<int>(panels.size()))
        panels[static_cast<std::size_t>(protocol)]->SetVisible(true);
}

bool TMainForm::CheckFieldsToSend()
{
    std::optional<TRuleFailure> failure = CheckParams(Params());
    if (!failure)
        return true;
    auto* field = DescribedComponent<TWinControl>(*this, failure->Field->Control);
    // The field is shown while the user reads what is wrong with it, and
    // has the focus once the box is closed.
    BringIntoView(field);
    ShowBox(FieldMessage(*failure), ErrorCaption, MB_OK | MB_ICONERROR);
    if (field->CanFocus()) {
        field->SetFocus();
        if (auto* edit = dynamic_cast<TCustomEdit*>(field))
            edit->SelectAll();
    }
    return false;
}

void TMainForm::BringIntoView(TControl* control)
{
    const std::array<TPanel*, 4> panels = ProtocolPanels();
    for (TWinControl* container = control->Parent(); container; container = container->Parent()) {
        auto panel = std::find(panels.begin(), panels.end(), container);
        if (panel != panels.end() && !container->Visible())
            ShowProtocolPanel(static_cast<int>(panel - panels.begin()));
        if (auto* sheet = dynamic_cast<TTabSheet*>(container); sheet && sheet->PageControl())
            sheet->PageControl()->SetActivePage(sheet);
    }
}

TModuleParams TMainForm::Params()
{
    TModuleParams params;
    for (const TFieldRule& rule : FieldRules())
        if (rule.Field)
            params.*rule.Field = DescribedComponent<TWinControl>(*this, rule.Control)->Text();
    params.ComParity = DescribedComponent<TComboBox>(*this, ParityControl)->ItemIndex();
    params.Protocol = ComboBoxProtocol->ItemIndex();
    params.ProtocolText = ComboBoxProtocol->Text();
    return params;
}

void TMainForm::SetParams(const TModuleParams& params)
{
    for (const TFieldRule& rule : FieldRules()) {
        if (!rule.Field)
            continue;
        const AnsiString& value = params.*rule.Field;
        if (!IsChoiceField(rule)) {
            DescribedComponent<TCustomEdit>(*this, rule.Control)->SetText(value);
            continue;
        }
        auto* combo = DescribedComponent<TComboBox>(*this, rule.Control);
        if (combo->Text() == value)
            continue;
        int item = ItemOf(combo, value);
        if (item >= 0)
            combo->SetItemIndex(item);
        else
            combo->SetText(value);
    }
    ChooseIndex(DescribedComponent<TComboBox>(*this, ParityControl), params.ComParity);
    ChooseIndex(ComboBoxProtocol, params.Protocol);
}

AnsiString TMainForm::BuildConfigText(std::uint8_t step) { return Params().BuildConfigText(step); }

void TMainForm::ParseConfigText(const char* text)
{
    TModuleParams params = Params();
    int protocol;
    try {
        protocol = params.ParseConfigText(text);
    } catch (...) {
        // What the parser read before it stopped is shown, as if it had
        // written into the controls directly.
        SetParams(params);
        throw;
    }
    SetParams(params);
    if (protocol != ProtocolNone)
        ShowProtocolPanel(protocol);
}

// The message dialog of the custom type: no icon, the application's title,
// one OK button.
void TMainForm::MenuAboutClick(TObject*) { ShowBox(AboutText, Application->Title(), MB_OK); }

// ---- the configuration dialogue ---------------------------------------------------------

TMainForm::~TMainForm() = default;

void TMainForm::ButtonReadConfigClick(TObject*) { dialogue_->SendCommand(ReadConfigCommand); }
void TMainForm::ButtonToSetClick(TObject*) { dialogue_->SendCommand(ConfigModeCommand); }
void TMainForm::ButtonToTranClick(TObject*) { dialogue_->SendCommand(TransparentModeCommand); }
void TMainForm::ButtonWriteConfigClick(TObject*) { dialogue_->StartWriteSequence(); }
void TMainForm::Timer1Timer(TObject*) { dialogue_->TimeOut(); }
void TMainForm::AnswerWaitTimer(TObject*) { dialogue_->AnswerWaitOver(); }
void TMainForm::SendConfigStep(std::uint8_t step) { dialogue_->SendConfigStep(step); }

void TMainForm::KvCommDevice1Package(TObject*, int NotifyType)
{
    // The package bit may come with others, such as the write queue having
    // run empty.
    if (!(NotifyType & PackageWaiting))
        return;
    // No package is longer than the device's package size, so each is read
    // whole. One notification may stand for several packages (a burst
    // longer than a package is cut at the package size), so all that wait
    // are read: one left behind would make every later answer a package late.
    const long size = KvCommDevice1->fGetPackageSize();
    std::vector<char> buffer(static_cast<std::size_t>(size));
    for (;;) {
        long n = KvCommDevice1->Read(buffer.data(), size);
        if (n <= 0)
            break;
        dialogue_->Receive(buffer.data(), static_cast<std::size_t>(n), n == size);
    }
}

void TMainForm::AddLogEntry(TLogDirection direction, const void* data, std::size_t n)
{
    ::AddLogEntry([this](const TLogLine& line) { AddLogLine(line); }, direction, data, n, CheckBoxRxHex->Checked(),
                  CheckBoxTimeStep->Checked());
}

void TMainForm::AddLogLine(const TLogLine& line)
{
    logHistory_.Add(line);
    redt1->Add(line.Text, line.Color);
}

// ---- the serial terminal ----------------------------------------------------------------

bool TMainForm::DecodeSendBox(AnsiString& data)
{
    try {
        data = DecodeHexPairs(redt2->Text());
        return true;
    } catch (const EHexPairError& e) {
        ShowBox(e.Message, ErrorCaption, MB_OK | MB_ICONERROR);
        return false;
    }
}

std::size_t TMainForm::WriteSendBlock(const AnsiString& data)
{
    // The package layer cuts a package at its package size, so a longer
    // block goes as several.
    const auto piece = static_cast<std::size_t>(std::max(1L, KvCommDevice1->fGetPackageSize()));
    const auto total = static_cast<std::size_t>(data.Length());
    std::size_t sent = 0;
    while (sent < total) {
        auto n = static_cast<long>(std::min(piece, total - sent));
        if (KvCommDevice1->Write(data.data() + sent, n) != n)
            break;
        sent += static_cast<std::size_t>(n);
    }
    return sent;
}

void TMainForm::ButtonSendClick(TObject*)
{
    if (!KvCommDevice1->fGetActive()) {
        ShowBox(PortClosedText, ErrorCaption, MB_OK | MB_ICONERROR);
        return;
    }
    AnsiString data = redt2->Text();
    if (CheckBoxTxHex->Checked() && !DecodeSendBox(data))
        return;
    // An empty block would leave nothing but an empty entry in the log.
    if (data.IsEmpty())
        return;
    std::size_t sent = WriteSendBlock(data);
    TxCount += static_cast<std::uint32_t>(sent);
    if (sent > 0)
        AddLogEntry(ldTx, data.data(), sent);
    if (sent < static_cast<std::size_t>(data.Length()))
        ShowBox(Format(SendCutText, data.Length(), static_cast<int>(sent)), ErrorCaption,
                                MB_OK | MB_ICONERROR);
}

void TMainForm::Button2Click(TObject*) { redt2->Clear(); }
void TMainForm::ButtonClearClick(TObject*)
{
    redt1->Clear();
    logHistory_.Clear();
}

void TMainForm::ButtonSaveLogClick(TObject*)
{
    if (!LogSaveDialog->Execute(Handle()))
        return;
    const std::string text = logHistory_.SavedText();
    TFileStream file(LogSaveDialog->FileName(), fmCreate);
    file.WriteBuffer(text.data(), static_cast<long long>(text.size()));
}

void TMainForm::ButtonResetCounterClick(TObject*)
{
    RxCount = 0;
    TxCount = 0;
    RefreshSoon();
}

void TMainForm::CheckBoxTxHexClick(TObject*)
{
    if (CheckBoxTxHex->Checked()) {
        redt2->Font()->SetColor(clPurple);
        redt2->SetText(HexPairs(redt2->Text()));
        return;
    }
    AnsiString data;
    if (!DecodeSendBox(data)) {
        // The pairs stay as typed and the box in hex form, so nothing is
        // lost; ticking it again must not encode them a second time.
        TNotifyEvent onClick = CheckBoxTxHex->OnClick;
        CheckBoxTxHex->OnClick = TNotifyEvent();
        CheckBoxTxHex->SetChecked(true);
        CheckBoxTxHex->OnClick = onClick;
        return;
    }
    redt2->Font()->SetColor(clGreen);
    // The box cannot hold a zero byte: its text ends before the first one.
    redt2->SetText(data.c_str());
}

// ---- the parameter file -----------------------------------------------------------------

void TMainForm::ButtonExportClick(TObject*)
{
    // Import holds a file to the rules a write keeps, so export writes none
    // that breaks them: every file it writes reads back.
    if (!CheckFieldsToSend())
        return;
    if (!SaveDialog1->Execute(Handle()))
        return;
    AnsiString text = BuildConfigText(10);
    redt2->SetText(text);
    WriteParamFile(SaveDialog1->FileName(), text);
}

void TMainForm::ButtonImportClick(TObject*)
{
    if (!OpenDialog1->Execute(Handle()))
        return;
    AnsiString file = ReadParamFile(OpenDialog1->FileName());
    redt2->Lines()->SetText(file);
    // The file's own line ends, not the box's CR LF: the values ended at a
    // line end would keep the CR. A file that breaks a rule fills nothing;
    // the send box shows it, so the user sees the line the box names.
    TModuleParams params = Params();
    if (std::optional<TRuleFailure> failure = ReadParamFileText(ParamFileText(file), params)) {
        ShowBox(FileMessage(*failure), ErrorCaption, MB_OK | MB_ICONERROR);
        return;
    }
    SetParams(params);
    ShowProtocolPanel(params.Protocol);
}
