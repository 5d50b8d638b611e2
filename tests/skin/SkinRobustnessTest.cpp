// Damaged copies of our own skin: thousands of seeded mutations of the
// packed package, of its entries and of its INI text. Each one loads or
// fails with a status, and nothing is left behind: no GDI object, no hang.
#include "WinSkinData.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <functional>
#include <limits>
#include <map>
#include <random>

#include "GdiSlots.h"
#include "SkinLimits.h"
#include "SkinPackageBuilder.h"
#include "SkinTestPackages.h"

namespace {

// Our skin's entries, unpacked once.
struct OurSkin {
    OurSkin() : packed(FileBytes(QINGSHAN_PACKAGE)), entries(EntriesOf(packed))
    {
        while (entries[ini].first.find(".ini") == std::string::npos)
            ++ini;
    }
    std::string packed;
    SkinEntries entries;
    std::size_t ini = 0;
};

const OurSkin& Ours()
{
    static const OurSkin skin;
    return skin;
}

// Numbers no skin should hold.
const char* const kAbsurd[] = {"0", "-1", "-2147483648", "2147483647", "99999999999", "65536", "0x7FFFFFFF", "-99999"};

class Mutator {
public:
    explicit Mutator(unsigned seed) : random_(seed) {}

    int Below(std::size_t n) { return static_cast<int>(std::uniform_int_distribution<std::size_t>(0, n - 1)(random_)); }

    void Flip(std::string& bytes, int flips)
    {
        if (bytes.empty())
            return;
        for (int i = 0; i < flips; ++i)
            bytes[static_cast<std::size_t>(Below(bytes.size()))] ^= static_cast<char>(1 + Below(255));
    }

    // A number of the text replaced by an absurd one.
    void AbsurdNumber(std::string& text)
    {
        std::vector<std::size_t> starts;
        for (std::size_t i = 0; i < text.size(); ++i)
            if (std::isdigit(static_cast<unsigned char>(text[i])) && (i == 0 || !std::isalnum(static_cast<unsigned char>(text[i - 1]))))
                starts.push_back(i);
        if (starts.empty())
            return;
        const std::size_t at = starts[static_cast<std::size_t>(Below(starts.size()))];
        std::size_t end = at;
        while (end < text.size() && std::isalnum(static_cast<unsigned char>(text[end])))
            ++end;
        text.replace(at, end - at, kAbsurd[Below(std::size(kAbsurd))]);
    }

