// The system's flat scroll-bar calls, or a test's.
#include "FlatSB.h"

namespace {
const TFlatScrollBarApi& SystemCalls()
{
    // Built once, on first use, from the common-control library's flat scroll-bar functions.
    static const TFlatScrollBarApi calls{
        InitializeFlatSB,      UninitializeFlatSB,     FlatSB_SetScrollProp,
        FlatSB_EnableScrollBar, FlatSB_ShowScrollBar, FlatSB_SetScrollInfo,
    };
    return calls;
}

const TFlatScrollBarApi* current = nullptr;
}  // namespace

// With no test table set, the system's calls answer.
const TFlatScrollBarApi& FlatScrollBars() { return current ? *current : SystemCalls(); }

const TFlatScrollBarApi* SetFlatScrollBars(const TFlatScrollBarApi* api)
{
    const TFlatScrollBarApi* previous = current;
    current = api;
    // Returning the previous table lets a test put it back afterwards.
    return previous;
}
