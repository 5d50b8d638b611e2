// The module answer parser on arbitrary text, then every command built from
// the record it leaves.
#include <cstdint>
#include <string>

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
    return 0;
}
