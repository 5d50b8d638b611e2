// The main window: its component tree from the form description, the
// PC-port row over a real virtual cable, the refresh, the protocol panels,
// the About box and the mapping between the controls and the parameter set.
#include "MainFormFixture.h"

#include "Dialogs.h"
#include "SerialPair.h"
#include "TypInfo.h"
#include "WindowsTestSupport.h"
#include "WinSubClass.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace TamrikComm;

namespace {

const char* const OpenCaption = "打开串口";
const char* const CloseCaption = "关闭串口";

// A port list as the enumeration would give it, without touching the system.
std::unique_ptr<TTamrikSerialPortList> Ports(const std::vector<AnsiString>& names,
                                             const std::vector<TTamrikSerialPortInfo>& devices = {})
{
    auto list = std::make_unique<TTamrikSerialPortList>();
    list->_Build(names, devices);
    return list;
}

class MainFormTest : public MainFormFixture {
protected:
    // What the window does when the user clicks a button or changes a combo box.
    void Notify(TWinControl* control, WORD code)
    {
        SendMessageW(GetParent(control->Handle()), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(control->Handle()), code),
                     reinterpret_cast<LPARAM>(control->Handle()));
    }
    void Click(TButton* button) { Notify(button, BN_CLICKED); }
    void Choose(TComboBox* combo, int index)
    {
        SendMessageW(combo->Handle(), CB_SETCURSEL, static_cast<WPARAM>(index), 0);
        Notify(combo, CBN_SELCHANGE);
    }
    // A text typed by hand: it chooses no item.
    static void Type(TComboBox* combo, const char* text)
    {
        combo->SetItemIndex(-1);
        combo->SetText(text);
    }
    // True when the open button comes to read caption through the refresh.
    // The refresh period itself is tmr1's Interval (checked with the layout);
    // the bound here is a few periods, since Wine wakes a loaded machine's
    // timers late and a test must not fail on timing.
    bool CaptionWithinRefresh(const char* caption)
    {
        return PumpUntil([&] { return form->ButtonOpen->Caption() == caption; }, RefreshBound);
    }
    static constexpr int RefreshBound = 1000;

    // The one box since the last look: the serial library's error that
    // port cannot be opened, in the application's error box.
    void ExpectOpenRefused(const char* port)
    {
        const auto boxes = dialogs.Take();
        ASSERT_EQ(boxes.size(), 1u) << port;
        EXPECT_GT(boxes[0].Text.Pos(port), 0) << boxes[0].Text.c_str();
        EXPECT_EQ(boxes[0].Caption, Application->Title());
        EXPECT_EQ(boxes[0].Flags & MB_ICONMASK, static_cast<UINT>(MB_ICONSTOP));
    }
};

// ---- the component tree -------------------------------------------------------------------

TEST_F(MainFormTest, WindowHasTheCaptionSizePlaceMenuAndStartsClosed)
{
    EXPECT_EQ(form->Caption(), "Norvath Q740-WNX参数设置软件V1.2");
    EXPECT_EQ(form->Left(), 216);
    EXPECT_EQ(form->Top(), 175);
    // The stored 1050 x 506 is the window in the system's frame with its
    // menu bar. The skinned frame, with the menu bar drawn inside it, keeps
    // the client area that gave.
    RECT systemFrame{0, 0, 0, 0};
    AdjustWindowRectEx(&systemFrame, WS_OVERLAPPEDWINDOW, TRUE, 0);
    const int clientWidth = 1050 - (systemFrame.right - systemFrame.left);
    const int clientHeight = 506 - (systemFrame.bottom - systemFrame.top);
    EXPECT_EQ(form->ClientWidth(), clientWidth);
    EXPECT_EQ(form->ClientHeight(), clientHeight);
    TWinSkinForm* skin = FormSkin();
    ASSERT_NE(skin, nullptr);
    EXPECT_EQ(form->Width(), clientWidth + skin->SkinBorder(0) + skin->SkinBorder(2));
    EXPECT_EQ(form->Height(), clientHeight + skin->SkinBorder(1) + skin->SkinBorder(3) + skin->MenuBarHeight());
    // clBtnFace in the description; the skin gives its own button face.
    EXPECT_EQ(form->Color(), form->skndt1->Colors[csButtonFace]);
    EXPECT_EQ(form->Font()->Name(), "MS Sans Serif");
    EXPECT_EQ(form->Font()->Height(), -11);
    EXPECT_EQ(form->Menu(), Get<TMainMenu>("mm1"));
    auto* about = Get<TMenuItem>("MenuAbout");
    EXPECT_EQ(about->Caption(), "关于");
    EXPECT_EQ(about->ShortCut(), 16449);
    EXPECT_EQ(about->GetParentComponent(), form->Menu());
    // The program icon comes from the executable's resources.
    EXPECT_NE(SendMessageW(form->Handle(), WM_GETICON, ICON_BIG, 0), 0);

    EXPECT_FALSE(form->KvCommDevice1->fGetActive());
    EXPECT_EQ(form->KvCommDevice1->fGetPortNo(), 2);
    EXPECT_EQ(form->KvCommDevice1->fGetPortName(), "COM2");
    EXPECT_EQ(form->KvCommDevice1->fGetPortParams(), "COM2,115200,N,8,1");
    EXPECT_TRUE(form->KvCommDevice1->fGetUsePackage());
    // The refresh's period; it rests while the port is closed (below).
    EXPECT_EQ(Get<TTimer>("tmr1")->Interval(), 100u);
    auto* timer1 = Get<TTimer>("Timer1");
    EXPECT_FALSE(timer1->Enabled());
    EXPECT_EQ(timer1->Interval(), 2000u);
    for (const char* name : {"OpenDialog1", "SaveDialog1"})
        EXPECT_EQ(Get<TOpenDialog>(name)->Filter(), "配置文件|*.txt") << name;
}

