#include "ConfigDialogue.h"

#include "ConfigText.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

namespace {

const char* const ErrorCaption = "错误";
const char* const InfoCaption = "提示";
const char* const PortClosedText = "请先打开串口！";
const char* const SuccessText = "参数设置成功，模块即将重新启动！";
const char* const FailureText = "参数设置失败，请确认模块已进入配置模式并重试！";
const char* const NotSentText = "命令未能发送，请检查串口后重试！";
const char* const WriteNotSentText = "参数设置失败，命令未能发送，请检查串口后重试！";

// Steps of the write sequence: the command sent last.
constexpr std::uint32_t StepUart = 0;
constexpr std::uint32_t StepDsc = 2;
constexpr std::uint32_t StepReboot = 9;

// Packages of one byte or none are line noise, but for the rest of a burst
// that the package size cut or of an answer in pieces; answers of at most
// this many bytes are only counted and logged.
constexpr std::size_t ShortAnswer = 20;

// The marks that begin the module's messages: a read answer and an
// acknowledgement. The one place that knows them both.
constexpr std::string_view Marks[] = {ConfigAnswerMark, AcknowledgeMark};

// Where the first answer or acknowledgement at or after position from
// (1-based) begins in a text; 0 when none does.
int NextMessage(const AnsiString& text, int from)
{
    const std::string_view rest = text.view().substr(static_cast<std::size_t>(from - 1));
    std::size_t at = std::string_view::npos;
    for (std::string_view mark : Marks)
        at = std::min(at, rest.find(mark));
    return at == std::string_view::npos ? 0 : from + static_cast<int>(at);
}

// How many bytes at the end of a text a mark begins with, or a whole mark
// is with nothing after it: there the end of its package may have cut the
// mark, or the message right after its mark.
int CutMarkLength(std::string_view text)
{
    std::size_t cut = 0;
    for (std::string_view mark : Marks)
        for (std::size_t length = std::min(mark.size(), text.size()); length > cut; --length)
            if (text.ends_with(mark.substr(0, length))) {
                cut = length;
                break;
            }
    return static_cast<int>(cut);
}

// The held end of the last package and this one byte still begin a mark,
// make it whole, or go on a whole mark held for its message.
bool ContinuesAMark(const AnsiString& held, char byte)
{
    if (held.IsEmpty())
        return false;
    const std::string text = held.str() + byte;
    for (std::string_view mark : Marks)
        if (mark.starts_with(text) || text.starts_with(mark))
            return true;
    return false;
}

}  // namespace

void TConfigDialogue::SendCommand(const char* command)
{
    if (!window_.PortActive()) {
        window_.ShowBox(PortClosedText, ErrorCaption, dbError);
        return;
    }
    if (!Send(command))
        window_.ShowBox(NotSentText, ErrorCaption, dbError);
}

void TConfigDialogue::StartWriteSequence()
{
    if (!window_.PortActive()) {
        window_.ShowBox(PortClosedText, ErrorCaption, dbError);
        return;
    }
    if (!window_.CheckFieldsToSend())
        return;
    for (std::uint8_t step = StepUart; step <= StepDsc; ++step)
        commands_[step] = window_.BuildConfigText(step);
    writeStep_ = StepUart;
    sequenceBroken_ = false;
    window_.StartTimeout();
    if (!Send(commands_[StepUart]))
        SendFailed();
}

void TConfigDialogue::SendConfigStep(std::uint8_t step)
{
    if (!Send(window_.BuildConfigText(step)))
        window_.ShowBox(NotSentText, ErrorCaption, dbError);
}

bool TConfigDialogue::Send(const AnsiString& command)
{
    if (!window_.WritePort(command)) {
        window_.LogNotSent(command);
        return false;
    }
    window_.Log(ldTx, command.c_str(), static_cast<std::size_t>(command.Length()));
    return true;
}

void TConfigDialogue::SendFailed()
{
    writeStep_ = StepUart;
    sequenceBroken_ = false;
    window_.StopTimeout();
    window_.ShowBox(WriteNotSentText, ErrorCaption, dbError);
}

