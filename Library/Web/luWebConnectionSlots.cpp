#include "Library/Web/luWebConnectionSlots.h"

#include "Library/Web/luWebServer.h"

#include <linux/tcp.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstring>

namespace
{
using Clock = luWebConnectionSlots::Clock;

// Written straight to the socket when a head takes too long: the library
// has not begun an answer then.
const char kHeadTimeoutAnswer[] =
    "HTTP/1.1 408 Request Timeout\r\nConnection: close\r\nContent-Length: 0\r\n\r\n";
// Written straight to the socket of a connection closed to make room for
// a new one while every slot is taken: one whose head has not come whole,
// or the new one itself when every other is in the middle of a request.
const char kBusyAnswer[] =
    "HTTP/1.1 503 Service Unavailable\r\nConnection: close\r\nContent-Length: 0\r\n\r\n";

// How often the bytes received on a resting kept connection are looked
// at: a head that begins with less than a request line starts its clock
// at most this late, which only gives its client longer.
constexpr std::chrono::milliseconds kRestPoll{250};

// The bytes the socket has received from its peer (read by us or not);
// false where the system does not say (a kernel older than 4.1).
bool ReceivedBytes(int socket, uint64_t& bytes)
{
    tcp_info info{};
    socklen_t size = sizeof info;
    if (getsockopt(socket, IPPROTO_TCP, TCP_INFO, &info, &size) != 0 ||
        size < offsetof(tcp_info, tcpi_bytes_received) + sizeof info.tcpi_bytes_received)
        return false;
    bytes = info.tcpi_bytes_received;
    return true;
}
} // namespace

luWebConnectionSlots::luWebConnectionSlots(std::mutex& mutex, std::condition_variable& wake)
    : m_Mutex(mutex), m_Wake(wake), m_HeadTime(luWebServer::kDefaultHeadSeconds * 1000),
      m_SlotLimit(luWebServer::kConnectionLimit)
{
}

void luWebConnectionSlots::Configure(std::chrono::milliseconds headTime, size_t slotLimit,
                                     std::function<Clock::time_point()> now)
{
    m_HeadTime = headTime;
    m_SlotLimit = slotLimit;
    m_Now = std::move(now);
}

void luWebConnectionSlots::EndWithAnswer(int socket, const char* answer)
{
    if (answer)
        send(socket, answer, std::strlen(answer), MSG_NOSIGNAL | MSG_DONTWAIT);
    shutdown(socket, SHUT_RDWR);
}

void luWebConnectionSlots::HeadArrived(MHD_Connection* connection)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    const auto found = m_Heads.find(connection);
    if (found == m_Heads.end())
        return;
    HeadWatch& watch = found->second;
    watch.m_Deadline = Clock::time_point::max();
    watch.m_Resting = false;
    watch.m_Counted = ReceivedBytes(watch.m_Socket, watch.m_BytesAtHead);
    // Whatever the answer is, it goes out from now on; a file or page
    // gives its size when queued.
    if (!watch.m_Closing)
    {
        watch.m_SendSince = m_Now();
        watch.m_SendDeadline = watch.m_SendSince + std::chrono::seconds(luWebServer::kSendSeconds);
    }
}

void luWebConnectionSlots::AnswerQueued(MHD_Connection* connection, uint64_t bytes, bool restart)
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        const auto found = m_Heads.find(connection);
        if (found == m_Heads.end() || found->second.m_Closing)
            return;
        HeadWatch& watch = found->second;
        if (restart)
            watch.m_SendSince = m_Now();
        const uint64_t milliseconds =
            std::min<uint64_t>(bytes, uint64_t(1) << 40) * 1000 / luWebServer::kSendBytesPerSecond;
        watch.m_SendDeadline = watch.m_SendSince + std::chrono::seconds(luWebServer::kSendSeconds) +
                               std::chrono::milliseconds(static_cast<int64_t>(milliseconds));
    }
    m_Wake.notify_all();
}

void luWebConnectionSlots::AnswerWaits(MHD_Connection* connection)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    const auto found = m_Heads.find(connection);
    if (found != m_Heads.end())
        found->second.m_SendDeadline = Clock::time_point::max();
}

void luWebConnectionSlots::AnswerSent(MHD_Connection* connection)
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        const auto found = m_Heads.find(connection);
        if (found == m_Heads.end())
            return;
        HeadWatch& watch = found->second;
        if (watch.m_Closing)
            return;
        const Clock::time_point now = m_Now();
        watch.m_Resting = true;
        watch.m_Kept = true;
        watch.m_Deadline = Clock::time_point::max();
        watch.m_SendDeadline = Clock::time_point::max();
        watch.m_Since = now;
        // Sent while the answer went out: its clock starts now.
        if (NextHeadBegun(watch))
            AwaitHead(watch, now);
    }
    m_Wake.notify_all();
}

void luWebConnectionSlots::RequestLineArrived(MHD_Connection* connection)
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        const auto found = m_Heads.find(connection);
        if (found == m_Heads.end() || !found->second.m_Resting)
            return;
        AwaitHead(found->second, m_Now());
    }
    m_Wake.notify_all();
}

void luWebConnectionSlots::AwaitHead(HeadWatch& watch, Clock::time_point now)
{
    watch.m_Resting = false;
    watch.m_Deadline = now + m_HeadTime;
    watch.m_Since = now;
}

