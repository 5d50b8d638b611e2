// The program's main window: the PC-port row that chooses and opens the
// serial port to the module, the three tab pages that hold the module's
// parameter set, the buttons of the configuration dialogue and the serial
// terminal. Layout, texts and initial values all come from the form
// description (resource "TMainForm", resources/Unit1.dfm).
//
// Threads: the user-interface thread only; the device component delivers
// its events there too.
#pragma once

#include "ComCtrls.h"
#include "ConfigDialogue.h"
#include "ConfigText.h"
#include "Dialogs.h"
#include "ExtCtrls.h"
#include "Forms.h"
#include "KvCommDevice.h"
#include "LogHistory.h"
#include "LogView.h"
#include "Menus.h"
#include "PortWatch.h"
#include "StdCtrls.h"
#include "TamrikEnumSerial.h"
#include "WinSkinData.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// The parity letter of the port parameter text for an item of the PC
// parity list ("NONE", "ODD", "EVEN"): "N", "O", "E"; empty for anything
// else, such as a parity typed by hand (-1).
AnsiString ParityLetter(int parityIndex);

// The port parameter text "port,baud,parity,data,stop" of the PC-port row.
AnsiString PortParamsText(const AnsiString& portName, const AnsiString& baud, int parityIndex,
                          const AnsiString& dataBits, const AnsiString& stopBits);

// What the port list shows for a port: its friendly name, or its port name
// when it has none (as under Wine, whose setup interface lists no ports).
AnsiString PortItemText(const TamrikComm::TTamrikSerialPortInfo& port);

class TMainForm : public TForm {
    PLATFORM_CLASS(TMainForm, TForm)
public:
    // Builds the window from its form description; the port stays closed.
    explicit TMainForm(TComponent* owner);
    ~TMainForm() override;

    // The PC-port row.
    TComboBox* ComboBoxPort;
    TComboBox* ComboBoxBaud;
    TComboBox* ComboBoxData;
    TComboBox* ComboBoxCheck;
    TComboBox* ComboBoxStop;
    TButton* ButtonOpen;
    // Opens a lost port again when it returns.
    TCheckBox* CheckBoxAutoReconnect;
    // The protocol choice and its four panels, stacked on one spot.
    TComboBox* ComboBoxProtocol;
    TPanel* pnlNetChTCP;
    TPanel* pnlNetChTCPServer;
    TPanel* pnlNetChMQTT;
    TPanel* pnlNetChHTTP;
    // The terminal's counters.
    TLabel* lblTxcount;
    TLabel* lblRxcount;
    // The log and the form of its entries.
    TLogView* redt1;
    TButton* ButtonSaveLog;
    TCheckBox* CheckBoxRxHex;
    TCheckBox* CheckBoxTimeStep;
    TamrikComm::TKvCommDevice* KvCommDevice1;
    // The port button's caption and the counters follow the device through
    // this 100 ms refresh while the port is open.
    TTimer* tmr1;
    // The write sequence's time-out.
    TTimer* Timer1;
    // The terminal's send box and its form.
    TMemo* redt2;
    TCheckBox* CheckBoxTxHex;
    // The parameter file's dialogs.
    TOpenDialog* OpenDialog1;
    TSaveDialog* SaveDialog1;
    // Where "保存日志" asks for the file.
    std::unique_ptr<TSaveDialog> LogSaveDialog;

    // The log's bounds in bytes of text (GBK, a line's CR LF counted):
    // what is kept for "保存日志" since the last clear, and what the screen
    // holds (its oldest lines go first). The log repaints at most once per
    // LogUpdateMs.
    static constexpr std::size_t LogHistoryLimit = std::size_t{64} << 20;
    static constexpr std::size_t ScreenLimit = std::size_t{4} << 20;
    static constexpr unsigned LogUpdateMs = 100;
    const TLogHistory& LogHistory() const { return logHistory_; }
    // The window's skin, stored in the form description.
    TSkinData* skndt1;

    // Event handlers bound by the form description.
    void ComboBoxPortDropDown(TObject* Sender);
    void ButtonOpenClick(TObject* Sender);
    void ComboBoxPortChange(TObject* Sender);
    void ComboBoxBaudChange(TObject* Sender);
    void ComboBoxDataChange(TObject* Sender);
    void ComboBoxCheckChange(TObject* Sender);
    void ComboBoxStopChange(TObject* Sender);
    void tmr1Timer(TObject* Sender);
    void CheckBoxAutoReconnectClick(TObject* Sender);
    void ComboBoxProtocolChange(TObject* Sender);
    void MenuAboutClick(TObject* Sender);
    // The configuration dialogue.
    void ButtonReadConfigClick(TObject* Sender);
    void ButtonToSetClick(TObject* Sender);
    void ButtonToTranClick(TObject* Sender);
    void ButtonWriteConfigClick(TObject* Sender);
    void KvCommDevice1Package(TObject* Sender, int NotifyType);
    void Timer1Timer(TObject* Sender);
    // The serial terminal.
    void ButtonSendClick(TObject* Sender);
    void Button2Click(TObject* Sender);
    void ButtonClearClick(TObject* Sender);
    void ButtonSaveLogClick(TObject* Sender);
    void ButtonResetCounterClick(TObject* Sender);
    void CheckBoxTxHexClick(TObject* Sender);
    // The parameter file.
    void ButtonExportClick(TObject* Sender);
    void ButtonImportClick(TObject* Sender);

