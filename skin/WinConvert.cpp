/*
 * Packs and unpacks data with LZ matching over a 4096-byte window, coding literals and match
 * lengths with an adaptive Huffman tree. LZHCompress writes a 4-byte little-endian size and then
 * the bit stream from LZHPack. LZHDecompress checks that size against a cap and against the packed
 * length, then LZHUnpack decodes exactly that many bytes. Both sides start the same model and call
 * Update after every symbol, so the coder's and decoder's trees stay identical. Bytes pass one at
 * a time through the get and put callbacks, and the large tables exist only for one run.
 */
#include "WinConvert.h"

#include <array>
#include <cstring>

namespace {

constexpr int N = 4096;                       // window size
constexpr int F = 60;                         // look-ahead size
constexpr int THRESHOLD = 2;                  // longest run coded as literals
constexpr int NIL = N;                        // empty tree link
// Literal codes 0 to 255 plus one code for each match length from 3 to 60 give 314 symbols.
constexpr int N_CHAR = 256 - THRESHOLD + F;   // literals and match lengths
// A full binary tree over 314 leaves has 627 nodes, and the root sits at the last index, 626.
constexpr int T = N_CHAR * 2 - 1;             // Huffman tree nodes
constexpr int R = T - 1;                      // root position
// When the root's total reaches this value, Reconst runs and halves the counts so they stay within
// 16 bits.
constexpr unsigned MAX_FREQ = 0x8000;         // root frequency that forces a rebuild

// Codes of the upper six bits of a match position: (code, length) pairs.
constexpr std::array<std::uint8_t, 64> p_len = {
    0x03, 0x04, 0x04, 0x04, 0x05, 0x05, 0x05, 0x05, 0x05, 0x05, 0x05, 0x05, 0x06, 0x06, 0x06, 0x06,
    0x06, 0x06, 0x06, 0x06, 0x06, 0x06, 0x06, 0x06, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07,
    0x07, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07,
    0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08,
};

constexpr std::array<std::uint8_t, 64> p_code = {
    0x00, 0x20, 0x30, 0x40, 0x50, 0x58, 0x60, 0x68, 0x70, 0x78, 0x80, 0x88, 0x90, 0x94, 0x98, 0x9C,
    0xA0, 0xA4, 0xA8, 0xAC, 0xB0, 0xB4, 0xB8, 0xBC, 0xC0, 0xC2, 0xC4, 0xC6, 0xC8, 0xCA, 0xCC, 0xCE,
    0xD0, 0xD2, 0xD4, 0xD6, 0xD8, 0xDA, 0xDC, 0xDE, 0xE0, 0xE2, 0xE4, 0xE6, 0xE8, 0xEA, 0xEC, 0xEE,
    0xF0, 0xF1, 0xF2, 0xF3, 0xF4, 0xF5, 0xF6, 0xF7, 0xF8, 0xF9, 0xFA, 0xFB, 0xFC, 0xFD, 0xFE, 0xFF,
};

// The decoder's tables look the same codes up by the next 8 bits of input:
// every byte that starts with code j (of p_len[j] bits) maps to j.
struct DecodeTables {
    std::array<std::uint8_t, 256> code{};
    std::array<std::uint8_t, 256> len{};
};

constexpr DecodeTables MakeDecodeTables()
{
    DecodeTables d;
    // A code of L bits leaves 8 - L bits free, so it covers 256 >> L byte values; for example, a
    // 4-bit code covers 16.
    for (int j = 0; j < 64; ++j)
        for (int b = p_code[j]; b < p_code[j] + (256 >> p_len[j]); ++b) {
            d.code[b] = static_cast<std::uint8_t>(j);
            d.len[b] = p_len[j];
        }
    return d;
}

constexpr DecodeTables kDecode = MakeDecodeTables();
static_assert(kDecode.code[0x1F] == 0 && kDecode.len[0x20] == 4 && kDecode.code[0xFF] == 63 && kDecode.len[0xEF] == 7);

// One packed bit holds at most this many unpacked bytes: a match of F bytes
// costs at least one bit of length code and nine of position.
constexpr long long MaxBytesPerPackedByte = F * 8 / 10;

}  // namespace

PLATFORM_CLASS_INFO(TLZH, TObject)

