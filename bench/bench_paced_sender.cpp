// A paced sender for bench/program_cpu.sh, built from the tests' simulated
// Art-Net senders: it streams to a running program on loopback.
//   bench_paced_sender dmx <packets/s> <seconds> <universes> [port]
//     full ArtDmx frames to 127.0.0.1, port-addresses 0 .. universes - 1 in
//     turn, in bursts of 16 at the rate; prints "sent <n> seconds <s>".
//   bench_paced_sender nodes <count> <seconds> [port]
//     count nodes on 127.0.1.1 and up, each sending its ArtPollReply to
//     127.0.0.1 once a second, as nodes that answer the program's polls;
//     prints "sent <n> seconds <s>".
#include "Platform/luIpv4Address.h"
#include "Platform/luUdpSocket.h"
#include "tests/support/luSimArtNetSender.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

const uint16_t kArtNetPort = 6454;

int Usage()
{
    std::fprintf(stderr, "usage: bench_paced_sender dmx <packets/s> <seconds> <universes> [port]\n"
                         "       bench_paced_sender nodes <count> <seconds> [port]\n");
    return 2;
}

// Sends rate * seconds packets, cut down to a whole number, going through the universes in turn.
// The frames are built before the clock starts, so the loop only writes a sequence byte and sends.
// Returns 1 if the socket cannot be opened or bound.
int StreamDmx(double rate, double seconds, int universes, uint16_t port)
{
    std::vector<std::vector<uint8_t>> packets;
    for (int i = 0; i < universes; ++i)
        packets.push_back(luSimArtNetSender::BuildDmx(uint16_t(i), 0, std::vector<uint8_t>(512, uint8_t(i))));
    luUdpSocket socket;
    if (!socket.Open() || !socket.Bind(luIpv4Address::kLoopback, 0))
    {
        std::fprintf(stderr, "cannot open the sending socket\n");
        return 1;
    }
    const uint64_t total = static_cast<uint64_t>(rate * seconds);
    const Clock::time_point start = Clock::now();
    uint64_t sent = 0;
    uint8_t sequence = 1;
    for (uint64_t i = 0; i < total; ++i)
    {
        // Each burst is due at a time worked out from the start, not from the last sleep, so a
        // late wake-up does not slow the whole run. At 16,000 packets a second, packet 16 is due 1
        // ms after the start and packet 160 after 10 ms.
        if (i % 16 == 0)
            std::this_thread::sleep_until(start + std::chrono::nanoseconds(static_cast<long long>(double(i) * 1e9 / rate)));
        std::vector<uint8_t>& packet = packets[size_t(i % packets.size())];
        // One step per round of the universes, so all frames of a round share a number. It runs
        // from 1 to 255 and back to 1, since 0 in Art-Net turns sequence checking off. The first
        // round goes out with 2.
        if (i % packets.size() == 0)
            sequence = uint8_t(sequence == 255 ? 1 : sequence + 1);
        // Byte 12 is the Sequence field of an ArtDmx packet, after the 8-byte ID, the opcode and
        // the protocol version.
        packet[12] = sequence;
        if (socket.SendTo(packet.data(), packet.size(), luIpv4Address::kLoopback, port))
            ++sent;
    }
    // The time ends with the last send, not with a full last interval: 32 packets at 16,000 a
    // second take about 1 ms, not 2.
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    std::printf("sent %llu seconds %.3f\n", static_cast<unsigned long long>(sent), elapsed);
    return 0;
}

int AnswerPolls(int count, double seconds, uint16_t port)
{
    std::vector<std::unique_ptr<luSimArtNetSender>> nodes;
    std::vector<std::vector<uint8_t>> replies;
    for (int i = 0; i < count; ++i)
    {
        const uint32_t address = luIpv4Address::FromOctets(127, 0, uint8_t(1 + i / 250), uint8_t(1 + i % 250));
        nodes.emplace_back(new luSimArtNetSender(port, luIpv4Address::kLoopback, address));
        // 0x02 marks a locally administered address; the last two bytes hold the index, so node
        // 300 ends in 01 2C.
        const uint8_t mac[6] = {0x02, 0x00, 0x00, 0x00, uint8_t(i >> 8), uint8_t(i)};
        replies.push_back(luSimArtNetSender::BuildPollReply(address, "Gate " + std::to_string(i + 1),
                                                           "Bench gateway " + std::to_string(i + 1), 0x1234,
                                                           mac));
    }
    const Clock::time_point start = Clock::now();
    uint64_t sent = 0;
    // Rounds to whole seconds: 2.5 gives three rounds, at 0, 1 and 2 s, and 2.4 gives two.
    for (int second = 0; second < int(seconds + 0.5); ++second)
    {
        std::this_thread::sleep_until(start + std::chrono::seconds(second));
        for (size_t i = 0; i < nodes.size(); ++i)
        {
            if (nodes[i]->Send(replies[i]))
                ++sent;
        }
    }
    // Waits out the rest of the asked time, so the printed seconds cover the whole run and not
    // just the last round.
    std::this_thread::sleep_until(start + std::chrono::milliseconds(static_cast<long long>(seconds * 1000)));
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    std::printf("sent %llu seconds %.3f\n", static_cast<unsigned long long>(sent), elapsed);
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc >= 5 && std::strcmp(argv[1], "dmx") == 0)
    {
        const uint16_t port = argc > 5 ? uint16_t(std::atoi(argv[5])) : kArtNetPort;
        return StreamDmx(std::atof(argv[2]), std::atof(argv[3]), std::atoi(argv[4]), port);
    }
    if (argc >= 4 && std::strcmp(argv[1], "nodes") == 0)
    {
        const uint16_t port = argc > 4 ? uint16_t(std::atoi(argv[4])) : kArtNetPort;
        return AnswerPolls(std::atoi(argv[2]), std::atof(argv[3]), port);
    }
    return Usage();
}
