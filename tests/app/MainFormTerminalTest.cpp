// The main window's serial terminal and parameter file: sending the send
// box as text or hexadecimal pairs over a real virtual cable, the counters
// and clear buttons, the send box's HEX conversion, and export and import
// of the parameter file through real files.
#include "MainFormFixture.h"
#include "ModuleSimulator.h"
#include "ParamFileSupport.h"
#include "SerialPair.h"

#include <gtest/gtest.h>


#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace TamrikComm;

namespace {

const char* const ErrorCaption = "错误";

class MainFormTerminalTest : public MainFormFixture {
protected:
    // What the window does when the user clicks a button or a check box.
    void Click(TWinControl* control)
    {
        SendMessageW(GetParent(control->Handle()), WM_COMMAND,
                     MAKEWPARAM(GetDlgCtrlID(control->Handle()), BN_CLICKED),
                     reinterpret_cast<LPARAM>(control->Handle()));
    }
    TButton* Button(const char* name) { return Get<TButton>(name); }
    void Send() { Click(Button("ButtonSend")); }

    // The hex form of a block as the log shows it.
    static std::string HexForm(const std::string& bytes)
    {
        static const char digits[] = "0123456789ABCDEF";
        std::string text;
        for (unsigned char b : bytes) {
            text += digits[b >> 4];
            text += digits[b & 0x0F];
            text += ' ';
        }
        return text;
    }
    void ExpectOneErrorBox(const AnsiString& text)
    {
        const auto boxes = dialogs.Take();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].Text, text);
        EXPECT_EQ(boxes[0].Caption, ErrorCaption);
        EXPECT_EQ(boxes[0].Flags & MB_ICONMASK, static_cast<UINT>(MB_ICONERROR));
    }
};

// ---- sending --------------------------------------------------------------------------------

// The window's port on one end of a virtual cable, the test on the other.
class MainFormSendTest : public MainFormTerminalTest {
protected:
    void SetUp() override
    {
        MainFormTerminalTest::SetUp();
        pair = std::make_unique<SerialPair>();
        form->KvCommDevice1->fSetPortParams(AnsiString(pair->NameA().c_str()) + ",115200,N,8,1");
        form->KvCommDevice1->fSetActive(true);
        peer = std::make_unique<SerialPeer>(pair->NameB());
    }
    void TearDown() override
    {
        peer.reset();
        MainFormTerminalTest::TearDown();
        pair.reset();
    }
    // Nothing arrives at the far end within a while.
    void ExpectNothingArrives() { EXPECT_EQ(peer->Read(1, 300), ""); }

    std::unique_ptr<SerialPair> pair;
    std::unique_ptr<SerialPeer> peer;
};

// The counters count while the port is open; the refresh shows them.
TEST_F(MainFormSendTest, ResetCounterShowsBothCountersAsZeroWithinTheRefresh)
{
    TxCount = 12;
    RxCount = 34;
    ASSERT_TRUE(PumpUntil([&] { return form->lblTxcount->Caption() == "TX:12"; }));
    EXPECT_EQ(form->lblRxcount->Caption(), "RX:34");

    Click(Button("ButtonResetCounter"));
    EXPECT_EQ(TxCount, 0u);
    EXPECT_EQ(RxCount, 0u);
    // Through the refresh (tmr1's 100 ms period); a few periods of room, as
    // Wine wakes a loaded machine's timers late.
    EXPECT_TRUE(PumpUntil(
        [&] { return form->lblTxcount->Caption() == "TX:0" && form->lblRxcount->Caption() == "RX:0"; }, 1000));
}

TEST_F(MainFormSendTest, HexPairsArriveByteExactWithTheirZeroBytes)
{
    form->CheckBoxTxHex->SetChecked(true);
    form->CheckBoxRxHex->SetChecked(true);
    form->redt2->SetText("00414200430aff00");
    Send();

    EXPECT_TRUE(dialogs.Boxes.empty());
    EXPECT_EQ(peer->Read(8, 2000), std::string("\0AB\0C\n\xFF\0", 8));
    EXPECT_EQ(TxCount, 8u);
    EXPECT_EQ(LogLines(), std::vector<std::string>{"00 41 42 00 43 0A FF 00 "});
    EXPECT_EQ(LogLineColour(0), static_cast<COLORREF>(clPurple));
    // The send box keeps what was sent.
    EXPECT_EQ(form->redt2->Text(), "00414200430aff00");
}

TEST_F(MainFormSendTest, TheTextLogShowsTheBlockUpToItsFirstZeroByte)
{
    form->CheckBoxTxHex->SetChecked(true);
    form->redt2->SetText("41420043");
    Send();

    EXPECT_EQ(peer->Read(4, 2000), std::string("AB\0C", 4));
    EXPECT_EQ(TxCount, 4u);
    EXPECT_EQ(LogLines(), std::vector<std::string>{"AB"});
    EXPECT_EQ(LogLineColour(0), static_cast<COLORREF>(clGreen));
}

