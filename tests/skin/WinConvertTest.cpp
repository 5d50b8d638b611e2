/*
 * Tests the LZH packer and unpacker through in-memory streams. Helpers fill a stream, run
 * LZHCompress or LZHDecompress, and read the result back as a byte string. The packed form is
 * expected to start with a four-byte size of the unpacked data, followed by the coded bits. The
 * decode tests write that header by hand so that they can pin down the initial code tree. Round
 * trips over varied inputs check that unpacking gives back exactly what was packed, and the
 * refused cases check that damaged or oversized streams raise ElzhException rather than producing
 * output.
 */
#include "WinConvert.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

std::string Bytes(TMemoryStream& stream)
{
    // The copy covers the stream's whole buffer from its start, whatever its current position, so
    // it returns everything written so far.
    return std::string(static_cast<const char*>(stream.Memory()), static_cast<std::size_t>(stream.Size()));
}

void Fill(TMemoryStream& stream, const std::string& bytes)
{
    // Clearing first means a reused stream holds only these bytes, with no tail left from earlier
    // contents.
    stream.Clear();
    stream.WriteBuffer(bytes.data(), static_cast<long long>(bytes.size()));
}

std::string Pack(const std::string& plain)
{
    TMemoryStream in, out;
    Fill(in, plain);
    LZHCompress(in, out);
    return Bytes(out);
}

std::string Unpack(const std::string& packed)
{
    TMemoryStream in, out;
    Fill(in, packed);
    LZHDecompress(in, out);
    return Bytes(out);
}

std::string SizeField(std::uint32_t size)
{
    // The lowest byte comes first, so a size of 0x01020304 becomes the bytes 04 03 02 01, which is
    // the header layout the round-trip test expects Pack to write.
    return std::string{static_cast<char>(size), static_cast<char>(size >> 8), static_cast<char>(size >> 16),
                       static_cast<char>(size >> 24)};
}

// Swaps the declared size while keeping the coded bits untouched; packed must hold at least the
// four header bytes.
std::string WithSize(const std::string& packed, std::uint32_t size) { return SizeField(size) + packed.substr(4); }

// Text-like data with long repeats and a skewed alphabet, plus noise, so
// that both literals and matches are frequent and the Huffman tree is
// rebuilt many times.
std::string MixedData(std::size_t size)
{
    std::mt19937 random(740);
    static const char* const words[] = {"Personality", "Bitmap=", "LeftWidth=3", "\r\n", "[Buttons]", "0x1F", " ", "Colours"};
    std::string out;
    while (out.size() < size) {
        // Half of the picks append a whole word, a quarter append a random byte and a quarter
        // append one of the letters a to f, so repeats and one-off bytes both stay common.
        switch (random() % 4) {
        case 0: out += static_cast<char>(random() % 256); break;
        case 1: out += static_cast<char>('a' + random() % 6); break;
        default: out += words[random() % 8]; break;
        }
    }
    // The last word may overshoot the requested size, and the trim makes the length exact.
    out.resize(size);
    return out;
}

std::string AllByteValues()
{
    std::string out;
    for (int i = 0; i < 256; ++i)
        out += static_cast<char>(i);
    return out;
}

// The initial tree puts every symbol at depth 8 or 9: the all-zero path
// ends on 't' after 8 bits, the all-one path on 's' after 9.
TEST(LZHDecode, ZeroBitsDecodeToT) { EXPECT_EQ(Unpack(SizeField(1) + std::string(1, '\0')), "t"); }

// Two bytes of ones give the decoder the nine bits that the all-one path needs; the size of 1
// stops decoding after that one symbol.
TEST(LZHDecode, OneBitsDecodeToS) { EXPECT_EQ(Unpack(SizeField(1) + std::string(2, '\xFF')), "s"); }

TEST(LZHDecode, OneByteOfOneBitsLacksTheNinthBit)
{
    // Only eight bits are present here, one short of the path to 's', so the decoder must raise
    // instead of guessing.
    EXPECT_THROW(Unpack(SizeField(1) + std::string(1, '\xFF')), ElzhException);
}

TEST(LZHDecode, SizeZeroWritesNothing)
{
    EXPECT_EQ(Unpack(SizeField(0)), "");
    // A declared size of zero ends decoding before any bits are read, so the trailing bytes are
    // ignored.
    EXPECT_EQ(Unpack(SizeField(0) + "junk"), "");
}

struct RoundTripCase {
    const char* name;
    std::string plain;
};

class LZHRoundTrip : public testing::TestWithParam<RoundTripCase> {};

TEST_P(LZHRoundTrip, UnpacksToThePackersInput)
{
    const std::string& plain = GetParam().plain;
    std::string packed = Pack(plain);
    // Even empty input yields the size field, so the substr on the next line always has four bytes
    // to take.
    ASSERT_GE(packed.size(), 4u);
    EXPECT_EQ(packed.substr(0, 4), SizeField(static_cast<std::uint32_t>(plain.size())));
    std::string unpacked = Unpack(packed);
    // Comparing sizes first, and using EXPECT_TRUE on == below, keeps a failure from printing two
    // 300 KB strings.
    ASSERT_EQ(unpacked.size(), plain.size());
    EXPECT_TRUE(unpacked == plain);
}

