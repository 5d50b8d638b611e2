// The module answer parser on arbitrary text, then every command built from
// the record it leaves; and the parameter-file reader on the same text: a
// file it takes keeps every rule and reads back from its own export.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "ConfigRules.h"
#include "ConfigText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    TModuleParams params;
    try {
        params.ParseConfigText(text.c_str());
    } catch (const EConvertError&) {
    }
    for (std::uint8_t step = 0; step <= 10; ++step)
        params.BuildConfigText(step);

    TModuleParams file;
    if (!ReadParamFileText(AnsiString(text), file)) {
        TModuleParams again;
        if (CheckParams(file) || ReadParamFileText(file.BuildConfigText(10), again) ||
            again.BuildConfigText(10) != file.BuildConfigText(10))
            std::abort();
    }
    return 0;
}
