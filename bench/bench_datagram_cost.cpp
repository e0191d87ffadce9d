// The cost of handling one received datagram on the thread that handles
// it, for every receive path, at an empty show and at a full one, and what
// datagrams repeated by a peer leave in memory. Runs inside the started
// main window (its lists, plan view, property grid and control pane
// listening), so that a listener that looks at the whole show on a change
// is in the figures. Run from the optimised build, under Xvfb:
//   xvfb-run -a build/run/bench/bench_datagram_cost
//   xvfb-run -a build/run/bench/bench_datagram_cost --benchmark_filter=full/
//   xvfb-run -a build/run/bench/bench_datagram_cost quick      (20 turns each)
//
// The shows, empty and full (at the creation bounds, with 10,000
// fixtures), are poBenchBoundsShow.h's, made in the started main window.
// Each path is fed the bytes a peer sends (poBenchPeerDatagrams.h) at its
// handler (no sockets): the receive threads' HandleBatch, the node
// protocol socket's and the update socket's HandleDatagram, the slices in
// which the window takes Art-Net packets (poReceivedData), the file
// server's announcement. The time is the CPU time of the handling thread,
// with the events the handling queued for the window processed; what the
// views do later on their timers is not in it. The table at the end gives
// each path's median of five runs, empty and full, and their ratio (bar:
// at most 1.5 for each path).
//
// Memory (at the full show): 5,000 ArtTodData of the gateway, table k
// naming the 200 UIDs 7D70:(1 + (200k + i) mod 7,900) that the show holds
// in another grouping, then 5,000 more, with RDM switched off and on; and
// 5,000 (twice) of the same table, the same poll reply, the same
// node-protocol reply, the same RDM reply, the same frames. Reported: the
// heap in use (mallinfo2) and the resident memory, grown after the first
// and after the second 5,000 (bar: 32 MB for the regrouped tables).
//
// Profiling: the handling is in MeasuredDatagrams, instrumentation runs
// only while a path is measured ("profile": two turns each), and each
// path's calls go to a file of their own (callgrind.out.<pid>.<n>, named
// in its header):
//   xvfb-run -a valgrind --tool=callgrind --instr-atstart=no
//     --collect-atstart=no --toggle-collect='*MeasuredDatagrams*'
//     build/run/bench/bench_datagram_cost profile --benchmark_filter='^(empty|full)/'
#include "Library/PropertyGridBaseClasses/luPoolBatch.h"
#include "bench/poBenchBigShow.h"
#include "bench/poBenchBoundsShow.h"
#include "bench/poBenchLibrary.h"
#include "bench/poBenchMainFrame.h"
#include "bench/poBenchWindowsMain.h"
#include "bench/poBenchPeerDatagrams.h"
#include "common/PoltraMainFrame/Commands/poReceivedData.h"
#include "common/PoltraObjects/Network/Models/poVrknetSocket.h"
#include "common/PoltraObjects/Network/poNetworkItem.h"
#include "common/Program/poCreationBound.h"
#include "common/Socket/Dmx/poACNReceiveThread.h"
#include "common/Socket/Dmx/poArtNetPacket.h"
#include "common/Socket/Dmx/poArtNetReceiveThread.h"
#include "common/Socket/Dmx/poBrevantReceiveThread.h"
#include "common/Socket/Remote/poFileDownloadClient.h"
#include "common/Socket/Remote/poFileTransfer.h"
#include "common/Socket/Remote/poFileUploader.h"
#include "common/Socket/Remote/poUpdateSocket.h"
#include "tests/support/luSimAcnSender.h"
#include "tests/support/luSimArtNetSender.h"
#include "tests/support/luSimBrevantSender.h"

#include <benchmark/benchmark.h>

#include <wx/app.h>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_START_INSTRUMENTATION
#define CALLGRIND_STOP_INSTRUMENTATION
#define CALLGRIND_DUMP_STATS_AT(name)
#endif

