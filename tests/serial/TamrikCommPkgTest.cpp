// The package layer: the frame codec, the slot queues, and the layer on a
// port object whose rings the test fills and empties itself (the port stays
// closed, its read thread is played by calling CommNotify).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "SerialPair.h"
#include "TamrikCommPkg.h"

using namespace TamrikComm;

namespace {

using Bytes = std::vector<unsigned char>;

Bytes Encode(const Bytes& data, bool doubleMarks)
{
    Bytes out(2 * data.size() + 4);
    out.resize(EncodeFrame(data.data(), data.size(), TFrameMarks{}, doubleMarks, out.data()));
    return out;
}

std::vector<Bytes> Decode(const Bytes& wire, std::uint32_t maxSize = 4096)
{
    std::vector<Bytes> packages;
    TFrameDecoder decoder(maxSize);
    decoder.Feed(wire.data(), wire.size(), TFrameMarks{},
                 [&](const unsigned char* data, std::uint32_t size) { packages.emplace_back(data, data + size); });
    return packages;
}

Bytes Pattern(size_t n, unsigned seed = 0)
{
    Bytes b(n);
    for (size_t i = 0; i < n; ++i)
        b[i] = static_cast<unsigned char>((i * 13 + seed) % 251);
    return b;
}

bool WaitUntil(const std::function<bool()>& done, DWORD timeoutMs)
{
    DWORD start = GetTickCount();
    while (!done()) {
        if (GetTickCount() - start > timeoutMs)
            return false;
        Sleep(2);
    }
    return true;
}

// Counts OnPackage calls from any thread.
class PackageListener : public TObject {
public:
    void OnPackage(TObject*, int type)
    {
        std::lock_guard<std::mutex> lock(mutex);
        types.push_back(type);
    }
    int Count(int bit)
    {
        std::lock_guard<std::mutex> lock(mutex);
        int n = 0;
        for (int t : types)
            n += (t & bit) != 0;
        return n;
    }
    std::mutex mutex;
    std::vector<int> types;
};

// A layer on a closed port: bytes "arrive" when the test puts them into the
// port's read ring and announces them as the read thread would.
class LayerOnPort : public testing::Test {
protected:
    void SetUp() override { layer.OnPackage = TCommNotifyEvent(&listener, &PackageListener::OnPackage); }

    void Arrive(const Bytes& bytes)
    {
        ASSERT_EQ(port.fGetInQueue().In(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size())),
                  static_cast<long>(bytes.size()));
        port.CommNotify(EV_RXCHAR);
    }

    Bytes TakeWire()
    {
        Bytes wire(16384);
        wire.resize(port.fGetOutQueue().Out(reinterpret_cast<char*>(wire.data()), static_cast<long>(wire.size())));
        return wire;
    }

    Bytes ReadOne()
    {
        Bytes b(layer.fGetPkgSz());
        b.resize(layer.ReadPackage(b.data(), static_cast<unsigned long>(b.size())));
        return b;
    }

    TTamrikComm port;
    TCommPackage layer{&port};
    PackageListener listener;
};

}  // namespace

TEST(FrameCodec, EncodesWithEscapesAndMarks)
{
    const struct {
        const char* name;
        Bytes data;
        bool doubleMarks;
        Bytes wire;
    } cases[] = {
        {"marks escaped", {0xEB, 0x01, 0xEE}, false, {0xEB, 0xEC, 0xEB, 0x01, 0xEC, 0xEE, 0xEE}},
        {"doubled marks", {0xEB, 0x01, 0xEE}, true, {0xEB, 0xEB, 0xEC, 0xEB, 0x01, 0xEC, 0xEE, 0xEE, 0xEE}},
        {"escape byte escaped", {0xEC}, false, {0xEB, 0xEC, 0xEC, 0xEE}},
        {"empty package", {}, false, {0xEB, 0xEE}},
        {"plain bytes", {0x41, 0x00, 0xFF}, false, {0xEB, 0x41, 0x00, 0xFF, 0xEE}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Encode(c.data, c.doubleMarks), c.wire);
    }
}