TEST_F(MainFormTest, ComponentsComeInTheFormsOrderWithTheirClassesAndParents)
{
    struct Row {
        const char* Name;
        const char* Class;
        const char* Parent;
    };
    // Every component that is not a label of a parameter field.
    const std::vector<Row> rows{
        {"lbl1", "TLabel", "MainForm"}, {"ComboBoxPort", "TComboBox", "MainForm"}, {"lbl2", "TLabel", "MainForm"},
        {"ComboBoxBaud", "TComboBox", "MainForm"}, {"lbl3", "TLabel", "MainForm"},
        {"ComboBoxData", "TComboBox", "MainForm"}, {"ComboBoxCheck", "TComboBox", "MainForm"},
        {"ComboBoxStop", "TComboBox", "MainForm"}, {"ButtonOpen", "TButton", "MainForm"},
        {"pgc1", "TPageControl", "MainForm"}, {"ts1", "TTabSheet", "pgc1"}, {"ts3", "TTabSheet", "pgc1"},
        {"ComboBoxProtocol", "TComboBox", "ts3"}, {"pnlNetChTCP", "TPanel", "ts3"},
        {"pnlNetChTCPServer", "TPanel", "ts3"}, {"pnlNetChMQTT", "TPanel", "ts3"}, {"pnlNetChHTTP", "TPanel", "ts3"},
        {"ts4", "TTabSheet", "pgc1"}, {"grp1", "TGroupBox", "MainForm"}, {"ButtonWriteConfig", "TButton", "grp1"},
        {"ButtonReadConfig", "TButton", "grp1"}, {"ButtonToSet", "TButton", "grp1"},
        {"ButtonImport", "TButton", "grp1"}, {"ButtonExport", "TButton", "grp1"},
        {"ButtonToTran", "TButton", "grp1"}, {"grp2", "TGroupBox", "MainForm"}, {"lblTxcount", "TLabel", "grp2"},
        {"lblRxcount", "TLabel", "grp2"}, {"CheckBoxRxHex", "TCheckBox", "grp2"},
        {"CheckBoxTimeStep", "TCheckBox", "grp2"}, {"ButtonResetCounter", "TButton", "grp2"},
        {"ButtonClear", "TButton", "grp2"}, {"CheckBoxTxHex", "TCheckBox", "grp2"}, {"ButtonSend", "TButton", "grp2"},
        {"Button2", "TButton", "grp2"}, {"redt2", "TMemo", "grp2"}, {"redt1", "TLogView", "grp2"},
        {"mm1", "TMainMenu", nullptr}, {"MenuAbout", "TMenuItem", "mm1"}, {"KvCommDevice1", "TKvCommDevice", nullptr},
        {"tmr1", "TTimer", nullptr}, {"OpenDialog1", "TOpenDialog", nullptr}, {"SaveDialog1", "TSaveDialog", nullptr},
        {"skndt1", "TSkinData", nullptr}, {"Timer1", "TTimer", nullptr}};
    int last = -1;
    for (const Row& row : rows) {
        TComponent* c = form->FindComponent(row.Name);
        ASSERT_NE(c, nullptr) << row.Name;
        EXPECT_EQ(c->ClassName(), row.Class) << row.Name;
        int index = -1;
        for (int i = 0; i < form->ComponentCount(); ++i)
            if (form->Components(i) == c)
                index = i;
        EXPECT_GT(index, last) << row.Name << " out of order";
        last = index;
        if (row.Parent) {
            ASSERT_NE(c->GetParentComponent(), nullptr) << row.Name;
            EXPECT_EQ(c->GetParentComponent()->Name(), row.Parent) << row.Name;
        }
    }
    // The shut-down order (newest first) begins with the form skin the skin
    // manager gave the window when it was shown, and the link through which
    // that skin stands in the form's WindowProc, then the write time-out
    // timer, and ends with the main menu.
    const int count = form->ComponentCount();
    EXPECT_NE(dynamic_cast<TWindowProcLink*>(form->Components(count - 1)), nullptr);
    EXPECT_EQ(form->Components(count - 2), FormSkin());
    EXPECT_EQ(form->Components(count - 3)->Name(), "Timer1");
}