TEST_F(MainFormSendTest, TextGoesAsTypedAndEveryBlockIsCountedAndLogged)
{
    form->redt2->SetText("AT+CQ");
    Send();
    EXPECT_EQ(peer->Read(5, 2000), "AT+CQ");
    // A hex log shows the bytes in purple, whatever the send box's mode.
    form->CheckBoxRxHex->SetChecked(true);
    form->redt2->SetText("AB");
    Send();
    EXPECT_EQ(peer->Read(2, 2000), "AB");
    // An odd last digit is ignored.
    form->CheckBoxTxHex->SetChecked(true);
    form->redt2->SetText("414");
    Send();
    EXPECT_EQ(peer->Read(1, 2000), "A");

    EXPECT_TRUE(dialogs.Boxes.empty());
    EXPECT_EQ(TxCount, 8u);
    EXPECT_EQ(LogLines(), (std::vector<std::string>{"AT+CQ", "41 42 ", "41 "}));
    EXPECT_EQ(LogLineColour(0), static_cast<COLORREF>(clGreen));
    EXPECT_EQ(LogLineColour(1), static_cast<COLORREF>(clPurple));
}

TEST_F(MainFormSendTest, TimeStampsPutAHeaderBeforeTheDataLine)
{
    form->CheckBoxTimeStep->SetChecked(true);
    form->redt2->SetText("AT");
    Send();
    form->CheckBoxRxHex->SetChecked(true);
    Send();

    auto lines = LogLines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].rfind(">[Tx->][", 0), 0u) << lines[0];
    EXPECT_EQ(lines[0].substr(lines[0].size() - 6), "][asc]") << lines[0];
    EXPECT_EQ(lines[1], "AT");
    EXPECT_EQ(lines[2].substr(lines[2].size() - 6), "][Hex]") << lines[2];
    EXPECT_EQ(lines[3], "41 54 ");
    EXPECT_EQ(LogLineColour(0), static_cast<COLORREF>(clGreen));
    EXPECT_EQ(LogLineColour(2), static_cast<COLORREF>(clPurple));
}

TEST_F(MainFormSendTest, ABadPairIsRefusedByNameAndNothingIsSentOrCounted)
{
    form->CheckBoxTxHex->SetChecked(true);
    // Typing is free in hex mode; the send refuses what does not read as pairs.
    form->redt2->SetText("4142 43");
    Send();

    ExpectOneErrorBox("第5个字符起的“ 4”不是两位十六进制数字（0-9、A-F）！");
    ExpectNothingArrives();
    EXPECT_EQ(TxCount, 0u);
    EXPECT_TRUE(LogLines().empty());
}

TEST_F(MainFormSendTest, AnEmptyBlockIsNeitherSentNorLoggedNorCounted)
{
    form->redt2->SetText("");
    Send();
    form->CheckBoxTxHex->SetChecked(true);
    form->redt2->SetText("4");  // no whole pair
    Send();

    EXPECT_TRUE(dialogs.Boxes.empty());
    ExpectNothingArrives();
    EXPECT_EQ(TxCount, 0u);
    EXPECT_TRUE(LogLines().empty());
}

TEST_F(MainFormSendTest, BlocksLongerThanAPackageGoWhole)
{
    const int length = 3 * static_cast<int>(form->KvCommDevice1->fGetPackageSize()) + 5;
    std::string text;
    for (int i = 0; i < length; ++i)
        text += static_cast<char>('a' + i % 26);
    form->CheckBoxRxHex->SetChecked(true);
    form->redt2->SetText(AnsiString(text));
    Send();

    EXPECT_TRUE(dialogs.Boxes.empty());
    EXPECT_EQ(peer->Read(text.size(), 5000), text);
    EXPECT_EQ(TxCount, static_cast<std::uint32_t>(length));
    auto lines = LogLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].size(), 3u * length);
}

TEST_F(MainFormSendTest, ABlockTheDeviceCannotHoldIsCutAndTheUserTold)
{
    // The far end reads nothing, so the cable, the port's ring and the
    // package queue fill up long before this block is handed over.
    const int length = 1 << 18;
    // In lines: the edit control lays out one long line very slowly.
    std::string text;
    while (static_cast<int>(text.size()) < length)
        text += std::string(62, 'x') + "\r\n";
    form->CheckBoxRxHex->SetChecked(true);
    form->redt2->SetText(AnsiString(text));
    Send();

    const auto boxes = dialogs.Take();
    ASSERT_EQ(boxes.size(), 1u);
    const std::uint32_t sent = TxCount;
    EXPECT_GT(sent, 0u);
    EXPECT_LT(sent, static_cast<std::uint32_t>(length));
    EXPECT_EQ(boxes[0].Text, Format("串口发送缓冲区已满，%d个字节只发送了前%d个！", length, static_cast<int>(sent)));
    // The log shows what was handed over.
    auto lines = LogLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].size(), 3u * sent);
    // And exactly that arrives.
    EXPECT_EQ(peer->Read(sent, 20000), text.substr(0, sent));
    EXPECT_EQ(peer->Read(1, 300), "");
}

