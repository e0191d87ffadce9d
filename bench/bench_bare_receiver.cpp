// A receiver that does nothing with what it reads, for bench/program_cpu.sh:
// what this machine itself costs to take a stream of datagrams off a
// socket, to set beside the program's figures.
//   bench_bare_receiver [port]
// It binds 127.0.0.1:port (6454 by default) with the receive buffer the
// program's receive threads ask for, and reads in their rhythm: it waits
// for a datagram, then pauses as long as they pause and reads all that wait
// in batches of their size, until a pause finds none. Prints "ready" once
// bound and runs until it is killed.
#include "Platform/luIpv4Address.h"
#include "Platform/luUdpSocket.h"
#include "common/Socket/Dmx/poDmxReceiveThread.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

int main(int argc, char** argv)
{
    const long port = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 6454;
    if (port < 1 || port > 65535)
    {
        std::fprintf(stderr, "usage: bench_bare_receiver [port]\n");
        return 2;
    }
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
    luUdpSocket::Datagram datagrams[kBatch];
    for (;;)
    {
        if (socket.Receive(buffers.data(), kSize - 1, &datagrams[0], luUdpSocket::kWaitForever) !=
            luReceiveStatus::Received)
            continue;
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
                if (read < kBatch)
                    break;
            }
            if (total == 0)
                break;
        }
    }
}