TEST(FrameCodec, DecodesFramesFromTheWire)
{
    const struct {
        const char* name;
        Bytes wire;
        std::vector<Bytes> packages;
    } cases[] = {
        {"escaped marks", {0xEB, 0xEC, 0xEB, 0x01, 0xEC, 0xEE, 0xEE}, {{0xEB, 0x01, 0xEE}}},
        {"doubled marks", {0xEB, 0xEB, 0xEC, 0xEB, 0x01, 0xEC, 0xEE, 0xEE, 0xEE}, {{0xEB, 0x01, 0xEE}}},
        {"noise before the head", {0x01, 0xEE, 0x02, 0xEB, 0x05, 0xEE}, {{0x05}}},
        {"escaped head outside a frame", {0xEC, 0xEB, 0x07, 0xEE, 0xEB, 0x08, 0xEE}, {{0x08}}},
        {"escaped escape then head outside", {0xEC, 0xEC, 0xEB, 0x09, 0xEE}, {{0x09}}},
        {"empty frame", {0xEB, 0xEE}, {{}}},
        {"head inside a frame restarts it", {0xEB, 0x01, 0x02, 0xEB, 0x03, 0xEE}, {{0x03}}},
        {"two frames", {0xEB, 0x01, 0xEE, 0xEB, 0x02, 0xEE}, {{0x01}, {0x02}}},
        {"unfinished frame", {0xEB, 0x01, 0x02}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Decode(c.wire), c.packages);
    }
}

TEST(FrameCodec, OverlongFrameIsCutAndStillEndsAtItsTail)
{
    Bytes wire = {0xEB};
    for (int i = 0; i < 10; ++i)
        wire.push_back(static_cast<unsigned char>(i));
    wire.insert(wire.end(), {0xEE, 0xEB, 0x55, 0xEE});
    std::vector<Bytes> expected = {{0, 1, 2, 3}, {0x55}};
    EXPECT_EQ(Decode(wire, 4), expected);
}

TEST(FrameCodec, EveryByteValueSurvivesARoundTripFedByteByByte)
{
    Bytes data(256);
    for (int i = 0; i < 256; ++i)
        data[i] = static_cast<unsigned char>(i);
    for (bool doubleMarks : {false, true}) {
        Bytes wire = Encode(data, doubleMarks);
        EXPECT_LE(wire.size(), 2 * data.size() + 4);
        std::vector<Bytes> packages;
        TFrameDecoder decoder(4096);
        for (unsigned char b : wire)
            decoder.Feed(&b, 1, TFrameMarks{}, [&](const unsigned char* p, std::uint32_t n) { packages.emplace_back(p, p + n); });
        ASSERT_EQ(packages.size(), 1u);
        EXPECT_EQ(packages[0], data);
    }
}

TEST(TCommPackageQueue, KeepsOneSlotFreeAndCopiesWholeSlots)
{
    TCommPackageQueue queue(16, 4100);
    ASSERT_TRUE(queue.fIsValid());
    EXPECT_EQ(queue.fGetRemain(), 15u);
    Bytes slot(4100);
    for (unsigned i = 0; i < 15; ++i) {
        Bytes data = Pattern(i + 1, i);
        ASSERT_TRUE(queue.In(data.data(), static_cast<std::uint32_t>(data.size())));
    }
    EXPECT_FALSE(queue.In(slot.data()));
    EXPECT_EQ(queue.fGetCount(), 15u);
    ASSERT_TRUE(queue.Read(slot.data(), 3));
    EXPECT_EQ(reinterpret_cast<TCommPackageHead*>(slot.data())->size, 4u);
    EXPECT_FALSE(queue.Read(slot.data(), 15));
    ASSERT_TRUE(queue.Out(slot.data()));
    EXPECT_EQ(reinterpret_cast<TCommPackageHead*>(slot.data())->size, 1u);
    EXPECT_EQ(queue.fGetCount(), 14u);
    EXPECT_FALSE(queue.In(slot.data(), 4097)) << "more than a slot holds";
}

TEST(TCommPackageQueue, SizesHaveFloorsAndImpossibleSizesLeaveItInvalid)
{
    TCommPackageQueue queue(0, 1);
    EXPECT_EQ(queue.fGetQSize(), 2u);
    EXPECT_EQ(queue.fGetSlotSize(), 32u);
    EXPECT_EQ(queue.fGetRemain(), 1u);

    // 65536 slots of almost 4 GiB: the product needs 64 bits and no
    // allocator has it.
    queue.SetQueue(65536, 0xFFFFFFF0u);
    EXPECT_FALSE(queue.fIsValid());
    Bytes slot(64);
    EXPECT_FALSE(queue.In(slot.data()));
    EXPECT_FALSE(queue.Out(slot.data()));
    EXPECT_EQ(queue.Peek(), nullptr);

    queue.SetQueue(4, 64);
    EXPECT_TRUE(queue.fIsValid());
    queue.fRemoveQueue();
    EXPECT_FALSE(queue.fIsValid());
}

