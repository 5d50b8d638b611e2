// The byte ring between the caller and the port's worker threads.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "TamrikComm.h"

using TamrikComm::TCommQueue;

namespace {

// Each value names one action that RingDriver::Run takes on the queue; Count, Remain and Valid
// only check state and move no bytes.
enum class Op { In, Out, InOne, OutOne, InNull, OutNull, Count, Remain, Valid, Resize, DropQueued, DropAll, Clear };

struct Step {
    Op op;
    long n;
    // For In and Out this is the number of bytes moved; for InOne, OutOne and Valid, any nonzero
    // value means true. n is the byte count for transfers and the new size for Resize.
    long expect;  // result, count, remain or validity (1/0)
};

struct RingCase {
    const char* name;
    long size;
    std::vector<Step> steps;
};

// Bytes go in as a running sequence, so every byte taken out shows whether
// it is the one that should come next.
class RingDriver {
public:
    explicit RingDriver(long size) : queue(size) {}

    // SCOPED_TRACE tags every failure inside this step with its index in the case's list.
    void Run(const Step& step, int index)
    {
        SCOPED_TRACE(testing::Message() << "step " << index);
        switch (step.op) {
        case Op::In: {
            std::vector<char> data(step.n);
            for (long i = 0; i < step.n; ++i)
                data[i] = ByteAt(nextIn + i);
            // nextIn moves on only by what the ring accepted, so refused bytes get the same
            // positions when they are offered again.
            long put = queue.In(data.data(), step.n);
            EXPECT_EQ(put, step.expect);
            nextIn += put;
            break;
        }
        case Op::InOne: {
            char c = ByteAt(nextIn);
            bool put = queue.In(&c);
            EXPECT_EQ(put, step.expect != 0);
            nextIn += put;
            break;
        }
        case Op::Out: {
            // The spare byte keeps data() pointing at storage even when n is 0, so a zero-length
            // Out is never a null Out.
            std::vector<char> data(step.n + 1);
            long got = queue.Out(data.data(), step.n);
            EXPECT_EQ(got, step.expect);
            for (long i = 0; i < got; ++i)
                ASSERT_EQ(data[i], ByteAt(nextOut + i)) << "byte " << i;
            nextOut += got;
            break;
        }
        case Op::OutOne: {
            char c = 0;
            bool got = queue.Out(&c);
            EXPECT_EQ(got, step.expect != 0);
            if (got) {
                EXPECT_EQ(c, ByteAt(nextOut));
                ++nextOut;
            }
            break;
        }
        case Op::InNull:
            EXPECT_EQ(queue.In(nullptr, step.n), step.expect);
            break;
        case Op::OutNull:
            EXPECT_EQ(queue.Out(nullptr, step.n), step.expect);
            break;
        case Op::Count:
            EXPECT_EQ(queue.fGetCount(), step.expect);
            break;
        case Op::Remain:
            EXPECT_EQ(queue.fGetRemain(), step.expect);
            break;
        case Op::Valid:
            EXPECT_EQ(queue.fIsValid(), step.expect != 0);
            break;
        case Op::Resize:
            queue.fSetBufSize(step.n);
            // Resize, DropQueued, DropAll and Clear all leave the ring empty here, so the next
            // byte taken out must be the next one put in.
            nextOut = nextIn;
            break;
        case Op::DropQueued:
            queue.DropQueued();
            nextOut = nextIn;
            break;
        case Op::DropAll:
            queue.DropAll();
            nextOut = nextIn;
            break;
        case Op::Clear:
            queue.Clear();
            nextOut = nextIn;
            break;
        }
    }

    // Positions wrap modulo 251, so position 300 gives byte 49. A lost or doubled byte shifts
    // everything after it and shows up unless the shift is a multiple of 251.
    static char ByteAt(long long position) { return static_cast<char>(position % 251); }

