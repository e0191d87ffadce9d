// What the node port's receive queue loses while the GUI thread does not
// read it, and what a reader thread of its own would keep: a plain
// measuring program, not a Google Benchmark.
//   bench_node_queue [flood-per-second]
// 200 posing nodes on 127.0.3.x flood a port of 127.0.0.1 with 264-byte
// chat messages (15,000 a second by default) while one node on 127.0.0.2
// sends a 90-byte answer every 10 ms. The receiver stops reading for a
// stall (a menu or the file dialog open on the GUI thread), then reads
// everything that waits; it counts what arrived of the flood and of the
// answers. Each stall is run with the queue the system gives a socket that
// asks for nothing (net.core.rmem_default, 212992 as installed), with what
// the program's request of 4 MiB is granted on a host as installed (twice
// net.core.rmem_max, 212992 as installed), and with that queue and a reader
// thread that empties the socket into a bounded queue of 8,192 datagrams
// (answers kept first) while the receiver stalls.
// Prints one line per run.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

int Bound(uint32_t address, uint16_t port)
{
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(address);
    at.sin_port = htons(port);
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&at), sizeof(at)) != 0)
    {
        std::perror("bind");
        std::exit(1);
    }
    return fd;
}

uint16_t PortOf(int fd)
{
    sockaddr_in at{};
    socklen_t length = sizeof(at);
    getsockname(fd, reinterpret_cast<sockaddr*>(&at), &length);
    return ntohs(at.sin_port);
}

enum class Mode
{
    Stock,
    Asked,
    Thread,
};

struct Result
{
    int m_Queue = 0;
    uint64_t m_FloodSent = 0;
    uint64_t m_FloodRead = 0;
    uint64_t m_AnswersSent = 0;
    uint64_t m_AnswersRead = 0;
};