TEST_F(MainFormTest, ControlsStandWhereTheLayoutPutsThem)
{
    struct Row {
        const char* Name;
        int Left, Top, Width, Height;  // -1: left to the layout
    };
    const Row rows[] = {
        {"ComboBoxPort", 156, 4, 261, 21}, {"ComboBoxBaud", 472, 4, -1, 21}, {"ComboBoxData", 696, 4, -1, 21},
        {"ComboBoxCheck", 736, 4, -1, 21}, {"ComboBoxStop", 792, 4, -1, 21}, {"ButtonOpen", 833, 3, 73, 23},
        {"lbl1", -1, 8, -1, -1}, {"lbl2", -1, 8, -1, -1}, {"lbl3", -1, 8, -1, -1},
        {"pgc1", 8, 32, 553, 417}, {"grp1", 576, 48, 457, 81}, {"grp2", 576, 136, 457, 313},
        {"ButtonToSet", 16, 16, 121, 25}, {"ButtonWriteConfig", 168, 16, 121, 25}, {"ButtonExport", 320, 16, 121, 25},
        {"ButtonToTran", 16, 48, 121, 25}, {"ButtonReadConfig", 168, 48, 121, 25}, {"ButtonImport", 320, 48, 121, 25},
        {"CheckBoxTimeStep", 8, -1, -1, -1}, {"CheckBoxRxHex", 80, -1, -1, -1}, {"lblRxcount", 160, -1, -1, -1},
        {"ButtonClear", 288, -1, -1, -1}, {"ButtonResetCounter", 368, -1, -1, -1},
        {"redt1", 8, 40, 433, 137}, {"redt2", 8, 184, 433, 89},
        {"CheckBoxTxHex", 32, -1, -1, -1}, {"lblTxcount", 120, -1, -1, -1}, {"Button2", 288, 280, -1, -1},
        {"ButtonSend", 368, 280, -1, -1},
    };
    for (const Row& row : rows) {
        auto* control = Get<TControl>(row.Name);
        ASSERT_NE(control, nullptr);
        const int got[] = {control->Left(), control->Top(), control->Width(), control->Height()};
        const int want[] = {row.Left, row.Top, row.Width, row.Height};
        for (int i = 0; i < 4; ++i) {
            if (want[i] >= 0) {
                EXPECT_EQ(got[i], want[i]) << row.Name << " value " << i;
            }
        }
    }
    // The four protocol panels lie on one spot.
    TPanel* panels[] = {form->pnlNetChTCPServer, form->pnlNetChMQTT, form->pnlNetChHTTP};
    for (TPanel* panel : panels)
        EXPECT_EQ(panel->BoundsRect(), form->pnlNetChTCP->BoundsRect()) << panel->Name();
    EXPECT_GT(form->pnlNetChTCP->Top(), form->ComboBoxProtocol->Top() + form->ComboBoxProtocol->Height());
}

TEST_F(MainFormTest, CaptionsAndInitialTexts)
{
    const std::vector<std::pair<const char*, const char*>> captions{
        {"lbl1", "[PC端口参数]    串口号"}, {"lbl2", "波特率"}, {"lbl3", "数据位/校验位/停止位"},
        {"ButtonOpen", "打开串口"}, {"ts1", "串口配置"}, {"ts3", "通讯模式配置"}, {"ts4", "WIFI配置"},
        {"grp1", ""}, {"grp2", ""},
        {"ButtonWriteConfig", "写入配置"}, {"ButtonReadConfig", "读取配置"}, {"ButtonToSet", "切换到 配置模式"},
        {"ButtonImport", "导入配置参数"}, {"ButtonExport", "导出配置参数"}, {"ButtonToTran", "切换到透传模式"},
        {"lblTxcount", "TX："}, {"lblRxcount", "RX："}, {"CheckBoxRxHex", "HEX"}, {"CheckBoxTimeStep", "时间戳"},
        {"ButtonResetCounter", "复位计数"}, {"ButtonClear", "清除接收"}, {"CheckBoxTxHex", "HEX"},
        {"ButtonSend", "发送"}, {"Button2", "清除发送"}};
    // The refresh replaces the counters' captions; read them before it runs.
    form = std::make_unique<TMainForm>(Application);
    for (const auto& [name, caption] : captions)
        EXPECT_EQ(GetStrProp(form->FindComponent(name), "Caption"), caption) << name;

    auto* redt1 = Get<TLogView>("redt1");
    auto* redt2 = Get<TMemo>("redt2");
    EXPECT_EQ(redt1->Text(), "");
    EXPECT_EQ(redt1->ScrollBars(), ssVertical);
    EXPECT_EQ(redt1->Font()->Height(), -13);
    EXPECT_EQ(redt1->Font()->Charset(), GB2312_CHARSET);
    EXPECT_EQ(redt2->Text(), "");
    EXPECT_FALSE(redt2->ReadOnly());
    EXPECT_EQ(redt2->ScrollBars(), ssVertical);
    EXPECT_EQ(redt2->Font()->Height(), -13);
    for (const char* name : {"CheckBoxRxHex", "CheckBoxTimeStep", "CheckBoxTxHex"})
        EXPECT_FALSE(Get<TCheckBox>(name)->Checked()) << name;
}

