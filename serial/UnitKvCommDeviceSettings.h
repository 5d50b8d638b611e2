// The port settings dialog of the serial device component: the port from
// the machine's port list, line settings, flow control, modem auto-answer
// and queue sizes; it checks the entries, applies them to the device and
// puts the old settings back when applying fails. Linking this unit makes
// TKvCustomCommDevice::SettingsDialog show it.
//
// Threads: the user-interface thread.
#pragma once

#include <memory>

#include "Forms.h"
#include "KvCommDevice.h"
#include "StdCtrls.h"
#include "TamrikComm.h"
#include "TamrikEnumSerial.h"
#include "UnitKVCommDeviceAbout.h"

namespace TamrikComm {

// A typed baud rate: decimal digits only, above 0 and within 32 bits.
bool ParseBaudRate(const AnsiString& text, unsigned long& rate);
// The colour halfway between two colours, channel by channel (system
// colours are taken at their current value).
TColor MidColor(TColor a, TColor b);

class TForm_KvCommDevice_Settings : public TForm {
    PLATFORM_CLASS(TForm_KvCommDevice_Settings, TForm)
public:
    // The texts of the dialog in the language of the thread's locale.
    class TMsgStrings : public TLanguageTexts {
    public:
        enum { Count = 36 };
        TMsgStrings();
    };

    // The settings of a device the dialog reads, applies and restores.
    struct TSettings {
        AnsiString PortName;
        unsigned long BaudRate = 0;
        int ByteSize = 8;
        TKvCustomCommDevice::TParity Parity = TKvCustomCommDevice::ptNoParity;
        TKvCustomCommDevice::TStopBits StopBits = TKvCustomCommDevice::sbOneStopBit;
        TKvCustomCommDevice::TFlowControl FlowControl = TKvCustomCommDevice::fcNone;
        int AutoAnswer = 0;
        long InBufSize = 0;
        long OutBufSize = 0;
    };

    // device is not owned; OK opens it when it was open or activate is set.
    TForm_KvCommDevice_Settings(TComponent* owner, TKvCustomCommDevice* device, bool activate);
    ~TForm_KvCommDevice_Settings() override;

    void BnOKClick(TObject* Sender);
    void BnCancelClick(TObject* Sender);
    void BnDefaultClick(TObject* Sender);
    void BnAboutClick(TObject* Sender);
    void CbPortDrawItem(TWinControl* Control, int Index, TRect Rect, TOwnerDrawState State);
    // Moves the focus from one field to the next; false when the focus is
    // on none of the fields that lead to another.
    bool MoveCtrlFocus();

    TGroupBox* GboxBase;
    TLabel* lbPort;
    TComboBox* CbPort;
    TLabel* lbBaud;
    TComboBox* CbSelBaud;
    TLabel* lbCheck;
    TComboBox* CbParity;
    TLabel* lbBits;
    TComboBox* CbByteSize;
    TLabel* lbStops;
    TComboBox* CbStopBits;
    TGroupBox* GBoxModem;
    TLabel* lbFlow;
    TComboBox* CbFlow;
    TLabel* lbAAns;
    TEdit* EditAutoAns;
    TGroupBox* GBoxBuffer;
    TLabel* lbInbs;
    TEdit* EditInBufSize;
    TLabel* lbOutbs;
    TEdit* EditOutBufSize;
    TBitBtn* BnAbout;
    TBitBtn* BnDefault;
    TBitBtn* BnOK;
    TBitBtn* BnCancel;

private:
    void CreateControls();
    void SetCaptions();
    void ShowSettings(const TSettings& s);
    // Reads and checks the fields; false (after telling the user) when one
    // is wrong.
    bool ReadFields(TSettings& s);
    void Refuse(TWinControl* control, int text);
    // Applies the settings one by one; false when a handler of the device
    // (AfterOpen, BeforeClose) freed it meanwhile.
    bool Apply(const TSettings& s, const TCommLifeWatch& device);
    // Applies the settings and opens the device as asked; false as Apply.
    bool ApplyAndOpen(const TSettings& s, bool active, const TCommLifeWatch& device);
    TSettings ReadDevice() const;

    TKvCustomCommDevice* device_;
    bool activate_;
    bool oldActive_ = false;
    TSettings old_;
    std::unique_ptr<TCommSerialPortInfo> portInfo_;
    TMsgStrings texts_;
};

}  // namespace TamrikComm
