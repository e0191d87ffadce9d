// A receiver that does nothing with what it reads, for bench/program_cpu.sh:
// what this machine itself costs to take a stream of datagrams off a
// socket, to set beside the program's figures.
//   bench_bare_receiver [log | fill] [port]
// It binds 127.0.0.1:port (6454 by default) with the receive buffer the
// program's receive threads ask for, and reads in their rhythm: it waits
// for a datagram, then pauses as long as they pause and reads all that wait
// in batches of their size, until a pause finds none. With "log" it also
// stores each ArtDmx frame in a universe log of the program's, one per
// port-address (of 1,024), all of them full beforehand within the logs'
// memory budget, as the program's are once they are full: what storing
// every frame costs by itself. With "fill" the logs start empty, as the
// program's do when it starts, and the stream fills them: what storing
// every frame costs while each lands in memory not used before. Prints
// "ready" once bound and runs until it is killed.
#include "Platform/luIpv4Address.h"
#include "Platform/luUdpSocket.h"
#include "common/PoltraObjects/Universe/poUniverseLog.h"
#include "common/Socket/Dmx/poArtNetPacket.h"
#include "common/Socket/Dmx/poDmxReceiveThread.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

namespace
{
constexpr size_t kLogs = 1024;

// With full, as the program's logs stand once 1,024 streaming universes
// filled them: each as long as its share of the budget. Otherwise empty,
// as they stand when the program starts.
std::vector<std::unique_ptr<poUniverseLog>> MakeLogs(bool full)
{
    std::vector<std::unique_ptr<poUniverseLog>> logs;
    const uint8_t frame[poUniverseLogEntry::ChannelCount] = {};
    for (size_t i = 0; i < kLogs; ++i)
    {
        logs.emplace_back(new poUniverseLog());
        logs.back()->Reset(poUniverseLog::CapacityFor(true, 300));
    }
    if (!full)
        return logs;
    const size_t share = poUniverseLog::GetMemoryBudget() / kLogs / sizeof(poUniverseLogEntry);
    for (size_t round = 0; round < share + poUniverseLog::BlockEntries; ++round)
        for (std::unique_ptr<poUniverseLog>& log : logs)
            log->Write(0, frame, int(sizeof(frame)));
    return logs;
}
} // namespace

int main(int argc, char** argv)
{
    int next = 1;
    const bool full = argc > next && std::strcmp(argv[next], "log") == 0;
    const bool logging = full || (argc > next && std::strcmp(argv[next], "fill") == 0);
    if (logging)
        ++next;
    const long port = argc > next ? std::strtol(argv[next], nullptr, 10) : 6454;
    if (port < 1 || port > 65535)
    {
        std::fprintf(stderr, "usage: bench_bare_receiver [log | fill] [port]\n");
        return 2;
    }
    std::vector<std::unique_ptr<poUniverseLog>> logs;
    if (logging)
        logs = MakeLogs(full);
    luUdpSocket socket;
    if (!socket.Open())
    {
        std::fprintf(stderr, "cannot open the socket\n");
        return 1;
    }
    const int granted = socket.SetReceiveBufferSize(luUdpSocket::kLargeReceiveBuffer);
    if (!socket.Bind(luIpv4Address::kLoopback, uint16_t(port)))
    {
        std::fprintf(stderr, "cannot bind 127.0.0.1:%ld\n", port);
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);

    constexpr size_t kBatch = poDmxReceiveThread::kBatchCount;
    constexpr size_t kSize = poDmxReceiveThread::kBufferSize;
    std::vector<uint8_t> buffers(kBatch * kSize);
    uint32_t stored = 0;
    poArtNetPacket packet;
    const auto store = [&](const uint8_t* data, size_t size)
    {
        if (!logging || !packet.Parse(data, size) || packet.GetOpCode() != poArtNetPacket::kOpDmx)
            return;
        logs[packet.GetPortAddress() % kLogs]->Write(++stored, packet.GetSlots(), int(packet.GetSlotCount()));
    };
    luUdpSocket::Datagram datagrams[kBatch];
    for (;;)
    {
        if (socket.Receive(buffers.data(), kSize - 1, &datagrams[0], luUdpSocket::kWaitForever) !=
            luReceiveStatus::Received)
            continue;
        store(buffers.data(), datagrams[0].m_Size);
        size_t total = 0;
        for (;;)
        {
            const int pause = poDmxReceiveThread::BatchPauseMicroseconds(total, size_t(granted > 0 ? granted : 0));
            std::this_thread::sleep_for(std::chrono::microseconds(pause));
            total = 0;
            for (;;)
            {
                const size_t read = socket.ReadWaitingMany(buffers.data(), kSize, kSize - 1, datagrams, kBatch);
                total += read;
                for (size_t i = 0; i < read; ++i)
                    store(buffers.data() + i * kSize, datagrams[i].m_Size);
                if (read < kBatch)
                    break;
            }
            if (total == 0)
                break;
        }
    }
}