    TCommQueue queue;
    long long nextIn = 0;
    long long nextOut = 0;
};

// In WrapPiecewise the ring of 10 holds 9. In 7 then Out 5 leaves 2; In 7 makes 9, so In 1 takes
// 0. Out 4 and OutOne take positions 5 to 9, and Out 100 gets the last 4. In
// ProducerDropKeepsLaterBytes, the 12 dropped bytes still hold space, so In 5 fits only 16-1-12=3.
const RingCase kRingCases[] = {
    {"EmptyRing", 8192, {{Op::Valid, 0, 1}, {Op::Count, 0, 0}, {Op::Remain, 0, 8191}, {Op::Out, 10, 0}}},
    {"CapacityKeepsOneByteFree", 8192,
     {{Op::In, 9000, 8191}, {Op::InOne, 0, 0}, {Op::Count, 0, 8191}, {Op::Remain, 0, 0}, {Op::Out, 9000, 8191}}},
    {"WrapAroundTheEnd", 8192,
     {{Op::In, 8000, 8000},
      {Op::Out, 8000, 8000},
      {Op::In, 300, 300},
      {Op::Count, 0, 300},
      {Op::Remain, 0, 7891},
      {Op::Out, 300, 300},
      {Op::Count, 0, 0}}},
    {"WrapPiecewise", 10,
     {{Op::In, 7, 7}, {Op::Out, 5, 5}, {Op::In, 7, 7}, {Op::Count, 0, 9}, {Op::In, 1, 0}, {Op::Out, 4, 4},
      {Op::OutOne, 0, 1}, {Op::Out, 100, 4}, {Op::OutOne, 0, 0}}},
    {"SingleBytes", 3, {{Op::InOne, 0, 1}, {Op::InOne, 0, 1}, {Op::InOne, 0, 0}, {Op::OutOne, 0, 1}, {Op::InOne, 0, 1},
                        {Op::OutOne, 0, 1}, {Op::OutOne, 0, 1}, {Op::OutOne, 0, 0}}},
    {"OneByteRingHoldsNothing", 1, {{Op::Valid, 0, 1}, {Op::In, 5, 0}, {Op::InOne, 0, 0}, {Op::Count, 0, 0}}},
    {"NullAndEmptyTransfers", 16,
     {{Op::In, 0, 0}, {Op::InNull, 5, 0}, {Op::In, 5, 5}, {Op::Out, 0, 0}, {Op::OutNull, 5, 0}, {Op::Count, 0, 5}}},
    {"NoStorage", 0,
     {{Op::Valid, 0, 0}, {Op::In, 5, 0}, {Op::InOne, 0, 0}, {Op::Out, 5, 0}, {Op::Count, 0, 0}, {Op::Remain, 0, 0}}},
    {"FreedThenResized", 64,
     {{Op::In, 20, 20}, {Op::Resize, 0, 0}, {Op::Valid, 0, 0}, {Op::In, 5, 0}, {Op::Out, 5, 0},
      {Op::Resize, 100, 0}, {Op::Valid, 0, 1}, {Op::Count, 0, 0}, {Op::In, 200, 99}, {Op::Out, 200, 99}}},
    {"ResizeEmpties", 16, {{Op::In, 10, 10}, {Op::Resize, 32, 0}, {Op::Count, 0, 0}, {Op::In, 40, 31}}},
    {"ClearKeepsStorage", 16, {{Op::In, 10, 10}, {Op::Clear, 0, 0}, {Op::Valid, 0, 1}, {Op::Count, 0, 0}, {Op::In, 20, 15}}},
    {"ConsumerDropsAll", 16, {{Op::In, 10, 10}, {Op::DropAll, 0, 0}, {Op::Count, 0, 0}, {Op::In, 4, 4}, {Op::Out, 9, 4}}},
    // A producer's drop leaves bytes queued after it alone, and the space of
    // the dropped bytes is free once the consumer has skipped them.
    {"ProducerDropKeepsLaterBytes", 16,
     {{Op::In, 12, 12}, {Op::DropQueued, 0, 0}, {Op::Count, 0, 0}, {Op::In, 5, 3}, {Op::Count, 0, 3},
      {Op::Out, 10, 3}, {Op::Remain, 0, 15}, {Op::In, 15, 15}}},
};

// One test runs per RingCase, named by its name field.
class RingTable : public testing::TestWithParam<RingCase> {};

}  // namespace