void TConfigDialogue::Receive(const char* data, std::size_t n, bool filled)
{
    // A single byte is the rest of a burst, of an awaited answer or of a
    // mark held back from the last package; otherwise it is noise.
    const bool continues = std::exchange(continued_, filled) || !answer_.IsEmpty() ||
                           (n == 1 && ContinuesAMark(tail_, data[0]));
    if (n == 0 || (n == 1 && !continues))
        return;
    rxCount_ += static_cast<std::uint32_t>(n);
    window_.Log(ldRx, data, n);
    // The answers are texts: what follows a zero byte is not part of them.
    const int length = static_cast<int>(strnlen(data, n));
    // The end of a package may cut a mark anywhere: the bytes that may begin
    // one were held back from the last package and are read in front of
    // this one. A mark so completed counts this package from the mark's
    // first byte, as if the cut had fallen just before the mark.
    AnsiString text = std::exchange(tail_, AnsiString()) + AnsiString(data, length);
    const int completed = NextMessage(text, 1) == 1 ? text.Length() - length : 0;
    // This package's own such end is held back in turn, until the next
    // package tells; so is a whole mark at its end, whose message the next
    // package holds. Held bytes complete no field of an answer: they begin
    // with the "I" of "IND:DATA", and a terminator that holds them
    // ("\nIND:DATA WIFI=") is longer than they are. After a zero byte the
    // text has ended, not the package, and nothing is held.
    if (static_cast<std::size_t>(length) == n) {
        const int cut = CutMarkLength(text.view());
        tail_ = text.SubString(text.Length() - cut + 1, cut);
        text.SetLength(text.Length() - cut);
    }

    // What comes before the first mark is the rest of an awaited answer.
    // The rest ends where a new answer or an acknowledgement begins: an
    // answer that only looks unfinished (a protocol this program does not
    // know, a DSC line without its last comma) must neither swallow the
    // write sequence's acknowledgements nor take their text into its last
    // field.
    bool answered = !answer_.IsEmpty();
    bool acknowledged = false;
    int at = NextMessage(text, 1);
    if (!answer_.IsEmpty())
        CollectAnswer(text.SubString(1, (at ? at : text.Length() + 1) - 1));
    while (at) {
        const int next = NextMessage(text, at + 1);
        const AnsiString message = text.SubString(at, (next ? next : text.Length() + 1) - at);
        if (!answer_.IsEmpty())
            ParseAnswer();
        if (message.Pos(ConfigAnswerMark) == 1) {
            answered = true;
            CollectAnswer(message);
        } else {
            acknowledged = true;
        }
        at = next;
    }

    if (n + static_cast<std::size_t>(completed) <= ShortAnswer || !window_.TimeoutRunning() || sequenceBroken_)
        return;
    // After the DSC command any long answer but the read answer completes.
    if (acknowledged || (writeStep_ == StepDsc && !answered))
        Advance();
}

void TConfigDialogue::CollectAnswer(const AnsiString& piece)
{
    if (answer_.IsEmpty())
        window_.StartAnswerWait();
    answer_ += piece;
    if (IsWholeConfigAnswer(answer_.c_str()))
        ParseAnswer();
}

void TConfigDialogue::ParseAnswer()
{
    window_.StopAnswerWait();
    AnsiString answer = std::exchange(answer_, AnsiString());
    window_.ParseConfigText(answer.c_str());
}

void TConfigDialogue::AnswerWaitOver()
{
    if (!answer_.IsEmpty())
        ParseAnswer();
    else
        window_.StopAnswerWait();
}

void TConfigDialogue::Advance()
{
    if (++writeStep_ <= StepDsc) {
        if (!Send(commands_[writeStep_]))
            SendFailed();
        return;
    }
    writeStep_ = StepReboot;
    window_.StopTimeout();
    window_.ShowBox(SuccessText, InfoCaption, dbInformation);
    SendConfigStep(StepReboot);
}

void TConfigDialogue::TimeOut()
{
    writeStep_ = StepUart;
    sequenceBroken_ = false;
    window_.StopTimeout();
    window_.ShowBox(FailureText, ErrorCaption, dbError);
}
