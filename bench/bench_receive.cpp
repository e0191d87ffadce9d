// DMX reception on loopback: ArtDmx and sACN to 1,024 universes, read by
// the program's own receive threads into the program's own universes.
// Run from the optimised build:
//   build/run/bench/bench_receive [steady seconds] [all|artnet|unicast|multicast] [nolog]
//   build/run/bench/bench_receive [rounds] handle [nolog] [paused]
// (handling only: each protocol's receive thread at 1 and 1,024 universes,
// Brevant at its 128)
// "nolog" makes the universes without receive log (a ring of one frame), to
// show what the log's memory costs per packet. "paused" makes the handling
// sleep as the running thread does between its reads, to show what waking
// costs the handling on the machine at hand.
//
// For each protocol: a steady run at 45,000 packets/s (1,024 universes at
// 44 Hz) for 10 seconds, then a ramp of rising rates (3 seconds each) up to
// the first one that loses packets. Reported per run: the rate sent, the
// packets handled per second, the packets lost (sent minus the frames
// counted by the universes), the receive thread's CPU time per packet
// (CLOCK_THREAD_CPUTIME_ID inside the thread) and the peak memory of the
// process (ru_maxrss).
#include "common/Program/poGlobals.h"
#include "common/PoltraObjects/Universe/poSingleTypeList.h"
#include "common/PoltraObjects/Universe/poUniverse.h"
#include "common/PoltraObjects/Universe/poUniverseHooks.h"
#include "Platform/luIpv4Address.h"
#include "Platform/luUdpSocket.h"
#include "Library/PropertyGridBaseClasses/luPool.h"
#include "common/Socket/Dmx/poACNReceiveThread.h"
#include "common/Socket/Dmx/poAcnSocket.h"
#include "common/Socket/Dmx/poArtNetReceiveThread.h"
#include "common/Socket/Dmx/poArtNetSocket.h"
#include "common/Socket/Dmx/poBrevantReceiveThread.h"
#include "Library/object/luTrace.h"
#include "tests/support/luSimAcnSender.h"
#include "tests/support/luSimArtNetSender.h"
#include "tests/support/luSimBrevantSender.h"

#include <wx/init.h>

#include <sys/resource.h>
#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <thread>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

const int kUniverses = 1024;
// All the universes Brevant has.
const int kBrevantUniverses = 128;
const double kSteadyRate = 45000; // 1,024 universes x 44 Hz
const double kRampRates[] = {45000, 60000, 80000, 100000, 130000, 160000, 200000, 250000, 300000, 400000};
const int kRampSeconds = 3;

enum class Protocol
{
    ArtNet,
    SacnUnicast,
    SacnMulticast,
    Brevant, // handling only
};

const char* Name(Protocol protocol)
{
    switch (protocol)
    {
    case Protocol::ArtNet:
        return "Art-Net";
    case Protocol::SacnUnicast:
        return "sACN unicast";
    case Protocol::SacnMulticast:
        return "sACN multicast";
    case Protocol::Brevant:
        return "Brevant";
    }
    return "";
}

// A full frame of 512 slots at one level, as a console sends it.
std::vector<uint8_t> BuildArtDmx(int portAddress, uint8_t level)
{
    return luSimArtNetSender::BuildDmx(uint16_t(portAddress), 0, std::vector<uint8_t>(512, level));
}

std::vector<uint8_t> BuildSacn(int universe, uint8_t level)
{
    luSimAcnSender::Frame frame;
    frame.m_Universe = universe;
    frame.m_Levels.assign(512, level);
    return luSimAcnSender::BuildData(frame);
}