// ---- receiving ------------------------------------------------------------------------------

// The far end sends, the window counts and logs.
class MainFormReceiveTest : public MainFormSendTest {
protected:
    // Bytes the far end sends in one go, in order and none alike for long.
    static std::string Burst(std::size_t size)
    {
        std::string bytes;
        for (std::size_t i = 0; i < size; ++i)
            bytes += static_cast<char>('!' + (i * 7 + i / 94) % 94);
        return bytes;
    }
    // The log's lines joined, each package's entry after the one before.
    std::string LogJoined()
    {
        std::string joined;
        for (const std::string& line : LogLines())
            joined += line;
        return joined;
    }
};

// Bursts longer than a package arrive as several packages; every byte
// must show once, in order, and be counted.
TEST_F(MainFormReceiveTest, EveryByteOfABurstIsCountedAndLoggedOnceInOrder)
{
    const std::size_t package = static_cast<std::size_t>(form->KvCommDevice1->fGetPackageSize());
    struct Case {
        bool Hex;
        std::size_t Size;
    };
    const Case cases[] = {
        {true, 30 * 1024}, {false, 30 * 1024}, {true, 3 * package + 1}, {false, 2 * package}, {true, package + 700},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.Hex ? "hex, " : "text, ") + std::to_string(c.Size) + " bytes");
        form->redt1->Clear();
        RxCount = 0;
        form->CheckBoxRxHex->SetChecked(c.Hex);
        const std::string burst = Burst(c.Size);
        ASSERT_TRUE(peer->Write(burst));
        EXPECT_TRUE(PumpUntil([&] { return RxCount >= burst.size(); }, 10000)) << RxCount;
        // Nothing more comes, and nothing waits unread.
        PumpFor(300);
        EXPECT_EQ(RxCount, burst.size());
        EXPECT_EQ(form->KvCommDevice1->ReadPackage(nullptr, 0), 0u);
        std::string logged = LogJoined();
        std::string expected = c.Hex ? HexForm(burst) : burst;
        ASSERT_EQ(logged.size(), expected.size());
        EXPECT_TRUE(logged == expected) << "the log differs from the burst";
    }
}

// The package layer may report a waiting package together with other
// events, such as its write queue running empty (4).
TEST_F(MainFormReceiveTest, APackageReportedWithOtherBitsIsReadAtOnce)
{
    form->KvCommDevice1->OnPackage = {};
    ASSERT_TRUE(peer->Write("IND:MODE=CONFIG"));
    ASSERT_TRUE(PumpUntil([&] { return form->KvCommDevice1->ReadPackage(nullptr, 0) > 0; }, 3000));
    form->KvCommDevice1Package(form->KvCommDevice1, 1 | 4);
    EXPECT_EQ(RxCount, 15u);
    EXPECT_EQ(LogLines(), std::vector<std::string>{"IND:MODE=CONFIG"});
    // Without the package bit nothing is read.
    ASSERT_TRUE(peer->Write("IND:REBOOT"));
    ASSERT_TRUE(PumpUntil([&] { return form->KvCommDevice1->ReadPackage(nullptr, 0) > 0; }, 3000));
    form->KvCommDevice1Package(form->KvCommDevice1, 4);
    EXPECT_EQ(RxCount, 15u);
}

TEST_F(MainFormTerminalTest, SendingWithThePortClosedAsksToOpenItFirst)
{
    form->redt2->SetText("AT");
    Send();

    ExpectOneErrorBox("请先打开串口！");
    EXPECT_EQ(TxCount, 0u);
    EXPECT_TRUE(LogLines().empty());
}

// ---- counters and clear buttons ----------------------------------------------------------------

TEST_F(MainFormTerminalTest, ClearButtonsEmptyTheirOwnBoxOnly)
{
    form->redt2->SetText("typed");
    form->redt1->Add("logged", clGreen);

    Click(Button("Button2"));
    EXPECT_EQ(form->redt2->Text(), "");
    EXPECT_EQ(LogLines(), std::vector<std::string>{"logged"});

    form->redt2->SetText("typed");
    Click(Button("ButtonClear"));
    EXPECT_EQ(form->redt1->Text(), "");
    EXPECT_EQ(form->redt2->Text(), "typed");
}

// ---- the log under a stream: batched writes, bounds and "保存日志" ------------------------------

// Counts the repaints of one window that this thread takes from its queue.
class PaintCounter {
public:
    explicit PaintCounter(HWND window)
    {
        window_ = window;
        paints_ = 0;
        hook_ = SetWindowsHookExW(WH_GETMESSAGE, Count, nullptr, GetCurrentThreadId());
    }
    ~PaintCounter() { UnhookWindowsHookEx(hook_); }
    static int Paints() { return paints_; }

private:
    static LRESULT CALLBACK Count(int code, WPARAM wParam, LPARAM lParam)
    {
        const auto* msg = reinterpret_cast<const MSG*>(lParam);
        if (code == HC_ACTION && wParam == PM_REMOVE && msg->message == WM_PAINT && msg->hwnd == window_)
            ++paints_;
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }
    HHOOK hook_;
    static inline HWND window_ = nullptr;
    static inline int paints_ = 0;
};

