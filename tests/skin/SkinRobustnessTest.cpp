// Damaged copies of our own skin: thousands of seeded mutations of the
// packed package, of its entries and of its INI text. Each one loads or
// fails with a status, and nothing is left behind: no GDI object, no hang.
#include "WinSkinData.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <map>
#include <random>

#include "GdiSlots.h"
#include "SkinPackageBuilder.h"
#include "SkinTestPackages.h"

namespace {

// Our skin's entries, unpacked once.
struct OurSkin {
    OurSkin()
    {
        packed = FileBytes(QINGSHAN_PACKAGE);
        TMemoryStream stream;
        SetBytes(stream, packed);
        TSkinReader reader;
        if (reader.Loadfromstream(stream) != srOk)
            throw std::runtime_error("our skin package does not load");
        for (int i = 0; i < reader.Count(); ++i) {
            TMemoryStream entry;
            reader.readfile(reader.Names(i), entry);
            entries.push_back({reader.Names(i).str(), std::string(static_cast<const char*>(entry.Memory()),
                                                                  static_cast<std::size_t>(entry.Size()))});
            if (entries.back().first.find(".ini") != std::string::npos)
                ini = i;
        }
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
    int boxes = 0;
    for (int round = 0; round < 2400; ++round) {
        Mutator m(static_cast<unsigned>(round));
        std::string kind;
        const std::string packed = Damaged(round, m, kind);
        const bool loaded = skin.LoadPacked(packed);
        auto& [good, bad] = outcomes[kind];
        ++(loaded ? good : bad);
        boxes += loaded ? 0 : 1;
        ASSERT_EQ(loaded, !skin.Data.Loading()) << kind << ", round " << round;
        ASSERT_EQ(loaded, skin.Data.LoadResult() == srOk) << kind << ", round " << round;
        ASSERT_EQ(static_cast<int>(skin.Dialogs.Boxes.size()), boxes) << "each failure tells the user once";
    }
    ASSERT_TRUE(skin.LoadPacked(Ours().packed)) << "our skin loads again after them";
    EXPECT_EQ(FreeGdiSlots(), before) << "a load keeps no GDI object of the skin it replaced";
    for (const auto& [kind, counts] : outcomes)
        std::printf("%-24s loaded %4d  failed %4d\n", kind.c_str(), counts.first, counts.second);
}

}  // namespace