#include <malloc.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
// ---------------------------------------------------------------------------
// Clocks and memory

uint64_t ThreadCpuNs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<uint64_t>(now.tv_sec) * 1000000000u + static_cast<uint64_t>(now.tv_nsec);
}

// The heap in use: small blocks of every arena and the mapped large ones.
double HeapMb()
{
    const struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

// ---------------------------------------------------------------------------
// The program

using namespace poBenchPeer;
using namespace poBenchBoundsShow;

// A sender no item of the show has.
constexpr uint32_t kStranger = Ip(10, 0, 2, 200);
// Another station on the host's network (the benchmark's settings choose
// the loopback interface).
constexpr uint32_t kOtherStation = Ip(127, 0, 0, 5);

struct Program
{
    poMainFrame* m_Frame = nullptr;
    std::unique_ptr<poFixtureLibrary> m_Library;
    wxString m_LibraryFolder;
    // The window's way of taking Art-Net packets: slices of the same class
    // the frame uses, handing each packet to what the frame installs.
    std::unique_ptr<poReceivedData> m_Received;
};

Program& TheProgram()
{
    static Program program;
    return program;
}

// As the receive thread hands it to the window, taken at once in a slice.
void ReceiveArtNet(uint16_t opCode, uint32_t sender, const Bytes& packet)
{
    TheProgram().m_Received->AddPacket(opCode, sender, packet.data(), HandedOverSize(opCode, packet));
}

poVrknetSocket& NodeSocket()
{
    return *TheProgram().m_Frame->GetVrknetSocket();
}

// The show the window holds now; none at first.
enum class Built
{
    None,
    Empty,
    Full,
};
Built g_Built = Built::None;

void EnsureShow(Size size)
{
    const Built wanted = size == Size::Empty ? Built::Empty : Built::Full;
    if (g_Built == wanted)
        return;
    Build(TheProgram().m_Frame, TheProgram().m_Library->GetLibFixture("Bench", "Wide", "TwentyFour"), size);
    g_Built = wanted;
}

// ---------------------------------------------------------------------------
// The paths

struct Path
{
    std::string m_Name;
    // Datagrams handled per measured turn.
    int m_Batch;
    // Made when the show is there.
    std::function<void()> m_Prepare;
    std::function<void(int count)> m_Handle;
    // Read by a socket's pass, which holds one batch of the pool for all
    // it reads (the node-protocol and update sockets).
    bool m_InSocketPass = false;
    // What would make an object is refused in the empty show as at the
    // bounds, so that an unknown sender costs the same work in both.
    bool m_Refused = false;
};

std::vector<Path>& Paths()
{
    static std::vector<Path> paths;
    return paths;
}

// The paths of the receive threads.
std::vector<size_t>& ThreadPaths()
{
    static std::vector<size_t> paths;
    return paths;
}

// Datagrams laid out as a receive thread reads them, kBatchCount at a
// time, the variants taken in turn (each frame with the next sequence
// number).
class ThreadFeed
{
public:
    void Fill(const std::vector<Bytes>& variants, uint32_t sender)
    {
        const size_t batch = poDmxReceiveThread::kBatchCount;
        m_Batches = std::max<size_t>(1, variants.size() / batch);
        m_Buffers.assign(m_Batches * batch * poDmxReceiveThread::kBufferSize, 0);
        m_Sizes.assign(m_Batches * batch, 0);
        m_Senders.assign(m_Batches * batch, sender);
        for (size_t i = 0; i < m_Batches * batch; ++i)
        {
            const Bytes& datagram = variants[i % variants.size()];
            std::copy(datagram.begin(), datagram.end(), m_Buffers.begin() + i * poDmxReceiveThread::kBufferSize);
            m_Sizes[i] = datagram.size();
        }
        m_Next = 0;
    }
    // count: a multiple of kBatchCount.
    void Handle(poDmxReceiveThread* thread, int count)
    {
        const size_t batch = poDmxReceiveThread::kBatchCount;
        for (int done = 0; done < count; done += static_cast<int>(batch))
        {
            const size_t at = m_Next * batch;
            thread->HandleBatch(&m_Buffers[at * poDmxReceiveThread::kBufferSize], &m_Sizes[at], &m_Senders[at],
                                batch);
            m_Next = (m_Next + 1) % m_Batches;
        }
    }

private:
    std::vector<uint8_t> m_Buffers;
    std::vector<size_t> m_Sizes;
    std::vector<uint32_t> m_Senders;
    size_t m_Batches = 1;
    size_t m_Next = 0;
};

// The same datagrams in turn, from one sender.
struct Feed
{
    std::vector<Bytes> m_Datagrams;
    size_t m_Next = 0;
    const Bytes& Next()
    {
        const Bytes& datagram = m_Datagrams[m_Next];
        m_Next = (m_Next + 1) % m_Datagrams.size();
        return datagram;
    }
};

void AddThreadPath(const std::string& name, std::function<poDmxReceiveThread*()> thread,
                   std::function<std::vector<Bytes>()> variants, uint32_t sender)
{
    auto feed = std::make_shared<ThreadFeed>();
    ThreadPaths().push_back(Paths().size());
    Paths().push_back(Path{name, static_cast<int>(poDmxReceiveThread::kBatchCount),
                           [feed, variants, sender] { feed->Fill(variants(), sender); },
                           [feed, thread](int count) { feed->Handle(thread(), count); }});
}

enum WindowPathKind
{
    kAsItComes, // handled as it comes (a slice of received data keeps its own batch)
    kSocketPass, // read in a pass of its socket
};

// A path of the window's thread: each datagram to handle(bytes).
Path& AddWindowPath(const std::string& name, int batch, WindowPathKind kind,
                    std::function<std::vector<Bytes>()> datagrams, std::function<void(const Bytes&)> handle)
{
    auto feed = std::make_shared<Feed>();
    Paths().push_back(Path{name, batch, [feed, datagrams] { *feed = Feed{datagrams(), 0}; },
                           [feed, handle](int count)
                           {
                               for (int i = 0; i < count; ++i)
                                   handle(feed->Next());
                           }});
    Paths().back().m_InSocketPass = kind == kSocketPass;
    return Paths().back();
}

// The node-protocol socket reads its waiting datagrams in one batch of the
// pool per pass; so does the update socket.
void HandleNodeDatagram(const Bytes& datagram, uint32_t sender)
{
    NodeSocket().HandleDatagram(datagram.data(), datagram.size(), sender);
}

void HandleUpdateDatagram(const Bytes& datagram, uint32_t sender)
{
    TheProgram().m_Frame->GetUpdateSocket().HandleDatagram(datagram.data(), datagram.size(), sender);
}

std::vector<Uid> CoreUids()
{
    std::vector<Uid> uids;
    for (int i = 1; i <= kCoreDevices; ++i)
        uids.push_back(MakeUid(kCoreManufacturer, static_cast<uint32_t>(i)));
    return uids;
}

// The network items' bound as in the full show: what received data would
// make is refused. For its lifetime.
struct ItemsAtBound
{
    ItemsAtBound() { poNetworkItem::ReceivedBound().SetLimit(poNetworkItem::ReceivedBound().CountInShow()); }
    ~ItemsAtBound() { poNetworkItem::ReceivedBound().SetLimit(poNetworkItem::kReceivedLimit); }
    ItemsAtBound(const ItemsAtBound&) = delete;
    ItemsAtBound& operator=(const ItemsAtBound&) = delete;
};

void DefinePaths()
{
    poMainFrame* frame = TheProgram().m_Frame;
    const std::vector<uint8_t> levels(512, 7);

    AddThreadPath(
        "ArtDmx to a known universe", [frame]() -> poDmxReceiveThread* { return frame->GetArtNetThread(); },
        [levels]
        {
            std::vector<Bytes> frames;
            for (int s = 0; s < 256; ++s)
                frames.push_back(luSimArtNetSender::BuildDmx(kArtNetUniverse, static_cast<uint8_t>(s % 255 + 1),
                                                             levels));
            return frames;
        },
        kConsole);
    AddThreadPath(
        "sACN data to a known universe", [frame]() -> poDmxReceiveThread* { return frame->GetAcnThread(); },
        [levels]
        {
            std::vector<Bytes> frames;
            for (int s = 0; s < 256; ++s)
            {
                luSimAcnSender::Frame data;
                data.m_Universe = kAcnUniverse;
                data.m_Sequence = static_cast<uint8_t>(s);
                data.m_Levels = levels;
                frames.push_back(luSimAcnSender::BuildData(data));
            }
            return frames;
        },
        kConsole);
    AddThreadPath(
        "sACN universe discovery", [frame]() -> poDmxReceiveThread* { return frame->GetAcnThread(); },
        [] { return std::vector<Bytes>{AcnDiscovery()}; }, kConsole);
    AddThreadPath(
        "sACN synchronisation", [frame]() -> poDmxReceiveThread* { return frame->GetAcnThread(); },
        []
        {
            std::vector<Bytes> packets;
            for (int s = 0; s < 64; ++s)
                packets.push_back(AcnSync(static_cast<uint8_t>(s)));
            return packets;
        },
        kConsole);
    AddThreadPath(
        "Brevant frame", [frame]() -> poDmxReceiveThread* { return frame->GetBrevantThread(); },
        [levels]
        {
            return std::vector<Bytes>{luSimBrevantSender::BuildBlock(
                (kBrevantUniverse - 1) * 512 + 1, 512, luSimBrevantSender::Encode(levels))};
        },
        kConsole);

    AddWindowPath(
        "ArtPollReply of a known item", 16, kAsItComes,
        [] { return std::vector<Bytes>{PlainPollReply()}; },
        [](const Bytes& reply) { ReceiveArtNet(poArtNetPacket::kOpPollReply, kPlainAddress, reply); });
    AddWindowPath(
        "ArtPollReply of the maker's node", 16, kAsItComes,
        [] { return std::vector<Bytes>{NodeArtPollReply()}; },
        [](const Bytes& reply) { ReceiveArtNet(poArtNetPacket::kOpPollReply, kNodeAddress, reply); });
    AddWindowPath(
        "ArtPollReply from an unknown device (refused)", 16, kAsItComes,
        [] {
            return std::vector<Bytes>{
                ArtPollReply(kStranger, "Stranger", "Other maker's device", 0x1234, 0x7E0001)};
        },
        [](const Bytes& reply) { ReceiveArtNet(poArtNetPacket::kOpPollReply, kStranger, reply); })
        .m_Refused = true;
    AddWindowPath(
        "ArtTodData naming 200 known devices", 2, kAsItComes, [] { return std::vector<Bytes>{ArtTodData(CoreUids())}; },
        [](const Bytes& table) { ReceiveArtNet(poArtNetPacket::kOpTodData, kGatewayAddress, table); });
    AddWindowPath(
        "ArtRdm reply of a known device", 16, kAsItComes,
        [] {
            return std::vector<Bytes>{
                ArtRdmDeviceLabel(MakeUid(kCoreManufacturer, kCoreDevices), "Followspot 2")};
        },
        [](const Bytes& reply) { ReceiveArtNet(poArtNetPacket::kOpRdm, kGatewayAddress, reply); });

    AddWindowPath(
        "node protocol, unknown sender, one byte", 64, kSocketPass, [] { return std::vector<Bytes>{Bytes{0x00}}; },
        [](const Bytes& datagram) { HandleNodeDatagram(datagram, kStranger); });
    AddWindowPath(
        "node protocol, unknown sender, header", 64, kSocketPass, [] { return std::vector<Bytes>{NodeMessage(0x4021, 90)}; },
        [](const Bytes& datagram) { HandleNodeDatagram(datagram, kStranger); });
    AddWindowPath(
        "node protocol, unknown switch (refused)", 64, kSocketPass,
        [] { return std::vector<Bytes>{NodePollReply("Switch", "Verori8RA", SwitchSerial(999))}; },
        [](const Bytes& datagram) { HandleNodeDatagram(datagram, kStranger); })
        .m_Refused = true;
    AddWindowPath(
        "node protocol, maker's node poll reply", 64, kSocketPass,
        [] { return std::vector<Bytes>{NodePollReply(kNodeName, "Poltra node2", 0x4242)}; },
        [](const Bytes& datagram) { HandleNodeDatagram(datagram, kNodeAddress); });
    AddWindowPath(
        "node protocol, switch poll reply", 64, kSocketPass,
        [] { return std::vector<Bytes>{SwitchPollReply()}; },
        [](const Bytes& datagram) { HandleNodeDatagram(datagram, kSwitchAddress); });
    AddWindowPath(
        "chat message", 16, kSocketPass, [] { return std::vector<Bytes>{NodeChat("Focus on stage left, please")}; },
        [](const Bytes& datagram) { HandleNodeDatagram(datagram, Ip(10, 0, 4, 1)); });

    AddWindowPath(
        "update protocol, unknown sender, one byte", 64, kSocketPass, [] { return std::vector<Bytes>{Bytes{0x12}}; },
        [](const Bytes& datagram) { HandleUpdateDatagram(datagram, kStranger); });
    AddWindowPath(
        "update protocol, unknown sender, reply", 64, kSocketPass,
        [] { return std::vector<Bytes>{UpdateMessage(0x0021, 8)}; },
        [](const Bytes& datagram) { HandleUpdateDatagram(datagram, kStranger); });
    AddWindowPath(
        "update protocol, unknown node (refused)", 64, kSocketPass,
        [] { return std::vector<Bytes>{UpdateQueryReply("Poltra node2")}; },
        [](const Bytes& datagram) { HandleUpdateDatagram(datagram, kStranger); })
        .m_Refused = true;
    AddWindowPath(
        "update protocol, known node's query reply", 64, kSocketPass,
        [] { return std::vector<Bytes>{UpdateQueryReply("Poltra node2")}; },
        [](const Bytes& datagram) { HandleUpdateDatagram(datagram, kNodeAddress); });

    AddWindowPath(
        "file server announcement", 64, kAsItComes, [] { return std::vector<Bytes>{Announcement()}; },
        [frame](const Bytes& datagram)
        {
            // What the server's read does with each datagram.
            if (poFileTransfer::IsAnnouncement(datagram.data(), datagram.size()))
                frame->GetFileUploader()->GetClient().OnAnnouncement(kOtherStation);
        });
}

// The handling measured: count datagrams and what they queued for the
// window. Not inlined, so that a profiler can collect exactly this.
__attribute__((noinline)) void MeasuredDatagrams(const Path& path, int count)
{
    {
        // A socket's pass holds one batch of the pool (that sends nothing
        // when nothing was added).
        luPoolBatch batch(path.m_InSocketPass ? g_Pool : nullptr);
        path.m_Handle(count);
    }
    wxTheApp->ProcessPendingEvents();
}

// Each path run briefly (20 turns), or just twice (for a profiler).
int g_Turns = 0;

void MeasurePath(benchmark::State& state, size_t index, Size size)
{
    EnsureShow(size);
    const Path& path = Paths()[index];
    path.m_Prepare();
    std::unique_ptr<ItemsAtBound> bound(path.m_Refused ? new ItemsAtBound : nullptr);
    // What only the first datagrams do (a sender's first record, a first
    // log line) is not what every datagram costs.
    MeasuredDatagrams(path, path.m_Batch * 4);
    uint64_t cpu = 0;
    uint64_t datagrams = 0;
    CALLGRIND_START_INSTRUMENTATION;
    for (auto _ : state)
    {
        const uint64_t start = ThreadCpuNs();
        MeasuredDatagrams(path, path.m_Batch);
        const uint64_t used = ThreadCpuNs() - start;
        state.SetIterationTime(static_cast<double>(used) * 1e-9);
        cpu += used;
        datagrams += static_cast<uint64_t>(path.m_Batch);
    }
    CALLGRIND_STOP_INSTRUMENTATION;
    // Under callgrind, each path's calls in a file of their own.
    const std::string name = (size == Size::Empty ? "empty/" : "full/") + path.m_Name;
    CALLGRIND_DUMP_STATS_AT(name.c_str());
    state.counters["ns_per_datagram"] = datagrams ? static_cast<double>(cpu) / static_cast<double>(datagrams) : 0;
}

// ---------------------------------------------------------------------------
// What repeated datagrams leave in memory

struct Growth
{
    double m_Heap[3] = {};
    double m_Resident[3] = {};
    void Take(int at)
    {
        // The event loop runs a little, as between datagrams in the program.
        poBenchRunUntil([] { return false; }, 1000);
        m_Heap[at] = HeapMb();
        m_Resident[at] = poBenchResidentMb();
    }
};

void MeasureRepeats(benchmark::State& state, std::function<void(int k)> send, std::function<void()> before,
                    std::function<void()> after)
{
    EnsureShow(Size::Full);
    Growth growth;
    for (auto _ : state)
    {
        if (before)
            before();
        growth.Take(0);
        for (int half = 0; half < 2; ++half)
        {
            for (int k = half * 5000; k < (half + 1) * 5000; ++k)
            {
                send(k);
                // The datagrams come over some seconds, and the program's
                // main timer ticks meanwhile: a tick after every 50.
                if (k % 50 == 49)
                    poBenchRunUntil([] { return false; }, 50);
                else
                    wxTheApp->ProcessPendingEvents();
            }
            growth.Take(half + 1);
        }
        if (after)
            after();
    }
    state.counters["heap_MB_first"] = growth.m_Heap[1] - growth.m_Heap[0];
    state.counters["heap_MB_second"] = growth.m_Heap[2] - growth.m_Heap[1];
    state.counters["rss_MB_first"] = growth.m_Resident[1] - growth.m_Resident[0];
    state.counters["rss_MB_second"] = growth.m_Resident[2] - growth.m_Resident[1];
}

Bytes RegroupedTable(int k)
{
    std::vector<Uid> uids;
    for (int i = 0; i < kUidsPerTable; ++i)
        uids.push_back(MakeUid(kRegroupedManufacturer, static_cast<uint32_t>(1 + (200 * k + i) % kRegroupedDevices)));
    return ArtTodData(uids);
}

void DefineRepeats()
{
    const auto rdm = [](bool on) { return [on] { g_RdmEnabled = on; }; };
    benchmark::RegisterBenchmark(
        "memory/regrouped ArtTodData, RDM off",
        [rdm](benchmark::State& state)
        {
            MeasureRepeats(
                state, [](int k) { ReceiveArtNet(poArtNetPacket::kOpTodData, kGatewayAddress, RegroupedTable(k)); },
                rdm(false), nullptr);
        })
        ->Iterations(1)
        ->Unit(benchmark::kSecond);
    benchmark::RegisterBenchmark(
        "memory/regrouped ArtTodData, RDM on",
        [rdm](benchmark::State& state)
        {
            MeasureRepeats(
                state, [](int k) { ReceiveArtNet(poArtNetPacket::kOpTodData, kGatewayAddress, RegroupedTable(k)); },
                rdm(true), rdm(false));
        })
        ->Iterations(1)
        ->Unit(benchmark::kSecond);
    benchmark::RegisterBenchmark(
        "memory/the same ArtTodData",
        [](benchmark::State& state)
        {
            const Bytes table = RegroupedTable(0);
            MeasureRepeats(
                state, [&table](int) { ReceiveArtNet(poArtNetPacket::kOpTodData, kGatewayAddress, table); },
                nullptr, nullptr);
        })
        ->Iterations(1)
        ->Unit(benchmark::kSecond);
    benchmark::RegisterBenchmark(
        "memory/the same ArtPollReply",
        [](benchmark::State& state)
        {
            const Bytes reply = PlainPollReply();
            MeasureRepeats(
                state, [&reply](int) { ReceiveArtNet(poArtNetPacket::kOpPollReply, kPlainAddress, reply); },
                nullptr, nullptr);
        })
        ->Iterations(1)
        ->Unit(benchmark::kSecond);
    benchmark::RegisterBenchmark(
        "memory/the same node-protocol reply",
        [](benchmark::State& state)
        {
            const Bytes reply = SwitchPollReply();
            const Bytes node = NodePollReply(kNodeName, "Poltra node2", 0x4242);
            MeasureRepeats(
                state,
                [&](int)
                {
                    HandleNodeDatagram(reply, kSwitchAddress);
                    HandleNodeDatagram(node, kNodeAddress);
                },
                nullptr, nullptr);
        })
        ->Iterations(1)
        ->Unit(benchmark::kSecond);
    benchmark::RegisterBenchmark(
        "memory/the same ArtRdm reply",
        [](benchmark::State& state)
        {
            const Bytes reply = ArtRdmDeviceLabel(MakeUid(kCoreManufacturer, kCoreDevices), "Followspot 2");
            MeasureRepeats(
                state, [&reply](int) { ReceiveArtNet(poArtNetPacket::kOpRdm, kGatewayAddress, reply); }, nullptr,
                nullptr);
        })
        ->Iterations(1)
        ->Unit(benchmark::kSecond);
    benchmark::RegisterBenchmark(
        "memory/the same frames",
        [](benchmark::State& state)
        {
            // Every path of the receive threads, 64 datagrams each turn.
            const std::vector<size_t> threadPaths = ThreadPaths();
            MeasureRepeats(
                state,
                [threadPaths](int k)
                {
                    if (k % 64 == 0)
                        for (size_t i : threadPaths)
                            Paths()[i].m_Handle(64);
                },
                [threadPaths]
                {
                    for (size_t i : threadPaths)
                        Paths()[i].m_Prepare();
                },
                nullptr);
        })
        ->Iterations(1)
        ->Unit(benchmark::kSecond);
}

// ---------------------------------------------------------------------------
// Registration and the table

void DefineBenchmarks()
{
    for (Size size : {Size::Empty, Size::Full})
    {
        const std::string prefix = size == Size::Empty ? "empty/" : "full/";
        for (size_t i = 0; i < Paths().size(); ++i)
        {
            benchmark::internal::Benchmark* b = benchmark::RegisterBenchmark(
                (prefix + Paths()[i].m_Name).c_str(),
                [i, size](benchmark::State& state) { MeasurePath(state, i, size); });
            b->UseManualTime()->Unit(benchmark::kMicrosecond);
            if (g_Turns > 0)
                b->Iterations(g_Turns);
            else
                b->MinTime(0.5)->Repetitions(5)->ReportAggregatesOnly(true);
        }
    }
    DefineRepeats();
}

// The console's report, and the figures kept for the table.
class TableReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
        {
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            const bool single = run.run_type == Run::RT_Iteration;
            if (!median && !single)
                continue;
            const std::string name = run.run_name.function_name;
            const auto slash = name.find('/');
            if (slash == std::string::npos)
                continue;
            const std::string group = name.substr(0, slash);
            const std::string path = name.substr(slash + 1);
            if (group == "memory")
            {
                m_Memory[path] = run.counters;
                continue;
            }
            const auto found = run.counters.find("ns_per_datagram");
            if (found == run.counters.end())
                continue;
            // A median, when there is one, replaces the single runs.
            Figure& figure = m_Figures[path];
            double& value = group == "empty" ? figure.m_Empty : figure.m_Full;
            if (median || value < 0)
                value = found->second.value;
            if (std::find(m_Order.begin(), m_Order.end(), path) == m_Order.end())
                m_Order.push_back(path);
        }
    }

    void PrintTable() const
    {
        std::printf("\n%-46s %14s %14s %8s\n", "path (ns per datagram, handling thread)", "empty", "full",
                    "ratio");
        for (const std::string& path : m_Order)
        {
            const Figure& figure = m_Figures.at(path);
            const bool both = figure.m_Empty > 0 && figure.m_Full > 0;
            const double ratio = both ? figure.m_Full / figure.m_Empty : 0;
            char ratioText[32] = "-";
            if (both)
                std::snprintf(ratioText, sizeof(ratioText), "%.2f", ratio);
            char empty[32] = "-";
            char full[32] = "-";
            if (figure.m_Empty >= 0)
                std::snprintf(empty, sizeof(empty), "%.0f", figure.m_Empty);
            if (figure.m_Full >= 0)
                std::snprintf(full, sizeof(full), "%.0f", figure.m_Full);
            std::printf("%-46s %14s %14s %8s%s\n", path.c_str(), empty, full, ratioText,
                        both && ratio > 1.5 ? "  ABOVE 1.5" : "");
        }
        if (!m_Memory.empty())
        {
            std::printf("\n%-46s %14s %14s %14s %14s\n", "repeated 5,000 times, at the full show",
                        "heap 1st MB", "heap 2nd MB", "resident 1st", "resident 2nd");
            for (const auto& memory : m_Memory)
            {
                const auto value = [&memory](const char* key)
                {
                    const auto found = memory.second.find(key);
                    return found == memory.second.end() ? 0.0 : found->second.value;
                };
                std::printf("%-46s %14.1f %14.1f %14.1f %14.1f\n", memory.first.c_str(), value("heap_MB_first"),
                            value("heap_MB_second"), value("rss_MB_first"), value("rss_MB_second"));
            }
        }
        std::fflush(stdout);
    }

