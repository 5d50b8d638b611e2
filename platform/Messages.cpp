// The message record and the library's message numbers.
#include "Messages.h"

TMessage MakeMessage(UINT msg, WPARAM wParam, LPARAM lParam)
{
    TMessage m;
    m.Msg = msg;
    m.WParam = wParam;
    m.LParam = lParam;
    return m;
}