TEST_F(MainFormTest, ComboBoxesHaveTheirItemsAndInitialChoice)
{
    using Items = std::vector<AnsiString>;
    struct Row {
        const char* Name;
        Items Items;
        int Index;
    };
    const Items baud{"2400", "4800", "9600", "14400", "19200", "28800",
                     "38400", "57600", "115200", "230400", "460800", "921600"};
    Items pcBaud{"1200"};
    pcBaud.insert(pcBaud.end(), baud.begin(), baud.end());
    const std::vector<Row> rows{
        {"ComboBoxPort", {}, -1},
        {"ComboBoxBaud", pcBaud, 3},
        {"ComboBoxData", {"7", "8"}, 1},
        {"ComboBoxCheck", {"NONE", "ODD", "EVEN"}, 0},
        {"ComboBoxStop", {"1", "2"}, 0},
        {"ComboBoxSetComBaud", baud, 2},
        {"ComboBoxSetComData", {"5", "6", "7", "8"}, 3},
        {"ComboBoxSetComCheck", {"NONE", "ODD", "EVEN"}, 0},
        {"ComboBoxSetComStop", {"1", "1.5", "2"}, 0},
        {"ComboBoxProtocol", {"tcp", "tcp server", "mqtt", "http"}, 0},
        {"ComboBoxTCPModbus", {"none", "modbus"}, 0},
        {"ComboBoxTCPServerModbus", {"none", "modbus"}, 0},
        {"ComboBoxMQTTModbus", {"none", "modbus"}, 0},
        {"ComboBoxHTTPMethod", {"get", "post"}, 0},
    };
    for (const Row& row : rows) {
        auto* combo = Get<TComboBox>(row.Name);
        ASSERT_NE(combo, nullptr);
        Items items;
        for (int i = 0; i < combo->Items()->Count(); ++i)
            items.push_back(combo->Items()->Strings(i));
        EXPECT_EQ(items, row.Items) << row.Name;
        EXPECT_EQ(combo->ItemIndex(), row.Index) << row.Name;
        EXPECT_EQ(combo->Text(), row.Index >= 0 ? row.Items[static_cast<std::size_t>(row.Index)] : AnsiString())
            << row.Name;
        // Every combo box of the window accepts typed text.
        EXPECT_EQ(combo->Style(), csDropDown) << row.Name;
    }
}

TEST_F(MainFormTest, ParameterPagesShowTheFieldsInOrderWithTheirLabels)
{
    struct Row {
        const char* Parent;
        std::vector<std::pair<AnsiString, AnsiString>> LabelsAndTexts;  // label, control text ("" for a hint)
    };
    // Labels and controls in the order of the parameter table; a hint label
    // follows its control.
    const std::vector<Row> pages{
        {"ts1",
         {{"波特率：", "9600"}, {"数据位：", "8"}, {"校验位：", "NONE"}, {"停止位：", "1"}, {"串口分帧：", "100"},
          {"（范围10-10000毫秒）", ""}, {"串口心跳频率：", "0"}, {"（0：关闭，范围60-3000秒）", ""},
          {"串口心跳数据：", "none"}, {"（为空时不发送数据）", ""}}},
        {"ts3", {{"通道协议：", "tcp"}}},
        {"pnlNetChTCP",
         {{"TCP域名：", "none"}, {"TCP端口号：", "none"}, {"注册包：", ""}, {"心跳包：", "none"},
          {"心跳间隔：", "300"}, {"（秒），默认300", ""}, {"数据协议转换：", "none"}}},
        {"pnlNetChTCPServer",
         {{"服务器IP：", "none"}, {"端口号：", "none"}, {"网关IP：", "none"}, {"子网掩码：", "none"},
          {"数据协议转换：", "none"}}},
        {"pnlNetChMQTT",
         {{"MQTT域名：", "none"}, {"MQTT端口号：", "none"}, {"MQTT账号：", "none"}, {"MQTT密码：", "none"},
          {"心跳间隔：", "300"}, {"（秒），默认300", ""}, {"客户ID：", "none"}, {"订阅消息主题：", "none"},
          {"发布消息主题：", "none"}, {"通讯转换：", "none"}}},
        {"pnlNetChHTTP",
         {{"HTTP域名：", "none"}, {"HTTP端口号：", "none"}, {"HTTP Head：", "none"}, {"提交请求方法：", "get"},
          {"心跳间隔：", "300"}, {"（秒），默认300", ""}, {"URL：", "none"}}},
        {"ts4", {{"WIFI名称：", "none"}, {"WIFI密码：", "none"}}},
    };
    for (const Row& page : pages) {
        auto* parent = Get<TWinControl>(page.Parent);
        ASSERT_NE(parent, nullptr);
        // Walk the parent's own labels and fields in creation order; hints
        // stand right of their control, fields at x 144.
        std::vector<std::pair<AnsiString, AnsiString>> seen;
        for (int i = 0; i < form->ComponentCount(); ++i) {
            auto* control = dynamic_cast<TControl*>(form->Components(i));
            if (!control || control->Parent() != parent || dynamic_cast<TPanel*>(control))
                continue;
            if (auto* label = dynamic_cast<TLabel*>(control)) {
                if (label->Left() >= 144)
                    seen.push_back({label->Caption(), ""});
                else
                    seen.push_back({label->Caption(), "?"});
            } else {
                ASSERT_FALSE(seen.empty()) << control->Name();
                EXPECT_EQ(seen.back().second, "?") << control->Name() << " has no label before it";
                seen.back().second = control->Text();
                EXPECT_EQ(control->Left(), 144) << control->Name();
            }
        }
        EXPECT_EQ(seen, page.LabelsAndTexts) << page.Parent;
    }
}