class MainFormLogTest : public MainFormTerminalTest {
protected:
    void SaveLog(const char* name)
    {
        dialogs.ChosenFile = name ? folder.PathOf(name) : AnsiString();
        Click(Button("ButtonSaveLog"));
    }
    // The log's lines as a saved file holds them.
    std::string LogFile()
    {
        std::string file;
        for (const std::string& line : LogLines())
            file += line + "\r\n";
        return file;
    }
    // An entry of the text form: its number, then letters up to size, in
    // lines of a hundred bytes with their CR LF (size not a multiple of a
    // hundred, so that it does not end with a line break).
    static std::string Numbered(int number, std::size_t size)
    {
        std::string text = "<" + std::to_string(number) + ">";
        while (text.size() < size)
            text += (text.size() + 2) % 100 == 0 ? std::string("\r\n") : std::string(1, static_cast<char>('a' + number % 26));
        return text.substr(0, size);
    }

    TestFolder folder;
};

// Entries that come faster than the interval wait for the next write; each
// keeps its place, its direction and its form's colour, every byte shown.
TEST_F(MainFormLogTest, EntriesReachTheScreenAtMostOncePerIntervalInOrderWithTheirColours)
{
    form->CheckBoxTimeStep->SetChecked(true);
    struct Shown {
        std::string Header, Data;
        COLORREF Colour;
    };
    std::vector<Shown> expected;
    PaintCounter counter(form->redt1->Handle());
    PumpFor(form->LogUpdateMs + 50);
    const int paintsBefore = counter.Paints();
    const ULONGLONG start = GetTickCount64();
    for (int i = 0; i < 100; ++i) {
        const bool hex = i % 3 == 0;
        const TLogDirection direction = i % 2 ? ldTx : ldRx;
        form->CheckBoxRxHex->SetChecked(hex);
        const std::string data = "entry " + std::to_string(i) + " \xB4\xAE";
        form->AddLogEntry(direction, data.data(), data.size());
        expected.push_back({std::string(direction == ldTx ? ">[Tx->][" : ">[Rx->][") + "|" + (hex ? "][Hex]" : "][asc]"),
                            hex ? HexForm(data) : data, static_cast<COLORREF>(hex ? clPurple : clGreen)});
        PumpFor(5);
    }
    const ULONGLONG elapsed = GetTickCount64() - start;
    PumpFor(300);
    const int paints = counter.Paints() - paintsBefore;
    EXPECT_GE(paints, 1);
    EXPECT_LE(paints, static_cast<int>(elapsed / form->LogUpdateMs) + 2) << elapsed << " ms";

    const std::vector<std::string> lines = LogLines();
    ASSERT_EQ(lines.size(), 2 * expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const std::string& header = lines[2 * i];
        const std::size_t bar = expected[i].Header.find('|');
        EXPECT_EQ(header.substr(0, bar), expected[i].Header.substr(0, bar)) << i;
        EXPECT_EQ(header.substr(header.size() - 6), expected[i].Header.substr(bar + 1)) << i;
        EXPECT_EQ(lines[2 * i + 1], expected[i].Data) << i;
        EXPECT_EQ(LogLineColour(static_cast<int>(2 * i)), static_cast<COLORREF>(expected[i].Colour)) << i;
        EXPECT_EQ(LogLineColour(static_cast<int>(2 * i + 1)), static_cast<COLORREF>(expected[i].Colour)) << i;
    }
}

// Past its bound the screen lets its oldest whole lines go and keeps the
// newest; the history keeps everything. A line longer than the bound on its
// own is shown whole.
TEST_F(MainFormLogTest, TheScreenKeepsItsBoundAndTheNewestLines)
{
    const std::size_t size = 990;
    const int count = static_cast<int>(form->ScreenLimit / size) + 20;
    for (int i = 0; i < count; ++i) {
        const std::string data = Numbered(i, size);
        form->AddLogEntry(ldRx, data.data(), data.size());
    }
    const std::string screen = LogFile();
    EXPECT_EQ(form->redt1->Size(), screen.size());
    EXPECT_LE(screen.size(), form->ScreenLimit);
    EXPECT_GT(screen.size(), form->ScreenLimit - 100) << "only whole lines of at most 100 bytes went";
    const std::string history = form->LogHistory().SavedText();
    ASSERT_FALSE(form->LogHistory().Dropped());
    EXPECT_EQ(form->LogHistory().Size(), count * (size + 2));
    ASSERT_GT(history.size(), screen.size());
    EXPECT_EQ(history.substr(history.size() - screen.size()), screen);
    EXPECT_EQ(history[history.size() - screen.size() - 1], '\n') << "the screen starts with a whole line";

    const std::string big(form->ScreenLimit + 5000, 'z');
    form->AddLogEntry(ldRx, big.data(), big.size());
    EXPECT_EQ(LogFile(), big + "\r\n");
}