struct TLZH::Tables {
    // The window plus a copy of its first F - 1 bytes, so a comparison of F bytes that starts near
    // the end needs no wrap.
    unsigned char textBuf[N + F - 1];
    // Index N is NIL, so a link to NIL still lands in a real slot.
    std::uint16_t lson[N + 1];
    std::uint16_t dad[N + 1];
    // Slots N + 1 to N + 256 are the tree roots, one for each first byte of a string.
    std::uint16_t rson[N + 257];
    // freq[T] holds the sentinel 0xFFFF, which stops Update's upward scan.
    std::uint16_t freq[T + 1];
    // Entries 0 to T - 1 give the parent of each tree node; entries from T on give the node index
    // of each symbol's leaf.
    std::uint16_t prnt[T + N_CHAR];
    // A value below T is the first of two children at adjacent indexes; a value of T or above
    // marks a leaf whose symbol is the value minus T.
    std::uint16_t son[T];
};

// The tables live only for one run, so that a TLZH can run again.
class TLZH::RunTables {
public:
    // The destructor resets the slot even when a run throws, so the tables are freed after a
    // truncated input too.
    explicit RunTables(std::unique_ptr<Tables>& slot) : slot_(slot) { slot_ = std::make_unique<Tables>(); }
    ~RunTables() { slot_.reset(); }
    RunTables(const RunTables&) = delete;
    RunTables& operator=(const RunTables&) = delete;

private:
    std::unique_ptr<Tables>& slot_;
};

TLZH::TLZH() = default;
TLZH::~TLZH() = default;

void TLZH::GetBlockStream(void* buffer, std::uint16_t requested, std::uint16_t& actual)
{
    // At the stream's end, actual becomes 0 and nothing is read; the bit reader takes this as the
    // end of real input.
    actual = requested;
    long long left = InputStream->Size() - InputStream->Position();
    if (left < actual)
        actual = static_cast<std::uint16_t>(left > 0 ? left : 0);
    InputStream->ReadBuffer(buffer, actual);
}

void TLZH::PutBlockStream(const void* buffer, std::uint16_t requested, std::uint16_t& actual)
{
    actual = requested;
    OutputStream->WriteBuffer(buffer, actual);
}

// ---- Huffman model ----------------------------------------------------------

void TLZH::StartHuff()
{
    Tables& t = *t_;
    for (int i = 0; i < N_CHAR; ++i) {
        t.freq[i] = 1;
        t.son[i] = static_cast<std::uint16_t>(i + T);
        t.prnt[i + T] = static_cast<std::uint16_t>(i);
    }
    // Inner nodes are built from adjacent pairs, so counts never decrease along the array, and the
    // last node, at R, is the root.
    for (int i = 0, j = N_CHAR; j <= R; i += 2, ++j) {
        t.freq[j] = static_cast<std::uint16_t>(t.freq[i] + t.freq[i + 1]);
        t.son[j] = static_cast<std::uint16_t>(i);
        t.prnt[i] = t.prnt[i + 1] = static_cast<std::uint16_t>(j);
    }
    t.freq[T] = 0xFFFF;
    // prnt[R] is 0, so Update's walk ends after the root.
    t.prnt[R] = 0;
}

void TLZH::Reconst()
{
    Tables& t = *t_;
    // Leaves to the front, their frequencies halved (rounded up).
    int j = 0;
    for (int i = 0; i < T; ++i)
        if (t.son[i] >= T) {
            // For example, a count of 3 becomes 2 and a count of 1 stays 1, so no leaf drops to 0.
            t.freq[j] = static_cast<std::uint16_t>((t.freq[i] + 1) / 2);
            t.son[j] = t.son[i];
            ++j;
        }
    // Join pairs into inner nodes, each inserted where its frequency keeps
    // the table sorted.
    for (int i = 0, jn = N_CHAR; jn < T; i += 2, ++jn) {
        unsigned f = static_cast<unsigned>(t.freq[i]) + t.freq[i + 1];
        t.freq[jn] = static_cast<std::uint16_t>(f);
        int k = jn - 1;
        // k ends just after the last count not above f, so a new node goes after any node of equal
        // count.
        while (f < t.freq[k])
            --k;
        ++k;
        std::size_t moved = static_cast<std::size_t>(jn - k) * sizeof(std::uint16_t);
        std::memmove(&t.freq[k + 1], &t.freq[k], moved);
        t.freq[k] = static_cast<std::uint16_t>(f);
        std::memmove(&t.son[k + 1], &t.son[k], moved);
        t.son[k] = static_cast<std::uint16_t>(i);
    }
    // Parents are rebuilt from son, because the moves above left prnt out of date.
    for (int i = 0; i < T; ++i) {
        int k = t.son[i];
        if (k >= T)
            t.prnt[k] = static_cast<std::uint16_t>(i);
        else
            t.prnt[k] = t.prnt[k + 1] = static_cast<std::uint16_t>(i);
    }
}

