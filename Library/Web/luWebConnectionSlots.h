#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <unordered_map>

struct MHD_Connection;

// The web server's connections as slots and clocks: which connections are
// open, whose request head is awaited and by when, which rest after their
// answer, which answer goes out and by when it must have gone whole, and
// which connection gives up its slot when every slot is taken and another
// comes (MakeRoom).
//
// An entry lives from the library's "started" to its "closed" notice,
// which comes before the library closes the socket: a socket read or cut
// under the mutex is always still this connection's. The mutex and the
// wake are the server's (its watchdog waits on them beside the requests
// waiting for the GUI thread); each call that changes a clock wakes it.
class luWebConnectionSlots
{
public:
    using Clock = std::chrono::steady_clock;

    luWebConnectionSlots(std::mutex& mutex, std::condition_variable& wake);

    // Taken at Listen, before the library's thread runs: the time a whole
    // head may take, the connections open at once, and the clock of the
    // head and answer time-outs.
    void Configure(std::chrono::milliseconds headTime, size_t slotLimit,
                   std::function<Clock::time_point()> now);
    Clock::time_point Now() const { return m_Now(); }

    // The library's "started" notice: the head clock starts, and when every
    // slot was taken another connection (or this one) is closed for it.
    void Started(MHD_Connection* connection, int socket);
    // The library's "closed" notice: the slot is free.
    void Closed(MHD_Connection* connection);

    // The head clock of the connection (nothing for one that has closed;
    // each takes the mutex): its head has come whole, the clock stops;
    // its answer has gone, it rests unless the next head has begun; the
    // next request line has come, the clock of a resting one starts.
    void HeadArrived(MHD_Connection* connection);
    void AnswerSent(MHD_Connection* connection);
    void RequestLineArrived(MHD_Connection* connection);
    // The send clock of the connection: its answer of that many body bytes
    // is queued (restart: it goes out from now on, a generated page that
    // was ready just now), or it waits for the GUI thread and no send time
    // counts. Each takes the mutex.
    void AnswerQueued(MHD_Connection* connection, uint64_t bytes, bool restart);
    void AnswerWaits(MHD_Connection* connection);
    // Answers a head that is not taken, on the socket, and ends the
    // connection; its head clock stops. Takes the mutex, so that the
    // watchdog never writes to the socket at the same time.
    void RefuseHead(MHD_Connection* connection, int socket, const char* answer);

    // Cuts the connections whose head is late (408) or whose answer is
    // (without a word), and starts the clock of the resting ones whose next
    // head has begun; when to look again. Under the mutex.
    Clock::time_point CutLateHeads(Clock::time_point now);

    // Connections whose request head is awaited right now, and those whose
    // answer is going out. Each takes the mutex.
    size_t GetHeadsAwaited() const;
    size_t GetAnswersSending() const;

    // Tells a client why its head is not taken, written straight to the
    // socket (the library has begun no answer then), and ends the
    // connection both ways: the library reads the end and closes it, and
    // cannot send a second answer after this one.
    static void EndWithAnswer(int socket, const char* answer);

private:
    struct HeadWatch
    {
        int m_Socket = -1;
        // When its head must have arrived by (max while a request is being
        // answered or a kept connection rests).
        Clock::time_point m_Deadline = Clock::time_point::max();
        // Answered and kept, no byte of a next request seen: the head
        // clock waits for one, the library's idle time closes it
        // otherwise.
        bool m_Resting = false;
        // The bytes the socket had received when the last head had come
        // whole (no request has a body): any beyond them are the next
        // request's.
        uint64_t m_BytesAtHead = 0;
        bool m_Counted = false;
        // Since when its head has been awaited, or it has rested: who has
        // waited longest is closed first to make room.
        Clock::time_point m_Since{};
        // Closed to make room; the library has yet to see it close.
        bool m_Closing = false;
        // While an answer goes out: since when, and the time it must have
        // gone out whole by (max otherwise, and while a generated page
        // waits for the GUI thread).
        Clock::time_point m_SendSince{};
        Clock::time_point m_SendDeadline = Clock::time_point::max();
        // Has had an answer: a head awaited on it is a client's next
        // request on its way.
        bool m_Kept = false;

        bool AwaitsHead() const { return !m_Closing && !m_Resting && m_Deadline != Clock::time_point::max(); }
    };

    // A resting connection whose socket has received more than its last
    // head: its next head has begun. Under the mutex.
    static bool NextHeadBegun(const HeadWatch& watch);
    // Every slot is taken and a new connection has come: closes the
    // connection whose head has been awaited longest, else the one resting
    // longest after its answer (one whose next head has not begun first),
    // else the one whose answer has gone out longest (past the server's
    // send room), else the new one itself, so that a client whose page is
    // being built or whose answer has just begun is never cut. Under the
    // mutex.
    void MakeRoom(MHD_Connection* newcomer);
    // Ends the connection with the answer (none: without a word); the
    // library sees it close. Under the mutex.
    void Close(HeadWatch& watch, const char* answer);
    // Awaits the head of a resting connection from now on. Under the mutex.
    void AwaitHead(HeadWatch& watch, Clock::time_point now);

    std::mutex& m_Mutex;
    std::condition_variable& m_Wake;
    std::chrono::milliseconds m_HeadTime;
    std::unordered_map<MHD_Connection*, HeadWatch> m_Heads;
    // The connections of m_Heads not closing, and how many may be open.
    size_t m_Open = 0;
    size_t m_SlotLimit;
    // The time of the head and answer clocks (the test's, when it sets one).
    std::function<Clock::time_point()> m_Now = [] { return Clock::now(); };
};