Result RunOnce(Mode mode, int stallMs, int perSecond)
{
    const uint32_t kNode = 0x7F000002;
    const int receiver = Bound(0x7F000001, 0);
    if (mode != Mode::Stock)
    {
        // What the program's 4 MiB request is granted on a host as
        // installed (net.core.rmem_max 212992): twice that limit.
        int bytes = 212992;
        setsockopt(receiver, SOL_SOCKET, SO_RCVBUF, &bytes, sizeof(bytes));
    }
    Result result;
    socklen_t length = sizeof(result.m_Queue);
    getsockopt(receiver, SOL_SOCKET, SO_RCVBUF, &result.m_Queue, &length);
    timeval wait{0, 20000};
    setsockopt(receiver, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof(wait));
    const uint16_t port = PortOf(receiver);
    std::vector<int> posers;
    for (uint32_t i = 1; i <= 200; ++i)
        posers.push_back(Bound(0x7F000300u + i, 0));
    const int node = Bound(kNode, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(0x7F000001);
    to.sin_port = htons(port);

    std::atomic<bool> stop{false};
    std::atomic<uint64_t> floodSent{0};
    std::atomic<uint64_t> answersSent{0};
    std::thread sender(
        [&]
        {
            std::vector<uint8_t> chat(264, 'c');
            std::vector<uint8_t> answer(90, 'a');
            size_t next = 0;
            int ms = 0;
            auto due = Clock::now();
            while (!stop)
            {
                for (int i = 0; i < perSecond / 1000; ++i)
                {
                    sendto(posers[next], chat.data(), chat.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof(to));
                    next = (next + 1) % posers.size();
                    ++floodSent;
                }
                if (ms++ % 10 == 0)
                {
                    sendto(node, answer.data(), answer.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof(to));
                    ++answersSent;
                }
                due += std::chrono::milliseconds(1);
                std::this_thread::sleep_until(due);
            }
        });

    // What the reader thread keeps for the GUI thread: answers first, the
    // rest while there is room.
    std::mutex guard;
    std::deque<bool> answers;
    std::deque<bool> rest;
    constexpr size_t kBound = 8192;
    std::atomic<bool> readerStop{false};
    std::atomic<uint64_t> readerDropped{0};
    const auto readOne = [&](bool* isAnswer)
    {
        uint8_t buffer[1536];
        sockaddr_in from{};
        socklen_t fromLength = sizeof(from);
        const ssize_t got =
            recvfrom(receiver, buffer, sizeof(buffer), 0, reinterpret_cast<sockaddr*>(&from), &fromLength);
        if (got < 0)
            return false;
        *isAnswer = ntohl(from.sin_addr.s_addr) == kNode;
        return true;
    };
    std::thread reader;
    if (mode == Mode::Thread)
        reader = std::thread(
            [&]
            {
                while (!readerStop)
                {
                    bool isAnswer = false;
                    if (!readOne(&isAnswer))
                        continue;
                    std::lock_guard<std::mutex> lock(guard);
                    if (answers.size() + rest.size() < kBound)
                        (isAnswer ? answers : rest).push_back(true);
                    else if (isAnswer && !rest.empty())
                    {
                        rest.pop_front();
                        answers.push_back(true);
                        ++readerDropped;
                    }
                    else
                        ++readerDropped;
                }
            });

    // One second of flood read as it comes, the stall, then one second
    // more; the counts are of the stall and what follows.
    const auto drain = [&](int ms)
    {
        const auto until = Clock::now() + std::chrono::milliseconds(ms);
        while (Clock::now() < until)
        {
            if (mode == Mode::Thread)
            {
                std::lock_guard<std::mutex> lock(guard);
                result.m_AnswersRead += answers.size();
                result.m_FloodRead += rest.size();
                answers.clear();
                rest.clear();
            }
            else
            {
                bool isAnswer = false;
                if (readOne(&isAnswer))
                    ++(isAnswer ? result.m_AnswersRead : result.m_FloodRead);
            }
            if (mode == Mode::Thread)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    };
    drain(500);
    result = Result{result.m_Queue};
    const uint64_t floodBefore = floodSent;
    const uint64_t answersBefore = answersSent;
    std::this_thread::sleep_for(std::chrono::milliseconds(stallMs));
    drain(1000);
    stop = true;
    sender.join();
    drain(200);
    readerStop = true;
    if (reader.joinable())
        reader.join();
    drain(0);
    result.m_FloodSent = floodSent - floodBefore;
    result.m_AnswersSent = answersSent - answersBefore;
    // What was read before the stall began may still be counted; the
    // counts are capped at what was sent since.
    if (result.m_FloodRead > result.m_FloodSent)
        result.m_FloodRead = result.m_FloodSent;
    if (result.m_AnswersRead > result.m_AnswersSent)
        result.m_AnswersRead = result.m_AnswersSent;
    for (int fd : posers)
        close(fd);
    close(node);
    close(receiver);
    return result;
}
} // namespace

int main(int argc, char** argv)
{
    const int perSecond = argc > 1 ? std::atoi(argv[1]) : 15000;
    const char* names[] = {"stock queue", "program's ask", "reader thread"};
    for (int stall : {100, 250, 500, 1000, 3000})
    {
        for (Mode mode : {Mode::Stock, Mode::Asked, Mode::Thread})
        {
            const Result r = RunOnce(mode, stall, perSecond);
            std::printf("stall %4d ms, %-13s (SO_RCVBUF %7d): flood lost %6llu of %6llu, answers lost %3llu of %3llu\n",
                        stall, names[static_cast<int>(mode)], r.m_Queue,
                        static_cast<unsigned long long>(r.m_FloodSent - r.m_FloodRead),
                        static_cast<unsigned long long>(r.m_FloodSent),
                        static_cast<unsigned long long>(r.m_AnswersSent - r.m_AnswersRead),
                        static_cast<unsigned long long>(r.m_AnswersSent));
        }
    }
    return 0;
}