    // Sends and logs the command of one step of the write sequence.
    void SendConfigStep(std::uint8_t step);
    // Adds the log entry of a block sent or received, in the form that
    // CheckBoxRxHex and CheckBoxTimeStep choose. See LogEntry.h for which
    // errors of the log reach the caller.
    void AddLogEntry(TLogDirection direction, const void* data, std::size_t n);

    // Refills the port list from ports. The chosen position stays chosen
    // while the list still reaches it, whatever port now stands there.
    void FillPortList(const TamrikComm::TTamrikSerialPortList& ports);
    // Shows the panel of a protocol index and hides the other three; with
    // -1 all four are hidden.
    void ShowProtocolPanel(int protocol);
    // Checks every field that a write sends (and an export writes). On the
    // first that breaks its rule: its tab page and protocol panel are turned
    // up, a box names it by its label and says what is wrong, and it gets
    // the focus; false.
    bool CheckFieldsToSend();

    // The parameter set as the tab pages hold it, and back: a choice field
    // is shown by choosing its item (or as typed text when it is none), an
    // index field by its item index.
    TModuleParams Params();
    void SetParams(const TModuleParams& params);
    // TModuleParams::BuildConfigText on the controls' current values.
    AnsiString BuildConfigText(std::uint8_t step);
    // Reads a module answer or parameter file into the controls and shows
    // the protocol's panel. Raises EConvertError for a parity field that is
    // not an integer; the fields read before it are shown by then.
    void ParseConfigText(const char* text);

    static void Publish(TClassBuilder<TMainForm>& c);

    // The window grows but never below the client size it starts with.
    void Dispatch(TMessage& message) override;

private:
    class DialogueWindow;
    std::array<TPanel*, 4> ProtocolPanels() const;
    // Turns up the tab page and the protocol panel that hold control.
    void BringIntoView(TControl* control);
    class PortWatchWindow;
    // Closes the port by the user's hand (the port row changed).
    void ClosePort();
    // Wakes the refresh, which rests again once it finds the port closed;
    // every opening of the port wakes it, whoever opens it.
    void RefreshSoon();
    void KvCommDevice1AfterOpen(TObject* Sender);
    // Adds one line to the end of the log in its colour, and to its history.
    void AddLogLine(const TLogLine& line);
    // A modal box owned by this window, which is disabled while the box is
    // up, whatever window is active (none, when the program is not in the
    // foreground): no click reaches the window behind its box.
    int ShowBox(const AnsiString& text, const AnsiString& caption, UINT flags);
    // The rest of a read answer that came in pieces did not come in time.
    void AnswerWaitTimer(TObject* Sender);
    // The bytes of the send box's hexadecimal pairs; false, after telling
    // the user, when a pair is not hexadecimal.
    bool DecodeSendBox(AnsiString& data);
    // Hands data to the device in packages it can hold; returns how many
    // bytes it took before it refused one. The terminal's blocks and the
    // dialogue's commands both go this way.
    std::size_t WriteSendBlock(const AnsiString& data);

    // The terminal grew or shrank: the log and the send box follow its
    // width and share its height in the proportion of their first heights.
    void TerminalResize(TObject* Sender);

    // The layout the window starts with: its client size, the terminal's
    // size and the two boxes in it.
    struct StartLayout {
        TRect Client;
        int TerminalWidth;
        int TerminalHeight;
        TRect Log;
        TRect SendBox;
    } start_{};
    // Bounds the wait for the rest of a read answer.
    std::unique_ptr<TTimer> answerWait_;
    std::unique_ptr<DialogueWindow> dialogueWindow_;
    std::unique_ptr<TConfigDialogue> dialogue_;
    std::unique_ptr<PortWatchWindow> portWatchWindow_;
    std::unique_ptr<TPortWatch> portWatch_;
    TLogHistory logHistory_{LogHistoryLimit};
};

// The one main window.
extern TMainForm* MainForm;
// PortNames[i] is the port name ("COM3") of item i of ComboBoxPort; it grows
// with the list.
extern std::vector<AnsiString> PortNames;
// Bytes received, and bytes sent from the terminal's send box.
extern std::uint32_t RxCount;
extern std::uint32_t TxCount;
// The step of the write sequence whose command was sent last: 0 UART,
// 1 WIFI, 2 DSC, 9 reboot (the sequence is done).
extern std::uint32_t WriteStep;