private:
    struct Figure
    {
        double m_Empty = -1;
        double m_Full = -1;
    };
    std::map<std::string, Figure> m_Figures;
    std::vector<std::string> m_Order;
    std::map<std::string, benchmark::UserCounters> m_Memory;
};
} // namespace

int main(int argc, char** argv)
{
    if (!poBenchStartToolkit(&argc, argv))
        return 1;
    for (int i = 1; i < argc; ++i)
    {
        if (std::string(argv[i]) == "quick")
            g_Turns = 20;
        else if (std::string(argv[i]) == "profile")
            g_Turns = 2;
    }
    {
        poBenchMainFrame frame;
        Program& program = TheProgram();
        program.m_Frame = frame.Get();
        program.m_Library.reset(
            poBenchInstallLibrary("bench_datagram_cost", poBenchBigShow::Library(), &program.m_LibraryFolder));
        program.m_Received.reset(new poReceivedData(&HandleArtNetPacket));
        std::printf("universe lists: %zu, network-item lists: %zu, RDM device lists: %zu, fixture lists: %zu\n",
                    poBenchListsOf(frame.Get(), "Universe").size(), poBenchListsOf(frame.Get(), "Network Item").size(),
                    poBenchListsOf(frame.Get(), "RDM Device").size(), poBenchListsOf(frame.Get(), "Fixture").size());
        DefinePaths();
        DefineBenchmarks();
        TableReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        reporter.PrintTable();
        program.m_Received.reset();
    }
    // The show's fixtures went with the window; their library goes after.
    TheProgram().m_Library.reset();
    poBenchStopToolkit();
    return 0;
}
