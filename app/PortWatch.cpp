/*
 * Tick moves the watch between three states: it closes a port found lost and logs it once, then,
 * while auto-reconnect is on, tries ReopenPort at most once per RetryMs; Opened and Closed reset
 * the state on the user's actions.
 */
#include "PortWatch.h"

namespace {

const char* const LostText = "串口已断开：%s";
const char* const WaitingText = "串口已断开：%s，等待重新连接";
const char* const ReconnectedText = "串口已重新连接：%s";

}  // namespace

void TPortWatch::Opened(const AnsiString& portName)
{
    portName_ = portName;
    state_ = wsOpen;
}

void TPortWatch::Closed()
{
    state_ = wsClosed;
}

void TPortWatch::Tick(std::uint64_t nowMs)
{
    if (state_ == wsOpen && host_.PortLost()) {
        host_.CloseLostPort();
        state_ = wsLost;
        // Due at once, so the first reopen is tried on the next tick.
        nextAttemptMs_ = nowMs;
        host_.Notice(Format(autoReconnect_ ? WaitingText : LostText, portName_), clRed);
        return;
    }
    if (state_ != wsLost || !autoReconnect_ || nowMs < nextAttemptMs_)
        return;
    // Scheduled before the attempt: a failure at 1000 ms waits until 1250.
    nextAttemptMs_ = nowMs + RetryMs;
    if (!host_.ReopenPort())
        return;
    state_ = wsOpen;
    host_.Notice(Format(ReconnectedText, portName_), clBlue);
}