// In the main window Ctrl+A is the About item's shortcut, looked up before
// the key reaches the focused control: it opens the About box there, also
// from the log. What selects the whole log there: Home, a click before its
// first character, End, then a click with Shift below its last line.
TEST_F(MainFormLogTest, CtrlAOpensTheAboutBoxAndHomeClickEndShiftClickSelectsTheWholeLog)
{
    for (int i = 0; i < 40; ++i) {
        const std::string data = Numbered(i, 30);
        form->AddLogEntry(ldRx, data.data(), data.size());
    }
    HWND log = form->redt1->Handle();
    // The other test programs on the display may take the activation, and
    // with it this thread's focus, while this one waits: give it back until
    // it holds.
    ASSERT_TRUE(PumpUntil([&] {
        if (GetFocus() != log)
            form->redt1->SetFocus();
        return GetFocus() == log;
    }));
    ASSERT_LT(form->redt1->RowsShown(), form->redt1->LineCount()) << "more lines than the view shows";
    // A key as the keyboard gives it: through the message loop, with the
    // keys held that the thread's key state shows.
    const auto press = [&](WORD key, BYTE held = 0) {
        BYTE state[256];
        GetKeyboardState(state);
        const BYTE before = held ? state[held] : 0;
        if (held)
            state[held] = 0x80;
        SetKeyboardState(state);
        PostMessageW(log, WM_KEYDOWN, key, 1);
        PumpFor(50);
        if (held)
            state[held] = before;
        SetKeyboardState(state);
    };
    const auto click = [&](int x, int y, WPARAM keys) {
        SendMessageW(log, WM_LBUTTONDOWN, MK_LBUTTON | keys, MAKELPARAM(x, y));
        SendMessageW(log, WM_LBUTTONUP, keys, MAKELPARAM(x, y));
    };

    press('A', VK_CONTROL);
    const auto boxes = dialogs.Take();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Caption, Application->Title());
    EXPECT_GT(boxes[0].Text.Pos("Norvath"), 0) << "the About box";
    EXPECT_EQ(form->redt1->SelText(), "");

    press(VK_HOME);
    click(0, form->redt1->RowHeight() / 2, 0);
    press(VK_END);
    const TRect client = form->redt1->ClientRect();
    click(client.Width() - 1, client.Height() - 1, MK_SHIFT);
    std::string whole = LogFile();
    whole.resize(whole.size() - 2);
    EXPECT_EQ(form->redt1->SelText(), whole);
    EXPECT_TRUE(dialogs.Boxes.empty());
}

// The button stands in the counter's row: a count of seven digits (ten
// megabytes) still shows clear of it at the window's first size.
TEST_F(MainFormLogTest, TheRxCounterKeepsClearOfTheSaveButton)
{
    RxCount = 9999999;
    form->tmr1->SetEnabled(true);
    ASSERT_TRUE(PumpUntil([&] { return form->lblRxcount->Caption() == "RX:9999999"; }));
    EXPECT_LT(form->lblRxcount->Left() + form->lblRxcount->Width(), form->ButtonSaveLog->Left());
    EXPECT_EQ(form->ButtonSaveLog->Top(), Button("ButtonClear")->Top());
    EXPECT_EQ(form->ButtonSaveLog->Caption(), "保存日志");
}

TEST_F(MainFormLogTest, SaveLogWritesTheLinesAsShownInGbkWithTheirTimeStamps)
{
    form->CheckBoxTimeStep->SetChecked(true);
    form->AddLogEntry(ldTx, "AT+CQ", 5);
    form->AddLogEntry(ldRx, "串口数据", std::strlen("串口数据"));
    form->CheckBoxRxHex->SetChecked(true);
    form->AddLogEntry(ldRx, "\x01\xFF", 2);
    const std::string shown = LogFile();
    ASSERT_EQ(LogLines().size(), 6u);
    EXPECT_EQ(LogLines()[3], "串口数据");

    SaveLog("log.txt");
    EXPECT_TRUE(dialogs.SavedAsked);
    EXPECT_EQ(dialogs.FileDialogOwner, form->Handle());
    EXPECT_EQ(folder.Stored("log.txt"), shown);
    EXPECT_EQ(form->LogSaveDialog->Filter(), "日志文件|*.txt|所有文件|*.*");
    EXPECT_TRUE(form->LogSaveDialog->Options().Contains(ofOverwritePrompt));
    EXPECT_TRUE(dialogs.Boxes.empty());
}

TEST_F(MainFormLogTest, NothingIsWrittenUnlessTheUserChoosesAFile)
{
    form->AddLogEntry(ldTx, "AT+CQ", 5);
    SaveLog(nullptr);
    EXPECT_TRUE(dialogs.SavedAsked);
    EXPECT_TRUE(folder.IsEmpty());
}