TEST_F(LayerOnPort, InactiveLayerTakesAndGivesNothing)
{
    Bytes data = Pattern(10);
    EXPECT_EQ(layer.WritePackage(data.data(), 10), 0u);
    Arrive({0xEB, 0x01, 0xEE});
    Bytes buffer(100);
    EXPECT_EQ(layer.ReadPackage(buffer.data(), 100), 0u);
    EXPECT_EQ(layer.fGetWriteQueue().fGetCount(), 0u);
    EXPECT_EQ(port.fGetOutQueue().fGetCount(), 0);
}

TEST_F(LayerOnPort, HeadTailPackagesGoOutFramedAndComeInWhole)
{
    layer.fSetPkgType(cptFrameHeadTail);
    layer.fSetActive(true);
    Bytes data = {0xEB, 0x01, 0xEE};
    EXPECT_EQ(layer.WritePackage(data.data(), 3), 3u);
    EXPECT_EQ(TakeWire(), (Bytes{0xEB, 0xEC, 0xEB, 0x01, 0xEC, 0xEE, 0xEE}));

    layer.fSetDblFrameMark(true);
    EXPECT_EQ(layer.WritePackage(data.data(), 3), 3u);
    EXPECT_EQ(TakeWire(), (Bytes{0xEB, 0xEB, 0xEC, 0xEB, 0x01, 0xEC, 0xEE, 0xEE, 0xEE}));

    Arrive({0x33, 0xEB, 0xEB, 0xEC, 0xEB, 0x01, 0xEC, 0xEE, 0xEE, 0xEE, 0xEB, 0xEE});
    EXPECT_GE(listener.Count(EV_RXCHAR), 1);
    Bytes peek(1);
    EXPECT_EQ(layer.ReadPackage(nullptr, 0), 3u) << "a peek leaves the package queued";
    EXPECT_EQ(layer.fGetReadQueue().fGetCount(), 2u);
    EXPECT_EQ(ReadOne(), data);
    EXPECT_EQ(layer.fGetReadQueue().fGetCount(), 1u);
    EXPECT_EQ(ReadOne(), Bytes{}) << "EB EE is a package of length 0";
    EXPECT_EQ(layer.fGetReadQueue().fGetCount(), 0u) << "and reading it removes it";
}

TEST_F(LayerOnPort, ShortBufferGetsTheFrontOfThePackageAndTheRestIsGone)
{
    layer.fSetPkgType(cptFrameHeadTail);
    layer.fSetActive(true);
    Arrive({0xEB, 1, 2, 3, 4, 5, 0xEE, 0xEB, 9, 0xEE});
    unsigned char buffer[3] = {};
    EXPECT_EQ(layer.ReadPackage(buffer, 3), 3u);
    EXPECT_EQ(Bytes(buffer, buffer + 3), (Bytes{1, 2, 3}));
    EXPECT_EQ(ReadOne(), Bytes{9});
}

TEST_F(LayerOnPort, OutgoingPackageIsCutAtPackageSize)
{
    layer.fSetActive(true);
    Bytes data = Pattern(5000);
    EXPECT_EQ(layer.WritePackage(data.data(), 5000), 4096u);
    Bytes wire = TakeWire();
    EXPECT_EQ(wire, Bytes(data.begin(), data.begin() + 4096)) << "the silence type sends raw bytes";
}

TEST_F(LayerOnPort, FullWriteQueueRefusesTheNextPackage)
{
    layer.fSetPkgType(cptFrameHeadTail);
    layer.fSetActive(true);
    port.fSetDisableWrite(true);  // nothing can be handed to the port
    Bytes data = Pattern(8);
    int accepted = 0;
    while (layer.WritePackage(data.data(), 8) == 8u && accepted < 100)
        ++accepted;
    EXPECT_EQ(layer.fGetWriteQueue().fGetCount(), 15u);
    EXPECT_EQ(accepted, 16) << "fifteen queued and one in hand";
    EXPECT_EQ(layer.WritePackage(data.data(), 8), 0u);
    EXPECT_EQ(layer.fGetWriteQueue().fGetCount(), 15u) << "a refused package is not queued";
}

TEST_F(LayerOnPort, FullReadQueueDropsNewPackagesButStillTells)
{
    layer.fSetPkgType(cptFrameHeadTail);
    layer.fSetQSize(3);
    layer.fSetActive(true);
    Arrive({0xEB, 1, 0xEE, 0xEB, 2, 0xEE, 0xEB, 3, 0xEE});
    EXPECT_EQ(layer.fGetReadQueue().fGetCount(), 2u);
    EXPECT_EQ(ReadOne(), Bytes{1});
    EXPECT_EQ(ReadOne(), Bytes{2});
    EXPECT_EQ(ReadOne(), Bytes{});
    EXPECT_EQ(listener.Count(EV_RXCHAR), 1);
}

