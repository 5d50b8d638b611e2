// The skin INI reader on arbitrary text: every section is listed and every
// kept line's key is read back as a string, an integer and a flag. Each
// integer then goes through the clamps the skin loader applies, against an
// extent read from the text too: whatever the numbers, the clamped values
// stay in their ranges and the fit check never overflows (the sanitizer
// reports any overflow; a value out of range stops the run).
#include <cstdint>
#include <cstdlib>

#include "SkinLimits.h"
#include "WinSkinIni.h"

namespace {

void ExerciseClamps(int value, int extent)
{
    const int margin = ClampMargin(value, extent);
    if (margin < 0 || (extent >= 0 && margin > extent) || (extent < 0 && margin != 0))
        std::abort();
    const int offset = ClampOffset(value);
    if (offset < -MaxSkinOffset || offset > MaxSkinOffset)
        std::abort();
    const int frames = ClampFrameCount(value, extent);
    if (frames < 1 || (extent >= 1 && frames > extent))
        std::abort();
    // Two clamped margins always fit twice their frame.
    if (extent <= MaxSkinPictureSide && !EdgesFit(margin, ClampMargin(value / 2, extent), 2 * std::max(extent, 0)))
        std::abort();
    EdgesFit(value, extent, value);
    SkinPictureFits(value, extent);
}

}  // namespace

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
        const int extent = ini.ReadInteger(section, "Frame", 46);
        for (const char* key : {"Image", "Frame", "Trans", "color", "LeftWidth", "LeftBotHeight", "Xcoord", ""}) {
            ini.ReadString(section, key, "default");
            ExerciseClamps(ini.ReadInteger(section, key, -1), extent);
            ini.ReadBool(section, key, true);
        }
    }
    return 0;
}