// The datagram for the index-th universe of the protocol (Art-Net from
// port-address 0, sACN and Brevant from universe 1).
std::vector<uint8_t> BuildPacket(Protocol protocol, int index, uint8_t level)
{
    switch (protocol)
    {
    case Protocol::ArtNet:
        return BuildArtDmx(index, level);
    case Protocol::Brevant:
        return luSimBrevantSender::BuildBlock(index * 512 + 1, 512,
                                              luSimBrevantSender::Encode(std::vector<uint8_t>(512, level)));
    default:
        return BuildSacn(index + 1, level);
    }
}

// The show as the receive threads see it: the pool and its "Universe" list.
class Show
{
public:
    Show() : m_Universes("Universe", &m_Pool), m_NetworkItems("Network Item", &m_Pool)
    {
        m_Pool.AddReference(&m_Universes);
        m_Pool.AddReference(&m_NetworkItems);
        g_Pool = &m_Pool;
        g_UniverseList = &m_Universes;
        g_NetworkItemList = &m_NetworkItems;
    }

    ~Show()
    {
        Clear();
        m_Pool.ClearReferences();
        g_Pool = nullptr;
        g_UniverseList = nullptr;
        g_NetworkItemList = nullptr;
    }

    void Fill(poUniverseType type, int first, int count = kUniverses)
    {
        for (int number = first; number < first + count; ++number)
        {
            poUniverse* universe = new poUniverse;
            universe->SetUniverseId(uint32_t(number));
            universe->SetUniverseType(type);
            universe->ApplyType();
            m_Pool.Add(universe, true);
        }
    }

    void Clear()
    {
        m_Pool.BeginUpdate();
        m_Pool.Clear(true, true, false);
        m_Pool.EndUpdate();
    }

    uint64_t CountFrames() const
    {
        uint64_t frames = 0;
        for (luObjectWithProperties* object : *m_Pool.GetList())
            frames += static_cast<poUniverse*>(object)->GetFrameCounter();
        return frames;
    }

private:
    luPool m_Pool;
    poSingleTypeList m_Universes;
    poSingleTypeList m_NetworkItems;
};

struct Result
{
    double m_RateAsked = 0;
    double m_RateSent = 0;
    uint64_t m_Sent = 0;
    uint64_t m_Read = 0;
    uint64_t m_Counted = 0;
    double m_HandledPerSecond = 0;
    double m_CpuNsPerPacket = 0;
    int m_ReceiveBuffer = 0;
    long m_PeakKb = 0;

    long long Lost() const { return static_cast<long long>(m_Sent) - static_cast<long long>(m_Counted); }
};

long PeakMemoryKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Sends the packets round and round at the rate for the time, in small
// bursts; returns how many the system took and how long it took.
uint64_t SendPaced(luUdpSocket& socket, const std::vector<std::vector<uint8_t>>& packets,
                   const std::vector<uint32_t>& destinations, uint16_t port, double rate, double seconds,
                   double* elapsed)
{
    const uint64_t total = static_cast<uint64_t>(rate * seconds);
    const Clock::time_point start = Clock::now();
    uint64_t sent = 0;
    for (uint64_t i = 0; i < total; ++i)
    {
        if (i % 16 == 0)
        {
            const Clock::time_point due =
                start + std::chrono::nanoseconds(static_cast<long long>(double(i) * 1e9 / rate));
            std::this_thread::sleep_until(due);
        }
        const size_t index = size_t(i % packets.size());
        if (socket.SendTo(packets[index].data(), packets[index].size(), destinations[index], port))
            ++sent;
    }
    *elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    return sent;
}