TEST_F(MainFormTest, ThirdTabIsActiveAndOnlyTheTcpPanelShows)
{
    auto* pgc1 = Get<TPageControl>("pgc1");
    ASSERT_EQ(pgc1->PageCount(), 3);
    EXPECT_EQ(pgc1->Pages(0)->Name(), "ts1");
    EXPECT_EQ(pgc1->Pages(1)->Name(), "ts3");
    EXPECT_EQ(pgc1->Pages(2)->Name(), "ts4");
    EXPECT_EQ(pgc1->ActivePage(), Get<TTabSheet>("ts3"));
    EXPECT_TRUE(form->pnlNetChTCP->Visible());
    EXPECT_FALSE(form->pnlNetChTCPServer->Visible());
    EXPECT_FALSE(form->pnlNetChMQTT->Visible());
    EXPECT_FALSE(form->pnlNetChHTTP->Visible());
}

// ---- protocol panels --------------------------------------------------------------------

TEST_F(MainFormTest, ChoosingAProtocolShowsItsPanelOnly)
{
    TPanel* panels[] = {form->pnlNetChTCP, form->pnlNetChTCPServer, form->pnlNetChMQTT, form->pnlNetChHTTP};
    for (int chosen : {2, 1, 3, 0}) {
        Choose(form->ComboBoxProtocol, chosen);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(panels[i]->Visible(), i == chosen) << "protocol " << chosen << ", panel " << i;
    }
    // Typed text chooses no protocol: all four hide.
    Type(form->ComboBoxProtocol, "TCP");
    Notify(form->ComboBoxProtocol, CBN_EDITCHANGE);
    for (TPanel* panel : panels)
        EXPECT_FALSE(panel->Visible()) << panel->Name();
}

// ---- the port parameter text -------------------------------------------------------------

