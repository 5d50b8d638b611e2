// LZH coding of skin packages: LZSS with adaptive Huffman coding (the
// LZHUF scheme: 4096-byte window, 60-byte look-ahead), driven through two
// block callbacks so that it reads from and writes to any stream. The
// framing helpers put the unpacked size in front of the bits as a 32-bit
// little-endian number.
//
// Threads: a TLZH object belongs to the thread that runs it; separate
// objects may run on separate threads.
#pragma once

#include <cstdint>
#include <memory>

#include "Classes.h"

// Raised when packed data cannot be decoded: a declared size out of range,
// or bits that end before the declared size is reached.
PLATFORM_EXCEPTION(ElzhException, Exception);

// Moves up to `requested` bytes into or out of `buffer`; `actual` receives
// how many were moved (0 on input means the end of the input).
using TGetBlockEvent = TClosure<void(void* buffer, std::uint16_t requested, std::uint16_t& actual)>;
using TPutBlockEvent = TClosure<void(const void* buffer, std::uint16_t requested, std::uint16_t& actual)>;

class TLZH : public TObject {
    PLATFORM_CLASS(TLZH, TObject)
public:
    TLZH();
    ~TLZH() override;
    TLZH(const TLZH&) = delete;
    TLZH& operator=(const TLZH&) = delete;

    // The streams the stream callbacks below use; set them before a run.
    TStream* InputStream = nullptr;
    TStream* OutputStream = nullptr;

    // Block callbacks over InputStream and OutputStream.
    void GetBlockStream(void* buffer, std::uint16_t requested, std::uint16_t& actual);
    void PutBlockStream(const void* buffer, std::uint16_t requested, std::uint16_t& actual);

    // Decodes until `size` bytes have been written; a size of 0 or less
    // writes nothing. Raises ElzhException when the input ends before that.
    // A match reaching past `size` is cut there.
    void LZHUnpack(long long size, TGetBlockEvent getBlock, TPutBlockEvent putBlock);
    // Encodes the whole input; `size` receives the number of input bytes.
    // Writes only the bits: the framing adds the size in front.
    void LZHPack(long long& size, TGetBlockEvent getBlock, TPutBlockEvent putBlock);

private:
    struct Tables;
    class RunTables;

    // Huffman model shared by both directions.
    void StartHuff();
    void Reconst();
    void Update(int c);

    // Decoder bit input.
    int GetBit();
    int GetByte();
    void FillBits();
    int DecodeChar();
    int DecodePosition();

    // Encoder.
    void InitTree();
    void InsertNode(int r);
    void DeleteNode(int p);
    void ReplaceNode(int p, int q);
    void PutBit(int bit);
    void FlushBits();
    void EncodeChar(int c);
    void EncodePosition(unsigned position);
    void EncodeEnd();
    int ReadInputByte();

    std::unique_ptr<Tables> t_;
    TGetBlockEvent getBlock_;
    TPutBlockEvent putBlock_;

    std::uint16_t getBuf_ = 0;
    std::uint8_t getLen_ = 0;
    // Bits of getBuf_ that came from the input, not from the zero fill.
    std::uint8_t realBits_ = 0;

    std::uint16_t putBuf_ = 0;
    std::uint8_t putLen_ = 0;
    int matchPosition_ = 0;
    int matchLength_ = 0;
};

// Largest unpacked size that the framing accepts: well above any skin
// package, well below what would exhaust memory.
constexpr long long MaxUnpackedSize = 64LL * 1024 * 1024;

// Reads `packed` from its start (32-bit unpacked size, then the bits) and
// writes the unpacked bytes to `output` from its start. Raises ElzhException
// when the declared size exceeds MaxUnpackedSize or what the packed bits
// could possibly hold, or when the bits end early.
void LZHDecompress(TStream& packed, TStream& output);
// Writes the size of `input` and then its packed bits to `packed`, both
// streams taken from their start.
void LZHCompress(TStream& input, TStream& packed);