void TLZH::Update(int c)
{
    Tables& t = *t_;
    // The check runs before c is counted, and both coder and decoder reach it at the same symbol,
    // so they rebuild together.
    if (t.freq[R] == MAX_FREQ)
        Reconst();
    c = t.prnt[c + T];
    do {
        unsigned k = ++t.freq[c];
        // Keep the sibling property: move the node past those it now outweighs.
        int l = c + 1;
        if (k > t.freq[l]) {
            // The sentinel at freq[T] ends this scan, and l then names the last node whose count
            // is still below k.
            while (k > t.freq[++l]) {
            }
            --l;
            t.freq[c] = t.freq[l];
            t.freq[l] = static_cast<std::uint16_t>(k);

            // Swapping positions c and l moves whole subtrees, so the parent links of both nodes'
            // children are redirected; a leaf has one prnt entry, an inner node two.
            int i = t.son[c];
            t.prnt[i] = static_cast<std::uint16_t>(l);
            if (i < T)
                t.prnt[i + 1] = static_cast<std::uint16_t>(l);

            int j = t.son[l];
            t.son[l] = static_cast<std::uint16_t>(i);
            t.prnt[j] = static_cast<std::uint16_t>(c);
            if (j < T)
                t.prnt[j + 1] = static_cast<std::uint16_t>(c);
            t.son[c] = static_cast<std::uint16_t>(j);
            c = l;
        }
        c = t.prnt[c];
    } while (c != 0);
}

// ---- decoding -----------------------------------------------------------------

void TLZH::FillBits()
{
    // Keeps at least nine bits buffered, so GetByte can always take eight.
    while (getLen_ <= 8) {
        std::uint8_t byte = 0;
        std::uint16_t actual = 0;
        getBlock_(&byte, 1, actual);
        // Real bits always sit above the zero fill: once the input has
        // ended, nothing real can follow.
        if (actual == 1 && realBits_ == getLen_)
            realBits_ = static_cast<std::uint8_t>(realBits_ + 8);
        else
            byte = 0;
        // New bits land just below the buffered ones; with 3 bits held, the byte is shifted up by
        // 5 into bits 12 to 5.
        getBuf_ = static_cast<std::uint16_t>(getBuf_ | (byte << (8 - getLen_)));
        getLen_ = static_cast<std::uint8_t>(getLen_ + 8);
    }
}

int TLZH::GetBit()
{
    FillBits();
    // Only counted real bits may be consumed, so a truncated input raises an exception and zero
    // fill is never decoded without end.
    if (realBits_ == 0)
        throw ElzhException("The packed data ends before its declared size");
    int bit = getBuf_ >> 15;
    getBuf_ = static_cast<std::uint16_t>(getBuf_ << 1);
    --getLen_;
    --realBits_;
    return bit;
}

int TLZH::GetByte()
{
    FillBits();
    if (realBits_ < 8)
        throw ElzhException("The packed data ends before its declared size");
    int byte = getBuf_ >> 8;
    getBuf_ = static_cast<std::uint16_t>(getBuf_ << 8);
    getLen_ = static_cast<std::uint8_t>(getLen_ - 8);
    realBits_ = static_cast<std::uint8_t>(realBits_ - 8);
    return byte;
}

int TLZH::DecodeChar()
{
    const Tables& t = *t_;
    // An inner node's two children sit at son[c] and son[c] + 1, so each bit picks the branch.
    int c = t.son[R];
    while (c < T)
        c = t.son[c + GetBit()];
    c -= T;
    // The decoder updates the model exactly as EncodeChar does, which keeps the two trees
    // identical.
    Update(c);
    return c;
}

int TLZH::DecodePosition()
{
    // The first byte holds the code for the upper bits and the start of the low six bits; the
    // tables give both the upper value and the code's length.
    int i = GetByte();
    int upper = kDecode.code[i] << 6;
    // A code of L bits leaves 8 - L position bits in the byte, so L - 2 more bits complete six; a
    // 4-bit code reads two more.
    for (int j = kDecode.len[i] - 2; j > 0; --j)
        i = (i << 1) + GetBit();
    return upper | (i & 0x3F);
}