Result Run(Protocol protocol, double rate, double seconds)
{
    Show show;
    std::unique_ptr<poArtNetSocket> artNetSocket;
    std::unique_ptr<poAcnSocket> acnSocket;
    std::unique_ptr<poDmxReceiveThread> thread;
    uint16_t port = 0;
    int receiveBuffer = 0;
    if (protocol == Protocol::ArtNet)
    {
        show.Fill(poUNIVERSE_TYPE_ARTNET, 0);
        artNetSocket.reset(new poArtNetSocket(nullptr, 6001));
        if (!artNetSocket->Init(0))
        {
            std::fprintf(stderr, "Art-Net socket failed\n");
            std::exit(1);
        }
        port = artNetSocket->GetLocalPort();
        artNetSocket->GetUdpSocket().GetOption(SOL_SOCKET, SO_RCVBUF, &receiveBuffer);
        thread.reset(new poArtNetReceiveThread(nullptr, artNetSocket.get()));
    }
    else
    {
        acnSocket.reset(new poAcnSocket(nullptr, 6002, 0));
        acnSocket->SetJoinInterfaces({luIpv4Address::kLoopback});
        if (protocol == Protocol::SacnMulticast)
            poUniverseHooks::s_JoinAcnUniverse = [&](int universe)
            { return acnSocket->JoinUniverse(universe); };
        show.Fill(poUNIVERSE_TYPE_SACN, 1);
        poUniverseHooks::s_JoinAcnUniverse = nullptr;
        port = acnSocket->GetLocalPort();
        acnSocket->GetSocket()->GetUdpSocket().GetOption(SOL_SOCKET, SO_RCVBUF, &receiveBuffer);
        thread.reset(new poACNReceiveThread(nullptr, acnSocket.get()));
    }
    thread->Start(80);

    std::vector<std::vector<uint8_t>> packets;
    std::vector<uint32_t> destinations;
    for (int i = 0; i < kUniverses; ++i)
    {
        if (protocol == Protocol::ArtNet)
            packets.push_back(BuildArtDmx(i, uint8_t(i)));
        else
            packets.push_back(BuildSacn(i + 1, uint8_t(i)));
        destinations.push_back(
            protocol == Protocol::SacnMulticast
                ? luIpv4Address::FromOctets(239, 255, uint8_t((i + 1) / 256), uint8_t((i + 1) % 256))
                : luIpv4Address::kLoopback);
    }
    luUdpSocket sender;
    sender.Open();
    sender.Bind(luIpv4Address::kLoopback, 0);
    sender.SetMulticastInterface(luIpv4Address::kLoopback);
    sender.SetMulticastLoop(true);
    sender.SetMulticastTtl(1);

    const uint64_t framesBefore = show.CountFrames();
    double elapsed = 0;
    const uint64_t sent = SendPaced(sender, packets, destinations, port, rate, seconds, &elapsed);
    // Until the thread has read everything that will still come.
    uint64_t read = thread->GetDatagramCount();
    for (;;)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        const uint64_t now = thread->GetDatagramCount();
        if (now == read)
            break;
        read = now;
    }
    thread->Stop();

    Result result;
    result.m_RateAsked = rate;
    result.m_RateSent = double(sent) / elapsed;
    result.m_Sent = sent;
    result.m_Read = thread->GetDatagramCount();
    result.m_Counted = show.CountFrames() - framesBefore;
    result.m_HandledPerSecond = double(thread->GetFrameCount()) / elapsed;
    result.m_CpuNsPerPacket =
        result.m_Read > 0 ? double(thread->GetCpuNanoseconds()) / double(result.m_Read) : 0.0;
    result.m_ReceiveBuffer = receiveBuffer;
    thread.reset();
    show.Clear();
    result.m_PeakKb = PeakMemoryKb();
    return result;
}

// With "paused", the handling-only rounds sleep for the running thread's
// pause (with a receive buffer as large as it asks for) after every 7
// batches of 64, what gathers in that pause at 45,000 datagrams/s. The
// sleep itself is no CPU time; what the thread then pays to find its
// caches and the processor as the pause left them is.
bool g_Paused = false;
constexpr size_t kBatchesPerPause = 7;