TEST_F(LayerOnPort, PurgesEmptyThePackageQueues)
{
    layer.fSetPkgType(cptFrameHeadTail);
    layer.PurgeRead();  // inactive: nothing to do, nothing breaks
    layer.fSetActive(true);
    Arrive({0xEB, 1, 0xEE, 0xEB, 2, 0xEE});
    EXPECT_EQ(layer.fGetReadQueue().fGetCount(), 2u);
    layer.PurgeRead();
    EXPECT_EQ(layer.fGetReadQueue().fGetCount(), 0u);

    port.fSetDisableWrite(true);
    Bytes data = Pattern(8);
    for (int i = 0; i < 3; ++i)
        layer.WritePackage(data.data(), 8);
    EXPECT_EQ(layer.fGetWriteQueue().fGetCount(), 2u) << "one package is in hand";
    layer.PurgeWrite();
    EXPECT_EQ(layer.fGetWriteQueue().fGetCount(), 0u);
}

TEST_F(LayerOnPort, CompatibleRecordsNeverOverrunTheCallersBuffer)
{
    layer.fSetPkgType(cptCompatiblePkg);
    layer.fSetPkgSz(64);
    layer.fSetActive(true);
    // A record shorter than the length word claims: only what it holds goes.
    unsigned char record[4 + 6] = {50, 0, 0, 0, 1, 2, 3, 4, 5, 6};
    EXPECT_EQ(layer.WritePackage(record, sizeof(record)), 1u);
    EXPECT_EQ(TakeWire(), (Bytes{0xEB, 1, 2, 3, 4, 5, 6, 0xEE}));
    EXPECT_EQ(layer.WritePackage(record, 3), 0u) << "no room for the length word";

    Arrive({0xEB, 7, 8, 9, 0xEE});
    unsigned char guarded[8 + 4];
    std::memset(guarded, 0xAA, sizeof(guarded));
    EXPECT_EQ(layer.ReadPackage(guarded, 8), 1u);
    EXPECT_EQ(Bytes(guarded, guarded + 7), (Bytes{3, 0, 0, 0, 7, 8, 9}));
    for (int i = 8; i < 12; ++i)
        EXPECT_EQ(guarded[i], 0xAA) << "byte " << i << " lies past the caller's buffer";
    EXPECT_EQ(layer.ReadPackage(guarded, 0), 0u);
}

TEST_F(LayerOnPort, SilenceEndsAPackageAndAContinuousStreamLosesNothing)
{
    layer.fSetPkgSz(100);
    layer.fSetPkgInterval(30);
    layer.fSetActive(true);
    Bytes stream = Pattern(250);
    Arrive(stream);
    ASSERT_TRUE(WaitUntil([&] { return layer.fGetReadQueue().fGetCount() == 3; }, 2000));
    Bytes all;
    for (size_t expected : {100u, 100u, 50u}) {
        Bytes p = ReadOne();
        EXPECT_EQ(p.size(), expected);
        all.insert(all.end(), p.begin(), p.end());
    }
    EXPECT_EQ(all, stream);
    EXPECT_GE(listener.Count(EV_RXCHAR), 2) << "packages closed in one pass share a notification";
}

// The timer sleeps while no package is being received: the first bytes
// after a long silence wake it, and the package ends one interval after
// the last bytes were taken, not after the first.
TEST_F(LayerOnPort, SilenceIsCountedFromTheLastBytesAfterAnIdleSpell)
{
    using Clock = std::chrono::steady_clock;
    // An interval far longer than a stall of this thread on a loaded machine.
    layer.fSetPkgInterval(1000);
    layer.fSetActive(true);
    Sleep(200);
    Arrive(Pattern(10));
    Sleep(20);
    Clock::time_point last = Clock::now();
    Arrive(Pattern(5, 10));
    ASSERT_TRUE(WaitUntil([&] { return layer.fGetReadQueue().fGetCount() == 1; }, 5000)) << "the package never ended";
    EXPECT_GE(Clock::now() - last, std::chrono::milliseconds(999));
    Bytes expected = Pattern(10);
    Bytes tail = Pattern(5, 10);
    expected.insert(expected.end(), tail.begin(), tail.end());
    EXPECT_EQ(ReadOne(), expected) << "a pause shorter than the interval does not end a package";
    EXPECT_EQ(listener.Count(EV_RXCHAR), 1);
}

