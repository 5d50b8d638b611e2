// The configuration dialogue end to end: the window's port opened over a
// virtual cable, the module simulator on its far end, the buttons clicked
// as a user clicks them, the message boxes answered at once.
#include "MainFormFixture.h"
#include "ModuleSimulator.h"
#include "SerialPair.h"

#include <algorithm>
#include <functional>
#include <regex>
#include <string>
#include <vector>

using namespace TamrikComm;

namespace {

const char* const PortClosedText = "请先打开串口！";
const char* const SuccessText = "参数设置成功，模块即将重新启动！";
const char* const FailureText = "参数设置失败，请确认模块已进入配置模式并重试！";
const char* const NotSentText = "命令未能发送，请检查串口后重试！";
const char* const WriteNotSentText = "参数设置失败，命令未能发送，请检查串口后重试！";

// The simulator's answers, as its parameters give them.
const std::string ConfigModeAnswer = "IND:MODE=CONFIG\n";
const std::string TransparentAnswer = "IND:MODE=TRANSPARENT\n";
const std::string RebootAnswer = "IND:REBOOT\n";
const std::string DefaultReadAnswer =
    "IND:DATA UART=115200,8,2,1,50,60,heartbeat\nIND:DATA WIFI=SimNet,sim-password\n"
    "IND:DATA DSC=mqtt,broker.example,1883,user,pass,120,client-7,in/topic,out/topic,modbus,";
std::string Ack(const char* key) { return std::string("IND:DATA=") + key + " PARAMETERS SAVED\n"; }

// Time-outs are measured against the 2000 ms of the write sequence; the
// timer under Wine fires up to one tick early or a little late.
constexpr DWORD TimeoutMs = 2000;
constexpr DWORD Jitter = 100;

class MainFormDialogueTest : public MainFormFixture {
protected:
    AnsiString Text(const char* name) { return Get<TWinControl>(name)->Text(); }
    void SetText(const char* name, const char* text) { Get<TWinControl>(name)->SetText(text); }

    // A click as the mouse gives it, through the button's window.
    void Click(const char* button) { SendMessageW(Get<TButton>(button)->Handle(), BM_CLICK, 0, 0); }

    void Open(const SerialPair& pair) { OpenPort(pair.NameA()); }

    // Clicks a button and waits until the simulator's answer has been
    // counted.
    bool ClickAndAwait(const char* button, const std::string& answer, DWORD ms = 3000)
    {
        std::uint32_t before = RxCount;
        Click(button);
        return PumpUntil([&] { return RxCount >= before + answer.size(); }, ms);
    }

    bool StateHas(const ModuleSimulator& sim, const std::string& fragment, DWORD ms = 3000)
    {
        return PumpUntil([&] { return sim.State().find(fragment) != std::string::npos; }, ms);
    }