void TLZH::LZHUnpack(long long size, TGetBlockEvent getBlock, TPutBlockEvent putBlock)
{
    if (size <= 0)
        return;
    RunTables run(t_);
    getBlock_ = getBlock;
    putBlock_ = putBlock;
    getBuf_ = 0;
    getLen_ = 0;
    realBits_ = 0;
    StartHuff();
    unsigned char* text = t_->textBuf;
    // The window starts as the encoder's does, so a match that reaches before the first byte
    // copies spaces.
    std::memset(text, ' ', N - F);

    int r = N - F;
    long long count = 0;
    auto emit = [&](int c) {
        unsigned char byte = static_cast<unsigned char>(c);
        std::uint16_t actual = 0;
        putBlock_(&byte, 1, actual);
        text[r] = byte;
        r = (r + 1) & (N - 1);
        ++count;
    };
    while (count < size) {
        int c = DecodeChar();
        if (c < 256) {
            emit(c);
        } else {
            // A position p means p + 1 bytes back; with r at 100 and p at 9, copying starts at 90.
            int from = (r - DecodePosition() - 1) & (N - 1);
            // Match codes start at 256, which means length 3.
            int length = c - 255 + THRESHOLD;
            // Copying one byte at a time lets a match overlap the bytes it is writing, and the
            // count check cuts off a match that runs past the declared size.
            for (int k = 0; k < length && count < size; ++k)
                emit(text[(from + k) & (N - 1)]);
        }
    }
}

// ---- encoding -----------------------------------------------------------------

void TLZH::InitTree()
{
    Tables& t = *t_;
    // Every root starts empty, and a dad of NIL marks a position that is in no tree, which
    // DeleteNode then skips.
    for (int i = N + 1; i <= N + 256; ++i)
        t.rson[i] = NIL;
    for (int i = 0; i < N; ++i)
        t.dad[i] = NIL;
}

void TLZH::InsertNode(int r)
{
    Tables& t = *t_;
    const unsigned char* key = &t.textBuf[r];
    // Starting at 1 sends the first step right from the root that key[0] chose.
    int cmp = 1;
    int p = N + 1 + key[0];
    t.rson[r] = t.lson[r] = NIL;
    matchLength_ = 0;
    for (;;) {
        if (cmp >= 0) {
            if (t.rson[p] != NIL) {
                p = t.rson[p];
            } else {
                t.rson[p] = static_cast<std::uint16_t>(r);
                t.dad[r] = static_cast<std::uint16_t>(p);
                return;
            }
        } else {
            if (t.lson[p] != NIL) {
                p = t.lson[p];
            } else {
                t.lson[p] = static_cast<std::uint16_t>(r);
                t.dad[r] = static_cast<std::uint16_t>(p);
                return;
            }
        }
        int i = 1;
        // Byte 0 already matched through the choice of root, so comparison starts at byte 1; cmp
        // keeps the sign that picks the next branch.
        for (; i < F; ++i)
            if ((cmp = key[i] - t.textBuf[p + i]) != 0)
                break;
        if (i > THRESHOLD) {
            // This is the distance-minus-one form the decoder undoes: p at 90 and r at 100 give 9.
            int position = ((r - p) & (N - 1)) - 1;
            if (i > matchLength_) {
                matchPosition_ = position;
                if ((matchLength_ = i) >= F)
                    break;
            } else if (i == matchLength_ && position < matchPosition_) {
                // On an equal length, the smaller position, the nearer copy, is kept.
                matchPosition_ = position;
            }
        }
    }
    // A full-length match: r takes p's place in the tree.
    t.lson[r] = t.lson[p];
    t.rson[r] = t.rson[p];
    t.dad[t.lson[p]] = static_cast<std::uint16_t>(r);
    t.dad[t.rson[p]] = static_cast<std::uint16_t>(r);
    ReplaceNode(p, r);
}

void TLZH::ReplaceNode(int p, int q)
{
    Tables& t = *t_;
    // q takes over p's parent and p's slot in it, and p leaves the tree.
    t.dad[q] = t.dad[p];
    if (t.rson[t.dad[p]] == p)
        t.rson[t.dad[p]] = static_cast<std::uint16_t>(q);
    else
        t.lson[t.dad[p]] = static_cast<std::uint16_t>(q);
    t.dad[p] = NIL;
}

