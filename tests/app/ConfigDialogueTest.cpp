#include "ConfigDialogue.h"

#include "ConfigText.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

using namespace std::string_literals;

namespace {

const std::string Ack = "IND:DATA=UART PARAMETERS SAVED\n";
const std::string ReadAnswer = "IND:DATA UART=115200,8,2,1,50,60,hb\nIND:DATA WIFI=net,pw\nIND:DATA DSC=tcp,a,1,,h,300,none,";
const std::string PortClosedText = "请先打开串口！";
const std::string SuccessText = "参数设置成功，模块即将重新启动！";
const std::string FailureText = "参数设置失败，请确认模块已进入配置模式并重试！";
const std::string NotSentText = "命令未能发送，请检查串口后重试！";
const std::string WriteNotSentText = "参数设置失败，命令未能发送，请检查串口后重试！";

struct Box {
    std::string Text;
    std::string Caption;
    TDialogueBox Kind;
    bool TimeoutRunning;  // when the box was shown
};

// The main window as the dialogue sees it: a port, a log, a timer and boxes,
// all recorded. Commands are built from a parameter record.
class FakeWindow : public TDialogueWindow {
public:
    bool Active = true;
    // The device takes what is written (else its queue is full, say).
    bool Takes = true;
    bool Timer = false;
    int TimerStarts = 0;
    std::vector<std::string> Written;
    std::vector<std::string> NotSent;
    std::vector<std::pair<TLogDirection, std::string>> Logged;
    std::vector<Box> Boxes;
    std::vector<std::string> Parsed;
    TModuleParams Params;
    bool FieldsPass = true;
    int Checks = 0;
    bool AnswerWait = false;
    int AnswerWaitStarts = 0;
    // Runs while a box is open, as the modal loop runs the window's events.
    std::function<void()> WhileBoxOpen;

    bool PortActive() override { return Active; }
    bool WritePort(const AnsiString& bytes) override
    {
        if (Takes)
            Written.push_back(bytes.str());
        return Takes;
    }
    void Log(TLogDirection direction, const char* data, std::size_t n) override
    {
        Logged.emplace_back(direction, std::string(data, n));
    }
    void LogNotSent(const AnsiString& command) override { NotSent.push_back(command.str()); }
    bool TimeoutRunning() override { return Timer; }
    void StartTimeout() override
    {
        Timer = true;
        ++TimerStarts;
    }
    void StopTimeout() override { Timer = false; }
    void StartAnswerWait() override
    {
        AnswerWait = true;
        ++AnswerWaitStarts;
    }
    void StopAnswerWait() override { AnswerWait = false; }
    void ShowBox(const char* text, const char* caption, TDialogueBox kind) override
    {
        Boxes.push_back({text, caption, kind, Timer});
        if (auto run = std::exchange(WhileBoxOpen, nullptr))
            run();
    }
    bool CheckFieldsToSend() override
    {
        ++Checks;
        return FieldsPass;
    }
    AnsiString BuildConfigText(std::uint8_t step) override { return Params.BuildConfigText(step); }
    void ParseConfigText(const char* text) override
    {
        Parsed.push_back(text);
        Params.ParseConfigText(text);
    }
};

class ConfigDialogueTest : public testing::Test {
protected:
    std::string Step(std::uint8_t step) { return window.Params.BuildConfigText(step).str(); }
    void Receive(const std::string& bytes) { dialogue.Receive(bytes.data(), bytes.size()); }
    // Clicks "写入配置" and answers the three commands.
    void CompleteSequence()
    {
        dialogue.StartWriteSequence();
        Receive(Ack);
        Receive(Ack);
        Receive(Ack);
    }