    // The log's lines, without empty ones (a line feed inside a block may
    // or may not show as a line of its own).
    std::vector<std::string> LogLinesShown()
    {
        std::vector<std::string> result;
        for (const std::string& line : LogLines())
            if (!line.empty())
                result.push_back(line);
        return result;
    }
    bool Logged(const std::string& line)
    {
        std::vector<std::string> lines = LogLinesShown();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    std::string LogText() { return form->redt1->Text().str(); }

    static void ExpectBox(const RecordingDialogs::Box& box, const char* text, const char* caption, UINT icon)
    {
        EXPECT_EQ(box.Text, text);
        EXPECT_EQ(box.Caption, caption);
        EXPECT_EQ(box.Flags & MB_ICONMASK, icon);
    }
    // The one box shown since the last look, which must say text.
    void ExpectOneBox(const char* text, const char* caption, UINT icon)
    {
        const auto boxes = dialogs.Take();
        ASSERT_EQ(boxes.size(), 1u);
        ExpectBox(boxes[0], text, caption, icon);
    }
};

TEST_F(MainFormDialogueTest, ButtonsAskForAnOpenPortAndSendNothing)
{
    for (const char* button : {"ButtonReadConfig", "ButtonToSet", "ButtonToTran", "ButtonWriteConfig"})
        Click(button);
    const auto boxes = dialogs.Take();
    ASSERT_EQ(boxes.size(), 4u);
    for (const auto& box : boxes)
        ExpectBox(box, PortClosedText, "错误", MB_ICONERROR);
    EXPECT_EQ(LogText(), "");
    EXPECT_FALSE(form->Timer1->Enabled());
}

// A field that breaks its rule: the write stops before its first byte, the
// box names the field by its label, and the field, turned up on its page and
// panel, has the focus.
TEST_F(MainFormDialogueTest, ABadFieldSendsNothingAndGetsTheFocusWhereverItIs)
{
    struct Case {
        const char* What;
        std::function<void()> Change;
        const char* Field;
        const char* Page;
        TPanel* TMainForm::*Panel;  // nullptr: the field is on no protocol panel
        const char* Message;
    };
    const Case cases[] = {
        {"a comma in the password on the WIFI page",
         [&] { SetText("EditWIFIPsw", "pass,word"); },
         "EditWIFIPsw", "ts4", nullptr, "“WIFI密码”不能含有逗号。"},
        {"a frame gap out of range on the serial page",
         [&] { SetText("EditComStep", "5"); }, "EditComStep",
         "ts1", nullptr, "“串口分帧”必须是10到10000之间的整数。"},
        {"an empty MQTT account while the tcp panel is shown",
         [&] {
             TModuleParams p;
             p.SetProtocol(ProtocolMqtt);
             p.MQTTUser = "";
             form->SetParams(p);
             form->ShowProtocolPanel(ProtocolTcp);
         },
         "EditMQTTUser", "ts3", &TMainForm::pnlNetChMQTT, "“MQTT账号”不能为空。"},
    };
    SerialPair pair;
    Open(pair);
    SerialPeer module(pair.NameB());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        form->SetParams(TModuleParams());
        form->ShowProtocolPanel(ProtocolTcp);
        Get<TPageControl>("pgc1")->SetActivePage(Get<TTabSheet>(c.Page == std::string("ts4") ? "ts1" : "ts4"));
        c.Change();

        Click("ButtonWriteConfig");
        ExpectOneBox(c.Message, "错误", MB_ICONERROR);
        EXPECT_EQ(module.Read(1, 300), "");
        EXPECT_EQ(LogText(), "");
        EXPECT_FALSE(form->Timer1->Enabled());
        EXPECT_EQ(Get<TPageControl>("pgc1")->ActivePage(), Get<TTabSheet>(c.Page));
        if (c.Panel) {
            EXPECT_TRUE((form.get()->*c.Panel)->Visible());
        }
        auto* field = Get<TCustomEdit>(c.Field);
        // The form's own record of its focused control: the thread's focus
        // goes when another test program's window on the display takes the
        // activation, and comes back to this control with it.
        EXPECT_EQ(form->ActiveControl(), field);
        EXPECT_EQ(field->SelLength(), field->Text().Length());
    }