// The receive thread's own work without the system's: batches of 64
// datagrams for the universes in turn (1,024 datagrams a round, so one
// universe gets every datagram of the round) handed straight to the thread
// object (not started), as its loop hands what one read returns. Reports
// CPU ns per datagram over rounds after a first one that finds the
// universes.
double HandleOnly(Protocol protocol, int universes, int rounds)
{
    Show show;
    std::unique_ptr<poDmxReceiveThread> thread;
    switch (protocol)
    {
    case Protocol::ArtNet:
        show.Fill(poUNIVERSE_TYPE_ARTNET, 0, universes);
        thread.reset(new poArtNetReceiveThread(nullptr, nullptr));
        break;
    case Protocol::Brevant:
        show.Fill(poUNIVERSE_TYPE_BREVANT, 1, universes);
        thread.reset(new poBrevantReceiveThread(nullptr, nullptr));
        break;
    default:
        show.Fill(poUNIVERSE_TYPE_SACN, 1, universes);
        thread.reset(new poACNReceiveThread(nullptr, nullptr));
        break;
    }
    const size_t stride = poDmxReceiveThread::kBufferSize;
    std::vector<uint8_t> buffers(size_t(kUniverses) * stride);
    std::vector<size_t> sizes(kUniverses);
    std::vector<uint32_t> senders(kUniverses, luIpv4Address::FromOctets(127, 0, 0, 2));
    for (int i = 0; i < kUniverses; ++i)
    {
        const int universe = i % universes;
        const std::vector<uint8_t> packet = BuildPacket(protocol, universe, uint8_t(universe));
        std::memcpy(&buffers[size_t(i) * stride], packet.data(), packet.size());
        sizes[size_t(i)] = packet.size();
    }
    size_t batches = 0;
    auto round = [&]
    {
        for (size_t first = 0; first < size_t(kUniverses); first += poDmxReceiveThread::kBatchCount)
        {
            thread->HandleBatch(&buffers[first * stride], &sizes[first], &senders[first],
                                poDmxReceiveThread::kBatchCount);
            if (g_Paused && ++batches % kBatchesPerPause == 0)
                std::this_thread::sleep_for(std::chrono::microseconds(poDmxReceiveThread::kRoomyBatchMicroseconds));
        }
    };
    round();
    timespec start{}, end{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &start);
    for (int i = 0; i < rounds; ++i)
        round();
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &end);
    const double ns = double(end.tv_sec - start.tv_sec) * 1e9 + double(end.tv_nsec - start.tv_nsec);
    const uint64_t frames = show.CountFrames();
    thread.reset();
    show.Clear();
    if (frames != uint64_t(rounds + 1) * kUniverses)
        std::printf("  (frames counted %llu, expected %llu)\n", static_cast<unsigned long long>(frames),
                    static_cast<unsigned long long>(uint64_t(rounds + 1) * kUniverses));
    return ns / (double(rounds) * kUniverses);
}

// The handling-only table: each protocol at one universe and at 1,024
// (Brevant at its 128), the median of three runs each. The rings of the
// receive log take their blocks from a pool that keeps freed ones; first
// runs that are not counted fill that pool, so that no row pays for making
// fresh memory present (the program's helper thread does that ahead of the
// rings). On a virtual machine the first few passes over that memory cost
// more again; three of them before the rows keep the order of the rows
// from mattering.
void HandleOnlyTable(int rounds)
{
    std::printf("handling only, %d rounds of %d datagrams, CPU ns per datagram (median of 3)\n", rounds,
                kUniverses);
    if (g_Paused)
        std::printf("sleeping %d us after every %zu datagrams, as the running thread under 45,000/s\n",
                    poDmxReceiveThread::kRoomyBatchMicroseconds,
                    kBatchesPerPause * poDmxReceiveThread::kBatchCount);
    for (int warm = 0; warm < 3; ++warm)
        HandleOnly(Protocol::SacnUnicast, kUniverses, rounds);
    std::printf("%-15s %9s %12s %8s %8s\n", "protocol", "universes", "median ns", "min", "max");
    for (Protocol protocol : {Protocol::ArtNet, Protocol::SacnUnicast, Protocol::Brevant})
    {
        const int most = protocol == Protocol::Brevant ? kBrevantUniverses : kUniverses;
        for (int universes : {1, most})
        {
            double runs[3];
            for (double& run : runs)
                run = HandleOnly(protocol, universes, rounds);
            std::sort(std::begin(runs), std::end(runs));
            std::printf("%-15s %9d %12.0f %8.0f %8.0f\n", protocol == Protocol::SacnUnicast ? "sACN" : Name(protocol),
                        universes, runs[1], runs[0], runs[2]);
            std::fflush(stdout);
        }
    }
}