    FakeWindow window;
    std::uint32_t writeStep = 0;
    std::uint32_t rxCount = 0;
    TConfigDialogue dialogue{window, writeStep, rxCount};
};

TEST_F(ConfigDialogueTest, OneCommandButtonsSendAndLogTheirText)
{
    for (const char* command : {ReadConfigCommand, ConfigModeCommand, TransparentModeCommand}) {
        FakeWindow w;
        std::uint32_t step = 0, rx = 0;
        TConfigDialogue d(w, step, rx);
        d.SendCommand(command);
        EXPECT_EQ(w.Written, std::vector<std::string>{command});
        ASSERT_EQ(w.Logged.size(), 1u);
        EXPECT_EQ(w.Logged[0].first, ldTx);
        EXPECT_EQ(w.Logged[0].second, command);
        EXPECT_TRUE(w.Boxes.empty());
    }
}

TEST_F(ConfigDialogueTest, ClosedPortShowsTheBoxAndSendsNothing)
{
    window.Active = false;
    dialogue.SendCommand(ReadConfigCommand);
    dialogue.StartWriteSequence();
    EXPECT_TRUE(window.Written.empty());
    EXPECT_TRUE(window.Logged.empty());
    EXPECT_FALSE(window.Timer);
    ASSERT_EQ(window.Boxes.size(), 2u);
    for (const Box& box : window.Boxes) {
        EXPECT_EQ(box.Text, PortClosedText);
        EXPECT_EQ(box.Caption, "错误");
        EXPECT_EQ(box.Kind, dbError);
    }
}

TEST_F(ConfigDialogueTest, CompleteSequenceSendsTheThreeStepsThenRebootsAfterTheSuccessBox)
{
    window.Params.WIFIName = "net";
    dialogue.StartWriteSequence();
    EXPECT_TRUE(window.Timer);
    EXPECT_EQ(window.Written, std::vector<std::string>{Step(0)});
    Receive(Ack);
    EXPECT_EQ(writeStep, 1u);
    EXPECT_EQ(window.Written.back(), "AT+WIFI@net,none\n");
    Receive(Ack);
    EXPECT_EQ(writeStep, 2u);
    EXPECT_EQ(window.Written.back(), Step(2));
    window.WhileBoxOpen = [&] { EXPECT_EQ(window.Written.size(), 3u) << "reboot sent before the box closed"; };
    Receive("IND:DATA=DSC PARAMETERS SAVED\n");
    ASSERT_EQ(window.Boxes.size(), 1u);
    EXPECT_EQ(window.Boxes[0].Text, SuccessText);
    EXPECT_EQ(window.Boxes[0].Caption, "提示");
    EXPECT_EQ(window.Boxes[0].Kind, dbInformation);
    EXPECT_FALSE(window.Boxes[0].TimeoutRunning);
    EXPECT_EQ(window.Written, (std::vector<std::string>{Step(0), Step(1), Step(2), "AT+REBOOT\n"}));
    EXPECT_EQ(writeStep, 9u);
    EXPECT_FALSE(window.Timer);
    // Each command and each answer left its entry.
    ASSERT_EQ(window.Logged.size(), 7u);
    EXPECT_EQ(window.Logged.back(), std::make_pair(ldTx, std::string("AT+REBOOT\n")));
}

// A command the device does not take (its queue full, its line gone) is
// logged as not sent, and what it was for ends at once with its box: no
// answer can come to it, so nothing waits for one.
TEST_F(ConfigDialogueTest, ACommandTheDeviceRefusesIsLoggedAsNotSentAndEndsItsRequestAtOnce)
{
    const TModuleParams params;
    auto step = [&](std::uint8_t n) { return params.BuildConfigText(n).str(); };
    auto ack = [](TConfigDialogue& d) { d.Receive(Ack.data(), Ack.size()); };
    struct Case {
        const char* What;
        std::function<void(FakeWindow&, TConfigDialogue&)> Act;
        std::vector<std::string> Sent;
        std::string Refused;
        std::string Box;  // the last box shown
        std::uint32_t WriteStep;
    };
    const Case cases[] = {
        {"读取配置", [](FakeWindow& w, TConfigDialogue& d) { w.Takes = false; d.SendCommand(ReadConfigCommand); },
         {}, ReadConfigCommand, NotSentText, 0},
        {"切换到 配置模式", [](FakeWindow& w, TConfigDialogue& d) { w.Takes = false; d.SendCommand(ConfigModeCommand); },
         {}, ConfigModeCommand, NotSentText, 0},
        {"切换到透传模式",
         [](FakeWindow& w, TConfigDialogue& d) { w.Takes = false; d.SendCommand(TransparentModeCommand); }, {},
         TransparentModeCommand, NotSentText, 0},
        {"the write's UART command", [](FakeWindow& w, TConfigDialogue& d) { w.Takes = false; d.StartWriteSequence(); },
         {}, step(0), WriteNotSentText, 0},
        {"the write's WIFI command",
         [&](FakeWindow& w, TConfigDialogue& d) {
             d.StartWriteSequence();
             w.Takes = false;
             ack(d);
         },
         {step(0)}, step(1), WriteNotSentText, 0},
        {"the write's DSC command",
         [&](FakeWindow& w, TConfigDialogue& d) {
             d.StartWriteSequence();
             ack(d);
             w.Takes = false;
             ack(d);
         },
         {step(0), step(1)}, step(2), WriteNotSentText, 0},
        {"the reboot after the success box",
         [&](FakeWindow& w, TConfigDialogue& d) {
             d.StartWriteSequence();
             ack(d);
             ack(d);
             w.WhileBoxOpen = [&w] { w.Takes = false; };
             ack(d);
         },
         {step(0), step(1), step(2)}, step(9), NotSentText, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        FakeWindow w;
        std::uint32_t writeStep = 0, rx = 0;
        TConfigDialogue d(w, writeStep, rx);
        c.Act(w, d);
        EXPECT_EQ(w.Written, c.Sent);
        EXPECT_EQ(w.NotSent, std::vector<std::string>{c.Refused});
        for (const auto& [direction, text] : w.Logged)
            EXPECT_FALSE(direction == ldTx && text == c.Refused) << "logged as sent";
        ASSERT_FALSE(w.Boxes.empty());
        EXPECT_EQ(w.Boxes.back().Text, c.Box);
        EXPECT_EQ(w.Boxes.back().Caption, "错误");
        EXPECT_EQ(w.Boxes.back().Kind, dbError);
        EXPECT_FALSE(w.Timer) << "nothing waits for the time-out";
        EXPECT_EQ(writeStep, c.WriteStep);
        // The request has ended: a late acknowledgement moves nothing.
        w.Takes = true;
        ack(d);
        EXPECT_EQ(w.Written, c.Sent);
    }
}

TEST_F(ConfigDialogueTest, AFieldThatBreaksItsRuleStopsTheWriteBeforeAnythingIsSent)
{
    window.FieldsPass = false;
    writeStep = 9;
    dialogue.StartWriteSequence();
    EXPECT_EQ(window.Checks, 1);
    EXPECT_TRUE(window.Written.empty());
    EXPECT_TRUE(window.Logged.empty());
    EXPECT_FALSE(window.Timer);
    EXPECT_EQ(writeStep, 9u);

    // The port is asked first: with it closed there is nothing to check for.
    window.Active = false;
    dialogue.StartWriteSequence();
    EXPECT_EQ(window.Checks, 1);
}

TEST_F(ConfigDialogueTest, TheSequenceSendsTheFieldsAsTheyWereCheckedAtTheClick)
{
    window.Params.WIFIName = "checked";
    dialogue.StartWriteSequence();
    const std::vector<std::string> commands = {Step(0), Step(1), Step(2)};
    // Changed while the acknowledgements are awaited: by hand, or by a read
    // answer that fills the window.
    window.Params.WIFIName = "a,b";
    window.Params.SetProtocol(ProtocolMqtt);
    Receive(Ack);
    Receive(Ack);
    EXPECT_EQ(window.Written, commands);
}

TEST_F(ConfigDialogueTest, AtTheDscStepAnyLongAnswerCompletes)
{
    dialogue.StartWriteSequence();
    Receive(Ack);
    Receive(Ack);
    Receive(Step(2));  // the module's echo of the command
    ASSERT_EQ(window.Boxes.size(), 1u);
    EXPECT_EQ(window.Boxes[0].Text, SuccessText);
    EXPECT_EQ(window.Written.back(), "AT+REBOOT\n");
}

TEST_F(ConfigDialogueTest, AnswersThatDoNotAdvance)
{
    struct Case {
        const char* Name;
        std::string Answer;
    };
    ASSERT_EQ(std::string("IND:DATA=UART SAVED\n").size(), 20u);
    const Case cases[] = {
        {"exactly 20 bytes with the mark", "IND:DATA=UART SAVED\n"},
        {"long without the mark before the DSC step", "IND:ERROR=UNKNOWN COMMAND\n"},
        {"mark after a zero byte", "IND:ERROR=UNKNOWN\0IND:DATA=UART\n"s},
    };
    for (const Case& c : cases) {
        FakeWindow w;
        std::uint32_t step = 0, rx = 0;
        TConfigDialogue d(w, step, rx);
        d.StartWriteSequence();
        d.Receive(c.Answer.data(), c.Answer.size());
        EXPECT_EQ(step, 0u) << c.Name;
        EXPECT_EQ(w.Written.size(), 1u) << c.Name;
        EXPECT_EQ(rx, c.Answer.size()) << c.Name;
        EXPECT_EQ(w.Logged.size(), 2u) << c.Name;
    }
}

TEST_F(ConfigDialogueTest, ReadAnswerDuringTheSequenceFillsTheWindowWithoutAdvancing)
{
    dialogue.StartWriteSequence();
    Receive(ReadAnswer);
    EXPECT_EQ(window.Parsed, std::vector<std::string>{ReadAnswer});
    EXPECT_EQ(window.Params.WIFIName, "net");
    EXPECT_EQ(writeStep, 0u);
    EXPECT_EQ(window.Written.size(), 1u);
}

TEST_F(ConfigDialogueTest, ReadAnswerIsParsedOnlyUpToAZeroByte)
{
    std::string answer = ReadAnswer + "\0IND:DATA WIFI=late,late\n"s;
    Receive(answer);
    EXPECT_EQ(window.Parsed, std::vector<std::string>{ReadAnswer});
    EXPECT_EQ(rxCount, answer.size());
}

// The module paused inside its answer, so it came as two packages.
TEST_F(ConfigDialogueTest, AnAnswerInPiecesIsParsedOnceWhole)
{
    struct Cut {
        const char* Where;
        std::size_t At;
    };
    const Cut cuts[] = {
        {"in the mark", 6},
        {"after the mark", 16},
        {"in the UART line", ReadAnswer.find("50,60")},
        {"in the WIFI password", ReadAnswer.find("pw")},
        {"in the DSC line", ReadAnswer.find("300")},
        {"before the last comma", ReadAnswer.size() - 1},
    };
    for (const Cut& cut : cuts) {
        SCOPED_TRACE(cut.Where);
        FakeWindow w;
        std::uint32_t step = 0, rx = 0;
        TConfigDialogue d(w, step, rx);
        const std::string first = ReadAnswer.substr(0, cut.At), rest = ReadAnswer.substr(cut.At);
        d.Receive(first.data(), first.size());
        EXPECT_TRUE(w.Parsed.empty());
        // Only a piece with the whole mark is known to begin an answer.
        EXPECT_EQ(w.AnswerWait, cut.At >= std::strlen(ConfigAnswerMark));
        d.Receive(rest.data(), rest.size());
        EXPECT_EQ(w.Parsed, std::vector<std::string>{ReadAnswer});
        EXPECT_FALSE(w.AnswerWait);
        EXPECT_EQ(w.Params.WIFIPsw, "pw");
        EXPECT_EQ(w.Params.TCPHartStep, "300");
        // Each piece is counted and logged as it came.
        EXPECT_EQ(rx, ReadAnswer.size());
        EXPECT_EQ(w.Logged.size(), 2u);
    }
}

// The rest never comes: after the wait the pieces are parsed, and the
// fields after the cut keep their values, so a write sends no blanks.
TEST_F(ConfigDialogueTest, WhenTheRestDoesNotComeTheFirstPieceFillsOnlyWholeFields)
{
    const std::string first = ReadAnswer.substr(0, ReadAnswer.find("pw") + 1);
    Receive(first);
    EXPECT_TRUE(window.Parsed.empty());
    dialogue.AnswerWaitOver();
    EXPECT_EQ(window.Parsed, std::vector<std::string>{first});
    EXPECT_FALSE(window.AnswerWait);
    EXPECT_EQ(window.Params.WIFIName, "net");
    EXPECT_EQ(window.Params.WIFIPsw, "none");
    EXPECT_EQ(window.Params.TCPHartStep, "300");
    EXPECT_EQ(window.Params.TCPAddr, "none");
    dialogue.StartWriteSequence();
    Receive(Ack);
    EXPECT_EQ(window.Written.back(), "AT+WIFI@net,none\n");
    // What comes later is no piece of that answer.
    Receive("IND:DATA=UART PARAMETERS SAVED, and more\n");
    EXPECT_EQ(window.Parsed.size(), 1u);
    EXPECT_EQ(writeStep, 2u);
}

TEST_F(ConfigDialogueTest, ANewAnswerEndsTheWaitForTheRestOfTheLastOne)
{
    const std::string first = ReadAnswer.substr(0, 30);
    Receive(first);
    Receive(ReadAnswer);
    EXPECT_EQ(window.Parsed, (std::vector<std::string>{first, ReadAnswer}));
    EXPECT_FALSE(window.AnswerWait);
    EXPECT_EQ(window.AnswerWaitStarts, 2);
}

// "读取配置" and at once "写入配置": the answer to the read is followed by the
// acknowledgement of the first write step, in the same package or the next.
// An answer that looks unfinished here awaits its rest; the acknowledgement
// ends that wait, advances the sequence, and none of its text reaches a field.
TEST_F(ConfigDialogueTest, AnAcknowledgementEndsTheWaitForTheRestOfAnAnswer)
{
    struct Case {
        const char* What;
        std::string Answer;
    };
    const std::string head = "IND:DATA UART=115200,8,2,1,50,60,hb\nIND:DATA WIFI=net,pw\nIND:DATA DSC=";
    const Case cases[] = {
        {"a protocol this program does not know", head + "udp,h,1,"},
        {"a tcp server line whose sixth field is not 10", head + "tcps,1.2.3.4,80,1.2.3.1,255.0.0.0,20,none,"},
        {"an http line without its last comma", head + "http,h,80,hh,post,63,/u"},
    };
    const std::string ack = "IND:DATA=UART PARAMETERS SAVED, and more\n";
    for (const Case& c : cases) {
        for (bool onePackage : {false, true}) {
            SCOPED_TRACE(std::string(c.What) + (onePackage ? ", one package" : ", two packages"));
            FakeWindow w;
            std::uint32_t step = 0, rx = 0;
            TConfigDialogue d(w, step, rx);
            d.StartWriteSequence();
            const std::vector<std::string> sent = {w.Params.BuildConfigText(0).str(), w.Params.BuildConfigText(1).str()};
            for (const std::string& package : onePackage ? std::vector{c.Answer + ack} : std::vector{c.Answer, ack})
                d.Receive(package.data(), package.size());
            EXPECT_EQ(w.Parsed, std::vector<std::string>{c.Answer});
            EXPECT_FALSE(w.AnswerWait);
            EXPECT_EQ(w.Params.WIFIPsw, "pw");
            EXPECT_EQ(w.Params.HTTPUrl, "none") << "a field cut short keeps its value";
            EXPECT_EQ(step, 1u);
            EXPECT_EQ(w.Written, sent);
        }
    }
}

// The module paused inside the mark of what follows an answer that looks
// unfinished: the package ends in the mark's first bytes and the next one
// begins with the rest. The mark still ends the wait, whichever it is and
// wherever the cut falls, and none of its text reaches the answer's last
// field; an acknowledgement still advances the sequence.
TEST_F(ConfigDialogueTest, AMarkCutByTheEndOfAPackageStillEndsTheWaitForTheRestOfAnAnswer)
{
    const std::string unfinished = "IND:DATA UART=115200,8,2,1,50,60,hb\nIND:DATA WIFI=net,pw\nIND:DATA DSC=http,h,80,hh,post,63,/u";
    const std::string ack = "IND:DATA=UART PARAMETERS SAVED, and more\n";
    for (const std::string& next : {ack, ReadAnswer}) {
        const bool isAck = next == ack;
        const std::size_t markLength = std::strlen(isAck ? AcknowledgeMark : ConfigAnswerMark);
        // From a cut just before the mark to one just after it.
        for (std::size_t cut = 0; cut <= markLength; ++cut) {
            SCOPED_TRACE((isAck ? "acknowledgement cut after "s : "answer cut after "s) + std::to_string(cut));
            FakeWindow w;
            std::uint32_t step = 0, rx = 0;
            TConfigDialogue d(w, step, rx);
            d.StartWriteSequence();
            const std::vector<std::string> sent = {w.Params.BuildConfigText(0).str(), w.Params.BuildConfigText(1).str()};
            const std::string first = unfinished + next.substr(0, cut), rest = next.substr(cut);
            d.Receive(first.data(), first.size());
            d.Receive(rest.data(), rest.size());
            EXPECT_EQ(w.Parsed, (isAck ? std::vector{unfinished} : std::vector{unfinished, ReadAnswer}));
            EXPECT_FALSE(w.AnswerWait);
            EXPECT_EQ(w.Params.HTTPUrl, "none") << "a field cut short keeps its value";
            EXPECT_EQ(step, isAck ? 1u : 0u);
            EXPECT_EQ(w.Written, (isAck ? sent : std::vector{sent[0]}));
            EXPECT_EQ(rx, first.size() + rest.size());
        }
    }
}

// An acknowledgement whose mark the end of a package cut counts as if the
// cut had fallen just before the mark: from the mark's first byte on, the
// packages must hold more than 20 bytes, as one package with the whole
// mark must. What came before the mark, and bytes held back that began no
// mark after all, do not count. The module may pause twice around one byte
// of the mark, which then comes alone between the mark's held start and
// the rest: such a byte is no line noise but that part of the mark, counted
// and logged. A lone byte that goes on no held mark stays noise, and the
// held start waits on.
TEST_F(ConfigDialogueTest, AnAcknowledgementWhoseMarkWasCutAdvancesWhenLongFromItsMark)
{
    struct Case {
        std::string Name;
        std::vector<std::string> Packages;
        bool Advances;
        std::size_t Noise = 0;  // bytes neither counted nor logged
    };
    const std::string mark = AcknowledgeMark;
    const std::string before = "IND:ERROR=BUSY\n";
    std::vector<Case> cases;
    for (std::size_t cut = 1; cut < mark.size(); ++cut) {
        const std::string where = " from the mark, cut after " + std::to_string(cut);
        const std::string first = before + mark.substr(0, cut);
        cases.push_back({"21 bytes" + where, {first, mark.substr(cut) + "UART SAVED.\n"}, true});
        cases.push_back({"20 bytes" + where, {first, mark.substr(cut) + "UART SAVED\n"}, false});
        const std::string lone = mark.substr(cut, 1), rest = mark.substr(cut + 1);
        cases.push_back({"21 bytes" + where + ", the next byte alone", {first, lone, rest + "UART SAVED.\n"}, true});
        cases.push_back({"20 bytes" + where + ", the next byte alone", {first, lone, rest + "UART SAVED\n"}, false});
    }
    cases.push_back({"held bytes that begin no mark", {before + "IND", "IND:DATA=UART SAVED\n"}, false});
    cases.push_back({"a mark's start after a zero byte", {"IND:ERROR\0IND:DA"s, "TA=UART PARAMETERS SAVED\n"}, false});
    cases.push_back({"a lone byte that goes on no held mark", {before + "IND:DA", "X", "TA=UART PARAMETERS SAVED\n"},
                     true, 1});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        FakeWindow w;
        std::uint32_t step = 0, rx = 0;
        TConfigDialogue d(w, step, rx);
        d.StartWriteSequence();
        std::size_t bytes = 0;
        for (const std::string& package : c.Packages) {
            d.Receive(package.data(), package.size());
            bytes += package.size();
        }
        EXPECT_EQ(step, c.Advances ? 1u : 0u);
        EXPECT_EQ(w.Written.size(), c.Advances ? 2u : 1u);
        EXPECT_EQ(rx, bytes - c.Noise);
        EXPECT_EQ(w.Logged.size(), c.Packages.size() - (c.Noise ? 1 : 0) + w.Written.size())
            << "the commands sent and the packages counted";
    }
}

// The module paused twice around one byte at the end of an answer's mark:
// the byte that came alone makes the held mark whole, or is the first byte
// after the whole mark held; either way the answer is read whole.
TEST_F(ConfigDialogueTest, ALoneByteThatMakesAHeldAnswerMarkWholeBeginsTheAnswer)
{
    for (std::size_t cut : {std::strlen(ConfigAnswerMark) - 1, std::strlen(ConfigAnswerMark)}) {
        SCOPED_TRACE(cut);
        FakeWindow w;
        std::uint32_t step = 0, rx = 0;
        TConfigDialogue d(w, step, rx);
        for (const std::string& package :
             {"OK\n" + ReadAnswer.substr(0, cut), ReadAnswer.substr(cut, 1), ReadAnswer.substr(cut + 1)})
            d.Receive(package.data(), package.size());
        EXPECT_EQ(w.Parsed, std::vector<std::string>{ReadAnswer});
        EXPECT_EQ(rx, 3 + ReadAnswer.size());
    }
}

// The rest of an answer and the acknowledgement after it in one package.
TEST_F(ConfigDialogueTest, TheRestOfAnAnswerAndAnAcknowledgementInOnePackage)
{
    const std::size_t cut = ReadAnswer.find(",h,");
    dialogue.StartWriteSequence();
    Receive(ReadAnswer.substr(0, cut));
    Receive(ReadAnswer.substr(cut) + Ack);
    EXPECT_EQ(window.Parsed, std::vector<std::string>{ReadAnswer});
    EXPECT_EQ(window.Params.TCPHart, "h");
    EXPECT_EQ(writeStep, 1u);
}

TEST_F(ConfigDialogueTest, TinyPackagesAreNeitherCountedNorLogged)
{
    Receive("");
    Receive("\n");
    EXPECT_EQ(rxCount, 0u);
    EXPECT_TRUE(window.Logged.empty());
    Receive("OK");
    EXPECT_EQ(rxCount, 2u);
    EXPECT_EQ(window.Logged, (std::vector<std::pair<TLogDirection, std::string>>{{ldRx, "OK"}}));
}

// A burst that the package size cut may end in a package of one byte: it is
// the burst's last byte, not line noise.
TEST_F(ConfigDialogueTest, OneByteAfterAFilledPackageIsTheRestOfABurst)
{
    const std::string full(64, 'x');
    dialogue.Receive(full.data(), full.size(), true);
    Receive("y");
    Receive("z");
    EXPECT_EQ(rxCount, 65u);
    EXPECT_EQ(window.Logged, (std::vector<std::pair<TLogDirection, std::string>>{{ldRx, full}, {ldRx, "y"}}));
}

TEST_F(ConfigDialogueTest, LongPackageIsCountedAndLoggedWhole)
{
    std::string big(5000, 'x');
    Receive(big);
    EXPECT_EQ(rxCount, 5000u);
    ASSERT_EQ(window.Logged.size(), 1u);
    EXPECT_EQ(window.Logged[0].second.size(), 5000u);
}

TEST_F(ConfigDialogueTest, TimeOutResetsAndShowsTheFailureBox)
{
    dialogue.StartWriteSequence();
    Receive(Ack);
    dialogue.TimeOut();
    EXPECT_EQ(writeStep, 0u);
    EXPECT_FALSE(window.Timer);
    ASSERT_EQ(window.Boxes.size(), 1u);
    EXPECT_EQ(window.Boxes[0].Text, FailureText);
    EXPECT_EQ(window.Boxes[0].Caption, "错误");
    EXPECT_EQ(window.Boxes[0].Kind, dbError);
    EXPECT_FALSE(window.Boxes[0].TimeoutRunning);
}

// The port was lost in the middle of the sequence (and came back): later
// answers send nothing more, the time-out still ends it with the failure
// box, and the next click runs a whole sequence again.
TEST_F(ConfigDialogueTest, AfterTheLossOfThePortTheSequenceEndsOnlyByItsTimeOut)
{
    dialogue.StartWriteSequence();
    Receive(Ack);
    ASSERT_EQ(window.Written.size(), 2u);
    dialogue.PortLost();
    Receive(Ack);
    Receive(Ack);
    EXPECT_EQ(window.Written.size(), 2u) << "nothing sent after the loss";
    EXPECT_TRUE(window.Boxes.empty());
    dialogue.TimeOut();
    ASSERT_EQ(window.Boxes.size(), 1u);
    EXPECT_EQ(window.Boxes[0].Text, FailureText);

    window.Written.clear();
    CompleteSequence();
    EXPECT_EQ(window.Written, (std::vector<std::string>{Step(0), Step(1), Step(2), Step(9)}));
}

// Without a running sequence an acknowledgement moves nothing: not before
// the first click, not after a time-out (also while its box is open), not
// after a success.
TEST_F(ConfigDialogueTest, AnswersOutsideASequenceMoveNothing)
{
    Receive(Ack);
    EXPECT_TRUE(window.Written.empty());

    dialogue.StartWriteSequence();
    window.WhileBoxOpen = [&] { Receive(Ack); };
    dialogue.TimeOut();
    Receive(Ack);
    EXPECT_EQ(window.Written, std::vector<std::string>{Step(0)});
    EXPECT_EQ(writeStep, 0u);

    CompleteSequence();
    std::size_t sent = window.Written.size();
    Receive(Ack);
    Receive(Step(2));
    EXPECT_EQ(window.Written.size(), sent);
    EXPECT_EQ(writeStep, 9u);
}

TEST_F(ConfigDialogueTest, RebootFollowsTheSuccessBoxWhateverArrivesMeanwhile)
{
    // The read answer in the box's time changes the fields, not what was sent.
    const std::vector<std::string> sent{Step(0), Step(1), Step(2), "AT+REBOOT\n"};
    dialogue.StartWriteSequence();
    Receive(Ack);
    Receive(Ack);
    window.WhileBoxOpen = [&] {
        Receive(Ack);
        Receive("IND:ERROR=UNKNOWN COMMAND\n");
        Receive(ReadAnswer);
    };
    Receive(Ack);
    EXPECT_EQ(window.Written, sent);
    EXPECT_EQ(writeStep, 9u);
}

TEST_F(ConfigDialogueTest, EveryClickRestartsTheSequenceAndItsTimeOut)
{
    dialogue.StartWriteSequence();
    Receive(Ack);
    dialogue.StartWriteSequence();
    EXPECT_EQ(window.TimerStarts, 2);
    EXPECT_EQ(writeStep, 0u);
    EXPECT_EQ(window.Written.back(), Step(0));
    Receive(Ack);
    EXPECT_EQ(window.Written.back(), Step(1));
}

TEST_F(ConfigDialogueTest, ParityThatIsNoNumberReachesTheCaller)
{
    std::string answer = "IND:DATA UART=115200,8,x,1,50,60,hb\nIND:DATA WIFI=net,pw\n";
    EXPECT_THROW(Receive(answer), EConvertError);
    EXPECT_EQ(rxCount, answer.size());
    EXPECT_EQ(window.Logged.size(), 1u);
}

}  // namespace