void TLZH::DeleteNode(int p)
{
    Tables& t = *t_;
    if (t.dad[p] == NIL)
        return;
    int q;
    if (t.rson[p] == NIL) {
        q = t.lson[p];
    } else if (t.lson[p] == NIL) {
        q = t.rson[p];
    } else {
        // With two children, p's predecessor, the rightmost node of the left subtree, replaces p;
        // it is first unlinked when it is not p's direct left child.
        q = t.lson[p];
        if (t.rson[q] != NIL) {
            do {
                q = t.rson[q];
            } while (t.rson[q] != NIL);
            t.rson[t.dad[q]] = t.lson[q];
            t.dad[t.lson[q]] = t.dad[q];
            t.lson[q] = t.lson[p];
            t.dad[t.lson[p]] = static_cast<std::uint16_t>(q);
        }
        t.rson[q] = t.rson[p];
        t.dad[t.rson[p]] = static_cast<std::uint16_t>(q);
    }
    ReplaceNode(p, q);
}

void TLZH::PutBit(int bit)
{
    // Bits fill putBuf_ from the top, so the first bit sent becomes the output byte's highest bit.
    if (bit)
        putBuf_ = static_cast<std::uint16_t>(putBuf_ | (0x8000u >> putLen_));
    if (++putLen_ == 8)
        FlushBits();
}

void TLZH::FlushBits()
{
    unsigned char byte = static_cast<unsigned char>(putBuf_ >> 8);
    std::uint16_t actual = 0;
    putBlock_(&byte, 1, actual);
    putBuf_ = 0;
    putLen_ = 0;
}

void TLZH::EncodeChar(int c)
{
    const Tables& t = *t_;
    // The path is collected leaf first and sent root first. It is kept
    // whole, not in a 16-bit word: a skewed tree can be deeper than 16.
    std::array<std::uint8_t, T> path;
    int depth = 0;
    int k = t.prnt[c + T];
    do {
        // Children occupy an even index and the one after it, so the low bit of a node's index is
        // the branch taken from its parent.
        path[depth++] = static_cast<std::uint8_t>(k & 1);
        k = t.prnt[k];
    } while (k != R);
    while (depth > 0)
        PutBit(path[--depth]);
    Update(c);
}

void TLZH::EncodePosition(unsigned position)
{
    unsigned upper = position >> 6;
    // position is below 4096, so upper is below 64 and indexes the tables; its code is sent from
    // its high bit down.
    for (int b = 0; b < p_len[upper]; ++b)
        PutBit((p_code[upper] >> (7 - b)) & 1);
    for (int b = 5; b >= 0; --b)
        PutBit((position >> b) & 1);
}

void TLZH::EncodeEnd()
{
    // The last partial byte, padded with zero bits.
    if (putLen_ > 0)
        FlushBits();
}

int TLZH::ReadInputByte()
{
    unsigned char byte = 0;
    std::uint16_t actual = 0;
    getBlock_(&byte, 1, actual);
    // -1 marks the end of input, since no byte value can equal it.
    return actual == 1 ? byte : -1;
}