TEST(PortParamsText, ParityLettersAndFields)
{
    struct Row {
        int Parity;
        const char* Text;
    };
    const Row rows[] = {
        {0, "COM2,9600,N,8,1"}, {1, "COM2,9600,O,8,1"}, {2, "COM2,9600,E,8,1"},
        {-1, "COM2,9600,,8,1"},  // typed by hand
        {3, "COM2,9600,,8,1"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(PortParamsText("COM2", "9600", row.Parity, "8", "1"), row.Text) << row.Parity;
    EXPECT_EQ(PortParamsText("COM12", "115200", 2, "7", "2"), "COM12,115200,E,7,2");
}

TEST_F(MainFormTest, OpenComposesThePortParametersFromTheRow)
{
    // No such port: the open fails, but the device holds the text it was given.
    form->FillPortList(*Ports({"COM2"}));
    form->ComboBoxPort->SetItemIndex(0);
    Click(form->ButtonOpen);
    ExpectOpenRefused("COM2");
    EXPECT_FALSE(form->KvCommDevice1->fGetActive());
    EXPECT_EQ(form->KvCommDevice1->fGetPortParams(), "COM2,9600,N,8,1");

    form->ComboBoxBaud->SetItemIndex(9);
    form->ComboBoxData->SetItemIndex(0);
    form->ComboBoxCheck->SetItemIndex(2);
    form->ComboBoxStop->SetItemIndex(1);
    Click(form->ButtonOpen);
    ExpectOpenRefused("COM2");
    EXPECT_EQ(form->KvCommDevice1->fGetPortParams(), "COM2,115200,E,7,2");
}

// ---- opening and closing over a virtual cable ------------------------------------------------

TEST_F(MainFormTest, AnyChangeInThePortRowClosesTheOpenPort)
{
    SerialPair pair;
    form->FillPortList(*Ports({AnsiString(pair.NameA().c_str())}));
    form->ComboBoxPort->SetItemIndex(0);

    struct Row {
        TComboBox* Combo;
        int Choice;
    };
    // Under Wine a pty refuses 7 data bits, and refuses the line settings
    // when it is opened again after an open with parity; so the data bits
    // are chosen again as they were (a choice closes the port even when it
    // changes nothing) and parity comes last.
    const Row rows[] = {{form->ComboBoxBaud, 9}, {form->ComboBoxData, 1}, {form->ComboBoxStop, 1},
                        {form->ComboBoxPort, 0}, {form->ComboBoxCheck, 1}};
    for (const Row& row : rows) {
        Click(form->ButtonOpen);
        ASSERT_TRUE(dialogs.Boxes.empty()) << row.Combo->Name() << ": " << dialogs.Boxes[0].Text.c_str();
        ASSERT_TRUE(form->KvCommDevice1->fGetActive()) << row.Combo->Name();
        EXPECT_TRUE(CaptionWithinRefresh(CloseCaption)) << row.Combo->Name();

        Choose(row.Combo, row.Choice);
        EXPECT_FALSE(form->KvCommDevice1->fGetActive()) << row.Combo->Name();
        EXPECT_TRUE(CaptionWithinRefresh(OpenCaption)) << row.Combo->Name();
    }
    // The last settings travel: the far end reads what this side writes.
    Click(form->ButtonOpen);
    ASSERT_TRUE(form->KvCommDevice1->fGetActive());
    EXPECT_EQ(form->KvCommDevice1->fGetPortParams(), AnsiString(pair.NameA().c_str()) + ",115200,O,8,2");
    SerialPeer peer(pair.NameB());
    EXPECT_EQ(form->KvCommDevice1->Write("AT", 2), 2);
    EXPECT_EQ(peer.Read(2, 2000), "AT");

    // The open button closes as well.
    Click(form->ButtonOpen);
    EXPECT_FALSE(form->KvCommDevice1->fGetActive());
    EXPECT_TRUE(CaptionWithinRefresh(OpenCaption));
}

// A closed port changes nothing the refresh shows, so the program rests
// (no timer waking it ten times a second) until the port opens, by the
// button or by anyone else.
TEST_F(MainFormTest, RefreshRunsOnlyWhileThePortIsOpen)
{
    ASSERT_TRUE(PumpUntil([&] { return !form->tmr1->Enabled(); }, RefreshBound));
    EXPECT_EQ(form->ButtonOpen->Caption(), OpenCaption);

    SerialPair pair;
    form->KvCommDevice1->fSetPortParams(AnsiString(pair.NameA().c_str()) + ",115200,N,8,1");
    form->KvCommDevice1->fSetActive(true);
    EXPECT_TRUE(form->tmr1->Enabled());
    EXPECT_TRUE(CaptionWithinRefresh(CloseCaption));
    PumpFor(300);
    EXPECT_TRUE(form->tmr1->Enabled()) << "the refresh rests while the port is open";

    form->KvCommDevice1->fSetActive(false);
    EXPECT_TRUE(CaptionWithinRefresh(OpenCaption));
    EXPECT_TRUE(PumpUntil([&] { return !form->tmr1->Enabled(); }, RefreshBound));
}

TEST_F(MainFormTest, FailingOpenShowsTheLibrarysErrorAndStaysClosed)
{
    form->FillPortList(*Ports({"COM250"}));
    form->ComboBoxPort->SetItemIndex(0);
    Click(form->ButtonOpen);

    ExpectOpenRefused("COM250");
    EXPECT_FALSE(form->KvCommDevice1->fGetActive());
    PumpFor(150);
    EXPECT_EQ(form->ButtonOpen->Caption(), OpenCaption);
}

TEST_F(MainFormTest, OpenWithoutAChosenPortAsksForOneAndOpensNothing)
{
    auto check = [&](const char* situation) {
        const auto boxes = dialogs.Take();
        ASSERT_EQ(boxes.size(), 1u) << situation;
        EXPECT_EQ(boxes[0].Text, "请先选择串口号！") << situation;
        EXPECT_EQ(boxes[0].Caption, "错误") << situation;
        EXPECT_EQ(boxes[0].Flags & MB_ICONMASK, static_cast<UINT>(MB_ICONERROR)) << situation;
        EXPECT_FALSE(form->KvCommDevice1->fGetActive()) << situation;
        EXPECT_EQ(form->KvCommDevice1->fGetPortParams(), "COM2,115200,N,8,1") << situation;
    };
    // The list is empty until it is first dropped down.
    Click(form->ButtonOpen);
    check("empty list");
    // A name typed by hand is no choice of the list.
    form->FillPortList(*Ports({"COM2"}));
    form->ComboBoxPort->SetText("COM2");
    Click(form->ButtonOpen);
    check("typed name");
}

// ---- the port list ---------------------------------------------------------------------------

TEST_F(MainFormTest, PortListShowsFriendlyNamesOrPortNamesAndKeepsEveryPort)
{
    std::vector<AnsiString> names;
    for (int i = 1; i <= 40; ++i)
        names.push_back(Format("COM%d", i));
    TTamrikSerialPortInfo usb;
    usb.PortName = "COM3";
    usb.FriendlyName = "USB-SERIAL CH340 (COM3)";
    form->FillPortList(*Ports(names, {usb}));

    ASSERT_EQ(form->ComboBoxPort->Items()->Count(), 40);
    ASSERT_EQ(PortNames.size(), 40u);
    EXPECT_EQ(form->ComboBoxPort->Items()->Strings(0), "COM1");
    EXPECT_EQ(form->ComboBoxPort->Items()->Strings(2), "USB-SERIAL CH340 (COM3)");
    EXPECT_EQ(PortNames[2], "COM3");
    EXPECT_EQ(form->ComboBoxPort->Items()->Strings(39), "COM40");
    EXPECT_EQ(PortNames[39], "COM40");
    EXPECT_EQ(form->ComboBoxPort->ItemIndex(), -1);

    // A port beyond the thirtieth opens by its own name.
    form->ComboBoxPort->SetItemIndex(36);
    Click(form->ButtonOpen);
    EXPECT_EQ(form->KvCommDevice1->fGetPortParams(), "COM37,9600,N,8,1");
    // COM37 is missing, unless a cable of a test program running beside
    // this one has it at the moment.
    if (form->KvCommDevice1->fGetActive())
        form->KvCommDevice1->fSetActive(false);
    else
        ExpectOpenRefused("COM37");
}

TEST(PortItemText, FriendlyNameOrPortName)
{
    TTamrikSerialPortInfo port;
    port.PortName = "COM4";
    EXPECT_EQ(PortItemText(port), "COM4");
    port.FriendlyName = "Communications Port (COM4)";
    EXPECT_EQ(PortItemText(port), "Communications Port (COM4)");
}

TEST_F(MainFormTest, RefillKeepsTheChosenPositionWhileTheListReachesIt)
{
    form->FillPortList(*Ports({"COM1", "COM2", "COM3"}));
    form->ComboBoxPort->SetItemIndex(1);
    // COM2 is gone: position 1 is now COM3 and stays chosen.
    form->FillPortList(*Ports({"COM1", "COM3"}));
    EXPECT_EQ(form->ComboBoxPort->ItemIndex(), 1);
    EXPECT_EQ(form->ComboBoxPort->Text(), "COM3");
    // Too short for position 1: nothing is chosen.
    form->FillPortList(*Ports({"COM1"}));
    EXPECT_EQ(form->ComboBoxPort->ItemIndex(), -1);
    EXPECT_EQ(form->ComboBoxPort->Text(), "");
    form->FillPortList(*Ports({"COM1", "COM3"}));
    EXPECT_EQ(form->ComboBoxPort->ItemIndex(), -1);
}

TEST_F(MainFormTest, DroppingTheListDownListsTheSystemsPorts)
{
    form->FillPortList(*Ports({"COM97", "COM98", "COM99"}));
    SendMessageW(form->ComboBoxPort->Handle(), CB_SHOWDROPDOWN, TRUE, 0);
    SendMessageW(form->ComboBoxPort->Handle(), CB_SHOWDROPDOWN, FALSE, 0);

    TCommSerialPortInfo system;
    ASSERT_EQ(form->ComboBoxPort->Items()->Count(), system.PortList->_FGetSPCount());
    ASSERT_EQ(PortNames.size(), static_cast<std::size_t>(system.PortList->_FGetSPCount()));
    for (int i = 0; i < system.PortList->_FGetSPCount(); ++i)
        EXPECT_EQ(PortNames[static_cast<std::size_t>(i)], system.PortList->_FGetPortName(i));
}

// ---- the refresh -----------------------------------------------------------------------------

TEST_F(MainFormTest, RefreshShowsTheCounters)
{
    // The counters count while the port is open.
    SerialPair pair;
    form->KvCommDevice1->fSetPortParams(AnsiString(pair.NameA().c_str()) + ",115200,N,8,1");
    form->KvCommDevice1->fSetActive(true);
    TxCount = 5;
    RxCount = 1234;
    EXPECT_TRUE(PumpUntil([&] { return form->lblTxcount->Caption() == "TX:5"; }, RefreshBound));
    EXPECT_EQ(form->lblRxcount->Caption(), "RX:1234");
    // The counters are unsigned 32-bit values.
    TxCount = 3000000000u;
    EXPECT_TRUE(PumpUntil([&] { return form->lblTxcount->Caption() == "TX:3000000000"; }, RefreshBound));
    EXPECT_EQ(form->ButtonOpen->Caption(), CloseCaption);
}

// ---- the About box ------------------------------------------------------------------------------

TEST_F(MainFormTest, AboutBoxHasTheTitleNoIconAndOneLine)
{
    auto* about = Get<TMenuItem>("MenuAbout");
    SendMessageW(form->Handle(), WM_COMMAND, about->Command(), 0);
    const auto boxes = dialogs.Take();
    ASSERT_EQ(boxes.size(), 1u);
    const auto& box = boxes[0];
    EXPECT_EQ(box.Caption, Application->Title());
    EXPECT_EQ(box.Flags & MB_ICONMASK, 0u);
    EXPECT_EQ(box.Flags & MB_TYPEMASK, static_cast<UINT>(MB_OK));
    EXPECT_GT(box.Text.Pos("Norvath"), 0);
    EXPECT_EQ(box.Text.Pos("\n"), 0);
}

// ---- the controls and the parameter set ------------------------------------------------------

TEST_F(MainFormTest, InitialControlsBuildTheInitialTexts)
{
    EXPECT_EQ(form->BuildConfigText(0), "AT+UARTCFG@9600,8,0,1,100,0,none\n");
    EXPECT_EQ(form->BuildConfigText(1), "AT+WIFI@none,none\n");
    EXPECT_EQ(form->BuildConfigText(2), "AT+DSCADDR@tcp,none,none,,none,300,none,none,none,none\n");
    EXPECT_EQ(form->BuildConfigText(10),
              "IND:DATA UART=9600,8,0,1,100,0,none\nIND:DATA WIFI=none,none\nIND:DATA DSC=tcp,none,none,,none,300,none,");
}

TEST_F(MainFormTest, BuildReadsWhatTheControlsHoldNow)
{
    Get<TComboBox>("ComboBoxSetComBaud")->SetItemIndex(8);
    Get<TComboBox>("ComboBoxSetComCheck")->SetItemIndex(2);
    Get<TEdit>("EditComHart")->SetText("ping");
    Get<TEdit>("EditWIFIName")->SetText("lab");
    // A value typed into a choice field travels as typed.
    Type(Get<TComboBox>("ComboBoxSetComStop"), "3");
    EXPECT_EQ(form->BuildConfigText(0), "AT+UARTCFG@115200,8,2,3,100,0,ping\n");
    EXPECT_EQ(form->BuildConfigText(1), "AT+WIFI@lab,none\n");

    Choose(form->ComboBoxProtocol, 1);
    Get<TEdit>("EditTCPServerIP")->SetText("192.168.1.9");
    EXPECT_EQ(form->BuildConfigText(2), "AT+DSCADDR@tcps,192.168.1.9,none,none,none,10,none,none,none,none\n");
    // A protocol typed by hand chooses no layout.
    Type(form->ComboBoxProtocol, "TCP");
    EXPECT_EQ(form->BuildConfigText(2), "AT+DSCADDR@");
}

TEST_F(MainFormTest, ParsingAnMqttAnswerFillsTheControlsAndShowsItsPanelOnly)
{
    Get<TEdit>("EditTCPAddr")->SetText("keep.example");
    form->ParseConfigText("IND:DATA UART=115200,7,1,2,50,60,beat\n"
                          "IND:DATA WIFI=office,secret\n"
                          "IND:DATA DSC=mqtt,broker.example,1883,user,pw,120,dev7,in/t,out/t,modbus,");

    const std::vector<std::pair<const char*, const char*>> texts{
        {"ComboBoxSetComBaud", "115200"}, {"ComboBoxSetComData", "7"}, {"ComboBoxSetComCheck", "ODD"},
        {"ComboBoxSetComStop", "2"}, {"EditComStep", "50"}, {"EditComHartStep", "60"}, {"EditComHart", "beat"},
        {"EditWIFIName", "office"}, {"EditWIFIPsw", "secret"}, {"ComboBoxProtocol", "mqtt"},
        {"EditMQTTAddr", "broker.example"}, {"EditMQTTPort", "1883"}, {"EditMQTTUser", "user"},
        {"EditMQTTPsw", "pw"}, {"EditMQTTHartStep", "120"}, {"EditMQTTUserID", "dev7"},
        {"EditMQTTInTheme", "in/t"}, {"EditMQTTOutTheme", "out/t"}, {"ComboBoxMQTTModbus", "modbus"},
        // Fields of the other layouts keep their values.
        {"EditTCPAddr", "keep.example"}, {"EditHTTPUrl", "none"}};
    for (const auto& [name, text] : texts)
        EXPECT_EQ(Get<TControl>(name)->Text(), text) << name;
    // Choice and index fields are chosen items, not typed texts.
    for (const char* name : {"ComboBoxSetComBaud", "ComboBoxSetComCheck", "ComboBoxProtocol", "ComboBoxMQTTModbus"})
        EXPECT_GE(Get<TComboBox>(name)->ItemIndex(), 0) << name;
    EXPECT_EQ(form->ComboBoxProtocol->ItemIndex(), 2);
    EXPECT_FALSE(form->pnlNetChTCP->Visible());
    EXPECT_FALSE(form->pnlNetChTCPServer->Visible());
    EXPECT_TRUE(form->pnlNetChMQTT->Visible());
    EXPECT_FALSE(form->pnlNetChHTTP->Visible());
}

TEST_F(MainFormTest, ExportTextParsedIntoAnotherWindowGivesTheSameParameters)
{
    Get<TComboBox>("ComboBoxSetComData")->SetItemIndex(1);
    Get<TEdit>("EditComStep")->SetText("20");
    Choose(form->ComboBoxProtocol, 3);
    Get<TComboBox>("ComboBoxHTTPMethod")->SetItemIndex(1);
    Get<TEdit>("EditHTTPHead")->SetText("X-Key: 1");
    Get<TEdit>("EditHTTPUrl")->SetText("/report");
    AnsiString exported = form->BuildConfigText(10);

    TMainForm other(Application);
    other.ParseConfigText(exported.c_str());
    EXPECT_EQ(other.BuildConfigText(10), exported);
    EXPECT_EQ(other.ComboBoxProtocol->ItemIndex(), 3);
    EXPECT_TRUE(other.pnlNetChHTTP->Visible());
    EXPECT_FALSE(other.pnlNetChTCP->Visible());
}

TEST_F(MainFormTest, ParseErrorLeavesTheFieldsReadBeforeItShown)
{
    Choose(form->ComboBoxProtocol, 2);
    EXPECT_THROW(form->ParseConfigText("IND:DATA UART=19200,6,x,2,50,60,beat\nIND:DATA WIFI=a,b\n"
                                       "IND:DATA DSC=tcp,h,1,,none,300,none,"),
                 EConvertError);
    EXPECT_EQ(Get<TComboBox>("ComboBoxSetComBaud")->Text(), "19200");
    EXPECT_EQ(Get<TComboBox>("ComboBoxSetComData")->Text(), "6");
    EXPECT_EQ(Get<TComboBox>("ComboBoxSetComCheck")->Text(), "NONE");
    EXPECT_EQ(Get<TComboBox>("ComboBoxSetComStop")->Text(), "1");
    EXPECT_EQ(Get<TEdit>("EditWIFIName")->Text(), "none");
    EXPECT_EQ(form->ComboBoxProtocol->ItemIndex(), 2);
    EXPECT_TRUE(form->pnlNetChMQTT->Visible());
}

TEST_F(MainFormTest, AnswerWithoutAProtocolLeavesThePanelsAndATypedProtocol)
{
    Type(form->ComboBoxProtocol, "TCP");
    form->ShowProtocolPanel(1);
    form->ParseConfigText("IND:DATA UART=9600,8,7,1,100,0,none\nIND:DATA WIFI=a,b\nIND:DATA DSC=udp,x,");
    EXPECT_EQ(form->ComboBoxProtocol->Text(), "TCP");
    EXPECT_EQ(Get<TComboBox>("ComboBoxSetComCheck")->ItemIndex(), -1);
    EXPECT_TRUE(form->pnlNetChTCPServer->Visible());
    EXPECT_EQ(form->BuildConfigText(0), "AT+UARTCFG@9600,8,-1,1,100,0,none\n");
}

}  // namespace
