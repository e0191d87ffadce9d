#pragma once

#include "common/Program/poDropSenders.h"
#include "common/Program/poRepeatedLog.h"

#include <wx/string.h>

#include <cstdint>
#include <functional>

// What received data could not have, counted as it happens: what had to
// be dropped because it came faster than the program could take it, what
// a bound refused. The one rule of all such lines: said in the program's
// log (g_Log, through poLogThrottle) at the first Tick after it and then at
// most once a minute (poRepeatedLog), with the count since the last line
// and, where they are known, the senders that sent most of it
// (poDropSenders); the line's sender is the one that sent most. GUI thread
// only.
class poDropCount
{
public:
    // The log line: a format with one %llu, the count.
    explicit poDropCount(const wxString& format);
    // The log line made when it is due, from the count.
    explicit poDropCount(std::function<wxString(uint64_t count)> line);

    void Add(uint64_t count)
    {
        m_Total += count;
        m_Unsaid += count;
    }
    // What the sender (an IPv4 address) sent and had to be dropped.
    void Add(uint64_t count, uint32_t sender)
    {
        Add(count);
        m_Senders.Add(sender, count);
    }
    // What was dropped elsewhere (on another thread) and counted there
    // with its senders.
    void Add(const poDropSenders& senders)
    {
        Add(senders.GetTotal());
        m_Senders.Add(senders);
    }
    // Writes the line when something was dropped since the last one and a
    // line is due.
    void Tick();
    // Forgets what it counted and said (a test starts afresh).
    void Reset();

    uint64_t GetTotal() const { return m_Total; }
    // Dropped since the last log line.
    uint64_t GetUnsaid() const { return m_Unsaid; }

private:
    std::function<wxString(uint64_t)> m_Line;
    uint64_t m_Total = 0;
    uint64_t m_Unsaid = 0;
    poRepeatedLog m_Log;
    poDropSenders m_Senders;
};