    // A line dropped, doubled, or the text cut.
    void Lines(std::string& text)
    {
        std::size_t at = static_cast<std::size_t>(Below(text.size() + 1));
        at = text.rfind('\n', at);
        at = at == std::string::npos ? 0 : at + 1;
        const std::size_t end = std::min(text.find('\n', at), text.size());
        const std::string line = text.substr(at, end - at + 1);
        switch (Below(3)) {
        case 0: text.erase(at, line.size()); break;
        case 1: text.insert(at, line); break;
        default: text.resize(at); break;
        }
    }

private:
    std::mt19937 random_;
};

// One damaged package: the kind of damage and the bytes.
std::string Damaged(int round, Mutator& m, std::string& kind)
{
    const OurSkin& ours = Ours();
    // Most rounds damage the packed bytes alone: they need no packing.
    if (round % 4 != 0) {
        std::string packed = ours.packed;
        if (round % 4 == 1) {
            kind = "packed bytes flipped";
            m.Flip(packed, 1 + m.Below(8));
        } else if (round % 4 == 2) {
            kind = "packed bytes cut";
            packed.resize(static_cast<std::size_t>(m.Below(packed.size())));
        } else {
            kind = "unpacked size changed";
            packed[static_cast<std::size_t>(m.Below(4))] ^= static_cast<char>(1 + m.Below(255));
        }
        return packed;
    }
    SkinEntries entries = ours.entries;
    std::string& ini = entries[ours.ini].second;
    auto& victim = entries[static_cast<std::size_t>(m.Below(entries.size()))].second;
    SkinPackageParts parts;
    switch (round / 4 % 6) {
    case 0:
        kind = "entry bytes flipped";
        m.Flip(victim, 1 + m.Below(16));
        break;
    case 1:
        kind = "entry cut";
        victim.resize(static_cast<std::size_t>(m.Below(victim.size() + 1)));
        break;
    case 2:
        kind = "absurd numbers";
        for (int i = 0, n = 1 + m.Below(6); i < n; ++i)
            m.AbsurdNumber(ini);
        break;
    case 3:
        kind = "INI lines";
        for (int i = 0, n = 1 + m.Below(4); i < n; ++i)
            m.Lines(ini);
        break;
    case 4:
        kind = "INI bytes flipped";
        m.Flip(ini, 1 + m.Below(12));
        break;
    default:
        break;
    }
    parts = PartsOf(entries);
    if (round / 4 % 6 == 5) {
        kind = "wrong sizes";
        std::uint32_t& size = parts.sizes[static_cast<std::size_t>(m.Below(parts.sizes.size()))];
        size = m.Below(2) ? size + 1 + static_cast<std::uint32_t>(m.Below(100)) : static_cast<std::uint32_t>(m.Below(size + 1));
    }
    return PackBytes(Unpacked(parts));
}

TEST(SkinRobustness, EveryDamagedCopyOfOurSkinLoadsOrFailsWithAStatus)
{
    SkinFixture skin;
    ASSERT_TRUE(skin.LoadPacked(Ours().packed)) << "our skin loads";
    const int before = FreeGdiSlots();
    std::map<std::string, std::pair<int, int>> outcomes;  // kind: loaded, failed
    for (int round = 0; round < 2400; ++round) {
        Mutator m(static_cast<unsigned>(round));
        std::string kind;
        const std::string packed = Damaged(round, m, kind);
        const bool loaded = skin.LoadPacked(packed);
        auto& [good, bad] = outcomes[kind];
        ++(loaded ? good : bad);
        // A refused copy keeps the skin loaded before it.
        ASSERT_FALSE(skin.Data.Loading()) << kind << ", round " << round;
        ASSERT_EQ(loaded, skin.Data.LoadResult() == srOk) << kind << ", round " << round;
        ASSERT_EQ(skin.Dialogs.Take().size(), loaded ? 0u : 1u) << "each failure tells the user once";
    }
    ASSERT_TRUE(skin.LoadPacked(Ours().packed)) << "our skin loads again after them";
    EXPECT_EQ(FreeGdiSlots(), before) << "a load keeps no GDI object of the skin it replaced";
    for (const auto& [kind, counts] : outcomes)
        std::printf("%-24s loaded %4d  failed %4d\n", kind.c_str(), counts.first, counts.second);
}

// Our skin with one number of its INI text changed.
std::string OursWith(const char* section, const char* key, const char* value)
{
    SkinEntries entries = Ours().entries;
    IniOf(entries) = WithIniValue(IniOf(entries), section, key, value);
    return PackBytes(Unpacked(PartsOf(entries)));
}

// Numbers no picture of our skin can hold load as the nearest ones it can:
// margins within one frame (left.bmp is two frames of 4 x 46, top.bmp two
// of 64 x 30 one above the other), frame counts within the picture, shifts
// and title-button positions within a window's reach.
TEST(SkinRobustness, NumbersBeyondTheirPictureAreKeptWithinIt)
{
    struct Case {
        const char* section;
        const char* key;
        const char* value;
        std::function<int(const TSkinData&)> field;
        int expected;
    };
    const Case cases[] = {
        {"Personality", "LeftBotHeight", "-2147483648", [](const TSkinData& d) { return d.BorderLeft->BottomHeight; }, 0},
        {"Personality", "RightBotHeight", "2147483647", [](const TSkinData& d) { return d.BorderRight->BottomHeight; }, 46},
        {"Personality", "TopTopHeight", "99999", [](const TSkinData& d) { return d.BorderTop->LeftWidth; }, 64},
        {"Personality", "BottomFrame", "2147483647", [](const TSkinData& d) { return int(d.BorderBottom->Frame); }, 8},
        {"Personality", "TileLeftMenu", "100000", [](const TSkinData& d) { return d.MenuBar->LeftWidth; }, 32},
        {"Personality", "TextShift", "2147483647", [](const TSkinData& d) { return d.Title->LeftWidth; }, MaxSkinOffset},
        {"Personality", "TextRightClip", "-2147483648", [](const TSkinData& d) { return d.Title->RightWidth; },
         -MaxSkinOffset},
        {"Personality", "TXTBackleft", "-7", [](const TSkinData& d) { return d.Title->TXTBackleft; }, 0},
        {"Buttons", "LeftWidth", "-5", [](const TSkinData& d) { return d.Buttons->LeftWidth; }, 0},
        {"Buttons", "CheckButtonFrame", "2147483647", [](const TSkinData& d) { return int(d.Buttons->CheckFrame); }, 65},
        {"Tab.Pane", "LeftWidth", "-2147483648", [](const TSkinData& d) { return d.TabPane->LeftWidth; }, 0},
        {"Headerbar", "Frame", "2147483647", [](const TSkinData& d) { return int(d.Headerbar->Frame); }, 40},
        {"Button.Close", "Xcoord", "-2147483648", [](const TSkinData& d) { return d.SysButtons[0]->XCoord; },
         -MaxSkinOffset},
        {"Button.Close", "Ycoord", "0x7FFFFFFF", [](const TSkinData& d) { return d.SysButtons[0]->YCoord; },
         MaxSkinOffset},
        {"Button.Close", "frame", "2147483647", [](const TSkinData& d) { return int(d.SysButtons[0]->Frame); }, 112},
    };
    for (const Case& c : cases) {
        SkinFixture skin;
        ASSERT_TRUE(skin.LoadPacked(OursWith(c.section, c.key, c.value))) << c.key;
        ASSERT_EQ(skin.Data.SysButtons[0]->Name, "BUTTON.CLOSE");
        EXPECT_EQ(c.field(skin.Data), c.expected) << c.section << " " << c.key << "=" << c.value;
    }
}

// A valid picture of absurd size would cost seconds at every resize: the
// package is refused as damaged, with the message, and the skin loaded
// before stays.
TEST(SkinRobustness, PicturesBeyondTheSizeLimitsAreRefusedWithTheDamagedMessage)
{
    auto withTop = [](const std::string& bmp) {
        SkinEntries entries = Ours().entries;
        for (auto& [name, bytes] : entries)
            if (name == "top.bmp")
                bytes = bmp;
        return PackBytes(Unpacked(PartsOf(entries)));
    };
    SkinFixture skin;
    ASSERT_TRUE(skin.LoadPacked(withTop(FlatBmp(MaxSkinPictureSide, 60, clNavy))));
    EXPECT_EQ(skin.Data.BorderTop->Map->Width(), MaxSkinPictureSide);
    EXPECT_FALSE(skin.LoadPacked(withTop(FlatBmp(MaxSkinPictureSide + 1, 60, clNavy))));
    EXPECT_EQ(skin.Data.LoadResult(), srMalformed);
    const auto boxes = skin.Dialogs.Take();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Text, SkinReadMessage(srMalformed));
    EXPECT_EQ(skin.Data.BorderTop->Map->Width(), MaxSkinPictureSide);
}

}  // namespace