// The history keeps the newest 64 MB: a saved log then begins with a line
// that says older lines were dropped. Clearing the log starts it anew.
TEST_F(MainFormLogTest, TheHistoryDropsTheOldestPastItsBoundAndClearStartsItAnew)
{
    const std::size_t size = 256 * 1024;
    const int count = static_cast<int>(form->LogHistoryLimit / size) + 4;
    for (int i = 0; i < count; ++i) {
        const std::string data = Numbered(i, size);
        form->AddLogEntry(ldRx, data.data(), data.size());
    }
    SaveLog("full.txt");
    const std::string saved = folder.Stored("full.txt");
    const std::string notice = "（更早的日志已丢弃，只保存了最近的 64 MB）\r\n";
    ASSERT_EQ(saved.substr(0, notice.size()), notice);
    EXPECT_LE(saved.size() - notice.size(), form->LogHistoryLimit);
    EXPECT_GT(saved.size() - notice.size(), form->LogHistoryLimit - size);
    const std::string newest = Numbered(count - 1, size);
    EXPECT_EQ(saved.substr(saved.size() - size - 2), newest + "\r\n");

    Click(Button("ButtonClear"));
    EXPECT_EQ(form->redt1->Text(), "");
    form->AddLogEntry(ldTx, "AT+CQ", 5);
    SaveLog("cleared.txt");
    EXPECT_EQ(folder.Stored("cleared.txt"), "AT+CQ\r\n");
}

// ---- the send box's HEX conversion ---------------------------------------------------------------

TEST_F(MainFormTerminalTest, TickingAndUntickingHexConvertsTheSendBox)
{
    struct Row {
        const char* Text;
        const char* Hex;
    };
    const Row rows[] = {
        {"AT+CQ", "41542B4351"},
        {"", ""},
        {"你好\r\nAT", "C4E3BAC30D0A4154"},
    };
    for (const Row& row : rows) {
        form->redt2->SetText(row.Text);
        Click(form->CheckBoxTxHex);
        EXPECT_TRUE(form->CheckBoxTxHex->Checked());
        EXPECT_EQ(form->redt2->Text(), row.Hex) << row.Text;
        EXPECT_EQ(form->redt2->Font()->Color(), clPurple);

        Click(form->CheckBoxTxHex);
        EXPECT_FALSE(form->CheckBoxTxHex->Checked());
        EXPECT_EQ(form->redt2->Text(), row.Text);
        EXPECT_EQ(form->redt2->Font()->Color(), clGreen);
    }
    EXPECT_TRUE(dialogs.Boxes.empty());
}

TEST_F(MainFormTerminalTest, UntickingDecodesLowerCaseAndEndsTheTextBeforeAZeroByte)
{
    const std::pair<const char*, const char*> rows[] = {
        {"6162", "ab"}, {"414", "A"}, {"41420043", "AB"}, {"0041", ""}};
    for (const auto& [hex, text] : rows) {
        form->CheckBoxTxHex->SetChecked(true);
        form->redt2->SetText(hex);
        Click(form->CheckBoxTxHex);
        EXPECT_EQ(form->redt2->Text(), text) << hex;
    }
}

TEST_F(MainFormTerminalTest, UntickingOverABadPairKeepsTheBoxInHexForm)
{
    form->CheckBoxTxHex->SetChecked(true);
    form->redt2->SetText("41zz");
    Click(form->CheckBoxTxHex);

    ExpectOneErrorBox("第3个字符起的“zz”不是两位十六进制数字（0-9、A-F）！");
    EXPECT_TRUE(form->CheckBoxTxHex->Checked());
    EXPECT_EQ(form->redt2->Text(), "41zz");
    EXPECT_EQ(form->redt2->Font()->Color(), clPurple);

    // Mended by hand, the box converts as usual.
    form->redt2->SetText("4142");
    Click(form->CheckBoxTxHex);
    EXPECT_FALSE(form->CheckBoxTxHex->Checked());
    EXPECT_EQ(form->redt2->Text(), "AB");
    EXPECT_TRUE(dialogs.Boxes.empty());
}

// ---- the parameter file ------------------------------------------------------------------------

const char* const InitialFile =
    "IND:DATA UART=9600,8,0,1,100,0,none\n"
    "IND:DATA WIFI=none,none\n"
    "IND:DATA DSC=tcp,none,none,,none,300,none,";

// Every field of the record: the export text of each of the four layouts.
std::string AllFields(TModuleParams params)
{
    std::string all = std::to_string(params.Protocol) + params.ProtocolText.str() + "\n";
    for (int protocol : {ProtocolTcp, ProtocolTcpServer, ProtocolMqtt, ProtocolHttp}) {
        params.SetProtocol(protocol);
        all += params.BuildConfigText(10).str() + "\n";
    }
    return all;
}