void PrintHeader()
{
    std::printf("%-15s %9s %9s %10s %10s %8s %10s %10s %9s\n", "protocol", "asked/s", "sent/s", "handled/s",
                "sent", "lost", "cpu ns/pk", "rcvbuf", "peak MB");
}

void Print(Protocol protocol, const Result& result)
{
    std::printf("%-15s %9.0f %9.0f %10.0f %10llu %8lld %10.0f %10d %9.1f\n", Name(protocol),
                result.m_RateAsked, result.m_RateSent, result.m_HandledPerSecond,
                static_cast<unsigned long long>(result.m_Sent), result.Lost(), result.m_CpuNsPerPacket,
                result.m_ReceiveBuffer, double(result.m_PeakKb) / 1024.0);
    std::fflush(stdout);
}
} // namespace

int main(int argc, char** argv)
{
    wxInitializer initializer(argc, argv);
    if (!initializer.IsOk())
    {
        std::fprintf(stderr, "Could not start wxWidgets\n");
        return 1;
    }
    luTraceEnable(false);
    const double steadySeconds = argc > 1 ? std::atof(argv[1]) : 10.0;
    const char* only = argc > 2 && std::strcmp(argv[2], "all") != 0 ? argv[2] : "";
    for (int i = 3; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "nolog") == 0)
            g_LogEnable = false;
        else if (std::strcmp(argv[i], "paused") == 0)
            g_Paused = true;
    }
    const char* keys[] = {"artnet", "unicast", "multicast"};
    if (std::strcmp(only, "handle") == 0)
    {
        // Rounds of 1,024 frames; the default is about 10 s at 44 Hz.
        HandleOnlyTable(argc > 1 ? std::atoi(argv[1]) : 440);
        return 0;
    }

    bool allPassed = true;
    for (Protocol protocol : {Protocol::ArtNet, Protocol::SacnUnicast, Protocol::SacnMulticast})
    {
        if (*only && std::strcmp(only, keys[int(protocol)]) != 0)
            continue;
        std::printf("\n%s: steady %.0f packets/s for %.0f s to %d universes\n", Name(protocol), kSteadyRate,
                    steadySeconds, kUniverses);
        PrintHeader();
        const Result steady = Run(protocol, kSteadyRate, steadySeconds);
        Print(protocol, steady);
        const bool lossless = steady.Lost() == 0;
        const bool cheap = steady.m_CpuNsPerPacket < 2000;
        std::printf("  zero loss at 45,000/s: %s; CPU under 2 us per packet: %s\n", lossless ? "yes" : "NO",
                    cheap ? "yes" : "NO");
        allPassed = allPassed && lossless && cheap;

        std::printf("%s: ramp, %d s per rate\n", Name(protocol), kRampSeconds);
        PrintHeader();
        double best = 0;
        for (double rate : kRampRates)
        {
            const Result result = Run(protocol, rate, kRampSeconds);
            Print(protocol, result);
            if (result.Lost() != 0)
                break;
            best = result.m_RateSent;
        }
        std::printf("  highest rate without loss: %.0f packets/s\n", best);
    }
    std::printf("\npeak memory of the process: %.1f MB\n", double(PeakMemoryKb()) / 1024.0);
    return allPassed ? 0 : 1;
}
