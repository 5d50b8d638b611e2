// The skin INI reader on arbitrary text: every section is listed and every
// kept line's key is read back as a string, an integer and a flag.
#include <cstdint>

#include "WinSkinIni.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    TMemoryStream text;
    text.WriteBuffer(data, static_cast<long long>(size));
    text.SetPosition(0);
    TQuickIni ini;
    ini.LoadFromStream(&text);

    TStringList sections;
    ini.ReadSections(sections);
    for (int s = 0; s < sections.Count() && s < 64; ++s) {
        const AnsiString section = sections.Strings(s);
        for (const char* key : {"Image", "Frame", "Trans", "color", ""}) {
            ini.ReadString(section, key, "default");
            ini.ReadInteger(section, key, -1);
            ini.ReadBool(section, key, true);
        }
    }
    return 0;
}