void TLZH::LZHPack(long long& size, TGetBlockEvent getBlock, TPutBlockEvent putBlock)
{
    RunTables run(t_);
    getBlock_ = getBlock;
    putBlock_ = putBlock;
    putBuf_ = 0;
    putLen_ = 0;
    matchPosition_ = 0;
    matchLength_ = 0;
    StartHuff();
    InitTree();
    unsigned char* text = t_->textBuf;

    int s = 0;
    // s is the oldest window position, removed as the window slides; r is where the next string to
    // code starts.
    int r = N - F;
    std::memset(text, ' ', static_cast<std::size_t>(r));
    int len = 0;
    for (int c; len < F && (c = ReadInputByte()) >= 0; ++len)
        text[r + len] = static_cast<unsigned char>(c);
    long long textSize = len;
    // Empty input writes no bits at all; only the caller's size header comes before.
    if (len == 0) {
        size = 0;
        return;
    }
    // The F strings just before r, all spaces, are inserted so that the opening bytes can match
    // the prefilled window.
    for (int i = 1; i <= F; ++i)
        InsertNode(r - i);
    // Inserting r also finds its longest match and leaves it in matchLength_ and matchPosition_.
    InsertNode(r);
    do {
        // Near the end, fewer than matchLength_ bytes may remain, so the match is cut to what is
        // left.
        if (matchLength_ > len)
            matchLength_ = len;
        // Matches of two bytes or fewer are sent as one literal, and the slide below then advances
        // one byte.
        if (matchLength_ <= THRESHOLD) {
            matchLength_ = 1;
            EncodeChar(text[r]);
        } else {
            // Length 3 gives code 256, which the decoder maps back to 3.
            EncodeChar(255 - THRESHOLD + matchLength_);
            EncodePosition(static_cast<unsigned>(matchPosition_));
        }
        int lastMatchLength = matchLength_;
        int i = 0;
        // Each byte consumed is replaced by a new input byte: the oldest string leaves the tree,
        // and the string now at r enters it, which also sets the next match.
        for (int c; i < lastMatchLength && (c = ReadInputByte()) >= 0; ++i) {
            DeleteNode(s);
            text[s] = static_cast<unsigned char>(c);
            // The copy past the window's end lets a match compare without wrapping.
            if (s < F - 1)
                text[s + N] = static_cast<unsigned char>(c);
            s = (s + 1) & (N - 1);
            r = (r + 1) & (N - 1);
            InsertNode(r);
        }
        // textSize counts the input bytes read, and LZHPack hands it back through size.
        textSize += i;
        // Once the input runs out, the window still slides and the look-ahead shrinks; strings are
        // inserted only while bytes remain to code.
        while (i++ < lastMatchLength) {
            DeleteNode(s);
            s = (s + 1) & (N - 1);
            r = (r + 1) & (N - 1);
            if (--len)
                InsertNode(r);
        }
    } while (len > 0);
    EncodeEnd();
    size = textSize;
}

// ---- framing ------------------------------------------------------------------

void LZHDecompress(TStream& packed, TStream& output)
{
    // Both streams are rewound, so the output is written from its start.
    packed.SetPosition(0);
    output.SetPosition(0);
    unsigned char head[4];
    if (packed.Read(head, 4) != 4)
        throw ElzhException("The packed data is too short to hold its size");
    // The size is little-endian and unsigned, so it lies between 0 and 4294967295.
    long long size = static_cast<long long>(head[0]) | (static_cast<long long>(head[1]) << 8) |
                     (static_cast<long long>(head[2]) << 16) | (static_cast<long long>(head[3]) << 24);
    long long packedBytes = packed.Size() - 4;
    // Both limits are checked before any table is allocated or any byte is decoded.
    if (size > MaxUnpackedSize)
        throw ElzhException(Format("The packed data declares %lld bytes, more than the %lld allowed", size, MaxUnpackedSize));
    if (size > packedBytes * MaxBytesPerPackedByte)
        throw ElzhException(Format("The packed data declares %lld bytes, more than %lld packed bytes can hold", size, packedBytes));
    TLZH lzh;
    lzh.InputStream = &packed;
    lzh.OutputStream = &output;
    // LZHUnpack returns at once for a declared size of 0.
    lzh.LZHUnpack(size, TGetBlockEvent(&lzh, &TLZH::GetBlockStream), TPutBlockEvent(&lzh, &TLZH::PutBlockStream));
}

void LZHCompress(TStream& input, TStream& packed)
{
    input.SetPosition(0);
    packed.SetPosition(0);
    long long size = input.Size();
    if (size > MaxUnpackedSize)
        throw ElzhException(Format("%lld bytes are more than the %lld that can be unpacked again", size, MaxUnpackedSize));
    // The size is stored little-endian in four bytes, the form LZHDecompress reads back.
    unsigned char head[4] = {
        static_cast<unsigned char>(size), static_cast<unsigned char>(size >> 8),
        static_cast<unsigned char>(size >> 16), static_cast<unsigned char>(size >> 24)};
    packed.WriteBuffer(head, 4);
    TLZH lzh;
    lzh.InputStream = &input;
    lzh.OutputStream = &packed;
    // LZHPack writes the bit stream after the header and reads the input to its end.
    lzh.LZHPack(size, TGetBlockEvent(&lzh, &TLZH::GetBlockStream), TPutBlockEvent(&lzh, &TLZH::PutBlockStream));
}