class MainFormParamFileTest : public MainFormTerminalTest {
protected:
    AnsiString PathOf(const char* name) const { return folder.PathOf(name); }
    std::string Stored(const char* name) const { return folder.Stored(name); }
    void Store(const char* name, const std::string& bytes) const { folder.Store(name, bytes); }
    void Export(const char* name)
    {
        dialogs.ChosenFile = name ? PathOf(name) : AnsiString();
        Click(Button("ButtonExport"));
    }
    void Import(const char* name)
    {
        dialogs.ChosenFile = name ? PathOf(name) : AnsiString();
        Click(Button("ButtonImport"));
    }
    bool PanelShown(int protocol)
    {
        TPanel* panels[] = {form->pnlNetChTCP, form->pnlNetChTCPServer, form->pnlNetChMQTT, form->pnlNetChHTTP};
        for (int i = 0; i < 4; ++i)
            if (panels[i]->Visible() != (i == protocol))
                return false;
        return true;
    }

    TestFolder folder;
};

TEST_F(MainFormParamFileTest, ExportOfTheInitialValuesIsExactlyTheHundredAndTwoBytes)
{
    form->redt2->SetText("typed by the user");
    Export("initial.txt");

    EXPECT_TRUE(dialogs.Boxes.empty());
    EXPECT_TRUE(dialogs.SavedAsked);
    EXPECT_EQ(Stored("initial.txt"), InitialFile);
    EXPECT_EQ(Stored("initial.txt").size(), 102u);
    // The send box shows the export text in place of what was typed.
    EXPECT_EQ(form->redt2->Text(), InitialFile);
}

TEST_F(MainFormParamFileTest, TheDialogsAskForConfigurationFiles)
{
    EXPECT_EQ(form->SaveDialog1->Filter(), "配置文件|*.txt");
    EXPECT_EQ(form->SaveDialog1->DefaultExt(), ".txt");
    EXPECT_TRUE(form->SaveDialog1->Options().Contains(ofOverwritePrompt));
    EXPECT_TRUE(form->SaveDialog1->Options().Contains(ofEnableSizing));
    EXPECT_EQ(form->OpenDialog1->Filter(), "配置文件|*.txt");
    EXPECT_EQ(form->OpenDialog1->DefaultExt(), "");

    Export(nullptr);
    EXPECT_TRUE(dialogs.SavedAsked);
    Import(nullptr);
    EXPECT_FALSE(dialogs.SavedAsked);
}

TEST_F(MainFormParamFileTest, CancelledDialogsChangeNothing)
{
    form->redt2->SetText("typed");
    Export(nullptr);
    Import(nullptr);

    EXPECT_TRUE(dialogs.Boxes.empty());
    EXPECT_EQ(form->redt2->Text(), "typed");
    EXPECT_TRUE(folder.IsEmpty());
}

TEST_F(MainFormParamFileTest, ExportAndImportGiveBackTheSameRecordForEveryProtocol)
{
    for (int protocol : {ProtocolTcp, ProtocolTcpServer, ProtocolMqtt, ProtocolHttp}) {
        SCOPED_TRACE(protocol);
        const TModuleParams sent = DistinctParams(protocol);
        form->SetParams(sent);
        form->ShowProtocolPanel(protocol);
        Export("p.txt");
        EXPECT_EQ(Stored("p.txt"), sent.BuildConfigText(10).str());

        form->SetParams(TModuleParams());
        form->ShowProtocolPanel(ProtocolTcp);
        form->redt2->Clear();
        Import("p.txt");

        EXPECT_TRUE(dialogs.Boxes.empty());
        // Every field that travels came back: the record builds the same texts.
        TModuleParams read = form->Params();
        for (std::uint8_t step : {0, 1, 2, 10})
            EXPECT_EQ(read.BuildConfigText(step), sent.BuildConfigText(step)) << int(step);
        EXPECT_EQ(AllFields(read).find('\r'), std::string::npos);
        EXPECT_EQ(read.ComHart, "beat");
        EXPECT_EQ(read.WIFIPsw, "secret");
        EXPECT_TRUE(PanelShown(protocol));
        // The send box shows the file, its line ends as the box keeps them.
        EXPECT_EQ(form->redt2->Text(), AdjustLineBreaks(sent.BuildConfigText(10)));
    }
}