    // Mended, the same click writes.
    SetText("EditMQTTUser", "user");
    Click("ButtonWriteConfig");
    EXPECT_TRUE(form->Timer1->Enabled());
    std::string sent = module.Read(11, 1000);
    EXPECT_EQ(sent, "AT+UARTCFG@");
}

TEST_F(MainFormDialogueTest, ReadChangeWriteAndBackToTransparentMode)
{
    SerialPair pair;
    ModuleSimulator sim(pair);
    Open(pair);

    ASSERT_TRUE(ClickAndAwait("ButtonToSet", ConfigModeAnswer));
    EXPECT_TRUE(StateHas(sim, "\"config_mode\": true"));

    // The read fills all three tab pages with the module's values.
    ASSERT_TRUE(ClickAndAwait("ButtonReadConfig", DefaultReadAnswer));
    struct Field {
        const char* Control;
        const char* Value;
    };
    const Field read[] = {
        {"ComboBoxSetComBaud", "115200"}, {"ComboBoxSetComData", "8"}, {"ComboBoxSetComCheck", "EVEN"},
        {"ComboBoxSetComStop", "1"}, {"EditComStep", "50"}, {"EditComHartStep", "60"}, {"EditComHart", "heartbeat"},
        {"EditWIFIName", "SimNet"}, {"EditWIFIPsw", "sim-password"}, {"ComboBoxProtocol", "mqtt"},
        {"EditMQTTAddr", "broker.example"}, {"EditMQTTPort", "1883"}, {"EditMQTTUser", "user"},
        {"EditMQTTPsw", "pass"}, {"EditMQTTHartStep", "120"}, {"EditMQTTUserID", "client-7"},
        {"EditMQTTInTheme", "in/topic"}, {"EditMQTTOutTheme", "out/topic"}, {"ComboBoxMQTTModbus", "modbus"},
    };
    for (const Field& f : read)
        EXPECT_EQ(Text(f.Control), f.Value) << f.Control;
    EXPECT_TRUE(form->pnlNetChMQTT->Visible());
    EXPECT_FALSE(form->pnlNetChTCP->Visible());

    // Changed as the user changes them, the protocol included.
    Get<TComboBox>("ComboBoxSetComBaud")->SetItemIndex(7);  // 57600
    SetText("EditWIFIName", "Lab-AP");
    SetText("EditWIFIPsw", "secret");
    SendMessageW(form->ComboBoxProtocol->Handle(), CB_SETCURSEL, 0, 0);
    SendMessageW(GetParent(form->ComboBoxProtocol->Handle()), WM_COMMAND,
                 MAKEWPARAM(GetDlgCtrlID(form->ComboBoxProtocol->Handle()), CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(form->ComboBoxProtocol->Handle()));
    EXPECT_TRUE(form->pnlNetChTCP->Visible());
    SetText("EditTCPAddr", "10.1.2.3");
    SetText("EditTCPPort", "8080");

    Click("ButtonWriteConfig");
    EXPECT_TRUE(form->Timer1->Enabled());
    ASSERT_TRUE(PumpUntil([&] { return !dialogs.Boxes.empty(); }, TimeoutMs + Jitter));
    ExpectOneBox(SuccessText, "提示", MB_ICONINFORMATION);
    EXPECT_FALSE(form->Timer1->Enabled());
    EXPECT_EQ(WriteStep, 9u);

    // The reboot applies what was written.
    ASSERT_TRUE(StateHas(sim, "\"reboots\": 1"));
    std::string state = sim.State();
    EXPECT_NE(state.find("\"uart\": [\"57600\", \"8\", \"2\", \"1\", \"50\", \"60\", \"heartbeat\"]"), std::string::npos)
        << state;
    EXPECT_NE(state.find("\"wifi\": [\"Lab-AP\", \"secret\"]"), std::string::npos) << state;
    EXPECT_NE(state.find("\"dsc\": [\"tcp\", \"10.1.2.3\", \"8080\", \"\", \"none\", \"300\", \"none\"]"),
              std::string::npos)
        << state;
    EXPECT_NE(state.find("\"pending\": {}"), std::string::npos) << state;

    // A new read in configuration mode gives the new values back.
    ASSERT_TRUE(ClickAndAwait("ButtonToSet", ConfigModeAnswer));
    SetText("EditWIFIName", "stale");
    const std::string newAnswer = "IND:DATA UART=57600,8,2,1,50,60,heartbeat\nIND:DATA WIFI=Lab-AP,secret\n"
                                  "IND:DATA DSC=tcp,10.1.2.3,8080,,none,300,none,";
    ASSERT_TRUE(ClickAndAwait("ButtonReadConfig", newAnswer));
    EXPECT_EQ(Text("EditWIFIName"), "Lab-AP");
    EXPECT_EQ(Text("ComboBoxSetComBaud"), "57600");

    ASSERT_TRUE(ClickAndAwait("ButtonToTran", TransparentAnswer));
    EXPECT_TRUE(StateHas(sim, "\"config_mode\": false"));

    // Every command and answer is logged, in order; configuration traffic
    // is counted as received but never as sent.
    std::string log = LogText();
    std::vector<std::string> order = {"+++", "AT+CQ", "IND:DATA UART=115200", "AT+UARTCFG@57600,8,2,1,50,60,heartbeat",
                                      "IND:DATA=UART PARAMETERS SAVED", "AT+WIFI@Lab-AP,secret",
                                      "IND:DATA=WIFI PARAMETERS SAVED", "AT+DSCADDR@tcp,10.1.2.3,8080,,none,300,none",
                                      "IND:DATA=DSC PARAMETERS SAVED", "AT+REBOOT", "IND:REBOOT", "---",
                                      "IND:MODE=TRANSPARENT"};
    std::string::size_type at = 0;
    for (const std::string& item : order) {
        at = log.find(item, at);
        ASSERT_NE(at, std::string::npos) << item << " missing or out of order in\n" << log;
    }
    EXPECT_EQ(TxCount, 0u);
    std::size_t received = 2 * ConfigModeAnswer.size() + DefaultReadAnswer.size() + Ack("UART").size() +
                           Ack("WIFI").size() + Ack("DSC").size() + RebootAnswer.size() + newAnswer.size() +
                           TransparentAnswer.size();
    EXPECT_EQ(RxCount, received);
}

// A device that refuses the write (its package queue full behind a port
// that sends nothing): each button's command is logged as not sent, in red,
// and its box comes at once, the write's too, without its time-out; nothing
// reaches the module.
TEST_F(MainFormDialogueTest, ACommandTheDeviceRefusesIsLoggedAsNotSentAndItsBoxComesAtOnce)
{
    SerialPair pair;
    Open(pair);
    SerialPeer module(pair.NameB());
    form->KvCommDevice1->fSetDisableWrite(true);
    int taken = 0;
    while (taken < 1000 && form->KvCommDevice1->Write("x", 1) == 1)
        ++taken;
    ASSERT_LT(taken, 1000) << "the device never refused";
    struct Row {
        const char* Button;
        std::string Command;
        const char* Box;
    };
    const Row rows[] = {
        {"ButtonReadConfig", "AT+CQ", NotSentText},
        {"ButtonToSet", "+++", NotSentText},
        {"ButtonToTran", "---", NotSentText},
        {"ButtonWriteConfig", "AT+UARTCFG@9600,8,0,1,100,0,none", WriteNotSentText},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Button);
        form->ButtonClearClick(nullptr);
        Click(row.Button);
        ExpectOneBox(row.Box, "错误", MB_ICONERROR);
        EXPECT_FALSE(form->Timer1->Enabled());
        const std::string line = "未能发送：" + row.Command;
        EXPECT_EQ(LogLinesShown(), std::vector<std::string>{line});
        EXPECT_EQ(LogColourOfLineWith(line), RGB(255, 0, 0));
    }
    EXPECT_EQ(WriteStep, 0u);
    EXPECT_EQ(module.Read(1, 300), "");
    PumpFor(TimeoutMs + Jitter);
    EXPECT_TRUE(dialogs.Boxes.empty()) << "no time-out box follows";
}

TEST_F(MainFormDialogueTest, WithheldAcknowledgementFailsAfterTheTimeOutAndALateOneChangesNothing)
{
    SerialPair pair;
    ModuleSimulator sim(pair, "--config-mode --drop-ack 2 --late-ack 3000");
    Open(pair);

    DWORD start = GetTickCount();
    Click("ButtonWriteConfig");
    ASSERT_TRUE(PumpUntil([&] { return !dialogs.Boxes.empty(); }, TimeoutMs + 1000));
    DWORD elapsed = GetTickCount() - start;
    EXPECT_GE(elapsed, TimeoutMs - Jitter);
    EXPECT_LT(elapsed, TimeoutMs + 800);
    ExpectOneBox(FailureText, "错误", MB_ICONERROR);
    EXPECT_EQ(WriteStep, 0u);
    EXPECT_FALSE(form->Timer1->Enabled());

    // The withheld acknowledgement comes late: counted and logged, nothing sent.
    std::uint32_t before = RxCount;
    ASSERT_TRUE(PumpUntil([&] { return RxCount == before + Ack("WIFI").size(); }, 2000));
    PumpFor(300);
    EXPECT_TRUE(Logged("IND:DATA=WIFI PARAMETERS SAVED")) << LogText();
    EXPECT_EQ(LogText().find("AT+DSCADDR@"), std::string::npos) << LogText();
    std::string state = sim.State();
    EXPECT_EQ(state.find("\"dsc\"", state.find("\"pending\"")), std::string::npos) << state;
    EXPECT_TRUE(dialogs.Boxes.empty());
    EXPECT_EQ(WriteStep, 0u);
}

TEST_F(MainFormDialogueTest, SecondClickRestartsTheTimeOut)
{
    SerialPair pair;
    ModuleSimulator sim(pair);  // in transparent mode: it never answers
    Open(pair);

    Click("ButtonWriteConfig");
    PumpFor(1000);
    DWORD second = GetTickCount();
    Click("ButtonWriteConfig");
    ASSERT_TRUE(PumpUntil([&] { return !dialogs.Boxes.empty(); }, TimeoutMs + 1000));
    EXPECT_GE(GetTickCount() - second, TimeoutMs - Jitter);
    PumpFor(200);
    ExpectOneBox(FailureText, "错误", MB_ICONERROR);
}

TEST_F(MainFormDialogueTest, AnswerSplitByAPauseArrivesAsTwoPackagesWithoutHarm)
{
    SerialPair pair;
    ModuleSimulator sim(pair, "--config-mode --split 300");
    Open(pair);

    ASSERT_TRUE(ClickAndAwait("ButtonReadConfig", DefaultReadAnswer));
    EXPECT_EQ(RxCount, DefaultReadAnswer.size());
    // The halves are joined before the answer is read.
    EXPECT_EQ(Text("ComboBoxSetComBaud"), "115200");
    EXPECT_EQ(Text("EditComHart"), "heartbeat");
    EXPECT_EQ(Text("EditMQTTOutTheme"), "out/topic");

    // Halved acknowledgements are too short to count: the sequence times out.
    Click("ButtonWriteConfig");
    ASSERT_TRUE(PumpUntil([&] { return !dialogs.Boxes.empty(); }, TimeoutMs + 1000));
    ExpectOneBox(FailureText, "错误", MB_ICONERROR);
    EXPECT_TRUE(IsWindow(form->Handle()));
}

// The module pauses inside its answer to the read, which then comes as two
// packages. Every field is read, and a write after it gives the module back
// its own values, no blanks.
TEST_F(MainFormDialogueTest, AnAnswerInTwoPiecesFillsEveryFieldAndAWriteKeepsThem)
{
    struct Cut {
        const char* Where;
        std::string::size_type At;
    };
    const Cut cuts[] = {
        {"in the mark", 8},
        {"in the UART line", DefaultReadAnswer.find("50,60")},
        {"in the WIFI password", DefaultReadAnswer.find("password")},
        {"in the DSC line", DefaultReadAnswer.find("client-7")},
        {"before the DSC line's last comma", DefaultReadAnswer.size() - 1},
    };
    const std::string defaultState = "\"uart\": [\"115200\", \"8\", \"2\", \"1\", \"50\", \"60\", \"heartbeat\"], "
                                     "\"wifi\": [\"SimNet\", \"sim-password\"], \"dsc\": [\"mqtt\", \"broker.example\", "
                                     "\"1883\", \"user\", \"pass\", \"120\", \"client-7\", \"in/topic\", \"out/topic\", "
                                     "\"modbus\"]";
    for (const Cut& cut : cuts) {
        SCOPED_TRACE(cut.Where);
        SerialPair pair;
        ModuleSimulator sim(pair, "--config-mode --split-at " + std::to_string(cut.At) + " --split-pause 150");
        Open(pair);
        form->SetParams(TModuleParams{});
        form->redt1->Clear();
        RxCount = 0;

        ASSERT_TRUE(ClickAndAwait("ButtonReadConfig", DefaultReadAnswer));
        ASSERT_TRUE(PumpUntil([&] { return Text("ComboBoxMQTTModbus") == "modbus"; }, 1000));
        EXPECT_EQ(RxCount, DefaultReadAnswer.size());
        EXPECT_EQ(Text("EditComStep"), "50");
        EXPECT_EQ(Text("EditComHart"), "heartbeat");
        EXPECT_EQ(Text("EditWIFIPsw"), "sim-password");
        EXPECT_EQ(Text("EditMQTTUserID"), "client-7");
        EXPECT_EQ(Text("EditMQTTOutTheme"), "out/topic");
        // Both pieces are in the log, one after the other.
        EXPECT_NE(LogText().find(DefaultReadAnswer.substr(cut.At, 5)), std::string::npos) << LogText();

        Click("ButtonWriteConfig");
        ASSERT_TRUE(PumpUntil([&] { return !dialogs.Boxes.empty(); }, TimeoutMs + Jitter));
        ExpectOneBox(SuccessText, "提示", MB_ICONINFORMATION);
        ASSERT_TRUE(StateHas(sim, "\"reboots\": 1"));
        EXPECT_NE(sim.State().find(defaultState), std::string::npos) << sim.State();
        form->KvCommDevice1->fSetActive(false);
    }
}

// "读取配置" and at once "写入配置", while the module's answer looks unfinished
// here (so that its rest is awaited) and comes in two pieces: the
// acknowledgements that follow it at once still carry the write through.
TEST_F(MainFormDialogueTest, AnAnswerThatLooksUnfinishedLetsTheAcknowledgementsThrough)
{
    struct Case {
        const char* What;
        std::string Dsc;  // the module's DSC fields, as JSON
        const char* Field;
        const char* Value;
    };
    const Case cases[] = {
        {"a tcp server line whose sixth field is not 10",
         R"("tcps", "192.168.4.1", "8002", "192.168.4.254", "255.255.255.0", "20", "none")", "EditTCPServerGate",
         "192.168.4.254"},
        {"a protocol this program does not know", R"("udp", "h", "1", "u", "p", "300", "id")", "EditWIFIName",
         "SimNet"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        std::string params = ModuleSimulator::FilePath("unfinished-params.json");
        ModuleSimulator::WriteFile(params, R"({"uart": ["115200", "8", "2", "1", "50", "60", "heartbeat"],)"
                                           R"( "wifi": ["SimNet", "sim-password"], "dsc": [)" +
                                               c.Dsc + "]}");
        SerialPair pair;
        ModuleSimulator sim(pair, "--config-mode --split-at 40 --split-pause 150 --params '" + params + "'");
        Open(pair);
        form->SetParams(TModuleParams{});

        Click("ButtonReadConfig");
        Click("ButtonWriteConfig");
        ASSERT_TRUE(PumpUntil([&] { return !dialogs.Boxes.empty(); }, TimeoutMs + 1000));
        ExpectOneBox(SuccessText, "提示", MB_ICONINFORMATION);
        ASSERT_TRUE(StateHas(sim, "\"reboots\": 1"));
        // The answer was read all the same, as far as it goes.
        EXPECT_EQ(Text(c.Field), c.Value);
        EXPECT_EQ(Text("EditComHart"), "heartbeat");
        form->KvCommDevice1->fSetActive(false);
        WineShell::DeleteUnixFile(params);
    }
}

TEST_F(MainFormDialogueTest, AnswerLongerThanAThousandBytesIsReadWhole)
{
    std::string topic(1500, 't');
    std::string params = ModuleSimulator::FilePath("long-params.json");
    ModuleSimulator::WriteFile(params, R"({"uart": ["9600", "8", "0", "1", "100", "0", "none"], "wifi": ["a", "b"],)"
                                       R"( "dsc": ["mqtt", "h", "1", "u", "p", "300", "id", "in", ")" +
                                           topic + R"(", "modbus"]})");
    SerialPair pair;
    ModuleSimulator sim(pair, "--config-mode --params '" + params + "'");
    Open(pair);

    std::string answer = "IND:DATA UART=9600,8,0,1,100,0,none\nIND:DATA WIFI=a,b\nIND:DATA DSC=mqtt,h,1,u,p,300,id,in," +
                         topic + ",modbus,";
    ASSERT_TRUE(ClickAndAwait("ButtonReadConfig", answer));
    EXPECT_EQ(RxCount, answer.size());
    EXPECT_EQ(Text("EditMQTTOutTheme"), topic.c_str());
    EXPECT_EQ(Text("ComboBoxMQTTModbus"), "modbus");
    WineShell::DeleteUnixFile(params);
}