// The lambda names each instance after its case, so a failure reports for example
// Inputs/LZHRoundTrip.UnpacksToThePackersInput/AllByteValues.
INSTANTIATE_TEST_SUITE_P(Inputs, LZHRoundTrip,
    testing::Values(RoundTripCase{"Empty", ""},
                    RoundTripCase{"OneByte", "Q"},
                    RoundTripCase{"TenThousandEqualBytes", std::string(10000, 'A')},
                    RoundTripCase{"AllByteValues", AllByteValues()},
                    RoundTripCase{"LeadingSpacesMatchThePrefilledWindow", std::string(200, ' ') + "title"},
                    RoundTripCase{"MixedThreeHundredKB", MixedData(300 * 1024)}),
    [](const testing::TestParamInfo<RoundTripCase>& info) { return std::string(info.param.name); });

TEST(LZHPack, EmptyInputIsTheSizeAlone) { EXPECT_EQ(Pack(""), SizeField(0)); }

TEST(LZHPack, RepeatsCompress)
{
    // A bound of 400 bytes is far below one byte per input byte, so the packer must be coding long
    // matches, not literals.
    EXPECT_LT(Pack(std::string(10000, 'A')).size(), 400u);
}

TEST(LZH, OneObjectRunsSeveralTimes)
{
    // One TLZH serves both runs, so any state left by the first pack or unpack would corrupt the
    // second.
    TLZH lzh;
    for (const std::string& plain : {MixedData(5000), std::string("second run")}) {
        TMemoryStream in, packed, out;
        Fill(in, plain);
        // Writing leaves the position at the end of the data, so the stream is rewound before
        // LZHPack reads it.
        in.SetPosition(0);
        lzh.InputStream = &in;
        lzh.OutputStream = &packed;
        // LZHPack leaves the input length in size, which the test checks and then hands to
        // LZHUnpack.
        long long size = 0;
        lzh.LZHPack(size, TGetBlockEvent(&lzh, &TLZH::GetBlockStream), TPutBlockEvent(&lzh, &TLZH::PutBlockStream));
        EXPECT_EQ(size, static_cast<long long>(plain.size()));
        // Rewound for the same reason as in: the packed bytes were just written.
        packed.SetPosition(0);
        lzh.InputStream = &packed;
        lzh.OutputStream = &out;
        lzh.LZHUnpack(size, TGetBlockEvent(&lzh, &TLZH::GetBlockStream), TPutBlockEvent(&lzh, &TLZH::PutBlockStream));
        EXPECT_TRUE(Bytes(out) == plain);
    }
}

TEST(LZHDecode, DeclaredSizeBelowTheDataCutsTheOutputThere)
{
    // 1000 equal bytes are a few long matches: 500 ends inside one.
    std::string packed = Pack(std::string(1000, 'x'));
    EXPECT_EQ(Unpack(WithSize(packed, 500)), std::string(500, 'x'));
    // A declared size of 1 must stop after the very first decoded byte, well inside the first
    // match.
    EXPECT_EQ(Unpack(WithSize(packed, 1)), "x");
}

struct RefusedCase {
    const char* name;
    std::string packed;
    bool beforeDecoding;  // refused by its size alone, nothing written
};

class LZHRefused : public testing::TestWithParam<RefusedCase> {};

TEST_P(LZHRefused, RaisesInsteadOfInventingBytes)
{
    TMemoryStream in, out;
    Fill(in, GetParam().packed);
    EXPECT_THROW(LZHDecompress(in, out), ElzhException);
    if (GetParam().beforeDecoding) {
        // A stream refused on its header alone must not have written even partial output.
        EXPECT_EQ(out.Size(), 0);
    }
}

std::string Truncated(const std::string& packed, std::size_t keep) { return packed.substr(0, keep); }

// Built once during static initialisation and shared by several refused cases, so the 20000-byte
// pack runs only once.
const std::string kMixedPacked = Pack(MixedData(20000));

// DeclaredMoreThanItsBitsHold asks for 21000 bytes from bits coding 20000, so it only fails
// partway through decoding and may leave partial output; hence beforeDecoding is false.
INSTANTIATE_TEST_SUITE_P(Streams, LZHRefused,
    testing::Values(RefusedCase{"NoSizeField", "", true},
                    RefusedCase{"ShortSizeField", std::string("\x05\x00", 2), true},
                    RefusedCase{"SizeWithoutBits", SizeField(1), true},
                    RefusedCase{"CutInHalf", Truncated(kMixedPacked, kMixedPacked.size() / 2), false},
                    RefusedCase{"LastByteMissing", Truncated(kMixedPacked, kMixedPacked.size() - 1), false},
                    RefusedCase{"DeclaredMoreThanItsBitsHold", WithSize(kMixedPacked, 21000), false},
                    RefusedCase{"DeclaredMoreThanAnyBitsCouldHold", WithSize(Pack("abc"), 1000), true},
                    // Enough bits that only the absolute limit stops it.
                    RefusedCase{"DeclaredMoreThanTheAbsoluteLimit",
                                SizeField(static_cast<std::uint32_t>(MaxUnpackedSize + 1)) +
                                    std::string(MaxUnpackedSize / 40, '\xAA'),
                                true},
                    RefusedCase{"DeclaredTheLargestSize", WithSize(kMixedPacked, 0xFFFFFFFFu), true}),
    [](const testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.name); });

}  // namespace