TEST_P(RingTable, Steps)
{
    // A fresh driver per case starts both positions at 0.
    RingDriver driver(GetParam().size);
    int index = 0;
    for (const Step& step : GetParam().steps)
        driver.Run(step, index++);
}

// The lambda's names must be valid gtest identifiers, which is why the case names use only
// letters.
INSTANTIATE_TEST_SUITE_P(TCommQueue, RingTable, testing::ValuesIn(kRingCases),
                         [](const testing::TestParamInfo<RingCase>& info) { return info.param.name; });

// One producer and one consumer through a ring much smaller than the data:
// every byte arrives once and in order.
TEST(TCommQueue, TwoThreadsThroughASmallRing)
{
    constexpr long long kTotal = 2'000'000;
    // The ring of 61 holds 60 bytes, so both threads wrap it and find it full or empty many
    // thousands of times.
    TCommQueue queue(61);
    std::thread producer([&queue] {
        char chunk[97];
        long long sent = 0;
        long step = 1;
        while (sent < kTotal) {
            long n = static_cast<long>(std::min<long long>(step, kTotal - sent));
            for (long i = 0; i < n; ++i)
                chunk[i] = RingDriver::ByteAt(sent + i);
            long put = queue.In(chunk, n);
            sent += put;
            // The producer cycles its chunk size through 1..97 and the consumer through 1..53, so
            // the chunk edges on the two sides keep shifting against each other.
            step = step % 97 + 1;
            // When the ring is full, yield lets the consumer run instead of spinning.
            if (put == 0)
                std::this_thread::yield();
        }
    });
    long long received = 0;
    long long wrong = 0;
    char chunk[53];
    long step = 1;
    while (received < kTotal) {
        long got = queue.Out(chunk, step);
        for (long i = 0; i < got; ++i)
            wrong += chunk[i] != RingDriver::ByteAt(received + i);
        received += got;
        step = step % 53 + 1;
        if (got == 0)
            std::this_thread::yield();
    }
    producer.join();
    EXPECT_EQ(wrong, 0);
    // Both sides stop at exactly kTotal, so nothing may remain queued.
    EXPECT_EQ(queue.fGetCount(), 0);
}

// A producer dropping while the consumer takes: the consumer only ever sees
// bytes in the order they were put, never a byte twice or a stale one.
TEST(TCommQueue, ProducerDropsWhileTheConsumerTakes)
{
    constexpr long long kTotal = 1'000'000;
    TCommQueue queue(61);
    std::atomic<bool> done{false};
    std::thread producer([&] {
        char chunk[40];
        long long sent = 0;
        int round = 0;
        while (sent < kTotal) {
            long n = static_cast<long>(std::min<long long>(40, kTotal - sent));
            for (long i = 0; i < n; ++i)
                chunk[i] = static_cast<char>(((sent + i) / 250) % 128);
            // A DropQueued every seventh round throws away what is still queued; sent counts
            // accepted bytes, dropped or not.
            sent += queue.In(chunk, n);
            if (++round % 7 == 0)
                queue.DropQueued();
        }
        done = true;
    });
    // Bytes carry the 250-byte block they belong to: blocks never go back.
    int lastBlock = 0;
    long long backwards = 0;
    long long taken = 0;
    char chunk[33];
    // The count is read after done, so bytes put before the producer finished are still drained.
    while (!done || queue.fGetCount() > 0) {
        long got = queue.Out(chunk, 33);
        for (long i = 0; i < got; ++i) {
            int block = chunk[i];
            // A fall of less than 64 counts as going backwards. The wrap from 127 to 0 is a fall
            // of 127, so it is not counted.
            if (block < lastBlock && lastBlock - block < 64)
                ++backwards;
            lastBlock = block;
        }
        taken += got;
    }
    producer.join();
    EXPECT_EQ(backwards, 0);
    // This checks that some bytes got through despite the drops, so an empty run cannot pass.
    EXPECT_GT(taken, 0);
}