TEST_F(MainFormDialogueTest, LogShowsTimeAndHexFormInTheirColours)
{
    SerialPair pair;
    ModuleSimulator sim(pair, "--config-mode");
    Open(pair);

    form->CheckBoxTimeStep->SetChecked(true);
    ASSERT_TRUE(ClickAndAwait("ButtonToTran", TransparentAnswer));
    form->CheckBoxRxHex->SetChecked(true);
    Click("ButtonReadConfig");
    PumpFor(200);

    std::vector<std::string> lines = LogLinesShown();
    ASSERT_GE(lines.size(), 6u) << LogText();
    std::regex header(R"(>\[(Tx|Rx)->\]\[\d{1,2}:\d{2}:\d{2}\]\[(asc|Hex)\])");
    EXPECT_TRUE(std::regex_match(lines[0], header)) << lines[0];
    EXPECT_EQ(lines[0].substr(0, 7), ">[Tx->]");
    EXPECT_EQ(lines[0].substr(lines[0].size() - 5), "[asc]");
    EXPECT_EQ(lines[1], "---");
    EXPECT_EQ(lines[2].substr(0, 7), ">[Rx->]");
    EXPECT_EQ(lines[3], "IND:MODE=TRANSPARENT");
    // Transparent mode: the read gets no answer; its entry is in hex form.
    EXPECT_EQ(lines[4].substr(0, 7), ">[Tx->]");
    EXPECT_EQ(lines[4].substr(lines[4].size() - 5), "[Hex]");
    EXPECT_EQ(lines[5], "41 54 2B 43 51 0A ");

    EXPECT_EQ(LogColourOfLineWith("---"), RGB(0, 128, 0));
    EXPECT_EQ(LogColourOfLineWith("41 54 2B"), RGB(128, 0, 128));
    EXPECT_EQ(LogColourOfLineWith(lines[4]), RGB(128, 0, 128));
}

TEST_F(MainFormDialogueTest, LogKeepsTakingEntriesPastSixtyFourThousandCharacters)
{
    std::string block(1000, 'x');
    for (int i = 0; i < 100; ++i)
        form->AddLogEntry(ldRx, block.data(), block.size());
    form->AddLogEntry(ldRx, "last entry", 10);
    std::vector<std::string> lines = LogLinesShown();
    EXPECT_GT(form->redt1->Size(), 100000u);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "last entry");
}

}  // namespace
