#pragma once

#include "common/Program/poDropCount.h"

#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <functional>

// The GUI thread's turn at the datagrams waiting on one of its sockets, so
// that no stream of datagrams, at any rate and from any sender, holds the
// GUI thread longer than a quarter of a second.
//
// A pass handles what waits, oldest first, for at most kHandleMilliseconds
// and at most its count of datagrams. When it handled a flood's worth
// (kFewestForAFlood) and more still waits, the rest is read and dropped for
// at most the rest of kPassMilliseconds, so that the next pass begins with
// what is new rather than with what waited behind the flood; the drops are
// counted and said in the log at most once a minute (poDropCount), and
// passes read nothing for kRestMilliseconds. A pass that had to stop says
// so (the socket's watch then rests, luReadWatch, and the window draws and
// takes its input); one that a few slow datagrams cut short drops nothing
// and leaves what waits to the next pass.
//
// GUI thread only.
class poReceivePass
{
public:
    static constexpr int64_t kHandleMilliseconds = 100;
    static constexpr int64_t kPassMilliseconds = 200;
    static constexpr int64_t kRestMilliseconds = 100;
    // A pass cut short after handling fewer drops nothing.
    static constexpr size_t kFewestForAFlood = 64;

    // Milliseconds on a steady clock.
    typedef std::function<int64_t()> Clock;
    // Reads the next waiting datagram (into the caller's buffer); false
    // when none waits.
    typedef std::function<bool()> Read;
    // Handles the datagram just read.
    typedef std::function<void()> Handle;
    // The IPv4 address that sent the datagram just read.
    typedef std::function<uint32_t()> Sender;

    struct Outcome
    {
        size_t m_Handled = 0;
        size_t m_Dropped = 0;
        // Nothing was left waiting: the watch may go on. False for a pass
        // cut short and for one that rested.
        bool m_Done = true;
    };

    // dropFormat: the log line of what was dropped, with one %llu.
    poReceivePass(const wxString& dropFormat, size_t mostHandled);

    // Tests give a clock of their own; null gives the steady clock back.
    void SetClock(const Clock& clock) { m_Clock = clock; }

    // sender names who sent what is dropped, for the log line; null: no
    // sender is named.
    Outcome Run(const Read& read, const Handle& handle, const Sender& sender = nullptr);

    // A pass was cut short less than kRestMilliseconds ago.
    bool IsResting() const;
    // The last pass read everything that waited (its Outcome's m_Done): a
    // socket's watch rests when it did not.
    bool LastPassDone() const { return m_LastPassDone; }
    size_t GetMostHandled() const { return m_MostHandled; }
    uint64_t GetDroppedCount() const { return m_Drops.GetTotal(); }

private:
    int64_t Now() const;

    poDropCount m_Drops;
    size_t m_MostHandled;
    Clock m_Clock;
    bool m_Resting = false;
    bool m_LastPassDone = true;
    int64_t m_RestFrom = 0;
};