// As a new user tries it: a protocol chosen on "通讯模式配置", "导出配置参数",
// then "导入配置参数" of the same file; and the same after a read from a
// module. The program reads back its own file, and the window is unchanged.
TEST_F(MainFormParamFileTest, TheWindowsOwnExportReadsBackForEveryProtocolAsItStartsAndAfterARead)
{
    // What a module answers under each protocol; one whose server was never
    // set says "none".
    const char* const moduleDsc[] = {
        R"("tcp", "t.example", "8001", "", "none", "300", "none")",
        R"("tcps", "none", "none", "none", "none", "10", "none")",
        R"("mqtt", "broker.example", "1883", "user", "pass", "120", "client-7", "in/topic", "out/topic", "modbus")",
        R"("http", "none", "none", "none", "get", "300", "none")",
    };
    const auto exportAndImport = [&](int protocol) {
        const std::string before = AllFields(form->Params());
        Export("p.txt");
        Import("p.txt");
        const auto boxes = dialogs.Take();
        EXPECT_TRUE(boxes.empty()) << boxes[0].Text.str();
        EXPECT_EQ(AllFields(form->Params()), before);
        EXPECT_TRUE(PanelShown(protocol));
    };
    for (int protocol : {ProtocolTcp, ProtocolTcpServer, ProtocolMqtt, ProtocolHttp}) {
        SCOPED_TRACE(protocol);
        form = std::make_unique<TMainForm>(Application);
        form->Show();
        HWND box = form->ComboBoxProtocol->Handle();
        SendMessageW(box, CB_SETCURSEL, static_cast<WPARAM>(protocol), 0);
        SendMessageW(GetParent(box), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(box), CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(box));
        ASSERT_TRUE(PanelShown(protocol));
        {
            SCOPED_TRACE("as the window starts");
            exportAndImport(protocol);
        }

        const std::string params = ModuleSimulator::FilePath("read-back-params.json");
        ModuleSimulator::WriteFile(params, std::string(R"({"uart": ["115200", "8", "2", "1", "50", "60", "none"],)") +
                                               R"( "wifi": ["SimNet", "none"], "dsc": [)" + moduleDsc[protocol] + "]}");
        SerialPair pair;
        ModuleSimulator sim(pair, "--config-mode --params '" + params + "'");
        OpenPort(pair.NameA());
        Click(Button("ButtonReadConfig"));
        ASSERT_TRUE(PumpUntil([&] { return form->Params().WIFIName == "SimNet"; }, 3000));
        {
            SCOPED_TRACE("after a read");
            exportAndImport(protocol);
        }
        form->KvCommDevice1->fSetActive(false);
        WineShell::DeleteUnixFile(params);
    }
}

// So export writes no file that import would refuse.
TEST_F(MainFormParamFileTest, ExportRefusesAFieldThatBreaksItsRule)
{
    Get<TWinControl>("EditWIFIPsw")->SetText("pass,word");
    form->redt2->SetText("typed");
    Export("p.txt");
    ExpectOneErrorBox("“WIFI密码”不能含有逗号。");
    EXPECT_FALSE(dialogs.SavedAsked);
    EXPECT_TRUE(folder.IsEmpty());
    EXPECT_EQ(form->redt2->Text(), "typed");
}

TEST_F(MainFormParamFileTest, ImportReadsCrLfFilesWithoutKeepingTheCr)
{
    // A file that an editor saved with CR LF line ends.
    Store("crlf.txt", "IND:DATA UART=9600,8,0,1,100,0,beat\r\n"
                      "IND:DATA WIFI=net,secret\r\n"
                      "IND:DATA DSC=tcp,none,none,,none,300,none,");
    Import("crlf.txt");

    EXPECT_TRUE(dialogs.Boxes.empty());
    TModuleParams read = form->Params();
    EXPECT_EQ(read.ComHart, "beat");
    EXPECT_EQ(read.WIFIName, "net");
    EXPECT_EQ(read.WIFIPsw, "secret");
}

TEST_F(MainFormParamFileTest, AFileThatBreaksARuleNamesItsLineAndFieldAndChangesOnlyTheSendBox)
{
    struct Row {
        const char* Name;
        std::string Content;
        const char* Message;
    };
    const Row rows[] = {
        {"empty.txt", "", "参数文件第1行应以“IND:DATA UART=”开头。"},
        {"text.txt", "hello\nworld", "参数文件第1行应以“IND:DATA UART=”开头。"},
        // Whole in form, one value out of its range: not even the fields
        // before it are taken.
        {"gap.txt", "IND:DATA UART=115200,7,2,1.5,20,0,x\nIND:DATA WIFI=net,pw\nIND:DATA DSC=mqtt,h,1883,u,p,0,id,i,o,modbus,",
         "参数文件第3行“心跳间隔”必须是1到65535之间的整数。"},
    };
    const std::string before = AllFields(form->Params());
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        Store(row.Name, row.Content);
        Import(row.Name);

        ExpectOneErrorBox(row.Message);
        EXPECT_EQ(AllFields(form->Params()), before);
        EXPECT_TRUE(PanelShown(ProtocolTcp));
        EXPECT_EQ(form->redt2->Text(), AdjustLineBreaks(AnsiString(row.Content)));
    }
}

TEST_F(MainFormParamFileTest, FileErrorsReachTheErrorBoxWithThePlatformsMessages)
{
    form->redt2->SetText("typed");
    Import("missing.txt");
    auto boxes = dialogs.Take();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Text, "Cannot open file " + PathOf("missing.txt"));
    EXPECT_EQ(boxes[0].Caption, Application->Title());
    // The box keeps what it had.
    EXPECT_EQ(form->redt2->Text(), "typed");

    Export("no-such-folder/p.txt");
    boxes = dialogs.Take();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Text, "Cannot create file " + PathOf("no-such-folder/p.txt"));
    // The box already showed the export text when the file failed.
    EXPECT_EQ(form->redt2->Text(), InitialFile);
}

}  // namespace