void luWebConnectionSlots::MakeRoom(MHD_Connection* newcomer)
{
    // Who goes first, then who has waited longest within each rank: the
    // head of a connection that has had no answer yet, a kept connection
    // resting whose next head has not begun (the socket is asked only when
    // no such head is awaited: this runs at every connection an attack
    // opens), a kept connection whose next head is on its way (begun, or
    // awaited), an answer going out longer than kSendRoomSeconds.
    enum Rank
    {
        kAwaitsHead,
        kRests,
        kNextHeadOnItsWay,
        kSendsLong,
        kNone
    };
    const Clock::time_point now = m_Now();
    const Clock::time_point sentLong = now - std::chrono::seconds(luWebServer::kSendRoomSeconds);
    HeadWatch* cut = nullptr;
    Rank cutRank = kNone;
    Clock::time_point cutSince{};
    for (int pass = 0; pass < 2 && !cut; ++pass)
    {
        for (auto& entry : m_Heads)
        {
            HeadWatch& watch = entry.second;
            if (entry.first == newcomer || watch.m_Closing)
                continue;
            Rank rank = kNone;
            Clock::time_point since = watch.m_Since;
            if (watch.AwaitsHead() && !watch.m_Kept)
                rank = kAwaitsHead;
            else if (pass == 0)
                continue;
            else if (watch.AwaitsHead())
                rank = kNextHeadOnItsWay;
            else if (watch.m_Resting)
                rank = NextHeadBegun(watch) ? kNextHeadOnItsWay : kRests;
            else if (watch.m_SendDeadline != Clock::time_point::max() && watch.m_SendSince < sentLong)
            {
                rank = kSendsLong;
                since = watch.m_SendSince;
            }
            else
                continue; // its page is being built, or its answer has just begun
            if (!cut || rank < cutRank || (rank == cutRank && since < cutSince))
            {
                cut = &watch;
                cutRank = rank;
                cutSince = since;
            }
        }
    }
    if (!cut)
    {
        cut = &m_Heads[newcomer];
        cutRank = kAwaitsHead;
    }
    // A resting connection is closed without a word, as at the idle time:
    // its client opens another when it asks again; an answer going out is
    // cut short (its client sees the connection end before the length it
    // was promised).
    Close(*cut, cutRank == kAwaitsHead || (cutRank == kNextHeadOnItsWay && !cut->m_Resting) ? kBusyAnswer
                                                                                            : nullptr);
}

void luWebConnectionSlots::Close(HeadWatch& watch, const char* answer)
{
    if (watch.m_Closing)
        return;
    EndWithAnswer(watch.m_Socket, answer);
    watch.m_Closing = true;
    watch.m_Resting = false;
    watch.m_Deadline = Clock::time_point::max();
    watch.m_SendDeadline = Clock::time_point::max();
    --m_Open;
}

bool luWebConnectionSlots::NextHeadBegun(const HeadWatch& watch)
{
    uint64_t bytes = 0;
    return watch.m_Counted && ReceivedBytes(watch.m_Socket, bytes) && bytes > watch.m_BytesAtHead;
}

void luWebConnectionSlots::RefuseHead(MHD_Connection* connection, int socket, const char* answer)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    const auto found = m_Heads.find(connection);
    if (found != m_Heads.end())
        Close(found->second, answer);
    else
        EndWithAnswer(socket, answer);
}

Clock::time_point luWebConnectionSlots::CutLateHeads(Clock::time_point now)
{
    Clock::time_point next = Clock::time_point::max();
    for (auto& entry : m_Heads)
    {
        HeadWatch& watch = entry.second;
        if (watch.m_Resting)
        {
            if (NextHeadBegun(watch))
                AwaitHead(watch, now);
            else if (watch.m_Counted)
            {
                next = std::min(next, now + kRestPoll);
            }
        }
        if (watch.m_SendDeadline <= now)
        {
            // Too slow a reader: there is no status to give in the middle
            // of an answer.
            Close(watch, nullptr);
            continue;
        }
        next = std::min(next, watch.m_SendDeadline);
        if (watch.m_Deadline > now)
        {
            next = std::min(next, watch.m_Deadline);
            continue;
        }
        // The library reads the socket's end and closes the connection
        // itself; the answer goes first so that the client learns why.
        Close(watch, kHeadTimeoutAnswer);
    }
    return next;
}

void luWebConnectionSlots::Started(MHD_Connection* connection, int socket)
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        const Clock::time_point now = m_Now();
        HeadWatch& watch = m_Heads[connection];
        watch.m_Socket = socket;
        watch.m_Deadline = now + m_HeadTime;
        watch.m_Since = now;
        if (++m_Open > m_SlotLimit)
            MakeRoom(connection);
    }
    m_Wake.notify_all();
}

void luWebConnectionSlots::Closed(MHD_Connection* connection)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    const auto found = m_Heads.find(connection);
    if (found == m_Heads.end())
        return;
    if (!found->second.m_Closing)
        --m_Open;
    m_Heads.erase(found);
}

size_t luWebConnectionSlots::GetHeadsAwaited() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return static_cast<size_t>(std::count_if(m_Heads.begin(), m_Heads.end(),
                                             [](const auto& entry) { return entry.second.AwaitsHead(); }));
}

size_t luWebConnectionSlots::GetAnswersSending() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return static_cast<size_t>(std::count_if(
        m_Heads.begin(), m_Heads.end(),
        [](const auto& entry)
        { return !entry.second.m_Closing && entry.second.m_SendDeadline != Clock::time_point::max(); }));
}