TEST_F(LayerOnPort, SettersPassThroughInactiveAndDropQueuedPackages)
{
    layer.fSetPkgType(cptFrameHeadTail);
    layer.fSetActive(true);
    Arrive({0xEB, 1, 0xEE});
    EXPECT_EQ(layer.fGetReadQueue().fGetCount(), 1u);
    layer.fSetQSize(8);
    EXPECT_TRUE(layer.fGetActive());
    EXPECT_EQ(layer.fGetReadQueue().fGetCount(), 0u);
    EXPECT_EQ(layer.fGetReadQueue().fGetQSize(), 8u);
    layer.fSetPkgSz(0xFFFFFFFFu);
    EXPECT_EQ(layer.fGetPkgSz(), TCommPackage::MaxPkgSz) << "PkgSz + 4 must not wrap";
    EXPECT_EQ(layer.fGetReadQueue().fGetSlotSize(), TCommPackage::MaxPkgSz + 4);
}

// Switched off (the port closed under it, the cable pulled), the layer
// hands over what it has received: the silence package still coming, and
// whole frames, including bytes the port took but never announced (its
// read thread stopped in a gathering pause). They are told once, before
// the switch returns, and read once; switched on again, it starts empty.
TEST_F(LayerOnPort, SwitchedOffItHandsOverWhatCameAndKeepsItReadable)
{
    const struct {
        const char* name;
        TCommPackageType type;
        Bytes announced;    // taken from the port's ring as they came
        Bytes unannounced;  // left in the ring when the layer goes off
        std::vector<Bytes> packages;
    } cases[] = {
        {"silence package", cptFrameTimeout, Pattern(30), Pattern(20, 30),
         {[] {
             Bytes all = Pattern(30);
             Bytes rest = Pattern(20, 30);
             all.insert(all.end(), rest.begin(), rest.end());
             return all;
         }()}},
        {"head/tail frames", cptFrameHeadTail, {0xEB, 1, 0xEE, 0xEB, 2}, {3, 0xEE, 0xEB, 4, 0xEE, 0xEB, 5},
         {{1}, {2, 3}, {4}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        layer.fSetPkgType(c.type);
        // Far longer than the case: no silence ends the package here.
        layer.fSetPkgInterval(60000);
        layer.fSetActive(true);
        Arrive(c.announced);
        const int toldBefore = listener.Count(EV_RXCHAR);
        ASSERT_EQ(port.fGetInQueue().In(reinterpret_cast<const char*>(c.unannounced.data()),
                                        static_cast<long>(c.unannounced.size())),
                  static_cast<long>(c.unannounced.size()));

        layer.fSetActive(false);
        EXPECT_EQ(listener.Count(EV_RXCHAR), toldBefore + 1) << "told once, before the switch returned";
        EXPECT_EQ(port.fGetInQueue().fGetCount(), 0) << "nothing is left in the port's ring";
        for (const Bytes& package : c.packages)
            EXPECT_EQ(ReadOne(), package);
        EXPECT_EQ(layer.ReadPackage(nullptr, 0), 0u) << "each is read once; an unfinished frame is no package";

        layer.fSetActive(true);
        EXPECT_EQ(layer.fGetReadQueue().fGetCount(), 0u);
        layer.fSetActive(false);
        EXPECT_EQ(listener.Count(EV_RXCHAR), toldBefore + 1) << "nothing to hand over, nothing told";
        layer.fSetActive(true);
        Arrive(c.announced);
        layer.fSetActive(false);
        layer.PurgeRead();
        EXPECT_EQ(layer.ReadPackage(nullptr, 0), 0u) << "a purge empties the queue while inactive";
    }
}

TEST_F(LayerOnPort, PortNotificationsReachThePreviousListener)
{
    PackageListener previous;
    TTamrikComm other;
    other.OnCommNotify = TCommNotifyEvent(&previous, &PackageListener::OnPackage);
    {
        TCommPackage chained(&other);
        other.CommNotify(0x38);
        EXPECT_EQ(previous.Count(0x38), 1) << "also while the layer is inactive";
        chained.fSetActive(true);
        chained.OnPackage = TCommNotifyEvent(&listener, &PackageListener::OnPackage);
        other.CommNotify(0x38);
        EXPECT_EQ(previous.Count(0x38), 2);
        EXPECT_EQ(listener.Count(0x38), 1) << "port events pass through to OnPackage";
    }
    EXPECT_TRUE(other.OnCommNotify == TCommNotifyEvent(&previous, &PackageListener::OnPackage));
}

// The sender runs on the read thread (EV_TXEMPTY) and on the caller's
// thread (WritePackage) while commands also go into the port's ring: every
// frame must still reach the wire whole and in order.
TEST_F(LayerOnPort, SenderAndCommandsFromTwoThreadsKeepFramesWhole)
{
    layer.fSetPkgType(cptFrameHeadTail);
    layer.fSetActive(true);
    // A ring large enough for everything: no frame is ever handed over in
    // pieces, so any mixing comes from two producers at once.
    port.fSetOutBufSize(1 << 20);
    const int kPackages = 3000;
    std::atomic<bool> done{false};
    std::thread readThread([&] {
        while (!done)
            port.CommNotify(EV_TXEMPTY);
    });
    long commandBytes = 0;
    std::thread commands([&] {
        while (!done && commandBytes < 200000)
            commandBytes += layer.Command("AT\n");
    });
    size_t frameBytes = 0;
    for (int i = 0; i < kPackages;) {
        Bytes data = Pattern(40 + i % 50, i);
        if (layer.WritePackage(data.data(), static_cast<unsigned long>(data.size())) != 0) {
            frameBytes += Encode(data, false).size();
            ++i;
        }
    }
    ASSERT_TRUE(WaitUntil([&] { return layer.fGetWriteQueue().fGetCount() == 0; }, 5000));
    done = true;
    readThread.join();
    commands.join();
    port.CommNotify(EV_TXEMPTY);
    Bytes wire(1 << 20);
    wire.resize(port.fGetOutQueue().Out(reinterpret_cast<char*>(wire.data()), static_cast<long>(wire.size())));
    ASSERT_LT(wire.size(), (1u << 20) - 1) << "the ring must not have filled";
    EXPECT_EQ(wire.size(), frameBytes + static_cast<size_t>(commandBytes)) << "bytes of one producer overwritten by the other";

    std::vector<Bytes> packages = Decode(wire);
    ASSERT_EQ(packages.size(), static_cast<size_t>(kPackages));
    for (int i = 0; i < kPackages; ++i)
        ASSERT_EQ(packages[i], Pattern(40 + i % 50, i)) << "package " << i;
}

// A backlog far larger than the port's ring, arriving at once over a real
// cable, reaches the layer whole: it takes bytes on the read thread as the
// ring fills, not only when the backlog has been read.
TEST(LayerOnPair, BurstLargerThanThePortsRingLosesNothing)
{
    SerialPair pair;
    TTamrikComm port;
    port.fSetPortName(pair.NameA().c_str());
    TCommPackage layer(&port);
    port.Open();
    layer.fSetActive(true);
    SerialPeer peer(pair.NameB());
    std::string burst(30000, '\0');
    for (size_t i = 0; i < burst.size(); ++i)
        burst[i] = static_cast<char>(i % 251);
    ASSERT_TRUE(peer.Write(burst));
    std::string got;
    WaitUntil([&] {
        char buffer[4096];
        for (unsigned long n; (n = layer.ReadPackage(buffer, sizeof(buffer))) > 0;)
            got.append(buffer, n);
        return got.size() >= burst.size();
    }, 5000);
    port.Close();
    EXPECT_EQ(got.size(), burst.size());
    EXPECT_TRUE(got == burst);
}

// Pieces a few milliseconds apart, which the port gathers and hands over in
// passes, make one package with every byte in order; only a silence of the
// interval ends it.
TEST(LayerOnPair, GatheredPiecesAreCutOnlyBySilence)
{
    SerialPair pair;
    TTamrikComm port;
    port.fSetPortName(pair.NameA().c_str());
    TCommPackage layer(&port);
    PackageListener listener;
    layer.OnPackage = TCommNotifyEvent(&listener, &PackageListener::OnPackage);
    // Longer than any stall of the far end's short sleeps on a loaded machine.
    layer.fSetPkgInterval(150);
    port.Open();
    layer.fSetActive(true);
    SerialPeer peer(pair.NameB());
    std::string bursts[2];
    for (int b = 0; b < 2; ++b) {
        for (int piece = 0; piece < 6; ++piece) {
            std::string bytes(20 + piece * 7, '\0');
            for (size_t i = 0; i < bytes.size(); ++i)
                bytes[i] = static_cast<char>((i * 11 + piece * 3 + b * 101) % 251);
            ASSERT_TRUE(peer.Write(bytes));
            bursts[b] += bytes;
            Sleep(4);
        }
        Sleep(600);
    }
    std::vector<std::string> packages;
    WaitUntil([&] {
        char buffer[4096];
        for (unsigned long n; (n = layer.ReadPackage(buffer, sizeof(buffer))) > 0;)
            packages.emplace_back(buffer, n);
        return packages.size() >= 2;
    }, 5000);
    port.Close();
    ASSERT_EQ(packages.size(), 2u);
    EXPECT_TRUE(packages[0] == bursts[0]);
    EXPECT_TRUE(packages[1] == bursts[1]);
    EXPECT_EQ(listener.Count(EV_RXCHAR), 2);
}

namespace {

// The read side and the package layer of one silence package on a clock of
// their own: a port that looks at its driver as the read thread does (on
// both read paths), the layer taking bytes at each look that found some and
// at its timer's passes, all deciding through TSilenceRule. Times in
// microseconds.
class SilenceModel {
public:
    SilenceModel(std::uint32_t intervalMs, bool polling, std::uint64_t phaseUs, std::uint64_t timerLateUs)
        : rule_{std::uint64_t(intervalMs) * 1000},
          gatherUs_(std::uint64_t(TSilenceRule::GatherMsFor(intervalMs)) * 1000),
          pollUs_(std::max<std::uint64_t>(gatherUs_, 1000)),
          polling_(polling),
          timerLateUs_(timerLateUs)
    {
        nextLook_ = polling ? phaseUs : kNever;
    }

    // Runs until end with bytes arriving at the given times; returns the
    // packages closed (all of them: the model runs on past the last byte).
    int Run(const std::vector<std::uint64_t>& arrivals, std::uint64_t end)
    {
        std::size_t next = 0;
        for (std::uint64_t t = 0; t <= end; t += kStepUs) {
            while (next < arrivals.size() && arrivals[next] <= t) {
                ++driver_;
                ++next;
            }
            PortStep(t);
            if (timerAt_ <= t)
                TimerPass(t);
        }
        return packages_ + (open_ ? 1 : 0);
    }

    bool Open() const { return open_; }

private:
    static constexpr std::uint64_t kNever = ~std::uint64_t(0);
    static constexpr std::uint64_t kStepUs = 50;

    std::uint64_t QuietUntil(std::uint64_t t) const { return awaiting_ ? t : looked_; }

    void PortStep(std::uint64_t t)
    {
        if (!polling_ && awaiting_ && driver_ > 0) {
            // The pending one-byte read completes: the byte goes into the
            // ring at once, the rest of the burst gathers.
            awaiting_ = false;
            --driver_;
            ++ring_;
            nextLook_ = t + gatherUs_;
        }
        if (nextLook_ > t)
            return;
        int held = driver_;
        driver_ = 0;
        ring_ += held;
        looked_ = t;
        if (held > 0 || (!polling_ && ring_ > 0))
            Take(t, false);
        if (held > 0) {
            draining_ = true;
            nextLook_ = t + gatherUs_;
        } else if (polling_) {
            // Without gathering, looks follow each other for 2 ms after
            // bytes came.
            if (draining_)
                hotUntil_ = t + 2000;
            draining_ = false;
            nextLook_ = gatherUs_ == 0 && t < hotUntil_ ? t : t + pollUs_;
        } else {
            awaiting_ = true;
            nextLook_ = kNever;
        }
    }

    // What DrainTimeoutPackage decides.
    void Take(std::uint64_t t, bool timerPass)
    {
        std::uint64_t quiet = QuietUntil(t);
        if (ring_ > 0) {
            if (rule_.CutBefore(open_, last_, t))
                Close();
            bool started = !open_;
            ring_ = 0;
            open_ = true;
            last_ = t;
            if (started && !timerPass)
                timerAt_ = t + timerLateUs_;
        } else if (timerPass && rule_.Ends(open_, last_, quiet)) {
            Close();
        }
    }

    void TimerPass(std::uint64_t t)
    {
        Take(t, true);
        DWORD wait = rule_.WaitMs(open_, last_, t, QuietUntil(t), static_cast<DWORD>(gatherUs_ / 1000));
        timerAt_ = wait == INFINITE ? kNever : t + std::uint64_t(wait) * 1000 + timerLateUs_;
    }

    void Close()
    {
        open_ = false;
        ++packages_;
    }

    TSilenceRule rule_;
    std::uint64_t gatherUs_, pollUs_;
    bool polling_;
    std::uint64_t timerLateUs_;
    int driver_ = 0, ring_ = 0, packages_ = 0;
    bool awaiting_ = true, draining_ = false, open_ = false;
    std::uint64_t looked_ = 0, last_ = 0, nextLook_ = kNever, timerAt_ = kNever, hotUntil_ = 0;
};

const std::uint32_t kIntervals[] = {1, 5, 9, 10, 50};
const double kGaps[] = {0.5, 0.9, 2, 3};  // in intervals

}  // namespace

// The decision itself, on a clock of its own, for every interval and gap of
// the table on both read paths, with the port's looks at every phase of
// the arrivals and the timer on time or late: a gap shorter than one
// interval never ends a package, a gap of two intervals or more always does.
TEST(SilenceRule, GapsBelowOneIntervalNeverEndAPackageAndTwoIntervalsAlwaysDo)
{
    for (bool polling : {false, true})
        for (std::uint32_t interval : kIntervals)
            for (double gap : kGaps)
                for (std::uint64_t phase = 0; phase < 2000 * std::uint64_t(std::max<DWORD>(TSilenceRule::GatherMsFor(interval), 1)) / 2; phase += 250)
                    for (std::uint64_t late : {std::uint64_t(0), std::uint64_t(interval) * 250}) {
                        SCOPED_TRACE(testing::Message() << (polling ? "polling" : "waiting in a read") << ", interval "
                                                        << interval << " ms, gap " << gap << " intervals, phase "
                                                        << phase << " us, timer late " << late << " us");
                        SilenceModel model(interval, polling, phase, late);
                        std::uint64_t first = 3000 + phase;
                        std::uint64_t second = first + static_cast<std::uint64_t>(gap * interval * 1000);
                        int packages = model.Run({first, first + 100, second, second + 100}, second + 10000 * interval + 50000);
                        EXPECT_EQ(packages, gap < 1 ? 1 : 2);
                        EXPECT_FALSE(model.Open()) << "the last package never ended";
                    }
}

// A lone piece, then a second one a gap later, over a real cable on both
// read paths: the same table, judged where the cable and the machine keep
// the gap well clear of the band between one and two intervals (a sleep
// here comes back late now and then, which only lengthens a gap; the pty
// may bunch bytes by a few milliseconds). The rest is the decision's, above.
TEST(LayerOnPair, PackageBoundariesForEachIntervalAndGapOnBothReadPaths)
{
    using Clock = std::chrono::steady_clock;
    constexpr double kMarginMs = 4;
    SerialPair pair;
    SerialPeer peer(pair.NameB());
    int judged = 0;
    for (bool polling : {false, true}) {
        TTamrikComm port;
        port.fSetPortName(pair.NameA().c_str());
        port.fSetPollRead(polling);
        TCommPackage layer(&port);
        port.Open();
        EXPECT_EQ(port.fGetPolling(), polling);
        layer.fSetActive(true);
        for (std::uint32_t interval : kIntervals)
            for (double gap : kGaps) {
                double gapMs = gap * interval;
                bool shortGap = gap < 1;
                // How far the gap lies from where the layer may go either way.
                double margin = shortGap ? interval - gapMs : gapMs - 1.5 * interval;
                if (margin < kMarginMs)
                    continue;
                SCOPED_TRACE(testing::Message() << (polling ? "polling" : "waiting in a read") << ", interval " << interval
                                                << " ms, gap " << gap << " intervals");
                layer.fSetPkgInterval(interval);
                int right = 0, attempts = 0;
                for (int attempt = 0; attempt < 3 && right == 0; ++attempt) {
                    Sleep(3 * interval + 50);
                    char drop[4096];
                    while (layer.ReadPackage(drop, sizeof(drop)) > 0) {
                    }
                    ASSERT_TRUE(peer.Write("first"));
                    Clock::time_point sent = Clock::now();
                    while (std::chrono::duration<double, std::milli>(Clock::now() - sent).count() < gapMs)
                        Sleep(gapMs > 3 ? 1 : 0);
                    double keptMs = std::chrono::duration<double, std::milli>(Clock::now() - sent).count();
                    ASSERT_TRUE(peer.Write("second"));
                    if (shortGap && keptMs > interval - kMarginMs)
                        continue;  // the machine stretched the gap out of its class
                    ++attempts;
                    std::vector<std::string> packages;
                    WaitUntil([&] {
                        char buffer[4096];
                        for (unsigned long n; (n = layer.ReadPackage(buffer, sizeof(buffer))) > 0;)
                            packages.emplace_back(buffer, n);
                        return false;
                    }, 3 * interval + 300);
                    std::string all;
                    for (const std::string& p : packages)
                        all += p;
                    EXPECT_EQ(all, "firstsecond") << "bytes lost or out of order";
                    right += packages.size() == (shortGap ? 1u : 2u);
                }
                if (attempts > 0) {
                    ++judged;
                    EXPECT_GT(right, 0) << "wrong package count in all " << attempts << " attempts";
                }
            }
        port.Close();
    }
    EXPECT_GT(judged, 0) << "no case could be timed here";
}
